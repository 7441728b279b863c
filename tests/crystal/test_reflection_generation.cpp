// The generators: limits, order, capacity, the common samples and the ranges
// that are refused.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "reflections_fixture.h"
#include "utilities/string_utilities.h"

namespace {

using namespace refl_test;
using ru::Hkl;

// Keeps the order of the list, so comparing two results checks both which reflections were
// generated and how they were sorted.
std::vector<Hkl> indices(const std::vector<ru::Hkl_Reflect>& list) {
  std::vector<Hkl> out;
  for (const auto& r : list) out.push_back(r.h);
  return out;
}

// Gives sin(theta)/lambda. Dividing by 360 instead of 180 halves the angle on the way to radians:
// 10 degrees at 1.5406 gives sin(5 deg)/1.5406, about 0.0566.
float s_of_2theta(float two_theta, float lambda) {
  return std::sin(two_theta * float(M_PI) / 360.0f) / lambda;
}

TEST(ReflectionGeneration, CapacityEstimate) {
  // The estimate is the volume of a sphere of radius 2s times the cell volume, with 5 percent
  // added: 8 * 0.125 * 1.05 * 4 * pi * 100 / 3 = 439.8, cut to 439.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f), 439);
  // A multiplicity of 0 or 1 leaves the estimate undivided, so zero is no division by zero.
  for (int m : {0, 1}) EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, nullptr, &m), 439);
  const int four = 4;
  // 439.8 / 4 = 109.95, cut to 109.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, nullptr, &four), 109);
  const float smin = 0.25f;
  // The inner sphere is subtracted without the 5 percent margin: (1.05 - 0.125) * 418.88 = 387.5,
  // cut to 387.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, &smin),
            static_cast<int>((8 * 0.125 * double(1.05f) - 8 * 0.015625) * 4 * M_PI * 100 / 3));
  // Converting an infinite or NaN float to int is undefined in C++, so these inputs need answers
  // of their own: the largest int and zero.
  EXPECT_EQ(ru::get_maxnumref(std::numeric_limits<float>::infinity(), 100.0f), INT_MAX);
  EXPECT_EQ(ru::get_maxnumref(std::nanf(""), 100.0f), 0);
}

// Copper with Cu K-alpha over 10 to 120 degrees 2theta: six reflections.
// The estimate sized for the group gives room for three of them; the list is
// then reported incomplete, while the bound of the index box holds them all.
TEST(ReflectionGeneration, CopperComesOutWhole) {
  const auto g = group("F m -3 m");
  const auto x = cell(3.615f, 3.615f, 3.615f, 90, 90, 90);
  // The limits are about 0.0566 and 0.5621. The last line inside is (4,0,0) at 4 / (2 * 3.615) =
  // 0.5533; the next one F centring allows, (3,3,1), lies at 0.6029.
  const float smin = s_of_2theta(10, 1.5406f), smax = s_of_2theta(120, 1.5406f);
  const auto list = generate(x, g, smin, smax);
  EXPECT_FALSE(ru::err_refl) << ru::err_refl_mess;
  EXPECT_EQ(indices(list),
            (std::vector<Hkl>{{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}, {4, 0, 0}}));
  // How many symmetry-equivalent indices each reflection stands for: 8 sign choices for (1,1,1), 6
  // for (2,0,0), 24 for (3,1,1).
  const std::vector<int> mult = {8, 6, 12, 24, 8, 6};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].mult, mult[i]);
  EXPECT_NEAR(list[0].s, std::sqrt(3.0f) / (2 * 3.615f), 1e-6f);

  // Even with 0.2 added to smax the sphere holds about 736 points; divided by the 192 general
  // positions of the group that is 3.8, cut to 3. Low multiplicities such as 6 and 8 make the true
  // list longer than this quotient.
  const int estimate = ru::get_maxnumref(smax + 0.2f, x.cell_volume, nullptr, &g.multiplicity);
  // Were the estimate large enough, the call below would cut nothing and the checks on the error
  // would lose their meaning.
  ASSERT_LT(estimate, 6);
  std::vector<ru::Hkl_Reflect> small(static_cast<std::size_t>(estimate));
  int n = 0;
  ru::hkl_uni_reflect(x, g, true, smin, smax, "s", n, small);
  EXPECT_EQ(n, estimate);
  EXPECT_TRUE(ru::err_refl);
  EXPECT_NE(ru::err_refl_mess.find("incomplete"), std::string::npos);
}

