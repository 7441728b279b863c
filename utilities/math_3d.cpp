// math_3d: module state, products, determinants and inverses, rotations,
// lengths, coordinate conversions, the plane through three points and the
// symmetric 3 x 3 eigenproblem.
#include "utilities/math_3d.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "utilities/math_gen.h"

namespace math_3d {

namespace {
// Free functions compute their results from fixed-size arrays, and the file-local helpers hold the
// arithmetic they share: one adjugate feeds all three inverses, and one matrix-vector product
// serves the rotations and veclength. The shared state is the error flag with its message, and
// eps. matrix_inverse and matrix_diageigen clear the error on entry and set it on failure, so a
// caller must read it before the next such call. The conversions from Cartesian coordinates read
// eps to decide when a point is too near the Z axis to have an azimuth, and then return 0 for it.
constexpr double to_rad = 0.017453292519943295;
constexpr double to_deg = 57.29577951308232;
constexpr double pi = 3.141592653589793;

// The emptiness test must come first: the default mode is an empty view, on which mode[0] is not
// allowed.
bool degree_mode(std::string_view mode) {
  return !mode.empty() && (mode[0] == 'D' || mode[0] == 'd');
}

template <class T>
std::array<T, 3> cross(const std::array<T, 3>& u, const std::array<T, 3>& w) {
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// Narrows by clamping, not wrapping: the diagonal matrix with entries 2000 has determinant
// 8000000000, which comes out as 2147483647.
int saturate(__int128 v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

// The adjugate (transposed cofactors) and the determinant a11 b11 + a12 b21 + a13 b31.
template <class T>
std::array<std::array<T, 3>, 3> adjugate(const std::array<std::array<T, 3>, 3>& a, T& det) {
  std::array<std::array<T, 3>, 3> b{};
  b[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  b[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  b[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  b[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  b[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  b[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  b[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  b[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  b[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  // Expansion along the first row of a reuses the cofactors already stored in the first column of
  // b.
  det = a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0];
  return b;
}

template <class T>
std::array<std::array<T, 3>, 3> invert(const std::array<std::array<T, 3>, 3>& a, T smallest) {
  T det;
  auto b = adjugate(a, det);
  // The bound is the smallest normal number, so the reciprocal below stays finite.
  if (std::abs(det) <= smallest) return {};
  const T r = T(1) / det;
  for (auto& row : b)
    for (auto& v : row) v *= r;
  return b;
}

// Products and sums are formed in double and narrowed once per component, which limits the loss
// when large terms cancel.
Vec3f apply(const Mat3f& m, const Vec3f& x) {
  Vec3f y{};
  for (int i = 0; i < 3; ++i)
    y[i] = float(double(m[i][0]) * x[0] + double(m[i][1]) * x[1] + double(m[i][2]) * x[2]);
  return y;
}
}  // namespace

namespace detail {
__int128 determ_exact(const Mat3i& a) {
  // Widening the first factor makes the whole product 128-bit. Each product is at most 2^93 in
  // size, so the sum of six stays below 2^96.
  auto p = [](int x, int y, int z) { return __int128(x) * y * z; };
  return p(a[0][0], a[1][1], a[2][2]) + p(a[0][1], a[1][2], a[2][0]) +
         p(a[0][2], a[1][0], a[2][1]) - p(a[0][2], a[1][1], a[2][0]) -
         p(a[0][0], a[1][2], a[2][1]) - p(a[0][1], a[1][0], a[2][2]);
}
}  // namespace detail

void init_err_math3d() {
  err_math3d = false;
  err_math3d_mess.clear();
}

void set_eps(float value) { eps = value; }
// Repeats the initial value of eps in the header; the two must be kept equal.
void set_eps_default() { eps = 1.0e-5f; }

Vec3f cross_product_sp(const Vec3f& u, const Vec3f& w) { return cross(u, w); }
Vec3d cross_product_dp(const Vec3d& u, const Vec3d& w) { return cross(u, w); }

int determ_a_i(const Mat3i& a) { return saturate(detail::determ_exact(a)); }

float determ_a_r(const Mat3f& a) {
  return a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
         a[0][2] * a[1][1] * a[2][0] - a[0][0] * a[1][2] * a[2][1] - a[0][1] * a[1][0] * a[2][2];
}

int determ_v_i(const Vec3i& a, const Vec3i& b, const Vec3i& c) {
  auto m = [](int x, int y) { return __int128(x) * y; };
  return saturate(__int128(a[0]) * (m(b[1], c[2]) - m(b[2], c[1])) +
                  __int128(a[1]) * (m(b[2], c[0]) - m(b[0], c[2])) +
                  __int128(a[2]) * (m(b[0], c[1]) - m(b[1], c[0])));
}

float determ_v_r(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

Mat3f invert_sp(const Mat3f& a) { return invert(a, FLT_MIN); }
Mat3d invert_dp(const Mat3d& a) { return invert(a, DBL_MIN); }

void matrix_inverse(const Mat3f& a, Mat3f& b, int& status) {
  status = 0;
  init_err_math3d();
  float det;
  // The adjugate is complete before b is assigned and a is not read afterwards, so a and b may be
  // the same matrix.
  b = adjugate(a, det);
  if (std::abs(det) < 1.0e-20f) {
    status = 1;
    err_math3d = true;
    err_math3d_mess = "Singular Matrix: inversion impossible";
    return;
  }
  const float r = 1.0f / det;
  for (auto& row : b)
    for (auto& v : row) v *= r;
}

Vec3f rotate_ox(const Vec3f& x, float angle) {
  const float c = math_gen::cosd_sp(angle), s = math_gen::sind_sp(angle);
  return apply({{{1, 0, 0}, {0, c, -s}, {0, s, c}}}, x);
}

Vec3f rotate_oy(const Vec3f& x, float angle) {
  const float c = math_gen::cosd_sp(angle), s = math_gen::sind_sp(angle);
  // The minus sign sits in the lower left here, unlike in the X and Z matrices, to keep the turn
  // counter-clockwise: (0, 0, 1) turned by 90 degrees goes to (1, 0, 0).
  return apply({{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}}, x);
}

Vec3f rotate_oz(const Vec3f& x, float angle) {
  const float c = math_gen::cosd_sp(angle), s = math_gen::sind_sp(angle);
  return apply({{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}}, x);
}

float veclength(const Mat3f& a, const Vec3f& b) {
  const Vec3f y = apply(a, b);
  // Squaring in double keeps large float components from overflowing before the root is taken.
  return float(std::sqrt(double(y[0]) * y[0] + double(y[1]) * y[1] + double(y[2]) * y[2]));
}

// --- Coordinate conversions ------------------------------------------------------
// The _sp forms turn degrees into radians in double and keep the angle in
// float; radians go back to degrees with the factor held in float.

void get_cart_from_cylin_sp(float rho, float phi, float z, Vec3f& xo, std::string_view mode) {
  if (degree_mode(mode)) phi = float(double(phi) * to_rad);
  xo = {rho * std::cos(phi), rho * std::sin(phi), z};
}

void get_cart_from_cylin_dp(double rho, double phi, double z, Vec3d& xo, std::string_view mode) {
  if (degree_mode(mode)) phi *= to_rad;
  xo = {rho * std::cos(phi), rho * std::sin(phi), z};
}

void get_cylindr_coord_sp(const Vec3f& xo, float& rho, float& phi, float& z,
                          std::string_view mode) {
  z = xo[2];
  rho = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1]);
  // Near the Z axis both components are within eps and phi is set to 0 instead of following
  // rounding noise. Otherwise atan2 finds the quadrant: (0, 2, 5) gives rho 2 and phi pi/2, or 90
  // in degree mode.
  phi = (std::abs(xo[1]) > eps || std::abs(xo[0]) > eps) ? std::atan2(xo[1], xo[0]) : 0.0f;
  if (degree_mode(mode)) phi *= float(to_deg);
}

void get_cylindr_coord_dp(const Vec3d& xo, double& rho, double& phi, double& z,
                          std::string_view mode) {
  // eps is a float, so the double form works with the same tolerance, merely widened.
  const double e = eps;
  z = xo[2];
  rho = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1]);
  phi = (std::abs(xo[1]) > e || std::abs(xo[0]) > e) ? std::atan2(xo[1], xo[0]) : 0.0;
  if (degree_mode(mode)) phi *= to_deg;
}

void get_cart_from_spher_sp(float r, float theta, float phi, Vec3f& xo, std::string_view mode) {
  if (degree_mode(mode)) {
    theta = float(double(theta) * to_rad);
    phi = float(double(phi) * to_rad);
  }
  xo = {r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta),
        r * std::cos(theta)};
}

void get_cart_from_spher_dp(double r, double theta, double phi, Vec3d& xo, std::string_view mode) {
  if (degree_mode(mode)) {
    theta *= to_rad;
    phi *= to_rad;
  }
  xo = {r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta),
        r * std::cos(theta)};
}

namespace {
// Common body of both precisions; deg is passed in so that the float form multiplies by a float
// factor.
template <class T>
void spheric(const std::array<T, 3>& xo, T& r, T& theta, T& phi, std::string_view mode, T deg) {
  const T e = T(eps);
  r = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1] + xo[2] * xo[2]);
  // The origin has no direction, and dividing by r would fail, so both angles are 0.
  if (r <= T(0)) {
    theta = 0;
    phi = 0;
  } else {
    // Rounding can push the quotient just past 1 in size, where acos would return NaN.
    const T q = std::clamp(xo[2] / r, T(-1), T(1));
    theta = std::acos(q);
    // This compares an angle in radians with eps, so it must precede the conversion to degrees.
    // Unlike the cylindrical test on lengths, it does not depend on r. For (0, 0, -3), theta is pi
    // and phi 0.
    const bool on_axis = std::abs(theta) < e || std::abs(double(theta) - pi) < double(e);
    phi = on_axis ? T(0) : std::atan2(xo[1], xo[0]);
  }
  if (degree_mode(mode)) {
    theta *= deg;
    phi *= deg;
  }
}
}  // namespace

void get_spheric_coord_sp(const Vec3f& xo, float& r, float& theta, float& phi,
                          std::string_view mode) {
  spheric(xo, r, theta, phi, mode, float(to_deg));
}

void get_spheric_coord_dp(const Vec3d& xo, double& r, double& theta, double& phi,
                          std::string_view mode) {
  spheric(xo, r, theta, phi, mode, to_deg);
}

void get_plane_from_points(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, float& a, float& b,
                           float& c, float& d) {
  const Vec3f u{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const Vec3f w{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  // The order of the points sets the sign of the normal; swapping two of them negates all four
  // coefficients. Points (0, 0, 1), (1, 0, 1), (0, 1, 1) give n = (0, 0, 1) and d = -1, the plane
  // z = 1.
  const Vec3f n = cross(u, w);
  a = n[0];
  b = n[1];
  c = n[2];
  d = -(a * p2[0] + b * p2[1] + c * p2[2]);
}

// --- Symmetric eigenproblem (cyclic Jacobi) ----------------------------------------

void matrix_diageigen(const Mat3f& a, Vec3f& lambda, Mat3f& c) {
  init_err_math3d();
  constexpr float small = 1.0e-7f;
  constexpr float half_root2 = 0.70710677f;
  constexpr int max_sweeps = 50;
  // Upper triangle of a; the lower one stays 0 and is never read.
  Mat3f w{};
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) w[i][j] = a[i][j];
  // Starts the accumulated eigenvectors at the identity. a has been copied by now, so c may be the
  // same matrix as a.
  c = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Rotations keep the sum of squares of the whole matrix, so whatever leaves the off-diagonal
  // entries shows up as growth of this diagonal sum. That growth is the convergence measure.
  double s0 = double(w[0][0]) * w[0][0] + double(w[1][1]) * w[1][1] + double(w[2][2]) * w[2][2];
  static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int sweep = 0; sweep < max_sweeps; ++sweep) {
    for (const auto& pq : pairs) {
      const int p = pq[0], q = pq[1];
      const float d = w[p][p] - w[q][q];
      float cs, sn;
      if (std::abs(d) > small) {
        // A negligible coupling between clearly different diagonal entries is dropped without a
        // rotation.
        if (!(std::abs(w[p][q]) > small)) {
          w[p][q] = 0.0f;
          continue;
        }
        // g carries the sign of d, so cs stays at least about 0.707 and the division by it is
        // harmless. With diagonal entries 4 and 1 and off-diagonal 2: d = 3, g = 4, h = 5, cs =
        // 0.894, sn = 0.447, and the diagonal becomes 5 and 0.
        const double g = 2.0 * w[p][q] * std::abs(d) / d;
        const double h = std::sqrt(double(d) * d + g * g);
        cs = float(std::sqrt((std::abs(d) / h + 1.0) * 0.5));
        sn = float(g / (2.0 * cs * h));
      } else {
        // For nearly equal diagonal entries the angle is 45 degrees whatever the coupling, which
        // also avoids dividing by d.
        cs = sn = half_root2;
      }
      // R: the identity but for Rpp = cs, Rqp = sn, Rpq = sn, Rqq = -cs.
      double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      r[p][p] = cs;
      r[q][p] = sn;
      r[p][q] = sn;
      r[q][q] = -cs;
      double s[3][3], rs[3][3];
      // Rebuilds the full symmetric matrix from the upper triangle; the loops below then form R^T
      // S R and store only its upper part.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s[i][j] = i <= j ? w[i][j] : w[j][i];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double acc = 0;
          for (int k = 0; k < 3; ++k) acc += s[i][k] * r[k][j];
          rs[i][j] = acc;
        }
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
          double acc = 0;
          for (int k = 0; k < 3; ++k) acc += r[k][i] * rs[k][j];
          w[i][j] = float(acc);
        }
      // This entry vanishes in exact arithmetic; setting it removes the rounding residue.
      w[p][q] = 0.0f;
      for (int k = 0; k < 3; ++k) {
        // Multiplies c by R on the right. The old c[k][p] is saved because the next line
        // overwrites it while the one after still needs it.
        const float ckp = c[k][p];
        c[k][p] = cs * ckp + sn * c[k][q];
        c[k][q] = sn * ckp - cs * c[k][q];
      }
    }
    // Entry i belongs to column i of c. Being stored after each sweep, the latest estimates remain
    // in the outputs even when the sweep limit is reached.
    lambda = {w[0][0], w[1][1], w[2][2]};
    const double s = double(lambda[0]) * lambda[0] + double(lambda[1]) * lambda[1] +
                     double(lambda[2]) * lambda[2];
    // Relative growth over the sweep: a diagonal sum going from 17 to 25 gives 0.32, so another
    // sweep follows.
    const double change = 1.0 - s0 / s;
    if (!(change > 1.0e-7)) return;  // an undefined quotient (0/0) counts as converged
    s0 = s;
  }
  err_math3d = true;
  err_math3d_mess = " Convergence not reached in diagonalization";
}

}  // namespace math_3d
