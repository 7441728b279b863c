#pragma once
// Mouse handling of the plot, by plot mode and move mode. Each handler reads
// MsgType and Msg itself and acts on the message in hand.

#include <vector>

namespace tvar_mousebehavior {

// Move mode 0 in "single" and "multi", and the mode "calculation".
void mousemovement_normal();
// Move mode 1: drag the view.
void mousemovement_dragplot();
// Move mode 2: select an excluded band.
void mousemovement_selexclreg();
// Move modes 3, 4, 5 on the profiles whose flag is 1.
void mousemovement_offsetalign(const std::vector<int>& selected);
void mousemovement_scalingy(const std::vector<int>& selected);
void mousemovement_scalingx(const std::vector<int>& selected);
void mousemovement_graph2dcontour();
void mousemovement_graph3d();

}  // namespace tvar_mousebehavior
