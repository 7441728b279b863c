// The flat dialog tables and their accessors: the answers for absent dialogs
// and fields, text buffers, every accessor against the typed view over the
// whole catalogue of both programs, and the catalogue's consistency.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/build_variant.h"
#include "resources/resource_dialogs.h"

using namespace resource_dialogs;

namespace {

// The bool parameter goes into the global switch build_variant::earlier, so each TEST_P body runs
// once for each program and its calls read that program's tables. Where the two differ, a test
// asks GetParam() for the expected figure.
class Accessors : public ::testing::TestWithParam<bool> {
 protected:
  // The switch has to be set before the body runs, because tables() and dialogs() take no argument
  // that names the program.
  void SetUp() override { build_variant::earlier = GetParam(); }
  // The switch is global and outlives the test, so it goes back to false; otherwise later tests in
  // the same process would run with the value of the last parameter.
  void TearDown() override { build_variant::earlier = false; }
};

// The text of a buffer filled by an accessor, up to its NUL.
std::string until_nul(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// The NUL-terminated text at a 0-based position of a buffer.
std::string text_at(const std::string& buffer, int position) {
  // A position past the end, or a negative one, which the cast turns into a huge number, makes
  // substr throw. A caller that may hold the offset -1 of a field without text has to test for it
  // first.
  return until_nul(buffer.substr(static_cast<std::size_t>(position)));
}

// An empty string also counts as blank. A buffer with a NUL in it does not, so this tells a purely
// blank-filled answer from an empty text closed by a NUL.
bool all_blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// The four types that take typed input. The grid test below allows these and check boxes as
// columns of a row template.
bool is_edit(FieldType t) {
  return t == FieldType::string || t == FieldType::integer || t == FieldType::real ||
         t == FieldType::double_real;
}

// Corners of a rectangle in dialog coordinates. x1 and y1 are the first position beyond it: x 10
// and width 5 give x0 = 10 and x1 = 15.
struct Box {
  int x0, y0, x1, y1;
};

// The area a field covers while no list is open. A combo box at y = 20 with height 60 ends at 20 +
// 14 = 34, not at 80; one lower than 14 keeps its own height.
Box visible_box(const FieldDef& f) {
  // An open combo box's height includes its list; closed it is one line.
  int h = f.type == FieldType::combo_box ? std::min(f.height, 14) : f.height;
  return {f.x, f.y, f.x + f.width, f.y + h};
}

// The comparisons are strict, so boxes that merely touch do not overlap: with x from 0 to 10 and
// from 10 to 20, the test 10 < 10 fails.
bool overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// The lambda gives each instance a readable suffix, so a failure shows whether the full program
// (false) or the earlier one (true) was running.
INSTANTIATE_TEST_SUITE_P(BothPrograms, Accessors, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "earlier" : "full"; });

// --- absent dialogs and fields ------------------------------------------------

TEST_P(Accessors, DialogNotInTheTable) {
  // None of these identifiers has a dialog in either program. They lie below, between and above
  // the identifiers in use, so the search is tried at different places.
  for (int dialog : {155, 0, -999, 32112, 100}) {
    SCOPED_TRACE(dialog);
    // The outputs start at a value the call must not return, so a -1 proves that it was written.
    int count = 7, title = 7;
    yyrcdialogcheck(dialog, count, title);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(title, -1);

    // The load call reports an absent dialog by changing nothing: vectors are neither resized nor
    // cleared and the text is not blanked. Whoever needs to know whether the dialog exists has to
    // ask yyrcdialogcheck first.
    std::vector<int> ids{5}, a{5}, b{5}, c{5}, d{5}, e{5}, f{5}, g{5}, h{5}, offsets{5};
    std::string text = "untouched";
    yyrcfieldload(dialog, ids, a, b, c, d, e, f, g, h, offsets, text);
    EXPECT_EQ(ids, std::vector<int>{5});
    EXPECT_EQ(offsets, std::vector<int>{5});
    EXPECT_EQ(text, "untouched");

    // Six outputs of 3 add up to 18 if the call leaves them alone, so a caller that passes
    // uninitialised variables for an absent dialog gets them back as they were.
    int w = 3, ht = 3, s = 3, s2 = 3, r = 3, size = 3;
    std::string t = "keep";
    yyrcdialogload(dialog, w, ht, s, s2, r, size, t);
    EXPECT_EQ(w + ht + s + s2 + r + size, 18);
    EXPECT_EQ(t, "keep");

    // For an absent dialog the first six slots are zeroed and the last two keep their 9. In a
    // dialog that exists, a field without a trackbar gets all eight zeroed, as FieldWithoutEntry
    // checks.
    std::array<int, 8> bar{9, 9, 9, 9, 9, 9, 9, 9};
    yyrcfieldtrackbar(dialog, 1262, bar);
    EXPECT_EQ(bar, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 9, 9}));

    // With an absent dialog the label size is -1 like the other four; with a present dialog and no
    // grid it is 0.
    int cols = 0, rows = 0, row = 0, width = 0, labels = 0;
    yyrcfieldgridcheck(dialog, 1305, cols, rows, row, width, labels);
    EXPECT_EQ(std::vector<int>({cols, rows, row, width, labels}),
              std::vector<int>({-1, -1, -1, -1, -1}));
  }
}

