// The quick-view window's handler.

#include "plot/tvar_win_qvprf.h"

#include "state/tvar_param_global.h"
#include "state/tvar_pending.h"
#include "ui/ui.h"

namespace tvar_win_qvprf {

using namespace tvar_param_global;

void quickview_prf() { tvar_pending::report("Quick View PRF"); }

void ihand_winqvprf() {
  // The quick-view window is opened by its own command, which comes with the
  // plotting code; a window of that handle can only be closed until then.
  if (MsgType == ui::CloseRequest) {
    ui::windowclosechild(QvWindow);
    QvOpen = false;
  }
}

}  // namespace tvar_win_qvprf
