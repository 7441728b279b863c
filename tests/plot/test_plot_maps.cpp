// The Z matrix, the contour map, the stacked 3-D and surface pictures, and
// the mouse on them, through the program's own code on the script front.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <array>
#include <cmath>
#include <cstdlib>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace {

namespace g = tvar_param_global;
using profile_fixtures::with_role;
namespace tg = tvar_graphics;

const ui::Picture& picture() { return ui::bitmap_picture(g::PlotBitmap); }

std::vector<std::string> texts(ui::Role role) {
  std::vector<std::string> out;
  for (auto* p : with_role(picture(), role))
    if (p->type == ui::PrimType::Text) out.push_back(p->text);
  return out;
}

TEST(ZMatrix, ChecksInTheirOrderAndAFailureKeepsTheOldMatrix) {
  struct Case {
    const char* what;
    void (*setup)();
    float xmin, xmax;
    int first, last;
    const char* message;  // nullptr: builds
  } cases[] = {
      {"x-space refused before anything else",
       [] {
         g::XSpace = "d-space";
         g::ProfileBas[5].x.pop_back();
       },
       0.f, 100.f, 1, 5, "Graphic type not permitted in present xspace"},
      {"size mismatch outside the range", [] { g::ProfileBas[5].x.pop_back(); }, 0.f, 100.f, 1, 3,
       "X Size mismatch data"},
      {"unequal X", [] { g::ProfileBas[4].x[7] += 0.001f; }, 0.f, 100.f, 1, 3, "Data X not equal"},
      {"two patterns", [] {}, 0.f, 100.f, 2, 3, "Numero de datos en Y < 3"},
      {"ten points inside the limits", [] {}, 25.f, 28.05f, 1, 5, "Numero de datos en X < 10"},
      {"eleven points build", [] {}, 25.f, 28.35f, 1, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile_fixtures::start_program();
    series_fixture::put_series(5, 101);
    // The matrix before: built over the whole table.
    int status = 1;
    std::string message;
    tg::prep_zmatrix(0.f, 100.f, 1, 5, status, message);
    ASSERT_EQ(status, 0);
    auto old_x = g::xdata;
    auto old_z = g::zdata;
    c.setup();
    tg::prep_zmatrix(c.xmin, c.xmax, c.first, c.last, status, message);
    if (c.message) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(string_utilities::rtrim(message), c.message);
      EXPECT_EQ(g::xdata, old_x);
      EXPECT_EQ(g::zdata, old_z);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(g::xdata.size(), 11u);
    }
  }
}

TEST(ZMatrix, LimitsOnGridPointsAndTheRowLabels) {
  profile_fixtures::start_program();
  series_fixture::put_series(5, 101);
  int status = 1;
  std::string message;
  // Limits on the first and last grid points leave both out.
  tg::prep_zmatrix(25.f, g::ProfileBas[1].x.back(), 1, 3, status, message);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(g::xdata.size(), 99u);
  EXPECT_EQ(g::zdata.size(), 3u);
  EXPECT_EQ(g::zdata[2][0], g::ProfileBas[3].y[1]);
  struct Case {
    std::vector<float> temps;
    int first, last;
    const char* label;
    std::vector<float> rows;
  } cases[] = {
      {{10, 20, 30, 40, 50}, 1, 3, "Temperature", {10, 20, 30}},
      {{10, 20, 20, 40, 50}, 1, 3, "Pattern", {1, 2, 3}},
      {{10, 30, 20, 40, 50}, 1, 3, "Pattern", {1, 2, 3}},
      {{10, 10, 30, 40, 50}, 1, 3, "Pattern", {1, 2, 3}},
      {{10, 20, 30, 40, 50}, 2, 4, "Temperature", {20, 30, 40}},
      {{50, 40, 30, 20, 10}, 3, 5, "Temperature", {30, 20, 10}},
      {{10, 20, 30, 40, 50}, 2, 5, "Temperature", {20, 30, 40, 50}},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= 5; ++k) g::ProfileBas[k].sample_temp = c.temps[k - 1];
    tg::prep_zmatrix(0.f, 100.f, c.first, c.last, status, message);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(string_utilities::rtrim(g::ZLabel), c.label);
    EXPECT_EQ(g::ZLabel.size(), 30u);
    EXPECT_EQ(g::ydata, c.rows);
  }
}

// The contour picture of a series with the given style.
void draw_contour(int type) {
  g::Prefs.ContType = type;
  int status = 1;
  std::string message;
  tg::prep_zmatrix(0.f, 100.f, 1, g::nperfiles, status, message);
  ASSERT_EQ(status, 0);
  tg::plot_graph2dcontour(g::nperfiles, 0.f, 100.f, 1, g::nperfiles);
}

