// Starts the real program in the Qt front on a (virtual) display with a
// series of 300 scans whose peak moves with the temperature, draws the
// contour map and zooms it with a box dragged by real mouse events, then
// turns the stacked 3-D picture and the surface by dragging, saving a
// screenshot of each picture and of the surface at its start view. With
// "real" first, the series is made of 24 copies of the real scan of the
// shared data folder, scaled and shifted, and its contour map and surface
// are saved; without the scan the run is skipped (status 77).
//
//   qt_maps CONTOUR.png ZOOM.png GRAPH3D.png SURFACE.png SURFACE_START.png
//   qt_maps real CONTOUR.png SURFACE.png

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
using namespace window_checks;

namespace {

// The widget pixel of a point of the map (abscissa, pattern).
QPoint map_pixel(float x, float pattern) {
  float gx = 0.f, gy = 0.f;
  ui::ipgunitstogrunits(x, pattern, gx, gy);
  ui::GPoint d = ui::user_to_device(gx, gy);
  return {static_cast<int>(d.x), static_cast<int>(d.y)};
}

// The real series: the contour lines and the surface, each checked for the
// peaks of the scan.
int real_series_run(int argc, char** argv) {
  const std::string scan = series_fixture::real_scan_path(TESSIVAR_REAL_DATA);
  if (scan.empty()) {
    std::printf("skipped: no real scan in %s\n", TESSIVAR_REAL_DATA);
    return 77;
  }
  const std::string contour_shot = argv[2], surf_shot = argv[3];
  auto* closer = start_program(argc, argv);
  ui_qt::run_later(2500, [&] {
    closer->stop();
    two_theta_axes();
    check(series_fixture::put_real_series(24, scan), "the real series is made");
    tvar_graphics::plot_remake();
    g::Prefs.ContType = 1;  // fine lines
    post_command(cmd::Graph2DContour);
  });
  ui_qt::run_later(6000, [&] {
    check(string_utilities::rtrim(g::PlotMode) == "graph2dcontour",
          "the map of the real series is drawn");
    check(g::zdata.size() == 24 && g::xdata.size() > 2300, "24 scans of the whole range");
    // Lines of all ten levels, the top one at the strongest peaks.
    const auto& pic = ui::bitmap_picture(g::PlotBitmap);
    std::set<std::uint32_t> levels;
    for (const auto& p : pic.prims)
      if (p.role == ui::Role::Contour) levels.insert(p.colour);
    check(levels.size() == 10 &&
              levels.count(static_cast<std::uint32_t>(g::Prefs.ContMaxZColour)) == 1,
          "lines of the ten levels: " + std::to_string(levels.size()));
    check(ui_qt::save_screenshot(0, contour_shot), "screenshot saved to " + contour_shot);
    g::Prefs.SurfType = 1;
    post_command(cmd::Graph3DSurface);
  });
  ui_qt::run_later(10000, [&] {
    check(string_utilities::rtrim(g::PlotMode) == "graph3dsurf",
          "the surface of the real series is drawn");
    check(ui_qt::save_screenshot(0, surf_shot), "screenshot saved to " + surf_shot);
    exit_program();
  });
  end_within(100000);
  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "real") return real_series_run(argc, argv);
  const auto args =
      arguments(argc, argv, "contour.png zoom.png graph3d.png surface.png surface_start.png");
  if (args.empty()) return 2;
  const std::string contour_shot = args[0], zoom_shot = args[1], g3d_shot = args[2],
                    surf_shot = args[3], surf_start_shot = args[4];
  auto* closer = start_program(argc, argv);

  ui_qt::run_later(2500, [&] {
    closer->stop();
    two_theta_axes();
    series_fixture::put_series(300, 601);
    tvar_graphics::plot_remake();
    g::Prefs.ContType = 4;  // smooth colour gradient
    post_command(cmd::Graph2DContour);
  });
  std::function<void()> contour_done, g3d_shown, g3d_done, surf_shown, surf_done;
  surf_done = [&] {
    check(g::ViewRotation <= -10.f && g::ViewElevation >= 30.f,
          "the drag turned and tilted the surface: " + std::to_string(g::ViewRotation) + " / " +
              std::to_string(g::ViewElevation));
    check(ui_qt::save_screenshot(0, surf_shot), "screenshot saved to " + surf_shot);
    exit_program();
  };
  surf_shown = [&] {
    check(string_utilities::rtrim(g::PlotMode) == "graph3dsurf", "the surface is drawn");
    check(g::ViewRotation == 0.f && g::ViewElevation == 22.f, "the surface at its start view");
    check(ui_qt::save_screenshot(0, surf_start_shot), "screenshot saved to " + surf_start_shot);
    drag(QPoint(500, 400), 15, -4, -4, surf_done);
  };
  g3d_done = [&] {
    check(g::ViewRotation >= 35.f,
          "the drag turned the picture: " + std::to_string(g::ViewRotation));
    check(g::ViewElevation == 45.f, "the drag tilted the picture to its limit");
    check(ui_qt::save_screenshot(0, g3d_shot), "screenshot saved to " + g3d_shot);
    post_command(cmd::Graph3DSurface);
    QTimer::singleShot(2000, surf_shown);
  };
  g3d_shown = [&] {
    check(string_utilities::rtrim(g::PlotMode) == "graph3d", "the stacked picture is drawn");
    drag(QPoint(300, 300), 40, 4, -4, g3d_done);
  };
  contour_done = [&] {
    check(g::PatFirst >= 195 && g::PatFirst <= 212 && g::PatLast >= 275 && g::PatLast <= 285,
          "the box chose the patterns: " + std::to_string(g::PatFirst) + ".." +
              std::to_string(g::PatLast));
    check(g::ViewXmin > 32.5f && g::ViewXmin < 33.5f && g::ViewXmax > 37.5f && g::ViewXmax < 38.5f,
          "the box chose the abscissa range");
    check(g::DrawnPatFirst == g::PatFirst &&
              g::zdata.size() == static_cast<std::size_t>(g::PatLast - g::PatFirst + 1),
          "the map was rebuilt for the box");
    check(ui_qt::save_screenshot(0, zoom_shot), "screenshot saved to " + zoom_shot);
    post_command(cmd::Graph3D);
    QTimer::singleShot(2000, g3d_shown);
  };
  ui_qt::run_later(5000, [&] {
    check(string_utilities::rtrim(g::PlotMode) == "graph2dcontour", "the map is drawn");
    check(g::DrawnPatLast == 300 && string_utilities::rtrim(g::ZLabel) == "Temperature",
          "300 scans by temperature");
    check(ui_qt::save_screenshot(0, contour_shot), "screenshot saved to " + contour_shot);
    // A box from (38, 280) to (33, 200), dragged from the top right.
    QPoint a = map_pixel(38.f, 280.f), b = map_pixel(33.f, 200.f);
    drag(a, 10, (b.x() - a.x()) / 10, (b.y() - a.y()) / 10, contour_done);
  });
  end_within(100000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
