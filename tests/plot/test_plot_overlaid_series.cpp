// Many overlaid profiles: the picture holds every shown profile's marks and
// line in the order of the table, with every point, and the image painted
// from it is the same whether the curves are reduced on one thread or on
// several, and whether what later profiles hide is left out or painted; a
// redraw lets go of the last picture before it draws the next.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <tuple>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_render_raster_internal.h"

namespace {

namespace g = tvar_param_global;
using namespace profile_fixtures;
using ui::PrimType;
using ui::Role;

// What identifies a drawn data set: its kind, colour, number of points and
// first and last device points.
using Drawn = std::tuple<PrimType, std::uint32_t, std::size_t, float, float, float, float>;

std::vector<Drawn> data_sets(const ui::Picture& pic) {
  std::vector<Drawn> out;
  for (const auto& p : pic.prims)
    if (p.role == Role::Curve || p.role == Role::Marks)
      out.emplace_back(p.type, p.colour, p.pts.size(), p.pts.front().x, p.pts.front().y,
                       p.pts.back().x, p.pts.back().y);
  return out;
}

class OverlaidSeries : public ::testing::Test {
 protected:
  void SetUp() override { start_program(1200, 800); }
  void TearDown() override {
    ui::detail::set_raster_threads(0);
    ui::detail::raster::set_skip_hidden(true);
  }
  float device_x(float x) {
    return 180.f + (x - g::DrawnXmin) / (g::DrawnXmax - g::DrawnXmin) * 840.f;
  }
  float device_y(float y) {
    return 680.f - (y - g::DrawnYmin) / (g::DrawnYmax - g::DrawnYmin) * 560.f;
  }
};

TEST_F(OverlaidSeries, EveryShownProfileIsDrawnInTableOrderWithAllItsPoints) {
  for (int k = 1; k <= 5; ++k) put_data_profile(k, 400 + 100 * k, 10.f, 0.2f, 0.3f * k);
  g::ShowProfile[3] = false;
  g::Prefs.ProfStyle[4].LineType = -1;  // profile 5: marks only
  g::Prefs.ShowExclReg = true;
  g::ProfileAdd[2].NExclReg = 1;
  g::ProfileAdd[2].ExclRegMin[0] = 30.f;
  g::ProfileAdd[2].ExclRegMax[0] = 40.f;
  tvar_graphics::plot_remake();
  const auto got = data_sets(ui::bitmap_picture(g::PlotBitmap));

  std::vector<Drawn> want;
  auto add = [&](PrimType t, int colour, const g::typebas& b, std::size_t first, std::size_t n) {
    const std::size_t last = first + n - 1;
    want.emplace_back(t, static_cast<std::uint32_t>(colour), n, device_x(b.x[first]),
                      device_y(b.y[first]), device_x(b.x[last]), device_y(b.y[last]));
  };
  for (int k : {1, 2, 4, 5}) {
    const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    const g::PlotStyle& s = g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)];
    const auto n = static_cast<std::size_t>(b.npts);
    add(PrimType::Marker, s.MarkerColour, b, 0, n);
    if (s.LineType >= 0) add(PrimType::Polyline, s.LineColour, b, 0, n);
    if (k == 2) {
      // 30.0 .. 40.0 in steps of 0.2 from 10.0: points 100 to 150.
      add(PrimType::Marker, g::Prefs.ExclRegColour, b, 100, 51);
      add(PrimType::Polyline, g::Prefs.ExclRegColour, b, 100, 51);
    }
  }
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i]));
    EXPECT_EQ(std::get<1>(got[i]), std::get<1>(want[i]));
    EXPECT_EQ(std::get<2>(got[i]), std::get<2>(want[i]));
    EXPECT_NEAR(std::get<3>(got[i]), std::get<3>(want[i]), 1e-2f);
    EXPECT_NEAR(std::get<4>(got[i]), std::get<4>(want[i]), 1e-2f);
    EXPECT_NEAR(std::get<5>(got[i]), std::get<5>(want[i]), 1e-2f);
    EXPECT_NEAR(std::get<6>(got[i]), std::get<6>(want[i]), 1e-2f);
  }
}

