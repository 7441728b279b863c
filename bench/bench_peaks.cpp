// The smoothing filters on 1,000,000 points and the automatic peak search on
// a 100,000-point scan with 150 peaks, side by side with scipy and numpy
// doing the same (bench_peaks_scipy.py, timed in the same run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "operations/search_points.h"
#include "operations/tvar_math.h"
#include "support/temp_folder.h"

namespace {

// The fixed seed gives the same data on each run. The sine has a period of about 6283 points and
// an amplitude of 50 around 100, under noise of standard deviation 5.
std::vector<float> noisy(std::size_t n) {
  std::mt19937 g(5);
  std::normal_distribution<float> d(0.f, 5.f);
  std::vector<float> y(n);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = 100.f + 50.f * std::sin(1e-3f * static_cast<float>(i)) + d(g);
  return y;
}

// 150 Gaussian peaks on a sloping background, Poisson-like noise.
tvar_param_global::typebas scan() {
  tvar_param_global::typebas p;
  const int n = 100000;
  std::mt19937 g(9);
  // The scan runs from 5 to about 145, so a centre between 6 and 144 keeps every peak whole: its
  // tails are cut 0.32 from the centre.
  std::uniform_real_distribution<float> pos(6.f, 144.f), h(200.f, 5000.f);
  std::vector<std::pair<float, float>> peaks;
  for (int k = 0; k < 150; ++k) peaks.push_back({pos(g), h(g)});
  std::normal_distribution<float> e(0.f, 1.f);
  for (int i = 0; i < n; ++i) {
    // Computed from the index, not by adding up the step, so rounding errors do not accumulate
    // over 100,000 points.
    const float x = 5.f + 0.0014f * static_cast<float>(i);
    // The background falls from 295 to about 155 and stays positive, as the square root in the
    // noise term needs.
    float y = 300.f - x;
    for (auto [c, a] : peaks) {
      const float d = (x - c) / 0.04f;
      // Beyond 8 standard deviations a peak adds less than 5000 * exp(-32), about 6e-11, which a
      // float near 155 cannot hold. The test spares most of the 15 million exponentials.
      if (std::fabs(d) < 8.f) y += a * std::exp(-0.5f * d * d);
    }
    p.x.push_back(x);
    p.y.push_back(y + std::sqrt(y) * e(g));
  }
  p.npts = n;
  p.scat_var = "2theta";
  return p;
}

// Built on the first call and shared afterwards; the filters work on copies, so every user starts
// from the same values.
const std::vector<float>& million() {
  static const std::vector<float> y = noisy(1000000);
  return y;
}

const tvar_param_global::typebas& the_scan() {
  static const tvar_param_global::typebas p = scan();
  return p;
}

void BM_five_point_filter(benchmark::State& st) {
  // Copied before the timed loop, so the copy is not measured. The iterations share this vector
  // without a refill.
  std::vector<float> y = million();
  for (auto _ : st) {
    tvar_math::smooth_convolution(y);
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_five_point_filter)->Unit(benchmark::kMillisecond);

void BM_fourier_filter(benchmark::State& st) {
  std::vector<float> y = million();
  for (auto _ : st) {
    tvar_math::smooft(y, static_cast<int>(y.size()), 5.f);
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_fourier_filter)->Unit(benchmark::kMillisecond);

void BM_peak_search(benchmark::State& st) {
  const auto& p = the_scan();
  search_points::PkbRecord r;
  for (auto _ : st) {
    search_points::automatic_pkb_search(p, p.x.front(), p.x.back(), " ", r);
    benchmark::DoNotOptimize(r.n);
  }
  // The count comes from the last iteration's record.
  st.counters["peaks"] = r.n;
}
BENCHMARK(BM_peak_search)->Unit(benchmark::kMillisecond);

// The shortest run is taken because interference from other processes only adds time. At least 5
// runs are made, and more until a second has passed: a 2 ms call runs about 500 times, a 400 ms
// call 5 times.
template <class F>
double best_ms(F f) {
  double best = 1e300;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0;
       r < 5 || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000); ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(
        best,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // The search writes its result file into the current directory: a
  // directory of its own, removed at the end, never the caller's.
  const std::filesystem::path dir = temp_folder::make("tessivar-bench");
  if (dir.empty()) return 1;
  const std::filesystem::path caller = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  benchmark::Initialize(&argc, argv);
  // A filter on the command line restricts only this call; the comparison below still runs in
  // full.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The peers on the same data, in the same run.
  const auto write = [&](const std::string& name, const std::vector<float>& v) {
    // Raw floats in the machine's byte order, without a header. The temporary stream closes at the
    // end of the statement, so the file is complete before the script starts.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(v.data()),
               static_cast<std::streamsize>(v.size() * sizeof(float)));
  };
  write("million.f32", million());
  write("scan.f32", the_scan().y);
  std::vector<float> y = million();
  const double five = best_ms([&] { tvar_math::smooth_convolution(y); });
  // Refilled so that the second filter also starts from the unsmoothed data.
  y = million();
  const double four = best_ms([&] { tvar_math::smooft(y, static_cast<int>(y.size()), 5.f); });
  search_points::PkbRecord r;
  const auto& p = the_scan();
  const double search =
      best_ms([&] { search_points::automatic_pkb_search(p, p.x.front(), p.x.back(), " ", r); });
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_peaks_scipy.py' '" + dir.string() + "'";
  // savgol_filter, numpy convolve, numpy fft, scipy fft, find_peaks
  double peer[5] = {0, 0, 0, 0, 0};
  // Stays -1 if the script reports no count, which keeps that case apart from a search that found
  // 0 peaks.
  int peer_peaks = -1;
  if (std::FILE* f = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      double v;
      // The label must match from the start of the line, so "fft_ms" does not pick up a
      // "scipy_fft_ms" line. The order of the lines is free, and unknown ones are ignored.
      if (std::sscanf(line, "savgol_ms: %lf", &v) == 1) peer[0] = v;
      if (std::sscanf(line, "convolve_ms: %lf", &v) == 1) peer[1] = v;
      if (std::sscanf(line, "fft_ms: %lf", &v) == 1) peer[2] = v;
      if (std::sscanf(line, "scipy_fft_ms: %lf", &v) == 1) peer[3] = v;
      if (std::sscanf(line, "find_peaks_ms: %lf", &v) == 1) peer[4] = v;
      if (std::sscanf(line, "find_peaks_count: %lf", &v) == 1) peer_peaks = static_cast<int>(v);
    }
    // Waits for the script to end, so its input files are not removed while it reads them.
    pclose(f);
  }
  std::filesystem::current_path(caller);
  std::filesystem::remove_all(dir);
  // Each ratio is the peer's time over this program's: 6 ms against 3 ms prints 2.00, and above 1
  // this program is faster. A peer without a reported time shows 0.00.
  std::printf(
      "five-point filter, 1e6 points: tessivar %.2f ms; scipy savgol_filter %.2f ms (ratio %.2f), "
      "numpy convolve %.2f ms (ratio %.2f)\n",
      five, peer[0], peer[0] / five, peer[1], peer[1] / five);
  std::printf(
      "Fourier filter, 1e6 points: tessivar %.2f ms; numpy.fft rfft/irfft %.2f ms (ratio %.2f), "
      "scipy.fft rfft/irfft %.2f ms (ratio %.2f)\n",
      four, peer[2], peer[2] / four, peer[3], peer[3] / four);
  std::printf(
      "peak search, 1e5 points, 150 peaks: tessivar %.2f ms (%d peaks), scipy find_peaks %.2f ms "
      "(%d peaks), ratio %.2f\n",
      search, r.n, peer[4], peer_peaks, peer[4] / search);
  return 0;
}
