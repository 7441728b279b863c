// The global state's one helper.

#include "app/tvar_param_global.h"

namespace tvar_param_global {

std::string trim(const std::string& s) {
  std::size_t n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

}  // namespace tvar_param_global