// The answers for a field that has no entry, in a dialog that is absent or present.
TEST_P(Accessors, FieldWithoutEntry) {
  // The first pair names an absent dialog, the others dialogs that exist. Dialog 106 has no fields
  // at all, so there the search runs over an empty span.
  const std::pair<int, int> cases[] = {{155, 1}, {104, 1001}, {106, 1}, {125, 99999}};
  for (auto [dialog, field] : cases) {
    SCOPED_TRACE(std::to_string(dialog) + "/" + std::to_string(field));
    int i = 7;
    yyrcfieldcheckbox(dialog, field, i);
    EXPECT_EQ(i, 0);
    // The assignment inside the call yields i itself, so the accessor still writes to the
    // variable, which has just been reset to 7. The same form is used for the other integer
    // outputs below.
    yyrcfieldlength(dialog, field, i = 7);
    EXPECT_EQ(i, 0);
    yyrcfieldname(dialog, field, i = 7);
    EXPECT_EQ(i, 0);
    // A minimum of 1 above a maximum of -1 is an interval no number can satisfy, and that is how a
    // missing range is told from a real one.
    double lo = 0, hi = 0;
    yyrcfieldrange(dialog, field, lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, -1.0);
    yyrcfieldshortcut(dialog, field, i = 7);
    EXPECT_EQ(i, 0);
    // 256 lies just outside the 0 to 255 of a colour component, so it can mean "not set" without
    // clashing with black, which is 0, 0, 0.
    int c[6] = {};
    yyrcfieldcolour(dialog, field, c[0], c[1], c[2], c[3], c[4], c[5]);
    EXPECT_TRUE(std::all_of(c, c + 6, [](int v) { return v == 256; }));
    // A count of -1 means that the field has no list. An empty list answers count 0 and size 1,
    // see ProgramListsAreEmpty.
    int count = 7, size = 7;
    yyrcfieldmenucheck(dialog, field, count, size);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(size, 0);
    // Two offsets go in to show that the first alone is set to 0 and the second keeps its 5. The
    // text is blanked over its whole length, with no NUL.
    std::vector<int> offsets{5, 5};
    std::string text(6, 'x');
    yyrcfieldmenuload(dialog, field, i = 7, offsets, text);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(offsets, (std::vector<int>{0, 5}));
    EXPECT_TRUE(all_blank(text));
    int p = 7, mn = 7, mx = 7;
    yyrcfieldprogressbar(dialog, field, p, mn, mx);
    EXPECT_EQ(p + mn + mx, 0);
    yyrcfieldtabcheck(dialog, field, count = 7, size = 7);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(size, 0);
    std::vector<int> pages{5};
    offsets = {5};
    text.assign(4, 'x');
    yyrcfieldtabload(dialog, field, i = 7, pages, offsets, text);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(pages, std::vector<int>{0});
    EXPECT_EQ(offsets, std::vector<int>{0});
    EXPECT_TRUE(all_blank(text));
    // Dialog 155 is left out because an absent dialog answers these two accessors differently:
    // label size -1 instead of 0, and two trackbar slots left untouched.
    if (dialog != 155) {
      int cols = 7, rows = 7, row = 7, width = 7;
      yyrcfieldgridcheck(dialog, field, cols, rows, row, width, size = 7);
      EXPECT_EQ(std::vector<int>({cols, rows, row, width, size}),
                std::vector<int>({-1, -1, -1, -1, 0}));
      std::array<int, 8> bar{9, 9, 9, 9, 9, 9, 9, 9};
      yyrcfieldtrackbar(dialog, field, bar);
      EXPECT_EQ(bar, (std::array<int, 8>{}));
    }
    // The vector goes in empty, so the call itself has to enlarge it to hold the single 0.
    offsets = {};
    text.assign(3, 'x');
    yyrcfieldgridload(dialog, field, offsets, text);
    EXPECT_EQ(offsets, std::vector<int>{0});
    EXPECT_TRUE(all_blank(text));
    int menu = 7, second = 7;
    yyrcfieldtreeview(dialog, field, menu, second);
    EXPECT_EQ(menu, -1);
    EXPECT_EQ(second, -1);
    // Size 0 means no format. An existing format reports its length plus one for the NUL, so its
    // size is never 0.
    yyrcfieldformatcheck(dialog, field, size = 7);
    EXPECT_EQ(size, 0);
    text.assign(5, 'x');
    yyrcfieldformatload(dialog, field, text);
    EXPECT_TRUE(all_blank(text));
  }
}

// --- texts and buffers ---------------------------------------------------------

TEST_P(Accessors, DialogWithoutFieldsOrTitle) {
  // A dialog that exists but is empty answers count 0 and title size 1, the lone NUL, which keeps
  // it apart from an absent dialog with -1 for both.
  int count = 7, title = 7;
  yyrcdialogcheck(106, count, title);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(title, 1);
  std::vector<int> ids, a, b, c, d, e, f, g, h, offsets;
  // The four characters become one NUL, which closes the empty text, and three blanks. The
  // expected string needs its explicit length, since a plain literal would end at the first NUL.
  std::string text(4, 'x');
  yyrcfieldload(106, ids, a, b, c, d, e, f, g, h, offsets, text);
  EXPECT_TRUE(ids.empty() && offsets.empty());
  EXPECT_EQ(text, std::string("\0   ", 4));
  int w, ht, s, s2, r, size;
  std::string t(3, 'x');
  yyrcdialogload(106, w, ht, s, s2, r, size, t);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(ht, 16);
  EXPECT_EQ(s, style_row_template);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(t, std::string("\0  ", 3));
}

