// X-space operations not in this build yet.

#include "app/tvar_pending.h"
#include "patterns/tvar_xspace.h"

namespace tvar_xspace {

// Only set_xspace changes the x-space, storing the name unchecked; the check and the conversion
// hand ierr and message to tvar_pending::fail, and the two grid dialogs set ierr to 1, the same
// value as Cancel.
void set_xspace(const std::string& name) { tvar_param_global::XSpace = name; }
void check_xspace(typebas&, typeadd&, int& ierr, std::string& message) {
  tvar_pending::fail("X space", ierr, message);
}
void convert_allxspaceto(const std::string& target, int& ierr, std::string& message) {
  tvar_pending::fail(target, ierr, message);
}
void change_alllambda(int& ierr) {
  ierr = 1;
  tvar_pending::report("Change wavelength");
}
void change_alldtt1dtt2(int& ierr) {
  ierr = 1;
  tvar_pending::report("Change ddt1/dtt2");
}

}  // namespace tvar_xspace
