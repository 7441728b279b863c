#pragma once
// Mouse handling of the plot, by plot mode and move mode. Each handler reads
// MsgType and Msg itself and acts on the message in hand.

#include <string>
#include <vector>

namespace tvar_mousebehavior {

// Move mode 0 in "single" and "multi", and the mode "calculation".
void mousemovement_normal();
// Move mode 1: drag the view.
void mousemovement_dragplot();
// Move mode 2: select an excluded band.
void mousemovement_selexclreg();
// Move modes 3, 4, 5 on the profiles whose flag is 1.
void mousemovement_offsetalign(const std::vector<int>& selected);
void mousemovement_scalingy(const std::vector<int>& selected);
void mousemovement_scalingx(const std::vector<int>& selected);
void mousemovement_graph2dcontour();

// The changes of the graphical and the numeric offset and scalings, on the
// profiles k with selected[k-1] == 1 (profiles beyond the array take no
// part). Offset: x and y, their limits and the excluded regions move.
void apply_offset(const std::vector<int>& selected, float dx, float dy);
// X (axis_x) or Y := a * value + b with the limits; X moves the excluded
// regions too, Y scales the variances by a^2. A factor that is not finite,
// zero, or (for X) negative changes nothing.
void apply_scaling(const std::vector<int>& selected, bool axis_x, float a, float b);
// Why the factor a of a scaling (denominator denom = present - reference)
// cannot be applied; empty when it can.
std::string scaling_refusal(double denom, double a, bool axis_x);
void mousemovement_graph3d();

// The most reflections one look-up lists.
inline constexpr int MaxHits = 28;

// Reflection ticks of the profile-file profile within 2 % of the visible X
// range of the pointer (x, y in data units), the pointer inside the tick
// band: count and list (MaxHits entries, 1-based reflection numbers in
// increasing order, 0 after them). found 1: a non-empty list that differs
// from the previous search's; changed 1: the list became empty.
void search_prf_refl(float x, float y, int& found, int& changed, int& count,
                     std::vector<int>& list);
// The same for the generated reflections (hkl_refl), within 1 % and below
// each reflection's height.
void search_hklgen_refl(float x, float y, int& found, int& changed, int& count,
                        std::vector<int>& list);
// Copies the listed reflections of the profile-file profile into the
// clipboard dialog 128 (loaded and shown when it is not), newest first.
void vercoderefle(int count, const std::vector<int>& list);

// The insertion dialog of an excluded region into chosen profiles, which the
// band selection opens when several profiles are loaded. The profile
// operations, which sit above the plot, install it (tvar_dialogs).
inline void (*insert_exclreg_dialog)(float xmin, float xmax, int& status,
                                     std::string& message) = nullptr;

// Calculation mode: a click at (x, y), in data units, changes the profile-
// fitting picks, the peak list or the background points; insert and del are
// the command flags of the list (nothing happens unless exactly one is on).
void point_fitting(float x, float y);
void peakdetection_insert_delete(float x, float y, bool insert, bool del);
void background_insert_delete(float x, float y, bool insert, bool del);
// The click of the current sub-mode (1 to 3; none in 4), then the redraw.
void pick_point(float x, float y);

}  // namespace tvar_mousebehavior
