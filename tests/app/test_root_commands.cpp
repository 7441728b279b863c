// Commands of the root window that work on the global state directly: the
// view and move-mode buttons, Copy profile, the plot switches, and the
// commands that must do nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
namespace ti = tvar_initialize;

namespace {

// Loads n small 2theta profiles into the table (as a reader would) and sets
// the mode the rebuild would choose.
void load_profiles(int n) {
  // The table is used from slot 1, so slot 0 is left alone. The counter is set by hand because no
  // reader runs here.
  g::nperfiles = n;
  for (int k = 1; k <= n; ++k) {
    auto& b = g::ProfileBas[k];
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 5);
    for (int i = 0; i < 5; ++i) {
      b.x[i] = 10.f + i;
      // The x values 10 to 14 are the same in each profile, but y depends on k: profile 1 holds
      // 100 to 104, profile 2 holds 200 to 204. A test can therefore tell by y alone which profile
      // it has in hand.
      b.y[i] = 100.f * k + i;
    }
    b.scat_var = "2theta";
    b.title = "profile " + std::to_string(k);
    g::ProfileAdd[k].FileName = "p" + std::to_string(k) + ".dat";
    g::ProfileAdd[k].ProfKind = "DATA";
  }
  if (n == 1) {
    ti::set_mode_single();
  } else {
    ti::set_mode_multi();
  }
}

// Queues the preparation, one command for each id and the checks, in that order; nothing happens
// until run.run() at the end. That call returns before this function does, so callers may pass
// lambdas that capture their locals by reference.
void run_commands(const std::function<void()>& before, const std::vector<int>& ids,
                  const std::function<void()>& after) {
  ProgramRun run;
  ui_script::step(before);
  for (int id : ids) ui_script::command(id);
  ui_script::step(after);
  run.run();
}

}  // namespace

// The expected views follow from the size of the view before. With x 10..20 the width is 10: Left
// and Right shift by a tenth of it (1), while Contract and Expand move each edge by a twentieth
// (0.5). Up and Down shift y by a twentieth of its height, 5 of 100. All left and All right keep
// the width and put one edge on the data limit, giving 5..15 and 40..50.
TEST(ViewButtons, MoveTheViewAsGiven) {
  struct Case {
    int id;
    float x0, x1, y0, y1;      // view before
    float ex0, ex1, ey0, ey1;  // view after
  };
  // Data range 5..50 in x.
  const Case cases[] = {
      {cmd::ViewLeft, 10, 20, 0, 100, 9, 19, 0, 100},          // Left
      {cmd::ViewRight, 10, 20, 0, 100, 11, 21, 0, 100},        // Right
      {cmd::ViewAllLeft, 10, 20, 0, 100, 5, 15, 0, 100},       // All left
      {cmd::ViewAllRight, 10, 20, 0, 100, 40, 50, 0, 100},     // all right
      {cmd::ViewUp, 10, 20, 0, 100, 10, 20, -5, 95},           // Go Up
      {cmd::ViewDown, 10, 20, 0, 100, 10, 20, 5, 105},         // Go Down
      {cmd::ViewContract, 10, 20, 0, 100, 9.5, 20.5, 0, 100},  // Contract graph
      {cmd::ViewExpand, 10, 20, 0, 100, 10.5, 19.5, 0, 100},   // Expand graph
  };
  // Each case has a program run of its own, so a view moved by one button is not the starting
  // point of the next.
  for (const auto& c : cases) {
    run_commands(
        [&] {
          load_profiles(2);
          g::DataXmin = 5.f;
          g::DataXmax = 50.f;
          // The limits are written after load_profiles has set the plot mode, so the case's
          // numbers are the ones in force when the command arrives.
          g::ViewXmin = c.x0;
          g::ViewXmax = c.x1;
          g::ViewYmin = c.y0;
          g::ViewYmax = c.y1;
        },
        {c.id},
        [&] {
          EXPECT_FLOAT_EQ(g::ViewXmin, c.ex0) << c.id;
          EXPECT_FLOAT_EQ(g::ViewXmax, c.ex1) << c.id;
          EXPECT_FLOAT_EQ(g::ViewYmin, c.ey0) << c.id;
          EXPECT_FLOAT_EQ(g::ViewYmax, c.ey1) << c.id;
        });
  }
}

// Each Expand takes a twentieth of the current width off both sides, which leaves nine tenths:
// 100, 90, 81 and so on, about 34.87 after ten. The tolerance of 1e-3 leaves room for float
// rounding that adds up over the ten steps.
TEST(ViewButtons, RepeatedExpandNarrowsWithoutBound) {
  run_commands(
      [] {
        load_profiles(1);
        g::ViewXmin = 0.f;
        g::ViewXmax = 100.f;
      },
      std::vector<int>(10, cmd::ViewExpand),
      [] { EXPECT_NEAR(g::ViewXmax - g::ViewXmin, 100.0 * std::pow(0.9, 10), 1e-3); });
}

