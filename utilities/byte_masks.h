// byte_masks: what the bytes of a text are, 64 at a time, for the readers
// that take many lines at once. For each piece of 64 bytes it gives masks
// (bit i for byte i of the piece) of the line ends, blanks, separators,
// digits, points and signs; a window of such pieces gives the 64 bits of a
// mask from any byte of it on, so that a reader looks at a line from where
// the line starts. Beside it: the first line end and the number of line
// feeds of a text, and the joining of eight digit bytes into their value
// (word8). The vector instructions live in the one source of the module.
// Classifying a text 64 bytes at a time into masks of one bit a byte, and
// finding where words and lines start and end from them by shifts and
// counts of trailing zeros, is the method of the first stage of simdjson
// (Geoff Langdale and Daniel Lemire, "Parsing Gigabytes of JSON per
// Second", 2019), here for the bytes of numeric data lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byte_masks {

// The masks of one piece of 64 bytes; the bits of the bytes past the end of
// the text are 0.
// (No initial values: a window of them is not cleared before its pieces
// are classified.)
struct Masks {
  std::uint64_t lf;          // '\n'
  std::uint64_t cr;          // '\r'
  std::uint64_t blanks;      // ' ', '\t' (and the line ends, when asked)
  std::uint64_t separators;  // the separator byte asked for
  std::uint64_t digits;      // '0' .. '9'
  std::uint64_t points;      // '.'
  std::uint64_t signs;       // '+' and '-'
};

// What a reader asks for: a sum of these.
enum Class : unsigned {
  line_ends = 1u << 0,        // the masks lf and cr
  blanks = 1u << 1,           // the mask blanks: ' ' and '\t'
  line_end_blanks = 1u << 2,  // '\n' and '\r' among the blanks too
  separators = 1u << 3,       // the mask separators: the byte given
  digits = 1u << 4,
  points = 1u << 5,
  signs = 1u << 6,
};

// The masks of the pieces of [b, e) (piece k: the bytes from b + 64k) into
// out[0 .. pieces(e - b) - 1], those of `which` (a sum of Class; the others
// are left as they were), the separator being the byte sep. No byte outside
// [b, e) is read.
void classify(const char* b, const char* e, unsigned which, char sep, Masks* out);
inline std::size_t pieces(std::size_t bytes) { return (bytes + 63) / 64; }

// The masks of a window of a text: at most N pieces from a byte on. A
// reader takes a window where its lines start and asks for the bits of a
// mask from any byte of the window on (those past the window are 0).
template <std::size_t N>
class Window {
 public:
  // The window of [b, e) from b on: its end is the smaller of e and b + 64N.
  void take(const char* b, const char* e, unsigned which, char sep = 0) {
    b_ = b;
    e_ = e - b > static_cast<std::ptrdiff_t>(64 * N) ? b + 64 * N : e;
    const std::size_t n = pieces(static_cast<std::size_t>(e_ - b_));
    classify(b_, e_, which, sep, m_);
    m_[n] = Masks{};
  }
  const char* begin() const { return b_; }
  const char* end() const { return e_; }
  // The 64 bits of mask M (one asked for) from byte p of the window on.
  template <std::uint64_t Masks::*M>
  std::uint64_t bits(const char* p) const {
    const auto i = static_cast<std::size_t>(p - b_);
    const unsigned s = static_cast<unsigned>(i % 64);
    const Masks* const m = m_ + i / 64;
    // (Two shifts of the next piece's bits: no shift by 64 when s is 0.)
    return (m[0].*M >> s) | ((m[1].*M << 1) << (63 - s));
  }
  // The masks of piece k (the bytes from begin() + 64k).
  const Masks& piece(std::size_t k) const { return m_[k]; }

 private:
  const char* b_ = nullptr;
  const char* e_ = nullptr;
  Masks m_[N + 1];  // and one of zeros after the last piece taken
};

// The first '\n' or '\r' in [b, e), or e.
const char* line_end(const char* b, const char* e);
// The number of '\n' in [b, e).
std::size_t line_feeds(const char* b, const char* e);

// Digits read eight bytes at a time, within one 64-bit word (SWAR, "SIMD
// within a register"). A word of the bytes is little endian: byte i of the
// text is bits 8i .. 8i + 7. The test for bytes that are no digit is the
// byte-wise comparison of Sean Anderson's "Bit Twiddling Hacks"; the
// joining of the digits' values in pairs, fours and the whole by three
// multiply-and-shift steps is the technique of parsing eight digits at
// once that Daniel Lemire describes ("Quickly parsing eight digits", 2018),
// and joining four such words with 16-bit multiply-adds its vector form as
// Wojciech Mula describes it.
namespace word8 {

// 10^0 .. 10^10, each exact in single (and so in double) precision.
inline constexpr float pow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                  1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

inline std::uint64_t load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The eight bytes of the text [lo, e) from p on, those from e on read as
// zeros (no digit, no separator). The bytes before p are read when the
// text ends within eight bytes, so that no byte outside it is touched.
inline std::uint64_t at(const char* p, const char* e, const char* lo) {
  const std::ptrdiff_t left = e - p;
  if (left >= 8) return load(p);
  if (left <= 0) return 0;
  if (e - lo >= 8) return load(e - 8) >> (8 * (8 - left));
  std::uint64_t w = 0;
  for (std::ptrdiff_t i = 0; i < left; ++i)
    w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return w;
}

// The high bit of each byte of x, a byte a value, that is no digit's
// value (0 .. 9): the digits' code already taken away.
inline std::uint64_t nondigit_values(std::uint64_t x) {
  return (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// The high bit of each byte of w that is no digit (no carry crosses a
// byte: the low seven bits are added apart from the high one).
inline std::uint64_t nondigits(std::uint64_t w) { return nondigit_values(w ^ 0x3030303030303030u); }

// The value of eight digits' values, one a byte, the first in the lowest.
inline std::uint32_t join(std::uint64_t d) {
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  return static_cast<std::uint32_t>(d);
}

// The value of the n digits (1 .. 8) in the first bytes of w: moved up
// behind zeros to eight digits, then joined.
inline std::uint32_t digits_value(std::uint64_t w, unsigned n) {
  return join((w ^ 0x3030303030303030u) << (8 * (8 - n)));
}

// The values of n words of eight digits' values (as join takes them),
// word k over 10^f[k] (f at most 8; none given: all 0) into out[k]: the
// single-precision quotient of the value and the power (the value itself
// for f 0), four words at a time.
void join_into(const std::uint64_t* d, const std::uint8_t* f, float* out, std::size_t n);

}  // namespace word8

}  // namespace byte_masks
