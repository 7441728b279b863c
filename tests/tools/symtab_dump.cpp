// Prints the space-group tables, one fact per line, fields separated by tabs:
//   spgr  <position> <number> <hm> <hall> <laue_index> <pg_index> <asu x6> <setting>
//   gen   <number> <symbol> <generators as get_generators gives them>
//   equiv <number> <schoenflies> <ml> <ko> <bc> <za>
//   wyck  <position> <key> <num_orbits> <representatives separated by ";">
//   wmap  <spgr position> <wyckoff position found for its hm, 0 for none>
// Usage: symtab_dump [spgr|gen|equiv|wyck|wmap]   (no argument: all of them)
#include "symmetry/symmetry_tables.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace st = symmetry_tables;

int main(int argc, char** argv) {
  const std::string_view only = argc > 1 ? argv[1] : "";
  auto want = [&](std::string_view what) { return only.empty() || only == what; };
  st::set_spgr_info();
  st::set_system_equiv();
  st::set_wyckoff_info();
  if (want("spgr")) {
    for (int p = 1; p <= st::num_spgr_info; ++p) {
      const auto& r = st::Spgr_Info[p - 1];
      std::printf("spgr\t%d\t%d\t%s\t%s\t%d\t%d", p, r.number, r.hm.c_str(), r.hall.c_str(),
                  r.laue_index, r.pg_index);
      for (int a : r.asu) std::printf("\t%d", a);
      std::printf("\t%s\n", r.setting.c_str());
    }
  }
  if (want("gen")) {
    for (int n = 1; n <= st::num_space_groups; ++n) {
      std::string gens;
      st::get_generators(std::to_string(n), gens);
      if (st::err_symtab) return 1;
      const std::string symbol = st::It_Gen_Table[n - 1].substr(0, 10);
      std::printf("gen\t%d\t%s\t%s\n", n,
                  symbol.substr(0, symbol.find_last_not_of(' ') + 1).c_str(), gens.c_str());
    }
  }
  if (want("equiv")) {
    for (int n = 1; n <= st::num_space_groups; ++n) {
      const auto& e = st::System_Equiv[n - 1];
      std::printf("equiv\t%d\t%s\t%s\t%s\t%s\t%s\n", n, e.schoenflies.c_str(), e.ml.c_str(),
                  e.ko.c_str(), e.bc.c_str(), e.za.c_str());
    }
  }
  if (want("wyck")) {
    for (int p = 1; p <= st::num_wyckoff_info; ++p) {
      const auto& w = st::Wyckoff_Info[p - 1];
      std::string reps;
      for (int j = 0; j < w.num_orbits; ++j) reps += (j ? ";" : "") + w.orbit[j];
      std::printf("wyck\t%d\t%s\t%d\t%s\n", p, w.hm.c_str(), w.num_orbits, reps.c_str());
    }
  }
  if (want("wmap")) {
    for (int p = 1; p <= st::num_spgr_info; ++p)
      std::printf("wmap\t%d\t%d\n", p, st::wyckoff_info_by_hm(st::Spgr_Info[p - 1].hm));
  }
  return 0;
}
