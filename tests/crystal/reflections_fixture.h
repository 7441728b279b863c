// Groups and cells shared by the reflection tests.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal_types.h"
#include "crystal/reflections_utilities.h"
#include "symmetry/crystallographic_symmetry.h"

namespace refl_test {

namespace cs = crystallographic_symmetry;
namespace ct = crystal_types;
namespace ru = reflections_utilities;

inline cs::Space_Group group(const std::string& symbol) {
  cs::Space_Group g;
  cs::set_spacegroup(symbol, g);
  return g;
}

inline ct::Cryst_Cell cell(float a, float b, float c, float al, float be, float ga) {
  ct::Cryst_Cell x;
  ct::set_crystal_cell({a, b, c}, {al, be, ga}, x);
  return x;
}

// A cell with the metric of the group's setting (no accidental equalities):
// the monoclinic angle at the unique axis, rhombohedral axes with equal
// edges and angles, hexagonal axes with gamma 120.
inline ct::Cryst_Cell cell_for(const cs::Space_Group& g, float scale = 1.0f) {
  const std::string& sys = g.crystal_system;
  const float a = 5.1f * scale, b = 6.3f * scale, c = 7.7f * scale;
  if (sys == "Triclinic") return cell(a, b, c, 83.0f, 97.0f, 104.0f);
  if (sys == "Monoclinic") {
    std::string t = g.table_setting;
    char axis = t.empty() ? 'b' : (t[0] == '-' && t.size() > 1 ? t[1] : t[0]);
    if (axis == 'a') return cell(a, b, c, 104.0f, 90.0f, 90.0f);
    if (axis == 'c') return cell(a, b, c, 90.0f, 90.0f, 104.0f);
    return cell(a, b, c, 90.0f, 104.0f, 90.0f);
  }
  if (sys == "Orthorhombic") return cell(a, b, c, 90.0f, 90.0f, 90.0f);
  if (sys == "Tetragonal") return cell(a, a, c, 90.0f, 90.0f, 90.0f);
  if (sys == "Rhombohedral" && g.table_setting == "R") return cell(a, a, a, 76.0f, 76.0f, 76.0f);
  if (sys == "Rhombohedral" || sys == "Hexagonal") return cell(a, a, c, 90.0f, 90.0f, 120.0f);
  return cell(a, a, a, 90.0f, 90.0f, 90.0f);
}

// Every generated reflection of the range (Friedel law), capacity from the
// library's upper bound.
inline std::vector<ru::Hkl_Reflect> generate(const ct::Cryst_Cell& x, const cs::Space_Group& g,
                                             float smin, float smax) {
  std::vector<ru::Hkl_Reflect> list(
      static_cast<std::size_t>(ru::get_maxnumref_hkl(x, g, smin, smax)));
  int n = 0;
  ru::hkl_uni_reflect(x, g, true, smin, smax, "s", n, list);
  list.resize(static_cast<std::size_t>(n));
  return list;
}

}  // namespace refl_test
