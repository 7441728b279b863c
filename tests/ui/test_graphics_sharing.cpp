// Large pictures: painted in bands of columns on several threads, and with
// what later primitives hide left out, they give the image of one thread
// painting everything in order; the window's copy of a bitmap shares the
// points of its primitives, and a window drawn on is restored from its
// bitmap.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_render_raster_internal.h"
#include "ui/ui_script.h"

namespace {

using ui::GPoint;

class Sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_script::use();
    ui::winitialise();
    ui::windowopen2(39, ui::DefaultPosition, ui::DefaultPosition, 1200, 800, 0, {0, 0, 0, 0}, "t");
    ui::wbitmapcreate(bitmap, 1200, 800);
    ui::igrselect(2, bitmap);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, 1200.f, 800.f);
  }
  void TearDown() override {
    ui::detail::set_raster_threads(0);
    ui::detail::raster::set_skip_hidden(true);
  }
  const ui::Picture& pic() { return ui::bitmap_picture(bitmap); }
  // On one thread without leaving out what is hidden, every primitive is
  // painted in order: the image every other way must give.
  QImage paint(int threads, bool skip_hidden = true) {
    ui::detail::set_raster_threads(threads);
    ui::detail::raster::set_skip_hidden(skip_hidden);
    QImage img(pic().width, pic().height, QImage::Format_RGB32);
    img.fill(Qt::white);
    ui::detail::render_raster(img, pic().prims, 0);
    return img;
  }
  int bitmap = 0;
};

// The window's background, the plot area in light grey and the plot's units
// over it, clipped to it.
void draw_plot_area() {
  ui::igrpalette(0, ui::wrgb(150, 200, 150));
  ui::igrareaclear();
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(ui::wrgb(235, 235, 235));
  ui::igrrectangle(180.f, 120.f, 1020.f, 680.f);
  ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
  ui::ipgunits(0.f, 0.f, 1.f, 1.f);
  ui::ipgcliprectangle("P");
}

// Curves of every kind the bands treat apart, each far more points than the
// picture has columns, so that the picture is painted in bands.
void draw_mixed_picture() {
  draw_plot_area();
  // Six data sets of marks and line: 540,000 points in all.
  const int n = 45000;
  std::vector<float> x(n), y(n);
  struct Curve {
    int line_type, width, marker, fill;
    bool turns_back;
  } curves[] = {
      {0, 1, 221, ui::FillSolid, false},    // rising, solid
      {2, 1, 222, ui::FillOutline, false},  // dashed
      {0, 3, 225, ui::FillOutline, false},  // wide, plus marks (strokes)
      {0, 1, 223, ui::FillSolid, true},     // a loop: x turns back
      {0, 2, 224, ui::FillSolid, true},     // a wide loop
      {1, 1, 226, ui::FillOutline, false},  // dotted
  };
  int k = 0;
  for (const Curve& c : curves) {
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / (n - 1);
      x[i] = c.turns_back ? 0.5f + 0.45f * std::sin(6.2832f * t) : -0.05f + 1.1f * t;
      y[i] = 0.2f + 0.1f * k + 0.3f * std::exp(-200.f * (t - 0.3f - 0.05f * k) * (t - 0.3f)) +
             0.02f * std::sin(0.7f * i) + (c.turns_back ? 0.2f * std::cos(6.2832f * t) : 0.f);
    }
    // A gap in the middle of each curve.
    y[n / 2] = std::numeric_limits<float>::quiet_NaN();
    ui::wgrtextfont(101, 0, 0.008f, 0.012f);
    ui::ipgnewplot1(7, 1, n, 1);
    ui::ipgstyle(1, c.line_type, c.fill, 0, ui::wrgb(40 * k, 0, 200), ui::wrgb(0, 30 * k, 90));
    ui::ipgmarker(1, c.marker);
    ui::ipgscatterplot(x, y);
    ui::ipgnewplot1(6, 1, n, 1);
    ui::ipgstyle(1, c.line_type, 0, 0, ui::wrgb(200, 40 * k, 0));
    ui::igrlinewidth(static_cast<float>(c.width));
    ui::ipgxypairs(x, y);
    ++k;
  }
  // Unclipped graphics over the bands' edges: a long line, texts (one of
  // them turned), an ellipse and an exclusive-or rectangle.
  ui::igrlinewidth(1.f);
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  std::vector<float> lx{0.f, 1200.f, 10.f}, ly{0.f, 790.f, 400.f};
  ui::igrpolyline(lx, ly);
  ui::wgrtextfont(102, 1, 0.02f, 0.04f);
  ui::wgrtextorientation(0, 0.f);
  ui::wgrtextstring(150.f, 760.f, "Intensity over the whole width of the picture");
  ui::wgrtextorientation(1, 33.f);
  ui::wgrtextstring(600.f, 400.f, "Turned text across the bands");
  ui::igrfillpattern(ui::FillSolid);
  ui::igrellipse(610.f, 300.f, 120.f, 0.5f);
  ui::igrplotmode2(3);
  ui::igrcolour("Yellow");
  ui::igrrectangle(250.f, 150.f, 950.f, 650.f);
  ui::igrplotmode2();
}

