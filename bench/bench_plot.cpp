// plot_redraw into a 1200 x 800 bitmap, rendering to pixels included, with
// the default preferences (lines and circle marks): one profile of 100,000
// points, 200 overlaid profiles of 5,000 points each, and a series of 2,000
// overlaid profiles of 5,000 points (also with the rendering kept on one
// thread and on two, to show what the other threads bring). The CPU column is the time
// of every thread of the process.

#include <benchmark/benchmark.h>

#include <QImage>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"

namespace {

namespace g = tvar_param_global;

void load(int profiles, int points) {
  profile_fixtures::start_program(1200, 800);
  const float step = 110.f / static_cast<float>(points - 1);
  for (int k = 1; k <= profiles; ++k)
    profile_fixtures::put_data_profile(k, points, 10.f, step, 0.02f * static_cast<float>(k));
  tvar_graphics::plot_remake();
}

void redraw(benchmark::State& state, int profiles, int points) {
  load(profiles, points);
  for (auto _ : state) {
    tvar_graphics::plot_redraw();
    benchmark::DoNotOptimize(ui::window_image(0).constBits());
  }
  if (const char* d = getenv("DUMP"))
    ui::window_image(0).save(
        QString("%1_%2_%3.png").arg(d).arg(profiles).arg(ui::detail::raster_threads()));
  state.counters["points"] = static_cast<double>(profiles) * points;
}

void BM_PlotRedraw_1x100000(benchmark::State& state) { redraw(state, 1, 100000); }
void BM_PlotRedraw_200x5000(benchmark::State& state) { redraw(state, 200, 5000); }
void BM_PlotRedraw_2000x5000(benchmark::State& state) { redraw(state, 2000, 5000); }
// The same painted on one thread, and on two (as on a machine of two cores).
void BM_PlotRedraw_2000x5000_OneThread(benchmark::State& state) {
  ui::detail::set_raster_threads(1);
  redraw(state, 2000, 5000);
  ui::detail::set_raster_threads(0);
}
void BM_PlotRedraw_2000x5000_TwoThreads(benchmark::State& state) {
  ui::detail::set_raster_threads(2);
  redraw(state, 2000, 5000);
  ui::detail::set_raster_threads(0);
}

BENCHMARK(BM_PlotRedraw_1x100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PlotRedraw_200x5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PlotRedraw_2000x5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PlotRedraw_2000x5000_OneThread)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PlotRedraw_2000x5000_TwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
