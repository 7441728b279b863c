// The mesh of the 3-D model: one vertex per Z-matrix element, one
// four-sided facet per cell, two axis rods with tick discs, numeric labels
// at the ticks and the two axis titles.

#include <algorithm>

#include "plot/tvar_3dmodel.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

namespace tvar_3dmodel {

namespace g = tvar_param_global;

namespace {

// Turns the shared matrix zdata into the scene that the kit displays. model3d_smooth changes zdata
// in place and so has to run before model3d_buildmodel, which scales the values into the vertex
// arrays of ModelState, passes them on as a facet grid and then adds rods, labels and titles.
// Matrix columns run along x, rows along z and the values upwards along y.
void revolve_rod(float length) {
  std::vector<float> r, p;
  axis_profile(length, r, p);
  ui::w3drevolve(r, p, 20, 8);
}

}  // namespace

// Radius and position are paired by index along a rod centred on 0. The radius is 0.005 for the
// rod and 0.025 for the discs at the ends, quarters and middle; for length 3 the first disc spans
// -1.5 to -1.495. revolve_rod passes the count 20 as a literal, so both lists must keep that
// length.
void axis_profile(float L, std::vector<float>& r, std::vector<float>& p) {
  r = {0.f,    0.025f, 0.025f, 0.005f, 0.005f, 0.025f, 0.025f, 0.005f, 0.005f, 0.025f,
       0.025f, 0.005f, 0.005f, 0.025f, 0.025f, 0.005f, 0.005f, 0.025f, 0.025f, 0.f};
  p = {-L / 2,         -L / 2,          -L / 2 + 0.005f, -L / 2 + 0.005f, -L / 4,
       -L / 4,         -L / 4 + 0.005f, -L / 4 + 0.005f, -0.0025f,        -0.0025f,
       0.0025f,        0.0025f,         L / 4,           L / 4,           L / 4 - 0.005f,
       L / 4 - 0.005f, L / 2,           L / 2,           L / 2 - 0.005f,  L / 2 - 0.005f};
}

std::string label_text(float value) {
  std::string s = fortran_io::edit_f(value, 20, 1);
  auto b = s.find_first_not_of(' ');
  // An all-blank text gives an empty label; otherwise the padding of the 20-wide field is cut, so
  // 12.34 becomes "12.3".
  return b == std::string::npos ? std::string() : string_utilities::rtrim(s.substr(b));
}

void model3d_smooth() {
  if (g::zdata.empty()) return;
  const int ny = static_cast<int>(g::zdata.size());
  // The first row sets the width for all rows, so the matrix must be rectangular.
  const int nx = static_cast<int>(g::zdata[0].size());
  for (int j = 0; j < ny; ++j) math_gen::smooth_convolution(g::zdata[j].data(), nx, 1);
  // A column is not contiguous in zdata, so each one is copied out, smoothed and copied back. This
  // pass works on rows that are already smoothed.
  std::vector<float> col(static_cast<std::size_t>(ny));
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) col[j] = g::zdata[j][i];
    math_gen::smooth_convolution(col.data(), ny, 1);
    for (int j = 0; j < ny; ++j) g::zdata[j][i] = col[j];
  }
}

