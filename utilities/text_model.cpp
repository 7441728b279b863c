#include "utilities/text_model.h"

#include <algorithm>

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

namespace {

bool continuation(std::string_view s, std::size_t i) {
  return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// The bytes [begin, end) of a line that a field takes.
struct Span {
  std::size_t begin = 0, end = 0;
};

// The character that holds byte i when byte i is not its first: the start
// and length of its sequence; a length of 0 when byte i begins a character
// or no valid sequence holds it.
std::size_t straddling(std::string_view s, std::size_t i, std::size_t& lead) {
  lead = i;
  if (!continuation(s, i)) return 0;
  // The lead byte lies at most three bytes before.
  while (lead > 0 && i - lead < 3 && continuation(s, lead)) --lead;
  char32_t c;
  const std::size_t n = sequence_at(s, lead, c);
  return lead + n > i ? n : 0;
}

Span field_span(std::string_view line, std::size_t first, std::size_t last) {
  if (first < 1) first = 1;
  if (last < first || first > line.size()) return {};
  const Span bytes{first - 1, std::min(last, line.size())};
  std::size_t head = 0, tail = 0;
  const std::size_t head_n = straddling(line, bytes.begin, head);
  const std::size_t tail_n = bytes.end < line.size() ? straddling(line, bytes.end, tail) : 0;
  if (head_n == 0 && tail_n == 0) return bytes;
  // The field with the characters that straddle its ends: UTF-8 or not.
  const std::size_t from = head_n ? head : bytes.begin, to = tail_n ? tail + tail_n : bytes.end;
  if (!is_utf8(line.substr(from, to - from))) return bytes;
  const Span whole{head_n ? head + head_n : bytes.begin, tail_n ? tail : bytes.end};
  return whole.begin < whole.end ? whole : Span{};
}

}  // namespace

std::string field(std::string_view line, std::size_t first, std::size_t last) {
  const Span s = field_span(line, first, last);
  return std::string(line.substr(s.begin, s.end - s.begin));
}

std::size_t cut_length(std::string_view bytes, std::size_t max_bytes) {
  return field_span(bytes, 1, max_bytes).end;
}

std::string cut(std::string_view bytes, std::size_t max_bytes) {
  return field(bytes, 1, max_bytes);
}

std::string cut_padded(std::string_view bytes, std::size_t width) {
  std::string out = cut(bytes, width);
  out.resize(width, ' ');
  return out;
}

std::string blanked(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  if (is_utf8(bytes)) {
    char32_t c = 0;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = sequence_at(bytes, i, c);
      if (is_control(c))
        out.push_back(' ');
      else
        out.append(bytes.substr(i, n));
      i += n;
    }
  } else {
    std::size_t first_blank = std::string::npos;
    bool beyond_ascii = false;
    for (char b : bytes) {
      const auto u = static_cast<unsigned char>(b);
      if (is_control(u)) {
        if (first_blank == std::string::npos) first_blank = out.size();
        out.push_back(' ');
      } else {
        beyond_ascii |= u >= 0x80;
        out.push_back(b);
      }
    }
    // The text stays Latin-1: where its C1 controls were what made it no
    // UTF-8 ("\x9F\xC3\xA9" is U+009F, Ã and ©), blanks in their place would
    // make it UTF-8 of other characters (" é"). The first blank is then the
    // no-break space, the blank of Latin-1 that no UTF-8 character begins
    // with, so that the text reads as the same characters.
    if (beyond_ascii && first_blank != std::string::npos && is_utf8(out)) out[first_blank] = '\xA0';
  }
  return out;
}

}  // namespace text_model
