// Delete, sort and show; shift and normalisation; the numeric scalings and
// their refusals: through the commands and dialogs of the script front.

#include <gtest/gtest.h>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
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
namespace pf = profile_fixtures;

namespace {

// n profiles named a1.dat.. with temperatures and titles given per slot.
void table(int n, std::vector<float> temps = {}, std::vector<std::string> names = {}) {
  // Boxes recorded by an earlier case go first, because last_error() searches the whole list and
  // would otherwise report a stale error.
  ui_script::clear_boxes();
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  // Slots count from 1 while the two vectors count from 0, so slot k reads element k - 1. A vector
  // shorter than n is allowed: the remaining slots fall back to a<k>.dat and 10 * k degrees.
  for (int k = 1; k <= n; ++k) {
    std::string name = k <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k - 1)]
                                                           : "a" + std::to_string(k) + ".dat";
    // 200 points from x = 10 in steps of 0.1. The fixture fills the slot, so the title,
    // temperature, monitor and marker below have to be set after it.
    pf::put_data_profile(k, 200, 10.f, 0.1f, 0.f, name);
    g::ProfileBas[k].title = "title " + std::to_string(k);
    g::ProfileBas[k].sample_temp =
        k <= static_cast<int>(temps.size()) ? temps[static_cast<std::size_t>(k - 1)] : 10.f * k;
    g::ProfileBas[k].monitor = 1000.f;
    g::ProfileBas[k].y[0] = static_cast<float>(k);  // identifies the profile
  }
  // Normalisation refuses to run while this flag is false, so tables of two or more profiles are
  // declared uniform here.
  g::UniformSet = n >= 2;
  tvar_graphics::plot_remake();
}

// The profiles' identities in slot order.
std::vector<int> order() {
  // Reads back the markers table() wrote into y[0]. It holds only for operations that leave the
  // counts alone; a shift or a Y scaling changes the marker itself. Deleted profiles drop out
  // because the loop ends at nperfiles.
  std::vector<int> o;
  for (int k = 1; k <= g::nperfiles; ++k) o.push_back(static_cast<int>(g::ProfileBas[k].y[0]));
  return o;
}

std::string last_error() {
  // Searches from the newest box backwards and skips questions and warnings. An empty string means
  // that no error box has appeared since the last clear, so a success can be checked with the same
  // call.
  for (auto it = ui_script::boxes().rbegin(); it != ui_script::boxes().rend(); ++it)
    if (it->title == "Error Message") return it->text;
  return {};
}

}  // namespace

// The question before deleting names every file whole, however long the
// names (two of 254 bytes: the list once cut at 460 bytes lost the second).
TEST(ProfileTable, DeleteNamesEveryFileWhole) {
  // a grows by 3 bytes a turn, 1 + 83 * 3 = 250, and b by 2, reaching 167 in the same 83 turns. b
  // is then padded to 250, and ".dat" brings both to 254 bytes. Multibyte characters make a cut by
  // bytes visible as well.
  std::string a = "a", b = "b";
  while (a.size() < 250) a += "\xE6\xB8\xAC", b += "\xC3\x85";
  a += ".dat", b.resize(250, 'b'), b += ".dat";
  ProgramRun run;
  ui_script::step([&] {
    table(3, {}, {a, "x.dat", b});
    ui_script::command(cmd::DeleteProfiles);
    ui_script::click_cell(dlg::delete_profiles::Id, dlg::delete_profiles::Grid, 2, 1, true);
    ui_script::click_cell(dlg::delete_profiles::Id, dlg::delete_profiles::Grid, 2, 3, true);
    // The answer is given before Ok is pushed, because the question comes up while Ok is being
    // handled. Answer 2 is No, so the dialog stays open and the Cancel below closes it.
    ui_script::answer_box(2);
    ui_script::push_button(dlg::delete_profiles::Id, dlg::delete_profiles::Ok);
    ui_script::push_button(dlg::delete_profiles::Id, dlg::delete_profiles::Cancel);
    // The nested step takes its turn after the clicks queued above it. Checks written directly in
    // the outer step would run before the dialog had been worked.
    ui_script::step([&] {
      ASSERT_FALSE(ui_script::boxes().empty());
      EXPECT_EQ(ui_script::boxes().back().text,
                "The following profiles will be delete:\r\r" + a + "\r" + b + "\r\rAre you sure?");
    });
  });
  run.run();
}