TEST(ContourMap, StylesLevelsKeyAndClamps) {
  profile_fixtures::start_program();
  series_fixture::put_series(12, 301);
  struct Case {
    int type;
    bool lines, bands;
  } cases[] = {{1, true, false}, {2, true, false},  {3, false, true}, {4, false, true},
               {5, false, true}, {0, false, false}, {6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ContType " + std::to_string(c.type));
    g::Prefs.ContLevels = 8;
    draw_contour(c.type);
    EXPECT_EQ(!with_role(picture(), ui::Role::Contour).empty(), c.lines);
    EXPECT_EQ(!with_role(picture(), ui::Role::Band).empty(), c.bands);
    // Background, frame, title, labels, scales and border in every style.
    EXPECT_FALSE(with_role(picture(), ui::Role::Border).empty());
    EXPECT_FALSE(texts(ui::Role::XScale).empty());
    EXPECT_FALSE(texts(ui::Role::YScale).empty());
    EXPECT_EQ(texts(ui::Role::XLabel), (std::vector<std::string>{"2Theta (degrees)"}));
    EXPECT_FALSE(with_role(picture(), ui::Role::YLabel).empty());
    EXPECT_FLOAT_EQ(g::DrawnXmin, 0.f);
    EXPECT_EQ(g::DrawnPatLast, 12);
  }
  // Style 1's ends take the minimum and maximum colours.
  draw_contour(1);
  bool min_seen = false, max_seen = false;
  for (auto* p : with_role(picture(), ui::Role::Contour)) {
    min_seen = min_seen || p->colour == static_cast<std::uint32_t>(g::Prefs.ContMinZColour);
    max_seen = max_seen || p->colour == static_cast<std::uint32_t>(g::Prefs.ContMaxZColour);
  }
  EXPECT_TRUE(min_seen && max_seen);

  // The custom fill: levels clamped and written back, the key.
  struct Clamp {
    int levels, gran, levels_after, gran_after;
    std::vector<std::string> key;
  } clamps[] = {
      {4, 10, 4, 10, {"1 Min", "2", "3", "4 Max"}},
      {7, 1, 4, 3, {"1 Min", "2", "3", "4 Max"}},
      {25, 60, 20, 50, {}},
      {8, 3, 8, 3, {"1 Min", "2", "3", "4", "5", "6", "7", "8 Max"}},
  };
  for (const Clamp& c : clamps) {
    g::Prefs.ContLevels = c.levels;
    g::Prefs.ContGranularity = c.gran;
    draw_contour(5);
    EXPECT_EQ(g::Prefs.ContLevels, c.levels_after);
    EXPECT_EQ(g::Prefs.ContGranularity, c.gran_after);
    auto key = texts(ui::Role::Key);
    EXPECT_EQ(key.size(), static_cast<std::size_t>(c.levels_after));
    if (!c.key.empty()) EXPECT_EQ(key, c.key);
  }
  EXPECT_EQ(tg::detail::contour_key_texts(20).back(), "20 Max");

  // The title only when its position is not "-none-".
  g::Prefs.TitlePos = 1;
  draw_contour(1);
  EXPECT_TRUE(texts(ui::Role::Title).empty());
  g::Prefs.TitlePos = 3;
  draw_contour(1);
  EXPECT_EQ(texts(ui::Role::Title),
            (std::vector<std::string>{string_utilities::rtrim(g::Prefs.ContTitle)}));
}

TEST(ContourMap, CustomFillBandsRunBetweenTheLevels) {
  // Intensity equal to the abscissa, 25 .. 55: with 4 levels the bands end
  // at 32.5, 40, 47.5 and 55.
  profile_fixtures::start_program();
  series_fixture::put_series(5, 101);
  for (int k = 1; k <= 5; ++k) g::ProfileBas[k].y = g::ProfileBas[k].x;
  const int colours[] = {ui::wrgb(200, 0, 0), ui::wrgb(0, 200, 0), ui::wrgb(0, 0, 200),
                         ui::wrgb(200, 200, 0)};
  for (int k = 0; k < 4; ++k) g::Prefs.ContLevelColour[static_cast<std::size_t>(k)] = colours[k];
  g::Prefs.ContLevels = 4;
  g::Prefs.ContGranularity = 5;
  draw_contour(5);
  auto device_x = [](float x) {
    float gx = 0.f, gy = 0.f;
    ui::ipgunitstogrunits(x, 3.f, gx, gy);
    return ui::user_to_device(gx, gy).x;
  };
  // On the image, along the middle pattern: each band's colour from its
  // lower level to its upper one, and nothing else there.
  const QImage& img = ui::bitmap_image(g::PlotBitmap);
  float gx = 0.f, gy = 0.f;
  ui::ipgunitstogrunits(30.f, 3.f, gx, gy);
  const int row = static_cast<int>(ui::user_to_device(gx, gy).y);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("band " + std::to_string(k + 1));
    const float lo = device_x(25.f + 7.5f * static_cast<float>(k)),
                hi = device_x(32.5f + 7.5f * static_cast<float>(k));
    const QColor want(colours[k] & 0xFF, (colours[k] >> 8) & 0xFF, (colours[k] >> 16) & 0xFF);
    int px = 0, right = 0;
    for (int x = static_cast<int>(lo) + 2; x <= static_cast<int>(hi) - 2; ++x, ++px)
      right += img.pixelColor(x, row) == want;
    EXPECT_GT(px, 50);
    EXPECT_EQ(right, px);
    EXPECT_NE(img.pixelColor(static_cast<int>(lo) - 3, row), want);
    EXPECT_NE(img.pixelColor(static_cast<int>(hi) + 3, row), want);
  }
}

TEST(ContourMap, FlatMatrixAndTheEarlierBuild) {
  profile_fixtures::start_program();
  series_fixture::put_series(4, 101);
  for (int k = 1; k <= 4; ++k) std::fill(g::ProfileBas[k].y.begin(), g::ProfileBas[k].y.end(), 7.f);
  for (int type : {1, 3, 5}) {
    draw_contour(type);
    EXPECT_TRUE(with_role(picture(), ui::Role::Contour).empty());
    EXPECT_TRUE(with_role(picture(), ui::Role::Band).empty());
    EXPECT_FALSE(with_role(picture(), ui::Role::Border).empty());
    EXPECT_FALSE(texts(ui::Role::XScale).empty());
  }
  series_fixture::put_series(4, 101);
  build_variant::earlier = true;
  g::Prefs.ContLevels = 7;
  draw_contour(5);
  EXPECT_TRUE(with_role(picture(), ui::Role::Band).empty()) << "no custom fill there";
  EXPECT_TRUE(texts(ui::Role::Key).empty());
  EXPECT_EQ(g::Prefs.ContLevels, 7) << "no level preference to clamp";
  draw_contour(4);
  EXPECT_FALSE(with_role(picture(), ui::Role::Band).empty());
  build_variant::earlier = false;
}

