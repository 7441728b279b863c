// Fortran-style reading and writing: list-directed and fixed-column reads,
// edit descriptors on output. Expected texts were checked against gfortran.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "utilities/fortran_io.h"

namespace fio = fortran_io;

// The texts are made while the table is built, so a row holds a finished call beside the text
// expected of it. The loop below names a failing row by its index, counted from 0.
TEST(FortranIoWrite, EditDescriptors) {
  struct Case {
    std::string got, want;
  };
  // Negative zero equals zero in a comparison, so the minus in the expected text is what shows
  // that the sign was kept.
  const float nzero = -0.0f;
  const double inf = std::numeric_limits<double>::infinity();
  // A width shorter than the text costs the zero before the point first, then the whole field: 0.5
  // with two decimals is "0.50" in four columns and ".50" in three, and -0.5 in three is "***".
  // Rounding goes by the binary value: 0.35f lies just under 0.35 and gives 0.3, 0.15f lies just
  // over 0.15 and gives 0.2. In E fields rounding can raise the exponent, as 0.99999 to four
  // digits becomes 0.1000E+01, and an exponent of three digits takes the place of the letter, as
  // in 0.100+101.
  const Case cases[] = {
      {fio::edit_f(0.25f, 4, 1), " 0.2"},  // ties to even on the exact value
      {fio::edit_f(0.35f, 4, 1), " 0.3"},
      {fio::edit_f(0.125f, 5, 2), " 0.12"},
      {fio::edit_f(2.5f, 3, 0), " 2."},
      {fio::edit_f(-2.5f, 4, 0), " -2."},
      {fio::edit_f(0.15f, 4, 1), " 0.2"},
      {fio::edit_f(nzero, 5, 2), "-0.00"},
      {fio::edit_f(-0.001f, 5, 2), "-0.00"},
      {fio::edit_f(-0.001f, 4, 2), "-.00"},
      {fio::edit_f(-0.01f, 3, 1), "-.0"},
      {fio::edit_f(1234.5f, 6, 2), "******"},
      {fio::edit_f(0.5f, 5, 2), " 0.50"},
      {fio::edit_f(0.5f, 4, 2), "0.50"},
      {fio::edit_f(0.5f, 3, 2), ".50"},
      {fio::edit_f(-0.5f, 4, 2), "-.50"},
      {fio::edit_f(-0.5f, 3, 2), "***"},
      {fio::edit_f(0.0f, 1, 0), "*"},
      {fio::edit_f(0.0f, 2, 0), "0."},
      {fio::edit_f(0.6f, 3, 0), " 1."},
      {fio::edit_f(-0.04f, 4, 1), "-0.0"},
      {fio::edit_f(-1.0f, 14, 5), "      -1.00000"},
      {fio::edit_f(1.0e30f, 8, 3), "********"},
      {fio::edit_f(inf, 8, 3), "Infinity"},
      {fio::edit_f(inf, 3, 1), "Inf"},
      {fio::edit_f(-inf, 4, 1), "-Inf"},
      {fio::edit_f(-inf, 8, 1), "    -Inf"},
      {fio::edit_f(std::nan(""), 8, 3), "     NaN"},
      {fio::edit_f(std::nan(""), 2, 1), "**"},
      {fio::edit_e(12.345f, 12, 5), " 0.12345E+02"},
      {fio::edit_e(1e100, 10, 3), " 0.100+101"},
      {fio::edit_e(1e-100, 10, 3), " 0.100E-99"},
      {fio::edit_e(12.3f, 9, 3), "0.123E+02"},
      {fio::edit_e(-12.3f, 8, 3), "********"},
      {fio::edit_e(-12.3f, 9, 3), "-.123E+02"},
      {fio::edit_e(0.0f, 12, 5), " 0.00000E+00"},
      {fio::edit_e(nzero, 12, 5), "-0.00000E+00"},
      {fio::edit_e(0.99999f, 12, 4), "  0.1000E+01"},
      {fio::edit_e(0.000125f, 12, 4), "  0.1250E-03"},
      {fio::edit_e(3.14159265f, 15, 7), "  0.3141593E+01"},
      {fio::edit_e(1.0f, 7, 1), "0.1E+01"},
      {fio::edit_e(1.0f, 6, 1), ".1E+01"},
      {fio::edit_e(-inf, 10, 3), " -Infinity"},
      {fio::edit_e(1.5, 10, 2, 'D'), "  0.15D+01"},
      {fio::edit_i(0, 5), "    0"},
      {fio::edit_i(12345, 3), "***"},
      {fio::edit_i(-99, 3), "-99"},
      {fio::edit_i(-100, 3), "***"},
      {fio::edit_i(7, 5, 3), "  007"},
      {fio::edit_i(-7, 5, 3), " -007"},
      {fio::edit_i(0, 5, 0), "     "},
      {fio::edit_i(2147483647, 4), "****"},
      {fio::edit_l(true, 3), "  T"},
      {fio::edit_a("abcdef", 3), "abc"},
      {fio::edit_a("ab", 6), "    ab"},
      {fio::edit_a("ab"), "ab"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// write_fixed gives one line as a string, write_fixed_lines a vector with one string per line. The
// cases follow the position in the line and the format's behaviour when the values run out or
// outnumber its fields.
TEST(FortranIoWrite, FormattedLines) {
  EXPECT_EQ(fio::write_fixed("(\">\",2(I3,1X),\"|\",F5.1,\"<\")", 1, 2, 3.0f), ">  1   2 |  3.0<");
  // Skips before a literal write blanks; at the end of a line they add nothing.
  EXPECT_EQ(fio::write_fixed("(I3,5X,'<')", 1), "  1     <");
  // The five skipped columns are not written, as nothing follows them: the line is three
  // characters long, not eight.
  EXPECT_EQ(fio::write_fixed("(I3,5X)", 1), "  1");
  // Reversion: to the start without groups, to the last group with them.
  EXPECT_EQ(fio::write_fixed_lines("(2I3)", 1, 2, 3, 4, 5),
            (std::vector<std::string>{"  1  2", "  3  4", "  5"}));
  // The first line takes 1 by I3, then 2 and 3 by the group. Later lines restart at the group with
  // its repeat count, so I3 is not used again and 4 and 5, then 6 and 7, share a line.
  EXPECT_EQ(fio::write_fixed_lines("(I3,2(I2,'x'))", 1, 2, 3, 4, 5, 6, 7),
            (std::vector<std::string>{"  1 2x 3x", " 4x 5x", " 6x 7x"}));
  EXPECT_EQ(fio::write_fixed_lines("(I3,/,I3)", 1, 2), (std::vector<std::string>{"  1", "  2"}));
  // Literals stop at the first data descriptor without a value, and at ':'.
  EXPECT_EQ(fio::write_fixed("('>',3I3)", 1), ">  1");
  // Without the colon the literal would be reached, since no data descriptor stands before it to
  // stop the line.
  EXPECT_EQ(fio::write_fixed("('>',I3,:,'lit')", 1), ">  1");
  EXPECT_EQ(fio::write_fixed("('n =',I3,' units')", 4), "n =  4 units");
  // T2 goes back to column 2, so X replaces the b while the c stays. From column 3, TR2 moves on
  // to column 5, and L2 fills columns 5 and 6 with a blank and T.
  EXPECT_EQ(fio::write_fixed("(A,T2,'X',TR2,L2)", "abc", true), "aXc  T");
  EXPECT_EQ(fio::write_fixed("(\"it\"\"s\",1x,'don''t')"), "it\"s don't");
  // A vector counts as its elements, one value for each field, so one argument fills three fields
  // here.
  std::vector<double> v{1.5, -2.25, 3};
  EXPECT_EQ(fio::write_fixed("(3F6.2)", v), "  1.50 -2.25  3.00");
  EXPECT_EQ(fio::write_fixed("(I2,F6.2)", 3, 3.14159f), " 3  3.14");

  const fio::format i5("(I5)");
  // The writer object takes values one at a time. A value that does not suit its descriptor still
  // fills the field's five columns, so the trouble shows both in the text and in the status of
  // result().
  fio::fixed_writer w(i5);
  w.put(1.5f);  // an I field for a real: the field is filled with '*'
  EXPECT_EQ(w.finish(), (std::vector<std::string>{"*****"}));
  EXPECT_EQ(w.result().status, fio::io_status::bad_format);
}

// A lone float takes 17 characters and a lone double 26, whatever the value. Without an exponent,
// blanks stand in its place, four for a float and five for a double, which is why the expected
// texts end in blanks that must not be trimmed.
TEST(FortranIoWrite, ListDirected) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(fio::write_list(12.5f), "   12.5000000    ");
  // The float's 17 columns are followed by the integer's 12, so 15 blanks stand between the last
  // digit of 12.5000000 and the 3.
  EXPECT_EQ(fio::write_list(12.5f, 3), "   12.5000000               3");
  EXPECT_EQ(fio::write_list(1.0e-5f), "   9.99999975E-06");
  EXPECT_EQ(fio::write_list(1.0e10f), "   1.00000000E+10");
  EXPECT_EQ(fio::write_list(0.0f), "   0.00000000    ");
  EXPECT_EQ(fio::write_list(-0.0f), "  -0.00000000    ");
  EXPECT_EQ(fio::write_list(-1.0f), "  -1.00000000    ");
  EXPECT_EQ(fio::write_list(0.1f), "  0.100000001    ");
  // A float cannot hold 123456789; the nearest one is 123456792, and that is the value written.
  EXPECT_EQ(fio::write_list(123456789.0f), "   123456792.    ");
  EXPECT_EQ(fio::write_list(9.999999999f), "   10.0000000    ");
  EXPECT_EQ(fio::write_list(12.5), "   12.500000000000000     ");
  EXPECT_EQ(fio::write_list(1.0e100), "   1.0000000000000000E+100");
  EXPECT_EQ(fio::write_list(1.0e-5), "   1.0000000000000001E-005");
  EXPECT_EQ(fio::write_list(0.1), "  0.10000000000000001     ");
  EXPECT_EQ(fio::write_list(inf, -inf), "         Infinity        -Infinity");
  EXPECT_EQ(fio::write_list(5), "           5");
  EXPECT_EQ(fio::write_list(true, "ab"), " T ab");
  // Neighbouring texts are joined with no blank between them, but a text after a number or a
  // logical gets one, as does a text that opens the line.
  EXPECT_EQ(fio::write_list("a", "b", 1, "c"), " ab           1 c");
}

// The targets start at -1, so a -1 in a row means that the read left that target alone. No row
// reads a -1 from its text.
TEST(FortranIoRead, ListDirectedIntegers) {
  struct Case {
    const char* line;
    fio::io_status status;
    int a, b, c;
  };
  using S = fio::io_status;
  // A null value counts as a value read: "2*,5" passes over two targets and gives 5 to the third.
  // A slash ends the read with status ok, while a line that runs out gives end_of_data. An integer
  // beyond the range of int is a bad value and is not cut to fit.
  const Case cases[] = {
      {"1,,2", S::ok, 1, -1, 2},  // a null value leaves its target unchanged
      {"3*7", S::ok, 7, 7, 7},
      {"2*,5", S::ok, -1, -1, 5},
      {"1 2 / 3", S::ok, 1, 2, -1},
      {",5", S::end_of_data, -1, 5, -1},
      {"1,", S::end_of_data, 1, -1, -1},
      {"+5 -3 1", S::ok, 5, -3, 1},
      {"1.5 2 3", S::bad_value, -1, -1, -1},
      {"1e3 2 3", S::bad_value, -1, -1, -1},
      {"99999999999 2 3", S::bad_value, -1, -1, -1},
      {"1\t2\t3", S::ok, 1, 2, 3},
      {" 1 , 2 ,3 ", S::ok, 1, 2, 3},
      {"0*1 2 3", S::bad_value, -1, -1, -1},
      {"4 -2147483648 2147483647", S::ok, 4, -2147483648, 2147483647},
  };
  // The third target is named d because c is the row; it is compared with the row's member c.
  for (const auto& c : cases) {
    int a = -1, b = -1, d = -1;
    auto r = fio::read_list(c.line, a, b, d);
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(a, c.a) << c.line;
    EXPECT_EQ(b, c.b) << c.line;
    EXPECT_EQ(d, c.c) << c.line;
  }
  // A read ended by a slash has status ok though targets are left over, so slash and count are
  // what tell it from a full one.
  int a = 0, b = 0, c = 0;
  auto r = fio::read_list("1 2 / 3", a, b, c);
  EXPECT_TRUE(r.slash);
  EXPECT_EQ(r.count, 2);
}

TEST(FortranIoRead, ListDirectedReals) {
  struct Case {
    const char* line;
    bool ok;
    float a, b, c;
  };
  // A sign after the digits starts an exponent without a letter: "1.5+3" is 1500 and "-5-3" is
  // -0.005. Reals out of range are no error, unlike integers: 1e-50 becomes 0 and 1e99 infinity.
  // Values stored before a bad one stay, as the 1 of "1 q5 3" does.
  const Case cases[] = {
      {"1.5+3 1.5d3 -.5", true, 1500.0f, 1500.0f, -0.5f},
      {"1.e2 .5e-1 +2.", true, 100.0f, 0.05f, 2.0f},
      {"1.5,2.5 3", true, 1.5f, 2.5f, 3.0f},
      {"0.1 1e-50 1e99", true, 0.1f, 0.0f, std::numeric_limits<float>::infinity()},
      {"abc 1 2", false, -1, -1, -1},
      {"1.5E 2 3", false, -1, -1, -1},
      {"1.5x 2 3", false, -1, -1, -1},
      {"+-1 2 3", false, -1, -1, -1},
      {"- 2 3", false, -1, -1, -1},
      // A second sign or an exponent letter with no mantissa digit before it.
      {"--5 2 3", false, -1, -1, -1},
      {"-.-5 2 3", false, -1, -1, -1},
      {"1 q5 3", false, 1.0f, -1, -1},
      {"1.5-3 -5-3 5", true, 1.5e-3f, -5e-3f, 5.0f},
  };
  // The floats are compared exactly, so a text must round to the same float as the literal in its
  // row.
  for (const auto& c : cases) {
    float a = -1, b = -1, d = -1;
    auto r = fio::read_list(c.line, a, b, d);
    EXPECT_EQ(r.ok(), c.ok) << c.line;
    EXPECT_EQ(a, c.a) << c.line;
    EXPECT_EQ(b, c.b) << c.line;
    EXPECT_EQ(d, c.c) << c.line;
  }
  float x = 0, y = 0;
  EXPECT_TRUE(fio::read_list("Inf nan", x, y));
  EXPECT_TRUE(std::isinf(x));
  EXPECT_TRUE(std::isnan(y));
  // Correct rounding to the nearest float and double.
  double d = 0;
  // One read may mix targets of different precision. The second number is the smallest normal
  // double, where an early underflow would show.
  EXPECT_TRUE(fio::read_list("0.1 2.2250738585072014e-308", x, d));
  EXPECT_EQ(x, 0.1f);
  EXPECT_EQ(d, 2.2250738585072014e-308);
  // The tie lies at 1 + 2^-24, halfway between 1 and the next float. A reader that rounded to
  // double first would land on the tie itself, lose the final 01, and then round to the even
  // neighbour, 1.
  EXPECT_TRUE(fio::read_list("1.00000005960464477539062501", x));  // just past a tie
  EXPECT_EQ(x, std::nextafter(1.0f, 2.0f));
}

TEST(FortranIoRead, ListDirectedErrorsTellWhere) {
  fio::text_lines src("1 2\n\n  3 4x 5\n");
  int a, b, c, d;
  auto r = fio::read_list(src, a, b, c, d);
  EXPECT_EQ(r.status, fio::io_status::bad_value);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.column, 5);
  EXPECT_EQ(r.field, "4x");
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.message(), "bad integer \"4x\" at line 3, column 5");
}

