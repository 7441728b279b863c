// math_gen: module state, degree trigonometry, Bessel functions, integer
// arithmetic, the hypotenuse and the negligibility tests.
#include "utilities/math_gen.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace math_gen {

namespace {
// The degree conversions multiply by these factors in double even in the float routines, so the
// narrowing to float comes last.
constexpr double to_rad = 0.017453292519943295;
constexpr double to_deg = 57.29577951308232;
constexpr double pi = 3.141592653589793;
constexpr double half_pi = 1.5707963267948966;
// The fixed threshold of rtan and of the Bessel functions near 0, held in
// single precision.
constexpr float small_arg = 1.0e-5f;
}  // namespace

namespace detail {
// Both bounds are tested before the narrowing cast, so a wide sum of 3000000000 becomes 2147483647
// instead of wrapping. traza_i relies on this.
int saturate_int(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}
}  // namespace detail

void init_err_mathgen() {
  err_mathgen = false;
  err_mathgen_mess.clear();
}

// epsg is shared by all threads, unlike the per-thread error state, so a change here alters the
// tolerance for every thread. A negative value would make negligibler false for every x.
void set_epsg(float value) { epsg = value; }
void set_epsg_default() { epsg = 1.0e-5f; }

// --- Degree trigonometry ----------------------------------------------------

float sind_sp(float x) { return float(std::sin(double(x) * to_rad)); }
double sind_dp(double x) { return std::sin(x * to_rad); }
float cosd_sp(float x) { return float(std::cos(double(x) * to_rad)); }
double cosd_dp(double x) { return std::cos(x * to_rad); }
float tand_sp(float x) { return float(std::tan(double(x) * to_rad)); }
double tand_dp(double x) { return std::tan(x * to_rad); }

// The clamps absorb rounding overshoot such as 1.0000001, for which std::asin would give NaN. A
// NaN argument fails both tests and stays NaN.
float asind_sp(float x) {
  if (x > 1.0f) return 90.0f;
  if (x < -1.0f) return -90.0f;
  return float(double(std::asin(x)) * to_deg);
}
double asind_dp(double x) {
  if (x > 1.0) return 90.0;
  if (x < -1.0) return -90.0;
  return std::asin(x) * to_deg;
}
float acosd_sp(float x) {
  if (x > 1.0f) return 0.0f;
  if (x < -1.0f) return 180.0f;
  return float(double(std::acos(x)) * to_deg);
}
double acosd_dp(double x) {
  if (x > 1.0) return 0.0;
  if (x < -1.0) return 180.0;
  return std::acos(x) * to_deg;
}
// The radian angle is rounded to float before scaling, so the result is rounded twice and can
// differ in the last digit from a narrowed atand_dp.
float atand_sp(float x) {
  const float r = float(std::atan(double(x)));
  return float(double(r) * to_deg);
}
double atand_dp(double x) { return std::atan(x) * to_deg; }
float atan2d_sp(float y, float x) {
  const float r = float(std::atan2(double(y), double(x)));
  return float(double(r) * to_deg);
}
double atan2d_dp(double y, double x) { return std::atan2(y, x) * to_deg; }

// --- Quadrant arctangent ---------------------------------------------------

namespace {
// The steps of rtan; each intermediate angle is rounded to T (float for rtan_sp).
template <class T>
T rtan_angle(T y, T x) {
  const double e = double(small_arg);
  const double ax = std::abs(double(x)), ay = std::abs(double(y));
  T ang;
  if (ax < e && ay < e) return T(0);
  // Near the vertical axis the quotient is skipped and the angle is a quarter turn, whatever the
  // sign of x; only the sign of y still matters.
  if (ax < e) {
    ang = T(half_pi);
  } else {
    // Dividing the smaller magnitude by the larger keeps the ratio at most 1. For y = 2, x = -1:
    // atan(0.5) = 0.4636, the complement is 1.1071, and the reflection for negative x gives
    // 2.0344.
    if (ay < ax) {
      ang = T(std::atan(double(T(ay / ax))));
    } else {
      const T t = T(std::atan(double(T(ax / ay))));
      ang = T(half_pi - double(t));
    }
    // The reflection must precede the sign change: (-1, -1) goes from pi/4 to 3pi/4 and then to
    // -3pi/4.
    if (x < 0) ang = T(pi - double(ang));
  }
  if (y < 0) ang = -ang;
  return ang;
}
}  // namespace