// The title is copied as a span of 12, the 11 letters of "Preferences" and a NUL. The buffer's
// length decides what arrives: a shorter one cuts the span and may lose the NUL, a longer one is
// filled up with blanks.
TEST_P(Accessors, TitleIntoBuffersOfEveryLength) {
  int count, title;
  yyrcdialogcheck(115, count, title);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(title, 12);
  const std::pair<std::size_t, std::string> cases[] = {
      {0, ""},
      {5, "Prefe"},
      {11, "Preferences"},  // exactly the span: no NUL
      {12, std::string("Preferences\0", 12)},
      {15, std::string("Preferences\0   ", 15)},
  };
  // The sizes and the style must come back whatever the buffer's length, even for an empty buffer.
  for (const auto& [length, expected] : cases) {
    int w, h, s, s2, r, size;
    std::string buffer(length, 'x');
    yyrcdialogload(115, w, h, s, s2, r, size, buffer);
    EXPECT_EQ(buffer, expected) << length;
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(s, style_dialog);
  }
}

// Texts lie one after another, each closed by a NUL, and offsets are 0-based positions in that
// joined text. A field without text takes no room in it and gets the offset -1.
TEST_P(Accessors, FieldTextsAndTheOffsetOfAFieldWithoutText) {
  // Dialog 124: label, real, label, string without text, OK, Cancel.
  int count, title;
  yyrcdialogcheck(124, count, title);
  ASSERT_EQ(count, 6);
  int w, h, s, s2, r, size;
  // The title is not of interest here; the call is made for size, the length of text buffer that
  // yyrcfieldload needs.
  std::string t(20, ' ');
  yyrcdialogload(124, w, h, s, s2, r, size, t);
  const std::string joined = std::string("Filename :\0", 11) + std::string("0.0000\0", 7) +
                             std::string("Lambda :\0", 9) + std::string("OK\0", 3) +
                             std::string("Cancel\0", 7);
  // The joined texts take 11 + 7 + 9 + 3 + 7 = 37 characters, and one more NUL closes the whole,
  // which gives 38.
  EXPECT_EQ(size, static_cast<int>(joined.size()) + 1);
  std::vector<int> ids, types, x, y, widths, heights, styles, reserved, options, offsets;
  std::string text(static_cast<std::size_t>(size), 'x');
  yyrcfieldload(124, ids, types, x, y, widths, heights, styles, reserved, options, offsets, text);
  EXPECT_EQ(ids, (std::vector<int>{1008, 1314, 1031, 1315, 1, 2}));
  EXPECT_EQ(types, (std::vector<int>{1, 6, 1, 4, 8, 8}));
  // Each offset adds the length of the text before it with its NUL: 0 + 11 = 11, 11 + 7 = 18, and
  // 18 + 9 = 27 for OK. The string field between them has -1 and does not move the count.
  EXPECT_EQ(offsets, (std::vector<int>{0, 11, 18, -1, 27, 30}));
  EXPECT_EQ(text, joined + '\0');
  EXPECT_EQ(reserved, std::vector<int>(6, 0));
  // A buffer too short for every text gets the first characters only.
  std::string short_text(13, 'x');
  yyrcfieldload(124, ids, types, x, y, widths, heights, styles, reserved, options, offsets,
                short_text);
  // The cut ignores text borders: 13 characters are the whole first text with its NUL, 11, and
  // then "0." from the second, with no NUL after it.
  EXPECT_EQ(short_text, joined.substr(0, 13));
}

// The attributes are looked up by dialog and field together, so each call has to name both.
TEST_P(Accessors, CheckedLengthRangeAndFormat) {
  int i;
  yyrcfieldcheckbox(104, 1002, i);
  EXPECT_EQ(i, 1);
  yyrcfieldcheckbox(104, 1003, i);
  EXPECT_EQ(i, 0);
  yyrcfieldlength(101, 1039, i);
  EXPECT_EQ(i, 135);
  yyrcfieldlength(118, 1232, i);
  EXPECT_EQ(i, 512);
  double lo, hi;
  yyrcfieldrange(151, 1401, lo, hi);
  EXPECT_EQ(lo, 1.0);
  // The largest signed 32-bit integer as maximum leaves just the lower bound of 1 to matter for an
  // integer field.
  EXPECT_EQ(hi, 2147483647.0);
  yyrcfieldrange(131, 1309, lo, hi);
  // The comparison is exact, so the table has to hold 0.2 in double precision; a float widened to
  // double would give about 0.200000003 and fail.
  EXPECT_EQ(lo, 0.2);
  EXPECT_EQ(hi, 5.0);
  int size;
  yyrcfieldformatcheck(129, 1327, size);
  // "(F12.4)" has 7 characters, and the size counts the NUL as well.
  EXPECT_EQ(size, 8);
  std::string format(8, 'x');
  yyrcfieldformatload(129, 1327, format);
  EXPECT_EQ(format, std::string("(F12.4)\0", 8));
  // The same field identifier means different fields in different dialogs.
  yyrcfieldformatcheck(131, 1308, size);
  EXPECT_EQ(size, 7);
  yyrcfieldformatcheck(149, 1308, size);
  EXPECT_EQ(size, 0);
}

