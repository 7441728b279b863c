// Index and text sorts, bisection, cubic splines, derivatives and the
// seven-point smoothing of math_gen. Splines are held against a natural or
// clamped cubic spline set up here from its defining equations and solved
// with Eigen.
#include <gtest/gtest.h>
#include <pthread.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "utilities/math_gen.h"

using namespace math_gen;

namespace {

using VR = std::vector<float>;
using VI = std::vector<int>;

// --- Index sorts -----------------------------------------------------------------

// indx must be a 1-based permutation of 1..n ordering the keys.
template <class K>
void expect_sorted_permutation(const std::vector<K>& keys, const VI& indx) {
  const int n = int(keys.size());
  ASSERT_GE(int(indx.size()), n);
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  for (int k = 0; k < n; ++k) {
    ASSERT_GE(indx[k], 1);
    ASSERT_LE(indx[k], n);
    ASSERT_FALSE(seen[std::size_t(indx[k] - 1)]);
    seen[std::size_t(indx[k] - 1)] = true;
    if (k > 0) {
      ASSERT_LE(keys[std::size_t(indx[k - 1] - 1)], keys[std::size_t(indx[k] - 1)]);
    }
  }
}

TEST(MathGenSort, SmallCasesAndTieOrder) {
  struct Case {
    VR keys;
    VI want;
  } cases[] = {
      {{4.5f}, {1}},
      // At most 8 keys: insertion only, equal keys keep their order.
      {{3, 1, 3, 2}, {2, 4, 1, 3}},
      {{2, 2, 1, 1, 2, 1, 2}, {3, 4, 6, 1, 2, 5, 7}},
      // 8 equal keys go through one partition, which exchanges equal keys.
      {{5, 5, 5, 5, 5, 5, 5, 5}, {6, 4, 7, 1, 5, 2, 3, 8}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    VI indx;
    err_mathgen = true;
    sort_r(c.keys, int(c.keys.size()), indx);
    EXPECT_FALSE(err_mathgen);
    EXPECT_EQ(indx, c.want);
    VI ikeys(c.keys.begin(), c.keys.end());
    VI indx_i;
    sort_i(ikeys, int(ikeys.size()), indx_i);
    EXPECT_EQ(indx_i, c.want);
  }
  VI untouched{7, 7};
  err_mathgen = true;
  sort_r(VR{}, 0, untouched);
  EXPECT_EQ(untouched, (VI{7, 7}));
  EXPECT_FALSE(err_mathgen);
  // Only the first n keys take part; a longer indx keeps its tail.
  VI indx{0, 0, 0, 42};
  sort_r(VR{3, 2, 1, 0}, 3, indx);
  EXPECT_EQ(indx, (VI{3, 2, 1, 42}));
}

TEST(MathGenSort, RandomAndDegenerateInputs) {
  std::mt19937 gen(7);
  for (int n : {9, 50, 1000, 20000}) {
    for (int range : {3, 1000000}) {
      std::uniform_int_distribution<int> d(0, range);
      VI keys(static_cast<std::size_t>(n));
      for (auto& k : keys) k = d(gen);
      VI indx;
      sort_i(keys, n, indx);
      EXPECT_FALSE(err_mathgen);
      expect_sorted_permutation(keys, indx);
      VR fkeys(keys.begin(), keys.end());
      sort_r(fkeys, n, indx);
      expect_sorted_permutation(fkeys, indx);
    }
  }
  VR equal(10000, 1.5f);
  VI indx;
  sort_r(equal, 10000, indx);
  EXPECT_FALSE(err_mathgen);
  expect_sorted_permutation(equal, indx);
  VR ascending(5000), descending(5000);
  std::iota(ascending.begin(), ascending.end(), 0.0f);
  std::copy(ascending.rbegin(), ascending.rend(), descending.begin());
  sort_r(ascending, 5000, indx);
  expect_sorted_permutation(ascending, indx);
  sort_r(descending, 5000, indx);
  expect_sorted_permutation(descending, indx);
}

// --- Text sort ---------------------------------------------------------------------

int padded_cmp(const std::string& a, const std::string& b) {
  std::string x = a, y = b;
  x.resize(std::max(a.size(), b.size()), ' ');
  y.resize(x.size(), ' ');
  return x.compare(y);
}

// The plain recursive form of the text sort, for the order it gives.
void reference_sort(std::span<std::string> a) {
  if (a.size() < 2) return;
  int q = 0;
  partition(a, q);
  reference_sort(a.first(std::size_t(q - 1)));
  reference_sort(a.subspan(std::size_t(q - 1)));
}

TEST(MathGenSortStrings, OrderAndTrailingBlanks) {
  std::vector<std::string> v{"b", "a", "c"};
  sort_strings(v);
  EXPECT_EQ(v, (std::vector<std::string>{"a", "b", "c"}));
  std::vector<std::string> one{"x"}, none;
  sort_strings(one);
  sort_strings(none);
  EXPECT_EQ(one, std::vector<std::string>{"x"});
  // Trailing blanks do not count; texts compare as if blank-padded.
  std::vector<std::string> w{"ab  ", "ab", "a", "a!", "A"};
  sort_strings(w);
  EXPECT_EQ(w[0], "A");
  EXPECT_EQ(padded_cmp(w[1], "a"), 0);
  EXPECT_EQ(w[2], "a!");
  EXPECT_EQ(padded_cmp(w[3], "ab"), 0);
  EXPECT_EQ(padded_cmp(w[4], "ab"), 0);
}

TEST(MathGenSortStrings, SameOrderAsTheRecursiveForm) {
  std::mt19937 gen(11);
  const std::vector<std::string> words{"p", "p ", "p  ", "q", "pq", "p\t", "", " ", "zz", "Z"};
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::string> v(static_cast<std::size_t>(1 + trial % 40));
    for (auto& s : v) s = words[gen() % words.size()];
    std::vector<std::string> ref = v;
    reference_sort(ref);
    sort_strings(v);
    ASSERT_EQ(v, ref) << "trial " << trial;  // identical, trailing blanks included
    for (std::size_t k = 1; k < v.size(); ++k) ASSERT_LE(padded_cmp(v[k - 1], v[k]), 0);
  }
}

// An ordered input makes every partition split off a single text; on a
// small stack an unbounded recursion over it would overflow.
void* sort_ordered_texts(void* arg) {
  auto* v = static_cast<std::vector<std::string>*>(arg);
  sort_strings(*v);
  return nullptr;
}

TEST(MathGenSortStrings, LongOrderedInputOnASmallStack) {
  std::vector<std::string> v;
  for (int k = 0; k < 2500; ++k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "t%06d", k);
    v.emplace_back(buf);
  }
  const std::vector<std::string> want = v;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 128 * 1024);
  pthread_t th;
  ASSERT_EQ(pthread_create(&th, &attr, sort_ordered_texts, &v), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(v, want);
  std::reverse(v.begin(), v.end());
  ASSERT_EQ(pthread_create(&th, nullptr, sort_ordered_texts, &v), 0);
  pthread_join(th, nullptr);
  EXPECT_EQ(v, want);
}

