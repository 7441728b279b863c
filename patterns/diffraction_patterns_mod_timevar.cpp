// Patterns measured with a counting time per point, and the background
// operations (from a file of points or coefficients).
#include <cmath>
#include <filesystem>
#include <system_error>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/math_gen.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

bool has_value(std::string_view line) {
  return line.find_first_not_of(" \t") != std::string_view::npos;
}

}  // namespace

// Four lines come before the step header, the first being the title. Pairs of counting time and
// intensity follow, and each intensity is then scaled to the mean counting time.
void read_pattern_time_variable(Unit& unit, typebas& pat) {
  constexpr const char* mess = " Error in  Intensity file, check your instr parameter!";
  pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f;
  init_err_diffpatt();
  std::string_view line;
  for (int k = 0; k < 4; ++k) {
    if (!unit.next(line)) return set_error(mess);
    if (k == 0) pat.title = cut(record(line, 132), title_len);
  }
  StepHeader h = step_header(pat);
  const Rd r = list_read(unit, h);
  store(pat, h);
  if (r != Rd::ok) return set_error(mess);
  if (!finite_steps(pat)) return;
  pat.npts = point_count(h, 1.5);
  // The count comes from the header, so it is held against the file before any memory is allocated
  // for it.
  if (pat.npts < 1 || count_exceeds_file(pat.npts, unit, 5.0)) return set_error(mess);
  if (!allocate(pat, pat.npts)) return;
  std::vector<float> time(pat.npts, 0.0f);
  static const DataFormat pairs("(5(F6.0,F10.0))");
  if (fixed_lines(unit, pairs, 2 * static_cast<std::size_t>(pat.npts),
                  pairs_of(time.data(), pat.y.data()), {2, 5, 16}) != Rd::ok)
    return set_error(mess);
  double total = 0.0;
  for (int i = 0; i < pat.npts; ++i) {
    // This test has to come first: a NaN time compares false with the limit below and would get
    // through to the division.
    if (!std::isfinite(time[i])) return set_nonfinite_error(pat.file_name, "counting time", i + 1);
    if (time[i] < 1.0e-6f) return set_error(" Zero time in *.DAT");
    // Computed from the index instead of by adding steps, so rounding errors do not build up along
    // the pattern.
    pat.x[i] = pat.xmin + static_cast<float>(i) * pat.step;
    total += time[i];
  }
  const float mean = static_cast<float>(total / pat.npts);
  for (int i = 0; i < pat.npts; ++i) {
    // With times 10 and 30 the mean is 20, so intensities 100 and 300 both become 200.
    pat.y[i] = mean * pat.y[i] / time[i];
    pat.sigma[i] = pat.y[i];
  }
  y_range(pat);
}

void read_background_file(const std::string& filename, std::string_view mode, typebas& pat) {
  init_err_diffpatt();
  OpenedFile file;
  if (!open_file(filename, file, " Error opening the file: ")) return;
  Unit unit(file.number, file.size);
  // The two first lines are a header. Every later line that holds a value
  // and no "!" is a point; comment and blank lines are passed over, so
  // that every point stored comes from the file.
  std::vector<float> c1, c2;
  std::string_view line;
  // A file that ends within the header is not refused here; it leaves c1 empty, which is reported
  // after the file is closed.
  for (int k = 0; k < 2 && unit.next(line); ++k) {
  }
  bool ok = true;
  while (ok && unit.next(line)) {
    // A '!' anywhere drops the whole line, even when numbers stand before it.
    if (!has_value(line) || line.find('!') != std::string_view::npos) continue;
    float a = 0.0f, b = 0.0f;
    if (list_read(line, {&a, &b}) != Rd::ok) ok = false;
    c1.push_back(a);
    c2.push_back(b);
  }
  const std::string& name = file.name;
  // The outcome is kept until the file has been closed, so that a refused file is closed too.
  const bool overrun = refuse_overrun(unit, name);
  if (!close_file(file)) set_error(" Problems closing data file");
  if (overrun) return;
  if (!ok || c1.empty()) return set_error(" Error reading background file!");
  const int n = static_cast<int>(c1.size());
  auto nonfinite = [&](int point) {
    set_error_naming(" Not a finite number (point " + std::to_string(point) +
                     ") in the background file: " + name);
  };
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c1[i]) || !std::isfinite(c2[i])) return nonfinite(i + 1);
  // A spare element for the end point set_background_inter may add. n still counts only the points
  // read, so the polynomial takes no extra coefficient from it.
  c1.push_back(0.0f);
  c2.push_back(0.0f);
  const std::string key = keyword(mode.substr(0, 3));
  if (key != "POL" && key != "INT") return set_error(" Not a valid mode");
  // A background that overflows is refused and the pattern keeps the one
  // it had.
  std::vector<float> before = pat.bgr;
  if (key == "POL")
    set_background_poly(pat, 50.0f, c1, n);
  else
    set_background_inter(pat, c2, c1, n);
  // Only points of the pattern are checked, since bgr can be longer than npts.
  const std::size_t np = std::min(pat.bgr.size(), static_cast<std::size_t>(std::max(pat.npts, 0)));
  for (std::size_t i = 0; i < np; ++i)
    if (!std::isfinite(pat.bgr[i])) {
      pat.bgr = std::move(before);
      return nonfinite(static_cast<int>(i) + 1);
    }
}