// The two menu items exclude each other: the item of the mode in force is disabled and the other
// one enabled, so the user can only switch to the mode that is not active.
TEST(MoveModeButtons, DragOnAndOff) {
  run_commands([] { load_profiles(1); }, {cmd::MoveDrag},
               [] {
                 EXPECT_EQ(g::MoveMode, 1);
                 EXPECT_EQ(ui::window_cursor(0), 6);
                 EXPECT_TRUE(ui::menu_item(cmd::MoveNormal).enabled);
                 EXPECT_FALSE(ui::menu_item(cmd::MoveDrag).enabled);
                 // A command queued from inside a running step is carried out after that step. The
                 // checks above therefore still see drag mode, and the nested step sees the state
                 // after the switch back.
                 ui_script::command(cmd::MoveNormal);
                 ui_script::step([] {
                   EXPECT_EQ(g::MoveMode, 0);
                   EXPECT_EQ(ui::window_cursor(0), 0);
                   EXPECT_FALSE(ui::menu_item(cmd::MoveNormal).enabled);
                   EXPECT_TRUE(ui::menu_item(cmd::MoveDrag).enabled);
                 });
               });
}

TEST(MouseRouting, ByPlotModeAndMoveMode) {
  // In "calculation" the normal handler runs whatever MoveMode holds: the
  // offset/align handler would end move mode 3.
  ProgramRun run;
  ui_script::step([] {
    load_profiles(1);
    // This must follow load_profiles, which leaves the mode at "single". MoveMode comes last, so
    // that the value under test is the one standing when the mouse moves.
    ti::set_mode_calculation(2);
    g::MoveMode = 3;
  });
  ui_script::mouse(ui::MouseMove, 0, 600.f, 400.f);
  ui_script::step([] { EXPECT_EQ(g::MoveMode, 3); });
  // In "none" mouse messages are not even delivered; one that comes changes nothing.
  ui_script::step([] {
    ti::set_mode_none();
    // Delivery is switched on by hand after the mode is set. Without it the click would be dropped
    // before reaching a handler, and the checks below would hold without having tested one.
    ui::wmessageenable(ui::MouseButDown, 1);
  });
  ui_script::mouse(ui::MouseButDown, 1, 600.f, 400.f);
  ui_script::step([] {
    EXPECT_EQ(g::PlotMode, "none");
    EXPECT_EQ(ui::window_status(0)[0], "");
  });
  run.run();
}

// The copy goes into the first slot after the last profile, 4 when three are loaded. Its title is
// built from the file name of profile 1, not from the title "profile 1", and equal y values show
// that the data came from slot 1.
TEST(CopyProfile, AppendsACopyOfProfileOne) {
  run_commands([] { load_profiles(3); }, {cmd::CopyProfile},
               [] {
                 EXPECT_EQ(g::nperfiles, 4);
                 EXPECT_EQ(g::ProfileBas[4].title, "Copy of p1.dat");
                 EXPECT_EQ(g::ProfileAdd[4].FileName, "<copy>");
                 EXPECT_EQ(g::ProfileAdd[4].ProfKind, "COPY");
                 EXPECT_EQ(g::ProfileBas[4].y, g::ProfileBas[1].y);
                 EXPECT_EQ(g::PlotMode, "multi") << "the plot was rebuilt";
               });
}

TEST(CopyProfile, RefusedWhenTheTableIsFull) {
  ProgramRun run;
  ui_script::step([] {
    load_profiles(2);
    // Only the counter says the table is full; two profiles are really loaded. The title set on
    // the quick-view slot is a marker that a copy written there would replace.
    g::nperfiles = g::MaxProfiles;
    g::ProfileBas[g::QuickViewSlot].title = "quick view";
  });
  ui_script::command(cmd::CopyProfile);
  ui_script::step([] {
    EXPECT_EQ(g::nperfiles, g::MaxProfiles);
    EXPECT_EQ(g::ProfileBas[g::QuickViewSlot].title, "quick view")
        << "the quick-view slot is untouched";
    // A failed ASSERT leaves the lambda at once, which keeps back() from being called on an empty
    // list. The last box is examined because the start-up boxes were not cleared here.
    ASSERT_FALSE(ui_script::boxes().empty());
    EXPECT_EQ(ui_script::boxes().back().text, "The maximum number of profiles has been attained!");
    // The counter is taken back so that nothing later in the run goes through slots it claims but
    // that were not loaded.
    g::nperfiles = 0;
  });
  run.run();
}

