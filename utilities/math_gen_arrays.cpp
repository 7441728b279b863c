// math_gen: collinearity, equality and integrality tests, positions of
// extremes, reduction into the unit cell, outer products and swaps.
#include <cfloat>
#include <climits>
#include <cmath>

#include "utilities/math_gen.h"

namespace math_gen {

namespace {
// Limits a requested count to what both spans hold, so the loops that use it cannot index past the
// shorter one. The negative test comes first because the cast to an unsigned type would turn -1
// into a huge number. A count of 10 with spans of 4 and 6 elements gives 4.
int clamp_count(int n, std::size_t a, std::size_t b) {
  if (n < 0) return 0;
  return int(std::min<std::size_t>({std::size_t(n), a, b}));
}

// The squares are summed in double, since a component near 1e30 would overflow if squared in
// float.
float modulus(complex_sp z) {
  return float(std::sqrt(double(z.real()) * z.real() + double(z.imag()) * z.imag()));
}

// Index of the first element beyond the tolerance, -1 when none is.
template <class T, class Big>
int first_big(std::span<const T> a, int n, Big big) {
  for (int i = 0; i < n; ++i)
    if (big(a[i])) return i;
  return -1;
}
}  // namespace

// --- Collinearity ------------------------------------------------------------

bool co_linear_r(std::span<const float> a, std::span<const float> b, int n) {
  n = clamp_count(n, a.size(), b.size());
  auto big = [](float v) { return std::abs(v) > epsg; };
  const int ia = first_big(a, n, big), ib = first_big(b, n, big);
  // first_big gives -1 for a vector without a significant element. The comparison is then true
  // just when both are -1, so two null vectors, or two empty ones, count as collinear and a null
  // vector with a non-null one does not.
  if (ia < 0 || ib < 0) return ia == ib;
  if (ia != ib) return false;
  // The factor comes from the first significant pair, so the divisor is larger than epsg in
  // magnitude. With a = (2, 4) and b = (1, 2) it is 2, and both residuals are 0.
  const float c = a[ia] / b[ib];
  // The residual is compared with an absolute tolerance, not one relative to the length of the
  // vectors. The negated test also makes a NaN residual count as a mismatch.
  for (int i = 0; i < n; ++i)
    if (!(std::abs(a[i] - c * b[i]) <= epsg)) return false;
  return true;
}

bool co_linear_c(std::span<const complex_sp> a, std::span<const complex_sp> b, int n) {
  n = clamp_count(n, a.size(), b.size());
  auto big = [](complex_sp v) { return modulus(v) > epsg; };
  const int ia = first_big(a, n, big), ib = first_big(b, n, big);
  if (ia < 0 || ib < 0) return ia == ib;
  if (ia != ib) return false;
  // The factor may be complex, so vectors that differ by a phase are collinear: (i, 2i) and (1, 2)
  // give c = i and zero residuals.
  const complex_sp c = a[ia] / b[ib];
  for (int i = 0; i < n; ++i)
    if (!(modulus(a[i] - c * b[i]) <= epsg)) return false;
  return true;
}

// a = (p/q) b with p = a(ia), q = b(ib) exactly when a(i) q = p b(i) for every
// i; the products are formed in 64 bits, so nothing is rounded or overflows.
bool co_linear_i(std::span<const int> a, std::span<const int> b, int n) {
  n = clamp_count(n, a.size(), b.size());
  auto big = [](int v) { return v != 0; };
  const int ia = first_big(a, n, big), ib = first_big(b, n, big);
  if (ia < 0 || ib < 0) return ia == ib;
  if (ia != ib) return false;
  // With a = (2, 4) and b = (3, 6), p is 2 and q is 3, and the second element compares 4 * 3 with
  // 2 * 6.
  const long long p = a[ia], q = b[ib];
  for (int i = 0; i < n; ++i)
    if (static_cast<long long>(a[i]) * q != p * static_cast<long long>(b[i])) return false;
  return true;
}

// --- Equality and integrality -----------------------------------------------

bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n) {
  // Just the common leading part is compared, so spans of different length can be equal, and a
  // count of 0 gives true.
  n = clamp_count(n, a.size(), b.size());
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n) {
  n = clamp_count(n, a.size(), b.size());
  for (int i = 0; i < n; ++i)
    if (!(std::abs(a[i] - b[i]) <= epsg)) return false;
  return true;
}

// The nearest whole number is taken in floating point, so that values
// beyond the int range (all of them whole) need no conversion.
bool zbelongn(float x) { return std::abs(double(std::round(x)) - double(x)) <= double(epsg); }

// An empty span passes. An infinite or NaN element fails, because its distance to the rounded
// value is NaN and the comparison in zbelongn is false.
bool zbelongv(std::span<const float> v) {
  for (float x : v)
    if (!zbelongn(x)) return false;
  return true;
}

