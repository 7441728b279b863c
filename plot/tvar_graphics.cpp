// Picture dispatch, expose, the start picture and the stamp.

#include "plot/tvar_graphics.h"

#include "plot/tvar_graphics_internal.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_graphics {

namespace g = tvar_param_global;

namespace detail {

void begin_picture() {
  ui::igrselect(1, 0);
  // The window shares the last picture's primitives with the bitmap: both
  // let go of them before the next one is drawn, so that its points (80 MB
  // for a series of ten million points) take their memory again instead of
  // new memory written for the first time.
  ui::wbitmapletgo();
  ui::wbitmapdestroy(g::PlotBitmap);
  ui::wbitmapcreate(g::PlotBitmap, ui::winfowindow(ui::ClientWidth),
                    ui::winfowindow(ui::ClientHeight));
  ui::igrselect(2, g::PlotBitmap);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::ipgarea(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::ipgcliprectangle("P");
}

void end_picture() {
  ui::igrselect(1, 0);
  ui::wbitmapput(g::PlotBitmap, 0, 0);
}

void draw_overlay() {
  // The overlay of the calculation sub-mode (picked points, peak list,
  // background points, generated reflections), on the window.
  switch (g::CalcMode) {
    case 1:
      plot_peak_fitting(g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
      break;
    case 2:
      plot_peak_detection(g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
      break;
    case 3:
      plot_background(g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
      break;
    case 4:
      plot_hklgen_refle(g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
      break;
    default:
      break;
  }
}

}  // namespace detail

using namespace detail;

float cw(int n) { return 0.001f * static_cast<float>(n); }
float ch(int n) { return 0.002f * static_cast<float>(n); }

void plot_graphinit() {
  begin_picture();
  ui::igrcolourmodel(24);
  ui::igrpalette(0, ui::wrgb(150, 200, 150));
  ui::igrareaclear();
  ui::igrcolour("Blue");
  ui::wgrtextorientation(1);
  const float right = g::DrawArea[2], top = g::DrawArea[3];
  struct Line {
    std::string text;
    float y;
    int style;
    float w, h;
  };
  const Line lines[] = {
      {string_utilities::rtrim(g::ProgName), 0.6f * top, 1, 0.05f, 0.07f},
      {string_utilities::rtrim(g::Slogan1), 0.5f * top, 3, 0.02f, 0.04f},
      {string_utilities::rtrim(g::Slogan2), 0.45f * top, 3, 0.02f, 0.04f},
      {string_utilities::rtrim(g::Version) + "  " + string_utilities::rtrim(g::VersionDate),
       0.2f * top, 1, 0.015f, 0.03f},
  };
  for (const Line& l : lines) {
    ui::wgrtextfont(101, l.style, l.w, l.h);
    ui::wgrtextstring(0.5f * right, l.y, l.text);
  }
  ui::wgrtextfont(-1, 0);
  end_picture();
}

void plot_stamp() {
  const float left = g::DrawArea[0], bottom = g::DrawArea[1], right = g::DrawArea[2],
              top = g::DrawArea[3];
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(left, bottom, right, top);
  ui::igrcolour("Blue");
  ui::wgrtextorientation(2);
  ui::wgrtextfont(101, -1, 0.006f, 0.015f);
  ui::wgrtextstring(
      right - 0.01f * (right - left), bottom + 0.02f * (top - bottom),
      string_utilities::rtrim(g::ProgName) + " " + string_utilities::rtrim(g::Version));
}

void plot_redraw() {
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  if (mode == "none") {
    plot_graphinit();
  } else if (mode == "single" || mode == "multi") {
    plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
  } else if (mode == "calculation") {
    plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
    draw_overlay();
  } else if (mode == "graph2dcontour") {
    plot_graph2dcontour(g::nperfiles, g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast);
  } else if (mode == "graph3d") {
    // The view's X range the picture was entered with (a 3-D picture does
    // not change the view), the data's intensity range.
    plot_data_3d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::DataYmin, g::DataYmax, g::ViewRotation,
                 g::ViewElevation);
  } else if (mode == "graph3dsurf") {
    plot_graph3dsurf(g::ViewRotation, g::ViewElevation);
  }
  // Any other mode draws nothing.
}

void plot_expose() {
  if (g::QvOpen) {
    ui::igrselect(1, g::QvWindow);
    ui::wbitmapput(g::QvBitmap, 0, 0);
  }
  ui::igrselect(1, 0);
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  if (mode == "none" || mode == "single" || mode == "multi" || mode == "calculation" ||
      mode == "graph3d" || mode == "graph2dcontour" || mode == "graph3dsurf") {
    ui::wbitmapput(g::PlotBitmap, 0, 0);
    if (mode == "calculation") draw_overlay();
  }
}

}  // namespace tvar_graphics
