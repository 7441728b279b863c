// Degree trigonometry, Bessel functions, integer arithmetic, the hypotenuse,
// the negligibility tests and the module state of math_gen.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>

#include "utilities/math_gen.h"

using namespace math_gen;

namespace {

// Restores the module tolerance after a test that changes it.
struct EpsgGuard {
  // The tolerance is global to the module, so a changed value would leak into later tests. The
  // destructor also runs when a fatal assertion leaves the test early.
  ~EpsgGuard() { set_epsg_default(); }
};

TEST(MathGenTrig, DegreeFunctionsAndClamping) {
  // The result type must follow the precision of the name; a silent promotion to double would stop
  // compilation here.
  static_assert(std::is_same_v<decltype(sind_sp(1.0f)), float>);
  static_assert(std::is_same_v<decltype(acosd_sp(1.0f)), float>);
  static_assert(std::is_same_v<decltype(atan2d_dp(1.0, 1.0)), double>);
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"sind_sp(30)", sind_sp(30.0f), 0.5},
      {"cosd_sp(60)", cosd_sp(60.0f), 0.5},
      {"tand_dp(45)", tand_dp(45.0), 1.0},
      {"asind_sp(0.5)", asind_sp(0.5f), 30.0},
      {"acosd_sp(0.5)", acosd_sp(0.5f), 60.0},
      {"acosd_sp(1.0000001)", acosd_sp(1.0000001f), 0.0},
      {"acosd_sp(-1.0000001)", acosd_sp(-1.0000001f), 180.0},
      {"acosd_dp(-2)", acosd_dp(-2.0), 180.0},
      {"asind_dp(2)", asind_dp(2.0), 90.0},
      {"asind_dp(-2)", asind_dp(-2.0), -90.0},
      {"asind_sp(1.5)", asind_sp(1.5f), 90.0},
      {"atand_sp(1)", atand_sp(1.0f), 45.0},
      {"atand_dp(-1)", atand_dp(-1.0), -45.0},
      {"atan2d_dp(0, -1)", atan2d_dp(0.0, -1.0), 180.0},
      {"atan2d_dp(-1, 0)", atan2d_dp(-1.0, 0.0), -90.0},
      {"atan2d_sp(1, 1)", atan2d_sp(1.0f, 1.0f), 45.0},
  };
  // Arguments beyond 1 in magnitude must be clamped: std::acos and std::asin give NaN there, and
  // EXPECT_NEAR fails on NaN.
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 2e-5) << c.what;
  // The angle is converted in double before the sine: no exact zeros.
  EXPECT_NE(sind_sp(180.0f), 0.0f);
  // The double nearest to pi gives a sine of about 1.2e-16, whereas pi rounded to float would give
  // about 9e-8 and fail this bound.
  EXPECT_LT(std::abs(sind_sp(180.0f)), 1e-15f);
  EXPECT_NE(cosd_dp(90.0), 0.0);
  EXPECT_LT(std::abs(cosd_dp(90.0)), 1e-15);
  // The double nearest to pi/2 is not exactly pi/2, so the tangent is huge, about 1.6e16, but
  // finite.
  EXPECT_TRUE(std::isfinite(tand_dp(90.0)));
  EXPECT_GT(std::abs(tand_dp(90.0)), 1e15);
}

