// The DXF writer: the page's primitives, from the one walk of the vector
// files in polygons and lines, as the entities of a drawing.
//
// An ASCII drawing of release 2007 (AC1021), in the drawing units of the
// page, y upwards. The release is the first whose strings are UTF-8, which
// the readers at hand (LibreOffice, ezdxf) both decode, so that a text shows
// every character the screen shows; in the releases before, LibreOffice
// reads anything beyond ASCII by code page 437 whatever $DWGCODEPAGE says
// (release 12) or needs escapes that ezdxf shows as they stand.
//
// The entities that release 12 has (SOLID, TEXT, INSERT, BLOCK) are written
// in its short form, without handles or subclass markers, which the readers
// of the later releases take; LWPOLYLINE and HATCH, which it lacks, carry
// their subclass markers. Each entity has the colour index nearest its
// colour, for readers that know no other (LibreOffice), and its true colour,
// so that black stays black and white white in a viewer of dark background
// (index 7, the foreground, turns white there). Lines are light polylines
// of their width on the page, fills SOLIDs (a triangle or a convex
// quadrilateral) or solid HATCHes, and each kind of mark is one BLOCK
// inserted at each of its points. Positions are whole units of the page,
// which is ten times the screen's size, as the CGM's.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "ui/ui_faces.h"
#include "ui/ui_hardcopy_internal.h"
#include "ui/ui_render_vector_internal.h"
#include "ui/ui_render_walk.h"
#include "utilities/text_model.h"

