// The per-profile conversions between 2theta, time of flight, d, Q and s.

#include <algorithm>
#include <cmath>
#include <limits>

#include "profiles/tvar_xspace.h"
#include "state/io_messages.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace tvar_xspace {

namespace g = tvar_param_global;

namespace {

// The two factors fold the halving of 2theta into the change between degrees and radians. They are
// reciprocals of each other, as are kTwoPi and kInvTwoPi, so a conversion there and back returns
// the start value up to rounding; change both of a pair or neither.
constexpr float kDegToRadTheta = 0.0087266667f;  // 3.1416 / 360
constexpr float kRadThetaToDeg = 114.59129f;     // 360 / 3.1416
constexpr float kTwoPi = 6.2832f;                // 2 * 3.1416
constexpr float kInvTwoPi = 0.15915458f;         // 1 / 6.2832
// check_onedtt1dtt2 uses the same threshold when it refuses dtt1 = 0 without a dtt2, the case in
// which the linear branch of tof_to_d would divide by zero.
constexpr float kTinyDtt2 = 1.0E-20f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A negative npts counts as no points, and an npts beyond the size of x is cut to that size, so
// the loops stay inside the array.
std::size_t points(const typebas& bas) {
  return bas.npts > 0 ? std::min(static_cast<std::size_t>(bas.npts), bas.x.size()) : 0;
}

// An array shorter than n is left as it is, not reversed in part.
template <class T>
void reverse_first(std::vector<T>& v, std::size_t n, bool allocated) {
  if (allocated && v.size() >= n)
    std::reverse(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
}

// Without points the old limits stay; ymin and ymax also stay when y is shorter than x's n points.
void limits(typebas& bas) {
  const std::size_t n = points(bas);
  if (n == 0) return;
  const auto [xlo, xhi] =
      std::minmax_element(bas.x.begin(), bas.x.begin() + static_cast<std::ptrdiff_t>(n));
  bas.xmin = *xlo;
  bas.xmax = *xhi;
  if (bas.y.size() >= n) {
    const auto [ylo, yhi] =
        std::minmax_element(bas.y.begin(), bas.y.begin() + static_cast<std::ptrdiff_t>(n));
    bas.ymin = *ylo;
    bas.ymax = *yhi;
  }
}

// Deletes excluded region k (1-based) with the warning box.
void delete_region(typeadd& add, int k) {
  io_messages::error_message("The excluded region No. " + fortran_io::edit_i(k, 3) + " of\r" +
                             string_utilities::rtrim(add.FileName) +
                             " contains an invalid value.\r" +
                             "This excluded region will be deleted");
  // With three regions and k = 2, region 3 moves into slot 2 and the count drops to 2; the old
  // slot 3 keeps its values but lies past the count.
  for (int j = k; j < add.NExclReg; ++j) {
    add.ExclRegMin[static_cast<std::size_t>(j - 1)] = add.ExclRegMin[static_cast<std::size_t>(j)];
    add.ExclRegMax[static_cast<std::size_t>(j - 1)] = add.ExclRegMax[static_cast<std::size_t>(j)];
  }
  --add.NExclReg;
}

// A formula that falls as x grows turns the lower end of a region into the upper one, hence
// swapped; a rising one keeps the ends in place.
enum class Regions { swapped, in_place };

// The steps every converter takes after its points: reversal, limits,
// reflection positions and excluded regions (tested for ends <= 0 first
// when `test` is set).
template <class Refl, class Region>
void finish(typebas& bas, typeadd& add, bool reverse, Refl refl, Region region, Regions how,
            bool test) {
  if (reverse) invert_vectors(bas);
  limits(bas);
  const std::size_t nr =
      std::min(static_cast<std::size_t>(std::max(add.NRefl, 0)), add.ReflXpos.size());
  // Positions are converted where they stand and never reversed, so each keeps its index in the
  // reflection list.
  for (std::size_t j = 0; j < nr; ++j) add.ReflXpos[j] = refl(add.ReflXpos[j]);
  add.NExclReg = std::clamp(add.NExclReg, 0, g::MaxExclRegions);
  // Downwards, because delete_region shifts only the regions after k, which are already converted.
  // Going up, the region moved into slot k would be skipped.
  for (int k = add.NExclReg; k >= 1; --k) {
    const auto s = static_cast<std::size_t>(k - 1);
    float& lo = add.ExclRegMin[s];
    float& hi = add.ExclRegMax[s];
    if (test && (lo <= 0.0f || hi <= 0.0f)) {
      delete_region(add, k);
      continue;
    }
    // lo and hi refer to the stored values, so the new lower end waits in new_lo until the old lo
    // has been used. A d region of 1 to 2 becomes 3.1416 to 6.2832 in Q.
    if (how == Regions::swapped) {
      const float new_lo = region(hi);
      hi = region(lo);
      lo = new_lo;
    } else {
      lo = region(lo);
      hi = region(hi);
    }
  }
}

// A conversion whose points, reflections and regions share one formula.
template <class F>
void simple(typebas& bas, typeadd& add, F f, bool reverse) {
  const std::size_t n = points(bas);
  for (std::size_t i = 0; i < n; ++i) bas.x[i] = f(bas.x[i]);
  finish(bas, add, reverse, f, f, reverse ? Regions::swapped : Regions::in_place, false);
}

// Solves dtt2*d^2 + dtt1*d = t for d. With dtt1 = 2, dtt2 = 1 and t = 3, r is 4 and d is 1. The
// other root is tried only when the first is not positive; a negative radicand gives NaN, which is
// returned.
float tof_to_d(float t, float dtt1, float dtt2, bool reciprocal) {
  if (std::fabs(dtt2) > kTinyDtt2) {
    const float r = std::sqrt(dtt1 * dtt1 + 4.0f * dtt2 * t);
    float d = (-dtt1 + r) / (2.0f * dtt2);
    if (d <= 0.0f) d = (-dtt1 - r) / (2.0f * dtt2);
    return d;
  }
  // The product and the quotient can differ in the last bit: points and reflections take the
  // first, region ends the second.
  return reciprocal ? t * (1.0f / dtt1) : t / dtt1;
}

}  // namespace

void invert_vectors(typebas& bas) {
  const std::size_t n = points(bas);
  reverse_first(bas.x, n, true);
  reverse_first(bas.y, n, true);
  reverse_first(bas.ycalc, n, bas.has_ycalc);
  reverse_first(bas.sigma, n, bas.has_sigma);
  reverse_first(bas.istat, n, bas.has_istat);
  reverse_first(bas.bgr, n, bas.has_bgr);
}

void convert_prof_from2thetatodspace(typebas& bas, typeadd& add) {
  const float lambda = bas.xconv[0];
  const auto d = [lambda](float tt) { return lambda / (2.0f * std::sin(tt * kDegToRadTheta)); };
  const std::size_t n = points(bas);
  // From the last point down, so that a point at 2theta <= 0 takes the d of
  // the point after it; the last point has none and has no d.
  for (std::size_t i = n; i-- > 0;) {
    // With 2theta of 0, 0.5 and 1, the first point gets the d of 0.5. After the reversal the two
    // equal values stand last, so x still never falls.
    if (bas.x[i] > 0.0f)
      bas.x[i] = d(bas.x[i]);
    else
      bas.x[i] = i + 1 < n ? bas.x[i + 1] : kNaN;
  }
  finish(bas, add, true, d, d, Regions::swapped, true);
}

void convert_prof_fromdspaceto2theta(typebas& bas, typeadd& add) {
  const float lambda = bas.xconv[0];
  // A d below lambda/2 has no angle and gives NaN. For lambda = 2 and d = 2 the result is about 60
  // degrees.
  simple(
      bas, add, [lambda](float d) { return kRadThetaToDeg * std::asin(lambda / (2.0f * d)); },
      true);
}

void convert_prof_fromtoftodspace(typebas& bas, typeadd& add) {
  const float dtt1 = bas.xconv[0], dtt2 = bas.xconv[1];
  const auto point = [=](float t) { return tof_to_d(t, dtt1, dtt2, true); };
  const auto region = [=](float t) { return tof_to_d(t, dtt1, dtt2, false); };
  const std::size_t n = points(bas);
  for (std::size_t i = 0; i < n; ++i) bas.x[i] = point(bas.x[i]);
  finish(bas, add, false, point, region, Regions::in_place, true);
}

void convert_prof_fromdspacetotof(typebas& bas, typeadd& add) {
  const float dtt1 = bas.xconv[0], dtt2 = bas.xconv[1];
  // The inverse of tof_to_d: dtt1 = 2, dtt2 = 1 and d = 1 give 3 again.
  simple(
      bas, add, [=](float d) { return (dtt2 * d + dtt1) * d; }, false);
}

void convert_prof_fromdspacetoqspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float d) { return kTwoPi / d; }, true);
}

void convert_prof_fromqspacetodspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float q) { return kTwoPi / q; }, true);
}

void convert_prof_fromdspacetosspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float d) { return 1.0f / d; }, true);
}

void convert_prof_fromsspacetodspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float s) { return 1.0f / s; }, true);
}

void convert_prof_fromsspacetoqspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float s) { return kTwoPi * s; }, false);
}

void convert_prof_fromqspacetosspace(typebas& bas, typeadd& add) {
  simple(
      bas, add, [](float q) { return kInvTwoPi * q; }, false);
}

}  // namespace tvar_xspace
