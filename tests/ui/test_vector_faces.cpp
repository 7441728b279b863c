// The vector files of texts whose glyphs come from several faces: every
// face a page's runs use is embedded (PostScript, EPS, PDF) or named (SVG),
// a face of CFF outlines too, keyed by CID (Noto Sans CJK) or by name
// (Nimbus Sans), with each glyph's text, a glyph that stands for two texts
// (U+4E00 and the radical U+2F00 are one glyph of Noto Sans CJK) once for
// each. The files are read back by independent readers
// (vector_faces_oracle.py). Where fontconfig lists a face of CFF outlines
// for CJK, the CJK texts must be laid out in one: the page is the test of
// the writers of CFF faces.

#include <gtest/gtest.h>
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/commands.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_render_vector_internal.h"
#include "utilities/text_model.h"

namespace {

namespace fs = std::filesystem;
namespace faces = ui::detail::faces;
namespace walk = ui::detail::walk;
namespace vector = ui::detail::vector;

const char* const nimbus_file = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// The kit's layout of a text primitive shaped in another face whole: a
// face of CFF outlines keyed by name, which no text of the kit's faces
// falls back to.
faces::TextLayout in_face(const ui::Primitive& p, const faces::Face& other) {
  faces::TextLayout t;
  faces::layout(p, t);
  t.glyphs.clear();
  t.runs = {{0, t.text.size(), false, &other}};
  t.char_x.assign(t.text.size(), 0);
  double pen = 0;
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(t.text.data()),
                      static_cast<int>(t.text.size()), 0, static_cast<int>(t.text.size()));
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(other.font, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  const double u = other.units_per_em;
  for (unsigned i = 0; i < n; ++i) {
    faces::Glyph g;
    g.gid = info[i].codepoint;
    g.x = pen + pos[i].x_offset / u;
    g.y = pos[i].y_offset / u;
    g.first = info[i].cluster;
    const std::size_t end = i + 1 < n ? info[i + 1].cluster : t.text.size();
    g.count = end > g.first ? end - g.first : 0;
    for (std::size_t c = g.first; c < g.first + g.count; ++c) t.char_x[c] = pen;
    t.glyphs.push_back(g);
    pen += pos[i].x_advance / u;
  }
  hb_buffer_destroy(buf);
  t.advance = pen;
  t.width = t.advance * t.em * t.stretch;
  return t;
}

ui::Primitive text_prim(const std::string& utf8, float y) {
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.colour = 0x202020;
  p.pts = {{40.f, y}};
  p.text = utf8;
  p.font_family = 102;
  p.char_height = 28;
  p.char_width = 14;
  return p;
}

class VectorFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(nimbus_file, R_OK) != 0)
      GTEST_SKIP() << "no " << nimbus_file << " (Debian's fonts-urw-base35)";
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no system Python";
    dir_ = fs::path(TESSIVAR_BINARY_DIR) / "vector_faces";
    fs::create_directories(dir_);
  }
  fs::path dir_;
};

// The face a laid-out text draws a code point in, and the glyph.
std::pair<const faces::Face*, unsigned> drawn(const faces::TextLayout& t, char32_t c) {
  for (const faces::Glyph& g : t.glyphs)
    if (g.count && t.text[g.first] == c) return {&faces::glyph_face(t, g), g.gid};
  return {nullptr, 0};
}

// A page of a Japanese text with Latin digits, the CJK glyph of two texts
// beside Latin (the kit's layouts, the CJK in the system's face for it),
// and a Latin text in a face of CFF outlines keyed by name, written in
// every vector format and read back by every reader.
TEST_F(VectorFaces, EveryFaceOfTheRunsIsEmbeddedWithEachGlyphsText) {
  const faces::Face& nimbus = faces::face_of_file(nimbus_file, 0);
  ASSERT_TRUE(nimbus.cff);
  const std::vector<std::string> texts = {
      "\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC"
      "\xE5\xAE\x9A \xE8\xA9\xA6\xE6\x96\x99 12",
      "one \xE4\xB8\x80 radical \xE2\xBC\x80 end", "Nimbus Sans 42"};
  ui::Picture pic{600, 240, {}};
  std::vector<faces::TextLayout> layouts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    pic.prims.push_back(text_prim(texts[i], 50.f + 70.f * static_cast<float>(i)));
    if (i < 2) {
      layouts.emplace_back();
      ASSERT_TRUE(faces::layout(pic.prims.back(), layouts.back()));
    } else {
      layouts.push_back(in_face(pic.prims.back(), nimbus));
    }
  }
  // Whether a face of CFF outlines for CJK is installed is asked of
  // fontconfig apart from the layout: where one is, every CJK character of
  // the page must be laid out in a face of CFF outlines, or the writers of
  // CFF faces go untested.
  const std::string cff_cjk = commands::output_of(
      "fc-list -f '%{file}\\n' ':lang=ja:charset=4e00 2f00:outline=true:fontformat=CFF' | "
      "sort -u");
  if (cff_cjk.empty())
    GTEST_SKIP() << "fontconfig lists no face of CFF outlines for CJK (Debian's fonts-noto-cjk)";
  std::string elsewhere;  // the CJK characters laid out in no face of CFF outlines
  for (std::size_t k = 0; k < 2; ++k)
    for (const faces::Glyph& g : layouts[k].glyphs) {
      if (!g.count || layouts[k].text[g.first] < 0x2E80) continue;
      const faces::Face& f = faces::glyph_face(layouts[k], g);
      if (f.cff && g.gid != 0) continue;
      elsewhere += "\n  " + text_model::to_utf8(layouts[k].text.substr(g.first, g.count)) + " in " +
                   (f.file.empty() ? "no face" : f.file) + ", glyph " + std::to_string(g.gid);
    }
  ASSERT_EQ(elsewhere, "") << "CJK characters laid out in no face of CFF outlines, where "
                              "fontconfig lists these for them:\n"
                           << cff_cjk;
  const auto one = drawn(layouts[1], U'\u4E00'), radical = drawn(layouts[1], U'\u2F00');
  ASSERT_TRUE(one.first && one.first->cff) << "U+4E00 is laid out in no face of CFF outlines";
  ASSERT_TRUE(one == radical) << "U+4E00 and U+2F00 are not one glyph of " << one.first->file;
  std::string args = dir_.string();
  for (const char* f : {"ps", "eps", "pdf", "svg"}) {
    const walk::Survey s = walk::survey(pic, true, layouts);
    ASSERT_EQ(s.faces.size(), 3u);
    const fs::path file = dir_ / (std::string("faces.") + f);
    std::ofstream out(file, std::ios::binary);
    const std::string fmt = f;
    const bool ok = fmt == "pdf"   ? vector::write_pdf(pic, s, out)
                    : fmt == "svg" ? vector::write_svg(pic, s, out)
                                   : vector::write_postscript(pic, s, out, fmt == "eps");
    ASSERT_TRUE(ok) << f;
    out.close();
    args += " " + file.string();
  }
  std::ofstream(dir_ / "texts.txt") << texts[0] << '\n' << texts[1] << '\n' << texts[2] << '\n';
  const fs::path script = fs::path(TESSIVAR_SOURCE_DIR) / "tests" / "ui" / "vector_faces_oracle.py";
  const fs::path log = dir_ / "oracle.log";
  const int rc = std::system(
      ("/usr/bin/python3 " + script.string() + " " + args + " > " + log.string() + " 2>&1")
          .c_str());
  std::ifstream in(log);
  std::stringstream said;
  said << in.rdbuf();
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) GTEST_SKIP() << said.str();
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << said.str();
}

}  // namespace
