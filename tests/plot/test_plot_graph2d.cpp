// The 2-D profile plot: its primitives for data patterns and for a
// profile-file profile, excluded regions, expose and resize.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace {

namespace g = tvar_param_global;
using namespace profile_fixtures;
using ui::PrimType;
using ui::Role;

// The preferences keep colours as int while a primitive's colour is compared as std::uint32_t; the
// cast gives both sides of an EXPECT_EQ the same unsigned type.
std::uint32_t rgb(int c) { return static_cast<std::uint32_t>(c); }

// Fixture for the plot tests: each starts the program afresh, sets global state, calls a
// tvar_graphics routine and reads back the primitives recorded for g::PlotBitmap. pic() looks the
// bitmap up at each call because a redraw may put another handle there. The pointers from role()
// point into that picture, so fetch them again after every remake or redraw.
class Graph2d : public ::testing::Test {
 protected:
  void SetUp() override { start_program(); }
  const ui::Picture& pic() { return ui::bitmap_picture(g::PlotBitmap); }
  std::vector<const ui::Primitive*> role(Role r) { return with_role(pic(), r); }
  // Keeps the drawing order and drops primitives that are not text. The legend needs this: its
  // role holds the line samples as well as the names.
  std::vector<std::string> texts(Role r) {
    std::vector<std::string> out;
    for (auto* p : role(r))
      if (p->type == PrimType::Text) out.push_back(p->text);
    return out;
  }
  // Device y of a data y in the last picture (frame 120..680 on 800 rows).
  float device_y(float y) {
    // DrawnYmin falls on 680 and DrawnYmax on 120, since device y grows downwards; a value halfway
    // between gives 680 - 0.5 * 560 = 400. It reads the limits of the last drawing, so call it
    // only after one, and only for a bitmap 800 high.
    return 680.f - (y - g::DrawnYmin) / (g::DrawnYmax - g::DrawnYmin) * 560.f;
  }
  float device_x(float x) {
    // DrawnXmin falls on 180 and DrawnXmax on 1020. With a view of 10..120, x = 65 gives 180 + 55
    // / 110 * 840 = 600. It holds only for a bitmap 1200 wide.
    return 180.f + (x - g::DrawnXmin) / (g::DrawnXmax - g::DrawnXmin) * 840.f;
  }
};