// Data sets drawn over one another, each a little off the one before, with
// every marker, fill, size and line the renderer treats apart: most of each
// is hidden by those drawn after it. Between the groups a text and an
// exclusive-or rectangle.
void draw_overlapping_sets() {
  draw_plot_area();
  struct Group {
    int marker, fill;
    float size;  // character height: the marker's size
    int line_type, width;
    bool turns_back;
  } groups[] = {
      {221, ui::FillSolid, 0.012f, 0, 1, false},    // circles, thin line
      {221, ui::FillSolid, 0.006f, 0, 1, false},    // small circles
      {222, ui::FillSolid, 0.012f, 0, 2, false},    // squares, wider line
      {221, ui::FillOutline, 0.012f, 0, 1, false},  // rings: no pixel fully covered
      {224, ui::FillSolid, 0.03f, 0, 3, false},     // diamonds of more than 16 columns
      {225, ui::FillOutline, 0.012f, 2, 1, false},  // plus marks, dashed line
      {223, ui::FillSolid, 0.012f, 0, 1, true},     // x turns back
  };
  const int n = 6000;
  std::vector<float> x(n), y(n);
  int g = 0;
  for (const Group& c : groups) {
    for (int j = 0; j < 6; ++j) {
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / (n - 1);
        x[i] = c.turns_back ? 0.5f + 0.45f * std::sin(6.2832f * t) : -0.05f + 1.1f * t;
        const float d = (t - 0.3f - 0.004f * j) / 0.02f;
        y[i] = 0.05f + 0.13f * g + 0.3f * std::exp(-d * d) + 0.0015f * j;
      }
      if (j == 2) y[n / 3] = std::numeric_limits<float>::quiet_NaN();
      ui::wgrtextfont(101, 0, 0.008f, c.size);
      ui::ipgnewplot1(7, 1, n, 1);
      ui::ipgstyle(1, c.line_type, c.fill, 0, ui::wrgb(200, 30 * j, 40 * g),
                   ui::wrgb(30 * j, 40 * g, 120));
      ui::ipgmarker(1, c.marker);
      ui::ipgscatterplot(x, y);
      ui::ipgnewplot1(6, 1, n, 1);
      ui::ipgstyle(1, c.line_type, 0, 0, ui::wrgb(40 * g, 200, 30 * j));
      ui::igrlinewidth(static_cast<float>(c.width));
      ui::ipgxypairs(x, y);
    }
    ui::igrlinewidth(1.f);
    ui::igrcolourn(ui::wrgb(0, 0, 0));
    ui::wgrtextfont(102, 1, 0.02f, 0.04f);
    ui::wgrtextstring(200.f + 90.f * g, 130.f + 70.f * g, "Over the sets");
    ui::igrplotmode2(3);
    ui::igrcolour("Yellow");
    ui::igrrectangle(300.f + 60.f * g, 200.f, 420.f + 60.f * g, 600.f);
    ui::igrplotmode2();
    ++g;
  }
}

