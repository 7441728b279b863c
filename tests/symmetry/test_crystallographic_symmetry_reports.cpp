// Space-group reports: golden texts of whole reports and the guarded cases.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/string_utilities.h"

namespace cs = crystallographic_symmetry;
namespace su = string_utilities;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a report writes to a unit, as the text of the file it went to.
template <class F>
std::string written(F&& report) {
  // One file per test process: ctest runs the tests of this program side by side.
  const std::string path = std::string(TESSIVAR_BINARY_DIR) + "/symmetry_report_test_" +
                           std::to_string(::getpid()) + ".txt";
  int unit = -1;
  su::get_logunit(unit);
  EXPECT_TRUE(su::open_unit(unit, path, su::unit_access::write));
  report(unit);
  EXPECT_TRUE(su::close_unit(unit));
  const std::string text = slurp(path);
  std::remove(path.c_str());
  return text;
}

TEST(SpaceGroupReports, GoldenTexts) {
  for (const char* name : {"P 1", "I 2 2 2", "F 2 2 2", "R 3"}) {
    cs::Space_Group g;
    cs::set_spacegroup(name, g);
    ASSERT_FALSE(cs::err_symm) << name;
    std::string file = name;
    file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
    const std::string golden =
        slurp(std::string(TESSIVAR_SOURCE_DIR) + "/tests/symmetry/golden/report_" + file + ".txt");
    ASSERT_FALSE(golden.empty()) << file;
    EXPECT_EQ(written([&](int u) { cs::write_spacegroup(g, u, true); }), golden) << name;
  }
}

TEST(SpaceGroupReports, ShortListAndCentreLine) {
  cs::Space_Group g;
  cs::set_spacegroup("P 2 2 -1n", g);  // centre at 1/4,1/4,1/4
  const std::string text = written([&](int u) { cs::write_spacegroup(g, u); });
  EXPECT_NE(text.find(" =>              Centre at: ( 1/4, 1/4, 1/4)\n"), std::string::npos);
  // Four reduced operators: two lines of two entries and a blank line.
  const auto list = text.find(" => List of S.O. without inversion");
  ASSERT_NE(list, std::string::npos);
  std::istringstream lines(text.substr(list));
  std::string l;
  std::getline(lines, l);
  std::getline(lines, l);
  EXPECT_EQ(l.substr(0, 50), std::string(" => SYMM( 1): x,y,z").append(31, ' '));
  EXPECT_EQ(l.substr(50, 19), " => SYMM( 2): -x,-y");
  EXPECT_EQ(l.size(), 100u);
  std::getline(lines, l);
  std::getline(lines, l);
  EXPECT_EQ(l, std::string(100, ' '));
  EXPECT_EQ(text.find(" => Centring vectors:"), std::string::npos);
}

TEST(SpaceGroupReports, GuardedCases) {
  // A record that was never built: said so, nothing unset printed.
  cs::Space_Group empty;
  const std::string text = written([&](int u) { cs::write_spacegroup(empty, u, true); });
  EXPECT_NE(text.find("has not been built"), std::string::npos);
  EXPECT_EQ(text.find("SYMM"), std::string::npos);
  // An operator of neither table: named, no table text read at index 0.
  const std::string sym = written([&](int u) {
    cs::write_sym(u, 3, cs::Rot{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, cs::Vec3{}, 0, true);
  });
  EXPECT_EQ(sym, "   3 :: x+y,y,z :: not an operation of the point-operation tables in use\n");
  const std::string four = written([&](int u) {
    cs::write_sym(u, 2, cs::Rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, cs::Vec3{0, 0, 0.25f}, 0.5f,
                  true);
  });
  EXPECT_EQ(four,
            "   2 :: 4+ ( 0, 0, z) :: h14 :: -y,x,z+1/4 :: {-y, x, z|  0   0  1/4}\n"
            "      ( 2): (-My, Mx, Mz) MPhas:       0.5000\n");
}

TEST(SpaceGroupReports, WyckoffOrder) {
  cs::Wyckoff_Set w;
  w.num_sites = 3;
  const int counts[3] = {4, 1, 2};
  for (int k = 0; k < 3; ++k) {
    w.sites[k].num_positions = counts[k];
    w.sites[k].multiplicity = counts[k];
    for (int p = 0; p < counts[k]; ++p)
      w.sites[k].positions.push_back("s" + std::to_string(k + 1) + "p" + std::to_string(p + 1));
  }
  auto letters = [](const std::string& t) {
    std::string out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);)
      if (l.size() > 14 && l[14] != ' ' && l.rfind("    ", 0) == 0 &&
          l.find("Multp") == std::string::npos)
        out += l[14];
    return out;
  };
  const std::string plain = written([&](int u) { cs::write_wyckoff(w, "P X", u); });
  EXPECT_EQ(letters(plain), "cba");
  EXPECT_NE(plain.find("s3p1"), std::string::npos);
  EXPECT_LT(plain.find("s3p1"), plain.find("s1p1"));
  // Four positions: two lines, the second with no multiplicity or letter.
  EXPECT_NE(plain.find("\n" + std::string(29, ' ') + "s1p4"), std::string::npos);
  const std::string sorted = written([&](int u) { cs::write_wyckoff(w, "P X", u, true); });
  EXPECT_LT(sorted.find("s1p1"), sorted.find("s3p1"));
  EXPECT_LT(sorted.find("s3p1"), sorted.find("s2p1"));
}

}  // namespace
