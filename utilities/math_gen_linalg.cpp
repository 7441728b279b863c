// math_gen: LU decomposition and back substitution, inversion by LU and by
// Gauss-Jordan elimination, determinants, numerical rank and the linear
// dependence of a vector on the rows or columns of a matrix.
#include <cmath>

#include "utilities/math_gen.h"

namespace math_gen {

namespace {

// Limit for both the largest element of a row and a pivot; at or below it the matrix is reported
// as singular.
constexpr float lu_tiny = 1.0e-20f;
constexpr float det_tiny = 1.0e-30f;
constexpr double dependence_tol = 1.0e-6;

// The determinant from LU factors: the parity times the product of the
// pivots, the product formed through logarithms.
float lu_determinant(const MatrixR& w, int n, float d) {
  // Adding logarithms keeps a long product from overflowing or underflowing halfway. A logarithm
  // needs a positive argument, so the sign is carried separately: pivots 2 and -3 with d = 1 give
  // sgn = -1 and exp(log 6), hence -6.
  double logsum = 0.0;
  float sgn = d;
  for (int i = 0; i < n; ++i) {
    const float p = w(i, i);
    if (p < 0.0f) sgn = -sgn;
    logsum += std::log(std::abs(double(p)));
  }
  return float(double(sgn) * std::exp(logsum));
}

// Replaces a by its factors: U on and above the diagonal, the multipliers of L below it, with the
// unit diagonal of L implied. d is +1 or -1 for an even or odd number of row swaps, and indx, when
// given, holds the 1-based pivot rows that lu_backsub expects.
void lu_steps(MatrixR& a, float& d, bool& singular, std::vector<int>* indx) {
  d = 1.0f;
  singular = false;
  const int n = a.rows();
  if (a.cols() != n) {
    singular = true;
    return;
  }
  if (indx && indx->size() < std::size_t(n)) indx->resize(std::size_t(n));
  std::vector<float> vv(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float big = 0.0f;
    for (int j = 0; j < n; ++j) big = std::max(big, std::abs(a(i, j)));
    if (big <= lu_tiny) {
      singular = true;
      return;
    }
    // Pivots are compared relative to the largest element of their row. For rows (1, 1000) and (1,
    // 2) the first column gives 0.001 and 0.5, so the second row is chosen although the raw
    // elements are equal.
    vv[std::size_t(i)] = 1.0f / big;
  }
  std::vector<float> col(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    // The row of the largest scaled element of column j, from row j down.
    for (int i = j; i < n; ++i) col[std::size_t(i - j)] = vv[std::size_t(i)] * std::abs(a(i, j));
    // The view is cut to n - j elements because col still holds values of earlier columns behind
    // them. The position counts from 1 within the view: j = 1 and position 2 give row 2.
    const int imax = j + imaxloc_r(std::span<const float>(col).first(std::size_t(n - j))) - 1;
    if (imax != j) {
      // Whole rows are exchanged, including multipliers already stored in the columns to the left,
      // so that L stays consistent with the recorded order.
      for (int k = 0; k < n; ++k) std::swap(a(imax, k), a(j, k));
      d = -d;
      // Row j's old scale moves with its row. The scale of the new pivot row is not needed again,
      // so it is not kept.
      vv[std::size_t(imax)] = vv[std::size_t(j)];
    }
    if (indx) (*indx)[std::size_t(j)] = imax + 1;
    // The return leaves the remaining columns unreduced, so the factors must not be used for
    // solving when singular is set.
    if (std::abs(a(j, j)) <= lu_tiny) {
      singular = true;
      a(j, j) = lu_tiny;
      return;
    }
    // The multipliers must be complete before the trailing block is updated, since the update
    // reads them from column j.
    const float rp = 1.0f / a(j, j);
    for (int i = j + 1; i < n; ++i) a(i, j) *= rp;
    for (int k = j + 1; k < n; ++k)
      for (int i = j + 1; i < n; ++i) a(i, k) -= a(i, j) * a(j, k);
  }
}

template <class T>
int count_above(const std::vector<T>& w, T tol) {
  int r = 0;
  for (T v : w)
    if (v > tol) ++r;
  return r;
}

// The dependence test on a filled work matrix: dependent unless its rank is
// full (full = the smaller of the two counts that are compared).
bool rank_deficient(const MatrixD& work, int full) {
  // If the decomposition fails, the rank comes back as 0. Since full is at least 1 here, the
  // vectors are then reported as dependent, with err_mathgen set.
  int r = 0;
  rank_dp(work, dependence_tol, r);
  return r != full;
}

// Shared frame of the three linear-dependence tests. fill_rows / fill_cols
// put b and a into the work matrix for the row and the column case; scale is
// 2 for the complex test (real representation), 1 otherwise.
template <class FillRows, class FillCols>
void dependence(const char* name, std::size_t asize, int na, int brows, int bcols, int nc, int nr,
                int scale, FillRows fill_rows, FillCols fill_cols, bool& info) {
  // The answer stays true on an error, and also when there are more vectors than components, where
  // dependence is certain and no rank is computed: three vectors of b and a fourth in three
  // dimensions, for instance.
  info = true;
  init_err_mathgen();
  // The work matrix is square, of an order whose square must fit in memory.
  const long long order64 = scale * (static_cast<long long>(std::max(nc, nr)) + 1);
  // 46340 is the largest integer whose square fits in a 32-bit int. The order is formed in 64 bits
  // so that this comparison itself cannot overflow.
  if (nc < 0 || nr < 0 || na < 0 || brows < nc || bcols < nr || asize < std::size_t(na) ||
      order64 > 46340) {
    err_mathgen = true;
    err_mathgen_mess = std::string(" ") + name + ": Error in dimension of input matrix or vector";
    return;
  }
  const int order = int(order64);
  // The zero fill matters: the filled part is usually smaller than the square, and zero rows and
  // columns do not raise the rank.
  MatrixD work(order, order, 0.0);
  // The vector length selects the case, and for nc == nr the row case wins. With nc = 2 and nr =
  // 3, a becomes a third row, full is 3, and a rank of 3 means independent.
  if (na == nr) {
    if (nr >= nc + 1) {
      fill_rows(work);
      info = rank_deficient(work, scale * std::min(nc + 1, nr));
    }
  } else if (na == nc) {
    if (nc >= nr + 1) {
      fill_cols(work);
      info = rank_deficient(work, scale * std::min(nr + 1, nc));
    }
  } else {
    err_mathgen = true;
    err_mathgen_mess =
        std::string(" ") + name + ": input dimension of vector incompatible with matrix";
  }
}

template <class B, class A>
void real_dependence(const char* name, std::span<const A> a, int na, const Matrix<B>& b, int nc,
                     int nr, bool& info) {
  dependence(
      name, a.size(), na, b.rows(), b.cols(), nc, nr, 1,
      [&](MatrixD& w) {
        for (int i = 0; i < nc; ++i)
          for (int j = 0; j < nr; ++j) w(i, j) = double(b(i, j));
        for (int j = 0; j < nr; ++j) w(nc, j) = double(a[std::size_t(j)]);
      },
      [&](MatrixD& w) {
        for (int i = 0; i < nc; ++i)
          for (int j = 0; j < nr; ++j) w(i, j) = double(b(i, j));
        for (int i = 0; i < nc; ++i) w(i, nr) = double(a[std::size_t(i)]);
      },
      info);
}

}  // namespace

void lu_decomp(MatrixR& a, float& d, bool& singular) { lu_steps(a, d, singular, nullptr); }
void lu_decomp(MatrixR& a, float& d, bool& singular, std::vector<int>& indx) {
  lu_steps(a, d, singular, &indx);
}

void lu_backsub(const MatrixR& a, std::span<const int> indx, std::span<float> b) {
  // The factors and the pivot record must come from the same lu_decomp call. b is overwritten by
  // the solution.
  const int n = std::min({a.rows(), a.cols(), int(indx.size()), int(b.size())});
  // ii remembers the first row with a nonzero right-hand side. Sums before it would add zeros,
  // which saves work for the unit vectors that invert_steps passes in.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int ll = indx[std::size_t(i - 1)];
    if (ll < 1 || ll > n) return;  // not a pivot record of this matrix
    double s = b[std::size_t(ll - 1)];
    // The recorded row swaps are undone on b one at a time, in the order in which the
    // decomposition made them.
    b[std::size_t(ll - 1)] = b[std::size_t(i - 1)];
    if (ii != 0) {
      for (int k = ii; k <= i - 1; ++k) s -= double(a(i - 1, k - 1)) * b[std::size_t(k - 1)];
    } else if (s != 0.0) {
      ii = i;
    }
    b[std::size_t(i - 1)] = float(s);
  }
  // Solves with U from the last row up, so the values b(k) with k > i are already solution
  // components. The division requires factors with a nonzero diagonal.
  for (int i = n; i >= 1; --i) {
    double s = b[std::size_t(i - 1)];
    for (int k = i + 1; k <= n; ++k) s -= double(a(i - 1, k - 1)) * b[std::size_t(k - 1)];
    b[std::size_t(i - 1)] = float(s / a(i - 1, i - 1));
  }
}

