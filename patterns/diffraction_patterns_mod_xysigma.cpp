// XYSIGMA reader: one point a line (x, y, sigma), with an optional
// "XYDATA" header that scales the columns, gives the temperature and asks
// for interpolation onto a constant step.
#include <cmath>
#include <cstring>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

constexpr const char* header_mess = " Error reading a profile DATA file of XYSigma format";

// Values at the abscissae `at` of the natural cubic spline through (x, v).
std::vector<float> natural_spline(const std::vector<float>& x, const std::vector<float>& v,
                                  const std::vector<float>& at) {
  const int n = static_cast<int>(x.size());
  std::vector<float> y2;
  math_gen::spline(x, v, n, 9.9e32f, 9.9e32f, y2);
  std::vector<float> out(at.size());
  for (std::size_t k = 0; k < at.size(); ++k) math_gen::splint(x, v, y2, n, at[k], out[k]);
  return out;
}

// The line checked by the format detector against the field code; the
// FORMAT it builds reads the values. false when the line does not match or
// its values cannot be read (unreadable tells which).
bool detect(std::string& line, std::string_view code, const Items& items, bool& unreadable) {
  std::string format;
  string_utilities::findfmt(0, line, code, format);
  unreadable = false;
  if (string_utilities::ierr_findfmt != 0) return false;
  if (fixed_read(line, format, items) != Rd::ok) {
    unreadable = true;
    return false;
  }
  return true;
}

enum class Match { ok, eof, no_match, unreadable };

// A run of blanks and tabs between two values is one separator: the tabs
// after the line's first column become blanks before the detector sees the
// line. The detector takes a tab for the separator only where it is the
// first character of a field: left to it, a blank before a tab (as editors
// pad columns) would make an empty field that reads as 0 and moves every
// later value one column on. A tab in the first column is left to the
// detector, which refuses the line.
void tabs_as_blanks(std::string& line) {
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i] == '\t') line[i] = ' ';
}

// A data line of blank-separated plain numbers: its first three into v
// (those the line lacks are 0), as the detector's FORMAT of "fff" reads
// them. false, with v unchanged, for a line with a tab or a word that is
// not a plain number, which the detector then takes.
bool plain_three(std::string_view line, float* v) {
  float w[3] = {0.0f, 0.0f, 0.0f};
  const char* p = line.data();
  const char* const e = p + line.size();
  const auto word_end = [](char c) { return c == ' ' || c == '\t'; };
  for (int k = 0; k < 3; ++k) {
    while (p < e && *p == ' ') ++p;
    if (p == e) break;
    if (*p == '\t') return false;
    const char* const q = plain_word(p, e, line.data(), word_end, w[k]);
    if (!q || (q < e && *q == '\t')) return false;
    p = q;
  }
  if (std::memchr(p, '\t', static_cast<std::size_t>(e - p))) return false;
  for (int k = 0; k < 3; ++k) v[k] = w[k];
  return true;
}

// The next data line of the unit as the detector takes it (blank lines and
// lines beginning with "!" or "#" passed over and counted), matched against
// the field code "fff" and read into v[0 .. 2].
Match data_line(Unit& unit, float* v) {
  std::string_view rec;
  for (;;) {
    if (!unit.next(rec)) return Match::eof;
    rec = head(rec, string_utilities::findfmt_text_length);
    const std::size_t lt = last_nonblank(rec);
    if (lt > 0 && rec[0] != '!' && rec[0] != '#') break;
    string_utilities::inc_linenum(1);
  }
  if (!exact_reading && plain_three(rec, v)) {
    // What the detector leaves after a line it matched.
    string_utilities::ierr_findfmt = 0;
    string_utilities::inc_linenum(1);
    return Match::ok;
  }
  std::string line(rec);
  tabs_as_blanks(line);
  bool unreadable = false;
  if (detect(line, "fff", {&v[0], &v[1], &v[2]}, unreadable)) return Match::ok;
  return unreadable ? Match::unreadable : Match::no_match;
}

bool two_numbers(std::string_view line) {
  float a = 0.0f, b = 0.0f;
  return list_read(line, {&a, &b}) == Rd::ok;
}

}  // namespace

