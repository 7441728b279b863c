// Every command of the main menu and of the toolbars, sent through the root
// dispatcher in every plot mode in which it is enabled, reaches its
// operation: a chooser, a dialog, a box, a started program or a change of
// state that only that operation makes, or its stated nothing.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "plot/tvar_graphics.h"
#include "profiles/tvar_xspace.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "support/standins.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace ti = tvar_initialize;
namespace cmd = command_ids;

namespace {

// What was shown since the command was sent.
struct Seen {
  // The boxes are everything recorded since the list was cleared before the command, while the
  // dialogs and choosers are the tails of lists that go on growing. The test copies all three in
  // the step after the command, so a check does not depend on what is shown later.
  std::vector<ui_script::BoxRecord> boxes;
  std::vector<ui_script::DialogRecord> dialogs;
  std::vector<ui_script::ChooserRecord> choosers;
  // A box is matched by a part of its text, so the expectations can name just the telling words; a
  // chooser below needs its full title.
  bool box(const std::string& part) const {
    for (const auto& b : boxes)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }
  bool dialog(int id) const {
    for (const auto& d : dialogs)
      if (d.dialog == id) return true;
    return false;
  }
  bool chooser(const std::string& title) const {
    for (const auto& c : choosers)
      if (c.title == title) return true;
    return false;
  }
  // Errors are recognised by the title of the box and not by its text, so a check can rule out
  // every error without knowing its wording.
  bool error_box() const {
    for (const auto& b : boxes)
      if (b.title == "Error Message") return true;
    return false;
  }
};

// The view just before the command.
float view_before[4];

using Check = std::function<bool(const Seen&, const StandIns&)>;

// An error box fails the check even when the right chooser appeared. The title is kept as a plain
// pointer, so it has to outlive the table of expectations; the string literals passed here do.
Check chooser(const char* title) {
  return [title](const Seen& s, const StandIns&) { return s.chooser(title) && !s.error_box(); };
}
Check dialog(int id) {
  return [id](const Seen& s, const StandIns&) { return s.dialog(id); };
}
Check box(const char* text) {
  return [text](const Seen& s, const StandIns&) { return s.box(text); };
}
Check program(const char* name) {
  return [name](const Seen&, const StandIns& st) { return !st.log(name).empty(); };
}
// The condition is stored and evaluated when the check runs, after the command. It therefore sees
// the globals as the command left them and not as they were when the table was built.
Check state(std::function<bool()> f) {
  return [f](const Seen&, const StandIns&) { return f(); };
}
// This looks at boxes, dialogs and choosers only; a started program or a changed global would not
// fail it.
Check nothing() {
  return [](const Seen& s, const StandIns&) {
    return s.boxes.empty() && s.dialogs.empty() && s.choosers.empty();
  };
}

struct Expect {
  Check check;
  std::function<void()> after = {};  // what the user does next (closes a dialog)
};

// The table is keyed by command and holds for all plot modes, so a command whose result depends on
// the mode has to read the mode inside its check, as RecentFile1 does. The expected results rest
// on the state that prepare() sets up, such as two profiles, no peaks and no background points,
// and have to change along with it.
std::map<int, Expect> expectations() {
  // This returns a function and pushes nothing yet; the button is pushed when the test calls
  // `after`. The dialog number is captured by value because the parameter is gone by then.
  auto close = [](int dialog) { return [dialog] { ui_script::push_button(dialog, 2); }; };
  std::map<int, Expect> e = {
      // File
      {cmd::OpenPatternFile, {chooser("Select data files to open")}},
      {cmd::OpenProfileFile, {chooser("Select PRF files to open")}},
      {cmd::OpenBufferFile, {chooser("Load Buffer Data File")}},
      {cmd::OpenRawDataFile, {chooser("Select RawData file to open")}},
      {cmd::SaveBufferFile, {chooser("Save Buffer Data File")}},
      {cmd::SaveGraphic, {[](const Seen& s, const StandIns&) {
         // Both dialogs have to appear for this one command, so reaching the first of them is not
         // enough.
         return s.dialog(dlg::export_format::Id) && s.dialog(dlg::postscript_options::Id) &&
                !s.error_box();
       }}},
      {cmd::QuickViewPrf, {[](const Seen& s, const StandIns&) {
         // prepare() sets QvOpen to false before each command, so a true value here comes from the
         // command. The menu item must also have been greyed.
         return g::QvOpen && !ui::menu_item(cmd::QuickViewPrf).enabled && !s.error_box();
       }}},
      {cmd::Print, {[](const Seen& s, const StandIns&) {
         return s.dialog(dlg::postscript_options::Id) && !s.error_box();
       }}},
      {cmd::Reset,
       {state([] { return g::nperfiles == 0 && string_utilities::rtrim(g::PlotMode) == "none"; })}},
      // Offered in every mode, acted on only where the open commands are.
      {cmd::RecentFile1, {[](const Seen& s, const StandIns& st) {
         // The mode is read after the command has run. In the three modes named below the format
         // dialog has to come up; in the others the command must show nothing at all.
         const std::string m = string_utilities::rtrim(g::PlotMode);
         if (m == "none" || m == "single" || m == "multi")
           return s.dialog(dlg::data_format::Id) && !s.box("Unknown file extension");
         return nothing()(s, st);
       }}},
      {cmd::Exit, {box("Are you sure?")}},
      // Plot
      {cmd::Focus, {state([] { return g::ViewYmax > g::ViewYmin; })}},
      {cmd::ViewTarget,
       {state([] { return g::ShowTarget && ui::menu_item(cmd::ViewTarget).checked; })}},
      {cmd::Graph2D, {state([] { return string_utilities::rtrim(g::PlotMode) == "multi"; })}},
      {cmd::Graph3D, {state([] {
         // The exact comparison of floats is sound because 22 has an exact binary representation
         // and the value is not the result of arithmetic here.
         return string_utilities::rtrim(g::PlotMode) == "graph3d" && g::ViewElevation == 22.f;
       })}},
      // The table's two profiles are too few for the Z matrix.
      {cmd::Graph2DContour, {box("ERROR: Numero de datos en Y < 3")}},
      {cmd::Graph3DSurface, {box("ERROR: Numero de datos en Y < 3")}},
      {cmd::OpenGLModel, {box("ERROR: Numero de datos en Y < 3")}},
      // Profiles
      {cmd::Shift, {dialog(dlg::shift_profiles::Id)}},
      {cmd::OffsetAlign, {dialog(dlg::offset_align::Id), close(dlg::offset_align::Id)}},
      {cmd::ScalingX, {dialog(dlg::scaling_x::Id), close(dlg::scaling_x::Id)}},
      {cmd::ScalingY, {dialog(dlg::scaling_y::Id), close(dlg::scaling_y::Id)}},
      {cmd::Normalize, {box("Normalization impossible")}},
      {cmd::CopyProfile, {state([] {
         // The row at the current count is the last profile. prepare() marks its rows "DATA", so
         // "COPY" there shows that a new last row was added.
         return string_utilities::rtrim(g::ProfileAdd[g::nperfiles].ProfKind) == "COPY";
       })}},
      {cmd::ShowProfiles, {dialog(dlg::show_profiles::Id), close(dlg::show_profiles::Id)}},
      {cmd::SortProfiles,
       {dialog(dlg::sort_profiles::Id),
        [] {
          ui_script::push_button(dlg::sort_profiles::Id, dlg::sort_profiles::Return);
        }}},  // "Return"
      {cmd::DeleteProfiles, {dialog(dlg::delete_profiles::Id), close(dlg::delete_profiles::Id)}},
      // Options
      {cmd::SelectExcludedRegions, {state([] {
         return g::MoveMode == 2 && !ui::menu_item(cmd::SelectExcludedRegions).enabled;
       })}},
      {cmd::InsertExcludedRegion,
       {dialog(dlg::add_excluded_region::Id), close(dlg::add_excluded_region::Id)}},
      {cmd::AdminExcludedRegions,
       {dialog(dlg::excluded_regions::Id),
        [] { ui_script::push_button(dlg::excluded_regions::Id, dlg::excluded_regions::Return); }}},
      {cmd::Playing,
       {dialog(dlg::player::Id),
        [] { ui_script::push_button(dlg::player::Id, dlg::player::Exit); }}},
      {cmd::Preferences, {dialog(dlg::preferences::Id), close(dlg::preferences::Id)}},
      // X space
      {cmd::To2theta, {state([] { return string_utilities::rtrim(g::XSpace) == "2theta"; })}},
      {cmd::ToDSpace, {state([] { return string_utilities::rtrim(g::XSpace) == "d-space"; })}},
      {cmd::ToQSpace, {state([] { return string_utilities::rtrim(g::XSpace) == "q-space"; })}},
      {cmd::ToSSpace, {state([] { return string_utilities::rtrim(g::XSpace) == "s-space"; })}},
      {cmd::ChangeWavelength, {dialog(dlg::convert_xspace::Id), close(dlg::convert_xspace::Id)}},
      // Calculations
      {cmd::Summation, {dialog(dlg::summation::Id), close(dlg::summation::Id)}},
      {cmd::Difference, {dialog(dlg::difference::Id)}},
      {cmd::Average, {dialog(dlg::summation::Id), close(dlg::summation::Id)}},
      {cmd::FourierFiltering, {dialog(dlg::smoothing::Id), close(dlg::smoothing::Id)}},
      {cmd::PolynomialFiltering, {dialog(dlg::smoothing::Id), close(dlg::smoothing::Id)}},
      {cmd::FittingEnable, {state([] { return g::CalcMode == 1; })}},
      {cmd::FittingDisable, {state([] {
         return g::CalcMode == 0 && string_utilities::rtrim(g::PlotMode) == "single";
       })}},
      {cmd::FittingClear, {state([] { return !g::FitBkg[0].set; })}},
      {cmd::FittingOk, {box("ERROR: The background line is not yet selected!")}},
      {cmd::PeaksEnable, {state([] { return g::CalcMode == 2; })}},
      {cmd::PeaksDisable, {state([] {
         return g::CalcMode == 0 && string_utilities::rtrim(g::PlotMode) == "single";
       })}},
      {cmd::PeaksAutoDetect, {dialog(dlg::peak_detection::Id)}},
      {cmd::PeaksClear, {state([] { return g::NPeaks == 0; })}},
      {cmd::PeaksInsert, {state([] { return g::PeakInsert && !g::PeakDelete; })}},
      {cmd::PeaksDelete, {state([] { return g::PeakDelete && !g::PeakInsert; })}},
      {cmd::SavePeaksFree, {box("No peaks has been selected")}},
      {cmd::SavePeaksDicvol, {box("No peaks has been selected")}},
      {cmd::BackgroundEnable, {state([] { return g::CalcMode == 3; })}},
      {cmd::BackgroundDisable, {state([] {
         return g::CalcMode == 0 && string_utilities::rtrim(g::PlotMode) == "single";
       })}},
      {cmd::BackgroundAutoDetect, {dialog(dlg::background_detection::Id)}},
      {cmd::BackgroundClear, {state([] { return g::NBackground == 0; })}},
      {cmd::BackgroundInsert, {state([] { return g::BkgInsert && !g::BkgDelete; })}},
      {cmd::BackgroundDelete, {state([] { return g::BkgDelete && !g::BkgInsert; })}},
      {cmd::SaveBackground, {box("No background points has been selected")}},
      // Ext. Applications and the toolbar-only programs
      {cmd::OpenConsole, {program("konsole")}},
      {cmd::Explorer, {program("konqueror")}},
      {cmd::TextEditor, {state([] { return ui::window_open(g::EditorWindow); })}},
      {cmd::EditPcrFile, {state([] { return ui::window_open(g::EditorWindow); })}},
      {cmd::RunMondrake, {[](const Seen& s, const StandIns&) {
         // This is stricter than chooser(): no box of any kind may appear, not just no error box.
         return s.chooser("Mondrake Program") && s.boxes.empty();
       }}},
      {cmd::RunCfgPad, {program("cfgpad")}},
      {cmd::RunKnotMap, {program("knotmap")}},
      {cmd::RunOrvane, {program("orvane")}},
      {cmd::RunDensMap, {program("densmap")}},
      {cmd::RunMondrakePrism, {program("mprism")}},
      {cmd::RunDicvol, {chooser("Run DICVOL04 program")}},
      {cmd::RunSequentialRefinement,
       {dialog(dlg::cyclic_refinement::Id), close(dlg::cyclic_refinement::Id)}},
      // Tools and Help
      {cmd::CrystallographicCalc, {nothing()}},
      {cmd::HklGen, {dialog(dlg::hkl_space_group::Id), close(dlg::hkl_generator::Id)}},
      {cmd::GuideAscii, {program("kwrite")}},
      {cmd::ManualPdf, {program("acroread")}},
      {cmd::ManualHtml, {program("mozilla")}},
      {cmd::GuidePrism, {program("acroread")}},
      {cmd::NewsTextEditor, {program("kwrite")}},
      {cmd::NewsHtml, {program("mozilla")}},
      {cmd::TessivarNews, {nothing()}},
      {cmd::WebSite, {program("mozilla")}},
      {cmd::DownloadTessivar, {program("mozilla")}},
      {cmd::DownloadMondrake, {program("mozilla")}},
      {cmd::About, {dialog(dlg::about::Id)}},
      // View and move-mode buttons
      {cmd::ViewAllLeft, {state([] { return g::ViewXmin == g::DataXmin; })}},
      {cmd::ViewLeft,
       {state([] { return g::ViewXmin < view_before[0] && g::ViewXmax < view_before[1]; })}},
      {cmd::ViewRight,
       {state([] { return g::ViewXmin > view_before[0] && g::ViewXmax > view_before[1]; })}},
      {cmd::ViewAllRight, {state([] { return g::ViewXmax == g::DataXmax; })}},
      {cmd::ViewUp,
       {state([] { return g::ViewYmin < view_before[2] && g::ViewYmax < view_before[3]; })}},
      {cmd::ViewDown,
       {state([] { return g::ViewYmin > view_before[2] && g::ViewYmax > view_before[3]; })}},
      {cmd::ViewContract,
       {state([] { return g::ViewXmin < view_before[0] && g::ViewXmax > view_before[1]; })}},
      {cmd::ViewExpand,
       {state([] { return g::ViewXmin > view_before[0] && g::ViewXmax < view_before[1]; })}},
      {cmd::MoveDrag, {state([] { return g::MoveMode == 1; })}},
      {cmd::MoveNormal, {state([] { return g::MoveMode == 0; })}},
      // Toolbar buttons without a step
      {cmd::ToolbarUnused, {nothing()}},
      {cmd::RunCrystallographicCalc, {nothing()}},
      {cmd::ViewCifFile, {nothing()}},
      {cmd::ViewSequentialResults, {nothing()}},
  };
  // prepare() lists five recent files, and all five commands have to behave alike, so they share
  // one check. Inserting into a std::map leaves references to its other elements valid, so copying
  // one entry to another within the map is sound.
  for (int id : {cmd::RecentFile2, cmd::RecentFile3, cmd::RecentFile4, cmd::RecentFile5})
    e[id] = e[cmd::RecentFile1];
  // The prepared profiles are already in "2theta", so for both commands the check holds when the X
  // space ends where prepare() put it.
  e[cmd::ToTof] = e[cmd::To2theta];
  e[cmd::ChangeDtt] = {dialog(dlg::convert_tof::Id), close(dlg::convert_tof::Id)};
  return e;
}

// Two 2theta profiles as the file commands leave them (one in "single").
void prepare(const std::string& mode) {
  // "single" gets one profile, "none" gets none and the other modes get two. For "single" and
  // "multi" no mode is set below: plot_remake has to arrive at the mode from the number of
  // profiles, and the tests further down compare the resulting PlotMode with the name.
  int n = mode == "single" ? 1 : 2;
  if (mode == "none") n = 0;
  // This has to come before the new count is stored. It clears by the count it finds, so after the
  // assignment it would go by the new number and not by the rows the last command left.
  ti::set_mode_none();  // empties the table by its count
  g::nperfiles = n;
  for (int k = 1; k <= n; ++k) {
    auto& b = g::ProfileBas[k];
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 50);
    for (int i = 0; i < 50; ++i) {
      // x runs from 10 to 59 in steps of 1, and y is a sawtooth with a period of seven points.
      // Profile 1 rises from 101 at i = 0 to 401 at i = 6 and drops back to 101 at i = 7; profile
      // 2 lies 1 higher throughout.
      b.x[i] = 10.f + i;
      b.y[i] = 100.f + 50.f * (i % 7) + k;
    }
    b.npts = 50;
    b.scat_var = "2theta";
    b.xconv = {1.5406f, 1.5444f, 0.5f};
    // The whole row is reset before its name and kind are set, so that nothing an earlier command
    // stored in it, such as the kind "COPY", carries over.
    g::ProfileAdd[k] = {};
    g::ProfileAdd[k].FileName = "p" + std::to_string(k) + ".dat";
    g::ProfileAdd[k].ProfKind = "DATA";
  }
  // The save commands for peaks and background are expected to report that nothing has been
  // selected, which needs both counts at zero.
  g::NPeaks = g::NBackground = 0;
  g::QvOpen = false;
  // The checks of TextEditor and EditPcrFile look for an open EditorWindow, so the internal editor
  // has to be the one in use.
  g::UseInternalEditor = true;
  g::RecentFiles = {"/nowhere/recent.xyz", "/nowhere/r2.xyz", "/nowhere/r3.xyz", "/nowhere/r4.xyz",
                    "/nowhere/r5.xyz"};
  // The menu is updated after the list is replaced and before the early return, so that the recent
  // files are in place in mode "none" as well.
  ti::menulistfileupdate();
  // With no profile there is no plot to build. view_before is not written on this path and keeps
  // the values of an earlier call, so it means nothing in mode "none".
  if (mode == "none") return;
  tvar_xspace::set_xspace("2theta");
  tvar_graphics::plot_remake();
  if (mode == "graph2dcontour") ti::set_mode_graph2dcontour();
  if (mode == "graph3d") ti::set_mode_graph3d();
  if (mode == "graph3dsurf") ti::set_mode_graph3dsurf();
  if (mode == "calculation") ti::set_mode_calculation(0);
  // The view is saved last, because building the plot and switching the mode can both change it,
  // and the view checks compare with the state just before the command.
  view_before[0] = g::ViewXmin;
  view_before[1] = g::ViewXmax;
  view_before[2] = g::ViewYmin;
  view_before[3] = g::ViewYmax;
}