namespace {
void invert_steps(const MatrixR& a, MatrixR& b, bool& singular, std::vector<int>* perm) {
  // All work is done on a copy and n is read before b changes, so a and b may be the same matrix.
  MatrixR w = a;
  const int n = a.rows();
  std::vector<int> record(std::size_t(std::max(n, 0)), 0);
  float d = 1.0f;
  lu_decomp(w, d, singular, record);
  if (perm) {
    if (perm->size() < record.size()) perm->resize(record.size());
    // The pivot record is handed out even for a singular matrix; entries that the decomposition
    // did not reach are then 0.
    std::copy(record.begin(), record.end(), perm->begin());
  }
  if (!singular) {
    const float det = lu_determinant(w, n, d);
    // Besides a tiny pivot, a determinant of magnitude 1e-30 or less also counts as singular, so
    // uniformly small elements can lead here.
    if (std::abs(det) > det_tiny) {
      b.assign(n, n, 0.0f);
      std::vector<float> col(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        std::fill(col.begin(), col.end(), 0.0f);
        col[std::size_t(i)] = 1.0f;
        // Solving for the i-th unit vector gives the i-th column of the inverse.
        lu_backsub(w, record, col);
        for (int k = 0; k < n; ++k) b(k, i) = col[std::size_t(k)];
      }
      return;
    }
    singular = true;
  }
  // For a singular matrix b receives the partly factored work matrix, so callers must test
  // singular before using it.
  b = w;
}
}  // namespace

