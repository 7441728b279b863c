// Font files as the kit reads them (ui_font_files.h): the table directory
// and the CFF table of a font held to fontTools' reading of the same bytes,
// the copies of a glyph in advances of their own to fontTools' and
// FreeType's, and a face's data taken into the process once, whatever the
// number of sizes and painting threads that draw it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_font_files.h"
#include "ui/ui_render_raster_internal.h"
#include "ui/ui_script.h"

namespace {

namespace fs = std::filesystem;
namespace faces = ui::detail::faces;
namespace font_files = ui::detail::font_files;

using commands::output_of;

ui::Primitive text_prim(const std::string& utf8, float height) {
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.colour = 0x000000;
  p.pts = {{10.f, 40.f}};
  p.text = utf8;
  p.font_family = 102;
  p.char_height = height;
  p.char_width = height / 2;
  return p;
}

// "Quartz" and its sample in Japanese, with a blank: 石英の測定 試料.
const char* const cjk_title =
    "\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A "
    "\xE8\xA9\xA6\xE6\x96\x99";

// The face a laid-out text draws its first code point in, when that is
// another face than the chosen one and it has the glyph.
const faces::Face* fallback_face(const faces::TextLayout& t) {
  for (const faces::Glyph& g : t.glyphs) {
    const faces::Face& f = faces::glyph_face(t, g);
    if (g.count && g.first == 0 && &f != t.face && g.gid != 0) return &f;
  }
  return nullptr;
}

std::string bytes_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What fontTools reads of a font file, one fact a line: "table TAG OFFSET
// LENGTH" for each table of its directory, then, for a font of CFF outlines,
// "cff cid|name" and "gid N CID" for each glyph: its CID where the glyphs
// are keyed by CID, else its glyph number.
std::string fonttools_reading(const std::string& file) {
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "for tag, e in f.reader.tables.items():\n"
      "    print(\"table\", tag, e.offset, e.length)\n"
      "if \"CFF \" in f:\n"
      "    top = f[\"CFF \"].cff.topDictIndex[0]\n"
      "    cid = hasattr(top, \"ROS\")\n"
      "    print(\"cff\", \"cid\" if cid else \"name\")\n"
      "    for g, name in enumerate(top.charset):\n"
      "        print(\"gid\", g, int(name[3:]) if cid and name != \".notdef\" else g)\n";
  return output_of("/usr/bin/python3 -c '" + script + "' '" + file + "'");
}

// The same facts as the kit's reader of font files reads them.
std::string our_reading(std::string_view font) {
  std::ostringstream s;
  std::vector<font_files::TableEntry> entries = font_files::tables(font);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.tag < b.tag; });
  for (const font_files::TableEntry& e : entries) {
    std::string tag;
    for (int k = 3; k >= 0; --k) tag += static_cast<char>(e.tag >> (8 * k) & 0xFF);
    s << "table " << tag << ' ' << e.offset << ' ' << e.length << '\n';
    EXPECT_EQ(font_files::table(font, tag).size(), e.length) << tag;
  }
  font_files::Cff cff;
  if (font_files::cff_of(font, cff)) {
    s << "cff " << (cff.cid_keyed ? "cid" : "name") << '\n';
    for (std::size_t g = 0; g < cff.cids.size(); ++g)
      s << "gid " << g << ' ' << cff.cids[g] << '\n';
  }
  return s.str();
}

// fontTools lists the tables in their tags' order.
std::string sorted_lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tables, rest;
  for (std::string line; std::getline(in, line);)
    (line.rfind("table ", 0) == 0 ? tables : rest).push_back(line);
  std::sort(tables.begin(), tables.end());
  std::string out;
  for (const auto* part : {&tables, &rest})
    for (const std::string& line : *part) out += line + '\n';
  return out;
}

