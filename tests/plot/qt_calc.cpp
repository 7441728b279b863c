// Starts the real program in the Qt front on a (virtual) display, loads a
// pattern, switches to background-point picking and clicks three points
// with real mouse events; checks the list and the overlay's pixels and saves
// a screenshot.
//
//   qt_calc SHOT.png

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;

using window_checks::check;
using window_checks::count_colour;
using window_checks::failures;

namespace {

using namespace tvar_param_global;

QWidget* plot_widget() {
  auto* main = dynamic_cast<QMainWindow*>(ui_qt::window_widget(0));
  return main ? main->centralWidget() : nullptr;
}

// The pixel of a data point inside the plot frame.
QPoint pixel(float x, float y) {
  const float w = static_cast<float>(ui::winfowindow(1)),
              h = static_cast<float>(ui::winfowindow(2));
  return QPoint(
      static_cast<int>(w * (0.15f + 0.7f * (x - DrawnXmin) / (DrawnXmax - DrawnXmin))),
      static_cast<int>(h * (1.f - (0.15f + 0.7f * (y - DrawnYmin) / (DrawnYmax - DrawnYmin)))));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s shot.png\n", argv[0]);
    return 2;
  }
  const std::string shot = argv[1];
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
  auto* closer = window_checks::close_boxes_as_they_come();

  ui_qt::run_later(2500, [&] {
    closer->stop();
    XSpace = "2theta";
    XTitle = "2Theta (degrees)";
    YTitle = "Intensity (arb. units)";
    profile_fixtures::put_data_profile(1, 2201, 10.f, 0.05f, 0.f, "quartz.dat");
    tvar_graphics::plot_remake();
    window_checks::post_command(cmd::BackgroundEnable);  // background points: enable
    window_checks::post_command(cmd::BackgroundInsert);  // insert point
  });
  // Each click: the pointer moves there and presses; the release follows
  // once the press has been handled (it switches button-up messages on),
  // and the next click once the point is in the list.
  static const float pts[3][2] = {{20.f, 600.f}, {60.f, 400.f}, {100.f, 500.f}};
  static std::function<void(int)> click;
  static std::function<void()> finish;
  click = [](int k) {
    QWidget* w = plot_widget();
    check(w != nullptr, "the plot widget is there");
    if (!w) return finish();
    const QPoint p = pixel(pts[k][0], pts[k][1]);
    QTest::mouseMove(w, p);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    auto release = std::make_shared<std::function<void(int)>>();
    *release = [k, p, release](int tries) {
      if (!ui::message_enabled(ui::MouseButUp) && tries > 0)
        return ui_qt::run_later(50, [release, tries] { (*release)(tries - 1); });
      if (QWidget* w2 = plot_widget()) QTest::mouseRelease(w2, Qt::LeftButton, {}, p);
      auto next = std::make_shared<std::function<void(int)>>();
      *next = [k, next](int t) {
        if (NBackground < k + 1 && t > 0)
          return ui_qt::run_later(50, [next, t] { (*next)(t - 1); });
        if (k < 2) return click(k + 1);
        finish();
      };
      ui_qt::run_later(50, [next] { (*next)(100); });
    };
    ui_qt::run_later(50, [release] { (*release)(100); });
  };
  ui_qt::run_later(3500, [] { click(0); });
  finish = [&] {
    ui_qt::run_later(500, [&] {
      check(CalcMode == 3, "background picking is on");
      std::string got;
      for (int i = 0; i < NBackground; ++i)
        got += " (" + std::to_string(Background[static_cast<std::size_t>(i)].x) + ", " +
               std::to_string(Background[static_cast<std::size_t>(i)].y) + ")";
      check(NBackground == 3, "three clicks give three background points:" + got);
      if (NBackground == 3) {
        check(std::abs(Background[0].x - 20.f) < 0.5f && std::abs(Background[2].x - 100.f) < 0.5f,
              "the points lie where the clicks were");
        check(std::abs(Background[1].y - 400.f) < 40.f, "the height is the pointer's");
      }
      const QImage& img = ui::window_image(0);
      check(count_colour(img, ui::wrgb(0, 0, 255), 40) > 100, "the blue background line shows");
      check(count_colour(img, ui::wrgb(0, 0, 200), 30) > 20, "the dark-blue markers show");
      check(ui_qt::save_screenshot(0, shot), "screenshot saved to " + shot);
      window_checks::exit_program();
    });
  };
  window_checks::end_within(30000);

  int rc = tvar_main::run();
  delete closer;
  return window_checks::run_result(rc);
}