namespace ui::detail {

namespace {

// A colour in CIELAB (D65), where distances follow the difference the eye
// sees: a pale green lies nearer a darker green than a grey of its
// lightness, as it does not by the distance of its red, green and blue.
struct Lab {
  double l, a, b;
};

Lab lab_of(int r, int g, int b) {
  auto linear = [](int v) {
    double u = v / 255.0;
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  double lr = linear(r), lg = linear(g), lb = linear(b);
  double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047,
         y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb,
         z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// The standard palette of colour indices 1 to 255 (as 0xRRGGBB), index 7
// taken as black: it is the foreground colour, drawn black on a white page
// (and white on a black screen); white itself is index 255.
struct AciPalette {
  std::uint32_t rgb[256] = {};
  Lab lab[256] = {};
  AciPalette() {
    static const std::uint32_t first[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                            0x0000FF, 0xFF00FF, 0x000000, 0x808080, 0xC0C0C0};
    static const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969,
                                           0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 10; ++i) rgb[i] = first[i];
    for (int i = 0; i < 6; ++i) rgb[250 + i] = greys[i];
    // 24 hues 15 degrees apart, each at five values, of full and of half
    // saturation.
    static const double value[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
      const int k = (i - 10) % 10;
      const double hue = (i - 10) / 10 * 15.0 / 60.0;
      std::uint32_t v = 0;
      for (double n : {5.0, 3.0, 1.0}) {  // red, green, blue
        const double t = std::fmod(n + hue, 6.0),
                     cj = 1.0 - std::max(0.0, std::min({t, 4.0 - t, 1.0}));
        v = v << 8 |
            static_cast<std::uint32_t>(std::lround(value[k / 2] * (k % 2 ? 0.5 + 0.5 * cj : cj)));
      }
      rgb[i] = v;
    }
    for (int i = 0; i < 256; ++i)
      lab[i] = lab_of(static_cast<int>(rgb[i] >> 16), static_cast<int>(rgb[i] >> 8 & 0xFF),
                      static_cast<int>(rgb[i] & 0xFF));
  }
};

// The index of the palette colour nearest to c (a page colour, 0xBBGGRR).
int aci_of(std::uint32_t c) {
  static const AciPalette pal;
  const Lab q = lab_of(red_of(c), green_of(c), blue_of(c));
  int best = 7;
  double dist = -1;
  for (int i = 1; i < 256; ++i) {
    const Lab& p = pal.lab[i];
    double d = (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
    if (dist < 0 || d < dist) {
      dist = d;
      best = i;
    }
  }
  return best;
}

// A text as a TEXT's value: the code points the screen shows (no control
// character, so no line end, is left), in UTF-8, kept from what the readers
// would make of them. Both readers take "%%" as the start of a code
// (LibreOffice: %%d, %%p, %%c, %%u, %%o, %%% and %%nnn; ezdxf: %%d, %%p,
// %%c, %%k, %%o, %%u in either case, and drops a "%%" that ends the text)
// and no escape of a percent sign reads alike in both: a word joiner
// (U+2060, no width, no glyph) goes between two percent signs, so that no
// "%%" is left. LibreOffice decodes \U+xxxx: a word joiner goes after a
// backslash before a U. ezdxf takes a caret and the character after it for
// a control character (caret notation), and drops a caret that ends the
// text: a caret is written with U+009E after it, which ezdxf reads with the
// caret as a caret and LibreOffice shows as nothing, and a word joiner
// follows it at the end. A text whose paragraph runs right to left (by its
// first strong letter, as the screen lays it out) is embedded right to left
// (U+202B ... U+202C): LibreOffice lays every TEXT out as a paragraph left
// to right, which would set the blanks, signs and Latin words at its ends
// on the other side; a reader that takes the paragraph's direction from its
// first strong letter still finds it right to left. Every bidirectional
// reader knows the embedding marks (isolates came later).
std::string dxf_text(std::u32string_view t, bool rtl) {
  std::u32string out;
  out.reserve(t.size() + 10);
  if (rtl) out += U'\u202B';
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i], next = i + 1 < t.size() ? t[i + 1] : 0;
    out += c;
    if (c == U'%' && next == U'%') out += U'\u2060';
    if (c == U'\\' && next == U'U') out += U'\u2060';
    if (c == U'^') {
      out += U'\u009E';
      if (next == 0) out += U'\u2060';
    }
  }
  if (rtl) out += U'\u202C';
  return text_model::to_utf8(out);
}

// The file name of a face, which is its text style's font:
// "DejaVuSansMono-Bold.ttf" for DejaVu Sans Mono Bold; for a face of no
// file, its family's and style's names so joined.
std::string face_file(const faces::Face& f) {
  if (!f.file.empty()) return f.file.substr(f.file.find_last_of('/') + 1);
  std::string name;
  for (char c : f.family + (f.style == "Regular" ? "" : "-" + f.style))
    if (c != ' ') name += c;
  return name.empty() ? std::string("DejaVuSans.ttf") : name + ".ttf";
}

// How a text is sized and where it starts. A TEXT has one style: a text
// of one face is one TEXT in its style, a text of several faces a TEXT for
// each run of one face, each in its own. LibreOffice draws every DXF text
// in its own face (DejaVu Sans here) with the text height as the face's
// size, whatever the style or the width factor say; readers of the format
// (ezdxf, CAD programs) draw it in the style's face with the height as the
// height of its capitals, stretched by the width factor. The height is
// chosen so that LibreOffice draws the text (or the run) as long as the
// screen does, and the width factor so that the others do too.
struct DxfTextSize {
  double height = 1, width_factor = 1, baseline = 0;
};

// The length (em) LibreOffice gives a text: in DejaVu Sans, and where that
// has no glyph, in a face of the system's, as the kit lays the text out in
// its sans family (a text all in its own chosen face is in DejaVu Sans).
double libreoffice_em(const std::u32string& text, bool in_chosen_face) {
  if (in_chosen_face) return faces::advance_of(faces::face(102, 0), text);
  Primitive p;
  p.type = PrimType::Text;
  p.text = text_model::to_utf8(text);
  p.pts = {{0.f, 0.f}};
  p.font_family = 102;
  p.char_height = 100;
  faces::TextLayout sans;
  return faces::layout(p, sans) ? sans.advance : 0.0;
}

// The size of `text`, `width` page units long on the screen, of a text
// laid out at `em` pixels to the em: LibreOffice's length of it is `sans_em`,
// its length in the style's face `face_em` (em).
DxfTextSize dxf_text_size(double width, double em, const faces::Face& style, double sans_em,
                          double face_em) {
  DxfTextSize z;
  const faces::Face& sans = faces::face(102, 0);
  const double cap = style.cap_height;
  z.height = sans_em > 0 && width > 0 ? width / sans_em : cap * em;
  if (!(z.height > 0)) z.height = 1;
  if (face_em > 0 && cap > 0 && width > 0) z.width_factor = width * cap / (z.height * face_em);
  // LibreOffice starts the text on its base line at the first point: the
  // middle of its letters' height is to be on the anchor.
  z.baseline = (sans.ascent - sans.descent) / 2 * z.height;
  return z;
}

// The size of a text all in the style's face.
DxfTextSize dxf_text_size(const faces::TextLayout& t, const faces::Face& style) {
  return dxf_text_size(t.width, t.em, style, libreoffice_em(t.text, &style == t.face), t.advance);
}

// A run of one face of a text, which one TEXT holds: its code points
// text[from .. to), where the screen draws them along the line (em, from
// the text's start, unstretched), and its face (the survey's).
struct FaceRun {
  std::size_t from = 0, to = 0;
  double left = 0, right = 0;
  std::size_t face = 0;
  bool rtl = false;  // set right to left, or a part of it
};

// The runs of one face of a text of several, in the order of the text:
// the layout's runs that follow each other on the line in one face, their
// code points following each other in the text, joined.
std::vector<FaceRun> face_runs(const walk::TextItem& item) {
  const faces::TextLayout& t = *item.layout;
  // Each run starts on the line where the pen stands at its first glyph,
  // and ends where the next one starts.
  std::vector<double> left(t.runs.size(), -1);
  for (const faces::Glyph& g : t.glyphs)
    if (g.run < left.size() && left[g.run] < 0) left[g.run] = faces::pen_at(t, g);
  for (std::size_t k = left.size(); k-- > 0;)
    if (left[k] < 0) left[k] = k + 1 < left.size() ? left[k + 1] : t.advance;
  std::vector<FaceRun> out;
  for (std::size_t k = 0; k < t.runs.size(); ++k) {
    const faces::Run& r = t.runs[k];
    const double right = k + 1 < t.runs.size() ? left[k + 1] : t.advance;
    FaceRun* last = out.empty() ? nullptr : &out.back();
    if (last && last->face == item.run_faces[k] && (last->to == r.from || r.to == last->from)) {
      last->from = std::min(last->from, r.from);
      last->to = std::max(last->to, r.to);
      last->right = right;
      last->rtl = last->rtl || r.rtl;
    } else {
      out.push_back({r.from, r.to, left[k], right, item.run_faces[k], r.rtl});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const FaceRun& a, const FaceRun& b) { return a.from < b.from; });
  return out;
}

// The groups of the drawing onto the file.
class DxfOut {
 public:
  DxfOut(std::ostream& f, float page_h) : o_(f), h_(page_h) {}
  void group(int code, std::string_view v) { o_ << code << '\n' << v << '\n'; }
  void integer(int code, long v) {
    o_ << code << '\n';
    o_.integer(v) << '\n';
  }
  void real(int code, double v) {
    o_ << code << '\n';
    o_.num(v, 4) << '\n';
  }
  // A page position: x, and y turned upwards, in whole units (a tenth of
  // a pixel of the screen).
  void point(int code, GPoint p) {
    char b[64];
    o_.put(std::string_view(b, static_cast<std::size_t>(put_point(b, code, p) - b)));
  }
  // An offset from a block's base point.
  void offset(int code, GPoint d) { point(code, {d.x, h_ + d.y}); }
  // The start of an entity: its type, layer and colours; with the subclass
  // marker of its own groups for the entities release 12 lacks.
  void entity(const char* type, std::uint32_t colour, const char* subclass = nullptr) {
    // The last colour's index is kept: runs of entities share colours.
    if (colour != colour_ || index_ == 0) {
      colour_ = colour;
      index_ = aci_of(colour);
    }
    group(0, type);
    if (subclass) group(100, "AcDbEntity");
    group(8, "0");
    integer(62, index_);
    // The true colour, 0xRRGGBB.
    integer(420, static_cast<long>(red_of(colour)) << 16 | green_of(colour) << 8 | blue_of(colour));
    if (subclass) group(100, subclass);
  }
  // A light polyline of the line's width.
  void polyline(const std::vector<GPoint>& pts, bool closed, float width, std::uint32_t c,
                bool offsets = false) {
    entity("LWPOLYLINE", c, "AcDbPolyline");
    integer(90, static_cast<long>(pts.size()));
    integer(70, closed ? 1 : 0);
    if (width > 0.f) real(43, width);
    for (const GPoint& q : pts) offsets ? offset(10, q) : point(10, q);
  }
  // A filled area: a SOLID when it is a triangle or a convex
  // quadrilateral, else a solid HATCH of its outline (even-odd).
  void fill(const std::vector<GPoint>& pts, std::uint32_t c, bool offsets = false) {
    if (pts.size() < 3) return;
    if (convex_solid(pts)) {
      // A SOLID's third and fourth corners are taken crosswise.
      const GPoint& d = pts.size() == 4 ? pts[3] : pts[2];
      entity("SOLID", c);
      for (auto [code, q] : {std::pair{10, pts[0]}, {11, pts[1]}, {12, d}, {13, pts[2]}})
        offsets ? offset(code, q) : point(code, q);
      return;
    }
    entity("HATCH", c, "AcDbHatch");
    for (int code : {10, 20, 30, 210, 220}) integer(code, 0);
    integer(230, 1);
    group(2, "SOLID");
    integer(70, 1);  // solid fill
    integer(71, 0);  // not associative
    integer(91, 1);  // one boundary path
    integer(92, 2);  // a polyline
    integer(72, 0);  // without bulges
    integer(73, 1);  // closed
    integer(93, static_cast<long>(pts.size()));
    for (const GPoint& q : pts) offsets ? offset(10, q) : point(10, q);
    integer(97, 0);
    integer(75, 0);  // odd parity
    integer(76, 1);
    integer(98, 0);
  }
  void solid_rect(GPoint a, GPoint b, std::uint32_t c) { fill({a, {b.x, a.y}, b, {a.x, b.y}}, c); }
  // A block at each of the points, on the layer 0 that an entity without
  // one is on: the groups before the point are the same for all.
  void inserts(const std::string& block, const std::vector<GPoint>& at) {
    // The head, then the point, in one piece each.
    std::string line = "0\nINSERT\n2\n" + block + "\n";
    const std::size_t head = line.size();
    for (const GPoint& q : at) {
      char b[64];
      line.resize(head);
      line.append(b, static_cast<std::size_t>(put_point(b, 10, q) - b));
      o_.put(line);
    }
  }
  bool finish() { return o_.flush(); }

