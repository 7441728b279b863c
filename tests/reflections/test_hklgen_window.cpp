// The reflection generator's windows driven through the real program on the
// script front: opening, Start, the sliders and Fine boxes, Stop, Change and
// Close, with the tick list and the ticks on the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace {

namespace hkl = dialog_ids::hkl_generator;
namespace sg = dialog_ids::hkl_space_group;

namespace g = tvar_param_global;
namespace hk = tvar_win_hklgen;
namespace script = ui_script;

constexpr float cu_ka1 = 1.5406f;
// The three arrays run in parallel, in the order a, b, c, alpha, beta, gamma of hkl_cell(), so one
// index i picks the slider, the text field and the Fine box of the same parameter. The index
// tables in MetricCase rely on this order.
constexpr int sliders[6] = {hkl::ASlider,     hkl::BSlider,    hkl::CSlider,
                            hkl::AlphaSlider, hkl::BetaSlider, hkl::GammaSlider};
constexpr int fields[6] = {hkl::A, hkl::B, hkl::C, hkl::Alpha, hkl::Beta, hkl::Gamma};
constexpr int fines[6] = {hkl::AFine,     hkl::BFine,    hkl::CFine,
                          hkl::AlphaFine, hkl::BetaFine, hkl::GammaFine};

// The generator's state as at the program's start (it lives for the run).
void fresh_program() {
  // A test that needs another cell calls set_hkl_cell after fresh_program, since this line would
  // overwrite it.
  hk::set_hkl_cell({5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f});
  g::SpgSymbol = "P b m n";
  g::CrystalSystem.clear();
  g::NHklRefl = 0;
  g::hkl_refl.clear();
}

// A 2theta pattern from x0 to 120 degrees, plotted, with Cu K-alpha.
void load_pattern(float x0 = 10.0f) {
  script::step([x0] {
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    g::YTitle = "Intensity (arb. units)";
    // The cast drops the fraction and the added 1 counts both ends: from 10 to 120 in steps of 0.1
    // gives 1101 points, from 50 gives 701.
    const int n = static_cast<int>((120.0f - x0) / 0.1f) + 1;
    profile_fixtures::put_data_profile(1, n, x0, 0.1f);
    g::ProfileBas[1].xconv = {cu_ka1, cu_ka1, 0.5f};
    tvar_graphics::plot_remake();
    script::clear_boxes();  // the start-up's word on the suite directory
  });
}

// The command "HKL Gen" with dialog 157 answered: the symbol, and the
// wavelength when it is given.
void open_generator(const std::string& symbol, float lambda = 0.0f, int button = 1) {
  // The answer is queued before the command that opens the dialog, so it is ready when the dialog
  // appears. The arguments are captured by value because the lambda runs after this function has
  // returned. A lambda of 0 leaves the dialog's wavelength field as it is.
  script::answer_dialog(sg::Id, button, [symbol, lambda] {
    ui::wdialogputstring(sg::Symbol, symbol);
    if (lambda > 0.0f) ui::wdialogputreal(sg::Wavelength, lambda);
  });
  script::command(cmd::HklGen);
}

void type_real(int field, float v) { script::type_text(hkl::Id, field, std::to_string(v)); }

// The get calls name a field but no dialog, so this helper and the two after it select the
// generator's window first. A check can then call them in whatever order it likes.
std::string text_of(int field) {
  ui::wdialogselect(hkl::Id);
  std::string t;
  ui::wdialoggetstring(field, t);
  return t;
}

float real_of(int field) {
  ui::wdialogselect(hkl::Id);
  float v = 0;
  ui::wdialoggetreal(field, v);
  return v;
}

// The tests expect 1 for a field open to input, 2 for a cell field, slider or Fine box that the
// metric ties to another (and for field A while the sliders run), and 0 for the sliders while idle
// and for the Start or Stop button that does not apply.
int state_of(int field) {
  ui::wdialogselect(hkl::Id);
  return ui::dialog_field_state(field);
}

std::vector<std::string> labels() {
  std::vector<std::string> out;
  for (int i = 0; i < g::NHklRefl; ++i) out.push_back(g::hkl_refl[i].label);
  return out;
}

