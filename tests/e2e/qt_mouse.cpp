// Starts the real program in the Qt front on a (virtual) display, loads a
// profile-file profile, and drives the plot with real mouse events on the
// plot widget: a zoom box (checked against its corners, the box leaving no
// trace), the pointer over reflection ticks (highlight and list box), and a
// drag in move mode 1. Screenshots before and after the zoom, of the list
// box and after the drag.
//
//   qt_mouse BEFORE.png AFTER.png REFLECTIONS.png DRAG.png

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
using window_checks::failures;

namespace {

using namespace tvar_param_global;

QWidget* plot_widget() {
  auto* main = qobject_cast<QMainWindow*>(ui_qt::window_widget(0));
  return main ? main->centralWidget() : nullptr;
}

// Data units of the last drawing to a pixel of the plot widget.
QPoint pixel_of(float x, float y) {
  QWidget* w = plot_widget();
  const float gx = 180.f + (x - DrawnXmin) / (DrawnXmax - DrawnXmin) * 840.f;
  const float gy = 120.f + (y - DrawnYmin) / (DrawnYmax - DrawnYmin) * 560.f;
  return QPoint(static_cast<int>(std::lround(gx / 1200.f * static_cast<float>(w->width()))),
                static_cast<int>(std::lround(w->height() - gy / 800.f * w->height())));
}

// A pixel of the plot widget to data units of the last drawing.
void data_of(QPoint p, float& x, float& y) {
  QWidget* w = plot_widget();
  const float gx = static_cast<float>(p.x()) / static_cast<float>(w->width()) * 1200.f;
  const float gy = (1.f - static_cast<float>(p.y()) / static_cast<float>(w->height())) * 800.f;
  x = DrawnXmin + (gx - 180.f) / 840.f * (DrawnXmax - DrawnXmin);
  y = DrawnYmin + (gy - 120.f) / 560.f * (DrawnYmax - DrawnYmin);
}

// Real mouse events on the plot widget, delivered through its window as the
// window system delivers them (the pressed button is carried by the moves).
QPoint in_window(QPoint p) {
  QWidget* w = plot_widget();
  return w->mapTo(w->window(), p);
}
void press_at(QPoint p) {
  QTest::mousePress(plot_widget()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    in_window(p));
}
void move_to(QPoint p) { QTest::mouseMove(plot_widget()->window()->windowHandle(), in_window(p)); }
void release_at(QPoint p) {
  QTest::mouseRelease(plot_widget()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      in_window(p));
}

bool shows_bitmap() { return ui::window_image(0) == ui::bitmap_image(PlotBitmap); }

int red_pixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb p = img.pixel(x, y);
      if (qRed(p) > 230 && qGreen(p) < 30 && qBlue(p) < 30) ++n;
    }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s before.png after.png reflections.png drag.png\n", argv[0]);
    return 2;
  }
  const std::string before_shot = argv[1], after_shot = argv[2], refl_shot = argv[3],
                    drag_shot = argv[4];
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);

  auto* closer = window_checks::close_boxes_as_they_come();
  QPoint a, b;
  float want[4] = {};
  float drag_start = 0.f;

  // Each stage waits (up to 5 s) until the program has handled what the
  // stage before sent, then acts; the mouse events are real, so the program
  // sees them only once it waits for messages again.
  struct Stage {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  auto overlay_size = [] {
    return ui::window_picture(0).prims.size() - ui::bitmap_picture(PlotBitmap).prims.size();
  };
  auto list_box_shown = [] {
    for (const auto& p : ui::window_picture(0).prims)
      if (p.type == ui::PrimType::Rect && p.fill == ui::FillSolid &&
          p.colour == static_cast<std::uint32_t>(ui::wrgb(220, 220, 220)))
        return true;
    return false;
  };
  float view_before = 0.f;
  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         XSpace = "2theta";
         XTitle = "2Theta (degrees)";
         YTitle = "Intensity (arb. units)";
         profile_fixtures::put_prf_profile(1);
         Prefs.LiveRefl = true;
         tvar_graphics::plot_remake();
       }},
      // The zoom box: press, two moves, release.
      {[] { return trim(PlotMode) == "single" && shows_bitmap(); },
       [&] {
         check(plot_widget() != nullptr, "the plot widget is there");
         check(ui_qt::save_screenshot(0, before_shot), "screenshot saved to " + before_shot);
         view_before = ViewXmin;
         a = pixel_of(25.f, 3200.f);
         b = pixel_of(60.f, -400.f);  // the tick rows stay inside
         float x1, y1, x2, y2;
         data_of(a, x1, y1);
         data_of(b, x2, y2);
         want[0] = std::min(x1, x2);
         want[1] = std::max(x1, x2);
         want[2] = std::min(y1, y2);
         want[3] = std::max(y1, y2);
         move_to(a);
         press_at(a);
         move_to(QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
       }},
      {[&] { return overlay_size() == 1; },
       [&] {
         check(overlay_size() == 1 && !shows_bitmap(), "the rubber box shows over the plot");
         move_to(b);
         release_at(b);
       }},
      {[&] { return ViewXmin != view_before && shows_bitmap(); },
       [&] {
         const float tx = 0.002f * (want[1] - want[0]) + 0.01f,
                     ty = 0.002f * (want[3] - want[2]) + 1.f;
         check(std::abs(ViewXmin - want[0]) < tx && std::abs(ViewXmax - want[1]) < tx,
               "the X view is the box's: " + std::to_string(ViewXmin) + " .. " +
                   std::to_string(ViewXmax));
         check(std::abs(ViewYmin - want[2]) < ty && std::abs(ViewYmax - want[3]) < ty,
               "the Y view is the box's: " + std::to_string(ViewYmin) + " .. " +
                   std::to_string(ViewYmax));
         check(DrawnXmin == ViewXmin && DrawnXmax == ViewXmax, "drawn with the new view");
         check(shows_bitmap(), "no trace of the box: the window shows the bitmap pixel for pixel");
         check(ui_qt::save_screenshot(0, after_shot), "screenshot saved to " + after_shot);
         // The pointer onto the tick of the reflection at 28 degrees (phase 1).
         const float row = TickBase + 0.5f * (TickTop[0] + TickBottom[0]);
         move_to(pixel_of(28.2f, row));
       }},
      {list_box_shown,
       [&] {
         check(red_pixels(ui::window_image(0)) > 20, "the hovered ticks are red");
         bool text = false;
         for (const auto& p : ui::window_picture(0).prims)
           if (p.type == ui::PrimType::Text && p.text == "( 1 1 1)") text = true;
         check(list_box_shown() && text, "the list box with the reflection's index text");
         check(ui_qt::save_screenshot(0, refl_shot), "screenshot saved to " + refl_shot);
         ui::KitMessage m;
         m.win = 0;
         m.value1 = cmd::MoveDrag;  // move mode 1 for the drag
         ui_qt::post_message(2, m);
       }},
      {[] { return MoveMode == 1; },
       [&] {
         check(MoveMode == 1, "drag mode");
         drag_start = ViewXmin;
         a = pixel_of(40.f, 1500.f);
         move_to(a);
         press_at(a);
         move_to(a + QPoint(40, 0));
         move_to(a + QPoint(80, 0));
         release_at(a + QPoint(80, 0));
       }},
      {[&] { return ViewXmin < drag_start - 0.1f && shows_bitmap(); },
       [&] {
         check(ViewXmin < drag_start - 0.1f,
               "the view follows the pointer to the right: " + std::to_string(drag_start) + " -> " +
                   std::to_string(ViewXmin));
         check(shows_bitmap(), "the dragged plot is drawn again");
         check(ui_qt::save_screenshot(0, drag_shot), "screenshot saved to " + drag_shot);
         ui::KitMessage m;
         m.win = 0;
         m.value1 = cmd::Exit;
         QTimer::singleShot(300, [] { ui_qt::answer_open_box(1); });
         ui_qt::post_message(2, m);
       }},
  };
  std::size_t next = 0;
  int waited = 0;
  std::function<void()> tick = [&] {
    if (next >= stages.size()) return;
    if (!stages[next].ready() && waited < 50) {
      ++waited;
      ui_qt::run_later(100, tick);
      return;
    }
    waited = 0;
    stages[next++].act();
    ui_qt::run_later(200, tick);
  };
  ui_qt::run_later(2500, tick);
  ui_qt::run_later(30000, [] {
    std::fprintf(stderr, "FAILED: the program did not end\n");
    std::exit(3);
  });

  int rc = tvar_main::run();
  delete closer;
  check(rc == 0, "the program ends with status 0");
  if (failures == 0) std::printf("ok\n");
  return failures == 0 ? 0 : 1;
}
