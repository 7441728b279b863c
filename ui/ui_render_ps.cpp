// PostScript and EPS: one page in PostScript language level 2 (3 where a
// face is a CIDFont), with the short names of the page content defined in a
// dictionary of the file's own; each marker kind a procedure called at
// every point, each face a font of the glyphs the page uses of it, each
// glyph with the text it stands for: a face of TrueType outlines a Type 42
// font of its subset and a face of CFF outlines keyed by CID (the CJK
// faces) a CIDFont of its subset's CFF table, which ghostscript and every
// PostScript 3 interpreter read and keep as a font (ghostscript's PDF of
// the file embeds it as one); a face of CFF outlines keyed by name, which
// PostScript reads only as a font of glyph names of its own, a Type 3 font
// of its glyphs' outlines. The fonts of single-byte codes are shown through
// encodings of 255 glyphs each. The header names, by the Document
// Structuring Conventions, the resources the file supplies (each in a
// resource section of its own) and those it takes from the interpreter
// (each included where it is first used): the procset that reads a CFF
// table (FontSetInit) and the CMap of CIDs (Identity-H), only where a face
// is a CIDFont.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "ui/ui_font_files.h"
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

// The big-endian numbers of a font's bytes.
unsigned u16(const std::string& d, std::size_t at) { return font_files::number(d, at, 2); }
unsigned long u32(const std::string& d, std::size_t at) { return font_files::number(d, at, 4); }

// Where the strings of a Type 42 font's sfnts are cut: each string (of at
// most 65534 bytes) begins at a table or, within the glyph table, at a
// glyph.
std::vector<std::size_t> sfnts_cuts(const std::string& d) {
  constexpr std::size_t Most = 65534;
  std::vector<std::size_t> bounds;  // where a string may begin
  std::size_t glyf = 0, glyf_len = 0, loca = 0, loca_len = 0;
  bool long_loca = false;
  for (const font_files::TableEntry& t : font_files::tables(d)) {
    bounds.push_back(t.offset);
    if (t.tag == 0x676C7966ul) {  // glyf
      glyf = t.offset;
      glyf_len = t.length;
    } else if (t.tag == 0x6C6F6361ul) {  // loca
      loca = t.offset;
      loca_len = t.length;
    } else if (t.tag == 0x68656164ul) {  // head
      long_loca = u16(d, t.offset + 50) != 0;
    }
  }
  const std::size_t entry = long_loca ? 4 : 2;
  for (std::size_t at = loca; glyf && at + entry <= std::min(d.size(), loca + loca_len);
       at += entry) {
    const unsigned long off = long_loca ? u32(d, at) : 2ul * u16(d, at);
    if (off > glyf_len) break;
    bounds.push_back(glyf + off);
  }
  bounds.push_back(d.size());
  std::sort(bounds.begin(), bounds.end());
  std::vector<std::size_t> cuts;
  std::size_t from = 0, last = 0;
  for (std::size_t b : bounds) {
    if (b - from > Most && last > from) {
      cuts.push_back(last);
      from = last;
    }
    last = b;
  }
  return cuts;
}

// Bytes in hexadecimal, 36 to a line.
void put_hex_lines(Out& o, std::string_view d) {
  static const char digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < d.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(d[i]);
    o << digits[c >> 4] << digits[c & 15];
    if (i % 36 == 35) o << '\n';
  }
}

void put_sfnts(Out& o, const std::string& d) {
  std::vector<std::size_t> cuts = sfnts_cuts(d);
  cuts.push_back(d.size());
  o << "/sfnts [\n";
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    o << '<';
    put_hex_lines(o, std::string_view(d).substr(from, to - from));
    // The byte that early interpreters took off each string.
    o << "00>\n";
    from = to;
  }
  o << "] def\n";
}

// Bytes in hexadecimal up to the end of data (>) of ASCIIHexDecode.
void put_hex_data(Out& o, std::string_view d) {
  put_hex_lines(o, d);
  o << '>';
}

