// The 3-D model: building the mesh of a 200 x 5000 Z matrix (the scene of
// one million vertices with its facets, rods and labels), its export, and,
// on a display (run under xvfb-run for Mesa's software renderer; the
// renderer's name and the cores the run may use are the label): one frame of the
// model of 200 scans of 2,372 points in the OpenGL view of a 1200 x 800
// window by render method, from the show to the frame on the screen, and
// the entering of the model in the real program. With TESSIVAR_PICTURES
// naming a folder, each frame benchmark writes its last frame there as a
// PNG file named after the render method, so that the frames of two builds
// can be compared pixel for pixel.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "ui/ui_script.h"

namespace {

namespace g = tvar_param_global;

// The cores this run may use (fewer than the machine's under taskset).
std::string cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int n = sched_getaffinity(0, sizeof set, &set) == 0
                    ? CPU_COUNT(&set)
                    : static_cast<int>(std::thread::hardware_concurrency());
  return std::to_string(n) + " cores";
}
namespace m3 = tvar_3dmodel;
namespace cmd = command_ids;

// A menu command of the root window, as if chosen by the user.
void post_command(int id) {
  ui::KitMessage m;
  m.value1 = id;
  ui_qt::post_message(ui::CommandMsg, m);
}

void put_matrix(int nx, int ny) {
  g::xdata.resize(static_cast<std::size_t>(nx));
  g::ydata.resize(static_cast<std::size_t>(ny));
  g::zdata.assign(static_cast<std::size_t>(ny), std::vector<float>(static_cast<std::size_t>(nx)));
  for (int i = 0; i < nx; ++i) g::xdata[i] = 25.f + 30.f * static_cast<float>(i) / (nx - 1);
  for (int j = 0; j < ny; ++j) {
    g::ydata[j] = 300.f + 2.f * j;
    for (int i = 0; i < nx; ++i) g::zdata[j][i] = series_fixture::scan_y(g::xdata[i], j + 1, ny);
  }
  g::XTitle = "2Theta (degrees)";
  g::ZLabel = "Temperature";
  g::nperfiles = ny;
}

void BM_Model3DMesh_200x5000(benchmark::State& state) {
  ui_script::use();
  ui::winitialise();
  put_matrix(5000, 200);
  for (auto _ : state) {
    m3::model3d_buildmodel();
    benchmark::DoNotOptimize(ui::scene3d().facets.size());
  }
  state.counters["facets"] = ui::winfo3dinteger(2);
}
BENCHMARK(BM_Model3DMesh_200x5000)->Unit(benchmark::kMillisecond);

// Export of the model of 30 scans of 401 points into SVG, flat-shaded (one
// polygon a facet) and Gouraud-shaded (facets cut into cells).
void BM_Model3DExportSvg_30x401(benchmark::State& state) {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(32, -1, -1, 1200, 800, 0, {0, 0, 0, 0}, "bench");
  put_matrix(401, 30);
  m3::model3d_buildmodel();
  m3::state().ObsElevation = 22.5f;
  m3::state().ObsRotation = -45.f;
  m3::state().ObsDistance = 20.f;
  m3::model3d_obscalcpos();
  m3::model3d_litcalcpos();
  const std::string path =
      temp_folder::base() + "/bench_model3d_" + std::to_string(getpid()) + ".svg";
  for (auto _ : state) {
    ui::igrhardcopyselect(1, ui::driver::Svg);
    ui::igrhardcopy(path);
    ui::igrselect(1, 0);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, 1200.f, 800.f);
    ui::w3dlight1(m3::state().LightPos[0], m3::state().LightPos[1], m3::state().LightPos[2]);
    ui::w3deye(m3::state().ObsPos[0], m3::state().ObsPos[1], m3::state().ObsPos[2]);
    ui::w3dshow(static_cast<int>(state.range(0)));
    ui::igrhardcopy("S");
  }
  std::error_code ec;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_Model3DExportSvg_30x401)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The OpenGL view of the root window, once it is there.
QOpenGLWidget* gl_view() {
  auto* main = qobject_cast<QMainWindow*>(ui_qt::window_widget(0));
  return main ? qobject_cast<QOpenGLWidget*>(main->centralWidget()) : nullptr;
}

// Shows the model and waits until its frame is on the screen (the view's
// swap): the time a user waits for one picture.
bool show_and_wait(QOpenGLWidget* gl) {
  bool swapped = false;
  auto c = QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
  m3::model3d_showmodel();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!swapped && std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(c);
  return swapped;
}