TEST(ReflectionGeneration, LimitsInEitherOrderAndAsSpacings) {
  const auto g = group("P 1 21/c 1");
  const auto x = cell(5.1f, 6.3f, 7.7f, 90, 104, 90);
  const auto a = generate(x, g, 0.1f, 0.5f);
  const auto b = generate(x, g, 0.5f, 0.1f);
  EXPECT_EQ(indices(a), indices(b));
  // The ten spare records let a result that is too long show up in n instead of being cut to the
  // expected size.
  std::vector<ru::Hkl_Reflect> c(a.size() + 10);
  int n = 0;
  ru::hkl_uni_reflect(x, g, true, 1.0f, 5.0f, "r", n, c);  // d from 1 to 5: s from 0.1 to 0.5
  c.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(indices(a), indices(c));
  // Neighbours may share the same s, so the order is only non-decreasing.
  for (std::size_t i = 1; i < a.size(); ++i) EXPECT_LE(a[i - 1].s, a[i].s);
}

TEST(ReflectionGeneration, LimitsAreIncluded) {
  const auto g = group("P m -3 m");
  const auto x = cell(4, 4, 4, 90, 90, 90);
  // s(h00) is h / (2 * 4). Both 0.125 and 0.25 are exact in binary, so this tests the comparison
  // at the limits and not rounding.
  const auto list = generate(x, g, 0.125f, 0.25f);  // s(100) and s(200) exactly
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front().h, (Hkl{1, 0, 0}));
  EXPECT_EQ(list.back().h, (Hkl{2, 0, 0}));
}

TEST(ReflectionGeneration, HalfPlanesOfTheLowGroups) {
  const auto triclinic = generate(cell(4.1f, 5.2f, 6.3f, 81, 95, 103), group("P -1"), 0.0f, 0.4f);
  int plane = 0;
  for (const auto& r : triclinic) {
    // In P -1 a reflection and its negative are equivalent, so half of the indices suffice: l > 0,
    // and in the plane l = 0 either h > 0, or h = 0 with k > 0. This keeps (1,-2,0) and drops
    // (-1,2,0), and excludes (0,0,0).
    EXPECT_GE(r.h[2], 0);
    if (r.h[2] == 0) {
      ++plane;
      EXPECT_TRUE(r.h[0] > 0 || (r.h[0] == 0 && r.h[1] > 0)) << r.h[0] << " " << r.h[1];
    }
  }
  // Makes sure the rule for the plane l = 0 was really exercised.
  EXPECT_GT(plane, 4);
  const auto p312 = generate(cell(5.1f, 5.1f, 7.3f, 90, 90, 120), group("P 3 1 2"), 0.0f, 0.4f);
  // The half with l >= 0 does not serve for this group: some representatives must have a negative
  // l.
  EXPECT_TRUE(std::any_of(p312.begin(), p312.end(), [](const auto& r) { return r.h[2] < 0; }));
}

