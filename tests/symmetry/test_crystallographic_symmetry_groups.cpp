// Operator builders (Hermann-Mauguin, Hall, generators), the space-group
// record, orbits and Wyckoff positions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "symmetry/symmetry_tables.h"

namespace cs = crystallographic_symmetry;
using cs::Rot;
using cs::Vec3;

namespace {

// Writes one operator from a separate rotation and translation, the form in which the builders
// return their lists.
std::string text(const Rot& r, const Vec3& t) {
  std::string s;
  cs::get_symsymbi(r, t, s);
  return s;
}

// Takes the count from the builder and not from the vector sizes, because the vectors may have
// unused places after the last operator, as the 48 of Hms do.
std::vector<std::string> texts(int n, const std::vector<Rot>& r, const std::vector<Vec3>& t) {
  std::vector<std::string> out;
  for (int k = 0; k < n; ++k) out.push_back(text(r[k], t[k]));
  return out;
}

// Takes just the first multiplicity texts, since the list may be longer than the group. A set
// forgets the order, so groups built in different ways can be compared, and it merges repeats, so
// a size below the multiplicity shows a duplicated operator.
std::set<std::string> op_set(const cs::Space_Group& g) {
  return std::set<std::string>(g.op_symbols.begin(), g.op_symbols.begin() + g.multiplicity);
}

// For symbols that must work: a failure is recorded with the symbol and its message, but the
// record is still returned and the test goes on.
cs::Space_Group group_of(const std::string& symbol) {
  cs::Space_Group g;
  cs::set_spacegroup(symbol, g);
  EXPECT_FALSE(cs::err_symm) << symbol << ": " << cs::err_symm_mess;
  return g;
}

// Does not check the error state, because some callers expect a failure. They have to read
// cs::err_symm before they build another group.
cs::Space_Group group_from(const std::vector<std::string>& gens) {
  cs::Space_Group g;
  cs::set_spacegroup("", g, gens, static_cast<int>(gens.size()), "GEN");
  return g;
}

// Runs the Hermann-Mauguin builder and keeps all its outputs. The vectors are given their 48
// places before the constructor body runs, because the builder fills places the caller provides.
// Success or failure is left in the shared cs::err_symm and is lost with the next call.
struct Hms {
  int system = 0, centre = 0, lattice = 0, n = 0;
  std::vector<Rot> rot = std::vector<Rot>(48);
  std::vector<Vec3> tr = std::vector<Vec3>(48);
  std::string lattice_symbol;
  explicit Hms(const std::string& symbol) {
    cs::get_so_from_hms(system, centre, lattice, n, rot, tr, lattice_symbol, symbol);
  }
  // k counts from one, as the tables below do, so gen(1) is the identity.
  std::string gen(int k) const { return text(rot[k - 1], tr[k - 1]); }
};

// Runs the Hall builder and keeps all its outputs. The operator vectors start empty and are sized
// by the builder, unlike those of Hms. centre_at holds the place of the inversion centre, which
// matters when centre is 0.
struct Hall {
  int system = 0, centre = 0, lattice = 0, n = 0, nsym = 0;
  std::vector<Rot> rot;
  std::vector<Vec3> tr;
  std::string lattice_symbol;
  Vec3 centre_at{};
  explicit Hall(const std::string& symbol) {
    cs::get_so_from_hall(system, centre, lattice, n, rot, tr, lattice_symbol, centre_at, nsym,
                         symbol);
  }
  std::vector<std::string> ops() const { return texts(n, rot, tr); }
};

}  // namespace

