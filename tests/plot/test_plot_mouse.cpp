// The mouse on the 2-D plot through the real program on the script front:
// the zoom box, the reset, the pointer's coordinates, dragging, excluded
// bands and their dialogs, and the reflections under the pointer.

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "profiles/tvar_xspace.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace g = tvar_param_global;
namespace script = ui_script;

// Graphics X and Y of the plot frame: 180..1020 by 120..680.
constexpr float FrameL = 180.f, FrameR = 1020.f, FrameB = 120.f, FrameT = 680.f;

// Data units of a graphics position with the drawn limits.
float data_x(float gx) {
  // The frame is 840 by 560 graphics units, so with the view 10..110 the position 300 gives 10 +
  // 120 / 840 * 100 = 24.286. The result follows the limits drawn at the moment of the call, so it
  // must run after the plot is drawn and before a gesture redraws it.
  return g::DrawnXmin + (gx - FrameL) / (FrameR - FrameL) * (g::DrawnXmax - g::DrawnXmin);
}
float data_y(float gy) {
  return g::DrawnYmin + (gy - FrameB) / (FrameT - FrameB) * (g::DrawnYmax - g::DrawnYmin);
}
// Inverse of data_x, and likewise bound to the limits drawn at the time of the call. Tests that
// need it call it inside a script step: outside one, the argument would be worked out while the
// script is still being queued, before load has drawn anything.
float graphics_x(float x) {
  return FrameL + (x - g::DrawnXmin) / (g::DrawnXmax - g::DrawnXmin) * (FrameR - FrameL);
}
float graphics_y(float y) {
  return FrameB + (y - g::DrawnYmin) / (g::DrawnYmax - g::DrawnYmin) * (FrameT - FrameB);
}