// n profiles of npts points on a flat background, each with one point far
// above it, the point moving by 7 columns from one profile to the next.
void put_one_point_ridge(int n, int npts, int first_column) {
  series_fixture::put_series(n, npts);
  for (int k = 1; k <= n; ++k) {
    auto& y = g::ProfileBas[static_cast<std::size_t>(k)].y;
    std::fill(y.begin(), y.end(), 100.f);
    y[static_cast<std::size_t>(first_column + 7 * (k - 1))] = 5000.f + 10.f * static_cast<float>(k);
    profile_fixtures::set_limits(g::ProfileBas[static_cast<std::size_t>(k)]);
  }
}

TEST(ContourMap, AOnePointPeakOfAWideSeriesShowsInEveryRow) {
  // 2,401 points on a plot 840 pixels wide: the top level (or band) of each
  // style must appear at every pattern's peak, through the command.
  struct Case {
    int type;
    ui::Role role;
  } cases[] = {{1, ui::Role::Contour},
               {2, ui::Role::Contour},
               {3, ui::Role::Band},
               {4, ui::Role::Band},
               {5, ui::Role::Band}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ContType " + std::to_string(c.type));
    unsetenv("MONDRAKE");
    ui_script::use();
    ui_script::step([&] {
      g::XSpace = "2theta";
      g::XTitle = "2Theta (degrees)";
      put_one_point_ridge(12, 2401, 1001);
      g::Prefs.ContType = c.type;
      g::Prefs.ContLevels = 8;
      tg::plot_remake();
    });
    ui_script::command(cmd::Graph2DContour);
    ui_script::step([&] {
      ASSERT_EQ(string_utilities::rtrim(g::PlotMode), "graph2dcontour");
      const std::uint32_t top = c.type == 5
                                    ? static_cast<std::uint32_t>(g::Prefs.ContLevelColour[7])
                                    : static_cast<std::uint32_t>(g::Prefs.ContMaxZColour);
      for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("pattern " + std::to_string(k));
        // The peak's place on the map, and half a row's height.
        const float x = g::ProfileBas[1].x[static_cast<std::size_t>(1001 + 7 * (k - 1))];
        float gx = 0.f, gy = 0.f, gx1 = 0.f, gy1 = 0.f;
        ui::ipgunitstogrunits(x, static_cast<float>(k), gx, gy);
        ui::ipgunitstogrunits(x, static_cast<float>(k) + 0.5f, gx1, gy1);
        const ui::GPoint at = ui::user_to_device(gx, gy), half = ui::user_to_device(gx1, gy1);
        const float dy = std::fabs(half.y - at.y);
        bool seen = false;
        for (auto* p : with_role(picture(), c.role))
          if (p->colour == top)
            for (const auto& q : p->pts)
              seen = seen || (std::fabs(q.x - at.x) < 3.f && std::fabs(q.y - at.y) <= dy);
        EXPECT_TRUE(seen);
      }
    });
    EXPECT_EQ(tvar_main::run(), 0);
  }
}

TEST(Stacked3D, ShortestProfileColoursAndOneProfile) {
  profile_fixtures::start_program();
  for (int k = 1; k <= 13; ++k)
    profile_fixtures::put_data_profile(k, k == 2 ? 480 : 500, 10.f, 0.1f);
  profile_fixtures::put_data_profile(3, 520, 10.f, 0.1f);
  tg::plot_data_3d(13, 10.f, 60.f, 0.f, 3000.f, 0.f, 22.f);
  auto curves = with_role(picture(), ui::Role::Curve);
  ASSERT_EQ(curves.size(), 13u);
  for (auto* c : curves) EXPECT_EQ(c->pts.size(), 480u);
  EXPECT_EQ(curves[12]->colour, static_cast<std::uint32_t>(g::Prefs.ProfStyle[0].LineColour));
  EXPECT_EQ(curves[1]->colour, static_cast<std::uint32_t>(g::Prefs.ProfStyle[1].LineColour));
  EXPECT_EQ(texts(ui::Role::XLabel), (std::vector<std::string>{"Patterns"}));
  EXPECT_EQ(texts(ui::Role::ZLabel), (std::vector<std::string>{"Intensity (arb. units)"}));
  EXPECT_FALSE(texts(ui::Role::YScale).empty()) << "the abscissa axis has a scale";
  EXPECT_TRUE(texts(ui::Role::XScale).empty()) << "the pattern axis has none";
  // One profile: the pattern axis is widened, the line sits in the middle
  // of the box and spans it.
  tg::plot_data_3d(1, 10.f, 60.f, 0.f, 3000.f, 30.f, 22.f);
  curves = with_role(picture(), ui::Role::Curve);
  ASSERT_EQ(curves.size(), 1u);
  float lo = 1e9f, hi = -1e9f;
  for (auto& p : curves[0]->pts) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  EXPECT_GT(hi - lo, 200.f);
}

