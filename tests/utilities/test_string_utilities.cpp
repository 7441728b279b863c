// Text-line utilities: case, blanks, words, numbers, units, lines of a file,
// keyword lookups and fractions.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/hostile_files.h"
#include "support/temp_folder.h"
#include "utilities/string_utilities.h"

namespace su = string_utilities;

namespace {
const std::string fixtures = std::string(TESSIVAR_FIXTURES) + "/string_utilities/";

// A folder of this process's own under the temporary folder, so that two
// runs of the suite at once never write into each other's files.
std::filesystem::path own_folder(const std::string& name) {
  return std::filesystem::path(temp_folder::base()) / (name + "-" + std::to_string(::getpid()));
}
}  // namespace

TEST(StringUtilities, CaseAndBlanks) {
  EXPECT_EQ(su::u_case("mixed Case 1"), "MIXED CASE 1");
  EXPECT_EQ(su::l_case("ABC"), "abc");
  EXPECT_EQ(su::u_case("a\tz\xe9{ "), "A\tZ\xe9{ ");  // only the 26 letters change
  EXPECT_EQ(su::l_case("[AZ]@ "), "[az]@ ");
  std::string t = "p 21/c  ";
  su::ucase(t);
  EXPECT_EQ(t, "P 21/C  ");
  su::lcase(t);
  EXPECT_EQ(t, "p 21/c  ");
  EXPECT_EQ(su::pack_string("  a b  "), "ab   ");
  EXPECT_EQ(su::pack_string("P 21 21 21"), "P212121   ");
  EXPECT_EQ(su::pack_string("   "), "");

  const std::vector<std::string> ab{"a", "b"}, ba{"b", "a "}, aa{"a", "a"}, ac{"a", "c"};
  EXPECT_TRUE(su::equal_sets_text(ab, 2, ba, 2));
  EXPECT_TRUE(su::equal_sets_text(aa, 2, ab, 2));  // inclusion with equal counts
  EXPECT_FALSE(su::equal_sets_text(ab, 2, ac, 2));
  EXPECT_FALSE(su::equal_sets_text(ab, 2, ab, 1));
  EXPECT_FALSE(su::equal_sets_text(ab, 2, ab, 2, 40, 20));  // different element lengths
  EXPECT_TRUE(su::equal_sets_text(ab, 2, ba, 2, 40, 40));
  EXPECT_TRUE(su::equal_sets_text(ab, 5, ba, 5));  // counts past the arrays stop at their end
}

TEST(StringUtilities, Cutst) {
  struct Case {
    std::string line;
    std::string word, rest;
    int word_length, rest_length;
  };
  const Case cases[] = {
      {"  abc  def", "abc", "def       ", 3, 3},
      {"    ", "", "    ", 0, 0},
      {"x", "x", " ", 1, 0},
      {"1\t2 3", "1\t2", "3    ", 3, 1},  // a tab does not separate
      {"word", "word", "    ", 4, 0},
      {"a,b c(d)", "a,b", "c(d)    ", 3, 4},
  };
  for (const auto& c : cases) {
    std::string line = c.line, word = "?";
    int wl = -1, rl = -1;
    su::cutst(line, &rl, &word, &wl);
    EXPECT_EQ(word, c.word) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
    EXPECT_EQ(wl, c.word_length) << c.line;
    EXPECT_EQ(rl, c.rest_length) << c.line;
  }
}

