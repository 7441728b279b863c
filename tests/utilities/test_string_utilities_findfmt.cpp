// Data-line format detection: findfmt on lines and on a file, its
// diagnostic text, and the column count of a FORMAT text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace su = string_utilities;

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// findfmt on a line passed in; the FORMAT text without its trailing blanks.
std::string detect(std::string line, const char* descriptor) {
  std::string fmt;
  su::findfmt(0, line, descriptor, fmt);
  return trimmed(fmt);
}

}  // namespace

TEST(Findfmt, FormatsOfLines) {
  struct Case {
    const char* line;
    const char* descriptor;
    int code;
    const char* format;  // as far as it was built
  };
  const Case cases[] = {
      {"INTER 1.54 1.54 0 0.0", "5ffif", 0, "(a5,f5.0,f5.0,i2,f4.0)"},
      {"INTER 1.54 1.54 0 0.0", "5FFIF", 0, "(a5,f5.0,f5.0,i2,f4.0)"},
      {"  AB 1", "5i", 0, "(tr2,a2,i2)"},
      {"  10.0   200   3.5", "fff", 0, "(f6.0,f6.0,f6.0)"},
      {"10.0 200", "fff", 0, "(f4.0,f4.0,f1.0)"},
      {"10.0", "f3i", 0, "(f4.0,tr1,a3,i1)"},
      {"1 2 3 4", "ii", 0, "(i1,i2)"},  // columns past the descriptor are not described
      {"12-3", "ii", 0, "(i2,i2)"},
      {"1 2", "ii", 0, "(i1,i2)"},
      {"-1.5e-3 +2", "fi", 0, "(f7.0,i3)"},
      {"1.0e", "f", 0, "(f4.0)"},
      {"1.5D+2\t7", "fi", 0, "(f6.0,i2)"},
      {"1.5 2.5", "fi", 3, "(f3.0,"},
      {"abc1", "2i", 10, "(a2,"},
      {"e5", "f", 11, "()"},
      {"1..0", "f", 4, "()"},
      {"1.0x", "f", 7, "()"},
      {"- 1", "f", 12, "()"},
      {"12e3", "i", 0, "(i4)"},  // the read with the FORMAT fails later
      {"e3", "i", 5, "()"},
      {"1.0", "x", 6, "()"},
      {"1.0", "", 1, "()"},
      {"\t1.0", "f", 8, "()"},
      {"ab cd", "2 2", 6, "(a2,"},
      {"1--2", "f", 0, "(f1.0)"},  // a sign after a digit starts the next field
      {"1e--2", "f", 4, "()"},
      {"1ee2", "f", 4, "()"},
      {"1e-e", "f", 11, "()"},
      {"abc def", "3", 0, "(a3)"},
      {"abcdef", "33", 10, "(a3,"},
  };
  for (const auto& c : cases) {
    su::init_findfmt();
    EXPECT_EQ(detect(c.line, c.descriptor), c.format) << c.line << " / " << c.descriptor;
    EXPECT_EQ(su::ierr_findfmt, c.code) << c.line << " / " << c.descriptor;
  }
}

TEST(Findfmt, LongSkipBeforeAText) {
  // 100 blanks before a text field: the skip is written with all its digits.
  EXPECT_EQ(detect(std::string(100, ' ') + "ab 7", "2i"), "(tr100,a2,i2)");
}

TEST(Findfmt, TheFormatReadsTheLine) {
  std::string line = "INTER 1.54 1.54 0 0.0", fmt;
  su::findfmt(0, line, "5ffif", fmt);
  ASSERT_EQ(su::ierr_findfmt, 0);
  std::string name;
  float a = 0, b = 0, c = 0;
  int i = -1;
  auto r = fortran_io::read_fixed(line, trimmed(fmt), name, a, b, i, c);
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(trimmed(name), "INTER");
  EXPECT_EQ(a, 1.54f);
  EXPECT_EQ(b, 1.54f);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(c, 0.0f);
  // Fields past the end of the line read as blanks and zero.
  line = "10.0 200";
  su::findfmt(0, line, "ff3i", fmt);
  std::string t = "?";
  r = fortran_io::read_fixed(line, trimmed(fmt), a, b, t, i);
  ASSERT_TRUE(r) << r.message();
  EXPECT_EQ(b, 200.0f);
  EXPECT_EQ(t, "   ");
  EXPECT_EQ(i, 0);
  // A tab as the separator becomes a blank in the caller's line.
  line = "1.5\t2";
  su::findfmt(0, line, "fi", fmt);
  EXPECT_EQ(line, "1.5 2");
  EXPECT_EQ(trimmed(fmt), "(f3.0,i2)");
}