void model3d_buildmodel() {
  ModelState& st = state();
  auto &xx = st.xx, &yy = st.yy, &zz = st.zz;
  const int ny = static_cast<int>(g::zdata.size());
  const int nx = ny > 0 ? static_cast<int>(g::zdata[0].size()) : 0;
  const int n = nx * ny;
  xx.assign(static_cast<std::size_t>(n), 0.f);
  yy.assign(static_cast<std::size_t>(n), 0.f);
  zz.assign(static_cast<std::size_t>(n), 0.f);
  // With fewer than two rows or columns there is no cell to draw, and the divisors nx - 1 or ny -
  // 1 could be 0. The kit's scene is then not replaced.
  if (nx < 2 || ny < 2) return;

  const float Sx = 3.0f * st.ScaleFactor[0];
  const float Sy = 2.5f * st.ScaleFactor[1];
  const float W = 2.0f * st.ScaleFactor[2];
  // Dividing by nx - 1 puts the outer columns on the edges: 4 columns over a width of 3 lie at
  // -1.5, -0.5, 0.5 and 1.5.
  const float dX = Sx / static_cast<float>(nx - 1);
  const float dZ = W / static_cast<float>(ny - 1);

  float zmin = 3.4028235E38f, zmax = -3.4028235E38f;
  for (const auto& row : g::zdata)
    for (float v : row) {
      zmin = std::min(zmin, v);
      zmax = std::max(zmax, v);
    }
  // A flat matrix has no height range: every vertex lies on the floor.
  const bool flat = !(zmax > zmin);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const auto k = static_cast<std::size_t>(j * nx + i);
      xx[k] = -Sx / 2 + static_cast<float>(i) * dX;
      zz[k] = -W / 2 + static_cast<float>(j) * dZ;
      // Heights run from -Sy/3 to 2 * Sy/3; with Sy 2.5 the smallest value lies at about -0.83 and
      // the largest at about 1.67.
      yy[k] = flat ? -Sy / 3 : (g::zdata[j][i] - zmin) * Sy / (zmax - zmin) - Sy / 3;
    }

  // The room exceeds the mesh's own need because rods and labels join the same scene: 20000
  // vertices give V 60000 and F 180000.
  const int V = 3 * n <= 40000 ? 40000 : 3 * n;
  const int F = 3 * V <= 50000 ? 50000 : 3 * V;
  ui::w3dnew(V, F, 30);
  ui::w3dvertices(xx, yy, zz, n);
  ui::igrcolourn(st.EdgeColour);
  ui::w3dmaterialn(1);
  // One facet per cell, k, k + 1, k + 1 + nx, k + nx, in one call.
  ui::w3dfacetgrid(1, nx, ny, 1);

  // X axis rod, in front of the mesh at floor height.
  ui::w3dmatrix();
  ui::w3dmaterialn(6);
  ui::w3drotate1(-90.f, 3);
  ui::w3dtranslate(Sy / 3, 0.f, 0.55f * W);
  revolve_rod(Sx);

  ui::w3dmaterialn(6);
  ui::w3dtextfont(102);
  ui::w3dtextorientation(1);
  const float x1 = g::xdata.empty() ? 0.f : g::xdata.front();
  const float xn = g::xdata.empty() ? 0.f : g::xdata.back();
  const float xs[5] = {x1, x1 + 0.25f * (xn - x1), x1 + 0.5f * (xn - x1),
                       x1 + 3.f * 0.25f * (xn - x1), xn};
  // These offsets are multiplied by the 0.05 scale below, so -10 and 10 land on -Sx/2 and Sx/2,
  // the edges of the mesh.
  const float ts[5] = {-10.f, -5.f, 0.f, 5.f, 10.f};
  for (int l = 0; l < 5; ++l) {
    // The matrix is reset for each label, so that the previous label's placement does not add to
    // this one.
    ui::w3dmatrix();
    ui::w3drotate1(-90.f, 1);
    ui::w3dscale(0.05f, 0.12f, 0.08f);
    ui::w3dtranslate(ts[l] * Sx, -5.2083335f * W, -12.5f * Sy / 3);
    ui::w3dtextstring(label_text(xs[l]));
  }
  ui::w3dmatrix();
  ui::w3drotate1(-90.f, 1);
  ui::w3dscale(0.08f, 0.15f, 0.1f);
  ui::w3dtranslate(0.f, -4.6666665f * W, -10.f * Sy / 3);
  ui::w3dtextstring(string_utilities::rtrim(g::XTitle));

  // Z axis rod, left of the mesh along the depth.
  ui::w3dmatrix();
  ui::w3dmaterialn(6);
  ui::w3drotate1(90.f, 1);
  ui::w3dtranslate(-0.55f * Sx, 0.f, Sy / 3);
  revolve_rod(W);

  auto yd = [&](int j1) { return label_text(g::ydata[static_cast<std::size_t>(j1 - 1)]); };
  // The labels run from the last row back to the first. The inner three appear only with more than
  // four profiles and use whole-number division: ny 10 gives rows 7, 5 and 2.
  std::string rows[5] = {yd(ny), "", "", "", yd(1)};
  if (g::nperfiles > 4) {
    rows[1] = yd(3 * ny / 4);
    rows[2] = yd(ny / 2);
    rows[3] = yd(ny / 4);
  }
  ui::w3dmaterialn(6);
  ui::w3dtextfont(102);
  ui::w3dtextorientation(2);
  // Scaled by 0.12, the outer values become -0.5 and 0.5 of the depth W, the two ends of the mesh.
  const float ms[5] = {-4.1666669f, -2.0833335f, 0.f, 2.0833335f, 4.1666669f};
  for (int l = 0; l < 5; ++l) {
    ui::w3dmatrix();
    ui::w3drotate1(-90.f, 1);
    ui::w3dscale(0.05f, 0.12f, 0.08f);
    ui::w3dtranslate(-11.2f * Sx, ms[l] * W, -12.5f * Sy / 3);
    ui::w3dtextstring(rows[l]);
  }
  ui::w3dtextfont(102);
  ui::w3dtextorientation(1);
  ui::w3dmatrix();
  ui::w3drotate1(-90.f, 1);
  ui::w3drotate1(-90.f, 3);
  ui::w3dscale(0.08f, 0.15f, 0.1f);
  ui::w3dtranslate(0.f, 0.f, 0.f);
  ui::w3dtranslate(0.f, -4.6666665f * Sx, -10.f * Sy / 3);
  ui::w3dtextstring(string_utilities::rtrim(g::ZLabel));

  // Material 1 was selected for the mesh and 6 for rods and text; their colours are given here.
  ui::w3dmaterial(1, st.MaterialColour);
  ui::w3dmaterial(6, ui::wrgb(0, 0, 0));
}

void w3dm_makearrow() {
  // The shaft has radius 0.02 from 0.02 to 0.3; the cone then narrows from 0.04 to a point at 0.5.
  // No matrix is set, so the caller's current one places the arrow.
  const float sr[4] = {0.f, 0.02f, 0.02f, 0.f}, sp[4] = {0.02f, 0.02f, 0.3f, 0.3f};
  ui::w3drevolve(sr, sp, 4, 12);
  const float cr[3] = {0.f, 0.04f, 0.f}, cp[3] = {0.3f, 0.3f, 0.5f};
  ui::w3drevolve(cr, cp, 3, 12);
}

}  // namespace tvar_3dmodel
