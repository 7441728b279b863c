// The settings file: layout, round trip, read errors, write errors and the
// start-up lookup (local before global).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tvar_main.h"
#include "profiles/tvar_io_files.h"
#include "resources/build_variant.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/preferences_fields.h"
#include "support/temp_folder.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace fs = std::filesystem;
namespace g = tvar_param_global;
using tvar_io_files::open_pref_file;
using tvar_io_files::save_pref_file;

namespace {

struct Environment {
  bool always, internal;
  std::string suite, editor, browser, pdf, cif, ps;
  bool operator==(const Environment&) const = default;
};

Environment environment() {
  return {g::AlwaysSaveContext, g::UseInternalEditor, g::SuiteDir,     g::CmdEditor,
          g::CmdBrowser,        g::CmdPdfReader,      g::CmdCifViewer, g::CmdPsViewer};
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void spit(const fs::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary);
  for (const auto& l : lines) out << l << '\n';
}

std::string fixture(const char* name) {
  return std::string(TESSIVAR_FIXTURES) + "/settings/" + name;
}

// Each test runs in a directory of its own, in either build, with the
// configuration of the start sequence.
class SettingsFile : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    build_variant::earlier = GetParam();
    old_cwd_ = fs::current_path();
    // A folder of the case's own: the case's name holds a separator (its
    // parameter's), so a folder named by it would leave its parent behind.
    dir_ = temp_folder::make("tv_settings");
    ASSERT_FALSE(dir_.empty());
    fs::create_directories(dir_ / "suite");
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    g::SuiteDir.clear();
    tvar_initialize::init_configure();
    tvar_initialize::preferences_default();
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    build_variant::earlier = false;
    g::SuiteDir.clear();
  }
  const char* set_name() const { return GetParam() ? "tvpref035.set" : "tvpref036.set"; }
  fs::path local() const { return dir_ / "work" / set_name(); }

  fs::path old_cwd_, dir_;
};

TEST_P(SettingsFile, DefaultsWrittenAndReadBackEqualFieldByField) {
  g::SuiteDir = (dir_ / "suite").string();
  g::CmdCifViewer = "vesta";
  const auto prefs = fields_of(g::Prefs);
  const Environment env = environment();
  int ierr = -1;
  std::string msg;
  save_pref_file(ierr, msg, "global");
  ASSERT_EQ(ierr, 0) << msg;
  const fs::path file = dir_ / "suite" / set_name();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(lines_of(slurp(file)).size(), GetParam() ? 53u : 54u);

  // Scramble everything, then read the file back.
  const g::Preferences kept = g::Prefs;
  g::Prefs = g::Preferences{};
  g::AlwaysSaveContext = true;
  g::UseInternalEditor = false;
  g::SuiteDir = g::CmdEditor = g::CmdBrowser = g::CmdPdfReader = g::CmdCifViewer = g::CmdPsViewer =
      "x";
  if (GetParam()) {
    // The earlier build's record has no contour levels; nothing reads them.
    g::Prefs.ContLevels = kept.ContLevels;
    g::Prefs.ContGranularity = kept.ContGranularity;
    g::Prefs.ContLevelColour = kept.ContLevelColour;
  }
  open_pref_file(file.string(), ierr, msg);
  ASSERT_EQ(ierr, 0) << msg;
  EXPECT_EQ(fields_of(g::Prefs), prefs);
  EXPECT_EQ(environment(), env);
}

