// math_gen: the general mathematics library. Degree trigonometry and scalar
// functions, small vector and matrix utilities, sorting, bisection, cubic
// splines and smoothing, dense linear algebra, symmetric and Hermitian
// eigenvalues and the singular-value decomposition.
//
// Conventions of the module:
// - "real" is float (single precision), "_dp" routines take double; sums and
//   quotients may be carried in double and each stored result is rounded once.
// - Arrays are 0-based containers; a routine that takes a count n uses only
//   the first n elements (n is clamped to the array's size, never read past).
// - Positions that a routine returns or stores (imaxloc_*, locate_*, the
//   permutations of sort_* and the pivot records of the LU routines) are
//   1-based as the routines define them, 0 meaning "none": position p is
//   element p - 1 of a 0-based array.
// - Matrix<T> is indexed a(i, j), row i, column j, both from 0.
// - Failures are reported through err_mathgen / err_mathgen_mess (or through
//   an argument where a routine says so); nothing is shown, nothing thrown.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <valarray>
#include <vector>

namespace math_gen {

using complex_sp = std::complex<float>;

// Dense matrix, stored by columns.
template <class T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int cols, const T& value = T{})
      : m_(rows > 0 ? rows : 0),
        n_(cols > 0 ? cols : 0),
        a_(value, std::size_t(m_) * std::size_t(n_)) {}
  // Written by rows, as matrices are printed: Matrix<float>{{1, 2}, {3, 4}}.
  Matrix(std::initializer_list<std::initializer_list<T>> rows) {
    m_ = int(rows.size());
    n_ = 0;
    for (const auto& r : rows) n_ = std::max(n_, int(r.size()));
    a_.resize(std::size_t(m_) * std::size_t(n_), T{});
    int i = 0;
    for (const auto& r : rows) {
      int j = 0;
      for (const auto& v : r) (*this)(i, j++) = v;
      ++i;
    }
  }
  int rows() const { return m_; }
  int cols() const { return n_; }
  T& operator()(int i, int j) { return a_[std::size_t(j) * std::size_t(m_) + std::size_t(i)]; }
  const T& operator()(int i, int j) const {
    return a_[std::size_t(j) * std::size_t(m_) + std::size_t(i)];
  }
  // Gives the matrix the new shape with every element set to value.
  void assign(int rows, int cols, const T& value = T{}) { *this = Matrix(rows, cols, value); }
  friend bool operator==(const Matrix& x, const Matrix& y) {
    if (x.m_ != y.m_ || x.n_ != y.n_) return false;
    for (std::size_t k = 0; k < x.a_.size(); ++k)
      if (!(x.a_[k] == y.a_[k])) return false;
    return true;
  }

 private:
  int m_ = 0, n_ = 0;
  std::valarray<T> a_;
};

using MatrixI = Matrix<int>;
using MatrixR = Matrix<float>;
using MatrixD = Matrix<double>;
using MatrixC = Matrix<complex_sp>;

// ---------------------------------------------------------------------------
// Module state.

// Set by a routine of the module that fails; cleared by init_err_mathgen.
// One error state for each thread.
inline thread_local bool err_mathgen = false;
// The fixed message of the last failure (each begins with one blank).
inline thread_local std::string err_mathgen_mess;
// Tolerance of the approximate comparisons (negligibler, zbelong*, equal_*_r,
// co_linear_*); changed only by set_epsg and set_epsg_default.
inline float epsg = 1.0e-5f;

void init_err_mathgen();
void set_epsg(float value);
void set_epsg_default();

// ---------------------------------------------------------------------------
// Degree trigonometry. The _sp twins form x * (pi/180) in double and round
// the result to float; asind/acosd are clamped outside [-1, 1].

float sind_sp(float x);
double sind_dp(double x);
float cosd_sp(float x);
double cosd_dp(double x);
float tand_sp(float x);
double tand_dp(double x);
float asind_sp(float x);  // 90 for x > 1, -90 for x < -1
double asind_dp(double x);
float acosd_sp(float x);  // 0 for x > 1, 180 for x < -1
double acosd_dp(double x);
float atand_sp(float x);
double atand_dp(double x);
float atan2d_sp(float y, float x);  // angle of the point (x, y), in (-180, 180]
double atan2d_dp(double y, double x);

// Quadrant arctangent of (y, x) in (-pi, pi]; 0 when both are below 1.0E-5.
// Passing `degrees` as fourth argument gives the angle in degrees.
struct degrees_t {};
inline constexpr degrees_t degrees{};
void rtan_sp(float y, float x, float& ang);
void rtan_sp(float y, float x, float& ang, degrees_t);
void rtan_dp(double y, double x, double& ang);
void rtan_dp(double y, double x, double& ang, degrees_t);