TEST(SymmetryHermannMauguin, GeneratorsFromTheCharactersOfTheSymbol) {
  // n counts the operators without centring and inversion: F d d d has 4, and the other factors
  // come from its lattice and its centre code. The gens give the place, counted from one, and the
  // text of selected operators, chosen where screw axes, glide planes or the choice of origin
  // decide the translation.
  struct Case {
    const char* symbol;
    int system, centre, n;
    const char* lattice_symbol;
    std::vector<std::pair<int, const char*>> gens;
  } cases[] = {
      {"P 21 21 21",
       3,
       1,
       4,
       "oP",
       {{2, "x+1/2,-y+1/2,-z"}, {3, "-x,y+1/2,-z+1/2"}, {4, "-x+1/2,-y,z+1/2"}}},
      {"P 21 21 2",
       3,
       1,
       4,
       "oP",
       {{2, "x+1/2,-y+1/2,-z"}, {3, "-x+1/2,y+1/2,-z"}, {4, "-x,-y,z"}}},
      {"P m n 21", 3, 1, 4, "oP", {{4, "-x+1/2,-y,z+1/2"}}},
      {"P c a 21", 3, 1, 4, "oP", {{2, "-x+1/2,y,z+1/2"}}},
      {"F d d d", 3, 2, 4, "oF", {{2, "x,-y+1/4,-z+1/4"}}},
      {"P 21/c", 2, 2, 2, "mP", {{2, "-x,y+1/2,-z+1/2"}}},
      {"P 1 21/c 1", 2, 2, 2, "mP", {{2, "-x,y+1/2,-z+1/2"}}},
      {"p21/c", 2, 2, 2, "mP", {{2, "-x,y+1/2,-z+1/2"}}},
      {"P 2 1 1", 2, 1, 2, "mP", {{2, "x,-y,-z"}}},
      {"P -1", 1, 2, 1, "aP", {}},
      {"P 1", 1, 1, 1, "aP", {}},
      {"I 41/a", 4, 2, 4, "tI", {{2, "-y+3/4,x+1/4,z+1/4"}}},
      {"I 41/a m d", 4, 2, 8, "tI", {{2, "-y+1/4,x+3/4,z+1/4"}}},
      {"P 4/n m m", 4, 2, 8, "tP", {{2, "-y+1/2,x,z"}}},
      {"P 42/m n m", 4, 2, 8, "tP", {{2, "-y+1/2,x+1/2,z+1/2"}}},
      {"P 61 2 2", 6, 1, 12, "hP", {{7, "y,x,-z+1/3"}}},
      {"P 63 2 2", 6, 1, 12, "hP", {{7, "y,x,-z"}}},
      {"P 31 2 1", 5, 1, 6, "hP", {{4, "y,x,-z"}}},
      {"P 31 1 2", 5, 1, 6, "hP", {{4, "-y,-x,-z+2/3"}}},
      {"P -6 c 2", 6, 1, 12, "hP", {{4, "x,y,-z+1/2"}}},
      {"P 6/m m m", 6, 2, 12, "hP", {}},
      {"R -3 m", 5, 2, 6, "hR", {{4, "-y,-x,z"}}},
      {"P 43 3 2", 7, 1, 24, "cP", {{13, "y+1/4,x+3/4,-z+3/4"}}},
      {"P 21 3", 7, 1, 12, "cP", {{2, "x+1/2,-y+1/2,-z"}}},
      {"F 41 3 2", 7, 1, 24, "cF", {{2, "x,-y,-z"}, {13, "y+1/4,x+1/4,-z+1/4"}}},
  };
  for (const Case& c : cases) {
    const Hms h(c.symbol);
    // Checked right after the build, while the error state still belongs to this symbol.
    EXPECT_FALSE(cs::err_symm) << c.symbol << cs::err_symm_mess;
    EXPECT_EQ(h.system, c.system) << c.symbol;
    EXPECT_EQ(h.centre, c.centre) << c.symbol;
    EXPECT_EQ(h.n, c.n) << c.symbol;
    EXPECT_EQ(h.lattice_symbol, c.lattice_symbol) << c.symbol;
    EXPECT_EQ(h.gen(1), "x,y,z") << c.symbol;
    for (const auto& [k, g] : c.gens) EXPECT_EQ(h.gen(k), g) << c.symbol << " generator " << k;
  }

  // An unknown lattice letter stops the reading at once, with the lattice code still 0.
  const Hms q("Q 1");
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(cs::err_symm_mess, " Wrong space-group symbol: Q 1");
  EXPECT_EQ(q.lattice, 0);
  // Here the lattice letter is good and the failure comes later, so the outputs are partly filled:
  // a system and an identity are present although the build failed. Callers must go by err_symm
  // and not by n.
  const Hms five("P 5");
  EXPECT_EQ(cs::err_symm_mess, " The fivefold axis is not allowed");
  EXPECT_EQ(five.system, 2);
  EXPECT_EQ(five.n, 1);
}