TEST(ReflectionGeneration, ShortCapacityKeepsTheFirstInLoopOrder) {
  const auto g = group("P m m m");
  const auto x = cell(5.1f, 6.2f, 7.3f, 90, 90, 90);
  const auto all = generate(x, g, 0.0f, 0.45f);
  // The shortened run below has room for ten, so the whole list must be clearly longer for a cut
  // to take place.
  ASSERT_GT(all.size(), 20u);
  std::vector<ru::Hkl_Reflect> gen(all.size());
  int n = 0;
  // hkl_gen leaves its result in loop order, whereas hkl_uni_reflect sorts by s; this list is
  // therefore the reference for which records a cut must keep.
  ru::hkl_gen(x, g, true, 0.0f, 0.45f, n, gen);
  ASSERT_EQ(n, static_cast<int>(all.size()));
  EXPECT_FALSE(ru::err_refl);
  // Arrays compare element by element from h on, and the strict comparison also rules out
  // duplicates.
  for (int i = 1; i < n; ++i) EXPECT_LT(gen[i - 1].h, gen[i].h);  // loop order: h, k, l ascending

  std::vector<ru::Hkl_Reflect> some(10);
  ru::hkl_uni_reflect(x, g, true, 0.0f, 0.45f, "s", n, some);
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(ru::err_refl);
  std::vector<ru::Hkl_Reflect> first(gen.begin(), gen.begin() + 10);
  // The ten kept records come back sorted by s. Sorting both sides by index removes that
  // difference, so only the choice of reflections is compared: the first ten generated, not the
  // ten of lowest s.
  std::sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.h < b.h; });
  std::sort(some.begin(), some.end(), [](const auto& a, const auto& b) { return a.h < b.h; });
  EXPECT_EQ(indices(first), indices(some));

  std::vector<ru::Hkl_Reflect> none;
  // With no room at all, n = 0 comes with the error set; the empty range below gives the same n
  // without an error. Callers need the flag to tell the two apart.
  ru::hkl_uni_reflect(x, g, true, 0.0f, 0.45f, "s", n, none);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ru::err_refl);
  // An empty range is complete.
  std::vector<ru::Hkl_Reflect> room(5, ru::Hkl_Reflect{{9, 9, 9}, 1, 1.0f});
  // The smallest s of this cell is 1 / (2 * 7.3) = 0.068, from (0,0,1), so nothing lies between
  // 0.01 and 0.02. The records already in the list must stay as they were.
  ru::hkl_uni_reflect(x, g, true, 0.01f, 0.02f, "s", n, room);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(ru::err_refl);
  EXPECT_EQ(room[0].h, (Hkl{9, 9, 9}));
}

TEST(ReflectionGeneration, VariantsFillTheirRecords) {
  const auto g = group("I 41/a");
  const auto x = cell(5.1f, 5.1f, 11.3f, 90, 90, 90);
  const auto base = generate(x, g, 0.05f, 0.5f);
  ru::Reflection_List list;
  // The 1000 is a capacity only: Ref ends up with exactly nref records.
  ru::hkl_uni_refllist(x, g, true, 0.05f, 0.5f, "s", 1000, list);
  ASSERT_EQ(list.nref, static_cast<int>(base.size()));
  ASSERT_EQ(list.Ref.size(), base.size());
  std::vector<ru::Hkl_Reflection> refl(base.size() + 3);
  // A mark in the last of three surplus records, read again below, shows that the call writes
  // nothing to it.
  refl.back().fobs = 7.0f;
  int n = 0;
  ru::hkl_uni_reflection(x, g, true, 0.05f, 0.5f, "s", n, refl);
  ASSERT_EQ(n, list.nref);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(list.Ref[i].h, base[i].h);
    EXPECT_EQ(list.Ref[i].mult, base[i].mult);
    EXPECT_EQ(list.Ref[i].fobs, 0.0f);
    EXPECT_EQ(refl[i].h, base[i].h);
  }
  EXPECT_EQ(refl.back().fobs, 7.0f);

  // A list for single crystals holds every equivalent as a record of its own, so it needs far more
  // room than the unique list.
  std::vector<ru::Hkl_Reflect> sphere(20000);
  ru::hkl_gen_sxtal(x, g, 0.3f, n, sphere);
  sphere.resize(static_cast<std::size_t>(n));
  int expected = 0;
  // Each unique reflection stands for mult members of the sphere, so the multiplicities up to the
  // same limit must add up to n. The base list cannot serve here, as it covers another range.
  for (const auto& r : generate(x, g, 0.0f, 0.3f)) expected += r.mult;
  EXPECT_EQ(n, expected);
  for (const auto& r : sphere) {
    EXPECT_EQ(r.mult, 1);
    // The sphere is not reduced by symmetry, so the negative of each reflection must be present
    // too.
    const Hkl minus = {-r.h[0], -r.h[1], -r.h[2]};
    EXPECT_TRUE(
        std::any_of(sphere.begin(), sphere.end(), [&](const auto& q) { return q.h == minus; }));
  }
}

