// The 3-D model: building the mesh of a 200 x 5000 Z matrix (the scene of
// one million vertices with its facets, rods and labels), and the frames per
// second of a 200 x 2000 mesh turning in the OpenGL view of a 1200 x 800
// window (needs a display: run under xvfb-run for Mesa's software renderer;
// the renderer's name is the benchmark's label). Each frame is drawn into the
// view's framebuffer at once and waited for (glFinish).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "plot/series_fixture.h"
#include "plot/tvar_3dmodel.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "ui/ui_script.h"

namespace {

namespace g = tvar_param_global;
namespace m3 = tvar_3dmodel;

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
  m3::ObsElevation = 22.5f;
  m3::ObsRotation = -45.f;
  m3::ObsDistance = 20.f;
  m3::model3d_obscalcpos();
  m3::model3d_litcalcpos();
  const std::string path = "/tmp/bench_model3d_" + std::to_string(getpid()) + ".svg";
  for (auto _ : state) {
    ui::igrhardcopyselect(1, ui::driver::Svg);
    ui::igrhardcopy(path);
    ui::igrselect(1, 0);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, 1200.f, 800.f);
    ui::w3dlight1(m3::LightPos[0], m3::LightPos[1], m3::LightPos[2]);
    ui::w3deye(m3::ObsPos[0], m3::ObsPos[1], m3::ObsPos[2]);
    ui::w3dshow(static_cast<int>(state.range(0)));
    ui::igrhardcopy("S");
  }
  std::error_code ec;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_Model3DExportSvg_30x401)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Model3DSpin_200x2000_1200x800(benchmark::State& state) {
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
  put_matrix(2000, 200);
  m3::model3d_buildmodel();
  m3::ObsElevation = 22.5f;
  m3::ObsDistance = 20.f;
  m3::LightElevation = 45.f;
  m3::model3d_litcalcpos();
  m3::RenderMethod = 4;
  ui::igrpalette(0, ui::wrgb(192, 192, 192));
  ui::igrareaclear();
  m3::model3d_obscalcpos();
  m3::model3d_showmodel();
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
  ui_qt::gl_frame_now();
  if (ui_qt::gl_renderer().empty()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  long frames = 0;
  for (auto _ : state) {
    m3::ObsRotation += 4.f;
    if (m3::ObsRotation > 180.f) m3::ObsRotation -= 360.f;
    m3::model3d_obscalcpos();
    m3::model3d_showmodel();
    ui_qt::gl_frame_now();
    ++frames;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetLabel(ui_qt::gl_renderer());
  // The OpenGL view and the window go while the application is there: left
  // to the static destructors, the window would be torn down after Qt's own
  // statics and crash at exit.
  ui::wglselect(0);
  ui::windowclose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_Model3DSpin_200x2000_1200x800)->Unit(benchmark::kMillisecond)->UseRealTime();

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