// The table directory, each table's bytes and the CFF outlines of the
// subsets the files embed, as fontTools reads them: a face of TrueType
// outlines (DejaVu Sans), a face of CFF outlines keyed by CID (the system's
// face for CJK) and one keyed by name (Nimbus Sans).
TEST(FontFiles, TablesAndCffOutlinesAreReadAsFontToolsReadsThem) {
  ui_script::use();
  if (access("/usr/bin/python3", X_OK) != 0 ||
      output_of("/usr/bin/python3 -c 'import fontTools' 2>&1 && echo ok").find("ok") ==
          std::string::npos)
    GTEST_SKIP() << "no fontTools (python3-fonttools)";
  const char* const nimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  struct Case {
    const char* what;
    const faces::Face* face;
  };
  std::vector<Case> cases;
  faces::TextLayout latin, cjk;
  ASSERT_TRUE(faces::layout(text_prim("Quartz 2\xCE\xB8", 20), latin));
  cases.push_back({"DejaVu Sans", latin.face});
  ASSERT_TRUE(faces::layout(text_prim(cjk_title, 20), cjk));
  if (const faces::Face* f = fallback_face(cjk); f && f->cff)
    cases.push_back({"the face for CJK", f});
  else
    std::printf("no face of CFF outlines for CJK: that row is left out\n");
  if (access(nimbus, R_OK) == 0)
    cases.push_back({"Nimbus Sans", &faces::face_of_file(nimbus, 0)});
  else
    std::printf("no %s (fonts-urw-base35): that row is left out\n", nimbus);
  const std::string dir = temp_folder::make("tessivar-font-files");
  ASSERT_FALSE(dir.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.face->file.empty());
    // The subset of a few of the face's glyphs that a file embeds.
    const std::vector<unsigned> gids = {
        1, 2, 3, 17, c.face->glyph_count / 2, c.face->glyph_count - 1};
    const faces::Face::Subset sub = c.face->subset(gids);
    ASSERT_FALSE(sub.data.empty());
    const fs::path subset = fs::path(dir) / (std::to_string(c.face->id) + ".otf");
    std::ofstream(subset, std::ios::binary) << sub.data;
    const std::string theirs = sorted_lines(fonttools_reading(subset.string()));
    ASSERT_NE(theirs.find("table "), std::string::npos) << "fontTools read nothing";
    EXPECT_EQ(our_reading(sub.data), theirs);
    EXPECT_EQ(c.face->cff, theirs.find("\ncff ") != std::string::npos);
    // The file as it stands, where it is no collection of faces.
    const std::string whole = bytes_of(c.face->file);
    if (whole.compare(0, 4, "ttcf") != 0) {
      const std::string all = fonttools_reading(c.face->file);
      std::istringstream in(all);
      std::string tables;
      for (std::string line; std::getline(in, line);)
        if (line.rfind("table ", 0) == 0) tables += line + '\n';
      const std::string ours = our_reading(whole);
      EXPECT_EQ(ours.substr(0, ours.find("cff ")), sorted_lines(tables));
    }
  }
  fs::remove_all(dir);
}

// What fontTools reads of the glyphs of a TrueType font, one line a glyph:
// "glyph N ADVANCE LSB" and its outline's points and contours' ends; then
// "glyphs N" and "sum S", the sum of the font's bytes as numbers of four
// bytes (0xB1B0AFBA where the head table's adjustment is right). fontTools
// checks each table's checksum on reading.
std::string fonttools_glyphs(const std::string& file) {
  const std::string script =
      "import sys, struct\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], checkChecksums=2)\n"
      "glyf = f[\"glyf\"]\n"
      "for g, name in enumerate(f.getGlyphOrder()):\n"
      "    adv, lsb = f[\"hmtx\"][name]\n"
      "    c, ends, flags = glyf[name].getCoordinates(glyf)\n"
      "    print(\"glyph\", g, adv, lsb, list(c), ends)\n"
      "print(\"glyphs\", f[\"maxp\"].numGlyphs)\n"
      "d = open(sys.argv[1], \"rb\").read()\n"
      "print(\"sum %08X\" % (sum(struct.unpack(\">%dI\" % (len(d) // 4), d)) & 0xFFFFFFFF))\n";
  return output_of("/usr/bin/python3 -c '" + script + "' '" + file + "' 2>&1");
}

// The line of glyph `g` in fontTools' reading, without its number and
// advance: what its outline and side bearing are.
std::string glyph_line(const std::string& reading, unsigned g, std::string* advance = nullptr) {
  std::istringstream in(reading);
  const std::string start = "glyph " + std::to_string(g) + ' ';
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) {
      const std::string rest = line.substr(start.size());
      if (advance) *advance = rest.substr(0, rest.find(' '));
      return rest.substr(rest.find(' ') + 1);
    }
  return {};
}

