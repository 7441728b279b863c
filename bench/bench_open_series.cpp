// Opening a series of free-format data files through the real "open data"
// command in the script front: one multiple selection in the file chooser,
// the format dialog answered with its default (free format), the profiles
// admitted to the table, and the first redraw rendered to pixels. The start
// sequence of the program is inside the timing too (it is small beside the
// reading). Beside it: the same series opened and then replotted, each
// replot beside the bare redraw of the same picture.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "replot_rounds.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;

// A directory of `files` free-format files of `points` points each, made
// once per shape and kept for the run of the benchmark program.
struct Series {
  fs::path dir;
  std::vector<std::string> names;
};

Series make_series(int files, int points) {
  Series s;
  s.dir =
      fs::path(temp_folder::base()) / ("tessivar-bench-series-" + std::to_string(files) + "x" +
                                       std::to_string(points) + "-" + std::to_string(::getpid()));
  fs::create_directories(s.dir);
  // A step that the header's six decimals give exactly, so that the reader
  // finds as many counts as the header promises.
  const double step = 100.0 / points;
  std::string text;
  char b[64];
  for (int f = 0; f < files; ++f) {
    text = "Series scan " + std::to_string(f + 1) + "\n";
    std::snprintf(b, sizeof b, "%10.4f%10.6f%14.6f\n", 10.0, step, 10.0 + step * (points - 1));
    text += b;
    for (int i = 0; i < points; ++i) {
      const double x = 10.0 + step * i;
      const double y =
          200.0 - 0.5 * x + 3000.0 * std::exp(-0.5 * std::pow((x - 28.4) / 0.15, 2)) + f * 0.5;
      std::snprintf(b, sizeof b, "%9.1f", y);
      text += b;
      if (i % 10 == 9) text += '\n';
    }
    text += '\n';
    char name[32];
    std::snprintf(name, sizeof name, "scan%05d.dat", f + 1);
    s.names.push_back(name);
    std::ofstream(s.dir / name, std::ios::binary) << text;
  }
  return s;
}

void open_series(benchmark::State& state, int files, int points) {
  const Series s = make_series(files, points);
  for (auto _ : state) {
    ProgramRun run;
    ui_script::answer_files(s.dir.string(), s.names);
    ui_script::command(command_ids::OpenPatternFile);
    ui_script::step([&] {
      if (g::nperfiles != files) state.SkipWithError("not every file was opened");
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
    });
    run.run();
  }
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  state.counters["files"] = files;
  state.counters["points"] = static_cast<double>(files) * points;
}

// The series opened through File > Open (the command reads the files and
// draws the table), then the same table replotted through Plot > 2D
// `rounds` times, from the command's message to the picture on the window,
// each replot beside the bare redraw of the same picture in the same run:
// replot_ms and redraw_ms (means), their ratio, the first replot after the
// open apart (first_replot_ms, first_ratio) and the cores the program may
// use.
void open_then_replot(benchmark::State& state, int files, int points) {
  const Series s = make_series(files, points);
  constexpr int rounds = 5;
  double first_s = 0, first_redraw_s = 0, replot_s = 0, redraw_s = 0;
  for (auto _ : state) {
    ProgramRun run;
    ui_script::resize(1200, 800);
    ui_script::answer_files(s.dir.string(), s.names);
    ui_script::command(command_ids::OpenPatternFile);
    ui_script::step([&] {
      if (g::nperfiles != files) state.SkipWithError("not every file was opened");
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
    });
    replot_rounds::schedule(rounds, [&](int r, double replot, double redraw) {
      if (r == 0) {
        first_s += replot;
        first_redraw_s += redraw;
      }
      replot_s += replot;
      redraw_s += redraw;
    });
    run.run();
  }
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  const double n = static_cast<double>(state.iterations());
  state.counters["first_replot_ms"] = 1000.0 * first_s / n;
  state.counters["first_ratio"] = first_redraw_s > 0 ? first_s / first_redraw_s : 0;
  state.counters["replot_ms"] = 1000.0 * replot_s / (n * rounds);
  state.counters["redraw_ms"] = 1000.0 * redraw_s / (n * rounds);
  state.counters["ratio"] = redraw_s > 0 ? replot_s / redraw_s : 0;
  state.counters["cores"] = string_utilities::usable_processors();
}

// The same series opened by the command's two halves, each timed apart:
// the open command itself (reading, checks, admission, recent files) and
// the plot's rebuild with the first redraw rendered to pixels, then one
// bare redraw of the same picture (bare_redraw_ms). `threads` readers (1:
// one file after the other on the main thread).
void open_series_split(benchmark::State& state, int files, int points, int threads) {
  const Series s = make_series(files, points);
  using clock = std::chrono::steady_clock;
  double open_s = 0, redraw_s = 0, bare_s = 0;
  tvar_io_files::detail::set_reader_threads(threads);
  for (auto _ : state) {
    ProgramRun run;
    ui_script::answer_files(s.dir.string(), s.names);
    ui_script::step([&] {
      const auto t0 = clock::now();
      tvar_io_files::open_data_file(" ");
      const auto t1 = clock::now();
      tvar_graphics::plot_remake();
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
      const auto t2 = clock::now();
      tvar_graphics::plot_redraw();
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
      const auto t3 = clock::now();
      if (g::nperfiles != files) state.SkipWithError("not every file was opened");
      open_s += std::chrono::duration<double>(t1 - t0).count();
      redraw_s += std::chrono::duration<double>(t2 - t1).count();
      bare_s += std::chrono::duration<double>(t3 - t2).count();
    });
    run.run();
  }
  state.counters["reader_threads"] = tvar_io_files::detail::reader_threads(files);
  tvar_io_files::detail::set_reader_threads(0);
  std::error_code ec;
  fs::remove_all(s.dir, ec);
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = 1000.0 * open_s / n;
  state.counters["redraw_ms"] = 1000.0 * redraw_s / n;
  state.counters["bare_redraw_ms"] = 1000.0 * bare_s / n;
}

void BM_OpenSeries_2000x5000(benchmark::State& state) { open_series(state, 2000, 5000); }
void BM_OpenSeries_200x100000(benchmark::State& state) { open_series(state, 200, 100000); }
void BM_OpenSeriesSplit_2000x5000(benchmark::State& state) {
  open_series_split(state, 2000, 5000, static_cast<int>(state.range(0)));
}
void BM_OpenSeriesSplit_200x100000(benchmark::State& state) {
  open_series_split(state, 200, 100000, static_cast<int>(state.range(0)));
}

void BM_OpenSeriesReplot_2000x5000(benchmark::State& state) { open_then_replot(state, 2000, 5000); }

BENCHMARK(BM_OpenSeries_2000x5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSeries_200x100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSeriesReplot_2000x5000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Reader threads: 1 (one file after the other) and 0 (the machine's own).
BENCHMARK(BM_OpenSeriesSplit_2000x5000)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenSeriesSplit_200x100000)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
