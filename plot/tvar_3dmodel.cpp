// The 3-D model window: the root window shows the lit mesh of the Z matrix
// with its own menu and runs its own message loop until the user leaves.

#include <cmath>
#include <sstream>

#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_3dmodel {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace cmd = command_ids;

namespace {

namespace obs = dlg::model_observer;
namespace light = dlg::model_light;
// Runs the 3-D model as a nested message loop: enter prepares the root window, the dialogs and the
// scene, model3d_main dispatches the messages, and leave hands the window back to the plot named
// by PlotMode. Menu, mouse, slider and timer input changes the shared ModelState. Observer and
// light changes recompute a position and redraw, while scale, colour and smoothing changes rebuild
// the mesh. A position has to be recomputed before the control diagrams and the scene, because
// both read it.
constexpr int AnimTimer = 1;

// The cast cuts towards zero, so a trackbar gets 22 for 22.5 and -89 for -89.9.
int trunc(float v) { return static_cast<int>(v); }

void refresh_observer() {
  model3d_obscalcpos();
  model3d_obscontrolupdate();
  model3d_showmodel();
}

void refresh_light() {
  model3d_litcalcpos();
  model3d_litcontrolupdate();
  model3d_showmodel();
}

void rebuild() {
  model3d_buildmodel();
  model3d_showmodel();
}

// The dialog is selected first because the trackbar call names only a field. The slider holds a
// whole number while ModelState keeps the fraction.
void put_obs_bar(int field, float value) {
  ui::wdialogselect(obs::Id);
  ui::wdialogputtrackbar(field, trunc(value));
}

// mouse_move divides pointer distances by the DrawArea extent, so the root window must carry these
// units while a drag is read.
void select_root_units() {
  ui::igrselect(1, 0);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

// The render ids must be consecutive: the loop unticks the whole range, and RenderMethod is the
// offset from RenderWireframe, which itself gives 0. enter pairs method 4 with RenderGouraud, so
// the two must stay in step.
void set_render(int id) {
  for (int k = cmd::RenderWireframe; k <= cmd::RenderPhong; ++k)
    ui::wmenusetstate(k, ui::ItemChecked, 0);
  ui::wmenusetstate(id, ui::ItemChecked, 1);
  state().RenderMethod = id - cmd::RenderWireframe;
  model3d_showmodel();
}

void scale_dialog() {
  ui::wdialogload(dlg::model_scaling::Id);
  ui::wdialogputreal(dlg::model_scaling::X, state().ScaleFactor[0]);
  ui::wdialogputreal(dlg::model_scaling::Y, state().ScaleFactor[1]);
  ui::wdialogputreal(dlg::model_scaling::Z, state().ScaleFactor[2]);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) == dlg::model_scaling::Ok) {
    // The fields are read into a copy, so the current factors survive when one of the three is
    // refused.
    std::array<float, 3> f{};
    ui::wdialoggetreal(dlg::model_scaling::X, f[0]);
    ui::wdialoggetreal(dlg::model_scaling::Y, f[1]);
    ui::wdialoggetreal(dlg::model_scaling::Z, f[2]);
    bool ok = true;
    // Each factor must lie within 0.2 to 5.0; a NaN fails the comparisons as well.
    for (float v : f) ok = ok && v >= 0.2f && v <= 5.0f;
    if (ok) {
      state().ScaleFactor = f;
      rebuild();
    } else {
      io_messages::error_message("Invalid value. Try again.");
    }
  }
  ui::wdialogunload();
}

void choose_colour(int& colour) {
  // The chooser works on a copy, so leaving it without OK changes neither the colour nor the
  // scene.
  int c = colour;
  ui::wselectcolour1(c);
  if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) return;
  colour = c;
  rebuild();
}

void info_dialog() {
  ui::wdialogload(dlg::model_info::Id);
  ui::wdialogputinteger(dlg::model_info::Vertices, ui::winfo3dinteger(1));
  ui::wdialogputinteger(dlg::model_info::Facets, ui::winfo3dinteger(2));
  ui::wdialogputinteger(dlg::model_info::MaxVertices, ui::winfo3dinteger(3));
  ui::wdialogputinteger(dlg::model_info::MaxFacets, ui::winfo3dinteger(4));
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  ui::wdialogunload();
}

void about_dialog() { io_messages::about_box(); }

// The browser setting is split into words and the address passed as one
// more argument: no character of either is read by a shell.
void web_site() {
  std::vector<std::string> argv;
  std::istringstream in(g::CmdBrowser);
  for (std::string w; in >> w;) argv.push_back(w);
  // A blank browser setting yields no words, and then nothing is started.
  if (argv.empty()) return;
  argv.push_back(string_utilities::rtrim(g::WebSiteURL));
  ui::ioscommand(argv, 0);
}

