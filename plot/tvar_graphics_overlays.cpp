// The overlays of calculation sub-modes 1 to 3: the profile-fitting picks,
// the peak list and the background points, drawn on the window over the
// copied plot bitmap (never into it), in the view's units inside the frame.

#include <algorithm>

#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_graphics {

namespace g = tvar_param_global;

namespace {

// Makes the plot frame the drawing area with the view limits as its units, so that callers can
// draw in data coordinates. Callers test for nothing to draw before this call, because end_overlay
// must follow it.
void begin_overlay(float xmin, float xmax, float ymin, float ymax) {
  ui::igrviewport(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::igrunits(xmin, ymin, xmax, ymax);
}

// Undoes begin_overlay and resets the line width. The colour is not restored.
void end_overlay() {
  ui::igrlinewidth(1);
  ui::igrviewport(0.0f, 0.0f, 1.0f, 1.0f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

void line(float x1, float y1, float x2, float y2) {
  ui::igrmoveto(x1, y1);
  ui::igrlineto(x2, y2);
}

}  // namespace

// The larger disc goes first and the blue one covers its middle, leaving a rim of 0.2 r. The
// colour stays blue afterwards, so callers set their own again before drawing lines.
void graph_circle(float x, float y, float r) {
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(ui::wrgb(128, 128, 0));
  ui::igrellipse(x, y, 1.2f * r, 0.75f);
  ui::igrcolourn(ui::wrgb(0, 0, 200));
  ui::igrellipse(x, y, r, 0.75f);
  ui::igrfillpattern(ui::FillOutline);
}

// The picks build on each other: without the first background point nothing is drawn, without the
// second only that point, and the peaks need the line through both.
void plot_peak_fitting(float xmin, float xmax, float ymin, float ymax) {
  const g::FitPoint& p1 = g::FitBkg[0];
  const g::FitPoint& p2 = g::FitBkg[1];
  if (!p1.set) return;
  begin_overlay(xmin, xmax, ymin, ymax);
  // The radius follows the view, so the marks keep their size when zooming: a view from 10 to 110
  // gives 0.5.
  const float r = 0.005f * (xmax - xmin);
  graph_circle(p1.x, p1.y, r);
  if (p2.set) {
    // The background line; two points at one abscissa give a level line at
    // their mean height rather than a division by zero.
    float b = 0.f, a = 0.5f * (p1.y + p2.y);
    if (p2.x != p1.x) {
      // Line y = a + b x: points (10, 100) and (20, 200) give b = 10 and a = 0, so a peak at 15
      // gets its foot at 150.
      b = (p2.y - p1.y) / (p2.x - p1.x);
      a = p1.y - b * p1.x;
    }
    graph_circle(p2.x, p2.y, r);
    ui::igrcolourn(ui::wrgb(0, 0, 0));
    ui::igrlinewidth(1);
    line(p1.x, p1.y, p2.x, p2.y);
    for (const g::FitPeak& pk : g::FitPeaks) {
      if (!pk.set) break;
      graph_circle(pk.x, pk.y, r);
      ui::igrcolourn(ui::wrgb(0, 0, 255));
      ui::igrlinewidth(1);
      line(pk.x, pk.y, pk.x, a + b * pk.x);
      // A peak without its half-height point ends the whole list, not just its own drawing.
      if (!pk.sethalf) break;
      // The half-height point is reflected about the peak: a peak at 30 with a pick at 29.5 gives
      // 30.5.
      const float mirror = 2.f * pk.x - pk.xhalf;
      graph_circle(pk.xhalf, pk.yhalf, r);
      graph_circle(mirror, pk.yhalf, r);
      ui::igrcolourn(ui::wrgb(0, 0, 255));
      line(pk.xhalf, pk.yhalf, mirror, pk.yhalf);
    }
  }
  end_overlay();
}

void plot_peak_detection(float xmin, float xmax, float ymin, float ymax) {
  if (g::NPeaks < 1) return;
  begin_overlay(xmin, xmax, ymin, ymax);
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::igrlinewidth(2);
  // The count is limited to the size of the table.
  for (int i = 0; i < std::min(g::NPeaks, g::MaxPeaks); ++i)
    line(g::Peaks[static_cast<std::size_t>(i)].x, ymin, g::Peaks[static_cast<std::size_t>(i)].x,
         g::Peaks[static_cast<std::size_t>(i)].y);
  end_overlay();
}

// A single point makes no line, so nothing is drawn below two.
void plot_background(float xmin, float xmax, float ymin, float ymax) {
  if (g::NBackground < 2) return;
  const int n = std::min(g::NBackground, g::MaxBackground);
  begin_overlay(xmin, xmax, ymin, ymax);
  ui::igrcolourn(ui::wrgb(0, 0, 255));
  ui::igrlinewidth(2);
  // Points are joined in stored order, n points giving n - 1 segments. The circles come in a
  // second loop so that they lie over the line ends.
  for (int i = 1; i < n; ++i) {
    const g::BkgPoint& p = g::Background[static_cast<std::size_t>(i)];
    const g::BkgPoint& q = g::Background[static_cast<std::size_t>(i - 1)];
    line(p.x, p.y, q.x, q.y);
  }
  const float r = 0.005f * (xmax - xmin);
  for (int i = 0; i < n; ++i)
    graph_circle(g::Background[static_cast<std::size_t>(i)].x,
                 g::Background[static_cast<std::size_t>(i)].y, r);
  end_overlay();
}

}  // namespace tvar_graphics
