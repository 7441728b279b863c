// The calculation mode on the script front: the overlays of the picked
// points, the peak list and the background points as the window's
// primitives, and the picking of those points with mouse clicks.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace g = tvar_param_global;
using ui::PrimType;

void load() {
  profile_fixtures::put_data_profile(1, 1101, 10.f, 0.1f);
  tvar_graphics::plot_remake();
}

// What was drawn on the window after the copied bitmap.
std::vector<ui::Primitive> overlay() {
  const auto& w = ui::window_picture(0).prims;
  const auto& b = ui::bitmap_picture(g::PlotBitmap).prims;
  return {w.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), w.size())), w.end()};
}

int count(const std::vector<ui::Primitive>& v, PrimType t) {
  return static_cast<int>(
      std::count_if(v.begin(), v.end(), [t](const auto& p) { return p.type == t; }));
}

// Device position of a data point in the view, inside the plot frame.
ui::GPoint device(float x, float y) {
  const float w = static_cast<float>(ui::winfowindow(1)),
              h = static_cast<float>(ui::winfowindow(2));
  return {w * (0.15f + 0.7f * (x - g::ViewXmin) / (g::ViewXmax - g::ViewXmin)),
          h * (1.f - (0.15f + 0.7f * (y - g::ViewYmin) / (g::ViewYmax - g::ViewYmin)))};
}

ui::GPoint centre(const ui::Primitive& p) {
  return {0.5f * (p.pts[0].x + p.pts[1].x), 0.5f * (p.pts[0].y + p.pts[1].y)};
}

void set_view(float x0, float x1, float y0, float y1) {
  g::ViewXmin = x0;
  g::ViewXmax = x1;
  g::ViewYmin = y0;
  g::ViewYmax = y1;
}

