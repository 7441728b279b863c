// The CGM writer: the page's primitives, from the vector walk of the
// hardcopy drivers, as the elements of a metafile in the binary or the
// clear-text encoding.

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/ui_hardcopy_internal.h"

namespace ui::detail {

// CGM (version 1): 16-bit integer VDC, absolute line widths and character
// heights, in the binary or the clear-text encoding, with direct colour or
// indexed colour through a colour table.

namespace {

// The metafile's elements, written in one of the two encodings.
class CgmOut {
 public:
  CgmOut(float page_h, bool binary) : h_(page_h), binary_(binary) {}
  bool indexed = false;
  std::vector<std::uint32_t> table;  // the colour table (index 1 on) when indexed

  void begin_metafile(const std::string& name) { str_element(0, 1, "BEGMF", name); }
  void end_metafile() { empty(0, 2, "ENDMF"); }
  void begin_picture(const std::string& name) { str_element(0, 3, "BEGPIC", name); }
  void begin_body() { empty(0, 4, "BEGPICBODY"); }
  void end_picture() { empty(0, 5, "ENDPIC"); }
  void version() { ints(1, 1, "MFVERSION", {1}); }
  void element_list() {
    if (binary_) {
      ints(1, 11, "", {1, -1, 1});
    } else {
      text_ += "MFELEMLIST 'DRAWINGSET';\n";
    }
  }
  // Colour indices are written in 16 bits (the default 8 is not read
  // alike by every importer).
  void colour_index_precision() {
    if (binary_) {
      ints(1, 8, "", {16});
    } else {
      text_ += "COLRINDEXPREC 32767;\n";
    }
  }
  void max_colour_index(int n) { ints(1, 9, "MAXCOLRINDEX", {n}); }
  void colour_mode() {
    if (binary_) {
      ints(2, 2, "", {indexed ? 0 : 1});
    } else {
      text_ += indexed ? "COLRMODE INDEXED;\n" : "COLRMODE DIRECT;\n";
    }
  }
  void width_modes() {
    if (binary_) {
      ints(2, 3, "", {0});
      ints(2, 5, "", {0});
    } else {
      text_ += "LINEWIDTHMODE ABS;\nEDGEWIDTHMODE ABS;\n";
    }
  }
  // The colour of the extent beneath the picture; direct in either mode.
  void background_colour(std::uint32_t c) {
    if (binary_) {
      element(2, 7, direct(c));
    } else {
      text_ += "BACKCOLR " + rgb_text(c) + ";\n";
    }
  }
  void vdc_extent(int x0, int y0, int x1, int y1) { ints(2, 6, "VDCEXT", {x0, y0, x1, y1}); }
  void colour_table() {
    if (binary_) {
      std::string s;
      i16(s, 1);
      for (std::uint32_t c : table) s += direct(c);
      element(5, 34, s);
    } else {
      text_ += "COLRTABLE 1";
      for (std::size_t i = 0; i < table.size(); ++i) {
        text_ += (i % 8 == 0) ? "\n " : " ";
        text_ += rgb_text(table[i]);
      }
      text_ += ";\n";
    }
  }
  void line_type(int t) { ints(5, 2, "LINETYPE", {t}); }
  void line_width(int w) { ints(5, 3, "LINEWIDTH", {w}); }
  void line_colour(std::uint32_t c) { colour(5, 4, "LINECOLR", c); }
  void interior_style(bool solid) {
    if (binary_) {
      ints(5, 22, "", {solid ? 1 : 0});
    } else {
      text_ += solid ? "INTSTYLE SOLID;\n" : "INTSTYLE HOLLOW;\n";
    }
  }
  void fill_colour(std::uint32_t c) { colour(5, 23, "FILLCOLR", c); }
  void text_colour(std::uint32_t c) { colour(5, 14, "TEXTCOLR", c); }
  void char_height(int h) { ints(5, 15, "CHARHEIGHT", {h}); }
  void char_orientation(int ux, int uy, int bx, int by) {
    ints(5, 16, "CHARORI", {ux, uy, bx, by});
  }
  // Centred horizontally, at the top line vertically.
  void text_alignment_centre_top() {
    if (binary_) {
      // The two continuous values as 16.16 fixed-point zeros.
      ints(5, 18, "", {2, 1, 0, 0, 0, 0});
    } else {
      text_ += "TEXTALIGN CTR TOP 0.0 0.0;\n";
    }
  }
  void polyline(const std::vector<GPoint>& pts) { points(1, "LINE", pts); }
  void polygon(const std::vector<GPoint>& pts) { points(7, "POLYGON", pts); }
  void text(GPoint at, const std::string& t) {
    std::string u = t.substr(0, 254);
    if (binary_) {
      std::string s;
      pt(s, at);
      i16(s, 1);  // final text
      s += static_cast<char>(u.size());
      s += u;
      element(4, 4, s);
    } else {
      text_ += "TEXT " + pt_text(at) + " FINAL " + quoted(u) + ";\n";
    }
  }
  const std::string& bytes() const { return binary_ ? out_ : text_; }