TEST(Findfmt, DiagnosticText) {
  su::init_findfmt(6);
  EXPECT_EQ(detect("1.5 2.5", "fi"), "(f3.0,");
  EXPECT_EQ(su::ierr_findfmt, 3);
  EXPECT_EQ(su::nline_findfmt, 7);
  ASSERT_EQ(su::mess_findfmt.nlines, 4);
  EXPECT_EQ(su::mess_findfmt.txt[0], " FindFMT: integer field found real !");
  EXPECT_EQ(su::mess_findfmt.txt[1], " '1.5 2.5'");
  EXPECT_EQ(su::mess_findfmt.txt[2], " ------^");
  EXPECT_EQ(su::mess_findfmt.txt[3], " => Please check your input file at line:    7 !");

  su::init_findfmt();
  detect("x1", "i");  // the pointer under column 1
  EXPECT_EQ(su::ierr_findfmt, 7);
  EXPECT_EQ(su::mess_findfmt.txt[2], "   ^----");

  su::init_findfmt();
  detect("1.0", "");  // a blank descriptor: no pointer line
  EXPECT_EQ(su::ierr_findfmt, 1);
  ASSERT_EQ(su::mess_findfmt.nlines, 3);
  EXPECT_EQ(su::mess_findfmt.txt[0], " FindFMT: empty format descriptor (0 field) !");
  EXPECT_EQ(su::mess_findfmt.txt[1], " '1.0'");
  EXPECT_EQ(su::mess_findfmt.txt[2], " => Please check your input file at line:    1 !");

  su::init_findfmt();
  detect("\t1.0", "f");  // code 8 at the first field: no diagnostic text
  EXPECT_EQ(su::ierr_findfmt, 8);
  EXPECT_EQ(su::mess_findfmt.nlines, 0);

  // A long line is shown without quotes and the pointer stands one to the left.
  su::init_findfmt();
  const std::string longline = "1.0x" + std::string(130, ' ') + "z";
  detect(longline, "f");
  EXPECT_EQ(su::ierr_findfmt, 7);
  EXPECT_EQ(su::mess_findfmt.txt[1], " " + longline.substr(0, 131));
  EXPECT_EQ(su::mess_findfmt.txt[2], " ---^");

  // The end-of-file line adds to a diagnostic text; a sixth line is not stored.
  su::init_findfmt();
  int u = 0;
  su::get_logunit(u);
  ASSERT_TRUE(su::open_unit(u, std::string(TESSIVAR_FIXTURES) + "/string_utilities/data_lines.dat",
                            su::unit_access::read));
  std::string line, fmt;
  su::findfmt(u, line, "fi", fmt);  // «INTER ...» is no real
  EXPECT_EQ(su::ierr_findfmt, 7);
  EXPECT_EQ(su::mess_findfmt.nlines, 4);
  for (int k = 0; k < 3; ++k) su::findfmt(u, line, "3", fmt);
  EXPECT_EQ(su::ierr_findfmt, -1);
  EXPECT_EQ(su::mess_findfmt.nlines, 5);
  EXPECT_EQ(su::mess_findfmt.txt[4],
            " => Non FATAL End of file !,  logical unit: " + fortran_io::edit_i(u, 4));
  su::close_unit(u);
}

