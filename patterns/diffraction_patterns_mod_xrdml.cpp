// The PANalytical XRDML reader: the first scan's 2Theta axis and the counts
// of its data points.
//
// A file is streamed through a window of the unit's buffer: a small scanner
// of the markup follows the elements to the axis and to the counts beside
// it, and the counts' numbers go into the intensities as they pass, so that
// no more of the file than the window is held. The scanner takes a plain
// layout only (elements and attributes, comments and processing
// instructions between them, plain text); anything it is not sure to read
// as an XML parser reads it (markup or entities inside the elements it
// reads, a document that might not parse, counts not beside the axis, a
// number it does not take, any error) makes it decline, and the whole
// document is then parsed at once, as it always was.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/string_utilities.h"

namespace diffraction_patterns_mod {

namespace detail {

namespace {

constexpr const char* eof_mess = " Error reading a profile XRDML-DATA file: end of file";

// Blanks, tabs and line ends separate the values of an element's text.
bool separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The values of an element's text, changed where it stands: tabs and line
// ends become blanks; text is what follows the leading blanks. The number
// of its blank-separated words.
long long values_in_place(char* raw, std::size_t size, std::string_view& text) {
  for (char* c = raw; c < raw + size; ++c)
    if (*c == '\t' || *c == '\n' || *c == '\r') *c = ' ';
  const std::string_view t = shift_left(std::string_view(raw, size));
  long long n = t.empty() ? 0 : 1;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i - 1] == ' ' && t[i] != ' ') ++n;
  text = t;
  return n;
}

// One value of a position element's text as the whole-document reading
// reads it: false for none.
bool position_value(std::string_view raw, float& v) {
  std::string copy(raw);
  std::string_view t;
  return values_in_place(copy.data(), copy.size(), t) >= 1 && list_read(t, {&v}) == Rd::ok;
}

// The words of an element's text as they pass, piece by piece, each a
// plain number into out; false (and the stream declines) for any other
// word, which only the whole document's reading reads as it does.
class Numbers {
 public:
  // Longer words are no plain number fast_real takes at once.
  static constexpr std::size_t longest = 64;

  explicit Numbers(std::vector<float>& out) : out_(out) {}

