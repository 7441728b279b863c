// The Preferences dialog, played in the real program through the script
// front: every page edited, applied at once and saved locally and globally;
// Exit and close requests leave the record; the loop serves only its own
// dialog; the pages' greying rules, palette and loading of the local file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/tvar_preferences.h"
#include "app/tvar_preferences_internal.h"
#include "profiles/tvar_io_files.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/preferences_fields.h"
#include "support/program_run.h"
#include "ui/ui.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
namespace fs = std::filesystem;
namespace tp = tvar_preferences;

namespace {

const int kOpen = cmd::Preferences;  // "Preferences..."

// While the dialog is open: runs `fn` with the page of `page` selected.
void on_page(int page, std::function<void()> fn) {
  // The step runs after on_page has returned, so page and fn are copied into the lambda.
  // ASSERT_TRUE leaves the lambda on failure, which keeps fn from reading fields when the dialog
  // is not open. Selecting the page matters because the field calls carry no dialog id and act on
  // the selected dialog.
  ui_script::step([page, fn] {
    ASSERT_TRUE(ui::dialog_shown(dlg::preferences::Id)) << "the Preferences dialog is open";
    ui::wdialogselect(page);
    fn();
  });
}

// Returns 1 for an enabled field, 0 for a greyed one and -1 when the dialog has no such field, as
// in the earlier build's contour page. Like the two helpers below, it leaves page selected, which
// affects later field calls in the same step.
int state_of(int page, int field) {
  ui::wdialogselect(page);
  return ui::dialog_field_state(field);
}

// Returns the background colour only, since that is where a swatch shows its choice; the text
// colour is read and dropped.
int colour_of(int page, int field) {
  ui::wdialogselect(page);
  int back = 0, text = 0;
  ui::dialog_field_colour(field, back, text);
  return back;
}

// Items count from 1. A result of 0 means that no item is selected, which happens when the stored
// value is not among those the combo offers.
int menu_of(int page, int field) {
  ui::wdialogselect(page);
  int sel = 0;
  ui::wdialoggetmenu1(field, sel);
  return sel;
}

}  // namespace

