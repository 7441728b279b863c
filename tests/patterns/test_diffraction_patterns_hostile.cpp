// Input a hostile or careless writer gives: numbers that are not finite,
// byte-order marks, CR-only line ends, UTF-16 text, point counts too large
// for single precision, special files and lines without end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

const std::string d1b_head =
    "t\nx\ny\n       123456             5.000" + std::string(45, ' ') + "    0.200\n";
const std::string xrdml_head =
    "<xrdMeasurements><positions axis=\"2Theta\" unit=\"deg\"><startPosition>10</startPosition>"
    "<endPosition>11</endPosition></positions><counts unit=\"counts\">";

// Eleven intensities of a free-format file with one of them replaced.
std::string free_with(const std::string& value) {
  return "t\n10 0.1 11\n1 2 " + value + " 4 5 6 7 8 9 10 11\n";
}

// A D1A file of monitors m2 and three data lines of ten points, whose
// third intensity is y3, and its terminator.
std::string d1a_with(const std::string& m2, const std::string& y3) {
  char line[96];
  std::string t = "t\n                   0.100\n  10.000\n  1000.0";
  std::snprintf(line, sizeof line, "%8s\n", m2.c_str());
  t += line;
  for (int k = 0; k < 30; ++k) {
    std::snprintf(line, sizeof line, " 1%6s", k == 2 ? y3.c_str() : "100");
    t += line;
    if (k % 10 == 9) t += "\n";
  }
  return t + " 1 -1000\n";
}

}  // namespace

