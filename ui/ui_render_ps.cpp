// PostScript and EPS: one page in PostScript language level 2, with the
// short names of the page content defined in a dictionary of the file's
// own, each marker symbol a glyph of a Type 3 font of marks shown at every
// point, and the texts in Type 3 fonts made of the outlines of the glyphs
// they use.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ui_render_vector_internal.h"

namespace ui::detail::vector {

namespace {

const char* const prolog =
    "/TvDict 64 dict def\n"
    "TvDict begin\n"
    "/q { gsave } bind def\n"
    "/Q { grestore } bind def\n"
    "/cm { 6 array astore concat } bind def\n"
    "/w { setlinewidth } bind def\n"
    "/d { setdash } bind def\n"
    "/m { moveto } bind def\n"
    "/l { lineto } bind def\n"
    "/c { curveto } bind def\n"
    "/h { closepath } bind def\n"
    "/re { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def\n"
    "/S { stroke } bind def\n"
    "/f { fill } bind def\n"
    "/n { newpath } bind def\n"
    "/W { clip } bind def\n"
    "/rg { setrgbcolor } bind def\n"
    "/RG { setrgbcolor } bind def\n"
    "end\n";

// The procedures of a Type 3 font whose CharData holds, for each glyph's
// name, its advance, its box and the procedure that draws it.
const char* const build =
    "/BuildGlyph { exch /CharData get exch 2 copy known not { pop /.notdef } if get\n"
    "  dup 0 5 getinterval aload pop 0 5 1 roll setcachedevice 5 get exec } bind def\n"
    "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } bind def\n";

// A path of font units (y downwards) as the operators of a glyph procedure
// (y upwards).
void glyph_path(Out& o, const Path& path) {
  for (const PathOp& op : path) {
    int n = op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1;
    for (int k = 0; k < n; ++k) {
      o.pos(op.p[k].x) << ' ';
      o.pos(-op.p[k].y) << ' ';
    }
    o << (op.kind == PathOp::Move    ? "moveto\n"
          : op.kind == PathOp::Line  ? "lineto\n"
          : op.kind == PathOp::Curve ? "curveto\n"
                                     : "closepath\n");
  }
}

void define_font(Out& o, const FontUse& use) {
  const Face& f = *use.face;
  const GlyphBox box = glyph_box(use);
  o << "%%BeginResource: font " << f.name << "\n";
  o << "10 dict begin\n/FontType 3 def\n/FontMatrix [0.001 0 0 0.001 0 0] def\n";
  o << "/FontBBox [";
  put_box(o, box.x0, box.y0, box.x1, box.y1) << "] def\n";
  o << "/Encoding 256 array def\n0 1 255 { Encoding exch /.notdef put } for\n";
  int count = 0;
  for (int c = 0; c < 256; ++c) {
    if (!use.used[static_cast<std::size_t>(c)]) continue;
    o << "Encoding " << c << " /c" << c << " put\n";
    ++count;
  }
  // Each glyph: its advance, its box and its outline.
  o << "/CharData " << (count + 1) << " dict def\nCharData begin\n/.notdef [0 0 0 0 0 {}] def\n";
  for (int c = 0; c < 256; ++c) {
    if (!use.used[static_cast<std::size_t>(c)]) continue;
    const Glyph& g = f.glyphs[static_cast<std::size_t>(c)];
    o << "/c" << c << " [";
    o.pos(g.advance) << ' ';
    put_box(o, g.x0, -g.y1, g.x1, -g.y0) << " {\n";
    glyph_path(o, g.outline);
    if (!g.outline.empty()) o << "fill\n";
    o << "} bind] def\n";
  }
  o << "end\n"
    << build << "currentdict end\n/" << f.name << " exch definefont pop\n%%EndResource\n";
}

// A Type 3 font of marks, TvMarks<n>: one glyph for each kind of them
// (codes from 33), drawn in page units around its origin, advancing by
// nothing.
void define_marker_font(Out& o, int n, const std::vector<MarkerKey>& markers) {
  const std::size_t first = static_cast<std::size_t>(n) * MarksPerFont,
                    last = std::min(markers.size(), first + MarksPerFont);
  double box = 0;
  for (std::size_t i = first; i < last; ++i) box = std::max(box, markers[i].size / 2.0 + 1);
  o << "%%BeginResource: font TvMarks" << n << "\n10 dict begin\n/FontType 3 def\n"
    << "/FontMatrix [1 0 0 1 0 0] def\n/FontBBox [";
  o.num(-std::ceil(box), 0) << ' ';
  o.num(-std::ceil(box), 0) << ' ';
  o.num(std::ceil(box), 0) << ' ';
  o.num(std::ceil(box), 0) << "] def\n";
  o << "/Encoding 256 array def\n0 1 255 { Encoding exch /.notdef put } for\n";
  for (std::size_t i = first; i < last; ++i)
    o << "Encoding " << marker_code(static_cast<int>(i)) << " /m" << i << " put\n";
  o << "/CharData " << (last - first + 1)
    << " dict def\nCharData begin\n/.notdef [0 0 0 0 0 {}] def\n";
  for (std::size_t i = first; i < last; ++i) {
    const MarkerShape m = marker_shape(markers[i].symbol, markers[i].size, markers[i].solid);
    const double r = markers[i].size / 2.0 + 1;
    o << "/m" << i << " [0 ";
    o.num(-r, 3) << ' ';
    o.num(-r, 3) << ' ';
    o.num(r, 3) << ' ';
    o.num(r, 3) << " {\n";
    // A glyph is drawn with the stroke adjustment off; the page's (TvSA) is
    // taken up, so that an outline is drawn as it would be on the page.
    if (m.stroked) o << "1 setlinewidth [] 0 setdash TvSA setstrokeadjust\n";
    for (const PathOp& op : m.path) {
      const int k = op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1;
      for (int j = 0; j < k; ++j) {
        o.num(op.p[j].x, 4) << ' ';
        o.num(op.p[j].y, 4) << ' ';
      }
      o << (op.kind == PathOp::Move    ? "moveto\n"
            : op.kind == PathOp::Line  ? "lineto\n"
            : op.kind == PathOp::Curve ? "curveto\n"
                                       : "closepath\n");
    }
    o << (m.stroked ? "stroke\n" : "fill\n") << "} bind] def\n";
  }
  o << "end\n"
    << build << "currentdict end\n/TvMarks" << n << " exch definefont pop\n%%EndResource\n";
}

}  // namespace

bool write_postscript(const Picture& pic, std::ostream& stream, bool eps) {
  StreamOut o(stream);
  const int w = std::max(1, pic.width), h = std::max(1, pic.height);
  const std::vector<FontUse> fonts = fonts_of(pic);
  const std::vector<MarkerKey> markers = markers_of(pic);
  const auto box = ink_box(pic);
  // The box of the ink, upwards from the page's lower left corner.
  auto bbox = [&](bool hires) {
    double x0 = box[0], y0 = h - box[3], x1 = box[2], y1 = h - box[1];
    if (hires) {
      o.num(x0, 2) << ' ';
      o.num(y0, 2) << ' ';
      o.num(x1, 2) << ' ';
      o.num(y1, 2) << '\n';
    } else {
      o.num(std::floor(x0), 0) << ' ';
      o.num(std::floor(y0), 0) << ' ';
      o.num(std::ceil(x1), 0) << ' ';
      o.num(std::ceil(y1), 0) << '\n';
    }
  };
  o << (eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n");
  o << "%%Pages: 1\n%%DocumentData: Clean7Bit\n%%LanguageLevel: 2\n";
  if (!eps) o << "%%DocumentMedia: page " << w << ' ' << h << " 0 () ()\n";
  o << "%%BoundingBox: ";
  bbox(false);
  o << "%%HiResBoundingBox: ";
  bbox(true);
  o << "%%EndComments\n%%BeginProlog\n" << prolog << "%%EndProlog\n%%BeginSetup\n";
  if (!eps)
    o << "/setpagedevice where { pop << /PageSize [" << w << ' ' << h
      << "] >> setpagedevice } if\n";
  for (const FontUse& f : fonts) define_font(o, f);
  for (std::size_t i = 0; i < markers.size(); i += MarksPerFont)
    define_marker_font(o, marker_font(static_cast<int>(i)), markers);
  // The mark of each kind at a point: M<number> with the point on the stack.
  o << "TvDict begin\n";
  for (std::size_t i = 0; i < markers.size(); ++i) {
    char show[48];
    const int n = std::snprintf(show, sizeof show, "/M%zu { moveto (\\%03o) show } bind def\n", i,
                                marker_code(static_cast<int>(i)));
    o << std::string_view(show, static_cast<std::size_t>(std::max(n, 0)));
  }
  o << "end\n%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n";
  if (!eps) o << "%%PageMedia: page\n";
  o << "%%PageBoundingBox: ";
  bbox(false);
  o << "%%EndPageSetup\nTvDict begin\n/TvSA currentstrokeadjust def\nq 1 0 0 -1 0 " << h
    << " cm\n0 setlinecap 0 setlinejoin 10 setmiterlimit\n";
  write_content(o, pic, false, markers);
  o << "Q\nend\nshowpage\n%%Trailer\n%%EOF\n";
  return o.flush();
}

}  // namespace ui::detail::vector
