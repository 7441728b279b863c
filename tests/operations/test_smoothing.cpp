// The smoothing kernels against numpy and scipy, their worked examples, and
// the two smoothing commands through the script front.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "operations/oracle.h"
#include "operations/tvar_math.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace g = tvar_param_global;
namespace tm = tvar_math;

// Sine of height 50 on a level of 100 with Gaussian noise of deviation 10. The standard fixes the
// output of mt19937 but not that of normal_distribution, so the values can differ between standard
// libraries. Tests should compare results computed from the same array and not pin numbers taken
// from it.
std::vector<float> noisy(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::normal_distribution<float> d(0.f, 10.f);
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    y[static_cast<std::size_t>(i)] = 100.f + 50.f * std::sin(0.1f * i) + d(g);
  return y;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on.
#define SKIP_WITHOUT_ORACLE() \
  if (!oracle::available()) GTEST_SKIP() << "no numpy/scipy in /usr/bin/python3"

TEST(SmoothConvolution, KernelAndFilterEqualScipySavgol) {
  SKIP_WITHOUT_ORACLE();
  // The impulse response of the filter is its kernel.
  std::vector<float> delta(9, 0.f);
  // With the impulse at index 4 of 9, the five-point response covers indices 2 to 6, exactly the
  // points that are not left alone as ends. A shorter array would cut the kernel off.
  delta[4] = 1.f;
  tm::smooth_convolution(delta);
  auto coeffs = oracle::run("from scipy.signal import savgol_coeffs\nprint(*savgol_coeffs(5, 2))");
  ASSERT_EQ(coeffs.size(), 5u);
  for (int k = 0; k < 5; ++k)
    EXPECT_NEAR(delta[static_cast<std::size_t>(2 + k)], coeffs[static_cast<std::size_t>(k)], 1e-7);

  const auto y = noisy(500, 7);
  auto s = y;
  tm::smooth_convolution(s);
  // savgol_filter by default fits a polynomial at the ends, where smooth_convolution keeps the
  // input, so the comparison below covers only indices 2 to n - 3.
  auto ref = oracle::run(
      "from scipy.signal import savgol_filter\nprint(*savgol_filter(inputs()[0], 5, 2))", {y});
  ASSERT_EQ(ref.size(), y.size());
  for (std::size_t i = 2; i + 2 < y.size(); ++i)
    EXPECT_NEAR(s[i], ref[i], 2e-4 * std::fabs(ref[i]) + 1e-4) << i;
  // The two end points on each side stay as they were.
  for (std::size_t i : {0ul, 1ul, y.size() - 2, y.size() - 1}) EXPECT_EQ(s[i], y[i]);
}

TEST(SmoothConvolution, WorkedCasesShortArraysAndStridedViews) {
  // The kernel is (-3, 12, 17, 12, -3)/35, so a spike of 35 gives whole numbers. Its left half
  // would put -3 and 12 at indices 0 and 1, but these are end points and stay 0.
  std::vector<float> y{0, 0, 35, 0, 0, 0, 0};
  tm::smooth_convolution(y);
  const float want[] = {0, 0, 17, 12, -3, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(y[static_cast<std::size_t>(i)], want[i], 1e-5f);
  std::vector<float> c(12, 100.f);
  tm::smooth_convolution(c);
  for (float v : c) EXPECT_NEAR(v, 100.f, 1e-4f) << "weights sum to one";
  // Four points are fewer than the kernel's five, so the array must come back as it was.
  std::vector<float> four{1, 9, 1, 9};
  tm::smooth_convolution(four);
  EXPECT_EQ(four, (std::vector<float>{1, 9, 1, 9}));
  // A column of a 7 x 3 matrix stored by rows: only that column changes.
  std::vector<float> m(21, 5.f);
  // The spike sits in row 2 of column 1, so the column equals the seven-point case above and can
  // reuse its expected values.
  for (int r = 0; r < 7; ++r) m[static_cast<std::size_t>(3 * r + 1)] = r == 2 ? 35.f : 0.f;
  // The arguments are the column's first element, its number of points and the stride between
  // them, so the elements visited are 1, 4, 7 and so on up to 19.
  tm::smooth_convolution(m.data() + 1, 7, 3);
  for (int r = 0; r < 7; ++r) {
    EXPECT_NEAR(m[static_cast<std::size_t>(3 * r + 1)], want[r], 1e-5f);
    EXPECT_EQ(m[static_cast<std::size_t>(3 * r)], 5.f);
  }
}

TEST(FourierTransform, PackingAndSignsMatchNumpy) {
  SKIP_WITHOUT_ORACLE();
  const auto y = noisy(64, 3);
  auto b = y;
  tm::realft(b, 64, 1);
  // The reference is 33 pairs of real and imaginary part, so bin j lies at 2j and 2j + 1. Bins 0
  // and 32 have no imaginary part, which lets realft pack the spectrum into 64 floats by storing
  // the real part of bin 32 in b[1].
  auto F = oracle::run(
      "F = np.fft.rfft(inputs()[0])\nprint(*np.column_stack([F.real, F.imag]).ravel())", {y});
  ASSERT_EQ(F.size(), 2u * 33u);
  EXPECT_NEAR(b[0], F[0], 1e-2);   // zero frequency
  EXPECT_NEAR(b[1], F[64], 1e-2);  // highest frequency, real
  for (int j = 1; j < 32; ++j) {
    // The exponent's sign is +: the conjugate of numpy's forward transform.
    EXPECT_NEAR(b[static_cast<std::size_t>(2 * j)], F[static_cast<std::size_t>(2 * j)], 1e-2) << j;
    EXPECT_NEAR(b[static_cast<std::size_t>(2 * j + 1)], -F[static_cast<std::size_t>(2 * j + 1)],
                1e-2)
        << j;
  }
  // Forward then inverse gives n/2 times the input.
  tm::realft(b, 64, -1);
  // The inverse is not normalised: for 64 points the caller has to divide by 32 to get the data
  // back. The tolerance is scaled by the same factor, so it amounts to 0.02 in units of y.
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(b[i], 32.f * y[i], 2e-2f * 32.f);

  // A long transform (tiled reordering, stages larger than the cache
  // blocks) against numpy too, relative to the spectrum's size.
  const auto big = noisy(1 << 16, 5);
  auto bb = big;
  tm::realft(bb, 1 << 16, 1);
  auto FB = oracle::run(
      "F = np.fft.rfft(inputs()[0])\nprint(*np.column_stack([F.real, F.imag]).ravel())", {big});
  ASSERT_EQ(FB.size(), 2u * ((1u << 15) + 1u));
  // Bin 0 is the sum of the data, about 65536 * 100 = 6.5 million, so the relative limit of 1e-6
  // allows an absolute error of roughly 6.5.
  const double scale = std::fabs(FB[0]);
  EXPECT_NEAR(bb[0], FB[0], 1e-6 * scale);
  EXPECT_NEAR(bb[1], FB[1u << 16], 1e-6 * scale);
  double worst = 0.0;
  for (std::size_t j = 1; j < (1u << 15); ++j)
    worst = std::max(
        {worst, std::fabs(bb[2 * j] - FB[2 * j]), std::fabs(bb[2 * j + 1] + FB[2 * j + 1])});
  EXPECT_LT(worst, 1e-6 * scale);

  // The complex transform with either sign, unnormalised.
  std::vector<float> c(y.begin(), y.begin() + 32);  // 16 complex values
  // The 32 floats are interleaved real and imaginary parts. The transform works in place, so each
  // sign needs its own copy.
  auto plus = c, minus = c;
  tm::fourier(plus, 16, 1);
  tm::fourier(minus, 16, -1);
  // numpy's ifft carries the + sign but divides by the length, hence the factor 16. The first 32
  // numbers printed belong to sign +, the next 32 to sign -.
  auto G = oracle::run(
      "a = inputs()[0]; z = a[0::2] + 1j * a[1::2]\n"
      "for F in (np.fft.ifft(z) * 16, np.fft.fft(z)): print(*np.column_stack([F.real, "
      "F.imag]).ravel())",
      {c});
  ASSERT_EQ(G.size(), 64u);
  for (std::size_t i = 0; i < 32; ++i) {
    EXPECT_NEAR(plus[i], G[i], 1e-2);
    EXPECT_NEAR(minus[i], G[32 + i], 1e-2);
  }
}

TEST(FourierFilter, EqualsANumpyModelOfItsWeights) {
  SKIP_WITHOUT_ORACLE();
  // For 300 points and window 5, m doubles until it reaches 610, giving m = 1024 and a zero-padded
  // length L of 512. The weight 1 - (5j/1024)^2 falls below zero from bin 205 on and is clipped.
  // The last bin has its own formula: for window 1 it gets 0.75, where the general one would give
  // 0.9375. The first and last data points keep their input values.
  const char* model =
      "def model(y, pts):\n"
      "    n = len(y); m = 2\n"
      "    while m < int(2 * pts + 2 * n): m *= 2\n"
      "    L = m // 2; b = np.zeros(L); b[:n] = y\n"
      "    F = np.fft.rfft(b); j = np.arange(len(F))\n"
      "    w = np.maximum(0, 1 - (pts * j / m) ** 2); w[0] = 1; w[-1] = max(0, 1 - 0.25 * pts * "
      "pts)\n"
      "    out = np.fft.irfft(F * w, L); r = np.array(y, float); r[1:n - 1] = out[1:n - 1]\n"
      "    return r\n"
      "y = inputs()[0]\n"
      "for pts in (1, 2, 5, 20): print(*model(y, pts))\n";
  // A short profile, and a long one whose transform is reordered in tiles
  // and has stages larger than the cache blocks.
  for (int n : {300, 20000}) {
    const auto y = noisy(n, 11);
    auto ref = oracle::run(model, {y});
    ASSERT_EQ(ref.size(), 4 * y.size());
    // Row of the reference that belongs to the current window. The window list below must keep the
    // order of the one in the model.
    int row = 0;
    for (float pts : {1.f, 2.f, 5.f, 20.f}) {
      auto s = y;
      tm::smooft(s, static_cast<int>(s.size()), pts);
      double worst = 0.0;
      for (std::size_t i = 0; i < y.size(); ++i)
        worst =
            std::max(worst, std::fabs(s[i] - ref[static_cast<std::size_t>(row) * y.size() + i]));
      EXPECT_LT(worst, 2e-3) << n << " points, window " << pts;
      ++row;
    }
  }
}

TEST(FourierFilter, ReproducesTheWorkedExamples) {
  struct Case {
    std::vector<float> y;
    float pts;
    std::vector<float> want;
    float tol;
  };
  // In the second case m is 32 and L is 16. The weights of bins 0 to 8, with bins 1 to 7 counted
  // twice, add up to 8.557, so the spike keeps 10 * 8.557/16 = 5.348. In the first case the
  // constant rises to 102.96 near its ends because the padding zeros form a step there.
  const std::vector<Case> cases = {
      {std::vector<float>(12, 100.f),
       5.f,
       {100, 102.96f, 100.06f, 99.32f, 100.59f, 99.78f, 99.78f, 100.59f, 99.32f, 100.06f, 102.96f,
        100},
       0.005f},
      {{0, 0, 0, 10, 0, 0, 0, 0},
       5.f,
       {0, -0.308f, 2.629f, 5.348f, 2.629f, -0.308f, -0.050f, 0},
       0.0005f},
      {{0, 0, 0, 10, 0, 0, 0, 0},
       1.f,
       {0, -0.151f, 0.245f, 9.673f, 0.245f, -0.151f, 0.133f, 0},
       0.0005f},
  };
  for (const auto& c : cases) {
    auto y = c.y;
    tm::smooft(y, static_cast<int>(y.size()), c.pts);
    for (std::size_t i = 0; i < y.size(); ++i)
      EXPECT_NEAR(y[i], c.want[i], c.tol) << "window " << c.pts << " point " << i;
  }
}

// --- the commands

void two_profiles() {
  g::XSpace = "2theta";
  profile_fixtures::put_data_profile(1, 200, 20.f, 0.05f, 0.f, "one.dat");
  profile_fixtures::put_data_profile(2, 200, 20.f, 0.05f, 0.1f, "two.dat");
  // The PRF kind makes this the profile that smoothing of all profiles has to pass over.
  g::ProfileAdd[2].ProfKind = "PRF";
  tvar_graphics::plot_remake();
}

TEST(SmoothingCommands, PolynomialFilterMakesANewProfileFromTheFirst) {
  ProgramRun run;
  std::vector<float> before;
  ui_script::step([&] {
    two_profiles();
    before = g::ProfileBas[1].y;
    // Spikes so that the smoothed limits differ from the copied ones.
    g::ProfileBas[1].y[100] = 9000.f;
    // The stored limit has to follow the spike by hand. A new profile that merely copied it would
    // then show 9000 and fail the check on recomputed limits.
    g::ProfileBas[1].ymax = 9000.f;
    // Taken after the spike is set, since this is the data the filter will read.
    before = g::ProfileBas[1].y;
  });
  ui_script::command(cmd::PolynomialFiltering);
  ui_script::push_button(dlg::smoothing::Id, dlg::smoothing::Ok);
  ui_script::step([&] {
    // A failed ASSERT returns only from this lambda. It protects the accesses to slot 3 below but
    // does not stop the rest of the script.
    ASSERT_EQ(g::nperfiles, 3);
    EXPECT_EQ(g::ProfileBas[1].y, before) << "slot 1 unchanged";
    auto want = before;
    tm::smooth_convolution(want);
    // Exact equality is intended: both sides come from the same filter on the same floats.
    EXPECT_EQ(g::ProfileBas[3].y, want);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[3].ProfKind), "SMOO");
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[3].FileName), "<smoothing>");
    EXPECT_NE(g::ProfileBas[3].title.find("one.dat"), std::string::npos);
    EXPECT_FLOAT_EQ(g::ProfileBas[3].ymax, *std::max_element(want.begin(), want.end()));
    // The spike's own share at its centre is 17/35 of 9000, about 4371, so the smoothed maximum
    // lies well below the old limit.
    EXPECT_LT(g::ProfileBas[3].ymax, 9000.f) << "limits of the new profile recomputed";
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
  });
  EXPECT_EQ(run.run(), 0);
}

