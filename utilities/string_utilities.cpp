// Case folding, words, numbers, keyword lookups and fractions.
#include "utilities/string_utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "utilities/math_gen.h"
#include "utilities/text_model.h"

namespace string_utilities {

namespace {

// Only the space character counts as blank, so a tab is text. Empty and all-blank input both give
// 0.
std::size_t trimmed_length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

bool is_blank_text(std::string_view s) { return trimmed_length(s) == 0; }

// Leading blanks removed, blanks appended: the length stays.
std::string adjustl(std::string_view s) {
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  std::string r(s.substr(k));
  r.resize(s.size(), ' ');
  return r;
}

// The newest message replaces any earlier one, and the flag stays up until init_err_string runs.
void set_error(const char* mess) {
  err_string = true;
  err_string_mess = mess;
  err_string_mess = text_model::cut(err_string_mess, 150);
}

// Saturates at the int limits, because converting an out-of-range value would not keep its
// magnitude.
int clamp_int(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Narrowing a double outside the float range is undefined in C++, so such values become a signed
// infinity explicitly.
float to_float(double v) {
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// not_a_number means a character that is not allowed at all; misplaced means an allowed character
// in the wrong position, such as the minus in "1-2".
enum class word_result { number, not_a_number, misplaced };

// One word of getnum (upper-cased) as a real and an integer.
word_result word_number(std::string_view w, double& real, long long& integer) {
  // Expects upper-case input, as only 'E' marks an exponent. A plus is accepted just after that
  // 'E', so "+5" is refused while "1E+5" passes.
  for (std::size_t i = 0; i < w.size(); ++i) {
    char c = w[i];
    bool ok = c == 'E' || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              (c == '+' && i > 0 && w[i - 1] == 'E');
    if (!ok) return word_result::not_a_number;
  }
  const bool neg = !w.empty() && w[0] == '-';
  const std::size_t s = neg ? 2 : 1;  // 1-based start of the digits
  const std::size_t epos = w.find('E');
  const std::size_t mlen = epos == std::string_view::npos ? w.size() : epos;
  const std::size_t point = w.find('.');
  // q is the 1-based position of the decimal point, or one past the mantissa when there is none,
  // so both cases share the next formula.
  const long long q = point == std::string_view::npos ? static_cast<long long>(mlen) + 1
                                                      : static_cast<long long>(point) + 1;
  // e is the power of ten of the first digit. For "-12.5", s = 2 and q = 4 give e = 1, and the
  // digits add up as 10 + 2 + 0.5.
  long long e = q - 1 - static_cast<long long>(s);
  double value = 0;
  long long ipart = 0;  // 64-bit and clamped: a long word cannot overflow it
  for (std::size_t k = s; k <= mlen; ++k) {
    char c = w[k - 1];
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      value += d * std::pow(10.0, static_cast<double>(e));
      // The integer result takes just the digits before the point, without rounding and without
      // the exponent: "1.5E3" yields the real 1500 but the integer 1. The cap lies above the int
      // range, so clamp_int still saturates.
      if (e >= 0) ipart = std::min(ipart * 10 + d, 10000000000LL);
      --e;
    } else if (c != '.') {
      return word_result::misplaced;
    }
  }
  long long x = 0;
  if (epos != std::string_view::npos) {
    std::size_t k = epos + 1;
    bool eneg = false;
    if (k < w.size() && (w[k] == '-' || w[k] == '+')) {
      eneg = w[k] == '-';
      ++k;
    }
    for (; k < w.size(); ++k) {
      char c = w[k];
      if (c < '0' || c > '9') return word_result::misplaced;
      // The cap stops a long exponent from overflowing x, yet is far beyond what a double can
      // represent.
      x = std::min(x * 10 + (c - '0'), 100000LL);
    }
    if (eneg) x = -x;
  }
  // A negative exponent divides by a positive power, since small positive powers of ten are exact
  // in a double while 0.1 and the like are not.
  double v = x >= 0 ? value * std::pow(10.0, static_cast<double>(x))
                    : value / std::pow(10.0, static_cast<double>(-x));
  real = neg ? -v : v;
  integer = neg ? -ipart : ipart;
  return word_result::number;
}

// The shared search of the keyword lookups: the index (0-based) of the line
// holding the key and the text after the key's word, or -1.
int find_key(std::span<const std::string> lines, int first, int last, std::string_view keyword,
             bool skip_comments, bool lower_rest, std::string& rest) {
  // Leading blanks of the keyword move to its end and stay part of the search text, as do its own
  // trailing blanks. A keyword given with a trailing blank therefore matches only where a blank
  // follows it.
  const std::string key = l_case(adjustl(keyword));
  const int top = std::min<long long>(last, static_cast<long long>(lines.size()));
  // Line numbers are 1-based here: i refers to lines[i - 1], and this same i is returned. Limits
  // outside the span are pulled in, so a range that is empty after that returns -1.
  for (int i = std::max(first, 1); i <= top; ++i) {
    std::string line = adjustl(lines[static_cast<std::size_t>(i - 1)]);
    if (is_blank_text(line)) continue;
    if (skip_comments && line[0] == '!') continue;
    std::string lower = l_case(line);
    // The key may stand anywhere in the line, and its case is ignored. An empty key matches
    // nothing.
    std::size_t k = key.empty() ? 0 : lower.find(key);
    if (key.empty() || k == std::string::npos) continue;
    // Lower-casing keeps the length, so k is valid in both copies. cutst then drops the whole word
    // that begins with the key: for key "cell", the text "cellx 5" leaves "5".
    rest = lower_rest ? lower.substr(k) : line.substr(k);
    cutst(rest);
    return i;
  }
  return -1;
}

}  // namespace

void init_err_string() {
  err_string = false;
  err_string_mess.clear();
}

// ------------------------------------------------------------ case and blanks

std::string u_case(std::string_view text) {
  std::string r(text);
  const std::size_t n = trimmed_length(text);
  for (std::size_t i = 0; i < n; ++i)
    if (r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
  return r;
}

// Only A to Z change and the length is kept; find_key depends on that to carry positions from the
// folded copy to the original line.
std::string l_case(std::string_view text) {
  std::string r(text);
  const std::size_t n = trimmed_length(text);
  for (std::size_t i = 0; i < n; ++i)
    if (r[i] >= 'A' && r[i] <= 'Z') r[i] = static_cast<char>(r[i] - 'A' + 'a');
  return r;
}

void ucase(std::string& text) { text = u_case(text); }
void lcase(std::string& text) { text = l_case(text); }

// Removes inner blanks too, then pads back to the trimmed length of the input: "a b c  " becomes
// "abc" and two blanks. Callers that want no padding must trim the result.
std::string pack_string(std::string_view text) {
  std::string r;
  for (char c : text)
    if (c != ' ') r += c;
  r.resize(trimmed_length(text), ' ');
  return r;
}

// Order does not matter: each entry of text1 is looked for among those of text2, ignoring trailing
// blanks. The two lengths are merely compared with each other. Negative counts act as zero, and
// counts beyond a span are limited to its size.
bool equal_sets_text(std::span<const std::string> text1, int count1,
                     std::span<const std::string> text2, int count2, int length1, int length2) {
  if (count1 != count2 || length1 != length2) return false;
  const std::size_t n1 = std::min<std::size_t>(count1 < 0 ? 0 : count1, text1.size());
  const std::size_t n2 = std::min<std::size_t>(count2 < 0 ? 0 : count2, text2.size());
  for (std::size_t i = 0; i < n1; ++i) {
    std::string_view a(text1[i]);
    a = a.substr(0, trimmed_length(a));
    bool found = false;
    for (std::size_t j = 0; j < n2 && !found; ++j) {
      std::string_view b(text2[j]);
      found = b.substr(0, trimmed_length(b)) == a;
    }
    if (!found) return false;
  }
  return true;
}

// ------------------------------------------------------------ words

void cutst(std::string& line, int* rest_length, std::string* word, int* word_length) {
  // Moves the first word of line into word and shifts the remainder to the left. Null pointers
  // mean the result is not wanted. The outputs are reset first, so a blank line reports a word
  // length of 0, which getword and getnum use as their end signal.
  if (rest_length) *rest_length = 0;
  if (word_length) *word_length = 0;
  if (word) word->clear();
  line = adjustl(line);
  if (is_blank_text(line)) return;
  const std::size_t p = line.find(' ');  // 0-based; npos when none
  std::string w;
  // A one-character line is a word by itself; it is replaced by a single blank so that the length
  // stays 1.
  if (line.size() == 1) {
    w = line;
    line = " ";
  } else if (p == std::string::npos) {
    w = line.substr(0, trimmed_length(line));
    line.assign(line.size(), ' ');
  } else {
    w = line.substr(0, p);
    // The blanks appended make up for the word removed, keeping the length. "abc 12" has p = 3 and
    // ends up, after the shift below, as "12" followed by four blanks.
    line = line.substr(p) + std::string(p, ' ');
  }
  if (word_length) *word_length = static_cast<int>(w.size());
  if (word) *word = w;
  line = adjustl(line);
  if (rest_length) *rest_length = static_cast<int>(trimmed_length(line));
}

// Splits a copy of line by repeated cutst calls. A negative word_length stores words as they are,
// otherwise they go through cut_padded. count is the number of words stored, also after an error.
void getword(std::string_view line, std::span<std::string> words, int& count, int word_length) {
  init_err_string();
  count = 0;
  std::string copy(line);
  for (;;) {
    std::string w;
    int wl = 0;
    cutst(copy, nullptr, &w, &wl);
    if (wl == 0) return;
    // Tested only once another word has been found, so a line that exactly fills the span is not
    // an error.
    if (static_cast<std::size_t>(count) >= words.size()) {
      set_error("Dimension of DIRE exceeded");
      return;
    }
    words[static_cast<std::size_t>(count++)] =
        word_length < 0 ? w : text_model::cut_padded(w, static_cast<std::size_t>(word_length));
  }
}

// ------------------------------------------------------------ numbers

void getnum(std::string_view line, std::span<float> reals, std::span<int> ints, int& count) {
  // Reads blank-separated numbers, writing each one as a real and as an integer at the same index.
  // Parsing stops at the first bad word; numbers before it stay stored and counted, so callers
  // must look at err_string as well as count. A blank line gives count 0 without an error.
  init_err_string();
  count = 0;
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(ints.begin(), ints.end(), 0);
  // Both spans share one count, so the shorter one sets the limit.
  const std::size_t room = std::min(reals.size(), ints.size());
  std::string copy = u_case(line);
  for (;;) {
    std::string w;
    int wl = 0, rest = 0;
    cutst(copy, &rest, &w, &wl);
    if (wl == 0) return;
    double real = 0;
    long long integer = 0;
    switch (word_number(w, real, integer)) {
      case word_result::not_a_number:
        set_error("The variable cannot be computed as a number in GETNUM");
        return;
      case word_result::misplaced:
        set_error("Limits of digit variable exceeded in GETNUM");
        return;
      case word_result::number:
        break;
    }
    if (static_cast<std::size_t>(count) >= room) {
      set_error("Dimension of VET exceeded in GETNUM");
      return;
    }
    reals[static_cast<std::size_t>(count)] = to_float(real);
    ints[static_cast<std::size_t>(count)] = clamp_int(integer);
    ++count;
    if (rest == 0) return;
  }
}

// Reads words of the form value(deviation), where the deviation is given in units of the last
// decimal of the value. A word without parentheses leaves its deviation at 0. Unlike getnum, a
// blank line is an error here.
void getnum_std(std::string_view line, std::span<float> values, std::span<float> deviations,
                int& count) {
  std::fill(values.begin(), values.end(), 0.0f);
  std::fill(deviations.begin(), deviations.end(), 0.0f);
  count = 0;
  init_err_string();
  if (is_blank_text(line)) {
    set_error("Blank line");
    return;
  }
  const std::size_t room = std::min(values.size(), deviations.size());
  // One number of a part, or false.
  auto one = [](std::string_view part, float& v) {
    float r[2];
    int i[2];
    int n = 0;
    getnum(part, r, i, n);
    // An empty part, as before the bracket in "(4)", gives n = 0 without raising err_string, so
    // the count has to be checked too.
    if (err_string || n != 1) return false;
    v = r[0];
    return true;
  };
  std::string copy = adjustl(line);
  while (!is_blank_text(copy)) {
    std::string w;
    int wl = 0;
    cutst(copy, nullptr, &w, &wl);
    if (wl == 0) break;
    const std::size_t q = w.find('('), r = w.find(')');
    const bool hq = q != std::string::npos, hr = r != std::string::npos;
    // Refuses a word with only one of the brackets or with the closing one first. This also keeps
    // the length r - q - 1 used below from wrapping around.
    if (hq != hr || (hq && r < q)) {
      set_error("Wrong format using Standard values");
      return;
    }
    float v = 0;
    if (!one(hq ? std::string_view(w).substr(0, q) : std::string_view(w), v)) {
      set_error("Bad format");
      return;
    }
    if (static_cast<std::size_t>(count) >= room) {
      init_err_string();
      set_error("Dimension of VET exceeded in GETNUM_STD");
      return;
    }
    // The value is counted before its deviation is read, so after a bad deviation count already
    // includes it.
    values[static_cast<std::size_t>(count++)] = v;
    if (!hq) continue;
    float dev = 0;
    if (!one(std::string_view(w).substr(q + 1, r - q - 1), dev)) {
      set_error("Bad format");
      return;
    }
    // The number of decimals in the value scales the deviation: "5.123(4)" has q = 5 and p = 1, so
    // 4 is divided by 10^3 to give 0.004. With no point, as in "12(3)", the deviation stays 3.
    const std::size_t p = w.substr(0, q).find('.');
    if (p != std::string::npos)
      dev = to_float(dev / std::pow(10.0, static_cast<double>(q - p - 1)));
    deviations[static_cast<std::size_t>(count - 1)] = dev;
  }
}

// Writes the inverse of getnum_std: value, then the deviation in brackets as an integer in units
// of the last decimal shown. A deviation below 1e-7 in size is left out. A negative one raises the
// error, but the value alone is still written.
void setnum_std(float value, float deviation, std::string& line) {
  init_err_string();
  if (deviation <= -1.0e-7f) set_error("Negative standard deviation in SETNUM_STD");
  if (!err_string && std::fabs(deviation) >= 1.0e-7f) {
    int n = 0;
    float scaled = deviation;
    // Multiplies by ten until the deviation is at least 2, counting the decimals in n. 0.004 gives
    // 4 with n = 3, and 0.015 gives 15 with n = 3, so small deviations show one digit or two below
    // 20. The 1e-7 threshold above ensures that the loop ends.
    while (scaled < 2.0f) {
      scaled *= 10.0f;
      ++n;
    }
    const double rounded = std::round(static_cast<double>(scaled));  // NINT: halves away from zero
    // Converting a double beyond the long long range is undefined, so huge deviations are capped
    // first.
    const long long idev =
        rounded > 9.0e18 ? 9000000000000000000LL : static_cast<long long>(rounded);
    const std::string free_form = fortran_io::write_list(value);
    const int width = static_cast<int>(trimmed_length(free_form));
    std::string s = fortran_io::edit_f(value, width, n);
    // Without decimals a trailing point is dropped, so the bracket follows the last digit
    // directly.
    if (n == 0 && !s.empty() && s.back() == '.') s.pop_back();
    s += '(';
    s += fortran_io::write_list(idev);
    // Packing comes before the closing bracket is added: it removes padding from the number fields
    // and leaves blanks only at the end, where the next line trims them.
    s = pack_string(s);
    s.resize(trimmed_length(s));
    s += ')';
    line = s;
  } else {
    std::string s = std::fabs(value) <= 999999.0f ? fortran_io::edit_f(value, 14, 5)
                                                  : fortran_io::write_list(value);
    s = adjustl(s);
    line = s.substr(0, trimmed_length(s));
  }
  // A blank takes the place of the sign, so non-negative and negative numbers line up.
  if (line.empty() || line[0] != '-') line.insert(0, 1, ' ');
}

// ------------------------------------------------------------ keyword lookups

namespace {
// The text after the keyword's word, as written; first set when found.
void key_text(std::span<const std::string> lines, int& first, int last, std::string_view keyword,
              bool skip_comments, std::string& text) {
  // text is empty both when the key is missing and when nothing follows it; first is set to the
  // line found only in the second case. It uses the same 1-based numbering as find_key.
  text.clear();
  std::string rest;
  int i = find_key(lines, first, last, keyword, skip_comments, false, rest);
  if (i < 0) return;
  text = rest.substr(0, trimmed_length(rest));
  first = i;
}
}  // namespace

// Lines whose first non-blank character is '!' are passed over, unlike in read_key_strval.
void read_key_str(std::span<const std::string> lines, int& first, int last,
                  std::string_view keyword, std::string& text) {
  key_text(lines, first, last, keyword, true, text);
}

// Searches '!' lines as well, so a keyword inside such a line can be the match.
void read_key_strval(std::span<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& text) {
  key_text(lines, first, last, keyword, false, text);
}

// Splits what follows the keyword into a first word, returned in text, and numbers: "file.dat 1
// 2.5" gives "file.dat", reals 1 and 2.5, integers 1 and 2, count 2. first has already moved to
// the line found, even if getnum then reports an error.
void read_key_strval(std::span<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& text, std::span<float> reals,
                     std::span<int> ints, int& count) {
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(ints.begin(), ints.end(), 0);
  count = 0;
  read_key_strval(lines, first, last, keyword, text);
  // Returns before getnum is reached, so err_string keeps whatever state it had on entry.
  if (is_blank_text(text)) return;
  std::string rest = text, w;
  int wl = 0;
  cutst(rest, nullptr, &w, &wl);
  text = w;
  getnum(rest, reals, ints, count);
  if (count < 1) {
    std::fill(reals.begin(), reals.end(), 0.0f);
    std::fill(ints.begin(), ints.end(), 0);
  }
}

// first moves only if the numbers were read without error. When the key is not found, count is 0
// and err_string is left as it was, so an earlier error remains visible.
void read_key_value(std::span<const std::string> lines, int& first, int last,
                    std::string_view keyword, std::span<float> reals, std::span<int> ints,
                    int& count) {
  std::fill(reals.begin(), reals.end(), 0.0f);
  std::fill(ints.begin(), ints.end(), 0);
  count = 0;
  std::string rest;
  int i = find_key(lines, first, last, keyword, true, true, rest);
  if (i < 0) return;
  getnum(rest, reals, ints, count);
  if (!err_string) first = i;
}

// Works like read_key_value but with deviations in brackets. As getnum_std treats a blank
// remainder as an error, a keyword with nothing after it leaves first unchanged.
void read_key_valuest(std::span<const std::string> lines, int& first, int last,
                      std::string_view keyword, std::span<float> values,
                      std::span<float> deviations, int& count) {
  std::fill(values.begin(), values.end(), 0.0f);
  std::fill(deviations.begin(), deviations.end(), 0.0f);
  count = 0;
  std::string rest;
  int i = find_key(lines, first, last, keyword, true, true, rest);
  if (i < 0) return;
  getnum_std(rest, values, deviations, count);
  if (!err_string) first = i;
}

// ------------------------------------------------------------ others

void inc_linenum(int n) { nline_findfmt = clamp_int(static_cast<long long>(nline_findfmt) + n); }

namespace {

// The nearest integer of a whole-number v that is small enough to matter for
// the fields below; larger magnitudes are clamped (they overflow the field).
int nearest_small(float v) {
  if (v > 1000.0f) return 1000;
  if (v < -1000.0f) return -1000;
  return static_cast<int>(std::lround(v));
}

// Meant for the numerators and denominators below, which lie between 1 and 24 and so need one or
// two places.
std::string digits(int n) { return fortran_io::edit_i(n, n < 10 ? 1 : 2); }

}  // namespace

// Gives exactly four characters: a padded whole number, or sign, digit, slash, digit. The
// asterisks set first remain when no fraction with numerator 1 to 9 and denominator 2 to 9 fits.
void get_fraction_1dig(float v, std::string& text) {
  text = "**/*";
  if (math_gen::zbelongn(v)) {
    const int iv = nearest_small(v);
    text = v > 0 ? "+" + fortran_io::edit_i(iv, 1) : fortran_io::edit_i(iv, 2);
    text.resize(4, ' ');
    return;
  }
  const float a = std::fabs(v);
  // Numerators rise in the outer loop, so the simplest form is met first: 0.5 stops at 1/2 before
  // 2/4 is tried.
  for (int n = 1; n <= 9; ++n)
    for (int d = 2; d <= 9; ++d)
      if (math_gen::negligibler(static_cast<float>(n) / static_cast<float>(d) - a)) {
        text = std::string(v > 0 ? "+" : "-") + digits(n) + "/" + digits(d);
        return;
      }
}

// The six-character counterpart, with numerators up to 24 and denominators from 2 to 24. Shorter
// results are padded on the right, while "-13/24" fills the field.
void get_fraction_2dig(float v, std::string& text) {
  text = "***/**";
  if (math_gen::zbelongn(v)) {
    const int iv = nearest_small(v);
    // The width follows the number of digits; for zero and negative values it includes one place
    // for the sign.
    if (v > 0)
      text = "+" + fortran_io::edit_i(iv, iv < 10 ? 1 : 2);
    else
      text = fortran_io::edit_i(iv, iv > -10 ? 2 : 3);
    text.resize(6, ' ');
    return;
  }
  const float a = std::fabs(v);
  for (int n = 1; n <= 24; ++n)
    for (int d = 2; d <= 24; ++d)
      if (math_gen::negligibler(static_cast<float>(n) / static_cast<float>(d) - a)) {
        text = std::string(v > 0 ? "+" : "-") + digits(n) + "/" + digits(d);
        text.resize(6, ' ');
        return;
      }
}

namespace {
// A blank replaces the plus instead of deleting it, so the field keeps the width that the fixed
// slots below require.
std::string without_plus(std::string s) {
  std::replace(s.begin(), s.end(), '+', ' ');
  return s;
}
}  // namespace

// Fills three four-character slots starting at positions 1, 6 and 11. Each fraction must be
// exactly that wide or the commas would shift. The values 0.5, -0.25 and 0.75 give "( 1/2,-1/4,
// 3/4)".
void frac_trans_1dig(std::span<const float, 3> v, std::string& text) {
  text = "(    ,    ,    )";
  for (int i = 0; i < 3; ++i) {
    std::string f;
    get_fraction_1dig(v[static_cast<std::size_t>(i)], f);
    text.replace(static_cast<std::size_t>(1 + 5 * i), 4, without_plus(f));
  }
}

// The slots are six wide and start at 1, 8 and 15. All blanks are removed afterwards, so here the
// length varies: 0.5, -0.25 and 0.75 give "(1/2,-1/4,3/4)".
void frac_trans_2dig(std::span<const float, 3> v, std::string& text) {
  std::string work = "(      ,      ,      )";
  for (int i = 0; i < 3; ++i) {
    std::string f;
    get_fraction_2dig(v[static_cast<std::size_t>(i)], f);
    work.replace(static_cast<std::size_t>(1 + 7 * i), 6, without_plus(f));
  }
  text = pack_string(work);
  text.resize(trimmed_length(text));
}

}  // namespace string_utilities
