// Plot ranges, re-layout, focus and degenerate ranges.

#include <gtest/gtest.h>

#include <cmath>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace {

namespace g = tvar_param_global;
using namespace profile_fixtures;

// Checks how the plot ranges are worked out by filling the global profile slots with synthetic
// patterns, calling the plot routines directly and reading the results back from the same globals.
// Data limits come out in the Data fields, the visible window in the View fields, and the window
// last painted in the Drawn fields. Focus starts from a layout that a remake has already made, and
// a redraw carries its result into the picture. Message boxes are recorded by the scripted
// interface, so a refusal shows up as a recorded box.
class Ranges : public ::testing::Test {
 protected:
  void SetUp() override { start_program(); }
  // One profile from 10 to 120 in steps of 0.1 with the given regions.
  void one_profile_with_regions(std::vector<std::pair<float, float>> regions) {
    // 1101 points make 1100 steps of 0.1, so the last x is 10 + 110 = 120.
    put_data_profile(1, 1101, 10.f, 0.1f);
    auto& a = g::ProfileAdd[1];
    a.NExclReg = static_cast<int>(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
      a.ExclRegMin[i] = regions[i].first;
      a.ExclRegMax[i] = regions[i].second;
    }
  }
};

TEST_F(Ranges, XRangeIsTrimmedByExcludedRegionsAtTheEndsOnlyWhenAsked) {
  // An end is cut only when a region covers it, and the regions are tried once each in stored
  // order. With 0..12 then 11..14 the start moves from 10 to 12 and on to 14; in the other order
  // 11..14 does not cover 10 and is passed over, so the start stops at 12.
  struct Case {
    std::vector<std::pair<float, float>> regions;
    bool ignore_sides;
    float xmin, xmax;
  } cases[] = {
      {{{0.f, 12.f}, {118.5f, 150.f}}, true, 12.f, 118.5f},
      {{{0.f, 12.f}, {118.5f, 150.f}}, false, 10.f, 120.f},
      {{{0.f, 12.f}, {11.f, 14.f}}, true, 14.f, 120.f},  // chained in stored order
      {{{11.f, 14.f}, {0.f, 12.f}}, true, 12.f, 120.f},  // reversed: only the first cut
      {{{-5.f, 9.f}}, true, 10.f, 120.f},                // a region before the data
      {{{50.f, 60.f}}, true, 10.f, 120.f},               // a region inside is no end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xmin);
    one_profile_with_regions(c.regions);
    g::Prefs.IgnoreExclSides = c.ignore_sides;
    tvar_graphics::calc_xmaxmin();
    EXPECT_FLOAT_EQ(g::DataXmin, c.xmin);
    EXPECT_FLOAT_EQ(g::DataXmax, c.xmax);
    EXPECT_FLOAT_EQ(g::ViewXmin, c.xmin);
    EXPECT_FLOAT_EQ(g::ViewXmax, c.xmax);
  }
  // Each case leaves a usable range, so none of them may raise the error box.
  EXPECT_TRUE(ui_script::boxes().empty());
}

// The first profile is cut to 12..20 and the second, without regions, stays 50..60. The result
// runs from the lowest start to the highest end, 12..60, and the gap between them counts as no
// error.
TEST_F(Ranges, DisjointTrimmedRangesGiveTheirUnionAndAnEmptyTrimIsRefused) {
  put_data_profile(1, 101, 10.f, 0.1f);  // 10 .. 20
  put_data_profile(2, 101, 50.f, 0.1f);  // 50 .. 60
  g::ProfileAdd[1].NExclReg = 1;
  g::ProfileAdd[1].ExclRegMin[0] = 0.f;
  g::ProfileAdd[1].ExclRegMax[0] = 12.f;
  g::Prefs.IgnoreExclSides = true;
  tvar_graphics::calc_xmaxmin();
  EXPECT_FLOAT_EQ(g::DataXmin, 12.f);
  EXPECT_FLOAT_EQ(g::DataXmax, 60.f);
  // Regions that cover both profiles whole leave nothing: the box says so and
  // the untrimmed range stays.
  g::ProfileAdd[1].ExclRegMax[0] = 100.f;
  // Both profiles now have the region 0..100, which covers 10..20 and 50..60 completely.
  g::ProfileAdd[2].NExclReg = 1;
  g::ProfileAdd[2].ExclRegMin[0] = 0.f;
  g::ProfileAdd[2].ExclRegMax[0] = 100.f;
  tvar_graphics::calc_xmaxmin();
  // Exactly one box also proves that the first calculation, with its disjoint ranges, raised none.
  ASSERT_EQ(ui_script::boxes().size(), 1u);
  EXPECT_EQ(ui_script::boxes()[0].text, "Error in exclude regions.");
  EXPECT_FLOAT_EQ(g::DataXmin, 10.f);
  EXPECT_FLOAT_EQ(g::DataXmax, 60.f);
}

