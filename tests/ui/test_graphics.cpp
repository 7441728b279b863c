// The kit's drawing: units and conversions, clipping, exclusive-or drawing,
// bitmaps and windows, shapes and text sizes, and the renderers.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ui/ui.h"
#include "ui/ui_script.h"

namespace {

using ui::GPoint;
using ui::PrimType;
using ui::Role;

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_script::use();
    ui::winitialise();
    ui::windowopen2(39, ui::DefaultPosition, ui::DefaultPosition, 600, 400, 0, {0, 0, 0, 0}, "t");
    ui::wbitmapcreate(bitmap, 1200, 800);
    ui::igrselect(2, bitmap);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, 1200.f, 800.f);
  }
  const ui::Picture& pic() { return ui::bitmap_picture(bitmap); }
  const ui::Primitive& last() { return pic().prims.back(); }
  int bitmap = 0;
};

void expect_point(const GPoint& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3f);
  EXPECT_NEAR(p.y, y, 1e-3f);
}

TEST_F(Graphics, UserUnitsMapOntoTheGraphicsAreaOfTheTarget) {
  struct Case {
    float area[4], units[4];
    float ux, uy;
    float px, py;  // on the 1200 x 800 bitmap, y downwards
  } cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1200, 800}, 0, 0, 0, 800},
      {{0, 0, 1, 1}, {0, 0, 1200, 800}, 1200, 800, 1200, 0},
      {{0, 0, 1, 1}, {0, 0, 1200, 800}, 300, 200, 300, 600},
      {{0.15f, 0.15f, 0.85f, 0.85f}, {10, -5, 120, 5}, 10, -5, 180, 680},
      {{0.15f, 0.15f, 0.85f, 0.85f}, {10, -5, 120, 5}, 120, 5, 1020, 120},
      // fractions outside 0..1: the area reaches past the target
      {{-0.5f, 0, 1.5f, 1}, {0, 0, 1, 1}, 0.5f, 0.5f, 600, 400},
      {{-0.5f, 0, 1.5f, 1}, {0, 0, 1, 1}, 0, 0, -600, 800},
      // reversed units
      {{0, 0, 1, 1}, {1, 1, 0, 0}, 1, 1, 0, 800},
      // a unit range of zero width: the middle of the area, never a division by zero
      {{0, 0, 1, 1}, {5, 0, 5, 10}, 7, 10, 600, 0},
  };
  for (const auto& c : cases) {
    ui::igrarea(c.area[0], c.area[1], c.area[2], c.area[3]);
    ui::igrunits(c.units[0], c.units[1], c.units[2], c.units[3]);
    GPoint d = ui::user_to_device(c.ux, c.uy);
    expect_point(d, c.px, c.py);
    if (c.units[0] != c.units[2]) {
      GPoint u = ui::device_to_user(d.x, d.y);
      expect_point(u, c.ux, c.uy);
    }
  }
}

TEST_F(Graphics, DataUnitsConvertToGraphicsUnitsAndBackAfterDrawing) {
  ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
  ui::ipgunits(10.f, -200.f, 120.f, 3000.f);
  struct Case {
    float x, y, gx, gy;
  } cases[] = {
      {10, -200, 180, 120}, {120, 3000, 1020, 680}, {65, 1400, 600, 400}, {0, 0, 103.6364f, 155}};
  auto check = [&] {
    for (const auto& c : cases) {
      float gx = 0, gy = 0, x = 0, y = 0;
      ui::ipgunitstogrunits(c.x, c.y, gx, gy);
      EXPECT_NEAR(gx, c.gx, 1e-2f);
      EXPECT_NEAR(gy, c.gy, 1e-2f);
      ui::ipgunitsfromgrunits(gx, gy, x, y);
      EXPECT_NEAR(x, c.x, 1e-3f);
      EXPECT_NEAR(y, c.y, 1e-2f);
    }
  };
  check();
  // The conversions hold after the drawing and on another target, as the
  // mouse handlers use them on the window.
  std::vector<float> xs{10, 65, 120}, ys{0, 1000, 2000};
  ui::ipgnewplot1(6, 1, 3);
  ui::ipgxypairs(xs, ys);
  ui::igrselect(1, 0);
  check();
  // Empty data units map to the middle instead of dividing by zero.
  ui::ipgunits(5.f, 1.f, 5.f, 1.f);
  float gx = 0, gy = 0;
  ui::ipgunitstogrunits(5.f, 1.f, gx, gy);
  EXPECT_NEAR(gx, 600.f, 1e-3f);
  EXPECT_NEAR(gy, 400.f, 1e-3f);
}

