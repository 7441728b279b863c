// The one layout of a text (ui_faces.h), which the screen and the vector
// files draw, held to Qt's own layout of the same text in the same family
// (an independent bidirectional algorithm, itemisation and choice of faces
// over the same shaper) and to fontconfig's own sorted list of faces
// (fc-match -s): the same face for each glyph, the same glyphs at the same
// places, right-to-left runs in the same visual order, each code point the
// family's face lacks in the first face fontconfig offers with it, and the
// chosen face's missing glyph where no face has it. Ligatures are held
// apart, where Qt joins them. The screen's painting of texts in other
// scripts is held to Qt's painter.

#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_render_raster_internal.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace faces = ui::detail::faces;

using commands::output_of;

// A face as fontconfig's own command lists it, with its character set.
struct Offer {
  std::string file;
  int index = 0;
  bool outlines = false;  // TrueType's or CFF's, which the kit reads
  std::vector<std::pair<char32_t, char32_t>> chars;
  bool has(char32_t c) const {
    return std::any_of(chars.begin(), chars.end(),
                       [c](const auto& r) { return r.first <= c && c <= r.second; });
  }
};

// fc-match's sorted list for a pattern (once per pattern).
const std::vector<Offer>& sorted_offers(const std::string& pattern) {
  static std::map<std::string, std::vector<Offer>> seen;
  auto it = seen.find(pattern);
  if (it != seen.end()) return it->second;
  std::vector<Offer>& list = seen[pattern];
  std::istringstream lines(output_of(
      "fc-match -s -f '%{file}\\t%{index}\\t%{outline}\\t%{fontformat}\\t%{charset}\\n' '" +
      pattern + "' 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Offer o;
    std::string index, outline, format, ranges;
    std::getline(fields, o.file, '\t');
    std::getline(fields, index, '\t');
    std::getline(fields, outline, '\t');
    std::getline(fields, format, '\t');
    std::getline(fields, ranges);
    o.index = std::atoi(index.c_str());
    o.outlines = outline == "True" && (format == "TrueType" || format == "CFF");
    std::istringstream words(ranges);
    for (std::string w; words >> w;) {
      const std::size_t dash = w.find('-');
      const auto lo = static_cast<char32_t>(std::stoul(w.substr(0, dash), nullptr, 16));
      const auto hi = dash == std::string::npos
                          ? lo
                          : static_cast<char32_t>(std::stoul(w.substr(dash + 1), nullptr, 16));
      o.chars.emplace_back(lo, hi);
    }
    list.push_back(std::move(o));
  }
  return list;
}

// The pattern the kit asks fontconfig with for a choice.
std::string pattern_of(const faces::Choice& c) {
  return std::string(c.family) + ":weight=" + (c.bold ? "200" : "80") +
         ":slant=" + (c.italic ? "100" : "0") + ":width=100";
}

// The first face of fontconfig's sorted list for a pattern that has a code
// point; nullptr when none has.
const Offer* first_offer(const std::string& pattern, char32_t c) {
  for (const Offer& o : sorted_offers(pattern))
    if (o.outlines && o.has(c)) return &o;
  return nullptr;
}

// Whether a face is installed, by its family's name.
bool installed(const std::string& family) {
  return output_of("fc-list '" + family + "' family").find(family) != std::string::npos;
}

// A face as Qt's raw font (a face of a collection through its tables).
QRawFont raw_of(const faces::Face& f, double em) {
  if (f.index == 0) return QRawFont(QString::fromStdString(f.file), em);
  const std::string bytes = f.standalone();
  return QRawFont(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), em);
}

// Whether Qt's face is the kit's: the same family and the very same head
// table (the face's dates, box and style bits).
bool same_face(const QRawFont& qt, const faces::Face& f, double em) {
  // Held for the run, as the renderer holds its own: a raw font let go
  // after the application has gone takes Qt's font data with it.
  static auto* ours = new std::map<int, QRawFont>;
  auto it = ours->find(f.id);
  if (it == ours->end()) it = ours->emplace(f.id, raw_of(f, em)).first;
  return qt.familyName().toStdString() == f.family &&
         qt.fontTable("head") == it->second.fontTable("head");
}

