/*
 * Draws a Picture through cairo into a PostScript, EPS, SVG or PDF stream. replay picks the
 * surface from the format name, hands the primitives to detail_::draw in order, and finishes the
 * surface so that to_stream receives the remaining bytes. draw sets clip, colour, width and dash
 * inside a save and restore pair, then builds a path for the primitive's type and fills or strokes
 * it, which also empties the path for the next one. Cairo keeps errors in the context and the
 * surface, so the drawing code tests nothing and replay reads the status at the end.
 */
#pragma once
// The vector files as cairo's own PostScript, EPS, SVG and PDF surfaces draw
// a picture, each primitive through cairo's path calls, every marker drawn
// at every point, each text's glyphs where the screen's painter (Qt) lays
// them out: the reference whose renders the kit's writers are held to.
// Texts need a GUI application (the script front makes one).

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_faces.h"
#include "ui/ui_graphics.h"
#include "ui/ui_internal.h"
#include "utilities/text_model.h"

namespace cairo_replay {

using namespace ui;

namespace detail_ {

inline void set_colour(cairo_t* cr, std::uint32_t c) {
  cairo_set_source_rgb(cr, ui::detail::red_of(c) / 255.0, ui::detail::green_of(c) / 255.0,
                       ui::detail::blue_of(c) / 255.0);
}

// Dash lengths are multiples of the line width w: type 3 at width 2 gives 8, 4, 2, 4. For types 1
// to 4 w must be above 0, as cairo puts the context in error when all dashes are zero.
inline void set_dash(cairo_t* cr, int line_type, double w) {
  static const double dot[] = {1, 2}, dash[] = {4, 2}, dashdot[] = {4, 2, 1, 2},
                      dashdotdot[] = {4, 2, 1, 2, 1, 2};
  auto use = [&](const double* d, int n) {
    double s[6];
    for (int i = 0; i < n; ++i) s[i] = d[i] * w;
    cairo_set_dash(cr, s, n, 0);
  };
  switch (line_type) {
    case 1:
      use(dot, 2);
      break;
    case 2:
      use(dash, 2);
      break;
    case 3:
      use(dashdot, 4);
      break;
    case 4:
      use(dashdotdot, 6);
      break;
    default:
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
  }
}

inline bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Adds the path and leaves it to draw to stroke or fill it. s is the full width, and y grows
// downwards, so 223 points up and 227 points down.
inline void marker_path(cairo_t* cr, int symbol, double cx, double cy, double s) {
  double r = s / 2;
  switch (symbol) {
    case 222:
      cairo_rectangle(cr, cx - r, cy - r, s, s);
      break;
    case 223:
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r, cy + r);
      cairo_line_to(cr, cx - r, cy + r);
      cairo_close_path(cr);
      break;
    case 224:
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r, cy);
      cairo_line_to(cr, cx, cy + r);
      cairo_line_to(cr, cx - r, cy);
      cairo_close_path(cr);
      break;
    case 225:
      cairo_move_to(cr, cx - r, cy);
      cairo_line_to(cr, cx + r, cy);
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx, cy + r);
      break;
    case 226:
      cairo_move_to(cr, cx - r, cy - r);
      cairo_line_to(cr, cx + r, cy + r);
      cairo_move_to(cr, cx - r, cy + r);
      cairo_line_to(cr, cx + r, cy - r);
      break;
    case 227:
      cairo_move_to(cr, cx - r, cy - r);
      cairo_line_to(cr, cx + r, cy - r);
      cairo_line_to(cr, cx, cy + r);
      cairo_close_path(cr);
      break;
    default:
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      break;
  }
}

// Scales a unit circle to the box of a and b; a0 and sweep are in degrees. An empty box returns
// with no path, since a scale of zero would put the context in error.
inline void ellipse_path(cairo_t* cr, const GPoint& a, const GPoint& b, double a0, double sweep,
                         bool pie) {
  double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Angles run counter-clockwise on the page, which is y-down here.
  double t0 = -a0 * M_PI / 180, t1 = -(a0 + sweep) * M_PI / 180;
  if (pie) cairo_move_to(cr, 0, 0);
  // A start of 0 and a sweep of 90 give t0 = 0 and t1 = -pi/2, from the right up to the top.
  // cairo_arc would raise t1 past t0 and draw the other three quarters.
  if (sweep >= 0) {
    cairo_arc_negative(cr, 0, 0, 1, t0, t1);
  } else {
    cairo_arc(cr, 0, 0, 1, t0, t1);
  }
  if (pie) cairo_close_path(cr);
  // The path outlives the restore but the scale does not, so the stroke that follows has an even
  // width all round.
  cairo_restore(cr);
}