TEST(ProfileTable, DeleteTwoAndFourOfFiveMovesTheFlagsWithTheProfiles) {
  // Both settings of the ProgramRun flag must give the same result, for No (2) as well as for Yes
  // (1).
  for (bool earlier : {false, true}) {
    for (int answer : {2, 1}) {
      ProgramRun run(earlier);
      ui_script::step([answer] {
        table(5);
        g::ShowProfile[3] = false;                // hidden profile 3 stays hidden in its new slot
        pf::put_prf_profile(5, 200, 10.f, 0.1f);  // the profile file moves to slot 3
        // Putting the profile file into slot 5 replaced the marker from table(), so it is written
        // again for order().
        g::ProfileBas[5].y[0] = 5.f;
        tvar_graphics::plot_remake();
        // Makes sure the profile file is active in slot 5 beforehand; otherwise the later check
        // for slot 3 would not prove a move.
        ASSERT_EQ(g::ProfilePRFactive, 5);
        ui_script::command(cmd::DeleteProfiles);
        ui_script::click_cell(dlg::delete_profiles::Id, dlg::delete_profiles::Grid, 2, 2, true);
        ui_script::click_cell(dlg::delete_profiles::Id, dlg::delete_profiles::Grid, 2, 4, true);
        ui_script::answer_box(answer);
        ui_script::push_button(dlg::delete_profiles::Id, dlg::delete_profiles::Ok);
        if (answer == 2)
          ui_script::push_button(dlg::delete_profiles::Id,
                                 dlg::delete_profiles::Cancel);  // No, then Cancel
        ui_script::step([answer] {
          ASSERT_FALSE(ui_script::boxes().empty());
          const auto& box = ui_script::boxes().back();
          EXPECT_EQ(box.title, "Warning");
          EXPECT_EQ(box.text,
                    "The following profiles will be delete:\r\ra2.dat\ra4.dat\r\rAre you sure?");
          if (answer == 2) {
            EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5}));
            return;
          }
          // With 2 and 4 gone, the profiles of slots 1, 3 and 5 close up into slots 1, 2 and 3.
          // The hidden flag therefore goes from slot 3 to 2 and the active profile file from 5 to
          // 3.
          EXPECT_EQ(order(), (std::vector<int>{1, 3, 5}));
          EXPECT_FALSE(g::ShowProfile[2]) << "the flag moved with profile 3";
          EXPECT_TRUE(g::ShowProfile[1] && g::ShowProfile[3]);
          EXPECT_EQ(g::ProfilePRFactive, 3);
          EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[3].ProfKind), "PRF");
          // The slots vacated at the end must be emptied, not left holding copies of profiles that
          // moved down.
          EXPECT_TRUE(g::ProfileBas[4].x.empty() && g::ProfileBas[5].x.empty());
          EXPECT_FALSE(ui::dialog_loaded(dlg::delete_profiles::Id));
        });
      });
      run.run();
    }
  }
  ProgramRun run;  // every profile: the full reset
  ui_script::step([] {
    table(2);
    ui_script::command(cmd::DeleteProfiles);
    ui_script::push_button(dlg::delete_profiles::Id, dlg::delete_profiles::SelectAll);
    ui_script::answer_box(1);
    ui_script::push_button(dlg::delete_profiles::Id, dlg::delete_profiles::Ok);
    ui_script::step([] {
      EXPECT_EQ(g::nperfiles, 0);
      EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "none");
    });
  });
  run.run();
}