TEST(SymmetryHall, ReducedOperatorsCentringAndCentre) {
  // The leading minus puts an inversion at the origin, which is recorded in centre and not listed.
  // 2ac gives -x+1/2,-y,z+1/2 and 2ab gives x+1/2,-y+1/2,-z; their product, reduced to the cell,
  // is the fourth operator. nsym counts these two generators without the inversion.
  const Hall a("-P 2ac 2ab");
  EXPECT_EQ(a.centre, 2);
  EXPECT_EQ(a.lattice, 1);
  EXPECT_EQ(a.nsym, 2);
  EXPECT_EQ(a.ops(), (std::vector<std::string>{"x,y,z", "-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z",
                                               "-x,y+1/2,-z+1/2"}));
  EXPECT_EQ(a.system, 3);
  EXPECT_EQ(a.lattice_symbol, "oP");

  // The n puts a translation of (1/2,1/2,1/2) on the inversion, so its centre lies at half of
  // that, 1/4 on each axis. The code is then 0 instead of 2, and the inversion is neither listed
  // nor counted in nsym.
  const Hall b("P 2 2 -1n");
  EXPECT_EQ(b.centre, 0);
  EXPECT_NEAR(b.centre_at[0], 0.25f, 1e-6f);
  EXPECT_NEAR(b.centre_at[2], 0.25f, 1e-6f);
  EXPECT_EQ(b.nsym, 2);
  EXPECT_EQ(b.ops(), (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}));

  // An explicit -1 without a translation means the same as the leading minus.
  const Hall c("P 2 2 -1");
  EXPECT_EQ(c.centre, 2);
  EXPECT_EQ(c.ops(), Hall("-P 2 2").ops());

  // The shift of 1/12 along z enters twice for an operator that turns z over: 1/2 from the c and
  // 2/12 from the shift make -z+2/3. The threefold screw keeps z and so keeps its 1/3.
  const Hall d("P 31 2c (0 0 1)");
  // Stops here on a wrong count. The two operators are then searched for by value, so their order
  // in the list does not matter.
  ASSERT_EQ(d.n, 6);
  const auto dops = d.ops();
  EXPECT_NE(std::find(dops.begin(), dops.end(), "-y,-x,-z+2/3"), dops.end());
  EXPECT_NE(std::find(dops.begin(), dops.end(), "-y,x-y,z+1/3"), dops.end());

  // With the shift along x, the two operators that contain -x gain 2/12 = 1/6, and the ones that
  // keep x are unchanged.
  const auto e = Hall("P 2 2 (1 0 0)").ops();
  EXPECT_EQ(e, (std::vector<std::string>{"x,y,z", "-x+1/6,-y,z", "x,-y,-z", "-x+1/6,y,-z"}));

  // b adds 1/2 along y and w adds 1/4 along z. The square is -x+1/2,-y+1/2,z+1/2, which the body
  // centring makes equal to -x,-y,z. The list holds one operator for each set that differs by
  // centring.
  const Hall f("I 4bw");
  EXPECT_EQ(f.ops(),
            (std::vector<std::string>{"x,y,z", "-y,x+1/2,z+1/4", "y+1/2,-x,z+3/4", "-x,-y,z"}));
  EXPECT_EQ(f.lattice_symbol, "tI");

  EXPECT_EQ(Hall("P 1").n, 1);
  EXPECT_EQ(Hall("-P 1").n, 1);
  EXPECT_EQ(Hall("-P 1").centre, 2);
  // The identity is not listed twice.
  EXPECT_EQ(Hall("P 1 2").ops(), (std::vector<std::string>{"x,y,z", "x,-y,-z"}));
  // The lattice letter may be written in lower case.
  EXPECT_EQ(Hall("p 2 2").ops(), Hall("P 2 2").ops());
  // The star puts the threefold along the body diagonal, yet three by two gives six operators and
  // the system is still 5, not cubic.
  EXPECT_EQ(Hall("P 3* 2'").n, 6);
  EXPECT_EQ(Hall("P 3* 2'").system, 5);

  // The origin shift is read in twelfths, with blanks or commas, and moves
  // the inversion centre as well.
  const Hall g("-P 2 2 (0,0,1)");
  // Commas and blanks separate the shift equally well.
  EXPECT_EQ(g.ops(), Hall("-P 2 2 (0 0 1)").ops());
  EXPECT_EQ(g.ops(), (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z+1/6", "-x,y,-z+1/6"}));
  // Moving the origin takes the inversion away from it, so the code drops from 2 to 0 even though
  // the symbol has the leading minus. The centre lies at the shift itself, 1/12, while the
  // operators show twice that, 1/6.
  EXPECT_EQ(g.centre, 0);
  EXPECT_NEAR(g.centre_at[2], 1.0f / 12, 1e-6f);
}

TEST(SymmetryHall, MalformedSymbolsFailWithAMessage) {
  // The rows cover a shift without its closing bracket, one with four numbers, too many rotations
  // and unknown translation letters. The message is compared at its start, so a row may leave out
  // the detail that follows the symbol.
  struct Case {
    const char* symbol;
    const char* message_start;
  } cases[] = {
      {"P 21", " Wrong Hall symbol: P 21"},
      {"P 5", " Wrong Hall symbol: P 5"},
      {"P 2q", " Wrong Hall symbol: P 2q"},
      {"Q 2", " IBRAVL is Equal Zero"},
      {"P", " Wrong Hall symbol: P"},
      {"P 2 2 (0 0", " Wrong Hall symbol: P 2 2 (0 0"},
      {"P 2 2 (0 0 1 1)", " Wrong Hall symbol"},
      {"P 2 2 2 2 2", " Wrong Hall symbol"},
      {"P 2xy", " Wrong Hall symbol"},
      {"P 4*", " Wrong Hall symbol"},
      {"P 4 3x", " Dimension of Table exceeded"},
      // A generator given twice: the inversion of the prefix, of an
      // explicit -1, or of several.
      {"P -1 -1 -1 -1", " Wrong Hall symbol: P -1 -1 -1 -1 (a generator given twice)"},
      {"P -1 -1", " Wrong Hall symbol: P -1 -1 (a generator given twice)"},
      {"-P -1", " Wrong Hall symbol: -P -1 (a generator given twice)"},
      {"P 2 2 -1n -1n", " Wrong Hall symbol: P 2 2 -1n -1n (a generator given twice)"},
  };
  for (const Case& c : cases) {
    const Hall h(c.symbol);
    EXPECT_TRUE(cs::err_symm) << c.symbol;
    // rfind with position 0 looks at the beginning of the message alone, so a result of 0 means
    // that it starts with the expected text.
    EXPECT_EQ(cs::err_symm_mess.rfind(c.message_start, 0), 0u)
        << c.symbol << ": " << cs::err_symm_mess;
    // A failed Hall symbol must leave no operators, unlike the Hermann-Mauguin builder, which may
    // leave an identity behind.
    EXPECT_EQ(h.n, 0) << c.symbol;
  }
}

TEST(SymmetryGenerators, ClosureGivesExactlyTheGroup) {
  // multiplicity is num_ops times the number of centring vectors, zero included, times 2 when
  // there is an inversion. The F row gives 24 x 4 x 2 = 192. In the first row the inversion is not
  // given but arises from the mirror and the square of the fourfold, so 4 x 1 x 2 = 8. Pure
  // translations do not count in num_generators.
  struct Case {
    std::vector<std::string> gens;
    int num_ops, multiplicity, centre_code, num_generators;
    const char* system;
    const char* lattice_symbol;
  } cases[] = {
      // A mirror and a 4-fold axis: eight distinct operators.
      {{"x,y,-z", "-y,x,z"}, 4, 8, 2, 2, "Tetragonal", "tP"},
      {{"-y,x,z", "x,y,-z"}, 4, 8, 2, 2, "Tetragonal", "tP"},
      {{"x+1/2,y+1/2,z", "-x,-y,-z"}, 1, 4, 2, 0, "Triclinic", "aC"},
      {{"-x,-y,z", "x,y,-z"}, 2, 4, 2, 1, "Monoclinic", "mP"},
      {{"y,-x+y,-z"}, 3, 6, 2, 1, "Rhombohedral", "hP"},
      {{"-x,-y,z", "-x,-y,z"}, 2, 2, 1, 1, "Monoclinic", "mP"},
      {{"x+1/3,y,z"}, 1, 3, 1, 0, "Triclinic", "aZ"},
      {{"x,y,z+1/2", "x+1/2,y+1/2,z"}, 1, 4, 1, 0, "Triclinic", "aZ"},
      {{"-x+1/2,-y,-z"}, 1, 2, 0, 0, "Triclinic", "aP"},
      // m-3m without the inversion among the generators, with F centring.
      {{"-y,x,z", "z,x,y", "-x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"},
       24,
       192,
       2,
       3,
       "Cubic",
       "cF"},
      {{}, 1, 1, 1, 0, "Triclinic", "aP"},
  };
  for (const Case& c : cases) {
    const cs::Space_Group g = group_from(c.gens);
    // An empty generator list is one of the cases, so its first entry cannot be used as a label
    // without this test.
    const std::string what = c.gens.empty() ? "(none)" : c.gens[0];
    EXPECT_FALSE(cs::err_symm) << what << ": " << cs::err_symm_mess;
    EXPECT_EQ(g.num_ops, c.num_ops) << what;
    EXPECT_EQ(g.multiplicity, c.multiplicity) << what;
    // The multiplicity is a count kept by the builder; comparing it with the number of distinct
    // texts shows that no operator is stored twice.
    EXPECT_EQ(static_cast<int>(op_set(g).size()), g.multiplicity) << what;
    EXPECT_EQ(g.centre_code, c.centre_code) << what;
    EXPECT_EQ(g.num_generators, c.num_generators) << what;
    EXPECT_EQ(g.crystal_system, c.system) << what;
    EXPECT_EQ(g.lattice_symbol, c.lattice_symbol) << what;
    EXPECT_EQ(g.setting_type, "Non-Conventional (user-given operators)");
  }
  // The vectors are 0, 1/3 and 2/3; the zero vector is counted.
  EXPECT_EQ(group_from({"x+1/3,y,z"}).num_centring, 3);
  // The centre lies at half the translation of the inversion: x = -x + 1/2 gives x = 1/4. The text
  // names the inversion itself, not the centre.
  const auto inv = group_from({"-x+1/2,-y,-z"});
  EXPECT_NEAR(inv.centre_at[0], 0.25f, 1e-6f);
  EXPECT_EQ(inv.centrosymmetry, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y,-z");
  // The same group as its table setting.
  EXPECT_EQ(op_set(group_from({"-y,x,z", "z,x,y", "-x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"})),
            op_set(group_of("F m -3 m")));
}

TEST(SymmetryGenerators, GeneratorsThatDoNotCloseFail) {
  // A shear such as x+y,y,z never returns to the identity, so its powers do not end. Other rows
  // are finite but too large: 1/12 along x, carried to the other axes by the rotations, makes 12 x
  // 12 x 12 = 1728 translations. The last row shows that the generator number in the message
  // counts from one.
  struct Case {
    std::vector<std::string> gens;
    const char* message;
  } cases[] = {
      {{"x+y,y,z"}, " Dimension of Table exceeded (II)"},
      // Powers whose entries grow without bound (Fibonacci numbers, powers
      // of 2) fail before they leave the range of an int.
      {{"x+y,x,z"}, " Dimension of Table exceeded (II)"},
      {{"2x,y,z"}, " Dimension of Table exceeded (II)"},
      {{"x+1000y,-y,z"}, " Dimension of Table exceeded (II)"},  // a twofold past +-512
      {{"-y,x,z", "x,-y+z,z"}, " Dimension of Table exceeded (II)"},
      {{"x+1/12,y,z", "-y,x,z", "z,x,y", "-x,-y,-z"}, " Dimension of Table exceeded (II)"},
      {{"x+1/6,y,z", "y+1/2,z,x", "-y,x,z", "-x,-y,-z"}, " Dimension of Table exceeded (II)"},
      {{"x,y,z+1/5"}, " Translations of generators must be multiples of 1/12"},
      {{"x,y,z", "x,,z"}, " Blank operator field (generator 2)"},
  };
  for (const Case& c : cases) {
    const cs::Space_Group g = group_from(c.gens);
    EXPECT_TRUE(cs::err_symm) << c.gens[0];
    EXPECT_EQ(cs::err_symm_mess, c.message) << c.gens[0];
    // A failed build leaves a multiplicity of 0, so code that loops over the operators of the
    // record finds none.
    EXPECT_EQ(g.multiplicity, 0);
  }
}

TEST(SymmetryConstruction, WaysToTheRecord) {
  // A text that is a number picks the table entry, and the record is then built from the Hall
  // symbol of that entry. The names stored are the table's, with the glide letter in capitals.
  const auto g14 = group_of("14");
  EXPECT_EQ(g14.number, 14);
  EXPECT_EQ(g14.hm_symbol, "P 1 21/C 1");
  EXPECT_EQ(g14.hall_symbol, "-P 2ybc");
  EXPECT_EQ(g14.setting_type, "Generated from Hall symbol");
  EXPECT_EQ(g14.multiplicity, 4);
  EXPECT_EQ(g14.laue_class, "2/m");
  EXPECT_EQ(g14.crystal_system, "Monoclinic");

  // The short symbol is raised to the table's spelling and built from its own characters, not from
  // the Hall symbol. The two routes must agree in the set of operators, though not in
  // setting_type.
  const auto lower = group_of("p 21/c");
  EXPECT_EQ(lower.hm_symbol, "P 21/C");
  EXPECT_EQ(lower.setting_type, "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(lower.num_generators, 1);
  EXPECT_EQ(op_set(lower), op_set(g14));

  // A setting other than the standard one of group 53 still finds its number.
  const auto pbmn = group_of("P b m n");
  EXPECT_EQ(pbmn.number, 53);
  EXPECT_EQ(pbmn.num_generators, 2);

  const auto pnm21 = group_of("P N M 21");
  EXPECT_EQ(pnm21.setting_type, "Generated from Hall symbol");
  // The last argument, true, forces the route through the Hall symbol. The same operators must
  // result as from the symbol's own characters.
  cs::Space_Group forced;
  cs::set_spacegroup("P b m n", forced, nullptr, nullptr, "", true);
  EXPECT_EQ(forced.setting_type, "Generated from Hall symbol");
  EXPECT_EQ(op_set(forced), op_set(pbmn));

  // The suffix :1 selects the first origin choice, where the inversion is off the origin. Its
  // translation (1/2,1/2,1/2) puts the centre at 1/4 on each axis.
  const auto origin1 = group_of("P N N N:1");
  EXPECT_EQ(origin1.hall_symbol, "P 2 2 -1n");
  EXPECT_EQ(origin1.centre_code, 0);
  EXPECT_EQ(origin1.centrosymmetry, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y+1/2,-z+1/2");
  // The four operators without inversion fill places 0 to 3, so place 4 holds the first product
  // with the inversion, that is the inversion itself.
  EXPECT_EQ(origin1.op_symbols[4], "-x+1/2,-y+1/2,-z+1/2");
  // Without a suffix the origin is taken at the inversion centre, hence code 2.
  const auto origin2 = group_of("P N N N");
  EXPECT_EQ(origin2.setting_type, "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(origin2.centre_code, 2);

  // A Hall symbol is accepted where a Hermann-Mauguin one is expected, even with a lower-case
  // lattice letter.
  EXPECT_EQ(group_of("-p 2ybc").number, 14);

  cs::Space_Group m;
  // The mode word may be in lower case. An unknown mode is an error, and so are GEN and FIX
  // without a list of operators.
  cs::set_spacegroup("p 21/c", m, nullptr, nullptr, "hms");
  EXPECT_EQ(m.number, 14);
  cs::set_spacegroup("P 21/c", m, nullptr, nullptr, "XYZ");
  EXPECT_EQ(cs::err_symm_mess, " Problems in SpaceGroup");
  cs::set_spacegroup("", m, nullptr, nullptr, "GEN");
  EXPECT_EQ(cs::err_symm_mess, " Generators should be provided in GEN calling Set_SpaceGroup");
  cs::set_spacegroup("", m, nullptr, nullptr, "FIX");
  EXPECT_EQ(cs::err_symm_mess, " Generators should be provided if FIX option is Used");

  const std::vector<std::string> p212121 = {"x,y,z", "x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2",
                                            "-x+1/2,-y,z+1/2"};
  // FIX takes the list as the complete group and does not multiply it out, so 4 texts give a
  // multiplicity of 4. The order of the list differs from the table's, so the comparison is by
  // set.
  cs::set_spacegroup("", m, p212121, 4, "FIX");
  EXPECT_FALSE(cs::err_symm);
  EXPECT_EQ(m.multiplicity, 4);
  EXPECT_EQ(m.num_ops, 4);
  EXPECT_EQ(m.crystal_system, "Orthorhombic");
  EXPECT_EQ(op_set(m), op_set(group_of("P 21 21 21")));
  // A whole list whose centre lies off the origin names its own inversion
  // (the list holds no product with it after its end): 8 and 192 operators.
  for (const char* s : {"P N N N:1", "F D -3 M:1"}) {
    // Builds the group by its symbol first, then hands its complete operator list back under FIX.
    // Both settings have their centre away from the origin.
    const auto whole = group_of(s);
    const std::vector<std::string> texts(whole.op_symbols.begin(),
                                         whole.op_symbols.begin() + whole.multiplicity);
    cs::set_spacegroup("", m, texts, whole.multiplicity, "FIX");
    EXPECT_FALSE(cs::err_symm) << s;
    EXPECT_EQ(m.multiplicity, whole.multiplicity) << s;
    // The inversion named is the one through the centre found.
    const std::string head = "Centric (-1 not at origin)  Gen(-1):";
    // Must stop on a mismatch: the text after this heading is parsed as an operator below.
    ASSERT_EQ(m.centrosymmetry.rfind(head, 0), 0u) << m.centrosymmetry;
    cs::Rot r;
    cs::Vec3 t;
    cs::read_xsym(m.centrosymmetry.substr(head.size()), 1, r, t);
    ASSERT_FALSE(cs::err_symm) << m.centrosymmetry;
    EXPECT_EQ(r, (cs::Rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}})) << s;
    // An inversion through a centre c maps x to -x + 2c, so its translation has to be twice
    // centre_at: a centre at 1/4 needs 1/2. Both sides are reduced to the cell first because they
    // may differ by whole cells.
    const cs::Vec3 twice =
        cs::detail::reduce_cell({2 * m.centre_at[0], 2 * m.centre_at[1], 2 * m.centre_at[2]});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cs::detail::reduce_cell(t)[i], twice[i], 1e-5f) << s;
  }

  const auto f = group_of("F M -3 M");
  EXPECT_EQ(f.multiplicity, 192);
  EXPECT_EQ(op_set(f).size(), 192u);
  // The symbol and the number name the same group and must compare equal; an empty record and the
  // primitive group 221 must not.
  EXPECT_TRUE(cs::spgr_equal(f, group_of("225")));
  EXPECT_FALSE(cs::spgr_equal(f, cs::Space_Group{}));
  EXPECT_FALSE(cs::spgr_equal(f, group_of("221")));
}

TEST(SymmetryConstruction, CommonShortSymbolsBuildTheirGroup) {
  // Digits that run together have to be divided into axes: P4212 is 4, 21, 2 and P3121 is 31, 2,
  // 1, but P312 is 3, 1, 2 and not 31, 2. Some rows also vary the case, double a blank or carry an
  // origin or axes suffix.
  struct Case {
    const char* typed;
    const char* table;
  } cases[] = {
      {"P21/c", "P 21/C"},       {"Fm-3m", "F M -3 M"},     {"R-3m", "R -3 M"},
      {"P42/mnm", "P 42/M N M"}, {"Ia-3d", "I A -3 D"},     {"P63/mmc", "P 63/M M C"},
      {"P-421c", "P -4 21 C"},   {"I41/amd", "I 41/A M D"}, {"P121/c1", "P 1 21/C 1"},
      {"Pnma", "P N M A"},       {"P4212", "P 4 21 2"},     {"P3121", "P 31 2 1"},
      {"P312", "P 3 1 2"},       {"P321", "P 3 2 1"},       {"Pca21", "P C A 21"},
      {"pm-3m", "P M -3 M"},     {"P  21/c", "P 21/C"},     {"Fd-3m:1", "F D -3 M:1"},
      {"R-3m:R", "R -3 M:R"},    {"P2/m", "P 2/M"},         {"C2/c", "C 2/C"},
      {"P-1", "P -1"},           {"Pmmm", "P M M M"},       {"P6122", "P 61 2 2"},
  };
  for (const Case& c : cases) {
    // The key is checked by itself first, so that a wrong division of the symbol shows up apart
    // from any fault in the building.
    EXPECT_EQ(cs::hm_table_key(c.typed), c.table) << c.typed;
    const auto typed = group_of(c.typed);
    const auto table = group_of(c.table);
    EXPECT_EQ(typed.number, table.number) << c.typed;
    // The record keeps the table's spelling and not the one typed.
    EXPECT_EQ(typed.hm_symbol, c.table) << c.typed;
    EXPECT_EQ(op_set(typed), op_set(table)) << c.typed;
  }
}

TEST(SymmetryConstruction, SymbolsThatNameNoGroupFail) {
  // Whole numbers outside 1 to 230 are refused as numbers. 14 15 is not one number, so it is read
  // as a symbol and fails at the lattice letter.
  struct Case {
    const char* symbol;
    const char* message_start;
  } cases[] = {
      {"", " Empty space-group symbol"},
      {"   ", " Empty space-group symbol"},
      {"0", " Number of Space Group out of limits"},
      {"231", " Number of Space Group out of limits"},
      {"14 15", " IBRAVL is Equal Zero"},
      {"XYZ", " IBRAVL is Equal Zero"},
      {"unknown", " IBRAVL is Equal Zero"},
      // A text with a lattice letter first that no setting has and that
      // reads as no Hall symbol either is said to be no setting's symbol
      // first; the Hall reading's finding follows.
      {"P21/q", " No setting of the table has the symbol P21/q, nor is it a Hall symbol: IBRAVL"},
      {"Pm-3x", " No setting of the table has the symbol Pm-3x, nor"},
      {"P 7", " No setting of the table has the symbol P 7, nor is it a Hall symbol (order"},
      {"P21/c junk", " No setting of the table has the symbol P21/c junk, nor"},
      {"P 21/C XX", " No setting of the table has the symbol P 21/C XX, nor"},
      {"P m m m:3", " No setting of the table has the symbol P m m m:3, nor"},
      {"C -4 2 b",
       " No setting of the table has the symbol C -4 2 b, nor is it a Hall symbol (order of a "
       "rotation)"},
      {"i 2 3a",
       " No setting of the table has the symbol i 2 3a, nor is it a Hall symbol: Dimension of "
       "Table exceeded (II)"},
  };
  for (const Case& c : cases) {
    cs::Space_Group g;
    cs::set_spacegroup(c.symbol, g);
    EXPECT_TRUE(cs::err_symm) << c.symbol;
    EXPECT_EQ(cs::err_symm_mess.rfind(c.message_start, 0), 0u)
        << c.symbol << ": " << cs::err_symm_mess;
    EXPECT_EQ(g.multiplicity, 0) << c.symbol;
    // The system name has to stay at its unset value, so a failed record cannot be taken for a
    // group.
    EXPECT_EQ(g.crystal_system, "unknown") << c.symbol;
  }
}

namespace {

// Every field of two records, operators and Wyckoff sites included.
void expect_same_record(const cs::Space_Group& a, const cs::Space_Group& b,
                        const std::string& what) {
  // Numbers are compared exactly and without a tolerance: both records come from the same
  // computation, so even a small difference means that something was left over.
  EXPECT_EQ(a.number, b.number) << what;
  EXPECT_EQ(a.hm_symbol, b.hm_symbol) << what;
  EXPECT_EQ(a.hall_symbol, b.hall_symbol) << what;
  EXPECT_EQ(a.crystal_system, b.crystal_system) << what;
  EXPECT_EQ(a.laue_class, b.laue_class) << what;
  EXPECT_EQ(a.point_group, b.point_group) << what;
  EXPECT_EQ(a.table_setting, b.table_setting) << what;
  EXPECT_EQ(a.setting_type, b.setting_type) << what;
  EXPECT_EQ(a.hexagonal, b.hexagonal) << what;
  EXPECT_EQ(a.bravais_lattice, b.bravais_lattice) << what;
  EXPECT_EQ(a.lattice_symbol, b.lattice_symbol) << what;
  EXPECT_EQ(a.num_centring, b.num_centring) << what;
  EXPECT_EQ(a.centring_vectors, b.centring_vectors) << what;
  EXPECT_EQ(a.centring_text, b.centring_text) << what;
  EXPECT_EQ(a.centrosymmetry, b.centrosymmetry) << what;
  EXPECT_EQ(a.centre_code, b.centre_code) << what;
  EXPECT_EQ(a.centre_at, b.centre_at) << what;
  EXPECT_EQ(a.num_ops, b.num_ops) << what;
  EXPECT_EQ(a.multiplicity, b.multiplicity) << what;
  EXPECT_EQ(a.num_generators, b.num_generators) << what;
  // The loop below indexes both lists with one counter, so the sizes must agree first. A failed
  // ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_EQ(a.ops.size(), b.ops.size()) << what;
  // Runs over the full length and not just to the multiplicity, because remains of a larger group
  // would sit in the places after the last valid operator.
  for (std::size_t i = 0; i < a.ops.size(); ++i) {
    EXPECT_EQ(a.ops[i].rot, b.ops[i].rot) << what << " op " << i;
    EXPECT_EQ(a.ops[i].tr, b.ops[i].tr) << what << " op " << i;
  }
  EXPECT_EQ(a.op_symbols, b.op_symbols) << what;
  EXPECT_EQ(a.wyckoff.num_sites, b.wyckoff.num_sites) << what;
  ASSERT_EQ(a.wyckoff.sites.size(), b.wyckoff.sites.size()) << what;
  // All sites are compared, also those beyond num_sites, for the same reason as with the
  // operators.
  for (std::size_t j = 0; j < a.wyckoff.sites.size(); ++j) {
    const cs::Wyckoff_Site &x = a.wyckoff.sites[j], &y = b.wyckoff.sites[j];
    EXPECT_EQ(x.multiplicity, y.multiplicity) << what << " site " << j;
    EXPECT_EQ(x.site, y.site) << what << " site " << j;
    EXPECT_EQ(x.num_positions, y.num_positions) << what << " site " << j;
    EXPECT_EQ(x.origin_text, y.origin_text) << what << " site " << j;
    EXPECT_EQ(x.positions, y.positions) << what << " site " << j;
  }
  EXPECT_EQ(a.asym_unit, b.asym_unit) << what;
}

}  // namespace

// A record built again, after a larger group, a failed build or changes by
// hand, is the record a fresh one gets: nothing of the one before stays.
TEST(SymmetryConstruction, ARecordBuiltAgainKeepsNothingOfTheOneBefore) {
  // Large groups come before small ones, so that leftovers would have room to show, and symbols
  // that fail stand between good ones. One record goes through the whole sequence.
  const char* const sequence[] = {"F M -3 M",  "P 1",   "I A -3 D",   "Q 9",         "P 21/c",
                                  "R -3 M:R",  "-P 1",  "P 63/M M C", "P 4/N B M:1", "225",
                                  "C 1 2/C 1", "X Y Z", "P 1"};
  cs::Space_Group reused;
  for (const char* symbol : sequence) {
    cs::set_spacegroup(symbol, reused);
    // The error state is shared, so it has to be saved before the fresh build overwrites it.
    const bool failed = cs::err_symm;
    const std::string mess = cs::err_symm_mess;
    cs::Space_Group fresh;
    cs::set_spacegroup(symbol, fresh);
    EXPECT_EQ(cs::err_symm, failed) << symbol;
    EXPECT_EQ(cs::err_symm_mess, mess) << symbol;
    expect_same_record(reused, fresh, symbol);
  }
  // The largest group fills the record, then entries are spoiled by hand. Places 150 and 190 lie
  // beyond the 48 operators of P M -3 M and the single one of P 1, where a rebuild that writes
  // just its own operators would not reach them.
  cs::set_spacegroup("F M -3 M", reused);
  reused.op_symbols[150] = "junk";
  reused.op_symbols[3] = "";
  reused.ops[190].tr = Vec3{0.5f, 0, 0};
  reused.wyckoff.sites[20].positions = {"x,y,z"};
  reused.wyckoff.sites[20].num_positions = 1;
  reused.wyckoff.sites[1].site = "m-3m";
  reused.wyckoff.sites[25].origin_text = "(0,0,0)";
  for (const char* symbol : {"P 1", "P M -3 M"}) {
    // Each symbol starts from its own copy of the spoiled record; otherwise the first build would
    // clean it for the second.
    cs::Space_Group changed = reused;
    cs::set_spacegroup(symbol, changed);
    cs::Space_Group fresh;
    cs::set_spacegroup(symbol, fresh);
    expect_same_record(changed, fresh, std::string("changed, then ") + symbol);
  }
}

TEST(SymmetryConstruction, JonesTextsRoundTripForEveryOperatorOfEverySetting) {
  // Fills the settings table, which has to happen before the table is read in the next line.
  symmetry_tables::set_spgr_info();
  const auto rows = symmetry_tables::Spgr_Info;
  ASSERT_EQ(rows.size(), 612u);
  for (const auto& row : rows) {
    // Built from the Hall symbol, which fixes the setting and the origin of the row.
    const auto g = group_of(row.hall);
    ASSERT_GT(g.multiplicity, 0) << row.hall;
    EXPECT_EQ(static_cast<int>(op_set(g).size()), g.multiplicity) << row.hall;
    for (int i = 0; i < g.multiplicity; ++i) {
      Rot r;
      Vec3 t;
      cs::read_xsym(g.op_symbols[i], 1, r, t);
      ASSERT_FALSE(cs::err_symm) << g.op_symbols[i];
      // Rotations are whole numbers and must agree exactly, while translations are allowed the
      // rounding of a fraction read back. Writing the result again must give the same text, so
      // reader and writer are checked in both directions.
      EXPECT_EQ(r, g.ops[i].rot) << g.op_symbols[i];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], g.ops[i].tr[k], 1e-6f) << g.op_symbols[i];
      EXPECT_EQ(text(r, t), g.op_symbols[i]);
    }
  }
}

