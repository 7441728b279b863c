// The CGM writer: the page's primitives, from the vector walk of the
// hardcopy drivers, as the elements of a metafile in the binary or the
// clear-text encoding.
//
// CGM version 1: 16-bit integer VDC, absolute line widths and character
// heights, direct colour or indexed colour through a colour table. Both
// encodings hold the same elements, one for one.
//
// LibreOffice, the reader at hand (of the binary encoding only), sets what
// the writer may use: it refuses a whole file for a string of 128 bytes or
// more (the count byte is taken as signed; the long form of 255 and its
// partitions with it) and for an APPEND TEXT, leaves out an element whose
// parameters are split into partitions, draws no POLYMARKER, and makes a
// drawing shape of each element, so that a CIRCLE at each of some 500,000
// points keeps it busy for a quarter of an hour. So texts go as pieces of
// at most 127 bytes, each a TEXT of its own at its place along the line;
// long point lists as several elements; and the marks of a primitive as
// polygon sets (circles as polygons within a third of a pixel of the
// circle) or disjoint polylines, each of hundreds of marks.

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/ui_hardcopy_internal.h"
#include "ui/ui_render_vector_internal.h"
#include "ui/ui_text_model.h"

namespace ui::detail {

namespace {

// The most bytes of parameters an element takes in one piece.
constexpr std::size_t MaxParams = 32766;
// The longest string LibreOffice reads.
constexpr std::size_t MaxString = 127;

// The parameters of one element in the encoding being written.
class Params {
 public:
  Params(bool binary, float page_h) : binary_(binary), h_(page_h) {}
  // A 16-bit integer (an index, a count, a width, a height).
  Params& integer(int v) {
    v = std::clamp(v, -32768, 32767);
    if (binary_) {
      s_ += static_cast<char>((v >> 8) & 0xFF);
      s_ += static_cast<char>(v & 0xFF);
    } else {
      word(std::to_string(v));
    }
    return *this;
  }
  // An enumerated value: its number, its keyword in clear text.
  Params& enumerated(int v, const char* keyword) { return binary_ ? integer(v) : word(keyword); }
  // A point of the page as a VDC point, y upwards.
  Params& point(GPoint p) {
    if (binary_) return integer(vdc(p.x)).integer(vdc(h_ - p.y));
    return word("(" + std::to_string(vdc(p.x)) + "," + std::to_string(vdc(h_ - p.y)) + ")");
  }
  // A string of at most MaxString bytes.
  Params& string(const std::string& t) {
    const std::string u = t.substr(0, MaxString);
    if (binary_) {
      s_ += static_cast<char>(u.size());
      s_ += u;
      return *this;
    }
    std::string q = "'";
    for (char ch : u) {
      if (ch == '\'') q += '\'';
      q += ch;
    }
    return word(q + "'");
  }
  // A direct colour.
  Params& rgb(std::uint32_t c) {
    if (binary_) {
      s_ += static_cast<char>(red_of(c));
      s_ += static_cast<char>(green_of(c));
      s_ += static_cast<char>(blue_of(c));
      return *this;
    }
    return word(std::to_string(red_of(c)) + " " + std::to_string(green_of(c)) + " " +
                std::to_string(blue_of(c)));
  }
  // A real, in binary as 16.16 fixed point (the default real precision).
  Params& real(double v) {
    if (!binary_) {
      char b[32];
      std::snprintf(b, sizeof b, "%.4f", v);
      return word(b);
    }
    const long fixed = std::lround(std::clamp(v, -32768.0, 32767.0) * 65536.0);
    return integer(static_cast<int>(fixed >> 16))
        .integer(static_cast<int>(fixed & 0xFFFF) - (fixed & 0x8000 ? 0x10000 : 0));
  }
  // A clear-text keyword that the binary encoding leaves out.
  Params& text_only(const char* keyword) { return binary_ ? *this : word(keyword); }
  const std::string& bytes() const { return s_; }
  std::size_t size() const { return s_.size(); }
  static int vdc(float v) { return std::clamp(static_cast<int>(std::lround(v)), -32768, 32767); }

 private:
  Params& word(const std::string& w) {
    // Long lists go on over several lines.
    if (!s_.empty()) s_ += ++words_ % 8 == 0 ? "\n " : " ";
    s_ += w;
    return *this;
  }
  bool binary_;
  float h_;
  std::string s_;
  int words_ = 0;
};

// The metafile's elements, written in one of the two encodings.
class CgmOut {
 public:
  CgmOut(std::ostream& f, float page_h, bool binary) : o_(f), h_(page_h), binary_(binary) {}
  bool indexed = false;
  std::vector<std::uint32_t> table;  // the colour table (index 1 on) when indexed

