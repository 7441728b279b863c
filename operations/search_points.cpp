// The automatic search: the profile's range is resampled at half steps on a
// spline, its smoothed first derivative gives the flat background blocks and
// the sign changes (peaks), its local extrema and the second derivative the
// shoulders; peaks that do not stand above the background, and on request
// the K-alpha2 companions, are removed.

#include "operations/search_points.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "resources/build_variant.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace search_points {

namespace su = string_utilities;
namespace mg = math_gen;
namespace fio = fortran_io;
using tvar_param_global::typebas;

float peak_threshold = 0.02f;
float shoulder_threshold = 2.0f;
float bkg_threshold = 0.05f;
int iterations = 3;
bool err_search = false;
std::string err_search_mess;

namespace {

void fail(const std::string& text) {
  err_search = true;
  err_search_mess = text_model::cut(text, 120);
}

// The positions are 2theta degrees only in that x-space; the doublet test
// means nothing elsewhere.
bool positions_in_2theta(const typebas& pat) {
  const std::string xs = su::rtrim(tvar_param_global::XSpace);
  if (xs == "2theta" || xs == "TOF" || xs == "mono" || xs == "d-space" || xs == "q-space" ||
      xs == "s-space")
    return xs == "2theta";
  return su::rtrim(pat.scat_var) == "2theta";
}

// What the last search wrote into each result file, by its full path: by
// this the next search tells its own file from a list the user saved under
// the same name (or one of another folder).
std::mutex& written_lock() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::string>& last_written() {
  static std::map<std::string, std::string> files;
  return files;
}

std::string full_path(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.string();
}

// True when something the last search did not write stands in the file's
// place: another text, or the file of another folder. A folder in the way
// is no one's list (it cannot be opened, and the search says so).
bool someone_elses(const std::string& name, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)) ||
      std::filesystem::is_directory(name, ec))
    return false;
  std::string written;
  {
    std::lock_guard lock(written_lock());
    const auto it = last_written().find(path);
    if (it == last_written().end()) return true;
    written = it->second;
  }
  std::string text;
  return whole_files::read_file(name, written.size(), text) != whole_files::read_status::done ||
         text != written;
}

// Writes a result file: two header lines, the column header and the rows.
// The unit saves the file whole when it is closed: a failed save leaves the
// file as it was and reports the failure. A file of someone else's that the
// user wants kept (may_replace says no) is not written, and that is no
// failure.
bool write_result(const std::string& name, const typebas& pat, const std::string& columns,
                  const std::vector<std::string>& rows, const std::string& open_mess,
                  const std::string& write_mess, const replace_question& may_replace) {
  const std::string path = full_path(name);
  if (may_replace && someone_elses(name, path) && !may_replace(path)) return true;
  std::vector<std::string> lines = {"! Data file: " + su::rtrim(pat.file_name),
                                    "! Format:    " + su::rtrim(pat.instrument_text), columns};
  lines.insert(lines.end(), rows.begin(), rows.end());
  const auto remember = [&path](std::optional<std::string> text) {
    std::lock_guard lock(written_lock());
    if (text)
      last_written()[path] = std::move(*text);
    else
      last_written().erase(path);
  };
  remember(std::nullopt);
  int unit = -1;
  su::get_logunit(unit);
  if (unit < 0 || !su::open_unit(unit, name, su::unit_access::write)) {
    fail(open_mess);
    return false;
  }
  bool ok = true;
  for (const std::string& l : lines) ok = ok && su::write_record(unit, l);
  ok = su::close_unit(unit) && ok;
  if (!ok) {
    fail(write_mess);
    return false;
  }
  remember(whole_files::joined_lines(lines));
  return true;
}

// Grid index helpers: A(v, i) is element i (1-based) of v.
inline float& A(std::vector<float>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; }
inline float A(const std::vector<float>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; }

// The points of the searched range.
struct Range {
  std::vector<float> xs, ys;
  int m = 0;
};

