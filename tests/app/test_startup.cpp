// Start-up: identity, root window, the boxes of the start sequence, the
// suite directory, the recent-files menu, and leaving the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;

namespace {

bool has_box(const std::string& title, const std::string& text) {
  for (const auto& b : ui_script::boxes())
    if (b.title == title && b.text == text) return true;
  return false;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Startup, RootWindowAndEmptyState) {
  ProgramRun run;
  ui_script::step([] {
    EXPECT_EQ(ui::window_title(0), "Tessivar-2006 Version: 0.36b");
    EXPECT_EQ(ui::window_menu(0), 30001);
    EXPECT_EQ(ui::window_toolbars(0), (std::array<int, 4>{30101, 0, 0, 0}));
    auto status = ui::window_status(0);
    ASSERT_EQ(status.size(), 5u);
    EXPECT_EQ(status[4], "none");
    EXPECT_EQ(g::PlotMode, "none");
    EXPECT_EQ(g::XSpace, "----");
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_EQ(g::PrefFileName, "tvpref036.set");
    EXPECT_EQ(g::RecentFileName, "tessivar.mlf");
    EXPECT_EQ(g::PathSep, "/");
    EXPECT_EQ(g::ExeRefine, "mdxq");
    EXPECT_EQ(g::CmdEditor, "kwrite");
    EXPECT_TRUE(g::UseInternalEditor);
    EXPECT_FALSE(ui::message_enabled(ui::MouseButDown));
    EXPECT_FALSE(ui::message_enabled(ui::MouseMove));
    // The start picture: the four texts on the (150, 200, 150) background.
    const ui::Picture& pic = ui::window_picture(0);
    ASSERT_FALSE(pic.prims.empty());
    EXPECT_EQ(pic.prims[0].type, ui::PrimType::Clear);
    EXPECT_EQ(pic.prims[0].colour, static_cast<std::uint32_t>(ui::wrgb(150, 200, 150)));
    std::vector<std::string> texts;
    for (const auto& p : pic.prims)
      if (p.type == ui::PrimType::Text) {
        texts.push_back(p.text);
        EXPECT_EQ(p.colour, static_cast<std::uint32_t>(ui::wrgb(0, 0, 255)));
        EXPECT_EQ(p.align, 1);
        EXPECT_NEAR(p.pts[0].x, pic.width / 2.0, 1.0);
      }
    EXPECT_EQ(texts, (std::vector<std::string>{"Tessivar-2006", "a Powder Diffraction graphic tool",
                                               "for Windows, Linux and MacOS",
                                               "Version: 0.36b  February - 2006"}));
  });
  run.run();
  EXPECT_TRUE(ui_script::exhausted());
}

TEST(Startup, EarlierBuildIdentity) {
  ProgramRun run(true);
  ui_script::step([] {
    EXPECT_EQ(ui::window_title(0), "Tessivar-2006 Version: 0.35b");
    EXPECT_EQ(g::PrefFileName, "tvpref035.set");
  });
  run.run();
}

TEST(Startup, WithoutSuiteOrSettingsTheUserIsTold) {
  ProgramRun run;
  run.run();
  EXPECT_TRUE(has_box("Warning", "Mondrake path not found..."));
  EXPECT_TRUE(has_box("Loading preferences file",
                      "ERROR: No preferences file.\rDefault preferences will be used"));
  EXPECT_EQ(g::SuiteDir, "");
  int warnings = 0;
  for (const auto& b : ui_script::boxes())
    if (b.text == "Mondrake path not found...") ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST(Startup, SuiteDirectoryAndControlFile) {
  struct Case {
    std::string first, second;
    bool two_lines;
    std::string expected;  // with {S} for the suite directory
  };
  const Case cases[] = {
      {"/data/", "run1.pcr", true, "/data/run1.pcr"},
      {"/data/", "/other/run2.pcr", true, "/other/run2.pcr"},
      {"/data/", "", false, ""},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    std::filesystem::create_directories(run.dir() / "suite");
    std::ofstream(run.dir() / "suite" / "mondrake.dir") << c.first << "\n"
                                                        << (c.two_lines ? c.second + "\n" : "");
    std::string suite = (run.dir() / "suite").string() + "/";
    setenv("MONDRAKE", suite.c_str(), 1);
    run.run();
    EXPECT_EQ(g::SuiteDir, (run.dir() / "suite").string()) << "one trailing separator removed";
    EXPECT_EQ(string_utilities::rtrim(g::PcrFile), c.expected) << c.first << " | " << c.second;
    EXPECT_FALSE(has_box("Warning", "Mondrake path not found..."));
    unsetenv("MONDRAKE");
  }
}

// What stands in the place of the suite file and is no file is never waited
// on or read: a pipe or a device exists but cannot be opened (the error box
// of a suite file that cannot be opened), a folder or a link to nothing is
// no suite file (nothing is said); the start sequence goes on to its next
// box either way.
TEST(Startup, ASuiteFileThatIsNoFileNeitherStopsNorIsRead) {
  using hostile_files::Kind;
  const char* const kNoPrefs = "ERROR: No preferences file.\rDefault preferences will be used";
  const std::pair<Kind, std::string> cases[] = {
      {Kind::pipe, std::string("The file: mondrake.dir, cannot be opened!|") + kNoPrefs},
      {Kind::dev_zero, std::string("The file: mondrake.dir, cannot be opened!|") + kNoPrefs},
      {Kind::directory, kNoPrefs},
      {Kind::dangling, kNoPrefs},
  };
  for (const auto& [kind, boxes] : cases) {
    SCOPED_TRACE(hostile_files::name(kind));
    const auto out = hostile_files::bounded_run(20, [kind = kind] {
      ProgramRun run;
      hostile_files::make(kind, run.dir() / "suite" / "mondrake.dir");
      setenv("MONDRAKE", (run.dir() / "suite").c_str(), 1);
      run.run();
      unsetenv("MONDRAKE");
      std::string r;
      for (const auto& b : ui_script::boxes()) r += (r.empty() ? "" : "|") + b.text;
      return r + "\nPcrFile: [" + string_utilities::rtrim(g::PcrFile) + "]";
    });
    ASSERT_TRUE(out.has_value()) << "the start sequence stopped";
    EXPECT_EQ(*out, boxes + "\nPcrFile: []");
  }
}

TEST(Startup, SettingsFileFoundLocallyIsRead) {
  ProgramRun run;
  run.write("tvpref036.set", "<<<<< Preferences setting file >>>>>\n");
  run.run();
  EXPECT_FALSE(has_box("Loading preferences file",
                       "ERROR: No preferences file.\rDefault preferences will be used"));
  // Whatever the reader says of this short file, it was the local file that
  // was read, and the defaults are in force afterwards.
  EXPECT_EQ(g::Prefs.TitleMulti, "Plot multi file");
}

namespace {

// A whole settings file of the default preferences with the title size
// `size`, which tells it from the others and from the defaults (20).
std::string settings_of_title_size(int size) {
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir = temp_folder::make("tessivar-settings");
  std::filesystem::current_path(dir);
  g::PathSep = "/";
  g::PrefFileName = "tvpref036.set";
  tvar_initialize::preferences_default();
  g::Prefs.TitleSize = size;
  int ierr = 1;
  std::string message;
  tvar_io_files::save_pref_file(ierr, message, "local");
  const std::string text = read_file(dir / "tvpref036.set");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  return text;
}

}  // namespace

// The settings file looked for at start, local (the current folder) and
// then global (the suite folder): a link that leads to no file is no file,
// so the global file is read where the local name holds one; where no file
// is read the box says what stands at each name. Whatever else stands at
// the local name is read, and refused with the reason, as before.
TEST(Startup, ALinkToNothingAtASettingsNameIsNoSettingsFile) {
  enum class At { nothing, link_to_nothing, file, folder };
  struct Case {
    const char* what;
    At local, global;
    int title_size;   // in force after the start: local 11, global 22, defaults 20
    std::string box;  // the box titled "Loading preferences file"; <dir> the run's
  };
  const std::string none = "ERROR: No preferences file.\r";
  const std::string defaults = "Default preferences will be used";
  const auto link = [](const char* file) {
    return std::string("The file <dir>/") + file +
           " cannot be read: it is a link to a file that does not exist.\r";
  };
  const Case cases[] = {
      {"a link to nothing here, a file in the suite", At::link_to_nothing, At::file, 22, ""},
      {"a link to nothing here, none in the suite", At::link_to_nothing, At::nothing, 20,
       none + link("tvpref036.set") + defaults},
      {"links to nothing here and in the suite", At::link_to_nothing, At::link_to_nothing, 20,
       none + link("tvpref036.set") + link("suite/tvpref036.set") + defaults},
      {"none here, a link to nothing in the suite", At::nothing, At::link_to_nothing, 20,
       none + link("suite/tvpref036.set") + defaults},
      {"a file here, a link to nothing in the suite", At::file, At::link_to_nothing, 11, ""},
      {"a folder here, a file in the suite", At::folder, At::file, 20,
       "ERROR: loading preferences file.\rUnable to read setting file\rThe file "
       "<dir>/tvpref036.set cannot be read: it is a folder, not a file.\r" +
           defaults},
  };
  const std::string local_text = settings_of_title_size(11);
  const std::string global_text = settings_of_title_size(22);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    const auto lay = [&](At at, const std::filesystem::path& p, const std::string& text) {
      std::filesystem::create_directories(p.parent_path());
      if (at == At::link_to_nothing) hostile_files::make(hostile_files::Kind::dangling, p);
      if (at == At::folder) hostile_files::make(hostile_files::Kind::directory, p);
      if (at == At::file) std::ofstream(p) << text;
    };
    lay(c.local, run.dir() / "tvpref036.set", local_text);
    lay(c.global, run.dir() / "suite" / "tvpref036.set", global_text);
    setenv("MONDRAKE", (run.dir() / "suite").c_str(), 1);
    int title_size = 0;
    ui_script::step([&] { title_size = g::Prefs.TitleSize; });
    run.run();
    unsetenv("MONDRAKE");
    EXPECT_EQ(title_size, c.title_size);
    EXPECT_EQ(boxes_titled("Loading preferences file", run.dir()), c.box);
    EXPECT_EQ(boxes_titled("Error Message", run.dir()), "");
    // Nothing was made at a link's target.
    EXPECT_FALSE(std::filesystem::exists(run.dir() / "no such file"));
    EXPECT_FALSE(std::filesystem::exists(run.dir() / "suite" / "no such file"));
  }
}

TEST(Startup, RecentFilesMenu) {
  {
    ProgramRun run;
    ui_script::step([] {
      const int ids[5] = {cmd::RecentFile1, cmd::RecentFile2, cmd::RecentFile3, cmd::RecentFile4,
                          cmd::RecentFile5};
      for (int n = 1; n <= 5; ++n) {
        auto item = ui::menu_item(ids[n - 1]);
        EXPECT_EQ(item.text, std::to_string(n) + ". <Empty>");
        EXPECT_FALSE(item.enabled);
      }
    });
    run.run();
  }
  {
    ProgramRun run;
    run.write("tessivar.mlf", "/data/a.dat\n/data/b.prf\n");
    ui_script::step([] {
      EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. /data/a.dat");
      EXPECT_TRUE(ui::menu_item(cmd::RecentFile1).enabled);
      EXPECT_EQ(ui::menu_item(cmd::RecentFile2).text, "2. /data/b.prf");
      EXPECT_EQ(ui::menu_item(cmd::RecentFile3).text, "3. <Empty>");
      EXPECT_FALSE(ui::menu_item(cmd::RecentFile3).enabled);
    });
    run.run();
  }
}

TEST(Startup, ExitAsksAndWritesTheRecentFiles) {
  struct Case {
    bool close_box;  // through the window's close box instead of the menu
    int answer;      // 1 Yes, 2 No
  };
  for (Case c : {Case{false, 2}, Case{false, 1}, Case{true, 2}, Case{true, 1}}) {
    ProgramRun run;
    if (c.close_box) {
      ui_script::close_request(0);
    } else {
      ui_script::command(cmd::Exit);
    }
    // The two start-up boxes (no suite directory, no settings file) are
    // closed with OK.
    int rc = 0;
    ui_script::answer_box(1);
    ui_script::answer_box(1);
    ui_script::answer_box(c.answer);
    rc = run.run();
    const auto& boxes = ui_script::boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Exit");
    EXPECT_EQ(boxes.back().text, "Are you sure?");
    EXPECT_EQ(boxes.back().buttons, 3);
    EXPECT_EQ(boxes.back().icon, 2);
    EXPECT_EQ(boxes.back().defbutton, 2);
    bool written = std::filesystem::exists(run.dir() / "tessivar.mlf");
    if (c.answer == 1) {
      EXPECT_FALSE(ui_script::exhausted()) << "the program ended itself";
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(written);
      EXPECT_EQ(read_file(run.dir() / "tessivar.mlf"), "-\n-\n-\n-\n-\n");
      EXPECT_FALSE(ui::window_open(0));
    } else {
      EXPECT_TRUE(ui_script::exhausted()) << "No goes on until the script ends";
      EXPECT_FALSE(written);
      EXPECT_TRUE(ui::window_open(0));
    }
  }
}
