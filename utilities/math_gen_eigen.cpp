// math_gen: eigenvalues and eigenvectors of real symmetric and complex
// Hermitian matrices: Householder tridiagonalisation, QL with implicit
// shifts, and the ordering of the results.
#include <cmath>

#include "utilities/math_gen.h"

namespace math_gen {

namespace {

// An absolute threshold, not scaled by the size of the matrix. It decides when a row needs no
// reduction, when an off-diagonal element counts as zero and when a rotation has collapsed.
constexpr float negligible = 1.0e-12f;
constexpr int max_ql_iter = 40;

using detail::ensure_size;

// Householder reduction of the leading n x n block; with accumulate the
// block is replaced by the orthogonal matrix of the reduction.
void householder(MatrixR& am, int n, std::vector<float>& dv, std::vector<float>& ev,
                 bool accumulate) {
  n = std::max(0, std::min({n, am.rows(), am.cols()}));
  ensure_size(dv, n);
  ensure_size(ev, n);
  if (n == 0) return;
  // The accessors count from 1, so the loop bounds below are 1-based while the storage is 0-based.
  auto a = [&](int i, int j) -> float& { return am(i - 1, j - 1); };
  auto d = [&](int i) -> float& { return dv[std::size_t(i - 1)]; };
  auto e = [&](int i) -> float& { return ev[std::size_t(i - 1)]; };
  // Rows are reduced from the last to the second. The input is read from the lower triangle and
  // the diagonal alone, which leaves the upper triangle free to store vectors for the
  // accumulation.
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l > 1) {
      float scale = 0.0f;
      for (int k = 1; k <= l; ++k) scale += std::abs(a(i, k));
      // The row is already reduced. h stays 0, and through d(i) that tells the accumulation to
      // skip this step.
      if (scale <= negligible) {
        e(i) = a(i, l);
      } else {
        // Scaling keeps the squares in a moderate range, and e(i) is multiplied back by scale. A
        // row (3, 4) has scale 7 and h = 25/49, giving e(i) = -5.
        for (int k = 1; k <= l; ++k) {
          a(i, k) /= scale;
          h += a(i, k) * a(i, k);
        }
        float f = a(i, l);
        // g takes the sign opposite to f, so f - g adds two magnitudes and loses no digits. After
        // the next steps row i holds the Householder vector u, and h is half its squared length.
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e(i) = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          if (accumulate) a(j, i) = a(i, j) / h;
          g = 0.0f;
          // Two loops form one element of A u from the lower triangle, using symmetry for k > j.
          // The entries e(1..l) serve as scratch space here, since their final values are set by
          // later, smaller i.
          for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          e(j) = g / h;
          f += e(j) * a(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e(j) - hh * f;
          // e(j) must be updated before the inner loop, which reads e(k) up to k = j as already
          // corrected values.
          e(j) = g;
          for (int k = 1; k <= j; ++k) a(j, k) -= (f * e(k) + g * a(i, k));
        }
      }
    } else {
      e(i) = a(i, l);
    }
    d(i) = h;
  }
  e(1) = 0.0f;
  if (!accumulate) {
    for (int i = 1; i <= n; ++i) d(i) = a(i, i);
    return;
  }
  d(1) = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    // The transformations are applied from the smallest block upward. d(i) still holds h from the
    // reduction, and 0 means there is nothing to apply. Only afterwards is it replaced by the
    // diagonal element.
    if (std::abs(d(i)) > negligible && l > 0) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
        for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
      }
    }
    d(i) = a(i, i);
    // Row and column i become those of the identity, so that the next larger step finds the
    // finished matrix bordered correctly.
    a(i, i) = 1.0f;
    for (int j = 1; j <= l; ++j) {
      a(j, i) = 0.0f;
      a(i, j) = 0.0f;
    }
  }
}

float sign(float a, float b) { return b >= 0.0f ? std::abs(a) : -std::abs(a); }