TEST(FortranIoRead, ListDirectedTextsAndLogicals) {
  std::string s1 = "?", s2 = "?";
  // A doubled apostrophe inside a quoted text stands for one. In an unquoted text the slash ends
  // the value, so the c after it is not read.
  EXPECT_TRUE(fio::read_list("'it''s' ab/c", s1, s2));
  EXPECT_EQ(s1, "it's");
  EXPECT_EQ(s2, "ab");
  // A quote opens a quoted text only at the start of a value. Inside c"d it is a plain character,
  // and the blank after d ends the value.
  EXPECT_TRUE(fio::read_list("ab,c\"d e\"", s1, s2));
  EXPECT_EQ(s1, "ab");
  EXPECT_EQ(s2, "c\"d");
  EXPECT_TRUE(fio::read_list("2*xy", s1, s2));
  EXPECT_EQ(s1, "xy");
  EXPECT_EQ(s2, "xy");
  EXPECT_TRUE(fio::read_list("\"a b, c/d\" x", s1, s2));
  EXPECT_EQ(s1, "a b, c/d");
  std::string fixed;
  // A target of fixed length keeps the first characters of a text that is too long and is padded
  // with blanks when the text is short. A fixed-column read into such a target keeps the last ones
  // instead.
  EXPECT_TRUE(fio::read_list("abcdefgh", fio::chars{fixed, 4}));
  EXPECT_EQ(fixed, "abcd");
  EXPECT_TRUE(fio::read_list("ab", fio::chars{fixed, 4}));
  EXPECT_EQ(fixed, "ab  ");

  struct Case {
    const char* text;
    bool ok, value;
  };
  // The first letter, after a period if there is one, decides the value, and what follows does not
  // matter: "Fx" is false. The target starts as true, so a refused row expects true.
  const Case cases[] = {{".true.", true, true}, {"t", true, true},  {"Fx", true, false},
                        {".F.", true, false},   {"x", false, true}, {".", false, true}};
  for (const auto& c : cases) {
    bool v = true;
    EXPECT_EQ(fio::read_list(c.text, v).ok(), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(FortranIoRead, ListDirectedOverSeveralLines) {
  // A read takes the lines it needs, passes over blank ones, and drops what
  // it leaves of its last line; the next read starts on a new line.
  fio::text_lines src("10.0 0.5\r\n\n   11.0 99\n1,2,3,\n4 5\n6\n");
  float xmin = 0, step = 0, xmax = 0;
  ASSERT_TRUE(fio::read_list(src, xmin, step, xmax));
  EXPECT_EQ(xmax, 11.0f);
  std::vector<int> y(4);
  // The vector's size tells how many values to read. The comma that ends "1,2,3," makes no null
  // value at the line's end: the fourth value is the 4 of the next line, and the 5 after it is
  // dropped.
  ASSERT_TRUE(fio::read_list(src, y));
  EXPECT_EQ(y, (std::vector<int>{1, 2, 3, 4}));
  int n = 0;
  ASSERT_TRUE(fio::read_list(src, n));
  EXPECT_EQ(n, 6);
  auto r = fio::read_list(src, n);
  EXPECT_EQ(r.status, fio::io_status::end_of_data);

  // A read that needs more values than the lines hold.
  fio::text_lines short_src("1 2\n3\n");
  std::vector<double> v(4, -1.0);
  r = fio::read_list(short_src, v);
  EXPECT_EQ(r.status, fio::io_status::end_of_data);
  // The three values found are stored and counted, and the fourth element keeps its -1.
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, -1}));

  // The reader object: the number of values may come from the same read.
  fio::text_lines src2("3 1.5 2.5\n 3.5 ignored\nnext\n");
  // A list_reader keeps its place between calls of get, so the count of 3 can size the vector
  // before the rest of the same line is read into it. Two read_list calls could not do this, as
  // the second would start on a new line.
  fio::list_reader lr(src2);
  int count = 0;
  ASSERT_TRUE(lr.get(count));
  std::vector<float> vals(static_cast<std::size_t>(count));
  ASSERT_TRUE(lr.get(vals));
  EXPECT_EQ(vals[2], 3.5f);
  std::string word;
  ASSERT_TRUE(fio::read_list(src2, word));
  EXPECT_EQ(word, "next");
}

