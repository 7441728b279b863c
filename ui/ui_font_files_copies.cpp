// Copies of a TrueType font's glyphs, each with an advance of its own: the
// font's tables with the copies added, under a table directory made anew.

#include <algorithm>
#include <utility>

#include "ui/ui_font_files.h"

namespace ui::detail::font_files {

namespace {

constexpr std::uint32_t tag_of(const char (&t)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<unsigned char>(t[3]);
}

// A big-endian number of `size` bytes written at `at`, or after the end.
void put(std::string& d, std::size_t at, std::uint32_t v, int size) {
  for (int i = size - 1; i >= 0; --i, v >>= 8)
    d[at + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
}
void append(std::string& d, std::uint32_t v, int size) {
  d.append(static_cast<std::size_t>(size), '\0');
  put(d, d.size() - static_cast<std::size_t>(size), v, size);
}
int s16(std::string_view d, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(number(d, at, 2)));
}

// The sum of a table's bytes as big-endian numbers of four bytes, the last
// filled with zeros.
std::uint32_t checksum(std::string_view d) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < d.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k)
      w = w << 8 | (i + k < d.size() ? static_cast<unsigned char>(d[i + k]) : 0u);
    sum += w;
  }
  return sum;
}

// A font of the tables (tag, bytes) in the order of their tags, each at an
// offset of four bytes, with its checksum, and the head table's adjustment
// that makes the whole font's sum the one the format asks for.
std::string font_of(std::uint32_t version, std::vector<std::pair<std::uint32_t, std::string>> t) {
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto n = static_cast<std::uint32_t>(t.size());
  std::uint32_t selector = 0;
  while ((2u << selector) <= n) ++selector;
  const std::uint32_t range = 16u << selector;
  std::string out;
  append(out, version, 4);
  append(out, n, 2);
  append(out, range, 2);
  append(out, selector, 2);
  append(out, n * 16 - range, 2);
  std::size_t at = out.size() + 16 * t.size(), head = 0;
  for (auto& [tag, bytes] : t) {
    if (tag == tag_of("head") && bytes.size() >= 12) put(bytes, 8, 0, 4);
    append(out, tag, 4);
    append(out, checksum(bytes), 4);
    append(out, static_cast<std::uint32_t>(at), 4);
    append(out, static_cast<std::uint32_t>(bytes.size()), 4);
    if (tag == tag_of("head")) head = at;
    at += (bytes.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, bytes] : t) {
    out += bytes;
    out.append((4 - bytes.size() % 4) % 4, '\0');
  }
  if (head) put(out, head + 8, 0xB1B0AFBAu - checksum(out), 4);
  return out;
}

}  // namespace

