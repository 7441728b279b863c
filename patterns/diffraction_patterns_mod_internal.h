// Helpers shared by the sources of diffraction_patterns_mod; not part of its
// public interface.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"
#include "utilities/byte_masks.h"
#include "utilities/text_model.h"

namespace diffraction_patterns_mod::detail {

// Plain numbers read eight bytes at a time.
namespace word8 = byte_masks::word8;

// Set by the GSAS reader: true when the bank it read holds STD or ESD data
// with constant binning, a 2theta scan of a constant-wavelength instrument;
// false for time-of-flight banks (RALF and ALT data).
inline thread_local bool gsas_constant_wavelength = false;

// Set, the readers take every value record by record through the
// list-directed and formatted readers of fortran_io: no block path and no
// fast number path. This is the reading the fast paths are held to, value
// for value (the tests and the fuzzers read each file both ways).
inline thread_local bool exact_reading = false;

// Whether v lies below lo, the least value a reader raises it to: true for
// a finite v only, so that an infinity or NaN stays as read and the file is
// refused for it, whatever its sign.
inline bool finite_below(float v, float lo) {
  return v < lo && v >= -std::numeric_limits<float>::max();
}

// A temperature as a record keeps it: one that is not a finite number (NaN,
// an infinity, a value beyond the real range) is an unknown temperature,
// 0, as a format without one gives. Nothing is computed from it.
inline float known_temperature(float t) {
  return t >= -std::numeric_limits<float>::max() && t <= std::numeric_limits<float>::max() ? t
                                                                                           : 0.0f;
}

// Sets the error state with message, cut to the message length.
void set_error(std::string_view message);
// The same for a message that names a file: kept whole, so that the box it
// goes to names the file whole.
void set_error_naming(std::string message);

// A keyword or mode as compared: upper case, trailing blanks removed.
std::string keyword(std::string_view text);

// The first n characters of a line (all of a shorter one).
inline std::string_view head(std::string_view line, std::size_t n) {
  return std::string_view(line.data(), std::min(line.size(), n));
}

// The text of a line as a fixed-length field: its first len bytes, by whole
// characters.
using text_model::cut;
// A line read into a record of n bytes: its first n bytes, by whole
// characters, so that a title taken from it stays what the file says.
inline std::string_view record(std::string_view line, std::size_t n) {
  return line.substr(0, text_model::cut_length(line, n));
}
// Position (1-based) of the last non-blank character; 0 when blank.
inline std::size_t last_nonblank(std::string_view text) {
  return string_utilities::trim_right(text).size();
}

// The start, step and stop of an equally spaced pattern as its header
// gives them, read in double precision: the number of points is computed
// from them, and single precision holds the stop of a fine scan only to a
// few steps (at 2theta = 100 its last digit is four steps of 2^-19), so
// that the count would ask for a point more, or one less, than the file
// holds.
struct StepHeader {
  double xmin = 0.0, step = 0.0, xmax = 0.0;
};

// Result of one read statement.
enum class Rd { ok, eof, error };

// The targets of one read statement, in order.
using Item = std::variant<float*, int*, std::string*>;
using Items = std::vector<Item>;

// Free-format (list-directed) read of the items, starting at the next record
// of the unit and going on over as many records as needed.
Rd list_read(Unit& unit, const Items& items);
// The same on one line of text (an internal read).
Rd list_read(std::string_view text, const Items& items);
// The same for targets in double precision.
Rd list_read(Unit& unit, std::initializer_list<double*> items);
Rd list_read(std::string_view text, std::initializer_list<double*> items);
// The start, step and stop of a header, in this order.
inline Rd list_read(Unit& unit, StepHeader& h) {
  return list_read(unit, {&h.xmin, &h.step, &h.xmax});
}
inline Rd list_read(std::string_view text, StepHeader& h) {
  return list_read(text, {&h.xmin, &h.step, &h.xmax});
}
// The text b .. e of one number without separators, when it is not a
// short plain decimal: a sign, digits, a point and an exponent E parsed
// with std::from_chars, which rounds as the full reader does; false for any
// other text.
bool plain_number_general(const char* b, const char* e, float& v);

// The value of a number [b, e) of the form "[-]digits[.digits]" once its
// digits are taken: first its first character after the sign, point its
// point (null without one), m its digits as an integer (of no use when
// there are more than 19). "[-]digits[.digits]" of at most 19 characters,
// whose digits make an integer m of at most 2^24, with at most ten
// decimals, is m over 10^k: one division of two exact single-precision
// values, correctly rounded as std::from_chars rounds the text. Everything
// else takes the general parse.
inline bool plain_value(const char* b, const char* first, const char* point, const char* e,
                        std::uint64_t m, float& v) {
  const std::ptrdiff_t decimals = point ? e - point - 1 : 0;
  // Nineteen digits at most: m fits 64 bits. Without a digit ("." or "-")
  // it is no number: the general parse decides.
  if (e - first > 19 || e - first == (point ? 1 : 0) || decimals > 10 ||
      m > (std::uint64_t{1} << 24))
    return plain_number_general(b, e, v);
  // Whole numbers, the usual counts, need no division.
  const float x =
      decimals == 0 ? static_cast<float>(m) : static_cast<float>(m) / word8::pow10[decimals];
  v = first > b ? -x : x;
  return true;
}

// One number without separators (digits, a point, a sign, an exponent E)
// read as a list-directed read of it would give; false for any other text,
// which the caller then reads with the full reader.
// The digits and the one point of a plain number from p on: the digits
// into m, the place of the point into point; p stops at the first other
// character, or at e.
inline void plain_digits(const char*& p, const char* e, std::uint64_t& m, const char*& point) {
  for (; p < e; ++p) {
    const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(*p) - '0');
    if (d < 10)
      m = m * 10 + d;
    else if (*p == '.' && !point)
      point = p;
    else
      return;
  }
}

