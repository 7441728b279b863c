// The rest of the cell library: Cartesian components of crystal vectors,
// the three descriptions of anisotropic displacements and the equivalent
// isotropic one, rotations about an axis, the change of cell setting, the
// crystal family of a cell, the derivatives of the crystal-to-Cartesian
// matrix and the cell report.

#include <cfloat>
#include <cmath>
#include <numbers>

#include "crystal/crystal_types.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

namespace crystal_types {

using math_gen::acosd_sp;
using math_gen::cosd_sp;
using math_gen::sind_sp;

namespace {

// Carries crystal quantities from one description to another with the lengths, metric tensors and
// matrices already stored in a Cryst_Cell, so the cell must be filled before the call. Vectors
// pass through Cr_Orth_cel, reciprocal ones after GR has given them direct components.
// Displacement tensors share the component order 11, 22, 33, 12, 13, 23 and are scaled one
// component at a time. change_setting_cell transforms GD and passes the resulting lengths and
// angles to set_crystal_cell, while get_deriv_orth_cell evaluates orth on Dual numbers, one cell
// parameter at a time. get_cryst_family reports failure through err_crys, which nothing here
// clears.
constexpr float eight_pi2 = 78.9568f;
constexpr float inv_eight_pi2 = 0.0126651f;
constexpr float two_pi2 = 19.7392f;

Vec3 mat_vec(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

Mat3 mat_mul(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

Mat3 transpose(const Mat3& a) {
  Mat3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

// Only the first two characters count, and both must have the same case: "ITA" passes, "It" does
// not. A null pointer or a shorter string means the other convention.
bool it_kind(const std::string* kind) {
  if (!kind || kind->size() < 2) return false;
  const std::string k = kind->substr(0, 2);
  return k == "it" || k == "IT";
}

// A value and its derivative with respect to one cell parameter: the
// crystal-to-Cartesian matrix below is differentiated exactly by carrying
// these through the same formulas.
struct Dual {
  // v is the value and d its derivative; the zero defaults make Dual{} a constant zero.
  double v = 0, d = 0;
};
Dual operator-(Dual a, Dual b) { return {a.v - b.v, a.d - b.d}; }
Dual operator-(Dual a) { return {-a.v, -a.d}; }
Dual operator*(Dual a, Dual b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
Dual operator/(Dual a, Dual b) { return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)}; }
// At a root of zero the derivative is set to 0, because a.d / (2 * r) would divide by zero there.
Dual sqrt(Dual a) {
  const double r = std::sqrt(a.v);
  return {r, r > 0 ? a.d / (2 * r) : 0.0};
}
Dual cos(Dual a) { return {std::cos(a.v), -std::sin(a.v) * a.d}; }
Dual sin(Dual a) { return {std::sin(a.v), std::cos(a.v) * a.d}; }

// The crystal-to-Cartesian matrix of set_crystal_cell, angles in
// radians: x along a for the "A" frame, z along c otherwise.
template <class T>
std::array<std::array<T, 3>, 3> orth(const T p[6], bool frame_a) {
  const T a = p[0], b = p[1], c = p[2];
  const T ca = cos(p[3]), cb = cos(p[4]), cg = cos(p[5]);
  const T sa = sin(p[3]), sb = sin(p[4]), sg = sin(p[5]);
  // The pair {1.0, 0.0} makes 1 a constant with zero derivative; it also means that T must be a
  // two-member type such as Dual, not a plain double.
  const T zero{}, one{1.0, 0.0};
  std::array<std::array<T, 3>, 3> m{};
  for (auto& row : m) row.fill(zero);
  if (frame_a) {
    // c1 is the cosine of the reciprocal angle alpha*. Column j of m holds the Cartesian
    // components of axis j, and this choice makes the product of columns 1 and 2 equal b c
    // cos(alpha), as the metric requires.
    const T c1 = (cg * cb - ca) / (sg * sb);
    m[0][0] = a;
    m[0][1] = b * cg;
    m[0][2] = c * cb;
    m[1][1] = b * sg;
    m[1][2] = -(c * sb * c1);
    m[2][2] = c * sb * sqrt(one - c1 * c1);
  } else {
    // The counterpart of c1 for this frame: c3 is cos(gamma*), which makes columns 0 and 1 enclose
    // gamma. The entries not assigned stay zero, so the matrix is lower triangular here and upper
    // triangular for the "A" frame.
    const T c3 = (ca * cb - cg) / (sa * sb);
    m[0][0] = a * sb * sqrt(one - c3 * c3);
    m[1][0] = -(a * sb * c3);
    m[1][1] = b * sa;
    m[2][0] = a * cb;
    m[2][1] = b * ca;
    m[2][2] = c;
  }
  return m;
}

// An absolute tolerance, used for cell edges and for angles in degrees alike.
bool close(float x, float y) { return std::fabs(x - y) <= 1.0e-4f; }

}  // namespace

// The first character of code selects the kind of components, direct (d) or reciprocal (r). Any
// other code, or an empty one, gives the zero vector without raising an error.
Vec3 cart_vector(const std::string& code, const Vec3& v, const Cryst_Cell& cell) {
  const char k = code.empty() ? ' ' : code[0];
  if (k == 'd' || k == 'D') return mat_vec(cell.Cr_Orth_cel, v);
  if (k == 'r' || k == 'R') return mat_vec(cell.Cr_Orth_cel, mat_vec(cell.GR, v));
  return Vec3{};
}

Vec3 cart_u_vector(const std::string& code, const Vec3& v, const Cryst_Cell& cell) {
  Vec3 u = cart_vector(code, v, cell);
  const float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // A zero vector, which an unknown code also produces, is returned as it is instead of being
  // divided by its zero length.
  if (n > 0.0f)
    for (float& x : u) x /= n;
  return u;
}

// Uses B = 8 pi^2 U. The two factors are rounded separately, so B to U and back returns the start
// value only to a few parts in a million.
Tensor6 convert_b_u(const Tensor6& b) {
  Tensor6 u{};
  for (int i = 0; i < 6; ++i) u[i] = inv_eight_pi2 * b[i];
  return u;
}

Tensor6 convert_u_b(const Tensor6& u) {
  Tensor6 b{};
  for (int i = 0; i < 6; ++i) b[i] = eight_pi2 * u[i];
  return b;
}

namespace {
// The products a*(i) a*(j) of the six components; the diagonal from GR.
Tensor6 star_products(const Cryst_Cell& cell) {
  // The off-diagonal terms are plain products of reciprocal edges. GR[0][1] would not do, since it
  // also contains cos(gamma*).
  const Vec3& r = cell.rcell;
  return {cell.GR[0][0], cell.GR[1][1], cell.GR[2][2], r[0] * r[1], r[0] * r[2], r[1] * r[2]};
}
}  // namespace

// beta(ij) = B(ij) a*(i) a*(j) / 4. With B11 = 2 and a* = 0.1 this gives 0.25 * 2 * 0.01 = 0.005,
// and convert_betas_b returns 4 * 0.005 / 0.01 = 2.
Tensor6 convert_b_betas(const Tensor6& b, const Cryst_Cell& cell) {
  const Tensor6 s = star_products(cell);
  Tensor6 beta{};
  for (int i = 0; i < 6; ++i) beta[i] = 0.25f * b[i] * s[i];
  return beta;
}

// Divides by the products of reciprocal edges, so none of the three edges may be zero.
Tensor6 convert_betas_b(const Tensor6& beta, const Cryst_Cell& cell) {
  const Tensor6 s = star_products(cell);
  Tensor6 b{};
  for (int i = 0; i < 6; ++i) b[i] = 4.0f * beta[i] / s[i];
  return b;
}

// The factor 2 pi^2 is 8 pi^2 / 4, so this matches going through B: U11 = 0.01 with a* = 0.1 gives
// about 0.00197.
Tensor6 convert_u_betas(const Tensor6& u, const Cryst_Cell& cell) {
  const Tensor6 s = star_products(cell);
  Tensor6 beta{};
  for (int i = 0; i < 6; ++i) beta[i] = two_pi2 * u[i] * s[i];
  return beta;
}

Tensor6 convert_betas_u(const Tensor6& beta, const Cryst_Cell& cell) {
  const Tensor6 s = star_products(cell);
  Tensor6 u{};
  for (int i = 0; i < 6; ++i) u[i] = beta[i] / (two_pi2 * s[i]);
  return u;
}

// One third of the sum of U(ij) a*(i) a*(j) times the dot product of axes i and j. Mixed terms
// count twice because a symmetric tensor stores them once, and each takes the angle between its
// two axes: 12 gamma, 13 beta, 23 alpha. In an orthogonal cell this reduces to the mean of the
// diagonal, so 0.01, 0.02, 0.03 give 0.02.
float u_equiv(const Cryst_Cell& cell, const Tensor6& u) {
  const float a = cell.cell[0], b = cell.cell[1], c = cell.cell[2];
  const float as = cell.rcell[0], bs = cell.rcell[1], cs = cell.rcell[2];
  const float sum = a * a * as * as * u[0] + b * b * bs * bs * u[1] + c * c * cs * cs * u[2] +
                    2.0f * a * b * as * bs * cosd_sp(cell.ang[2]) * u[3] +
                    2.0f * a * c * as * cs * cosd_sp(cell.ang[1]) * u[4] +
                    2.0f * b * c * bs * cs * cosd_sp(cell.ang[0]) * u[5];
  return 0.33333334f * sum;
}

// Rotation by angle degrees about axis, for Cartesian column vectors. With a cell the axis is read
// in direct crystal components and converted first; without one it is already Cartesian. For 90
// degrees about z, r[1][0] = 1 and r[0][1] = -1, so x turns into y.
Mat3 rot_matrix(const Vec3& axis, float angle, const Cryst_Cell* cell) {
  Vec3 u = cell ? mat_vec(cell->Cr_Orth_cel, axis) : axis;
  const float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // Written as a negation so that a NaN length, like a vanishing one, falls back to the z axis.
  if (!(n >= FLT_MIN))
    u = {0.0f, 0.0f, 1.0f};
  else
    for (float& x : u) x /= n;
  const float c = cosd_sp(angle), s = sind_sp(angle), t = 1.0f - c;
  Mat3 r{};
  r[0][0] = c + t * u[0] * u[0];
  r[0][1] = t * u[0] * u[1] - s * u[2];
  r[0][2] = t * u[0] * u[2] + s * u[1];
  r[1][0] = t * u[0] * u[1] + s * u[2];
  r[1][1] = c + t * u[1] * u[1];
  r[1][2] = t * u[1] * u[2] - s * u[0];
  r[2][0] = t * u[0] * u[2] - s * u[1];
  r[2][1] = t * u[1] * u[2] + s * u[0];
  r[2][2] = c + t * u[2] * u[2];
  return r;
}

void change_setting_cell(const Cryst_Cell& cell, const Mat3& m, Cryst_Cell& new_cell,
                         const std::string* kind) {
  // With an "it" kind the new axes are the columns of m, otherwise its rows. Doubling a = 5
  // through m[0][0] = 2 gives g[0][0] = 4 * 25 = 100 and a new edge of 10.
  const Mat3 g = it_kind(kind) ? mat_mul(transpose(m), mat_mul(cell.GD, m))
                               : mat_mul(m, mat_mul(cell.GD, transpose(m)));
  const Vec3 len = {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2])};
  // Each angle comes from the dot product of the two axes that enclose it, so no new axis may have
  // zero length.
  const Vec3 ang = {acosd_sp(g[1][2] / (len[1] * len[2])), acosd_sp(g[0][2] / (len[0] * len[2])),
                    acosd_sp(g[0][1] / (len[0] * len[1]))};
  set_crystal_cell(len, ang, new_cell);
}

void get_cryst_family(const Cryst_Cell& cell, std::string& family, std::string& symbol,
                      std::string& system) {
  family.clear();
  symbol.clear();
  system.clear();
  const auto& e = cell.cell;
  const auto& an = cell.ang;
  // Both counts compare with the first value only and run from 1 to 3: angles 90, 90, 120 give nal
  // = 2.
  const int na = 1 + close(e[1], e[0]) + close(e[2], e[0]);
  const int nal = 1 + close(an[1], an[0]) + close(an[2], an[0]);
  auto set = [&](const char* f, const char* s, const char* y) {
    family = f;
    symbol = s;
    system = y;
  };
  // When edges and angles fit no case, the three strings stay empty and the error is set. Angles
  // 90, 90, 120 with different a and b end that way.
  bool ok = true;
  if (nal == 1) {
    if (na == 1)
      set("Triclinic", "a", "Triclinic");
    else
      ok = false;
  } else if (nal == 2) {
    if (close(an[2], an[0])) {  // beta differs
      if (close(an[0], 90.0f))
        set("Monoclinic", "m", "Monoclinic");
      else
        ok = false;
    } else {  // gamma differs
      if (close(an[2], 120.0f)) {
        if (close(e[1], e[0]))
          set("Hexagonal", "h", "Hexagonal");
        else
          ok = false;
      } else {
        set("Monoclinic", "m", "Monoclinic");
      }
    }
  } else if (!close(an[0], 90.0f)) {
    // Three equal angles other than 90 describe rhombohedral axes, which need three equal edges.
    // This is the one case where family and system differ.
    if (na == 3)
      set("Hexagonal", "h", "Trigonal");
    else
      ok = false;
  } else if (na == 1) {
    set("Orthorhombic", "o", "Orthorhombic");
  } else if (na == 2) {
    // The unique axis has to be c: a = c with a different b is refused.
    if (close(e[1], e[0]))
      set("Tetragonal", "t", "Tetragonal");
    else
      ok = false;
  } else {
    set("Cubic", "c", "Cubic");
  }
  if (!ok) {
    err_crys = true;
    err_crys_mess = " Error obtaining Crystal Familiy";
  }
}

// d[i][j][k] receives the derivative of element (i, j) with respect to parameter k, in the order
// a, b, c, alpha, beta, gamma. The frame follows the argument alone; cell.cart_type is not
// consulted.
void get_deriv_orth_cell(const Cryst_Cell& cell, Deriv_Orth& d, const std::string* frame) {
  const bool frame_a = frame && !frame->empty() && ((*frame)[0] == 'A' || (*frame)[0] == 'a');
  constexpr double rad = std::numbers::pi / 180.0;
  for (auto& plane : d)
    for (auto& row : plane) row.fill(0.0f);
  for (int k = 0; k < 6; ++k) {
    Dual p[6];
    for (int i = 0; i < 3; ++i) {
      p[i] = {double(cell.cell[i]), 0.0};
      p[i + 3] = {double(cell.ang[i]) * rad, 0.0};
    }
    // Seeding one parameter with 1 makes every d in the result a derivative with respect to it.
    // Angles are seeded in radians, so their derivatives are per radian: in the "A" frame with b =
    // 6 and gamma = 90, d[0][1][5] is -6.
    p[k].d = 1.0;
    const auto m = orth(p, frame_a);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d[i][j][k] = static_cast<float>(m[i][j].d);
  }
}

void write_crystal_cell(const Cryst_Cell& cell, int iunit) {
  using fortran_io::edit_f;
  using string_utilities::write_record;
  auto line = [&](const std::string& s) { write_record(iunit, s); };
  auto three = [&](const char* l0, const char* l1, const char* l2, const Vec3& v, int w, int dd) {
    line(std::string(l0) + edit_f(v[0], w, dd) + l1 + edit_f(v[1], w, dd) + l2 +
         edit_f(v[2], w, dd));
  };
  line("");
  line("        Metric information:");
  line("        -------------------");
  line("");
  line(" => Direct cell parameters:");
  line("");
  three("         a = ", "      b = ", "      c = ", cell.cell, 12, 4);
  three("     alpha = ", "   beta = ", "  gamma = ", cell.ang, 12, 3);
  line("                        Direct Cell Volume = " + edit_f(cell.cell_volume, 12, 4));
  line("");
  line(" => Reciprocal cell parameters:");
  line("");
  three("         a*= ", "      b*= ", "      c*= ", cell.rcell, 12, 6);
  three("     alpha*= ", "   beta*= ", "  gamma*= ", cell.rang, 12, 3);
  line("                    Reciprocal Cell Volume = " + edit_f(cell.rcell_volume, 12, 8));
  line("");
  line(" => Direct and Reciprocal Metric Tensors:");
  line("");
  line("                   GD                                       GR");
  // Prints two matrices side by side, the right one with six decimals because reciprocal and
  // inverse elements are usually small.
  auto pair_rows = [&](const Mat3& l, const Mat3& r) {
    for (int i = 0; i < 3; ++i)
      line(edit_f(l[i][0], 12, 4) + edit_f(l[i][1], 12, 4) + edit_f(l[i][2], 12, 4) + "      " +
           edit_f(r[i][0], 12, 6) + edit_f(r[i][1], 12, 6) + edit_f(r[i][2], 12, 6));
  };
  pair_rows(cell.GD, cell.GR);
  line("");
  if (cell.cart_type == "A" || cell.cart_type == "a")
    line(" =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
  else
    line(" =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
  line("");
  line("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
  line("              Cr_Orth_cel                               Orth_Cr_cel  ");
  pair_rows(cell.Cr_Orth_cel, cell.Orth_Cr_cel);
}

}  // namespace crystal_types
