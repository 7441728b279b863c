// math_gen: index sorts, the text sort, bisection, cubic splines, numerical
// derivatives and the seven-point smoothing.
#include <cmath>

#include "utilities/math_gen.h"

namespace math_gen {

namespace {

int clamp_count(int n, std::size_t size) {
  // The test for n <= 0 has to precede the cast, since a negative count would wrap to a large
  // unsigned value.
  if (n <= 0) return 0;
  return std::size_t(n) > size ? int(size) : n;
}

using detail::ensure_size;

// --- Index quicksort -----------------------------------------------------------

constexpr int insertion_limit = 7;  // ranges of at most 7 + 1 elements are finished by insertion
// A pending range takes two integers, so 25 ranges fit.
constexpr int stack_limit = 50;     // integers of the stack of pending ranges

// The keys stay in place, and out receives their 1-based positions in ascending order: keys (30,
// 10, 20) give (2, 3, 1). With a count of 0 the method returns before touching out.
template <class K>
void index_sort(std::span<const K> keys, int n, std::vector<int>& out) {
  init_err_mathgen();
  n = clamp_count(n, keys.size());
  if (n == 0) return;
  ensure_size(out, n);
  // 1-based views of the keys and of the permutation, as the steps are written.
  int* indx = out.data() - 1;
  auto arr = [&](int p) { return keys[std::size_t(p - 1)]; };
  for (int j = 1; j <= n; ++j) indx[j] = j;

  int stack[stack_limit + 1];
  int jstack = 0;
  int l = 1, ir = n;
  for (;;) {
    if (ir - l < insertion_limit) {
      for (int j = l + 1; j <= ir; ++j) {
        const int t = indx[j];
        const K a = arr(t);
        int i = j - 1;
        // Entries with larger keys shift up one place. The strict comparison stops at an equal
        // key, so insertion does not reorder equal keys within the range.
        for (; i >= l; --i) {
          if (!(arr(indx[i]) > a)) break;
          indx[i + 1] = indx[i];
        }
        indx[i + 1] = t;
      }
      if (jstack == 0) return;
      // Popped in the reverse of how a range is stored: its upper end lies on top, its lower end
      // below.
      ir = stack[jstack--];
      l = stack[jstack--];
    } else {
      // The middle element is brought next to the first, and three swaps then order the keys so
      // that l+1 <= l <= ir. The median at l becomes the pivot, and the outer two stop the scans
      // below, which have no bounds tests of their own.
      const int k = l + (ir - l) / 2;  // (l + ir) / 2 without overflow
      std::swap(indx[k], indx[l + 1]);
      if (arr(indx[ir]) < arr(indx[l + 1])) std::swap(indx[l + 1], indx[ir]);
      if (arr(indx[ir]) < arr(indx[l])) std::swap(indx[l], indx[ir]);
      if (arr(indx[l]) < arr(indx[l + 1])) std::swap(indx[l], indx[l + 1]);
      int i = l + 1, j = ir;
      const int p = indx[l];
      const K a = arr(p);
      for (;;) {
        // Both scans also stop on keys equal to the pivot. This costs some swaps, but keeps the
        // parts balanced when many keys are the same.
        do ++i;
        while (arr(indx[i]) < a);
        do --j;
        while (arr(indx[j]) > a);
        if (j < i) break;
        std::swap(indx[i], indx[j]);
      }
      // Position j is the pivot's final place, so neither remaining part includes it.
      indx[l] = indx[j];
      indx[j] = p;
      jstack += 2;
      if (jstack > stack_limit) {
        err_mathgen = true;
        err_mathgen_mess = " NSTACK too small in SORT";
        return;
      }
      // The larger part is stored and the smaller one is sorted next. The current range therefore
      // at least halves with each stored one, which keeps the stack shallow.
      if (ir - i + 1 < j - l) {
        stack[jstack] = j - 1;
        stack[jstack - 1] = l;
        l = i;
      } else {
        stack[jstack] = ir;
        stack[jstack - 1] = i;
        ir = j - 1;
      }
    }
  }
}

// --- Text comparison as blank-padded texts of one length ------------------------

int compare_padded(const std::string& a, const std::string& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    // Bytes are compared unsigned, with a blank standing in past the end. So "ab" equals "ab  ",
    // while "a" followed by a tab sorts before "a", because a tab is less than a blank.
    const unsigned char ca = k < a.size() ? static_cast<unsigned char>(a[k]) : ' ';
    const unsigned char cb = k < b.size() ? static_cast<unsigned char>(b[k]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

template <class K>
int bisect(std::span<const K> xx, int n, K x) {
  n = clamp_count(n, xx.size());
  if (n == 0) return 0;
  // The direction is read from the two ends. A single element, or equal ends, counts as
  // descending.
  const bool ascending = xx[std::size_t(n - 1)] > xx[0];
  // The bounds start one place outside the table, so the result runs from 0 (before the first) to
  // n (past the last). In an ascending table a value equal to a node falls below it: for (1, 2, 3)
  // and x = 2, jm = 2 lowers ju, jm = 1 raises jl, and 1 is returned.
  long long jl = 0, ju = static_cast<long long>(n) + 1;
  while (ju - jl > 1) {
    const long long jm = (ju + jl) / 2;
    if (ascending == (x > xx[std::size_t(jm - 1)]))
      jl = jm;
    else
      ju = jm;
  }
  return int(jl);
}

// End condition of the spline's tridiagonal sweep: natural (zero second
// derivative), or clamped with the right-hand side of the end row (the
// term that holds the end slope).
struct SplineEnd {
  // When set, rhs is not used.
  bool natural;
  double rhs;
};

void spline_sweep(std::span<const float> x, std::span<const float> y, int n, SplineEnd first,
                  SplineEnd last, std::vector<float>& y2) {
  ensure_size(y2, n);
  if (n < 2) {
    for (int i = 0; i < n; ++i) y2[std::size_t(i)] = 0.0f;
    return;
  }
  std::vector<float> u(static_cast<std::size_t>(n), 0.0f);
  auto X = [&](int i) { return double(x[std::size_t(i - 1)]); };
  auto Y = [&](int i) { return double(y[std::size_t(i - 1)]); };
  auto Y2 = [&](int i) -> float& { return y2[std::size_t(i - 1)]; };
  auto U = [&](int i) -> float& { return u[std::size_t(i - 1)]; };
  // In the sweep y2(k) first holds the factor of the next unknown, so a clamped start means y2(1)
  // = -0.5 * y2(2) + u(1).
  Y2(1) = first.natural ? 0.0f : -0.5f;
  U(1) = first.natural ? 0.0f : float(first.rhs);
  for (int i = 2; i <= n - 1; ++i) {
    // Neighbouring x must differ, as their differences are divisors. For x in strictly monotone
    // order sig lies between 0 and 1 and p stays above 1, so the elimination needs no pivoting.
    const double sig = (X(i) - X(i - 1)) / (X(i + 1) - X(i - 1));
    const double p = sig * Y2(i - 1) + 2.0;
    Y2(i) = float((sig - 1.0) / p);
    const double d = (Y(i + 1) - Y(i)) / (X(i + 1) - X(i)) - (Y(i) - Y(i - 1)) / (X(i) - X(i - 1));
    U(i) = float((6.0 * d / (X(i + 1) - X(i - 1)) - sig * U(i - 1)) / p);
  }
  const double qn = last.natural ? 0.0 : 0.5;
  const double un = last.natural ? 0.0 : last.rhs;
  Y2(n) = float((un - qn * U(n - 1)) / (qn * Y2(n - 1) + 1.0));
  // Back substitution turns the stored factors into second derivatives. It has to run downward,
  // because each value needs the finished one above it.
  for (int k = n - 1; k >= 1; --k) Y2(k) = float(double(Y2(k)) * Y2(k + 1) + U(k));
}

}  // namespace

void sort_r(std::span<const float> arr, int n, std::vector<int>& indx) { index_sort(arr, n, indx); }
void sort_i(std::span<const int> arr, int n, std::vector<int>& indx) { index_sort(arr, n, indx); }

void partition(std::span<std::string> a, int& marker) {
  // 1-based positions, as the step is written; a(1) is the pivot.
  if (a.empty()) {
    marker = 1;
    return;
  }
  const int n = int(a.size());
  auto A = [&](int i) -> std::string& { return a[std::size_t(i - 1)]; };
  // The pivot must be a copy, since the first element can be swapped away during the loop.
  const std::string x = A(1);
  // Both indices start one place outside because the scans step before they compare. The pivot
  // stops the first pass, and later swapped elements stop the following ones.
  int i = 0, j = n + 1;
  for (;;) {
    do --j;
    while (compare_padded(A(j), x) > 0);
    do ++i;
    while (compare_padded(A(i), x) < 0);
    if (i < j) {
      std::swap(A(i), A(j));
    } else {
      // marker is the 1-based start of the upper part. For two or more elements both parts are
      // non-empty, so the loop in sort_range makes progress. For ("b", "a") the swap gives ("a",
      // "b"), the indices cross at i = 2, and marker is 2.
      marker = (i == j) ? i + 1 : i;
      return;
    }
  }
}

// Each partition splits a range into two disjoint parts that are then
// sorted independently, so the order of the result does not depend on which
// part is sorted first. The smaller part is sorted by recursion and the
// larger one by the loop, which bounds the depth by log2 of the length.
namespace {
void sort_range(std::span<std::string> arr) {
  while (arr.size() >= 2) {
    int q = 0;
    partition(arr, q);
    std::span<std::string> lower = arr.first(std::size_t(q - 1));
    std::span<std::string> upper = arr.subspan(std::size_t(q - 1));
    if (lower.size() < upper.size()) {
      sort_range(lower);
      arr = upper;
    } else {
      sort_range(upper);
      arr = lower;
    }
  }
}
}  // namespace

void sort_strings(std::vector<std::string>& arr) { sort_range(arr); }

int locate_r(std::span<const float> xx, int n, float x) { return bisect(xx, n, x); }
int locate_i(std::span<const int> xx, int n, int x) { return bisect(xx, n, x); }

void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::vector<float>& y2) {
  n = clamp_count(n, std::min(x.size(), y.size()));
  SplineEnd first{true, 0.0}, last{true, 0.0};
  if (n >= 2) {
    const double h1 = double(x[1]) - x[0];
    const double hn = double(x[std::size_t(n - 1)]) - x[std::size_t(n - 2)];
    // An end slope above 1.0e30 asks for the natural condition. Otherwise the right-hand side
    // measures how far the end chord departs from the given slope: spacing 1, a rise of 1 and
    // slope 0 give 3.
    if (!(yp1 > 1.0e30f)) first = {false, (3.0 / h1) * ((double(y[1]) - y[0]) / h1 - double(yp1))};
    if (!(ypn > 1.0e30f))
      last = {false, (3.0 / hn) * (double(ypn) -
                                   (double(y[std::size_t(n - 1)]) - y[std::size_t(n - 2)]) / hn)};
  }
  spline_sweep(x, y, n, first, last, y2);
}

void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, int n,
            float x, float& y) {
  n = clamp_count(n, std::min({xa.size(), ya.size(), y2a.size()}));
  if (n == 0) {
    y = 0.0f;
    return;
  }
  if (n == 1) {
    y = ya[0];
    return;
  }
  // The bisection expects ascending xa. An x outside the table ends in the first or last interval,
  // whose cubic is then extended beyond it.
  int klo = 1, khi = n;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (x >= xa[std::size_t(k - 1)])
      klo = k;
    else
      khi = k;
  }
  const double xlo = xa[std::size_t(klo - 1)], xhi = xa[std::size_t(khi - 1)];
  const double h = xhi - xlo;
  // The weights add up to 1. At a node one is 1 and the other 0, the cubic terms vanish, and the
  // tabulated value is returned.
  const double a = (xhi - x) / h, b = (x - xlo) / h;
  y = float(
      a * ya[std::size_t(klo - 1)] + b * ya[std::size_t(khi - 1)] +
      ((a * a * a - a) * y2a[std::size_t(klo - 1)] + (b * b * b - b) * y2a[std::size_t(khi - 1)]) *
          (h * h) / 6.0);
}

