// Constant-wavelength neutron readers: counts, variances and limits.
#include <gtest/gtest.h>

#include <cstdio>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

std::string fmt(const char* f, double a) {
  char b[64];
  std::snprintf(b, sizeof b, f, a);
  return b;
}

// A D1A file: monitors m1, m2, step 0.05 from 10; `lines` data lines whose
// points hold (counter, intensity) from point(k); then the terminator.
std::string d1a_file(float m1, float m2, int lines, std::pair<int, int> (*point)(int),
                     bool terminator = true, double step = 0.05) {
  std::string t = "D1A edge cases\n" + std::string(16, ' ') + fmt("%8.3f", step) + "\n" +
                  fmt("%8.3f", 10.0) + "\n" + fmt("%8.0f", m1) + fmt("%8.0f", m2) + "\n";
  for (int l = 0; l < lines; ++l) {
    for (int j = 0; j < 10; ++j) {
      auto [c, y] = point(10 * l + j);
      char b[16];
      std::snprintf(b, sizeof b, "%2d%6d", c, y);
      t += b;
    }
    t += "\n";
  }
  if (terminator) t += " 1 -1000\n";
  return t;
}

std::pair<int, int> plain(int i) { return {1, 100 + i}; }
std::pair<int, int> special(int i) {
  if (i == 0) return {0, 0};
  if (i == 1) return {-3, 60};
  return {2, 100};
}

// A DMC file from 10 with step 0.1 to xmax; n intensities written.
std::string dmc_file(const char* xmax, int n, const std::string& tail = "") {
  std::string t = "DMC edge cases\nsecond line\n 10.0 0.1 " + std::string(xmax) + "\n";
  for (int i = 0; i < n; ++i)
    t += fmt("%8.0f", 400.0 + i) + (i % 10 == 9 || i == n - 1 ? "\n" : "");
  return t + tail;
}

}  // namespace

TEST(PatternD1A, CapacityTerminatorAndPointCount) {
  Read r = read_text("D1A", d1a_file(1000, 1000, 100, plain));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 990);
  EXPECT_FLOAT_EQ(r.pat.xmax, 10.0f + 989 * 0.05f);
  EXPECT_EQ(r.pat.y.size(), 3600u);
  EXPECT_FLOAT_EQ(r.pat.y[989], 1089.0f);
  // A terminator as first or second data line leaves no pattern; the
  // caller refuses it, the reader reports nothing.
  for (int lines : {0, 1}) {
    r = read_text("D1A", d1a_file(1000, 1000, lines, plain));
    EXPECT_FALSE(r.err);
    EXPECT_EQ(r.pat.npts, 10 * lines - 10);
  }
  // No terminator before the end of the file.
  r = read_text("D1A", d1a_file(1000, 1000, 5, plain, false));
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter!");
  // A step of 0.001 asks for room for 18,000 lines: a file of a few lines
  // gives its points without arrays of 180,000 (the room is cut to the
  // lines the file holds).
  r = read_text("D1A", d1a_file(1000, 1000, 3, plain, true, 0.001));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 20);
  EXPECT_FLOAT_EQ(r.pat.y[19], 119.0f);
  EXPECT_LE(r.pat.y.size(), 100u);
}

TEST(PatternD1A, MonitorRatioAndCounterNumbers) {
  Read r = read_text("D1A", d1a_file(2000, 1000, 3, special));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.monitor, 2000.0f);
  EXPECT_FLOAT_EQ(r.pat.y[0], 1.0f);      // no counts: raised to 1
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 2.0f);  // counter 0 counts as 1, ratio 2
  EXPECT_FLOAT_EQ(r.pat.sigma[2], 2.0f * 100 / 2);
  // A negative counter number never gives a negative variance: it counts as 1.
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 2.0f * 60);
  r = read_text("D1A", "t\n" + std::string(16, ' ') + "   0.050\n  10.000\n    2000     0.5\n" +
                           std::string(" 2   100") + "\n 1 -1000\n");
  ASSERT_FALSE(r.err);
  // M2 below 1: ratio 1 (the pattern here is empty, the check is on a longer file).
  r = read_text("D1A", d1a_file(2000, 0.5f, 3, special));
  EXPECT_FLOAT_EQ(r.pat.sigma[2], 100.0f / 2);
}

