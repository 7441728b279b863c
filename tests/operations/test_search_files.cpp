// The result files of the automatic search, its failures, and the two
// detection commands with their dialogs through the script front.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "operations/search_points.h"
#include "operations/tvar_math.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "support/hostile_files.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "ui/ui_script.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace g = tvar_param_global;
namespace sp = search_points;
namespace fs = std::filesystem;

// Four Gaussian peaks on a sloping background, without noise.
g::typebas clean_pattern(float x0 = 10.f, int n = 3501, float step = 0.02f) {
  g::typebas p;
  for (int i = 0; i < n; ++i) {
    const float x = x0 + step * static_cast<float>(i);
    p.x.push_back(x);
    p.y.push_back(profile_fixtures::pattern_y(x));
  }
  p.npts = n;
  p.scat_var = "2theta";
  p.file_name = "/data/clean.dat";
  p.instrument_text = "FREE";
  return p;
}

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct InTempDir {
  fs::path old = fs::current_path(), dir;
  InTempDir() {
    dir = temp_folder::make("tessivar-search");
    fs::current_path(dir);
  }
  ~InTempDir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

TEST(SearchFiles, PeakAndBackgroundFilesHoldTheResult) {
  InTempDir tmp;
  const g::typebas p = clean_pattern();
  sp::PkbRecord peaks, bkg;
  sp::automatic_pkb_search(p, 10.f, 80.f, " ", peaks);
  ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
  ASSERT_EQ(peaks.n, 4);
  const float want[] = {28.4f, 47.3f, 56.1f, 69.1f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(peaks.x[static_cast<std::size_t>(i)], want[i], 0.02f);
    EXPECT_NEAR(peaks.bkg[static_cast<std::size_t>(i)], 200.f - 0.5f * want[i], 8.f);
  }
  auto l = lines("peak.aps");
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0], "! Data file: /data/clean.dat");
  EXPECT_EQ(l[1], "! Format:    FREE");
  EXPECT_EQ(l[2], "! peak_position   peak_intensity   background");
  for (int i = 0; i < 4; ++i) {
    const std::string& r = l[static_cast<std::size_t>(3 + i)];
    ASSERT_EQ(r.size(), 45u);
    EXPECT_NEAR(std::stof(r.substr(0, 15)), peaks.x[static_cast<std::size_t>(i)], 1e-4f);
    EXPECT_NEAR(std::stof(r.substr(15, 15)), peaks.y[static_cast<std::size_t>(i)], 1e-2f);
  }
  sp::automatic_pkb_search(p, 10.f, 80.f, "background", bkg);
  ASSERT_FALSE(sp::err_search);
  EXPECT_GE(bkg.n, 50) << "most of the 59 blocks are flat";
  l = lines("background.xy");
  ASSERT_EQ(l.size(), 3u + static_cast<std::size_t>(bkg.n));
  EXPECT_EQ(l[2], "! position      background_value");
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(bkg.n); ++i)
    EXPECT_LT(bkg.x[i], bkg.x[i + 1]);
}