// Reset empties the table at once when every profile came from a file; when
// one was made in the program it asks first, and only Yes empties it.
TEST(ResetCommand, AsksOnlyWhenAProfileIsHeldByNoFile) {
  struct Case {
    std::vector<std::string> kinds;
    int answer;  // 0: the box closed by its default button
    bool asked;
    bool reset;
  };
  // DATA, PRF, RAW and MONO count as read from a file; SUMM, COPY, SMOO, DIFF and AVER as made in
  // the program. One profile of the second group is enough to make Reset ask, whether it stands
  // first or last.
  const Case cases[] = {
      {{"DATA", "PRF"}, 0, false, true},  {{"RAW", "MONO", "DATA"}, 0, false, true},
      {{"DATA", "SUMM"}, 2, true, false}, {{"DATA", "SUMM"}, 1, true, true},
      {{"DATA", "SUMM"}, 0, true, false}, {{"COPY"}, 2, true, false},
      {{"PRF", "SMOO"}, 2, true, false},  {{"DIFF", "DATA"}, 2, true, false},
      {{"DATA", "AVER"}, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.kinds) + " answer " + std::to_string(c.answer));
    const int n = static_cast<int>(c.kinds.size());
    ProgramRun run;
    ui_script::step([&] {
      load_profiles(n);
      // The kinds count from 0 and the table from 1, hence k - 1. This replaces the "DATA" that
      // load_profiles gave to each profile.
      for (int k = 1; k <= n; ++k) g::ProfileAdd[k].ProfKind = c.kinds[k - 1];
      ui_script::clear_boxes();
      // The answer is queued inside the step, when the start-up boxes are already closed, so they
      // cannot use it up. With 0 no answer is queued and the default button, No, decides.
      if (c.answer) ui_script::answer_box(c.answer);
      ui_script::command(cmd::Reset);
    });
    ui_script::step([&] {
      const auto& boxes = ui_script::boxes();
      ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
      if (c.asked) {
        EXPECT_EQ(boxes[0].text, "Are you sure?");
        EXPECT_EQ(boxes[0].title, "Reset");
        EXPECT_EQ(boxes[0].buttons, ui::box::YesNo);
        EXPECT_EQ(boxes[0].defbutton, 2) << "No is the default";
      }
      if (c.reset) {
        EXPECT_EQ(g::nperfiles, 0);
        EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "none");
      } else {
        EXPECT_EQ(g::nperfiles, n);
        EXPECT_EQ(string_utilities::rtrim(g::PlotMode), n == 1 ? "single" : "multi");
        for (int k = 1; k <= n; ++k) EXPECT_EQ(g::ProfileAdd[k].ProfKind, c.kinds[k - 1]);
      }
      g::nperfiles = 0;
    });
    run.run();
  }
}

// A chain in one run: each nested step looks at the state after the commands queued before it.
// ViewTarget is a toggle, so the second command undoes the first. CalcMode is 2 with peaks
// enabled, 0 after disabling them and 3 with the background enabled.
TEST(RootCommands, PlotSwitchesAndPrompts) {
  run_commands([] { load_profiles(1); }, {cmd::ViewTarget},
               [] {
                 EXPECT_TRUE(g::ShowTarget);
                 EXPECT_TRUE(ui::menu_item(cmd::ViewTarget).checked);
                 ui_script::command(cmd::ViewTarget);
                 ui_script::command(cmd::PeaksEnable);
                 // Insert is sent after Enable because it picks an action within the peaks mode;
                 // the cursor and the status text follow from both.
                 ui_script::command(cmd::PeaksInsert);
                 ui_script::step([] {
                   EXPECT_FALSE(g::ShowTarget);
                   EXPECT_FALSE(ui::menu_item(cmd::ViewTarget).checked);
                   EXPECT_EQ(g::CalcMode, 2);
                   EXPECT_TRUE(g::PeakInsert);
                   EXPECT_EQ(ui::window_cursor(0), 3);
                   EXPECT_EQ(ui::window_status(0)[0], "Peaks allocation: Insert peak");
                 });
                 ui_script::command(cmd::PeaksDisable);
                 ui_script::step([] {
                   EXPECT_EQ(g::PlotMode, "single");
                   EXPECT_EQ(g::CalcMode, 0);
                   EXPECT_EQ(ui::window_cursor(0), 0);
                 });
                 ui_script::command(cmd::BackgroundEnable);
                 ui_script::command(cmd::BackgroundDelete);
                 ui_script::step([] {
                   EXPECT_EQ(g::CalcMode, 3);
                   EXPECT_TRUE(g::BkgDelete);
                   EXPECT_EQ(ui::window_status(0)[0], "Background allocation: Delete point");
                 });
               });
}

