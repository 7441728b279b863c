// The pictures of a series as the user meets them: one drag move of the
// surface (its draft, and the full frame of the release) and of the stacked
// 3-D picture, the contour map in every style, each drawn into a 1200 x 800
// bitmap and rendered to its image. The series is 200 copies of the real
// scan of the shared data folder (2,374 points, a Z matrix of 200 x 2,372);
// without that file a synthetic series of the same size stands in (counter
// "real" 0). Beside it: the contour map of 2,000 scans of 5,000 points and
// the custom fill of small and large grids at several granularities. With
// TESSIVAR_PICTURES naming a folder, each benchmark writes the image it drew
// last there as a PNG file named after it, so that the pictures of two
// builds can be compared pixel for pixel.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace {

namespace g = tvar_param_global;
namespace tg = tvar_graphics;

void start() {
  static bool done = false;
  if (done) return;
  done = true;
  profile_fixtures::start_program(1200, 800);
}

// The table holds the series that `key` names; built again only when it
// changes. True for the real scan.
bool use_series(const std::string& key) {
  static std::string current;
  static bool real = false;
  start();
  if (key == current) return real;
  current = key;
  real = false;
  if (key == "real200") {
    real = series_fixture::put_real_series(200, series_fixture::real_scan_path(TESSIVAR_REAL_DATA));
    if (!real) series_fixture::put_series(200, 2374);
  } else if (key == "synthetic2000x5000") {
    series_fixture::put_series(2000, 5000);
  } else if (key == "grid31x41") {
    series_fixture::put_series(31, 41);
  }
  tg::plot_remake();
  int status = 1;
  std::string message;
  tg::prep_zmatrix(g::DataXmin, g::DataXmax, 1, g::nperfiles, status, message);
  return real;
}

void render() { benchmark::DoNotOptimize(ui::bitmap_image(g::PlotBitmap).width()); }

void keep_picture(const std::string& name) {
  const char* dir = std::getenv("TESSIVAR_PICTURES");
  if (!dir || !*dir) return;
  ui::bitmap_image(g::PlotBitmap)
      .save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// One move of a drag over the surface: one degree of rotation and a redraw,
// the draft drawn while the button is held (`turning`) or the full surface
// drawn at the release and at rest.
void surface_frames(benchmark::State& state, bool turning) {
  const bool real = use_series("real200");
  g::Prefs.SurfType = static_cast<int>(state.range(0));
  tg::plot_graph3dsurf(0.f, 22.f, turning);
  render();
  float rot = 0.f;
  for (auto _ : state) {
    rot = rot >= 60.f ? -60.f : rot + 1.f;
    tg::plot_graph3dsurf(rot, 22.f, turning);
    render();
  }
  // The picture kept: the same whatever the number of moves.
  tg::plot_graph3dsurf(30.f, 22.f, turning);
  keep_picture(std::string(turning ? "surface_draft_" : "surface_") +
               std::to_string(state.range(0)));
  state.counters["real"] = real;
  state.counters["primitives"] =
      static_cast<double>(ui::bitmap_picture(g::PlotBitmap).prims.size());
}
void BM_SurfaceDragMove(benchmark::State& state) { surface_frames(state, true); }
BENCHMARK(BM_SurfaceDragMove)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
void BM_SurfaceFullFrame(benchmark::State& state) { surface_frames(state, false); }
BENCHMARK(BM_SurfaceFullFrame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_StackedDragMove(benchmark::State& state) {
  const bool real = use_series("real200");
  tg::plot_data_3d(g::nperfiles, g::DataXmin, g::DataXmax, g::DataYmin, g::DataYmax, 0.f, 22.f);
  render();
  float rot = 0.f;
  for (auto _ : state) {
    rot = rot >= 60.f ? -60.f : rot + 1.f;
    tg::plot_data_3d(g::nperfiles, g::DataXmin, g::DataXmax, g::DataYmin, g::DataYmax, rot, 22.f);
    render();
  }
  tg::plot_data_3d(g::nperfiles, g::DataXmin, g::DataXmax, g::DataYmin, g::DataYmax, 30.f, 22.f);
  keep_picture("stacked");
  state.counters["real"] = real;
}
BENCHMARK(BM_StackedDragMove)->Unit(benchmark::kMillisecond);

void contour_redraw(benchmark::State& state, bool real, const std::string& series) {
  g::Prefs.ContType = static_cast<int>(state.range(0));
  g::Prefs.ContLevels = 8;
  g::Prefs.ContGranularity = state.range(1);
  // One drawing ahead: the buffers a running program keeps are there.
  tg::plot_graph2dcontour(g::nperfiles, g::DataXmin, g::DataXmax, 1, g::nperfiles);
  render();
  for (auto _ : state) {
    tg::plot_graph2dcontour(g::nperfiles, g::DataXmin, g::DataXmax, 1, g::nperfiles);
    render();
  }
  state.counters["real"] = real;
  state.counters["primitives"] =
      static_cast<double>(ui::bitmap_picture(g::PlotBitmap).prims.size());
  keep_picture("contour_" + series + "_" + std::to_string(state.range(0)) + "_" +
               std::to_string(state.range(1)));
}

// Styles 1..5 (the custom fill at granularities 3, 30 and 50).
void BM_ContourMap_200xScan(benchmark::State& state) {
  contour_redraw(state, use_series("real200"), "200xScan");
}
BENCHMARK(BM_ContourMap_200xScan)
    ->Args({1, 10})
    ->Args({2, 10})
    ->Args({3, 10})
    ->Args({4, 10})
    ->Args({5, 3})
    ->Args({5, 30})
    ->Args({5, 50})
    ->Unit(benchmark::kMillisecond);

void BM_ContourMap_2000x5000(benchmark::State& state) {
  use_series("synthetic2000x5000");
  contour_redraw(state, false, "2000x5000");
}
BENCHMARK(BM_ContourMap_2000x5000)
    ->Args({1, 10})
    ->Args({2, 10})
    ->Args({3, 10})
    ->Args({4, 10})
    ->Args({5, 30})
    ->Unit(benchmark::kMillisecond);

// The custom fill of a small grid: each cell divided into up to
// granularity x granularity parts.
void BM_ContourMap_41x31(benchmark::State& state) {
  use_series("grid31x41");
  contour_redraw(state, false, "41x31");
}
BENCHMARK(BM_ContourMap_41x31)
    ->Args({5, 3})
    ->Args({5, 30})
    ->Args({5, 50})
    ->Args({4, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