TEST(ProfileTable, SortByEachKeyKeepsEqualKeysInOrder) {
  struct Typed {
    int column, row;  // column 3 "Temp", 4 "Custom"
    const char* text;
  };
  // expected lists only the four data profiles; the place of the profile file in slot 5 is added
  // when the result is checked.
  struct Case {
    int radio;  // 1020 Filename, 1021 Title, 1022 Temperature, 1023 Custom field
    int order;  // 1229 ascending, 1291 descending
    std::vector<int> expected;
    std::vector<Typed> typed = {};
  };
  // Sorted ascending, the keys 3, 1, 2, 4, 5 give slots 2, 3, 1, 4, 5.
  const std::vector<Typed> custom = {
      {4, 1, "3"}, {4, 2, "1"}, {4, 3, "2"}, {4, 4, "4"}, {4, 5, "5"}};
  // Temperatures 30, 10, 30, 20; names c, a, c, b; titles by slot.
  const Case cases[] = {
      {1022, 1229, {2, 4, 1, 3}},
      {1022, 1291, {1, 3, 4, 2}},
      {1020, 1229, {2, 4, 1, 3}},
      {1020, 1291, {1, 3, 4, 2}},
      {1021, 1291, {4, 3, 2, 1}},
      {1023, 1229, {2, 3, 1, 4}, custom},
      // Temperatures typed into the grid count, not the stored ones.
      {1022, 1229, {1, 2, 4, 3}, {{3, 1, "5"}, {3, 3, "40"}}},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    ui_script::step([&c] {
      table(4, {30.f, 10.f, 30.f, 20.f}, {"c.dat", "a.dat", "c.dat", "b.dat"});
      g::ShowProfile[2] = false;
      pf::put_prf_profile(5, 200, 10.f, 0.1f);  // the profile file, last by every key
      // 99 degrees, "z.prf" and "z" all rank above the data profiles' keys, which puts slot 5 last
      // when ascending and first when descending.
      g::ProfileBas[5].sample_temp = 99.f;
      g::ProfileAdd[5].FileName = "z.prf";
      g::ProfileBas[5].title = "z";
      g::ProfileBas[5].y[0] = 5.f;
      tvar_graphics::plot_remake();
      ASSERT_EQ(g::ProfilePRFactive, 5);
      ui_script::command(cmd::SortProfiles);
      ui_script::click_check(dlg::sort_profiles::Id, c.radio, true);
      ui_script::click_check(dlg::sort_profiles::Id, c.order, true);
      // Typing comes after the choice of key and before Apply. In the last case the grid holds 5,
      // 10, 40, 20 in place of the stored 30, 10, 30, 20, hence the order 1, 2, 4, 3.
      for (const Typed& t : c.typed)
        ui_script::type_cell(dlg::sort_profiles::Id, dlg::sort_profiles::Grid, t.column, t.row,
                             t.text);
      ui_script::push_button(dlg::sort_profiles::Id, dlg::sort_profiles::Apply);
      ui_script::step([&c] {
        std::vector<int> o = order();
        std::vector<int> want = c.expected;
        if (c.order == 1291 && c.radio != 1023)
          want.insert(want.begin(), 5);
        else
          want.push_back(5);
        EXPECT_EQ(o, want) << "radio " << c.radio << " order " << c.order;
        // Turns the position of marker 2 into a slot number. For the order 2, 4, 1, 3, 5 the index
        // is 0 and the slot is 1.
        int at2 = static_cast<int>(std::find(o.begin(), o.end(), 2) - o.begin()) + 1;
        EXPECT_FALSE(g::ShowProfile[static_cast<std::size_t>(at2)]) << "hidden profile 2 moved";
        EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[g::ProfilePRFactive].ProfKind), "PRF");
        float custom = 0.f;
        // The grid call names only a field, so the dialog has to be selected first. It is still
        // open because Apply, unlike Return, does not close it.
        ui::wdialogselect(dlg::sort_profiles::Id);
        ui::wgridgetcellreal(dlg::sort_profiles::Grid, 4, 1, custom);
        EXPECT_EQ(custom, 1.f) << "the custom column reads 1, 2, 3 again";
        ui_script::push_button(dlg::sort_profiles::Id, dlg::sort_profiles::Return);
      });
    });
    run.run();
  }
}

