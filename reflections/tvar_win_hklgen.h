#pragma once
// The reflection generator's windows: the modal space-group dialog 157 and
// the modeless dialog 156 that holds the cell, starts and stops the live
// generation and moves each cell parameter with a slider. The generated
// reflections go to hkl_refl / NHklRefl of the global state as ticks in the
// plot's x-space.

#include <array>
#include <string>

namespace tvar_win_hklgen {

// ---------------------------------------------------------------- the cell
// Kept for the whole run (closing the window keeps the cell).

// a, b, c, alpha, beta, gamma of the generation.
const std::array<float, 6>& hkl_cell();
// Replaces the cell (the dialog's fields show it when next put).
void set_hkl_cell(const std::array<float, 6>& cell);
// Slider i: the value it moves from (its base when it was last put to 0) and
// the divisor of its position: v = (p / divisor + 1) * base.
float slider_base(int i);
float slider_divisor(int i);
// Forgets the setting of the last accepted group: the metric of the cell
// follows the crystal system's name again.
void forget_group_metric();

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
