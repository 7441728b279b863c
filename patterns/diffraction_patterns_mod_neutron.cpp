// Readers of the constant-wavelength neutron instruments: D1A/D2B, the old
// D1A layout, D1B/D20, DMC/HRPT, G41 and NLS.
#include <bit>
#include <cmath>
#include <cstdint>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

constexpr const char* instr_mess = " Error in Intensity file, check your instr parameter!";
constexpr const char* instr_mess2 = " Error in  Intensity file, check your instr parameter!";
constexpr const char* count_mess = " Error in Intensity file, Number of poits negative or zero!";

void zero_counters(typebas& pat) { pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f; }

// Reads one line as text into line (its first 132 characters).
bool text_line(Unit& unit, std::string_view& line) {
  if (!unit.next(line)) return false;
  line = record(line, 132);
  return true;
}

// Number of records from the unit's position to its end.
long long records_left(Unit& unit) {
  const std::size_t here = unit.tell();
  const long long n = unit.count_rest();
  unit.seek(here);
  return n;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The data lines of the formats: counter numbers beside intensities, or
// ten intensities a line.
const DataFormat& pairs_i2_f6() {
  static const DataFormat f("(10(I2,F6.0))");
  return f;
}
const DataFormat& tens_f8() {
  static const DataFormat f("(10F8.0)");
  return f;
}

}  // namespace

namespace detail {

void counter_variances(typebas& pat, const std::vector<int>& counter, float ratio) {
  for (int i = 0; i < pat.npts; ++i) {
    // (An infinity stays as read, for the file to be refused.)
    if (pat.y[i] <= 1.0e-5f && std::isfinite(pat.y[i])) pat.y[i] = 1.0f;
    const int c = counter[i] < 1 ? 1 : counter[i];
    pat.sigma[i] = ratio * pat.y[i] / static_cast<float>(c);
  }
}

bool read_counted_pairs(Unit& unit, typebas& pat, const DataFormat& fmt, Layout layout,
                        std::vector<int>& counter, const char* mess) {
  // A short line reads as padded with blanks: ten pairs a byte at most.
  if (count_exceeds_file(pat.npts, unit, 10.0)) {
    set_error(mess);
    return false;
  }
  if (!allocate(pat, pat.npts)) return false;
  counter.assign(static_cast<std::size_t>(pat.npts), 1);
  if (fixed_lines(unit, fmt, 2 * static_cast<std::size_t>(pat.npts),
                  pairs_of(counter.data(), pat.y.data()), layout) != Rd::ok) {
    set_error(mess);
    return false;
  }
  return true;
}

}  // namespace detail

void read_pattern_d1a_d2b(Unit& unit, typebas& pat) {
  init_err_diffpatt();
  std::string_view line;
  if (!text_line(unit, line)) return set_error(instr_mess);
  pat.title = cut(line, title_len);
  zero_counters(pat);
  float m1 = 0.0f, m2 = 0.0f;
  if (fixed_read(unit, "(16X,F8.3)", {&pat.step}) != Rd::ok ||
      fixed_read(unit, "(F8.3)", {&pat.xmin}) != Rd::ok ||
      fixed_read(unit, "(2F8.0)", {&m1, &m2}) != Rd::ok)
    return set_error(instr_mess);
  if (!finite_fields(pat.file_name, {{pat.step, "step"}, {pat.xmin, "xmin"}})) return;
  pat.monitor = m1;
  // A monitor out of the real range would give every variance a ratio of
  // 0 or an infinity.
  if (!finite_fields(pat.file_name, {{m1, "monitor"}, {m2, "second monitor"}})) return;
  const float ratio = m2 >= 1.0f ? m1 / m2 : 1.0f;
  // Capacity: 18 degrees of data lines, ten points a line; a step of 0 or
  // less gives none.
  const double lines = pat.step > 0.0f ? std::round(18.0 / static_cast<double>(pat.step)) : 0.0;
  if (!(lines >= 1.0)) return set_error(count_mess);
  const long long cap_lines = lines > 2.0e8 ? 200000000LL : static_cast<long long>(lines);
  // No more data lines can be read than the file holds: a capacity far
  // beyond them (a step near 0) is cut to them, the read then ending at
  // the end of the file as it would have. A capacity that the file could
  // nearly fill keeps its room.
  long long lines_cap = cap_lines;
  if (lines_cap > 1000) {
    const long long avail = records_left(unit) + 1;
    if (avail + 1000 < lines_cap) lines_cap = avail;
  }
  const int read_lines = static_cast<int>(lines_cap);
  if (!allocate(pat, 10 * read_lines)) return;
  std::vector<int> counter(pat.y.size(), 0);
  int n = 0;
  for (int k = 0; k < read_lines; ++k) {
    if (fixed_read(unit, pairs_i2_f6(), 20, pairs_of(&counter[10 * k], &pat.y[10 * k])) != Rd::ok)
      return set_error(instr_mess);
    if (std::fabs(pat.y[10 * k] + 1000.0f) < 0.001f) break;
    n += 10;
  }
  pat.npts = n - 10;
  pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
  counter_variances(pat, counter, ratio);
  equal_steps(pat);
  y_range(pat);
}