inline bool plain_number(const char* b, const char* e, float& v) {
  const char* p = b;
  if (p < e && *p == '-') ++p;
  const char* const first = p;
  if (e - first > 19) return plain_number_general(b, e, v);
  std::uint64_t m = 0;
  const char* point = nullptr;
  plain_digits(p, e, m, point);
  if (p < e) return plain_number_general(b, e, v);
  return plain_value(b, first, point, e, m, v);
}

// The number that begins at p (not one of the stop characters) and ends
// before the first stop character after it, or at e: its end, the value
// into v as plain_number gives it for that text; null when plain_number
// does not take the text. The digits are taken as the end is looked for,
// in one pass over the text.
template <class Stop>
inline const char* plain_word(const char* p, const char* e, Stop stop, float& v) {
  const char* const b = p;
  if (p < e && *p == '-') ++p;
  const char* const first = p;
  std::uint64_t m = 0;
  const char* point = nullptr;
  plain_digits(p, e, m, point);
  if (p < e && !stop(*p)) {
    // Another character: the whole text to the stop goes to plain_number.
    while (p < e && !stop(*p)) ++p;
    return plain_number(b, p, v) ? p : nullptr;
  }
  return plain_value(b, first, point, p, m, v) ? p : nullptr;
}

// The value of m over 10^f (m of at most eight digits, f at most 8), as
// plain_value gives it for such digits: in single precision when m is
// exact there, else in double precision, whose quotient of two such
// numbers lies nearer the correctly rounded single value than any other
// (a quotient of eight digits is never within 2^-50 of a midpoint between
// two single values unless it is one), so that it rounds as the text does.
inline float decimal_value(std::uint32_t m, unsigned f) {
  if (m <= (std::uint32_t{1} << 24))
    return f == 0 ? static_cast<float>(m) : static_cast<float>(m) / word8::pow10[f];
  return static_cast<float>(static_cast<double>(m) / static_cast<double>(word8::pow10[f]));
}