 private:
  // One binary element: class, id and its parameter bytes; long parameter
  // lists are split into partitions.
  void element(int cls, int id, const std::string& params) {
    std::size_t len = params.size();
    int head = (cls << 12) | (id << 5);
    if (len < 31) {
      word(head | static_cast<int>(len));
      out_ += params;
      if (len & 1) out_ += '\0';
      return;
    }
    word(head | 31);
    const std::size_t part = 32760;
    for (std::size_t at = 0; at < len; at += part) {
      std::size_t n = std::min(part, len - at);
      bool more = at + n < len;
      word((more ? 0x8000 : 0) | static_cast<int>(n));
      out_.append(params, at, n);
      if (n & 1) out_ += '\0';
    }
  }
  void empty(int cls, int id, const char* name) {
    if (binary_) {
      element(cls, id, {});
    } else {
      text_ += std::string(name) + ";\n";
    }
  }
  void str_element(int cls, int id, const char* name, const std::string& t) {
    if (binary_) {
      std::string u = t.substr(0, 254);
      element(cls, id, std::string(1, static_cast<char>(u.size())) + u);
    } else {
      text_ += std::string(name) + " " + quoted(t) + ";\n";
    }
  }
  void ints(int cls, int id, const char* name, std::initializer_list<int> v) {
    if (binary_) {
      std::string s;
      for (int x : v) i16(s, x);
      element(cls, id, s);
    } else {
      text_ += name;
      for (int x : v) text_ += " " + std::to_string(std::clamp(x, -32768, 32767));
      text_ += ";\n";
    }
  }
  // The colour index of c in the table: its own entry, else the nearest.
  int index_of(std::uint32_t c) const {
    int best = 1;
    long dist = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
      long dr = red_of(c) - red_of(table[i]), dg = green_of(c) - green_of(table[i]),
           db = blue_of(c) - blue_of(table[i]);
      long d = dr * dr + dg * dg + db * db;
      if (dist < 0 || d < dist) {
        dist = d;
        best = static_cast<int>(i) + 1;
      }
      if (d == 0) break;
    }
    return best;
  }
  void colour(int cls, int id, const char* name, std::uint32_t c) {
    if (binary_) {
      std::string s;
      if (indexed) {
        i16(s, index_of(c));
      } else {
        s = direct(c);
      }
      element(cls, id, s);
    } else {
      text_ +=
          std::string(name) + " " + (indexed ? std::to_string(index_of(c)) : rgb_text(c)) + ";\n";
    }
  }
  void points(int id, const char* name, const std::vector<GPoint>& pts) {
    if (binary_) {
      std::string s;
      s.reserve(4 * pts.size());
      for (const GPoint& q : pts) pt(s, q);
      element(4, id, s);
    } else {
      text_ += name;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        text_ += (i % 8 == 7) ? "\n " : " ";
        text_ += pt_text(pts[i]);
      }
      text_ += ";\n";
    }
  }
  static std::string direct(std::uint32_t c) {
    std::string s;
    s += static_cast<char>(red_of(c));
    s += static_cast<char>(green_of(c));
    s += static_cast<char>(blue_of(c));
    return s;
  }
  static std::string rgb_text(std::uint32_t c) {
    return std::to_string(red_of(c)) + " " + std::to_string(green_of(c)) + " " +
           std::to_string(blue_of(c));
  }
  // A clear-text string: in single quotes, each quote inside doubled.
  static std::string quoted(const std::string& t) {
    std::string s = "'";
    for (char ch : t) {
      if (ch == '\'') s += '\'';
      s += ch;
    }
    return s + "'";
  }
  static int vdc(float v) { return std::clamp(static_cast<int>(std::lround(v)), -32768, 32767); }
  static void i16(std::string& s, int v) {
    v = std::clamp(v, -32768, 32767);
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
  }
  void pt(std::string& s, GPoint p) const {
    i16(s, vdc(p.x));
    i16(s, vdc(h_ - p.y));
  }
  std::string pt_text(GPoint p) const {
    return "(" + std::to_string(vdc(p.x)) + "," + std::to_string(vdc(h_ - p.y)) + ")";
  }
  void word(int v) {
    out_ += static_cast<char>((v >> 8) & 0xFF);
    out_ += static_cast<char>(v & 0xFF);
  }
  float h_;
  bool binary_;
  std::string out_, text_;
};