TEST(SearchFiles, FailuresLeaveResultAndFilesAlone) {
  InTempDir tmp;
  { std::ofstream("peak.aps") << "old\n"; }
  sp::PkbRecord r;
  r.n = 7;
  // Fewer than four points in the range.
  const g::typebas p = clean_pattern();
  sp::automatic_pkb_search(p, 20.f, 20.05f, " ", r);
  EXPECT_TRUE(sp::err_search);
  EXPECT_EQ(sp::err_search_mess,
            " ! Not enough data points in the search range (at least 4 are needed) !");
  EXPECT_EQ(r.n, 7);
  // A rising exponential has flat blocks at its start and no peak.
  g::typebas flat = clean_pattern();
  for (std::size_t i = 0; i < flat.y.size(); ++i) flat.y[i] = 100.f * std::exp(flat.x[i] / 20.f);
  sp::automatic_pkb_search(flat, 10.f, 80.f, " ", r);
  EXPECT_TRUE(sp::err_search);
  EXPECT_EQ(sp::err_search_mess, " ! No peak detected !");
  EXPECT_EQ(r.n, 7);
  EXPECT_EQ(lines("peak.aps"), std::vector<std::string>{"old"});
  // A steep ramp has no flat block: no background.
  g::typebas ramp = clean_pattern();
  for (std::size_t i = 0; i < ramp.y.size(); ++i) ramp.y[i] = 1e-3f * static_cast<float>(i * i);
  sp::automatic_pkb_search(ramp, 10.f, 80.f, "background", r);
  EXPECT_TRUE(sp::err_search);
  EXPECT_EQ(sp::err_search_mess,
            " The number of determined background points is too low, peak search impossible!");
  // The next search reports only its own outcome.
  sp::automatic_pkb_search(p, 10.f, 80.f, " ", r);
  EXPECT_FALSE(sp::err_search);
  EXPECT_TRUE(sp::err_search_mess.empty());
}

TEST(SearchFiles, ResultFilesAreSavedWholeAndFailuresReported) {
  InTempDir tmp;
  const g::typebas p = clean_pattern();
  sp::PkbRecord r;
  // A link in the file's place is replaced: its target is never written.
  fs::create_symlink("/dev/full", "peak.aps");
  sp::automatic_pkb_search(p, 10.f, 80.f, " ", r);
  ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
  EXPECT_FALSE(fs::is_symlink("peak.aps"));
  EXPECT_EQ(lines("peak.aps").size(), static_cast<std::size_t>(3 + r.n));
  // A full disk (this limit stands for one, for root too) stops the save:
  // the file saved before stays whole, and the failure is reported.
  r.n = 3;
  std::ofstream("background.xy") << "old\n";
  {
    hostile_files::FileSizeLimit full(16);
    ASSERT_TRUE(full.set());
    sp::automatic_pkb_search(p, 10.f, 80.f, "background", r);
  }
  EXPECT_TRUE(sp::err_search);
  EXPECT_EQ(sp::err_search_mess,
            " Problem writing in the 'background.xy' file: please check file properties !");
  EXPECT_EQ(r.n, 3) << "the result is not handed back";
  EXPECT_EQ(lines("background.xy"), std::vector<std::string>{"old"});
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2)
      << "nothing new beside the two files";
  // A directory in the way cannot be opened.
  fs::remove("background.xy");
  fs::create_directory("background.xy");
  sp::automatic_pkb_search(p, 10.f, 80.f, "background", r);
  EXPECT_EQ(sp::err_search_mess, " Problem opening the 'background.xy' file");
}

TEST(SearchFiles, EmptyBlocksAddNoBackgroundPointTwice) {
  InTempDir tmp;
  // Two stretches of flat background with a wide gap between them: the
  // blocks inside the gap hold no point.
  g::typebas p;
  for (int i = 0; i < 50; ++i) p.x.push_back(10.f + 0.1f * static_cast<float>(i));
  for (int i = 0; i < 50; ++i) p.x.push_back(60.f + 0.1f * static_cast<float>(i));
  // A peak in the first stretch makes the rest count as flat.
  for (float x : p.x)
    p.y.push_back(100.f + 500.f * std::exp(-0.5f * (x - 12.f) * (x - 12.f) / 0.09f));
  p.npts = static_cast<int>(p.x.size());
  // Every block counts as flat, so each block with points gives one.
  const float keep = sp::bkg_threshold;
  sp::bkg_threshold = 1.0f;
  sp::PkbRecord r;
  sp::automatic_pkb_search(p, 0.f, 100.f, "background", r);
  sp::bkg_threshold = keep;
  ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
  EXPECT_EQ(r.n, 2) << "the first and the last of ten blocks hold points";
  ASSERT_GE(r.n, 2);
  for (int i = 0; i + 1 < r.n; ++i)
    EXPECT_LT(r.x[static_cast<std::size_t>(i)], r.x[static_cast<std::size_t>(i + 1)]);
}