// plain_word8 below for a number whose first eight bytes w are digits
// and at most one point (nd: its bit, or 0): its end and value from the
// next eight bytes, or null.
template <class Stop>
const char* plain_word16(const char* p, const char* e, const char* lo, Stop stop, std::uint64_t w,
                         std::uint64_t nd, float& v) {
  const std::uint64_t w1 = word8::at(p + 8, e, lo);
  const std::uint64_t nd1 = word8::nondigits(w1);
  // The end of the number, and the bytes and digits after the point.
  unsigned t = 8 + (nd1 ? static_cast<unsigned>(std::countr_zero(nd1)) / 8 : 8), f = 0, n = 8;
  std::uint64_t digits = w;
  if (nd == 0) {
    // Eight digits and, at most, a point after them.
    if (t != 8) return nullptr;
    if (static_cast<char>(w1) == '.') {
      const std::uint64_t after = nd1 & (nd1 - 1);
      if (after == 0 || std::countr_zero(after) / 8 != 1) return nullptr;
      t = 9;
    }
  } else {
    const unsigned k = static_cast<unsigned>(std::countr_zero(nd)) / 8;
    if (t > 9) return nullptr;
    f = t - k - 1;
    n = t - 1;
    const std::uint64_t below = (std::uint64_t{1} << (8 * k)) - 1;
    digits = (w & below) | ((w >> 8) & ~below) | (w1 << 56);
  }
  if (t < e - p && !stop(p[t])) return nullptr;
  v = decimal_value(word8::digits_value(digits, n), f);
  return p + t;
}

// The number at p as plain_word below reads it, taken eight bytes at a
// time when it is "digits[.digits]" of at most eight digits followed by a
// stop character or e: its end and its value; null for any other text
// (signs, longer numbers, exponents), which plain_word then reads. lo: the
// start of the text p stands in.
template <class Stop, bool value = true>
[[gnu::always_inline]] inline const char* plain_word8(const char* p, const char* e, const char* lo,
                                                      Stop stop, float& v) {
  const std::uint64_t w = word8::at(p, e, lo);
  const std::uint64_t nd = word8::nondigits(w);
  if (nd == 0) return plain_word16(p, e, lo, stop, w, nd, v);
  // k: the first byte that is no digit; t: the end of the number; n its
  // digits, f those after the point.
  const unsigned k = static_cast<unsigned>(std::countr_zero(nd)) / 8;
  unsigned t = k, f = 0;
  std::uint64_t digits = w;
  if (static_cast<char>(w >> (8 * k)) == '.') {
    const std::uint64_t after = nd & (nd - 1);
    if (after == 0) return plain_word16(p, e, lo, stop, w, nd, v);
    t = static_cast<unsigned>(std::countr_zero(after)) / 8;
    f = t - k - 1;
    // The digits without the point between them.
    const std::uint64_t below = (std::uint64_t{1} << (8 * k)) - 1;
    digits = (w & below) | ((w >> 8) & ~below);
  }
  const unsigned n = k + f;
  if (n == 0) return nullptr;
  if (t < e - p && !stop(static_cast<char>(w >> (8 * t)))) return nullptr;
  if constexpr (value) v = decimal_value(word8::digits_value(digits, n), f);
  return p + t;
}

// plain_word for a word of the text that starts at lo: eight bytes at a
// time where plain_word8 takes the word. Without value, only the end of a
// number is sought (v may be left unset).
template <class Stop, bool value = true>
[[gnu::always_inline]] inline const char* plain_word(const char* p, const char* e, const char* lo,
                                                     Stop stop, float& v) {
  if (const char* q = plain_word8<Stop, value>(p, e, lo, stop, v)) return q;
  return plain_word(p, e, stop, v);
}

// The value of a word whose length len (1 .. 8) its separators gave, its
// bytes the low bytes of w: as plain_word8 gives it when the word is digits
// with at most one point among or around them. false for any other word
// (a sign, an exponent, a point alone, two points), which plain_word then
// reads. The bytes of w above the word are not looked at.
[[gnu::always_inline]] inline bool short_word_value(std::uint64_t w, unsigned len, float& v) {
  const std::uint64_t nd = word8::nondigits(w) & (~std::uint64_t{0} >> (64 - 8 * len));
  if (nd == 0) {
    v = decimal_value(word8::digits_value(w, len), 0);
    return true;
  }
  const unsigned k = static_cast<unsigned>(std::countr_zero(nd)) / 8;
  if ((nd & (nd - 1)) != 0 || static_cast<char>(w >> (8 * k)) != '.' || len == 1) return false;
  // The digits without the point between them.
  const std::uint64_t below = (std::uint64_t{1} << (8 * k)) - 1;
  const std::uint64_t digits = (w & below) | ((w >> 8) & ~below);
  v = decimal_value(word8::digits_value(digits, len - 1), len - 1 - k);
  return true;
}

