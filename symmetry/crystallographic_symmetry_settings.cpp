// Setting changes of a space group: between the named conventions of the
// setting-equivalence table, the text of a change of basis and origin, and
// the similarity transformation of a group to another cell and origin.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"
#include "utilities/math_3d.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

// Exact fractions: the transformations of the setting table with a
// determinant other than +-1 have inverses, and give translations, that no
// integer matrix or grid of 1/24 holds.
struct Q {
  long long n = 0, d = 1;
};

Q q(long long n, long long d = 1) {
  if (d < 0) n = -n, d = -d;
  const long long g = std::gcd(n < 0 ? -n : n, d);
  return g > 1 ? Q{n / g, d / g} : Q{n, d};
}
Q operator+(Q a, Q b) { return q(a.n * b.d + b.n * a.d, a.d * b.d); }
Q operator-(Q a, Q b) { return q(a.n * b.d - b.n * a.d, a.d * b.d); }
Q operator*(Q a, Q b) { return q(a.n * b.n, a.d * b.d); }
Q operator/(Q a, Q b) { return q(a.n * b.d, a.d * b.n); }
bool operator==(Q a, Q b) { return a.n == b.n && a.d == b.d; }
bool integral(Q a) { return a.d == 1; }
Q frac(Q a) { return q(((a.n % a.d) + a.d) % a.d, a.d); }  // into [0, 1)
// A translation of the library (a float) as a fraction: they are multiples
// of 1/48 (quarters of the eighths of the table's shifts) or of 1/3, 1/6.
Q from_float(float v) {
  for (long long d : {48LL, 72LL}) {  // thirds and ninths in 72ths
    const double x = double(v) * double(d);
    if (std::fabs(x - std::round(x)) < 1.0e-3) return q(std::llround(x), d);
  }
  return q(std::llround(double(v) * 144.0), 144);
}
float to_float(Q a) {
  const float v = static_cast<float>(a.n) / static_cast<float>(a.d) + 10.0f;
  return v - std::trunc(v);
}

using MQ = std::array<std::array<Q, 3>, 3>;
using VQ = std::array<Q, 3>;

struct Affine {  // x' = m.x + t
  MQ m{};
  VQ t{};
};

Affine identity_affine() {
  Affine f;
  for (int i = 0; i < 3; ++i) f.m[i][i] = q(1);
  return f;
}

MQ mul(const MQ& a, const MQ& b) {
  MQ c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] = c[i][j] + a[i][k] * b[k][j];
  return c;
}

VQ mul(const MQ& a, const VQ& v) {
  VQ r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] = r[i] + a[i][k] * v[k];
  return r;
}

Affine compose(const Affine& f, const Affine& g) {  // f after g
  Affine h;
  h.m = mul(f.m, g.m);
  const VQ ft = mul(f.m, g.t);
  for (int i = 0; i < 3; ++i) h.t[i] = ft[i] + f.t[i];
  return h;
}

Q det(const MQ& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// False for a singular matrix.
bool invert(const Affine& f, Affine& inv) {
  const Q d = det(f.m);
  if (d.n == 0) return false;
  const auto& m = f.m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      inv.m[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / d;
    }
  const VQ it = mul(inv.m, f.t);
  for (int i = 0; i < 3; ++i) inv.t[i] = q(0) - it[i];
  return true;
}

// A table text as an exact transformation; false (error state set) when it
// cannot be read or inverted.
bool read_table(const std::string& text, Affine& f, Affine& inv) {
  Rot r{};
  Vec3 t{};
  read_xsym(text, 1, r, t);
  if (err_symm) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) f.m[i][j] = q(r[i][j]);
    f.t[i] = from_float(t[i]);
  }
  if (!invert(f, inv)) {
    detail::fail("Inversion Matrix Failed");
    return false;
  }
  return true;
}

bool integral_matrix(const MQ& m, Rot& r) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (!integral(m[i][j])) return false;
      r[i][j] = static_cast<int>(m[i][j].n);
    }
  return true;
}