TEST_F(Graphics, ClipCodeClipsCurvesAndMarksOnlyAndViewportClipsEverything) {
  ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
  ui::ipgunits(0.f, 0.f, 1.f, 1.f);
  ui::ipgcliprectangle("P");
  std::vector<float> xs{-1, 2}, ys{0.5f, 0.5f};
  ui::ipgnewplot1(6, 1, 2);
  ui::ipgxypairs(xs, ys);
  ASSERT_EQ(last().role, Role::Curve);
  EXPECT_TRUE(last().clipped);
  expect_point(last().clip_lo, 180, 120);
  expect_point(last().clip_hi, 1020, 680);
  ui::ipgmarker(1, ui::MarkerCircle);
  ui::ipgscatterplot(xs, ys);
  EXPECT_TRUE(last().clipped);
  // Plain graphics ignore the clip code: the mask left of the frame shows.
  ui::igrrectangle(0.f, 100.f, 180.f, 300.f);
  EXPECT_FALSE(last().clipped);
  ui::ipgcliprectangle(" ");
  ui::ipgxypairs(xs, ys);
  EXPECT_FALSE(last().clipped);
  // A viewport clips whatever is drawn in it, until the area is set again.
  ui::igrviewport(0.5f, 0.5f, 1.f, 1.f);
  ui::igrmoveto(0.f, 0.f);
  ui::igrlineto(1.f, 1.f);
  EXPECT_TRUE(last().clipped);
  expect_point(last().clip_lo, 600, 0);
  expect_point(last().clip_hi, 1200, 400);
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrlineto(0.f, 0.f);
  EXPECT_FALSE(last().clipped);
}

TEST_F(Graphics, ShapesAreResolvedInPixels) {
  ui::igrcolourn(ui::wrgb(10, 20, 30));
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcircle(600.f, 400.f, 100.f);
  EXPECT_EQ(last().type, PrimType::Ellipse);
  EXPECT_EQ(last().fill, ui::FillSolid);
  EXPECT_EQ(last().colour, static_cast<std::uint32_t>(ui::wrgb(10, 20, 30)));
  expect_point(last().pts[0], 500, 300);
  expect_point(last().pts[1], 700, 500);
  // An ellipse: the vertical radius is the ratio of the horizontal one on
  // the target, whatever the units' aspect.
  ui::igrunits(0.f, 0.f, 10.f, 100.f);
  ui::igrellipse(5.f, 50.f, 1.f, 0.75f);
  expect_point(last().pts[0], 480, 310);
  expect_point(last().pts[1], 720, 490);
  ui::igrfillpattern(ui::FillOutline);
  ui::igrarc(5.f, 50.f, 1.f, 30.f, 90.f);
  EXPECT_EQ(last().type, PrimType::Arc);
  EXPECT_EQ(last().fill, ui::FillOutline);
  EXPECT_FLOAT_EQ(last().angle0, 30.f);
  EXPECT_FLOAT_EQ(last().sweep, 90.f);
  ui::igrarrowjoin(0.f, 0.f, 10.f, 100.f, 1);
  EXPECT_EQ(last().type, PrimType::Arrow);
  expect_point(last().pts[0], 0, 800);
  expect_point(last().pts[1], 1200, 0);
  ui::igrlinewidth(3.f);
  ui::igrlinetype(2);
  ui::igrrectangle(10.f, 100.f, 0.f, 0.f);
  EXPECT_EQ(last().type, PrimType::Rect);
  EXPECT_FLOAT_EQ(last().line_width, 3.f);
  EXPECT_EQ(last().line_type, 2);
  expect_point(last().pts[0], 0, 0);
  expect_point(last().pts[1], 1200, 800);
}