TEST(ProfileTable, ShowAndHide) {
  ProgramRun run;
  ui_script::step([] {
    table(3);
    ui_script::command(cmd::ShowProfiles);
    // Column 3 holds the check mark and row 2 stands for the second profile.
    ui_script::click_cell(dlg::show_profiles::Id, dlg::show_profiles::Grid, 3, 2, false);
    ui_script::push_button(dlg::show_profiles::Id, dlg::show_profiles::Apply);
    ui_script::step([] {
      EXPECT_TRUE(g::ShowProfile[1] && !g::ShowProfile[2] && g::ShowProfile[3]);
      EXPECT_EQ(ui::dialog_field_state(dlg::show_profiles::Ycalc), 0) << "no profile file: greyed";
      ui_script::push_button(dlg::show_profiles::Id,
                             dlg::show_profiles::DeselectAll);  // Deselect all, then Return
      // No Apply comes between the two buttons: after Deselect all and Return the flags must be
      // cleared all the same.
      ui_script::push_button(dlg::show_profiles::Id, dlg::show_profiles::Return);
      ui_script::step([] {
        EXPECT_TRUE(!g::ShowProfile[1] && !g::ShowProfile[2] && !g::ShowProfile[3]);
        EXPECT_FALSE(ui::dialog_loaded(dlg::show_profiles::Id));
      });
    });
  });
  run.run();
}

TEST(ProfileTable, ShiftOutAndBack) {
  ProgramRun run;
  // The reply is registered before the command that opens the dialog. The now:: calls fill the
  // fields while that dialog is up, instead of queueing the typing for later.
  auto shift = [](const char* sx, const char* sy) {
    ui_script::answer_dialog(dlg::shift_profiles::Id, dlg::shift_profiles::Ok, [sx, sy] {
      ui_script::now::type_text(dlg::shift_profiles::Id, dlg::shift_profiles::ShiftX, sx);
      ui_script::now::type_text(dlg::shift_profiles::Id, dlg::shift_profiles::ShiftY, sy);
    });
    ui_script::command(cmd::Shift);
  };
  ui_script::step([shift] {
    table(3);
    g::ProfileAdd[3].NExclReg = 1;
    g::ProfileAdd[3].ExclRegMin[0] = 12.f;
    g::ProfileAdd[3].ExclRegMax[0] = 13.f;
    shift("1", "100");
    ui_script::step([shift] {
      // Slot k moves by k - 1 steps, so the first profile stays put. For slot 3, x goes from 10 to
      // 10 + 2 * 1 = 12, y from 3 to 3 + 2 * 100 = 203, and the excluded region starts at 14
      // instead of 12. The limits follow too.
      EXPECT_FLOAT_EQ(g::ProfileBas[1].x[0], 10.f);
      EXPECT_FLOAT_EQ(g::ProfileBas[2].x[0], 11.f);
      EXPECT_FLOAT_EQ(g::ProfileBas[3].x[0], 12.f);
      EXPECT_FLOAT_EQ(g::ProfileBas[3].y[0], 203.f);
      EXPECT_FLOAT_EQ(g::ProfileBas[3].xmin, 12.f);
      EXPECT_FLOAT_EQ(g::ProfileAdd[3].ExclRegMin[0], 14.f);
      // The typed steps are totals measured from the unshifted data, not increments, so zero
      // restores the original values.
      shift("0", "0");
      ui_script::step([] {
        EXPECT_FLOAT_EQ(g::ProfileBas[3].x[0], 10.f);
        EXPECT_FLOAT_EQ(g::ProfileBas[3].y[0], 3.f);
        EXPECT_FLOAT_EQ(g::ProfileAdd[3].ExclRegMin[0], 12.f);
        EXPECT_EQ(g::ShiftStepX, 0.f);
        EXPECT_TRUE(last_error().empty());
      });
    });
  });
  run.run();
}

