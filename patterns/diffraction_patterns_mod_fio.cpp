// Read statements of the readers, carried out by fortran_io: a list of
// targets of mixed kinds handed to one list-directed or formatted read.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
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

// The number of '\n' in [b, e).
std::size_t line_ends(const char* b, const char* e) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (e - b >= 16) {
    // Up to 255 blocks counted in the bytes of acc, then summed.
    __m128i acc = _mm_setzero_si128();
    for (int j = 0; j < 255 && e - b >= 16; ++j, b += 16)
      acc = _mm_sub_epi8(acc,
                         _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), lf));
    const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; b < e; ++b) n += *b == '\n' ? 1 : 0;
  return n;
}

namespace {

// The blanks (and tabs) and the commas among the bytes of a line: bit i
// for byte i of the piece looked at. Over several records at once (Lf), a
// line end '\n' is a blank too.
struct Separators {
  std::uint64_t blanks, commas;
};

// Sixteen bytes at p.
template <bool Lf = false>
Separators separators16(const char* p) {
#if defined(__SSE2__)
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i comma = _mm_cmpeq_epi8(c, _mm_set1_epi8(','));
  __m128i blank =
      _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\t')));
  if constexpr (Lf) blank = _mm_or_si128(blank, _mm_cmpeq_epi8(c, _mm_set1_epi8('\n')));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(blank)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(comma))};
#else
  Separators s{0, 0};
  for (unsigned i = 0; i < 16; ++i) {
    s.blanks |= std::uint64_t{p[i] == ' ' || p[i] == '\t' || (Lf && p[i] == '\n')} << i;
    s.commas |= std::uint64_t{p[i] == ','} << i;
  }
  return s;
#endif
}

// The separators of sixteen bytes at off of a line added to s at their
// place.
template <bool Lf = false>
inline void add_separators16(Separators& s, const char* b, std::size_t off) {
  const Separators q = separators16<Lf>(b + off);
  s.blanks |= q.blanks << off;
  s.commas |= q.commas << off;
}

// Sixty-four bytes of the line [b, b + n) (n at least 16) from at on, the
// bytes past its end counted as blanks; no byte outside the line is read.
// Past the last 64 bytes of a line, its last 64 are looked at and moved
// down; a line of fewer than 64 bytes is looked at sixteen bytes at a time,
// its last sixteen in place of those it ends within.
template <bool Lf = false>
inline Separators separators64(const char* b, std::size_t n, std::size_t at) {
  const std::size_t rest = n - at;
  Separators s{0, 0};
  if (rest >= 64 || n >= 64) {
    const std::size_t from = rest >= 64 ? at : n - 64;
    for (std::size_t off = 0; off < 64; off += 16) add_separators16<Lf>(s, b + from, off);
    if (rest >= 64) return s;
    const unsigned d = static_cast<unsigned>(64 - rest);
    s.blanks = (s.blanks >> d) | (~std::uint64_t{0} << rest);
    s.commas >>= d;
    return s;
  }
  s.blanks = ~std::uint64_t{0} << n;
  add_separators16<Lf>(s, b, 0);
  add_separators16<Lf>(s, b, n < 32 ? n - 16 : 16);
  if (n > 32) add_separators16<Lf>(s, b, n < 48 ? n - 16 : 32);
  if (n > 48) add_separators16<Lf>(s, b, n - 16);
  return s;
}

