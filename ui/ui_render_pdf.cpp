// PDF: one page whose content is one compressed stream; each marker kind a
// form drawn at every point, each face a Type 0 font over a CIDFont: the
// subset of the glyphs the page uses, with their widths and a map from each
// glyph code back to the text it stands for, so that the texts can be
// searched and copied. A face of TrueType outlines is a TrueType CIDFont
// (FontFile2) whose glyphs the codes select through its CIDToGIDMap; a face
// of CFF outlines a CIDFont of the bare CFF table (FontFile3 of subtype
// CIDFontType0C), whose glyphs the codes select as CIDs (Identity-H; by the
// table's charset where its glyphs are keyed by CID, else as glyph
// numbers). The readers take the texts of such a font by CID, so that a
// glyph that stands for several texts is shown for each further one by a
// Type 0 font of its own over the same CIDFont.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ui/ui_render_vector_internal.h"
#include "utilities/text_model.h"

namespace ui::detail::vector {

double pdf_width(double advance) { return std::round(advance * 1e5) / 100; }

namespace {

// The codes of a face's font: its glyph numbers; of a face of CFF
// outlines, its CIDs.
FontCodes font_codes(const walk::FaceUse& use, const FaceFont& font) {
  if (font.cff) return cid_codes(use, font);
  FontCodes c;
  c.embedded = font.embedded;
  c.wide = true;
  for (std::size_t k = 1; k <= use.glyphs.size(); ++k)
    c.codes.emplace_back(0, static_cast<unsigned>(k));
  return c;
}

class Pdf {
 public:
  Pdf(Out& o) : o_(o) {}

  // The number of a new object, written later.
  int reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
  }
  void begin(int n) {
    offsets_[static_cast<std::size_t>(n - 1)] = o_.written();
    o_ << n << " 0 obj\n";
  }
  void end() { o_ << "endobj\n"; }
  // An object of a dictionary (given without its closing >>) and a
  // stream, compressed when `deflate`.
  void stream(int n, std::string_view dict, std::string_view data, bool deflate = false) {
    std::string packed;
    if (deflate) {
      StringOut s;
      DeflateOut z(s);
      z << data;
      z.finish();
      packed = s.str();
      data = packed;
    }
    begin(n);
    o_ << dict << (deflate ? " /Filter /FlateDecode" : "") << " /Length " << data.size()
       << " >>\nstream\n"
       << data << "\nendstream\n";
    end();
  }
  void xref_and_trailer(int root) {
    const std::uint64_t at = o_.written();
    o_ << "xref\n0 " << (offsets_.size() + 1) << "\n0000000000 65535 f \n";
    for (std::uint64_t off : offsets_) {
      char b[24];
      std::snprintf(b, sizeof b, "%010llu 00000 n \n", static_cast<unsigned long long>(off));
      o_ << std::string_view(b, 20);
    }
    o_ << "trailer\n<< /Size " << (offsets_.size() + 1) << " /Root " << root
       << " 0 R >>\nstartxref\n"
       << static_cast<std::size_t>(at) << "\n%%EOF\n";
  }

 private:
  Out& o_;
  std::vector<std::uint64_t> offsets_;
};

// A form of a marker kind: its outline around the origin, in page units
// (y downwards, as the page's matrix leaves them), filled or stroked one
// unit wide; the colour is the page's at the place it is drawn.
int write_marker_form(Pdf& pdf, const walk::MarkerKind& k) {
  StringOut s;
  if (k.shape.stroked) s << "1 w [] 0 d\n";
  put_path(s, k.shape.path, pdf_ops, 4);
  s << (k.shape.stroked ? "S\n" : "f\n");
  StringOut dict;
  const double r = std::ceil(k.reach);
  dict << "<< /Type /XObject /Subtype /Form /BBox [";
  dict.num(-r, 0) << ' ';
  dict.num(-r, 0) << ' ';
  dict.num(r, 0) << ' ';
  dict.num(r, 0) << "] /Resources << >>";
  const int n = pdf.reserve();
  pdf.stream(n, dict.str(), s.str());
  return n;
}

// The map from the codes of a font (two bytes) to the texts they stand
// for: for each glyph number k of the face's use that the font shows, its
// code codes[k - 1].
std::string to_unicode(const walk::FaceUse& use, const FontCodes& codes, int font) {
  StringOut s;
  s << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<int, std::string>> entries;
  for (std::size_t k = 0; k < use.glyphs.size(); ++k)
    if (!use.glyphs[k].text.empty() && codes.codes[k].first == font)
      entries.emplace_back(static_cast<int>(codes.codes[k].second), utf16_hex(use.glyphs[k].text));
  std::sort(entries.begin(), entries.end());
  // At most 100 entries to a block.
  for (std::size_t i = 0; i < entries.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
    s << static_cast<int>(n) << " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) {
      char code[8];
      std::snprintf(code, sizeof code, "<%04X> ", static_cast<unsigned>(entries[k].first));
      s << std::string_view(code, 7) << '<' << entries[k].second << ">\n";
    }
    s << "endbfchar\n";
  }
  s << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return s.str();
}