TEST(StringUtilities, Getword) {
  std::array<std::string, 2> two;
  int n = -1;
  su::getword("a b c", two, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(two[0], "a");
  EXPECT_EQ(two[1], "b");
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "Dimension of DIRE exceeded");

  std::vector<std::string> words(5, "old");
  su::getword("  12.5\t3  abcdef ", words, n, 4);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(words[0], "12.5");
  EXPECT_EQ(words[1], "abcd");  // cut to the element length
  EXPECT_EQ(words[2], "old");
  su::getword("", words, n);
  EXPECT_EQ(n, 0);
  // No room at all: nothing is written.
  su::getword("a", std::span<std::string>(), n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(su::err_string);
}

TEST(StringUtilities, Getnum) {
  struct Case {
    const char* line;
    int count;
    std::vector<float> reals;
    std::vector<int> ints;
    const char* message;  // "" when no error
  };
  const Case cases[] = {
      {"1.5e2 -3 .5", 3, {150.0f, -3.0f, 0.5f}, {1, -3, 0}, ""},
      {"1.0E+05", 1, {100000.0f}, {1}, ""},
      {"1.2.3", 1, {1.23f}, {1}, ""},
      {"-", 1, {0.0f}, {0}, ""},
      {"12,5", 0, {}, {}, "The variable cannot be computed as a number in GETNUM"},
      {"7 1-2", 1, {7.0f}, {7}, "Limits of digit variable exceeded in GETNUM"},
      {"1E2.5", 0, {}, {}, "Limits of digit variable exceeded in GETNUM"},
      {"2E-3 -12.75", 2, {0.002f}, {2, -12}, ""},
      {"14 P 21/c", 1, {14.0f}, {14}, "The variable cannot be computed as a number in GETNUM"},
      {"1+2", 0, {}, {}, "The variable cannot be computed as a number in GETNUM"},
      {"", 0, {}, {}, ""},
      // Integer parts beyond the int range are clamped, the real is kept.
      {"12345678901 -98765432109",
       2,
       {12345678901.0f, -98765432109.0f},
       {2147483647, -2147483647 - 1},
       ""},
      // An exponent of many digits: infinity, no overflow on the way.
      {"1E99999999999", 1, {std::numeric_limits<float>::infinity()}, {1}, ""},
  };
  for (const auto& c : cases) {
    std::array<float, 6> r;
    std::array<int, 6> i;
    r.fill(9);
    i.fill(9);
    int n = -1;
    su::getnum(c.line, r, i, n);
    EXPECT_EQ(n, c.count) << c.line;
    for (std::size_t k = 0; k < c.reals.size(); ++k) EXPECT_FLOAT_EQ(r[k], c.reals[k]) << c.line;
    for (std::size_t k = 0; k < c.ints.size(); ++k) EXPECT_EQ(i[k], c.ints[k]) << c.line;
    for (std::size_t k = static_cast<std::size_t>(n); k < r.size(); ++k) {
      EXPECT_EQ(r[k], 0.0f) << c.line;  // the whole arrays are cleared first
      EXPECT_EQ(i[k], 0) << c.line;
    }
    EXPECT_EQ(su::err_string, *c.message != '\0') << c.line;
    EXPECT_EQ(su::err_string_mess, c.message) << c.line;
  }
  // Single precision: the real is the double sum rounded once.
  std::array<float, 1> r1;
  std::array<int, 1> i1;
  int n = 0;
  su::getnum("0.1", r1, i1, n);
  EXPECT_EQ(r1[0], 0.1f);
}

TEST(StringUtilities, GetnumStopsAtTheCapacity) {
  std::array<float, 2> r;
  std::array<int, 3> i;  // the smaller array sets the room
  int n = -1;
  su::getnum("1 2 3 4", r, i, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(r[1], 2.0f);
  EXPECT_EQ(i[2], 0);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "Dimension of VET exceeded in GETNUM");
  // Exactly as many numbers as room is no error.
  su::getnum("1 2", r, i, n);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(su::err_string);
}

TEST(StringUtilities, GetnumStd) {
  struct Case {
    const char* line;
    int count;
    std::vector<float> values, devs;
    const char* message;
  };
  const Case cases[] = {
      {"1.234(5) 7 12(3)", 3, {1.234f, 7.0f, 12.0f}, {0.005f, 0.0f, 3.0f}, ""},
      {"1.2)3(", 0, {}, {}, "Wrong format using Standard values"},
      {"1.2(3", 0, {}, {}, "Wrong format using Standard values"},
      {"1.2(x)", 1, {1.2f}, {0.0f}, "Bad format"},
      {"x(3)", 0, {}, {}, "Bad format"},
      {"   ", 0, {}, {}, "Blank line"},
      {"-0.5(12)abc 3.25", 2, {-0.5f, 3.25f}, {1.2f, 0.0f}, ""},
      {"1.5E2(3)", 1, {150.0f}, {0.003f}, ""},  // the rule counts the exponent's characters
  };
  for (const auto& c : cases) {
    std::array<float, 4> v, d;
    int n = -1;
    su::getnum_std(c.line, v, d, n);
    EXPECT_EQ(n, c.count) << c.line;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_FLOAT_EQ(v[k], c.values[k]) << c.line;
      EXPECT_FLOAT_EQ(d[k], c.devs[k]) << c.line;
    }
    EXPECT_EQ(su::err_string_mess, c.message) << c.line;
  }
  std::array<float, 1> v, d;
  int n = 0;
  su::getnum_std("1(2) 3(4)", v, d, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d[0], 2.0f);
  EXPECT_EQ(su::err_string_mess, "Dimension of VET exceeded in GETNUM_STD");
}

