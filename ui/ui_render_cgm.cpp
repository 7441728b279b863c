// The CGM writer: the page's primitives, from the one walk of the vector
// files in polygons and lines, as the elements of a metafile in the binary
// or the clear-text encoding.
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "ui/ui_faces.h"
#include "ui/ui_hardcopy_internal.h"
#include "ui/ui_render_vector_internal.h"
#include "ui/ui_render_walk.h"

namespace ui::detail {

namespace {

// The most bytes of parameters an element takes in one piece.
constexpr std::size_t MaxParams = 32766;
// The longest string LibreOffice reads.
constexpr std::size_t MaxString = 127;

// A point in whole VDC, y upwards.
struct Vdc {
  int x, y;
};

// The parameters of one element in the encoding being written.
class Params {
 public:
  Params(bool binary, float page_h) : binary_(binary), h_(page_h) {}
  // A 16-bit integer (an index, a count, a width, a height).
  Params& integer(int v) {
    if (binary_) {
      char b[2];
      put16(b, v);
      s_.append(b, 2);
    } else {
      word(std::to_string(std::clamp(v, -32768, 32767)));
    }
    return *this;
  }
  // An enumerated value: its number, its keyword in clear text.
  Params& enumerated(int v, const char* keyword) { return binary_ ? integer(v) : word(keyword); }
  // A point of the page as a VDC point, y upwards.
  Params& point(GPoint p) { return vdc_point(vdc(p.x), vdc(h_ - p.y)); }
  // A polygon set of the same polygon at each of the centres: its corners
  // in whole VDC from each (y upwards, held to their range), every edge
  // visible.
  Params& polygon_set(std::span<const Vdc> centres, std::span<const Vdc> corners) {
    const std::size_t n = corners.size();
    if (!binary_) {
      for (const Vdc& c : centres)
        for (std::size_t j = 0; j < n; ++j)
          vdc_point(c.x + corners[j].x, c.y + corners[j].y)
              .enumerated(j + 1 < n ? 1 : 3, j + 1 < n ? "VIS" : "CLOSEVIS");
      return *this;
    }
    const std::size_t at = s_.size();
    s_.resize(at + 6 * n * centres.size());
    char* p = s_.data() + at;
    for (const Vdc& c : centres)
      for (std::size_t j = 0; j < n; ++j) {
        p = put16(p, c.x + corners[j].x);
        p = put16(p, c.y + corners[j].y);
        p = put16(p, j + 1 < n ? 1 : 3);  // visible; closing, visible
      }
    return *this;
  }
  // A point in whole VDC (y upwards), held to their range.
  Params& vdc_point(int x, int y) {
    if (binary_) {
      char b[4];
      put16(put16(b, x), y);
      s_.append(b, 4);
      return *this;
    }
    char b[16];
    std::snprintf(b, sizeof b, "(%d,%d)", std::clamp(x, -32768, 32767),
                  std::clamp(y, -32768, 32767));
    return word(b);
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
  // The nearest VDC; beyond the range (and NaN) the range's end.
  static int vdc(float v) { return static_cast<int>(walk::nearest(v, -32768.f, 32767.f)); }

 private:
  // A 16-bit integer (held to its range) at p, high byte first; the end of
  // it.
  static char* put16(char* p, int v) {
    v = std::clamp(v, -32768, 32767);
    *p++ = static_cast<char>((v >> 8) & 0xFF);
    *p++ = static_cast<char>(v & 0xFF);
    return p;
  }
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
  CgmOut(std::ostream& f, float page_h, bool binary) : page_h(page_h), o_(f), binary_(binary) {}
  const float page_h;  // the page's height: y turns upwards about it
  bool indexed = false;
  std::vector<std::uint32_t> table;  // the colour table (index 1 on) when indexed

  Params params() const { return Params(binary_, page_h); }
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

// The name of a face as the font list gives it, which LibreOffice finds:
// its family and its style ("DejaVu Sans Mono Bold"), the family alone for
// its regular face ("DejaVu Sans", "Lohit Devanagari").
std::string face_name(const faces::Face& f) {
  if (f.style.empty() || f.style == "Book" || f.style == "Regular") return f.family;
  return f.family + ' ' + f.style;
}

// The faces of the page's texts in the order of first use: the metafile's
// font list.
std::vector<std::string> font_list_of(const walk::Survey& s) {
  std::vector<std::string> fonts;
  for (const walk::FaceUse& u : s.faces) fonts.push_back(face_name(*u.face));
  return fonts;
}

// LibreOffice draws a text in the face of the font list at a size (its em)
// of 1.653 character heights (measured: the standard's character height is
// that of the capitals, 0.73 of the em of these faces).
constexpr double LibreOfficeEm = 1.653;
// A mark's line: one pixel of the screen (the page is ten times its size).
constexpr int MarkLine = 10;

// The CGM elements of the walk, each attribute written when it changes.
class CgmSink final : public walk::PolygonSink {
 public:
  // `text_margin`: the inner margin of LibreOffice's text boxes in the
  // units of the extent, `extent_width` wide; curves within a third of a
  // pixel of the screen.
  CgmSink(CgmOut& c, const walk::Survey& s, int extent_width)
      : PolygonSink(s, extent_width / 4000.0), c_(c), text_margin_(extent_width * 0.125 / 28.0) {}

  // Several outlines go as one polygon: each from the first one's start and
  // back there once round, so that the even-odd rule leaves the holes open
  // and each way there and back draws nothing (a polygon set is for the
  // marks).
  void area(const std::vector<std::vector<GPoint>>& outlines, std::uint32_t colour) override {
    fill_attrs(true, colour);
    if (outlines.size() == 1) {
      c_.polygon(outlines[0]);
      return;
    }
    const GPoint start = outlines[0].front();
    std::vector<GPoint> all;
    for (const std::vector<GPoint>& o : outlines) {
      all.insert(all.end(), o.begin(), o.end());
      all.push_back(o.front());
      all.push_back(start);
    }
    // The polygon closes from the last outline's start back to the first's.
    all.pop_back();
    c_.polygon(all);
  }
  void line(const std::vector<GPoint>& pts, bool closed, std::uint32_t colour,
            const walk::Stroke& s) override {
    if (closed) {
      fill_attrs(false, colour);
      c_.polygon(pts);
      return;
    }
    line_attrs(s.type, static_cast<int>(std::lround(s.width)), colour);
    c_.polyline(pts);
  }
  // Circles go as polygons of as many sides as keep them within the
  // tolerance, squares, triangles and diamonds as their outlines, each mark
  // a polygon of a polygon set; plus and cross as the strokes of a disjoint
  // polyline.
  void placed(std::size_t kind, const std::vector<GPoint>& at, std::uint32_t colour) override {
    const walk::MarkerKind& k = survey_.markers[kind];
    const std::vector<Run> runs = mark_runs(k);
    if (runs.empty()) return;
    line_attrs(0, MarkLine, colour);
    if (shapes::marker_is_lines(k.symbol)) {
      std::vector<GPoint> strokes;
      for (const Run& r : runs)
        for (std::size_t i = 0; i + 1 < r.pts.size(); ++i) {
          strokes.push_back(r.pts[i]);
          strokes.push_back(r.pts[i + 1]);
        }
      if (strokes.empty()) return;
      const std::size_t per = MaxParams / (4 * strokes.size());
      for (std::size_t i = 0; i < at.size(); i += per) {
        Params e = c_.params();
        for (std::size_t n = i; n < std::min(at.size(), i + per); ++n)
          for (const GPoint& d : strokes) e.point({at[n].x + d.x, at[n].y + d.y});
        c_.element(4, 2, "DISJTLINE", e);
      }
      return;
    }
    const std::vector<GPoint>& outline = runs[0].pts;
    const std::size_t n = outline.size();
    fill_attrs(k.solid, colour);
    // Every mark the same polygon: its corners in whole VDC from the VDC
    // nearest its point.
    std::vector<Vdc> corner;
    for (const GPoint& d : outline) corner.push_back({Params::vdc(d.x), Params::vdc(-d.y)});
    // Each mark a polygon of a polygon set, every edge visible. A polygon
    // is filled by the even-odd rule: filled marks go in layers of marks
    // that do not overlap. (One polygon of many marks, each reached from
    // the one before and the ways walked back, would take four bytes a
    // corner where a set takes six, but LibreOffice's pictures show the
    // ways as lines between the marks.)
    const std::size_t per = MaxParams / (6 * n);
    std::vector<Vdc> centres;
    const std::vector<std::vector<GPoint>> layers =
        k.solid ? apart(at, outline) : std::vector<std::vector<GPoint>>{at};
    for (const std::vector<GPoint>& layer : layers)
      for (std::size_t i = 0; i < layer.size(); i += per) {
        centres.clear();
        for (std::size_t m = i; m < std::min(layer.size(), i + per); ++m)
          centres.push_back({Params::vdc(layer[m].x), Params::vdc(c_.page_h - layer[m].y)});
        Params e = c_.params();
        c_.element(4, 8, "POLYGONSET", e.polygon_set(centres, corner));
      }
  }
  void text(const walk::TextItem& item) override {
    const faces::TextLayout& t = *item.layout;
    if (t.text.empty()) return;
    // The characters as the glyphs stand for them (a letter and its
    // accents as the one character they compose), each with the pen's
    // place at its glyph.
    std::u32string chars;
    std::vector<double> pens;
    for (const faces::Glyph& g : t.glyphs) {
      const std::u32string own = faces::glyph_text(t, g);
      chars += own;
      pens.insert(pens.end(), own.size(), faces::pen_at(t, g));
    }
    if (chars.empty()) return;
    const bool latin1 =
        !faces::holds_right_to_left(t) && item.in_one_face() &&
        std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c <= 0xFF; });
    const int ux = static_cast<int>(std::lround(t.uy * 1000)),
              uy = static_cast<int>(std::lround(t.ux * 1000)),
              bx = static_cast<int>(std::lround(t.ux * 1000)),
              by = static_cast<int>(std::lround(-t.uy * 1000));
    // LibreOffice's import turns a text whose character base vector leaves
    // the x axis by setting a rotation-point property its drawing shapes
    // do not have; the exception ends the import of the whole file ("source
    // file could not be loaded"), whatever valid CHARACTER ORIENTATION is
    // written. A turned text goes as the filled outlines of its glyphs; so
    // does a text of characters beyond Latin-1, the metafile's character
    // set, and one whose glyphs are not all in one face, each glyph's
    // outline taken from its own face.
    if (!latin1 || !(ux == 0 && uy == 1000 && bx == 1000 && by == 0)) {
      outlines(item);
      return;
    }
    // LibreOffice centres every text on its point, whatever the horizontal
    // alignment, and hangs it from the point, whatever the vertical one:
    // the top of its text box, then the box's inner margin (0.125 cm of its
    // 28 cm page), then the letters. The height is that at which it draws
    // the text as long as the screen does; each piece is written centred at
    // the middle of its length on the screen, aligned at its top line, with
    // the point raised above the middle of the character cell so that the
    // middle of its capitals lies on the screen's row.
    const faces::Face& f = *survey_.faces[item.one_face].face;
    const double h =
        t.advance > 0 && t.width > 0 ? t.width / (LibreOfficeEm * t.advance) : f.cap_height * t.em;
    const int height = std::max(1, static_cast<int>(std::lround(h)));
    const double raise = (f.ascent - f.cap_height / 2) * LibreOfficeEm * height + text_margin_;
    c_.colour_element(5, 14, "TEXTCOLR", item.colour);
    c_.integers(5, 10, "TEXTFONTINDEX", {static_cast<int>(item.one_face) + 1});
    c_.integers(5, 15, "CHARHEIGHT", {height});
    c_.integers(5, 16, "CHARORI", {ux, uy, bx, by});
    {
      // Centred horizontally, at the top line vertically.
      Params a = c_.params();
      c_.element(5, 18, "TEXTALIGN", a.enumerated(2, "CTR").enumerated(1, "TOP").real(0).real(0));
    }
    const double scale = t.em * t.stretch;
    auto pen = [&](std::size_t i) { return i < pens.size() ? pens[i] : t.advance; };
    for (std::size_t at = 0; at < chars.size(); at += MaxString) {
      const std::size_t end = std::min(chars.size(), at + MaxString);
      const double from = pen(at) * scale, w = (pen(end) - pen(at)) * scale;
      const GPoint point = t.at(from + w / 2, -t.baseline - raise);
      if (!in_vdc(point)) continue;  // beyond what the metafile's coordinates reach
      std::string bytes;
      for (std::size_t i = at; i < end; ++i) bytes += static_cast<char>(chars[i]);
      Params e = c_.params();
      e.point(point).enumerated(1, "FINAL").string(bytes);
      c_.element(4, 4, "TEXT", e);
    }
  }

