// Operator text (Jones form), symmetry codes, and the character tests and the
// check of Hermann-Mauguin symbols.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

using detail::fail;
std::string trimmed(const std::string& s) { return detail::trim(s); }

int column_of(char c) {
  switch (c) {
    case 'x':
    case 'X':
      return 0;
    case 'y':
    case 'Y':
      return 1;
    case 'z':
    case 'Z':
      return 2;
    default:
      return -1;
  }
}

bool is_dec(char c) { return c >= '0' && c <= '9'; }

// The fraction writers of the text utilities, remembered for the multiples
// of 1/24 from -10 to 10 that operators and positions are made of. A value
// within 1e-4/24 of such a multiple has no other fraction of the writers
// nearer than their tolerance, so the remembered text is the one they write.
// The texts are kept trimmed and without blanks (the writers put none inside).
template <void (*writer)(float, std::string&)>
std::string_view fraction_text(float v, std::string& scratch) {
  static std::array<std::string, 481> texts;
  static std::array<bool, 481> known{};
  auto packed = [](std::string& t) { t.erase(std::remove(t.begin(), t.end(), ' '), t.end()); };
  const float x = 24.0f * v;
  if (std::fabs(x) < 240.5f) {
    // Nearest integer (ties, which never pass the test below, aside).
    const int k = static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    if (std::fabs(x - static_cast<float>(k)) < 1.0e-4f && k >= -240 && k <= 240) {
      const std::size_t i = static_cast<std::size_t>(k + 240);
      if (!known[i]) {
        writer(static_cast<float>(k) / 24.0f, texts[i]);
        packed(texts[i]);
        known[i] = true;
      }
      return texts[i];
    }
  }
  writer(v, scratch);
  packed(scratch);
  return scratch;
}

std::string_view fraction_1dig(float v, std::string& scratch) {
  return fraction_text<string_utilities::get_fraction_1dig>(v, scratch);
}
std::string_view fraction_2dig(float v, std::string& scratch) {
  return fraction_text<string_utilities::get_fraction_2dig>(v, scratch);
}

// An operator text written into a fixed buffer: three fields of at most
// three terms and a fraction each, far below its room.
class Jones_Buffer {
 public:
  void put(char c) {
    if (n_ < room) d_[n_++] = c;
  }
  void put(std::string_view s) {
    const std::size_t k = std::min(s.size(), room - n_);
    std::memcpy(d_ + n_, s.data(), k);
    n_ += k;
  }
  // The first n of the N characters of an array, copied as a whole.
  template <std::size_t N>
  void put_prefix(const char (&a)[N], std::size_t n) {
    if (n_ + N <= room) {
      std::memcpy(d_ + n_, a, N);
      n_ += n;
    } else {
      put(std::string_view(a, n));
    }
  }
  void put_int(int v) {
    char t[16];
    const auto r = std::to_chars(t, t + sizeof t, v);
    put(std::string_view(t, static_cast<std::size_t>(r.ptr - t)));
  }
  std::size_t size() const { return n_; }
  const char* data() const { return d_; }
  void store(std::string& text) const { text.assign(d_, n_); }

