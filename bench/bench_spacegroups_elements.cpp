// The symmetry element of every operator of every setting of the settings
// table (612 groups, all their operators), side by side with cctbx analysing
// the same operators (timed by bench_spacegroups_elements_cctbx.py in the same
// run). gemmi has no symmetry-element analysis and is not timed here.
//
// After the Google Benchmark cases the program prints one table, each time
// the best of the same number of rounds over the same operators:
//   tessivar: symmetry_symbol_op on built operators (kind, order, sense,
//             screw or glide part, locus, and the text of the symbol), and
//             symmetry_symbol_xyz from the Jones texts (parsing included);
//   cctbx:    rt_mx(...).r().info() and translation_part_info on parsed
//             operators, and the same with the parsing;
// and the ratios of cctbx's times to tessivar's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace cs = crystallographic_symmetry;

namespace {

struct Operators {
  std::vector<cs::Sym_Op> ops;
  std::vector<std::string> texts;
};

const Operators& all_operators() {
  static const Operators all = [] {
    Operators o;
    symmetry_tables::set_spgr_info();
    cs::Space_Group g;
    for (const auto& r : symmetry_tables::Spgr_Info) {
      cs::set_spacegroup(r.hall, g, nullptr, nullptr, "HAL");
      for (int i = 0; i < g.multiplicity; ++i) {
        o.ops.push_back(g.ops[i]);
        o.texts.push_back(g.op_symbols[i]);
      }
    }
    return o;
  }();
  return all;
}

void symbols_of_ops() {
  std::string s;
  for (const cs::Sym_Op& op : all_operators().ops) {
    cs::symmetry_symbol_op(op, s);
    benchmark::DoNotOptimize(s.data());
  }
}

void symbols_of_texts() {
  std::string s;
  for (const std::string& t : all_operators().texts) {
    cs::symmetry_symbol_xyz(t, s);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_symmetry_elements_all_settings(benchmark::State& state) {
  for (auto _ : state) symbols_of_ops();
  state.counters["operators"] = static_cast<double>(all_operators().ops.size());
}
BENCHMARK(BM_symmetry_elements_all_settings)->Unit(benchmark::kMillisecond);

void BM_symmetry_elements_from_texts(benchmark::State& state) {
  for (auto _ : state) symbols_of_texts();
  state.counters["operators"] = static_cast<double>(all_operators().texts.size());
}
BENCHMARK(BM_symmetry_elements_from_texts)->Unit(benchmark::kMillisecond);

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

  constexpr int rounds = 15;
  const Operators& all = all_operators();
  const std::string list = std::string(TESSIVAR_BINARY_DIR) + "/bench_spacegroups_elements_ops.txt";
  {
    std::ofstream f(list);
    for (const auto& t : all.texts) f << t << "\n";
  }
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_spacegroups_elements_cctbx.py' " + std::to_string(rounds) +
                          " < '" + list + "'";
  double cctbx_el = 0, cctbx_parse = 0;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      std::sscanf(line, "cctbx_elements_ms: %lf", &cctbx_el);
      std::sscanf(line, "cctbx_parse_elements_ms: %lf", &cctbx_parse);
    }
    pclose(p);
  }
  const double ours = best_ms(symbols_of_ops, rounds);
  const double ours_texts = best_ms(symbols_of_texts, rounds);
  std::printf("\n%zu operators of 612 settings, best of %d rounds, ms per round (%u cores):\n",
              all.ops.size(), rounds, std::thread::hardware_concurrency());
  std::printf("  %-56s %8.3f\n", "tessivar symmetry_symbol_op (built operators)", ours);
  std::printf("  %-56s %8.3f\n", "tessivar symmetry_symbol_xyz (Jones texts parsed)", ours_texts);
  if (cctbx_el > 0 && cctbx_parse > 0) {
    std::printf("  %-56s %8.3f\n", "cctbx r().info() + translation_part_info (parsed)", cctbx_el);
    std::printf("  %-56s %8.3f\n", "cctbx rt_mx parse + the same", cctbx_parse);
    std::printf("ratio cctbx/tessivar: %.2f (parsed operators), %.2f (from texts)\n",
                cctbx_el / ours, cctbx_parse / ours_texts);
  } else {
    std::printf("  cctbx timing not available\n");
  }
  return 0;
}
