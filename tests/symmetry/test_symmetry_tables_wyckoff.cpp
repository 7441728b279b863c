// The Wyckoff-position table and the lookup of a group's entry.
#include "symmetry/symmetry_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace st = symmetry_tables;

namespace {
std::string joined(const st::Wyckoff_Info_Entry& e) {
  std::string s;
  for (int j = 0; j < e.num_orbits; ++j) s += (j ? "; " : "") + e.orbit[j];
  return s;
}
}  // namespace

TEST(WyckoffInfo, FillsOnceWith273Rows) {
  st::remove_wyckoff_info();
  st::remove_wyckoff_info();
  EXPECT_TRUE(st::Wyckoff_Info.empty());
  st::set_wyckoff_info();
  ASSERT_EQ(st::Wyckoff_Info.size(), 273u);
  const auto* first = st::Wyckoff_Info.data();
  st::Wyckoff_Info[0].orbit[25] = "spoilt";
  st::set_wyckoff_info();
  EXPECT_EQ(st::Wyckoff_Info.data(), first);
  EXPECT_EQ(st::Wyckoff_Info[0].orbit[25], "");  // every text is written again
  std::set<std::string> keys;
  int total = 0, empty = 0, largest = 0;
  for (const auto& e : st::Wyckoff_Info) {
    keys.insert(e.hm);
    EXPECT_LE(e.hm.size(), 12u);
    total += e.num_orbits;
    empty += e.num_orbits == 0;
    largest = std::max(largest, e.num_orbits);
    for (int j = 0; j < st::max_wyckoff_orbits; ++j) {
      if (j < e.num_orbits) {
        EXPECT_FALSE(e.orbit[j].empty()) << e.hm;
        EXPECT_LE(e.orbit[j].size(), 12u) << e.hm;
        EXPECT_EQ(e.orbit[j].find(' '), std::string::npos) << e.hm;
      } else {
        EXPECT_TRUE(e.orbit[j].empty()) << e.hm;
      }
    }
  }
  EXPECT_EQ(keys.size(), 273u);
  EXPECT_EQ(total, 1783);
  EXPECT_EQ(empty, 13);
  EXPECT_EQ(largest, 26);
  EXPECT_EQ(st::Wyckoff_Info[0].hm, "P 1");
  EXPECT_EQ(st::Wyckoff_Info[272].hm, "I A -3 D");
}

TEST(WyckoffInfo, TellingRows) {
  st::set_wyckoff_info();
  struct Case {
    const char* key;
    const char* orbits;
  };
  const Case cases[] = {
      {"P -1", "0,0,0; 0,0,1/2; 0,1/2,0; 1/2,0,0; 1/2,1/2,0; 1/2,0,1/2; 0,1/2,1/2; 1/2,1/2,1/2"},
      {"C 2/M",
       "0,0,0; 0,1/2,0; 0,0,1/2; 0,1/2,1/2; 1/4,1/4,0; 1/4,1/4,1/2; 0,y,0; 0,y,1/2; x,0,z"},
      {"P 21 21 21", ""},
      {"F D D D:2",
       "1/8,1/8,1/8; 1/8,1/8,5/8; 0,0,0; 1/2,1/2,1/2; x,1/8,1/8; 1/8,y,1/8; 1/8,1/8,z"},
      {"I 41/A M D:2", "0,3/4,1/8; 0,1/4,3/8; 0,0,0; 0,0,1/2; 0,1/4,z; x,0,0; x,x+1/4,7/8; 0,y,z"},
      {"R 3", "0,0,z"},
      {"R 3:R", "x,x,x"},
      {"R 3 2:R", "0,0,0; 1/2,1/2,1/2; x,x,x; 0,y,-y; 1/2,y,-y"},
      {"P 63/M M C",
       "0,0,0; 0,0,1/4; 1/3,2/3,1/4; 1/3,2/3,3/4; 0,0,z; 1/3,2/3,z; 1/2,0,0; x,2x,1/4; "
       "x,0,0; x,y,1/4; x,2x,z"},
      {"P 42 3 2",
       "0,0,0; 1/4,1/4,1/4; 3/4,3/4,3/4; 0,1/2,1/2; 1/4,0,1/2; 1/4,1/2,0; x,x,x; x,0,0; "
       "x,0,1/2; x,1/2,0; 1/4,y,-y+1/2; 1/4,y,y+1/2"},
      {"F D -3 M:2",
       "1/8,1/8,1/8; 3/8,3/8,3/8; 0,0,0; 1/2,1/2,1/2; x,x,x; x,1/8,1/8; x,x,z; 0,y,-y"},
  };
  for (const Case& c : cases) {
    const int p = st::wyckoff_info_by_hm(c.key);
    ASSERT_GT(p, 0) << c.key;
    EXPECT_EQ(st::Wyckoff_Info[p - 1].hm, c.key);
    EXPECT_EQ(joined(st::Wyckoff_Info[p - 1]), c.orbits) << c.key;
  }
  EXPECT_EQ(st::Wyckoff_Info[st::wyckoff_info_by_hm("P M M M") - 1].num_orbits, 26);
}

// Groups built from a settings row carry the row's symbol. For origin choice
// 2 ("P N N N") and for the full monoclinic symbols that a bare number selects
// ("P 1 21/C 1" for 14) no key matched, so those groups had no Wyckoff
// positions at all; the lookup now finds the entry of the row's setting.
TEST(WyckoffInfo, LookupFindsTheEntryOfARowsSetting) {
  struct Case {
    const char* symbol;
    const char* key;  // nullptr: no entry
  };
  const Case cases[] = {
      {"P N N N", "P N N N:2"},
      {"P N N N:1", "P N N N:1"},
      {"P N N N:2", "P N N N:2"},
      {"F D -3 M", "F D -3 M:2"},
      {"F D 3 M", "F D -3 M:2"},
      {"P 4/N", "P 4/N:2"},
      {"I 41/A M D", "I 41/A M D:2"},
      {"P 1 21/C 1", "P 21/C"},
      {"P 1 2 1", "P 2"},
      {"C 1 2/M 1", "C 2/M"},
      {"A 1 2/N 1", "A 2/N"},
      {"I 1 2/A 1", "I 2/A"},
      {"P M 3 M", "P M -3 M"},
      {"P M M M              ", "P M M M"},
      {"R 3 M", "R 3 M"},
      {"R 3 M:R", "R 3 M:R"},
      {"C C C B:1", "C C C A:1"},  // the same Hall symbol, the same operations
      {"p m m m", nullptr},
      {"P 1 2/M 1 ", "P 2/M"},
      {"P 1 1 2/M", nullptr},
      {"P 2 M M", nullptr},
      {"P N C B", nullptr},  // origin choice 2 of a permuted setting: no entry
      {" P M M M", nullptr},
      {"", nullptr},
      {"            ", nullptr},
  };
  for (const Case& c : cases) {
    const int p = st::wyckoff_info_by_hm(c.symbol);
    if (c.key == nullptr) {
      EXPECT_EQ(p, 0) << c.symbol;
    } else {
      ASSERT_GT(p, 0) << c.symbol;
      EXPECT_EQ(st::Wyckoff_Info[p - 1].hm, c.key) << c.symbol;
    }
  }
  // Every number selects a row whose group finds its entry, except the groups
  // without special positions in a setting the table lacks.
  for (int n = 1; n <= st::num_space_groups; ++n) {
    const int p = st::spgr_info_by_number(n);
    EXPECT_GT(st::wyckoff_info_by_hm(st::Spgr_Info[p - 1].hm), 0) << n;
  }
}