// The range resampled at half steps (G = 2m - 1 points) with its first
// derivative D1 on the first N = 2m - 2 of them and the spline's second
// derivatives D2.
struct Grid {
  std::vector<float> X, Y, D1, D2;
  int N = 0;
};

// Background points by increasing abscissa.
struct BackgroundPoints {
  std::vector<float> x, y;
  int n() const { return static_cast<int>(x.size()); }
};

// Peak candidates, and once background_peak has run the background under
// each.
struct PeakList {
  std::vector<float> position, intensity, background;
  int n() const { return static_cast<int>(position.size()); }
  void add(float x, float y) {
    position.push_back(x);
    intensity.push_back(y);
  }
};

// The spline value of math_gen::splint for abscissae that rise from call to
// call: the interval is walked from the last one instead of bisected, which
// finds the same interval (xa rises strictly) and evaluates the same formula.
struct SplineWalk {
  const std::vector<float>& xa;
  const std::vector<float>& ya;
  const std::vector<float>& y2a;
  int n;
  int klo = 1;
  float operator()(float x) {
    if (n < 2) return n == 1 ? ya[0] : 0.0f;
    if (klo > 1 && x < xa[static_cast<std::size_t>(klo - 1)]) klo = 1;
    while (klo < n - 1 && x >= xa[static_cast<std::size_t>(klo)]) ++klo;
    const int khi = klo + 1;
    const double xlo = xa[static_cast<std::size_t>(klo - 1)],
                 xhi = xa[static_cast<std::size_t>(khi - 1)];
    const double h = xhi - xlo;
    const double a = (xhi - x) / h, b = (x - xlo) / h;
    return float(a * ya[static_cast<std::size_t>(klo - 1)] +
                 b * ya[static_cast<std::size_t>(khi - 1)] +
                 ((a * a * a - a) * y2a[static_cast<std::size_t>(klo - 1)] +
                  (b * b * b - b) * y2a[static_cast<std::size_t>(khi - 1)]) *
                     (h * h) / 6.0);
  }
};

// math_gen::first_derivative over the first n grid points, with the walk.
std::vector<float> grid_first_derivative(const std::vector<float>& x, const std::vector<float>& y,
                                         int n, const std::vector<float>& d2) {
  std::vector<float> d1(static_cast<std::size_t>(n), 0.f);
  SplineWalk ahead{x, y, d2, n}, behind{x, y, d2, n};
  for (int i = 1; i <= n; ++i) {
    const int node = i < n ? i : n - 1;
    const float h = x[static_cast<std::size_t>(node)] - x[static_cast<std::size_t>(node - 1)];
    const float xi = x[static_cast<std::size_t>(i - 1)];
    const float y0 = behind(xi - 0.5f * h);
    const float y1 = ahead(xi + 0.5f * h);
    d1[static_cast<std::size_t>(i - 1)] = float((double(y1) - y0) / h);
  }
  return d1;
}

// The first 1-based grid index g in lo..hi with X(g) > v, or 0 when none
// (X rises, so a bisection finds it).
int first_above(const std::vector<float>& X, int lo, int hi, float v) {
  if (hi < lo) return 0;
  auto it = std::upper_bound(X.begin() + (lo - 1), X.begin() + hi, v);
  return it == X.begin() + hi ? 0 : static_cast<int>(it - X.begin()) + 1;
}

// From the first point at or beyond xmin, the points up to xmax; false
// when they are too few for the spline, the resampling and the derivative
// smoothing, or span a single abscissa (no step).
bool select_range(const typebas& pat, float xmin, float xmax, Range& r) {
  const int npts = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
  int i1 = 0;
  while (i1 < npts && pat.x[static_cast<std::size_t>(i1)] < xmin) ++i1;
  if (i1 == npts) i1 = 0;
  int m = 0;
  while (i1 + m < npts && pat.x[static_cast<std::size_t>(i1 + m)] <= xmax) ++m;
  if (m < 4 || !(pat.x[static_cast<std::size_t>(i1 + m - 1)] > pat.x[static_cast<std::size_t>(i1)]))
    return false;
  r.m = m;
  r.xs.assign(pat.x.begin() + i1, pat.x.begin() + i1 + m);
  r.ys.assign(pat.y.begin() + i1, pat.y.begin() + i1 + m);
  return true;
}

