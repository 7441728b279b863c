// Generators of a space group from the characters of its Hermann-Mauguin
// symbol, with translations chosen so that a centrosymmetric group has its
// inversion centre at the origin.
//
// get_so_from_hms reads as its steps: the symbol is split into its lattice
// letter and directions, the crystal system follows from them, the symbol is
// checked, and the generators of the system are built (for the tetragonal,
// trigonal, hexagonal and cubic systems with an extension operator that
// doubles them), then reduced into the cell.
#include <algorithm>
#include <cmath>
#include <optional>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

using detail::rot_mul;
using detail::rot_vec;

constexpr float half = 0.5f, quarter = 0.25f;

Rot diag(int a, int b, int c) { return Rot{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }
Rot rows(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return Rot{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

Vec3 add(const Vec3& a, const Vec3& b) { return Vec3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

int next_axis(int b) { return (b + 1) % 3; }
int third_axis(int b, int k) { return 3 - b - k; }

bool holds(const std::array<char, 4>& dir, char c) {
  return std::find(dir.begin(), dir.end(), c) != dir.end();
}

// ---------------------------------------------------------------- the symbol

// The symbol split: its lattice letter and the characters of up to three
// symmetry directions, c[i][j] = character j of direction i.
struct Split_Symbol {
  char letter = ' ';
  int lattice_code = 0;  // 1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F
  int ndir = 0;          // directions read
  int centric = 1;       // 0 once a slash shows a centre of symmetry
  HM_Directions c{};
};

// The text the symbol is read from: left-justified, at most 20 characters,
// upper case, without trailing blanks.
std::string prepared(const std::string& symbol) {
  std::string text = symbol;
  const auto first = text.find_first_not_of(' ');
  text = (first == std::string::npos) ? std::string() : text.substr(first);
  if (text.size() > 20) text.resize(20);
  string_utilities::ucase(text);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int lattice_code_of(char ch) {
  switch (ch) {
    case 'P':
      return 1;
    case 'A':
      return 2;
    case 'B':
      return 3;
    case 'C':
      return 4;
    case 'F':
      return 7;
    case 'I':
      return 5;
    case 'R':
      return 6;
    default:
      return 0;
  }
}

// The lattice letter first, then the directions: a blank closes a direction;
// a fourth group of characters writes into the third direction again and a
// fifth character of a direction over its fourth. Nothing when the first
// character is no lattice letter.
std::optional<Split_Symbol> split(const std::string& text) {
  Split_Symbol s;
  for (auto& d : s.c) d.fill(' ');
  s.ndir = -1;
  int pos = 0;
  bool open = false;
  for (char ch : text) {
    if (ch == ' ') {
      open = false;
      pos = 0;
      continue;
    }
    if (s.ndir < 0) {
      s.lattice_code = lattice_code_of(ch);
      if (s.lattice_code == 0) return std::nullopt;
      s.letter = ch;
      s.ndir = 0;
      continue;
    }
    if (!open) {
      s.ndir = std::min(s.ndir + 1, 3);
      open = true;
    }
    pos = std::min(pos + 1, 4);
    s.c[s.ndir - 1][pos - 1] = ch;
    if (ch == '/') s.centric = 0;
  }
  return s;
}

struct Crystal_System {
  int code = 0;  // 1 Triclinic .. 7 Cubic
  std::string lattice_symbol;
  bool short_monoclinic = false;  // one direction: the unique axis is b
};

Crystal_System crystal_system(const Split_Symbol& s) {
  const std::string L(1, s.letter);
  const auto& c = s.c;
  for (int j = 0; j < 4; ++j) {
    if (c[1][j] == '3') return {7, "c" + L};
    if (c[0][j] == '3') return {5, "h" + L};
    if (c[0][j] == '6') return {6, "hP"};
    if (c[0][j] == '4') return {4, "t" + L};
  }
  if (s.ndir < 2) {
    if (c[0][0] == '1' || c[0][0] == '-') return {1, "a" + L};
    return {2, "m" + L, true};
  }
  if (c[0][0] == '1' || c[1][0] == '1') return {2, "m" + L};
  return {3, "o" + L};
}

// The short monoclinic symbol as its full form with b unique.
HM_Directions full_monoclinic(const HM_Directions& c) {
  HM_Directions f = c;
  f[1] = c[0];
  f[0] = {'1', ' ', ' ', ' '};
  f[2] = {'1', ' ', ' ', ' '};
  return f;
}

// ---------------------------------------------------------------- generators

// The generators being built: R[k], T[k] in the caller's arrays.
struct Generators {
  std::vector<Rot>& R;
  std::vector<Vec3>& T;
  int num = 1;
  int centric = 1;
};

// The operator that doubles the generators of the higher systems: generator
// n + b is M after generator b, with translation t.
struct Extension {
  int n = 0;  // 0: none
  Rot M{};
  Vec3 t{};
};

void extend(const Extension& e, Generators& g) {
  for (int b = 0; b < e.n; ++b) {
    g.R[e.n + b] = rot_mul(e.M, g.R[b]);
    g.T[e.n + b] = add(e.t, rot_vec(e.M, g.T[b]));
  }
}

// The glide translation that a plane letter of direction b gives: A, B, C
// along their axes, N along the two axes other than b.
void glide_translation(char ch, int b, Vec3& t) {
  const int k = next_axis(b);
  switch (ch) {
    case 'A':
      t[0] = half;
      break;
    case 'B':
      t[1] = half;
      break;
    case 'C':
      t[2] = half;
      break;
    case 'N':
      t[k] = half;
      t[third_axis(b, k)] = half;
      break;
    default:
      break;
  }
}

void monoclinic(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  g.num = 2;
  int u = 1;
  for (int b = 0; b < 3; ++b)
    if (c[b][0] != '1') u = b;
  const int sign = (c[u][0] == '2') ? -1 : 1;
  g.R[1] = diag(sign, sign, sign);
  g.R[1][u][u] = -sign;
  for (int b = 0; b < 3; ++b) {
    if (c[b][0] == '2' && c[b][1] == '1') g.T[1][b] = half;
    for (int j = 0; j < 4; ++j) glide_translation(c[b][j], b, g.T[1]);
  }
}

// Orthorhombic generators 2 to 4, along a, b and c, before the finishing
// rules; true when a d-glide was read.
bool orthorhombic_axes(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  int F = -1;
  for (int b = 0; b < 3; ++b)
    if (c[b][0] == '2') F = 1;
  if (F < 0) g.centric = 0;
  bool dglide = false;
  for (int b = 0; b < 3; ++b) {
    const int sign = (c[b][0] == '2') ? -1 : 1;
    g.R[b + 1] = diag(F * sign, F * sign, F * sign);
    g.R[b + 1][b][b] = -F * sign;
    Vec3& tb = g.T[b + 1];
    if (c[b][0] == '2' && c[b][1] == '1') tb[b] = half;
    const int k = next_axis(b), o = third_axis(b, k);
    for (int j = 0; j < 4; ++j) {
      if (c[b][j] != 'D') {
        glide_translation(c[b][j], b, tb);
        continue;
      }
      dglide = true;
      if (g.centric == 1)
        tb = Vec3{quarter, quarter, quarter};
      else
        tb[k] = quarter, tb[o] = quarter;
    }
  }
  return dglide;
}

// The shift of origin that a centred orthorhombic group with mirrors needs
// for its centre to lie at the origin; nothing when it needs none.
std::optional<Vec3> centric_origin_shift(const Split_Symbol& s) {
  const char letter = s.letter;
  if (letter == 'P' || letter == 'F') return std::nullopt;
  bool mirror[3];
  int count = 0;
  for (int b = 0; b < 3; ++b) {
    mirror[b] = holds(s.c[b], 'M');
    if (mirror[b]) ++count;
  }
  Vec3 o{quarter, quarter, quarter};
  if (letter == 'I' && count == 2) return o;
  if (count == 0 || count == 3 || letter == 'I') return std::nullopt;
  const int k = letter == 'A' ? 0 : (letter == 'B' ? 1 : 2);
  if (mirror[k]) return std::nullopt;
  o[k] = 0.0f;
  return o;
}

// Finishing rule of a centrosymmetric orthorhombic group: each screw
// component the sum of the other two generators', then the origin shift.
void orthorhombic_centric(const Split_Symbol& s, Generators& g) {
  auto& T = g.T;
  auto sum1 = [](float a, float b) {
    const float v = a + b;
    return std::fabs(v - 1.0f) <= symbol_eps ? 0.0f : v;
  };
  T[1][0] = sum1(T[2][0], T[3][0]);
  T[2][1] = sum1(T[1][1], T[3][1]);
  T[3][2] = sum1(T[1][2], T[2][2]);
  const auto o = centric_origin_shift(s);
  if (!o) return;
  for (int k = g.num - 1; k >= 0; --k) {
    const Vec3 ro = rot_vec(g.R[k], *o);
    for (int i = 0; i < 3; ++i) {
      T[k][i] += (*o)[i] - ro[i];
      if (T[k][i] > 1.0f) T[k][i] -= 1.0f;
      if (T[k][i] < 0.0f) T[k][i] += 1.0f;
    }
  }
}

int diagonal_product(const Rot& r) { return r[0][0] * r[1][1] * r[2][2]; }

// Finishing rule of point group mm2: the twofold axis keeps its translation
// and the sums of the components are made whole.
void orthorhombic_mm2(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  auto& T = g.T;
  int v = 0;
  for (int k = 0; k < 4; ++k)
    if (diagonal_product(g.R[k]) == 1) v = k;
  const bool mn = (c[0][0] == 'M' && c[1][0] == 'N') || (c[1][0] == 'M' && c[2][0] == 'N') ||
                  (c[2][0] == 'M' && c[0][0] == 'N');
  for (int b = 0; b < 3; ++b) {
    const float sum = T[1][b] + T[2][b] + T[3][b];
    if (std::fabs(sum) < symbol_eps || std::fabs(sum - 1.0f) < symbol_eps) continue;
    if (mn) {
      T[b == 0 ? 3 : (b == 1 ? 1 : 2)][b] = half;
    } else {
      for (int k = 1; k < 4; ++k)
        if (k != v && std::fabs(T[k][b] - half) > symbol_eps) T[k][b] = half;
    }
  }
}

// Finishing rule of point group 222, by the number of screw axes.
void orthorhombic_222(Generators& g) {
  auto& T = g.T;
  const float screws = T[1][0] + T[2][1] + T[3][2];
  if (std::fabs(screws) < symbol_eps) return;
  if (screws <= half + symbol_eps) {
    if (T[1][0] >= symbol_eps)
      T[3][0] = half;
    else if (T[2][1] >= symbol_eps)
      T[1][1] = half;
    else
      T[2][2] = half;
  } else if (screws <= 1.0f + symbol_eps) {
    if (T[1][0] < 1.0e-6f)
      T[2][2] = half, T[3][1] = half;
    else if (T[2][1] < 1.0e-6f)
      T[3][0] = half, T[1][2] = half;
    else
      T[1][1] = half, T[2][0] = half;
  } else {
    T[1][1] = half, T[2][2] = half, T[3][0] = half;
  }
}

void orthorhombic(const Split_Symbol& s, Generators& g) {
  g.num = 4;
  if (orthorhombic_axes(s, g)) return;  // a d-glide needs nothing more
  if (g.centric == 0)
    orthorhombic_centric(s, g);
  else if (diagonal_product(g.R[1]) == -1 || diagonal_product(g.R[2]) == -1 ||
           diagonal_product(g.R[3]) == -1)
    orthorhombic_mm2(s, g);
  else
    orthorhombic_222(g);
}

// The translation of the fourfold generator (-y, x, z).
Vec3 fourfold_translation(const Split_Symbol& s, int centric) {
  const auto& c = s.c;
  Vec3 t2{};
  const char sc = c[0][1];
  if (sc == '1')
    t2[2] = quarter;
  else if (sc == '2')
    t2[2] = half;
  else if (sc == '3')
    t2[2] = 0.75f;
  bool any = false;
  if (c[0][2] == 'N' || (c[0][3] == 'N' && s.ndir == 3)) t2[0] = half, any = true;
  if ((c[0][3] == 'N' && s.ndir == 1) || (sc == '1' && centric == 1 && s.letter == 'I'))
    t2[1] = half, any = true;
  if (sc == '1' && centric == 0 && s.letter == 'I') {
    any = true;
    if (s.ndir == 1)
      t2[0] = 0.75f, t2[1] = quarter;
    else
      t2[0] = quarter, t2[1] = 0.75f;
  }
  if (!any && (c[1][1] == '1' || (c[0][3] != 'N' && c[1][0] == 'N' && c[2][0] == 'M')))
    t2[0] = half, t2[1] = half;
  return t2;
}

Extension tetragonal_extension(const Split_Symbol& s, int centric) {
  const auto& c = s.c;
  Extension e;
  e.n = 4;
  const char g2 = c[1][0], g3 = c[2][0];
  auto glide_row = [&] {
    e.M = diag(-1, 1, 1);
    if (g2 == 'C' || g2 == 'N') e.t[2] = half;
    if (g2 == 'B' || g2 == 'N') e.t[0] = half, e.t[1] = half;
  };
  if (centric == 0) {
    glide_row();
    if (c[0][2] == 'N' || c[0][3] == 'N') e.t[0] += half;
  } else if (g2 == '2' && g3 == '2') {
    e.M = rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
    if (c[1][1] == ' ' && s.letter != 'I' && c[0][1] != ' ') {
      if (c[0][1] == '1')
        e.t[2] = 0.75f;
      else if (c[0][1] == '2')
        e.t[2] = half;
      else if (c[0][1] == '3')
        e.t[2] = quarter;
    }
  } else if (g2 == '2') {
    e.M = diag(1, -1, -1);
    if (g3 == 'C') e.t[2] = half;
    if (g3 == 'D') e.t[2] = quarter, e.t[1] = half;
    if (c[1][1] == '1') e.t[0] = half, e.t[1] = half;
  } else {
    glide_row();
  }
  return e;
}

Extension tetragonal(const Split_Symbol& s, Generators& g) {
  auto& R = g.R;
  auto& T = g.T;
  g.num = (s.ndir == 3) ? 8 : 4;
  R[1] = rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  if (s.c[0][0] == '-') {
    for (auto& r : R[1])
      for (int& e : r) e = -e;
  } else {
    T[1] = fourfold_translation(s, g.centric);
  }
  R[2] = diag(-1, -1, 1);
  T[2] = add(rot_vec(R[1], T[1]), T[1]);
  R[3] = rot_mul(R[1], R[2]);
  T[3] = add(T[1], rot_vec(R[1], T[2]));
  if (s.ndir <= 1) return {};
  return tetragonal_extension(s, g.centric);
}

// Generators 2 to 6 of a sixfold axis, each the first applied to the one
// before, 1 subtracted from a component whenever its sum passes 1.
void sixfold(const Split_Symbol& s, Generators& g) {
  auto& R = g.R;
  auto& T = g.T;
  g.num = 6;
  R[1] = rows(1, -1, 0, 1, 0, 0, 0, 0, 1);
  const char screw = s.c[0][1];  // 61 to 65: 1/6 to 5/6 of c
  if (screw >= '1' && screw <= '5') T[1][2] = static_cast<float>(screw - '0') / 6.0f;
  for (int k = 2; k < 6; ++k) {
    R[k] = rot_mul(R[1], R[k - 1]);
    for (int i = 0; i < 3; ++i) {
      float v = T[1][i];
      for (int j = 0; j < 3; ++j) {
        v += static_cast<float>(R[1][i][j]) * T[k - 1][j];
        if (v > 1.0f) v -= 1.0f;
      }
      T[k][i] = v;
    }
  }
}

// Generators 2 and 3 of a threefold axis, and for -6 the three that carry
// the mirror; false when the symbol has nothing more to add.
bool threefold(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  auto& R = g.R;
  auto& T = g.T;
  R[1] = rows(0, -1, 0, 1, -1, 0, 0, 0, 1);
  if (c[0][1] == '1')
    T[1][2] = 1.0f / 3.0f;
  else if (c[0][1] == '2')
    T[1][2] = 2.0f / 3.0f;
  R[2] = rows(-1, 1, 0, -1, 0, 0, 0, 0, 1);
  T[2][2] = 2.0f * T[1][2];
  if (T[2][2] >= 1.0f) T[2][2] -= 1.0f;
  if (s.ndir <= 1 && c[0][1] != '6') return false;
  if (c[0][1] == '6') {
    g.num = 6;
    for (int k = 0; k < 3; ++k) {
      R[k + 3] = R[k];
      R[k + 3][2][2] = -1;
      T[k + 3] = Vec3{};
    }
    if (s.ndir <= 1) return false;
  }
  if (c[1][0] == 'C' || c[2][0] == 'C')
    for (int k = 3; k < 6; ++k) T[k][2] = half;
  return true;
}

Extension hexagonal_extension(const Split_Symbol& s, const Generators& g, int n) {
  const auto& c = s.c;
  Extension e;
  e.n = n;
  const char g2 = c[1][0], g3 = c[2][0];
  if (g2 == '1' && g3 == '2') {
    e.M = rows(0, -1, 0, -1, 0, 0, 0, 0, -1);
    e.t[2] = 2.0f * g.T[1][2];
    if (e.t[2] > 1.0f) e.t[2] -= 1.0f;
  } else if (g2 == '1') {
    e.M = rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
    if (g3 == 'C') e.t[2] = half;
  } else if (g2 == '2') {
    e.M = rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
    e.t[2] = 2.0f * g.T[1][2];
    if (c[0][0] == '3' && (c[0][1] == '1' || c[0][1] == '2')) e.t[2] = 0.0f;
  } else {
    e.M = rows(0, -1, 0, -1, 0, 0, 0, 0, 1);
    if (g2 == 'C') e.t[2] = half;
  }
  return e;
}

Extension trigonal_hexagonal(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  g.num = 3;
  const int n = (c[0][0] == '3' || (c[0][0] == '-' && c[0][1] == '3')) ? 3 : 6;
  if (c[0][0] == '-' && c[0][1] == '3') g.centric = 0;
  if (c[0][0] == '6') {
    sixfold(s, g);
    if (s.ndir <= 1) return {};
  } else if (!threefold(s, g)) {
    return {};
  }
  g.num *= 2;
  return hexagonal_extension(s, g, n);
}

Extension cubic_extension(const Split_Symbol& s) {
  Extension e;
  e.n = 12;
  const char g3 = s.c[2][0], screw = s.c[0][1];
  e.M = (g3 == '2') ? rows(0, 1, 0, 1, 0, 0, 0, 0, -1) : rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
  if (g3 == 'C') e.t[2] = half;
  for (int i = 0; i < 3; ++i) {
    if (g3 == 'N' || screw == '2') e.t[i] = half;
    if (g3 == 'D' || screw == '1' || screw == '3') e.t[i] = quarter;
  }
  if (screw == '1' && s.letter == 'P') e.t[0] = 0.75f;
  if ((screw == '1' && s.letter == 'I') || (screw == '3' && s.letter == 'P'))
    e.t[1] = 0.75f, e.t[2] = 0.75f;
  return e;
}

Extension cubic(const Split_Symbol& s, Generators& g) {
  const auto& c = s.c;
  auto& R = g.R;
  auto& T = g.T;
  g.num = (s.ndir == 3) ? 24 : 12;
  if (c[0][0] != '2' && c[0][0] != '4' && c[0][0] != '-') g.centric = 0;
  for (int b = 0; b < 3; ++b) {
    R[b + 1] = diag(-1, -1, -1);
    R[b + 1][b][b] = 1;
    const int k = next_axis(b), o = third_axis(b, k);
    if (c[0][0] == 'N') T[b + 1][k] = half, T[b + 1][o] = half;
    if (c[0][0] == 'D') T[b + 1][k] = quarter, T[b + 1][o] = quarter;
  }
  if ((c[0][0] == 'A' || c[2][0] == 'D' || c[0][1] == '3' || c[0][1] == '1') && s.letter != 'F') {
    T[1][0] = half, T[1][1] = half;
    T[2][1] = half, T[2][2] = half;
    T[3][2] = half, T[3][0] = half;
  }
  // The threefold axis along a + b + c: rows exchanged cyclically.
  for (int k = 0; k < 4; ++k) {
    R[k + 4] = Rot{R[k][1], R[k][2], R[k][0]};
    T[k + 4] = Vec3{T[k][1], T[k][2], T[k][0]};
    R[k + 8] = Rot{R[k][2], R[k][0], R[k][1]};
    T[k + 8] = Vec3{T[k][2], T[k][0], T[k][1]};
  }
  if (g.num == 12) return {};
  return cubic_extension(s);
}

// The generators of the system (generator 1 the identity), extended.
void build_generators(const Split_Symbol& s, int system_code, Generators& g) {
  Extension e;
  switch (system_code) {
    case 1:
      if (s.c[0][0] == '-') g.centric = 0;
      break;
    case 2:
      monoclinic(s, g);
      break;
    case 3:
      orthorhombic(s, g);
      break;
    case 4:
      e = tetragonal(s, g);
      break;
    case 5:
    case 6:
      e = trigonal_hexagonal(s, g);
      break;
    case 7:
      e = cubic(s, g);
      break;
    default:
      break;
  }
  extend(e, g);
}

}  // namespace

void get_so_from_hms(int& system_code, int& centre_code, int& lattice_code, int& num_gen,
                     std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                     std::string& lattice_symbol, const std::string& symbol) {
  if (gen_rot.size() < 48) gen_rot.resize(48);
  if (gen_tr.size() < 48) gen_tr.resize(48);
  lattice_code = 0;
  num_gen = 1;
  std::fill(gen_rot.begin(), gen_rot.begin() + 24, Rot{});
  std::fill(gen_tr.begin(), gen_tr.begin() + 24, Vec3{});
  gen_rot[0] = diag(1, 1, 1);
  init_err_symm();

  auto split_symbol = split(prepared(symbol));
  if (!split_symbol) {
    detail::fail(" Wrong space-group symbol: " + symbol);
    return;
  }
  Split_Symbol& s = *split_symbol;
  lattice_code = s.lattice_code;
  const Crystal_System system = crystal_system(s);
  system_code = system.code;
  lattice_symbol = system.lattice_symbol;
  if (system.short_monoclinic) s.c = full_monoclinic(s.c);

  check_symbol_hm(s.c);
  if (err_symm) return;
  latsym(std::string(1, s.letter));

  Generators g{gen_rot, gen_tr, 1, s.centric};
  build_generators(s, system_code, g);
  num_gen = g.num;
  mod_trans(num_gen, g.centric, gen_tr, &centre_code);
}

}  // namespace crystallographic_symmetry
