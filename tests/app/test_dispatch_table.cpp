// Every command of the main menu and of the toolbars, sent through the root
// dispatcher in every plot mode in which it is enabled, reaches its
// operation: a chooser, a dialog, a box, a started program or a change of
// state that only that operation makes, or its stated nothing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "patterns/tvar_xspace.h"
#include "plot/tvar_graphics.h"
#include "resources/resource_table.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "support/standins.h"
#include "ui/ui.h"

using namespace tvar_param_global;
namespace ti = tvar_initialize;

namespace {

// What was shown since the command was sent.
struct Seen {
  std::vector<ui_script::BoxRecord> boxes;
  std::vector<ui_script::DialogRecord> dialogs;
  std::vector<ui_script::ChooserRecord> choosers;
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
  bool error_box() const {
    for (const auto& b : boxes)
      if (b.title == "Error Message") return true;
    return false;
  }
};

// The view just before the command.
float view_before[4];

using Check = std::function<bool(const Seen&, const StandIns&)>;

Check chooser(const char* title) {
  return [title](const Seen& s, const StandIns&) { return s.chooser(title) && !s.error_box(); };
}
Check pending(const char* name) {
  return [name](const Seen& s, const StandIns&) {
    return s.box("\"" + std::string(name) + "\" is not available");
  };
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
Check state(std::function<bool()> f) {
  return [f](const Seen&, const StandIns&) { return f(); };
}
Check nothing() {
  return [](const Seen& s, const StandIns&) {
    return s.boxes.empty() && s.dialogs.empty() && s.choosers.empty();
  };
}

struct Expect {
  Check check;
  std::function<void()> after = {};  // what the user does next (closes a dialog)
};

std::map<int, Expect> expectations() {
  auto close = [](int dialog) { return [dialog] { ui_script::push_button(dialog, 2); }; };
  std::map<int, Expect> e = {
      // File
      {40014, {chooser("Select data files to open")}},
      {40016, {chooser("Select PRF files to open")}},
      {40015, {chooser("Load Buffer Data File")}},
      {40157, {chooser("Select RawData file to open")}},
      {40009, {chooser("Save Buffer Data File")}},
      {40044, {pending("Save graphic into file")}},
      {40030, {[](const Seen& s, const StandIns&) {
         return s.box("\"Quick View PRF\" is not available") && !ui::menu_item(40030).enabled;
       }}},
      {40122, {pending("Print")}},
      {40019, {state([] { return nperfiles == 0 && trim(PlotMode) == "none"; })}},
      // Offered in every mode, acted on only where the open commands are.
      {40038, {[](const Seen& s, const StandIns& st) {
         const std::string m = trim(PlotMode);
         if (m == "none" || m == "single" || m == "multi") return s.box("Unknown file extension");
         return nothing()(s, st);
       }}},
      {40005, {box("Are you sure?")}},
      // Plot
      {40021, {state([] { return ViewYmax > ViewYmin; })}},
      {40111, {state([] { return ShowTarget && ui::menu_item(40111).checked; })}},
      {40027, {state([] { return trim(PlotMode) == "multi"; })}},
      {40028, {state([] { return trim(PlotMode) == "graph3d" && ViewElevation == 22.f; })}},
      // The table's two profiles are too few for the Z matrix.
      {40031, {box("ERROR: Numero de datos en Y < 3")}},
      {40125, {box("ERROR: Numero de datos en Y < 3")}},
      {40022, {box("ERROR: Numero de datos en Y < 3")}},
      // Profiles
      {40141, {pending("Shift")}},
      {40149, {pending("Offset/Align")}},
      {40124, {pending("Scaling X")}},
      {40115, {pending("Scaling Y")}},
      {40026, {pending("Normalize(Monitor)")}},
      {40102, {state([] { return trim(ProfileAdd[nperfiles].ProfKind) == "COPY"; })}},
      {40023, {pending("Show")}},
      {40025, {pending("Sorting")}},
      {40037, {pending("Delete")}},
      // Options
      {40110, {state([] { return MoveMode == 2 && !ui::menu_item(40110).enabled; })}},
      {40151, {pending("Insert excluded regions")}},
      {40034, {pending("Admin excluded regions")}},
      {40158, {pending("Playing")}},
      {40033, {dialog(115), close(115)}},
      // X space
      {40042, {state([] { return trim(XSpace) == "2theta"; })}},
      {40017, {state([] { return trim(XSpace) == "d-space"; })}},
      {40089, {state([] { return trim(XSpace) == "q-space"; })}},
      {40081, {state([] { return trim(XSpace) == "s-space"; })}},
      {40087, {dialog(129), close(129)}},
      // Calculations
      {40100, {pending("Summation")}},
      {40101, {pending("Difference")}},
      {40123, {pending("Average")}},
      {40020, {pending("Fourier filtering")}},
      {40090, {pending("Polynomial filtering")}},
      {40095, {state([] { return CalcMode == 1; })}},
      {40099, {state([] { return CalcMode == 0 && trim(PlotMode) == "single"; })}},
      {40146, {state([] { return !FitBkg[0].set; })}},
      {40150, {pending("Profile fitting")}},
      {40096, {state([] { return CalcMode == 2; })}},
      {40097, {state([] { return CalcMode == 0 && trim(PlotMode) == "single"; })}},
      {40092, {pending("Auto detection")}},
      {40147, {state([] { return NPeaks == 0; })}},
      {40093, {state([] { return PeakInsert && !PeakDelete; })}},
      {40094, {state([] { return PeakDelete && !PeakInsert; })}},
      {40010, {box("No peaks has been selected")}},
      {40098, {box("No peaks has been selected")}},
      {40138, {state([] { return CalcMode == 3; })}},
      {40139, {state([] { return CalcMode == 0 && trim(PlotMode) == "single"; })}},
      {40159, {pending("Auto detection")}},
      {40148, {state([] { return NBackground == 0; })}},
      {40144, {state([] { return BkgInsert && !BkgDelete; })}},
      {40145, {state([] { return BkgDelete && !BkgInsert; })}},
      {40002, {box("No background points has been selected")}},
      // Ext. Applications and the toolbar-only programs
      {40128, {program("konsole")}},
      {40132, {program("konqueror")}},
      {40107, {state([] { return ui::window_open(EditorWindow); })}},
      {40104, {state([] { return ui::window_open(EditorWindow); })}},
      {40135, {[](const Seen& s, const StandIns&) {
         return s.chooser("Mondrake Program") && s.boxes.empty();
       }}},
      {40117, {program("cfgpad")}},
      {40129, {program("knotmap")}},
      {40142, {program("orvane")}},
      {40134, {program("densmap")}},
      {40108, {program("mprism")}},
      {40160, {chooser("Run DICVOL04 program")}},
      {40161, {dialog(151), close(151)}},
      // Tools and Help
      {40140, {nothing()}},
      {40154, {dialog(157), close(156)}},
      {40082, {program("kwrite")}},
      {40085, {program("acroread")}},
      {40084, {program("mozilla")}},
      {40086, {program("acroread")}},
      {40121, {program("kwrite")}},
      {40156, {program("mozilla")}},
      {40076, {nothing()}},
      {40130, {program("mozilla")}},
      {40080, {program("mozilla")}},
      {40079, {program("mozilla")}},
      {40018, {dialog(103)}},
      // View and move-mode buttons
      {40133, {state([] { return ViewXmin == DataXmin; })}},
      {40106, {state([] { return ViewXmin < view_before[0] && ViewXmax < view_before[1]; })}},
      {40109, {state([] { return ViewXmin > view_before[0] && ViewXmax > view_before[1]; })}},
      {40116, {state([] { return ViewXmax == DataXmax; })}},
      {40118, {state([] { return ViewYmin < view_before[2] && ViewYmax < view_before[3]; })}},
      {40119, {state([] { return ViewYmin > view_before[2] && ViewYmax > view_before[3]; })}},
      {40136, {state([] { return ViewXmin < view_before[0] && ViewXmax > view_before[1]; })}},
      {40137, {state([] { return ViewXmin > view_before[0] && ViewXmax < view_before[1]; })}},
      {40105, {state([] { return MoveMode == 1; })}},
      {40113, {state([] { return MoveMode == 0; })}},
      // Toolbar buttons without a step
      {40112, {nothing()}},
      {40143, {nothing()}},
      {40153, {nothing()}},
      {40155, {nothing()}},
  };
  for (int id : {40067, 40068, 40069, 40070}) e[id] = e[40038];
  e[40043] = e[40042];
  e[40088] = {dialog(135), close(135)};
  return e;
}

// Two 2theta profiles as the file commands leave them (one in "single").
void prepare(const std::string& mode) {
  int n = mode == "single" ? 1 : 2;
  if (mode == "none") n = 0;
  ti::set_mode_none();  // empties the table by its count
  nperfiles = n;
  for (int k = 1; k <= n; ++k) {
    auto& b = ProfileBas[k];
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 50);
    for (int i = 0; i < 50; ++i) {
      b.x[i] = 10.f + i;
      b.y[i] = 100.f + 50.f * (i % 7) + k;
    }
    b.npts = 50;
    b.scat_var = "2theta";
    b.xconv = {1.5406f, 1.5444f, 0.5f};
    ProfileAdd[k] = {};
    ProfileAdd[k].FileName = "p" + std::to_string(k) + ".dat";
    ProfileAdd[k].ProfKind = "DATA";
  }
  NPeaks = NBackground = 0;
  QvOpen = false;
  UseInternalEditor = true;
  RecentFiles = {"/nowhere/recent.xyz", "/nowhere/r2.xyz", "/nowhere/r3.xyz", "/nowhere/r4.xyz",
                 "/nowhere/r5.xyz"};
  ti::menulistfileupdate();
  if (mode == "none") return;
  tvar_xspace::set_xspace("2theta");
  tvar_graphics::plot_remake();
  if (mode == "graph2dcontour") ti::set_mode_graph2dcontour();
  if (mode == "graph3d") ti::set_mode_graph3d();
  if (mode == "graph3dsurf") ti::set_mode_graph3dsurf();
  if (mode == "calculation") ti::set_mode_calculation(0);
  view_before[0] = ViewXmin;
  view_before[1] = ViewXmax;
  view_before[2] = ViewYmin;
  view_before[3] = ViewYmax;
}

// The popups above each item of the main menu.
std::map<int, std::vector<int>> menu_parents() {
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
        level(k + 1, sub_last, down);
        k = sub_last + 1;
        continue;
      }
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
  if (!ui::menu_item(id).enabled) return false;
  auto p = parents.find(id);
  if (p != parents.end()) {
    bool reachable = true;
    for (int up : p->second) reachable = reachable && ui::menu_item(up).enabled;
    if (reachable) return true;
  }
  for (int tb : ui::window_toolbars(0)) {
    if (tb == 0) continue;
    auto entries = resource_table::toolbar_entries(tb);
    if (std::find(entries.begin(), entries.end(), id) != entries.end()) return true;
  }
  return false;
}

}  // namespace