// The first n values of a line of 16 to 64 bytes, as the fast path below
// gives them, when they are plain numbers of at most nine bytes separated by
// blanks or tabs, and the line holds no comma: the separators of the whole
// line found at once, then each value read at once from its length. false
// for any other line (values taken before the word it stops at are those
// the full reader gives them too).
[[gnu::always_inline]] inline bool few_plain_reals(std::string_view l, float* out, std::size_t n) {
  const std::size_t size = l.size();
  const char* const b = l.data();
  const char* const e = b + size;
  Separators s{size < 64 ? ~std::uint64_t{0} << size : 0, 0};
  // (Sixteen bytes looked at twice give the same bits.)
  add_separators16(s, b, 0);
  add_separators16(s, b, size < 32 ? size - 16 : 16);
  add_separators16(s, b, size < 48 ? size - 16 : 32);
  add_separators16(s, b, size - 16);
  if (s.commas != 0) return false;
  const std::uint64_t sep = s.blanks;
  std::uint64_t starts = ~sep & ((sep << 1) | 1);
  for (std::size_t k = 0; k < n; ++k, starts &= starts - 1) {
    if (starts == 0) return false;
    const unsigned i = static_cast<unsigned>(std::countr_zero(starts));
    // The bits past the line's end are blanks: every word ends among them.
    const unsigned len = static_cast<unsigned>(std::countr_zero(sep >> i));
    const char* const p = b + i;
    float v;
    if (len <= 8
            ? !short_word_value(word8::at(p, e, b), len, v)
            : len != 9 || !nine_byte_value(word8::at(p, e, b), static_cast<unsigned char>(p[8]), v))
      return false;
    out[k] = v;
  }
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

#if defined(__SSE2__)
// The values of four words of digits d0 .. d3 (DigitWord's d, digits only)
// as four 32-bit lanes: pairs, fours and eights of digits joined by
// multiply-adds of 16-bit lanes, the four words at once.
[[gnu::always_inline]] inline __m128i digits4(std::uint64_t d0, std::uint64_t d1, std::uint64_t d2,
                                              std::uint64_t d3) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_set_epi64x(static_cast<long long>(d1), static_cast<long long>(d0));
  const __m128i b = _mm_set_epi64x(static_cast<long long>(d3), static_cast<long long>(d2));
  // Each lane pair (first, second) as first * w + second.
  const __m128i by10 = _mm_set1_epi32(0x0001000A), by100 = _mm_set1_epi32(0x00010064),
                by10000 = _mm_set1_epi32(0x00012710);
  const __m128i pa = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), by10),
                                     _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), by10));
  const __m128i pb = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), by10),
                                     _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), by10));
  const __m128i q = _mm_packs_epi32(_mm_madd_epi16(pa, by100), _mm_madd_epi16(pb, by100));
  return _mm_madd_epi16(q, by10000);
}
#else
// (word8::digits_value of the eight digits' codes.)
inline std::uint32_t digits1(std::uint64_t d) {
  return word8::digits_value(d ^ 0x3030303030303030u, 8);
}
#endif

// Four whole numbers into out[0..3], as decimal_value gives them.
[[gnu::always_inline]] inline void four_integers(std::uint64_t d0, std::uint64_t d1,
                                                 std::uint64_t d2, std::uint64_t d3, float* out) {
#if defined(__SSE2__)
  _mm_storeu_ps(out, _mm_cvtepi32_ps(digits4(d0, d1, d2, d3)));
#else
  const std::uint64_t d[4] = {d0, d1, d2, d3};
  for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(digits1(d[k]));
#endif
}

