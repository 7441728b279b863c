// Read statements of the readers, carried out by fortran_io: a list of
// targets of mixed kinds handed to one list-directed or formatted read.
#include <charconv>
#include <cstdint>
#include <system_error>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod::detail {
namespace {

Rd status(const fortran_io::io_result& r) {
  if (r.ok()) return Rd::ok;
  return r.status == fortran_io::io_status::end_of_data ? Rd::eof : Rd::error;
}

template <class Reader>
Rd get_all(Reader& r, const Items& items) {
  for (const Item& it : items)
    if (!std::visit([&](auto* p) { return r.get(*p); }, it)) break;
  return status(r.result());
}

}  // namespace

Rd list_read(Unit& unit, const Items& items) {
  fortran_io::list_reader r(unit);
  return get_all(r, items);
}

Rd list_read(std::string_view text, const Items& items) {
  fortran_io::list_reader r(text);
  return get_all(r, items);
}

namespace {

// The fast path of a list-directed read of reals: plain numbers separated
// by blanks, tabs or single commas, parsed with std::from_chars, which
// rounds as the full reader does. Anything else (a null value, a repeat
// count, a slash, a quote, an exponent letter D or Q, a number std::from_chars
// does not take whole or that is out of range) stops it: the caller then
// reads the whole statement again with the full reader.
class fast_reals {
  // "[-]digits[.digits]" with fewer than eight significant digits and at
  // most ten decimals: the digits as an integer m below 2^24 and the
  // decimals k give m/10^k, one division of two exact single-precision
  // values and so rounded exactly as std::from_chars rounds the text.
  static bool plain_decimal(const char* b, const char* e, float& v) {
    static constexpr float pow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const bool neg = *b == '-';
    if (neg) ++b;
    std::uint32_t m = 0;
    int digits = 0, decimals = -1;
    bool any = false;
    for (; b < e; ++b) {
      const char c = *b;
      if (c >= '0' && c <= '9') {
        any = true;
        m = m * 10 + static_cast<std::uint32_t>(c - '0');
        if (m != 0 && ++digits > 7) return false;
        if (decimals >= 0) ++decimals;
      } else if (c == '.' && decimals < 0) {
        decimals = 0;
      } else {
        return false;
      }
    }
    // Without a digit ("." or "-") it is no number: the full parse decides.
    if (!any) return false;
    if (decimals < 0) decimals = 0;
    if (decimals > 10) return false;
    const float x = static_cast<float>(m) / pow10[decimals];
    v = neg ? -x : x;
    return true;
  }

 public:
  fast_reals(float* out, std::size_t n) : out_(out), n_(n) {}
  // Takes the values of one line; false when the line needs the full reader.
  bool line(std::string_view l) {
    const char* p = l.data();
    const char* const e = p + l.size();
    while (p < e) {
      const char c = *p;
      if (c == ' ' || c == '\t') {
        ++p;
        continue;
      }
      if (c == ',') {
        if (!after_value_) return false;  // a null value
        after_value_ = false;
        ++p;
        continue;
      }
      const char* q = p;
      while (q < e && *q != ' ' && *q != '\t' && *q != ',') {
        const char d = *q;
        if (!((d >= '0' && d <= '9') || d == '.' || d == '-' || d == '+' || d == 'e' || d == 'E'))
          return false;
        ++q;
      }
      const char* b = p;
      if (*b == '+') {
        ++b;
        if (b == q || *b == '+' || *b == '-') return false;
      }
      float v = 0.0f;
      if (!plain_decimal(b, q, v)) {
        const auto r = std::from_chars(b, q, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != q) return false;
      }
      out_[k_++] = v;
      after_value_ = true;
      p = q;
      if (k_ == n_) return true;
    }
    return true;
  }
  bool done() const { return k_ == n_; }

 private:
  float* out_;
  std::size_t n_;
  std::size_t k_ = 0;
  bool after_value_ = false;
};

}  // namespace

bool fast_real(std::string_view word, float& v) {
  float out = 0.0f;
  fast_reals f(&out, 1);
  if (word.empty() || word.find_first_of(" \t,") != std::string_view::npos || !f.line(word) ||
      !f.done())
    return false;
  v = out;
  return true;
}

