// Print and export of the 3-D model through the kit's hardcopy drivers: the
// scene with the current light, eye and render method, then the stamp.

#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_3dmodel {

namespace g = tvar_param_global;

namespace {

// Draws the scene and the stamp into a hardcopy started with `start` and
// closes it; a driver that cannot write says so, naming the file.
void draw_hardcopy(const std::string& start) {
  ui::igrhardcopy(start);
  ui::igrselect(1, 0);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::w3dlight1(state().LightPos[0], state().LightPos[1], state().LightPos[2]);
  ui::w3deye(state().ObsPos[0], state().ObsPos[1], state().ObsPos[2]);
  ui::igrcolourn(state().EdgeColour);
  ui::w3dshow(state().RenderMethod);
  tvar_graphics::plot_stamp();
  if (!ui::igrhardcopy("S")) io_messages::error_message(ui::hardcopy_error());
  // What went onto the window on the way is covered by the scene again.
  model3d_showmodel();
}

}  // namespace

void m3d_printmodel() {
  if (tvar_graphics::print_options()) draw_hardcopy(" ");
}

void m3d_saveasfile() {
  std::string name;
  if (tvar_graphics::export_dialogs(name)) draw_hardcopy(name);
}

}  // namespace tvar_3dmodel
