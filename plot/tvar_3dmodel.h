#pragma once
// The 3-D model window of the Z matrix, with its own message loop: the mesh
// and its axes, the observer and the light with their control dialogs, and
// print and export of the scene.

#include <array>
#include <string>
#include <vector>

namespace tvar_3dmodel {

// Runs the window until it is closed, then gives the root window its menu
// and plot mode back.
void model3d_main();

// The mesh (tvar_3dmodel_mesh.cpp).
// Smooths the Z matrix once along the rows, then along the columns.
void model3d_smooth();
// Replaces the kit's scene by the mesh of the Z matrix with its axis rods,
// labels and titles.
void model3d_buildmodel();
// Adds an arrow body to the current scene.
void w3dm_makearrow();

// Observer and light (tvar_3dmodel_controls.cpp).
void model3d_obscalcpos();
void model3d_litcalcpos();
void model3d_obscontrolupdate();
void model3d_litcontrolupdate();
void model3d_showmodel();

// Print and export (tvar_3dmodel_export.cpp).
void m3d_printmodel();
void m3d_saveasfile();

// The module's state, kept in tvar_3dmodel.cpp for the whole run: the
// observer and the light, the scale and render method, the colours, the
// drag, the vertex arrays of the last build and the control diagrams.
struct ModelState {
  float ObsElevation = 22.5f;
  float ObsRotation = -45.0f;
  float ObsDistance = 20.0f;
  std::array<float, 3> ObsPos{};
  float LightElevation = 45.0f;
  float LightRotation = 0.0f;
  float LightDistance = 12.0f;
  std::array<float, 3> LightPos{};
  std::array<float, 3> ScaleFactor{1.f, 1.f, 1.f};
  int RenderMethod = 4;
  float AnimStep = 4.0f;
  int MaterialColour = 96 + 256 * 50 + 65536 * 192;
  int EdgeColour = 0;
  int Dragging = 0;
  float DragLastX = 0.f, DragLastY = 0.f;
  // The vertex arrays of the last build; element k = j * nx + i (0-based)
  // belongs to matrix element (i, j).
  std::vector<float> xx, yy, zz;
  // The diagram bitmaps of the two control dialogs (0 none).
  int ObsBitmap = 0;
  int LightBitmap = 0;
};
ModelState& state();

// The axis profile of the rods (radius, position) for a rod of length L.
void axis_profile(float length, std::vector<float>& radius, std::vector<float>& position);
// A label value written as (F20.1), moved left and stripped.
std::string label_text(float value);

}  // namespace tvar_3dmodel
