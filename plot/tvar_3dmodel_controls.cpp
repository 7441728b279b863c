// The observer and the light of the 3-D model: positions from their angles
// and distance, the two control dialogs with their numbers and diagrams,
// the observer's angles in the status bar, and the showing of the scene.

#include <cmath>

#include "plot/tvar_3dmodel.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"

namespace tvar_3dmodel {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// The degree factor of the positions (not pi/180 to full precision).
constexpr float Degree = 0.0174533f;

// Turns the angles and distances of the observer and the light into positions, shows these in the
// two control dialogs and displays the scene with them. After an angle or distance changes, the
// calcpos function must run first, because the control updates print the stored position and
// model3d_showmodel passes it to the kit. Elevation is measured from the x-z plane and rotation
// from +z towards +x: elevation 0, rotation 90 and distance 20 give about (20, 0, 0).
std::array<float, 3> position(float elevation, float rotation, float distance) {
  const float e = elevation * Degree, a = rotation * Degree;
  return {distance * std::cos(e) * std::sin(a), distance * std::sin(e),
          distance * std::cos(e) * std::cos(a)};
}

// (F8.2) into a 10-character text, trailing blanks removed.
std::string f82(float v) { return fortran_io::edit_f(v, 8, 2); }

// Holds what differs between the two dialogs, so that control_update can serve both. The fields
// must be given in the order x, y, z, matching the position array.
struct Twin {
  int dialog;
  std::array<int, 3> fields;
  int picture;
  int background;
  int marker;
};

void control_update(const Twin& t, const std::array<float, 3>& pos, float elevation, float rotation,
                    int& bitmap) {
  ui::wdialogselect(t.dialog);
  for (int k = 0; k < 3; ++k) ui::wdialogputstring(t.fields[k], f82(pos[k]));

  // The previous diagram is released before the handle is overwritten; on the first update the
  // handle is 0, meaning none.
  ui::wbitmapdestroy(bitmap);
  ui::wbitmapcreate(bitmap, 300, 100);
  ui::igrselect(2, bitmap);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(0.f, 0.f, 300.f, 100.f);
  ui::igrpalette(0, t.background);
  ui::igrareaclear();
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::igrfillpattern(0);
  ui::igrrectangle(0.f, 0.f, 150.f, 100.f);
  ui::igrrectangle(150.f, 0.f, 300.f, 100.f);
  ui::igrmoveto(75.f, 5.f);
  ui::igrlineto(75.f, 95.f);
  ui::igrmoveto(20.f, 50.f);
  ui::igrlineto(130.f, 50.f);
  ui::wgrtextfont(101, -1, 0.04f, 0.16f);
  ui::wgrtextorientation(0);
  ui::wgrtextstring(135.f, 60.f, "+X");
  ui::wgrtextstring(100.f, 10.f, "+Z");
  ui::wgrtextstring(205.f, 90.f, "+Y");
  ui::wgrtextstring(205.f, 10.f, "-Y");
  ui::igrcircle(75.f, 50.f, 40.f);
  ui::igrarc(225.f, 50.f, 40.f, 270.f, 180.f);
  // The first pass fills the two model boxes with the material colour, and the second draws their
  // blue outlines on top.
  for (int pass = 0; pass < 2; ++pass) {
    ui::igrcolourn(pass == 0 ? state().MaterialColour : ui::wrgb(0, 0, 255));
    ui::igrfillpattern(pass == 0 ? 4 : 0);
    ui::igrrectangle(69.f, 46.f, 81.f, 54.f);
    ui::igrrectangle(219.f, 46.f, 231.f, 54.f);
  }
  const float a = rotation * Degree, e = elevation * Degree;
  // The left circle, centred at (75, 50), shows the rotation seen from above, and the right one,
  // at (225, 50), the elevation. Rotation 90 puts the left marker at (115, 50), and elevation 0
  // puts the right one at (265, 50). The minus in my places rotation 0 at the bottom, on the +Z
  // side.
  const float mx[2] = {75.f + 40.f * std::sin(a), 225.f + 40.f * std::cos(e)};
  const float my[2] = {50.f - 40.f * std::cos(a), 50.f + 40.f * std::sin(e)};
  for (int m = 0; m < 2; ++m) {
    ui::igrcolourn(t.marker);
    ui::igrfillpattern(4);
    ui::igrcircle(mx[m], my[m], 5.f);
    ui::igrcolourn(ui::wrgb(0, 0, 255));
    ui::igrfillpattern(0);
    ui::igrcircle(mx[m], my[m], 5.f);
  }
  ui::igrselect(3, t.picture);
  ui::wbitmapput(bitmap, 0, 1);
  // Drawing returns to the root window and its DrawArea units; otherwise later output would still
  // go to the dialog picture.
  ui::igrselect(1, 0);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

}  // namespace

void model3d_obscalcpos() {
  state().ObsPos = position(state().ObsElevation, state().ObsRotation, state().ObsDistance);
}
void model3d_litcalcpos() {
  state().LightPos = position(state().LightElevation, state().LightRotation, state().LightDistance);
}

void model3d_obscontrolupdate() {
  namespace obs = dlg::model_observer;
  const Twin t{obs::Id,
               {obs::X, obs::Y, obs::Z},
               obs::AxesPicture,
               ui::wrgb(194, 162, 156),
               ui::wrgb(255, 50, 50)};
  // The root window is selected first because the status parts written next are its own.
  ui::windowselect(0);
  ui::windowoutstatusbar(3, " Rotation : " + f82(state().ObsRotation));
  ui::windowoutstatusbar(4, " Elevation : " + f82(state().ObsElevation));
  control_update(t, state().ObsPos, state().ObsElevation, state().ObsRotation, state().ObsBitmap);
}

void model3d_litcontrolupdate() {
  namespace light = dlg::model_light;
  const Twin t{light::Id,
               {light::X, light::Y, light::Z},
               light::AxesPicture,
               ui::wrgb(100, 162, 80),
               ui::wrgb(220, 220, 220)};
  control_update(t, state().LightPos, state().LightElevation, state().LightRotation,
                 state().LightBitmap);
}

// Shows the scene as last built, so a new shape or material colour needs model3d_buildmodel first.
// Light, eye, edge colour and render method are passed afresh at each call.
void model3d_showmodel() {
  ui::igrcolourn(state().EdgeColour);
  ui::wglselect(1, 0, 2);
  ui::w3dlight1(state().LightPos[0], state().LightPos[1], state().LightPos[2]);
  ui::w3deye(state().ObsPos[0], state().ObsPos[1], state().ObsPos[2]);
  ui::wglshow(state().RenderMethod);
  ui::wglswapbuffers();
}

}  // namespace tvar_3dmodel