// The range resampled at half steps on its spline, with the derivatives on
// the grid; D1 smoothed with the search's passes.
Grid resample(const Range& r) {
  const int m = r.m;
  std::vector<float> y2;
  mg::second_derivative(r.xs, r.ys, m, y2);
  const int G = 2 * m - 1;
  const float h = 0.5f * (A(r.xs, m) - A(r.xs, 1)) / static_cast<float>(m - 1);
  Grid g;
  g.N = 2 * m - 2;
  g.X.resize(static_cast<std::size_t>(G));
  g.Y.resize(static_cast<std::size_t>(G));
  SplineWalk on_range{r.xs, r.ys, y2, m};
  for (int k = 1; k <= G - 1; ++k) {
    A(g.X, k) = A(r.xs, 1) + static_cast<float>(k - 1) * h;
    A(g.Y, k) = on_range(A(g.X, k));
  }
  A(g.X, G) = A(r.xs, m);
  A(g.Y, G) = A(r.ys, m);
  g.D2.assign(static_cast<std::size_t>(G), 0.f);
  mg::second_derivative(g.X, g.Y, G, g.D2);
  g.D1 = grid_first_derivative(g.X, g.Y, g.N, g.D2);
  if (iterations > 0) mg::smoothing_proc(g.D1, g.N, iterations);
  return g;
}

// Lowest point of each of the integer part of sqrt(m) equal blocks of the
// range, kept when the first derivative is flat there.
BackgroundPoints look_for_background(const Range& r, const Grid& g) {
  const std::vector<float>&xs = r.xs, &ys = r.ys, &D1 = g.D1;
  const int m = r.m, nb = static_cast<int>(std::sqrt(static_cast<double>(m)));
  float big = 0.f;
  for (int k = 1; k <= g.N - 2; ++k) big = std::max(big, std::fabs(A(D1, k) - A(D1, k + 2)));
  const float T = bkg_threshold * big;
  const float width = A(xs, m) - A(xs, 1);
  const float frac = 1.0f / static_cast<float>(nb);
  BackgroundPoints out;
  int j = 2, c = 2;
  for (int b = 1; b <= nb; ++b) {
    const float L = A(xs, 1) + frac * width * static_cast<float>(b);
    float minimum = 1.0e30f;
    bool any = false;
    for (int i = j; i <= m - 1; ++i) {
      if (A(xs, i) >= L) {
        j = i;
        break;
      }
      if (A(ys, i) < minimum) {
        c = i;
        minimum = A(ys, i);
      }
      any = true;
    }
    // A block without points (a gap in the abscissae) has no candidate of its
    // own; testing the previous one again would add it twice.
    if (!any) continue;
    const float d0 = A(D1, 2 * c - 2), d1 = A(D1, 2 * c - 1), d2 = A(D1, 2 * c);
    const float spread = std::max({d0, d1, d2}) - std::min({d0, d1, d2});
    if (spread < T) {
      out.x.push_back(A(xs, c));
      out.y.push_back((A(ys, c - 1) + A(ys, c) + A(ys, c + 1)) / 3.0f);
    }
  }
  return out;
}

// The candidates in the order of sort_by_increasing_order, in n log n: the
// exchange sort and an ordinary sort agree except on equal positions with
// different intensities, for which the exchange sort itself runs.
void sort_candidates(PeakList& p) {
  const int npk = p.n();
  std::vector<std::pair<float, float>> v(static_cast<std::size_t>(npk));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = {p.position[i], p.intensity[i]};
  std::stable_sort(v.begin(), v.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i].first == v[i - 1].first && v[i].second != v[i - 1].second) {
      sort_by_increasing_order(p.position, p.intensity, npk);
      return;
    }
  for (std::size_t i = 0; i < v.size(); ++i) {
    p.position[i] = v[i].first;
    p.intensity[i] = v[i].second;
  }
}