void invert_matrix(const MatrixR& a, MatrixR& b, bool& singular) {
  invert_steps(a, b, singular, nullptr);
}
void invert_matrix(const MatrixR& a, MatrixR& b, bool& singular, std::vector<int>& perm) {
  invert_steps(a, b, singular, &perm);
}

// Inverts the leading n x n block in place by Gauss-Jordan elimination with full pivoting. The
// pivot is used as a divisor and singularity is not reported, so the caller must supply an
// invertible block.
void matinv(MatrixR& am, int n) {
  n = std::min({n, am.rows(), am.cols()});
  if (n <= 0) return;
  auto a = [&](int i, int j) -> float& { return am(i - 1, j - 1); };
  std::vector<int> lrec(std::size_t(am.rows()) + 1, 0), mrec(std::size_t(am.rows()) + 1, 0);
  for (int k = 1; k <= n; ++k) {
    float biga = 0.0f;
    lrec[k] = k;
    mrec[k] = k;
    // The largest remaining element becomes the pivot. Because of <=, even a zero replaces the
    // initial 0, and the last of several equal candidates is taken.
    for (int i = k; i <= n; ++i)
      for (int j = k; j <= n; ++j)
        if (std::abs(biga) <= std::abs(a(i, j))) {
          biga = a(i, j);
          lrec[k] = i;
          mrec[k] = j;
        }
    if (lrec[k] != k)
      for (int c = 1; c <= n; ++c) {
        // One of the two exchanged rows changes sign. The loop at the end reverses this with the
        // sign on the other side, so both places must be changed together.
        const float hold = -a(k, c);
        a(k, c) = a(lrec[k], c);
        a(lrec[k], c) = hold;
      }
    if (mrec[k] != k)
      for (int r = 1; r <= n; ++r) {
        const float hold = -a(r, k);
        a(r, k) = a(r, mrec[k]);
        a(r, mrec[k]) = hold;
      }
    // The order of these steps matters. The pivot column is divided first because the update reads
    // it scaled, while the pivot row must still be unscaled then and is divided afterwards. For
    // ((4, 2), (2, 2)) the first step gives ((0.25, 0.5), (-0.5, 1)), the second ((0.5, -0.5),
    // (-0.5, 1)).
    for (int i = 1; i <= n; ++i)
      if (i != k) a(i, k) = -a(i, k) / biga;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        if (i != k && j != k) a(i, j) = a(i, k) * a(k, j) + a(i, j);
    for (int j = 1; j <= n; ++j)
      if (j != k) a(k, j) = a(k, j) / biga;
    a(k, k) = 1.0f / biga;
  }
  // The interchanges are undone in reverse order, and crosswise: a row swap of the matrix is a
  // column swap of its inverse, so lrec drives columns and mrec rows.
  for (int k = n; k >= 1; --k) {
    if (lrec[k] > k)
      for (int r = 1; r <= n; ++r) {
        const float hold = a(r, k);
        a(r, k) = -a(r, lrec[k]);
        a(r, lrec[k]) = hold;
      }
    if (mrec[k] > k)
      for (int c = 1; c <= n; ++c) {
        const float hold = a(k, c);
        a(k, c) = -a(mrec[k], c);
        a(mrec[k], c) = hold;
      }
  }
}

void determinant_r(const MatrixR& a, int n, float& det) {
  n = std::max(0, std::min({n, a.rows(), a.cols()}));
  MatrixR w(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) w(i, j) = a(i, j);
  float d = 1.0f;
  bool singular = false;
  lu_decomp(w, d, singular);
  // A singular result is mapped to 0 without looking at the factors, which are incomplete in that
  // case. For n = 0 the empty product gives 1.
  det = singular ? 0.0f : lu_determinant(w, n, d);
}