TEST_F(Graph2d, AFreeFormatPatternGivesFrameScalesTitlesCurveAndLegend) {
  // 1101 points from 10 in steps of 0.1 end at 10 + 1100 * 0.1 = 120, which is where the X limits
  // checked below come from.
  put_data_profile(1, 1101, 10.f, 0.1f);
  tvar_graphics::plot_remake();
  const auto& p = pic();
  ASSERT_EQ(p.width, 1200);
  ASSERT_EQ(p.height, 800);
  // Background, then the plot area.
  ASSERT_GE(p.prims.size(), 2u);
  EXPECT_EQ(p.prims[0].type, PrimType::Clear);
  EXPECT_EQ(p.prims[0].colour, rgb(g::Prefs.G2dBackColour));
  EXPECT_EQ(p.prims[1].type, PrimType::Rect);
  EXPECT_EQ(p.prims[1].fill, ui::FillSolid);
  EXPECT_EQ(p.prims[1].colour, rgb(g::Prefs.G2dForeColour));
  EXPECT_FLOAT_EQ(p.prims[1].pts[0].x, 180.f);
  EXPECT_FLOAT_EQ(p.prims[1].pts[1].y, 680.f);
  // One mark per point and a line through them in the first style.
  const g::PlotStyle& s = g::Prefs.ProfStyle[0];
  auto marks = role(Role::Marks);
  auto curves = role(Role::Curve);
  // These two are ASSERTs because the lines below index the first element, which must not be done
  // on an empty vector.
  ASSERT_EQ(marks.size(), 1u);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(marks[0]->pts.size(), 1101u);
  EXPECT_EQ(marks[0]->colour, rgb(s.MarkerColour));
  EXPECT_EQ(marks[0]->marker, 221) << "circle";
  EXPECT_FLOAT_EQ(marks[0]->marker_size, tvar_graphics::ch(s.MarkerSize) * 800.f);
  EXPECT_EQ(curves[0]->pts.size(), 1101u);
  EXPECT_EQ(curves[0]->colour, rgb(s.LineColour));
  EXPECT_TRUE(curves[0]->clipped);
  EXPECT_NEAR(curves[0]->pts[0].x, 180.f, 1e-2f);
  // Point 500 lies at x = 60, well inside the view, so this checks the vertical scaling away from
  // the ends of the curve.
  EXPECT_NEAR(curves[0]->pts[500].y, device_y(g::ProfileBas[1].y[500]), 1e-2f);
  // Titles: the data file's title line, the axis titles of the x-space.
  EXPECT_EQ(texts(Role::Title), std::vector<std::string>{"Free format pattern 1"});
  EXPECT_EQ(role(Role::Title)[0]->colour, rgb(g::Prefs.TitleColour));
  EXPECT_FLOAT_EQ(role(Role::Title)[0]->char_height, tvar_graphics::ch(g::Prefs.TitleSize) * 800.f);
  EXPECT_EQ(texts(Role::XLabel), std::vector<std::string>{"2Theta (degrees)"});
  EXPECT_EQ(texts(Role::YLabel), std::vector<std::string>{"Intensity (arb. units)"});
  EXPECT_FLOAT_EQ(role(Role::YLabel)[0]->angle, 90.f) << "Cent/Rot+";
  // Scales over the view: X 10..120, Y over the data with 5 % room.
  EXPECT_EQ(texts(Role::XScale), (std::vector<std::string>{"20", "40", "60", "80", "100", "120"}));
  auto ynum = texts(Role::YScale);
  ASSERT_GE(ynum.size(), 3u);
  EXPECT_EQ(ynum.front(), "0");
  EXPECT_EQ(role(Role::XScale).front()->colour, rgb(g::Prefs.XScaleColour));
  // Border and legend.
  auto border = role(Role::Border);
  ASSERT_EQ(border.size(), 1u);
  EXPECT_FLOAT_EQ(border[0]->line_width, 2.f);
  EXPECT_EQ(border[0]->colour, 0u);
  auto key = role(Role::Key);
  // One legend entry is two primitives, the sample in the line's colour and then the file name.
  // The positions are shares of the page: 840 is 0.7 of 1200 and 160 is 0.2 of 800.
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0]->colour, rgb(s.LineColour));
  EXPECT_FLOAT_EQ(key[0]->pts[0].x, 840.f) << "In right";
  EXPECT_EQ(key[1]->text, "pattern1.dat");
  EXPECT_FLOAT_EQ(key[1]->pts[0].y, 160.f);
  // Drawn window and the window shows the bitmap.
  EXPECT_FLOAT_EQ(g::DrawnXmin, 10.f);
  EXPECT_FLOAT_EQ(g::DrawnXmax, 120.f);
  EXPECT_EQ(ui::window_picture(0).prims.size(), p.prims.size());
}

