// Nice-number scales.

#include "ui/ui_pg_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui::detail {

// Picks round tick values for an axis and writes them as text. nice_ticks settles the step first,
// then derives the ticks and the number format from it; scale_number needs that same ScaleTicks to
// write a value. A range of 0 to 10 with target 6 gives raw 1.67, step 2 and ticks 0, 2, 4, 6, 8,
// 10.
ScaleTicks nice_ticks(double a, double b, int target) {
  ScaleTicks t;
  double lo = std::min(a, b), hi = std::max(a, b);
  double range = hi - lo;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(range > 0.0)) return t;
  target = std::max(2, target);
  double raw = range / target;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double n = raw / mag;
  double m = n < 1.5 ? 1.0 : n < 3.0 ? 2.0 : n < 7.0 ? 5.0 : 10.0;
  t.step = m * mag;
  double first = std::ceil(lo / t.step - 1e-9) * t.step;
  double tol = t.step * 1e-6;
  for (int i = 0; i < 5 * target; ++i) {
    double v = first + i * t.step;
    if (v > hi + tol) break;
    if (std::fabs(v) < tol) v = 0.0;
    t.values.push_back(v);
  }
  double maxabs = std::max(std::fabs(lo), std::fabs(hi));
  // The small addend keeps a step such as 0.001, whose logarithm may land just under -3, from
  // flooring to -4 and gaining a decimal.
  int step_exp = static_cast<int>(std::floor(std::log10(t.step) + 1e-9));
  t.decimals = std::max(0, -step_exp);
  t.exponent = maxabs >= 1.0e6 || t.step < 1.0e-4;
  if (t.exponent) {
    int top_exp = static_cast<int>(std::floor(std::log10(maxabs)));
    t.digits = std::clamp(top_exp - step_exp, 0, 8);
  }
  return t;
}

std::string scale_number(double v, const ScaleTicks& t) {
  char buf[64];
  if (t.step > 0.0 && std::fabs(v) < t.step * 1e-6) v = 0.0;
  if (t.exponent && v != 0.0) {
    std::snprintf(buf, sizeof buf, "%.*E", t.digits, v);
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", t.exponent ? 0 : t.decimals, v);
  }
  std::string s = buf;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace ui::detail