TEST(StringUtilities, SetnumStd) {
  struct Case {
    float value, dev;
    const char* text;
    bool error;
  };
  const Case cases[] = {
      {12.5f, 0.3f, " 12.5(3)", false},
      {12.0f, 5.0f, " 12(5)", false},
      {-1.0f, 0.0f, "-1.00000", false},
      {1.234f, 0.005f, " 1.234(5)", false},
      {1.2345f, 0.0123f, " 1.235(12)", false},
      {-3.5f, 1.5f, "-3.5(15)", false},
      {250.0f, 25.0f, " 250(25)", false},
      {1234567.0f, 0.0f, " 1234567.00", false},
      {0.5f, 1e-8f, " 0.50000", false},
      {1.0f, 1e30f, " 1(9000000000000000000)",
       false},  // an integer deviation beyond 64 bits is clamped
      // A negative deviation (the scaling would never end): the value alone.
      {12.5f, -0.3f, " 12.50000", true},
  };
  for (const auto& c : cases) {
    std::string s;
    su::setnum_std(c.value, c.dev, s);
    EXPECT_EQ(s, c.text) << c.value << " " << c.dev;
    EXPECT_EQ(su::err_string, c.error) << c.value << " " << c.dev;
  }
  EXPECT_EQ(su::err_string_mess, "Negative standard deviation in SETNUM_STD");
}

TEST(StringUtilities, Units) {
  const std::string file = fixtures + "three_lines.txt";
  int u = 0;
  su::get_logunit(u);
  ASSERT_EQ(u, 1);
  for (int k = 1; k <= 3; ++k) ASSERT_TRUE(su::open_unit(k, file, su::unit_access::read));
  su::get_logunit(u);
  EXPECT_EQ(u, 4);
  EXPECT_FALSE(su::open_unit(2, file, su::unit_access::read));  // in use
  EXPECT_TRUE(su::close_unit(2));
  EXPECT_FALSE(su::close_unit(2));
  su::get_logunit(u);
  EXPECT_EQ(u, 2);
  for (int k = 2; k <= 499; ++k)
    if (!su::unit_connected(k)) {
      ASSERT_TRUE(su::open_unit(k, file, su::unit_access::read)) << k;
    }
  su::get_logunit(u);
  EXPECT_EQ(u, -1);
  for (int k = 1; k <= 499; ++k)
    if (k != 5 && k != 6) {
      EXPECT_TRUE(su::close_unit(k));
    }
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
  EXPECT_FALSE(su::open_unit(1, fixtures + "missing.txt", su::unit_access::read));
  EXPECT_FALSE(su::unit_connected(1));
}

