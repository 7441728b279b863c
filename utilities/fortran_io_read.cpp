// List-directed and fixed-column reading.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "utilities/fortran_io.h"

namespace fortran_io {

namespace {

using detail::fitem;
using detail::fkind;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class num { ok, bad, overflow };

// An integer: optional sign, digits; blanks are skipped when skip_blanks.
// An empty text (or only blanks) is 0 when empty_is_zero, else bad.
num parse_int(const char* b, const char* e, bool skip_blanks, bool empty_is_zero, int& out) {
  bool neg = false, sign = false, digits = false;
  long long v = 0;
  for (const char* p = b; p < e; ++p) {
    char c = *p;
    if (c == ' ' && skip_blanks) continue;
    if ((c == '+' || c == '-') && !sign && !digits) {
      sign = true;
      neg = c == '-';
      continue;
    }
    if (!is_digit(c)) return num::bad;
    digits = true;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return num::overflow;
  }
  if (!digits) {
    if (sign || !empty_is_zero) return num::bad;
    out = 0;
    return num::ok;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
    return num::overflow;
  out = static_cast<int>(v);
  return num::ok;
}

// A real in Fortran's input form: [sign] digits [. digits] [exponent], the
// exponent being a letter E, D or Q with an optional sign, or a sign alone,
// followed by digits. Without a point the digits carry `implied` decimals.
// Blanks are skipped when skip_blanks: a field of blanks alone (or an empty
// one) is 0. A text without a digit before its exponent (a sign, a point,
// "-.", "e5") is no number, as it is in a list-directed read, and not 0.
// Overflow gives infinity, underflow zero.
template <class T>
num parse_real(const char* b, const char* e, int implied, bool skip_blanks, T& out) {
  char buf[128];
  int n = 0;              // significant digits in buf
  long long dropped = 0;  // digits beyond the buffer's room (integer part)
  bool neg = false, sign = false, point = false, any_digit = false, nonzero = false;
  bool written = false;  // a character other than a skipped blank
  long long frac = 0;    // digits after the point (kept ones)
  const char* p = b;
  long long expo = 0;
  bool has_exp = false;
  for (; p < e; ++p) {
    char c = *p;
    if (c == ' ' && skip_blanks) continue;
    written = true;
    if (is_digit(c)) {
      any_digit = true;
      if (c != '0') nonzero = true;
      if (!nonzero) {  // leading zeros only shift the point
        if (point) ++frac;
        continue;
      }
      if (n < 100) {
        buf[n++] = c;
        if (point) ++frac;
      } else if (!point) {
        ++dropped;  // keeps the magnitude; the digit itself is beyond precision
      }
      continue;
    }
    if (c == '.') {
      if (point) return num::bad;
      point = true;
      continue;
    }
    if ((c == '+' || c == '-') && !sign && !any_digit && !point) {
      sign = true;
      neg = c == '-';
      continue;
    }
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q' || c == '+' ||
        c == '-') {
      has_exp = true;
      break;
    }
    return num::bad;
  }
  if (has_exp) {
    bool eneg = false, edig = false;
    if (*p != '+' && *p != '-') ++p;  // the letter
    for (; p < e && *p == ' ' && skip_blanks; ++p) {
    }
    if (p < e && (*p == '+' || *p == '-')) {
      eneg = *p == '-';
      ++p;
    }
    for (; p < e; ++p) {
      char c = *p;
      if (c == ' ' && skip_blanks) continue;
      if (!is_digit(c)) return num::bad;
      edig = true;
      if (expo < 100000) expo = expo * 10 + (c - '0');
    }
    if (!edig) return num::bad;
    if (eneg) expo = -expo;
  }
  if (written && !any_digit) return num::bad;
  if (!nonzero) {
    out = neg ? -T(0) : T(0);
    return num::ok;
  }
  long long scale = expo + dropped - (point ? frac : implied);
  // The value is 0.d1..dn times 10^(n + scale): at least 1, and so beyond
  // the range only above it, when n + scale is above 0.
  const bool at_least_one = n + scale > 0;
  buf[n++] = 'e';
  auto r = std::to_chars(buf + n, buf + sizeof buf, scale);
  n = static_cast<int>(r.ptr - buf);
  T v{};
  auto fr = std::from_chars(buf, buf + n, v);
  if (fr.ec == std::errc::result_out_of_range) {
    v = at_least_one ? std::numeric_limits<T>::infinity() : T(0);
  } else if (fr.ec != std::errc()) {
    return num::bad;
  }
  out = neg ? -v : v;
  return num::ok;
}

// A field of a fixed-width read that holds one of the words a Fortran read
// takes for a value that is not finite: after blanks and an optional sign,
// Inf, Infinity or NaN (NaN also with a parenthesised text of letters,
// digits and underscores), in any case, followed by blanks only. A field
// of the full width ("Infinity" in eight columns) is one too.
template <class T>
bool nonfinite_word(const char* b, const char* e, T& out) {
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  bool neg = false;
  if (b < e && (*b == '+' || *b == '-')) neg = *b++ == '-';
  const auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (static_cast<std::size_t>(e - b) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if ((b[i] | 0x20) != w[i]) return false;
    return true;
  };
  const std::size_t len = static_cast<std::size_t>(e - b);
  if ((len == 3 && word("inf")) || (len == 8 && word("infinity"))) {
    out = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (len < 3 || !word("nan")) return false;
  if (len > 3) {
    if (b[3] != '(' || e[-1] != ')') return false;
    for (const char* p = b + 4; p < e - 1; ++p)
      if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  }
  out = std::numeric_limits<T>::quiet_NaN();
  return true;
}

// A list-directed real value: the fast path is from_chars on the text as it
// stands; other forms (a plus sign, a D exponent, "1.5+3") go the long way.
template <class T>
num list_real(std::string_view t, T& out) {
  const char* b = t.data();
  const char* e = b + t.size();
  if (b < e && *b == '+') {
    ++b;
    if (b < e && *b == '-') return num::bad;
  }
  {
    T v{};
    auto r = std::from_chars(b, e, v);
    if (r.ptr == e && r.ec == std::errc()) {
      out = v;
      return num::ok;
    }
  }
  // Inf and NaN need from_chars; everything else is checked digit by digit.
  for (const char* p = t.data(); p < e; ++p)
    if (!is_digit(*p) && *p != '.' && *p != '+' && *p != '-' && *p != 'e' && *p != 'E' &&
        *p != 'd' && *p != 'D' && *p != 'q' && *p != 'Q')
      return num::bad;
  // A digit of the mantissa, before the exponent: its letter E, D or Q, or
  // a sign after the first character. "+", ".", "-.", "e5", "-e5", "--5",
  // ".-5" and "q2" are no numbers here.
  const char* p = t.data();
  if (p < e && (*p == '+' || *p == '-')) ++p;
  bool digit = false;
  for (; p < e && *p != 'e' && *p != 'E' && *p != 'd' && *p != 'D' && *p != 'q' && *p != 'Q' &&
         *p != '+' && *p != '-';
       ++p)
    if (is_digit(*p)) digit = true;
  if (!digit) return num::bad;
  return parse_real(t.data(), e, 0, false, out);
}

num list_logical(std::string_view t, bool& out) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '.') ++i;
  if (i >= t.size()) return num::bad;
  char c = t[i];
  if (c == 'T' || c == 't') {
    out = true;
    return num::ok;
  }
  if (c == 'F' || c == 'f') {
    out = false;
    return num::ok;
  }
  return num::bad;
}

void assign_chars(chars v, std::string_view s) {
  v.text.assign(s.substr(0, static_cast<std::size_t>(v.length < 0 ? 0 : v.length)));
  if (static_cast<int>(v.text.size()) < v.length) v.text.resize(v.length, ' ');
}

}  // namespace

