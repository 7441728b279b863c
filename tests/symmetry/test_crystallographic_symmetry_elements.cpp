// Symmetry-element symbols, the point-operation tables and magnetic operators.
#include <gtest/gtest.h>

#include <string>

#include "symmetry/crystallographic_symmetry.h"

namespace cs = crystallographic_symmetry;

namespace {

std::string element(const std::string& jones) {
  std::string s;
  cs::symmetry_symbol_xyz(jones, s);
  return s;
}

TEST(SymmetryElements, SymbolsOfTheTablesCases) {
  struct Case {
    const char *jones, *symbol;
  };
  for (const Case& c :
       {Case{"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"}, Case{"-x+1/2,-y,z", "2 1/4,0,z"},
        Case{"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"}, Case{"x,y,-z+1/2", "m x,y,1/4"},
        Case{"x+1/2,y,-z", "a x,y,0"}, Case{"x+1,y,z", "t (0,0,0)"}, Case{"x,y,z", "1"},
        Case{"-x+1/2,-y+1/2,-z+1/2", "-1 1/4,1/4,1/4"}, Case{"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
        Case{"z,x,y", "3+ x,x,x"}, Case{"-y,x-y,z+1/3", "3+ (0,0,1/3) 0,0,z"},
        Case{"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
        Case{"-x+1/2,y+3/4,z+1/4", "d (0,3/4,1/4) 1/4,y,z"}, Case{"x,x-y,z", "m 2x,x,2z"}}) {
    EXPECT_EQ(element(c.jones), c.symbol) << c.jones;
  }
  // A tiny translation is the identity all the same.
  std::string s;
  cs::symmetry_symbol_str(cs::Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, cs::Vec3{0, 0, 0.0005f}, s);
  EXPECT_EQ(s, "1");
}

TEST(SymmetryElements, TableLookupsAndSeitz) {
  const cs::Rot four{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // -y,x,z
  std::string s;
  cs::get_symel(four, s);
  EXPECT_EQ(s, " 4+ ( 0, 0, z)");
  cs::get_symkov(cs::Rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, s);
  EXPECT_EQ(s, "  2 ( 0, 0, z) ->  h4");
  cs::get_seitz(1, cs::Vec3{0, 0.5f, 0.5f}, s);
  EXPECT_EQ(s, "{ x, y, z|  0  1/2 1/2}");
  cs::get_seitz(16, cs::Vec3{-0.25f, 0, 0}, s);
  EXPECT_EQ(s, "{-y, x, z|-1/4  0   0 }");
  cs::get_seitz(1, cs::Vec3{0.3f, 0, 0}, s);  // no fraction for 0.3: left out
  EXPECT_EQ(s, "{ x, y, z|  0   0 }");
  // A rotation of neither table: blank text and the error state set, no
  // table entry 0 read.
  cs::get_symel(cs::Rot{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, s);
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(cs::err_symm);
  cs::get_seitz(49, cs::Vec3{}, s);
  EXPECT_TRUE(s.empty());
}

TEST(MagneticOperators, MomentTextsAreTheEntriesAxialImages) {
  // Every entry's moment text is det(R).R applied to (Mx, My, Mz): an
  // improper entry carries the moment as its proper partner -R does.
  for (int k = 1; k <= 72; ++k) {
    const bool hex = k > 48;
    const cs::Point_Op_Entry& e = hex ? cs::hexagonal_op_table[k - 49] : cs::cubic_op_table[k - 1];
    const bool improper = hex ? k - 48 > 12 : k > 24;
    const cs::Point_Op_Entry& proper = !improper ? e
                                       : hex     ? cs::hexagonal_op_table[k - 49 - 12]
                                                 : cs::cubic_op_table[k - 25];
    std::string jones = e.jones_text.substr(1, e.jones_text.size() - 2), m;
    cs::Rot r;
    cs::read_xsym(jones, 1, r);
    ASSERT_FALSE(cs::err_symm) << jones;
    ASSERT_EQ(cs::detail::determinant(r), improper ? -1 : 1) << jones;
    cs::decodmatmag(r, m);
    std::string expect;
    for (char c : proper.jones_text) {
      if (c == 'x' || c == 'y' || c == 'z') expect += 'M';
      expect += c;
    }
    if (!hex) expect += "      ";
    // The hexagonal texts widen each four-character field by the Ms.
    if (hex) {
      std::string packed_m, packed_e;
      for (char c : m)
        if (c != ' ') packed_m += c;
      for (char c : expect)
        if (c != ' ') packed_e += c;
      EXPECT_EQ(packed_m, packed_e) << k;
      EXPECT_EQ(m.size(), 19u);
    } else {
      EXPECT_EQ(m, expect) << k;
    }
  }
  std::string m;
  cs::decodmatmag(cs::Rot{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, m);
  EXPECT_EQ(m, "(   -My, Mx-My, Mz)");
  // The inversion leaves a moment as it is; a mirror normal to z turns Mx
  // and My over and keeps Mz.
  cs::decodmatmag(cs::Rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, m);
  EXPECT_EQ(m, "( Mx, My, Mz)      ");
  cs::decodmatmag(cs::Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, m);
  EXPECT_EQ(m, "(-Mx,-My, Mz)      ");
}

TEST(MagneticOperators, ReadMsymm) {
  cs::Rot r;
  float v = 0;
  cs::read_msymm("MSYM -v,u-v,w,0.5", r, v);
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(r, (cs::Rot{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}));
  EXPECT_FLOAT_EQ(v, 0.5f);
  struct Case {
    const char *text, *message;
  };
  for (const Case& c : {Case{"u,,w,0", " Blank operator field u,,w,0"},
                        Case{"u,v,w", " The above operator is wrong u,v,w"},
                        Case{"u,v,2w,0", " Invalid character... 2 in Sym. Op."},
                        Case{"u,u,w,0", " The above operator is wrong u,u,w,0"}}) {
    cs::read_msymm(c.text, r, v);
    EXPECT_TRUE(cs::err_symm) << c.text;
    EXPECT_EQ(cs::err_symm_mess, c.message) << c.text;
  }
  cs::read_msymm("u,v,w", r, v);
  EXPECT_EQ(r, (cs::Rot{{{1, 0, 0}, {0, 1, 0}, {0, 1, 0}}}));
}

}  // namespace
