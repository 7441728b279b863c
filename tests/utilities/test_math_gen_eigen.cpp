// Symmetric and Hermitian eigen-decomposition of math_gen, held against
// Eigen's SelfAdjointEigenSolver.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/utilities/test_math_gen_oracle.h"

using namespace math_gen;
using namespace math_gen_oracle;

namespace {

using VR = std::vector<float>;

// Eigenvalues descending and equal to Eigen's; eigenvectors orthonormal
// with A v = lambda v.
void check_symmetric(const Eigen::MatrixXd& e, double tol) {
  // The input is kept in double as the reference, while the routine works on a float copy, so the
  // tolerances have to cover single-precision rounding.
  const int n = int(e.rows());
  const MatrixR a = from_eigen<float>(e);
  VR val, val_only;
  MatrixR vec;
  diagonalize_symm(a, n, val, vec);
  // A fatal assertion returns only from this helper, so the calling test goes on with its next
  // matrix.
  ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
  diagonalize_symm(a, n, val_only);
  ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
  // The tolerance grows with the Frobenius norm of the matrix. The floor of 1 keeps it from
  // shrinking to nothing for small or zero matrices.
  const double scale = std::max(1.0, e.norm());
  // Eigen returns the eigenvalues in increasing order, so they are reversed to line up with the
  // descending order expected of val.
  const Eigen::VectorXd want =
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(e).eigenvalues().reverse();
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(val[k], want(k), tol * scale) << n << " " << k;
    // The overload without eigenvectors is compared within the tolerance, not bit for bit.
    EXPECT_NEAR(val_only[k], val[k], tol * scale) << n << " " << k;
    if (k > 0) {
      EXPECT_GE(val[k - 1], val[k]);
    }
  }
  const Eigen::MatrixXd V = to_eigen(vec).cast<double>();
  // The vectors are not compared with Eigen's, because their signs are arbitrary and a repeated
  // eigenvalue leaves a free choice of basis. Orthonormality here and the residual below hold for
  // every valid choice.
  EXPECT_LE((V.transpose() * V - Eigen::MatrixXd::Identity(n, n)).norm(), tol * n);
  for (int k = 0; k < n; ++k)
    EXPECT_LE((e * V.col(k) - double(val[k]) * V.col(k)).norm(), tol * scale) << k;
}

