// The contour map and the stacked 3-D picture of long series: contour lines
// and filled bands of a 2000 x 3000 Z matrix with 20 levels, side by side
// with contourpy on the same grid; the whole redraw of the map of 2000 scans
// into a 1200 x 800 bitmap; the stacked picture of 200 profiles of 5000
// points.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "ui/ui.h"

namespace {

namespace g = tvar_param_global;

constexpr int NX = 3000, NY = 2000, NLEVELS = 20;

// The grid of the series: 2000 scans of 3000 points, row after row.
const std::vector<float>& grid() {
  static std::vector<float> z = [] {
    std::vector<float> g(static_cast<std::size_t>(NX) * NY);
    for (int j = 0; j < NY; ++j)
      for (int i = 0; i < NX; ++i)
        g[static_cast<std::size_t>(j) * NX + i] =
            series_fixture::scan_y(25.f + 30.f * i / (NX - 1), j + 1, NY);
    return g;
  }();
  return z;
}

std::vector<double> levels() {
  auto [lo, hi] = std::minmax_element(grid().begin(), grid().end());
  std::vector<double> l;
  for (int k = 1; k <= NLEVELS; ++k) l.push_back(*lo + (*hi - *lo) * k / (NLEVELS + 1.0));
  return l;
}

void BM_ContourLines(benchmark::State& state) {
  const auto lv = levels();
  std::size_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (double l : lv) n += ui::contour_segments(grid(), NX, NY, l).size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["segments"] = static_cast<double>(n);
}
BENCHMARK(BM_ContourLines)->Unit(benchmark::kMillisecond);

void BM_ContourBands(benchmark::State& state) {
  const auto lv = levels();
  std::size_t n = 0;
  for (auto _ : state) {
    auto bp = ui::contour_bands(grid(), NX, NY, lv);
    n = bp.band.size();
    benchmark::DoNotOptimize(bp);
  }
  state.counters["polygons"] = static_cast<double>(n);
}
BENCHMARK(BM_ContourBands)->Unit(benchmark::kMillisecond);

// contourpy's figures for the same grid, measured once by its script.
std::map<std::string, double> contourpy_ms() {
  static std::map<std::string, double> ms = [] {
    std::map<std::string, double> out;
    const std::string path =
        temp_folder::base() + "/bench_contour_grid_" + std::to_string(getpid()) + ".f32";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(grid().data()),
               static_cast<std::streamsize>(grid().size() * sizeof(float)));
    std::string cmd = "/usr/bin/python3 " TESSIVAR_SOURCE_DIR "/bench/bench_contour_contourpy.py " +
                      path + " " + std::to_string(NX) + " " + std::to_string(NY);
    char buf[64];
    for (double l : levels()) {
      std::snprintf(buf, sizeof buf, " %.9g", l);
      cmd += buf;
    }
    if (FILE* f = popen(cmd.c_str(), "r")) {
      char key[32];
      double v;
      while (std::fscanf(f, "%31s %lf", key, &v) == 2) out[key] = v;
      pclose(f);
    }
    std::remove(path.c_str());
    return out;
  }();
  return ms;
}

void BM_Contourpy(benchmark::State& state, const char* key) {
  auto ms = contourpy_ms();
  if (!ms.count(key)) {
    state.SkipWithError("contourpy is not available");
    return;
  }
  for (auto _ : state) state.SetIterationTime(ms[key] / 1e3);
}
BENCHMARK_CAPTURE(BM_Contourpy, Lines, "lines_ms")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Contourpy, Bands, "bands_ms")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void start() {
  static bool done = false;
  if (done) return;
  done = true;
  profile_fixtures::start_program(1200, 800);
}

// The whole redraw of the contour map of 2000 scans: the picture and its
// raster image.
void BM_ContourMapRedraw(benchmark::State& state) {
  start();
  series_fixture::put_series(NY, NX);
  int status = 1;
  std::string message;
  tvar_graphics::prep_zmatrix(0.f, 100.f, 1, NY, status, message);
  g::Prefs.ContType = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tvar_graphics::plot_graph2dcontour(NY, 0.f, 100.f, 1, NY);
    benchmark::DoNotOptimize(ui::bitmap_image(g::PlotBitmap).width());
  }
  state.counters["primitives"] =
      static_cast<double>(ui::bitmap_picture(g::PlotBitmap).prims.size());
}
BENCHMARK(BM_ContourMapRedraw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Stacked3D(benchmark::State& state) {
  start();
  for (int k = 1; k <= 200; ++k)
    profile_fixtures::put_data_profile(k, 5000, 10.f, 0.02f, 0.01f * k);
  g::nperfiles = 200;
  for (auto _ : state) {
    tvar_graphics::plot_data_3d(200, 10.f, 110.f, 0.f, 3500.f, 30.f, 22.f);
    benchmark::DoNotOptimize(ui::bitmap_image(g::PlotBitmap).width());
  }
}
BENCHMARK(BM_Stacked3D)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