TEST_F(Graph2d, OverlaidProfilesCycleTwelveStylesAndTheLegendKeepsHiddenOnes) {
  struct Case {
    int count;
    int hidden;
    int curves, keys;
  } cases[] = {{13, 0, 13, 13}, {13, 5, 12, 13}, {32, 0, 32, 32}, {33, 0, 33, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The cases share the global state, so it is set up again for each. The flag cleared for
    // profile 5 in the second case must not last into the third, which expects all 32 curves.
    tvar_initialize::init_val();
    tvar_initialize::set_mode_none();
    for (int k = 1; k <= c.count; ++k) put_data_profile(k, 51, 10.f, 1.f, 0.1f * k);
    // Gives the twelve styles the line colours 1001 to 1012, so that a curve's colour tells which
    // style drew it.
    for (int k = 1; k <= 12; ++k)
      g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)].LineColour = 1000 + k;
    if (c.hidden) g::ShowProfile[static_cast<std::size_t>(c.hidden)] = false;
    tvar_graphics::plot_remake();
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
    auto curves = role(Role::Curve);
    ASSERT_EQ(static_cast<int>(curves.size()), c.curves);
    if (!c.hidden) {
      // Styles are taken in turn: profile 13 has index 12, and 12 modulo 12 is 0, the first style
      // again.
      EXPECT_EQ(curves[12]->colour, curves[0]->colour) << "the 13th as the 1st";
    }
    // With profile 5 hidden no curve may have colour 1005; profile 13 is back at 1001, so no other
    // curve could bring it in. With nothing hidden the value is 1000, which no style has, and the
    // check holds by itself.
    for (auto* cv : curves) EXPECT_NE(cv->colour, rgb(1000 + c.hidden));
    std::vector<const ui::Primitive*> names;
    for (auto* k : role(Role::Key))
      if (k->type == PrimType::Text) names.push_back(k);
    ASSERT_EQ(static_cast<int>(names.size()), c.keys);
    if (c.keys >= 2) {
      EXPECT_FLOAT_EQ(names[1]->pts[0].y - names[0]->pts[0].y, 16.f) << "16 units lower each";
      EXPECT_EQ(names[c.keys - 1]->text, "pattern" + std::to_string(c.keys) + ".dat");
    }
    EXPECT_EQ(texts(Role::Title),
              std::vector<std::string>{string_utilities::rtrim(g::Prefs.TitleMulti)});
  }
}

TEST_F(Graph2d, TitlesAndLabelsFollowTheirPreferences) {
  put_data_profile(1, 101, 10.f, 0.1f);
  struct Case {
    std::string single;
    int title_pos, xlabel_pos, ylabel_pos;
    std::vector<std::string> title, xlabel;
    std::size_t ylabel;
  } cases[] = {
      {"", 3, 3, 7, {"Free format pattern 1"}, {"2Theta (degrees)"}, 1},
      {"abcd", 2, 2, 2, {"Free format pattern 1"}, {"2Theta (degrees)"}, 20},  // stacked letters
      {"abcde", 4, 4, 10, {"abcde"}, {"2Theta (degrees)"}, 1},
      {"abcde", 1, 1, 1, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.single + std::to_string(c.title_pos));
    g::Prefs.TitleSingle = c.single;
    g::Prefs.TitlePos = c.title_pos;
    g::Prefs.XLabelPos = c.xlabel_pos;
    g::Prefs.YLabelPos = c.ylabel_pos;
    // The file count and the axis titles are set after the mode, so that nothing the mode change
    // resets is left over when plot_remake reads them.
    tvar_initialize::set_mode_none();
    g::nperfiles = 1;
    g::XTitle = "2Theta (degrees)";
    g::YTitle = "Intensity (arb. units)";
    tvar_graphics::plot_remake();
    EXPECT_EQ(texts(Role::Title), c.title);
    EXPECT_EQ(texts(Role::XLabel), c.xlabel);
    EXPECT_EQ(texts(Role::YLabel).size(), c.ylabel);
    if (c.title_pos == 4) {
      EXPECT_EQ(role(Role::Title)[0]->align, 2) << "Right";
    }
  }
}

