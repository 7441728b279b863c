// XYSIGMA reader: columns, header block, terminating zeros, interpolation.
#include <gtest/gtest.h>

#include <cstdio>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

std::string lines(int n, float x0, float dx, float (*y)(float), float sigma) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    char b[80];
    const float x = x0 + dx * i;
    std::snprintf(b, sizeof b, "%10.4f %10.3f %8.3f\n", x, y(x), sigma);
    t += b;
  }
  return t;
}

float flat(float) { return 100.0f; }
float linear(float x) { return 100.0f + 200.0f * (x - 10.0f); }

}  // namespace

TEST(PatternXysigma, PlainColumns) {
  Read r = read_text("XYSIGMA", "title\n10.0 100 3\n10.1 120 4\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 2);
  EXPECT_NEAR(r.pat.step, 0.1f, 1e-6f);
  EXPECT_FALSE(r.pat.constant_step);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 16.0f);
  // A zero deviation among others gets the variance 1, not 0.
  r = read_text("XYSIGMA", "title\n10.0 100 0\n10.1 120 4\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 1.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 16.0f);
  // A zero line among the first ten points is a point; from the eleventh
  // on it ends the data.
  r = read_text("XYSIGMA", "t\n" + lines(3, 10.0f, 0.1f, flat, 2.0f) + "0 0 0\n" +
                               lines(9, 11.0f, 0.1f, flat, 2.0f) + "0 0 0\n" +
                               lines(3, 20.0f, 0.1f, flat, 2.0f));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 13);
  EXPECT_FLOAT_EQ(r.pat.y[3], 1.0e-6f);
  EXPECT_FLOAT_EQ(r.pat.sigma[3], 1.0f);
  // Deviations all zero: counting statistics.
  r = read_text("XYSIGMA", "t\n! c\n" + lines(5, 10.0f, 0.1f, linear, 0.0f));
  EXPECT_FLOAT_EQ(r.pat.sigma[4], r.pat.y[4]);
  EXPECT_EQ(r.pat.scat_var, "2theta");
  r = read_text("XYSIGMA", "t\n" + lines(3, 1000.0f, 10.0f, flat, 1.0f));
  EXPECT_EQ(r.pat.scat_var, "TOF");
}

TEST(PatternXysigma, HeaderBlock) {
  Read r =
      read_text("XYSIGMA", "XYDATA\nINTER 0.0 2.0 0 0.0\nTEMP\nh\nh\nh\n10.0 50 3\n10.1 60 3\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.x[1], 10.1f);  // fac_x 0 counts as 1
  EXPECT_FLOAT_EQ(r.pat.y[0], 100.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 36.0f);
  EXPECT_FLOAT_EQ(r.pat.sample_temp, 0.0f);
  // Only two header lines: the first three data lines count as header.
  r = read_text("XYSIGMA", "XYDATA\nTEMP 10\nh\n" + lines(6, 10.0f, 0.1f, flat, 1.0f));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 3);
  EXPECT_FLOAT_EQ(r.pat.xmin, 10.3f);
  EXPECT_FLOAT_EQ(r.pat.sample_temp, 10.0f);
  r = read_text("XYSIGMA", "XYDATA\nINTER 1.0 x 0 0.0\nh\nh\nh\nh\n10 1 1\n");
  EXPECT_EQ(r.mess, " Error reading");
  r = read_text("XYSIGMA", "XYDATA\nh\nh\n");
  EXPECT_EQ(r.mess, " Error reading a profile DATA file of XYSigma format");
}

TEST(PatternXysigma, InterpolationFromThePointsAsRead) {
  // Irregular x from 10.00 to 10.97 on a straight line: the natural spline
  // of a straight line is the line itself, so every interpolated value must
  // lie on it, which it does only when taken from the original points.
  std::string t = "XYDATA\nINTER 1.0 1.0 1 0.05\nh\nh\nh\nh\n";
  const float xs[] = {10.00f, 10.03f, 10.11f, 10.17f, 10.26f, 10.31f, 10.40f, 10.52f,
                      10.58f, 10.66f, 10.71f, 10.80f, 10.85f, 10.93f, 10.97f};
  for (float x : xs) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f %.3f 2.0\n", x, linear(x));
    t += b;
  }
  t += "! padding\n! padding\n! padding\n! padding\n! padding\n";
  const Read r = read_text("XYSIGMA", t);
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_TRUE(r.pat.constant_step);
  ASSERT_EQ(r.pat.npts, 20);
  EXPECT_FLOAT_EQ(r.pat.step, 0.05f);
  EXPECT_NEAR(r.pat.xmax, 10.95f, 1e-5f);
  for (int k = 0; k < 20; ++k) {
    EXPECT_NEAR(r.pat.x[k], 10.0f + 0.05f * k, 1e-5f);
    EXPECT_NEAR(r.pat.y[k], linear(r.pat.x[k]), 0.05f) << k;
    EXPECT_NEAR(r.pat.sigma[k], 4.0f, 1e-3f) << k;
  }
}

TEST(PatternXysigma, RefusedFiles) {
  struct Case {
    const char* text;
    const char* mess;
  };
  const Case cases[] = {
      {"", " Error in Intensity file, Number of points negative or zero!"},
      {"title only\n", " Error reading a profile DATA file of XYSigma format"},
      {"t\n10 1 1\n10.1 x 1\n", " Error reading X,Y, Sigma in profile DATA file"},
      {"t\n! only comments\n", " Error reading a profile DATA file of XYSigma format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = read_text("XYSIGMA", c.text);
    EXPECT_TRUE(r.err);
    EXPECT_EQ(r.mess, c.mess);
  }
}

// A run of blanks and tabs between two values is one separator, as editors
// pad columns: every value stays in its column. A tab before the first
// value in the first column is refused, as the detector refuses it.
TEST(PatternXysigma, BlanksAndTabsBetweenValuesAreOneSeparator) {
  const char* const lines[] = {"18.098 \t70.46 5370",    "18.098\t\t70.46\t 5370",
                               "18.098 \t 70.46 \t5370", " \t18.098 70.46 5370",
                               "18.098\t70.46\t5370 \t", "18.098  \t \t70.46 \t\t 5370"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const Read r = read_text("XYSIGMA", std::string("t\n10.0 1 1\n") + line + "\n");
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, 2);
    EXPECT_EQ(r.pat.x[1], 18.098f);
    EXPECT_EQ(r.pat.y[1], 70.46f);
    EXPECT_EQ(r.pat.sigma[1], 5370.0f * 5370.0f);
  }
  Read r = read_text("XYSIGMA", "t\n10.0 1 1\n\t18.098 70.46 5370\n");
  EXPECT_EQ(r.mess, " Error reading X,Y, Sigma in profile DATA file");
  // The factors of the header line likewise.
  r = read_text("XYSIGMA", "XYDATA\nINTER 1.0 \t2.0 \t0\t 0.0\nh\nh\nh\nh\n10 50 3\n10.1 60 3\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.y[1], 120.0f);
  EXPECT_EQ(r.pat.sigma[1], 36.0f);
}