 private:
  static constexpr std::size_t room = 256;
  char d_[room];
  std::size_t n_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- character tests

bool is_axis(char c) { return c >= '1' && c <= '6'; }

bool is_plane(char c) { return std::string_view("ABCDMN").find(c) != std::string_view::npos; }

bool is_digit(const std::string& c) {
  std::string t = c;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return !t.empty() && std::string_view("0123456789").find(t) != std::string_view::npos;
}

bool is_xyz(char c) { return column_of(c) >= 0; }

bool is_hexa(int num_gen, const std::vector<Rot>& gen_rot) {
  const int n = std::min<int>(num_gen, static_cast<int>(gen_rot.size()));
  for (int k = 1; k < n; ++k) {
    for (int col = 0; col < 2; ++col) {
      const int s = std::abs(gen_rot[k][0][col]) + std::abs(gen_rot[k][1][col]) +
                    std::abs(gen_rot[k][2][col]);
      if (s > 1) return true;
    }
  }
  return false;
}

void check_symbol_hm(const HM_Directions& d) {
  init_err_symm();
  constexpr std::string_view allowed = "123456ABCDMNP/- ";
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      const char c = d[i][j];
      if (allowed.find(c) == std::string_view::npos) {
        fail(std::string(" The symbol: ") + c + " is not allowed");
        return;
      }
      if (c == '5' && j == 0) {
        fail(" The fivefold axis is not allowed");
        return;
      }
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const char c = d[i][j];
      if (c == ' ') continue;
      for (int k = j + 1; k < 4; ++k)
        if (d[i][k] == c) {
          fail(std::string(" The symbol: ") + c +
               " has been repeated within the same symmetry direction");
          return;
        }
      if (is_axis(c) && is_plane(d[i][j + 1])) {
        fail(
            " A rotation axis cannot be immediately followed by a plane\r within the same symmetry "
            "direction");
        return;
      }
      if (is_plane(c) && is_axis(d[i][j + 1])) {
        fail(
            " A mirror plane cannot be immediately followed by a rotation axis\r within the same "
            "symmetry direction");
        return;
      }
    }
  for (int i = 0; i < 3; ++i) {
    int planes = 0;
    for (int j = 0; j < 4; ++j)
      if (is_plane(d[i][j])) ++planes;
    if (planes > 1) {
      fail(" There is more than one plane within the same symmetry direction");
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    int axes = 0;
    for (int j = 0; j < 4; ++j)
      if (d[i][j] != ' ' && is_axis(d[i][j])) ++axes;
    if (axes > 1 && d[i][0] < d[i][1]) {
      fail(std::string(" Screw axis: ") + d[i][0] + " " + d[i][1] + " not allowed");
      return;
    }
  }
}

// ---------------------------------------------------------------- Jones text

void read_xsym(const std::string& text, int istart, Rot& rot, Vec3* tr) {
  init_err_symm();
  rot = Rot{};
  if (tr) *tr = Vec3{};
  std::size_t len = text.find_last_not_of(' ');
  len = (len == std::string::npos) ? 0 : len + 1;
  std::size_t p = istart > 1 ? static_cast<std::size_t>(istart - 1) : 0;
  const std::string wrong =
      " The above operator is wrong: " + text.substr(0, std::min<std::size_t>(text.size(), 120));
  // A coefficient of x, y or z that is a fraction ("x/2", "1/2x", "0.5x")
  // makes no crystallographic operator: the message says so after the text,
  // which is cut to leave the reason room in the 150 characters.
  const std::string fractional_coefficient = [&] {
    const std::string why = " (a coefficient of x, y or z is not a whole number)";
    return " The above operator is wrong: " +
           text.substr(0, std::min(text.size(), 150 - 30 - why.size())) + why;
  }();

  for (int row = 0; row < 3; ++row) {
    const std::size_t start = std::min(p, len);
    std::size_t end = start;
    while (end < len && text[end] != ',' && text[end] != '*') ++end;
    // Without a delimiter the next field starts where this one started, so a
    // text of fewer than three fields repeats its last one and is singular.
    p = (end < len) ? end + 1 : start;

    bool seen = false;
    int sign = 1;
    double constant = 0.0;
    for (std::size_t q = start; q < end; ++q) {
      const char c = text[q];
      if (c == ' ') continue;
      seen = true;
      const int col = column_of(c);
      if (col >= 0) {
        if (rot[row][col] != 0) {  // "x+x": a letter twice in one field
          fail(wrong);
          return;
        }
        rot[row][col] = sign;
        sign = 1;
      } else if (c == '+') {
        sign = 1;
      } else if (c == '-') {
        sign = -1;
      } else if (is_dec(c) || c == '.') {
        // A number: digits, an optional decimal part, an optional denominator.
        double value = 0.0;
        bool integral = true;
        while (q < end && is_dec(text[q])) value = 10.0 * value + (text[q++] - '0');
        if (q < end && text[q] == '.') {
          integral = false;
          double scale = 0.1;
          for (++q; q < end && is_dec(text[q]); ++q, scale /= 10.0)
            value += (text[q] - '0') * scale;
        }
        if (q < end && text[q] == '/') {
          integral = false;
          double den = 0.0;
          bool digits = false;
          for (++q; q < end && is_dec(text[q]); ++q) {
            den = 10.0 * den + (text[q] - '0');
            digits = true;
          }
          if (!digits || den == 0.0) {
            fail(wrong);
            return;
          }
          value /= den;
        }
        if (q < end && column_of(text[q]) >= 0) {
          // A coefficient of the letter that follows (as in 2x), a whole
          // number that an int holds.
          if (!integral) {
            fail(fractional_coefficient);
            return;
          }
          if (value > 2147483647.0) {
            fail(wrong);
            return;
          }
          if (rot[row][column_of(text[q])] != 0) {
            fail(wrong);
            return;
          }
          rot[row][column_of(text[q])] = sign * static_cast<int>(value);
          sign = 1;
        } else {
          constant += sign * value;
          sign = 1;
          --q;
        }
      } else if (c == '/') {
        // A slash that follows no number: a letter divided ("x/2"), or a
        // fraction without its numerator.
        std::size_t b = q;
        while (b > start && text[b - 1] == ' ') --b;
        fail(b > start && column_of(text[b - 1]) >= 0 ? fractional_coefficient : wrong);
        return;
      } else {
        fail(std::string(" Invalid character... ") + c + " in Sym. Op.");
        return;
      }
    }
    if (!seen) {
      fail(" Blank operator field");
      return;
    }
    if (tr) (*tr)[row] = static_cast<float>(constant);
  }
  if (detail::determinant(rot) == 0) fail(wrong);
}

namespace {

constexpr char letters[3] = {'x', 'y', 'z'};

// Field i of get_symsymbi's text: the coefficients of one row and its constant.
void field_i(const std::array<int, 3>& row, float t, Jones_Buffer& b) {
  // A field does not start with '+'.
  const std::size_t start = b.size();
  for (int j = 0; j < 3; ++j) {
    const int c = row[j];
    if (c == 0) continue;
    if (c == -1) {
      b.put('-');
    } else if (c >= 1) {
      if (b.size() != start) b.put('+');
      if (c > 1) b.put_int(c);
    } else {
      b.put_int(c);
    }
    b.put(letters[j]);
  }
  if (std::fabs(t) > symbol_eps) {
    std::string scratch;
    std::string_view f = fraction_2dig(t, scratch);
    if (b.size() == start && !f.empty() && f[0] == '+') f.remove_prefix(1);
    b.put(f);
  }
}

// Field i of get_symsymbr's text.
void field_r(const std::array<float, 3>& row, float t, Jones_Buffer& b) {
  std::string scratch;
  const std::size_t start = b.size();
  bool first = true;
  float abs_sum = 0.0f;
  for (int j = 0; j < 3; ++j) {
    const float r = row[j];
    abs_sum += std::fabs(r);
    if (r == 0.0f) continue;
    // The coefficient: its sign alone for 1, else its fraction, with the
    // letter in place of a numerator 1 ("x/2") or before the bar ("2x/3").
    std::string_view s = (std::fabs(std::fabs(r) - 1.0f) <= symbol_eps)
                             ? std::string_view(r < 0.0f ? "-" : "+")
                             : fraction_1dig(r, scratch);
    if (first && !s.empty() && s[0] == '+') s.remove_prefix(1);
    const auto bar = s.find('/');
    if (bar == std::string_view::npos) {
      b.put(s);
      b.put(letters[j]);
    } else if (bar > 0 && s[bar - 1] == '1' && (bar == 1 || !is_dec(s[bar - 2]))) {
      b.put(s.substr(0, bar - 1));
      b.put(letters[j]);
      b.put(s.substr(bar));
    } else {
      b.put(s.substr(0, bar));
      b.put(letters[j]);
      b.put(s.substr(bar));
    }
    first = false;
  }
  if (std::fabs(t) > symbol_eps || b.size() == start) {
    std::string_view s = fraction_1dig(t, scratch);
    if (abs_sum <= 0.0006f && !s.empty() && s[0] == '+') s.remove_prefix(1);
    b.put(s);
  }
}

// Fields remembered by their coefficients, each -1, 0 or 1, and their
// constant in 24ths, -24..24. A field is a function of these alone: the
// constant enters through the remembered fraction texts, which are taken by
// the same 24ths, and through a test (|t| > symbol_eps) that the 24ths decide.
class Field_Cache {
 public:
  // Writes the field when it is remembered or can be; false otherwise.
  template <class Row, class Writer>
  bool put(const Row& row, float t, Writer writer, Jones_Buffer& b) {
    int code = 0;
    for (int j = 0; j < 3; ++j) {
      const auto c = row[j];
      if (!(c == 0 || c == 1 || c == -1)) return false;
      code = 3 * code + static_cast<int>(c) + 1;
    }
    return put_code(code, row, t, writer, b);
  }