VQ reduced(VQ v) {
  for (Q& c : v) c = frac(c);
  return v;
}

VQ vq(const Vec3& v) { return {from_float(v[0]), from_float(v[1]), from_float(v[2])}; }

// An operator through the change f (inverse inv): (f.W.f^-1, f.w + f.t - W'.f.t),
// the translation reduced; false when the rotation is not integral.
bool transformed(const Affine& f, const Affine& inv, const Sym_Op& op, Rot& rot, VQ& tr) {
  MQ w{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) w[i][j] = q(op.rot[i][j]);
  const MQ wp = mul(mul(f.m, w), inv.m);
  if (!integral_matrix(wp, rot)) return false;
  const VQ a = mul(f.m, vq(op.tr)), b = mul(wp, f.t);
  for (int i = 0; i < 3; ++i) tr[i] = frac(a[i] + f.t[i] - b[i]);
  return true;
}

// The change of a group through a transformation of any determinant, into
// a copy: every operator f.g.f^-1, the centring of the new cell (the images
// of the old lattice translations that are not integral there), each
// operator once modulo it, the operators in the record's order (reduced
// ones, their inverses, then the centring copies). False with the error
// state when the new cell's edges are not lattice translations of the group
// (its operators would then be given translations that are no symmetry),
// when a rotation does not stay integral, or when the record cannot hold
// the result.
bool change_exactly(const Affine& f, const Affine& inv, const std::string& what, Space_Group& g) {
  const int nc = std::clamp(g.num_centring, 1, max_centring);
  auto lattice_translation = [&](const VQ& v) {
    for (int k = 0; k < nc; ++k) {
      const VQ c = vq(g.centring_vectors[k]);
      if (integral(v[0] - c[0]) && integral(v[1] - c[1]) && integral(v[2] - c[2])) return true;
    }
    return false;
  };
  for (int j = 0; j < 3; ++j)
    if (!lattice_translation({inv.m[0][j], inv.m[1][j], inv.m[2][j]})) {
      detail::fail(" " + what + ": the edges of the new cell are not lattice translations of " +
                   "the group");
      return false;
    }
  // The new centring: the old lattice translations seen in the new cell.
  std::vector<VQ> cen{VQ{q(0), q(0), q(0)}}, gens;
  for (int k = 1; k < nc; ++k) gens.push_back(reduced(mul(f.m, vq(g.centring_vectors[k]))));
  for (int j = 0; j < 3; ++j) gens.push_back(reduced({f.m[0][j], f.m[1][j], f.m[2][j]}));
  for (std::size_t i = 0; i < cen.size(); ++i)
    for (const VQ& e : gens) {
      const VQ s = reduced({cen[i][0] + e[0], cen[i][1] + e[1], cen[i][2] + e[2]});
      if (std::find(cen.begin(), cen.end(), s) == cen.end()) cen.push_back(s);
      if (cen.size() > static_cast<std::size_t>(max_centring)) {
        detail::fail(" " + what + ": more than 12 centring vectors in the new cell");
        return false;
      }
    }
  // One operator of each coset of the new centring, in the old order.
  std::vector<std::pair<Rot, VQ>> reps;
  for (int j = 0; j < g.multiplicity; ++j) {
    Rot r{};
    VQ t{};
    if (!transformed(f, inv, g.ops[j], r, t)) {
      detail::fail(" " + what + ": a rotation of the group does not stay integral");
      return false;
    }
    bool known = false;
    for (const auto& [kr, kt] : reps)
      if (kr == r && std::find(cen.begin(), cen.end(),
                               reduced({t[0] - kt[0], t[1] - kt[1], t[2] - kt[2]})) != cen.end())
        known = true;
    if (!known) reps.emplace_back(r, t);
  }
  const int total = static_cast<int>(reps.size() * cen.size());
  if (total > max_ops) {
    detail::fail(" " + what + ": more than 192 operators in the new cell");
    return false;
  }
  int next = 0;
  for (const VQ& c : cen)
    for (const auto& [r, t] : reps) {
      const VQ u = reduced({t[0] + c[0], t[1] + c[1], t[2] + c[2]});
      g.ops[next++] = Sym_Op{r, Vec3{to_float(u[0]), to_float(u[1]), to_float(u[2])}};
    }
  g.multiplicity = total;
  g.num_ops = static_cast<int>(reps.size()) / (g.centre_code == 0 || g.centre_code == 2 ? 2 : 1);
  g.num_centring = static_cast<int>(cen.size());
  g.centring_vectors = {};
  std::vector<Vec3> vectors;
  for (std::size_t k = 0; k < cen.size(); ++k) {
    g.centring_vectors[k] = Vec3{to_float(cen[k][0]), to_float(cen[k][1]), to_float(cen[k][2])};
    if (k > 0) vectors.push_back(g.centring_vectors[k]);
  }
  std::string letter;
  get_lattice_type(static_cast<int>(vectors.size()), vectors, letter);
  g.bravais_lattice = letter;
  g.centring_text = detail::centring_text(letter.empty() ? 'P' : letter[0]);
  if (g.lattice_symbol.size() == 2) g.lattice_symbol[1] = g.bravais_lattice[0];
  return true;
}

