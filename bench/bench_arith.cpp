// Sum and average of 200 profiles of 5000 points and the normalisation of
// 2000 profiles of 5000 points, beside numpy doing the same arithmetic
// (bench_arith_numpy.py, run once at the start; its best times are shown as
// counters, with the ratio numpy / ours).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "operations/tvar_dialogs.h"
#include "operations/tvar_math.h"
#include "state/tvar_param_global.h"

namespace g = tvar_param_global;

namespace {

std::map<std::string, double> numpy_ms() {
  std::map<std::string, double> out;
  const std::string cmd =
      std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR + "/bench/bench_arith_numpy.py'";
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      char key[64];
      double v = 0;
      if (std::sscanf(line, "%63[^:]: %lf", key, &v) == 2) out[key] = v;
    }
    pclose(p);
  }
  return out;
}

const std::map<std::string, double>& numpy() {
  static const auto m = numpy_ms();
  return m;
}

void table(int n, int points) {
  g::nperfiles = 0;
  for (int k = 1; k <= n; ++k) {
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    b = g::typebas{};
    g::ProfileAdd[static_cast<std::size_t>(k)] = {};
    g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind = "DATA";
    b.npts = points;
    b.x.resize(static_cast<std::size_t>(points));
    b.y.resize(static_cast<std::size_t>(points));
    b.sigma.resize(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
      b.x[static_cast<std::size_t>(i)] = 10.f + 0.01f * static_cast<float>(i);
      b.y[static_cast<std::size_t>(i)] = static_cast<float>((i * 37 + k * 11) % 1000);
      b.sigma[static_cast<std::size_t>(i)] = 0.5f * b.y[static_cast<std::size_t>(i)];
    }
    b.monitor = 1000.f + static_cast<float>(k);
  }
  g::nperfiles = n;
}

// numpy's time beside ours, and the ratio numpy / ours (above 1: ours is
// faster); for the sum and the average also numpy's time with the check of
// equal x positions that ours makes before adding.
void report(benchmark::State& state, const std::string& key) {
  auto put = [&](const std::string& k, const char* name, const char* ratio) {
    auto it = numpy().find(k);
    if (it == numpy().end()) return;
    state.counters[name] = it->second;
    // numpy's seconds per call times the calls, over our elapsed seconds
    // (the library prints a rate, hence its "/s").
    state.counters[ratio] = benchmark::Counter(
        it->second * 1e-3 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  };
  put(key + "_ms", "numpy_ms", "ratio");
  put(key + "_checked_ms", "numpy_checked_ms", "ratio_checked");
}

void combine(benchmark::State& state, int mode, const char* key) {
  table(200, 5000);
  std::vector<int> chosen;
  for (int k = 1; k <= 200; ++k) chosen.push_back(k);
  int status = 0;
  std::string message;
  for (auto _ : state) {
    tvar_math::summation_average_slots(mode, chosen, status, message);
    benchmark::DoNotOptimize(g::ProfileBas[201].y.data());
    g::nperfiles = 200;
  }
  report(state, key);
}

void BM_Sum200x5000(benchmark::State& state) { combine(state, 0, "numpy_sum"); }
void BM_Average200x5000(benchmark::State& state) { combine(state, 1, "numpy_average"); }

void BM_Normalise2000x5000(benchmark::State& state) {
  table(2000, 5000);
  float target = 1500.f;
  for (auto _ : state) {
    tvar_dialogs::normalize_to_monitor(target);
    target = target == 1500.f ? 1600.f : 1500.f;
    benchmark::DoNotOptimize(g::ProfileBas[1].y.data());
  }
  report(state, "numpy_normalise");
}

}  // namespace

BENCHMARK(BM_Sum200x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Average200x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise2000x5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