TEST(Surface3D, StyleCodesLabelsAndUnits) {
  const int codes[] = {2065, 2065, 513, 33, 17, 5, 2065, 2065};  // SurfType 0..7
  for (int t = 0; t <= 7; ++t) EXPECT_EQ(tg::detail::surface_style_code(t), codes[t]) << t;
  profile_fixtures::start_program();
  series_fixture::put_series(3, 101);
  for (int k = 1; k <= 3; ++k) g::ProfileBas[k].sample_temp = 10.f * k;
  int status = 1;
  std::string message;
  tg::prep_zmatrix(0.f, 100.f, 1, 3, status, message);
  ASSERT_EQ(status, 0);
  for (int type : {1, 2, 3, 4, 5, 9}) {
    g::Prefs.SurfType = type;
    tg::plot_graph3dsurf(0.f, 22.f);
    EXPECT_FALSE(with_role(picture(), ui::Role::Surface).empty()) << type;
  }
  EXPECT_EQ(texts(ui::Role::YLabel), (std::vector<std::string>{"Temperature"}));
  auto ys = texts(ui::Role::YScale);
  ASSERT_FALSE(ys.empty());
  EXPECT_EQ(ys.front(), "10");
  EXPECT_EQ(ys.back(), "30");
  g::ProfileBas[3].sample_temp = 5.f;
  tg::prep_zmatrix(0.f, 100.f, 1, 3, status, message);
  tg::plot_graph3dsurf(0.f, 22.f);
  EXPECT_EQ(texts(ui::Role::YLabel), (std::vector<std::string>{"Pattern"}));
}

TEST(Surface3D, OnePointPeaksKeepTheirHeight) {
  // The highest drawn vertex of each pattern's row stands at the height of
  // that row's peak: a single peak in a series of 2,000 points, and a
  // one-point ridge through 12 profiles of 2,401 points.
  struct Case {
    int n, npts, column;
  } cases[] = {{3, 2000, 1203}, {12, 2401, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.npts));
    profile_fixtures::start_program();
    put_one_point_ridge(c.n, c.npts, c.column);
    int status = 1;
    std::string message;
    tg::prep_zmatrix(0.f, 100.f, 1, c.n, status, message);
    ASSERT_EQ(status, 0);
    g::Prefs.SurfType = 3;
    for (bool turning : {false, true}) {
      SCOPED_TRACE(turning ? "draft while turning" : "at rest");
      tg::plot_graph3dsurf(0.f, 22.f, turning);
      std::vector<ui::GPoint> vertices;
      for (auto* p : with_role(picture(), ui::Role::Surface))
        if (p->type == ui::PrimType::Polygon)
          for (const auto& q : p->pts) vertices.push_back(q);
      ASSERT_FALSE(vertices.empty());
      // At rotation 0 a point's height on the screen does not depend on its
      // abscissa.
      for (int k = 1; k <= c.n; ++k) {
        const auto& b = g::ProfileBas[static_cast<std::size_t>(k)];
        const float peak = b.y[static_cast<std::size_t>(c.column + 7 * (k - 1))];
        const ui::GPoint want =
            ui::pg3d_project(b.x[0], g::ydata[static_cast<std::size_t>(k - 1)], peak);
        bool reached = false;
        for (const auto& q : vertices) reached = reached || std::fabs(q.y - want.y) < 0.01f;
        EXPECT_TRUE(reached) << "pattern " << k;
      }
    }
  }
}

// Whether a device point lies in the box of a text primitive, the box's
// sides shrunk to `f` of the estimated size (character width times length,
// character height), turned by the text's angle.
bool in_text(const ui::Primitive& t, float px, float py, float f) {
  const double w = t.char_width * static_cast<double>(t.text.size()), h = t.char_height;
  const double a = t.angle * 3.14159265358979 / 180.0;
  const double dx = px - t.pts[0].x, dy = py - t.pts[0].y;
  const double lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
  const double x0 = t.align == 1 ? -0.5 * w : t.align == 2 ? -w : 0.0;
  const double cx = x0 + 0.5 * w;
  return std::fabs(lx - cx) <= 0.5 * f * w && std::fabs(ly) <= 0.5 * f * h;
}

// The box of a text primitive on the target (character width times length,
// character height, turned by its angle): centre, half sides, angle.
struct Box {
  double cx, cy, hw, hh, angle;
};

Box box_of(const ui::Primitive& t) {
  const double w = t.char_width * static_cast<double>(t.text.size());
  const double a = t.angle * 3.14159265358979 / 180.0;
  const double mid = (t.align == 1 ? -0.5 * w : t.align == 2 ? -w : 0.0) + 0.5 * w;
  return {t.pts[0].x + mid * std::cos(a), t.pts[0].y - mid * std::sin(a), 0.5 * w,
          0.5 * t.char_height, a};
}

// Whether two turned boxes share any point: no axis of either separates them.
bool overlap(const Box& a, const Box& b) {
  auto axes = [](const Box& t) {
    return std::array<std::array<double, 2>, 2>{
        {{std::cos(t.angle), -std::sin(t.angle)}, {std::sin(t.angle), std::cos(t.angle)}}};
  };
  auto reach = [&](const Box& t, const std::array<double, 2>& k) {
    const auto u = axes(t);
    return t.hw * std::fabs(u[0][0] * k[0] + u[0][1] * k[1]) +
           t.hh * std::fabs(u[1][0] * k[0] + u[1][1] * k[1]);
  };
  for (const Box* t : {&a, &b})
    for (const auto& k : axes(*t))
      if (std::fabs((b.cx - a.cx) * k[0] + (b.cy - a.cy) * k[1]) >= reach(a, k) + reach(b, k))
        return false;
  return true;
}

