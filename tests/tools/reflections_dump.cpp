// reflections_dump: the unique reflections that the generator gives for a
// space group and a cell between two limits of s = sin(theta)/lambda.
//
//   reflections_dump SYMBOL a b c alpha beta gamma SMIN SMAX
//
// One reflection per line, in the library's order (ascending s):
// "h k l mult s". The Friedel law holds, as in the reflection generator's
// window. On failure the library's message and exit status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "reflections/crystal_types.h"
#include "reflections/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: reflections_dump SYMBOL a b c alpha beta gamma SMIN SMAX\n");
    return 2;
  }
  float v[8];
  for (int i = 0; i < 8; ++i) {
    const auto r = fortran_io::read_list(std::string_view(argv[i + 2]), v[i]);
    if (!r) return failure("bad number: " + std::string(argv[i + 2]));
  }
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
