// Profile operations whose dialogs are not in this build yet.

#include "operations/tvar_dialogs.h"
#include "state/tvar_pending.h"

namespace tvar_dialogs {

using tvar_pending::fail;
using tvar_pending::report;

void shift_profiles(int& status, std::string& message) { fail("Shift", status, message); }
void offset_align_profiles(int& graphical, std::vector<int>&, int& status, std::string& message) {
  graphical = 0;
  fail("Offset/Align", status, message);
}
void scalingx_profiles(int& graphical, std::vector<int>&, int& status, std::string& message) {
  graphical = 0;
  fail("Scaling X", status, message);
}
void scalingy_profiles(int& graphical, std::vector<int>&, int& status, std::string& message) {
  graphical = 0;
  fail("Scaling Y", status, message);
}
void normalize_profiles(int& status, std::string& message) {
  fail("Normalize(Monitor)", status, message);
}
void summation_average_profiles(int mode, int& status, std::string& message) {
  fail(mode == 0 ? "Summation" : "Average", status, message);
}
void difference_profiles(int& status, std::string& message) { fail("Difference", status, message); }
void showprofile_config() { report("Show"); }
void sortprofile_config() { report("Sorting"); }
void deleteprofile() { report("Delete"); }
void playing_graphmulti() { report("Playing"); }
void show_pfitting(int& status) {
  status = 1;
  report("Profile fitting");
}

}  // namespace tvar_dialogs
