// Which faces a code point the chosen face lacks is drawn from, with one
// face added to the system's: run with fontconfig pointed at a
// configuration (FONTCONFIG_FILE) that adds the folder of one face of a
// private-use code point no other face has (made by fallback_faces.py),
// once per face, as fontconfig reads its configuration once per process.
//
//     fallback_faces <bitmap|outline> <face file> <code point in hexadecimal>
//
// A face of colour bitmaps only is never the glyph's face, since the files
// embed outlines and must draw what the screen draws: the chosen face's
// missing glyph stands for the code point, as where no face has it, and no
// PDF of the text embeds the face. A face with the glyph's outline is taken,
// on the screen and in the PDF (the control: the run sees the added face).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace faces = ui::detail::faces;

// The face this run's configuration adds, and the code point it has.
struct Added {
  bool outlines = false;
  std::string file, hex;
  char32_t code = 0;
};
Added added;

using commands::output_of;

TEST(FallbackFaces, AFaceOfBitmapsOnlyIsNeverTakenAndAFaceOfOutlinesIs) {
  if (access(added.file.c_str(), R_OK) != 0)
    GTEST_SKIP() << "no " << added.file << " (fallback_faces.py makes it with fontTools)";
  // The run's fontconfig sees the added face, and no other with the code point.
  std::istringstream having(output_of("fc-list -f '%{file}\\n' ':charset=" + added.hex + "'"));
  bool seen = false;
  for (std::string line; std::getline(having, line);) {
    if (line == added.file)
      seen = true;
    else
      GTEST_SKIP() << "an installed face has U+" << added.hex << ": " << line;
  }
  if (!seen) GTEST_SKIP() << "fontconfig leaves out " << added.file;
  const std::string name = output_of("fc-query -f '%{postscriptname}' '" + added.file + "'");
  ASSERT_FALSE(name.empty());

  ui_script::use();
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.pts = {{20, 40}};
  p.text = "x " + text_model::to_utf8(std::u32string(1, added.code)) + " y";
  p.font_family = 102;
  p.char_height = 24;
  faces::TextLayout t;
  ASSERT_TRUE(faces::layout(p, t));
  const faces::Glyph* glyph = nullptr;
  for (const faces::Glyph& g : t.glyphs)
    if (g.count && t.text[g.first] == added.code) glyph = &g;
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(t.text.substr(glyph->first, glyph->count), std::u32string(1, added.code));
  const faces::Face& from = faces::glyph_face(t, *glyph);
  if (added.outlines) {
    EXPECT_EQ(from.file, added.file);
    EXPECT_NE(glyph->gid, 0u);
  } else {
    EXPECT_EQ(&from, t.face) << "drawn from " << from.file << " " << from.index;
    EXPECT_EQ(glyph->gid, 0u) << "the chosen face's missing glyph";
  }

  // The faces a PDF of the text embeds, as poppler lists them.
  if (output_of("command -v pdffonts").empty()) GTEST_SKIP() << "no pdffonts (poppler-utils)";
  const std::string dir = temp_folder::make("tessivar-fallback-faces");
  ASSERT_FALSE(dir.empty());
  const std::string pdf = dir + "/text.pdf";
  ui::Picture pic{300, 80, {p}};
  const bool written = ui::render_picture_file(pic, pdf, "pdf");
  const std::string fonts = output_of("pdffonts '" + pdf + "' 2>&1");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(written);
  EXPECT_NE(fonts.find(t.face->postscript_name), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(name) != std::string::npos, added.outlines) << name << " in\n" << fonts;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 4 || (std::string(argv[1]) != "bitmap" && std::string(argv[1]) != "outline")) {
    std::fprintf(stderr, "usage: %s <bitmap|outline> <face file> <code point in hexadecimal>\n",
                 argv[0]);
    return 2;
  }
  added.outlines = std::string(argv[1]) == "outline";
  added.file = argv[2];
  added.hex = argv[3];
  added.code = static_cast<char32_t>(std::strtoul(argv[3], nullptr, 16));
  return RUN_ALL_TESTS();
}