// One preference on every page, applied with Apply, saved both ways.
TEST(Preferences, EditsEachPageAppliesAndSavesLocallyAndGlobally) {
  ProgramRun run;
  std::filesystem::create_directories(run.dir() / "suite");
  // The global save goes to this folder and the local one to run.dir(), so the two files can be
  // checked separately below. The variable is set before the program runs and removed afterwards,
  // because it belongs to the whole test process and would reach later tests.
  setenv("MONDRAKE", (run.dir() / "suite").c_str(), 1);
  const int green = ui::wrgb(0, 200, 0), blue = ui::wrgb(0, 0, 200);
  // Answers are used in the order they are queued, so they must match the order of the button
  // presses: green goes to the 2D background button and blue to the quick-view one further down.
  ui_script::answer_colour(green);  // frame background, page 111
  ui_script::answer_colour(blue);   // quick-view background, page 113
  ui_script::command(kOpen);
  ui_script::type_text(dlg::pref_environment::Id, dlg::pref_environment::WebNavigator, "firefox");
  ui_script::click_check(dlg::pref_environment::Id, dlg::pref_environment::UseInternalEditor,
                         false);
  ui_script::choose_item(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleFont, 3);
  ui_script::push_button(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::BackgroundButton);
  ui_script::type_text(dlg::pref_graphic_3d::Id, dlg::pref_graphic_3d::Title, "My 3D");
  ui_script::choose_item(dlg::pref_surface::Id, dlg::pref_surface::Type, 2);
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[0].line_type,
                         3);
  ui_script::type_text(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[0].size, "9");
  ui_script::click_check(dlg::pref_profile_prf::Id, dlg::pref_profile_prf::HideNegative, false);
  ui_script::choose_item(dlg::pref_profile_prf::Id, dlg::pref_profile_prf::YcalcLine, 2);
  ui_script::push_button(dlg::pref_quick_view::Id, dlg::pref_quick_view::BackgroundButton);
  ui_script::choose_item(dlg::pref_contour::Id, dlg::pref_contour::Levels, 5);
  ui_script::type_text(dlg::pref_contour::Id, dlg::pref_contour::Granularity, "12");
  on_page(dlg::pref_environment::Id, [] {
    // Only the two environment boxes take effect before Apply.
    EXPECT_FALSE(g::UseInternalEditor);
    EXPECT_EQ(state_of(dlg::pref_environment::Id, dlg::pref_environment::TextEditor), 1)
        << "the editor field is enabled with the box cleared";
    EXPECT_EQ(g::CmdBrowser, "mozilla");
    EXPECT_EQ(g::Prefs.TitleFont, 1);
    EXPECT_EQ(colour_of(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::BackgroundSwatch),
              ui::wrgb(0, 200, 0))
        << "the swatch shows the choice";
    // The edit exists only in the dialog's working copy so far: the swatch already shows the new
    // colour while the record still holds the old one. The same split explains TitleFont, which is
    // 1 here and becomes 3 after Apply.
    EXPECT_EQ(g::Prefs.G2dBackColour, ui::wrgb(150, 200, 150));
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  on_page(dlg::preferences::Id, [=] {
    EXPECT_EQ(g::CmdBrowser, "firefox");
    EXPECT_EQ(g::Prefs.TitleFont, 3);
    EXPECT_EQ(g::Prefs.G2dBackColour, green);
    EXPECT_EQ(g::Prefs.G3dTitle, "My 3D");
    EXPECT_EQ(g::Prefs.SurfType, 2);
    // Item numbers and stored values differ from combo to combo. Item 3 of a row's line type is
    // stored as 1 (item minus 2), item 2 of YcalcLine as 1 (item minus 1), and item 5 of the
    // contour levels as 20 (4 times the item).
    EXPECT_EQ(g::Prefs.ProfStyle[0].LineType, 1);
    EXPECT_EQ(g::Prefs.ProfStyle[0].MarkerSize, 9);
    EXPECT_FALSE(g::Prefs.HideNegative);
    EXPECT_EQ(g::Prefs.YcalcLine, 1);
    EXPECT_EQ(g::Prefs.QvBackColour, blue);
    EXPECT_EQ(g::Prefs.ContLevels, 20);
    EXPECT_EQ(g::Prefs.ContGranularity, 12);
    EXPECT_TRUE(ui::dialog_shown(dlg::preferences::Id)) << "Apply leaves the dialog open";
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveLocal);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveGlobal);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  // Declared outside the step and captured by reference: the step fills it during run.run(), and
  // the loop at the end compares both saved files with it.
  std::vector<std::pair<std::string, std::string>> applied;
  ui_script::step([&] {
    EXPECT_FALSE(ui::dialog_loaded(dlg::preferences::Id));
    EXPECT_FALSE(ui::message_enabled(ui::FieldChanged)) << "switched off again";
    applied = fields_of(g::Prefs);
  });
  run.run();
  unsetenv("MONDRAKE");
  for (const auto& file : {run.dir() / "tvpref036.set", run.dir() / "suite" / "tvpref036.set"}) {
    SCOPED_TRACE(file.string());
    // Defaults are restored before each read, so an edited preference that is missing from the
    // file shows up as a difference and is not covered by a value left in memory. ierr starts at
    // -1 so that only a reader which really reports 0 passes.
    tvar_initialize::preferences_default();
    int ierr = -1;
    std::string msg;
    tvar_io_files::open_pref_file(file.string(), ierr, msg);
    ASSERT_EQ(ierr, 0) << msg;
    EXPECT_EQ(fields_of(g::Prefs), applied);
    EXPECT_EQ(g::CmdBrowser, "firefox");
    EXPECT_FALSE(g::UseInternalEditor);
  }
}

// Exit (and a close request of any window) drops the unapplied edits; the
// environment boxes and choosers have taken effect at once.
TEST(Preferences, ExitAndCloseLeaveTheRecordAsItWas) {
  for (bool by_close : {false, true}) {
    ProgramRun run;
    std::vector<std::pair<std::string, std::string>> before;
    // The snapshot is taken by a step before the dialog is opened, once the program has started,
    // so it is the record in force at that moment. It is compared field by field after the dialog
    // has gone.
    ui_script::step([&] { before = fields_of(g::Prefs); });
    ui_script::answer_colour(ui::wrgb(1, 2, 3));
    ui_script::answer_dir(run.dir().string());
    ui_script::command(kOpen);
    ui_script::push_button(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleButton);
    ui_script::choose_item(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleStyle, 4);
    ui_script::type_text(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::Single, "a title");
    ui_script::click_check(dlg::pref_environment::Id, dlg::pref_environment::AlwaysSaveContext,
                           true);
    // Takes the queued directory answer. Unlike the title and line-type edits, the suite directory
    // and the save-context box are not part of what Exit drops, so both are expected to have
    // changed afterwards.
    ui_script::push_button(dlg::pref_environment::Id, dlg::pref_environment::SearchSuitePath);
    ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllLineType, 7);
    if (by_close) {
      ui_script::close_request(0);  // the root window's close box
    } else {
      ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    }
    ui_script::step([&] {
      EXPECT_FALSE(ui::dialog_loaded(dlg::preferences::Id));
      EXPECT_EQ(fields_of(g::Prefs), before);
      EXPECT_TRUE(g::AlwaysSaveContext);
      EXPECT_EQ(g::SuiteDir, run.dir().string());
      EXPECT_TRUE(ui::window_open(0)) << "the close request ends the dialog, not the program";
    });
    run.run();
    // All queued actions and answers must have been used, which shows that the choosers really
    // opened and the script did not stop early. No box titled "Exit" may have appeared, since the
    // close request was meant to end the dialog without reaching the program's own exit question.
    EXPECT_TRUE(ui_script::exhausted());
    for (const auto& b : ui_script::boxes()) EXPECT_NE(b.title, "Exit");
  }
}

