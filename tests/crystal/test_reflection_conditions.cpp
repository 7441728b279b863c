// Reflection-condition reports: which catalogue entries a group reports and
// the layout of the reports. (Every setting is held against gemmi by
// reflection_conditions_oracle.py.)
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "reflections_fixture.h"
#include "report_capture.h"

namespace {

using namespace refl_test;

std::vector<std::string> report(const std::string& symbol) {
  const auto g = group(symbol);
  return report_lines("conditions.txt", [&](int unit) { ru::search_extinctions(g, &unit); });
}

std::set<int> entries(const std::vector<std::string>& lines) {
  std::set<int> out;
  const std::regex entry(R"(^     #([ 0-9]{2}): )");
  std::smatch m;
  for (const auto& l : lines)
    if (std::regex_search(l, m, entry)) out.insert(std::stoi(m[1].str()));
  return out;
}

TEST(ReflectionConditions, EntriesOfSomeGroups) {
  struct Case {
    const char* symbol;
    std::set<int> expected;
  };
  const Case cases[] = {
      // C-centred orthorhombic: the centring, and the zones and axes whose
      // violating triples the centring makes absent (0kl k odd, h0l h odd,
      // hk0 h+k odd, h00 h odd, 0k0 k odd).
      {"C m m m", {1, 7, 11, 17, 40, 44}},
      // 63 along c of a 6/mmm group: entry 52, none of 53 to 58.
      {"P 63/m m c", {22, 23, 24, 25, 52}},
      // A tetragonal 41 axis: 49 to 51, never 48.
      {"P 41 2 2", {49, 50, 51}},
      {"P 61 2 2", {52, 53, 54, 55, 56, 57, 58}},
  };
  for (const auto& c : cases) EXPECT_EQ(entries(report(c.symbol)), c.expected) << c.symbol;
}

TEST(ReflectionConditions, ReportLayout) {
  const auto lines = report("P 1");
  const std::vector<std::string> expected = {
      "  ",
      "  >>> Integral reflections conditions for centred lattices:",
      " ----------------------------------------------------------",
      "  ",
      "      =====>>> no general reflection condition",
      "  ",
      "  >>> Zonal reflections conditions for glide planes:",
      " ---------------------------------------------------",
      "  ",
      "      =====>>> no zonal reflection condition",
      "  ",
      "  >>> Serial reflections conditions for screw axes:",
      " ---------------------------------------------------",
      "  ",
      "      =====>>> no serial reflection condition",
  };
  EXPECT_EQ(lines, expected);
  const auto c = report("C m m m");
  ASSERT_GT(c.size(), 5u);
  std::string line1 = "     # 1: (h k l)    h+k=2n : xy0 centred face (C)";
  line1.resize(6 + 2 + 2 + 80, ' ');
  EXPECT_EQ(c[4], line1);
}

// Before any search the reports fill the catalogue rather than write unset
// characters; without a unit nothing is written.
TEST(ReflectionConditions, TableFilledOnFirstUseAndSilentWithoutUnit) {
  const auto g = group("I m m m");
  const auto lines =
      report_lines("integral.txt", [&](int unit) { ru::integral_conditions(g, &unit); });
  for (const auto& l : lines) EXPECT_EQ(l.find('\0'), std::string::npos);
  EXPECT_EQ(entries(lines), (std::set<int>{4}));
  ru::search_extinctions(g);  // no unit: nothing to look at, and no crash
  EXPECT_EQ(ru::ref_cond_texts()[3].size(), 80u);
}

}  // namespace
