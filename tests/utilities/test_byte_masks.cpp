// The byte classifier held to a byte-by-byte reading of the same texts:
// every class, every length of text and of its last piece, the bits of a
// window from every byte on, line ends, and digits joined four at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "utilities/byte_masks.h"

namespace bm = byte_masks;

namespace {

// The bytes the texts are made of: one of every class, and others.
const std::string alphabet = "0123456789 \t\n\r.,;+-eE*/x";

std::string random_text(std::mt19937& gen, std::size_t n) {
  std::string t(n, ' ');
  for (char& c : t) c = alphabet[gen() % alphabet.size()];
  return t;
}

// Mask m of text t by bytes: bit i for byte i from `at` on, of those in t.
template <class In>
std::uint64_t by_bytes(const std::string& t, std::size_t at, In in) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < 64 && at + i < t.size(); ++i)
    if (in(t[at + i])) m |= std::uint64_t{1} << i;
  return m;
}

}  // namespace

TEST(ByteMasks, EveryClassOfEveryPieceAsItsBytes) {
  std::mt19937 gen(11);
  struct Class {
    unsigned which;
    std::uint64_t bm::Masks::*mask;
    bool (*in)(char);
  };
  const char sep = ';';
  const Class classes[] = {
      {bm::line_ends, &bm::Masks::lf, [](char c) { return c == '\n'; }},
      {bm::line_ends, &bm::Masks::cr, [](char c) { return c == '\r'; }},
      {bm::blanks, &bm::Masks::blanks, [](char c) { return c == ' ' || c == '\t'; }},
      {bm::blanks | bm::line_end_blanks, &bm::Masks::blanks,
       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }},
      {bm::separators, &bm::Masks::separators, [](char c) { return c == ';'; }},
      {bm::digits, &bm::Masks::digits, [](char c) { return c >= '0' && c <= '9'; }},
      {bm::points, &bm::Masks::points, [](char c) { return c == '.'; }},
      {bm::signs, &bm::Masks::signs, [](char c) { return c == '+' || c == '-'; }},
  };
  for (std::size_t n = 0; n <= 200; n += (n < 70 ? 1 : 13)) {
    const std::string t = random_text(gen, n);
    for (const Class& c : classes) {
      // Asked alone and among all the others (but line ends among the
      // blanks, which change the blanks): the same bits.
      for (const unsigned which : {c.which, c.which | (127u & ~bm::line_end_blanks)}) {
        std::vector<bm::Masks> m(bm::pieces(n) + 1);
        bm::classify(t.data(), t.data() + n, which, sep, m.data());
        for (std::size_t k = 0; k < bm::pieces(n); ++k)
          ASSERT_EQ(m[k].*c.mask, by_bytes(t, 64 * k, c.in)) << "length " << n << " piece " << k;
        // A window of two pieces from every byte on: its digits from any
        // byte of it on.
        for (std::size_t from = 0; (which & bm::digits) != 0 && from < n; from += 7) {
          bm::Window<2> w;
          w.take(t.data() + from, t.data() + n, which, sep);
          ASSERT_EQ(w.end() - t.data(), static_cast<std::ptrdiff_t>(std::min(n, from + 128)));
          const std::string in_window(t, 0, static_cast<std::size_t>(w.end() - t.data()));
          for (std::size_t i = from; i < in_window.size(); i += 5) {
            ASSERT_EQ(w.bits<&bm::Masks::digits>(t.data() + i),
                      by_bytes(in_window, i, [](char ch) { return ch >= '0' && ch <= '9'; }))
                << "length " << n << " window from " << from << " bits from " << i;
          }
        }
      }
    }
  }
}

TEST(ByteMasks, LineEndsAndLineFeeds) {
  std::mt19937 gen(12);
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string t = random_text(gen, n);
    const char* const b = t.data();
    for (std::size_t from = 0; from <= n; from += 17) {
      std::size_t first = from;
      while (first < n && t[first] != '\n' && t[first] != '\r') ++first;
      ASSERT_EQ(bm::line_end(b + from, b + n) - b, static_cast<std::ptrdiff_t>(first));
      std::size_t feeds = 0;
      for (std::size_t i = from; i < n; ++i) feeds += t[i] == '\n';
      ASSERT_EQ(bm::line_feeds(b + from, b + n), feeds);
    }
  }
  // More line feeds than a byte counts at once.
  const std::string many(100000, '\n');
  EXPECT_EQ(bm::line_feeds(many.data(), many.data() + many.size()), many.size());
}

// Words of up to eight digits, with up to eight of them after a point,
// joined four at a time give the quotient in single precision of their
// value and the power of ten, as one word at a time does.
TEST(ByteMasks, DigitsJoinedFourAtATimeAsOneByOne) {
  std::mt19937 gen(13);
  for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 8u, 33u, 257u}) {
    std::vector<std::uint64_t> d(n);
    std::vector<std::uint8_t> f(n);
    std::vector<float> want(n), got(n, -1.0f);
    for (std::size_t k = 0; k < n; ++k) {
      const unsigned digits = 1 + gen() % 8;
      std::string text;
      for (unsigned i = 0; i < digits; ++i) text += static_cast<char>('0' + gen() % 10);
      text.resize(8, '\0');
      std::uint64_t w = bm::word8::load(text.data());
      EXPECT_EQ(bm::word8::nondigits(w) != 0, digits < 8);
      const std::uint32_t value = bm::word8::digits_value(w, digits);
      EXPECT_EQ(value, std::stoul(text.substr(0, digits)));
      // The digits' values at the top of the word, zeros below (a whole
      // number of eight digits as join takes it).
      d[k] = (w ^ 0x3030303030303030u) << (8 * (8 - digits));
      f[k] = static_cast<std::uint8_t>(k % 3 == 0 ? 0 : gen() % (digits < 8 ? 9 : 1));
      want[k] = static_cast<float>(value) / bm::word8::pow10[f[k]];
    }
    bm::word8::join_into(d.data(), f.data(), got.data(), n);
    EXPECT_EQ(got, want) << n << " words";
  }
}
