// Each cluster's text once in every vector file: texts that a face draws
// with more glyphs than code points (a vowel in two parts: Thai and Lao AM,
// the Bengali and Tamil vowels that stand on both sides of their
// consonant), a text of combining marks alone and Devanagari conjuncts
// (fewer glyphs than code points), each written as PDF, PostScript, EPS and
// SVG as the export writes them and read back by independent readers
// (vector_clusters_oracle.py): the text back exactly from each, code point
// for code point as it was typed (a vowel read as the two parts it
// decomposes into is not), every glyph of each embedded font holding its
// text, and the pictures of the files (rsvg's of the SVG, pdftoppm's and
// mutool's of the PDF, ghostscript's of the PostScript) the screen's
// painting of the text, no vowel drawn twice, no glyph moved, and in the
// PDF and the PostScript no glyph drawn both as a glyph of a font and as an
// outline. A text whose characters no installed face has is skipped, naming
// the package of one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/commands.h"
#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  const char* name;
  const char* text;
  const char* package;  // of a face that has its characters
};

const Row rows[] = {
    {"Thai",
     "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3 \xE0\xB8\x84\xE0\xB9\x88\xE0\xB8\xB3 "
     "\xE0\xB8\x97\xE0\xB8\xB3",
     "fonts-tlwg-garuda-ttf"},
    {"ThaiWithATone", "\xE0\xB8\x81\xE0\xB9\x8A\xE0\xB8\xB2\xE0\xB8\x8B 3",
     "fonts-tlwg-garuda-ttf"},
    {"Lao", "\xE0\xBA\xA5\xE0\xBA\xB3", "fonts-lao"},
    {"Bengali", "\xE0\xA6\x95\xE0\xA7\x8B\xE0\xA6\xA8", "fonts-lohit-beng-bengali"},
    {"Tamil", "\xE0\xAE\x95\xE0\xAF\x8A\xE0\xAE\x9F\xE0\xAF\x81", "fonts-lohit-taml"},
    {"CombiningMarksOnly", "\xCC\x81\xCC\x88\xCC\xA3\xCC\xA7\xCC\x8A\xD9\x91", "fonts-dejavu-core"},
    {"DevanagariConjuncts",
     "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
     "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 25 K",
     "fonts-lohit-deva"},
};

// The code points of a text that no installed face has (by fontconfig),
// blanks aside.
std::u32string no_face_has(const std::string& utf8) {
  std::u32string out;
  for (char32_t c : text_model::shown(utf8)) {
    if (c == U' ') continue;
    char pattern[32];
    std::snprintf(pattern, sizeof pattern, ":charset=%x", static_cast<unsigned>(c));
    if (commands::output_of(std::string("fc-list '") + pattern + "' family").empty())
      out.push_back(c);
  }
  return out;
}

class VectorClusters : public ::testing::TestWithParam<Row> {};

TEST_P(VectorClusters, EachClustersTextReadsBackOnce) {
  const Row& row = GetParam();
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no system Python";
  const std::u32string lacking = no_face_has(row.text);
  if (!lacking.empty())
    GTEST_SKIP() << "no face for the " << row.name << " text (" << text_model::to_utf8(lacking)
                 << "; Debian's " << row.package << ")";
  ui_script::use();
  const fs::path dir = fs::path(TESSIVAR_BINARY_DIR) / "vector_clusters" / row.name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  // One text in the sans family at 48 pixels, unstretched, as the screen
  // paints it and as every file draws it.
  ui::Picture pic{520, 120, {}};
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.colour = 0;
  p.pts = {{24.f, 60.f}};
  p.text = row.text;
  p.font_family = 102;
  p.char_height = 48;
  p.char_width = 0;
  pic.prims.push_back(p);
  for (const char* format : {"pdf", "ps", "eps", "svg"})
    ASSERT_TRUE(
        ui::render_picture_file(pic, (dir / (std::string("text.") + format)).string(), format))
        << format;
  QImage screen(pic.width, pic.height, QImage::Format_RGB32);
  screen.fill(Qt::white);
  ui::detail::render_raster(screen, pic.prims, 0);
  ASSERT_TRUE(screen.save(QString::fromStdString((dir / "screen.png").string())));
  std::ofstream(dir / "text.txt") << row.text;
  const fs::path script =
      fs::path(TESSIVAR_SOURCE_DIR) / "tests" / "ui" / "vector_clusters_oracle.py";
  const fs::path log = dir / "oracle.log";
  const int rc = std::system(("/usr/bin/python3 " + script.string() + " " + dir.string() + " " +
                              row.name + " > " + log.string() + " 2>&1")
                                 .c_str());
  std::ifstream in(log);
  std::stringstream said;
  said << in.rdbuf();
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) GTEST_SKIP() << said.str();
  const bool held = WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  EXPECT_TRUE(held) << said.str();
  if (held) std::cout << said.str();
}

INSTANTIATE_TEST_SUITE_P(Texts, VectorClusters, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.name; });

}  // namespace
