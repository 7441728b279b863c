// The 3-D model window: the mesh as numbers, the observer and the light with
// their dialogs and diagrams, the window's own loop through the script
// front, and print and export of the scene (files read back by ezdxf and
// ghostscript).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <tuple>

#include "app/tvar_main.h"
#include "operations/tvar_math.h"
#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/ink_boxes.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace fs = std::filesystem;
namespace m3 = tvar_3dmodel;
namespace g = tvar_param_global;

// A Z matrix of nx x ny with zdata(i, j) = 10 i + j^2 (1-based), X from 20
// in steps of 0.4 and rows 1..ny.
void put_matrix(int nx, int ny) {
  // The outer index of zdata is the row j and the inner one the column i, so xdata must match the
  // length of each row and ydata the number of rows. All the values are written again below, so
  // nothing of a larger or smaller matrix before it stays behind.
  g::xdata.resize(static_cast<std::size_t>(nx));
  g::ydata.resize(static_cast<std::size_t>(ny));
  g::zdata.assign(static_cast<std::size_t>(ny), std::vector<float>(static_cast<std::size_t>(nx)));
  for (int i = 1; i <= nx; ++i) g::xdata[i - 1] = 20.f + 0.4f * static_cast<float>(i - 1);
  for (int j = 1; j <= ny; ++j) {
    g::ydata[j - 1] = static_cast<float>(j);
    for (int i = 1; i <= nx; ++i) g::zdata[j - 1][i - 1] = 10.f * i + static_cast<float>(j * j);
  }
  // The label test looks for these two titles among the scene's texts, as the X title and the row
  // title.
  g::XTitle = "2Theta (degrees)";
  g::ZLabel = "Pattern";
}

// Only the scales and the two colours are put back. The angles, distances and render method keep
// what the last user left, so a test that depends on them sets them itself.
void reset_model_state() {
  m3::state().ScaleFactor = {1.f, 1.f, 1.f};
  m3::state().MaterialColour = ui::wrgb(96, 50, 192);
  m3::state().EdgeColour = 0;
}

// Program state put back when a test ends: every test leaves the program
// as it found it (a window run starts the whole program).
template <class... T>
std::function<void()> keep(T&... r) {
  // The values are copied at this point, when keep is called. The shared pointer lets copies of
  // the returned function, such as those held by keep_program, use one saved tuple.
  auto saved = std::make_shared<std::tuple<T...>>(r...);
  // The captured references are to the caller's own variables, which must outlive the returned
  // function. Globals and the lasting model state do.
  return [saved, &r...] { std::tie(r...) = *saved; };
}

// Four groups of globals are copied now and written back when the returned function is called. A
// global that is not listed here keeps what a test puts in it, so a test that changes a new one
// needs it added to a group.
std::function<void()> keep_program() {
  auto run = keep(g::ProgName, g::Version, g::VersionDate, g::Slogan1, g::Slogan2, g::WebSiteURL,
                  g::DownloadURL, g::PrefFileName, g::RecentFileName, g::OsCode, g::StartDir,
                  g::WorkDir, g::RecentFiles, g::PathSep, g::LineEnd, g::CmdEditor, g::CmdExplorer,
                  g::CmdBrowser, g::CmdPdfReader, g::CmdCifViewer, g::CmdPsViewer, g::CmdConsole,
                  g::SuiteDir, g::Prefs, g::MsgType, g::Msg, g::MsgWindow);
  auto plot = keep(g::PlotMode, g::XSpace, g::XTitle, g::YTitle, g::ZLabel, g::ViewRotation,
                   g::ViewElevation, g::zdata, g::xdata, g::ydata, g::nperfiles, g::CalcMode,
                   g::MoveMode, g::PRFloaded, g::ProfilePRFactive, g::ShiftStepX, g::ShiftStepY,
                   g::DataXmin, g::DataXmax, g::DataYmin, g::DataYmax, g::ViewXmin, g::ViewXmax,
                   g::ViewYmin, g::ViewYmax, g::YminDiff, g::DrawnXmin, g::DrawnXmax, g::DrawnYmin,
                   g::DrawnYmax, g::PatFirst, g::PatLast, g::DrawnPatFirst, g::DrawnPatLast,
                   g::PlotBitmap, g::ShowProfile, g::ShowYcalc, g::ShowYdiff, g::ShowRefl,
                   g::ShowTarget, g::MixedScatVar, g::QvOpen, g::UniformSet);
  // These are the pattern tables that the series fixture fills, slot by slot.
  auto profiles = keep(g::ProfileBas, g::ProfileAdd);
  auto model = keep(m3::state());
  // The capture is by value, since the four local functions are gone once keep_program returns.
  return [=] {
    run();
    plot();
    profiles();
    model();
  };
}

// SetUp saves before the test body runs and TearDown restores after it. A derived fixture with its
// own SetUp calls this one first, before it changes anything, and one with its own TearDown calls
// this one last, so that nothing it does afterwards escapes the restore.
class KeepsProgram : public ::testing::Test {
 protected:
  void SetUp() override { restore_ = keep_program(); }
  void TearDown() override { restore_(); }

 private:
  std::function<void()> restore_;
};

// These two fixtures add nothing to the base; they only give the mesh tests and the control tests
// their own suite names.
class Model3DMesh : public KeepsProgram {};
class Model3DControls : public KeepsProgram {};