  bool take(const char* p, const char* e) {
    // Values gather in a local array before they join the array of all,
    // whose end would otherwise be stored and loaded again for each value.
    float batch[256];
    std::size_t k = 0;
    // The last jn places of the batch wait for the words of digits in jd
    // (their values at the top of a word, as word8::join takes them), joined
    // four at a time.
    std::uint64_t jd[std::size(batch)];
    std::size_t jn = 0;
    const auto join = [&](std::uint64_t w, unsigned n) {
      jd[jn++] = (w ^ 0x3030303030303030u) << (8 * (8 - n));
      ++k;
    };
    const auto settle = [&] {
      if (jn > 0) word8::join_into(jd, nullptr, batch + k - jn, jn);
      jn = 0;
    };
    const auto flush = [&] {
      settle();
      out_.insert(out_.end(), batch, batch + k);
      k = 0;
    };
    float v = 0.0f;
    if (!cut_.empty()) {
      const char* q = p;
      while (q < e && !separator(*q)) ++q;
      cut_.append(p, q);
      if (cut_.size() > longest) return false;
      if (q == e) return true;
      if (!fast_real(cut_, v)) return false;
      out_.push_back(v);
      cut_.clear();
      p = q;
    }
    // The word at w, whose end is before e: its value into the batch and
    // its end into w; false for a word no plain number, or cut by e (then
    // kept, with cut set).
    bool cut = false;
    // Out of line: the loop over the blocks keeps its masks in registers.
    const auto word = [&](const char*& w) __attribute__((noinline)) {
      std::uint32_t m = 0;
      const std::size_t digits = e - w >= 8 ? eight_digits(w, m) : 0;
      settle();
      if (digits >= 1 && digits <= 7 && separator(w[digits])) {
        batch[k++] = static_cast<float>(m);
        w += digits;
        return true;
      }
      const char* q = w;
      while (q < e && !separator(*q)) ++q;
      if (q == e) {
        cut_.assign(w, e);
        cut = true;
        return cut_.size() <= longest;
      }
      if (!fast_real(std::string_view(w, static_cast<std::size_t>(q - w)), v)) return false;
      batch[k++] = v;
      w = q;
      return true;
    };
    // Blocks of 64 bytes, with their masks of separators (blanks, tabs and
    // line ends) and digits from a window of them (byte_masks): the words
    // start where a separator ends, found for the whole block at once, so
    // that the words are read apart from
    // one another (no word waits for the end of the one before). A word
    // is read whole from its start, across the end of its block if need
    // be. p stands at a separator here, or at the start of the text.
    // A word of one to seven digits that ends inside its block is read
    // from the block's masks of separators and digits alone: its end is
    // the next separator, and its bytes are digits.
    std::uint64_t before = 1;  // the byte before the block is a separator
    byte_masks::Window<64> masks;
    bool have = false;  // whether masks holds a window yet
    while (e - p >= 64) {
      // At most 32 words start in a block.
      if (k > std::size(batch) - 32) flush();
      if (!have || p >= masks.end()) {
        have = true;
        masks.take(p, e, byte_masks::blanks | byte_masks::line_end_blanks | byte_masks::digits);
      }
      const byte_masks::Masks& block =
          masks.piece(static_cast<std::size_t>(p - masks.begin()) / 64);
      const std::uint64_t digits = block.digits;
      const std::uint64_t blanks = block.blanks;
      const std::uint64_t others = ~(blanks | digits);
      // The eight bytes from a word's start are inside the text.
      const unsigned last_load = e - p >= 72 ? 63 : 56;
      std::uint64_t starts = ~blanks & ((blanks << 1) | before);
      before = blanks >> 63;
      // plain: the block holds digits and separators only, and the eight
      // bytes from any of its bytes are inside the text.
      const auto block_words = [&](auto plain) {
        while (starts) {
          const unsigned s = static_cast<unsigned>(__builtin_ctzll(starts));
          starts &= starts - 1;
          // The word's length up to the next separator of the block (63
          // and more: none in it).
          const unsigned n =
              static_cast<unsigned>(__builtin_ctzll((blanks >> s) | (std::uint64_t{1} << 63)));
          if (n <= 7 &&
              (plain || (s <= last_load && ((others >> s) & ((std::uint64_t{1} << n) - 1)) == 0))) {
            join(word8::load(p + s), n);
            continue;
          }
          if (s + n >= 64 && e - p >= 72) {
            // A word that goes on past the block: its first eight bytes
            // at once.
            const std::uint64_t w8 = word8::load(p + s);
            const std::uint64_t nd = word8::nondigits(w8);
            const unsigned m = nd ? static_cast<unsigned>(__builtin_ctzll(nd)) / 8 : 8;
            if (m >= 1 && m <= 7 && separator(p[s + m])) {
              join(w8, m);
              continue;
            }
          }
          const char* w = p + s;
          if (!word(w)) return false;
          if (cut) break;
        }
        return true;
      };
      if (!(others == 0 && last_load == 63 ? block_words(std::true_type{})
                                           : block_words(std::false_type{})))
        return false;
      if (cut) break;
      p += 64;
    }
    if (!cut) {
      // The rest, word after word; first the end of a word begun before.
      if (!before)
        while (p < e && !separator(*p)) ++p;
      for (;;) {
        while (p < e && separator(*p)) ++p;
        if (p == e) break;
        if (k == std::size(batch)) flush();
        if (!word(p)) return false;
        if (cut) break;
      }
    }
    flush();
    return true;
  }

  // The number of digits p[0 ..] starts with, up to eight, looked at in
  // one word of the eight bytes at p; m their value when fewer than eight.
  static std::size_t eight_digits(const char* p, std::uint32_t& m) {
    const std::uint64_t w = word8::load(p);
    const std::uint64_t nd = word8::nondigits(w);
    const std::size_t n = nd == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(nd)) / 8;
    if (n >= 1 && n <= 7) m = word8::digits_value(w, static_cast<unsigned>(n));
    return n;
  }

