// Starts the real program in the Qt front on a (virtual) display with one
// pattern loaded and goes through profile fitting as a user does, with real
// mouse events only: a zoom box round two peaks, a click on the toolbar's
// "Profile fitting enabled" button, the picks on the plot (two background
// points, then each of two peaks and its half-height point), the menus
// Calculations, Profile fitting and OK, and the OK of the result dialog,
// which shows what was picked. Screenshots of each stage: the pattern
// loaded and zoomed, profile fitting on, the picks, the open menu (the whole
// screen, where the menus are windows of their own), the result dialog, and
// the plot afterwards.
//
//   qt_fitting LOADED.png ENABLED.png PICKS.png MENU.png RESULT.png DONE.png

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
using namespace window_checks;

namespace {

QMainWindow* root() { return qobject_cast<QMainWindow*>(ui_qt::window_widget(0)); }

// The button of a toolbar of the root window whose tooltip is `tip`.
QWidget* toolbar_button(const QString& tip) {
  if (!root()) return nullptr;
  for (QToolBar* tb : root()->findChildren<QToolBar*>())
    for (QAction* a : tb->actions())
      if (a->toolTip() == tip) return tb->widgetForAction(a);
  return nullptr;
}

// The action of `actions` whose text, its mnemonic left out, is `text`.
QAction* action_named(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (QString(a->text()).remove('&') == text) return a;
  return nullptr;
}

QAction* menu_bar_item(const QString& text) {
  return root() ? action_named(root()->menuBar()->actions(), text) : nullptr;
}

// The popup of a menu-bar item, and the popup of an item of that one.
QMenu* menu_of(QAction* a) { return a ? a->menu() : nullptr; }
QAction* calculations() { return menu_bar_item("Calculations"); }
QAction* profile_fitting() {
  QMenu* m = menu_of(calculations());
  return m ? action_named(m->actions(), "Profile fitting") : nullptr;
}
QAction* fitting_ok() {
  QMenu* m = menu_of(profile_fitting());
  return m ? action_named(m->actions(), "OK") : nullptr;
}
bool shown(QMenu* m) { return m && m->isVisible(); }

// A real click of the left button at the middle of an item of a menu bar
// or a menu.
void click_item(QMenuBar* bar, QAction* a) {
  const QPoint p = bar->actionGeometry(a).center();
  QTest::mouseMove(bar, p);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, p);
}
void click_item(QMenu* menu, QAction* a) {
  const QPoint p = menu->actionGeometry(a).center();
  QTest::mouseMove(menu, p);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, p);
}

// The whole screen: the menus open over the window are windows of their own.
bool save_screen(const std::string& path) {
  QScreen* s = QGuiApplication::primaryScreen();
  return s && s->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

std::string status_part(int k) {
  const auto s = ui::window_status(0);
  return s.size() > static_cast<std::size_t>(k) ? s[static_cast<std::size_t>(k)] : std::string();
}

// A cell of a table as a number (NaN when the cell is empty or no number).
double cell(QTableWidget* t, int row, int column) {
  const QTableWidgetItem* it = t ? t->item(row, column) : nullptr;
  bool ok = false;
  const double v = it ? it->text().trimmed().toDouble(&ok) : 0.0;
  return ok ? v : std::nan("");
}

double text_number(QWidget* w) {
  QString t;
  if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) t = l->text();
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

bool near(double got, double want, double tolerance) { return std::abs(got - want) <= tolerance; }

}  // namespace

