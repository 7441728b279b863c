// math_3d: three-dimensional mathematics. Cross products, determinants and
// inverses of 3 x 3 matrices, rotations about the axes, lengths in a
// non-orthonormal frame, Cartesian / cylindrical / spherical conversions,
// the plane through three points, the symmetric 3 x 3 eigenproblem, and the
// solvers of small linear systems with integer coefficients.
//
// Matrices are std::array<std::array<T, 3>, 3> with a[i][j] = row i,
// column j (0-based); vectors have three components. "_sp" and unsuffixed
// operations are single precision, "_dp" double, "_i" integer.
// Failures are reported through err_math3d / err_math3d_mess; nothing is
// shown, nothing thrown.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace math_3d {

using Vec3i = std::array<int, 3>;
using Vec3f = std::array<float, 3>;
using Vec3d = std::array<double, 3>;
using Mat3i = std::array<Vec3i, 3>;
using Mat3f = std::array<Vec3f, 3>;
using Mat3d = std::array<Vec3d, 3>;

// --- Module state -------------------------------------------------------------

inline bool err_math3d = false;
inline std::string err_math3d_mess;
// Tolerance of the coordinate conversions and of the consistency tests of
// the linear systems; changed only by set_eps and set_eps_default.
inline float eps = 1.0e-5f;

void init_err_math3d();
void set_eps(float value);
void set_eps_default();

// --- Products, determinants, inverses -------------------------------------------

Vec3f cross_product_sp(const Vec3f& u, const Vec3f& w);
Vec3d cross_product_dp(const Vec3d& u, const Vec3d& w);
// Determinants by the rule of Sarrus. The integer forms are computed
// without overflow and saturate at the int range.
int determ_a_i(const Mat3i& a);
float determ_a_r(const Mat3f& a);
int determ_v_i(const Vec3i& a, const Vec3i& b, const Vec3i& c);  // a . (b x c)
float determ_v_r(const Vec3f& a, const Vec3f& b, const Vec3f& c);
// The inverse, or the zero matrix when |det| is at most the smallest normal
// number of the precision. No error state is touched.
Mat3f invert_sp(const Mat3f& a);
Mat3d invert_dp(const Mat3d& a);
// b := inverse of a, status 0; when |det| < 1.0E-20: status 1, the error
// state set with "Singular Matrix: inversion impossible", b the adjugate.
void matrix_inverse(const Mat3f& a, Mat3f& b, int& status);

// --- Rotations and lengths ------------------------------------------------------

// x rotated counter-clockwise by angle degrees about the X, Y or Z axis.
Vec3f rotate_ox(const Vec3f& x, float angle);
Vec3f rotate_oy(const Vec3f& x, float angle);
Vec3f rotate_oz(const Vec3f& x, float angle);
// Length of a . b: with a the crystal-to-Cartesian matrix, the length of
// the crystal vector b.
float veclength(const Mat3f& a, const Vec3f& b);

// --- Coordinate conversions ---------------------------------------------------------
// A mode whose first character is 'D' or 'd' means angles in degrees;
// anything else (or none) radians. theta is measured from the Z axis, phi
// is the azimuth from the X axis.

void get_cart_from_cylin_sp(float rho, float phi, float z, Vec3f& xo, std::string_view mode = {});
void get_cart_from_cylin_dp(double rho, double phi, double z, Vec3d& xo,
                            std::string_view mode = {});
void get_cylindr_coord_sp(const Vec3f& xo, float& rho, float& phi, float& z,
                          std::string_view mode = {});
void get_cylindr_coord_dp(const Vec3d& xo, double& rho, double& phi, double& z,
                          std::string_view mode = {});
void get_cart_from_spher_sp(float r, float theta, float phi, Vec3f& xo, std::string_view mode = {});
void get_cart_from_spher_dp(double r, double theta, double phi, Vec3d& xo,
                            std::string_view mode = {});
void get_spheric_coord_sp(const Vec3f& xo, float& r, float& theta, float& phi,
                          std::string_view mode = {});
void get_spheric_coord_dp(const Vec3d& xo, double& r, double& theta, double& phi,
                          std::string_view mode = {});

// The plane a x + b y + c z + d = 0 through three points ((a, b, c) not
// normalised; all zero for collinear points).
void get_plane_from_points(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, float& a, float& b,
                           float& c, float& d);

// Eigenvalues (unsorted) and eigenvectors (columns of c) of the symmetric
// matrix a by cyclic Jacobi rotations on its upper triangle; after 50 sweeps
// without convergence the error state holds
// " Convergence not reached in diagonalization".
void matrix_diageigen(const Mat3f& a, Vec3f& lambda, Mat3f& c);

// --- Small linear systems with integer coefficients ---------------------------------
// w holds the coefficients (w[i][j]: variable j of equation i), t the
// right-hand sides. The solution set comes back as: variable i equals
// ts[i] + x[i] * P(ix[i]), with P(1), P(2), P(3) free parameters, or ts[i]
// when ix[i] is 0. A solution set that is a line uses one parameter, a
// plane two, all of space three.
//
// Each solver starts with ts = 0, x = 1, ix = 0 and a clear error state.
// An inconsistent system sets the error state with the solver's message
// ("Inconsistent solution (1x2)", "Inconsistent solution (1 x 3)",
// "Inconsistent solution (2x2)", "Inconsistent solution in (2x3)",
// "Inconsistent system (3 x 3)"). A consistent system whose solutions form
// a plane with no coordinate axis in it (one equation with three non-zero
// coefficients, up to a factor) cannot be written in this form: it is
// reported with the message of general_plane_mess and the outputs are left
// at their starting values.
inline constexpr const char* general_plane_mess =
    "Solution is a general plane ax+by+cz=t (1x3): no one-parameter form";

void resolv_sist_1x2(const std::array<int, 2>& w, float t, std::array<float, 2>& ts,
                     std::array<float, 2>& x, std::array<int, 2>& ix);
void resolv_sist_1x3(const Vec3i& w, float t, Vec3f& ts, Vec3f& x, Vec3i& ix);
void resolv_sist_2x2(const std::array<std::array<int, 2>, 2>& w, const std::array<float, 2>& t,
                     std::array<float, 2>& ts, std::array<float, 2>& x, std::array<int, 2>& ix);
void resolv_sist_2x3(const std::array<Vec3i, 2>& w, const std::array<float, 2>& t, Vec3f& ts,
                     Vec3f& x, Vec3i& ix);
void resolv_sist_3x3(const Mat3i& w, const Vec3f& t, Vec3f& ts, Vec3f& x, Vec3i& ix);

namespace detail {
// The exact integer determinant (no product of int entries overflows 128 bits).
__int128 determ_exact(const Mat3i& a);
}  // namespace detail

}  // namespace math_3d