TEST(PatternOldD1A, PointCountFromTheHeader) {
  const Read r = read_fixture("D1BOLD", "d1aold.dat");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 41);
  EXPECT_EQ(r.pat.title, " No title: data format -> old D1A");
  const Read bad = read_text("OLDD1A", "10.0 -0.05 12.0\n 1   300\n");
  EXPECT_EQ(bad.mess, " Error in Intensity file, Number of poits negative or zero!");
}

TEST(PatternD1B, TitleItemAndClosingText) {
  std::string head = "D1B sample at 300K\nx\ny\n" + fmt("%13.0f", 1000.0) + std::string(10, ' ') +
                     fmt("%8.3f", 5.0) + std::string(45, ' ') + fmt("%9.3f", 0.1) + "\n   3\n";
  const std::string data = " 1     100-3     200 2     300\n";
  Read r = read_text("D1B", head + data + "end\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.title, "D1B");
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 200.0f);  // counter -3 counts as 1
  EXPECT_FLOAT_EQ(r.pat.sigma[2], 150.0f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 5.2f);
  r = read_text("D1B", head + data);
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter!");
  r = read_text("D1B", head + " 1     100 x\n");
  EXPECT_EQ(r.mess, " Error in  Intensity file, check your instr parameter!");
}

TEST(PatternDMC, PointsDeviationsAndTheEndOfTheFile) {
  Read r = read_text("DMC", dmc_file("11.9", 20));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 20);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(r.pat.sigma[i], r.pat.y[i], 1e-2f);
  r = read_text("DMC", dmc_file("11.8", 20));
  EXPECT_EQ(r.mess, " Number of points too low! check your instr parameter!");
  // One trailing blank line (or several) is no list of deviations.
  r = read_text("DMC", dmc_file("11.9", 20, "\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_NEAR(r.pat.sigma[19], 419.0f, 1e-2f);
  r = read_text("DMC", dmc_file("11.9", 20, "   \n\n"));
  EXPECT_FALSE(r.err) << r.mess;
  // A file that ends inside its intensities is refused.
  r = read_text("DMC", dmc_file("11.9", 15));
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error in Intensity file (intensities), check your instr parameter!");
  // Deviations given: squared.
  std::string dev;
  for (int i = 0; i < 20; ++i) dev += fmt("%8.1f", 3.0) + (i % 10 == 9 ? "\n" : "");
  r = read_text("DMC", dmc_file("11.9", 20, dev));
  ASSERT_FALSE(r.err);
  EXPECT_FLOAT_EQ(r.pat.sigma[7], 9.0f);
  // Deviations that start but do not finish.
  r = read_text("DMC", dmc_file("11.9", 20, dev.substr(0, 81)));
  EXPECT_EQ(r.mess, " Error in Intensity file (sigmas), check your instr parameter!");
  // A text line after the intensities: no deviations.
  r = read_text("DMC", dmc_file("11.9", 20, " Filelist='x'\n"));
  EXPECT_FALSE(r.err);
  // A first line of deviations holding NaN or an infinity, which its fixed
  // columns read as a Fortran read does: the deviations, refused for the
  // value that is not finite, not counts for variances.
  for (const char* word : {"     NaN", "    -inf", "Infinity"}) {
    SCOPED_TRACE(word);
    std::string bad = dev;
    bad.replace(40, 8, word);
    const std::string path = temp_file(dmc_file("11.9", 20, bad));
    r = read_path("DMC", path);
    EXPECT_EQ(r.mess, " Not a finite number (sigma of point 6) in the file: " + path);
  }
}

TEST(PatternG41, MonitorRatioAndDeviations) {
  auto file = [](int flag, float m1, float m2, const std::string& rest) {
    char l4[80];
    std::snprintf(l4, sizeof l4, "%6d %10.3f%10.3f%5d%10.1f%10.1f", 3, 0.0, 0.0, flag, m1, m2);
    return "G41\n2\n3\n" + std::string(l4) + "\n      10.0       0.1      10.2\n" + rest;
  };
  Read r = read_text("G41", file(0, 1.0f, 500.0f, "10 0 30\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 10.0f);  // M1 <= 1: ratio 1
  EXPECT_FLOAT_EQ(r.pat.y[1], 0.0f);       // intensities not adjusted
  r = read_text("G41", file(0, 3000.0f, 1500.0f, "10 0 30\n"));
  EXPECT_FLOAT_EQ(r.pat.sigma[2], 60.0f);
  r = read_text("G41", file(1, 3000.0f, 1500.0f, "10 0 30\n2 0.0005 1\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.y[1], 1.0e-4f);
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 4.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 1.0f);
  r = read_text("G41", file(1, 3000.0f, 1500.0f, "10 0 30\n2 0.0005\n"));
  EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter!");
}

// Intensities and deviations given by repeat counts: as many as they
// repeat.
TEST(PatternG41, RepeatCountsStandForTheirValues) {
  char l4[80];
  std::snprintf(l4, sizeof l4, "%6d %10.3f%10.3f%5d%10.1f%10.1f", 1000, 0.0, 0.0, 1, 1.0, 1.0);
  const std::string head = "G41\n2\n3\n" + std::string(l4) + "\n      10.0       0.1     109.9\n";
  Read r = read_text("G41", head + "999*50 60\n1000*5\n");
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(r.pat.npts, 1000);
  EXPECT_FLOAT_EQ(r.pat.y[998], 50.0f);
  EXPECT_FLOAT_EQ(r.pat.y[999], 60.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[999], 25.0f);
  r = read_text("G41", head + "999*50\n");
  EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter!");
}

TEST(PatternNLS, PairsOfLinesAndThresholds) {
  auto file = [](int n, float y1, float y2, float s1, float s2) {
    std::string t = "! run\n! c\n 1.0 1.0 " + std::to_string(n) + ".0\n";
    for (int k = 0; 10 * k < n; ++k) {
      std::string ys, ss;
      for (int j = 0; j < 10; ++j) {
        const int i = 10 * k + j;
        ys += fmt("%8.1f", i == 0 ? y1 : i == 1 ? y2 : 50.0 + i);
        ss += fmt("%8.2f", i == 0 ? s1 : i == 1 ? s2 : 2.0);
      }
      t += ys + "\n" + ss + "\n";
    }
    return t;
  };
  Read r = read_text("NLS", file(25, 0, 0, 0, 0));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 25);
  EXPECT_EQ(r.pat.title, "! run");
  EXPECT_FLOAT_EQ(r.pat.y[0], 0.0f);  // the first point has no threshold
  EXPECT_FLOAT_EQ(r.pat.y[1], 0.0f);  // takes y(1)
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 0.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 1.0f);
  EXPECT_FLOAT_EQ(r.pat.y[24], 74.0f);
  r = read_text("NLS", file(25, 7, 0, 1, 1));
  EXPECT_FLOAT_EQ(r.pat.y[1], 7.0f);
  r = read_text("NLS", file(30, 7, 0, 1, 1));
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.pat.npts, 30);
  // A missing line of deviations, and of intensities.
  std::string t = file(20, 1, 1, 1, 1);
  r = read_text("NLS", t.substr(0, t.rfind('\n', t.size() - 2) + 1));
  EXPECT_EQ(r.mess, " Error in (NLS) Intensity file, check your instr parameter!2");
  r = read_text("NLS", file(20, 1, 1, 1, 1).substr(0, 20 + 162));
  EXPECT_EQ(r.mess, " Error in (NLS) Intensity file, check your instr parameter!1");
  // Only comment lines: no header.
  r = read_text("NLS", "! a\n! b\n");
  EXPECT_EQ(r.mess, " Error in  Intensity file, check your instr parameter!");
}
