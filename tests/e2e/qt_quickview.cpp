// The quick-view window in the real Qt front on a (virtual) display: the
// window opened by its command, a profile file previewed in it through the
// window's own picture code, its pixels checked, then the preview driven
// with real mouse events: the pointer readout, a rubber band moved twice
// (the first place erased pixel for pixel), the zoom on release and the
// reset with the right button. Screenshots of the preview and of the band.
//
//   qt_quickview SCREENSHOT.png BAND.png

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/tvar_win_qvprf.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;

using window_checks::check;
using window_checks::count_colour;

namespace {

namespace g = tvar_param_global;

// Looked up afresh on each call, so it gives null while the quick view has no main window. The
// mouse helpers below use the result unchecked; they may run only after the second stage has seen
// it non-null.
QWidget* preview_widget() {
  auto* main = qobject_cast<QMainWindow*>(ui_qt::window_widget(g::QvWindow));
  return main ? main->centralWidget() : nullptr;
}

// Real mouse events on the preview, delivered through its window.
QWindow* handle() { return preview_widget()->window()->windowHandle(); }
// QTest's QWindow calls take window coordinates, while the checks think in preview pixels, so each
// point is shifted by the preview's place in its window.
QPoint in_window(QPoint p) { return preview_widget()->mapTo(preview_widget()->window(), p); }
void move_to(QPoint p) { QTest::mouseMove(handle(), in_window(p)); }
void press_at(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(handle(), b, Qt::NoModifier, in_window(p));
}
void release_at(QPoint p) {
  QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, in_window(p));
}

// A pixel of the preview to data units of the last preview.
void data_of(QPoint p, float& x, float& y) {
  // The picture is 1200 by 800 units with y upwards, its plot area spanning 180 to 1020 across and
  // 120 to 680 up. A pixel at 30% of the width gives gx = 360, which is 180/840 or 21.4% of the x
  // range; at 30% of the height, gy = 560, or 78.6% of the y range.
  QWidget* w = preview_widget();
  const float gx = static_cast<float>(p.x()) / static_cast<float>(w->width()) * 1200.f;
  const float gy = (1.f - static_cast<float>(p.y()) / static_cast<float>(w->height())) * 800.f;
  // The drawn limits change with a zoom, so a value needed afterwards must be worked out
  // beforehand.
  x = g::QvDrawnXmin + (gx - 180.f) / 840.f * (g::QvDrawnXmax - g::QvDrawnXmin);
  y = g::QvDrawnYmin + (gy - 120.f) / 560.f * (g::QvDrawnYmax - g::QvDrawnYmin);
}