TEST(MathGenEigen, SymmetricSmallCases) {
  VR val;
  MatrixR vec;
  // The eigenvalues are 2 + 1 = 3 with vector (1, 1)/sqrt(2) and 2 - 1 = 1 with vector (1,
  // -1)/sqrt(2).
  diagonalize_symm(MatrixR{{2, 1}, {1, 2}}, 2, val, vec);
  EXPECT_NEAR(val[0], 3.0f, 1e-6f);
  EXPECT_NEAR(val[1], 1.0f, 1e-6f);
  const float r = 1.0f / std::sqrt(2.0f);
  // Only magnitudes and the relation between the two components are tested, since either sign of a
  // vector is correct.
  EXPECT_NEAR(std::abs(vec(0, 0)), r, 1e-6f);
  EXPECT_NEAR(vec(0, 0), vec(1, 0), 1e-6f);
  EXPECT_NEAR(vec(0, 1), -vec(1, 1), 1e-6f);
  EXPECT_NEAR(std::abs(vec(0, 1)), r, 1e-6f);

  diagonalize_symm(MatrixR{{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, 3, val, vec);
  EXPECT_EQ(val, (VR{3, 2, 1}));
  // Column k of vec belongs to val[k]: 3 sits at the second diagonal place, so the first column is
  // (0, 1, 0).
  EXPECT_EQ(vec, (MatrixR{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
  // Equal eigenvalues: the selection sort takes the later of two equal
  // values first.
  diagonalize_symm(MatrixR{{1, 0, 0}, {0, 2, 0}, {0, 0, 2}}, 3, val, vec);
  EXPECT_EQ(val, (VR{2, 2, 1}));
  EXPECT_EQ(vec, (MatrixR{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
  // Only the leading block is read; e_val is zeroed over its whole extent.
  VR longer(5, 9.0f);
  // With n = 1 the block is just the 4, and the 9s would change the result if they were read.
  diagonalize_symm(MatrixR{{4, 9}, {9, 9}}, 1, longer);
  EXPECT_EQ(longer, (VR{4, 0, 0, 0, 0}));
}

TEST(MathGenEigen, DimensionErrors) {
  VR val(3, 9.0f);
  MatrixR vec(3, 3, 7.0f);
  diagonalize_symm(MatrixR{{1, 0}, {0, 1}}, 3, val, vec);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess,
            " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
  // On a dimension error the eigenvalues are still zeroed, while the eigenvector matrix keeps its
  // old contents.
  EXPECT_EQ(val, (VR{0, 0, 0}));
  EXPECT_EQ(vec, MatrixR(3, 3, 7.0f));
  MatrixC cvec;
  diagonalize_herm(MatrixC(2, 3), 3, val, cvec);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess,
            " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");
  EXPECT_EQ(val, (VR{0, 0, 0}));
}

TEST(MathGenEigen, SymmetricAgainstEigen) {
  std::mt19937 gen(8);
  for (int n : {1, 2, 4, 7, 12}) {
    const Eigen::MatrixXd b = random_matrix(gen, n, n);
    // Averaging with the transpose makes the input exactly symmetric.
    check_symmetric((b + b.transpose()) / 2, 2e-5);
  }
  // Rank-deficient (three zero eigenvalues), ill-conditioned and with a
  // repeated eigenvalue.
  const Eigen::MatrixXd f = random_matrix(gen, 6, 3);
  check_symmetric(f * f.transpose(), 2e-5);
  check_symmetric(hilbert(6), 2e-5);
  // The orthogonal factor of a QR decomposition turns the chosen diagonal into a full matrix whose
  // spectrum is known beforehand: 2 three times, 0.5 and -1.
  const Eigen::MatrixXd q =
      Eigen::HouseholderQR<Eigen::MatrixXd>(random_matrix(gen, 5, 5)).householderQ();
  const Eigen::VectorXd lam = (Eigen::VectorXd(5) << 2, 2, 2, -1, 0.5).finished();
  check_symmetric(q * lam.asDiagonal() * q.transpose(), 2e-5);
}

TEST(MathGenEigen, HouseholderReductionIsSimilarity) {
  std::mt19937 gen(10);
  const Eigen::MatrixXd b = random_matrix(gen, 6, 6), e = (b + b.transpose()) / 2;
  MatrixR a = from_eigen<float>(e);
  VR d, off;
  // tred2 replaces a by the accumulated orthogonal transformation, so the original matrix has to
  // be kept in e for the check.
  tred2(a, 6, d, off);
  EXPECT_EQ(off[0], 0.0f);
  Eigen::MatrixXd t = Eigen::MatrixXd::Zero(6, 6);
  for (int i = 0; i < 6; ++i) {
    t(i, i) = d[i];
    // off[i] couples rows i - 1 and i, which leaves off[0] without a partner; it is expected to be
    // zero.
    if (i > 0) t(i, i - 1) = t(i - 1, i) = off[i];
  }
  const Eigen::MatrixXd Q = to_eigen(a).cast<double>();
  EXPECT_LE((Q.transpose() * e * Q - t).norm(), 1e-5);
  MatrixR a1 = from_eigen<float>(e);
  VR d1, off1;
  // tred1 gets a fresh copy because the first one was overwritten. Its diagonal and off-diagonal
  // must agree with those of tred2 including sign, not just yield the same eigenvalues.
  tred1(a1, 6, d1, off1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(d1[i], d[i], 1e-6);
    EXPECT_NEAR(off1[i], off[i], 1e-6);
  }
}

TEST(MathGenEigen, Hermitian) {
  using C = complex_sp;
  VR val;
  MatrixC vec;
  // The off-diagonal entries -i and i have modulus 1, so the eigenvalues are again 2 + 1 and 2 -
  // 1.
  diagonalize_herm(MatrixC{{C(2, 0), C(0, -1)}, {C(0, 1), C(2, 0)}}, 2, val, vec);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(val[0], 3.0f, 1e-5f);
  EXPECT_NEAR(val[1], 1.0f, 1e-5f);
  diagonalize_herm(MatrixC{{C(5, 0)}}, 1, val, vec);
  EXPECT_NEAR(val[0], 5.0f, 1e-6f);
  // A complex eigenvector is fixed only up to a phase, so only the modulus of its single entry is
  // known.
  EXPECT_NEAR(std::abs(vec(0, 0)), 1.0f, 1e-6f);
  // A real symmetric matrix gives the eigenvalues of diagonalize_symm.
  VR sval;
  diagonalize_symm(MatrixR{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, 3, sval);
  diagonalize_herm(
      MatrixC{
          {C(2, 0), C(1, 0), C(0, 0)}, {C(1, 0), C(3, 0), C(1, 0)}, {C(0, 0), C(1, 0), C(4, 0)}},
      3, val);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(val[k], sval[k], 1e-5f);

  std::mt19937 gen(12);
  for (int n : {2, 3, 6}) {
    const Eigen::MatrixXcd h = random_hermitian(gen, n);
    MatrixC a(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) a(i, j) = C(float(h(i, j).real()), float(h(i, j).imag()));
    VR only;
    diagonalize_herm(a, n, val, vec);
    ASSERT_FALSE(err_mathgen) << err_mathgen_mess;
    diagonalize_herm(a, n, only);
    // The reference is solved in double from h, not from the rounded copy in a, and reversed into
    // descending order.
    const Eigen::VectorXd want =
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd>(h).eigenvalues().reverse();
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(val[k], want(k), 2e-5) << n << " " << k;
      EXPECT_NEAR(only[k], val[k], 2e-5);
      Eigen::VectorXcd v(n);
      for (int i = 0; i < n; ++i) v(i) = {vec(i, k).real(), vec(i, k).imag()};
      EXPECT_NEAR(v.norm(), 1.0, 2e-5);
      // The residual uses Eigen's eigenvalue, so a vector paired with the wrong eigenvalue fails
      // even if it is normalised. It does not depend on the phase.
      EXPECT_LE((h * v - want(k) * v).norm(), 5e-5) << n << " " << k;
    }
  }
}

}  // namespace
