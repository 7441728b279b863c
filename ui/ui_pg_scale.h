#pragma once
// Nice-number scales of the presentation graphics. Private to ui/ (and its
// tests).

#include <string>
#include <vector>

namespace ui::detail {

struct ScaleTicks {
  std::vector<double> values;  // tick values inside the range, ascending
  double step = 0.0;           // 1, 2 or 5 times a power of ten
  int decimals = 0;            // decimals that tell the ticks apart
  bool exponent = false;       // numbers written as mantissa and exponent
  int digits = 0;              // mantissa decimals when `exponent`
};

// Ticks at the multiples of a nice step that lie in [min(a, b), max(a, b)],
// about `target` of them (never more than 2.5 times as many). An empty or
// non-finite range gives no ticks.
ScaleTicks nice_ticks(double a, double b, int target = 6);

// A tick value as the scale writes it: fixed decimals, or mantissa and
// exponent ("1.5E+06") for values of a million and more or steps below
// 0.0001; never "-0".
std::string scale_number(double v, const ScaleTicks& t);

}  // namespace ui::detail