TEST(Labels3D, AxisLabelsStandClearOfTheNumbersAndOnTheBitmap) {
  // The window as the script front opens it, and a window of 4 by 3; the
  // stacked picture, and the surface with its rows by temperature and by
  // pattern number; intensities of four digits and of six (wide numbers
  // beside the intensity axis). Both start views (0 / 22), and edge-on
  // views: the floor at elevation 0, an axis end-on at rotations 0, 90 and
  // 180.
  struct Case {
    int width, height;  // 0: the window as it is
    int profiles, points;
    float intensity;  // the series' intensities times this
    std::vector<std::string> pictures;
    std::vector<float> rotations, elevations;
  };
  const std::vector<float> edge_on{-180, -90, -45, 0, 40, 90, 120}, steep{0, 22, 45};
  const Case cases[] = {
      {0,
       0,
       300,
       201,
       1.f,
       {"stacked", "surface"},
       {-80, -45, -15, 0, 30, 40, 120, -170},
       {0, 10, 22, 45}},
      {800, 600, 40, 101, 1.f, {"stacked", "surface", "surface by pattern"}, edge_on, steep},
      {0, 0, 12, 101, 100.f, {"stacked", "surface by pattern"}, edge_on, steep}};
  // TESSIVAR_LABELS3D_PNG names a file for the stacked picture at -15 / 0.
  const char* png = std::getenv("TESSIVAR_LABELS3D_PNG");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The data limits set as the program sets them on loading, so that the
    // intensity axis has its real numbers whatever ran before.
    profile_fixtures::start_program();
    ui::detail::Window* window = ui::detail::find_window(0);
    ASSERT_NE(window, nullptr);
    const int width_before = window->width, height_before = window->height;
    if (c.width > 0) {
      window->width = c.width;
      window->height = c.height;
    }
    series_fixture::put_series(c.profiles, c.points);
    for (int k = 1; k <= c.profiles; ++k) {
      g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
      for (float& y : b.y) y *= c.intensity;
      profile_fixtures::set_limits(b);
    }
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    tg::plot_remake();
    ASSERT_LT(g::DataYmin, 200.f * c.intensity);
    ASSERT_GT(g::DataYmax, 1000.f * c.intensity);
    for (const std::string& picture_name : c.pictures) {
      const bool surface = picture_name != "stacked";
      if (surface) {
        const bool by_pattern = picture_name == "surface by pattern";
        for (int k = 1; k <= c.profiles; ++k)
          g::ProfileBas[static_cast<std::size_t>(k)].sample_temp =
              by_pattern ? 0.f : 300.f + 2.f * static_cast<float>(k - 1);
        int status = 1;
        std::string message;
        tg::prep_zmatrix(33.f, 38.f, 1, c.profiles, status, message);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(string_utilities::rtrim(g::ZLabel), by_pattern ? "Pattern" : "Temperature");
      }
      for (float rot : c.rotations)
        for (float elev : c.elevations) {
          const std::string view = picture_name + " " + std::to_string(static_cast<int>(rot)) +
                                   " / " + std::to_string(static_cast<int>(elev));
          SCOPED_TRACE(view);
          if (surface)
            tg::plot_graph3dsurf(rot, elev);
          else
            tg::plot_data_3d(c.profiles, g::DataXmin, g::DataXmax, g::DataYmin, g::DataYmax, rot,
                             elev);
          if (png && c.width == 0 && !surface && rot == -15.f && elev == 0.f)
            ui::bitmap_image(g::PlotBitmap).save(QString::fromUtf8(png));
          const float w = static_cast<float>(picture().width),
                      h = static_cast<float>(picture().height);
          ASSERT_GT(w, 0.f);
          if (c.width > 0) ASSERT_EQ(w, static_cast<float>(c.width));
          std::vector<const ui::Primitive*> labels, numbers;
          for (auto role : {ui::Role::XLabel, ui::Role::YLabel, ui::Role::ZLabel})
            for (auto* p : with_role(picture(), role)) labels.push_back(p);
          for (auto role : {ui::Role::XScale, ui::Role::YScale, ui::Role::ZScale})
            for (auto* p : with_role(picture(), role))
              if (p->type == ui::PrimType::Text) numbers.push_back(p);
          ASSERT_EQ(labels.size(), 3u);
          ASSERT_FALSE(numbers.empty());
          // No two texts (the title, the axis titles, the numbers of every
          // scale) share a point.
          std::vector<const ui::Primitive*> all = numbers;
          all.insert(all.end(), labels.begin(), labels.end());
          for (auto* p : with_role(picture(), ui::Role::Title)) all.push_back(p);
          ASSERT_EQ(all.size(), numbers.size() + 4u) << "the picture's title";
          for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t k = i + 1; k < all.size(); ++k)
              EXPECT_FALSE(overlap(box_of(*all[i]), box_of(*all[k])))
                  << all[i]->text << " runs into " << all[k]->text;
          for (auto* l : labels) {
            // Points spread over the label's box.
            const double lw = l->char_width * static_cast<double>(l->text.size());
            const double a = l->angle * 3.14159265358979 / 180.0;
            const double x0 = l->align == 1 ? -0.5 * lw : l->align == 2 ? -lw : 0.0;
            bool on = true, clear = true;
            for (int q = 0; q <= 20; ++q)
              for (int r = -1; r <= 1; ++r) {
                const double lx = x0 + lw * (0.05 + 0.9 * q / 20.0), ly = 0.4 * r * l->char_height;
                const float px =
                    static_cast<float>(l->pts[0].x + lx * std::cos(a) + ly * std::sin(a));
                const float py =
                    static_cast<float>(l->pts[0].y - lx * std::sin(a) + ly * std::cos(a));
                if (on && !(px >= 0.f && px <= w && py >= 0.f && py <= h)) {
                  ADD_FAILURE() << l->text << " leaves the bitmap";
                  on = false;
                }
                for (auto* n : numbers)
                  if (clear && in_text(*n, px, py, 0.9f)) {
                    ADD_FAILURE() << l->text << " over " << n->text;
                    clear = false;
                  }
              }
          }
        }
    }
    window->width = width_before;
    window->height = height_before;
  }
}

// Graphics units of a point of the contour map on screen.
void at_map(float x, float pattern, float& gx, float& gy) {
  ui::ipgunitstogrunits(x, pattern, gx, gy);
}

