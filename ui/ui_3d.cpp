// The 3-D scene of the kit: vertices, facets, bodies of revolution and texts
// placed by a modelling transform, the eye and one light, and the software
// path that projects the scene into 2-D primitives for pictures and
// hardcopies.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numeric>

#include "ui/ui_3d_gl.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"

namespace ui {

namespace {

using Mat = std::array<float, 16>;

// Matrices are column-major: element (row, column) sits at index column * 4 + row, so a
// translation is held in elements 12, 13 and 14.
Mat identity() {
  Mat m{};
  m[0] = m[5] = m[10] = m[15] = 1.f;
  return m;
}

// a * b, column-major.
Mat mul(const Mat& a, const Mat& b) {
  // Column c of the result is a applied to column c of b. A point put through the product is
  // therefore moved by b first and by a second, which is the order compose relies on.
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0.f;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + rr] * b[c * 4 + k];
      r[c * 4 + rr] = s;
    }
  return r;
}

// Affine only: the bottom row of the matrix is not read and nothing is divided by w. The
// perspective division happens in scene3d_project.
std::array<float, 3> apply(const Mat& m, float x, float y, float z) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// The one scene that the w3d calls fill and w3dshow draws. It is built on first use, with an
// identity matrix in place before any vertex can pass through it.
Scene3D& scene() {
  static Scene3D s = [] {
    Scene3D n;
    n.matrix = identity();
    return n;
  }();
  return s;
}

GlState& gl() {
  static GlState g;
  return g;
}

// Multiplies on the right, so the operation given last acts first on a point. After
// w3dtranslate(5, 0, 0) and then w3dscale(2, 2, 2), the point (1, 0, 0) is scaled to 2 and then
// moved to 7.
void compose(const Mat& op) { scene().matrix = mul(scene().matrix, op); }

// Stores the point already transformed, so later changes of the matrix do not move it. There is no
// check against max_vertices here: the caller must have made sure of the room, as w3drevolve does
// for its whole body.
void add_vertex(float x, float y, float z) {
  auto& s = scene();
  auto p = apply(s.matrix, x, y, z);
  s.xyz.insert(s.xyz.end(), p.begin(), p.end());
}

int vertex_count() { return static_cast<int>(scene().xyz.size() / 3); }

// Compares exactly. A turn by 360 degrees leaves a tiny sine behind and does not count as the
// identity; such a matrix just takes the general path in w3dvertices.
bool is_identity(const Mat& m) { return m == identity(); }

// Takes 0-based vertex indices and does not check them, unlike w3dfacet. When max_facets is
// reached the facet is dropped silently.
void add_facet(std::initializer_list<int> idx) {
  auto& s = scene();
  if (static_cast<int>(s.facets.size()) >= s.max_facets) return;
  s.facets.corners.insert(s.facets.corners.end(), idx);
  // The end of this facet's corners is also the start of the next one's, so `first` has one entry
  // more than there are facets and facet k owns corners first[k] up to first[k + 1].
  s.facets.first.push_back(static_cast<std::uint32_t>(s.facets.corners.size()));
  s.facets.material.push_back(static_cast<std::uint8_t>(s.material));
}