TEST_P(SettingsFile, HandWrittenFileGivesTheValuesItNamesAndIsWrittenAlike) {
  int ierr = -1;
  std::string msg;
  const g::Preferences before = g::Prefs;
  open_pref_file(fixture(set_name()), ierr, msg);
  ASSERT_EQ(ierr, 0) << msg;
  const g::Preferences& p = g::Prefs;
  EXPECT_TRUE(g::AlwaysSaveContext);
  EXPECT_FALSE(g::UseInternalEditor);
  EXPECT_EQ(g::SuiteDir, "/opt/mondrake suite");
  EXPECT_EQ(g::CmdEditor, "gedit");
  EXPECT_EQ(g::CmdBrowser, "firefox --new-window");
  EXPECT_EQ(g::CmdPdfReader, "evince");
  EXPECT_EQ(g::CmdCifViewer, "vesta");
  EXPECT_EQ(g::CmdPsViewer, "gv");
  for (int k = 1; k <= 12; ++k) {
    const g::PlotStyle& s = p.ProfStyle[k - 1];
    EXPECT_EQ(s.LineColour, 1000 + k);
    EXPECT_EQ(s.LineType, k % 5 - 1);
    EXPECT_EQ(s.LineWidth, k % 5 + 1);
    EXPECT_EQ(s.MarkerColour, 2000 + k);
    EXPECT_EQ(s.MarkerType, k % 8 + 1);
    EXPECT_EQ(s.MarkerSize, k + 2);
    EXPECT_EQ(s.MarkerMatch, k % 2 == 0);
  }
  EXPECT_EQ(p.TitleSingle, "Single title");
  EXPECT_EQ(p.TitleMulti, "Multi title");
  EXPECT_EQ(p.G2dBackColour, 111);
  EXPECT_EQ(p.G2dForeColour, 222);
  // Line 27 names 333 and F; line 38 (604, T) is what stays.
  EXPECT_EQ(p.ExclRegColour, 604);
  EXPECT_TRUE(p.ShowExclReg);
  EXPECT_EQ(std::vector<int>({p.TitleColour, p.TitlePos, p.TitleFont, p.TitleStyle, p.TitleSize}),
            std::vector<int>({401, 2, 3, 4, 25}));
  EXPECT_EQ(
      std::vector<int>({p.XLabelColour, p.XLabelPos, p.XLabelFont, p.XLabelStyle, p.XLabelSize}),
      std::vector<int>({402, 4, 2, 5, 16}));
  EXPECT_EQ(
      std::vector<int>({p.YLabelColour, p.YLabelPos, p.YLabelFont, p.YLabelStyle, p.YLabelSize}),
      std::vector<int>({403, 10, 4, 9, 17}));
  EXPECT_EQ(std::vector<int>({p.LegendPos, p.LegendFont, p.LegendStyle, p.LegendSize}),
            std::vector<int>({1, 2, 6, 11}));
  EXPECT_EQ(
      std::vector<int>({p.XScaleColour, p.XScaleFormat, p.XScaleFont, p.XScaleStyle, p.XScaleSize}),
      std::vector<int>({501, 1, 3, 7, 13}));
  EXPECT_EQ(
      std::vector<int>({p.YScaleColour, p.YScaleFormat, p.YScaleFont, p.YScaleStyle, p.YScaleSize}),
      std::vector<int>({502, 2, 4, 8, 14}));
  EXPECT_EQ(std::vector<int>(
                {p.YcalcColour, p.YcalcLine, p.YcalcWidth, p.YcalcMarker, p.YcalcMarkerSize}),
            std::vector<int>({601, 1, 2, 3, 6}));
  EXPECT_EQ(
      std::vector<int>({p.YdifColour, p.YdifLine, p.YdifWidth, p.YdifMarker, p.YdifMarkerSize}),
      std::vector<int>({602, 2, 3, 4, 7}));
  EXPECT_EQ(p.ReflColour, 603);
  EXPECT_EQ(p.ReflWidth, 4);
  EXPECT_TRUE(p.LiveRefl);
  EXPECT_TRUE(p.IgnoreExclSides);
  EXPECT_FALSE(p.ExclMatchFore);
  EXPECT_FALSE(p.HideNegative);
  EXPECT_EQ(p.ContTitle, "Contour title");
  EXPECT_EQ(
      std::vector<int>({p.ContBackColour, p.ContForeColour, p.ContMinZColour, p.ContMaxZColour}),
      std::vector<int>({701, 702, 703, 704}));
  EXPECT_EQ(p.ContType, 5);
  if (GetParam()) {
    // the earlier file does not hold them
    EXPECT_EQ(p.ContLevels, before.ContLevels);
    EXPECT_EQ(p.ContGranularity, before.ContGranularity);
  } else {
    EXPECT_EQ(p.ContLevels, 12);
    EXPECT_EQ(p.ContGranularity, 17);
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(p.ContLevelColour[k - 1], 800 + k);
  }
  EXPECT_EQ(p.G3dTitle, "3D title");
  EXPECT_EQ(p.G3dBackColour, 901);
  EXPECT_EQ(p.SurfTitle, "Surface title");
  EXPECT_EQ(
      std::vector<int>({p.SurfBackColour, p.SurfLatticeColour, p.SurfMinZColour, p.SurfMaxZColour}),
      std::vector<int>({911, 912, 913, 914}));
  EXPECT_EQ(p.SurfType, 3);
  EXPECT_EQ(p.QvBackColour, 921);
  EXPECT_EQ(p.QvForeColour, 922);
  EXPECT_FALSE(p.QvHideExcl);
  EXPECT_EQ(p.QvExclFillColour, 923);

  // Written again, the file is the hand-written one byte for byte, except
  // that line 27 repeats the excluded-region values of line 38.
  save_pref_file(ierr, msg, "local");
  ASSERT_EQ(ierr, 0) << msg;
  auto want = lines_of(slurp(fixture(set_name())));
  want[26] = "       111       222       604  T";
  EXPECT_EQ(lines_of(slurp(local())), want);
}