// The value of a word of nine bytes, the low bytes of w and the byte c
// after them, as plain_word16 gives it when the word is eight digits and
// one point among or after them; false for any other word.
[[gnu::always_inline]] inline bool nine_byte_value(std::uint64_t w, unsigned char c, float& v) {
  const std::uint64_t nd = word8::nondigits(w);
  if (nd == 0) {
    if (c != '.') return false;
    v = decimal_value(word8::digits_value(w, 8), 0);
    return true;
  }
  const unsigned k = static_cast<unsigned>(std::countr_zero(nd)) / 8;
  if ((nd & (nd - 1)) != 0 || static_cast<char>(w >> (8 * k)) != '.' ||
      static_cast<unsigned char>(c - '0') > 9)
    return false;
  const std::uint64_t below = (std::uint64_t{1} << (8 * k)) - 1;
  const std::uint64_t digits = (w & below) | ((w >> 8) & ~below) | (std::uint64_t{c} << 56);
  v = decimal_value(word8::digits_value(digits, 8), 8 - k);
  return true;
}

// A word of a number of at most eight bytes, its digits' values moved to
// the top of d with zeros below them (the first digit in the lowest byte
// of its own, as "00001234" would be); d all ones for a longer word.
struct DigitWord {
  std::uint64_t d;
  unsigned len;
};

// A word of digits with one point among or around them (not the point
// alone), as short_word_value takes it: the point taken out of w, the
// digits before it moved up in its place, and f the digits after it (0 for
// a word of digits only). false for any other word.
[[gnu::always_inline]] inline bool take_point(DigitWord& w, unsigned& f) {
  f = 0;
  if (w.len > 8) return false;
  const std::uint64_t nd = word8::nondigit_values(w.d);
  if (nd == 0) return true;
  const unsigned q = static_cast<unsigned>(std::countr_zero(nd)) / 8;
  if ((nd & (nd - 1)) != 0 || ((w.d >> (8 * q)) & 0xFF) != ('.' ^ '0') || w.len == 1) return false;
  const std::uint64_t below = (std::uint64_t{1} << (8 * q)) - 1;
  w.d = ((w.d & below) << 8) | (w.d & ~(below | (std::uint64_t{0xFF} << (8 * q))));
  f = 7 - q;
  return true;
}

inline bool fast_real(std::string_view word, float& v) {
  return !word.empty() && plain_number(word.data(), word.data() + word.size(), v);
}
// n reals into out[0 .. n-1], free format over records.
Rd list_read_reals(Unit& unit, float* out, int n);
// The same into out, which holds the n values afterwards (its room taken
// beforehand, its elements written as they are read: no zeros first).
Rd list_read_reals(Unit& unit, std::vector<float>& out, int n);
// n reals from one text.
Rd list_read_reals(std::string_view text, float* out, int n);

// Formatted read with edit descriptors (fmt as "(10(I2,F6.0))"), starting
// at the next record and going on to further records by format reversion.
Rd fixed_read(Unit& unit, const fortran_io::format& fmt, const Items& items);
// The same on one line of text.
Rd fixed_read(std::string_view text, const fortran_io::format& fmt, const Items& items);