// A file written through a unit is saved whole when the unit is closed:
// a link in its place is replaced (its target never written), and a save
// stopped by a full disk leaves the file as it was.
TEST(StringUtilities, UnitWritesAreSavedWhole) {
  namespace fs = std::filesystem;
  const fs::path dir = temp_folder::make("tessivar-units");
  ASSERT_FALSE(dir.empty());
  const std::string target = (dir / "target").string(), path = (dir / "report.txt").string();
  auto slurp = [](const std::string& p) {
    std::string text;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  };
  std::FILE* t = std::fopen(target.c_str(), "wb");
  std::fputs("the target\n", t);
  std::fclose(t);
  fs::create_symlink(target, path);
  int u = 0;
  su::get_logunit(u);
  ASSERT_TRUE(su::open_unit(u, path, su::unit_access::write));
  EXPECT_TRUE(su::write_record(u, "line 1"));
  EXPECT_EQ(slurp(target), "the target\n") << "nothing written before the close";
  EXPECT_TRUE(su::close_unit(u));
  EXPECT_EQ(slurp(target), "the target\n");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(slurp(path), "line 1\n");

  // Appending keeps the text; a full disk (this limit stands for one) fails
  // the close and keeps the file as it was.
  ASSERT_TRUE(su::open_unit(u, path, su::unit_access::append));
  EXPECT_TRUE(su::write_record(u, std::string(5000, 'x')));
  {
    hostile_files::FileSizeLimit full(100);
    ASSERT_TRUE(full.set());
    EXPECT_FALSE(su::close_unit(u));
  }
  EXPECT_EQ(slurp(path), "line 1\n");
  ASSERT_TRUE(su::open_unit(u, path, su::unit_access::append));
  EXPECT_TRUE(su::write_record(u, "line 2"));
  EXPECT_TRUE(su::close_unit(u));
  EXPECT_EQ(slurp(path), "line 1\nline 2\n");
  // A folder in the place is no file to write.
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(su::open_unit(u, (dir / "folder").string(), su::unit_access::write));
  EXPECT_FALSE(su::unit_connected(u));
  std::size_t entries = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++entries;
  EXPECT_EQ(entries, 3u) << "nothing left beside the files";
  fs::remove_all(dir);
}

