// The plot-mode switches: menu states, toolbars, status bar and mouse
// messages of each mode, and the resets.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

using namespace tvar_param_global;
namespace ti = tvar_initialize;

namespace {

// Runs fn inside a started program (script front), after the start sequence.
void in_program(const std::function<void()>& fn, bool earlier = false) {
  ProgramRun run(earlier);
  ui_script::step(fn);
  run.run();
}

// For each mode, the items it enables and the items it greys (the others
// are left as they were).
struct ModeExpectation {
  const char* name;
  std::function<void()> enter;
  std::vector<int> on;
  std::vector<int> off;
  std::array<int, 4> toolbars;  // toolbars after entering from "none"
};

const std::vector<int> kPlotTypes = {40027, 40028, 40031, 40125, 40022};

}  // namespace

TEST(PlotModes, MenuStatesOfEachMode) {
  const std::vector<ModeExpectation> modes = {
      {"none",
       ti::set_mode_none,
       {40006, 40014, 40015, 40016, 40157},
       {40009, 40017, 40020, 40021, 40022, 40023, 40024, 40025, 40026, 40027, 40028,
        40031, 40034, 40035, 40037, 40042, 40043, 40044, 40081, 40087, 40088, 40089,
        40091, 40100, 40101, 40102, 40105, 40110, 40113, 40115, 40120, 40122, 40123,
        40124, 40125, 40141, 40149, 40151, 40154, 40155, 40158},
       {30101, 0, 0, 0}},
      {"single",
       ti::set_mode_single,
       {40006, 40009, 40014, 40015, 40016, 40020, 40021, 40023, 40024, 40025, 40034, 40035, 40037,
        40044, 40091, 40102, 40105, 40110, 40115, 40120, 40122, 40124, 40149, 40151, 40154, 40157},
       {40022, 40026, 40027, 40028, 40031, 40100, 40101, 40113, 40123, 40125, 40141, 40158},
       {30102, 0, 0, 30104}},
      {"multi",
       ti::set_mode_multi,
       {40006, 40009, 40014, 40015, 40016, 40020, 40021, 40022, 40023, 40025, 40026,
        40028, 40031, 40034, 40035, 40037, 40044, 40100, 40101, 40102, 40105, 40110,
        40115, 40122, 40123, 40124, 40125, 40141, 40149, 40151, 40154, 40157, 40158},
       {40024, 40027, 40091, 40095, 40099, 40113, 40120, 40150},
       {30103, 0, 0, 30104}},
      {"graph2dcontour",
       ti::set_mode_graph2dcontour,
       {40009, 40022, 40027, 40028, 40044, 40122, 40125},
       {40006, 40014, 40015, 40016, 40020, 40021, 40023, 40024, 40025, 40026, 40031, 40034,
        40035, 40037, 40091, 40095, 40099, 40100, 40101, 40102, 40105, 40110, 40113, 40115,
        40120, 40123, 40124, 40141, 40149, 40150, 40151, 40154, 40157, 40158},
       {30103, 0, 0, 0}},
      {"graph3d",
       ti::set_mode_graph3d,
       {40009, 40022, 40027, 40031, 40044, 40122, 40125},
       {40006, 40014, 40020, 40021, 40023, 40028, 40037, 40102, 40154, 40157},
       {30103, 0, 0, 0}},
      {"graph3dsurf",
       ti::set_mode_graph3dsurf,
       {40009, 40022, 40027, 40028, 40031, 40044, 40122},
       {40006, 40014, 40021, 40125, 40154},
       {30103, 0, 0, 0}},
      {"calculation",
       [] { ti::set_mode_calculation(0); },
       {40009, 40021},
       {40006, 40014, 40015, 40016, 40020, 40022, 40023, 40025, 40026, 40027, 40028,
        40031, 40034, 40035, 40037, 40044, 40100, 40101, 40102, 40105, 40110, 40113,
        40115, 40122, 40123, 40124, 40125, 40141, 40149, 40151, 40154, 40157, 40158},
       {30101, 0, 0, 0}},
  };
  for (const auto& m : modes) {
    in_program([&] {
      // Flip every item the mode sets to the opposite state first.
      for (int id : m.on) ui::wmenusetstate(id, 1, 0);
      for (int id : m.off) ui::wmenusetstate(id, 1, 1);
      m.enter();
      EXPECT_EQ(PlotMode, m.name);
      EXPECT_EQ(MoveMode, 0);
      for (int id : m.on) EXPECT_TRUE(ui::menu_item(id).enabled) << m.name << " enables " << id;
      for (int id : m.off) EXPECT_FALSE(ui::menu_item(id).enabled) << m.name << " greys " << id;
      EXPECT_EQ(ui::window_toolbars(0), m.toolbars) << m.name;
      EXPECT_EQ(ui::window_status(0)[4], m.name);
      bool mouse = std::string(m.name) != "none";
      EXPECT_EQ(ui::message_enabled(ui::MouseButDown), mouse) << m.name;
      EXPECT_EQ(ui::message_enabled(ui::MouseMove), mouse) << m.name;
      EXPECT_FALSE(ui::message_enabled(ui::MouseButUp)) << m.name;
      EXPECT_EQ(ui::window_cursor(0), 0);
    });
  }
}

