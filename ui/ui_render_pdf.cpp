// PDF: one page whose content is one compressed stream; each marker kind a
// form drawn at every point, each face a Type 0 font over a TrueType
// CIDFont: the subset of the glyphs the page uses, with their widths and a
// map from each glyph code back to the text it stands for, so that the
// texts can be searched and copied.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ui_render_vector_internal.h"
#include "utilities/text_model.h"

namespace ui::detail::vector {

double pdf_width(const faces::Face& f, unsigned gid) {
  return std::round(f.advance(gid) * 1e5) / 100;
}

namespace {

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

// The map from the codes of a face's font (two bytes, the glyph numbers of
// the page) to the texts they stand for.
std::string to_unicode(const walk::FaceUse& use) {
  StringOut s;
  s << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<int, std::string>> entries;
  for (std::size_t k = 0; k < use.glyphs.size(); ++k)
    if (!use.glyphs[k].text.empty())
      entries.emplace_back(static_cast<int>(k + 1), utf16_hex(use.glyphs[k].text));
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

// The objects of a face's font, its subset `sub`; returns the Type 0 font's
// object.
int write_font(Pdf& pdf, Out& o, const walk::FaceUse& use, const faces::Face::Subset& sub) {
  const faces::Face& f = *use.face;
  const std::string name = subset_tag(sub.data) + f.postscript_name;
  // Code k shows glyph new_gids[k - 1] of the subset.
  std::string map(2 * (use.glyphs.size() + 1), '\0');
  for (std::size_t k = 0; k < sub.new_gids.size(); ++k) {
    map[2 * (k + 1)] = static_cast<char>(sub.new_gids[k] >> 8);
    map[2 * (k + 1) + 1] = static_cast<char>(sub.new_gids[k] & 0xFF);
  }
  const int file = pdf.reserve(), cid_map = pdf.reserve(), unicode = pdf.reserve(),
            descriptor = pdf.reserve(), cid_font = pdf.reserve(), font = pdf.reserve();
  {
    StringOut d;
    d << "<< /Length1 " << sub.data.size();
    pdf.stream(file, d.str(), sub.data, true);
  }
  pdf.stream(cid_map, "<<", map, true);
  pdf.stream(unicode, "<<", to_unicode(use), true);
  // The flags: fixed pitch, serif, symbolic (the glyphs are not those of
  // the standard Latin set), italic.
  const int flags = (f.fixed_pitch ? 1 : 0) |
                    (f.family.find("Serif") != std::string::npos ? 2 : 0) | 4 |
                    (f.chosen.italic ? 64 : 0);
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
  o.num(f.cap_height * 1000, 0) << " /StemV " << (f.weight >= 600 ? 140 : 80) << "\n/FontFile2 "
                                << file << " 0 R >>\n";
  pdf.end();
  pdf.begin(cid_font);
  o << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" << name
    << "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
    << "\n/FontDescriptor " << descriptor << " 0 R /CIDToGIDMap " << cid_map
    << " 0 R /DW 0\n/W [1 [";
  for (std::size_t k = 0; k < use.glyphs.size(); ++k) {
    o << (k % 16 ? " " : "\n");
    o.num(pdf_width(f, use.glyphs[k].gid), 2);
  }
  o << "]] >>\n";
  pdf.end();
  pdf.begin(font);
  o << "<< /Type /Font /Subtype /Type0 /BaseFont /" << name
    << " /Encoding /Identity-H\n/DescendantFonts [" << cid_font << " 0 R] /ToUnicode " << unicode
    << " 0 R >>\n";
  pdf.end();
  return font;
}

}  // namespace

bool write_pdf(const Picture& pic, std::ostream& stream) {
  StreamOut o(stream);
  Pdf pdf(o);
  const walk::Survey s = walk::survey(pic, true);
  std::vector<bool> embedded;
  const std::vector<faces::Face::Subset> subsets = subsets_of(s, embedded);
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
    write_content(z, pic, s, embedded, true);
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
  std::vector<int> fonts;
  for (std::size_t i = 0; i < s.faces.size(); ++i)
    fonts.push_back(embedded[i] ? write_font(pdf, o, s.faces[i], subsets[i]) : 0);
  pdf.begin(page);
  o << "<< /Type /Page /Parent " << pages << " 0 R /MediaBox [0 0 " << s.width << ' ' << s.height
    << "] /Contents " << content << " 0 R\n/Resources << /ProcSet [/PDF /Text]";
  if (std::any_of(fonts.begin(), fonts.end(), [](int n) { return n > 0; })) {
    o << "\n/Font <<";
    for (std::size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i]) o << " /F" << s.faces[i].face->id << ' ' << fonts[i] << " 0 R";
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
