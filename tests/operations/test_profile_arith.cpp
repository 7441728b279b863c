// Sum, average and difference, shift, normalisation and the numeric scalings
// through their commands and dialogs in the script front, in both programs;
// and a run of all of them held against numpy, variances included.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "operations/tvar_math.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/name_rows.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
namespace pf = profile_fixtures;

namespace {

// Profiles 1..n of 1000 equal points with distinct y, variances and monitors.
// The start-up boxes are forgotten.
void data_table(int n, int points = 1000) {
  ui_script::clear_boxes();
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  for (int k = 1; k <= n; ++k) {
    // Every profile has the same x values, which the sum and the difference require; the scale in
    // y grows with k.
    pf::put_data_profile(k, points, 10.f, 0.05f, 0.3f * static_cast<float>(k));
    auto& b = g::ProfileBas[k];
    for (std::size_t i = 0; i < b.y.size(); ++i) {
      b.y[i] += 7.f * static_cast<float>(k);
      // sigma holds variances here. They are derived from y after its shift, and the extra k keeps
      // them from being a plain multiple of y, so a mix-up of profiles or of the two arrays shows.
      b.sigma[i] = 0.5f * b.y[i] + static_cast<float>(k);
    }
    b.monitor = 1000.f * static_cast<float>(k);
    b.has_sigma = true;
  }
  g::UniformSet = n >= 2;
  tvar_graphics::plot_remake();
}

// Ticks column 4 of the given rows and accepts. The command that opens the dialog has to be given
// before this, by the caller.
void tick_sum_rows(std::initializer_list<int> rows) {
  for (int r : rows) ui_script::click_cell(dlg::summation::Id, dlg::summation::Grid, 4, r, true);
  ui_script::push_button(dlg::summation::Id, dlg::summation::Ok);
}

// Prepares the answer to the Difference dialog, so it has to be called before the command that
// opens it. The choices use the `now` calls because the callback runs while the dialog is up.
// Button 1 accepts and 2 cancels.
void choose_difference(int a, int b, int button = 1) {
  ui_script::answer_dialog(dlg::difference::Id, button, [a, b] {
    ui_script::now::choose_item(dlg::difference::Id, dlg::difference::ProfileA, a);
    ui_script::now::choose_item(dlg::difference::Id, dlg::difference::ProfileB, b);
  });
}

// The text of the newest error box, or an empty string when there was none, so that "no error" can
// be compared like a text.
std::string last_error() {
  for (auto it = ui_script::boxes().rbegin(); it != ui_script::boxes().rend(); ++it)
    if (it->title == "Error Message") return it->text;
  return {};
}

// Writes the operation on the first line, then for each profile a header with its number, point
// count and monitor, followed by one line each of x, y and variances. Nine significant digits are
// enough to get every float back exactly.
void dump(const std::string& path, const std::string& op) {
  std::ofstream out(path);
  out << op << "\n";
  out.precision(9);
  for (int k = 1; k <= g::nperfiles; ++k) {
    const auto& b = g::ProfileBas[k];
    out << "P " << k << " " << b.y.size() << " " << b.monitor << "\n";
    for (const auto* v : {&b.x, &b.y, &b.sigma}) {
      for (float e : *v) out << e << " ";
      out << "\n";
    }
  }
}

}  // namespace

