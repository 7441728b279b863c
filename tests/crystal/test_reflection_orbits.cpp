// The generated lists of every setting of the settings table, held against
// the orbits of the group's own operators: each orbit of allowed reflections
// in the range appears exactly once, with the orbit's size as multiplicity.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "reflections_fixture.h"
#include "symmetry/symmetry_tables.h"

namespace {

using namespace refl_test;
using ru::Hkl;

// Distinct rotations of the group.
std::vector<cs::Rot> rotations(const cs::Space_Group& g) {
  std::vector<cs::Rot> out;
  for (int i = 0; i < g.multiplicity; ++i)
    if (std::find(out.begin(), out.end(), g.ops[i].rot) == out.end()) out.push_back(g.ops[i].rot);
  return out;
}

// The Friedel orbit of h under the rotations, sorted.
std::vector<Hkl> orbit(const Hkl& h, const std::vector<cs::Rot>& rots) {
  std::vector<Hkl> o;
  o.reserve(2 * rots.size());
  for (const auto& r : rots) {
    const Hkl t = ru::hr_i(h, r);
    o.push_back(t);
    o.push_back({-t[0], -t[1], -t[2]});
  }
  std::sort(o.begin(), o.end());
  o.erase(std::unique(o.begin(), o.end()), o.end());
  return o;
}

Hkl highest(const Hkl& h, const std::vector<cs::Rot>& rots) {
  Hkl best = h;
  for (const auto& r : rots) {
    const Hkl t = ru::hr_i(h, r);
    best = std::max({best, t, Hkl{-t[0], -t[1], -t[2]}});
  }
  return best;
}

struct Check {
  int orbits = 0;
  std::string failure;
};

// Compares the generated list with the orbits of the allowed triples of a
// full box; reflections within margin of smax are left out on both sides,
// since rounding may put members of their orbit on either side of it.
Check check_orbits(const cs::Space_Group& g, const ct::Cryst_Cell& x, float smax) {
  constexpr float margin = 1.0e-5f;
  Check c;
  const auto list = generate(x, g, 0.0f, smax);
  if (ru::err_refl) {
    c.failure = ru::err_refl_mess;
    return c;
  }
  const auto rots = rotations(g);
  std::map<Hkl, int> seen;  // orbit key (its highest member) -> generated members
  std::map<Hkl, int> mult;
  for (const auto& r : list) {
    if (r.s > smax - margin) continue;
    if (ru::hkl_absenti(r.h, g))
      c.failure +=
          " absent " + std::to_string(r.h[0]) + std::to_string(r.h[1]) + std::to_string(r.h[2]);
    const Hkl key = highest(r.h, rots);
    ++seen[key];
    mult[key] = r.mult;
  }
  int n[3];
  for (int i = 0; i < 3; ++i) n[i] = static_cast<int>(2.0f * x.cell[i] * smax) + 1;
  std::set<Hkl> keys;
  for (int h = -n[0]; h <= n[0]; ++h)
    for (int k = -n[1]; k <= n[1]; ++k)
      for (int l = -n[2]; l <= n[2]; ++l) {
        const Hkl t = {h, k, l};
        if (t == Hkl{0, 0, 0}) continue;
        if (ru::hs_i(t, x) > smax - margin) continue;
        // Each orbit once, at its highest member; absence holds for the
        // whole orbit.
        if (highest(t, rots) != t || ru::hkl_absenti(t, g)) continue;
        keys.insert(t);
        const auto it = seen.find(t);
        const int count = it == seen.end() ? 0 : it->second;
        const std::string name =
            "(" + std::to_string(h) + "," + std::to_string(k) + "," + std::to_string(l) + ")";
        const int size = static_cast<int>(orbit(t, rots).size());
        if (count != 1)
          c.failure += " orbit " + name + " x" + std::to_string(count);
        else if (mult[t] != size)
          c.failure += " mult " + name + " " + std::to_string(mult[t]) + "/" + std::to_string(size);
      }
  for (const auto& [key, count] : seen)
    if (!keys.count(key)) c.failure += " stray orbit";
  c.orbits = static_cast<int>(keys.size());
  return c;
}

TEST(ReflectionOrbits, EverySettingOfTheTableListsEachOrbitOnce) {
  symmetry_tables::set_spgr_info();
  const auto rows = symmetry_tables::Spgr_Info;
  int checked = 0;
  for (const auto& row : rows) {
    const auto g = group(row.hall);
    ASSERT_GT(g.multiplicity, 0) << row.hall;
    const auto x = cell_for(g);
    const Check c = check_orbits(g, x, 0.38f);
    EXPECT_EQ(c.failure, "") << row.number << " " << row.hm << " [" << row.hall << "] setting "
                             << g.table_setting;
    EXPECT_GE(c.orbits, 2) << row.hm;
    ++checked;
  }
  EXPECT_EQ(checked, 612);
}

}  // namespace
