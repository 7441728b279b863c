// Starts the real program in the Qt front on a (virtual) display with a
// series of 30 scans, enters the 3-D model (OpenGL through Mesa), turns it
// with a real drag (QTest events through the window), drawn from the coarse mesh while the button
// is held and in full after the release, moves the eye with the wheel, compares Phong with Gouraud,
// switches to the wireframe and leaves it, saving a screenshot of the lit model, of the wireframe
// and of a frame in the drag. Then enters the model of a series of few points, whose facets are
// large, flat-shaded: each facet in the one colour the printed picture gives it (lit at its
// centre).
//
//   qt_model3d MODEL.png WIREFRAME.png [DRAG.png]
//
// Exit status 77 (skipped) when no OpenGL context can be made.

#include <QApplication>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

using namespace window_checks;

namespace cmd = command_ids;
namespace m3 = tvar_3dmodel;

namespace {

namespace g = tvar_param_global;

QImage frame() {
  auto* gl = qobject_cast<QOpenGLWidget*>(plot_widget());
  return gl ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Distinct shades of the material's hue (blue above red above green).
int shades(const QImage& img) {
  std::set<QRgb> seen;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      QColor c = img.pixelColor(x, y);
      if (c.blue() > c.red() + 20 && c.red() > c.green() + 10) seen.insert(c.rgb());
    }
  return static_cast<int>(seen.size());
}

// The colours of the flat method as the software path (print, export) makes
// them: each facet lit once at its centre with its normal.
std::vector<QColor> flat_colours(const ui::Scene3D& s) {
  std::vector<QColor> out;
  const auto light = ui::scene3d_light_direction(s.light);
  auto v = [&](int i) {
    return std::array<float, 3>{s.xyz[3 * i], s.xyz[3 * i + 1], s.xyz[3 * i + 2]};
  };
  for (std::size_t f = 0; f < s.facets.size(); ++f) {
    const auto fc = s.facets[f];
    const auto a = v(fc.idx[0]), b = v(fc.idx[1]), c = v(fc.idx[2]);
    const std::array<float, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
        w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const std::array<float, 3> n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]};
    std::array<float, 3> centre{};
    for (int i : fc.idx)
      for (int k = 0; k < 3; ++k) centre[k] += v(i)[k] / static_cast<float>(fc.idx.size());
    const std::uint32_t lit = ui::scene3d_lit(s.materials[fc.material], n, centre, s.eye, light);
    out.emplace_back(lit & 0xFF, lit >> 8 & 0xFF, lit >> 16 & 0xFF);
  }
  return out;
}

double differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0.0;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return static_cast<double>(n) / (static_cast<double>(a.width()) * a.height());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s model.png wireframe.png\n", argv[0]);
    return 2;
  }
  const std::string model_shot = argv[1], wire_shot = argv[2];
  const std::string drag_shot = argc > 3 ? argv[3] : "";
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
  auto* closer = window_checks::close_boxes_as_they_come();

  ui_qt::run_later(2500, [&] {
    closer->stop();
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    g::YTitle = "Intensity (arb. units)";
    // More points than the coarse mesh of a drag keeps.
    series_fixture::put_series(30, 1001);
    tvar_graphics::plot_remake();
    post_command(cmd::OpenGLModel);
  });
  QImage lit;
  float rotation_before = 0.f;
  bool coarse_seen = false;
  std::function<void()> dragged, wheeled, phonged, wired, left, flat_entered, flat_shown;
  flat_shown = [&] {
    // Every pixel of the material's hue has the colour of one facet, to
    // the rounding of the two renderers.
    const QImage img = frame();
    const std::vector<QColor> want = flat_colours(ui::scene3d());
    // The colours within 2 of a facet's, in every channel.
    std::vector<bool> near(1 << 24, false);
    for (const QColor& q : want)
      for (int r = std::max(0, q.red() - 2); r <= std::min(255, q.red() + 2); ++r)
        for (int gr = std::max(0, q.green() - 2); gr <= std::min(255, q.green() + 2); ++gr)
          for (int b = std::max(0, q.blue() - 2); b <= std::min(255, q.blue() + 2); ++b)
            near[static_cast<std::size_t>(r << 16 | gr << 8 | b)] = true;
    long hue = 0, off = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (!(c.blue() > c.red() + 20 && c.red() > c.green() + 10)) continue;
        ++hue;
        off += !near[static_cast<std::size_t>(c.red() << 16 | c.green() << 8 | c.blue())];
      }
    check(hue > 50000, "the flat model covers " + std::to_string(hue) + " pixels");
    check(off * 1000 < hue, std::to_string(off) + " of " + std::to_string(hue) +
                                " flat pixels have a colour no facet has in the print");
    check(shades(img) <= static_cast<int>(want.size()),
          "the flat model shows " + std::to_string(shades(img)) + " shades for " +
              std::to_string(want.size()) + " facets");
    std::printf("flat: %ld pixels, %ld off the print's colours, %d shades for %zu facets\n", hue,
                off, shades(img), want.size());
    post_command(cmd::ModelExit);
    QTimer::singleShot(1500, [&] {
      closer->start(200);  // answers the question of Exit
      post_command(cmd::Exit);
    });
  };
  flat_entered = [&] {
    check(ui::window_menu(0) == 30002, "the model of the short series is shown");
    m3::state().RenderMethod = 3;
    m3::model3d_showmodel();
    QTimer::singleShot(1000, flat_shown);
  };
  left = [&] {
    check(ui::window_menu(0) == 30001, "leaving gives the main menu back");
    check(qobject_cast<QOpenGLWidget*>(plot_widget()) == nullptr, "the plot widget is back");
    check(!ui::timer_running(1), "the spin stopped on leaving");
    // Four scans of 16 points: few facets, each large on the screen.
    series_fixture::put_series(4, 16);
    tvar_graphics::plot_remake();
    post_command(cmd::OpenGLModel);
    QTimer::singleShot(3000, flat_entered);
  };
  wired = [&] {
    QImage wire = frame();
    const double d = differing(lit, wire);
    check(m3::state().RenderMethod == 0, "the wireframe is chosen");
    check(d > 0.05, "the wireframe differs from the lit model in " + std::to_string(d * 100) +
                        " % of the pixels");
    check(shades(wire) < shades(lit) / 4, "the wireframe has no shading");
    check(ui_qt::save_screenshot(0, wire_shot), "screenshot saved to " + wire_shot);
    post_command(cmd::ModelExit);
    QTimer::singleShot(1500, left);
  };
  wheeled = [&] {
    check(m3::state().ObsDistance == 21.f,
          "the wheel moved the eye one unit away: " + std::to_string(m3::state().ObsDistance));
    lit = frame();
    // Phong (greyed in the menu, reached here directly) lights each pixel:
    // the highlights differ from Gouraud's, taken at the vertices.
    m3::state().RenderMethod = 5;
    m3::model3d_showmodel();
    QTimer::singleShot(1000, phonged);
  };
  phonged = [&] {
    const QImage phong = frame();
    const double d = differing(lit, phong);
    std::printf("Phong differs from Gouraud in %.2f %% of the pixels\n", d * 100);
    check(d > 0.005,
          "Phong differs from Gouraud in " + std::to_string(d * 100) + " % of the pixels");
    m3::state().RenderMethod = 4;
    post_command(cmd::RenderWireframe);
    QTimer::singleShot(1500, wired);
  };
  dragged = [&] {
    check(coarse_seen, "a frame of the drag was drawn from the coarse mesh");
    const ui::GlState& gs = ui::gl_state();
    const long full = static_cast<long>(ui::scene3d().grid_nx) * ui::scene3d().grid_ny;
    check(!gs.drawn_coarse && full > 0 && gs.drawn_grid_vertices == full,
          "after the release the full mesh is drawn: " + std::to_string(gs.drawn_grid_vertices) +
              " vertices");
    check(m3::state().ObsRotation < rotation_before - 5.f,
          "the drag to the right turned the model: " + std::to_string(rotation_before) + " -> " +
              std::to_string(m3::state().ObsRotation));
    QWidget* w = plot_widget();
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    QCoreApplication::postEvent(
        w, new QWheelEvent(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false));
    QTimer::singleShot(1000, wheeled);
  };
  ui_qt::run_later(6000, [&] {
    auto* gl = qobject_cast<QOpenGLWidget*>(plot_widget());
    check(gl != nullptr, "the root window shows the OpenGL view");
    if (!gl || !gl->isValid() || ui_qt::gl_renderer().empty()) {
      std::printf("SKIP: no OpenGL context could be made on this display\n");
      std::exit(77);
    }
    std::printf("renderer: %s\n", ui_qt::gl_renderer().c_str());
    check(ui::window_menu(0) == 30002, "the model's menu is shown");
    // Laying out and showing the view drew the full mesh once, not twice.
    check(ui::gl_state().drawn_frames == 1,
          "entering drew the model in " + std::to_string(ui::gl_state().drawn_frames) + " frames");
    check(ui::window_status(0).size() >= 5 && ui::window_status(0)[4] == "Model 3D",
          "status part 5 reads Model 3D");
    QImage img = frame();
    const int n = shades(img);
    check(n >= 30, "the lit model shows " + std::to_string(n) + " shades of its colour");
    check(ui_qt::save_screenshot(0, model_shot), "screenshot saved to " + model_shot);
    rotation_before = m3::state().ObsRotation;
    drag(QPoint(gl->width() / 3, gl->height() / 2), 10, 15, 0, dragged);
    // While the button is held the frames come from the coarse mesh, as
    // high as the full one: the first coarse frame is looked at (sampled
    // every 40 ms, so that a slow machine is not blamed for a late frame).
    auto* sampler = new QTimer;
    QObject::connect(sampler, &QTimer::timeout, [&, sampler] {
      const ui::GlState& gs = ui::gl_state();
      if (!gs.drawn_coarse) return;
      sampler->stop();
      sampler->deleteLater();
      const ui::Scene3D& s = ui::scene3d();
      float top = -1e30f;
      for (long k = 0; k < static_cast<long>(s.grid_nx) * s.grid_ny; ++k)
        top = std::max(top, s.xyz[3 * (s.grid_first + k) + 1]);
      coarse_seen = true;
      check(gs.drawn_grid_vertices > 0 &&
                gs.drawn_grid_vertices < static_cast<long>(s.grid_nx) * s.grid_ny,
            "during the drag the coarse mesh is drawn: " + std::to_string(gs.drawn_grid_vertices) +
                " vertices");
      check(gs.drawn_grid_top == top,
            "the coarse mesh is as high as the full one: " + std::to_string(gs.drawn_grid_top) +
                " vs " + std::to_string(top));
      if (!drag_shot.empty())
        check(ui_qt::save_screenshot(0, drag_shot), "screenshot saved to " + drag_shot);
    });
    sampler->start(40);
  });
  end_within(100000);

  int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
