// Conversions between math_gen matrices and Eigen, and random test matrices,
// for the tests that hold math_gen's linear algebra against Eigen.
#pragma once

#include <Eigen/Dense>
#include <complex>
#include <random>

#include "utilities/math_gen.h"

namespace math_gen_oracle {

template <class T>
Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> to_eigen(const math_gen::Matrix<T>& a) {
  Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> e(a.rows(), a.cols());
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) e(i, j) = a(i, j);
  return e;
}

template <class T, class Derived>
math_gen::Matrix<T> from_eigen(const Eigen::MatrixBase<Derived>& e) {
  math_gen::Matrix<T> a(int(e.rows()), int(e.cols()));
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j) a(i, j) = T(e(i, j));
  return a;
}

// Entries uniform in [-1, 1].
inline Eigen::MatrixXd random_matrix(std::mt19937& gen, int m, int n) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  Eigen::MatrixXd e(m, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) e(i, j) = d(gen);
  return e;
}

// A matrix of the given rank: the product of m x r and r x n factors.
inline Eigen::MatrixXd random_of_rank(std::mt19937& gen, int m, int n, int r) {
  return random_matrix(gen, m, r) * random_matrix(gen, r, n);
}

inline Eigen::MatrixXd hilbert(int n) {
  Eigen::MatrixXd h(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) h(i, j) = 1.0 / (i + j + 1);
  return h;
}

inline Eigen::MatrixXcd random_hermitian(std::mt19937& gen, int n) {
  const Eigen::MatrixXd re = random_matrix(gen, n, n), im = random_matrix(gen, n, n);
  Eigen::MatrixXcd c(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) c(i, j) = {re(i, j), im(i, j)};
  return (c + c.adjoint()) / 2.0;
}

}  // namespace math_gen_oracle