// Builds an 11 x 3 mesh and checks positions, facet corners and materials against numbers worked
// out here, then a 200 x 100 mesh to see the capacities grow.
TEST_F(Model3DMesh, VerticesFacetsAndCapacities) {
  profile_fixtures::start_program();
  reset_model_state();
  put_matrix(11, 3);
  g::nperfiles = 3;
  m3::model3d_buildmodel();
  const auto& s = ui::scene3d();
  // The full extents in X, height and depth while all three scale factors are 1.
  const float Sx = 3.f, Sy = 2.5f, W = 2.f;
  // zmin 11 at (1, 1), zmax 119 at (11, 3).
  struct V {
    int i, j;
  } probes[] = {{1, 1}, {11, 1}, {6, 2}, {11, 3}};
  // For probe (6, 2), k is 16 and the matrix value is 64, so the vertex lies at x = 0, z = 0 and y
  // = 53 * 2.5 / 108 - 2.5 / 3, about 0.394.
  for (auto [i, j] : probes) {
    SCOPED_TRACE(i * 100 + j);
    // Vertices are numbered along X first and then row by row, counting from 0.
    const auto k = static_cast<std::size_t>((j - 1) * 11 + i - 1);
    const float want_y = (10.f * i + j * j - 11.f) * Sy / 108.f - Sy / 3;
    EXPECT_FLOAT_EQ(m3::state().xx[k], -Sx / 2 + (i - 1) * Sx / 10);
    EXPECT_FLOAT_EQ(m3::state().zz[k], -W / 2 + (j - 1) * W / 2);
    EXPECT_NEAR(m3::state().yy[k], want_y, 1e-6);
    // The scene keeps its coordinates in one flat array, three floats to a vertex, so the height
    // of vertex k is at 3k + 1.
    EXPECT_FLOAT_EQ(s.xyz[3 * k + 1], m3::state().yy[k]);
  }
  // The smallest value lies a third of Sy below zero and the largest, at the last vertex 32, two
  // thirds above, so the surface always spans Sy whatever the data range.
  EXPECT_FLOAT_EQ(m3::state().yy[0], -Sy / 3);
  EXPECT_NEAR(m3::state().yy[32], 2 * Sy / 3, 1e-6);
  EXPECT_EQ(s.mesh_vertices, 33);
  // (nx - 1)(ny - 1) mesh facets k, k+1, k+1+nx, k+nx, then the two rods of
  // 19 rings x 8 segments each.
  ASSERT_EQ(s.facets.size(), 20u + 2u * 152u);
  // With nx = 11 the first facet goes round its cell as 0, 1, 12, 11.
  EXPECT_EQ(std::vector<int>(s.facets[0].idx.begin(), s.facets[0].idx.end()),
            (std::vector<int>{0, 1, 12, 11}));
  // Facets 0 to 9 start at vertices 0 to 9 and facets 10 to 19 at 11 to 20. Vertex 10 ends the
  // first row and starts no cell, which is why facet 19 begins at 20 and not at 19.
  EXPECT_EQ(std::vector<int>(s.facets[19].idx.begin(), s.facets[19].idx.end()),
            (std::vector<int>{20, 21, 32, 31}));
  // Material 1 is the mesh, in the model's material colour, and material 6 the rods, in black.
  // Facet 20 is the first one after the mesh.
  EXPECT_EQ(s.facets[0].material, 1);
  EXPECT_EQ(s.facets[20].material, 6);
  EXPECT_EQ(s.max_vertices, 40000);
  EXPECT_EQ(s.max_facets, 120000);
  EXPECT_EQ(s.materials[1], static_cast<std::uint32_t>(ui::wrgb(96, 50, 192)));
  EXPECT_EQ(s.materials[6], 0u);

  // This mesh has 20000 points. With the rods it needs 20320 vertices and 199 * 99 + 304 = 20005
  // facets, and the expected capacities of 60000 and 180000 are above those of the small mesh.
  put_matrix(200, 100);
  m3::model3d_buildmodel();
  EXPECT_EQ(ui::winfo3dinteger(3), 60000);
  EXPECT_EQ(ui::winfo3dinteger(4), 180000);
  EXPECT_EQ(ui::winfo3dinteger(2), 199 * 99 + 2 * 152);
}

// Takes the radius and position of every ring from axis_profile and checks that the rod vertices
// in the scene lie on those rings, around an axis on the floor of the model just outside the mesh.
TEST_F(Model3DMesh, AxisRodsFollowTheFoldingProfile) {
  profile_fixtures::start_program();
  reset_model_state();
  put_matrix(11, 3);
  m3::model3d_buildmodel();
  const auto& s = ui::scene3d();
  const float Sx = 3.f, Sy = 2.5f, W = 2.f;
  // The rods' vertices come after the 33 of the mesh: 20 profile points x
  // 8 segments each; the radius of each ring is the profile's.
  std::vector<float> r, p;
  m3::axis_profile(Sx, r, p);
  // 33 mesh vertices and 160 for each rod make 353, or 1059 floats. The assertion also protects
  // the indexing below.
  ASSERT_EQ(s.xyz.size(), 3u * (33 + 2 * 160));
  for (int seg = 0; seg < 8; ++seg)
    for (int q = 0; q < 20; ++q) {
      // The rod's vertices run along the whole profile for one segment before the next segment
      // starts.
      const std::size_t v = 33 + seg * 20 + q;
      const float x = s.xyz[3 * v], y = s.xyz[3 * v + 1], z = s.xyz[3 * v + 2];
      EXPECT_NEAR(x, p[q], 1e-5);
      // The first rod runs along X at the floor height -Sy / 3 and at z = 0.55 W = 1.1, a little
      // in front of the mesh edge at 1. The distance from that line must be the ring's radius.
      EXPECT_NEAR(std::hypot(y + Sy / 3, z - 0.55f * W), r[q], 1e-5);
    }
  // r and p are filled again for the other rod, which has the length W. The checks at the end of
  // the test therefore refer to this second profile.
  m3::axis_profile(W, r, p);
  for (int q = 0; q < 20; ++q) {
    // The second rod starts after the 160 vertices of the first, at 193. It runs along Z at x =
    // -0.55 Sx, and its first segment alone is compared.
    const std::size_t v = 33 + 160 + q;
    EXPECT_NEAR(s.xyz[3 * v + 2], p[q], 1e-5);
    EXPECT_NEAR(std::hypot(s.xyz[3 * v] + 0.55f * Sx, s.xyz[3 * v + 1] + Sy / 3), r[q], 1e-5);
  }
  // The ends are closed, the discs 0.005 thick at the quarters.
  EXPECT_FLOAT_EQ(r.front(), 0.f);
  EXPECT_NEAR(p[2] - p[1], 0.005f, 1e-6);
  // W is 2 here, so this disc begins at -0.5, a quarter of the length from the middle.
  EXPECT_FLOAT_EQ(p[5], -W / 4);
}