TEST(RootCommands, Graph3dStartsAtItsAnglesAndShowsThem) {
  run_commands(
      [] {
        load_profiles(3);
        // Both angles start away from the expected 0 and 22, so the checks fail if the command
        // leaves the old ones in place.
        g::ViewRotation = 40.f;
        g::ViewElevation = 10.f;
      },
      {cmd::Graph3D},
      [] {
        EXPECT_EQ(g::PlotMode, "graph3d");
        EXPECT_FLOAT_EQ(g::ViewRotation, 0.f);
        EXPECT_FLOAT_EQ(g::ViewElevation, 22.f);
        // The number takes nine columns after the colon, with two decimals, so 0.00 has five
        // blanks before it and 22.00 has four.
        EXPECT_EQ(ui::window_status(0)[2], " Rotation :     0.00");
        EXPECT_EQ(ui::window_status(0)[3], " Elevation :    22.00");
      });
}

// Two profiles in "multi" mode are the reference state: a command that reset, copied or changed
// the plot would show in the mode, the count or a new box.
TEST(RootCommands, IdentifiersWithoutStepsChangeNothing) {
  for (int id : {cmd::MenuFile, cmd::MenuOptions, 40200, 39999, cmd::TessivarNews,
                 cmd::CrystallographicCalc, cmd::ToolbarUnused, cmd::RunCrystallographicCalc,
                 cmd::ViewCifFile, cmd::ViewSequentialResults, cmd::QuickViewFolder}) {
    run_commands(
        [] {
          load_profiles(2);
          ui_script::clear_boxes();  // the start-up boxes
        },
        {id},
        [id] {
          EXPECT_EQ(g::PlotMode, "multi") << id;
          EXPECT_EQ(g::nperfiles, 2) << id;
          EXPECT_TRUE(ui_script::boxes().empty()) << id;
        });
  }
}

TEST(RootCommands, RecentFileItemsOnlyInTheOpeningModes) {
  for (const char* mode : {"graph2dcontour", "calculation"}) {
    ProgramRun run;
    ui_script::step([mode] {
      load_profiles(2);
      // The first entry is given a name, so the command cannot be idle merely because its slot is
      // empty.
      g::RecentFiles[0] = "/nowhere/a.dat";
      // The std::string makes this a comparison of text; two plain pointers would be compared by
      // address.
      if (std::string(mode) == "calculation") {
        ti::set_mode_calculation(2);
      } else {
        ti::set_mode_graph2dcontour();
      }
      ui_script::clear_boxes();
    });
    ui_script::command(cmd::RecentFile1);
    ui_script::step([mode] {
      EXPECT_EQ(g::PlotMode, mode);
      EXPECT_EQ(g::nperfiles, 2);
      EXPECT_TRUE(ui_script::boxes().empty());
    });
    run.run();
  }
}

TEST(RootCommands, ExposeRepaintsAndResizeRedraws) {
  ProgramRun run;
  ui_script::step([] {
    // Something drawn on the window over the picture (an overlay) ...
    ui::igrselect(1, 0);
    ui::igrcolourn(0);
    ui::igrmoveto(0, 0);
    ui::igrlineto(1200, 800);
  });
  ui_script::expose(0);
  ui_script::step([] {
    // ... is gone after the expose, which copies the stored picture back.
    const auto& pic = ui::window_picture(0);
    // The stored picture is expected to hold no polyline of its own, so one found here could only
    // be the overlay's.
    for (const auto& p : pic.prims) EXPECT_NE(p.type, ui::PrimType::Polyline);
  });
  ui_script::resize(640, 480);
  ui_script::step([] {
    EXPECT_EQ(ui::window_picture(0).width, 640) << "the picture is drawn again at the new size";
    EXPECT_EQ(ui::window_picture(0).height, 480);
  });
  run.run();
}

TEST(RootCommands, AboutShowsTheIdentity) {
  ProgramRun run;
  std::string name, version;
  // The reply is registered before the command that opens the dialog. Its callback reads the
  // fields while the dialog is still loaded; the strings live in the test, so they can be checked
  // after the run.
  ui_script::answer_dialog(dlg::about::Id, dlg::about::Ok, [&] {
    ui::wdialoggetstring(dlg::about::ProgramName, name);
    ui::wdialoggetstring(dlg::about::Version, version);
  });
  ui_script::command(cmd::About);
  ui_script::step(
      [] { EXPECT_FALSE(ui::dialog_loaded(dlg::about::Id)) << "unloaded when it returns"; });
  run.run();
  EXPECT_EQ(name, "Tessivar-2006");
  // The version keeps its 30 columns, so the date stands apart from it.
  EXPECT_EQ(version, "Version: 0.36b                February - 2006");
  ASSERT_FALSE(ui_script::dialogs().empty());
  // The literal number pins the value of dlg::about::Id, which the reply above uses by name.
  EXPECT_EQ(ui_script::dialogs().back().dialog, 103);
  EXPECT_EQ(ui_script::dialogs().back().type, 1);
}