// The popups above each item of the main menu.
std::map<int, std::vector<int>> menu_parents() {
  // The menu is a flat list in which a popup is followed by its contents, and `extent` gives the
  // index just after them. A negative extent means that the contents run to the end of the
  // enclosing level. The walk turns this into one entry per command, holding the ids of the popups
  // above it from the outermost inwards.
  const auto& recs = resource_table::menu_records(resource_table::MainMenu);
  std::map<int, std::vector<int>> parents;
  std::function<void(int, int, std::vector<int>)> level = [&](int k, int last,
                                                              std::vector<int> up) {
    while (k <= last) {
      const auto& r = recs[static_cast<std::size_t>(k)];
      int sub_last = r.extent < 0 ? last : r.extent - 1;
      if (r.flags & resource_table::MenuPopup) {
        auto down = up;
        down.push_back(r.id);
        // A popup at index 0 with extent 4 has its contents at 1 to 3, and the walk goes on at 4.
        // The extent has to be greater than the popup's own index, or k would not advance.
        level(k + 1, sub_last, down);
        k = sub_last + 1;
        continue;
      }
      // Popups and separators get no entry of their own. If an id occurs twice, the later place in
      // the menu replaces the earlier one.
      if (!(r.flags & resource_table::MenuSeparator)) parents[r.id] = up;
      ++k;
    }
  };
  level(0, static_cast<int>(recs.size()) - 1, {});
  return parents;
}

