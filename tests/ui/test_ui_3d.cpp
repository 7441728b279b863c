// The software path of the 3-D scene: the lit methods on one square facet,
// whose highlight the light formula puts at a point inside it (the mirror
// point of the light as seen from the eye), and the facets of a grid.

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_script.h"

namespace {

using V3 = std::array<float, 3>;

V3 unit(V3 v) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / l, v[1] / l, v[2] / l};
}

class Scene3DShow : public ::testing::Test {
 protected:
  static constexpr int W = 400, H = 300;
  // The eye above the front edge of an 8 x 8 square at height 0; the light
  // placed so that the eye sees its mirror image at `spot`.
  const V3 eye{0.f, 7.f, 10.f};
  const V3 spot{0.3f, 0.f, 0.2f};
  V3 light{};

  void SetUp() override {
    ui_script::use();
    ui::winitialise();
    ui::wbitmapcreate(bitmap_, W, H);
    const V3 v = unit({eye[0] - spot[0], eye[1] - spot[1], eye[2] - spot[2]});
    light = {-12.f * v[0], 12.f * v[1], -12.f * v[2]};
    ui::w3dnew(100, 100, 10);
    const float x[4] = {-4.f, 4.f, 4.f, -4.f}, y[4] = {0.f, 0.f, 0.f, 0.f},
                z[4] = {-4.f, -4.f, 4.f, 4.f};
    ui::w3dvertices(x, y, z, 4);
    const int idx[5] = {1, 2, 3, 4, 1};
    ui::w3dfacet(idx, 5, 1);
    ui::w3dmaterial(1, ui::wrgb(40, 80, 160));
    ui::w3deye(eye[0], eye[1], eye[2]);
    ui::w3dlight1(light[0], light[1], light[2]);
  }

  // The scene drawn by a method into the bitmap over a black background.
  QImage show(int method) {
    ui::igrselect(2, bitmap_);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, static_cast<float>(W), static_cast<float>(H));
    ui::igrpalette(0, 0);
    ui::igrareaclear();
    ui::w3dshow(method);
    return ui::bitmap_image(bitmap_).convertToFormat(QImage::Format_RGB32);
  }
  int polygons() const {
    int n = 0;
    for (const auto& p : ui::bitmap_picture(bitmap_).prims) n += p.type == ui::PrimType::Polygon;
    return n;
  }

  int bitmap_ = 0;
};

int brightness(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  return c.red() + c.green() + c.blue();
}

struct Brightest {
  int x = 0, y = 0, value = -1;
};
Brightest brightest(const QImage& img) {
  Brightest b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (int v = brightness(img, x, y); v > b.value) b = {x, y, v};
  return b;
}

TEST_F(Scene3DShow, PhongPutsTheHighlightWhereTheLightFormulaDoesAndGouraudMissesIt) {
  const QImage flat = show(3);
  EXPECT_EQ(polygons(), 1);  // one shade for the facet
  const QImage gouraud = show(4);
  const QImage phong = show(5);
  EXPECT_GT(polygons(), 1000);  // cells of about two pixels

  const ui::Projected at =
      ui::scene3d_project(ui::scene3d_view(eye), 0.f, 0.f, W, H, spot[0], spot[1], spot[2]);
  const Brightest p = brightest(phong), g = brightest(gouraud);
  // The spot is as bright as the brightest pixel (the highlight is broad:
  // its top is flat to within the rounding).
  const int sx = static_cast<int>(at.x), sy = static_cast<int>(at.y);
  EXPECT_GE(brightness(phong, sx, sy), p.value - 2);
  // The colour there is the formula's at that point with the square's normal.
  const std::uint32_t want = ui::scene3d_lit(ui::wrgb(40, 80, 160), {0.f, 1.f, 0.f}, spot, eye,
                                             ui::scene3d_light_direction(light));
  const QColor c = phong.pixelColor(sx, sy);
  EXPECT_NEAR(c.red(), static_cast<int>(want & 0xFF), 6);
  EXPECT_NEAR(c.green(), static_cast<int>(want >> 8 & 0xFF), 6);
  EXPECT_NEAR(c.blue(), static_cast<int>(want >> 16 & 0xFF), 6);
  // Gouraud takes the light at the corners only: its brightest is far
  // dimmer and not at the spot; flat shading is one colour.
  EXPECT_LT(g.value, p.value - 60);
  EXPECT_GT(std::hypot(g.x - at.x, g.y - at.y), 20.0);
  EXPECT_EQ(brightest(flat).value, brightness(flat, sx, sy));
  long differ = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) differ += gouraud.pixel(x, y) != phong.pixel(x, y);
  EXPECT_GT(differ, 2000);
}