// The colours of the page in the order of first use, at most 255 of them
// (index 0 is the background's); colours past that take the nearest entry.
std::vector<std::uint32_t> colour_table_of(const Picture& page) {
  std::vector<std::uint32_t> t;
  for (const Primitive& p : page.prims) {
    if (p.xor_mode || t.size() >= 255) continue;
    if (std::find(t.begin(), t.end(), p.colour) == t.end()) t.push_back(p.colour);
  }
  if (t.empty()) t.push_back(0);
  return t;
}

// The CGM elements of the walk: the attributes of each primitive, then its
// lines and filled outlines.
class CgmSink : public VectorSink {
 public:
  // `text_margin`: the inner margin of LibreOffice's text boxes in the
  // units of the extent, `extent_width` wide.
  CgmSink(CgmOut& c, bool binary, int extent_width)
      : c_(c), binary_(binary), text_margin_(extent_width * 0.125 / 28.0) {
    arrow_head = 100.f;
  }
  void clear(GPoint a, GPoint b, const Primitive& p) override {
    fill_attrs(p, true);
    c_.polygon({a, {b.x, a.y}, b, {a.x, b.y}});
  }
  void line_style(const Primitive& p) override {
    static const int types[5] = {1, 3, 2, 4, 5};  // solid, dot, dash, dash-dot, dash-dot-dot
    c_.line_type(types[std::clamp(p.line_type, 0, 4)]);
    c_.line_width(std::max(1, static_cast<int>(std::lround(p.line_width))));
    c_.line_colour(p.colour);
  }
  void lines(const std::vector<GPoint>& pts, const Primitive&) override { c_.polyline(pts); }
  void polygon(const std::vector<GPoint>& pts, bool solid, const Primitive& p) override {
    fill_attrs(p, solid);
    c_.polygon(pts);
  }
  void rect(GPoint a, GPoint b, bool solid, const Primitive& p) override {
    polygon({a, {b.x, a.y}, b, {a.x, b.y}}, solid, p);
  }
  void ellipse(GPoint a, GPoint b, bool solid, const Primitive& p) override {
    polygon(ellipse_points(a, b, 0.f, 360.f, false), solid, p);
  }
  void text(const Primitive& p) override {
    double t = p.angle * M_PI / 180.0;
    const int ux = static_cast<int>(std::lround(-std::sin(t) * 1000)),
              uy = static_cast<int>(std::lround(std::cos(t) * 1000)),
              bx = static_cast<int>(std::lround(std::cos(t) * 1000)),
              by = static_cast<int>(std::lround(std::sin(t) * 1000));
    // LibreOffice's import of binary metafiles turns a text whose character
    // base vector leaves the x axis by setting a rotation-point property its
    // drawing shapes do not have; the exception ends the import of the whole
    // file ("source file could not be loaded"), whatever valid CHARACTER
    // ORIENTATION is written. A turned text goes into the binary encoding as
    // the filled outline of its letters; the clear-text encoding, which that
    // import does not read, keeps it as text.
    if (binary_ && !(ux == 0 && uy == 1000 && bx == 1000 && by == 0)) {
      fill_attrs(p, true);
      for (const auto& outline : text_outline(p)) c_.polygon(outline);
      return;
    }
    // The character height is that of the capitals. LibreOffice centres
    // every text on its point, whatever the horizontal alignment, and hangs
    // it from the point, whatever the vertical one (at half height it takes
    // the point's x for its y): the top of its text box, then the box's
    // inner margin (0.125 cm of its 28 cm page), then the letters, the
    // middle of whose capitals lies 0.915 character heights below the
    // margin. So the text is written centred at the middle of its length on
    // the screen, aligned at its top line, with the point raised that much
    // above the middle of the character cell: LibreOffice puts the letters
    // on the screen's row, and a reader that keeps to the top line puts them
    // a little higher.
    const int height = std::max(1, static_cast<int>(std::lround(p.char_height * 0.7f)));
    const TextLayout layout = text_layout(p);
    c_.text_colour(p.colour);
    c_.char_height(height);
    c_.char_orientation(ux, uy, bx, by);
    c_.text_alignment_centre_top();
    c_.text(text_point(p, layout.start + layout.length / 2, 0.915 * height + text_margin_), p.text);
  }
  void marker_style(const Primitive& p) override {
    line_style(p);
    fill_attrs(p, p.fill == FillSolid);
  }
  void marker(GPoint q, float r, const Primitive&) override {
    c_.polygon(ellipse_points({q.x - r, q.y - r}, {q.x + r, q.y + r}, 0.f, 360.f, false));
  }