TEST_P(SettingsFile, ChangedSectionTitlesStillReadCompletely) {
  auto lines = lines_of(slurp(fixture(set_name())));
  for (int n : {1, 2, 3, 11, 24, 34, 39}) lines[n - 1] = "edited by hand " + std::to_string(n);
  spit(local(), lines);
  int ierr = -1;
  std::string msg;
  open_pref_file(local().string(), ierr, msg);
  EXPECT_EQ(ierr, 0) << msg;
  EXPECT_EQ(g::Prefs.QvExclFillColour, 923);
}

// A file cut short or with an unreadable value anywhere fails with the
// message of the group of that line; what was read before stays.
TEST_P(SettingsFile, ReadErrorsNameTheGroupOfTheFailingLine) {
  struct Case {
    int line;       // 1-based line that is broken
    bool truncate;  // the file ends before this line; else the line holds a bad value
    const char* message;
  };
  const bool earlier = GetParam();
  const int last = earlier ? 53 : 54;
  std::vector<Case> cases = {
      {1, true, "Error reading line 1 of header"},
      {2, true, "Error reading line 2 of header"},
      {3, true, "Error reading title section enviroment"},
      {4, false, "Error reading enviroment preferences values"},
      {9, true, "Error reading enviroment preferences values"},
      {11, true, "Error reading title section profiles data"},
      {12, false, "Error reading setting of profiles data"},
      {17, false, "Error reading setting of profiles data"},
      {24, true, "Error reading title section graphic 2D"},
      // a line inside a group, not only the group's last one
      {28, false, "Error reading graphic 2D preferences values"},
      {33, false, "Error reading graphic 2D preferences values"},
      {35, false, "Error reading PRF preferences values"},
      {41, true, "Error reading graphic 2D contour preferences values"},
      {41, false, "Error reading graphic 2D contour preferences values"},
      {earlier ? 45 : 46, false, "Error reading graphic 3D preferences values"},
      {earlier ? 46 : 47, true, "Error reading graphic 3D Surface preferences values"},
      {earlier ? 48 : 49, false, "Error reading graphic 3D Surface preferences values"},
      {last - 2, false, "Error reading QuickView preferences values"},
      {last, true, "Error reading QuickView preferences values"},
      {last, false, "Error reading QuickView preferences values"},
  };
  const auto good = lines_of(slurp(fixture(set_name())));
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + (c.truncate ? " missing" : " bad"));
    auto lines = good;
    if (c.truncate) {
      lines.resize(static_cast<std::size_t>(c.line - 1));
    } else {
      lines[static_cast<std::size_t>(c.line - 1)] = "       abc  x";
    }
    spit(local(), lines);
    tvar_initialize::preferences_default();
    int ierr = -1;
    std::string msg;
    open_pref_file(local().string(), ierr, msg);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(msg, c.message);
  }
  // A file that ends after line 40: the values of lines 1 to 40 were read,
  // but a failed file changes nothing, those before the failing line included.
  auto lines = good;
  lines.resize(40);
  spit(local(), lines);
  tvar_initialize::preferences_default();
  g::SuiteDir = "/before/the/read";
  int ierr = -1;
  std::string msg;
  open_pref_file(local().string(), ierr, msg);
  EXPECT_EQ(msg, "Error reading graphic 2D contour preferences values");
  EXPECT_EQ(g::Prefs.ContTitle, "Plot 2D contour multi file");
  EXPECT_EQ(g::Prefs.ExclRegColour, 12632256);
  EXPECT_EQ(g::Prefs.ContBackColour, 14079702);
  EXPECT_EQ(g::SuiteDir, "/before/the/read");
}

