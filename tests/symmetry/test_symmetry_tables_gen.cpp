// The generator table and its lookup, and the setting-equivalence table.
#include "symmetry/symmetry_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace st = symmetry_tables;

namespace {
// Checks the generator table It_Gen_Table through get_generators, then its raw row layout, and the
// setting-equivalence table System_Equiv. Each lookup reports through the globals err_symtab and
// err_symtab_mess, so they are read straight after the call, before another one changes them. This
// text is compared exactly, leading blank included.
const std::string failure = " Error in the symbol or number of the space group";
}

TEST(ItGen, LookupByNumberOrSymbol) {
  struct Case {
    const char* symbol;
    const char* generators;
  };
  // A leading number selects the group, and a blank or comma may end it: "14 P 21/c" and "14,"
  // both give group 14. Blanks may precede a number, though not a symbol.
  const Case cases[] = {
      {"14", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"   14", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"14 P 21/c", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"14,", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"P 21/c", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"p 21/C", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"P 21/C              ", " -x,y+1/2,-z+1/2; -x,-y,-z"},
      {"1", " x,y,z"},
      {"P 2", " -x,y,-z"},  // a short symbol is compared at its own length: row 3 first
      {"R -3 c", " x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z"},
      {"230",
       " x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; "
       "y+3/4,x+1/4,-z+1/4; -x,-y,-z"},
  };
  for (const Case& c : cases) {
    std::string gens;
    st::get_generators(c.symbol, gens);
    EXPECT_FALSE(st::err_symtab) << c.symbol;
    EXPECT_EQ(gens, c.generators) << c.symbol;
  }
}

TEST(ItGen, FailuresCarryTheMessage) {
  // "P 1 21/C 1" fails although "P 21/c" is found: the full symbols of the settings table are not
  // keys here. Letters joined to a number, as in "14abc", fail too.
  for (const char* symbol :
       {"0", "231", "-3", "", "    ", " P 1", "P 1 21/C 1", "14abc", "P 21/c    X"}) {
    // Only the flag and message are checked after a failure, not what becomes of this text.
    std::string gens = "left over";
    st::get_generators(symbol, gens);
    EXPECT_TRUE(st::err_symtab) << symbol;
    EXPECT_EQ(st::err_symtab_mess, failure) << symbol;
  }
  std::string gens;
  st::get_generators("63", gens);  // a success clears the error state
  EXPECT_FALSE(st::err_symtab);
  EXPECT_TRUE(st::err_symtab_mess.empty());
  EXPECT_EQ(gens, " x+1/2,y+1/2,z; -x,-y,z+1/2; -x,y,-z+1/2; -x,-y,-z");
}

TEST(ItGen, RowLayout) {
  st::set_it_gen();
  std::size_t longest = 0;
  for (int n = 1; n <= st::num_space_groups; ++n) {
    const std::string& row = st::It_Gen_Table[n - 1];
    // Ensures that the reads up to element 12 below stay inside the row.
    ASSERT_GT(row.size(), 12u) << n;
    // The symbol is padded to ten characters, then come the colon and a blank, and the generators
    // start at element 12: "P 63/m m c" fills all ten.
    EXPECT_EQ(row.substr(10, 2), ": ") << n;
    EXPECT_NE(row[0], ' ') << n;
    EXPECT_NE(row[12], ' ') << n;
    longest = std::max(longest, row.size());
  }
  EXPECT_EQ(longest, 114u);
  EXPECT_EQ(st::It_Gen_Table[193], "P 63/m m c: -y,x-y,z; -x,-y,z+1/2; y,x,-z; -x,-y,-z");
  // No blank follows the second semicolon, and the comparison holds the table to that spelling.
  EXPECT_EQ(st::It_Gen_Table[226].substr(0, 44), "F d -3 m  : x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+");
}

TEST(SystemEquiv, RowsAndFill) {
  st::remove_system_equiv();
  st::set_system_equiv();
  ASSERT_EQ(st::System_Equiv.size(), 230u);
  const auto* first = st::System_Equiv.data();
  st::set_system_equiv();
  EXPECT_EQ(st::System_Equiv.data(), first);
  struct Case {
    int number;
    const char *schoenflies, *ml, *ko, *bc, *za;
  };
  // In ko, bc and za a text without a leading minus starts with a blank instead, as in " z,x,y"
  // against "-x,z,y+1/4"; ml has no such blank. The strings are compared exactly, so the blanks
  // count.
  const Case cases[] = {
      {1, "C1_1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {11, "C2_2h", "z,x,y", "-z,x,-y+1/4", "-x,z,y+1/4", " z,x,y"},
      {70, "D24_2h", "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8",
       " x-7/8,y-7/8,z-7/8"},
      {81, "S1_4", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {146, "C4_3", "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},
      {147, "C1_3i", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {200, "T1_h", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {207, "O1", "x,y,z", " x,y,z", " x,y,z", " x,y,z"},
      {230, "O10_h", "x,y,z", " x,y,z", " y+z,x+z,x+y", " x,y,z"},
  };
  for (const Case& c : cases) {
    const auto& e = st::System_Equiv[c.number - 1];
    EXPECT_EQ(e.schoenflies, c.schoenflies) << c.number;
    EXPECT_EQ(e.ml, c.ml) << c.number;
    EXPECT_EQ(e.ko, c.ko) << c.number;
    EXPECT_EQ(e.bc, c.bc) << c.number;
    EXPECT_EQ(e.za, c.za) << c.number;
  }
  int identity_rows = 0;
  for (const auto& e : st::System_Equiv) {
    // The bc text of group 70 reaches this limit with exactly 32 characters.
    EXPECT_LE(e.bc.size(), 32u);
    // A row counts only if all four texts are the identity: 1 and 81 do, 230 does not because its
    // bc is " y+z,x+z,x+y".
    if (e.ml == "x,y,z" && e.ko == " x,y,z" && e.bc == " x,y,z" && e.za == " x,y,z")
      ++identity_rows;
  }
  EXPECT_EQ(identity_rows, 68);
}
