// Setting changes of a space group: between the named conventions of the
// setting-equivalence table, the text of a change of basis and origin, and
// the similarity transformation of a group to another cell and origin.

#include <algorithm>
#include <cmath>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"
#include "utilities/math_3d.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

// An operator in integers: rotation and translation in 1/24 of the edges.
struct Op24 {
  std::array<std::array<int, 4>, 4> m{};
};

Op24 op24(const Rot& r, const Vec3& t) {
  Op24 o;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) o.m[i][j] = r[i][j];
    o.m[i][3] = ((static_cast<int>(std::lround(24.0f * t[i])) + 48) % 24 + 24) % 24;
  }
  o.m[3][3] = 1;
  return o;
}

Op24 mul(const Op24& a, const Op24& b) {
  Op24 c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c.m[i][j] += a.m[i][k] * b.m[k][j];
  return c;
}

Op24 identity24() { return op24(Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3{}); }

const std::string* table_text(const symmetry_tables::System_Equiv_Entry& row,
                              const std::string& code) {
  if (code == "ML") return &row.ml;
  if (code == "KO") return &row.ko;
  if (code == "BC") return &row.bc;
  if (code == "ZA") return &row.za;
  return nullptr;
}

// The transformation of a table text and its inverse; false (error state
// set) when the text cannot be read or inverted.
bool read_transform(const std::string& text, Op24& f, Op24& inv, Rot& inv_rot, Vec3& inv_tr) {
  Rot r{};
  Vec3 t{};
  read_xsym(text, 1, r, t);
  if (err_symm) return false;
  inverse_symm(r, t, inv_rot, inv_tr);
  if (err_symm) return false;
  f = op24(r, t);
  inv = op24(inv_rot, inv_tr);
  return true;
}

}  // namespace

void setting_change(const std::string& from_code, const std::string& to_code, Space_Group& group,
                    std::string& table, std::string& inverse) {
  init_err_symm();
  symmetry_tables::set_system_equiv();
  table.clear();
  inverse.clear();
  std::string from = from_code.substr(0, std::min<std::size_t>(2, from_code.size()));
  std::string to = to_code.substr(0, std::min<std::size_t>(2, to_code.size()));
  for (std::string* s : {&from, &to})
    for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (detail::trim(from).empty() || detail::trim(to).empty()) {
    detail::fail(" Blank Option");
    return;
  }
  if (group.number < 1 || group.number > 230) {
    detail::fail(" Space Group Not Defined...");
    return;
  }
  group.setting_type = "Changed from " + from + " to " + to;
  auto named = [](const std::string& c) {
    return c == "IT" || c == "ML" || c == "KO" || c == "BC" || c == "ZA";
  };
  if (from == to && named(from)) return;
  const auto& row = symmetry_tables::System_Equiv[group.number - 1];
  Op24 f = identity24(), f_inv = identity24();
  Rot inv_rot{};
  Vec3 inv_tr{};
  if (from == "IT") {
    const std::string* t = table_text(row, to);
    table = t ? *t : std::string();
    if (!read_transform(table, f, f_inv, inv_rot, inv_tr)) return;
  } else if (to == "IT") {
    if (const std::string* t = table_text(row, from)) {
      table = *t;
      Op24 g, g_inv;
      if (!read_transform(table, g, g_inv, inv_rot, inv_tr)) return;
      f = g_inv;
      f_inv = g;
    }
  } else {
    Op24 c = identity24(), c_inv = identity24(), d = identity24(), d_inv = identity24();
    if (const std::string* t = table_text(row, from)) {
      table = *t;
      if (!read_transform(table, c, c_inv, inv_rot, inv_tr)) return;
    }
    if (const std::string* t = table_text(row, to)) {
      table = *t;
      if (!read_transform(table, d, d_inv, inv_rot, inv_tr)) return;
      get_symsymbi(inv_rot, inv_tr, inverse);
    }
    f = mul(d, c_inv);
    f_inv = mul(c, d_inv);
  }
  if (inverse.empty()) get_symsymbi(Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3{}, inverse);
  for (int j = 0; j < group.multiplicity; ++j) {
    Sym_Op& op = group.ops[j];
    const Op24 g = mul(mul(f, op24(op.rot, op.tr)), f_inv);
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) op.rot[i][k] = g.m[i][k];
      const float v = static_cast<float>(g.m[i][3]) / 24.0f + 10.0f;
      op.tr[i] = v - std::trunc(v);
    }
  }
  for (int j = 0; j < group.multiplicity; ++j) {
    get_symsymbi(group.ops[j].rot, group.ops[j].tr, group.op_symbols[j]);
    if (group.op_symbols[j].size() > 40) group.op_symbols[j].resize(40);
  }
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

}  // namespace