void read_pattern_d1a_d2b_old(Unit& unit, typebas& pat) {
  init_err_diffpatt();
  StepHeader h = step_header(pat);
  const Rd r = list_read(unit, h);
  store(pat, h);
  if (r != Rd::ok) return set_error(instr_mess);
  if (!finite_steps(pat)) return;
  pat.title = " No title: data format -> old D1A";
  zero_counters(pat);
  pat.npts = point_count(h, 1.5);
  if (pat.npts < 1) return set_error(count_mess);
  std::vector<int> counter;
  if (!read_counted_pairs(unit, pat, pairs_i2_f6(), {2, 10, 8}, counter, instr_mess)) return;
  counter_variances(pat, counter, 1.0f);
  equal_steps(pat);
  y_range(pat);
}

void read_pattern_d1b_d20(Unit& unit, typebas& pat) {
  init_err_diffpatt();
  std::string items[3];
  for (std::string& t : items)
    if (list_read(unit, {&t}) != Rd::ok) return set_error(instr_mess2);
  pat.title = cut(items[0], title_len);
  float unused = 0.0f;
  if (fixed_read(unit, "(F13.0,10X,F8.3,45X,4F9.3)",
                 {&pat.monitor, &pat.xmin, &pat.step, &pat.setpoint_temp, &unused,
                  &pat.sample_temp}) != Rd::ok ||
      fixed_read(unit, "(I4)", {&pat.npts}) != Rd::ok)
    return set_error(instr_mess);
  pat.setpoint_temp = known_temperature(pat.setpoint_temp);
  pat.sample_temp = known_temperature(pat.sample_temp);
  if (pat.npts < 1) return set_error(count_mess);
  std::vector<int> counter;
  static const DataFormat pairs_i2_f8("(10(I2,F8.0))");
  if (!read_counted_pairs(unit, pat, pairs_i2_f8, {2, 10, 10}, counter, instr_mess2)) return;
  pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
  std::string after;
  if (list_read(unit, {&after}) != Rd::ok) return set_error(instr_mess);
  counter_variances(pat, counter, 1.0f);
  equal_steps(pat);
  y_range(pat);
}

void read_pattern_dmc(Unit& unit, typebas& pat) {
  init_err_diffpatt();
  std::string_view line;
  if (!text_line(unit, line))
    return set_error(" Error in Intensity file (first line), check your instr parameter!");
  pat.title = cut(line, title_len);
  zero_counters(pat);
  if (!text_line(unit, line))
    return set_error(" Error in Intensity file (second line), check your instr parameter!");
  StepHeader h = step_header(pat);
  const Rd r = list_read(unit, h);
  store(pat, h);
  if (r != Rd::ok)
    return set_error(
        " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!");
  if (!finite_steps(pat)) return;
  pat.npts = point_count(h, 1.005);
  if (pat.npts < 20) return set_error(" Number of points too low! check your instr parameter!");
  constexpr const char* int_mess =
      " Error in Intensity file (intensities), check your instr parameter!";
  if (count_exceeds_file(pat.npts, unit, 10.0)) return set_error(int_mess);
  if (!allocate(pat, pat.npts)) return;
  // A file that ends inside its intensities is refused: the points not
  // read would otherwise stand as zero counts.
  const std::size_t n = static_cast<std::size_t>(pat.npts);
  if (fixed_lines(unit, tens_f8(), n, reals_of(pat.y.data()), {1, 10, 8}) != Rd::ok)
    return set_error(int_mess);
  // Standard deviations follow when the next line reads as ten numbers in
  // their eight columns each (a field may hold NaN or an infinity, which
  // the check of the record then refuses by name); blank lines up to the
  // end of the file are no deviations. Any other line (a trailer of text, a
  // temperature, a slash) is no block: the variances are the counts.
  bool deviations = false;
  const std::size_t here = unit.tell();
  if (unit.next(line)) {
    bool rest_blank = blank(line);
    if (rest_blank) {
      std::string_view more;
      while (rest_blank && unit.next(more)) rest_blank = blank(more);
    }
    unit.seek(here);
    deviations = !rest_blank && fixed_read(unit, tens_f8(), std::min<std::size_t>(10, n),
                                           reals_of(pat.sigma.data())) == Rd::ok;
    unit.seek(here);
  }
  if (deviations) {
    if (fixed_lines(unit, tens_f8(), n, reals_of(pat.sigma.data()), {1, 10, 8}) != Rd::ok)
      return set_error(" Error in Intensity file (sigmas), check your instr parameter!");
  } else {
    for (int i = 0; i < pat.npts; ++i) pat.sigma[i] = std::sqrt(pat.y[i]);
  }
  for (int i = 0; i < pat.npts; ++i) pat.sigma[i] *= pat.sigma[i];
  equal_steps(pat);
  y_range(pat);
}

