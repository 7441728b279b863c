// The PostScript and EPS driver: a picture written as a DSC-conforming
// PostScript program of one page. The kit's four font families are the
// printer's own Courier, Helvetica and Times (ISO Latin-1 encoded); the
// interpreter measures each text and scales it to the kit's character width,
// so the alignment holds whatever font metrics the printer has. Every point
// of every curve is written, one path per visible run.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>

#include "ui/ui_hardcopy_internal.h"

namespace ui::detail {

namespace {

// Polylines and markers test their points with this, because num() writes NaN and infinity as 0,
// which would draw a stroke to the page's edge where a gap is meant.
bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Family 101 picks the Courier row, 103 the Times row, and other numbers fall back to Helvetica.
// Style bit 1 is bold and bit 2 slanted, with higher bits ignored: family 103 with style 3 gives
// Times-BoldItalic.
const char* font_name(int family, int style) {
  static const char* names[3][4] = {
      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}};
  int f = family == 101 ? 0 : family == 103 ? 2 : 1;
  int s = (style & 1) + ((style & 2) ? 2 : 0);
  return names[f][s];
}

// Appends PostScript to a string owned by the caller, which must outlive it, and remembers the
// colour, line style and clip last written. Text that goes round it through raw() or the string
// itself must not leave those settings changed, or the record no longer matches the interpreter's
// state.
class PsOut {
 public:
  explicit PsOut(std::string& out) : s_(out) {}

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
    // A small negative value rounds to a signed zero: -0.004 becomes "-0.00", is trimmed to "-0"
    // and is written as "0".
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
  void text_string(const std::string& t) {
    s_ += '(';
    // The bytes are read as unsigned so that those above 127 format as three octal digits: 233
    // becomes \351. Always writing three digits keeps a digit that follows in the text from being
    // read as part of the escape.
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
    if (!have_line_ || type != type_) {
      static const double pattern[5][6] = {{0}, {1, 2}, {4, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
      static const int count[5] = {0, 2, 2, 4, 6};
      // A type outside 0 to 4 takes the nearest pattern. The lengths are multiples of the width,
      // so from a fresh state type 2 at width 2 writes [8 4]; type 0 writes an empty array, a
      // solid line.
      int t = std::clamp(type, 0, 4);
      s_ += '[';
      for (int i = 0; i < count[t]; ++i) {
        if (i) s_ += ' ';
        num(pattern[t][i] * width);
      }
      s_ += "] 0 setdash\n";
      type_ = type;
    }
    // Set last, so that after a reset both tests above still see false and write the width as well
    // as the dash.
    have_line_ = true;
  }
  void clip(const Primitive& p) {
    // The corners are compared only when the primitive is clipped; two unclipped primitives match
    // whatever their corners hold.
    bool same =
        p.clipped == clipped_ && (!p.clipped || (p.clip_lo.x == lo_.x && p.clip_lo.y == lo_.y &&
                                                 p.clip_hi.x == hi_.x && p.clip_hi.y == hi_.y));
    if (same) return;
    // A clip can only shrink within a graphics state, so the old one is dropped by going back to
    // the saved state. The gsave at once saves it again, which keeps the depth at one and leaves
    // one level for the closing grestore of write_postscript().
    s_ += "grestore gsave\n";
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
      s_ += " rectclip\n";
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

// Adds an arc to the path as part of a unit circle under a shifted and scaled matrix. The old
// matrix waits on the operand stack and is put back before painting, so that the stroke width is
// not stretched with the ellipse. A sweep of 90 from 0 writes "0 -90 arcn", which runs from the
// right-hand point to the top.
void ellipse(PsOut& o, const GPoint& a, const GPoint& b, double a0, double sweep, bool pie) {
  double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  // A zero radius would make the scaled matrix singular, so a flat box adds no path.
  if (rx <= 0 || ry <= 0) return;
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
  // With a current point at the centre, arc first draws a line to its start; closepath then adds
  // the second straight side of the slice.
  if (pie) o.raw("0 0 moveto ");
  o.raw("0 0 1 ");
  o.num(-a0);
  o.raw(" ");
  o.num(-(a0 + sweep));
  o.raw(sweep >= 0 ? " arcn" : " arc");
  if (pie) o.raw(" closepath");
  o.raw(" setmatrix\n");
}

// Adds one symbol of size s centred on q to the current path and paints nothing; draw() paints the
// symbols of a primitive together. As y runs downwards, q.y - r is the top edge, so 223 points up
// and 227 points down.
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
      // The move to the arc's own starting point keeps arc from joining this circle to the marker
      // before it.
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

// Writes one primitive. The clip must come before the colour, since a clip change restores the
// graphics state and makes the colour be written again. Primitives in xor mode are left out, as
// they are from the font list in write_postscript().
void draw(PsOut& o, const Primitive& p) {
  if (p.pts.empty() || p.xor_mode) return;
  o.clip(p);
  o.colour(p.colour);
  bool solid = p.fill == FillSolid;
  const GPoint& a = p.pts[0];
  // With a single point both corners coincide: an ellipse then adds no path and an arrow gets no
  // head.
  const GPoint b = p.pts.size() > 1 ? p.pts[1] : a;
  auto finish = [&](bool fillable) {
    if (fillable && solid) {
      o.raw("f\n");
    } else {
      o.line(p.line_width, p.line_type);
      o.raw("S\n");
    }
  };
  // Puts the smaller corner first, so the width and height are not negative whichever way the box
  // was drawn.
  auto rect = [&](const char* op) {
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
      // A non-finite point lifts the pen and the next finite one starts a new subpath: A, B, NaN,
      // C, D gives m l m l, painted by one S.
      for (const GPoint& q : p.pts) {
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
      finish(solid);
      break;
    case PrimType::Arrow: {
      o.line(p.line_width, p.line_type);
      o.pt(a, "m");
      o.pt(b, "l");
      // The unit vector points from the tip b back to the tail and is turned by 0.436 radians,
      // about 25 degrees, to either side. An arrow from (0,0) to (100,0) gets barbs ending near
      // (90.94,-4.22) and (90.94,4.22). The head shrinks with arrows shorter than 10.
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
      // One character width per byte of text: five bytes at width 8 ask for 40 units.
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
      // Symbols 225 and 226 are open strokes without an area, so they are stroked even when the
      // fill is solid.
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
        o.line(1.f, 0);
        o.raw("S\n");
      }
      break;
    }
  }
}

}  // namespace

// Builds the whole program in memory, then writes it to path in one go; false means that the file
// could not be opened or written.
bool write_postscript(const Picture& pic, const std::string& path, bool eps) {
  int w = std::max(1, pic.width), h = std::max(1, pic.height);
  std::set<std::string> fonts;
  std::size_t points = 0;
  // Collects the fonts under the same conditions as draw() shows text, so that each "-L1" font
  // used on the page has been defined in the setup section. The set lists a font once however many
  // texts use it.
  for (const Primitive& p : pic.prims) {
    points += p.pts.size();
    if (p.type == PrimType::Text && !p.text.empty() && !p.xor_mode)
      fonts.insert(font_name(p.font_family, p.font_style));
  }
  std::string s;
  s.reserve(4096 + 20 * points);
  PsOut o(s);
  std::string size = std::to_string(w) + " " + std::to_string(h);
  s += eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n";
  s += "%%Creator: tessivar\n%%LanguageLevel: 2\n%%BoundingBox: 0 0 " + size + "\n";
  // An EPS file is placed inside another document and must not choose the paper, so the medium
  // here and the setpagedevice call below are for plain PostScript only.
  if (!eps) s += "%%DocumentMedia: page " + size + " 0 () ()\n";
  bool first = true;
  for (const std::string& f : fonts) {
    s += first ? "%%DocumentNeededResources: font " : "%%+ font ";
    s += f + "\n";
    first = false;
  }
  s += "%%Pages: 1\n%%EndComments\n";
  s += "%%BeginProlog\n";
  // The dictionary holds seven operator shorthands, L1, T and the four variables T defines: 13 of
  // its 20 entries. T divides by the measured width only when that and the wanted width are above
  // zero.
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
  if (!eps)
    s += "%%BeginFeature: *PageSize\n<< /PageSize [" + size + "] >> setpagedevice\n%%EndFeature\n";
  // The save object stays on the operand stack under all the drawing, so what draw() writes must
  // leave that stack as it found it for the closing restore to find the object.
  s += "%%EndPageSetup\ntessivar begin save\n";
  // The page's units run y downwards from the top-left corner.
  s += "0 " + std::to_string(h) + " translate 1 -1 scale\n0 setlinecap 0 setlinejoin\ngsave\n";
  for (const Primitive& p : pic.prims) draw(o, p);
  s += "grestore\nrestore end\nshowpage\n%%Trailer\n%%EOF\n";
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file.write(s.data(), static_cast<std::streamsize>(s.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the state returned
  // below.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace ui::detail