// The bound sizes lists with nothing cut and little to spare.
TEST(ReflectionGeneration, BoundOfTheIndexBox) {
  struct Case {
    const char* symbol;
    ct::Cryst_Cell x;
  };
  const Case cases[] = {{"P 1 21/c 1", cell(25, 30, 35, 90, 100, 90)},
                        {"F m -3 m", cell(3.615f, 3.615f, 3.615f, 90, 90, 90)},
                        {"P -1", cell(4.1f, 5.2f, 6.3f, 81, 95, 103)},
                        {"R -3 m:R", cell(5.3f, 5.3f, 5.3f, 77, 77, 77)},
                        {"P 3 1 2", cell(5.1f, 5.1f, 7.3f, 90, 90, 120)}};
  for (const auto& c : cases) {
    const auto g = group(c.symbol);
    // Takes the same limits as the generate call below, since the bound holds only for the range
    // it was asked about.
    const int bound = ru::get_maxnumref_hkl(c.x, g, 0.0f, 0.63f);
    std::vector<ru::Hkl_Reflect> sphere(static_cast<std::size_t>(8 * bound + 100));
    int n = 0;
    ru::hkl_gen_sxtal(c.x, g, 0.63f, n, sphere);
    const auto list = generate(c.x, g, 0.0f, 0.63f);
    EXPECT_FALSE(ru::err_refl) << c.symbol;
    // A caller may allocate exactly this many records, so a bound even one too small would lose a
    // reflection.
    EXPECT_GE(bound, static_cast<int>(list.size())) << c.symbol;
    EXPECT_LE(bound, n + 100) << c.symbol;  // never more than the whole sphere
  }
}

// Limits that leave the index range unbounded or too large to scan.
TEST(ReflectionGeneration, UnboundedRangesAreRefused) {
  const auto g = group("P m m m");
  const auto x = cell(5.1f, 6.2f, 7.3f, 90, 90, 90);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float v1, v2;
    const char* code;
    const char* words;
  };
  // With code "r" the limits are spacings and s = 1/(2d), so d = 0 means an infinite s. The 3000
  // is finite but spans too many indices to scan: h alone would reach 2 * 5.1 * 3000 = 30600.
  const Case cases[] = {{0.1f, inf, "s", "Unbounded"},
                        {0.0f, 2.0f, "r", "Unbounded"},  // d reaching 0
                        // a limit that is not a number bounds nothing
                        {std::nanf(""), 0.5f, "s", "not a number"},
                        {0.1f, std::nanf(""), "s", "not a number"},
                        {std::nanf(""), 2.0f, "r", "not a number"},
                        {0.1f, 3000.0f, "s", "Too many reflections"}};
  for (const auto& c : cases) {
    // The (7,7,7) filling and the n of -1 are marks: after a refusal n must have been set to 0 and
    // the list left alone.
    std::vector<ru::Hkl_Reflect> list(100, ru::Hkl_Reflect{{7, 7, 7}, 1, 1.0f});
    int n = -1;
    ru::hkl_uni_reflect(x, g, true, c.v1, c.v2, c.code, n, list);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ru::err_refl);
    EXPECT_NE(ru::err_refl_mess.find(c.words), std::string::npos) << ru::err_refl_mess;
    EXPECT_EQ(list[0].h, (Hkl{7, 7, 7}));
    // The bound refuses the same limits with 0, so a caller that sizes its list from it must read
    // the error flag as well and not take 0 for an empty range.
    EXPECT_EQ(ru::get_maxnumref_hkl(x, g, c.v1, c.v2, c.code), 0);
    if (std::string(c.code) == "s") {  // hkl_gen takes s limits only
      ru::hkl_gen(x, g, true, c.v1, c.v2, n, list);
      EXPECT_EQ(n, 0);
      EXPECT_TRUE(ru::err_refl);
    }
  }
  std::vector<ru::Hkl_Reflect> list(10);
  // This generator has no lower limit, so its single limit needs its own check for NaN.
  int n = -1;
  ru::hkl_gen_sxtal(x, g, std::nanf(""), n, list);
  EXPECT_EQ(n, 0);
  EXPECT_NE(ru::err_refl_mess.find("not a number"), std::string::npos) << ru::err_refl_mess;
}