TEST_F(Model3DMesh, LabelTextsAndTheirPlaces) {
  profile_fixtures::start_program();
  reset_model_state();
  // The matrix has nine rows in both cases and only the profile count differs: with 4 profiles
  // just the first and last rows are named, with 5 all five places have a text.
  struct Case {
    int profiles;
    std::vector<std::string> rows;  // front to back
  } cases[] = {{4, {"9.0", "", "", "", "1.0"}}, {5, {"9.0", "6.0", "4.0", "2.0", "1.0"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profiles);
    put_matrix(11, 9);
    g::ydata = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    g::nperfiles = c.profiles;
    // Unequal factors make the three extents differ, so a position computed from the wrong one
    // cannot pass: 3 * 2 = 6, 2.5 * 1.5 = 3.75 and 2 * 0.5 = 1.
    m3::state().ScaleFactor = {2.f, 1.5f, 0.5f};
    m3::model3d_buildmodel();
    const float Sx = 6.f, Sy = 3.75f, W = 1.f;
    const auto& t = ui::scene3d().texts;
    // The order is five X values, the X title, five row values and the row title. Row labels
    // without text still take their places, so the count is 12 in both cases.
    ASSERT_EQ(t.size(), 12u);
    // Eleven points in steps of 0.4 run from 20 to 24, so five evenly spread labels are one degree
    // apart.
    const char* xs[5] = {"20.0", "21.0", "22.0", "23.0", "24.0"};
    for (int l = 0; l < 5; ++l) {
      EXPECT_EQ(t[l].text, xs[l]);
      EXPECT_EQ(t[l].justification, 1);
      auto o = t[l].origin();
      // The factor comes to (l - 2) * 1.5, so the labels run from -3 to 3, the two ends of the
      // mesh.
      EXPECT_NEAR(o[0], (l - 2) * 5.f * Sx * 0.05f, 1e-5);
      EXPECT_NEAR(o[1], -Sy / 3, 1e-5);
      EXPECT_NEAR(o[2], 0.625f * W, 1e-5);
    }
    EXPECT_EQ(t[5].text, "2Theta (degrees)");
    EXPECT_NEAR(t[5].origin()[2], 0.7f * W, 1e-5);
    // Multiplied by -0.12 W these give z = 0.5, 0.25, 0, -0.25 and -0.5. The first label is thus
    // at the front edge, where the last row lies.
    const float ms[5] = {-4.1666669f, -2.0833335f, 0.f, 2.0833335f, 4.1666669f};
    for (int l = 0; l < 5; ++l) {
      EXPECT_EQ(t[6 + l].text, c.rows[l]);
      EXPECT_EQ(t[6 + l].justification, 2);
      auto o = t[6 + l].origin();
      EXPECT_NEAR(o[0], -0.56f * Sx, 1e-5);
      EXPECT_NEAR(o[1], -Sy / 3, 1e-5);
      EXPECT_NEAR(o[2], -0.12f * ms[l] * W, 1e-5);
    }
    // The row title reads from the back to the front: its X axis is +Z.
    const auto& rt = t[11];
    EXPECT_EQ(rt.text, "Pattern");
    EXPECT_NEAR(rt.origin()[0], -0.7f * Sx, 1e-5);
    EXPECT_NEAR(rt.origin()[1], -Sy / 3, 1e-5);
    EXPECT_NEAR(rt.origin()[2], 0.f, 1e-5);
    EXPECT_NEAR(rt.frame[2], 0.08f, 1e-6);
    EXPECT_NEAR(rt.frame[0], 0.f, 1e-6);
    EXPECT_EQ(rt.material, 6);
  }
  // Labels carry one decimal and no padding: -1234.56 rounds to -1234.6 and 0.04 to 0.0.
  EXPECT_EQ(m3::label_text(-1234.56f), "-1234.6");
  EXPECT_EQ(m3::label_text(0.04f), "0.0");
}

// Covers a matrix whose values are all equal, where the data range used for the heights is zero,
// and then compares the model's smoothing with the profile filter applied by hand.
TEST_F(Model3DMesh, FlatMatrixLiesOnTheFloorAndSmoothingIsTheProfileFilter) {
  profile_fixtures::start_program();
  reset_model_state();
  put_matrix(12, 7);
  for (auto& row : g::zdata) std::fill(row.begin(), row.end(), 5.f);
  m3::model3d_buildmodel();
  // With no range to scale by, each vertex must lie at the floor height, here -2.5 / 3.
  for (float y : m3::state().yy) EXPECT_FLOAT_EQ(y, -2.5f / 3);
  for (float c : ui::scene3d().xyz) ASSERT_TRUE(std::isfinite(c));

  // The flat values are replaced, and a single high point is put in the fourth row so that the
  // filter has something sharp to spread in both directions.
  put_matrix(12, 7);
  g::zdata[3][5] = 400.f;
  auto want = g::zdata;
  // The expected result filters every row first and then every column of that result. The
  // comparison below is exact, so the order matters for the last bits of the floats.
  for (auto& row : want) tvar_math::smooth_convolution(row);
  for (int i = 0; i < 12; ++i) {
    std::vector<float> col;
    for (auto& row : want) col.push_back(row[i]);
    tvar_math::smooth_convolution(col);
    for (int j = 0; j < 7; ++j) want[j][i] = col[j];
  }
  m3::model3d_smooth();
  EXPECT_EQ(g::zdata, want);
  m3::model3d_smooth();
  EXPECT_NE(g::zdata, want);  // each call smooths once more
}

// Pixel of a diagram bitmap at user point (x, y) of its 0..300 x 0..100.
QRgb diagram_pixel(int bitmap, float x, float y) {
  // User y goes up while image rows go down, hence 100 - y. The point (46.7, 21.7) is read at
  // column 47, row 78.
  const QImage& img = ui::bitmap_image(bitmap);
  return img.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(100.f - y)));
}

