// Every format read from a small fixture laid out as the format gives it:
// the header fields, the first and last points and their variances.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "patterns/pattern_files.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

using namespace pattern_files;

namespace {

// The third number is a variance, not a standard deviation, although the field is called sigma.
// Plain counts give a variance equal to the intensity (300 and 300 in free.dat), while the last
// G41 point expects 56.25, the square of a deviation of 7.5.
struct Point {
  float x, y, sigma;
};

// One row gives a keyword, the fixture it reads and the record expected from it. Both table-driven
// tests below use the rows, so a new row is also tried with overlong titles if its title can be
// found in the fixture.
struct FormatCase {
  const char* keyword;
  const char* file;
  // Compared exactly, leading blanks and punctuation included. The title test also searches the
  // fixture for these bytes and replaces them, and it passes over a row whose title is empty or
  // not in the file.
  const char* title;
  const char* kind;
  const char* scat_var;
  const char* instrument;
  bool constant_step;
  int npts;
  // These are the record's own range fields, which need not follow from the points. The RALF row
  // has 3 points from 100 to 103 with a step of 1, where an even spacing would be 1.5, and the JCP
  // row has xmin 20.0 beside a first point at 20.001.
  float xmin, xmax, step, monitor;
  float xconv[3];
  // Elements 0 and npts - 1 of the arrays, not the last allocated elements.
  Point first, last;
};

// The tolerance is relative above 1 and absolute below it. A monitor of 123456 may be off by about
// 12.3, an expected 0 by 0.0001, and a step of 0.02 also by 0.0001, which is half a percent of it.
void expect_close(float got, float want, const char* what) {
  EXPECT_NEAR(got, want, 1e-4f * std::max(1.0f, std::fabs(want))) << what;
}

// Some fixtures appear under two keywords because the instrument text repeats the keyword as the
// caller typed it: d1a.dat gives "D1A" in one row and "d2b" in the next, with the same data.
const FormatCase cases[] = {
    {"FreeFormat",
     "free.dat",
     "Quartz reference scan, 21 points",
     "unknown",
     "2theta",
     "  0  - Free format",
     true,
     21,
     10.0f,
     12.0f,
     0.1f,
     0.0f,
     {0, 0, 0},
     {10.0f, 100, 100},
     {12.0f, 300, 300}},
    {"FreeFormat",
     "free_bank.dat",
     "",
     "unknown",
     "TOF",
     "  0  - Free format",
     true,
     12,
     1000.0f,
     1055.0f,
     5.0f,
     0.0f,
     {0, 0, 0},
     {1000.0f, 50, 50},
     {1055.0f, 61, 61}},
    {"D1A",
     "d1a.dat",
     "D1A test pattern: Y2O3 at 1.91 A",
     "neutrons_cw",
     "2theta",
     "  6  - D1A",
     true,
     20,
     10.0f,
     10.95f,
     0.05f,
     2000.0f,
     {0, 0, 0},
     {10.0f, 200, 400},
     {10.95f, 295, 295}},
    {"d2b",
     "d1a.dat",
     "D1A test pattern: Y2O3 at 1.91 A",
     "neutrons_cw",
     "2theta",
     "  6  - d2b",
     true,
     20,
     10.0f,
     10.95f,
     0.05f,
     2000.0f,
     {0, 0, 0},
     {10.0f, 200, 400},
     {10.95f, 295, 295}},
    {"D1AOLD",
     "d1aold.dat",
     " No title: data format -> old D1A",
     "neutrons_cw",
     "2theta",
     "  1  - D1AOLD",
     true,
     41,
     10.0f,
     12.0f,
     0.05f,
     0.0f,
     {0, 0, 0},
     {10.0f, 300, 300},
     {12.0f, 340, 340}},
    {"D1B",
     "d1b.dat",
     "D1B test pattern",
     "neutrons_cw",
     "2theta",
     "  3  - D1B",
     true,
     25,
     5.0f,
     9.8f,
     0.2f,
     123456.0f,
     {0, 0, 0},
     {5.0f, 1000, 500},
     {9.8f, 1480, 740}},
    {"HRPT",
     "dmc.dat",
     "DMC test pattern, LaB6",
     "neutrons_cw",
     "2theta",
     "  8  - HRPT",
     true,
     20,
     10.0f,
     11.9f,
     0.1f,
     0.0f,
     {0, 0, 0},
     {10.0f, 500, 484},
     {11.9f, 975, 961}},
    {"G41",
     "g41.dat",
     "G41 test pattern",
     "neutrons_cw",
     "2theta",
     "  5  - G41",
     true,
     12,
     20.0f,
     22.2f,
     0.2f,
     4000.0f,
     {0, 0, 0},
     {20.0f, 400, 4},
     {22.2f, 411, 56.25f}},
    {"NLS",
     "nls.dat",
     "! NLS test run 12",
     "xrays_cw",
     "2theta",
     "  4  - NLS",
     true,
     25,
     5.0f,
     17.0f,
     0.5f,
     0.0f,
     {0, 0, 0},
     {5.0f, 80, 2.25f},
     {17.0f, 152, 15.21f}},
    {"GSAS",
     "gsas_std.gsa",
     "GSAS STD test pattern",
     "neutrons_cw",
     "2theta",
     " 12  - GSAS",
     true,
     25,
     10.0f,
     11.2f,
     0.05f,
     0.0f,
     {0, 0, 0},
     {10.0f, 700, 350},
     {11.2f, 724, 362}},
    {"GSAS",
     "gsas_esd.gsa",
     "GSAS ESD test pattern",
     "neutrons_cw",
     "2theta",
     " 12  - GSAS",
     true,
     12,
     20.0f,
     20.44f,
     0.04f,
     0.0f,
     {0, 0, 0},
     {20.0f, 900, 9},
     {20.44f, 911, 9}},
    {"GSAS",
     "gsas_alt.gsa",
     "GSAS ALT CONST test pattern",
     "neutrons_tof",
     "TOF",
     " 12  - GSAS",
     true,
     4,
     100.0f,
     103.0f,
     1.0f,
     0.0f,
     {0, 0, 0},
     {100.0f, 10, 1},
     {103.0f, 40, 16}},
    {"GSAS",
     "gsas_ralf.gsa",
     "GSAS ALT RALF test pattern",
     "neutrons_tof",
     "TOF",
     " 12  - GSAS",
     false,
     3,
     100.0f,
     103.0f,
     1.0f,
     0.0f,
     {0, 0, 0},
     {100.0f, 1000, 10000},
     {103.0f, 1000, 10000}},
    {"PANALYTICAL",
     "scan.csv",
     ",quartz run 3",
     "xrays_cw",
     "2theta",
     " 13  - PANALYTICAL",
     false,
     5,
     10.0f,
     10.2f,
     0.05f,
     0.0f,
     {1.540598f, 1.544426f, 0.5f},
     {10.0f, 250, 250},
     {10.2f, 280, 280}},
    {"PANALYTICAL",
     "scan.udf",
     "SampleIdent,quartz udf ,/",
     "xrays_cw",
     "2theta",
     " 13  - PANALYTICAL",
     true,
     21,
     10.0f,
     10.4f,
     0.02f,
     0.0f,
     {1.5406f, 1.54439f, 0.5f},
     {10.0f, 1000, 1000},
     {10.4f, 1140, 1140}},
    {"PANALYTICAL",
     "scan.jcp",
     "##TITLE= quartz jcp",
     "xrays_cw",
     "2theta",
     " 13  - PANALYTICAL",
     false,
     12,
     20.0f,
     20.22f,
     0.02f,
     0.0f,
     {1.5406f, 1.54439f, 0.5f},
     {20.001f, 300, 300},
     {20.221f, 421, 421}},
    {"PANALYTICAL",
     "scan.xrdml",
     "",
     "xrays_cw",
     "2theta",
     " 13  - PANALYTICAL",
     false,
     11,
     10.0f,
     11.0f,
     0.1f,
     0.0f,
     {0, 0, 0},
     {10.0f, 5, 5},
     {11.0f, 5, 5}},
    {"SOCABIM",
     "socabim.uxd",
     "",
     "xrays_cw",
     "2theta",
     "  9  - SOCABIM",
     true,
     10,
     10.0f,
     10.18f,
     0.02f,
     0.0f,
     {0, 0, 0},
     {10.0f, 120, 120},
     {10.18f, 125, 125}},
    {"SOCABIM",
     "socabim_cps.uxd",
     "",
     "xrays_cw",
     "2theta",
     "  9  - SOCABIM",
     true,
     6,
     20.0f,
     20.25f,
     0.05f,
     0.0f,
     {0, 0, 0},
     {20.0f, 50, 25},
     {20.25f, 55, 27.5f}},
    {"XYSIGMA",
     "xysigma.dat",
     "XYSIGMA test pattern",
     "unknown",
     "2theta",
     " 10  - XYSIGMA",
     false,
     14,
     10.0f,
     10.65f,
     0.05f,
     0.0f,
     {0, 0, 0},
     {10.0f, 100, 9},
     {10.65f, 152, 9}},
    {"XYSIGMA",
     "xysigma_xydata.dat",
     "XYDATA xysigma header test",
     "unknown",
     "2theta",
     " 10  - XYSIGMA",
     false,
     12,
     30.0f,
     31.1f,
     0.1f,
     0.0f,
     {0, 0, 0},
     {30.0f, 100, 9},
     {31.1f, 122, 9}},
    {"TIMEVARIABLE",
     "timevar.dat",
     "Time-variable test pattern",
     "xrays_cw",
     "2theta",
     " 11  - TIMEVARIABLE",
     false,
     5,
     10.0f,
     12.0f,
     0.5f,
     0.0f,
     {0, 0, 0},
     {10.0f, 18, 18},
     {12.0f, 18, 18}},
};

}  // namespace