// --- Bisection ---------------------------------------------------------------------

TEST(MathGenLocate, AscendingDescendingAndExactMatches) {
  const VR up{1, 2, 3, 4}, down{4, 3, 2, 1};
  struct Case {
    const VR* xx;
    float x;
    int want;
  } cases[] = {
      {&up, 0.5f, 0}, {&up, 1, 0},   {&up, 2.5f, 2}, {&up, 3, 2},   {&up, 4, 3},      {&up, 5, 4},
      {&down, 3, 2},  {&down, 5, 0}, {&down, 0, 4},  {&down, 4, 1}, {&down, 3.5f, 1}, {&down, 1, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(locate_r(*c.xx, 4, c.x), c.want) << c.x;
  EXPECT_EQ(locate_r(up, 0, 2.0f), 0);
  EXPECT_EQ(locate_r(VR{}, 3, 2.0f), 0);
  EXPECT_EQ(locate_r(up, 2, 10.0f), 2);  // only the first n elements
  const VI iup{10, 20, 30};
  EXPECT_EQ(locate_i(iup, 3, 20), 1);
  EXPECT_EQ(locate_i(iup, 3, 21), 2);
  EXPECT_EQ(locate_i(iup, 3, 31), 3);
  EXPECT_EQ(locate_i(VI{30, 20, 10}, 3, 20), 2);
}

// --- Splines -----------------------------------------------------------------------

// Second derivatives of the cubic spline through (x, y) from the continuity
// equations; a null end slope means a natural end.
std::vector<double> oracle_y2(const VR& x, const VR& y, const double* yp1, const double* ypn) {
  const int n = int(x.size());
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n, n);
  Eigen::VectorXd r = Eigen::VectorXd::Zero(n);
  auto h = [&](int i) { return double(x[i + 1]) - x[i]; };
  auto s = [&](int i) { return (double(y[i + 1]) - y[i]) / h(i); };
  if (yp1) {
    A(0, 0) = 2 * h(0);
    A(0, 1) = h(0);
    r(0) = 6 * (s(0) - *yp1);
  } else {
    A(0, 0) = 1;
  }
  for (int i = 1; i < n - 1; ++i) {
    A(i, i - 1) = h(i - 1);
    A(i, i) = 2 * (h(i - 1) + h(i));
    A(i, i + 1) = h(i);
    r(i) = 6 * (s(i) - s(i - 1));
  }
  if (ypn) {
    A(n - 1, n - 2) = h(n - 2);
    A(n - 1, n - 1) = 2 * h(n - 2);
    r(n - 1) = 6 * (*ypn - s(n - 2));
  } else {
    A(n - 1, n - 1) = 1;
  }
  Eigen::VectorXd m = A.partialPivLu().solve(r);
  return {m.data(), m.data() + n};
}

double oracle_eval(const VR& x, const VR& y, const std::vector<double>& m, double t) {
  int k = 0;
  while (k < int(x.size()) - 2 && t >= x[k + 1]) ++k;
  const double h = double(x[k + 1]) - x[k], a = (x[k + 1] - t) / h, b = (t - x[k]) / h;
  return a * y[k] + b * y[k + 1] +
         ((a * a * a - a) * m[k] + (b * b * b - b) * m[k + 1]) * h * h / 6.0;
}

struct Curve {
  VR x, y;
};

Curve sampled_sine() {
  Curve c;
  for (float t : {0.0f, 0.3f, 0.7f, 1.2f, 1.5f, 2.1f, 2.6f, 3.0f, 3.7f, 4.4f}) {
    c.x.push_back(t);
    c.y.push_back(std::sin(t));
  }
  return c;
}

TEST(MathGenSpline, NaturalAndClampedAgainstTheContinuityEquations) {
  const Curve c = sampled_sine();
  const int n = int(c.x.size());
  const double slope0 = 1.0, slopen = std::cos(4.4);
  struct Case {
    float yp1, ypn;
    const double *o1, *on;
  } cases[] = {
      {9.9e32f, 9.9e32f, nullptr, nullptr},
      {1.0f, float(slopen), &slope0, &slopen},
      {9.9e32f, float(slopen), nullptr, &slopen},
  };
  for (const auto& k : cases) {
    VR y2;
    spline(c.x, c.y, n, k.yp1, k.ypn, y2);
    ASSERT_EQ(int(y2.size()), n);
    const auto m = oracle_y2(c.x, c.y, k.o1, k.on);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], m[i], 2e-5) << i;
    if (!k.o1) {
      EXPECT_EQ(y2[0], 0.0f);
    }
    if (!k.on) {
      EXPECT_EQ(y2[n - 1], 0.0f);
    }
    for (double t = -0.2; t <= 4.6; t += 0.05) {
      float v;
      splint(c.x, c.y, y2, n, float(t), v);
      EXPECT_NEAR(v, oracle_eval(c.x, c.y, m, float(t)), 2e-5) << t;
    }
    for (int i = 0; i < n; ++i) {
      float v;
      splint(c.x, c.y, y2, n, c.x[i], v);
      EXPECT_NEAR(v, c.y[i], 1e-6) << "node " << i;
    }
  }
  // The natural end is chosen only above 1.0E30: 1.0E30 itself is a slope.
  VR y2;
  spline(c.x, c.y, n, 1.0e30f, 9.9e32f, y2);
  EXPECT_NE(y2[0], 0.0f);
  EXPECT_EQ(y2[n - 1], 0.0f);
}