TEST(SymmetryOrbits, WyckoffPositionsOrbitsAndStabilisers) {
  const auto p21m = group_of("P 21/M");
  int n = 0;
  std::vector<std::string> pos;
  // The group has four operators, but y = 1/4 lies on the mirror, so they give two positions. The
  // screw takes 1/4 to 3/4, and the inversion takes it to -1/4, which is 3/4 again modulo the
  // cell.
  cs::wyckoff_orbit(p21m, "x,1/4,z", n, pos);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(pos, (std::vector<std::string>{"x,1/4,z", "-x,3/4,-z"}));
  // A blank position has no orbit: the count is 0 and the positions of the call before are
  // cleared.
  cs::wyckoff_orbit(p21m, "  ", n, pos);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(pos.empty());

  const auto c2m = group_of("C 2/M");
  // Positions that differ by a centring vector are listed once. For 1/4,1/4,0 the inversion gives
  // 3/4,3/4,0, which is the starting point moved by (1/2,1/2,0), so two positions remain and not
  // four.
  cs::wyckoff_orbit(c2m, "0,y,0", n, pos);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(pos, (std::vector<std::string>{"0,y,0", "0,-y,0"}));
  cs::wyckoff_orbit(c2m, "1/4,1/4,0", n, pos);
  EXPECT_EQ(n, 2);

  const auto p1 = group_of("P -1");
  // A general point has one image per operator, here 2, while the origin is the inversion centre
  // and maps onto itself. Its occupancy factor is the ratio of the two, 1/2.
  EXPECT_EQ(cs::get_multip_pos(Vec3{0.1f, 0.2f, 0.3f}, p1), 2);
  EXPECT_EQ(cs::get_multip_pos(Vec3{0, 0, 0}, p1), 1);
  EXPECT_FLOAT_EQ(cs::get_occ_site(Vec3{0, 0, 0}, p1), 0.5f);
  int order = 0;
  std::vector<int> ptr;
  cs::get_stabilizer(Vec3{0, 0, 0}, p1, order, ptr);
  EXPECT_EQ(order, 2);
  // The pointers count operators from one: 1 is the identity and 2 the inversion, and both leave
  // the origin in place.
  EXPECT_EQ(ptr, (std::vector<int>{1, 2}));

  const auto c2c = group_of("C 2/C");
  int mult = 0;
  std::vector<cs::Vec3> orbit;
  std::vector<int> op_ptr, stab;
  // The two pointer lists are optional outputs, and the calls below pass nullptr for them. A
  // general point reaches all 8 operators, so there are 8 pointers.
  cs::get_orbit(Vec3{0.1f, 0.2f, 0.3f}, c2c, mult, orbit, &op_ptr, &stab);
  EXPECT_EQ(mult, 8);
  EXPECT_EQ(op_ptr.size(), 8u);
  // The last argument, true, leaves out points that differ by the C centring, which halves the
  // general orbit from 8 to 4 and that of the origin from 4 to 2.
  cs::get_orbit(Vec3{0.1f, 0.2f, 0.3f}, c2c, mult, orbit, nullptr, nullptr, true);
  EXPECT_EQ(mult, 4);
  cs::get_orbit(Vec3{0, 0, 0}, c2c, mult, orbit, nullptr, nullptr, true);
  EXPECT_EQ(mult, 2);
  EXPECT_EQ(cs::get_multip_pos(Vec3{0, 0, 0}, c2c), 4);

  // The orbit of a general point of P 21/c split by the subgroup {1, 2}.
  const auto p21c = group_of("P 21/C");
  std::vector<int> sub;
  // The subgroup is given by operator numbers counted from one; the closing 0 names no operator.
  // sub gives the number of the part to which each orbit point belongs: 4 points under a subgroup
  // of order 2 fall into two parts of two.
  cs::get_suborbits(Vec3{0.1f, 0.2f, 0.3f}, p21c, {1, 2, 0}, mult, orbit, sub);
  EXPECT_EQ(mult, 4);
  EXPECT_EQ(sub, (std::vector<int>{1, 1, 2, 2}));
}