  // The end of the element's text.
  bool finish() {
    if (cut_.empty()) return true;
    float v = 0.0f;
    const bool ok = fast_real(cut_, v);
    if (ok) out_.push_back(v);
    cut_.clear();
    return ok;
  }

 private:
  std::vector<float>& out_;
  std::string cut_;  // a word cut by the end of a piece
};

bool name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The scanner of the stream: fed the file's bytes piece by piece, it
// follows the markup to the end of the counts (what follows them changes
// nothing the reading gives).
class Scanner {
 public:
  enum class State { going, done, declined };

  explicit Scanner(std::size_t file_size) : file_size_(file_size) {}
  State state() const { return state_; }

  void feed(const char* p, const char* e) {
    while (p < e && state_ == State::going) {
      if (in_markup_) {
        p = markup(p, e);
        continue;
      }
      const void* lt = std::memchr(p, '<', static_cast<std::size_t>(e - p));
      const char* q = lt ? static_cast<const char*>(lt) : e;
      text(p, q);
      p = q;
      if (p < e && state_ == State::going) {
        in_markup_ = true;
        markup_.assign(1, '<');
        quote_ = 0;
        ++p;
      }
    }
  }

  // The record from what the stream gave: false, with pat untouched, when
  // the reading would end in an error (whose message and partial record
  // only the whole document's reading gives).
  bool fill(typebas& pat) {
    if (state_ != State::done) return false;
    const std::size_t n = ys_.size();
    if (n < 1 || n > 2147483647u) return false;
    // Positions that are not finite are refused, naming them, by the whole
    // document's reading.
    if (list_) {
      if (xs_.size() != n ||
          std::any_of(xs_.begin(), xs_.end(), [](float x) { return !std::isfinite(x); }))
        return false;
      if (!allocate_counts(pat, ys_, 1.0f, &xs_)) return false;
      pat.xmin = pat.x[0];
      pat.xmax = pat.x[pat.npts - 1];
      pat.step = pat.npts > 1 ? (pat.xmax - pat.xmin) / static_cast<float>(pat.npts - 1) : 0.0f;
      pat.constant_step = false;
    } else {
      float xmin = 0.0f, xmax = 0.0f;
      if (!start_ || !end_ || !position_value(start_text_, xmin) ||
          !position_value(end_text_, xmax) || !std::isfinite(xmin) || !std::isfinite(xmax))
        return false;
      pat.xmin = xmin;
      pat.xmax = xmax;
      // The step from the number of points, before the steps are laid out.
      pat.step = n > 1 ? (pat.xmax - pat.xmin) / static_cast<float>(n - 1) : 0.0f;
      if (!allocate_counts(pat, ys_)) return false;
    }
    return true;
  }

 private:
  // What the text being passed is.
  enum class Take { none, x, y, start, end };
  // Markup tokens are short; longer ones are left to the parser.
  static constexpr std::size_t longest_markup = 1 << 16;
  // Position texts are a number.
  static constexpr std::size_t longest_position = 1 << 12;

  void decline() { state_ = State::declined; }

  void text(const char* p, const char* e) {
    if (p == e) return;
    switch (take_) {
      case Take::x:
      case Take::y:
        if (!numbers_->take(p, e)) decline();
        break;
      case Take::start:
      case Take::end: {
        std::string& t = take_ == Take::start ? start_text_ : end_text_;
        for (const char* c = p; c < e; ++c)
          if (*c == '&' || (static_cast<unsigned char>(*c) < 0x20 && !separator(*c)))
            return decline();
        t.append(p, e);
        if (t.size() > longest_position) decline();
        break;
      }
      case Take::none:
        if (std::memchr(p, '\0', static_cast<std::size_t>(e - p))) decline();
        break;
    }
  }

  // Bytes of the markup token begun: the end of what it took.
  const char* markup(const char* p, const char* e) {
    const char* q = p;
    bool closed = false;
    for (; q < e; ++q) {
      const char c = *q;
      if (c == '\0') {
        decline();
        return e;
      }
      markup_.push_back(c);
      if (quote_) {
        if (c == quote_) quote_ = 0;
      } else if (c == '>') {
        if (token_complete()) {
          closed = true;
          ++q;
          break;
        }
      } else if ((c == '"' || c == '\'') && markup_.size() > 2 && name_start(markup_[1])) {
        quote_ = c;  // attribute values of a start tag
      }
    }
    if (markup_.size() > longest_markup) {
      decline();
      return e;
    }
    if (closed) {
      in_markup_ = false;
      token();
    }
    return q;
  }