// The fields of one line of a format made of I, F, E, D and X descriptors
// (groups and repeat counts included): their columns, so that a plain
// number in them is read without the full formatted reader. A format with
// any other descriptor has no fields here and always takes the full reader.
class LineFields {
 public:
  explicit LineFields(const fortran_io::format& fmt);
  // Fields of one line; 0 for a format this does not take.
  std::size_t size() const { return fields_.size(); }
  // Field k of the line into v, as the full formatted read gives it: a
  // blank field, or blanks around a plain integer (I) or a plain decimal
  // number with an optional exponent E (F, E, D). false, with v unchanged,
  // for any other text or a target of another kind, which the full reader
  // then takes.
  bool get(std::string_view line, std::size_t k, int& v) const {
    return k < fields_.size() && field(line, fields_[k], v);
  }
  bool get(std::string_view line, std::size_t k, float& v) const {
    return k < fields_.size() && field(line, fields_[k], v);
  }
  bool get(std::string_view, std::size_t, std::string&) const { return false; }
  // Fields 0 .. m - 1 of the line into the targets first .. first + m - 1
  // (on_target), as get gives each: false at the first that get does not
  // take.
  template <class Target>
  bool line_into(std::string_view line, std::size_t first, std::size_t m,
                 const Target& target) const;

 private:
  struct Field {
    std::size_t col, width;
    int decimals;
    bool integer;
  };
  // The field's columns of the line: [b, e), empty beyond the line's end.
  static void columns_of(std::string_view line, const Field& f, const char*& b, const char*& e) {
    b = e = line.data();
    if (f.col >= line.size()) return;
    b += f.col;
    e = b + std::min(f.width, line.size() - f.col);
  }
  static bool only_blanks(const char* p, const char* e) {
    while (p < e && *p == ' ') ++p;
    return p == e;
  }
  // Each field is read in one pass over its columns: blanks, the number,
  // blanks; anything else inside the field goes to the full reader.
  static bool field(std::string_view line, const Field& f, int& v) {
    if (!f.integer) return false;
    const char *p, *e;
    columns_of(line, f, p, e);
    while (p < e && *p == ' ') ++p;
    bool neg = false;
    if (p < e && (*p == '-' || *p == '+')) {
      neg = *p == '-';
      // A sign alone is no number.
      if (++p == e || *p == ' ') return false;
    }
    const char* const digits = p;
    std::uint32_t x = 0;
    for (; p < e; ++p) {
      const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(*p) - '0');
      if (d > 9) break;
      x = x * 10 + d;
    }
    // Nine digits always fit an int; more go to the full reader.
    if (p - digits > 9 || !only_blanks(p, e)) return false;
    v = neg ? -static_cast<int>(x) : static_cast<int>(x);
    return true;
  }
  static bool field(std::string_view line, const Field& f, float& v) {
    if (f.integer) return false;
    const char *p, *e;
    columns_of(line, f, p, e);
    while (p < e && *p == ' ') ++p;
    if (p == e) {
      v = 0.0f;
      return true;
    }
    float x = 0.0f;
    const char* const q = plain_word(
        p, e, [](char c) { return c == ' '; }, x);
    if (!q || !only_blanks(q, e)) return false;
    // Digits without a point carry the descriptor's decimals: the full
    // reader scales them.
    if (f.decimals != 0 && !std::memchr(p, '.', static_cast<std::size_t>(q - p))) return false;
    v = x;
    return true;
  }
  static bool field(std::string_view, const Field&, std::string&) { return false; }
  std::vector<Field> fields_;
};

// A format of data lines, parsed once, with the columns of its fields.
struct DataFormat {
  explicit DataFormat(const char* text) : fmt(text), fields(fmt) {}
  fortran_io::format fmt;
  LineFields fields;
};

// Calls f on the k-th target of a read statement: typed, when the targets
// say their types (reals_of, pairs_of), else through the Item of target(k).
template <class Target, class F>
bool on_target(const Target& target, std::size_t k, F&& f) {
  if constexpr (requires { target.with(k, f); })
    return target.with(k, f);
  else
    return std::visit([&](auto* p) { return f(*p); }, target(k));
}