// Follows one set of angles through the whole chain: positions from angles, then dialog fields,
// status parts and diagram bitmaps. The control updates only show what the position routines have
// computed, so the position routines are called first.
TEST_F(Model3DControls, PositionsFieldsStatusAndDiagrams) {
  profile_fixtures::start_program();
  reset_model_state();
  // Five parts are needed, because the angles are written to the third and fourth.
  ui::windowstatusbarparts({2000, 2000, 3000, 3000, -1});
  ui::wdialogload(dlg::model_observer::Id);
  ui::wdialogload(dlg::model_light::Id);
  m3::state().ObsElevation = 22.5f;
  m3::state().ObsRotation = -45.f;
  m3::state().ObsDistance = 20.f;
  m3::state().LightElevation = 45.f;
  m3::state().LightRotation = 0.f;
  m3::state().LightDistance = 12.f;
  m3::model3d_obscalcpos();
  m3::model3d_litcalcpos();
  // The position is d cos(e) sin(r), d sin(e), d cos(e) cos(r). With d = 20, e = 22.5 and r = -45
  // the horizontal distance is 18.48, which gives -13.07 and 13.07 on either axis.
  EXPECT_NEAR(m3::state().ObsPos[0], -13.07f, 0.005f);
  EXPECT_NEAR(m3::state().ObsPos[1], 7.65f, 0.005f);
  EXPECT_NEAR(m3::state().ObsPos[2], 13.07f, 0.005f);
  // The degree constant 0.0174533, not pi/180.
  EXPECT_FLOAT_EQ(m3::state().ObsPos[1], 20.f * std::sin(22.5f * 0.0174533f));
  EXPECT_NEAR(m3::state().LightPos[0], 0.f, 1e-6);
  EXPECT_NEAR(m3::state().LightPos[1], 8.49f, 0.005f);
  EXPECT_NEAR(m3::state().LightPos[2], 8.49f, 0.005f);
  m3::model3d_obscontrolupdate();
  m3::model3d_litcontrolupdate();
  std::string s;
  ui::wdialogselect(dlg::model_observer::Id);
  // Each number is written with two decimals, right-aligned in eight characters.
  const char* obs[3] = {"  -13.07", "    7.65", "   13.07"};
  const int obs_fields[3] = {1268, 1269, 1270};
  for (int k = 0; k < 3; ++k) {
    ui::wdialoggetstring(obs_fields[k], s);
    EXPECT_EQ(s, obs[k]);
  }
  ui::wdialogselect(dlg::model_light::Id);
  ui::wdialoggetstring(dlg::model_light::Z, s);
  EXPECT_EQ(s, "    8.49");
  auto st = ui::window_status(0);
  EXPECT_EQ(st[2], " Rotation :   -45.00");
  EXPECT_EQ(st[3], " Elevation :    22.50");

  // Markers: the observer's in red, the light's in light grey, at the
  // places of the angles; the model squares in the material colour.
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 46.7f, 21.7f), qRgb(255, 50, 50));
  // The left circle shows the rotation around (75, 50) and the right one the elevation around
  // (225, 50), both of radius 40. Here 225 + 40 cos(22.5) = 262.0 and 50 + 40 sin(22.5) = 65.3;
  // the marker at (46.7, 21.7) is 75 + 40 sin(-45), 50 - 40 cos(-45).
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 262.0f, 65.3f), qRgb(255, 50, 50));
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 75.f, 50.f), qRgb(96, 50, 192));
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 10.f, 90.f), qRgb(194, 162, 156));
  EXPECT_EQ(diagram_pixel(m3::state().LightBitmap, 75.f, 10.f), qRgb(220, 220, 220));
  EXPECT_EQ(diagram_pixel(m3::state().LightBitmap, 225.f + 40.f * std::cos(45.f * 0.0174533f),
                          50.f + 40.f * std::sin(45.f * 0.0174533f)),
            qRgb(220, 220, 220));
  EXPECT_EQ(diagram_pixel(m3::state().LightBitmap, 10.f, 90.f), qRgb(100, 162, 80));
  // The picture field shows the same bitmap.
  EXPECT_EQ(ui::dialog_field_image(123, 1311).pixel(47, 78), qRgb(255, 50, 50));
  EXPECT_FALSE(ui::dialog_field_picture(130, 1045).prims.empty());

  // At a rotation of 90 the marker moves to the right end of the left circle, 75 + 40 = 115, and
  // an elevation near 90 puts the other at the top, 50 + 40 = 90.
  m3::state().ObsRotation = 90.f;
  m3::state().ObsElevation = 89.9f;
  m3::state().MaterialColour = ui::wrgb(0, 200, 0);
  m3::model3d_obscalcpos();
  m3::model3d_obscontrolupdate();
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 115.f, 50.f), qRgb(255, 50, 50));
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 225.f, 90.f), qRgb(255, 50, 50));
  EXPECT_EQ(diagram_pixel(m3::state().ObsBitmap, 75.f, 50.f), qRgb(0, 200, 0));
  // The light diagram keeps the old colour until its own update.
  EXPECT_EQ(diagram_pixel(m3::state().LightBitmap, 75.f, 50.f), qRgb(96, 50, 192));
}

// The text must match in full. The boxes stay recorded after the look, so a test that needs a
// fresh list clears it itself.
bool box_shown(const std::string& text) {
  for (const auto& b : ui_script::boxes())
    if (b.text == text) return true;
  return false;
}

int bar(int dialog, int field) {
  // The field readers work on the selected dialog, so it is selected first, and it remains
  // selected afterwards.
  ui::wdialogselect(dialog);
  int v = 0;
  ui::wdialoggettrackbar(field, v);
  return v;
}

// Posts the expiry of timer 1 by hand, so a test gets exactly one animation step without waiting
// and even while the timer is stopped.
void timer_tick() {
  ui::KitMessage m;
  m.value1 = 1;
  m.extra1 = 1;
  ui_script::post(ui::TimerExpired, m);
}

// Gives each export test a scene ready to print and an empty folder as the working directory, so
// that files written under a relative name land there and can be counted.
class Model3DExport : public KeepsProgram {
 protected:
  void SetUp() override {
    KeepsProgram::SetUp();
    dir_ = temp_folder::make("tessivar-model3d");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    profile_fixtures::start_program();
    reset_model_state();
    // An operating system code that printing accepts; the cancel test sets 5 to get the error. The
    // program name and version below make up the stamp on the page.
    g::OsCode = 4;
    g::ProgName = "Tessivar";
    g::Version = "2.1";
    // A 3 x 11 series in green, lit and flat-shaded, from the entry view.
    put_matrix(11, 3);
    m3::state().MaterialColour = ui::wrgb(50, 180, 60);
    m3::model3d_buildmodel();
    m3::state().ObsElevation = 22.5f;
    m3::state().ObsRotation = -45.f;
    m3::state().ObsDistance = 20.f;
    m3::state().LightElevation = 45.f;
    m3::state().LightRotation = 0.f;
    // The positions follow from the angles, so they are computed after all the angles are set.
    m3::model3d_obscalcpos();
    m3::model3d_litcalcpos();
    // The value that the flat render command sets.
    m3::state().RenderMethod = 3;
  }
  void TearDown() override {
    std::error_code ec;
    // The process leaves the folder before it is removed. The error code keeps a failure here from
    // throwing, so the base class still restores the program state.
    fs::current_path(old_, ec);
    // Setting this variable keeps the exported files for inspection.
    if (!std::getenv("TESSIVAR_KEEP_EXPORT")) fs::remove_all(dir_, ec);
    KeepsProgram::TearDown();
  }
  void export_as(int field, int button, const char* name) {
    // Both answers are queued before the call, because the save runs its dialogs one after the
    // other inside m3d_saveasfile. The field picks the format: the tests use 1020 for EPS and
    // PostScript, 1021 for SVG, 1022 for PNG and 1023 for DXF.
    ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [field] {
      ui_script::now::click_check(dlg::export_format::Id, field, true);
    });
    // Button 1 accepts the driver options and 2 cancels them. A null name leaves the file name
    // field as it is.
    ui_script::answer_dialog(0, button, [name] {
      if (name) ui::wdialogputstring(dlg::driver_options::FileName, name);
    });
    m3::m3d_saveasfile();
  }
  std::size_t files() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  static std::size_t polygons(const ui::Picture& page) {
    std::size_t n = 0;
    // The comparison counts as 1 or 0, so n ends as the number of polygons.
    for (const auto& p : page.prims) n += p.type == ui::PrimType::Polygon;
    return n;
  }
  fs::path dir_, old_;
};

