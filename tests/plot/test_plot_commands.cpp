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

namespace g = tvar_param_global;

std::vector<std::string> xscale_numbers() {
  std::vector<std::string> out;
  for (auto* p : profile_fixtures::with_role(ui::bitmap_picture(g::PlotBitmap), ui::Role::XScale))
    if (p->type == ui::PrimType::Text) out.push_back(p->text);
  return out;
}

TEST(PlotCommands, FocusZoomExposeAndResizeRedrawThePlot) {
  unsetenv("MONDRAKE");
  ui_script::use();
  float full_ymin = 0.f, full_ymax = 0.f;
  int bitmap = 0;
  ui_script::step([&] {
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    g::YTitle = "Intensity (arb. units)";
    profile_fixtures::put_data_profile(1, 1101, 10.f, 0.1f);
    tvar_graphics::plot_remake();
    full_ymin = g::ViewYmin;
    full_ymax = g::ViewYmax;
    // Narrow the X view to the background between two peaks.
    g::ViewXmin = 35.f;
    g::ViewXmax = 40.f;
  });
  ui_script::command(cmd::Focus);  // Focus
  ui_script::step([&] {
    EXPECT_GT(g::ViewYmin, full_ymin);
    EXPECT_LT(g::ViewYmax, 200.f) << "only the background is inside";
    EXPECT_FLOAT_EQ(g::DrawnYmin, g::ViewYmin) << "redrawn with the new limits";
    EXPECT_FLOAT_EQ(g::DrawnXmin, 35.f);
    g::ViewXmin = 10.f;
    g::ViewXmax = 120.f;
    g::ViewYmin = full_ymin;
    g::ViewYmax = full_ymax;
  });
  ui_script::command(cmd::ViewExpand);  // zoom in: 5 % of the width off each side
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(g::DrawnXmin, 15.5f);
    EXPECT_FLOAT_EQ(g::DrawnXmax, 114.5f);
    EXPECT_EQ(xscale_numbers(), (std::vector<std::string>{"20", "40", "60", "80", "100"}));
  });
  ui_script::command(cmd::ViewContract);  // zoom out again
  ui_script::step([&] {
    EXPECT_NEAR(g::DrawnXmin, 10.55f, 1e-3f);
    bitmap = g::PlotBitmap;
    // Something drawn on the window over the plot.
    ui::igrselect(1, 0);
    ui::igrcolour("Yellow");
    ui::igrplotmode2(3);
    ui::igrrectangle(300.f, 300.f, 600.f, 500.f);
    ui::igrplotmode2();
  });
  ui_script::expose();
  ui_script::step([&] {
    EXPECT_EQ(g::PlotBitmap, bitmap) << "expose draws nothing again";
    EXPECT_EQ(ui::window_picture(0).prims.size(), ui::bitmap_picture(g::PlotBitmap).prims.size());
    EXPECT_TRUE(ui::window_image(0) == ui::bitmap_image(g::PlotBitmap));
  });
  ui_script::resize(640, 480);
  ui_script::step([&] {
    EXPECT_NE(g::PlotBitmap, bitmap);
    EXPECT_EQ(ui::bitmap_picture(g::PlotBitmap).width, 640);
    EXPECT_EQ(ui::window_image(0).height(), 480);
  });
  EXPECT_EQ(tvar_main::run(), 0);
  EXPECT_TRUE(ui_script::exhausted());
}

}  // namespace