  bool ends_with(std::string_view tail) const {
    return markup_.size() >= tail.size() &&
           std::string_view(markup_).substr(markup_.size() - tail.size()) == tail;
  }

  // Whether the '>' just taken ends the token.
  bool token_complete() const {
    if (markup_.size() >= 4 && markup_.compare(0, 4, "<!--") == 0)
      return markup_.size() >= 7 && ends_with("-->");
    if (markup_.size() >= 2 && markup_[1] == '?') return markup_.size() >= 4 && ends_with("?>");
    return true;
  }

  // A whole markup token, from '<' to '>'.
  void token() {
    const std::string_view t = markup_;
    if (t.size() < 3) return decline();
    if (t[1] == '/') return end_tag(t);
    if (t[1] == '!') return comment(t);
    if (t[1] == '?') return instruction(t);
    if (!name_start(t[1])) return decline();
    start_tag(t);
  }

  void comment(std::string_view t) {
    if (t.size() < 7 || t.compare(0, 4, "<!--") != 0 || take_ != Take::none) return decline();
    // A body that might close the comment before the end its parser finds.
    const std::string_view body = t.substr(4, t.size() - 7);
    if (body.find("--") != std::string_view::npos ||
        (!body.empty() && (body.front() == '-' || body.front() == '>' || body.back() == '-')))
      decline();
  }

  // Processing instructions (the XML declaration) only before the first
  // element.
  void instruction(std::string_view t) {
    if (any_element_ || t.size() < 4 || !name_start(t[2])) return decline();
    if (t.substr(2, t.size() - 4).find('<') != std::string_view::npos) decline();
  }

  void end_tag(std::string_view t) {
    std::size_t i = 2;
    while (i < t.size() && name_char(t[i])) ++i;
    const std::string_view name = t.substr(2, i - 2);
    while (i < t.size() && separator(t[i])) ++i;
    if (name.empty() || i + 1 != t.size() || stack_.empty() || stack_.back() != name)
      return decline();
    const std::size_t depth = stack_.size() - 1;
    stack_.pop_back();
    if (take_ != Take::none) {
      const Take was = take_;
      take_ = Take::none;
      if ((was == Take::x || was == Take::y) && !numbers_->finish()) return decline();
      numbers_.reset();
      // In a document that does not parse to its end the counts count when
      // their end tag is found as written without blanks.
      if (was == Take::y) {
        if (i != name.size() + 2) return decline();
        state_ = State::done;
      }
      return;
    }
    if (axis_ >= 0) {
      if (depth == static_cast<std::size_t>(axis_)) axis_open_ = false;
      // The axis's parent closed without counts beside the axis.
      if (!axis_open_ && depth + 1 == static_cast<std::size_t>(axis_)) decline();
    }
  }

  void start_tag(std::string_view t) {
    if (take_ != Take::none) return decline();
    std::size_t i = 1;
    while (i < t.size() && name_char(t[i])) ++i;
    const std::string_view name = t.substr(1, i - 1);
    // Attributes: name="value" or name='value', blanks between them; the
    // first of a name counts.
    std::string_view axis, unit;
    bool has_axis = false, has_unit = false;
    bool empty = false;
    for (;;) {
      const std::size_t blank = i;
      while (i < t.size() && separator(t[i])) ++i;
      if (i >= t.size()) return decline();
      if (t[i] == '>') break;
      if (t[i] == '/') {
        if (i + 2 != t.size() || t[i + 1] != '>') return decline();
        empty = true;
        break;
      }
      if (i == blank || !name_start(t[i])) return decline();
      const std::size_t a = i;
      while (i < t.size() && name_char(t[i])) ++i;
      const std::string_view attr = t.substr(a, i - a);
      while (i < t.size() && separator(t[i])) ++i;
      if (i >= t.size() || t[i] != '=') return decline();
      ++i;
      while (i < t.size() && separator(t[i])) ++i;
      if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return decline();
      const char quote = t[i++];
      const std::size_t close = t.find(quote, i);
      if (close == std::string_view::npos) return decline();
      const std::string_view value = t.substr(i, close - i);
      if (value.find_first_of("<&") != std::string_view::npos) return decline();
      i = close + 1;
      if (attr == "axis" && !has_axis) {
        axis = value;
        has_axis = true;
      } else if (attr == "unit" && !has_unit) {
        unit = value;
        has_unit = true;
      }
    }
    element(name, axis, unit, empty);
  }

