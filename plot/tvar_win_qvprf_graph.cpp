// The quick-view window's pictures: the empty window with its prompt and
// the preview of the profile file in the scratch slot.

#include <algorithm>
#include <span>

#include "plot/tvar_graphics_internal.h"
#include "plot/tvar_win_qvprf.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_win_qvprf {

namespace g = tvar_param_global;
namespace gd = tvar_graphics::detail;

namespace {

// Pairs with end_qv_picture: whatever is drawn between the two goes into the bitmap rather than
// straight onto the window. The bitmap is destroyed and made anew for each picture, so it takes
// the window's present client size even after a resize.
void begin_qv_picture() {
  ui::igrselect(1, g::QvWindow);
  ui::windowselect(g::QvWindow);
  int w = ui::winfowindow(ui::ClientWidth), h = ui::winfowindow(ui::ClientHeight);
  ui::wbitmapdestroy(g::QvBitmap);
  ui::wbitmapcreate(g::QvBitmap, w, h);
  ui::igrselect(2, g::QvBitmap);
}

// Makes the window the drawing target again, then puts the finished bitmap at its origin. Without
// this call the window keeps its former picture.
void end_qv_picture() {
  ui::igrselect(1, g::QvWindow);
  ui::wbitmapput(g::QvBitmap, 0, 0);
}

// A view, not a copy, so the vector must outlive it and keep its size. A negative n counts as 0,
// and n beyond the vector is cut: n = 500 over 300 values gives 300.
std::span<const float> first(const std::vector<float>& v, int n) {
  return {v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(n, 0)))};
}

}  // namespace

namespace {

// The window's whole area in unit coordinates, cleared to its background.
void clear_qv_area() {
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(0.f, 0.f, 1.f, 1.f);
  ui::igrcolourmodel(24);
  ui::igrpalette(0, g::Prefs.QvBackColour);
  ui::igrareaclear();
}

}  // namespace

// Uses unit coordinates, so the prompt at 0.5, 0.5 sits in the middle whatever the window's size.
void graph_qvprf_initwin() {
  begin_qv_picture();
  clear_qv_area();
  ui::igrcolour("black");
  ui::wgrtextorientation(1);
  ui::wgrtextfont(gd::font_family_code(g::Prefs.QvFont), -1, 0.02f, 0.05f);
  ui::wgrtextstring(0.5f, 0.5f, "Select the directory to view");
  end_qv_picture();
}

void graph_qvprf_empty() {
  begin_qv_picture();
  clear_qv_area();
  end_qv_picture();
}