Rd list_read_reals(Unit& unit, float* out, int n) {
  const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
  const std::size_t start = unit.tell();
  fast_reals fast(out, count);
  std::string_view line;
  bool fast_ok = true;
  while (!fast.done()) {
    if (!unit.next(line)) break;
    if (!fast.line(line)) {
      fast_ok = false;
      break;
    }
  }
  if (fast_ok && fast.done()) return Rd::ok;
  // The end of the file, or a form the fast path does not take: the full
  // reader reads the statement from its first line, so that its result and
  // its status are the full reader's.
  unit.seek(start);
  return status(fortran_io::read_list(unit, std::span<float>(out, count)));
}

Rd list_read_reals(std::string_view text, float* out, int n) {
  const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
  fast_reals fast(out, count);
  if (fast.line(text) && fast.done()) return Rd::ok;
  return status(fortran_io::read_list(text, std::span<float>(out, count)));
}

Rd fixed_read(Unit& unit, const fortran_io::format& fmt, const Items& items) {
  fortran_io::fixed_reader r(fmt, unit);
  Rd s = get_all(r, items);
  if (s == Rd::ok && !r.finish()) s = status(r.result());
  return s;
}

Rd fixed_read(std::string_view text, const fortran_io::format& fmt, const Items& items) {
  fortran_io::fixed_reader r(fmt, text);
  Rd s = get_all(r, items);
  if (s == Rd::ok && !r.finish()) s = status(r.result());
  return s;
}

namespace {

// True for a format of reals of one width without decimals, "(10F8.0)".
bool plain_fw0(const fortran_io::format& fmt, int width) {
  using fortran_io::detail::fkind;
  for (const auto& it : fmt.items())
    if (!(it.kind == fkind::open || it.kind == fkind::close ||
          (it.kind == fkind::F && it.d == 0 && it.w == width)))
      return false;
  return true;
}

// The fields of such a line into the targets: blanks around a plain number
// or an all-blank field (0). false for any other field, which the full
// formatted read then takes.
bool plain_fields(std::string_view line, const Items& items, std::size_t j, std::size_t m,
                  std::size_t w) {
  float v[64];
  if (m > 64) return false;
  for (std::size_t k = 0; k < m; ++k) {
    if (!std::holds_alternative<float*>(items[j + k])) return false;
    std::string_view f = k * w < line.size() ? line.substr(k * w, w) : std::string_view{};
    const std::size_t a = f.find_first_not_of(' ');
    if (a == std::string_view::npos) {
      v[k] = 0.0f;
      continue;
    }
    f = f.substr(a, f.find_last_not_of(' ') - a + 1);
    if (f.find_first_of("eE") != std::string_view::npos || !fast_real(f, v[k])) return false;
  }
  for (std::size_t k = 0; k < m; ++k) *std::get<float*>(items[j + k]) = v[k];
  return true;
}

}  // namespace

Rd fixed_lines(Unit& unit, const fortran_io::format& fmt, const Items& items, Layout layout) {
  const std::size_t per_line = static_cast<std::size_t>(layout.per_group) * layout.groups;
  const bool plain = layout.per_group == 1 && plain_fw0(fmt, layout.width);
  std::string_view line;
  for (std::size_t j = 0; j < items.size(); j += per_line) {
    const std::size_t m = std::min(per_line, items.size() - j);
    const std::size_t groups = (m + layout.per_group - 1) / layout.per_group;
    if (!unit.next(line)) return Rd::eof;
    if (last_nonblank(line) <= (groups - 1) * static_cast<std::size_t>(layout.width))
      return Rd::eof;
    if (plain && plain_fields(line, items, j, m, static_cast<std::size_t>(layout.width))) continue;
    fortran_io::fixed_reader r(fmt, line);
    for (std::size_t k = j; k < j + m; ++k)
      if (!std::visit([&](auto* p) { return r.get(*p); }, items[k])) break;
    if (!r.result().ok()) return status(r.result());
  }
  return Rd::ok;
}

}  // namespace diffraction_patterns_mod::detail