 private:
  // The glyphs of a text as their filled outlines, a polygon each (the
  // holes of the letters by the even-odd rule).
  void outlines(const walk::TextItem& item) {
    const faces::TextLayout& t = *item.layout;
    for (const faces::Glyph& g : t.glyphs) {
      shapes::Path path = faces::glyph_face(t, g).outline(g.gid);
      if (path.empty()) continue;
      for (shapes::PathOp& op : path)
        for (GPoint& q : op.p) {
          const double u = g.x + q.x, v = g.y + q.y;
          q = {static_cast<float>(t.m[0] * u + t.m[2] * v + t.m[4]),
               static_cast<float>(t.m[1] * u + t.m[3] * v + t.m[5])};
        }
      std::vector<std::vector<GPoint>> rings;
      for (Run& r : flattened(path))
        if (r.pts.size() >= 3 && std::any_of(r.pts.begin(), r.pts.end(), in_vdc))
          rings.push_back(std::move(r.pts));
      if (!rings.empty()) area(rings, item.colour);
    }
  }
  // The points of filled marks in layers whose marks do not overlap: a
  // polygon set is filled by the even-odd rule, so that two marks of one
  // set that overlap leave a hole where the screen has their union. The
  // page is cut into cells at least as wide as a mark; a mark goes into the
  // first layer that has no mark in its cell or the cells around it.
  std::vector<std::vector<GPoint>> apart(const std::vector<GPoint>& at,
                                         const std::vector<GPoint>& outline) {
    float reach = 0;
    for (const GPoint& d : outline) reach = std::max(reach, std::hypot(d.x, d.y));
    float lo_x = at[0].x, hi_x = at[0].x, lo_y = at[0].y, hi_y = at[0].y;
    for (const GPoint& q : at) {
      lo_x = std::min(lo_x, q.x), hi_x = std::max(hi_x, q.x);
      lo_y = std::min(lo_y, q.y), hi_y = std::max(hi_y, q.y);
    }
    // At most about a million cells.
    const float cell = std::max({2 * reach, (hi_x - lo_x) / 1000, (hi_y - lo_y) / 1000, 1e-3f});
    const std::size_t nx = static_cast<std::size_t>((hi_x - lo_x) / cell) + 3,
                      ny = static_cast<std::size_t>((hi_y - lo_y) / cell) + 3, cells = nx * ny;
    const auto w = static_cast<std::ptrdiff_t>(nx);
    // A mask of the 64 layers of a band per cell, a band after another, in
    // the sink's own store: the cells set are cleared again at the end.
    // Each mark's layer, then the marks of each layer in order.
    layer_of_.clear();
    std::size_t count = 0;
    // A shade under the cell's inverse: two points less than a cell apart
    // fall in cells next to each other.
    const float per_cell = (1.f - 1e-6f) / cell;
    for (const GPoint& q : at) {
      const std::size_t cx = static_cast<std::size_t>((q.x - lo_x) * per_cell) + 1,
                        cy = static_cast<std::size_t>((q.y - lo_y) * per_cell) + 1;
      for (std::size_t band = 0;; ++band) {
        if (used_.size() < (band + 1) * cells) used_.resize((band + 1) * cells, 0);
        std::uint64_t* used = used_.data() + band * cells + cy * nx + cx;
        const std::uint64_t taken = used[-w - 1] | used[-w] | used[-w + 1] | used[-1] | used[0] |
                                    used[1] | used[w - 1] | used[w] | used[w + 1];
        if (taken == ~std::uint64_t{0}) continue;
        const int bit = __builtin_ctzll(~taken);
        if (*used == 0) set_.push_back(static_cast<std::size_t>(used - used_.data()));
        *used |= std::uint64_t{1} << bit;
        const std::size_t layer = band * 64 + static_cast<std::size_t>(bit);
        layer_of_.push_back(static_cast<std::uint32_t>(layer));
        count = std::max(count, layer + 1);
        break;
      }
    }
    for (std::size_t i : set_) used_[i] = 0;
    set_.clear();
    std::vector<std::size_t> sizes(count, 0);
    for (std::uint32_t l : layer_of_) ++sizes[l];
    std::vector<std::vector<GPoint>> layers(count);
    for (std::size_t l = 0; l < count; ++l) layers[l].reserve(sizes[l]);
    for (std::size_t i = 0; i < at.size(); ++i) layers[layer_of_[i]].push_back(at[i]);
    return layers;
  }
  static bool in_vdc(GPoint q) { return std::fabs(q.x) <= 32767.f && std::fabs(q.y) <= 32767.f; }
  void fill_attrs(bool solid, std::uint32_t colour) {
    if (!fill_known_ || solid != fill_solid_) {
      Params s = c_.params();
      c_.element(5, 22, "INTSTYLE", s.enumerated(solid ? 1 : 0, solid ? "SOLID" : "HOLLOW"));
    }
    if (!fill_known_ || colour != fill_colour_) c_.colour_element(5, 23, "FILLCOLR", colour);
    fill_known_ = true;
    fill_solid_ = solid;
    fill_colour_ = colour;
  }
  void line_attrs(int type, int width, std::uint32_t colour) {
    static const int types[5] = {1, 3, 2, 4, 5};  // solid, dot, dash, dash-dot, dash-dot-dot
    type = types[std::clamp(type, 0, 4)];
    width = std::max(1, width);
    if (!line_known_ || type != line_type_) c_.integers(5, 2, "LINETYPE", {type});
    if (!line_known_ || width != line_width_) c_.integers(5, 3, "LINEWIDTH", {width});
    if (!line_known_ || colour != line_colour_) c_.colour_element(5, 4, "LINECOLR", colour);
    line_known_ = true;
    line_type_ = type;
    line_width_ = width;
    line_colour_ = colour;
  }
  CgmOut& c_;
  std::vector<std::uint64_t> used_;      // apart's cells
  std::vector<std::size_t> set_;         // the cells of used_ not clear
  std::vector<std::uint32_t> layer_of_;  // apart's layer of each mark
  double text_margin_;
  bool fill_known_ = false, fill_solid_ = false, line_known_ = false;
  std::uint32_t fill_colour_ = 0, line_colour_ = 0;
  int line_type_ = 0, line_width_ = 0;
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
  const walk::Survey survey = walk::survey(page, false);
  const std::vector<std::string> fonts = font_list_of(survey);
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
  CgmSink sink(c, survey, wide);
  walk::walk(page, survey, sink);
  if (x0 < 0) {
    const float h = static_cast<float>(page.height), w = static_cast<float>(page.width),
                l = static_cast<float>(x0), r = static_cast<float>(x0 + wide);
    sink.area({{{l, 0}, {0, 0}, {0, h}, {l, h}}}, 0xFFFFFF);
    sink.area({{{w, 0}, {r, 0}, {r, h}, {w, h}}}, 0xFFFFFF);
  }
  c.empty(0, 5, "ENDPIC");
  c.empty(0, 2, "ENDMF");
  return c.finish();
}

}  // namespace ui::detail
