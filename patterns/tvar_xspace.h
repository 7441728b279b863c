#pragma once
// The plot's x-space, the admission of every newly loaded profile into it,
// and the conversions between 2theta, time of flight, d, Q and s.

#include <string>

#include "app/tvar_param_global.h"

namespace tvar_xspace {

using tvar_param_global::typeadd;
using tvar_param_global::typebas;

// Makes `name` the plot's x-space.
void set_xspace(const std::string& name);
// Admits a new profile: ierr 0 admitted (message "noerror"), 1 refused or
// cancelled with the reason.
void check_xspace(typebas& bas, typeadd& add, int& ierr, std::string& message);
// Converts all profiles to `target` ("2theta", "TOF", "d-space", "q-space",
// "s-space"): ierr 0 done, 1 refused or cancelled with the reason.
void convert_allxspaceto(const std::string& target, int& ierr, std::string& message);
// The grid dialogs of the wavelengths and of the time-of-flight constants:
// ierr 0 after OK, 1 after Cancel.
void change_alllambda(int& ierr);
void change_alldtt1dtt2(int& ierr);

}  // namespace tvar_xspace
