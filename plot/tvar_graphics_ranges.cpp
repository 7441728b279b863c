// Plot ranges, re-layout and focus.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "resources/build_variant.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_graphics {

using namespace tvar_param_global;

namespace detail {

float degenerate_span(float v) {
  float a = std::fabs(v);
  return a > 0.f && std::isfinite(a) ? 0.1f * a : 1.f;
}

}  // namespace detail

using namespace detail;

namespace {

// Rows 1..n of reflection ticks in a band of height `band` below the data.
void layout_tick_rows(float band, int n) {
  TickStep = band / static_cast<float>(8 * n + 20);
  for (int j = 1; j <= n && j <= MaxPhases; ++j) {
    TickTop[static_cast<std::size_t>(j - 1)] =
        band - static_cast<float>(10 + 8 * (j - 1)) * TickStep;
    TickBottom[static_cast<std::size_t>(j - 1)] =
        band - static_cast<float>(17 + 8 * (j - 1)) * TickStep;
  }
}

bool has_points(const typebas& b) {
  return b.npts > 0 && b.x.size() >= static_cast<std::size_t>(b.npts);
}

// DataXmin and DataXmax from the first and last points of the profiles.
void data_x_from_points() {
  bool any = false;
  for (int k = 1; k <= nperfiles; ++k) {
    const typebas& b = ProfileBas[static_cast<std::size_t>(k)];
    if (!has_points(b)) continue;
    float x0 = b.x.front(), x1 = b.x[static_cast<std::size_t>(b.npts) - 1];
    if (!any || x0 < DataXmin) DataXmin = x0;
    if (!any || x1 > DataXmax) DataXmax = x1;
    any = true;
  }
  if (!any) DataXmin = DataXmax = 0.f;
}

}  // namespace

void adjustxwithoutexclreg(float& xmin, float& xmax, int& status) {
  bool any = false;
  for (int k = 1; k <= nperfiles; ++k) {
    const typebas& b = ProfileBas[static_cast<std::size_t>(k)];
    const typeadd& a = ProfileAdd[static_cast<std::size_t>(k)];
    float lo = b.xmin, hi = b.xmax;
    int nreg = std::clamp(a.NExclReg, 0, MaxExclRegions);
    for (int i = 0; i < nreg; ++i) {
      float rmin = a.ExclRegMin[static_cast<std::size_t>(i)];
      float rmax = a.ExclRegMax[static_cast<std::size_t>(i)];
      if ((rmin <= 0.f || rmin <= lo) && lo < rmax) lo = rmax;
    }
    for (int i = 0; i < nreg; ++i) {
      float rmin = a.ExclRegMin[static_cast<std::size_t>(i)];
      float rmax = a.ExclRegMax[static_cast<std::size_t>(i)];
      if (hi <= rmax && rmin < hi) hi = rmin;
    }
    if (!any || lo < xmin) xmin = lo;
    if (!any || hi > xmax) xmax = hi;
    any = true;
  }
  status = any && xmin < xmax ? 0 : 1;
}

void calc_xmaxmin() {
  data_x_from_points();
  if (Prefs.IgnoreExclSides) {
    int status = 0;
    adjustxwithoutexclreg(DataXmin, DataXmax, status);
    if (status != 0) {
      io_messages::error_message("Error in exclude regions.");
      data_x_from_points();
    }
  }
  ViewXmin = DataXmin;
  ViewXmax = DataXmax;
  if (!(ViewXmax > ViewXmin)) {
    // A single point (or all profiles at one abscissa): a view around it.
    float half = 0.5f * degenerate_span(ViewXmin);
    ViewXmin -= half;
    ViewXmax += half;
  }
}