inline void draw(cairo_t* cr, const Primitive& p) {
  if (p.pts.empty()) return;
  cairo_save(cr);
  if (p.clipped) {
    cairo_rectangle(cr, p.clip_lo.x, p.clip_lo.y, p.clip_hi.x - p.clip_lo.x,
                    p.clip_hi.y - p.clip_lo.y);
    cairo_clip(cr);
  }
  set_colour(cr, p.colour);
  cairo_set_line_width(cr, p.line_width);
  set_dash(cr, p.line_type, p.line_width);
  bool solid = p.fill == FillSolid;
  auto finish = [&](bool fillable) {
    if (fillable && solid) {
      cairo_fill(cr);
    } else {
      cairo_stroke(cr);
    }
  };
  const GPoint& a = p.pts[0];
  const GPoint b = p.pts.size() > 1 ? p.pts[1] : a;
  switch (p.type) {
    case PrimType::Clear:
      cairo_rectangle(cr, a.x, a.y, b.x - a.x, b.y - a.y);
      cairo_fill(cr);
      break;
    case PrimType::Polyline: {
      bool pen_down = false;
      for (const GPoint& q : p.pts) {
        // A non-finite point breaks the line: A, B, NaN, C, D gives the strokes A-B and C-D.
        if (!finite(q)) {
          pen_down = false;
          continue;
        }
        if (pen_down) {
          cairo_line_to(cr, q.x, q.y);
        } else {
          cairo_move_to(cr, q.x, q.y);
          pen_down = true;
        }
      }
      cairo_stroke(cr);
      break;
    }
    case PrimType::Polygon:
      for (std::size_t i = 0; i < p.pts.size(); ++i) {
        if (i == 0) {
          cairo_move_to(cr, p.pts[i].x, p.pts[i].y);
        } else {
          cairo_line_to(cr, p.pts[i].x, p.pts[i].y);
        }
      }
      cairo_close_path(cr);
      finish(true);
      break;
    case PrimType::Rect:
      cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y));
      finish(true);
      break;
    case PrimType::Ellipse:
      ellipse_path(cr, a, b, 0, 360, false);
      finish(true);
      break;
    case PrimType::Arc:
      // A solid arc becomes a pie slice closed through the centre; otherwise just the curve is
      // stroked.
      ellipse_path(cr, a, b, p.angle0, p.sweep, solid);
      finish(solid);
      break;
    case PrimType::Arrow: {
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      // (dx, dy) points from the tip b back to the tail. The head's two sides turn that direction
      // by 0.436 rad, about 25 degrees, either way, and are 10 long, or as long as a shorter
      // shaft. From (0, 0) to (100, 0) they end near (90.9, -4.2) and (90.9, 4.2).
      double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
      if (len > 0) {
        double ux = dx / len, uy = dy / len, hl = std::min(10.0, len), ca = std::cos(0.436),
               sa = std::sin(0.436);
        cairo_move_to(cr, b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca));
        cairo_line_to(cr, b.x, b.y);
        cairo_line_to(cr, b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca));
      }
      cairo_stroke(cr);
      break;
    }
    case PrimType::Text: {
      if (p.text.empty()) break;
      // The text as the screen's painter lays it out (Qt, in the face the
      // kit chooses, at the screen's pixel size, the face's average
      // character made as wide as the kit's character width), its glyphs
      // drawn where Qt places them, in the same face through cairo.
      const ui::detail::faces::Choice face = ui::detail::faces::choice(p.font_family, p.font_style);
      QFont font(QString::fromLatin1(face.family));
      // Qt needs a pixel size above 0; the same whole number sizes cairo's font below, so the
      // glyphs fit their positions.
      const int em = std::max(1, static_cast<int>(std::lround(p.char_height)));
      font.setPixelSize(em);
      font.setBold(face.bold);
      font.setItalic(face.italic);
      // Glyph indexes hold only within their own font; those of a merged fallback font would pick
      // other shapes from cairo's face.
      font.setStyleStrategy(QFont::NoFontMerging);
      const QFontMetricsF fm(font);
      // A wanted width of 6 against an average of 8 gives 0.75; if either is 0 the text keeps its
      // own width.
      const double stretch = p.char_width > 0 && fm.averageCharWidth() > 0
                                 ? p.char_width / fm.averageCharWidth()
                                 : 1.0;
      const std::u32string shown = text_model::shown(p.text);
      QTextLayout layout(QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size())),
                         font);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      const double width = line.naturalTextWidth() * stretch;
      const double dx = p.align == 1 ? -width / 2 : p.align == 2 ? -width : 0;
      // Baseline shift that centres the text's height on the anchor: ascent 12 and descent 4 give
      // 4, so the text reaches from -8 to 8.
      const double dy = (fm.ascent() - fm.descent()) / 2;
      // The order matters: the offsets come after the rotation so that they follow the text's
      // direction, and before the stretch because width already includes it.
      cairo_translate(cr, a.x, a.y);
      if (p.angle != 0.f) cairo_rotate(cr, -p.angle * M_PI / 180);
      cairo_translate(cr, dx, dy);
      cairo_scale(cr, stretch, 1.0);
      cairo_select_font_face(cr, face.family,
                             face.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                             face.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, em);
      std::vector<cairo_glyph_t> glyphs;
      for (const QGlyphRun& run : line.glyphRuns()) {
        const auto ids = run.glyphIndexes();
        const auto at = run.positions();
        // Qt's positions count from the top of the line and cairo's from the baseline, hence the
        // ascent taken off y.
        for (qsizetype i = 0; i < ids.size(); ++i)
          glyphs.push_back({ids[i], at[i].x(), at[i].y() - line.ascent()});
      }
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      break;
    }
    case PrimType::Marker: {
      if (p.marker == 0) break;
      // These crosses enclose no area, so a fill would show nothing; they are stroked even when
      // solid.
      bool lines = p.marker == 225 || p.marker == 226;
      cairo_set_line_width(cr, 1.0);
      cairo_set_dash(cr, nullptr, 0, 0);
      for (const GPoint& q : p.pts) {
        if (!finite(q)) continue;
        marker_path(cr, p.marker, q.x, q.y, p.marker_size);
        if (solid && !lines) {
          cairo_fill(cr);
        } else {
          cairo_stroke(cr);
        }
      }
      break;
    }
  }
  cairo_restore(cr);
}