const std::string* table_text(const symmetry_tables::System_Equiv_Entry& row,
                              const std::string& code) {
  if (code == "ML") return &row.ml;
  if (code == "KO") return &row.ko;
  if (code == "BC") return &row.bc;
  if (code == "ZA") return &row.za;
  return nullptr;
}

}  // namespace

namespace {

// The change F = D.C^-1 of a setting change, C the transformation that leads
// from IT to the from-code's setting and D the one to the to-code's (the
// identity for IT, and for a code the table does not name, but after IT,
// whose blank text fails). table receives the last table text read.
struct Change {
  Affine f, f_inv;
  Affine d_inv;
  bool d_read = false;
};

std::optional<Change> change_of(const symmetry_tables::System_Equiv_Entry& row,
                                const std::string& from, const std::string& to,
                                std::string& table) {
  Affine c = identity_affine(), c_inv = identity_affine();
  Affine d = identity_affine(), d_inv = identity_affine();
  if (from != "IT")
    if (const std::string* t = table_text(row, from)) {
      table = *t;
      if (!read_table(table, c, c_inv)) return std::nullopt;
    }
  Change ch;
  if (to != "IT") {
    const std::string* t = table_text(row, to);
    if (t || from == "IT") {
      table = t ? *t : std::string();
      if (!read_table(table, d, d_inv)) return std::nullopt;
      ch.d_read = true;
    }
  }
  ch.f = compose(d, c_inv);
  ch.f_inv = compose(c, d_inv);
  ch.d_inv = d_inv;
  return ch;
}

// The operator text of the inverse of the to-code's transformation between
// two named settings, when a text can hold it (its matrix integral), blank
// otherwise; that of the identity for a change from or to IT.
std::string inverse_text(const Change& ch, const std::string& from, const std::string& to) {
  std::string text;
  Rot r{};
  if (from == "IT" || to == "IT" || !ch.d_read) {
    get_symsymbi(Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3{}, text);
  } else if (integral_matrix(ch.d_inv.m, r)) {
    const VQ& t = ch.d_inv.t;
    get_symsymbi(r,
                 Vec3{static_cast<float>(t[0].n) / t[0].d, static_cast<float>(t[1].n) / t[1].d,
                      static_cast<float>(t[2].n) / t[2].d},
                 text);
  }
  return text;
}

// A change that keeps the cell's volume: every operator in its place, the
// centring as it was.
bool change_in_place(const Change& ch, const std::string& what, Space_Group& g) {
  for (int j = 0; j < g.multiplicity; ++j) {
    Sym_Op& op = g.ops[j];
    Rot r{};
    VQ t{};
    if (!transformed(ch.f, ch.f_inv, op, r, t)) {
      detail::fail(" " + what + ": a rotation of the group does not stay integral");
      return false;
    }
    op = Sym_Op{r, Vec3{to_float(t[0]), to_float(t[1]), to_float(t[2])}};
  }
  return true;
}

// The operator texts written, each read back as its operator; false (error
// state set) for one that does not read back.
bool texts_that_read_back(const std::string& what, Space_Group& g) {
  for (int j = 0; j < g.multiplicity; ++j) {
    const Sym_Op& op = g.ops[j];
    std::string& text = g.op_symbols[j];
    get_symsymbi(op.rot, op.tr, text);
    if (text.size() > 40) text.resize(40);
    Rot back{};
    Vec3 t{};
    read_xsym(text, 1, back, t);
    bool same = !err_symm && back == op.rot;
    for (int i = 0; i < 3 && same; ++i) {
      const float d = t[i] - op.tr[i];
      same = std::fabs(d - std::round(d)) < 1.0e-4f;
    }
    if (!same) {
      detail::fail(" " + what + ": an operator would get a text that does not read back");
      return false;
    }
  }
  return true;
}

std::string upper_code(const std::string& code) {
  std::string c = code.substr(0, std::min<std::size_t>(2, code.size()));
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return c;
}

bool named_setting(const std::string& c) {
  return c == "IT" || c == "ML" || c == "KO" || c == "BC" || c == "ZA";
}

}  // namespace

