// Three-dimensional mathematics of math_3d: products, determinants,
// inverses, rotations, lengths, coordinate conversions, planes and the
// symmetric 3 x 3 eigenproblem (held against Eigen).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <climits>
#include <cmath>
#include <random>

#include "utilities/math_3d.h"

using namespace math_3d;

namespace {

// The tolerance is absolute and applies to each component by itself; the streamed index tells
// which axis failed.
void expect_vec_near(const Vec3f& got, const Vec3f& want, float tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// Serves both as a Cartesian cell for veclength and as the expected eigenvector matrix of a
// diagonal input.
const Mat3f identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(Math3dProducts, CrossProductsAndDeterminants) {
  EXPECT_EQ(cross_product_sp({1, 0, 0}, {0, 1, 0}), (Vec3f{0, 0, 1}));
  // Worked by hand: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Small integers are exact in
  // floating point, so equality holds without a tolerance.
  EXPECT_EQ(cross_product_dp({1, 2, 3}, {4, 5, 6}), (Vec3d{-3, 6, -3}));
  EXPECT_EQ(determ_v_i({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
  EXPECT_EQ(determ_v_i({1, 2, 3}, {4, 5, 6}, {7, 8, 10}), -3);
  EXPECT_FLOAT_EQ(determ_v_r({1, 2, 3}, {4, 5, 6}, {7, 8, 10}), -3.0f);
  struct Case {
    Mat3i a;
    int want;
  } cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},
      {{{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}}, 0},
      {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 1},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, -1},
      {{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}}, 18},
      // Products beyond 64 bits: computed exactly, then saturated.
      {{{{INT_MAX, 0, 0}, {0, INT_MAX, 0}, {0, 0, INT_MAX}}}, INT_MAX},
      {{{{INT_MIN, 0, 0}, {0, INT_MAX, 0}, {0, 0, INT_MAX}}}, INT_MIN},
      {{{{INT_MAX, INT_MAX, 0}, {INT_MAX, INT_MAX, 0}, {0, 0, INT_MAX}}}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(determ_a_i(c.a), c.want);
    // A saturated want is not the true determinant (INT_MAX cubed is about 1e28), so it cannot be
    // held against the real version. The last case does pass this filter: INT_MAX becomes 2^31 as
    // a float, and the two equal products cancel to exactly 0.
    if (c.want > -1000 && c.want < 1000) {
      Mat3f f{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) f[i][j] = float(c.a[i][j]);
      EXPECT_FLOAT_EQ(determ_a_r(f), float(c.want));
    }
  }
  EXPECT_EQ(determ_v_i({INT_MAX, 0, 0}, {0, INT_MAX, 0}, {0, 0, -INT_MAX}), INT_MIN);
}

TEST(Math3dProducts, Inverses) {
  // Row two is twice row one, so the determinant is exactly 0 in both precisions.
  const Mat3f singular{{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}};
  // These two functions have no status argument: an all-zero matrix is how they signal a singular
  // input.
  EXPECT_EQ(invert_sp(singular), Mat3f{});
  EXPECT_EQ(invert_dp(Mat3d{{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}}), Mat3d{});
  Mat3f b;
  int status = 0;
  // This variant reports failure three ways, through status, the shared err_math3d flag and its
  // message, and still fills b. The first column of b holds the cofactors of row one, for example
  // 4*1 - 6*0 = 4.
  matrix_inverse(singular, b, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Singular Matrix: inversion impossible");
  // The adjugate is kept.
  EXPECT_EQ(b, (Mat3f{{{4, -2, 0}, {4, -2, 0}, {-4, 2, 0}}}));

  // A success must clear the status and the flag left by the singular call above. The diagonal
  // holds powers of two, so the reciprocals are exact and can be compared with equality.
  matrix_inverse({{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}}, b, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(b, (Mat3f{{{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f}}}));

  std::mt19937 gen(21);
  std::uniform_real_distribution<float> d(-2, 2);
  for (int trial = 0; trial < 20; ++trial) {
    Mat3f a;
    Eigen::Matrix3d e;
    // The chained assignment stores the drawn float in a and widens it to double in e without
    // loss, so Eigen inverts exactly the same matrix.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e(i, j) = a[i][j] = d(gen);
    const Eigen::Matrix3d inv = e.inverse();
    // Scaled by the largest entry of the inverse and by the condition number (norm of e times norm
    // of inv), because a nearly singular draw magnifies rounding errors by about that much.
    const double tol = 1e-5 * std::max(1.0, inv.cwiseAbs().maxCoeff()) * e.norm() * inv.norm();
    const Mat3f s = invert_sp(a);
    matrix_inverse(a, b, status);
    Mat3d ad;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) ad[i][j] = e(i, j);
    const Mat3d dd = invert_dp(ad);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(s[i][j], inv(i, j), tol);
        EXPECT_NEAR(b[i][j], inv(i, j), tol);
        // Swaps the single precision factor 1e-5 in tol for 1e-12 and keeps the scaling for
        // conditioning.
        EXPECT_NEAR(dd[i][j], inv(i, j), 1e-12 * tol / 1e-5);
      }
  }
}

TEST(Math3dGeometry, RotationsAndLength) {
  // Angles are in degrees and turn counterclockwise: x goes to y about z, y to z about x, and z to
  // x about y. A wrong sign in one of the matrices would flip the result.
  expect_vec_near(rotate_oz({1, 0, 0}, 90), {0, 1, 0}, 1e-7f);
  expect_vec_near(rotate_ox({0, 1, 0}, 90), {0, 0, 1}, 1e-7f);
  expect_vec_near(rotate_oy({0, 0, 1}, 90), {1, 0, 0}, 1e-7f);
  expect_vec_near(rotate_oz({1, 1, 5}, -45), {std::sqrt(2.0f), 0, 5}, 1e-6f);
  expect_vec_near(rotate_ox({3, 0, 2}, 180), {3, 0, -2}, 1e-6f);
  // Hexagonal cell a = b = 2, gamma = 120: (1, 1, 0) has length 2.
  const Mat3f hex{{{2, -1, 0}, {0, std::sqrt(3.0f), 0}, {0, 0, 5}}};
  // The cell vectors are the columns of hex: a + b = (2 - 1, sqrt(3), 0), of length sqrt(1 + 3) =
  // 2. Reading them as rows would give about 2.13.
  EXPECT_NEAR(veclength(hex, {1, 1, 0}), 2.0f, 1e-6f);
  EXPECT_NEAR(veclength(hex, {0, 0, 1}), 5.0f, 1e-6f);
  EXPECT_FLOAT_EQ(veclength(identity, {3, 4, 0}), 5.0f);
}

TEST(Math3dGeometry, CoordinateConversions) {
  float rho, phi, z, r, theta;
  // On the z axis the azimuth is undefined and is reported as 0. Without a unit argument the
  // angles come back in radians.
  get_cylindr_coord_sp({0, 0, 5}, rho, phi, z);
  EXPECT_EQ(rho, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_EQ(z, 5.0f);
  get_cylindr_coord_sp({0, 1, 2}, rho, phi, z, "D");
  EXPECT_FLOAT_EQ(phi, 90.0f);
  get_cylindr_coord_sp({-1, 0, 2}, rho, phi, z);
  EXPECT_FLOAT_EQ(phi, float(M_PI));

  get_spheric_coord_sp({0, 0, -2}, r, theta, phi);
  EXPECT_EQ(r, 2.0f);
  EXPECT_FLOAT_EQ(theta, float(M_PI));
  EXPECT_EQ(phi, 0.0f);
  get_spheric_coord_sp({0, 0, -2}, r, theta, phi, "deg");
  EXPECT_FLOAT_EQ(theta, 180.0f);
  EXPECT_EQ(phi, 0.0f);
  get_spheric_coord_sp({0, 0, 0}, r, theta, phi);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(theta, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  double rd, td, pd;
  // r = sqrt(1 + 1 + 2) = 2, and theta is measured from the z axis: acos(sqrt(2) / 2) = 45
  // degrees.
  get_spheric_coord_dp({1, 1, std::sqrt(2.0)}, rd, td, pd, "d");
  EXPECT_NEAR(rd, 2.0, 1e-15);
  EXPECT_NEAR(td, 45.0, 1e-12);
  EXPECT_NEAR(pd, 45.0, 1e-12);
  get_spheric_coord_dp({0, 0, 3}, rd, td, pd);
  EXPECT_EQ(td, 0.0);
  EXPECT_EQ(pd, 0.0);

  Vec3f xo;
  get_cart_from_spher_sp(1, 90, 0, xo, "D");
  expect_vec_near(xo, {1, 0, 0}, 1e-7f);
  get_cart_from_cylin_sp(2, 90, 3, xo, "d");
  expect_vec_near(xo, {0, 2, 3}, 1e-6f);
  get_cart_from_cylin_sp(2, float(M_PI), 3, xo, "R");  // anything but D: radians
  expect_vec_near(xo, {-2, 0, 3}, 1e-6f);
  // Round trips.
  for (const Vec3d& p : {Vec3d{1, 2, 3}, Vec3d{-2, 0.5, -1}, Vec3d{0.3, -4, 0}}) {
    Vec3d back;
    // The points include negative x and negative y, so an azimuth placed in the wrong quadrant
    // would not survive the way back. Spherical angles travel in radians, cylindrical ones in
    // degrees.
    get_spheric_coord_dp(p, rd, td, pd);
    get_cart_from_spher_dp(rd, td, pd, back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 1e-12);
    double rr, ff, zz;
    get_cylindr_coord_dp(p, rr, ff, zz, "D");
    get_cart_from_cylin_dp(rr, ff, zz, back, "D");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 1e-12);
  }
}

TEST(Math3dGeometry, PlaneFromPoints) {
  float a, b, c, d;
  get_plane_from_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, a, b, c, d);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d, 0.0f);
  // The normal is (p2 - p1) x (p3 - p1) = (-1, 1, 0) x (-1, 0, 1) = (1, 1, 1), left unnormalised,
  // and d = -(normal . p1) = -1.
  get_plane_from_points({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, a, b, c, d);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(d, -1.0f);
  get_plane_from_points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, a, b, c, d);  // collinear
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 0.0f);
  EXPECT_EQ(d, 0.0f);
}