// The green ticks on the root window, as x pixel positions.
std::vector<float> green_ticks() {
  std::vector<float> xs;
  // A tick is recognised as a vertical two-point line of this green with no role. Positions come
  // out in drawing order, so the first entries of two calls can be compared to see which way the
  // ticks moved.
  for (const auto& p : ui::window_picture(0).prims)
    if (p.type == ui::PrimType::Polyline && p.role == ui::Role::None &&
        p.colour == static_cast<std::uint32_t>(ui::wrgb(0, 128, 0)) && p.pts.size() == 2 &&
        p.pts[0].x == p.pts[1].x)
      xs.push_back(p.pts[0].x);
  return xs;
}

// Bragg's law solved for the angle, in degrees. For d = 3.615 / sqrt(3) = 2.087 it gives 43.32.
// The argument of asin must not exceed 1, so d has to be at least half the wavelength.
float two_theta(float d) { return 2.0f * std::asin(cu_ka1 / (2.0f * d)) * 180.0f / float(M_PI); }

// One long session in which each stage starts from the state the one before it left: the cell set
// by the sliders is still checked after Close and reopening. The steps are queued and play inside
// run.run(), so values passed from one to the next live in variables that last until then.
TEST(HklGenWindow, CopperFromStartToClose) {
  ProgramRun run;
  fresh_program();
  load_pattern();
  open_generator("F m -3 m", cu_ka1);
  script::step([] {
    EXPECT_TRUE(g::HklDlgLoaded);
    EXPECT_TRUE(ui::dialog_shown(hkl::Id));
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "calculation");
    EXPECT_EQ(g::CalcMode, 4);
    EXPECT_EQ(text_of(hkl::SpaceGroup), "F m -3 m");
    EXPECT_EQ(text_of(hkl::CrystalSystem), "Cubic");
    EXPECT_EQ(text_of(hkl::ALower), "-20%");
    EXPECT_EQ(text_of(hkl::AUpper), "+20%");
    EXPECT_EQ(state_of(hkl::A), 1);
    for (int f : {hkl::B, hkl::C, hkl::Alpha, hkl::Beta, hkl::Gamma})
      EXPECT_EQ(state_of(f), 2) << f;
    for (int s : sliders) EXPECT_EQ(state_of(s), 0);
    EXPECT_EQ(state_of(hkl::Start), 1);
    EXPECT_EQ(state_of(hkl::Stop), 0);
    EXPECT_EQ(g::NHklRefl, 0);
  });
  type_real(hkl::A, 3.615f);
  script::push_button(hkl::Id, hkl::Start);  // Start
  script::step([] {
    // F centring admits indices that are all odd or all even. At 120 degrees d is 0.8895, so
    // h2+k2+l2 may reach (3.615 / 0.8895)^2 = 16.5: the sums 3, 4, 8, 11, 12 and 16 fit, while 3 3
    // 1 with 19 does not.
    EXPECT_EQ(labels(), (std::vector<std::string>{" 1 1 1", " 2 0 0", " 2 2 0", " 3 1 1", " 2 2 2",
                                                  " 4 0 0"}));
    EXPECT_NEAR(g::hkl_refl[0].x, two_theta(3.615f / std::sqrt(3.0f)), 1e-3f);
    for (int i = 1; i < g::NHklRefl; ++i) EXPECT_GT(g::hkl_refl[i].x, g::hkl_refl[i - 1].x);
    // Heights from profile 1: the last point below the tick.
    const auto& p1 = g::ProfileBas[1];
    // The pattern starts at 10 with a step of 0.1, so the tick at 43.32 gives index 333, the point
    // at 43.3. The cast rounds down, which makes it the point below the tick and not the nearest
    // one.
    const int j = static_cast<int>((g::hkl_refl[0].x - 10.0f) / 0.1f);
    EXPECT_EQ(g::hkl_refl[0].height, p1.y[j]);
    EXPECT_EQ(green_ticks().size(), 6u);
    EXPECT_EQ(state_of(hkl::ASlider), 1);
    for (int s : {hkl::BSlider, hkl::CSlider, hkl::AlphaSlider, hkl::BetaSlider, hkl::GammaSlider})
      EXPECT_EQ(state_of(s), 2);
    EXPECT_EQ(state_of(hkl::AFine), 1);
    EXPECT_EQ(state_of(hkl::A), 2);
    EXPECT_EQ(state_of(hkl::Start), 0);
    EXPECT_EQ(state_of(hkl::Stop), 1);
    EXPECT_EQ(state_of(hkl::ChangeSpaceGroup), 0);
  });
  std::vector<float> before;
  script::step([&] { before = green_ticks(); });
  // Position 40 stands for +20%, so a coarse step is 0.5% and a goes from 3.615 to 4.338. The
  // longer spacing moves the first tick from 43.32 down to about 35.83 degrees.
  script::move_trackbar(hkl::Id, hkl::ASlider, 40);  // a up by the full travel: b and c follow
  script::step([&] {
    EXPECT_NEAR(hk::hkl_cell()[0], 3.615f * 1.2f, 1e-3f);
    EXPECT_EQ(hk::hkl_cell()[1], hk::hkl_cell()[0]);
    EXPECT_EQ(hk::hkl_cell()[2], hk::hkl_cell()[0]);
    EXPECT_NEAR(real_of(hkl::B), 4.338f, 1e-3f);
    ui::wdialogselect(hkl::Id);
    int p = 0;
    ui::wdialoggettrackbar(hkl::BSlider, p);
    EXPECT_EQ(p, 40);
    ui::wdialoggettrackbar(hkl::CSlider, p);
    EXPECT_EQ(p, 40);
    EXPECT_NEAR(g::hkl_refl[0].x, two_theta(4.338f / std::sqrt(3.0f)), 2e-3f);
    const auto after = green_ticks();
    ASSERT_FALSE(after.empty());
    EXPECT_LT(after[0], before[0]) << "the ticks follow the slider";
  });
  script::click_check(hkl::Id, hkl::AFine, true);  // Fine on a
  script::step([] {
    EXPECT_EQ(text_of(hkl::ALower), "-0.4%");
    EXPECT_EQ(text_of(hkl::AUpper), "+0.4%");
    // With this divisor the full travel of 40 is 40 / 10000 = 0.4%, as the labels say. The base is
    // now the 4.338 reached by the coarse slider, not the typed 3.615, and the trackbar returns to
    // 0 so that the cell does not jump.
    EXPECT_EQ(hk::slider_divisor(0), 10000.0f);
    EXPECT_NEAR(hk::slider_base(0), 4.338f, 1e-3f);
    ui::wdialogselect(hkl::Id);
    // Starts at 1 so that a read which leaves p untouched cannot pass for a trackbar at 0.
    int p = 1;
    ui::wdialoggettrackbar(hkl::ASlider, p);
    EXPECT_EQ(p, 0);
  });
  script::move_trackbar(hkl::Id, hkl::ASlider, -40);
  // Filled when its step plays, and read by later steps as the length the list must keep through
  // Stop, Change and Close.
  auto live = std::make_shared<int>();
  script::step([live] {
    EXPECT_NEAR(hk::hkl_cell()[0], 4.338f * 0.996f, 1e-3f);
    *live = g::NHklRefl;
    // At a = 4.3206 the sum h2+k2+l2 may reach (4.3206 / 0.8895)^2 = 23.6, which lets in 19 and 20
    // but not 4 2 2 with 24.
    EXPECT_EQ(labels().back(), " 4 2 0") << "the larger cell brings 331 and 420 in";
  });
  script::push_button(hkl::Id, hkl::Stop);  // Stop
  script::step([live] {
    for (int s : sliders) EXPECT_EQ(state_of(s), 0);
    EXPECT_EQ(state_of(hkl::A), 1);
    EXPECT_EQ(state_of(hkl::Start), 1);
    EXPECT_EQ(g::NHklRefl, *live) << "the list stays";
    EXPECT_EQ(green_ticks().size(), static_cast<std::size_t>(*live));
  });
  script::answer_dialog(sg::Id, sg::Ok, [] { ui::wdialogputstring(sg::Symbol, "P 63/m m c"); });
  script::push_button(hkl::Id, hkl::ChangeSpaceGroup);  // Change
  script::step([live] {
    EXPECT_EQ(text_of(hkl::SpaceGroup), "P 63/m m c");
    EXPECT_EQ(text_of(hkl::CrystalSystem), "Hexagonal");
    // Change applies the hexagonal metric to the cell at once, while the reflection list still
    // belongs to the previous group until Start is pushed.
    EXPECT_EQ(hk::hkl_cell()[5], 120.0f);
    EXPECT_EQ(state_of(hkl::A), 1);
    EXPECT_EQ(state_of(hkl::C), 1);
    EXPECT_EQ(state_of(hkl::B), 2);
    EXPECT_EQ(g::NHklRefl, *live) << "no generation before Start";
  });
  script::push_button(hkl::Id, 2);  // Close
  script::step([live] {
    EXPECT_FALSE(g::HklDlgLoaded);
    EXPECT_FALSE(ui::dialog_loaded(hkl::Id));
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "single");
    EXPECT_EQ(g::CalcMode, 0);
    EXPECT_EQ(g::NHklRefl, *live);
    EXPECT_TRUE(green_ticks().empty());
  });
  // Reopening keeps the cell, clears the Fine boxes and the list.
  open_generator("F m -3 m", cu_ka1);
  script::step([] {
    EXPECT_EQ(g::NHklRefl, 0);
    EXPECT_NEAR(real_of(hkl::A), 4.338f * 0.996f, 2e-3f);
    ui::wdialogselect(hkl::Id);
    int fine = 1;
    ui::wdialoggetcheckbox(hkl::AFine, fine);
    EXPECT_EQ(fine, 0);
    EXPECT_EQ(text_of(hkl::AUpper), "+20%");
  });
  // The window's own close request is a second way out beside the Close button, and must unload
  // the dialog as well.
  script::close_request(hkl::Id);
  script::step([] { EXPECT_FALSE(g::HklDlgLoaded); });
  run.run();
}

