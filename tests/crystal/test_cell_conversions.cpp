// Cell conversions: Cartesian vectors, displacement descriptions, rotations
// about an axis, the cell on new axes, the crystal family and the report.
// (u_equiv, beta, cell changes and derivatives are also held against cctbx
// and finite differences by cell_symmetry_oracle.py.)
#include <gtest/gtest.h>

#include <cmath>

#include "crystal/crystal_types.h"
#include "report_capture.h"

namespace {

namespace ct = crystal_types;

ct::Cryst_Cell make(float a, float b, float c, float al, float be, float ga,
                    const std::string* frame = nullptr) {
  ct::Cryst_Cell x;
  ct::set_crystal_cell({a, b, c}, {al, be, ga}, x, frame);
  return x;
}

TEST(CellConversions, DisplacementRoundTripsAndVectors) {
  const auto x = make(4.1f, 5.2f, 6.3f, 81, 95, 103);
  const ct::Tensor6 b = {1.1f, 0.8f, 1.7f, 0.12f, -0.2f, 0.05f};
  const auto u = ct::convert_b_u(b);
  const auto back = ct::convert_u_b(u);
  const auto via_beta = ct::convert_betas_b(ct::convert_b_betas(b, x), x);
  const auto u_via_beta = ct::convert_betas_u(ct::convert_u_betas(u, x), x);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(back[i], b[i], 1e-5f * std::fabs(b[i]) + 1e-7f);
    EXPECT_NEAR(via_beta[i], b[i], 1e-5f * std::fabs(b[i]) + 1e-7f);
    EXPECT_NEAR(u_via_beta[i], u[i], 1e-5f * std::fabs(u[i]) + 1e-9f);
  }
  // An isotropic U on a cubic cell is its own equivalent.
  const auto cubic = make(5, 5, 5, 90, 90, 90);
  EXPECT_NEAR(ct::u_equiv(cubic, {0.02f, 0.02f, 0.02f, 0, 0, 0}), 0.02f, 1e-7f);
  // Direct (1, 0, 0) is a; reciprocal (0, 0, 1) is c* (length 1/c on a
  // cubic cell); any other code gives nothing.
  const auto a = ct::cart_vector("d", {1, 0, 0}, x);
  EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 4.1f, 1e-5f);
  const auto cs = ct::cart_vector("R", {0, 0, 1}, cubic);
  EXPECT_NEAR(cs[2], 0.2f, 1e-6f);
  EXPECT_EQ(ct::cart_vector("q", {1, 2, 3}, x), (ct::Vec3{0, 0, 0}));
  const auto unit = ct::cart_u_vector("d", {1, 1, 0}, x);
  EXPECT_NEAR(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2], 1.0f, 1e-6f);
  EXPECT_EQ(ct::cart_u_vector("d", {0, 0, 0}, x), (ct::Vec3{0, 0, 0}));
}