TEST(ProfileTable, NormalisationIsIdempotentAndRefusesBadMonitors) {
  ProgramRun run;
  auto normalize = [] {
    ui_script::answer_dialog(dlg::normalize::Id, dlg::normalize::Ok);
    ui_script::command(cmd::Normalize);
  };
  ui_script::step([normalize] {
    table(2);
    g::ProfileBas[1].monitor = 1000.f;
    g::ProfileBas[2].monitor = 3000.f;
    // Taken before the first run and captured by value below, since these locals are gone when the
    // nested steps run. Index 5 stays clear of the marker in y[0].
    const float y1 = g::ProfileBas[1].y[5], y2 = g::ProfileBas[2].y[5],
                s1 = g::ProfileBas[1].sigma[5];
    normalize();
    ui_script::step([=] {
      // The common monitor is the mean, (1000 + 3000) / 2 = 2000, giving factors of 2 and 2/3.
      // Each monitor is set to 2000, so a repeat has a factor of 1.
      EXPECT_FLOAT_EQ(g::ProfileBas[1].y[5], 2.f * y1);
      EXPECT_FLOAT_EQ(g::ProfileBas[2].y[5], y2 * 2.f / 3.f);
      EXPECT_FLOAT_EQ(g::ProfileBas[1].sigma[5], 4.f * s1) << "variance scales with the square";
      EXPECT_FLOAT_EQ(g::ProfileBas[1].monitor, 2000.f);
    });
    normalize();
    ui_script::step([=] {
      EXPECT_FLOAT_EQ(g::ProfileBas[1].y[5], 2.f * y1) << "a second run changes nothing";
      EXPECT_FLOAT_EQ(g::ProfileBas[2].y[5], y2 * 2.f / 3.f);
      g::ProfileBas[2].monitor = 0.f;
      // No dialog reply is prepared here or for the commands below: each is expected to refuse
      // with an error box.
      ui_script::command(cmd::Normalize);
      ui_script::step([] {
        EXPECT_EQ(last_error(), "Normalization impossible: some profile has no valid monitor");
        // The bad monitor is still in place, so the new message shows that uniformity is checked
        // before the monitors.
        g::UniformSet = false;
        ui_script::command(cmd::Normalize);
        ui_script::step([] {
          EXPECT_EQ(last_error(), "Normalization impossible: non-uniform profiles");
          g::PRFloaded = true;
          ui_script::command(cmd::Shift);
          ui_script::step([] {
            EXPECT_EQ(last_error(), "Profile PRF in memory. Operation not permitted");
            // The flag is global and blocks operations such as Shift, so it is put back before the
            // run ends.
            g::PRFloaded = false;
          });
        });
      });
    });
  });
  run.run();
}