  Params params() const { return Params(binary_, h_); }
  // One element: its class, id, clear-text name and parameters.
  void element(int cls, int id, const char* name, const Params& p) {
    if (!binary_) {
      o_ << name;
      if (p.size()) o_ << ' ' << std::string_view(p.bytes());
      o_ << ";\n";
      return;
    }
    const std::string_view params = p.bytes();
    const std::size_t len = params.size();
    const int head = (cls << 12) | (id << 5);
    if (len < 31) {
      word(head | static_cast<int>(len));
    } else {
      // The long form; a list longer than MaxParams is split into
      // partitions (which LibreOffice leaves out: the writer keeps its
      // lists shorter).
      word(head | 31);
      for (std::size_t at = 0; at < len; at += MaxParams) {
        const std::size_t n = std::min(MaxParams, len - at);
        word((at + n < len ? 0x8000 : 0) | static_cast<int>(n));
        o_ << params.substr(at, n);
        if (n & 1) o_ << '\0';
      }
      return;
    }
    o_ << params;
    if (len & 1) o_ << '\0';
  }
  void empty(int cls, int id, const char* name) { element(cls, id, name, params()); }
  void integers(int cls, int id, const char* name, std::initializer_list<int> v) {
    Params p = params();
    for (int x : v) p.integer(x);
    element(cls, id, name, p);
  }
  // A colour in the selection mode of the metafile.
  Params& colour(Params& p, std::uint32_t c) const {
    return indexed ? p.integer(index_of(c)) : p.rgb(c);
  }
  void colour_element(int cls, int id, const char* name, std::uint32_t c) {
    Params p = params();
    element(cls, id, name, colour(p, c));
  }
  // The elements of points: a polyline (its runs share their end points),
  // a polygon, a disjoint polyline (pairs of points), each in as many
  // elements as their length takes.
  void polyline(const std::vector<GPoint>& pts) {
    const std::size_t per = MaxParams / 4;
    for (std::size_t at = 0; at + 1 < pts.size(); at += per - 1) {
      Params p = params();
      for (std::size_t i = at; i < std::min(pts.size(), at + per); ++i) p.point(pts[i]);
      element(4, 1, "LINE", p);
    }
  }
  void polygon(const std::vector<GPoint>& pts) {
    Params p = params();
    for (const GPoint& q : pts) p.point(q);
    element(4, 7, "POLYGON", p);
  }
  bool finish() { return o_.flush(); }

