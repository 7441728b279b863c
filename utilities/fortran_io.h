// Fortran-style reading and writing of text lines.
//
// Every reader and writer of the program goes through this module: the data
// files it reads and writes were laid out by Fortran programs, in free
// (list-directed) form or in fixed columns described by edit descriptors.
//
// Reading
// -------
// A read statement is one call (or one reader object). It starts on a new
// line and goes on to further lines of a `line_source` while it needs more
// values; what it leaves of its last line is not read by anything. A read
// from a single `std::string_view` line works the same, but the line is all
// there is: a read that needs more ends with `io_status::end_of_data`.
//
//   fortran_io::text_lines src(file_text);
//   float xmin, step, xmax;
//   auto r = fortran_io::read_list(src, xmin, step, xmax);    // READ(u,*) ...
//   std::vector<float> y(npts);
//   r = fortran_io::read_list(src, y);                         // many lines
//   int n; float a;
//   r = fortran_io::read_fixed(line, "(1X,I4,F8.3)", n, a);   // READ(l,'(..)')
//   if (!r) report(r.message());
//
// Targets: `int`, `float`, `double`, `bool`, `std::string`, `chars` (a text
// of fixed length), and arrays as `std::span<T>` or `std::vector<T>&` (every
// element in turn). Floats and doubles are correctly rounded from the decimal
// text (std::from_chars); no iostreams, locale or regex are involved.
//
// List-directed (free-format) reads:
//  - values are separated by blanks (a tab counts as a blank), by one comma
//    with optional blanks around it, or by line ends; a line without values
//    (all blank) is passed over;
//  - a slash ends the read: the remaining targets keep their values and the
//    result has `slash` set;
//  - null values, as in Fortran: "1,,2" read into three targets gives 1, the
//    second target unchanged, 2; a comma first on the read's first line
//    (",5") is a null value as well; "r*" gives r null values;
//  - repeat counts, as in Fortran: "3*0" gives three zeros; a zero repeat
//    count is a bad value;
//  - a text value ends at the first blank, comma or slash unless it is
//    quoted with ' or " (a doubled quote inside stands for one quote);
//  - integers: optional sign and digits only ("1.5" or "1e3" is a bad value,
//    so is a value outside the int range); reals: optional sign, digits with
//    an optional point, optional exponent E, D or Q with digits, or a signed
//    exponent directly after the mantissa ("1.5+3" is 1500), Inf, Infinity
//    and NaN; logicals: optional point, then T or F, the rest of the value
//    ignored (".true.", "t", "Fx").
//
// Fixed-column reads with a `format` such as "(a5,f5.0,f5.0,i2,f4.0)",
// "(1X,A)", "(10F8.2)", "(2(I5,F10.3))":
//  - a field with a decimal point is taken as written, one without is an
//    integer scaled by 10^-d ("12345" read as F8.3 gives 12.345); an exponent
//    may follow ("1.5E2", "1.5D2", "1.5+2"); Ew.d and Dw.d read as Fw.d;
//  - blanks inside a numeric field are ignored; an all-blank field is 0;
//    any other character (a tab included) is a bad value, and so is a field
//    without a digit before its exponent ("+", "-", ".", "-.", "e5"), as a
//    list-directed read refuses it;
//  - a real field may hold the words a Fortran read takes for a value that
//    is not finite, in any case, after blanks and an optional sign and with
//    blanks only after them: Inf, Infinity, NaN or NaN(text) (the full
//    width, as "Infinity" in F8.0, or less);
//  - a line shorter than its fields reads as if padded with blanks; nothing
//    past the end of a line is ever read;
//  - Lw: true when the first non-blank character is T (after an optional
//    point), false when it is F, otherwise (a blank field included) a bad
//    value;
//  - Aw reads w characters; A without a width reads the length of a `chars`
//    target, or the rest of the line into a `std::string`;
//  - nX and TRn skip n columns, TLn goes back n, Tn goes to column n, "/"
//    goes on to the next line, k(...) repeats a group, ":" ends the format
//    when no target is left;
//  - when the targets outnumber the format's fields, the read goes on at the
//    next line from the last top-level group (with its repeat count), or from
//    the start of the format when it has no group (format reversion);
//  - every data descriptor takes its own kind of target: I an int, F/E/D a
//    float or double, L a bool, A a text; another pairing is a format error.
//
// Writing
// -------
// `write_fixed(fmt, values...)` builds the text of one write statement
// (several lines joined with '\n' when "/" or reversion starts new lines);
// `write_fixed_lines` gives the lines apart. Values: integers, `float`,
// `double`, `bool`, texts. Single edit descriptors are also offered alone
// (`edit_i`, `edit_f`, `edit_e`, `edit_l`, `edit_a`). Output follows the
// Fortran rules: a value that does not fit fills its field with asterisks
// (F6.2 of 1234.5 gives "******"); the leading zero of a fraction is written
// only when there is room (F5.2 of 0.5 gives " 0.50", F4.2 "0.50", F3.2
// ".50"); a negative value that rounds to zero keeps its sign ("-0.00"), as
// does negative zero; rounding is to nearest on the exact binary value, ties
// to even (F4.1 of 0.25 gives " 0.2"). After the last value the format goes
// on writing literals and skips until the next data descriptor or ":".
// Skips at the end of a line add no blanks.
//
// `write_list(values...)` writes one list-directed line: a leading blank,
// then each value in the processor's free form (a blank between values, none
// between two texts): integers in 11 columns, reals in 16 columns with 9
// significant digits (doubles in 25 with 17), logicals as T or F, texts as
// they are. `list_item` gives one value in that form.
//
// Errors
// ------
// Nothing here throws. Every read and write gives an `io_result`: the status,
// and for a failure the line number (as the source counts lines, 1 for a
// single-line read), the 1-based column and the text of the bad field, and a
// short description; `message()` joins them into one line for the caller's
// own error text. A format text that cannot be parsed gives
// `io_status::bad_format` with the column in the format text.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fortran_io {