TEST(DispatchTable, EveryCommandReachesItsOperationInEachModeItIsEnabledIn) {
  const auto expect = expectations();
  const auto parents = menu_parents();
  // Every command of the menu and the toolbars has an expectation.
  std::set<int> commands;
  for (int id : resource_table::main_menu_commands()) commands.insert(id);
  for (int tb : {30101, 30102, 30103, 30104})
    for (int id : resource_table::toolbar_entries(tb))
      if (id != 0) commands.insert(id);
  for (int id : commands) EXPECT_TRUE(expect.count(id)) << "no expectation for command " << id;

  const char* modes[] = {"none",    "single",      "multi",      "graph2dcontour",
                         "graph3d", "graph3dsurf", "calculation"};
  auto reached = std::make_shared<int>(0);
  for (const char* mode : modes) {
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    setenv("MONDRAKE", standins.suite_dir().c_str(), 1);
    for (int id : commands) {
      auto it = expect.find(id);
      if (it == expect.end()) continue;
      // Whether the command is offered in this mode is the menu's state
      // after the mode switch; only offered commands are sent.
      auto is_offered = std::make_shared<bool>(false);
      auto offered_in_mode = [&parents](int c) { return offered(c, parents); };
      auto before = std::make_shared<std::array<std::size_t, 3>>();
      ui_script::step([=, &standins] {
        prepare(mode);
        standins.clear();
        ui_script::clear_boxes();
        *before = {0, ui_script::dialogs().size(), ui_script::choosers().size()};
        *is_offered = offered_in_mode(id);
        if (!*is_offered) return;
        ui_script::answer_box(2);  // "No" to "Are you sure?" and any question
        ui_script::command(id);
        if (it->second.after) it->second.after();
        ui_script::step([=, &standins] {
          Seen s;
          s.boxes = ui_script::boxes();
          s.dialogs.assign(ui_script::dialogs().begin() + static_cast<std::ptrdiff_t>((*before)[1]),
                           ui_script::dialogs().end());
          s.choosers.assign(
              ui_script::choosers().begin() + static_cast<std::ptrdiff_t>((*before)[2]),
              ui_script::choosers().end());
          EXPECT_TRUE(it->second.check(s, standins)) << "command " << id << " in mode " << mode;
          ++*reached;
          if (ui::window_open(EditorWindow)) ui::windowclosechild(EditorWindow);
        });
      });
    }
    run.run();
    unsetenv("MONDRAKE");
    EXPECT_TRUE(ui_script::exhausted()) << "mode " << mode << ": the program ended early";
  }
  EXPECT_GT(*reached, 300) << "commands sent over all modes";
}
