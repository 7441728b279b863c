// Plot ranges, re-layout and focus.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_graphics {

namespace g = tvar_param_global;
namespace cmd = command_ids;

namespace detail {

// A tenth of the magnitude, so -50 gives 5; zero, infinite and undefined values give 1.
float degenerate_span(float v) {
  float a = std::fabs(v);
  return a > 0.f && std::isfinite(a) ? 0.1f * a : 1.f;
}

}  // namespace detail

using namespace detail;

namespace {

// Rows 1..n of reflection ticks in a band of height `band` below the data.
void layout_tick_rows(float band, int n) {
  // The band is divided into 8 n + 20 steps: 10 above the first row, 7 for each tick, 1 between
  // rows and 11 below the last. A band of 36 with n = 2 has steps of 1, row 1 from 26 down to 19
  // and row 2 from 18 down to 11. The heights are offsets to be added to TickBase.
  TickStep = band / static_cast<float>(8 * n + 20);
  for (int j = 1; j <= n && j <= g::MaxPhases; ++j) {
    g::TickTop[static_cast<std::size_t>(j - 1)] =
        band - static_cast<float>(10 + 8 * (j - 1)) * TickStep;
    g::TickBottom[static_cast<std::size_t>(j - 1)] =
        band - static_cast<float>(17 + 8 * (j - 1)) * TickStep;
  }
}

// Guards the access to the first point and to point npts - 1 below.
bool has_points(const g::typebas& b) {
  return b.npts > 0 && b.x.size() >= static_cast<std::size_t>(b.npts);
}

// DataXmin and DataXmax from the first and last points of the profiles.
void data_x_from_points() {
  // The first usable profile overwrites both limits, so values left from earlier data cannot widen
  // the range.
  bool any = false;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    if (!has_points(b)) continue;
    // Only the two end points are read, which relies on x being stored in rising order.
    float x0 = b.x.front(), x1 = b.x[static_cast<std::size_t>(b.npts) - 1];
    if (!any || x0 < g::DataXmin) g::DataXmin = x0;
    if (!any || x1 > g::DataXmax) g::DataXmax = x1;
    any = true;
  }
  if (!any) g::DataXmin = g::DataXmax = 0.f;
}

}  // namespace

