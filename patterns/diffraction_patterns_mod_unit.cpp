// The unit a reader reads from, and the small helpers the readers share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace diffraction_patterns_mod {

Unit::Unit(int number, std::size_t size)
    : number_(number), size_(size), in_(string_utilities::unit_input(number)) {}

bool Unit::fetch_more(std::string_view& line) {
  if (again_) {
    again_ = false;
    line = last_;
    ++records_;
    return true;
  }
  if (!in_) {
    if (const int s = string_utilities::read_record(number_, last_); s != 0) {
      overrun_ = overrun_ || s == 2;
      return false;
    }
    line = last_;
    ++records_;
    return true;
  }
  if (long_record_) return false;
  // The piece holds no whole record: what it holds begins the record, which
  // the next pieces go on with (the next piece overwrites the last, so the
  // bytes are kept first). A '\r' it ends with waits for the next byte.
  carry_.assign(win_, wend_);
  win_ = wend_;
  const std::size_t bound = string_utilities::max_record_length;
  for (;;) {
    std::string_view piece;
    if (!string_utilities::next_bytes(*in_, piece)) {
      // The end of the file: the last record without its line end, none
      // when the file went on past its bound.
      win_ = wend_ = nullptr;
      if (carry_.empty() || string_utilities::past_bound(*in_)) return false;
      if (carry_.back() == '\r') carry_.pop_back();
      break;
    }
    taken_ += piece.size();
    const char* const b = piece.data();
    const char* const e = b + piece.size();
    if (!carry_.empty() && carry_.back() == '\r') {
      // "\r\n" is one line end, a '\r' alone another.
      carry_.pop_back();
      win_ = b + (*b == '\n' ? 1 : 0);
      wend_ = e;
      break;
    }
    const char* const end = byte_masks::line_end(b, e);
    const bool more = end == e || (*end == '\r' && end + 1 == e);
    if (static_cast<std::size_t>(end - b) > bound - std::min(bound, carry_.size())) {
      // A record longer than the bound: the file is refused (overrun).
      long_record_ = true;
      win_ = wend_ = nullptr;
      carry_.clear();
      return false;
    }
    if (more && carry_.capacity() < carry_.size() + piece.size() + 1) {
      // A record over more than two pieces: room for the rest of the file
      // at once (up to the bound), so that it is not copied again and again.
      const std::size_t rest = size_ > taken_ ? size_ - taken_ : 0;
      carry_.reserve(std::min(bound + 2, carry_.size() + piece.size() + rest + 1));
    }
    carry_.append(b, end);
    if (more) {
      if (end < e) carry_.push_back('\r');
      continue;
    }
    win_ = end + 1 + (*end == '\r' && end[1] == '\n' ? 1 : 0);
    wend_ = e;
    break;
  }
  line = last_ = carry_;
  ++records_;
  return true;
}

std::size_t Unit::read_rest(std::unique_ptr<char[]>& out) {
  if (in_ && !again_) {
    // Nothing more is read past a record longer than the bound.
    if (long_record_) {
      out.reset(new char[1]);
      return 0;
    }
    // The unread bytes of the piece, then the rest of the file.
    const std::string head(win_, wend_);
    win_ = wend_ = nullptr;
    std::size_t n = string_utilities::read_rest(*in_, out);
    if (!head.empty()) {
      std::unique_ptr<char[]> all(new char[head.size() + n + 1]);
      std::memcpy(all.get(), head.data(), head.size());
      std::memcpy(all.get() + head.size(), out.get(), n);
      out = std::move(all);
      n += head.size();
    }
    // The records are counted as the line reads would have counted them.
    for (std::size_t i = 0; i < n; ++i)
      if (out[i] == '\n' || (out[i] == '\r' && (i + 1 == n || out[i + 1] != '\n'))) ++records_;
    if (n > 0 && out[n - 1] != '\n' && out[n - 1] != '\r') ++records_;
    return n;
  }
  std::string text;
  std::string_view line;
  while (next(line)) {
    text.append(line);
    text.push_back('\n');
  }
  out.reset(new char[text.size() + 1]);
  std::memcpy(out.get(), text.data(), text.size());
  return text.size();
}

