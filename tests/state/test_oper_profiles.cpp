// Flush, copy, swap, resize and sort of profile records.

#include <gtest/gtest.h>

#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"

namespace g = tvar_param_global;
using namespace tvar_oper_profiles;
using diffraction_patterns_mod::allocate_diffraction_pattern;

namespace {

// Builds a filled record whose x rises in steps of 1 from base and y from 10 * base: pattern(4, 2)
// has x 2 to 5, y 20 to 23 and xmax 5. The tests also count on the allocation for sigma, whose
// values are not set here.
typebas pattern(int n, float base, const std::string& title) {
  typebas b;
  allocate_diffraction_pattern(b, n);
  for (int i = 0; i < n; ++i) {
    b.x[i] = base + i;
    b.y[i] = 10 * base + i;
  }
  b.title = title;
  b.scat_var = "2theta";
  b.xmin = base;
  b.xmax = base + n - 1;
  b.xconv = {1.54f, 1.54f, 0.5f};
  b.monitor = 1000.f;
  return b;
}

typeadd companion(const std::string& kind, int nrefl) {
  typeadd a;
  a.FileName = "f.dat";
  a.ProfKind = kind;
  a.NRefl = nrefl;
  a.ReflXpos.assign(static_cast<std::size_t>(nrefl), 1.5f);
  // The flag has to agree with the array, so nrefl 0 gives an empty ReflXpos marked as absent.
  a.has_ReflXpos = nrefl > 0;
  a.NExclReg = 1;
  a.ExclRegMin[0] = 3.f;
  a.ExclRegMax[0] = 4.f;
  return a;
}

}  // namespace

TEST(RecordOperations, FlushReleasesXYYcalcOnly) {
  typebas b = pattern(5, 1.f, "t");
  flush_typebas(b);
  EXPECT_EQ(b.title, "");
  EXPECT_EQ(b.scat_var, "");
  EXPECT_EQ(b.npts, 0);
  EXPECT_EQ(b.xconv, (std::array<float, 3>{0, 0, 0}));
  EXPECT_FALSE(b.has_x || b.has_y || b.has_ycalc);
  EXPECT_TRUE(b.x.empty() && b.y.empty() && b.ycalc.empty());
  EXPECT_TRUE(b.has_sigma) << "sigma stays allocated";
  EXPECT_EQ(b.sigma.size(), 5u);
  EXPECT_EQ(b.monitor, 1000.f) << "the other scalars stay";

  typeadd a = companion("PRF", 3);
  flush_typeadd(a);
  EXPECT_EQ(a.ProfKind, "");
  EXPECT_EQ(a.NRefl, 0);
  EXPECT_EQ(a.NExclReg, 0);
  EXPECT_EQ(a.ExclRegMax[0], 0.f);
  EXPECT_TRUE(a.ReflXpos.empty());
  EXPECT_FALSE(a.has_ReflXpos);
}

TEST(RecordOperations, CopyIsDeepAndKeepsWhatIsAbsent) {
  typebas src = pattern(4, 2.f, "src");
  src.ycalc.clear();
  src.has_ycalc = false;
  // The target starts longer and under another title, so the copy has to shrink it from 9 points
  // to 4 and drop an array the source lacks.
  typebas dst = pattern(9, 7.f, "old");
  copy_typebas(src, dst);
  EXPECT_EQ(dst.npts, 4);
  EXPECT_EQ(dst.title, "src");
  EXPECT_FALSE(dst.has_ycalc);
  EXPECT_TRUE(dst.ycalc.empty());
  dst.x[0] = 99.f;
  EXPECT_EQ(src.x[0], 2.f) << "the two records share no storage";

  typeadd a = companion("PRF", 2), b;
  copy_typeadd(a, b);
  b.ReflXpos[0] = -1.f;
  EXPECT_EQ(a.ReflXpos[0], 1.5f);
  EXPECT_EQ(b.ProfKind, "PRF");
}

