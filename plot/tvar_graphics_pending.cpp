// Pictures and commands of the plot not in this build yet.

#include "plot/tvar_graphics.h"
#include "state/tvar_pending.h"

namespace tvar_graphics {

void plot_data_3d(int, float, float, float, float, float, float) {
  tvar_pending::report("Graph 3D");
}
void prep_zmatrix(float, float, int, int, int& status, std::string& message) {
  tvar_pending::fail("Z matrix", status, message);
}
void plot_graph2dcontour(int, float, float, int, int) { tvar_pending::report("Graph 2D Contour"); }
void plot_graph3dsurf(float, float) { tvar_pending::report("Graph 3D Surface"); }

}  // namespace tvar_graphics
