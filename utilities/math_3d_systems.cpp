// math_3d: solvers of linear systems with integer coefficients and real
// right-hand sides in two or three variables, returning the whole solution
// set in parametric form.
//
// Equations that the case analysis drops as dependent (a zero equation, a
// multiple of another, a combination of two others) are still tested
// against the solution, so that an inconsistent system is reported as such
// and never answered with the solution of part of its equations.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "utilities/math_3d.h"

namespace math_3d {

namespace {

using A2i = std::array<int, 2>;
using A2f = std::array<float, 2>;

constexpr const char* mess_1x2 = "Inconsistent solution (1x2)";
constexpr const char* mess_1x3_zero = "Inconsistent solution (1 x 3)";
constexpr const char* mess_2x2 = "Inconsistent solution (2x2)";
constexpr const char* mess_2x3 = "Inconsistent solution in (2x3)";
constexpr const char* mess_3x3 = "Inconsistent system (3 x 3)";

template <std::size_t N>
void start(std::array<float, N>& ts, std::array<float, N>& x, std::array<int, N>& ix) {
  ts.fill(0.0f);
  x.fill(1.0f);
  ix.fill(0);
  init_err_math3d();
}

void fail(const char* mess) {
  err_math3d = true;
  err_math3d_mess = mess;
}

float quot(double num, double den) { return float(num / den); }

// Whether the equation row . u = t holds at the point u, within eps relative
// to the size of its terms.
bool holds(std::span<const int> row, float t, std::span<const float> point) {
  double lhs = 0.0, size = std::abs(double(t));
  for (std::size_t j = 0; j < row.size(); ++j) {
    lhs += double(row[j]) * point[j];
    size += std::abs(double(row[j]) * point[j]);
  }
  return std::abs(lhs - double(t)) <= double(eps) * std::max(1.0, size);
}

// For two proportional non-zero equations: whether their right-hand sides
// agree in the same proportion.
bool proportional_consistent(std::span<const int> a, float ta, std::span<const int> b, float tb) {
  std::size_t p = 0;
  while (p < a.size() && a[p] == 0) ++p;
  const double c = double(b[p]) / a[p];
  return std::abs(double(tb) - c * ta) <=
         double(eps) * std::max(1.0, std::abs(double(tb)) + std::abs(c * ta));
}

bool zero_row(std::span<const int> row) {
  for (int v : row)
    if (v != 0) return false;
  return true;
}

int zeros_in(std::span<const int> row) {
  int z = 0;
  for (int v : row) z += v == 0;
  return z;
}

// Places the solution of a two-variable subsystem on variables p and q of a
// three-variable one; parameter 1 and 2 of the subsystem become the
// parameters numbered after p and q.
void place(const A2f& sts, const A2f& sx, const A2i& six, int p, int q, Vec3f& ts, Vec3f& x,
           Vec3i& ix) {
  auto renumber = [&](int k) { return k == 0 ? 0 : (k == 1 ? p + 1 : q + 1); };
  ts[p] = sts[0];
  x[p] = sx[0];
  ix[p] = renumber(six[0]);
  ts[q] = sts[1];
  x[q] = sx[1];
  ix[q] = renumber(six[1]);
}

// The two variables other than k, in increasing order.
void others(int k, int& p, int& q) {
  p = k == 0 ? 1 : 0;
  q = k == 2 ? 1 : 2;
}

// u x v without overflow; zero exactly when u and v are parallel.
std::array<long long, 3> cross_wide(const Vec3i& u, const Vec3i& v) {
  auto m = [](int a, int b) { return static_cast<long long>(a) * b; };
  return {m(u[1], v[2]) - m(u[2], v[1]), m(u[2], v[0]) - m(u[0], v[2]),
          m(u[0], v[1]) - m(u[1], v[0])};
}

bool parallel(const Vec3i& u, const Vec3i& v) {
  return cross_wide(u, v) == std::array<long long, 3>{0, 0, 0};
}

// Two independent equations in three variables: the line through the
// point with u_p = 0 along the direction w0 x w1, p the first variable the
// direction moves. Every variable the line moves depends on parameter 1
// (u_p itself); the others are fixed.
void solve_line(const std::array<Vec3i, 2>& w, const A2f& t, Vec3f& ts, Vec3f& x, Vec3i& ix) {
  const std::array<long long, 3> d = cross_wide(w[0], w[1]);
  int p = 0;
  while (d[p] == 0) ++p;
  int q, r;
  others(p, q, r);
  const double det =
      static_cast<long long>(w[0][q]) * w[1][r] - static_cast<long long>(w[0][r]) * w[1][q];
  ts[p] = 0.0f;
  ts[q] = quot(double(t[0]) * w[1][r] - double(t[1]) * w[0][r], det);
  ts[r] = quot(double(t[1]) * w[0][q] - double(t[0]) * w[1][q], det);
  for (int i = 0; i < 3; ++i) {
    x[i] = d[i] == 0 ? 0.0f : quot(double(d[i]), double(d[p]));
    ix[i] = d[i] == 0 ? 0 : 1;
  }
}

}  // namespace

void resolv_sist_1x2(const A2i& w, float t, A2f& ts, A2f& x, A2i& ix) {
  start(ts, x, ix);
  if (w[0] == 0 && w[1] == 0) {
    if (std::abs(t) < eps)
      ix = {1, 2};
    else
      fail(mess_1x2);
  } else if (w[0] != 0 && w[1] != 0) {
    ix = {1, 1};
    ts[1] = quot(t, w[1]);
    x[1] = quot(-double(w[0]), w[1]);
  } else if (w[1] != 0) {
    ix[0] = 1;
    x[1] = 0.0f;
    ts[1] = quot(t, w[1]);
  } else {
    ix[1] = 2;
    x[0] = 0.0f;
    ts[0] = quot(t, w[0]);
  }
}

void resolv_sist_1x3(const Vec3i& w, float t, Vec3f& ts, Vec3f& x, Vec3i& ix) {
  start(ts, x, ix);
  const int zeros = zeros_in(w);
  if (zeros == 0) {
    // Consistent, but a plane that contains no coordinate axis.
    fail(general_plane_mess);
  } else if (zeros == 1) {
    const int k = w[0] == 0 ? 0 : (w[1] == 0 ? 1 : 2);
    int p, q;
    others(k, p, q);
    A2f sts, sx;
    A2i six;
    resolv_sist_1x2({w[p], w[q]}, t, sts, sx, six);
    if (err_math3d) return;
    ix[k] = k + 1;
    place(sts, sx, six, p, q, ts, x, ix);
  } else if (zeros == 2) {
    for (int i = 0; i < 3; ++i) {
      if (w[i] != 0) {
        x[i] = 0.0f;
        ts[i] = quot(t, w[i]);
      } else {
        ix[i] = i + 1;
      }
    }
  } else if (std::abs(t) < eps) {
    ix = {1, 2, 3};
  } else {
    fail(mess_1x3_zero);
  }
}

void resolv_sist_2x2(const std::array<A2i, 2>& w, const A2f& t, A2f& ts, A2f& x, A2i& ix) {
  start(ts, x, ix);
  const long long det =
      static_cast<long long>(w[0][0]) * w[1][1] - static_cast<long long>(w[1][0]) * w[0][1];
  if (det != 0) {
    ts[0] = quot(double(t[0]) * w[1][1] - double(t[1]) * w[0][1], double(det));
    ts[1] = quot(double(t[1]) * w[0][0] - double(t[0]) * w[1][0], double(det));
    x = {0.0f, 0.0f};
    return;
  }
  const bool zr0 = zero_row(w[0]), zr1 = zero_row(w[1]);
  if (zr0 && zr1) {
    if (std::abs(t[0]) <= eps && std::abs(t[1]) <= eps)
      ix = {1, 2};
    else
      fail(mess_2x2);
    return;
  }
  if (zr0 || zr1) {
    const int z = zr0 ? 0 : 1;
    if (!(std::abs(t[z]) <= eps)) {
      fail(mess_2x2);
      return;
    }
    resolv_sist_1x2(w[1 - z], t[1 - z], ts, x, ix);
    return;
  }
  // Two non-zero dependent equations: solve the first, test the second.
  const bool zc0 = w[0][0] == 0 && w[1][0] == 0, zc1 = w[0][1] == 0 && w[1][1] == 0;
  if (!zc0 && !zc1) {
    resolv_sist_1x2(w[0], t[0], ts, x, ix);
    if (err_math3d) return;
  } else {
    const int j = zc0 ? 0 : 1, k = 1 - j;
    const int e = w[0][k] != 0 ? 0 : 1;
    ts[k] = quot(t[e], w[e][k]);
    x[k] = 0.0f;
    ix[j] = j + 1;
  }
  if (!holds(w[1], t[1], ts) || !holds(w[0], t[0], ts)) fail(mess_2x2);
}

void resolv_sist_2x3(const std::array<Vec3i, 2>& w, const A2f& t, Vec3f& ts, Vec3f& x, Vec3i& ix) {
  start(ts, x, ix);
  bool zc[3];
  int nzc = 0;
  for (int j = 0; j < 3; ++j) nzc += (zc[j] = w[0][j] == 0 && w[1][j] == 0);
  if (nzc == 3) {
    if (std::abs(t[0]) <= eps && std::abs(t[1]) <= eps)
      ix = {1, 2, 3};
    else
      fail(mess_2x3);
    return;
  }
  if (nzc == 2) {
    const int k = !zc[0] ? 0 : (!zc[1] ? 1 : 2);
    const int e = w[0][k] != 0 ? 0 : 1;
    ts[k] = quot(t[e], w[e][k]);
    x[k] = 0.0f;
    for (int i = 0; i < 3; ++i)
      if (i != k) ix[i] = i + 1;
    if (!holds(w[1 - e], t[1 - e], ts)) fail(mess_2x3);
    return;
  }
  if (nzc == 1) {
    const int j = zc[0] ? 0 : (zc[1] ? 1 : 2);
    int p, q;
    others(j, p, q);
    A2f sts, sx;
    A2i six;
    resolv_sist_2x2({A2i{w[0][p], w[0][q]}, A2i{w[1][p], w[1][q]}}, t, sts, sx, six);
    if (err_math3d) return;
    ix[j] = j + 1;
    place(sts, sx, six, p, q, ts, x, ix);
    return;
  }
  const bool zr0 = zero_row(w[0]), zr1 = zero_row(w[1]);
  if (zr0 || zr1) {
    const int z = zr0 ? 0 : 1;
    if (!(std::abs(t[z]) <= eps)) {
      fail(mess_2x3);
      return;
    }
    resolv_sist_1x3(w[1 - z], t[1 - z], ts, x, ix);
    return;
  }
  // No zero column and no zero equation: the one with more zeros first.
  const int f = zeros_in(w[1]) > zeros_in(w[0]) ? 1 : 0, s = 1 - f;
  if (zeros_in(w[f]) == 2) {
    // The first equation fixes one variable; the second, with it
    // substituted, is one equation in the two others.
    const int k = w[f][0] != 0 ? 0 : (w[f][1] != 0 ? 1 : 2);
    int p, q;
    others(k, p, q);
    const float tk = quot(t[f], w[f][k]);
    A2f sts, sx;
    A2i six;
    resolv_sist_1x2({w[s][p], w[s][q]}, float(double(t[s]) - double(w[s][k]) * tk), sts, sx, six);
    if (err_math3d) return;
    ts[k] = tk;
    x[k] = 0.0f;
    place(sts, sx, six, p, q, ts, x, ix);
    return;
  }
  const std::array<Vec3i, 2> ordered{w[f], w[s]};
  const A2f tord{t[f], t[s]};
  if (parallel(w[0], w[1])) {
    // One equation twice (with all three coefficients, since no column
    // is zero): inconsistent, or a general plane.
    if (!proportional_consistent(w[0], t[0], w[1], t[1])) {
      fail(mess_2x3);
      return;
    }
    resolv_sist_1x3(ordered[0], tord[0], ts, x, ix);
    return;
  }
  solve_line(ordered, tord, ts, x, ix);
}

void resolv_sist_3x3(const Mat3i& w, const Vec3f& t, Vec3f& ts, Vec3f& x, Vec3i& ix) {
  start(ts, x, ix);
  const __int128 det = detail::determ_exact(w);
  if (det != 0) {
    for (int k = 0; k < 3; ++k) {
      Mat3f m{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = j == k ? t[i] : float(w[i][j]);
      ts[k] = quot(determ_a_r(m), double(det));
    }
    x.fill(0.0f);
    return;
  }
  bool zr[3];
  int nzr = 0;
  for (int i = 0; i < 3; ++i) nzr += (zr[i] = zero_row(w[i]));
  for (int i = 0; i < 3; ++i)
    if (zr[i] && !(std::abs(t[i]) < eps)) {
      fail(mess_3x3);
      return;
    }
  if (nzr == 3) {
    ix = {1, 2, 3};
    return;
  }
  if (nzr == 2) {
    const int i = !zr[0] ? 0 : (!zr[1] ? 1 : 2);
    resolv_sist_1x3(w[i], t[i], ts, x, ix);
    return;
  }
  if (nzr == 1) {
    const int z = zr[0] ? 0 : (zr[1] ? 1 : 2);
    int a, b;
    others(z, a, b);
    resolv_sist_2x3({w[a], w[b]}, {t[a], t[b]}, ts, x, ix);
    return;
  }
  // Rank 2: two independent equations give the line, the third must hold
  // on it. Rank 1: three multiples of one equation.
  static constexpr int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  for (const auto& pr : pairs) {
    if (parallel(w[pr[0]], w[pr[1]])) continue;
    resolv_sist_2x3({w[pr[0]], w[pr[1]]}, {t[pr[0]], t[pr[1]]}, ts, x, ix);
    if (err_math3d) return;
    if (!holds(w[pr[2]], t[pr[2]], ts)) fail(mess_3x3);
    return;
  }
  if (!proportional_consistent(w[0], t[0], w[1], t[1]) ||
      !proportional_consistent(w[0], t[0], w[2], t[2])) {
    fail(mess_3x3);
    return;
  }
  resolv_sist_1x3(w[0], t[0], ts, x, ix);
}

}  // namespace math_3d