TEST(ProfileArith, SumAndAverageOfThreeWithAProfileFileInSlotOne) {
  for (bool earlier : {false, true}) {
    for (int mode : {0, 1}) {
      ProgramRun run(earlier);
      ui_script::step([mode] {
        data_table(4);
        // The replacement comes after data_table() has filled all four slots. "Selec. All" must
        // pass over it, so the expected result is made of profiles 2, 3 and 4 only.
        pf::put_prf_profile(1, 501, 5.f, 0.2f);  // other x, not selectable
        tvar_graphics::plot_remake();
        g::ShowProfile[5] = false;  // the new profile's slot, hidden before
        ui_script::command(mode == 0 ? cmd::Summation : cmd::Average);
        ui_script::push_button(dlg::summation::Id, dlg::summation::SelectAll);  // "Selec. All"
        ui_script::push_button(dlg::summation::Id, dlg::summation::Ok);
        ui_script::step([mode] {
          ASSERT_EQ(g::nperfiles, 5);
          const auto& r = g::ProfileBas[5];
          // The divisor: 1 leaves the sum as it is, 3 is the number of profiles averaged.
          const float n = mode == 0 ? 1.f : 3.f;
          // First, middle and last of the 1000 points.
          for (std::size_t i : {0u, 500u, 999u}) {
            float y = g::ProfileBas[2].y[i] + g::ProfileBas[3].y[i] + g::ProfileBas[4].y[i];
            float s =
                g::ProfileBas[2].sigma[i] + g::ProfileBas[3].sigma[i] + g::ProfileBas[4].sigma[i];
            EXPECT_NEAR(r.y[i], y / n, 1e-3f * y);
            // A variance scales with the square of the factor, so the average of three divides the
            // summed variances by 9 and not by 3.
            EXPECT_NEAR(r.sigma[i], s / (n * n), 1e-3f * s) << "variances combined";
          }
          // Compared exactly, since the new profile takes over the positions without any
          // arithmetic.
          EXPECT_EQ(r.x, g::ProfileBas[2].x);
          // Trailing blanks are stripped before the comparison, so padding of the stored text does
          // not matter.
          EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[5].ProfKind),
                    mode == 0 ? "SUMM" : "AVER");
          EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[5].FileName),
                    mode == 0 ? "<summation>" : "<Average>");
          EXPECT_EQ(string_utilities::rtrim(r.title),
                    mode == 0 ? "Summation of profiles" : "Average of profiles");
          EXPECT_EQ(r.ymin, *std::min_element(r.y.begin(), r.y.end()));
          EXPECT_EQ(r.ymax, *std::max_element(r.y.begin(), r.y.end()));
          // The slot was marked hidden beforehand, so making a profile has to switch it on again.
          EXPECT_TRUE(g::ShowProfile[5]);
          EXPECT_TRUE(last_error().empty());
        });
      });
      run.run();
    }
  }
}

// A sum counts over the monitors of its profiles and an average over their
// mean, so that normalising either afterwards gives the counts of one
// profile measured with the target monitor.
TEST(ProfileArith, SumAndAverageCarryTheirMonitorsIntoTheNormalisation) {
  struct Case {
    int command;
    float monitor;  // of the new profile
  };
  // The monitors are 1000 and 3000: their sum is 4000 and their mean 2000.
  for (const Case c : {Case{cmd::Summation, 4000.f}, Case{cmd::Average, 2000.f}}) {
    ProgramRun run;
    ui_script::step([c] {
      data_table(2);
      for (int k = 1; k <= 2; ++k) {
        auto& b = g::ProfileBas[k];
        // Both profiles count 0.1 per unit of monitor. The sum has 400 over 4000 and the average
        // 200 over 2000, so the same rate holds for every profile in the set.
        std::fill(b.y.begin(), b.y.end(), k == 1 ? 100.f : 300.f);
        b.monitor = k == 1 ? 1000.f : 3000.f;
      }
      ui_script::command(c.command);
      tick_sum_rows({1, 2});
      ui_script::step([c] {
        ASSERT_EQ(g::nperfiles, 3);
        EXPECT_FLOAT_EQ(g::ProfileBas[3].monitor, c.monitor);
      });
      // The target of 1000 is prepared before the command opens the dialog.
      ui_script::answer_dialog(146, 1, [] { ui_script::now::type_text(146, 1346, "1000"); });
      ui_script::command(cmd::Normalize);
      ui_script::step([] {
        EXPECT_TRUE(last_error().empty()) << last_error();
        for (int k = 1; k <= 3; ++k) {
          // All end at 100: profile 2 as 300 * 1000 / 3000, the sum as 400 * 1000 / 4000 or the
          // average as 200 * 1000 / 2000. A wrong monitor on the new profile would break only the
          // third.
          EXPECT_FLOAT_EQ(g::ProfileBas[k].y[0], 100.f) << "profile " << k;
          EXPECT_FLOAT_EQ(g::ProfileBas[k].y[999], 100.f) << "profile " << k;
        }
      });
    });
    run.run();
  }
}

