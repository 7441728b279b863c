#pragma once
// The reflection generator's windows: the modal space-group dialog 157 and
// the modeless dialog 156 that holds the cell, starts and stops the live
// generation and moves each cell parameter with a slider. The generated
// reflections go to hkl_refl / NHklRefl of the global state as ticks in the
// plot's x-space.

#include <array>
#include <string>
#include <vector>

#include "crystal/crystal_types.h"
#include "crystal/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"

namespace tvar_win_hklgen {

// ---------------------------------------------------------------- module state
// Kept for the whole run (closing the window keeps the cell).

// a, b, c, alpha, beta, gamma of the generation.
inline std::array<float, 6> HklCell{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
// Value of each parameter when its slider was last put to 0.
inline std::array<float, 6> HklCellBase{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
// Divisor of each slider position: v = (p / divisor + 1) * base.
inline std::array<float, 6> SliderDivisor{200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
// The travel of the sliders (positions -40..40) as the range labels show it.
inline std::string CoarseLenText = "20%";
inline std::string FineLenText = "0.4%";
inline std::string CoarseAngText = "20%";
inline std::string FineAngText = "2%";
// The last group accepted by dialog 157, and the metric its setting imposes.
inline crystallographic_symmetry::Space_Group SpgValid;
inline reflections_utilities::Cell_Metric HklMetric = reflections_utilities::Cell_Metric::unknown;
// Records of the generation.
inline crystallographic_symmetry::Space_Group SpgGen;
inline std::string SpgGenSymbol;  // the symbol SpgGen was built from
inline crystal_types::Cryst_Cell HklCellRec;
inline std::vector<reflections_utilities::Hkl_Reflect> HklWork;

// ---------------------------------------------------------------- operations

// Checks the plot's x-space and asks for the space group and the wavelength
// or time-of-flight constants (dialog 157): status 0 with SpgSymbol and
// CrystalSystem set, 1 with the reason ("Cancelled" for a cancel). A refused
// group leaves the last accepted one, its crystal system and the cell as
// they were.
void hklgen_validspgr(int& status, std::string& message);
// Range labels of the sliders, Fine boxes cleared, slider divisors reset.
void hklgen_initvalues();
// The idle state of dialog 156: buttons, texts, sliders off, the cell's
// constrained values set and its fields free or read-only by the metric.
void hklgen_configdialog();
// The cell into the six real fields.
void hklgen_putdialogvalues();
// The generation: the s range of the plot's X window, the cell from the
// fields, group, cell record and unique reflections, and the tick list with
// positions in the plot's x-space and heights from profile 1. status 0 when
// a list was made (possibly empty), 1 with the reason and the list untouched.
void hklgen_getdialogvalues(int& status, std::string& message);
// Handles the message of dialog 156 in MsgType / Msg.
void ihand_winhklgen();

}  // namespace tvar_win_hklgen