// The six outputs are two colours of three components each. Field 1010 sets the first to 0, 0, 255
// and leaves the second at 256, not set.
TEST_P(Accessors, ColoursOnlyInTheAboutDialog) {
  int c[6];
  yyrcfieldcolour(103, 1010, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(std::vector<int>(c, c + 6), (std::vector<int>{0, 0, 255, 256, 256, 256}));
  yyrcfieldcolour(103, 1027, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{191, 0, 0}));
  // The sweep over all other dialogs would catch a colour entry filed under the wrong dialog.
  for (const DialogDef& d : dialogs()) {
    if (d.id == 103) continue;
    for (const FieldDef& f : d.fields) {
      yyrcfieldcolour(d.id, f.id, c[0], c[1], c[2], c[3], c[4], c[5]);
      EXPECT_TRUE(std::all_of(c, c + 6, [](int v) { return v == 256; })) << d.id << "/" << f.id;
    }
  }
}

// The slots hold position, minimum, maximum, tick interval, line step and page step in this order,
// then two zeros. Dialog 123 therefore starts at 15 in a range from 2 to 30.
TEST_P(Accessors, TrackbarProgressAndTree) {
  std::array<int, 8> bar{};
  yyrcfieldtrackbar(123, 1262, bar);
  EXPECT_EQ(bar, (std::array<int, 8>{15, 2, 30, 2, 2, 4, 0, 0}));
  yyrcfieldtrackbar(147, 1347, bar);
  EXPECT_EQ(bar, (std::array<int, 8>{10, 2, 40, 2, 2, 5, 0, 0}));
  int p, mn, mx;
  yyrcfieldprogressbar(120, 1221, p, mn, mx);
  EXPECT_EQ(std::vector<int>({p, mn, mx}), std::vector<int>({0, 0, 100}));
  int menu, second;
  yyrcfieldtreeview(110, 1319, menu, second);
  EXPECT_EQ(menu, 0);
  EXPECT_EQ(second, 0);
}

// The list exists but has no items: count 0, and size 1 for the closing NUL. This must stay
// distinct from a field that has no list, with -1 and 0.
TEST_P(Accessors, ProgramListsAreEmpty) {
  int count, size;
  yyrcfieldmenucheck(116, 1108, count, size);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(size, 1);
  yyrcfieldmenucheck(139, 1226, count, size);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(size, 1);
  int initial = 7;
  std::vector<int> offsets{5};
  std::string text(3, 'x');
  yyrcfieldmenuload(139, 1226, initial, offsets, text);
  // With no item to select the initial index is -1; 0 would name a first item that does not exist.
  EXPECT_EQ(initial, -1);
  EXPECT_EQ(offsets, std::vector<int>{5});  // no item, no offset written
  EXPECT_EQ(text, std::string("\0  ", 3));
  yyrcfieldmenucheck(104, 1002, count, size);  // a radio button has no list
  EXPECT_EQ(count, -1);
  EXPECT_EQ(size, 0);
}