TEST(MapCommands, ContourZoomResetAndRotationThroughTheDispatcher) {
  unsetenv("MONDRAKE");
  ui_script::use();
  auto shown = [](const std::string& part) {
    for (const auto& b : ui_script::boxes())
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  };
  ui_script::step([] {
    g::XSpace = "d-space";
    g::XTitle = "2Theta (degrees)";
    series_fixture::put_series(10, 301);
    tg::plot_remake();
  });
  // A failing command changes nothing: mode, toolbars, menus.
  std::array<int, 4> bars{};
  ui_script::step([&] { bars = ui::window_toolbars(0); });
  ui_script::command(cmd::Graph2DContour);
  ui_script::step([&] {
    EXPECT_TRUE(shown("ERROR: Graphic type not permitted in present xspace"));
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
    EXPECT_EQ(ui::window_toolbars(0), bars);
    g::XSpace = "2theta";
  });
  ui_script::command(cmd::Graph2DContour);
  float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
  ui_script::step([&] {
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph2dcontour");
    EXPECT_EQ(g::DrawnPatFirst, 1);
    EXPECT_EQ(g::DrawnPatLast, 10);
    // A box from (35, 7.4) to (25, 2.6), dragged right to left and top down.
    at_map(35.f, 7.4f, gx1, gy1);
    at_map(25.f, 2.6f, gx2, gy2);
    ui_script::mouse(ui::MouseButDown, 1, gx1, gy1);
    ui_script::mouse(ui::MouseMove, 0, 0.5f * (gx1 + gx2), 0.5f * (gy1 + gy2));
    ui_script::mouse(ui::MouseMove, 0, gx2, gy2);
    ui_script::mouse(ui::MouseButUp, 1, gx2, gy2);
  });
  ui_script::step([&] {
    EXPECT_NEAR(g::ViewXmin, 25.f, 0.05f);
    EXPECT_NEAR(g::ViewXmax, 35.f, 0.05f);
    EXPECT_EQ(g::PatFirst, 3);
    EXPECT_EQ(g::PatLast, 7);
    EXPECT_EQ(g::DrawnPatFirst, 3);
    EXPECT_EQ(g::zdata.size(), 5u);
    EXPECT_FALSE(ui::message_enabled(ui::MouseButUp));
    // The pointer over the map, then outside it.
    float gx, gy;
    at_map(30.f, 5.2f, gx, gy);
    ui_script::mouse(ui::MouseMove, 0, gx, gy);
  });
  ui_script::step([&] {
    auto st = ui::window_status(0);
    EXPECT_EQ(st[2], " X=      30.00");
    EXPECT_EQ(st[3], " Pattern:   5");
    ui_script::mouse(ui::MouseMove, 0, 5.f, 5.f);
  });
  ui_script::step([&] {
    auto st = ui::window_status(0);
    EXPECT_EQ(st[2], "") << "a blank, trimmed by the kit";
    EXPECT_EQ(st[3], "");
    // A box reaching beyond the map is cut to the map's abscissa range
    // and to the patterns of the table.
    float ax, ay, bx, by;
    at_map(20.f, 0.f, ax, ay);
    at_map(40.f, 3.4f, bx, by);
    ui_script::mouse(ui::MouseButDown, 1, ax - 50.f, ay - 50.f);
    ui_script::mouse(ui::MouseButUp, 1, bx + 100.f, by);
  });
  ui_script::step([&] {
    EXPECT_EQ(g::PatFirst, 1);
    EXPECT_EQ(g::PatLast, 3);
    EXPECT_NEAR(g::ViewXmin, 25.f, 0.05f);
    EXPECT_NEAR(g::ViewXmax, 35.f, 0.05f);
    EXPECT_FALSE(shown("Numero"));
    // One pattern is too few: the map on screen comes back.
    float ax, ay, bx, by;
    at_map(27.f, 2.6f, ax, ay);
    at_map(33.f, 3.4f, bx, by);
    ui_script::mouse(ui::MouseButDown, 1, ax, ay);
    ui_script::mouse(ui::MouseButUp, 1, bx, by);
  });
  ui_script::step([&] {
    EXPECT_TRUE(shown("ERROR: Numero de datos en Y < 3"));
    EXPECT_EQ(g::PatFirst, 1);
    EXPECT_EQ(g::PatLast, 3);
    EXPECT_NEAR(g::ViewXmin, 25.f, 0.05f);
    // A click is no box: the map comes back unchanged.
    float gx, gy;
    at_map(30.f, 5.f, gx, gy);
    ui_script::mouse(ui::MouseButDown, 1, gx, gy);
    ui_script::mouse(ui::MouseButUp, 1, gx + 0.001f, gy + 30.f);
  });
  ui_script::step([&] {
    EXPECT_EQ(g::PatFirst, 1);
    EXPECT_EQ(g::PatLast, 3);
    // A reset that cannot build the matrix draws the map on screen again,
    // with its own rows and limits.
    g::ProfileBas[10].x[4] += 0.01f;
    ui_script::mouse(ui::MouseButDown, 3, 600.f, 400.f);
  });
  ui_script::step([&] {
    EXPECT_TRUE(shown("ERROR: Data X not equal"));
    EXPECT_EQ(g::zdata.size(), 3u);
    EXPECT_EQ(g::DrawnPatFirst, 1);
    EXPECT_EQ(g::DrawnPatLast, 3);
    EXPECT_NEAR(g::DrawnXmin, 25.f, 0.05f);
    EXPECT_NEAR(g::DrawnXmax, 35.f, 0.05f);
    for (const std::string& t : texts(ui::Role::YScale)) {
      const double v = std::atof(t.c_str());
      EXPECT_TRUE(v >= 1.0 && v <= 3.0) << t;
    }
    g::ProfileBas[10].x[4] = g::ProfileBas[9].x[4];
    ui_script::mouse(ui::MouseButDown, 3, 600.f, 400.f);  // reset
  });
  ui_script::step([&] {
    EXPECT_EQ(g::PatFirst, 1);
    EXPECT_EQ(g::PatLast, 10);
    EXPECT_FLOAT_EQ(g::ViewXmin, g::DataXmin);
    EXPECT_EQ(g::zdata.size(), 10u);
    // A zoomed view when the stacked picture is chosen.
    g::ViewXmin = 30.f;
    g::ViewXmax = 40.f;
  });
  // The stacked picture: the commands start at 0 and 22 degrees, a drag
  // turns one degree per move, within the limits.
  ui_script::command(cmd::Graph3D);
  // The picture spans the view's X range: its scale reads that range and its
  // lines are cut at the box's walls.
  auto spans_the_view = [] {
    // Numbers that would run into each other on the steep edge are left out.
    auto scale = texts(ui::Role::YScale);
    ASSERT_GE(scale.size(), 2u);
    EXPECT_EQ(scale.front(), "30");
    for (const std::string& t : scale) {
      const double v = std::atof(t.c_str());
      EXPECT_TRUE(v >= 30.0 && v <= 40.0) << t;
    }
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float p : {0.f, 9.f})
      for (float x : {30.f, 40.f})
        for (float z : {g::DataYmin, g::DataYmax}) {
          const ui::GPoint c = ui::pg3d_project(p, x, z);
          x0 = std::min(x0, c.x);
          x1 = std::max(x1, c.x);
          y0 = std::min(y0, c.y);
          y1 = std::max(y1, c.y);
        }
    auto curves = with_role(picture(), ui::Role::Curve);
    ASSERT_EQ(curves.size(), 10u);
    for (auto* c : curves) {
      EXPECT_LE(c->pts.size(), 103u) << "the points of 30..40 degrees";
      for (const auto& q : c->pts) {
        EXPECT_TRUE(q.x >= x0 - 0.5f && q.x <= x1 + 0.5f && q.y >= y0 - 0.5f && q.y <= y1 + 0.5f)
            << q.x << ", " << q.y;
      }
    }
  };
  ui_script::step([&] {
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph3d");
    EXPECT_FLOAT_EQ(g::ViewRotation, 0.f);
    EXPECT_FLOAT_EQ(g::ViewElevation, 22.f);
    spans_the_view();
    // A redraw draws the same picture.
    const auto pts = with_role(picture(), ui::Role::Curve).back()->pts;
    tg::plot_redraw();
    const auto again = with_role(picture(), ui::Role::Curve).back()->pts;
    ASSERT_EQ(again.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); i += 5) {
      EXPECT_EQ(again[i].x, pts[i].x);
      EXPECT_EQ(again[i].y, pts[i].y);
    }
    // A turn keeps the range.
    ui_script::mouse(ui::MouseButDown, 1, 600.f, 400.f);
    ui_script::mouse(ui::MouseMove, 0, 605.f, 405.f);
  });
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(g::ViewRotation, 1.f);
    spans_the_view();
    ui_script::mouse(ui::MouseButUp, 1, 605.f, 405.f);
    g::ViewRotation = 0.f;
    g::ViewElevation = 22.f;
    g::ViewXmin = g::DataXmin;
    g::ViewXmax = g::DataXmax;
    ui_script::mouse(ui::MouseButDown, 1, 600.f, 400.f);
    for (int i = 1; i <= 3; ++i)
      ui_script::mouse(ui::MouseMove, 0, 600.f + 5.f * i, 400.f + 5.f * i);
    ui_script::mouse(ui::MouseMove, 0, 615.f, 400.f);  // x unchanged: rotation down too
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewRotation, 2.f);
    EXPECT_FLOAT_EQ(g::ViewElevation, 24.f);
    auto st = ui::window_status(0);
    EXPECT_EQ(st[2], " Rotation :     2.00");
    EXPECT_EQ(st[3], " Elevation :    24.00");
    g::ViewRotation = 179.f;
    g::ViewElevation = 44.f;
    for (int i = 1; i <= 3; ++i) ui_script::mouse(ui::MouseMove, 0, 700.f + i, 500.f + i);
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewRotation, 180.f);
    EXPECT_FLOAT_EQ(g::ViewElevation, 45.f);
    g::ViewRotation = -179.f;
    g::ViewElevation = 1.f;
    for (int i = 1; i <= 3; ++i) ui_script::mouse(ui::MouseMove, 0, 600.f - i, 400.f - i);
    ui_script::mouse(ui::MouseButUp, 1, 590.f, 390.f);
    ui_script::mouse(ui::MouseMove, 0, 800.f, 600.f);  // no drag: nothing
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewRotation, -180.f);
    EXPECT_FLOAT_EQ(g::ViewElevation, 0.f);
  });
  ui_script::command(cmd::Graph3DSurface);
  ui_script::step([] {
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph3dsurf");
    EXPECT_FLOAT_EQ(g::ViewRotation, 0.f);
    EXPECT_FALSE(with_role(picture(), ui::Role::Surface).empty());
    ui_script::mouse(ui::MouseButDown, 1, 600.f, 400.f);
    ui_script::mouse(ui::MouseMove, 0, 610.f, 410.f);
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewRotation, 1.f);
    EXPECT_FLOAT_EQ(g::ViewElevation, 23.f);
    ui_script::mouse(ui::MouseButUp, 1, 610.f, 410.f);
  });
  // Back to the 2-D plot, from either 3-D picture: the angles leave the
  // status bar with the picture.
  for (int picture3d : {0, cmd::Graph3D}) {
    if (picture3d) ui_script::command(picture3d);
    ui_script::step([] { EXPECT_NE(ui::window_status(0)[2], ""); });
    ui_script::command(cmd::Graph2D);
    ui_script::step([] {
      EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
      const auto st = ui::window_status(0);
      EXPECT_EQ(st[2], "");
      EXPECT_EQ(st[3], "");
    });
  }
  EXPECT_EQ(tvar_main::run(), 0);
  EXPECT_TRUE(ui_script::exhausted());
}

