// Symmetry relations of anisotropic displacement factors: which of the six
// coefficients (11, 22, 33, 12, 13, 23) a set of rotations leaves free, which
// it fixes at zero and which it ties to a free one.
//
// A factor is invariant under a rotation R when R.B.R^T = B. The six
// equations of each rotation are stacked and their null space solved by
// elimination; the free coefficients are the lowest-numbered ones that the
// null space allows, and every other coefficient is expressed through them.

#include <cmath>

#include "symmetry/crystallographic_symmetry.h"

namespace crystallographic_symmetry {

namespace {

using Row = std::array<double, 6>;

// The six invariance equations of a rotation: row k is (R.B.R^T - B)_k as a
// linear form in the six coefficients.
std::array<Row, 6> invariance_rows(const Rot& r) {
  const double a = r[0][0], b = r[0][1], c = r[0][2];
  const double d = r[1][0], e = r[1][1], f = r[1][2];
  const double g = r[2][0], h = r[2][1], i = r[2][2];
  return {{
      {a * a - 1, b * b, c * c, 2 * a * b, 2 * a * c, 2 * b * c},
      {d * d, e * e - 1, f * f, 2 * d * e, 2 * d * f, 2 * e * f},
      {g * g, h * h, i * i - 1, 2 * g * h, 2 * g * i, 2 * h * i},
      {a * d, b * e, c * f, a * e + b * d - 1, a * f + c * d, b * f + c * e},
      {a * g, b * h, c * i, a * h + b * g, a * i + c * g - 1, b * i + c * h},
      {d * g, e * h, f * i, d * h + e * g, d * i + f * g, e * i + f * h - 1},
  }};
}

constexpr double tiny = 1.0e-9;

}  // namespace

void sym_b_relations_rots(const std::vector<Rot>& rots, std::array<int, 6>& b_codes,
                          std::array<float, 6>& b_mults) {
  init_err_symm();
  b_codes.fill(-1);
  b_mults.fill(0.0f);
  std::vector<Row> m;
  for (const Rot& r : rots)
    for (const Row& row : invariance_rows(r)) m.push_back(row);
  // Reduced row echelon form with the pivots taken from coefficient 6 down
  // to 1, so that the free coefficients are the first ones.
  std::array<int, 6> pivot_row;
  pivot_row.fill(-1);
  std::size_t next = 0;
  for (int col = 5; col >= 0 && next < m.size(); --col) {
    std::size_t best = next;
    for (std::size_t r = next; r < m.size(); ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[best][col])) best = r;
    if (std::fabs(m[best][col]) < tiny) continue;
    std::swap(m[best], m[next]);
    const double p = m[next][col];
    for (double& v : m[next]) v /= p;
    for (std::size_t r = 0; r < m.size(); ++r) {
      if (r == next || std::fabs(m[r][col]) < tiny) continue;
      const double f = m[r][col];
      for (int j = 0; j < 6; ++j) m[r][j] -= f * m[next][j];
    }
    pivot_row[col] = static_cast<int>(next++);
  }
  for (int j = 0; j < 6; ++j) {
    if (pivot_row[j] < 0) {  // free
      b_codes[j] = j + 1;
      b_mults[j] = 1.0f;
      continue;
    }
    // Coefficient j = -sum over the free coefficients f of row(f) * B_f.
    const Row& row = m[pivot_row[j]];
    int tied = -1, count = 0;
    for (int f = 0; f < 6; ++f)
      if (f != j && pivot_row[f] < 0 && std::fabs(row[f]) > 1.0e-6) {
        tied = f;
        ++count;
      }
    if (count == 0) {  // fixed at zero
      b_codes[j] = j + 1;
      b_mults[j] = 0.0f;
    } else if (count == 1) {
      b_codes[j] = tied + 1;
      b_mults[j] = static_cast<float>(-row[tied]);
    }
    // More than one free coefficient: no relation of this form; left -1.
  }
  for (int code : b_codes)
    if (code < 0) {
      detail::fail("Symmetry relations in B Factors are wrong!");
      return;
    }
}

void sym_b_relations_op(const Rot& rot, std::array<int, 6>& b_codes,
                        std::array<float, 6>& b_mults) {
  sym_b_relations_rots(std::vector<Rot>{rot}, b_codes, b_mults);
}

void sym_b_relations_st(const std::string& text, std::array<int, 6>& b_codes,
                        std::array<float, 6>& b_mults) {
  Rot rot{};
  Vec3 tr{};
  read_xsym(text, 1, rot, tr);
  sym_b_relations_op(rot, b_codes, b_mults);
}

}  // namespace crystallographic_symmetry
