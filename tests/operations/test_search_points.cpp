// The automatic search of peaks and background points: synthetic scans made
// with numpy from a fixed seed, scipy.signal.find_peaks on clean data, a
// real scan, the result files and the failures.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "operations/oracle.h"
#include "operations/search_points.h"
#include "patterns/diffraction_patterns_mod.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace g = tvar_param_global;
namespace sp = search_points;

struct TruePeak {
  double pos, fwhm, height;
};

struct Scan {
  std::vector<TruePeak> peaks;
  std::vector<float> x, y, bg;
};

// The scan generator: Gaussian or pseudo-Voigt peaks (Ka1 with its Ka2 at
// the wavelength ratio when asked) on a linear or quadratic background, with
// Poisson noise unless `clean`. Prints the true peaks, then x, y and the
// background.
const char* kGenerator = R"(
rng = np.random.default_rng(20261215)
def scan(x0, x1, step, bg, peaks, shape='gauss', ratio=None, clean=False):
    x = np.arange(x0, x1 + step / 2, step)
    b = np.polyval(bg, x)
    y = b.copy()
    out = []
    for pos, fwhm, h in peaks:
        comps = [(pos, h)]
        if ratio:
            t2 = 2 * np.degrees(np.arcsin(ratio * np.sin(np.radians(pos / 2))))
            comps.append((t2, 0.5 * h))
        for p, a in comps:
            s = fwhm / 2.3548
            g = np.exp(-0.5 * ((x - p) / s) ** 2)
            if shape == 'pv':
                l = 1 / (1 + ((x - p) / (fwhm / 2)) ** 2)
                g = 0.5 * g + 0.5 * l
            y += a * g
            out.append((p, fwhm, a))
    if not clean:
        y = rng.poisson(y).astype(float)
    print(len(out))
    for o in out: print(*o)
    print(len(x)); print(*x); print(*y); print(*b)
)";

Scan make_scan(const std::string& call) {
  auto v = oracle::run(std::string(kGenerator) + call);
  Scan s;
  if (v.empty()) return s;
  std::size_t k = 0;
  const int np = static_cast<int>(v[k++]);
  for (int i = 0; i < np; ++i, k += 3) s.peaks.push_back({v[k], v[k + 1], v[k + 2]});
  const auto n = static_cast<std::size_t>(v[k++]);
  for (auto* a : {&s.x, &s.y, &s.bg}) {
    for (std::size_t i = 0; i < n; ++i) a->push_back(static_cast<float>(v[k++]));
  }
  return s;
}

g::typebas pattern(const Scan& s) {
  g::typebas p;
  p.x = s.x;
  p.y = s.y;
  p.npts = static_cast<int>(s.x.size());
  p.scat_var = "2theta";
  p.file_name = "synthetic.dat";
  p.instrument_text = "FREE";
  return p;
}

struct Params {
  float pt = sp::peak_threshold, st = sp::shoulder_threshold, bt = sp::bkg_threshold;
  int it = sp::iterations, type = sp::PeakSearchType;
  ~Params() {
    sp::peak_threshold = pt;
    sp::shoulder_threshold = st;
    sp::bkg_threshold = bt;
    sp::iterations = it;
    sp::PeakSearchType = type;
    g::XSpace = "----";
  }
};