// One data pattern, or n, plotted with the view xmin..xmax, 0..4000.
void load(int n = 1, float xmin = 10.f, float xmax = 110.f) {
  // Everything here writes program globals, so it belongs in a script step that runs once the
  // program is up.
  g::XSpace = "2theta";
  g::XTitle = "2Theta (degrees)";
  g::YTitle = "Intensity (arb. units)";
  // 1001 points from 10 in steps of 0.1 end at 110, which is the default view.
  for (int k = 1; k <= n; ++k) profile_fixtures::put_data_profile(k, 1001, 10.f, 0.1f);
  tvar_graphics::plot_remake();
  // The view is set after plot_remake and handed straight to plot_graph2d, so that the drawn
  // limits agree with it and the conversions above give round numbers.
  g::ViewXmin = xmin;
  g::ViewXmax = xmax;
  g::ViewYmin = 0.f;
  g::ViewYmax = 4000.f;
  tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// Queues the event rather than handling it at once; called from inside a step it may therefore use
// values computed in that step.
void press(int button, float gx, float gy) { script::mouse(ui::MouseButDown, button, gx, gy); }
void move(float gx, float gy) { script::mouse(ui::MouseMove, 0, gx, gy); }
void release(int button, float gx, float gy) { script::mouse(ui::MouseButUp, button, gx, gy); }

bool window_equals_bitmap() {
  // The pictures are compared as pixels and as a count of primitives, because two exclusive-or
  // outlines on the same spot cancel out in the pixels and would show up only in the count.
  return ui::window_image(0) == ui::bitmap_image(g::PlotBitmap) &&
         ui::window_picture(0).prims.size() == ui::bitmap_picture(g::PlotBitmap).prims.size();
}

// The primitives drawn on the window over the copied bitmap.
std::vector<ui::Primitive> overlay() {
  const auto& w = ui::window_picture(0).prims;
  const std::size_t n = ui::bitmap_picture(g::PlotBitmap).prims.size();
  // Relies on the window's picture starting with the bitmap's own primitives, so whatever follows
  // the first n was drawn on top. The min keeps the start iterator in range when the window holds
  // fewer than n, and the result is then empty.
  return {w.begin() + static_cast<std::ptrdiff_t>(std::min(n, w.size())), w.end()};
}

std::string status(int part) {
  auto s = ui::window_status(0);
  // Parts count from 1. A part beyond those the window has reads as an empty string, the same as a
  // blank part, so the tests cannot tell the two apart.
  return part <= static_cast<int>(s.size()) ? s[static_cast<std::size_t>(part - 1)] : "";
}

bool has_box(const std::string& text) {
  // Searches the text of each box recorded so far for a substring, so a box from an earlier step
  // counts too. A test that needs an exact count clears the record first.
  for (const auto& b : script::boxes())
    if (b.text.find(text) != std::string::npos) return true;
  return false;
}

// ----------------------------------------------------------------- zoom box

TEST(PlotMouse, ZoomBoxInEveryDirectionGivesItsCornersAndLeavesNoTrace) {
  struct Case {
    float x1, y1, x2, y2;
  };
  // The same rectangle is drawn along both diagonals and in both directions. The expected view is
  // the same in all four cases: X 24.286..71.905 and Y 928.57..2714.29.
  const Case cases[] = {
      {300, 250, 700, 500}, {700, 500, 300, 250}, {300, 500, 700, 250}, {700, 250, 300, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x1);
    ProgramRun run;
    script::resize(1200, 800);
    float want[4] = {};
    // The step runs inside run.run(), so capturing locals by reference works as long as they live
    // until that call returns, which is why run.run() stands at the end of the loop body.
    script::step([&] {
      load();
      // The corners are converted before the press, because the release redraws the plot and the
      // old limits that give the box its meaning are then gone.
      want[0] = data_x(std::min(c.x1, c.x2));
      want[1] = data_x(std::max(c.x1, c.x2));
      want[2] = data_y(std::min(c.y1, c.y2));
      want[3] = data_y(std::max(c.y1, c.y2));
    });
    press(1, c.x1, c.y1);
    // Stops at half the width first, so that the next move has an outline to erase. One left
    // behind would make the final comparison of window and bitmap fail.
    move(0.5f * (c.x1 + c.x2), c.y2);
    script::step([] {
      // One exclusive-or yellow outline over the bitmap, the button-up on.
      auto o = overlay();
      ASSERT_EQ(o.size(), 1u);
      EXPECT_TRUE(o[0].xor_mode);
      EXPECT_EQ(o[0].type, ui::PrimType::Rect);
      EXPECT_EQ(o[0].colour, static_cast<std::uint32_t>(ui::wrgb(255, 255, 0)));
      EXPECT_EQ(o[0].fill, ui::FillOutline);
      // Button-up messages are switched on for the length of a gesture. They are expected on while
      // the box is open and off again once the release has been handled.
      EXPECT_TRUE(ui::message_enabled(ui::MouseButUp));
      EXPECT_FALSE(ui::window_image(0) == ui::bitmap_image(g::PlotBitmap));
    });
    move(c.x2, c.y2);
    release(1, c.x2, c.y2);
    script::step([&] {
      EXPECT_NEAR(g::ViewXmin, want[0], 1e-3f);
      EXPECT_NEAR(g::ViewXmax, want[1], 1e-3f);
      EXPECT_NEAR(g::ViewYmin, want[2], 0.05f);
      EXPECT_NEAR(g::ViewYmax, want[3], 0.05f);
      EXPECT_FLOAT_EQ(g::DrawnXmin, g::ViewXmin) << "drawn again with the new view";
      EXPECT_FALSE(ui::message_enabled(ui::MouseButUp));
      EXPECT_TRUE(window_equals_bitmap());
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(PlotMouse, ClickThresholdAndBoxesWithoutHeight) {
  // The view 0..840 makes one graphics unit one data unit of X.
  struct Case {
    bool earlier;
    float dx, dy;
    bool zoom;
  };
  // The box must be wider than a small threshold to count as a zoom. It lies between 0.0015 and
  // 0.003 graphics units in the current build and between 0.015 and 0.03 in the earlier one. The
  // last case is 300 wide but has no height, and that is no zoom either.
  const Case cases[] = {{false, 0.0015f, 200.f, false},
                        {false, 0.003f, 200.f, true},
                        {true, 0.015f, 200.f, false},
                        {true, 0.03f, 200.f, true},
                        {false, 300.f, 0.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    ProgramRun run(c.earlier);
    script::resize(1200, 800);
    // The view is 840 wide like the frame, so X is the graphics position minus 350 and the press
    // at 400 lies at 50. The widths in the table can then be read as data units.
    script::step([] { load(1, -170.f, 670.f); });
    press(1, 400.f, 300.f);
    move(400.f + c.dx, 300.f + c.dy);
    release(1, 400.f + c.dx, 300.f + c.dy);
    script::step([&] {
      if (c.zoom) {
        // The widest box that zooms is 0.03 data units, so a view below 0.05 can only come from
        // the box and not from the 840 loaded.
        EXPECT_LT(g::ViewXmax - g::ViewXmin, 0.05f);
      } else {
        EXPECT_FLOAT_EQ(g::ViewXmin, -170.f) << "a click keeps the drawn view";
        EXPECT_FLOAT_EQ(g::ViewYmax, 4000.f);
        EXPECT_TRUE(window_equals_bitmap()) << "the box went without a trace";
      }
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(PlotMouse, RightPressResetsByPlotMode) {
  {
    ProgramRun run;
    script::resize(1200, 800);
    // The loaded view 30..40 is narrower than the data, so a press that did nothing would fail the
    // checks below.
    script::step([] { load(1, 30.f, 40.f); });
    press(3, 500.f, 400.f);
    script::step([] {
      EXPECT_FLOAT_EQ(g::ViewXmin, g::DataXmin) << "rebuilt with new ranges";
      EXPECT_FLOAT_EQ(g::ViewXmax, g::DataXmax);
      EXPECT_GT(g::ViewYmax, 3000.f);
    });
    EXPECT_EQ(run.run(), 0);
  }
  {
    ProgramRun run;
    script::resize(1200, 800);
    script::step([] {
      load(1, 30.f, 40.f);
      // Set after load, so that the plot exists when the mode changes. In this mode the reset
      // takes the data ranges and widens Y by 5 % of its span on both sides: data from 0 to 1000
      // would give a view of -50..1050.
      tvar_initialize::set_mode_calculation(4);
    });
    press(3, 500.f, 400.f);
    script::step([] {
      const float d = 0.05f * (g::DataYmax - g::DataYmin);
      EXPECT_FLOAT_EQ(g::ViewXmin, g::DataXmin);
      EXPECT_FLOAT_EQ(g::ViewXmax, g::DataXmax);
      EXPECT_FLOAT_EQ(g::ViewYmin, g::DataYmin - d);
      EXPECT_FLOAT_EQ(g::ViewYmax, g::DataYmax + d);
      EXPECT_FLOAT_EQ(g::DrawnYmax, g::DataYmax + d);
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(PlotMouse, RightPressDuringABoxKeepsTheBoxErasable) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] { load(1, 30.f, 40.f); });
  press(1, 300.f, 300.f);
  move(500.f, 500.f);
  // The right press comes with the left button's box still open, and it resets the view and
  // redraws the plot. The outline drawn before is then no longer on the window, and erasing it by
  // drawing it a second time would itself leave a trace.
  press(3, 500.f, 500.f);
  move(600.f, 550.f);
  script::step([] {
    EXPECT_FLOAT_EQ(g::DrawnXmin, g::DataXmin) << "reset";
    // The move after the reset opens an outline of its own, so exactly one primitive is expected:
    // two would mean a leftover of the first box, none that the gesture was lost.
    auto o = overlay();
    ASSERT_EQ(o.size(), 1u) << "one box, no trace of the one before";
    EXPECT_TRUE(o[0].xor_mode);
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, StatusBarShowsThePointerInsideTheDrawnLimits) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] { load(); });
  move(FrameL, FrameT);  // exactly on the drawn limits: inside
  script::step([] {
    EXPECT_EQ(status(3), " X=      10.00");
    EXPECT_EQ(status(4), " Y=       4000.0");
  });
  // The position is worked out in the step because it depends on the limits drawn by load. X is
  // shown with two decimals, so 12.347 must come out rounded as 12.35, and Y with one.
  script::step([] { move(graphics_x(12.347f), graphics_y(1500.f)); });
  script::step([] {
    EXPECT_EQ(status(3), " X=      12.35");
    EXPECT_EQ(status(4), " Y=       1500.0");
  });
  // Five units left of the frame is outside the drawn limits, and both parts that showed
  // coordinates must be emptied again rather than keep the last values.
  move(FrameL - 5.f, 300.f);
  script::step([] {
    EXPECT_EQ(status(3), "");
    EXPECT_EQ(status(4), "") << "one blank, cut by the kit";
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, CalculationClickNeedsThePressInsideThePlot) {
  // Sub-mode 4 picks nothing and only redraws; a press outside the drawn
  // limits with the release inside does not even redraw.
  ProgramRun run;
  script::resize(1200, 800);
  int bitmap = 0;
  script::step([&] {
    load();
    tvar_initialize::set_mode_calculation(4);
    tvar_graphics::plot_redraw();
    // A redraw makes a new bitmap, so the handle tells whether one took place. It is stored after
    // the redraw above, so that a later change can come from the clicks alone.
    bitmap = g::PlotBitmap;
  });
  // The press lies 20 units below the frame and the release well inside it, so the press position
  // alone decides that this is not a click on the plot.
  press(1, 500.f, FrameB - 20.f);
  move(500.f, 300.f);
  release(1, 500.f, 300.f);
  script::step([&] {
    EXPECT_EQ(g::PlotBitmap, bitmap) << "nothing picked, nothing drawn";
    EXPECT_TRUE(window_equals_bitmap());
  });
  press(1, 500.f, 300.f);
  release(1, 500.f, 300.f);
  script::step([&] { EXPECT_NE(g::PlotBitmap, bitmap) << "a click inside redraws"; });
  EXPECT_EQ(run.run(), 0);
}

// ------------------------------------------------------- instant gestures

// A gesture made faster than the program handles it: each press, move and
// release reaches the kit's queue before the program has handled the one
// before (a short click, a quick flick), so each press's handler switches
// button-up messages on only after its release is queued.
void at_once(std::vector<std::pair<int, std::pair<float, float>>> gesture) {
  // The gesture is captured by value because at_once returns before the step runs. All its events
  // are posted within one step, which gives the program no chance to handle one before the next is
  // queued.
  script::step([gesture] {
    int held = 0;
    for (const auto& [type, at] : gesture) {
      // The last argument is the button state before the event: 0 at the press, 1 for the moves
      // and the release that follow, and 0 again afterwards. A move carries button 0, the other
      // events button 1.
      script::now::mouse(type, type == ui::MouseMove ? 0 : 1, at.first, at.second, 0, held);
      if (type == ui::MouseButDown) held = 1;
      if (type == ui::MouseButUp) held = 0;
    }
  });
}

TEST(PlotMouse, EveryInstantClickPicksAPeakAndTheSavedListHoldsThemAll) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] { load(); });
  script::command(cmd::PeaksEnable);
  script::command(cmd::PeaksInsert);
  // The clicks run from (250, 300) to (880, 390), all inside the frame and 70 units apart in X, so
  // that no two fall on the same place and the count of peaks equals the count of clicks.
  for (int k = 0; k < 10; ++k) {
    const float gx = 250.f + 70.f * static_cast<float>(k),
                gy = 300.f + 10.f * static_cast<float>(k);
    at_once({{ui::MouseMove, {gx, gy}}, {ui::MouseButDown, {gx, gy}}, {ui::MouseButUp, {gx, gy}}});
  }
  script::step([] {
    EXPECT_EQ(g::NPeaks, 10) << "each click is one peak";
    EXPECT_FALSE(ui::message_enabled(ui::MouseButUp)) << "no gesture left half made";
    int bars = 0;
    // The peak bars are the black polylines over the bitmap. Counting them checks the drawing
    // separately from the NPeaks counter.
    for (const auto& p : overlay())
      if (p.type == ui::PrimType::Polyline && p.colour == 0u) ++bars;
    EXPECT_EQ(bars, 10) << "one bar a peak";
  });
  const std::string file = (run.dir() / "peak.aps").string();
  // The answer is queued ahead of the command, so that it is waiting when the file selector asks
  // for a name.
  script::answer_file(file);
  script::command(cmd::SavePeaksFree);
  script::step([&] {
    std::ifstream in(file);
    int entries = 0;
    // Blank lines and lines starting with an exclamation mark are skipped, and each remaining line
    // is taken as one peak.
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '!' && line.find_first_not_of(' ') != std::string::npos)
        ++entries;
    EXPECT_EQ(entries, 10) << "the saved list";
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, InstantGesturesEndAtTheirRelease) {
  // A zoom box and a drag each made at once; afterwards a move with no
  // button held changes nothing, as it does after a slow gesture.
  struct Case {
    const char* what;
    int command;  // the move mode's command, or 0
    float x0, y0, x1, y1;
    float view_xmin;  // after the gesture
  };
  // The zoom box starts at 300, which is X = 24.286. The drag moves the pointer 84 units to the
  // right, which is 10 in X; the view shifts by half of that against the pointer, from 10 to 5.
  const Case cases[] = {{"zoom box", 0, 300.f, 250.f, 720.f, 500.f, 10.f + 100.f * 120.f / 840.f},
                        {"drag", cmd::MoveDrag, 600.f, 400.f, 684.f, 456.f, 5.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    script::resize(1200, 800);
    script::step([] { load(); });
    if (c.command) script::command(c.command);
    at_once({{ui::MouseMove, {c.x0, c.y0}},
             {ui::MouseButDown, {c.x0, c.y0}},
             {ui::MouseMove, {c.x1, c.y1}},
             {ui::MouseButUp, {c.x1, c.y1}}});
    float xmin = 0.f;
    script::step([&] {
      EXPECT_NEAR(g::ViewXmin, c.view_xmin, 1e-3f);
      EXPECT_FLOAT_EQ(g::DrawnXmin, g::ViewXmin) << "drawn with the new view";
      EXPECT_FALSE(ui::message_enabled(ui::MouseButUp));
      EXPECT_TRUE(window_equals_bitmap()) << "no rubber box left";
      xmin = g::ViewXmin;
    });
    // The button is up by now. Had the release been missed, this move would open a new outline or
    // drag the view on, and one of the two checks below would fail.
    move(300.f, 300.f);
    script::step([&] {
      EXPECT_FLOAT_EQ(g::ViewXmin, xmin);
      EXPECT_TRUE(window_equals_bitmap());
    });
    EXPECT_EQ(run.run(), 0);
  }
}

// --------------------------------------------------------------------- drag

TEST(PlotMouse, DragPansByHalfThePointerStep) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] { load(); });
  script::command(cmd::MoveDrag);
  // A press exactly on the frame's edge does not start a drag, although the status bar counts the
  // same position as inside the drawn limits.
  press(1, FrameL, 400.f);  // on the view's edge: no drag
  move(FrameL + 84.f, 400.f);
  script::step([] {
    EXPECT_EQ(g::MoveMode, 1);
    EXPECT_FLOAT_EQ(g::ViewXmin, 10.f);
  });
  release(1, FrameL + 84.f, 400.f);
  press(1, 600.f, 400.f);
  // 84 / 840 * 100 = 10 in X and 56 / 560 * 4000 = 400 in Y. Half of each is taken off both
  // limits, so the view becomes 5..105 by -200..3800 and keeps its size.
  move(684.f, 456.f);  // +10 in X, +400 in Y
  script::step([] {
    EXPECT_NEAR(g::ViewXmin, 5.f, 1e-3f);
    EXPECT_NEAR(g::ViewXmax, 105.f, 1e-3f);
    EXPECT_NEAR(g::ViewYmin, -200.f, 0.05f);
    EXPECT_FLOAT_EQ(g::DrawnXmin, g::ViewXmin) << "redrawn";
  });
  move(1100.f, 456.f);  // outside: no shift, but the last point
  script::step([] { EXPECT_NEAR(g::ViewXmin, 5.f, 1e-3f); });
  // From 1100 back to 1016 is -84 units, or -10 in X, and half of that moves the view from 5 to
  // 10. If the point outside had not been remembered, the step would count from 684 and the view
  // would jump to about -14.8.
  move(1100.f - 84.f, 456.f);
  script::step([] {
    EXPECT_NEAR(g::ViewXmin, 10.f, 1e-3f) << "half the step from the point outside, no jump";
  });
  release(1, 900.f, 456.f);
  // Outside zoom mode the right press ends the move mode instead of resetting the view. The menu
  // entry of the mode now in force is greyed, the drag entry is free again and the cursor is back
  // to the normal one.
  press(3, 600.f, 400.f);
  script::step([] {
    EXPECT_EQ(g::MoveMode, 0);
    EXPECT_FALSE(ui::menu_item(cmd::MoveNormal).enabled);
    EXPECT_TRUE(ui::menu_item(cmd::MoveDrag).enabled);
    EXPECT_EQ(ui::window_cursor(0), 0);
  });
  EXPECT_EQ(run.run(), 0);
}

// ------------------------------------------------------------ excluded band

TEST(PlotMouse, BandIsClampedAndStoredForOneProfile) {
  // The view -50..790: data X 0 lies at graphics 230, data 10 (the drawn
  // minimum) is not the frame's edge, the frame spans -50..790.
  struct Case {
    float press_gx, release_gx;
    float lo, hi;
  };
  // The view is 840 wide, so X is the graphics position minus 230. The press at 200 means -30 and
  // is raised to 0, not to the frame's edge at -50 or the first data point at 10. The release at
  // 1100 means 870 and is lowered to 790. In the last case 900 and 500 give 670 and 270, stored in
  // ascending order.
  const Case cases[] = {
      {200.f, 400.f, 0.f, 170.f},     // left of data X 0: from data X 0
      {400.f, 1100.f, 170.f, 790.f},  // past the right edge: to the frame's edge
      {900.f, 500.f, 270.f, 670.f},   // right to left: the same region
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press_gx);
    ProgramRun run;
    script::resize(1200, 800);
    script::step([] {
      load(1, -50.f, 790.f);
      g::ProfileAdd[1].NExclReg = 0;
    });
    script::command(cmd::SelectExcludedRegions);
    press(1, c.press_gx, 400.f);
    // Two moves, so that the second has a first band to erase; the overlay must still hold a
    // single one.
    move(0.5f * (c.press_gx + c.release_gx), 400.f);
    move(c.release_gx, 400.f);
    script::step([] {
      auto o = overlay();
      ASSERT_EQ(o.size(), 1u);
      EXPECT_TRUE(o[0].xor_mode);
      // Device Y grows downwards from the top of the 800 high window, so the frame's top at 680 is
      // 120 here and its bottom at 120 is 680.
      EXPECT_FLOAT_EQ(std::min(o[0].pts[0].y, o[0].pts[1].y), 800.f - FrameT);
      EXPECT_FLOAT_EQ(std::max(o[0].pts[0].y, o[0].pts[1].y), 800.f - FrameB)
          << "the band spans the frame's height";
    });
    release(1, c.release_gx, 400.f);
    script::step([&] {
      // Band mode serves for one band: the release returns to the normal mode and frees the menu
      // entry, whether or not a region was stored.
      EXPECT_EQ(g::MoveMode, 0);
      EXPECT_TRUE(ui::menu_item(cmd::SelectExcludedRegions).enabled);
      ASSERT_EQ(g::ProfileAdd[1].NExclReg, 1);
      EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], c.lo, 1e-3f);
      EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], c.hi, 1e-3f);
      EXPECT_TRUE(window_equals_bitmap());
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(PlotMouse, BandLeftOfTheFrameStartsAtItsEdge) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] {
    // The view is 84 wide, which makes one graphics unit 0.1 in X. The press at 100 would be 12
    // and is raised to the frame's edge at 20; the release at 264 is 20 + 84 * 0.1 = 28.4. With
    // the test before, the lower limit is the larger of 0 and the frame's left edge.
    load(1, 20.f, 104.f);
    g::ProfileAdd[1].NExclReg = 0;
  });
  script::command(cmd::SelectExcludedRegions);
  press(1, 100.f, 400.f);
  move(264.f, 400.f);
  release(1, 264.f, 400.f);
  script::step([] {
    ASSERT_EQ(g::ProfileAdd[1].NExclReg, 1);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 20.f, 1e-3f);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 28.4f, 1e-3f);
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, BandClickAndEleventhRegionStoreNothing) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] {
    load();
    // Three regions already present make a wrongly added or dropped one visible in the count.
    g::ProfileAdd[1].NExclReg = 3;
  });
  script::command(cmd::SelectExcludedRegions);
  press(1, 500.f, 400.f);
  release(1, 500.f, 400.f);
  script::step([] {
    EXPECT_EQ(g::ProfileAdd[1].NExclReg, 3) << "a click marks no empty region";
    EXPECT_EQ(g::MoveMode, 0);
    // Ten is the most a profile holds. The next band is drawn as usual and refused at the release
    // with a box naming the profile.
    g::ProfileAdd[1].NExclReg = 10;
  });
  script::command(cmd::SelectExcludedRegions);
  press(1, 500.f, 400.f);
  move(600.f, 400.f);
  release(1, 600.f, 400.f);
  script::step([] {
    EXPECT_EQ(g::ProfileAdd[1].NExclReg, 10);
    EXPECT_TRUE(has_box("Profile No pattern1.dat has too much number of Excluded Regions"));
    EXPECT_EQ(g::MoveMode, 0);
    EXPECT_TRUE(window_equals_bitmap());
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, RightPressLeavesBandMode) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] { load(); });
  script::command(cmd::SelectExcludedRegions);
  press(1, 400.f, 400.f);
  // The band is still open at this point, so besides the mode the button-up messages must be
  // switched off too; otherwise the release that is still due could end a gesture that no longer
  // exists.
  press(3, 500.f, 400.f);
  script::step([] {
    EXPECT_EQ(g::MoveMode, 0);
    EXPECT_TRUE(ui::menu_item(cmd::SelectExcludedRegions).enabled);
    EXPECT_FALSE(ui::message_enabled(ui::MouseButUp));
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, BandWithSeveralProfilesGoesThroughTheInsertionDialog) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] {
    load(3);
    for (int k = 1; k <= 3; ++k) g::ProfileAdd[static_cast<std::size_t>(k)].NExclReg = 0;
    // Profile 3 is full from the start, so that one pass through the dialog shows both a stored
    // region and a refusal.
    g::ProfileAdd[3].NExclReg = 10;
  });
  script::command(cmd::SelectExcludedRegions);
  script::step([] {
    // Drawn from right to left, to check that the limits are put in order before the dialog shows
    // them.
    press(1, graphics_x(60.f), 400.f);
    move(graphics_x(30.f), 400.f);
    release(1, graphics_x(30.f), 400.f);
  });
  script::step([] {
    ui::wdialogselect(dlg::add_excluded_region::Id);
    float lo = 0.f, hi = 0.f;
    ui::wdialoggetreal(dlg::add_excluded_region::From, lo);
    ui::wdialoggetreal(dlg::add_excluded_region::To, hi);
    EXPECT_NEAR(lo, 30.f, 0.01f) << "the limits come ordered";
    EXPECT_NEAR(hi, 60.f, 0.01f);
    EXPECT_EQ(ui::grid_rows(dlg::add_excluded_region::Grid), 3);
    std::string name;
    ui::wgridgetcellstring(dlg::add_excluded_region::Grid, 1, 2, name);
    EXPECT_EQ(name, "pattern2.dat");
  });
  // The arguments after the field are column and row: column 3 holds the tick of a profile and row
  // 2 is profile 2. Profile 1 stays unticked and must come out without a region.
  script::click_cell(121, 1228, 3, 2, true);
  script::click_cell(121, 1228, 3, 3, true);
  script::push_button(121, 1);
  script::step([] {
    // The ticked profiles are handled one by one: the refusal for profile 3 does not hold back the
    // region of profile 2, and the dialog closes all the same.
    EXPECT_EQ(g::ProfileAdd[1].NExclReg, 0);
    ASSERT_EQ(g::ProfileAdd[2].NExclReg, 1);
    EXPECT_NEAR(g::ProfileAdd[2].ExclRegMin[0], 30.f, 0.01f);
    EXPECT_NEAR(g::ProfileAdd[2].ExclRegMax[0], 60.f, 0.01f);
    EXPECT_EQ(g::ProfileAdd[3].NExclReg, 10);
    EXPECT_TRUE(has_box("Profile No     3 has too many Excluded Regions"));
    EXPECT_FALSE(ui::dialog_loaded(dlg::add_excluded_region::Id));
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, BandLimitsLeftAsShownInTheDialogKeepTheirDigits) {
  // The dialog shows two decimals; a limit left as shown is the band's own
  // value, a limit typed over is the typed one.
  struct Case {
    const char* space;
    float x0, step, lo, hi;
    const char* typed_hi;  // empty: left as shown
    float want_hi;         // with typed_hi
  };
  // Read back from the dialog, 1.0512 and 1.0562 would become 1.05 and 1.06, a band twice as wide.
  // 1.0501 and 1.0549 would both become 1.05 and be refused as an empty range. Only in the last
  // case is a limit typed, and then the typed 20.5 replaces 20.3456.
  const Case cases[] = {
      {"2theta", 10.f, 0.1f, 20.1234f, 20.3456f, "", 0.f},
      {"d-space", 1.f, 0.001f, 1.0512f, 1.0562f, "", 0.f},  // a band of 0.005 A
      {"d-space", 1.f, 0.001f, 1.0501f, 1.0549f, "", 0.f},  // both shown as 1.05
      {"2theta", 10.f, 0.1f, 20.1234f, 20.3456f, "20.5", 20.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.space) + " " + std::to_string(c.lo) + " " + c.typed_hi);
    ProgramRun run;
    script::resize(1200, 800);
    // Filled in one step and read in a later one. The steps hold copies of the pointer, so they
    // share the same pair.
    auto band = std::make_shared<std::pair<float, float>>();
    script::step([&c, band] {
      g::XSpace = c.space;
      for (int k = 1; k <= 2; ++k) {
        profile_fixtures::put_data_profile(k, 1001, c.x0, c.step);
        g::ProfileAdd[static_cast<std::size_t>(k)].NExclReg = 0;
      }
      tvar_graphics::plot_remake();
      g::ViewXmin = c.x0;
      g::ViewXmax = c.x0 + 1000.f * c.step;
      tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
    });
    script::command(cmd::SelectExcludedRegions);
    script::step([&c, band] {
      // The band's edges as the handler converts them.
      const float g1 = graphics_x(c.lo), g2 = graphics_x(c.hi);
      float y = 0.f;
      // The expected limits are taken through the same conversion as in the mouse handler, since
      // going to graphics units and back costs the last digits. That allows a tolerance of 1e-5,
      // far below the two decimals shown.
      ui::ipgunitsfromgrunits(g1, 400.f, band->first, y);
      ui::ipgunitsfromgrunits(g2, 400.f, band->second, y);
      ASSERT_NEAR(band->first, c.lo, 1e-3f * c.step);
      press(1, g1, 400.f);
      move(g2, 400.f);
      release(1, g2, 400.f);
    });
    if (*c.typed_hi) script::type_text(121, 1224, c.typed_hi);
    script::click_cell(121, 1228, 3, 2, true);
    script::push_button(121, 1);
    script::step([&c, band] {
      EXPECT_FALSE(ui::dialog_loaded(121));
      EXPECT_EQ(g::ProfileAdd[1].NExclReg, 0);
      // Should the region be missing, the text of the last message box is printed with the
      // failure, as it usually tells why the dialog refused.
      ASSERT_EQ(g::ProfileAdd[2].NExclReg, 1)
          << (script::boxes().empty() ? std::string() : script::boxes().back().text);
      EXPECT_NEAR(g::ProfileAdd[2].ExclRegMin[0], band->first, 1e-5f);
      EXPECT_NEAR(g::ProfileAdd[2].ExclRegMax[0], *c.typed_hi ? c.want_hi : band->second, 1e-5f);
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(PlotMouse, BandRegionConvertsWithTheXSpace) {
  // A region marked by a band in 2theta goes to d-space and back with the
  // data, through the X-space menu.
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] {
    load();
    // The x-space menu as a 2theta file leaves it.
    tvar_xspace::set_xspace("2theta");
    g::ProfileAdd[1].NExclReg = 0;
    // The first conversion constant serves as the wavelength when the axis goes from 2theta to
    // d-space.
    g::ProfileBas[1].xconv[0] = 1.5406f;
  });
  script::command(cmd::SelectExcludedRegions);
  script::step([] {
    press(1, graphics_x(30.f), 400.f);
    move(graphics_x(60.f), 400.f);
    release(1, graphics_x(60.f), 400.f);
  });
  script::step([] {
    ASSERT_EQ(g::ProfileAdd[1].NExclReg, 1);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 30.f, 1e-3f);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 60.f, 1e-3f);
  });
  // A larger angle means a smaller d, so the limits change places in the conversion: 60 degrees
  // becomes the lower one and 30 degrees the upper one. Going back must swap them again.
  script::command(cmd::ToDSpace);
  script::step([] {
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "d-space");
    ASSERT_EQ(g::ProfileAdd[1].NExclReg, 1);
    // d = lambda / (2 sin(theta)): 60 degrees gives lambda, 30 degrees 2.9762.
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 1.5406f, 1e-3f);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 2.9762f, 1e-3f) << "limits stay ordered";
  });
  script::command(cmd::To2theta);
  script::step([] {
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "2theta");
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMin[0], 30.f, 1e-3f);
    EXPECT_NEAR(g::ProfileAdd[1].ExclRegMax[0], 60.f, 1e-3f);
  });
  EXPECT_EQ(run.run(), 0);
}