// The resources of the file as its comments name them (a type, a blank
// and the name): those it defines, each in a %%BeginResource section, and
// those it takes from the interpreter, each named by an %%IncludeResource
// where it is first used.
struct Resources {
  std::vector<std::string> supplied, needed;
};

void begin_resource(Out& o, Resources& r, std::string_view type, const std::string& name) {
  std::string res = std::string(type) + ' ' + name;
  o << "%%BeginResource: " << res << '\n';
  r.supplied.push_back(std::move(res));
}

void include_resource(Out& o, Resources& r, std::string_view type, std::string_view name) {
  std::string res = std::string(type) + ' ' + std::string(name);
  if (std::find(r.needed.begin(), r.needed.end(), res) != r.needed.end()) return;
  o << "%%IncludeResource: " << res << '\n';
  r.needed.push_back(std::move(res));
}

// A header comment of a list of resources, one to a line (%%+ going on);
// nothing for an empty list.
void put_resource_list(Out& o, std::string_view comment, const std::vector<std::string>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    o << (i ? std::string_view("%%+") : comment) << ' ' << list[i] << '\n';
}

// A glyph's name: what its text is by the names of the Adobe Glyph List
// (uniXXXX, uXXXXX, joined for several code points), made unique with the
// glyph's number; a glyph that stands for no text is g<number>.
std::string glyph_name(const std::u32string& text, int number, bool taken) {
  if (text.empty() || text.size() > 16) return "g" + std::to_string(number);
  bool all_bmp = std::all_of(text.begin(), text.end(),
                             [](char32_t c) { return c < 0x10000 && (c < 0xD800 || c > 0xDFFF); });
  std::string name = all_bmp ? "uni" : "";
  char b[12];
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (all_bmp) {
      std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(text[i]));
    } else {
      std::snprintf(b, sizeof b, "%su%04X", i ? "_" : "", static_cast<unsigned>(text[i]));
    }
    name += b;
  }
  if (taken) name += "." + std::to_string(number);
  return name;
}

// The names of a face's glyphs, by their numbers (names[k - 1]).
std::vector<std::string> glyph_names(const walk::FaceUse& use) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (std::size_t k = 1; k <= use.glyphs.size(); ++k) {
    const std::u32string& text = use.glyphs[k - 1].text;
    std::string n = glyph_name(text, static_cast<int>(k), false);
    if (seen.count(n)) n = glyph_name(text, static_cast<int>(k), true);
    seen.insert(n);
    names.push_back(n);
  }
  return names;
}

void put_bbox(Out& o, const faces::Face& f) {
  o << "/FontBBox [";
  for (int i = 0; i < 4; ++i) {
    if (i) o << ' ';
    o.num(f.bbox[i], 4);
  }
  o << "] def\n";
}

// The procedures F<id>-<k> of the page content that select a face's fonts
// (named by `name`(k)) at the size of the em.
template <typename Name>
void put_selectors(Out& o, int id, int fonts, Name&& name) {
  o << "TvDict begin\n";
  for (int k = 0; k < fonts; ++k)
    o << "/F" << id << '-' << k << " { /" << name(k) << " 1 selectfont } bind def\n";
  o << "end\n";
}