TEST(PatternFormats, EachFixtureReadsIntoTheRecord) {
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.file);
    const Read r = read_fixture(c.keyword, c.file);
    // A failed assertion leaves the whole test, not just this row, so the rows after it go
    // unchecked until it is mended.
    ASSERT_FALSE(r.err) << r.mess;
    const dp::typebas& p = r.pat;
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.radiation_kind, c.kind);
    EXPECT_EQ(p.scat_var, c.scat_var);
    EXPECT_EQ(p.instrument_text, c.instrument);
    EXPECT_EQ(p.file_name, fixture(c.file));
    EXPECT_EQ(p.constant_step, c.constant_step);
    // The count must be right before any point is looked at, since the last index and the loop
    // below come from it.
    ASSERT_EQ(p.npts, c.npts);
    // The arrays may be longer than the pattern, so this asks for enough room rather than an exact
    // size.
    ASSERT_GE(p.x.size(), static_cast<std::size_t>(p.npts));
    expect_close(p.xmin, c.xmin, "xmin");
    expect_close(p.xmax, c.xmax, "xmax");
    expect_close(p.step, c.step, "step");
    expect_close(p.monitor, c.monitor, "monitor");
    for (int k = 0; k < 3; ++k) expect_close(p.xconv[k], c.xconv[k], "xconv");
    const int l = p.npts - 1;
    expect_close(p.x[0], c.first.x, "x(1)");
    expect_close(p.y[0], c.first.y, "y(1)");
    expect_close(p.sigma[0], c.first.sigma, "sigma(1)");
    expect_close(p.x[l], c.last.x, "x(npts)");
    expect_close(p.y[l], c.last.y, "y(npts)");
    expect_close(p.sigma[l], c.last.sigma, "sigma(npts)");
    // The extremes are taken again from the first npts points only, so spare elements behind them
    // cannot count. They are compared exactly, because ymin and ymax have to be two of the stored
    // intensities, not rounded copies.
    float lo = p.y[0], hi = p.y[0];
    for (int i = 0; i < p.npts; ++i) {
      lo = std::min(lo, p.y[i]);
      hi = std::max(hi, p.y[i]);
      EXPECT_GE(p.sigma[i], 0.0f) << "variance of point " << i + 1;
    }
    EXPECT_EQ(p.ymin, lo);
    EXPECT_EQ(p.ymax, hi);
  }
}