// With the end chords as end slopes, the end rows' right-hand sides vanish.
void second_derivative(std::span<const float> x, std::span<const float> y, int n,
                       std::vector<float>& d2y) {
  n = clamp_count(n, std::min(x.size(), y.size()));
  spline_sweep(x, y, n, {false, 0.0}, {false, 0.0}, d2y);
}

void first_derivative(std::span<const float> x, std::span<const float> y, int n,
                      std::span<const float> d2y, std::vector<float>& d1y) {
  n = clamp_count(n, std::min({x.size(), y.size(), d2y.size()}));
  ensure_size(d1y, n);
  if (n < 2) {
    for (int i = 0; i < n; ++i) d1y[std::size_t(i)] = 0.0f;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    // The last node has no interval to its right, so it borrows the step of the one before.
    const int node = i < n ? i : n - 1;
    const float h = x[std::size_t(node)] - x[std::size_t(node - 1)];
    const float xi = x[std::size_t(i - 1)];
    float y1, y0;
    // A central difference over half a step to each side, so the two points lie h apart. At the
    // ends one of them falls outside the table and splint extrapolates.
    splint(x, y, d2y, n, xi + 0.5f * h, y1);
    splint(x, y, d2y, n, xi - 0.5f * h, y0);
    d1y[std::size_t(i - 1)] = float((double(y1) - y0) / h);
  }
}

