// Construction of the space-group record from a number, a Hermann-Mauguin or
// Hall symbol, or generators.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

namespace st = symmetry_tables;
using detail::fail;
using detail::trim;

std::string upper(const std::string& s) { return string_utilities::u_case(s); }

std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Resets a record to the default record, all but its operator texts and
// Wyckoff sites, which Lists_Tail brings back. A record that has the default
// shape is reset field by field, keeping the room of its texts and lists.
void reset_to_default(Space_Group& g) {
  static const Space_Group d;
  if (g.ops.size() != d.ops.size() || g.op_symbols.size() != d.op_symbols.size() ||
      g.wyckoff.sites.size() != d.wyckoff.sites.size()) {
    g = d;
    return;
  }
  g.number = d.number;
  g.hm_symbol = d.hm_symbol;
  g.hall_symbol = d.hall_symbol;
  g.crystal_system = d.crystal_system;
  g.laue_class = d.laue_class;
  g.point_group = d.point_group;
  g.table_setting = d.table_setting;
  g.setting_type = d.setting_type;
  g.hexagonal = d.hexagonal;
  g.bravais_lattice = d.bravais_lattice;
  g.lattice_symbol = d.lattice_symbol;
  g.num_centring = d.num_centring;
  g.centring_vectors = d.centring_vectors;
  g.centring_text = d.centring_text;
  g.centrosymmetry = d.centrosymmetry;
  g.centre_code = d.centre_code;
  g.centre_at = d.centre_at;
  g.num_ops = d.num_ops;
  g.multiplicity = d.multiplicity;
  g.num_generators = d.num_generators;
  // An operator of zeros is all zero bits.
  static_assert(std::is_trivially_copyable_v<Sym_Op>);
  std::memset(static_cast<void*>(g.ops.data()), 0, g.ops.size() * sizeof(Sym_Op));
  g.wyckoff.num_sites = 0;
  g.asym_unit = d.asym_unit;
}

// On every way out of set_spacegroup, the operator texts and Wyckoff sites
// that the build did not write are brought back to those of the default
// record; the ones it wrote were written over in place, keeping their room.
struct Lists_Tail {
  Space_Group& g;
  int texts = 0;  // op_symbols[0, texts) written
  int sites = 0;  // wyckoff.sites[0, sites) written

  explicit Lists_Tail(Space_Group& record) : g(record) {}
  Lists_Tail(const Lists_Tail&) = delete;
  Lists_Tail& operator=(const Lists_Tail&) = delete;
  ~Lists_Tail() {
    // Texts looked at in blocks of eight, without a branch for each: a text
    // is "?" when its length is 1 and its first character '?' (an empty
    // text's first character is its terminating null).
    std::string* const t = g.op_symbols.data();
    const std::size_t n = g.op_symbols.size();
    std::size_t i = std::min(static_cast<std::size_t>(std::max(texts, 0)), n);
    for (; i < n; i += 8) {
      const std::size_t e = std::min(i + 8, n);
      int defaults = 0;
      for (std::size_t k = i; k < e; ++k)
        defaults += static_cast<int>(t[k].size() == 1) & static_cast<int>(t[k].data()[0] == '?');
      if (defaults == static_cast<int>(e - i)) continue;
      for (std::size_t k = i; k < e; ++k)
        if (t[k].size() != 1 || t[k][0] != '?') t[k].assign(1, '?');
    }
    for (std::size_t j = 0; j < g.wyckoff.sites.size(); ++j) {
      Wyckoff_Site& w = g.wyckoff.sites[j];
      if (!w.site.empty()) w.site.clear();
      if (!w.origin_text.empty()) w.origin_text.clear();
      if (j >= static_cast<std::size_t>(sites)) {
        w.multiplicity = 0;
        w.num_positions = 0;
        w.positions.clear();
      }
    }
  }
};

const char* const centring_texts[8] = {
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+",
};

}  // namespace