TEST(MathGenTrig, QuadrantArctangent) {
  struct Case {
    double y, x;
    bool deg;
    double want;
  } cases[] = {
      {0.000001, 0.000001, false, 0.0},
      {0.000001, 0.000001, true, 0.0},
      {1, 0.000001, true, 90.0},
      {-1, -1, true, -135.0},
      {0, -1, false, M_PI},
      {-1, 0, true, -90.0},
      {1, 1, true, 45.0},
      {1, -2, true, 180.0 - std::atan(0.5) * 180 / M_PI},
      {-2, 1, false, -std::atan(2.0)},
  };
  for (const auto& c : cases) {
    double ang = 99;
    float angs = 99;
    // Without the last argument the angle comes back in radians.
    if (c.deg) {
      rtan_dp(c.y, c.x, ang, degrees);
      rtan_sp(float(c.y), float(c.x), angs, degrees);
    } else {
      rtan_dp(c.y, c.x, ang);
      rtan_sp(float(c.y), float(c.x), angs);
    }
    // The tight bound shows that a tiny x is treated as zero: for y = 1 and x = 0.000001 the true
    // angle is about 5.7e-5 degrees short of 90.
    EXPECT_NEAR(ang, c.want, 1e-12) << c.y << "," << c.x;
    EXPECT_NEAR(angs, c.want, 2e-5) << c.y << "," << c.x;
  }
  double ang = 1;
  rtan_dp(0.000001, 0.000001, ang);
  // With both arguments tiny the angle is exactly 0, not the 45 degrees their ratio would suggest.
  EXPECT_EQ(ang, 0.0);
}

TEST(MathGenBessel, AgreeWithTheStandardLibrary) {
  for (double x = -30.0; x <= 30.0; x += 0.37) {
    // The reference is evaluated at the rounded argument. Near 30 the rounding alone can reach
    // about 1e-6, more than the tolerance of 2e-7.
    const float xf = float(x);
    EXPECT_NEAR(bessj0(xf), std::cyl_bessel_j(0.0, std::abs(double(xf))), 2e-7) << x;
    const double j1 = std::cyl_bessel_j(1.0, std::abs(double(xf)));
    // std::cyl_bessel_j is defined for non-negative arguments only, so it gets |x| and the sign is
    // restored here: J1 is odd, J0 even.
    EXPECT_NEAR(bessj1(xf), xf < 0 ? -j1 : j1, 2e-7) << x;
    for (int n : {2, 3, 5, 9}) {
      double jn = std::cyl_bessel_j(double(n), std::abs(double(xf)));
      // J_n(-x) = (-1)^n J_n(x), so only odd orders change sign.
      if (xf < 0 && n % 2) jn = -jn;
      EXPECT_NEAR(bessj(n, xf), jn, 2e-6) << "n=" << n << " x=" << x;
    }
  }
}

TEST(MathGenBessel, EdgeCases) {
  EXPECT_EQ(bessj0(0.0f), 1.0f);
  EXPECT_EQ(bessj1(0.0f), 0.0f);
  EXPECT_EQ(bessj0(5e-6f), 1.0f);
  // An argument this small counts as zero; the true value would be about 2.5e-6 in magnitude.
  EXPECT_EQ(bessj1(-5e-6f), 0.0f);
  // The mirrored values must be equal bit for bit, both at a small and at a large argument.
  EXPECT_EQ(bessj1(-3.0f), -bessj1(3.0f));
  EXPECT_EQ(bessj1(-12.0f), -bessj1(12.0f));
  EXPECT_EQ(bessj(2, 0.0f), 0.0f);
  EXPECT_EQ(bessj(3, -10.0f), -bessj(3, 10.0f));  // upward recurrence
  EXPECT_EQ(bessj(3, -2.0f), -bessj(3, 2.0f));    // downward recurrence
  EXPECT_EQ(bessj(2, -4.0f), bessj(2, 4.0f));
  EXPECT_EQ(bessj(0, 2.5f), bessj0(2.5f));
  EXPECT_EQ(bessj(1, 2.5f), bessj1(2.5f));
  // A negative order follows J_-n = (-1)^n J_n.
  EXPECT_EQ(bessj(-3, 2.0f), -bessj(3, 2.0f));
  EXPECT_EQ(bessj(-2, 2.0f), bessj(2, 2.0f));
}