// QL with implicit shifts on the tridiagonal matrix (d, e); z, when given,
// collects the rotations.
void ql_implicit(std::span<float> dv, std::span<float> ev, int n, MatrixR* zm, const char* mess) {
  init_err_mathgen();
  n = std::max(0, std::min({n, int(dv.size()), int(ev.size())}));
  if (zm) n = std::min({n, zm->rows(), zm->cols()});
  if (n == 0) return;
  auto d = [&](int i) -> float& { return dv[std::size_t(i - 1)]; };
  auto e = [&](int i) -> float& { return ev[std::size_t(i - 1)]; };
  // The reduction stores in e(i) the coupling of i-1 and i. The iteration wants the coupling of i
  // and i+1, so the elements move down one place and the last becomes 0.
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    for (;;) {
      // Looks for the first negligible coupling from l on. If none is found, m ends as n, where
      // e(n) is 0. m == l means that d(l) has separated and is an eigenvalue.
      int m = l;
      for (; m <= n - 1; ++m) {
        const double dd = std::abs(double(d(m))) + std::abs(double(d(m + 1)));
        if (std::abs((std::abs(double(e(m))) + dd) - dd) <= double(negligible)) break;
      }
      if (m == l) break;
      // After 40 sweeps the error is recorded and the loop goes on with the next l, so d may then
      // hold values that have not converged. Callers have to look at err_mathgen.
      if (iter == max_ql_iter) {
        err_mathgen = true;
        err_mathgen_mess = mess;
        break;
      }
      ++iter;
      // The shift comes from the leading 2 x 2 block. For d = (2, 2) and e = 1, g is 0, r is 1 and
      // the shift is 2 - 1 = 1, an exact eigenvalue; one sweep then leaves 1 and 3.
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      g = d(m) - d(l) + e(l) / (g + sign(r, g));
      float s = 1.0f, c = 1.0f, p = 0.0f;
      bool restart = false;
      for (int i = m - 1; i >= l; --i) {
        float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        // The rotation has no length, so the matrix splits here. The pending correction p is taken
        // off and the search for m starts again; the sweep still counts as an iteration.
        if (std::abs(r) <= negligible) {
          d(i + 1) -= p;
          e(m) = 0.0f;
          restart = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if (zm) {
          MatrixR& z = *zm;
          // The same rotation is applied to two neighbouring columns of z, so the columns end as
          // eigenvectors in the basis z came in with: the one from tred2 for a full matrix.
          for (int k = 0; k < n; ++k) {
            f = z(k, i);
            z(k, i) = s * z(k, i - 1) + c * f;
            z(k, i - 1) = c * z(k, i - 1) - s * f;
          }
        }
      }
      if (restart) continue;
      d(l) -= p;
      e(l) = g;
      e(m) = 0.0f;
    }
  }
}

}  // namespace

void tred1(MatrixR& a, int n, std::vector<float>& d, std::vector<float>& e) {
  householder(a, n, d, e, false);
}
void tred2(MatrixR& a, int n, std::vector<float>& d, std::vector<float>& e) {
  householder(a, n, d, e, true);
}

void tqli1(std::span<float> d, std::span<float> e, int n) {
  ql_implicit(d, e, n, nullptr, " Too many iterations in TQLI1");
}

void tqli2(std::span<float> d, std::span<float> e, int n, MatrixR& z) {
  ql_implicit(d, e, n, &z, " Too many iterations in TQLI2");
}

void eigsrt(std::span<float> d, MatrixR& v, int n, int itype) {
  n = std::max(0, std::min(n, int(d.size())));
  // Only itype 1 moves the columns of v along with the values. For other codes v is neither read
  // nor used to limit n.
  const bool move = itype == 1;
  if (move) n = std::min({n, v.rows(), v.cols()});
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    float p = d[std::size_t(i)];
    // A selection sort into descending order: (1, 3, 2) becomes (3, 1, 2) and then (3, 2, 1). With
    // >= the last of several equal maxima is chosen.
    for (int j = i + 1; j < n; ++j)
      if (d[std::size_t(j)] >= p) {
        k = j;
        p = d[std::size_t(j)];
      }
    if (k != i) {
      std::swap(d[std::size_t(k)], d[std::size_t(i)]);
      if (move)
        for (int r = 0; r < n; ++r) std::swap(v(r, i), v(r, k));
    }
  }
}

