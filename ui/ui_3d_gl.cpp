// The OpenGL view of the 3-D scene: fixed-function OpenGL 2.0 with vertex
// arrays (Mesa's software renderer runs it on a virtual display), the texts
// painted over the frame at their projected places.

#include "ui/ui_3d_gl.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_internal.h"

namespace ui::detail {

namespace {

constexpr unsigned NoVersion = ~0u;

// The scene as OpenGL arrays, rebuilt when its version changes.
struct Arrays {
  unsigned version = NoVersion;
  std::vector<float> pos, normal;   // shared vertices (Gouraud)
  std::vector<unsigned char> rgb;   // vertex colour: its facets' material
  std::vector<unsigned> triangles;  // fans of the facets
  std::vector<unsigned> edges;      // outline segments
  // Unshared triangles with one normal each (flat shading), made on demand.
  unsigned flat_version = NoVersion;
  std::vector<float> flat_pos, flat_normal;
  std::vector<unsigned char> flat_rgb;
};

std::array<float, 3> facet_normal(const Scene3D& s, const Scene3D::Facet& f) {
  auto v = [&](int i) {
    return std::array<float, 3>{s.xyz[3 * i], s.xyz[3 * i + 1], s.xyz[3 * i + 2]};
  };
  auto a = v(f.idx[0]), b = v(f.idx[1]), c = v(f.idx[2]);
  std::array<float, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  std::array<float, 3> w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  std::array<float, 3> n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                         u[0] * w[1] - u[1] * w[0]};
  float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l > 0.f)
    for (float& x : n) x /= l;
  return n;
}

void build(Arrays& a, const Scene3D& s) {
  const std::size_t nv = s.xyz.size() / 3;
  a.pos = s.xyz;
  a.normal.assign(3 * nv, 0.f);
  a.rgb.assign(3 * nv, 0);
  a.triangles.clear();
  a.edges.clear();
  for (std::size_t fi = 0; fi < s.facets.size(); ++fi) {
    const Scene3D::Facet f = s.facets[fi];
    auto n = facet_normal(s, f);
    const std::uint32_t c = s.materials[f.material];
    for (int i : f.idx) {
      // The normals keep the facets' winding: the two-sided lighting turns
      // them towards the eye.
      for (int k = 0; k < 3; ++k) a.normal[3 * i + k] += n[k];
      a.rgb[3 * i] = static_cast<unsigned char>(red_of(c));
      a.rgb[3 * i + 1] = static_cast<unsigned char>(green_of(c));
      a.rgb[3 * i + 2] = static_cast<unsigned char>(blue_of(c));
    }
    for (std::size_t k = 1; k + 1 < f.idx.size(); ++k)
      a.triangles.insert(a.triangles.end(),
                         {static_cast<unsigned>(f.idx[0]), static_cast<unsigned>(f.idx[k]),
                          static_cast<unsigned>(f.idx[k + 1])});
    for (std::size_t k = 0; k < f.idx.size(); ++k)
      a.edges.insert(a.edges.end(), {static_cast<unsigned>(f.idx[k]),
                                     static_cast<unsigned>(f.idx[(k + 1) % f.idx.size()])});
  }
  a.version = s.version;
}

void build_flat(Arrays& a, const Scene3D& s) {
  a.flat_pos.clear();
  a.flat_normal.clear();
  a.flat_rgb.clear();
  for (std::size_t fi = 0; fi < s.facets.size(); ++fi) {
    const Scene3D::Facet f = s.facets[fi];
    auto n = facet_normal(s, f);
    const std::uint32_t c = s.materials[f.material];
    for (std::size_t k = 1; k + 1 < f.idx.size(); ++k)
      for (int i : {f.idx[0], f.idx[k], f.idx[k + 1]}) {
        a.flat_pos.insert(a.flat_pos.end(), {s.xyz[3 * i], s.xyz[3 * i + 1], s.xyz[3 * i + 2]});
        a.flat_normal.insert(a.flat_normal.end(), n.begin(), n.end());
        a.flat_rgb.insert(a.flat_rgb.end(), {static_cast<unsigned char>(red_of(c)),
                                             static_cast<unsigned char>(green_of(c)),
                                             static_cast<unsigned char>(blue_of(c))});
      }
  }
  a.flat_version = s.version;
}

class GlView : public QOpenGLWidget {
 public:
  explicit GlView(int handle) : handle_(handle) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  std::string renderer;
  bool failed = false;