TEST_F(Ranges, RemakeLaysOutViewTickRowsAndModeForAProfileFile) {
  put_prf_profile(1);
  auto& b = g::ProfileBas[1];
  b.ymin = 0.f;
  b.ymax = 1000.f;
  g::ProfileAdd[1].NPhases = 3;
  // The three counts start above zero so that the emptying done for a single profile can be seen
  // in their sum further down.
  g::NPeaks = 5;
  g::NBackground = 7;
  g::NHklRefl = 3;
  tvar_graphics::plot_remake();
  EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "single");
  EXPECT_TRUE(g::PRFloaded);
  EXPECT_EQ(g::ProfilePRFactive, 1);
  EXPECT_EQ(g::NPhasesPRF, 3);
  // The band is 0.14 of the height 1000 and is split into 44 steps of about 3.18 for three phases.
  // Row 0 starts 10 steps below the top of the band, rows are 8 steps apart and each is 7 steps
  // high: 140 - 10 * 3.18 - 140 gives -31.8, and row 2 starts 26 steps down, at -82.7.
  EXPECT_FLOAT_EQ(g::TickBand, 140.f);
  EXPECT_FLOAT_EQ(tvar_graphics::TickStep, 140.f / 44.f);
  EXPECT_FLOAT_EQ(g::TickBase, -140.f);
  EXPECT_NEAR(g::TickBase + g::TickTop[0], -31.8f, 0.05f);
  EXPECT_NEAR(g::TickBase + g::TickBottom[0], -54.1f, 0.05f);
  EXPECT_NEAR(g::TickBase + g::TickTop[2], -82.7f, 0.05f);
  EXPECT_NEAR(g::TickBase + g::TickBottom[2], -105.0f, 0.05f);
  // The difference curve reaches 0.2 of the height below ymin, deeper than the tick band, so it
  // sets the bottom of the view. The top gets a margin of 0.05 * 1000.
  EXPECT_FLOAT_EQ(g::YminDiff, -200.f);
  EXPECT_FLOAT_EQ(g::ViewYmin, -200.f);
  EXPECT_FLOAT_EQ(g::ViewYmax, 1050.f);
  EXPECT_EQ(g::PatFirst, 1);
  EXPECT_EQ(g::PatLast, 1);
  EXPECT_EQ(g::NPeaks + g::NBackground + g::NHklRefl, 0);
  for (int id : {cmd::MenuProfileFitting, cmd::FittingEnable, cmd::FittingDisable,
                 cmd::MenuPeakDetection, cmd::PeaksEnable, cmd::PeaksDisable, cmd::MenuBackground,
                 cmd::BackgroundEnable, cmd::BackgroundDisable, cmd::HklGen})
    EXPECT_FALSE(ui::detail::item(id).enabled) << id;
  EXPECT_TRUE(ui::detail::item(cmd::OpenProfileFile).enabled);
  EXPECT_TRUE(ui::detail::item(cmd::To2theta).enabled);
  // The picture is drawn with the new view.
  EXPECT_FLOAT_EQ(g::DrawnYmin, -200.f);
  EXPECT_FLOAT_EQ(g::DrawnXmax, g::ViewXmax);
}

