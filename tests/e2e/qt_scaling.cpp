// Starts the real program in the Qt front on a (virtual) display with two
// profiles and scales them in X by mouse with real events: the command and
// its dialog, the pivot click, the drag with its exclusive-or arrow, the
// confirmation listing the file names (Cancel first, then OK), and then an
// offset by a drag. The window is read back after the press, each move and
// the release: the marks change only the pixels around them, and taking
// the pointer back to the press point, or ending the drag, leaves the
// window exactly as before. Screenshots during the drag, of the
// confirmation and after each change.
//
//   qt_scaling DRAG.png CONFIRM.png SCALED.png OFFSET.png

#include <QImage>
#include <QMessageBox>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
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

// True when a and b differ only in pixels whose column lies in one of the
// given column ranges; `changed` counts the differing pixels.
bool differ_only_in(const QImage& a, const QImage& b, const std::vector<std::pair<int, int>>& cols,
                    int& changed) {
  changed = 0;
  if (a.size() != b.size()) return false;
  bool ok = true;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++changed;
      bool in = false;
      for (auto [lo, hi] : cols) in = in || (x >= lo && x <= hi);
      ok = ok && in;
    }
  return ok;
}

// True when a and b are equal in column x apart from rows within `skip` of
// row y0 (where the arrow crosses the column).
bool column_equal(const QImage& a, const QImage& b, int x, int y0, int skip) {
  for (int y = 0; y < a.height(); ++y)
    if (std::abs(y - y0) > skip && a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// A part of the status bar (1 the prompts, 3 the pointer's X).
std::string status_part(int part) {
  const auto s = ui::window_status(0);
  return static_cast<int>(s.size()) >= part ? s[static_cast<std::size_t>(part - 1)] : std::string();
}
std::string status_x() { return status_part(3); }

QMessageBox* open_box() { return open_modal<QMessageBox>(); }

// Presses the dialog's "Select all" (every profile), then OK; the profile
// choosers of offset and scaling share them.
void all_profiles_ok(int dialog) {
  static_assert(dlg::scaling_x::SelectAll == dlg::scaling_y::SelectAll &&
                dlg::scaling_x::SelectAll == dlg::offset_align::SelectAll &&
                dlg::scaling_x::Ok == dlg::scaling_y::Ok &&
                dlg::scaling_x::Ok == dlg::offset_align::Ok);
  for (int button : {dlg::scaling_x::SelectAll, dlg::scaling_x::Ok}) {
    ui::KitMessage m;
    m.win = dialog;
    m.value1 = button;
    ui_qt::post_message(ui::PushButtonMsg, m);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "drag.png confirm.png scaled.png offset.png");
  if (args.empty()) return 2;
  const std::string drag_shot = args[0], confirm_shot = args[1], scaled_shot = args[2],
                    offset_shot = args[3];
  auto* closer = start_program(argc, argv);

  std::vector<Stage> stages;
  QPoint pivot, start, mid, far;
  QImage at_press, at_mid;
  std::vector<float> x_before[3];
  float excl_before[2] = {};
  float y_row = 0.f;

  auto keep_data = [&] {
    for (int k = 1; k <= 2; ++k) x_before[k] = g::ProfileBas[static_cast<std::size_t>(k)].x;
    excl_before[0] = g::ProfileAdd[1].ExclRegMin[0];
    excl_before[1] = g::ProfileAdd[1].ExclRegMax[0];
  };
  auto unchanged = [&] {
    return g::ProfileBas[1].x == x_before[1] && g::ProfileBas[2].x == x_before[2] &&
           g::ProfileAdd[1].ExclRegMin[0] == excl_before[0];
  };

  stages.push_back({[] { return true; },
                    [&] {
                      closer->stop();
                      two_theta_axes();
                      profile_fixtures::put_data_profile(1, 2001, 10.f, 0.05f, 0.f, "alpha.dat");
                      profile_fixtures::put_data_profile(2, 2001, 10.f, 0.05f, 300.f, "beta.dat");
                      g::ProfileAdd[1].NExclReg = 1;
                      g::ProfileAdd[1].ExclRegMin[0] = 80.f;
                      g::ProfileAdd[1].ExclRegMax[0] = 90.f;
                      tvar_graphics::plot_remake();
                    }});

  // One scaling in X about the pivot 30: the drag from 45 to 60 doubles the
  // distances from the pivot. The confirmation is answered with `answer`.
  auto scaling_round = [&](int answer) {
    stages.push_back(
        {[] { return string_utilities::rtrim(g::PlotMode) == "multi" && shows_bitmap(); },
         [&] {
           keep_data();
           post_command(cmd::ScalingX);
         }});
    // The dialog: every profile chosen, left to the mouse (its default).
    stages.push_back({[] { return ui_qt::dialog_widget(dlg::scaling_x::Id) != nullptr; },
                      [&] { all_profiles_ok(dlg::scaling_x::Id); }});
    stages.push_back({[] { return g::MoveMode == 5 && shows_bitmap(); },
                      [&] {
                        y_row = 0.5f * (g::DrawnYmin + g::DrawnYmax);
                        pivot = pixel_of(30.f, y_row);
                        start = pixel_of(45.f, y_row);
                        mid = pixel_of(52.f, y_row);
                        far = pixel_of(60.f, y_row);
                        move_to(pivot);
                        press_at(pivot);
                      }});
    stages.push_back(
        {[] { return ui::message_enabled(ui::MouseButUp); }, [&] { release_at(pivot); }});
    // The pivot mark: a dashed black line across the frame at the pivot.
    stages.push_back(
        {[] { return !ui::message_enabled(ui::MouseButUp) && !shows_bitmap(); },
         [&] {
           int n = 0;
           check(differ_only_in(window_now(), ui::bitmap_image(g::PlotBitmap),
                                {{pivot.x() - 2, pivot.x() + 2}}, n) &&
                     n > 50,
                 "the pivot click marks only the pivot's column: " + std::to_string(n) + " pixels");
           move_to(start);
           press_at(start);
         }});
    stages.push_back({[] { return ui::message_enabled(ui::MouseButUp); },
                      [&] {
                        at_press = window_now();
                        move_to(mid);
                      }});
    stages.push_back({[&] { return window_now() != at_press; },
                      [&] {
                        at_mid = window_now();
                        int n = 0;
                        check(differ_only_in(at_mid, at_press, {{start.x() - 12, mid.x() + 12}}, n),
                              "the arrow and the moving line change only the pixels between the "
                              "start and the pointer: " +
                                  std::to_string(n));
                        move_to(far);
                      }});
    stages.push_back({[&] { return window_now() != at_mid; },
                      [&] {
                        const QImage now = window_now();
                        int n = 0;
                        check(differ_only_in(now, at_press, {{start.x() - 12, far.x() + 12}}, n),
                              "the marks of the second move lie between the start and the pointer");
                        check(column_equal(now, at_press, mid.x(), start.y(), 12),
                              "the line of the first move is erased exactly");
                        check(ui_qt::save_screenshot(0, drag_shot),
                              "screenshot saved to " + drag_shot);
                        move_to(start);
                      }});
    stages.push_back({[&] { return window_now() == at_press; },
                      [&, answer] {
                        check(window_now() == at_press,
                              "back at the press point the window is pixel for pixel as at the "
                              "press: the arrow erases exactly");
                        check(unchanged(), "no profile changes during the drag");
                        if (answer == 1) {
                          move_to(far);
                          release_at(far);
                        } else {
                          move_to(pixel_of(20.f, y_row));  // across the pivot
                        }
                      }});
    if (answer != 1) {
      // The drag cannot cross the pivot: the arrow stops on it, with the
      // warning in the status bar.
      stages.push_back(
          {[] { return status_part(1).find("Warning, X final") != std::string::npos; },
           [&] {
             check(status_part(1) == "Warning, X final value can't be lower that X ref selected.",
                   "the warning of the clamp: " + status_part(1));
             int n = 0;
             check(differ_only_in(window_now(), at_press, {{pivot.x() - 12, start.x() + 12}}, n),
                   "the arrow stops on the pivot line");
             move_to(far);
             release_at(far);
           }});
    }
    stages.push_back({[] { return open_box() != nullptr; },
                      [&, answer] {
                        QMessageBox* box = open_box();
                        const std::string text = box->text().toStdString();
                        check(box->windowTitle() == "Confirmation", "the box is the confirmation");
                        check(text.find("The following profiles will be scaling at X according") !=
                                      std::string::npos &&
                                  text.find("to following equation: X' = ") != std::string::npos,
                              "the confirmation gives the equation: " + text);
                        check(text.find("alpha.dat") != std::string::npos &&
                                  text.find("beta.dat") != std::string::npos,
                              "the confirmation lists both file names");
                        check(unchanged(), "nothing changes before the answer");
                        if (answer == 1)
                          check(box->grab().save(QString::fromStdString(confirm_shot), "PNG"),
                                "screenshot saved to " + confirm_shot);
                        ui_qt::answer_open_box(answer);
                      }});
    stages.push_back(
        {[] { return g::MoveMode == 0 && shows_bitmap(); },
         [&, answer] {
           check(shows_bitmap(), "after the release the window shows the bitmap pixel for pixel");
           if (answer != 1) {
             check(unchanged(), "Cancel changes no profile");
             return;
           }
           const auto& x = g::ProfileBas[1].x;
           const float x0 = x_before[1].front(), x1 = x_before[1].back();
           const float a = (x.back() - x.front()) / (x1 - x0);
           const float b = x.front() - a * x0;
           const float want = (data_of(far).x - 30.f) / (data_of(start).x - 30.f);
           check(std::abs(a - want) < 0.05f && std::abs(a - 2.f) < 0.1f,
                 "OK scales X by the drag's factor: " + std::to_string(a));
           check(std::abs(a * 30.f + b - 30.f) < 0.3f, "the pivot stays in place");
           check(g::ProfileBas[2].x == g::ProfileBas[1].x, "both profiles are scaled");
           check(std::abs(g::ProfileAdd[1].ExclRegMin[0] - (a * 80.f + b)) < 0.01f &&
                     std::abs(g::ProfileAdd[1].ExclRegMax[0] - (a * 90.f + b)) < 0.01f,
                 "the excluded region moves with the points");
           check(g::ProfileBas[1].xmin == x.front() && g::ProfileBas[1].xmax == x.back(),
                 "the limits follow");
           tvar_graphics::plot_remake();
         }});
  };
  scaling_round(2);
  scaling_round(1);

  // The offset: a drag by (+10, +200) in data units, confirmed with OK.
  QPoint from, to;
  float y_before = 0.f;
  std::string status_before;
  int nudge = 0;
  stages.push_back({[] { return g::MoveMode == 0 && shows_bitmap(); },
                    [&] {
                      check(ui_qt::save_screenshot(0, scaled_shot),
                            "screenshot saved to " + scaled_shot);
                      keep_data();
                      y_before = g::ProfileBas[2].y[100];
                      post_command(cmd::OffsetAlign);
                    }});
  stages.push_back({[] { return ui_qt::dialog_widget(dlg::offset_align::Id) != nullptr; },
                    [&] { all_profiles_ok(dlg::offset_align::Id); }});
  stages.push_back({[] { return g::MoveMode == 3 && shows_bitmap(); },
                    [&] {
                      const float xm = 0.5f * (g::DrawnXmin + g::DrawnXmax);
                      const float ym = 0.5f * (g::DrawnYmin + g::DrawnYmax);
                      from = pixel_of(xm, ym);
                      to = pixel_of(xm + 10.f, ym + 200.f);
                      status_before = status_x();
                      move_to(from);
                    }});
  // The first move after the dialog may reach the window before it is
  // active again: move until the pointer shows in the status bar.
  stages.push_back({[&] {
                      if (status_x() != status_before) return true;
                      move_to(from + QPoint(nudge = 1 - nudge, 0));
                      return false;
                    },
                    [&] {
                      move_to(from);
                      press_at(from);
                    }});
  stages.push_back({[] { return ui::message_enabled(ui::MouseButUp); },
                    [&] {
                      at_press = window_now();
                      move_to(to);
                    }});
  stages.push_back(
      {[&] { return window_now() != at_press; },
       [&] {
         int n = 0;
         check(differ_only_in(window_now(), at_press, {{from.x() - 12, to.x() + 12}}, n) && n > 20,
               "the offset arrow shows between the press and the pointer");
         move_to(from);
       }});
  stages.push_back({[&] { return window_now() == at_press; },
                    [&] {
                      check(window_now() == at_press, "the offset arrow erases exactly");
                      move_to(to);
                      release_at(to);
                    }});
  stages.push_back({[] { return open_box() != nullptr; },
                    [&] {
                      const std::string text = open_box()->text().toStdString();
                      check(text.find("The following profiles will be shift to") !=
                                    std::string::npos &&
                                text.find("the relative position: ") != std::string::npos &&
                                text.find("alpha.dat") != std::string::npos &&
                                text.find("beta.dat") != std::string::npos,
                            "the offset confirmation: " + text);
                      check(unchanged(), "nothing shifts before the answer");
                      ui_qt::answer_open_box(1);
                    }});
  stages.push_back(
      {[] { return g::MoveMode == 0 && shows_bitmap(); },
       [&] {
         const float dx = data_of(to).x - data_of(from).x, dy = data_of(to).y - data_of(from).y;
         check(std::abs(g::ProfileBas[1].x[0] - x_before[1][0] - dx) < 0.01f &&
                   std::abs(g::ProfileBas[2].y[100] - y_before - dy) < 1.f,
               "OK shifts the profiles by the drag: " +
                   std::to_string(g::ProfileBas[1].x[0] - x_before[1][0]));
         check(std::abs(g::ProfileAdd[1].ExclRegMin[0] - excl_before[0] - dx) < 0.01f,
               "the excluded region shifts with the points");
         check(shows_bitmap(), "the shifted plot is drawn again");
         check(ui_qt::save_screenshot(0, offset_shot), "screenshot saved to " + offset_shot);
         exit_program();
       }});

  run_stages(stages, 2500);
  end_within(60000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