template <class Target>
bool LineFields::line_into(std::string_view line, std::size_t first, std::size_t m,
                           const Target& target) const {
  if (exact_reading || m > fields_.size()) return false;
  const Field* const f = fields_.data();
  if constexpr (requires {
                  target.a + 1;
                  target.b + 1;
                }) {
    // Pairs from an even target on: the two kinds in turn, without asking
    // the kind of each.
    if (first % 2 == 0 && m % 2 == 0) {
      for (std::size_t k = 0, i = first / 2; k < m; k += 2, ++i)
        if (!field(line, f[k], target.a[i]) || !field(line, f[k + 1], target.b[i])) return false;
      return true;
    }
  }
  for (std::size_t k = 0; k < m; ++k)
    if (!on_target(target, first + k, [&](auto& x) { return field(line, f[k], x); })) return false;
  return true;
}

// One formatted read statement of count targets (target(k) gives the k-th
// as an Item) on the next line of the unit: the columns first, the full
// reader when they do not take the line or the targets need more lines.
template <class Target>
Rd fixed_read(Unit& unit, const DataFormat& df, std::size_t count, Target target) {
  std::string_view line;
  if (count <= df.fields.size() && unit.next(line)) {
    if (df.fields.line_into(line, 0, count, target)) return Rd::ok;
    unit.backspace();
  }
  Items items;
  items.reserve(count);
  for (std::size_t k = 0; k < count; ++k) items.push_back(target(k));
  return fixed_read(unit, df.fmt, items);
}

// A fixed-column layout of groups of values, so many groups a line, each
// group so many columns wide.
struct Layout {
  int per_group, groups, width;
};

// One line of a fixed-column read of targets first .. first + m - 1.
template <class Target>
Rd fixed_line(std::string_view line, const DataFormat& df, std::size_t first, std::size_t m,
              Target& target) {
  if (df.fields.line_into(line, first, m, target)) return Rd::ok;
  fortran_io::fixed_reader r(df.fmt, line);
  for (std::size_t k = first; k < first + m; ++k)
    if (!std::visit([&](auto* p) { return r.get(*p); }, target(k))) break;
  if (r.result().ok()) return Rd::ok;
  return r.result().status == fortran_io::io_status::end_of_data ? Rd::eof : Rd::error;
}

// A formatted read of count targets over as many lines as they need, each
// line read apart; a line that ends before the group of its last value
// lacks data (its values would otherwise read as zeros) and ends the read
// as the end of the file does. target(k) gives the k-th target as an Item,
// so that no list of all of them is built.
template <class Target>
Rd fixed_lines(Unit& unit, const DataFormat& df, std::size_t count, Target target, Layout layout) {
  const std::size_t per_line = static_cast<std::size_t>(layout.per_group) * layout.groups;
  std::string_view line;
  for (std::size_t j = 0; j < count; j += per_line) {
    const std::size_t m = std::min(per_line, count - j);
    const std::size_t groups = (m + layout.per_group - 1) / layout.per_group;
    if (!unit.next(line)) return Rd::eof;
    if (last_nonblank(line) <= (groups - 1) * static_cast<std::size_t>(layout.width))
      return Rd::eof;
    const Rd r = fixed_line(line, df, j, m, target);
    if (r != Rd::ok) return r;
  }
  return Rd::ok;
}

// Targets of n reals v[0 .. n-1], and of n pairs (a[i], b[i]): the k-th as
// an Item, and typed to a function (with), which needs no variant.
struct reals_of {
  explicit reals_of(float* values) : v(values) {}
  float* v;
  Item operator()(std::size_t k) const { return Item(v + k); }
  template <class F>
  bool with(std::size_t k, F& f) const {
    return f(v[k]);
  }
};
template <class A, class B>
struct pairs_of {
  pairs_of(A* first, B* second) : a(first), b(second) {}
  A* a;
  B* b;
  Item operator()(std::size_t k) const { return k % 2 == 0 ? Item(a + k / 2) : Item(b + k / 2); }
  template <class F>
  bool with(std::size_t k, F& f) const {
    return k % 2 == 0 ? f(a[k / 2]) : f(b[k / 2]);
  }
};

// Columns first .. last (1-based, inclusive) of a line; empty when outside.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last);
// The line without leading blanks.
std::string_view shift_left(std::string_view line);
inline bool starts_with(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && std::memcmp(line.data(), key.data(), key.size()) == 0;
}