// A value that is NaN, infinite or beyond the real range never reaches the
// record: the file is refused with a message that names it, whichever
// reader read it and whether the file wrote it or the reader computed it.
TEST(PatternNonFinite, EveryReaderRefusesTheFile) {
  struct Case {
    const char* keyword;
    const char* name;
    std::string text;
    const char* field;  // the field named
    int point;          // the point named, 0 for the header
  };
  const Case cases[] = {
      {"FreeFormat", "n.dat", free_with("nan"), "intensity", 3},
      {"FreeFormat", "i.dat", free_with("-Infinity"), "intensity", 3},
      {"FreeFormat", "o.dat", free_with("1e39"), "intensity", 3},
      {"FreeFormat", "h.dat", "t\n10 0.1 1e39\n1 2 3 4 5 6 7 8 9 10 11\n", "xmax", 0},
      // Below the least count a reader raises an intensity to, whatever
      // its sign: an infinity is not raised.
      {"D1A", "a.dat", d1a_with("1000.0", "-1e39"), "intensity", 3},
      {"D1A", "m.dat", d1a_with("1e39", "100"), "second monitor", 0},
      {"G41", "gn.dat",
       "t\n2\n3\n    11    300.000   300.000    1    1000.0    1000.0\n      10.0       0.1      "
       "11.0\n1 2 -inf 4 5 6 7 8 9 10 11\n1 1 1 1 1 1 1 1 1 1 1\n",
       "intensity", 3},
      {"G41", "gm2.dat",
       "t\n2\n3\n    11    300.000   300.000    0    1000.0    1.0e39\n      10.0       0.1      "
       "11.0\n1 2 3 4 5 6 7 8 9 10 11\n",
       "second monitor", 0},
      {"NLS", "ni.dat",
       "t\n10 0.1 10.9\n       1       2   -1e39       4       5       6       7       8       9"
       "      10\n       1       1       1       1       1       1       1       1       1       "
       "1\n",
       "intensity", 3},
      {"NLS", "ns.dat",
       "t\n10 0.1 10.9\n       1       2       3       4       5       6       7       8       9"
       "      10\n       1       1   -1e39       1       1       1       1       1       1       "
       "1\n",
       "sigma", 3},
      {"XYSIGMA", "xy.dat", "t\n10 1 1\n11 -1e39 1\n12 3 1\n", "intensity", 2},
      {"XYSIGMA", "xi.dat", "XYDATA\nINTER 1.0 1.0 1 0.5\nh\nh\nh\nh\n10 1 1\n11 -1e39 1\n12 3 1\n",
       "intensity", 2},
      {"TIMEVARIABLE", "tt.dat",
       "t\n2\n3\n4\n  10.0  0.5  11.0\n   1.0      10.0 -1e39      20.0   1.0      10.0\n",
       "counting time", 2},
      {"G41", "g.dat",
       "t\n2\n3\n    11    300.000   300.000    0    1000.0    1000.0\n      10.0       0.1      "
       "11.0\n1 2 3 4 5 6 7 8 9 10 NaN\n",
       "intensity", 11},
      // Deviations that are not finite, or whose square is not; a monitor
      // ratio that makes a variance infinite.
      {"G41", "gd.dat",
       "t\n2\n3\n    11    300.000   300.000    1    1000.0    1000.0\n      10.0       0.1      "
       "11.0\n1 2 3 4 5 6 7 8 9 10 11\n1 1 1 NaN 1 1 1 1 1 1 1\n",
       "sigma", 4},
      {"G41", "gs.dat",
       "t\n2\n3\n    11    300.000   300.000    1    1000.0    1000.0\n      10.0       0.1      "
       "11.0\n1 2 3 4 5 6 7 8 9 10 11\n1 1 1 1 1e20 1 1 1 1 1 1\n",
       "sigma", 5},
      {"G41", "gm.dat",
       "t\n2\n3\n    11    300.000   300.000    0   3.0E+38       1.5\n      10.0       0.1      "
       "11.0\n1 2 3 4 5 6 7 8 9 10 11\n",
       "sigma", 2},
      // A deviation that is not finite, or whose square is not, beside an
      // intensity the reader raises to its least: refused as beside any
      // other intensity, not floored.
      {"XYSIGMA", "xs.dat", "t\n10 1 1\n18.5 -5 1e39\n12 3 1\n", "sigma", 2},
      {"XYSIGMA", "xz.dat", "t\n10 1 1\n11 0 1e20\n12 3 1\n", "sigma", 2},
      {"G41", "gz.dat",
       "t\n2\n3\n    11    300.000   300.000    1    1000.0    1000.0\n      10.0       0.1      "
       "11.0\n1 2 3 0 5 6 7 8 9 10 11\n1 1 1 nan 1 1 1 1 1 1 1\n",
       "sigma", 4},
      {"NLS", "nz.dat",
       "t\n10 0.1 10.9\n       1       2       0       4       5       6       7       8       9"
       "      10\n       1       1    1e39       1       1       1       1       1       1       "
       "1\n",
       "sigma", 3},
      {"NLS", "nls.dat", "t\n10 0.1 inf\n", "xmax", 0},
      {"DMC", "dmc.dat", "t\n2\n10 0.1 1e40\n", "xmax", 0},
      {"TIMEVARIABLE", "tv.dat", "t\n2\n3\n4\n10 nan 11\n", "step", 0},
      {"SOCABIM", "s.uxd", "_2THETA=10\n_STEPSIZE=0.02\n_COUNTS\n1 2 nan 4\n", "intensity", 3},
      {"SOCABIM", "c.uxd", "_2THETA=10\n_STEPSIZE=0.02\n_2THETACOUNTS\n10;1;inf\n", "intensity", 2},
      // Finite counts per second over a short step time: an infinite variance,
      // positive or negative (which is not floored to 1).
      {"SOCABIM", "t.uxd",
       "_2THETA=10\n_STEPSIZE=0.02\n_STEPTIME=1e-30\n_2THETACPS\n10\t5\n10.02\t1e10\n", "sigma", 2},
      {"SOCABIM", "tn.uxd",
       "_2THETA=10\n_STEPSIZE=0.02\n_STEPTIME=1e-30\n_2THETACPS\n10\t5\n10.02\t-1e10\n", "sigma",
       2},
      {"PANALYTICAL", "p.csv",
       "Data angle range,10,10.2\nNo. of points,3\n[Scan points]\nA\n"
       "10,1\n10.1,Inf\n10.2,3\n",
       "intensity", 2},
      {"PANALYTICAL", "p.xrdml", xrdml_head + "5 nan 9</counts></xrdMeasurements>", "intensity", 2},
      // A last channel whose time is not finite: it gives only the width of
      // the one before it, which is not made an intensity of 0.
      {"GSAS", "ri.gsa",
       "t\nBANK 1 4 1 RALF 3200 32 0 0 ALT\n    3200  100.0 10.0    3232  100.0 10.0    3296  "
       "100.0 10.0    1e39  100.0 10.0\n",
       "x", 4},
      // Two channels at one time of flight: the width is 0.
      {"GSAS", "r.gsa",
       "t\nBANK 1 3 1 RALF 3200 32 0 0 ALT\n    3200  100.0 10.0    3200  100.0 10.0    3264  "
       "100.0 10.0\n",
       "intensity", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.name);
    const std::string path = temp_file(c.text, c.name);
    const Read r = read_path(c.keyword, path);
    ASSERT_TRUE(r.err) << "read as a pattern of " << r.pat.npts << " points";
    const std::string want = c.point == 0
                                 ? " Not a finite number (" + std::string(c.field) +
                                       ") in the header of the file: " + path
                                 : " Not a finite number (" + std::string(c.field) + " of point " +
                                       std::to_string(c.point) + ") in the file: " + path;
    // Readers whose own checks refuse the value first keep their message.
    if (r.mess.find("finite") != std::string::npos || c.point > 0) EXPECT_EQ(r.mess, want);
  }
}