TEST_F(Ranges, RemakeOfSeveralProfilesChoosesMultiAndWatchesTheScatteringVariable) {
  put_data_profile(1, 201, 10.f, 0.1f);
  put_data_profile(2, 201, 10.f, 0.1f, 1.f);
  g::NPeaks = 4;
  tvar_graphics::plot_remake();
  EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
  EXPECT_FALSE(g::PRFloaded);
  EXPECT_FALSE(g::MixedScatVar);
  EXPECT_EQ(g::NPeaks, 4) << "the lists are emptied only for one profile";
  EXPECT_EQ(g::PatLast, 2);
  // Without tick rows or a difference curve both margins are the same, 5 percent of the data
  // height.
  float d = g::DataYmax - g::DataYmin;
  EXPECT_FLOAT_EQ(g::ViewYmin, g::DataYmin - 0.05f * d);
  EXPECT_FLOAT_EQ(g::ViewYmax, g::DataYmax + 0.05f * d);
  EXPECT_TRUE(ui::detail::item(cmd::To2theta).enabled);

  // One profile with another scattering variable is enough to switch both conversions off. The
  // flag and the menu follow at the next remake, so it has to be called again.
  put_data_profile(3, 201, 1000.f, 10.f);
  g::ProfileBas[3].scat_var = "TOF";
  tvar_graphics::plot_remake();
  EXPECT_TRUE(g::MixedScatVar);
  EXPECT_FALSE(ui::detail::item(cmd::To2theta).enabled);
  EXPECT_FALSE(ui::detail::item(cmd::ToTof).enabled);
}

TEST_F(Ranges, RemakeWithoutProfilesDrawsTheStartPictureAndOtherModesStop) {
  g::ProgName = "Tessivar-2006";
  tvar_graphics::plot_remake();
  bool named = false;
  for (const auto& p : ui::bitmap_picture(g::PlotBitmap).prims)
    named = named || p.text == "Tessivar-2006";
  EXPECT_TRUE(named);
  put_data_profile(1, 11, 10.f, 1.f);
  // With a profile loaded this is no longer the empty case above, and a mode that the routine does
  // not handle shows its box before the stop is thrown.
  g::PlotMode = "graph3d";
  EXPECT_THROW(tvar_graphics::plot_remake(), ui::ProgramStop);
  ASSERT_FALSE(ui_script::boxes().empty());
  EXPECT_EQ(ui_script::boxes().back().text,
            "Fault /tvar_graphics/Plot_ReMake/02 mode invalid por this subroutine");
}

TEST_F(Ranges, FocusFitsTheYViewToThePointsInsideTheXView) {
  put_data_profile(1, 1101, 10.f, 0.1f);
  tvar_graphics::plot_remake();
  // Between the peaks only the background shows.
  g::ViewXmin = 35.f;
  g::ViewXmax = 40.f;
  tvar_graphics::calcfocus();
  // The view limits themselves are excluded, so the outermost points that count are 35.1 and 39.9.
  // The background falls with x here, which makes the right one the lowest.
  float lo = pattern_y(40.f - 0.1f), hi = pattern_y(35.f + 0.1f);
  float e = 0.05f * (hi - lo);
  EXPECT_NEAR(g::ViewYmin, lo - e, 0.05f);
  EXPECT_NEAR(g::ViewYmax, hi + e, 0.05f);
  tvar_graphics::plot_redraw();
  EXPECT_FLOAT_EQ(g::DrawnYmin, g::ViewYmin);
  EXPECT_FLOAT_EQ(g::DrawnXmin, 35.f);
  // A view that holds no point keeps its Y range (the ends are not inside).
  float ymin = g::ViewYmin, ymax = g::ViewYmax;
  // The neighbouring points lie at 10.0 and 10.1, one on either side of this view.
  g::ViewXmin = 10.02f;
  g::ViewXmax = 10.08f;
  tvar_graphics::calcfocus();
  EXPECT_FLOAT_EQ(g::ViewYmin, ymin);
  EXPECT_FLOAT_EQ(g::ViewYmax, ymax);
}