void read_pattern_g41(Unit& unit, typebas& pat) {
  init_err_diffpatt();
  std::string_view line;
  for (int k = 0; k < 3; ++k) {
    if (!text_line(unit, line)) return set_error(instr_mess);
    if (k == 0) pat.title = cut(line, title_len);
  }
  int flag = 0;
  float m1 = 0.0f, m2 = 0.0f;
  if (fixed_read(unit, "(I6,1X,2F10.3,I5,2F10.1)",
                 {&pat.npts, &pat.sample_temp, &pat.setpoint_temp, &flag, &m1, &m2}) != Rd::ok)
    return set_error(instr_mess);
  pat.sample_temp = known_temperature(pat.sample_temp);
  pat.setpoint_temp = known_temperature(pat.setpoint_temp);
  pat.monitor = m1;
  if (!finite_fields(pat.file_name, {{m1, "monitor"}, {m2, "second monitor"}})) return;
  if (pat.npts < 1) return set_error(count_mess);
  if (list_exceeds_file(pat.npts, unit, 0.5)) return set_error(instr_mess);
  if (!allocate(pat, pat.npts)) return;
  if (fixed_read(unit, "(3F10.0)", {&pat.xmin, &pat.step, &pat.xmax}) != Rd::ok ||
      list_read_reals(unit, pat.y.data(), pat.npts) != Rd::ok)
    return set_error(instr_mess);
  // Whether every variance is a finite number, found as they are written
  // (an integer test of the exponent, which the loops keep in vectors).
  float* const y = pat.y.data();
  float* const sigma = pat.sigma.data();
  const int n = pat.npts;
  std::uint32_t nonfinite = 0;
  const auto note = [&nonfinite](float v) {
    nonfinite |= (std::bit_cast<std::uint32_t>(v) & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
  };
  if (flag == 0) {
    const float ratio = (m1 <= 1.0f || m2 <= 1.0f) ? 1.0f : m1 / m2;
    for (int i = 0; i < n; ++i) {
      sigma[i] = ratio * y[i];
      note(sigma[i]);
    }
  } else {
    if (list_read_reals(unit, sigma, n) != Rd::ok) return set_error(instr_mess);
    for (int i = 0; i < n; ++i) {
      if (finite_below(y[i], 1.0e-4f)) y[i] = 1.0e-4f;
      float v = sigma[i] * sigma[i];
      if (v < 1.0e-6f) v = 1.0f;
      sigma[i] = v;
      note(v);
    }
  }
  equal_steps(pat);
  // The steps go one way from xmin: all are finite when the first and the
  // last are. ycalc and bgr hold the zeros of their allocation. What was
  // found finite is not looked at again when the file is checked.
  const bool x_finite = std::isfinite(pat.x[0]) && std::isfinite(pat.x[n - 1]);
  const bool y_finite = y_range_finite(pat);
  mark_finite(pat, x_finite, y_finite, nonfinite == 0, true);
}

void read_pattern_nls(Unit& unit, typebas& pat) {
  zero_counters(pat);
  init_err_diffpatt();
  std::string_view line;
  if (!text_line(unit, line)) return set_error(instr_mess2);
  pat.title = cut(shift_left(line), title_len);
  do {
    if (!text_line(unit, line)) return set_error(instr_mess2);
    line = shift_left(line);
  } while (!line.empty() && line[0] == '!');
  StepHeader h = step_header(pat);
  const Rd r = list_read(line, h);
  store(pat, h);
  if (r != Rd::ok) return set_error(instr_mess2);
  if (!finite_steps(pat)) return;
  pat.npts = point_count(h, 1.5);
  if (pat.npts < 1) return set_error(count_mess);
  if (count_exceeds_file(pat.npts, unit, 5.0))
    return set_error(" Error in (NLS) Intensity file, check your instr parameter!1");
  if (!allocate(pat, pat.npts)) return;
  float yv[10], sv[10];
  for (int k = 0; 10 * k < pat.npts; ++k) {
    if (fixed_read(unit, tens_f8(), 10, reals_of(yv)) != Rd::ok)
      return set_error(" Error in (NLS) Intensity file, check your instr parameter!1");
    if (fixed_read(unit, tens_f8(), 10, reals_of(sv)) != Rd::ok)
      return set_error(" Error in (NLS) Intensity file, check your instr parameter!2");
    for (int j = 0; j < 10 && 10 * k + j < pat.npts; ++j) {
      pat.y[10 * k + j] = yv[j];
      pat.sigma[10 * k + j] = sv[j];
    }
  }
  pat.sigma[0] *= pat.sigma[0];
  for (int i = 1; i < pat.npts; ++i) {
    if (finite_below(pat.y[i], 1.0e-5f)) pat.y[i] = pat.y[i - 1];
    if (finite_below(pat.sigma[i], 1.0e-5f)) pat.sigma[i] = 1.0f;
    pat.sigma[i] *= pat.sigma[i];
  }
  equal_steps(pat);
  y_range(pat);
}

}  // namespace diffraction_patterns_mod