TEST(MathGenSpline, DerivativesOfSampledCurves) {
  // A straight line: zero curvature, the line itself, its slope.
  const VR x{0, 1, 2.5f, 3, 5}, y{1, 3, 6, 7, 11};
  VR d2y, d1y;
  second_derivative(x, y, 5, d2y);
  for (float v : d2y) EXPECT_NEAR(v, 0.0f, 1e-6f);
  first_derivative(x, y, 5, d2y, d1y);
  for (float v : d1y) EXPECT_NEAR(v, 2.0f, 1e-5f);
  float v;
  splint(x, y, d2y, 5, 4.0f, v);
  EXPECT_NEAR(v, 9.0f, 1e-5f);
  second_derivative(x, y, 2, d2y);
  EXPECT_EQ(d2y[0], 0.0f);
  EXPECT_EQ(d2y[1], 0.0f);

  // A curve: the spline whose end slopes are the end chords, and central
  // differences of it over each node's step.
  const Curve c = sampled_sine();
  const int n = int(c.x.size());
  second_derivative(c.x, c.y, n, d2y);
  const double s1 = (double(c.y[1]) - c.y[0]) / (double(c.x[1]) - c.x[0]);
  const double sn = (double(c.y[n - 1]) - c.y[n - 2]) / (double(c.x[n - 1]) - c.x[n - 2]);
  const auto m = oracle_y2(c.x, c.y, &s1, &sn);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(d2y[i], m[i], 2e-5) << i;
  first_derivative(c.x, c.y, n, d2y, d1y);
  for (int i = 0; i < n; ++i) {
    const double h = i < n - 1 ? double(c.x[i + 1]) - c.x[i] : double(c.x[n - 1]) - c.x[n - 2];
    const double want =
        (oracle_eval(c.x, c.y, m, c.x[i] + 0.5 * h) - oracle_eval(c.x, c.y, m, c.x[i] - 0.5 * h)) /
        h;
    EXPECT_NEAR(d1y[i], want, 1e-4) << i;
    if (i > 0 && i < n - 2) {
      // and close to the same difference of the sampled function itself
      EXPECT_NEAR(d1y[i], (std::sin(c.x[i] + 0.5 * h) - std::sin(c.x[i] - 0.5 * h)) / h, 0.03) << i;
    }
  }
}

