// Bad files: every reader ends with its message, and never crashes, hangs or
// writes past the record.
#include <gtest/gtest.h>

#include <random>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// The generator starts from a fixed seed and std::mt19937 gives the same sequence on every
// platform, so each run tests the same 4096 bytes and a failure can be repeated.
std::string binary_bytes() {
  std::mt19937 gen(7);
  std::string s(4096, '\0');
  // Each 32-bit draw is cut to its low byte, so zero bytes, line ends and values above 127 can all
  // occur.
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// Kept as a std::string because a zero byte inside would end a plain C string early and shorten
// the test file.
const std::string binary = binary_bytes();
// Appends whole pieces until the length is reached, so the result can run over by up to one piece
// less a character. The callers use lengths that divide evenly: an 8-column field and length 80
// give exactly ten fields. An empty piece with a length above zero would loop forever.
std::string repeated(const std::string& piece, std::size_t length) {
  std::string s;
  while (s.size() < length) s += piece;
  return s;
}

// 262144 copies of a 4-character piece make 1048576 characters with no line end before the last
// one, so a reader meets a single line far longer than a normal record.
const std::string long_line = repeated("ab, ", 1 << 20) + "\n";

// One file to read and the message it must end with. The order of the fields is the order of the
// braces in the table below.
struct BadCase {
  const char* keyword;
  const char* name;  // the file's name (its extension counts for PANALYTICAL)
  // Holds the whole file, not a path. It must be a std::string, since the binary cases may contain
  // zero bytes.
  std::string text;
  // A null pointer means that the exact words are not fixed: the test then asks only for a
  // non-empty message that starts with a blank.
  const char* mess;
};

// The messages are compared character by character, so their spelling and spacing are part of what
// is tested and must match the readers.
const char* const instr = " Error in Intensity file, check your instr parameter!";
// Differs from instr only by the second blank after "in". Merging the two constants would break
// the cases of one or the other.
const char* const instr2 = " Error in  Intensity file, check your instr parameter!";
const char* const poits = " Error in Intensity file, Number of poits negative or zero!";
const char* const csv_eof = " Error reading a profile CSV-DATA file: end of file";
// Expected not just when the file stops early: an unreadable count ("## NPOINTS= ten"), a negative
// one and a lone point in the data end with this message too.
const char* const jcp_eof = " Error reading a profile JCP-DATA file: end of file";
const char* const udf_eof = " Error reading a profile UDF-DATA file: end of file";
const char* const xrdml_eof = " Error reading a profile XRDML-DATA file: end of file";
// Expected when the text never gets to a _COUNTS line, as in an empty file, a cut header or a file
// of another format. uxd_instr is for a complete header followed by data that are not numbers.
const char* const uxd_mode = " Error on Socabim UXD Intensity file, check your mode parameter!";
const char* const uxd_instr = " Error on Socabim UXD Intensity file, check your instr parameter!";
// The three DMC messages tell how far the reader came: no first line at all, a third line that is
// missing or not numeric, or intensities that are missing or unreadable.
const char* const dmc_first = " Error in Intensity file (first line), check your instr parameter!";
const char* const dmc_third =
    " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!";
const char* const dmc_int = " Error in Intensity file (intensities), check your instr parameter!";
const char* const gsas_bank = " => Error in the input GSAS-file: BANK not found!";
// For XYSIGMA an empty file ends with this message, while a file of one long text line ends with
// xy_head.
const char* const xy_lines = " Error in Intensity file, Number of points negative or zero!";
const char* const xy_head = " Error reading a profile DATA file of XYSigma format";

// The sixteen blanks put 0.050 in columns 17 to 24 of the second line. Cases that replace this
// value, such as "  -0.050", keep it eight columns wide, or the field would shift and another
// error would be tested.
const std::string d1a_head =
    "t\n" + std::string(16, ' ') + "   0.050\n  10.000\n    1000    1000\n";
// Stops just before the line with the point count, so each case adds its own in four columns: "
// 12", " -12" or "9999". The 45 blanks hold 0.200 in its place far to the right.
const std::string d1b_head =
    "t\nx\ny\n       123456             5.000" + std::string(45, ' ') + "    0.200\n";
// Three title lines only. The next line, added by each case, begins with the point count in six
// columns, as in "    12" or "999999".
const std::string g41_head = "t\n2\n3\n";
// Announces three points and ends with the column titles, so whatever a case appends is read as
// data rows.
const std::string csv_head =
    "Title 1,t\nData angle range,10,10.2\nNo. of points,3\n[Scan points]\nAngle,Intensity\n";
// Announces three steps, but the second test shows that the count is not a limit here: six values
// after _COUNTS give six points.
const std::string uxd_head = "_2THETA=10\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_COUNTS\n";
// Four lines come before the line with start, step and end, which each case adds. "10 0.5 12" asks
// for (12 - 10) / 0.5 + 1 = 5 points.
const std::string tv_head = "t\n2\n3\n4\n";

// Builds the table on each call, copies of the megabyte texts included. It uses the strings above,
// which are built during static initialization, so call it from a running test and not from
// another global's initializer.
std::vector<BadCase> cases() {
  // The first letter of a file name marks its group, such as e for empty, h for a cut header or s
  // for a lone sign, which helps to find a failing row. Many rows rest on the count implied by the
  // header: "10 0.5 15" means 11 values, so two are too few, and "10 1e-9 15" means about 5e9,
  // more than a 32-bit int can hold. The digit ending the NLS message is 1 when the first data
  // line is missing or bad, and 2 when nothing follows a readable first line.
  return {
      // Empty files.
      {"FreeFormat", "e.dat", "", " End of file *.dat"},
      {"D1A", "e.dat", "", instr},
      {"D1AOLD", "e.dat", "", instr},
      {"D1B", "e.dat", "", instr2},
      {"DMC", "e.dat", "", dmc_first},
      {"G41", "e.dat", "", instr},
      {"NLS", "e.dat", "", instr2},
      {"SOCABIM", "e.uxd", "", uxd_mode},
      {"XYSIGMA", "e.dat", "", xy_lines},
      {"GSAS", "e.gsa", "", gsas_bank},
      {"PANALYTICAL", "e.csv", "", csv_eof},
      {"PANALYTICAL", "e.jcp", "", jcp_eof},
      {"PANALYTICAL", "e.udf", "", udf_eof},
      {"PANALYTICAL", "e.xrdml", "", xrdml_eof},
      {"TIMEVARIABLE", "e.dat", "", instr2},
      // Truncated headers.
      {"FreeFormat", "h.dat", "! only a comment\n", " End of file *.dat"},
      {"D1A", "h.dat", "t\n" + std::string(16, ' ') + "   0.050\n", instr},
      {"D1B", "h.dat", "t\nx\ny\n", instr},
      {"DMC", "h.dat", "t\nsecond\n", dmc_third},
      {"G41", "h.dat", g41_head + "    20\n", instr},
      {"PANALYTICAL", "h.csv", "Title 1,t\nNo. of points,3\n[Scan points]\n", csv_eof},
      {"PANALYTICAL", "h.jcp", "##TITLE= t\n## NPOINTS= 3\n", jcp_eof},
      {"PANALYTICAL", "h.udf", "t\nDataAngleRange, 10.0, 11.0,/\n", udf_eof},
      {"PANALYTICAL", "h.xrdml",
       "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>\n", xrdml_eof},
      {"SOCABIM", "h.uxd", "_2THETA=10\n_STEPSIZE=0.02\n", uxd_mode},
      {"TIMEVARIABLE", "h.dat", "t\n2\n3\n4\n10.0 0.5\n", instr2},
      // Truncated data.
      {"FreeFormat", "d.dat", "t\n10 0.1 12\n1 2 3 4 5\n",
       " Error in Intensity file, check your instr parameter"},
      {"D1AOLD", "d.dat", "10 0.5 15\n 1   100 1   200\n", instr},
      {"D1B", "d.dat", d1b_head + "  12\n 1     100 1     200\n", instr2},
      {"DMC", "d.dat", "t\n2\n10 0.1 11.9\n     100     200\n", dmc_int},
      {"G41", "d.dat",
       g41_head + "    12       0.0       0.0    0       1.0       1.0\n      10.0       0.1      "
                  "11.1\n1 2 3\n",
       instr},
      {"NLS", "d.dat", "t\n 1 1 20\n     100     200\n",
       " Error in (NLS) Intensity file, check your instr parameter!2"},
      {"GSAS", "d.gsa", "t\nBANK 1 30 3 CONST 1000 5 0 0 STD\n 1   100 1   200\n", instr},
      {"PANALYTICAL", "d.jcp",
       "## NPOINTS= 10\n## DELTAX= 0.1\n## XYDATA= X++<Y..Y>\n   10.000       100.000\n", jcp_eof},
      {"PANALYTICAL", "d.udf",
       "t\nDataAngleRange, 10.0, 11.0,/\nScanStepSize, 0.1 ,/\nRawScan\n     100,     200/\n",
       udf_eof},
      {"PANALYTICAL", "d.xrdml",
       "<positions axis=\"2Theta\" "
       "unit=\"deg\">\n<startPosition>10</startPosition>\n<endPosition>11</"
       "endPosition>\n<intensities unit=\"counts\">1 2 3\n",
       xrdml_eof},
      {"TIMEVARIABLE", "d.dat", tv_head + "10 0.5 12\n   1.0     100.0\n", instr2},
      // Text where numbers stand.
      {"FreeFormat", "t.dat", "t\n10 0.1 11\n1 2 3 4 5 x 7 8 9 10 11\n",
       " Error in Intensity file, check your instr parameter"},
      {"D1A", "t.dat", d1a_head + " 1   100 1 abcde\n", instr},
      {"D1AOLD", "t.dat", "ten 0.5 15\n", instr},
      {"D1B", "t.dat", d1b_head + "  ab\n", instr},
      {"DMC", "t.dat", "t\n2\n10 step 11.9\n", dmc_third},
      {"G41", "t.dat", g41_head + "  abcd\n", instr},
      {"NLS", "t.dat", "t\n 1 one 20\n", instr2},
      {"GSAS", "t.gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n   100.0    abc.\n", instr},
      {"PANALYTICAL", "t.jcp", "## NPOINTS= ten\n", jcp_eof},
      {"PANALYTICAL", "t.xrdml",
       "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>a</startPosition>\n", xrdml_eof},
      {"SOCABIM", "t.uxd", "_STEPCOUNT=many\n_COUNTS\n1\n",
       " Error on Socabim UXD Intensity file, the value of _STEPCOUNT= cannot be read!"},
      {"XYSIGMA", "t.dat", "t\n10 20 30\n11 twenty 30\n",
       " Error reading X,Y, Sigma in profile DATA file"},
      {"TIMEVARIABLE", "t.dat", tv_head + "10 0.5 11\n   1.0     abc.0\n", instr2},
      // A field of only a sign, a point or both where a number stands (it
      // is no 0), in every fixed-column read and in XYSIGMA lines.
      {"D1A", "s.dat", d1a_head + " 1   100 1     . 1   300\n", instr},
      {"D1A", "s.dat", "t\n" + std::string(16, ' ') + "      -.\n  10.000\n    1000    1000\n",
       instr},
      {"D1AOLD", "s.dat", "10 0.5 11\n 1   100 1    +. 1   300\n", instr},
      {"D1B", "s.dat", d1b_head + "   3\n 1     100 1       - 1     300\nend\n", instr2},
      {"DMC", "s.dat",
       "t\n2\n10 0.1 11.9\n" + repeated("     100", 80).replace(16, 8, "       .") + "\n" +
           repeated("     100", 80) + "\n",
       dmc_int},
      {"G41", "s.dat",
       g41_head + "    12         +.     300.0    0       1.0       1.0\n      10.0       0.1      "
                  "11.1\n1 2 3 4 5 6 7 8 9 10 11 12\n",
       instr},
      {"NLS", "s.dat", "t\n 1 1 2\n     100       -\n       1       1\n",
       " Error in (NLS) Intensity file, check your instr parameter!1"},
      {"GSAS", "s.gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n   100.0      -.   200.0     1.0\n",
       instr},
      {"GSAS", "s.gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0 STD\n 1   100 1     +\n", instr},
      {"PANALYTICAL", "s.jcp",
       "## NPOINTS= 2\n## DELTAX= 0.1\n## XYDATA= X++<Y..Y>\n   10.000     100.000          .\n"
       "## END=\n",
       jcp_eof},
      {"PANALYTICAL", "s.udf",
       "t\nDataAngleRange, 10.0, 10.1,/\nScanStepSize, 0.1 ,/\nRawScan\n     100,      +./\n",
       udf_eof},
      {"TIMEVARIABLE", "s.dat", tv_head + "10 0.5 10.5\n   1.0     100.0     .     200.0\n",
       instr2},
      {"XYSIGMA", "s.dat", "t\n10 20 30\n11 -. 30\n", instr},
      {"XYSIGMA", "s.dat", "t\n10 20 30\n11 20 +.\n", instr},
      {"XYSIGMA", "s.dat", "XYDATA\nINTER 1.0 . 0 0.0\nh\nh\nh\nh\n10 20 30\n11 20 30\n",
       " Error reading"},
      // Negative or absurd point counts.
      {"D1A", "n.dat", "t\n" + std::string(16, ' ') + "  -0.050\n  10.000\n    1000    1000\n",
       poits},
      {"D1A", "n.dat",
       "t\n" + std::string(16, ' ') + " 0.00001\n  10.000\n    1000    1000\n 1   100\n", instr},
      {"D1AOLD", "n.dat", "10 1e-9 15\n 1   100\n", poits},
      {"D1B", "n.dat", d1b_head + " -12\n", poits},
      {"D1B", "n.dat", d1b_head + "9999\n 1   100\n", instr2},
      {"DMC", "n.dat", "t\n2\n10 1e-8 11.9\n     100\n", dmc_int},
      {"DMC", "n.dat", "t\n2\n10 -0.1 11.9\n     100\n",
       " Number of points too low! check your instr parameter!"},
      {"G41", "n.dat", g41_head + "   -12\n", poits},
      {"G41", "n.dat", g41_head + "999999\n", instr},
      {"NLS", "n.dat", "t\n 1 -1 20\n", poits},
      {"NLS", "n.dat", "t\n 1 1e-9 20\n", poits},
      {"NLS", "n.dat", "t\n 1 1e-5 20\n",
       " Error in (NLS) Intensity file, check your instr parameter!1"},
      {"GSAS", "n.gsa", "t\nBANK 1 -5 3 CONST 1000 5 0 0 STD\n", instr},
      {"GSAS", "n.gsa", "t\nBANK 1 2000000000 3 CONST 1000 5 0 0 STD\n 1 100\n", instr},
      {"PANALYTICAL", "n.csv", "No. of points,-4\n[Scan points]\nh\n10,1\n",
       " Error in (Csv)Intensity file, Number of poits negative or zero!"},
      {"PANALYTICAL", "n.jcp", "## NPOINTS= -3\n", jcp_eof},
      {"PANALYTICAL", "n.jcp", "## NPOINTS= 2000000000\n## XYDATA= X++<Y..Y>\n", jcp_eof},
      {"PANALYTICAL", "n.udf", "t\nDataAngleRange, 10.0, 11.0,/\nScanStepSize, 1e-9 ,/\nRawScan\n",
       udf_eof},
      {"SOCABIM", "n.uxd", "_STEPCOUNT=-3\n_COUNTS\n1\n", poits},
      {"TIMEVARIABLE", "n.dat", tv_head + "10 -0.5 12\n", instr2},
      {"TIMEVARIABLE", "n.dat", tv_head + "10 1e-9 12\n", instr2},
      {"FreeFormat", "n.dat", "t\n10 1e-5 20\n1 2 3\n",
       " Error in Intensity file, check your instr parameter"},
      // Binary files.
      {"FreeFormat", "b.dat", binary, " Error on Intensity file, check your instr parameter"},
      {"D1B", "b.dat", binary, nullptr},
      {"DMC", "b.dat", binary, nullptr},
      {"GSAS", "b.gsa", binary, gsas_bank},
      {"PANALYTICAL", "b.xrdml", binary, xrdml_eof},
      {"PANALYTICAL", "b.jcp", binary, jcp_eof},
      {"SOCABIM", "b.uxd", binary, uxd_mode},
      {"XYSIGMA", "b.dat", binary, nullptr},
      // A very long line.
      {"FreeFormat", "l.dat", long_line, " End of file *.dat"},
      {"DMC", "l.dat", long_line + long_line, dmc_third},
      {"PANALYTICAL", "l.csv", long_line, csv_eof},
      {"SOCABIM", "l.uxd", uxd_head + long_line, uxd_instr},
      {"XYSIGMA", "l.dat", long_line, xy_head},
      // The wrong keyword for the file.
      {"DMC", "w.dat", "_2THETA=10\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_COUNTS\n1\n2\n3\n", dmc_third},
      {"SOCABIM", "w.dat", "DMC\nline\n10 0.1 12\n", uxd_mode},
      {"GSAS", "w.dat", "title\n10.0 0.1 12.0\n1 2 3\n", gsas_bank},
      {"D1B", "w.dat", "title\n10.0 0.1 12.0\n1 2 3\n", instr},
      {"PANALYTICAL", "w.xrdml", "title\n10.0 0.1 12.0\n1 2 3\n", xrdml_eof},
      {"FreeFormat", "w.uxd", uxd_head + "1\n2\n3\n", " End of file *.dat"},
  };
}

}  // namespace

