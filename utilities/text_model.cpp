#include "utilities/text_model.h"

namespace text_model {

namespace {

// The length of the UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are no valid sequence.
std::size_t sequence_at(std::string_view s, std::size_t i, char32_t& c) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = b(0);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t n;
  char32_t least;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  char32_t c;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_at(bytes, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::u32string decoded(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  if (is_utf8(bytes)) {
    char32_t c = 0;
    for (std::size_t i = 0; i < bytes.size();) {
      i += sequence_at(bytes, i, c);
      out.push_back(c);
    }
  } else {
    for (unsigned char b : bytes) out.push_back(b);
  }
  return out;
}

std::u32string shown(std::string_view bytes) {
  std::u32string out = decoded(bytes);
  for (char32_t& c : out)
    if (is_control(c)) c = U' ';
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::size_t cut_length(std::string_view bytes, std::size_t max_bytes) {
  if (bytes.size() <= max_bytes) return bytes.size();
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
  };
  if (!continuation(max_bytes)) return max_bytes;
  // The lead byte of the sequence the cut falls into: at most three bytes
  // before it.
  std::size_t lead = max_bytes;
  while (lead > 0 && max_bytes - lead < 3 && continuation(lead)) --lead;
  char32_t c;
  const std::size_t n = sequence_at(bytes, lead, c);
  if (n == 0 || lead + n <= max_bytes || !is_utf8(bytes.substr(0, lead))) return max_bytes;
  return lead;
}

std::string cut(std::string_view bytes, std::size_t max_bytes) {
  return std::string(bytes.substr(0, cut_length(bytes, max_bytes)));
}

}  // namespace text_model