// A title longer than its field is cut by whole characters: in every reader
// that keeps a title, a title of 2-, 3- and 4-byte characters, begun at each
// offset so that the field's end falls at every place inside a character,
// comes out as UTF-8 and as the first characters of the file's title.
TEST(PatternFormats, TitlesAreCutByWholeCharacters) {
  const std::string letters[] = {"\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"};
  // Counts the titles that came out shorter than the field. Without the check on it at the end,
  // the test would pass even if each row were skipped or each title happened to fill its field
  // exactly.
  int cut_inside = 0;
  for (const FormatCase& c : cases) {
    std::ifstream in(fixture(c.file), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // The length check keeps out empty titles: searching for an empty string succeeds at position
    // 0, and the new title would then be put in front of the file's first byte.
    const std::size_t at =
        std::string_view(c.title).size() > 8 ? text.find(c.title) : std::string::npos;
    if (at == std::string::npos) continue;
    for (const std::string& letter : letters)
      for (std::size_t offset = 0; offset < letter.size(); ++offset) {
        // The leading letters T shift the characters by 0 up to one byte less than their size.
        // Twice the field's length is enough to overflow it even if the title starts some way into
        // the field.
        std::string title(offset, 'T');
        while (title.size() < 2 * dp::title_len) title += letter;
        std::string changed = text;
        changed.replace(at, std::string_view(c.title).size(), title);
        SCOPED_TRACE(std::string(c.keyword) + " " + c.file + " offset " + std::to_string(offset) +
                     " " + letter);
        // The fixture's name goes along with the text because the PANALYTICAL keyword picks its
        // layout by the file's extension.
        const Read r = read_text(c.keyword, changed, c.file);
        ASSERT_FALSE(r.err) << r.mess;
        const std::string got(string_utilities::trim_right(r.pat.title));
        EXPECT_TRUE(text_model::is_utf8(got)) << got;
        // The field's text, the title's first characters in it, as many as fit.
        const std::size_t k = got.find(title.substr(0, offset + letter.size()));
        // The title need not start the field, as a reader may keep other text of the line before
        // it. From k on, the field must match the title byte for byte.
        ASSERT_NE(k, std::string::npos) << got;
        EXPECT_EQ(title.compare(0, got.size() - k, got, k), 0) << got;
        EXPECT_LE(got.size(), dp::title_len);
        // Less than one whole character may be missing. With 3-byte characters the text has
        // title_len, title_len - 1 or title_len - 2 bytes; a cut that dropped one character more
        // than needed fails here.
        EXPECT_GT(got.size() + letter.size(), dp::title_len) << got;
        if (got.size() < dp::title_len) ++cut_inside;
      }
  }
  // The fields' ends fell inside characters, in some readers at least.
  EXPECT_GT(cut_inside, 10);
}

TEST(PatternFormats, TemperaturesAndCountersOfTheFormatsThatCarryThem) {
  // The table reads this fixture as D1B; here it goes in as D20, which has to give the same header
  // fields.
  const Read d1b = read_fixture("D20", "d1b.dat");
  ASSERT_FALSE(d1b.err) << d1b.mess;
  EXPECT_FLOAT_EQ(d1b.pat.setpoint_temp, 300.0f);
  EXPECT_FLOAT_EQ(d1b.pat.sample_temp, 295.5f);
  const Read g41 = read_fixture("G41", "g41.dat");
  ASSERT_FALSE(g41.err) << g41.mess;
  EXPECT_FLOAT_EQ(g41.pat.sample_temp, 10.5f);
  // The two G41 temperatures differ by half a degree, so a reader that swapped them would be
  // caught. The XYSIGMA fixture expects 295.5 in both fields.
  EXPECT_FLOAT_EQ(g41.pat.setpoint_temp, 10.0f);
  const Read xy = read_fixture("XYSIGMA", "xysigma_xydata.dat");
  ASSERT_FALSE(xy.err) << xy.mess;
  EXPECT_FLOAT_EQ(xy.pat.sample_temp, 295.5f);
  EXPECT_FLOAT_EQ(xy.pat.setpoint_temp, 295.5f);
  // D1A keeps its capacity of 18 degrees: 360 lines of ten points.
  const Read d1a = read_fixture("D1A", "d1a.dat");
  // This is the allocated size; the table expects npts to be 20 for the same file. Code that walks
  // such a pattern has to stop at npts, not at the size of x.
  EXPECT_EQ(d1a.pat.x.size(), 3600u);
  // CSV point with no counts keeps y = 0 and gets a variance of 1.
  const Read csv = read_fixture("PANALYTICAL", "scan.csv");
  // The other points checked in this fixture have a variance equal to their count, which would be
  // 0 here.
  EXPECT_EQ(csv.pat.y[1], 0.0f);
  EXPECT_EQ(csv.pat.sigma[1], 1.0f);
}
