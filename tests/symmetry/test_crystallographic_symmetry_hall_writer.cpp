// Hall symbols written from the generators of a built group.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace cs = crystallographic_symmetry;

namespace {

// What one write leaves behind: the symbol text, the group number and the state of the error flag.
struct Written {
  std::string text;
  int number = 0;
  bool reported = false;
};

// Builds the group from the Hall symbol, then has the symbol written back from the built group. A
// failed build is only recorded by EXPECT_FALSE, so the write still runs.
Written write_from(const std::string& hall) {
  cs::Space_Group g;
  cs::set_spacegroup(hall, g, nullptr, nullptr, "HAL");
  EXPECT_FALSE(cs::err_symm) << hall;
  // Clears whatever number the build left, so the one read below can only come from the writer.
  g.number = 0;
  Written w;
  cs::get_hallsymb_from_gener(g, &w.text);
  w.number = g.number;
  w.reported = cs::err_symm;
  // The group's own field is compared with the first 16 characters only; a shorter text is
  // compared whole.
  EXPECT_EQ(g.hall_symbol, w.text.substr(0, 16));
  return w;
}

TEST(HallSymbolFromGenerators, TableSymbolsComeBack) {
  struct Case {
    const char *hall, *text;
    int number;
  };
  // A text without a leading minus starts with a blank: "P 2 2" comes back as " P 2 2", while "-P
  // 1" is unchanged.
  for (const Case& c :
       {Case{"-P 2ac 2ab", "-P 2ac 2ab", 61}, Case{"P 2 2", " P 2 2", 16},
        Case{"P 2 2 -1n", " P 2 2 -1n", 48}, Case{"P 2 2 3", " P 2 2 3", 195},
        Case{"I 4bw", " I 4bw", 80}, Case{"P 31", " P 31", 144}, Case{"P 65", " P 65", 170},
        Case{"P 6c 2c", " P 6c 2c", 182}, Case{"-P 2ybc", "-P 2ybc", 14}, Case{"C 2y", " C 2y", 5},
        Case{"P 1", " P 1", 1}, Case{"-P 1", "-P 1", 2}}) {
    const Written w = write_from(c.hall);
    EXPECT_EQ(w.text, c.text) << c.hall;
    EXPECT_EQ(w.number, c.number) << c.hall;
    EXPECT_FALSE(w.reported) << c.hall;
  }
}

TEST(HallSymbolFromGenerators, SymbolsThatMissTheGroupAreReported) {
  // An origin shift the symbol cannot write, and rhombohedral axes: written
  // all the same, found in no row, and said so with the cause.
  struct Case {
    // A null text means that only the end of the message is checked.
    const char *hall, *text, *message;
  };
  for (const Case& c :
       {Case{"P 31 2c (0 0 1)", " P 31 2c",
             " The Hall symbol P 31 2c does not give the group: it needs an origin shift, which "
             "the symbol does not write"},
        Case{"-P 2ac 2n (1 0 0)", " P 2ac 2n -1",
             " The Hall symbol P 2ac 2n -1 does not give the group: it needs an origin shift, "
             "which the symbol does not write"},
        Case{"P 3* 2", nullptr,
             "does not give the group: it would need an origin shift or axes that the symbol "
             "does not write"}}) {
    const Written w = write_from(c.hall);
    EXPECT_TRUE(w.reported) << c.hall;
    // The number stays at the 0 set before the write, since no row matched.
    EXPECT_EQ(w.number, 0) << c.hall;
    if (c.text) {
      EXPECT_EQ(w.text, c.text);
      EXPECT_EQ(cs::err_symm_mess, c.message);
    } else {
      EXPECT_TRUE(cs::err_symm_mess.ends_with(c.message)) << cs::err_symm_mess;
    }
  }
}

}  // namespace