// ------------------------------------------------------------ list-directed

list_reader::list_reader(std::string_view line) : line_(line) {}

list_reader::list_reader(line_source& source) : src_(&source) {
  if (!next_line()) {
    line_no_ = source.line_number();
    fail(io_status::end_of_data, "end of data", {}, 0);
  }
}

bool list_reader::next_line() {
  if (!src_) return false;
  std::string_view l;
  if (!src_->next(l)) return false;
  line_ = l;
  pos_ = 0;
  line_no_ = src_->line_number();
  return true;
}

list_reader::tok list_reader::next_token(std::string_view& value, int& column) {
  for (;;) {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ >= line_.size()) {
      if (!next_line()) return tok::end;
      continue;  // a line end separates like a blank
    }
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      if (after_value_) {
        after_value_ = false;
        continue;
      }
      column = static_cast<int>(pos_);
      return tok::null;
    }
    if (c == '/') {
      ++pos_;
      return tok::slash;
    }
    std::size_t start = pos_;
    column = static_cast<int>(start) + 1;
    after_value_ = true;
    // A repeat count: digits and '*'.
    std::size_t k = pos_;
    while (k < line_.size() && is_digit(line_[k])) ++k;
    if (k > pos_ && k < line_.size() && line_[k] == '*') {
      int r = 0;
      if (parse_int(line_.data() + pos_, line_.data() + k, false, false, r) != num::ok || r <= 0) {
        fail(io_status::bad_value, r == 0 ? "zero repeat count" : "bad repeat count",
             line_.substr(pos_, k - pos_ + 1), column);
        return tok::bad;
      }
      pos_ = k + 1;
      repeat_column_ = column;
      if (pos_ >= line_.size() || is_blank(line_[pos_]) || line_[pos_] == ',' ||
          line_[pos_] == '/') {
        repeat_null_ = true;
        repeat_left_ = r - 1;
        return tok::null;
      }
      std::string_view v;
      int col2 = 0;
      repeat_null_ = false;
      if (!before(v, col2)) return tok::bad;
      repeat_value_.assign(v);
      repeat_left_ = r - 1;
      value = repeat_value_;
      return tok::value;
    }
    if (!before(value, column)) return tok::bad;
    return tok::value;
  }
}