// A command is offered when its menu item and every popup above it are
// enabled, or when it is an enabled button of a toolbar on the window.
bool offered(int id, const std::map<int, std::vector<int>>& parents) {
  // The enabled state is that of the moment, so this function has to be called inside a script
  // step after prepare(). An item that is itself greyed is not offered, whatever toolbars show it.
  if (!ui::menu_item(id).enabled) return false;
  auto p = parents.find(id);
  if (p != parents.end()) {
    bool reachable = true;
    for (int up : p->second) reachable = reachable && ui::menu_item(up).enabled;
    // A greyed popup does not settle the matter: the search goes on in the toolbars, because a
    // button can still offer a command whose menu cannot be opened.
    if (reachable) return true;
  }
  for (int tb : ui::window_toolbars(0)) {
    // A slot holding 0 has no toolbar and is skipped before its entries are looked up.
    if (tb == 0) continue;
    auto entries = resource_table::toolbar_entries(tb);
    if (std::find(entries.begin(), entries.end(), id) != entries.end()) return true;
  }
  return false;
}

}  // namespace

// For each mode the test first queues one step per command and then lets run() work through them.
// Each step prepares the mode, sends the command if it is offered and queues a second step that
// checks the result.
TEST(DispatchTable, EveryCommandReachesItsOperationInEachModeItIsEnabledIn) {
  const auto expect = expectations();
  const auto parents = menu_parents();
  // Every command of the menu and the toolbars has an expectation.
  std::set<int> commands;
  // The set merges commands that stand both in the menu and on a toolbar, so each is sent once per
  // mode.
  for (int id : resource_table::main_menu_commands()) commands.insert(id);
  for (int tb : {30101, 30102, 30103, 30104})
    for (int id : resource_table::toolbar_entries(tb))
      if (id != 0) commands.insert(id);
  for (int id : commands) EXPECT_TRUE(expect.count(id)) << "no expectation for command " << id;

  const char* modes[] = {"none",    "single",      "multi",      "graph2dcontour",
                         "graph3d", "graph3dsurf", "calculation"};
  // The counter is shared by pointer because the steps capture by value; a plain int would be
  // copied into each of them.
  auto reached = std::make_shared<int>(0);
  for (const char* mode : modes) {
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    setenv("MONDRAKE", standins.suite_dir().c_str(), 1);
    for (int id : commands) {
      auto it = expect.find(id);
      // A missing expectation has already been reported above. Skipping it here keeps the end
      // iterator from being dereferenced.
      if (it == expect.end()) continue;
      // Whether the command is offered in this mode is the menu's state
      // after the mode switch; only offered commands are sent.
      auto is_offered = std::make_shared<bool>(false);
      // The map is held by reference to spare a copy in every step. It outlives the steps, since
      // they run inside run() below.
      auto offered_in_mode = [&parents](int c) { return offered(c, parents); };
      auto before = std::make_shared<std::array<std::size_t, 3>>();
      ui_script::step([=, &standins] {
        // The state is built anew for every command, because the one before may have changed the
        // mode, the profiles or the view.
        prepare(mode);
        standins.clear();
        ui_script::clear_boxes();
        *before = {0, ui_script::dialogs().size(), ui_script::choosers().size()};
        *is_offered = offered_in_mode(id);
        // A command that is not offered queues no check and is not counted; the greyed commands
        // have a test of their own below.
        if (!*is_offered) return;
        ui_script::answer_box(2);  // "No" to "Are you sure?" and any question
        ui_script::command(id);
        // Many expectations have no follow-up, and calling an empty std::function would throw.
        if (it->second.after) it->second.after();
        ui_script::step([=, &standins] {
          Seen s;
          s.boxes = ui_script::boxes();
          // The recorded dialogs are not cleared between commands, so the ones from before are
          // skipped by their count. Element 0 of `before` stays 0 because the boxes are cleared
          // instead.
          s.dialogs.assign(ui_script::dialogs().begin() + static_cast<std::ptrdiff_t>((*before)[1]),
                           ui_script::dialogs().end());
          s.choosers.assign(
              ui_script::choosers().begin() + static_cast<std::ptrdiff_t>((*before)[2]),
              ui_script::choosers().end());
          EXPECT_TRUE(it->second.check(s, standins)) << "command " << id << " in mode " << mode;
          ++*reached;
          // prepare() does not close the editor. Left open, its window would satisfy the next
          // check for an open EditorWindow without that command having done anything.
          if (ui::window_open(g::EditorWindow)) ui::windowclosechild(g::EditorWindow);
        });
      });
    }
    run.run();
    unsetenv("MONDRAKE");
    // The checks live in the steps, so a program that ended early would leave some of them unrun
    // and the test would otherwise pass.
    EXPECT_TRUE(ui_script::exhausted()) << "mode " << mode << ": the program ended early";
  }
  // Commands that are not offered are passed over silently, so this lower bound keeps the test
  // from passing when hardly anything was sent.
  EXPECT_GT(*reached, 300) << "commands sent over all modes";
}

