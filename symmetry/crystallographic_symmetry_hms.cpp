// Generators of a space group from the characters of its Hermann-Mauguin
// symbol, with translations chosen so that a centrosymmetric group has its
// inversion centre at the origin.
#include <algorithm>
#include <cmath>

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

}  // namespace

void get_so_from_hms(int& system_code, int& centre_code, int& lattice_code, int& num_gen,
                     std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                     std::string& lattice_symbol, const std::string& symbol) {
  if (gen_rot.size() < 48) gen_rot.resize(48);
  if (gen_tr.size() < 48) gen_tr.resize(48);
  lattice_code = 0;
  num_gen = 1;
  for (int k = 0; k < 24; ++k) {
    gen_rot[k] = Rot{};
    gen_tr[k] = Vec3{};
  }
  gen_rot[0] = diag(1, 1, 1);
  HM_Directions c;
  for (auto& d : c) d.fill(' ');
  init_err_symm();

  // Text: left-justified, 20 characters, upper case.
  std::string text = symbol;
  const auto first = text.find_first_not_of(' ');
  text = (first == std::string::npos) ? std::string() : text.substr(first);
  if (text.size() > 20) text.resize(20);
  string_utilities::ucase(text);
  while (!text.empty() && text.back() == ' ') text.pop_back();

  // Splitting into the lattice letter and up to three directions.
  int ndir = -1, pos = 0, centric = 1;
  bool open = false;
  char letter = ' ';
  for (char ch : text) {
    if (ch == ' ') {
      open = false;
      pos = 0;
      continue;
    }
    if (ndir < 0) {
      switch (ch) {
        case 'P':
          lattice_code = 1;
          break;
        case 'A':
          lattice_code = 2;
          break;
        case 'B':
          lattice_code = 3;
          break;
        case 'C':
          lattice_code = 4;
          break;
        case 'F':
          lattice_code = 7;
          break;
        case 'I':
          lattice_code = 5;
          break;
        case 'R':
          lattice_code = 6;
          break;
        default: {
          err_symm = true;
          err_symm_mess = " Wrong space-group symbol: " + symbol;
          if (err_symm_mess.size() > 150) err_symm_mess.resize(150);
          return;
        }
      }
      letter = ch;
      ndir = 0;
      continue;
    }
    if (!open) {
      ndir = std::min(ndir + 1, 3);
      open = true;
    }
    pos = std::min(pos + 1, 4);
    c[ndir - 1][pos - 1] = ch;
    if (ch == '/') centric = 0;
  }
  const std::string L(1, letter);

  // Crystal system.
  system_code = 0;
  for (int j = 0; j < 4 && system_code == 0; ++j) {
    if (c[1][j] == '3')
      system_code = 7, lattice_symbol = "c" + L;
    else if (c[0][j] == '3')
      system_code = 5, lattice_symbol = "h" + L;
    else if (c[0][j] == '6')
      system_code = 6, lattice_symbol = "hP";
    else if (c[0][j] == '4')
      system_code = 4, lattice_symbol = "t" + L;
  }
  if (system_code == 0) {
    if (ndir < 2) {
      if (c[0][0] == '1' || c[0][0] == '-') {
        system_code = 1, lattice_symbol = "a" + L;
      } else {
        // Short monoclinic symbol: unique axis b.
        system_code = 2, lattice_symbol = "m" + L;
        c[1] = c[0];
        c[0] = {'1', ' ', ' ', ' '};
        c[2] = {'1', ' ', ' ', ' '};
      }
    } else if (c[0][0] == '1' || c[1][0] == '1') {
      system_code = 2, lattice_symbol = "m" + L;
    } else {
      system_code = 3, lattice_symbol = "o" + L;
    }
  }

  check_symbol_hm(c);
  if (err_symm) return;
  latsym(L);

  auto& R = gen_rot;
  auto& T = gen_tr;
  Rot M{};
  Vec3 t{};
  int N = 0;  // 0: no extension operator

  switch (system_code) {
    case 1:
      num_gen = 1;
      if (c[0][0] == '-') centric = 0;
      break;

    case 2: {
      num_gen = 2;
      int u = 1;
      for (int b = 0; b < 3; ++b)
        if (c[b][0] != '1') u = b;
      const int s = (c[u][0] == '2') ? -1 : 1;
      R[1] = diag(s, s, s);
      R[1][u][u] = -s;
      for (int b = 0; b < 3; ++b) {
        if (c[b][0] == '2' && c[b][1] == '1') T[1][b] = half;
        for (int j = 0; j < 4; ++j) {
          switch (c[b][j]) {
            case 'A':
              T[1][0] = half;
              break;
            case 'B':
              T[1][1] = half;
              break;
            case 'C':
              T[1][2] = half;
              break;
            case 'N': {
              const int k = next_axis(b);
              T[1][k] = half;
              T[1][third_axis(b, k)] = half;
              break;
            }
            default:
              break;
          }
        }
      }
      break;
    }

    case 3: {
      num_gen = 4;
      int F = -1;
      for (int b = 0; b < 3; ++b)
        if (c[b][0] == '2') F = 1;
      if (F < 0) centric = 0;
      bool dglide = false;
      for (int b = 0; b < 3; ++b) {
        const int s = (c[b][0] == '2') ? -1 : 1;
        R[b + 1] = diag(F * s, F * s, F * s);
        R[b + 1][b][b] = -F * s;
        Vec3& tb = T[b + 1];
        if (c[b][0] == '2' && c[b][1] == '1') tb[b] = half;
        const int k = next_axis(b), o = third_axis(b, k);
        for (int j = 0; j < 4; ++j) {
          switch (c[b][j]) {
            case 'A':
              tb[0] = half;
              break;
            case 'B':
              tb[1] = half;
              break;
            case 'C':
              tb[2] = half;
              break;
            case 'N':
              tb[k] = half, tb[o] = half;
              break;
            case 'D':
              dglide = true;
              if (centric == 1)
                tb = Vec3{quarter, quarter, quarter};
              else
                tb[k] = quarter, tb[o] = quarter;
              break;
            default:
              break;
          }
        }
      }
      auto diag_product = [&](int g) { return R[g][0][0] * R[g][1][1] * R[g][2][2]; };
      if (dglide) {
        // nothing more
      } else if (centric == 0) {
        auto sum1 = [](float a, float b) {
          const float s = a + b;
          return std::fabs(s - 1.0f) <= symbol_eps ? 0.0f : s;
        };
        T[1][0] = sum1(T[2][0], T[3][0]);
        T[2][1] = sum1(T[1][1], T[3][1]);
        T[3][2] = sum1(T[1][2], T[2][2]);
        if (letter != 'P' && letter != 'F') {
          bool mirror[3];
          int count = 0;
          for (int b = 0; b < 3; ++b) {
            mirror[b] = holds(c[b], 'M');
            if (mirror[b]) ++count;
          }
          Vec3 o{quarter, quarter, quarter};
          bool shift = false;
          if (letter == 'I' && count == 2) {
            shift = true;
          } else if (count == 0 || count == 3 || letter == 'I') {
            shift = false;
          } else {
            const int k = letter == 'A' ? 0 : (letter == 'B' ? 1 : 2);
            if (!mirror[k]) {
              o[k] = 0.0f;
              shift = true;
            }
          }
          if (shift) {
            for (int g = num_gen - 1; g >= 0; --g) {
              const Vec3 ro = rot_vec(R[g], o);
              for (int i = 0; i < 3; ++i) {
                T[g][i] += o[i] - ro[i];
                if (T[g][i] > 1.0f) T[g][i] -= 1.0f;
                if (T[g][i] < 0.0f) T[g][i] += 1.0f;
              }
            }
          }
        }
      } else if (diag_product(1) == -1 || diag_product(2) == -1 || diag_product(3) == -1) {
        int v = 0;
        for (int g = 0; g < 4; ++g)
          if (diag_product(g) == 1) v = g;
        const bool mn = (c[0][0] == 'M' && c[1][0] == 'N') || (c[1][0] == 'M' && c[2][0] == 'N') ||
                        (c[2][0] == 'M' && c[0][0] == 'N');
        for (int b = 0; b < 3; ++b) {
          const float s = T[1][b] + T[2][b] + T[3][b];
          if (std::fabs(s) < symbol_eps || std::fabs(s - 1.0f) < symbol_eps) continue;
          if (mn) {
            const int g = b == 0 ? 3 : (b == 1 ? 1 : 2);
            T[g][b] = half;
          } else {
            for (int g = 1; g < 4; ++g)
              if (g != v && std::fabs(T[g][b] - half) > symbol_eps) T[g][b] = half;
          }
        }
      } else {
        const float s = T[1][0] + T[2][1] + T[3][2];
        if (std::fabs(s) < symbol_eps) {
          // no screw axis
        } else if (s <= half + symbol_eps) {
          if (T[1][0] >= symbol_eps)
            T[3][0] = half;
          else if (T[2][1] >= symbol_eps)
            T[1][1] = half;
          else
            T[2][2] = half;
        } else if (s <= 1.0f + symbol_eps) {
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
      break;
    }

    case 4: {
      num_gen = (ndir == 3) ? 8 : 4;
      R[1] = rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
      if (c[0][0] == '-') {
        for (auto& r : R[1])
          for (int& e : r) e = -e;
      } else {
        Vec3& t2 = T[1];
        const char sc = c[0][1];
        if (sc == '1')
          t2[2] = quarter;
        else if (sc == '2')
          t2[2] = half;
        else if (sc == '3')
          t2[2] = 0.75f;
        bool any = false;
        if (c[0][2] == 'N' || (c[0][3] == 'N' && ndir == 3)) t2[0] = half, any = true;
        if ((c[0][3] == 'N' && ndir == 1) || (sc == '1' && centric == 1 && letter == 'I'))
          t2[1] = half, any = true;
        if (sc == '1' && centric == 0 && letter == 'I') {
          any = true;
          if (ndir == 1)
            t2[0] = 0.75f, t2[1] = quarter;
          else
            t2[0] = quarter, t2[1] = 0.75f;
        }
        if (!any && (c[1][1] == '1' || (c[0][3] != 'N' && c[1][0] == 'N' && c[2][0] == 'M')))
          t2[0] = half, t2[1] = half;
      }
      R[2] = diag(-1, -1, 1);
      T[2] = add(rot_vec(R[1], T[1]), T[1]);
      R[3] = rot_mul(R[1], R[2]);
      T[3] = add(T[1], rot_vec(R[1], T[2]));
      if (ndir <= 1) break;
      N = 4;
      const char g2 = c[1][0], g3 = c[2][0];
      auto glide_row = [&]() {
        M = diag(-1, 1, 1);
        if (g2 == 'C' || g2 == 'N') t[2] = half;
        if (g2 == 'B' || g2 == 'N') t[0] = half, t[1] = half;
      };
      if (centric == 0) {
        glide_row();
        if (c[0][2] == 'N' || c[0][3] == 'N') t[0] += half;
      } else if (g2 == '2' && g3 == '2') {
        M = rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
        if (c[1][1] == ' ' && letter != 'I' && c[0][1] != ' ') {
          if (c[0][1] == '1')
            t[2] = 0.75f;
          else if (c[0][1] == '2')
            t[2] = half;
          else if (c[0][1] == '3')
            t[2] = quarter;
        }
      } else if (g2 == '2') {
        M = diag(1, -1, -1);
        if (g3 == 'C') t[2] = half;
        if (g3 == 'D') t[2] = quarter, t[1] = half;
        if (c[1][1] == '1') t[0] = half, t[1] = half;
      } else {
        glide_row();
      }
      break;
    }

    case 5:
    case 6: {
      num_gen = 3;
      N = (c[0][0] == '3' || (c[0][0] == '-' && c[0][1] == '3')) ? 3 : 6;
      if (c[0][0] == '-' && c[0][1] == '3') centric = 0;
      if (c[0][0] == '6') {
        num_gen = 6;
        R[1] = rows(1, -1, 0, 1, 0, 0, 0, 0, 1);
        switch (c[0][1]) {
          case '1':
            T[1][2] = 1.0f / 6.0f;
            break;
          case '2':
            T[1][2] = 1.0f / 3.0f;
            break;
          case '3':
            T[1][2] = half;
            break;
          case '4':
            T[1][2] = 2.0f / 3.0f;
            break;
          case '5':
            T[1][2] = 5.0f / 6.0f;
            break;
          default:
            break;
        }
        for (int k = 2; k < 6; ++k) {
          R[k] = rot_mul(R[1], R[k - 1]);
          for (int i = 0; i < 3; ++i) {
            float s = T[1][i];
            for (int j = 0; j < 3; ++j) {
              s += static_cast<float>(R[1][i][j]) * T[k - 1][j];
              if (s > 1.0f) s -= 1.0f;
            }
            T[k][i] = s;
          }
        }
        if (ndir <= 1) {
          N = 0;
          break;
        }
      } else {
        R[1] = rows(0, -1, 0, 1, -1, 0, 0, 0, 1);
        if (c[0][1] == '1')
          T[1][2] = 1.0f / 3.0f;
        else if (c[0][1] == '2')
          T[1][2] = 2.0f / 3.0f;
        R[2] = rows(-1, 1, 0, -1, 0, 0, 0, 0, 1);
        T[2][2] = 2.0f * T[1][2];
        if (T[2][2] >= 1.0f) T[2][2] -= 1.0f;
        if (ndir <= 1 && c[0][1] != '6') {
          N = 0;
          break;
        }
        if (c[0][1] == '6') {
          num_gen = 6;
          for (int k = 0; k < 3; ++k) {
            R[k + 3] = R[k];
            R[k + 3][2][2] = -1;
            T[k + 3] = Vec3{};
          }
          if (ndir <= 1) {
            N = 0;
            break;
          }
        }
        if (c[1][0] == 'C' || c[2][0] == 'C')
          for (int k = 3; k < 6; ++k) T[k][2] = half;
      }
      num_gen *= 2;
      const char g2 = c[1][0], g3 = c[2][0];
      if (g2 == '1' && g3 == '2') {
        M = rows(0, -1, 0, -1, 0, 0, 0, 0, -1);
        t[2] = 2.0f * T[1][2];
        if (t[2] > 1.0f) t[2] -= 1.0f;
      } else if (g2 == '1') {
        M = rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
        if (g3 == 'C') t[2] = half;
      } else if (g2 == '2') {
        M = rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
        t[2] = 2.0f * T[1][2];
        if (c[0][0] == '3' && (c[0][1] == '1' || c[0][1] == '2')) t[2] = 0.0f;
      } else {
        M = rows(0, -1, 0, -1, 0, 0, 0, 0, 1);
        if (g2 == 'C') t[2] = half;
      }
      break;
    }

    case 7: {
      num_gen = (ndir == 3) ? 24 : 12;
      if (c[0][0] != '2' && c[0][0] != '4' && c[0][0] != '-') centric = 0;
      for (int b = 0; b < 3; ++b) {
        R[b + 1] = diag(-1, -1, -1);
        R[b + 1][b][b] = 1;
        const int k = next_axis(b), o = third_axis(b, k);
        if (c[0][0] == 'N') T[b + 1][k] = half, T[b + 1][o] = half;
        if (c[0][0] == 'D') T[b + 1][k] = quarter, T[b + 1][o] = quarter;
      }
      if ((c[0][0] == 'A' || c[2][0] == 'D' || c[0][1] == '3' || c[0][1] == '1') && letter != 'F') {
        T[1][0] = half, T[1][1] = half;
        T[2][1] = half, T[2][2] = half;
        T[3][2] = half, T[3][0] = half;
      }
      for (int k = 0; k < 4; ++k) {
        R[k + 4] = Rot{R[k][1], R[k][2], R[k][0]};
        T[k + 4] = Vec3{T[k][1], T[k][2], T[k][0]};
        R[k + 8] = Rot{R[k][2], R[k][0], R[k][1]};
        T[k + 8] = Vec3{T[k][2], T[k][0], T[k][1]};
      }
      if (num_gen == 12) break;
      N = 12;
      const char g3 = c[2][0], s = c[0][1];
      M = (g3 == '2') ? rows(0, 1, 0, 1, 0, 0, 0, 0, -1) : rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
      if (g3 == 'C') t[2] = half;
      for (int i = 0; i < 3; ++i) {
        if (g3 == 'N' || s == '2') t[i] = half;
        if (g3 == 'D' || s == '1' || s == '3') t[i] = quarter;
      }
      if (s == '1' && letter == 'P') t[0] = 0.75f;
      if ((s == '1' && letter == 'I') || (s == '3' && letter == 'P')) t[1] = 0.75f, t[2] = 0.75f;
      break;
    }

    default:
      break;
  }

  // Extension: generator N+b is the extension operator applied after generator b.
  if (N > 0 && system_code >= 4) {
    for (int b = 0; b < N; ++b) {
      R[N + b] = rot_mul(M, R[b]);
      T[N + b] = add(t, rot_vec(M, T[b]));
    }
  }

  mod_trans(num_gen, centric, gen_tr, &centre_code);
}

}  // namespace crystallographic_symmetry
