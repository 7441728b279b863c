// The one layout of a text (ui_faces.h), which the vector files draw,
// held to Qt's own layout of the same text in the screen's face: the same
// face file, the same glyphs at the same places, and the face's missing
// glyph where the face has none (the screen draws no other face's glyph).

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_render_raster_internal.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace faces = ui::detail::faces;

struct QtGlyph {
  unsigned gid;
  double x;
};

// Qt's glyphs of a text in the face the screen draws it in.
std::vector<QtGlyph> qt_glyphs(const faces::TextLayout& t, QRawFont& face) {
  QTextLayout layout(QString::fromUcs4(t.text.data(), static_cast<qsizetype>(t.text.size())),
                     ui::detail::raster::screen_font(t));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<QtGlyph> out;
  for (const QGlyphRun& run : line.glyphRuns()) {
    face = run.rawFont();
    const auto ids = run.glyphIndexes();
    const auto at = run.positions();
    for (qsizetype i = 0; i < ids.size(); ++i) out.push_back({ids[i], at[i].x()});
  }
  return out;
}

TEST(TextFaces, GlyphsAndPlacesAreThoseOfTheScreensPainter) {
  ui_script::use();
  struct Case {
    int family, style;
    const char* text;
  };
  const Case cases[] = {
      {102, 0, "AVATAR Te To Ty LT"},                                          // kerning pairs
      {103, 1, "Intensity (arb. units) office"},                               // bold, ligatures
      {101, 2, "2\xC5 (\xB5s) d-spacing"},                                     // Latin-1, oblique
      {102, 3, "\xCE\xB8 \xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x9F\xD1\x80\xD0\xB8"},  // Greek, Cyrillic
      {103, 2, "e\xCC\x81 a\xCC\x88 n\xCC\x83"},                               // combining marks
      {102, 0, "x \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9D\x90\x80 y"},  // no glyph in the face
  };
  for (const Case& c : cases) {
    ui::Primitive p;
    p.type = ui::PrimType::Text;
    p.pts = {{10, 10}};
    p.text = c.text;
    p.font_family = c.family;
    p.font_style = c.style;
    p.char_height = 17.4f;
    p.char_width = 0;
    faces::TextLayout t;
    ASSERT_TRUE(faces::layout(p, t)) << c.text;
    ASSERT_FALSE(t.face->file.empty()) << c.text;
    EXPECT_EQ(t.em, 17.0) << "the screen's pixel size";
    QRawFont qt_face;
    const std::vector<QtGlyph> qt = qt_glyphs(t, qt_face);
    // The same face: Qt's has the very tables of the file the files embed.
    const QRawFont file_face(QString::fromStdString(t.face->file), t.em);
    EXPECT_EQ(qt_face.fontTable("head"), file_face.fontTable("head")) << c.text;
    EXPECT_EQ(qt_face.familyName().toStdString(), t.face->family) << c.text;
    ASSERT_EQ(t.glyphs.size(), qt.size()) << c.text;
    // Qt rounds each step to a 64th of a pixel; a kerning pair left out
    // or a glyph placed otherwise is a step apart by tenths.
    for (std::size_t i = 0; i < qt.size(); ++i) {
      EXPECT_EQ(t.glyphs[i].gid, qt[i].gid) << c.text << " glyph " << i;
      const double ours = i ? (t.glyphs[i].x - t.glyphs[i - 1].x) * t.em : t.glyphs[0].x * t.em;
      const double theirs = i ? qt[i].x - qt[i - 1].x : qt[0].x;
      EXPECT_NEAR(ours, theirs, 0.02) << c.text << " glyph " << i;
    }
  }
}

// A code point the face lacks is its missing glyph on the screen too, and
// stands for its code point, so that the files read back as the screen's
// text.
TEST(TextFaces, ACodePointTheFaceLacksIsTheMissingGlyphStandingForIt) {
  ui_script::use();
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.pts = {{0, 0}};
  p.text = "a\xE4\xB8\xAD";
  faces::TextLayout t;
  ASSERT_TRUE(faces::layout(p, t));
  ASSERT_EQ(t.glyphs.size(), 2u);
  EXPECT_EQ(t.glyphs[1].gid, 0u);
  EXPECT_EQ(t.text.substr(t.glyphs[1].first, t.glyphs[1].count), U"\u4E2D");
  QRawFont face;
  const std::vector<QtGlyph> qt = qt_glyphs(t, face);
  ASSERT_EQ(qt.size(), 2u);
  EXPECT_EQ(qt[1].gid, 0u);
}

}  // namespace
