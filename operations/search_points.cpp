// The automatic search: the profile's range is resampled at half steps on a
// spline, its smoothed first derivative gives the flat background blocks and
// the sign changes (peaks), its local extrema and the second derivative the
// shoulders; peaks that do not stand above the background, and on request
// the K-alpha2 companions, are removed.

#include "operations/search_points.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "resources/build_variant.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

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

// Working arrays of the last search.
std::vector<float> background_X, background_Y;
std::vector<float> peak_position, peak_intensity, peak_background;

void fail(const std::string& text) {
  err_search = true;
  err_search_mess = tvar_param_global::fit(text, 120);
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

// Writes a result file: two header lines, the column header and the rows.
// Any failed write or close removes the file, so that no file disagrees with
// the list handed back.
bool write_result(const std::string& name, const typebas& pat, const std::string& columns,
                  const std::vector<std::string>& rows, const std::string& open_mess,
                  const std::string& write_mess) {
  int unit = -1;
  su::get_logunit(unit);
  if (unit < 0 || !su::open_unit(unit, name, su::unit_access::write)) {
    fail(open_mess);
    return false;
  }
  bool ok = su::write_record(unit, "! Data file: " + su::rtrim(pat.file_name));
  ok = su::write_record(unit, "! Format:    " + su::rtrim(pat.instrument_text)) && ok;
  if (ok) {
    ok = su::write_record(unit, columns);
    for (const auto& r : rows) ok = ok && su::write_record(unit, r);
  }
  ok = su::close_unit(unit) && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
    fail(write_mess);
  }
  return ok;
}

// Grid index helpers: A(v, i) is element i (1-based) of v.
inline float& A(std::vector<float>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; }
inline float A(const std::vector<float>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; }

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
void grid_first_derivative(const std::vector<float>& x, const std::vector<float>& y, int n,
                           const std::vector<float>& d2, std::vector<float>& d1) {
  SplineWalk ahead{x, y, d2, n}, behind{x, y, d2, n};
  for (int i = 1; i <= n; ++i) {
    const int node = i < n ? i : n - 1;
    const float h = x[static_cast<std::size_t>(node)] - x[static_cast<std::size_t>(node - 1)];
    const float xi = x[static_cast<std::size_t>(i - 1)];
    const float y0 = behind(xi - 0.5f * h);
    const float y1 = ahead(xi + 0.5f * h);
    d1[static_cast<std::size_t>(i - 1)] = float((double(y1) - y0) / h);
  }
}

// The first 1-based grid index g in lo..hi with X(g) > v, or 0 when none
// (X rises, so a bisection finds it).
int first_above(const std::vector<float>& X, int lo, int hi, float v) {
  if (hi < lo) return 0;
  auto it = std::upper_bound(X.begin() + (lo - 1), X.begin() + hi, v);
  return it == X.begin() + hi ? 0 : static_cast<int>(it - X.begin()) + 1;
}

// Lowest point of each of nb equal blocks of the range, kept when the first
// derivative is flat there.
void look_for_background(const std::vector<float>& xs, const std::vector<float>& ys, int m,
                         const std::vector<float>& D1, int N, int& nb) {
  float big = 0.f;
  for (int k = 1; k <= N - 2; ++k) big = std::max(big, std::fabs(A(D1, k) - A(D1, k + 2)));
  const float T = bkg_threshold * big;
  const float width = A(xs, m) - A(xs, 1);
  const float frac = 1.0f / static_cast<float>(nb);
  background_X.clear();
  background_Y.clear();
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
      background_X.push_back(A(xs, c));
      background_Y.push_back((A(ys, c - 1) + A(ys, c) + A(ys, c + 1)) / 3.0f);
    }
  }
  nb = static_cast<int>(background_X.size());
}

void add_candidate(float x, float y) {
  peak_position.push_back(x);
  peak_intensity.push_back(y);
}

// The candidates in the order of sort_by_increasing_order, in n log n: the
// exchange sort and an ordinary sort agree except on equal positions with
// different intensities, for which the exchange sort itself runs.
void sort_candidates(int npk) {
  std::vector<std::pair<float, float>> v(static_cast<std::size_t>(npk));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = {peak_position[i], peak_intensity[i]};
  std::stable_sort(v.begin(), v.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i].first == v[i - 1].first && v[i].second != v[i - 1].second) {
      sort_by_increasing_order(peak_position, peak_intensity, npk);
      return;
    }
  for (std::size_t i = 0; i < v.size(); ++i) {
    peak_position[i] = v[i].first;
    peak_intensity[i] = v[i].second;
  }
}