TEST_F(Graph2d, AProfileFileAddsCalculatedAndDifferenceCurvesAndOneTickRowPerPhase) {
  put_prf_profile(1);
  tvar_graphics::plot_remake();
  const auto& b = g::ProfileBas[1];
  const auto& a = g::ProfileAdd[1];
  // The order in this vector is the order of painting, and the indices below rely on it. The
  // excluded regions come after the observed curve and so lie on top of it.
  auto curves = role(Role::Curve);
  // observed, the two excluded-region redraws (10..12 and 100..110),
  // calculated, difference
  ASSERT_EQ(curves.size(), 5u);
  const auto* excl = curves[1];
  EXPECT_EQ(excl->colour, rgb(g::Prefs.ExclRegColour));
  // With 0.1 between points, 10.0 to 12.0 holds 20 steps and therefore 21 points, both ends
  // included.
  EXPECT_EQ(excl->pts.size(), 21u) << "10.0 .. 12.0";
  EXPECT_EQ(curves[2]->pts.size(), 101u) << "100.0 .. 110.0";
  const auto* ycalc = curves[3];
  EXPECT_EQ(ycalc->colour, rgb(g::Prefs.YcalcColour));
  EXPECT_EQ(ycalc->pts.size(), 1001u);
  EXPECT_NEAR(ycalc->pts[400].y, device_y(b.ycalc[400]), 1e-2f);
  const auto* diff = curves[4];
  EXPECT_EQ(diff->colour, rgb(g::Prefs.YdifColour));
  // The difference is observed minus calculated, shifted by TickBase so that it has its own place
  // on the plot. The first, an inner and the last point are checked.
  for (std::size_t i : {0u, 184u, 1000u})
    EXPECT_NEAR(diff->pts[i].y, device_y(b.y[i] - b.ycalc[i] + g::TickBase), 1e-2f);
  // Marks of the observed points and of both regions (the region 100..150
  // holds the points 100..110).
  auto marks = role(Role::Marks);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[2]->pts.size(), 101u);
  EXPECT_EQ(marks[2]->colour, rgb(g::Prefs.ExclRegColour));
  // Ticks: one vertical line per reflection in its phase's row, clipped to
  // the frame.
  std::vector<const ui::Primitive*> ticks;
  // Ticks carry no role of their own, so they are picked out by type and by the reflection colour.
  for (const auto& p : pic().prims)
    if (p.role == Role::None && p.type == PrimType::Polyline &&
        p.colour == rgb(g::Prefs.ReflColour))
      ticks.push_back(&p);
  ASSERT_EQ(static_cast<int>(ticks.size()), a.NRefl);
  for (int r = 0; r < a.NRefl; ++r) {
    const auto* t = ticks[static_cast<std::size_t>(r)];
    // Phases count from 1 while TickTop and TickBottom start at 0, hence q - 1. Both hold offsets
    // from TickBase, which is what gives each phase its own row.
    int q = a.ReflNPhase[static_cast<std::size_t>(r)];
    EXPECT_NEAR(t->pts[0].x, device_x(a.ReflXpos[static_cast<std::size_t>(r)]), 1e-2f);
    EXPECT_NEAR(t->pts[0].x, t->pts[1].x, 1e-4f);
    EXPECT_NEAR(t->pts[0].y, device_y(g::TickBase + g::TickTop[static_cast<std::size_t>(q - 1)]),
                1e-2f);
    EXPECT_NEAR(t->pts[1].y, device_y(g::TickBase + g::TickBottom[static_cast<std::size_t>(q - 1)]),
                1e-2f);
    EXPECT_TRUE(t->clipped);
  }
  // The negative numbers of the Y scale are masked up to 90 % of the zero
  // line's height.
  float gx = 0.f, g0 = 0.f;
  // Finds the height of the data's zero line in graphics units. These count from the bottom of the
  // page and device y from the top, hence the 800 - ... below: a zero line at 200 puts the mask's
  // edge at 800 - 180 = 620. The other edge is always 692, just under the frame's bottom at 680.
  ui::ipgunitstogrunits(0.f, 0.f, gx, g0);
  bool masked = false;
  for (const auto& p : pic().prims)
    if (p.type == PrimType::Rect && p.fill == ui::FillSolid &&
        p.colour == rgb(g::Prefs.G2dBackColour) &&
        std::fabs(p.pts[0].y - (800.f - 0.9f * g0)) < 1e-2f &&
        std::fabs(p.pts[1].y - (800.f - 108.f)) < 1e-2f)
      masked = true;
  EXPECT_TRUE(masked);
  // The legend holds the profile file's name.
  EXPECT_EQ(texts(Role::Key), std::vector<std::string>{"sample.prf"});
}