TEST(PatternNonFinite, MultiBankAndBackgroundFiles) {
  std::vector<dp::typebas> banks(1);
  banks[0].npts = 5;
  const std::string bank = temp_file("t\nBANK 1\n1000 10 1\n1010 nan 1\n1020 12 1\n", "m.dat");
  dp::read_pattern_mult(bank, banks, 1, "ISIS");
  EXPECT_TRUE(dp::err_diffpatt);
  EXPECT_EQ(dp::err_diffpatt_mess,
            " Not a finite number (intensity of point 2 of bank 1) in the file: " + bank);
  // The x of a later bank, named by its point and bank: not as the range
  // its x give the bank.
  banks.assign(2, dp::typebas{});
  banks[0].npts = banks[1].npts = 5;
  const std::string two =
      temp_file("t\nBANK 1\n1000 10 1\n1010 11 1\nBANK 2\n1000 10 1\n-inf 11 1\n", "two.dat");
  dp::read_pattern_mult(two, banks, 2, "ISIS");
  EXPECT_EQ(dp::err_diffpatt_mess,
            " Not a finite number (x of point 2 of bank 2) in the file: " + two);
  banks.resize(1);
  // Deviations that are not finite beside an intensity below 0.1, which the
  // reader raises: refused, not given the variance of the scale.
  for (const char* sigma : {"nan", "inf", "-1e39", "1e30"}) {
    SCOPED_TRACE(sigma);
    banks.assign(1, dp::typebas{});
    banks[0].npts = 5;
    const std::string low = temp_file(
        std::string("t\nfac_y 1.0\nBANK 1\n1000 10 1\n1010 0.05 ") + sigma + "\n1020 12 1\n",
        "l.dat");
    dp::read_pattern_mult(low, banks, 1, "ISIS");
    EXPECT_TRUE(dp::err_diffpatt);
    EXPECT_EQ(dp::err_diffpatt_mess,
              " Not a finite number (sigma of point 2 of bank 1) in the file: " + low);
  }

  dp::typebas pat;
  dp::allocate_diffraction_pattern(pat, 11);
  for (int i = 0; i < 11; ++i) pat.x[i] = 10.0f + static_cast<float>(i);
  pat.xmin = 10.0f;
  pat.xmax = 20.0f;
  pat.step = 1.0f;
  pat.constant_step = true;
  pat.bgr.assign(11, 7.0f);
  const std::string bgr = temp_file("h\nh\n12 5\n16 inf\n", "b.bgr");
  dp::read_background_file(bgr, "INT", pat);
  EXPECT_TRUE(dp::err_diffpatt);
  EXPECT_EQ(dp::err_diffpatt_mess, " Not a finite number (point 2) in the background file: " + bgr);
  // A polynomial that overflows is refused too, and the old background stays.
  const std::string poly = temp_file("h\nh\n3e38 0\n-3e38 0\n", "p.bgr");
  dp::read_background_file(poly, "POL", pat);
  EXPECT_TRUE(dp::err_diffpatt);
  EXPECT_EQ(pat.bgr, std::vector<float>(11, 7.0f));
}

// Counts per second divided by a step time of 0 would give infinite
// variances.
TEST(PatternNonFinite, CountsPerSecondNeedAStepTime) {
  const std::string body = "_2THETA=10\n_STEPSIZE=0.02\n_STEPTIME=0\n_2THETACPS\n10 50\n10.02 60\n";
  const std::string path = temp_file(body, "z.uxd");
  const Read r = read_path("SOCABIM", path);
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error on Socabim UXD Intensity file, step time not positive: " + path);
  const Read two = read_text("SOCABIM",
                             "_2THETA=10\n_STEPSIZE=0.02\n_STEPTIME=2.0\n_2THETACPS\n"
                             "10 50\n10.02 60\n",
                             "t.uxd");
  ASSERT_FALSE(two.err) << two.mess;
  EXPECT_FLOAT_EQ(two.pat.sigma[0], 25.0f);
}

