// Mouse handlers not in this build yet: the pointer's position is shown and
// a press tells the user that the plot does not answer the mouse yet.

#include <cstdio>

#include "plot/tvar_mousebehavior.h"
#include "state/tvar_param_global.h"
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

void mousemovement_normal() { pending(); }
void mousemovement_dragplot() {
  pending();
  MoveMode = 0;
}
void mousemovement_selexclreg() {
  pending();
  MoveMode = 0;
}
void mousemovement_offsetalign(const std::vector<int>&) {
  pending();
  MoveMode = 0;
}
void mousemovement_scalingy(const std::vector<int>&) {
  pending();
  MoveMode = 0;
}
void mousemovement_scalingx(const std::vector<int>&) {
  pending();
  MoveMode = 0;
}

}  // namespace tvar_mousebehavior
