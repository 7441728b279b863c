// The replots of a series' table in a running program, as the replot
// benchmarks time them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace replot_rounds {

// Schedules `rounds` replots through Plot > 2D in the script front, each
// timed from the command's message to the picture on the window and
// followed by the bare redraw of the same picture; each round's two times
// (seconds) go to took(round, replot, redraw).
inline void schedule(int rounds, const std::function<void(int, double, double)>& took) {
  using clock = std::chrono::steady_clock;
  auto report = std::make_shared<std::function<void(int, double, double)>>(took);
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::make_shared<clock::time_point>();
    // Plot > 2D is offered only outside the 2-D plot (the dispatcher drops
    // a greyed command): the menus are set as the 3-D picture sets them,
    // untimed, and the command then replots the table.
    ui_script::step([t0] {
      tvar_initialize::set_mode_graph3d();
      if (!ui::command_offered(0, command_ids::Graph2D)) std::abort();
      *t0 = clock::now();
    });
    ui_script::command(command_ids::Graph2D);
    ui_script::step([report, t0, r] {
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
      const auto t1 = clock::now();
      tvar_graphics::plot_redraw();
      benchmark::DoNotOptimize(ui::window_image(0).constBits());
      const auto t2 = clock::now();
      (*report)(r, std::chrono::duration<double>(t1 - *t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    });
  }
}

}  // namespace replot_rounds
