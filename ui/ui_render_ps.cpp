// PostScript and EPS: one page in PostScript language level 2, with the
// short names of the page content defined in a dictionary of the file's
// own, each marker symbol a procedure called at every point, and the texts
// in Type 3 fonts made of the outlines of the glyphs they use.

#include <algorithm>
#include <cmath>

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
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int c = 0; c < 256; ++c) {
    if (!use.used[static_cast<std::size_t>(c)]) continue;
    const Glyph& g = f.glyphs[static_cast<std::size_t>(c)];
    x0 = std::min(x0, g.x0);
    x1 = std::max(x1, g.x1);
    y0 = std::min(y0, -g.y1);
    y1 = std::max(y1, -g.y0);
  }
  o << "%%BeginResource: font " << f.name << "\n";
  o << "10 dict begin\n/FontType 3 def\n/FontMatrix [0.001 0 0 0.001 0 0] def\n";
  o << "/FontBBox [";
  o.num(std::floor(x0), 0) << ' ';
  o.num(std::floor(y0), 0) << ' ';
  o.num(std::ceil(x1), 0) << ' ';
  o.num(std::ceil(y1), 0) << "] def\n";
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
    o.num(std::floor(g.x0), 0) << ' ';
    o.num(std::floor(-g.y1), 0) << ' ';
    o.num(std::ceil(g.x1), 0) << ' ';
    o.num(std::ceil(-g.y0), 0) << " {\n";
    glyph_path(o, g.outline);
    if (!g.outline.empty()) o << "fill\n";
    o << "} bind] def\n";
  }
  o << "end\n"
       "/BuildGlyph { exch /CharData get exch 2 copy known not { pop /.notdef } if get\n"
       "  dup 0 5 getinterval aload pop 0 5 1 roll setcachedevice 5 get exec } bind def\n"
       "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } bind def\n"
       "currentdict end\n/"
    << f.name << " exch definefont pop\n%%EndResource\n";
}

// The procedure of a marker symbol: called with the point on the stack, it
// draws the symbol there.
void define_marker(Out& o, int index, const MarkerKey& key) {
  const MarkerShape s = marker_shape(key.symbol, key.size, key.solid);
  const char* paint = s.stroked ? "stroke" : "fill";
  o << "/M" << index << " { ";
  if (s.circle) {
    o.num(s.radius, 4) << " 0 360 arc " << paint << " } bind def\n";
    return;
  }
  int moves = 0;
  for (const PathOp& op : s.path) moves += op.kind == PathOp::Move;
  for (int i = 1; i < moves; ++i) o << "2 copy ";
  GPoint at{};
  for (const PathOp& op : s.path) {
    switch (op.kind) {
      case PathOp::Move:
        o << "moveto ";
        o.num(op.p[0].x, 4) << ' ';
        o.num(op.p[0].y, 4) << " rmoveto ";
        at = op.p[0];
        break;
      case PathOp::Line:
        o.num(op.p[0].x - at.x, 4) << ' ';
        o.num(op.p[0].y - at.y, 4) << " rlineto ";
        at = op.p[0];
        break;
      case PathOp::Close:
        o << "closepath ";
        break;
      case PathOp::Curve:
        break;
    }
  }
  o << paint << " } bind def\n";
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
  o << "TvDict begin\n";
  for (std::size_t i = 0; i < markers.size(); ++i)
    define_marker(o, static_cast<int>(i), markers[i]);
  o << "end\n%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n";
  if (!eps) o << "%%PageMedia: page\n";
  o << "%%PageBoundingBox: ";
  bbox(false);
  o << "%%EndPageSetup\nTvDict begin\nq 1 0 0 -1 0 " << h
    << " cm\n0 setlinecap 0 setlinejoin 10 setmiterlimit\n";
  write_content(o, pic, false, markers);
  o << "Q\nend\nshowpage\n%%Trailer\n%%EOF\n";
  return o.flush();
}

}  // namespace ui::detail::vector
