// The kit's one text model: which bytes are UTF-8, what else is Latin-1, and
// what the screen shows for control characters.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