// The arguments run xmin, ymin, xmax, ymax, unlike graph_qvprf with xmin, xmax, ymin, ymax; all
// are floats, so a swap compiles silently. It draws on whatever target is selected and neither
// starts nor ends a picture.
void graph_qvprf_hideexclreg(float xmin, float ymin, float xmax, float ymax) {
  const g::typeadd& a = g::ProfileAdd[g::QuickViewSlot];
  // The viewport is the plot frame and the units are the data window, so the region limits can be
  // used as x coordinates directly and each mask spans the full height.
  ui::igrviewport(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::igrunits(xmin, ymin, xmax, ymax);
  if (a.NExclReg > 0) {
    // The masks take the plot area's colour; the user's own mask colour
    // setting is left as it is.
    const int mask = g::Prefs.QvForeColour;
    ui::igrfillpattern(ui::FillSolid);
    ui::igrcolourn(mask);
    int n = std::min<int>(a.NExclReg, static_cast<int>(a.ExclRegMin.size()));
    for (int i = 0; i < n; ++i)
      ui::igrrectangle(a.ExclRegMin[static_cast<std::size_t>(i)], ymin,
                       a.ExclRegMax[static_cast<std::size_t>(i)], ymax);
  }
  // Back to the whole area and the DrawArea units set at the start of graph_qvprf, which goes on
  // drawing after this call.
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

void graph_qvprf(float xmin, float xmax, float ymin, float ymax) {
  const g::typebas& bs = g::ProfileBas[g::QuickViewSlot];
  const g::typeadd& a = g::ProfileAdd[g::QuickViewSlot];
  const int n = bs.npts;
  ui::wmessageenable(ui::MouseMove, 1);
  // Records the window actually drawn, in data units, beside the picture it belongs to.
  g::QvDrawnXmin = xmin;
  g::QvDrawnXmax = xmax;
  g::QvDrawnYmin = ymin;
  g::QvDrawnYmax = ymax;
  begin_qv_picture();
  const float y0 = bs.ymin, y1 = bs.ymax;
  // Zero line of the difference curve, 14 % of the data's height below its minimum: ymin = 0 and
  // ymax = 1000 give -140. It depends on the data and not on the window shown, so zooming does not
  // move it in data units.
  const float base = y0 - 0.14f * (y1 - y0);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::ipgarea(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::ipgcliprectangle("P");
  ui::igrcolourmodel(24);
  ui::igrpalette(0, g::Prefs.QvBackColour);
  ui::igrareaclear();
  ui::igrfillpattern(ui::FillSolid);
  // The plot area is filled before any curve, as a later fill would cover them. The masks of
  // graph_qvprf_hideexclreg use this same colour, which makes a masked region look like empty plot
  // area.
  ui::igrcolourn(g::Prefs.QvForeColour);
  ui::igrrectangle(180.f, 120.f, 1020.f, 680.f);
  ui::igrfillpattern(ui::FillOutline);
  ui::ipgunits(xmin, ymin, xmax, ymax);
  // A "MONO" profile is a list of separate intensities, so it gets markers without a line joining
  // them.
  const bool mono = string_utilities::rtrim(a.ProfKind) == "MONO";
  const g::PlotStyle& st = g::Prefs.ProfStyle[0];
  auto x = first(bs.x, n);
  auto y = first(bs.y, n);
  // Observed points, and the line through them.
  ui::ipgnewplot1(7, 1, n, 1);
  ui::wgrtextfont(101, 0, 0.01f, 0.01f);
  ui::ipgstyle(1, 0, 4, 0, st.LineColour, st.MarkerColour);
  ui::ipgmarker(1, 221);
  ui::ipgscatterplot(x, y);
  if (!mono) {
    ui::ipgnewplot1(6, 1, n, 1);
    ui::ipgstyle(1, 0, 4, 0, st.LineColour, st.MarkerColour);
    ui::igrlinewidth(1.f);
    ui::ipgxypairs(x, y);
  }
  // Calculated and difference curves.
  std::vector<float> diff;
  if (bs.has_ycalc) {
    auto yc = first(bs.ycalc, n);
    std::size_t m = std::min(y.size(), yc.size());
    diff.resize(m);
    // Shifted so that equal observed and calculated values fall on base: y = 120, yc = 100 and
    // base = -140 give -120.
    for (std::size_t i = 0; i < m; ++i) diff[i] = y[i] - yc[i] + base;
    auto dx = x.first(m);
    if (mono) {
      ui::igrlinewidth(2.f);
      ui::ipgnewplot1(7, 1, n, 1);
      ui::igrlinewidth(1.f);
      ui::ipgstyle(1, g::Prefs.YcalcLine, 4, 0, g::Prefs.YcalcColour, g::Prefs.YcalcColour);
      ui::ipgmarker(1, 221);
      ui::wgrtextfont(101, 0, 0.01f, 0.01f);
      ui::ipgscatterplot(x.first(m), yc.first(m));
      ui::ipgstyle(1, 0, 4, 0, g::Prefs.YdifColour, g::Prefs.YdifColour);
      ui::ipgscatterplot(dx, diff);
    } else {
      ui::igrlinewidth(1.f);
      ui::ipgnewplot1(6, 1, n, 1);
      ui::wgrtextfont(-1, -1, 0.008f, 0.01f);
      ui::ipgstyle(1, g::Prefs.YcalcLine, 0, 0, g::Prefs.YcalcColour);
      ui::ipgxypairs(x.first(m), yc.first(m));
      ui::ipgstyle(1, 0, 0, 0, ui::wrgb(0, 0, 255));
      ui::ipgxypairs(dx, diff);
    }
  }
  // Reflection ticks, one row per phase, at fixed places of the band
  // between the base of the difference curve and the bottom of the data.
  ui::igrcolourn(ui::wrgb(0, 128, 0));
  const float band = y0 - base;
  std::size_t nr = std::min(
      {static_cast<std::size_t>(std::max(a.NRefl, 0)), a.ReflXpos.size(), a.ReflNPhase.size()});
  for (std::size_t r = 0; r < nr; ++r) {
    float q = static_cast<float>(a.ReflNPhase[r] - 1);
    // Each phase's row lies a tenth of the band below the one before. With y0 = 0 and base = -140
    // the band is 140: phase 1 runs from -42 down to -53.9, phase 2 from -56 down to -67.9.
    float t = base + (0.7f - 0.1f * q) * band;
    float u = base + (0.615f - 0.1f * q) * band;
    float xr = a.ReflXpos[r];
    // Ticks on or outside the side edges are skipped, as are those whose upper end is not above
    // the bottom. A tick that straddles the bottom is shortened to it on the next line.
    if (!(xmin < xr && xr < xmax) || !(t > ymin)) continue;
    if (u <= ymin) u = ymin;
    float gx = 0.f, gy = 0.f;
    // The line is drawn with the igr calls, which work in other units than the data units of the
    // ipg calls, so both ends are converted first.
    ui::ipgunitstogrunits(xr, t, gx, gy);
    ui::igrmoveto(gx, gy);
    ui::ipgunitstogrunits(xr, u, gx, gy);
    ui::igrlineto(gx, gy);
  }
  // After the curves and ticks, so that the masks cover them, and before the border, title and
  // scales, which stay visible.
  if (g::Prefs.QvHideExcl) graph_qvprf_hideexclreg(xmin, ymin, xmax, ymax);
  ui::igrcolour("black");
  ui::ipgborder();
  ui::wgrtextfont(gd::font_family_code(g::Prefs.TitleFont), -1, 0.013333f, 0.04f);
  ui::igrcolourn(g::Prefs.TitleColour);
  ui::ipgtitle(string_utilities::rtrim(bs.title));
  ui::igrcolourn(g::Prefs.XLabelColour);
  ui::wgrtextfont(gd::font_family_code(g::Prefs.XScaleFont),
                  gd::text_style_code(g::Prefs.XScaleStyle), 0.013333f, 0.04f);
  ui::ipgxtickpos1(ymin - 1.0f, ymin);
  ui::ipgxscale("TN");
  ui::ipgyscaleleft("TN");
  const std::string sv = string_utilities::rtrim(bs.scat_var);
  std::string xl = " ", yl = " ";
  // These are the values the profile reader stores in scat_var; anything else leaves both axis
  // labels blank. For "mono" the x axis is itself an intensity.
  if (sv == "2theta") {
    xl = "2Theta";
    yl = "Intensity (arb. units)";
  } else if (sv == "TOF") {
    xl = "TOF (usec)";
    yl = "Intensity (arb. units)";
  } else if (sv == "mono") {
    xl = "Intensity (arb. units)";
    yl = "Fcalc. - Fobs.";
  }
  ui::ipgxlabel(xl, "R");
  ui::ipgylabelleft(yl, "9");
  end_qv_picture();
}

}  // namespace tvar_win_qvprf