// The widths of the CIDs (the codes) of a face of CFF outlines that the
// Type 0 font `font` shows, or every font (-1), each CID the width of its
// first use.
std::map<unsigned, double> cid_widths(const walk::FaceUse& use, const FontCodes& codes, int font) {
  std::map<unsigned, double> widths;
  for (std::size_t k = 0; k < use.glyphs.size(); ++k)
    if (font < 0 || codes.codes[k].first == font)
      widths.emplace(codes.codes[k].second, pdf_width(use.glyphs[k].advance));
  return widths;
}

// The widths of a CFF CIDFont, by CID: runs of CIDs that follow each
// other.
void put_cid_widths(Out& o, const std::map<unsigned, double>& widths) {
  o << "/W [";
  long last = -2;
  int in_run = 0;
  for (const auto& [cid, w] : widths) {
    if (static_cast<long>(cid) != last + 1) {
      if (last >= 0) o << "]\n";
      o << static_cast<int>(cid) << " [";
      in_run = 0;
    }
    o << (in_run++ % 16 ? " " : "");
    o.num(w, 2);
    last = cid;
  }
  if (last >= 0) o << ']';
  o << "]";
}

// The objects of a face's font: its program, the CIDFont over it and a
// Type 0 font for each font of its codes (one but for a face of CFF
// outlines whose glyphs stand for several texts, where a CID has one text
// in each: the readers take a font's texts by CID); returns the Type 0
// fonts' objects.
std::vector<int> write_font(Pdf& pdf, Out& o, const walk::FaceUse& use, const FaceFont& font,
                            const FontCodes& codes) {
  const faces::Face& f = *use.face;
  const faces::Face::Subset& sub = font.subset;
  const std::string name = subset_tag(sub.data) + f.postscript_name;
  int fonts = 1;
  for (const auto& c : codes.codes) fonts = std::max(fonts, c.first + 1);
  const int file = pdf.reserve(), cid_map = font.cff ? 0 : pdf.reserve(),
            descriptor = pdf.reserve(), cid_font = pdf.reserve();
  if (font.cff) {
    pdf.stream(file, "<< /Subtype /CIDFontType0C", font.outlines.table, true);
  } else {
    StringOut d;
    d << "<< /Length1 " << sub.data.size();
    pdf.stream(file, d.str(), sub.data, true);
    // Code k shows glyph new_gids[k - 1] of the subset.
    std::string map(2 * (use.glyphs.size() + 1), '\0');
    for (std::size_t k = 0; k < sub.new_gids.size(); ++k) {
      map[2 * (k + 1)] = static_cast<char>(sub.new_gids[k] >> 8);
      map[2 * (k + 1) + 1] = static_cast<char>(sub.new_gids[k] & 0xFF);
    }
    pdf.stream(cid_map, "<<", map, true);
  }
  // The flags: fixed pitch, serif, symbolic (the glyphs are not those of
  // the standard Latin set), italic.
  const int flags = (f.fixed_pitch ? 1 : 0) |
                    (f.family.find("Serif") != std::string::npos ? 2 : 0) | 4 | (f.italic ? 64 : 0);
  pdf.begin(descriptor);
  o << "<< /Type /FontDescriptor /FontName /" << name << " /FontFamily ";
  put_hex(o, f.family);
  o << " /FontWeight " << f.weight << " /FontStretch /Normal /Flags " << flags << "\n/FontBBox [";
  for (int i = 0; i < 4; ++i) {
    if (i) o << ' ';
    o.num(f.bbox[i] * 1000, 0);
  }
  o << "] /ItalicAngle ";
  o.num(f.italic_angle, 2) << " /Ascent ";
  o.num(f.ascent * 1000, 0) << " /Descent ";
  o.num(-f.descent * 1000, 0) << " /CapHeight ";
  o.num(f.cap_height * 1000, 0) << " /StemV " << (f.weight >= 600 ? 140 : 80)
                                << (font.cff ? "\n/FontFile3 " : "\n/FontFile2 ") << file
                                << " 0 R >>\n";
  pdf.end();
  // The CIDFont over the program; of CFF outlines, with the widths of the
  // CIDs the Type 0 font `c` shows (-1: every font).
  auto put_cid_font = [&](int n, int c) {
    pdf.begin(n);
    o << "<< /Type /Font /Subtype /" << (font.cff ? "CIDFontType0" : "CIDFontType2")
      << " /BaseFont /" << name
      << "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      << "\n/FontDescriptor " << descriptor << " 0 R";
    if (font.cff) {
      o << " /DW 0\n";
      put_cid_widths(o, cid_widths(use, codes, c));
      o << " >>\n";
    } else {
      o << " /CIDToGIDMap " << cid_map << " 0 R /DW 0\n/W [1 [";
      for (std::size_t k = 0; k < use.glyphs.size(); ++k) {
        o << (k % 16 ? " " : "\n");
        o.num(pdf_width(use.glyphs[k].advance), 2);
      }
      o << "]] >>\n";
    }
    pdf.end();
  };
  put_cid_font(cid_font, -1);
  // A CID of CFF outlines has one width in a CIDFont: the Type 0 font of
  // a further use of a glyph in another advance has a CIDFont of its own.
  const std::map<unsigned, double> first =
      font.cff ? cid_widths(use, codes, -1) : std::map<unsigned, double>{};
  auto own_widths = [&](int c) {
    if (!font.cff || c == 0) return false;
    for (const auto& [cid, w] : cid_widths(use, codes, c))
      if (first.at(cid) != w) return true;
    return false;
  };
  std::vector<int> out;
  for (int c = 0; c < fonts; ++c) {
    const int unicode = pdf.reserve(), type0 = pdf.reserve();
    int descendant = cid_font;
    if (own_widths(c)) {
      descendant = pdf.reserve();
      put_cid_font(descendant, c);
    }
    pdf.stream(unicode, "<<", to_unicode(use, codes, c), true);
    pdf.begin(type0);
    o << "<< /Type /Font /Subtype /Type0 /BaseFont /" << name
      << " /Encoding /Identity-H\n/DescendantFonts [" << descendant << " 0 R] /ToUnicode "
      << unicode << " 0 R >>\n";
    pdf.end();
    out.push_back(type0);
  }
  return out;
}

}  // namespace