// A request past what a plot can show is refused before anything is
// allocated, with the count in the message; so is a box the single-precision
// index limits would once have cut short (a cell long in one direction).
TEST(ReflectionGeneration, RequestsPastTheBoundAreRefusedWithTheirCount) {
  struct Case {
    const char* symbol;
    ct::Cryst_Cell x;
    float smax;
    // Matched as the beginning of the number only, so the remaining digits are free to change.
    const char* count;  // the count the message names
  };
  // In the first case the sphere of radius 20 holds 4/3 * pi * 8000 * 8000, about 268 million
  // points, and half of them, 134 million, are unique in P 1. At 2.6 the same sum gives about 2.36
  // million, just past the bound. In the long cell h runs to 2 * 2e7 * 0.5 = 20 million, beyond
  // 2^24, above which a float no longer holds every integer.
  const Case cases[] = {
      {"P 1", cell(20, 20, 20, 90, 90, 90), 10.0f, "up to 134"},  // minutes and gigabytes before
      {"P 1", cell(20, 20, 20, 90, 90, 90), 2.6f, "up to 23"},
      {"P m m m", cell(2.0e7f, 1, 1, 90, 90, 90), 0.5f, "about "},
      {"F m -3 m", cell(60, 60, 60, 90, 90, 90), 5.0f, "up to 11"},
  };
  for (const auto& c : cases) {
    const auto g = group(c.symbol);
    std::vector<ru::Hkl_Reflect> list(10);
    int n = -1;
    ru::hkl_uni_reflect(c.x, g, true, 0.0f, c.smax, "s", n, list);
    EXPECT_TRUE(ru::err_refl) << c.symbol;
    EXPECT_EQ(n, 0) << c.symbol;
    EXPECT_NE(ru::err_refl_mess.find(std::string("Too many reflections: ") + c.count),
              std::string::npos)
        << ru::err_refl_mess;
    // The message must also name the bound itself, so that the user sees how far the request goes
    // past it.
    EXPECT_NE(ru::err_refl_mess.find("2000000"), std::string::npos) << ru::err_refl_mess;
    EXPECT_EQ(ru::get_maxnumref_hkl(c.x, g, 0.0f, c.smax), 0);
    EXPECT_TRUE(ru::err_refl);
    // Each entry point has to refuse by itself, since callers may use any of them without asking
    // for the bound first.
    ru::hkl_gen(c.x, g, true, 0.0f, c.smax, n, list);
    EXPECT_TRUE(ru::err_refl);
    ru::hkl_gen_sxtal(c.x, g, c.smax, n, list);
    EXPECT_TRUE(ru::err_refl);
    ru::Reflection_List rl;
    ru::hkl_uni_refllist(c.x, g, true, 0.0f, c.smax, "s", 100, rl);
    EXPECT_TRUE(ru::err_refl);
    EXPECT_EQ(rl.nref, 0);
  }
  // Below the bound the same cell generates.
  const auto p1 = group("P 1");
  const auto x = cell(20, 20, 20, 90, 90, 90);
  // At s = 1 the half sphere holds about 134 thousand points, well under two million. The success
  // must also clear the error left by the refusals above.
  EXPECT_GT(ru::get_maxnumref_hkl(x, p1, 0.0f, 1.0f), 100000);
  EXPECT_FALSE(ru::err_refl);
}