std::array<float, 3> sub(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A zero vector comes back unchanged instead of as NaN. scene3d_light_direction tests for just
// that, and scene3d_lit then sees a zero dot product for facets without area.
std::array<float, 3> normalised(std::array<float, 3> v) {
  float l = std::sqrt(dot(v, v));
  if (l > 0.f)
    for (float& c : v) c /= l;
  return v;
}

using V3 = std::array<float, 3>;

V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 scaled(const V3& a, float f) { return {a[0] * f, a[1] * f, a[2] * f}; }

// The weights of the corners of a facet at a point of it: bilinear over a
// four-sided facet ((u, v) from corner 0 towards corners 1 and 3),
// barycentric over a triangle.
struct Weights {
  // Corners that a cell does not depend on keep weight 0, so a caller can sum over all corners of
  // the facet without knowing which triangle of the fan the cell is in.
  std::array<float, Scene3D::MaxCorners> w{};
};

// A facet cut into cells for the smooth methods: four-sided facets into
// ku x kv cells (ku along the side from corner 0 to 1), other facets into
// fans of triangles, each cut into k x k triangles (k the larger count). `cell_out` gets the
// weights of each cell's corners, their number and the weights of its centre.
template <class Out>
void cut_facet(int corners, int ku, int kv, Out&& cell_out) {
  // ku and kv must be at least 1, which facet_cells ensures. With ku = 2 and kv = 1 the first cell
  // runs from u = 0 to 0.5, and its centre (0.25, 0.5) weighs the four corners 0.375, 0.125, 0.125
  // and 0.375.
  if (corners == 4) {
    const float su = 1.f / static_cast<float>(ku), sv = 1.f / static_cast<float>(kv);
    auto at = [](float u, float v) {
      Weights w;
      w.w[0] = (1 - u) * (1 - v);
      w.w[1] = u * (1 - v);
      w.w[2] = u * v;
      w.w[3] = (1 - u) * v;
      return w;
    };
    for (int b = 0; b < kv; ++b)
      for (int a = 0; a < ku; ++a) {
        const float u0 = a * su, v0 = b * sv, u1 = u0 + su, v1 = v0 + sv;
        cell_out(std::array<Weights, 4>{at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, 4,
                 at(u0 + su / 2, v0 + sv / 2));
      }
    return;
  }
  // One count serves all triangles of the fan, so the cells on both sides of an inner edge meet at
  // the same points.
  const int k = std::max(ku, kv);
  const float step = 1.f / static_cast<float>(k);
  for (int t = 1; t + 1 < corners; ++t) {
    // Barycentric coordinates over corners 0, t, t + 1 on a grid of k steps.
    auto at = [&](float i, float j) {
      Weights w;
      w.w[0] = 1.f - (i + j) * step;
      w.w[static_cast<std::size_t>(t)] = i * step;
      w.w[static_cast<std::size_t>(t + 1)] = j * step;
      return w;
    };
    // Each fan triangle gives k * k cells: those standing like the triangle itself, and the
    // inverted ones between them. For k = 3 that is 6 + 3 = 9, the count facet_cells reckons with.
    for (int j = 0; j < k; ++j)
      for (int i = 0; i + j < k; ++i) {
        const float fi = static_cast<float>(i), fj = static_cast<float>(j);
        cell_out(std::array<Weights, 4>{at(fi, fj), at(fi + 1, fj), at(fi, fj + 1), {}}, 3,
                 at(fi + 1.f / 3, fj + 1.f / 3));
        // The last cell of each row touches the slanted side and has no inverted partner; without
        // this test one would be made outside the triangle.
        if (i + j + 1 < k)
          cell_out(std::array<Weights, 4>{at(fi + 1, fj), at(fi + 1, fj + 1), at(fi, fj + 1), {}},
                   3, at(fi + 2.f / 3, fj + 2.f / 3));
      }
  }
}

}  // namespace

namespace detail {

// Goes further than w3dnew: materials, eye, light and array memory are given up too, and so are
// the OpenGL selection, background and frame counters.
void reset_scene3d() {
  scene() = Scene3D{};
  scene().matrix = identity();
  gl() = GlState{};
}

// Stores a copy of the bitmap under the current dialog and the field number, replacing what the
// field showed before. The current dialog must already be the one meant, since it forms half of
// the key.
void put_field_picture(int field, Surface& bitmap) {
  int dialog = dialog_model().current;
  // Drawing still waiting is carried out first, so that the image copied below shows everything
  // the picture lists.
  bitmap.render_pending();
  Surface& s = model().field_pictures[{dialog, field}];
  s.pic = bitmap.pic;
  s.img = bitmap.img;
  // Marks all the copied primitives as already present in the copied image, so they do not count
  // as waiting to be drawn.
  s.rendered = s.pic.prims.size();
  if (model().front) model().front->field_picture_changed(dialog, field);
}

}  // namespace detail

namespace detail {

// The frame counter runs on from call to call, while the other three values describe the latest
// frame only.
void note_gl_drawn(long grid_vertices, float grid_top, bool coarse) {
  ++gl().drawn_frames;
  gl().drawn_grid_vertices = grid_vertices;
  gl().drawn_grid_top = grid_top;
  gl().drawn_coarse = coarse;
}

}  // namespace detail

// Gives the live scene, not a copy, so later w3d calls show through the reference. The version
// number rises with vertices, facets, texts and materials, but not when the eye or the light
// moves.
const Scene3D& scene3d() { return scene(); }

// Builds a scene whose recorded grid has at most max_nx by max_ny vertices, with everything around
// the grid kept. A default scene comes back when there is no grid or it already fits, so the
// caller must be ready to use the full one. Texts and the modelling matrix are not carried over.
Scene3D scene3d_coarse(const Scene3D& s, int max_nx, int max_ny) {
  Scene3D c;
  const int nx = s.grid_nx, ny = s.grid_ny;
  max_nx = std::max(2, max_nx);
  max_ny = std::max(2, max_ny);
  if (nx < 2 || ny < 2 || (nx <= max_nx && ny <= max_ny)) return c;
  // Only a direction over its limit is thinned: a grid of 500 x 20 with limits of 100 x 100
  // becomes 100 x 20.
  const int cx = std::min(nx, max_nx), cy = std::min(ny, max_ny);
  // Coarse column I stands at grid column at[I] and for the columns nearest
  // to it (owner); likewise the rows.
  auto spread = [](int n, int m, std::vector<int>& at, std::vector<int>& owner) {
    // Both maps take end to end, so the outline of the grid stays in place. For n = 5 and m = 3,
    // `at` is 0, 2, 4 and `owner` is 0, 1, 1, 2, 2. Both counts are at least 2 here, so neither
    // division is by zero.
    at.resize(static_cast<std::size_t>(m));
    owner.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < m; ++k)
      at[k] = static_cast<int>(std::lround(static_cast<double>(k) * (n - 1) / (m - 1)));
    for (int i = 0; i < n; ++i)
      owner[i] = static_cast<int>(std::lround(static_cast<double>(i) * (m - 1) / (n - 1)));
  };
  std::vector<int> at_x, own_x, at_y, own_y;
  spread(nx, cx, at_x, own_x);
  spread(ny, cy, at_y, own_y);
  const int g0 = s.grid_first;
  const long long full = static_cast<long long>(nx) * ny, coarse = static_cast<long long>(cx) * cy;
  const std::size_t nv = s.xyz.size() / 3;
  // Only the grid's share of the vertices shrinks. A scene of 100 vertices with a 5 x 5 grid cut
  // to 3 x 3 needs 100 - 25 + 9 = 84.
  c.xyz.resize(3 * static_cast<std::size_t>(static_cast<long long>(nv) - full + coarse));
  std::copy(s.xyz.begin(), s.xyz.begin() + 3 * g0, c.xyz.begin());
  float* grid = c.xyz.data() + 3 * g0;
  for (int J = 0; J < cy; ++J)
    for (int I = 0; I < cx; ++I) {
      // Place and height come from different sources: x and z from the full vertex at which the
      // coarse one stands, y from the loop below. Minus infinity is the neutral start for a
      // maximum, and each coarse vertex owns at least the full vertex it stands on.
      const float* p = s.xyz.data() + 3 * (g0 + static_cast<std::size_t>(at_y[J]) * nx + at_x[I]);
      float* q = grid + 3 * (static_cast<std::size_t>(J) * cx + I);
      q[0] = p[0];
      q[1] = -std::numeric_limits<float>::infinity();
      q[2] = p[2];
    }
  for (int j = 0; j < ny; ++j) {
    const float* row = s.xyz.data() + 3 * (g0 + static_cast<std::size_t>(j) * nx);
    float* crow = grid + 3 * static_cast<std::size_t>(own_y[j]) * cx;
    for (int i = 0; i < nx; ++i) {
      // The highest vertex of each owned patch sets the height, so a peak one column wide survives
      // the thinning, whereas a narrow dip is filled by its neighbours.
      float& y = crow[3 * own_x[i] + 1];
      y = std::max(y, row[3 * i + 1]);
    }
  }
  std::copy(s.xyz.begin() + 3 * (g0 + full), s.xyz.end(), grid + 3 * coarse);
  // Translates a vertex index of the full scene. With the grid at index 10, 5 x 5 cut to 3 x 3,
  // index 40 behind the grid becomes 24, and index 17 (row 1, column 2) goes to its owner, 10 + 1
  // * 3 + 1 = 14. Facets outside the grid that use its vertices thus stay joined to it.
  auto remap = [&](int i) -> int {
    if (i < g0) return i;
    if (i >= g0 + full) return static_cast<int>(i - full + coarse);
    const int r = (i - g0) / nx, col = (i - g0) % nx;
    return g0 + own_y[r] * cx + own_x[col];
  };
  // The grid's facets lie in one unbroken run from grid_facet, as w3dfacetgrid writes them.
  // Copying what comes before, then the new cells, then what comes after keeps the facet order.
  const std::size_t grid_facets = static_cast<std::size_t>(nx - 1) * (ny - 1);
  auto copy_facets = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const Scene3D::Facet f = s.facets[k];
      for (int i : f.idx) c.facets.corners.push_back(remap(i));
      c.facets.first.push_back(static_cast<std::uint32_t>(c.facets.corners.size()));
      c.facets.material.push_back(static_cast<std::uint8_t>(f.material));
    }
  };
  copy_facets(0, s.grid_facet);
  // One facet speaks for all, because w3dfacetgrid gives a whole grid the material current at the
  // call. The facet exists, since the grid has at least 2 x 2 vertices.
  const std::uint8_t grid_material = s.facets.material[s.grid_facet];
  c.grid_first = g0;
  c.grid_nx = cx;
  c.grid_ny = cy;
  c.grid_facet = c.facets.size();
  for (int J = 0; J + 1 < cy; ++J)
    for (int I = 0; I + 1 < cx; ++I) {
      const int k = g0 + J * cx + I;
      c.facets.corners.insert(c.facets.corners.end(), {k, k + 1, k + 1 + cx, k + cx});
      c.facets.first.push_back(static_cast<std::uint32_t>(c.facets.corners.size()));
      c.facets.material.push_back(grid_material);
    }
  copy_facets(s.grid_facet + grid_facets, s.facets.size());
  c.max_vertices = s.max_vertices;
  c.max_facets = s.max_facets;
  c.materials = s.materials;
  c.eye = s.eye;
  c.light = s.light;
  // The copy bears the version of the scene it was made from, so a holder can tell whether that
  // scene has changed since.
  c.version = s.version;
  c.mesh_vertices = static_cast<int>(coarse);
  return c;
}
const GlState& gl_state() { return gl(); }