// True when the command leaves the model.
bool command(int id) {
  switch (id) {
    case cmd::ModelSaveAs:
      m3d_saveasfile();
      break;
    case cmd::ModelPrint:
      m3d_printmodel();
      break;
    case cmd::ModelExit:
      return true;
    case cmd::RenderWireframe:
    case cmd::RenderHiddenLines:
    case cmd::RenderSolidUnlit:
    case cmd::RenderFlat:
    case cmd::RenderGouraud:
    case cmd::RenderPhong:
      set_render(id);
      break;
    case cmd::LightPosition:
      ui::wdialogselect(light::Id);
      ui::wdialogshow(-1, -1, 0, ui::Modeless);
      model3d_litcalcpos();
      model3d_litcontrolupdate();
      break;
    case cmd::ViewPosition:
      ui::wdialogselect(obs::Id);
      ui::wdialogshow(-1, -1, 0, ui::Modeless);
      model3d_obscalcpos();
      model3d_obscontrolupdate();
      break;
    case cmd::ModelScaleFactor:
      scale_dialog();
      break;
    case cmd::ModelLowPass:
      // This smooths the matrix that enter has already smoothed, so repeated use adds up.
      model3d_smooth();
      rebuild();
      break;
    case cmd::ModelMaterialColour:
      choose_colour(state().MaterialColour);
      break;
    case cmd::ModelEdgeColour:
      choose_colour(state().EdgeColour);
      break;
    case cmd::AnimateHigh:
    case cmd::AnimateMedium:
    case cmd::AnimateLow:
      // A speed is stored as a positive step, so choosing one also turns an anticlockwise spin
      // clockwise.
      state().AnimStep = id == cmd::AnimateHigh ? 5.f : id == cmd::AnimateMedium ? 2.f : 1.f;
      ui::wmessagetimer(30, AnimTimer, 1);
      break;
    case cmd::AnimateClockwise:
      // Only the sign is set, and fabs makes choosing the same direction twice harmless. The timer
      // is not started here, so a still model waits for a speed.
      state().AnimStep = std::fabs(state().AnimStep);
      break;
    case cmd::AnimateAntiClockwise:
      state().AnimStep = -std::fabs(state().AnimStep);
      break;
    case cmd::AnimateStop:
      ui::wmessagetimer(0, AnimTimer, 0);
      break;
    case cmd::ModelWebSite:
      web_site();
      break;
    case cmd::ModelInfo:
      info_dialog();
      break;
    case cmd::ModelAbout:
      about_dialog();
      break;
    default:
      break;
  }
  return false;
}

void mouse_down() {
  if (g::Msg.value1 == 1) {
    select_root_units();
    // Button-up messages are wanted only during a drag; their handler in model3d_main switches
    // them off again and clears Dragging.
    ui::wmessageenable(ui::MouseButUp, 1);
    state().Dragging = 1;
    state().DragLastX = g::Msg.gx;
    state().DragLastY = g::Msg.gy;
  } else if (g::Msg.value1 == 4 || g::Msg.value1 == 5) {
    // Value 4 moves the observer one unit away and value 5 one unit closer, held within 2 to 30:
    // from 29.5 a step away gives 30.
    state().ObsDistance = g::Msg.value1 == 4 ? std::min(state().ObsDistance + 1.f, 30.f)
                                             : std::max(state().ObsDistance - 1.f, 2.f);
    put_obs_bar(obs::DistanceSlider, state().ObsDistance);
    refresh_observer();
  }
}

void mouse_move() {
  if (!state().Dragging) return;
  select_root_units();
  // A drag over the whole DrawArea width turns the view by 180 degrees, a quarter of it by 45.
  // Subtracting the new place from the last one makes a move towards larger gx lower the rotation.
  const float dR = (state().DragLastX - g::Msg.gx) * 180.f / (g::DrawArea[2] - g::DrawArea[0]);
  const float dE = (state().DragLastY - g::Msg.gy) * 180.f / (g::DrawArea[3] - g::DrawArea[1]);
  state().DragLastX = g::Msg.gx;
  state().DragLastY = g::Msg.gy;
  // The rotation is then wrapped into -180 to 180, so 190 becomes -170.
  state().ObsRotation += dR;
  state().ObsElevation += dE;
  while (state().ObsRotation > 180.f) state().ObsRotation -= 360.f;
  while (state().ObsRotation < -180.f) state().ObsRotation += 360.f;
  // Elevation stays short of 90 degrees, where the cosine vanishes and the rotation would no
  // longer affect the position; 95 becomes 89.9.
  if (state().ObsElevation >= 90.f) state().ObsElevation = 89.9f;
  if (state().ObsElevation <= -90.f) state().ObsElevation = -89.9f;
  put_obs_bar(obs::RotationSlider, state().ObsRotation);
  put_obs_bar(obs::ElevationSlider, state().ObsElevation);
  refresh_observer();
}