 private:
  static long whole(float v) { return std::isfinite(v) ? walk::nearest(v, -1e9f, 1e9f) : 0; }
  // A number's digits at e; the end of them.
  static char* put(char* e, long v) { return std::to_chars(e, e + 24, v).ptr; }
  // The groups of a page position at e (at most 64 bytes); the end of them.
  char* put_point(char* e, int code, GPoint p) const {
    e = put(e, code);
    *e++ = '\n';
    e = put(e, whole(p.x));
    *e++ = '\n';
    e = put(e, code + 10);
    *e++ = '\n';
    e = put(e, whole(h_ - p.y));
    *e++ = '\n';
    return e;
  }
  // Whether the points are a triangle or a convex quadrilateral, in either
  // turning sense.
  static bool convex_solid(const std::vector<GPoint>& pts) {
    if (pts.size() != 3 && pts.size() != 4) return false;
    int sign = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const GPoint &a = pts[i], &b = pts[(i + 1) % pts.size()], &c = pts[(i + 2) % pts.size()];
      const double z = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
      const int s = z > 0 ? 1 : z < 0 ? -1 : 0;
      if (s == 0) return false;
      if (sign != 0 && s != sign) return false;
      sign = s;
    }
    return true;
  }
  vector::StreamOut o_;
  float h_;
  std::uint32_t colour_ = 0;
  int index_ = 0;
};

// A mark's line: one pixel of the screen (the page is ten times its size).
constexpr float MarkLine = 10.f;

// The DXF entities of the walk.
class DxfSink final : public walk::PolygonSink {
 public:
  // A circle within a fifth of a pixel of the screen: LibreOffice draws
  // each mark as a polygon of its own, and the more sides, the longer it
  // takes over the marks of a series.
  DxfSink(DxfOut& d, const walk::Survey& s) : PolygonSink(s, 2.0), d_(d) {}