TEST(SearchFiles, SortByIncreasingOrderCarriesTheOtherArrays) {
  std::vector<float> x{3, 1, 2, 1}, y{30, 10, 20, 11}, z{-3, -1, -2, -4};
  sp::sort_by_increasing_order(x, y, 4, z);
  EXPECT_EQ(x, (std::vector<float>{1, 1, 2, 3}));
  EXPECT_EQ(y, (std::vector<float>{10, 11, 20, 30}));
  EXPECT_EQ(z, (std::vector<float>{-1, -4, -2, -3}));
  std::vector<float> a{2, 1, 0}, b{0, 1, 2};
  sp::sort_by_increasing_order(a, b, 2);
  EXPECT_EQ(a, (std::vector<float>{1, 2, 0})) << "only the first n";
}

TEST(SearchFiles, TheSimplerDetectorAppendsThePeaksOfTheRange) {
  // Its test of the peak's height suits peaks a few steps wide.
  const g::typebas p = clean_pattern(10.f, 701, 0.1f);
  g::NPeaks = 1;
  g::Peaks[0] = {5.f, 1.f, 0.f};
  int status = 1;
  std::string message;
  tvar_math::peak_autodetect(p, 40.f, 80.f, status, message);
  EXPECT_EQ(status, 0) << message;
  ASSERT_EQ(g::NPeaks, 4) << "appended after the entry already there";
  EXPECT_EQ(g::Peaks[0].x, 5.f);
  const float want[] = {47.3f, 56.1f, 69.1f};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(g::Peaks[static_cast<std::size_t>(i + 1)].x, want[i], 0.051f);
  tvar_math::peak_autodetect(p, 100.f, 120.f, status, message);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(message, "Zone of peak detection out of range");
  tvar_math::peak_autodetect(p, 20.f, 20.1f, status, message);
  EXPECT_EQ(message, "Number of points < 10");
  g::NPeaks = 0;
}

// --- the commands

void one_profile() {
  g::XSpace = "2theta";
  profile_fixtures::put_data_profile(1, 3501, 10.f, 0.02f, 0.f, "clean.dat");
  tvar_graphics::plot_remake();
}