// Cairo hands its output here piece by piece, with the std::ostream as closure. A write error puts
// the surface in error, which replay turns into false.
inline cairo_status_t to_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out->good() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace detail_

// The picture written by cairo onto its own surface for `format` ("ps",
// "eps", "svg" or "pdf"); true when every byte went onto the stream.
inline bool replay(const Picture& pic, std::ostream& out, const std::string& format) {
  std::string f;
  for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  double w = std::max(1, pic.width), h = std::max(1, pic.height);
  cairo_surface_t* s = nullptr;
  if (f == "ps" || f == "eps") {
    s = cairo_ps_surface_create_for_stream(detail_::to_stream, &out, w, h);
    // Has to be set before anything is drawn on the page.
    if (f == "eps") cairo_ps_surface_set_eps(s, 1);
  } else if (f == "svg") {
    s = cairo_svg_surface_create_for_stream(detail_::to_stream, &out, w, h);
  } else if (f == "pdf") {
    s = cairo_pdf_surface_create_for_stream(detail_::to_stream, &out, w, h);
  } else {
    return false;
  }
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Primitive& p : pic.prims) {
      // Exclusive-or marks belong to the screen only.
      if (!p.xor_mode) detail_::draw(cr, p);
    }
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing writes out the rest, so the surface's status is read after it; the context's is
    // read before cairo_destroy releases it.
    cairo_surface_finish(s);
    ok = ok && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  }
  // Cairo returns a surface object even when creation fails, so it is released on both paths.
  cairo_surface_destroy(s);
  return ok && out.good();
}

}  // namespace cairo_replay