// Starts an empty scene with new limits; negative limits become 0 and accept nothing. Material
// colours, eye and light stay as they were, so they need not be given again for each scene.
void w3dnew(int max_vertices, int max_facets, int) {
  // The arrays are emptied, not freed: the next scene of the same size
  // writes into memory that is already there.
  auto& s = scene();
  s.max_vertices = std::max(0, max_vertices);
  s.max_facets = std::max(0, max_facets);
  s.xyz.clear();
  s.facets.clear();
  s.texts.clear();
  s.matrix = identity();
  s.material = 1;
  s.font = 102;
  s.justification = 0;
  s.mesh_vertices = 0;
  // The recorded grid must go with the vertices, or scene3d_coarse would read at positions in
  // arrays that are now empty.
  s.grid_first = s.grid_nx = s.grid_ny = 0;
  s.grid_facet = 0;
  ++s.version;
}

// Adds points through the current matrix. The count is cut to the shortest span and to the room
// left, and the surplus is dropped silently: with room for 10, a call with 12 stores the first 10.
void w3dvertices(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                 int n) {
  auto& s = scene();
  n = std::min({n, static_cast<int>(x.size()), static_cast<int>(y.size()),
                static_cast<int>(z.size()), s.max_vertices - vertex_count()});
  if (n <= 0) return;
  const std::size_t at = s.xyz.size();
  s.xyz.resize(at + 3 * static_cast<std::size_t>(n));
  float* out = s.xyz.data() + at;
  // The plain copy gives the same points as the general path and spares the multiplications, which
  // counts for large grids.
  if (is_identity(s.matrix)) {
    for (int k = 0; k < n; ++k) {
      out[3 * k] = x[k];
      out[3 * k + 1] = y[k];
      out[3 * k + 2] = z[k];
    }
  } else {
    for (int k = 0; k < n; ++k) {
      auto p = apply(s.matrix, x[k], y[k], z[k]);
      out[3 * k] = p[0];
      out[3 * k + 1] = p[1];
      out[3 * k + 2] = p[2];
    }
  }
  // Counts only the vertices given through this function; those of w3drevolve are not included.
  s.mesh_vertices += n;
  ++s.version;
}

