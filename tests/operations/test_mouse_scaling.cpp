// Graphical scaling and offset by mouse through the script front: the pivot
// click, the drag and its clamps, the confirmation text, and the data
// changed on OK only.

#include <gtest/gtest.h>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
namespace pf = profile_fixtures;

namespace {

// Two profiles of 200 points from 10 to 29.9, and the plot drawn; the view
// is fixed to 10..30 by 0..1000 so that positions are easy to name.
void table() {
  ui_script::clear_boxes();
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  for (int k = 1; k <= 2; ++k) {
    pf::put_data_profile(k, 200, 10.f, 0.1f);
    for (float& y : g::ProfileBas[k].y) y = 500.f;
    g::ProfileBas[k].ymin = g::ProfileBas[k].ymax = 500.f;
  }
  g::ProfileAdd[1].NExclReg = 1;
  g::ProfileAdd[1].ExclRegMin[0] = 14.f;
  g::ProfileAdd[1].ExclRegMax[0] = 16.f;
  tvar_graphics::plot_remake();
  g::ViewXmin = 10.f;
  g::ViewXmax = 30.f;
  g::ViewYmin = 0.f;
  g::ViewYmax = 1000.f;
  tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// The graphics position of a data point of the last drawing.
std::pair<float, float> at(float x, float y) {
  float gx = 0.f, gy = 0.f;
  ui::ipgunits(g::DrawnXmin, g::DrawnYmin, g::DrawnXmax, g::DrawnYmax);
  ui::ipgunitstogrunits(x, y, gx, gy);
  return {gx, gy};
}

void mouse(int type, int button, float x, float y) {
  auto [gx, gy] = at(x, y);
  ui_script::mouse(type, button, gx, gy);
}

// Chooses profile 1 in the dialog of `command`, left for the mouse.
void choose_first(int command, int dialog, int grid) {
  ui_script::command(command);
  ui_script::click_cell(dialog, grid, 3, 1, true);
  ui_script::push_button(dialog, 1);
}

std::string status1() {
  auto s = ui::window_status(0);
  return s.empty() ? std::string() : s[0];
}

const ui_script::BoxRecord* box(const std::string& title) {
  for (auto it = ui_script::boxes().rbegin(); it != ui_script::boxes().rend(); ++it)
    if (it->title == title) return &*it;
  return nullptr;
}

}  // namespace

TEST(MouseScaling, PivotThenDragScalesXAboutThePivotOnOkOnly) {
  for (bool earlier : {false, true}) {
    for (int answer : {1, 2}) {
      ProgramRun run(earlier);
      ui_script::step([answer] {
        table();
        choose_first(cmd::ScalingX, 154, 1416);
        ui_script::step([answer] {
          ASSERT_EQ(g::MoveMode, 5);
          mouse(ui::MouseMove, 0, 12.f, 500.f);
          mouse(ui::MouseButDown, 1, 12.f, 500.f);
          mouse(ui::MouseButUp, 1, 12.f, 500.f);  // the pivot
          mouse(ui::MouseMove, 0, 14.f, 400.f);
          ui_script::step([] { EXPECT_EQ(status1(), "Select multiply factor to scaling X."); });
          mouse(ui::MouseButDown, 1, 14.f, 400.f);
          mouse(ui::MouseMove, 0, 15.f, 420.f);
          mouse(ui::MouseMove, 0, 16.f, 450.f);
          ui_script::answer_box(answer);
          mouse(ui::MouseButUp, 1, 16.f, 450.f);
          ui_script::step([answer] {
            EXPECT_EQ(g::MoveMode, 0);
            const auto* b = box("Confirmation");
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text,
                      "The following profiles will be scaling at X according\rto following "
                      "equation: X' = 2.0000      X-12.0000\rpattern1.dat\r");
            const auto& p = g::ProfileBas[1];
            if (answer == 1) {
              EXPECT_NEAR(p.x[0], 8.f, 1e-3f);  // 2 * 10 - 12
              EXPECT_NEAR(p.xmax, 2.f * 29.9f - 12.f, 1e-3f);
              EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 16.f, 1e-3f);
              EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 20.f, 1e-3f);
            } else {
              EXPECT_EQ(p.x[0], 10.f);
            }
            EXPECT_EQ(g::ProfileBas[2].x[0], 10.f) << "not chosen";
            EXPECT_EQ(p.y[0], 500.f);
          });
        });
      });
      run.run();
    }
  }
}

