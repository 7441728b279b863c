// Contours and 3-D presentation graphics of the kit: line contours held
// against contourpy, filled bands against a fine classification of the
// bilinear surface, the 3-D projection against numpy, and the painter's
// order of a surface on the raster image.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace {

using ui::PrimType;
using ui::Role;

// A grid with bumps, a ridge and small wiggles: every kind of cell occurs,
// saddles included.
std::vector<float> test_grid(int nx, int ny) {
  std::vector<float> z(static_cast<std::size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      double x = i / (nx - 1.0), y = j / (ny - 1.0);
      double v = std::exp(-40 * ((x - 0.3) * (x - 0.3) + (y - 0.6) * (y - 0.6))) +
                 0.7 * std::exp(-60 * ((x - 0.7) * (x - 0.7) + (y - 0.3) * (y - 0.3))) +
                 0.15 * std::sin(23 * x) * std::cos(17 * y) + 0.3 * x;
      z[static_cast<std::size_t>(j) * nx + i] = static_cast<float>(v);
    }
  return z;
}

bool have_python_module(const char* module) {
  std::string cmd = std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct Seg {
  double x0, y0, x1, y1;
};

// The cell a segment lies in.
std::pair<int, int> cell_of(const Seg& s) {
  return {static_cast<int>(std::floor(0.5 * (s.x0 + s.x1))),
          static_cast<int>(std::floor(0.5 * (s.y0 + s.y1)))};
}

bool close(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

bool same_segment(const Seg& a, const Seg& b) {
  return (close(a.x0, b.x0) && close(a.y0, b.y0) && close(a.x1, b.x1) && close(a.y1, b.y1)) ||
         (close(a.x0, b.x1) && close(a.y0, b.y1) && close(a.x1, b.x0) && close(a.y1, b.y0));
}

bool is_saddle(const std::vector<float>& z, int nx, int i, int j, double level) {
  auto hi = [&](int a, int b) { return z[static_cast<std::size_t>(b) * nx + a] >= level; };
  bool a = hi(i, j), b = hi(i + 1, j), c = hi(i + 1, j + 1), d = hi(i, j + 1);
  return a == c && b == d && a != b;
}

// Line segments of contourpy for a grid and levels, by level index, in grid
// coordinates (column, row).
std::map<int, std::vector<Seg>> contourpy_segments(const std::vector<float>& z, int nx, int ny,
                                                   const std::vector<double>& levels) {
  auto dir =
      std::filesystem::path(temp_folder::base()) / ("contour-oracle-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "grid.txt");
    f.precision(17);
    f << nx << ' ' << ny << '\n';
    for (double l : levels) f << l << ' ';
    f << '\n';
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) f << double(z[static_cast<std::size_t>(j) * nx + i]) << " ";
      f << '\n';
    }
  }
  std::string cmd = "/usr/bin/python3 " TESSIVAR_SOURCE_DIR "/tests/ui/contour_oracle.py " +
                    (dir / "grid.txt").string() + " " + (dir / "segs.txt").string();
  std::map<int, std::vector<Seg>> theirs;
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(dir / "segs.txt");
  int k;
  Seg s;
  while (f >> k >> s.x0 >> s.y0 >> s.x1 >> s.y1) theirs[k].push_back(s);
  if (!std::getenv("KEEP_ORACLE")) std::filesystem::remove_all(dir);
  return theirs;
}