namespace detail {
// One element 2 + 3i becomes ((2, -3), (3, 2)). Products and sums of such blocks follow those of
// the complex numbers, which lets the real routines handle complex matrices.
MatrixR real_representation(const MatrixC& a, int n) {
  n = std::max(0, std::min({n, a.rows(), a.cols()}));
  MatrixR m(2 * n, 2 * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float re = a(i, j).real(), im = a(i, j).imag();
      m(i, j) = re;
      m(i, j + n) = -im;
      m(i + n, j) = im;
      m(i + n, j + n) = re;
    }
  return m;
}
}  // namespace detail

// The determinant of the real form is the squared modulus of the complex determinant, so det is
// real and carries no phase. The 1 x 1 matrix 2 + 3i gives 4 + 9 = 13.
void determinant_c(const MatrixC& a, int n, float& det) {
  const MatrixR m = detail::real_representation(a, n);
  determinant_r(m, m.rows(), det);
}

namespace {
// Decomposes a copy of a and counts the singular values above tol.
template <class T>
int svd_rank(const Matrix<T>& a, T tol) {
  // The decomposition works on u in place, so a is copied. One singular value is expected for each
  // column of a.
  Matrix<T> u = a, v(a.cols(), a.cols());
  std::vector<T> w(static_cast<std::size_t>(a.cols()));
  if constexpr (std::is_same_v<T, float>)
    svdcmp_sp(u, w, v);
  else
    svdcmp_dp(u, w, v);
  // A failed decomposition yields rank 0, so a caller has to check err_mathgen to tell it from a
  // null matrix.
  return err_mathgen ? 0 : count_above(w, tol);
}
}  // namespace

void rank_sp(const MatrixR& a, float tol, int& r) { r = svd_rank(a, tol); }
void rank_dp(const MatrixD& a, double tol, int& r) { r = svd_rank(a, tol); }

void linear_dependentr(std::span<const float> a, int na, const MatrixR& b, int nc, int nr,
                       bool& info) {
  real_dependence("Linear_DependentR", a, na, b, nc, nr, info);
}

void linear_dependenti(std::span<const int> a, int na, const MatrixI& b, int nc, int nr,
                       bool& info) {
  real_dependence("Linear_DependentI", a, na, b, nc, nr, info);
}

// The complex test works on the real representation of order 2N, in which
// each complex number x + iy becomes the block ((x, y), (-y, x)) laid out as
// described for the row and the column case.
void linear_dependentc(std::span<const complex_sp> a, int na, const MatrixC& b, int nc, int nr,
                       bool& info) {
  dependence(
      "Linear_DependentC", a.size(), na, b.rows(), b.cols(), nc, nr, 2,
      [&](MatrixD& w) {
        // A complex vector gives two real rows, (re, im) and (-im, re), the second being i times
        // the first. Real combinations of the two thus reach every complex multiple, and the full
        // rank doubles, which is the reason for scale 2.
        for (int i = 0; i < nc; ++i)
          for (int j = 0; j < nr; ++j) {
            const double re = b(i, j).real(), im = b(i, j).imag();
            w(i, j) = re;
            w(i, j + nr) = im;
            w(i + nc, j) = -im;
            w(i + nc, j + nr) = re;
          }
        for (int j = 0; j < nr; ++j) {
          const double re = a[std::size_t(j)].real(), im = a[std::size_t(j)].imag();
          // The rows of a follow the 2 * nc rows of b, in the same two-row form.
          w(2 * nc, j) = re;
          w(2 * nc, j + nr) = im;
          w(2 * nc + 1, j) = -im;
          w(2 * nc + 1, j + nr) = re;
        }
      },
      [&](MatrixD& w) {
        // Here the vectors are columns, so the block is transposed: one column holds (re, im) and
        // its partner (-im, re), nr places to the right.
        for (int i = 0; i < nc; ++i)
          for (int j = 0; j < nr; ++j) {
            const double re = b(i, j).real(), im = b(i, j).imag();
            w(i, j) = re;
            w(i + nc, j) = im;
            w(i, j + nr) = -im;
            w(i + nc, j + nr) = re;
          }
        for (int i = 0; i < nc; ++i) {
          const double re = a[std::size_t(i)].real(), im = a[std::size_t(i)].imag();
          w(i, 2 * nr) = re;
          w(i + nc, 2 * nr) = im;
          w(i, 2 * nr + 1) = -im;
          w(i + nc, 2 * nr + 1) = re;
        }
      },
      info);
}

}  // namespace math_gen
