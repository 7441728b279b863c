// Starts the real program in the Qt front on a (virtual) display, loads a
// profile-file profile, and drives the plot with real mouse events on the
// plot widget: a zoom box (checked against its corners, the box leaving no
// trace), the pointer over reflection ticks (highlight and list box), a
// drag in move mode 1 and then a zoom box, both made faster than the program
// handles them (each release queued before its press is handled).
// Screenshots before and after the zoom, of the list box and after the drag.
//
//   qt_mouse BEFORE.png AFTER.png REFLECTIONS.png DRAG.png

#include <QImage>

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
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
using namespace window_checks;

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "before.png after.png reflections.png drag.png");
  if (args.empty()) return 2;
  const std::string before_shot = args[0], after_shot = args[1], refl_shot = args[2],
                    drag_shot = args[3];
  auto* closer = start_program(argc, argv);
  QPoint a, b;
  float want[4] = {};
  float drag_start = 0.f;

  auto overlay_size = [] {
    return ui::window_picture(0).prims.size() - ui::bitmap_picture(g::PlotBitmap).prims.size();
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
         two_theta_axes();
         profile_fixtures::put_prf_profile(1);
         g::Prefs.LiveRefl = true;
         tvar_graphics::plot_remake();
       }},
      // The zoom box: press, two moves, release.
      {[] { return string_utilities::rtrim(g::PlotMode) == "single" && shows_bitmap(); },
       [&] {
         check(plot_widget() != nullptr, "the plot widget is there");
         check(ui_qt::save_screenshot(0, before_shot), "screenshot saved to " + before_shot);
         view_before = g::ViewXmin;
         a = pixel_of(25.f, 3200.f);
         b = pixel_of(60.f, -400.f);  // the tick rows stay inside
         const DataPoint da = data_of(a), db = data_of(b);
         want[0] = std::min(da.x, db.x);
         want[1] = std::max(da.x, db.x);
         want[2] = std::min(da.y, db.y);
         want[3] = std::max(da.y, db.y);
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
      {[&] { return g::ViewXmin != view_before && shows_bitmap(); },
       [&] {
         const float tx = 0.002f * (want[1] - want[0]) + 0.01f,
                     ty = 0.002f * (want[3] - want[2]) + 1.f;
         check(std::abs(g::ViewXmin - want[0]) < tx && std::abs(g::ViewXmax - want[1]) < tx,
               "the X view is the box's: " + std::to_string(g::ViewXmin) + " .. " +
                   std::to_string(g::ViewXmax));
         check(std::abs(g::ViewYmin - want[2]) < ty && std::abs(g::ViewYmax - want[3]) < ty,
               "the Y view is the box's: " + std::to_string(g::ViewYmin) + " .. " +
                   std::to_string(g::ViewYmax));
         check(g::DrawnXmin == g::ViewXmin && g::DrawnXmax == g::ViewXmax,
               "drawn with the new view");
         check(shows_bitmap(), "no trace of the box: the window shows the bitmap pixel for pixel");
         check(ui_qt::save_screenshot(0, after_shot), "screenshot saved to " + after_shot);
         // The pointer onto the tick of the reflection at 28 degrees (phase 1).
         const float row = g::TickBase + 0.5f * (g::TickTop[0] + g::TickBottom[0]);
         move_to(pixel_of(28.2f, row));
       }},
      {list_box_shown,
       [&] {
         const int red = count_pixels(ui::window_image(0), [](QRgb p) {
           return qRed(p) > 230 && qGreen(p) < 30 && qBlue(p) < 30;
         });
         check(red > 20, "the hovered ticks are red");
         bool text = false;
         for (const auto& p : ui::window_picture(0).prims)
           if (p.type == ui::PrimType::Text && p.text == "( 1 1 1)") text = true;
         check(list_box_shown() && text, "the list box with the reflection's index text");
         check(ui_qt::save_screenshot(0, refl_shot), "screenshot saved to " + refl_shot);
         post_command(cmd::MoveDrag);  // move mode 1 for the drag
       }},
      // The drag, made at once: press, two moves and the release all reach
      // the program before it has handled the press.
      {[] { return g::MoveMode == 1; },
       [&] {
         check(g::MoveMode == 1, "drag mode");
         drag_start = g::ViewXmin;
         a = pixel_of(40.f, 1500.f);
         move_to(a);
         press_at(a);
         move_to(a + QPoint(40, 0));
         move_to(a + QPoint(80, 0));
         release_at(a + QPoint(80, 0));
       }},
      {[&] { return g::ViewXmin < drag_start - 0.1f && shows_bitmap(); },
       [&] {
         check(g::ViewXmin < drag_start - 0.1f,
               "the view follows the pointer to the right: " + std::to_string(drag_start) + " -> " +
                   std::to_string(g::ViewXmin));
         check(shows_bitmap(), "the dragged plot is drawn again");
         check(!ui::message_enabled(ui::MouseButUp), "the drag ended at its release");
         check(ui_qt::save_screenshot(0, drag_shot), "screenshot saved to " + drag_shot);
         drag_start = g::ViewXmin;
         move_to(a + QPoint(160, 20));  // no button held: no drag
       }},
      // A right click of no hold leaves the drag mode; then a zoom box made
      // at once: move, press, move and release before any is handled.
      {[] { return true; },
       [&] {
         check(g::ViewXmin == drag_start, "a move after the release drags nothing");
         click_at(a, Qt::RightButton);
       }},
      {[] { return g::MoveMode == 0; },
       [&] {
         view_before = g::ViewXmin;
         a = pixel_of(30.f, 2500.f);
         b = pixel_of(50.f, 0.f);
         const DataPoint da = data_of(a), db = data_of(b);
         want[0] = std::min(da.x, db.x);
         want[1] = std::max(da.x, db.x);
         move_to(a);
         press_at(a);
         move_to(b);
         release_at(b);
       }},
      {[&] { return g::ViewXmin != view_before && shows_bitmap(); },
       [&] {
         const float tx = 0.002f * (want[1] - want[0]) + 0.01f;
         check(std::abs(g::ViewXmin - want[0]) < tx && std::abs(g::ViewXmax - want[1]) < tx,
               "the box made at once zooms to its corners: " + std::to_string(g::ViewXmin) +
                   " .. " + std::to_string(g::ViewXmax));
         check(!ui::message_enabled(ui::MouseButUp), "the box ended at its release");
         check(shows_bitmap(), "no trace of the box made at once");
         exit_program();
       }},
  };
  run_stages(stages, 2500);
  end_within(30000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