std::string detail::centring_text(char letter) {
  const auto k = std::string_view("PABCIRFZ").find(letter);
  return k == std::string_view::npos ? "?" : centring_texts[k];
}

namespace {

const char* centre_text(int code) {
  switch (code) {
    case 0:
      return "Centric (-1 not at origin)";
    case 1:
      return "Acentric";
    case 2:
      return "Centric (-1 at origin)";
    default:
      return "?";
  }
}

// Rows whose Hermann-Mauguin symbol is built from the Hall symbol of the row.
bool built_from_hall(const std::string& hm) {
  static const char* const rows[] = {"P N M 21", "P 21 N M", "P M 21 N", "B A M B",
                                     "C 4 2 21", "C -4 B 2", "F -4 D 2"};
  for (const char* r : rows)
    if (hm == r) return true;
  return false;
}

int generators_of_number(int n) {
  if (n <= 2) return 0;
  if (n <= 15) return 1;
  if (n <= 74) return 2;
  if (n <= 88) return 1;
  if (n <= 142) return 2;
  if (n <= 148) return 1;
  if (n <= 167) return 2;
  if (n <= 176) return 1;
  if (n <= 194) return 2;
  return 3;
}

// The settings and Wyckoff tables hold constant data: they are filled once,
// when first needed, and looked up through an index built at that time (the
// first row of each key in table order, as the table's own lookups take it).
struct Table_Index {
  std::unordered_map<std::string, int> by_hm, by_hall;  // key -> row position
  std::vector<int> by_number = std::vector<int>(231, 0);