TEST(FortranIoRead, FixedFields) {
  struct Case {
    const char* line;
    const char* fmt;
    bool ok;
    float value;
  };
  // Without a written point, the descriptor's decimals scale the digits: "12345" under F8.3 is
  // 12.345, and "15+2" under F5.2 is 0.15 times 100, or 15. A written point overrides them. Blanks
  // within a field are dropped, so "1 2 3" is 123 and gives 0.123. The target starts at -9, which
  // no row yields, so -9 marks a refused field that left its target alone.
  const Case reals[] = {
      {"12345", "(F8.3)", true, 12.345f},
      {"1 2 3", "(F8.3)", true, 0.123f},
      {"     ", "(F5.0)", true, 0.0f},
      {"", "(F5.0)", true, 0.0f},
      {"1.5e2", "(F5.2)", true, 150.0f},
      {"1.5+2", "(F5.2)", true, 150.0f},
      {"15+2", "(F5.2)", true, 15.0f},
      {"15e2", "(F5.2)", true, 15.0f},
      // A field without a digit before its exponent is no number (a
      // list-directed read refuses it too); a field of blanks is 0.
      {"-", "(F4.1)", false, -9.0f},
      {" + ", "(F4.1)", false, -9.0f},
      {" -. ", "(F4.1)", false, -9.0f},
      {"+.", "(F4.1)", false, -9.0f},
      {".e5", "(F4.1)", false, -9.0f},
      {" - 1", "(F4.1)", true, -0.1f},
      {"1.5x", "(F4.1)", false, -9.0f},
      {".", "(F4.1)", false, -9.0f},
      {"1.5d-1", "(F6.1)", true, 0.15f},
      {"1.5", "(F1.0)", true, 1.0f},
      {"e5", "(F4.1)", false, -9.0f},
      {"0.e5", "(F4.1)", true, 0.0f},
      {"1,5", "(F4.1)", false, -9.0f},
      {"1.0e", "(F4.0)", false, -9.0f},
      {"1.0 e 1", "(F7.0)", true, 10.0f},
      {"1e99", "(F4.0)", true, std::numeric_limits<float>::infinity()},
      // Beyond the range with many decimals written: an infinity, not 0.
      {"400000000000000000000000000000000000000.0", "(F41.1)", true,
       std::numeric_limits<float>::infinity()},
      {"1e-99", "(F5.0)", true, 0.0f},
      {"12", "(F4.0)", true, 12.0f},
      {"1\t2", "(F4.0)", false, -9.0f},
      {"  -1.25E+01", "(E11.3)", true, -12.5f},
      {"xxxx12.5", "(4X,F4.1)", true, 12.5f},
  };
  for (const auto& c : reals) {
    float v = -9.0f;
    auto r = fio::read_fixed(c.line, c.fmt, v);
    EXPECT_EQ(r.ok(), c.ok) << c.line << " " << c.fmt;
    EXPECT_EQ(v, c.value) << c.line << " " << c.fmt;
  }
  // The words a Fortran read takes for values that are not finite, in any
  // case, full-width or after blanks (blanks after them too), a sign before
  // them; nothing else around them, no blank inside them.
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* line;
    const char* fmt;
    bool ok;
    float value;  // NaN: a NaN read
  } words[] = {
      {"Infinity", "(F8.0)", true, inf},
      {"     Inf", "(F8.0)", true, inf},
      {"    -inf", "(F8.0)", true, -inf},
      {" +INFINITY", "(F10.3)", true, inf},
      {"     NaN", "(F8.0)", true, NAN},
      {"nan     ", "(F8.0)", true, NAN},
      {" NaN(q1)", "(F8.0)", true, NAN},
      {"  -NaN", "(F6.0)", true, NAN},
      {"InfinityInfinity", "(2F8.0)", true, inf},
      {"Infinit", "(F8.0)", false, -9.0f},
      {"Infin", "(F8.0)", false, -9.0f},
      {"  In f", "(F6.0)", false, -9.0f},
      {"NaNx", "(F8.0)", false, -9.0f},
      {"NaN(a b)", "(F8.0)", false, -9.0f},
      {"1 NaN", "(F8.0)", false, -9.0f},
      {"--Inf", "(F8.0)", false, -9.0f},
      {"Inf\t", "(F8.0)", false, -9.0f},
      // The first eight columns of "Infinity " are the word.
      {"Infinity 5", "(F8.0)", true, inf},
      {"x Infinity", "(F8.0)", false, -9.0f},
  };
  for (const auto& c : words) {
    float v = -9.0f;
    auto r = fio::read_fixed(c.line, c.fmt, v);
    EXPECT_EQ(r.ok(), c.ok) << c.line << " " << c.fmt;
    // A NaN is not equal to itself, so EXPECT_EQ would fail on the rows that expect one. The sign
    // of a NaN is not compared.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v)) << c.line << " " << c.fmt;
    else
      EXPECT_EQ(v, c.value) << c.line << " " << c.fmt;
  }
  struct ICase {
    const char* line;
    const char* fmt;
    bool ok;
    int value;
  };
  // Blanks are dropped here too, so "1 2" is the one number 12, where a list-directed read finds
  // two values. An empty field is 0, but a lone sign is refused, as is a number beyond the range
  // of int.
  const ICase ints[] = {
      {"1 2", "(I3)", true, 12},    {" - 1", "(I4)", true, -1}, {"1.5", "(I5)", false, -9},
      {"+7", "(I3)", true, 7},      {"-", "(I3)", false, -9},   {"99999999999", "(I11)", false, -9},
      {"12", "(I5)", true, 12},     {"", "(I5)", true, 0},      {"123456", "(I3)", true, 123},
      {"ab", "(1X,I3)", false, -9},
  };
  for (const auto& c : ints) {
    int v = -9;
    auto r = fio::read_fixed(c.line, c.fmt, v);
    EXPECT_EQ(r.ok(), c.ok) << c.line << " " << c.fmt;
    EXPECT_EQ(v, c.value) << c.line << " " << c.fmt;
  }
  struct LCase {
    const char* line;
    const char* fmt;
    bool ok;
    bool value;
  };
  // A blank field is no logical value, although a blank number field reads as 0. The target starts
  // as true, so the refused rows expect true.
  const LCase logicals[] = {{"  x", "(L3)", false, true}, {"   ", "(L3)", false, true},
                            {".t", "(L3)", true, true},   {" .F", "(L3)", true, false},
                            {"TRUE", "(L4)", true, true}, {".", "(L3)", false, true}};
  for (const auto& c : logicals) {
    bool v = true;
    auto r = fio::read_fixed(c.line, c.fmt, v);
    EXPECT_EQ(r.ok(), c.ok) << c.line << " " << c.fmt;
    EXPECT_EQ(v, c.value) << c.line << " " << c.fmt;
  }
}

