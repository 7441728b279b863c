// The PostScript and EPS exports name their resources by the Document
// Structuring Conventions: the fonts they define (and the FontSet and
// CIDFonts of a face of CFF outlines keyed by CID) in the header's list of
// supplied resources, each in a section of its own, and what they take from
// the interpreter (the procset that reads a CFF table, the CMap of CIDs) in
// the list of needed ones, each included where it is first used. Pages of
// Latin, Japanese (a face of CFF outlines, with a glyph of two texts that
// takes a copy of its CIDFont), Devanagari and all three at once, exported
// through the command and held by dsc_oracle.py to what ghostscript sees
// each file define and look up; ghostscript renders them and gives their
// texts back, and the EPS stays an EPS. A page that defines and needs
// nothing keeps the header it had before the lists.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/export_run.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/commands.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace fmt = dialog_ids::export_format;
using namespace profile_fixtures;

struct Page {
  const char* name;
  std::string title;
  // The resources the file must take from the interpreter, as its header
  // lists them.
  std::string needed;
};

const char* const cjk_needs =
    "%%DocumentNeededResources: procset FontSetInit\n%%+ CMap Identity-H\n";

const std::vector<Page>& pages() {
  static const std::vector<Page> p = {
      {"latin", "Quartz \xC3\x85ngstr\xC3\xB6m 25 K", ""},
      // Japanese with U+4E00 and the radical U+2F00, one glyph of Noto Sans
      // CJK for two texts.
      {"cjk",
       "\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A "
       "\xE4\xB8\x80 \xE2\xBC\x80 12",
       cjk_needs},
      {"devanagari",
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
       "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 25 K",
       ""},
      {"mixed",
       "Quartz \xE7\x9F\xB3\xE8\x8B\xB1 \xE2\x80\x94 "
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE",
       cjk_needs},
  };
  return p;
}

// More letters than the 255 of one font of single-byte codes, so that
// their face takes two fonts: Latin Extended-A and B, Greek and Cyrillic,
// in lines of 60.
std::vector<std::string> many_letters() {
  std::u32string t;
  for (char32_t c = 0x100; c < 0x250; ++c) t += c;
  for (char32_t c = 0x391; c < 0x3CA; ++c)
    if (c != 0x3A2) t += c;
  for (char32_t c = 0x410; c < 0x450; ++c) t += c;
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (k % 60 == 0) lines.emplace_back();
    lines.back() += static_cast<char>(0xC0 | (t[k] >> 6));
    lines.back() += static_cast<char>(0x80 | (t[k] & 0x3F));
  }
  return lines;
}

// The header of a file, up to its end of comments.
std::string header_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string all = s.str();
  return all.substr(0, all.find("%%EndComments\n"));
}

class ExportDsc : public export_run::ExportRun {
 protected:
  void SetUp() override {
    if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
    if (commands::output_of("fc-list ':lang=ja:outline=true:fontformat=CFF' file").empty())
      GTEST_SKIP() << "no face of CFF outlines for Japanese (Debian's fonts-noto-cjk)";
    if (commands::output_of("fc-list ':lang=hi:outline=true' file").empty())
      GTEST_SKIP() << "no face for Devanagari (Debian's fonts-lohit-deva)";
    ExportRun::SetUp();
  }
};

// Each page as PostScript and EPS: the header's lists are what the body
// defines and needs, and the CJK pages need exactly the procset and the
// CMap, the others nothing.
TEST_F(ExportDsc, TheHeadersNameTheResourcesTheBodyDefinesAndNeeds) {
  std::string files;
  for (const Page& page : pages()) {
    put_prf_profile(1);
    g::ProfileBas[1].title = page.title;
    tvar_graphics::plot_remake();
    for (const char* ext : {".ps", ".eps"}) {
      const std::string name = page.name + std::string(ext);
      export_as(fmt::PostScript, 1, name.c_str());
      ASSERT_TRUE(fs::exists(dir_ / name)) << name;
      std::ofstream(dir_ / (name + ".txt")) << page.title << "\nTessivar 2.1\n";
      files += " " + name;
      const std::string head = header_of(dir_ / name);
      const std::size_t needs = head.find("%%DocumentNeededResources:");
      const std::string listed =
          needs == std::string::npos
              ? ""
              : head.substr(needs, head.find("%%DocumentSuppliedResources:") - needs);
      EXPECT_EQ(listed, page.needed) << name << ":\n" << head;
      EXPECT_NE(head.find("%%DocumentSuppliedResources: "), std::string::npos) << name << ":\n"
                                                                               << head;
    }
  }
  // A page of more letters of one face than one font holds, written by the
  // kit: its face takes two fonts, the second made of the first.
  ui::Picture pic{1200, 400, {}};
  std::ofstream letters(dir_ / "letters.txt");
  for (const std::string& line : many_letters()) {
    ui::Primitive p;
    p.type = ui::PrimType::Text;
    p.pts = {{20.f, 30.f + 40.f * static_cast<float>(pic.prims.size())}};
    p.text = line;
    p.font_family = 102;
    p.char_width = 7;
    p.char_height = 14;
    pic.prims.push_back(p);
    letters << line << '\n';
  }
  letters.close();
  for (const char* ext : {"ps", "eps"}) {
    const std::string name = std::string("letters.") + ext;
    std::ofstream out(dir_ / name, std::ios::binary);
    ASSERT_TRUE(ui::render_picture_stream(pic, out, ext));
    out.close();
    fs::copy_file(dir_ / "letters.txt", dir_ / (name + ".txt"));
    files += " " + name;
  }
  const std::string head = header_of(dir_ / "letters.ps");
  std::size_t fonts = 0;
  for (std::size_t at = 0; (at = head.find("+DejaVuSans\n", at)) != std::string::npos; ++at)
    ++fonts;
  EXPECT_EQ(fonts, 2u) << head;
  std::string log;
  const int rc = run_oracle_script("dsc_oracle.py", dir_.string() + files, "dsc.log", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
}

// A page of lines alone defines and needs nothing: its header is the one
// the files had before they listed resources, byte for byte.
TEST(ExportDscHeader, APageThatDefinesAndNeedsNothingKeepsItsHeader) {
  ui::Picture pic{400, 300, {}};
  ui::Primitive line;
  line.colour = 0x0000FF;
  line.pts = {{20.f, 30.f}, {380.f, 270.f}};
  pic.prims.push_back(line);
  for (const bool eps : {false, true}) {
    std::ostringstream out;
    ASSERT_TRUE(ui::render_picture_stream(pic, out, eps ? "eps" : "ps"));
    const std::string file = out.str();
    const std::string want =
        eps ? "%!PS-Adobe-3.0 EPSF-3.0\n%%Pages: 1\n%%DocumentData: Clean7Bit\n"
              "%%LanguageLevel: 2\n%%BoundingBox: 18 28 382 272\n"
              "%%HiResBoundingBox: 18.5 28.5 381.5 271.5\n%%EndComments\n"
            : "%!PS-Adobe-3.0\n%%Pages: 1\n%%DocumentData: Clean7Bit\n%%LanguageLevel: 2\n"
              "%%DocumentMedia: page 400 300 0 () ()\n%%BoundingBox: 18 28 382 272\n"
              "%%HiResBoundingBox: 18.5 28.5 381.5 271.5\n%%EndComments\n";
    EXPECT_EQ(file.substr(0, file.find("%%EndComments\n") + 14), want);
    EXPECT_EQ(file.find("Resource"), std::string::npos) << file;
  }
}

}  // namespace