enum class io_status : int {
  ok = 0,
  end_of_data = -1,  // the line (or the source) ended before every target had a value
  bad_value = 1,     // a field does not hold what its target needs (text where a number stands)
  bad_format = 2,    // the format text is wrong, or a descriptor does not suit its target
};

struct io_result {
  io_status status = io_status::ok;
  int count = 0;       // targets done (given a value or a null value) before the read ended
  bool slash = false;  // a slash ended a list-directed read
  int line = 0;        // failure: line number (source's count; 1 for a single line)
  int column = 0;  // failure: 1-based column of the bad field (format text column for bad_format)
  std::string field;   // failure: the text of the bad field
  std::string detail;  // failure: what is wrong, e.g. "bad integer"

  bool ok() const { return status == io_status::ok; }
  explicit operator bool() const { return ok(); }
  // One line for error messages, e.g. `bad integer "12x" at line 3, column 7`.
  std::string message() const;
};

// ---------------------------------------------------------------- sources

// Lines handed to a read statement one at a time.
class line_source {
 public:
  virtual ~line_source() = default;
  // The next line, without its line end; false when there is none. The view
  // stays valid until the next call.
  bool next(std::string_view& line) {
    if (!fetch(line)) return false;
    ++line_number_;
    return true;
  }
  // Lines given out so far (the number of the last one).
  int line_number() const { return line_number_; }

 protected:
  virtual bool fetch(std::string_view& line) = 0;

 private:
  int line_number_ = 0;
};

// The lines of a text held in memory (a whole file, say). '\n' ends a line
// and a '\r' just before it is dropped; a '\r' alone ends a line too (files
// with CR-only line ends); a last line without a line end counts.
class text_lines final : public line_source {
 public:
  explicit text_lines(std::string_view text) : text_(text) {}
  // What is left after the lines given out so far.
  std::string_view rest() const { return text_.substr(pos_); }

 protected:
  bool fetch(std::string_view& line) override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The elements of a vector of texts, in order.
class vector_lines final : public line_source {
 public:
  explicit vector_lines(const std::vector<std::string>& lines) : lines_(&lines) {}

 protected:
  bool fetch(std::string_view& line) override;

 private:
  const std::vector<std::string>* lines_;
  std::size_t next_ = 0;
};

// A text target of fixed length, as a CHARACTER(len) variable: A without a
// width reads `length` characters; Aw with w > length keeps the rightmost
// `length`, with w < length pads with blanks. A list-directed value is cut or
// padded to `length`.
struct chars {
  std::string& text;
  int length;
};

// ---------------------------------------------------------------- formats

namespace detail {
enum class fkind : std::uint8_t {
  I,
  F,
  E,
  D,
  L,
  A,
  X,
  T,
  TL,
  TR,
  slash,
  colon,
  literal,
  open,
  close
};
struct fitem {
  explicit fitem(fkind k) : kind(k) {}
  fkind kind;
  int rep = 1;       // repeat count (data, slash, group)
  int w = -1;        // width; for X, T, TL, TR the count of columns
  int d = -1;        // decimals (F, E, D); minimum digits (I, -1 when absent)
  int match = -1;    // index of the matching parenthesis item
  std::string text;  // literal text
};
}  // namespace detail

// A parsed format text. Parse once and keep it where a format is used many
// times; readers and writers hold a reference to it for their lifetime.
class format {
 public:
  format() = default;
  format(std::string_view text) { parse(text); }
  format(const char* text) { parse(text); }
  format(const std::string& text) { parse(text); }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }  // what is wrong
  int error_column() const { return error_column_; }   // 1-based column in the text
  const std::string& text() const { return text_; }
  // Number of data descriptors in one pass (repeats and groups counted).
  int fields_per_pass() const;