// A command whose item or button is greyed in a mode (Summation while the
// contour map is shown, a view button with no plot, ...) arrives through the
// script all the same: the root dispatcher does nothing with it, in either
// build. It shows nothing, changes neither the mode nor the table, and the
// program goes on.
TEST(DispatchTable, AGreyedCommandDoesNothingInEveryMode) {
  const char* modes[] = {"none",    "single",      "multi",      "graph2dcontour",
                         "graph3d", "graph3dsurf", "calculation"};
  for (bool earlier : {false, true}) {
    auto dropped = std::make_shared<int>(0);
    for (const char* mode : modes) {
      SCOPED_TRACE(std::string(mode) + (earlier ? " (earlier build)" : ""));
      ProgramRun run(earlier);
      std::set<int> commands;
      for (int id : resource_table::main_menu_commands()) commands.insert(id);
      for (int tb : {30101, 30102, 30103, 30104})
        for (int id : resource_table::toolbar_entries(tb))
          if (id != 0) commands.insert(id);
      const auto parents = menu_parents();
      for (int id : commands) {
        ui_script::step([=, &parents] {
          prepare(mode);
          // This is the reverse of the choice made in the test above: offered commands are left
          // out and only the greyed ones are sent.
          if (offered(id, parents)) return;
          ui_script::clear_boxes();
          const std::size_t dialogs = ui_script::dialogs().size();
          const std::size_t choosers = ui_script::choosers().size();
          // The values are copied into the inner step, which runs after this one has returned and
          // its local variables are gone.
          const int profiles = g::nperfiles, move = g::MoveMode;
          const std::array<float, 4> view = {g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax};
          ui_script::command(id);
          ui_script::step([=] {
            // The message reads boxes()[0], which is sound because googletest evaluates the
            // streamed text only when the expectation fails, and then there is at least one box.
            EXPECT_TRUE(ui_script::boxes().empty())
                << "command " << id << ": " << ui_script::boxes()[0].text;
            EXPECT_EQ(ui_script::dialogs().size(), dialogs) << "command " << id;
            EXPECT_EQ(ui_script::choosers().size(), choosers) << "command " << id;
            // This also confirms prepare(): the mode it was asked for has to be the one in force,
            // under exactly that name.
            EXPECT_EQ(string_utilities::rtrim(g::PlotMode), mode) << "command " << id;
            EXPECT_EQ(g::nperfiles, profiles) << "command " << id;
            EXPECT_EQ(g::MoveMode, move) << "command " << id;
            const std::array<float, 4> now = {g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax};
            // Exact equality is meant here. A command that does nothing leaves the four floats
            // untouched, so no tolerance is needed.
            EXPECT_EQ(now, view) << "command " << id;
            ++*dropped;
          });
        });
      }
      run.run();
      EXPECT_TRUE(ui_script::exhausted()) << "the program ended early";
    }
    // The count starts afresh for each build, so each of them has to reach the bound over its
    // seven modes.
    EXPECT_GT(*dropped, 100) << "greyed commands sent over all modes";
  }
}

