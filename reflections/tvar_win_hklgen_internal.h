#pragma once
// What the sources of tvar_win_hklgen share: the fields of each cell
// parameter and the metric of the current group.

#include <array>

#include "crystal/reflections_utilities.h"

namespace tvar_win_hklgen::detail {

// The fields of dialog 156 that belong to one cell parameter.
struct Param {
  int field;    // real field
  int slider;   // track bar, positions -40..40
  int fine;     // Fine check box
  int left;     // range label left of the slider
  int right;    // range label right of it
  bool length;  // a, b, c (else an angle)
};
// a, b, c, alpha, beta, gamma.
extern const std::array<Param, 6> params;

// The metric of the cell: by the setting of the last accepted group where it
// is known, else by the crystal system's name; unknown for any other name.
reflections_utilities::Cell_Metric metric();
// Which parameters the metric leaves free.
std::array<bool, 6> free_parameters(reflections_utilities::Cell_Metric m);
// Sets the parameters that the metric fixes.
void constrain(reflections_utilities::Cell_Metric m, std::array<float, 6>& cell);

}  // namespace tvar_win_hklgen::detail
