// One step of the reflection generator's live generation, as a slider moves:
// the group built again, the cell, the unique reflections of the plot's X
// window and the tick list (positions, heights from profile 1, index texts).
// The step ends with the plot redrawn with the ticks (plot mode
// "calculation", sub-mode 4), as after a slider movement. Side by side with
// gemmi generating and sorting the same reflections
// (bench_reflections_gemmi.py, timed in the same run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_graphics.h"

namespace {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace hk = tvar_win_hklgen;

constexpr float lambda = 1.5406f;
constexpr float two_theta_min = 5.0f, two_theta_max = 150.0f;

struct Case {
  const char* name;
  const char* symbol;
  const char* system;
  std::array<float, 6> cell;
  float view_max;  // the end of the plot's 2theta window
};

const Case cases[] = {
    {"NaCl Fm-3m a=5.64", "F m -3 m", "Cubic", {5.64f, 5.64f, 5.64f, 90, 90, 90}, 150.0f},
    {"P 1 21/c 1 25x30x35 beta=100", "P 1 21/c 1", "Monoclinic", {25, 30, 35, 90, 100, 90}, 150.0f},
    // The largest cell the window is expected to follow live: every unique
    // reflection of a 30 A P 1 cell from 5 to 120 degrees.
    {"P 1 30x30x30 2theta 5-120", "P 1", "Triclinic", {30, 30, 30, 90, 90, 90}, 120.0f},
};

// The program's state with a 2theta pattern over the whole window and the
// generator's dialog loaded, as after the opening command.
void set_up(const Case& c) {
  static bool started = false;
  if (!started) {
    profile_fixtures::start_program(1200, 800);
    const int n = static_cast<int>((two_theta_max - two_theta_min) / 0.01f) + 1;
    profile_fixtures::put_data_profile(1, n, two_theta_min, 0.01f);
    g::ProfileBas[1].xconv = {lambda, lambda, 0.5f};
    started = true;
  }
  g::XSpace = "2theta";
  g::ViewXmin = two_theta_min;
  g::ViewXmax = c.view_max;
  g::SpgSymbol = c.symbol;
  g::CrystalSystem = c.system;
  if (!ui::dialog_loaded(dlg::hkl_generator::Id)) ui::wdialogload(dlg::hkl_generator::Id);
  hk::set_hkl_cell(c.cell);
  hk::forget_group_metric();
  hk::hklgen_configdialog();
  hk::hklgen_putdialogvalues();
  static bool remade = false;
  if (!remade) {
    tvar_graphics::plot_remake();  // in plot mode "single", as before the opening command
    remade = true;
  }
  tvar_initialize::set_mode_calculation(4);
  g::ViewXmin = two_theta_min;
  g::ViewXmax = c.view_max;
}

// One slider step: a moved by one position of the coarse slider.
void step(const Case& c, int position) {
  ui::wdialogselect(dlg::hkl_generator::Id);
  ui::wdialogputreal(dlg::hkl_generator::A,
                     c.cell[0] * (1.0f + static_cast<float>(position) / 200.0f));
  int status = 0;
  std::string message;
  hk::hklgen_getdialogvalues(status, message);
  if (status != 0) std::fprintf(stderr, "generation failed: %s\n", message.c_str());
  tvar_graphics::plot_redraw();
  benchmark::DoNotOptimize(ui::window_image(0).constBits());
}

void BM_slider_step(benchmark::State& state) {
  const Case& c = cases[state.range(0)];
  set_up(c);
  int p = 0;
  for (auto _ : state) {
    step(c, p);
    p = (p + 1) % 3;
    benchmark::DoNotOptimize(g::NHklRefl);
  }
  state.SetLabel(c.name);
  state.counters["reflections"] = static_cast<double>(g::NHklRefl);
}
BENCHMARK(BM_slider_step)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The best of at least `rounds` steps, and of as many as half a second holds.
double best_ms(const Case& c, int rounds) {
  set_up(c);
  double best = 1e300;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0;
       r < rounds || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500);
       ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    step(c, r % 3);
    best = std::min(
        best,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  step(c, 0);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // gemmi on the same groups, cells and d range, in the same run.
  const std::string list = std::string(TESSIVAR_BINARY_DIR) + "/bench_reflections_cases.txt";
  const float dmax = lambda / (2.0f * std::sin(two_theta_min * float(M_PI) / 360.0f));
  {
    std::ofstream f(list);
    for (const Case& c : cases) {
      const float dmin = lambda / (2.0f * std::sin(c.view_max * float(M_PI) / 360.0f));
      f << c.symbol << "|";
      for (float v : c.cell) f << v << " ";
      f << "|" << dmin << " " << dmax << "\n";
    }
  }
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_reflections_gemmi.py' < '" + list + "'";
  std::vector<double> gemmi_ms(std::size(cases), 0.0);
  std::vector<int> gemmi_count(std::size(cases), -1);
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      int n = 0;
      double v = 0;
      if (std::sscanf(line, "gemmi_%d_ms: %lf", &n, &v) == 2 && n >= 0 && n < int(std::size(cases)))
        gemmi_ms[n] = v;
      if (std::sscanf(line, "gemmi_%d_count: %lf", &n, &v) == 2 && n >= 0 &&
          n < int(std::size(cases)))
        gemmi_count[n] = static_cast<int>(v);
    }
    pclose(p);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const double ours = best_ms(cases[i], 30);
    std::printf("%s: tessivar slider step with ticks drawn %.3f ms (%d reflections)", cases[i].name,
                ours, g::NHklRefl);
    if (gemmi_ms[i] > 0)
      std::printf(", gemmi generate+sort %.3f ms (%d reflections), ratio gemmi/tessivar %.2f\n",
                  gemmi_ms[i], gemmi_count[i], gemmi_ms[i] / ours);
    else
      std::printf(", gemmi timing not available\n");
  }
  return 0;
}