std::string face_name(const QRawFont& f) {
  return (f.familyName() + " " + f.styleName()).toStdString();
}

struct QtGlyph {
  unsigned gid;
  double x;
  QRawFont face;
};

// Qt's face for a text laid out by the kit: the same family, style and
// pixel size, Qt's own faces merged in for what the family's face lacks.
QFont qt_font(const faces::TextLayout& t) {
  const faces::Choice& c = t.face->chosen;
  QFont f(QString::fromLatin1(c.family));
  f.setPixelSize(static_cast<int>(t.em));
  f.setBold(c.bold);
  f.setItalic(c.italic);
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
// text), each with the face Qt drew it from.
std::vector<QtGlyph> qt_glyphs(const faces::TextLayout& t) {
  QTextLayout layout(QString::fromUcs4(t.text.data(), static_cast<qsizetype>(t.text.size())),
                     qt_font(t));
  QTextOption option;
  option.setTextDirection(Qt::LayoutDirectionAuto);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  auto glyphs_of = [](const QList<QGlyphRun>& runs, std::vector<QtGlyph>& to) {
    for (const QGlyphRun& run : runs) {
      const auto ids = run.glyphIndexes();
      const auto at = run.positions();
      for (qsizetype i = 0; i < ids.size(); ++i) to.push_back({ids[i], at[i].x(), run.rawFont()});
    }
  };
  std::vector<QtGlyph> out;
  glyphs_of(line.glyphRuns(), out);
  // Without the glyphs that only code points showing nothing have (Qt
  // gives each code point the glyphs of its whole cluster).
  std::vector<std::vector<QtGlyph>> of_char;
  qsizetype at = 0;
  for (char32_t c : t.text) {
    const qsizetype units = c > 0xFFFF ? 2 : 1;
    of_char.emplace_back();
    glyphs_of(line.glyphRuns(static_cast<int>(at), static_cast<int>(units)), of_char.back());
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

// Where Qt draws a glyph from another face than the kit, the one reason
// found for it: Qt asks fontconfig for the faces of kana and Hangul with
// the script's language (ja, ko), and fontconfig's rules for that language
// put the serif and mono CJK faces of it first (Noto Serif CJK KR, Noto
// Sans Mono CJK JP), where the sorted list for the family alone, which the
// kit takes as the desktop's order, gives Noto Sans CJK JP; and Qt draws
// the blanks and digits within a run of a script that the family's face
// has no OpenType tables for (Devanagari) in the run's face ("OpenType
// support missing" for the face, Qt says), where the kit draws every code
// point the family's face has in that face. An empty text when Qt's face
// has no such reason.
std::string why_qt_differs(const faces::TextLayout& t, std::size_t at, const QtGlyph& qt,
                           const QtGlyph* qt_before) {
  const char32_t c = t.text[at];
  const QChar::Script script = QChar::script(c);
  const char* lang = script == QChar::Script_Hangul ? "ko"
                     : script == QChar::Script_Hiragana || script == QChar::Script_Katakana
                         ? "ja"
                         : nullptr;
  if (lang) {
    const Offer* o = first_offer(pattern_of(t.face->chosen) + ":lang=" + lang, c);
    if (o && qt.face.familyName().toStdString() == faces::face_of_file(o->file, o->index).family)
      return std::string("the faces fontconfig sorts first for lang=") + lang;
  }
  if (script == QChar::Script_Common && qt_before && qt_before->face == qt.face)
    return "a blank or digit in the face of Qt's run around it";
  return {};
}

// Each glyph's face is the one fontconfig's sorted list (fc-match -s) for
// the family and style gives first with the glyph of the glyph's code
// point; where Qt takes the same face, the glyph and its place are Qt's;
// where it takes another (for a reason of why_qt_differs, noted in the
// test's output), the glyph is the face's own for the code point and the
// places are Qt's again after it.
struct Tally {
  int fallback = 0, missing = 0;  // code points from other faces, and of missing glyphs
  std::vector<std::string> notes;
};
Tally expect_qts_glyphs_and_fontconfigs_faces(const char* text, int family, int style) {
  Tally tally;
  const faces::TextLayout t = laid_out(text, family, style);
  EXPECT_FALSE(t.face->file.empty()) << text;
  EXPECT_EQ(t.em, 17.0) << "the screen's pixel size";
  const std::string pattern = pattern_of(t.face->chosen);
  const std::vector<QtGlyph> qt = qt_glyphs(t);
  std::vector<const faces::Glyph*> kit;
  for (const faces::Glyph& g : t.glyphs) {
    const std::u32string own = t.text.substr(g.first, g.count);
    if (own.empty() || !std::all_of(own.begin(), own.end(), ignorable)) kit.push_back(&g);
  }
  // Left to right, as Qt's are (marks over one letter by their offsets).
  std::stable_sort(kit.begin(), kit.end(),
                   [](const faces::Glyph* a, const faces::Glyph* b) { return a->x < b->x; });
  EXPECT_EQ(kit.size(), qt.size()) << text;
  if (kit.size() != qt.size()) return tally;
  // Qt rounds each step to a 64th of a pixel; a kerning pair left out,
  // a run out of its place or a glyph placed otherwise is a step apart
  // by tenths.
  double shift = 0;
  int steps = 0;
  bool apart = false;
  for (std::size_t i = 0; i < qt.size(); ++i) {
    const faces::Glyph& g = *kit[i];
    const faces::Face& f = faces::glyph_face(t, g);
    const char32_t c = t.text[g.first];
    const std::string where = std::string(text) + " glyph " + std::to_string(i);
    if (&f != t.face) tally.fallback += static_cast<int>(g.count);
    if (g.gid == 0) tally.missing += static_cast<int>(g.count);
    if (!ignorable(c)) {
      const Offer* o = first_offer(pattern, c);
      if (o) {
        EXPECT_TRUE(f.file == o->file && f.index == o->index)
            << where << ": " << f.file << " " << f.index << ", fontconfig's " << o->file << " "
            << o->index;
      } else {
        EXPECT_EQ(&f, t.face) << where << ": no face has it";
        EXPECT_EQ(g.gid, 0u) << where;
      }
    }
    if (same_face(qt[i].face, f, t.em)) {
      EXPECT_EQ(g.gid, qt[i].gid) << where;
      if (apart) shift = qt[i].x - g.x * t.em, steps = 0, apart = false;
      EXPECT_NEAR(g.x * t.em + shift, qt[i].x, 0.05 * ++steps) << where;
      continue;
    }
    const std::string why = why_qt_differs(t, g.first, qt[i], i > 0 ? &qt[i - 1] : nullptr);
    EXPECT_FALSE(why.empty()) << where << ": Qt's face " << face_name(qt[i].face) << ", ours "
                              << f.family;
    const QList<quint32> own = raw_of(f, t.em).glyphIndexesForString(QString::fromUcs4(&c, 1));
    EXPECT_TRUE(own.size() == 1 && own[0] == g.gid) << where;
    std::string note = f.family + " where Qt takes " + face_name(qt[i].face) + " (" + why + ")";
    if (std::find(tally.notes.begin(), tally.notes.end(), note) == tally.notes.end())
      tally.notes.push_back(note);
    apart = true;
  }
  return tally;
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
    const Tally tally = expect_qts_glyphs_and_fontconfigs_faces(c.text, c.family, c.style);
    EXPECT_EQ(tally.fallback, 0) << c.text << ": the family's face has every glyph";
    EXPECT_TRUE(tally.notes.empty()) << c.text;
  }
}

// Texts in the scripts of the faces a user of them has installed, in the
// three families, regular and bold: each character in the family's face
// where it has the glyph, else in the face fontconfig offers first with it,
// none drawn as the missing glyph. The output notes, per text and face, how
// many characters came from other faces and where Qt takes another face.
TEST(TextFaces, TextsInOtherScriptsTakeTheFacesTheSystemOffers) {
  ui_script::use();
  struct Script {
    const char* text;
    const char* face;  // a face that has its letters, and its package
  };
  const Script scripts[] = {
      {"\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A "
       "\xE8\xA9\xA6\xE6\x96\x99 12",
       "Noto Sans CJK JP (fonts-noto-cjk)"},  // Japanese
      {"\xE6\xA0\xB7\xE5\x93\x81 \xE6\xB5\x8B\xE9\x87\x8F 25 K",
       "Noto Sans CJK JP (fonts-noto-cjk)"},  // Chinese
      {"\xEC\x8B\x9C\xEB\xA3\x8C \xEC\xB8\xA1\xEC\xA0\x95 3",
       "Noto Sans CJK JP (fonts-noto-cjk)"},  // Korean
      {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
       "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 25 K",
       "Lohit Devanagari (fonts-lohit-deva)"},  // Hindi
      {"\xE0\xB8\x95\xE0\xB8\xB1\xE0\xB8\xA7\xE0\xB8\xAD\xE0\xB8\xA2\xE0\xB9\x88\xE0\xB8\xB2"
       "\xE0\xB8\x87 \xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 3",
       "Garuda (fonts-tlwg-garuda-ttf)"},  // Thai
      {"Quartz \xE7\x9F\xB3\xE8\x8B\xB1 scan 3 \xE2\x80\x94 \xE6\xB5\x8B\xE9\x87\x8F",
       "Noto Sans CJK JP (fonts-noto-cjk)"},  // Latin and CJK
  };
  std::vector<std::string> absent;
  for (const Script& s : scripts) {
    const std::string face = s.face;
    if (!installed(face.substr(0, face.find(" (")))) {
      if (std::find(absent.begin(), absent.end(), face) == absent.end()) absent.push_back(face);
      continue;
    }
    for (int family : {102, 103, 101})
      for (int style : {0, 1}) {
        const Tally tally = expect_qts_glyphs_and_fontconfigs_faces(s.text, family, style);
        EXPECT_GT(tally.fallback, 0) << s.text;
        EXPECT_EQ(tally.missing, 0) << s.text << ": a face is installed for every letter";
        std::printf("%s | %s%s: %d characters from other faces, %d missing\n", s.text,
                    faces::face(family, style).family.c_str(), style ? " bold" : "", tally.fallback,
                    tally.missing);
        for (const std::string& n : tally.notes) std::printf("    %s\n", n.c_str());
      }
  }
  if (!absent.empty()) {
    std::string which;
    for (const std::string& a : absent) which += (which.empty() ? "" : ", ") + a;
    GTEST_SKIP() << "not installed: " << which;
  }
}

// How far two images of black on white apart are: the pixels whose grey
// differs by more than half (more than a glyph placed a quarter of a pixel
// apart changes an edge by), out of the pixels either one inks.
struct Apart {
  int differ = 0, inked = 0;
};
Apart apart(const QImage& a, const QImage& b) {
  Apart out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int ga = qGray(a.pixel(x, y)), gb = qGray(b.pixel(x, y));
      out.inked += ga < 192 || gb < 192;
      out.differ += std::abs(ga - gb) > 128;
    }
  return out;
}

// The screen's painting of texts in other scripts, each letter in the face
// the system offers for it, is Qt's painter's drawing of the same texts in
// the same family (the glyphs apart by Qt's rounding of their places at
// most): letters where the family's face has none, not missing-glyph
// boxes. In the sans family, whose faces Qt takes too (its Korean face is
// another of the same collection, with the same glyphs).
TEST(TextFaces, TextsInOtherScriptsArePaintedAsQtsPainterDrawsThem) {
  ui_script::use();
  for (const char* face : {"Noto Sans CJK JP", "Lohit Devanagari", "Garuda"})
    if (!installed(face)) GTEST_SKIP() << "not installed: " << face;
  const char* const texts[] = {
      "\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A \xE8\xA9\xA6\xE6\x96\x99 12",
      "\xEC\x8B\x9C\xEB\xA3\x8C \xEC\xB8\xA1\xEC\xA0\x95 3",
      "\xE0\xB8\x95\xE0\xB8\xB1\xE0\xB8\xA7\xE0\xB8\xAD\xE0\xB8\xA2\xE0\xB9\x88\xE0\xB8\xB2"
      "\xE0\xB8\x87 \xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 3",
      "Sample "
      "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
      "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0",
  };
  for (const char* text : texts) {
    ui::Primitive p;
    p.type = ui::PrimType::Text;
    p.pts = {{20, 30}};
    p.text = text;
    p.font_family = 102;
    p.char_height = 24;
    p.char_width = 0;
    faces::TextLayout t;
    ASSERT_TRUE(faces::layout(p, t));
    // The baseline's start on whole pixels, where Qt's painter puts it.
    p.pts = {{20, 30 - static_cast<float>(t.baseline)}};
    ASSERT_TRUE(faces::layout(p, t));
    QImage ours(360, 50, QImage::Format_RGB32), qts(ours.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    qts.fill(Qt::white);
    ui::detail::render_raster(ours, {p}, 0);
    {
      QPainter qp(&qts);
      qp.setRenderHint(QPainter::TextAntialiasing);
      qp.setPen(Qt::black);
      qp.setFont(qt_font(t));
      qp.drawText(QPointF(t.ox, t.oy), QString::fromUtf8(text));
    }
    const Apart d = apart(ours, qts);
    EXPECT_GT(d.inked, 200) << text;
    EXPECT_LE(d.differ, d.inked / 100) << text << " in " << t.face->family << ": " << d.differ
                                       << " of " << d.inked << " pixels apart";
  }
}

// A face of a collection past its first (which Qt's raw font cannot take
// by number) is painted from its own glyphs: the screen's painting of the
// glyphs of the serif face in a collection of the sans and serif faces
// (made by fontTools) is, pixel for pixel, Qt's drawing of the same glyphs
// at the same places from the serif face's own file.
TEST(TextFaces, AFaceOfACollectionPastItsFirstIsPaintedFromItsOwnGlyphs) {
  ui_script::use();
  const std::string sans = output_of("fc-match -f '%{file}' 'DejaVu Sans'");
  const std::string serif = output_of("fc-match -f '%{file}' 'DejaVu Serif'");
  if (sans.find("DejaVuSans") == std::string::npos ||
      serif.find("DejaVuSerif") == std::string::npos)
    GTEST_SKIP() << "not installed: DejaVu Sans and DejaVu Serif";
  const std::string dir = temp_folder::make("tessivar-text-faces");
  ASSERT_FALSE(dir.empty());
  const std::string collection = dir + "/two.ttc";
  const int rc = std::system(
      ("/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont, TTCollection; "
       "c = TTCollection(); c.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]; "
       "c.save(sys.argv[3])' '" +
       sans + "' '" + serif + "' '" + collection + "' 2>/dev/null")
          .c_str());
  if (rc != 0) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "no fontTools to make a collection with (python3-fonttools)";
  }
  const faces::Face& f = faces::face_of_file(collection, 1);
  EXPECT_EQ(f.family, "DejaVu Serif");
  const QRawFont qt(QString::fromStdString(serif), 30);
  ASSERT_TRUE(qt.isValid());
  const QList<quint32> ids = qt.glyphIndexesForString("Ag 0 Rtf");
  const QList<QPointF> steps = qt.advancesForGlyphIndexes(ids);
  faces::TextLayout t;
  t.face = &f;
  t.em = 30;
  t.runs = {{0, static_cast<std::size_t>(ids.size()), false, &f}};
  QList<QPointF> at;
  double x = 0;
  for (qsizetype k = 0; k < ids.size(); ++k) {
    t.glyphs.push_back({ids[k], x / t.em, 0, static_cast<std::size_t>(k), 1, 0});
    at.push_back(QPointF(x, 0));
    x += steps[k].x();
  }
  QImage ours(220, 50, QImage::Format_RGB32), qts(ours.size(), QImage::Format_RGB32);
  for (QImage* img : {&ours, &qts}) {
    img->fill(Qt::white);
    QPainter qp(img);
    qp.setRenderHint(QPainter::TextAntialiasing);
    qp.setPen(Qt::black);
    qp.translate(10, 38);
    if (img == &ours) {
      ui::detail::raster::paint_glyphs(qp, t);
    } else {
      QGlyphRun run;
      run.setRawFont(qt);
      run.setGlyphIndexes(ids);
      run.setPositions(at);
      qp.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  std::filesystem::remove_all(dir);
  const Apart d = apart(ours, qts);
  EXPECT_GT(d.inked, 200);
  EXPECT_EQ(ours, qts) << d.differ << " of " << d.inked << " pixels apart";
}

// A face is loaded once per file, whether a choice asks for it or another
// choice's text takes it as a fallback: loaded by its file first, it is
// still the choice's own when the choice then asks for it.
TEST(TextFaces, AFaceLoadedByItsFileFirstIsTheChoiceItIsThenChosenFor) {
  const std::string file = output_of("fc-match -f '%{file}' 'DejaVu Serif:bold:slant=100'");
  if (file.empty()) GTEST_SKIP() << "not installed: DejaVu Serif Bold Italic";
  const faces::Face& by_file = faces::face_of_file(file, 0);
  const faces::Face& chosen = faces::face(103, 3);
  EXPECT_EQ(&chosen, &by_file);
  EXPECT_STREQ(chosen.chosen.family, "DejaVu Serif");
  EXPECT_TRUE(chosen.chosen.bold && chosen.chosen.italic);
}

// A face's family, style, bold and italic, by which every file names it,
// are fontconfig's for the very face (fc-scan of its file and number): one
// of its families, one of its styles, bold from a semibold weight on,
// italic or oblique. The kit's faces, the faces a text of CJK and
// Devanagari falls back to, and faces by file of a collection past its
// first, of semibold and light weights and of CFF outlines, where
// installed.
TEST(TextFaces, AFacesNamesAreFontconfigsForIt) {
  std::vector<const faces::Face*> table;
  for (int family : {101, 102, 103})
    for (int style = 0; style < 4; ++style) table.push_back(&faces::face(family, style));
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.pts = {{0.f, 0.f}};
  p.text = "\xE7\x9F\xB3\xE8\x8B\xB1 \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE";
  p.font_family = 102;
  p.char_height = 20;
  faces::TextLayout t;
  ASSERT_TRUE(faces::layout(p, t));
  for (const faces::Run& r : t.runs) table.push_back(r.face);
  for (auto [file, index] : std::initializer_list<std::pair<const char*, int>>{
           {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
           {"/usr/share/fonts/truetype/lato/Lato-Semibold.ttf", 0},
           {"/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf", 0},
           {"/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf", 0},
           {"/usr/share/fonts/opentype/urw-base35/URWBookman-LightItalic.otf", 0}})
    if (std::filesystem::exists(file)) table.push_back(&faces::face_of_file(file, index));
  std::size_t checked = 0;
  for (const faces::Face* f : table) {
    if (f->file.empty()) continue;
    std::istringstream lines(
        output_of("fc-scan -f '%{index}\\t%{family}\\t%{style}\\t%{weight}\\t%{slant}\\n' '" +
                  f->file + "'"));
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string index, families, styles, weight, slant;
      std::getline(fields, index, '\t');
      std::getline(fields, families, '\t');
      std::getline(fields, styles, '\t');
      std::getline(fields, weight, '\t');
      std::getline(fields, slant);
      if (std::atoi(index.c_str()) != f->index || found) continue;
      found = true;
      const std::string what = f->file + " #" + index + ": " + families + " / " + styles;
      EXPECT_NE(("," + families + ",").find("," + f->family + ","), std::string::npos) << what;
      EXPECT_NE(("," + styles + ",").find("," + f->style + ","), std::string::npos)
          << what << " where the face says " << f->style;
      EXPECT_EQ(f->bold, std::atoi(weight.c_str()) >= 180) << what << " weight " << weight;
      EXPECT_EQ(f->italic, std::atoi(slant.c_str()) > 0) << what << " slant " << slant;
    }
    EXPECT_TRUE(found) << f->file << " #" << f->index << " not scanned";
    ++checked;
  }
  EXPECT_GE(checked, 14u);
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

// Each cluster's text once, in every face: the glyphs read in logical
// order give the text back as it was typed (code point for code point
// where it was typed composed, as every glyph stands for its text
// composed; else canonically the same), each code point under one glyph,
// none twice; a glyph that stands
// for nothing (count 0) is a further glyph of a cluster that has more
// glyphs than code points: a vowel its face draws in two parts (Thai SARA
// AM, which the face draws as NIKHAHIT and SARA AA, and Lao AM stand on
// their part after the consonant; the Bengali and Tamil vowels drawn on
// both sides of their consonant stand on their glyphs from the left, the
// consonant first, never for the parts they decompose into, which are not
// the text typed). Also a text of marks alone (one cluster of
// six glyphs), marks over letters drawn apart, Devanagari conjuncts,
// Arabic with its marks set right to left, CJK among Latin.
TEST(TextFaces, EachClustersTextStandsUnderItsGlyphsOnce) {
  ui_script::use();
  struct Case {
    int family;
    const char* text;
  };
  const Case cases[] = {
      {102, "\xCC\x81\xCC\x88\xCC\xA3\xCC\xA7\xCC\x8A\xD9\x91"},
      {103, "q\xCC\x81\xCC\xA3 x\xCC\x88\xCC\xA7"},
      {102,
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
       "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 25 K"},
      {101,
       "\xE0\xB8\x95\xE0\xB8\xB1\xE0\xB8\xA7\xE0\xB8\xAD\xE0\xB8\xA2\xE0\xB9\x88\xE0\xB8\xB2"
       "\xE0\xB8\x87 \xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3"},
      {102,
       "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3 \xE0\xB8\x84\xE0\xB9\x88\xE0\xB8\xB3 "
       "\xE0\xB8\x97\xE0\xB8\xB3"},
      {102, "\xE0\xBA\xA5\xE0\xBA\xB3"},
      {102, "\xE0\xA6\x95\xE0\xA7\x8B\xE0\xA6\xA8"},
      {102, "\xE0\xAE\x95\xE0\xAF\x8A\xE0\xAE\x9F\xE0\xAF\x81"},
      {102, "x \xD8\xA8\xD9\x91\xD9\x8E \xD9\x85\xD9\x90\xD9\x86 7"},
      {103, "Quartz \xE7\x9F\xB3\xE8\x8B\xB1 scan 3"},
  };
  int further = 0;
  for (const Case& c : cases) {
    const faces::TextLayout t = laid_out(c.text, c.family, 0);
    std::vector<int> under(t.text.size(), 0);
    std::vector<const faces::Glyph*> logical;
    for (const faces::Glyph& g : t.glyphs) {
      EXPECT_LE(g.first + g.count, t.text.size()) << c.text;
      for (std::size_t i = g.first; i < g.first + g.count && i < under.size(); ++i) ++under[i];
      if (faces::glyph_text(t, g).empty()) {
        ++further;
        // A further glyph of a cluster: another glyph of it stands for text.
        EXPECT_TRUE(std::any_of(t.glyphs.begin(), t.glyphs.end(), [&](const faces::Glyph& o) {
          return &o != &g && o.first >= g.first && !faces::glyph_text(t, o).empty() &&
                 std::abs(faces::pen_at(t, o) - faces::pen_at(t, g)) < 1e-9;
        })) << c.text;
      }
      logical.push_back(&g);
    }
    for (std::size_t i = 0; i < under.size(); ++i)
      EXPECT_EQ(under[i], 1) << c.text << ": code point " << i << " under " << under[i]
                             << " glyphs";
    std::stable_sort(
        logical.begin(), logical.end(),
        [](const faces::Glyph* a, const faces::Glyph* b) { return a->first < b->first; });
    std::u32string back;
    for (const faces::Glyph* g : logical) back += faces::glyph_text(t, *g);
    if (faces::composed(t.text) == t.text)
      EXPECT_EQ(back, t.text) << c.text;
    else
      EXPECT_EQ(faces::composed(back), faces::composed(t.text)) << c.text;
  }
  EXPECT_GT(further, 0) << "no cluster of more glyphs than code points";
}

// A text of combining marks alone, exported as a PDF: each of its glyphs
// reads back as its own mark, in order, with no replacement character
// (pdftotext and mutool).
TEST(TextFaces, AMarksOnlyTextReadsBackWholeFromAPdf) {
  ui_script::use();
  const std::string dir = temp_folder::make("tessivar-text-faces");
  ASSERT_FALSE(dir.empty());
  const std::string pdf = dir + "/marks.pdf";
  ui::Picture pic{400, 200, {}};
  ui::Primitive p;
  p.type = ui::PrimType::Text;
  p.pts = {{100, 100}};
  p.text = "\xCC\x81\xCC\x88\xCC\xA3\xCC\xA7\xCC\x8A\xD9\x91";
  p.font_family = 102;
  p.char_height = 40;
  pic.prims.push_back(p);
  ASSERT_TRUE(ui::render_picture_file(pic, pdf, "pdf"));
  const std::string marks = "\xCC\x81\xCC\x88\xCC\xA3\xCC\xA7\xCC\x8A\xD9\x91";
  int readers = 0;
  for (const std::string reader : {"pdftotext -enc UTF-8", "mutool draw -q -F txt -o -"}) {
    const std::string tool = reader.substr(0, reader.find(' '));
    if (output_of("command -v " + tool).empty()) continue;
    ++readers;
    const std::string text =
        output_of(reader + " '" + pdf + "'" + (tool == "pdftotext" ? " -" : "") + " 2>/dev/null");
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << tool << ": " << text;
    EXPECT_NE(text.find(marks), std::string::npos) << tool << ": " << text;
  }
  std::filesystem::remove_all(dir);
  if (readers == 0) GTEST_SKIP() << "neither pdftotext nor mutool is installed";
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

// A code point no installed face has (one Unicode leaves unassigned) is
// the chosen face's missing glyph, on the screen as in Qt's layout, and
// stands for its code point, so that the files read back as the screen's
// text.
TEST(TextFaces, ACodePointNoFaceHasIsTheChosenFacesMissingGlyphStandingForIt) {
  ui_script::use();
  ASSERT_EQ(output_of("fc-list ':charset=378' file"), "") << "a face has U+0378";
  const faces::TextLayout t = laid_out("a\xCD\xB8", 102, 0);
  ASSERT_EQ(t.glyphs.size(), 2u);
  EXPECT_EQ(t.glyphs[1].gid, 0u);
  EXPECT_EQ(&faces::glyph_face(t, t.glyphs[1]), t.face);
  EXPECT_EQ(t.text.substr(t.glyphs[1].first, t.glyphs[1].count), U"\u0378");
  const std::vector<QtGlyph> qt = qt_glyphs(t);
  ASSERT_EQ(qt.size(), 2u);
  EXPECT_EQ(qt[1].gid, 0u);
  EXPECT_TRUE(same_face(qt[1].face, *t.face, t.em));
}

}  // namespace
