// Which builder a symbol reaches: a Hermann-Mauguin symbol is built as one, a
// Hall symbol only when it is no Hermann-Mauguin symbol, anything else is
// refused; never a different group.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/text_model.h"

namespace cs = crystallographic_symmetry;

namespace {

std::set<std::string> ops_of(const std::string& symbol, std::string* error = nullptr) {
  cs::Space_Group g;
  cs::set_spacegroup(symbol, g);
  if (error) *error = cs::err_symm ? cs::err_symm_mess : "";
  if (cs::err_symm) return {};
  return std::set<std::string>(g.op_symbols.begin(), g.op_symbols.begin() + g.multiplicity);
}

TEST(SymbolKinds, UniqueAxisCWithCCentringIsTheHermannMauguinGroup) {
  // Read as a Hall symbol it gave the 2-fold along a.
  const auto ops = ops_of("C 1 1 2");
  EXPECT_EQ(ops, (std::set<std::string>{"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}));
}

TEST(SymbolKinds, NonStandardHermannMauguinSettingsBuild) {
  struct Case {
    const char* symbol;
    std::size_t operators;
    const char* holds;  // one operator the group must hold
  };
  for (const Case& c : {Case{"B b m b", 16, "x,-y,z"}, Case{"C -4 2 m", 16, "y,-x,-z"},
                        Case{"I 1 21 1", 4, "-x,y+1/2,-z"}, Case{"C 1 21 1", 4, "-x,y+1/2,-z"},
                        // Another name of a glide plane of a centred cell builds the
                        // setting's group at the Tables' origin, the mirror through it.
                        Case{"A b a m", 16, "x,y,-z"}, Case{"B b n b", 16, "x,-y,z"}}) {
    std::string error;
    const auto ops = ops_of(c.symbol, &error);
    EXPECT_EQ(ops.size(), c.operators) << c.symbol << ": " << error;
    EXPECT_TRUE(ops.count(c.holds)) << c.symbol;
  }
}

TEST(SymbolKinds, WhatIsNeitherSymbolIsRefused) {
  // "C 2 2 2a" gave twice the operators of its group; "C -4 2 b" a group of
  // another type; "225.5" the group 225.
  for (const char* s : {"C 2 2 2a", "I 2 2 2a", "C -4 2 b", "225.5", "14.0", "P 2 2 2 x", "P 7",
                        "B b m b:1", "R 2 2 2", "P a 2 2", "P 6 2 m m"}) {
    std::string error;
    EXPECT_TRUE(ops_of(s, &error).empty()) << s;
    EXPECT_FALSE(error.empty()) << s;
  }
}

TEST(SymbolKinds, HallSymbolsOutsideTheTableStillBuild) {
  EXPECT_EQ(ops_of("P 2 2 -1").size(), 8u);
  EXPECT_EQ(ops_of("P 1 2").size(), 2u);
  EXPECT_EQ(ops_of("P 31 2c (0 0 1)").size(), 6u);
  EXPECT_EQ(ops_of("225").size(), 192u);
}

TEST(SymbolKinds, ModeHmsRefusesAHallSymbol) {
  cs::Space_Group g;
  cs::set_spacegroup("P 2 2 -1", g, nullptr, nullptr, "HMS");
  EXPECT_TRUE(cs::err_symm);
  EXPECT_EQ(g.multiplicity, 0);
}

TEST(SymbolKinds, ClassOrders) {
  EXPECT_EQ(cs::hm_symbol_class_order("P 1"), 1);
  EXPECT_EQ(cs::hm_symbol_class_order("p 21/c"), 4);
  EXPECT_EQ(cs::hm_symbol_class_order("F m -3 m"), 48);
  EXPECT_EQ(cs::hm_symbol_class_order("P 63/m m c"), 24);
  EXPECT_EQ(cs::hm_symbol_class_order("R -3 c"), 12);
  EXPECT_EQ(cs::hm_symbol_class_order("P 3 1 m"), 6);
  EXPECT_EQ(cs::hm_symbol_class_order("P 2 2 -1n"), 0);
  EXPECT_EQ(cs::hm_symbol_class_order("-P 2ac 2ab"), 0);
  EXPECT_EQ(cs::hm_symbol_class_order("P 23"), 0);
}

TEST(OperatorText, ALetterTwiceInOneFieldIsRefused) {
  cs::Rot r;
  cs::Vec3 t;
  for (const char* s : {"x+x,y,z", "x,y-y,z", "x,y,2z+z"}) {
    cs::read_xsym(s, 1, r, t);
    EXPECT_TRUE(cs::err_symm) << s;
  }
  cs::read_xsym("x-y,x,z+1/2", 1, r, t);
  EXPECT_FALSE(cs::err_symm);
}

}  // namespace

// A symbol named in a message is cut to its room by whole characters: the
// message stays UTF-8 and names the symbol's first characters, wherever the
// room's end falls inside a character of 2, 3 or 4 bytes.
TEST(SymbolKinds, MessagesNameASymbolByWholeCharacters) {
  struct Way {
    const char* mode;
    std::string start;  // what the symbol begins with
    std::size_t room;   // the bytes of the symbol the message holds
    std::string before, after;
  };
  const Way ways[] = {{"HMS", "x", 100, " Not a Hermann-Mauguin symbol: ", ""},
                      {"", "P", 20, " No setting of the table has the symbol ", ", nor is it"}};
  for (const Way& w : ways)
    for (const std::string letter : {"\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"})
      for (std::size_t offset = 0; offset < letter.size(); ++offset) {
        std::string symbol = w.start + std::string(offset, 'x');
        while (symbol.size() < w.room + 8) symbol += letter;
        // The symbol's whole characters in its room.
        std::string kept = symbol.substr(0, w.start.size() + offset);
        while (kept.size() + letter.size() <= w.room) kept += letter;
        cs::Space_Group g;
        cs::set_spacegroup(symbol, g, nullptr, nullptr, w.mode);
        ASSERT_TRUE(cs::err_symm) << symbol;
        const std::string& m = cs::err_symm_mess;
        if (w.after.empty())
          EXPECT_EQ(m, w.before + kept);
        else
          EXPECT_EQ(m.rfind(w.before + kept + w.after, 0), 0u) << m;
        EXPECT_TRUE(text_model::is_utf8(m)) << m;
      }
}