// ---------------------------------------------------------------------------
// Special functions and integer arithmetic.

float bessj0(float x);
float bessj1(float x);
// J_n(x); a negative order gives J_-n(x) = (-1)^n J_n(x).
float bessj(int n, float x);

// |n|!, 0! = 1; 0 when the result does not fit in an int (|n| > 12).
int factorial(int n);
// Greatest common divisor of |a| and |b| (pgcd(a, 0) = |a|); 0 when the
// result does not fit in an int (only for -2147483648 with 0 or itself).
int pgcd(int a, int b);
// Least common multiple of |a| and |b|; 0 when an argument is 0 or the
// multiple does not fit in an int.
int ppcm(int a, int b);

// sqrt(a^2 + b^2) without destructive overflow or underflow.
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);

bool negligibler(float x);       // |x| <= epsg
bool negligiblec(complex_sp z);  // |z| <= epsg

// ---------------------------------------------------------------------------
// Vector and matrix utilities.

// True when a(1..n) = c * b(1..n) for one c, within epsg (co_linear_i:
// exactly, in integers). Two vectors without a non-negligible element are
// collinear; one such vector against another vector is not.
bool co_linear_r(std::span<const float> a, std::span<const float> b, int n);
bool co_linear_c(std::span<const complex_sp> a, std::span<const complex_sp> b, int n);
bool co_linear_i(std::span<const int> a, std::span<const int> b, int n);

// Element-wise equality of the first n elements (n <= 0: true); the _r
// twins within epsg.
bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n);
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n);

// Whether x lies within epsg of a whole number.
bool zbelongn(float x);
// Every element within epsg of a whole number (an empty vector: true).
bool zbelongv(std::span<const float> v);

// 1-based position of the first maximum / minimum; 0 for an empty array
// (and for real arrays of only NaN or of only -inf / +inf respectively).
int imaxloc_i(std::span<const int> a);
int imaxloc_r(std::span<const float> a);
int iminloc_i(std::span<const int> a);
int iminloc_r(std::span<const float> a);

// Each element reduced into [0, 1) for elements from -10 on: (10 + u) minus
// the whole part of its float rounding. The argument is not changed.
std::vector<float> modulo_lat(std::span<const float> u);

// The matrix a(i) * b(j), of shape size(a) x size(b).
MatrixR outerprod_sp(std::span<const float> a, std::span<const float> b);
MatrixD outerprod_dp(std::span<const double> a, std::span<const double> b);

// Swaps. The vector and matrix forms exchange the elements the two
// arguments have in common (the leading block when the shapes differ).
void swap_i(int& a, int& b);
void swap_r(float& a, float& b);
void swap_c(complex_sp& a, complex_sp& b);
void swap_iv(std::span<int> a, std::span<int> b);
void swap_rv(std::span<float> a, std::span<float> b);
void swap_cv(std::span<complex_sp> a, std::span<complex_sp> b);
void swap_im(MatrixI& a, MatrixI& b);
void swap_rm(MatrixR& a, MatrixR& b);
void swap_cm(MatrixC& a, MatrixC& b);
void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask);
void masked_swap_rm(MatrixR& a, MatrixR& b, const Matrix<bool>& mask);

// Matrix tests and traces work on Matrix<T> and on fixed arrays
// std::array<std::array<T, C>, R> (element [i][j] = row i, column j).
namespace detail {
template <class M>
struct matrix_traits;
template <class T>
struct matrix_traits<Matrix<T>> {
  using value_type = T;
  static int rows(const Matrix<T>& a) { return a.rows(); }
  static int cols(const Matrix<T>& a) { return a.cols(); }
  static const T& at(const Matrix<T>& a, int i, int j) { return a(i, j); }
};
template <class T, std::size_t C, std::size_t R>
struct matrix_traits<std::array<std::array<T, C>, R>> {
  using value_type = T;
  static int rows(const std::array<std::array<T, C>, R>&) { return int(R); }
  static int cols(const std::array<std::array<T, C>, R>&) { return int(C); }
  static const T& at(const std::array<std::array<T, C>, R>& a, int i, int j) { return a[i][j]; }
};
template <class M, class T>
concept matrix_of = std::is_same_v<typename matrix_traits<M>::value_type, T>;

template <class M>
bool equal_matrix(const M& a, const M& b, int n, float tol, bool exact) {
  using tr = matrix_traits<M>;
  if (n > tr::rows(a)) n = tr::rows(a);
  if (n > tr::cols(a)) n = tr::cols(a);
  if (n > tr::rows(b)) n = tr::rows(b);
  if (n > tr::cols(b)) n = tr::cols(b);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (exact) {
        if (!(tr::at(a, i, j) == tr::at(b, i, j))) return false;
      } else if (!(std::abs(double(tr::at(a, i, j)) - double(tr::at(b, i, j))) <= tol)) {
        return false;
      }
    }
  return true;
}
int saturate_int(long long v);
// Enlarges v to n elements when it is shorter.
template <class T>
void ensure_size(std::vector<T>& v, int n) {
  if (n > 0 && v.size() < std::size_t(n)) v.resize(std::size_t(n));
}
// The real matrix ((R, -I), (I, R)) of order 2n that represents the leading
// n x n block R + iI of a complex matrix.
MatrixR real_representation(const MatrixC& a, int n);
}  // namespace detail