  void element(std::string_view name, std::string_view axis, std::string_view unit, bool empty) {
    any_element_ = true;
    const std::size_t depth = stack_.size();
    const bool counts = (name == "intensities" || name == "counts") && unit == "counts";
    if (axis_ < 0) {
      // Counts before the axis might be the ones the parser takes.
      if (counts) return decline();
      if (name == "positions" && axis == "2Theta") {
        if (empty) return decline();
        axis_ = static_cast<long long>(depth);
        axis_open_ = true;
      }
    } else if (axis_open_) {
      if (counts) return decline();
      if (depth == static_cast<std::size_t>(axis_) + 1) {
        bool* seen = name == "listPositions"   ? &list_
                     : name == "startPosition" ? &start_
                     : name == "endPosition"   ? &end_
                                               : nullptr;
        if (seen && !*seen) {
          *seen = true;
          if (empty) return decline();
          if (seen == &list_) {
            take_ = Take::x;
            numbers_ = std::make_unique<Numbers>(xs_);
          } else {
            take_ = seen == &start_ ? Take::start : Take::end;
          }
        }
      }
    } else if (counts && depth == static_cast<std::size_t>(axis_)) {
      if (empty) return decline();
      take_ = Take::y;
      // Room for the counts the rest of the file may hold at the usual
      // five characters a count, up to a gigabyte (the array grows beyond);
      // the pages are taken only as the counts fill them.
      ys_.reserve(std::min(file_size_ / 4, std::size_t{1} << 28) + 1024);
      string_utilities::ask_huge_pages(ys_.data(), ys_.capacity() * sizeof(float));
      numbers_ = std::make_unique<Numbers>(ys_);
    }
    if (!empty) stack_.emplace_back(name);
  }

  std::size_t file_size_;
  State state_ = State::going;
  bool in_markup_ = false;
  std::string markup_;  // the markup token being taken, from its '<'
  char quote_ = 0;      // the quote of the attribute value being taken
  std::vector<std::string> stack_;
  bool any_element_ = false;
  long long axis_ = -1;  // the axis's depth, once found
  bool axis_open_ = false;
  bool list_ = false, start_ = false, end_ = false;
  Take take_ = Take::none;
  std::unique_ptr<Numbers> numbers_;
  std::string start_text_, end_text_;
  std::vector<float> xs_, ys_;
};

}  // namespace

bool read_xrdml_streamed(Unit& unit, typebas& pat, std::size_t window) {
  if (window == 0) window = 1;
  bool ok = false;
  {
    Scanner scan(unit.size());
    std::string_view piece;
    while (scan.state() == Scanner::State::going && unit.next_bytes(piece)) {
      while (!piece.empty() && scan.state() == Scanner::State::going) {
        const std::size_t k = std::min(window, piece.size());
        scan.feed(piece.data(), piece.data() + k);
        piece.remove_prefix(k);
      }
    }
    ok = scan.fill(pat);
  }
  if (!ok) unit.rewind();
  return ok;
}