// A font of single-byte codes of a face, Type 42 of its TrueType subset or,
// for CFF outlines keyed by name, Type 3 of its glyphs' outlines; and its
// encodings (fonts of their own, sharing its glyphs) of 255 glyphs each:
// F<id>-<k> selects the k-th. Each glyph's name says the text it stands
// for.
void define_font(Out& o, Resources& res, const walk::FaceUse& use, const FaceFont& font) {
  const faces::Face& f = *use.face;
  const faces::Face::Subset& sub = font.subset;
  const bool type3 = font.cff;
  const int count = static_cast<int>(use.glyphs.size());
  const int fonts = count == 0 ? 1 : font_of_number(count) + 1;
  const std::vector<std::string> names = glyph_names(use);
  auto font_name = [&](int k) { return subset_tag(sub.data, k) + f.postscript_name; };
  auto encoding = [&](int chunk) {
    o << "/Encoding 256 array\n0 1 255 { 1 index exch /.notdef put } for\n";
    for (int k = chunk * GlyphsPerFont + 1; k <= std::min(count, (chunk + 1) * GlyphsPerFont); ++k)
      o << "dup " << code_of_number(k) << " /" << names[static_cast<std::size_t>(k - 1)]
        << " put\n";
    o << "readonly def\n";
  };
  begin_resource(o, res, "font", font_name(0));
  o << "12 dict begin\n/FontName /" << font_name(0) << " def\n/FontType " << (type3 ? 3 : 42)
    << " def\n/PaintType 0 def\n"
    << "/FontMatrix [1 0 0 1 0 0] def\n";
  put_bbox(o, f);
  // What each glyph stands for, as UTF-16 by its name: the map that
  // ghostscript's PDF of the file takes its texts from, for the glyphs whose
  // names it cannot read (the face's missing glyph under a name of the text
  // it stands for, a cluster of several characters).
  o << "/FontInfo 1 dict dup begin\n/GlyphNames2Unicode " << count << " dict dup begin\n";
  for (int k = 1; k <= count; ++k) {
    const std::u32string& text = use.glyphs[static_cast<std::size_t>(k - 1)].text;
    if (text.empty()) continue;
    o << '/' << names[static_cast<std::size_t>(k - 1)] << " <" << utf16_hex(text) << "> def\n";
  }
  o << "end def\nend def\n";
  encoding(0);
  if (type3) {
    // Each glyph's procedure: its advance in the file and box for the
    // cache, then its outline filled; a glyph used for several texts in one
    // advance is drawn by the procedure of its first name.
    o << "/CharProcs " << (count + 1)
      << " dict dup begin\n/.notdef { 0 0 0 0 0 0 setcachedevice } def\n";
    std::map<std::pair<unsigned, double>, std::string> first;
    for (int k = 1; k <= count; ++k) {
      const walk::GlyphUse& g = use.glyphs[static_cast<std::size_t>(k - 1)];
      const unsigned gid = g.gid;
      const std::string& name = names[static_cast<std::size_t>(k - 1)];
      auto it = first.find({gid, g.advance});
      if (it != first.end()) {
        o << '/' << name << " /" << it->second << " load def\n";
        continue;
      }
      first.emplace(std::pair{gid, g.advance}, name);
      double box[4] = {0, 0, 0, 0};
      f.glyph_box(gid, box);
      o << '/' << name << " { ";
      o.num(g.advance, 4) << " 0";
      for (double v : box) {
        o << ' ';
        o.num(v, 4);
      }
      o << " setcachedevice\n";
      const shapes::Path path = f.outline(gid);
      if (!path.empty()) {
        put_path(o, path, pdf_ops, 4);
        o << "f ";
      }
      o << "} bind def\n";
    }
    o << "end def\n/BuildGlyph { TvDict begin exch /CharProcs get exch 2 copy known not "
         "{ pop /.notdef } if get exec end } bind def\n"
         "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } bind def\n";
  } else {
    o << "/CharStrings " << (count + 1) << " dict dup begin\n/.notdef 0 def\n";
    for (int k = 1; k <= count; ++k)
      o << '/' << names[static_cast<std::size_t>(k - 1)] << ' '
        << static_cast<int>(sub.new_gids[static_cast<std::size_t>(k - 1)]) << " def\n";
    o << "end readonly def\n";
    put_sfnts(o, sub.data);
  }
  o << "FontName currentdict end definefont pop\n%%EndResource\n";
  for (int chunk = 1; chunk < fonts; ++chunk) {
    begin_resource(o, res, "font", font_name(chunk));
    o << '/' << font_name(0)
      << " findfont dup length dict begin\n{ 1 index /FID ne { def } { pop pop } ifelse } forall\n"
      << "/FontName /" << font_name(chunk) << " def\n";
    encoding(chunk);
    o << "FontName currentdict end definefont pop\n%%EndResource\n";
  }
  put_selectors(o, f.id, fonts, font_name);
}