// Each profile's range is shortened by the excluded regions that reach its ends, and the result
// spans all the shortened ranges. Regions in the middle have no effect: 5 to 120 with regions 0 to
// 10, 50 to 60 and 110 to 130 gives 10 to 110. The incoming xmin and xmax are not used once there
// is a profile.
void adjustxwithoutexclreg(float& xmin, float& xmax, int& status) {
  bool any = false;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    float lo = b.xmin, hi = b.xmax;
    int nreg = std::clamp(a.NExclReg, 0, g::MaxExclRegions);
    for (int i = 0; i < nreg; ++i) {
      float rmin = a.ExclRegMin[static_cast<std::size_t>(i)];
      float rmax = a.ExclRegMax[static_cast<std::size_t>(i)];
      // A region starting at or below zero counts as reaching the left end. As lo moves within the
      // pass, 0 to 10 followed by 10 to 15 carries it to 15.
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
  // Fails without profiles or when nothing is left between the limits; by then xmin and xmax may
  // already be overwritten.
  status = any && xmin < xmax ? 0 : 1;
}

// The new view is taken whole or not at all. The limits are tested as doubles, before narrowing
// could overflow, and the negated comparison also refuses values that are not numbers.
bool move_view(double xmin, double xmax, double ymin, double ymax) {
  for (double v : {xmin, xmax, ymin, ymax})
    if (!(std::fabs(v) <= FLT_MAX)) return false;
  g::ViewXmin = static_cast<float>(xmin);
  g::ViewXmax = static_cast<float>(xmax);
  g::ViewYmin = static_cast<float>(ymin);
  g::ViewYmax = static_cast<float>(ymax);
  return true;
}

void calc_xmaxmin() {
  data_x_from_points();
  if (g::Prefs.IgnoreExclSides) {
    int status = 0;
    adjustxwithoutexclreg(g::DataXmin, g::DataXmax, status);
    if (status != 0) {
      io_messages::error_message("Error in exclude regions.");
      // The failed adjustment has written into DataXmin and DataXmax, so they are derived from the
      // points again.
      data_x_from_points();
    }
  }
  g::ViewXmin = g::DataXmin;
  g::ViewXmax = g::DataXmax;
  if (!(g::ViewXmax > g::ViewXmin)) {
    // A single point (or all profiles at one abscissa): a view around it.
    float half = 0.5f * degenerate_span(g::ViewXmin);
    g::ViewXmin -= half;
    g::ViewXmax += half;
  }
}

// Sets up ranges, layout, menus and mode for the loaded profiles and then draws. The X range comes
// first, the vertical layout needs the Y range, and the tick rows need the profile that carries
// the reflections, so the drawing has to be the last step.
void plot_remake() {
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  if (mode != "none" && mode != "single" && mode != "multi")
    io_messages::fault_stop("Fault /tvar_graphics/Plot_ReMake/02 mode invalid por this subroutine");
  if (g::nperfiles <= 0) {
    plot_graphinit();
    return;
  }
  ui::windowselect(0);
  calc_xmaxmin();

  // Starting from reversed extremes lets the first profile set both limits.
  g::DataYmin = FLT_MAX;
  g::DataYmax = -FLT_MAX;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    g::DataYmin = std::min(g::DataYmin, b.ymin);
    g::DataYmax = std::max(g::DataYmax, b.ymax);
  }
  // The layout works on the data range; a flat profile has none, so it is
  // laid out as a range around its level.
  float lo = g::DataYmin, hi = g::DataYmax;
  float d = hi - lo;
  // A flat profile at 200 gets d = 20 and is laid out from 190 to 210. DataYmin and DataYmax keep
  // the true values.
  if (!(d > 0.f) || !std::isfinite(d)) {
    d = degenerate_span(g::DataYmax);
    lo = g::DataYmax - 0.5f * d;
    hi = g::DataYmax + 0.5f * d;
  }
  // Data from 0 to 100 give a view from -5 to 105, a tick band from -14 to 0 and YminDiff at -20.
  g::ViewYmin = lo - 0.05f * d;
  g::ViewYmax = hi + 0.05f * d;
  g::PatFirst = 1;
  g::PatLast = g::nperfiles;
  g::TickBand = 0.14f * d;
  g::TickBase = lo - g::TickBand;
  g::YminDiff = lo - 0.20f * d;

  ui::wmenusetstate(cmd::OpenProfileFile, ui::ItemEnabled, 1);

  // The first profile of either kind supplies the reflections; later ones are not looked at.
  g::PRFloaded = false;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const std::string kind =
        string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind);
    if (kind == "PRF" || kind == "MONO") {
      g::ProfilePRFactive = k;
      g::PRFloaded = true;
      break;
    }
  }
  if (g::PRFloaded) {
    // The view is lowered to take in the tick band. The clamp on the phase count keeps later
    // indexing of the tick rows inside their arrays.
    g::ViewYmin = g::YminDiff;
    g::NPhasesPRF = std::clamp(g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)].NPhases,
                               0, g::MaxPhases);
    if (g::NPhasesPRF >= 1) layout_tick_rows(g::TickBand, g::NPhasesPRF);
  }

  // Comparing each profile with the first is enough to find a mixture. A mixed table switches off
  // both conversions, since no single one would suit all profiles.
  g::MixedScatVar = false;
  const std::string sv1 = string_utilities::rtrim(g::ProfileBas[1].scat_var);
  for (int k = 2; k <= g::nperfiles; ++k) {
    if (string_utilities::rtrim(g::ProfileBas[static_cast<std::size_t>(k)].scat_var) != sv1) {
      g::MixedScatVar = true;
      break;
    }
  }
  if (g::MixedScatVar) {
    ui::wmenusetstate(cmd::To2theta, ui::ItemEnabled, 0);
    ui::wmenusetstate(cmd::ToTof, ui::ItemEnabled, 0);
  } else if (sv1 == "2theta") {
    ui::wmenusetstate(cmd::To2theta, ui::ItemEnabled, 1);
  } else if (sv1 == "TOF") {
    ui::wmenusetstate(cmd::ToTof, ui::ItemEnabled, 1);
  } else {
    ui::wmenusetstate(cmd::To2theta, ui::ItemEnabled, 0);
    ui::wmenusetstate(cmd::ToTof, ui::ItemEnabled, 0);
  }

  if (g::nperfiles == 1) {
    tvar_initialize::set_mode_calculation(0);
    tvar_initialize::set_mode_single();
    // With the counts at zero, the overlays draw no peaks, background or generated reflections
    // left from earlier work.
    g::NPeaks = 0;
    g::NBackground = 0;
    g::NHklRefl = 0;
    if (g::PRFloaded) {
      for (int id : {cmd::MenuProfileFitting, cmd::FittingEnable, cmd::FittingDisable,
                     cmd::MenuPeakDetection, cmd::PeaksEnable, cmd::PeaksDisable,
                     cmd::MenuBackground, cmd::BackgroundEnable, cmd::BackgroundDisable})
        ui::wmenusetstate(id, ui::ItemEnabled, 0);
      if (!build_variant::earlier) ui::wmenusetstate(cmd::HklGen, ui::ItemEnabled, 0);
    }
  } else {
    tvar_initialize::set_mode_multi();
  }
  plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// Fits the vertical view to the points of all profiles that lie strictly inside the current X
// view, which itself stays unchanged.
void calcfocus() {
  // The limits start crossed, so the points found pull them apart; with no point in view they stay
  // crossed and the test below leaves the view alone. Points at one level are refused there too.
  float ymax = g::DataYmin, ymin = g::DataYmax;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    std::size_t n =
        std::min({static_cast<std::size_t>(std::max(b.npts, 0)), b.x.size(), b.y.size()});
    for (std::size_t i = 0; i < n; ++i) {
      float x = b.x[i];
      if (g::ViewXmin < x && x < g::ViewXmax) {
        ymax = std::max(ymax, b.y[i]);
        ymin = std::min(ymin, b.y[i]);
      }
    }
  }
  if (!(ymin < ymax)) return;
  float e = 0.05f * (ymax - ymin);
  g::ViewYmin = ymin - e;
  g::ViewYmax = ymax + e;
  if (g::PRFloaded) {
    // The height is taken before ViewYmin is lowered. Points from 0 to 100 give a view from -5 to
    // 105, h = 110, a band of 15.4, TickBase at -20.4 and YminDiff at -27.
    float h = g::ViewYmax - g::ViewYmin;
    float band = 0.14f * h;
    g::TickBase = g::ViewYmin - band;
    g::YminDiff = g::ViewYmin - 0.20f * h;
    if (g::NPhasesPRF >= 1) layout_tick_rows(band, std::min(g::NPhasesPRF, g::MaxPhases));
    // The view reaches down only as far as needed: to YminDiff for the difference curve, to the
    // foot of the last tick row when only reflections are shown, otherwise not at all.
    if (g::ShowYdiff) {
      g::ViewYmin = g::YminDiff;
    } else if (g::ShowRefl && g::NPhasesPRF >= 1) {
      g::ViewYmin =
          g::TickBase +
          g::TickBottom[static_cast<std::size_t>(std::min(g::NPhasesPRF, g::MaxPhases) - 1)];
    }
  }
}

}  // namespace tvar_graphics
