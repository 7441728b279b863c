#pragma once
// The dialogs of the profile operations and the launchers of the refinement
// program. Status arguments are 0 done, 1 failed or cancelled; "Cancelled"
// marks a user cancel, which callers do not show.

#include <string>
#include <vector>

namespace tvar_dialogs {

void shift_profiles(int& status, std::string& message);
// graphical: 1 when the offsets are to be set with the mouse; selected[k-1]
// is 1 for each chosen profile k.
void offset_align_profiles(int& graphical, std::vector<int>& selected, int& status,
                           std::string& message);
void scalingx_profiles(int& graphical, std::vector<int>& selected, int& status,
                       std::string& message);
void scalingy_profiles(int& graphical, std::vector<int>& selected, int& status,
                       std::string& message);
void normalize_profiles(int& status, std::string& message);
// Every loaded profile's y (and variances) rescaled from its monitor to
// `target`, which becomes its monitor.
void normalize_to_monitor(float target);
void showprofile_config();
void sortprofile_config();
void deleteprofile();
// Dialog 121: the interval xmin..xmax (either order; the user may change
// it) is added to every profile ticked. status 1 with "Cancelled", or with
// the reason when the limits are not increasing or nothing is ticked.
void insert_exclreg(float xmin, float xmax, int& status, std::string& message);
// Dialog 110: the tree of the profiles and their regions, where regions are
// deleted or inserted; the plot is redrawn after each change.
void admin_exclreg();
// Dialog 147: the loaded profiles shown one at a time, stepped by hand or by
// a timer; the show flags and curve styles are restored on exit.
// Fills the tree of dialog 110 from the profile table.
void admin_exclreg_loadtree();
void playing_graphmulti();
// The player's step from profile c of n: forward or in reverse, starting
// again at the other end with auto repeat, else staying at the end.
int player_next(int c, int n, bool reverse, bool repeat);
// Dialog 108: the picked profile-fitting values; status 0 after OK, 1 after
// Return or a refusal.
void show_pfitting(int& status);
// Asks for the control file (and the data file when it needs one), then
// empties the profile table, runs the refinement program and loads its
// profile file into slot 1. status 0 when loaded; 1 with "Cancelled" when a
// file dialog was cancelled (the table is then as it was), or 1 after a
// failed load (the launcher has shown its box).
void run_mondrake(int& status, std::string& message);
// Dialog 151: the arguments of a sequential refinement, its control file
// (without ".pcr") and data file code each one argument, whole; a name past
// the single run's bounds (the control file with its ".pcr", as the program
// reads it) is refused with that run's box, and the dialog stays. status 0
// on OK, 1 with "Cancelled" on Cancel.
void run_mdcyc(std::vector<std::string>& arguments, int& status, std::string& message);

}  // namespace tvar_dialogs
