// Centring and lattice type; crystal system, Laue class and point group.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "symmetry/crystallographic_symmetry.h"

namespace crystallographic_symmetry {

namespace {

using detail::fail;

// Rounds each component to the nearest twelfth, so 1/3 held as 0.3333 gives 4 and 2/3 gives 8.
// Nothing is reduced into the cell: -1/2 gives -6 and will not match the 6 of the table below.
std::array<int, 3> twelfths(const Vec3& v) {
  return {static_cast<int>(std::lround(12.0f * v[0])), static_cast<int>(std::lround(12.0f * v[1])),
          static_cast<int>(std::lround(12.0f * v[2]))};
}

// The standard centring vectors in twelfths and the letters they raise.
constexpr std::array<std::array<int, 3>, 6> standard_twelfths = {
    {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};
constexpr char standard_letter[6] = {'A', 'B', 'C', 'I', 'R', 'R'};

// Returns the position in standard_twelfths, or -1 for a vector that is none of them. Positions 4
// and 5 both belong to R, which lattice_type folds together.
int standard_index(const Vec3& v) {
  const auto t = twelfths(v);
  for (int k = 0; k < 6; ++k)
    if (t == standard_twelfths[k]) return k;
  return -1;
}

// The position plus one is the Laue number. The last two texts are second spellings of entries 13
// and 14, and get_laue_num maps them back to those numbers.
const char* const laue_texts[16] = {"-1",    "2/m",  "mmm",  "4/m",  "4/mmm", "-3 R",
                                    "-3m R", "-3",   "-3m1", "-31m", "6/m",   "6/mmm",
                                    "m-3",   "m-3m", "m3",   "m3m"};
const char* const pg_texts[39] = {"1",    "-1",    "2",  "m",   "2/m", "222",  "mm2", "m2m",
                                  "2mm",  "mmm",   "4",  "-4",  "4/m", "422",  "4mm", "-42m",
                                  "-4m2", "4/mmm", "3",  "-3",  "32",  "3m",   "-3m", "312",
                                  "31m",  "-31m",  "6",  "-6",  "6/m", "622",  "6mm", "-62m",
                                  "-6m2", "6/mmm", "23", "m-3", "432", "-43m", "m-3m"};

}  // namespace

// ---------------------------------------------------------------- centring

void latsym(const std::string& lattice_letter, const int* num_vec,
            const std::vector<Vec3>* vectors) {
  init_err_symm();
  char letter = ' ';
  // A leading "-" or blank is skipped, so "-P" is read as P; a text with nothing else leaves the
  // blank letter, which ends in the default case as an error.
  for (char c : lattice_letter)
    if (c != '-' && c != ' ') {
      letter = c;
      break;
    }
  // The count includes the null vector that stays in slot 0, so P ends with 1 and F with 4.
  num_lat = 1;
  lat_vectors = {};
  constexpr float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  const char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  // Appends behind the null vector. Codes 1 to 7 follow the order P A B C I R F, which the
  // closure's conventional_centring and lattice_letters index by; a change here must be made there
  // too.
  auto set = [&](char l, int code, std::initializer_list<Vec3> vs) {
    lat_letter = l;
    lat_code = code;
    for (const Vec3& v : vs) lat_vectors[num_lat++] = v;
  };
  switch (up) {
    case 'P':
      set('P', 1, {});
      break;
    case 'A':
      set('A', 2, {Vec3{0, h, h}});
      break;
    case 'B':
      set('B', 3, {Vec3{h, 0, h}});
      break;
    case 'C':
      set('C', 4, {Vec3{h, h, 0}});
      break;
    case 'I':
      set('I', 5, {Vec3{h, h, h}});
      break;
    case 'R':
      set('R', 6, {Vec3{t2, t1, t1}, Vec3{t1, t2, t2}});
      break;
    case 'F':
      set('F', 7, {Vec3{h, h, 0}, Vec3{h, 0, h}, Vec3{0, h, h}});
      break;
    case 'Z':
      if (num_vec && vectors) {
        lat_letter = 'Z';
        lat_code = 8;
        // Three limits apply: the count given, the slots left beside the null vector, and the
        // vectors really present. A count of zero or less adds none and leaves Z with the null
        // vector alone.
        const int n = std::min({*num_vec, max_centring - 1, static_cast<int>(vectors->size())});
        for (int k = 0; k < n; ++k) lat_vectors[num_lat++] = (*vectors)[k];
      } else {
        lat_letter = letter;
        fail("Unconventional Lattice Symbol Z needs centring vectors");
      }
      break;
    default:
      // On this path num_lat is already back to 1 but lat_code keeps its former value, so callers
      // must go by the error state, as get_so_from_gener does with err_symm.
      lat_letter = letter;
      fail(std::string("Wrong Lattice Symbol ") + letter);
  }
}

// The size of vectors is the room for the result, not the number of vectors given: num_vec holds
// that on entry and the completed count on return. The caller must size the array beforehand, as
// nothing here grows it.
void get_centring_vectors(int& num_vec, std::vector<Vec3>& vectors) {
  const int cap = static_cast<int>(vectors.size());
  const int n = std::min(num_vec, cap);
  if (n <= 0) return;
  // The number of steps after which multiples of a vector return to a lattice point, taken from
  // its smallest positive component: (2/3, 1/3, 1/3) gives max(1.5, 3, 3) = 3. It relies on one
  // component being 1 over that number.
  auto period = [&](const Vec3& v) {
    float m = 0.0f;
    for (float c : v)
      if (std::fabs(c) > symbol_eps) m = std::max(m, 1.0f / c);
    return static_cast<int>(std::lround(m));
  };
  // With one vector only its multiples 2 to m-1 are new, since multiple m is a lattice point. For
  // (2/3, 1/3, 1/3), m is 3 and h = 2 gives (4/3, 2/3, 2/3), reduced to (1/3, 2/3, 2/3); a vector
  // of halves has m = 2 and adds nothing.
  if (n == 1) {
    const int m = period(vectors[0]);
    int count = 1;
    for (int h = 2; h <= m - 1 && count < cap; ++h) {
      const Vec3 v{h * vectors[0][0], h * vectors[0][1], h * vectors[0][2]};
      vectors[count++] = detail::reduce_cell(v);
    }
    num_vec = std::max(1, count);
    return;
  }
  // Only the first three vectors are combined; later ones stay in the list and serve in the search
  // for duplicates. New sums go behind all the given vectors.
  const int nb = std::min(n, 3);
  int m[3] = {1, 1, 1};
  for (int k = 0; k < nb; ++k) m[k] = std::max(period(vectors[k]), 1);
  const Vec3 v1 = vectors[0], v2 = vectors[1], v3 = nb == 3 ? vectors[2] : Vec3{};
  int count = num_vec;
  for (int a = 0; a < m[0]; ++a)
    for (int b = 0; b < m[1]; ++b)
      for (int c = 0; c < (nb == 3 ? m[2] : 1); ++c) {
        // This test must come before the search below, which reads vectors[k] up to count: it also
        // stops a num_vec larger than the array from reading past its end.
        if (count >= cap) {
          num_vec = count;
          return;
        }
        Vec3 v{};
        for (int i = 0; i < 3; ++i) v[i] = a * v1[i] + b * v2[i] + c * v3[i];
        v = detail::reduce_cell(v);
        // Drops sums that fall on a lattice point, among them a = b = c = 0. The tolerance absorbs
        // the rounding of thirds and sixths in float.
        if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < 0.0006f) continue;
        bool known = false;
        // The given vectors turn up again as sums (a = 1, b = c = 0), so the search covers them as
        // well as the new ones. From (0, 1/2, 1/2) and (1/2, 0, 1/2) only (1/2, 1/2, 0) is added,
        // giving the three vectors of F.
        for (int k = 0; k < count && !known; ++k)
          known = std::fabs(v[0] - vectors[k][0]) + std::fabs(v[1] - vectors[k][1]) +
                      std::fabs(v[2] - vectors[k][2]) <
                  0.0006f;
        if (!known) vectors[count++] = v;
      }
  num_vec = count;
}

namespace {

// Shared by get_lattice_type (strict: any unknown vector or more than three
// gives Z) and max_conv_lattice_type (unknown vectors passed over).
char lattice_type(int num_vec, const std::vector<Vec3>& vectors, bool strict) {
  if (num_vec <= 0) return 'P';
  if (strict && num_vec > 3) return 'Z';
  bool raised[5] = {false, false, false, false, false};  // A B C I R
  const int n = std::min<int>(num_vec, static_cast<int>(vectors.size()));
  for (int k = 0; k < n; ++k) {
    const int s = standard_index(vectors[k]);
    if (s < 0) {
      if (strict) return 'Z';
      continue;
    }
    // Positions 4 and 5 both raise R, so either of its two vectors is enough.
    raised[std::min(s, 4)] = true;
  }
  // Two different face centrings imply the third, as their sum is its vector: {0, 6, 6} + {6, 0,
  // 6} is {6, 6, 0} modulo 12. Hence any two mean F.
  if ((raised[0] && (raised[1] || raised[2])) || (raised[1] && raised[2])) return 'F';
  char l = 'P';
  const char order[5] = {'A', 'B', 'C', 'I', 'R'};
  for (int k = 0; k < 5; ++k)
    if (raised[k]) l = order[k];
  return l;
}

}  // namespace

void get_lattice_type(int num_vec, const std::vector<Vec3>& vectors, std::string& lattice_letter) {
  lattice_letter = std::string(1, lattice_type(num_vec, vectors, true));
}

void max_conv_lattice_type(int num_vec, const std::vector<Vec3>& vectors,
                           std::string& lattice_letter) {
  lattice_letter = std::string(1, lattice_type(num_vec, vectors, false));
}

// ---------------------------------------------------------------- crystal system

std::string crystal_system_name(int system_code) {
  static const char* const names[7] = {"Triclinic",    "Monoclinic", "Orthorhombic", "Tetragonal",
                                       "Rhombohedral", "Hexagonal",  "Cubic"};
  return (system_code >= 1 && system_code <= 7) ? names[system_code - 1] : "unknown";
}

// Proper and improper axes are counted together, so the list must hold one operator of each pair
// related by the inversion, without centring copies. The reduced list of mmm has three 2-folds and
// is orthorhombic; all eight operators would count six and miss that test. An empty list gives
// triclinic, and an unknown rotation leaves both outputs untouched.
void get_crystal_system_r_op(int n, const std::vector<Rot>& rot, int& system_code,
                             char& family_letter) {
  int c2 = 0, c3 = 0, c4 = 0, c6 = 0;
  const int m = std::min<int>(n, static_cast<int>(rot.size()));
  for (int k = 0; k < m; ++k) {
    switch (axes_rotation(rot[k])) {
      case 1:
      case -1:
        break;
      case 2:
      case -2:
        ++c2;
        break;
      case 3:
      case -3:
        ++c3;
        break;
      case 4:
      case -4:
        ++c4;
        break;
      case 6:
      case -6:
        ++c6;
        break;
      default:
        fail(" Axes rotation wrong");
        return;
    }
  }
  // The order of the tests matters: a hexagonal group also has two 3-folds, and the group 4 also
  // has one 2-fold, so the higher axes must be tried first.
  if (c3 == 8)
    system_code = 7, family_letter = 'c';
  else if (c6 == 2)
    system_code = 6, family_letter = 'h';
  else if (c3 == 2)
    system_code = 5, family_letter = 'h';
  else if (c4 == 2)
    system_code = 4, family_letter = 't';
  else if (c2 == 3)
    system_code = 3, family_letter = 'o';
  else if (c2 == 1)
    system_code = 2, family_letter = 'm';
  else
    system_code = 1, family_letter = 'a';
}

void get_crystal_system_r_st(int n, const std::vector<std::string>& ops, int& system_code,
                             char& family_letter) {
  const int m = std::min<int>(n, static_cast<int>(ops.size()));
  std::vector<Rot> rot(static_cast<std::size_t>(std::max(m, 0)));
  for (int k = 0; k < m; ++k) read_xsym(ops[k], 1, rot[k]);
  get_crystal_system_r_op(m, rot, system_code, family_letter);
}

namespace {

// The rotations of the reduced operators counted by kind: proper[o] and
// improper[o] for the orders o = 1, 2, 3, 4, 6, with the first 2-fold and the
// first mirror.
struct Kind_Counts {
  // Indexed directly by order, so slots 0 and 5 stay unused; improper[1] counts the inversion and
  // improper[2] the mirrors.
  std::array<int, 7> proper{}, improper{};
  int total = 0;
  int first2 = -1, first_mirror = -1;
};

// Nothing (error state set) for a rotation of no crystallographic kind.
std::optional<Kind_Counts> count_kinds(const Space_Group& g) {
  Kind_Counts c;
  const int nops = std::min(g.num_ops, static_cast<int>(g.ops.size()));
  for (int k = 0; k < nops; ++k) {
    const int kind = axes_rotation(g.ops[k].rot);
    const int order = std::abs(kind);
    // Besides rejecting impossible rotations, this keeps the index below within the seven slots.
    if (order == 0 || order == 5 || order > 6) {
      fail(" Rotation Not Determined");
      return std::nullopt;
    }
    ++(kind > 0 ? c.proper : c.improper)[order];
    if (kind == 2 && c.first2 < 0) c.first2 = k;
    if (kind == -2 && c.first_mirror < 0) c.first_mirror = k;
    ++c.total;
  }
  return c;
}

// The entry among the reference rotations (cubic or hexagonal) of operator
// op, a 2-fold or a mirror, counted as its proper partner's; 0 for none.
int reference_entry(const Space_Group& g, int op, bool hex) {
  // The index is -1 when count_kinds met no such operator; the 0 returned matches none of the
  // entries the callers compare with.
  if (op < 0) return 0;
  int e = 0;
  searchop(g.ops[op].rot, hex ? 25 : 1, hex ? 36 : 24, e);
  // Moves a negative entry into the numbers used for mirrors: on cubic axes -4 becomes 28, on
  // hexagonal axes -34 becomes 22. So 34 for a 2-fold and 22 for a mirror in trigonal_classes name
  // the same reference rotation.
  if (e < 0) e = hex ? -e - 12 : 24 - e;
  return e;
}

// An empty string means the counts fit no class; pg can be empty while laue is known.
struct Classes {
  std::string laue, pg;
};

Classes cubic_classes(const Kind_Counts& c, bool acentric) {
  if (c.total == 12) return {"m-3", acentric ? "23" : "m-3"};
  if (c.total != 24) return {};
  if (!acentric) return {"m-3m", "m-3m"};
  return {"m-3m", c.proper[4] == 6 ? "432" : (c.improper[4] == 6 ? "-43m" : "")};
}

Classes hexagonal_classes(const Space_Group& g, const Kind_Counts& c, bool acentric) {
  if (c.total == 6) {
    // With a centre the list may hold either partner of each pair, so the split into proper and
    // improper says nothing and the total alone decides.
    if (!acentric) return {"6/m", "6/m"};
    return {"6/m", c.proper[6] == 2 ? "6" : (c.improper[6] == 2 ? "-6" : "")};
  }
  if (c.total != 12) return {};
  if (!acentric) return {"6/mmm", "6/mmm"};
  Classes k{"6/mmm", ""};
  if (c.improper[6] == 2) k.pg = reference_entry(g, c.first2, true) == 31 ? "-62m" : "-6m2";
  if (c.proper[6] == 2) {
    // The seven 2-folds of 622 are the one along c, which is the square of no listed order but the
    // cube of the 6-fold, and six across it; 1 + 7 + two 3-folds + two 6-folds make the total of
    // 12.
    if (c.proper[2] == 7)
      k.pg = "622";
    else if (c.improper[2] == 6)
      k.pg = "6mm";
  }
  return k;
}

// Trigonal groups: on hexagonal axes the 2-folds (or mirrors) along a or
// along a + b tell 312 from 321 (31m from 3m1).
Classes trigonal_classes(const Space_Group& g, const Kind_Counts& c, bool acentric) {
  if (c.total == 3) return {"-3", acentric ? "3" : "-3"};
  if (c.total != 6) return {};
  if (!g.hexagonal) {
    if (!acentric) return {"-3m", "-3m"};
    return {"-3m", c.proper[2] == 3 ? "32" : (c.improper[2] == 3 ? "3m" : "")};
  }
  if (!acentric)
    return reference_entry(g, c.first_mirror, true) == 22 ? Classes{"-31m", "-31m"}
                                                          : Classes{"-3m", "-3m"};
  Classes k;
  if (c.proper[2] == 3)
    k = reference_entry(g, c.first2, true) == 34 ? Classes{"-31m", "312"} : Classes{"-3m", "32"};
  if (c.improper[2] == 3)
    k = reference_entry(g, c.first_mirror, true) == 22 ? Classes{"-31m", "31m"}
                                                       : Classes{"-3m", "3m"};
  return k;
}

Classes tetragonal_classes(const Space_Group& g, const Kind_Counts& c, bool acentric) {
  if (c.total == 4) {
    if (!acentric) return {"4/m", "4/m"};
    return {"4/m", c.proper[4] == 2 ? "4" : (c.improper[4] == 2 ? "-4" : "")};
  }
  if (c.total != 8) return {};
  if (!acentric) return {"4/mmm", "4/mmm"};
  Classes k{"4/mmm", ""};
  // Entry 28 is the mirror partner of reference rotation 4, which lower_classes reads as the
  // 2-fold along a. A mirror normal to a puts m in the second place of the symbol.
  if (c.improper[4] == 2) k.pg = reference_entry(g, c.first_mirror, false) == 28 ? "-4m2" : "-42m";
  if (c.proper[4] == 2) {
    if (c.proper[2] == 5)
      k.pg = "422";
    else if (c.improper[2] == 4)
      k.pg = "4mm";
  }
  return k;
}

// Orthorhombic (mm2 in the orientation its 2-fold gives), monoclinic and
// triclinic groups.
Classes lower_classes(const Space_Group& g, const Kind_Counts& c, bool acentric) {
  // Taken together because, with a centre, a 2-fold and its mirror partner stand for each other in
  // the reduced list.
  const int twofold = c.proper[2] + c.improper[2];
  if (twofold == 3) {
    if (!acentric) return {"mmm", "mmm"};
    if (c.proper[2] == 3) return {"mmm", "222"};
    if (c.improper[2] != 2) return {"mmm", ""};
    const int e = reference_entry(g, c.first2, false);
    return {"mmm", e == 3 ? "m2m" : (e == 4 ? "2mm" : "mm2")};
  }
  if (twofold == 1) return {"2/m", acentric ? (c.proper[2] == 1 ? "2" : "m") : "2/m"};
  if (c.total == 1) return {"-1", acentric ? "1" : "-1"};
  return {};
}

}  // namespace

void get_laue_pg(const Space_Group& g, std::string& laue_class, std::string& point_group) {
  laue_class.clear();
  point_group.clear();
  init_err_symm();
  if (g.num_ops <= 0) {
    fail(" No symmetry operators are given");
    return;
  }
  const std::optional<Kind_Counts> c = count_kinds(g);
  if (!c) return;
  // Codes 0 and 2 both mean a centre, off and at the origin, as the closure's reduce sets them.
  const bool acentric = g.centre_code == 1;
  Classes k;
  // The same precedence as in get_crystal_system_r_op: hexagonal must come before trigonal, since
  // both have two 3-folds.
  if (c->proper[3] + c->improper[3] == 8)
    k = cubic_classes(*c, acentric);
  else if (c->proper[6] + c->improper[6] == 2)
    k = hexagonal_classes(g, *c, acentric);
  else if (c->proper[3] + c->improper[3] == 2)
    k = trigonal_classes(g, *c, acentric);
  else if (c->proper[4] + c->improper[4] == 2)
    k = tetragonal_classes(g, *c, acentric);
  else
    k = lower_classes(g, *c, acentric);
  laue_class = k.laue;
  point_group = k.pg;
}

void get_laue_str(int number, std::string& text) {
  init_err_symm();
  if (number < 1 || number > 16) {
    fail(" Laue Number Incorrect");
    return;
  }
  text = laue_texts[number - 1];
}

void get_pointgroup_str(int number, std::string& text) {
  init_err_symm();
  if (number < 1 || number > 39) {
    fail(" Point Group Number Incorrect");
    return;
  }
  text = pg_texts[number - 1];
}

int get_laue_num(const std::string& text) {
  // The first trim makes the cut count from the first visible character, the second removes blanks
  // the cut leaves at the end. Five characters just hold the longest names, such as "4/mmm" and
  // "-3m R"; what follows is ignored.
  const std::string t = detail::trim(detail::trim(text).substr(0, 5));
  for (int k = 0; k < 16; ++k)
    if (t == laue_texts[k]) return k == 14 ? 13 : (k == 15 ? 14 : k + 1);
  return 0;
}

// The inverse of get_pointgroup_str. The comparison is case-sensitive, and a name not in the table
// gives 0 without setting the error state.
int get_pointgroup_num(const std::string& text) {
  const std::string t = detail::trim(detail::trim(text).substr(0, 5));
  for (int k = 0; k < 39; ++k)
    if (t == pg_texts[k]) return k + 1;
  return 0;
}

}  // namespace crystallographic_symmetry