// The point loops of the arithmetic against plain loops: every length
// around the width of their blocks, a NaN skipped by the limits, and both
// signs of the factor.
TEST(ProfileArith, PointLoopsEqualPlainLoops) {
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 17u, 31u, 5000u}) {
    for (float f : {2.5f, -0.5f}) {
      std::vector<float> v(n), d(n);
      for (std::size_t i = 0; i < n; ++i) {
        v[i] = std::sin(0.37f * static_cast<float>(i)) * 100.f - static_cast<float>(i % 5);
        d[i] = static_cast<float>(i) * 0.25f;
      }
      // The NaN is placed only where index 3 exists, so the lengths 0 and 1 run without one.
      if (n > 3) v[3] = std::nanf("");
      std::vector<float> want = v, dwant = d;
      // With no points these starting values are also the expected result: an empty range gives
      // the largest float as its low limit and the negative of it as its high one.
      float lo_want = std::numeric_limits<float>::max(), hi_want = -lo_want;
      for (std::size_t i = 0; i < n; ++i) {
        want[i] *= f;
        // The order of the arguments matters: std::min and std::max return the first when the
        // comparison with a NaN is false, so the running limit survives. The limits are those of
        // the scaled values, so a negative factor exchanges the roles of the extremes.
        lo_want = std::min(lo_want, want[i]);
        hi_want = std::max(hi_want, want[i]);
        dwant[i] += v[i];
      }
      std::vector<float> got = v, scaled = v;
      // Zero is a wrong starting value on purpose: the call has to set both limits itself and not
      // merge into what it is given.
      float lo = 0.f, hi = 0.f;
      tvar_math::scale_points_limits(got.data(), f, n, lo, hi);
      tvar_math::scale_points(scaled.data(), f, n);
      // Adds to d in place; the expected values in dwant were built from a copy of d taken before.
      tvar_math::add_points(d.data(), v.data(), n);
      for (std::size_t i = 0; i < n; ++i) {
        // A NaN is unequal to itself, so this point cannot be compared.
        if (i == 3) continue;
        // Exact equality is asked for, so working in blocks may not change even the last bit of a
        // point.
        ASSERT_EQ(got[i], want[i]) << n << " " << i;
        ASSERT_EQ(scaled[i], want[i]) << n << " " << i;
        ASSERT_EQ(d[i], dwant[i]) << n << " " << i;
      }
      EXPECT_EQ(lo, lo_want) << n;
      EXPECT_EQ(hi, hi_want) << n;
    }
  }
}