void field_changed() {
  // Only a message whose two values agree is taken as a slider change; value1 then names the field
  // to read.
  if (g::Msg.value1 != g::Msg.value2) return;
  int v = 0;
  if (g::Msg.win == obs::Id) {
    ui::wdialogselect(obs::Id);
    ui::wdialoggettrackbar(g::Msg.value1, v);
    const float f = static_cast<float>(v);
    switch (g::Msg.value1) {
      case obs::ElevationSlider:
        // The slider's ends become 89.9 and -89.9, the same limits that mouse_move keeps.
        state().ObsElevation = v == -90 ? -89.9f : v == 90 ? 89.9f : f;
        break;
      case obs::RotationSlider:
        state().ObsRotation = f;
        break;
      case obs::DistanceSlider:
        state().ObsDistance = f;
        break;
      default:
        return;
    }
    refresh_observer();
  } else if (g::Msg.win == light::Id) {
    ui::wdialogselect(light::Id);
    ui::wdialoggettrackbar(g::Msg.value1, v);
    if (g::Msg.value1 == light::ElevationSlider)
      state().LightElevation = static_cast<float>(v);
    else if (g::Msg.value1 == light::RotationSlider)
      state().LightRotation = static_cast<float>(v);
    else
      return;
    refresh_light();
  }
}

void tick() {
  state().ObsRotation += state().AnimStep;
  // Past one end, the rotation restarts one step in from the other: 179 with a step of 5 reaches
  // 184 and becomes -175.
  if (state().ObsRotation > 180.f) state().ObsRotation = state().AnimStep - 180.f;
  if (state().ObsRotation < -180.f) state().ObsRotation = state().AnimStep + 180.f;
  put_obs_bar(obs::RotationSlider, state().ObsRotation);
  refresh_observer();
}

void enter() {
  ui::windowselect(0);
  ui::wmenu(resource_table::ModelMenu);
  for (int pos = 1; pos <= 4; ++pos) ui::wmenutoolbar(0, pos);
  ui::windowoutstatusbar(5, "Model 3D");
  // Hidden lines and Phong are greyed out in the menu, although command has cases for them.
  ui::wmenusetstate(cmd::RenderHiddenLines, ui::ItemEnabled, 0);
  ui::wmenusetstate(cmd::RenderPhong, ui::ItemEnabled, 0);
  ui::wmessageenable(ui::FieldChanged, 1);

  ui::igrselect(1, 0);
  ui::igrcolourmodel(24);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::igrpalette(0, ui::wrgb(192, 192, 192));
  ui::igrareaclear();

  state().RenderMethod = 4;
  for (int k = cmd::RenderWireframe; k <= cmd::RenderPhong; ++k)
    ui::wmenusetstate(k, ui::ItemChecked, 0);
  ui::wmenusetstate(cmd::RenderGouraud, ui::ItemChecked, 1);

  // ModelState outlives the window, so view, light and scale are reset on each entry; AnimStep and
  // the two colours carry over from the last run.
  state().LightElevation = 45.f;
  state().LightRotation = 0.f;
  state().LightDistance = 12.f;
  state().ObsElevation = 22.5f;
  state().ObsRotation = -45.f;
  state().ObsDistance = 20.f;
  state().ScaleFactor = {1.f, 1.f, 1.f};
  state().Dragging = 0;

  // Both dialogs must be loaded before the sliders are set and the control diagrams drawn, since
  // those steps select them.
  ui::wdialogload(obs::Id);
  ui::wdialogload(light::Id);
  model3d_obscalcpos();
  model3d_litcalcpos();
  ui::wdialogselect(obs::Id);
  ui::wdialogputtrackbar(obs::RotationSlider, trunc(state().ObsRotation));
  ui::wdialogputtrackbar(obs::DistanceSlider, trunc(state().ObsDistance));
  ui::wdialogputtrackbar(obs::ElevationSlider, trunc(state().ObsElevation));
  ui::wdialogselect(light::Id);
  ui::wdialogputtrackbar(light::ElevationSlider, trunc(state().LightElevation));
  ui::wdialogputtrackbar(light::RotationSlider, trunc(state().LightRotation));

  model3d_obscontrolupdate();
  model3d_litcontrolupdate();
  // Smoothing has to precede the build, which reads the matrix. It overwrites the shared zdata,
  // which is why leave may call contour_matrix_back.
  model3d_smooth();
  model3d_buildmodel();
  model3d_showmodel();
}

