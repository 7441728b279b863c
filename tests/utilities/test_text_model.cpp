// The kit's one text model: which bytes are UTF-8, what else is Latin-1,
// what the screen shows for control characters, and fields of a text by
// whole characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "utilities/text_model.h"

namespace {

namespace tm = text_model;

struct Case {
  const char* what;
  std::string bytes;
  std::u32string shown;
};

TEST(TextModel, DecodesUtf8AndElseLatin1AndBlanksControls) {
  const Case cases[] = {
      {"plain ASCII", "d-spacing", U"d-spacing"},
      {"the program's Latin-1", "d-spacing (\xC5)", U"d-spacing (\u00C5)"},
      {"Latin-1 micro sign", "TOF (\xB5sec)", U"TOF (\u00B5sec)"},
      {"UTF-8 in several scripts",
       "\xC3\x85ngstr\xC3\xB6m \xC2\xB5m 90\xC2\xB0 \xCE\xB8 \xCE\xB1\xCE\xB2\xCE\xB3",
       U"\u00C5ngstr\u00F6m \u00B5m 90\u00B0 \u03B8 \u03B1\u03B2\u03B3"},
      {"CJK and beyond the BMP", "\xE6\xB0\xB4 \xF0\x9F\x94\xAC", U"\u6C34 \U0001F52C"},
      {"overlong form is not UTF-8", "\xC0\xAF", U"\u00C0\u00AF"},
      // Bytes 0x80..0x9F taken as Latin-1 are C1 controls and show as blanks.
      {"surrogate is not UTF-8", "\xED\xA0\x80", U"\u00ED\u00A0 "},
      {"above U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", U"\u00F4   "},
      {"cut sequence is not UTF-8", "a\xC3", U"a\u00C3"},
      {"one bad byte makes the whole text Latin-1", "\xC3\xA5 \xE5", U"\u00C3\u00A5 \u00E5"},
      {"line ends, tab, NUL, DEL and escape show as blanks",
       std::string("a\nb\r\nc\td\x1B\x7F", 11) + std::string(1, '\0'), U"a b  c d    "},
      {"C1 controls of UTF-8 show as blanks", "x\xC2\x85y", U"x y"},
      {"C1 controls of Latin-1 show as blanks", "x\x85y", U"x y"},
      {"empty", "", U""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tm::shown(c.bytes), c.shown) << c.what;
    // What is shown goes back to UTF-8 and reads the same again.
    EXPECT_EQ(tm::shown(tm::to_utf8(tm::shown(c.bytes))), c.shown) << c.what;
  }
}

// A text put together from characters whose bytes the test knows: the
// expected field is the characters that lie wholly inside its bytes.
struct Pieces {
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> at;  // each character's bytes

