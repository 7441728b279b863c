// Building every setting of the settings table with set_spacegroup, side by
// side with gemmi building the same groups from their Hall symbols (timed by
// bench_spacegroups_gemmi.py in the same run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace cs = crystallographic_symmetry;

namespace {

std::vector<std::string> settings(bool hall) {
  symmetry_tables::set_spgr_info();
  std::vector<std::string> out;
  for (const auto& r : symmetry_tables::Spgr_Info) out.push_back(hall ? r.hall : r.hm);
  return out;
}

void build_all(const std::vector<std::string>& symbols) {
  cs::Space_Group g;
  for (const std::string& s : symbols) {
    cs::set_spacegroup(s, g);
    benchmark::DoNotOptimize(g.multiplicity);
  }
}

void BM_all_settings_from_hall(benchmark::State& state) {
  const auto symbols = settings(true);
  for (auto _ : state) build_all(symbols);
  state.counters["groups"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_all_settings_from_hall)->Unit(benchmark::kMillisecond);

void BM_all_settings_from_hermann_mauguin(benchmark::State& state) {
  const auto symbols = settings(false);
  for (auto _ : state) build_all(symbols);
  state.counters["groups"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_all_settings_from_hermann_mauguin)->Unit(benchmark::kMillisecond);

// The Hall-symbol reader alone (the reduced operators, centring and centre),
// the part that compares with gemmi's symops_from_hall.
void BM_all_settings_hall_operators_only(benchmark::State& state) {
  const auto symbols = settings(true);
  std::vector<cs::Rot> rot(48);
  std::vector<cs::Vec3> tr(48);
  std::string lattice_symbol;
  cs::Vec3 centre{};
  int system = 0, centre_code = 0, lattice = 0, n = 0, nsym = 0;
  for (auto _ : state)
    for (const std::string& s : symbols) {
      cs::get_so_from_hall(system, centre_code, lattice, n, rot, tr, lattice_symbol, centre, nsym, s);
      benchmark::DoNotOptimize(n);
    }
  state.counters["groups"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_all_settings_hall_operators_only)->Unit(benchmark::kMillisecond);

double best_ms(const std::vector<std::string>& symbols, int rounds) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    build_all(symbols);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // gemmi on the same Hall symbols, in the same run.
  const auto halls = settings(true);
  const std::string list = std::string(TESSIVAR_BINARY_DIR) + "/bench_spacegroups_halls.txt";
  {
    std::ofstream f(list);
    for (const auto& h : halls) f << h << "\n";
  }
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_spacegroups_gemmi.py' < '" + list + "'";
  std::FILE* p = popen(cmd.c_str(), "r");
  double gemmi_ops = 0, gemmi_full = 0;
  if (p) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      std::fputs(line, stdout);
      std::sscanf(line, "gemmi_ops_ms: %lf", &gemmi_ops);
      std::sscanf(line, "gemmi_full_ms: %lf", &gemmi_full);
    }
    pclose(p);
  }
  const double ours = best_ms(halls, 15);
  std::printf("tessivar_ms: %.3f (612 settings from their Hall symbols, full records)\n", ours);
  if (gemmi_ops > 0 && gemmi_full > 0)
    std::printf("ratio gemmi/tessivar: %.2f (gemmi operators only), %.2f (gemmi operators and Jones texts)\n",
                gemmi_ops / ours, gemmi_full / ours);
  else
    std::printf("gemmi timing not available\n");
  return 0;
}