// Adds one facet over vertices already stored, with 1-based indices. A facet with fewer than three
// corners, with an index out of range or beyond max_facets is ignored as a whole.
void w3dfacet(std::span<const int> idx, int count, int) {
  auto& s = scene();
  count = std::min(count, static_cast<int>(idx.size()));
  // A closed outline such as 1, 2, 3, 4, 1 is taken as its four different corners. This must come
  // before the cut to MaxCorners, which could otherwise remove the closing corner and hide the
  // repetition.
  if (count > 1 && idx[count - 1] == idx[0]) --count;
  count = std::min(count, Scene3D::MaxCorners);
  if (count < 3 || static_cast<int>(s.facets.size()) >= s.max_facets) return;
  const int nv = vertex_count();
  // All indices are checked before the first is stored, so a refused facet leaves no stray corners
  // that would shift the bounds of the next.
  for (int k = 0; k < count; ++k)
    if (idx[k] < 1 || idx[k] > nv) return;
  for (int k = 0; k < count; ++k) s.facets.corners.push_back(idx[k] - 1);
  s.facets.first.push_back(static_cast<std::uint32_t>(s.facets.corners.size()));
  s.facets.material.push_back(static_cast<std::uint8_t>(s.material));
  ++s.version;
}

// Joins nx x ny vertices, stored row after row from the 1-based `first`, into four-sided facets.
// It writes straight into the enlarged arrays instead of adding facet by facet; when max_facets is
// too small, only the first cells are made.
void w3dfacetgrid(int first, int nx, int ny, int) {
  auto& s = scene();
  if (nx < 2 || ny < 2 || first < 1) return;
  // Reckoned in 64 bits, since nx * ny may pass the range of int before the comparison can refuse
  // it.
  if (static_cast<long long>(first) - 1 + static_cast<long long>(nx) * ny > vertex_count()) return;
  const long long room =
      static_cast<long long>(s.max_facets) - static_cast<long long>(s.facets.size());
  const long long cells = static_cast<long long>(nx - 1) * (ny - 1);
  // clamp needs a room that is not negative; this holds because each function that adds facets
  // stops at max_facets.
  const auto count = static_cast<std::size_t>(std::clamp(cells, 0LL, room));
  if (count == 0) return;
  auto& f = s.facets;
  const std::size_t c0 = f.corners.size(), f0 = f.material.size();
  f.corners.resize(c0 + 4 * count);
  // The extra 1 is the leading start entry: new facet k writes its end at position f0 + 1 + k. The
  // material resize below fills only the new facets and leaves the older ones alone.
  f.first.resize(f0 + 1 + count);
  f.material.resize(f0 + count, static_cast<std::uint8_t>(s.material));
  int* c = f.corners.data() + c0;
  std::uint32_t* st = f.first.data() + f0 + 1;
  std::uint32_t at = static_cast<std::uint32_t>(c0);
  std::size_t made = 0;
  // Only a whole grid is one a coarser copy can stand for.
  if (count == static_cast<std::size_t>(cells)) {
    // A later whole grid replaces the one noted here; a grid cut short leaves the earlier note in
    // force.
    s.grid_first = first - 1;
    s.grid_nx = nx;
    s.grid_ny = ny;
    s.grid_facet = f0;
  }
  for (int j = 0; j + 1 < ny && made < count; ++j) {
    const int row = first - 1 + j * nx;
    for (int i = 0; i + 1 < nx && made < count; ++i, ++made) {
      // Corners go round the cell, not row by row. With nx = 3 and first = 1 the first cell is 0,
      // 1, 4, 3 and the second 1, 2, 5, 4.
      const int k = row + i;
      c[0] = k;
      c[1] = k + 1;
      c[2] = k + 1 + nx;
      c[3] = k + nx;
      c += 4;
      at += 4;
      *st++ = at;
    }
  }
  ++s.version;
}

// Applies to facets and texts added from now on. The clamp keeps the number usable as an index
// into the material table and within the byte stored per facet.
void w3dmaterialn(int material) { scene().material = std::clamp(material, 1, 64); }

// Unlike w3dmaterialn, this ignores a number out of range instead of clamping it. Facets store the
// material number, not the colour, so those already in the scene change colour too, hence the new
// version.
void w3dmaterial(int material, int rgb) {
  if (material < 1 || material > 64) return;
  scene().materials[material] = static_cast<std::uint32_t>(rgb) & 0xFFFFFFu;
  ++scene().version;
}

void w3dmatrix() { scene().matrix = identity(); }

// Turns by the right-hand rule about axis 1 (x), 2 (y) or 3 (z): 90 degrees about axis 3 takes (1,
// 0, 0) to (0, 1, 0). Another axis number leaves the matrix as it was.
void w3drotate1(float degrees, int axis) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  Mat r = identity();
  if (axis == 1) {
    r[5] = c, r[6] = s, r[9] = -s, r[10] = c;
  } else if (axis == 2) {
    r[0] = c, r[2] = -s, r[8] = s, r[10] = c;
  } else if (axis == 3) {
    r[0] = c, r[1] = s, r[4] = -s, r[5] = c;
  } else {
    return;
  }
  compose(r);
}

void w3dscale(float x, float y, float z) {
  Mat m = identity();
  m[0] = x, m[5] = y, m[10] = z;
  compose(m);
}

// The shift is measured along the axes as already turned and scaled: after w3dscale(2, 2, 2), a
// shift of 1 moves a point by 2 in the scene.
void w3dtranslate(float x, float y, float z) {
  Mat m = identity();
  m[12] = x, m[13] = y, m[14] = z;
  compose(m);
}

