// The plot-mode switches: menu states, toolbars, status bar and mouse
// messages of each mode, and the resets.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
namespace ti = tvar_initialize;

namespace {

// Runs fn inside a started program (script front), after the start sequence.
void in_program(const std::function<void()>& fn, bool earlier = false) {
  // The ProgramRun comes first, then the step is queued; fn does not run until run.run() plays the
  // script. Callers may therefore capture their locals by reference, since run.run() returns
  // before in_program does. Passing true for earlier starts the program as the earlier build,
  // which EarlierBuildLeavesItsMissingItemsAlone relies on.
  ProgramRun run(earlier);
  ui_script::step(fn);
  run.run();
}

// For each mode, the items it enables and the items it greys (the others
// are left as they were).
struct ModeExpectation {
  // Serves as the expected g::PlotMode, as the expected text of status bar part 4 and as the label
  // in failure messages, so it must be spelled exactly as the mode spells it.
  const char* name;
  // A std::function rather than a plain pointer, so that the calculation row can bind its sub-mode
  // argument with a lambda while the other rows name their setter directly.
  std::function<void()> enter;
  // An item in neither list is not looked at by MenuStatesOfEachMode. For example, the "single"
  // row leaves out FittingEnable because that mode does not touch it;
  // LeftUnchangedItemsStayAsTheyWere covers such items.
  std::vector<int> on;
  std::vector<int> off;
  std::array<int, 4> toolbars;  // toolbars after entering from "none"
};

const std::vector<int> kPlotTypes = {cmd::Graph2D, cmd::Graph3D, cmd::Graph2DContour,
                                     cmd::Graph3DSurface, cmd::OpenGLModel};

}  // namespace

