// Starts the real program in the Qt front on a (virtual) display, closes the
// start-up boxes as a user would, checks the root window, saves a screenshot
// and leaves through Exit with Yes.
//
//   qt_root_window tessivar|tessivar035 SCREENSHOT.png

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/tvar_main.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;

using namespace window_checks;

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "tessivar|tessivar035 screenshot.png");
  if (args.empty()) return 2;
  const std::string program = args[0];
  const std::string shot = args[1];
  build_variant::earlier = program == "tessivar035";
  // The start-up boxes ("Mondrake path not found...", "No preferences
  // file") are closed with OK as they come.
  auto* closer = start_program(argc, argv);

  int boxes_answered = 0;
  ui_qt::run_later(2500, [&] {
    auto* w = qobject_cast<QMainWindow*>(ui_qt::window_widget(0));
    check(w != nullptr, "the root window exists");
    if (w) {
      const std::string expected =
          build_variant::earlier ? "Tessivar-2006 Version: 0.35b" : "Tessivar-2006 Version: 0.36b";
      check(w->windowTitle().toStdString() == expected,
            "title is \"" + expected + "\", got \"" + w->windowTitle().toStdString() + "\"");
      check(w->width() == 800 && w->height() == 600, "window is 800 x 600, got " +
                                                         std::to_string(w->width()) + " x " +
                                                         std::to_string(w->height()));
      QStringList menus;
      for (QAction* a : w->menuBar()->actions()) menus << a->text().remove('&');
      check(menus.join(",") ==
                "File,Plot,Profiles,Options,X space,Calculations,Ext. Applications,Tools,Help",
            "menu bar, got " + menus.join(",").toStdString());
      bool has_copy = false, has_hkl = false;
      for (QAction* a : w->findChildren<QAction*>()) {
        if (a->text() == "Copy profile") has_copy = true;
        if (a->text() == "HKL Gen") has_hkl = true;
      }
      check(has_copy == !build_variant::earlier, "Copy profile only in tessivar");
      check(has_hkl == !build_variant::earlier, "HKL Gen only in tessivar");
      auto bars = w->findChildren<QToolBar*>();
      check(bars.size() == 1, "one toolbar in mode none");
      if (!bars.empty()) {
        int buttons = 0;
        for (QAction* a : bars[0]->actions())
          if (!a->isSeparator()) ++buttons;
        check(buttons == 22, "toolbar 30101 has 22 buttons, got " + std::to_string(buttons));
      }
      auto labels = w->statusBar()->findChildren<QLabel*>();
      check(labels.size() == 5, "five status-bar parts, got " + std::to_string(labels.size()));
      if (labels.size() == 5) check(labels[4]->text() == "none", "part 5 shows the plot mode");
      // The start picture: background (150, 200, 150) in a corner of the plot.
      const QImage& img = ui::window_image(0);
      check(!img.isNull() && img.pixelColor(5, 5) == QColor(150, 200, 150),
            "start picture background");
      check(ui_qt::save_screenshot(0, shot), "screenshot saved to " + shot);
    }
    closer->stop();
    // Exit through the menu command, answered Yes.
    exit_program(&boxes_answered);
  });
  end_within(30000);

  const int rc = tvar_main::run();
  check(boxes_answered == 1, "Exit asked \"Are you sure?\"");
  return run_result(rc);
}