bool Unit::next_bytes(std::string_view& bytes) {
  bytes = {};
  if (!in_ || again_ || long_record_) return false;
  if (!piece_done()) {
    bytes = std::string_view(win_, static_cast<std::size_t>(wend_ - win_));
    win_ = wend_ = nullptr;
    return true;
  }
  return string_utilities::next_bytes(*in_, bytes);
}

long long Unit::count_rest() {
  if (in_ && !again_ && piece_done() && !long_record_) {
    const long long n = string_utilities::count_records(*in_);
    records_ += static_cast<std::size_t>(n);
    return n;
  }
  long long n = 0;
  std::string_view line;
  while (next(line)) ++n;
  return n;
}

bool Unit::overrun() const {
  return overrun_ || long_record_ || (in_ && string_utilities::past_bound(*in_));
}

void Unit::backspace() {
  if (records_ > 0 && !again_) {
    again_ = true;
    --records_;
  }
}

void Unit::rewind() {
  string_utilities::rewind_unit(number_);
  records_ = 0;
  again_ = false;
  win_ = wend_ = nullptr;
  carry_.clear();
  taken_ = 0;
  long_record_ = false;
}

void Unit::seek(std::size_t records) {
  if (records + 1 == records_) return backspace();
  if (records == records_) return;
  rewind();
  std::string_view line;
  while (records_ < records && next(line)) {
  }
}

namespace {

// Position of the first value of v[0 .. n-1] that is not a finite number,
// or n. Blocks are looked at whole, without a branch for each value, so
// that the look runs at the speed of memory; only a block that holds such
// a value is looked at again one value at a time.
std::size_t first_nonfinite_in(const float* v, std::size_t n) {
  constexpr std::size_t block = 1024;
  constexpr std::uint32_t exponent = 0x7f800000u;
  for (std::size_t b = 0; b < n; b += block) {
    const std::size_t e = std::min(n, b + block);
    std::uint32_t bad = 0;
    for (std::size_t i = b; i < e; ++i) {
      std::uint32_t u;
      std::memcpy(&u, v + i, sizeof u);
      bad |= static_cast<std::uint32_t>((u & exponent) == exponent);
    }
    if (bad != 0)
      for (std::size_t i = b; i < e; ++i)
        if (!std::isfinite(v[i])) return i;
  }
  return n;
}

// The arrays a reading found finite (mark_finite), as they were then.
struct FiniteMark {
  const typebas* pat = nullptr;
  const float *x = nullptr, *y = nullptr, *sigma = nullptr, *ycalc = nullptr, *bgr = nullptr;
  int npts = 0;
};
thread_local FiniteMark finite_mark;

// Whether v of pat is marked finite.
bool marked_finite(const typebas& pat, const std::vector<float>& v) {
  const FiniteMark& m = finite_mark;
  if (m.pat != &pat || m.npts != pat.npts) return false;
  const float* const marked = &v == &pat.x       ? m.x
                              : &v == &pat.y     ? m.y
                              : &v == &pat.sigma ? m.sigma
                              : &v == &pat.ycalc ? m.ycalc
                                                 : m.bgr;
  return marked && marked == v.data();
}

// The first value that is not finite among the first npts of x, y, the
// variances, ycalc and bgr (looked at in this order, an array at a time):
// its point (1-based, 0 when all are finite) and the name of its array.
struct Nonfinite {
  int point = 0;
  const char* field = "";
};

Nonfinite first_nonfinite(const typebas& pat, bool calc, bool use_mark = false) {
  const std::size_t n = pat.npts < 0 ? 0 : static_cast<std::size_t>(pat.npts);
  const std::pair<const std::vector<float>*, const char*> arrays[] = {
      {&pat.x, "x"},
      {&pat.y, "intensity"},
      {&pat.sigma, "sigma"},
      {&pat.ycalc, "calculated intensity"},
      {&pat.bgr, "background"}};
  for (const auto& [v, field] : arrays) {
    if (!calc && (v == &pat.ycalc || v == &pat.bgr)) continue;
    if (use_mark && marked_finite(pat, *v)) continue;
    const std::size_t m = std::min(n, v->size());
    const std::size_t i = first_nonfinite_in(v->data(), m);
    if (i < m) return {static_cast<int>(i) + 1, field};
  }
  return {};
}

// The first header value of the record that is not finite: its name, or
// null when all are.
const char* nonfinite_header(const typebas& pat) {
  const bool tof = string_utilities::trim_right(pat.scat_var) == "TOF";
  const std::pair<float, const char*> values[] = {
      {pat.xmin, "xmin"},
      {pat.step, "step"},
      {pat.xmax, "xmax"},
      {pat.monitor, "monitor"},
      {pat.sample_temp, "sample temperature"},
      {pat.setpoint_temp, "set-point temperature"},
      {pat.xconv[0], tof ? "dtt1" : "wavelength 1"},
      {pat.xconv[1], tof ? "dtt2" : "wavelength 2"},
      {pat.xconv[2], tof ? "third x-space constant" : "wavelength ratio"}};
  for (const auto& [v, field] : values)
    if (!std::isfinite(v)) return field;
  return nullptr;
}

}  // namespace