 protected:
  void initializeGL() override {
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context());
    if (!gl_ || !gl_->initializeOpenGLFunctions()) {
      failed = true;
      gl_ = nullptr;
      return;
    }
    renderer = reinterpret_cast<const char*>(gl_->glGetString(GL_RENDERER));
  }

  void paintGL() override {
    const Scene3D& s = scene3d();
    const GlState& g = gl_state();
    if (!gl_) return;
    const int w = static_cast<int>(width() * devicePixelRatio());
    const int h = static_cast<int>(height() * devicePixelRatio());
    draw(s, g, w, h);
    // The texts are painted into a transparent image at their projected
    // places and blended over the frame.
    QImage overlay(w, h, QImage::Format_RGBA8888_Premultiplied);
    overlay.fill(Qt::transparent);
    if (paint_texts(s, overlay)) {
      QImage up = overlay.mirrored();
      auto* f = gl_;
      f->glEnable(GL_BLEND);
      f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      f->glRasterPos2f(-1.f, -1.f);
      f->glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.constBits());
      f->glDisable(GL_BLEND);
    }
  }

  // True when some text was painted.
  bool paint_texts(const Scene3D& s, QImage& img) {
    const auto view = scene3d_view(s.eye);
    const float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());
    QPainter painter;
    bool any = false;
    for (const auto& t : s.texts) {
      if (t.text.empty()) continue;
      const float len = static_cast<float>(t.text.size());
      const float x0 = t.justification == 1 ? -len / 2.f : t.justification == 2 ? -len : 0.f;
      auto at = [&](float fx, float fy) {
        const auto& m = t.frame;
        float X = m[0] * fx + m[4] * fy + m[12], Y = m[1] * fx + m[5] * fy + m[13],
              Z = m[2] * fx + m[6] * fy + m[14];
        return scene3d_project(view, 0.f, 0.f, w, h, X, Y, Z);
      };
      Projected a = at(x0, 0.f), b = at(x0 + len, 0.f), u = at(x0, 1.f);
      if (a.depth < 0.05f || b.depth < 0.05f) continue;
      const float ch = std::hypot(u.x - a.x, u.y - a.y);
      const float bl = std::hypot(b.x - a.x, b.y - a.y);
      if (ch < 2.f || bl < 2.f) continue;
      if (!any) {
        painter.begin(&img);
        painter.setRenderHint(QPainter::TextAntialiasing);
        any = true;
      }
      QFont font(t.font == 101 ? "Courier" : t.font == 103 ? "Times" : "Helvetica");
      font.setPixelSize(std::max(1, static_cast<int>(ch)));
      painter.save();
      painter.translate(a.x, a.y);
      painter.rotate(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.14159265358979);
      const QString text = QString::fromLatin1(t.text.c_str());
      const double natural = QFontMetricsF(font).horizontalAdvance(text);
      if (natural > 0) painter.scale(bl / natural, 1.0);
      painter.setFont(font);
      const std::uint32_t c = s.materials[t.material];
      painter.setPen(QColor(red_of(c), green_of(c), blue_of(c)));
      painter.drawText(QPointF(0, 0), text);
      painter.restore();
    }
    if (any) painter.end();
    return any;
  }

  void mousePressEvent(QMouseEvent* e) override { mouse(MouseButDown, e, button_of(e->button())); }
  void mouseReleaseEvent(QMouseEvent* e) override { mouse(MouseButUp, e, button_of(e->button())); }
  void mouseMoveEvent(QMouseEvent* e) override { mouse(MouseMove, e, 0); }
  void wheelEvent(QWheelEvent* e) override {
    const int dy = e->angleDelta().y();
    if (dy == 0) return;
    KitMessage m = at(e->position());
    m.value1 = dy > 0 ? 4 : 5;
    post(MouseButDown, m);
    e->accept();
  }

 private:
  static int button_of(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 1 : b == Qt::MiddleButton ? 2 : b == Qt::RightButton ? 3 : 0;
  }
  KitMessage at(QPointF pos) {
    KitMessage m;
    m.win = handle_;
    m.x = static_cast<int>(pos.x());
    m.y = static_cast<int>(pos.y());
    GPoint u = device_to_user_in(width(), height(), static_cast<float>(pos.x()),
                                 static_cast<float>(pos.y()));
    m.gx = u.x;
    m.gy = u.y;
    return m;
  }
  void mouse(int type, QMouseEvent* e, int button) {
    KitMessage m = at(e->position());
    m.value1 = button;
    post(type, m);
  }

  void draw(const Scene3D& s, const GlState& g, int w, int h) {
    auto* f = gl_;
    const std::uint32_t bg = g.background;
    f->glViewport(0, 0, w, h);
    f->glClearColor(red_of(bg) / 255.f, green_of(bg) / 255.f, blue_of(bg) / 255.f, 1.f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (arrays_.version != s.version) build(arrays_, s);

    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    const double t = std::tan(Scene3DFovDegrees * 0.5 * 3.14159265358979 / 180.0);
    const double aspect = h > 0 ? static_cast<double>(w) / h : 1.0, zn = 0.05, zf = 500.0;
    f->glFrustum(-zn * t * aspect, zn * t * aspect, -zn * t, zn * t, zn, zf);
    f->glMatrixMode(GL_MODELVIEW);
    const auto view = scene3d_view(s.eye);
    f->glLoadMatrixf(view.data());

    const int method = g.method;
    const bool lit = method >= 3;
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_LEQUAL);
    f->glDisable(GL_CULL_FACE);
    if (lit) {
      const float lp[4] = {s.light[0], s.light[1], s.light[2], 0.f};
      const float amb[4] = {0.25f, 0.25f, 0.25f, 1.f}, dif[4] = {0.75f, 0.75f, 0.75f, 1.f};
      const float none[4] = {0.f, 0.f, 0.f, 1.f};
      f->glEnable(GL_LIGHTING);
      f->glEnable(GL_LIGHT0);
      f->glLightfv(GL_LIGHT0, GL_POSITION, lp);
      f->glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
      f->glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
      f->glLightfv(GL_LIGHT0, GL_SPECULAR, none);
      f->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
      f->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
      f->glEnable(GL_NORMALIZE);
      f->glEnable(GL_COLOR_MATERIAL);
      f->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else {
      f->glDisable(GL_LIGHTING);
    }
    f->glEnableClientState(GL_VERTEX_ARRAY);
    f->glEnableClientState(GL_COLOR_ARRAY);
    if (method == 3) {
      if (arrays_.flat_version != s.version) build_flat(arrays_, s);
      f->glShadeModel(GL_FLAT);
      f->glEnableClientState(GL_NORMAL_ARRAY);
      f->glVertexPointer(3, GL_FLOAT, 0, arrays_.flat_pos.data());
      f->glNormalPointer(GL_FLOAT, 0, arrays_.flat_normal.data());
      f->glColorPointer(3, GL_UNSIGNED_BYTE, 0, arrays_.flat_rgb.data());
      f->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(arrays_.flat_pos.size() / 3));
      f->glDisableClientState(GL_NORMAL_ARRAY);
    } else {
      f->glShadeModel(GL_SMOOTH);
      f->glVertexPointer(3, GL_FLOAT, 0, arrays_.pos.data());
      f->glColorPointer(3, GL_UNSIGNED_BYTE, 0, arrays_.rgb.data());
      if (lit) {
        f->glEnableClientState(GL_NORMAL_ARRAY);
        f->glNormalPointer(GL_FLOAT, 0, arrays_.normal.data());
      }
      if (method >= 1) {
        f->glEnable(GL_POLYGON_OFFSET_FILL);
        f->glPolygonOffset(1.f, 1.f);
        if (method == 1) {
          f->glDisableClientState(GL_COLOR_ARRAY);
          f->glColor3ub(static_cast<GLubyte>(red_of(bg)), static_cast<GLubyte>(green_of(bg)),
                        static_cast<GLubyte>(blue_of(bg)));
        }
        f->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(arrays_.triangles.size()),
                          GL_UNSIGNED_INT, arrays_.triangles.data());
        f->glDisable(GL_POLYGON_OFFSET_FILL);
      }
      f->glDisableClientState(GL_NORMAL_ARRAY);
      if (method <= 2) {
        // Edge lines in the drawing colour of the show.
        f->glDisable(GL_LIGHTING);
        f->glDisableClientState(GL_COLOR_ARRAY);
        f->glColor3ub(static_cast<GLubyte>(red_of(g.edge)), static_cast<GLubyte>(green_of(g.edge)),
                      static_cast<GLubyte>(blue_of(g.edge)));
        if (method == 0) f->glDisable(GL_DEPTH_TEST);
        f->glDrawElements(GL_LINES, static_cast<GLsizei>(arrays_.edges.size()), GL_UNSIGNED_INT,
                          arrays_.edges.data());
      }
    }
    f->glDisableClientState(GL_VERTEX_ARRAY);
    f->glDisableClientState(GL_COLOR_ARRAY);
    // The painter that draws the texts next expects OpenGL as it left it.
    f->glDisable(GL_LIGHTING);
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_NORMALIZE);
    f->glDisable(GL_COLOR_MATERIAL);
    f->glShadeModel(GL_SMOOTH);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    f->glColor4f(1.f, 1.f, 1.f, 1.f);
  }

  int handle_;
  QOpenGLFunctions_2_0* gl_ = nullptr;
  Arrays arrays_;
};

}  // namespace

QWidget* make_gl_view(int handle) { return new GlView(handle); }

bool gl_view_frame(QWidget* view) {
  auto* v = static_cast<GlView*>(view);
  if (v->failed || (v->isVisible() && !v->isValid())) return false;
  v->update();
  return true;
}

void gl_view_frame_now(QWidget* view) {
  auto* v = static_cast<GlView*>(view);
  v->repaint();
  if (v->isValid()) {
    v->makeCurrent();
    v->context()->functions()->glFinish();
    v->doneCurrent();
  }
}

std::string gl_view_renderer(QWidget* view) { return static_cast<GlView*>(view)->renderer; }

}  // namespace ui::detail