// A UTF-8 byte-order mark is no part of the first line, a carriage return
// alone ends a line, and UTF-16 text is refused as such.
TEST(PatternEncodings, ByteOrderMarkAndLineEnds) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* keyword;
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"FreeFormat", "f.dat", "! run 1\n10 0.1 11\n1 2 3 4 5 6 7 8 9 10 11\n"},
      {"XYSIGMA", "x.dat", "XYDATA\nINTER 2.0 1.0 0 0.0\nb\nc\nd\ne\n10 1 1\n10.1 2 1\n10.2 3 1\n"},
      {"SOCABIM", "s.uxd", "_2THETA=10\n_STEPSIZE=0.1\n_COUNTS\n1 2 3\n"},
      {"PANALYTICAL", "p.csv",
       "Title 1,quartz\nData angle range,10,10.2\nNo. of points,3\n[Scan points]\nA\n10,1\n10.1,2\n"
       "10.2,3\n"},
      {"PANALYTICAL", "p.xrdml", xrdml_head + "1 2 3</counts></xrdMeasurements>\n"},
      {"GSAS", "g.gsa",
       "GSAS title\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n   100.0    10.0   200.0    "
       "20.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.name);
    const Read plain = read_text(c.keyword, c.text, c.name);
    ASSERT_FALSE(plain.err) << plain.mess;
    std::string cr = c.text;
    for (char& ch : cr)
      if (ch == '\n') ch = '\r';
    for (const std::string& variant : {bom + c.text, cr, bom + cr}) {
      const Read r = read_text(c.keyword, variant, std::string("v") + c.name);
      ASSERT_FALSE(r.err) << r.mess;
      EXPECT_EQ(r.pat.title, plain.pat.title);
      ASSERT_EQ(r.pat.npts, plain.pat.npts);
      EXPECT_EQ(r.pat.x, plain.pat.x);
      EXPECT_EQ(r.pat.y, plain.pat.y);
      EXPECT_EQ(r.pat.sigma, plain.pat.sigma);
    }
  }
  // The mark no longer hides the XYDATA key: the x factor of 2 applies.
  const Read xy = read_text("XYSIGMA", bom + cases[1].text, "k.dat");
  ASSERT_FALSE(xy.err) << xy.mess;
  EXPECT_FLOAT_EQ(xy.pat.x[0], 20.0f);
}

TEST(PatternEncodings, Utf16IsRefusedAsSuch) {
  const std::string text = "! run 1\n10 0.1 11\n1 2 3 4 5 6 7 8 9 10 11\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF", bare;
  for (char ch : text) {
    le += ch;
    le += '\0';
    be += '\0';
    be += ch;
    bare += ch;
    bare += '\0';
  }
  for (const std::string& t : {le, be, bare}) {
    const std::string path = temp_file(t, "u.dat");
    for (const char* keyword : {"FreeFormat", "XYSIGMA", "SOCABIM"}) {
      const Read r = read_path(keyword, path);
      EXPECT_TRUE(r.err);
      EXPECT_EQ(r.mess, " UTF-16 text is not read (save the file as ASCII or UTF-8): " + path);
    }
  }
}

// A free-format file of millions of points whose stop is its last point
// (4,660,365 steps of 0.09) reads them all, and no more.
TEST(PatternFreeFormat, LargeCountsInDoublePrecision) {
  const int n = 4660366;
  std::string t = "t\n0 0.09 419432.85\n";
  t.reserve(t.size() + 2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) t += (i % 40 == 39) ? "1\n" : "1 ";
  const Read r = read_text("FreeFormat", t, "large.dat");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, n);
}