TEST(DetectionCommands, DialogsSetTheParametersAndTheListsAreReplaced) {
  ProgramRun run;
  ui_script::step([] {
    one_profile();
    g::ViewXmin = 40.f;  // the view holds three of the four peaks
    g::ViewXmax = 80.f;
    g::NPeaks = 5;
    ui_script::clear_boxes();
  });
  // Cancel: nothing changes.
  ui_script::answer_dialog(dlg::peak_detection::Id, dlg::peak_detection::Cancel);
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([] {
    EXPECT_EQ(g::NPeaks, 5);
    EXPECT_TRUE(ui_script::boxes().empty()) << "a cancel is not shown";
  });
  ui_script::answer_dialog(dlg::peak_detection::Id, dlg::peak_detection::Ok, [] {
    EXPECT_FLOAT_EQ(ui::dialog_current() == 148 ? 1.f : 0.f, 1.f);
    ui_script::now::type_text(dlg::peak_detection::Id, dlg::peak_detection::PeakThreshold, "0.05");
    ui_script::now::type_text(dlg::peak_detection::Id, dlg::peak_detection::Iterations, "2");
    ui_script::now::click_check(dlg::peak_detection::Id, dlg::peak_detection::DoubletsCu, true);
  });
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([] {
    ASSERT_EQ(g::NPeaks, 3);
    EXPECT_NEAR(g::Peaks[0].x, 47.3f, 0.02f);
    EXPECT_NEAR(g::Peaks[2].x, 69.1f, 0.02f);
    EXPECT_NEAR(g::Peaks[0].bkg, 200.f - 0.5f * 47.3f, 3.f);
    EXPECT_FLOAT_EQ(sp::peak_threshold, 0.05f);
    EXPECT_EQ(sp::iterations, 2);
    EXPECT_EQ(sp::PeakSearchType, 2);
    EXPECT_TRUE(fs::exists("peak.aps"));
  });
  // The background dialog shows the shared parameters.
  ui_script::answer_dialog(dlg::background_detection::Id, dlg::background_detection::Ok, [] {
    float t = 0.f;
    int it = 0;
    ui::wdialoggetreal(dlg::background_detection::BkgThreshold, t);
    ui::wdialoggetinteger(dlg::background_detection::Iterations, it);
    EXPECT_FLOAT_EQ(t, 0.05f);
    EXPECT_EQ(it, 2);
  });
  ui_script::command(cmd::PeaksDisable);
  ui_script::command(cmd::BackgroundEnable);
  ui_script::command(cmd::BackgroundAutoDetect);
  ui_script::step([] {
    EXPECT_GE(g::NBackground, 2);
    for (int i = 0; i < g::NBackground; ++i)
      EXPECT_GE(g::Background[static_cast<std::size_t>(i)].x, 40.f);
    EXPECT_TRUE(fs::exists("background.xy"));
    // A view of three points: the search's message in the error box.
    g::ViewXmin = 20.f;
    g::ViewXmax = 20.05f;
    ui_script::clear_boxes();
  });
  ui_script::answer_dialog(dlg::peak_detection::Id, dlg::peak_detection::Ok);
  ui_script::command(cmd::BackgroundDisable);
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([] {
    EXPECT_EQ(g::NPeaks, 3) << "list unchanged";
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_NE(ui_script::boxes()[0].text.find("Not enough data points"), std::string::npos);
  });
  EXPECT_EQ(run.run(), 0);
  sp::peak_threshold = 0.02f;
  sp::iterations = 3;
  sp::PeakSearchType = 1;
  sp::bkg_threshold = 0.05f;
}