// The downward zero crossings of D1 whose swing (the climb of D1 to their
// left and its fall to their right) exceeds peak_threshold of the largest
// swing: the position is the zero of the straight line between the two
// grid points, the intensity Y interpolated there.
void crossing_peaks(const Grid& g, PeakList& out) {
  const std::vector<float>&X = g.X, &Y = g.Y, &D1 = g.D1;
  const int N = g.N;
  std::vector<int> cross;
  std::vector<float> swing;
  float S = -1.0e30f;
  for (int i = 2; i <= N - 2; ++i) {
    if (!(A(D1, i) > 0.f && A(D1, i + 1) < 0.f)) continue;
    float u = A(D1, i);
    for (int k = i - 1; k > 1 && A(D1, k) > u; --k) u = A(D1, k);
    float w = A(D1, i + 1);
    for (int k = i + 2; k < N && A(D1, k) < w; ++k) w = A(D1, k);
    cross.push_back(i);
    swing.push_back(u - w);
    S = std::max(S, u - w);
  }
  for (std::size_t c = 0; c < cross.size(); ++c) {
    if (!(swing[c] > S * peak_threshold)) continue;
    const int i = cross[c];
    const float x0 = A(X, i), x1 = A(X, i + 1);
    const float pos = x0 - A(D1, i) * (x1 - x0) / (A(D1, i + 1) - A(D1, i));
    const float t = (pos - x0) / (x1 - x0);
    out.add(pos, A(Y, i) + t * (A(Y, i + 1) - A(Y, i)));
  }
}

// The largest spread of D1 over seven grid points beside each background
// point: the derivative's noise.
float noise_spread(const Grid& g, const BackgroundPoints& bkg) {
  const int N = g.N;
  float R = -1.0e30f;
  for (float bx : bkg.x) {
    int j = first_above(g.X, 4, N - 3, bx);
    if (j == 0) j = N - 3;
    float lo = A(g.D1, j - 3), hi = lo;
    for (int k = j - 2; k <= j + 3; ++k) {
      lo = std::min(lo, A(g.D1, k));
      hi = std::max(hi, A(g.D1, k));
    }
    R = std::max(R, hi - lo);
  }
  return R;
}

// Shoulders on the falling side: a local maximum of a negative D1 whose
// dip to the next minimum exceeds the noise; the shoulder lies where D2
// stops falling.
void falling_shoulders(const Grid& g, float limit, PeakList& out) {
  const std::vector<float>&D1 = g.D1, &D2 = g.D2;
  const int N = g.N;
  for (int i = 4; i <= N - 3; ++i) {
    const float d = A(D1, i);
    if (!(d < 0.f && A(D1, i - 3) < A(D1, i - 2) && A(D1, i - 2) < A(D1, i - 1) &&
          A(D1, i - 1) < d && d > A(D1, i + 1) && A(D1, i + 1) > A(D1, i + 2) &&
          A(D1, i + 2) > A(D1, i + 3)))
      continue;
    int k = i;
    while (A(D1, k) >= A(D1, k + 1) && k <= N - 3) ++k;
    if (!(std::fabs(A(D1, k) - d) > limit)) continue;
    int k2 = i;
    while (A(D2, k2) >= A(D2, k2 + 1) && k2 <= N - 3) ++k2;
    out.add(A(g.X, k2), A(g.Y, k2));
  }
}