// Table-driven: a row holds the complete set of items its mode is expected to switch. When a mode
// starts or stops touching a menu item, its row has to change too, and an item moved from "left
// alone" to "greyed" should be checked against LeftUnchangedItemsStayAsTheyWere as well.
TEST(PlotModes, MenuStatesOfEachMode) {
  const std::vector<ModeExpectation> modes = {
      {"none",
       ti::set_mode_none,
       {cmd::MenuXSpace, cmd::OpenPatternFile, cmd::OpenBufferFile, cmd::OpenProfileFile,
        cmd::OpenRawDataFile},
       {cmd::SaveBufferFile,
        cmd::ToDSpace,
        cmd::FourierFiltering,
        cmd::Focus,
        cmd::OpenGLModel,
        cmd::ShowProfiles,
        cmd::MenuProfileFitting,
        cmd::SortProfiles,
        cmd::Normalize,
        cmd::Graph2D,
        cmd::Graph3D,
        cmd::Graph2DContour,
        cmd::AdminExcludedRegions,
        cmd::MenuSmoothing,
        cmd::DeleteProfiles,
        cmd::To2theta,
        cmd::ToTof,
        cmd::SaveGraphic,
        cmd::ToSSpace,
        cmd::ChangeWavelength,
        cmd::ChangeDtt,
        cmd::ToQSpace,
        cmd::MenuPeakDetection,
        cmd::Summation,
        cmd::Difference,
        cmd::CopyProfile,
        cmd::MoveDrag,
        cmd::SelectExcludedRegions,
        cmd::MoveNormal,
        cmd::ScalingY,
        cmd::MenuBackground,
        cmd::Print,
        cmd::Average,
        cmd::ScalingX,
        cmd::Graph3DSurface,
        cmd::Shift,
        cmd::OffsetAlign,
        cmd::InsertExcludedRegion,
        cmd::HklGen,
        cmd::ViewSequentialResults,
        cmd::Playing},
       {30101, 0, 0, 0}},
      {"single",
       ti::set_mode_single,
       {cmd::MenuXSpace,
        cmd::SaveBufferFile,
        cmd::OpenPatternFile,
        cmd::OpenBufferFile,
        cmd::OpenProfileFile,
        cmd::FourierFiltering,
        cmd::Focus,
        cmd::ShowProfiles,
        cmd::MenuProfileFitting,
        cmd::SortProfiles,
        cmd::AdminExcludedRegions,
        cmd::MenuSmoothing,
        cmd::DeleteProfiles,
        cmd::SaveGraphic,
        cmd::MenuPeakDetection,
        cmd::CopyProfile,
        cmd::MoveDrag,
        cmd::SelectExcludedRegions,
        cmd::ScalingY,
        cmd::MenuBackground,
        cmd::Print,
        cmd::ScalingX,
        cmd::OffsetAlign,
        cmd::InsertExcludedRegion,
        cmd::HklGen,
        cmd::OpenRawDataFile},
       {cmd::OpenGLModel, cmd::Normalize, cmd::Graph2D, cmd::Graph3D, cmd::Graph2DContour,
        cmd::Summation, cmd::Difference, cmd::MoveNormal, cmd::Average, cmd::Graph3DSurface,
        cmd::Shift, cmd::Playing},
       {30102, 0, 0, 30104}},
      {"multi",
       ti::set_mode_multi,
       {cmd::MenuXSpace,      cmd::SaveBufferFile,
        cmd::OpenPatternFile, cmd::OpenBufferFile,
        cmd::OpenProfileFile, cmd::FourierFiltering,
        cmd::Focus,           cmd::OpenGLModel,
        cmd::ShowProfiles,    cmd::SortProfiles,
        cmd::Normalize,       cmd::Graph3D,
        cmd::Graph2DContour,  cmd::AdminExcludedRegions,
        cmd::MenuSmoothing,   cmd::DeleteProfiles,
        cmd::SaveGraphic,     cmd::Summation,
        cmd::Difference,      cmd::CopyProfile,
        cmd::MoveDrag,        cmd::SelectExcludedRegions,
        cmd::ScalingY,        cmd::Print,
        cmd::Average,         cmd::ScalingX,
        cmd::Graph3DSurface,  cmd::Shift,
        cmd::OffsetAlign,     cmd::InsertExcludedRegion,
        cmd::HklGen,          cmd::OpenRawDataFile,
        cmd::Playing},
       {cmd::MenuProfileFitting, cmd::Graph2D, cmd::MenuPeakDetection, cmd::FittingEnable,
        cmd::FittingDisable, cmd::MoveNormal, cmd::MenuBackground, cmd::FittingOk},
       {30103, 0, 0, 30104}},
      {"graph2dcontour",
       ti::set_mode_graph2dcontour,
       {cmd::SaveBufferFile, cmd::OpenGLModel, cmd::Graph2D, cmd::Graph3D, cmd::SaveGraphic,
        cmd::Print, cmd::Graph3DSurface},
       {cmd::MenuXSpace,
        cmd::OpenPatternFile,
        cmd::OpenBufferFile,
        cmd::OpenProfileFile,
        cmd::FourierFiltering,
        cmd::Focus,
        cmd::ShowProfiles,
        cmd::MenuProfileFitting,
        cmd::SortProfiles,
        cmd::Normalize,
        cmd::Graph2DContour,
        cmd::AdminExcludedRegions,
        cmd::MenuSmoothing,
        cmd::DeleteProfiles,
        cmd::MenuPeakDetection,
        cmd::FittingEnable,
        cmd::FittingDisable,
        cmd::Summation,
        cmd::Difference,
        cmd::CopyProfile,
        cmd::MoveDrag,
        cmd::SelectExcludedRegions,
        cmd::MoveNormal,
        cmd::ScalingY,
        cmd::MenuBackground,
        cmd::Average,
        cmd::ScalingX,
        cmd::Shift,
        cmd::OffsetAlign,
        cmd::FittingOk,
        cmd::InsertExcludedRegion,
        cmd::HklGen,
        cmd::OpenRawDataFile,
        cmd::Playing},
       {30103, 0, 0, 0}},
      {"graph3d",
       ti::set_mode_graph3d,
       {cmd::SaveBufferFile, cmd::OpenGLModel, cmd::Graph2D, cmd::Graph2DContour, cmd::SaveGraphic,
        cmd::Print, cmd::Graph3DSurface},
       {cmd::MenuXSpace, cmd::OpenPatternFile, cmd::FourierFiltering, cmd::Focus, cmd::ShowProfiles,
        cmd::Graph3D, cmd::DeleteProfiles, cmd::CopyProfile, cmd::HklGen, cmd::OpenRawDataFile},
       {30103, 0, 0, 0}},
      {"graph3dsurf",
       ti::set_mode_graph3dsurf,
       {cmd::SaveBufferFile, cmd::OpenGLModel, cmd::Graph2D, cmd::Graph3D, cmd::Graph2DContour,
        cmd::SaveGraphic, cmd::Print},
       {cmd::MenuXSpace, cmd::OpenPatternFile, cmd::Focus, cmd::Graph3DSurface, cmd::HklGen},
       {30103, 0, 0, 0}},
      {"calculation",
       [] { ti::set_mode_calculation(0); },
       {cmd::SaveBufferFile, cmd::Focus},
       {cmd::MenuXSpace,
        cmd::OpenPatternFile,
        cmd::OpenBufferFile,
        cmd::OpenProfileFile,
        cmd::FourierFiltering,
        cmd::OpenGLModel,
        cmd::ShowProfiles,
        cmd::SortProfiles,
        cmd::Normalize,
        cmd::Graph2D,
        cmd::Graph3D,
        cmd::Graph2DContour,
        cmd::AdminExcludedRegions,
        cmd::MenuSmoothing,
        cmd::DeleteProfiles,
        cmd::SaveGraphic,
        cmd::Summation,
        cmd::Difference,
        cmd::CopyProfile,
        cmd::MoveDrag,
        cmd::SelectExcludedRegions,
        cmd::MoveNormal,
        cmd::ScalingY,
        cmd::Print,
        cmd::Average,
        cmd::ScalingX,
        cmd::Graph3DSurface,
        cmd::Shift,
        cmd::OffsetAlign,
        cmd::InsertExcludedRegion,
        cmd::HklGen,
        cmd::OpenRawDataFile,
        cmd::Playing},
       {30101, 0, 0, 0}},
  };
  // A new program is started for each row, so no mode inherits menu states or toolbars from the
  // row before it. That is why "calculation" expects the same 30101 as "none" here: it keeps the
  // toolbars it finds, whereas CalculationSubModes enters it from multi and finds 30103 and 30104.
  for (const auto& m : modes) {
    in_program([&] {
      // Flip every item the mode sets to the opposite state first.
      for (int id : m.on) ui::wmenusetstate(id, 1, 0);
      // The second argument picks the property: 1 is the enabled state, as here, and 2 is the
      // check mark, as in CalculationSubModes. Because the items start in the opposite state, one
      // that the mode forgets to set fails below instead of passing by luck. This has to happen
      // before m.enter().
      for (int id : m.off) ui::wmenusetstate(id, 1, 1);
      m.enter();
      EXPECT_EQ(g::PlotMode, m.name);
      EXPECT_EQ(g::MoveMode, 0);
      for (int id : m.on) EXPECT_TRUE(ui::menu_item(id).enabled) << m.name << " enables " << id;
      for (int id : m.off) EXPECT_FALSE(ui::menu_item(id).enabled) << m.name << " greys " << id;
      EXPECT_EQ(ui::window_toolbars(0), m.toolbars) << m.name;
      EXPECT_EQ(ui::window_status(0)[4], m.name);
      // The name is wrapped in std::string because comparing a const char* with a literal would
      // compare addresses, not text. Button-down and move messages are expected in the six modes
      // other than "none"; button-up is expected off in all seven.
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
    ui::wmenusetstate(cmd::ToDSpace, 1, 1);
    // Both items are enabled once and the three modes then follow in the same program, so each
    // check sees what the earlier calls left behind. Nothing is enabled again in between, which
    // means a mode that wrongly greys an item also shows up in the later checks.
    ui::wmenusetstate(cmd::FittingEnable, 1, 1);
    ti::set_mode_single();
    EXPECT_TRUE(ui::menu_item(cmd::ToDSpace).enabled);
    EXPECT_TRUE(ui::menu_item(cmd::FittingEnable).enabled)
        << "single leaves the fitting Enable as it is";
    // Multi is the contrast to single: it greys the fitting Enable item but still leaves ToDSpace
    // alone. The final set_mode_none then shows that ToDSpace can be greyed, so the earlier passes
    // were not due to an item that ignores changes.
    ti::set_mode_multi();
    EXPECT_TRUE(ui::menu_item(cmd::ToDSpace).enabled);
    EXPECT_FALSE(ui::menu_item(cmd::FittingEnable).enabled);
    ti::set_mode_none();
    EXPECT_FALSE(ui::menu_item(cmd::ToDSpace).enabled);
  });
}

// Runs set_mode_calculation with the sub-modes 0 to 4 and compares the check marks of the three
// popups and the enabled state of the commands under them. Sub-modes 1, 2 and 3 check one popup
// each, in the order fitting, peaks, background; 0 and 4 check none.
TEST(PlotModes, CalculationSubModes) {
  struct Case {
    int sub;
    std::vector<int> checked;
    std::vector<int> on;
  };
  const Case cases[] = {
      {0,
       {},
       {cmd::MenuPeakDetection, cmd::MenuBackground, cmd::FittingEnable, cmd::PeaksEnable,
        cmd::BackgroundEnable}},
      {1, {cmd::MenuProfileFitting}, {cmd::FittingDisable, cmd::FittingClear, cmd::FittingOk}},
      {2,
       {cmd::MenuPeakDetection},
       {cmd::PeaksDisable, cmd::PeaksAutoDetect, cmd::PeaksClear, cmd::PeaksInsert,
        cmd::PeaksDelete, cmd::MenuSavePeaks}},
      {3,
       {cmd::MenuBackground},
       {cmd::BackgroundDisable, cmd::BackgroundAutoDetect, cmd::BackgroundClear,
        cmd::BackgroundInsert, cmd::BackgroundDelete, cmd::SaveBackground}},
      {4, {}, {}},
  };
  const std::vector<int> popups = {cmd::MenuProfileFitting, cmd::MenuPeakDetection,
                                   cmd::MenuBackground};
  // All eighteen commands are compared in every sub-mode, and one that is not in the row's list
  // must be greyed. A row therefore names just the enabled ones: sub-mode 4, with empty lists,
  // expects all eighteen greyed and no popup checked.
  const std::vector<int> commands = {
      cmd::FittingEnable,     cmd::FittingDisable,       cmd::FittingClear,
      cmd::FittingOk,         cmd::PeaksEnable,          cmd::PeaksDisable,
      cmd::PeaksAutoDetect,   cmd::PeaksClear,           cmd::PeaksInsert,
      cmd::PeaksDelete,       cmd::MenuSavePeaks,        cmd::BackgroundEnable,
      cmd::BackgroundDisable, cmd::BackgroundAutoDetect, cmd::BackgroundClear,
      cmd::BackgroundInsert,  cmd::BackgroundDelete,     cmd::SaveBackground};
  for (const auto& c : cases) {
    in_program([&] {
      // Multi is entered first because it leaves toolbars 30103 and 30104 and enables HKL Gen. The
      // last two checks depend on that: the toolbars must survive the change of mode, and HKL Gen
      // must have been greyed by the calculation mode itself.
      ti::set_mode_multi();
      // All three popups start checked, so a missing check mark afterwards means that the mode
      // removed it. In sub-mode 2, for instance, fitting and background must lose theirs while
      // peak detection ends checked.
      for (int id : popups) ui::wmenusetstate(id, 2, 1);
      ti::set_mode_calculation(c.sub);
      EXPECT_EQ(g::CalcMode, c.sub);
      EXPECT_EQ(g::PlotMode, "calculation");
      for (int id : popups) {
        bool want = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
        EXPECT_EQ(ui::menu_item(id).checked, want) << "sub-mode " << c.sub << " popup " << id;
      }
      for (int id : commands) {
        bool want = std::find(c.on.begin(), c.on.end(), id) != c.on.end();
        EXPECT_EQ(ui::menu_item(id).enabled, want) << "sub-mode " << c.sub << " item " << id;
      }
      EXPECT_FALSE(ui::menu_item(cmd::HklGen).enabled) << "HKL Gen ends greyed in calculation mode";
      EXPECT_EQ(ui::window_toolbars(0), (std::array<int, 4>{30103, 0, 0, 30104}))
          << "calculation keeps the toolbars of the mode it was entered from";
    });
  }
}

TEST(PlotModes, EarlierBuildLeavesItsMissingItemsAlone) {
  in_program(
      [] {
        // Both items are on the list that "none" greys in the default build. They are enabled here
        // so that staying enabled means the earlier build skipped them; Print, greyed as usual,
        // proves that the mode change really took place.
        for (int id : {cmd::CopyProfile, cmd::HklGen}) ui::wmenusetstate(id, 1, 1);
        ti::set_mode_none();
        for (int id : {cmd::CopyProfile, cmd::HklGen}) EXPECT_TRUE(ui::menu_item(id).enabled) << id;
        EXPECT_FALSE(ui::menu_item(cmd::Print).enabled);
      },
      true);
}

TEST(PlotModes, SingleTwiceLoadsTheToolbarsOnce) {
  in_program([] {
    ti::set_mode_single();
    // Clears the fourth toolbar position, which is index 3 in window_toolbars because the call
    // counts from 1. The first set_mode_single had put 30104 there. If the second call loaded the
    // toolbars again, 30104 would be back, so the 0 checked below shows that it did not.
    ui::wmenutoolbar(0, 4);  // what a second load would put back
    ti::set_mode_single();
    EXPECT_EQ(ui::window_toolbars(0)[3], 0) << "already single: the toolbars stay";
  });
}

TEST(PlotModes, InitValResetsTheTableButKeepsTheLists) {
  in_program([] {
    // The table is filled from slot 1, not 0, and nperfiles is the last slot in use. Values are
    // chosen to differ from what init_val should leave, for example ShowProfile false where true
    // is expected afterwards.
    g::nperfiles = 3;
    for (int k = 1; k <= 3; ++k) {
      diffraction_patterns_mod::allocate_diffraction_pattern(g::ProfileBas[k], 4);
      g::ProfileAdd[k].ProfKind = "DATA";
      g::ShowProfile[k] = false;
    }
    // Slot 2001 lies far outside the slots 1 to 3 counted by nperfiles. It is given 7 points so
    // that a reset which cleared the whole array, and not just the table, would be noticed.
    diffraction_patterns_mod::allocate_diffraction_pattern(g::ProfileBas[2001], 7);
    g::NPeaks = 2;
    g::NBackground = 3;
    g::NHklRefl = 5;
    g::PRFloaded = true;
    g::ProfilePRFactive = 2;
    g::ShowTarget = true;
    g::Prefs.QvHideExcl = false;
    ti::init_val();
    EXPECT_EQ(g::nperfiles, 0);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FALSE(g::ProfileBas[k].has_x);
      EXPECT_TRUE(g::ProfileBas[k].x.empty());
      EXPECT_EQ(g::ProfileAdd[k].ProfKind, "");
      EXPECT_TRUE(g::ShowProfile[k]);
    }
    EXPECT_EQ(g::ProfileBas[2001].npts, 7) << "the quick-view slot is kept";
    // The peak and background counts survive, while the reflection count goes back to 0. Code that
    // needs empty peak or background lists therefore cannot rely on init_val to clear them.
    EXPECT_EQ(g::NPeaks, 2);
    EXPECT_EQ(g::NBackground, 3);
    EXPECT_EQ(g::NHklRefl, 0);
    EXPECT_FALSE(g::PRFloaded);
    EXPECT_EQ(g::ProfilePRFactive, 0);
    EXPECT_FALSE(g::ShowTarget);
    EXPECT_FALSE(ui::menu_item(cmd::ViewTarget).checked);
    EXPECT_TRUE(g::Prefs.QvHideExcl);
    EXPECT_EQ(ui::window_status(0)[2], "") << "a single blank: the part shows empty";
  });
}

