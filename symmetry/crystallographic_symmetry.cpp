// Symmetry operators: application, products, comparison, inversion, reduction
// of translations; rotation order and the reference rotations.
#include "symmetry/crystallographic_symmetry.h"
#include "utilities/text_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "utilities/math_3d.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace detail {

bool integral(const Vec3& v) { return math_gen::zbelongv(v); }

int determinant(const Rot& r) {
  // Entries of rotations are small: then the determinant is exact in 64 bits
  // (and clamped to int as the numeric utilities clamp theirs).
  bool small = true;
  // With every entry within 2^16 in size, the six triple products add up to at most 6 * 2^48,
  // about 1.7e15, so the 64-bit sum below can't overflow. A single larger entry sends the whole
  // matrix to the general routine instead.
  for (const auto& row : r)
    for (int e : row) small = small && e >= -65536 && e <= 65536;
  if (!small) return math_3d::determ_a_i(r);
  auto e = [&](int i, int j) { return static_cast<long long>(r[i][j]); };
  const long long d = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
                      e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
                      e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
  return static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
}

int trace(const Rot& r) { return math_gen::traza_i(r); }

void fail(std::string mess) {
  err_symm = true;
  mess = text_model::cut(mess, 150);
  err_symm_mess = std::move(mess);
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  // An empty or all-blank text has no character to keep. Without this return, substr would get
  // npos as its start and throw. Only the space counts as a blank, so tabs stay.
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace detail

void init_err_symm() {
  err_symm = false;
  err_symm_mess.clear();
}

// From a(b(x)) = Ra.(Rb.x + tb) + ta, the rotation is Ra.Rb and the translation Ra.tb + ta. The
// translation isn't reduced: -x,-y,z+1/2 times itself gives x,y,z+1, which sym_prod turns into
// x,y,z when reduce is set.
Sym_Op product_symop(const Sym_Op& a, const Sym_Op& b) {
  Sym_Op c;
  c.rot = detail::rot_mul(a.rot, b.rot);
  c.tr = detail::rot_vec(a.rot, b.tr);
  for (int i = 0; i < 3; ++i) c.tr[i] += a.tr[i];
  return c;
}

Sym_Op sym_prod(const Sym_Op& a, const Sym_Op& b, bool reduce) {
  Sym_Op c = product_symop(a, b);
  if (reduce) c.tr = detail::reduce_cell(c.tr);
  return c;
}

// Translations are compared as they stand, not modulo the cell: x,y,z and x,y,z+1 count as
// different here. Callers that want them equal must reduce both first or use equiv_symop.
bool equal_symop(const Sym_Op& a, const Sym_Op& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.tr[i] - b.tr[i]) > symbol_eps) return false;
  return a.rot == b.rot;
}

// Rotations must match exactly, while translations may differ by any vector lattice_trans accepts.
// With lattice "I", x,y,z and x+1/2,y+1/2,z+1/2 are equivalent; with "P" they are not.
bool equiv_symop(const Sym_Op& a, const Sym_Op& b, const std::string& lattice) {
  if (a.rot != b.rot) return false;
  Vec3 d{a.tr[0] - b.tr[0], a.tr[1] - b.tr[1], a.tr[2] - b.tr[2]};
  return lattice_trans(d, lattice);
}

bool is_new_op(const Sym_Op& op, int n, const std::vector<Sym_Op>& list) {
  // A count beyond the list is cut to its size, and a count of zero or less leaves nothing to
  // compare, so the operator is new.
  const int m = std::min<int>(n, static_cast<int>(list.size()));
  for (int k = 0; k < m; ++k)
    if (equal_symop(op, list[k])) return false;
  return true;
}