  // The block of each kind of mark in each colour, named in the order of
  // first use.
  std::map<std::pair<std::size_t, std::uint32_t>, std::string> blocks;

  // The entities of one mark around its block's base point.
  void mark_block(std::size_t kind, std::uint32_t colour) {
    const walk::MarkerKind& k = survey_.markers[kind];
    for (const Run& r : mark_runs(k)) {
      if (k.shape.stroked) {
        if (r.pts.size() >= 2)
          d_.polyline(r.pts, r.closed && r.pts.size() >= 3, MarkLine, colour, true);
      } else {
        d_.fill(r.pts, colour, true);
      }
    }
  }

  void area(const std::vector<std::vector<GPoint>>& outlines, std::uint32_t colour) override {
    for (const std::vector<GPoint>& o : outlines) d_.fill(o, colour);
  }
  void line(const std::vector<GPoint>& pts, bool closed, std::uint32_t colour,
            const walk::Stroke& s) override {
    d_.polyline(pts, closed, static_cast<float>(s.width), colour);
  }
  void placed(std::size_t kind, const std::vector<GPoint>& at, std::uint32_t colour) override {
    d_.inserts(blocks.at({kind, colour}), at);
  }
  // The first point is where the text's base line starts for LibreOffice,
  // which leaves the alignment aside; the alignment point is on the middle
  // of the text's height, at its start, middle or end as it is aligned. A
  // text of several faces is a TEXT for each run of one face, in the order
  // of the text, each starting where the screen starts the run and aligned
  // at its start, all on the base line LibreOffice would give the whole.
  void text(const walk::TextItem& item) override {
    const faces::TextLayout& t = *item.layout;
    if (t.text.empty()) return;
    if (item.in_one_face()) {
      const DxfTextSize z = dxf_text_size(t, *survey_.faces[item.one_face].face);
      put_text(item, t.text, item.one_face, z, 0, z.baseline, 0, t.width, t.align);
      return;
    }
    const double baseline = dxf_text_size(t.width, t.em, *t.face, libreoffice_em(t.text, false), 0)
                                .baseline,
                 scale = t.em * t.stretch;
    for (const FaceRun& r : face_runs(item)) {
      const faces::Face& f = *survey_.faces[r.face].face;
      // LibreOffice's size and start of a run set left to right from its
      // letters: the blanks at its ends, which it draws narrower or wider
      // than the run's face does, left out of the measure.
      std::size_t a = r.from, b = r.to;
      while (!r.rtl && a < b && t.text[a] == U' ') ++a;
      while (!r.rtl && b > a && t.text[b - 1] == U' ') --b;
      if (a == b) a = r.from, b = r.to;
      const double left = a == r.from ? r.left : t.char_x[a],
                   right = b == r.to ? r.right : t.char_x[b];
      const bool chosen = &f == t.face;
      const DxfTextSize z =
          dxf_text_size((right - left) * scale, t.em, f,
                        libreoffice_em(t.text.substr(a, b - a), chosen), right - left);
      const double lo_start =
          left * scale -
          (a > r.from ? libreoffice_em(t.text.substr(r.from, a - r.from), chosen) * z.height : 0);
      put_text(item, t.text.substr(r.from, r.to - r.from), r.face, z, lo_start, baseline,
               r.left * scale, (r.right - r.left) * scale, 0);
    }
  }