TEST_F(Graph2d, ShowFlagsAndKindsChooseWhatTheProfileFileDraws) {
  put_prf_profile(1);
  tvar_graphics::plot_remake();
  // Counts by the same signs as in the test above and reads pic() anew at each call, so it can be
  // used after every redraw.
  auto count_ticks = [&] {
    int n = 0;
    for (const auto& p : pic().prims)
      if (p.role == Role::None && p.type == PrimType::Polyline &&
          p.colour == rgb(g::Prefs.ReflColour))
        ++n;
    return n;
  };
  g::ShowYcalc = false;
  g::ShowYdiff = false;
  g::ShowRefl = false;
  // Hiding the observed profile takes the redrawn excluded regions with it, which is why both
  // roles must be empty and not merely shorter.
  g::ShowProfile[1] = false;
  tvar_graphics::plot_redraw();
  EXPECT_TRUE(role(Role::Curve).empty());
  EXPECT_TRUE(role(Role::Marks).empty());
  EXPECT_EQ(count_ticks(), 0);
  g::ShowRefl = true;
  g::ProfileAdd[1].NRefl = 0;
  tvar_graphics::plot_redraw();
  EXPECT_EQ(count_ticks(), 0) << "no reflections, no ticks";
  // An integrated-intensity list: marks for all three curves, no lines.
  put_prf_profile(1);
  g::ProfileAdd[1].ProfKind = "MONO";
  g::ProfileBas[1].scat_var = "mono";
  g::ShowYcalc = g::ShowYdiff = true;
  tvar_initialize::set_mode_none();
  g::nperfiles = 1;
  tvar_graphics::plot_remake();
  EXPECT_TRUE(role(Role::Curve).empty());
  auto marks = role(Role::Marks);
  // The order is that of the curves in an ordinary profile file, so the calculated points are at 3
  // and the difference at 4. There these two have lines and no marks; here it is the reverse.
  ASSERT_EQ(marks.size(), 5u);  // observed, two regions, calculated, difference
  EXPECT_EQ(marks[3]->colour, rgb(g::Prefs.YcalcColour));
  EXPECT_EQ(marks[4]->colour, rgb(g::Prefs.YdifColour));
  // The view entirely above zero: nothing to mask.
  put_data_profile(1, 101, 10.f, 0.1f);
  g::ProfileAdd[1].ProfKind = "PRF";
  // The calculated values are copied before the observed ones are raised, so they stay 1000 lower.
  // set_limits has to follow the change of y, as the limits are taken from the data.
  g::ProfileBas[1].ycalc = g::ProfileBas[1].y;
  for (auto& y : g::ProfileBas[1].y) y += 1000.f;
  set_limits(g::ProfileBas[1]);
  tvar_initialize::set_mode_none();
  g::nperfiles = 1;
  tvar_graphics::plot_remake();
  // Set after plot_remake and followed by plot_redraw, which draws with the view limits as they
  // stand.
  g::ViewYmin = 1000.f;
  tvar_graphics::plot_redraw();
  // The page's background is a Clear primitive, so it cannot be mistaken here for a mask, which is
  // a filled Rect in the same colour.
  for (const auto& p : pic().prims)
    EXPECT_FALSE(p.type == PrimType::Rect && p.fill == ui::FillSolid && p.pts[0].x == 0.f &&
                 p.colour == rgb(g::Prefs.G2dBackColour));
}