// Four numbers of at most seven digits and f0 .. f3 digits after their
// points into out[0..3], as decimal_value gives them (a quotient in single
// precision, which is exact over 1).
[[gnu::always_inline]] inline void four_decimals(const DigitWord* w, const unsigned* f,
                                                 float* out) {
  static constexpr float pow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
#if defined(__SSE2__)
  const __m128 by = _mm_set_ps(pow10f[f[3]], pow10f[f[2]], pow10f[f[1]], pow10f[f[0]]);
  _mm_storeu_ps(out, _mm_div_ps(_mm_cvtepi32_ps(digits4(w[0].d, w[1].d, w[2].d, w[3].d)), by));
#else
  for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(digits1(w[k].d)) / pow10f[f[k]];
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
  // Into grow, whose room holds n values: it is lengthened as the values
  // come, a slice of the records at a time, so that its zeros are written
  // just before the values that replace them (in the cache, not twice
  // through memory).
  fast_reals(std::vector<float>& grow, std::size_t n) : out_(grow.data()), n_(n), grow_(&grow) {}
  // Takes the values of one line; false when the line needs the full reader.
  bool line(std::string_view l) {
    // The counts of the statement in locals while the line is read, so that
    // they stay in registers.
    std::size_t k = k_;
    bool after_value = after_value_;
    const bool ok = l.size() < 16 || n_ - k <= 4 ? values(l, k, after_value)
                                                 : long_line_apart(l, k, after_value);
    k_ = k;
    after_value_ = after_value;
    return ok;
  }
  // Takes the values of the unit's next lines until the statement has them
  // all, in one loop; false when the file ends first or a line needs the
  // full reader.
  bool lines(Unit& unit) {
    std::size_t k = k_;
    bool after_value = after_value_;
    std::string_view l;
    while (k < n_) {
      // The whole lines of the piece read last at once, up to the first
      // '\r' in it; the line that goes on into the next piece, and those
      // from a '\r' on, one after the other.
      const std::string_view rest = unit.piece_rest();
      if (rest.size() >= 128) {
        const int r = records(unit, rest, k, after_value);
        if (r < 0) return false;
        if (k == n_) break;
      }
      if (!unit.next(l) || !take(l, k, after_value)) return false;
    }
    k_ = k;
    after_value_ = after_value;
    return true;
  }
  bool done() const { return k_ == n_; }

 private:
  // The records of a growing array taken this many bytes at a time.
  static constexpr std::size_t slice = 64 << 10;

  // Room in the growing array for the values that the next `bytes` bytes
  // can hold after the first k: a value takes one byte and a separator.
  void room(std::size_t k, std::size_t bytes) const {
    if (!grow_) return;
    const std::size_t want = std::min(n_, k + bytes / 2 + 1);
    if (grow_->size() < want) grow_->resize(want);
  }

  // The characters that end a value.
  static constexpr auto stop = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  // Those over several records at once.
  static constexpr auto stop_lf = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\n';
  };

  // Whether each comma among the bytes of a piece (its low bits: mine)
  // follows a value: the first byte after the comma and the blanks after
  // it must be no comma. That byte is where adding the bit after the comma
  // to the run of blanks carries to. pending: a comma before the piece (or
  // the start of the statement) still waits for its value, as it does
  // after the piece (the carry out of its bytes).
  static bool no_null_values(const Separators& s, std::uint64_t mine, std::uint64_t& pending) {
    const std::uint64_t blanks = s.blanks & mine, commas = s.commas & mine;
    const std::uint64_t sum = blanks + ((commas << 1) | pending);
    if (sum & ~blanks & commas) return false;
    if (mine == ~std::uint64_t{0})
      pending = (sum < blanks ? 1 : 0) | (commas >> 63);
    else
      pending = (sum & ~mine) != 0 ? 1 : 0;
    return true;
  }

  // Any word the short path below does not take (a word of nine bytes,
  // a sign, an exponent, a longer number or one whose length is not
  // known), read apart from the loop that calls it, so that the loop keeps
  // its values in registers.
  template <bool Lf = false>
  [[gnu::noinline]] static bool other_word(const char* p, const char* e, const char* lo,
                                           unsigned len, float& v) {
    if (len == 9 && nine_byte_value(word8::at(p, e, lo), static_cast<unsigned char>(p[8]), v))
      return true;
    if constexpr (Lf)
      return plain_word(p, e, lo, stop_lf, v) != nullptr;
    else
      return plain_word(p, e, lo, stop, v) != nullptr;
  }

  // The whole lines of rest (the unread bytes of the unit's piece) up to
  // its first '\r' read as one text whose line ends are blanks, and taken
  // from the unit as the records read: the records up to the one that holds
  // the statement's last value, or all of them. 1 when lines were taken,
  // 0 when none were (too few bytes), -1 for a form the fast path does not
  // take.
  int records(Unit& unit, std::string_view rest, std::size_t& k, bool& after_value) const {
    const char* const b = rest.data();
    std::size_t size = rest.size();
    if (grow_ && size > slice) size = slice;
    if (const void* cr = std::memchr(b, '\r', size))
      size = static_cast<std::size_t>(static_cast<const char*>(cr) - b);
    // The last line end before it.
    std::size_t nl = size;
    while (nl > 0 && b[nl - 1] != '\n') --nl;
    if (nl < 65) return 0;
    --nl;
    room(k, nl);
    const char* last = nullptr;
    if (!long_line<true>(std::string_view(b, nl), k, after_value, &last)) return -1;
    // The record that holds the last value read, or the last one.
    const char* end = b + nl;
    if (last) {
      if (const void* q = std::memchr(last, '\n', static_cast<std::size_t>(end - last)))
        end = static_cast<const char*>(q);
    } else {
      last = end;
    }
    const char* start = last;
    while (start > b && start[-1] != '\n') --start;
    unit.take_records(end + 1, line_ends(b, end) + 1,
                      std::string_view(start, static_cast<std::size_t>(end - start)));
    return 1;
  }

  // The values of a line: a short line, or one of which only a few values
  // are read, one value after the other.
  [[gnu::always_inline]] bool take(std::string_view l, std::size_t& k, bool& after_value) const {
    room(k, l.size());
    return l.size() < 16 || n_ - k <= 4 ? values(l, k, after_value) : long_line(l, k, after_value);
  }

  // long_line as a call of its own: the read of one line of text, whose
  // few values are read inline.
  [[gnu::noinline]] bool long_line_apart(std::string_view l, std::size_t& k,
                                         bool& after_value) const {
    return long_line(l, k, after_value);
  }

  // A line of sixteen bytes and more, 64 bytes at a time: the separators
  // found at once and the commas checked, then the values that begin among
  // them read apart from one another (none waits for the end of the one
  // before), each from the length its separators give it: digits with at
  // most one point, of at most eight bytes, at once (short_word_value). The
  // values that begin in the last eight bytes of a piece are read with the
  // next piece, which holds their ends.
  // Over several records at once (Lf), the line ends are blanks, and
  // *last_at points to the last value once the statement has all its
  // values.
  template <bool Lf = false>
  [[gnu::always_inline]] bool long_line(std::string_view l, std::size_t& k_out, bool& after_value,
                                        const char** last_at = nullptr) const {
    constexpr std::uint64_t all = ~std::uint64_t{0}, first56 = (std::uint64_t{1} << 56) - 1;
    const std::size_t n = l.size();
    const char* const b = l.data();
    const char* const e = b + n;
    float* out = out_ + k_out;
    float* const out_end = out_ + n_;
    std::uint64_t before = 1;  // the byte before the piece is a separator
    std::uint64_t pending = after_value ? 0 : 1;
    int scalar_pieces = 0;  // pieces still to read a word at a time
    for (std::size_t at = 0;; at += 56) {
      const Separators s = separators64<Lf>(b, n, at);
      // The bytes of this piece: the first 56, or all that are left.
      const bool last = at + 64 >= n;
      const std::uint64_t mine = last ? all : first56;
      // Without a comma only the start of the statement, or a comma before
      // the piece, waits for a value: until the first byte that is no blank.
      if (s.commas != 0) {
        if (!no_null_values(s, mine, pending)) return false;
      } else if (pending != 0 && (~s.blanks & mine) != 0) {
        pending = 0;
      }
      const std::uint64_t sep = s.blanks | s.commas;
      std::uint64_t starts = ~sep & ((sep << 1) | before) & mine;
      before = sep >> 55 & 1;
      const char* const piece = b + at;
      // The value of the word at byte i of the piece into v.
      const auto word = [&](unsigned i, std::uint64_t w, float& v) {
        // A word that reaches the end of the 64 bytes may go on past them:
        // its length is not known.
        const unsigned len = static_cast<unsigned>(std::countr_zero(sep >> i));
        const char* const p = piece + i;
        return (len <= 8 && short_word_value(w, len, v)) ||
               other_word<Lf>(p, e, b, i + len < 64 ? len : 64, v);
      };
      if (!last && out_end - out >= 64) {
        // Room for every value of the piece, whose words all have their
        // eight bytes in the line: no look at the end of either. Four
        // numbers of at most eight bytes, digits with at most one point,
        // are read at once (four_integers, four_decimals), until a group
        // of four holds any other word;
        // from then on, and for the last words of the piece, one word at
        // a time. After such a group the next pieces are read a word at a
        // time (numbers with points come in runs).
        bool groups = scalar_pieces == 0;
        if (scalar_pieces > 0) --scalar_pieces;
        // The word at the lowest start of s, its digits' values moved to
        // the top with zeros below them (all ones for a word longer than
        // eight bytes); nd gathers the bytes that are no digit.
        const auto digit_word = [&](std::uint64_t s, std::uint64_t& nd) {
          const unsigned i = static_cast<unsigned>(std::countr_zero(s));
          const unsigned len = static_cast<unsigned>(std::countr_zero(sep >> i));
          const std::uint64_t x = word8::load(piece + i) ^ 0x3030303030303030u;
          const DigitWord w{len <= 8 ? x << (8 * (8 - len)) : ~std::uint64_t{0}, len};
          nd |= word8::nondigit_values(w.d);
          return w;
        };
        while (starts) {
          if (groups) {
            const std::uint64_t s1 = starts & (starts - 1), s2 = s1 & (s1 - 1), s3 = s2 & (s2 - 1);
            if (s3 != 0) {
              std::uint64_t nd = 0;
              DigitWord w[4] = {digit_word(starts, nd), digit_word(s1, nd), digit_word(s2, nd),
                                digit_word(s3, nd)};
              if (nd == 0) {
                four_integers(w[0].d, w[1].d, w[2].d, w[3].d, out);
                out += 4;
                starts = s3 & (s3 - 1);
                continue;
              }
              // Numbers with points.
              unsigned f[4];
              if (take_point(w[0], f[0]) & take_point(w[1], f[1]) & take_point(w[2], f[2]) &
                  take_point(w[3], f[3])) {
                four_decimals(w, f, out);
                out += 4;
                starts = s3 & (s3 - 1);
                continue;
              }
              scalar_pieces = 8;
            }
            groups = false;
          }
          const unsigned i = static_cast<unsigned>(std::countr_zero(starts));
          float v;
          if (!word(i, word8::load(piece + i), v)) return false;
          *out++ = v;
          starts &= starts - 1;
        }
        continue;
      }
      for (; starts; starts &= starts - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(starts));
        const char* const p = piece + i;
        float v;
        if (!word(i, word8::at(p, e, b), v)) return false;
        *out++ = v;
        if (out == out_end) {
          if constexpr (Lf) *last_at = p;
          k_out = n_;
          return true;
        }
      }
      if (last) break;
    }
    k_out = static_cast<std::size_t>(out - out_);
    after_value = pending == 0;
    return true;
  }

  // A short line, or the few values read of a line, byte by byte.
  [[gnu::always_inline]] bool values(std::string_view l, std::size_t& k, bool& after_value) const {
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
  std::vector<float>* grow_ = nullptr;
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
  if (!exact_reading && fast.lines(unit)) return Rd::ok;
  // The end of the file, or a form the fast path does not take: the full
  // reader reads the statement from its first line, so that its result and
  // its status are the full reader's.
  unit.seek(start);
  return status(fortran_io::read_list(unit, std::span<float>(out, count)));
}