// Shoulders on the rising side, the mirror image: a local minimum of a
// positive D1.
void rising_shoulders(const Grid& g, float limit, PeakList& out) {
  const std::vector<float>&D1 = g.D1, &D2 = g.D2;
  const int N = g.N;
  for (int i = 4; i <= N - 3; ++i) {
    const float d = A(D1, i);
    if (!(d > 0.f && A(D1, i - 3) > A(D1, i - 2) && A(D1, i - 2) > A(D1, i - 1) &&
          A(D1, i - 1) > d && d < A(D1, i + 1) && A(D1, i + 1) < A(D1, i + 2) &&
          A(D1, i + 2) < A(D1, i + 3)))
      continue;
    int k = i;
    while (A(D1, k - 1) >= A(D1, k) && k > 3) --k;
    if (!(std::fabs(A(D1, k) - d) > limit)) continue;
    int k2 = i;
    while (A(D2, k2 - 1) <= A(D2, k2) && k2 > 3) --k2;
    out.add(A(g.X, k2), A(g.Y, k2));
  }
}

// The candidates: crossings, then falling and rising shoulders, sorted by
// position.
PeakList look_for_peaks(const Grid& g, const BackgroundPoints& bkg) {
  PeakList out;
  crossing_peaks(g, out);
  const float limit = noise_spread(g, bkg) * shoulder_threshold;
  falling_shoulders(g, limit, out);
  rising_shoulders(g, limit, out);
  sort_candidates(out);
  return out;
}

// The background under each peak from the spline through the background
// points; -1 at or before the first of them.
std::vector<float> background_peak(const PeakList& peaks, const BackgroundPoints& bkg) {
  std::vector<float> y2;
  mg::second_derivative(bkg.x, bkg.y, bkg.n(), y2);
  std::vector<float> under;
  under.reserve(peaks.position.size());
  for (float p : peaks.position) {
    float b = -1.0f;
    if (p > bkg.x[0]) mg::splint(bkg.x, bkg.y, y2, bkg.n(), p, b);
    under.push_back(b);
  }
  return under;
}

// The peaks whose flag is set, in order.
PeakList kept(const PeakList& p, const std::vector<bool>& keep) {
  PeakList out;
  for (std::size_t i = 0; i < p.position.size(); ++i) {
    if (!keep[i]) continue;
    out.add(p.position[i], p.intensity[i]);
    out.background.push_back(p.background[i]);
  }
  return out;
}

// The peaks whose five grid values around them stand above their
// background.
PeakList verif_intensity(const Grid& g, const PeakList& peaks) {
  std::vector<bool> keep(peaks.position.size(), false);
  for (std::size_t p = 0; p < keep.size(); ++p) {
    const float b = peaks.background[p];
    if (b < 0.f) continue;
    int j = first_above(g.X, 4, g.N - 2, peaks.position[p]);
    if (j == 0) j = g.N - 1;
    const float level = (1.0f + peak_threshold) * b;
    bool above = true;
    for (int k = j - 3; k <= j + 1; ++k) above = above && A(g.Y, k) > level;
    keep[p] = above;
  }
  return kept(peaks, keep);
}

// The peaks without the K-alpha2 companion that follows each K-alpha1 peak
// (all of them for single peaks).
PeakList search_doublets(const PeakList& peaks) {
  float r = 0.f;
  switch (PeakSearchType) {
    case 2:
      r = 1.0025f;
      break;
    case 3:
      r = 1.006f;
      break;
    case 4:
      r = 1.0022f;
      break;
    default:
      return peaks;
  }
  const std::vector<float>&pos = peaks.position, &in = peaks.intensity, &bg = peaks.background;
  std::vector<bool> keep(pos.size(), true);
  for (std::size_t u = 1; u < pos.size(); ++u) {
    const std::size_t v = u - 1;
    const float ratio = mg::sind_sp(pos[u] / 2.f) / mg::sind_sp(pos[v] / 2.f);
    const float net = (in[u] - bg[u]) / (in[v] - bg[v]);
    if (std::fabs(ratio - r) < 0.005f && std::fabs(net - 0.5f) < 0.2f) keep[u] = false;
  }
  return kept(peaks, keep);
}

