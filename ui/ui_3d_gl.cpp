// The OpenGL view of the 3-D scene: the mesh is uploaded once into buffer
// objects when the scene changes, and each frame only sets the matrices, the
// eye and the light of a small GLSL 1.20 program (Mesa's software renderer
// runs it on a virtual display), one program for each way of lighting, made
// when first drawn, so that no stage computes a light it does not use. The lit methods share the
// light formula of the software path (ui_3d.cpp): flat per facet, Gouraud per vertex, Phong per
// fragment. The texts are painted over the frame at their projected places.

#include "ui/ui_3d_gl.h"

#include <QMouseEvent>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <QPainter>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "ui/ui_faces.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_internal.h"
#include "ui/ui_render_raster_internal.h"

namespace ui::detail {

namespace {

constexpr unsigned NoVersion = ~0u;

// The light formula of the lit methods, the same as scene3d_light in
// ui_3d.cpp: the side of a facet that is seen is lit, diffusely from either
// side of it, with a highlight where the half vector between the light and
// the eye meets the normal. Both shaders declare it after their own inputs;
// MODE is 0 unlit, 1 lit per vertex (flat and Gouraud), 2 lit per fragment.
const char* const LightFormula = R"(uniform vec3 u_eye;
uniform vec3 u_light;
varying vec3 v_colour;
#if MODE == 2
varying vec3 v_normal;
varying vec3 v_pos;
#endif
const float Ambient = %1, Diffuse = %2, Specular = %3, Shininess = %4;
vec3 lit(vec3 n, vec3 p, vec3 c) {
  n = normalize(n);
  vec3 v = normalize(u_eye - p);
  if (dot(n, v) < 0.0) n = -n;
  float d = dot(n, u_light);
  float s = 0.0;
  if (d > 0.0) s = pow(max(dot(n, normalize(u_light + v)), 0.0), Shininess);
  return min(c * (Ambient + Diffuse * abs(d)) + vec3(Specular * s), vec3(1.0));
}
)";

const char* const VertexInputs = R"(attribute vec3 a_pos;
attribute vec3 a_normal;
attribute vec3 a_colour;
uniform mat4 u_mvp;
uniform vec4 u_fixed;  // w > 0: this colour in place of the vertex colours
)";

const char* const VertexMain = R"(void main() {
  vec3 c = u_fixed.w > 0.0 ? u_fixed.rgb : a_colour;
#if MODE == 1
  v_colour = lit(a_normal, a_pos, c);
#else
  v_colour = c;
#endif
#if MODE == 2
  v_normal = a_normal;
  v_pos = a_pos;
#endif
  gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* const FragmentMain = R"(void main() {
#if MODE == 2
  gl_FragColor = vec4(lit(v_normal, v_pos, v_colour), 1.0);
#else
  gl_FragColor = vec4(v_colour, 1.0);
#endif
}
)";

// The program of the lines and of the fill in the background colour: one
// colour, nothing to interpolate, so that the renderer sets up as little as
// it can for each of the mesh's million edges.
const char* const OneColourVertex = R"(#version 120
attribute vec3 a_pos;
uniform mat4 u_mvp;
void main() {
  gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* const OneColourFragment = R"(#version 120
uniform vec3 u_colour;
void main() {
  gl_FragColor = vec4(u_colour, 1.0);
}
)";

// The flat method: the colour of a facet is made at its last vertex, at its
// centre, and the flat shade model spreads it over the facet.
const char* const FlatInputs = R"(attribute vec3 a_pos;
attribute vec3 a_normal;
attribute vec3 a_colour;
attribute vec3 a_centre;
uniform mat4 u_mvp;
)";

const char* const FlatVertexMain = R"(void main() {
  gl_FrontColor = vec4(lit(a_normal, a_centre, a_colour), 1.0);
  gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* const FlatFragment = R"(#version 120
void main() {
  gl_FragColor = vec4(gl_Color.rgb, 1.0);
}
)";