TEST(StringUtilities, UnitRecordsAndLines) {
  const auto dir = own_folder("tessivar_string_utilities");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "written.txt").string();
  int u = 0;
  su::get_logunit(u);
  ASSERT_TRUE(su::open_unit(u, path, su::unit_access::write));
  EXPECT_EQ(su::unit_of_file(path), u);
  EXPECT_TRUE(su::write_record(u, "alpha"));
  EXPECT_TRUE(su::write_record(u, ""));
  EXPECT_TRUE(su::write_record(u, "  gamma 3"));
  int n = 0;
  su::number_lines(path, n);  // a connected file is counted as written so far
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(su::close_unit(u));
  EXPECT_EQ(su::unit_of_file(path), -1);

  ASSERT_TRUE(su::open_unit(u, path, su::unit_access::read));
  std::string rec;
  EXPECT_EQ(su::read_record(u, rec), 0);
  EXPECT_EQ(rec, "alpha");
  su::unit_lines src(u);
  std::string word;
  int value = 0;
  ASSERT_TRUE(fortran_io::read_list(src, word, value));  // passes the blank record
  EXPECT_EQ(word, "gamma");
  EXPECT_EQ(value, 3);
  EXPECT_EQ(su::read_record(u, rec), -1);
  su::rewind_unit(u);
  EXPECT_EQ(su::read_record(u, rec), 0);
  EXPECT_EQ(rec, "alpha");
  EXPECT_FALSE(su::write_record(u, "x"));  // read only
  ASSERT_TRUE(su::close_unit(u));
  EXPECT_EQ(su::read_record(u, rec), 1);
  std::filesystem::remove_all(dir);

  su::init_err_string();
  su::number_lines(fixtures + "three_lines.txt", n);
  EXPECT_EQ(n, 3);
  su::number_lines(fixtures + "missing.txt", n);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(su::err_string);

  std::vector<std::string> lines(4, "old");
  su::reading_lines(fixtures + "three_lines.txt", 2, lines, 6);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(lines[0], "first ");
  EXPECT_EQ(lines[1], "second");
  EXPECT_EQ(lines[2], "old");
  // More lines than the file has: the rest blank; more than the array holds: cut.
  std::vector<std::string> two(2);
  su::reading_lines(fixtures + "three_lines.txt", 10, two);
  EXPECT_EQ(two[1], "second line");
  su::reading_lines(fixtures + "three_lines.txt", 4, lines);
  EXPECT_EQ(lines[2], "third line without end");
  EXPECT_EQ(lines[3], "");
  su::reading_lines(fixtures + "missing.txt", 1, lines);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "Not exist the file");
  // A line cut to its length keeps whole characters, blanks in place of
  // the character the length falls inside.
  const std::string utf8 = temp_folder::base() + "/tv_reading_lines_" +
                           std::to_string(static_cast<long>(getpid())) + ".txt";
  std::ofstream(utf8, std::ios::binary) << "ab\xE6\xB8\xAC\xE6\xB8\xAC\n\xC3\x85\xC3\x85\xC3\x85\n";
  su::reading_lines(utf8, 2, lines, 6);
  EXPECT_EQ(lines[0], "ab\xE6\xB8\xAC ");
  EXPECT_EQ(lines[1], "\xC3\x85\xC3\x85\xC3\x85");
  su::reading_lines(utf8, 2, lines, 5);
  EXPECT_EQ(lines[0], "ab\xE6\xB8\xAC");
  EXPECT_EQ(lines[1], "\xC3\x85\xC3\x85 ");
  std::remove(utf8.c_str());
}