  Table_Index() {
    if (st::Spgr_Info.empty()) st::set_spgr_info();
    if (st::Wyckoff_Info.empty()) st::set_wyckoff_info();
    for (int p = 1; p <= static_cast<int>(st::Spgr_Info.size()); ++p) {
      const auto& r = st::Spgr_Info[p - 1];
      by_hm.emplace(r.hm, p);
      by_hall.emplace(upper(r.hall), p);
      if (r.number >= 1 && r.number <= 230 && by_number[r.number] == 0) by_number[r.number] = p;
    }
  }
};

Table_Index& tables() {
  static Table_Index index;
  if (st::Spgr_Info.empty() || st::Wyckoff_Info.empty()) index = Table_Index();
  return index;
}

int find(const std::unordered_map<std::string, int>& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}

// Row positions (1-based, 0 for none) found by an exact comparison of the
// whole key, so that text after a symbol is never passed over.
int row_by_hm(const std::string& key) { return find(tables().by_hm, key); }
int row_by_hall(const std::string& key) { return find(tables().by_hall, key); }
int row_by_number(int n) { return (n >= 1 && n <= 230) ? tables().by_number[n] : 0; }

// ------------------------------------------------ compact Hermann-Mauguin symbols

bool plane_letter(char c) { return std::string_view("ABCDMN").find(c) != std::string_view::npos; }

// All ways of cutting a run of symbol characters into symmetry directions:
// [-]N[screw][/plane] or a plane letter.
void directions(const std::string& s, std::size_t p, std::vector<std::string>& cur,
                std::vector<std::vector<std::string>>& out) {
  if (out.size() > 64 || cur.size() > 3) return;
  if (p == s.size()) {
    out.push_back(cur);
    return;
  }
  if (plane_letter(s[p])) {
    cur.emplace_back(1, s[p]);
    directions(s, p + 1, cur, out);
    cur.pop_back();
    return;
  }
  std::size_t q = p;
  const bool bar = s[q] == '-';
  if (bar) ++q;
  if (q >= s.size() || s[q] < '1' || s[q] > '6') return;
  const char n = s[q++];
  std::vector<std::size_t> ends{q};
  if (!bar && q < s.size() && s[q] >= '1' && s[q] < n) ends.push_back(q + 1);
  for (std::size_t e : ends) {
    std::vector<std::size_t> tails{e};
    if (e + 1 < s.size() && s[e] == '/' && plane_letter(s[e + 1])) tails = {e + 2};
    for (std::size_t t : tails) {
      cur.push_back(s.substr(p, t - p));
      directions(s, t, cur, out);
      cur.pop_back();
    }
  }
}

// The directions of an orthorhombic or full monoclinic symbol: three, none
// of them a 3-, 4- or 6-fold axis.
bool axial_directions(const std::vector<std::string>& dirs) {
  if (dirs.size() != 3) return false;
  for (const auto& d : dirs)
    if (d.find_first_of("346") != std::string::npos) return false;
  return true;
}

// In a centred cell a plane normal to an axis that holds a centring vector
// is a glide of two letters at once: m and n, and the two axes of the plane
// (the plane of A normal to a is both b and c). The glide letter of
// direction `axis` that has such a second name, or ' ' when it has none.
char glide_with_two_names(char lattice, int axis, const std::string& dir) {
  const bool holds = lattice == 'F' || lattice == "ABC"[axis];
  const char g = dir.empty() ? ' ' : dir.back();
  if (!holds || !plane_letter(g) || !(dir.size() == 1 || dir[dir.size() - 2] == '/')) return ' ';
  return g == 'D' ? ' ' : g;
}

char other_name(int axis, char glide) {
  static const char* const pairs[3] = {"MNBC", "MNAC", "MNAB"};
  const std::string_view p = pairs[axis];
  const auto k = p.find(glide);
  return k == std::string_view::npos ? ' ' : p[k ^ 1];
}

// The other names of a symbol's directions ("A b a m" and "A c a m" name one
// group, and the table holds one of them); the symbol itself is not listed.
std::vector<std::vector<std::string>> glide_aliases(char lattice,
                                                    const std::vector<std::string>& dirs) {
  std::vector<std::vector<std::string>> out;
  if (!axial_directions(dirs)) return out;
  std::vector<std::vector<std::string>> choices(3);
  for (int i = 0; i < 3; ++i) {
    choices[i] = {dirs[i]};
    const char g = glide_with_two_names(lattice, i, dirs[i]);
    if (g == ' ' || other_name(i, g) == ' ') continue;
    std::string other = dirs[i];
    other.back() = other_name(i, g);
    choices[i].push_back(other);
  }
  for (const auto& a : choices[0])
    for (const auto& b : choices[1])
      for (const auto& c : choices[2])
        if (a != dirs[0] || b != dirs[1] || c != dirs[2]) out.push_back({a, b, c});
  return out;
}

// A symbol of no table row (upper case, blank-separated) with each plane
// that is both n and m written m, the name the Tables give it first: the
// builder reads the letters as they stand, and an n there would move the
// origin off the mirror where the Tables put it ("B b n b" is "B b m b").
std::string mirrors_first(const std::string& key) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < key.size();) {
    while (i < key.size() && key[i] == ' ') ++i;
    std::size_t j = i;
    while (j < key.size() && key[j] != ' ') ++j;
    if (j > i) words.push_back(key.substr(i, j - i));
    i = j;
  }
  if (words.size() != 4 || words[0].size() != 1) return key;
  std::vector<std::string> dirs(words.begin() + 1, words.end());
  if (!axial_directions(dirs)) return key;
  std::string out = words[0];
  for (int i = 0; i < 3; ++i) {
    if (glide_with_two_names(words[0][0], i, dirs[i]) == 'N') dirs[i].back() = 'M';
    out += " " + dirs[i];
  }
  return out;
}