TEST(ContourLines, CrossingsAndSegmentsAgreeWithContourpy) {
  if (!have_python_module("contourpy")) GTEST_SKIP() << "python3-contourpy is not installed";
  const int nx = 61, ny = 47;
  const std::vector<float> z = test_grid(nx, ny);
  const std::vector<double> levels = {0.05, 0.2, 0.33, 0.5, 0.71, 0.9};
  std::map<int, std::vector<Seg>> theirs = contourpy_segments(z, nx, ny, levels);
  int saddles_total = 0, compared = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    SCOPED_TRACE("level " + std::to_string(levels[k]));
    int saddles = 0;
    auto ours = ui::contour_segments(z, nx, ny, levels[k], &saddles);
    saddles_total += saddles;
    // Every crossing of ours is one of theirs and the other way round.
    auto points = [](const std::vector<Seg>& v) {
      std::vector<std::pair<double, double>> p;
      for (const Seg& s : v) {
        p.emplace_back(s.x0, s.y0);
        p.emplace_back(s.x1, s.y1);
      }
      return p;
    };
    std::vector<Seg> mine;
    for (const auto& s : ours) mine.push_back({s.x0, s.y0, s.x1, s.y1});
    const auto& other = theirs[static_cast<int>(k)];
    ASSERT_FALSE(other.empty());
    auto has = [](const std::vector<std::pair<double, double>>& set, std::pair<double, double> p) {
      for (const auto& q : set)
        if (close(q.first, p.first) && close(q.second, p.second)) return true;
      return false;
    };
    auto pm = points(mine), po = points(other);
    for (const auto& p : pm) EXPECT_TRUE(has(po, p)) << p.first << "," << p.second;
    for (const auto& p : po) EXPECT_TRUE(has(pm, p)) << p.first << "," << p.second;
    // Outside saddle cells the segments are the same.
    auto non_saddle = [&](const std::vector<Seg>& v) {
      std::vector<Seg> out;
      for (const Seg& s : v) {
        auto [i, j] = cell_of(s);
        if (!is_saddle(z, nx, i, j, levels[k])) out.push_back(s);
      }
      return out;
    };
    auto a = non_saddle(mine), b = non_saddle(other);
    EXPECT_EQ(a.size(), b.size());
    for (const Seg& s : a) {
      bool found = false;
      for (const Seg& t : b) found = found || same_segment(s, t);
      EXPECT_TRUE(found) << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1;
      ++compared;
    }
  }
  RecordProperty("saddle_cells", saddles_total);
  RecordProperty("segments_compared", compared);
  EXPECT_GT(compared, 500);
}

double polygon_area(const ui::BandPolygons& bp, std::size_t p) {
  double a = 0;
  for (std::size_t v = bp.start[p]; v < bp.start[p + 1]; ++v) {
    std::size_t w = v + 1 < bp.start[p + 1] ? v + 1 : bp.start[p];
    a += bp.xy[2 * v] * bp.xy[2 * w + 1] - bp.xy[2 * w] * bp.xy[2 * v + 1];
  }
  return 0.5 * a;
}

TEST(ContourBands, AreasMatchAFineClassificationOfTheBilinearSurface) {
  const int nx = 41, ny = 31;
  const std::vector<float> z = test_grid(nx, ny);
  const std::vector<double> t = {0.1, 0.25, 0.4, 0.6, 0.8};
  // 24 x 24 samples per cell of the bilinear surface.
  const int s = 24;
  std::vector<double> fine(t.size() + 1, 0.0);
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      auto Z = [&](int a, int b) { return double(z[static_cast<std::size_t>(b) * nx + a]); };
      for (int q = 0; q < s; ++q)
        for (int r = 0; r < s; ++r) {
          double fx = (r + 0.5) / s, fy = (q + 0.5) / s;
          double v = (1 - fy) * ((1 - fx) * Z(i, j) + fx * Z(i + 1, j)) +
                     fy * ((1 - fx) * Z(i, j + 1) + fx * Z(i + 1, j + 1));
          auto b = std::upper_bound(t.begin(), t.end(), v) - t.begin();
          fine[static_cast<std::size_t>(b)] += 1.0 / (s * s);
        }
    }
  const double total = (nx - 1.0) * (ny - 1.0);
  // Cells cut into slabs follow the curved edges of the bilinear surface
  // closer than whole cells.
  struct Case {
    int granularity;
    double tolerance;  // of each band's area
  } cases[] = {{1, 0.01}, {6, 0.002}, {30, 0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE("granularity " + std::to_string(c.granularity));
    ui::BandPolygons bp = ui::contour_bands(z, nx, ny, t, c.granularity);
    std::vector<double> ours(t.size() + 1, 0.0);
    for (std::size_t p = 0; p + 1 < bp.start.size(); ++p) {
      double a = polygon_area(bp, p);
      EXPECT_GT(a, -1e-12) << "counter-clockwise polygons";
      ours[static_cast<std::size_t>(bp.band[p])] += a;
    }
    double sum = 0;
    for (std::size_t b = 0; b < ours.size(); ++b) {
      SCOPED_TRACE("band " + std::to_string(b));
      sum += ours[b];
      EXPECT_NEAR(ours[b], fine[b], c.tolerance * fine[b] + 1e-9);
    }
    EXPECT_NEAR(sum, total, 1e-6 * total) << "the bands tile the grid";
  }
}

