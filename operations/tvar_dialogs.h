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
// mode 0 sum, 1 average.
void summation_average_profiles(int mode, int& status, std::string& message);
void difference_profiles(int& status, std::string& message);
void showprofile_config();
void sortprofile_config();
void deleteprofile();
void insert_exclreg(float xmin, float xmax, int& status, std::string& message);
void admin_exclreg();
void playing_graphmulti();
void show_pfitting(int& status);
void run_mondrake(int& status);
void run_mdcyc(std::string& arguments, int& status, std::string& message);

}  // namespace tvar_dialogs