TEST_F(Model3DExport, CancelWritesNothingAndWriteErrorsAreShown) {
  export_as(1021, 2, nullptr);  // options dialog cancelled
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Cancel);
  m3::m3d_saveasfile();  // format dialog cancelled
  ui_script::answer_dialog(0, 2);
  m3::m3d_printmodel();  // print options cancelled
  EXPECT_EQ(files(), 0u);
  // Cancelling at any of the three dialogs is silent: no file and no message.
  EXPECT_TRUE(ui_script::boxes().empty());
  export_as(1021, 1, "");
  EXPECT_TRUE(box_shown("Incorrect Filename"));
  ui_script::clear_boxes();
  // The folder does not exist, so the write fails. The one box must name the file, and the list
  // was cleared above so that it can be counted.
  export_as(1021, 1, "/nonexistent-folder/model.svg");
  ASSERT_EQ(ui_script::boxes().size(), 1u);
  EXPECT_NE(ui_script::boxes()[0].text.find("model.svg"), std::string::npos);
  EXPECT_EQ(files(), 0u);
  g::OsCode = 5;
  // No dialog answer is queued, since an unknown system code is expected to end the print with a
  // message.
  m3::m3d_printmodel();
  EXPECT_TRUE(box_shown("Error detecting the Operating System"));
}

TEST_F(Model3DExport, PagesHoldTheFacetsAndTheStampAndIndependentReadersAgree) {
  // The scene on the page: every mesh facet is in front of the eye, sorted
  // from the farthest; the stamp is the last text.
  export_as(1021, 1, "model.svg");
  // A copy is kept, because each further export replaces the last page.
  const ui::Picture svg_page = ui::hardcopy_last_page();
  EXPECT_EQ(ui::hardcopy_driver(), 3);
  const std::size_t page_polys = polygons(svg_page);
  // The mesh alone has 10 * 2 = 20 facets; polygons of the rods come on top of that.
  EXPECT_GE(page_polys, 20u);
  EXPECT_EQ(svg_page.prims.back().text, "Tessivar 2.1");
  export_as(1023, 1, "model.dxf");
  EXPECT_EQ(polygons(ui::hardcopy_last_page()), page_polys);
  // A changed render method reaches the print: wireframe has no fills.
  m3::state().RenderMethod = 0;
  // Method 0 is the wire frame, whose polygons must all be outlines.
  export_as(1022, 1, "wire.png");
  for (const auto& p : ui::hardcopy_last_page().prims)
    if (p.type == ui::PrimType::Polygon) ASSERT_EQ(p.fill, ui::FillOutline);
  m3::state().RenderMethod = 3;
  // Button 1 accepts the print options, and the output goes to filename.ps in the working
  // directory.
  ui_script::answer_dialog(0, 1);
  m3::m3d_printmodel();
  ASSERT_TRUE(fs::exists(dir_ / "filename.ps"));
  EXPECT_TRUE(ui_script::boxes().empty());

  const char* python = "/usr/bin/python3";
  // Without the interpreter the test is reported as skipped, but the checks above have already
  // run.
  if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
  fs::path script = fs::path(TESSIVAR_TESTS_DIR) / "plot" / "model3d_oracle.py";
  fs::path shot = fs::path(TESSIVAR_SHOTS_DIR) / "model3d_ps_rendered.png";
  // The script receives the three files, the 20 mesh facets to look for and the path of a rendered
  // picture. Its output is kept in a log so that a failure can show it.
  std::string cmd = std::string(python) + " " + script.string() +
                    " model.svg model.dxf filename.ps 20 " + shot.string() + " > oracle.log 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream log(dir_ / "oracle.log");
  std::stringstream text;
  text << log.rdbuf();
  // Exit code 77 stands for a skip and not a failure, and the log gives the reason. The status of
  // system has to be unpacked before the exit code can be compared.
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) GTEST_SKIP() << text.str();
  EXPECT_EQ(rc, 0) << text.str();
  std::cout << text.str();
}

// The model's page has no background: its ink (the facets, their edges and
// the stamp) ends at fractions of a point, and the bounding boxes of the
// EPS and the PostScript, upright and on its side, hold all of it as
// ghostscript's bbox device measures it.
TEST_F(Model3DExport, TheBoundingBoxesHoldAllTheInkGhostscriptMeasures) {
  if (!ink_boxes::have_ghostscript()) GTEST_SKIP() << "no ghostscript";
  // Two orientations and two extensions give four files, each with its own name and trace.
  for (bool landscape : {true, false}) {
    for (const char* ext : {".eps", ".ps"}) {
      const std::string name = (landscape ? "side" : "upright") + std::string(ext);
      SCOPED_TRACE(name);
      // The orientation is set before the export, since it affects the page being written.
      ui::hardcopy_options().landscape = landscape;
      export_as(1020, 1, name.c_str());
      const std::string text = ink_boxes::read_file((dir_ / name).string());
      const auto box = ink_boxes::box_after(text, "%%BoundingBox:");
      const auto hires = ink_boxes::box_after(text, "%%HiResBoundingBox:");
      const auto ink = ink_boxes::measured_ink((dir_ / name).string());
      // The three values are dereferenced below, so the test stops here if a box is absent or the
      // ink could not be measured.
      ASSERT_TRUE(box && hires && ink);
      std::cout << name << " box " << ink_boxes::text_of(*box) << " hires "
                << ink_boxes::text_of(*hires) << " ink " << ink_boxes::text_of(*ink) << "\n";
      EXPECT_TRUE(ink_boxes::holds(*box, *ink))
          << ink_boxes::text_of(*box) << " for the ink " << ink_boxes::text_of(*ink);
      // The high-resolution box is compared with a tolerance of 0.02, while the plain box must
      // hold the ink without one.
      EXPECT_TRUE(ink_boxes::holds(*hires, *ink, 0.02))
          << ink_boxes::text_of(*hires) << " for the ink " << ink_boxes::text_of(*ink);
    }
  }
  EXPECT_TRUE(ui_script::boxes().empty());
}

// The real program through the script front: a series of six scans shown
// overlaid, then the model entered by its command; the steps of a test run
// inside the model.
class Model3DWindow : public KeepsProgram {
 protected:
  void SetUp() override {
    KeepsProgram::SetUp();
    unsetenv("MONDRAKE");
    ui_script::use();
  }