void read_xrdml_document(Unit& unit, typebas& pat) {
  // The markup is read as XML, whatever its layout over lines. A file cut
  // short still gives the elements parsed before the cut.
  // The file is taken whole, not line by line: its intensities stand on
  // one line of megabytes.
  std::unique_ptr<char[]> doc_text;
  const std::size_t doc_size = unit.read_rest(doc_text);
  // Parsed in place: the texts of the elements stay in doc_text, and no
  // second copy of the file is made.
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
      doc_text.get(), doc_size, pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
  // The first scan's 2Theta axis, and the counts of the same data points.
  const pugi::xml_node axis = doc.find_node([](const pugi::xml_node& n) {
    return std::string_view(n.name()) == "positions" &&
           std::string_view(n.attribute("axis").value()) == "2Theta";
  });
  if (!axis) return set_error(eof_mess);
  auto is_counts = [](const pugi::xml_node& n) {
    const std::string_view name = n.name();
    return (name == "intensities" || name == "counts") &&
           std::string_view(n.attribute("unit").value()) == "counts";
  };
  // Beside the axis in its data points; in a file whose axis element is
  // never closed, inside it; else the first in the file.
  pugi::xml_node counts = axis.parent().find_child(is_counts);
  if (!counts) counts = axis.find_node(is_counts);
  if (!counts) counts = doc.find_node(is_counts);
  if (!counts) return set_error(eof_mess);
  // In a file cut short the counts must have been closed before the cut:
  // the file's text is read again, as the parse in place changed it.
  if (!parsed) {
    const std::string close = std::string("</") + counts.name() + ">";
    const auto from = static_cast<std::size_t>(counts.offset_debug());
    unit.rewind();
    std::unique_ptr<char[]> raw;
    const std::size_t raw_size = unit.read_rest(raw);
    const std::string_view text(raw.get(), raw_size);
    const std::size_t at = text.find(close, from);
    if (at == std::string::npos || at >= static_cast<std::size_t>(parsed.offset))
      return set_error(eof_mess);
  }
  // Values of an element's text: the text is the parsed file's own,
  // changed where it stands.
  auto values_of = [](const pugi::xml_node& e, std::string_view& text) {
    char* raw = const_cast<char*>(e.text().get());
    return values_in_place(raw, std::strlen(raw), text);
  };
  std::string_view ytext;
  const long long n = values_of(counts, ytext);
  if (n < 1 || n > 2147483647LL) return set_error(eof_mess);
  const pugi::xml_node list = axis.child("listPositions");
  if (list) {
    // Positions given one by one: one for every count.
    std::string_view xtext;
    if (values_of(list, xtext) != n)
      return set_error(
          " Error reading a profile XRDML-DATA file: 2Theta listPositions and counts differ in "
          "number");
    if (!allocate(pat, static_cast<int>(n))) return;
    if (list_read_reals(xtext, pat.x.data(), pat.npts) != Rd::ok ||
        list_read_reals(ytext, pat.y.data(), pat.npts) != Rd::ok)
      return set_error(eof_mess);
    // The range is the positions' own.
    if (!finite_points(pat, pat.x, pat.npts, "x")) return;
    pat.xmin = pat.x[0];
    pat.xmax = pat.x[pat.npts - 1];
    pat.step = pat.npts > 1 ? (pat.xmax - pat.xmin) / static_cast<float>(pat.npts - 1) : 0.0f;
    pat.constant_step = false;
  } else {
    auto position = [&](const char* name, float& v) {
      const pugi::xml_node e = axis.child(name);
      return e && position_value(e.text().get(), v);
    };
    if (!position("startPosition", pat.xmin) || !position("endPosition", pat.xmax))
      return set_error(eof_mess);
    // The step is the range's: one that is not finite is named as its own.
    if (!finite_fields(pat.file_name, {{pat.xmin, "xmin"}, {pat.xmax, "xmax"}})) return;
    if (!allocate(pat, static_cast<int>(n))) return;
    pat.step = pat.npts > 1 ? (pat.xmax - pat.xmin) / static_cast<float>(pat.npts - 1) : 0.0f;
    if (list_read_reals(ytext, pat.y.data(), pat.npts) != Rd::ok) return set_error(eof_mess);
    equal_steps(pat);
  }
  counting_variances(pat, pat.npts);
  y_range(pat);
}

}  // namespace detail

void read_pattern_panalytical_xrdml(Unit& unit, typebas& pat) {
  pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f;
  init_err_diffpatt();
  if (detail::exact_reading || !detail::read_xrdml_streamed(unit, pat))
    detail::read_xrdml_document(unit, pat);
}

}  // namespace diffraction_patterns_mod