// One frame of the model of 200 scans of 2,372 points (474,720 vertices) in
// a 1200 x 800 window, turned 4 degrees each time, by render method, from
// the command to the frame on the screen; with `held` the left button is
// down in the view, as in a drag, and the frames come from the coarse mesh.
void model_frames(benchmark::State& state, int method, bool held) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  static int argc = 1;
  static char name[] = "bench_model3d";
  static char* argv[] = {name, nullptr};
  ui_qt::use(argc, argv);  // a fresh front; the application stays
  ui::winitialise();
  ui::windowopen2(32, -1, -1, 1200, 800, 0, {0, 0, 0, 0}, "bench");
  put_matrix(2372, 200);
  m3::model3d_buildmodel();
  m3::state().ObsElevation = 22.5f;
  m3::state().ObsDistance = 20.f;
  m3::state().LightElevation = 45.f;
  m3::model3d_litcalcpos();
  m3::state().RenderMethod = method;
  ui::igrpalette(0, ui::wrgb(192, 192, 192));
  ui::igrareaclear();
  m3::model3d_obscalcpos();
  ui::wglselect(1, 0, 2);
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
  QOpenGLWidget* gl = gl_view();
  // The first frame uploads the mesh and compiles the shaders.
  if (!gl || !show_and_wait(gl) || ui_qt::gl_renderer().empty()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const QPointF at(600, 400);
  auto button = [&](QEvent::Type type) {
    QMouseEvent e(type, at, gl->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &e);
  };
  if (held) {
    button(QEvent::MouseButtonPress);
    show_and_wait(gl);  // the coarse mesh is made at the first frame of a drag
  }
  for (auto _ : state) {
    m3::state().ObsRotation += 4.f;
    if (m3::state().ObsRotation > 180.f) m3::state().ObsRotation -= 360.f;
    m3::model3d_obscalcpos();
    if (!show_and_wait(gl)) {
      state.SkipWithError("no frame came");
      break;
    }
  }
  state.counters["vertices"] = static_cast<double>(ui::gl_state().drawn_grid_vertices);
  if (const char* dir = std::getenv("TESSIVAR_PICTURES"); dir && *dir) {
    // The same view whatever the number of iterations.
    m3::state().ObsRotation = -40.f;
    m3::model3d_obscalcpos();
    show_and_wait(gl);
    gl->grabFramebuffer().save(QString::fromStdString(
        std::string(dir) + "/model3d_" + (held ? "drag_" : "") + std::to_string(method) + ".png"));
  }
  if (held) button(QEvent::MouseButtonRelease);
  state.SetLabel(ui_qt::gl_renderer() + ", " + cores());
  // The OpenGL view and the window go while the application is there: left
  // to the static destructors, the window would be torn down after Qt's own
  // statics and crash at exit.
  ui::wglselect(0);
  ui::windowclose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_Model3DFrame_200x2372_1200x800(benchmark::State& state) {
  model_frames(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_Model3DFrame_200x2372_1200x800)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame of a drag (the button held): render methods 3 (flat) and 4
// (Gouraud, the method on entry).
void BM_Model3DDragFrame_200x2372_1200x800(benchmark::State& state) {
  model_frames(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_Model3DDragFrame_200x2372_1200x800)
    ->DenseRange(3, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Entering the model in the real program: from the command "OpenGL 3D
// model" over 200 scans of 2,372 points shown in the overlaid plot to its
// first frame on the screen (iteration time); then a drag of 30 pointer
// moves 60 ms apart sent to the view, as a hand makes them: the counters
// give the frames a second while the button is held ("drag_fps") and how
// long after the last move its frame was on the screen ("after_last_ms");
// "first_ms" is the first entering of the run, the one that compiles the
// shaders when Mesa's shader cache is off or empty.
void BM_Model3DEnter_200x2372(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  using Clock = std::chrono::steady_clock;
  struct Shown : QObject {
    Clock::time_point first{}, last_move{}, done{};
    bool seen = false, moved = false, finished = false;
    long frames = 0;  // swapped while the button is held
    float want_x = 0.f, tolerance = 0.f;
    // The view is connected to when it is shown, before its first paint.
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* gl = qobject_cast<QOpenGLWidget*>(o);
      if (gl && e->type() == QEvent::Show)
        QObject::connect(gl, &QOpenGLWidget::frameSwapped, this, [this] {
          if (!seen) first = Clock::now();
          seen = true;
          ++frames;
          if (moved && !finished && std::abs(m3::state().DragLastX - want_x) < tolerance) {
            finished = true;
            done = Clock::now();
          }
        });
      return false;
    }
  };
  double fps_sum = 0, after_sum = 0, first_ms = -1;
  int drags = 0;
  for (auto _ : state) {
    static int argc = 1;
    static char name[] = "bench_model3d";
    static char* argv[] = {name, nullptr};
    unsetenv("MONDRAKE");
    ui_qt::use(argc, argv);
    auto* closer = new QTimer;
    QObject::connect(closer, &QTimer::timeout, [] { ui_qt::answer_open_box(1); });
    closer->start(200);
    Shown shown;
    qApp->installEventFilter(&shown);
    Clock::time_point posted{}, first_move{};
    ui_qt::run_later(2500, [&] {
      closer->stop();
      g::XSpace = "2theta";
      g::XTitle = "2Theta (degrees)";
      g::YTitle = "Intensity (arb. units)";
      series_fixture::put_series(200, 2372);
      tvar_graphics::plot_remake();
      // Once the plot is on the screen.
      ui_qt::run_later(1000, [&] {
        posted = Clock::now();
        post_command(cmd::OpenGLModel);
      });
    });
    // The drag, once the model is on the screen and settled.
    auto send = [](QWidget* w, QEvent::Type type, QPointF at) {
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent e(type, at, w->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w, &e);
    };
    auto step = std::make_shared<std::function<void(int)>>();
    std::weak_ptr<std::function<void(int)>> wstep = step;
    *step = [&, wstep, send](int i) {
      QWidget* w = gl_view();
      if (!w) return;
      const QPointF at(200.0 + 20.0 * i, w->height() / 2.0);
      if (i == 0) {
        send(w, QEvent::MouseButtonPress, at);
        shown.frames = 0;
        first_move = Clock::now();
      } else {
        send(w, QEvent::MouseMove, at);
      }
      if (i == 30) {
        const float unit = (g::DrawArea[2] - g::DrawArea[0]) / static_cast<float>(w->width());
        shown.want_x = g::DrawArea[0] + static_cast<float>(at.x()) * unit;
        shown.tolerance = 5.f * unit;
        shown.last_move = Clock::now();
        shown.moved = true;
        return;
      }
      if (auto self = wstep.lock()) ui_qt::run_later(60, [self, i] { (*self)(i + 1); });
    };
    // The end: leave the model and the program once the drag's last frame
    // came (or the time ran out).
    auto finish = std::make_shared<std::function<void(int)>>();
    std::weak_ptr<std::function<void(int)>> weak = finish;
    bool dragging = false;
    *finish = [&, weak, step](int tries) {
      auto self = weak.lock();
      if (!shown.seen && tries > 0)
        return ui_qt::run_later(100, [self, tries] { (*self)(tries - 1); });
      if (shown.seen && !dragging) {
        dragging = true;
        ui_qt::run_later(1500, [step] { (*step)(0); });
      }
      if (shown.seen && !shown.finished && tries > 0)
        return ui_qt::run_later(100, [self, tries] { (*self)(tries - 1); });
      if (QWidget* w = gl_view()) send(w, QEvent::MouseButtonRelease, QPointF(800, 400));
      post_command(cmd::ModelExit);
      ui_qt::run_later(300, [] { ui_qt::answer_open_box(1); });
      ui_qt::run_later(200, [] { post_command(cmd::Exit); });
    };
    ui_qt::run_later(3600, [finish] { (*finish)(300); });
    tvar_main::run();
    qApp->removeEventFilter(&shown);
    delete closer;
    if (!shown.seen) {
      state.SkipWithError("the model was not shown");
      return;
    }
    const double entered = std::chrono::duration<double>(shown.first - posted).count();
    state.SetIterationTime(entered);
    if (first_ms < 0) first_ms = 1000.0 * entered;
    if (shown.finished) {
      const double held = std::chrono::duration<double>(shown.last_move - first_move).count();
      fps_sum += static_cast<double>(shown.frames) / held;
      after_sum += std::chrono::duration<double, std::milli>(shown.done - shown.last_move).count();
      ++drags;
    }
  }
  state.counters["first_ms"] = first_ms;
  if (drags > 0) {
    state.counters["drag_fps"] = fps_sum / drags;
    state.counters["after_last_ms"] = after_sum / drags;
  }
  state.SetLabel(cores());
}
BENCHMARK(BM_Model3DEnter_200x2372)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // With a display the Qt front's application comes first: the script front
  // of the mesh benchmark would otherwise make one without widgets.
  static int qt_argc = 1;
  static char qt_name[] = "bench_model3d";
  static char* qt_argv[] = {qt_name, nullptr};
  if (std::getenv("DISPLAY")) ui_qt::use(qt_argc, qt_argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
