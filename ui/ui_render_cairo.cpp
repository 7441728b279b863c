// The vector renderer: replays a picture with cairo onto PostScript, EPS,
// SVG and PDF surfaces. Unlike the screen, every point of every curve and
// every mark is drawn.

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ui/ui_hardcopy_internal.h"
#include "utilities/whole_files.h"

namespace ui {

namespace {

// Replays a picture's primitives in list order onto a cairo surface whose PostScript, EPS, SVG or
// PDF bytes go to an output stream. render_picture_file hands render_picture_stream to the file
// saver as a callback; that creates the surface and calls draw for the primitives. draw sets clip,
// colour, pen and transform between a save and a restore, so none of them reaches the next
// primitive. The path helpers only build a path, which draw then fills or strokes. Errors stay in
// the cairo objects and are checked after the replay.
void set_colour(cairo_t* cr, std::uint32_t c) {
  cairo_set_source_rgb(cr, detail::red_of(c) / 255.0, detail::green_of(c) / 255.0,
                       detail::blue_of(c) / 255.0);
}

// Pattern lengths are multiples of the line width: type 2 at width 3 draws 12 on and 6 off. A type
// outside 1 to 4 gives a solid line.
void set_dash(cairo_t* cr, int line_type, double w) {
  static const double dot[] = {1, 2}, dash[] = {4, 2}, dashdot[] = {4, 2, 1, 2},
                      dashdotdot[] = {4, 2, 1, 2, 1, 2};
  auto use = [&](const double* d, int n) {
    // Six entries hold the longest pattern, dashdotdot; cairo copies the array, so a local one is
    // enough.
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

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The symbol is centred on (cx, cy) and s is its full extent. With y growing downwards, 223 points
// up and 227 points down.
void marker_path(cairo_t* cr, int symbol, double cx, double cy, double s) {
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
      // Without a new sub-path, cairo_arc would join any current point to the circle's start with
      // a line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      break;
  }
}

// The corners a and b may come in any order. A box without width or height adds no path, so the
// caller draws nothing.
void ellipse_path(cairo_t* cr, const GPoint& a, const GPoint& b, double a0, double sweep,
                  bool pie) {
  double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (rx <= 0 || ry <= 0) return;
  // The scaling must be undone before the caller strokes: the path keeps its shape, while the pen
  // would otherwise be stretched with the ellipse.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Angles run counter-clockwise on the page, which is y-down here.
  double t0 = -a0 * M_PI / 180, t1 = -(a0 + sweep) * M_PI / 180;
  if (pie) cairo_move_to(cr, 0, 0);
  // With a0 = 0 and sweep = 90, t1 is -pi/2, and the decreasing arc runs from the right-hand point
  // to the top. A negative sweep needs cairo_arc, which runs through increasing angles.
  if (sweep >= 0) {
    cairo_arc_negative(cr, 0, 0, 1, t0, t1);
  } else {
    cairo_arc(cr, 0, 0, 1, t0, t1);
  }
  if (pie) cairo_close_path(cr);
  cairo_restore(cr);
}

void draw(cairo_t* cr, const Primitive& p) {
  // Returns before the save, so saves and restores stay paired, and pts[0] below exists.
  if (p.pts.empty()) return;
  cairo_save(cr);
  if (p.clipped) {
    cairo_rectangle(cr, p.clip_lo.x, p.clip_lo.y, p.clip_hi.x - p.clip_lo.x,
                    p.clip_hi.y - p.clip_lo.y);
    // cairo_clip also removes the rectangle from the path, so it isn't painted with the shape.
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
      // A non-finite point lifts the pen, so it leaves a gap instead of putting cairo into an
      // error state. Points 1, 2, NaN, 4, 5 give two separate lines.
      bool pen_down = false;
      for (const GPoint& q : p.pts) {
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
      // A solid arc is closed through the centre as a pie slice; any other is stroked as an open
      // curve.
      ellipse_path(cr, a, b, p.angle0, p.sweep, solid);
      finish(solid);
      break;
    case PrimType::Arrow: {
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
      if (len > 0) {
        // The unit vector points from the tip b back to a, and each barb is it turned by 0.436
        // radians, about 25 degrees. From (0,0) to (100,0) the barbs end near (90.9, -4.2) and
        // (90.9, 4.2). Arrows shorter than 10 get barbs of their own length.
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
      const char* family = p.font_family == 103                           ? "DejaVu Serif"
                           : p.font_family == 102 || p.font_family == 104 ? "DejaVu Sans"
                                                                          : "DejaVu Sans Mono";
      cairo_select_font_face(
          cr, family, (p.font_style & 2) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
          (p.font_style & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, std::max(1.f, p.char_height));
      // cairo's toy text wants UTF-8; the program's texts are Latin-1.
      std::string u;
      // Each byte from 0x80 up becomes two: 0xE9 gives 0xC3 0xA9.
      for (unsigned char c : p.text) {
        if (c < 0x80) {
          u += static_cast<char>(c);
        } else {
          u += static_cast<char>(0xC0 | (c >> 6));
          u += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
      cairo_text_extents_t ext;
      cairo_text_extents(cr, u.c_str(), &ext);
      cairo_font_extents_t fe;
      cairo_font_extents(cr, &fe);
      double dx = p.align == 1 ? -ext.x_advance / 2 : p.align == 2 ? -ext.x_advance : 0;
      // Centres the font's height on the anchor: ascent 9 and descent 3 put the baseline 3 below
      // it, so the text reaches 6 either way.
      double dy = (fe.ascent - fe.descent) / 2;
      cairo_translate(cr, a.x, a.y);
      // Rotation follows the translation so that the text turns about its anchor; the minus makes
      // positive angles counter-clockwise on the y-down page.
      if (p.angle != 0.f) cairo_rotate(cr, -p.angle * M_PI / 180);
      // Hold the advance to the kit's character width.
      double want = p.char_width * static_cast<double>(p.text.size());
      double scale = ext.x_advance > 0 && p.char_width > 0 ? want / ext.x_advance : 1.0;
      cairo_scale(cr, scale, 1.0);
      cairo_move_to(cr, dx, dy);
      cairo_show_text(cr, u.c_str());
      break;
    }
    case PrimType::Marker: {
      if (p.marker == 0) break;
      bool lines = p.marker == 225 || p.marker == 226;
      // Marks replace the primitive's own pen, so a dashed or thick line type doesn't alter their
      // outlines.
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

}  // namespace

namespace {

// The error status makes cairo mark the surface as failed, which is how a failed write reaches the
// checks in render_picture_stream.
cairo_status_t to_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out->good() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool render_picture_stream(const Picture& pic, std::ostream& out, const std::string& format) {
  std::string f;
  for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  double w = std::max(1, pic.width), h = std::max(1, pic.height);
  cairo_surface_t* s = nullptr;
  if (f == "ps" || f == "eps") {
    s = cairo_ps_surface_create_for_stream(to_stream, &out, w, h);
    // Must be set before anything is drawn on the page.
    if (f == "eps") cairo_ps_surface_set_eps(s, 1);
  } else if (f == "svg") {
    s = cairo_svg_surface_create_for_stream(to_stream, &out, w, h);
  } else if (f == "pdf") {
    s = cairo_pdf_surface_create_for_stream(to_stream, &out, w, h);
  } else {
    return false;
  }
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Primitive& p : pic.prims) {
      // Exclusive-or marks belong to the screen only.
      if (!p.xor_mode) draw(cr, p);
    }
    // The status must be read before the context is destroyed. Finishing then writes the remaining
    // output through to_stream, so the surface is checked again for late write errors.
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(s);
    ok = ok && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(s);
  return ok && out.good();
}

bool render_picture_file(const Picture& pic, const std::string& path, const std::string& format) {
  return whole_files::save_file_by(path, [&](std::ostream& out) {
           return render_picture_stream(pic, out, format);
         }) == whole_files::save_status::done;
}

}  // namespace ui