// A subset whose glyph takes another advance than its own holds a copy of
// the glyph with that advance, after the subset's glyphs: the copy's
// outline and side bearing are the glyph's, its advance the one given, and
// the other glyphs as without it, as fontTools reads the font (each table's
// checksum and the font's whole sum right) and as FreeType draws it (Qt's
// raw font of its bytes); a use of the glyph in its own advance is the
// glyph itself, and a subset of no other advance is byte for byte the one
// made without advances. A face of CFF outlines keeps its glyphs.
TEST(FontFiles, AGlyphInAnotherAdvanceIsACopyOfItsOutline) {
  ui_script::use();
  if (access("/usr/bin/python3", X_OK) != 0 ||
      output_of("/usr/bin/python3 -c 'import fontTools' 2>&1 && echo ok").find("ok") ==
          std::string::npos)
    GTEST_SKIP() << "no fontTools (python3-fonttools)";
  faces::TextLayout t;
  ASSERT_TRUE(faces::layout(text_prim("kQ", 20), t));
  ASSERT_EQ(t.glyphs.size(), 2u);
  const faces::Face& f = *t.face;
  ASSERT_FALSE(f.cff);
  const unsigned k = t.glyphs[0].gid, q = t.glyphs[1].gid;
  const double wider = f.advance(k) + 0.375;
  const faces::Face::Subset plain = f.subset({k, q});
  ASSERT_FALSE(plain.data.empty());
  EXPECT_EQ(f.subset({k, q}, {f.advance(k), f.advance(q)}).data, plain.data);
  const faces::Face::Subset sub =
      f.subset({k, q, k, k}, {f.advance(k), f.advance(q), wider, wider});
  ASSERT_EQ(sub.new_gids.size(), 4u);
  EXPECT_EQ(sub.new_gids[0], plain.new_gids[0]);
  EXPECT_EQ(sub.new_gids[1], plain.new_gids[1]);
  EXPECT_NE(sub.new_gids[2], sub.new_gids[0]);
  EXPECT_EQ(sub.new_gids[3], sub.new_gids[2]);
  const std::string dir = temp_folder::make("tessivar-glyph-copies");
  ASSERT_FALSE(dir.empty());
  const fs::path a = fs::path(dir) / "plain.ttf", b = fs::path(dir) / "copied.ttf";
  std::ofstream(a, std::ios::binary) << plain.data;
  std::ofstream(b, std::ios::binary) << sub.data;
  const std::string before = fonttools_glyphs(a.string()), after = fonttools_glyphs(b.string());
  ASSERT_NE(after.find("\nglyphs "), std::string::npos) << after;
  const unsigned glyphs =
      static_cast<unsigned>(std::stoul(before.substr(before.find("\nglyphs ") + 8)));
  EXPECT_EQ(sub.new_gids[2], glyphs);
  EXPECT_NE(after.find("\nglyphs " + std::to_string(glyphs + 1) + "\n"), std::string::npos)
      << after;
  EXPECT_NE(after.find("\nsum B1B0AFBA"), std::string::npos) << after;
  for (unsigned g = 0; g < glyphs; ++g) {
    std::string x, y;
    EXPECT_EQ(glyph_line(after, g, &y), glyph_line(before, g, &x)) << "glyph " << g;
    EXPECT_EQ(y, x) << "glyph " << g;
  }
  std::string advance;
  EXPECT_EQ(glyph_line(after, glyphs, &advance), glyph_line(before, sub.new_gids[0]));
  EXPECT_EQ(advance, std::to_string(static_cast<int>(std::lround(wider * f.units_per_em))));
  // FreeType's drawing of the copy is the glyph's, one advance on.
  const QRawFont raw(QByteArray(sub.data.data(), static_cast<qsizetype>(sub.data.size())), 40);
  ASSERT_TRUE(raw.isValid());
  EXPECT_EQ(raw.pathForGlyph(sub.new_gids[2]), raw.pathForGlyph(sub.new_gids[0]));
  const QList<QPointF> steps = raw.advancesForGlyphIndexes({sub.new_gids[0], sub.new_gids[2]});
  ASSERT_EQ(steps.size(), 2);
  EXPECT_NEAR(steps[1].x() - steps[0].x(), 0.375 * 40, 0.5);
  fs::remove_all(dir);
  // A face of CFF outlines shows its glyph in any advance.
  const char* const nimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (access(nimbus, R_OK) == 0) {
    const faces::Face& n = faces::face_of_file(nimbus, 0);
    const faces::Face::Subset c = n.subset({5, 5}, {n.advance(5), n.advance(5) + 0.5});
    ASSERT_EQ(c.new_gids.size(), 2u);
    EXPECT_EQ(c.new_gids[1], c.new_gids[0]);
    EXPECT_EQ(c.data, n.subset({5}).data);
  }
}