TEST(ProfileArith, SumRefusals) {
  // One refusal: a change made to the three standard profiles, the rows ticked, and the error
  // expected.
  struct Case {
    std::function<void()> alter;
    std::vector<int> rows;
    std::string error;  // empty: cancelled, no box
  };
  const Case cases[] = {
      {[] {}, {}, "ERROR: No profile selected to make sum/average"},
      {[] {}, {2}, "ERROR: Only one profile selected to make sum/average"},
      {[] { pf::put_data_profile(3, 999, 10.f, 0.05f); },
       {1, 2, 3},
       "ERROR: The X step size of selected profiles are not equal"},
      {[] { g::ProfileBas[2].x[400] += 0.001f; },
       {1, 2},
       "ERROR: The points of selected profiles are at different positions"},
      // Equal bytes are not equal positions when they hold no number.
      {[] { g::ProfileBas[1].x[999] = g::ProfileBas[2].x[999] = std::nanf(""); },
       {1, 2},
       "ERROR: The points of selected profiles are at different positions"},
      {[] { data_table(g::MaxProfiles, 8); },
       {1, 2},
       "The maximum number of profiles has been attained!"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    ui_script::step([&c] {
      data_table(3);
      // The change comes before the command, so the dialog opens on the altered data. One case
      // rebuilds the whole table up to the maximum, which leaves no slot for a result.
      c.alter();
      // Counted after the change, since that may itself alter the number of profiles.
      const int before = g::nperfiles;
      ui_script::command(cmd::Summation);
      for (int r : c.rows)
        ui_script::click_cell(dlg::summation::Id, dlg::summation::Grid, 4, r, true);
      ui_script::push_button(dlg::summation::Id, dlg::summation::Ok);
      ui_script::step([&c, before] {
        EXPECT_EQ(g::nperfiles, before) << c.error;
        EXPECT_EQ(last_error(), c.error);
        // A refusal closes the dialog as well; it does not wait for a better choice.
        EXPECT_FALSE(ui::dialog_loaded(dlg::summation::Id));
        EXPECT_TRUE(g::ProfileBas[g::QuickViewSlot].y.empty())
            << "the scratch slot stays untouched";
      });
    });
    run.run();
  }
  // One ticked row would be an error on OK, so the absence of a box shows that Cancel skips the
  // checks.
  ProgramRun run;  // Cancel: nothing, and no box
  ui_script::step([] {
    data_table(3);
    ui_script::command(cmd::Average);
    ui_script::click_cell(dlg::summation::Id, dlg::summation::Grid, 4, 1, true);
    ui_script::push_button(dlg::summation::Id, dlg::summation::Cancel);
    ui_script::step([] {
      EXPECT_EQ(g::nperfiles, 3);
      // The streamed text is evaluated only when the expectation fails, so front() is never asked
      // of an empty list.
      EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
    });
  });
  run.run();
}

TEST(ProfileArith, DifferenceCasesAndRefusals) {
  // An empty error means that the difference must succeed; otherwise it is the whole text of the
  // box.
  struct Case {
    int a, b;
    std::function<void()> alter;
    std::string error;
  };
  const Case cases[] = {
      {1, 2, [] {}, ""},
      {2, 2, [] {}, ""},
      {1, 3, [] { g::ProfileAdd[3].ProfKind = "MONO"; },
       "Difference operation in PRF file is not permitted"},
      {1, 3, [] { pf::put_data_profile(3, 900, 10.f, 0.05f); },
       "Size of selected profiles must be the same"},
      {1, 2, [] { g::ProfileBas[2].x[10] = 0.f; }, "X arrays of each profiles are diferents"},
  };
  for (bool earlier : {false, true}) {
    for (const Case& c : cases) {
      ProgramRun run(earlier);
      ui_script::step([&c] {
        data_table(3);
        c.alter();
        choose_difference(c.a, c.b);
        ui_script::command(cmd::Difference);
        ui_script::step([&c] {
          EXPECT_EQ(last_error(), c.error);
          if (!c.error.empty()) {
            EXPECT_EQ(g::nperfiles, 3);
            // Leaves only this step. After a refusal there is no fourth profile to look at.
            return;
          }
          ASSERT_EQ(g::nperfiles, 4);
          const auto &d = g::ProfileBas[4], &pa = g::ProfileBas[c.a], &pb = g::ProfileBas[c.b];
          for (std::size_t i : {0u, 999u}) {
            EXPECT_FLOAT_EQ(d.y[i], pa.y[i] - pb.y[i]);
            // The variances of two different profiles add up although the counts are subtracted. A
            // profile minus itself is exactly zero at every point, so its variance is expected to
            // be 0 and not twice the original.
            EXPECT_FLOAT_EQ(d.sigma[i], c.a == c.b ? 0.f : pa.sigma[i] + pb.sigma[i]);
          }
          EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[4].ProfKind), "DIFF");
          EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[4].FileName), "<difference>");
          // The title is built from the file names of both profiles in the order chosen, so a swap
          // of A and B shows here too.
          const std::string na = string_utilities::rtrim(g::ProfileAdd[c.a].FileName),
                            nb = string_utilities::rtrim(g::ProfileAdd[c.b].FileName);
          EXPECT_EQ(string_utilities::rtrim(d.title), "Difference of profiles: " + na + " - " + nb);
        });
      });
      run.run();
    }
  }
  ProgramRun run;
  ui_script::step([] {
    data_table(2);
    // The same choice as a valid difference, but left with button 2: no profile is added and no
    // box appears.
    choose_difference(1, 2, 2);
    ui_script::command(cmd::Difference);
    ui_script::step([] {
      EXPECT_EQ(g::nperfiles, 2);
      EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
    });
  });
  run.run();
}

