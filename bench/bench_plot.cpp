// plot_redraw into a 1200 x 800 bitmap, rendering to pixels included, with
// the default preferences (lines and circle marks): one profile of 100,000
// points, 200 overlaid profiles of 5,000 points each, and a series of 2,000
// overlaid profiles of 5,000 points (also with the rendering kept on one
// thread and on two, to show what the other threads bring). The CPU column is the time
// of every thread of the process.
//
// With TESSIVAR_PICTURES=<folder> in the environment the program measures
// nothing: it writes the pictures of the benchmarks, and variants of them
// that take the renderer's other paths, into the folder as raw pixels (one
// file each, rows of 32-bit pixels), so that two builds of the renderer can
// be compared byte for byte (cmp).

#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "replot_rounds.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_script.h"

namespace {

namespace g = tvar_param_global;

void shifted_peaks(int profiles, int points) {
  const float step = 110.f / static_cast<float>(points - 1);
  for (int k = 1; k <= profiles; ++k)
    profile_fixtures::put_data_profile(k, points, 10.f, step, 0.02f * static_cast<float>(k));
}

// The series of bench_open_series: one peak in every scan, each scan a
// little higher than the one before.
void stacked_scans(int profiles, int points) {
  shifted_peaks(profiles, points);
  for (int k = 1; k <= profiles; ++k) {
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < b.y.size(); ++i) {
      const float d = (b.x[i] - 28.4f) / 0.15f;
      b.y[i] = 200.f - 0.5f * b.x[i] + 3000.f * std::exp(-0.5f * d * d) + 0.5f * (k - 1);
    }
    profile_fixtures::set_limits(b);
  }
}

void load(int profiles, int points) {
  profile_fixtures::start_program(1200, 800);
  shifted_peaks(profiles, points);
  tvar_graphics::plot_remake();
}

void redraw(benchmark::State& state, int profiles, int points) {
  load(profiles, points);
  for (auto _ : state) {
    tvar_graphics::plot_redraw();
    benchmark::DoNotOptimize(ui::window_image(0).constBits());
  }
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

// The 2-D picture of a series of 2,000 profiles of 5,000 points asked for
// through the command (Plot > 2D) in a running program, from the command's
// message to the picture on the window, beside the bare redraw in the same
// run: replot_ms and redraw_ms, each the mean of `rounds` (the time column
// holds both and the program's start).
void BM_SeriesReplot_2000x5000(benchmark::State& state) {
  constexpr int rounds = 5;
  double replot_s = 0, redraw_s = 0;
  for (auto _ : state) {
    ProgramRun run;
    ui_script::resize(1200, 800);
    ui_script::step([] {
      shifted_peaks(2000, 5000);
      tvar_graphics::plot_remake();
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
    });
    replot_rounds::schedule(rounds, [&](int, double replot, double redraw) {
      replot_s += replot;
      redraw_s += redraw;
    });
    run.run();
  }
  const double n = static_cast<double>(state.iterations()) * rounds;
  state.counters["replot_ms"] = 1000.0 * replot_s / n;
  state.counters["redraw_ms"] = 1000.0 * redraw_s / n;
}
BENCHMARK(BM_SeriesReplot_2000x5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The pictures: each is a set-up of the profile table and the preferences
// after start_program, drawn by plot_remake.
struct Picture {
  std::string name;
  std::function<void()> setup;
};

// Every line type, width and marker of the preferences across the styles.
void varied_styles() {
  for (std::size_t j = 0; j < g::Prefs.ProfStyle.size(); ++j) {
    g::PlotStyle& s = g::Prefs.ProfStyle[j];
    s.LineType = static_cast<int>(j % 6) - 1;
    s.LineWidth = 1 + static_cast<int>(j % 3);
    s.MarkerType = 1 + static_cast<int>(j % 8);
    s.MarkerSize = 3 + static_cast<int>(j % 4) * 2;
  }
}

std::vector<Picture> pictures() {
  return {
      {"1x100000", [] { shifted_peaks(1, 100000); }},
      {"200x5000", [] { shifted_peaks(200, 5000); }},
      {"2000x5000", [] { shifted_peaks(2000, 5000); }},
      {"2000x5000_scans", [] { stacked_scans(2000, 5000); }},
      {"200x5000_styles",
       [] {
         shifted_peaks(200, 5000);
         varied_styles();
       }},
      {"2000x5000_styles",
       [] {
         shifted_peaks(2000, 5000);
         varied_styles();
       }},
      {"300x300_styles",
       [] {
         shifted_peaks(300, 300);
         varied_styles();
       }},
      {"prf_and_data",
       [] {
         profile_fixtures::put_prf_profile(1);
         for (int k = 2; k <= 40; ++k)
           profile_fixtures::put_data_profile(k, 3000, 10.f, 0.035f, 0.05f * k);
         g::ShowYcalc = g::ShowYdiff = g::ShowRefl = true;
         g::Prefs.ShowExclReg = true;
       }},
  };
}

// A zoomed view of the picture: curves that leave the frame on every side.
void zoom() {
  g::ViewXmin = 25.f;
  g::ViewXmax = 33.f;
  g::ViewYmin = 500.f;
  g::ViewYmax = 2500.f;
  tvar_graphics::plot_redraw();
}

int write_pictures(const std::string& folder) {
  int written = 0;
  for (const Picture& pic : pictures()) {
    for (int threads : {1, 3, 0}) {
      for (bool zoomed : {false, true}) {
        ui::detail::set_raster_threads(threads);
        profile_fixtures::start_program(1200, 800);
        pic.setup();
        tvar_graphics::plot_remake();
        if (zoomed) zoom();
        const QImage& img = ui::window_image(0);
        const std::string file = folder + "/" + pic.name + (zoomed ? "_zoom" : "") + "_threads" +
                                 std::to_string(threads) + ".rgb32";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) {
          std::perror(file.c_str());
          return 1;
        }
        for (int y = 0; y < img.height(); ++y)
          std::fwrite(img.constScanLine(y), 4, static_cast<std::size_t>(img.width()), f);
        std::fclose(f);
        ++written;
      }
    }
  }
  ui::detail::set_raster_threads(0);
  std::printf("%d pictures written to %s\n", written, folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* folder = std::getenv("TESSIVAR_PICTURES")) return write_pictures(folder);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