// The bytes read so far by the process's calls of read and pread, every
// thread's (/proc/self/io).
std::uint64_t bytes_read() {
  std::ifstream in("/proc/self/io");
  for (std::string key; in >> key;) {
    std::uint64_t v = 0;
    in >> v;
    if (key == "rchar:") return v;
  }
  return 0;
}

// How many mappings of a file the process holds (/proc/self/maps).
int mappings_of(const std::string& file) {
  std::ifstream in("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.size() > file.size() &&
        line.compare(line.size() - file.size(), file.size(), file) == 0)
      ++n;
  return n;
}

// What the process holds in memory (kB): VmRSS of /proc/self/status.
long resident_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Whether the build holds freed memory for a while (AddressSanitizer), so
// that what the process holds says little of what it keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// The pixels of an image that are not white.
int inked(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != 0xFFFFFFFFu;
  return n;
}

// A CJK title painted at four sizes on each of eight threads, as the
// screen's bands and the 3-D labels paint it, takes the face's file into
// the process once: every size and thread draws from the one mapping that
// HarfBuzz shapes from, so that nothing reads the file again (the bytes the
// process reads stay below the file's size), the process maps it once, and
// the module that takes font files in takes no more; and, in a build
// without AddressSanitizer (which holds freed memory for a while), what the
// process holds more stays below the one face's size.
TEST(FontFiles, AFacesDataIsTakenOnceForEverySizeAndThread) {
  ui_script::use();
  faces::TextLayout t;
  ASSERT_TRUE(faces::layout(text_prim(cjk_title, 20), t));
  const faces::Face* face = fallback_face(t);
  if (!face || face->file.empty()) GTEST_SKIP() << "no face for CJK installed (fonts-noto-cjk)";
  const std::string file = face->file;
  const std::uint64_t size = fs::file_size(file);
  const std::uint64_t taken_before = font_files::bytes_taken();
  const std::uint64_t read_before = bytes_read();
  const long resident_before = resident_kb();
  const std::vector<float> sizes = {12, 16, 24, 40};
  std::vector<std::vector<QImage>> drawn(8);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < drawn.size(); ++k)
    threads.emplace_back([&, k] {
      for (float em : sizes) {
        faces::TextLayout at;
        if (!faces::layout(text_prim(cjk_title, em), at)) return;
        QImage img(static_cast<int>(em) * 9, static_cast<int>(em) * 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter qp(&img);
        qp.setPen(Qt::black);
        qp.translate(2, 1.5 * em);
        ui::detail::raster::paint_glyphs(qp, at);
        qp.end();
        drawn[k].push_back(img);
      }
    });
  for (std::thread& th : threads) th.join();
  const std::uint64_t read = bytes_read() - read_before;
  const long grown = resident_kb() - resident_before;
  std::printf("face %s of %llu bytes: %llu bytes read, %ld kB more resident, %d mapping(s)\n",
              file.c_str(), static_cast<unsigned long long>(size),
              static_cast<unsigned long long>(read), grown, mappings_of(file));
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    ASSERT_EQ(drawn[k].size(), sizes.size());
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      EXPECT_GT(inked(drawn[k][s]), 20) << "nothing drawn at " << sizes[s];
      EXPECT_EQ(drawn[k][s], drawn[0][s]) << "thread " << k << ", size " << sizes[s];
    }
  }
  EXPECT_LT(read, size) << "the face's file was read again";
  EXPECT_EQ(mappings_of(file), 1);
  EXPECT_EQ(font_files::bytes_taken(), taken_before);
  EXPECT_EQ(font_files::bytes(file).size(), size);
  EXPECT_EQ(font_files::bytes(file).data(), font_files::bytes(file).data());
  if (!sanitized) EXPECT_LT(static_cast<std::uint64_t>(std::max(grown, 0L)) * 1024, size);
}

}  // namespace
