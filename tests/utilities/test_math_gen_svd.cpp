// Singular-value decomposition of math_gen, held against Eigen's JacobiSVD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/utilities/test_math_gen_oracle.h"

using namespace math_gen;
using namespace math_gen_oracle;

namespace {

// Singular values come back unsorted and singular vectors are fixed only up to sign, so most
// checks here compare sorted values and the rebuilt product rather than the factors themselves. A
// decomposition overwrites its input with U, fills w and V, and reports failure through
// err_mathgen. Small hand-made matrices pin exact signs and order, while larger ones go through
// check_against_eigen in both precisions. Rejected shapes and underflowing entries have tests of
// their own.
template <class T>
void expect_matrix_near(const Matrix<T>& got, const Eigen::MatrixXd& want, double tol,
                        const char* what) {
  ASSERT_EQ(got.rows(), want.rows()) << what;
  ASSERT_EQ(got.cols(), want.cols()) << what;
  for (int i = 0; i < got.rows(); ++i)
    for (int j = 0; j < got.cols(); ++j)
      EXPECT_NEAR(double(got(i, j)), want(i, j), tol) << what << " " << i << "," << j;
}

// Runs the decomposition of a copy of e and checks it against Eigen:
// the same singular values (sorted), orthonormal V (and U for m >= n), and
// U diag(w) V^T equal to the matrix.
template <class T>
void check_against_eigen(const Eigen::MatrixXd& e, double tol) {
  const int m = int(e.rows()), n = int(e.cols());
  Matrix<T> a = from_eigen<T>(e), v(n, n);
  std::vector<T> w(static_cast<std::size_t>(n));
  if constexpr (std::is_same_v<T, float>)
    svdcmp_sp(a, w, v);
  else
    svdcmp_dp(a, w, v);
  // Nothing resets the flag beforehand, so this also relies on a successful call clearing an error
  // left by an earlier test.
  ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
  // The floor of 1 keeps the tolerance absolute for small matrices: a norm of 0.01 still gives
  // tol, not tol / 100.
  const double scale = std::max(1.0, e.norm());
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(e);
  // Only a copy is sorted, because w[k] must stay paired with column k of U and V for the product
  // below.
  std::vector<double> got(w.begin(), w.end());
  for (double s : got) EXPECT_GE(s, 0.0);
  std::sort(got.rbegin(), got.rend());
  const auto& want = svd.singularValues();
  for (int k = 0; k < std::min(m, n); ++k)
    EXPECT_NEAR(got[k], want(k), tol * scale) << "sigma " << k;
  // Eigen returns min(m, n) values but w holds n: for a 3x7 matrix the last four must vanish.
  for (int k = std::min(m, n); k < n; ++k) EXPECT_NEAR(got[k], 0.0, tol * scale) << "sigma " << k;

  const Eigen::MatrixXd U = to_eigen(a).template cast<double>(),
                        V = to_eigen(v).template cast<double>();
  Eigen::VectorXd W(n);
  for (int k = 0; k < n; ++k) W(k) = double(w[std::size_t(k)]);
  EXPECT_LE((U * W.asDiagonal() * V.transpose() - e).norm(), tol * scale) << m << "x" << n;
  EXPECT_LE((V.transpose() * V - Eigen::MatrixXd::Identity(n, n)).norm(), tol);
  if (m >= n) {
    // Columns belonging to non-zero singular values are orthonormal.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // The direction of a U column is not determined by the matrix when its singular value is
        // zero, so such pairs are passed over.
        if (W(i) <= tol * scale || W(j) <= tol * scale) continue;
        EXPECT_NEAR(U.col(i).dot(U.col(j)), i == j ? 1.0 : 0.0, tol) << i << "," << j;
      }
  }
}

TEST(MathGenSvd, SmallCases) {
  {
    MatrixD a{{3, 0}, {0, -2}}, v(2, 2);
    std::vector<double> w(2);
    svdcmp_dp(a, w, v);
    EXPECT_FALSE(err_mathgen);
    EXPECT_EQ(w, (std::vector<double>{3, 2}));
    // Singular values are never negative, so the sign of -2 lands in the vectors: (-1)(3)(-1) = 3
    // and (-1)(2)(1) = -2.
    expect_matrix_near(a, -Eigen::MatrixXd::Identity(2, 2), 1e-15, "U");
    expect_matrix_near(v, Eigen::Vector2d(-1, 1).asDiagonal().toDenseMatrix(), 1e-15, "V");
  }
  {
    MatrixR a{{2, 0}, {0, 1}, {0, 0}}, v(2, 2);
    std::vector<float> w(2);
    svdcmp_sp(a, w, v);
    EXPECT_EQ(w, (std::vector<float>{2, 1}));
    Eigen::MatrixXd u(3, 2);
    u << -1, 0, 0, -1, 0, 0;
    expect_matrix_near(a, u, 1e-7, "U");
    expect_matrix_near(v, -Eigen::MatrixXd::Identity(2, 2), 1e-7, "V");
  }
  {
    MatrixD a{{1, 2}, {3, 4}, {5, 6}}, v(2, 2);
    std::vector<double> w(2);
    svdcmp_dp(a, w, v);
    EXPECT_NEAR(w[0], 0.514301, 1e-6);  // unsorted
    EXPECT_NEAR(w[1], 9.525518, 1e-6);
    Eigen::MatrixXd e(3, 2);
    e << 1, 2, 3, 4, 5, 6;
    EXPECT_LE((to_eigen(a) * Eigen::Vector2d(w[0], w[1]).asDiagonal() * to_eigen(v).transpose() - e)
                  .norm(),
              1e-12);
  }
  {
    MatrixD a(3, 2, 0.0), v(2, 2);
    // The 7s show that w is really overwritten with zeros.
    std::vector<double> w(2, 7.0);
    svdcmp_dp(a, w, v);
    EXPECT_FALSE(err_mathgen);
    EXPECT_EQ(w, (std::vector<double>{0, 0}));
    expect_matrix_near(a, Eigen::MatrixXd::Identity(3, 2), 0, "U");
    expect_matrix_near(v, Eigen::MatrixXd::Identity(2, 2), 0, "V");
  }
}

