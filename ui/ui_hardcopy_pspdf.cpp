// The PostScript, EPS and PDF drivers: a picture written as a
// DSC-conforming PostScript program of one page, or as a one-page PDF whose
// content stream is compressed at zlib's fastest level. The kit's font
// families are the reader's own Courier, Helvetica and Times: PostScript
// measures each text when it is shown and scales it to the kit's character
// width; the PDF's fonts carry the advance widths that the same scaling is
// computed with. Every point of every curve is written, one path per
// visible run.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include <cairo.h>
#include <zlib.h>

#include "ui/ui_hardcopy_internal.h"

namespace ui::detail {

namespace {

// Lets polylines and markers skip a bad point before num() would turn its coordinates into 0.
bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The name serves three purposes: the PostScript font to re-encode, the PDF's BaseFont, and the
// key from which advance_widths() reads family, weight and slant. A changed spelling must still
// suit all three.
const char* font_name(int family, int style) {
  static const char* names[3][4] = {
      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}};
  int f = family == 101 ? 0 : family == 103 ? 2 : 1;
  int s = (style & 1) + ((style & 2) ? 2 : 0);
  return names[f][s];
}

// One writer for two languages. The PostScript prolog names its shorthands m, l, h, S, f, w and rg
// after the PDF operators, so most path code is shared and only the places that test pdf differ.
// It remembers the colour, line style and clip last written, so text added through raw() must not
// leave these changed.
class PsOut {
 public:
  PsOut(std::string& out, bool pdf) : pdf(pdf), s_(out) {}
  const bool pdf;

  void num(double v) {
    if (!std::isfinite(v)) v = 0;
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
    // Trailing zeros of the fraction are dropped: "12.50" -> "12.5", "3.00" -> "3".
    char* e = r.ptr;
    char* dot = std::find(b, e, '.');
    if (dot != e) {
      while (e > dot + 1 && e[-1] == '0') --e;
      if (e == dot + 1) e = dot;
    }
    // After trimming, "-0" can remain from a value such as -0.003; it is written as a plain zero.
    if (e - b == 2 && b[0] == '-' && b[1] == '0') {
      s_ += '0';
    } else {
      s_.append(b, e);
    }
  }
  void pt(const GPoint& p, const char* op) {
    num(p.x);
    s_ += ' ';
    num(p.y);
    s_ += ' ';
    s_ += op;
    s_ += '\n';
  }
  void raw(const char* t) { s_ += t; }
  void raw(const std::string& t) { s_ += t; }
  // Both languages share this string syntax: brackets and backslashes are escaped, and bytes
  // outside 32 to 126 become octal, so a line feed is written as \012.
  void text_string(const std::string& t) {
    s_ += '(';
    for (unsigned char c : t) {
      if (c == '(' || c == ')' || c == '\\') {
        s_ += '\\';
        s_ += static_cast<char>(c);
      } else if (c < 32 || c > 126) {
        char b[8];
        std::snprintf(b, sizeof b, "\\%03o", c);
        s_ += b;
      } else {
        s_ += static_cast<char>(c);
      }
    }
    s_ += ')';
  }

