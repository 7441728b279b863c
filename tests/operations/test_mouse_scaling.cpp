// Graphical scaling and offset by mouse through the script front: the pivot
// click, the drag and its clamps, the confirmation text, and the data
// changed on OK only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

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
  // Forgetting earlier boxes first means that box(), and the tests that expect no box of a title,
  // see only what was raised after this setup.
  ui_script::clear_boxes();
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  for (int k = 1; k <= 2; ++k) {
    pf::put_data_profile(k, 200, 10.f, 0.1f);
    // A flat y of 500 lets one point show a shift or a change in y. The loop writes the points
    // directly, so the stored limits are set to match on the next line.
    for (float& y : g::ProfileBas[k].y) y = 500.f;
    g::ProfileBas[k].ymin = g::ProfileBas[k].ymax = 500.f;
  }
  // Profile 1 gets one excluded region, 14 to 16, so that the tests can check that its limits move
  // with the x values.
  g::ProfileAdd[1].NExclReg = 1;
  g::ProfileAdd[1].ExclRegMin[0] = 14.f;
  g::ProfileAdd[1].ExclRegMax[0] = 16.f;
  tvar_graphics::plot_remake();
  // The limits are set after the remake and handed to one more drawing, because at() measures by
  // the last drawing and not by these variables.
  g::ViewXmin = 10.f;
  g::ViewXmax = 30.f;
  g::ViewYmin = 0.f;
  g::ViewYmax = 1000.f;
  tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// The graphics position of a data point of the last drawing.
std::pair<float, float> at(float x, float y) {
  float gx = 0.f, gy = 0.f;
  // The units come from the limits last drawn, so a new view counts here only once it has been
  // plotted. The call also leaves the ui set to these units. Points outside the limits are
  // converted as well, which the offset test needs for its x of 40 in a view ending at 30.
  ui::ipgunits(g::DrawnXmin, g::DrawnYmin, g::DrawnXmax, g::DrawnYmax);
  ui::ipgunitstogrunits(x, y, gx, gy);
  return {gx, gy};
}

// Sends one mouse event at a data position. The position is worked out as this call is made, so a
// change of view has to be drawn before the call.
void mouse(int type, int button, float x, float y) {
  auto [gx, gy] = at(x, y);
  ui_script::mouse(type, button, gx, gy);
}

// Chooses profile 1 in the dialog of `command`, left for the mouse.
void choose_first(int command, int dialog, int grid) {
  ui_script::command(command);
  // Column 3 of row 1 is the tick of profile 1; no other row is touched, so profile 2 serves as
  // the control that must not change.
  ui_script::click_cell(dialog, grid, 3, 1, true);
  ui_script::push_button(dialog, 1);
}

// Returns an empty string when window 0 has no status fields, so a comparison fails with a message
// instead of reading past the end.
std::string status1() {
  auto s = ui::window_status(0);
  return s.empty() ? std::string() : s[0];
}

// Searches from the newest box back, so a repeated title gives the latest one, and returns null
// when there is none. The pointer refers into the record list: use it before more boxes are raised
// or the list is cleared.
const ui_script::BoxRecord* box(const std::string& title) {
  for (auto it = ui_script::boxes().rbegin(); it != ui_script::boxes().rend(); ++it)
    if (it->title == title) return &*it;
  return nullptr;
}

}  // namespace