TEST(StringUtilities, KeywordLookups) {
  const std::vector<std::string> lines{"! cell 1 2 3", "Cell  5.0 6.0", "  spgr P 21 c",
                                       "scale 1.5(2) 3", "cellx 9 x"};
  int first = 1;
  std::string text;
  su::read_key_str(lines, first, 5, "cell", text);
  EXPECT_EQ(text, "5.0 6.0");
  EXPECT_EQ(first, 2);
  first = 1;
  su::read_key_strval(lines, first, 5, "cell", text);  // comments are not passed over
  EXPECT_EQ(text, "1 2 3");
  EXPECT_EQ(first, 1);
  first = 1;
  su::read_key_str(lines, first, 5, "SPGR", text);  // the rest keeps its case
  EXPECT_EQ(text, "P 21 c");
  EXPECT_EQ(first, 3);
  first = 3;
  su::read_key_str(lines, first, 5, "cell", text);  // found inside a longer word
  EXPECT_EQ(text, "9 x");
  EXPECT_EQ(first, 5);
  first = 1;
  su::read_key_str(lines, first, 1, "cell", text);  // last limits the search
  EXPECT_EQ(text, "");
  EXPECT_EQ(first, 1);
  first = 1;
  su::read_key_str(lines, first, 99, "nothing", text);
  EXPECT_EQ(first, 1);

  std::array<float, 4> r;
  std::array<int, 4> iv;
  int n = 0;
  first = 1;
  su::read_key_strval(lines, first, 5, "spgr", text, r, iv, n);
  EXPECT_EQ(text, "P");
  EXPECT_EQ(n, 1);  // 21 converted, then "c" stops getnum
  EXPECT_EQ(iv[0], 21);
  first = 1;
  su::read_key_value(lines, first, 5, "cell", r, iv, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(r[1], 6.0f);
  EXPECT_EQ(first, 2);
  first = 3;
  su::read_key_value(lines, first, 5, "cell", r, iv, n);  // «9 x» fails: first unchanged
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(first, 3);
  std::array<float, 4> d;
  first = 1;
  su::read_key_valuest(lines, first, 5, "scale", r, d, n);
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(r[0], 1.5f);
  EXPECT_FLOAT_EQ(d[0], 0.2f);
  EXPECT_EQ(first, 4);
}

TEST(StringUtilities, LineCounter) {
  su::init_findfmt(10);
  su::inc_linenum(5);
  EXPECT_EQ(su::nline_findfmt, 15);
  su::init_findfmt(2147483640);
  su::inc_linenum(100);  // clamped, no overflow
  EXPECT_EQ(su::nline_findfmt, 2147483647);
  su::init_findfmt();
  EXPECT_EQ(su::nline_findfmt, 0);
}

TEST(StringUtilities, Fractions) {
  struct Case {
    float v;
    const char* one;
    const char* two;
  };
  const Case cases[] = {
      {0.5f, "+1/2", "+1/2  "},        {-0.75f, "-3/4", "-3/4  "},
      {2.0f, "+2  ", "+2    "},        {-2.0f, "-2  ", "-2    "},
      {0.0f, " 0  ", " 0    "},        {0.3f, "**/*", "+3/10 "},
      {1.5f, "+3/2", "+3/2  "},        {-12.0f, "**  ", "-12   "},
      {12.0f, "+*  ", "+12   "},       {1.0f / 12, "**/*", "+1/12 "},
      {-11.0f / 24, "**/*", "-11/24"}, {0.123f, "**/*", "***/**"},
      {1e20f, "+*  ", "+**   "},       {-1e20f, "**  ", "***   "},
      {0.6666667f, "+2/3", "+2/3  "},
  };
  for (const auto& c : cases) {
    std::string t1, t2;
    su::get_fraction_1dig(c.v, t1);
    su::get_fraction_2dig(c.v, t2);
    EXPECT_EQ(t1, c.one) << c.v;
    EXPECT_EQ(t2, c.two) << c.v;
  }
  std::string t;
  const std::array<float, 3> v{0.5f, -0.25f, 1.0f};
  su::frac_trans_1dig(v, t);
  EXPECT_EQ(t, "( 1/2,-1/4, 1  )");
  su::frac_trans_2dig(v, t);
  EXPECT_EQ(t, "(1/2,-1/4,1)");
  const std::array<float, 3> w{0.0f, 1.0f / 12, -2.0f / 3};
  su::frac_trans_1dig(w, t);
  EXPECT_EQ(t, "( 0  ,**/*,-2/3)");
  su::frac_trans_2dig(w, t);
  EXPECT_EQ(t, "(0,1/12,-2/3)");
}

// Records read through the unit's buffer are the lines of the text wherever
// the buffer's edges fall: a "\r\n" split by the first refill, a lone '\r',
// a record of megabytes and a last line without an end. The rest of a file
// taken whole, or a piece at a time, is its bytes from the next record on.
TEST(StringUtilities, UnitRecordsAcrossTheBuffer) {
  const auto dir = own_folder("tessivar_unit_buffer");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "long.txt").string();
  const std::size_t edge = std::size_t{1} << 20;
  std::string text = "first\n" + std::string(edge - 7, 'a') + "\r\nlone\rend\n";
  text +=
      std::string(3 * edge + 5, 'b') + "\r\n\r\nshort\n" + std::string(edge - 3, 'c') + "\nlast";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  std::vector<std::string> want;
  fortran_io::text_lines lines(text);
  for (std::string_view l; lines.next(l);) want.emplace_back(l);
  ASSERT_EQ(want.size(), 9u);

  int u = 0;
  ASSERT_TRUE(su::open_lowest_unit(u, path, su::unit_access::read));
  std::vector<std::string> got;
  for (std::string_view rec; su::read_record(u, rec) == 0;) got.emplace_back(rec);
  EXPECT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < std::min(got.size(), want.size()); ++k)
    EXPECT_EQ(got[k], want[k]) << "record " << k + 1;

  su::rewind_unit(u);
  su::unit_stream* in = su::unit_input(u);
  ASSERT_NE(in, nullptr);
  // Counted without handing them out, from the start and from the third.
  EXPECT_EQ(su::count_records(*in), static_cast<long long>(want.size()));
  su::rewind_records(*in);
  std::string_view rec;
  ASSERT_TRUE(su::next_record(*in, rec));
  ASSERT_TRUE(su::next_record(*in, rec));
  EXPECT_EQ(su::count_records(*in), static_cast<long long>(want.size()) - 2);
  EXPECT_FALSE(su::next_record(*in, rec));
  su::rewind_records(*in);
  ASSERT_TRUE(su::next_record(*in, rec));
  ASSERT_TRUE(su::next_record(*in, rec));
  std::unique_ptr<char[]> rest;
  const std::size_t n = su::read_rest(*in, rest);
  EXPECT_EQ(std::string(rest.get(), n), text.substr(edge + 1));
  EXPECT_FALSE(su::next_record(*in, rec));
  std::string_view piece;
  EXPECT_FALSE(su::next_bytes(*in, piece));
  su::rewind_records(*in);
  ASSERT_TRUE(su::next_record(*in, rec));
  ASSERT_TRUE(su::next_record(*in, rec));
  std::string pieces;
  while (su::next_bytes(*in, piece)) pieces.append(piece);
  EXPECT_EQ(pieces, text.substr(edge + 1));
  EXPECT_FALSE(su::next_record(*in, rec));
  EXPECT_TRUE(su::close_unit(u));
  EXPECT_EQ(su::unit_input(5), nullptr);  // standard input has no file buffer
  std::filesystem::remove_all(dir);
}