void inverse_symm(const Rot& rot, const Vec3& tr, Rot& inv_rot, Vec3& inv_tr) {
  init_err_symm();
  // The outputs are cleared before the inputs are read, so inv_rot and inv_tr must not be the same
  // objects as rot and tr. After a failed inversion they stay zero, with the error state set.
  inv_rot = Rot{};
  inv_tr = Vec3{};
  RMat a{}, b{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = static_cast<float>(rot[i][j]);
  int ifail = 0;
  math_3d::matrix_inverse(a, b, ifail);
  if (ifail != 0) {
    err_symm = true;
    err_symm_mess = "Inversion Matrix Failed";
    return;
  }
  for (int i = 0; i < 3; ++i) {
    float t = 0.0f;
    for (int j = 0; j < 3; ++j) {
      // Rounding removes the float error of the inversion; the result is the exact inverse when
      // that is integral, as it is for determinant +1 or -1.
      inv_rot[i][j] = static_cast<int>(std::lround(b[i][j]));
      t += b[i][j] * tr[j];
    }
    // Solving x' = R.x + t for x gives the translation -R^-1.t, left unreduced: the inverse of
    // -x,-y,z+1/2 comes out as -x,-y,z-1/2.
    inv_tr[i] = -t;
  }
}

void mod_trans(int n, int centric_flag, std::vector<Vec3>& t, int* centre_code) {
  const int m = std::min<int>(n, static_cast<int>(t.size()));
  for (int k = 0; k < m; ++k) t[k] = detail::reduce_cell(t[k]);
  // Flag 0 gives 2, flag 1 gives 1 and flag 2 gives 0, matching the record's codes for centric at
  // the origin, acentric and centric off the origin.
  if (centre_code) *centre_code = 2 - centric_flag;
}

namespace {

bool integral_after(const Vec3& v, float a, float b, float c) {
  return detail::integral(Vec3{v[0] - a, v[1] - b, v[2] - c});
}

}  // namespace

bool lattice_trans(const Vec3& v, const std::string& lattice) {
  // Whole-cell translations belong to every lattice, so this answers before the letter is looked
  // at. For "P", an empty text or an unlisted letter it is the only way to get true.
  if (detail::integral(v)) return true;
  const char l = lattice.empty() ? ' ' : lattice[0];
  constexpr float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  switch (l) {
    case 'A':
    case 'a':
      return integral_after(v, 0, h, h);
    case 'B':
    case 'b':
      return integral_after(v, h, 0, h);
    case 'C':
    case 'c':
      return integral_after(v, h, h, 0);
    case 'I':
    case 'i':
      return integral_after(v, h, h, h);
    case 'R':
    case 'r':
      // Either centring vector may match up to whole cells: (-1/3,1/3,1/3) minus (2/3,1/3,1/3) is
      // (-1,0,0), so it is accepted.
      return integral_after(v, t2, t1, t1) || integral_after(v, t1, t2, t2);
    case 'F':
    case 'f':
      return integral_after(v, 0, h, h) || integral_after(v, h, 0, h) || integral_after(v, h, h, 0);
    case 'Z':
      // The vectors for "Z" come from the module's centring state, so the answer holds only while
      // that state describes the lattice in question. Vector 0 is the null vector, already covered
      // by the integral test above.
      for (int k = 1; k < std::min(num_lat, max_centring); ++k)
        if (integral_after(v, lat_vectors[k][0], lat_vectors[k][1], lat_vectors[k][2])) return true;
      return false;
    default:
      return false;
  }
}

bool spgr_equal(const Space_Group& g1, const Space_Group& g2) {
  // A record without operators equals nothing, not even itself.
  if (g1.multiplicity == 0 || g2.multiplicity == 0 || g1.multiplicity != g2.multiplicity)
    return false;
  const int n = std::min(g1.multiplicity, max_ops);
  // Groups are compared by their operator texts, so the same operation spelled or translated
  // differently in the two records counts as a difference.
  std::vector<std::string> a(g1.op_symbols.begin(), g1.op_symbols.begin() + n);
  std::vector<std::string> b(g2.op_symbols.begin(), g2.op_symbols.begin() + n);
  return string_utilities::equal_sets_text(a, n, b, n);
}

// ---------------------------------------------------------------- rotations

namespace {

// Rows of each reference rotation written as coefficient triples.
constexpr Rot R(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return Rot{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// 1..24: proper rotations of m-3m in the order of the general position of
// P m -3 m; 25..36: proper rotations of 6/mmm in the order of P 6/m m m.
const std::array<Rot, 36> reference_rotations = {
    R(1, 0, 0, 0, 1, 0, 0, 0, 1),     // x,y,z
    R(-1, 0, 0, 0, -1, 0, 0, 0, 1),   // -x,-y,z
    R(-1, 0, 0, 0, 1, 0, 0, 0, -1),   // -x,y,-z
    R(1, 0, 0, 0, -1, 0, 0, 0, -1),   // x,-y,-z
    R(0, 0, 1, 1, 0, 0, 0, 1, 0),     // z,x,y
    R(0, 0, 1, -1, 0, 0, 0, -1, 0),   // z,-x,-y
    R(0, 0, -1, -1, 0, 0, 0, 1, 0),   // -z,-x,y
    R(0, 0, -1, 1, 0, 0, 0, -1, 0),   // -z,x,-y
    R(0, 1, 0, 0, 0, 1, 1, 0, 0),     // y,z,x
    R(0, -1, 0, 0, 0, 1, -1, 0, 0),   // -y,z,-x
    R(0, 1, 0, 0, 0, -1, -1, 0, 0),   // y,-z,-x
    R(0, -1, 0, 0, 0, -1, 1, 0, 0),   // -y,-z,x
    R(0, 1, 0, 1, 0, 0, 0, 0, -1),    // y,x,-z
    R(0, -1, 0, -1, 0, 0, 0, 0, -1),  // -y,-x,-z
    R(0, 1, 0, -1, 0, 0, 0, 0, 1),    // y,-x,z
    R(0, -1, 0, 1, 0, 0, 0, 0, 1),    // -y,x,z
    R(1, 0, 0, 0, 0, 1, 0, -1, 0),    // x,z,-y
    R(-1, 0, 0, 0, 0, 1, 0, 1, 0),    // -x,z,y
    R(-1, 0, 0, 0, 0, -1, 0, -1, 0),  // -x,-z,-y
    R(1, 0, 0, 0, 0, -1, 0, 1, 0),    // x,-z,y
    R(0, 0, 1, 0, 1, 0, -1, 0, 0),    // z,y,-x
    R(0, 0, 1, 0, -1, 0, 1, 0, 0),    // z,-y,x
    R(0, 0, -1, 0, 1, 0, 1, 0, 0),    // -z,y,x
    R(0, 0, -1, 0, -1, 0, -1, 0, 0),  // -z,-y,-x
    R(1, 0, 0, 0, 1, 0, 0, 0, 1),     // x,y,z
    R(0, -1, 0, 1, -1, 0, 0, 0, 1),   // -y,x-y,z
    R(-1, 1, 0, -1, 0, 0, 0, 0, 1),   // -x+y,-x,z
    R(-1, 0, 0, 0, -1, 0, 0, 0, 1),   // -x,-y,z
    R(0, 1, 0, -1, 1, 0, 0, 0, 1),    // y,-x+y,z
    R(1, -1, 0, 1, 0, 0, 0, 0, 1),    // x-y,x,z
    R(0, 1, 0, 1, 0, 0, 0, 0, -1),    // y,x,-z
    R(1, -1, 0, 0, -1, 0, 0, 0, -1),  // x-y,-y,-z
    R(-1, 0, 0, -1, 1, 0, 0, 0, -1),  // -x,-x+y,-z
    R(0, -1, 0, -1, 0, 0, 0, 0, -1),  // -y,-x,-z
    R(-1, 1, 0, 0, 1, 0, 0, 0, -1),   // -x+y,y,-z
    R(1, 0, 0, 1, -1, 0, 0, 0, -1),   // x,x-y,-z
};

Rot negated(const Rot& r) {
  Rot m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
  return m;
}

}  // namespace

// k is 1-based; anything outside 1..36 makes at() throw, including 0, which wraps to a huge index.
const Rot& reference_rotation(int k) { return reference_rotations.at(static_cast<size_t>(k - 1)); }

// Determinant and trace don't depend on the choice of axes, so cubic and hexagonal matrices share
// one table. For -y,x-y,z the determinant is 1 and the trace 0 - 1 + 1 = 0, a threefold rotation.
int axes_rotation(const Rot& rot) {
  const int det = detail::determinant(rot);
  const int tr = detail::trace(rot);
  if (det == 1) {
    switch (tr) {
      case 3:
        return 1;
      case 2:
        return 6;
      case 1:
        return 4;
      case 0:
        return 3;
      case -1:
        return 2;
      default:
        return 0;
    }
  }
  // An improper operation is minus a proper one, so its trace is the negated one: the mirror
  // x,y,-z has trace 1 because the twofold -x,-y,z has -1.
  if (det == -1) {
    switch (tr) {
      case 1:
        return -2;
      case 0:
        return -3;
      case -1:
        return -4;
      case -2:
        return -6;
      case -3:
        return -1;
      default:
        return 0;
    }
  }
  return 0;
}

void searchop(const Rot& rot, int first, int last, int& index) {
  init_err_symm();
  const int lo = std::max(first, 1), hi = std::min(last, 36);
  // Some rotations stand in both parts of the table, such as -x,-y,z at 2 and 28. The lowest
  // number in the range wins, so a caller wanting the hexagonal number must start at 25.
  for (int k = lo; k <= hi; ++k)
    if (rot == reference_rotations[k - 1]) {
      index = k;
      return;
    }
  // The table holds proper rotations only, so improper ones are found through their negative:
  // x,y,-z becomes -x,-y,z and gives -2 over the full range, and the inversion gives -1.
  const Rot m = negated(rot);
  for (int k = lo; k <= hi; ++k)
    if (m == reference_rotations[k - 1]) {
      index = -k;
      return;
    }
  index = 0;
  err_symm = true;
  err_symm_mess = " Try to re-write your S.O. using a rotational part";
  if (first == 1 && last == 24)
    err_symm_mess += " identical to a S.O. of the space group P m -3 m";
  else if (first == 25 && last == 36)
    err_symm_mess += " identical to a S.O. of the space group P 6/m m m";
  else
    err_symm_mess += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
}

}  // namespace crystallographic_symmetry
