// What the sources of reflections_utilities share: the rule of the reciprocal
// asymmetric unit chosen once per group, and the index box it needs.
#pragma once

#include "crystal/reflections_utilities.h"

namespace reflections_utilities::detail {

// h.R of an integer triple, widened so that no index, however large,
// overflows (hr_i; inline for the generators' loops).
inline Hkl image_i(const Hkl& h, const Rot& r) {
  Hkl out{};
  for (int j = 0; j < 3; ++j)
    out[j] = static_cast<int>(static_cast<long long>(h[0]) * r[0][j] +
                              static_cast<long long>(h[1]) * r[1][j] +
                              static_cast<long long>(h[2]) * r[2][j]);
  return out;
}

enum class Asu_Rule {
  none,
  triclinic,
  monoclinic_b,
  monoclinic_c,
  monoclinic_a,
  orthorhombic,
  tetragonal_4m,
  tetragonal_4mmm,
  trigonal_3,   // hexagonal axes
  trigonal_3m,  // -3m1, hexagonal axes
  trigonal_31m,
  trigonal_3_r,   // rhombohedral axes
  trigonal_3m_r,  // rhombohedral axes
  hexagonal_6m,
  hexagonal_6mmm,
  cubic_m3,
  cubic_m3m,
};

// The rule of the group's unit, by number and setting, else by Laue class.
Asu_Rule asu_rule(const Space_Group& spg);
// The triple or its opposite that lies in the unit of the rule, else (0,0,0).
Hkl asu_apply(Asu_Rule rule, const Hkl& h);

// Which lower index limits the generators run from -max (instead of 0) so
// that the box holds the representative of every orbit of the rule.
struct Lower_Limits {
  bool h = false, k = false, l = false;
};
Lower_Limits lower_limits(Asu_Rule rule);

}  // namespace reflections_utilities::detail