// A bitmap target 600 x 400 with the whole of it as graphics area, the
// presentation area in its middle.
struct Canvas {
  int bmp = 0;
  Canvas() {
    ui_script::use();
    ui::winitialise();
    ui::wbitmapcreate(bmp, 600, 400);
    ui::igrselect(2, bmp);
    ui::igrarea(0, 0, 1, 1);
    ui::igrunits(0, 0, 1200, 800);
    ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
    ui::igrpalette(0, ui::wrgb(255, 255, 255));
    ui::igrareaclear();
  }
  const ui::Picture& pic() const { return ui::bitmap_picture(bmp); }
};

// A grid far wider than the plot: a smooth ridge, a background with a
// little noise, and one-point spikes of many heights, most of them between
// the pixel columns.
std::vector<float> wide_grid(int nx, int ny) {
  std::vector<float> z(static_cast<std::size_t>(nx) * ny);
  unsigned seed = 12345;
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.5;
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = i / (nx - 1.0), y = j / (ny - 1.0);
      double v =
          0.2 + 0.5 * std::exp(-200 * (x - 0.3 - 0.2 * y) * (x - 0.3 - 0.2 * y)) + 0.02 * noise();
      if ((i + 7 * j) % 97 == 0) v += 0.3 + 0.6 * ((i / 97) % 5) / 4.0;
      z[static_cast<std::size_t>(j) * nx + i] = static_cast<float>(v);
    }
  return z;
}

