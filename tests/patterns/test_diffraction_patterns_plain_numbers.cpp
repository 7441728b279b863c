// The readers take plain numbers without the full Fortran-style reader and
// hand every other form to it: on lines with exponents in D, signs, repeat
// counts, null values, tabs, line ends in CR and long lines, both ways must
// give the same values, bit for bit, and the same status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace {

namespace dp = diffraction_patterns_mod;
namespace dd = diffraction_patterns_mod::detail;

// Targets start from a value no line gives, so that a value left unread
// (a null, a slash) shows.
constexpr float unset = -7.25f;

std::vector<unsigned> bits(const std::vector<float>& v) {
  std::vector<unsigned> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
  return b;
}

dd::Rd status(const fortran_io::io_result& r) {
  if (r.ok()) return dd::Rd::ok;
  return r.status == fortran_io::io_status::end_of_data ? dd::Rd::eof : dd::Rd::error;
}

std::string long_line() {
  std::string l;
  for (int i = 0; i < 400; ++i) l += " " + std::to_string(i) + ".5e-1";
  return l;
}

// List-directed lines of reals: the readers' path against the full
// reader, for as many values as each line is read for.
struct ListCase {
  std::string text;
  int n;
};

std::vector<ListCase> list_cases() {
  return {
      {"1 2 3", 3},
      {"  -1.5   +2.25 -0 +0 .5 5. -.5", 7},
      {"1.5E3 1.5e-3 1.5E+03 2e0", 4},
      {"1.5D3 -2.5d-2 1q2", 3},  // D and Q exponents
      {"1.5+3 2.0-1", 2},        // an exponent sign without its letter
      {"3*2.5 1", 4},            // a repeat count
      {"2* 7", 3},               // repeated null values
      {"1,,3", 3},               // a null value between commas
      {",5", 2},                 // a null value first
      {"1, 2 ,3", 3},
      {"1 2 / 9", 3},  // a slash ends the read
      {"1\t2\t\t3", 3},
      {"1e39 -1e39", 2},  // beyond the real range
      {"1e-50", 1},
      {"0.1234567890123456789 123456789012345678", 2},
      {"16777217 33554433.0 0.30000001", 3},  // rounding at the last bit
      {"inf -Infinity nan", 3},
      {"1.2.3", 1},
      {"abc", 1},
      {"- + .", 1},
      {"1 2", 3},  // too few values
      {"", 1},
      {long_line(), 400},
      // Lines of sixteen bytes and more, whose separators are found
      // sixteen bytes at a time: commas, null values and slashes at and
      // about the ends of the pieces.
      {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", 12},
      {"1 2 3 4 5 6 7 8,,9 10 11 12", 12},
      {"1 2 3 4 5 6 7 ,, 8 9 10 11 12", 12},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14,,15", 15},
      {",1 2 3 4 5 6 7 8 9 10 11 12", 13},
      {"  ,  1 2 3 4 5 6 7 8 9 10 11", 12},
      {"1234567,1234567,1234567,1234567,", 5},
      {"1234567.5     ,,1234567.5 3", 3},
      {"123456789012345,1 2", 3},
      {"1 2 3 4 5 6 7 8 9 10 11 12 / 13", 13},
      {"1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5", 4},  // the rest of the line is not read
      {"1 2 3 4 5 6 7 8 9 10 11 12 x", 13},
  };
}

TEST(PatternPlainNumbers, ListLinesMatchTheFullReader) {
  for (const ListCase& c : list_cases()) {
    std::vector<float> fast(c.n, unset), full(c.n, unset);
    const dd::Rd a = dd::list_read_reals(c.text, fast.data(), c.n);
    const dd::Rd b = status(fortran_io::read_list(c.text, std::span<float>(full)));
    EXPECT_EQ(a, b) << c.text.substr(0, 60);
    if (b != dd::Rd::error) EXPECT_EQ(bits(fast), bits(full)) << c.text.substr(0, 60);
  }
}

// n reals read from the file at path by list_read_reals or by the full
// reader on a unit: the status, the values, and where the unit stands
// after them (the records read, and the next record).
struct UnitRead {
  dd::Rd status;
  std::vector<float> values;
  std::size_t records;
  std::string next;
};

UnitRead read_unit(const std::string& path, std::size_t size, int n, bool fast) {
  int number = -1;
  string_utilities::get_logunit(number);
  EXPECT_TRUE(string_utilities::open_unit(number, path, string_utilities::unit_access::read));
  dp::Unit unit(number, size);
  UnitRead r{dd::Rd::ok, std::vector<float>(static_cast<std::size_t>(n), unset), 0, {}};
  r.status = fast ? dd::list_read_reals(unit, r.values.data(), n)
                  : status(fortran_io::read_list(unit, std::span<float>(r.values)));
  r.records = unit.tell();
  std::string_view l;
  r.next = unit.next(l) ? std::string(l) : "(end)";
  string_utilities::close_unit(number);
  return r;
}

// n reals of text read from it as a file by list_read_reals, and by the
// full reader over its lines: the same status, and the same values where
// the full reader read them.
void expect_file_reads_as_its_lines(const std::string& text, int n, const std::string& what) {
  const UnitRead a = read_unit(pattern_files::temp_file(text), text.size(), n, true);
  std::vector<float> full(static_cast<std::size_t>(n), unset);
  fortran_io::text_lines lines(text);
  const dd::Rd b = status(fortran_io::read_list(lines, std::span<float>(full)));
  ASSERT_EQ(a.status, b) << what;
  if (b != dd::Rd::error) ASSERT_EQ(bits(a.values), bits(full)) << what;
}

// Both reads of n reals from text as a file give the same status, values
// and place in the file.
void expect_unit_reads_agree(const std::string& text, int n, const std::string& what) {
  const std::string path = pattern_files::temp_file(text);
  const UnitRead a = read_unit(path, text.size(), n, true);
  const UnitRead b = read_unit(path, text.size(), n, false);
  ASSERT_EQ(a.status, b.status) << what;
  if (b.status == dd::Rd::error) return;
  ASSERT_EQ(bits(a.values), bits(b.values)) << what;
  if (b.status != dd::Rd::ok) return;
  ASSERT_EQ(a.records, b.records) << what;
  ASSERT_EQ(a.next, b.next) << what;
}

// The same statements over the records of a file, whose line ends may be
// CR LF or CR alone; a form the fast path does not take on a later record
// sends the whole statement back to the full reader.
TEST(PatternPlainNumbers, ListRecordsMatchTheFullReader) {
  struct FileCase {
    std::string text;
    int n;
  };
  const FileCase cases[] = {
      {"1 2 3\n4 5 6\n", 6},
      {"1 2 3\r\n4 5 6\r\n", 6},
      {"1 2 3\r4 5 6\r", 6},
      {"1 2 3\n\n   \n4 5 6\n", 6},  // blank records are passed over
      {"1 2 3\n2*4 5\n", 6},         // a repeat count on the second record
      {"1 2 3\n4,,6\n", 6},
      {"1 2 3\n4 5 6D0\n", 6},
      {"1 2 3\n4 5\n", 6},  // the file ends first
      {"1 2 3\n4 x 6\n", 6},
      {"1 2 3 4 5 6 7\n", 3},  // the rest of a record is not read
      // A comma that ends a long record and one that begins the next: a
      // null value between them.
      {"1 2 3 4 5 6 7 8 9 10,\n,11 12\n", 13},
      {"1 2 3 4 5 6 7 8 9 10,\n11 12\n", 12},
      // Records of more than 64 bytes, read many at once: the statement
      // ends within one, a null value or another form further on.
      {"11 22 33 44 55 66 77 88 99 10 11 12 13 14 15 16 17 18 19 20 21 22 23\n"
       "24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46\n"
       "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26\n"
       "next\n",
       50},
      {"11 22 33 44 55 66 77 88 99 10 11 12 13 14 15 16 17 18 19 20 21 22 23,\n"
       ",24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46\n",
       40},
      {"11 22 33 44 55 66 77 88 99 10 11 12 13 14 15 16 17 18 19 20 21 22 23\n"
       "24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 1.5d0 46\n",
       40},
      {"11 22 33 44 55 66 77 88 99 10 11 12 13 14 15 16 17 18 19 20 21 22 23\n"
       "24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46\r\n"
       "47 48\r\n",
       48},
      {"1234567.125 22 33 44 55 66 77 88 99 10 11 12 13 14 15 16 17 18 19 20\n"
       "24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46\n",
       40},
  };
  for (const FileCase& c : cases) {
    expect_unit_reads_agree(c.text, c.n, c.text);
    ASSERT_NO_FATAL_FAILURE(expect_file_reads_as_its_lines(c.text, c.n, c.text));
  }
}

// Fixed-column lines: the columns of a format against the full formatted
// read, with integer and real targets.
TEST(PatternPlainNumbers, FixedLinesMatchTheFullReader) {
  struct FixedCase {
    const char* format;
    std::string line;
  };
  const FixedCase cases[] = {
      {"(10(I2,F6.0))", " 1  1234 2   -5.5 1 +0.25"},
      {"(10(I2,F6.0))", " 1 1 234"},         // a blank inside a field
      {"(10(I2,F6.0))", " 1 1.5D2 11.5E2"},  // exponents in D and E
      {"(10(I2,F6.0))", "+1   .5 -   7"},    // a sign alone
      {"(10(I2,F6.0))", " 1\t1234"},         // a tab is no blank here
      {"(10(I2,F6.0))", "99999999"},         // fields run together
      {"(10(I2,F6.0))", " 1  12.5.3"},       // two points
      {"(10(I2,F6.0))", ""},                 // a line of blanks reads zeros
      {"(5(F6.0,F10.0))", "  1.0      1234  2.0 1.5+3     "},
      {"(F8.3,F8.3)", "   12345   1.250"},  // implied decimals
      {"(F8.3,F8.3)", "  1.5E2    15E2"},
      {"(3X,I5,1X,F5.0)", "abc  -42 1e3  "},
      {"(I12,F12.0)", "  2147483648  1e39"},  // beyond the int and real ranges
      {"(I12,F12.0)", " -2147483648 -1e-50"},
      {"(7(F8.0,1X),F8.0)", "     1.0,     2.0      3.0"},
  };
  for (const FixedCase& c : cases) {
    const dd::DataFormat df(c.format);
    ASSERT_TRUE(df.fmt.ok()) << c.format;
    ASSERT_GT(df.fields.size(), 0u) << c.format;
    const std::size_t m = df.fields.size();
    // Integer fields into ints, real fields into floats, in the format's
    // order, as the readers hand them.
    std::vector<int> ia(m, -7), ib(m, -7);
    std::vector<float> fa(m, unset), fb(m, unset);
    std::vector<bool> integer(m);
    for (std::size_t k = 0; k < m; ++k) {
      int probe = 0;
      integer[k] = df.fields.get(std::string(40, ' '), k, probe);
    }
    auto ta = [&](std::size_t k) { return integer[k] ? dd::Item(&ia[k]) : dd::Item(&fa[k]); };
    const dd::Rd a = dd::fixed_line(c.line, df, 0, m, ta);
    fortran_io::fixed_reader r(df.fmt, c.line);
    for (std::size_t k = 0; k < m; ++k) {
      const bool ok = integer[k] ? r.get(ib[k]) : r.get(fb[k]);
      if (!ok) break;
    }
    EXPECT_EQ(a, status(r.result())) << c.format << " '" << c.line << "'";
    EXPECT_EQ(ia, ib) << c.format << " '" << c.line << "'";
    EXPECT_EQ(bits(fa), bits(fb)) << c.format << " '" << c.line << "'";
  }
}

// Formats with descriptors the columns do not take go to the full reader
// whole.
TEST(PatternPlainNumbers, FormatsWithOtherDescriptorsHaveNoColumns) {
  for (const char* f : {"(A4,F8.0)", "(F8.0/F8.0)", "(T5,F8.0)", "(2F8.0,TL3,F8.0)", "(L2)"})
    EXPECT_EQ(dd::DataFormat(f).fields.size(), 0u) << f;
  EXPECT_EQ(dd::DataFormat("(I2,3(2X,F6.0),TR1,I3)").fields.size(), 5u);
}

// XYSIGMA, CSV and UXD data lines: blank-separated (comma-separated)
// plain numbers against the same values in a form that goes to the full
// reader (tabs between the columns; a trailing comma; a comma after each of
// the tab-separated UXD fields).
TEST(PatternPlainNumbers, DataLinesReadAsTheirFullReadersReadThem) {
  const char* const rows[][3] = {
      {"10.0", "100", "10"},  {"10.05", "1.5e2", "12.5"}, {"10.1", "+200.", "-14"},
      {"10.15", ".5", "0.1"}, {"10.2", "1E1", "1.0e+00"}, {"10.25", "3", "1.7"},
      {"10.3", "4", "2"},     {"10.35", "5", "2.2"},      {"10.4", "6", "2.4"},
      {"10.45", "7", "2.6"},  {"10.5", "8", "2.8"},       {"10.55", "9.25", "3"},
  };
  std::string blanks = "XYSIGMA rows\n", tabs = blanks;
  std::string csv = "[Scan points]\nAngle,Intensity\n", csv_full = csv;
  std::string uxd = "_2THETA=10\n_STEPSIZE=0.05\n_COUNTS\n", uxd_full = uxd;
  for (const auto& r : rows) {
    blanks += std::string("  ") + r[0] + "  " + r[1] + " " + r[2] + "\n";
    tabs += std::string(r[0]) + "\t" + r[1] + "\t" + r[2] + "\n";
    csv += std::string(r[0]) + "," + r[1] + "\r\n";
    csv_full += std::string(r[0]) + " ," + r[1] + " ,\r\n";
    uxd += std::string(" ") + r[1] + "  " + r[2] + " " + r[0] + "\n";
    uxd_full += std::string(r[1]) + ",\t" + r[2] + ",\t" + r[0] + ",\n";
  }
  const std::string head = "No. of points,12\n";
  struct Pair {
    const char* keyword;
    std::string a, b, name;
  };
  const Pair pairs[] = {{"XYSIGMA", blanks, tabs, "p.dat"},
                        {"PANALYTICAL", head + csv, head + csv_full, "p.csv"},
                        {"SOCABIM", uxd, uxd_full, "p.uxd"}};
  for (const Pair& p : pairs) {
    const pattern_files::Read a = pattern_files::read_text(p.keyword, p.a, "a_" + p.name);
    const pattern_files::Read b = pattern_files::read_text(p.keyword, p.b, "b_" + p.name);
    ASSERT_FALSE(a.err) << p.keyword << a.mess;
    ASSERT_FALSE(b.err) << p.keyword << b.mess;
    EXPECT_EQ(a.pat.npts, p.name == "p.uxd" ? 36 : 12) << p.keyword;
    EXPECT_EQ(a.pat.npts, b.pat.npts) << p.keyword;
    EXPECT_EQ(bits(a.pat.x), bits(b.pat.x)) << p.keyword;
    EXPECT_EQ(bits(a.pat.y), bits(b.pat.y)) << p.keyword;
    EXPECT_EQ(bits(a.pat.sigma), bits(b.pat.sigma)) << p.keyword;
  }
}

// The data lines of CSV, UXD and XYSIGMA files take each number in one
// pass as its separator is looked for: every form gives what the number
// read alone gives (the same bits, or no value for a text that is none),
// whichever separator or the line's end stops it.
TEST(PatternPlainNumbers, WordsBeforeTheirSeparatorsReadAsAlone) {
  const std::string words[] = {
      "0",
      "1234",
      "-17",
      "+5",
      "+-1",
      "5.",
      ".5",
      "-.5",
      "-0",
      "-0.0",
      "0.30000001",
      "1.5e3",
      "1.5E-3",
      "1.5E+03",
      "1.5D3",
      "1.5d-2",
      "1q2",
      "1.5+3",
      "1.2.3",
      "-",
      ".",
      "-.",
      "16777216",
      "16777217",
      "0.16777217",
      "1234567890123456789",
      "12345678901234567890",
      "00000000000000000001",
      "1.000000000000000000",
      "0.00000000001",
      "1e39",
      "1e-50",
      "inf",
      "nan",
      "abc",
      "12a",
      "1,5",
  };
  const auto blank = [](char c) { return c == ' '; };
  const auto blank_tab = [](char c) { return c == ' ' || c == '\t'; };
  const auto field = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  for (const std::string& w : words) {
    float alone = unset;
    const bool ok = dd::plain_number(w.data(), w.data() + w.size(), alone);
    for (const char* after : {"", " 9", "\t9", ",9", "  "}) {
      const std::string text = w + after;
      const char* const b = text.data();
      const char* const e = b + text.size();
      // The end each reader's separators give the number, and its value.
      const auto check = [&](auto stop, const char* name) {
        const char* end = b;
        while (end < e && !stop(*end)) ++end;
        float first = unset;
        const bool first_ok = dd::plain_number(b, end, first);
        float v = unset;
        const char* const q = dd::plain_word(b, e, stop, v);
        EXPECT_EQ(q != nullptr, first_ok) << name << " '" << text << "'";
        if (!q || !first_ok) return;
        EXPECT_EQ(q, end) << name << " '" << text << "'";
        EXPECT_EQ(bits({v}), bits({first})) << name << " '" << text << "'";
      };
      check(blank, "blank");
      check(blank_tab, "blank or tab");
      check(field, "comma");
    }
    float v = unset;
    const char* const q = dd::plain_word(w.data(), w.data() + w.size(), blank, v);
    EXPECT_EQ(q != nullptr, ok) << w;
    if (q && ok) EXPECT_EQ(bits({v}), bits({alone})) << w;
  }
}

// Generated lines of the words and separators data lines hold (counts,
// decimals of up to ten bytes, now and then a sign, an exponent, a null
// value, a slash or a letter), of every length about the 16-, 56- and
// 64-byte pieces the fast path looks at: read alone and as the records of a
// file (LF, CR LF, the last line with and without its line end), they give
// the full reader's status and bits.
TEST(PatternPlainNumbers, GeneratedLinesMatchTheFullReader) {
  std::mt19937 gen(17);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const char* const seps[] = {" ", " ", "  ", ",", ", ", " ,", "\t", "   "};
  const char* const rare[] = {",,", " / ", "x", "-", "1e5", "2.5D1", "3*", "+4", " , ,"};
  auto word = [&] {
    std::string w;
    const int digits = 1 + pick(9);
    const int point = pick(3) == 0 ? -1 : pick(digits + 1);
    for (int k = 0; k < digits; ++k) {
      if (k == point) w += '.';
      w += static_cast<char>('0' + pick(10));
    }
    if (point == digits) w += '.';
    return w;
  };
  auto line = [&](std::size_t bytes, int& values, bool plain = false) {
    std::string l(static_cast<std::size_t>(pick(3)), ' ');
    values = 0;
    while (l.size() < bytes) {
      l += !plain && pick(60) == 0 ? rare[pick(9)] : word();
      ++values;
      l += seps[pick(8)];
    }
    return l;
  };
  for (int i = 0; i < 3000; ++i) {
    int values = 0;
    const std::string text = line(static_cast<std::size_t>(10 + i % 130), values);
    // All the values of the line and about as many, and the first few of
    // them, as the data lines of columns are read.
    for (const int n : {std::max(1, values - 1 + pick(3)), 1 + pick(8)}) {
      std::vector<float> fast(n, unset), full(n, unset);
      const dd::Rd a = dd::list_read_reals(text, fast.data(), n);
      const dd::Rd b = status(fortran_io::read_list(text, std::span<float>(full)));
      ASSERT_EQ(a, b) << "'" << text << "' " << n;
      if (b != dd::Rd::error) ASSERT_EQ(bits(fast), bits(full)) << "'" << text << "' " << n;
    }
  }
  for (int i = 0; i < 200; ++i) {
    std::string text;
    int total = 0;
    const char* const end = pick(2) == 0 ? "\n" : "\r\n";
    for (int r = 0, lines = 1 + pick(6); r < lines; ++r) {
      int values = 0;
      text += line(static_cast<std::size_t>(pick(140)), values);
      total += values;
      if (r + 1 < lines || pick(2) == 0) text += end;
    }
    // As many values as the records hold at most: the end of the file is
    // the unit's (ListRecordsMatchTheFullReader).
    const int n = total - pick(3);
    if (n < 1) continue;
    ASSERT_NO_FATAL_FAILURE(expect_file_reads_as_its_lines(text, n, "'" + text + "'"));
    expect_unit_reads_agree(text, std::max(1, n - pick(3 * n / 4 + 1)), "'" + text + "'");
  }
  // A file of more than one piece of the unit (1 MB), its records going on
  // from one piece into the next, one of them ending in "\r\n": read all
  // its values, and all but a few.
  std::string big;
  int values = 0;
  while (big.size() < 2300000) {
    int v = 0;
    big += line(static_cast<std::size_t>(20 + pick(120)), v, true);
    values += v;
    big += big.size() > 1500000 && big.size() < 1500150 ? "\r\n" : "\n";
  }
  for (const int n : {values, values - 7}) expect_unit_reads_agree(big, n, "big file");
}

// Numbers read eight bytes at a time give what the digit-by-digit path
// gives (the same end, the same bits, or no value), wherever they stand:
// alone, at the end of a longer text (whose bytes before the number are
// read with it), before a separator or another number.
TEST(PatternPlainNumbers, EightBytesAtATimeReadAsDigitByDigit) {
  std::mt19937 gen(5);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  std::vector<std::string> words = {
      "0",        "7",        "-7",        "12345678",  "123456789", "12345678.", "1234567.8",
      "16777216", "16777217", "16777217.", "99999999",  "9999.9999", "88381.000", "0.16777217",
      ".5",       "-.5",      "5.",        ".",         "-",         "-0",        "-0.0",
      "1.2.3",    "1e3",      "1.5D2",     "+5",        "00000001",  "000000001", ".00000001",
      "1,5",      "12a",      "1234567.",  "-12345678", "1.0000000", "10000000.0"};
  for (int i = 0; i < 5000; ++i) {
    std::string w = pick(5) == 0 ? "-" : "";
    const int whole = pick(9), frac = pick(9);
    for (int k = 0; k < whole; ++k) w += static_cast<char>('0' + pick(10));
    if (pick(3) != 0) {
      w += '.';
      for (int k = 0; k < frac; ++k) w += static_cast<char>('0' + pick(10));
    }
    words.push_back(w);
  }
  const auto stop = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  int taken = 0;
  for (const std::string& w : words) {
    for (const char* before : {"", "x ", "0123456789abcdef "}) {
      for (const char* after : {"", " ", ",7", "\t12.5", "5", "x"}) {
        const std::string text = before + w + after;
        const char* const b = text.data();
        const char* const p = b + std::strlen(before);
        const char* const e = b + text.size();
        float eight = unset, digits = unset;
        const char* const q8 = dd::plain_word8(p, e, b, stop, eight);
        const char* const q = dd::plain_word(p, e, stop, digits);
        if (!q8) continue;
        ++taken;
        ASSERT_EQ(q8, q) << "'" << text << "'";
        ASSERT_EQ(bits({eight}), bits({digits})) << "'" << text << "'";
      }
    }
  }
  // The usual forms are taken eight bytes at a time.
  EXPECT_GT(taken, 35000);
}

// Many generated numbers of the forms the readers meet (counts, angles,
// long mantissas, leading and trailing zeros, signs, exponents, numbers
// near the rounding boundaries of single precision): one word read by the
// fast path and by the full reader gives the same bits.
TEST(PatternPlainNumbers, GeneratedWordsMatchTheFullReader) {
  std::mt19937 gen(11);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const char* const signs[] = {"", "", "-", "+"};
  const char* const exps[] = {"", "", "", "e3", "E-7", "e+12", "E38", "e-45"};
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string w = signs[pick(4)];
    const int whole = pick(10), frac = pick(12);
    for (int k = 0; k < whole; ++k) w += static_cast<char>('0' + pick(10));
    if (pick(4) != 0) {
      w += '.';
      for (int k = 0; k < frac; ++k) w += static_cast<char>('0' + pick(10));
    }
    if (pick(4) == 0) w += exps[pick(8)];
    float fast = unset, full = unset;
    const bool ok = dd::fast_real(w, fast);
    const fortran_io::io_result r = fortran_io::read_list(w, std::span<float>(&full, 1));
    if (!ok) continue;  // the full reader takes it
    ++taken;
    ASSERT_TRUE(r.ok()) << w;
    ASSERT_EQ(bits({fast}), bits({full})) << w;
  }
  // Most of the words are plain numbers and take the fast path.
  EXPECT_GT(taken, 100000);
  // Mantissas about 2^24, the largest the fast path takes, and words of
  // about 19 characters, the longest.
  for (const char* w : {"16777216", "16777217", "-16777215", "1677721.6", "1677721.7", "0.16777216",
                        "0.16777217", "99999999", "12345678.", ".12345678", "0000000000000000001",
                        "0.00000000000000001", "00000000000000000001", "1.000000000000000000"}) {
    float fast = unset, full = unset;
    const bool ok = dd::fast_real(w, fast);
    ASSERT_TRUE(fortran_io::read_list(w, std::span<float>(&full, 1)).ok()) << w;
    if (ok) EXPECT_EQ(bits({fast}), bits({full})) << w;
  }
}

}  // namespace