// a(i, j) = b(i, j) for the leading n x n block (n <= 0: true); the _r
// twin within epsg. n is clamped to the extents.
template <detail::matrix_of<int> M>
bool equal_matrix_i(const M& a, const M& b, int n) {
  return detail::equal_matrix(a, b, n, 0.0f, true);
}
template <detail::matrix_of<float> M>
bool equal_matrix_r(const M& a, const M& b, int n) {
  return detail::equal_matrix(a, b, n, epsg, false);
}

// Every element within epsg of a whole number.
template <detail::matrix_of<float> M>
bool zbelongm(const M& m) {
  using tr = detail::matrix_traits<M>;
  bool fails = false;
  for (int j = 0; j < tr::cols(m); ++j)
    for (int i = 0; i < tr::rows(m); ++i) fails = fails || !zbelongn(tr::at(m, i, j));
  return !fails;
}

// Sum of a(i, i) for i below the smaller extent (0 for an empty matrix).
// traza_i saturates at the int range instead of overflowing.
template <detail::matrix_of<int> M>
int traza_i(const M& a) {
  using tr = detail::matrix_traits<M>;
  long long s = 0;
  for (int i = 0; i < std::min(tr::rows(a), tr::cols(a)); ++i) s += tr::at(a, i, i);
  return detail::saturate_int(s);
}
template <detail::matrix_of<float> M>
float traza_r(const M& a) {
  using tr = detail::matrix_traits<M>;
  double s = 0;
  for (int i = 0; i < std::min(tr::rows(a), tr::cols(a)); ++i) s += tr::at(a, i, i);
  return float(s);
}
template <detail::matrix_of<complex_sp> M>
complex_sp traza_c(const M& a) {
  using tr = detail::matrix_traits<M>;
  double re = 0, im = 0;
  for (int i = 0; i < std::min(tr::rows(a), tr::cols(a)); ++i) {
    re += tr::at(a, i, i).real();
    im += tr::at(a, i, i).imag();
  }
  return {float(re), float(im)};
}

// ---------------------------------------------------------------------------
// Sorting, search, splines, derivatives and smoothing. Output vectors are
// enlarged to n elements when they are shorter; elements past n are kept.

// indx(1..n) := the 1-based permutation with arr(indx(1)) <= ... <=
// arr(indx(n)) (index quicksort, median of three, insertion below 8
// elements); arr is not changed. n <= 0 leaves indx alone. Clears the error
// state; a full stack of pending ranges sets " NSTACK too small in SORT".
void sort_r(std::span<const float> arr, int n, std::vector<int>& indx);
void sort_i(std::span<const int> arr, int n, std::vector<int>& indx);

// Sorts the texts into ascending order, comparing as if blank-padded to one
// length (trailing blanks do not count).
void sort_strings(std::vector<std::string>& arr);
// One partition step of sort_strings around a(1); marker is the 1-based
// start of the upper part.
void partition(std::span<std::string> a, int& marker);

// Bisection in xx(1..n), ascending when xx(n) > xx(1), else descending.
// Ascending: the largest j with xx(j) < x (0 when x <= xx(1), n when
// x > xx(n)); descending: the largest j with xx(j) >= x. In a 0-based
// array x lies between xx[j-1] and xx[j]. n <= 0 gives 0.
int locate_r(std::span<const float> xx, int n, float x);
int locate_i(std::span<const int> xx, int n, int x);

// Second derivatives y2(1..n) of the cubic spline through (x, y); an end
// slope above 1.0E30 selects the natural end.
void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::vector<float>& y2);
// Value of that spline at x (extrapolated with the end cubic outside).
void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, int n,
            float x, float& y);
// Second derivatives of the spline whose end slopes are the end chords.
void second_derivative(std::span<const float> x, std::span<const float> y, int n,
                       std::vector<float>& d2y);
// First derivatives at the nodes, as central differences of that spline.
void first_derivative(std::span<const float> x, std::span<const float> y, int n,
                      std::span<const float> d2y, std::vector<float>& d1y);

