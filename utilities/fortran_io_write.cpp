// Edit descriptors on output, formatted and list-directed writes.
#include <charconv>
#include <cmath>
#include <string>

#include "utilities/fortran_io.h"

namespace fortran_io {

namespace {

using detail::fitem;
using detail::fkind;

// A width of zero or less gives an empty text, so callers can pass a descriptor's width unchecked.
std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// Right-justifies s in w columns. A text that is too long is replaced as a whole by w stars, never
// cut, so a damaged number cannot pass for a real one.
std::string right(std::string s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
  return s;
}

// Inf and NaN as the processor writes them in a field of w.
std::string special(double v, int w) {
  if (std::isnan(v)) return w >= 3 ? right("NaN", w) : stars(w);
  bool neg = std::signbit(v);
  int n = neg ? 1 : 0;
  // The long word is used only when it fits with its sign: 8 columns for Infinity, 9 for
  // -Infinity. Below that the short one needs 3 or 4, so minus infinity in 3 columns gives ***.
  if (w >= 8 + n) return right(neg ? "-Infinity" : "Infinity", w);
  if (w >= 3 + n) return right(neg ? "-Inf" : "Inf", w);
  return stars(w);
}

// |v| with d decimals, correctly rounded (ties to even on the exact value).
std::string fixed_digits(double a, int d) {
  // The largest double has 309 digits before the point, so 330 + d leaves room for them, the point
  // and d decimals.
  std::string buf(static_cast<std::size_t>(330 + d), '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, d);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// |v| with `sig` significant digits: the digits and the decimal exponent x of
// the form 0.ddd * 10^x.
void sci_digits(double a, int sig, std::string& digits, int& x) {
  if (a == 0) {
    digits.assign(static_cast<std::size_t>(sig), '0');
    x = 0;
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t epos = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (s[i] != '.') digits += s[i];
  int e = 0;
  // from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
  std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), e);
  // to_chars writes d.ddd, and moving the point one place left raises the exponent by one: 123.456
  // with sig 3 is 1.23e+02, giving digits 123 and x = 3.
  x = e + 1;
}

// ndig is a minimum, so a longer exponent keeps all its digits. A letter of '\0' is left out: 5
// with two digits and E gives E+05, 101 without a letter gives +101.
std::string exponent_text(int x, int ndig, char letter) {
  std::string e;
  int a = x < 0 ? -x : x;
  std::string num = std::to_string(a);
  if (static_cast<int>(num.size()) < ndig)
    num.insert(0, static_cast<std::size_t>(ndig) - num.size(), '0');
  if (letter) e += letter;
  e += x < 0 ? '-' : '+';
  e += num;
  return e;
}

// The free form of a real: `sig` significant digits in a field of `width`,
// with an exponent of `edig` digits when the value is outside 0.1 .. 10^sig.
std::string list_real(double v, int sig, int width, int edig) {
  if (std::isnan(v) || std::isinf(v)) return special(v, width);
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string digits;
  int x = 0;
  sci_digits(a, sig, digits, x);
  std::string s;
  // Zero takes the fixed form with one digit before the point, as 1.5 does.
  if (a == 0) x = 1;
  // x comes from the rounded digits, so a value that rounds up to 10 already counts as two integer
  // digits. The fixed form leaves edig + 2 blanks where the exponent would stand: 1.5 with sig 9,
  // width 16 and edig 2 is 1.50000000 right-justified in 12 columns, then 4 blanks.
  if (x >= 0 && x <= sig) {
    s = fixed_digits(a, sig - x);
    if (sig - x == 0) s += '.';
    if (neg) s.insert(0, 1, '-');
    return right(s, width - edig - 2) + std::string(static_cast<std::size_t>(edig + 2), ' ');
  }
  s = digits.substr(0, 1) + "." + digits.substr(1) + exponent_text(x - 1, edig, 'E');
  if (neg) s.insert(0, 1, '-');
  return right(s, width);
}

}  // namespace

std::string edit_i(long long v, int w, int m) {
  // Negating in unsigned arithmetic keeps the smallest long long valid, whose magnitude does not
  // fit the signed type.
  unsigned long long a =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, a);
  std::string s(buf, r.ptr);
  // With m = 0 a zero value leaves the field blank. Otherwise m is the least number of digits, not
  // counting the sign: -5 with w = 6 and m = 3 gives two blanks and -005.
  if (m == 0 && v == 0) s.clear();
  if (m > 0 && static_cast<int>(s.size()) < m)
    s.insert(0, static_cast<std::size_t>(m) - s.size(), '0');
  if (v < 0) s.insert(0, 1, '-');
  return right(std::move(s), w);
}

std::string edit_f(double v, int w, int d) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  bool neg = std::signbit(v);
  std::string s = fixed_digits(std::fabs(v), d);
  if (d == 0) s += '.';
  int n = neg ? 1 : 0;
  // The zero before the point is given up only when the field is too narrow: 0.5 with w = 3 and d
  // = 2 becomes .50. With d = 0 it stays, since the point alone would hold no digit.
  if (d > 0 && s[0] == '0' && static_cast<int>(s.size()) + n > w) s.erase(0, 1);
  if (neg) s.insert(0, 1, '-');
  return right(std::move(s), w);
}

