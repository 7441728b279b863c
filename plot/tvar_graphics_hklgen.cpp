// The overlay of the reflection generator: a tick at each generated
// reflection, drawn on the window over the 2-D plot.

#include <algorithm>

#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_graphics {

namespace g = tvar_param_global;

void plot_hklgen_refle(float xmin, float xmax, float ymin, float ymax) {
  if (g::NHklRefl < 1) return;
  ui::igrviewport(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::igrunits(xmin, ymin, xmax, ymax);
  ui::igrcolourn(ui::wrgb(0, 128, 0));
  ui::igrlinewidth(1);
  const int n = std::min<int>(g::NHklRefl, static_cast<int>(g::hkl_refl.size()));
  for (int i = 0; i < n; ++i) {
    ui::igrmoveto(g::hkl_refl[i].x, ymin);
    ui::igrlineto(g::hkl_refl[i].x, g::hkl_refl[i].height);
  }
  ui::igrlinewidth(1);
  ui::igrviewport(0.0f, 0.0f, 1.0f, 1.0f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

}  // namespace tvar_graphics