  const std::vector<detail::fitem>& items() const { return items_; }
  std::size_t reversion() const { return reversion_; }

 private:
  void parse(std::string_view text);
  std::string text_;
  std::vector<detail::fitem> items_;
  std::size_t reversion_ = 0;
  std::string error_ = "empty format";
  int error_column_ = 0;
};

namespace detail {
// nX, TRn, TLn and Tn move the column `pos` (0-based); true for those items.
bool apply_position(const fitem& it, std::size_t& pos);

// Walks the items of a format as a Fortran format is processed.
class cursor {
 public:
  explicit cursor(const format& f) : f_(&f) {}
  // The next item to act on; at the end of the format either nullptr
  // (stop_at_end) or, after `reverted` is set, the item at the reversion point.
  const fitem* next(bool stop_at_end, bool& reverted);

 private:
  struct frame {
    std::size_t open;
    int left;
  };
  const format* f_;
  std::size_t i_ = 0;
  std::size_t cur_ = 0;
  int rep_left_ = 0;
  std::vector<frame> stack_;
};
}  // namespace detail

// ---------------------------------------------------------------- reading

namespace detail {
// What the two kinds of read statement share: the result, the failure
// record, and arrays taken element by element.
template <class Reader>
class read_statement {
 public:
  template <class T>
  bool get(std::span<T> v) {
    for (auto& x : v)
      if (!static_cast<Reader*>(this)->get(x)) return false;
    return true;
  }
  template <class T>
  bool get(std::vector<T>& v) {
    return get(std::span<T>(v));
  }
  const io_result& result() const { return result_; }

 protected:
  void fail(io_status s, const char* what, std::string_view field, int column) {
    done_ = true;
    result_.status = s;
    result_.line = line_no_;
    result_.column = column;
    result_.field = std::string(field);
    result_.detail = what;
  }
  int line_no_ = 1;
  bool done_ = false;  // failed, or a slash ended the read
  io_result result_;
};
}  // namespace detail

// One list-directed read statement. get() takes the next value into its
// target; it returns false once the read has failed or ran out of data (see
// result()). A null value or a read ended by a slash leaves the target as it
// was and get() returns true.
class list_reader : public detail::read_statement<list_reader> {
 public:
  using read_statement::get;
  explicit list_reader(std::string_view line);  // an internal read of one line
  explicit list_reader(line_source& source);    // starts on the source's next line

  bool get(int& v);
  bool get(float& v);
  bool get(double& v);
  bool get(bool& v);
  bool get(std::string& v);
  bool get(chars v);

  // The line the read stands on.
  std::string_view line() const { return line_; }

 private:
  enum class tok { value, null, slash, end, bad };
  tok next_token(std::string_view& value, int& column);
  bool next_line();
  bool before(std::string_view& value, int& column);

  line_source* src_ = nullptr;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool after_value_ = false;  // last thing consumed was a value not yet followed by its comma
  int repeat_left_ = 0;       // copies of a repeated value still to hand out
  bool repeat_null_ = false;
  int repeat_column_ = 0;
  std::string repeat_value_;
  std::string quoted_;  // the unquoted text of the last quoted value
};

// One fixed-column read statement with a format.
class fixed_reader : public detail::read_statement<fixed_reader> {
 public:
  using read_statement::get;
  fixed_reader(const format& f, std::string_view line);
  fixed_reader(const format& f, line_source& source);
  // The reader keeps a reference to the format: a temporary one is refused.
  fixed_reader(format&&, std::string_view) = delete;
  fixed_reader(format&&, line_source&) = delete;
  ~fixed_reader() { finish(); }
  fixed_reader(const fixed_reader&) = delete;
  fixed_reader& operator=(const fixed_reader&) = delete;

  bool get(int& v);
  bool get(float& v);
  bool get(double& v);
  bool get(bool& v);
  bool get(std::string& v);
  bool get(chars v);
  // Ends the statement: acts on the descriptors after the last field up to
  // the next data descriptor (a trailing "/" takes a line). Called by the
  // destructor when not called before.
  bool finish();