// niter passes of the seven-point smoothing (weights 10, 5, 1 at distances
// 1, 2, 3) over y(1..n), n >= 6 (fewer points are left unchanged). The first
// form smooths in place; the second leaves y alone and writes ys.
void smoothing_proc(std::span<float> y, int n, int niter);
void smoothing_proc(std::span<const float> y, int n, int niter, std::vector<float>& ys);
// The five-point quadratic smoothing filter (-3, 12, 17, 12, -3)/35 over n
// values spaced `stride` apart from y; the first and last two values are
// kept, and n <= 4 changes nothing. One call is one pass.
void smooth_convolution(float* y, int n, std::ptrdiff_t stride = 1);
inline void smooth_convolution(std::span<float> y) {
  smooth_convolution(y.data(), static_cast<int>(y.size()));
}

// ---------------------------------------------------------------------------
// Singular-value decomposition A = U diag(w) V^T (Golub-Reinsch). a (m x n)
// is replaced by U; w must hold n elements and v be n x n, or the routine
// stores the dimension message and changes nothing. The singular values are
// not sorted. Clears the error state; non-convergence sets its message.
void svdcmp_sp(MatrixR& a, std::vector<float>& w, MatrixR& v);
void svdcmp_dp(MatrixD& a, std::vector<double>& w, MatrixD& v);

// ---------------------------------------------------------------------------
// Linear algebra.

// LU factors of the row-permuted square matrix a (n = rows) by scaled
// partial pivoting; d = +1/-1 by the parity of the interchanges; indx(j) :=
// the 1-based row exchanged with row j at step j. A negligible row or pivot
// (<= 1.0E-20) sets singular and stops. A non-square a is reported singular.
void lu_decomp(MatrixR& a, float& d, bool& singular);
void lu_decomp(MatrixR& a, float& d, bool& singular, std::vector<int>& indx);
// Solves A x = b from the factors of lu_decomp; x replaces b.
void lu_backsub(const MatrixR& a, std::span<const int> indx, std::span<float> b);
// b := inverse of a by LU; perm := the pivot record. On singularity b holds
// the factors as far as computed.
void invert_matrix(const MatrixR& a, MatrixR& b, bool& singular);
void invert_matrix(const MatrixR& a, MatrixR& b, bool& singular, std::vector<int>& perm);
// Replaces the leading n x n block of a by its inverse (Gauss-Jordan, full
// pivoting). A singular block yields non-finite values.
void matinv(MatrixR& a, int n);
// Determinant of the leading n x n block (0 when singular); determinant_c
// gives the determinant of the real 2n representation, |det A|^2.
void determinant_r(const MatrixR& a, int n, float& det);
void determinant_c(const MatrixC& a, int n, float& det);
// Number of singular values above tol (0 when the decomposition fails).
void rank_sp(const MatrixR& a, float tol, int& r);
void rank_dp(const MatrixD& a, double tol, int& r);
// info := whether a(1..na) is linearly dependent on the rows (na = nr) or
// the columns (na = nc) of the leading nc x nr block of b.
void linear_dependentr(std::span<const float> a, int na, const MatrixR& b, int nc, int nr,
                       bool& info);
void linear_dependenti(std::span<const int> a, int na, const MatrixI& b, int nc, int nr,
                       bool& info);
void linear_dependentc(std::span<const complex_sp> a, int na, const MatrixC& b, int nc, int nr,
                       bool& info);

// ---------------------------------------------------------------------------
// Eigen-decomposition of symmetric (Hermitian) matrices by Householder
// reduction and QL with implicit shifts. Eigenvalues descending, eigenvector
// j in column j. e_val is enlarged to n when shorter and zeroed; e_vect is
// given at least the shape n x n.

void diagonalize_symm(const MatrixR& a, int n, std::vector<float>& e_val);
void diagonalize_symm(const MatrixR& a, int n, std::vector<float>& e_val, MatrixR& e_vect);
void diagonalize_herm(const MatrixC& a, int n, std::vector<float>& e_val);
void diagonalize_herm(const MatrixC& a, int n, std::vector<float>& e_val, MatrixC& e_vect);

// The steps. The reductions enlarge d and e to n elements when shorter and
// leave e(1) = 0 and e(i) = the element left of the diagonal in row i; the
// QL routines use the first n elements (n clamped to the spans and to z),
// leave the eigenvalues unordered in d, and on 40 iterations without
// convergence record " Too many iterations in TQLI1" (or TQLI2) and go on.
void tred1(MatrixR& a, int n, std::vector<float>& d, std::vector<float>& e);
void tred2(MatrixR& a, int n, std::vector<float>& d, std::vector<float>& e);
void tqli1(std::span<float> d, std::span<float> e, int n);
void tqli2(std::span<float> d, std::span<float> e, int n, MatrixR& z);
// Sorts d(1..n) descending (ties: the later one first); itype 1 moves the
// columns of v along.
void eigsrt(std::span<float> d, MatrixR& v, int n, int itype);

}  // namespace math_gen
