// Line sources, format parsing and the walk through a format's items.
#include "utilities/fortran_io.h"

#include <cstring>

namespace fortran_io {

// Builds the line as description, quoted field, then place, leaving out whichever parts are empty
// or 0; an empty detail falls back to a text chosen by the status.
std::string io_result::message() const {
  if (ok()) return "no error";
  std::string m = detail.empty()
                      ? std::string(status == io_status::end_of_data ? "end of data" : "bad value")
                      : detail;
  if (!field.empty()) {
    m += " \"";
    m += field;
    m += '"';
  }
  // Without a line number, a format failure's column is a place in the format text, so "(A0)" ends
  // in "at column 2 of the format". One that carries a line number takes the line and column form
  // below.
  if (status == io_status::bad_format && line == 0) {
    if (column > 0) m += " at column " + std::to_string(column) + " of the format";
    return m;
  }
  if (line > 0) m += " at line " + std::to_string(line);
  if (column > 0) m += (line > 0 ? ", column " : " at column ") + std::to_string(column);
  return m;
}

// Looks for the next '\n' first, then for a '\r' before it. In "a\rb\n" the '\r' at index 1 is not
// next to the '\n', so "a" is given and pos_ moves to 'b'.
bool text_lines::fetch(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const char* b = text_.data() + pos_;
  const std::size_t left = text_.size() - pos_;
  const void* nl = std::memchr(b, '\n', left);
  std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : left;
  // A carriage return not followed by '\n' ends a line as well (files with
  // CR-only line ends); one just before '\n' belongs to that line end.
  if (const void* cr = std::memchr(b, '\r', len)) {
    const std::size_t k = static_cast<std::size_t>(static_cast<const char*>(cr) - b);
    if (!(nl && k + 1 == len)) {
      pos_ += k + 1;
      line = std::string_view(b, k);
      return true;
    }
  }
  // Move on before the '\r' is cut off: for "ab\r\n" len is 3, pos_ advances by 4, and the line
  // then shrinks to "ab".
  pos_ += nl ? len + 1 : len;
  if (len > 0 && b[len - 1] == '\r') --len;
  line = std::string_view(b, len);
  return true;
}

// The view points into the caller's vector, which must outlive this source and stay unchanged
// while lines are in use.
bool vector_lines::fetch(std::string_view& line) {
  if (next_ >= lines_->size()) return false;
  line = (*lines_)[next_++];
  return true;
}

// ------------------------------------------------------------ format parse

namespace {

using detail::fitem;
using detail::fkind;

constexpr int max_count = 1000000;  // widths and repeat counts beyond this are refused

// A recursive descent over the format text: list() calls one() for an item, and one() calls list()
// for a group. Both work on the position i, append to out in text order and stop at the first
// failure.
struct parser {
  std::string_view s;
  std::size_t i = 0;
  std::vector<fitem>& out;
  std::string err;
  int err_col = 0;

  void skip() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Keeps only the first failure, so a general message from a caller further up cannot replace the
  // precise one. It returns false so that callers can return its result directly.
  bool fail(const char* m, std::size_t at) {
    if (err.empty()) {
      err = m;
      err_col = static_cast<int>(at) + 1;
    }
    return false;
  }
  // Digits (blanks between them allowed, as Fortran allows); -1 when none.
  int number() {
    skip();
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
    long long v = 0;
    std::size_t at = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      v = v * 10 + (s[i] - '0');
      // Testing after each digit keeps v small enough for the next multiplication and for the cast
      // to int. The -1 returned here looks like "no number"; err tells the two apart.
      if (v > max_count) {
        fail("number too large in format", at);
        return -1;
      }
      ++i;
      skip();
    }
    return static_cast<int>(v);
  }
  // Leaves i on the character it returns, so the caller must step past it; '\0' stands for the end
  // of the text.
  char peek_upper() {
    skip();
    if (i >= s.size()) return '\0';
    char c = s[i];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }

  // Items up to the ')' that closes the list opened just before.
  bool list() {
    for (;;) {
      char c = peek_upper();
      if (c == '\0') return fail("missing closing parenthesis", i);
      // Commas are simply passed over, so they are optional between items: "(I3F5.1)" parses like
      // "(I3,F5.1)".
      if (c == ',') {
        ++i;
        continue;
      }
      if (c == ')') {
        ++i;
        return true;
      }
      if (!one()) return false;
    }
  }

