// Picture dispatch, expose and the start picture.

#include "plot/tvar_graphics.h"

#include "app/tvar_initialize.h"
#include "app/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/io_messages.h"

namespace tvar_graphics {

using namespace tvar_param_global;

namespace {

// Selects the root window, replaces PlotBitmap by a new one at the window's
// size and selects it; sets the whole target as graphics area with the
// units of DrawArea and the plot frame as presentation area.
void begin_picture() {
  ui::igrselect(1, 0);
  ui::wbitmapdestroy(PlotBitmap);
  ui::wbitmapcreate(PlotBitmap, ui::winfowindow(1), ui::winfowindow(2));
  ui::igrselect(2, PlotBitmap);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(DrawArea[0], DrawArea[1], DrawArea[2], DrawArea[3]);
  ui::ipgarea(PlotFrame[0], PlotFrame[1], PlotFrame[2], PlotFrame[3]);
  ui::ipgcliprectangle("P");
}

// Selects the root window and copies the bitmap to it.
void end_picture() {
  ui::igrselect(1, 0);
  ui::wbitmapput(PlotBitmap, 0, 0);
}

void draw_overlay() {
  // The overlays of the calculation sub-modes are drawn by the plotting
  // issue's overlay code; with none of them built there is nothing to draw.
}

}  // namespace

float cw(int n) { return 0.001f * static_cast<float>(n); }
float ch(int n) { return 0.002f * static_cast<float>(n); }

void plot_graphinit() {
  begin_picture();
  ui::igrcolourmodel(24);
  ui::igrpalette(0, ui::wrgb(150, 200, 150));
  ui::igrareaclear();
  ui::igrcolour("Blue");
  ui::wgrtextorientation(1);
  const float right = DrawArea[2], top = DrawArea[3];
  struct Line {
    std::string text;
    float y;
    int style;
    float w, h;
  };
  const Line lines[] = {
      {trim(ProgName), 0.6f * top, 1, 0.05f, 0.07f},
      {trim(Slogan1), 0.5f * top, 3, 0.02f, 0.04f},
      {trim(Slogan2), 0.45f * top, 3, 0.02f, 0.04f},
      {trim(Version) + "  " + trim(VersionDate), 0.2f * top, 1, 0.015f, 0.03f},
  };
  for (const Line& l : lines) {
    ui::wgrtextfont(101, l.style, l.w, l.h);
    ui::wgrtextstring(0.5f * right, l.y, l.text);
  }
  ui::wgrtextfont(-1, 0);
  end_picture();
}

void plot_graph2d(int count, float xmin, float xmax, float ymin, float ymax) {
  // The full 2-D picture (frame, scales, curves, legend, ticks) comes with
  // the plotting code; until then the picture is the plot frame on the
  // background of the 2-D preferences.
  begin_picture();
  ui::igrcolourmodel(24);
  ui::igrpalette(0, Prefs.G2dBackColour);
  ui::igrareaclear();
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(Prefs.G2dForeColour);
  ui::igrrectangle(180.f, 120.f, 1020.f, 680.f);
  ui::igrfillpattern(ui::FillOutline);
  ui::igrcolourn(0);
  ui::igrrectangle(180.f, 120.f, 1020.f, 680.f);
  DrawnXmin = xmin;
  DrawnXmax = xmax;
  DrawnYmin = ymin;
  DrawnYmax = ymax;
  end_picture();
}

void plot_redraw() {
  const std::string mode = trim(PlotMode);
  if (mode == "none") {
    plot_graphinit();
  } else if (mode == "single" || mode == "multi") {
    plot_graph2d(nperfiles, ViewXmin, ViewXmax, ViewYmin, ViewYmax);
  } else if (mode == "calculation") {
    plot_graph2d(nperfiles, ViewXmin, ViewXmax, ViewYmin, ViewYmax);
    draw_overlay();
  }
}

void plot_expose() {
  if (QvOpen) {
    ui::igrselect(1, QvWindow);
    ui::wbitmapput(QvBitmap, 0, 0);
  }
  ui::igrselect(1, 0);
  const std::string mode = trim(PlotMode);
  if (mode == "none" || mode == "single" || mode == "multi" || mode == "calculation" ||
      mode == "graph3d" || mode == "graph2dcontour" || mode == "graph3dsurf") {
    ui::wbitmapput(PlotBitmap, 0, 0);
    if (mode == "calculation") draw_overlay();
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
  MixedScatVar = false;
  const std::string sv1 = trim(ProfileBas[1].scat_var);
  for (int k = 1; k <= nperfiles; ++k) {
    if (trim(ProfileBas[k].scat_var) != sv1) {
      ui::wmenusetstate(40042, 1, 0);
      ui::wmenusetstate(40043, 1, 0);
      MixedScatVar = true;
      break;
    }
  }
  if (!MixedScatVar) {
    ui::wmenusetstate(40042, 1, sv1 == "2theta" ? 1 : 0);
    ui::wmenusetstate(40043, 1, sv1 == "TOF" ? 1 : 0);
  }
  PRFloaded = false;
  for (int k = 1; k <= nperfiles; ++k) {
    const std::string kind = trim(ProfileAdd[k].ProfKind);
    if (kind == "PRF" || kind == "MONO") {
      ProfilePRFactive = k;
      PRFloaded = true;
      NPhasesPRF = ProfileAdd[k].NPhases;
      break;
    }
  }
  // Data ranges over all loaded profiles.
  bool first = true;
  for (int k = 1; k <= nperfiles; ++k) {
    const auto& b = ProfileBas[k];
    if (b.npts <= 0 || b.x.empty()) continue;
    float x0 = b.x.front(), x1 = b.x[static_cast<std::size_t>(b.npts) - 1];
    if (first || x0 < DataXmin) DataXmin = x0;
    if (first || x1 > DataXmax) DataXmax = x1;
    for (int i = 0; i < b.npts && i < static_cast<int>(b.y.size()); ++i) {
      float y = b.y[static_cast<std::size_t>(i)];
      if (first || y < DataYmin) DataYmin = y;
      if (first || y > DataYmax) DataYmax = y;
      first = false;
    }
  }
  ViewXmin = DataXmin;
  ViewXmax = DataXmax;
  ViewYmin = DataYmin;
  ViewYmax = DataYmax;
  if (nperfiles == 1) {
    NPeaks = 0;
    NBackground = 0;
    NHklRefl = 0;
    tvar_initialize::set_mode_calculation(0);
    tvar_initialize::set_mode_single();
  } else {
    tvar_initialize::set_mode_multi();
  }
  plot_graph2d(nperfiles, ViewXmin, ViewXmax, ViewYmin, ViewYmax);
}

}  // namespace tvar_graphics
