// Mouse handlers not in this build yet: the pointer's position is shown and
// a press tells the user that the plot does not answer the mouse yet.

#include <cmath>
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

// Calculation mode answers clicks: a left press and release at one place
// inside the drawn plot picks the point of the current sub-mode.
void calculation_clicks() {
  static bool inside = false;
  static float px = 0.f, py = 0.f;
  float x = 0.f, y = 0.f;
  ui::ipgunitsfromgrunits(Msg.gx, Msg.gy, x, y);
  if (MsgType == ui::MouseMove) {
    inside = x >= DrawnXmin && x <= DrawnXmax && y >= DrawnYmin && y <= DrawnYmax;
  } else if (MsgType == ui::MouseButDown && Msg.value1 == 1) {
    ui::wmessageenable(ui::MouseButUp, 1);
    px = x;
    py = y;
  } else if (MsgType == ui::MouseButUp && Msg.value1 == 1) {
    ui::wmessageenable(ui::MouseButUp, 0);
    if (std::abs(x - px) <= 0.002f && inside) pick_point(px, py);
  }
}

void mousemovement_normal() {
  if (PlotMode.rfind("calculation", 0) == 0) {
    if (MsgType == ui::MouseMove) pending();
    calculation_clicks();
  } else {
    pending();
  }
}
void mousemovement_dragplot() {
  pending();
  MoveMode = 0;
}
void mousemovement_selexclreg() {
  pending();
  MoveMode = 0;
}
void mousemovement_graph2dcontour() { pending(); }
void mousemovement_graph3d() { pending(); }

}  // namespace tvar_mousebehavior