  bool one() {
    std::size_t at = i;
    int rep = number();
    if (!err.empty()) return false;
    char c = peek_upper();
    // 0 is let through for X alone, which gets its own message in the switch below.
    if (rep == 0 && c != 'X') return fail("zero repeat count", at);
    std::size_t here = i;
    auto needs_no_repeat = [&]() {
      if (rep >= 0) return fail("repeat count not allowed here", at);
      return true;
    };
    if (c == '(') {
      ++i;
      fitem open{fkind::open};
      open.rep = rep < 0 ? 1 : rep;
      // The index is kept rather than a reference, because list() appends to out and may move its
      // elements.
      std::size_t oi = out.size();
      out.push_back(open);
      if (!list()) return false;
      fitem close{fkind::close};
      close.match = static_cast<int>(oi);
      out[oi].match = static_cast<int>(out.size());
      out.push_back(close);
      return true;
    }
    if (c == '\'' || c == '"') {
      if (!needs_no_repeat()) return false;
      // From here characters are taken straight from s, without skip(), so blanks inside the
      // quotes are kept. A doubled quote gives one: 'it''s' becomes it's.
      char q = s[i++];
      fitem lit{fkind::literal};
      for (;;) {
        if (i >= s.size()) return fail("unterminated text in format", here);
        if (s[i] == q) {
          if (i + 1 < s.size() && s[i + 1] == q) {
            lit.text += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        lit.text += s[i++];
      }
      out.push_back(std::move(lit));
      return true;
    }
    if (c == '/') {
      ++i;
      fitem sl{fkind::slash};
      sl.rep = rep < 0 ? 1 : rep;
      out.push_back(sl);
      return true;
    }
    if (c == ':') {
      ++i;
      if (!needs_no_repeat()) return false;
      out.push_back(fitem{fkind::colon});
      return true;
    }
    ++i;
    // The kind is only a placeholder, since fitem needs one; each accepted case of the switch sets
    // its own.
    fitem it{fkind::I};
    it.rep = rep < 0 ? 1 : rep;
    switch (c) {
      case 'I': {
        it.kind = fkind::I;
        it.w = number();
        if (it.w <= 0) return fail("I needs a width", here);
        if (peek_upper() == '.') {
          ++i;
          it.d = number();
          if (it.d < 0) return fail("I.m needs digits after the point", here);
        }
        break;
      }
      case 'F':
      case 'E':
      case 'D': {
        it.kind = c == 'F' ? fkind::F : (c == 'E' ? fkind::E : fkind::D);
        it.w = number();
        if (it.w <= 0) return fail("real descriptor needs a width", here);
        if (peek_upper() != '.') return fail("real descriptor needs .d", here);
        ++i;
        it.d = number();
        if (it.d < 0) return fail("real descriptor needs .d", here);
        if (c != 'F' && it.d == 0) return fail("E and D need at least one decimal", here);
        break;
      }
      case 'L':
        it.kind = fkind::L;
        it.w = number();
        if (it.w <= 0) return fail("L needs a width", here);
        break;
      case 'A':
        it.kind = fkind::A;
        // A missing width stays -1, which marks A without a width; only an explicit 0 is refused.
        it.w = number();
        if (it.w == 0) return fail("A needs a width above 0", here);
        break;
      case 'X':
        it.kind = fkind::X;
        // The count before X becomes its width, not a repeat: 5X is one item with w 5, which
        // apply_position handles in a single move.
        it.w = rep < 0 ? 1 : rep;
        it.rep = 1;
        if (it.w == 0) return fail("0X is not a skip", at);
        break;
      case 'T': {
        char n = peek_upper();
        if (n == 'L' || n == 'R') {
          ++i;
          it.kind = n == 'L' ? fkind::TL : fkind::TR;
        } else {
          it.kind = fkind::T;
        }
        if (rep >= 0) return fail("repeat count not allowed here", at);
        it.rep = 1;
        it.w = number();
        if (it.w <= 0) return fail("T, TL and TR need a column count", here);
        break;
      }
      default:
        return fail("unknown edit descriptor", here);
    }
    // Needed for an A whose width is too large: number() gave -1, which would otherwise pass as A
    // without a width.
    if (!err.empty()) return false;
    if (rep >= 0 && (it.kind == fkind::T || it.kind == fkind::TL || it.kind == fkind::TR))
      return fail("repeat count not allowed here", at);
    out.push_back(it);
    return true;
  }
};

}  // namespace

void format::parse(std::string_view text) {
  text_ = std::string(text);
  items_.clear();
  reversion_ = 0;
  // The parser views text_, the member copy, and fills items_ directly. The outermost parentheses
  // are checked but never stored as items, so depth 0 below means directly inside them.
  parser p{text_, 0, items_, {}, 0};
  p.skip();
  if (p.i >= text_.size() || text_[p.i] != '(') {
    p.fail("a format begins with '('", p.i);
  } else {
    ++p.i;
    if (p.list()) {
      p.skip();
      if (p.i < text_.size()) p.fail("text after the closing parenthesis", p.i);
    }
  }
  error_ = p.err;
  error_column_ = p.err_col;
  if (!ok()) {
    // A failed format keeps no partial items, so a cursor over it ends at once.
    items_.clear();
    return;
  }
  // Reversion point: the last group at the outer level.
  int depth = 0;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].kind == fkind::open) {
      // Later groups overwrite earlier ones: "(I5,2(F5.1),3(I2))" stores items 0 to 6 and ends
      // with reversion_ 4, the opening of the last group. With no group it stays 0.
      if (depth == 0) reversion_ = k;
      ++depth;
    } else if (items_[k].kind == fkind::close) {
      --depth;
    }
  }
}