std::string with_glyph_copies(std::string_view font, const std::vector<GlyphCopy>& copies) {
  std::vector<std::pair<std::uint32_t, std::string>> t;
  for (const TableEntry& e : tables(font)) {
    if (e.offset > font.size() || font.size() - e.offset < e.length) return {};
    t.emplace_back(e.tag, std::string(font.substr(e.offset, e.length)));
  }
  auto find = [&](const char(&tag)[5]) -> std::string* {
    for (auto& [k, bytes] : t)
      if (k == tag_of(tag)) return &bytes;
    return nullptr;
  };
  std::string *head = find("head"), *maxp = find("maxp"), *loca = find("loca"),
              *glyf = find("glyf"), *hhea = find("hhea"), *hmtx = find("hmtx");
  // Glyph variations and a table of glyphs of another kind than glyf's
  // would not know the copies.
  if (!head || !maxp || !loca || !glyf || !hhea || !hmtx || find("gvar") || find("HVAR") ||
      find("CFF ") || find("CFF2") || head->size() < 54 || maxp->size() < 6 || hhea->size() < 36)
    return {};
  const unsigned glyphs = number(*maxp, 4, 2), metrics = number(*hhea, 34, 2);
  const bool long_loca = s16(*head, 50) != 0;
  const int entry = long_loca ? 4 : 2;
  if (glyphs + copies.size() > 0xFFFF || metrics == 0 || metrics > glyphs ||
      loca->size() < static_cast<std::size_t>(glyphs + 1) * entry ||
      hmtx->size() < 4 * std::size_t{metrics} + 2 * std::size_t{glyphs - metrics})
    return {};
  auto offset = [&](unsigned g) {
    return std::size_t{number(*loca, std::size_t{g} * entry, entry)} * (long_loca ? 1 : 2);
  };
  auto lsb = [&](unsigned g) {
    return g < metrics ? s16(*hmtx, 4 * std::size_t{g} + 2)
                       : s16(*hmtx, 4 * std::size_t{metrics} + 2 * (g - metrics));
  };
  // Every glyph's advance and side bearing in full, the copies' after them.
  std::string metrics_out;
  for (unsigned g = 0; g < glyphs; ++g) {
    append(metrics_out, number(*hmtx, 4 * std::size_t{std::min(g, metrics - 1)}, 2), 2);
    append(metrics_out, static_cast<std::uint16_t>(lsb(g)), 2);
  }
  std::vector<std::size_t> starts;
  for (unsigned g = 0; g <= glyphs; ++g) starts.push_back(offset(g));
  unsigned widest = number(*hhea, 10, 2);
  int least_rsb = s16(*hhea, 14);
  for (const GlyphCopy& c : copies) {
    if (c.glyph >= glyphs || starts[c.glyph] > starts[c.glyph + 1] ||
        starts[c.glyph + 1] > glyf->size())
      return {};
    const std::string outline =
        glyf->substr(starts[c.glyph], starts[c.glyph + 1] - starts[c.glyph]);
    *glyf += outline;
    starts.push_back(glyf->size());
    append(metrics_out, c.advance, 2);
    append(metrics_out, static_cast<std::uint16_t>(lsb(c.glyph)), 2);
    widest = std::max(widest, c.advance);
    if (outline.size() >= 10)
      least_rsb = std::min(least_rsb, static_cast<int>(c.advance) - lsb(c.glyph) -
                                          (s16(outline, 6) - s16(outline, 2)));
  }
  const unsigned all = glyphs + static_cast<unsigned>(copies.size());
  // The glyph table's offsets, in halves where they all fit so.
  const bool halves =
      !long_loca && glyf->size() / 2 <= 0xFFFF &&
      std::all_of(starts.begin(), starts.end(), [](std::size_t s) { return s % 2 == 0; });
  loca->clear();
  for (std::size_t s : starts)
    append(*loca, static_cast<std::uint32_t>(halves ? s / 2 : s), halves ? 2 : 4);
  put(*head, 50, halves ? 0 : 1, 2);
  put(*maxp, 4, all, 2);
  *hmtx = std::move(metrics_out);
  put(*hhea, 34, all, 2);
  put(*hhea, 10, widest, 2);
  put(*hhea, 14, static_cast<std::uint16_t>(least_rsb), 2);
  // The copies' top side bearings in the vertical metrics, where the font
  // has them.
  std::string *vhea = find("vhea"), *vmtx = find("vmtx");
  if (vhea && vmtx && vhea->size() >= 36) {
    const unsigned vertical = number(*vhea, 34, 2);
    if (vertical == 0 || vertical > glyphs ||
        vmtx->size() < 4 * std::size_t{vertical} + 2 * std::size_t{glyphs - vertical})
      return {};
    for (const GlyphCopy& c : copies)
      append(*vmtx,
             static_cast<std::uint16_t>(
                 c.glyph < vertical
                     ? s16(*vmtx, 4 * std::size_t{c.glyph} + 2)
                     : s16(*vmtx, 4 * std::size_t{vertical} + 2 * (c.glyph - vertical))),
             2);
  }
  // Glyph names for the font's glyphs only: none.
  if (std::string* post = find("post");
      post && post->size() >= 32 && number(*post, 0, 4) == 0x20000u) {
    post->resize(32);
    put(*post, 0, 0x30000u, 4);
  }
  std::erase_if(
      t, [](const auto& x) { return x.first == tag_of("hdmx") || x.first == tag_of("LTSH"); });
  return font_of(number(font, 0, 4), std::move(t));
}

}  // namespace ui::detail::font_files