void read_pattern_xysigma(Unit& unit, typebas& pat) {
  pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f;
  pat.step = 0.0f;
  init_err_diffpatt();
  // The detector's line count and diagnostic text start anew with each file.
  string_utilities::init_findfmt(0);
  float fac_x = 1.0f, fac_y = 1.0f, inter_step = 0.0f;
  int interpol = 0;
  const long long count = unit.count_rest();
  std::string_view line;
  if (count == 0) return set_error(" Error in Intensity file, Number of points negative or zero!");
  if (count > 2147483647LL) return set_error(header_mess);
  unit.rewind();
  unit.next(line);
  pat.title = cut(line, title_len);
  if (starts_with(line, "XYDATA")) {
    for (int k = 0; k < 5; ++k) {
      if (!unit.next(line)) return set_error(header_mess);
      line = record(line, 132);
      if (starts_with(line, "INTER")) {
        std::string word(line), inter;
        tabs_as_blanks(word);
        bool unreadable = false;
        string_utilities::init_findfmt(0);
        if (!detect(word, "5ffif", {&inter, &fac_x, &fac_y, &interpol, &inter_step}, unreadable))
          return set_error(" Error reading");
        if (!finite_fields(pat.file_name, {{fac_x, "fac_x"}, {fac_y, "fac_y"}})) return;
        if (fac_x <= 0.0f) fac_x = 1.0f;
        if (fac_y <= 0.0f) fac_y = 1.0f;
      } else if (starts_with(line, "TEMP")) {
        if (list_read(columns(line, 5, 80), {&pat.sample_temp}) != Rd::ok) pat.sample_temp = 0.0f;
        pat.sample_temp = known_temperature(pat.sample_temp);
        pat.setpoint_temp = pat.sample_temp;
      }
    }
    // The step of the interpolation, only where there is one: without it
    // the step is the points' own and this one is never used.
    if (interpol != 0 && !finite_fields(pat.file_name, {{inter_step, "inter_step"}})) return;
  } else {
    for (;;) {
      if (!unit.next(line)) return set_error(header_mess);
      const std::string_view t = shift_left(record(line, 132));
      if (!t.empty() && (t[0] == '!' || t[0] == '#')) continue;
      if (two_numbers(t)) break;
    }
    unit.backspace();
    string_utilities::init_findfmt(0);
  }
  if (interpol == 0)
    pat.constant_step = false;
  else if (interpol == 1 || interpol == 2)
    pat.constant_step = true;
  const int cap = static_cast<int>(count);
  if (!allocate(pat, cap)) return;
  int n = 0;
  double varsum = 0.0, stepsum = 0.0;
  while (n < cap) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    const float &x = v[0], &y = v[1], &s = v[2];
    const Match m = data_line(unit, v);
    if (m == Match::eof) break;
    if (m == Match::no_match) return set_error(" Error reading X,Y, Sigma in profile DATA file");
    if (m == Match::unreadable)
      return set_error(" Error in Intensity file, check your instr parameter!");
    if (n >= 10 && std::fabs(x) < 1.0e-6f && finite_below(y, 1.0e-6f) && finite_below(s, 1.0e-6f))
      break;
    pat.x[n] = fac_x * x;
    pat.y[n] = fac_y * y;
    const float sd = fac_y * s;
    pat.sigma[n] = sd * sd;
    varsum += pat.sigma[n];
    if (pat.sigma[n] < 1.0e-6f) pat.sigma[n] = 1.0f;
    if (finite_below(pat.y[n], 1.0e-6f)) {
      pat.y[n] = 1.0e-6f;
      // A variance that is not a finite number (a deviation of NaN, an
      // infinity or one whose square is beyond the real range) is not
      // floored away: it stays for the file to be refused.
      if (std::isfinite(pat.sigma[n])) pat.sigma[n] = 1.0f;
    }
    if (n > 0) stepsum += pat.x[n] - pat.x[n - 1];
    ++n;
  }
  // A file without a single point is no pattern.
  if (n < 1) return set_error(" Error in Intensity file, Number of points negative or zero!");
  // A point that is not finite is refused before the splines, which would
  // carry it to its neighbours and raise it to 1.
  for (int j = 0; j < n; ++j)
    if (!std::isfinite(pat.x[j]) || !std::isfinite(pat.y[j]) || !std::isfinite(pat.sigma[j]))
      return set_nonfinite_error(pat.file_name,
                                 !std::isfinite(pat.x[j])   ? "x"
                                 : !std::isfinite(pat.y[j]) ? "intensity"
                                                            : "sigma",
                                 j + 1);
  pat.xmin = pat.x[0];
  pat.xmax = pat.x[n - 1];
  if (varsum < 1.0e-6)
    for (int j = 0; j < n; ++j) pat.sigma[j] = pat.y[j];
  if (interpol == 0) {
    pat.step = n > 1 ? static_cast<float>(stepsum / (n - 1)) : 0.0f;
    pat.npts = n;
  } else {
    const int m = point_count(pat.x[0], inter_step, pat.x[n - 1], 1.05f);
    if (m < 1 || m > cap) {
      pat.step = n > 1 ? (pat.x[n - 1] - pat.x[0]) / static_cast<float>(n - 1) : 0.0f;
      pat.npts = n;
    } else {
      pat.step = inter_step;
      pat.npts = m;
    }
    // The splines run through a copy of the points as read, which the
    // interpolated values then overwrite.
    const std::vector<float> xs(pat.x.begin(), pat.x.begin() + n);
    const std::vector<float> ys(pat.y.begin(), pat.y.begin() + n);
    const std::vector<float> ss(pat.sigma.begin(), pat.sigma.begin() + n);
    const float x0 = xs[0];
    std::vector<float> at(static_cast<std::size_t>(pat.npts));
    for (int k = 0; k < pat.npts; ++k) at[k] = x0 + static_cast<float>(k) * pat.step;
    std::vector<float> yi = natural_spline(xs, ys, at);
    std::vector<float> si = natural_spline(xs, ss, at);
    for (int k = 0; k < pat.npts; ++k) {
      pat.y[k] = yi[k] < 1.0f ? 1.0f : yi[k];
      pat.sigma[k] = si[k] < 1.0f ? 1.0f : si[k];
      pat.x[k] = at[k];
    }
    pat.xmax = x0 + static_cast<float>(pat.npts - 1) * pat.step;
  }
  y_range(pat);
}

}  // namespace diffraction_patterns_mod
