// Read statements of the readers, carried out by fortran_io: a list of
// targets of mixed kinds handed to one list-directed or formatted read.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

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

// The blanks (and tabs) and the commas among the bytes of a piece of a
// line: bit i for byte i of the piece.
struct Separators {
  std::uint64_t blanks, commas;
};

// The classes of bytes a list-directed read looks at: blanks, tabs and
// commas; over several records at once (Lf), the line ends are blanks too
// (the text read so holds no '\r').
template <bool Lf>
constexpr unsigned list_classes = byte_masks::blanks | byte_masks::separators |
                                  (Lf ? byte_masks::line_end_blanks : 0u);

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
  byte_masks::Masks m;
  byte_masks::classify(b, e, list_classes<false>, ',', &m);
  if (m.separators != 0) return false;
  // The bits past the line's end are blanks: every word ends among them.
  const std::uint64_t sep = m.blanks | (size < 64 ? ~std::uint64_t{0} << size : 0);
  std::uint64_t starts = ~sep & ((sep << 1) | 1);
  for (std::size_t k = 0; k < n; ++k, starts &= starts - 1) {
    if (starts == 0) return false;
    const unsigned i = static_cast<unsigned>(std::countr_zero(starts));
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
    unit.take_records(end + 1, byte_masks::line_feeds(b, end) + 1,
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

  // The pieces of 64 bytes of a line classified at a time.
  static constexpr std::size_t window_pieces = 64;

  // A line of sixteen bytes and more, 64 bytes at a time from every 56th
  // on, through the masks of a window of its pieces (byte_masks: blanks,
  // tabs and commas): the separators of the 64 bytes found at once and the
  // commas checked (no null value), then the values that begin in the
  // first 56 read apart from one another (none waits for the end of the one
  // before), each from the length its separators give it (the eight bytes
  // after its start are among the 64). Digits with at most one point, of at
  // most eight bytes, are gathered and joined four at a time
  // (word8::join_into); any other word is read by itself (other_word).
  // Over several records at once (Lf), the line ends are blanks, and
  // *last_at points to the last value once the statement has all its
  // values.
  template <bool Lf = false>
  [[gnu::always_inline]] bool long_line(std::string_view l, std::size_t& k_out, bool& after_value,
                                        const char** last_at = nullptr) const {
    constexpr std::uint64_t all = ~std::uint64_t{0}, first56 = (std::uint64_t{1} << 56) - 1;
    using byte_masks::Masks;
    const std::size_t n = l.size();
    const char* const b = l.data();
    const char* const e = b + n;
    float* out = out_ + k_out;
    float* const out_end = out_ + n_;
    std::uint64_t before = 1;  // the byte before the piece is a separator
    std::uint64_t pending = after_value ? 0 : 1;
    // The plain words waiting to be joined: their digits' values and
    // decimals, their values going to the places just before out.
    constexpr std::size_t join_room = 256;
    std::uint64_t jd[join_room];
    std::uint8_t jf[join_room];
    std::size_t jn = 0;
    // Where the values stop for a look: the statement's end, or the room
    // of the words waiting.
    const auto limit_from = [&] {
      return out + std::min<std::ptrdiff_t>(out_end - out, static_cast<std::ptrdiff_t>(join_room));
    };
    float* limit = limit_from();
    const auto join = [&] {
      if (jn > 0) word8::join_into(jd, jf, out - jn, jn);
      jn = 0;
      limit = limit_from();
    };
    byte_masks::Window<window_pieces> w;
    bool have = false;  // whether w holds a window yet
    for (std::size_t at = 0;; at += 56) {
      const char* const piece = b + at;
      if (!have || (w.end() - piece < 64 && w.end() < e)) {
        have = true;
        w.take(piece, e, list_classes<Lf>, ',');
      }
      // The bytes of this piece: the first 56, or all that are left; those
      // past the line's end are blanks.
      const bool last = at + 64 >= n;
      const std::uint64_t mine = last ? all : first56;
      const Separators s{
          w.bits<&Masks::blanks>(piece) | (last && n - at < 64 ? all << (n - at) : 0),
          w.bits<&Masks::separators>(piece)};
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
      // The words of the piece, each from its start i: true to go on, false
      // for a word the fast path does not take (*stop false) or once the
      // statement has its values (*stop true). Sure: the eight bytes from
      // every start are in the line, and the values of every word of the
      // piece (at most 32) have their room before limit.
      bool done = false;
      const auto words = [&](auto sure) {
        for (; starts; starts &= starts - 1) {
          const auto i = static_cast<unsigned>(__builtin_ctzll(starts));
          const char* const p = piece + i;
          // (The bits past the 64 bytes are none: a word that reaches them
          // is longer than eight bytes.)
          const auto len = static_cast<unsigned>(__builtin_ctzll((sep >> i) | (all << 63)));
          bool joined = false;
          if (len <= 8) {
            const std::uint64_t x =
                (sure || e - p >= 8 ? word8::load(p) : word8::at(p, e, b)) ^ 0x3030303030303030u;
            DigitWord dw{x << (8 * (8 - len)), len};
            unsigned f = 0;
            if (take_point(dw, f)) {
              jd[jn] = dw.d;
              jf[jn] = static_cast<std::uint8_t>(f);
              ++jn;
              joined = true;
            }
          }
          if (!joined) {
            // The words before it joined first: their places come before.
            join();
            if (!other_word<Lf>(p, e, b, i + len < 64 ? len : 64, *out)) return false;
          }
          if (++out == limit && !sure) {
            join();
            if (out == out_end) {
              if constexpr (Lf) *last_at = p;
              done = true;
              return false;
            }
          }
        }
        return true;
      };
      if (e - piece >= 72 && limit - out >= 32 ? !words(std::true_type{})
                                               : !words(std::false_type{})) {
        if (!done) return false;
        k_out = n_;
        return true;
      }
      if (last) break;
    }
    join();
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
