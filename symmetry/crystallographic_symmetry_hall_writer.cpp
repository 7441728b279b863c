// A Hall symbol for a built group, its generators chosen among the group's
// reduced operators, and the table row of that symbol when there is one.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace crystallographic_symmetry {

namespace {

namespace st = symmetry_tables;
using T12 = std::array<int, 3>;

constexpr Rot M(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return Rot{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// Axis codes of the records.
enum Axis { ax_none, ax_x, ax_y, ax_z, ax_prime, ax_dprime, ax_body };

struct Reference {
  int order;
  Axis axis;
  Axis diagonal_of;  // for the face diagonals: the axis they belong to
  Rot rot;
};

// The rotations of Hall's notation other than the identity, in the order the
// routine tries them.
const Reference references[19] = {
    {2, ax_x, ax_none, M(1, 0, 0, 0, -1, 0, 0, 0, -1)},
    {2, ax_y, ax_none, M(-1, 0, 0, 0, 1, 0, 0, 0, -1)},
    {2, ax_z, ax_none, M(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
    {3, ax_x, ax_none, M(1, 0, 0, 0, 0, -1, 0, 1, -1)},
    {3, ax_y, ax_none, M(-1, 0, 1, 0, 1, 0, -1, 0, 0)},
    {3, ax_z, ax_none, M(0, -1, 0, 1, -1, 0, 0, 0, 1)},
    {4, ax_x, ax_none, M(1, 0, 0, 0, 0, -1, 0, 1, 0)},
    {4, ax_y, ax_none, M(0, 0, 1, 0, 1, 0, -1, 0, 0)},
    {4, ax_z, ax_none, M(0, -1, 0, 1, 0, 0, 0, 0, 1)},
    {6, ax_x, ax_none, M(1, 0, 0, 0, 1, -1, 0, 1, 0)},
    {6, ax_y, ax_none, M(0, 0, 1, 0, 1, 0, -1, 0, 1)},
    {6, ax_z, ax_none, M(1, -1, 0, 1, 0, 0, 0, 0, 1)},
    {2, ax_prime, ax_x, M(-1, 0, 0, 0, 0, -1, 0, -1, 0)},
    {2, ax_prime, ax_y, M(0, 0, -1, 0, -1, 0, -1, 0, 0)},
    {2, ax_prime, ax_z, M(0, -1, 0, -1, 0, 0, 0, 0, -1)},
    {2, ax_dprime, ax_x, M(-1, 0, 0, 0, 0, 1, 0, 1, 0)},
    {2, ax_dprime, ax_y, M(0, 0, 1, 0, -1, 0, 1, 0, 0)},
    {2, ax_dprime, ax_z, M(0, 1, 0, 1, 0, 0, 0, 0, -1)},
    {3, ax_body, ax_none, M(0, 0, 1, 1, 0, 0, 0, 1, 0)},
};

Rot neg(const Rot& r) {
  Rot m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
  return m;
}

const Reference* reference_of(const Rot& r) {
  for (const Reference& ref : references)
    if (ref.rot == r) return &ref;
  return nullptr;
}

struct Record {
  int kind = 0;  // signed order
  Axis axis = ax_none;
  Axis diagonal_of = ax_none;
  std::string trans;
};

int mod12(int v) { return ((v % 12) + 48) % 12; }

// Translation letters, in the order tried, in twelfths.
struct Letter {
  char c;
  T12 v;
};
const Letter letters[8] = {{'n', {6, 6, 6}}, {'a', {6, 0, 0}}, {'b', {0, 6, 0}}, {'c', {0, 0, 6}},
                           {'d', {3, 3, 3}}, {'u', {3, 0, 0}}, {'v', {0, 3, 0}}, {'w', {0, 0, 3}}};

// Spells t with at most three letters; false when a rest stays unwritten.
bool spell(T12 t, std::string& text) {
  for (int n = 0; n < 3 && t != T12{0, 0, 0}; ++n) {
    for (const Letter& l : letters)
      if (t[0] >= l.v[0] && t[1] >= l.v[1] && t[2] >= l.v[2]) {
        text += l.c;
        for (int i = 0; i < 3; ++i) t[i] -= l.v[i];
        break;
      }
  }
  return t == T12{0, 0, 0};
}

char axis_char(Axis a) {
  switch (a) {
    case ax_x:
      return 'x';
    case ax_y:
      return 'y';
    case ax_z:
      return 'z';
    case ax_prime:
      return '\'';
    case ax_dprime:
      return '"';
    case ax_body:
      return '*';
    default:
      return ' ';
  }
}

// The operators of a group as sorted keys (rotation, translation in 1/24).
std::vector<std::array<int, 12>> op_keys(const Space_Group& g) {
  std::vector<std::array<int, 12>> keys;
  for (int i = 0; i < g.multiplicity; ++i) {
    std::array<int, 12> k{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) k[3 * r + c] = g.ops[i].rot[r][c];
    for (int r = 0; r < 3; ++r)
      k[9 + r] = ((static_cast<int>(std::lround(g.ops[i].tr[r] * 24.0f)) % 24) + 24) % 24;
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// An operator kept for the symbol: in its proper form when the group is
// centrosymmetric (an improper operator written as its product with the
// inversion, so that the symbol holds no second minus sign).
struct Kept {
  int order;
  int kind;  // axes_rotation: the signed order
  Sym_Op op;
  const Reference* ref;
};

// The lattice part: "-" for a centre at the origin, then the letter.
std::string lattice_part(const Space_Group& spg) {
  return (spg.centre_code == 2 ? "-" : "") + spg.bravais_lattice.substr(0, 1);
}

// The operators whose rotation, or minus it, is one of the references, by
// order from the highest (the order among operators of one order kept).
std::vector<Kept> kept_operators(const Space_Group& spg) {
  const int n_ops = std::clamp(spg.num_ops, 0, static_cast<int>(spg.ops.size()));
  std::vector<Kept> kept;
  for (int i = 0; i < n_ops; ++i) {
    Sym_Op op = spg.ops[i];
    if (detail::determinant(op.rot) < 0 && spg.centre_code != 1) {
      op.rot = neg(op.rot);
      for (int c = 0; c < 3; ++c)
        op.tr[c] = (spg.centre_code == 0 ? 2.0f * spg.centre_at[c] : 0.0f) - op.tr[c];
    }
    const Rot proper = detail::determinant(op.rot) < 0 ? neg(op.rot) : op.rot;
    const Reference* ref = reference_of(proper);
    if (!ref) continue;
    const int kind = axes_rotation(op.rot);
    kept.push_back(Kept{std::abs(kind), kind, op, ref});
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Kept& a, const Kept& b) { return a.order > b.order; });
  return kept;
}

// The translation text of a kept operator: a screw digit for a 3- or
// 6-fold about x, y or z, then the letters; false when a rest cannot be
// spelt.
bool translation_text(const Kept& e, std::string& trans) {
  T12 t;
  for (int i = 0; i < 3; ++i) t[i] = mod12(static_cast<int>(std::lround(12.0f * e.op.tr[i])));
  const Axis axis = e.ref->axis;
  if (axis >= ax_x && axis <= ax_z) {
    const int a = axis - ax_x;
    const bool others_zero = t[(a + 1) % 3] == 0 && t[(a + 2) % 3] == 0;
    if (e.order == 3 && others_zero && (t[a] == 4 || t[a] == 8)) {
      trans = t[a] == 4 ? "1" : "2";
      t[a] = 0;
    } else if (e.order == 6 && others_zero && (t[a] == 2 || t[a] == 4 || t[a] == 8 || t[a] == 10)) {
      trans = std::to_string(t[a] == 2 ? 1 : t[a] == 4 ? 2 : t[a] == 8 ? 4 : 5);
      t[a] = 0;
    }
  }
  return spell(t, trans);
}

// The intrinsic (screw or glide) part of an operator: the mean of its
// translation over the powers of its rotation, (t + W t + ... + W^(n-1) t)/n.
// What remains of the translation is where the element lies, which an origin
// shift moves.
Vec3 intrinsic_part(const Sym_Op& op) {
  // The n-th power of (W, t) is (W^n, t + W t + ... + W^(n-1) t).
  const Rot one = M(1, 0, 0, 0, 1, 0, 0, 0, 1);
  Sym_Op power = op;
  int n = 1;
  for (; power.rot != one && n < 12; ++n) power = product_symop(op, power);
  Vec3 sum = power.tr;
  for (float& c : sum) c /= static_cast<float>(n);
  return sum;
}

// Whether a kept operator becomes a matrix symbol, by the highest order the
// group holds (count[o]: kept operators of order o, 3-folds not counted
// beside a 6-fold).
bool becomes_symbol(const Kept& e, const std::array<int, 7>& count) {
  const Axis axis = e.ref->axis;
  if (count[6] > 0)
    return (e.order == 6 && axis == ax_z) ||
           (e.order == 2 && (axis == ax_prime || axis == ax_dprime) && e.ref->diagonal_of == ax_z);
  if (count[4] > 0)
    return (e.order == 4 && axis == ax_z) || (e.order == 3 && axis == ax_body) ||
           (e.order == 2 && axis == ax_x);
  if (count[3] > 0)
    return (e.order == 3 && (axis == ax_z || axis == ax_body)) ||
           (e.order == 2 &&
            (axis == ax_z || axis == ax_x || axis == ax_prime || axis == ax_dprime));
  return e.order == 2 && (axis == ax_z || axis == ax_x);
}

// The matrix symbols: the inversion away from the origin, then the kept
// operators that become symbols (the only one when there is one). Nothing
// (error state set) when a fifth would be needed; dropped is raised when a
// translation cannot be spelt, and intrinsic_lost when even its screw or
// glide part cannot (otherwise the part left unwritten is the location of
// the element: an origin shift).
std::optional<std::vector<Record>> matrix_symbols(const Space_Group& spg, bool& dropped,
                                                  bool& intrinsic_lost) {
  std::vector<Record> recs;
  if (spg.centre_code == 0) {
    T12 t;
    for (int i = 0; i < 3; ++i) t[i] = static_cast<int>(std::lround(24.0f * spg.centre_at[i]));
    Record r{-1, ax_z, ax_none, ""};
    dropped |= !spell(t, r.trans);
    recs.push_back(r);
  }
  const std::vector<Kept> kept = kept_operators(spg);
  std::array<int, 7> count{};
  for (const Kept& e : kept) ++count[e.order];
  if (count[6] > 0) count[3] = 0;
  if (kept.empty()) recs.push_back(Record{1, ax_z, ax_none, ""});
  for (const Kept& e : kept) {
    if (count[e.order] == 0) continue;
    std::string trans;
    const bool spelt = translation_text(e, trans);
    if (kept.size() != 1 && !becomes_symbol(e, count)) continue;
    if (recs.size() == 4) {
      detail::fail(" Error in generators");
      return std::nullopt;
    }
    if (!spelt) {
      dropped = true;
      Kept intrinsic = e;
      intrinsic.op.tr = intrinsic_part(e.op);
      std::string unused;
      bool twelfths = true;
      for (float c : intrinsic.op.tr)
        twelfths = twelfths && std::fabs(12.0f * c - std::round(12.0f * c)) < 1.0e-3f;
      intrinsic_lost |= !twelfths || !translation_text(intrinsic, unused);
    }
    recs.push_back(Record{e.kind, e.ref->axis, e.ref->diagonal_of, trans});
  }
  return recs;
}

int order_of(const Record& r) { return std::abs(r.kind); }

// A prime and a double prime: the double prime goes when the prime belongs
// to z, else the prime.
void one_face_diagonal(std::vector<Record>& recs) {
  auto find_axis = [&](Axis a) {
    for (std::size_t i = 0; i < recs.size(); ++i)
      if (recs[i].axis == a) return static_cast<int>(i);
    return -1;
  };
  const int p = find_axis(ax_prime), dp = find_axis(ax_dprime);
  if (p >= 0 && dp >= 0) recs.erase(recs.begin() + (recs[p].diagonal_of == ax_z ? dp : p));
}

// The order of the symbols: a 1- or 3-fold third of three; a 1-fold fourth
// of four and a 3-fold third; the first two exchanged when the first is of
// the lower order, or of the same with the second about z.
void order_symbols(std::vector<Record>& recs) {
  auto move_to = [&](std::size_t from, std::size_t to) {
    const Record r = recs[from];
    recs.erase(recs.begin() + from);
    recs.insert(recs.begin() + to, r);
  };
  if (recs.size() == 3) {
    for (std::size_t i = 0; i < 3; ++i)
      if (order_of(recs[i]) == 1 || order_of(recs[i]) == 3) {
        move_to(i, 2);
        break;
      }
  } else if (recs.size() == 4) {
    for (std::size_t i = 0; i < 4; ++i)
      if (order_of(recs[i]) == 1) {
        move_to(i, 3);
        break;
      }
    for (std::size_t i = 0; i < 3; ++i)
      if (order_of(recs[i]) == 3) {
        move_to(i, 2);
        break;
      }
  }
  if (recs.size() >= 2 && (order_of(recs[0]) < order_of(recs[1]) ||
                           (order_of(recs[0]) == order_of(recs[1]) && recs[1].axis == ax_z)))
    std::swap(recs[0], recs[1]);
}

// Whether symbol j writes its axis character, or leaves the default of
// Hall's notation for its place to the reader.
bool writes_axis(const std::vector<Record>& recs, std::size_t j) {
  const int o = order_of(recs[j]);
  const Axis axis = recs[j].axis;
  if (j == 0) return axis != ax_z;
  if (j == 1) {
    const int first = order_of(recs[0]);
    if (o == 2)
      return (first == 2 || first == 4)   ? axis != ax_x
             : (first == 3 || first == 6) ? axis != ax_prime
                                          : false;
    return o != 1;
  }
  if (j == 2) return !(o == 1 || o == 3);
  return false;
}

// The symbol's text, at most 20 characters.
std::string symbol_text(const std::string& lattice, const std::vector<Record>& recs) {
  std::string text = lattice;
  for (std::size_t j = 0; j < recs.size(); ++j) {
    text += " " + std::to_string(recs[j].kind);
    if (writes_axis(recs, j) && recs[j].axis != ax_none) text += axis_char(recs[j].axis);
    text += recs[j].trans;
  }
  if (text.size() > 20) text.resize(20);
  return text;
}

// The first row of the settings table whose Hall symbol is the text's first
// 16 characters, exactly.
const st::Spgr_Info_Entry* table_row(const std::string& text) {
  if (st::Spgr_Info.empty()) st::set_spgr_info();
  const std::string key = text.substr(0, std::min<std::size_t>(16, text.size()));
  for (const auto& r : st::Spgr_Info)
    if (r.hall == key) return &r;
  return nullptr;
}

// Whether the symbol read back gives the group; the centring state that
// the reading sets is put back.
bool gives_group(const std::string& text, const Space_Group& spg) {
  const char saved_letter = lat_letter;
  const int saved_code = lat_code, saved_num = num_lat;
  const auto saved_vectors = lat_vectors;
  Space_Group back;
  set_spacegroup(detail::trim(text), back, nullptr, nullptr, "HAL");
  const bool same = !err_symm && op_keys(back) == op_keys(spg);
  lat_letter = saved_letter, lat_code = saved_code, num_lat = saved_num,
  lat_vectors = saved_vectors;
  return same;
}

}  // namespace

void detail::copy_table_row(const symmetry_tables::Spgr_Info_Entry& row, Space_Group& spg) {
  spg.number = row.number;
  spg.hm_symbol = row.hm;
  get_laue_str(row.laue_index, spg.laue_class);
  get_pointgroup_str(row.pg_index, spg.point_group);
  spg.table_setting = row.setting;
  for (int i = 0; i < 3; ++i) {
    spg.asym_unit[i][0] = static_cast<float>(row.asu[i]) / 24.0f;
    spg.asym_unit[i][1] = static_cast<float>(row.asu[i + 3]) / 24.0f;
  }
}

void get_hallsymb_from_gener(Space_Group& spg, std::string* hall) {
  bool dropped = false, intrinsic_lost = false;
  std::optional<std::vector<Record>> recs = matrix_symbols(spg, dropped, intrinsic_lost);
  if (!recs) return;
  one_face_diagonal(*recs);
  order_symbols(*recs);
  std::string text = symbol_text(lattice_part(spg), *recs);
  const st::Spgr_Info_Entry* row = table_row(text);
  if (text[0] != '-') text = " " + text;
  if (text.size() > 20) text.resize(20);

  // The symbol is read back: one that does not give the group (it needed an
  // origin shift, or translations were left unwritten) is reported, and the
  // table row it names, another group's, is not copied.
  const bool same = gives_group(text, spg);
  spg.hall_symbol = text.substr(0, std::min<std::size_t>(16, text.size()));
  if (row && same) detail::copy_table_row(*row, spg);
  if (hall) *hall = text;
  if (same) {
    init_err_symm();
  } else {
    detail::fail(" The Hall symbol" + text + " does not give the group: " +
                 (intrinsic_lost ? "translations that its letters cannot write are left out"
                  : dropped      ? "it needs an origin shift, which the symbol does not write"
                                 : "it would need an origin shift or axes that the symbol does "
                                   "not write"));
  }
}

bool detail::hall_symbol_of_group(Space_Group& g, bool copy_row) {
  Space_Group w = g;
  get_hallsymb_from_gener(w);
  if (err_symm) {
    g.hall_symbol = "unknown";
    return false;
  }
  if (copy_row)
    g = std::move(w);
  else
    g.hall_symbol = w.hall_symbol;
  return true;
}

}  // namespace crystallographic_symmetry
