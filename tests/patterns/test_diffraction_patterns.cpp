// The pattern record: allocation, purge and the error state.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"
#include "patterns/diffraction_patterns_mod_internal.h"

namespace dp = diffraction_patterns_mod;
namespace dd = diffraction_patterns_mod::detail;

namespace {

// Checks the ten flags against one value with EXPECT, so one call reports each flag that differs;
// x and istat are checked for presence only.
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

// Small arrays, and arrays large enough to be filled on threads of their
// own, over a record whose arrays held other values before.
TEST(PatternRecord, AllocateGivesSixArraysOfNZeroedAndStatusOne) {
  for (const int n : {5, (1 << 20) + 3}) {
    // The error state is shared by all records and a successful allocation does not clear it, so
    // it is cleared before each count.
    dp::init_err_diffpatt();
    dp::typebas p;
    dp::allocate_diffraction_pattern(p, 7);
    // The 2s make stale values visible: from 7 points the arrays shrink to 5 in the first round
    // and grow to 1048579 in the second.
    for (auto* v : {&p.x, &p.y, &p.sigma, &p.ycalc, &p.bgr}) std::fill(v->begin(), v->end(), 2.f);
    dp::allocate_diffraction_pattern(p, n);
    EXPECT_FALSE(dp::err_diffpatt);
    EXPECT_EQ(p.npts, n);
    for (const auto* v : {&p.x, &p.y, &p.sigma, &p.ycalc, &p.bgr})
      EXPECT_EQ(*v, std::vector<float>(n, 0.0f)) << n;
    EXPECT_EQ(p.istat, std::vector<int>(n, 1)) << n;
    expect_flags(p, true);
  }
}

TEST(PatternRecord, AllocateTwiceReleasesAndZeroesAgain) {
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, 4);
  // Index 2 lies within the three points asked for next, so a 7 left there would show.
  p.y[2] = 7.0f;
  p.istat[0] = 0;
  p.npts = 3;
  // Without a count the allocation takes npts: the 3 set by hand gives arrays of 3, though the
  // former ones held 4.
  dp::allocate_diffraction_pattern(p);
  EXPECT_EQ(p.y, std::vector<float>(3, 0.0f));
  EXPECT_EQ(p.istat, std::vector<int>(3, 1));
}

TEST(PatternRecord, AllocateRefusesZeroOrNegativeCountAndKeepsArrays) {
  struct Case {
    // Whether the count is passed as an argument or taken from the record's npts.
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
    // A refused count is stored all the same: after -3, npts is -3 while y keeps its 2 values, so
    // after a refusal npts does not tell the size of the arrays.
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
  // The mode is matched without regard to case or a trailing blank, but not by a prefix: DATAS
  // keeps sigma where DATA drops it, and DAT releases nothing.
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
    // A kept array needs both flags and its size, but one false term is enough to satisfy an
    // expected false; the checks below therefore test each term for ycalc and istat.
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
  // PRF is a mode that drops sigma; its flags must be reset even when there is nothing to release.
  dp::purge_diffraction_pattern(p, "PRF");
  EXPECT_FALSE(p.plot_sigma);
  EXPECT_FALSE(p.has_sigma);
  EXPECT_TRUE(p.sigma.empty());
}

// A record of many points: the calculated intensity and the background are
// zeros, also where a former allocation held other values, but hold (almost)
// no memory until written; the other arrays are in memory.
TEST(PatternRecord, LargeAllocationKeepsItsZeroArraysOutOfMemory) {
  constexpr int n = 9'000'003;
  dp::typebas p;
  dp::allocate_diffraction_pattern(p, n);
  // Writing each element brings the pages into memory, so the second allocation has to give them
  // up as well as replace the 3s and -1s.
  std::fill(p.ycalc.begin(), p.ycalc.end(), 3.0f);
  std::fill(p.bgr.begin(), p.bgr.end(), -1.0f);
  dp::allocate_diffraction_pattern(p, n);
  const long page = sysconf(_SC_PAGESIZE);
  // Resident pages of the array, counted with mincore (before any read of it).
  auto resident = [&](const auto& v) {
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    // mincore takes only an address on a page boundary, so the start is rounded down and the
    // length grows by the same bytes: data 16 bytes into a page gives the array's bytes plus 16.
    const std::uintptr_t b = at & ~static_cast<std::uintptr_t>(page - 1);
    const std::size_t len = at + v.size() * sizeof(v[0]) - b;
    // One byte per page, the last partial page included.
    std::vector<unsigned char> in((len + page - 1) / page);
    // The -1 of a failed call cannot pass the two EXPECT_GT checks below.
    if (mincore(reinterpret_cast<void*>(b), len, in.data()) != 0) return -1L;
    // Only the lowest bit of each byte tells whether the page is resident.
    return static_cast<long>(
        std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
  };
  // With pages of 4096 bytes, 36000012 bytes are 8789 whole pages: the zero arrays must stay below
  // 878 resident pages, the others above 8787.
  const long pages = static_cast<long>(n * sizeof(float) / page);
  EXPECT_LT(resident(p.ycalc), pages / 10);
  EXPECT_LT(resident(p.bgr), pages / 10);
  EXPECT_GT(resident(p.x), pages - 2);
  EXPECT_GT(resident(p.istat), pages - 2);
  ASSERT_EQ(p.ycalc.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(p.bgr.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(std::count(p.ycalc.begin(), p.ycalc.end(), 0.0f), n);
  EXPECT_EQ(std::count(p.bgr.begin(), p.bgr.end(), 0.0f), n);
}

// The range of the intensities is that of "if (y < ymin) ymin = y" over the
// points in order, whatever the number of points: values that are not
// numbers are passed over and the sign of a zero is that of the first zero.
TEST(PatternRecord, IntensityRangeAsThePointsInOrderGiveIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A pair of zeros compares equal, so the first one stays: -0 then 0 after negative values gives
  // a maximum of -0. Both infinities count as values.
  std::vector<std::vector<float>> cases = {
      {3},
      {nan, nan, nan},
      {nan, 2, nan, -1, 5, nan, 7, 0, 1, nan, -3, 4},
      {0.0f, -0.0f, 1, 2, 3, 4, 5, 6, 7, 8},
      {5, 4, 3, 2, 1, 9, 8, 7, -0.0f, 0.0f, 6},
      {-1, -2, -3, -4, -5, -6, -7, -8, -0.0f, 0.0f, -9},
      {-1, -2, -3, -4, -5, -6, -7, -8, 0.0f, -0.0f},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, inf, -inf, 0},
  };
  std::vector<float> many(1001);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<float>((i * 7919) % 1009);
  // The minimum is put in the last point, which is left over after 125 blocks of eight, so a scan
  // that drops the remainder misses it.
  many[1000] = -0.5f;
  cases.push_back(many);
  for (const auto& y : cases) {
    dp::typebas p;
    p.y = y;
    // The record is not allocated here, so npts has to be set to match y.
    p.npts = static_cast<int>(y.size());
    dd::y_range(p);
    // With no number among the points both limits keep these starting values, and y_range must
    // give the same.
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    for (const float v : y) {
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    // EXPECT_EQ takes 0 and -0 as equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(p.ymin), std::signbit(lo)) << y.size();
    EXPECT_EQ(p.ymin, lo) << y.size();
    EXPECT_EQ(std::signbit(p.ymax), std::signbit(hi)) << y.size();
    EXPECT_EQ(p.ymax, hi) << y.size();
  }
}
