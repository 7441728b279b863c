// Automatic searches not in this build yet.

#include "operations/search_points.h"
#include "state/tvar_pending.h"

namespace search_points {

void peak_autodetect2(int& status, std::string& message) {
  tvar_pending::fail("Auto detection", status, message);
}
void background_autodetect(int& status, std::string& message) {
  tvar_pending::fail("Auto detection", status, message);
}

}  // namespace search_points
