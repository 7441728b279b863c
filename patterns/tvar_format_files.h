#pragma once
// Readers of the refinement program's profile file (.prf) and of the raw
// multidetector file of the 3T2 instrument.

#include <string>

#include "app/tvar_param_global.h"

namespace tvar_format_files {

using tvar_param_global::typeadd;
using tvar_param_global::typebas;

// Reads a profile file into a slot's two records: ierr 0 after a complete
// read, 1 with the reason (a message starting "ERROR 00" when the file
// cannot be opened).
void read_format_prf(const std::string& filename, typebas& bas, typeadd& add, int& ierr,
                     std::string& message);

}  // namespace tvar_format_files