// Takes one value (quoted or not) at pos_.
bool list_reader::before(std::string_view& value, int& column) {
  column = static_cast<int>(pos_) + 1;
  char q = line_[pos_];
  if (q == '\'' || q == '"') {
    quoted_.clear();
    std::size_t k = pos_ + 1;
    for (;;) {
      if (k >= line_.size()) break;  // the line end closes an open quote
      if (line_[k] == q) {
        if (k + 1 < line_.size() && line_[k + 1] == q) {
          quoted_ += q;
          k += 2;
          continue;
        }
        ++k;
        break;
      }
      quoted_ += line_[k++];
    }
    pos_ = k;
    value = quoted_;
    return true;
  }
  std::size_t k = pos_;
  while (k < line_.size() && !is_blank(line_[k]) && line_[k] != ',' && line_[k] != '/') ++k;
  value = line_.substr(pos_, k - pos_);
  pos_ = k;
  return true;
}

#define FORTRAN_IO_LIST_GET(TARGET_TYPE, CONVERT)           \
  bool list_reader::get(TARGET_TYPE v) {                    \
    if (done_) return result_.ok();                         \
    std::string_view t;                                     \
    int col = 0;                                            \
    tok k;                                                  \
    if (repeat_left_ > 0) {                                 \
      --repeat_left_;                                       \
      col = repeat_column_;                                 \
      k = repeat_null_ ? tok::null : tok::value;            \
      t = repeat_value_;                                    \
    } else {                                                \
      k = next_token(t, col);                               \
    }                                                       \
    switch (k) {                                            \
      case tok::slash:                                      \
        done_ = true;                                       \
        result_.slash = true;                               \
        return true;                                        \
      case tok::end:                                        \
        fail(io_status::end_of_data, "end of data", {}, 0); \
        return false;                                       \
      case tok::bad:                                        \
        return false;                                       \
      case tok::null:                                       \
        ++result_.count;                                    \
        return true;                                        \
      case tok::value:                                      \
        break;                                              \
    }                                                       \
    CONVERT                                                 \
    ++result_.count;                                        \
    return true;                                            \
  }