TEST_F(Graph2d, ProfileFileSlotOutsideTheTableStopsTheProgram) {
  put_data_profile(1, 11, 10.f, 1.f);
  g::PRFloaded = true;
  struct Case {
    int slot;
    const char* fault;
  } cases[] = {{0, "Fault /tvar_graphics/plot_graph2d/034"},
               {2, "Fault /tvar_graphics/plot_graph2d/035"}};
  // Slots 0 and 2 lie just below and just above the one profile loaded, and each has its own fault
  // number. The message box is put up before the exception leaves, so its text can be read
  // afterwards.
  for (const auto& c : cases) {
    g::ProfilePRFactive = c.slot;
    EXPECT_THROW(tvar_graphics::plot_graph2d(1, 10.f, 20.f, 0.f, 100.f), ui::ProgramStop);
    EXPECT_EQ(ui_script::boxes().back().text, c.fault);
  }
}

TEST_F(Graph2d, ExcludedRegionsCutOutTheirPoints) {
  put_data_profile(1, 901, 10.f, 0.1f);  // 10 .. 100
  auto& a = g::ProfileAdd[1];
  const auto& b = g::ProfileBas[1];
  struct Case {
    float lo, hi;
    float xmin, xmax;  // window
    int status;
    std::size_t n;
  } cases[] = {
      {30.f, 35.f, 10.f, 100.f, 0, 51},
      {30.f, 35.f, 32.f, 33.f, 0, 51},    // all points, also those outside the view
      {30.f, 30.05f, 10.f, 100.f, 1, 0},  // one point only
      {35.f, 30.f, 10.f, 100.f, 1, 0},    // reversed
      {30.f, 35.f, 36.f, 40.f, 1, 0},     // outside the window
      {200.f, 300.f, 10.f, 400.f, 1, 0},  // outside the data
      {0.f, 10.15f, 0.f, 100.f, 0, 2},    // the first two points
  };
  a.NExclReg = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    // A value no region could yield: if it is still there after a call with status 1, the call did
    // not touch the array. The -1 in status likewise shows that the call sets it.
    tvar_graphics::xexcl = {-1.f};
    a.ExclRegMin[0] = c.lo;
    a.ExclRegMax[0] = c.hi;
    int status = -1;
    tvar_graphics::exclregallocate(b, a, 1, c.xmin, c.xmax, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      ASSERT_EQ(tvar_graphics::xexcl.size(), c.n);
      ASSERT_EQ(tvar_graphics::yexcl.size(), c.n);
      EXPECT_GE(tvar_graphics::xexcl.front(), c.lo);
      EXPECT_LE(tvar_graphics::xexcl.back(), c.hi);
      // Recovers the point's index from its x, for example (30 - 10) / 0.1 = 200, and rounds
      // because the float quotient may fall slightly short. The intensity must come from the same
      // point.
      EXPECT_EQ(
          tvar_graphics::yexcl.front(),
          b.y[static_cast<std::size_t>(std::lround((tvar_graphics::xexcl.front() - 10.f) / 0.1f))]);
    } else {
      EXPECT_EQ(tvar_graphics::xexcl, std::vector<float>{-1.f}) << "the last region is kept";
    }
  }
  // A region out of the record's range of numbers cuts nothing.
  int status = -1;
  tvar_graphics::exclregallocate(b, a, 11, 10.f, 100.f, status);
  EXPECT_EQ(status, 1);
}