int first_nonfinite_point(const typebas& pat) { return first_nonfinite(pat, true).point; }

namespace detail {

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (first < 1) first = 1;
  if (last < first || first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

std::string_view shift_left(std::string_view line) {
  const std::size_t p = line.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view{} : line.substr(p);
}

int point_count(float xmin, float step, float xmax, float add) {
  const float v = (xmax - xmin) / step + add;
  if (!std::isfinite(v) || v >= 2147483647.0f || v <= -2147483648.0f) return -1;
  return static_cast<int>(v);
}

StepHeader step_header(const typebas& pat) { return {pat.xmin, pat.step, pat.xmax}; }

namespace {

// A value beyond the real range is an infinity of its sign, as a read of
// its text in single precision gives it.
float real_of(double v) {
  if (!(std::fabs(v) > std::numeric_limits<float>::max())) return static_cast<float>(v);
  constexpr float inf = std::numeric_limits<float>::infinity();
  return v > 0 ? inf : -inf;
}

}  // namespace

void store(typebas& pat, const StepHeader& h) {
  pat.xmin = real_of(h.xmin);
  pat.step = real_of(h.step);
  pat.xmax = real_of(h.xmax);
}

int point_count(const StepHeader& h, double add) {
  const double v = (h.xmax - h.xmin) / h.step + add;
  if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return -1;
  return static_cast<int>(v);
}

bool utf16_text(std::string_view head) {
  const auto* b = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t n = head.size();
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return true;
  // Without a byte-order mark: Latin text in UTF-16 has a zero byte in
  // every other place and none between.
  if (n < 4) return false;
  std::size_t zero[2] = {0, 0};
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    zero[0] += b[i] == 0;
    zero[1] += b[i + 1] == 0;
  }
  const std::size_t pairs = n / 2;
  return (zero[0] == 0 && zero[1] * 10 >= pairs * 9) || (zero[1] == 0 && zero[0] * 10 >= pairs * 9);
}

void mark_finite(const typebas& pat, bool x, bool y, bool sigma, bool calc) {
  finite_mark = {&pat,
                 x ? pat.x.data() : nullptr,
                 y ? pat.y.data() : nullptr,
                 sigma ? pat.sigma.data() : nullptr,
                 calc ? pat.ycalc.data() : nullptr,
                 calc ? pat.bgr.data() : nullptr,
                 pat.npts};
}

void forget_finite() { finite_mark = {}; }

void set_nonfinite_error(const std::string& name, std::string_view field, int point, int bank) {
  std::string what(field);
  if (point > 0) what += " of point " + std::to_string(point);
  if (bank > 0) what += " of bank " + std::to_string(bank);
  set_error_naming(" Not a finite number (" + what + ") in " +
                   (point == 0 && bank == 0 ? "the header of " : "") + "the file: " + name);
}

bool finite_fields(const std::string& name,
                   std::initializer_list<std::pair<float, const char*>> values) {
  for (const auto& [v, field] : values)
    if (!std::isfinite(v)) {
      set_nonfinite_error(name, field);
      return false;
    }
  return true;
}

bool finite_points(const typebas& pat, const std::vector<float>& v, int n, const char* field) {
  const std::size_t m = std::min(v.size(), static_cast<std::size_t>(std::max(n, 0)));
  const std::size_t i = first_nonfinite_in(v.data(), m);
  if (i == m) return true;
  set_nonfinite_error(pat.file_name, field, static_cast<int>(i) + 1);
  return false;
}

bool refuse_nonfinite(const typebas& pat, const std::string& name, bool fresh_calc) {
  if (const char* field = nonfinite_header(pat)) {
    forget_finite();
    set_nonfinite_error(name, field);
    return true;
  }
  const Nonfinite bad = first_nonfinite(pat, !fresh_calc, true);
  forget_finite();
  if (bad.point == 0) return false;
  set_nonfinite_error(name, bad.field, bad.point);
  return true;
}

bool refuse_nonfinite_bank(const typebas& pat, const std::string& name, int bank) {
  const Nonfinite bad = first_nonfinite(pat, true);
  if (bad.point > 0) {
    set_nonfinite_error(name, bad.field, bad.point, bank);
    return true;
  }
  const char* field = nonfinite_header(pat);
  if (!field) return false;
  set_nonfinite_error(name, field, 0, bank);
  return true;
}

bool count_exceeds_file(long long n, const Unit& unit, double per_byte) {
  return static_cast<double>(n) > (static_cast<double>(unit.size()) + 1.0) * per_byte + 10.0;
}

namespace {

// The values a list-directed read takes from one line, at most `want`: a
// value or a null value for every word and every comma (an upper bound:
// "1,2" counts three), r for a repeat "r*..."; stop is set at a slash,
// which ends the read.
long long list_values(std::string_view line, long long want, bool& stop) {
  long long n = 0;
  const char* p = line.data();
  const char* const e = p + line.size();
  while (p < e && n < want) {
    const char c = *p;
    if (c == ' ' || c == '\t') {
      ++p;
      continue;
    }
    if (c == ',') {
      ++n;
      ++p;
      continue;
    }
    if (c == '/') {
      stop = true;
      return n;
    }
    long long r = 0;
    const char* q = p;
    while (q < e && *q >= '0' && *q <= '9') {
      r = std::min(r * 10 + (*q - '0'), want);
      ++q;
    }
    n += q > p && q < e && *q == '*' ? r : 1;
    while (q < e && *q != ' ' && *q != '\t' && *q != ',' && *q != '/') ++q;
    p = q;
  }
  return n;
}

}  // namespace

bool list_exceeds_file(long long n, Unit& unit, double per_byte) {
  if (!count_exceeds_file(n, unit, per_byte)) return false;
  const long long held =
      static_cast<long long>((static_cast<double>(unit.size()) + 1.0) * per_byte);
  if (n > held + repeat_values_bound) return true;
  const std::size_t here = unit.tell();
  long long values = 0;
  bool stop = false;
  std::string_view line;
  while (values < n && !stop && unit.next(line)) values += list_values(line, n - values, stop);
  unit.seek(here);
  return values < n;
}

// These loops work on the arrays' own pointers and on local copies of the
// record's values, so that a store to an array is not taken for a change of
// the record and the loops are vectorised.
void equal_steps(typebas& pat) {
  float* const x = pat.x.data();
  const float xmin = pat.xmin, step = pat.step;
  for (int i = 0; i < pat.npts; ++i) x[i] = xmin + static_cast<float>(i) * step;
}

namespace {

// ymin and ymax as "if (y < ymin) ymin = y" and "if (y > ymax) ymax = y"
// over the points in order give them. Four lanes at a time take the same
// values: a value that is not a number is passed over by both, and the
// smallest and largest values are the same whatever the order, save for
// the sign of a zero, which the first zero of the points gives. In the
// same pass: whether every value is finite (its exponent not all ones),
// and with floor_into the values floored as floor_variances floors them
// into s.
template <bool floor_into>
bool range_pass(const float* y, std::size_t n, float* s, float& ymin, float& ymax) {
  float lo = std::numeric_limits<float>::max();
  float hi = -std::numeric_limits<float>::max();
  constexpr std::uint32_t exponent = 0x7f800000u;
  std::uint32_t bad = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 8) {
    __m128 vlo = _mm_set1_ps(lo), vhi = _mm_set1_ps(hi);
    const __m128 floor = _mm_set1_ps(1.0e-5f), one = _mm_set1_ps(1.0f);
    const __m128i exp = _mm_set1_epi32(static_cast<int>(exponent));
    __m128i vbad = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
      const __m128 v = _mm_loadu_ps(y + i);
      vlo = _mm_min_ps(v, vlo);  // v < lo ? v : lo
      vhi = _mm_max_ps(v, vhi);  // v > hi ? v : hi
      vbad = _mm_or_si128(vbad, _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), exp), exp));
      if constexpr (floor_into) {
        const __m128 low = _mm_cmple_ps(v, floor);  // false for NaN, as v <= 1.0E-5
        _mm_storeu_ps(s + i, _mm_or_ps(_mm_and_ps(low, one), _mm_andnot_ps(low, v)));
      }
    }
    bad = static_cast<std::uint32_t>(_mm_movemask_epi8(vbad));
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, vlo);
    _mm_store_ps(h, vhi);
    for (int k = 0; k < 4; ++k) {
      lo = l[k] < lo ? l[k] : lo;
      hi = h[k] > hi ? h[k] : hi;
    }
  }