TEST_F(Graphics, TextSizesAreFractionsOfTheTargetWhateverTheArea) {
  ui::wgrtextfont(103, 3, 0.01f, 0.02f);
  ui::wgrtextorientation(2, 90.f);
  ui::wgrtextstring(600.f, 400.f, "Title   ");
  EXPECT_EQ(last().text, "Title");
  EXPECT_EQ(last().font_family, 103);
  EXPECT_EQ(last().font_style, 3);
  EXPECT_FLOAT_EQ(last().char_width, 12.f);
  EXPECT_FLOAT_EQ(last().char_height, 16.f);
  EXPECT_EQ(last().align, 2);
  EXPECT_FLOAT_EQ(last().angle, 90.f);
  // A small box as the graphics area (the floating reflection list) keeps
  // readable letters.
  ui::igrarea(0.5f, 0.5f, 0.6f, 0.55f);
  ui::igrunits(0.f, 0.f, 30.f, 2.f);
  ui::wgrtextfont(101, -1, 0.007f, 0.015f);
  ui::wgrtextstring(0.5f, 0.5f, "( 1 1 0)");
  EXPECT_FLOAT_EQ(last().char_height, 12.f);
  EXPECT_EQ(last().font_style, 3);
  expect_point(last().pts[0], 602, 390);
}

TEST_F(Graphics, BitmapPutCopiesPictureAndImageAndWipesTheWindow) {
  ui::igrpalette(0, ui::wrgb(1, 2, 3));
  ui::igrareaclear();
  ui::igrcolour("Red");
  ui::igrmoveto(0.f, 0.f);
  ui::igrlineto(1200.f, 800.f);
  ASSERT_EQ(pic().prims.size(), 2u);
  EXPECT_EQ(pic().width, 1200);
  ui::igrselect(1, 0);
  ui::wbitmapput(bitmap);
  const ui::Picture& w = ui::window_picture(0);
  EXPECT_EQ(w.prims.size(), 2u);
  EXPECT_EQ(w.width, 1200);
  EXPECT_EQ(ui::window_image(0), ui::bitmap_image(bitmap));
  // Drawn on the window, then the bitmap put again: the mark is gone.
  ui::igrcolour("Yellow");
  ui::igrrectangle(10.f, 10.f, 100.f, 100.f);
  EXPECT_EQ(ui::window_picture(0).prims.size(), 3u);
  ui::wbitmapput(bitmap);
  EXPECT_EQ(ui::window_picture(0).prims.size(), 2u);
  EXPECT_EQ(ui::window_image(0), ui::bitmap_image(bitmap));
  // A destroyed bitmap is forgotten; putting it does nothing.
  int old = bitmap;
  ui::wbitmapdestroy(bitmap);
  EXPECT_EQ(bitmap, 0);
  EXPECT_TRUE(ui::bitmap_picture(old).prims.empty());
  ui::wbitmapput(old);
  EXPECT_EQ(ui::window_picture(0).prims.size(), 2u);
  int again = 0;
  ui::wbitmapcreate(again, 10, 10);
  EXPECT_GT(again, old);
}

