// Dragging a slow picture in the real program on the Qt front (needs a
// display: run under xvfb-run; the 3-D model also needs OpenGL, Mesa's
// software renderer there). A series of 200 scans of 2,372 points is shown
// as the 3-D model (argument 0), the 3-D surface (1), the stacked 3-D
// picture (2) or the overlaid 2-D plot in the drag mode (3); a hand drags
// over it with the left button: the press, then 30
// pointer moves 60 ms apart on the clock (each made when its time comes,
// whatever the program is doing, as a hand makes them), then the release.
// The time reported is how long after the last move the last frame is on
// the screen (the OpenGL view's swap, or the plot widget's paint); the
// counters give the moves made, the frames shown during the drag, the mean
// time from one frame to the next and how long after the release the last
// frame came.

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QObject>
#include <QOpenGLWidget>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"

namespace {

namespace cmd = command_ids;
namespace g = tvar_param_global;
namespace wc = window_checks;
using Clock = std::chrono::steady_clock;

constexpr int Moves = 30;
constexpr int MoveMs = 60;

// The frames shown on the plot widget: its paints, or the OpenGL view's swaps.
struct Frames : QObject {
  std::vector<Clock::time_point> at;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) at.push_back(Clock::now());
    return false;
  }
};

struct Result {
  bool ok = false;
  double lag_s = 0.0;      // last frame after the last move
  double release_s = 0.0;  // last frame after the release
  int frames = 0;          // shown from the press on
  double frame_s = 0.0;    // the mean time from one frame to the next
  std::string renderer;
};

// One run of the program: start, the picture, the drag, the end.
Result drag_once(int picture) {
  static int argc = 1;
  static char name[] = "bench_drag";
  static char* argv[] = {name, nullptr};
  QTimer* closer = wc::start_program(argc, argv);
  Result r;
  auto frames = std::make_shared<Frames>();
  // When the hand makes its last move and lets go, on the clock.
  Clock::time_point last_move, release;
  bool released = false;

  const int command = picture == 0   ? cmd::OpenGLModel
                      : picture == 1 ? cmd::Graph3DSurface
                      : picture == 2 ? cmd::Graph3D
                                     : cmd::MoveDrag;
  ui_qt::run_later(2500, [closer, command] {
    closer->stop();
    wc::two_theta_axes();
    series_fixture::put_series(200, 2372);
    tvar_graphics::plot_remake();
    wc::post_command(command);
  });

  // The end: once nothing has been shown for a second after the release.
  auto finish = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak_finish = finish;
  *finish = [&, picture, weak_finish] {
    auto self = weak_finish.lock();
    const auto now = Clock::now();
    const bool quiet =
        released && !frames->at.empty() && now - frames->at.back() > std::chrono::seconds(1);
    if (!quiet) return ui_qt::run_later(100, [self] { (*self)(); });
    const auto last = frames->at.back();
    r.lag_s = std::chrono::duration<double>(last - last_move).count();
    r.release_s = std::chrono::duration<double>(last - release).count();
    r.ok = true;
    if (picture == 0) wc::post_command(cmd::ModelExit);
    wc::exit_program();
  };

  // The drag, once the picture is shown and the program waits again.
  auto start = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> weak_start = start;
  *start = [&, picture, weak_start, finish](int tries) {
    auto self = weak_start.lock();
    QWidget* w = wc::plot_widget();
    auto* gl = qobject_cast<QOpenGLWidget*>(w);
    const std::string mode = string_utilities::rtrim(g::PlotMode);
    const bool ready = picture == 0   ? gl != nullptr && gl->isValid()
                       : picture == 1 ? mode == "graph3dsurf"
                       : picture == 2 ? mode == "graph3d"
                                      : g::MoveMode == 1;
    if (!ready) {
      if (tries > 0) return ui_qt::run_later(500, [self, tries] { (*self)(tries - 1); });
      wc::exit_program();
      return;
    }
    // The first frame of the picture is shown before the hand comes.
    if (tries >= 0) return ui_qt::run_later(1500, [self] { (*self)(-1); });
    if (gl) {
      r.renderer = ui_qt::gl_renderer();
      QObject::connect(gl, &QOpenGLWidget::frameSwapped, frames.get(),
                       [f = frames.get()] { f->at.push_back(Clock::now()); });
    } else {
      w->installEventFilter(frames.get());
    }
    const QPoint from(w->width() / 3, w->height() / 2);
    frames->at.clear();
    const auto t0 = Clock::now();
    last_move = t0 + std::chrono::milliseconds(Moves * MoveMs);
    release = last_move + std::chrono::milliseconds(MoveMs);
    wc::move_to(from);
    wc::press_at(from);
    // Each event is made when the program next looks after its time has
    // come: what is due while a frame is drawn comes together after it.
    for (int i = 1; i <= Moves; ++i)
      QTimer::singleShot(i * MoveMs, Qt::PreciseTimer,
                         [from, i] { wc::move_to(from + QPoint(10 * i, -2 * i)); });
    QTimer::singleShot((Moves + 1) * MoveMs, Qt::PreciseTimer, [&, from] {
      wc::release_at(from + QPoint(10 * Moves, -2 * Moves));
      released = true;
    });
    ui_qt::run_later((Moves + 2) * MoveMs, [finish] { (*finish)(); });
  };
  ui_qt::run_later(5000, [start] { (*start)(120); });
  tvar_main::run();
  r.frames = static_cast<int>(frames->at.size());
  if (r.frames > 1)
    r.frame_s = std::chrono::duration<double>(frames->at.back() - frames->at.front()).count() /
                (r.frames - 1);
  if (QWidget* w = wc::plot_widget()) w->removeEventFilter(frames.get());
  delete closer;
  return r;
}

void BM_DragSlowPicture_200x2372(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  double frames = 0, release = 0, frame = 0;
  std::string renderer;
  for (auto _ : state) {
    const Result r = drag_once(static_cast<int>(state.range(0)));
    if (!r.ok) {
      state.SkipWithError("the picture was not shown");
      return;
    }
    state.SetIterationTime(r.lag_s);
    frames += r.frames;
    release += r.release_s;
    frame += r.frame_s;
    renderer = r.renderer;
  }
  state.counters["moves"] = Moves;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["frame_ms"] =
      benchmark::Counter(frame * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["after_release_ms"] =
      benchmark::Counter(release * 1000.0, benchmark::Counter::kAvgIterations);
  const char* names[] = {"3-D model", "3-D surface", "stacked 3-D", "2-D drag"};
  state.SetLabel(std::string(names[state.range(0)]) + (renderer.empty() ? "" : ", " + renderer));
}
BENCHMARK(BM_DragSlowPicture_200x2372)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