TEST(PlotModes, ResetCommandEmptiesTheTable) {
  // Uses ProgramRun directly because the Reset command has to be queued between two steps, and
  // in_program takes only one. The multi mode set in the first step makes the return to "none" and
  // toolbar 30101 a real change.
  ProgramRun run;
  ui_script::step([] {
    g::nperfiles = 2;
    diffraction_patterns_mod::allocate_diffraction_pattern(g::ProfileBas[1], 3);
    g::ProfileAdd[1].ProfKind = g::ProfileAdd[2].ProfKind = "DATA";
    ti::set_mode_multi();
  });
  ui_script::command(cmd::Reset);
  ui_script::step([] {
    EXPECT_EQ(g::PlotMode, "none");
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_FALSE(g::ProfileBas[1].has_x);
    EXPECT_EQ(g::XSpace, "----");
    EXPECT_EQ(ui::window_toolbars(0)[0], 30101);
  });
  run.run();
}

TEST(PlotModes, MenuListFileUpdate) {
  in_program([] {
    // A "-" marks an unused entry. Numbers follow the position and gaps are not closed: with entry
    // 2 unused, the third path is still shown as "3.", and item 2 reads "<Empty>" and is greyed.
    g::RecentFiles = {"/a/b.dat", "-", "/gone/c.dat", "-", "-"};
    ti::menulistfileupdate();
    EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. /a/b.dat");
    EXPECT_TRUE(ui::menu_item(cmd::RecentFile1).enabled);
    EXPECT_EQ(ui::menu_item(cmd::RecentFile2).text, "2. <Empty>");
    EXPECT_FALSE(ui::menu_item(cmd::RecentFile2).enabled);
    EXPECT_EQ(ui::menu_item(cmd::RecentFile3).text, "3. /gone/c.dat");
    EXPECT_TRUE(ui::menu_item(cmd::RecentFile3).enabled)
        << "a path that no longer exists is still shown";
  });
}