FORTRAN_IO_LIST_GET(int&, {
  num s = parse_int(t.data(), t.data() + t.size(), false, false, v);
  if (s != num::ok) {
    fail(io_status::bad_value, s == num::overflow ? "integer out of range" : "bad integer", t, col);
    return false;
  }
})

FORTRAN_IO_LIST_GET(float&, {
  if (list_real(t, v) != num::ok) {
    fail(io_status::bad_value, "bad real number", t, col);
    return false;
  }
})

FORTRAN_IO_LIST_GET(double&, {
  if (list_real(t, v) != num::ok) {
    fail(io_status::bad_value, "bad real number", t, col);
    return false;
  }
})

FORTRAN_IO_LIST_GET(bool&, {
  if (list_logical(t, v) != num::ok) {
    fail(io_status::bad_value, "bad logical value", t, col);
    return false;
  }
})

FORTRAN_IO_LIST_GET(std::string&, { v.assign(t); })

FORTRAN_IO_LIST_GET(chars, { assign_chars(v, t); })

#undef FORTRAN_IO_LIST_GET

// ------------------------------------------------------------ fixed columns

fixed_reader::fixed_reader(const format& f, std::string_view line) : cur_(f), line_(line) {
  if (!f.ok()) {
    fail(io_status::bad_format, f.error().c_str(), {}, f.error_column());
    result_.line = 0;
  }
}

fixed_reader::fixed_reader(const format& f, line_source& source) : cur_(f), src_(&source) {
  if (!f.ok()) {
    fail(io_status::bad_format, f.error().c_str(), {}, f.error_column());
    result_.line = 0;
    return;
  }
  std::string_view l;
  if (!source.next(l)) {
    line_no_ = source.line_number();
    fail(io_status::end_of_data, "end of data", {}, 0);
    return;
  }
  line_ = l;
  line_no_ = source.line_number();
}

bool fixed_reader::next_record() {
  std::string_view l;
  if (!src_ || !src_->next(l)) {
    if (src_) line_no_ = src_->line_number();
    fail(io_status::end_of_data, "end of data", {}, 0);
    return false;
  }
  line_ = l;
  pos_ = 0;
  line_no_ = src_->line_number();
  return true;
}

std::string_view fixed_reader::field_text(int w) const {
  if (pos_ >= line_.size()) return {};
  return line_.substr(pos_, static_cast<std::size_t>(w));
}

// Walks to the next data descriptor, acting on positioning and "/" on the
// way; checks that it suits the target.
const fitem* fixed_reader::field(want w) {
  if (done_) return nullptr;
  for (;;) {
    bool reverted = false;
    const fitem* it = cur_.next(false, reverted);
    if (reverted) {
      if (!data_since_reversion_ || !it) {
        fail(io_status::bad_format, "format has no data descriptor", {}, 0);
        return nullptr;
      }
      data_since_reversion_ = false;
      if (!next_record()) return nullptr;
    }
    if (!it) {
      fail(io_status::bad_format, "format has no data descriptor", {}, 0);
      return nullptr;
    }
    if (detail::apply_position(*it, pos_)) continue;
    switch (it->kind) {
      case fkind::slash:
        if (!next_record()) return nullptr;
        continue;
      case fkind::colon:
        continue;
      case fkind::literal:
        fail(io_status::bad_format, "text in a format for reading", it->text, 0);
        return nullptr;
      default:
        break;
    }
    data_since_reversion_ = true;
    bool suits = false;
    switch (w) {
      case want::integer:
        suits = it->kind == fkind::I;
        break;
      case want::real:
        suits = it->kind == fkind::F || it->kind == fkind::E || it->kind == fkind::D;
        break;
      case want::logical:
        suits = it->kind == fkind::L;
        break;
      case want::text:
        suits = it->kind == fkind::A;
        break;
    }
    if (!suits) {
      fail(io_status::bad_format, "edit descriptor does not suit the target", {},
           static_cast<int>(pos_) + 1);
      return nullptr;
    }
    return it;
  }
}