namespace {
// The common start of the two diagonalisations: e_val zeroed, the error
// state cleared, the matrix's extents checked. False when nothing is to be
// computed.
bool start_diagonalize(int rows, int cols, int n, std::vector<float>& e_val, const char* dim_mess) {
  ensure_size(e_val, std::max(n, 0));
  std::fill(e_val.begin(), e_val.end(), 0.0f);
  init_err_mathgen();
  // By now e_val is zeroed, so a caller who gets the dimension error finds zeros there. An n of 0
  // or less returns false without an error.
  if (rows < n || cols < n) {
    err_mathgen = true;
    err_mathgen_mess = dim_mess;
    return false;
  }
  return n > 0;
}

void symm_steps(const MatrixR& a, int n, std::vector<float>& e_val, MatrixR* e_vect) {
  if (!start_diagonalize(
          a.rows(), a.cols(), n, e_val,
          " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n"))
    return;
  MatrixR z(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) z(i, j) = a(i, j);
  std::vector<float> e(static_cast<std::size_t>(n));
  if (e_vect) {
    tred2(z, n, e_val, e);
    tqli2(e_val, e, n, z);
    eigsrt(e_val, z, n, 1);
    // The result grows only when it is too small. A larger matrix keeps its size, and its entries
    // outside the n x n block are not written.
    if (e_vect->rows() < n || e_vect->cols() < n)
      e_vect->assign(std::max(n, e_vect->rows()), std::max(n, e_vect->cols()));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) (*e_vect)(i, j) = z(i, j);
  } else {
    tred1(z, n, e_val, e);
    tqli1(e_val, e, n);
    eigsrt(e_val, z, n, 0);
  }
}

// A = R + iI as the real symmetric matrix ((R, -I), (I, R)) of order 2n,
// whose eigenvalues are those of A, each twice.
void herm_steps(const MatrixC& a, int n, std::vector<float>& e_val, MatrixC* e_vect) {
  if (!start_diagonalize(
          a.rows(), a.cols(), n, e_val,
          " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n"))
    return;
  const int n2 = 2 * n;
  MatrixR z = detail::real_representation(a, n);
  std::vector<float> d(static_cast<std::size_t>(n2)), e(static_cast<std::size_t>(n2));
  if (e_vect) {
    tred2(z, n2, d, e);
    tqli2(d, e, n2, z);
    eigsrt(d, z, n2, 1);
    if (e_vect->rows() < n || e_vect->cols() < n)
      e_vect->assign(std::max(n, e_vect->rows()), std::max(n, e_vect->cols()));
    // After the sort the two copies of an eigenvalue are neighbours, so every second column is
    // taken. A column (u, v) of the real problem stands for the complex vector u + iv, u being its
    // upper n entries.
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) (*e_vect)(k, j) = complex_sp(z(k, 2 * j), z(n + k, 2 * j));
  } else {
    tred1(z, n2, d, e);
    tqli1(d, e, n2);
    eigsrt(d, z, n2, 0);
  }
  // Eigenvalues 5 and 1 of a 2 x 2 matrix appear as (5, 5, 1, 1), and indices 0 and 2 give them
  // once.
  for (int j = 0; j < n; ++j) e_val[std::size_t(j)] = d[std::size_t(2 * j)];
}
}  // namespace

void diagonalize_symm(const MatrixR& a, int n, std::vector<float>& e_val) {
  symm_steps(a, n, e_val, nullptr);
}
void diagonalize_symm(const MatrixR& a, int n, std::vector<float>& e_val, MatrixR& e_vect) {
  symm_steps(a, n, e_val, &e_vect);
}
void diagonalize_herm(const MatrixC& a, int n, std::vector<float>& e_val) {
  herm_steps(a, n, e_val, nullptr);
}
void diagonalize_herm(const MatrixC& a, int n, std::vector<float>& e_val, MatrixC& e_vect) {
  herm_steps(a, n, e_val, &e_vect);
}

}  // namespace math_gen
