// The reflection conditions of every setting of the table (search_extinctions
// without a report), side by side in the same run with gemmi and cctbx
// judging the same catalogue over the same box by their own absence tests
// (bench_reflection_conditions_peers.py).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace {

namespace cs = crystallographic_symmetry;
namespace ru = reflections_utilities;

// The groups are built once, on the first call, and every later call returns the same vector, so a
// sweep measures the search and not the set-up.
const std::vector<cs::Space_Group>& settings() {
  static const std::vector<cs::Space_Group> groups = [] {
    // Has to come before the loop, which walks the table this call fills.
    symmetry_tables::set_spgr_info();
    std::vector<cs::Space_Group> out;
    for (const auto& row : symmetry_tables::Spgr_Info) {
      cs::Space_Group g;
      cs::set_spacegroup(row.hall, g, nullptr, nullptr, "HAL");
      out.push_back(g);
    }
    return out;
  }();
  return groups;
}

void sweep() {
  for (const auto& g : settings()) ru::search_extinctions(g);
}

void BM_conditions_all_settings(benchmark::State& state) {
  // Builds the groups ahead of the timed loop; otherwise the first iteration would pay for them.
  settings();
  for (auto _ : state) sweep();
  state.counters["settings"] = static_cast<double>(settings().size());
}
BENCHMARK(BM_conditions_all_settings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Larger than any real time, so the first round always replaces it; the fastest of five rounds
  // is kept, which damps disturbance from other work.
  double ours = 1e300;
  for (int r = 0; r < 5; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    sweep();
    ours = std::min(
        ours,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const std::string list = std::string(TESSIVAR_BINARY_DIR) + "/bench_conditions_halls.txt";
  if (std::FILE* f = std::fopen(list.c_str(), "w")) {
    for (const auto& row : symmetry_tables::Spgr_Info) std::fprintf(f, "%s\n", row.hall.c_str());
    // Closing flushes the list before the Python process started below reads it as its standard
    // input.
    std::fclose(f);
  }
  const std::string src = TESSIVAR_SOURCE_DIR;
  const std::string cmd = "/usr/bin/python3 '" + src +
                          "/bench/bench_reflection_conditions_peers.py' '" + src +
                          "/tests/crystal/reflection_conditions_oracle.py' < '" + list + "'";
  // Zero means no figure: a peer that prints no time keeps it and is left out of the report.
  double gemmi_ms = 0, cctbx_ms = 0;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      // A line that does not match leaves its variable untouched, so both patterns can be tried on
      // every line, in any order.
      std::sscanf(line, "gemmi_ms: %lf", &gemmi_ms);
      std::sscanf(line, "cctbx_ms: %lf", &cctbx_ms);
    }
    pclose(p);
  }
  std::printf("reflection conditions of %zu settings: tessivar %.3f ms", settings().size(), ours);
  // The ratio is peer time over ours: 50 ms against 10 ms prints 5.0, and above 1 tessivar is the
  // faster.
  if (gemmi_ms > 0) std::printf(", gemmi %.3f ms (ratio %.1f)", gemmi_ms, gemmi_ms / ours);
  if (cctbx_ms > 0) std::printf(", cctbx %.3f ms (ratio %.1f)", cctbx_ms, cctbx_ms / ours);
  std::printf("\n");
  return 0;
}
