// Construction of the space-group record from a number, a Hermann-Mauguin or
// Hall symbol, or generators.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace crystallographic_symmetry {

namespace {

namespace st = symmetry_tables;
using detail::fail;
using detail::trim;

std::string upper(const std::string& s) { return string_utilities::u_case(s); }

// The text cut to n bytes by whole characters, without the blanks the cut
// leaves at its end.
std::string cut(const std::string& s, std::size_t n) {
  std::string r = text_model::cut(s, n);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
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

namespace {

// ------------------------------------------------ construction, step by step

// The way a symbol is built: the builder, the text it reads and the table
// row whose data the record takes.
struct Way {
  std::string code;            // "HMS", "ITC", "HAL", "GEN" or "FIX"
  std::string key;             // the symbol as the builder reads it
  std::string builder_symbol;  // the text of the Hermann-Mauguin builder
  int row = 0;                 // the settings-table row (1-based), 0 for none
  bool taken_as_hall = false;  // read as a Hall symbol only because it is nothing else
};

// A whole word of digits is a number: "225.5" or "225x" names no group.
// Returns the number (0 for none); -1 (error state set) for a word that
// starts with a digit and is no number.
int number_of(const std::string& key) {
  std::array<float, 10> vet{};
  std::array<int, 10> ivet{};
  int iv = 0;
  string_utilities::getnum(key, vet, ivet, iv);
  const std::string first_word = key.substr(0, key.find(' '));
  const bool integer_word =
      !first_word.empty() && first_word.find_first_not_of("+-0123456789") == std::string::npos;
  if (!first_word.empty() && !integer_word && first_word.find_first_of("0123456789") == 0) {
    fail(" Not a space-group number: " + first_word);
    return -1;
  }
  if (iv != 1 || !integer_word) return 0;
  if (ivet[0] < 1 || ivet[0] > 230) {
    fail(" Number of Space Group out of limits");
    return -1;
  }
  return ivet[0];
}

// A row found by its Hermann-Mauguin symbol: built by that symbol, or from
// the row's Hall symbol when asked or when the row is one that needs it.
Way hm_row_way(Way w, int row, bool force_hall) {
  w.row = row;
  w.code = "HMS";
  if (force_hall || built_from_hall(st::Spgr_Info[row - 1].hm)) {
    w.code = "HAL";
    w.key = st::Spgr_Info[row - 1].hall;
  }
  return w;
}

// The way chosen from the symbol alone: a number, a Hermann-Mauguin symbol
// of a row (as the table writes it, or compactly, or with another name of a
// glide plane), a Hall symbol of a row, a Hermann-Mauguin symbol of no row;
// anything else is a Hall symbol (or the generators, when given).
std::optional<Way> way_from_symbol(const std::string& symbol, bool with_generators,
                                   bool force_hall) {
  Way w;
  w.key = cut(upper(trim(symbol)), 20);
  w.builder_symbol = cut(trim(symbol), 20);
  if (w.key.empty() && !with_generators) {
    fail(" Empty space-group symbol");
    return std::nullopt;
  }
  const int n = number_of(w.key);
  if (n < 0) return std::nullopt;
  if (n > 0) {
    w.row = row_by_number(n);
    w.key = st::Spgr_Info[w.row - 1].hall;
    w.code = "HAL";
    return w;
  }
  if (const int row = row_by_hm(w.key); row > 0) return hm_row_way(w, row, force_hall);
  if (const int row = row_by_hall(w.key); row > 0) {
    w.row = row;
    w.code = "HAL";
    return w;
  }
  if (const std::string hm = hm_table_key(w.key); !hm.empty()) {
    w.key = w.builder_symbol = hm;
    return hm_row_way(w, row_by_hm(hm), force_hall);
  }
  if (hm_symbol_class_order(w.key) > 0) {
    // A Hermann-Mauguin symbol of a setting that no table row holds.
    w.code = "HMS";
    w.builder_symbol = mirrors_first(w.key);
    return w;
  }
  // Only what is no Hermann-Mauguin symbol is read as a Hall symbol.
  w.code = with_generators ? "GEN" : "HAL";
  w.taken_as_hall = !with_generators;
  return w;
}

// The way a mode names, with the row it finds for the symbol.
std::optional<Way> way_from_mode(const std::string& symbol, const std::string& mode) {
  Way w;
  w.key = cut(upper(trim(symbol)), 20);
  w.builder_symbol = cut(trim(symbol), 20);
  w.code = cut(upper(trim(mode)), 3);
  if (w.code == "HMS") {
    w.row = row_by_hm(w.key);
    if (w.row == 0)
      if (const std::string hm = hm_table_key(w.key); !hm.empty()) {
        w.row = row_by_hm(hm);
        w.key = w.builder_symbol = hm;
      }
    if (w.row == 0 && hm_symbol_class_order(w.key) == 0) {
      fail(" Not a Hermann-Mauguin symbol: " + cut(trim(symbol), 100));
      return std::nullopt;
    }
    if (w.row == 0) w.builder_symbol = mirrors_first(w.key);
  } else if (w.code == "ITC") {
    std::array<float, 10> vet{};
    std::array<int, 10> ivet{};
    int iv = 0;
    string_utilities::getnum(cut(w.key, 12), vet, ivet, iv);
    w.row = (iv >= 1) ? row_by_number(ivet[0]) : row_by_hm(cut(w.key, 12));
  } else if (w.code == "HAL") {
    w.row = row_by_hall(w.key);
  } else if (w.code != "GEN" && w.code != "FIX") {
    fail(" Problems in SpaceGroup");
    return std::nullopt;
  }
  return w;
}

// What a builder gives set_spacegroup, its operators in the builders'
// arrays.
struct Built {
  int system_code = 0, centre_code = 1, lattice_code = 0, num_ops = 0;
  std::string lattice_symbol, lattice_letter;
  Vec3 centre_at{};
};

// The builders' arrays, 48 operators of zeros as a fresh pair would be, kept
// by the thread so that their room is not allocated again.
struct Arrays {
  std::vector<Rot>& rot;
  std::vector<Vec3>& tr;
};

Arrays fresh_arrays() {
  thread_local std::vector<Rot> rot;
  thread_local std::vector<Vec3> tr;
  rot.assign(48, Rot{});
  tr.assign(48, Vec3{});
  return {rot, tr};
}

// The generator texts read into the arrays; false (error state set, the
// generator named) when one cannot be read or there are too many.
bool read_generators(const std::vector<std::string>& texts, int n, Arrays& a) {
  if (n > max_ops) {
    fail(" Too many generators: at most 192 operators are given");
    return false;
  }
  if (static_cast<int>(a.rot.size()) < n) a.rot.resize(n), a.tr.resize(n);
  for (int k = 0; k < n; ++k) {
    read_xsym(texts[k], 1, a.rot[k], a.tr[k]);
    if (err_symm) {
      fail(err_symm_mess + " (generator " + std::to_string(k + 1) + ")");
      return false;
    }
  }
  return true;
}

// The table's data of a row, its Hall symbol included, into the record.
void copy_row(const st::Spgr_Info_Entry& entry, Space_Group& group) {
  group.hall_symbol = entry.hall;
  detail::copy_table_row(entry, group);
}

const st::Spgr_Info_Entry* entry_of(const Way& w) {
  return w.row > 0 ? &st::Spgr_Info[w.row - 1] : nullptr;
}

// The ways "GEN" and "FIX": the caller's operators, closed or taken whole.
std::optional<Built> from_operators(const Way& w, const std::vector<std::string>* generators,
                                    const int* ngen, Space_Group& group, Arrays& a) {
  if (!generators || !ngen) {
    fail(w.code == "FIX" ? " Generators should be provided if FIX option is Used"
                         : " Generators should be provided in GEN calling Set_SpaceGroup");
    return std::nullopt;
  }
  const int n = std::clamp(*ngen, 0, static_cast<int>(generators->size()));
  if (!read_generators(*generators, n, a)) return std::nullopt;
  Built b;
  b.num_ops = n;
  if (w.code == "FIX") {
    get_so_from_fix(b.system_code, b.centre_code, b.lattice_code, n, a.rot, a.tr, b.lattice_symbol,
                    b.centre_at, b.lattice_letter);
    group.num_generators = std::max(n - 1, 0);
  } else {
    int indep = 0;
    get_so_from_gener(b.system_code, b.centre_code, b.lattice_code, b.num_ops, a.rot, a.tr,
                      b.lattice_symbol, b.centre_at, indep, b.lattice_letter);
    group.num_generators = std::max(indep, 0);
  }
  group.setting_type = "Non-Conventional (user-given operators)";
  return b;
}

// The way "HAL": a Hall symbol, of a row or not.
Built from_hall(const Way& w, const std::string& symbol, Space_Group& group, Arrays& a) {
  Built b;
  int nsym = 0;
  get_so_from_hall(b.system_code, b.centre_code, b.lattice_code, b.num_ops, a.rot, a.tr,
                   b.lattice_symbol, b.centre_at, nsym, w.key);
  if (err_symm) {
    if (trim(err_symm_mess).empty()) fail(" Wrong Hall symbol: " + trim(symbol));
    return b;
  }
  if (const auto* entry = entry_of(w))
    copy_row(*entry, group);
  else
    group.hall_symbol = cut(w.key, 16);
  group.setting_type = "Generated from Hall symbol";
  group.num_generators = std::max(nsym, 0);
  return b;
}

// The way "HMS": the Hermann-Mauguin builder, or for an origin choice or
// rhombohedral axes of a row (a ":" in the symbol) the row's Hall symbol.
Built from_hermann_mauguin(const Way& w, const std::string& symbol, Space_Group& group, Arrays& a) {
  Built b;
  const auto* entry = entry_of(w);
  const auto colon = symbol.find(':');
  const bool hall_used = colon != std::string::npos && entry;
  if (hall_used) {
    int nsym = 0;
    get_so_from_hall(b.system_code, b.centre_code, b.lattice_code, b.num_ops, a.rot, a.tr,
                     b.lattice_symbol, b.centre_at, nsym, entry->hall);
    group.num_generators = std::max(nsym, 0);
  } else {
    const std::string text =
        colon == std::string::npos ? w.builder_symbol : cut(symbol.substr(0, colon), 20);
    get_so_from_hms(b.system_code, b.centre_code, b.lattice_code, b.num_ops, a.rot, a.tr,
                    b.lattice_symbol, text);
  }
  if (err_symm) return b;
  if (entry)
    copy_row(*entry, group);
  else
    group.hm_symbol = cut(symbol, 20);
  if (hall_used) {
    group.setting_type = "Generated from Hall symbol";
  } else {
    group.setting_type = "IT (Generated from Hermann-Mauguin symbol)";
    group.num_generators = entry ? generators_of_number(entry->number) : 0;
  }
  return b;
}

// The generator texts of the International Tables' list, split at ";".
std::vector<std::string> it_generator_texts(const std::string& text) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (;;) {
    const auto semi = text.find(';', start);
    texts.push_back(
        trim(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
    if (semi == std::string::npos) return texts;
    start = semi + 1;
  }
}

// The way "ITC": the generators that the International Tables list.
std::optional<Built> from_it_generators(const Way& w, const std::string& symbol, Space_Group& group,
                                        Arrays& a) {
  std::string text;
  st::get_generators(w.key, text);
  if (st::err_symtab) {
    fail(" Problems in SpaceGroup: " + cut(w.key, 125) +
         " => the HM symbol or the number is incorrect");
    return std::nullopt;
  }
  const std::vector<std::string> texts = it_generator_texts(text);
  if (!read_generators(texts, static_cast<int>(texts.size()), a)) return std::nullopt;
  Built b;
  b.num_ops = static_cast<int>(texts.size());
  int indep = 0;
  get_so_from_gener(b.system_code, b.centre_code, b.lattice_code, b.num_ops, a.rot, a.tr,
                    b.lattice_symbol, b.centre_at, indep, b.lattice_letter);
  if (err_symm) return b;
  if (const auto* entry = entry_of(w)) {
    copy_row(*entry, group);
    group.setting_type = "Generated from explicit IT generators";
  } else {
    group.hm_symbol = cut(symbol, 20);
  }
  group.num_generators = std::max(indep, 0);
  return b;
}

// The builder of the way; nothing when it refused before building (the
// record then stays as it is).
std::optional<Built> build(const Way& w, const std::string& symbol,
                           const std::vector<std::string>* generators, const int* ngen,
                           Space_Group& group, Arrays& a) {
  if (w.code == "FIX" || w.code == "GEN") return from_operators(w, generators, ngen, group, a);
  if (w.code == "HAL") return from_hall(w, symbol, group, a);
  if (w.code == "HMS") return from_hermann_mauguin(w, symbol, group, a);
  return from_it_generators(w, symbol, group, a);
}

// The fields of every way, from the builder's outputs and the centring state.
void builder_fields(const Built& b, Space_Group& group) {
  group.crystal_system = crystal_system_name(b.system_code);
  if (b.lattice_code >= 1 && b.lattice_code <= 8)
    group.centring_text = centring_texts[b.lattice_code - 1];
  group.bravais_lattice = std::string(1, lat_letter);
  group.lattice_symbol = b.lattice_symbol;
  group.num_centring = num_lat;
  group.centring_vectors = lat_vectors;
  group.centre_code = b.centre_code;
  group.centrosymmetry = centre_text(b.centre_code);
  group.centre_at = b.centre_at;
  group.num_ops = b.num_ops;
}

// The full operator list: the reduced operators, their products with the
// inversion, then all of these with each further centring vector ("FIX":
// the operators as given). False (error state set) when the record cannot
// hold them.
bool full_operator_list(const Way& w, const Built& b, const Arrays& a, Space_Group& group) {
  const int n = b.num_ops;
  for (int i = 0; i < n && i < max_ops; ++i) group.ops[i] = Sym_Op{a.rot[i], a.tr[i]};
  if (w.code == "FIX") {
    group.multiplicity = std::min(n, max_ops);
    return true;
  }
  const int factor = (b.centre_code == 0 || b.centre_code == 2) ? 2 : 1;
  const int total = n * factor * std::max(num_lat, 1);
  if (total > max_ops) {
    fail(" Dimension of Table exceeded (II)");
    group.multiplicity = 0;
    return false;
  }
  int m = n;
  if (factor == 2) {
    const Vec3& c = b.centre_at;
    for (int i = 0; i < n; ++i) {
      Sym_Op& o = group.ops[n + i];
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) o.rot[r][k] = -a.rot[i][r][k];
      const Vec3& t = a.tr[i];
      o.tr = detail::reduce_cell(
          b.centre_code == 0 ? Vec3{2.0f * c[0] - t[0], 2.0f * c[1] - t[1], 2.0f * c[2] - t[2]}
                             : Vec3{-t[0], -t[1], -t[2]});
    }
    m = 2 * n;
  }
  int next = m;
  for (int j = 1; j < num_lat; ++j)
    for (int i = 0; i < m; ++i) {
      const Sym_Op& s = group.ops[i];
      const Vec3& c = lat_vectors[j];
      group.ops[next++] =
          Sym_Op{s.rot, detail::reduce_cell(Vec3{c[0] + s.tr[0], c[1] + s.tr[1], c[2] + s.tr[2]})};
    }
  group.multiplicity = total;
  return true;
}

// The operators are the group the symbol names: none repeats modulo the cell
// (translations of a lattice other than the letter's would count them
// twice), and a Hermann-Mauguin symbol of no row gives a group of the class
// it names. False (error state set, no operators) otherwise.
bool names_its_group(const Way& w, const std::string& symbol, Space_Group& group) {
  if (!distinct_operators(group)) {
    fail(" The operators of " + cut(trim(symbol), 60) +
         " repeat: its translations are not those of its lattice letter");
    group.num_ops = group.multiplicity = 0;
    return false;
  }
  if (w.code == "HMS" && w.row == 0) {
    const int order = hm_symbol_class_order(w.builder_symbol);
    if (order == 0 || rotation_count(group) != order) {
      fail(" The Hermann-Mauguin symbol " + cut(trim(symbol), 60) + " does not give its group");
      group.num_ops = group.multiplicity = 0;
      return false;
    }
  }
  return true;
}

// The operator (0-based) that is the inversion through the centre: the
// first product with the inversion of a derived list; in a list given whole
// ("FIX"), which holds no such product at that place, the last operator whose
// rotation is -1 (the one that set the centre).
int inversion_operator(const Way& w, const Space_Group& group) {
  if (w.code != "FIX") return group.num_ops;
  const Rot minus_one{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  int k = 0;
  for (int i = 0; i < group.multiplicity; ++i)
    if (group.ops[i].rot == minus_one) k = i;
  return k;
}

// The special Wyckoff positions of the setting; the number of sites written.
int wyckoff_positions(Space_Group& group) {
  if (trim(group.hm_symbol).empty()) return 0;
  const int w = st::wyckoff_info_by_hm(group.hm_symbol);
  if (w <= 0) return 0;
  const st::Wyckoff_Info_Entry& e = st::Wyckoff_Info[w - 1];
  return detail::wyckoff_sites(group, w, e.orbit.data(), e.num_orbits);
}

// A symbol of no table row that is no Hall symbol either: when it has the
// look of a Hermann-Mauguin symbol (a lattice letter first) the message says
// first that no setting of the table has it, so that a name of a setting
// that the table writes otherwise ("C -4 2 b") is not reported as a wrong
// Hall symbol; what the Hall reading found follows, for a Hall symbol
// mistyped.
void refuse_unknown_symbol(const Way& w, const std::string& symbol) {
  const std::string key = trim(w.key);
  if (!w.taken_as_hall || key.empty() ||
      std::string_view("PABCIRF").find(key[0]) == std::string_view::npos)
    return;
  std::string reading = trim(err_symm_mess);
  const std::string wrong_hall = "Wrong Hall symbol: ";
  if (upper(reading).rfind(upper(wrong_hall + key), 0) == 0)
    reading = reading.substr(wrong_hall.size() + key.size());
  else
    reading = ": " + reading;
  fail(" No setting of the table has the symbol " + cut(trim(symbol), 20) +
       ", nor is it a Hall symbol" + reading);
}

// The record from the way chosen; false (error state set) on a failure.
bool construct(const Way& w, const std::string& symbol, const std::vector<std::string>* generators,
               const int* ngen, Space_Group& group, Lists_Tail& tail) {
  Arrays arrays = fresh_arrays();
  const std::optional<Built> built = build(w, symbol, generators, ngen, group, arrays);
  if (!built) return false;
  builder_fields(*built, group);
  if (err_symm) {
    group.num_ops = 0;
    return false;
  }

  group.hexagonal = is_hexa(built->num_ops, arrays.rot);
  if (!full_operator_list(w, *built, arrays, group)) return false;
  if (!names_its_group(w, symbol, group)) return false;
  for (int i = 0; i < group.multiplicity; ++i)
    get_symsymbi(group.ops[i].rot, group.ops[i].tr, group.op_symbols[i]);
  tail.texts = group.multiplicity;
  if (w.row == 0) get_laue_pg(group, group.laue_class, group.point_group);
  if (built->centre_code == 0)
    group.centrosymmetry = cut(
        std::string(centre_text(0)) + "  Gen(-1):" + group.op_symbols[inversion_operator(w, group)],
        80);
  tail.sites = wyckoff_positions(group);
  return true;
}

}  // namespace

void set_spacegroup(const std::string& symbol, Space_Group& group,
                    const std::vector<std::string>* generators, const int* ngen,
                    const std::string& mode, bool force_hall) {
  init_err_symm();
  reset_to_default(group);
  Lists_Tail tail(group);
  for (auto& a : group.asym_unit) a[1] = 1.0f;
  tables();

  const std::optional<Way> way = trim(mode).empty()
                                     ? way_from_symbol(symbol, generators != nullptr, force_hall)
                                     : way_from_mode(symbol, mode);
  if (!way) return;
  if (!construct(*way, symbol, generators, ngen, group, tail)) refuse_unknown_symbol(*way, symbol);
}

}  // namespace crystallographic_symmetry
