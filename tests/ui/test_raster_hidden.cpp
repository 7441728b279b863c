// What later primitives hide is left out: a curve is painted only in the
// columns where some pixel it paints is not hidden, marks give no coverage
// to hidden pixels and hide the pixels they cover fully, and the painter
// strokes no pixel beyond the reach the renderer counts on.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_render_raster_internal.h"

namespace {

using ui::GPoint;
using ui::Primitive;
using ui::PrimType;
namespace raster = ui::detail::raster;

// A band's hidden pixels: columns x0 .. x1 - 1 of h rows, none hidden.
struct HiddenBand {
  raster::Band band;
  int h;
  raster::Columns cols = raster::Columns::around(band.x0, band.x1);
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(cols.stride * h, 0);
  raster::Hidden hidden() { return {bytes.data(), cols}; }
  void hide(int x0, int x1, int y0, int y1, bool on = true) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) bytes[cols.at(x, y)] = on ? 0xFF : 0;
  }
  bool is_hidden(int x, int y) const { return bytes[cols.at(x, y)] != 0; }
};

std::vector<GPoint> line_at(float y, float x0, float x1, float step) {
  std::vector<GPoint> pts;
  for (float x = x0; x < x1; x += step) pts.push_back({x, y});
  return pts;
}

TEST(RasterHidden, ACurveShowsOnlyWhereWhatItPaintsIsNotAllHidden) {
  HiddenBand hb{{100, 200}, 100};
  hb.hide(100, 200, 0, 100);
  hb.hide(140, 145, 40, 50, false);  // a hole
  const raster::IRect region{0, 0, 1200, 100};
  const float reach = raster::stroke_reach(1.f);
  struct Case {
    float y;
    bool shows;
  } cases[] = {
      {45.f, true},                 // through the hole
      {50.f + reach + 1, false},    // below it, out of reach
      {39.f - reach - 1, false},    // above it
      {50.f + reach - 0.5f, true},  // within reach of the hole's last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const std::vector<GPoint> pts = line_at(c.y, 60.f, 260.f, 0.2f);
    std::vector<raster::Band> parts;
    raster::shown_parts(pts, 1.f, hb.band, region, hb.hidden(), parts);
    if (!c.shows) {
      EXPECT_TRUE(parts.empty());
      continue;
    }
    ASSERT_EQ(parts.size(), 1u);
    // The hole's columns, and no more than those the curve paints into it
    // from, within the band.
    EXPECT_LE(parts[0].x0, 140);
    EXPECT_GE(parts[0].x1, 145);
    EXPECT_GE(parts[0].x0, 140 - static_cast<int>(std::ceil(reach)) - 1);
    EXPECT_LE(parts[0].x1, 145 + static_cast<int>(std::ceil(reach)) + 1);
  }
  // Nothing hidden: the curve shows over the whole band, and only there.
  HiddenBand open{{100, 200}, 100};
  std::vector<raster::Band> parts;
  raster::shown_parts(line_at(45.f, 60.f, 260.f, 0.2f), 1.f, open.band, region, open.hidden(),
                      parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].x0, 100);
  EXPECT_EQ(parts[0].x1, 200);
  // A curve outside the region paints nothing there.
  raster::shown_parts(line_at(45.f, 60.f, 260.f, 0.2f), 1.f, open.band, {0, 60, 1200, 100},
                      open.hidden(), parts);
  EXPECT_TRUE(parts.empty());
}

TEST(RasterHidden, ASteepSegmentShowsWhereItCrossesPixelsNotHidden) {
  // One segment from the top to the bottom of the band's rows between two
  // close columns: every row it crosses counts, not only its ends.
  HiddenBand hb{{0, 100}, 100};
  hb.hide(0, 100, 0, 100);
  hb.hide(50, 51, 60, 61, false);
  const std::vector<GPoint> pts{{20.f, 50.f}, {49.6f, 5.f}, {50.4f, 95.f}, {80.f, 50.f}};
  std::vector<raster::Band> parts;
  raster::shown_parts(pts, 1.f, hb.band, {0, 0, 100, 100}, hb.hidden(), parts);
  ASSERT_FALSE(parts.empty());
  EXPECT_LE(parts[0].x0, 50);
  EXPECT_GE(parts.back().x1, 51);
}

