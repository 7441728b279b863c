// The global state's one helper.

#include "state/tvar_param_global.h"
#include "utilities/string_utilities.h"

namespace tvar_param_global {

std::string trim(const std::string& s) { return std::string(string_utilities::trim_right(s)); }

}  // namespace tvar_param_global
