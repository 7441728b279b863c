// The settings table and its lookups.
#include "symmetry/symmetry_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace st = symmetry_tables;

TEST(SpgrInfo, FillsOnceWith612RowsInNumberOrder) {
  st::remove_spgr_info();
  EXPECT_TRUE(st::Spgr_Info.empty());
  st::set_spgr_info();
  ASSERT_EQ(st::Spgr_Info.size(), 612u);
  const auto* first = st::Spgr_Info.data();
  st::set_spgr_info();
  EXPECT_EQ(st::Spgr_Info.data(), first);  // refilled in place, not allocated again
  int prev = 1;
  std::set<int> numbers;
  for (const auto& r : st::Spgr_Info) {
    EXPECT_GE(r.number, prev);
    prev = r.number;
    numbers.insert(r.number);
    EXPECT_LE(r.hm.size(), 12u);
    EXPECT_LE(r.hall.size(), 16u);
    EXPECT_LE(r.setting.size(), 5u);
  }
  EXPECT_EQ(numbers.size(), 230u);
  st::remove_spgr_info();
  st::remove_spgr_info();  // nothing to free: no effect
  EXPECT_TRUE(st::Spgr_Info.empty());
}

TEST(SpgrInfo, RowsAtTheirPositions) {
  st::set_spgr_info();
  struct Case {
    int position;
    const char* hm;
    const char* hall;
    const char* setting;
  };
  const Case cases[] = {
      {1, "P 1", "P 1", ""},
      {211, "P N M 21", "P 2bc -2bc", "ba-c"},
      {213, "P 21 N M", "P -2 2ac", "-cba"},
      {215, "P M 21 N", "P -2ab -2", "a-cb"},
      {375, "B A M B", "-B 2b 2b", "bca"},
      {429, "C 4 2 21", "C 4b 2", ""},
      {457, "C -4 B 2", "C -4 2b", ""},
      {463, "F -4 D 2", "F -4 -2cd", ""},
      {612, "I A 3 D", "-I 4bd 2c 3", ""},
  };
  for (const Case& c : cases) {
    const auto& r = st::Spgr_Info[c.position - 1];
    EXPECT_EQ(r.hm, c.hm) << c.position;
    EXPECT_EQ(r.hall, c.hall) << c.position;
    EXPECT_EQ(r.setting, c.setting) << c.position;
  }
}