TEST(MathGenSvd, DimensionErrorsChangeNothing) {
  const MatrixD a0{{1, 2, 3}, {4, 5, 6}};
  // With three columns in a0, w needs length 3 and V must be 3x3; each case breaks one of these.
  struct Case {
    int wlen, vr, vc;
  } cases[] = {{2, 3, 3}, {4, 3, 3}, {3, 3, 4}, {3, 2, 3}};
  for (const auto& c : cases) {
    // The fill value 5 makes a stray write to v or w visible.
    MatrixD a = a0, v(c.vr, c.vc, 5.0);
    std::vector<double> w(static_cast<std::size_t>(c.wlen), 5.0);
    svdcmp_dp(a, w, v);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess,
              " => Physical dimensions of arguments in SVDcmp_dp are not compatible");
    EXPECT_EQ(a, a0);
    EXPECT_EQ(w, std::vector<double>(static_cast<std::size_t>(c.wlen), 5.0));
    EXPECT_EQ(v, MatrixD(c.vr, c.vc, 5.0));
  }
  MatrixR a{{1, 2}}, v(2, 2);
  std::vector<float> w(1);
  svdcmp_sp(a, w, v);
  EXPECT_EQ(err_mathgen_mess,
            " => Physical dimensions of arguments in SVDcmp_sp are not compatible");
}

TEST(MathGenSvd, RandomMatricesAgainstEigen) {
  std::mt19937 gen(3);
  const int shapes[][2] = {{1, 1}, {4, 4}, {7, 3}, {3, 7}, {12, 12}, {20, 9}};
  for (const auto& s : shapes) {
    const Eigen::MatrixXd e = random_matrix(gen, s[0], s[1]);
    // One matrix serves both precisions; the float run is still measured against the unrounded
    // double matrix.
    check_against_eigen<double>(e, 1e-12);
    check_against_eigen<float>(e, 2e-5);
  }
}

TEST(MathGenSvd, IllConditionedAndRankDeficient) {
  std::mt19937 gen(5);
  check_against_eigen<double>(hilbert(8), 1e-12);
  check_against_eigen<double>(random_of_rank(gen, 8, 6, 3), 1e-12);
  check_against_eigen<double>(random_of_rank(gen, 5, 9, 2), 1e-12);
  check_against_eigen<float>(random_of_rank(gen, 6, 6, 4), 2e-5);
  // Graded columns spanning twelve orders of magnitude.
  Eigen::MatrixXd g = random_matrix(gen, 6, 6);
  for (int j = 0; j < 6; ++j) g.col(j) *= std::pow(10.0, -2.0 * j);
  check_against_eigen<double>(g, 1e-13);
}

// Entries so small that products of two of them underflow to zero: the
// shift of the QR sweep cannot be formed and the sweep goes without it.
TEST(MathGenSvd, TinyEntriesScaleTheSingularValues) {
  std::mt19937 gen(9);
  const Eigen::MatrixXd e = random_matrix(gen, 5, 4);
  const double tiny = 1e-170;
  // check_against_eigen would prove nothing here, since its tolerance of at least 1e-12 dwarfs
  // values near 1e-170.
  MatrixD a = from_eigen<double>(e * tiny), v(4, 4);
  std::vector<double> w(4);
  svdcmp_dp(a, w, v);
  ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
  std::sort(w.rbegin(), w.rend());
  // Plain auto copies the values out of the temporary decomposition, which is destroyed when this
  // statement ends; a reference would dangle.
  const auto want = Eigen::JacobiSVD<Eigen::MatrixXd>(e).singularValues();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(std::isfinite(w[std::size_t(k)]));
    EXPECT_NEAR(w[std::size_t(k)] / tiny, want(k), 1e-10) << k;
  }
  // 1e-25 fits a float, but its square, 1e-50, is below the smallest subnormal of about 1.4e-45.
  MatrixR af = from_eigen<float>(e * 1e-25), vf(4, 4);
  std::vector<float> wf(4);
  svdcmp_sp(af, wf, vf);
  ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
  std::sort(wf.rbegin(), wf.rend());
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(double(wf[std::size_t(k)]) / 1e-25, want(k), 1e-4) << k;
}

}  // namespace