// Turns a profile of (radius, position) points about the local y axis. The vertices are stored
// profile by profile: point p of segment k is first + k * n + p.
void w3drevolve(std::span<const float> radius, std::span<const float> position, int n,
                int segments) {
  auto& s = scene();
  n = std::min({n, static_cast<int>(radius.size()), static_cast<int>(position.size())});
  if (n < 2 || segments < 3) return;
  // A body that does not fit is refused whole, because its facets would point at vertices that
  // were never stored.
  if (vertex_count() + n * segments > s.max_vertices) return;
  const int first = vertex_count();
  for (int k = 0; k < segments; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / segments;
    const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    for (int p = 0; p < n; ++p) add_vertex(radius[p] * c, position[p], radius[p] * sn);
  }
  for (int k = 0; k < segments; ++k) {
    // The last segment joins back to the first profile, so no seam vertices are doubled. With n =
    // 2 and 4 segments, the facets of k = 3 run from first + 6 to first + 0.
    const int a = first + k * n, b = first + ((k + 1) % segments) * n;
    for (int p = 0; p + 1 < n; ++p) {
      // A ring of zero radius on both ends makes no area.
      if (radius[p] == 0.f && radius[p + 1] == 0.f) continue;
      add_facet({a + p, a + p + 1, b + p + 1, b + p});
    }
  }
  ++s.version;
}

void w3dtextfont(int family) { scene().font = family; }
void w3dtextorientation(int justification) { scene().justification = justification; }

// Freezes the current font, justification, material and whole matrix with the text, so later
// settings touch only later texts. In this frame each character is one unit wide and the text
// stands along local x with y upwards.
void w3dtextstring(const std::string& text) {
  auto& s = scene();
  Scene3DText t;
  t.text = string_utilities::rtrim(text);
  t.font = s.font;
  t.justification = s.justification;
  t.material = s.material;
  t.frame = s.matrix;
  s.texts.push_back(std::move(t));
  ++s.version;
}

// Items 1 and 2 are what is used, 3 and 4 the limits. As full arrays drop additions silently,
// comparing the pairs is how a caller learns whether there is room; an unknown item gives 0.
int winfo3dinteger(int item) {
  const auto& s = scene();
  switch (item) {
    case 1:
      return vertex_count();
    case 2:
      return static_cast<int>(s.facets.size());
    case 3:
      return s.max_vertices;
    case 4:
      return s.max_facets;
    default:
      return 0;
  }
}

// Only the direction from the origin counts, not the distance, as scene3d_light_direction
// normalises it. Like the eye, the light is read at drawing time and leaves the version as it is.
void w3dlight1(float x, float y, float z) { scene().light = {x, y, z}; }
void w3deye(float x, float y, float z) { scene().eye = {x, y, z}; }

// View matrix of an eye looking at the origin, with the line of sight along negative z. For the
// eye (0, 0, 5) the origin lands at z = -5, which scene3d_project turns into a depth of 5.
std::array<float, 16> scene3d_view(const std::array<float, 3>& eye) {
  std::array<float, 3> f = normalised({-eye[0], -eye[1], -eye[2]});
  std::array<float, 3> up{0.f, 1.f, 0.f};
  // Looking almost straight up or down, the line of sight is parallel to y and the cross product
  // below would vanish, so another upward direction is taken.
  if (std::fabs(dot(f, up)) > 0.99999f) up = {0.f, 0.f, -1.f};
  std::array<float, 3> side = normalised(cross(f, up));
  // Needs no normalising: side and f are unit vectors at right angles.
  std::array<float, 3> u = cross(side, f);
  Mat v = identity();
  v[0] = side[0], v[4] = side[1], v[8] = side[2];
  v[1] = u[0], v[5] = u[1], v[9] = u[2];
  v[2] = -f[0], v[6] = -f[1], v[10] = -f[2];
  v[12] = -dot(side, eye), v[13] = -dot(u, eye), v[14] = dot(f, eye);
  return v;
}

// Perspective projection of a scene point into the rectangle given in device pixels. The opening
// angle applies to the height and the aspect divides x only, so shapes keep their proportions in a
// rectangle of any form.
Projected scene3d_project(const std::array<float, 16>& view, float left, float top, float w,
                          float h, float x, float y, float z) {
  auto p = apply(view, x, y, z);
  const float depth = -p[2];
  const float t = std::tan(Scene3DFovDegrees * 0.5f * 3.14159265f / 180.f);
  const float aspect = h > 0.f ? w / h : 1.f;
  // The division uses a depth held above zero, but the true depth is returned. Callers must test
  // it, since the position of a point at or behind the eye means nothing.
  const float d = depth > 1e-6f ? depth : 1e-6f;
  const float nx = p[0] / (d * t * aspect), ny = p[1] / (d * t);
  // Device y grows downwards, so ny = 1 falls on the top edge and ny = -1 on the bottom; a point
  // on the line of sight falls in the centre.
  return {left + (nx + 1.f) * 0.5f * w, top + (1.f - ny) * 0.5f * h, depth};
}

// A light at the origin has no direction, so it is taken to shine from straight above.
std::array<float, 3> scene3d_light_direction(const std::array<float, 3>& light) {
  V3 l = normalised(light);
  if (dot(l, l) == 0.f) l = {0.f, 1.f, 0.f};
  return l;
}

// Colour of a surface point from ambient, diffuse and highlight parts. The normal may have any
// length, so the plain sums from vertex_normals can be passed in.
std::uint32_t scene3d_lit(std::uint32_t rgb, const std::array<float, 3>& normal,
                          const std::array<float, 3>& p, const std::array<float, 3>& eye,
                          const std::array<float, 3>& l) {
  const Scene3DLight L;
  V3 n = normalised(normal);
  const V3 v = normalised(sub(eye, p));
  // The normal is turned towards the eye, so both sides of a facet are lit and the order of its
  // corners does not matter.
  if (dot(n, v) < 0.f) n = scaled(n, -1.f);
  const float d = dot(n, l);
  float shine = 0.f;
  // The highlight needs the light on the side the eye sees, whereas the diffuse part below takes
  // the size of d, so a side turned away from the light is still shaded by its slope instead of
  // being flat.
  if (d > 0.f) shine = std::pow(std::max(dot(n, normalised(add(l, v))), 0.f), L.shininess);
  const float f = L.ambient + L.diffuse * std::fabs(d);
  // The highlight is added equally to red, green and blue and so tends to white; the sum may pass
  // 255 and is clamped after rounding.
  auto c = [&](int x) {
    return static_cast<std::uint32_t>(
        std::clamp((x / 255.f * f + L.specular * shine) * 255.f + 0.5f, 0.f, 255.f));
  };
  return c(detail::red_of(rgb)) | c(detail::green_of(rgb)) << 8 | c(detail::blue_of(rgb)) << 16;
}