// --- Smoothing ---------------------------------------------------------------------

TEST(MathGenSmoothing, Passes) {
  VR flat(12, 3.5f);
  smoothing_proc(flat, 12, 3);
  for (float v : flat) EXPECT_NEAR(v, 3.5f, 1e-5f);

  VR spike(20, 0.0f);
  spike[9] = 64.0f;  // point 10
  VR ys;
  smoothing_proc(spike, 20, 1, ys);
  EXPECT_EQ(spike[9], 64.0f);  // y untouched when ys is given
  EXPECT_EQ(ys[9], 0.0f);
  EXPECT_FLOAT_EQ(ys[8], 20.0f);
  EXPECT_FLOAT_EQ(ys[10], 20.0f);
  EXPECT_FLOAT_EQ(ys[7], 10.0f);
  EXPECT_FLOAT_EQ(ys[6], 2.0f);
  EXPECT_EQ(ys[5], 0.0f);

  // Two passes equal two single passes.
  VR a{1, 4, 2, 8, 5, 7, 3, 9, 0, 6}, b = a;
  smoothing_proc(a, 10, 2);
  smoothing_proc(b, 10, 1);
  smoothing_proc(b, 10, 1);
  EXPECT_EQ(a, b);

  // Six points: only the end rows, each normalised by its weight sum.
  VR six{1, 2, 3, 4, 5, 6};
  smoothing_proc(six, 6, 1);
  const VR want{(10 * 2 + 5 * 3 + 4) / 16.0f,
                (10 * (1 + 3) + 5 * 4 + 5) / 26.0f,
                (10 * (2 + 4) + 5 * (1 + 5) + 6) / 31.0f,
                (10 * (3 + 5) + 5 * (2 + 6) + 1) / 31.0f,
                (10 * (4 + 6) + 5 * 3 + 2) / 26.0f,
                (10 * 5 + 5 * 4 + 3) / 16.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(six[i], want[i]) << i;

  VR keep{1, 2, 3, 4, 5, 6, 7};
  smoothing_proc(keep, 7, 0);
  EXPECT_EQ(keep, (VR{1, 2, 3, 4, 5, 6, 7}));
  VR tiny{1, 9, 1};
  smoothing_proc(tiny, 3, 1);  // too few points: unchanged
  EXPECT_EQ(tiny, (VR{1, 9, 1}));
}

}  // namespace
