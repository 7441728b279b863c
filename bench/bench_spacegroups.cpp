// Building every setting of the settings table with set_spacegroup, side by
// side with gemmi building the same groups from their Hall symbols (timed by
// bench_spacegroups_gemmi.py in the same run).
//
// After the Google Benchmark cases the program prints one table, every time
// the best of the same number of rounds over the 612 Hall symbols:
//   tessivar: set_spacegroup, the whole record (operators, Jones texts,
//             centring, classes, asymmetric unit, Wyckoff positions), and
//             get_so_from_hall alone (reduced operators, centring, centre);
//   gemmi:    symops_from_hall, and symops_from_hall with every operator
//             written as a Jones text (through gemmi's Python binding);
// and the ratios of gemmi's times to tessivar's full record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The Hall-symbol reader alone: reduced operators, centring and centre, the
// part that compares with gemmi's symops_from_hall.
void hall_operators_all(const std::vector<std::string>& symbols) {
  static std::vector<cs::Rot> rot(48);
  static std::vector<cs::Vec3> tr(48);
  std::string lattice_symbol;
  cs::Vec3 centre{};
  int system = 0, centre_code = 0, lattice = 0, n = 0, nsym = 0;
  for (const std::string& s : symbols) {
    cs::get_so_from_hall(system, centre_code, lattice, n, rot, tr, lattice_symbol, centre, nsym, s);
    benchmark::DoNotOptimize(n);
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

void BM_all_settings_hall_operators_only(benchmark::State& state) {
  const auto symbols = settings(true);
  for (auto _ : state) hall_operators_all(symbols);
  state.counters["groups"] = static_cast<double>(symbols.size());
}
BENCHMARK(BM_all_settings_hall_operators_only)->Unit(benchmark::kMillisecond);

template <class F>
double best_ms(F&& round, int rounds) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    round();
    best = std::min(
        best,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // gemmi and tessivar on the same Hall symbols, in the same run, each the
  // best of the same number of rounds.
  constexpr int rounds = 50;
  const auto halls = settings(true);
  const std::string list = std::string(TESSIVAR_BINARY_DIR) + "/bench_spacegroups_halls.txt";
  {
    std::ofstream f(list);
    for (const auto& h : halls) f << h << "\n";
  }
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_spacegroups_gemmi.py' " + std::to_string(rounds) + " < '" +
                          list + "'";
  double gemmi_ops = 0, gemmi_full = 0;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      std::sscanf(line, "gemmi_ops_ms: %lf", &gemmi_ops);
      std::sscanf(line, "gemmi_full_ms: %lf", &gemmi_full);
    }
    pclose(p);
  }
  const double full = best_ms([&] { build_all(halls); }, rounds);
  const double ops = best_ms([&] { hall_operators_all(halls); }, rounds);

  std::printf("\n%zu settings from their Hall symbols, best of %d rounds, ms per round:\n",
              halls.size(), rounds);
  std::printf("  %-52s %8.3f\n", "tessivar set_spacegroup (full records)", full);
  std::printf("  %-52s %8.3f\n", "tessivar get_so_from_hall (operators only)", ops);
  if (gemmi_ops > 0 && gemmi_full > 0) {
    std::printf("  %-52s %8.3f\n", "gemmi symops_from_hall", gemmi_ops);
    std::printf("  %-52s %8.3f\n", "gemmi symops_from_hall and Jones texts", gemmi_full);
    std::printf(
        "ratio gemmi/tessivar full records: %.2f (gemmi operators only), %.2f (gemmi with Jones "
        "texts)\n",
        gemmi_ops / full, gemmi_full / full);
    std::printf("ratio gemmi/tessivar operators only: %.2f\n", gemmi_ops / ops);
  } else {
    std::printf("  gemmi timing not available\n");
  }
  return 0;
}