TEST_F(Graph2d, ExposeRepaintsFromTheBitmapAndResizeRedrawsAtTheNewSize) {
  put_data_profile(1, 1101, 10.f, 0.1f);
  tvar_graphics::plot_remake();
  // The handle tells the two operations apart: an expose keeps it, while the redraw after the
  // resize must bring a new one.
  const int bitmap = g::PlotBitmap;
  // A deep copy, so that later painting on the window cannot alter the reference image.
  const QImage drawn = ui::window_image(0).copy();
  // A rubber band on the window, then an expose: the window shows the
  // bitmap again, without a new picture being drawn.
  ui::igrselect(1, 0);
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrrectangle(300.f, 300.f, 500.f, 500.f);
  // Puts the default plot mode back, so that the mode used for the band does not affect later
  // drawing.
  ui::igrplotmode2();
  EXPECT_NE(ui::window_image(0), drawn);
  tvar_graphics::plot_expose();
  EXPECT_EQ(g::PlotBitmap, bitmap);
  EXPECT_TRUE(ui::window_image(0) == drawn);
  EXPECT_EQ(ui::window_picture(0).prims.size(), pic().prims.size());
  // A resize: the expose before the redraw copies the old bitmap unchanged,
  // the redraw makes one of the new size.
  ui_script::resize(600, 400);
  ui_script::step([] {});
  int type = 0;
  ui::KitMessage msg;
  ui::wmessage(type, msg);
  // The program must have received the resize before the steps below mean anything, so the test
  // stops here otherwise.
  ASSERT_EQ(type, ui::Resize);
  tvar_graphics::plot_expose();
  EXPECT_EQ(ui::window_image(0).width(), 1200);
  tvar_graphics::plot_redraw();
  EXPECT_NE(g::PlotBitmap, bitmap);
  EXPECT_EQ(pic().width, 600);
  EXPECT_EQ(pic().height, 400);
  EXPECT_EQ(ui::window_image(0).width(), 600);
  // The frame keeps its share of the page: the right edge is 0.85 of the width, 510 on 600 as it
  // was 1020 on 1200.
  EXPECT_NEAR(role(Role::Border)[0]->pts[1].x, 510.f, 1e-3f);
  // Zoomed, then back to the full view.
  g::ViewXmin = 40.f;
  g::ViewXmax = 50.f;
  tvar_graphics::plot_redraw();
  EXPECT_EQ(texts(Role::XScale), (std::vector<std::string>{"40", "42", "44", "46", "48", "50"}));
  // plot_redraw alone would keep the zoom of 40..50; this call first sets the view back to the
  // full range of the data.
  tvar_graphics::calc_xmaxmin();
  tvar_graphics::plot_redraw();
  EXPECT_EQ(texts(Role::XScale), (std::vector<std::string>{"20", "40", "60", "80", "100", "120"}));
}

TEST_F(Graph2d, TheCentreTargetAndTheStampAreDrawnInUserUnits) {
  put_data_profile(1, 101, 10.f, 0.1f);
  g::ShowTarget = true;
  tvar_graphics::plot_remake();
  int rects = 0, lines = 0;
  for (const auto& p : pic().prims) {
    // The target is drawn in colour 0 without a role. The border has colour 0 too, but its role
    // keeps it out of the count.
    if (p.role != Role::None || p.colour != 0) continue;
    if (p.type == PrimType::Rect && p.fill == ui::FillOutline) ++rects;
    if (p.type == PrimType::Polyline) ++lines;
  }
  EXPECT_EQ(rects, 2);
  EXPECT_EQ(lines, 2);
  g::ProgName = "Tessivar-2006";
  g::Version = "Version: 0.36b";
  // The stamp goes to whatever is selected for drawing, so the bitmap is selected first; the stamp
  // is then the last primitive of pic().
  ui::igrselect(2, g::PlotBitmap);
  tvar_graphics::plot_stamp();
  const auto& s = pic().prims.back();
  EXPECT_EQ(s.text, "Tessivar-2006 Version: 0.36b");
  EXPECT_EQ(s.align, 2);
  // The anchor is at 0.99 of the width and 0.98 of the height. As the text is aligned right, it
  // ends 12 units short of the page's edge however long the version is.
  EXPECT_NEAR(s.pts[0].x, 1188.f, 1e-3f);
  EXPECT_NEAR(s.pts[0].y, 784.f, 1e-3f);
  EXPECT_EQ(s.colour, rgb(ui::wrgb(0, 0, 255)));
}

}  // namespace
