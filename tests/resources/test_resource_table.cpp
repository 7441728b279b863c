// The menus, toolbars, strings and images of the resource table, through the
// accessors the kit reads them with.

#include <gtest/gtest.h>

#include <QImage>

#include "resources/build_variant.h"
#include "resources/resource_table.h"

using namespace resource_table;

namespace {

// Scope guard that sets build_variant::earlier for one test. The destructor puts back false, not
// the value found at entry, so two guards must not overlap; it also runs when an ASSERT leaves the
// test early.
struct Earlier {
  explicit Earlier(bool on) { build_variant::earlier = on; }
  ~Earlier() { build_variant::earlier = false; }
};

}  // namespace

TEST(ResourceMenus, SizesOfTheTwoMenus) {
  // The pool length is the menu's texts with their NULs and one more NUL.
  // (The menu texts as they are listed for the main menu add up to 1433
  // characters, five fewer than the 1438 once quoted for it; the texts are
  // what the user sees, so they stand and the length follows from them.)
  int count = 0, len = 0;
  // Works the length out afresh from the records and holds the table's own figure to it. Texts of
  // 4 and 6 characters would give 5 + 7 + 1 = 13; separators add nothing.
  for (int menu : {30001, 30002}) {
    int texts = 0;
    for (const auto& r : menu_records(menu))
      if (!(r.flags & MenuSeparator)) texts += static_cast<int>(menu_text(menu, r).size()) + 1;
    yyrcmenucheck(menu, count, len);
    EXPECT_EQ(len, texts + 1) << menu;
  }
  yyrcmenucheck(30001, count, len);
  EXPECT_EQ(count, 127);
  EXPECT_EQ(len, 1433);
  yyrcmenucheck(30002, count, len);
  EXPECT_EQ(count, 35);
  EXPECT_EQ(len, 415) << "the second menu's texts: 1854 - 1439";
  // Record offsets run on through both menus, so this one is 1434, while yyrcmenuload gives the
  // same menu's first text offset 0.
  EXPECT_EQ(menu_records(30002).front().text_offset, 1433 + 1) << "it follows the first";
  // An unknown menu sets both outputs to -1; they still hold 35 and 415 here, so a call that left
  // them alone would fail.
  yyrcmenucheck(30003, count, len);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(len, -1);
}

TEST(ResourceMenus, RecordColumns) {
  const auto& recs = menu_records(30001);
  // Gives the record's index, or -1 when the id is absent. The result goes straight into recs[],
  // so look up just ids the menu has.
  auto find = [&](int id) {
    for (std::size_t k = 0; k < recs.size(); ++k)
      if (recs[k].id == id) return static_cast<int>(k);
    return -1;
  };
  const MenuRecord& exit = recs[find(40005)];
  EXPECT_EQ(exit.flags, 0);
  EXPECT_EQ(exit.extent, -1);
  EXPECT_EQ(exit.popup, -1);
  EXPECT_EQ(exit.text_offset, 242);
  EXPECT_EQ(exit.mnemonic, 1);
  // A popup heading's popup field is its own zero-based index plus one: index 75 gives 76. The
  // plain command above has -1 there and in extent.
  int peak = find(40091);
  EXPECT_EQ(peak + 1, 76);
  const MenuRecord& p = recs[peak];
  EXPECT_EQ(p.flags, MenuPopup);
  EXPECT_EQ(p.extent, 86);
  EXPECT_EQ(p.popup, 76);
  EXPECT_EQ(p.text_offset, 771);
  EXPECT_EQ(p.mnemonic, -1);
  EXPECT_EQ(recs[find(40140)].flags, MenuGreyed) << "only Crystalographic Calc is greyed";
  int greyed = 0;
  for (const auto& r : recs) greyed += (r.flags & MenuGreyed) ? 1 : 0;
  EXPECT_EQ(greyed, 1);
  EXPECT_EQ(menu_text(30001, recs[find(40087)]), "Change wavelength");
}

TEST(ResourceMenus, LoadGivesMenuLocalOffsets) {
  int count = 0, len = 0;
  yyrcmenucheck(30002, count, len);
  std::vector<int> ids, flags, extents, popups, offsets, mnemonics;
  // The buffer takes its size from the check call, which therefore comes before the load.
  std::string text(static_cast<std::size_t>(len), ' ');
  yyrcmenuload(30002, ids, flags, extents, popups, offsets, mnemonics, text);
  ASSERT_EQ(ids.size(), 35u);
  EXPECT_EQ(ids[0], 40029);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(popups[0], 1);
  // The explicit length 5 keeps the NUL in the expected string; built from the literal alone it
  // would end at the "e".
  EXPECT_EQ(text.substr(0, 5), std::string("File\0", 5));
  EXPECT_EQ(text.size(), static_cast<std::size_t>(len));
  EXPECT_EQ(text.back(), '\0');
}

TEST(ResourceMenus, EarlierBuildHasNoCopyProfileNorHklGen) {
  // Must outlive the calls below, because the flag falls back to false when it is destroyed.
  Earlier e(true);
  std::vector<int> ids = main_menu_commands();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 40102), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 40154), 0);
  int count = 0, len = 0;
  yyrcmenucheck(30001, count, len);
  // The full menu's 127 records less the two commands looked for above.
  EXPECT_EQ(count, 125);
  // The toolbars still carry 40102 though the menu drops it; without the flag, entry 1 of 30101 is
  // 40044.
  EXPECT_EQ(toolbar_entries(30101)[1], 40102);
  EXPECT_EQ(toolbar_entries(30102)[1], 40102);
  EXPECT_EQ(toolbar_entries(30103)[1], 40102);
  EXPECT_EQ(toolbar_entries(30104)[0], 40133);
}