// A save that fails part-way (here: the file-size limit, as a full disk would)
// leaves the good file whole; a link in the file's place is replaced, and its
// target is never written.
TEST_P(SettingsFile, FailedSaveKeepsTheOldFileAndLinksAreNotFollowed) {
  g::SuiteDir = dir_.string();
  int ierr = -1;
  std::string msg;
  save_pref_file(ierr, msg, "global");
  ASSERT_EQ(ierr, 0) << msg;
  const fs::path file = dir_ / string_utilities::rtrim(g::PrefFileName);
  const std::string good = slurp(file);
  ASSERT_GT(good.size(), 1000u);

  g::Prefs.TitleMulti = "Changed before a failing save";
  {
    hostile_files::FileSizeLimit full(512);
    ASSERT_TRUE(full.set());
    save_pref_file(ierr, msg, "global");
  }
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(msg, "Error writing setting file\rThe file " + file.string() +
                     " could not be written (file too large): the file as it was is kept.");
  EXPECT_EQ(slurp(file), good);
  for (const auto& e : fs::directory_iterator(dir_))  // no temporary file left behind
    EXPECT_EQ(e.path().filename().string().find(string_utilities::rtrim(g::PrefFileName) + "."),
              std::string::npos)
        << e.path();

  const fs::path target = dir_ / "elsewhere.txt";
  spit(target, {"not a settings file"});
  fs::remove(file);
  fs::create_symlink(target, file);
  save_pref_file(ierr, msg, "global");
  EXPECT_EQ(ierr, 0) << msg;
  EXPECT_EQ(slurp(target), "not a settings file\n");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_NE(slurp(file).find("Changed before a failing save"), std::string::npos);
}

TEST_P(SettingsFile, MissingFileAndUnwritablePlaces) {
  int ierr = -1;
  std::string msg;
  // Each message says which file and why, under its first line.
  open_pref_file((dir_ / "nowhere.set").string(), ierr, msg);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(msg, "Unable to read setting file\rThe file " + (dir_ / "nowhere.set").string() +
                     " cannot be read: it does not exist.");

  const fs::path none = dir_ / "no such dir";
  g::SuiteDir = none.string();
  save_pref_file(ierr, msg, "global");
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(msg, "Unable to write setting file\rThe file " +
                     (none / string_utilities::rtrim(g::PrefFileName)).string() +
                     " cannot be saved: the folder " + none.string() + " does not exist.");

  // A device in the file's place is never written.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  g::SuiteDir = "/dev";
  g::PrefFileName = "full";
  save_pref_file(ierr, msg, "global");
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(msg,
            "Error writing setting file\rThe file /dev/full cannot be saved: it is a device, not a "
            "file.");
}