TEST_F(Sharing, LeavingOutWhatLaterSetsHideGivesTheImageOfOneThread) {
  draw_overlapping_sets();
  const QImage one = paint(1, false);
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(paint(threads) == one);
  }
  // The last set of a group shows over those before it.
  int inked = 0;
  for (int yy = 120; yy < 680; ++yy)
    if (one.pixel(440, yy) != one.pixel(1010, 130)) ++inked;
  EXPECT_GT(inked, 50);
}

TEST_F(Sharing, PaintingInBandsGivesTheImageOfOneThread) {
  draw_mixed_picture();
  const QImage one = paint(1, false);
  for (int threads : {1, 2, 3, 5, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(paint(threads) == one);
    if (threads > 1) EXPECT_TRUE(paint(threads, false) == one);
  }
  // And the marks are on it: the image is not just the plot area.
  int inked = 0;
  for (int yy = 120; yy < 680; ++yy)
    if (one.pixel(300, yy) != one.pixel(1010, 130)) ++inked;
  EXPECT_GT(inked, 20);
}

TEST_F(Sharing, BandsCrowdedOntoAFewColumnsGiveTheImageOfOneThread) {
  // Nearly all the work in 30 columns: the bands, shared out by their work,
  // crowd there, each still some columns wide.
  ui::igrpalette(0, ui::wrgb(255, 255, 255));
  ui::igrareaclear();
  const int n = 300000;
  std::vector<float> x(n), y(n);
  for (int line_type : {0, 2}) {
    for (int i = 0; i < n; ++i) {
      x[i] = 590.f + 30.f * static_cast<float>(i) / (n - 1);
      y[i] = 400.f + 300.f * std::sin(0.05f * static_cast<float>(i)) + 7.f * line_type;
    }
    ui::igrcolourn(ui::wrgb(0, 60 * line_type, 200));
    ui::igrlinetype(line_type);
    ui::igrpolyline(x, y);
  }
  ui::igrlinetype(0);
  std::vector<float> lx{0.f, 1200.f}, ly{50.f, 750.f};
  ui::igrpolyline(lx, ly);
  const QImage one = paint(1, false);
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(paint(threads) == one);
  }
  EXPECT_NE(one.pixel(605, 400), qRgb(255, 255, 255));
}

// The stacked 3-D picture of 120 profiles of 2,400 points: turned one way
// x rises along each profile, turned the other way it falls, and a band
// paints only the stretch of each profile over it.
TEST_F(Sharing, StackedProfilesTurnedEitherWayGiveTheImageOfOneThread) {
  const int nprof = 120, m = 2400;
  std::vector<float> pattern(m), x(m), y(m);
  for (int i = 0; i < m; ++i) x[i] = 10.f + 0.05f * static_cast<float>(i);
  for (float rotation : {30.f, -30.f, 2.f}) {
    SCOPED_TRACE(rotation);
    ui::igrpalette(0, ui::wrgb(255, 255, 255));
    ui::igrareaclear();
    ui::ipgnewplot1(6, nprof, m, 1, 1);
    ui::ipgunits(0.f, 10.f, static_cast<float>(nprof - 1), 130.f);
    ui::ipgunitsz(0.f, 2.f);
    ui::ipgrotation(rotation);
    ui::ipgelevation(22.f);
    for (int k = 1; k <= nprof; ++k) {
      for (int i = 0; i < m; ++i) {
        pattern[i] = static_cast<float>(k - 1);
        const float d = (x[i] - 40.f - 0.4f * static_cast<float>(k)) / 0.3f;
        y[i] = 0.1f + std::exp(-d * d) + 0.02f * std::sin(0.9f * static_cast<float>(i));
      }
      ui::ipgstyle(k, 0, 0, 0, ui::wrgb(20 * (k % 12), 0, 200));
      ui::ipgxyztriplets(k, pattern, x, y);
    }
    const QImage one = paint(1, false);
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(paint(threads) == one);
    }
    int inked = 0;
    for (int xx = 0; xx < 1200; xx += 3)
      if (one.pixel(xx, 400) != qRgb(255, 255, 255)) ++inked;
    EXPECT_GT(inked, 20);
  }
}