TEST(Findfmt, ReadsDataLinesOfAFile) {
  const auto dir = std::filesystem::path(temp_folder::base()) /
                   ("tessivar_findfmt-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string echo_path = (dir / "echo.txt").string();
  int u = 0, echo = 0;
  su::get_logunit(u);
  ASSERT_TRUE(su::open_unit(u, std::string(TESSIVAR_FIXTURES) + "/string_utilities/data_lines.dat",
                            su::unit_access::read));
  su::get_logunit(echo);
  ASSERT_TRUE(su::open_unit(echo, echo_path, su::unit_access::write));
  su::init_findfmt(0);
  std::string line, fmt;
  su::findfmt(u, line, "5ffif", fmt, echo);
  EXPECT_EQ(su::ierr_findfmt, 0);
  EXPECT_EQ(line, "INTER 1.54 1.54 0 0.0");
  EXPECT_EQ(trimmed(fmt), "(a5,f5.0,f5.0,i2,f4.0)");
  EXPECT_EQ(su::nline_findfmt, 4);  // two comments and a blank line passed over
  su::findfmt(u, line, "fff", fmt);
  EXPECT_EQ(trimmed(fmt), "(f6.0,f6.0,f6.0)");
  EXPECT_EQ(su::nline_findfmt, 5);
  su::findfmt(u, line, "fff", fmt);
  EXPECT_EQ(trimmed(fmt), "(f3.0,f4.0,f1.0)");
  EXPECT_EQ(su::mess_findfmt.nlines, 0);
  su::findfmt(u, line, "fff", fmt);
  EXPECT_EQ(su::ierr_findfmt, -1);
  ASSERT_EQ(su::mess_findfmt.nlines, 1);
  EXPECT_EQ(su::mess_findfmt.txt[0],
            " => Non FATAL End of file !,  logical unit: " + fortran_io::edit_i(u, 4));
  ASSERT_TRUE(su::close_unit(echo));
  ASSERT_TRUE(su::close_unit(u));
  std::vector<std::string> echoed(5);
  su::reading_lines(echo_path, 5, echoed);
  EXPECT_EQ(echoed[0], "! a comment line");
  EXPECT_EQ(echoed[2], "");
  EXPECT_EQ(echoed[3], "INTER 1.54 1.54 0 0.0");

  // A unit not connected for reading: a read error.
  su::init_findfmt();
  su::findfmt(u, line, "f", fmt);
  EXPECT_EQ(su::ierr_findfmt, -101);
  EXPECT_EQ(su::mess_findfmt.txt[0], " FindFMT: data line FORTRAN read error nber:   1");
  std::filesystem::remove_all(dir);
}

TEST(Findfmt, FormatTextFull) {
  su::init_findfmt();
  std::string line;
  for (int k = 0; k < 50; ++k) line += "12345 ";
  std::string fmt;
  su::findfmt(0, line, std::string(50, 'i'), fmt);
  EXPECT_EQ(su::ierr_findfmt, 9);
  EXPECT_EQ(fmt.size(), 132u);
  EXPECT_EQ(fmt.substr(0, 4), "(i5,");
}

TEST(Findfmt, ColumnCount) {
  struct Case {
    const char* format;
    int count;
  };
  const Case cases[] = {{"(3F10.4,2X,I5)", 37}, {"(A10)", 0},     {"( f8.3 , i 4 )", 12},
                        {"(2I5,X,E12.4)", 22},  {"(I5,A2)", 0},   {"(2(I5,F4.0))", 4},
                        {"(G10.3)", 10},        {"(10X,3I4)", 22}};
  for (const auto& c : cases) {
    int n = -1;
    su::numcol_from_numfmt(c.format, n);
    EXPECT_EQ(n, c.count) << c.format;
    EXPECT_EQ(su::err_string, c.count == 0) << c.format;
  }
  int n = 0;
  su::numcol_from_numfmt("(A10)", n);
  EXPECT_EQ(su::err_string_mess, "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
  std::string many = "(9999I9999";
  for (int k = 0; k < 30; ++k) many += ",9999I9999";
  su::numcol_from_numfmt(many + ")", n);  // clamped, not overflowed
  EXPECT_EQ(n, 2147483647);
}