int format::fields_per_pass() const {
  // Count with group repeats: walk items, multiplying by the enclosing repeats.
  long long total = 0;
  // The top of the stack is the product of the repeats of the open groups. In "(2(I5,3F8.2))" it
  // is 2 inside the group, giving 2 * 1 + 2 * 3 = 8 fields.
  std::vector<long long> mult{1};
  for (const auto& it : items_) {
    switch (it.kind) {
      case fkind::open:
        mult.push_back(mult.back() * it.rep);
        break;
      case fkind::close:
        mult.pop_back();
        break;
      case fkind::I:
      case fkind::F:
      case fkind::E:
      case fkind::D:
      case fkind::L:
      case fkind::A:
        total += mult.back() * it.rep;
        break;
      default:
        break;
    }
    // A larger total is reported as this limit, which fits an int.
    if (total > 1000000000LL) return 1000000000;
  }
  return static_cast<int>(total);
}

namespace detail {

bool apply_position(const fitem& it, std::size_t& pos) {
  // Items without a width hold -1 here, but n is used only for the position kinds, whose width the
  // parser requires to be at least 1.
  const auto n = static_cast<std::size_t>(it.w);
  switch (it.kind) {
    case fkind::X:
    case fkind::TR:
      pos += n;
      return true;
    case fkind::TL:
      // Going back stops at the start of the line: from pos 3, TL5 gives 0 instead of wrapping
      // round below zero.
      pos = pos > n ? pos - n : 0;
      return true;
    case fkind::T:
      // T counts columns from 1 and pos from 0, so T1 gives 0.
      pos = n - 1;
      return true;
    default:
      return false;
  }
}

// Groups are handled inside the loop, so callers see only the other items. The pointer returned
// leads into the format's own items, so the format must stay alive and unchanged.
const fitem* cursor::next(bool stop_at_end, bool& reverted) {
  reverted = false;
  const auto& items = f_->items();
  for (;;) {
    // A repeated item is handed out again before the walk moves on: 3F8.2 is returned once below,
    // then twice from here.
    if (rep_left_ > 0) {
      --rep_left_;
      return &items[cur_];
    }
    if (i_ >= items.size()) {
      if (stop_at_end || items.empty()) return nullptr;
      // The flag is reset on each call, so this stops a walk that goes back and meets nothing but
      // parentheses, as in "(I5,())", which would otherwise loop for ever.
      if (reverted) return nullptr;  // a format without data descriptors
      reverted = true;
      stack_.clear();
      i_ = f_->reversion();
      continue;
    }
    const fitem& it = items[i_];
    if (it.kind == fkind::open) {
      // left counts the passes still to come after this one: 2(I5) starts with 1.
      stack_.push_back({i_, it.rep - 1});
      ++i_;
      continue;
    }
    if (it.kind == fkind::close) {
      frame& fr = stack_.back();
      if (fr.left > 0) {
        --fr.left;
        // Resume after the opening item, not on it; otherwise a new frame with a full count would
        // be pushed on every pass.
        i_ = fr.open + 1;
      } else {
        stack_.pop_back();
        ++i_;
      }
      continue;
    }
    cur_ = i_;
    rep_left_ = it.rep - 1;
    ++i_;
    return &it;
  }
}

}  // namespace detail
}  // namespace fortran_io