 private:
  enum class want { integer, real, logical, text };
  const detail::fitem* field(want w);
  bool next_record();
  std::string_view field_text(int w) const;

  detail::cursor cur_;
  line_source* src_ = nullptr;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool data_since_reversion_ = false;
  bool finished_ = false;
};

template <class... T>
io_result read_list(std::string_view line, T&&... targets) {
  list_reader r(line);
  (void)(r.get(targets) && ...);
  return r.result();
}

template <class... T>
io_result read_list(line_source& source, T&&... targets) {
  list_reader r(source);
  (void)(r.get(targets) && ...);
  return r.result();
}

template <class... T>
io_result read_fixed(std::string_view line, const format& f, T&&... targets) {
  fixed_reader r(f, line);
  (void)(r.get(targets) && ...);
  r.finish();
  return r.result();
}

template <class... T>
io_result read_fixed(line_source& source, const format& f, T&&... targets) {
  fixed_reader r(f, source);
  (void)(r.get(targets) && ...);
  r.finish();
  return r.result();
}

// ---------------------------------------------------------------- writing

// Iw (Iw.m when m >= 0): right-aligned, asterisks when it does not fit.
std::string edit_i(long long v, int w, int m = -1);
// Fw.d.
std::string edit_f(double v, int w, int d);
// Ew.d (letter 'D' for Dw.d): 0.ddddE+xx; exponents beyond 99 as +xxx.
std::string edit_e(double v, int w, int d, char letter = 'E');
// Lw: T or F right-aligned.
std::string edit_l(bool v, int w);
// Aw (w < 0: A, the text as it is): a shorter text right-aligned, a longer
// one cut to its first w characters.
std::string edit_a(std::string_view s, int w = -1);

// One value in list-directed form (no separator): see the header comment.
std::string list_item(long long v);
std::string list_item(float v);
std::string list_item(double v);

// Builds the lines of one formatted write statement.
class fixed_writer {
 public:
  explicit fixed_writer(const format& f);
  explicit fixed_writer(format&&) = delete;  // it keeps a reference to the format

  void put(long long v);
  template <std::integral T>
  requires(!std::same_as<T, bool>) void put(T v) { put(static_cast<long long>(v)); }
  void put(float v);
  void put(double v);
  void put(bool v);
  void put(std::string_view v);
  void put(const char* v) { put(std::string_view(v)); }
  void put(const std::string& v) { put(std::string_view(v)); }
  template <class T>
  void put(std::span<T> v) {
    for (const auto& x : v) put(x);
  }
  template <class T>
  void put(const std::vector<T>& v) {
    for (const auto& x : v) put(x);
  }

  // Ends the statement and gives its lines.
  std::vector<std::string> finish();
  const io_result& result() const { return result_; }

 private:
  const detail::fitem* field();
  void put_field(std::string_view s);
  void end_record();
  void put_real(double v, bool single);
  void fail(const char* what);

  const format* f_;
  detail::cursor cur_;
  std::string rec_;
  std::size_t pos_ = 0;
  std::vector<std::string> lines_;
  bool data_since_reversion_ = false;
  bool done_ = false;
  io_result result_;
};

template <class... T>
std::vector<std::string> write_fixed_lines(const format& f, const T&... values) {
  fixed_writer w(f);
  (w.put(values), ...);
  return w.finish();
}

// The lines of one write statement joined with '\n'.
template <class... T>
std::string write_fixed(const format& f, const T&... values) {
  auto lines = write_fixed_lines(f, values...);
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) s += '\n';
    s += lines[i];
  }
  return s;
}

namespace detail {
struct list_line {
  std::string text;
  bool last_text = false;
  void add(std::string_view item, bool is_text);
  void put(long long v) { add(list_item(v), false); }
  template <std::integral T>
  requires(!std::same_as<T, bool>) void put(T v) { put(static_cast<long long>(v)); }
  void put(float v) { add(list_item(v), false); }
  void put(double v) { add(list_item(v), false); }
  void put(bool v) { add(v ? "T" : "F", false); }
  void put(std::string_view v) { add(v, true); }
  void put(const char* v) { add(v, true); }
  void put(const std::string& v) { add(v, true); }
};
}  // namespace detail

// One list-directed line (WRITE(u,*) ...).
template <class... T>
std::string write_list(const T&... values) {
  detail::list_line l;
  (l.put(values), ...);
  return l.text;
}

}  // namespace fortran_io