TEST(RasterHidden, AWidePenShowsOverHiddenGapsItsWidthReaches) {
  // A vertical stroke of 3 pixels at x = 138.9 paints column 140, where the
  // one pixel not hidden is: that column shows, for every width reaching it.
  for (float width : {3.f, 4.f, 5.f}) {
    SCOPED_TRACE(width);
    HiddenBand hb{{100, 200}, 100};
    hb.hide(100, 200, 0, 100);
    hb.hide(140, 141, 45, 46, false);
    const std::vector<GPoint> pts{{120.f, 20.f}, {138.9f, 20.f}, {138.9f, 80.f}, {139.f, 80.f}};
    std::vector<raster::Band> parts;
    raster::shown_parts(pts, width, hb.band, {0, 0, 1200, 100}, hb.hidden(), parts);
    ASSERT_FALSE(parts.empty());
    EXPECT_LE(parts[0].x0, 140);
    EXPECT_GE(parts.back().x1, 141);
  }
}

TEST(RasterHidden, MarksGiveNoCoverageToHiddenPixelsAndHideWhatTheyCoverFully) {
  const int w = 100, h = 100;
  Primitive p;
  p.type = PrimType::Marker;
  p.marker = ui::MarkerCircle;
  p.fill = ui::FillSolid;
  p.marker_size = 9.f;
  for (float x = 10.f; x < 90.f; x += 3.f) p.pts.push_back({x, 50.5f});
  const raster::MarkerMask& m = raster::mask_of(p);
  const raster::Band band{0, w};
  auto gather = [&](HiddenBand& hb) {
    raster::Coverage cv;
    raster::gather_band(w, h, p, m, true, band, hb.hidden(), cv);
    std::vector<int> a(static_cast<std::size_t>(w * h), 0);
    for (const auto& st : cv.stretches)
      for (int i = 0; i < st.n; ++i)
        a[static_cast<std::size_t>(st.y * w + st.x0 + i)] = cv.alpha[st.at + i];
    return a;
  };
  HiddenBand none{band, h};
  const std::vector<int> all = gather(none);
  HiddenBand half{band, h};
  half.hide(0, 50, 0, h);
  const std::vector<int> some = gather(half);
  int covered = 0, full = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t k = static_cast<std::size_t>(y * w + x);
      if (x < 50) {
        EXPECT_EQ(some[k], 0) << x << "," << y;
      } else {
        EXPECT_EQ(some[k], all[k]) << x << "," << y;
        covered += all[k] > 0;
      }
      // The pixels covered fully are hidden now, and no others (left of
      // the half hidden before).
      if (x >= 50) {
        EXPECT_EQ(half.is_hidden(x, y), all[k] == 255) << x << "," << y;
        full += all[k] == 255;
      }
    }
  EXPECT_GT(covered, full);
  EXPECT_GT(full, 0);
}

// Short polylines at random, drawn by the renderer as curves (too few points
// to be reduced) with each pen width: every pixel painted lies within the
// stroke's reach of one of the segments.
TEST(RasterHidden, ThePainterStrokesNoPixelBeyondTheReachCountedOn) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  for (float width : {0.5f, 1.f, 1.5f, 2.f, 3.f, 5.f}) {
    SCOPED_TRACE(width);
    const float reach = raster::stroke_reach(width);
    int painted = 0;
    for (int trial = 0; trial < 150; ++trial) {
      Primitive p;
      p.type = PrimType::Polyline;
      p.colour = 0;
      p.line_width = width;
      float x = 20.f + 4.f * u(rng), y = 20.f + 24.f * u(rng);
      const int kind = trial % 3;
      for (int i = 0; i < 2 + trial % 6; ++i) {
        p.pts.push_back({x, y});
        const float dx = kind == 0   ? 0.05f + 0.5f * u(rng)
                         : kind == 1 ? 0.3f * u(rng)
                                     : 3.f * u(rng);
        const float dy = (u(rng) - 0.5f) * (kind == 0 ? 1.f : kind == 1 ? 30.f : 6.f);
        x += dx;
        y = std::clamp(y + dy, 8.f, 56.f);
      }
      QImage img(64, 64, QImage::Format_RGB32);
      img.fill(Qt::white);
      ui::detail::render_raster(img, {p}, 0);
      for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
          if (img.pixel(i, j) == qRgb(255, 255, 255)) continue;
          ++painted;
          bool near = false;
          for (std::size_t s = 0; s + 1 < p.pts.size() && !near; ++s) {
            const GPoint a = p.pts[s], b = p.pts[s + 1];
            near = i >= std::floor(std::min(a.x, b.x) - reach) &&
                   i <= std::floor(std::max(a.x, b.x) + reach) &&
                   j >= std::floor(std::min(a.y, b.y) - reach) &&
                   j <= std::floor(std::max(a.y, b.y) + reach);
          }
          EXPECT_TRUE(near) << "pixel " << i << "," << j << " of trial " << trial;
        }
    }
    EXPECT_GT(painted, 1000);
  }
}

}  // namespace