// A face of CID-keyed CFF outlines: the CIDFont of its subset's CFF table
// (a FontSet resource read by StartData of the procset FontSetInit, its
// bytes in hexadecimal through a filter that the interpreter reads them
// from), and over it the Type 0 fonts that show its glyphs by their CIDs
// (the CMap Identity-H).
// ghostscript takes the text of a CID from the GlyphNames2Unicode of the
// CIDFont (its PDF of the file) or of the Type 0 font (its text), so that
// both have it; a CID stands for one text there, and a glyph used for
// several texts is shown for each further one through a copy of the
// CIDFont with a map of its own: F<id>-<k> selects the k-th.
void define_cid_font(Out& o, Resources& res, const walk::FaceUse& use, const FaceFont& font) {
  const faces::Face& f = *use.face;
  const std::string base = subset_tag(font.subset.data) + f.postscript_name;
  const std::vector<int> copy = copies_of(use);
  const int copies = copy.empty() ? 1 : *std::max_element(copy.begin(), copy.end()) + 1;
  auto cid = [&](std::size_t k) {
    const unsigned g = font.subset.new_gids[k];
    return g < font.outlines.cids.size() ? font.outlines.cids[g] : 0u;
  };
  // The texts of copy c, by CID.
  auto map = [&](int c) {
    std::size_t n = 0;
    for (int k : copy) n += k == c;
    o << "/GlyphNames2Unicode " << n << " dict dup begin\n";
    for (std::size_t k = 0; k < use.glyphs.size(); ++k)
      if (copy[k] == c && !use.glyphs[k].text.empty())
        o << static_cast<int>(cid(k)) << " <" << utf16_hex(use.glyphs[k].text) << "> def\n";
    o << "end";
  };
  auto cid_name = [&](int c) { return c ? base + "." + std::to_string(c) : base; };
  include_resource(o, res, "procset", "FontSetInit");
  begin_resource(o, res, "FontSet", base + "-Set");
  o << "currentfile /ASCIIHexDecode filter cvx exec\n";
  StringOut set;
  set << "/FontSetInit /ProcSet findresource begin /" << base << "-Set "
      << font.outlines.table.size() << " StartData ";
  std::string data = set.str();
  data += font.outlines.table;
  data += '\n';
  put_hex_data(o, data);
  o << "\n%%EndResource\n";
  for (int c = 0; c < copies; ++c) {
    // A copy of the set's one CIDFont under the name of the copy, with its
    // map.
    begin_resource(o, res, "CIDFont", cid_name(c));
    o << (c == 0 ? "/" + base + "-Set /FontSet findresource { exch pop } forall\n"
                 : "/" + base + " /CIDFont findresource\n")
      << "dup length 1 add dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
      << "/CIDFontName /" << cid_name(c) << " def\n/FontInfo currentdict /FontInfo known "
      << "{ FontInfo dup length 1 add dict copy } { 1 dict } ifelse dup\n";
    map(c);
    o << " put def\ncurrentdict end /" << cid_name(c) << " exch /CIDFont defineresource pop\n"
      << "%%EndResource\n";
  }
  include_resource(o, res, "CMap", "Identity-H");
  for (int c = 0; c < copies; ++c) {
    begin_resource(o, res, "font", cid_name(c) + "-H");
    o << '/' << cid_name(c)
      << "-H << /FontType 0 /FMapType 9 /FontMatrix [1 0 0 1 0 0] /Encoding [0]\n"
      << "/CMap /Identity-H /CMap findresource /FDepVector [/" << cid_name(c)
      << " /CIDFont findresource] /FontName /" << cid_name(c) << "-H\n/FontInfo << ";
    map(c);
    o << " >> >> definefont pop\n%%EndResource\n";
  }
  put_selectors(o, f.id, copies, [&](int c) { return cid_name(c) + "-H"; });
}

