// Pictures and commands of the plot not in this build yet.

#include "plot/tvar_graphics.h"
#include "state/tvar_pending.h"

namespace tvar_graphics {

void print_graph() { tvar_pending::report("Print"); }
void exporttofile() { tvar_pending::report("Save graphic into file"); }

}  // namespace tvar_graphics