// Button presses and field changes of other dialogs (the modeless 128 and
// 156 stay open meanwhile) are not taken for the dialog's own.
TEST(Preferences, TheLoopServesOnlyItsOwnDialog) {
  for (bool earlier : {false, true}) {
    ProgramRun run(earlier);
    ui_script::command(kOpen);
    ui_script::step([earlier] {
      // The HKL generator is loaded only in the default build, so its two scripted events further
      // down are guarded by the same condition. The clipboard dialog is used in both builds.
      if (!earlier) {
        ui::wdialogload(dlg::hkl_generator::Id);
        ui::wdialogshow(-1, -1, 0, ui::Modeless);
      }
      ui::wdialogload(dlg::clipboard::Id);
      ui::wdialogshow(200, 100, 0, ui::Modeless);
      // Loading the other dialogs moved the selection away, so the Preferences page has to be
      // selected again before the field is written. The size 33 stays in the field only; the
      // record keeps 20 until an Apply is served.
      ui::wdialogselect(dlg::pref_graphic_2d::Id);
      ui::wdialogputinteger(dlg::pref_graphic_2d::TitleSize,
                            33);  // would be applied by a stray Apply
    });
    if (!earlier) {
      ui_script::push_button(dlg::hkl_generator::Id,
                             dlg::hkl_generator::Close);  // "Close" of the HKL generator
      ui_script::click_check(dlg::hkl_generator::Id, dlg::hkl_generator::AFine, true);
    }
    // These messages carry the Preferences' own control ids but name the clipboard dialog as their
    // window. A loop that looked at value1 alone would apply the edits or close, so this checks
    // that it goes by m.win as well.
    ui::KitMessage m;
    m.win = dlg::clipboard::Id;
    // The Preferences' own Apply and Exit, and one of its combos, from another dialog.
    for (int button : {dlg::preferences::Apply, dlg::preferences::Exit}) {
      m.value1 = button;
      ui_script::post(ui::PushButtonMsg, m);
    }
    m.value1 = m.value2 = dlg::pref_surface::Type;
    ui_script::post(ui::FieldChanged, m);
    ui_script::step([] {
      EXPECT_TRUE(ui::dialog_shown(dlg::preferences::Id)) << "still open";
      EXPECT_EQ(g::Prefs.TitleSize, 20) << "nothing applied";
      EXPECT_EQ(tp::WorkPrefs.SurfType, 1);
      EXPECT_TRUE(ui::dialog_loaded(dlg::clipboard::Id))
          << "the main loop never saw the clipboard's messages";
    });
    // The real Apply now stores the 33. This also proves that the field held the value all along,
    // so the 20 seen in the step before was not simply an edit that had been lost.
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    ui_script::step([] {
      EXPECT_FALSE(ui::dialog_loaded(dlg::preferences::Id));
      EXPECT_EQ(g::Prefs.TitleSize, 33);
    });
    run.run();
  }
}