// Draws the same thing twice in exclusive-or mode on a window that shows a
// picture: the window's image is restored bit for bit, and its picture too.
TEST_F(Graphics, ExclusiveOrDrawingTwiceRestoresTheWindowBitForBit) {
  ui::igrpalette(0, ui::wrgb(150, 200, 150));
  ui::igrareaclear();
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(ui::wrgb(235, 235, 235));
  ui::igrrectangle(180.f, 120.f, 1020.f, 680.f);
  ui::igrcolourn(ui::wrgb(0, 0, 255));
  std::vector<float> xs, ys;
  for (int i = 0; i < 200; ++i) {
    xs.push_back(180.f + 4.2f * i);
    ys.push_back(400.f + 200.f * std::sin(0.1f * i));
  }
  ui::igrlinewidth(2.f);
  ui::igrpolyline(xs, ys);
  ui::igrselect(1, 0);
  ui::wbitmapput(bitmap);
  const QImage before = ui::window_image(0).copy();
  const std::size_t prims_before = ui::window_picture(0).prims.size();

  using Draw = std::function<void()>;
  struct Case {
    const char* what;
    Draw draw;
  } cases[] = {
      {"outline rectangle",
       [] {
         ui::igrfillpattern(0);
         ui::igrrectangle(300.f, 200.f, 731.5f, 555.3f);
       }},
      {"band",
       [] {
         ui::igrfillpattern(2, 3, 1);
         ui::igrrectangle(400.f, 0.f, 500.f, 800.f);
       }},
      {"line",
       [] {
         ui::igrmoveto(100.f, 100.f);
         ui::igrlineto(1100.3f, 700.7f);
       }},
      {"arrow",
       [] {
         ui::igrlinewidth(2.f);
         ui::igrarrowjoin(200.f, 300.f, 900.f, 350.f, 1);
       }},
      {"ellipse",
       [] {
         ui::igrfillpattern(4);
         ui::igrellipse(600.f, 400.f, 50.f, 0.75f);
       }},
  };
  for (const auto& c : cases) {
    for (bool render_between : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (render_between ? ", shown between" : ""));
      ui::igrcolour("Yellow");
      ui::igrplotmode2(3);
      c.draw();
      if (render_between) {
        EXPECT_NE(ui::window_image(0), before) << "the mark shows";
      }
      c.draw();
      ui::igrplotmode2();
      ui::igrlinewidth(1.f);
      EXPECT_EQ(ui::window_picture(0).prims.size(), prims_before);
      EXPECT_TRUE(ui::window_image(0) == before);
    }
  }
  // A drag: marks drawn, erased and drawn anew at each step leave only the
  // last one, and erasing it restores the window.
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrfillpattern(0);
  for (int step = 0; step < 20; ++step) {
    if (step > 0) ui::igrrectangle(300.f, 300.f, 300.f + 10.f * (step - 1), 200.f);
    ui::igrrectangle(300.f, 300.f, 300.f + 10.f * step, 200.f);
    if (step % 3 == 0) (void)ui::window_image(0);
  }
  EXPECT_EQ(ui::window_picture(0).prims.size(), prims_before + 1);
  ui::igrrectangle(300.f, 300.f, 300.f + 190.f, 200.f);
  EXPECT_TRUE(ui::window_image(0) == before);
}

TEST_F(Graphics, DensePolylineOnScreenMatchesEveryPointDrawn) {
  // 100,000 points over 1200 pixels: a wavy line with counting noise and
  // one spike that the reduced curve must keep.
  const int n = 100000;
  std::vector<float> xs(n), ys(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = 1200.f * i / (n - 1);
    ys[i] = 300.f + 150.f * std::sin(0.0003f * i) + 3.f * std::sin(1.7f * i);
  }
  ys[n / 2] = 780.f;
  ui::igrpalette(0, ui::wrgb(255, 255, 255));
  ui::igrareaclear();
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::igrpolyline(xs, ys);
  const QImage& fast = ui::bitmap_image(bitmap);
  // The same curve through every point, straight with QPainter.
  QImage full(1200, 800, QImage::Format_RGB32);
  full.fill(Qt::white);
  {
    QPainter qp(&full);
    qp.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::FlatCap);
    qp.setPen(pen);
    std::vector<QPointF> q;
    for (const auto& p : last().pts) q.emplace_back(p.x, p.y);
    qp.drawPolyline(q.data(), static_cast<int>(q.size()));
  }
  // Column by column the two show the same extent of ink.
  int columns = 0, differ = 0;
  for (int x = 0; x < 1200; ++x) {
    auto extent = [x](const QImage& img, int& top, int& bottom) {
      top = -1;
      bottom = -1;
      for (int y = 0; y < 800; ++y)
        if (qGray(img.pixel(x, y)) < 192) {
          if (top < 0) top = y;
          bottom = y;
        }
    };
    int t1, b1, t2, b2;
    extent(fast, t1, b1);
    extent(full, t2, b2);
    if (t2 < 0) continue;
    ++columns;
    if (t1 < 0 || std::abs(t1 - t2) > 2 || std::abs(b1 - b2) > 2) ++differ;
  }
  ASSERT_GT(columns, 1100);
  EXPECT_LT(differ, columns / 50) << "the reduced curve looks like the full one";
  // The spike's top (y = 780 units is pixel row 20) is inked.
  int top = 800;
  for (int y = 0; y < 800; ++y)
    if (qGray(fast.pixel(600, y)) < 160 || qGray(fast.pixel(599, y)) < 160) {
      top = y;
      break;
    }
  EXPECT_LE(top, 22);
  // The picture keeps every point.
  EXPECT_EQ(last().pts.size(), static_cast<std::size_t>(n));
}