void similar_transf_sg(const RMat& mat, const Vec3& orig, const Space_Group& spg, Space_Group& spgn,
                       const std::string* matkind, const std::string* latt) {
  err_symm = false;
  std::string setting;
  get_setting_info(mat, orig, setting, matkind);
  const std::string packed = string_utilities::pack_string(spg.hm_symbol);
  const bool it = matkind && matkind->size() >= 2 &&
                  (matkind->substr(0, 2) == "it" || matkind->substr(0, 2) == "IT");
  M3 p = to_m3(mat);
  if (!it)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p[i][j] = mat[j][i];
  // The number of old lattice points in the new cell: the determinant,
  // rounded (truncation made 2.9999998 a 2).
  const float det = math_3d::determ_a_r(to_m3(mat));
  const int n = static_cast<int>(std::lround(std::fabs(det)));
  M3 q{};
  int status = 0;
  math_3d::matrix_inverse(p, q, status);
  if (status != 0) {
    err_symm = true;
    err_symm_mess = "Inversion Matrix Failed on: similar_SG";
    return;
  }
  // Centring letter of the new cell.
  char lattice = 'P';
  if (latt && !latt->empty()) {
    lattice = (*latt)[0];
  } else {
    std::vector<Vec3> list;
    auto is_new = [&](const Vec3& v) {
      for (const Vec3& u : list)
        if (std::fabs(u[0] - v[0]) + std::fabs(u[1] - v[1]) + std::fabs(u[2] - v[2]) < 0.0002f)
          return false;
      return true;
    };
    for (int k = 1; k < spg.num_centring; ++k) {
      const Vec3 v = detail::reduce_cell(mv(q, spg.centring_vectors[k]));
      if (v[0] + v[1] + v[2] >= 0.0002f && is_new(v)) list.push_back(v);
    }
    if (n > 1) {
      const std::size_t target = static_cast<std::size_t>(n - 1) + list.size();
      for (int i = 0; i < n && list.size() < target; ++i)
        for (int j = 0; j < n && list.size() < target; ++j)
          for (int k = 0; k < n && list.size() < target; ++k) {
            if (i == 0 && j == 0 && k == 0) continue;
            const Vec3 v = detail::reduce_cell(
                mv(q, Vec3{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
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
    lattice = letter.empty() ? 'P' : letter[0];
  }
  std::vector<std::string> gens;
  switch (lattice) {
    case 'A':
      gens = {"x,y+1/2,z+1/2"};
      break;
    case 'B':
      gens = {"x+1/2,y,z+1/2"};
      break;
    case 'C':
      gens = {"x+1/2,y+1/2,z"};
      break;
    case 'I':
      gens = {"x+1/2,y+1/2,z+1/2"};
      break;
    case 'F':
      gens = {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"};
      break;
    case 'R':
      gens = {"x+2/3,y+1/3,z+1/3"};
      break;
    default:
      break;
  }
  Window w1 = window_of(system_code_of(spg.crystal_system), lattice);
  if (w1.lo < 0) w1 = {0.5f, 0.5f};
  // The operators whose new form is integral and whose translation looks
  // like that of a conventional generator.
  for (int k = 1; k < spg.num_ops; ++k) {
    const Sym_Op& op = spg.ops[k];
    M3 w{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) w[i][j] = static_cast<float>(op.rot[i][j]);
    M3 wp{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) s += q[i][a] * w[a][b] * p[b][j];
        wp[i][j] = s;
      }
    Rot r{};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i)
      for (int j = 0; j < 3 && ok; ++j) {
        const long v = std::lround(wp[i][j]);
        if (std::labs(v) > 1 || std::fabs(wp[i][j] - static_cast<float>(v)) > 1.0e-4f) ok = false;
        r[i][j] = static_cast<int>(v);
      }
    if (!ok) continue;
    const Vec3 t = new_translation(q, op.rot, op.tr, orig);
    if (!passes(t, w1)) continue;
    std::string text;
    get_symsymbi(r, t, text);
    gens.push_back(text);
  }
  int code = 0;
  char family = ' ';
  get_crystal_system_r_st(static_cast<int>(gens.size()), gens, code, family);
  Window w2 = window_of(code, lattice);
  if (w2.lo < 0) w2 = {0.0f, 1.0f};
  std::vector<std::string> kept;
  for (const std::string& g : gens) {
    Rot r{};
    Vec3 t{};
    read_xsym(g, 1, r, t);
    if (!passes(detail::reduce_cell(t), w2)) continue;
    const auto c1 = g.find(','), c2 = g.rfind(',');
    const std::string f1 = g.substr(0, c1 + 1), f2 = g.substr(c1, c2 - c1 + 1), f3 = g.substr(c2);
    auto has = [](const std::string& s, const char* chars) {
      return s.find_first_of(chars) != std::string::npos;
    };
    if (code >= 1 && code <= 3 && (has(f1, "yz") || has(f2, "xz") || has(f3, "xy"))) continue;
    if (code >= 4 && code <= 6 && (has(g.substr(0, c2 + 1), "z") || has(f3, "xy"))) continue;
    kept.push_back(g);
  }
  gens = kept;
  if (spg.centre_code != 1 && spg.num_ops < spg.multiplicity) {
    const Sym_Op& op = spg.ops[spg.num_ops];
    Vec3 t = new_translation(q, op.rot, op.tr, orig);
    if (lattice_trans(t, std::string(1, lattice))) t = Vec3{};
    if (passes(t, w2)) {
      std::string text;
      get_symsymbi(op.rot, t, text);
      gens.push_back(text);
    }
  }
  // Rebuild; a pure translation outside the lattice means a generator that
  // does not belong: drop the last one and build again.
  for (;;) {
    spgn = Space_Group{};
    set_spacegroup("", spgn, gens, static_cast<int>(gens.size()), "GEN");
    bool stray = false;
    for (int j = 0; j < spgn.multiplicity && !stray; ++j) {
      const Sym_Op& op = spgn.ops[j];
      const bool identity = op.rot == Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      const Vec3 t = detail::reduce_cell(op.tr);
      const bool moves = std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) > 0.0006f;
      if (identity && moves && !lattice_trans(op.tr, spgn.bravais_lattice)) stray = true;
    }
    if (!stray || gens.empty()) break;
    gens.pop_back();
  }
  std::string hm = "From(" + detail::trim(packed.substr(0, 15)) +
                   (latt && !latt->empty() ? ") Lat:" + *latt : std::string(")"));
  if (hm.size() > 20) hm.resize(20);
  spgn.hm_symbol = hm;
  spgn.setting_type = setting.substr(0, std::min<std::size_t>(80, setting.size()));
  // The Hall symbol of the new group, when one gives it back; "unknown" and
  // the writer's reason otherwise.
  if (!err_symm && spgn.multiplicity > 0) detail::hall_symbol_of_group(spgn, false);
  // The order of the group follows the volume of the cell: a transformed
  // group of another order has lost (or gained) symmetry, which the caller
  // must hear of.
  if (spgn.multiplicity > 0) {
    const double expected = double(spg.multiplicity) * std::fabs(det);
    if (std::fabs(expected - spgn.multiplicity) > 0.01) {
      char mess[150];
      std::snprintf(mess, sizeof mess,
                    " The transformed group has %d operators where the cell needs %.0f:"
                    " the group's order changed",
                    spgn.multiplicity, expected);
      detail::fail(mess);
    }
  }
}

}  // namespace crystallographic_symmetry
