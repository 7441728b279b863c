// spacegroup_dump: builds a space group with set_spacegroup and prints the
// record, one fact per line.
//
//   spacegroup_dump SYMBOL-OR-NUMBER   one group; exit 1 with the library's
//                                      message when it cannot be built
//   spacegroup_dump -                  one request per line of standard input:
//                                      a symbol or number, or "gen: OP; OP; ..."
//                                      for a group closed from generators,
//                                      "itc: SYMBOL" for the International
//                                      Tables generators of a group;
//                                      each record ends with "end"
//   spacegroup_dump --table            the settings table: number|hm|hall per row
//
// In the "-" mode a request may also begin with a word that asks for a
// further result of the group that follows it, one fact per line:
//   elements: SYMBOL    "element: JONES|SYMBOL-TEXT|SEITZ" for every operator
//   report: SYMBOL      the full space-group report (write_spacegroup with full)
//   summary: SYMBOL     the report without full
//   hall: HALL-SYMBOL   (the group built from the Hall symbol) "written: HALL", "row: NUMBER HM"
//   and "reported: MESSAGE"
//                       (or "reported: none") of the Hall symbol from generators
//   subgroups: SYMBOL   "subgroup: HALL|OP;OP;..." for each subgroup found,
//                       "subgroups_report: MESSAGE" (or "none") of the search, then
//                       "table: N" and N rows of the multiplication table
//                       (operators without centring copies), "closed: yes|no"
//   sym: JONES          write_sym of the operator, magnetic, phase 0.25
//   moment: JONES       "moment: TEXT" for the rotation of the operator
//   msym: TEXT          "mrot: r11 r12 ... r33" and "value: V" of a moment operator
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace cs = crystallographic_symmetry;

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Builds one request; false when the library reports a failure.
bool build(const std::string& request, cs::Space_Group& g) {
  if (request.rfind("gen:", 0) == 0) {
    std::vector<std::string> gens;
    std::string rest = request.substr(4);
    std::size_t start = 0;
    for (;;) {
      const auto semi = rest.find(';', start);
      const std::string t =
          trim(rest.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
      if (!t.empty()) gens.push_back(t);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    cs::set_spacegroup("", g, gens, static_cast<int>(gens.size()), "GEN");
  } else if (request.rfind("itc:", 0) == 0) {
    cs::set_spacegroup(trim(request.substr(4)), g, nullptr, nullptr, "ITC");
  } else {
    cs::set_spacegroup(request, g);
  }
  return !cs::err_symm && g.multiplicity > 0;
}

void print(const cs::Space_Group& g, std::FILE* out) {
  std::fprintf(out, "number: %d\n", g.number);
  std::fprintf(out, "hm: %s\n", g.hm_symbol.c_str());
  std::fprintf(out, "hall: %s\n", g.hall_symbol.c_str());
  std::fprintf(out, "crystal_system: %s\n", g.crystal_system.c_str());
  std::fprintf(out, "laue_class: %s\n", g.laue_class.c_str());
  std::fprintf(out, "point_group: %s\n", g.point_group.c_str());
  std::fprintf(out, "lattice: %s\n", g.bravais_lattice.c_str());
  std::fprintf(out, "lattice_symbol: %s\n", g.lattice_symbol.c_str());
  std::fprintf(out, "centrosymmetry: %s\n", g.centrosymmetry.c_str());
  std::fprintf(out, "centre_code: %d\n", g.centre_code);
  std::fprintf(out, "centring:");
  for (int k = 0; k < g.num_centring; ++k) {
    const auto& v = g.centring_vectors[k];
    std::fprintf(out, " %.6f,%.6f,%.6f", v[0], v[1], v[2]);
  }
  std::fprintf(out, "\n");
  std::fprintf(out, "num_ops: %d\n", g.num_ops);
  std::fprintf(out, "operators: %d\n", g.multiplicity);
  for (int i = 0; i < g.multiplicity; ++i) std::fprintf(out, "%s\n", g.op_symbols[i].c_str());
  std::fprintf(out, "wyckoff_sites: %d\n", g.wyckoff.num_sites);
  for (int j = 0; j < g.wyckoff.num_sites; ++j) {
    const auto& s = g.wyckoff.sites[j];
    std::fprintf(out, "%c %d %s\n", static_cast<char>('a' + j), s.multiplicity,
                 s.positions.empty() ? "" : s.positions[0].c_str());
  }
}

// The results asked for by a leading word; false when the request has none.
bool extra(const std::string& request, cs::Space_Group& g) {
  const auto colon = request.find(": ");
  if (colon == std::string::npos) return false;
  const std::string word = request.substr(0, colon), rest = trim(request.substr(colon + 2));
  if (word == "elements") {
    if (!build(rest, g)) {
      std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
      return true;
    }
    for (int i = 0; i < g.multiplicity; ++i) {
      std::string sym, seitz;
      cs::symmetry_symbol_op(g.ops[i], sym);
      cs::get_seitz(cs::point_op_entry(g.ops[i].rot, false), g.ops[i].tr, seitz);
      std::fprintf(stdout, "element: %s|%s|%s\n", g.op_symbols[i].c_str(), sym.c_str(),
                   seitz.c_str());
    }
    return true;
  }
  if (word == "report" || word == "summary") {
    if (!build(rest, g)) {
      std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
      return true;
    }
    std::fflush(stdout);
    cs::write_spacegroup(g, 6, word == "report");
    return true;
  }
  if (word == "hall") {
    cs::set_spacegroup(rest, g, nullptr, nullptr, "HAL");
    if (cs::err_symm || g.multiplicity == 0) {
      std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
      return true;
    }
    cs::Space_Group h = g;
    h.number = 0;
    h.hm_symbol = "unknown";
    std::string text;
    cs::get_hallsymb_from_gener(h, &text);
    std::fprintf(stdout, "written: %s\n", trim(text).c_str());
    std::fprintf(stdout, "row: %d %s\n", h.number, h.hm_symbol.c_str());
    std::fprintf(stdout, "reported: %s\n", cs::err_symm ? trim(cs::err_symm_mess).c_str() : "none");
    return true;
  }
  if (word == "subgroups") {
    if (!build(rest, g)) {
      std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
      return true;
    }
    std::vector<cs::Space_Group> subs(200);
    int n = 0;
    cs::get_t_subgroups(g, subs, n);
    const std::string report = cs::err_symm ? trim(cs::err_symm_mess) : "none";
    for (int k = 0; k < n; ++k) {
      std::fprintf(stdout, "subgroup: %s|", trim(subs[k].hall_symbol).c_str());
      for (int i = 0; i < subs[k].multiplicity; ++i)
        std::fprintf(stdout, "%s%s", i ? ";" : "", subs[k].op_symbols[i].c_str());
      std::fprintf(stdout, "\n");
    }
    std::fprintf(stdout, "subgroups_report: %s\n", report.c_str());
    std::vector<std::vector<int>> table;
    cs::set_spg_mult_table(g, table);
    std::fprintf(stdout, "table: %zu\n", table.size());
    for (const auto& row : table) {
      for (std::size_t j = 0; j < row.size(); ++j)
        std::fprintf(stdout, "%s%d", j ? " " : "", row[j]);
      std::fprintf(stdout, "\n");
    }
    std::fprintf(stdout, "closed: %s\n", cs::err_symm ? "no" : "yes");
    return true;
  }
  if (word == "sym") {
    cs::Rot r;
    cs::Vec3 t;
    cs::read_xsym(rest, 1, r, t);
    std::fflush(stdout);
    cs::write_sym(6, 1, r, t, 0.25f, true);
    return true;
  }
  if (word == "moment") {
    cs::Rot r;
    cs::Vec3 t;
    cs::read_xsym(rest, 1, r, t);
    std::string m;
    cs::decodmatmag(r, m);
    std::fprintf(stdout, "moment: %s\n", m.c_str());
    if (cs::err_symm) std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
    return true;
  }
  if (word == "msym") {
    cs::Rot r;
    float v = 0;
    cs::read_msymm(rest, r, v);
    std::fprintf(stdout, "mrot:");
    for (const auto& row : r)
      for (int e : row) std::fprintf(stdout, " %d", e);
    std::fprintf(stdout, "\nvalue: %g\n", v);
    if (cs::err_symm) std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: spacegroup_dump SYMBOL-OR-NUMBER | - | --table\n");
    return 2;
  }
  cs::Space_Group g;
  const std::string arg = argv[1];
  if (arg == "--table") {
    symmetry_tables::set_spgr_info();
    for (const auto& r : symmetry_tables::Spgr_Info)
      std::fprintf(stdout, "%d|%s|%s\n", r.number, r.hm.c_str(), r.hall.c_str());
    return 0;
  }
  if (arg != "-") {
    if (!build(arg, g)) {
      std::fprintf(stderr, "%s\n", trim(cs::err_symm_mess).c_str());
      return 1;
    }
    print(g, stdout);
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string request = trim(line);
    std::fprintf(stdout, "request: %s\n", request.c_str());
    if (extra(request, g)) {
      std::fprintf(stdout, "end\n");
      continue;
    }
    if (build(request, g))
      print(g, stdout);
    else
      std::fprintf(stdout, "error: %s\n", trim(cs::err_symm_mess).c_str());
    std::fprintf(stdout, "end\n");
  }
  return 0;
}