TEST(MapCommands, MergedDragEndsWhereTheSameDragDeliveredMoveByMoveEnds) {
  // A drag made faster than the frames are drawn reaches the program as one
  // merged move; it must leave the picture where the same drag handled move
  // by move leaves it: the stacked and surface pictures turned as far, the
  // contour box over the same ranges.
  struct Case {
    const char* what;
    int command;
  } cases[] = {{"stacked 3-D", cmd::Graph3D},
               {"surface", cmd::Graph3DSurface},
               {"contour zoom box", cmd::Graph2DContour}};
  struct End {
    float rotation, elevation, xmin, xmax;
    int first, last;
  };
  for (const Case& c : cases)
    for (bool merged : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (merged ? ", merged" : ", move by move"));
      unsetenv("MONDRAKE");
      ui_script::use();
      ui_script::step([] {
        g::XSpace = "2theta";
        series_fixture::put_series(10, 301);
        tg::plot_remake();
      });
      ui_script::command(c.command);
      // 20 moves right and up: on the contour map from its point (25, 2.6)
      // to (35, 7.4), on the 3-D pictures by 4.5 and 3 graphics units each.
      const bool contour = c.command == cmd::Graph2DContour;
      ui_script::step([merged, contour] {
        float ax = 600.f, ay = 400.f, bx = 690.f, by = 460.f;
        if (contour) {
          at_map(25.f, 2.6f, ax, ay);
          at_map(35.f, 7.4f, bx, by);
        }
        ui_script::now::mouse(ui::MouseButDown, 1, ax, ay);
        for (int i = 1; i <= 20; ++i) {
          const float gx = ax + (bx - ax) * i / 20.f, gy = ay + (by - ay) * i / 20.f;
          if (merged)
            ui_script::now::mouse(ui::MouseMove, 0, gx, gy);  // all pending at once
          else
            ui_script::mouse(ui::MouseMove, 0, gx, gy);  // each handled before the next
        }
        ui_script::mouse(ui::MouseButUp, 1, bx, by);
      });
      End end{};
      ui_script::step([&end] {
        end = {g::ViewRotation, g::ViewElevation, g::ViewXmin,
               g::ViewXmax,     g::PatFirst,      g::PatLast};
      });
      EXPECT_EQ(tvar_main::run(), 0);
      EXPECT_TRUE(ui_script::exhausted());
      if (contour) {
        EXPECT_NEAR(end.xmin, 25.f, 0.05f);
        EXPECT_NEAR(end.xmax, 35.f, 0.05f);
        EXPECT_EQ(end.first, 3);
        EXPECT_EQ(end.last, 7);
      } else {
        // One degree a move from the commands' 0 and 22 degrees.
        EXPECT_FLOAT_EQ(end.rotation, 20.f);
        EXPECT_FLOAT_EQ(end.elevation, 42.f);
      }
    }
}