// A fresh current directory for the result files.
struct InTempDir {
  std::filesystem::path old = std::filesystem::current_path(), dir;
  InTempDir() {
    dir = temp_folder::make("tessivar-search");
    std::filesystem::current_path(dir);
  }
  ~InTempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

int nearest(const sp::PkbRecord& r, double pos) {
  int best = -1;
  for (int i = 0; i < r.n; ++i)
    if (best < 0 || std::fabs(r.x[static_cast<std::size_t>(i)] - pos) <
                        std::fabs(r.x[static_cast<std::size_t>(best)] - pos))
      best = i;
  return best;
}

// The noise's standard deviation at a true peak: Poisson on the background.
double noise_at(const Scan& s, double pos) {
  const std::size_t i =
      static_cast<std::size_t>(std::lower_bound(s.x.begin(), s.x.end(), pos) - s.x.begin());
  return std::sqrt(s.bg[std::min(i, s.bg.size() - 1)]);
}

// Every true peak above five standard deviations of the noise is found
// within a quarter of its width.
void expect_all_found(const Scan& s, const sp::PkbRecord& r, const std::string& what) {
  for (std::size_t p = 0; p < s.peaks.size(); ++p) {
    const auto& t = s.peaks[p];
    if (t.height < 5.0 * noise_at(s, t.pos)) continue;
    const int k = nearest(r, t.pos);
    ASSERT_GE(k, 0) << what;
    EXPECT_NEAR(r.x[static_cast<std::size_t>(k)], t.pos, 0.25 * t.fwhm)
        << what << ": peak at " << t.pos;
  }
}

// The found peaks are the true ones: each lies within a quarter of a width
// of a true peak that no other found peak claims, so the count lies between
// the true peaks above five standard deviations of the noise and all of
// them, and a noise bump or a peak found twice fails.
void expect_only_true_peaks(const Scan& s, const sp::PkbRecord& r, const std::string& what) {
  int strong = 0;
  for (const auto& t : s.peaks) strong += t.height >= 5.0 * noise_at(s, t.pos);
  std::vector<bool> claimed(s.peaks.size(), false);
  for (int i = 0; i < r.n; ++i) {
    const float x = r.x[static_cast<std::size_t>(i)];
    std::size_t best = 0;
    for (std::size_t p = 1; p < s.peaks.size(); ++p)
      if (std::fabs(s.peaks[p].pos - x) < std::fabs(s.peaks[best].pos - x)) best = p;
    const bool near = std::fabs(s.peaks[best].pos - x) <= 0.25 * s.peaks[best].fwhm;
    EXPECT_TRUE(near && !claimed[best]) << what << ": found " << x << " is no true peak";
    if (near) claimed[best] = true;
  }
  EXPECT_GE(r.n, strong) << what;
  EXPECT_LE(r.n, static_cast<int>(s.peaks.size())) << what;
}

// The derivative's smoothing passes that suit a scan, as a user sets them
// in the dialog: each pass of the seven-point kernel (1, 5, 10, 0, 10, 5,
// 1)/32 spreads over a standard deviation of sqrt(39/16) grid steps (half
// the scan's step), and the passes add up in quadrature. Smoothing over 0.7
// of the narrowest peak's standard deviation widens that peak by a fifth
// and averages the point-to-point noise of a fine scan away.
int passes_for(const Scan& s) {
  double fwhm = s.peaks.front().fwhm;
  for (const auto& t : s.peaks) fwhm = std::min(fwhm, t.fwhm);
  const double grid = 0.5 * (s.x[1] - s.x[0]);
  const double peak_sd = fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0))) / grid;
  const double pass_sd = std::sqrt(39.0 / 16.0);
  return static_cast<int>(std::pow(0.7 * peak_sd / pass_sd, 2));
}

#define SKIP_WITHOUT_ORACLE() \
  if (!oracle::available()) GTEST_SKIP() << "no numpy/scipy in /usr/bin/python3"

TEST(SearchPoints, FindsThePeaksAndTheBackgroundOfSyntheticScans) {
  SKIP_WITHOUT_ORACLE();
  InTempDir tmp;
  Params keep;
  struct Case {
    const char* what;
    int passes;  // of the derivative smoothing, from passes_for
    std::string call;
  };
  const Case cases[] = {
      {"gaussian peaks, linear background", 8,
       "scan(10, 80, 0.02, [-0.5, 200], [(20, 0.15, 400), (28.4, 0.15, 3000), (35.2, 0.2, 150),"
       " (47.3, 0.2, 1800), (56.1, 0.25, 900), (69.1, 0.3, 400)])"},
      {"pseudo-Voigt peaks, quadratic background", 14,
       "scan(15, 75, 0.02, [0.05, -6, 300], [(22.1, 0.2, 2000), (31.7, 0.2, 800), (45.5, 0.25, "
       "1200),"
       " (58.0, 0.3, 500), (66.2, 0.3, 300)], shape='pv')"},
      {"a shoulder one width apart", 130,
       "scan(20, 40, 0.01, [0, 100], [(30.0, 0.3, 2000), (30.3, 0.3, 1000)])"},
  };
  for (const auto& c : cases) {
    const Scan s = make_scan(c.call);
    ASSERT_FALSE(s.x.empty()) << c.what;
    ASSERT_EQ(passes_for(s), c.passes) << c.what;
    sp::iterations = c.passes;
    const g::typebas pat = pattern(s);
    sp::PkbRecord peaks, bkg;
    sp::automatic_pkb_search(pat, s.x.front(), s.x.back(), " ", peaks);
    ASSERT_FALSE(sp::err_search) << c.what << ": " << sp::err_search_mess;
    expect_all_found(s, peaks, c.what);
    expect_only_true_peaks(s, peaks, c.what);
    sp::automatic_pkb_search(pat, s.x.front(), s.x.back(), "background", bkg);
    ASSERT_FALSE(sp::err_search) << c.what << ": " << sp::err_search_mess;
    ASSERT_GE(bkg.n, 2);
    for (int i = 0; i < bkg.n; ++i) {
      const auto u = static_cast<std::size_t>(i);
      const std::size_t j = static_cast<std::size_t>(
          std::lower_bound(s.x.begin(), s.x.end(), bkg.x[u]) - s.x.begin());
      EXPECT_NEAR(bkg.y[u], s.bg[j], 4.0 * std::sqrt(s.bg[j]))
          << c.what << ": background at " << bkg.x[u];
    }
  }
}