void setting_change(const std::string& from_code, const std::string& to_code, Space_Group& group,
                    std::string& table, std::string& inverse) {
  init_err_symm();
  symmetry_tables::set_system_equiv();
  table.clear();
  inverse.clear();
  const std::string from = upper_code(from_code), to = upper_code(to_code);
  if (detail::trim(from).empty() || detail::trim(to).empty()) {
    detail::fail(" Blank Option");
    return;
  }
  if (group.number < 1 || group.number > 230) {
    detail::fail(" Space Group Not Defined...");
    return;
  }
  group.setting_type = "Changed from " + from + " to " + to;
  if (from == to && named_setting(from)) return;
  const std::optional<Change> ch =
      change_of(symmetry_tables::System_Equiv[group.number - 1], from, to, table);
  if (!ch) return;
  inverse = inverse_text(*ch, from, to);

  // The group is changed in a copy, which replaces it when all went well.
  const std::string what =
      "Setting change " + from + " to " + to + " of group " + std::to_string(group.number);
  const Q dt = det(ch->f.m);
  Space_Group changed = group;
  const bool done = (dt == q(1) || dt == q(-1)) ? change_in_place(*ch, what, changed)
                                                : change_exactly(ch->f, ch->f_inv, what, changed);
  if (!done || !texts_that_read_back(what, changed)) return;
  group = std::move(changed);
}

void get_setting_info(const RMat& mat, const Vec3& origin, std::string& setting,
                      const std::string* form) {
  RMat m = mat;
  if (form && form->size() >= 2 && (form->substr(0, 2) == "it" || form->substr(0, 2) == "IT"))
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = mat[j][i];
  std::string t;
  get_symsymbr(m, Vec3{}, t);
  const auto c1 = t.find(',');
  if (c1 != std::string::npos) t = "a'=" + t.substr(0, c1 + 1) + " b'=" + t.substr(c1 + 1);
  const auto c2 = t.rfind(',');
  if (c2 != std::string::npos) t = t.substr(0, c2 + 1) + " c'=" + t.substr(c2 + 1);
  for (char& c : t) {
    if (c == 'x') c = 'a';
    if (c == 'y') c = 'b';
    if (c == 'z') c = 'c';
  }
  std::string o;
  const float ov[3] = {origin[0], origin[1], origin[2]};
  string_utilities::frac_trans_2dig(std::span<const float, 3>(ov, 3), o);
  setting = detail::trim(t) + "  -> Origin: " + detail::trim(o);
}