// Pixels that differ between two images of one size: those on the outline
// of the rectangle a-c (within `slack` pixels) and those elsewhere.
void differences(const QImage& now, const QImage& before, QPoint a, QPoint c, int slack,
                 int& on_outline, int& elsewhere) {
  on_outline = elsewhere = 0;
  const int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
  const int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x) {
      // Both images must have the same size, as the loop runs over the first one's pixels only.
      if (now.pixel(x, y) == before.pixel(x, y)) continue;
      const bool in_x = x >= x0 - slack && x <= x1 + slack;
      const bool in_y = y >= y0 - slack && y <= y1 + slack;
      // Being near a side's line is not enough, the pixel must also lie within that side's length.
      // With x0 = 100 and a slack of 2, columns 98 to 102 count, but only in rows from y0 - 2 to
      // y1 + 2.
      const bool edge = (in_y && (std::abs(x - x0) <= slack || std::abs(x - x1) <= slack)) ||
                        (in_x && (std::abs(y - y0) <= slack || std::abs(y - y1) <= slack));
      ++(edge ? on_outline : elsewhere);
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s screenshot.png band.png\n", argv[0]);
    return 2;
  }
  const std::string shot = argv[1], band_shot = argv[2];
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
  namespace qv = tvar_win_qvprf;
  auto* closer = window_checks::close_boxes_as_they_come();

  // The stages share these by reference; they stay alive because the program's loop runs inside
  // main.
  QImage base;
  QPoint a, b, c;
  float want_x0 = 0.f, want_x1 = 0.f;
  // Compares size and every pixel, so it turns false while a band lies over the preview and true
  // again once the band is gone.
  auto shows_bitmap = [] { return ui::window_image(g::QvWindow) == ui::bitmap_image(g::QvBitmap); };
  // Parts count from 1. A part not there yet gives an empty string, so a stage can poll for its
  // text.
  auto status = [](int part) {
    auto s = ui::window_status(g::QvWindow);
    return part <= static_cast<int>(s.size()) ? s[static_cast<std::size_t>(part - 1)]
                                              : std::string();
  };
  // The condition is polled and the action runs once, either when it holds or when the wait has
  // run out. Actions therefore check again what they waited for.
  struct Stage {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         window_checks::post_command(cmd::QuickViewPrf);
       }},
      {[] { return g::QvOpen && preview_widget() != nullptr; },
       [&] {
         check(g::QvOpen, "the quick view opens");
         const QImage& empty = ui::window_image(g::QvWindow);
         check(count_colour(empty, g::Prefs.QvBackColour, 0) > empty.width() * empty.height() / 2,
               "the empty window shows its background");
         // The folder's first file, as the search leaves it.
         std::filesystem::path dir = std::filesystem::path(TESSIVAR_FIXTURES) / "prf";
         qv::set_file_search({dir.string(), {"column_plus3.prf"}, 1, 1, {}});
         // Starts as a failure, so a reader that never sets it does not pass.
         int ierr = 1;
         std::string message;
         qv::prf_reader()((dir / "column_plus3.prf").string(), g::ProfileBas[g::QuickViewSlot],
                          g::ProfileAdd[g::QuickViewSlot], ierr, message);
         check(ierr == 0, "the profile file reads: " + message);
         const g::typebas& p = g::ProfileBas[g::QuickViewSlot];
         g::QvDataXmin = g::QvViewXmin = p.xmin;
         g::QvDataXmax = g::QvViewXmax = p.xmax;
         g::QvDataYmin = p.ymin;
         g::QvDataYmax = g::QvViewYmax = p.ymax;
         // The lower limit drops by a fifth of the y range to make room for the difference curve:
         // 0 to 1000 becomes -200 to 1000. QvDataYmin keeps the file's own minimum.
         g::QvYminDiff = g::QvViewYmin = p.ymin - 0.2f * (p.ymax - p.ymin);
         qv::graph_qvprf(g::QvDataXmin, g::QvDataXmax, g::QvYminDiff, g::QvDataYmax);
         // As the search ends: the pointer and the left button reach the window.
         ui::wmessageenable(ui::MouseMove, 1);
         ui::wmessageenable(ui::MouseButDown, 1);
       }},
      {shows_bitmap,
       [&] {
         const QImage& img = ui::window_image(g::QvWindow);
         check(count_colour(img, g::Prefs.QvForeColour, 0) > img.width() * img.height() / 5,
               "the plot area shows");
         // The ticks are short and smoothed: pixels where green dominates.
         int green = 0;
         for (int y = 0; y < img.height(); ++y)
           for (int x = 0; x < img.width(); ++x) {
             QRgb p = img.pixel(x, y);
             // Green must lead both other channels by more than 60: (100, 180, 110) counts, (130,
             // 180, 110) does not.
             if (qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60) ++green;
           }
         check(green >= 2, "the tick rows show");
         check(count_colour(img, ui::wrgb(0, 0, 255), 60) > 20, "the difference curve shows");
         check(ui_qt::save_screenshot(g::QvWindow, shot), "screenshot saved to " + shot);
         // A deep copy, so the reference picture stays free of the band drawn later.
         base = img.copy();
         QWidget* w = preview_widget();
         // The three points fall inside the plot area: 30% and 70% of the width are 360 and 840
         // units. The band starts at a, is first drawn to b, then to c.
         a = QPoint(w->width() * 3 / 10, w->height() * 3 / 10);
         b = QPoint(w->width() * 5 / 10, w->height() * 5 / 10);
         c = QPoint(w->width() * 7 / 10, w->height() * 7 / 10);
         float y;
         // Taken before the zoom changes the drawn limits; y is only a throwaway here.
         data_of(a, want_x0, y);
         data_of(c, want_x1, y);
         move_to(a);
       }},
      {[&] { return status(3).rfind("X=", 0) == 0; },
       [&] {
         float x, y;
         data_of(a, x, y);
         check(std::abs(std::stof(status(3).substr(3)) - x) < 0.02f,
               "the pointer's X in the preview's units: " + status(3));
         // The allowance grows with the y range: 10.1 for a range of 1000.
         check(std::abs(std::stof(status(4).substr(3)) - y) <
                   0.01f * (g::QvDrawnYmax - g::QvDrawnYmin) + 0.1f,
               "the pointer's Y in the preview's units: " + status(4));
         // The next stage waits until the band to b is visible before moving on to c; otherwise
         // there might be no first place to erase.
         press_at(a);
         move_to(b);
       }},
      {[&] { return !shows_bitmap(); }, [&] { move_to(c); }},
      {[&] {
         // The sides of the first band through b lie well inside the a-c outline, so any remnant
         // of them counts as elsewhere and keeps the stage waiting.
         int on = 0, off = 0;
         differences(ui::window_image(g::QvWindow), base, a, c, 2, on, off);
         return on > 0 && off == 0;
       },
       [&] {
         int on = 0, off = 0;
         differences(ui::window_image(g::QvWindow), base, a, c, 2, on, off);
         check(on > 100, "the band shows at its second place: " + std::to_string(on) + " pixels");
         check(off == 0, "its first place is erased exactly: " + std::to_string(off) +
                             " pixels changed elsewhere");
         check(ui_qt::save_screenshot(g::QvWindow, band_shot), "screenshot saved to " + band_shot);
         release_at(c);
       }},
      {[&] { return g::QvDrawnXmin != g::QvDataXmin && shows_bitmap(); },
       [&] {
         // One percent of the expected width, since the band's ends are known only to the pixel.
         const float tol = 0.01f * (want_x1 - want_x0);
         check(std::abs(g::QvDrawnXmin - want_x0) < tol && std::abs(g::QvDrawnXmax - want_x1) < tol,
               "the preview zooms to the band: " + std::to_string(g::QvDrawnXmin) + " .. " +
                   std::to_string(g::QvDrawnXmax));
         check(shows_bitmap(), "no trace of the band after the zoom");
         press_at(b, Qt::RightButton);
         // Sent directly because release_at lets go of the left button only.
         QTest::mouseRelease(handle(), Qt::RightButton, Qt::NoModifier, in_window(b));
       }},
      {[] { return g::QvDrawnXmin == g::QvDataXmin; },
       [&] {
         // The bottom limit must be QvYminDiff, not the file's own minimum, or the difference
         // curve would lose its room.
         check(g::QvDrawnXmin == g::QvDataXmin && g::QvDrawnYmin == g::QvYminDiff,
               "the right button restores the whole file with room for the difference");
         window_checks::post_command(cmd::QuickViewClose, g::QvWindow);
       }},
      {[] { return !g::QvOpen; },
       [&] {
         check(!g::QvOpen, "the quick view closes");
         window_checks::exit_program();
       }},
  };
  std::size_t next = 0;
  int waited = 0;
  // Runs one stage per call and reschedules itself through the program's event loop, so the window
  // can repaint and handle input between stages.
  std::function<void()> tick = [&] {
    if (next >= stages.size()) return;
    // Up to 50 polls 100 ms apart, about five seconds, then the stage acts anyway and its checks
    // report what is missing.
    if (!stages[next].ready() && waited < 50) {
      ++waited;
      ui_qt::run_later(100, tick);
      return;
    }
    // Gives each stage its full waiting time.
    waited = 0;
    stages[next++].act();
    ui_qt::run_later(200, tick);
  };
  // Must be scheduled before run(), which holds main until the program ends.
  ui_qt::run_later(2500, tick);
  window_checks::end_within(30000);
  int rc = tvar_main::run();
  // Only after the run, since the first stage still calls stop() on it.
  delete closer;
  return window_checks::run_result(rc);
}