// ------------------------------------------------------- excluded dialogs

TEST(ExclRegDialogs, InsertRefusesBadLimitsAndEmptyChoice) {
  struct Case {
    std::string lo, hi;
    bool tick;
    std::string message;
  };
  // Equal limits are refused like reversed ones. In the first two cases a profile is chosen, so
  // the limits are the only ground for refusal; in the third the limits are good and the choice is
  // empty.
  const Case cases[] = {{"20", "10", true, "ERROR: minimal X value >= maximal X value"},
                        {"15", "15", true, "ERROR: minimal X value >= maximal X value"},
                        {"10", "20", false, "ERROR: No profile selected to add excluded region"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramRun run;
    script::resize(1200, 800);
    script::step([] {
      load(2);
      g::ProfileAdd[1].NExclReg = g::ProfileAdd[2].NExclReg = 0;
    });
    script::command(cmd::InsertExcludedRegion);
    script::type_text(121, 1225, c.lo);
    script::type_text(121, 1224, c.hi);
    if (c.tick) script::push_button(121, 1332);
    script::push_button(121, 1);
    script::step([&] {
      EXPECT_TRUE(has_box(c.message));
      EXPECT_EQ(g::ProfileAdd[1].NExclReg + g::ProfileAdd[2].NExclReg, 0);
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(ExclRegDialogs, AdminTreeDeletesAndInserts) {
  ProgramRun run;
  script::resize(1200, 800);
  script::step([] {
    load(2);
    g::typeadd& a = g::ProfileAdd[1];
    a.NExclReg = 3;
    a.ExclRegMin = {11.f, 21.f, 31.f};
    a.ExclRegMax = {12.f, 22.f, 32.5f};
    g::ProfileAdd[2].NExclReg = 0;
  });
  script::command(cmd::AdminExcludedRegions);
  script::step([] {
    // Start-up boxes are dropped from the record here, so that a later step can demand exactly one
    // box.
    script::clear_boxes();
    ui::wdialogselect(dlg::excluded_regions::Id);
    auto items = ui::dialog_tree_items(dlg::excluded_regions::Tree);
    // The tree has one entry for each profile, numbered 100 times the profile, followed by its
    // regions as 100 times the profile plus the region. Here these are 100 to 103, then 200, and
    // 201 as a placeholder because profile 2 has no region.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].item, 100);
    EXPECT_EQ(items[0].text, "pattern1.dat");
    EXPECT_EQ(items[3].item, 103);
    EXPECT_EQ(items[3].parent, 100);
    EXPECT_EQ(items[3].text, "( 3)     31.0000 /     32.5000");
    EXPECT_EQ(items[5].item, 201);
    EXPECT_EQ(items[5].text, "No exclude regions");
  });
  // "Delete" on "No exclude regions": nothing.
  script::choose_tree_item(110, 1319, 201);
  script::push_button(110, 1322);
  script::choose_tree_item(110, 1319, 102);
  // Answers are queued when the box is due: the start-up boxes come first.
  script::step([] {
    script::answer_box(1);
    script::push_button(110, 1322);
  });
  script::step([] {
    // One box in all: the delete on the placeholder before it asked nothing, and only the delete
    // of region 2 wanted a confirmation.
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text,
              "Do you want to delete the exclude region\rNo   2 of profile: pattern1.dat ?");
    EXPECT_EQ(script::boxes()[0].title, "Confirmation....");
    ASSERT_EQ(g::ProfileAdd[1].NExclReg, 2);
    // The regions behind the deleted one move up, so the former third, 31..32.5, is now the second
    // in both the arrays and the tree.
    EXPECT_FLOAT_EQ(g::ProfileAdd[1].ExclRegMin[1], 31.f);
    ui::wdialogselect(dlg::excluded_regions::Id);
    EXPECT_EQ(ui::dialog_tree_items(dlg::excluded_regions::Tree)[2].text,
              "( 2)     31.0000 /     32.5000");
  });
  // Insert through dialog 121 into profile 2.
  script::push_button(110, 1324);
  script::type_text(121, 1225, "40");
  script::type_text(121, 1224, "45");
  script::click_cell(121, 1228, 3, 2, true);
  script::push_button(121, 1);
  script::step([] {
    ASSERT_EQ(g::ProfileAdd[2].NExclReg, 1);
    EXPECT_FLOAT_EQ(g::ProfileAdd[2].ExclRegMax[0], 45.f);
    ui::wdialogselect(dlg::excluded_regions::Id);
    // Two profiles with two regions and one region make five entries; the new region has taken the
    // place of the placeholder.
    EXPECT_EQ(ui::dialog_tree_items(dlg::excluded_regions::Tree).size(), 5u);
  });
  script::step([] {
    // Answer 2 declines, and the next step must still find both regions of profile 1. The same
    // button with answer 1 then empties both profiles.
    script::answer_box(2);  // "Delete all" not confirmed
    script::push_button(110, 1323);
  });
  script::step([] { EXPECT_EQ(g::ProfileAdd[1].NExclReg, 2); });
  script::step([] {
    script::answer_box(1);
    script::push_button(110, 1323);
  });
  script::push_button(110, 1);
  script::step([] {
    EXPECT_EQ(g::ProfileAdd[1].NExclReg + g::ProfileAdd[2].NExclReg, 0);
    // The stored limits are set back to zero along with the count, so no old values linger behind
    // it.
    EXPECT_FLOAT_EQ(g::ProfileAdd[1].ExclRegMax[0], 0.f);
    EXPECT_FALSE(ui::dialog_loaded(dlg::excluded_regions::Id));
  });
  EXPECT_EQ(run.run(), 0);
}

// ------------------------------------------------------ reflection labels

// A profile-file profile in slot 1 (reflections of phase 1 at 12, 16, ...
// and of phase 2 at 13, 19, ...), with the live look-up on.
void load_prf(float xmin = 10.f, float xmax = 110.f) {
  g::XSpace = "2theta";
  g::XTitle = "2Theta (degrees)";
  g::YTitle = "Intensity (arb. units)";
  profile_fixtures::put_prf_profile(1);
  // Set before the plot is remade and drawn. The Y limits are not assigned here, unlike in load;
  // the ones in force after plot_remake are used.
  g::Prefs.LiveRefl = true;
  tvar_graphics::plot_remake();
  g::ViewXmin = xmin;
  g::ViewXmax = xmax;
  tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
}

// The middle of phase row p's ticks.
float tick_y(int p) {
  // TickTop and TickBottom are offsets from TickBase and start at index 0, while phases count from
  // 1. Offsets of -10 and -30, for example, give TickBase - 20.
  return g::TickBase + 0.5f * (g::TickTop[static_cast<std::size_t>(p - 1)] +
                               g::TickBottom[static_cast<std::size_t>(p - 1)]);
}

TEST(PlotMouse, PointerOverTicksHighlightsAndListsThem) {
  ProgramRun run;
  script::resize(1200, 800);
  float gx = 0.f, gy = 0.f;
  script::step([&] {
    load_prf();
    ASSERT_EQ(g::NPhasesPRF, 2);
    // Within 2 of X 12 (phase 1) and 13 (phase 2): x = 12.5, tol = 2.
    gx = graphics_x(12.5f);
    // The pointer is put on the row of phase 2, yet the tick of phase 1 must be found as well: the
    // height is tested against the whole band of ticks, not against a single row. The next
    // reflection, at 16, is 3.5 away and out of reach.
    gy = graphics_y(tick_y(2));
  });
  // A step of its own, because gx and gy get their values in the step before.
  script::step([&] { move(gx, gy); });
  script::step([&] {
    auto o = overlay();
    std::vector<const ui::Primitive*> red, texts, grey;
    for (const auto& p : o) {
      if (p.colour == static_cast<std::uint32_t>(ui::wrgb(255, 0, 0))) red.push_back(&p);
      if (p.type == ui::PrimType::Text) texts.push_back(&p);
      if (p.type == ui::PrimType::Rect && p.fill == ui::FillSolid) grey.push_back(&p);
    }
    ASSERT_EQ(red.size(), 2u) << "ticks at 12 (phase 1) and 13 (phase 2)";
    EXPECT_EQ(red[0]->line_width, 3.f);
    // Phase 1's tick spans its row: TickTop(1) to TickBottom(1).
    const float h = 800.f / (g::DrawnYmax - g::DrawnYmin) * (FrameT - FrameB) / 800.f;
    EXPECT_NEAR(std::abs(red[0]->pts[0].y - red[0]->pts[1].y),
                (g::TickTop[0] - g::TickBottom[0]) * h, 0.6f);
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0]->colour, static_cast<std::uint32_t>(ui::wrgb(220, 220, 220)));
    EXPECT_NEAR(std::abs(grey[0]->pts[1].x - grey[0]->pts[0].x), 180.f, 0.5f) << "30 x 6 units";
    EXPECT_NEAR(std::abs(grey[0]->pts[1].y - grey[0]->pts[0].y), 40.f, 0.5f) << "2 lines";
    // Its raised edges: bottom and right black, left and top white (device
    // Y grows downwards).
    const float left = std::min(grey[0]->pts[0].x, grey[0]->pts[1].x),
                right = std::max(grey[0]->pts[0].x, grey[0]->pts[1].x),
                top = std::min(grey[0]->pts[0].y, grey[0]->pts[1].y),
                bottom = std::max(grey[0]->pts[0].y, grey[0]->pts[1].y);
    int black = 0, white = 0;
    for (const auto& p : o) {
      // The raised edges are the two-point polylines in black and white. The highlighted ticks are
      // red and match neither colour, so they do not disturb the counts.
      if (p.type != ui::PrimType::Polyline || p.pts.size() != 2) continue;
      const bool horizontal = std::abs(p.pts[0].y - p.pts[1].y) < 0.01f;
      const float at = horizontal ? p.pts[0].y : p.pts[0].x;
      if (p.colour == static_cast<std::uint32_t>(ui::wrgb(0, 0, 0))) {
        EXPECT_NEAR(at, horizontal ? bottom : right, 0.01f) << "black on the bottom and right";
        ++black;
      } else if (p.colour == static_cast<std::uint32_t>(ui::wrgb(255, 255, 255))) {
        EXPECT_NEAR(at, horizontal ? top : left, 0.01f) << "white on the top and left";
        ++white;
      }
    }
    EXPECT_EQ(black, 2);
    EXPECT_EQ(white, 2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "( 1 1 1)");
    EXPECT_EQ(texts[1]->text, "( 2 0 0)");
    EXPECT_GT(texts[0]->pts[0].y, texts[1]->pts[0].y) << "the first text at the bottom";
    EXPECT_EQ(texts[0]->font_family, 101);
  });
  // The same reflections again: nothing drawn anew; away: the feedback goes.
  std::size_t drawn = 0;
  std::uint64_t changes = 0;
  script::step([&] {
    drawn = overlay().size();
    // The count of primitives would be the same if the box were erased and drawn again, so the
    // window's change counter is what shows that nothing was drawn at all.
    changes = ui::window_changes(0);
    // Half a graphics unit is 0.06 in X, too little to change which reflections are within reach.
    move(gx + 0.5f, gy);
  });
  script::step([&] {
    EXPECT_EQ(ui::window_changes(0), changes) << "the window is not drawn on again";
    EXPECT_EQ(overlay().size(), drawn);
  });
  // Three graphics units over the top of phase 1's row, just out of the band, at the same X. The
  // highlight and the list box must both go.
  script::step([&] { move(gx, graphics_y(g::TickBase + g::TickTop[0]) + 3.f); });
  script::step([] { EXPECT_TRUE(window_equals_bitmap()) << "above the band: no hit"; });
  EXPECT_EQ(run.run(), 0);
}

TEST(PlotMouse, EarlierBuildShowsTheOlderListBox) {
  ProgramRun run(true);
  script::resize(1200, 800);
  script::step([] {
    load_prf();
    move(graphics_x(12.5f), graphics_y(tick_y(1)));
  });
  script::step([] {
    for (const auto& p : overlay())
      if (p.type == ui::PrimType::Rect && p.fill == ui::FillSolid)
        EXPECT_NEAR(std::abs(p.pts[1].x - p.pts[0].x), 160.f, 0.5f);
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(ReflectionSearch, HitListsAndTheChangeTest) {
  profile_fixtures::start_program();
  profile_fixtures::put_prf_profile(1);
  tvar_graphics::plot_remake();
  g::ViewXmin = 10.f;
  g::ViewXmax = 110.f;  // tol 2
  std::vector<int> list(tvar_mousebehavior::MaxHits);
  int found = 0, changed = 0, count = 0;
  auto search = [&](float x, float y) {
    tvar_mousebehavior::search_prf_refl(x, y, found, changed, count, list);
  };
  const float band = tick_y(1);
  // Reflections 1.. at 12, 16, ... (phase 1), 26.. at 13, 19, ... (phase 2).
  struct Step {
    float x, y;
    int found, changed;
    std::vector<int> hits;
  };
  // The order matters, since each search is compared with the one before. The first result is 1
  // for a new list that has to be drawn and 0 for the same list or none. The second is 1 once,
  // when hits have just been lost and the feedback must be erased. At 34 the reach is 32..36 with
  // its ends left out, so both neighbours miss.
  const Step steps[] = {
      {14.5f, band, 1, 0, {2, 26}},                             // 16 and 13, by index
      {14.5f, band, 0, 0, {2, 26}},                             // the same: nothing to redraw
      {15.5f, band, 1, 0, {2}},                                 // 16 alone: a different list
      {34.f, band, 0, 1, {}},                                   // 32 and 36 at lo and hi: no hit
      {34.f, band, 0, 0, {}},                                   // still none
      {12.5f, g::TickBase + g::TickTop[0] + 1.f, 0, 0, {}},     // above the band
      {12.5f, g::TickBase + g::TickBottom[1] - 1.f, 0, 0, {}},  // below the last row
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    search(s.x, s.y);
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(changed, s.changed);
    ASSERT_EQ(count, static_cast<int>(s.hits.size()));
    std::vector<int> want = s.hits;
    // The places behind the hits must be zero, so a shorter list may not keep entries of a longer
    // one before it.
    want.resize(tvar_mousebehavior::MaxHits, 0);
    EXPECT_EQ(list, want);
  }
  // Without phases no tick row is read and nothing is hit; without
  // reflections neither.
  g::NPhasesPRF = 0;
  search(12.f, band);
  EXPECT_EQ(count, 0);
  g::NPhasesPRF = 2;
  auto& a = g::ProfileAdd[1];
  const int nrefl = a.NRefl;
  a.NRefl = 0;
  search(12.f, band);
  EXPECT_EQ(count, 0);
  a.NRefl = nrefl;
  // More than 28 in the window: the first 28 by index.
  a.ReflXpos.assign(40, 50.f);
  a.ReflNPhase.assign(40, 1);
  a.ReflIndiceText.assign(40, "( 3 1 1)");
  a.NRefl = 40;
  search(50.f, band);
  EXPECT_EQ(count, 28);
  EXPECT_EQ(list[27], 28);
}

TEST(PlotMouse, ClickCopiesTheHoveredReflectionsIntoTheClipboard) {
  ProgramRun run;
  script::resize(1200, 800);
  float gx = 0.f, gy = 0.f;
  script::step([&] {
    load_prf();
    gx = graphics_x(12.5f);
    gy = graphics_y(tick_y(1));
  });
  script::step([&] { move(gx, gy); });
  script::step([&] {
    // Press and release at the same spot: the box has no size, so this is a click and not a zoom,
    // and it acts on the reflections found by the move before.
    press(1, gx, gy);
    release(1, gx, gy);
  });
  script::step([&] {
    EXPECT_TRUE(g::ReflDlgLoaded);
    ui::wdialogselect(dlg::clipboard::Id);
    std::string t;
    ui::wdialoggetstring(dlg::clipboard::Text, t);
    const std::string e = g::LineEnd;
    const std::string first = "   1)    12.0000( 1 1 1)", second = "   2)    13.0000( 2 0 0)";
    // The lines are numbered in the order the reflections were found but written with the last on
    // top, and a line of dashes closes the block.
    EXPECT_EQ(t, second + e + first + e + "---------" + e);
    // The box went without a trace; the highlight stays.
    const auto& w = ui::window_picture(0).prims;
    // The highlight and list box are still on the window, so it cannot be compared with the
    // bitmap. Looking for exclusive-or primitives finds a leftover zoom box alone.
    for (const auto& p : w) EXPECT_FALSE(p.xor_mode);
    press(1, gx, gy);
    release(1, gx, gy);
  });
  script::step([] {
    ui::wdialogselect(dlg::clipboard::Id);
    std::string t;
    ui::wdialoggetstring(dlg::clipboard::Text, t);
    const std::string e = g::LineEnd;
    const std::string block = std::string("   2)    13.0000( 2 0 0)") + e +
                              "   1)    12.0000( 1 1 1)" + e + "---------" + e;
    EXPECT_EQ(t, block + block) << "the newest block on top";
  });
  EXPECT_EQ(run.run(), 0);
}

}  // namespace

namespace {

TEST(ReflectionSearch, GeneratedReflectionsAreHitBelowTheirHeightsInsideTheView) {
  profile_fixtures::start_program();
  g::ViewXmin = 10.f;
  g::ViewXmax = 110.f;  // tol 1
  g::ViewYmin = 0.f;
  g::ViewYmax = 4000.f;
  // Position, height and indices of each reflection; the counter has to match the list.
  g::hkl_refl = {{20.f, 1000.f, " 1 1 1"}, {20.5f, 3000.f, " 2 0 0"}, {40.f, 500.f, " 2 2 0"}};
  g::NHklRefl = 3;
  std::vector<int> list(tvar_mousebehavior::MaxHits);
  int found = 0, changed = 0, count = 0;
  struct Case {
    float x, y;
    int count;
  };
  // A hit needs the pointer less than 1 away in X, below the reflection's height and inside the
  // view. At 20.2 the heights 1000 and 3000 give two hits at Y 900, one at 1500 and none at 3500.
  // At 21 and 19 the reflection at 20 is exactly 1 away and does not count. Y = -10 is under the
  // view.
  const Case cases[] = {{20.2f, 900.f, 2}, {20.2f, 1500.f, 1}, {20.2f, 3500.f, 0}, {21.f, 100.f, 1},
                        {19.f, 100.f, 0},  {40.f, -10.f, 0},   {40.f, 499.f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    tvar_mousebehavior::search_hklgen_refl(c.x, c.y, found, changed, count, list);
    EXPECT_EQ(count, c.count);
  }
  // These lists are global and would otherwise still be there for the tests that follow in the
  // same process.
  g::hkl_refl.clear();
  g::NHklRefl = 0;
}

TEST(PlotMouse, GeneratedReflectionsUnderThePointerInMagentaWithANarrowBox) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier);
    ProgramRun run(earlier);
    script::resize(1200, 800);
    script::step([] {
      load();
      // The flag is set by hand and no dialog is opened, so the last step takes it back before the
      // program ends.
      g::HklDlgLoaded = true;
      g::hkl_refl = {{30.f, 2000.f, " 1 1 1"}, {30.5f, 2500.f, " 2 0 0"}};
      g::NHklRefl = 2;
      // Both reflections are within 1 of 30.2 and taller than 1000, so the two of them are hit and
      // the list box gets two lines.
      move(graphics_x(30.2f), graphics_y(1000.f));
    });
    script::step([earlier] {
      int magenta = 0, boxes = 0;
      for (const auto& p : overlay()) {
        if (p.colour == static_cast<std::uint32_t>(ui::wrgb(255, 0, 255))) ++magenta;
        if (p.type == ui::PrimType::Rect && p.fill == ui::FillSolid) {
          ++boxes;
          EXPECT_NEAR(std::abs(p.pts[1].x - p.pts[0].x), 72.f, 0.5f) << "12 x 6 units";
          EXPECT_NEAR(std::abs(p.pts[1].y - p.pts[0].y), 40.f, 0.5f);
        }
      }
      EXPECT_EQ(magenta, earlier ? 0 : 2);
      EXPECT_EQ(boxes, earlier ? 0 : 1) << "the earlier build looks up no generated reflections";
      g::HklDlgLoaded = false;
      g::hkl_refl.clear();
      g::NHklRefl = 0;
    });
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(ReflectionClipboard, BlocksAreCutAtTheirLengthsAndTheEarlierBuildOpensOnAnyClick) {
  profile_fixtures::start_program();
  profile_fixtures::put_prf_profile(1);
  tvar_graphics::plot_remake();
  g::LineEnd = "\r\n";
  auto& a = g::ProfileAdd[1];
  a.ReflIndiceText.assign(static_cast<std::size_t>(a.NRefl), std::string(59, 'h') + "k");
  std::vector<int> list(tvar_mousebehavior::MaxHits);
  for (int i = 0; i < 28; ++i) list[static_cast<std::size_t>(i)] = i + 1;
  // No reflections: nothing opens.
  tvar_mousebehavior::vercoderefle(0, list);
  EXPECT_FALSE(g::ReflDlgLoaded);
  // 28 lines of 78 characters: the block is cut at 2000, losing the oldest
  // (first found) lines at its end.
  tvar_mousebehavior::vercoderefle(28, list);
  ASSERT_TRUE(g::ReflDlgLoaded);
  ui::wdialogselect(dlg::clipboard::Id);
  std::string t;
  ui::wdialoggetstring(dlg::clipboard::Text, t);
  EXPECT_EQ(t.rfind("  28)", 0), 0u) << "the last found on top";
  EXPECT_EQ(t.size(), 2000u + 9u + 2u);
  EXPECT_EQ(t.substr(2000, 11), "---------\r\n");
  for (int i = 0; i < 6; ++i) tvar_mousebehavior::vercoderefle(28, list);
  ui::wdialoggetstring(dlg::clipboard::Text, t);
  // Cut at 10000 (trailing blanks of the cut then go).
  EXPECT_LE(t.size(), 10000u) << "the oldest text is lost first";
  EXPECT_GT(t.size(), 9990u);
  EXPECT_EQ(t.rfind("  28)", 0), 0u);
  // The dialog and its flag are cleared together, since the next part checks that the flag is
  // raised anew by the call itself.
  ui::wdialogunload();
  g::ReflDlgLoaded = false;

  // A global switch, turned back below so that later tests run with the current build's behaviour.
  // With no reflections the dialog opens but its text stays empty.
  build_variant::earlier = true;
  tvar_mousebehavior::vercoderefle(0, list);
  EXPECT_TRUE(g::ReflDlgLoaded) << "the earlier build opens the clipboard at any click";
  ui::wdialogselect(dlg::clipboard::Id);
  ui::wdialoggetstring(dlg::clipboard::Text, t);
  EXPECT_EQ(t, "");
  build_variant::earlier = false;
  ui::wdialogunload();
  g::ReflDlgLoaded = false;
}

}  // namespace
