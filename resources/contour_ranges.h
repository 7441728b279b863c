#pragma once
// The ranges of the custom-fill contour settings, in one place for the
// Preferences page that shows them (its spin field included) and the drawing
// that uses them: the number of levels (a multiple of 4 from 4 to 20) and the
// granularity of the fill (3 to 50).
#include <algorithm>

namespace contour_ranges {

inline constexpr int LevelsMin = 4;
inline constexpr int LevelsMax = 20;
inline constexpr int LevelsStep = 4;  // the levels combo offers 4, 8, ..., 20
inline constexpr int GranularityMin = 3;
inline constexpr int GranularityMax = 50;

// A level count brought into the range and rounded down to a multiple of 4.
constexpr int levels(int n) {
  return std::clamp(n, LevelsMin, LevelsMax) / LevelsStep * LevelsStep;
}

constexpr int granularity(int n) { return std::clamp(n, GranularityMin, GranularityMax); }

}  // namespace contour_ranges