 private:
  // A TEXT of code points of a text in the style of the survey's face
  // `face`: for LibreOffice from `lo_start` page units along the text's
  // line from its start, its base line `baseline` below the anchor; for
  // the others `start` along the line, `width` long, aligned by `align`.
  void put_text(const walk::TextItem& item, const std::u32string& text, std::size_t face,
                const DxfTextSize& z, double lo_start, double baseline, double start, double width,
                int align) {
    const faces::TextLayout& t = *item.layout;
    d_.entity("TEXT", item.colour);
    d_.point(10, t.at(lo_start, baseline - t.baseline));
    d_.real(40, z.height);
    d_.group(1, dxf_text(text, t.rtl));
    const double angle = -std::atan2(t.uy, t.ux) * 180.0 / M_PI;
    if (std::fabs(angle) > 1e-6) d_.real(50, angle);
    if (std::fabs(z.width_factor - 1) > 1e-4) d_.real(41, z.width_factor);
    d_.group(7, "S" + std::to_string(face + 1));
    d_.integer(72, align);
    d_.point(11, t.at(start + width * align / 2.0, -t.baseline));
    d_.integer(73, 2);
  }

  DxfOut& d_;
};

}  // namespace

bool write_dxf(const Picture& page, std::ostream& f) {
  // The text styles are the faces of the page's texts, S1, S2, ... in the
  // order of first use.
  const walk::Survey survey = walk::survey(page, false);
  // The handles of the style table and its entries, and the next free one.
  auto hex = [](std::size_t v) {
    char b[20];
    std::snprintf(b, sizeof b, "%zX", v);
    return std::string(b);
  };
  const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
  DxfOut d(f, h);
  auto groups = [&d](std::initializer_list<std::pair<int, std::string_view>> list) {
    for (const auto& [code, value] : list) d.group(code, value);
  };
  groups({{0, "SECTION"},
          {2, "HEADER"},
          {9, "$ACADVER"},
          {1, "AC1021"},
          {9, "$DWGCODEPAGE"},
          {3, "ANSI_1252"},
          {9, "$INSBASE"}});
  d.point(10, {0, h});
  d.group(9, "$EXTMIN");
  d.point(10, {0, h});
  d.group(9, "$EXTMAX");
  d.point(10, {w, 0});
  const std::string seed = hex(0x10 + survey.faces.size());
  groups({{9, "$HANDSEED"},
          {5, seed},
          {0, "ENDSEC"},
          {0, "SECTION"},
          {2, "TABLES"},
          {0, "TABLE"},
          {2, "STYLE"},
          {5, "F"},
          {100, "AcDbSymbolTable"}});
  d.integer(70, static_cast<long>(survey.faces.size()));
  std::size_t handle = 0x10;
  for (std::size_t k = 0; k < survey.faces.size(); ++k) {
    const std::string own = hex(handle++), name = "S" + std::to_string(k + 1),
                      face = face_file(*survey.faces[k].face);
    groups({{0, "STYLE"},
            {5, own},
            {100, "AcDbSymbolTableRecord"},
            {100, "AcDbTextStyleTableRecord"},
            {2, name},
            {70, "0"},
            {40, "0"},
            {41, "1"},
            {50, "0"},
            {71, "0"},
            {42, "1"},
            {3, face},
            {4, ""}});
    // A face of a font collection past its first, which the file's name
    // alone does not name (a reader takes the first), is named by its
    // family, bold and italic as well, in the extended data readers take a
    // style's face from.
    const faces::Face& f = *survey.faces[k].face;
    if (f.index > 0 && !f.family.empty()) {
      groups({{1001, "ACAD"}, {1000, f.family}});
      d.integer(1071,
                (f.fixed_pitch ? 1 : 2) | (f.italic ? 0x1000000 : 0) | (f.bold ? 0x2000000 : 0));
    }
  }
  groups({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  DxfSink sink(d, survey);
  for (const auto& kc : walk::mark_colours(page, survey)) {
    const std::string name = "M" + std::to_string(sink.blocks.size() + 1);
    sink.blocks.emplace(kc, name);
    groups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}});
    d.offset(10, {0, 0});
    d.group(3, name);
    sink.mark_block(kc.first, kc.second);
    groups({{0, "ENDBLK"}, {8, "0"}});
  }
  groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  walk::walk(page, survey, sink);
  groups({{0, "ENDSEC"}, {0, "EOF"}});
  return d.finish();
}

}  // namespace ui::detail
