// The pattern record: allocation, purge and the error state.
#include <gtest/gtest.h>

#include "patterns/diffraction_patterns_mod.h"

namespace dp = diffraction_patterns_mod;

namespace {

void expect_flags(const dp::typebas& p, bool v) {
  EXPECT_EQ(p.plot_y, v);
  EXPECT_EQ(p.plot_ycalc, v);
  EXPECT_EQ(p.plot_bgr, v);
  EXPECT_EQ(p.plot_sigma, v);
  EXPECT_EQ(p.has_x, v);
  EXPECT_EQ(p.has_y, v);
  EXPECT_EQ(p.has_ycalc, v);
  EXPECT_EQ(p.has_bgr, v);
  EXPECT_EQ(p.has_sigma, v);
  EXPECT_EQ(p.has_istat, v);
}

}  // namespace

TEST(PatternRecord, AllocateGivesSixArraysOfNZeroedAndStatusOne) {
  dp::init_err_diffpatt();
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 5);
  EXPECT_FALSE(dp::err_diffpatt);
  EXPECT_EQ(p.npts, 5);
  for (const auto* v : {&p.x, &p.y, &p.sigma, &p.ycalc, &p.bgr})
    EXPECT_EQ(*v, std::vector<float>(5, 0.0f));
  EXPECT_EQ(p.istat, std::vector<int>(5, 1));
  expect_flags(p, true);
}

TEST(PatternRecord, AllocateTwiceReleasesAndZeroesAgain) {
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 4);
  p.y[2] = 7.0f;
  p.istat[0] = 0;
  p.npts = 3;
  dp::allocate_diffraction_pattern(p);
  EXPECT_EQ(p.y, std::vector<float>(3, 0.0f));
  EXPECT_EQ(p.istat, std::vector<int>(3, 1));
}

TEST(PatternRecord, AllocateRefusesZeroOrNegativeCountAndKeepsArrays) {
  struct Case {
    bool given;
    int n;
    int npts_after;
  };
  for (const Case c : {Case{false, 0, 0}, Case{true, -3, -3}, Case{true, 0, 0}}) {
    dp::init_err_diffpatt();
    dp::typebas p;
    dp::allocate_diffraction_pattern(p, 2);
    p.y[1] = 9.0f;
    if (c.given)
      dp::allocate_diffraction_pattern(p, c.n);
    else {
      p.npts = 0;
      dp::allocate_diffraction_pattern(p);
    }
    EXPECT_TRUE(dp::err_diffpatt);
    EXPECT_EQ(dp::err_diffpatt_mess, " Attempt to allocate Diffraction_Pattern with 0-dimension");
    EXPECT_EQ(p.npts, c.npts_after);
    EXPECT_EQ(p.y, (std::vector<float>{0.0f, 9.0f}));
    expect_flags(p, true);
  }
}

TEST(PatternRecord, AllocateLeavesAnEarlierErrorStanding) {
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 0);
  ASSERT_TRUE(dp::err_diffpatt);
  dp::allocate_diffraction_pattern(p, 3);
  EXPECT_TRUE(dp::err_diffpatt);
  EXPECT_FALSE(dp::err_diffpatt_mess.empty());
  dp::init_err_diffpatt();
  EXPECT_FALSE(dp::err_diffpatt);
  EXPECT_TRUE(dp::err_diffpatt_mess.empty());
}

TEST(PatternRecord, PurgeReleasesTheArraysOfEachMode) {
  struct Case {
    const char* mode;
    bool ycalc, bgr, sigma, istat;
  };  // true = kept
  const Case cases[] = {
      {"DATA", false, false, false, false},  {"data", false, false, false, false},
      {"Data ", false, false, false, false}, {"DATAS", false, false, true, false},
      {"RIETV", true, true, true, false},    {"graph", false, false, true, true},
      {"PRF", true, true, false, true},      {"DAT", true, true, true, true},
      {"", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    dp::typebas p;
    dp::allocate_diffraction_pattern(p, 3);
    p.x[0] = 1.0f;
    p.y[0] = 2.0f;
    dp::purge_diffraction_pattern(p, c.mode);
    EXPECT_EQ(p.has_ycalc && p.plot_ycalc && p.ycalc.size() == 3, c.ycalc);
    EXPECT_EQ(p.has_bgr && p.plot_bgr && p.bgr.size() == 3, c.bgr);
    EXPECT_EQ(p.has_sigma && p.plot_sigma && p.sigma.size() == 3, c.sigma);
    EXPECT_EQ(p.has_istat && p.istat.size() == 3, c.istat);
    if (!c.ycalc) {
      EXPECT_TRUE(p.ycalc.empty() && !p.has_ycalc && !p.plot_ycalc);
    }
    if (!c.istat) {
      EXPECT_TRUE(p.istat.empty() && !p.has_istat);
    }
    EXPECT_TRUE(p.has_x && p.has_y && p.plot_y);
    EXPECT_EQ(p.x[0], 1.0f);
    EXPECT_EQ(p.y[0], 2.0f);
    EXPECT_EQ(p.npts, 3);
  }
}

TEST(PatternRecord, PurgeOfAnAbsentArrayOnlyClearsItsFlags) {
  dp::typebas p;
  p.plot_sigma = true;  // a flag left standing without its array
  dp::purge_diffraction_pattern(p, "PRF");
  EXPECT_FALSE(p.plot_sigma);
  EXPECT_FALSE(p.has_sigma);
  EXPECT_TRUE(p.sigma.empty());
}