Rd list_read_reals(Unit& unit, std::vector<float>& out, int n) {
  const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
  const std::size_t start = unit.tell();
  out.clear();
  out.reserve(count);
  fast_reals fast(out, count);
  const bool done = !exact_reading && fast.lines(unit);
  // (Every value was written, or the rest is zeros, as the full reader
  // below finds them.)
  out.resize(count);
  if (done) return Rd::ok;
  unit.seek(start);
  return status(fortran_io::read_list(unit, std::span<float>(out.data(), count)));
}

namespace {

// list_read_reals of a text past its few values: a call of its own, so
// that the read of those keeps a small frame.
[[gnu::noinline]] Rd text_reals(std::string_view text, float* out, std::size_t count) {
  fast_reals fast(out, count);
  if (fast.line(text) && fast.done()) return Rd::ok;
  return status(fortran_io::read_list(text, std::span<float>(out, count)));
}

}  // namespace

Rd list_read_reals(std::string_view text, float* out, int n) {
  const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
  if (exact_reading) return status(fortran_io::read_list(text, std::span<float>(out, count)));
  // The few values of a data line of columns.
  if (count >= 1 && count <= 8 && text.size() >= 16 && text.size() <= 64 &&
      few_plain_reals(text, out, count))
    return Rd::ok;
  return text_reals(text, out, count);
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