TEST(ContourLines, DrawnOnAGridWiderThanThePlotTheyMeetEveryCrossingOfContourpy) {
  if (!have_python_module("contourpy")) GTEST_SKIP() << "python3-contourpy is not installed";
  // 1,500 columns on a presentation area of 420 pixels.
  Canvas c;
  const int nx = 1500, ny = 30;
  const std::vector<float> z = wide_grid(nx, ny);
  float zmin, zmax;
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunits(0, 1, 10, 30);
  ui::ipgunitsz(zmin, zmax);
  ui::ipgnewplot2(8, 10, nx, ny, 16);
  // Level k (1..10) in the blue 25 (k - 1).
  ui::ipgstyle(1, 0, 0, ui::NoValue, ui::wrgb(0, 0, 0));
  ui::ipgstyle(2, 0, 0, ui::NoValue, ui::wrgb(0, 0, 225));
  ui::ipgcontour2(z, nx, ny);
  std::vector<double> levels;
  for (int k = 1; k <= 10; ++k)
    levels.push_back(zmin + k / 11.0 * (static_cast<double>(zmax) - zmin));
  const auto theirs = contourpy_segments(z, nx, ny, levels);
  // Device positions: columns 0..nx-1 over x 90..510, rows 0..ny-1 over
  // y 340..60.
  const double sx = 420.0 / (nx - 1), bin = (nx - 1.0) / 420.0 * sx;
  auto row_y = [&](int j) { return 340.0 - 280.0 * j / (ny - 1); };
  // The crossings of each level along each row: contourpy's, and the drawn
  // lines' points on the row.
  std::map<std::pair<int, int>, std::vector<double>> full, drawn;
  for (const auto& [k, segs] : theirs)
    for (const Seg& sg : segs)
      for (auto [x, y] : {std::pair{sg.x0, sg.y0}, std::pair{sg.x1, sg.y1}})
        if (std::fabs(y - std::round(y)) < 1e-9)
          full[{k, static_cast<int>(std::round(y))}].push_back(90.0 + sx * x);
  for (const auto& p : c.pic().prims) {
    if (p.role != Role::Contour) continue;
    const int k = static_cast<int>(((p.colour >> 16) & 0xFF) / 25);
    for (const auto& q : p.pts) {
      const int j = static_cast<int>(std::lround((340.0 - q.y) / 280.0 * (ny - 1)));
      if (j >= 0 && j < ny && std::fabs(q.y - row_y(j)) < 1e-3) drawn[{k, j}].push_back(q.x);
    }
  }
  auto near = [](const std::vector<double>& v, double x, double tol) {
    for (double w : v)
      if (std::fabs(w - x) <= tol) return true;
    return false;
  };
  // Within the two pixel columns that hold a crossing, both ways.
  const double tol = 2 * bin + 0.01;
  std::size_t crossings = 0, missed = 0, invented = 0;
  for (const auto& [key, xs] : full)
    for (double x : xs) {
      ++crossings;
      if (!near(drawn[key], x, tol)) ++missed;
    }
  for (const auto& [key, xs] : drawn)
    for (double x : xs)
      if (!near(full[key], x, tol)) ++invented;
  EXPECT_GT(crossings, 1000u);
  EXPECT_EQ(missed, 0u) << "crossings of contourpy without a drawn line near them";
  EXPECT_EQ(invented, 0u) << "drawn crossings that contourpy does not have";
  // The top level is reached by one-point spikes alone (on the ridge).
  std::size_t top_rows = 0;
  for (int j = 0; j < ny; ++j) top_rows += !full[{9, j}].empty();
  EXPECT_GE(top_rows, 3u);
}

TEST(ContourDrawing, LinesBandsAndKeyAsPrimitives) {
  Canvas c;
  const int nx = 30, ny = 20;
  std::vector<float> z = test_grid(nx, ny);
  float zmin, zmax;
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunits(0, 1, 10, 20);
  ui::ipgunitsz(zmin, zmax);
  ui::ipgnewplot2(8, 10, nx, ny, 16);
  ui::ipgstyle(1, 0, 0, ui::NoValue, ui::wrgb(0, 0, 255));
  ui::ipgstyle(2, 0, 0, ui::NoValue, ui::wrgb(255, 0, 0));
  ui::ipgcontour2(z, nx, ny);
  std::set<std::uint32_t> colours;
  std::size_t lines = 0;
  for (const auto& p : c.pic().prims)
    if (p.role == Role::Contour) {
      ++lines;
      colours.insert(p.colour);
      for (const auto& q : p.pts) {
        EXPECT_GE(q.x, 90.f - 0.01f);
        EXPECT_LE(q.x, 510.f + 0.01f);
      }
    }
  EXPECT_GT(lines, 10u);
  EXPECT_EQ(colours.size(), 10u) << "ten levels from the first colour to the second";
  EXPECT_TRUE(colours.count(ui::wrgb(0, 0, 255)) && colours.count(ui::wrgb(255, 0, 0)));

  // Bands between levels in the sets' colours, and the key.
  ui::ipgnewplot2(8, 4, nx, ny, 8);
  const int cols[] = {ui::wrgb(10, 10, 10), ui::wrgb(60, 60, 60), ui::wrgb(120, 120, 120),
                      ui::wrgb(200, 200, 200)};
  for (int k = 1; k <= 4; ++k) ui::ipgstyle(k, 4, 0, 0, cols[k - 1], 0);
  std::vector<float> levels;
  for (int k = 1; k <= 4; ++k) levels.push_back(zmin + k * (zmax - zmin) / 4);
  ui::ipgconfill2granul(3);
  ui::ipgconfill2(z, nx, ny, levels);
  std::set<std::uint32_t> band_colours;
  for (const auto& p : c.pic().prims)
    if (p.role == Role::Band) band_colours.insert(p.colour);
  EXPECT_EQ(band_colours.size(), 4u);
  ui::ipgkeyall({"1 Min", "2", "3", "4 Max"}, "U");
  std::vector<std::string> keys;
  float prev_y = 1e9f;
  for (const auto& p : c.pic().prims)
    if (p.role == Role::Key && p.type == PrimType::Text) {
      keys.push_back(p.text);
      EXPECT_LT(p.pts[0].y, prev_y) << "the last level at the top";
      prev_y = p.pts[0].y;
    }
  EXPECT_EQ(keys, (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));

  // A flat grid has no levels: nothing is drawn and nothing divides by zero.
  std::size_t before = c.pic().prims.size();
  std::vector<float> flat(static_cast<std::size_t>(nx) * ny, 5.f);
  ui::ipgunitsz(5.f, 5.f);
  ui::ipgcontour2(flat, nx, ny);
  ui::ipgcongrad2(flat, nx, ny);
  EXPECT_EQ(c.pic().prims.size(), before);
}

