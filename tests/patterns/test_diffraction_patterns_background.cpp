// Time-variable reader and the background operations.
#include <gtest/gtest.h>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// A pattern from 10 to 20 with step 0.5.
dp::typebas ten_to_twenty() {
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 21);
  p.xmin = 10.0f;
  p.xmax = 20.0f;
  p.step = 0.5f;
  p.constant_step = true;
  // Allocation leaves x at zero, so the 21 points, (20 - 10) / 0.5 + 1, are written here; 0.5 is
  // exact in binary, so each x is too.
  for (int i = 0; i < 21; ++i) p.x[i] = 10.0f + 0.5f * i;
  return p;
}

}  // namespace

TEST(PatternTimeVariable, MeanCountingTime) {
  // The header gives (11 - 10) / 1 + 1 = 2 points, with times 1 and 3 and so a mean of 2: 10 / 1 *
  // 2 and 30 / 3 * 2 are both 20. The variance expected is the scaled intensity itself.
  Read r =
      read_text("TIMEVARIABLE", "t\n2\n3\n4\n10.0 1.0 11.0\n   1.0      10.0   3.0      30.0\n");
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(r.pat.npts, 2);
  EXPECT_FLOAT_EQ(r.pat.y[0], 20.0f);
  EXPECT_FLOAT_EQ(r.pat.y[1], 20.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 20.0f);
  std::string pairs;
  // Five pairs a line leave the 26th alone on the last line. The step 0.02 is not exact in binary,
  // yet the count must come out as 0.5 / 0.02 + 1 = 26.
  for (int i = 0; i < 26; ++i) pairs += std::string("   1.0      10.0") + (i % 5 == 4 ? "\n" : "");
  r = read_text("TIMEVARIABLE", "t\n2\n3\n4\n10.0 0.02 10.5\n" + pairs + "\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 26);
  // The second time is 0, and an intensity cannot be scaled by it.
  r = read_text("TIMEVARIABLE", "t\n2\n3\n4\n10.0 1.0 11.0\n   1.0      10.0   0.0      30.0\n");
  EXPECT_EQ(r.mess, " Zero time in *.DAT");
  // The text ends before the line of the range.
  r = read_text("TIMEVARIABLE", "t\n2\n3\n");
  EXPECT_EQ(r.mess, " Error in  Intensity file, check your instr parameter!");
}

TEST(PatternBackground, PolynomialAndInterpolation) {
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 2);
  p.x = {100.0f, 150.0f};
  // The variable is x / 50 - 1, which is 1 at x = 100 and 2 at 150: 100 + 10 * 1 = 110 and 100 +
  // 10 * 2 = 120.
  dp::set_background_poly(p, 50.0f, {100.0f, 10.0f}, 2);
  EXPECT_FLOAT_EQ(p.bgr[0], 110.0f);
  EXPECT_FLOAT_EQ(p.bgr[1], 120.0f);
  dp::typebas q = ten_to_twenty();
  // Only the first two entries are background points; the zeros lie beyond the count of 2 and must
  // not be used.
  std::vector<float> bx = {12.0f, 16.0f, 0.0f}, by = {5.0f, 9.0f, 0.0f};
  dp::set_background_inter(q, by, bx, 2);
  // Before the first background point its level holds; between 12 and 16 the level rises by 1 per
  // unit of x.
  EXPECT_FLOAT_EQ(q.bgr[0], 5.0f);
  EXPECT_FLOAT_EQ(q.bgr[4], 5.0f);   // x = 12
  EXPECT_FLOAT_EQ(q.bgr[6], 6.0f);   // x = 13
  EXPECT_FLOAT_EQ(q.bgr[12], 9.0f);  // x = 16
  // Every point gets a level, the last one included.
  for (int i = 12; i < 21; ++i) EXPECT_FLOAT_EQ(q.bgr[i], 9.0f) << i;
}

TEST(PatternBackground, FilesWithCommentsAndPlainHeaders) {
  // Comment lines among the points are passed over.
  dp::typebas p = ten_to_twenty();
  dp::read_background_file(fixture("background.bgr"), "INTERP", p);
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  EXPECT_FLOAT_EQ(p.bgr[6], 6.0f);
  EXPECT_FLOAT_EQ(p.bgr[20], 9.0f);
  // Header lines without "!" are a header all the same: no point is left
  // without values.
  p = ten_to_twenty();
  dp::read_background_file(temp_file("Background points\nx y\n12 5\n\n16 9\n"), "int", p);
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  EXPECT_FLOAT_EQ(p.bgr[0], 5.0f);
  EXPECT_FLOAT_EQ(p.bgr[6], 6.0f);
  EXPECT_FLOAT_EQ(p.bgr[20], 9.0f);
  // Polynomial coefficients in the first column.
  p = ten_to_twenty();
  dp::read_background_file(temp_file("h\nh\n100 0\n10 0\n", "pol.bgr"), "Pol", p);
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  // The file gives no origin for the polynomial; the level expected at x = 10 is that of an origin
  // at 50, 100 + 10 * (0.2 - 1) = 92.
  EXPECT_FLOAT_EQ(p.bgr[0], 100.0f + 10.0f * (10.0f / 50.0f - 1.0f));
}

TEST(PatternBackground, RefusedFilesAndModes) {
  dp::typebas p = ten_to_twenty();
  // The file itself reads under INTERP, so the mode alone is refused: two letters are too few.
  dp::read_background_file(fixture("background.bgr"), "IN", p);
  EXPECT_EQ(dp::err_diffpatt_mess, " Not a valid mode");
  dp::read_background_file(temp_file("h\nh\n12 five\n"), "INT", p);
  EXPECT_EQ(dp::err_diffpatt_mess, " Error reading background file!");
  // A header with no point after it is refused like a value that is no number.
  dp::read_background_file(temp_file("h\nh\n"), "INT", p);
  EXPECT_EQ(dp::err_diffpatt_mess, " Error reading background file!");
  const std::string none = own_folder() + "/tv_none.bgr";
  dp::read_background_file(none, "INT", p);
  EXPECT_EQ(dp::err_diffpatt_mess, " The file " + none + " doesn't exist");
}
