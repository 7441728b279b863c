// Profile operations whose dialogs are not in this build yet.

#include "operations/tvar_dialogs.h"
#include "state/tvar_pending.h"

namespace tvar_dialogs {

using tvar_pending::fail;
using tvar_pending::report;

void insert_exclreg(float, float, int& status, std::string& message) {
  fail("Insert excluded regions", status, message);
}
void admin_exclreg() { report("Admin excluded regions"); }

}  // namespace tvar_dialogs