// In a suite folder that takes no new file, the settings file there is
// written in place; where there is none, the reason is given.
TEST_P(SettingsFile, AFolderThatTakesNoNewFileHasItsSettingsWrittenInPlace) {
  hostile_files::ClosedFolder folder;
  folder.put(set_name(), "old settings\n");
  const std::string dir = folder.dir().string();
  const auto out = folder.run(20, [&] {
    int ierr = -1;
    std::string msg, r;
    g::SuiteDir = dir;
    save_pref_file(ierr, msg, "global");
    r += std::to_string(ierr) + ": " + msg + "\n";
    r += lines_of(slurp(folder.at(set_name()))).at(0) + "\n";
    g::PrefFileName = "other.set";
    save_pref_file(ierr, msg, "global");
    return r + std::to_string(ierr) + ": " + msg;
  });
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out,
            "0: \n<<<<< Preferences setting file >>>>>\n1: Unable to write setting file\r"
            "The file " +
                dir + "/other.set cannot be saved: the folder " + dir +
                " takes no new file (permission denied).");
}

TEST_P(SettingsFile, PlacesOfLocalAndGlobalFiles) {
  int ierr = -1;
  std::string msg;
  // Blank suite directory: the global file goes into the start directory.
  g::StartDir = (dir_ / "suite").string();
  fs::current_path(dir_);
  save_pref_file(ierr, msg, "global");
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(fs::exists(dir_ / "suite" / set_name()));
  // A suite directory of 300 characters is written whole and read back whole.
  std::string longdir = dir_.string() + "/" + std::string(300 - dir_.string().size() - 1, 'd');
  ASSERT_EQ(longdir.size(), 300u);
  g::SuiteDir = longdir;
  save_pref_file(ierr, msg, "local");
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(fs::exists(dir_ / set_name()));
  EXPECT_EQ(g::WorkDir, dir_.string());
  g::SuiteDir.clear();
  open_pref_file((dir_ / set_name()).string(), ierr, msg);
  ASSERT_EQ(ierr, 0) << msg;
  EXPECT_EQ(g::SuiteDir, longdir);
}

// The start sequence looks for the local file first, then the global one;
// a file that cannot be read is reported and the defaults stay in force.
TEST_P(SettingsFile, StartUpReadsLocalBeforeGlobalAndReportsReadErrors) {
  const std::string suite = (dir_ / "suite").string();
  setenv("MONDRAKE", suite.c_str(), 1);
  auto lines = lines_of(slurp(fixture(set_name())));
  lines[4] = suite;  // the settings file's suite directory must exist too
  auto global = lines;
  global[24] = "Global single";
  spit(dir_ / "suite" / set_name(), global);
  auto run = [&] {
    ui_script::use();
    g::SuiteDir.clear();
    return tvar_main::run();
  };

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(g::Prefs.TitleSingle, "Global single");
  EXPECT_TRUE(ui_script::boxes().empty());

  auto local_lines = lines;
  local_lines[24] = "Local single";
  spit(local(), local_lines);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(g::Prefs.TitleSingle, "Local single");
  EXPECT_EQ(g::Prefs.G3dBackColour, 901);

  // A bad value inside the 2-D group (line 29) of the local file.
  local_lines[28] = "   bad";
  spit(local(), local_lines);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(ui_script::boxes().size(), 1u);
  EXPECT_EQ(ui_script::boxes()[0].title, "Loading preferences file");
  EXPECT_EQ(ui_script::boxes()[0].text,
            "ERROR: loading preferences file.\rError reading graphic 2D preferences values\r"
            "Default preferences will be used");
  g::Preferences defaults_read = g::Prefs;
  tvar_initialize::preferences_default();
  EXPECT_EQ(fields_of(defaults_read), fields_of(g::Prefs));
  unsetenv("MONDRAKE");
}

INSTANTIATE_TEST_SUITE_P(Builds, SettingsFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "tessivar035" : "tessivar"; });

}  // namespace
