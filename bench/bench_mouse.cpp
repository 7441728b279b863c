// The mouse on the 2-D plot of a profile file of 100,000 points with 2 phases
// and 2,000 reflections, in a 1200 x 800 window: one pointer move over the
// ticks (hit test, status texts, highlight and list box) and one move of the
// rubber box, each as the handler's drawing alone (argument 0) and with the
// window rendered to pixels (argument 1), and one zoom by a box (the redraw
// at the release, rendered).

#include <benchmark/benchmark.h>

#include <QImage>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace {

namespace g = tvar_param_global;

void load() {
  profile_fixtures::start_program(1200, 800);
  profile_fixtures::put_prf_profile(1, 100000, 10.f, 0.0011f);
  g::typeadd& a = g::ProfileAdd[1];
  a.ReflXpos.clear();
  a.ReflNPhase.clear();
  a.ReflIndiceText.clear();
  for (int i = 0; i < 2000; ++i) {
    a.ReflXpos.push_back(10.f + 0.055f * static_cast<float>(i));
    a.ReflNPhase.push_back(i % 2 + 1);
    a.ReflIndiceText.push_back(i % 2 ? "( 2 0 0)" : "( 1 1 1)");
  }
  a.NRefl = 2000;
  g::Prefs.LiveRefl = true;
  tvar_graphics::plot_remake();
}

// A mouse message to the handler, as the root window's dispatcher hands it.
void message(int type, int button, float gx, float gy) {
  g::MsgType = type;
  g::Msg = ui::KitMessage{};
  g::Msg.value1 = button;
  g::Msg.gx = gx;
  g::Msg.gy = gy;
  tvar_mousebehavior::mousemovement_normal();
}

float graphics_y(float y) {
  return 120.f + (y - g::DrawnYmin) / (g::DrawnYmax - g::DrawnYmin) * 560.f;
}

void BM_PointerMoveOverTicks(benchmark::State& state) {
  load();
  const float gy = graphics_y(g::TickBase + 0.5f * (g::TickTop[0] + g::TickBottom[0]));
  int i = 0;
  for (auto _ : state) {
    // Two places whose hit lists differ: every move draws the feedback anew.
    message(ui::MouseMove, 0, (i++ % 2) ? 400.f : 700.f, gy);
    if (state.range(0)) benchmark::DoNotOptimize(ui::window_image(0).constBits());
  }
}

void BM_PointerMoveRubberBox(benchmark::State& state) {
  load();
  message(ui::MouseButDown, 1, 300.f, 300.f);
  int i = 0;
  for (auto _ : state) {
    message(ui::MouseMove, 0, (i++ % 2) ? 600.f : 650.f, 500.f);
    if (state.range(0)) benchmark::DoNotOptimize(ui::window_image(0).constBits());
  }
}

void BM_ZoomByBox(benchmark::State& state) {
  load();
  for (auto _ : state) {
    state.PauseTiming();
    g::ViewXmin = g::DataXmin;
    g::ViewXmax = g::DataXmax;
    tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
    message(ui::MouseButDown, 1, 300.f, 200.f);
    message(ui::MouseMove, 0, 900.f, 600.f);
    state.ResumeTiming();
    message(ui::MouseButUp, 1, 900.f, 600.f);
    benchmark::DoNotOptimize(ui::window_image(0).constBits());
  }
}

BENCHMARK(BM_PointerMoveOverTicks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerMoveRubberBox)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomByBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