// A cell that contradicts the metric of the group's setting, or whose edge
// is negative or not finite, is refused with a message.
TEST(ReflectionGeneration, CellsThatContradictTheGroupAreRefused) {
  struct Case {
    const char* symbol;
    // Edges a, b, c, then the angles alpha, beta, gamma in degrees.
    std::array<float, 6> p;
    const char* words;
  };
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  // Each cell breaks a condition of its group's setting, or has an impossible edge. The setting
  // decides which angle is free: beta = 100 is fine in P 1 21/c 1, where alpha = 80 is the fault,
  // but not in P 1 1 21/b, where gamma is the free one.
  const Case cases[] = {
      {"P 63/m m c", {3, 3, 5, 90, 90, 90}, "gamma = 120"},
      {"P 63/m m c", {3, 3.2f, 5, 90, 90, 120}, "a = b"},
      {"F m -3 m", {4, 4, 4.5f, 90, 90, 90}, "a = b = c"},
      {"I 41/a m d", {4, 4, 9, 90, 91, 90}, "alpha = beta = gamma = 90"},
      {"P 1 21/c 1", {4, 5, 6, 80, 100, 90}, "alpha = gamma = 90"},
      {"P 1 1 21/b", {4, 5, 6, 90, 100, 90}, "alpha = beta = 90"},
      {"R -3 m:R", {5, 5, 5, 70, 71, 70}, "alpha = beta = gamma"},
      {"P n m a", {5, 6, 7, 90, 90, 100}, "alpha = beta = gamma = 90"},
      {"P 1", {-5, 6, 7, 90, 90, 90}, "edge"},
      {"P 1", {5, nan, 7, 90, 90, 90}, "edge"},
      {"P 1", {5, 6, inf, 90, 90, 90}, "edge"},
  };
  for (const auto& c : cases) {
    const auto g = group(c.symbol);
    ct::Cryst_Cell x;
    ct::set_crystal_cell({c.p[0], c.p[1], c.p[2]}, {c.p[3], c.p[4], c.p[5]}, x);
    // The cell may be refused here already or only by the generator. The message is copied now and
    // replaced if the generator is the one to refuse, so the words are looked for in whichever
    // spoke.
    std::string mess = ct::err_crys_mess;
    if (!ct::err_crys) {
      std::vector<ru::Hkl_Reflect> list(1000);
      int n = -1;
      ru::hkl_uni_reflect(x, g, true, 0.0f, 0.5f, "s", n, list);
      EXPECT_TRUE(ru::err_refl) << c.symbol;
      EXPECT_EQ(n, 0);
      // The bound must refuse the cell as well, or a caller would size a list for a cell the
      // generator rejects.
      EXPECT_EQ(ru::get_maxnumref_hkl(x, g, 0.0f, 0.5f), 0);
      EXPECT_TRUE(ru::err_refl);
      mess = ru::err_refl_mess;
    }
    EXPECT_NE(mess.find(c.words), std::string::npos) << c.symbol << ": " << mess;
  }
}

TEST(ReflectionGeneration, ListReport) {
  const std::string path = std::string(TESSIVAR_BINARY_DIR) + "/reflist.txt";
  // Runs the given writer on a fresh unit and returns what it wrote, line by line. The unit is
  // closed before it is opened again for reading, so that the report is complete in the file.
  auto read_all = [&](auto write) {
    int unit = 0;
    string_utilities::get_logunit(unit);
    EXPECT_TRUE(string_utilities::open_unit(unit, path, string_utilities::unit_access::write));
    write(unit);
    string_utilities::close_unit(unit);
    string_utilities::open_unit(unit, path, string_utilities::unit_access::read);
    std::vector<std::string> lines;
    std::string line;
    while (string_utilities::read_record(unit, line) == 0) lines.push_back(line);
    string_utilities::close_unit(unit);
    return lines;
  };
  ru::Reflection_List list;
  const int two = 2;
  // With a count, the list starts with that many records, ready to be filled by index.
  ru::init_reflist(list, &two);
  list.Ref[0].h = {1, -2, 3};
  list.Ref[0].mult = 4;
  list.Ref[0].s = 0.25f;
  list.Ref[0].fobs = 10.0f;
  list.Ref[0].fcalc = 7.5f;
  // Only the indices are set here; this record is there to separate the extremes: h from -4 to 1,
  // k from -2 to 0, l from 1 to 3.
  list.Ref[1].h = {-4, 0, 1};
  const std::string nuc = "NUC";
  auto lines = read_all([&](int u) { ru::write_reflist_info(list, u, &nuc); });
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
  // The last column is the difference of observed and calculated values, 10 - 7.5 = 2.5.
  EXPECT_EQ(lines[7],
            "   1  -2   3    4     0.25000    10.00000     0.00000     7.50000     2.50000");
  EXPECT_EQ(lines[11], " => Number of Reflections:      2");
  // The extremes are taken for each index on its own, so H_max comes from the first reflection and
  // K_max from the second.
  EXPECT_EQ(lines[12], " => H_max:    1    K_max:    0    L_max:    3");
  EXPECT_EQ(lines[13], " => H_min:   -4    K_min:   -2    L_min:    1");

  // Without a count the list is emptied, so the two records above are gone.
  ru::init_reflist(list);
  lines = read_all([&](int u) { ru::write_reflist_info(list, u); });
  EXPECT_EQ(lines[0], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
  EXPECT_EQ(lines[7], " => Number of Reflections:      0");
  // With no reflections the starting values of the extremes do not fit the field of four
  // characters, which is then filled with asterisks as a Fortran edit does.
  EXPECT_EQ(lines[8], " => H_max: ****    K_max: ****    L_max: ****");
}

}  // namespace