// The earlier build offers "Open Raw Data file" only in the modes whose plot
// may be rebuilt and "Scaling X" only where its clicks are read; where it
// offers them, choosing them works and the program goes on.
TEST(DispatchTable, EarlierBuildOffersRawFileAndScalingXOnlyWhereTheyWork) {
  struct Case {
    const char* mode;
    // Each flag serves twice: it is the expected answer of offered(), and it decides whether the
    // command is sent and its window then looked for.
    bool raw_file, scaling_x;
  };
  const Case cases[] = {
      {"none", true, false},         {"single", true, true},
      {"multi", true, true},         {"graph2dcontour", false, false},
      {"graph3d", false, false},     {"graph3dsurf", false, false},
      {"calculation", false, false},
  };
  const auto parents = menu_parents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ProgramRun run(true);
    auto before = std::make_shared<std::array<std::size_t, 2>>();
    // Capturing by reference works here because run() executes the steps within the same turn of
    // the loop, while `c`, `before` and `parents` still exist.
    ui_script::step([&] {
      prepare(c.mode);
      EXPECT_EQ(offered(cmd::OpenRawDataFile, parents), c.raw_file);
      EXPECT_EQ(offered(cmd::ScalingX, parents), c.scaling_x);
      *before = {ui_script::dialogs().size(), ui_script::choosers().size()};
      // The chooser is cancelled; a plot rebuild follows either way.
      if (c.raw_file) ui_script::command(cmd::OpenRawDataFile);
      if (c.scaling_x) {
        ui_script::command(cmd::ScalingX);
        ui_script::push_button(dlg::scaling_x::Id, 2);
      }
    });
    ui_script::step([&] {
      // The difference counts the choosers opened since the first step: exactly one where the
      // raw-file command was sent, none elsewhere.
      EXPECT_EQ(ui_script::choosers().size() - (*before)[1], c.raw_file ? 1u : 0u);
      // Only dialogs recorded after the first step are searched, and others may be among them, so
      // the scan looks for the scaling dialog by its id and does not rely on a count.
      bool scaling_shown = false;
      for (std::size_t k = (*before)[0]; k < ui_script::dialogs().size(); ++k)
        scaling_shown = scaling_shown || ui_script::dialogs()[k].dialog == dlg::scaling_x::Id;
      EXPECT_EQ(scaling_shown, c.scaling_x);
      EXPECT_EQ(string_utilities::rtrim(g::PlotMode), c.mode) << "the mode stays";
      g::nperfiles = 0;
    });
    run.run();
    EXPECT_TRUE(ui_script::exhausted()) << "the program ended early";
  }
}