// "background.xy": the background points, two fields a line.
bool write_background_file(const typebas& pat, const BackgroundPoints& bkg,
                           const replace_question& may_replace) {
  std::vector<std::string> rows;
  for (std::size_t b = 0; b < bkg.x.size(); ++b)
    rows.push_back(fio::write_fixed("(2F15.5)", bkg.x[b], bkg.y[b]));
  return write_result("background.xy", pat, "! position      background_value", rows,
                      " Problem opening the 'background.xy' file",
                      " Problem writing in the 'background.xy' file: please check file "
                      "properties !",
                      may_replace);
}

// "peak.aps": position, intensity and background of each peak.
bool write_peak_file(const typebas& pat, const PeakList& peaks,
                     const replace_question& may_replace) {
  std::vector<std::string> rows;
  for (std::size_t p = 0; p < peaks.position.size(); ++p)
    rows.push_back(
        fio::write_fixed("(3F15.5)", peaks.position[p], peaks.intensity[p], peaks.background[p]));
  return write_result("peak.aps", pat, "! peak_position   peak_intensity   background", rows,
                      " Problem opening the 'peak.aps' file: please check the file properties.",
                      " Problem writing in the 'peak.aps' file: please check the file "
                      "properties.",
                      may_replace);
}

}  // namespace

void sort_by_increasing_order(std::span<float> x, std::span<float> y, int n, std::span<float> z) {
  n = std::min<int>(n, static_cast<int>(std::min(x.size(), y.size())));
  const bool with_z = z.size() >= static_cast<std::size_t>(std::max(n, 0)) && !z.empty();
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j) {
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      if (x[b] < x[a]) {
        std::swap(x[a], x[b]);
        std::swap(y[a], y[b]);
        if (with_z) std::swap(z[a], z[b]);
      }
    }
}

void automatic_pkb_search(const typebas& pat, float xmin, float xmax, const std::string& mode,
                          PkbRecord& pkb, int max_points, const replace_question& may_replace) {
  err_search = false;
  err_search_mess.clear();
  const bool background_mode =
      su::rtrim(mode.substr(0, std::min<std::size_t>(mode.size(), 10))) == "background";
  Range range;
  if (!select_range(pat, xmin, xmax, range)) {
    fail(" ! Not enough data points in the search range (at least 4 are needed) !");
    return;
  }
  Grid grid = resample(range);
  const BackgroundPoints bkg = look_for_background(range, grid);
  if (bkg.n() < 2) {
    fail(" The number of determined background points is too low, peak search impossible!");
    return;
  }
  if (background_mode) {
    if (bkg.n() <= max_points && !write_background_file(pat, bkg, may_replace)) return;
    pkb.n = bkg.n();
    pkb.x = bkg.x;
    pkb.y = bkg.y;
    pkb.bkg.clear();
    return;
  }

  if (iterations > 0) mg::smoothing_proc(grid.D2, grid.N, iterations);
  PeakList peaks = look_for_peaks(grid, bkg);
  if (peaks.n() == 0) {
    fail(" ! No peak detected !");
    return;
  }
  peaks.background = background_peak(peaks, bkg);
  peaks = verif_intensity(grid, peaks);
  if (peaks.n() > 0 && positions_in_2theta(pat)) peaks = search_doublets(peaks);

  // No peak left: no file, and the one there (the name the peak-file
  // command proposes, so perhaps a list the user saved) stays.
  if (peaks.n() > 0 && peaks.n() <= max_points && !write_peak_file(pat, peaks, may_replace)) return;
  pkb.n = peaks.n();
  pkb.x = peaks.position;
  pkb.y = peaks.intensity;
  // The earlier build's record holds positions and intensities only.
  if (build_variant::earlier)
    pkb.bkg.clear();
  else
    pkb.bkg = peaks.background;
}

}  // namespace search_points