TEST(ResourceToolbars, EntriesAndButtons) {
  struct Case {
    int id, entries, buttons;
  };
  int total = 0;
  for (Case c : {Case{30101, 29, 22}, Case{30102, 40, 29}, Case{30103, 37, 28}, Case{30104, 15, 11},
                 Case{30105, 8, 5}}) {
    int count = 0, w = 0, h = 0;
    yyrctoolbarcheck(c.id, count, w, h);
    EXPECT_EQ(count, c.entries) << c.id;
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    std::vector<int> ids;
    yyrctoolbarload(c.id, ids);
    // Entries that are not buttons have id 0: toolbar 30101 has 29 entries, 22 buttons and so 7
    // zeros.
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](int i) { return i != 0; }), c.buttons);
    total += count;
    // Each strip holds one 16 x 16 image per button.
    int iw = 0, ih = 0, w1 = 0, w2 = 0;
    yyrcimagecheck(c.id, ImageBitmap, iw, ih, w1, w2);
    EXPECT_EQ(iw, 16 * c.buttons);
    EXPECT_EQ(ih, 16);
    const char* const* xpm = nullptr;
    yyrcimageload(c.id, ImageBitmap, xpm);
    ASSERT_NE(xpm, nullptr);
    QImage img(xpm);
    EXPECT_EQ(img.width(), iw) << "the image data is what the table says";
    EXPECT_EQ(img.height(), ih);
  }
  // 29 + 40 + 37 + 15 + 8 = 129 entries, plus one for the end record.
  EXPECT_EQ(total + 1, 130) << "the end record points one past the last entry";
  EXPECT_EQ(toolbar_entries(30101)[1], 40044);
  int count = 0, w = 0, h = 0;
  yyrctoolbarcheck(30106, count, w, h);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST(ResourceStrings, TooltipsAndPrompts) {
  int len = 0;
  yyrcstringcheck(40014, len);
  EXPECT_EQ(len, 15);
  std::string text(static_cast<std::size_t>(len), ' ');
  yyrcstringload(40014, text);
  EXPECT_EQ(text, std::string("Open Data File\0", 15));
  yyrcstringcheck(40112, len);
  EXPECT_EQ(len, -1);
  yyrcstringcheck(40142, len);
  text.assign(static_cast<std::size_t>(len), ' ');
  yyrcstringload(40142, text);
  EXPECT_EQ(text.substr(0, 11), "Run  Orvane") << "two blanks";
  // 42 texts back to back (the listed tooltips add up to 677 characters).
  int pool = 0, records = 0;
  // Ids without a text report -1 and are skipped. A length counts its NUL, which is taken off
  // again: 40014 reports 15 and adds 14.
  for (int id = 40000; id <= 40200; ++id) {
    yyrcstringcheck(id, len);
    if (len > 0) {
      pool += len - 1;
      ++records;
    }
  }
  EXPECT_EQ(records, 42);
  EXPECT_EQ(pool, 677);

  int count = 0;
  yyrchelpcheck(30001, count, len);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(len, 34);
  std::vector<int> ids, offsets;
  text.assign(34, ' ');
  yyrchelpload(30001, ids, offsets, text);
  EXPECT_EQ(ids, (std::vector<int>{40018, 40005}));
  EXPECT_EQ(text.substr(static_cast<std::size_t>(offsets[1]), 13), "Exit Tessivox");
  yyrchelpcheck(30002, count, len);
  EXPECT_EQ(count, -1);
  yyrcaccelcheck(40005, count);
  EXPECT_EQ(count, -1);
}

TEST(ResourceImages, KindsAndSizes) {
  struct Case {
    int id, kind, w, h;
  };
  // An image is found by id and kind together: 2001 exists as an icon but not as a bitmap. An
  // expected width of -1 marks a pair the table lacks, and the load is then left out.
  for (Case c :
       {Case{2001, ImageIcon, 32, 32}, Case{2001, ImageBitmap, -1, -1}, Case{-1, ImageIcon, 32, 32},
        Case{2006, ImageBitmap, 18, 18}, Case{32101, ImageBitmap, 112, 15},
        Case{32103, ImageIcon, 16, 16}, Case{12, 3, -1, -1}}) {
    int w = 0, h = 0, w1 = 0, w2 = 0;
    yyrcimagecheck(c.id, c.kind, w, h, w1, w2);
    EXPECT_EQ(w, c.w) << c.id << "/" << c.kind;
    EXPECT_EQ(h, c.h) << c.id << "/" << c.kind;
    EXPECT_EQ(w1, -1);
    EXPECT_EQ(w2, -1);
    if (c.w > 0) {
      const char* const* xpm = nullptr;
      yyrcimageload(c.id, c.kind, xpm);
      QImage img(xpm);
      EXPECT_EQ(img.width(), c.w);
      EXPECT_EQ(img.height(), c.h);
    }
  }
}