namespace {

// What the software path draws with: the view, the rectangle in device
// pixels, the eye and the light, the edge and background colours.
struct SoftView {
  Mat view;
  float left, top, w, h;
  V3 eye, light;
  std::uint32_t edge, back;
  // Smallest depth, in scene units, at which something is still drawn. It also keeps the projected
  // positions from growing without limit near the eye.
  static constexpr float Near = 0.05f;
  Projected project(float x, float y, float z) const {
    return scene3d_project(view, left, top, w, h, x, y, z);
  }
};

V3 vertex_of(const Scene3D& s, int i) { return {s.xyz[3 * i], s.xyz[3 * i + 1], s.xyz[3 * i + 2]}; }

// The first three corners stand for the whole facet. The result has unit length, so in
// vertex_normals a small facet weighs as much as a large one.
V3 facet_normal_of(const Scene3D& s, const Scene3D::Facet& fc) {
  return normalised(cross(sub(vertex_of(s, fc.idx[1]), vertex_of(s, fc.idx[0])),
                          sub(vertex_of(s, fc.idx[2]), vertex_of(s, fc.idx[0]))));
}

// Entry k belongs to vertex k, so facets can index the result directly. The size comes from the
// shared scene, so `s` must be that scene, as it is in w3dshow.
std::vector<Projected> project_vertices(const Scene3D& s, const SoftView& v) {
  const int nv = vertex_count();
  std::vector<Projected> pv(static_cast<std::size_t>(nv));
  for (int k = 0; k < nv; ++k) pv[k] = v.project(s.xyz[3 * k], s.xyz[3 * k + 1], s.xyz[3 * k + 2]);
  return pv;
}

// Facets from the farthest to the nearest (by their mean depth); facets
// reaching behind the eye are left out.
std::vector<std::pair<float, int>> far_to_near(const Scene3D& s, const std::vector<Projected>& pv) {
  std::vector<std::pair<float, int>> order;
  order.reserve(s.facets.size());
  for (int f = 0; f < static_cast<int>(s.facets.size()); ++f) {
    float sum = 0.f;
    bool behind = false;
    for (int i : s.facets[f].idx) {
      sum += pv[i].depth;
      // One corner too near is enough to leave the facet out, because facets are not clipped and
      // such a corner has no usable position.
      behind = behind || pv[i].depth < SoftView::Near;
    }
    if (!behind) order.emplace_back(sum / static_cast<float>(s.facets[f].idx.size()), f);
  }
  // Facets of equal depth keep the order in which they were added, so the later one is painted on
  // top and repeated drawings look alike.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  return order;
}

// The vertex normals of the smooth methods: the sum of the normals of the
// facets around.
std::vector<V3> vertex_normals(const Scene3D& s) {
  // The sums are left unnormalised, as scene3d_lit does that. Smoothing works only across shared
  // vertices: facets that meet at separate vertices in the same place keep a sharp edge.
  std::vector<V3> vnormal(static_cast<std::size_t>(vertex_count()), V3{});
  for (std::size_t f = 0; f < s.facets.size(); ++f) {
    const auto fc = s.facets[f];
    const V3 n = facet_normal_of(s, fc);
    for (int i : fc.idx) vnormal[i] = add(vnormal[i], n);
  }
  return vnormal;
}

// The cells of each facet of the smooth methods along its two directions:
// cells of a 300th of the drawing's larger side (4 pixels of a 1200-pixel
// window), counted along each side of a facet, so that a long thin facet
// gets a row of cells; larger cells when the whole would pass 40000 of them.
std::vector<int> facet_cells(const Scene3D& s, const std::vector<Projected>& pv,
                             const std::vector<std::pair<float, int>>& order, float w, float h) {
  // Two entries per facet, at 2 * f and 2 * f + 1, by facet number and not by drawing order.
  // Facets left out of `order` keep 1.
  std::vector<int> cells(2 * s.facets.size(), 1);
  std::vector<float> along(2 * s.facets.size(), 0.f);
  auto length = [&](int a, int b) { return std::hypot(pv[b].x - pv[a].x, pv[b].y - pv[a].y); };
  float cell = std::max(1.f, std::max(w, h) / 300.f);
  double total = 0.0;
  for (const auto& [depth, f] : order) {
    const auto fc = s.facets[f];
    const int n = static_cast<int>(fc.idx.size());
    if (n == 4) {
      // Opposite sides may differ in length on the screen, so the longer one sets the count and no
      // cell gets wider than intended along it.
      along[2 * f] = std::max(length(fc.idx[0], fc.idx[1]), length(fc.idx[3], fc.idx[2]));
      along[2 * f + 1] = std::max(length(fc.idx[0], fc.idx[3]), length(fc.idx[1], fc.idx[2]));
    } else {
      float e = 0.f;
      for (int c = 0; c < n; ++c) e = std::max(e, length(fc.idx[c], fc.idx[(c + 1) % n]));
      along[2 * f] = along[2 * f + 1] = e;
    }
    // In double, since this first count is not capped and could pass the range of int for a facet
    // seen from very near.
    const double ku = std::max(1.f, std::ceil(along[2 * f] / cell));
    const double kv = std::max(1.f, std::ceil(along[2 * f + 1] / cell));
    total += n == 4 ? ku * kv : ku * ku * (n - 2);
  }
  // The number of cells falls with the square of their size, hence the root: 160000 cells would
  // double the cell size and leave about 40000.
  if (total > 4e4) cell *= static_cast<float>(std::sqrt(total / 4e4));
  for (const auto& [depth, f] : order)
    for (int d = 0; d < 2; ++d)
      cells[2 * f + d] =
          static_cast<int>(std::clamp(std::ceil(along[2 * f + d] / cell), 1.f, 64.f));
  return cells;
}

// A facet of the smooth methods (4 Gouraud, 5 Phong), cut into cells, each
// filled with the colour at its centre.
void draw_smooth_facet(const Scene3D& s, const SoftView& v, int method, const Scene3D::Facet& fc,
                       int ku, int kv, const std::vector<V3>& vnormal, const Primitive& p) {
  const std::uint32_t mat = s.materials[fc.material];
  const int n = static_cast<int>(fc.idx.size());
  std::array<std::uint32_t, Scene3D::MaxCorners> corner_colour{};
  // Method 4 lights the corners once and mixes the resulting colours in each cell; method 5 mixes
  // normals and positions and lights each cell anew, so a highlight inside a facet is kept at a
  // higher cost.
  if (method == 4)
    for (int c = 0; c < n; ++c)
      corner_colour[c] =
          scene3d_lit(mat, vnormal[fc.idx[c]], vertex_of(s, fc.idx[c]), v.eye, v.light);
  cut_facet(n, ku, kv,
            [&](const std::array<Weights, 4>& corners, int count, const Weights& centre) {
              Primitive q = p;
              q.pts.resize(static_cast<std::size_t>(count));
              // The cell's corners are points of the facet in the scene, projected:
              // the cells follow the perspective.
              for (int c = 0; c < count; ++c) {
                V3 at{};
                for (int k = 0; k < n; ++k)
                  at = add(at, scaled(vertex_of(s, fc.idx[k]), corners[c].w[k]));
                // The depth needs no test here: far_to_near let through only facets with all
                // corners in front of the eye, and a cell's corners lie between those.
                const Projected pr = v.project(at[0], at[1], at[2]);
                q.pts[c] = {pr.x, pr.y};
              }
              if (method == 4) {
                float rgb[3] = {0.f, 0.f, 0.f};
                for (int k = 0; k < n; ++k) {
                  const std::uint32_t cc = corner_colour[k];
                  rgb[0] += centre.w[k] * detail::red_of(cc);
                  rgb[1] += centre.w[k] * detail::green_of(cc);
                  rgb[2] += centre.w[k] * detail::blue_of(cc);
                }
                auto ch = [](float x) {
                  return static_cast<std::uint32_t>(std::clamp(x + 0.5f, 0.f, 255.f));
                };
                q.colour = ch(rgb[0]) | ch(rgb[1]) << 8 | ch(rgb[2]) << 16;
              } else {
                // The mixed normal is shorter than its parts when they differ in direction;
                // scene3d_lit brings it back to unit length.
                V3 pn{}, pp{};
                for (int k = 0; k < n; ++k) {
                  pn = add(pn, scaled(vnormal[fc.idx[k]], centre.w[k]));
                  pp = add(pp, scaled(vertex_of(s, fc.idx[k]), centre.w[k]));
                }
                q.colour = scene3d_lit(mat, pn, pp, v.eye, v.light);
              }
              detail::append(std::move(q));
            });
}

// A facet of methods 0..3: the outline, the background or material fill
// with the outline, or the fill lit once at the facet's centre.
void draw_plain_facet(const Scene3D& s, const SoftView& v, int method, const Scene3D::Facet& fc,
                      const std::vector<Projected>& pv, Primitive p) {
  const std::uint32_t mat = s.materials[fc.material];
  p.pts.reserve(fc.idx.size());
  for (int i : fc.idx) p.pts.push_back({pv[i].x, pv[i].y});
  if (method == 0) {
    p.colour = v.edge;
    p.fill = FillOutline;
    detail::append(std::move(p));
    return;
  }
  // Copied before p is moved away below; it shares the corners and differs only in colour and
  // fill.
  Primitive outline = p;
  outline.colour = v.edge;
  outline.fill = FillOutline;
  p.fill = FillSolid;
  if (method == 1) {
    // Filling with the background colour covers the farther facets already painted, which leaves a
    // line drawing with its hidden lines removed.
    p.colour = v.back;
  } else if (method == 2) {
    p.colour = mat;
  } else {
    V3 centre{};
    for (int i : fc.idx) centre = add(centre, vertex_of(s, i));
    p.colour = scene3d_lit(mat, facet_normal_of(s, fc),
                           scaled(centre, 1.f / static_cast<float>(fc.idx.size())), v.eye, v.light);
  }
  detail::append(std::move(p));
  // The outline follows its own fill, or the fill would cover it. Method 3 shows the lit colour
  // without edges.
  if (method <= 2) detail::append(std::move(outline));
}

// The texts as text primitives at their projected places, turned and sized
// as the scene shows them.
void draw_texts(const Scene3D& s, const SoftView& v) {
  for (const auto& t : s.texts) {
    if (t.text.empty()) continue;
    const float len = static_cast<float>(t.text.size());
    // Start of the text in its own frame, one unit per character: for four characters,
    // justification 1 starts at -2, 2 at -4 and any other at 0.
    const float x0 = t.justification == 1 ? -len / 2.f : t.justification == 2 ? -len : 0.f;
    auto at = [&](float fx, float fy) {
      auto q = apply(t.frame, fx, fy, 0.f);
      return v.project(q[0], q[1], q[2]);
    };
    // Three points give all that is needed: start, end of the baseline, and one unit above the
    // start. Their distances on the screen give the character size, and the baseline gives the
    // angle.
    Projected a = at(x0, 0.f), b = at(x0 + len, 0.f), u = at(x0, 1.f);
    if (a.depth < SoftView::Near || b.depth < SoftView::Near) continue;
    Primitive p = detail::make_prim(PrimType::Text, Role::None);
    p.colour = s.materials[t.material];
    p.text = t.text;
    p.font_family = t.font;
    p.font_style = 0;
    // The justification is already contained in x0, so the primitive is anchored at its start.
    p.align = 0;
    p.pts = {{a.x, a.y}};
    const float bl = std::hypot(b.x - a.x, b.y - a.y);
    p.char_width = std::max(1.f, bl / len);
    p.char_height = std::max(1.f, std::hypot(u.x - a.x, u.y - a.y));
    // The y difference is negated because device y grows downwards; a text rising to the right
    // gets a positive angle.
    p.angle = static_cast<float>(std::atan2(-(b.y - a.y), b.x - a.x) * 180.0 / 3.14159265358979);
    detail::append(std::move(p));
  }
}

}  // namespace

