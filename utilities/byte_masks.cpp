// The classes of the bytes of a text, sixteen bytes at a time with SSE2
// where the processor has it (byte by byte elsewhere), and the joining of
// four words of digits at once.
#include "utilities/byte_masks.h"

#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_masks {

namespace {

// The masks of one piece of 64 bytes at p, of which the first `valid`
// (1 .. 64) belong to the text; no other byte is read. Which: a sum of
// Class, known when compiled, so that only the masks asked for are made.
template <unsigned Which, bool Full>
[[gnu::always_inline]] inline void piece(const char* p, unsigned valid, char sep, Masks& m) {
  std::uint64_t lf = 0, cr = 0, bl = 0, se = 0, di = 0, pt = 0, sg = 0;
#if defined(__SSE2__)
  // Sixteen bytes at p + off; those of a short piece copied first into
  // zeros (a zero byte is in no class).
  const auto sixteen = [&](unsigned off) {
    if (Full || off + 16 <= valid)
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + off));
    alignas(16) char t[16] = {};
    if (off < valid) std::memcpy(t, p + off, valid - off);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
  };
  for (unsigned j = 0; j < 4; ++j) {
    const __m128i c = sixteen(16 * j);
    const auto mask = [j](__m128i v) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * j);
    };
    __m128i nl = _mm_setzero_si128(), ret = _mm_setzero_si128();
    if constexpr ((Which & (line_ends | line_end_blanks)) != 0) {
      nl = _mm_cmpeq_epi8(c, _mm_set1_epi8('\n'));
      ret = _mm_cmpeq_epi8(c, _mm_set1_epi8('\r'));
    }
    if constexpr ((Which & line_ends) != 0) {
      lf |= mask(nl);
      cr |= mask(ret);
    }
    if constexpr ((Which & blanks) != 0) {
      __m128i b = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')),
                               _mm_cmpeq_epi8(c, _mm_set1_epi8('\t')));
      if constexpr ((Which & line_end_blanks) != 0) b = _mm_or_si128(b, _mm_or_si128(nl, ret));
      bl |= mask(b);
    }
    if constexpr ((Which & separators) != 0) se |= mask(_mm_cmpeq_epi8(c, _mm_set1_epi8(sep)));
    if constexpr ((Which & digits) != 0) {
      const __m128i d = _mm_sub_epi8(c, _mm_set1_epi8('0'));
      di |= mask(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d));
    }
    if constexpr ((Which & points) != 0) pt |= mask(_mm_cmpeq_epi8(c, _mm_set1_epi8('.')));
    if constexpr ((Which & signs) != 0)
      sg |= mask(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('+')),
                              _mm_cmpeq_epi8(c, _mm_set1_epi8('-'))));
  }
#else
  for (unsigned i = 0; i < valid; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    const bool line_end = c == '\n' || c == '\r';
    if constexpr ((Which & line_ends) != 0) {
      lf |= c == '\n' ? bit : 0;
      cr |= c == '\r' ? bit : 0;
    }
    if constexpr ((Which & blanks) != 0)
      bl |= (c == ' ' || c == '\t' || ((Which & line_end_blanks) != 0 && line_end)) ? bit : 0;
    if constexpr ((Which & separators) != 0) se |= c == sep ? bit : 0;
    if constexpr ((Which & digits) != 0) di |= (c >= '0' && c <= '9') ? bit : 0;
    if constexpr ((Which & points) != 0) pt |= c == '.' ? bit : 0;
    if constexpr ((Which & signs) != 0) sg |= (c == '+' || c == '-') ? bit : 0;
  }
#endif
  // Only the masks asked for: the others are not looked at.
  if constexpr ((Which & line_ends) != 0) {
    m.lf = lf;
    m.cr = cr;
  }
  if constexpr ((Which & blanks) != 0) m.blanks = bl;
  if constexpr ((Which & separators) != 0) m.separators = se;
  if constexpr ((Which & digits) != 0) m.digits = di;
  if constexpr ((Which & points) != 0) m.points = pt;
  if constexpr ((Which & signs) != 0) m.signs = sg;
}

template <unsigned Which>
void classify_as(const char* b, const char* e, char sep, Masks* out) {
  const auto n = static_cast<std::size_t>(e - b);
  std::size_t k = 0;
  for (; 64 * (k + 1) <= n; ++k) piece<Which, true>(b + 64 * k, 64, sep, out[k]);
  if (64 * k < n) piece<Which, false>(b + 64 * k, static_cast<unsigned>(n - 64 * k), sep, out[k]);
}

using Classify = void (*)(const char*, const char*, char, Masks*);

template <std::size_t... W>
constexpr std::array<Classify, sizeof...(W)> classifiers(std::index_sequence<W...>) {
  return {&classify_as<static_cast<unsigned>(W)>...};
}

// One classifier for every sum of the seven classes.
constexpr auto by_classes = classifiers(std::make_index_sequence<128>{});

}  // namespace

void classify(const char* b, const char* e, unsigned which, char sep, Masks* out) {
  by_classes[which & 127u](b, e, sep, out);
}

const char* line_end(const char* b, const char* e) {
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; e - b >= 16; b += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, nl), _mm_cmpeq_epi8(c, cr)));
    if (hit != 0) return b + std::countr_zero(static_cast<unsigned>(hit));
  }
#endif
  for (; b < e; ++b)
    if (*b == '\n' || *b == '\r') return b;
  return e;
}

std::size_t line_feeds(const char* b, const char* e) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (e - b >= 16) {
    // Up to 255 pieces of sixteen counted in the bytes of acc, then summed.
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

namespace word8 {

void join_into(const std::uint64_t* d, const std::uint8_t* f, float* out, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Each lane pair (first, second) as first * w + second.
  const __m128i by10 = _mm_set1_epi32(0x0001000A), by100 = _mm_set1_epi32(0x00010064),
                by10000 = _mm_set1_epi32(0x00012710);
  for (; k + 4 <= n; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k + 2));
    const __m128i pa = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), by10),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), by10));
    const __m128i pb = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), by10),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), by10));
    const __m128i q = _mm_packs_epi32(_mm_madd_epi16(pa, by100), _mm_madd_epi16(pb, by100));
    const __m128 v = _mm_cvtepi32_ps(_mm_madd_epi16(q, by10000));
    std::uint32_t decimals = 0;
    if (f) std::memcpy(&decimals, f + k, sizeof decimals);
    if (decimals == 0) {
      _mm_storeu_ps(out + k, v);
    } else {
      const __m128 by = _mm_set_ps(pow10[f[k + 3]], pow10[f[k + 2]], pow10[f[k + 1]], pow10[f[k]]);
      _mm_storeu_ps(out + k, _mm_div_ps(v, by));
    }
  }
#endif
  for (; k < n; ++k) out[k] = static_cast<float>(join(d[k])) / pow10[f ? f[k] : 0];
}

}  // namespace word8

}  // namespace byte_masks
