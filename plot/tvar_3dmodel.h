#pragma once
// The 3-D model window of the Z matrix, with its own message loop.

namespace tvar_3dmodel {

// Runs the window until it is closed, then gives the root window its menu
// and plot mode back.
void model3d_main();

}  // namespace tvar_3dmodel