#endif
  for (; i < n; ++i) {
    lo = y[i] < lo ? y[i] : lo;
    hi = y[i] > hi ? y[i] : hi;
    std::uint32_t u;
    std::memcpy(&u, y + i, sizeof u);
    bad |= static_cast<std::uint32_t>((u & exponent) == exponent);
    if constexpr (floor_into) s[i] = y[i] <= 1.0e-5f ? 1.0f : y[i];
  }
  if (lo == 0.0f || hi == 0.0f) {
    const float* const z = std::find(y, y + n, 0.0f);
    if (lo == 0.0f) lo = *z;
    if (hi == 0.0f) hi = *z;
  }
  ymin = lo;
  ymax = hi;
  return bad == 0;
}

std::size_t points(const typebas& pat) {
  return pat.npts > 0 ? static_cast<std::size_t>(pat.npts) : 0;
}

}  // namespace

bool y_range_finite(typebas& pat) {
  return range_pass<false>(pat.y.data(), points(pat), nullptr, pat.ymin, pat.ymax);
}

void y_range(typebas& pat) { y_range_finite(pat); }

void finish_counts(typebas& pat, bool steps) {
  const std::size_t n = points(pat);
  bool x_finite = false;
  if (steps) {
    equal_steps(pat);
    // The steps go one way from xmin: all are finite when the first and
    // the last are.
    x_finite = n > 0 && std::isfinite(pat.x[0]) && std::isfinite(pat.x[n - 1]);
  }
  const bool y_finite = range_pass<true>(pat.y.data(), n, pat.sigma.data(), pat.ymin, pat.ymax);
  mark_finite(pat, x_finite, y_finite, y_finite, false);
}

