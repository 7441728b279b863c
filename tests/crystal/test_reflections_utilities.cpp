// Tests on index triples and the rules of the reciprocal asymmetric unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "reflections_fixture.h"
#include "utilities/string_utilities.h"

namespace {

using namespace refl_test;
using ru::Hkl;

// A group of two operators, the identity and a pure translation t, enough
// for the phase test of the absence rule.
cs::Space_Group translation_group(const cs::Vec3& t) {
  // Only the counts, the centre code and the two operators are filled in, so the result suits
  // tests that look at operators and phases, not ones that choose a rule by number or Laue class.
  cs::Space_Group g;
  g.multiplicity = 2;
  g.num_ops = 2;
  g.centre_code = 1;
  const cs::Rot one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  g.ops[0] = {one, {0, 0, 0}};
  // The rotation part is the identity, so each h is its own image and the absence test comes down
  // to whether h·t is an integer.
  g.ops[1] = {one, t};
  return g;
}

TEST(IndexTests, SystematicAbsenceByPhase) {
  const auto p21 = group("P 1 1 21");
  // The screw takes x,y,z to -x,-y,z+1/2. It leaves (0,0,l) in place and adds a phase of l/2, so l
  // = 1 and l = 3 are absent and l = 2 is present. (1,0,1) goes to (-1,0,1), which is another
  // triple, so the phase sets no condition on it.
  EXPECT_TRUE(ru::hkl_absenti({0, 0, 1}, p21));
  EXPECT_FALSE(ru::hkl_absenti({0, 0, 2}, p21));
  EXPECT_FALSE(ru::hkl_absenti({1, 0, 1}, p21));
  EXPECT_TRUE(ru::hkl_absentr({0.0f, 0.0f, 3.0f}, p21));
  // Phases within 1e-4 of an integer count as integral.
  EXPECT_FALSE(ru::hkl_absenti({0, 0, 1}, translation_group({0, 0, 0.99995f})));
  // A phase of 0.99995 is 0.00005 from 1 and counts as integral; 0.9998 is 0.0002 away, outside
  // the tolerance, and makes the reflection absent.
  EXPECT_TRUE(ru::hkl_absenti({0, 0, 1}, translation_group({0, 0, 0.9998f})));
  const auto fcc = group("F m -3 m");
  // With the centring (1/2,1/2,0) the phase is 1/2 for (1,0,0) and 3/2 for (2,1,0), so both
  // vanish. For (3,1,1) the three face centrings give 2, 2 and 1, all integers.
  EXPECT_TRUE(ru::hkl_absenti({1, 0, 0}, fcc));
  EXPECT_TRUE(ru::hkl_absenti({2, 1, 0}, fcc));
  EXPECT_FALSE(ru::hkl_absenti({3, 1, 1}, fcc));
}

TEST(IndexTests, MultiplicityEquivalenceAndLists) {
  const auto p2m = group("P 1 2/m 1");
  // A general triple has the members ±(1,2,3) and ±(-1,2,-3). With k = 0 the twofold axis gives
  // the same triple as the Friedel opposite, which leaves two.
  EXPECT_EQ(ru::hkl_multi({1, 2, 3}, p2m, true), 4);
  EXPECT_EQ(ru::hkl_multi({1, 0, 3}, p2m, true), 2);
  EXPECT_EQ(ru::hkl_multr({1.0f, 0.0f, 3.0f}, p2m, true), 2);
  const auto p1 = group("P 1");
  // With the identity alone and the Friedel flag off, a triple has no partner but itself, even on
  // an axis.
  for (const Hkl& h : {Hkl{1, 2, 3}, Hkl{0, 0, 1}, Hkl{-4, 1, 0}})
    EXPECT_EQ(ru::hkl_multi(h, p1, false), 1);
  EXPECT_FALSE(ru::hkl_equivi({1, 2, 3}, {-1, -2, -3}, p1, false));
  EXPECT_TRUE(ru::hkl_equivi({1, 2, 3}, {-1, -2, -3}, p1, true));
  // A difference of 0.00005 in one index still counts as equal and one of 0.0003 does not, which
  // brackets the tolerance of the real-index comparison.
  EXPECT_TRUE(ru::hkl_equalr({1.0f, 2.0f, 3.0f}, {1.00005f, 2.0f, 3.0f}));
  EXPECT_FALSE(ru::hkl_equalr({1.0f, 2.0f, 3.0f}, {1.0003f, 2.0f, 3.0f}));

  const auto p4mmm = group("P 4/m m m");
  int n = 0;
  std::vector<Hkl> list;
  ru::hkl_equiv_listi({2, 1, 0}, p4mmm, true, n, list);
  // The list has room for two entries per operator, while n says how many distinct triples were
  // found. Read it up to n and not to its size.
  EXPECT_EQ(list.size(), 2u * p4mmm.num_ops);
  ASSERT_EQ(n, 8);
  std::vector<Hkl> got(list.begin(), list.begin() + n), want;
  // Four sign pairs in two orders give the eight members: (±2,±1,0) and (±1,±2,0).
  for (int a : {-2, 2})
    for (int b : {-1, 1}) {
      want.push_back({a, b, 0});
      want.push_back({b, a, 0});
    }
  // Both sides are sorted because the order in which the operators produce the members is not part
  // of the test.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_TRUE(ru::hkl_equivi({2, 1, 0}, {-1, 2, 0}, p4mmm));
  // Unlike asu_hkl, this searches the equivalents: (1,3,2) breaks h >= k, and its equivalent
  // (3,1,2) is returned.
  EXPECT_EQ(ru::get_hequiv_asu({1, 3, 2}, p4mmm), (Hkl{3, 1, 2}));
  EXPECT_EQ(ru::get_hequiv_asu({-1, -3, -2}, group("P 1 21/c 1")), (Hkl{1, 3, 2}));
}

TEST(IndexTests, SinThetaOverLambdaPhaseAndDirection) {
  const auto cubic = cell(4, 4, 4, 90, 90, 90);
  // The value is 1/(2d). For (1,1,1) in a cube of edge 4, 1/d is sqrt(3)/4, and half of it is
  // sqrt(3)/8; for h = 0.5 it is 0.5/8 = 0.0625.
  EXPECT_NEAR(ru::hs_i({1, 1, 1}, cubic), std::sqrt(3.0f) / 8.0f, 1e-7f);
  EXPECT_NEAR(ru::hs_r({0.5f, 0.0f, 0.0f}, cubic), 0.0625f, 1e-7f);
  const auto hex = cell(3, 3, 5, 90, 90, 120);
  EXPECT_NEAR(ru::hs_i({1, 0, 0}, hex), 1.0f / (std::sqrt(3.0f) * 3.0f),
              1e-6f);  // d100 = a sqrt(3)/2
  // The reciprocal c axis of a hexagonal cell is parallel to c, so the normal of (0,0,1) is the
  // Cartesian z direction.
  const auto u = ru::unit_cart_hkli({0, 0, 1}, hex);
  EXPECT_NEAR(u[2], 1.0f, 1e-6f);
  const auto v = ru::unit_cart_hklr({1.0f, 0.0f, 0.0f}, cubic);
  EXPECT_NEAR(v[0], 1.0f, 1e-6f);

  cs::Sym_Op op = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0.0f, 0.0f}};
  Hkl k{};
  float phase = 0;
  // A translation of 1/2 along a shifts the phase of h = 1 by 180 degrees, from 10 to 190. For h =
  // 2 the shift is a full turn, which must be taken out again so that 350 stays 350.
  ru::hkl_rpi({1, 0, 0}, 10.0f, op, k, phase);
  EXPECT_EQ(k, (Hkl{1, 0, 0}));
  EXPECT_NEAR(phase, 190.0f, 1e-3f);
  ru::hkl_rpi({2, 0, 0}, 350.0f, op, k, phase);
  EXPECT_NEAR(phase, 350.0f, 1e-3f);
  const auto p2 = group("P 1 2 1");
  // The second operator is the twofold axis along b, so this case depends on the order in which
  // the group lists its operators.
  ru::hkl_rpi({1, 2, 3}, 0.0f, p2.ops[1], k, phase);
  EXPECT_EQ(k, (Hkl{-1, 2, -3}));
}