// The software path: the scene as 2-D primitives over the graphics area of
// the selected target (and the open hardcopy, through append): the vertices
// projected, the facets sorted from the farthest, each drawn by its method,
// then the texts.
void w3dshow(int method) {
  const auto& s = scene();
  int tw = 0, th = 0;
  detail::target_size(tw, th);
  detail::DeviceRect r = detail::graphics_area_px(tw, th);
  // Edges take the current drawing colour, but the background comes from the OpenGL state, which
  // wglselect and not w3dnew sets.
  const SoftView v{scene3d_view(s.eye),
                   r.left,
                   r.top,
                   r.width(),
                   r.height(),
                   s.eye,
                   scene3d_light_direction(s.light),
                   detail::gs().colour,
                   gl().background};
  const std::vector<Projected> pv = project_vertices(s, v);
  const auto order = far_to_near(s, pv);
  const bool smooth = method == 4 || method == 5;
  std::vector<V3> vnormal;
  std::vector<int> cells;
  // Normals and cell counts are worked out only for the smooth methods, as methods 0 to 3 use
  // neither.
  if (smooth) {
    vnormal = vertex_normals(s);
    cells = facet_cells(s, pv, order, v.w, v.h);
  }
  for (const auto& [depth, f] : order) {
    const auto fc = s.facets[f];
    Primitive p = detail::make_prim(PrimType::Polygon, Role::Surface);
    p.line_width = 1.f;
    p.line_type = 0;
    if (smooth) {
      p.fill = FillSolid;
      draw_smooth_facet(s, v, method, fc, cells[2 * f], cells[2 * f + 1], vnormal, p);
    } else {
      draw_plain_facet(s, v, method, fc, pv, std::move(p));
    }
  }
  // Texts come after all facets and are not sorted with them, so no facet hides a text.
  draw_texts(s, v);
}