TEST(ProfileTable, NumericScalingAndOffsetWithRefusals) {
  // fields and values are paired by index. An empty error marks a case that must succeed, since
  // last_error() is then empty as well.
  struct Case {
    int command, dialog, grid, manual;
    std::vector<int> fields;
    std::vector<std::string> values;
    std::string error;
  };
  // The scaling values are reference, present and wanted, with factor (wanted - reference) /
  // (present - reference). For X, 0, 10, 20 gives 2; 5, 5, 20 would divide by zero; 10, 20, 0
  // gives -1. For Y, 100, 200, 300 gives 2 and 100, 200, 100 gives 0. The offset case takes an X
  // and a Y amount.
  const Case cases[] = {
      {cmd::ScalingX, 154, 1416, 1417, {1418, 1419, 1420}, {"0", "10", "20"}, ""},
      {cmd::ScalingY, 152, 1412, 1411, {1413, 1414, 1415}, {"100", "200", "300"}, ""},
      {cmd::OffsetAlign, 105, 1340, 1343, {1341, 1342}, {"0.5", "-10"}, ""},
      {cmd::ScalingX,
       154,
       1416,
       1417,
       {1418, 1419, 1420},
       {"5", "5", "20"},
       "Scaling X impossible: the present value equals the reference value. Operation cancelled"},
      {cmd::ScalingX,
       154,
       1416,
       1417,
       {1418, 1419, 1420},
       {"10", "20", "0"},
       "Scaling X impossible: a negative factor reverses the X axis. Operation cancelled"},
      {cmd::ScalingY,
       152,
       1412,
       1411,
       {1413, 1414, 1415},
       {"100", "200", "100"},
       "Scaling Y impossible: a factor of zero puts every point on the reference. Operation "
       "cancelled"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    ui_script::step([&c] {
      table(2);
      pf::put_prf_profile(3, 200, 10.f, 0.1f);
      g::ProfileAdd[1].NExclReg = 1;
      g::ProfileAdd[1].ExclRegMin[0] = 12.f;
      g::ProfileAdd[1].ExclRegMax[0] = 14.f;
      // Puts one point exactly on the present value of the Y scaling, so it must land on the
      // wanted 300. The copy below is taken afterwards and includes it.
      g::ProfileBas[1].y[1] = 200.f;
      const g::typebas before = g::ProfileBas[1];
      const float step = g::ProfileBas[1].step;
      ui_script::command(c.command);
      // Clearing this check selects the numeric route. MoveMode must then stay 0, in contrast to
      // the graphical choice tested below.
      ui_script::click_check(c.dialog, c.manual, false);
      for (std::size_t i = 0; i < c.fields.size(); ++i)
        ui_script::type_text(c.dialog, c.fields[i], c.values[i]);
      ui_script::push_button(c.dialog, 1332);  // all but the profile file
      ui_script::push_button(c.dialog, 1);
      ui_script::step([&c, before, step] {
        EXPECT_EQ(last_error(), c.error);
        EXPECT_EQ(g::MoveMode, 0);
        EXPECT_EQ(g::ProfileBas[3].x[0], 10.f) << "the profile file cannot be chosen";
        const auto& b = g::ProfileBas[1];
        if (!c.error.empty()) {
          // A refusal must leave the data exactly as it was, so whole arrays are compared without
          // tolerance.
          EXPECT_EQ(b.x, before.x);
          EXPECT_EQ(b.y, before.y);
          return;
        }
        EXPECT_EQ(b.step, step);
        if (c.command == cmd::ScalingX) {
          // With reference 0 and factor 2 each position doubles: 10 becomes 20 and the region 12
          // to 14 becomes 24 to 28.
          EXPECT_FLOAT_EQ(b.x[0], 20.f);
          EXPECT_FLOAT_EQ(g::ProfileAdd[1].ExclRegMin[0], 24.f);
          EXPECT_FLOAT_EQ(g::ProfileAdd[1].ExclRegMax[0], 28.f);
          EXPECT_FLOAT_EQ(b.xmax, 2.f * before.xmax);
        } else if (c.command == cmd::ScalingY) {
          EXPECT_FLOAT_EQ(b.y[1], 300.f);
          // Reference 100 and factor 2 give 100 + 2 * (y - 100) = 2 * y - 100. The variances take
          // the square of the factor, 4.
          EXPECT_FLOAT_EQ(b.y[0], 2.f * before.y[0] - 100.f);
          EXPECT_FLOAT_EQ(b.sigma[0], 4.f * before.sigma[0]);
          EXPECT_EQ(g::ProfileAdd[1].ExclRegMin[0], 12.f) << "Y leaves the regions";
        } else {
          // The offset is simply added: 10 + 0.5, 200 - 10 and 14 + 0.5. Profile 2 moves as well
          // because it was selected too.
          EXPECT_FLOAT_EQ(b.x[0], 10.5f);
          EXPECT_FLOAT_EQ(b.y[1], 190.f);
          EXPECT_FLOAT_EQ(g::ProfileAdd[1].ExclRegMax[0], 14.5f);
          EXPECT_FLOAT_EQ(g::ProfileBas[2].x[0], 10.5f);
        }
      });
    });
    run.run();
  }
}

TEST(ProfileTable, GraphicalChoiceOnlyRecordsTheSelection) {
  struct Case {
    int command, dialog, grid, move_mode;
  };
  for (const Case& c : {Case{cmd::OffsetAlign, 105, 1340, 3}, Case{cmd::ScalingX, 154, 1416, 5},
                        Case{cmd::ScalingY, 152, 1412, 4}}) {
    ProgramRun run;
    ui_script::step([c] {
      table(2);
      pf::put_prf_profile(3, 200, 10.f, 0.1f);
      tvar_graphics::plot_remake();
      ui_script::command(c.command);
      // Ok with an empty selection must raise the error. The command is then issued again and
      // profile 2 is ticked, so one run covers both outcomes.
      ui_script::push_button(c.dialog, 1);  // nothing chosen
      ui_script::command(c.command);
      ui_script::click_cell(c.dialog, c.grid, 3, 2, true);
      ui_script::push_button(c.dialog, 1);
      ui_script::step([c] {
        // The error comes from the first attempt, as the boxes are not cleared in between. The
        // second attempt sets only the mode, and the profile has not moved yet.
        EXPECT_NE(last_error().find("No files have been selected"), std::string::npos);
        EXPECT_EQ(g::MoveMode, c.move_mode);
        EXPECT_EQ(g::ProfileBas[2].x[0], 10.f);
      });
    });
    run.run();
  }
}
