// A command whose operation is not in this build answers so and changes
// nothing: no plot mode, menu, toolbar, view or Z matrix is touched before
// the answer.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "plot/tvar_graphics.h"
#include "profiles/tvar_xspace.h"
#include "resources/command_ids.h"
#include "resources/resource_table.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

namespace g = tvar_param_global;
namespace ti = tvar_initialize;
namespace cmd = command_ids;

namespace {

// Everything a command could change on its way to its answer.
struct Snapshot {
  std::string mode;
  int calc = 0;
  int menu = 0;
  std::array<int, 4> toolbars{};
  std::map<int, std::pair<bool, bool>> items;  // enabled, checked
  std::vector<std::vector<float>> z;
  std::vector<float> x, y;
  std::array<float, 6> view{};
  int profiles = 0;
  auto tie() const { return std::tie(mode, calc, menu, toolbars, items, z, x, y, view, profiles); }
  bool operator==(const Snapshot& o) const { return tie() == o.tie(); }
};

Snapshot snapshot(const std::set<int>& commands) {
  Snapshot s;
  s.mode = g::trim(g::PlotMode);
  s.calc = g::CalcMode;
  s.menu = ui::window_menu(0);
  s.toolbars = ui::window_toolbars(0);
  for (int id : commands) s.items[id] = {ui::menu_item(id).enabled, ui::menu_item(id).checked};
  s.z = g::zdata;
  s.x = g::xdata;
  s.y = g::ydata;
  s.view = {g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax, g::ViewRotation, g::ViewElevation};
  s.profiles = g::nperfiles;
  return s;
}

// Four 2theta profiles on one x grid, so that every picture can be built;
// the contour shows patterns 1 to 3 of them.
void prepare(const std::string& mode) {
  ti::set_mode_none();
  g::nperfiles = 4;
  for (int k = 1; k <= 4; ++k) {
    auto& b = g::ProfileBas[k];
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 60);
    for (int i = 0; i < 60; ++i) {
      b.x[i] = 10.f + 0.5f * i;
      b.y[i] = 100.f + 40.f * (i % 9) + 10.f * k;
    }
    b.npts = 60;
    b.scat_var = "2theta";
    b.xconv = {1.5406f, 1.5444f, 0.5f};
    g::ProfileAdd[k] = {};
    g::ProfileAdd[k].FileName = "p" + std::to_string(k) + ".dat";
    g::ProfileAdd[k].ProfKind = "DATA";
  }
  tvar_xspace::set_xspace("2theta");
  tvar_graphics::plot_remake();
  g::PatFirst = 1;
  g::PatLast = 3;
  int status = 0;
  std::string message;
  if (mode == "graph2dcontour" || mode == "graph3dsurf") {
    tvar_graphics::prep_zmatrix(g::ViewXmin, g::ViewXmax, g::PatFirst,
                                mode == "graph3dsurf" ? 4 : g::PatLast, status, message);
    ASSERT_EQ(status, 0) << message;
  }
  if (mode == "graph2dcontour") ti::set_mode_graph2dcontour();
  if (mode == "graph3d") ti::set_mode_graph3d();
  if (mode == "graph3dsurf") ti::set_mode_graph3dsurf();
}

}  // namespace

TEST(UnavailableCommands, AnswerBeforeChangingAnything) {
  std::set<int> commands;
  for (int id : resource_table::main_menu_commands()) commands.insert(id);
  for (int tb : {30101, 30102, 30103, 30104})
    for (int id : resource_table::toolbar_entries(tb))
      if (id != 0) commands.insert(id);
  // The plot types switch modes, toolbars and menus and rebuild the Z
  // matrix: the commands most able to leave a half-made change behind.
  const int plot_types[] = {cmd::Graph2D, cmd::Graph3D, cmd::Graph2DContour, cmd::Graph3DSurface,
                            cmd::OpenGLModel};
  auto answered = std::make_shared<int>(0);
  for (const char* mode : {"multi", "graph2dcontour", "graph3d", "graph3dsurf"}) {
    ProgramRun run;
    for (int id : plot_types) {
      auto before = std::make_shared<Snapshot>();
      ui_script::step([=] {
        prepare(mode);
        if (!ui::menu_item(id).enabled) return;
        ui_script::clear_boxes();
        *before = snapshot(commands);
        ui_script::command(id);
        ui_script::step([=] {
          bool unavailable = false;
          for (const auto& b : ui_script::boxes())
            unavailable |= b.text.find("is not available in this build yet") != std::string::npos;
          if (!unavailable) return;
          ++*answered;
          EXPECT_TRUE(snapshot(commands) == *before) << "command " << id << " in mode " << mode;
        });
      });
    }
    run.run();
  }
  RecordProperty("unavailable_answers", *answered);
}
