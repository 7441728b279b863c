// The settings table and its lookups.
#include "symmetry/symmetry_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace st = symmetry_tables;

// Checks the settings table Spgr_Info: its filling and release, rows at fixed positions, and the
// lookups by number, Hermann-Mauguin symbol and Hall symbol. The lookups return a position counted
// from 1, or 0 for no match, so a found row is read at p - 1. The table is global and shared by
// the tests, and this one leaves it empty. Tests that index it directly therefore call
// set_spgr_info first, while the two lookup tests rely on the table being filled by the time they
// read the row found.
TEST(SpgrInfo, FillsOnceWith612RowsInNumberOrder) {
  st::remove_spgr_info();
  EXPECT_TRUE(st::Spgr_Info.empty());
  st::set_spgr_info();
  ASSERT_EQ(st::Spgr_Info.size(), 612u);
  const auto* first = st::Spgr_Info.data();
  st::set_spgr_info();
  EXPECT_EQ(st::Spgr_Info.data(), first);  // refilled in place, not allocated again
  // Neighbours may share a number, since 612 rows cover 230 groups; only a step backwards fails.
  // Starting at 1 also rejects a first row numbered below 1.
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
  // Positions count from 1: position 211 is read from element 210. A row inserted or dropped
  // earlier in the table would shift these and fail here.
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

TEST(SpgrInfo, LookupByNumberTakesTheDefaultSetting) {
  struct Case {
    int number;
    const char* hm;
  };
  // Where a group has several rows, the expected one is pinned: 48 gives the row marked :1, 146
  // the plain "R 3" rather than "R 3:R", and 14 the full symbol rather than "P 21/C".
  const Case cases[] = {{1, "P 1"},   {14, "P 1 21/C 1"}, {48, "P N N N:1"},
                        {146, "R 3"}, {15, "C 1 2/C 1"},  {230, "I A -3 D"}};
  for (const Case& c : cases) {
    const int p = st::spgr_info_by_number(c.number);
    // Stops the test on 0, which would otherwise index element -1 in the next line.
    ASSERT_GT(p, 0) << c.number;
    EXPECT_EQ(st::Spgr_Info[p - 1].hm, c.hm) << c.number;
  }
  // 0 and 231 lie just outside the valid numbers 1 to 230.
  EXPECT_EQ(st::spgr_info_by_number(0), 0);
  EXPECT_EQ(st::spgr_info_by_number(231), 0);
}

TEST(SpgrInfo, LookupBySymbols) {
  struct Case {
    const char* symbol;
    bool hall;
    const char* hm;  // expected row, nullptr for no match
  };
  // Letter case and trailing blanks do not matter, but leading and inner blanks do: "p 21/c"
  // matches, "P21/C" does not.
  const Case cases[] = {
      {"P 21/C", false, "P 21/C"},
      {"p 21/c", false, "P 21/C"},
      {"P 21/c              ", false, "P 21/C"},  // padded as the library passes it
      {"P21/C", false, nullptr},                  // blanks inside count
      {" P 21/C", false, nullptr},
      {"P 42/N B C:1", false, "P 42/N B C:1"},
      {"P M 3 M", false, "P M 3 M"},
      {"-P 2ybc", true, "P 1 21/C 1"},  // first row of the Hall symbol
      {"-p 2YBC", true, "P 1 21/C 1"},
      {"P 32 2c (0 0 -1)", true, "P 32 1 2"},
      {"P 3 2\"", true, "P 3 2 1"},
      {"-I 2yc", true, "I 1 2/C 1"},
      {"Q 1", true, nullptr},
  };
  for (const Case& c : cases) {
    const int p = c.hall ? st::spgr_info_by_hall(c.symbol) : st::spgr_info_by_hm(c.symbol);
    if (c.hm == nullptr) {
      EXPECT_EQ(p, 0) << c.symbol;
    } else {
      ASSERT_GT(p, 0) << c.symbol;
      EXPECT_EQ(st::Spgr_Info[p - 1].hm, c.hm) << c.symbol;
    }
  }
}

// Row 113 once held "I 1 2/C 1 = -I 2yc" under No. 13, although -I 2yc is a
// cell of No. 15 (C 1 2/c 1 with cell choice 3 and reversed axes): a search
// for either symbol built a group numbered 13 with the operations of No. 15.
// The row now holds a B-centred cell of No. 13 and both symbols find the
// No. 15 row; every row keeps its position.
TEST(SpgrInfo, Row113IsACellOfGroup13) {
  st::set_spgr_info();
  // Element 112 is row 113.
  const auto& r = st::Spgr_Info[112];
  EXPECT_EQ(r.number, 13);
  EXPECT_EQ(r.hm, "B 1 2/C 1");
  EXPECT_EQ(r.hall, "-B 2yc");
  EXPECT_EQ(r.setting, "b1");
  for (int p : {st::spgr_info_by_hm("I 1 2/C 1"), st::spgr_info_by_hall("-I 2yc")}) {
    ASSERT_GT(p, 0);
    EXPECT_EQ(st::Spgr_Info[p - 1].number, 15);
    EXPECT_EQ(st::Spgr_Info[p - 1].setting, "-b3");
  }
  // Rows 112 and 114, on either side, show that replacing row 113 moved nothing.
  EXPECT_EQ(st::Spgr_Info[111].hm, "P 2/C");
  EXPECT_EQ(st::Spgr_Info[113].hm, "P 1 2/N 1");
}

TEST(SpgrInfo, PairedRowsAgreeInEveryOtherField) {
  st::set_spgr_info();
  // Takes positions counted from 1 and compares all the fields used in these tests except hm, the
  // one in which paired rows differ.
  auto same = [](int p, int q) {
    const auto& a = st::Spgr_Info[p - 1];
    const auto& b = st::Spgr_Info[q - 1];
    return a.number == b.number && a.hall == b.hall && a.laue_index == b.laue_index &&
           a.pg_index == b.pg_index && a.asu == b.asu && a.setting == b.setting;
  };
  const int full = st::spgr_info_by_hm("P 1 21/C 1");
  // As full counts from 1, element full is the row after the one found, and full - 1 is the found
  // row itself.
  EXPECT_EQ(st::Spgr_Info[full].hm, "P 21/C");
  EXPECT_TRUE(same(full, full + 1));
  EXPECT_EQ(st::Spgr_Info[full - 1].hall, "-P 2ybc");
  EXPECT_EQ(st::Spgr_Info[full - 1].setting, "b1");
  const int cubic = st::spgr_info_by_hm("P M -3 M");
  EXPECT_EQ(st::spgr_info_by_hm("P M 3 M"), cubic + 1);
  EXPECT_TRUE(same(cubic, cubic + 1));
}

TEST(SpgrInfo, ClassesAndBoxes) {
  st::set_spgr_info();
  struct Case {
    const char* hm;
    const char* laue;
    const char* pg;
    std::array<int, 6> asu;
  };
  // Rows with one Laue class can differ in point group by orientation: "P 2 M M", "P M 2 M" and "P
  // M C 21" share mmm but give 2mm, m2m and mm2. An empty box {} means that the asu is not checked
  // for that row.
  const Case cases[] = {
      {"P 1", "-1", "1", {0, 0, 0, 24, 24, 24}},
      {"P -1", "-1", "-1", {0, 0, 0, 12, 24, 24}},
      {"P 1 1 2", "2/m", "2", {0, 0, 0, 12, 24, 24}},
      {"P 2 1 1", "2/m", "2", {0, 0, 0, 24, 12, 24}},
      {"C 1 2/C 1", "2/m", "2/m", {0, 0, 0, 12, 12, 12}},
      {"P 2 M M", "mmm", "2mm", {}},
      {"P M 2 M", "mmm", "m2m", {}},
      {"P M C 21", "mmm", "mm2", {}},
      {"P N N N", "mmm", "mmm", {0, -6, 0, 6, 6, 24}},
      {"P 4/N", "4/m", "4/m", {-6, -6, 0, 6, 6, 12}},
      {"C -4 B 2", "4/mmm", "-4m2", {}},
      {"F -4 D 2", "4/mmm", "-42m", {}},
      {"R 3:R", "-3 R", "3", {0, 0, 0, 24, 24, 24}},
      {"R -3 C:R", "-3m R", "-3m", {6, 6, 6, 30, 30, 18}},
      {"R -3 C", "-3m1", "-3m", {}},
      {"P 31 1 2", "-31m", "312", {0, 0, 0, 24, 24, 4}},
      {"P 6/M M M", "6/mmm", "6/mmm", {0, 0, 0, 16, 8, 12}},
      {"P -6 2 M", "6/mmm", "-62m", {}},
      {"F D -3 M", "m-3m", "m-3m", {-3, -3, -6, 9, 0, 0}},
      {"I A -3 D", "m-3m", "m-3m", {-3, -3, 0, 3, 3, 6}},
  };
  for (const Case& c : cases) {
    const int p = st::spgr_info_by_hm(c.hm);
    ASSERT_GT(p, 0) << c.hm;
    const auto& r = st::Spgr_Info[p - 1];
    // Both stored indices count from 1, hence the - 1 into each list.
    EXPECT_EQ(st::laue_class_list[r.laue_index - 1], c.laue) << c.hm;
    EXPECT_EQ(st::point_group_list[r.pg_index - 1], c.pg) << c.hm;
    if (c.asu != std::array<int, 6>{}) {
      EXPECT_EQ(r.asu, c.asu) << c.hm;
    }
  }
}