// Sums bcoef[j] * t^j with t = x / bkpos - 1, so bkpos must not be 0. With bkpos 50, x = 75 gives
// t = 0.5, and coefficients 10, 4, 2 give 10 + 2 + 0.5 = 12.5.
void set_background_poly(typebas& pat, float bkpos, const std::vector<float>& bcoef, int n) {
  const int np = pat.npts < 0 ? 0 : pat.npts;
  pat.bgr.assign(static_cast<std::size_t>(np), 0.0f);
  const int nc = n < static_cast<int>(bcoef.size()) ? n : static_cast<int>(bcoef.size());
  for (int i = 0; i < np && i < static_cast<int>(pat.x.size()); ++i) {
    const float t = pat.x[i] / bkpos - 1.0f;
    float power = 1.0f, sum = 0.0f;
    for (int j = 0; j < nc; ++j) {
      sum += bcoef[j] * power;
      power *= t;
    }
    pat.bgr[i] = sum;
  }
}

// Linear interpolation between background points, which must ascend in x as the pattern does. Both
// vectors belong to the caller and may be lengthened and written at index n.
void set_background_inter(typebas& pat, std::vector<float>& bcky, std::vector<float>& bckx, int n) {
  const int np =
      pat.npts < static_cast<int>(pat.x.size()) ? pat.npts : static_cast<int>(pat.x.size());
  // Without usable points the pattern keeps its present background, and no error is set.
  if (n < 1 || np < 1 || static_cast<int>(bckx.size()) < n || static_cast<int>(bcky.size()) < n)
    return;
  if (static_cast<int>(pat.bgr.size()) < np) pat.bgr.resize(static_cast<std::size_t>(np), 0.0f);
  if (static_cast<int>(bckx.size()) < n + 1) bckx.resize(n + 1);
  if (static_cast<int>(bcky.size()) < n + 1) bcky.resize(n + 1);
  int i1 = 1;  // 1-based point from which the interpolation runs
  if (bckx[0] >= pat.xmin) {
    if (pat.constant_step)
      i1 = point_count(pat.xmin, pat.step, bckx[0], 1.5f);
    else
      i1 = math_gen::locate_r(pat.x, np, bckx[0]);
    if (i1 < 1) i1 = 1;
  }
  // Points before the first background point take its level; the loop below writes point i1 again.
  for (int i = 0; i < i1 && i < np; ++i) pat.bgr[i] = bcky[0];
  int m = n;
  // When the background points end within the pattern, one more at xmax repeats the last level, so
  // the background runs flat from there.
  if (bckx[n - 1] <= pat.xmax) {
    m = n + 1;
    bckx[m - 1] = pat.xmax;
    bcky[m - 1] = bcky[n - 1];
  }
  int k0 = 2;
  for (int i = i1; i <= np; ++i) {
    const float x = pat.x[i - 1];
    int k = k0 < 2 ? 2 : k0;
    while (k <= m && !(bckx[k - 1] > x)) ++k;
    if (k > m) {
      // At or beyond the last background point: its level.
      pat.bgr[i - 1] = bcky[m - 1];
      continue;
    }
    const float dx = bckx[k - 1] - bckx[k - 2];
    // Background points that nearly coincide get slope 0, which avoids dividing by a vanishing dx.
    const float s = std::fabs(dx) <= 1.0e-4f ? 0.0f : (bcky[k - 1] - bcky[k - 2]) / dx;
    // Between (10, 100) and (20, 200) the slope is 10, so x = 15 gives 100 + 10 * 5 = 150.
    pat.bgr[i - 1] = bcky[k - 2] + s * (x - bckx[k - 2]);
    // The next search resumes near this interval instead of at the start, which relies on x not
    // decreasing.
    k0 = k - 1;
  }
}

}  // namespace diffraction_patterns_mod