TEST(SearchPoints, DoubletCompanionsAreRemovedOnlyWhenAskedAndOnlyIn2Theta) {
  SKIP_WITHOUT_ORACLE();
  InTempDir tmp;
  Params keep;
  struct Case {
    const char* what;
    int type;
    std::string call;
  };
  const Case cases[] = {
      {"Cu", 2,
       "scan(40, 100, 0.01, [0, 50], [(50.0, 0.05, 2000), (62.0, 0.06, 1500), (80.0, 0.07, 1000)], "
       "ratio=1.54439/1.54056)"},
      {"Mo", 3,
       "scan(20, 60, 0.01, [0, 50], [(30.0, 0.05, 2000), (42.0, 0.06, 1500)], "
       "ratio=0.713590/0.709300)"},
      {"Co", 4,
       "scan(50, 110, 0.01, [0, 50], [(60.0, 0.05, 2000), (75.0, 0.06, 1500), (95.0, 0.07, 1000)], "
       "ratio=1.792850/1.788965)"},
  };
  for (const auto& c : cases) {
    const Scan s = make_scan(c.call);
    ASSERT_FALSE(s.x.empty());
    const g::typebas pat = pattern(s);
    const std::size_t ka1 = s.peaks.size() / 2;
    sp::PkbRecord single, doublets, dspace;
    sp::PeakSearchType = 1;
    sp::automatic_pkb_search(pat, s.x.front(), s.x.back(), " ", single);
    ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
    expect_all_found(s, single, std::string(c.what) + " single");
    sp::PeakSearchType = c.type;
    sp::automatic_pkb_search(pat, s.x.front(), s.x.back(), " ", doublets);
    ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
    for (std::size_t p = 0; p < s.peaks.size(); p += 2) {
      const auto& k1 = s.peaks[p];
      const auto& k2 = s.peaks[p + 1];
      const int a = nearest(doublets, k1.pos), b = nearest(doublets, k2.pos);
      EXPECT_NEAR(doublets.x[static_cast<std::size_t>(a)], k1.pos, 0.25 * k1.fwhm)
          << c.what << " Ka1 kept";
      EXPECT_GT(std::fabs(doublets.x[static_cast<std::size_t>(b)] - k2.pos), 0.5 * k2.fwhm)
          << c.what << " Ka2 removed at " << k2.pos;
    }
    EXPECT_EQ(doublets.n + static_cast<int>(ka1), single.n) << c.what;
    // The same positions read as another x-space are no angles.
    g::XSpace = "d-space";
    sp::automatic_pkb_search(pat, s.x.front(), s.x.back(), " ", dspace);
    EXPECT_EQ(dspace.n, single.n) << c.what;
    g::XSpace = "----";
  }
}

TEST(SearchPoints, FindsTheSamePeaksAsScipyOnCleanData) {
  SKIP_WITHOUT_ORACLE();
  InTempDir tmp;
  Params keep;
  const Scan s = make_scan(
      "scan(10, 80, 0.02, [-0.5, 200], [(20, 0.15, 400), (28.4, 0.15, 3000), (35.2, 0.2, 150),"
      " (47.3, 0.2, 1800), (56.1, 0.25, 900), (69.1, 0.3, 400)], clean=True)");
  ASSERT_FALSE(s.x.empty());
  auto ref = oracle::run(
      "from scipy.signal import find_peaks\n"
      "x, y = inputs()\n"
      "i, _ = find_peaks(y, prominence=20)\n"
      "print(*x[i])",
      {s.x, s.y});
  ASSERT_EQ(ref.size(), 6u);
  sp::PkbRecord r;
  sp::automatic_pkb_search(pattern(s), s.x.front(), s.x.back(), " ", r);
  ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
  ASSERT_EQ(r.n, static_cast<int>(ref.size()));
  for (int i = 0; i < r.n; ++i)
    EXPECT_NEAR(r.x[static_cast<std::size_t>(i)], ref[static_cast<std::size_t>(i)], 0.02);
}