TEST(CalcOverlays, ProfileFittingPicks) {
  ProgramRun run;
  ui_script::step([] {
    load();
    tvar_initialize::set_mode_calculation(1);
    tvar_initialize::init_prof_fitting();
    set_view(0.f, 100.f, 0.f, 1000.f);
    g::FitBkg[0] = {20.f, 100.f, true};
    g::FitPeaks[0].x = 30.f;
    g::FitPeaks[0].y = 500.f;
    g::FitPeaks[0].set = true;
    tvar_graphics::plot_redraw();
    // One background point: its marker only, even with a peak stored.
    auto o = overlay();
    EXPECT_EQ(count(o, PrimType::Ellipse), 2);
    EXPECT_EQ(count(o, PrimType::Polyline), 0);
    ASSERT_EQ(o.size(), 2u);
    // The olive ring out to 0.6 units and the dark-blue disc of 0.5 units.
    const float unit = 0.7f * static_cast<float>(ui::winfowindow(1)) / 100.f;
    EXPECT_EQ(o[0].colour, static_cast<std::uint32_t>(ui::wrgb(128, 128, 0)));
    EXPECT_EQ(o[1].colour, static_cast<std::uint32_t>(ui::wrgb(0, 0, 200)));
    EXPECT_EQ(o[1].fill, ui::FillSolid);
    EXPECT_NEAR(o[0].pts[1].x - o[0].pts[0].x, 1.2f * unit, 0.05f);
    EXPECT_NEAR(o[1].pts[1].x - o[1].pts[0].x, 1.0f * unit, 0.05f);
    EXPECT_NEAR(centre(o[1]).x, device(20.f, 100.f).x, 0.5f);
    EXPECT_NEAR(centre(o[1]).y, device(20.f, 100.f).y, 0.5f);

    // Two background points and three peaks, the second without its half point.
    g::FitBkg[1] = {80.f, 200.f, true};
    g::FitPeaks[0] = {"", 10.f, 600.f, true, 9.8f, 300.f, 0.4f, true};
    g::FitPeaks[1] = {"", 50.f, 700.f, true, 0.f, 0.f, 0.f, false};
    g::FitPeaks[2] = {"", 60.f, 800.f, true, 59.f, 400.f, 2.f, true};
    tvar_graphics::plot_redraw();
    o = overlay();
    EXPECT_EQ(count(o, PrimType::Ellipse), 2 * (2 + 3 + 1));
    std::vector<ui::Primitive> lines;
    for (const auto& p : o)
      if (p.type == PrimType::Polyline) lines.push_back(p);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].colour, 0u) << "black background line";
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(lines[static_cast<std::size_t>(i)].colour,
                static_cast<std::uint32_t>(ui::wrgb(0, 0, 255)));
    // Peak 1's height line ends on the background line at x = 10.
    const float bl = 100.f + (200.f - 100.f) / 60.f * (10.f - 20.f);
    EXPECT_NEAR(lines[1].pts[1].y, device(10.f, bl).y, 0.5f);
    // Its half-width marks at 9.8 and 10.2, joined at the half height.
    EXPECT_NEAR(lines[2].pts[0].x, device(9.8f, 300.f).x, 0.5f);
    EXPECT_NEAR(lines[2].pts[1].x, device(10.2f, 300.f).x, 0.5f);
    EXPECT_NEAR(lines[2].pts[0].y, device(9.8f, 300.f).y, 0.5f);
    // Nothing of peak 3.
    for (const auto& p : o)
      if (p.type == PrimType::Ellipse) EXPECT_GT(std::fabs(centre(p).x - device(60.f, 0.f).x), 5.f);
    // All on the window, clipped to the frame; nothing in the bitmap.
    const float w = static_cast<float>(ui::winfowindow(1)),
                h = static_cast<float>(ui::winfowindow(2));
    for (const auto& p : o) {
      EXPECT_TRUE(p.clipped);
      EXPECT_NEAR(p.clip_lo.x, 0.15f * w, 1.f);
      EXPECT_NEAR(p.clip_hi.y, 0.85f * h, 1.f);
    }
    EXPECT_EQ(count(ui::bitmap_picture(g::PlotBitmap).prims, PrimType::Ellipse), 0);

    // Two background points at one abscissa: no division by zero.
    g::FitBkg[1].x = 20.f;
    tvar_graphics::plot_redraw();
    for (const auto& p : overlay())
      for (const auto& q : p.pts) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(CalcOverlays, PeakBarsAndBackgroundLines) {
  ProgramRun run;
  ui_script::step([] {
    load();
    tvar_initialize::set_mode_calculation(2);
    set_view(10.f, 110.f, -300.f, 4000.f);
    g::NPeaks = 2;
    g::Peaks[0] = {28.4f, 3000.f, 180.f};
    g::Peaks[1] = {47.3f, 1800.f, 170.f};
    tvar_graphics::plot_redraw();
    auto o = overlay();
    ASSERT_EQ(o.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(o[i].line_width, 2.f);
      EXPECT_EQ(o[i].colour, 0u);
      // From the bottom of the view, not from zero intensity.
      EXPECT_NEAR(o[i].pts[0].y, device(0.f, -300.f).y, 0.5f);
      EXPECT_NEAR(o[i].pts[1].y, device(0.f, g::Peaks[i].y).y, 0.5f);
    }
    tvar_initialize::set_mode_calculation(3);
    g::NBackground = 1;
    g::Background[0] = {20.f, 190.f};
    tvar_graphics::plot_redraw();
    EXPECT_TRUE(overlay().empty()) << "a single point is not drawn";
    g::NBackground = 2;
    g::Background[1] = {60.f, 170.f};
    tvar_graphics::plot_redraw();
    o = overlay();
    EXPECT_EQ(count(o, PrimType::Polyline), 1);
    EXPECT_EQ(count(o, PrimType::Ellipse), 4);
    EXPECT_EQ(o[0].colour, static_cast<std::uint32_t>(ui::wrgb(0, 0, 255)));
    EXPECT_EQ(o[0].line_width, 2.f);
  });
  // An expose draws the overlay again over the bitmap.
  ui_script::expose();
  ui_script::step([] { EXPECT_EQ(count(overlay(), PrimType::Ellipse), 4); });
  EXPECT_EQ(run.run(), 0);
}

// --- picking with the mouse

// A click (move, press, release) at a data point of the drawn plot.
void click(float x, float y) {
  ui_script::step([=] {
    float gx = 0.f, gy = 0.f;
    ui::ipgunitstogrunits(x, y, gx, gy);
    ui_script::mouse(ui::MouseMove, 0, gx, gy);
    ui_script::mouse(ui::MouseButDown, 1, gx, gy);
    ui_script::mouse(ui::MouseButUp, 1, gx, gy);
  });
}

std::vector<std::string> box_texts() {
  std::vector<std::string> t;
  for (const auto& b : ui_script::boxes()) t.push_back(b.text);
  ui_script::clear_boxes();
  return t;
}

TEST(CalcPicking, ProfileFittingPicksInOrderAndTheResultDialog) {
  ProgramRun run;
  ui_script::step([] {
    load();
    ui_script::clear_boxes();
    // The picks of an earlier fit, which Enable clears.
    g::FitBkg[0] = {1.f, 2.f, true};
    ASSERT_TRUE(ui::menu_item(cmd::FittingEnable).enabled) << "profile fitting can be entered";
  });
  ui_script::command(cmd::FittingEnable);
  ui_script::step([] {
    EXPECT_EQ(g::CalcMode, 1);
    EXPECT_FALSE(g::FitBkg[0].set);
    EXPECT_FALSE(ui::menu_item(cmd::FittingEnable).enabled);
    EXPECT_TRUE(ui::menu_item(cmd::FittingOk).enabled);
  });
  click(30.f, 200.f);
  click(25.f, 150.f);  // refused: left of the first point
  ui_script::step([] {
    EXPECT_TRUE(g::FitBkg[0].set);
    EXPECT_FALSE(g::FitBkg[1].set);
    EXPECT_NEAR(g::FitBkg[0].x, 30.f, 1e-3f);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{
                  "ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value"});
  });
  click(70.f, 180.f);
  click(80.f, 500.f);  // refused: outside the interval
  click(47.3f, 1900.f);
  click(47.5f, 2000.f);  // half point above the peak
  ui_script::step([] {
    EXPECT_TRUE(g::FitBkg[1].set);
    EXPECT_TRUE(g::FitPeaks[0].set);
    EXPECT_NEAR(g::FitPeaks[0].x, 47.3f, 1e-3f);
    EXPECT_FALSE(g::FitPeaks[0].sethalf);
    EXPECT_NEAR(g::FitPeaks[0].fwhm, 0.4f, 1e-3f) << "the width is computed all the same";
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"ERROR: The point is out of\r        the selected interval",
                                        "ERROR: The selection of FWHM is non consistent"}));
  });
  click(47.5f, 950.f);  // on the right: mirrored
  click(30.f, 900.f);   // a peak exactly on a background point's abscissa
  // Outside the drawn plot nothing happens.
  ui_script::step([] {
    ui_script::mouse(ui::MouseMove, 0, 20.f, 20.f);
    ui_script::mouse(ui::MouseButDown, 1, 20.f, 20.f);
    ui_script::mouse(ui::MouseButUp, 1, 20.f, 20.f);
  });
  ui_script::step([] {
    EXPECT_TRUE(g::FitPeaks[0].sethalf);
    EXPECT_NEAR(g::FitPeaks[0].xhalf, 47.1f, 1e-3f);
    EXPECT_NEAR(g::FitPeaks[0].fwhm, 0.4f, 1e-3f);
    EXPECT_TRUE(g::FitPeaks[1].set);
    EXPECT_NEAR(g::FitPeaks[1].x, 30.f, 1e-3f);
    EXPECT_FALSE(g::FitPeaks[1].sethalf);
    EXPECT_TRUE(box_texts().empty());
  });
  // The result table holds the one complete peak.
  ui_script::answer_dialog(dlg::fitting_start::Id, dlg::fitting_start::Ok, [] {
    EXPECT_EQ(ui::grid_rows(dlg::fitting_start::PeaksGrid), 1);
    float v = 0.f;
    ui::wgridgetcellreal(dlg::fitting_start::PeaksGrid, 2, 1, v);
    EXPECT_NEAR(v, 47.3f, 1e-2f);
    ui::wgridgetcellreal(dlg::fitting_start::PeaksGrid, 6, 1, v);
    EXPECT_NEAR(v, 0.4f, 1e-2f);
    ui::wdialoggetreal(dlg::fitting_start::Xmin, v);
    EXPECT_NEAR(v, 30.f, 1e-2f);
  });
  ui_script::command(cmd::FittingOk);
  ui_script::step([] {
    EXPECT_EQ(g::CalcMode, 0);
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "single");
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(CalcPicking, PeakListInsertDeleteAndSave) {
  ProgramRun run;
  ui_script::step([] {
    load();
    ui_script::clear_boxes();
  });
  ui_script::command(cmd::PeaksEnable);
  click(40.f, 500.f);  // both flags off: nothing
  ui_script::step([] {
    EXPECT_EQ(g::NPeaks, 0);
    EXPECT_TRUE(box_texts().empty());
    g::Peaks[0].bkg = 99.f;  // a stale value in the empty list
  });
  ui_script::command(cmd::PeaksInsert);
  click(40.f, 500.f);
  ui_script::step([] { EXPECT_EQ(g::Peaks[0].bkg, 0.f) << "no neighbour, no background"; });
  click(20.f, 300.f);
  click(60.f, 700.f);
  ui_script::step([] {
    ASSERT_EQ(g::NPeaks, 3);
    EXPECT_NEAR(g::Peaks[0].x, 20.f, 1e-3f);
    EXPECT_NEAR(g::Peaks[2].x, 60.f, 1e-3f);
    g::Peaks[0].bkg = 10.f;
    g::Peaks[1].bkg = 20.f;
    g::Peaks[2].bkg = 30.f;
  });
  click(50.f, 100.f);
  click(15.f, 100.f);
  click(90.f, 100.f);
  ui_script::step([] {
    ASSERT_EQ(g::NPeaks, 6);
    const float want_x[] = {15, 20, 40, 50, 60, 90}, want_b[] = {10, 10, 20, 25, 30, 30};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(g::Peaks[static_cast<std::size_t>(i)].x, want_x[i], 1e-3f);
      EXPECT_FLOAT_EQ(g::Peaks[static_cast<std::size_t>(i)].bkg, want_b[i]);
    }
  });
  ui_script::command(cmd::PeaksDelete);
  click(40.5f, 3000.f);  // within 1 % of the view's width; the height does not matter
  click(75.f, 100.f);
  ui_script::step([] {
    EXPECT_EQ(g::NPeaks, 5);
    EXPECT_NEAR(g::Peaks[2].x, 50.f, 1e-3f);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"No peaks found in this position for removing"});
  });
  // The list goes to the peak file and reads back.
  ui_script::answer_file((run.dir() / "peaks.txt").string());
  ui_script::command(cmd::SavePeaksFree);
  ui_script::step([&] {
    std::ifstream in(run.dir() / "peaks.txt");
    std::vector<std::string> l;
    for (std::string s; std::getline(in, s);) l.push_back(s);
    ASSERT_EQ(l.size(), 3u + 5u);
    for (int i = 0; i < 5; ++i) {
      const std::string& r = l[static_cast<std::size_t>(3 + i)];
      EXPECT_NEAR(std::stof(r.substr(0, 15)), g::Peaks[static_cast<std::size_t>(i)].x, 1e-4f);
      EXPECT_NEAR(std::stof(r.substr(15, 15)), g::Peaks[static_cast<std::size_t>(i)].y, 1e-2f);
      EXPECT_NEAR(std::stof(r.substr(30, 15)), g::Peaks[static_cast<std::size_t>(i)].bkg, 1e-4f);
    }
    // A full list refuses the next peak.
    g::NPeaks = g::MaxPeaks - 1;
  });
  ui_script::command(cmd::PeaksInsert);
  click(30.f, 100.f);
  click(31.f, 100.f);
  ui_script::step([] {
    EXPECT_EQ(g::NPeaks, g::MaxPeaks);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"The limit number of peaks has been attained!"});
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(CalcPicking, BackgroundPointsInsertAndDeleteByBothCoordinates) {
  ProgramRun run;
  ui_script::step([] {
    load();
    ui_script::clear_boxes();
  });
  ui_script::command(cmd::BackgroundEnable);
  ui_script::command(cmd::BackgroundInsert);
  click(60.f, 200.f);
  click(20.f, 190.f);
  ui_script::step([] {
    ASSERT_EQ(g::NBackground, 2);
    EXPECT_NEAR(g::Background[0].x, 20.f, 1e-3f);
  });
  ui_script::command(cmd::BackgroundDelete);
  click(60.f, 500.f);  // right abscissa, too high
  ui_script::step([] {
    EXPECT_EQ(g::NBackground, 2);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"No background point found in this position for removing"});
  });
  click(60.2f, 200.f);
  ui_script::step([] {
    ASSERT_EQ(g::NBackground, 1);
    EXPECT_NEAR(g::Background[0].x, 20.f, 1e-3f);
    g::NBackground = g::MaxBackground - 1;
  });
  ui_script::command(cmd::BackgroundInsert);
  click(30.f, 100.f);
  click(31.f, 100.f);
  ui_script::step([] {
    EXPECT_EQ(g::NBackground, g::MaxBackground);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"The limit number of background points has been attained!"});
  });
  EXPECT_EQ(run.run(), 0);
}

}  // namespace