// One triple and the result wanted of asu_hkl: the triple itself if it obeys the rule, its
// opposite if that one does, or (0,0,0) if neither does.
struct AsuCase {
  const char* symbol;
  Hkl h, want;
};

TEST(AsymmetricUnit, RulesOfTheLaueClasses) {
  // In P m m m, for example, (1,-2,3) and its opposite (-1,2,-3) both have a negative index and
  // give zero, although (1,2,3) is equivalent to them; (-1,-2,-3) is turned into (1,2,3).
  const AsuCase cases[] = {
      {"P -1", {1, 2, -3}, {-1, -2, 3}},
      {"P -1", {0, -1, 0}, {0, 1, 0}},
      {"P -1", {-2, 5, 0}, {2, -5, 0}},
      {"P 1 2/m 1", {-1, 2, 0}, {0, 0, 0}},
      {"P 1 2/m 1", {1, 2, 0}, {1, 2, 0}},
      {"P 1 2/m 1", {1, -2, 3}, {0, 0, 0}},
      {"P 1 2/m 1", {-1, -2, -3}, {1, 2, 3}},
      {"P m m m", {1, -2, 3}, {0, 0, 0}},
      {"P m m m", {-1, -2, -3}, {1, 2, 3}},
      {"P 4/m m m", {2, 3, 1}, {0, 0, 0}},
      {"P 4/m m m", {3, 2, 1}, {3, 2, 1}},
      {"P m -3 m", {3, 2, 1}, {3, 2, 1}},
      {"P m -3 m", {1, 2, 3}, {0, 0, 0}},
      // Unique axis a: h >= 0 and (k, l) up to a common sign.
      {"P 2/m 1 1", {1, 2, -3}, {0, 0, 0}},
      {"P 2/m 1 1", {1, 2, 3}, {1, 2, 3}},
      {"P 2/m 1 1", {0, -2, -3}, {0, 2, 3}},
      {"P 2/m 1 1", {0, -2, 3}, {0, -2, 3}},
      {"P 2/m 1 1", {1, -2, 0}, {0, 0, 0}},
      {"P 2/m 1 1", {-1, -2, 0}, {1, 2, 0}},
      // Rhombohedral axes: the highest member of the orbit.
      {"R -3 m:R", {3, 2, 1}, {3, 2, 1}},
      {"R -3 m:R", {1, 2, 3}, {0, 0, 0}},
      {"R -3 m:R", {-1, -2, -3}, {0, 0, 0}},
      {"R -3 m:R", {2, -1, -3}, {0, 0, 0}},
      {"R -3 m:R", {-3, 1, 2}, {3, -1, -2}},
      {"R -3 m:R", {-3, -2, -1}, {3, 2, 1}},
      {"R -3:R", {1, 3, 2}, {0, 0, 0}},
      {"R -3:R", {3, 1, 2}, {3, 1, 2}},
      {"R -3:R", {-3, -1, -2}, {3, 1, 2}},
      {"R -3:R", {3, 2, 1}, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    const auto g = group(c.symbol);
    EXPECT_EQ(ru::asu_hkl(c.h, g), c.want) << c.symbol << " " << c.h[0] << c.h[1] << c.h[2];
  }
}

// The rule routines are called directly with a class text. Leading blanks and the case of the
// letters do not matter, and an unknown text gives (0,0,0). A blank text means axis b for the
// monoclinic rule, but gives zero for the tetragonal one.
TEST(AsymmetricUnit, RuleRoutinesTakeTheirClassTexts) {
  EXPECT_EQ(ru::asu_hkl_monoclinic({-1, -2, -3}, ""), (Hkl{1, 2, 3}));  // blank: axis b
  EXPECT_EQ(ru::asu_hkl_monoclinic({-1, -2, -3}, " B"), (Hkl{1, 2, 3}));
  EXPECT_EQ(ru::asu_hkl_monoclinic({1, 2, 3}, "x"), (Hkl{0, 0, 0}));
  EXPECT_EQ(ru::asu_hkl_tetragonal({3, 2, 1}, "  4/MMM"), (Hkl{3, 2, 1}));
  EXPECT_EQ(ru::asu_hkl_tetragonal({3, 2, 1}, ""), (Hkl{0, 0, 0}));
  EXPECT_EQ(ru::asu_hkl_hexagonal({2, 1, 1}, "6/mmm"), (Hkl{2, 1, 1}));
  EXPECT_EQ(ru::asu_hkl_cubic({2, 1, 1}, "m-3x"), (Hkl{0, 0, 0}));
  EXPECT_EQ(ru::asu_hkl_trigonal({3, 2, 1}, "-3m R"), (Hkl{3, 2, 1}));
}

// Groups without a number take the rule of their Laue class (the record's
// own names of the classes included); an unknown class gives nothing.
TEST(AsymmetricUnit, GroupsWithoutNumberFollowTheirLaueClass) {
  for (const char* symbol :
       {"P m m m", "P -3 m 1", "P 3 1 2", "R -3 m:R", "R -3:R", "P 21/b 1 1", "P m -3 m"}) {
    auto g = group(symbol);
    // The cell is taken before the number is cleared, so both lists use the same cell and can
    // differ only through the choice of the rule.
    const auto x = cell_for(g);
    const auto numbered = generate(x, g, 0.0f, 0.5f);
    g.number = 0;
    const auto unnumbered = generate(x, g, 0.0f, 0.5f);
    // The sizes must agree before the loop indexes both lists with one counter; the lists must
    // also agree in order.
    ASSERT_EQ(numbered.size(), unnumbered.size()) << symbol;
    for (std::size_t i = 0; i < numbered.size(); ++i)
      EXPECT_EQ(numbered[i].h, unnumbered[i].h) << symbol;
  }
  auto g = group("P m m m");
  g.number = 0;
  g.laue_class = "xyz";
  EXPECT_EQ(ru::asu_hkl({1, 2, 3}, g), (Hkl{0, 0, 0}));
  // With no number and an unknown class each triple is mapped to (0,0,0), so nothing is generated.
  EXPECT_TRUE(generate(cell_for(g), g, 0.0f, 0.5f).empty());
}

TEST(AsymmetricUnit, TextOfTheUnit) {
  const std::string path = std::string(TESSIVAR_BINARY_DIR) + "/write_asu.txt";
  // The description of every rule, each for a group that takes it.
  struct Case {
    const char *symbol, *laue, *text;
  };
  // The groups are written and read back in this order, two records for each: a heading and the
  // line with class and text.
  const Case cases[] = {
      {"P -1", "-1", "hkl: l >=0    hk0: h >=0    0k0: k >=0"},
      {"P 1 2/m 1", "2/m", "hkl: k >=0, l >=0   hk0: h >=0"},
      {"P 1 1 2/m", "2/m", "hkl: k >=0, l >=0   h0l: h >=0"},
      {"P 2/m 1 1", "2/m", "hkl: h >=0, l >=0   0kl: l >=0"},
      {"P m m m", "mmm", "hkl: h >=0, k >=0, l >=0"},
      {"P 4/m", "4/m", "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0"},
      {"P 4/m m m", "4/mmm", "hkl: h >=0, k >=0, l >=0 and h >=k"},
      {"P -3", "-3", "hkl: h+k>0, l>0    hk0: h>0, k>=0"},
      {"P -3 1 m", "-31m", "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0"},
      {"P -3 m 1", "-3m1", "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0"},
      {"R -3:R", "-3 R",
       "hkl: h >=|k|, h >=|l|, the highest of its cyclic permutations and their opposites"},
      {"R -3 m:R", "-3m R", "hkl: h >=k >=l, h+l >0  and  hk-h: k >=0"},
      {"P 6/m", "6/m", "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0"},
      {"P 6/m m m", "6/mmm", "hkl: h >=0, k >=0, l >=0 with h >=k"},
      {"P m -3", "m-3", "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k"},
      {"P m -3 m", "m-3m", "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l"},
  };
  int unit = 0;
  string_utilities::get_logunit(unit);
  ASSERT_TRUE(string_utilities::open_unit(unit, path, string_utilities::unit_access::write));
  for (const Case& c : cases) {
    const auto g = group(c.symbol);
    ASSERT_FALSE(cs::err_symm) << c.symbol << cs::err_symm_mess;
    ru::init_err_refl();
    ru::write_asu(g, unit);
    EXPECT_FALSE(ru::err_refl) << c.symbol;
  }
  // The flag is cleared once more so that an error found after the next call belongs to the
  // unknown class.
  ru::init_err_refl();
  auto bad = group("P m m m");
  bad.number = 0;
  bad.laue_class = "xyz";
  ru::write_asu(bad, unit);
  EXPECT_TRUE(ru::err_refl);
  EXPECT_EQ(ru::err_refl_mess, " SpaceGroup Laue Wrong");
  // The unit is closed before the same unit and path are opened for reading.
  ASSERT_TRUE(string_utilities::close_unit(unit));
  ASSERT_TRUE(string_utilities::open_unit(unit, path, string_utilities::unit_access::read));
  std::string line;
  for (const Case& c : cases) {
    ASSERT_EQ(string_utilities::read_record(unit, line), 0);
    EXPECT_EQ(line, " => Reciprocal Asymmetric Unit ");
    ASSERT_EQ(string_utilities::read_record(unit, line), 0);
    std::string want = "    [" + std::string(c.laue) + "]  ";
    // The class name is padded to five characters inside the brackets: for "-1" the closing
    // bracket is at index 5 + 2 = 7, and three blanks go in before it. A name longer than five
    // would make the unsigned count wrap around.
    want.insert(5 + std::string(c.laue).size(), 5 - std::string(c.laue).size(), ' ');
    want += c.text;
    // The record is compared at its full width of 123 characters, trailing blanks included.
    want.resize(123, ' ');
    EXPECT_EQ(line, want) << c.symbol;
  }
  EXPECT_EQ(string_utilities::read_record(unit, line), -1);  // nothing for the unknown class
  string_utilities::close_unit(unit);
}

}  // namespace