TEST(Surface3D, ADragDrawsDraftsAndTheReleaseTheFullSurface) {
  // While the button is held each move draws the surface from bins twice as
  // wide; the release draws it in full, the same as drawn at rest at the
  // angles the drag reached.
  auto surface_count = [] { return with_role(picture(), ui::Role::Surface).size(); };
  unsetenv("MONDRAKE");
  ui_script::use();
  ui_script::step([] {
    g::XSpace = "2theta";
    series_fixture::put_series(200, 2374);
    tg::plot_remake();
    g::Prefs.SurfType = 3;
  });
  ui_script::command(cmd::Graph3DSurface);
  std::size_t at_rest = 0, draft = 0;
  ui_script::step([&] {
    at_rest = surface_count();
    ui_script::mouse(ui::MouseButDown, 1, 600.f, 400.f);
    for (int i = 1; i <= 3; ++i) ui_script::mouse(ui::MouseMove, 0, 600.f + i, 400.f + i);
  });
  ui_script::step([&] {
    draft = surface_count();
    // The draft's thousands of facets are painted in bands of columns on
    // several threads, into the image one thread painting them in order
    // gives.
    const QImage one = profile_fixtures::painted(picture(), 1, false);
    for (int threads : {2, 8})
      EXPECT_TRUE(profile_fixtures::painted(picture(), threads) == one) << threads << " threads";
    ui_script::mouse(ui::MouseButUp, 1, 603.f, 403.f);
  });
  std::vector<ui::Primitive> released;
  ui_script::step([&] {
    released = picture().prims;
    tg::plot_graph3dsurf(g::ViewRotation, g::ViewElevation);
  });
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(g::ViewRotation, 3.f);
    EXPECT_GT(at_rest, 0u);
    EXPECT_LT(draft, at_rest / 2) << "a draft while the button is held";
    const auto& full = picture().prims;
    ASSERT_EQ(released.size(), full.size()) << "the release draws the surface in full";
    for (std::size_t i = 0; i < full.size(); ++i) {
      ASSERT_EQ(released[i].pts.size(), full[i].pts.size()) << i;
      for (std::size_t k = 0; k < full[i].pts.size(); ++k) {
        EXPECT_EQ(released[i].pts[k].x, full[i].pts[k].x);
        EXPECT_EQ(released[i].pts[k].y, full[i].pts[k].y);
      }
    }
  });
  EXPECT_EQ(tvar_main::run(), 0);
  EXPECT_TRUE(ui_script::exhausted());
}

}  // namespace