TEST(Scene3DFacets, GridCallMatchesFacetByFacetAndKeepsToTheCapacity) {
  ui_script::use();
  ui::winitialise();
  const int nx = 5, ny = 4;
  std::vector<float> x(nx * ny), y(nx * ny, 0.f), z(nx * ny);
  for (int k = 0; k < nx * ny; ++k) x[k] = static_cast<float>(k % nx), z[k] = k / nx;
  auto corners = [] {
    std::vector<std::vector<int>> all;
    const auto& f = ui::scene3d().facets;
    for (std::size_t k = 0; k < f.size(); ++k) all.emplace_back(f[k].idx.begin(), f[k].idx.end());
    return all;
  };
  // One by one, after two loose vertices so that the grid starts at 3.
  const float lx[2] = {9.f, 9.f}, lz[2] = {0.f, 1.f}, ly[2] = {0.f, 0.f};
  ui::w3dnew(100, 100, 1);
  ui::w3dvertices(lx, ly, lz, 2);
  ui::w3dvertices(x, y, z, nx * ny);
  ui::w3dmaterialn(3);
  for (int j = 0; j < ny - 1; ++j)
    for (int i = 0; i < nx - 1; ++i) {
      const int k = 3 + j * nx + i;
      const int idx[5] = {k, k + 1, k + 1 + nx, k + nx, k};
      ui::w3dfacet(idx, 5, 1);
    }
  const auto one_by_one = corners();
  ui::w3dnew(100, 100, 1);
  ui::w3dvertices(lx, ly, lz, 2);
  ui::w3dvertices(x, y, z, nx * ny);
  ui::w3dmaterialn(3);
  ui::w3dfacetgrid(3, nx, ny, 1);
  EXPECT_EQ(corners(), one_by_one);
  ASSERT_EQ(ui::winfo3dinteger(2), (nx - 1) * (ny - 1));
  EXPECT_EQ(ui::scene3d().facets[11].material, 3);

  // A capacity of 5 facets keeps the first 5; a grid reaching past the
  // vertices adds nothing.
  ui::w3dnew(100, 5, 1);
  ui::w3dvertices(x, y, z, nx * ny);
  ui::w3dfacetgrid(1, nx, ny, 1);
  EXPECT_EQ(ui::winfo3dinteger(2), 5);
  ui::w3dnew(100, 100, 1);
  ui::w3dvertices(x, y, z, nx * ny);
  ui::w3dfacetgrid(2, nx, ny, 1);
  EXPECT_EQ(ui::winfo3dinteger(2), 0);
}

// The coarse mesh of a drag: a grid of 23 x 9 vertices after two loose
// ones, with a rod-like facet after it, reduced to at most 6 x 4. Single
// spikes at vertices that no coarse vertex stands on must still lift the
// coarse grid to their height, and every coarse height is the maximum of
// the full heights nearest to it, never a sample.
TEST(Scene3DFacets, CoarseGridKeepsEachBlocksHighestPointAndTheOtherFacets) {
  ui_script::use();
  ui::winitialise();
  const int nx = 23, ny = 9;
  std::vector<float> x(nx * ny), y(nx * ny), z(nx * ny);
  for (int k = 0; k < nx * ny; ++k) {
    x[k] = static_cast<float>(k % nx);
    z[k] = static_cast<float>(k / nx);
    y[k] = 0.01f * static_cast<float>((k * 37) % 11);
  }
  y[1 * nx + 3] = 5.f;    // the global maximum, between coarse columns
  y[6 * nx + 17] = 3.f;   // a lower spike elsewhere
  y[8 * nx + 22] = -2.f;  // a pit at the last corner
  const float lx[3] = {-9.f, -9.f, -8.f}, ly[3] = {0.f, 0.f, 0.f}, lz[3] = {0.f, 1.f, 0.f};
  ui::w3dnew(1000, 1000, 1);
  ui::w3dvertices(lx, ly, lz, 2);
  ui::w3dvertices(x, y, z, nx * ny);
  ui::w3dmaterialn(2);
  ui::w3dfacetgrid(3, nx, ny, 1);
  ui::w3dvertices(std::span(lx + 2, 1), std::span(ly + 2, 1), std::span(lz + 2, 1), 1);
  ui::w3dmaterialn(6);
  const int rod[3] = {1, 2, 3 + nx * ny};
  ui::w3dfacet(rod, 3, 1);
  const ui::Scene3D& full = ui::scene3d();
  ASSERT_EQ(full.grid_nx, nx);

  for (auto [mx, my] : {std::pair{nx, ny}, std::pair{100, 100}})
    EXPECT_TRUE(ui::scene3d_coarse(full, mx, my).xyz.empty()) << mx << " x " << my;

  const ui::Scene3D c = ui::scene3d_coarse(full, 6, 4);
  ASSERT_EQ(c.grid_nx, 6);
  ASSERT_EQ(c.grid_ny, 4);
  ASSERT_EQ(c.xyz.size(), 3u * (2 + 6 * 4 + 1));
  ASSERT_EQ(c.facets.size(), 5u * 3 + 1);
  auto cy = [&](int I, int J) { return c.xyz[3 * (2 + J * 6 + I) + 1]; };
  float top = -1e9f;
  for (int J = 0; J < 4; ++J)
    for (int I = 0; I < 6; ++I) {
      top = std::max(top, cy(I, J));
      // The block of vertices nearest to this coarse vertex, by index.
      float want = -1e9f;
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          if (std::lround(i * 5.0 / (nx - 1)) == I && std::lround(j * 3.0 / (ny - 1)) == J)
            want = std::max(want, y[j * nx + i]);
      EXPECT_EQ(cy(I, J), want) << I << ", " << J;
    }
  EXPECT_EQ(top, 5.f);
  // The corners of the grid stay where they were; the pit is outweighed by
  // its neighbours.
  EXPECT_EQ(c.xyz[3 * 2], 0.f);
  EXPECT_EQ(c.xyz[3 * (2 + 23) + 2], 8.f);
  EXPECT_EQ(c.xyz[3 * (2 + 23)], 22.f);
  EXPECT_GT(cy(5, 3), -2.f);
  // The grid's facets take its material; the rod keeps its vertices, the
  // one after the grid moved to its new place.
  EXPECT_EQ(c.facets[0].material, 2);
  const ui::Scene3D::Facet r = c.facets[15];
  EXPECT_EQ(r.material, 6);
  EXPECT_EQ(std::vector<int>(r.idx.begin(), r.idx.end()), (std::vector<int>{0, 1, 2 + 24}));
  EXPECT_EQ(c.xyz[3 * 26], -8.f);
}

}  // namespace