  // The same for a row of integer entries written by a writer of real rows.
  template <class Writer>
      bool put(const std::array<int, 3>&row, float t, Writer writer,
               Jones_Buffer&b) requires std::is_invocable_v < Writer,
      const std::array<float, 3>
  &, float, Jones_Buffer& > {
    int code = 0;
    for (int j = 0; j < 3; ++j) {
      if (row[j] < -1 || row[j] > 1) return false;
      code = 3 * code + row[j] + 1;
    }
    return put_code(code,
                    std::array<float, 3>{static_cast<float>(row[0]), static_cast<float>(row[1]),
                                         static_cast<float>(row[2])},
                    t, writer, b);
  }

 private:
  template <class Row, class Writer>
  bool put_code(int code, const Row& row, float t, Writer writer, Jones_Buffer& b) {
    const float x = 24.0f * t;
    if (!(std::fabs(x) < 24.5f)) return false;
    const int k = static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    if (!(std::fabs(x - static_cast<float>(k)) < 1.0e-4f)) return false;
    Entry& e = entries_[code][k + 24];
    if (e.state == 0) {
      Jones_Buffer w;
      writer(row, static_cast<float>(k) / 24.0f, w);
      e.state = w.size() <= sizeof e.text ? 1 : 2;
      if (e.state == 1) {
        e.size = static_cast<unsigned char>(w.size());
        std::memcpy(e.text, w.data(), w.size());
      }
    }
    if (e.state != 1) return false;
    b.put_prefix(e.text, e.size);
    return true;
  }