TEST(DetectionCommands, TheFoundPeaksGoToTheDicvolFile) {
  ProgramRun run;
  ui_script::step([] { one_profile(); });
  ui_script::answer_dialog(dlg::peak_detection::Id, dlg::peak_detection::Ok);
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
  ui_script::answer_file((run.dir() / "clean.dic04").string());
  ui_script::command(cmd::SavePeaksDicvol);
  ui_script::step([&] {
    ASSERT_EQ(g::NPeaks, 4);
    const auto l = lines((run.dir() / "clean.dic04").string());
    // The last lines of the input file are the peak positions.
    ASSERT_GE(l.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const std::string& r = l[l.size() - 4 + static_cast<std::size_t>(i)];
      EXPECT_NEAR(std::stof(r), g::Peaks[static_cast<std::size_t>(i)].x, 1e-3f) << r;
    }
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(DetectionCommands, EarlierBuildPeaksHoldNoBackground) {
  ProgramRun run(true);
  ui_script::step([] {
    one_profile();
    // A peak picked between two others gets no background of theirs.
    g::NPeaks = 2;
    g::Peaks[0] = {20.f, 100.f, 10.f};
    g::Peaks[1] = {60.f, 100.f, 30.f};
    tvar_mousebehavior::peakdetection_insert_delete(40.f, 500.f, true, false);
    ASSERT_EQ(g::NPeaks, 3);
    EXPECT_NEAR(g::Peaks[1].x, 40.f, 1e-4f);
    EXPECT_EQ(g::Peaks[1].bkg, 0.f);
    // The search's record holds positions and intensities only.
    sp::PkbRecord r;
    sp::automatic_pkb_search(g::ProfileBas[1], 10.f, 80.f, " ", r);
    ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
    EXPECT_EQ(r.n, 4);
    EXPECT_EQ(r.x.size(), 4u);
    EXPECT_TRUE(r.bkg.empty());
  });
  ui_script::answer_dialog(dlg::peak_detection::Id, dlg::peak_detection::Ok);
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([] {
    ASSERT_EQ(g::NPeaks, 4);
    for (int i = 0; i < g::NPeaks; ++i)
      EXPECT_EQ(g::Peaks[static_cast<std::size_t>(i)].bkg, 0.f) << i;
    // The result file is the same as in the later build, backgrounds included.
    const auto l = lines("peak.aps");
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[2], "! peak_position   peak_intensity   background");
    EXPECT_NEAR(std::stof(l[3].substr(30, 15)), 200.f - 0.5f * 28.4f, 8.f);
  });
  EXPECT_EQ(run.run(), 0);
}

// Profile 1 of n points from x0 in steps of `step` with the counts y(x).
// The plot is rebuilt, which empties the lists as a newly loaded profile
// does, or (keep_lists) only drawn again.
void profile_of(int n, float x0, float step, float (*y)(float), bool keep_lists = false) {
  g::XSpace = "2theta";
  profile_fixtures::put_data_profile(1, n, x0, step, 0.f, "many.dat");
  auto& b = g::ProfileBas[1];
  for (std::size_t i = 0; i < b.x.size(); ++i) b.y[i] = y(b.x[i]);
  profile_fixtures::set_limits(b);
  if (keep_lists)
    tvar_graphics::plot_graph2d(g::nperfiles, b.xmin, b.xmax, b.ymin, b.ymax);
  else
    tvar_graphics::plot_remake();
}

// 239 narrow peaks, every half degree from 10.5 to 129.5, on a flat
// background.
float many_peaks(float x) {
  const float d = std::remainder(x - 10.5f, 0.5f) / 0.04f;
  return x < 10.25f || x > 129.75f ? 100.f : 100.f + 1000.f * std::exp(-0.5f * d * d);
}

// A flat background with one peak: every block of the range away from the
// peak is flat background.
float flat_background(float x) {
  const float d = (x - 20.f) / 0.05f;
  return 100.f + 2000.f * std::exp(-0.5f * d * d);
}

void view(float xmin, float xmax) {
  g::ViewXmin = xmin;
  g::ViewXmax = xmax;
}

std::string text_of(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The data lines of a result file as read back.
std::vector<std::array<float, 3>> rows_of(const fs::path& p, int columns) {
  std::vector<std::array<float, 3>> out;
  const auto l = lines(p.string());
  for (std::size_t i = 3; i < l.size(); ++i) {
    std::array<float, 3> r{};
    for (int c = 0; c < columns; ++c)
      r[static_cast<std::size_t>(c)] = std::stof(l[i].substr(static_cast<std::size_t>(15 * c), 15));
    out.push_back(r);
  }
  return out;
}

// The peak file holds the peak list, to the file's five decimals.
void expect_file_holds_the_peaks(const fs::path& dir) {
  const auto peaks = rows_of(dir / "peak.aps", 3);
  ASSERT_EQ(peaks.size(), static_cast<std::size_t>(g::NPeaks));
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_NEAR(peaks[i][0], g::Peaks[i].x, 1e-4f) << i;
    EXPECT_NEAR(peaks[i][1], g::Peaks[i].y, 1e-2f) << i;
  }
}

// The background file holds the background points.
void expect_file_holds_the_background(const fs::path& dir) {
  const auto points = rows_of(dir / "background.xy", 2);
  ASSERT_EQ(points.size(), static_cast<std::size_t>(g::NBackground));
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i][0], g::Background[i].x, 1e-4f) << i;
    EXPECT_NEAR(points[i][1], g::Background[i].y, 1e-2f) << i;
  }
}

