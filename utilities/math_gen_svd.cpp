// math_gen: singular-value decomposition (Golub-Reinsch): Householder
// reduction to upper-bidiagonal form, accumulation of the transformations
// and implicit-shift QR sweeps on the bidiagonal form.
#include <cmath>
#include <limits>

#include "utilities/math_gen.h"

namespace math_gen {

namespace {

// The branch is settled at compile time, so the single svdcmp body below serves both float and
// double.
template <class T>
T pythag(T a, T b) {
  if constexpr (std::is_same_v<T, float>)
    return pythag_sp(a, b);
  else
    return pythag_dp(a, b);
}

// A zero b counts as positive, so the result keeps the magnitude of a even then: sign(5, -3) is -5
// and sign(5, 0) is 5. svdcmp relies on this to avoid cancellation.
template <class T>
T sign(T a, T b) {
  return b >= T(0) ? std::abs(a) : -std::abs(a);
}

// Factors am (m x n) as U * diag(wv) * transpose(vm). U overwrites am, and vm receives V itself,
// not its transpose. The caller must size wv to n and vm to n x n beforehand. The singular values
// come out non-negative but unsorted. On a size mismatch the arguments stay untouched; on failed
// convergence they hold intermediate results.
template <class T>
void svdcmp(Matrix<T>& am, std::vector<T>& wv, Matrix<T>& vm, const char* dim_mess,
            const char* conv_mess) {
  init_err_mathgen();
  const int m = am.rows(), n = am.cols();
  if (int(wv.size()) != n || vm.rows() != n || vm.cols() != n) {
    err_mathgen = true;
    err_mathgen_mess = dim_mess;
    return;
  }
  // For a floating type min() is the smallest positive normal number, not the most negative one.
  // Column or row sums at or below it count as zero.
  const T tiny = std::numeric_limits<T>::min();
  constexpr int max_iter = 500;
  // 1-based views, as the steps are written.
  auto a = [&](int i, int j) -> T& { return am(i - 1, j - 1); };
  auto v = [&](int i, int j) -> T& { return vm(i - 1, j - 1); };
  auto w = [&](int i) -> T& { return wv[std::size_t(i - 1)]; };
  std::vector<T> ev(static_cast<std::size_t>(n) + 1, T(0)),
      tv(std::size_t(std::max(m, n)) + 1, T(0));
  auto e = [&](int i) -> T& { return ev[std::size_t(i)]; };
  auto t = [&](int i) -> T& { return tv[std::size_t(i)]; };

  // Householder reduction to bidiagonal form.
  T g = 0, scale = 0, anorm = -std::numeric_limits<T>::max();
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // Stores the superdiagonal element left by the previous row step. In the first pass scale and
    // g are both zero, so e(1) is 0, which later guarantees that the split search stops at l = 1.
    e(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m) {
      // Dividing by the sum of magnitudes keeps the squares in s from overflowing or underflowing;
      // the factor is put back afterwards.
      for (int k = i; k <= m; ++k) scale += std::abs(a(k, i));
      if (std::abs(scale) > tiny) {
        T s = 0;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const T f = a(i, i);
        // g takes the sign opposite to f, so f - g adds magnitudes and h cannot cancel to zero.
        // For a column (3, 4): scale = 7, s = 25/49, g = -5/7, and w(i) becomes -5.
        g = -sign(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          t(j) = sum / h;
        }
        for (int j = l; j <= n; ++j)
          for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    w(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::abs(a(i, k));
      if (std::abs(scale) > tiny) {
        T s = 0;
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const T f = a(i, l);
        g = -sign(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, l) = f - g;
        // e(l..n) is only scratch here; each entry gets its final value at the top of its own
        // later pass.
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += a(j, k) * a(i, k);
          t(j) = sum;
        }
        for (int j = l; j <= m; ++j)
          for (int k = l; k <= n; ++k) a(j, k) += t(j) * e(k);
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
  }
  // anorm is the yardstick for negligible elements: x is dropped when adding it to anorm leaves
  // anorm unchanged in type T.
  for (int i = 1; i <= n; ++i) anorm = std::max(anorm, std::abs(w(i)) + std::abs(e(i)));

  // Right-hand transformations.
  for (int i = n; i >= 1; --i) {
    // Working backwards, g and l still hold e(i + 1) and i + 1 from the previous pass. The last
    // column has no row reflection, so it only gets its unit diagonal.
    if (i < n) {
      if (std::abs(g) > tiny) {
        // Two successive divisions avoid forming the product a(i, l) * g, which could underflow.
        for (int k = l; k <= n; ++k) v(k, i) = (a(i, k) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
          t(j) = sum;
        }
        for (int j = l; j <= n; ++j)
          for (int k = l; k <= n; ++k) v(k, j) += v(k, i) * t(j);
      }
      for (int k = l; k <= n; ++k) {
        v(i, k) = 0;
        v(k, i) = 0;
      }
    }
    v(i, i) = 1;
    g = e(i);
    l = i;
  }

  // Left-hand transformations.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w(i);
    for (int k = l; k <= n; ++k) a(i, k) = 0;
    if (std::abs(g) > tiny) {
      g = T(1) / g;
      for (int j = l; j <= n; ++j) {
        T sum = 0;
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        t(j) = (sum / a(i, i)) * g;
      }
      for (int j = l; j <= n; ++j)
        for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      // No reflection was stored for this column, so it is cleared and the addition below turns it
      // into a unit column.
      for (int k = i; k <= m; ++k) a(k, i) = 0;
    }
    a(i, i) += T(1);
  }

  // Rotates columns p and q of a matrix with rows 1..rows by (c, s).
  auto rotate = [](auto&& mat, int rows, int p, int q, T c, T s) {
    for (int r = 1; r <= rows; ++r) {
      const T y = mat(r, p), z = mat(r, q);
      mat(r, p) = y * c + z * s;
      mat(r, q) = z * c - y * s;
    }
  };

  // Diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    // Sweeps repeat until w(k) is isolated. k moves downwards, so values already settled to the
    // right are not revisited.
    for (int iter = 1;; ++iter) {
      int nm = 0;
      // Looks upwards for the start l of an independent block l..k. A negligible e(l) splits it
      // directly; a negligible w(l - 1) needs e(l) rotated away first. Since e(1) is 0, w(0) is
      // never read.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (std::abs(e(l)) + anorm == anorm) break;
        if (std::abs(w(nm)) + anorm == anorm) {
          // Cancellation of e(l).
          T c = 0, s = 1;
          for (int i = l; i <= k; ++i) {
            const T f = s * e(i);
            e(i) = c * e(i);
            // The element being chased has become negligible, so the remaining rotations would
            // change nothing.
            if (std::abs(f) + anorm == anorm) break;
            g = w(i);
            T h = pythag(f, g);
            w(i) = h;
            h = T(1) / h;
            c = g * h;
            s = -f * h;
            rotate(a, m, nm, i, c, s);
          }
          break;
        }
      }
      T z = w(k);
      // The block has shrunk to one element. Flipping the sign of w(k) together with column k of v
      // leaves the product unchanged.
      if (l == k) {
        if (z < T(0)) {
          w(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (iter == max_iter) {
        err_mathgen = true;
        err_mathgen_mess = conv_mess;
        return;
      }
      // Shift from the bottom 2 x 2 minor. Should the denominators meet
      // an exact zero (an underflow that the split test cannot catch),
      // the sweep is made without shift.
      T x = w(l);
      nm = k - 1;
      T y = w(nm);
      g = e(nm);
      T h = e(k);
      T f;
      const T den = T(2) * h * y;
      if (den == T(0) || x == T(0)) {
        f = x;
      } else {
        f = ((y - z) * (y + z) + (g - h) * (g + h)) / den;
        g = pythag(f, T(1));
        f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
      }
      // QR sweep.
      T c = 1, s = 1;
      // Each step applies one rotation to columns of v and one to columns of a, pushing the
      // unwanted off-band element one place further until it leaves the block at k.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = pythag(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotate(v, n, j, i, c, s);
        z = pythag(f, h);
        w(j) = z;
        // With a negligible z the second rotation is arbitrary, so c and s keep the values of the
        // first one instead of dividing by z.
        if (std::abs(z) > tiny) {
          z = T(1) / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate(a, m, j, i, c, s);
      }
      // The first step of the sweep wrote into e(l), which lies outside the block; resetting it
      // restores the split and, for l = 1, the stop of the search.
      e(l) = 0;
      e(k) = f;
      w(k) = x;
    }
  }
}

}  // namespace

void svdcmp_sp(MatrixR& a, std::vector<float>& w, MatrixR& v) {
  svdcmp(a, w, v, " => Physical dimensions of arguments in SVDcmp_sp are not compatible",
         " => SVDcmp_sp: convergence not reached !");
}

void svdcmp_dp(MatrixD& a, std::vector<double>& w, MatrixD& v) {
  svdcmp(a, w, v, " => Physical dimensions of arguments in SVDcmp_dp are not compatible",
         " => SVDcmp_dp: convergence not reached !");
}

}  // namespace math_gen