TEST_F(Ranges, FocusOnAProfileFileLaysTheTickRowsOutAgain) {
  put_prf_profile(1);
  tvar_graphics::plot_remake();
  struct Case {
    bool show_diff, show_refl;
  } cases[] = {{true, true}, {false, true}, {false, false}};
  // The state carries over from case to case, yet the expected band is the same each time: focus
  // must work from the points in view and not from the Y view that the previous case left.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.show_diff) + std::to_string(c.show_refl));
    g::ShowYdiff = c.show_diff;
    g::ShowRefl = c.show_refl;
    g::ViewXmin = 35.f;
    g::ViewXmax = 40.f;
    tvar_graphics::calcfocus();
    float lo = pattern_y(40.f - 0.1f), hi = pattern_y(35.f + 0.1f);
    float e = 0.05f * (hi - lo), ymin = lo - e, h = (hi + e) - ymin, band = 0.14f * h;
    EXPECT_NEAR(g::TickBase, ymin - band, 0.05f);
    EXPECT_NEAR(g::YminDiff, ymin - 0.2f * h, 0.05f);
    EXPECT_NEAR(tvar_graphics::TickStep, band / 36.f, 1e-3f);
    EXPECT_NEAR(g::TickTop[1], band - 18.f * band / 36.f, 1e-3f);
    // The lowest thing shown decides the bottom: the difference curve if it is on, else the foot
    // of the second tick row, else the margin below the points.
    float expected = c.show_diff   ? ymin - 0.2f * h
                     : c.show_refl ? g::TickBase + g::TickBottom[1]
                                   : ymin;
    EXPECT_NEAR(g::ViewYmin, expected, 0.05f);
    EXPECT_FLOAT_EQ(g::TickBand, 0.14f * (g::ProfileBas[1].ymax - g::ProfileBas[1].ymin)) << "kept";
  }
}

// A flat profile and a single point have no range to scale over; the view
// gets one around them and nothing in the picture divides by zero.
TEST_F(Ranges, DegenerateRangesAreWidenedBeforeDrawing) {
  // The single point has no width in x either, as it starts and ends at 30. The profile at zero
  // catches a widening in proportion to the value, which would add nothing.
  struct Case {
    const char* what;
    int npts;
    float y;
  } cases[] = {{"flat", 200, 150.f}, {"single point", 1, 150.f}, {"flat at zero", 50, 0.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for all the cases, so the globals are reset by hand before each profile is
    // put in.
    tvar_initialize::init_val();
    tvar_initialize::set_mode_none();
    put_data_profile(1, c.npts, 30.f, 0.05f);
    auto& b = g::ProfileBas[1];
    std::fill(b.y.begin(), b.y.end(), c.y);
    // The intensities were overwritten after the profile was put in, so its limits have to be
    // taken again before the layout uses them.
    set_limits(b);
    tvar_graphics::plot_remake();
    EXPECT_LT(g::ViewXmin, g::ViewXmax);
    EXPECT_LT(g::ViewYmin, g::ViewYmax);
    EXPECT_LE(g::ViewYmin, c.y);
    EXPECT_GE(g::ViewYmax, c.y);
    EXPECT_LE(g::ViewXmin, 30.f);
    EXPECT_GE(g::ViewXmax, b.x.back());
    const auto& pic = ui::bitmap_picture(g::PlotBitmap);
    ASSERT_FALSE(pic.prims.empty());
    for (const auto& p : pic.prims)
      for (const auto& q : p.pts) {
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        // Marks and curves must stay inside the plot frame; primitives of other roles need only
        // have finite coordinates.
        if (p.role == ui::Role::Marks || p.role == ui::Role::Curve) {
          EXPECT_GE(q.x, 180.f);
          EXPECT_LE(q.x, 1020.f);
          EXPECT_GE(q.y, 120.f);
          EXPECT_LE(q.y, 680.f);
        }
      }
    EXPECT_FALSE(with_role(pic, ui::Role::XScale).empty());
    EXPECT_FALSE(with_role(pic, ui::Role::YScale).empty());
  }
}

}  // namespace
