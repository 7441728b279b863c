// Setting changes, similarity transformations and B-factor relations of the
// space-group library. (cctbx and numpy judge them further in
// cell_symmetry_oracle.py.)
#include <gtest/gtest.h>

#include "reflections_fixture.h"

namespace {

using namespace refl_test;
using cs::Rot;

// The coefficients stand in the order B11, B22, B33, B12, B13, B23. A code is the position,
// counted from 1, of the coefficient that this one follows, and the multiplier is the factor to
// it; a coefficient that must vanish keeps its own code with a factor of 0.
struct Relations {
  std::array<int, 6> codes;
  std::array<float, 6> mults;
};

Relations relations(const std::string& op) {
  Relations r{};
  cs::sym_b_relations_st(op, r.codes, r.mults);
  return r;
}

TEST(BFactorRelations, ReferenceOperations) {
  struct Case {
    const char* op;
    std::array<int, 6> codes;
    std::array<float, 6> mults;
  };
  // For "-y,-x,z" the sixth entry has code 5 and factor -1, so B23 = -B13; for "y,x,z" the factor
  // is 1.
  const Case cases[] = {
      {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
      // B13 = B23 = 0 and B11 = B22 = 2 B12 (the pair rule got this wrong).
      {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
      {"z,x,y", {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
      {"y,x,z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, 1}},
      {"-y,-x,z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}},
      {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const auto r = relations(c.op);
    EXPECT_FALSE(cs::err_symm) << c.op;
    EXPECT_EQ(r.codes, c.codes) << c.op;
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(r.mults[j], c.mults[j]) << c.op << " " << j;
  }
  // A site on a cubic threefold and fourfold: one free coefficient.
  std::array<int, 6> codes{};
  std::array<float, 6> mults{};
  // The threefold z,x,y makes the three diagonal terms equal and ties the three others together.
  // The fourfold -y,x,z then forces those to zero, so just B11 stays free.
  cs::sym_b_relations_rots(
      {Rot{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, Rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}}, codes,
      mults);
  EXPECT_EQ(codes, (std::array<int, 6>{1, 1, 1, 4, 5, 6}));
  EXPECT_EQ(mults, (std::array<float, 6>{1, 1, 1, 0, 0, 0}));
}

TEST(SettingChange, CodesAndRoundTrip) {
  auto g = group("P n m a");
  const auto before = g;
  std::string table, inverse;
  // A change from a setting to itself succeeds, in either case of letters, and leaves both texts
  // empty.
  cs::setting_change("ko", "KO", g, table, inverse);
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(g.setting_type, "Changed from KO to KO");
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(inverse.empty());
  cs::setting_change("it", "ml", g, table, inverse);
  EXPECT_FALSE(cs::err_symm) << cs::err_symm_mess;
  EXPECT_EQ(g.setting_type, "Changed from IT to ML");
  cs::setting_change("ML", "IT", g, table, inverse);
  EXPECT_FALSE(cs::err_symm) << cs::err_symm_mess;
  // The round trip must keep the order of the operators as well as their values. The original
  // translations are reduced to the cell first, since the changed group may hold 1/2 where the
  // original held an equal shift by whole cells.
  for (int i = 0; i < g.multiplicity; ++i) {
    EXPECT_EQ(g.ops[i].rot, before.ops[i].rot) << i;
    const auto t = cs::detail::reduce_cell(before.ops[i].tr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.ops[i].tr[k], t[k], 1e-6f) << i;
  }
  auto blank = group("P n m a");
  cs::setting_change(" ", "ML", blank, table, inverse);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(cs::err_symm_mess, " Blank Option");
  // A default-constructed group stands for one that was not set up; it must be reported and not
  // transformed.
  cs::Space_Group none;
  cs::setting_change("IT", "ML", none, table, inverse);
  EXPECT_EQ(cs::err_symm_mess, " Space Group Not Defined...");
}

TEST(SettingChange, AnotherVolumeIsExact) {
  // C 1 2 1 to the primitive cell of BC (z,-x+y,-x-y, determinant 2): the
  // centring copies drop out; back to IT they return.
  auto g = group("5");
  std::string table, inverse;
  cs::setting_change("IT", "BC", g, table, inverse);
  ASSERT_FALSE(cs::err_symm) << cs::err_symm_mess;
  // The C cell has four operators, two of them centring copies. The primitive cell needs two, and
  // the way back multiplies them to four again.
  EXPECT_EQ(g.multiplicity, 2);
  EXPECT_EQ(g.num_centring, 1);
  EXPECT_EQ(g.bravais_lattice, "P");
  // With x' = z, y' = -x+y, z' = -x-y, the axis -x,y,-z sends x' to -z = -x', y' to x+y = -z' and
  // z' to x-y = -y'.
  EXPECT_EQ(g.op_symbols[1], "-x,-z,-y");
  cs::setting_change("BC", "IT", g, table, inverse);
  ASSERT_FALSE(cs::err_symm) << cs::err_symm_mess;
  EXPECT_EQ(g.multiplicity, 4);
  EXPECT_EQ(g.bravais_lattice, "C");
  EXPECT_TRUE(cs::spgr_equal(g, group("5")));
  // R 3 to ZA (y,-x+y,3z): a cell whose edge c/3 is no lattice translation.
  auto r = group("146");
  // The symbols are kept to show that a refused change leaves the operators as they were.
  const auto before = r.op_symbols;
  cs::setting_change("IT", "ZA", r, table, inverse);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_NE(cs::err_symm_mess.find("not lattice translations"), std::string::npos);
  EXPECT_EQ(r.op_symbols, before);
}

TEST(SettingChange, SettingText) {
  std::string text;
  const cs::RMat one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  cs::get_setting_info(one, {0, 0, 0}, text);
  EXPECT_EQ(text, "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  const cs::RMat m = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  const std::string it = "IT";
  // With the setting code "IT" the new axes are read from the columns of the matrix, so a'=a-b;
  // the call without a code below reads the rows and gives a'=a+b. Origin shifts are written as
  // fractions.
  cs::get_setting_info(m, {0.5f, 0, 0.25f}, text, &it);
  EXPECT_EQ(text, "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,1/4)");
  cs::get_setting_info(m, {0, 0, 0}, text);
  EXPECT_EQ(text, "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)");
}

TEST(SimilarityTransformation, IdentityAndReports) {
  const auto g = group("P 1 2/m 1");
  cs::Space_Group out;
  const cs::RMat one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  cs::similar_transf_sg(one, {0, 0, 0}, g, out);
  EXPECT_FALSE(cs::err_symm) << cs::err_symm_mess;
  EXPECT_EQ(out.multiplicity, g.multiplicity);
  EXPECT_TRUE(cs::spgr_equal(out, g));
  // Searching backwards from position 0 can match at the start alone, so this tests a prefix.
  EXPECT_EQ(out.hm_symbol.rfind("From(P12/", 0), 0u) << out.hm_symbol;
  EXPECT_EQ(out.setting_type, "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  // A determinant a hair below 3 (R obverse to hexagonal in single
  // precision) is 3 lattice points, not 2.
  const auto r = group("R -3 m:R");
  // The determinant of to_hex works out as e + 2, just under 3. Cutting it to an integer would
  // give 2 lattice points and lose a third of the operators, so it has to be rounded.
  const float e = 1.0f - 1.0e-7f;
  const cs::RMat to_hex = {{{1, -1, 0}, {0, e, -1}, {1, 1, 1}}};
  cs::similar_transf_sg(to_hex, {0, 0, 0}, r, out);
  EXPECT_FALSE(cs::err_symm) << cs::err_symm_mess;
  EXPECT_EQ(out.multiplicity, 3 * r.multiplicity);
  EXPECT_EQ(out.bravais_lattice, "R");
  // A transformation that loses symmetry says so.
  const cs::RMat diag = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  cs::similar_transf_sg(diag, {0, 0, 0}, group("P m m m"), out);
  EXPECT_TRUE(cs::err_symm);
  EXPECT_NE(cs::err_symm_mess.find("order changed"), std::string::npos) << cs::err_symm_mess;
  // The first two rows are equal, so the determinant is 0 and there is no inverse.
  const cs::RMat singular = {{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
  cs::similar_transf_sg(singular, {0, 0, 0}, g, out);
  EXPECT_EQ(cs::err_symm_mess, "Inversion Matrix Failed on: similar_SG");
}

}  // namespace