std::string edit_e(double v, int w, int d, char letter) {
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  if (d < 1) return stars(w);
  bool neg = std::signbit(v);
  std::string digits;
  int x = 0;
  sci_digits(std::fabs(v), d, digits, x);
  int ax = x < 0 ? -x : x;
  if (ax > 999) return stars(w);
  // A three-digit exponent drops its letter, so both forms take four columns: 1e100 with d = 3 is
  // 0.100+101.
  std::string ex = ax <= 99 ? exponent_text(x, 2, letter) : exponent_text(x, 3, '\0');
  std::string s = "0." + digits + ex;
  int n = neg ? 1 : 0;
  if (static_cast<int>(s.size()) + n > w) s.erase(0, 1);
  if (neg) s.insert(0, 1, '-');
  return right(std::move(s), w);
}

std::string edit_l(bool v, int w) { return right(v ? "T" : "F", w); }

// A negative width means the text's own length. A long text keeps its leftmost w characters and a
// short one is padded on the left: abc gives ab for w = 2.
std::string edit_a(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string list_item(long long v) {
  // Eleven columns hold ten digits with a minus sign or eleven without, hence the uneven limits.
  // Twenty hold any 64-bit value with its sign.
  return edit_i(v, v >= -9999999999LL && v <= 99999999999LL ? 11 : 20);
}
// 9 digits for float and 17 for double are enough to read the same value back.
std::string list_item(float v) { return list_real(v, 9, 16, 2); }
std::string list_item(double v) { return list_real(v, 17, 25, 3); }

void detail::list_line::add(std::string_view item, bool is_text) {
  // Two texts in a row are joined without a blank; any other pair of neighbours is separated by
  // one.
  if (!(is_text && last_text)) text += ' ';
  text += item;
  last_text = is_text;
}

// ------------------------------------------------------------ fixed writer

fixed_writer::fixed_writer(const format& f) : f_(&f), cur_(f) {
  if (!f.ok()) {
    result_.status = io_status::bad_format;
    result_.detail = f.error();
    result_.column = f.error_column();
    // With done_ set, each put returns without writing.
    done_ = true;
  }
}

void fixed_writer::fail(const char* what) {
  // The first failure is kept. Callers report before they write the field, so the column is where
  // that field starts.
  if (result_.ok()) {
    result_.status = io_status::bad_format;
    result_.detail = what;
    result_.line = static_cast<int>(lines_.size()) + 1;
    result_.column = static_cast<int>(pos_) + 1;
  }
}

void fixed_writer::put_field(std::string_view s) {
  // Positioning only moves pos_, so a gap is filled with blanks here, once something is written
  // beyond it. After a move to the left, the replace overwrites what stands there.
  if (rec_.size() < pos_ + s.size()) rec_.resize(pos_ + s.size(), ' ');
  rec_.replace(pos_, s.size(), s);
  pos_ += s.size();
}

void fixed_writer::end_record() {
  lines_.push_back(std::move(rec_));
  rec_.clear();
  pos_ = 0;
}

const fitem* fixed_writer::field() {
  if (done_) return nullptr;
  for (;;) {
    bool reverted = false;
    const fitem* it = cur_.next(false, reverted);
    if (reverted) {
      // A whole pass over the repeated part without a data descriptor would loop forever, so it
      // ends the write instead.
      if (!data_since_reversion_ || !it) {
        fail("format has no data descriptor");
        done_ = true;
        return nullptr;
      }
      data_since_reversion_ = false;
      end_record();
    }
    if (!it) {
      fail("format has no data descriptor");
      done_ = true;
      return nullptr;
    }
    if (detail::apply_position(*it, pos_)) continue;
    switch (it->kind) {
      case fkind::slash:
        end_record();
        continue;
      // A value is waiting here, so the colon has no effect; in finish it ends the walk.
      case fkind::colon:
        continue;
      case fkind::literal:
        put_field(it->text);
        continue;
      default:
        data_since_reversion_ = true;
        return it;
    }
  }
}

void fixed_writer::put(long long v) {
  const fitem* it = field();
  if (!it) return;
  if (it->kind == fkind::I) {
    put_field(edit_i(v, it->w, it->d));
  } else {
    fail("edit descriptor does not suit an integer");
    // Stars hold the field's place so that later columns stay aligned, and writing goes on. A
    // width that is not positive gives one star.
    put_field(stars(it->w > 0 ? it->w : 1));
  }
}

void fixed_writer::put_real(double v, bool single) {
  const fitem* it = field();
  if (!it) return;
  switch (it->kind) {
    case fkind::F:
      put_field(edit_f(v, it->w, it->d));
      break;
    case fkind::E:
      put_field(edit_e(v, it->w, it->d, 'E'));
      break;
    case fkind::D:
      put_field(edit_e(v, it->w, it->d, 'D'));
      break;
    default:
      fail(single ? "edit descriptor does not suit a real"
                  : "edit descriptor does not suit a double");
      put_field(stars(it->w > 0 ? it->w : 1));
  }
}

void fixed_writer::put(float v) { put_real(v, true); }
void fixed_writer::put(double v) { put_real(v, false); }

void fixed_writer::put(bool v) {
  const fitem* it = field();
  if (!it) return;
  if (it->kind == fkind::L) {
    put_field(edit_l(v, it->w));
  } else {
    fail("edit descriptor does not suit a logical");
    put_field(stars(it->w > 0 ? it->w : 1));
  }
}

void fixed_writer::put(std::string_view v) {
  const fitem* it = field();
  if (!it) return;
  if (it->kind == fkind::A) {
    put_field(edit_a(v, it->w));
  } else {
    fail("edit descriptor does not suit a text");
    put_field(stars(it->w > 0 ? it->w : 1));
  }
}

std::vector<std::string> fixed_writer::finish() {
  if (!f_->ok()) return {};
  if (!done_) {
    for (;;) {
      bool reverted = false;
      const fitem* it = cur_.next(true, reverted);
      // With no values left, trailing literals, slashes and positioning still act, up to a colon,
      // a data descriptor or the format's end.
      if (!it || it->kind == fkind::colon) break;
      if (detail::apply_position(*it, pos_)) continue;
      // A break inside the switch leaves only the switch, so the flag carries the stop to the
      // loop.
      bool stop = false;
      switch (it->kind) {
        case fkind::slash:
          end_record();
          break;
        case fkind::literal:
          put_field(it->text);
          break;
        default:
          stop = true;
      }
      if (stop) break;
    }
  }
  done_ = true;
  // The current record is closed even when empty, so a valid format yields at least one line.
  end_record();
  // The lines move out to the caller, so a second call no longer returns them.
  return std::move(lines_);
}

}  // namespace fortran_io