TEST(MouseScaling, ClampsRefusalsAndTheRightButton) {
  ProgramRun run;
  ui_script::step([] {
    table();
    choose_first(cmd::ScalingY, 152, 1412);
    ui_script::step([] {
      ASSERT_EQ(g::MoveMode, 4);
      // A pivot click whose X moves too far is refused; the mode waits on.
      mouse(ui::MouseMove, 0, 20.f, 300.f);
      mouse(ui::MouseButDown, 1, 20.f, 300.f);
      mouse(ui::MouseButUp, 1, 20.5f, 300.f);
      ui_script::step([] {
        const auto* e = box("Error Message");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, "Error selecting Y ref. Try again!");
        EXPECT_EQ(g::MoveMode, 4);
      });
      mouse(ui::MouseButDown, 1, 20.f, 300.f);
      mouse(ui::MouseButUp, 1, 20.f, 300.f);  // pivot Y = 300
      // The drag starts above the pivot and is held on it.
      mouse(ui::MouseMove, 0, 20.f, 600.f);
      mouse(ui::MouseButDown, 1, 20.f, 600.f);
      mouse(ui::MouseMove, 0, 20.f, 200.f);
      ui_script::step([] {
        EXPECT_EQ(status1(), "Warning, Y final value can't be lower that Y ref selected.");
      });
      mouse(ui::MouseButUp, 1, 20.f, 200.f);
      ui_script::step([] {
        const auto* e = box("Error Message");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text,
                  "Scaling Y impossible: a factor of zero puts every point on the reference. "
                  "Operation cancelled");
        EXPECT_EQ(box("Confirmation"), nullptr);
        EXPECT_EQ(g::ProfileBas[1].y[0], 500.f);
        EXPECT_EQ(g::MoveMode, 0);
        // The right button ends a mode at once.
        choose_first(cmd::ScalingX, 154, 1416);
        ui_script::step([] {
          EXPECT_EQ(g::MoveMode, 5);
          mouse(ui::MouseMove, 0, 20.f, 300.f);
          mouse(ui::MouseButDown, 3, 20.f, 300.f);
          ui_script::step([] {
            EXPECT_EQ(g::MoveMode, 0);
            // A drag that starts on the pivot has no factor: refused.
            ui_script::clear_boxes();
            choose_first(cmd::ScalingX, 154, 1416);
            mouse(ui::MouseMove, 0, 20.f, 300.f);
            mouse(ui::MouseButDown, 1, 20.f, 300.f);
            mouse(ui::MouseButUp, 1, 20.f, 300.f);
            mouse(ui::MouseButDown, 1, 20.f, 300.f);
            mouse(ui::MouseMove, 0, 15.f, 300.f);
            mouse(ui::MouseButUp, 1, 15.f, 300.f);
            ui_script::step([] {
              const auto* e = box("Error Message");
              ASSERT_NE(e, nullptr);
              EXPECT_EQ(e->text,
                        "Scaling X impossible: the present value equals the reference value. "
                        "Operation cancelled");
              EXPECT_EQ(box("Confirmation"), nullptr);
              EXPECT_FLOAT_EQ(g::ProfileBas[1].x[0], 10.f);
              EXPECT_EQ(g::MoveMode, 0);
            });
          });
        });
      });
    });
  });
  run.run();
}

TEST(MouseScaling, OffsetByDragClampedToTheViewAndBoundsOfTheSelection) {
  ProgramRun run;
  ui_script::step([] {
    table();
    choose_first(cmd::OffsetAlign, 105, 1340);
    ui_script::step([] {
      ASSERT_EQ(g::MoveMode, 3);
      // A profile loaded after the dialog is beyond the selection.
      pf::put_data_profile(3, 200, 10.f, 0.1f);
      mouse(ui::MouseMove, 0, 20.f, 500.f);
      mouse(ui::MouseButDown, 1, 20.f, 500.f);
      mouse(ui::MouseMove, 0, 25.f, 800.f);
      mouse(ui::MouseMove, 0, 40.f, 700.f);  // beyond the view: held at X = 30
      ui_script::answer_box(1);
      mouse(ui::MouseButUp, 1, 40.f, 700.f);
      ui_script::step([] {
        const auto* b = box("Confirmation");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text,
                  "The following profiles will be shift to\rthe relative position:   10.000 "
                  ",    200.0\rpattern1.dat\r");
        EXPECT_NEAR(g::ProfileBas[1].x[0], 20.f, 1e-3f);
        EXPECT_NEAR(g::ProfileBas[1].y[0], 700.f, 1e-2f);
        EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 24.f, 1e-3f);
        EXPECT_EQ(g::ProfileBas[2].x[0], 10.f);
        EXPECT_EQ(g::ProfileBas[3].x[0], 10.f);
        EXPECT_EQ(g::MoveMode, 0);
      });
    });
  });
  run.run();
}
