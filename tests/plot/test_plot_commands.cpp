// The plot through the real program on the script front: focus, the view
// buttons, expose and resize messages as the root window receives them.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace cmd = command_ids;

namespace {

using namespace tvar_param_global;

std::vector<std::string> xscale_numbers() {
  std::vector<std::string> out;
  for (auto* p : profile_fixtures::with_role(ui::bitmap_picture(PlotBitmap), ui::Role::XScale))
    if (p->type == ui::PrimType::Text) out.push_back(p->text);
  return out;
}

TEST(PlotCommands, FocusZoomExposeAndResizeRedrawThePlot) {
  unsetenv("MONDRAKE");
  ui_script::use();
  float full_ymin = 0.f, full_ymax = 0.f;
  int bitmap = 0;
  ui_script::step([&] {
    XSpace = "2theta";
    XTitle = "2Theta (degrees)";
    YTitle = "Intensity (arb. units)";
    profile_fixtures::put_data_profile(1, 1101, 10.f, 0.1f);
    tvar_graphics::plot_remake();
    full_ymin = ViewYmin;
    full_ymax = ViewYmax;
    // Narrow the X view to the background between two peaks.
    ViewXmin = 35.f;
    ViewXmax = 40.f;
  });
  ui_script::command(cmd::Focus);  // Focus
  ui_script::step([&] {
    EXPECT_GT(ViewYmin, full_ymin);
    EXPECT_LT(ViewYmax, 200.f) << "only the background is inside";
    EXPECT_FLOAT_EQ(DrawnYmin, ViewYmin) << "redrawn with the new limits";
    EXPECT_FLOAT_EQ(DrawnXmin, 35.f);
    ViewXmin = 10.f;
    ViewXmax = 120.f;
    ViewYmin = full_ymin;
    ViewYmax = full_ymax;
  });
  ui_script::command(cmd::ViewExpand);  // zoom in: 5 % of the width off each side
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(DrawnXmin, 15.5f);
    EXPECT_FLOAT_EQ(DrawnXmax, 114.5f);
    EXPECT_EQ(xscale_numbers(), (std::vector<std::string>{"20", "40", "60", "80", "100"}));
  });
  ui_script::command(cmd::ViewContract);  // zoom out again
  ui_script::step([&] {
    EXPECT_NEAR(DrawnXmin, 10.55f, 1e-3f);
    bitmap = PlotBitmap;
    // Something drawn on the window over the plot.
    ui::igrselect(1, 0);
    ui::igrcolour("Yellow");
    ui::igrplotmode2(3);
    ui::igrrectangle(300.f, 300.f, 600.f, 500.f);
    ui::igrplotmode2();
  });
  ui_script::expose();
  ui_script::step([&] {
    EXPECT_EQ(PlotBitmap, bitmap) << "expose draws nothing again";
    EXPECT_EQ(ui::window_picture(0).prims.size(), ui::bitmap_picture(PlotBitmap).prims.size());
    EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(PlotBitmap));
  });
  ui_script::resize(640, 480);
  ui_script::step([&] {
    EXPECT_NE(PlotBitmap, bitmap);
    EXPECT_EQ(ui::bitmap_picture(PlotBitmap).width, 640);
    EXPECT_EQ(ui::window_image(0).height(), 480);
  });
  EXPECT_EQ(tvar_main::run(), 0);
  EXPECT_TRUE(ui_script::exhausted());
}

}  // namespace