// A number of the light formula as GLSL writes it: four decimals, a point
// whatever the locale.
std::string glsl_number(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  return std::string(buf, r.ptr);
}

// A shader's source: the version line, the way of lighting, its own inputs,
// the light formula with the constants of Scene3DLight, and its main.
std::string with_light(int mode, const char* inputs, const char* main) {
  const Scene3DLight L;
  std::string light = LightFormula;
  const std::string values[] = {glsl_number(L.ambient), glsl_number(L.diffuse),
                                glsl_number(L.specular), glsl_number(L.shininess)};
  for (int k = 0; k < 4; ++k) {
    const std::string mark = "%" + std::to_string(k + 1);
    light.replace(light.find(mark), mark.size(), values[k]);
  }
  return "#version 120\n#define MODE " + std::to_string(mode) + "\n" + inputs + light + main;
}

// The scene in buffer objects: shared vertices with their summed facet
// normals (Gouraud, Phong, unlit) and the index list of the triangles; the
// edges and the facets of the flat method, with vertices of their own, are made when first
// needed.
struct SceneBuffers {
  unsigned version = NoVersion;
  QOpenGLBuffer pos{QOpenGLBuffer::VertexBuffer}, normal{QOpenGLBuffer::VertexBuffer},
      rgb{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer triangles{QOpenGLBuffer::IndexBuffer}, edges{QOpenGLBuffer::IndexBuffer};
  int ntriangles = 0, nedges = 0;  // index counts
  unsigned edges_version = NoVersion;
  unsigned flat_version = NoVersion;
  QOpenGLBuffer flat_pos{QOpenGLBuffer::VertexBuffer}, flat_normal{QOpenGLBuffer::VertexBuffer},
      flat_rgb{QOpenGLBuffer::VertexBuffer}, flat_centre{QOpenGLBuffer::VertexBuffer},
      flat_triangles{QOpenGLBuffer::IndexBuffer};
  int nflat = 0;           // index count of the flat triangles
  long grid_vertices = 0;  // the scene's grid and its highest point
  float grid_top = 0.f;

  void destroy() {
    for (QOpenGLBuffer* b : {&pos, &normal, &rgb, &triangles, &edges, &flat_pos, &flat_normal,
                             &flat_rgb, &flat_centre, &flat_triangles})
      b->destroy();
    version = edges_version = flat_version = NoVersion;
  }
};

void upload(QOpenGLBuffer& b, const void* data, std::size_t bytes) {
  if (!b.isCreated()) b.create();
  b.bind();
  b.allocate(data, static_cast<int>(bytes));
  b.release();
}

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

void build(SceneBuffers& b, const Scene3D& s) {
  const std::size_t nv = s.xyz.size() / 3;
  std::vector<float> normal(3 * nv, 0.f);
  std::vector<unsigned char> rgb(3 * nv, 0);
  std::vector<unsigned> triangles;
  triangles.reserve(6 * s.facets.size());
  for (std::size_t fi = 0; fi < s.facets.size(); ++fi) {
    const Scene3D::Facet f = s.facets[fi];
    auto n = facet_normal(s, f);
    const std::uint32_t c = s.materials[f.material];
    for (int i : f.idx) {
      // The normals keep the facets' winding: the shader turns them towards
      // the eye.
      for (int k = 0; k < 3; ++k) normal[3 * i + k] += n[k];
      rgb[3 * i] = static_cast<unsigned char>(red_of(c));
      rgb[3 * i + 1] = static_cast<unsigned char>(green_of(c));
      rgb[3 * i + 2] = static_cast<unsigned char>(blue_of(c));
    }
    for (std::size_t k = 1; k + 1 < f.idx.size(); ++k)
      triangles.insert(triangles.end(),
                       {static_cast<unsigned>(f.idx[0]), static_cast<unsigned>(f.idx[k]),
                        static_cast<unsigned>(f.idx[k + 1])});
  }
  upload(b.pos, s.xyz.data(), s.xyz.size() * sizeof(float));
  upload(b.normal, normal.data(), normal.size() * sizeof(float));
  upload(b.rgb, rgb.data(), rgb.size());
  upload(b.triangles, triangles.data(), triangles.size() * sizeof(unsigned));
  b.ntriangles = static_cast<int>(triangles.size());
  b.grid_vertices = static_cast<long>(s.grid_nx) * s.grid_ny;
  b.grid_top = -std::numeric_limits<float>::infinity();
  for (long k = 0; k < b.grid_vertices; ++k)
    b.grid_top = std::max(b.grid_top, s.xyz[3 * (s.grid_first + k) + 1]);
  b.version = s.version;
}

// The edge lines, one index pair per edge: an edge shared by two facets is
// drawn once. Only the wire frames and the unlit method draw them, so they
// are made when one of those is first shown.
void build_edges(SceneBuffers& b, const Scene3D& s) {
  std::vector<std::uint64_t> keys;  // edges, the lower index in the high half
  keys.reserve(4 * s.facets.size());
  for (std::size_t fi = 0; fi < s.facets.size(); ++fi) {
    const Scene3D::Facet f = s.facets[fi];
    for (std::size_t k = 0; k < f.idx.size(); ++k) {
      const auto a = static_cast<std::uint64_t>(f.idx[k]);
      const auto c = static_cast<std::uint64_t>(f.idx[(k + 1) % f.idx.size()]);
      keys.push_back(a < c ? a << 32 | c : c << 32 | a);
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<unsigned> edges;
  edges.reserve(2 * keys.size());
  for (std::uint64_t k : keys)
    edges.insert(edges.end(), {static_cast<unsigned>(k >> 32), static_cast<unsigned>(k)});
  upload(b.edges, edges.data(), edges.size() * sizeof(unsigned));
  b.nedges = static_cast<int>(edges.size());
  b.edges_version = s.version;
}

// The flat method, as the software path draws it: each facet in one colour,
// lit once at its centre with its normal. The colour is made at one vertex
// of the facet, the last of each of its triangles, which the renderer's flat
// shade model spreads over the triangle. With that shade model (`shared`)
// the facets keep sharing the scene's vertices, a vertex standing for the
// facet whose first corner it is; a vertex already standing for another
// facet is repeated. Without it every facet has vertices of its own.
void build_flat(SceneBuffers& b, const Scene3D& s, bool shared) {
  const std::size_t nv = s.xyz.size() / 3;
  std::vector<float> pos, normal, centre;
  std::vector<unsigned char> rgb;
  std::vector<unsigned> triangles;
  std::vector<bool> taken;
  if (shared) {
    pos = s.xyz;
    taken.assign(nv, false);
  }
  triangles.reserve(6 * s.facets.size());
  for (std::size_t fi = 0; fi < s.facets.size(); ++fi) {
    const Scene3D::Facet f = s.facets[fi];
    const std::array<float, 3> n = facet_normal(s, f);
    std::array<float, 3> c{};
    for (int i : f.idx)
      for (int k = 0; k < 3; ++k) c[k] += s.xyz[3 * i + k];
    for (float& x : c) x *= 1.f / static_cast<float>(f.idx.size());
    // The facet's corners as vertices of the buffers.
    std::array<unsigned, Scene3D::MaxCorners> at{};
    for (std::size_t k = 0; k < f.idx.size(); ++k) {
      const auto i = static_cast<std::size_t>(f.idx[k]);
      const bool own = !shared || (k == 0 && taken[i]);
      at[k] = own ? static_cast<unsigned>(pos.size() / 3) : static_cast<unsigned>(i);
      if (own) pos.insert(pos.end(), {s.xyz[3 * i], s.xyz[3 * i + 1], s.xyz[3 * i + 2]});
    }
    if (shared) taken[static_cast<std::size_t>(f.idx[0])] = true;
    // The first corner carries the facet's normal, centre and colour (each
    // corner when the facet has vertices of its own).
    normal.resize(pos.size(), 0.f), centre.resize(pos.size(), 0.f), rgb.resize(pos.size(), 0);
    const std::uint32_t m = s.materials[f.material];
    for (std::size_t j = 0; j < (shared ? 1 : f.idx.size()); ++j) {
      const std::size_t v = at[j];
      for (int k = 0; k < 3; ++k) {
        normal[3 * v + k] = n[k];
        centre[3 * v + k] = c[k];
      }
      rgb[3 * v] = static_cast<unsigned char>(red_of(m));
      rgb[3 * v + 1] = static_cast<unsigned char>(green_of(m));
      rgb[3 * v + 2] = static_cast<unsigned char>(blue_of(m));
    }
    // The fan of the software path's facet, each triangle ending at the
    // first corner.
    for (std::size_t k = 1; k + 1 < f.idx.size(); ++k)
      triangles.insert(triangles.end(), {at[k], at[k + 1], at[0]});
  }
  upload(b.flat_pos, pos.data(), pos.size() * sizeof(float));
  upload(b.flat_normal, normal.data(), normal.size() * sizeof(float));
  upload(b.flat_centre, centre.data(), centre.size() * sizeof(float));
  upload(b.flat_rgb, rgb.data(), rgb.size());
  upload(b.flat_triangles, triangles.data(), triangles.size() * sizeof(unsigned));
  b.nflat = static_cast<int>(triangles.size());
  b.flat_version = s.version;
}

class GlView : public QOpenGLWidget, protected QOpenGLFunctions {
 public:
  explicit GlView(int handle) : handle_(handle) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  // The buffers and the program go while their context is still there.
  // The context's last signal, sent while the base class ends, must not
  // reach this part of the object any more.
  ~GlView() override {
    if (context()) disconnect(context(), nullptr, this, nullptr);
    release_gl();
  }

  std::string renderer;
  bool failed = false;

  // Draws one frame into the widget's framebuffer at once and waits for it.
  void frame_now() {
    if (!isValid()) return;
    shown_ = true;
    makeCurrent();
    paintGL();
    glFinish();
    doneCurrent();
  }

 protected:
  void initializeGL() override {
    initializeOpenGLFunctions();
    renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The texts go over the frame through the raster position of OpenGL 2.0
    // (none when the context lacks it).
    gl2_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context());
    if (gl2_ && !gl2_->initializeOpenGLFunctions()) gl2_ = nullptr;
    // A new context (the widget moved to another window) starts without
    // buffers.
    buffers_.version = buffers_.edges_version = buffers_.flat_version = NoVersion;
    coarse_.version = coarse_.edges_version = coarse_.flat_version = NoVersion;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlView::release_gl,
            Qt::DirectConnection);
    // The program of the method shown first is made now, so that a context
    // that cannot run it is known at the first frame.
    if (!program(mode_of(gl_state().method))) failed = true;
  }

  // The programs: the ways of lighting 0 unlit (the unlit fill in the
  // facets' colours), 1 per vertex (flat, Gouraud), 2 per fragment (Phong),
  // OneColour (the edge lines and the fill of the hidden-line method) and
  // Flat (one colour a facet).
  static constexpr int OneColour = 3, Flat = 4;
  static int mode_of(int method) {
    return method == 5 ? 2 : method == 4 ? 1 : method == 3 ? Flat : method == 2 ? 0 : OneColour;
  }

  // A program, made when first needed (none when the context cannot make
  // it).
  QOpenGLShaderProgram* program(int mode) {
    auto& p = programs_[static_cast<std::size_t>(mode)];
    if (p || tried_[static_cast<std::size_t>(mode)]) return p.get();
    tried_[static_cast<std::size_t>(mode)] = true;
    p = std::make_unique<QOpenGLShaderProgram>();
    const std::string vertex = mode == OneColour ? std::string(OneColourVertex)
                               : mode == Flat    ? with_light(1, FlatInputs, FlatVertexMain)
                                                 : with_light(mode, VertexInputs, VertexMain);
    const std::string fragment = mode == OneColour ? std::string(OneColourFragment)
                                 : mode == Flat    ? std::string(FlatFragment)
                                                   : with_light(mode, "", FragmentMain);
    if (!p->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex.c_str()) ||
        !p->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment.c_str())) {
      p.reset();
      return nullptr;
    }
    p->bindAttributeLocation("a_pos", 0);
    p->bindAttributeLocation("a_normal", 1);
    p->bindAttributeLocation("a_colour", 2);
    p->bindAttributeLocation("a_centre", 3);
    if (!p->link()) p.reset();
    return p.get();
  }

  void paintGL() override {
    const Scene3D& s = scene3d();
    const GlState& g = gl_state();
    const int w = static_cast<int>(width() * devicePixelRatio());
    const int h = static_cast<int>(height() * devicePixelRatio());
    const std::uint32_t bg = g.background;
    glViewport(0, 0, w, h);
    glClearColor(red_of(bg) / 255.f, green_of(bg) / 255.f, blue_of(bg) / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (failed) return;
    // Qt paints the view once as it is laid out, before it is shown, and
    // again when it is shown; only the second frame reaches the screen, so
    // the first one is left empty rather than drawn in full twice.
    if (!shown_) {
      update();
      return;
    }
    draw(s, g, w, h);
    paint_texts(s, w, h);
  }

  // The texts are painted into a transparent image over the rectangle they
  // cover, at their projected places, and blended over the frame.
  void paint_texts(const Scene3D& s, int w, int h) {
    if (!gl2_) return;
    const auto view = scene3d_view(s.eye);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    struct Placed {
      const Scene3DText* t;
      Projected a;
      float angle, height, length;
    };
    std::vector<Placed> placed;
    float x0 = fw, y0 = fh, x1 = 0.f, y1 = 0.f;
    for (const auto& t : s.texts) {
      if (t.text.empty()) continue;
      const float len = static_cast<float>(t.text.size());
      const float start = t.justification == 1 ? -len / 2.f : t.justification == 2 ? -len : 0.f;
      auto at = [&](float fx, float fy) {
        const auto& m = t.frame;
        float X = m[0] * fx + m[4] * fy + m[12], Y = m[1] * fx + m[5] * fy + m[13],
              Z = m[2] * fx + m[6] * fy + m[14];
        return scene3d_project(view, 0.f, 0.f, fw, fh, X, Y, Z);
      };
      Projected a = at(start, 0.f), b = at(start + len, 0.f), u = at(start, 1.f);
      if (a.depth < 0.05f || b.depth < 0.05f) continue;
      const float ch = std::hypot(u.x - a.x, u.y - a.y);
      const float bl = std::hypot(b.x - a.x, b.y - a.y);
      if (ch < 2.f || bl < 2.f) continue;
      placed.push_back(
          {&t, a, static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.14159265358979),
           ch, bl});
      // The box of the text with room for descenders and wide glyphs.
      for (float fy : {-0.5f, 1.5f})
        for (float fx : {start - 1.f, start + len + 1.f}) {
          Projected q = at(fx, fy);
          x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
          y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    }
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(w, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(h, static_cast<int>(std::ceil(y1)));
    if (placed.empty() || right <= left || bottom <= top) return;
    QImage img(right - left, bottom - top, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter painter(&img);
      painter.setRenderHint(QPainter::TextAntialiasing);
      painter.translate(-left, -top);
      for (const auto& p : placed) {
        // Laid out as the screen's texts are, in the face of the family.
        Primitive text;
        text.type = PrimType::Text;
        text.pts = {{0, 0}};
        text.text = p.t->text;
        text.font_family = p.t->font;
        text.char_height = std::max(1.f, p.height);
        text.char_width = 0;
        faces::TextLayout laid;
        if (!faces::layout(text, laid)) continue;
        painter.save();
        painter.translate(p.a.x, p.a.y);
        painter.rotate(p.angle);
        const double natural = laid.advance * laid.em;
        if (natural > 0) painter.scale(p.length / natural, 1.0);
        const std::uint32_t c = s.materials[p.t->material];
        painter.setPen(QColor(red_of(c), green_of(c), blue_of(c)));
        raster::paint_glyphs(painter, laid);
        painter.restore();
      }
    }
    const QImage up = img.mirrored();
    // The image's lower left corner, in the frame's normalised coordinates.
    gl2_->glMatrixMode(GL_PROJECTION);
    gl2_->glLoadIdentity();
    gl2_->glMatrixMode(GL_MODELVIEW);
    gl2_->glLoadIdentity();
    gl2_->glEnable(GL_BLEND);
    gl2_->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl2_->glRasterPos2f(2.f * left / fw - 1.f, 1.f - 2.f * bottom / fh);
    gl2_->glDrawPixels(up.width(), up.height(), GL_RGBA, GL_UNSIGNED_BYTE, up.constBits());
    gl2_->glDisable(GL_BLEND);
  }

  // While the left button is held the frames are drawn from the coarse
  // mesh; its release brings the full mesh back.
  void showEvent(QShowEvent* e) override {
    shown_ = true;
    QOpenGLWidget::showEvent(e);
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) held_ = true;
    mouse(MouseButDown, e, button_of(e->button()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      held_ = false;
      if (coarse_shown_) update();
    }
    mouse(MouseButUp, e, button_of(e->button()));
  }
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

  void release_gl() {
    if (std::none_of(programs_.begin(), programs_.end(), [](auto& p) { return bool(p); }) &&
        !buffers_.pos.isCreated())
      return;
    const bool current = context() && QOpenGLContext::currentContext() == context();
    if (!current && context()) makeCurrent();
    buffers_.destroy();
    coarse_.destroy();
    for (auto& p : programs_) p.reset();
    tried_ = {};
    if (!current && context()) doneCurrent();
  }

  void attribute(int location, QOpenGLBuffer& b, GLenum type, int size, bool normalised) {
    b.bind();
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), size, type,
                          normalised ? GL_TRUE : GL_FALSE, 0, nullptr);
    b.release();
  }

  // The buffers of this frame: the full mesh, or the coarse one while the
  // model is being turned (made at the first such frame of each scene).
  SceneBuffers& frame_buffers(const Scene3D& s, int method) {
    const Scene3D* from = &s;
    SceneBuffers* b = &buffers_;
    if (held_ && s.grid_nx > 0) {
      if (coarse_for_ != s.version) {
        coarse_scene_ = scene3d_coarse(s, CoarseColumns, CoarseRows);
        coarse_for_ = s.version;
        coarse_.version = coarse_.edges_version = coarse_.flat_version = NoVersion;
      }
      if (!coarse_scene_.xyz.empty()) {
        from = &coarse_scene_;
        b = &coarse_;
      }
    }
    if (b->version != s.version) build(*b, *from);
    if (method == 3 && b->flat_version != s.version) build_flat(*b, *from, gl2_ != nullptr);
    if (method <= 2 && b->edges_version != s.version) build_edges(*b, *from);
    coarse_shown_ = b == &coarse_;
    note_gl_drawn(b->grid_vertices, b->grid_top, coarse_shown_);
    return *b;
  }

  void draw(const Scene3D& s, const GlState& g, int w, int h) {
    const int method = g.method;
    SceneBuffers& b = frame_buffers(s, method);

    // Projection and view, the same perspective as the software path.
    const float t = std::tan(Scene3DFovDegrees * 0.5f * 3.14159265f / 180.f);
    const float aspect = h > 0 ? static_cast<float>(w) / h : 1.f, zn = 0.05f, zf = 500.f;
    QMatrix4x4 projection;
    projection.frustum(-zn * t * aspect, zn * t * aspect, -zn * t, zn * t, zn, zf);
    const auto v = scene3d_view(s.eye);
    QMatrix4x4 view(v.data());
    view = view.transposed();  // QMatrix4x4 takes rows
    const std::array<float, 3> light = scene3d_light_direction(s.light);

    const QMatrix4x4 mvp = projection * view;
    const bool flat = method == 3;
    // Binds the program of a mode with its uniforms and the vertex arrays it
    // reads.
    auto use = [&](int mode) -> QOpenGLShaderProgram* {
      QOpenGLShaderProgram* p = program(mode);
      if (!p) return nullptr;
      p->bind();
      p->setUniformValue("u_mvp", mvp);
      for (GLuint k = 0; k < 4; ++k) glDisableVertexAttribArray(k);
      attribute(0, flat ? b.flat_pos : b.pos, GL_FLOAT, 3, false);
      if (mode == OneColour) return p;
      if (mode != Flat) p->setUniformValue("u_fixed", QVector4D(0.f, 0.f, 0.f, 0.f));
      if (mode > 0) {
        p->setUniformValue("u_eye", QVector3D(s.eye[0], s.eye[1], s.eye[2]));
        p->setUniformValue("u_light", QVector3D(light[0], light[1], light[2]));
        attribute(1, flat ? b.flat_normal : b.normal, GL_FLOAT, 3, false);
      }
      attribute(2, flat ? b.flat_rgb : b.rgb, GL_UNSIGNED_BYTE, 3, true);
      if (flat) attribute(3, b.flat_centre, GL_FLOAT, 3, false);
      return p;
    };
    auto colour = [](QOpenGLShaderProgram* p, std::uint32_t c) {
      p->setUniformValue("u_colour",
                         QVector3D(red_of(c) / 255.f, green_of(c) / 255.f, blue_of(c) / 255.f));
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);

    QOpenGLShaderProgram* p = nullptr;
    if (flat) {
      if ((p = use(Flat))) {
        if (gl2_) gl2_->glShadeModel(GL_FLAT);
        b.flat_triangles.bind();
        glDrawElements(GL_TRIANGLES, b.nflat, GL_UNSIGNED_INT, nullptr);
        b.flat_triangles.release();
        if (gl2_) gl2_->glShadeModel(GL_SMOOTH);
      }
    } else if (method >= 1 && (p = use(mode_of(method)))) {
      // The facets, pushed back a little so that the lines of the line
      // methods on them win the depth test.
      if (method == 1) colour(p, g.background);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.f, 1.f);
      b.triangles.bind();
      glDrawElements(GL_TRIANGLES, b.ntriangles, GL_UNSIGNED_INT, nullptr);
      b.triangles.release();
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (method <= 2 && (method == 1 ? p : (p = use(OneColour)))) {
      // Edge lines in the drawing colour of the show.
      colour(p, g.edge);
      if (method == 0) glDisable(GL_DEPTH_TEST);
      b.edges.bind();
      glDrawElements(GL_LINES, b.nedges, GL_UNSIGNED_INT, nullptr);
      b.edges.release();
    }
    for (GLuint k = 0; k < 4; ++k) glDisableVertexAttribArray(k);
    if (p) p->release();
    // The painter that draws the texts next expects OpenGL as it left it.
    glDisable(GL_DEPTH_TEST);
  }

  int handle_;
  std::array<std::unique_ptr<QOpenGLShaderProgram>, 5> programs_;  // by mode_of
  std::array<bool, 5> tried_{};
  QOpenGLFunctions_2_0* gl2_ = nullptr;
  SceneBuffers buffers_;
  // The coarse mesh of a drag: at most this many columns and rows.
  static constexpr int CoarseColumns = 400, CoarseRows = 100;
  bool held_ = false, coarse_shown_ = false;
  bool shown_ = false;  // the first show event came
  unsigned coarse_for_ = NoVersion;
  Scene3D coarse_scene_;
  SceneBuffers coarse_;
};

}  // namespace

QWidget* make_gl_view(int handle) { return new GlView(handle); }

bool gl_view_frame(QWidget* view) {
  auto* v = static_cast<GlView*>(view);
  if (v->failed || (v->isVisible() && !v->isValid())) return false;
  v->update();
  return true;
}

void gl_view_frame_now(QWidget* view) { static_cast<GlView*>(view)->frame_now(); }

std::string gl_view_renderer(QWidget* view) { return static_cast<GlView*>(view)->renderer; }

}  // namespace ui::detail