void plot_remake() {
  const std::string mode = trim(PlotMode);
  if (mode != "none" && mode != "single" && mode != "multi")
    io_messages::fault_stop("Fault /tvar_graphics/Plot_ReMake/02 mode invalid por this subroutine");
  if (nperfiles <= 0) {
    plot_graphinit();
    return;
  }
  ui::windowselect(0);
  calc_xmaxmin();

  DataYmin = FLT_MAX;
  DataYmax = -FLT_MAX;
  for (int k = 1; k <= nperfiles; ++k) {
    const typebas& b = ProfileBas[static_cast<std::size_t>(k)];
    DataYmin = std::min(DataYmin, b.ymin);
    DataYmax = std::max(DataYmax, b.ymax);
  }
  // The layout works on the data range; a flat profile has none, so it is
  // laid out as a range around its level.
  float lo = DataYmin, hi = DataYmax;
  float d = hi - lo;
  if (!(d > 0.f) || !std::isfinite(d)) {
    d = degenerate_span(DataYmax);
    lo = DataYmax - 0.5f * d;
    hi = DataYmax + 0.5f * d;
  }
  ViewYmin = lo - 0.05f * d;
  ViewYmax = hi + 0.05f * d;
  PatFirst = 1;
  PatLast = nperfiles;
  TickBand = 0.14f * d;
  TickBase = lo - TickBand;
  YminDiff = lo - 0.20f * d;

  ui::wmenusetstate(40016, 1, 1);

  PRFloaded = false;
  for (int k = 1; k <= nperfiles; ++k) {
    const std::string kind = trim(ProfileAdd[static_cast<std::size_t>(k)].ProfKind);
    if (kind == "PRF" || kind == "MONO") {
      ProfilePRFactive = k;
      PRFloaded = true;
      break;
    }
  }
  if (PRFloaded) {
    ViewYmin = YminDiff;
    NPhasesPRF =
        std::clamp(ProfileAdd[static_cast<std::size_t>(ProfilePRFactive)].NPhases, 0, MaxPhases);
    if (NPhasesPRF >= 1) layout_tick_rows(TickBand, NPhasesPRF);
  }

  MixedScatVar = false;
  const std::string sv1 = trim(ProfileBas[1].scat_var);
  for (int k = 2; k <= nperfiles; ++k) {
    if (trim(ProfileBas[static_cast<std::size_t>(k)].scat_var) != sv1) {
      MixedScatVar = true;
      break;
    }
  }
  if (MixedScatVar) {
    ui::wmenusetstate(40042, 1, 0);
    ui::wmenusetstate(40043, 1, 0);
  } else if (sv1 == "2theta") {
    ui::wmenusetstate(40042, 1, 1);
  } else if (sv1 == "TOF") {
    ui::wmenusetstate(40043, 1, 1);
  } else {
    ui::wmenusetstate(40042, 1, 0);
    ui::wmenusetstate(40043, 1, 0);
  }

  if (nperfiles == 1) {
    tvar_initialize::set_mode_calculation(0);
    tvar_initialize::set_mode_single();
    NPeaks = 0;
    NBackground = 0;
    NHklRefl = 0;
    if (PRFloaded) {
      for (int id : {40024, 40095, 40099, 40091, 40096, 40097, 40120, 40138, 40139})
        ui::wmenusetstate(id, 1, 0);
      if (!build_variant::earlier) ui::wmenusetstate(40154, 1, 0);
    }
  } else {
    tvar_initialize::set_mode_multi();
  }
  plot_graph2d(nperfiles, ViewXmin, ViewXmax, ViewYmin, ViewYmax);
}

void calcfocus() {
  float ymax = DataYmin, ymin = DataYmax;
  for (int k = 1; k <= nperfiles; ++k) {
    const typebas& b = ProfileBas[static_cast<std::size_t>(k)];
    std::size_t n =
        std::min({static_cast<std::size_t>(std::max(b.npts, 0)), b.x.size(), b.y.size()});
    for (std::size_t i = 0; i < n; ++i) {
      float x = b.x[i];
      if (ViewXmin < x && x < ViewXmax) {
        ymax = std::max(ymax, b.y[i]);
        ymin = std::min(ymin, b.y[i]);
      }
    }
  }
  if (!(ymin < ymax)) return;
  float e = 0.05f * (ymax - ymin);
  ViewYmin = ymin - e;
  ViewYmax = ymax + e;
  if (PRFloaded) {
    float h = ViewYmax - ViewYmin;
    float band = 0.14f * h;
    TickBase = ViewYmin - band;
    YminDiff = ViewYmin - 0.20f * h;
    if (NPhasesPRF >= 1) layout_tick_rows(band, std::min(NPhasesPRF, MaxPhases));
    if (ShowYdiff) {
      ViewYmin = YminDiff;
    } else if (ShowRefl && NPhasesPRF >= 1) {
      ViewYmin =
          TickBase + TickBottom[static_cast<std::size_t>(std::min(NPhasesPRF, MaxPhases) - 1)];
    }
  }
}

}  // namespace tvar_graphics