TEST(MouseScaling, PivotThenDragScalesXAboutThePivotOnOkOnly) {
  // Four runs: each value of `earlier` with answer 1, which applies the scaling, and answer 2,
  // which must leave the data alone.
  for (bool earlier : {false, true}) {
    for (int answer : {1, 2}) {
      ProgramRun run(earlier);
      ui_script::step([answer] {
        table();
        choose_first(cmd::ScalingX, 154, 1416);
        // The mouse part sits in a step of its own so that the dialog has been handled and the
        // mode is set before the first event. Mode 5 is the X scaling, 4 the Y scaling, 3 the
        // offset and 0 none.
        ui_script::step([answer] {
          ASSERT_EQ(g::MoveMode, 5);
          mouse(ui::MouseMove, 0, 12.f, 500.f);
          mouse(ui::MouseButDown, 1, 12.f, 500.f);
          mouse(ui::MouseButUp, 1, 12.f, 500.f);  // the pivot
          mouse(ui::MouseMove, 0, 14.f, 400.f);
          // The prompt is read between the pivot click and the next press, which shows that the
          // first click was taken as the pivot and the program now waits for the drag.
          ui_script::step([] { EXPECT_EQ(status1(), "Select multiply factor to scaling X."); });
          mouse(ui::MouseButDown, 1, 14.f, 400.f);
          // The drag passes through 15 but only its end counts. With the pivot at 12 the factor is
          // (16 - 12) / (14 - 12) = 2, and the offset is 12 - 2 * 12 = -12.
          mouse(ui::MouseMove, 0, 15.f, 420.f);
          mouse(ui::MouseMove, 0, 16.f, 450.f);
          // The answer is given before the release, because the release is what raises the
          // confirmation.
          ui_script::answer_box(answer);
          mouse(ui::MouseButUp, 1, 16.f, 450.f);
          ui_script::step([answer] {
            EXPECT_EQ(g::MoveMode, 0);
            const auto* b = box("Confirmation");
            ASSERT_NE(b, nullptr);
            // The factor is written to the left of a field of 12, so 2.0000 is followed by six
            // blanks before the X.
            EXPECT_EQ(b->text,
                      "The following profiles will be scaling at X according\rto following "
                      "equation: X' = 2.0000      X-12.0000\rpattern1.dat\r");
            const auto& p = g::ProfileBas[1];
            if (answer == 1) {
              EXPECT_NEAR(p.x[0], 8.f, 1e-3f);  // 2 * 10 - 12
              EXPECT_NEAR(p.xmax, 2.f * 29.9f - 12.f, 1e-3f);
              // The excluded region follows the same equation as the points: 2 * 14 - 12 = 16 and
              // 2 * 16 - 12 = 20.
              EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 16.f, 1e-3f);
              EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 20.f, 1e-3f);
            } else {
              EXPECT_EQ(p.x[0], 10.f);
            }
            EXPECT_EQ(g::ProfileBas[2].x[0], 10.f) << "not chosen";
            // Scaling X leaves y as it was, whatever the answer.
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
      // Press and release differ by 0.5 in x at the same y. For a Y reference this sideways move
      // is what gets the click refused.
      mouse(ui::MouseButDown, 1, 20.f, 300.f);
      mouse(ui::MouseButUp, 1, 20.5f, 300.f);
      ui_script::step([] {
        const auto* e = box("Error Message");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, "Error selecting Y ref. Try again!");
        EXPECT_EQ(g::MoveMode, 4);
      });
      // The same click without the sideways move is accepted, although the refusal came in
      // between: the mode has to survive a failed try.
      mouse(ui::MouseButDown, 1, 20.f, 300.f);
      mouse(ui::MouseButUp, 1, 20.f, 300.f);  // pivot Y = 300
      // The drag starts above the pivot and is held on it.
      mouse(ui::MouseMove, 0, 20.f, 600.f);
      mouse(ui::MouseButDown, 1, 20.f, 600.f);
      // The move to 200 goes below the pivot of 300, so the warning is shown while the button is
      // still down.
      mouse(ui::MouseMove, 0, 20.f, 200.f);
      ui_script::step([] {
        EXPECT_EQ(status1(), "Warning, Y final value can't be lower that Y ref selected.");
      });
      // The release at 200 counts as 300, which gives a factor of (300 - 300) / (600 - 300) = 0.
      // That would flatten the profile, so an error takes the place of the confirmation.
      mouse(ui::MouseButUp, 1, 20.f, 200.f);
      ui_script::step([] {
        const auto* e = box("Error Message");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text,
                  "Scaling Y impossible: a factor of zero puts every point on the reference. "
                  "Operation cancelled");
        EXPECT_EQ(box("Confirmation"), nullptr);
        EXPECT_EQ(g::ProfileBas[1].y[0], 500.f);
        // Unlike the refused pivot click, this error ends the mode, which lets the next dialog
        // start from mode 0.
        EXPECT_EQ(g::MoveMode, 0);
        // The right button ends a mode at once.
        choose_first(cmd::ScalingX, 154, 1416);
        ui_script::step([] {
          EXPECT_EQ(g::MoveMode, 5);
          mouse(ui::MouseMove, 0, 20.f, 300.f);
          // Button 3 is the right button. The press alone is enough, so no release is sent, and no
          // pivot has been chosen yet.
          mouse(ui::MouseButDown, 3, 20.f, 300.f);
          ui_script::step([] {
            EXPECT_EQ(g::MoveMode, 0);
            // A drag that starts on the pivot has no factor: refused.
            ui_script::clear_boxes();
            choose_first(cmd::ScalingX, 154, 1416);
            mouse(ui::MouseMove, 0, 20.f, 300.f);
            mouse(ui::MouseButDown, 1, 20.f, 300.f);
            mouse(ui::MouseButUp, 1, 20.f, 300.f);
            // The pivot is 20 and the drag starts at 20 too, so the factor would need a division
            // by 20 - 20 = 0. Moving on to 15 does not help, since the start of the drag is the
            // divisor.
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

// Shows that the shift is the clamped end of the drag minus its start, and that it reaches only
// profiles that were there to be chosen in the dialog.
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
      // The release is at x = 40, but the end is held at 30, so the shift is 30 - 20 = 10 in x and
      // 700 - 500 = 200 in y. The stop at 800 on the way leaves no trace.
      mouse(ui::MouseButUp, 1, 40.f, 700.f);
      ui_script::step([] {
        const auto* b = box("Confirmation");
        ASSERT_NE(b, nullptr);
        // Both numbers stand in fields of 8 with " , " between them: 10.000 has two leading blanks
        // of its own and 200.0 has three.
        EXPECT_EQ(b->text,
                  "The following profiles will be shift to\rthe relative position:   10.000 "
                  ",    200.0\rpattern1.dat\r");
        EXPECT_NEAR(g::ProfileBas[1].x[0], 20.f, 1e-3f);
        EXPECT_NEAR(g::ProfileBas[1].y[0], 700.f, 1e-2f);
        // The lower limit of the excluded region shifts with the points, 14 + 10 = 24.
        EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 24.f, 1e-3f);
        EXPECT_EQ(g::ProfileBas[2].x[0], 10.f);
        EXPECT_EQ(g::ProfileBas[3].x[0], 10.f);
        EXPECT_EQ(g::MoveMode, 0);
      });
    });
  });
  run.run();
}

namespace {

// The view of the drawing, and the plot drawn with it.
void view(float xmin, float xmax, float ymin, float ymax) {
  // Call this after table() and before any mouse() that is meant for the new limits; the drawing
  // at the end is what makes at() use them.
  g::ViewXmin = xmin;
  g::ViewXmax = xmax;
  g::ViewYmin = ymin;
  g::ViewYmax = ymax;
  tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// A number written as Fw.d widened to its value: `d` decimals, and within
// `tolerance` of `want`.
void expect_number(const std::string& text, double want, int d, double tolerance,
                   const std::string& what) {
  // For "-12.0000" the point is at index 3 of 8 characters, which leaves 8 - 3 - 1 = 4 decimals.
  // Trailing blanks would be counted as decimals and fail. The ASSERT leaves only this helper, and
  // the caller goes on.
  const std::size_t point = text.find('.');
  ASSERT_NE(point, std::string::npos) << what << ": " << text;
  EXPECT_EQ(text.size() - point - 1, static_cast<std::size_t>(d)) << what << ": " << text;
  // std::stod stops quietly at the first character it cannot use, so stray characters have to be
  // ruled out before the value is compared.
  EXPECT_EQ(text.find_first_not_of("+-0123456789."), std::string::npos) << what << ": " << text;
  EXPECT_NEAR(std::stod(text), want, tolerance) << what << ": " << text;
}

}  // namespace

// The confirmations write every value in full: a field keeps its width for a
// value that fits and widens for one that does not, and the equation's
// offset carries its sign.
TEST(MouseScaling, ConfirmationsWidenTheirFieldsAndSignTheOffset) {
  struct Case {
    const char* what;
    int command;  // OffsetAlign, ScalingX or ScalingY
    // In the order of view(): xmin, xmax, ymin, ymax.
    float view[4];
    float pivot[2];        // scaling only
    float from[2], to[2];  // the drag
    double a, b;           // the shift (dx, dy) or the equation's factor and offset
    double tolerance;      // relative
  };
  // For a scaling a = (to - pivot) / (from - pivot) and b = pivot * (1 - a). With pivot 29000 and
  // a drag from 28990 to 1000, a = -28000 / -10 = 2800 and b = 29000 * -2799 = -81171000. The
  // divisor is only 10 in a view of 30000, which magnifies small errors of position, hence the
  // wider tolerance there.
  const Case cases[] = {
      {"offset that fits",
       cmd::OffsetAlign,
       {10, 30, 0, 1000},
       {},
       {20, 500},
       {25, 700},
       5,
       200,
       1e-4},
      {"time-of-flight offset",
       cmd::OffsetAlign,
       {0, 30000, 0, 1000},
       {},
       {1000, 500},
       {13000, 300},
       12000,
       -200,
       1e-5},
      {"negative offsets past both fields",
       cmd::OffsetAlign,
       {0, 30000, 0, 1e6},
       {},
       {13000, 900000},
       {1000, 100000},
       -12000,
       -800000,
       1e-5},
      {"positive offset of X",
       cmd::ScalingX,
       {10, 30, 0, 1000},
       {20, 500},
       {18, 500},
       {19, 500},
       0.5,
       10,
       1e-4},
      {"negative offset of X",
       cmd::ScalingX,
       {10, 30, 0, 1000},
       {12, 500},
       {14, 400},
       {16, 450},
       2,
       -12,
       1e-4},
      {"offset of X past its field",
       cmd::ScalingX,
       {0, 30000, 0, 1000},
       {29000, 500},
       {28990, 500},
       {1000, 500},
       2800,
       -81171000,
       1e-3},
      {"positive offset of Y",
       cmd::ScalingY,
       {10, 30, 0, 1000},
       {20, 800},
       {20, 600},
       {20, 700},
       0.5,
       400,
       1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    ui_script::step([&c] {
      table();
      if (c.command == cmd::OffsetAlign)
        choose_first(cmd::OffsetAlign, 105, 1340);
      else if (c.command == cmd::ScalingX)
        choose_first(cmd::ScalingX, 154, 1416);
      else
        choose_first(cmd::ScalingY, 152, 1412);
      ui_script::step([&c] {
        // The view changes after the dialog and before the first event, so all positions of the
        // case are taken in its own limits.
        view(c.view[0], c.view[1], c.view[2], c.view[3]);
        // An offset has no reference point: its first press already starts the drag. A scaling
        // needs the full pivot click first.
        if (c.command != cmd::OffsetAlign) {
          mouse(ui::MouseMove, 0, c.pivot[0], c.pivot[1]);
          mouse(ui::MouseButDown, 1, c.pivot[0], c.pivot[1]);
          mouse(ui::MouseButUp, 1, c.pivot[0], c.pivot[1]);
        }
        mouse(ui::MouseMove, 0, c.from[0], c.from[1]);
        mouse(ui::MouseButDown, 1, c.from[0], c.from[1]);
        mouse(ui::MouseMove, 0, c.to[0], c.to[1]);
        // Answer 2 is enough, since only the text is examined.
        ui_script::answer_box(2);
        mouse(ui::MouseButUp, 1, c.to[0], c.to[1]);
      });
    });
    run.run();
    const auto* b = box("Confirmation");
    ASSERT_NE(b, nullptr);
    const std::string& t = b->text;
    // A Fortran field that is too narrow is filled with asterisks, so a single one means a value
    // was lost.
    EXPECT_EQ(t.find('*'), std::string::npos) << t;
    // Lines of the text end in '\r'; the values are on the second, between the first and the
    // second '\r'.
    const std::size_t first = t.find('\r') + 1, second = t.find('\r', first);
    const std::string line = t.substr(first, second - first);
    if (c.command == cmd::OffsetAlign) {
      // "the relative position: " dx (F8.3, leading blanks kept) " , " dy (F8.1).
      const std::string head = "the relative position: ";
      ASSERT_EQ(line.substr(0, head.size()), head) << line;
      const std::size_t sep = line.find(" , ", head.size());
      ASSERT_NE(sep, std::string::npos) << line;
      const std::string dx = line.substr(head.size(), sep - head.size());
      const std::string dy = line.substr(sep + 3);
      for (const auto& [field, width, d, want] :
           {std::tuple{dx, 8, 3, c.a}, std::tuple{dy, 8, 1, c.b}}) {
        const std::string number = field.substr(field.find_first_not_of(' '));
        // 5.000 has five characters and is padded to 8, while 12000.000 has nine and must stand
        // alone without blanks.
        EXPECT_EQ(field.size(), std::max<std::size_t>(width, number.size())) << "'" << field << "'";
        expect_number(number, want, d, c.tolerance * std::fabs(want), line);
      }
    } else {
      // "to following equation: X' = " a (F12.4 to the left) "X" b signed.
      const std::string axis = c.command == cmd::ScalingX ? "X" : "Y";
      const std::string head = "to following equation: " + axis + "' = ";
      ASSERT_EQ(line.substr(0, head.size()), head) << line;
      // The search starts behind the head, which itself holds the axis letter in "X' = ", so it
      // finds the letter after the factor.
      const std::size_t at = line.find(axis, head.size());
      ASSERT_NE(at, std::string::npos) << line;
      const std::string field = line.substr(head.size(), at - head.size());
      const std::string a = field.substr(0, field.find(' '));
      // Here the blanks follow the number: 0.5000 takes six characters and six blanks, and a
      // factor longer than 12 would take none.
      EXPECT_EQ(field.size(), std::max<std::size_t>(12, a.size())) << "'" << field << "'";
      expect_number(a, c.a, 4, c.tolerance * std::fabs(c.a), line);
      const std::string bt = line.substr(at + 1);
      ASSERT_FALSE(bt.empty());
      // A positive offset must show its plus sign, as in X+10.0000, or the equation would read as
      // a product.
      EXPECT_EQ(bt[0], c.b < 0 ? '-' : '+') << line;
      expect_number(bt, c.b, 4, c.tolerance * std::fabs(c.b), line);
    }
  }
}

// The confirmation names the chosen profiles' files whole, however long the
// list: a name cut there would name another file.
TEST(MouseScaling, ConfirmationsNameEveryChosenFileWhole) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += "\xE6\xB8\xAC";  // 測, 600 bytes
  name += " scan.dat";
  ProgramRun run;
  ui_script::step([&name] {
    table();
    // The name is set after table(), which loads the profiles afresh.
    g::ProfileAdd[1].FileName = name;
    choose_first(cmd::OffsetAlign, 105, 1340);
    ui_script::step([] {
      view(10, 30, 0, 1000);
      mouse(ui::MouseMove, 0, 20, 500);
      mouse(ui::MouseButDown, 1, 20, 500);
      mouse(ui::MouseMove, 0, 25, 700);
      ui_script::answer_box(2);
      mouse(ui::MouseButUp, 1, 25, 700);
    });
  });
  run.run();
  const auto* b = box("Confirmation");
  ASSERT_NE(b, nullptr);
  // The '\r' on both sides demands the name as a whole line, so neither a cut at the end nor one
  // at the start can pass. The name has 609 bytes.
  EXPECT_NE(b->text.find("\r" + name + "\r"), std::string::npos) << b->text;
}