namespace {

// A scan from xmin of `steps` steps of 2^-19 (written exactly), in the
// layout of a reader that counts its points from start, step and stop.
std::string fine_scan(const std::string& keyword, double xmin, int steps) {
  char head[96];
  std::snprintf(head, sizeof head, "%.1f 0.0000019073486328125 %.19f", xmin,
                xmin + steps * 0x1p-19);
  const int n = steps + 1;
  char b[32];
  std::string t;
  auto lines = [&](const char* f, int per_line, int value) {
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, f, value + i % 7);
      t += b;
      if (i % per_line == per_line - 1 || i == n - 1) t += "\n";
    }
  };
  if (keyword == "FreeFormat") {
    t = "t\n" + std::string(head) + "\n";
    lines("%d ", 8, 100);
  } else if (keyword == "D1AOLD") {
    t = std::string(head) + "\n";
    lines(" 1%6d", 10, 100);
  } else if (keyword == "DMC") {
    t = "t\nx\n" + std::string(head) + "\n";
    lines("%8d", 10, 100);
  } else if (keyword == "NLS") {
    t = "t\n" + std::string(head) + "\n";
    for (int i = 0; i < n; i += 10) {
      for (int pass = 0; pass < 2; ++pass) {
        for (int j = i; j < i + 10; ++j) {
          std::snprintf(b, sizeof b, "%8d", pass == 0 ? 100 + j % 7 : 10);
          t += b;
        }
        t += "\n";
      }
    }
  } else if (keyword == "TIMEVARIABLE") {
    t = "t\n2\n3\n4\n" + std::string(head) + "\n";
    lines("   1.0%10d", 5, 100);
  } else {  // PANALYTICAL, a .udf file
    std::snprintf(head, sizeof head, "DataAngleRange,  %.1f, %.19f,/\n", xmin,
                  xmin + steps * 0x1p-19);
    t = "u ,/\n" + std::string(head) + "ScanStepSize, 0.0000019073486328125 ,/\nRawScan\n";
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%8d", 100 + i % 7);
      t += b;
      t += (i % 8 == 7 || i == n - 1) ? "/\n" : ",";
    }
  }
  return t;
}

}  // namespace

// Start, step and stop are read in double precision: in single precision a
// stop near 2theta = 100 is rounded to four steps of 2^-19, so that 23 steps
// asked for a point more than the file holds (refused) and 21 steps gave one
// point less (the last point lost).
TEST(PatternStepCounts, FineStepsGiveThePointsTheFileHolds) {
  for (const char* keyword :
       {"FreeFormat", "D1AOLD", "DMC", "NLS", "TIMEVARIABLE", "PANALYTICAL"}) {
    for (int steps : {23, 21, 24}) {
      SCOPED_TRACE(std::string(keyword) + " " + std::to_string(steps) + " steps");
      const Read r = read_text(keyword, fine_scan(keyword, 100.0, steps), "fine.udf");
      EXPECT_FALSE(r.err) << r.mess;
      EXPECT_EQ(r.pat.npts, steps + 1);
      if (r.err || r.pat.npts != steps + 1) continue;
      EXPECT_EQ(r.pat.xmin, 100.0f);
      EXPECT_EQ(r.pat.step, 0x1p-19f);
      EXPECT_EQ(r.pat.x[steps], 100.0f + static_cast<float>(steps) * 0x1p-19f);
    }
  }
  // A time-of-flight scan of 100,001 points from 16384 with a step of
  // 2^-10, a stop that single precision rounds by a step.
  std::string t = "t\n16384 0.0009765625 16481.65625\n";
  for (int i = 0; i < 100000; ++i) t += (i % 10 == 9) ? "7\n" : "7 ";
  t += "8\n";
  const Read r = read_text("FreeFormat", t, "tof.dat");
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(r.pat.npts, 100001);
  EXPECT_EQ(r.pat.y[100000], 8.0f);
  EXPECT_EQ(r.pat.scat_var, "TOF");
}

// The count of the headers of long scans, without writing the files: a
// 500 MB file of 54,794,520 points of 2^-19 from 10, and 20,000,000 points
// of 2^-10 from 0 (the stop as written in full and as a short decimal).
TEST(PatternStepCounts, HeadersOfLongScans) {
  namespace d = dp::detail;
  const struct {
    const char* header;
    int count;
  } cases[] = {
      {"10 0.0000019073486328125 114.5122509002685546875", 54794520},
      {"10 1.9073486328125e-06 114.51225090", 54794520},
      {"0 0.0009765625 19531.2490234375", 20000000},
      {"0,9.765625E-4,19531.249", 20000000},
      {"10 0.05 100", 1801},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    d::StepHeader h;
    ASSERT_EQ(d::list_read(c.header, h), d::Rd::ok);
    EXPECT_EQ(d::point_count(h, 1.5), c.count);
  }
}

