// Operators, operator text, rotations, symbol checks, centring and classes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace cs = crystallographic_symmetry;
using cs::Rot;
using cs::Sym_Op;
using cs::Vec3;

namespace {

// Reads from the first character (positions count from one). A failed read is a non-fatal test
// failure and the operator is still returned. Every call goes through read_xsym, which resets the
// shared cs::err_symm, so a test must check the flag of an earlier call before it calls op again.
Sym_Op op(const std::string& text) {
  Sym_Op o;
  cs::read_xsym(text, 1, o.rot, o.tr);
  EXPECT_FALSE(cs::err_symm) << text << ": " << cs::err_symm_mess;
  return o;
}

// The way back from op: tests compare operators as text, which shows rotation and translation
// together. The translation is written as it stands, not reduced to the cell, so x+1 and x remain
// different texts.
std::string text(const Sym_Op& o) {
  std::string s;
  cs::get_symsymbi(o.rot, o.tr, s);
  return s;
}

// The tolerance absorbs the rounding of thirds and twelfths in float. Nothing is reduced modulo
// the cell, so 0 and 1 count as different, which the product checks rely on.
void expect_vec(const Vec3& v, float a, float b, float c) {
  EXPECT_NEAR(v[0], a, 1e-6f);
  EXPECT_NEAR(v[1], b, 1e-6f);
  EXPECT_NEAR(v[2], c, 1e-6f);
}

}  // namespace

TEST(SymmetryOperators, ProductsComparisonsAndInverse) {
  const Sym_Op a = op("x,y,z+1/2");
  // 1/2 + 1/2 gives a whole cell along z. sym_prod brings that back to 0 by default and keeps the
  // 1 when its last argument is false; product_symop keeps it too.
  expect_vec(cs::sym_prod(a, a).tr, 0, 0, 0);
  expect_vec(cs::sym_prod(a, a, false).tr, 0, 0, 1);
  expect_vec(cs::product_symop(a, a).tr, 0, 0, 1);
  const Sym_Op b = op("-y,x,z+1/4");
  EXPECT_EQ(text(cs::product_symop(b, a)), "-y,x,z+3/4");
  // The rotation acts first and the translation is added after it: (0.1, 0.2, 0.3) turns to (-0.2,
  // 0.1, 0.3), and 0.3 + 1/4 gives 0.55.
  expect_vec(cs::applyso(b, Vec3{0.1f, 0.2f, 0.3f}), -0.2f, 0.1f, 0.55f);

  // This copy differs from a by one whole cell along x. That separates the exact comparison,
  // equal_symop, from equiv_symop, which accepts a difference that is a lattice translation; a
  // whole cell is one for each letter tried.
  Sym_Op shifted = a;
  shifted.tr[0] += 1.0f;
  EXPECT_FALSE(cs::equal_symop(a, shifted));
  for (const char* l : {"P", "C", "I", "F", "R", "a"})
    EXPECT_TRUE(cs::equiv_symop(a, shifted, l)) << l;
  // The second argument is the number of list entries to look at, so a count of 0 makes any
  // operator new. A copy moved by a whole cell also counts as new, since this search does not work
  // modulo the lattice.
  EXPECT_TRUE(cs::is_new_op(a, 0, {}));
  EXPECT_FALSE(cs::is_new_op(a, 2, {b, a}));
  EXPECT_TRUE(cs::is_new_op(shifted, 2, {b, a}));

  Rot inv{};
  Vec3 inv_t{};
  // With x' = z + 1/2, y' = x and z' = y, solving for the old coordinates gives x = y', y = z', z
  // = x' - 1/2. The -1/2 is expected unreduced.
  const Sym_Op three = op("z+1/2,x,y");
  cs::inverse_symm(three.rot, three.tr, inv, inv_t);
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(text(Sym_Op{inv, inv_t}), "y,z,x-1/2");
  // An all-zero matrix has determinant 0 and so no inverse; this must come back as an error state,
  // not as a division by zero.
  cs::inverse_symm(Rot{}, Vec3{}, inv, inv_t);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(cs::err_symm_mess, "Inversion Matrix Failed");

  // Each component is brought into the range from 0 up to but not including 1: -0.25 becomes 0.75,
  // 1.0 becomes 0 and 0.5 stays. The code starts at -1 so that the value checked below must have
  // been written by the call.
  std::vector<Vec3> t{{-0.25f, 1.0f, 0.5f}};
  int code = -1;
  cs::mod_trans(1, 0, t, &code);
  expect_vec(t[0], 0.75f, 0.0f, 0.5f);
  EXPECT_EQ(code, 2);
}