// The smooth filled contour map (40 bands) of a noisy grid: thousands of
// antialiased polygons, large and small, painted in bands of columns.
TEST_F(Sharing, FilledContourBandsGiveTheImageOfOneThread) {
  ui::igrpalette(0, ui::wrgb(255, 255, 255));
  ui::igrareaclear();
  ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
  const int nx = 400, ny = 150;
  std::vector<float> z(static_cast<std::size_t>(nx) * ny);
  unsigned seed = 7;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      seed = seed * 1103515245u + 12345u;
      const float x = static_cast<float>(i) / (nx - 1), y = static_cast<float>(j) / (ny - 1);
      const float d = (x - 0.3f - 0.3f * y) / 0.08f;
      z[static_cast<std::size_t>(j) * nx + i] =
          std::exp(-d * d) + 0.4f * std::sin(9.f * x) * std::cos(7.f * y) +
          0.15f * static_cast<float>((seed >> 8) & 0xFF) / 255.f;
    }
  float zmin = 0.f, zmax = 0.f;
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunits(0.f, 0.f, 1.f, 1.f);
  ui::ipgunitsz(zmin, zmax);
  ui::ipgnewplot2(8, 2, nx, ny, 2064);
  ui::ipgstyle(1, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(0, 0, 255));
  ui::ipgstyle(2, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(255, 0, 0));
  ui::ipgcongrad2(z, nx, ny);
  std::size_t polygons = 0;
  for (const auto& p : pic().prims) polygons += p.type == ui::PrimType::Polygon;
  EXPECT_GT(polygons, 2000u);
  const QImage one = paint(1, false);
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(paint(threads) == one);
  }
  EXPECT_NE(one.pixel(600, 400), qRgb(255, 255, 255));
}

TEST_F(Sharing, CopiesShareThePointsUntilOneIsChanged) {
  std::vector<float> x(1000), y(1000);
  for (int i = 0; i < 1000; ++i) {
    x[i] = 1.2f * static_cast<float>(i);
    y[i] = 400.f + 100.f * std::sin(0.05f * static_cast<float>(i));
  }
  ui::igrpolyline(x, y);
  ui::igrselect(1, 0);
  ui::wbitmapput(bitmap);
  const ui::Primitive& in_bitmap = pic().prims.back();
  const ui::Primitive& on_window = ui::window_picture(0).prims.back();
  EXPECT_TRUE(on_window.pts.shares(in_bitmap.pts)) << "the window holds no copy of the points";

  // A changed copy takes its points apart; the original keeps its own.
  ui::Primitive copy = in_bitmap;
  const GPoint first = in_bitmap.pts[0];
  copy.pts[0].x += 50.f;
  copy.pts.push_back({1.f, 2.f});
  EXPECT_FALSE(copy.pts.shares(in_bitmap.pts));
  EXPECT_EQ(in_bitmap.pts.size(), 1000u);
  EXPECT_EQ(in_bitmap.pts[0].x, first.x);
  EXPECT_EQ(copy.pts.size(), 1001u);
  EXPECT_EQ(copy.pts[0].x, first.x + 50.f);
  EXPECT_TRUE(on_window.pts.shares(in_bitmap.pts));
  // Points given anew replace only the copy's.
  copy.pts = {{3.f, 4.f}};
  EXPECT_EQ(copy.pts.size(), 1u);
  EXPECT_EQ(in_bitmap.pts.size(), 1000u);
}

