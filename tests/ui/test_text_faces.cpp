// The one layout of a text (ui_faces.h), which the screen and the vector
// files draw, held to Qt's own layout of the same text in the same face (an
// independent bidirectional algorithm and itemisation over the same
// shaper): the same face file, the same glyphs at the same places, right-
// to-left runs in the same visual order, and the face's missing glyph
// where the face has none. Ligatures are held apart, where Qt joins them.

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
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

// Qt's face for a text laid out by the kit: the same family, style and
// pixel size, no other face merged in for what the face lacks.
QFont qt_font(const faces::TextLayout& t) {
  const faces::Choice& c = t.face->chosen;
  QFont f(QString::fromLatin1(c.family));
  f.setPixelSize(static_cast<int>(t.em));
  f.setBold(c.bold);
  f.setItalic(c.italic);
  f.setStyleStrategy(QFont::NoFontMerging);
  return f;
}

// Whether a code point is one that shows nothing of its own (Unicode's
// default-ignorable code points: marks of direction, joiners, selectors),
// which Qt shows as its blank set to no width or leaves out, and the kit
// as the face's empty glyph: their glyphs are left out on both sides.
bool ignorable(char32_t c) {
  return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x180B && c <= 0x180F) ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// Qt's glyphs of a text, left to right on the line (Qt orders the runs by
// its own bidirectional algorithm, the paragraph's direction from the
// text).
std::vector<QtGlyph> qt_glyphs(const faces::TextLayout& t, QRawFont& face) {
  QTextLayout layout(QString::fromUcs4(t.text.data(), static_cast<qsizetype>(t.text.size())),
                     qt_font(t));
  QTextOption option;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  auto glyphs_of = [](const QList<QGlyphRun>& runs, std::vector<QtGlyph>& to, QRawFont* face) {
    for (const QGlyphRun& run : runs) {
      if (face) *face = run.rawFont();
      const auto ids = run.glyphIndexes();
      const auto at = run.positions();
      for (qsizetype i = 0; i < ids.size(); ++i) to.push_back({ids[i], at[i].x()});
    }
  };
  std::vector<QtGlyph> out;
  glyphs_of(line.glyphRuns(), out, &face);
  // Without the glyphs that only code points showing nothing have (Qt
  // gives each code point the glyphs of its whole cluster).
  std::vector<std::vector<QtGlyph>> of_char;
  qsizetype at = 0;
  for (char32_t c : t.text) {
    const qsizetype units = c > 0xFFFF ? 2 : 1;
    of_char.emplace_back();
    glyphs_of(line.glyphRuns(static_cast<int>(at), static_cast<int>(units)), of_char.back(),
              nullptr);
    at += units;
  }
  std::erase_if(out, [&](const QtGlyph& g) {
    bool any = false, all_ignorable = true;
    for (std::size_t i = 0; i < of_char.size(); ++i)
      for (const QtGlyph& o : of_char[i])
        if (o.gid == g.gid && std::fabs(o.x - g.x) < 1e-6) {
          any = true;
          all_ignorable = all_ignorable && ignorable(t.text[i]);
        }
    return any && all_ignorable;
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const QtGlyph& a, const QtGlyph& b) { return a.x < b.x; });
  return out;
}

faces::TextLayout laid_out(const char* text, int family, int style) {
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.pts = {{10, 10}};
  p.text = text;
  p.font_family = family;
  p.font_style = style;
  p.char_height = 17.4f;
  p.char_width = 0;
  faces::TextLayout t;
  EXPECT_TRUE(faces::layout(p, t)) << text;
  return t;
}