TEST(Preferences, FirstPageFollowsThePlotMode) {
  struct Case {
    const char* mode;
    bool prf;
    int page;
    // False for the three graph modes, in which choosing the curve-style tab has no effect and the
    // dialog stays on the page it opened with.
    bool profile_tabs;  // pages 116 and 117 can be chosen
  };
  for (const Case c : {Case{"none", false, dlg::pref_environment::Id, true},
                       Case{"single", false, dlg::pref_graphic_2d::Id, true},
                       Case{"multi", true, dlg::pref_profile_prf::Id, true},
                       Case{"graph2dcontour", false, dlg::pref_contour::Id, false},
                       Case{"graph3d", false, dlg::pref_graphic_3d::Id, false},
                       Case{"graph3dsurf", false, dlg::pref_surface::Id, false},
                       Case{"calculation", false, dlg::pref_environment::Id, true}}) {
    SCOPED_TRACE(c.mode);
    ProgramRun run;
    ui_script::step([c] {
      // The mode name is assigned directly, without calling the mode's setter, so menus and
      // toolbars stay as they were. What is checked is how the dialog reacts to g::PlotMode and
      // g::PRFloaded alone.
      g::PlotMode = c.mode;
      g::PRFloaded = c.prf;
      if (c.prf) {
        // Fourteen is chosen to go past the twelve curve styles: the styles repeat, so profile 14
        // uses style 14 - 12 = 2. The page shows that number right-aligned in five characters,
        // hence the four blanks in the expected text.
        g::nperfiles = 14;
        g::ProfilePRFactive = 14;
        g::ProfileAdd[14].FileName = "run.prf";
        g::ProfileAdd[14].ProfKind = "MONO";
      }
    });
    ui_script::command(kOpen);
    on_page(dlg::preferences::Id, [c] {
      EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs), c.page);
      if (c.prf) {
        std::string s;
        ui::wdialogselect(dlg::pref_profile_prf::Id);
        ui::wdialoggetstring(dlg::pref_profile_prf::Filename, s);
        EXPECT_EQ(s, "run.prf");
        ui::wdialoggetstring(dlg::pref_profile_prf::ProfileNumber, s);
        EXPECT_EQ(s, "    2") << "profile 14 is drawn with style 2";
        EXPECT_EQ(ui::dialog_field_state(dlg::pref_profile_prf::YcalcLine), 0)
            << "greyed for a MONO profile";
      }
    });
    ui_script::choose_tab(dlg::preferences::Id, dlg::preferences::Tabs, dlg::pref_profiles::Id);
    on_page(dlg::preferences::Id, [c] {
      // Compares two truth values: the tab must have changed exactly when profile_tabs is set. No
      // row opens on the curve-style page, so finding it here can only be the result of the
      // choose_tab above.
      EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs) == dlg::pref_profiles::Id,
                c.profile_tabs);
    });
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    run.run();
    // These globals outlive the ProgramRun. Left set, the next case would open with a profile file
    // marked as loaded and get the wrong first page.
    g::PRFloaded = false;
    g::nperfiles = 0;
    g::ProfilePRFactive = 0;
  }
}

// With a profile file marked as loaded, the active profile has to lie in 1 to nperfiles. The two
// cases break one end each: 0 is below the range, and 3 is above the single profile in the table.
// Opening the dialog must then stop the program with exit code 1 and a fault box that names the
// broken rule.
TEST(Preferences, InconsistentProfileFileStateStops) {
  for (auto [active, text] :
       {std::pair{0, "ProfilePRFactive=0"}, {3, "ProfilePRFactive>nperfiles"}}) {
    ProgramRun run;
    ui_script::step([active] {
      g::PRFloaded = true;
      g::ProfilePRFactive = active;
      g::nperfiles = 1;
    });
    // No Exit press is queued after this, because the program is expected to end while the dialog
    // is being filled. The fault text is read from the last box, as others may have come before
    // it.
    ui_script::command(kOpen);
    EXPECT_EQ(run.run(), 1);
    ASSERT_FALSE(ui_script::boxes().empty());
    EXPECT_EQ(ui_script::boxes().back().text,
              std::string("Fault: /tvar_preferences/PutFieldSubD_Pref_PRF/020 ") + text);
    g::PRFloaded = false;
    g::nperfiles = 0;
    g::ProfilePRFactive = 0;
  }
}