void floor_variances(typebas& pat, int n) {
  float* const s = pat.sigma.data();
  for (int i = 0; i < n; ++i) s[i] = s[i] <= 1.0e-5f ? 1.0f : s[i];
}

void counting_variances(typebas& pat, int n) {
  if (n > 0) std::copy(pat.y.data(), pat.y.data() + n, pat.sigma.data());
  floor_variances(pat, n);
}

bool allocate(typebas& pat, int n) {
  allocate_diffraction_pattern(pat, n);
  return n >= 1;
}

bool open_file(const std::string& filename, OpenedFile& file, std::string_view open_head) {
  // The name as it is given, blanks included: "tr.dat " is another file than
  // "tr.dat", never read in its place.
  file.name = filename;
  const std::string& name = file.name;
  if (whole_files::what_stands(name) == whole_files::standing::nothing) {
    set_error_naming(" The file " + name + " doesn't exist");
    return false;
  }
  // The units open regular files only: a FIFO, a device, a directory or a
  // link to nothing cannot be opened, and nothing waits on it.
  if (!string_utilities::open_lowest_unit(file.number, name, string_utilities::unit_access::read)) {
    set_error_naming(std::string(open_head) + name);
    return false;
  }
  string_utilities::unit_stream* in = string_utilities::unit_input(file.number);
  if (in && utf16_text(string_utilities::first_bytes(*in, 256))) {
    string_utilities::close_unit(file.number);
    set_error_naming(" UTF-16 text is not read (save the file as ASCII or UTF-8): " + name);
    return false;
  }
  std::error_code ec;
  const auto n = std::filesystem::file_size(name, ec);
  file.size = ec ? 0 : static_cast<std::size_t>(n);
  return true;
}

bool refuse_overrun(const Unit& unit, const std::string& name) {
  if (!unit.overrun()) return false;
  set_error_naming(" A line longer than 256 MB, or a file longer than its length, in the file: " +
                   name);
  return true;
}

bool close_file(const OpenedFile& file) { return string_utilities::close_unit(file.number); }

}  // namespace detail
}  // namespace diffraction_patterns_mod
