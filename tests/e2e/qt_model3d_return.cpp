// Starts the real program in the Qt front on a (virtual) display, its window
// made wide enough for the tool rows of the multi mode, loads one scan (the
// single mode) and then a series (the multi mode), as files opened one after
// the other bring them, enters the 3-D model by its toolbar button (a real
// click) and leaves it by its Exit item: before the model and after it the
// main window stands in the same place at the same size with two tool rows,
// one above the other, each where it was, and the first row's last buttons
// (Reset, Exit) shown on it, not in its overflow. Screenshots of the whole
// screen before the model and after it go into the build folder.
//
//   qt_model3d_return BEFORE.png AFTER.png
//
// With TESSIVAR_WINDOW_MANAGER set to a window manager's program (openbox),
// the run starts it on the display first: a window manager places a window
// whose native window Qt makes anew (the first OpenGL view does that) as a
// new window, unless the window asks for its place.
//
// Exit status 77 (skipped) when no OpenGL context can be made, or when the
// window manager asked for is not installed.

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "support/window_checks.h"
#include "support/window_manager.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

using namespace window_checks;

namespace cmd = command_ids;

namespace {

QMainWindow* main_window() { return qobject_cast<QMainWindow*>(ui_qt::window_widget(0)); }

std::string text_of(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// The window and its tool rows as laid out now: the window's place and
// size, each tool row's geometry in the window (top to bottom, then left to
// right), and whether each button named below stands visibly on its row.
struct Layout {
  QRect window;
  std::vector<QRect> rows;
  std::vector<bool> shown;
};

const char* const kLastButtons[] = {"Reset program", "Exit Program"};

Layout layout_now() {
  Layout l;
  QMainWindow* w = main_window();
  if (!w) return l;
  l.window = w->geometry();
  std::vector<QToolBar*> bars;
  for (QToolBar* b : w->findChildren<QToolBar*>())
    if (b->isVisible()) bars.push_back(b);
  std::sort(bars.begin(), bars.end(), [](QToolBar* a, QToolBar* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  for (QToolBar* b : bars) l.rows.push_back(b->geometry());
  for (const char* tip : kLastButtons) {
    bool on_row = false;
    for (QToolBar* b : bars)
      for (QAction* a : b->actions()) {
        if (a->toolTip() != tip) continue;
        QWidget* button = b->widgetForAction(a);
        on_row = button && button->isVisible() && b->rect().contains(button->geometry());
      }
    l.shown.push_back(on_row);
  }
  return l;
}

// The item of the window's menus of this text.
QAction* menu_item(const char* text) {
  for (QAction* top : main_window()->menuBar()->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text().remove('&') == text) return a;
  return nullptr;
}

void screen_shot(const std::string& path) {
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  check(!shot.isNull() && shot.save(QString::fromStdString(path), "PNG"),
        "screenshot saved to " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = arguments(argc, argv, "BEFORE.png AFTER.png");
  if (args.empty()) return 2;
  window_manager::WindowManager wm;
  if (!wm.start()) {
    std::printf("SKIP: the window manager %s is not installed\n",
                std::getenv("TESSIVAR_WINDOW_MANAGER"));
    return 77;
  }
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
  auto* closer = window_checks::close_boxes_as_they_come();

  Layout before;
  std::vector<Stage> stages = {
      {[] { return main_window() && main_window()->isVisible(); },
       [&] {
         closer->stop();
         main_window()->resize(1240, 760);
         two_theta_axes();
         series_fixture::put_series(1, 401);
         tvar_graphics::plot_remake();
       }},
      {[] { return tvar_param_global::PlotMode.rfind("single", 0) == 0; },
       [&] {
         series_fixture::put_series(12, 401);
         tvar_graphics::plot_remake();
       }},
      {[] { return tvar_param_global::PlotMode.rfind("multi", 0) == 0; },
       [&] {
         before = layout_now();
         check(before.rows.size() == 2 && before.rows[0].y() < before.rows[1].y(),
               "the multi mode shows two tool rows, one above the other");
         for (std::size_t k = 0; k < before.shown.size(); ++k)
           check(before.shown[k], std::string(kLastButtons[k]) + " stands on its row before");
         screen_shot(args[0]);
         // The model's button of the first row, clicked.
         QToolBar* row = nullptr;
         QAction* model = nullptr;
         for (QToolBar* b : main_window()->findChildren<QToolBar*>())
           for (QAction* a : b->actions())
             if (a->toolTip() == "OpenGL 3D model") row = b, model = a;
         check(model != nullptr, "the toolbar has the 3-D model's button");
         if (model) QTest::mouseClick(row->widgetForAction(model), Qt::LeftButton);
       }},
      {[] { return ui::window_menu(0) == 30002; },
       [&] {
         auto* gl = qobject_cast<QOpenGLWidget*>(plot_widget());
         if (!gl || !gl->isValid()) {
           std::printf("SKIP: no OpenGL context could be made on this display\n");
           std::exit(77);
         }
         QAction* leave = menu_item("Exit 3D OpenGL Model");
         check(leave != nullptr, "the model's menu has its Exit item");
         if (leave) leave->trigger();
       }},
      {[] {
         return ui::window_menu(0) == 30001 &&
                qobject_cast<QOpenGLWidget*>(plot_widget()) == nullptr;
       },
       [&] {
         const Layout after = layout_now();
         check(after.window == before.window,
               "the window is back at " + text_of(before.window) + ": " + text_of(after.window));
         check(after.rows.size() == before.rows.size(),
               std::to_string(before.rows.size()) + " tool rows again, " +
                   std::to_string(after.rows.size()) + " after the model");
         for (std::size_t k = 0; k < after.rows.size() && k < before.rows.size(); ++k)
           check(after.rows[k] == before.rows[k], "tool row " + std::to_string(k + 1) + " at " +
                                                      text_of(before.rows[k]) +
                                                      " again: " + text_of(after.rows[k]));
         for (std::size_t k = 0; k < after.shown.size(); ++k)
           check(after.shown[k], std::string(kLastButtons[k]) + " stands on its row after");
         screen_shot(args[1]);
         closer->start(200);  // answers the question of Exit
         post_command(cmd::Exit);
       }},
  };
  run_stages(stages, 2500);
  end_within(60000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