TEST(ContourDrawing, FilledBandsShowTheBandOfEveryPointOnTheImage) {
  // The rendered map against the bilinear surface: wherever the band of
  // the surface is the same over a few pixels round a point, the image
  // shows that band's colour there. Custom fills at three granularities
  // and the granulated and smooth gradients, on grids narrower and one wider
  // than the plot.
  struct Case {
    int nx, ny, code, granularity;
  } cases[] = {{41, 31, 8, 3}, {41, 31, 8, 30},  {41, 31, 16, 1},
               {61, 47, 8, 5}, {1500, 30, 8, 3}, {1500, 30, 2064, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.nx) + " x " + std::to_string(k.ny) + " code " +
                 std::to_string(k.code) + " granularity " + std::to_string(k.granularity));
    Canvas c;
    const std::vector<float> z = k.nx > 100 ? wide_grid(k.nx, k.ny) : test_grid(k.nx, k.ny);
    float zmin, zmax;
    ui::irealmaxmin2(z, k.nx, k.ny, zmin, zmax);
    ui::ipgunitsz(zmin, zmax);
    const int n = k.code == 8 ? 8 : k.code == 16 ? 10 : 40;
    ui::ipgnewplot2(8, k.code == 8 ? n : 2, k.nx, k.ny, k.code);
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(n));
    std::vector<double> t;  // band b below t[b]
    if (k.code == 8) {
      std::vector<float> levels;
      for (int b = 1; b <= n; ++b) {
        const int rgb = ui::wrgb(30 * b, 255 - 30 * b, (70 * b) % 256);
        ui::ipgstyle(b, 4, 0, 0, rgb, 0);
        colour[static_cast<std::size_t>(b - 1)] = static_cast<std::uint32_t>(rgb);
        levels.push_back(zmin + b * (zmax - zmin) / n);
      }
      t.assign(levels.begin(), levels.end() - 1);
      ui::ipgconfill2granul(k.granularity);
      ui::ipgconfill2(z, k.nx, k.ny, levels);
    } else {
      ui::ipgstyle(1, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(0, 0, 0));
      ui::ipgstyle(2, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(195, 117, 0));
      for (int b = 0; b < n; ++b) {
        const double f = b / (n - 1.0);
        colour[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(ui::wrgb(
            static_cast<int>(std::lround(195 * f)), static_cast<int>(std::lround(117 * f)), 0));
        if (b > 0) t.push_back(zmin + static_cast<double>(b) / n * (double(zmax) - zmin));
      }
      ui::ipgcongrad2(z, k.nx, k.ny);
    }
    const QImage& img = ui::bitmap_image(c.bmp);
    // The band of every grid point of the cells under a square of 7 x 7
    // pixels round (px, py), or -1 when they are not all in one band: then
    // every point of the surface there is in that band, and so is the
    // picture's (the extremes of each pixel of a wide grid included).
    auto band_round = [&](int px, int py) {
      auto col = [&](double x) { return (x - 90.0) / 420.0 * (k.nx - 1); };
      auto row = [&](double y) { return (340.0 - y) / 280.0 * (k.ny - 1); };
      const int i0 = std::max(0, static_cast<int>(std::floor(col(px - 3.0))));
      const int i1 = std::min(k.nx - 1, static_cast<int>(std::ceil(col(px + 4.0))));
      const int j0 = std::max(0, static_cast<int>(std::floor(row(py + 4.0))));
      const int j1 = std::min(k.ny - 1, static_cast<int>(std::ceil(row(py - 3.0))));
      int band = -1;
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          const double v = z[static_cast<std::size_t>(j) * k.nx + i];
          const int b = static_cast<int>(std::upper_bound(t.begin(), t.end(), v) - t.begin());
          if (band >= 0 && b != band) return -1;
          band = b;
        }
      return band;
    };
    int checked = 0, wrong = 0;
    for (int py = 64; py < 337; py += 3)
      for (int px = 94; px < 507; px += 3) {
        const int b = band_round(px, py);
        if (b < 0) continue;
        ++checked;
        const QRgb q = img.pixel(px, py);
        const std::uint32_t want = colour[static_cast<std::size_t>(b)];
        if (qRed(q) != static_cast<int>(want & 0xFF) ||
            qGreen(q) != static_cast<int>((want >> 8) & 0xFF) ||
            qBlue(q) != static_cast<int>((want >> 16) & 0xFF))
          ++wrong;
      }
    EXPECT_GT(checked, k.code == 2064 ? 300 : 1000);
    EXPECT_EQ(wrong, 0) << "of " << checked;
  }
}