bool write_pdf(const Picture& pic, const walk::Survey& s, std::ostream& stream) {
  StreamOut o(stream);
  Pdf pdf(o);
  const std::vector<FaceFont> faces = fonts_of(s);
  // The codes of a face's font are its glyph numbers; of a face of CFF
  // outlines, its CIDs, in a font for each text a CID stands for.
  std::vector<FontCodes> codes;
  for (std::size_t i = 0; i < faces.size(); ++i) codes.push_back(font_codes(s.faces[i], faces[i]));
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve(),
            content = pdf.reserve(), length = pdf.reserve();
  o << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  // The page's content, compressed as it is written.
  pdf.begin(content);
  o << "<< /Length " << length << " 0 R /Filter /FlateDecode >>\nstream\n";
  const std::uint64_t start = o.written();
  bool ok = true;
  {
    DeflateOut z(o);
    z << "1 0 0 -1 0 " << s.height << " cm\n";
    write_content(z, pic, s, codes, true);
    ok = z.finish();
  }
  const std::uint64_t size = o.written() - start;
  o << "\nendstream\n";
  pdf.end();
  pdf.begin(length);
  o << static_cast<std::size_t>(size) << '\n';
  pdf.end();
  std::vector<int> forms;
  for (const walk::MarkerKind& k : s.markers) forms.push_back(write_marker_form(pdf, k));
  std::vector<std::vector<int>> fonts;
  for (std::size_t i = 0; i < s.faces.size(); ++i)
    fonts.push_back(faces[i].embedded ? write_font(pdf, o, s.faces[i], faces[i], codes[i])
                                      : std::vector<int>{});
  pdf.begin(page);
  o << "<< /Type /Page /Parent " << pages << " 0 R /MediaBox [0 0 " << s.width << ' ' << s.height
    << "] /Contents " << content << " 0 R\n/Resources << /ProcSet [/PDF /Text]";
  if (std::any_of(fonts.begin(), fonts.end(),
                  [](const std::vector<int>& n) { return !n.empty(); })) {
    o << "\n/Font <<";
    for (std::size_t i = 0; i < fonts.size(); ++i)
      for (std::size_t c = 0; c < fonts[i].size(); ++c) {
        o << " /F" << s.faces[i].face->id;
        if (c) o << '-' << c;
        o << ' ' << fonts[i][c] << " 0 R";
      }
    o << " >>";
  }
  if (!forms.empty()) {
    o << "\n/XObject <<";
    for (std::size_t i = 0; i < forms.size(); ++i) o << " /M" << i << ' ' << forms[i] << " 0 R";
    o << " >>";
  }
  o << " >> >>\n";
  pdf.end();
  pdf.begin(pages);
  o << "<< /Type /Pages /Kids [" << page << " 0 R] /Count 1 >>\n";
  pdf.end();
  pdf.begin(catalog);
  o << "<< /Type /Catalog /Pages " << pages << " 0 R >>\n";
  pdf.end();
  pdf.xref_and_trailer(catalog);
  return o.flush() && ok;
}

}  // namespace ui::detail::vector
