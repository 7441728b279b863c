// Read statements of the readers, carried out by fortran_io: a list of
// targets of mixed kinds handed to one list-directed or formatted read.
#include <bit>
#include <charconv>
#include <cstdint>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

Rd list_read(Unit& unit, std::initializer_list<double*> items) {
  fortran_io::list_reader r(unit);
  for (double* p : items)
    if (!r.get(*p)) break;
  return status(r.result());
}

Rd list_read(std::string_view text, std::initializer_list<double*> items) {
  fortran_io::list_reader r(text);
  for (double* p : items)
    if (!r.get(*p)) break;
  return status(r.result());
}

namespace {

// The blanks, tabs and commas among sixteen bytes: bit i for byte i.
struct Separators16 {
  std::uint32_t any, commas;
};

Separators16 separators16(const char* p) {
#if defined(__SSE2__)
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i comma = _mm_cmpeq_epi8(c, _mm_set1_epi8(','));
  const __m128i blank =
      _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\t')));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(blank, comma))),
          static_cast<std::uint32_t>(_mm_movemask_epi8(comma))};
#else
  Separators16 s{0, 0};
  for (unsigned i = 0; i < 16; ++i) {
    s.any |= static_cast<std::uint32_t>(p[i] == ' ' || p[i] == '\t' || p[i] == ',') << i;
    s.commas |= static_cast<std::uint32_t>(p[i] == ',') << i;
  }
  return s;
#endif
}

// The fast path of a list-directed read of reals: plain numbers separated
// by blanks, tabs or single commas (plain_number). Anything else (a null
// value, a repeat count, a slash, a quote, an exponent letter D or Q, a
// number std::from_chars does not take whole or that is out of range) stops
// it: the caller then reads the whole statement again with the full reader.
class fast_reals {
 public:
  fast_reals(float* out, std::size_t n) : out_(out), n_(n) {}
  // Takes the values of one line; false when the line needs the full reader.
  bool line(std::string_view l) {
    // The counts of the statement in locals while the line is read, so that
    // they stay in registers.
    std::size_t k = k_;
    bool after_value = after_value_;
    const bool ok = l.size() < 16 ? values(l, k, after_value) : long_line(l, k, after_value);
    k_ = k;
    after_value_ = after_value;
    return ok;
  }
  bool done() const { return k_ == n_; }

 private:
  // The characters that end a value.
  static constexpr auto stop = [](char c) { return c == ' ' || c == '\t' || c == ','; };

  // A line of sixteen bytes and more: the separators of sixteen bytes at a
  // time found at once, the commas checked, then the values that begin
  // among them read apart from one another (none waits for the end of the
  // one before).
  bool long_line(std::string_view l, std::size_t& k, bool& after_value) const {
    const std::size_t n = l.size();
    const char* const b = l.data();
    std::uint32_t before = 1;  // the byte before the piece is a separator
    for (std::size_t at = 0; at < n; at += 16) {
      Separators16 s;
      if (n - at >= 16) {
        s = separators16(b + at);
      } else {
        // The last bytes: the sixteen that end the line, those looked at
        // already dropped; no value begins past the end.
        const unsigned rest = static_cast<unsigned>(n - at);
        s = separators16(b + n - 16);
        s.any = (s.any >> (16 - rest)) | (0xFFFFu << rest);
        s.commas >>= 16 - rest;
      }
      const std::uint32_t starts = ~s.any & ((s.any << 1) | before) & 0xFFFFu;
      before = s.any >> 15 & 1u;
      // Each comma follows a value: one that begins after the comma
      // before it, or before this piece (another is a null value).
      bool value_before = after_value;
      std::uint32_t since = 0;  // the bits above the last comma
      for (std::uint32_t c = s.commas; c; c &= c - 1) {
        const std::uint32_t bit = c & (0u - c);
        if (!(value_before || (starts & (bit - 1) & ~since))) return false;
        value_before = false;
        since = (bit << 1) - 1;
      }
      // After the piece: whether its last value or comma is a value.
      if (s.commas | starts)
        after_value = starts && std::countl_zero(starts) < std::countl_zero(s.commas);
      for (std::uint32_t st = starts; st; st &= st - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(st));
        float v = 0.0f;
        if (!plain_word(b + at + i, b + n, b, stop, v)) return false;
        out_[k++] = v;
        if (k == n_) return true;
      }
    }
    return true;
  }

  // A line of fewer than sixteen bytes, byte by byte.
  bool values(std::string_view l, std::size_t& k, bool& after_value) const {
    const char* p = l.data();
    const char* const e = p + l.size();
    while (p < e) {
      const char c = *p;
      if (c == ' ' || c == '\t') {
        ++p;
        continue;
      }
      if (c == ',') {
        if (!after_value) return false;  // a null value
        after_value = false;
        ++p;
        continue;
      }
      float v = 0.0f;
      const char* const q = plain_word(p, e, l.data(), stop, v);
      if (!q) return false;
      out_[k++] = v;
      after_value = true;
      p = q;
      if (k == n_) return true;
    }
    return true;
  }

  float* out_;
  std::size_t n_;
  std::size_t k_ = 0;
  bool after_value_ = false;
};

}  // namespace

bool plain_number_general(const char* b, const char* e, float& v) {
  for (const char* q = b; q < e; ++q) {
    const char d = *q;
    if (!((d >= '0' && d <= '9') || d == '.' || d == '-' || d == '+' || d == 'e' || d == 'E'))
      return false;
  }
  if (b < e && *b == '+') {
    ++b;
    if (b == e || *b == '+' || *b == '-') return false;
  }
  float x = 0.0f;
  const auto r = std::from_chars(b, e, x, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  v = x;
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

using fortran_io::detail::fitem;
using fortran_io::detail::fkind;

// Appends the fields of items[b, e) repeated rep times, from column pos;
// false for a descriptor the columns do not take.
template <class Field>
bool expand(const std::vector<fitem>& items, std::size_t b, std::size_t e, int rep,
            std::size_t& pos, std::vector<Field>& out) {
  for (int r = 0; r < rep; ++r) {
    for (std::size_t i = b; i < e; ++i) {
      const fitem& it = items[i];
      switch (it.kind) {
        case fkind::open: {
          const std::size_t close = static_cast<std::size_t>(it.match);
          if (!expand(items, i + 1, close, it.rep, pos, out)) return false;
          i = close;
          break;
        }
        case fkind::X:
        case fkind::TR:
          pos += static_cast<std::size_t>(it.w);
          break;
        case fkind::I:
        case fkind::F:
        case fkind::E:
        case fkind::D:
          for (int k = 0; k < it.rep; ++k) {
            out.push_back({pos, static_cast<std::size_t>(it.w), it.d, it.kind == fkind::I});
            pos += static_cast<std::size_t>(it.w);
          }
          break;
        default:
          return false;
      }
      // A line of more fields than this is read by the full reader.
      if (out.size() > 4096) return false;
    }
  }
  return true;
}

}  // namespace

LineFields::LineFields(const fortran_io::format& fmt) {
  std::size_t pos = 0;
  if (!fmt.ok() || !expand(fmt.items(), 0, fmt.items().size(), 1, pos, fields_)) fields_.clear();
}

}  // namespace diffraction_patterns_mod::detail