TEST(Math3dEigen, JacobiSmallCases) {
  Vec3f lambda;
  Mat3f c;
  matrix_diageigen({{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}}, lambda, c);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(lambda, (Vec3f{3, 1, 2}));  // unsorted
  EXPECT_EQ(c, identity);
  matrix_diageigen({{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}}, lambda, c);
  expect_vec_near(lambda, {1, 1, 2}, 1e-6f);
  // Any orthonormal pair in the xy plane fits the double eigenvalue 1; the exact comparison pins
  // the 45 degree pair, with 1/sqrt(2) in each entry.
  EXPECT_EQ(c, (Mat3f{{{0.70710677f, 0.70710677f, 0}, {0.70710677f, -0.70710677f, 0}, {0, 0, 1}}}));
  matrix_diageigen(Mat3f{}, lambda, c);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(lambda, (Vec3f{0, 0, 0}));
  // The lower triangle is never read.
  matrix_diageigen({{{2, 1, 0}, {99, 2, 0}, {99, 99, 5}}}, lambda, c);
  Vec3f sorted = lambda;
  std::sort(sorted.begin(), sorted.end());
  // The upper triangle describes the block (2 1; 1 2), with eigenvalues 2 - 1 and 2 + 1, beside a
  // separate 5.
  expect_vec_near(sorted, {1, 3, 5}, 1e-5f);
}

