#pragma once
// The plot's x-space, the admission of every newly loaded profile into it,
// and the conversions between 2theta, time of flight, d, Q and s, with the
// wavelengths and time-of-flight constants they need.
//
// Relations, with the constants the conversions use (pi taken as 3.1416):
//   d = lambda / (2 sin(2theta * 0.0087266667)),   2theta = 114.59129 asin(lambda / 2d)
//   TOF = dtt1 d + dtt2 d^2,                       Q = 6.2832 / d,   s = 1 / d
// lambda = xconv[0]; dtt1 = xconv[0], dtt2 = xconv[1].

#include <string>

#include "state/tvar_param_global.h"

namespace tvar_xspace {

using tvar_param_global::typeadd;
using tvar_param_global::typebas;

// Makes `space` the plot's x-space: XSpace, the axis titles and the menu
// items of the x-space commands.
void set_xspace(const std::string& space);
// Admits a new profile: ierr 0 admitted (message "noerror"), 1 refused or
// cancelled with the reason. A profile that admission_refusal refuses never
// joins; a profile joining a d, Q or s plot is converted in place; one whose
// conversion meets a value outside its domain is refused and left as it was.
void check_xspace(typebas& bas, typeadd& add, int& ierr, std::string& message);
// What no path may bring into the profile table, whatever the plot: no
// point, a value that is not a finite number, or an abscissa that does not
// rise from the first point to the last (xmin < xmax, x(1) < x(npts)), as
// data files are refused. True, with "ERROR Opening file: " + the file name
// + CR + the reason in message, when the profile is refused.
bool admission_refusal(const typebas& bas, const typeadd& add, std::string& message);
// Converts all profiles to `target` ("2theta", "TOF", "d-space", "q-space",
// "s-space"): ierr 0 done, 1 refused or cancelled with the reason. Either
// every profile is converted or none is.
void convert_allxspaceto(const std::string& target, int& ierr, std::string& message);

// ---- per-profile converters: the points (reversed when the new abscissa
// decreases with the old one), the limits, the reflection positions and the
// excluded regions. 2theta -> d and TOF -> d delete, with a warning box, an
// excluded region with an end <= 0. Values outside a conversion's domain come
// out as NaN or infinity; the callers above refuse such results.
void convert_prof_from2thetatodspace(typebas& bas, typeadd& add);
void convert_prof_fromdspaceto2theta(typebas& bas, typeadd& add);
void convert_prof_fromtoftodspace(typebas& bas, typeadd& add);
void convert_prof_fromdspacetotof(typebas& bas, typeadd& add);
void convert_prof_fromdspacetoqspace(typebas& bas, typeadd& add);
void convert_prof_fromqspacetodspace(typebas& bas, typeadd& add);
void convert_prof_fromdspacetosspace(typebas& bas, typeadd& add);
void convert_prof_fromsspacetodspace(typebas& bas, typeadd& add);
void convert_prof_fromsspacetoqspace(typebas& bas, typeadd& add);
void convert_prof_fromqspacetosspace(typebas& bas, typeadd& add);
// Reverses the order of points 1..npts of every point array the record
// holds: x, y, ycalc, sigma, istat and bgr.
void invert_vectors(typebas& bas);

// ---- wavelengths and time-of-flight constants
// ierr 0 when lambda1 > 0; else 1 with "lambda<=0 - Value incorrect for ...".
void check_onelambda(const typebas& bas, const typeadd& add, int& ierr, std::string& message);
// ierr 0 when dtt1 >= 0 and the constants give d for every time (dtt1 = 0
// needs |dtt2| > 1.0E-20); else 1 with the reason.
void check_onedtt1dtt2(const typebas& bas, const typeadd& add, int& ierr, std::string& message);
// All profiles, with the grid dialog as the remedy: ierr 0 all valid
// (possibly after editing), 1 cancelled or still invalid (the message then
// names every invalid profile).
void check_alllambda(int& ierr, std::string& message);
void check_alldtt1dtt2(int& ierr, std::string& message);
// The grid dialogs of the wavelengths (129) and of the time-of-flight
// constants (135): ierr 0 after OK, 1 after Cancel or a close request.
void change_alllambda(int& ierr);
void change_alldtt1dtt2(int& ierr);

}  // namespace tvar_xspace