// One long script in which later stages build on the earlier ones, so the order of the actions
// matters. The edits stay in WorkPrefs until the Apply in the middle; the dialog is then reopened
// to see how stored values are shown and kept.
TEST(Preferences, CurveStyleRows) {
  ProgramRun run;
  ui_script::command(kOpen);
  // Row 9's match box cleared: only row 9 changes, its button is enabled.
  ui_script::click_check(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[8].match,
                         false);
  on_page(dlg::pref_profiles::Id, [] {
    EXPECT_FALSE(tp::WorkPrefs.ProfStyle[8].MarkerMatch);
    // A row's marker colour button can be used only when its match box is cleared, since a matched
    // marker takes the line colour. CurveStyleRows counts from 0, so index 8 is row 9 and index 7
    // is the untouched row 8.
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_profiles::CurveStyleRows[8].marker_button), 1);
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_profiles::CurveStyleRows[7].marker_button), 0)
        << "row 8 untouched";
    EXPECT_TRUE(tp::WorkPrefs.ProfStyle[7].MarkerMatch);
  });
  // First items of the all-rows combos change nothing.
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllWidth, 2);
  // Item 2 sets width 1 in all rows, and item 1 must then leave that width alone. The first item
  // of an all-rows combo is a resting position, not a value, and the combo returns to it after
  // use.
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllWidth, 1);
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllLineType, 1);
  on_page(dlg::pref_profiles::Id, [] {
    for (const auto& s : tp::WorkPrefs.ProfStyle) {
      EXPECT_EQ(s.LineWidth, 1);
      EXPECT_EQ(s.LineType, 0);
    }
    EXPECT_EQ(menu_of(dlg::pref_profiles::Id, dlg::pref_profiles::AllWidth), 1)
        << "reset to its first item";
  });
  // "-None-" for all rows greys the twelve width combos and the all-rows one.
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllLineType, 2);
  on_page(dlg::pref_profiles::Id, [] {
    for (const auto& r : tvar_preferences::detail::kCurveRows)
      EXPECT_EQ(ui::dialog_field_state(r.width), 0);
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_profiles::AllWidth), 0);
    EXPECT_EQ(tp::WorkPrefs.ProfStyle[5].LineType, -1);
  });
  // "DotDotDash" for all rows: LineType 4; the row combos offer six types.
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllLineType, 7);
  on_page(dlg::pref_profiles::Id, [] {
    for (const auto& s : tp::WorkPrefs.ProfStyle) EXPECT_EQ(s.LineType, 4);
    EXPECT_EQ(ui::dialog_menu_items(dlg::pref_profiles::CurveStyleRows[0].line_type).size(), 6u);
    // The all-rows combo has its resting item in front, so its items sit one higher than those of
    // a row: all-rows item 7 is row item 6, which is stored as LineType 4. The widths, greyed by
    // "-None-", are enabled again.
    EXPECT_EQ(menu_of(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[0].line_type), 6);
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_profiles::CurveStyleRows[0].width), 1);
  });
  // All markers "custom5": every row, combos of all eight markers.
  ui_script::choose_item(dlg::pref_profiles::Id, dlg::pref_profiles::AllMarker, 8);
  // A row's line colour with its marker matched: the marker follows.
  ui_script::answer_colour(ui::wrgb(9, 9, 9));
  // Uses the colour queued just before. Row 2 still has its match box set, so one choice is
  // expected to change both the line and the marker colour, and the marker swatch with them.
  ui_script::push_button(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[1].line_button);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  on_page(dlg::pref_profiles::Id, [] {
    EXPECT_EQ(g::Prefs.ProfStyle[1].LineColour, ui::wrgb(9, 9, 9));
    EXPECT_EQ(g::Prefs.ProfStyle[1].MarkerColour, ui::wrgb(9, 9, 9));
    EXPECT_EQ(
        colour_of(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[1].marker_swatch),
        ui::wrgb(9, 9, 9));
    for (const auto& s : g::Prefs.ProfStyle) {
      EXPECT_EQ(s.LineType, 4);
      EXPECT_EQ(s.MarkerType, 7);
    }
  });
  // Reopened: rows other than 7 offer six markers, so "custom5" cannot be
  // shown; Apply keeps it rather than storing no marker at all.
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  ui_script::command(kOpen);
  on_page(dlg::pref_profiles::Id, [] {
    // MarkerType 7 is item 7 in a row's combo, one past the six that row 1 offers, so nothing is
    // selected and the combo reads 0. Apply must treat that 0 as "no choice made"; copying it into
    // the record would lose the marker.
    EXPECT_EQ(menu_of(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[0].marker), 0);
    EXPECT_EQ(menu_of(dlg::pref_profiles::Id, dlg::pref_profiles::CurveStyleRows[6].marker), 7)
        << "row 7 offers all eight";
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  on_page(dlg::pref_profiles::Id, [] {
    for (const auto& s : g::Prefs.ProfStyle) EXPECT_EQ(s.MarkerType, 7);
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  run.run();
}

// The page shows the level count brought into 4..20 and the granularity into
// 3..50, both ends of each, and stores the corrected granularity at once.
TEST(Preferences, ContourPageClampsBothEnds) {
  struct Case {
    int levels, granularity;  // stored
    int shown_item, shown_granularity;
  };
  // Two cases lie just outside the limits and two exactly on them. Item n stands for 4n levels: 3
  // is raised to 4 and shown as item 1, and 24 is lowered to 20 and shown as item 5. Granularity 2
  // becomes 3, and 51 becomes 50.
  const Case cases[] = {{3, 2, 1, 3}, {4, 3, 1, 3}, {20, 50, 5, 50}, {24, 51, 5, 50}};
  ProgramRun run;
  for (const Case& c : cases) {
    ui_script::step([c] {
      // The record is changed while the dialog is closed, because the page reads it when the
      // dialog opens. Each round ends with Exit, so the next one starts from its own values.
      g::Prefs.ContLevels = c.levels;
      g::Prefs.ContGranularity = c.granularity;
    });
    ui_script::command(kOpen);
    on_page(dlg::pref_contour::Id, [c] {
      int shown = 0;
      ui::wdialoggetinteger(dlg::pref_contour::Granularity, shown);
      EXPECT_EQ(shown, c.shown_granularity) << c.granularity;
      EXPECT_EQ(g::Prefs.ContGranularity, c.shown_granularity) << c.granularity;
      EXPECT_EQ(menu_of(dlg::pref_contour::Id, dlg::pref_contour::Levels), c.shown_item)
          << c.levels;
      // The corrected level count is looked for in the working copy only, whereas the corrected
      // granularity was checked in g::Prefs itself. The next test shows the consequence: after
      // Exit the granularity stays corrected and the level count does not.
      EXPECT_EQ(tp::WorkPrefs.ContLevels, 4 * c.shown_item) << c.levels;
    });
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  }
  run.run();
}

TEST(Preferences, ContourPageLevelsGranularityAndPalette) {
  ProgramRun run;
  ui_script::step([] {
    g::Prefs.ContGranularity = 0;
    g::Prefs.ContLevels = 10;
  });
  ui_script::command(kOpen);
  on_page(dlg::pref_contour::Id, [] {
    // This local g does not get in the way of g::Prefs below: a name in front of :: is looked up
    // only among namespaces, types and templates, so the alias is still found.
    int g = 0;
    ui::wdialoggetinteger(dlg::pref_contour::Granularity, g);
    EXPECT_EQ(g, 3);
    EXPECT_EQ(g::Prefs.ContGranularity, 3) << "corrected in the record at once";
    EXPECT_EQ(menu_of(dlg::pref_contour::Id, dlg::pref_contour::Levels), 2)
        << "10 levels are shown as 8";
    for (int k = 1; k <= 20; ++k) {
      // With 8 levels shown, the buttons for levels 1 to 8 are enabled and those for 9 to 20 are
      // greyed. The swatches of the unused levels are painted grey too, so they do not look like
      // part of the scale.
      EXPECT_EQ(ui::dialog_field_state(dlg::pref_contour::LevelButtons[k - 1]), k <= 8 ? 1 : 0)
          << k;
      if (k > 8) {
        EXPECT_EQ(colour_of(dlg::pref_contour::Id, 1443 + k), ui::wrgb(192, 192, 192)) << k;
      }
    }
    // Fills all levels with a value that the palette does not use, so that levels it leaves alone
    // can be told apart. After palette A with 8 levels, index 7 has a new colour and index 8 still
    // holds 7.
    tp::WorkPrefs.ContLevelColour.fill(7);
  });
  ui_script::push_button(dlg::pref_contour::Id, dlg::pref_contour::PaletteA);
  on_page(dlg::pref_contour::Id, [] {
    const auto& c = tp::WorkPrefs.ContLevelColour;
    EXPECT_EQ(c[0], ui::wrgb(255, 255, 192));
    EXPECT_EQ(c[7], ui::wrgb(255, 0, 0));
    EXPECT_EQ(c[8], 7) << "palette A sets levels 1 to 8 only";
    EXPECT_EQ(colour_of(dlg::pref_contour::Id, dlg::pref_contour::LevelSwatches[0]),
              ui::wrgb(255, 255, 192));
  });
  ui_script::choose_item(dlg::pref_contour::Id, dlg::pref_contour::Levels, 3);
  on_page(dlg::pref_contour::Id, [] {
    EXPECT_EQ(tp::WorkPrefs.ContLevels, 12);
    // Item 3 means 12 levels. Index 9 is level 10, greyed before and now enabled; index 12 is
    // level 13, the first one beyond the new count, and stays greyed.
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_contour::LevelButtons[9]), 1);
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_contour::LevelButtons[12]), 0);
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  ui_script::step([] {
    EXPECT_EQ(g::Prefs.ContGranularity, 3) << "kept after Exit";
    // The record still holds 10 although the page showed 8, because rounding down touched only the
    // working copy and Exit dropped it. Opening the dialog again and pressing Apply without an
    // edit is enough to turn the 10 into 8.
    EXPECT_EQ(g::Prefs.ContLevels, 10);
  });
  ui_script::command(kOpen);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  ui_script::step([] { EXPECT_EQ(g::Prefs.ContLevels, 8) << "Apply stores the 8 shown"; });
  run.run();
}

// Calls the palette function directly, without starting a program, since it needs only a level
// count and the shared WorkPrefs. Because the array is filled again before each call, the cases do
// not depend on their order.
TEST(Preferences, PaletteAForEveryLevelCount) {
  using tp::WorkPrefs;
  struct Case {
    int levels;
    int index;  // 0-based level
    int colour;
  };
  for (const Case c : {Case{4, 0, ui::wrgb(255, 255, 0)}, Case{4, 3, ui::wrgb(255, 0, 0)},
                       Case{12, 0, ui::wrgb(255, 255, 255)}, Case{12, 9, ui::wrgb(64, 0, 192)},
                       Case{16, 7, ui::wrgb(0, 128, 128)}, Case{16, 8, ui::wrgb(200, 193, 255)},
                       Case{20, 15, ui::wrgb(255, 0, 0)}, Case{20, 16, ui::wrgb(170, 0, 153)},
                       Case{20, 19, ui::wrgb(255, 0, 0)}}) {
    WorkPrefs.ContLevelColour.fill(-1);
    tp::distrcolorpalettea(c.levels);
    EXPECT_EQ(WorkPrefs.ContLevelColour[c.index], c.colour) << c.levels << " " << c.index;
    // Looks at the first level after the ones in use, which must keep its -1. With 20 levels there
    // is none after the last, so the check is skipped to avoid reading beyond it.
    if (c.levels < 20) {
      EXPECT_EQ(WorkPrefs.ContLevelColour[c.levels], -1);
    }
  }
  WorkPrefs.ContLevelColour.fill(-1);
  // Ten is not one of the level counts the combo can give, which are multiples of 4 from 4 to 20.
  // Nothing is rounded here: the call leaves the colours as they are.
  tp::distrcolorpalettea(10);
  EXPECT_EQ(WorkPrefs.ContLevelColour[0], -1) << "other counts change nothing";
}

TEST(Preferences, SaveWritesTheRecordInForceAndLoadLocalReplacesIt) {
  ProgramRun run;
  // Boxes shown while the program starts would otherwise be counted by the checks below. For the
  // same reason the later steps clear the list once they have examined it, so each count covers
  // one action.
  ui_script::step([] { ui_script::clear_boxes(); });  // those of the start
  ui_script::command(kOpen);
  ui_script::choose_item(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleFont, 4);
  ui_script::push_button(dlg::preferences::Id,
                         dlg::preferences::SaveLocal);  // saved before Apply: the old font
  ui_script::push_button(dlg::preferences::Id,
                         dlg::preferences::LoadLocal);  // the file exists now: read back
  on_page(dlg::pref_graphic_2d::Id, [] {
    // The save wrote the record and not the edit in the dialog, so the file holds font 1 and not
    // 4. Loading it then replaces the working copy as well, and the unapplied 4 disappears from
    // the combo.
    EXPECT_EQ(g::Prefs.TitleFont, 1);
    EXPECT_EQ(menu_of(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleFont), 1)
        << "the dialog shows the file's preferences";
    EXPECT_TRUE(ui_script::boxes().empty());
  });
  ui_script::step([&] {
    std::filesystem::remove(run.dir() / "tvpref036.set");
    // 44 differs from the default of 20 and from anything saved so far. It can therefore show that
    // a failed load changed nothing, and later that the value was really written and read back.
    g::Prefs.TitleSize = 44;
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
  on_page(dlg::pref_graphic_2d::Id, [] {
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text, "ERROR: Local preferences file not found");
    EXPECT_EQ(ui_script::boxes()[0].title, "Loading preferences file");
    EXPECT_EQ(g::Prefs.TitleSize, 44) << "unchanged";
    ui_script::clear_boxes();
  });
  // A link that leads to no file is no file: the box says what stands
  // there, and the preferences stay. Saved locally, the file takes the
  // link's place; its target is never made.
  const fs::path link = run.dir() / "tvpref036.set";
  ui_script::step([&] { fs::create_symlink(run.dir() / "gone.set", link); });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
  on_page(dlg::pref_graphic_2d::Id, [&] {
    // boxes_titled writes the run's folder as <dir>, which keeps the expected text independent of
    // where the test runs. The \r characters separate the lines inside the box.
    EXPECT_EQ(boxes_titled("Loading preferences file", run.dir()),
              "ERROR: Local preferences file not found\rThe file <dir>/tvpref036.set cannot be "
              "read: it is a link to a file that does not exist.");
    EXPECT_EQ(g::Prefs.TitleSize, 44) << "unchanged";
    ui_script::clear_boxes();
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveLocal);
  ui_script::step([&] {
    EXPECT_TRUE(ui_script::boxes().empty());
    // symlink_status does not follow links, so it describes what stands at the name itself. A save
    // that wrote through the link would leave a link here and create gone.set, and both checks
    // would fail.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(run.dir() / "gone.set"));
    // Memory now holds 45 while the file holds 44, so the 44 expected after the next load can only
    // have come from the file.
    g::Prefs.TitleSize = 45;
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
  ui_script::step([] {
    EXPECT_EQ(g::Prefs.TitleSize, 44) << "read back";
    EXPECT_TRUE(ui_script::boxes().empty());
  });
  // The reader's reason stands on a line of its own, between the box's two.
  ui_script::step([&] { run.write("tvpref036.set", "<<<<< Preferences setting file >>>>>\n"); });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
  on_page(dlg::pref_graphic_2d::Id, [] {
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text,
              "ERROR: Reading local preferences file.\rError reading line 2 of header\r"
              "The preferences default will be restore");
    // A file that exists but cannot be read is treated differently from one that is missing: the
    // preferences fall back to the defaults, so 44 becomes 20, both in the record and in the
    // dialog's field. A missing file leaves them as they are.
    EXPECT_EQ(g::Prefs.TitleSize, 20) << "the defaults";
    int size = 0;
    ui::wdialoggetinteger(dlg::pref_graphic_2d::TitleSize, size);
    EXPECT_EQ(size, 20);
    ui_script::clear_boxes();
  });
  // And so does the door's, when what stands at the name is no file.
  ui_script::step([&] {
    // The name must be free before the pipe can be made. The expected box shows that the pipe is
    // recognised and refused with a reason, and that the load ends like any other failed read,
    // with the defaults.
    fs::remove(link);
    hostile_files::make(hostile_files::Kind::pipe, link);
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
  on_page(dlg::pref_graphic_2d::Id, [&] {
    EXPECT_EQ(boxes_titled("Loading preferences file", run.dir()),
              "ERROR: Reading local preferences file.\rUnable to read setting file\rThe file "
              "<dir>/tvpref036.set cannot be read: it is a pipe, not a file.\r"
              "The preferences default will be restore");
    ui_script::clear_boxes();
  });
  // A save that fails is reported with the dialog's own box, and why.
  ui_script::step([] { g::PrefFileName = "no/such/dir/x.set"; });
  // A failed save leads to one box with the general message, the writer's message and the reason,
  // and the dialog stays open so that the user can go on. The relative name set above is expected
  // under the run's folder.
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveGlobal);
  on_page(dlg::preferences::Id, [&] {
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    const std::string file = (run.dir() / "no/such/dir/x.set").string();
    EXPECT_EQ(ui_script::boxes()[0].text,
              "Trouble saving preferences! Check file!\rUnable to write setting file\rThe file " +
                  file + " cannot be saved: the folder " + (run.dir() / "no/such/dir").string() +
                  " does not exist.");
    EXPECT_TRUE(ui::dialog_shown(dlg::preferences::Id));
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  run.run();
}

TEST(Preferences, ChoosersForTheSuiteDirectoryAndTheCommands) {
  ProgramRun run;
  const std::string bin = run.write("bin/editor", "");
  // The answers are used in order: the text editor chooser gets the file and the web navigator
  // chooser is cancelled. A cancelled chooser must leave the command as it was, here "mozilla".
  ui_script::answer_file(bin);
  ui_script::answer_cancel();
  ui_script::command(kOpen);
  ui_script::click_check(dlg::pref_environment::Id, dlg::pref_environment::UseInternalEditor,
                         false);
  ui_script::push_button(dlg::pref_environment::Id, dlg::pref_environment::SelectTextEditor);
  ui_script::push_button(dlg::pref_environment::Id, dlg::pref_environment::SelectWebNavigator);
  on_page(dlg::pref_environment::Id, [&] {
    EXPECT_EQ(g::CmdEditor, bin) << "taken at once";
    std::string s;
    ui::wdialoggetstring(dlg::pref_environment::TextEditor, s);
    EXPECT_EQ(s, bin);
    EXPECT_EQ(g::CmdBrowser, "mozilla") << "cancelled";
    // Cancelled choosers are recorded too, so two entries are expected. The first one started from
    // "kwrite", the editor command in force before the choice was made.
    const auto& rec = ui_script::choosers();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].title, "Select text editor program");
    EXPECT_EQ(rec[0].filter, "Programs files|*.exe;*|");
    EXPECT_EQ(rec[0].flags, 168);
    EXPECT_EQ(rec[0].initial, "kwrite");
    EXPECT_EQ(rec[1].title, "Select web navigator program");
    // Choosing a file moves the program's current directory to that file's folder, and the
    // cancelled chooser after it does not move it back. Relative paths used later in the program
    // are affected by this.
    EXPECT_EQ(std::filesystem::current_path(), run.dir() / "bin") << "the chooser's directory";
  });
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  run.run();
}

TEST(Preferences, EarlierBuildHasTheSmallContourPage) {
  ProgramRun run(true);
  ui_script::command(kOpen);
  on_page(dlg::pref_contour::Id, [] {
    // -1 means that the field does not exist on this page, unlike 0, which would mean greyed. Code
    // that fills or reads the page therefore has to cope with the levels combo and the palette
    // button being absent.
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_contour::Levels), -1) << "no levels combo";
    EXPECT_EQ(ui::dialog_field_state(dlg::pref_contour::PaletteA), -1) << "no palette button";
    EXPECT_EQ(ui::dialog_menu_items(dlg::pref_contour::Type).size(), 5u);
  });
  // In this combo the item number is the stored value, so item 4 becomes ContType 4. Apply has to
  // work here even though the page has no levels combo to read.
  ui_script::choose_item(dlg::pref_contour::Id, dlg::pref_contour::Type, 4);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  ui_script::step([] { EXPECT_EQ(g::Prefs.ContType, 4); });
  run.run();
}