// A file is read through a buffer of its own length (a megabyte at most),
// and one whose length was 0 when opened through a small buffer that grows:
// the records are the file's lines whatever the length, with or without a
// last line end.
TEST(StringUtilities, UnitRecordsOfFilesOfEveryLength) {
  const auto dir = own_folder("tessivar_unit_lengths");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "f.txt").string();
  const std::size_t mb = std::size_t{1} << 20;
  std::string lines_of;
  for (int k = 0; lines_of.size() <= 2 * mb; ++k)
    lines_of += std::string(k % 97, static_cast<char>('a' + k % 26)) + "\n";
  for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{4095}, std::size_t{4096},
                             std::size_t{4097}, mb - 1, mb, mb + 1}) {
    for (bool last_end : {true, false}) {
      std::string text = lines_of.substr(0, length);
      if (last_end) text.back() = '\n';
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_TRUE(f);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      std::vector<std::string> want;
      fortran_io::text_lines lines(text);
      for (std::string_view l; lines.next(l);) want.emplace_back(l);
      int u = 0;
      ASSERT_TRUE(su::open_lowest_unit(u, path, su::unit_access::read));
      std::vector<std::string> got;
      for (std::string_view rec; su::read_record(u, rec) == 0;) got.emplace_back(rec);
      EXPECT_EQ(got, want) << length << (last_end ? " with" : " without") << " a last line end";
      su::rewind_unit(u);
      EXPECT_EQ(su::count_records(*su::unit_input(u)), static_cast<long long>(want.size()));
      EXPECT_TRUE(su::close_unit(u));
    }
  }
  // A file empty when opened and written afterwards, as a file of the
  // kernel's whose length reads 0: read through the small first buffer.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fclose(f);
  int u = 0;
  ASSERT_TRUE(su::open_lowest_unit(u, path, su::unit_access::read));
  f = std::fopen(path.c_str(), "ab");
  std::vector<std::string> want;
  for (int k = 0; k < 2000; ++k) {
    want.push_back(std::string(k % 61, 'a' + k % 26));
    std::fprintf(f, "%s\n", want.back().c_str());
  }
  std::fclose(f);
  std::vector<std::string> got;
  for (std::string_view rec; su::read_record(u, rec) == 0;) got.emplace_back(rec);
  EXPECT_TRUE(su::close_unit(u));
  EXPECT_EQ(got, want);
  std::filesystem::remove_all(dir);
}