bool fixed_reader::get(int& v) {
  const fitem* it = field(want::integer);
  if (!it) return false;
  std::string_view t = field_text(it->w);
  int col = static_cast<int>(pos_) + 1;
  pos_ += static_cast<std::size_t>(it->w);
  num s = parse_int(t.data(), t.data() + t.size(), true, true, v);
  if (s != num::ok) {
    fail(io_status::bad_value, s == num::overflow ? "integer out of range" : "bad integer", t, col);
    return false;
  }
  ++result_.count;
  return true;
}

#define FORTRAN_IO_FIXED_REAL(T)                                                \
  bool fixed_reader::get(T& v) {                                                \
    const fitem* it = field(want::real);                                        \
    if (!it) return false;                                                      \
    std::string_view t = field_text(it->w);                                     \
    int col = static_cast<int>(pos_) + 1;                                       \
    pos_ += static_cast<std::size_t>(it->w);                                    \
    if (parse_real(t.data(), t.data() + t.size(), it->d, true, v) != num::ok && \
        !nonfinite_word(t.data(), t.data() + t.size(), v)) {                    \
      fail(io_status::bad_value, "bad real number", t, col);                    \
      return false;                                                             \
    }                                                                           \
    ++result_.count;                                                            \
    return true;                                                                \
  }

FORTRAN_IO_FIXED_REAL(float)
FORTRAN_IO_FIXED_REAL(double)
#undef FORTRAN_IO_FIXED_REAL

bool fixed_reader::get(bool& v) {
  const fitem* it = field(want::logical);
  if (!it) return false;
  std::string_view t = field_text(it->w);
  int col = static_cast<int>(pos_) + 1;
  pos_ += static_cast<std::size_t>(it->w);
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '.') ++i;
  char c = i < t.size() ? t[i] : ' ';
  if (c == 'T' || c == 't') {
    v = true;
  } else if (c == 'F' || c == 'f') {
    v = false;
  } else {
    fail(io_status::bad_value, "bad logical value", t, col);
    return false;
  }
  ++result_.count;
  return true;
}

bool fixed_reader::get(std::string& v) {
  const fitem* it = field(want::text);
  if (!it) return false;
  if (it->w < 0) {  // A: the rest of the line
    v.assign(pos_ < line_.size() ? line_.substr(pos_) : std::string_view());
    pos_ = line_.size() > pos_ ? line_.size() : pos_;
  } else {
    std::string_view t = field_text(it->w);
    v.assign(t);
    v.resize(static_cast<std::size_t>(it->w), ' ');
    pos_ += static_cast<std::size_t>(it->w);
  }
  ++result_.count;
  return true;
}

bool fixed_reader::get(chars v) {
  const fitem* it = field(want::text);
  if (!it) return false;
  int len = v.length < 0 ? 0 : v.length;
  int w = it->w < 0 ? len : it->w;
  std::string_view t = field_text(w);
  std::string full(t);
  full.resize(static_cast<std::size_t>(w), ' ');
  pos_ += static_cast<std::size_t>(w);
  if (w > len)
    v.text.assign(full, static_cast<std::size_t>(w - len), std::string::npos);
  else
    assign_chars(v, full);
  ++result_.count;
  return true;
}

bool fixed_reader::finish() {
  if (finished_) return result_.ok();
  finished_ = true;
  while (!done_) {
    bool reverted = false;
    const fitem* it = cur_.next(true, reverted);
    if (!it || it->kind == fkind::colon) break;
    if (it->kind == fkind::slash) {
      if (!next_record()) break;
      continue;
    }
    if (detail::apply_position(*it, pos_)) continue;
    break;  // a data descriptor or a literal: the statement ends here
  }
  return result_.ok();
}

}  // namespace fortran_io