// Every operator of the full list differs from the others modulo the
// integer lattice (translations compared in 1/48ths of a cell edge).
bool distinct_operators(const Space_Group& g) {
  std::vector<std::array<int, 12>> keys;
  keys.reserve(g.multiplicity);
  for (int i = 0; i < g.multiplicity; ++i) {
    std::array<int, 12> k{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) k[3 * r + c] = g.ops[i].rot[r][c];
    for (int r = 0; r < 3; ++r) {
      const int t = static_cast<int>(std::lround(g.ops[i].tr[r] * 48.0f));
      k[9 + r] = ((t % 48) + 48) % 48;
    }
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

// The number of distinct rotations of a group: the order of its class.
int rotation_count(const Space_Group& g) {
  std::vector<Rot> rots;
  for (int i = 0; i < g.multiplicity; ++i)
    if (std::find(rots.begin(), rots.end(), g.ops[i].rot) == rots.end())
      rots.push_back(g.ops[i].rot);
  return static_cast<int>(rots.size());
}

}  // namespace

std::string hm_table_key(const std::string& symbol) {
  std::string s = upper(trim(symbol));
  std::string suffix;
  const auto colon = s.find(':');
  if (colon != std::string::npos) {
    suffix = trim(s.substr(colon + 1));
    s = trim(s.substr(0, colon));
  }
  if (s.empty() || std::string_view("PABCIRF").find(s[0]) == std::string_view::npos) return {};
  const char lattice = s[0];
  // Blank-separated runs after the lattice letter; each is cut into directions.
  std::vector<std::string> runs;
  {
    std::size_t i = 1;
    while (i < s.size()) {
      while (i < s.size() && s[i] == ' ') ++i;
      std::size_t j = i;
      while (j < s.size() && s[j] != ' ') ++j;
      if (j > i) runs.push_back(s.substr(i, j - i));
      i = j;
    }
  }
  if (runs.empty()) return {};
  std::vector<std::vector<std::string>> combos{{}};
  for (const std::string& r : runs) {
    std::vector<std::vector<std::string>> cuts, next;
    std::vector<std::string> cur;
    directions(r, 0, cur, cuts);
    for (const auto& c : combos)
      for (const auto& d : cuts) {
        auto x = c;
        x.insert(x.end(), d.begin(), d.end());
        if (x.size() <= 3) next.push_back(std::move(x));
      }
    combos = std::move(next);
  }
  // Origin choice 2 and hexagonal axes stand under the plain symbol.
  std::string tail;
  if (suffix == "1" || suffix == "R")
    tail = ":" + suffix;
  else if (!suffix.empty() && suffix != "2" && suffix != "H")
    return {};
  auto key_of = [&](const std::vector<std::string>& dirs) {
    std::string key(1, lattice);
    for (const auto& d : dirs) key += " " + d;
    return key + tail;
  };
  for (const auto& c : combos)
    if (row_by_hm(key_of(c)) > 0) return key_of(c);
  // The same symbol under the other names of its glide planes.
  for (const auto& c : combos)
    for (const auto& a : glide_aliases(lattice, c))
      if (row_by_hm(key_of(a)) > 0) return key_of(a);
  return {};
}

void set_spacegroup(const std::string& symbol, Space_Group& group,
                    const std::vector<std::string>* generators, const int* ngen,
                    const std::string& mode, bool force_hall) {
  init_err_symm();
  reset_to_default(group);
  Lists_Tail tail(group);
  for (auto& a : group.asym_unit) a[1] = 1.0f;
  tables();

  std::string key = cut(upper(trim(symbol)), 20);
  std::string builder_symbol = cut(trim(symbol), 20);
  std::string way;
  int row = 0;

  if (trim(mode).empty() && key.empty() && !generators) {
    fail(" Empty space-group symbol");
    return;
  }
  if (trim(mode).empty()) {
    std::array<float, 10> vet{};
    std::array<int, 10> ivet{};
    int iv = 0;
    string_utilities::getnum(key, vet, ivet, iv);
    // A number is a whole word of digits: "225.5" or "225x" names no group.
    const std::string first_word = key.substr(0, key.find(' '));
    const bool integer_word =
        !first_word.empty() && first_word.find_first_not_of("+-0123456789") == std::string::npos;
    if (!first_word.empty() && !integer_word && first_word.find_first_of("0123456789") == 0) {
      fail(" Not a space-group number: " + first_word);
      return;
    }
    if (iv == 1 && integer_word) {
      const int n = ivet[0];
      if (n < 1 || n > 230) {
        fail(" Number of Space Group out of limits");
        return;
      }
      row = row_by_number(n);
      key = st::Spgr_Info[row - 1].hall;
      way = "HAL";
    } else if ((row = row_by_hm(key)) > 0) {
      way = "HMS";
      if (force_hall || built_from_hall(st::Spgr_Info[row - 1].hm)) {
        way = "HAL";
        key = st::Spgr_Info[row - 1].hall;
      }
    } else if ((row = row_by_hall(key)) > 0) {
      way = "HAL";
    } else if (const std::string hm = hm_table_key(key); !hm.empty()) {
      // A Hermann-Mauguin symbol written without its blanks ("P21/c", "Fm-3m").
      row = row_by_hm(hm);
      key = hm;
      builder_symbol = hm;
      way = "HMS";
      if (force_hall || built_from_hall(hm)) {
        way = "HAL";
        key = st::Spgr_Info[row - 1].hall;
      }
    } else if (hm_symbol_class_order(key) > 0) {
      // A Hermann-Mauguin symbol of a setting that no table row holds.
      way = "HMS";
      builder_symbol = mirrors_first(key);
    } else {
      // Only what is no Hermann-Mauguin symbol is read as a Hall symbol.
      way = generators ? "GEN" : "HAL";
    }
  } else {
    way = cut(upper(trim(mode)), 3);
    if (way == "HMS") {
      row = row_by_hm(key);
      if (row == 0) {
        if (const std::string hm = hm_table_key(key); !hm.empty()) {
          row = row_by_hm(hm);
          key = builder_symbol = hm;
        }
      }
      if (row == 0 && hm_symbol_class_order(key) == 0) {
        fail(" Not a Hermann-Mauguin symbol: " + cut(trim(symbol), 100));
        return;
      }
      if (row == 0) builder_symbol = mirrors_first(key);
    } else if (way == "ITC") {
      std::array<float, 10> vet{};
      std::array<int, 10> ivet{};
      int iv = 0;
      string_utilities::getnum(cut(key, 12), vet, ivet, iv);
      row = (iv >= 1) ? row_by_number(ivet[0]) : row_by_hm(cut(key, 12));
    } else if (way == "HAL") {
      row = row_by_hall(key);
    } else if (way != "GEN" && way != "FIX") {
      fail(" Problems in SpaceGroup");
      return;
    }
  }

  // Builder outputs.
  int system_code = 0, centre_code = 1, lattice_code = 0, num_ops = 0;
  std::string lattice_symbol, lattice_letter;
  Vec3 centre_at{};
  // The builders' arrays, 48 operators of zeros as a fresh pair would be,
  // kept by the thread so that their room is not allocated again.
  thread_local std::vector<Rot> rot;
  thread_local std::vector<Vec3> tr;
  rot.assign(48, Rot{});
  tr.assign(48, Vec3{});
  const st::Spgr_Info_Entry* entry = row > 0 ? &st::Spgr_Info[row - 1] : nullptr;

  auto read_generators = [&](const std::vector<std::string>& texts, int n) {
    if (n > max_ops) {
      fail(" Too many generators: at most 192 operators are given");
      return false;
    }
    if (static_cast<int>(rot.size()) < n) rot.resize(n), tr.resize(n);
    for (int k = 0; k < n; ++k) {
      read_xsym(texts[k], 1, rot[k], tr[k]);
      if (err_symm) {
        fail(err_symm_mess + " (generator " + std::to_string(k + 1) + ")");
        return false;
      }
    }
    return true;
  };
  auto copy_row = [&]() {
    group.number = entry->number;
    group.hm_symbol = entry->hm;
    group.hall_symbol = entry->hall;
    get_laue_str(entry->laue_index, group.laue_class);
    get_pointgroup_str(entry->pg_index, group.point_group);
    group.table_setting = entry->setting;
    for (int i = 0; i < 3; ++i) {
      group.asym_unit[i][0] = static_cast<float>(entry->asu[i]) / 24.0f;
      group.asym_unit[i][1] = static_cast<float>(entry->asu[i + 3]) / 24.0f;
    }
  };

  if (way == "FIX" || way == "GEN") {
    if (!generators || !ngen) {
      fail(way == "FIX" ? " Generators should be provided if FIX option is Used"
                        : " Generators should be provided in GEN calling Set_SpaceGroup");
      return;
    }
    const int n = std::clamp(*ngen, 0, static_cast<int>(generators->size()));
    if (!read_generators(*generators, n)) return;
    if (way == "FIX") {
      get_so_from_fix(system_code, centre_code, lattice_code, n, rot, tr, lattice_symbol, centre_at,
                      lattice_letter);
      num_ops = n;
      group.num_generators = std::max(n - 1, 0);
    } else {
      num_ops = n;
      int indep = 0;
      get_so_from_gener(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                        centre_at, indep, lattice_letter);
      group.num_generators = std::max(indep, 0);
    }
    group.setting_type = "Non-Conventional (user-given operators)";
  } else if (way == "HAL") {
    int nsym = 0;
    get_so_from_hall(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                     centre_at, nsym, key);
    if (err_symm) {
      if (trim(err_symm_mess).empty()) fail(" Wrong Hall symbol: " + trim(symbol));
    } else {
      if (entry)
        copy_row();
      else
        group.hall_symbol = cut(key, 16);
      group.setting_type = "Generated from Hall symbol";
      group.num_generators = std::max(nsym, 0);
    }
  } else if (way == "HMS") {
    const auto colon = symbol.find(':');
    bool hall_used = false;
    if (colon == std::string::npos) {
      get_so_from_hms(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                      builder_symbol);
    } else if (!entry) {
      get_so_from_hms(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                      cut(symbol.substr(0, colon), 20));
    } else {
      int nsym = 0;
      get_so_from_hall(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                       centre_at, nsym, entry->hall);
      hall_used = true;
      group.num_generators = std::max(nsym, 0);
    }
    if (!err_symm) {
      if (entry)
        copy_row();
      else
        group.hm_symbol = cut(symbol, 20);
      if (hall_used) {
        group.setting_type = "Generated from Hall symbol";
      } else {
        group.setting_type = "IT (Generated from Hermann-Mauguin symbol)";
        group.num_generators = entry ? generators_of_number(entry->number) : 0;
      }
    }
  } else if (way == "ITC") {
    std::string text;
    st::get_generators(key, text);
    if (st::err_symtab) {
      fail(" Problems in SpaceGroup: " + cut(key, 125) +
           " => the HM symbol or the number is incorrect");
      return;
    }
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (;;) {
      const auto semi = text.find(';', start);
      texts.push_back(
          trim(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    if (!read_generators(texts, static_cast<int>(texts.size()))) return;
    num_ops = static_cast<int>(texts.size());
    int indep = 0;
    get_so_from_gener(system_code, centre_code, lattice_code, num_ops, rot, tr, lattice_symbol,
                      centre_at, indep, lattice_letter);
    if (!err_symm) {
      if (entry) {
        copy_row();
        group.setting_type = "Generated from explicit IT generators";
      } else {
        group.hm_symbol = cut(symbol, 20);
      }
      group.num_generators = std::max(indep, 0);
    }
  }

  // Fields of every way, from the builder's outputs and the centring state.
  group.crystal_system = crystal_system_name(system_code);
  if (lattice_code >= 1 && lattice_code <= 8)
    group.centring_text = centring_texts[lattice_code - 1];
  group.bravais_lattice = std::string(1, lat_letter);
  group.lattice_symbol = lattice_symbol;
  group.num_centring = num_lat;
  group.centring_vectors = lat_vectors;
  group.centre_code = centre_code;
  group.centrosymmetry = centre_text(centre_code);
  group.centre_at = centre_at;
  group.num_ops = num_ops;
  if (err_symm) {
    group.num_ops = 0;
    return;
  }

  // Completion: the full operator list and its texts.
  group.hexagonal = is_hexa(num_ops, rot);
  for (int i = 0; i < num_ops && i < max_ops; ++i) group.ops[i] = Sym_Op{rot[i], tr[i]};
  if (way == "FIX") {
    group.multiplicity = std::min(num_ops, max_ops);
  } else {
    const int factor = (centre_code == 0 || centre_code == 2) ? 2 : 1;
    const int total = num_ops * factor * std::max(num_lat, 1);
    if (total > max_ops) {
      fail(" Dimension of Table exceeded (II)");
      group.multiplicity = 0;
      return;
    }
    int m = num_ops;
    if (factor == 2) {
      for (int i = 0; i < num_ops; ++i) {
        Sym_Op& o = group.ops[num_ops + i];
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) o.rot[r][c] = -rot[i][r][c];
        const Vec3 t = centre_code == 0
                           ? Vec3{2.0f * centre_at[0] - tr[i][0], 2.0f * centre_at[1] - tr[i][1],
                                  2.0f * centre_at[2] - tr[i][2]}
                           : Vec3{-tr[i][0], -tr[i][1], -tr[i][2]};
        o.tr = detail::reduce_cell(t);
      }
      m = 2 * num_ops;
    }
    int next = m;
    for (int j = 1; j < num_lat; ++j)
      for (int i = 0; i < m; ++i) {
        const Sym_Op& s = group.ops[i];
        const Vec3& c = lat_vectors[j];
        group.ops[next++] = Sym_Op{
            s.rot, detail::reduce_cell(Vec3{c[0] + s.tr[0], c[1] + s.tr[1], c[2] + s.tr[2]})};
      }
    group.multiplicity = total;
  }
  if (!distinct_operators(group)) {
    // Operators that repeat modulo the cell: the symbol's translations form a
    // lattice other than its letter's, and the list would count them twice.
    fail(" The operators of " + cut(trim(symbol), 60) +
         " repeat: its translations are not those of its lattice letter");
    group.num_ops = group.multiplicity = 0;
    return;
  }
  if (way == "HMS" && !entry) {
    // A symbol of no table row: the group built must be of the class the
    // symbol names, never another group.
    const int order = hm_symbol_class_order(builder_symbol);
    if (order == 0 || rotation_count(group) != order) {
      fail(" The Hermann-Mauguin symbol " + cut(trim(symbol), 60) + " does not give its group");
      group.num_ops = group.multiplicity = 0;
      return;
    }
  }
  for (int i = 0; i < group.multiplicity; ++i)
    get_symsymbi(group.ops[i].rot, group.ops[i].tr, group.op_symbols[i]);
  tail.texts = group.multiplicity;
  if (!entry) get_laue_pg(group, group.laue_class, group.point_group);
  if (centre_code == 0)
    group.centrosymmetry =
        cut(std::string(centre_text(0)) + "  Gen(-1):" + group.op_symbols[num_ops], 80);

  // Special Wyckoff positions of the setting.
  if (!trim(group.hm_symbol).empty()) {
    const int w = st::wyckoff_info_by_hm(group.hm_symbol);
    if (w > 0) {
      const st::Wyckoff_Info_Entry& e = st::Wyckoff_Info[w - 1];
      tail.sites = detail::wyckoff_sites(group, w, e.orbit.data(), e.num_orbits);
    }
  }
}

}  // namespace crystallographic_symmetry