namespace {

struct Window {
  float lo = 0, hi = 1;
};

bool passes(const Vec3& t, const Window& w) {
  for (float v : t)
    if (!(v <= w.hi + symbol_eps && (v >= w.lo - symbol_eps || v <= symbol_eps))) return false;
  return true;
}

Window window_of(int code, char lattice) {
  switch (code) {
    case 1:
      return {0.0f, 1.0f};
    case 2:
      return {0.5f, 0.5f};
    case 3:
      return lattice == 'F' ? Window{0.25f, 0.75f} : Window{0.5f, 0.5f};
    case 4:
    case 7:
      return {0.25f, 0.75f};
    case 5:
    case 6:
      return {0.1666667f, 0.8333333f};
    default:
      return {-1, -1};
  }
}

int system_code_of(const std::string& name) {
  static const char* names[7] = {"Triclinic",    "Monoclinic", "Orthorhombic", "Tetragonal",
                                 "Rhombohedral", "Hexagonal",  "Cubic"};
  const std::string n = detail::trim(name);
  for (int i = 0; i < 7; ++i)
    if (n == names[i]) return i + 1;
  return 0;
}

using M3 = math_3d::Mat3f;

M3 to_m3(const RMat& a) {
  M3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a[i][j];
  return m;
}

Vec3 mv(const M3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// Q.(w - (I - W).p), reduced into [0, 1).
Vec3 new_translation(const M3& q, const Rot& w_rot, const Vec3& w, const Vec3& p) {
  Vec3 v{};
  for (int i = 0; i < 3; ++i) {
    float s = w[i] - p[i];
    for (int j = 0; j < 3; ++j) s += static_cast<float>(w_rot[i][j]) * p[j];
    v[i] = s;
  }
  return detail::reduce_cell(mv(q, v));
}

// The change of basis: P (the matrix, transposed unless its kind is "it"),
// Q = P^-1 and the number of old lattice points in the new cell.
struct Basis_Change {
  M3 p{}, q{};
  float det = 0;  // of the matrix as given
  int n = 0;      // |det| rounded: truncation made 2.9999998 a 2
};

bool it_kind(const std::string* kind) {
  return kind && kind->size() >= 2 && (kind->substr(0, 2) == "it" || kind->substr(0, 2) == "IT");
}

// Nothing (error state set) for a singular matrix.
std::optional<Basis_Change> basis_change(const RMat& mat, const std::string* matkind) {
  Basis_Change b;
  b.p = to_m3(mat);
  if (!it_kind(matkind))
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b.p[i][j] = mat[j][i];
  b.det = math_3d::determ_a_r(to_m3(mat));
  b.n = static_cast<int>(std::lround(std::fabs(b.det)));
  int status = 0;
  math_3d::matrix_inverse(b.p, b.q, status);
  if (status != 0) {
    err_symm = true;
    err_symm_mess = "Inversion Matrix Failed on: similar_SG";
    return std::nullopt;
  }
  return b;
}

// The centring letter of the new cell: the old centring vectors and, for a
// cell of n > 1 old lattice points, the first n - 1 new points of the
// lattice, in the new cell, completed and named.
char new_centring_letter(const Space_Group& spg, const Basis_Change& b) {
  std::vector<Vec3> list;
  auto is_new = [&](const Vec3& v) {
    for (const Vec3& u : list)
      if (std::fabs(u[0] - v[0]) + std::fabs(u[1] - v[1]) + std::fabs(u[2] - v[2]) < 0.0002f)
        return false;
    return true;
  };
  for (int k = 1; k < spg.num_centring; ++k) {
    const Vec3 v = detail::reduce_cell(mv(b.q, spg.centring_vectors[k]));
    if (v[0] + v[1] + v[2] >= 0.0002f && is_new(v)) list.push_back(v);
  }
  if (b.n > 1) {
    const std::size_t target = static_cast<std::size_t>(b.n - 1) + list.size();
    for (int i = 0; i < b.n && list.size() < target; ++i)
      for (int j = 0; j < b.n && list.size() < target; ++j)
        for (int k = 0; k < b.n && list.size() < target; ++k) {
          if (i == 0 && j == 0 && k == 0) continue;
          const Vec3 v = detail::reduce_cell(
              mv(b.q, Vec3{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
          if (v[0] + v[1] + v[2] >= 0.0002f && is_new(v)) list.push_back(v);
        }
  }
  int count = static_cast<int>(list.size());
  if (count > 1) {
    list.resize(max_centring);
    get_centring_vectors(count, list);
  }
  std::string letter = "P";
  if (count > 0) max_conv_lattice_type(count, list, letter);
  return letter.empty() ? 'P' : letter[0];
}

// The centring translations of a letter as generator texts.
std::vector<std::string> centring_generators(char lattice) {
  switch (lattice) {
    case 'A':
      return {"x,y+1/2,z+1/2"};
    case 'B':
      return {"x+1/2,y,z+1/2"};
    case 'C':
      return {"x+1/2,y+1/2,z"};
    case 'I':
      return {"x+1/2,y+1/2,z+1/2"};
    case 'F':
      return {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"};
    case 'R':
      return {"x+2/3,y+1/3,z+1/3"};
    default:
      return {};
  }
}

// The reduced operators of the old group (but the identity) whose new form
// Q.W.P is integral with elements of magnitude at most 1 and whose new
// translation passes the window, as texts.
std::vector<std::string> offered_operators(const Space_Group& spg, const Basis_Change& b,
                                           const Vec3& orig, const Window& window) {
  std::vector<std::string> texts;
  for (int k = 1; k < spg.num_ops; ++k) {
    const Sym_Op& op = spg.ops[k];
    Rot r{};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i)
      for (int j = 0; j < 3 && ok; ++j) {
        float v = 0;
        for (int a = 0; a < 3; ++a)
          for (int c = 0; c < 3; ++c) v += b.q[i][a] * static_cast<float>(op.rot[a][c]) * b.p[c][j];
        const long nearest = std::lround(v);
        if (std::labs(nearest) > 1 || std::fabs(v - static_cast<float>(nearest)) > 1.0e-4f)
          ok = false;
        r[i][j] = static_cast<int>(nearest);
      }
    if (!ok) continue;
    const Vec3 t = new_translation(b.q, op.rot, op.tr, orig);
    if (!passes(t, window)) continue;
    std::string text;
    get_symsymbi(r, t, text);
    texts.push_back(text);
  }
  return texts;
}

// The generators that look like those of a conventional setting of the
// crystal system they give (code): a translation within the second window,
// and for the lower systems each coordinate kept to its own axis, for the
// tetragonal, trigonal and hexagonal ones z kept to c.
std::vector<std::string> conventional(const std::vector<std::string>& gens, int code,
                                      const Window& window) {
  auto has = [](const std::string& s, const char* chars) {
    return s.find_first_of(chars) != std::string::npos;
  };
  std::vector<std::string> kept;
  for (const std::string& g : gens) {
    Rot r{};
    Vec3 t{};
    read_xsym(g, 1, r, t);
    if (!passes(detail::reduce_cell(t), window)) continue;
    const auto c1 = g.find(','), c2 = g.rfind(',');
    const std::string f1 = g.substr(0, c1 + 1), f2 = g.substr(c1, c2 - c1 + 1), f3 = g.substr(c2);
    if (code >= 1 && code <= 3 && (has(f1, "yz") || has(f2, "xz") || has(f3, "xy"))) continue;
    if (code >= 4 && code <= 6 && (has(g.substr(0, c2 + 1), "z") || has(f3, "xy"))) continue;
    kept.push_back(g);
  }
  return kept;
}

// The inversion of a centrosymmetric group in the new origin, when its
// translation passes the window.
std::optional<std::string> centre_generator(const Space_Group& spg, const Basis_Change& b,
                                            const Vec3& orig, char lattice, const Window& window) {
  if (spg.centre_code == 1 || spg.num_ops >= spg.multiplicity) return std::nullopt;
  const Sym_Op& op = spg.ops[spg.num_ops];
  Vec3 t = new_translation(b.q, op.rot, op.tr, orig);
  if (lattice_trans(t, std::string(1, lattice))) t = Vec3{};
  if (!passes(t, window)) return std::nullopt;
  std::string text;
  get_symsymbi(op.rot, t, text);
  return text;
}

// The group of the generators; a pure translation outside its lattice
// means a generator that does not belong: the last one is dropped and the
// group built again.
void rebuild(std::vector<std::string> gens, Space_Group& spgn) {
  const Rot identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (;;) {
    spgn = Space_Group{};
    set_spacegroup("", spgn, gens, static_cast<int>(gens.size()), "GEN");
    bool stray = false;
    for (int j = 0; j < spgn.multiplicity && !stray; ++j) {
      const Sym_Op& op = spgn.ops[j];
      const Vec3 t = detail::reduce_cell(op.tr);
      const bool moves = std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) > 0.0006f;
      if (op.rot == identity && moves && !lattice_trans(op.tr, spgn.bravais_lattice)) stray = true;
    }
    if (!stray || gens.empty()) return;
    gens.pop_back();
  }
}

// The order of the group follows the volume of the cell: a transformed group
// of another order has lost (or gained) symmetry, which the caller must hear
// of.
void check_order(const Space_Group& spg, const Space_Group& spgn, float det) {
  if (spgn.multiplicity <= 0) return;
  const double expected = double(spg.multiplicity) * std::fabs(det);
  if (std::fabs(expected - spgn.multiplicity) <= 0.01) return;
  char mess[150];
  std::snprintf(mess, sizeof mess,
                " The transformed group has %d operators where the cell needs %.0f:"
                " the group's order changed",
                spgn.multiplicity, expected);
  detail::fail(mess);
}

}  // namespace

void similar_transf_sg(const RMat& mat, const Vec3& orig, const Space_Group& spg, Space_Group& spgn,
                       const std::string* matkind, const std::string* latt) {
  err_symm = false;
  std::string setting;
  get_setting_info(mat, orig, setting, matkind);
  const std::string packed = string_utilities::pack_string(spg.hm_symbol);
  const std::optional<Basis_Change> b = basis_change(mat, matkind);
  if (!b) return;
  const char lattice = latt && !latt->empty() ? (*latt)[0] : new_centring_letter(spg, *b);

  // The generators: the centring, then the old operators that look like
  // conventional generators in the new cell, then the centre.
  std::vector<std::string> gens = centring_generators(lattice);
  Window w1 = window_of(system_code_of(spg.crystal_system), lattice);
  if (w1.lo < 0) w1 = {0.5f, 0.5f};
  for (std::string& t : offered_operators(spg, *b, orig, w1)) gens.push_back(std::move(t));
  int code = 0;
  char family = ' ';
  get_crystal_system_r_st(static_cast<int>(gens.size()), gens, code, family);
  Window w2 = window_of(code, lattice);
  if (w2.lo < 0) w2 = {0.0f, 1.0f};
  gens = conventional(gens, code, w2);
  if (auto centre = centre_generator(spg, *b, orig, lattice, w2)) gens.push_back(*centre);

  rebuild(gens, spgn);
  std::string hm = "From(" + detail::trim(packed.substr(0, 15)) +
                   (latt && !latt->empty() ? ") Lat:" + *latt : std::string(")"));
  if (hm.size() > 20) hm.resize(20);
  spgn.hm_symbol = hm;
  spgn.setting_type = setting.substr(0, std::min<std::size_t>(80, setting.size()));
  // The Hall symbol of the new group, when one gives it back; "unknown" and
  // the writer's reason otherwise.
  if (!err_symm && spgn.multiplicity > 0) detail::hall_symbol_of_group(spgn, false);
  check_order(spg, spgn, b->det);
}

}  // namespace crystallographic_symmetry