TEST(PlotModes, LeftUnchangedItemsStayAsTheyWere) {
  in_program([] {
    // The x-space items are greyed only by "none"; the other modes leave them.
    ui::wmenusetstate(40017, 1, 1);
    ui::wmenusetstate(40095, 1, 1);
    ti::set_mode_single();
    EXPECT_TRUE(ui::menu_item(40017).enabled);
    EXPECT_TRUE(ui::menu_item(40095).enabled) << "single leaves the fitting Enable as it is";
    ti::set_mode_multi();
    EXPECT_TRUE(ui::menu_item(40017).enabled);
    EXPECT_FALSE(ui::menu_item(40095).enabled);
    ti::set_mode_none();
    EXPECT_FALSE(ui::menu_item(40017).enabled);
  });
}

TEST(PlotModes, CalculationSubModes) {
  struct Case {
    int sub;
    std::vector<int> checked;
    std::vector<int> on;
  };
  const Case cases[] = {
      {0, {}, {40091, 40120, 40096, 40138}},
      {1, {40024}, {40099, 40146, 40150}},
      {2, {40091}, {40097, 40092, 40147, 40093, 40094, 40008}},
      {3, {40120}, {40139, 40159, 40148, 40144, 40145, 40002}},
      {4, {}, {}},
  };
  const std::vector<int> popups = {40024, 40091, 40120};
  const std::vector<int> commands = {40095, 40099, 40146, 40150, 40096, 40097, 40092, 40147, 40093,
                                     40094, 40008, 40138, 40139, 40159, 40148, 40144, 40145, 40002};
  for (const auto& c : cases) {
    in_program([&] {
      ti::set_mode_multi();
      for (int id : popups) ui::wmenusetstate(id, 2, 1);
      ti::set_mode_calculation(c.sub);
      EXPECT_EQ(CalcMode, c.sub);
      EXPECT_EQ(PlotMode, "calculation");
      for (int id : popups) {
        bool want = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
        EXPECT_EQ(ui::menu_item(id).checked, want) << "sub-mode " << c.sub << " popup " << id;
      }
      for (int id : commands) {
        bool want = std::find(c.on.begin(), c.on.end(), id) != c.on.end();
        EXPECT_EQ(ui::menu_item(id).enabled, want) << "sub-mode " << c.sub << " item " << id;
      }
      EXPECT_FALSE(ui::menu_item(40154).enabled) << "HKL Gen ends greyed in calculation mode";
      EXPECT_EQ(ui::window_toolbars(0), (std::array<int, 4>{30103, 0, 0, 30104}))
          << "calculation keeps the toolbars of the mode it was entered from";
    });
  }
}