// The two lists of the Difference dialog name each profile by its number
// and its file's whole name: names of 255 bytes of 1- to 4-byte characters
// that differ only at their ends are told apart.
TEST(ProfileArith, TheDifferenceListsNameEachProfileWhole) {
  for (const name_rows::Script& sc : name_rows::scripts()) {
    SCOPED_TRACE(sc.what);
    const std::string a = name_rows::name_of(255, sc.ch, "A.dat"),
                      b = name_rows::name_of(255, sc.ch, "B.dat");
    ProgramRun run;
    // Filled by the callback during the run and compared after it, so they are declared outside
    // the steps that refer to them.
    std::vector<std::string> shown_a, shown_b;
    ui_script::step([&] {
      data_table(2);
      // The names are set after data_table() and before the command, as the lists are read while
      // the dialog is open.
      g::ProfileAdd[1].FileName = a;
      g::ProfileAdd[2].FileName = b;
      ui_script::answer_dialog(dlg::difference::Id, dlg::difference::Cancel, [&] {
        shown_a = ui::dialog_menu_items(dlg::difference::ProfileA);
        shown_b = ui::dialog_menu_items(dlg::difference::ProfileB);
      });
      ui_script::command(cmd::Difference);
    });
    run.run();
    // The number stands to the right in a field of five and is followed by a point and a blank;
    // both lists hold all profiles in the same order.
    const std::vector<std::string> want = {"    1. " + a, "    2. " + b};
    EXPECT_EQ(shown_a, want);
    EXPECT_EQ(shown_b, want);
  }
}