TEST(TextFaces, GlyphsAndPlacesAreThoseOfQtsLayout) {
  ui_script::use();
  struct Case {
    int family, style;
    const char* text;
  };
  const Case cases[] = {
      {102, 0, "AVATAR Te To Ty LT"},                                          // kerning pairs
      {103, 1, "Intensity (arb. units)"},                                      // bold
      {101, 2, "2\xC5 (\xB5s) d-spacing"},                                     // Latin-1, oblique
      {102, 3, "\xCE\xB8 \xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x9F\xD1\x80\xD0\xB8"},  // Greek, Cyrillic
      {103, 2, "e\xCC\x81 a\xCC\x88 n\xCC\x83 q\xCC\x81"},                     // combining marks
      {102, 0, "x \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9D\x90\x80 y"},  // no glyph in the face
      // Right-to-left runs with numbers, in a left-to-right title and alone.
      {102, 0, "Sample \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 25 K, scan 3"},
      {102, 0,
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA1\xD7\xA8\xD7\x99\xD7\xA7\xD7\x94 45"},
      {102, 1, "T = 300 K (\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA 12.5) end"},
      {101, 0, "\xD8\xB9\xD9\x8A\xD9\x86\xD8\xA9 7 \xD9\x85\xD9\x86 9"},
      // An override (the disguised name), an isolate, variation selectors.
      {101, 0,
       "abc\xE2\x80\xAE"
       "fed.txt"},
      {102, 0, "x\xE2\x81\xA7\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12\xE2\x81\xA9y"},
      {102, 0, "\xE2\x98\x83\xEF\xB8\x8E \xE2\x98\x83\xEF\xB8\x8F"},
      // Right-to-left paragraphs: Persian with its digits and a Latin end,
      // and texts whose first or last character has no direction of its
      // own, which stands where the paragraph's direction puts it.
      {102, 0,
       "\xD9\x86\xD9\x85\xD9\x88\xD9\x86\xD9\x87 \xDB\xB2\xDB\xB5 "
       "\xDA\xA9\xD9\x84\xD9\x88\xDB\x8C\xD9\x86 at 25 K"},
      {102, 0,
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA1\xD7\xA8\xD7\x99\xD7\xA7\xD7\x94 45."},
      {102, 0, "-\xD8\xB9\xD9\x8A\xD9\x86\xD8\xA9 7 (1)"},
  };
  for (const Case& c : cases) {
    const faces::TextLayout t = laid_out(c.text, c.family, c.style);
    ASSERT_FALSE(t.face->file.empty()) << c.text;
    EXPECT_EQ(t.em, 17.0) << "the screen's pixel size";
    QRawFont qt_face;
    const std::vector<QtGlyph> qt = qt_glyphs(t, qt_face);
    // The same face: Qt's has the very tables of the file the files embed.
    const QRawFont file_face(QString::fromStdString(t.face->file), t.em);
    EXPECT_EQ(qt_face.fontTable("head"), file_face.fontTable("head")) << c.text;
    EXPECT_EQ(qt_face.familyName().toStdString(), t.face->family) << c.text;
    std::vector<QtGlyph> kit;
    for (const faces::Glyph& g : t.glyphs) {
      const std::u32string own = t.text.substr(g.first, g.count);
      if (own.empty() || !std::all_of(own.begin(), own.end(), ignorable))
        kit.push_back({g.gid, g.x * t.em});
    }
    ASSERT_EQ(kit.size(), qt.size()) << c.text;
    // Qt rounds each step to a 64th of a pixel; a kerning pair left out,
    // a run out of its place or a glyph placed otherwise is a step apart
    // by tenths.
    for (std::size_t i = 0; i < qt.size(); ++i) {
      EXPECT_EQ(kit[i].gid, qt[i].gid) << c.text << " glyph " << i;
      EXPECT_NEAR(kit[i].x, qt[i].x, 0.05 * static_cast<double>(i + 1)) << c.text << " glyph " << i;
    }
  }
}

// The runs of a title that holds a right-to-left run: the digits within it
// keep their order, and each glyph stands for the code points it shows.
TEST(TextFaces, ANumberInARightToLeftRunReadsAsWritten) {
  ui_script::use();
  const faces::TextLayout t =
      laid_out("Sample \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 25 K", 102, 0);
  std::u32string seen;  // the code points of the glyphs, left to right
  for (const faces::Glyph& g : t.glyphs) seen += faces::glyph_text(t, g);
  const std::size_t two = seen.find(U'2');
  ASSERT_NE(two, std::u32string::npos);
  EXPECT_EQ(seen.substr(two, 2), U"25") << "the digits left to right, as written";
  // Visually: the Latin start, the digits, then the Arabic word, then K.
  EXPECT_LT(seen.find(U"Sample"), two);
  EXPECT_LT(two, seen.find(U'\u0627'));
  EXPECT_LT(seen.find(U'\u0627'), seen.find(U'K'));
  EXPECT_TRUE(faces::holds_right_to_left(t));
  for (std::size_t k = 1; k < t.glyphs.size(); ++k)
    EXPECT_LE(t.glyphs[k - 1].x, t.glyphs[k].x + 1e-9) << "glyphs left to right";
}

// No ligature in any face: a glyph for each letter of "fi", "fl", "ffi",
// "ffl", each standing for its one letter, so that every reader of a file
// takes the letters back.
TEST(TextFaces, LettersAreNotJoinedIntoLigatures) {
  ui_script::use();
  const char* text = "office affluent fifty flow ffi";
  for (int family : {101, 102, 103})
    for (int style : {0, 1, 2, 3}) {
      const faces::TextLayout t = laid_out(text, family, style);
      ASSERT_EQ(t.glyphs.size(), t.text.size()) << family << " " << style;
      for (std::size_t i = 0; i < t.glyphs.size(); ++i)
        EXPECT_EQ(faces::glyph_text(t, t.glyphs[i]), t.text.substr(i, 1))
            << family << " " << style << " glyph " << i;
    }
}

// A base with its combining marks stands for the precomposed character
// where the face draws one glyph for them, and for its own code points
// where it draws a mark on the base.
TEST(TextFaces, AGlyphOfABaseWithMarksStandsForItsComposedCharacter) {
  ui_script::use();
  const faces::TextLayout t = laid_out("Cafe\xCC\x81 n\xCC\x83 A\xCC\x8A q\xCC\x81", 102, 0);
  std::u32string seen;
  for (const faces::Glyph& g : t.glyphs) seen += faces::glyph_text(t, g);
  EXPECT_EQ(seen, U"Caf\u00E9 \u00F1 \u00C5 q\u0301");
}

// Canonical composition as Python's unicodedata.normalize("NFC", ...) gives
// it: marks reordered by class, blocked marks left apart, composition
// exclusions kept decomposed, Hangul syllables joined.
TEST(TextFaces, ComposedIsTheCanonicalComposition) {
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"e\u0301", U"\u00E9"},
      {U"\u00E9", U"\u00E9"},
      {U"e\u0323\u0302", U"\u1EC7"},        // dot below, then circumflex
      {U"e\u0302\u0323", U"\u1EC7"},        // the other order
      {U"a\u0301\u0301", U"\u00E1\u0301"},  // the second acute blocked
      {U"q\u0301", U"q\u0301"},             // no precomposed form
      {U"\u0958", U"\u0915\u093C"},         // a composition exclusion
      {U"\u212B", U"\u00C5"},               // the angstrom sign
      {U"\u1100\u1161\u11A8", U"\uAC01"},   // Hangul
      {U"\u0301a", U"\u0301a"},             // a mark with no base
      {U"A\u030A\u0301", U"\u01FA"},
      {U"\U0001F468\u200D\U0001F469", U"\U0001F468\u200D\U0001F469"},
  };
  for (const auto& [in, nfc] : cases) EXPECT_EQ(faces::composed(in), nfc);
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