TEST(Math3dEigen, JacobiAgainstEigen) {
  std::mt19937 gen(23);
  std::uniform_real_distribution<float> d(-3, 3);
  for (int trial = 0; trial < 30; ++trial) {
    Mat3f a;
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) a[i][j] = a[j][i] = d(gen);
    if (trial % 5 == 0) a[0][1] = a[1][0] = a[0][2] = a[2][0] = 0;  // a decoupled element
    Eigen::Matrix3d e;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e(i, j) = a[i][j];
    Vec3f lambda;
    Mat3f c;
    matrix_diageigen(a, lambda, c);
    ASSERT_FALSE(err_math3d) << err_math3d_mess;
    // Only a copy is sorted, to match Eigen's ascending order. lambda keeps its own order, since
    // lambda[k] belongs to column k of c in the residual check below.
    Vec3f sorted = lambda;
    std::sort(sorted.begin(), sorted.end());
    const Eigen::Vector3d want = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(e).eigenvalues();
    Eigen::Matrix3d C;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(sorted[i], want(i), 2e-5 * std::max(1.0, e.norm())) << trial;
      for (int j = 0; j < 3; ++j) C(i, j) = c[i][j];
    }
    EXPECT_LE((C.transpose() * C - Eigen::Matrix3d::Identity()).norm(), 1e-5);
    for (int k = 0; k < 3; ++k)
      EXPECT_LE((e * C.col(k) - lambda[k] * C.col(k)).norm(), 5e-5 * e.norm()) << trial;
  }
}

TEST(Math3dState, Tolerance) {
  // eps is shared by the whole module, so it has to be restored before the test ends or later
  // tests would run with 0.5.
  set_eps(0.5f);
  float rho, phi, z;
  get_cylindr_coord_sp({0.3f, 0.3f, 0}, rho, phi, z);
  EXPECT_EQ(phi, 0.0f);  // within eps of the axis
  set_eps_default();
  EXPECT_EQ(eps, 1.0e-5f);
  get_cylindr_coord_sp({0.3f, 0.3f, 0}, rho, phi, z);
  EXPECT_FLOAT_EQ(phi, float(M_PI / 4));
}

}  // namespace