TEST_P(Accessors, KitListWithItems) {
  // The bitmap driver's format combo offers PCX, BMP and PNG, PNG chosen.
  int count, size;
  yyrcfieldmenucheck(32016, 1008, count, size);
  EXPECT_EQ(count, 3);
  // Three items of 3 letters and a NUL make 12 characters, and the NUL that closes the list makes
  // 13.
  EXPECT_EQ(size, 13);
  int initial;
  std::vector<int> offsets;
  std::string text(static_cast<std::size_t>(size), ' ');
  yyrcfieldmenuload(32016, 1008, initial, offsets, text);
  // The initial choice is a 0-based index into the items, so 2 is the third one.
  EXPECT_EQ(initial, 2);
  EXPECT_EQ(offsets, (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(text, std::string("PCX\0BMP\0PNG\0\0", 13));
  int character;
  yyrcfieldshortcut(32016, 1007, character);
  // The shortcut comes back as a character code in an int, with 0 for a field that has none.
  EXPECT_EQ(character, 'F');
}

TEST_P(Accessors, PreferencesTab) {
  int count, size;
  yyrcfieldtabcheck(115, 1075, count, size);
  EXPECT_EQ(count, 8);
  // The eight labels have 99 characters; with a NUL each that is 107, and the closing NUL makes
  // 108.
  EXPECT_EQ(size, 108);
  int initial;
  std::vector<int> pages, offsets;
  std::string text(static_cast<std::size_t>(size), ' ');
  yyrcfieldtabload(115, 1075, initial, pages, offsets, text);
  // Unlike the initial item of a list, this is the identifier of the page's dialog and not an
  // index. Here it happens to be the first page listed.
  EXPECT_EQ(initial, 118);
  EXPECT_EQ(pages, (std::vector<int>{118, 111, 112, 114, 116, 117, 113, 125}));
  std::vector<std::string> labels;
  for (int o : offsets) labels.push_back(text_at(text, o));
  EXPECT_EQ(labels, (std::vector<std::string>{"Environment", "Graphic 2D", "Graphic 3D",
                                              "Graphic 3D Surf", "Profiles Data", "Profile PRF",
                                              "QuickView PRF", "Graph 2D contour"}));
}

TEST_P(Accessors, GridsWithAndWithoutRowLabels) {
  int cols, rows, row, width, size;
  yyrcfieldgridcheck(108, 1035, cols, rows, row, width, size);
  // In order: 9 columns, at most 30 rows, dialog 107 as the template of a row, and 20 as the width
  // of the row labels.
  EXPECT_EQ(std::vector<int>({cols, rows, row, width}), std::vector<int>({9, 30, 107, 20}));
  std::vector<int> offsets;
  std::string text(static_cast<std::size_t>(size), ' ');
  yyrcfieldgridload(108, 1035, offsets, text);
  ASSERT_EQ(offsets.size(), 30u);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(text_at(text, offsets[k]), std::to_string(k + 1));

  // 100 rows, labels "1" to "50" and 50 empty ones, each still with its position.
  yyrcfieldgridcheck(129, 1305, cols, rows, row, width, size);
  EXPECT_EQ(std::vector<int>({cols, rows, row}), std::vector<int>({3, 100, 102}));
  // "1" to "9" take 2 characters each with their NUL, "10" to "50" take 3, the 50 empty labels
  // take their NUL alone, and one NUL closes all: 18 + 123 + 50 + 1 = 192.
  EXPECT_EQ(size, 9 * 2 + 41 * 3 + 50 + 1);
  text.assign(static_cast<std::size_t>(size), ' ');
  yyrcfieldgridload(129, 1305, offsets, text);
  ASSERT_EQ(offsets.size(), 100u);
  EXPECT_EQ(text_at(text, offsets[49]), "50");
  for (int k = 50; k < 100; ++k) {
    // "50" and its NUL take 3 characters, so the first empty label starts 3 further on and each
    // later one a single character after the one before.
    EXPECT_EQ(offsets[k], offsets[49] + 3 + (k - 50));
    EXPECT_EQ(text_at(text, offsets[k]), "");
  }

  yyrcfieldgridcheck(119, 1033, cols, rows, row, width, size);
  // A grid without row labels reports size 0, not the 1 of an empty item list, so a buffer sized
  // from it would be empty.
  EXPECT_EQ(std::vector<int>({cols, rows, row, size}), std::vector<int>({4, 3000, 101, 0}));
  yyrcfieldgridcheck(119, 1041, cols, rows, row, width, size);
  // This grid exists although it has no columns and no rows; an absent one would answer -1 for
  // both.
  EXPECT_EQ(std::vector<int>({cols, rows, row, size}), std::vector<int>({0, 0, 106, 0}));
}

// --- the whole catalogue through the accessors ----------------------------------

// Every accessor answers for every field what the typed view holds.
TEST_P(Accessors, EveryDialogReadsBackAsTheTypedView) {
  // The calls build on each other: yyrcdialogcheck gives the title's size, yyrcdialogload the size
  // of all field texts, and with these the buffers for the next call are made. Each accessor is
  // then asked for each field, whether or not the field has that attribute.
  for (const DialogDef& d : dialogs()) {
    SCOPED_TRACE(d.id);
    int count, title_size;
    yyrcdialogcheck(d.id, count, title_size);
    // A fatal check, since a wrong count would make the comparisons below meaningless; the check
    // on ids.size() further down guards the indexing by k.
    ASSERT_EQ(count, static_cast<int>(d.fields.size()));
    EXPECT_EQ(title_size, static_cast<int>(d.title.size()) + 1);
    int w, h, s, s2, r, text_size;
    std::string title(static_cast<std::size_t>(title_size), 'x');
    yyrcdialogload(d.id, w, h, s, s2, r, text_size, title);
    EXPECT_EQ(until_nul(title), d.title);
    EXPECT_EQ(std::vector<int>({w, h, s, s2, r}),
              std::vector<int>({d.width, d.height, d.style, d.style2, d.resize_field}));
    std::vector<int> ids, types, x, y, widths, heights, styles, reserved, options, offsets;
    std::string text(static_cast<std::size_t>(text_size), 'x');
    yyrcfieldload(d.id, ids, types, x, y, widths, heights, styles, reserved, options, offsets,
                  text);
    ASSERT_EQ(ids.size(), d.fields.size());
    EXPECT_EQ(text.back(), '\0');
    for (std::size_t k = 0; k < d.fields.size(); ++k) {
      const FieldDef& f = d.fields[k];
      SCOPED_TRACE(f.id);
      EXPECT_EQ(ids[k], f.id);
      EXPECT_EQ(types[k], static_cast<int>(f.type));
      EXPECT_EQ(std::vector<int>({x[k], y[k], widths[k], heights[k], styles[k], options[k]}),
                std::vector<int>({f.x, f.y, f.width, f.height, f.style, f.options}));
      // The offset -1 has to be caught before text_at, which would throw on it. The field then
      // counts as having an empty text.
      EXPECT_EQ(offsets[k] < 0 ? std::string() : text_at(text, offsets[k]), f.text);

      int value;
      yyrcfieldcheckbox(d.id, f.id, value);
      EXPECT_EQ(value, f.checked ? 1 : 0);
      yyrcfieldlength(d.id, f.id, value);
      EXPECT_EQ(value, f.max_length);
      yyrcfieldname(d.id, f.id, value);
      EXPECT_EQ(value, f.holds_name ? 1 : 0);
      double lo, hi;
      yyrcfieldrange(d.id, f.id, lo, hi);
      EXPECT_EQ(lo, f.range ? f.range->minimum : 1.0);
      EXPECT_EQ(hi, f.range ? f.range->maximum : -1.0);
      yyrcfieldshortcut(d.id, f.id, value);
      EXPECT_EQ(value, f.shortcut);
      std::array<int, 8> bar{};
      yyrcfieldtrackbar(d.id, f.id, bar);
      // A field without a trackbar is compared with a default Trackbar, so the accessor's answer
      // for a missing entry and the defaults of the type have to agree.
      Trackbar b = f.trackbar.value_or(Trackbar{});
      EXPECT_EQ(bar, (std::array<int, 8>{b.position, b.minimum, b.maximum, b.tick_interval,
                                         b.line_step, b.page_step, 0, 0}));
      int n, size;
      yyrcfieldmenucheck(d.id, f.id, n, size);
      EXPECT_EQ(n, f.items ? static_cast<int>(f.items->items.size()) : -1);
      if (f.items) {
        int initial;
        std::vector<int> item_offsets;
        std::string items(static_cast<std::size_t>(size), 'x');
        yyrcfieldmenuload(d.id, f.id, initial, item_offsets, items);
        EXPECT_EQ(initial, f.items->initial);
        std::vector<std::string> read;
        // The loop runs to n and not over the offsets, because an empty list writes no offset and
        // leaves the vector as it was.
        for (int k2 = 0; k2 < n; ++k2) read.push_back(text_at(items, item_offsets[k2]));
        EXPECT_EQ(read, f.items->items);
      }
      int p, mn, mx;
      yyrcfieldprogressbar(d.id, f.id, p, mn, mx);
      Progress pr = f.progress.value_or(Progress{});
      EXPECT_EQ(std::vector<int>({p, mn, mx}),
                std::vector<int>({pr.position, pr.minimum, pr.maximum}));
      yyrcfieldtabcheck(d.id, f.id, n, size);
      EXPECT_EQ(n, f.tabs ? static_cast<int>(f.tabs->pages.size()) : -1);
      int cols, rows, row, width;
      yyrcfieldgridcheck(d.id, f.id, cols, rows, row, width, size);
      if (f.grid) {
        EXPECT_EQ(std::vector<int>({cols, rows, row, width}),
                  std::vector<int>({f.grid->columns, f.grid->max_rows, f.grid->row_dialog,
                                    f.grid->row_label_width}));
        std::vector<int> label_offsets;
        // A grid without row labels reports size 0; the buffer still gets one character, so the
        // load call is tried on such grids too.
        std::string labels(static_cast<std::size_t>(std::max(size, 1)), 'x');
        yyrcfieldgridload(d.id, f.id, label_offsets, labels);
        std::vector<std::string> read;
        // Bounded by the labels of the typed view: without labels no offset is read.
        for (std::size_t k2 = 0; k2 < f.grid->row_labels.size(); ++k2)
          read.push_back(text_at(labels, label_offsets[k2]));
        EXPECT_EQ(read, f.grid->row_labels);
      } else {
        EXPECT_EQ(cols, -1);
      }
      int menu, second;
      yyrcfieldtreeview(d.id, f.id, menu, second);
      EXPECT_EQ(menu, f.tree ? f.tree->menu : -1);
      yyrcfieldformatcheck(d.id, f.id, size);
      EXPECT_EQ(size, f.format.empty() ? 0 : static_cast<int>(f.format.size()) + 1);
      // The load call is made just for fields that have a format; the blank answer for the others
      // is covered by FieldWithoutEntry.
      if (!f.format.empty()) {
        std::string format(static_cast<std::size_t>(size), 'x');
        yyrcfieldformatload(d.id, f.id, format);
        EXPECT_EQ(until_nul(format), f.format);
      }
    }
  }
}

// Records hold where their span starts but not where it ends, so the end is the start in the next
// record. The last real record needs a terminator behind it with starts just past the data. The
// starts are 1-based, unlike the offsets the accessors return.
TEST_P(Accessors, TerminatorsCloseEverySpan) {
  const DialogTables& t = tables();
  const DialogRecord& end = t.DialogTable.back();
  EXPECT_EQ(end.id, terminator_id);
  EXPECT_EQ(std::vector<int>({end.width, end.height, end.style, end.style2, end.resize_field}),
            std::vector<int>(5, 0));
  // The field table has a terminator of its own, so the 1-based index of that terminator equals
  // the table's size.
  EXPECT_EQ(end.first_field, static_cast<int>(t.FieldTable.size()));
  EXPECT_EQ(end.title_offset, static_cast<int>(t.TitlePool.size()) + 1);
  // The checked and range starts point one past the last entry, hence size + 1. The format start
  // below has no + 1 because it names the terminator of the format table.
  EXPECT_EQ(end.attr_start[at_checked], static_cast<int>(t.CheckedTable.size()) + 1);
  EXPECT_EQ(end.attr_start[at_range], static_cast<int>(t.RangeTable.size()) + 1);
  EXPECT_EQ(end.attr_start[at_format], static_cast<int>(t.FormatTable.size()));
  EXPECT_EQ(t.FieldTable.back().id, terminator_id);
  EXPECT_EQ(t.FieldTable.back().text_offset, static_cast<int>(t.FieldTextPool.size()) + 1);
  EXPECT_EQ(t.ItemListTable.back().first_item, static_cast<int>(t.ItemOffsets.size()));
  EXPECT_EQ(t.ItemOffsets.back(), static_cast<int>(t.ItemPool.size()) + 1);
  EXPECT_EQ(t.GridLabelOffsets.back(), static_cast<int>(t.GridLabelPool.size()) + 1);
  // Figures fixed by the program's own dialogs.
  EXPECT_EQ(t.TabTable.back().first_page, 9);
  EXPECT_EQ(t.TabPages.back().dialog, terminator_id);
  // The labels take 107 characters, and the 1-based position after them is 108.
  EXPECT_EQ(t.TabPages.back().label_offset, 108);
  // Twelve grids and a terminator. Adding a grid changes this figure, the first_label total below
  // and the count of row templates in the test of tabs and grids.
  EXPECT_EQ(t.GridTable.size(), 13u);
  EXPECT_EQ(t.GridTable.back().first_label, 281);
  EXPECT_EQ(t.GridTable.back().columns, -1);
  EXPECT_EQ(t.TreeViewTable.size(), 2u);
  EXPECT_EQ(t.TreeViewTable.back().menu, -1);
  EXPECT_EQ(t.ProgressTable.size(), 2u);
  EXPECT_EQ(t.ColourTable.size(), 9u);
  bool earlier = GetParam();
  EXPECT_EQ(t.FormatTable.size(), earlier ? 32u : 38u);  // 156 holds six formats
  if (!earlier) {
    EXPECT_EQ(t.FormatTable.back().format_offset, 253);
  }
  // The counts include the terminator; the earlier program has two dialogs fewer.
  EXPECT_EQ(t.DialogTable.size(), earlier ? 83u : 85u);
}

// --- consistency of the catalogue ------------------------------------------------

TEST_P(Accessors, FieldIdentifiersAreUniqueAndButtonsOneAndTwoConfirmAndCancel) {
  // "Return" stands in both sets because it may label either button; the other texts belong to one
  // side.
  const std::set<std::string> confirm{"OK", "Apply", "Return"};
  const std::set<std::string> leave{"Cancel", "Exit", "Return", "Close"};
  for (const DialogDef& d : dialogs()) {
    SCOPED_TRACE(d.id);
    std::set<int> ids;
    for (const FieldDef& f : d.fields) {
      // insert reports false for an identifier already seen. The accessors find a field by its
      // identifier, so a duplicate within a dialog could not be told apart.
      EXPECT_TRUE(ids.insert(f.id).second) << "field " << f.id << " twice";
      EXPECT_EQ(f.style & (ws_child | ws_visible), ws_child | ws_visible) << f.id;
      // Identifiers from 32001 up are the kit's dialogs. They are exempt from the program's rules
      // on field numbers and button texts, but not from those on button type and default.
      bool own = d.id < 32001;
      if (own && f.id != 1 && f.id != 2) {
        EXPECT_TRUE(f.id >= 1001 && f.id <= 1524) << f.id;
      }
      if (f.id == 1) {
        EXPECT_EQ(f.type, FieldType::push_button);
        EXPECT_TRUE(f.default_button());
        if (own) {
          EXPECT_EQ(confirm.count(f.text), 1u) << f.text;
        }
      }
      if (f.id == 2) {
        EXPECT_EQ(f.type, FieldType::push_button);
        if (own) {
          EXPECT_EQ(leave.count(f.text), 1u) << f.text;
        }
      }
    }
  }
}

TEST_P(Accessors, AttributesBelongToTheirFieldTypes) {
  for (const DialogDef& d : dialogs()) {
    for (const FieldDef& f : d.fields) {
      SCOPED_TRACE(std::to_string(d.id) + "/" + std::to_string(f.id));
      // From here to the format, the checks go one way: an attribute demands a fitting type, but a
      // field of that type may lack the attribute.
      if (f.checked) {
        EXPECT_TRUE(f.type == FieldType::check_box || f.type == FieldType::radio_button);
      }
      if (f.max_length > 0) {
        EXPECT_TRUE(f.type == FieldType::string || f.type == FieldType::combo_box);
      }
      if (f.range) {
        EXPECT_TRUE(f.type == FieldType::integer || f.type == FieldType::real ||
                    f.type == FieldType::double_real);
      }
      if (f.options != 0) {
        EXPECT_TRUE(f.spin());
      }
      if (!f.format.empty()) {
        EXPECT_TRUE(f.type == FieldType::real || f.type == FieldType::double_real);
        // "(F" width "." decimals ")", widths 4 to 12, 1 to 4 decimals.
        int width = 0, decimals = 0;
        char close = 0;
        // sscanf has to convert all three parts before they are used: "(F12.4)" gives 12, 4 and
        // ')'. The check is fatal because the variables mean nothing after a partial match.
        ASSERT_EQ(std::sscanf(f.format.c_str(), "(F%d.%d%c", &width, &decimals, &close), 3);
        EXPECT_EQ(close, ')');
        EXPECT_TRUE(width >= 4 && width <= 12 && decimals >= 1 && decimals <= 4);
      }
      // This check goes both ways: every combo box and list box has a list, even an empty one, and
      // no other type has one. The equalities further down work alike.
      EXPECT_EQ(f.items.has_value(),
                f.type == FieldType::combo_box || f.type == FieldType::list_box);
      if (f.items && d.id < 32001) {
        // The program's own lists hold no items in the table and choose none, so an item added to
        // one of them fails here.
        EXPECT_TRUE(f.items->items.empty());
        EXPECT_EQ(f.items->initial, -1);
      }
      if (f.items && !f.items->items.empty()) {
        EXPECT_LT(f.items->initial, static_cast<int>(f.items->items.size()));
      }
      EXPECT_EQ(f.trackbar.has_value(), f.type == FieldType::trackbar);
      EXPECT_EQ(f.progress.has_value(), f.type == FieldType::progress_bar);
      EXPECT_EQ(f.tabs.has_value(), f.type == FieldType::tab);
      EXPECT_EQ(f.grid.has_value(), f.type == FieldType::grid);
      EXPECT_EQ(f.tree.has_value(), f.type == FieldType::tree_view);
      // Trackbars and progress bars carry their position as text.
      if (f.trackbar) {
        EXPECT_EQ(f.text, std::to_string(f.trackbar->position));
      }
      if (f.progress) {
        EXPECT_EQ(f.text, std::to_string(f.progress->position));
      }
      if (f.trackbar) {
        EXPECT_LE(f.trackbar->minimum, f.trackbar->position);
        EXPECT_LE(f.trackbar->position, f.trackbar->maximum);
      }
      if (f.colour) {
        EXPECT_EQ(d.id, 103);
      }
    }
  }
}

TEST_P(Accessors, TabsPointAtPagesAndGridsAtRowTemplates) {
  // Counts how often each dialog serves as a tab page or as a grid row; both maps are filled in
  // the first loop and judged after it.
  std::map<int, int> page_uses, row_uses;
  for (const DialogDef& d : dialogs()) {
    for (const FieldDef& f : d.fields) {
      SCOPED_TRACE(std::to_string(d.id) + "/" + std::to_string(f.id));
      if (f.tabs) {
        bool initial_listed = false;
        for (const TabPage& p : f.tabs->pages) {
          const DialogDef* page = find_dialog(p.dialog);
          // Fatal, because the page is dereferenced right below.
          ASSERT_NE(page, nullptr) << p.dialog;
          EXPECT_EQ(page->kind(), DialogKind::tab_page);
          EXPECT_FALSE(p.label.empty());
          EXPECT_LE(page->width, f.width);
          EXPECT_LE(page->height, f.height - 14);  // below the tab row
          initial_listed |= p.dialog == f.tabs->initial_page;
          ++page_uses[p.dialog];
        }
        // The page shown first is given by its dialog identifier, so it has to be one of the pages
        // the tab lists.
        EXPECT_TRUE(initial_listed);
      }
      if (f.grid) {
        const DialogDef* row = find_dialog(f.grid->row_dialog);
        ASSERT_NE(row, nullptr) << f.grid->row_dialog;
        EXPECT_EQ(row->kind(), DialogKind::row_template);
        // Each field of the row template is one column, so adding a field to the template means
        // raising the grid's column count as well.
        EXPECT_EQ(f.grid->columns, static_cast<int>(row->fields.size()));
        // Fewer labels than rows are allowed, more are not.
        EXPECT_LE(f.grid->row_labels.size(), static_cast<std::size_t>(f.grid->max_rows));
        // Width and labels go together: a grid with labels needs room for them, and one without
        // must not reserve any.
        EXPECT_EQ(f.grid->row_label_width > 0, !f.grid->row_labels.empty());
        for (const FieldDef& column : row->fields) {
          EXPECT_TRUE(is_edit(column.type) || column.type == FieldType::check_box) << column.id;
          // The text of a template's field serves as the heading of its column, so it may not be
          // empty.
          EXPECT_FALSE(column.text.empty()) << "heading of " << column.id;
        }
        ++row_uses[f.grid->row_dialog];
      }
    }
  }
  // Every page and every row template is used exactly once.
  for (const DialogDef& d : dialogs()) {
    // For a page that no tab uses, the index operator inserts a 0, so the comparison with 1 fails
    // for unused pages as well as for those used twice.
    if (d.kind() == DialogKind::tab_page) {
      EXPECT_EQ(page_uses[d.id], 1) << d.id;
    }
    if (d.kind() == DialogKind::row_template) {
      EXPECT_EQ(row_uses[d.id], 1) << d.id;
    }
  }
  EXPECT_EQ(page_uses.size(), 8u);
  EXPECT_EQ(row_uses.size(), 12u);
}

// The layout the kit draws from: fields lie inside their dialog (but for the
// two fields placed outside on purpose) and do not cover one another.
TEST_P(Accessors, FieldsLieInsideTheirDialogWithoutOverlapping) {
  // Pairs of dialog and field that stick out of their dialog.
  const std::set<std::pair<int, int>> outside{{119, 1041}, {103, 1289}};
  for (const DialogDef& d : dialogs()) {
    SCOPED_TRACE(d.id);
    std::vector<const FieldDef*> solid;
    for (const FieldDef& f : d.fields) {
      Box b = visible_box(f);
      bool inside = b.x0 >= 0 && b.y0 >= 0 && b.x1 <= d.width && b.y1 <= d.height;
      // The equality works both ways: a field outside its dialog must be in the list, and a listed
      // one that has moved inside fails as well.
      EXPECT_EQ(inside, outside.count({d.id, f.id}) == 0) << f.id;
      EXPECT_TRUE(f.width > 0 && f.height > 0) << f.id;
      // Groups and tabs are left out of the overlap test, since a group frames other fields and a
      // tab is the area its pages are shown in.
      if (f.type != FieldType::group && f.type != FieldType::tab) solid.push_back(&f);
    }
    for (std::size_t a = 0; a < solid.size(); ++a) {
      // Starting at a + 1 compares each pair once and no field with itself.
      for (std::size_t b = a + 1; b < solid.size(); ++b) {
        EXPECT_FALSE(overlap(visible_box(*solid[a]), visible_box(*solid[b])))
            << solid[a]->id << " and " << solid[b]->id;
      }
    }
  }
  const DialogDef* show = find_dialog(119);
  // The exact places of the two outside fields are pinned here, since the loop above shows merely
  // that they stick out.
  EXPECT_EQ(show->find_field(1041)->x, 466);
  EXPECT_EQ(show->find_field(1041)->y, 316);
  EXPECT_EQ(find_dialog(103)->find_field(1289)->x, 352);
  EXPECT_EQ(find_dialog(103)->find_field(1289)->y, 352);
}