// The record's values, what a read that leaves a target unchanged keeps.
StepHeader step_header(const typebas& pat);
// The record's single-precision xmin, step and xmax from the header.
void store(typebas& pat, const StepHeader& h);
// Number of points (xmax - xmin)/step + add truncated toward zero, in double
// precision; -1 for a result that is not a number or does not fit an int.
int point_count(const StepHeader& h, double add);

// Number of points (xmax - xmin)/step + add truncated toward zero, as the
// readers compute it in single precision from values of the record (data
// values, not a header); -1 as above.
int point_count(float xmin, float step, float xmax, float add);

// True when the file's first bytes are UTF-16 text (a byte-order mark, or a
// zero byte in every other place).
bool utf16_text(std::string_view head);

// Sets the error state, naming the file and the field, when a header value
// (xmin, step, xmax, the monitor, the temperatures, the x-space constants)
// or a point's x, y or variance is not a finite number (NaN, an infinity,
// or a value beyond the real range): true when it did. The header is looked
// at first, then the points. With fresh_calc, ycalc and bgr are known to
// hold the zeros of their allocation and are not looked at (looking would
// give them memory).
bool refuse_nonfinite(const typebas& pat, const std::string& name, bool fresh_calc = false);
// The same for bank `bank` (1-based) of a multi-bank file, whose xmin, xmax
// and step come from its points: the points are looked at first, and the
// message names the bank.
bool refuse_nonfinite_bank(const typebas& pat, const std::string& name, int bank);
// Header values a reader computes with (the count of points, the steps,
// the variances' ratio): false, with the error state naming the first that
// is not finite and the file, when one is not. (An infinity or NaN would
// otherwise give no count, or every point a value no line holds.)
bool finite_fields(const std::string& name,
                   std::initializer_list<std::pair<float, const char*>> values);
// The same for the first n values of a point array of the record, named
// by field ("x"): each point's value in turn.
bool finite_points(const typebas& pat, const std::vector<float>& v, int n, const char* field);
// The same for the record's xmin, step and xmax.
inline bool finite_steps(const typebas& pat) {
  return finite_fields(pat.file_name, {{pat.xmin, "xmin"}, {pat.step, "step"}, {pat.xmax, "xmax"}});
}
// The error state of a value that is not finite in the file name, naming
// its field ("monitor", "x", "intensity", "sigma", ...): in the header
// (point 0) or at a point (1-based), of a bank when bank > 0.
void set_nonfinite_error(const std::string& name, std::string_view field, int point = 0,
                         int bank = 0);

// True when the unit's file cannot hold n points when every byte holds at
// most per_byte of them: such a count is refused before anything is
// allocated for it (the read of the data would fail at the end of the file).
bool count_exceeds_file(long long n, const Unit& unit, double per_byte);
// The same for the values of a list-directed read from the unit's position
// on, whose repeat counts ("1001*5") stand for many values in a few bytes:
// when the bytes cannot hold n values, the values of the rest of the file
// are counted, each repeat as the values it stands for, and n is refused
// when they are fewer (or more than repeat_values_bound beyond what the
// bytes hold). The unit is left where it was.
bool list_exceeds_file(long long n, Unit& unit, double per_byte);
// The most values a list's repeats may stand for beyond what its bytes
// hold: a few bytes of repeats would otherwise ask for gigabytes, and past
// 2^24 points single precision no longer tells the points' x apart.
inline constexpr long long repeat_values_bound = 1LL << 24;

// Files whose intensities stand beside a counter number: pat.npts pairs
// (counter number, intensity) in the fixed layout into counter and pat.y,
// after the arrays are allocated. false, with the error state set to mess,
// when the file cannot hold or give them (or the allocation's message).
bool read_counted_pairs(Unit& unit, typebas& pat, const DataFormat& fmt, Layout layout,
                        std::vector<int>& counter, const char* mess);
// The variance of each point from its counter number: ratio*y/counter, an
// intensity <= 1.0E-5 raised to 1 first and a counter number below 1
// counting as 1 (so that no variance is negative).
void counter_variances(typebas& pat, const std::vector<int>& counter, float ratio);