TEST_F(Sharing, MarksAndLineOfTheSameValuesShareTheirPoints) {
  ui::ipgarea(0.f, 0.f, 1.f, 1.f);
  ui::ipgunits(0.f, 0.f, 100.f, 100.f);
  std::vector<float> x{10.f, 20.f, 30.f, 40.f}, y{5.f, 50.f, 25.f, 75.f};
  auto marks_and_line = [&] {
    ui::ipgnewplot1(7, 1, 4, 1);
    ui::ipgmarker(1, ui::MarkerCircle);
    ui::ipgscatterplot(x, y);
    ui::ipgnewplot1(6, 1, 4, 1);
    ui::ipgxypairs(x, y);
  };
  marks_and_line();
  const auto& prims = pic().prims;
  ASSERT_GE(prims.size(), 2u);
  // Copies: the list grows below.
  const ui::Primitive marks = prims[prims.size() - 2];
  const ui::Primitive line = prims.back();
  EXPECT_TRUE(line.pts.shares(marks.pts));
  EXPECT_FLOAT_EQ(line.pts[1].x, 240.f);
  EXPECT_FLOAT_EQ(line.pts[1].y, 400.f);
  // Values changed in place, or other units: the points are mapped anew.
  y[1] = 100.f;
  ui::ipgxypairs(x, y);
  EXPECT_FALSE(pic().prims.back().pts.shares(marks.pts));
  EXPECT_FLOAT_EQ(pic().prims.back().pts[1].y, 0.f);
  EXPECT_FLOAT_EQ(marks.pts[1].y, 400.f) << "the marks drawn before keep their points";
  ui::ipgunits(0.f, 0.f, 200.f, 100.f);
  ui::ipgxypairs(x, y);
  EXPECT_FLOAT_EQ(pic().prims.back().pts[1].x, 120.f);
  // Fewer values of the same arrays.
  ui::ipgnewplot1(6, 1, 2, 1);
  ui::ipgxypairs(x, y);
  EXPECT_EQ(pic().prims.back().pts.size(), 2u);
}

TEST_F(Sharing, PuttingTheBitmapAgainWipesWhatWasDrawnOnTheWindow) {
  draw_mixed_picture();
  ui::igrselect(1, 0);
  ui::wbitmapput(bitmap);
  ASSERT_TRUE(ui::window_image(0) == ui::bitmap_image(bitmap));
  // Feedback of every kind drawn on the window and shown, then the bitmap put
  // again, over and over: the window shows the bitmap each time.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const float d = 37.f * static_cast<float>(round);
    ui::igrcolour("Red");
    ui::igrlinewidth(2.f);
    ui::igrmoveto(100.f + d, 100.f);
    ui::igrlineto(1150.f, 700.f - d);
    ui::igrfillpattern(ui::FillSolid);
    ui::igrrectangle(900.f - d, 600.f, 1199.f, 799.f);
    ui::wgrtextfont(101, 8, 0.02f, 0.04f);
    ui::wgrtextorientation(0, 90.f);
    ui::wgrtextstring(5.f + d, 20.f, "( 1 1 1)  28.44");
    ui::igrplotmode2(3);
    ui::igrarrowjoin(300.f, 300.f, 340.f + d, 330.f);
    ui::igrplotmode2();
    EXPECT_FALSE(ui::window_image(0) == ui::bitmap_image(bitmap)) << "the feedback shows";
    ui::wbitmapput(bitmap);
    EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(bitmap));
    EXPECT_EQ(ui::window_picture(0).prims.size(), pic().prims.size());
  }
  // The bitmap's last primitive, an exclusive-or rectangle, drawn again on
  // the window takes it off there; the next put brings it back.
  ui::igrplotmode2(3);
  ui::igrcolour("Yellow");
  ui::igrlinewidth(1.f);
  ui::igrfillpattern(ui::FillSolid);
  ui::igrrectangle(250.f, 150.f, 950.f, 650.f);
  ui::igrplotmode2();
  ASSERT_EQ(ui::window_picture(0).prims.size(), pic().prims.size() - 1);
  ui::wbitmapput(bitmap);
  EXPECT_EQ(ui::window_picture(0).prims.size(), pic().prims.size());
  EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(bitmap));
  // The bitmap drawn on after it was put: the next put shows it as it is now.
  ui::igrselect(2, bitmap);
  ui::igrcolour("Blue");
  ui::igrfillpattern(ui::FillSolid);
  ui::igrrectangle(500.f, 100.f, 700.f, 200.f);
  ui::igrselect(1, 0);
  ui::igrcolour("Red");
  ui::igrrectangle(10.f, 10.f, 50.f, 50.f);
  (void)ui::window_image(0);
  ui::wbitmapput(bitmap);
  EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(bitmap));
  EXPECT_EQ(ui::window_picture(0).prims.size(), pic().prims.size());
}

}  // namespace