TEST(MathGenInteger, FactorialGcdLcm) {
  struct F {
    int n, want;
  } facts[] = {{0, 1},
               {1, 1},
               {-1, 1},
               {5, 120},
               {-3, 6},
               {-4, 24},
               {12, 479001600},
               // Beyond 12! the result would overflow: 0 marks it.
               {13, 0},
               {-13, 0},
               {INT_MIN, 0},
               {INT_MAX, 0}};
  // The sign of n is ignored, so -3 gives 3! = 6. The largest result that fits is 12! = 479001600,
  // as 13! is 6227020800.
  for (const auto& f : facts) EXPECT_EQ(factorial(f.n), f.want) << f.n;

  struct G {
    int a, b, gcd, lcm;
  } pairs[] = {
      {12, 8, 4, 24},
      {8, 12, 4, 24},
      {7, 5, 1, 35},
      {6, 6, 6, 6},
      {4, 6, 2, 12},
      {3, 4, 1, 12},
      // Prime factors beyond the square root of the larger argument.
      {2, 3, 1, 6},
      {6, 10, 2, 30},
      {1, 9, 1, 9},
      {97, 89, 1, 8633},
      // Zero and negative arguments.
      {0, 5, 5, 0},
      {-12, 8, 4, 24},
      {0, 0, 0, 0},
      // Multiples beyond the int range, and the one unrepresentable gcd.
      {65536, 65537, 1, 0},
      {INT_MAX, INT_MAX - 1, 1, 0},
      {INT_MIN, 0, 0, 0},
      {INT_MIN, 6, 2, 0},
  };
  // A multiple that does not fit in an int is returned as 0: 65536 * 65537 is 4295032832. A zero
  // argument also gives 0, so the result alone does not tell the two apart. For INT_MIN and 0 the
  // divisor would be 2^31, which an int cannot hold.
  for (const auto& p : pairs) {
    EXPECT_EQ(pgcd(p.a, p.b), p.gcd) << p.a << "," << p.b;
    EXPECT_EQ(ppcm(p.a, p.b), p.lcm) << p.a << "," << p.b;
  }
}

TEST(MathGenScalar, PythagAndNegligibility) {
  EXPECT_EQ(pythag_dp(3, 4), 5.0);
  EXPECT_EQ(pythag_dp(-4, 3), 5.0);
  EXPECT_EQ(pythag_dp(0, 0), 0.0);
  EXPECT_EQ(pythag_sp(0, 0), 0.0f);
  // Squaring 1e30 overflows a float and squaring 3e-30 underflows to zero, so a plain root of the
  // sum of squares in single precision would fail both of these.
  EXPECT_FLOAT_EQ(pythag_sp(1.0e30f, 1.0e30f), 1.4142135e30f);
  EXPECT_FLOAT_EQ(pythag_sp(3e-30f, 4e-30f), 5e-30f);
  EXPECT_DOUBLE_EQ(pythag_dp(1e300, 1e300), std::sqrt(2.0) * 1e300);

  EpsgGuard guard;
  // The bound is inclusive: a value equal to the tolerance is still negligible, whatever its sign.
  EXPECT_TRUE(negligibler(1.0e-5f));
  EXPECT_TRUE(negligibler(-1.0e-5f));
  EXPECT_FALSE(negligibler(1.1e-5f));
  EXPECT_TRUE(negligiblec({6e-6f, 8e-6f}));
  // Both parts lie below 1.0e-5, but the modulus is about 1.08e-5. The test therefore goes by the
  // modulus and not by each part.
  EXPECT_FALSE(negligiblec({6e-6f, 9e-6f}));
  set_epsg(0.01f);
  EXPECT_TRUE(negligibler(0.005f));
  set_epsg_default();
  // The same value changes its verdict once the default tolerance is back.
  EXPECT_FALSE(negligibler(0.005f));
  EXPECT_EQ(epsg, 1.0e-5f);
}

TEST(MathGenState, InitClearsTheError) {
  err_mathgen = true;
  err_mathgen_mess = " something";
  init_err_mathgen();
  EXPECT_FALSE(err_mathgen);
  // A cleared message may be empty or consist of blanks; both leave no other character to find.
  EXPECT_EQ(err_mathgen_mess.find_last_not_of(' '), std::string::npos);
}

}  // namespace