// A record of max_record_length bytes is read; a longer one ends the
// reading of the unit (status 2 from then on) instead of growing the buffer
// to it. The file is sparse: its zero bytes take no room on the disk.
TEST(StringUtilities, RecordsHaveABound) {
  const auto dir = own_folder("tessivar_unit_bound");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "long.txt").string();
  const std::size_t max = su::max_record_length;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("ok\n", f);
  std::fclose(f);
  // "ok", max zero bytes and a line end, then max + 2 bytes without one.
  std::filesystem::resize_file(path, 3 + max);
  f = std::fopen(path.c_str(), "ab");
  std::fputc('\n', f);
  std::fclose(f);
  std::filesystem::resize_file(path, 3 + max + 1 + max + 2);
  int u = 0;
  ASSERT_TRUE(su::open_lowest_unit(u, path, su::unit_access::read));
  std::string_view rec;
  EXPECT_EQ(su::read_record(u, rec), 0);
  EXPECT_EQ(rec, "ok");
  ASSERT_EQ(su::read_record(u, rec), 0);
  EXPECT_EQ(rec.size(), max);
  EXPECT_EQ(su::read_record(u, rec), 2);
  EXPECT_EQ(su::read_record(u, rec), 2);
  EXPECT_TRUE(su::past_bound(*su::unit_input(u)));
  su::rewind_unit(u);
  EXPECT_EQ(su::count_records(*su::unit_input(u)), 2);
  EXPECT_TRUE(su::past_bound(*su::unit_input(u)));
  su::rewind_unit(u);
  EXPECT_EQ(su::read_record(u, rec), 0);
  EXPECT_EQ(rec, "ok");
  EXPECT_FALSE(su::past_bound(*su::unit_input(u)));
  EXPECT_TRUE(su::close_unit(u));
  std::filesystem::remove_all(dir);
}

// Threads opening files at the same time never share a unit, and each
// reads its own file's records.
TEST(StringUtilities, UnitsOpenedOnManyThreads) {
  const auto dir = own_folder("tessivar_unit_threads");
  std::filesystem::create_directories(dir);
  constexpr int files = 8;
  for (int k = 0; k < files; ++k) {
    std::FILE* f = std::fopen((dir / std::to_string(k)).string().c_str(), "wb");
    for (int i = 0; i < 2000; ++i) std::fprintf(f, "%d %d\n", k, i);
    std::fclose(f);
  }
  std::vector<int> bad(files, 0);
  std::vector<std::thread> threads;
  for (int k = 0; k < files; ++k)
    threads.emplace_back([&, k] {
      for (int round = 0; round < 20; ++round) {
        int u = -1;
        if (!su::open_lowest_unit(u, (dir / std::to_string(k)).string(), su::unit_access::read)) {
          ++bad[k];
          continue;
        }
        int i = 0;
        for (std::string_view rec; su::read_record(u, rec) == 0; ++i)
          if (rec != std::to_string(k) + " " + std::to_string(i)) ++bad[k];
        if (i != 2000 || !su::close_unit(u)) ++bad[k];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad, std::vector<int>(files, 0));
  std::filesystem::remove_all(dir);
}

#if defined(__linux__)
// The processors counted are those the process may run on: narrowing its
// affinity to one processor (as taskset or a container does) gives 1.
TEST(StringUtilities, UsableProcessorsFollowTheAffinity) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(string_utilities::usable_processors(), CPU_COUNT(&before));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int narrowed = string_utilities::usable_processors();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(narrowed, 1);
}
#endif