  // Only queues the work: nothing happens until run() starts the program, which then takes the
  // steps and commands in order. A test adds its own steps after enter() and calls run() at the
  // end.
  void enter() {
    ui_script::step([this] {
      g::XSpace = "2theta";
      g::XTitle = "2Theta (degrees)";
      series_fixture::put_series(6, 101);
      tvar_graphics::plot_remake();
      // The toolbars are noted before the model takes them away, so that the test of leaving can
      // compare.
      bars_before_ = ui::window_toolbars(0);
      // The animation step and colours are fixed before entering, so the model does not start from
      // values of an earlier test.
      m3::state().AnimStep = 4.f;
      m3::state().MaterialColour = ui::wrgb(96, 50, 192);
      m3::state().EdgeColour = 0;
    });
    ui_script::command(cmd::OpenGLModel);
  }
  void run() {
    // The program must end normally and the script must be used up. Without the second check, a
    // step that was never reached would let its expectations pass unnoticed.
    EXPECT_EQ(tvar_main::run(), 0);
    EXPECT_TRUE(ui_script::exhausted());
  }
  static int mesh_facets() {
    // The count follows the matrix that is loaded at the moment, so it is called from inside a
    // step or dialog answer while the model is open.
    return static_cast<int>((g::zdata[0].size() - 1) * (g::zdata.size() - 1)) + 2 * 152;
  }

  std::array<int, 4> bars_before_{};
};

// Checks everything that entering changes: menu, toolbars, status parts, enabled and checked
// items, dialogs' track bars and the picture itself.
TEST_F(Model3DWindow, EnteringShowsTheLitModelWithItsMenu) {
  enter();
  ui_script::step([] {
    EXPECT_EQ(ui::window_menu(0), 30002);
    EXPECT_EQ(ui::window_toolbars(0), (std::array<int, 4>{}));
    EXPECT_EQ(ui::window_status(0)[4], "Model 3D");
    EXPECT_EQ(ui::window_status(0)[2], " Rotation :   -45.00");
    EXPECT_FALSE(ui::menu_item(cmd::RenderHiddenLines).enabled);
    EXPECT_FALSE(ui::menu_item(cmd::RenderPhong).enabled);
    EXPECT_TRUE(ui::menu_item(cmd::RenderGouraud).checked);
    EXPECT_EQ(m3::state().RenderMethod, 4);
    EXPECT_TRUE(ui::gl_state().selected);
    EXPECT_TRUE(ui::message_enabled(ui::FieldChanged));
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::RotationSlider), -45);
    // Track bars hold whole numbers, so the elevation of 22.5 appears as 22.
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::ElevationSlider), 22);
    EXPECT_EQ(bar(dlg::model_light::Id, dlg::model_light::ElevationSlider), 45);
    // Shown in the window by the software path: the facets and the texts.
    EXPECT_EQ(ui::winfo3dinteger(2), mesh_facets());
    // The window must hold at least one primitive for each mesh cell.
    EXPECT_GE(ui::window_picture(0).prims.size(), (g::zdata[0].size() - 1) * (g::zdata.size() - 1));
  });
  run();
}

// The counterpart of entering: the main menu, the noted toolbars and the overlaid plot return, and
// the messages that the model switched on are off again.
TEST_F(Model3DWindow, LeavingGivesTheMenuToolbarsAndMessagesBack) {
  enter();
  ui_script::command(cmd::ModelExit);
  ui_script::step([this] {
    EXPECT_EQ(ui::window_menu(0), 30001);
    EXPECT_EQ(ui::window_toolbars(0), bars_before_);
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "multi");
    EXPECT_FALSE(ui::gl_state().selected);
    EXPECT_FALSE(ui::message_enabled(ui::FieldChanged));
    EXPECT_FALSE(ui::message_enabled(ui::MouseButUp));
  });
  run();
}

TEST_F(Model3DWindow, RenderMethodCommandsCheckTheirItemOnly) {
  enter();
  ui_script::command(cmd::RenderFlat);
  ui_script::step([] {
    EXPECT_TRUE(ui::menu_item(cmd::RenderFlat).checked);
    EXPECT_FALSE(ui::menu_item(cmd::RenderGouraud).checked);
    EXPECT_EQ(m3::state().RenderMethod, 3);
    // A command given inside a step is carried out before the next queued step, which relies on
    // its effect.
    ui_script::command(cmd::RenderWireframe);
  });
  ui_script::step([] {
    EXPECT_TRUE(ui::menu_item(cmd::RenderWireframe).checked);
    EXPECT_FALSE(ui::menu_item(cmd::RenderFlat).checked);
    EXPECT_EQ(m3::state().RenderMethod, 0);
  });
  run();
}

TEST_F(Model3DWindow, DragTurnsTheObserverAndHoldsTheElevation) {
  enter();
  // A drag over the whole width turns 180 degrees: -45 - 180 wraps to 135.
  ui_script::mouse(ui::MouseButDown, 1, 0.f, 400.f);
  // The pointer goes from 0 to 1200 with the button held. -45 - 180 = -225 lies below -180, and
  // adding 360 gives 135.
  ui_script::mouse(ui::MouseMove, 0, 1200.f, 400.f);
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().ObsRotation, 135.f);
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::RotationSlider), 135);
    EXPECT_EQ(ui::window_status(0)[2], " Rotation :   135.00");
    // Pushed down 580 units the elevation would reach 22.5 + 130.5: held.
    ui_script::mouse(ui::MouseMove, 0, 1200.f, -180.f);
  });
  ui_script::step([] {
    // From 400 to -180 is 580 units at 0.225 degrees each, so 130.5 degrees. The sum of 153 is cut
    // to 89.9, just short of straight above.
    EXPECT_FLOAT_EQ(m3::state().ObsElevation, 89.9f);
    ui_script::mouse(ui::MouseButUp, 1, 1200.f, -180.f);
    ui_script::mouse(ui::MouseMove, 0, 0.f, 0.f);
  });
  ui_script::step([] {
    EXPECT_EQ(m3::state().Dragging, 0);
    EXPECT_FLOAT_EQ(m3::state().ObsRotation, 135.f);  // moves without the button do nothing
  });
  run();
}

TEST_F(Model3DWindow, WheelMovesTheObserverBetweenTwoAndThirty) {
  enter();
  // Near the eye the lit mesh fills the window: the wire frame draws fast.
  ui_script::command(cmd::RenderWireframe);
  ui_script::step([] {
    // The wheel arrives as button 4, which moves the observer away, and button 5, which brings it
    // closer. Twelve turns must be enough to reach the far end.
    for (int k = 0; k < 12; ++k) ui_script::mouse(ui::MouseButDown, 4, 600.f, 400.f);
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().ObsDistance, 30.f);
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::DistanceSlider), 30);
    // Forty turns must cover the 28 units from 30 down to 2, so each has to move at least 0.7.
    for (int k = 0; k < 40; ++k) ui_script::mouse(ui::MouseButDown, 5, 600.f, 400.f);
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().ObsDistance, 2.f);
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::DistanceSlider), 2);
  });
  run();
}