TEST(RecordOperations, SwapExchangesEverything) {
  // Lengths 3 and 6 differ, so arrays left behind by the swap would show in the sizes.
  typebas a = pattern(3, 1.f, "a"), b = pattern(6, 5.f, "b");
  swap_typebas(a, b);
  EXPECT_EQ(a.title, "b");
  EXPECT_EQ(a.npts, 6);
  EXPECT_EQ(a.x[0], 5.f);
  EXPECT_EQ(b.title, "a");
  EXPECT_EQ(b.x.size(), 3u);
}

TEST(RecordOperations, ResizeShortensAllocatedArrays) {
  typebas b = pattern(10, 0.f, "r");
  // npts is the input: resize_typebas cuts the arrays to it, so it is set first. With base 0, y[i]
  // is i, which makes y[3] = 3 the last value kept.
  b.npts = 4;
  b.ycalc.clear();
  b.has_ycalc = false;
  resize_typebas(b);
  EXPECT_EQ(b.x.size(), 4u);
  EXPECT_EQ(b.y.size(), 4u);
  EXPECT_EQ(b.y[3], 3.f);
  EXPECT_TRUE(b.ycalc.empty()) << "an absent ycalc stays absent";
  EXPECT_EQ(b.sigma.size(), 10u) << "only x, y and ycalc are resized";
}

TEST(RecordOperations, SortMovesRecordsShowFlagsAndTheProfileFileSlot) {
  // keys[k - 1] belongs to profile slot k. Mode 1 sorts upwards and mode 2 downwards: slots
  // holding p3, p1, p2 with keys 3, 1, 2 become p1, p2, p3 in mode 1.
  struct Case {
    int mode;
    std::vector<float> keys;
    std::vector<std::string> order;  // titles after the sort
  };
  const Case cases[] = {
      {1, {3, 1, 2}, {"p1", "p2", "p3"}},
      {2, {3, 1, 2}, {"p3", "p2", "p1"}},
      {1, {2, 2, 1}, {"p2", "p3", "p1"}},  // equal keys keep their order
      {3, {3, 1, 2}, {"p3", "p1", "p2"}},  // any other mode does nothing
  };
  for (const auto& c : cases) {
    // Slots count from 1 and nperfiles says how many are in use. They are refilled for each case
    // because the sort before may have moved them.
    g::nperfiles = 3;
    for (int k = 1; k <= 3; ++k) {
      // The title names the profile by its key rank in the first case.
      g::ProfileBas[k] = pattern(2, static_cast<float>(k), "");
      g::ProfileAdd[k] = companion(k == 1 ? "PRF" : "DATA", 0);
      g::ShowProfile[k] = k != 2;  // the profile with key 1 is hidden
    }
    g::ProfileBas[1].title = "p3";
    g::ProfileBas[2].title = "p1";
    g::ProfileBas[3].title = "p2";
    g::ProfilePRFactive = 1;  // the profile with key 3
    std::vector<float> key = c.keys;
    sorting_types(c.mode, key);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g::ProfileBas[k].title, c.order[k - 1]) << c.mode;
    for (int k = 1; k <= 3; ++k) {
      // In the first case p1 lands in slot 1, so ShowProfile[1] turns false, and p3 lands in slot
      // 3, so ProfilePRFactive goes from 1 to 3.
      EXPECT_EQ(g::ShowProfile[k], g::ProfileBas[k].title != "p1")
          << "the show flag moves with its profile (slot " << k << ")";
      if (g::ProfileBas[k].title == "p3") {
        EXPECT_EQ(g::ProfilePRFactive, k) << "the profile-file slot follows its profile";
        EXPECT_EQ(g::ProfileAdd[k].ProfKind, "PRF");
      }
    }
  }
  // The count is global, so it is put back to 0 for tests that run afterwards.
  g::nperfiles = 0;
}

TEST(RecordOperations, SortOfZeroOrOneProfileChangesNothing) {
  for (int n : {0, 1}) {
    g::nperfiles = n;
    g::ProfileBas[1] = pattern(2, 1.f, "only");
    // Two keys in falling order: a mode 1 sort over both would exchange them, so an unchanged key
    // shows that nothing was sorted.
    std::vector<float> key = {5.f, 1.f};
    sorting_types(1, key);
    EXPECT_EQ(key, (std::vector<float>{5.f, 1.f}));
    EXPECT_EQ(g::ProfileBas[1].title, "only");
  }
  g::nperfiles = 0;
}