// A file the reader operations opened: its trimmed name, the unit it is
// connected to and its length in bytes.
struct OpenedFile {
  std::string name;
  int number = -1;
  std::size_t size = 0;
};
// Opens the trimmed file name on the lowest free unit: false, with the
// error state set, when nothing stands at the name (" The file ... doesn't
// exist"), the file cannot be opened (open_head followed by the name: also
// a FIFO, a device, a directory or a link that leads to no file, which the
// units do not open) or it holds UTF-16 text. The unit is closed by
// close_file.
bool open_file(const std::string& filename, OpenedFile& file, std::string_view open_head);
bool close_file(const OpenedFile& file);
// Sets the error state, naming the file, when the unit's reading stopped at
// the bound of its records (Unit::overrun): true when it did.
bool refuse_overrun(const Unit& unit, const std::string& name);

// x(i) = xmin + (i - 1)*step for the first npts points.
void equal_steps(typebas& pat);
// ymin, ymax over y(1 .. npts), from the largest and most negative reals.
void y_range(typebas& pat);
// Every variance <= 1.0E-5 becomes 1.0.
void floor_variances(typebas& pat, int n);
// Counting statistics for the first n points: sigma = y, floored.
void counting_variances(typebas& pat, int n);

// Setting npts and allocating: false (with the error state set by the
// allocation) when n < 1.
bool allocate(typebas& pat, int n);
// The same for a pattern whose intensities were read before its size was
// known: ys becomes pat.y (without a copy of it held beside) and npts its
// size, and xs, when given, pat.x; false, with the error state set, when ys
// is empty or too long, or xs not of its size.
bool allocate_taking_y(typebas& pat, std::vector<float>& ys, std::vector<float>* xs = nullptr);

// The arrays of a pattern of counts whose intensities ys were read before
// its size was known, the others computed from them: ys becomes pat.y and
// npts its size (as allocate_taking_y takes them), x the equal steps from
// pat.xmin by pat.step (equal_steps) or xs when given, sigma the counts'
// variances y/per floored (floor_variances; per 1: counting_variances),
// ymin and ymax as y_range gives them. x and sigma are written once, not
// zero-filled first, and x, y and sigma are looked at for values that are
// not finite on the way, so that refuse_nonfinite does not look at them
// again. false, with the error state set, as allocate_taking_y.
bool allocate_counts(typebas& pat, std::vector<float>& ys, float per = 1.0f,
                     std::vector<float>* xs = nullptr);
// The same with each variance the intensity itself, not floored (the free
// format's variances).
bool allocate_variances_as_y(typebas& pat, std::vector<float>& ys);
// y_range, which also tells whether every y is a finite number.
bool y_range_finite(typebas& pat);
// counting_variances for every point and y_range in one pass over y, which
// also finds whether y, and so sigma, holds finite numbers only; with
// steps, x is laid out by equal_steps first. The arrays found finite are
// marked (mark_finite).
void finish_counts(typebas& pat, bool steps);
// The arrays of pat that its reading found to hold finite numbers only
// (x, y, sigma; with calc ycalc and bgr, known to hold the zeros of their
// allocation), which refuse_nonfinite then does not look at again. The
// mark holds for pat as it is now (its arrays and npts), until the next
// refuse_nonfinite or init_err_diffpatt.
void mark_finite(const typebas& pat, bool x, bool y, bool sigma, bool calc);
void forget_finite();

// The two ways of the XRDML reader, which takes the first when it can. The
// file streamed through pieces of at most `window` bytes (the unit's own
// pieces by default), its counts read as they pass: false, with pat
// untouched and the unit rewound, for a layout it is not sure to read as
// the whole document would be read (markup or entities inside the elements
// read, markup that might not parse, the counts not beside the axis, any
// error).
bool read_xrdml_streamed(Unit& unit, typebas& pat, std::size_t window = std::size_t(-1));
// The whole document parsed at once, for any layout and any error.
void read_xrdml_document(Unit& unit, typebas& pat);

// The blank-separated words of a line (getword), at most 30 of up to 20
// characters.
std::vector<std::string> words(std::string_view line);

}  // namespace diffraction_patterns_mod::detail