TEST_F(Model3DWindow, TrackBarsMoveTheObserverAndTheLight) {
  enter();
  ui_script::command(cmd::ViewPosition);
  ui_script::command(cmd::LightPosition);
  ui_script::step([] {
    EXPECT_TRUE(ui::dialog_shown(dlg::model_observer::Id));
    EXPECT_TRUE(ui::dialog_shown(dlg::model_light::Id));
    // The bars are moved in both dialogs within one step, so each message must reach the observer
    // or the light by its own dialog.
    ui_script::move_trackbar(dlg::model_observer::Id, dlg::model_observer::ElevationSlider, -89);
    ui_script::move_trackbar(dlg::model_light::Id, dlg::model_light::RotationSlider, 90);
    ui_script::move_trackbar(dlg::model_observer::Id, dlg::model_observer::DistanceSlider, 20);
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().ObsElevation, -89.f);  // the bar's own end
    EXPECT_FLOAT_EQ(m3::state().ObsDistance, 20.f);
    EXPECT_FLOAT_EQ(m3::state().LightRotation, 90.f);
    // At a rotation of 90 the light lies fully along X, at 12 cos(45) = 8.49.
    EXPECT_NEAR(m3::state().LightPos[0], 12.f * std::cos(45.f * 0.0174533f), 1e-4);
    // The close button hides the dialog; it stays loaded.
    ui_script::push_button(dlg::model_observer::Id, dlg::model_observer::Close);
  });
  ui_script::step([] {
    EXPECT_FALSE(ui::dialog_shown(dlg::model_observer::Id));
    EXPECT_TRUE(ui::dialog_loaded(dlg::model_observer::Id));
  });
  run();
}

TEST_F(Model3DWindow, ScaleDialogRefusesAllThreeForOneValueOutOfRange) {
  enter();
  ui_script::answer_dialog(dlg::model_scaling::Id, dlg::model_scaling::Ok, [] {
    // Only X is out of range. The two valid values must be refused with it, so that the model
    // never gets a partly changed scale.
    ui::wdialogputreal(dlg::model_scaling::X, 0.19f);
    ui::wdialogputreal(dlg::model_scaling::Y, 2.f);
    ui::wdialogputreal(dlg::model_scaling::Z, 2.f);
  });
  ui_script::command(cmd::ModelScaleFactor);
  ui_script::step([] {
    EXPECT_TRUE(box_shown("Invalid value. Try again."));
    EXPECT_EQ(m3::state().ScaleFactor, (std::array<float, 3>{1.f, 1.f, 1.f}));
    ui_script::answer_dialog(dlg::model_scaling::Id, dlg::model_scaling::Ok, [] {
      // 0.2 and 5 are both accepted, where 0.19 was not, so the limits themselves belong to the
      // range.
      ui::wdialogputreal(dlg::model_scaling::X, 0.2f);
      ui::wdialogputreal(dlg::model_scaling::Y, 5.f);
      ui::wdialogputreal(dlg::model_scaling::Z, 1.f);
    });
    ui_script::command(cmd::ModelScaleFactor);
  });
  ui_script::step([] {
    EXPECT_EQ(m3::state().ScaleFactor, (std::array<float, 3>{0.2f, 5.f, 1.f}));
    // The width is now 3 * 0.2 = 0.6, and its left edge lies at -0.3.
    EXPECT_NEAR(m3::state().xx.front(), -0.3f, 1e-6);  // rebuilt at the new width
  });
  run();
}

TEST_F(Model3DWindow, AnimationStartsStopsWrapsAndEndsWithTheModel) {
  enter();
  ui_script::command(cmd::AnimateAntiClockwise);
  ui_script::command(cmd::AnimateHigh);
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().AnimStep, 5.f);
    EXPECT_TRUE(ui::timer_running(1));
    ui_script::command(cmd::AnimateStop);
  });
  ui_script::step([] {
    EXPECT_FALSE(ui::timer_running(1));
    // With the step at 5 the tick passes 180. The expected -175 is one step on from -180, and not
    // 183 - 360 = -177.
    m3::state().ObsRotation = 178.f;
    timer_tick();
  });
  ui_script::step([] {
    EXPECT_FLOAT_EQ(m3::state().ObsRotation, -175.f);
    EXPECT_EQ(bar(dlg::model_observer::Id, dlg::model_observer::RotationSlider), -175);
    ui_script::command(cmd::AnimateLow);
    // The model is left right after a speed command, with no stop command in between.
    ui_script::command(cmd::ModelExit);
  });
  ui_script::step([] {
    // The spin does not go on behind the plot.
    EXPECT_FLOAT_EQ(m3::state().AnimStep, 1.f);
    EXPECT_FALSE(ui::timer_running(1));
  });
  run();
}

TEST_F(Model3DWindow, LowPassSmoothsInPlaceAndColoursRebuild) {
  // The steps write to this local by reference while the program runs, so it must live until run()
  // returns.
  std::vector<std::vector<float>> entered;
  enter();
  ui_script::step([&] {
    // The matrix as the model shows it on entry, before the extra pass of the filter.
    entered = g::zdata;
    ui_script::command(cmd::ModelLowPass);
  });
  ui_script::step([&] {
    EXPECT_NE(g::zdata, entered);  // smoothed once more, in place
    // Each answer is queued ahead of the command that opens its colour dialog. The first is
    // cancelled and must leave the material colour alone; the second sets the edge colour.
    ui_script::answer_cancel();
    ui_script::command(cmd::ModelMaterialColour);
    ui_script::answer_colour(ui::wrgb(10, 200, 30));
    ui_script::command(cmd::ModelEdgeColour);
  });
  ui_script::step([] {
    EXPECT_EQ(m3::state().MaterialColour, ui::wrgb(96, 50, 192));
    EXPECT_EQ(m3::state().EdgeColour, ui::wrgb(10, 200, 30));
  });
  run();
}

TEST_F(Model3DWindow, InfoCountsTheSceneAndAboutKeepsVersionAndDateApart) {
  enter();
  ui_script::answer_dialog(dlg::model_info::Id, dlg::model_info::Ok, [] {
    int v = 0;
    ui::wdialoggetinteger(dlg::model_info::Facets, v);
    EXPECT_EQ(v, mesh_facets());
  });
  ui_script::command(cmd::ModelInfo);
  std::string in_model, in_main;
  // Returns an action that copies the version field into the given string. The string is filled
  // only while run() is working, so the comparisons come after it.
  auto read_version = [](std::string& out) {
    return [&out] { ui::wdialoggetstring(dlg::about::Version, out); };
  };
  ui_script::answer_dialog(dlg::about::Id, 1, read_version(in_model));
  ui_script::command(cmd::ModelAbout);
  // The same dialog is opened once from the model's menu and once from the main menu, and both
  // must show the same text.
  ui_script::command(cmd::ModelExit);
  ui_script::answer_dialog(dlg::about::Id, 1, read_version(in_main));
  ui_script::command(cmd::About);
  run();
  // "Version: 0.36b" in its 30-character field, then the date.
  EXPECT_EQ(in_model.substr(0, 30).find("February"), std::string::npos) << in_model;
  EXPECT_NE(in_model.find(g::VersionDate), std::string::npos) << in_model;
  EXPECT_EQ(in_model, in_main);
}