TEST(SearchPoints, RealScanPeaksAreTheStrongestMaximaOfTheRawData) {
  const std::string path = TESSIVAR_REAL_DATA "/BT86.UXD";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  InTempDir tmp;
  Params keep;
  g::typebas pat;
  diffraction_patterns_mod::read_pattern_one(path, pat, "SOCABIM");
  ASSERT_FALSE(diffraction_patterns_mod::err_diffpatt);
  ASSERT_GT(pat.npts, 1000);
  sp::PkbRecord r;
  sp::automatic_pkb_search(pat, pat.x.front(), pat.x[static_cast<std::size_t>(pat.npts - 1)], " ",
                           r);
  ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
  // The peaks as the search finds them with its default parameters:
  // position (degrees 2theta), intensity and the background under it.
  const float found[][3] = {{9.05863f, 5955.73f, 234.99f},  {10.3371f, 662.018f, 256.807f},
                            {18.1193f, 681.786f, 330.418f}, {19.6043f, 4039.91f, 423.196f},
                            {19.8001f, 3766.32f, 427.54f},  {20.2284f, 2000.92f, 416.698f},
                            {20.705f, 1154.56f, 397.358f},  {20.931f, 785.093f, 391.96f},
                            {23.3771f, 859.51f, 424.355f},  {24.6394f, 570.02f, 412.847f},
                            {26.2751f, 1571.15f, 405.712f}, {26.7617f, 1862.42f, 413.793f},
                            {27.1288f, 1361.41f, 426.945f}, {27.2953f, 2440.27f, 430.783f},
                            {29.2464f, 854.795f, 378.551f}, {29.9257f, 969.839f, 370.175f},
                            {31.2453f, 716.913f, 371.102f}, {31.6539f, 578.324f, 364.46f},
                            {31.7793f, 634.722f, 362.297f}, {31.9627f, 499.842f, 358.799f},
                            {32.5172f, 626.615f, 344.341f}, {34.1983f, 767.183f, 318.261f},
                            {34.7444f, 525.284f, 309.772f}, {35.0811f, 644.978f, 306.388f},
                            {35.9526f, 586.74f, 297.316f}};
  ASSERT_EQ(r.n, static_cast<int>(std::size(found)));
  for (int i = 0; i < r.n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    EXPECT_NEAR(r.x[u], found[u][0], 1e-3f) << "peak " << i + 1;
    EXPECT_NEAR(r.y[u], found[u][1], 0.05f) << "peak " << i + 1;
    EXPECT_NEAR(r.bkg[u], found[u][2], 0.05f) << "peak " << i + 1;
  }
  // The ten strongest maxima of the raw counts (each the highest value
  // within 0.3 degrees) each have a found peak within 0.1 degrees.
  std::vector<std::pair<float, float>> maxima;
  const auto n = static_cast<std::size_t>(pat.npts);
  const auto w = static_cast<std::size_t>(0.3f / (pat.x[1] - pat.x[0]));
  for (std::size_t i = w; i + w < n; ++i) {
    bool top = true;
    for (std::size_t j = i - w; j <= i + w && top; ++j)
      top = j == i || pat.y[j] < pat.y[i] || (pat.y[j] == pat.y[i] && j > i);
    if (top) maxima.push_back({pat.y[i], pat.x[i]});
  }
  std::sort(maxima.rbegin(), maxima.rend());
  ASSERT_GE(maxima.size(), 10u);
  for (std::size_t m = 0; m < 10; ++m) {
    const int k = nearest(r, maxima[m].second);
    ASSERT_GE(k, 0);
    EXPECT_NEAR(r.x[static_cast<std::size_t>(k)], maxima[m].second, 0.1)
        << "maximum of " << maxima[m].first;
  }
}

}  // namespace