  void add(const std::string& c) {
    at.emplace_back(bytes.size(), bytes.size() + c.size());
    bytes += c;
  }
  std::string inside(std::size_t lo, std::size_t hi) const {
    std::string out;
    for (const auto& [b, e] : at)
      if (b >= lo && e <= hi) out += bytes.substr(b, e - b);
    return out;
  }
};

// Every field and every cut of texts of 1-, 2-, 3- and 4-byte characters,
// led by 0 to 3 ASCII letters so that each bound falls at every byte of a
// character, and of texts that are not UTF-8 (taken byte for byte).
TEST(TextModel, FieldsAndCutsKeepWholeCharactersAtBothEnds) {
  std::vector<Pieces> texts;
  for (const std::string letter : {"a", "\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"})
    for (std::size_t lead = 0; lead < 4; ++lead) {
      Pieces t;
      for (std::size_t k = 0; k < lead; ++k) t.add("x");
      for (int k = 0; k < 5; ++k) t.add(letter);
      t.add("y");
      t.add("\xCE\xB8");
      texts.push_back(t);
    }
  // Latin-1: bytes that form no UTF-8 sequence, a lone 0xB5 and 0xB0 among
  // them; each byte is a character.
  for (const std::string latin1 : {"\xC5ngstr\xF6m \xB5m 90\xB0", "\xE9\xC5\xD6\xFF"}) {
    Pieces t;
    for (char c : latin1) t.add(std::string(1, c));
    texts.push_back(t);
  }
  int cases = 0;
  for (const Pieces& t : texts) {
    const std::string& s = t.bytes;
    const std::size_t n = s.size();
    for (std::size_t first = 0; first <= n + 1; ++first)
      for (std::size_t last = first == 0 ? 0 : first - 1; last <= n + 1; ++last, ++cases) {
        const std::size_t lo = first == 0 ? 0 : first - 1;
        EXPECT_EQ(tm::field(s, first, last), t.inside(lo, std::min(last, n)))
            << "columns " << first << "-" << last << " of " << s;
      }
    for (std::size_t width = 0; width <= n + 1; ++width) {
      const std::string want = t.inside(0, std::min(width, n));
      EXPECT_EQ(tm::cut(s, width), want) << width << " bytes of " << s;
      EXPECT_EQ(tm::cut_length(s, width), want.size()) << width << " bytes of " << s;
      // The padded form holds exactly the field's bytes, blanks after the
      // characters.
      EXPECT_EQ(tm::cut_padded(s, width), want + std::string(width - want.size(), ' '))
          << width << " bytes of " << s;
    }
  }
  EXPECT_GT(cases, 3000);
}

// A text whose bytes are UTF-8 only at the field's end keeps its characters
// there: the field is judged by its own bytes and the characters that
// straddle its ends, as the cut of a UTF-8 title before a stray byte.
TEST(TextModel, AFieldIsJudgedByItsOwnBytes) {
  const std::string line = "\xB5 Probe \xC3\x9F\xC3\xB6 run \xC3\x85\xC3\x85 \xFF";
  EXPECT_FALSE(tm::is_utf8(line));
  // Columns 10..18: the second byte of "\xC3\x9F" up to the first of "\xC3\x85".
  EXPECT_EQ(tm::field(line, 10, 18), "\xC3\xB6 run ");
  EXPECT_EQ(tm::cut(line, 1), "\xB5");
  // A field whose straddling character is no UTF-8 sequence is taken byte
  // for byte.
  EXPECT_EQ(tm::field("a\xC3\x85\x85"
                      "b",
                      4, 5),
            "\x85"
            "b");
  EXPECT_EQ(tm::field("\x80\x80\x80\x80\x80", 4, 5), "\x80\x80");
}

TEST(TextModel, BlankedWritesEachControlCharacterAsOneBlank) {
  struct Control {
    std::string bytes;  // the control character as the text holds it
    bool utf8;          // in a UTF-8 text, else a Latin-1 one
  };
  std::vector<Control> controls;
  for (int c = 0; c < 0x20; ++c) {
    controls.push_back({std::string(1, static_cast<char>(c)), true});
    controls.push_back({std::string(1, static_cast<char>(c)), false});
  }
  controls.push_back({"\x7F", true});
  controls.push_back({"\x7F", false});
  for (int c = 0x80; c < 0xA0; ++c) {
    controls.push_back({"\xC2" + std::string(1, static_cast<char>(c)), true});
    controls.push_back({std::string(1, static_cast<char>(c)), false});
  }
  for (const Control& c : controls) {
    // "Å" and "θ" around it, in the text's own encoding.
    const std::string before = c.utf8 ? "\xC3\x85" : "\xC5", after = c.utf8 ? "\xCE\xB8" : "\xF6";
    const std::string text = before + c.bytes + after + c.bytes;
    ASSERT_EQ(tm::is_utf8(text), c.utf8);
    EXPECT_EQ(tm::blanked(text), before + " " + after + " ")
        << std::hex << static_cast<int>(static_cast<unsigned char>(c.bytes.back()));
  }
  EXPECT_EQ(controls.size(), 2u * (32 + 1 + 32));
  // What is no control stays as it is: the no-break space in both
  // encodings, characters beyond the BMP, bytes 0x80..0x9F that continue a
  // UTF-8 character.
  for (const std::string kept : {"a\xC2\xA0"
                                 "b",
                                 "a\xA0"
                                 "b",
                                 "\xF0\x9F\x94\xAC \xE2\x80\x94", ""})
    EXPECT_EQ(tm::blanked(kept), kept);
}

// A text that is Latin-1 only through its C1 controls: blanks in their place
// alone would make it UTF-8 of other characters (" \xC3\xA9" reads " é");
// blanked, it reads as Latin-1 with the same characters, one of the blanks
// the no-break space. Texts that stay Latin-1 or become ASCII keep spaces.
TEST(TextModel, BlankedKeepsALatin1TextLatin1) {
  struct Case {
    std::string text;
    std::u32string read;  // what the blanked text reads as
  };
  const Case cases[] = {
      {"\x9F\xC3\xA9", U"\u00A0\u00C3\u00A9"},
      {"T\x85\xC3\xA9\x9B", U"T\u00A0\u00C3\u00A9 "},
      {"\xC3\x85\x85", U"\u00C3  "},
      {"\x85 abc", U"  abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_FALSE(tm::is_utf8(c.text));
    const std::string b = tm::blanked(c.text);
    EXPECT_EQ(tm::decoded(b), c.read);
    const bool ascii = std::all_of(b.begin(), b.end(), [](char ch) { return ch > 0; });
    EXPECT_EQ(tm::is_utf8(b), ascii);
  }
}

}  // namespace