namespace {
void smooth_passes(std::vector<float>& v, int n, int niter) {
  // The end formulas reach up to the sixth element from either side, so shorter data are left
  // unchanged.
  if (n < 6 || niter <= 0) return;
  std::vector<float> w(static_cast<std::size_t>(n));
  // Reciprocals of the weight sums, so that constant data stay constant: 10 + 5 + 1 = 16 at the
  // end, then 26 and 31, and 32 inside. A point does not enter its own average.
  const float r16 = 1.0f / 16.0f, r26 = 1.0f / 26.0f, r31 = 1.0f / 31.0f, r32 = 1.0f / 32.0f;
  for (int it = 0; it < niter; ++it) {
    auto V = [&](int i) { return double(v[std::size_t(i - 1)]); };
    auto W = [&](int i) -> float& { return w[std::size_t(i - 1)]; };
    W(1) = float((10 * V(2) + 5 * V(3) + V(4)) * r16);
    W(2) = float((10 * (V(1) + V(3)) + 5 * V(4) + V(5)) * r26);
    W(3) = float((10 * (V(2) + V(4)) + 5 * (V(1) + V(5)) + V(6)) * r31);
    // With n = 6 the three formulas at each end already cover all points.
    if (n >= 7)
      for (int i = 4; i <= n - 3; ++i)
        W(i) = float(
            (10 * (V(i - 1) + V(i + 1)) + 5 * (V(i - 2) + V(i + 2)) + V(i - 3) + V(i + 3)) * r32);
    W(n - 2) = float((10 * (V(n - 3) + V(n - 1)) + 5 * (V(n - 4) + V(n)) + V(n - 5)) * r31);
    W(n - 1) = float((10 * (V(n - 2) + V(n)) + 5 * V(n - 3) + V(n - 4)) * r26);
    W(n) = float((10 * V(n - 1) + 5 * V(n - 2) + V(n - 3)) * r16);
    // Copied back only after the pass is complete, so that a pass reads no values it has smoothed
    // itself.
    std::copy(w.begin(), w.end(), v.begin());
  }
}
}  // namespace

void smoothing_proc(std::span<float> y, int n, int niter) {
  n = clamp_count(n, y.size());
  std::vector<float> v(y.begin(), y.begin() + n);
  smooth_passes(v, n, niter);
  std::copy(v.begin(), v.end(), y.begin());
}

void smoothing_proc(std::span<const float> y, int n, int niter, std::vector<float>& ys) {
  n = clamp_count(n, y.size());
  std::vector<float> v(y.begin(), y.begin() + n);
  smooth_passes(v, n, niter);
  // y has been copied by now and is not read again, so it may refer to the storage of ys.
  ensure_size(ys, n);
  std::copy(v.begin(), v.end(), ys.begin());
}

}  // namespace math_gen
