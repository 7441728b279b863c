// PDF: one page whose content is one compressed stream; each marker symbol
// a glyph of a Type 3 font of marks shown at every point, and the texts in
// Type 3 fonts made of the outlines of the glyphs they use (with a map back
// to Latin-1, so that the texts can be searched and copied).

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ui_render_vector_internal.h"

namespace ui::detail::vector {

namespace {

const char* const to_unicode =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
    "1 beginbfrange\n<00> <FF> <0000>\nendbfrange\n"
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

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
  // An object of a dictionary (without its closing >>) and an uncompressed
  // stream.
  void stream(int n, const std::string& dict, const std::string& data) {
    begin(n);
    o_ << dict << " /Length " << data.size() << " >>\nstream\n" << data << "\nendstream\n";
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

// The content of a path (page units, y downwards).
void put_path(Out& o, const Path& path, double flip) {
  for (const PathOp& op : path) {
    int n = op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1;
    for (int k = 0; k < n; ++k) {
      o.num(op.p[k].x, 3) << ' ';
      o.num(flip * op.p[k].y, 3) << ' ';
    }
    o << (op.kind == PathOp::Move    ? "m\n"
          : op.kind == PathOp::Line  ? "l\n"
          : op.kind == PathOp::Curve ? "c\n"
                                     : "h\n");
  }
}

// A Type 3 font of a page's marks: one glyph for each kind of them (codes
// from 33), drawn in page units around its origin; the glyphs advance by
// nothing and stand for no text. Returns the font's object.
int write_marker_font(Pdf& pdf, Out& o, const std::vector<MarkerKey>& markers) {
  std::vector<int> procs;
  double box = 0;
  for (const MarkerKey& k : markers) {
    const MarkerShape m = marker_shape(k.symbol, k.size, k.solid);
    const double r = k.size / 2.0 + 1;
    box = std::max(box, r);
    StringOut s;
    s << "0 0 ";
    s.num(-r, 3) << ' ';
    s.num(-r, 3) << ' ';
    s.num(r, 3) << ' ';
    s.num(r, 3) << " d1\n";
    if (m.stroked) s << "1 w [] 0 d\n";
    put_path(s, m.path, 1);
    s << (m.stroked ? "S\n" : "f\n");
    s.flush();
    procs.push_back(pdf.reserve());
    pdf.stream(procs.back(), "<<", s.text);
  }
  // The glyphs stand for no text: each reads as a space.
  StringOut cmap;
  cmap << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
          "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
          "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
          "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
       << static_cast<int>(procs.size()) << " beginbfchar\n";
  for (std::size_t i = 0; i < procs.size(); ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "<%02X> <0020>\n", static_cast<unsigned>(33 + i) & 0xFFu);
    cmap << std::string_view(code, 14);
  }
  cmap << "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  cmap.flush();
  const int unicode = pdf.reserve();
  pdf.stream(unicode, "<<", cmap.text);
  const int font = pdf.reserve();
  pdf.begin(font);
  o << "<< /Type /Font /Subtype /Type3 /FontBBox [";
  o.num(-std::ceil(box), 0) << ' ';
  o.num(-std::ceil(box), 0) << ' ';
  o.num(std::ceil(box), 0) << ' ';
  o.num(std::ceil(box), 0) << "]\n/FontMatrix [1 0 0 1 0 0] /Resources << >>\n/CharProcs <<";
  for (std::size_t i = 0; i < procs.size(); ++i) o << " /m" << i << ' ' << procs[i] << " 0 R";
  o << " >>\n/Encoding << /Type /Encoding /Differences [33";
  for (std::size_t i = 0; i < procs.size(); ++i) o << " /m" << i;
  o << "] >>\n/FirstChar 33 /LastChar " << (32 + static_cast<int>(procs.size())) << " /Widths [";
  for (std::size_t i = 0; i < procs.size(); ++i) o << " 0";
  o << " ]\n/ToUnicode " << unicode << " 0 R >>\n";
  pdf.end();
  return font;
}

// The objects of one Type 3 font; returns the font's object number.
int write_font(Pdf& pdf, Out& o, const FontUse& use, int unicode) {
  const Face& f = *use.face;
  int first = 256, last = -1;
  for (int c = 0; c < 256; ++c)
    if (use.used[static_cast<std::size_t>(c)]) {
      first = std::min(first, c);
      last = c;
    }
  std::vector<int> procs(256, 0);
  for (int c = first; c <= last; ++c) {
    if (!use.used[static_cast<std::size_t>(c)]) continue;
    const Glyph& g = f.glyphs[static_cast<std::size_t>(c)];
    StringOut s;
    s.pos(g.advance) << " 0 ";
    put_box(s, g.x0, -g.y1, g.x1, -g.y0) << " d1\n";
    put_path(s, g.outline, -1);
    if (!g.outline.empty()) s << "f\n";
    s.flush();
    procs[static_cast<std::size_t>(c)] = pdf.reserve();
    pdf.stream(procs[static_cast<std::size_t>(c)], "<<", s.text);
  }
  const int font = pdf.reserve();
  pdf.begin(font);
  const GlyphBox box = glyph_box(use);
  o << "<< /Type /Font /Subtype /Type3 /Name /F" << f.id << " /FontBBox [";
  put_box(o, box.x0, box.y0, box.x1, box.y1)
      << "]\n/FontMatrix [0.001 0 0 0.001 0 0] /Resources << >>\n/CharProcs <<";
  for (int c = first; c <= last; ++c)
    if (procs[static_cast<std::size_t>(c)])
      o << " /c" << c << ' ' << procs[static_cast<std::size_t>(c)] << " 0 R";
  o << " >>\n/Encoding << /Type /Encoding /Differences [";
  for (int c = first; c <= last; ++c)
    if (procs[static_cast<std::size_t>(c)]) o << ' ' << c << " /c" << c;
  o << " ] >>\n/FirstChar " << first << " /LastChar " << last << " /Widths [";
  for (int c = first; c <= last; ++c) {
    o << ' ';
    if (procs[static_cast<std::size_t>(c)]) {
      o.pos(f.glyphs[static_cast<std::size_t>(c)].advance);
    } else {
      o << '0';
    }
  }
  o << " ]\n/ToUnicode " << unicode << " 0 R >>\n";
  pdf.end();
  return font;
}

}  // namespace

bool write_pdf(const Picture& pic, std::ostream& stream) {
  StreamOut o(stream);
  Pdf pdf(o);
  const int w = std::max(1, pic.width), h = std::max(1, pic.height);
  const std::vector<FontUse> fonts = fonts_of(pic);
  const std::vector<MarkerKey> markers = markers_of(pic);
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve(),
            content = pdf.reserve(), length = pdf.reserve();
  o << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  // The page's content, compressed as it is written.
  pdf.begin(content);
  o << "<< /Length " << length << " 0 R /Filter /FlateDecode >>\nstream\n";
  const std::uint64_t start = o.written();
  bool ok = true;
  {
    DeflateOut z(o);
    z << "1 0 0 -1 0 " << h << " cm\n";
    write_content(z, pic, true, markers);
    ok = z.finish();
  }
  const std::uint64_t size = o.written() - start;
  o << "\nendstream\n";
  pdf.end();
  pdf.begin(length);
  o << static_cast<std::size_t>(size) << '\n';
  pdf.end();
  std::vector<int> marker_fonts;
  for (std::size_t i = 0; i < markers.size(); i += MarksPerFont) {
    const auto from = markers.begin() + static_cast<std::ptrdiff_t>(i);
    const std::vector<MarkerKey> some(
        from, from + static_cast<std::ptrdiff_t>(
                         std::min<std::size_t>(MarksPerFont, markers.size() - i)));
    marker_fonts.push_back(write_marker_font(pdf, o, some));
  }
  std::vector<int> font_objects;
  if (!fonts.empty()) {
    const int unicode = pdf.reserve();
    pdf.stream(unicode, "<<", to_unicode);
    for (const FontUse& f : fonts) font_objects.push_back(write_font(pdf, o, f, unicode));
  }
  pdf.begin(page);
  o << "<< /Type /Page /Parent " << pages << " 0 R /MediaBox [0 0 " << w << ' ' << h
    << "] /Contents " << content << " 0 R\n/Resources << /ProcSet [/PDF /Text]";
  if (!fonts.empty() || !marker_fonts.empty()) {
    o << " /Font <<";
    for (std::size_t i = 0; i < fonts.size(); ++i)
      o << " /F" << fonts[i].face->id << ' ' << font_objects[i] << " 0 R";
    for (std::size_t i = 0; i < marker_fonts.size(); ++i)
      o << " /Mk" << i << ' ' << marker_fonts[i] << " 0 R";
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