// Files are read through a buffer: line ends of every kind that fall on the
// buffer's edges read as in a small file.
TEST(PatternEncodings, LineEndsAcrossTheReadBuffer) {
  const int n = 400000;
  std::string lf = "t\n10 0.001 409.999\n";
  for (int i = 0; i < n; ++i) lf += std::to_string(i % 1000) + ((i % 7 == 6) ? "\n" : " ");
  lf += "\n";
  std::string crlf, cr;
  for (char ch : lf) {
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    cr += ch == '\n' ? '\r' : ch;
  }
  const Read want = read_text("FreeFormat", lf, "lf.dat");
  ASSERT_FALSE(want.err) << want.mess;
  ASSERT_EQ(want.pat.npts, n);
  for (const std::string& t : {crlf, cr}) {
    const Read r = read_text("FreeFormat", t, "v.dat");
    ASSERT_FALSE(r.err) << r.mess;
    EXPECT_EQ(r.pat.y, want.pat.y);
  }
}

// The unit takes a file a piece at a time and cuts its records from the
// pieces: line ends of every kind just before, on and after the edges of a
// megabyte, a record over two edges, a byte-order mark and a last record
// without line end give the records a small file gives, and going back
// (backspace, seek), counting and taking the rest of the file as bytes
// start at the record they should wherever it fell.
TEST(PatternEncodings, UnitRecordsAcrossTheReadBuffer) {
  constexpr std::size_t mb = std::size_t{1} << 20;
  // The line ends at the edges; two of them end an empty record as well.
  const std::pair<const char*, const char*> ends[] = {
      {"\r\n", nullptr}, {"\r", nullptr}, {"\n", nullptr}, {"\r", "\r\n"}, {"\n", "\r"}};
  for (const int shift : {-1, 0, 1})
    for (const bool bom : {false, true}) {
      if (bom && shift != 0) continue;
      SCOPED_TRACE("shift " + std::to_string(shift) + (bom ? " bom" : ""));
      std::string text = bom ? "\xEF\xBB\xBF" : "";
      std::vector<std::size_t> starts;  // the byte where each record begins
      std::vector<std::size_t> edges;   // the records whose line end is at an edge
      auto record = [&](const std::string& body, const std::string& end) {
        starts.push_back(text.size());
        text += body + end;
      };
      for (std::size_t k = 1; k <= 5; ++k) {
        // Records up to a line end that begins at `shift` bytes from the edge.
        const std::size_t at = k * mb + shift;
        while (text.size() + 5000 < at) record(std::string(4000, '7') + " 1.5", "\n");
        edges.push_back(starts.size());
        record(std::string(at - text.size(), '5'), ends[k - 1].first);
        if (ends[k - 1].second) record("", ends[k - 1].second);
      }
      // A record of two megabytes and more, over two edges, then a last
      // record without line end.
      record(std::string(2 * mb + 100, '3'), "\n");
      record("9 9", "");
      edges.push_back(starts.size() - 2);
      const std::string path = pattern_files::temp_file(text, "edges.dat");
      fortran_io::text_lines oracle(std::string_view(text).substr(bom ? 3 : 0));
      std::vector<std::string> want;
      for (std::string_view l; oracle.next(l);) want.emplace_back(l);
      ASSERT_EQ(want.size(), starts.size());

      int number = -1;
      ASSERT_TRUE(
          string_utilities::open_lowest_unit(number, path, string_utilities::unit_access::read));
      diffraction_patterns_mod::Unit unit(number, text.size());
      std::string_view line;
      std::vector<std::string> got;
      while (unit.next(line)) got.emplace_back(line);
      EXPECT_EQ(got, want);
      // The records around each edge: read again, gone back to, counted to
      // the end, and the rest of the file as its bytes.
      for (const std::size_t r : edges) {
        SCOPED_TRACE("record " + std::to_string(r) + " of " + std::to_string(want.size()));
        unit.seek(r);
        ASSERT_TRUE(unit.next(line));
        EXPECT_EQ(line, want[r]);
        unit.backspace();
        ASSERT_TRUE(unit.next(line));
        EXPECT_EQ(line, want[r]);
        EXPECT_EQ(unit.tell(), r + 1);
        EXPECT_EQ(unit.count_rest(), static_cast<long long>(want.size() - r - 1));
        // (From the start: a seek of one record back is a backspace, after
        // which the rest is read by records.)
        unit.rewind();
        unit.seek(r + 1);
        if (r >= edges[3]) {  // the last megabytes only, which keeps the test short
          std::unique_ptr<char[]> rest;
          const std::size_t n = unit.read_rest(rest);
          EXPECT_TRUE(std::string_view(rest.get(), n) ==
                      std::string_view(text).substr(starts[r + 1]));
          EXPECT_EQ(unit.tell(), want.size());
        }
        unit.rewind();
        unit.seek(r + 1);
        std::string pieces;
        for (std::string_view b; unit.next_bytes(b);) pieces += b;
        EXPECT_TRUE(pieces == std::string_view(text).substr(starts[r + 1]));
      }
      EXPECT_FALSE(unit.overrun());
      string_utilities::close_unit(number);
    }
}