TEST(DetectionCommands, ASearchWithoutPeaksKeepsTheSavedPeakFile) {
  ProgramRun run;
  auto saved = std::make_shared<std::string>();
  ui_script::step([] {
    one_profile();
    // Two peaks picked by hand, saved under the name the command proposes.
    g::NPeaks = 2;
    g::Peaks[0] = {30.f, 500.f, 180.f};
    g::Peaks[1] = {40.f, 600.f, 175.f};
  });
  ui_script::answer_file((run.dir() / "peak.aps").string());
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::SavePeaksFree);
  ui_script::step([&run, saved] {
    *saved = text_of(run.dir() / "peak.aps");
    ASSERT_EQ(lines((run.dir() / "peak.aps").string()).size(), 5u);
    // The view starts on the top of a peak: it lies before the first
    // background point, has no background and is rejected.
    view(28.3f, 35.f);
    ui_script::clear_boxes();
  });
  ui_script::answer_dialog(148, 1);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([&run, saved] {
    EXPECT_EQ(g::NPeaks, 0) << "the list is emptied";
    EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
    EXPECT_EQ(text_of(run.dir() / "peak.aps"), *saved) << "the saved list stays";
  });
  EXPECT_EQ(run.run(), 0);
}

TEST(DetectionCommands, RefusedResultsLeaveTheListsAndTheirFilesAsTheyWere) {
  ProgramRun run;
  int background_count = 0;
  ui_script::step([] {
    profile_of(12001, 10.f, 0.01f, many_peaks);
    // The whole scan holds more peaks than the list takes.
    sp::PkbRecord r;
    sp::automatic_pkb_search(g::ProfileBas[1], 10.f, 130.f, " ", r);
    ASSERT_FALSE(sp::err_search) << sp::err_search_mess;
    ASSERT_EQ(r.n, 239);
    view(10.f, 60.f);
  });
  ui_script::answer_dialog(148, 1);
  ui_script::command(cmd::PeaksEnable);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([] {
    ASSERT_EQ(g::NPeaks, 99) << "the peaks of the view";
    ui_script::clear_boxes();
    view(10.f, 130.f);
  });
  ui_script::answer_dialog(148, 1);
  ui_script::command(cmd::PeaksAutoDetect);
  ui_script::step([&run] {
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text, "Max num. peaks: 239 found, at most 200 are kept");
    EXPECT_EQ(g::NPeaks, 99) << "the list stays";
    EXPECT_EQ(lines((run.dir() / "peak.aps").string()).size(), 3u + 99u) << "so does its file";
    // The background points: a block of at least 301 points in each of
    // the 317 blocks of this scan, all flat.
    profile_of(101001, 10.f, 0.001f, flat_background, true);
    view(10.f, 40.f);
    ui_script::clear_boxes();
  });
  ui_script::answer_dialog(149, 1);
  ui_script::command(cmd::PeaksDisable);
  ui_script::command(cmd::BackgroundEnable);
  ui_script::command(cmd::BackgroundAutoDetect);
  ui_script::step([&background_count] {
    ASSERT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
    ASSERT_GE(g::NBackground, 100);
    ASSERT_LE(g::NBackground, g::MaxBackground);
    view(10.f, 112.f);
    sp::PkbRecord r;
    sp::automatic_pkb_search(g::ProfileBas[1], g::ViewXmin, g::ViewXmax, "background", r, 0);
    ASSERT_GT(r.n, g::MaxBackground);
    background_count = r.n;
  });
  ui_script::answer_dialog(149, 1);
  ui_script::command(cmd::BackgroundAutoDetect);
  ui_script::step([&run, &background_count] {
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].text,
              "Max num. points for background: " + std::to_string(background_count) +
                  " found, at most 300 are kept");
    // Both lists are those of the accepted searches, and so are both files.
    EXPECT_EQ(g::NPeaks, 99);
    expect_file_holds_the_peaks(run.dir());
    expect_file_holds_the_background(run.dir());
  });
  EXPECT_EQ(run.run(), 0);
}