TEST_F(Graphics, MarksOnOnePixelPaintLikeOneMark) {
  ui::igrpalette(0, ui::wrgb(255, 255, 255));
  ui::igrareaclear();
  ui::ipgarea(0.f, 0.f, 1.f, 1.f);
  ui::ipgunits(0.f, 0.f, 1.f, 1.f);
  ui::wgrtextfont(101, 0, 0.01f, 0.02f);
  ui::ipgnewplot1(7, 1, 1);
  ui::ipgstyle(1, 0, ui::FillSolid, 0, ui::wrgb(255, 0, 0), ui::wrgb(0, 0, 200));
  ui::ipgmarker(1, ui::MarkerCircle);
  std::vector<float> one_x{0.5f}, one_y{0.5f};
  ui::ipgscatterplot(one_x, one_y);
  ASSERT_EQ(last().type, PrimType::Marker);
  EXPECT_EQ(last().colour, static_cast<std::uint32_t>(ui::wrgb(0, 0, 200)))
      << "marks in the secondary colour";
  EXPECT_FLOAT_EQ(last().marker_size, 16.f) << "the character height";
  const QImage single = ui::bitmap_image(bitmap).copy();
  ui::igrareaclear();
  ui::ipgnewplot1(7, 1, 5000);
  ui::ipgstyle(1, 0, ui::FillSolid, 0, ui::wrgb(255, 0, 0), ui::wrgb(0, 0, 200));
  ui::ipgmarker(1, ui::MarkerCircle);
  std::vector<float> many_x(5000, 0.5f), many_y(5000, 0.5f);
  ui::ipgscatterplot(many_x, many_y);
  EXPECT_EQ(last().pts.size(), 5000u);
  EXPECT_TRUE(ui::bitmap_image(bitmap) == single);
  // A mark is about its size across.
  int inked = 0;
  for (int x = 580; x < 620; ++x)
    if (qBlue(single.pixel(x, 400)) > 150 && qRed(single.pixel(x, 400)) < 100) ++inked;
  EXPECT_NEAR(inked, 16, 2);
  // Symbol 0 marks nothing.
  std::size_t count = pic().prims.size();
  ui::ipgmarker(1, ui::MarkerNone);
  ui::ipgscatterplot(one_x, one_y);
  EXPECT_EQ(pic().prims.size(), count);
}

TEST_F(Graphics, VectorFilesHoldEveryPoint) {
  // More points than pixel columns, none of them collinear.
  const int n = 3000;
  std::vector<float> xs(n), ys(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = 1200.f * i / (n - 1);
    ys[i] = 400.f + 300.f * std::sin(0.01f * i) + 20.f * std::sin(1.3f * i);
  }
  ui::igrpalette(0, ui::wrgb(255, 255, 255));
  ui::igrareaclear();
  ui::igrpolyline(xs, ys);
  ui::wgrtextfont(101, 1, 0.01f, 0.02f);
  ui::wgrtextstring(600.f, 700.f, "2\xC5 (\xB5s)");
  auto dir = std::filesystem::path(TESSIVAR_BINARY_DIR) / "graphics_files";
  std::filesystem::create_directories(dir);
  for (const char* f : {"svg", "pdf", "ps", "eps"}) {
    auto path = dir / (std::string("curve.") + f);
    std::filesystem::remove(path);
    ASSERT_TRUE(ui::render_picture_file(pic(), path.string(), f)) << f;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << f;
  }
  std::ifstream in(dir / "curve.svg");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string svg = ss.str();
  std::size_t segments = 0;
  for (std::size_t p = svg.find(" L "); p != std::string::npos; p = svg.find(" L ", p + 1))
    ++segments;
  EXPECT_GE(segments, static_cast<std::size_t>(n - 1));
  EXPECT_FALSE(ui::render_picture_file(pic(), (dir / "x.bmp").string(), "bmp"));
}

}  // namespace