// The free-format intensities go through a fast path that hands every form
// it does not take to the full list-directed reader: the values and the
// outcome are the full reader's on every form.
TEST(PatternFreeFormat, FastPathReadsAsTheFullReader) {
  const char* bodies[] = {
      "1 2 3 4 5 6 7 8 9 10 11\n",
      "1,2 , 3\t4\n5 6 7 8\n\n9 10 11 12 13\n",
      "1\n,2,3,4,5,6,7,8,9,10,11\n",
      "1,\n,2,3,4,5,6,7,8,9,10,11\n",
      "1,,3 4 5 6 7 8 9 10 11 12\n",
      ",5 1 2 3 4 5 6 7 8 9 10 11\n",
      "3*7 4 5 6 7 8 9 10 11\n",
      "1 2 3 / 4 5\n6 7 8 9 10 11\n",
      "+1 -2 1.5e3 1.5E+3 .5 5. 1d2 1.5+3 1q1 00012 -0\n",
      "0.1 0.2 0.3 2.675 0.0000001 1234567 12345678 9999999.5 -0.0 16777217 0.00000000001\n",
      "1.0000001 . - -. 5 6 7 8 9 10 11\n",
      "1 2 3 4 5 6 7 8 9 10 1e39\n",
      "1 2 3 4 5 6 7 8 9 10 1e-40\n",
      "1 2 3 4 5 6 7 8 9 10 +-1\n",
      "1 2 3 4 5 6 7 8 9 10 '11'\n",
      "1 2 3 4 5 6 7 8 9 10\n",
      "1 2 3 4 5 6 7 8 9 10 11 extra words are not read\n",
      "1 2 3 4 5 6 7 8 9 10 x\n",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    std::vector<float> want(11, 0.0f);
    fortran_io::text_lines src(body);
    const bool ok = fortran_io::read_list(src, std::span<float>(want)).ok();
    const Read r = read_text("FreeFormat", std::string("t\n10 0.1 11\n") + body, "f.dat");
    if (!ok) {
      EXPECT_TRUE(r.err);
      continue;
    }
    if (r.err) {
      // Only the check of non-finite numbers refuses what the reader read.
      EXPECT_NE(r.mess.find("finite"), std::string::npos) << r.mess;
      continue;
    }
    ASSERT_EQ(r.pat.npts, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(r.pat.y[i], want[i]) << "value " << i + 1;
  }
}

// Files of many values (more than one slice of the records read at once,
// lines ending in "\n" and now and then "\r\n"), whole or with a form the
// fast path leaves to the full reader late in the file, a bad value or an
// early end: what the full reader gives, also in the values read before a
// failure (the points after it zero).
TEST(PatternFreeFormat, LongFilesReadAsTheFullReader) {
  std::mt19937 gen(41);
  constexpr int n = 90000;
  // Numbers of one to eight digits, now and then with zeros in front or of
  // nine digits: whole, or with a point anywhere among or around the
  // digits.
  const unsigned long scale[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  auto body_of = [&](bool points) {
    std::string body;
    for (int i = 0; i < n; ++i) {
      std::string v = std::to_string(gen() % scale[gen() % 8]);
      if (i % 97 == 0) v = std::string(8 - std::min<std::size_t>(8, v.size()), '0') + v;
      if (i % 389 == 0) v += "7";
      if (points) v.insert(gen() % (v.size() + 1), ".");
      body += v;
      body += i % 8 == 7 ? (gen() % 50 == 0 ? "\r\n" : "\n") : (i % 3 == 0 ? "," : "  ");
    }
    return body;
  };
  for (const bool points : {false, true}) {
    const std::string body = body_of(points);
    const std::size_t late = body.size() - body.size() / 10;
    const std::size_t at = body.find(' ', late);
    struct Case {
      const char* what;
      std::string body;
    };
    const Case cases[] = {
        {"whole", body},
        {"repeat count", body.substr(0, at) + " 2*7" + body.substr(body.find(' ', at + 2))},
        {"bad value", body.substr(0, at) + " x" + body.substr(at)},
        {"a point alone", body.substr(0, at) + " . 1 2 3" + body.substr(at)},
        {"early end", body.substr(0, late)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (points ? ", points" : ", whole numbers"));
      std::vector<float> want(n, 0.0f);
      fortran_io::text_lines src(c.body);
      const bool ok = fortran_io::read_list(src, std::span<float>(want)).ok();
      const Read r = read_text("FreeFormat",
                               "t\n10 0.01 " + std::to_string(10 + 0.01 * (n - 1)) + "\n" + c.body,
                               "long.dat");
      EXPECT_EQ(r.err, !ok) << r.mess;
      ASSERT_EQ(r.pat.npts, n);
      for (int i = 0; i < n; ++i) ASSERT_EQ(r.pat.y[i], want[i]) << "value " << i + 1;
    }
  }
}

namespace {

// The outcome of one read of `path` in a child process that is ended
// after five seconds: "error:" and the message, "read" for a read without
// error, or "hung" when the read did not end.
std::string read_in_child(const std::function<void()>& read) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    alarm(5);
    read();
    const std::string out = dp::err_diffpatt ? "error:" + dp::err_diffpatt_mess : "read";
    if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char b[256];
  for (ssize_t n; (n = ::read(fds[0], b, sizeof b)) > 0;) out.append(b, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hung" : "crashed";
  return out;
}

}  // namespace

// A FIFO, a directory, a link to /dev/zero and a dangling link given as a
// data file are refused at once by every reader, as a file that cannot be
// opened (a dangling link too: something stands at its name), and nothing
// waits on them.
TEST(PatternSpecialFiles, RefusedAtOnceByEveryReader) {
  const std::string dir = own_folder() + "/tv_special/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const char* const keywords[] = {"FreeFormat", "XYSIGMA", "D1A",  "D1AOLD",  "D1B",         "DMC",
                                  "G41",        "NLS",     "GSAS", "SOCABIM", "TIMEVARIABLE"};
  struct Reader {
    std::string keyword, ext;
  };
  std::vector<Reader> readers;
  for (const char* k : keywords) readers.push_back({k, ".dat"});
  for (const char* e : {".csv", ".udf", ".jcp", ".xrdml"}) readers.push_back({"PANALYTICAL", e});
  readers.push_back({"ISIS", ".dat"});        // read_pattern_mult
  readers.push_back({"BACKGROUND", ".bgr"});  // read_background_file
  const std::string kinds[] = {"fifo", "directory", "zero", "dangling"};
  for (const Reader& r : readers) {
    for (const std::string& kind : kinds) {
      const std::string path = dir + r.keyword + "_" + kind + r.ext;
      if (kind == "fifo") ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      if (kind == "directory") std::filesystem::create_directory(path);
      if (kind == "zero") std::filesystem::create_symlink("/dev/zero", path);
      if (kind == "dangling") std::filesystem::create_symlink(dir + "nothing", path);
      SCOPED_TRACE(path);
      const std::string got = read_in_child([&] {
        if (r.keyword == "ISIS") {
          std::vector<dp::typebas> pats(2);
          for (auto& p : pats) p.npts = 10;
          dp::read_pattern_mult(path, pats, 2, "ISIS");
        } else if (r.keyword == "BACKGROUND") {
          dp::typebas p;
          dp::allocate_diffraction_pattern(p, 11);
          dp::read_background_file(path, "INT", p);
        } else {
          dp::typebas p;
          dp::read_pattern_one(path, p, r.keyword);
        }
      });
      const std::string want = r.keyword == "ISIS" ? " Error opening the file " + path
                                                   : " Error opening the file: " + path;
      EXPECT_EQ(got, "error:" + want);
    }
  }
  std::filesystem::remove_all(dir);
}

// A line longer than the units' bound (a sparse file of 256 MB and more
// without a line end) is refused with its own message, not read into a
// buffer without end.
TEST(PatternSpecialFiles, LineBeyondTheBound) {
  const std::string path = temp_file("", "long.dat");
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(string_utilities::max_record_length + 2)), 0);
  const Read r = read_path("FreeFormat", path);
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess,
            " A line longer than 256 MB, or a file longer than its length, in the file: " + path);
  std::filesystem::remove(path);
}
