// The cell record: reciprocal cell, volumes, metrics, Cartesian frames and
// the cells that are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "crystal/crystal_types.h"

namespace {

namespace ct = crystal_types;
using ct::Mat3;

// Sums a[i][k] * b[k][j] over k, so c must start at zero. With transpose_a the first factor is
// read as a[k][i]; product(M, M, true) is then M^T M, whose (i,j) element is the dot product of
// columns i and j of M.
Mat3 product(const Mat3& a, const Mat3& b, bool transpose_a = false) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += (transpose_a ? a[k][i] : a[i][k]) * b[k][j];
  return c;
}

// The tolerance is absolute and the same for all nine elements, so a caller comparing large
// numbers has to scale it first.
void expect_near(const Mat3& a, const Mat3& b, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(a[i][j], b[i][j], tol) << what << " (" << i << "," << j << ")";
}

struct CellCase {
  ct::Vec3 lengths, angles;
};

// For cells of every shape, in both frames: the columns of Cr_Orth_cel give
// the direct metric, Orth_Cr_cel inverts it, GR inverts GD, and V is the
// determinant of the frame.
TEST(CrystalCell, MetricsFramesAndVolumesAgree) {
  // In order: cubic, triclinic, monoclinic, hexagonal, and two cells with equal edges and equal
  // angles, one acute and one obtuse. Each lists its longest edge last, which the scale below
  // relies on.
  const CellCase cases[] = {
      {{5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}},
      {{4.1f, 5.2f, 6.3f}, {81.0f, 95.0f, 103.0f}},
      {{25.0f, 30.0f, 35.0f}, {90.0f, 100.0f, 90.0f}},
      {{3.2f, 3.2f, 5.2f}, {90.0f, 90.0f, 120.0f}},
      {{5.3f, 5.3f, 5.3f}, {55.0f, 55.0f, 55.0f}},
      {{9.0f, 9.0f, 9.0f}, {102.0f, 102.0f, 102.0f}},
  };
  for (const auto& c : cases)
    for (const char* frame : {"C", "A"}) {
      const std::string f = frame;
      ct::Cryst_Cell x;
      ct::set_crystal_cell(c.lengths, c.angles, x, &f);
      ASSERT_FALSE(ct::err_crys) << ct::err_crys_mess;
      // No element of GD exceeds the square of the longest edge, here c. For the 25, 30, 35 cell
      // that is 1225, so the tolerance becomes about 0.025; a fixed one would be too tight there
      // or too loose for the small cells.
      const float scale = c.lengths[2] * c.lengths[2];
      expect_near(product(x.Cr_Orth_cel, x.Cr_Orth_cel, true), x.GD, 2e-5f * scale, "M^T M = GD");
      Mat3 unit{};
      for (int i = 0; i < 3; ++i) unit[i][i] = 1.0f;
      expect_near(product(x.Cr_Orth_cel, x.Orth_Cr_cel), unit, 1e-5f, "M M^-1");
      expect_near(product(x.GD, x.GR), unit, 1e-4f, "GD GR");
      EXPECT_NEAR(x.cell_volume, math_3d::determ_a_r(x.Cr_Orth_cel), 1e-4f * x.cell_volume);
      // The reciprocal cell carries no factor of 2 pi, so the two volumes multiply to one.
      EXPECT_NEAR(x.rcell_volume * x.cell_volume, 1.0f, 1e-6f);
      EXPECT_EQ(x.cart_type, f);
    }
}

TEST(CrystalCell, RightAnglesAndHexagonalAxes) {
  ct::Cryst_Cell x;
  ct::set_crystal_cell({4.0f, 5.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, x);
  EXPECT_EQ(x.cart_type, "C");
  for (int i = 0; i < 3; ++i) {
    // With right angles each reciprocal edge is the plain inverse, for example 1/8 = 0.125 for c.
    EXPECT_NEAR(x.rcell[i], 1.0f / x.cell[i], 1e-7f);
    EXPECT_NEAR(x.rang[i], 90.0f, 1e-4f);
    EXPECT_NEAR(x.Cr_Orth_cel[i][i], x.cell[i], 1e-5f);
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_NEAR(x.GD[i][j], 0.0f, 1e-5f);
        EXPECT_NEAR(x.GR[i][j], 0.0f, 1e-7f);
        EXPECT_NEAR(x.Cr_Orth_cel[i][j], 0.0f, 1e-5f);
      }
  }
  ct::set_crystal_cell({3.0f, 3.0f, 5.0f}, {90.0f, 90.0f, 120.0f}, x);
  // With c normal to the a,b plane gamma* is 180 - gamma, here 60; the volume is a * a * c *
  // sin(120) = 45 * 0.8660, about 38.97.
  EXPECT_NEAR(x.rang[2], 60.0f, 1e-4f);
  EXPECT_NEAR(x.cell_volume, 9.0f * 5.0f * std::sqrt(3.0f) / 2.0f, 1e-4f);
}

