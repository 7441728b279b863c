// Profile operations whose dialogs are not in this build yet.

#include "operations/tvar_dialogs.h"
#include "state/tvar_pending.h"

namespace tvar_dialogs {

using tvar_pending::fail;
using tvar_pending::report;

}  // namespace tvar_dialogs