// Switches OpenGL drawing on the root window on (target 1) or off (any other value). Repeating the
// current choice does nothing, so the front hears only of real changes.
void wglselect(int target, int, int) {
  auto& m = detail::model();
  const bool on = target == 1;
  if (gl().selected == on) return;
  gl().selected = on;
  detail::Window* w = detail::find_window(0);
  if (on && w) {
    const auto& prims = w->surface.pic.prims;
    // Searched from the newest primitive back, so the scene gets the colour the window was last
    // cleared with. If it was never cleared, the earlier background stays.
    for (auto it = prims.rbegin(); it != prims.rend(); ++it)
      if (it->type == PrimType::Clear) {
        gl().background = it->colour;
        break;
      }
  }
  if (w && m.front) m.front->gl_target(*w, on);
}

// Shows the scene in the root window with the given method. Method and edge colour are noted even
// while OpenGL is not selected, but then nothing is drawn.
void wglshow(int method) {
  auto& g = gl();
  g.method = method;
  g.edge = detail::gs().colour;
  if (!g.selected) return;
  auto& m = detail::model();
  detail::Window* w = detail::find_window(0);
  if (!w) return;
  // A front that draws the scene itself ends the work here; the software path below runs only when
  // there is no front or it declines.
  if (m.front && m.front->gl_show(*w)) return;
  // No OpenGL in this front: the frame goes into the window's picture.
  auto& m2 = detail::model();
  const int code = m2.target_code, handle = m2.target_handle;
  auto& gsr = detail::gs();
  // The graphics state is saved because the frame must fill the whole root window unclipped,
  // whatever area and target the program has set. Both are put back afterwards, so its next 2-D
  // drawing goes where it expects.
  const auto keep = gsr;
  m2.target_code = 1;
  m2.target_handle = 0;
  gsr.ax1 = gsr.ay1 = 0.f;
  gsr.ax2 = gsr.ay2 = 1.f;
  gsr.clip_area = false;
  // Clearing comes first, or the new frame would be painted over the previous one. w3dshow then
  // takes its target from the settings above.
  w->surface.clear_to(g.background);
  w3dshow(method);
  gsr = keep;
  m2.target_code = code;
  m2.target_handle = handle;
}

// Only counts the frame; the drawing was already done in wglshow.
void wglswapbuffers() { ++gl().frames; }

// Looks up with find, so asking for a field without a picture adds no entry. The shared empty
// picture gives such callers a reference that stays valid.
const Picture& dialog_field_picture(int dialog, int field) {
  static const Picture empty;
  auto& fp = detail::model().field_pictures;
  auto it = fp.find({dialog, field});
  return it == fp.end() ? empty : it->second.pic;
}

// The image is the one put_field_picture stored after finishing its drawing; a field without one
// gives a shared null image.
const QImage& dialog_field_image(int dialog, int field) {
  static const QImage empty;
  auto& fp = detail::model().field_pictures;
  auto it = fp.find({dialog, field});
  return it == fp.end() ? empty : it->second.img;
}

}  // namespace ui
