// LU decomposition, inverses, determinants, rank and linear dependence of
// math_gen, held against Eigen on random, ill-conditioned and
// rank-deficient matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/utilities/test_math_gen_oracle.h"

using namespace math_gen;
using namespace math_gen_oracle;

namespace {

using VI = std::vector<int>;

// Returns the largest entrywise deviation, with the float matrix widened first so that the
// subtraction is done in double. Both arguments need the same nonempty shape, which Eigen asserts
// in debug builds.
double max_abs_diff(const MatrixR& a, const Eigen::MatrixXd& e) {
  return (to_eigen(a).cast<double>() - e).cwiseAbs().maxCoeff();
}

TEST(MathGenLu, SmallCases) {
  {
    // The zero in the first pivot position forces one interchange.
    MatrixR a{{0, 1}, {1, 0}};
    float d = 0;
    bool singular = true;
    VI indx;
    lu_decomp(a, d, singular, indx);
    EXPECT_FALSE(singular);
    // d is the sign of the permutation, here -1 for a single swap.
    EXPECT_EQ(d, -1.0f);
    // The recorded rows are 1-based: step 1 exchanged row 1 with row 2, and step 2 kept row 2 in
    // place.
    EXPECT_EQ(indx, (VI{2, 2}));
  }
  {
    const MatrixR zero_row{{1, 2, 3}, {0, 0, 0}, {4, 5, 7}};
    MatrixR a = zero_row;
    float d = 0;
    bool singular = false;
    lu_decomp(a, d, singular);
    EXPECT_TRUE(singular);
    // A zero row is reported before the matrix is modified, so the input survives intact.
    EXPECT_EQ(a, zero_row);
  }
  {
    // The second row is twice the first, so elimination leaves 4 - 2 * 2 = 0 as the last pivot.
    // That zero is replaced by 1.0e-20 and the matrix is flagged singular.
    MatrixR a{{1, 2}, {2, 4}};
    float d = 0;
    bool singular = false;
    lu_decomp(a, d, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(a(1, 1), 1.0e-20f);
  }
  {
    MatrixR a{{1, 2, 3}, {4, 5, 6}};  // not square
    float d = 0;
    bool singular = false;
    lu_decomp(a, d, singular);
    // A shape that cannot be factorised is reported through the same flag as a singular matrix.
    EXPECT_TRUE(singular);
  }
}

// P A = L U, with P the recorded interchanges, and the back substitution
// solves A x = b as Eigen does.
TEST(MathGenLu, FactorsAndSolutionsAgainstEigen) {
  std::mt19937 gen(1);
  for (int n : {1, 2, 5, 10}) {
    const Eigen::MatrixXd e = random_matrix(gen, n, n);
    MatrixR a = from_eigen<float>(e);
    float d = 0;
    bool singular = true;
    VI indx;
    lu_decomp(a, d, singular, indx);
    ASSERT_FALSE(singular);
    Eigen::MatrixXd pa = e;
    int swaps = 0;
    // The interchanges must be replayed in increasing j, because each one refers to the rows as
    // left by those before it. The entries of indx are 1-based, hence the - 1.
    for (int j = 0; j < n; ++j)
      if (indx[j] - 1 != j) {
        pa.row(j).swap(pa.row(indx[j] - 1));
        ++swaps;
      }
    // An odd number of real swaps gives -1 and an even number gives 1; steps that keep their row
    // do not count.
    EXPECT_EQ(d, swaps % 2 ? -1.0f : 1.0f);
    const Eigen::MatrixXd f = to_eigen(a).cast<double>();
    // Both factors share one matrix: U occupies the diagonal and above, L the part below. The unit
    // diagonal of L is not stored and has to be added back.
    Eigen::MatrixXd L = f.triangularView<Eigen::StrictlyLower>();
    L += Eigen::MatrixXd::Identity(n, n);
    const Eigen::MatrixXd U = f.triangularView<Eigen::Upper>();
    EXPECT_LE((L * U - pa).cwiseAbs().maxCoeff(), 1e-5) << n;

    const Eigen::VectorXd rhs = random_matrix(gen, n, 1);
    std::vector<float> b(rhs.data(), rhs.data() + n);
    // The right-hand side goes in with its rows in their original order, so lu_backsub must apply
    // the interchanges from indx itself. The solution replaces b.
    lu_backsub(a, indx, b);
    const Eigen::VectorXd x = e.partialPivLu().solve(rhs);
    // The error of a solution grows with the condition number, so the tolerance is scaled by it,
    // computed here in the Frobenius norm.
    const double cond = e.norm() * e.inverse().norm();
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x(i), 1e-6 * cond) << n << " " << i;
  }
}

TEST(MathGenInverse, SmallCases) {
  MatrixR b;
  bool singular = true;
  VI perm;
  invert_matrix(MatrixR{{4, 7}, {2, 6}}, b, singular, perm);
  EXPECT_FALSE(singular);
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is {{6, -7}, {-2, 4}} / 10.
  EXPECT_LE(max_abs_diff(b, (Eigen::Matrix2d() << 0.6, -0.7, -0.2, 0.4).finished()), 1e-6);
  EXPECT_EQ(perm, (VI{1, 2}));
  invert_matrix(MatrixR{{1, 2}, {2, 4}}, b, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b(1, 1), 1.0e-20f);  // the factors as far as computed

  MatrixR g{{4, 7}, {2, 6}};
  // matinv works in place, unlike invert_matrix, so the input is lost.
  matinv(g, 2);
  EXPECT_LE(max_abs_diff(g, (Eigen::Matrix2d() << 0.6, -0.7, -0.2, 0.4).finished()), 1e-6);
  // The inverse of a permutation matrix is its transpose. The zero in the first diagonal place
  // means a pivot has to be taken from elsewhere, and the interchanges undone in the result.
  MatrixR p{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  matinv(p, 3);
  EXPECT_EQ(p, (MatrixR{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
  // Only the leading block is inverted.
  MatrixR big{{2, 0, 9}, {0, 4, 9}, {9, 9, 9}};
  matinv(big, 2);
  // The diagonal entries become 1/2 and 1/4, and the 9s outside the block must come through
  // unchanged.
  EXPECT_EQ(big, (MatrixR{{0.5f, 0, 9}, {0, 0.25f, 9}, {9, 9, 9}}));
}

TEST(MathGenInverse, RandomAndIllConditionedAgainstEigen) {
  std::mt19937 gen(2);
  std::vector<Eigen::MatrixXd> cases;
  for (int n : {1, 3, 6, 9}) cases.push_back(random_matrix(gen, n, n));
  cases.push_back(hilbert(4));
  for (const auto& e : cases) {
    const int n = int(e.rows());
    const Eigen::MatrixXd inv = e.inverse();
    const double cond = e.norm() * inv.norm();
    // The bound grows with the condition number and with the largest entry of the inverse. For the
    // Hilbert matrix of order 4 that entry is 6480, so a fixed absolute bound would be far too
    // strict.
    const double tol = 1e-6 * cond * std::max(1.0, inv.cwiseAbs().maxCoeff());
    MatrixR b;
    bool singular = true;
    invert_matrix(from_eigen<float>(e), b, singular);
    EXPECT_FALSE(singular);
    EXPECT_LE(max_abs_diff(b, inv), tol) << n;
    MatrixR g = from_eigen<float>(e);
    matinv(g, n);
    EXPECT_LE(max_abs_diff(g, inv), tol) << n;
  }
}

TEST(MathGenDeterminant, Cases) {
  struct Case {
    MatrixR a;
    float want;
  } cases[] = {
      {{{4, 7}, {2, 6}}, 10.0f},
      {{{-2, 0}, {0, 3}}, -6.0f},
      {{{0, 1}, {1, 0}}, -1.0f},
      {{{1, 2}, {2, 4}}, 0.0f},
      {{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, 0.0f},
  };
  for (const auto& c : cases) {
    // The start value matches no expected result, so a call that leaves det alone fails.
    float det = 99;
    determinant_r(c.a, c.a.rows(), det);
    if (c.want == 0.0f) {
      EXPECT_EQ(det, 0.0f);  // exactly, for a singular matrix
    } else {
      EXPECT_NEAR(det, c.want, 1e-5f * std::abs(c.want));
    }
  }
  float det = 0;
  determinant_r(MatrixR{{2, 0, 5}, {0, 3, 5}, {5, 5, 5}}, 2, det);  // leading block
  EXPECT_NEAR(det, 6.0f, 1e-5f);
  // determinant_c returns the squared modulus of the determinant as a real number: for 3 + 4i that
  // is 9 + 16 = 25.
  determinant_c(MatrixC{{{3, 4}}}, 1, det);
  EXPECT_NEAR(det, 25.0f, 1e-4f);

  std::mt19937 gen(4);
  for (int n : {2, 4, 7}) {
    const Eigen::MatrixXd e = random_matrix(gen, n, n);
    determinant_r(from_eigen<float>(e), n, det);
    EXPECT_NEAR(det, e.determinant(), 1e-5 * std::max(1.0, std::abs(e.determinant()))) << n;
    // A Hermitian matrix has a real determinant, so an imaginary part is added to make the
    // determinant truly complex.
    const Eigen::MatrixXcd h =
        random_hermitian(gen, n) + std::complex<double>(0, 0.3) * random_matrix(gen, n, n);
    MatrixC c(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        c(i, j) = complex_sp(float(h(i, j).real()), float(h(i, j).imag()));
    determinant_c(c, n, det);
    // std::norm is the squared modulus, the same quantity determinant_c gives.
    const double want = std::norm(h.determinant());
    EXPECT_NEAR(det, want, 1e-4 * std::max(1.0, want)) << n;
  }
  const Eigen::MatrixXd hb = hilbert(4);
  determinant_r(from_eigen<float>(hb), 4, det);
  // This determinant is about 1.65e-7, so the ratio is tested; an absolute tolerance like the one
  // above would accept zero.
  EXPECT_NEAR(det / hb.determinant(), 1.0, 1e-2);
  // Rank-deficient: a determinant at rounding level of the entries.
  const Eigen::MatrixXd rd = random_of_rank(gen, 5, 5, 3);
  determinant_r(from_eigen<float>(rd), 5, det);
  EXPECT_NEAR(det, 0.0, 1e-5);
}

TEST(MathGenRank, AgainstEigen) {
  int r = -1;
  rank_dp(MatrixD{{1, 2}, {2, 4}}, 1e-6, r);
  EXPECT_EQ(r, 1);
  rank_sp(MatrixR{{1, 2}, {2, 4}}, 1e-5f, r);
  EXPECT_EQ(r, 1);
  rank_dp(MatrixD(3, 3, 0.0), 1e-6, r);
  EXPECT_EQ(r, 0);
  std::mt19937 gen(6);
  // Each shape lists the rows, the columns and the rank built into the matrix.
  const int shapes[][3] = {{6, 6, 6}, {6, 6, 3}, {8, 5, 2}, {4, 7, 3}, {9, 9, 1}, {5, 5, 4}};
  for (const auto& s : shapes) {
    const Eigen::MatrixXd e = random_of_rank(gen, s[0], s[1], s[2]);
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(e);
    // Eigen's threshold is relative to the largest singular value, while the tolerance of rank_dp
    // is absolute. Dividing by that value makes both cut at 1e-9.
    svd.setThreshold(1e-9 / svd.singularValues()(0));
    rank_dp(from_eigen<double>(e), 1e-9, r);
    EXPECT_FALSE(err_mathgen);
    EXPECT_EQ(r, int(svd.rank())) << s[0] << "x" << s[1];
    EXPECT_EQ(r, s[2]);
    // The float version gets a looser tolerance, since rounding the entries to single precision
    // lifts the zero singular values above 1e-9.
    rank_sp(from_eigen<float>(e), 1e-4f, r);
    EXPECT_EQ(r, s[2]) << s[0] << "x" << s[1];
  }
  // Hilbert 8: the singular values fall to about 1e-10; the count above a
  // tolerance is Eigen's.
  const Eigen::MatrixXd h = hilbert(8);
  for (double tol : {1e-3, 1e-6, 1e-9}) {
    rank_dp(from_eigen<double>(h), tol, r);
    // Plain auto copies the singular values out; a reference would dangle once the temporary
    // decomposition is destroyed.
    const auto sv = Eigen::JacobiSVD<Eigen::MatrixXd>(h).singularValues();
    EXPECT_EQ(r, int((sv.array() > tol).count())) << tol;
  }
}

TEST(MathGenDependence, RealIntegerAndComplex) {
  bool info = false;
  const MatrixR row{{1, 2, 3}};
  // The vector length equals the last dimension, so the vector is tested against the rows of the
  // matrix; it is twice the only row.
  linear_dependentr(std::vector<float>{2, 4, 6}, 3, row, 1, 3, info);
  EXPECT_TRUE(info);
  EXPECT_FALSE(err_mathgen);
  linear_dependentr(std::vector<float>{2, 4, 6}, 3, MatrixR{{1, 0, 0}}, 1, 3, info);
  EXPECT_FALSE(info);
  // Against the columns of b (na = nc).
  const MatrixR cols{{1, 0}, {0, 1}, {1, 1}};
  // (2, 3, 5) is 2 * (1, 0, 1) + 3 * (0, 1, 1). Changing the last entry to 4 breaks the relation.
  linear_dependentr(std::vector<float>{2, 3, 5}, 3, cols, 3, 2, info);
  EXPECT_TRUE(info);
  linear_dependentr(std::vector<float>{2, 3, 4}, 3, cols, 3, 2, info);
  EXPECT_FALSE(info);

  // The vector is -3 times the first row. In the second call the first entry needs a factor of 1,
  // which would make the last entry -1 instead of 1.
  linear_dependenti(std::vector<int>{-3, 0, 3}, 3, MatrixI{{1, 0, -1}, {0, 1, 0}}, 2, 3, info);
  EXPECT_TRUE(info);
  linear_dependenti(std::vector<int>{1, 0, 1}, 3, MatrixI{{1, 0, -1}, {0, 1, 0}}, 2, 3, info);
  EXPECT_FALSE(info);

  using C = complex_sp;
  // Only the first row takes part, as the dimensions passed are 1 and 2 although the matrix is 2 x
  // 2.
  linear_dependentc(std::vector<C>{C(0, 2), C(-2, 0)}, 2,
                    MatrixC{{C(1, 0), C(0, 1)}, {C(0, 0), C(0, 0)}}, 1, 2, info);
  EXPECT_TRUE(info);  // 2i times the row
  linear_dependentc(std::vector<C>{C(1, 0), C(1, 0)}, 2,
                    MatrixC{{C(1, 0), C(0, 1)}, {C(0, 0), C(0, 0)}}, 1, 2, info);
  EXPECT_FALSE(info);
  linear_dependentc(std::vector<C>{C(0, 1), C(2, 0), C(0, 0)}, 3,
                    MatrixC{{C(1, 0)}, {C(0, -2)}, {C(0, 0)}}, 3, 1, info);
  EXPECT_TRUE(info);  // i times the column
}

TEST(MathGenDependence, Messages) {
  // In the first three cases all sizes fit, but na = 2 equals neither nc nor nr. The others ask
  // for more than the vector or the 1 x 3 matrix holds. Of these, na = 3 with nc = 1 and nr = 4
  // also matches neither dimension, yet the size error is what gets reported.
  struct Case {
    int which;  // 0 real, 1 integer, 2 complex
    int na, nc, nr;
    const char* mess;
  } cases[] = {
      {0, 2, 1, 3, " Linear_DependentR: input dimension of vector incompatible with matrix"},
      {1, 2, 1, 3, " Linear_DependentI: input dimension of vector incompatible with matrix"},
      {2, 2, 1, 3, " Linear_DependentC: input dimension of vector incompatible with matrix"},
      {0, 3, 2, 3, " Linear_DependentR: Error in dimension of input matrix or vector"},
      {1, 3, 1, 4, " Linear_DependentI: Error in dimension of input matrix or vector"},
      {2, 5, 1, 3, " Linear_DependentC: Error in dimension of input matrix or vector"},
  };
  for (const auto& c : cases) {
    bool info = false;
    if (c.which == 0)
      linear_dependentr(std::vector<float>{1, 2, 3}, c.na, MatrixR{{1, 2, 3}}, c.nc, c.nr, info);
    else if (c.which == 1)
      linear_dependenti(std::vector<int>{1, 2, 3}, c.na, MatrixI{{1, 2, 3}}, c.nc, c.nr, info);
    else
      linear_dependentc(std::vector<complex_sp>(3), c.na, MatrixC(1, 3), c.nc, c.nr, info);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, c.mess);
    // info started as false, so a failed call sets it to true. Callers have to look at err_mathgen
    // before reading it as dependence.
    EXPECT_TRUE(info);
  }
}

}  // namespace