// The codes of a face's fonts in the page content.
FontCodes codes_of(const walk::FaceUse& use, const FaceFont& font) {
  if (font.embedded && font.cid_keyed()) return cid_codes(use, font);
  FontCodes c;
  c.embedded = font.embedded;
  if (!font.embedded) return c;
  for (std::size_t k = 1; k <= use.glyphs.size(); ++k)
    c.codes.emplace_back(font_of_number(static_cast<int>(k)),
                         static_cast<unsigned>(code_of_number(static_cast<int>(k))));
  return c;
}

// The procedure of a marker kind, M<n>: its outline around the point on the
// stack, filled, or stroked with the line the page sets for it.
void define_marker(Out& o, std::size_t n, const walk::MarkerKind& k) {
  o << "/M" << n << " { moveto\n";
  put_path(o, k.shape.path, ps_steps, 4);
  o << (k.shape.stroked ? "stroke" : "fill") << " } bind def\n";
}

}  // namespace

bool write_postscript(const Picture& pic, const walk::Survey& s, std::ostream& stream, bool eps) {
  StreamOut o(stream);
  const int w = s.width, h = s.height;
  const std::vector<FaceFont> fonts = fonts_of(s);
  std::vector<FontCodes> codes;
  bool cid_fonts = false;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    codes.push_back(codes_of(s.faces[i], fonts[i]));
    cid_fonts = cid_fonts || (fonts[i].embedded && fonts[i].cid_keyed());
  }
  // The box of the ink, upwards from the page's lower left corner.
  const std::array<double, 4> ink = walk::ink_box(pic, s);
  auto bbox = [&](bool hires) {
    const double x0 = ink[0], y0 = h - ink[3], x1 = ink[2], y1 = h - ink[1];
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
  // CIDFonts and the fonts over them (CMaps) are PostScript 3's.
  o << "%%Pages: 1\n%%DocumentData: Clean7Bit\n%%LanguageLevel: " << (cid_fonts ? 3 : 2) << '\n';
  if (!eps) o << "%%DocumentMedia: page " << w << ' ' << h << " 0 () ()\n";
  o << "%%BoundingBox: ";
  bbox(false);
  o << "%%HiResBoundingBox: ";
  bbox(true);
  // The fonts, written before the header that names them.
  Resources res;
  StringOut defined;
  for (std::size_t i = 0; i < s.faces.size(); ++i) {
    if (!fonts[i].embedded) continue;
    if (fonts[i].cid_keyed())
      define_cid_font(defined, res, s.faces[i], fonts[i]);
    else
      define_font(defined, res, s.faces[i], fonts[i]);
  }
  put_resource_list(o, "%%DocumentNeededResources:", res.needed);
  put_resource_list(o, "%%DocumentSuppliedResources:", res.supplied);
  o << "%%EndComments\n%%BeginProlog\n" << prolog << "%%EndProlog\n%%BeginSetup\n";
  if (!eps)
    o << "/setpagedevice where { pop << /PageSize [" << w << ' ' << h
      << "] >> setpagedevice } if\n";
  o << defined.str();
  o << "TvDict begin\n";
  for (std::size_t i = 0; i < s.markers.size(); ++i) define_marker(o, i, s.markers[i]);
  o << "end\n%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n";
  if (!eps) o << "%%PageMedia: page\n";
  o << "%%PageBoundingBox: ";
  bbox(false);
  o << "%%EndPageSetup\nTvDict begin\nq 1 0 0 -1 0 " << h << " cm\n0 setlinecap 0 setlinejoin "
    << walk::MiterLimit << " setmiterlimit\n";
  write_content(o, pic, s, codes, false);
  o << "Q\nend\nshowpage\n%%Trailer\n%%EOF\n";
  return o.flush();
}

}  // namespace ui::detail::vector
