// The 3-D model window is not in this build yet.

#include "plot/tvar_3dmodel.h"
#include "state/tvar_pending.h"

namespace tvar_3dmodel {

[[maybe_unused]] const bool unbuilt = tvar_pending::mark("OpenGL 3D model");

void model3d_main() { tvar_pending::report("OpenGL 3D model"); }

}  // namespace tvar_3dmodel
