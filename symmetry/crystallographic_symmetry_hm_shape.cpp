// Whether a text is a Hermann-Mauguin space-group symbol: a lattice letter and
// one to three symmetry directions that together name a crystal class in one
// of its orientations, with screw axes and glide planes that the directions
// can hold. set_spacegroup uses it to tell a Hermann-Mauguin symbol that is in
// no table row from a Hall symbol, so that neither is ever built as the other.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace crystallographic_symmetry {

namespace {

bool plane(char c) { return std::string_view("ABCDMN").find(c) != std::string_view::npos; }

// One direction: its point-group form ("2", "-4", "m", "4/m") and the glide
// letter it holds (blank for none). False when the characters are no
// direction of a Hermann-Mauguin symbol.
bool direction(std::string_view w, std::string& form, char& glide, bool& screw) {
  glide = ' ';
  screw = false;
  if (w.size() == 1 && plane(w[0])) {
    form = "m";
    glide = w[0];
    return true;
  }
  std::size_t p = 0;
  const bool bar = w[0] == '-';
  if (bar) ++p;
  if (p >= w.size() || std::string_view("12346").find(w[p]) == std::string_view::npos) return false;
  const char n = w[p++];
  if (bar && n == '2') return false;  // -2 is written m
  if (p < w.size() && w[p] >= '1' && w[p] <= '5') {
    if (bar || w[p] >= n) return false;  // screws 21, 31, 32, 41..43, 61..65
    screw = true;
    ++p;
  }
  form = (bar ? "-" : "") + std::string(1, n);
  if (p == w.size()) return true;
  if (bar || (n != '2' && n != '4' && n != '6') || p + 2 != w.size() || w[p] != '/' ||
      !plane(w[p + 1]))
    return false;
  form += "/m";
  glide = w[p + 1];
  return true;
}

bool in(const std::string& f, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (f == s) return true;
  return false;
}

}  // namespace

int hm_symbol_class_order(const std::string& symbol) {
  std::string s;
  for (char c : symbol) s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return 0;
  s = s.substr(b);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() < 3 || std::string_view("PABCIRF").find(s[0]) == std::string_view::npos ||
      s[1] != ' ')
    return 0;
  const char L = s[0];
  std::vector<std::string> form;
  std::vector<char> glide;
  std::vector<bool> screws;
  for (std::size_t i = 1; i < s.size();) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) {
      std::string f;
      char g;
      bool sc;
      if (form.size() == 3 || !direction(std::string_view(s).substr(i, j - i), f, g, sc)) return 0;
      form.push_back(f);
      glide.push_back(g);
      screws.push_back(sc);
    }
    i = j;
  }
  const std::size_t n = form.size();
  auto f = [&](std::size_t k) { return k < n ? form[k] : std::string(); };
  auto m_or_2m = [](const std::string& x) { return x == "m" || x == "2/m"; };
  auto two_m = [](const std::string& x) { return x == "2" || x == "m" || x == "2/m"; };
  // A glide plane normal to an axis of the cell cannot glide along that axis.
  auto glide_not = [&](std::size_t k, char letter) { return glide[k] != letter; };

  // Cubic: the second direction is the 3-fold.
  if (n >= 2 && (f(1) == "3" || f(1) == "-3")) {
    if (L != 'P' && L != 'I' && L != 'F') return 0;
    if (!glide_not(0, 'A')) return 0;
    if (n == 2) {
      if (f(0) == "2" && f(1) == "3") return 12;
      if (m_or_2m(f(0)) && f(1) == "-3") return 24;
      return 0;
    }
    if (f(0) == "4" && f(1) == "3" && f(2) == "2") return 24;
    if (f(0) == "-4" && f(1) == "3" && f(2) == "m") return 24;
    if ((f(0) == "m" || f(0) == "4/m") && f(1) == "-3" && m_or_2m(f(2))) return 48;
    return 0;
  }
  const std::string& a = form[0];
  // Tetragonal and hexagonal: the main axis first.
  if (in(a, {"4", "-4", "4/m", "6", "-6", "6/m"})) {
    const bool hex = a[a.size() > 1 && a[0] == '-' ? 1 : 0] == '6';
    if (hex ? L != 'P' : (L == 'A' || L == 'B' || L == 'R')) return 0;
    if (!glide_not(0, 'C')) return 0;
    // In the C and F cells of the tetragonal classes the directions of the
    // symbol lie along the diagonals of the primitive cell; only their plain
    // rotations and mirrors are read here.
    if (!hex && (L == 'C' || L == 'F'))
      for (std::size_t k = 0; k < n; ++k)
        if (screws[k] || (glide[k] != ' ' && glide[k] != 'M')) return 0;
    const int base = hex ? 6 : 4;
    if (n == 1) return a.find("/m") != std::string::npos ? 2 * base : base;
    if (n != 3) return 0;
    if (hex && (glide[1] != ' ' && glide[1] != 'M' && glide[1] != 'C')) return 0;
    if (hex && (glide[2] != ' ' && glide[2] != 'M' && glide[2] != 'C')) return 0;
    if (a == "4" || a == "6")
      return ((f(1) == "2" && f(2) == "2") || (f(1) == "m" && f(2) == "m")) ? 2 * base : 0;
    if (a == "-4" || a == "-6")
      return ((f(1) == "2" && f(2) == "m") || (f(1) == "m" && f(2) == "2")) ? 2 * base : 0;
    return (m_or_2m(f(1)) && m_or_2m(f(2))) ? 4 * base : 0;
  }
  // Trigonal.
  if (a == "3" || a == "-3") {
    if (L != 'P' && L != 'R') return 0;
    const int base = a == "3" ? 3 : 6;
    if (n == 1) return base;
    std::string second;
    if (n == 2) {
      if (L != 'R') return 0;
      second = f(1);
    } else {
      if (L != 'P' || (f(1) == "1") == (f(2) == "1")) return 0;
      second = f(1) == "1" ? f(2) : f(1);
    }
    const char g = n == 2 ? glide[1] : (f(1) == "1" ? glide[2] : glide[1]);
    if (g != ' ' && g != 'M' && g != 'C') return 0;
    if (a == "3") return (second == "2" || second == "m") ? 6 : 0;
    return (second == "m" || second == "2/m") ? 12 : 0;
  }
  if (L == 'R') return 0;
  // Triclinic and short monoclinic symbols.
  if (n == 1) {
    if (a == "1") return 1;
    if (a == "-1") return 2;
    if (!two_m(a) || !glide_not(0, 'B')) return 0;
    return a == "2/m" ? 4 : 2;
  }
  if (n != 3) return 0;
  // Full monoclinic symbols: two directions 1 and the unique one.
  int ones = 0, unique = -1;
  for (std::size_t k = 0; k < 3; ++k) {
    if (form[k] == "1")
      ++ones;
    else
      unique = static_cast<int>(k);
  }
  const char axis_letter[3] = {'A', 'B', 'C'};
  if (ones == 2) {
    if (!two_m(form[unique]) || !glide_not(unique, axis_letter[unique])) return 0;
    return form[unique] == "2/m" ? 4 : 2;
  }
  if (ones != 0) return 0;
  // Orthorhombic.
  for (std::size_t k = 0; k < 3; ++k)
    if (!two_m(form[k]) || !glide_not(k, axis_letter[k])) return 0;
  int twos = 0, ms = 0;
  for (const auto& x : form) {
    twos += x == "2";
    ms += x == "m";
  }
  if (twos == 3) return 4;
  if (twos == 1 && ms == 2) return 4;
  if (twos == 0) return 8;
  return 0;
}

}  // namespace crystallographic_symmetry