TEST(PlotModes, EarlierBuildLeavesItsMissingItemsAlone) {
  in_program(
      [] {
        for (int id : {40102, 40124, 40154, 40157}) ui::wmenusetstate(id, 1, 1);
        ti::set_mode_none();
        for (int id : {40102, 40124, 40154, 40157}) EXPECT_TRUE(ui::menu_item(id).enabled) << id;
        EXPECT_FALSE(ui::menu_item(40122).enabled);
      },
      true);
}

TEST(PlotModes, SingleTwiceLoadsTheToolbarsOnce) {
  in_program([] {
    ti::set_mode_single();
    ui::wmenutoolbar(0, 4);  // what a second load would put back
    ti::set_mode_single();
    EXPECT_EQ(ui::window_toolbars(0)[3], 0) << "already single: the toolbars stay";
  });
}

TEST(PlotModes, InitValResetsTheTableButKeepsTheLists) {
  in_program([] {
    nperfiles = 3;
    for (int k = 1; k <= 3; ++k) {
      diffraction_patterns_mod::allocate_diffraction_pattern(ProfileBas[k], 4);
      ProfileAdd[k].ProfKind = "DATA";
      ShowProfile[k] = false;
    }
    diffraction_patterns_mod::allocate_diffraction_pattern(ProfileBas[2001], 7);
    NPeaks = 2;
    NBackground = 3;
    NHklRefl = 5;
    PRFloaded = true;
    ProfilePRFactive = 2;
    ShowTarget = true;
    Prefs.QvHideExcl = false;
    ti::init_val();
    EXPECT_EQ(nperfiles, 0);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FALSE(ProfileBas[k].has_x);
      EXPECT_TRUE(ProfileBas[k].x.empty());
      EXPECT_EQ(ProfileAdd[k].ProfKind, "");
      EXPECT_TRUE(ShowProfile[k]);
    }
    EXPECT_EQ(ProfileBas[2001].npts, 7) << "the quick-view slot is kept";
    EXPECT_EQ(NPeaks, 2);
    EXPECT_EQ(NBackground, 3);
    EXPECT_EQ(NHklRefl, 0);
    EXPECT_FALSE(PRFloaded);
    EXPECT_EQ(ProfilePRFactive, 0);
    EXPECT_FALSE(ShowTarget);
    EXPECT_FALSE(ui::menu_item(40111).checked);
    EXPECT_TRUE(Prefs.QvHideExcl);
    EXPECT_EQ(ui::window_status(0)[2], "") << "a single blank: the part shows empty";
  });
}

TEST(PlotModes, ResetCommandEmptiesTheTable) {
  ProgramRun run;
  ui_script::step([] {
    nperfiles = 2;
    diffraction_patterns_mod::allocate_diffraction_pattern(ProfileBas[1], 3);
    ti::set_mode_multi();
  });
  ui_script::command(40019);
  ui_script::step([] {
    EXPECT_EQ(PlotMode, "none");
    EXPECT_EQ(nperfiles, 0);
    EXPECT_FALSE(ProfileBas[1].has_x);
    EXPECT_EQ(XSpace, "----");
    EXPECT_EQ(ui::window_toolbars(0)[0], 30101);
  });
  run.run();
}

TEST(PlotModes, MenuListFileUpdate) {
  in_program([] {
    RecentFiles = {"/a/b.dat", "-", "/gone/c.dat", "-", "-"};
    ti::menulistfileupdate();
    EXPECT_EQ(ui::menu_item(40038).text, "1. /a/b.dat");
    EXPECT_TRUE(ui::menu_item(40038).enabled);
    EXPECT_EQ(ui::menu_item(40067).text, "2. <Empty>");
    EXPECT_FALSE(ui::menu_item(40067).enabled);
    EXPECT_EQ(ui::menu_item(40068).text, "3. /gone/c.dat");
    EXPECT_TRUE(ui::menu_item(40068).enabled) << "a path that no longer exists is still shown";
  });
}