  struct Entry {
    unsigned char state = 0;  // 0 not yet written, 1 remembered, 2 too long to remember
    unsigned char size = 0;
    char text[22];
  };
  std::array<std::array<Entry, 49>, 27> entries_{};
};

}  // namespace

void get_symsymbi(const Rot& rot, const Vec3& tr, std::string& text) {
  static Field_Cache cache;
  Jones_Buffer b;
  for (int i = 0; i < 3; ++i) {
    if (!cache.put(rot[i], tr[i], field_i, b)) field_i(rot[i], tr[i], b);
    if (i < 2) b.put(',');
  }
  b.store(text);
}

namespace {

Field_Cache& real_fields() {
  static Field_Cache cache;
  return cache;
}

}  // namespace

void get_symsymbr(const RMat& rot, const Vec3& tr, std::string& text) {
  Jones_Buffer b;
  for (int i = 0; i < 3; ++i) {
    if (!real_fields().put(rot[i], tr[i], field_r, b)) field_r(rot[i], tr[i], b);
    if (i < 2) b.put(',');
  }
  b.store(text);
}

void detail::position_text(const Rot& m, const Vec3& tr, std::string& text) {
  Jones_Buffer b;
  for (int i = 0; i < 3; ++i) {
    if (!real_fields().put(m[i], tr[i], field_r, b)) {
      const std::array<float, 3> row{static_cast<float>(m[i][0]), static_cast<float>(m[i][1]),
                                     static_cast<float>(m[i][2])};
      field_r(row, tr[i], b);
    }
    if (i < 2) b.put(',');
  }
  b.store(text);
}

void sym_prod_st(const std::string& first, const std::string& second, std::string& result,
                 bool reduce) {
  Sym_Op a, b;
  read_xsym(first, 1, a.rot, a.tr);
  read_xsym(second, 1, b.rot, b.tr);
  const Sym_Op c = sym_prod(a, b, reduce);
  get_symsymbi(c.rot, c.tr, result);
  if (result.size() > first.size()) result.resize(first.size());
}

// ---------------------------------------------------------------- symmetry codes

void read_symtrans_code(const std::string& code, int& n, Vec3& t) {
  n = 1;
  t = Vec3{};
  std::string c = trimmed(code);
  if (c.empty()) return;
  if (c.size() > 8) c.resize(8);
  c = trimmed(c);
  const auto u = c.find('_');
  const auto dot = c.find('.');
  const std::size_t from = (u == std::string::npos) ? 0 : u + 1;
  const std::size_t to = (dot == std::string::npos) ? c.size() : dot;
  n = std::atoi(c.substr(from, to > from ? to - from : 0).c_str());
  if (dot != std::string::npos) {
    const int m = std::atoi(c.substr(dot + 1).c_str());
    t = Vec3{static_cast<float>(m / 100 - 5), static_cast<float>((m % 100) / 10 - 5),
             static_cast<float>(m % 10 - 5)};
  }
}

void write_symtrans_code(int n, const Vec3& t, std::string& code) {
  code.clear();
  if (n <= 0) return;
  code = "_" + std::to_string(n);
  int d[3];
  bool shifted = false;
  for (int i = 0; i < 3; ++i) {
    d[i] = static_cast<int>(std::lround(t[i])) + 5;
    if (d[i] != 5) shifted = true;
  }
  if (shifted) {
    code += '.';
    for (int i = 0; i < 3; ++i)
      code += (d[i] >= 0 && d[i] <= 9) ? static_cast<char>('0' + d[i]) : '*';
  } else if (code == "_1") {
    code.clear();
  }
}

}  // namespace crystallographic_symmetry
