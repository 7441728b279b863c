// The profile-fitting result dialog and the multi-profile player through
// the script front.

#include <gtest/gtest.h>

#include "operations/tvar_dialogs.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "support/program_run.h"
#include "ui/ui_internal.h"
#include "ui/ui_script.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace g = tvar_param_global;
namespace td = tvar_dialogs;

// The dialog is asked for in growing states of readiness: no background line, background but no
// peak, then both, closed once by Return and once by OK. The steps are lambdas that capture
// nothing, so what one step sets reaches the next through the global state alone.
TEST(ProfileFittingResult, RefusalsAndTheGrid) {
  ProgramRun run;
  ui_script::step([] {
    profile_fixtures::put_data_profile(1, 501, 10.f, 0.2f);
    tvar_graphics::plot_remake();
    tvar_initialize::set_mode_calculation(1);
    tvar_initialize::init_prof_fitting();
    ui_script::clear_boxes();
    int status = 0;
    td::show_pfitting(status);
    EXPECT_EQ(status, 1);
    g::FitBkg[0] = {20.f, 100.f, true};
    g::FitBkg[1] = {80.f, 150.f, true};
    td::show_pfitting(status);
    EXPECT_EQ(status, 1);
    // Both refusals give status 1, so the second call cannot be told from a variable left
    // unchanged; the two boxes, counted from the clear above, show that each call refused for its
    // own reason.
    ASSERT_EQ(ui_script::boxes().size(), 2u);
    EXPECT_EQ(ui_script::boxes()[0].text, "ERROR: The background line is not yet selected!");
    EXPECT_EQ(ui_script::boxes()[1].text, "ERROR: No peak has been selected!");
    // Three peaks, the second without its half point: one row.
    g::FitPeaks[0] = {"", 30.f, 900.f, true, 29.8f, 450.f, 0.4f, true};
    // Peak 3 is complete but follows this incomplete one, and the grid is still expected to hold
    // one row: the listing ends at the first peak without a half point and does not skip over it.
    // A row for each complete peak would give two.
    g::FitPeaks[1] = {"", 50.f, 700.f, true, 0.f, 0.f, 0.f, false};
    g::FitPeaks[2] = {"", 60.f, 800.f, true, 59.f, 400.f, 2.f, true};
  });
  // The answer is given before the step that opens the dialog, so that it is waiting when the
  // dialog comes up; the checks read the grid and fields while they are loaded.
  ui_script::answer_dialog(dlg::fitting_start::Id, dlg::fitting_start::Return, [] {
    EXPECT_EQ(ui::grid_rows(dlg::fitting_start::PeaksGrid), 1);
    float v = 0.f;
    // Column 6 holds the width stored with the peak, 0.4, which is twice the distance from the
    // peak to its half point: 2 * (30 - 29.8).
    const std::pair<int, float> cells[] = {{2, 30.f}, {4, 900.f}, {6, 0.4f}, {8, 0.f}};
    for (auto [col, want] : cells) {
      ui::wgridgetcellreal(dlg::fitting_start::PeaksGrid, col, 1, v);
      EXPECT_NEAR(v, want, 1e-3f) << "column " << col;
    }
    // The two background points in order, each as x then y. Just the whole-number part is looked
    // for in the text, so the number of decimals shown is free to change.
    const std::pair<int, float> fields[] = {
        {1050, 20.f}, {1051, 100.f}, {1052, 80.f}, {1053, 150.f}};
    for (auto [f, want] : fields) {
      std::string t;
      ui::wdialoggetstring(f, t);
      EXPECT_NE(t.find(want == 0.f ? "0.00" : std::to_string(static_cast<int>(want))),
                std::string::npos)
          << f;
    }
  });
  ui_script::step([] {
    int status = 0;
    td::show_pfitting(status);
    EXPECT_EQ(status, 1) << "Return";
  });
  ui_script::answer_dialog(dlg::fitting_start::Id, dlg::fitting_start::Ok);
  ui_script::step([] {
    // Starts at the opposite of the expected value, as in the Return step, so that a call that
    // leaves status unwritten fails.
    int status = 1;
    td::show_pfitting(status);
    EXPECT_EQ(status, 0) << "OK";
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(Player, StepRule) {
  struct Case {
    int c, n;
    bool reverse, repeat;
    int next;
  };
  // At an end, repeat wraps round (5 of 5 gives 1, and 1 in reverse gives 5), while without repeat
  // the current number comes back. A single profile stays at 1 either way.
  const Case cases[] = {
      {1, 5, false, true, 2}, {5, 5, false, true, 1}, {5, 5, false, false, 5},
      {3, 5, true, true, 2},  {1, 5, true, true, 5},  {1, 5, true, false, 1},
      {1, 1, false, true, 1}, {1, 1, true, false, 1},
  };
  for (const auto& k : cases)
    EXPECT_EQ(td::player_next(k.c, k.n, k.reverse, k.repeat), k.next)
        << k.c << " of " << k.n << (k.reverse ? " reverse" : "") << (k.repeat ? " repeat" : "");
}

// The number of the one profile shown, or minus the count when there is not exactly one: 0 for
// none, -5 for five. A failed check thus tells how many were visible.
int shown() {
  int c = 0, which = 0;
  for (int k = 1; k <= g::MaxProfiles; ++k)
    if (g::ShowProfile[static_cast<std::size_t>(k)]) {
      ++c;
      which = k;
    }
  return c == 1 ? which : -c;
}

// The interval of timer 1 in the kit's model, or 0 when it is not running.
int timer_ms() {
  for (const auto& t : ui::detail::model().timers)
    if (t.id == 1) return t.ms;
  return 0;
}

void tick() {
  ui::KitMessage m;
  m.extra1 = 1;
  ui_script::post(ui::TimerExpired, m);
}

TEST(Player, PlaysStepsAndRestoresTheShowFlagsAndStyles) {
  ProgramRun run;
  ui_script::step([] {
    for (int k = 1; k <= 5; ++k)
      profile_fixtures::put_data_profile(k, 101, 10.f, 0.5f, 0.1f * static_cast<float>(k));
    tvar_graphics::plot_remake();
    // A hidden profile and an odd colour are set before playing, so that the last step can tell
    // restored values from defaults.
    g::ShowProfile[3] = false;
    g::Prefs.ProfStyle[2].LineColour = 12345;
  });
  ui_script::command(cmd::Playing);
  ui_script::step([] {
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(g::Prefs.ProfStyle[2].LineColour, g::Prefs.ProfStyle[0].LineColour)
        << "one style for all";
    std::string t;
    ui::wdialoggetstring(dlg::player::Profile, t);
    EXPECT_EQ(t, "pattern1.dat");
  });
  ui_script::push_button(dlg::player::Id, dlg::player::Step);  // step
  ui_script::step([] { EXPECT_EQ(shown(), 2); });
  ui_script::push_button(dlg::player::Id, dlg::player::Play);  // play
  ui_script::step([] {
    EXPECT_EQ(timer_ms(), 1000);
    EXPECT_EQ(ui::dialog_field_state(dlg::player::Play), 0);
  });
  // Both positions fit 10000 divided by the slider's value: 10000 / 2 = 5000 ms and 10000 / 40 =
  // 250 ms. The change takes hold while the player is running.
  ui_script::move_trackbar(dlg::player::Id, dlg::player::SpeedSlider, 2);
  ui_script::step([] { EXPECT_EQ(timer_ms(), 5000); });
  ui_script::move_trackbar(dlg::player::Id, dlg::player::SpeedSlider, 40);
  ui_script::step([] { EXPECT_EQ(timer_ms(), 250); });
  // Back to the slowest speed, so that the timer's own ticks do not come in
  // between the ticks posted here.
  ui_script::move_trackbar(dlg::player::Id, dlg::player::SpeedSlider, 2);
  ui_script::click_check(dlg::player::Id, dlg::player::AutoRepeat, false);  // no auto repeat
  // Three ticks go from 2 through 3 and 4 to 5, so profile 3 is played although it was hidden
  // before. Were it skipped, the third tick would already meet the end and stop the timer.
  tick();
  tick();
  tick();
  ui_script::step([] {
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(timer_ms(), 5000) << "still playing at the last profile";
  });
  tick();  // the end without repeat: the timer stops
  ui_script::step([] {
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(timer_ms(), 0);
    EXPECT_EQ(ui::dialog_field_state(dlg::player::Play), 1);
    EXPECT_EQ(ui::dialog_field_state(dlg::player::Step), 1);
  });
  ui_script::click_check(dlg::player::Id, dlg::player::Reverse, true);  // reverse
  ui_script::push_button(dlg::player::Id, dlg::player::Step);
  ui_script::step([] { EXPECT_EQ(shown(), 4); });
  // Stop returns to profile 1 even with reverse still on.
  ui_script::push_button(dlg::player::Id, dlg::player::Stop);  // stop: back to the first
  ui_script::step([] { EXPECT_EQ(shown(), 1); });
  ui_script::push_button(dlg::player::Id, dlg::player::Exit);  // exit
  ui_script::step([] {
    for (int k : {1, 2, 4, 5}) EXPECT_TRUE(g::ShowProfile[static_cast<std::size_t>(k)]) << k;
    EXPECT_FALSE(g::ShowProfile[3]) << "the hidden profile stays hidden";
    EXPECT_EQ(g::Prefs.ProfStyle[2].LineColour, 12345);
    EXPECT_EQ(timer_ms(), 0);
    EXPECT_FALSE(ui::dialog_loaded(dlg::player::Id));
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(Player, OneProfileAndNoProfile) {
  ProgramRun run;
  ui_script::step([] {
    profile_fixtures::put_data_profile(1, 101, 10.f, 0.5f);
    tvar_graphics::plot_remake();
    // The menu offers the player in the mode of several profiles only.
    tvar_initialize::set_mode_multi();
  });
  ui_script::command(cmd::Playing);
  ui_script::push_button(dlg::player::Id, dlg::player::Step);
  // This tick comes without Play having been pushed; with one profile, neither it nor the step
  // before may move or hide it.
  tick();
  ui_script::step([] { EXPECT_EQ(shown(), 1); });
  ui_script::push_button(dlg::player::Id, dlg::player::Exit);
  ui_script::step([] {
    tvar_initialize::set_mode_none();
    ui_script::clear_boxes();
    // Called directly, since the menu does not offer the player in this mode: it must answer with
    // one box and leave no dialog loaded.
    td::playing_graphmulti();
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_FALSE(ui::dialog_loaded(dlg::player::Id));
  });
  EXPECT_EQ(run.run(), 0);
}

}  // namespace