 private:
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
  void word(int v) { o_ << static_cast<char>((v >> 8) & 0xFF) << static_cast<char>(v & 0xFF); }
  vector::StreamOut o_;
  float h_;
  bool binary_;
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

// The name of a face as the font list gives it ("DejaVu Sans Mono Bold"),
// which LibreOffice finds.
std::string face_name(const QFont& f) {
  const QFontInfo info(f);
  QString name = info.family();
  const QString style = info.styleName();
  if (!style.isEmpty() && style != QStringLiteral("Book") && style != QStringLiteral("Regular"))
    name += ' ' + style;
  return name.toStdString();
}

// The faces of the page's texts that go as text, in the order of first use:
// the metafile's font list.
std::vector<std::string> font_list_of(const Picture& page) {
  std::vector<std::string> fonts;
  for (const Primitive& p : page.prims) {
    if (p.xor_mode || p.pts.empty() || p.type != PrimType::Text || p.text.empty()) continue;
    const std::string f = face_name(text_layout(p).font);
    if (std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
  }
  return fonts;
}

// LibreOffice draws a text in the face of the font list at a size (its em)
// of 1.653 character heights (measured: the standard's character height is
// that of the capitals, 0.73 of the em of these faces).
constexpr double LibreOfficeEm = 1.653;

// The CGM elements of the walk: the attributes of each primitive, then its
// lines and filled outlines.
class CgmSink : public VectorSink {
 public:
  // `text_margin`: the inner margin of LibreOffice's text boxes in the
  // units of the extent, `extent_width` wide.
  CgmSink(CgmOut& c, int extent_width, const std::vector<std::string>& fonts)
      : c_(c),
        text_margin_(extent_width * 0.125 / 28.0),
        tolerance_(extent_width / 4000.f),
        fonts_(fonts) {
    arrow_head = 100.f;
  }
  void clear(GPoint a, GPoint b, const Primitive& p) override {
    fill_attrs(p, true);
    c_.polygon({a, {b.x, a.y}, b, {a.x, b.y}});
  }
  void line_style(const Primitive& p) override {
    static const int types[5] = {1, 3, 2, 4, 5};  // solid, dot, dash, dash-dot, dash-dot-dot
    c_.integers(5, 2, "LINETYPE", {types[std::clamp(p.line_type, 0, 4)]});
    c_.integers(5, 3, "LINEWIDTH", {std::max(1, static_cast<int>(std::lround(p.line_width)))});
    c_.colour_element(5, 4, "LINECOLR", p.colour);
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
    const std::u32string shown = text_model::shown(p.text);
    const bool latin1 =
        std::all_of(shown.begin(), shown.end(), [](char32_t c) { return c <= 0xFF; });
    const double t = p.angle * M_PI / 180.0;
    const int ux = static_cast<int>(std::lround(-std::sin(t) * 1000)),
              uy = static_cast<int>(std::lround(std::cos(t) * 1000)),
              bx = static_cast<int>(std::lround(std::cos(t) * 1000)),
              by = static_cast<int>(std::lround(std::sin(t) * 1000));
    // LibreOffice's import turns a text whose character base vector leaves
    // the x axis by setting a rotation-point property its drawing shapes
    // do not have; the exception ends the import of the whole file ("source
    // file could not be loaded"), whatever valid CHARACTER ORIENTATION is
    // written. A turned text goes as the filled outline of its letters; so
    // does a text of characters beyond Latin-1, the metafile's character
    // set.
    if (!latin1 || !(ux == 0 && uy == 1000 && bx == 1000 && by == 0)) {
      fill_attrs(p, true);
      for (const auto& outline : text_outline(p))
        if (std::any_of(outline.begin(), outline.end(), [](GPoint q) { return in_vdc(q); }))
          c_.polygon(outline);
      return;
    }
    const TextLayout layout = text_layout(p);
    // LibreOffice centres every text on its point, whatever the horizontal
    // alignment, and hangs it from the point, whatever the vertical one:
    // the top of its text box, then the box's inner margin (0.125 cm of its
    // 28 cm page), then the letters. The height is that at which it draws
    // the text as long as the screen does; each piece is written centred at
    // the middle of its length on the screen, aligned at its top line, with
    // the point raised above the middle of the character cell so that the
    // middle of its capitals lies on the screen's row.
    const double size = 100.0;  // the pixel size at which the face is measured
    QFont face = layout.font;
    face.setStretch(QFont::Unstretched);
    face.setPixelSize(static_cast<int>(size));
    const QFontMetricsF fm(face), screen(layout.font);
    const double em = fm.horizontalAdvance(layout.text) / size;
    const double h =
        em > 0 && layout.length > 0 ? layout.length / (LibreOfficeEm * em) : screen.capHeight();
    const int height = std::max(1, static_cast<int>(std::lround(h)));
    const double raise =
        (fm.ascent() - fm.capHeight() / 2) / size * LibreOfficeEm * height + text_margin_;
    c_.colour_element(5, 14, "TEXTCOLR", p.colour);
    const auto font = std::find(fonts_.begin(), fonts_.end(), face_name(layout.font));
    c_.integers(5, 10, "TEXTFONTINDEX", {static_cast<int>(font - fonts_.begin()) + 1});
    c_.integers(5, 15, "CHARHEIGHT", {height});
    c_.integers(5, 16, "CHARORI", {ux, uy, bx, by});
    {
      // Centred horizontally, at the top line vertically.
      Params a = c_.params();
      c_.element(5, 18, "TEXTALIGN", a.enumerated(2, "CTR").enumerated(1, "TOP").real(0).real(0));
    }
    double along = layout.start;
    for (std::size_t at = 0; at < shown.size(); at += MaxString) {
      const std::u32string piece = shown.substr(at, MaxString);
      const QString q = QString::fromUcs4(piece.data(), static_cast<qsizetype>(piece.size()));
      const double w = screen.horizontalAdvance(q);
      const GPoint point = text_point(p, along + w / 2, raise);
      along += w;
      if (!in_vdc(point)) continue;  // beyond what the metafile's coordinates reach
      std::string bytes;
      for (char32_t c : piece) bytes += static_cast<char>(c);
      Params e = c_.params();
      e.point(point).enumerated(1, "FINAL").string(bytes);
      c_.element(4, 4, "TEXT", e);
    }
  }
  // Circles go as polygons of as many sides as keep them within the
  // tolerance, squares, triangles and diamonds as their outlines, each mark
  // a polygon of a polygon set; plus and cross as the strokes of a disjoint
  // polyline.
  void marks(const std::vector<GPoint>& at, float r, const Primitive& p) override {
    const bool solid = p.fill == FillSolid;
    MarkShape m = mark_shape(p.marker, r);
    if (m.kind == MarkShape::Circle) m.pts = circle_outline(r, tolerance_);
    line_style(p);
    if (m.kind == MarkShape::Strokes) {
      const std::size_t per = MaxParams / (4 * m.pts.size());
      for (std::size_t i = 0; i < at.size(); i += per) {
        Params e = c_.params();
        for (std::size_t k = i; k < std::min(at.size(), i + per); ++k)
          for (const GPoint& d : m.pts) e.point({at[k].x + d.x, at[k].y + d.y});
        c_.element(4, 2, "DISJTLINE", e);
      }
      return;
    }
    fill_attrs(p, solid);
    const std::size_t per = MaxParams / (6 * m.pts.size());
    const std::vector<std::vector<GPoint>> layers =
        solid ? apart(at, m) : std::vector<std::vector<GPoint>>{at};
    for (const std::vector<GPoint>& layer : layers)
      for (std::size_t i = 0; i < layer.size(); i += per) {
        Params e = c_.params();
        for (std::size_t k = i; k < std::min(layer.size(), i + per); ++k)
          for (std::size_t j = 0; j < m.pts.size(); ++j) {
            e.point({layer[k].x + m.pts[j].x, layer[k].y + m.pts[j].y});
            if (j + 1 < m.pts.size()) {
              e.enumerated(1, "VIS");
            } else {
              e.enumerated(3, "CLOSEVIS");
            }
          }
        c_.element(4, 8, "POLYGONSET", e);
      }
  }

 private:
  // The points of filled marks in layers whose marks do not overlap: a
  // polygon set is filled by the even-odd rule, so that two marks of one
  // set that overlap leave a hole where the screen has their union. The
  // page is cut into cells at least as wide as a mark; a mark goes into the
  // first layer that has no mark in its cell or the cells around it.
  static std::vector<std::vector<GPoint>> apart(const std::vector<GPoint>& at, const MarkShape& m) {
    float reach = 0;
    for (const GPoint& d : m.pts) reach = std::max(reach, std::hypot(d.x, d.y));
    float lo_x = at[0].x, hi_x = at[0].x, lo_y = at[0].y, hi_y = at[0].y;
    for (const GPoint& q : at) {
      lo_x = std::min(lo_x, q.x), hi_x = std::max(hi_x, q.x);
      lo_y = std::min(lo_y, q.y), hi_y = std::max(hi_y, q.y);
    }
    // At most about a million cells.
    const float cell = std::max({2 * reach, (hi_x - lo_x) / 1000, (hi_y - lo_y) / 1000, 1e-3f});
    const int nx = static_cast<int>((hi_x - lo_x) / cell) + 3,
              ny = static_cast<int>((hi_y - lo_y) / cell) + 3;
    // A mask of the 64 layers of a band per cell, a band after another.
    std::vector<std::vector<std::uint64_t>> bands;
    std::vector<std::vector<GPoint>> layers;
    for (const GPoint& q : at) {
      const int cx = static_cast<int>((q.x - lo_x) / cell) + 1,
                cy = static_cast<int>((q.y - lo_y) / cell) + 1;
      for (std::size_t band = 0;; ++band) {
        if (band == bands.size())
          bands.emplace_back(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
        std::vector<std::uint64_t>& used = bands[band];
        std::uint64_t taken = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
          for (int x = cx - 1; x <= cx + 1; ++x)
            taken |= used[static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) +
                          static_cast<std::size_t>(x)];
        if (taken == ~std::uint64_t{0}) continue;
        const int bit = __builtin_ctzll(~taken);
        used[static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx) +
             static_cast<std::size_t>(cx)] |= std::uint64_t{1} << bit;
        const std::size_t layer = band * 64 + static_cast<std::size_t>(bit);
        if (layer >= layers.size()) layers.resize(layer + 1);
        layers[layer].push_back(q);
        break;
      }
    }
    return layers;
  }
  static bool in_vdc(GPoint q) { return std::fabs(q.x) <= 32767.f && std::fabs(q.y) <= 32767.f; }
  void fill_attrs(const Primitive& p, bool solid) {
    Params s = c_.params();
    c_.element(5, 22, "INTSTYLE", s.enumerated(solid ? 1 : 0, solid ? "SOLID" : "HOLLOW"));
    c_.colour_element(5, 23, "FILLCOLR", p.colour);
  }
  CgmOut& c_;
  double text_margin_;
  float tolerance_;
  const std::vector<std::string>& fonts_;
};

}  // namespace

bool write_cgm(const Picture& page, std::ostream& f, bool binary, bool true_colour) {
  CgmOut c(f, static_cast<float>(page.height), binary);
  c.indexed = !true_colour;
  // LibreOffice fits the extent into a frame of 4:3 as wide as its page,
  // on a page of 16:9, and cuts off what falls below the page: an extent
  // at least 16:9 wide is shown whole. A narrower page lies in the middle
  // of such an extent, with blank sides, white.
  const int wide = std::max(page.width, static_cast<int>(std::ceil(page.height * 16.0 / 9.0)));
  const int x0 = -(wide - page.width) / 2;
  if (c.indexed) {
    c.table = colour_table_of(page);
    if (x0 < 0 && std::find(c.table.begin(), c.table.end(), 0xFFFFFFu) == c.table.end()) {
      if (c.table.size() >= 255) c.table.pop_back();
      c.table.push_back(0xFFFFFF);
    }
  }
  const std::vector<std::string> fonts = font_list_of(page);
  c.element(0, 1, "BEGMF", c.params().string("tessivar"));
  c.integers(1, 1, "MFVERSION", {1});
  {
    Params e = c.params();
    if (binary) {
      e.integer(1).integer(-1).integer(1);
    } else {
      e.text_only("'DRAWINGSET'");
    }
    c.element(1, 11, "MFELEMLIST", e);
  }
  if (!fonts.empty()) {
    Params e = c.params();
    for (const std::string& name : fonts) e.string(name);
    c.element(1, 13, "FONTLIST", e);
  }
  if (c.indexed) {
    // Colour indices are written in 16 bits (the default 8 is not read
    // alike by every importer).
    Params e = c.params();
    c.element(1, 8, "COLRINDEXPREC", binary ? e.integer(16) : e.integer(32767));
    c.integers(1, 9, "MAXCOLRINDEX", {255});
  }
  c.element(0, 3, "BEGPIC", c.params().string("plot"));
  {
    Params e = c.params();
    c.element(2, 2, "COLRMODE", e.enumerated(c.indexed ? 0 : 1, c.indexed ? "INDEXED" : "DIRECT"));
    Params l = c.params(), w = c.params();
    c.element(2, 3, "LINEWIDTHMODE", l.enumerated(0, "ABS"));
    c.element(2, 5, "EDGEWIDTHMODE", w.enumerated(0, "ABS"));
  }
  c.integers(2, 6, "VDCEXT", {x0, 0, x0 + wide, page.height});
  {
    // The colour of the extent beneath the picture, direct in either mode:
    // the sides white (LibreOffice paints them black).
    Params e = c.params();
    c.element(2, 7, "BACKCOLR", e.rgb(0xFFFFFF));
  }
  c.empty(0, 4, "BEGPICBODY");
  if (c.indexed) {
    Params e = c.params();
    e.integer(1);
    for (std::uint32_t col : c.table) e.rgb(col);
    c.element(5, 34, "COLRTABLE", e);
  }
  {
    // What lies beyond the page is cut off as on the screen: by the clip
    // rectangle, and for readers that leave it aside (LibreOffice) by the
    // white of the sides drawn over it at the end.
    Params e = c.params(), on = c.params();
    c.element(
        3, 5, "CLIPRECT",
        e.point({0, 0}).point({static_cast<float>(page.width), static_cast<float>(page.height)}));
    c.element(3, 6, "CLIP", on.enumerated(1, "ON"));
  }
  CgmSink sink(c, wide, fonts);
  walk_vector_page(page, sink);
  if (x0 < 0) {
    Primitive white;
    white.colour = 0xFFFFFF;
    const float h = static_cast<float>(page.height), w = static_cast<float>(page.width);
    sink.rect({static_cast<float>(x0), 0}, {0, h}, true, white);
    sink.rect({w, 0}, {static_cast<float>(x0 + wide), h}, true, white);
  }
  c.empty(0, 5, "ENDPIC");
  c.empty(0, 2, "ENDMF");
  return c.finish();
}

}  // namespace ui::detail
