// reflections_dump: the unique reflections that the generator gives for a
// space group and a cell between two limits of s = sin(theta)/lambda.
//
//   reflections_dump SYMBOL a b c alpha beta gamma SMIN SMAX
//
// One reflection per line, in the library's order (ascending s):
// "h k l mult s". The Friedel law holds, as in the reflection generator's
// window. On failure the library's message and exit status 1; a window
// whose SMIN is above its SMAX is refused the same way (the library takes
// its two limits in either order, the window's are named).
//
// Further facts of the cell, reflection and symmetry libraries, one per line:
//
//   reflections_dump --cell a b c al be ga
//       cell, reciprocal cell, volumes, GD, GR, Cr_Orth_cel, family
//   reflections_dump --cell-report a b c al be ga [A]
//       the library's cell report
//   reflections_dump --adp a b c al be ga U11 U22 U33 U12 U13 U23
//       u_equiv, beta from U and from B, and the round trips
//   reflections_dump --change-cell a b c al be ga m11 m12 .. m33 [it]
//       the cell on new axes
//   reflections_dump --deriv a b c al be ga [A]
//       the 54 derivatives of Cr_Orth_cel, "d i j k value" (1-based)
//   reflections_dump --conditions SYMBOL
//       the reflection-condition reports of the group
//   reflections_dump --conditions-all
//       "row N HALL" and the reports for every row of the settings table
//   reflections_dump --mult SYMBOL FRIEDEL h k l [h k l ...]
//       multiplicity, equivalents and equivalence to the opposite of each
//       triple (FRIEDEL 0 or 1)
//   reflections_dump --bfactors SYMBOL x y z
//       stabiliser rotations of the site and the B-factor relations there
//   reflections_dump --bfactors-op OPERATOR...
//       the B-factor relations of each operator's rotation, after "operator OP"
//   reflections_dump --transform SYMBOL m11 .. m33 o1 o2 o3 [it]
//       the group after a similarity transformation: its symbols, setting
//       text, the library's report ("error ...") and operators
//   reflections_dump --transform-table m11 .. m33 o1 o2 o3 [it]
//       the same for the group of every row of the settings table, each
//       after "row N HALL"
//   reflections_dump --setting SYMBOL FROM TO [FROM2 TO2]
//       the group's lattice and operator texts after one or two changes of
//       setting convention
//   reflections_dump --setting-all FROM TO [FROM2 TO2]
//       the same for the group of every number, each after "number N", a
//       refusal as "error MESSAGE"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/crystal_types.h"
#include "crystal/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"
#include "utilities/fortran_io.h"

namespace cs = crystallographic_symmetry;
namespace ct = crystal_types;
namespace ru = reflections_utilities;

