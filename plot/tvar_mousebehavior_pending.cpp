// Mouse handlers not in this build yet: the pointer's position is shown and
// a press tells the user that the plot does not answer the mouse yet.

#include <cmath>
#include <cstdio>

#include "plot/tvar_mousebehavior.h"
#include "state/tvar_param_global.h"
#include "state/tvar_pending.h"
#include "ui/ui.h"

namespace tvar_mousebehavior {

using namespace tvar_param_global;

namespace {

void pending() {
  if (MsgType == ui::MouseMove) {
    char x[32], y[32];
    std::snprintf(x, sizeof x, " X: %.3f", Msg.gx);
    std::snprintf(y, sizeof y, " Y: %.3f", Msg.gy);
    ui::windowoutstatusbar(3, x);
    ui::windowoutstatusbar(4, y);
  } else if (MsgType == ui::MouseButDown) {
    ui::windowoutstatusbar(1, "Mouse actions on the plot are not available in this build yet");
  }
}

}  // namespace

void mousemovement_graph2dcontour() { pending(); }
void mousemovement_graph3d() { pending(); }

}  // namespace tvar_mousebehavior
