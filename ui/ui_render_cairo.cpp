// The faces of the vector writers: the glyphs of the kit's font families as
// cairo's toy font faces give them (through fontconfig), with the metrics
// and outlines that cairo's vector surfaces use: unhinted, 1000 units to
// the em.

#include <cairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ui/ui_render_vector_internal.h"

namespace ui::detail::vector {

namespace {

struct FaceKey {
  std::string family;
  bool italic, bold;
  auto operator<=>(const FaceKey&) const = default;
};

FaceKey key_of(int family, int style) {
  const char* name = family == 103                    ? "DejaVu Serif"
                     : family == 102 || family == 104 ? "DejaVu Sans"
                                                      : "DejaVu Sans Mono";
  return {name, (style & 2) != 0, (style & 1) != 0};
}

GPoint point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The outline of one glyph from cairo's path of it.
void outline_of(cairo_t* cr, unsigned long index, Glyph& g) {
  cairo_new_path(cr);
  cairo_glyph_t glyph{index, 0, 0};
  cairo_glyph_path(cr, &glyph, 1);
  cairo_path_t* path = cairo_copy_path(cr);
  bool any = false;
  auto widen = [&](GPoint p) {
    if (!any) {
      g.x0 = g.x1 = p.x;
      g.y0 = g.y1 = p.y;
      any = true;
    }
    g.x0 = std::min(g.x0, static_cast<double>(p.x));
    g.x1 = std::max(g.x1, static_cast<double>(p.x));
    g.y0 = std::min(g.y0, static_cast<double>(p.y));
    g.y1 = std::max(g.y1, static_cast<double>(p.y));
  };
  if (path->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t* d = &path->data[i];
      PathOp op{PathOp::Close, {}};
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          op.kind = PathOp::Move;
          break;
        case CAIRO_PATH_LINE_TO:
          op.kind = PathOp::Line;
          break;
        case CAIRO_PATH_CURVE_TO:
          op.kind = PathOp::Curve;
          break;
        case CAIRO_PATH_CLOSE_PATH:
          break;
      }
      int n = op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1;
      for (int k = 0; k < n; ++k) {
        op.p[k] = point(d[k + 1].point.x, d[k + 1].point.y);
        widen(op.p[k]);
      }
      g.outline.push_back(op);
    }
  }
  cairo_path_destroy(path);
  cairo_new_path(cr);
}

std::unique_ptr<Face> load_face(const FaceKey& key, int id) {
  auto face = std::make_unique<Face>();
  face->id = id;
  face->name = key.family;
  face->name.erase(std::remove(face->name.begin(), face->name.end(), ' '), face->name.end());
  if (key.bold || key.italic)
    face->name += std::string("-") + (key.bold ? "Bold" : "") + (key.italic ? "Oblique" : "");
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, key.family.c_str(),
                         key.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         key.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 1000);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(sf, &fe);
  face->ascent = fe.ascent;
  face->descent = fe.descent;
  for (int c = 0; c < 256; ++c) {
    // The program's texts are Latin-1; cairo wants UTF-8.
    char u[3] = {static_cast<char>(c), 0, 0};
    if (c >= 0x80) {
      u[0] = static_cast<char>(0xC0 | (c >> 6));
      u[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    unsigned long index = 0;
    if (c != 0 &&
        cairo_scaled_font_text_to_glyphs(sf, 0, 0, u, -1, &glyphs, &n, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        n > 0)
      index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    Glyph& g = face->glyphs[static_cast<std::size_t>(c)];
    cairo_glyph_t one{index, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(sf, &one, 1, &ext);
    g.advance = ext.x_advance;
    outline_of(cr, index, g);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return face;
}

}  // namespace

const Face& face_of(int family, int style) {
  static std::mutex lock;
  static std::map<FaceKey, std::unique_ptr<Face>> faces;
  std::lock_guard<std::mutex> hold(lock);
  const FaceKey key = key_of(family, style);
  auto it = faces.find(key);
  if (it == faces.end())
    it = faces.emplace(key, load_face(key, static_cast<int>(faces.size()))).first;
  return *it->second;
}

}  // namespace ui::detail::vector
