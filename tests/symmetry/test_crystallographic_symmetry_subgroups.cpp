// Subgroups of a group and its multiplication table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"

namespace cs = crystallographic_symmetry;

namespace {

cs::Space_Group built(const std::string& s) {
  cs::Space_Group g;
  cs::set_spacegroup(s, g);
  EXPECT_FALSE(cs::err_symm) << s;
  return g;
}

TEST(Subgroups, SmallGroupsAndAFullOutput) {
  std::vector<cs::Space_Group> subs(10);
  int n = -1;
  cs::get_t_subgroups(built("P 1"), subs, n);
  EXPECT_EQ(n, 0);
  cs::get_t_subgroups(built("P -1"), subs, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(subs[0].multiplicity, 2);
  EXPECT_EQ(subs[0].hall_symbol, "-P 1");
  std::vector<cs::Space_Group> one(1);
  cs::get_t_subgroups(built("P 21/c"), one, n);
  EXPECT_EQ(n, 1);
  // A centred group: each subgroup keeps the centring.
  cs::get_t_subgroups(built("C 2/c"), subs, n);
  EXPECT_EQ(n, 4);
  for (int k = 0; k < n; ++k) EXPECT_EQ(subs[k].bravais_lattice, "C") << k;
}

TEST(Subgroups, MultiplicationTables) {
  std::vector<std::vector<int>> t;
  cs::set_spg_mult_table(built("P 1"), t);
  EXPECT_EQ(t, (std::vector<std::vector<int>>{{1}}));
  cs::set_spg_mult_table(built("P -1"), t);
  EXPECT_EQ(t, (std::vector<std::vector<int>>{{1, 2}, {2, 1}}));
  // C centred: products that differ by (1/2,1/2,0) are the same entry; with
  // primitive every operator counts.
  const cs::Space_Group c = built("C 2/m");
  cs::set_spg_mult_table(c, t);
  EXPECT_EQ(t.size(), 4u);
  EXPECT_FALSE(cs::err_symm);
  cs::set_spg_mult_table(c, t, true);
  EXPECT_EQ(t.size(), 8u);
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(t[0][4], 5);
  EXPECT_EQ(t[4][4], 1);  // the centring twice is a lattice translation
  // A list that is not closed.
  cs::Space_Group open = built("P 2 2 2");
  open.ops[1].tr = cs::Vec3{0.25f, 0, 0};
  cs::set_spg_mult_table(open, t);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(cs::err_symm_mess.rfind(" Problems constructing the multiplication Table", 0), 0u);
}

}  // namespace
