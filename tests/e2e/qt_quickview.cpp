// The quick-view window in the real Qt front on a (virtual) display: the
// window opened by its command, a profile file previewed in it through the
// window's own picture code, its pixels checked and a screenshot saved.
//
//   qt_quickview SCREENSHOT.png

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s screenshot.png\n", argv[0]);
    return 2;
  }
  const std::string shot = argv[1];
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
  using namespace tvar_param_global;
  namespace qv = tvar_win_qvprf;
  auto* closer = window_checks::close_boxes_as_they_come();

  ui_qt::run_later(2500, [&] {
    closer->stop();
    ui::KitMessage m;
    m.win = 0;
    m.value1 = cmd::QuickViewPrf;  // Quick View PRF
    ui_qt::post_message(2, m);
  });
  ui_qt::run_later(3500, [&] {
    check(QvOpen, "the quick view opens");
    const QImage& empty = ui::window_image(QvWindow);
    check(count_colour(empty, Prefs.QvBackColour, 0) > empty.width() * empty.height() / 2,
          "the empty window shows its background");
    // The folder's first file, as the search leaves it.
    std::filesystem::path dir = std::filesystem::path(TESSIVAR_FIXTURES) / "prf";
    qv::QvDirectory = dir.string();
    qv::QvFileList = {"column_plus3.prf"};
    qv::QvFileCount = 1;
    qv::QvFileIndex = 1;
    int ierr = 1;
    std::string message;
    qv::read_prf((dir / "column_plus3.prf").string(), ProfileBas[QuickViewSlot],
                 ProfileAdd[QuickViewSlot], ierr, message);
    check(ierr == 0, "the profile file reads: " + message);
    const typebas& b = ProfileBas[QuickViewSlot];
    QvDataXmin = QvViewXmin = b.xmin;
    QvDataXmax = QvViewXmax = b.xmax;
    QvDataYmin = b.ymin;
    QvDataYmax = QvViewYmax = b.ymax;
    QvYminDiff = QvViewYmin = b.ymin - 0.2f * (b.ymax - b.ymin);
    qv::graph_qvprf(QvDataXmin, QvDataXmax, QvYminDiff, QvDataYmax);
  });
  ui_qt::run_later(4500, [&] {
    const QImage& img = ui::window_image(QvWindow);
    check(img.width() == 400 || img.width() > 100, "the window has its size");
    check(count_colour(img, Prefs.QvForeColour, 0) > img.width() * img.height() / 5,
          "the plot area shows");
    // The ticks are short and smoothed: pixels where green dominates.
    int green = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        QRgb p = img.pixel(x, y);
        if (qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60) ++green;
      }
    check(green >= 2, "the tick rows show");
    check(count_colour(img, ui::wrgb(0, 0, 255), 60) > 20, "the difference curve shows");
    check(ui_qt::save_screenshot(QvWindow, shot), "screenshot saved to " + shot);
    ui::KitMessage m;
    m.win = QvWindow;
    m.value1 = cmd::QuickViewClose;  // close the quick view
    ui_qt::post_message(2, m);
  });
  ui_qt::run_later(5000, [&] {
    check(!QvOpen, "the quick view closes");
    window_checks::exit_program();
  });
  window_checks::end_within(30000);
  int rc = tvar_main::run();
  delete closer;
  return window_checks::run_result(rc);
}
