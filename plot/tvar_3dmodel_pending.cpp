// The 3-D model window is not in this build yet.

#include "plot/tvar_3dmodel.h"
#include "state/tvar_pending.h"

namespace tvar_3dmodel {

void model3d_main() { tvar_pending::report("OpenGL 3D model"); }

}  // namespace tvar_3dmodel