int main(int argc, char** argv) {
  const auto args =
      arguments(argc, argv, "loaded.png enabled.png picks.png menu.png result.png done.png");
  if (args.empty()) return 2;
  const std::string loaded_shot = args[0], enabled_shot = args[1], picks_shot = args[2],
                    menu_shot = args[3], result_shot = args[4], done_shot = args[5];
  auto* closer = start_program(argc, argv);

  // The picks in data units: the two background points, then each peak's
  // top and a point at its half height right of it (mirrored to its left).
  // The fixture's peaks at 47.3 and 56.1 degrees have widths at half
  // height of 0.47 and 0.59 degrees.
  const std::vector<std::pair<float, float>> picks = {{40.f, 180.f},   {62.f, 170.f},
                                                      {47.3f, 1950.f}, {47.54f, 1000.f},
                                                      {56.1f, 1060.f}, {56.4f, 540.f}};
  // How many of the picks the program holds.
  const auto taken = [] {
    int n = g::FitBkg[0].set + g::FitBkg[1].set;
    for (int k = 0; k < 2 && n >= 2 + 2 * k; ++k)
      n += g::FitPeaks[static_cast<std::size_t>(k)].set +
           g::FitPeaks[static_cast<std::size_t>(k)].sethalf;
    return n;
  };
  float view_before = 0.f;

  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         two_theta_axes();
         profile_fixtures::put_data_profile(1, 2201, 10.f, 0.05f, 0.f, "quartz.dat");
         tvar_graphics::plot_remake();
       }},
      // A zoom box round the two peaks, as the picks want to be precise.
      {[] { return string_utilities::rtrim(g::PlotMode) == "single" && shows_bitmap(); },
       [&] {
         view_before = g::ViewXmin;
         const QPoint a = pixel_of(38.f, 2150.f), b = pixel_of(64.f, 60.f);
         move_to(a);
         press_at(a);
         move_to(QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
         move_to(b);
         release_at(b);
       }},
      {[&] { return g::ViewXmin != view_before && shows_bitmap(); },
       [&] {
         check(near(g::ViewXmin, 38.0, 0.5) && near(g::ViewXmax, 64.0, 0.5),
               "the view is the zoom box's: " + std::to_string(g::ViewXmin) + " .. " +
                   std::to_string(g::ViewXmax));
         QWidget* enable = toolbar_button("Profile fitting enabled");
         check(enable && enable->isVisible() && enable->isEnabled(),
               "the toolbar's profile-fitting Enable can be clicked with one profile loaded");
         check(ui::menu_item(cmd::FittingEnable).enabled, "the menu's Enable too");
         check(ui_qt::save_screenshot(0, loaded_shot), "screenshot saved to " + loaded_shot);
         if (enable) QTest::mouseClick(enable, Qt::LeftButton);
       }},
      {[] { return g::CalcMode == 1; },
       [&] {
         check(string_utilities::rtrim(g::PlotMode) == "calculation" &&
                   status_part(4) == "calculation",
               "the plot is in calculation mode: " + status_part(4));
         check(!ui::menu_item(cmd::FittingEnable).enabled &&
                   ui::menu_item(cmd::FittingDisable).enabled &&
                   ui::menu_item(cmd::FittingClear).enabled &&
                   ui::menu_item(cmd::FittingOk).enabled,
               "Enable is greyed, Disabled, Clear all and OK are offered");
         check(ui::menu_item(cmd::MenuProfileFitting).checked,
               "the Profile fitting menu is ticked");
         check(taken() == 0, "no pick yet");
         check(ui_qt::save_screenshot(0, enabled_shot), "screenshot saved to " + enabled_shot);
       }},
  };
  // Each pick a click of no hold, the next once the program holds it.
  for (std::size_t k = 0; k < picks.size(); ++k)
    stages.push_back({[&taken, k] { return taken() == static_cast<int>(k); },
                      [&picks, k] {
                        const QPoint p = pixel_of(picks[k].first, picks[k].second);
                        move_to(p);
                        click_at(p);
                      }});
  stages.push_back(
      {[&] { return taken() == static_cast<int>(picks.size()); },
       [&] {
         check(near(g::FitBkg[0].x, 40.0, 0.1) && near(g::FitBkg[1].x, 62.0, 0.1) &&
                   near(g::FitBkg[0].y, 180.0, 15.0) && near(g::FitBkg[1].y, 170.0, 15.0),
               "the background points are where the clicks were: " +
                   std::to_string(g::FitBkg[0].x) + ", " + std::to_string(g::FitBkg[1].x));
         const double widths[] = {0.47, 0.59};
         for (std::size_t k = 0; k < 2; ++k) {
           const g::FitPeak& p = g::FitPeaks[k];
           check(near(p.x, picks[2 + 2 * k].first, 0.1) && p.xhalf < p.x &&
                     near(p.fwhm, widths[k], 0.12),
                 "peak " + std::to_string(k + 1) + " at " + std::to_string(p.x) +
                     ", its width at half height " + std::to_string(p.fwhm));
         }
         int rings = 0;
         for (const auto& p : ui::window_picture(0).prims)
           if (p.type == ui::PrimType::Ellipse &&
               p.colour == static_cast<std::uint32_t>(ui::wrgb(128, 128, 0)))
             ++rings;
         // A marker at each background point, at each peak's top and at both
         // ends of its width.
         check(rings == 8, "eight markers: " + std::to_string(rings));
         check(ui_qt::save_screenshot(0, picks_shot), "screenshot saved to " + picks_shot);
         check(calculations() != nullptr, "the menu bar has Calculations");
         if (calculations()) click_item(root()->menuBar(), calculations());
       }});
  stages.push_back({[] { return shown(menu_of(calculations())); },
                    [] {
                      check(profile_fitting() != nullptr && profile_fitting()->isEnabled(),
                            "Calculations offers Profile fitting");
                      if (profile_fitting()) click_item(menu_of(calculations()), profile_fitting());
                    }});
  stages.push_back({[] { return shown(menu_of(profile_fitting())); },
                    [&] {
                      QAction* ok = fitting_ok();
                      check(ok && ok->isEnabled(), "Profile fitting offers OK");
                      check(save_screen(menu_shot), "screenshot saved to " + menu_shot);
                      if (ok) click_item(menu_of(profile_fitting()), ok);
                    }});
  namespace fit = dlg::fitting_start;
  stages.push_back(
      {[] {
         QWidget* d = ui_qt::dialog_widget(fit::Id);
         return d && d->isVisible();
       },
       [&] {
         check(!shown(menu_of(calculations())), "the menus have closed");
         check(
             near(text_number(ui_qt::field_widget(fit::Id, fit::Xmin)), g::FitBkg[0].x, 0.01) &&
                 near(text_number(ui_qt::field_widget(fit::Id, fit::Xmax)), g::FitBkg[1].x, 0.01) &&
                 near(text_number(ui_qt::field_widget(fit::Id, fit::LeftBackground)),
                      g::FitBkg[0].y, 0.01) &&
                 near(text_number(ui_qt::field_widget(fit::Id, fit::RightBackground)),
                      g::FitBkg[1].y, 0.01),
             "the dialog shows the background points");
         auto* t = field<QTableWidget>(fit::Id, fit::PeaksGrid);
         check(t && t->rowCount() == 2, "a row for each peak");
         for (int r = 0; t && r < std::min(t->rowCount(), 2); ++r) {
           const g::FitPeak& p = g::FitPeaks[static_cast<std::size_t>(r)];
           check(near(cell(t, r, 1), p.x, 0.01) && near(cell(t, r, 3), p.y, 0.5) &&
                     near(cell(t, r, 5), p.fwhm, 0.01) && near(cell(t, r, 7), 0.0, 1e-6),
                 "row " + std::to_string(r + 1) + " holds the peak's position, height and width");
         }
         check(ui_qt::save_dialog_screenshot(fit::Id, result_shot),
               "screenshot saved to " + result_shot);
         auto* ok = field<QPushButton>(fit::Id, fit::Ok);
         check(ok != nullptr, "the dialog has its OK");
         if (ok) QTest::mouseClick(ok, Qt::LeftButton);
       }});
  stages.push_back(
      {[] { return g::CalcMode == 0 && !ui::dialog_loaded(fit::Id) && shows_bitmap(); },
       [&] {
         check(string_utilities::rtrim(g::PlotMode) == "single",
               "OK leaves profile fitting for the single plot");
         check(ui::menu_item(cmd::FittingEnable).enabled,
               "and profile fitting can be entered again");
         check(ui_qt::save_screenshot(0, done_shot), "screenshot saved to " + done_shot);
         exit_program();
       }});
  run_stages(stages, 2500);
  end_within(90000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