TEST_F(OverlaidSeries, TheImageIsTheSameWhateverTheNumberOfThreads) {
  // Dense curves (more points than four per pixel column) and sparse ones,
  // overlapping, so that the order of painting shows in the pixels.
  for (int k = 1; k <= 30; ++k) {
    const int n = k % 3 == 0 ? 300 : 6000;
    put_data_profile(k, n, 10.f, 110.f / static_cast<float>(n - 1), 0.05f * k);
  }
  tvar_graphics::plot_remake();
  const ui::Picture& pic = ui::bitmap_picture(g::PlotBitmap);
  const QImage one = profile_fixtures::painted(pic, 1);
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(profile_fixtures::painted(pic, threads) == one);
  }
  // The window shows that image too.
  EXPECT_TRUE(ui::window_image(0) == one);
  // And the curves are on it: a pixel under the first profile's peak is not
  // the plot area's colour.
  int marked = 0;
  for (int y = 120; y < 680; ++y)
    if (one.pixel(static_cast<int>(device_x(28.45f)), y) != one.pixel(1000, 130)) ++marked;
  EXPECT_GT(marked, 20);
}

TEST_F(OverlaidSeries, AScanHiddenByTheNextOnesLeavesTheImageAsPaintingEveryScanGives) {
  // A series of scans, each a little higher than the one before and its
  // peak a little to the right: every scan but the last ones lies under the
  // marks of those drawn after it, and shows at its edges.
  start_program(800, 600);
  const int scans = 60, n = 4500;
  for (int k = 1; k <= scans; ++k) {
    put_data_profile(k, n, 10.f, 100.f / n, 0.01f * k);
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    for (auto& y : b.y) y += 2.f * k;
    set_limits(b);
  }
  tvar_graphics::plot_remake();
  const ui::Picture& pic = ui::bitmap_picture(g::PlotBitmap);
  const QImage every = profile_fixtures::painted(pic, 1, false);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(profile_fixtures::painted(pic, threads) == every);
  }
  EXPECT_TRUE(ui::window_image(0) == every) << "the window shows it too";
}

}  // namespace

namespace {

// Whether a picture holds a primitive whose points are those given.
bool holds(const ui::Picture& pic, const ui::Points& pts) {
  return std::any_of(pic.prims.begin(), pic.prims.end(),
                     [&](const ui::Primitive& p) { return p.pts.shares(pts); });
}

TEST_F(OverlaidSeries, ANewPictureBeginsWithTheLastOneLetGoOf) {
  // The window shares the points of the picture put on it; a redraw must
  // not keep them while it draws the next one (a series' points would be
  // held twice). At rest the window shows the new picture.
  for (int k = 1; k <= 3; ++k) put_data_profile(k, 2000, 10.f, 0.05f, 0.3f * k);
  tvar_graphics::plot_remake();
  const ui::Picture& shown = ui::window_picture(0);
  const auto curve = std::find_if(shown.prims.begin(), shown.prims.end(),
                                  [](const ui::Primitive& p) { return p.role == Role::Curve; });
  ASSERT_NE(curve, shown.prims.end());
  const ui::Points held = curve->pts;
  tvar_graphics::detail::begin_picture();
  EXPECT_FALSE(holds(ui::window_picture(0), held));
  EXPECT_FALSE(holds(ui::bitmap_picture(g::PlotBitmap), held));
  tvar_graphics::plot_redraw();
  EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(g::PlotBitmap));
  EXPECT_EQ(data_sets(ui::window_picture(0)), data_sets(ui::bitmap_picture(g::PlotBitmap)));
  EXPECT_EQ(data_sets(ui::window_picture(0)).size(), 6u);
}

}  // namespace