// Every operation in one run, each step dumped and computed again by numpy.
TEST(ProfileArith, EveryStepAgreesWithNumpy) {
  // Without an interpreter that can import numpy there is nothing to compare with, so the test is
  // skipped and does not fail.
  if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "no numpy for /usr/bin/python3";
  ProgramRun run;
  const std::string dir = run.dir().string();
  auto files = std::make_shared<std::vector<std::string>>();
  // Adds a step that dumps the state after the operation before it. The file number is taken when
  // the step runs, so the names and the list follow the order of execution; the captures are
  // copies because the step outlives this call.
  auto at = [dir, files](const std::string& op) {
    ui_script::step([dir, files, op] {
      std::string f = dir + "/step" + std::to_string(files->size()) + ".txt";
      dump(f, op);
      files->push_back(f);
    });
  };
  ui_script::step([] { data_table(3); });
  // The untouched state is dumped first, which gives the later steps a starting point.
  at("start");
  ui_script::step([] { ui_script::command(cmd::Summation); });
  tick_sum_rows({1, 2, 3});
  at("sum 1 2 3");
  ui_script::step([] { ui_script::command(cmd::Average); });
  tick_sum_rows({1, 3});
  at("average 1 3");
  // By now the sum is profile 4 and the average 5; this difference becomes 6. The later steps use
  // these numbers.
  ui_script::step([] {
    choose_difference(2, 1);
    ui_script::command(cmd::Difference);
  });
  at("difference 2 1");
  ui_script::step([] {
    // The dialog is accepted with what it shows, and no target is typed.
    ui_script::answer_dialog(dlg::normalize::Id, dlg::normalize::Ok);
    ui_script::command(cmd::Normalize);
  });
  at("normalize 0");
  ui_script::step([] {
    ui_script::answer_dialog(dlg::shift_profiles::Id, dlg::shift_profiles::Ok, [] {
      ui_script::now::type_text(dlg::shift_profiles::Id, dlg::shift_profiles::ShiftX, "0.5");
      ui_script::now::type_text(dlg::shift_profiles::Id, dlg::shift_profiles::ShiftY, "100");
    });
    ui_script::command(cmd::Shift);
  });
  at("shift 0.5 100 0 0");
  // The numbers of one scaling dialog, with the operation as text. That text is both the label for
  // numpy and the source of what is typed, so the two cannot drift apart.
  struct Scaling {
    int dialog, grid, manual, cmd;
    std::array<int, 3> fields;
    const char* op;
  };
  for (const Scaling& sc :
       {Scaling{152, 1412, 1411, cmd::ScalingY, {1413, 1414, 1415}, "scaley 100 200 300 1 4"},
        Scaling{154, 1416, 1417, cmd::ScalingX, {1418, 1419, 1420}, "scalex 10 20 30 2 6"}}) {
    // Copied out of the list because the step runs after the loop has ended. Inside the loop `cmd`
    // is a command number and hides the namespace of that name.
    const int dialog = sc.dialog, grid = sc.grid, manual = sc.manual, cmd = sc.cmd;
    const auto fields = sc.fields;
    const std::string op = sc.op;
    // "scaley 100 200 300 1 4" gives the three fields 100, 200 and 300 and the rows 1 and 4, so
    // the sum is scaled along with a measured profile; the X case takes row 6, the difference.
    std::istringstream is(op);
    std::string kind, r, p, n;
    int s1, s2;
    is >> kind >> r >> p >> n >> s1 >> s2;
    ui_script::step([=] {
      ui_script::command(cmd);
      // Unticked, so that the typed values are used and the dialog does not hand over to the
      // mouse.
      ui_script::click_check(dialog, manual, false);
      ui_script::type_text(dialog, fields[0], r);
      ui_script::type_text(dialog, fields[1], p);
      ui_script::type_text(dialog, fields[2], n);
      ui_script::click_cell(dialog, grid, 3, s1, true);
      ui_script::click_cell(dialog, grid, 3, s2, true);
      ui_script::push_button(dialog, 1);
    });
    at(op);
  }
  ui_script::step([] {
    ui_script::command(cmd::OffsetAlign);
    ui_script::click_check(dlg::offset_align::Id, dlg::offset_align::AlignManually, false);
    ui_script::type_text(dlg::offset_align::Id, dlg::offset_align::OffsetX, "0.5");
    ui_script::type_text(dlg::offset_align::Id, dlg::offset_align::OffsetY, "-10");
    ui_script::click_cell(dlg::offset_align::Id, dlg::offset_align::Grid, 3, 3, true);
    ui_script::push_button(dlg::offset_align::Id, dlg::offset_align::Ok);
  });
  at("offset 0.5 -10 3");
  run.run();
  // The start and eight operations. A step that was lost would leave fewer files.
  ASSERT_EQ(files->size(), 9u);
  EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
  std::string cmd = "/usr/bin/python3 " TESSIVAR_SOURCE_DIR "/tests/operations/arith_oracle.py";
  for (const auto& f : *files) cmd += " " + f;
  // Errors of the interpreter go to the same file, so a failing expectation prints them.
  cmd += " > " + dir + "/oracle.txt 2>&1";
  // The run's directory is gone with `run`; the oracle reads the files first.
  int rc = std::system(cmd.c_str());
  std::ifstream in(dir + "/oracle.txt");
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(rc, 0) << out.str();
  // A return code of 0 alone could hide an early end; the line for the last operation shows that
  // the check got through to it.
  EXPECT_NE(out.str().find("offset 0.5 -10 3 checked"), std::string::npos) << out.str();
}