void rtan_sp(float y, float x, float& ang) { ang = rtan_angle<float>(y, x); }
void rtan_sp(float y, float x, float& ang, degrees_t) {
  ang = float(double(rtan_angle<float>(y, x)) * to_deg);
}
void rtan_dp(double y, double x, double& ang) { ang = rtan_angle<double>(y, x); }
void rtan_dp(double y, double x, double& ang, degrees_t) {
  ang = rtan_angle<double>(y, x) * to_deg;
}

// --- Bessel functions ------------------------------------------------------
// Rational approximations below |x| = 8 and the asymptotic form above (the
// published coefficient sets of the Numerical Recipes routines).

float bessj0(float x) {
  const double ax = std::abs(double(x));
  if (ax < double(small_arg)) return 1.0f;
  if (ax < 8.0) {
    const double y = double(x) * double(x);
    const double p =
        57568490574.0 +
        y * (-13362590354.0 +
             y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double q =
        57568490411.0 +
        y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y))));
    return float(p / q);
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  // The float literal is widened, so it keeps its single-precision value; dropping the suffix
  // would slightly shift the phase.
  const double xx = ax - double(0.785398164f);
  const double p = 1.0 + y * (-0.1098628627e-2 +
                              y * (0.2734510407e-4 + y * (-0.2073370639e-5 + y * 0.2093887211e-6)));
  const double q =
      -0.1562499995e-1 +
      y * (0.1430488765e-3 +
           y * (-0.6911147651e-5 + y * (0.7621095161e-6 + y * double(-0.934945152e-7f))));
  return float(std::sqrt(double(0.636619772f) / ax) * (std::cos(xx) * p - z * std::sin(xx) * q));
}

float bessj1(float x) {
  const double ax = std::abs(double(x));
  if (ax < double(small_arg)) return 0.0f;
  if (ax < 8.0) {
    const double y = double(x) * double(x);
    const double p =
        double(x) *
        (72362614232.0 +
         y * (-7895059235.0 +
              y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
    const double q =
        144725228442.0 +
        y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
    return float(p / q);
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  const double xx = ax - double(2.356194491f);
  const double p =
      1.0 +
      y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6))));
  const double q =
      0.04687499995 +
      y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
  double r = std::sqrt(double(0.636619772f) / ax) * (std::cos(xx) * p - z * std::sin(xx) * q);
  // The asymptotic form was evaluated at |x|. J1 is odd, so the sign is restored here; below 8 the
  // factor x in p already carries it.
  if (x < 0.0f) r = -r;
  return float(r);
}

float bessj(int n, float x) {
  if (n < 0) {
    // J_-n(x) = (-1)^n J_n(x); the order is widened so that -n cannot overflow.
    const long long m = -static_cast<long long>(n);
    // Only the order -2147483648 gets here, since its magnitude has no int value.
    if (m > INT_MAX) return 0.0f;
    const float v = bessj(int(m), x);
    return (m % 2 == 1) ? -v : v;
  }
  if (n == 0) return bessj0(x);
  if (n == 1) return bessj1(x);
  const double ax = std::abs(double(x));
  if (ax == 0.0) return 0.0f;
  double ans;
  const double tox = 2.0 / ax;
  // The upward recurrence is numerically stable only while the order stays below the argument;
  // otherwise rounding errors grow, so the other branch runs downward.
  if (ax > double(n)) {
    // Upward recurrence from J0 and J1.
    double bjm = bessj0(float(ax));
    double bj = bessj1(float(ax));
    for (int j = 1; j < n; ++j) {
      const double bjp = j * tox * bj - bjm;
      bjm = bj;
      bj = bjp;
    }
    ans = bj;
  } else {
    // Downward recurrence from an even start, normalised by the sum rule.
    const long long root = static_cast<long long>(std::sqrt(40.0f * float(n)));
    const long long m = 2 * ((static_cast<long long>(n) + root) / 2);
    const double bigno = double(1.0e10f), bigni = double(1.0e-10f);
    bool jsum = false;
    double bjp = 0.0, bj = 1.0, sum = 0.0;
    ans = 0.0;
    for (long long j = m; j > 0; --j) {
      const double bjm = double(j) * tox * bj - bjp;
      bjp = bj;
      bj = bjm;
      // All four running values share one arbitrary scale, so they must shrink together or the
      // final quotient would be wrong.
      if (std::abs(bj) > bigno) {
        bj *= bigni;
        bjp *= bigni;
        ans *= bigni;
        sum *= bigni;
      }
      // After step j, bj has order j - 1 and bjp order j. Since m is even, the toggle picks the
      // even orders, ending with order 0.
      if (jsum) sum += bj;
      jsum = !jsum;
      if (j == n) ans = bjp;
    }
    // J0 + 2(J2 + J4 + ...) = 1. The sum holds order 0 once, so doubling counts it twice and one
    // bj is taken off.
    sum = 2.0 * sum - bj;
    ans /= sum;
  }
  if (x < 0.0f && (n & 1)) ans = -ans;
  return float(ans);
}

