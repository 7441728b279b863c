// The overlay of the reflection generator: a tick at each generated
// reflection, drawn on the window over the 2-D plot.

#include <algorithm>

#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_graphics {

using namespace tvar_param_global;

void plot_hklgen_refle(float xmin, float xmax, float ymin, float ymax) {
  if (NHklRefl < 1) return;
  ui::igrviewport(PlotFrame[0], PlotFrame[1], PlotFrame[2], PlotFrame[3]);
  ui::igrunits(xmin, ymin, xmax, ymax);
  ui::igrcolourn(ui::wrgb(0, 128, 0));
  ui::igrlinewidth(1);
  const int n = std::min<int>(NHklRefl, static_cast<int>(hkl_refl.size()));
  for (int i = 0; i < n; ++i) {
    ui::igrmoveto(hkl_refl[i].x, ymin);
    ui::igrlineto(hkl_refl[i].x, hkl_refl[i].height);
  }
  ui::igrlinewidth(1);
  ui::igrviewport(0.0f, 0.0f, 1.0f, 1.0f);
  ui::igrunits(DrawArea[0], DrawArea[1], DrawArea[2], DrawArea[3]);
}

}  // namespace tvar_graphics
