// The stacked 3-D picture of the loaded profiles and the 3-D surface of the
// Z matrix.

#include <algorithm>
#include <span>

#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_graphics {

namespace g = tvar_param_global;
using namespace detail;

namespace detail {

int surface_style_code(int surf_type) {
  switch (surf_type) {
    case 2:
      return 513;
    case 3:
      return 33;
    case 4:
      return 17;
    case 5:
      return 5;
    default:
      // Style 1, also for a value outside the list (an edited settings file).
      return 2065;
  }
}

}  // namespace detail

// The pattern number runs along X, the profile's own x along Y and the intensity along Z, which is
// why XTitle labels the Y axis here.
void plot_data_3d(int nprof, float xfrom, float xto, float zfrom, float zto, float rotation,
                  float elevation) {
  begin_picture();
  ui::igrpalette(0, g::Prefs.G3dBackColour);
  ui::igrareaclear();
  nprof = std::min(nprof, g::nperfiles);
  if (nprof < 1) {
    // The cleared bitmap still has to reach the window, and the window has to be selected again,
    // so an empty picture ends like a full one.
    end_picture();
    return;
  }
  // All profiles are drawn with the point count of the shortest: 1000, 800 and 1200 points give
  // 800, and the tails of the longer ones are left out.
  int m = g::ProfileBas[1].npts;
  for (int k = 1; k <= nprof; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    m = std::min({m, b.npts, static_cast<int>(b.x.size()), static_cast<int>(b.y.size())});
  }
  // A negative npts would turn into a huge size when the pattern vector is allocated.
  m = std::max(m, 0);
  ui::ipgnewplot1(6, nprof, m, 1, 1);
  // One profile has a pattern axis of no width: half a pattern each side.
  const float p0 = nprof == 1 ? -0.5f : 0.f, p1 = nprof == 1 ? 0.5f : static_cast<float>(nprof - 1);
  // Four profiles give a pattern axis from 0 to 3, matching the k - 1 that each curve is placed
  // at.
  ui::ipgunits(p0, xfrom, p1, xto);
  ui::ipgunitsz(zfrom, zto);
  ui::ipgrotation(rotation);
  ui::ipgelevation(elevation);
  ui::igrcolourn(g::Colour3D);
  ui::wgrtextfont(-1, -1, 0.013333f, 0.04f);
  ui::ipgtitle(text_model::cut(g::Prefs.G3dTitle, 50));
  ui::ipgxlabelpos(0.6f);
  ui::ipgxlabel("Patterns", "C");
  ui::ipgylabelpos(0.6f);
  ui::ipgylabelleft(string_utilities::rtrim(g::XTitle), "C");
  ui::ipgzlabelpos(0.8f);
  ui::ipgzlabelleft("Intensity (arb. units)", "CV");
  ui::ipgaxes();
  ui::ipgyscaleleft("NT");
  ui::ipgzscale("NT");
  std::vector<float> pattern(static_cast<std::size_t>(m));
  for (int k = 1; k <= nprof; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    // All points of a profile share one pattern position, so one buffer is refilled for each
    // curve: profile 3 lies in plane 2.
    std::fill(pattern.begin(), pattern.end(), static_cast<float>(k - 1));
    ui::ipgstyle(k, 0, 0, 0, g::Prefs.ProfStyle[static_cast<std::size_t>((k - 1) % 12)].LineColour);
    // m is no larger than any of these arrays, so the spans stay inside them.
    ui::ipgxyztriplets(k, pattern, std::span<const float>(b.x.data(), static_cast<std::size_t>(m)),
                       std::span<const float>(b.y.data(), static_cast<std::size_t>(m)));
  }
  ui::igrcolourn(g::Colour3D);
  ui::ipgarea(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  end_picture();
}

// Reads the axes and the Z matrix as they stand and builds nothing, so prep_zmatrix must have
// filled them before.
void plot_graph3dsurf(float rotation, float elevation, bool turning) {
  begin_picture();
  ui::igrpalette(0, g::Prefs.SurfBackColour);
  ui::igrcolourn(0);
  ui::igrareaclear();
  const int code = surface_style_code(g::Prefs.SurfType);
  const int nx = static_cast<int>(g::xdata.size()), ny = static_cast<int>(g::zdata.size());
  // Palette entry 0 is used twice: for the background until the clear, then for the lattice. Set
  // before the clear, the lattice colour would fill the background.
  ui::igrpalette(0, g::Prefs.SurfLatticeColour);
  ui::ipgnewplot2(8, 1, nx, ny, code);
  ui::ipgstyle(1, ui::NoValue, ui::NoValue, ui::NoValue, g::Prefs.SurfMinZColour, ui::NoValue);
  ui::ipgstyle(2, ui::NoValue, ui::NoValue, ui::NoValue, g::Prefs.SurfMaxZColour, ui::NoValue);
  ui::ipgelevation(elevation);
  ui::ipgrotation(rotation);
  ui::ipgstyle3daxes(4, ui::wrgb(128, 128, 128), ui::wrgb(160, 160, 160), ui::wrgb(192, 192, 192));
  float x0 = 0.f, x1 = 0.f, y0 = 0.f, y1 = 0.f;
  if (nx > 0) {
    // Searching for the extremes needs no sorted axis, but the results may be dereferenced only
    // when the array has elements. An empty axis keeps the range 0..0.
    auto [lo, hi] = std::minmax_element(g::xdata.begin(), g::xdata.end());
    x0 = *lo;
    x1 = *hi;
  }
  if (!g::ydata.empty()) {
    auto [lo, hi] = std::minmax_element(g::ydata.begin(), g::ydata.end());
    y0 = *lo;
    y1 = *hi;
  }
  ui::ipgunits(x0, y0, x1, y1);
  const std::span<const float> z = zmatrix_grid();
  float zmin = 0.f, zmax = 0.f;
  // The height range comes from the matrix itself, whereas plot_data_3d is given its limits by the
  // caller.
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunitsz(zmin, zmax);
  ui::ipgaxes();
  // Only this call depends on turning. Ranges, axes and labels are the same for the draft and the
  // full picture, so they stay in place when the button is released.
  ui::ipgsurf3data(z, nx, ny, turning);
  ui::igrcolour("Blue");
  ui::wgrtextfont(103, 0, 0.02f, 0.04f);
  ui::ipgtitle(text_model::cut(g::Prefs.SurfTitle, 50));
  ui::wgrtextfont(101, 0, 0.015f, 0.03f);
  ui::ipgxscaleangle(-30.f, 0.f);
  ui::ipgyscaleangle(30.f, 0.f);
  ui::ipgxscale("TN");
  ui::ipgyscaleleft("TN");
  ui::ipgzscale("TN");
  ui::igrcolour("Black");
  ui::wgrtextfont(101, 0, 0.02f, 0.04f);
  ui::ipgxlabel(string_utilities::rtrim(g::XTitle), " ");
  std::string code_y = ylabel_code(g::Prefs.YLabelPos);
  // The surface keeps its label when the preference gives no position, unlike the 2-D picture. The
  // text is ZLabel because the pattern axis is Y here and the intensity is Z.
  ui::ipgylabelleft(string_utilities::rtrim(g::ZLabel), code_y.empty() ? "--" : code_y);
  ui::ipgzlabelleft("Intensity (arb. units)", "T");
  end_picture();
}

}  // namespace tvar_graphics