void look_for_peaks(const std::vector<float>& X, const std::vector<float>& Y,
                    const std::vector<float>& D1, const std::vector<float>& D2, int N, int& npk,
                    int nb) {
  peak_position.clear();
  peak_intensity.clear();
  // Swings of the downward zero crossings of D1.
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
    add_candidate(pos, A(Y, i) + t * (A(Y, i + 1) - A(Y, i)));
  }
  // Spread of D1 near the background points: the derivative's noise.
  float R = -1.0e30f;
  for (int b = 0; b < nb; ++b) {
    int j = first_above(X, 4, N - 3, background_X[static_cast<std::size_t>(b)]);
    if (j == 0) j = N - 3;
    float lo = A(D1, j - 3), hi = lo;
    for (int g = j - 2; g <= j + 3; ++g) {
      lo = std::min(lo, A(D1, g));
      hi = std::max(hi, A(D1, g));
    }
    R = std::max(R, hi - lo);
  }
  // Shoulders on the falling side: a local maximum of a negative D1.
  for (int i = 4; i <= N - 3; ++i) {
    const float d = A(D1, i);
    if (!(d < 0.f && A(D1, i - 3) < A(D1, i - 2) && A(D1, i - 2) < A(D1, i - 1) &&
          A(D1, i - 1) < d && d > A(D1, i + 1) && A(D1, i + 1) > A(D1, i + 2) &&
          A(D1, i + 2) > A(D1, i + 3)))
      continue;
    int k = i;
    while (A(D1, k) >= A(D1, k + 1) && k <= N - 3) ++k;
    if (std::fabs(A(D1, k) - d) > R * shoulder_threshold) {
      int k2 = i;
      while (A(D2, k2) >= A(D2, k2 + 1) && k2 <= N - 3) ++k2;
      add_candidate(A(X, k2), A(Y, k2));
    }
  }
  // Shoulders on the rising side: a local minimum of a positive D1.
  for (int i = 4; i <= N - 3; ++i) {
    const float d = A(D1, i);
    if (!(d > 0.f && A(D1, i - 3) > A(D1, i - 2) && A(D1, i - 2) > A(D1, i - 1) &&
          A(D1, i - 1) > d && d < A(D1, i + 1) && A(D1, i + 1) < A(D1, i + 2) &&
          A(D1, i + 2) < A(D1, i + 3)))
      continue;
    int k = i;
    while (A(D1, k - 1) >= A(D1, k) && k > 3) --k;
    if (std::fabs(A(D1, k) - d) > R * shoulder_threshold) {
      int k2 = i;
      while (A(D2, k2 - 1) <= A(D2, k2) && k2 > 3) --k2;
      add_candidate(A(X, k2), A(Y, k2));
    }
  }
  npk = static_cast<int>(peak_position.size());
  sort_candidates(npk);
}

// The background under each peak from the spline through the background
// points; -1 at or before the first of them.
void background_peak(int npk, int nb) {
  std::vector<float> y2;
  mg::second_derivative(background_X, background_Y, nb, y2);
  peak_background.assign(static_cast<std::size_t>(npk), 0.f);
  for (int i = 0; i < npk; ++i) {
    const float p = peak_position[static_cast<std::size_t>(i)];
    float b = -1.0f;
    if (p > background_X[0]) mg::splint(background_X, background_Y, y2, nb, p, b);
    peak_background[static_cast<std::size_t>(i)] = b;
  }
}

void keep_peaks(const std::vector<bool>& keep, int& npk) {
  int out = 0;
  for (int i = 0; i < npk; ++i) {
    if (!keep[static_cast<std::size_t>(i)]) continue;
    peak_position[static_cast<std::size_t>(out)] = peak_position[static_cast<std::size_t>(i)];
    peak_intensity[static_cast<std::size_t>(out)] = peak_intensity[static_cast<std::size_t>(i)];
    peak_background[static_cast<std::size_t>(out)] = peak_background[static_cast<std::size_t>(i)];
    ++out;
  }
  npk = out;
  peak_position.resize(static_cast<std::size_t>(npk));
  peak_intensity.resize(static_cast<std::size_t>(npk));
  peak_background.resize(static_cast<std::size_t>(npk));
}

// A peak stays when the five grid values around it stand above its background.
void verif_intensity(const std::vector<float>& X, const std::vector<float>& Y, int N, int& npk) {
  std::vector<bool> keep(static_cast<std::size_t>(npk), false);
  for (int p = 0; p < npk; ++p) {
    const float pos = peak_position[static_cast<std::size_t>(p)];
    const float b = peak_background[static_cast<std::size_t>(p)];
    if (b < 0.f) continue;
    int j = first_above(X, 4, N - 2, pos);
    if (j == 0) j = N - 1;
    const float level = (1.0f + peak_threshold) * b;
    bool above = true;
    for (int g = j - 3; g <= j + 1; ++g) above = above && A(Y, g) > level;
    keep[static_cast<std::size_t>(p)] = above;
  }
  keep_peaks(keep, npk);
}