TEST(CellConversions, RotationAboutAnAxis) {
  const auto r0 = ct::rot_matrix({1, 2, 3}, 0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(r0[i][j], i == j ? 1.0f : 0.0f, 1e-7f);
  // A zero axis rotates about z: x goes to y after 90 degrees.
  const auto rz = ct::rot_matrix({0, 0, 0}, 90.0f);
  EXPECT_NEAR(rz[1][0], 1.0f, 1e-6f);
  EXPECT_NEAR(rz[0][1], -1.0f, 1e-6f);
  EXPECT_NEAR(rz[2][2], 1.0f, 1e-6f);
  // About c of a hexagonal cell (crystal components): 120 degrees maps the
  // Cartesian image of a onto that of b.
  const auto hex = make(3, 3, 5, 90, 90, 120);
  const auto r = ct::rot_matrix({0, 0, 1}, 120.0f, &hex);
  const auto a = ct::cart_vector("d", {1, 0, 0}, hex), b = ct::cart_vector("d", {0, 1, 0}, hex);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(r[i][0] * a[0] + r[i][1] * a[1] + r[i][2] * a[2], b[i], 1e-5f);
}

TEST(CellConversions, CellOnNewAxes) {
  const auto x = make(4.1f, 5.2f, 6.3f, 81, 95, 103);
  const ct::Mat3 one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (const std::string kind : {"", "IT", "it"}) {
    ct::Cryst_Cell y;
    ct::change_setting_cell(x, one, y, &kind);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(y.cell[i], x.cell[i], 1e-5f);
      EXPECT_NEAR(y.ang[i], x.ang[i], 2e-3f);
    }
  }
  // Rows: a' = a + b, b' = -a + b on a tetragonal cell; the columns with "IT".
  const auto t = make(3, 3, 5, 90, 90, 90);
  const ct::Mat3 rows = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  const ct::Mat3 cols = {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
  const std::string it = "IT";
  ct::Cryst_Cell y, z;
  ct::change_setting_cell(t, rows, y);
  ct::change_setting_cell(t, cols, z, &it);
  for (const auto* c : {&y, &z}) {
    EXPECT_NEAR(c->cell[0], 3 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(c->cell[1], 3 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(c->ang[2], 90.0f, 1e-3f);
  }
  // A singular matrix gives no cell.
  ct::Cryst_Cell bad;
  ct::change_setting_cell(t, ct::Mat3{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, bad);
  EXPECT_TRUE(ct::err_crys);
}

TEST(CellConversions, CrystalFamily) {
  struct Case {
    std::array<float, 6> p;
    const char *family, *symbol, *system;
  };
  const Case cases[] = {
      {{4, 5, 6, 80, 95, 100}, "Triclinic", "a", "Triclinic"},
      {{4, 5, 6, 90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
      {{4, 5, 6, 90, 90, 100}, "Monoclinic", "m", "Monoclinic"},
      {{3, 3, 5, 90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
      {{7, 7, 7, 80, 80, 80}, "Hexagonal", "h", "Trigonal"},
      {{4, 5, 6, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{4, 5, 5, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},  // b = c only
      {{4, 4, 6, 90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{4, 4, 4, 90, 90, 90}, "Cubic", "c", "Cubic"},
      {{4, 4, 6, 80, 95, 100}, "", "", ""},     // equal edges, three angles
      {{4, 5, 6, 80, 95, 80}, "", "", ""},      // alpha = gamma not 90
      {{3, 3.5f, 5, 90, 90, 120}, "", "", ""},  // gamma 120 with b not a
      {{4, 6, 4, 90, 90, 90}, "", "", ""},      // c = a, b differs
  };
  for (const auto& c : cases) {
    const auto x = make(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
    ct::init_err_crys();
    std::string f = "x", s = "x", y = "x";
    ct::get_cryst_family(x, f, s, y);
    EXPECT_EQ(f, c.family) << c.p[0] << " " << c.p[3];
    EXPECT_EQ(s, c.symbol);
    EXPECT_EQ(y, c.system);
    EXPECT_EQ(ct::err_crys, std::string(c.family).empty());
    if (ct::err_crys) EXPECT_EQ(ct::err_crys_mess, " Error obtaining Crystal Familiy");
  }
}

// The derivatives match central differences of the library's own matrix
// (single precision, so a coarse step and tolerance).
TEST(CellConversions, DerivativesOfTheFrame) {
  const float p[6] = {4.1f, 5.2f, 6.3f, 81, 95, 103};
  for (const std::string frame : {"A", "C"}) {
    const auto x = make(p[0], p[1], p[2], p[3], p[4], p[5], &frame);
    ct::Deriv_Orth d;
    ct::get_deriv_orth_cell(x, d, &frame);
    for (int k = 0; k < 6; ++k) {
      float hi[6], lo[6];
      std::copy(p, p + 6, hi);
      std::copy(p, p + 6, lo);
      const float step = k < 3 ? 1e-2f : 0.5f;  // degrees for the angles
      hi[k] += step;
      lo[k] -= step;
      ct::Mat3 mh, ml;
      ct::get_cryst_orthog_matrix({hi[0], hi[1], hi[2]}, {hi[3], hi[4], hi[5]}, mh, &frame);
      ct::get_cryst_orthog_matrix({lo[0], lo[1], lo[2]}, {lo[3], lo[4], lo[5]}, ml, &frame);
      const float per = k < 3 ? 2 * step : 2 * step * 3.14159265f / 180.0f;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(d[i][j][k], (mh[i][j] - ml[i][j]) / per, 2e-3f * (1 + std::fabs(d[i][j][k])))
              << frame << " d" << i << j << "/d" << k;
    }
  }
}

TEST(CellConversions, ReportLayout) {
  const std::string frame = "A";
  const auto x = make(5, 5, 5, 90, 90, 90, &frame);
  const auto lines = refl_test::report_lines("cell_report.txt",
                                             [&](int unit) { ct::write_crystal_cell(x, unit); });
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "        Metric information:");
  EXPECT_EQ(lines[6], "         a =       5.0000      b =       5.0000      c =       5.0000");
  EXPECT_EQ(lines[7], "     alpha =       90.000   beta =       90.000  gamma =       90.000");
  EXPECT_EQ(lines[8], "                        Direct Cell Volume =     125.0000");
  EXPECT_EQ(lines[12], "         a*=     0.200000      b*=     0.200000      c*=     0.200000");
  EXPECT_EQ(lines[14], "                    Reciprocal Cell Volume =   0.00800000");
  EXPECT_EQ(lines[19],
            "     25.0000      0.0000      0.0000          0.040000    0.000000    0.000000");
  EXPECT_EQ(lines[23], " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
  // The inverse may hold negative zeros ("-0.000000"), as the edit writes them.
  EXPECT_EQ(lines[27].substr(0, 50), "      5.0000      0.0000      0.0000          0.20");
}

}  // namespace
