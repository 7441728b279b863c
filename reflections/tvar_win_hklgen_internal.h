#pragma once
// What the sources of tvar_win_hklgen share: the module's state, the fields
// of each cell parameter and the metric of the current group.

#include <array>
#include <string>
#include <vector>

#include "crystal/crystal_types.h"
#include "crystal/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"

namespace tvar_win_hklgen::detail {

// The generator's state, kept for the whole run.
struct State {
  // a, b, c, alpha, beta, gamma of the generation.
  std::array<float, 6> HklCell{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  // Value of each parameter when its slider was last put to 0.
  std::array<float, 6> HklCellBase{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  // Divisor of each slider position: v = (p / divisor + 1) * base.
  std::array<float, 6> SliderDivisor{200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
  // The travel of the sliders (positions -40..40) as the range labels show it.
  std::string CoarseLenText = "20%";
  std::string FineLenText = "0.4%";
  std::string CoarseAngText = "20%";
  std::string FineAngText = "2%";
  // The last group accepted by dialog 157, and the metric its setting imposes.
  crystallographic_symmetry::Space_Group SpgValid;
  reflections_utilities::Cell_Metric HklMetric = reflections_utilities::Cell_Metric::unknown;
  // Records of the generation.
  crystallographic_symmetry::Space_Group SpgGen;
  std::string SpgGenSymbol;  // the symbol SpgGen was built from
  crystal_types::Cryst_Cell HklCellRec;
  std::vector<reflections_utilities::Hkl_Reflect> HklWork;
};
State& state();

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