// Status parts 3 and 4 showed the observer's angles: after the model the
// overlaid and contour plots show nothing there until the pointer moves,
// the 3-D plots their own view.
TEST_F(Model3DWindow, LeavingGivesTheStatusPartsBackToThePlot) {
  // A command of 0 means that the model is entered straight from the overlaid series, without
  // choosing another plot first.
  struct Case {
    int command;  // the plot the model is entered from
    const char* part3;
    const char* part4;
  } cases[] = {{0, "", ""},
               {cmd::Graph2DContour, "", ""},
               {cmd::Graph3DSurface, " Rotation :     0.00", " Elevation :    22.00"},
               {cmd::Graph3D, " Rotation :     0.00", " Elevation :    22.00"}};
  std::vector<std::array<std::string, 2>> seen;
  ui_script::step([&] {
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    series_fixture::put_series(6, 101);
    tvar_graphics::plot_remake();
  });
  for (const Case& c : cases) {
    // All four rounds are queued here and run later in one program run, each on the plot the round
    // chooses.
    if (c.command) ui_script::command(c.command);
    ui_script::command(cmd::OpenGLModel);
    ui_script::command(cmd::ModelExit);
    ui_script::step([&] {
      const auto st = ui::window_status(0);
      // The texts are only collected during the run and compared afterwards, where the trace can
      // name the plot.
      seen.push_back({st[2], st[3]});
    });
  }
  run();
  // Every round must have left its entry, since the loop below indexes both lists together.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(cases[k].command);
    EXPECT_EQ(seen[k][0], cases[k].part3);
    EXPECT_EQ(seen[k][1], cases[k].part4);
  }
}

// Whether two pictures hold the same primitives at the same places.
void expect_same_picture(const std::vector<ui::Primitive>& a, const std::vector<ui::Primitive>& b) {
  // A failed assertion leaves only this helper, not the calling test. The sizes are checked first
  // because both lists are indexed together.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].type, b[k].type);
    EXPECT_EQ(a[k].colour, b[k].colour);
    EXPECT_EQ(a[k].text, b[k].text);
    ASSERT_EQ(a[k].pts.size(), b[k].pts.size());
    for (std::size_t q = 0; q < a[k].pts.size(); ++q) {
      EXPECT_FLOAT_EQ(a[k].pts[q].x, b[k].pts[q].x);
      EXPECT_FLOAT_EQ(a[k].pts[q].y, b[k].pts[q].y);
    }
  }
}

// The model builds the matrix over every profile and smooths it: a zoomed
// contour map gets its own range back and is drawn as before the model.
TEST_F(Model3DWindow, LeavingGivesAZoomedContourMapItsOwnMatrix) {
  std::vector<std::vector<float>> zoomed, after;
  std::vector<ui::Primitive> drawn_before, drawn_after;
  ui_script::step([] {
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    series_fixture::put_series(12, 101);
    tvar_graphics::plot_remake();
  });
  ui_script::command(cmd::Graph2DContour);
  ui_script::step([&] {
    // What the zoom box over patterns 5..10 and 30..40 degrees does.
    g::ViewXmin = 30.f;
    g::ViewXmax = 40.f;
    g::PatFirst = 5;
    g::PatLast = 10;
    // The status starts at 1, so a call that does not set it to 0 is reported as a failure.
    int status = 1;
    std::string message;
    tvar_graphics::prep_zmatrix(g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast, status, message);
    ASSERT_EQ(status, 0) << message;
    tvar_graphics::plot_redraw();
    // The zoomed matrix and its picture are kept before the model replaces the matrix with one
    // over all twelve patterns.
    zoomed = g::zdata;
    drawn_before = ui::window_picture(0).prims;
  });
  ui_script::command(cmd::OpenGLModel);
  ui_script::step([] { EXPECT_EQ(g::zdata.size(), 12u); });  // the model's own
  ui_script::command(cmd::ModelExit);
  ui_script::step([&] {
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph2dcontour");
    after = g::zdata;
    drawn_after = ui::window_picture(0).prims;
  });
  run();
  // Patterns 5 to 10 make six rows. This makes sure that the comparison below is made on the
  // zoomed matrix.
  ASSERT_EQ(zoomed.size(), 6u);
  EXPECT_EQ(after, zoomed);
  expect_same_picture(drawn_after, drawn_before);
}

// A map over every profile covers the model's range: the smoothing done in
// the model stays, and the map is drawn from it.
TEST_F(Model3DWindow, LeavingKeepsTheSmoothingOfAWholeContourMap) {
  // Three states of the matrix are kept: before the model, after the smoothing in it, and after
  // leaving.
  std::vector<std::vector<float>> raw, smoothed, after;
  std::vector<ui::Primitive> drawn_after, drawn_smoothed;
  ui_script::step([] {
    g::XSpace = "2theta";
    g::XTitle = "2Theta (degrees)";
    series_fixture::put_series(12, 101);
    tvar_graphics::plot_remake();
  });
  ui_script::command(cmd::Graph2DContour);
  ui_script::step([&] { raw = g::zdata; });
  ui_script::command(cmd::OpenGLModel);
  // Two more passes come on top of the smoothing done on entry, so a matrix built again on leaving
  // would differ from the one kept.
  ui_script::command(cmd::ModelLowPass);
  ui_script::command(cmd::ModelLowPass);
  ui_script::step([&] { smoothed = g::zdata; });
  ui_script::command(cmd::ModelExit);
  ui_script::step([&] {
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph2dcontour");
    after = g::zdata;
    drawn_after = ui::window_picture(0).prims;
    // The map is drawn again from the matrix in memory. If leaving had drawn it from other data,
    // the two pictures would differ.
    tvar_graphics::plot_graph2dcontour(g::nperfiles, g::ViewXmin, g::ViewXmax, g::PatFirst,
                                       g::PatLast);
    drawn_smoothed = ui::window_picture(0).prims;
  });
  run();
  ASSERT_EQ(raw.size(), 12u);
  // Shows that the smoothing really changed the data; otherwise the equality below would not tell
  // a kept matrix from a fresh one.
  EXPECT_NE(smoothed, raw);
  EXPECT_EQ(after, smoothed);
  expect_same_picture(drawn_after, drawn_smoothed);
}

}  // namespace