// A dialog that is not loaded is passed over, so leave can call this for both without a check of
// its own.
void hide_dialog(int id) {
  if (!ui::dialog_loaded(id)) return;
  ui::wdialogselect(id);
  ui::wdialoghide();
}

// The model built the matrix over the view's X range and every profile and
// smoothed it there. A map over that whole range keeps the smoothed matrix;
// a map zoomed to fewer patterns gets its own rows back, unsmoothed.
void contour_matrix_back() {
  if (g::PatFirst == 1 && g::PatLast == g::nperfiles) return;
  // Starting at 1 makes a status that was never set count as a failure.
  int status = 1;
  std::string message;
  tvar_graphics::prep_zmatrix(g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast, status, message);
  if (status != 0) io_messages::error_message("ERROR: " + text_model::cut(message, 500));
}

// Status parts 3 and 4 held the observer's angles: the 3-D plots show
// their own view there, the other plots nothing until the pointer moves.
void status_angles_back(bool view_angles) {
  auto angle = [](const char* label, float v) {
    return string_utilities::rtrim(std::string(label) + fortran_io::edit_f(v, 8, 2));
  };
  ui::windowoutstatusbar(3, view_angles ? angle(" Rotation : ", g::ViewRotation) : " ");
  ui::windowoutstatusbar(4, view_angles ? angle(" Elevation : ", g::ViewElevation) : " ");
}

void leave() {
  hide_dialog(obs::Id);
  hide_dialog(light::Id);
  ui::wglselect(0);
  // Timer 1 also drives the multi-profile player: a spin left running would
  // reach it (or the next model) as stray ticks.
  ui::wmessagetimer(0, AnimTimer, 0);
  state().Dragging = 0;
  ui::wmessageenable(ui::MouseButUp, 0);
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::windowselect(0);
  ui::wmenu(resource_table::MainMenu);
  // Nothing in the model's loop writes PlotMode, so it still names the plot to return to. A mode
  // outside the four below ends in fault_stop.
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  if (mode == "multi") {
    tvar_initialize::set_mode_multi();
    // The toolbar rows: position code 0 is the first row here.
    ui::wmenutoolbar(resource_table::ToolbarMulti, 1);
    ui::wmenutoolbar(resource_table::ToolbarView, 4);
  } else if (mode == "graph2dcontour") {
    tvar_initialize::set_mode_graph2dcontour();
    contour_matrix_back();
  } else if (mode == "graph3d") {
    tvar_initialize::set_mode_graph3d();
  } else if (mode == "graph3dsurf") {
    tvar_initialize::set_mode_graph3dsurf();
  } else {
    io_messages::fault_stop("Fault: /tvar_3dmodel/Model3D_Main/019");
  }
  status_angles_back(mode == "graph3d" || mode == "graph3dsurf");
  tvar_initialize::menulistfileupdate();
  // The redraw comes last, once the menu, the mode and, for a contour map, the matrix are back in
  // place.
  tvar_graphics::plot_redraw();
}

}  // namespace

// The local static is created on the first call and then shared by reference, so a change made
// through one call is seen by the next.
ModelState& state() {
  static ModelState s;
  return s;
}

// The loop ends only on ModelExit or a close request, and both pass through leave first.
void model3d_main() {
  enter();
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    switch (g::MsgType) {
      case ui::CommandMsg:
        if (command(g::Msg.value1)) {
          leave();
          return;
        }
        break;
      case ui::PushButtonMsg:
        // The two dialogs share their close button.
        static_assert(obs::Close == light::Close);
        // The dialog the message came from is hidden, not unloaded, so its menu command can show
        // it again.
        if (g::Msg.value1 == ui::CloseBoxButton || g::Msg.value1 == obs::Close)
          hide_dialog(g::Msg.win);
        break;
      case ui::MouseButDown:
        mouse_down();
        break;
      case ui::MouseButUp:
        ui::wmessageenable(ui::MouseButUp, 0);
        state().Dragging = 0;
        break;
      case ui::MouseMove:
        mouse_move();
        break;
      case ui::Expose:
        // The stored positions and the built mesh are enough for a repaint; nothing is
        // recalculated.
        model3d_showmodel();
        model3d_obscontrolupdate();
        model3d_litcontrolupdate();
        break;
      case ui::Resize:
        model3d_showmodel();
        break;
      case ui::CloseRequest:
        leave();
        return;
      case ui::FieldChanged:
        field_changed();
        break;
      case ui::TimerExpired:
        if (g::Msg.value1 == AnimTimer) tick();
        break;
      default:
        break;
    }
  }
}

}  // namespace tvar_3dmodel