TEST(ContourDrawing, ABumpGivesOneClosedLinePerLevel) {
  // The segments of each cell are joined into lines across the cells: round
  // a single bump every level is one line that ends where it starts.
  Canvas c;
  const int nx = 80, ny = 60;
  std::vector<float> z(static_cast<std::size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      z[static_cast<std::size_t>(j) * nx + i] = static_cast<float>(
          std::exp(-((i - 40.3) * (i - 40.3) + (j - 29.6) * (j - 29.6)) / 150.0));
  float zmin, zmax;
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunitsz(zmin, zmax);
  ui::ipgnewplot2(8, 10, nx, ny, 2064);
  ui::ipgcontour2(z, nx, ny);
  std::size_t lines = 0;
  for (const auto& p : c.pic().prims)
    if (p.role == Role::Contour) {
      ++lines;
      ASSERT_GT(p.pts.size(), 8u);
      EXPECT_EQ(p.pts.front().x, p.pts.back().x);
      EXPECT_EQ(p.pts.front().y, p.pts.back().y);
      EXPECT_EQ(p.line_width, 2.f) << "the gross lines";
    }
  EXPECT_EQ(lines, 5u) << "five levels";
}

std::vector<std::pair<double, double>> numpy_projection(float rot, float elev,
                                                        const std::vector<float>& args) {
  std::ostringstream cmd;
  cmd << "/usr/bin/python3 " TESSIVAR_SOURCE_DIR "/tests/ui/pg3d_projection.py " << rot << ' '
      << elev;
  cmd.precision(9);
  for (float a : args) cmd << ' ' << a;
  std::vector<std::pair<double, double>> out;
  FILE* f = popen(cmd.str().c_str(), "r");
  if (!f) return out;
  double x, y;
  while (std::fscanf(f, "%lf %lf", &x, &y) == 2) out.emplace_back(x, y);
  pclose(f);
  return out;
}

TEST(Surface3D, ProjectedGridCornersAgreeWithNumpy) {
  if (!have_python_module("numpy")) GTEST_SKIP() << "numpy is not installed";
  const int nx = 5, ny = 4;
  std::vector<float> z(nx * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) z[j * nx + i] = static_cast<float>(i * i + 3 * j);
  for (float rot : {0.f, 37.f, -120.f, 180.f}) {
    for (float elev : {0.f, 22.f, 45.f}) {
      SCOPED_TRACE(std::to_string(rot) + " / " + std::to_string(elev));
      Canvas c;
      ui::ipgnewplot2(8, 1, nx, ny, 33);
      ui::ipgelevation(elev);
      ui::ipgrotation(rot);
      ui::ipgunits(10, 100, 50, 400);
      ui::ipgunitsz(0, 25);
      ui::ipgsurf3data(z, nx, ny);
      // Facet corners in order (i, j), (i+1, j), (i+1, j+1), (i, j+1).
      std::map<std::pair<int, int>, ui::GPoint> recorded;
      std::vector<float> args = {90, 60, 510, 340, 10, 50, 100, 400, 0, 25};
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          args.push_back(10 + 10.f * i);
          args.push_back(100 + 100.f * j);
          args.push_back(z[j * nx + i]);
        }
      std::vector<ui::GPoint> seen;
      for (const auto& p : c.pic().prims)
        if (p.role == Role::Surface && p.type == PrimType::Polygon)
          for (const auto& q : p.pts) seen.push_back(q);
      ASSERT_EQ(seen.size(), 4u * (nx - 1) * (ny - 1));
      auto expected = numpy_projection(rot, elev, args);
      ASSERT_EQ(expected.size(), static_cast<std::size_t>(nx * ny));
      // Every recorded vertex is the projection of a grid point, and each
      // grid point's projection is among the vertices.
      for (const auto& e : expected) {
        bool found = false;
        for (const auto& q : seen)
          found = found || (std::fabs(q.x - e.first) < 1e-3 && std::fabs(q.y - e.second) < 1e-3);
        EXPECT_TRUE(found) << e.first << "," << e.second;
      }
      for (int idx : {0, nx * ny - 1}) {
        ui::GPoint p = ui::pg3d_project(args[10 + 3 * idx], args[11 + 3 * idx], args[12 + 3 * idx]);
        EXPECT_NEAR(p.x, expected[idx].first, 1e-3);
        EXPECT_NEAR(p.y, expected[idx].second, 1e-3);
      }
    }
  }
}

