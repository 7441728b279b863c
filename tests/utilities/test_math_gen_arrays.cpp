// Vector and matrix utilities of math_gen: collinearity, equality,
// integrality, extreme positions, modulo_lat, outer products, traces, swaps.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "utilities/math_gen.h"

using namespace math_gen;

namespace {

using VR = std::vector<float>;
using VI = std::vector<int>;

// Any factor counts, negative ones too: (-1, 0.5, 2) is -0.5 times (2, -1, -4). A zero vector is
// collinear only with another zero vector, whichever argument it is.
TEST(MathGenArrays, CollinearReal) {
  struct Case {
    VR a, b;
    bool want;
  } cases[] = {
      {{0, 2, 4}, {0, 1, 2}, true},
      {{0, 2, 4}, {1, 1, 2}, false},  // first big elements at different places
      {{2, 4}, {1, 3}, false},
      {{-1, 0.5f, 2}, {2, -1, -4}, true},
      {{1, 2.000001f}, {2, 4}, true},    // within epsg
      {{0, 0, 0}, {0, 1e-6f, 0}, true},  // both negligible
      {{0, 0}, {1, 2}, false},
      {{1, 2}, {0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(co_linear_r(c.a, c.b, int(c.a.size())), c.want) << c.a[0] << "," << c.a[1];
}

TEST(MathGenArrays, CollinearComplex) {
  using C = complex_sp;
  std::vector<C> a{{0, 0}, {1, 1}, {2, 0}}, b{{0, 0}, {0, 1}, {1, 1}};  // a = (1 - i) b
  EXPECT_TRUE(co_linear_c(a, b, 3));
  // Now (1 - i) * b[2] = (1 - i)(1 - i) = -2i where a[2] is 2. The moduli still agree, so only a
  // test that respects the phase tells them apart.
  b[2] = {1, -1};
  EXPECT_FALSE(co_linear_c(a, b, 3));
  std::vector<C> z{{0, 0}, {0, 0}};
  EXPECT_TRUE(co_linear_c(z, z, 2));
  EXPECT_FALSE(co_linear_c(z, std::vector<C>{{0, 0}, {1, 0}}, 2));
}

// The test is exact: (3, 5) is not 1.5 * (2, 3), and the outcome never
// depends on an earlier call.
TEST(MathGenArrays, CollinearIntegerIsExact) {
  // Truncated division would accept (3, 4) and (2, 3), as 3/2 and 4/3 both give 1; cross products
  // differ, 3*3 against 4*2. In the last case the cross products differ by just 1 near 2^62, too
  // little for a ratio in double precision to show.
  struct Case {
    VI a, b;
    bool want;
  } cases[] = {
      {{2, 4, 6}, {1, 2, 3}, true},
      {{3, 4}, {2, 3}, false},
      {{3, 5}, {2, 3}, false},
      {{3, 6}, {2, 4}, true},  // non-integer ratio 3/2
      {{0, -3, 6}, {0, 1, -2}, true},
      {{0, 3}, {3, 0}, false},
      {{INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}, true},
      {{INT_MAX, INT_MAX - 1}, {INT_MAX - 1, INT_MAX - 2}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(co_linear_i(c.a, c.b, int(c.a.size())), c.want) << c.a[0] << "," << c.a[1];
  const VI zero{0, 0, 0}, other{0, 0, 0}, v{1, 2, 3};
  EXPECT_TRUE(co_linear_i(zero, other, 3));
  EXPECT_FALSE(co_linear_i(zero, v, 3));
  // After a call that found the first elements at index 2, a zero pair
  // still gives the same answer.
  EXPECT_TRUE(co_linear_i(VI{0, 0, 5}, VI{0, 0, 5}, 3));
  EXPECT_TRUE(co_linear_i(zero, other, 3));
  EXPECT_FALSE(co_linear_i(v, zero, 3));
}

TEST(MathGenArrays, Equality) {
  // A difference of about 5e-6 passes and one of 1e-4 does not.
  EXPECT_TRUE(equal_vector_r(VR{1.0f, 2.0f}, VR{1.000005f, 2.0f}, 2));
  EXPECT_FALSE(equal_vector_r(VR{1.0f, 2.0f}, VR{1.0001f, 2.0f}, 2));
  // The count limits the comparison to the leading elements, so the differing third one is not
  // seen. A count of zero or less compares nothing and yields true.
  EXPECT_TRUE(equal_vector_i(VI{1, 2, 3}, VI{1, 2, 4}, 2));
  EXPECT_FALSE(equal_vector_i(VI{1, 2, 3}, VI{1, 2, 4}, 3));
  EXPECT_TRUE(equal_vector_i(VI{1}, VI{2}, 0));
  EXPECT_TRUE(equal_vector_i(VI{1}, VI{2}, -1));
  // A count past the arrays compares what they hold, never beyond.
  EXPECT_TRUE(equal_vector_i(VI{1, 2}, VI{1, 2}, 5));

  const std::array<std::array<int, 3>, 3> r1{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
  auto r2 = r1;
  EXPECT_TRUE(equal_matrix_i(r1, r2, 3));
  r2[2][1] = 1;
  EXPECT_FALSE(equal_matrix_i(r1, r2, 3));
  // The changed element lies in the third row, outside the leading 2 x 2 block.
  EXPECT_TRUE(equal_matrix_i(r1, r2, 2));
  EXPECT_TRUE(equal_matrix_i(r1, r2, 0));
  std::array<std::array<int, 4>, 4> op{};
  op[3][3] = 1;
  auto op2 = op;
  EXPECT_TRUE(equal_matrix_i(op, op2, 4));
  // The change sits in the fourth column, so a comparison that stopped at 3 x 3 would miss it.
  op2[0][3] = 1;
  EXPECT_FALSE(equal_matrix_i(op, op2, 4));
  MatrixI m{{1, 2}, {3, 4}}, m2{{1, 2}, {3, 5}};
  EXPECT_TRUE(equal_matrix_i(m, m2, 1));
  EXPECT_FALSE(equal_matrix_i(m, m2, 2));
  MatrixR f{{1, 2}, {3, 4}}, f2{{1.000005f, 2}, {3, 4}};
  EXPECT_TRUE(equal_matrix_r(f, f2, 2));
  f2(1, 0) = 3.001f;
  EXPECT_FALSE(equal_matrix_r(f, f2, 2));
}

TEST(MathGenArrays, Integrality) {
  // The tolerance lies between 5e-6 (-2.999995 passes) and 2e-5 (-2.99998 fails). 1e20 and -3e9 do
  // not fit in an int, so the check must not go through an int conversion; floats of that size
  // have no fractional part. NaN is not integral.
  struct Case {
    float x;
    bool want;
  } cases[] = {
      {2.000001f, true},  {2.1f, false},      {-3.0f, true},
      {-2.999995f, true}, {-2.99998f, false}, {0.5f, false},
      {1e20f, true},      {-3e9f, true},      {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const auto& c : cases) EXPECT_EQ(zbelongn(c.x), c.want) << c.x;
  // An empty vector has no element that could fail, hence true.
  EXPECT_TRUE(zbelongv(VR{}));
  EXPECT_TRUE(zbelongv(VR{1, -2, 3.000001f}));
  EXPECT_FALSE(zbelongv(VR{1, 0.5f}));
  std::array<std::array<float, 3>, 3> t{{{1, 0, 0}, {0, -1, 0}, {0, 0, 2}}};
  EXPECT_TRUE(zbelongm(t));
  t[1][2] = 0.5f;
  EXPECT_FALSE(zbelongm(t));
  EXPECT_TRUE(zbelongm(MatrixR{{1, 2}, {3, 4}}));
}

TEST(MathGenArrays, ExtremePositions) {
  const float inf = std::numeric_limits<float>::infinity(),
              nan = std::numeric_limits<float>::quiet_NaN();
  // Positions count from 1 and the first of equal extremes wins; 0 means that no position was
  // found, as for an empty array.
  EXPECT_EQ(imaxloc_r(VR{1, 5, 5, 2}), 2);
  EXPECT_EQ(iminloc_r(VR{3, 1, 1}), 2);
  EXPECT_EQ(imaxloc_i(VI{}), 0);
  EXPECT_EQ(iminloc_i(VI{}), 0);
  EXPECT_EQ(iminloc_i(VI{3, 1, 1}), 2);
  // Unlike the real version, which gives 0 for an array of only -inf, the integer version still
  // returns a position when each element is the lowest value of its type.
  EXPECT_EQ(imaxloc_i(VI{INT_MIN, INT_MIN}), 1);
  EXPECT_EQ(iminloc_i(VI{INT_MAX, 7, INT_MAX}), 2);
  // NaN elements are passed over but still counted, so the 3 is at position 4.
  EXPECT_EQ(imaxloc_r(VR{nan, 2, nan, 3}), 4);
  EXPECT_EQ(imaxloc_r(VR{-inf, -inf}), 0);
  EXPECT_EQ(iminloc_r(VR{inf, nan}), 0);
  EXPECT_EQ(iminloc_r(VR{4, -inf, 2}), 2);
  EXPECT_EQ(iminloc_r(VR{inf, 5, inf}), 2);
}

TEST(MathGenArrays, ModuloLat) {
  const VR in{1.25f, -0.25f, 0.0f, -10.5f, 1.0f / 3.0f, 1.5f, -1.0e-8f, 0.99999994f, 7.0f};
  // The result is not confined to [0, 1): -0.25 moves up to 0.75, but -10.5 gives -0.5, and a
  // value just below an integer comes out slightly negative, 0.99999994 as about -6e-8.
  // Coordinates next to a lattice point thus stay near 0 on both sides.
  const VR out = modulo_lat(in);
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[1], 0.75f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], -0.5f);
  EXPECT_EQ(out[4], 0.33333334f);
  EXPECT_EQ(out[5], 0.5f);
  EXPECT_FLOAT_EQ(out[6], -1.0e-8f);  // not a value near 1
  EXPECT_NEAR(out[7], -6e-8f, 1e-9f);
  EXPECT_EQ(out[8], 0.0f);
  // The input vector is left as it was; the reduced values are only in the returned copy.
  EXPECT_EQ(in[1], -0.25f);
}

TEST(MathGenArrays, OuterProductAndTraces) {
  // Element (i, j) is a[i] * b[j]: the first vector sets the rows, the second the columns.
  const MatrixR p = outerprod_sp(VR{1, 2}, VR{3, 4, 5});
  EXPECT_EQ(p, (MatrixR{{3, 4, 5}, {6, 8, 10}}));
  const MatrixD q = outerprod_dp(std::vector<double>{0.5}, std::vector<double>{2, -4});
  EXPECT_EQ(q, (MatrixD{{1, -2}}));
  EXPECT_EQ(outerprod_sp(VR{}, VR{1}).rows(), 0);

  // For a non-square matrix the diagonal ends at the shorter side: 1 + 5 = 6 here, and the third
  // row of the 3 x 2 case below adds nothing.
  EXPECT_EQ(traza_i(MatrixI{{1, 2, 3}, {4, 5, 6}}), 6);
  EXPECT_EQ(traza_i(MatrixI{}), 0);
  const std::array<std::array<int, 3>, 3> rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  EXPECT_EQ(traza_i(rot), -1);
  EXPECT_EQ(traza_i(MatrixI{{INT_MAX, 0}, {0, INT_MAX}}), INT_MAX);  // saturated, not wrapped
  EXPECT_FLOAT_EQ(traza_r(MatrixR{{1.5f, 9}, {9, 2.25f}, {7, 7}}), 3.75f);
  const complex_sp t = traza_c(MatrixC{{{1, 2}, {0, 0}}, {{0, 0}, {3, -1}}});
  EXPECT_EQ(t, complex_sp(4, 1));
}

TEST(MathGenArrays, Swaps) {
  int i1 = 1, i2 = 2;
  swap_i(i1, i2);
  EXPECT_EQ(i1, 2);
  complex_sp c1{1, 1}, c2{2, 2};
  swap_c(c1, c2);
  EXPECT_EQ(c1, complex_sp(2, 2));
  VR a{1, 2, 3}, b{4, 5, 6};
  swap_rv(a, b);
  EXPECT_EQ(a, (VR{4, 5, 6}));
  EXPECT_EQ(b, (VR{1, 2, 3}));
  VI ia{1, 2, 3}, ib{7, 8};
  swap_iv(ia, ib);  // unequal lengths: the common part
  EXPECT_EQ(ia, (VI{7, 8, 3}));
  EXPECT_EQ(ib, (VI{1, 2}));
  MatrixR ma{{1, 2}, {3, 4}}, mb{{5, 6}, {7, 8}};
  swap_rm(ma, mb);
  EXPECT_EQ(ma, (MatrixR{{5, 6}, {7, 8}}));
  EXPECT_EQ(mb, (MatrixR{{1, 2}, {3, 4}}));

  float x = 1, y = 2;
  masked_swap_r(x, y, false);
  EXPECT_EQ(x, 1);
  masked_swap_r(x, y, true);
  EXPECT_EQ(x, 2);
  VR u{1, 2}, v{3, 4};
  // Only positions with a true mask are exchanged: 1 and 3 change places while 2 and 4 stay.
  const std::array<bool, 2> mask{true, false};
  masked_swap_rv(u, v, mask);
  EXPECT_EQ(u, (VR{3, 2}));
  EXPECT_EQ(v, (VR{1, 4}));
  Matrix<bool> mm(2, 2, false);
  // With this single element set, just the 3 and the 7 at row 1, column 0 trade places; an
  // exchange with the indices reversed would move 2 and 6 instead.
  mm(1, 0) = true;
  MatrixR p1{{1, 2}, {3, 4}}, p2{{5, 6}, {7, 8}};
  masked_swap_rm(p1, p2, mm);
  EXPECT_EQ(p1, (MatrixR{{1, 2}, {7, 4}}));
  EXPECT_EQ(p2, (MatrixR{{5, 6}, {3, 8}}));
}

}  // namespace