TEST(SymmetryOperators, LatticeTranslations) {
  // The letter is read in either case, and whole-number vectors pass even for z, which has no
  // fixed centring. The R rows fix the setting: (2/3,1/3,1/3) and its double (1/3,2/3,2/3) belong,
  // while (1/3,2/3,1/3) does not.
  struct Case {
    Vec3 v;
    const char* lattice;
    bool expected;
  } cases[] = {
      {{0.5f, 0.5f, 0}, "P", false},
      {{0.5f, 0.5f, 0}, "C", true},
      {{0.5f, 0.5f, 0}, "c", true},
      {{0.5f, 0.5f, 0}, "z", false},
      {{1, 2, -1}, "z", true},
      {{2.0f / 3, 1.0f / 3, 1.0f / 3}, "R", true},
      {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "r", true},
      {{1.0f / 3, 2.0f / 3, 1.0f / 3}, "R", false},
      {{0, 0.5f, 0.5f}, "F", true},
      {{0.5f, 0.5f, 0.5f}, "F", false},
      {{0.5f, 0.5f, 0.5f}, "I", true},
      {{0.5f, 0, 0.5f}, "A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cs::lattice_trans(c.v, c.lattice), c.expected)
        << c.lattice << " " << c.v[0] << c.v[1] << c.v[2];
}

TEST(SymmetryOperators, RotationOrderAndReferenceRotations) {
  // The kind is the order of the rotation, with a minus sign for an improper one. For -y,x-y,z the
  // determinant is 1 and the trace 0 - 1 + 1 = 0, a threefold. 2x,y,z has determinant 2, is no
  // rotation at all and gives 0.
  struct Case {
    const char* rot;
    int kind;
  } cases[] = {{"x,y,z", 1},       {"-x,-y,-z", -1}, {"x,y,-z", -2},  {"-y,x-y,z", 3},
               {"y,-x+y,-z", -3},  {"-y,x,z", 4},    {"y,-x,-z", -4}, {"x-y,x,z", 6},
               {"-x+y,-x,-z", -6}, {"-x,-y,z", 2},   {"y,x,z", -2},   {"2x,y,z", 0}};
  for (const Case& c : cases) EXPECT_EQ(cs::axes_rotation(op(c.rot).rot), c.kind) << c.rot;

  int index = 0;
  // The two numbers bound the reference rotations searched. A match with the opposite sign is
  // reported as a negative index: the inversion is minus the identity, entry 1, hence -1.
  cs::searchop(op("-x,-y,-z").rot, 1, 24, index);
  EXPECT_EQ(index, -1);
  // A sixfold has no counterpart among the cubic rotations 1 to 24, so the index is 0 and the
  // error state is set. The same matrix is found at 30 once the hexagonal block 25 to 36 is
  // searched, and that success clears the error.
  cs::searchop(op("x-y,x,z").rot, 1, 24, index);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_NE(cs::err_symm_mess.find("identical to a S.O. of the space group P m -3 m"),
            std::string::npos);
  cs::searchop(op("x-y,x,z").rot, 25, 36, index);
  EXPECT_EQ(index, 30);
  EXPECT_FALSE(cs::err_symm);
  // Every reference rotation is found at its own place.
  for (int k = 1; k <= 36; ++k) {
    // The span has to be the block k lies in: k = 24 is looked for in 1 to 24, k = 25 in 25 to 36.
    cs::searchop(cs::reference_rotation(k), k <= 24 ? 1 : 25, k <= 24 ? 24 : 36, index);
    EXPECT_EQ(index, k);
  }
}

TEST(SymmetryText, ReadsJonesFormsExactly) {
  // Letters may be capitals, blanks are skipped, a translation may stand before or after the
  // letter, and decimals come back as fractions. A fourth field is ignored. In the last row the *
  // separates fields as a comma does, so y + 3/4 and x + 1/4 become rows one and two.
  struct Case {
    const char* text;
    const char* written;
    Vec3 t;
  } cases[] = {
      {"x,y,z", "x,y,z", {0, 0, 0}},
      {"-X, Y+1/2 , -Z", "-x,y+1/2,-z", {0, 0.5f, 0}},
      {"x+0.25,y,z", "x+1/4,y,z", {0.25f, 0, 0}},
      {"x-1/2,y,z", "x-1/2,y,z", {-0.5f, 0, 0}},
      {"1/2+x,y,z", "x+1/2,y,z", {0.5f, 0, 0}},
      {"x+1/12,y+5/6,z-7/12", "x+1/12,y+5/6,z-7/12", {1.0f / 12, 5.0f / 6, -7.0f / 12}},
      {"x-y,x,z+1/6", "x-y,x,z+1/6", {0, 0, 1.0f / 6}},
      {"2x,y,z", "2x,y,z", {0, 0, 0}},
      {"x,y,z,1", "x,y,z", {0, 0, 0}},
      {"-y+3/4*x+1/4,z", "-y+3/4,x+1/4,z", {0.75f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    const Sym_Op o = op(c.text);
    // The translation is checked as numbers first and then through the written text, so an error
    // in the writer cannot hide one in the reader. Negative values keep their sign: x-1/2 is not
    // turned into x+1/2.
    expect_vec(o.tr, c.t[0], c.t[1], c.t[2]);
    EXPECT_EQ(text(o), c.written) << c.text;
  }
  Sym_Op o;
  // The start position counts from one: two blanks, a, b and a blank fill places 1 to 5, and the
  // operator begins at 6. What stands before it is not parsed.
  cs::read_xsym("  ab x,y,z", 6, o.rot, o.tr);
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(text(o), "x,y,z");
}

TEST(SymmetryText, RejectsMalformedOperators) {
  // x,x,z has two equal rows and so a zero determinant; x,y lacks its third row; x+1/ and x+1/0
  // have no usable denominator. The messages begin with a blank and are compared whole, so
  // changing their wording in the library breaks this test.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x,x,z", " The above operator is wrong: x,x,z"},
      {"x,y", " The above operator is wrong: x,y"},
      {"x,,z", " Blank operator field"},
      {"x;y;z", " Invalid character... ; in Sym. Op."},
      {"x+1/,y,z", " The above operator is wrong: x+1/,y,z"},
      {"x+1/0,y,z", " The above operator is wrong: x+1/0,y,z"},
      {"99999999999x,y,z", " The above operator is wrong: 99999999999x,y,z"},  // no int coefficient
      // A fractional coefficient, written in any of the forms the text allows.
      {"x/2,y,z",
       " The above operator is wrong: x/2,y,z (a coefficient of x, y or z is not a whole number)"},
      {"x,y,-z /3",
       " The above operator is wrong: x,y,-z /3 (a coefficient of x, y or z is not a whole "
       "number)"},
      {"1/2x,y,z",
       " The above operator is wrong: 1/2x,y,z (a coefficient of x, y or z is not a whole number)"},
      {"0.5x,y,z",
       " The above operator is wrong: 0.5x,y,z (a coefficient of x, y or z is not a whole number)"},
      {"x,/2,z", " The above operator is wrong: x,/2,z"},
  };
  for (const Case& c : cases) {
    Rot r;
    // The call without a translation argument must reject the same texts as the one with it.
    cs::read_xsym(c.text, 1, r);
    EXPECT_TRUE(cs::err_symm) << c.text;
    EXPECT_EQ(cs::err_symm_mess, c.message);
  }
  // The reason stays whole after a long text.
  Rot r;
  // The message is limited to 150 characters. A text longer than that has to give way so that the
  // reason at the end survives whole.
  cs::read_xsym("x/2," + std::string(150, ' ') + "y,z", 1, r);
  EXPECT_EQ(cs::err_symm_mess.size(), 150u);
  EXPECT_TRUE(cs::err_symm_mess.ends_with("(a coefficient of x, y or z is not a whole number)"));
}

TEST(SymmetryText, WritesOperatorsAndPositions) {
  std::string s;
  // A whole translation is written out, while 0.00015 in the next call is small enough to be
  // dropped as rounding noise.
  cs::get_symsymbi(op("x,y,z").rot, Vec3{1.0f, 0, 0}, s);
  EXPECT_EQ(s, "x+1,y,z");
  cs::get_symsymbi(op("x,y,z").rot, Vec3{0.00015f, 0, 0}, s);
  EXPECT_EQ(s, "x,y,z");

  // Real matrices describe positions as well as operators. A row without x, y or z is written as
  // its bare translation, as in x,1/4,z, or as 0 when that is zero too; a coefficient of 1.5
  // becomes 3z/2.
  struct Case {
    cs::RMat m;
    Vec3 t;
    const char* expected;
  } cases[] = {
      {{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, {0, 0.25f, 0}, "x,1/4,z"},
      {{{{-1, 0, 0}, {0, 0, 0}, {0, 0, -1}}}, {0, 0.75f, 0}, "-x,3/4,-z"},
      {{{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, {0, 0, 0.5f}, "x,2x,z+1/2"},
      {{{{0.5f, 0, 0}, {0, -0.5f, 0}, {0, 0, 1.5f}}}, {0, 0, 0}, "x/2,-y/2,3z/2"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0}, "0,0,0"},
      {{{{1, -1, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5f, 0, 0}, "x-y+1/2,y,-z"},
  };
  for (const Case& c : cases) {
    cs::get_symsymbr(c.m, c.t, s);
    EXPECT_EQ(s, c.expected);
  }

  std::string r;
  // Trailing blanks in an operand do not matter. The fourfold applied twice gives -x,-y and 1/4 +
  // 1/4 = 1/2 along z. Passing false in the next product keeps the whole cell, z+1.
  cs::sym_prod_st("-y,x,z+1/4                    ", "-y,x,z+1/4", r);
  EXPECT_EQ(r, "-x,-y,z+1/2");
  cs::sym_prod_st("x,y,z+1/2", "x,y,z+1/2", r, false);
  EXPECT_EQ(r, "x,y,z+1");
}

TEST(SymmetryText, SymmetryCodes) {
  std::string code;
  cs::write_symtrans_code(1, Vec3{0, 0, 0}, code);
  EXPECT_EQ(code, "");
  // Each digit after the point is 5 plus the cell shift along one axis, so (1,0,0) is 655. With no
  // shift the point and digits are left out, as in _3.
  cs::write_symtrans_code(1, Vec3{1, 0, 0}, code);
  EXPECT_EQ(code, "_1.655");
  cs::write_symtrans_code(2, Vec3{0, 0, 1}, code);
  EXPECT_EQ(code, "_2.556");
  cs::write_symtrans_code(3, Vec3{0, 0, 0}, code);
  EXPECT_EQ(code, "_3");
  int n = 0;
  Vec3 t{};
  cs::read_symtrans_code("_1.655", n, t);
  EXPECT_EQ(n, 1);
  expect_vec(t, 1, 0, 0);
  // Reading takes 5 from each digit: 464 gives (-1, 1, -1). The operator number may have more than
  // one digit.
  cs::read_symtrans_code("_12.464", n, t);
  EXPECT_EQ(n, 12);
  expect_vec(t, -1, 1, -1);
  cs::read_symtrans_code("", n, t);
  EXPECT_EQ(n, 1);
  expect_vec(t, 0, 0, 0);
}

TEST(SymmetrySymbols, CharacterTestsAndHexagonalGenerators) {
  EXPECT_TRUE(cs::is_axis('6'));
  EXPECT_FALSE(cs::is_axis(' '));
  // Planes are recognised in capitals alone, so a symbol has to be raised to upper case before it
  // gets this far.
  EXPECT_TRUE(cs::is_plane('D'));
  EXPECT_FALSE(cs::is_plane('d'));
  EXPECT_TRUE(cs::is_xyz('Y'));
  EXPECT_TRUE(cs::is_digit("7"));
  EXPECT_FALSE(cs::is_digit(" "));
  // The sixfold stands in the first place of a list of one and is not reported. Below, both second
  // operators are threefolds: -y,x-y,z has a row mixing x and y and counts as hexagonal, while
  // z,x,y, the cube-diagonal one, does not.
  EXPECT_FALSE(cs::is_hexa(1, {op("x-y,x,z").rot}));
  EXPECT_TRUE(cs::is_hexa(2, {op("x,y,z").rot, op("-y,x-y,z").rot}));
  EXPECT_FALSE(cs::is_hexa(2, {op("x,y,z").rot, op("z,x,y").rot}));
}

TEST(SymmetrySymbols, HermannMauguinDirectionsCheck) {
  // One entry per symmetry direction. Directions are examined in order and the first fault decides
  // the message, so 2, 5, X reports the fivefold axis and X, 5 reports the X. The \r inside two of
  // the messages is part of the text compared.
  struct Case {
    std::vector<const char*> dirs;
    const char* message;  // "" when the symbol passes
  } cases[] = {
      {{"5"}, " The fivefold axis is not allowed"},
      {{"-5"}, ""},
      {{"65"}, ""},
      {{"23"}, " Screw axis: 2 3 not allowed"},
      {{"21"}, ""},
      {{"-42"}, " Screw axis: - 4 not allowed"},
      {{"4M"},
       " A rotation axis cannot be immediately followed by a plane\r within the same symmetry "
       "direction"},
      {{"M4"},
       " A mirror plane cannot be immediately followed by a rotation axis\r within the same "
       "symmetry direction"},
      {{"4/M"}, ""},
      {{"M/N"}, " There is more than one plane within the same symmetry direction"},
      {{"2/2"}, " The symbol: 2 has been repeated within the same symmetry direction"},
      {{"X"}, " The symbol: X is not allowed"},
      {{"X", "5"}, " The symbol: X is not allowed"},
      {{"2", "5", "X"}, " The fivefold axis is not allowed"},
      {{"", "", ""}, ""},
  };
  for (const Case& c : cases) {
    cs::HM_Directions d;
    // The copy below writes just the characters present, so the rest of the table must be blank
    // beforehand; a blank is how an unused place is marked.
    for (auto& row : d) row.fill(' ');
    for (std::size_t i = 0; i < c.dirs.size(); ++i)
      for (std::size_t j = 0; c.dirs[i][j] != '\0'; ++j) d[i][j] = c.dirs[i][j];
    cs::check_symbol_hm(d);
    // Passing rows follow failing ones here, so the check has to clear both the flag and the
    // message of the call before.
    EXPECT_EQ(cs::err_symm, *c.message != '\0') << c.dirs[0];
    EXPECT_EQ(cs::err_symm_mess, c.message);
  }
}

TEST(SymmetryCentring, LatticeSymbolsAndCentringVectors) {
  // latsym reports through the shared variables lat_letter, lat_code, num_lat and lat_vectors, so
  // they must be read before the next call. A leading minus is skipped. num_lat counts the zero
  // vector, which is why R has 3 and its first real centring is at index 1.
  cs::latsym("-R");
  EXPECT_EQ(cs::lat_letter, 'R');
  EXPECT_EQ(cs::lat_code, 6);
  EXPECT_EQ(cs::num_lat, 3);
  expect_vec(cs::lat_vectors[1], 2.0f / 3, 1.0f / 3, 1.0f / 3);
  cs::latsym("c");
  EXPECT_EQ(cs::lat_letter, 'C');
  EXPECT_EQ(cs::num_lat, 2);

  // For Z the caller supplies the vectors. Two of them plus the zero vector give 3, even though
  // they are equal, and twenty are cut off at a total of 12.
  std::vector<Vec3> many(20, Vec3{0.5f, 0, 0});
  cs::latsym("Z", 2, many);
  EXPECT_EQ(cs::num_lat, 3);
  cs::latsym("Z", 20, many);
  EXPECT_EQ(cs::num_lat, 12);
  cs::latsym("Z");
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(cs::err_symm_mess, "Unconventional Lattice Symbol Z needs centring vectors");
  // An unknown letter leaves the count at 1, the state of a primitive lattice, and not at the
  // value of the call before.
  cs::latsym("Q");
  EXPECT_EQ(cs::err_symm_mess, "Wrong Lattice Symbol Q");
  EXPECT_EQ(cs::num_lat, 1);

  // The empty entries are room for the vectors the closure adds. n goes in as the number given and
  // comes out as the number found, without the zero vector: 1/3 + 1/3 adds 2/3, and the next sum
  // is a whole cell.
  std::vector<Vec3> v{{1.0f / 3, 0, 0}, {}, {}, {}};
  int n = 1;
  cs::get_centring_vectors(n, v);
  EXPECT_EQ(n, 2);
  expect_vec(v[1], 2.0f / 3, 0, 0);
  // The sum (1, 1/2, 1/2) reduces to (0, 1/2, 1/2), which completes the F centring with three
  // vectors.
  v = {{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {}, {}, {}};
  n = 2;
  cs::get_centring_vectors(n, v);
  EXPECT_EQ(n, 3);
  expect_vec(v[2], 0, 0.5f, 0.5f);

  // A set that matches no conventional lattice is Z. max_conv then names the largest conventional
  // centring contained in it: (1/3,0,0) alone leaves P, adding (1/2,1/2,1/2) leaves I, and the F
  // vectors with the body centre leave F.
  struct Case {
    std::vector<Vec3> vectors;
    const char* type;
    const char* max_conv;
  } cases[] = {
      {{}, "P", "P"},
      {{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}, "F", "F"},
      {{{2.0f / 3, 1.0f / 3, 1.0f / 3}}, "R", "R"},
      {{{1.0f / 3, 0, 0}}, "Z", "P"},
      {{{1.0f / 3, 0, 0}, {0.5f, 0.5f, 0.5f}}, "Z", "I"},
      {{{0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, "Z", "F"},
  };
  for (const Case& c : cases) {
    std::string l;
    cs::get_lattice_type(static_cast<int>(c.vectors.size()), c.vectors, l);
    EXPECT_EQ(l, c.type);
    cs::max_conv_lattice_type(static_cast<int>(c.vectors.size()), c.vectors, l);
    EXPECT_EQ(l, c.max_conv);
  }
}

TEST(SymmetryClasses, CrystalSystemLaueClassAndPointGroup) {
  int code = 0;
  char family = ' ';
  cs::get_crystal_system_r_op(3, {op("x,y,z").rot, op("-y,x-y,z").rot, op("-x+y,-x,z").rot}, code,
                              family);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(family, 'h');
  // The same classification from operator texts; a twofold along y alone makes the system
  // monoclinic.
  cs::get_crystal_system_r_st(2, {"x,y,z", "-x,y,-z"}, code, family);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(family, 'm');

  // A centre code of 1 means no inversion, 2 one at the origin and 0 one elsewhere. The operators
  // leave the inversion out, so the code alone turns 1 into -1. Point groups keep the orientation
  // of the axes, hence mm2, m2m and 2mm, though the three share the Laue class mmm.
  struct Case {
    std::vector<const char*> ops;
    int centre_code;
    bool hexagonal;
    const char* laue;
    const char* pg;
  } cases[] = {
      {{"x,y,z"}, 1, false, "-1", "1"},
      {{"x,y,z"}, 2, false, "-1", "-1"},
      {{"x,y,z", "-x,y,-z"}, 0, false, "2/m", "2/m"},
      {{"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}, 1, false, "mmm", "mm2"},
      {{"x,y,z", "-x,y,-z", "x,y,-z", "-x,y,z"}, 1, false, "mmm", "m2m"},
      {{"x,y,z", "x,-y,-z", "x,y,-z", "x,-y,z"}, 1, false, "mmm", "2mm"},
      {{"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, 1, false, "mmm", "222"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, 2, true, "-3", "-3"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"},
       1,
       true,
       "-31m",
       "312"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x-y,-y,-z", "y,x,-z", "-x,-x+y,-z"},
       1,
       true,
       "-3m",
       "32"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"},
       1,
       true,
       "-31m",
       "31m"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 2, false, "4/m", "4/m"},
      {{"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x,-y,-z", "-x,y,-z", "-y,-x,z", "y,x,z"},
       1,
       false,
       "4/mmm",
       "-42m"},
      {{"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "-x,y,z", "x,-y,z", "y,x,-z", "-y,-x,-z"},
       1,
       false,
       "4/mmm",
       "-4m2"},
  };
  for (const Case& c : cases) {
    cs::Space_Group g;
    g.num_ops = static_cast<int>(c.ops.size());
    g.centre_code = c.centre_code;
    g.hexagonal = c.hexagonal;
    // The record is filled by hand, without a builder, so the classification is tested on exactly
    // these operators. num_ops has to agree with the number of places filled.
    for (std::size_t k = 0; k < c.ops.size(); ++k) g.ops[k] = op(c.ops[k]);
    std::string laue, pg;
    cs::get_laue_pg(g, laue, pg);
    EXPECT_EQ(laue, c.laue) << c.ops.size() << " " << c.ops.back();
    EXPECT_EQ(pg, c.pg) << c.ops.size() << " " << c.ops.back();
  }
  cs::Space_Group empty;
  std::string laue, pg;
  cs::get_laue_pg(empty, laue, pg);
  EXPECT_EQ(cs::err_symm_mess, " No symmetry operators are given");

  std::string s = "keep";
  cs::get_laue_str(6, s);
  EXPECT_EQ(s, "-3 R");
  // A number out of range sets the error and leaves the string alone, so the text of the call
  // before is still there.
  cs::get_laue_str(17, s);
  EXPECT_EQ(s, "-3 R");
  EXPECT_EQ(cs::err_symm_mess, " Laue Number Incorrect");
  cs::get_pointgroup_str(40, s);
  EXPECT_EQ(cs::err_symm_mess, " Point Group Number Incorrect");
  // The short form m3m is accepted and leading blanks are skipped, but case matters: 6/MMM is not
  // found and gives 0.
  EXPECT_EQ(cs::get_laue_num("m3m"), 14);
  EXPECT_EQ(cs::get_laue_num("   m3m"), 14);
  EXPECT_EQ(cs::get_laue_num("6/MMM"), 0);
  EXPECT_EQ(cs::get_pointgroup_num("-6m2"), 33);
}