TEST(FortranIoRead, FixedLinesAndTexts) {
  std::string name;
  float a = 0, b = 0, d = 0;
  int i = -1;
  // The widths 5, 5, 5, 2 and 4 cover the 21 characters exactly, and the blank before each number
  // belongs to that number's field.
  auto r = fio::read_fixed("INTER 1.54 1.54 0 0.0", "(a5,f5.0,f5.0,i2,f4.0)", name, a, b, i, d);
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(name, "INTER");
  EXPECT_EQ(a, 1.54f);
  EXPECT_EQ(b, 1.54f);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(d, 0.0f);
  // A short line reads as if padded with blanks.
  r = fio::read_fixed("AB", "(A5,I3)", name, i);
  ASSERT_TRUE(r);
  EXPECT_EQ(name, "AB   ");
  EXPECT_EQ(i, 0);
  r = fio::read_fixed("  AB 1", "(tr2,a2,i2)", name, i);
  ASSERT_TRUE(r);
  EXPECT_EQ(name, "AB");
  EXPECT_EQ(i, 1);
  // An A without a width takes the rest of the line for a string, its last blank included.
  r = fio::read_fixed(" the rest ", "(1X,A)", name);
  EXPECT_EQ(name, "the rest ");
  std::string c1, c4;
  // With targets of fixed length, an A without a width takes as many columns as its target holds:
  // one, then four. The tab counts as one column.
  r = fio::read_fixed("\tabcdef", "(A,A)", fio::chars{c1, 1}, fio::chars{c4, 4});
  EXPECT_EQ(c1, "\t");
  EXPECT_EQ(c4, "abcd");
  r = fio::read_fixed("abcdef", "(A6)", fio::chars{c4, 4});
  EXPECT_EQ(c4, "cdef");  // the rightmost characters, as Fortran keeps them
  // T4 and A2 read "de" from columns 4 and 5. TL4 then steps back from column 6 to column 2, where
  // A1 reads "b".
  r = fio::read_fixed("abcdef", "(T4,A2,TL4,A1)", name, c1);
  EXPECT_EQ(name, "de");
  EXPECT_EQ(c1, "b");

  // More values than one line's fields: the next line from the last group.
  fio::text_lines src("   1   2.5   2   3.5\n   3   4.5\nnext\n");
  std::vector<int> n(3);
  std::vector<float> v(3);
  const fio::format pairs("(2(I4,F6.1))");
  fio::fixed_reader fr(pairs, src);
  // The calls must alternate between n and v as the format does between I4 and F6.1, since a value
  // of the other type would meet a descriptor that does not suit it. The third pair comes from the
  // second line.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(fr.get(n[k]) && fr.get(v[k]));
  // The reader is finished before src is used again, and the next read starts on the line after
  // the third pair.
  fr.finish();
  EXPECT_EQ(n, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(v, (std::vector<float>{2.5f, 3.5f, 4.5f}));
  std::string rest;
  ASSERT_TRUE(fio::read_fixed(src, "(A)", rest));
  EXPECT_EQ(rest, "next");

  fio::text_lines src2("12\n34\n56\n");
  int x = 0, y = 0;
  ASSERT_TRUE(fio::read_fixed(src2, "(I2/)", x));  // the trailing '/' takes a line
  // The first read took the line of 34 along with its own, so this one starts at 56.
  ASSERT_TRUE(fio::read_fixed(src2, "(I2)", y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 56);

  // The (10F8.2) layout over lines; a read past the data ends with a status.
  fio::text_lines src3("    1.00    2.00\n    3.00\n");
  std::vector<float> w(3);
  ASSERT_TRUE(fio::read_fixed(src3, "(2F8.2)", w));
  EXPECT_EQ(w[2], 3.0f);
  r = fio::read_fixed(src3, "(F8.2)", a);
  EXPECT_EQ(r.status, fio::io_status::end_of_data);
  // A single line has nothing after it.
  r = fio::read_fixed("1 2", "(I2)", x, y);
  // After x the format starts over for y and needs a second line, which a read from a single text
  // does not have. The value already stored still counts.
  EXPECT_EQ(r.status, fio::io_status::end_of_data);
  EXPECT_EQ(r.count, 1);
}

// The column reported is where the field starts, not where the bad character stands: the second
// F6.2 covers columns 7 to 12, and its text is given with its leading blanks.
TEST(FortranIoRead, FixedErrorsTellWhere) {
  float a = 0, b = 0;
  auto r = fio::read_fixed("  1.50  2.x0", "(2F6.2)", a, b);
  EXPECT_EQ(r.status, fio::io_status::bad_value);
  EXPECT_EQ(r.line, 1);
  EXPECT_EQ(r.column, 7);
  EXPECT_EQ(r.field, "  2.x0");
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(r.count, 1);

  int i = 0;
  r = fio::read_fixed("12", "(F2.0)", i);  // a descriptor that does not suit its target
  EXPECT_EQ(r.status, fio::io_status::bad_format);
  r = fio::read_fixed("12", "('x',I2)", i);
  EXPECT_EQ(r.status, fio::io_status::bad_format);
  // A format without a data descriptor could be repeated without end and still take no value, so
  // it is refused when a target is waiting.
  r = fio::read_fixed("12", "(1X)", i);
  EXPECT_EQ(r.status, fio::io_status::bad_format);
}

TEST(FortranIoFormat, ParsesAndRefuses) {
  struct Case {
    const char* text;
    int fields;  // -1: refused
  };
  // The fields are counted with repeats multiplied out, and skips and literals are left out:
  // 2(I5,F10.3) has four. Blanks outside literals do not matter, even inside "i 3". A format of
  // literals alone is valid and has none.
  const Case cases[] = {
      {"(a5,f5.0,f5.0,i2,f4.0)", 5},
      {"(1X,A)", 1},
      {"(10F8.2)", 10},
      {"(2(I5,F10.3))", 4},
      {"( 3 ( 2x , i 3 ) )", 3},
      {"(I5/2F4.1)", 3},
      {"(I5.3,L2,E12.5,D10.2)", 4},
      {"(T5,TL2,TR3,X,A)", 1},
      {"('a''b',\"c\")", 0},
      {"I5", -1},
      {"(I5", -1},
      {"(F5)", -1},
      {"(I)", -1},
      {"(Q5)", -1},
      {"(0I5)", -1},
      {"(E10.0)", -1},
      {"('abc)", -1},
      {"(I5))", -1},
      {"(2T5)", -1},
  };
  for (const auto& c : cases) {
    fio::format f(c.text);
    EXPECT_EQ(f.ok(), c.fields >= 0) << c.text << ": " << f.error();
    // The number of fields is compared for valid formats alone; for a refused one the -1 in the
    // table is just a mark.
    if (f.ok()) {
      EXPECT_EQ(f.fields_per_pass(), c.fields) << c.text;
    }
  }
  fio::format bad("(I5,F5)");
  // Column 5 of "(I5,F5)" is the F whose decimals are missing. The read below passes the same
  // column on, so with bad_format the column refers to the format's text and not to the input
  // line.
  EXPECT_EQ(bad.error_column(), 5);
  int i = 0;
  auto r = fio::read_fixed("1", bad, i);
  EXPECT_EQ(r.status, fio::io_status::bad_format);
  EXPECT_EQ(r.column, 5);
}

TEST(FortranIoRead, RoundTripOfManyValues) {
  // Written with F10.4 and read back both ways.
  std::string text;
  std::vector<float> want;
  // The values run from -300 to about 439.6, so the longest text has nine characters and F10.4
  // leaves a blank before every number. The list-directed read needs that blank to tell neighbours
  // apart.
  for (int k = 0; k < 2000; ++k) {
    float v = static_cast<float>(k) * 0.37f - 300.0f;
    // The file of values holds four decimals, so the wanted value is rounded to four as well
    // before it is compared.
    want.push_back(std::round(v * 1e4f) / 1e4f);
    text += fio::write_fixed("(F10.4)", v) + ((k % 7 == 6) ? "\n" : "");
  }
  // Seven values go on a line, and 2000 is 285 times 7 and 5 more, so the last line is still open
  // here.
  text += "\n";
  fio::text_lines a(text);
  std::vector<float> got(want.size());
  ASSERT_TRUE(fio::read_fixed(a, "(7F10.4)", got));
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << k;
  fio::text_lines b(text);
  std::vector<float> got2(want.size());
  ASSERT_TRUE(fio::read_list(b, got2));
  // Against want a small tolerance is allowed, but the two ways of reading must give the very same
  // floats from the same digits.
  EXPECT_EQ(got, got2);
}