  // The graphics state is written only when it changes; a new clip
  // restores the saved state, after which everything is written again.
  void colour(std::uint32_t c) {
    if (have_colour_ && c == colour_) return;
    num(red_of(c) / 255.0);
    s_ += ' ';
    num(green_of(c) / 255.0);
    s_ += ' ';
    num(blue_of(c) / 255.0);
    if (pdf) {
      // PDF keeps separate colours for stroking and filling, where PostScript has one. The three
      // numbers just written are copied back from the start of the line, so red becomes "1 0 0 RG
      // 1 0 0 rg". This needs whatever was written before to have ended with a newline.
      std::size_t at = s_.rfind('\n') + 1;
      std::string rgb = s_.substr(at);
      s_ += " RG " + rgb;
    }
    s_ += " rg\n";
    colour_ = c;
    have_colour_ = true;
  }
  void line(float width, int type) {
    if (!have_line_ || width != width_) {
      num(width);
      s_ += " w\n";
      width_ = width;
    }
    // The dash array is written when the type changes or the state was reset. From a fresh state,
    // type 3 at width 1 writes [4 2 1 2].
    if (!have_line_ || type != type_) {
      static const double pattern[5][6] = {{0}, {1, 2}, {4, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
      static const int count[5] = {0, 2, 2, 4, 6};
      int t = std::clamp(type, 0, 4);
      s_ += '[';
      for (int i = 0; i < count[t]; ++i) {
        if (i) s_ += ' ';
        num(pattern[t][i] * width);
      }
      s_ += pdf ? "] 0 d\n" : "] 0 setdash\n";
      type_ = type;
    }
    have_line_ = true;
  }
  void clip(const Primitive& p) {
    bool same =
        p.clipped == clipped_ && (!p.clipped || (p.clip_lo.x == lo_.x && p.clip_lo.y == lo_.y &&
                                                 p.clip_hi.x == hi_.x && p.clip_hi.y == hi_.y));
    if (same) return;
    // Neither language can widen a clip, so the saved state is brought back and saved again. The
    // pair keeps the nesting at one level, which the closing Q or grestore of the page relies on.
    s_ += pdf ? "Q q\n" : "grestore gsave\n";
    have_colour_ = have_line_ = false;
    clipped_ = p.clipped;
    lo_ = p.clip_lo;
    hi_ = p.clip_hi;
    if (clipped_) {
      num(lo_.x);
      s_ += ' ';
      num(lo_.y);
      s_ += ' ';
      num(hi_.x - lo_.x);
      s_ += ' ';
      num(hi_.y - lo_.y);
      // In PDF the rectangle is an ordinary path: W makes it the clip and n ends it without
      // painting.
      s_ += pdf ? " re W n\n" : " rectclip\n";
    }
  }

 private:
  std::string& s_;
  bool have_colour_ = false, have_line_ = false, clipped_ = false;
  std::uint32_t colour_ = 0;
  float width_ = 0.f;
  int type_ = 0;
  GPoint lo_{}, hi_{};
};

// An elliptic arc as cubic Bezier pieces of at most 90 degrees; angles in
// degrees, counter-clockwise on the y-down page.
void bezier_arc(PsOut& o, double cx, double cy, double rx, double ry, double a0, double sweep,
                bool pie) {
  // The point at angle t in radians; the sine is subtracted because y grows downwards, so
  // increasing angles run counter-clockwise as seen.
  auto at = [&](double t) {
    return GPoint{static_cast<float>(cx + rx * std::cos(t)),
                  static_cast<float>(cy - ry * std::sin(t))};
  };
  double t0 = a0 * M_PI / 180, total = sweep * M_PI / 180;
  // The small subtraction absorbs rounding, so that a full turn gives 4 pieces and not 5. A zero
  // sweep still gives one piece.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(total) / (M_PI / 2) - 1e-9)));
  // k is the usual length of the control arms for a circular arc, about 0.5523 for 90 degrees. It
  // takes the sign of the sweep, so clockwise arcs need no case of their own.
  double d = total / n, k = 4.0 / 3.0 * std::tan(d / 4);
  if (pie) {
    o.pt({static_cast<float>(cx), static_cast<float>(cy)}, "m");
    o.pt(at(t0), "l");
  } else {
    o.pt(at(t0), "m");
  }
  for (int i = 0; i < n; ++i) {
    double s0 = t0 + i * d, s1 = s0 + d;
    // The control points lie on the tangents at the two ends of the piece. For radius 10 about the
    // origin, the first quarter runs from (10,0) through (10,-5.52) and (5.52,-10) to (0,-10).
    GPoint p1{static_cast<float>(cx + rx * (std::cos(s0) - k * std::sin(s0))),
              static_cast<float>(cy - ry * (std::sin(s0) + k * std::cos(s0)))};
    GPoint p2{static_cast<float>(cx + rx * (std::cos(s1) + k * std::sin(s1))),
              static_cast<float>(cy - ry * (std::sin(s1) - k * std::cos(s1)))};
    GPoint p3 = at(s1);
    o.num(p1.x);
    o.raw(" ");
    o.num(p1.y);
    o.raw(" ");
    o.num(p2.x);
    o.raw(" ");
    o.num(p2.y);
    o.raw(" ");
    o.pt(p3, "c");
  }
  // An open arc stays open; a slice gets its second straight side here, and a full turn a proper
  // join where its ends meet.
  if (pie || std::fabs(sweep) >= 360) o.raw("h\n");
}

void ellipse(PsOut& o, const GPoint& a, const GPoint& b, double a0, double sweep, bool pie) {
  double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (rx <= 0 || ry <= 0) return;
  // PDF has no arc operator, so the curve is written as Bezier pieces in page coordinates.
  // PostScript draws a unit circle under a scaled matrix and restores the matrix before painting,
  // so the line width stays even.
  if (o.pdf) {
    bezier_arc(o, cx, cy, rx, ry, a0, sweep, pie);
    return;
  }
  // On the y-down page the kit's counter-clockwise angles are negative.
  o.raw("matrix currentmatrix ");
  o.num(cx);
  o.raw(" ");
  o.num(cy);
  o.raw(" translate ");
  o.num(rx);
  o.raw(" ");
  o.num(ry);
  o.raw(" scale ");
  if (pie) o.raw("0 0 moveto ");
  o.raw("0 0 1 ");
  o.num(-a0);
  o.raw(" ");
  o.num(-(a0 + sweep));
  o.raw(sweep >= 0 ? " arcn" : " arc");
  if (pie) o.raw(" closepath");
  o.raw(" setmatrix\n");
}

// Leaves the symbol in the current path for draw() to paint with the others of the same primitive.
// Each shape begins with its own move, so neighbouring markers are not joined.
void marker_path(PsOut& o, int symbol, const GPoint& q, double s) {
  double r = s / 2;
  auto p = [&](double x, double y, const char* op) {
    o.pt({static_cast<float>(x), static_cast<float>(y)}, op);
  };
  switch (symbol) {
    case 222:
      p(q.x - r, q.y - r, "m");
      p(q.x + r, q.y - r, "l");
      p(q.x + r, q.y + r, "l");
      p(q.x - r, q.y + r, "l");
      o.raw("h\n");
      break;
    case 223:
      p(q.x, q.y - r, "m");
      p(q.x + r, q.y + r, "l");
      p(q.x - r, q.y + r, "l");
      o.raw("h\n");
      break;
    case 224:
      p(q.x, q.y - r, "m");
      p(q.x + r, q.y, "l");
      p(q.x, q.y + r, "l");
      p(q.x - r, q.y, "l");
      o.raw("h\n");
      break;
    case 225:
      p(q.x - r, q.y, "m");
      p(q.x + r, q.y, "l");
      p(q.x, q.y - r, "m");
      p(q.x, q.y + r, "l");
      break;
    case 226:
      p(q.x - r, q.y - r, "m");
      p(q.x + r, q.y + r, "l");
      p(q.x - r, q.y + r, "m");
      p(q.x + r, q.y - r, "l");
      break;
    case 227:
      p(q.x - r, q.y - r, "m");
      p(q.x + r, q.y - r, "l");
      p(q.x, q.y + r, "l");
      o.raw("h\n");
      break;
    default:
      if (o.pdf) {
        bezier_arc(o, q.x, q.y, r, r, 0, 360, false);
        break;
      }
      p(q.x + r, q.y, "m");
      o.num(q.x);
      o.raw(" ");
      o.num(q.y);
      o.raw(" ");
      o.num(r);
      o.raw(" 0 360 arc h\n");
      break;
  }
}

// Advance widths (thousandths of the size) of the Latin-1 characters 32 to
// 255 of a font, measured once on the family's face found by fontconfig;
// Courier's are 600 each. The PDF's font dictionary carries them, so a
// reader places the glyphs by them and the width computed here holds.
const std::vector<int>& advance_widths(const std::string& font) {
  // The results are kept for the life of the process. References into a std::map stay valid when
  // other fonts are added, so callers may hold on to the returned vector.
  static std::map<std::string, std::vector<int>> cache;
  auto it = cache.find(font);
  if (it != cache.end()) return it->second;
  // 224 entries cover the codes 32 to 255, with code c at index c - 32. The 600 also stays for a
  // character that cannot be measured in the other families.
  std::vector<int> w(224, 600);
  if (font.rfind("Courier", 0) != 0) {
    // Cairo needs a surface for its context; one pixel will do, since text is measured here and
    // not drawn.
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surf);
    bool bold = font.find("Bold") != std::string::npos;
    bool slant =
        font.find("Italic") != std::string::npos || font.find("Oblique") != std::string::npos;
    cairo_select_font_face(cr, font.rfind("Times", 0) == 0 ? "Times" : "Helvetica",
                           slant ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // At size 1000 an advance comes out directly in thousandths of the font size.
    cairo_set_font_size(cr, 1000);
    for (int c = 32; c < 256; ++c) {
      char u[3] = {0, 0, 0};
      if (c < 0x80) {
        u[0] = static_cast<char>(c);
      } else {
        // Cairo takes UTF-8, so codes from 128 up need two bytes: 233 becomes C3 A9.
        u[0] = static_cast<char>(0xC0 | (c >> 6));
        u[1] = static_cast<char>(0x80 | (c & 0x3F));
      }
      cairo_text_extents_t e;
      cairo_text_extents(cr, u, &e);
      if (cairo_status(cr) == CAIRO_STATUS_SUCCESS && e.x_advance > 0)
        w[static_cast<std::size_t>(c - 32)] = static_cast<int>(std::lround(e.x_advance));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
  }
  return cache.emplace(font, std::move(w)).first->second;
}

// The PDF's fonts by name, numbered in the order of first use.
std::map<std::string, int>& pdf_fonts() {
  // Shared state of one PDF: pdf_text() adds to it while the page is drawn, and write_pdf() clears
  // it before and reads it after.
  static std::map<std::string, int> fonts;
  return fonts;
}

// Writes one text as a self-contained BT ... ET block. The horizontal scale and the alignment are
// computed here from the advance widths, because PDF cannot measure a string while it is shown as
// the PostScript procedure T does.
void pdf_text(PsOut& o, const Primitive& p) {
  std::string font = font_name(p.font_family, p.font_style);
  // The size is read before the insertion, so the first font gets number 1 and the next new one 2;
  // a font already in the map keeps its number.
  auto [it, fresh] = pdf_fonts().emplace(font, static_cast<int>(pdf_fonts().size()) + 1);
  const std::vector<int>& w = advance_widths(font);
  double size = std::max(1.f, p.char_height);
  double natural = 0;
  // Codes below 32 lie outside the font's Widths array, which starts at 32, and add nothing.
  for (unsigned char c : p.text) natural += c >= 32 ? w[c - 32] : 0;
  natural *= size / 1000;
  double want = p.char_width * static_cast<double>(p.text.size());
  // Tz is a percentage: a natural width of 30 and a wanted one of 40 give 133.33. When either is
  // not above zero the text keeps its natural width, which also avoids a division by zero.
  double tz = natural > 0 && want > 0 ? 100 * want / natural : 100;
  double width = natural * tz / 100;
  double dx = p.align == 1 ? -width / 2 : p.align == 2 ? -width : 0, dy = -0.35 * size;
  // Text space on the y-down page: x along the writing direction, y up.
  double t = p.angle * M_PI / 180, ca = std::cos(t), sa = std::sin(t);
  // The first pair is the writing direction and the second the glyphs' upward direction. Angle 0
  // gives 1 0 0 -1, which undoes the page's flip; angle 90 writes towards the top, with the
  // glyphs' tops to the left.
  double ta = ca, tb = -sa, tc = -sa, td = -ca;
  o.raw("BT /F");
  o.raw(std::to_string(it->second));
  o.raw(" ");
  o.num(size);
  o.raw(" Tf ");
  // The scale outlasts ET, so it is written for each text even at 100; otherwise the previous
  // text's value would carry over.
  o.num(tz);
  o.raw(" Tz ");
  for (double v : {ta, tb, tc, td}) {
    o.num(v);
    o.raw(" ");
  }
  // The anchor is moved by dx along the writing and by dy along the glyphs' up. At angle 0 and
  // size 12, dy is -4.2 and the baseline lands 4.2 below the anchor, which puts the anchor near
  // half height.
  o.num(p.pts[0].x + ta * dx + tc * dy);
  o.raw(" ");
  o.num(p.pts[0].y + tb * dx + td * dy);
  o.raw(" Tm ");
  o.text_string(p.text);
  o.raw(" Tj ET\n");
}

// Paints one primitive in either language. Clip goes before colour because a clip change discards
// the recorded colour and line style. Since the first point is read straight away, a primitive
// without points is dropped at the top.
void draw(PsOut& o, const Primitive& p) {
  if (p.pts.empty() || p.xor_mode) return;
  o.clip(p);
  o.colour(p.colour);
  bool solid = p.fill == FillSolid;
  const GPoint& a = p.pts[0];
  const GPoint b = p.pts.size() > 1 ? p.pts[1] : a;
  auto finish = [&](bool fillable) {
    if (fillable && solid) {
      o.raw("f\n");
    } else {
      o.line(p.line_width, p.line_type);
      o.raw("S\n");
    }
  };
  auto rect = [&](std::string op) {
    // Callers pass the PostScript operator, and PDF replaces it by a rectangle path with its
    // painting operator. Anything other than " rectfill\n" becomes a stroke, so a new operator
    // needs its own case here.
    if (o.pdf) op = op == " rectfill\n" ? " re f\n" : " re S\n";
    o.num(std::min(a.x, b.x));
    o.raw(" ");
    o.num(std::min(a.y, b.y));
    o.raw(" ");
    o.num(std::fabs(b.x - a.x));
    o.raw(" ");
    o.num(std::fabs(b.y - a.y));
    o.raw(op);
  };
  switch (p.type) {
    case PrimType::Clear:
      rect(" rectfill\n");
      break;
    case PrimType::Polyline: {
      o.line(p.line_width, p.line_type);
      bool pen_down = false, any = false;
      for (const GPoint& q : p.pts) {
        // Each finite run becomes a subpath of one path, and a bad point ends the run without
        // being written.
        if (!finite(q)) {
          pen_down = false;
          continue;
        }
        o.pt(q, pen_down ? "l" : "m");
        pen_down = any = true;
      }
      if (any) o.raw("S\n");
      break;
    }
    case PrimType::Polygon:
      for (std::size_t i = 0; i < p.pts.size(); ++i) o.pt(p.pts[i], i == 0 ? "m" : "l");
      o.raw("h\n");
      finish(true);
      break;
    case PrimType::Rect:
      if (solid) {
        rect(" rectfill\n");
      } else {
        o.line(p.line_width, p.line_type);
        rect(" rectstroke\n");
      }
      break;
    case PrimType::Ellipse:
      ellipse(o, a, b, 0, 360, false);
      finish(true);
      break;
    case PrimType::Arc:
      ellipse(o, a, b, p.angle0, p.sweep, solid);
      // A solid arc is a filled slice through the centre; any other fill strokes just the open
      // curve.
      finish(solid);
      break;
    case PrimType::Arrow: {
      o.line(p.line_width, p.line_type);
      o.pt(a, "m");
      o.pt(b, "l");
      // The barbs are measured back from the tip b. Their length is 10, or the whole arrow's
      // length if that is less, and a zero length skips the division.
      double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
      if (len > 0) {
        double ux = dx / len, uy = dy / len, hl = std::min(10.0, len), ca = std::cos(0.436),
               sa = std::sin(0.436);
        o.pt({static_cast<float>(b.x + hl * (ux * ca - uy * sa)),
              static_cast<float>(b.y + hl * (ux * sa + uy * ca))},
             "m");
        o.pt(b, "l");
        o.pt({static_cast<float>(b.x + hl * (ux * ca + uy * sa)),
              static_cast<float>(b.y + hl * (-ux * sa + uy * ca))},
             "l");
      }
      o.raw("S\n");
      break;
    }
    case PrimType::Text: {
      if (p.text.empty()) break;
      if (o.pdf) {
        pdf_text(o, p);
        break;
      }
      // string, width wanted, alignment, baseline offset, font, size: T.
      o.raw("gsave ");
      o.num(a.x);
      o.raw(" ");
      o.num(a.y);
      o.raw(" translate 1 -1 scale ");
      if (p.angle != 0.f) {
        o.num(p.angle);
        o.raw(" rotate ");
      }
      o.text_string(p.text);
      o.raw(" ");
      o.num(p.char_width * static_cast<double>(p.text.size()));
      o.raw(p.align == 1 ? " 1 " : p.align == 2 ? " 2 " : " 0 ");
      o.num(0.35 * std::max(1.f, p.char_height));
      o.raw(" /");
      o.raw(font_name(p.font_family, p.font_style));
      o.raw("-L1 ");
      o.num(std::max(1.f, p.char_height));
      o.raw(" T grestore\n");
      break;
    }
    case PrimType::Marker: {
      if (p.marker == 0) break;
      bool lines = p.marker == 225 || p.marker == 226;
      bool any = false;
      for (const GPoint& q : p.pts) {
        if (!finite(q)) continue;
        marker_path(o, p.marker, q, p.marker_size);
        any = true;
      }
      if (!any) break;
      if (solid && !lines) {
        o.raw("f\n");
      } else {
        // Outlined markers use a solid line of width 1, whatever line style the primitive carries.
        o.line(1.f, 0);
        o.raw("S\n");
      }
      break;
    }
  }
}

}  // namespace

bool write_postscript(const Picture& pic, const std::string& path, bool eps) {
  int w = std::max(1, pic.width), h = std::max(1, pic.height);
  std::set<std::string> fonts;
  std::size_t points = 0;
  for (const Primitive& p : pic.prims) {
    points += p.pts.size();
    // The condition mirrors the one under which draw() shows text; if they differ, the page may
    // ask for a font that the setup has not defined.
    if (p.type == PrimType::Text && !p.text.empty() && !p.xor_mode)
      fonts.insert(font_name(p.font_family, p.font_style));
  }
  std::string s;
  s.reserve(4096 + 20 * points);
  PsOut o(s, false);
  std::string size = std::to_string(w) + " " + std::to_string(h);
  s += eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n";
  s += "%%Creator: tessivar\n%%LanguageLevel: 2\n%%BoundingBox: 0 0 " + size + "\n";
  if (!eps) s += "%%DocumentMedia: page " + size + " 0 () ()\n";
  bool first = true;
  for (const std::string& f : fonts) {
    s += first ? "%%DocumentNeededResources: font " : "%%+ font ";
    s += f + "\n";
    first = false;
  }
  s += "%%Pages: 1\n%%EndComments\n";
  s += "%%BeginProlog\n";
  s += "/tessivar 20 dict def tessivar begin\n"
       "/m /moveto load def /l /lineto load def /h /closepath load def\n"
       "/S /stroke load def /f /fill load def /w /setlinewidth load def\n"
       "/rg /setrgbcolor load def\n"
       // newname basename L1: the font re-encoded as ISO Latin-1.
       "/L1 { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse }"
       " forall /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
       // str want align dy font size T: the text scaled to the wanted width,
       // aligned left (0), centred (1) or right (2), the anchor at half height.
       "/T { exch findfont exch scalefont setfont /dy exch def /al exch def /want exch def\n"
       " dup stringwidth pop /w0 exch def\n"
       " w0 0 gt want 0 gt and { want w0 div 1 scale } if\n"
       " al 1 eq { w0 -2 div } { al 2 eq { w0 neg } { 0 } ifelse } ifelse dy neg moveto show"
       " } bind def\n"
       "end\n%%EndProlog\n%%BeginSetup\ntessivar begin\n";
  for (const std::string& f : fonts) s += "/" + f + "-L1 /" + f + " L1\n";
  s += "end\n%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n";
  // Setting the page size is a device operation, which EPS does not allow because the file is
  // embedded in another page.
  if (!eps)
    s += "%%BeginFeature: *PageSize\n<< /PageSize [" + size + "] >> setpagedevice\n%%EndFeature\n";
  s += "%%EndPageSetup\ntessivar begin save\n";
  // The page's units run y downwards from the top-left corner.
  s += "0 " + std::to_string(h) + " translate 1 -1 scale\n0 setlinecap 0 setlinejoin\ngsave\n";
  for (const Primitive& p : pic.prims) draw(o, p);
  s += "grestore\nrestore end\nshowpage\n%%Trailer\n%%EOF\n";
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file.write(s.data(), static_cast<std::streamsize>(s.size()));
  file.close();
  return static_cast<bool>(file);
}

// Draws the page into a content stream, compresses it, and wraps it in numbered objects: 1 the
// catalogue, 2 the page tree, 3 the page, 4 the content and from 5 on the fonts. The drawing must
// come first, as it decides which fonts the page object lists.
bool write_pdf(const Picture& pic, const std::string& path) {
  int w = std::max(1, pic.width), h = std::max(1, pic.height);
  std::size_t points = 0;
  for (const Primitive& p : pic.prims) points += p.pts.size();
  std::string content;
  content.reserve(1024 + 16 * points);
  // Without this, fonts of an earlier PDF would keep their numbers and be listed in this one too.
  pdf_fonts().clear();
  PsOut o(content, true);
  // The page's units run y downwards from the top-left corner.
  content += "1 0 0 -1 0 " + std::to_string(h) + " cm 0 J 0 j q\n";
  for (const Primitive& p : pic.prims) draw(o, p);
  content += "Q\n";
  // The fastest level of deflate: the files stay valid and a little larger.
  uLongf zlen = compressBound(static_cast<uLong>(content.size()));
  // zlen goes into compress2 as the room available and comes out as the size used, which the
  // resize below cuts the string to.
  std::string z(zlen, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen,
                reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()),
                Z_BEST_SPEED) != Z_OK)
    return false;
  z.resize(zlen);

  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  // An object's number is its position in offsets, so the order of these calls must match the
  // references written in the bodies, such as "2 0 R".
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string fonts;
  std::vector<std::pair<int, std::string>> used;
  for (const auto& [name, n] : pdf_fonts()) used.emplace_back(n, name);
  // The map is ordered by name; sorting by number makes font n the object 4 + n, so /F1 refers to
  // object 5.
  std::sort(used.begin(), used.end());
  for (const auto& [n, name] : used)
    fonts += "/F" + std::to_string(n) + " " + std::to_string(4 + n) + " 0 R ";
  std::string size = std::to_string(w) + " " + std::to_string(h);
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Resources << /Font << " +
         fonts + ">> >> /Contents 4 0 R >>");
  // The content object is written by hand but must register its offset as the others do. It is the
  // fourth entry, in step with the literal 4 below and the page's /Contents.
  offsets.push_back(out.size());
  out += "4 0 obj\n<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>\nstream\n";
  out += z;
  // The line break before endstream is not part of the data and is not counted in Length.
  out += "\nendstream\nendobj\n";
  for (const auto& [n, name] : used) {
    std::string widths;
    const std::vector<int>& aw = advance_widths(name);
    for (std::size_t i = 0; i < aw.size(); ++i)
      widths += (i % 16 == 0 ? "\n" : " ") + std::to_string(aw[i]);
    object("<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
           " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [" + widths + "] >>");
  }
  std::size_t xref = out.size();
  // The count includes entry 0, the head of the free list, which has no place in offsets; hence
  // the + 1 here and in the trailer's Size.
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char b[24];
    // The format requires each entry to be exactly 20 bytes, and the space before the newline is
    // one of them. Readers find an entry by multiplying.
    std::snprintf(b, sizeof b, "%010zu 00000 n \n", off);
    out += b;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  // Binary mode keeps newlines from being translated, which would shift the recorded offsets and
  // damage the compressed stream.
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace ui::detail