// Removes the K-alpha2 companion that follows a K-alpha1 peak.
void search_doublets(int& npk) {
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
      return;
  }
  std::vector<bool> keep(static_cast<std::size_t>(npk), true);
  for (int i = 1; i < npk; ++i) {
    const auto u = static_cast<std::size_t>(i), v = u - 1;
    const float ratio = mg::sind_sp(peak_position[u] / 2.f) / mg::sind_sp(peak_position[v] / 2.f);
    const float net =
        (peak_intensity[u] - peak_background[u]) / (peak_intensity[v] - peak_background[v]);
    if (std::fabs(ratio - r) < 0.005f && std::fabs(net - 0.5f) < 0.2f) keep[u] = false;
  }
  keep_peaks(keep, npk);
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
                          PkbRecord& pkb) {
  err_search = false;
  err_search_mess.clear();
  background_X.clear();
  background_Y.clear();
  peak_position.clear();
  peak_intensity.clear();
  peak_background.clear();
  const bool background_mode =
      su::rtrim(mode.substr(0, std::min<std::size_t>(mode.size(), 10))) == "background";

  // The range: from the first point at or beyond xmin, the points up to xmax.
  const int npts = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
  int i1 = 0;
  while (i1 < npts && pat.x[static_cast<std::size_t>(i1)] < xmin) ++i1;
  if (i1 == npts) i1 = 0;
  int m = 0;
  while (i1 + m < npts && pat.x[static_cast<std::size_t>(i1 + m)] <= xmax) ++m;
  // The spline, the resampling and the derivative smoothing need a few
  // points, and a range of one abscissa has no step.
  if (m < 4 ||
      !(pat.x[static_cast<std::size_t>(i1 + m - 1)] > pat.x[static_cast<std::size_t>(i1)])) {
    fail(" ! Not enough data points in the search range (at least 4 are needed) !");
    return;
  }
  std::vector<float> xs(pat.x.begin() + i1, pat.x.begin() + i1 + m);
  std::vector<float> ys(pat.y.begin() + i1, pat.y.begin() + i1 + m);

  // Resampling at half steps on the spline through the range.
  std::vector<float> y2;
  mg::second_derivative(xs, ys, m, y2);
  const int G = 2 * m - 1, N = 2 * m - 2;
  const float h = 0.5f * (A(xs, m) - A(xs, 1)) / static_cast<float>(m - 1);
  std::vector<float> X(static_cast<std::size_t>(G)), Y(static_cast<std::size_t>(G));
  SplineWalk on_range{xs, ys, y2, m};
  for (int k = 1; k <= G - 1; ++k) {
    A(X, k) = A(xs, 1) + static_cast<float>(k - 1) * h;
    A(Y, k) = on_range(A(X, k));
  }
  A(X, G) = A(xs, m);
  A(Y, G) = A(ys, m);

  // Derivatives on the grid.
  std::vector<float> D2(static_cast<std::size_t>(G), 0.f), D1(static_cast<std::size_t>(N), 0.f);
  mg::second_derivative(X, Y, G, D2);
  grid_first_derivative(X, Y, N, D2, D1);
  if (iterations > 0) mg::smoothing_proc(D1, N, iterations);

  int nb = static_cast<int>(std::sqrt(static_cast<double>(m)));
  look_for_background(xs, ys, m, D1, N, nb);
  if (nb < 2) {
    fail(" The number of determined background points is too low, peak search impossible!");
    return;
  }

  if (background_mode) {
    std::vector<std::string> rows;
    for (int b = 0; b < nb; ++b)
      rows.push_back(fio::write_fixed("(2F15.5)", background_X[static_cast<std::size_t>(b)],
                                      background_Y[static_cast<std::size_t>(b)]));
    if (!write_result("background.xy", pat, "! position      background_value", rows,
                      " Problem opening the 'background.xy' file",
                      " Problem writing in the 'background.xy' file: please check file "
                      "properties !"))
      return;
    pkb.n = nb;
    pkb.x = background_X;
    pkb.y = background_Y;
    pkb.bkg.clear();
    return;
  }

  if (iterations > 0) mg::smoothing_proc(D2, N, iterations);
  int npk = 0;
  look_for_peaks(X, Y, D1, D2, N, npk, nb);
  if (npk == 0) {
    fail(" ! No peak detected !");
    return;
  }
  background_peak(npk, nb);
  verif_intensity(X, Y, N, npk);
  if (npk > 0 && positions_in_2theta(pat)) search_doublets(npk);

  if (npk == 0) {
    // The list becomes empty: a result file of an earlier search would no
    // longer describe it.
    std::error_code ec;
    std::filesystem::remove("peak.aps", ec);
    if (ec) {
      fail(" Problem removing the old 'peak.aps' file: please check the file properties.");
      return;
    }
  } else {
    std::vector<std::string> rows;
    for (int p = 0; p < npk; ++p) {
      const auto u = static_cast<std::size_t>(p);
      rows.push_back(
          fio::write_fixed("(3F15.5)", peak_position[u], peak_intensity[u], peak_background[u]));
    }
    if (!write_result("peak.aps", pat, "! peak_position   peak_intensity   background", rows,
                      " Problem opening the 'peak.aps' file: please check the file properties.",
                      " Problem writing in the 'peak.aps' file: please check the file "
                      "properties."))
      return;
  }
  pkb.n = npk;
  pkb.x = peak_position;
  pkb.y = peak_intensity;
  // The earlier build's record holds positions and intensities only.
  if (build_variant::earlier)
    pkb.bkg.clear();
  else
    pkb.bkg = peak_background;
}

}  // namespace search_points