// --- Integer arithmetic ----------------------------------------------------

int factorial(int n) {
  const long long m = n < 0 ? -static_cast<long long>(n) : n;
  // 12! = 479001600 fits in an int, while 13! = 6227020800 does not.
  if (m > 12) return 0;
  long long f = 1;
  for (long long k = 2; k <= m; ++k) f *= k;
  return int(f);
}

namespace {
// Euclid's algorithm on wide values, so that the magnitude of -2147483648 is representable. For 12
// and 18 the pairs are (18, 12), (12, 6), (6, 0), giving 6; two zeros give 0.
long long gcd_wide(long long u, long long v) {
  if (u < 0) u = -u;
  if (v < 0) v = -v;
  if (u < v) std::swap(u, v);
  while (v != 0) {
    const long long r = u % v;
    u = v;
    v = r;
  }
  return u;
}
}  // namespace

int pgcd(int a, int b) {
  const long long g = gcd_wide(a, b);
  return g > INT_MAX ? 0 : int(g);
}

int ppcm(int a, int b) {
  // This also keeps a zero divisor out of the division below, as gcd_wide(0, 0) is 0.
  if (a == 0 || b == 0) return 0;
  const long long ua = a < 0 ? -static_cast<long long>(a) : a;
  const long long ub = b < 0 ? -static_cast<long long>(b) : b;
  const long long l = ua / gcd_wide(ua, ub) * ub;  // at most 2^62: no overflow
  return l > INT_MAX ? 0 : int(l);
}

// --- Hypotenuse and negligibility -------------------------------------------

float pythag_sp(float a, float b) {
  const float p = std::abs(a), q = std::abs(b);
  if (p > q) {
    const float r = q / p;
    return p * float(std::sqrt(1.0f + r * r));
  }
  // Here p <= q, so both magnitudes are tiny; returning early avoids 0 / 0.
  if (q < FLT_MIN) return 0.0f;
  const float r = p / q;
  return q * float(std::sqrt(1.0f + r * r));
}

// Scaling by the larger magnitude keeps the squared ratio at most 1: 3e200 and 4e200 give 4e200 *
// 1.25 = 5e200, though their squares would overflow.
double pythag_dp(double a, double b) {
  const double p = std::abs(a), q = std::abs(b);
  if (p > q) {
    const double r = q / p;
    return p * std::sqrt(1.0 + r * r);
  }
  if (q < DBL_MIN) return 0.0;
  const double r = p / q;
  return q * std::sqrt(1.0 + r * r);
}

bool negligibler(float x) { return std::abs(x) <= epsg; }

bool negligiblec(complex_sp z) {
  // Squares of finite floats cannot overflow in double; the modulus is then rounded to the
  // precision of epsg before the comparison.
  const float mod = float(std::sqrt(double(z.real()) * z.real() + double(z.imag()) * z.imag()));
  return mod <= epsg;
}

}  // namespace math_gen