// Each setting constrains the cell by its own metric: which sliders Start
// enables and which parameters move with them.
struct MetricCase {
  const char* symbol;
  // Must already obey the metric of the setting, because the test expects Start to leave it
  // unchanged.
  std::array<float, 6> cell;
  std::vector<int> free;                // enabled sliders (indices 0..5)
  // Parallel to free: moves[k] belongs to slider free[k]. For "P 4/m m m", free is {0, 2} and
  // moves is {{0, 1}, {2}}: slider a carries b along, slider c moves alone.
  std::vector<std::vector<int>> moves;  // for each free slider, the parameters it moves
};

TEST(HklGenWindow, SlidersFollowTheMetricOfTheSetting) {
  const std::vector<MetricCase> cases = {
      {"P -1", {5.1f, 6.2f, 7.3f, 81, 95, 103}, {0, 1, 2, 3, 4, 5}, {{0}, {1}, {2}, {3}, {4}, {5}}},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f, 90, 104, 90}, {0, 1, 2, 4}, {{0}, {1}, {2}, {4}}},
      {"P 1 1 21", {5.1f, 6.2f, 7.3f, 90, 90, 104}, {0, 1, 2, 5}, {{0}, {1}, {2}, {5}}},
      {"P 21/b 1 1", {5.1f, 6.2f, 7.3f, 104, 90, 90}, {0, 1, 2, 3}, {{0}, {1}, {2}, {3}}},
      {"P m m m", {5.1f, 6.2f, 7.3f, 90, 90, 90}, {0, 1, 2}, {{0}, {1}, {2}}},
      {"P 4/m m m", {5.1f, 5.1f, 7.3f, 90, 90, 90}, {0, 2}, {{0, 1}, {2}}},
      {"R -3 m", {5.1f, 5.1f, 14.3f, 90, 90, 120}, {0, 2}, {{0, 1}, {2}}},
      {"R -3 m:R", {5.3f, 5.3f, 5.3f, 77, 77, 77}, {0, 3}, {{0, 1, 2}, {3, 4, 5}}},
      {"P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, {0, 2}, {{0, 1}, {2}}},
      {"F m -3 m", {4.0f, 4.0f, 4.0f, 90, 90, 90}, {0}, {{0, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    ProgramRun run;
    fresh_program();
    hk::set_hkl_cell(c.cell);
    load_pattern();
    open_generator(c.symbol, cu_ka1);
    script::push_button(hkl::Id, hkl::Start);
    script::step([&c] {
      ASSERT_GT(g::NHklRefl, 0);
      for (int i = 0; i < 6; ++i) {
        const bool on = std::find(c.free.begin(), c.free.end(), i) != c.free.end();
        EXPECT_EQ(state_of(sliders[i]), on ? 1 : 2) << i;
        EXPECT_EQ(state_of(fines[i]), on ? 1 : 2) << i;
      }
      for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(hk::hkl_cell()[i], c.cell[i], 1e-3f) << "metric kept " << i;
    });
    for (std::size_t k = 0; k < c.free.size(); ++k) {
      const int i = c.free[k];
      auto base = std::make_shared<std::array<float, 6>>();
      auto count = std::make_shared<int>();
      script::step([base, count] {
        *base = hk::hkl_cell();
        *count = g::NHklRefl;
      });
      // Half the travel, so +10%: for "P 4/m m m" a and b go from 5.1 to 5.61 while c stays at
      // 7.3. Tied parameters start equal, which is why the check can scale the slider's own base
      // for each of them.
      script::move_trackbar(hkl::Id, sliders[i], 20);
      script::step([&c, k, i, base] {
        for (int j = 0; j < 6; ++j) {
          const bool moves = std::find(c.moves[k].begin(), c.moves[k].end(), j) != c.moves[k].end();
          if (moves)
            EXPECT_NEAR(hk::hkl_cell()[j], (*base)[i] * 1.1f, 2e-3f)
                << "slider " << i << " param " << j;
          else
            EXPECT_NEAR(hk::hkl_cell()[j], (*base)[j], 1e-3f) << "slider " << i << " param " << j;
          EXPECT_NEAR(real_of(fields[j]), hk::hkl_cell()[j], 1e-3f);
        }
      });
      // Back to 0 restores the cell before the next slider is tried; otherwise the 10% changes
      // would pile up from one slider to the next.
      script::move_trackbar(hkl::Id, sliders[i], 0);
    }
    run.run();
  }
}

// The range labels state the travel the sliders have.
TEST(HklGenWindow, RangeLabelsStateTheTravel) {
  ProgramRun run;
  fresh_program();
  hk::set_hkl_cell({5.0f, 6.0f, 7.0f, 80, 95, 103});  // bases the fields' three decimals hold
  load_pattern();
  open_generator("P 1", cu_ka1);
  script::push_button(hkl::Id, hkl::Start);
  struct Case {
    int index;
    bool fine;
  };
  // The coarse case of a parameter comes before its fine one, because the loop ticks Fine boxes
  // and does not untick them.
  for (const Case c : {Case{0, false}, Case{0, true}, Case{3, false}, Case{3, true}}) {
    if (c.fine) script::click_check(hkl::Id, fines[c.index], true);
    auto base = std::make_shared<float>();
    script::step([c, base] { *base = hk::hkl_cell()[c.index]; });
    script::move_trackbar(hkl::Id, sliders[c.index], 40);
    script::step([c, base] {
      const double travel = 100.0 * (hk::hkl_cell()[c.index] / *base - 1.0);
      char want[16];
      // Three significant digits absorb the float error of the measured travel, giving "+20%" or
      // "+0.4%". The left label reuses the text past its plus sign.
      std::snprintf(want, sizeof want, "+%.3g%%", travel);
      const int right = c.index == 0 ? hkl::AUpper : hkl::AlphaUpper;
      const int left = c.index == 0 ? hkl::ALower : hkl::AlphaLower;
      EXPECT_EQ(text_of(right), want);
      EXPECT_EQ(text_of(left), "-" + std::string(want + 1));
    });
    script::move_trackbar(hkl::Id, sliders[c.index], 0);
  }
  run.run();
}

// A refused Change keeps the last group and the cell the user typed.
TEST(HklGenWindow, RefusedChangeKeepsGroupAndTypedCell) {
  ProgramRun run;
  fresh_program();
  hk::set_hkl_cell({5.1f, 6.2f, 7.3f, 90, 90, 90});
  load_pattern();
  open_generator("P m m m", cu_ka1);
  // Differs from the 5.1 in the stored cell, so the checks after Start show whether the refused
  // Change wrote the old value back over the field.
  type_real(hkl::A, 6.5f);
  script::answer_dialog(sg::Id, sg::Ok, [] { ui::wdialogputstring(sg::Symbol, "X Y Z"); });
  script::push_button(hkl::Id, hkl::ChangeSpaceGroup);
  script::step([] {
    ASSERT_FALSE(script::boxes().empty());
    EXPECT_EQ(script::boxes().back().text, "Bad SPGR, unknow CrystalSys");
    EXPECT_EQ(string_utilities::rtrim(g::SpgSymbol), "P m m m");
    EXPECT_EQ(string_utilities::rtrim(g::CrystalSystem), "Orthorhombic");
  });
  script::push_button(hkl::Id, hkl::Start);
  script::step([] {
    EXPECT_NEAR(hk::hkl_cell()[0], 6.5f, 1e-4f);
    EXPECT_NEAR(real_of(hkl::A), 6.5f, 1e-4f);
    EXPECT_GT(g::NHklRefl, 0);
    EXPECT_EQ(state_of(hkl::BSlider), 1) << "the sliders of the orthorhombic group";
  });
  run.run();
}

// Ticks left of profile 1's first point take its first value.
TEST(HklGenWindow, TickBeforeTheFirstPointTakesTheFirstHeight) {
  ProgramRun run;
  fresh_program();
  hk::set_hkl_cell({3.615f, 3.615f, 3.615f, 90, 90, 90});
  load_pattern(50.0f);
  // The view is what bounds the generated range, so it is widened to the left of the data. The 1 1
  // 1 tick at 43.32 then falls before the first point at 50, where the usual index would be
  // negative (about -67), and 2 0 0 at 50.4 falls just after it.
  script::step([] { g::ViewXmin = 10.0f; });
  open_generator("F m -3 m", cu_ka1);
  script::push_button(hkl::Id, hkl::Start);
  script::step([] {
    ASSERT_EQ(g::NHklRefl, 6);
    ASSERT_LT(g::hkl_refl[0].x, 50.0f);
    EXPECT_EQ(g::hkl_refl[0].height, g::ProfileBas[1].y[0]);
    EXPECT_GT(g::hkl_refl[1].x, 50.0f);
  });
  run.run();
}

// Failures, each with its message and no list.
TEST(HklGenWindow, FailuresShowTheirMessageAndGenerateNothing) {
  struct Case {
    const char* name;
    const char* symbol;
    std::array<float, 6> cell;
    std::function<void()> setup;  // after the pattern is loaded
    // Also decides whether Start is pushed at all and whether the window is expected to be open
    // afterwards.
    bool at_start;                // the failure comes at Start (else at the command)
    std::string message;
  };
  // Both bad-angle cells have zero volume: 1 - cos2(alpha) - cos2(beta) - cos2(gamma) + 2
  // cos(alpha) cos(beta) cos(gamma) is 1 - 1 for 90, 90, 180 and 1 - 0.75 - 0.25 for three times
  // 120. The cell of 400 would hold about 190 million reflections down to d = 0.89, counting
  // opposite indices once.
  const Case cases[] = {
      {"unknown symbol",
       "Q 9 9",
       {5, 5, 5, 90, 90, 90},
       [] {},
       false,
       "Bad SPGR, unknow CrystalSys"},
      {"empty symbol", " ", {5, 5, 5, 90, 90, 90}, [] {}, false, "Empty SPGR field"},
      {"no profile",
       "P 1",
       {5, 5, 5, 90, 90, 90},
       [] { g::XSpace = "----"; },
       false,
       "xspace not permitted for this operation"},
      {"flat cell", "P 1", {5, 5, 5, 90, 90, 180}, [] {}, true, "Bad cell parameters"},
      {"angles that close no cell",
       "P 1",
       {5, 5, 5, 120, 120, 120},
       [] {},
       true,
       "Bad cell parameters"},
      {"zero length", "P 1", {0, 5, 5, 90, 90, 90}, [] {}, true, "Wrong cell parameters"},
      {"d-space window at 0",
       "P 1",
       {5, 5, 5, 90, 90, 90},
       [] {
         g::XSpace = "d-space";
         g::ViewXmin = 0.0f;
         g::ViewXmax = 3.0f;
       },
       true,
       "Unbounded reflection range: the window reaches d = 0"},
      {"time-of-flight window at 0",
       "P 1",
       {5, 5, 5, 90, 90, 90},
       [] {
         g::XSpace = "TOF";
         g::ProfileBas[1].xconv = {5000.0f, 0.0f, 0.0f};
         g::ViewXmin = 0.0f;
         g::ViewXmax = 20000.0f;
       },
       true,
       "Unbounded reflection range: the window reaches d = 0"},
      {"2theta window from 0",
       "P 1",
       {5, 5, 5, 90, 90, 90},
       [] { g::ViewXmin = 0.0f; },
       true,
       "Bad window limits"},
      // Refused before anything is allocated, with the count ("*": the
      // message starts so).
      {"more reflections than a plot can show",
       "P 1",
       {400, 400, 400, 90, 90, 90},
       [] {},
       true,
       "Too many reflections: up to *"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    fresh_program();
    hk::set_hkl_cell(c.cell);
    load_pattern();
    // The setup follows load_pattern, which would otherwise put XSpace and the conversion back.
    // Clearing the boxes last lets the later check insist on exactly one message.
    script::step([&c] {
      c.setup();
      script::clear_boxes();
    });
    // Keyed to the word "time" in the case's name, so renaming that case would stop the dialog
    // from getting its Dtt1 value.
    const bool tof = std::string(c.name).find("time") != std::string::npos;
    script::answer_dialog(sg::Id, sg::Ok, [&c, tof] {
      ui::wdialogputstring(sg::Symbol, c.symbol);
      if (tof) ui::wdialogputreal(sg::Dtt1, 5000.0f);
    });
    script::command(cmd::HklGen);
    // When the command itself fails the window does not open, so there is no Start button to push.
    if (c.at_start) script::push_button(hkl::Id, hkl::Start);
    script::step([&c] {
      ASSERT_EQ(script::boxes().size(), 1u);
      // A trailing '*' means the message is compared up to that point, as the count after it is
      // left open; the limit it quotes is looked for separately.
      if (c.message.back() == '*') {
        const std::string start = c.message.substr(0, c.message.size() - 1);
        EXPECT_EQ(script::boxes()[0].text.substr(0, start.size()), start);
        EXPECT_NE(script::boxes()[0].text.find("more than the 2000000"), std::string::npos);
      } else {
        EXPECT_EQ(script::boxes()[0].text, c.message);
      }
      EXPECT_EQ(script::boxes()[0].title, "Error Message");
      EXPECT_EQ(g::NHklRefl, 0);
      EXPECT_EQ(g::HklDlgLoaded, c.at_start);
      if (c.at_start) EXPECT_EQ(state_of(hkl::Start), 1) << "the window stays idle";
    });
    run.run();
  }
}

// Button 2 cancels after the symbol has been typed, so SpgSymbol must still hold the "P b m n"
// that fresh_program set.
TEST(HklGenWindow, CancelChangesNothingAndShowsNoBox) {
  ProgramRun run;
  fresh_program();
  load_pattern();
  open_generator("F m -3 m", cu_ka1, 2);
  script::step([] {
    EXPECT_TRUE(script::boxes().empty());
    EXPECT_FALSE(g::HklDlgLoaded);
    EXPECT_EQ(string_utilities::rtrim(g::SpgSymbol), "P b m n");
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "single");
  });
  run.run();
}

}  // namespace