TEST(CrystalCell, FrameCodeKeepsItsLetter) {
  ct::Cryst_Cell x;
  const std::string lower = "a", other = "X";
  ct::set_crystal_cell({4.0f, 5.0f, 6.0f}, {80.0f, 95.0f, 100.0f}, x, &lower);
  EXPECT_EQ(x.cart_type, "a");
  // Columns hold the cell axes, so [1][0] is the y component of a. Its being zero shows that "a"
  // chooses the same frame as "A", though the letter is stored as given.
  EXPECT_NEAR(x.Cr_Orth_cel[1][0], 0.0f, 1e-7f);  // x along a
  ct::set_crystal_cell({4.0f, 5.0f, 6.0f}, {80.0f, 95.0f, 100.0f}, x, &other);
  EXPECT_EQ(x.cart_type, "X");
  // An unknown letter takes the frame with z along c: the x component of c vanishes and its z
  // component is the whole edge, 6.
  EXPECT_NEAR(x.Cr_Orth_cel[0][2], 0.0f, 1e-7f);  // z along c
  EXPECT_NEAR(x.Cr_Orth_cel[2][2], 6.0f, 1e-6f);
}

TEST(CrystalCell, StandardDeviationsOnlyInPairs) {
  ct::Cryst_Cell x;
  const ct::Vec3 sl = {0.1f, 0.2f, 0.3f}, sa = {0.01f, 0.02f, 0.03f};
  ct::set_crystal_cell({4, 5, 6}, {90, 90, 90}, x, nullptr, &sl, &sa);
  EXPECT_EQ(x.cell_std, sl);
  EXPECT_EQ(x.ang_std, sa);
  // The record still holds sl from the call above, so the zeros expected next show that an
  // incomplete pair clears the old deviations instead of leaving them.
  ct::set_crystal_cell({4, 5, 6}, {90, 90, 90}, x, nullptr, &sl, nullptr);
  EXPECT_EQ(x.cell_std, (ct::Vec3{0, 0, 0}));
}

// Cells that close no cell are refused; GD and GR keep the last good cell.
TEST(CrystalCell, ImpossibleCellsAreRefused) {
  const CellCase bad[] = {
      {{4, 5, 6}, {0, 90, 90}},      // no angle
      {{4, 5, 6}, {90, 90, 180}},    // flat
      {{4, 5, 6}, {180, 90, 90}},    // flat
      {{4, 5, 6}, {120, 120, 120}},  // three vectors in a plane
      {{4, 5, 6}, {100, 30, 150}},   // 30 + 100 < 150
      {{4, 5, 6}, {130, 130, 130}},  // sum beyond 360
      {{4, 5, 6}, {90, 90, 200}},    // beyond 180
  };
  for (const auto& c : bad) {
    ct::Cryst_Cell x;
    // A good cell comes first so that GD has a known content to compare with after the refusal.
    ct::set_crystal_cell({3, 3, 3}, {90, 90, 90}, x);
    const auto gd = x.GD;
    ct::set_crystal_cell(c.lengths, c.angles, x);
    EXPECT_TRUE(ct::err_crys) << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
    EXPECT_EQ(ct::err_crys_mess, " Bad cell parameters");
    EXPECT_EQ(x.GD, gd);
    // The refused lengths are stored even so: after an error the record mixes the new edges with
    // the old metric, and err_crys has to be looked at before GD or GR is used.
    EXPECT_EQ(x.cell, c.lengths);
  }
  ct::Cryst_Cell x;
  ct::set_crystal_cell({4, 5, 6}, {0, 90, 90}, x);
  EXPECT_EQ(x.ang[0], 90.0f);  // stored as a right angle all the same
  // The flag and message are still set from the refusal above; a good cell must reset both.
  ct::set_crystal_cell({4, 5, 6}, {60, 60, 60}, x);
  EXPECT_FALSE(ct::err_crys);
  EXPECT_EQ(ct::err_crys_mess, "");
}

}  // namespace