TEST(Surface3D, PaintersOrderHidesTheFloorBehindATallRidge) {
  Canvas c;
  const int nx = 21, ny = 21;
  std::vector<float> z(nx * ny, 0.f);
  for (int i = 0; i < nx; ++i) z[10 * nx + i] = z[11 * nx + i] = 10.f;  // ridge across row 10
  ui::ipgnewplot2(8, 1, nx, ny, 33);
  ui::ipgstyle(1, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(0, 0, 255));
  ui::ipgstyle(2, ui::NoValue, ui::NoValue, ui::NoValue, ui::wrgb(255, 0, 0));
  ui::ipgelevation(10.f);
  ui::ipgrotation(0.f);
  ui::ipgunits(0, 0, 20, 20);
  ui::ipgunitsz(0, 10);
  ui::ipgsurf3data(z, nx, ny);
  // A floor point far behind the ridge projects below the ridge's top on
  // the screen: the ridge, painted later, covers it.
  ui::GPoint behind = ui::pg3d_project(10.5f, 16.f, 0.f);
  ui::GPoint top = ui::pg3d_project(10.5f, 10.5f, 10.f);
  ui::GPoint foot = ui::pg3d_project(10.5f, 10.5f, 0.f);
  ASSERT_GT(behind.y, top.y);
  ASSERT_LT(behind.y, foot.y);
  const QImage& img = ui::bitmap_image(c.bmp);
  // Pixels of the blue floor around a point (the lattice lines are white).
  auto floor_pixels = [&](ui::GPoint p) {
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        QColor q = img.pixelColor(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        if (q.blue() > 180 && q.red() < 60 && q.green() < 60) ++n;
      }
    return n;
  };
  EXPECT_EQ(floor_pixels(behind), 0) << "the ridge, painted later, covers the floor behind it";
  EXPECT_GT(floor_pixels(ui::pg3d_project(10.5f, 3.f, 0.f)), 6) << "the floor in front shows";
}

}  // namespace
