// The quick-view window's status bar in the real Qt front on a (virtual)
// display: a profile file in a folder of a long path is shown as the second
// of two, and the bar keeps the counter "(  2 /  2 )" readable beside the
// path: no part is painted over another, each part's text fits its part,
// and the path, cut to its part, still ends with the file's name. Then the
// window is widened, and the whole path shows. A screenshot of the window.
//
//   qt_quickview_status SCREENSHOT.png

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/tvar_win_qvprf.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;
namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace qv = tvar_win_qvprf;

using window_checks::check;

namespace {

QMainWindow* quick_view() { return qobject_cast<QMainWindow*>(ui_qt::window_widget(g::QvWindow)); }

// The parts of the window's status bar, left to right.
std::vector<QLabel*> parts() {
  std::vector<QLabel*> out;
  QMainWindow* w = quick_view();
  if (!w) return out;
  for (QLabel* l : w->statusBar()->findChildren<QLabel*>())
    if (l->isVisible()) out.push_back(l);
  std::sort(out.begin(), out.end(),
            [](QLabel* a, QLabel* b) { return a->geometry().x() < b->geometry().x(); });
  return out;
}

// True when the label's text, as it is painted, fits inside the label.
bool text_fits(QLabel* l) {
  return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
}

// Every part inside the bar, none over the next, each text whole in its part.
void check_parts(const std::string& when) {
  auto p = parts();
  check(p.size() == 4, when + ": four status parts: " + std::to_string(p.size()));
  if (p.size() != 4) return;
  const int bar = quick_view()->statusBar()->width();
  for (std::size_t i = 0; i < p.size(); ++i) {
    const QRect r = p[i]->geometry();
    const std::string part = when + ": part " + std::to_string(i + 1);
    check(r.left() >= 0 && r.right() < bar, part + " lies inside the bar");
    if (i + 1 < p.size())
      check(r.right() < p[i + 1]->geometry().left(), part + " ends before the next begins");
    check(text_fits(p[i]),
          part + " shows its text within itself: \"" + p[i]->text().toStdString() + "\"");
  }
  check(p[1]->text() == "(  2 /  2 )",
        when + ": the counter reads: \"" + p[1]->text().toStdString() + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = window_checks::arguments(argc, argv, "SCREENSHOT.png");
  if (args.empty()) return 2;
  const std::string shot = args[0];
  auto* closer = window_checks::start_program(argc, argv);

  // A folder of a long path with two profile files.
  const fs::path root = temp_folder::make("tessivar-qvstatus");
  if (root.empty()) return 2;
  const fs::path dir = root / "a_folder_with_a_rather_long_name_for_the_refinements" /
                       "of_the_second_series_of_measurements_in_the_furnace" / "results";
  fs::create_directories(dir);
  const fs::path fixture = fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf";
  fs::copy_file(fixture, dir / "first.prf");
  fs::copy_file(fixture, dir / "second_refinement.prf");
  const std::string want_path = (dir / "second_refinement.prf").string();

  std::vector<window_checks::Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         window_checks::post_command(cmd::QuickViewPrf);
       }},
      {[] { return g::QvOpen && quick_view() != nullptr; },
       [&] {
         // The folder's two files as the search leaves them, the first shown.
         qv::set_file_search({dir.string(), {"first.prf", "second_refinement.prf"}, 2, 1, {}});
         window_checks::post_command(cmd::QuickViewNext, g::QvWindow);
       }},
      {[&] {
         auto s = ui::window_status(g::QvWindow);
         return s.size() >= 2 && s[1] == "(  2 /  2 )";
       },
       [&] {
         auto s = ui::window_status(g::QvWindow);
         check(s[0] == want_path, "part 1 holds the whole path: " + s[0]);
         check(want_path.size() > 150, "the path is long");
         check_parts("the window as opened");
         auto p = parts();
         if (p.size() == 4) {
           const std::string shown = p[0]->text().toStdString();
           check(shown != want_path, "the path is cut to its part: \"" + shown + "\"");
           check(p[0]->text().endsWith("second_refinement.prf"),
                 "the cut path ends with the file's name: \"" + shown + "\"");
           check(p[0]->toolTip().toStdString() == want_path, "its tool tip holds the whole path");
         }
         check(quick_view()->width() < 1000,
               "the window is not widened by the path: " + std::to_string(quick_view()->width()));
         check(quick_view()->grab().save(QString::fromStdString(shot), "PNG"),
               "screenshot saved to " + shot);
         quick_view()->resize(1900, quick_view()->height());
       }},
      {[] { return quick_view()->width() >= 1800; },
       [&] {
         check_parts("the window widened");
         auto p = parts();
         if (p.size() == 4)
           check(p[0]->text().toStdString() == want_path,
                 "with room the whole path shows: \"" + p[0]->text().toStdString() + "\"");
         window_checks::post_command(cmd::QuickViewClose, g::QvWindow);
       }},
      {[] { return !g::QvOpen; }, [] { window_checks::exit_program(); }},
  };
  window_checks::run_stages(stages, 2500);
  window_checks::end_within(30000);
  const int rc = tvar_main::run();
  delete closer;
  std::error_code ec;
  fs::remove_all(root, ec);
  return window_checks::run_result(rc);
}