// The result files bear the names the peak and background saves propose. A
// list the user saved under that name is replaced only after the export's
// question is answered Yes; "No" keeps the file and the search's result
// still replaces the list. The search's own file is replaced without a
// question, and one saved over it by the user is the user's again.
TEST(DetectionCommands, AListSavedUnderTheSearchsNameIsReplacedOnlyOnYes) {
  struct Case {
    const char* file;
    int enable, insert, save, detect, dialog;
    const int* count;
  };
  const Case cases[] = {
      {"peak.aps", cmd::PeaksEnable, cmd::PeaksInsert, cmd::SavePeaksFree, cmd::PeaksAutoDetect,
       dlg::peak_detection::Id, &g::NPeaks},
      {"background.xy", cmd::BackgroundEnable, cmd::BackgroundInsert, cmd::SaveBackground,
       cmd::BackgroundAutoDetect, dlg::background_detection::Id, &g::NBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramRun run;
    const fs::path file = run.dir() / c.file;
    const std::string question =
        "The file " + file.string() + " exists.\rDo you want to replace it?";
    auto saved = std::make_shared<std::string>();
    auto found = std::make_shared<int>(0);
    auto questions = [question] {
      int n = 0;
      for (const auto& b : ui_script::boxes()) n += b.text == question ? 1 : 0;
      return n;
    };
    // The next command, with the box answered `answer` (0: not at all).
    auto command = [](int id, int answer) {
      ui_script::step([=] {
        ui_script::clear_boxes();
        if (answer) ui_script::answer_box(answer);
      });
      ui_script::command(id);
    };
    auto detect = [&](int answer) {
      ui_script::answer_dialog(c.dialog, 1);
      command(c.detect, answer);
    };
    // Ten points picked with the mouse, saved under the proposed name.
    ui_script::step([] { one_profile(); });
    ui_script::command(c.enable);
    ui_script::command(c.insert);
    for (int i = 0; i < 10; ++i)
      ui_script::step([i] {
        float gx = 0.f, gy = 0.f;
        ui::ipgunitstogrunits(15.f + 6.f * static_cast<float>(i), 150.f, gx, gy);
        ui_script::mouse(ui::MouseMove, 0, gx, gy);
        ui_script::mouse(ui::MouseButDown, 1, gx, gy);
        ui_script::mouse(ui::MouseButUp, 1, gx, gy);
      });
    ui_script::answer_file(file.string());
    command(c.save, 0);
    ui_script::step([&, saved] {
      ASSERT_EQ(*c.count, 10);
      *saved = text_of(file);
      ASSERT_EQ(lines(file.string()).size(), 13u);
    });
    // "No": the file stays, the list holds the result.
    detect(2);
    ui_script::step([&, saved, found] {
      EXPECT_EQ(questions(), 1);
      EXPECT_EQ(ui_script::boxes().size(), 1u) << "no error box after No";
      EXPECT_EQ(text_of(file), *saved);
      *found = *c.count;
      EXPECT_NE(*found, 10) << "the result is on the plot";
    });
    // The default button is "No".
    detect(0);
    ui_script::step([&, saved] {
      ASSERT_EQ(questions(), 1);
      EXPECT_EQ(ui_script::boxes()[0].defbutton, 2);
      EXPECT_EQ(ui_script::boxes()[0].buttons, ui::box::YesNo);
      EXPECT_EQ(text_of(file), *saved);
    });
    // "Yes": the search's result replaces it.
    detect(1);
    ui_script::step([&, found] {
      EXPECT_EQ(questions(), 1);
      EXPECT_EQ(lines(file.string()).size(), 3u + static_cast<std::size_t>(*found));
    });
    // Its own file is replaced without a word...
    detect(0);
    ui_script::step([&, found] {
      EXPECT_TRUE(ui_script::boxes().empty());
      EXPECT_EQ(lines(file.string()).size(), 3u + static_cast<std::size_t>(*found));
    });
    // ...until the user saves the list over it (Yes to the save's own
    // question): then the search asks again, and "No" keeps it.
    ui_script::answer_file(file.string());
    command(c.save, 1);
    ui_script::step([&, saved] { *saved = text_of(file); });
    detect(2);
    ui_script::step([&, saved] {
      EXPECT_EQ(questions(), 1);
      EXPECT_EQ(text_of(file), *saved);
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(ui_script::exhausted());
  }
}

}  // namespace