// --- Positions ---------------------------------------------------------------
// Scans from the last element, a later-scanned (smaller-index) element
// replacing the best on ties.

int imaxloc_i(std::span<const int> a) {
  // Starting at INT_MIN with >= lets an element equal to INT_MIN still set a position, so 0 is
  // returned for an empty span alone. For (3, 7, 7) the scan takes position 3, then 2, and returns
  // 2, counted from 1.
  int best = INT_MIN, pos = 0;
  for (int i = int(a.size()) - 1; i >= 0; --i)
    if (a[i] >= best) best = a[i], pos = i + 1;
  return pos;
}

int imaxloc_r(std::span<const float> a) {
  // A NaN fails the comparison and is passed over. The 1-based result is relied on by lu_steps,
  // which subtracts 1 when it turns it into a row index.
  float best = -FLT_MAX;
  int pos = 0;
  for (int i = int(a.size()) - 1; i >= 0; --i)
    if (a[i] >= best) best = a[i], pos = i + 1;
  return pos;
}

int iminloc_i(std::span<const int> a) {
  // The mirror of the maximum search: INT_MAX with <= accepts an element equal to the start value,
  // and the smallest index wins among equal minima.
  int best = INT_MAX, pos = 0;
  for (int i = int(a.size()) - 1; i >= 0; --i)
    if (a[i] <= best) best = a[i], pos = i + 1;
  return pos;
}

int iminloc_r(std::span<const float> a) {
  float best = FLT_MAX;
  int pos = 0;
  for (int i = int(a.size()) - 1; i >= 0; --i)
    if (a[i] <= best) best = a[i], pos = i + 1;
  return pos;
}

// --- Values ------------------------------------------------------------------

std::vector<float> modulo_lat(std::span<const float> u) {
  std::vector<float> r(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    // The shift by 10 makes inputs above -10 positive before trunc drops the whole part, which
    // rounds toward zero and would otherwise leave negative fractions. An input of -0.25 becomes
    // 9.75, loses 9 and gives 0.75.
    const double v = 10.0 + double(u[i]);
    r[i] = float(v - double(std::trunc(float(v))));
  }
  return r;
}

// The shape follows the two lengths, a giving the rows and b the columns. With a = (1, 2) and b =
// (3, 4, 5) the result is 2 x 3, and m(1, 2) is 2 * 5 = 10.
MatrixR outerprod_sp(std::span<const float> a, std::span<const float> b) {
  MatrixR m(int(a.size()), int(b.size()));
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i) m(i, j) = a[i] * b[j];
  return m;
}

MatrixD outerprod_dp(std::span<const double> a, std::span<const double> b) {
  MatrixD m(int(a.size()), int(b.size()));
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i) m(i, j) = a[i] * b[j];
  return m;
}

// --- Swaps -------------------------------------------------------------------

namespace {
template <class T>
void swap_common(std::span<T> a, std::span<T> b) {
  // Elements past the shorter span stay where they are.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

template <class T>
void swap_block(Matrix<T>& a, Matrix<T>& b) {
  // Matrices of different shape exchange their common top-left block, and the rest of the larger
  // one is unchanged.
  const int m = std::min(a.rows(), b.rows()), n = std::min(a.cols(), b.cols());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) std::swap(a(i, j), b(i, j));
}
}  // namespace

void swap_i(int& a, int& b) { std::swap(a, b); }
void swap_r(float& a, float& b) { std::swap(a, b); }
void swap_c(complex_sp& a, complex_sp& b) { std::swap(a, b); }
void swap_iv(std::span<int> a, std::span<int> b) { swap_common(a, b); }
void swap_rv(std::span<float> a, std::span<float> b) { swap_common(a, b); }
void swap_cv(std::span<complex_sp> a, std::span<complex_sp> b) { swap_common(a, b); }
void swap_im(MatrixI& a, MatrixI& b) { swap_block(a, b); }
void swap_rm(MatrixR& a, MatrixR& b) { swap_block(a, b); }
void swap_cm(MatrixC& a, MatrixC& b) { swap_block(a, b); }

void masked_swap_r(float& a, float& b, bool mask) {
  if (mask) std::swap(a, b);
}

void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  // A mask shorter than the data leaves the elements beyond it unswapped, as if it were false
  // there.
  const std::size_t n = std::min({a.size(), b.size(), mask.size()});
  for (std::size_t i = 0; i < n; ++i)
    if (mask[i]) std::swap(a[i], b[i]);
}

void masked_swap_rm(MatrixR& a, MatrixR& b, const Matrix<bool>& mask) {
  const int m = std::min({a.rows(), b.rows(), mask.rows()});
  const int n = std::min({a.cols(), b.cols(), mask.cols()});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i)
      if (mask(i, j)) std::swap(a(i, j), b(i, j));
}

}  // namespace math_gen