namespace {

int failure(const std::string& message) {
  const auto b = message.find_first_not_of(' ');
  std::fprintf(stderr, "%s\n", b == std::string::npos ? "failed" : message.substr(b).c_str());
  return 1;
}

bool numbers(char** argv, int first, int count, float* v) {
  for (int i = 0; i < count; ++i)
    if (!fortran_io::read_list(std::string_view(argv[first + i]), v[i])) return false;
  return true;
}

void print_cell(const ct::Cryst_Cell& c) {
  std::printf("cell %.7g %.7g %.7g %.7g %.7g %.7g\n", c.cell[0], c.cell[1], c.cell[2], c.ang[0],
              c.ang[1], c.ang[2]);
}

void print_ops(const cs::Space_Group& g) {
  std::printf("multiplicity %d\n", g.multiplicity);
  for (int i = 0; i < g.multiplicity; ++i) {
    std::string t;
    cs::get_symsymbi(g.ops[i].rot, g.ops[i].tr, t);
    std::printf("op %s\n", t.c_str());
  }
}

void print_relations(const std::array<int, 6>& codes, const std::array<float, 6>& mults) {
  std::printf("b_codes %d %d %d %d %d %d\n", codes[0], codes[1], codes[2], codes[3], codes[4],
              codes[5]);
  std::printf("b_mults %.7g %.7g %.7g %.7g %.7g %.7g\n", mults[0], mults[1], mults[2], mults[3],
              mults[4], mults[5]);
  int free = 0;
  for (int j = 0; j < 6; ++j) free += codes[j] == j + 1 && mults[j] == 1.0f;
  std::printf("free %d\n", free);
  if (cs::err_symm) std::printf("error %s\n", cs::err_symm_mess.c_str());
}

// The further options; -1 when argv names none of them.
int option(int argc, char** argv) {
  const std::string opt = argv[1];
  float v[16] = {};
  ct::Cryst_Cell cell;
  auto make_cell = [&](const std::string* frame = nullptr) {
    ct::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell, frame);
    return !ct::err_crys;
  };
  if (opt == "--cell" || opt == "--cell-report" || opt == "--deriv") {
    if (argc < 8 || !numbers(argv, 2, 6, v)) return failure("usage: " + opt + " a b c al be ga");
    const std::string frame = argc > 8 ? argv[8] : "C";
    if (!make_cell(&frame)) return failure(ct::err_crys_mess);
    if (opt == "--cell-report") {
      ct::write_crystal_cell(cell);
      return 0;
    }
    if (opt == "--deriv") {
      ct::Deriv_Orth d;
      ct::get_deriv_orth_cell(cell, d, &frame);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 6; ++k)
            std::printf("d %d %d %d %.8g\n", i + 1, j + 1, k + 1, d[i][j][k]);
      return 0;
    }
    print_cell(cell);
    std::printf("rcell %.7g %.7g %.7g %.7g %.7g %.7g\n", cell.rcell[0], cell.rcell[1],
                cell.rcell[2], cell.rang[0], cell.rang[1], cell.rang[2]);
    std::printf("volume %.7g %.7g\n", cell.cell_volume, cell.rcell_volume);
    for (int i = 0; i < 3; ++i)
      std::printf("orth %.7g %.7g %.7g\n", cell.Cr_Orth_cel[i][0], cell.Cr_Orth_cel[i][1],
                  cell.Cr_Orth_cel[i][2]);
    std::string family, symbol, system;
    ct::get_cryst_family(cell, family, symbol, system);
    std::printf("family %s|%s|%s\n", family.c_str(), symbol.c_str(), system.c_str());
    return 0;
  }
  if (opt == "--adp") {
    if (argc != 14 || !numbers(argv, 2, 12, v)) return failure("usage: --adp cell U(6)");
    if (!make_cell()) return failure(ct::err_crys_mess);
    const ct::Tensor6 u = {v[6], v[7], v[8], v[9], v[10], v[11]};
    auto print6 = [](const char* name, const ct::Tensor6& t) {
      std::printf("%s %.8g %.8g %.8g %.8g %.8g %.8g\n", name, t[0], t[1], t[2], t[3], t[4], t[5]);
    };
    std::printf("u_equiv %.8g\n", ct::u_equiv(cell, u));
    const auto b = ct::convert_u_b(u);
    print6("b", b);
    print6("beta_from_u", ct::convert_u_betas(u, cell));
    print6("beta_from_b", ct::convert_b_betas(b, cell));
    print6("u_from_b", ct::convert_b_u(b));
    print6("u_from_beta", ct::convert_betas_u(ct::convert_u_betas(u, cell), cell));
    print6("b_from_beta", ct::convert_betas_b(ct::convert_b_betas(b, cell), cell));
    return 0;
  }
  if (opt == "--change-cell") {
    if (argc < 17 || !numbers(argv, 2, 15, v)) return failure("usage: --change-cell cell m(9)");
    if (!make_cell()) return failure(ct::err_crys_mess);
    ct::Mat3 m{};
    for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = v[6 + i];
    const std::string kind = argc > 17 ? argv[17] : "";
    ct::Cryst_Cell out;
    ct::change_setting_cell(cell, m, out, &kind);
    if (ct::err_crys) return failure(ct::err_crys_mess);
    print_cell(out);
    return 0;
  }
  if (opt == "--conditions" || opt == "--conditions-all") {
    const int unit = 6;
    if (opt == "--conditions") {
      if (argc != 3) return failure("usage: --conditions SYMBOL");
      cs::Space_Group g;
      cs::set_spacegroup(argv[2], g);
      if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
      ru::search_extinctions(g, &unit);
      return 0;
    }
    symmetry_tables::set_spgr_info();
    for (std::size_t i = 0; i < symmetry_tables::Spgr_Info.size(); ++i) {
      const auto& row = symmetry_tables::Spgr_Info[i];
      cs::Space_Group g;
      cs::set_spacegroup(row.hall, g, nullptr, nullptr, "HAL");
      std::printf("row %zu %s|%s|%d\n", i + 1, row.hall.c_str(), g.crystal_system.c_str(),
                  g.multiplicity);
      std::fflush(stdout);
      if (!cs::err_symm && g.multiplicity > 0) ru::search_extinctions(g, &unit);
    }
    return 0;
  }
  if (opt == "--mult") {
    if (argc < 7 || (argc - 4) % 3 != 0) return failure("usage: --mult SYMBOL FRIEDEL h k l...");
    cs::Space_Group g;
    cs::set_spacegroup(argv[2], g);
    if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
    const bool friedel = std::string(argv[3]) == "1";
    for (int a = 4; a + 2 < argc; a += 3) {
      const ru::Hkl h = {std::atoi(argv[a]), std::atoi(argv[a + 1]), std::atoi(argv[a + 2])};
      std::printf("mult %d %d %d %d\n", h[0], h[1], h[2], ru::hkl_mult(h, g, friedel));
      int n = 0;
      std::vector<ru::Hkl> list;
      ru::hkl_equiv_list(h, g, friedel, n, list);
      std::printf("equiv");
      for (int i = 0; i < n; ++i) std::printf(" %d,%d,%d", list[i][0], list[i][1], list[i][2]);
      std::printf("\n");
      const ru::Hkl minus = {-h[0], -h[1], -h[2]};
      std::printf("equivalent_to_opposite %d\n", ru::hkl_equiv(h, minus, g, friedel) ? 1 : 0);
    }
    return 0;
  }
  if (opt == "--bfactors") {
    if (argc != 6 || !numbers(argv, 3, 3, v)) return failure("usage: --bfactors SYMBOL x y z");
    cs::Space_Group g;
    cs::set_spacegroup(argv[2], g);
    if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
    int order = 0;
    std::vector<int> ptr;
    cs::get_stabilizer({v[0], v[1], v[2]}, g, order, ptr);
    std::vector<cs::Rot> rots;
    for (int i = 0; i < order; ++i) {
      const auto& op = g.ops[ptr[i] - 1];
      std::string t;
      cs::get_symsymbi(op.rot, op.tr, t);
      std::printf("stabiliser %s\n", t.c_str());
      rots.push_back(op.rot);
    }
    std::array<int, 6> codes{};
    std::array<float, 6> mults{};
    cs::sym_b_relations_rots(rots, codes, mults);
    print_relations(codes, mults);
    return 0;
  }
  if (opt == "--bfactors-op") {
    if (argc < 3) return failure("usage: --bfactors-op OPERATOR...");
    for (int i = 2; i < argc; ++i) {
      std::array<int, 6> codes{};
      std::array<float, 6> mults{};
      cs::sym_b_relations_st(argv[i], codes, mults);
      std::printf("operator %s\n", argv[i]);
      print_relations(codes, mults);
    }
    return 0;
  }
  if (opt == "--transform" || opt == "--transform-table") {
    const bool table = opt == "--transform-table";
    const int first = table ? 2 : 3;
    if (argc < first + 12 || !numbers(argv, first, 12, v))
      return failure("usage: " + opt + (table ? "" : " SYMBOL") + " m(9) o(3)");
    cs::RMat m{};
    for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = v[i];
    const std::string kind = argc > first + 12 ? argv[first + 12] : "";
    auto transform = [&](const cs::Space_Group& g) {
      cs::Space_Group out;
      cs::similar_transf_sg(m, {v[9], v[10], v[11]}, g, out, &kind);
      std::printf("hm %s\n", out.hm_symbol.c_str());
      std::printf("hall %s\n", out.hall_symbol.c_str());
      std::printf("setting %s\n", out.setting_type.c_str());
      if (cs::err_symm) std::printf("error %s\n", cs::err_symm_mess.c_str());
      print_ops(out);
    };
    if (!table) {
      cs::Space_Group g;
      cs::set_spacegroup(argv[2], g);
      if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
      transform(g);
      return 0;
    }
    symmetry_tables::set_spgr_info();
    for (std::size_t i = 0; i < symmetry_tables::Spgr_Info.size(); ++i) {
      const std::string hall = symmetry_tables::Spgr_Info[i].hall;
      cs::Space_Group g;
      cs::set_spacegroup(hall, g, nullptr, nullptr, "HAL");
      std::printf("row %zu %s\n", i + 1, hall.c_str());
      if (cs::err_symm || g.multiplicity <= 0) {
        std::printf("error %s\n", cs::err_symm_mess.c_str());
        continue;
      }
      transform(g);
    }
    return 0;
  }
  if (opt == "--setting" || opt == "--setting-all") {
    // The changes FROM TO [FROM2 TO2] one after the other; false (with the
    // message printed) when the library refuses one.
    const bool all = opt == "--setting-all";
    const int first = all ? 2 : 3;
    if ((argc != first + 2 && argc != first + 4))
      return failure("usage: " + opt + (all ? "" : " SYMBOL") + " FROM TO [FROM2 TO2]");
    auto change = [&](cs::Space_Group& g, bool report) {
      std::string table, inverse;
      for (int a = first; a + 1 < argc; a += 2) {
        cs::setting_change(argv[a], argv[a + 1], g, table, inverse);
        if (cs::err_symm) {
          if (report) std::printf("error %s\n", cs::err_symm_mess.c_str());
          return false;
        }
      }
      std::printf("table %s\ninverse %s\nsetting %s\n", table.c_str(), inverse.c_str(),
                  g.setting_type.c_str());
      std::printf("lattice %s %d\n", g.bravais_lattice.c_str(), g.num_centring);
      std::printf("multiplicity %d\n", g.multiplicity);
      for (int i = 0; i < g.multiplicity; ++i) std::printf("op %s\n", g.op_symbols[i].c_str());
      return true;
    };
    if (!all) {
      cs::Space_Group g;
      cs::set_spacegroup(argv[2], g);
      if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
      return change(g, false) ? 0 : failure(cs::err_symm_mess);
    }
    for (int n = 1; n <= 230; ++n) {
      cs::Space_Group g;
      cs::set_spacegroup(std::to_string(n), g);
      std::printf("number %d\n", n);
      change(g, true);
    }
    return 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]).rfind("--", 0) == 0) {
    const int r = option(argc, argv);
    if (r >= 0) return r;
  }
  if (argc != 10) {
    std::fprintf(stderr, "usage: reflections_dump SYMBOL a b c alpha beta gamma SMIN SMAX\n");
    return 2;
  }
  float v[8];
  for (int i = 0; i < 8; ++i) {
    const auto r = fortran_io::read_list(std::string_view(argv[i + 2]), v[i]);
    if (!r) return failure("bad number: " + std::string(argv[i + 2]));
  }
  if (v[6] > v[7])
    return failure("reversed window: SMIN " + std::string(argv[8]) + " is above SMAX " +
                   std::string(argv[9]));
  cs::Space_Group g;
  cs::set_spacegroup(argv[1], g);
  if (cs::err_symm || g.multiplicity <= 0) return failure(cs::err_symm_mess);
  ct::Cryst_Cell cell;
  ct::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell);
  if (ct::err_crys) return failure(ct::err_crys_mess);
  const int n = ru::get_maxnumref_hkl(cell, g, v[6], v[7]);
  if (ru::err_refl) return failure(ru::err_refl_mess);
  std::vector<ru::Hkl_Reflect> list(static_cast<std::size_t>(n));
  int num = 0;
  ru::hkl_uni_reflect(cell, g, true, v[6], v[7], "s", num, list);
  if (ru::err_refl) return failure(ru::err_refl_mess);
  for (int i = 0; i < num; ++i) {
    const auto& r = list[i];
    std::printf("%d %d %d %d %.7f\n", r.h[0], r.h[1], r.h[2], r.mult, r.s);
  }
  return 0;
}