TEST(PatternBadInput, EachFileEndsWithItsMessage) {
  // The temporary vector lives until the loop ends, and the reference avoids copying the long
  // texts.
  for (const BadCase& c : cases()) {
    // Names the case in any failure below. The text is cut to 60 characters because some files are
    // a megabyte long; substr from 0 is also valid for an empty text.
    SCOPED_TRACE(std::string(c.keyword) + " " + c.name + " " + c.text.substr(0, 60));
    // The text goes before the name here, the reverse of their order in BadCase.
    const Read r = read_text(c.keyword, c.text, c.name);
    // EXPECT rather than ASSERT, so one wrong case does not hide the results of the rows after it.
    EXPECT_TRUE(r.err);
    // The null test must come first, since comparing a string with a null character pointer is
    // undefined.
    if (c.mess) {
      EXPECT_EQ(r.mess, c.mess);
    } else {
      EXPECT_FALSE(r.mess.empty());
      // The messages in the table all start with a blank, so this is the one detail still checked
      // when the wording is left open.
      EXPECT_EQ(r.mess[0], ' ');
    }
  }
}

// These files must be read without error although most hold more values than their header calls
// for. FreeFormat, CSV and D1B stop at the header's count, while SOCABIM and XRDML return as many
// points as there are values.
TEST(PatternBadInput, MorePointsThanAnnouncedStayInsideTheRecord) {
  struct Case {
    const char* keyword;
    const char* name;
    std::string text;
    // The number of points expected after reading, which can differ from the number announced: 6
    // for the SOCABIM file that announces 3.
    int npts;
  };
  // In the first row, "10 0.1 11" asks for 11 points, so the values 12 and 13 and the run of 200
  // digits are left over. In the long-line row, 600000 characters in pieces of six give 100000
  // values, which matches (109.999 - 10) / 0.001 + 1, so losing one point to rounding would fail
  // the test.
  const Case cases[] = {
      {"FreeFormat", "m.dat",
       "t\n10 0.1 11\n" + std::string(200, '5').insert(0, "1 2 3 4 5 6 7 8 9 10 11 12 13 ") + "\n",
       11},
      {"PANALYTICAL", "m.csv", csv_head + "10,1\n10.1,2\n10.2,3\n10.3,4\n10.4,5\n", 3},
      {"SOCABIM", "m.uxd", uxd_head + "1 2 3 4 5\n6\n", 6},
      {"D1B", "m.dat", d1b_head + "   2\n 1     100 1     200 1     300 1     400\nend\n", 2},
      // All intensities on one line of a megabyte.
      {"FreeFormat", "m.dat", "t\n10 0.001 109.999\n" + repeated("12345 ", 600000) + "\n", 100000},
      {"PANALYTICAL", "m.xrdml",
       "<positions axis=\"2Theta\" "
       "unit=\"deg\">\n<startPosition>10</startPosition>\n<endPosition>11</"
       "endPosition>\n<intensities unit=\"counts\">1 2 3 4 5 6 7</intensities>\n",
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.name);
    const Read r = read_text(c.keyword, c.text, c.name);
    // Stops the whole test at the first failed read, later cases included, and prints the reader's
    // message, because the counts and arrays of a failed read say nothing useful.
    ASSERT_FALSE(r.err) << r.mess;
    EXPECT_EQ(r.pat.npts, c.npts);
    // Looping over pointers checks the three arrays without copying them. They may be longer than
    // the point count, but a shorter one would make an index below npts run past its end. The cast
    // avoids comparing signed with unsigned and is harmless because each expected count is
    // positive.
    for (const auto* v : {&r.pat.x, &r.pat.y, &r.pat.sigma})
      EXPECT_GE(v->size(), static_cast<std::size_t>(c.npts));
  }
}