 private:
  void fill_attrs(const Primitive& p, bool solid) {
    c_.interior_style(solid);
    c_.fill_colour(p.colour);
  }
  CgmOut& c_;
  bool binary_;
  double text_margin_;
};

}  // namespace

bool write_cgm(const Picture& page, std::ostream& f, bool binary, bool true_colour) {
  CgmOut c(static_cast<float>(page.height), binary);
  c.indexed = !true_colour;
  if (c.indexed) c.table = colour_table_of(page);
  c.begin_metafile("tessivar");
  c.version();
  c.element_list();
  if (c.indexed) {
    c.colour_index_precision();
    c.max_colour_index(255);
  }
  c.begin_picture("plot");
  c.colour_mode();
  c.width_modes();
  // LibreOffice fits the extent into a frame of 4:3 as wide as its page,
  // on a page of 16:9, and cuts off what falls below the page: an extent
  // at least 16:9 wide is shown whole. A narrower page lies in the middle
  // of such an extent, with blank sides.
  const int wide = std::max(page.width, static_cast<int>(std::ceil(page.height * 16.0 / 9.0)));
  const int x0 = -(wide - page.width) / 2;
  c.vdc_extent(x0, 0, x0 + wide, page.height);
  c.background_colour(0xFFFFFF);  // the sides white (LibreOffice paints them black)
  c.begin_body();
  if (c.indexed) c.colour_table();
  CgmSink sink(c, binary, wide);
  walk_vector_page(page, sink);
  c.end_picture();
  c.end_metafile();
  f.write(c.bytes().data(), static_cast<std::streamsize>(c.bytes().size()));
  return f.good();
}

}  // namespace ui::detail