// The three commands share one program run, and each checking step also prepares the state for the
// next command, so the steps cannot be reordered or dropped singly.
TEST(SmoothingCommands, RefusalsAndAllProfiles) {
  ProgramRun run;
  std::vector<float> y1, y2;
  // A full table: no new profile, a box, and slot 2001 untouched.
  ui_script::step([&] {
    two_profiles();
    // Only the count is raised; slots 1 and 2 remain the only ones filled here. The three-point
    // array below is a marker: a 200-point result written to that slot would change its size.
    g::nperfiles = g::MaxProfiles;
    g::ProfileBas[g::QuickViewSlot].y.assign(3, 1.f);
    ui_script::clear_boxes();
  });
  ui_script::command(cmd::PolynomialFiltering);
  ui_script::push_button(dlg::smoothing::Id, dlg::smoothing::Ok);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, g::MaxProfiles);
    EXPECT_EQ(g::ProfileBas[g::QuickViewSlot].y.size(), 3u);
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text, "The maximum number of profiles has been attained!");
    // Back to two profiles, or the next command could be refused for the full table instead of for
    // the profile kind.
    g::nperfiles = 2;
    g::ProfileAdd[1].ProfKind = "SUMM";
    ui_script::clear_boxes();
  });
  // Fourier filtering refuses a SUMM profile in slot 1.
  ui_script::command(cmd::FourierFiltering);
  ui_script::push_button(dlg::smoothing::Id, dlg::smoothing::Ok);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 2);
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text, "Operation not permitted over this profile type");
    g::ProfileAdd[1].ProfKind = "DATA";
    // Saved after the refused command and before smoothing in place, which overwrites slot 1 and
    // would leave nothing to compute the expected values from.
    y1 = g::ProfileBas[1].y;
    y2 = g::ProfileBas[2].y;
    ui_script::clear_boxes();
  });
  // All profiles: the PRF one is skipped with its box, the other smoothed in place.
  ui_script::command(cmd::PolynomialFiltering);
  ui_script::click_check(dlg::smoothing::Id, dlg::smoothing::AllProfiles, true);
  // This step has to stand between the tick and the OK button, because it reads a field of the
  // dialog while it is still open.
  ui_script::step([&] {
    EXPECT_EQ(ui::dialog_field_state(dlg::smoothing::CreateNew), 0) << "no new profile for all";
  });
  ui_script::push_button(dlg::smoothing::Id, dlg::smoothing::Ok);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 2);
    auto want = y1;
    tm::smooth_convolution(want);
    EXPECT_EQ(g::ProfileBas[1].y, want);
    EXPECT_EQ(g::ProfileBas[2].y, y2);
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text, "Profile two.dat\ris of PRF type. It will be ignored");
    ui_script::clear_boxes();
  });
  EXPECT_EQ(run.run(), 0);
}

}  // namespace
