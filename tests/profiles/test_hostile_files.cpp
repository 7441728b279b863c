// A pipe, a directory, a link to /dev/zero and a link that leads nowhere in
// the place of every file the program reads at start-up (the settings file,
// the recent-files list) and through its file commands (data, profile, raw
// and buffer files, the lines of a buffer file, recent-files entries): each
// is refused with the message a file that cannot be opened gets and the
// door's reason, never as a missing file, nothing is loaded, and the run
// ends. Every run is bounded: one that waits on a pipe or reads /dev/zero
// for ever fails its case instead of stopping the suite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"
#include "test_file_commands.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace cmd = command_ids;
namespace g = tvar_param_global;
namespace fs = std::filesystem;
using namespace file_commands;
using hostile_files::Kind;

namespace {

constexpr int kBound = 10;  // seconds for one run of the program

const char* const kNoPrefs = "ERROR: No preferences file.\rDefault preferences will be used";

// The reader's message for the thing of kind k at `path`, with the door's
// reason.
std::string unreadable(Kind k, const std::string& path) {
  return "Unable to read setting file\rThe file " + path +
         " cannot be read: " + hostile_files::refusal(k) + ".";
}

// What a run leaves: the boxes, the table's count and the recent-files list.
std::string state_report(int profiles, const std::vector<std::string>& boxes) {
  std::string r = "profiles: " + std::to_string(profiles);
  for (const auto& b : boxes) r += "\nbox: " + b;
  return r;
}

std::string recent_report() {
  std::string r;
  for (const auto& e : g::RecentFiles) r += "[" + string_utilities::rtrim(e) + "]";
  return r;
}

// The texts with the run's directory written as <dir>.
std::vector<std::string> in_run(const ProgramRun& run, std::vector<std::string> texts) {
  const std::string dir = run.dir().string();
  for (std::string& b : texts)
    for (std::size_t at; (at = b.find(dir)) != std::string::npos;)
      b.replace(at, dir.size(), "<dir>");
  return texts;
}

// The program started with `kind` in the place of the start directory's
// file `name`: the boxes of the start sequence and the recent-files list.
std::string start_with(Kind kind, const std::string& name) {
  ProgramRun run;
  hostile_files::make(kind, run.dir() / name);
  std::string out;
  ui_script::step([&] {
    out = state_report(g::nperfiles, in_run(run, box_texts())) + "\nrecent: " + recent_report();
  });
  run.run();
  return out;
}

// The boxes after those of the start, with the run's directory written as
// <dir>.
std::vector<std::string> boxes_in(const ProgramRun& run) {
  return in_run(run, boxes_after_start());
}

// The hostile file of kind k as a command of the file menu meets it.
std::string hostile_name(Kind k, const std::string& ext) {
  return "hostile" + std::to_string(static_cast<int>(k)) + ext;
}

// One command per kind of hostile file, all in one run: `queue` puts the
// answers and the command for the file at `path`.
std::string commands_on_hostile_files(
    const std::string& ext, const std::function<void(ProgramRun&, const std::string&)>& queue) {
  ProgramRun run;
  for (const Kind k : hostile_files::kAllKinds) {
    const fs::path p = run.dir() / "in" / hostile_name(k, ext);
    hostile_files::make(k, p);
    queue(run, p.string());
  }
  std::string out;
  ui_script::step([&] { out = state_report(g::nperfiles, boxes_in(run)); });
  run.run();
  return out;
}

// The door's sentence for the hostile file of kind k of the file menu.
std::string door(Kind k, const std::string& ext) {
  return "The file <dir>/in/" + hostile_name(k, ext) +
         " cannot be read: " + hostile_files::refusal(k) + ".";
}

// The boxes a data file of kind k gives: that of a file that cannot be
// opened, a link to nothing too, with the door's reason.
std::string data_file_box(Kind k) {
  const std::string name = hostile_name(k, ".dat");
  return "ERROR Opening file: " + name + "\r Error opening the file: <dir>/in/" + name + "\r" +
         door(k, ".dat");
}

// A profile or raw file's: the reader's line for a file it cannot open,
// and the door's reason on the line after it.
std::string profile_file_box(Kind k, const std::string& ext) {
  return "Error open file\r" + door(k, ext);
}

}  // namespace

TEST(HostileFiles, SettingsFileAndRecentFilesListAtStartUp) {
  for (const Kind k : hostile_files::kAllKinds) {
    SCOPED_TRACE(hostile_files::name(k));
    // Whatever stands at the settings file's name is read, and refused with
    // the reason: never taken for a missing file. A link that leads to no
    // file is no file: no settings are read, and the box says what stands
    // there.
    const auto settings =
        hostile_files::bounded_run(kBound, [&] { return start_with(k, "tvpref036.set"); });
    ASSERT_TRUE(settings.has_value()) << "the start-up did not end";
    const std::string settings_box =
        k == Kind::dangling
            ? "ERROR: No preferences file.\rThe file <dir>/tvpref036.set cannot be read: " +
                  hostile_files::refusal(k) + ".\rDefault preferences will be used"
            : "ERROR: loading preferences file.\r" + unreadable(k, "<dir>/tvpref036.set") +
                  "\rDefault preferences will be used";
    EXPECT_EQ(*settings, state_report(0, {"Mondrake path not found...", settings_box}) +
                             "\nrecent: [-][-][-][-][-]");

    // What stands at the list's name and is no file, which the save at exit
    // refuses, is said at start; a link there the save replaces.
    const auto recent =
        hostile_files::bounded_run(kBound, [&] { return start_with(k, "tessivar.mlf"); });
    ASSERT_TRUE(recent.has_value()) << "the start-up did not end";
    std::vector<std::string> boxes;
    if (k == Kind::pipe || k == Kind::directory)
      boxes.push_back(
          "ERROR: The recent-files list could not be read.\rThe file <dir>/tessivar.mlf cannot be "
          "read: " +
          hostile_files::refusal(k) + ".");
    boxes.insert(boxes.end(), {"Mondrake path not found...", kNoPrefs});
    EXPECT_EQ(*recent, state_report(0, boxes) + "\nrecent: [-][-][-][-][-]");
  }
}

// The reader of the settings file itself, called on each: it returns its
// message and never throws, waits or reads without end.
TEST(HostileFiles, SettingsReaderRefusesEachWithItsMessage) {
  const fs::path dir = temp_folder::make("tessivar-hostile");
  const auto out = hostile_files::bounded_run(kBound, [&] {
    std::string r;
    for (const Kind k : hostile_files::kAllKinds) {
      const fs::path p = dir / ("settings" + std::to_string(static_cast<int>(k)));
      hostile_files::make(k, p);
      int ierr = -1;
      std::string message;
      tvar_io_files::open_pref_file(p.string(), ierr, message);
      r += std::to_string(ierr) + " " + message + "\n";
    }
    return r;
  });
  fs::remove_all(dir);
  ASSERT_TRUE(out.has_value()) << "the reader did not return";
  std::string want;
  for (const Kind k : hostile_files::kAllKinds)
    want += "1 " +
            unreadable(k, (dir / ("settings" + std::to_string(static_cast<int>(k)))).string()) +
            "\n";
  EXPECT_EQ(*out, want);
}

TEST(HostileFiles, FileCommandsRefuseEachAndLoadNothing) {
  struct Case {
    const char* what;
    const char* ext;
    std::function<void(ProgramRun&, const std::string&)> queue;
    std::function<std::vector<std::string>(Kind)> boxes;
  };
  const auto recent_entry = [](const std::string& path, bool missing) {
    ui_script::step([path] {
      g::RecentFiles[0] = text_model::cut(path, 200);
      tvar_initialize::menulistfileupdate();  // as the list shows it
    });
    if (missing) ui_script::step([] { ui_script::answer_box(1); });  // "File not exist...": go on
    ui_script::command(cmd::RecentFile1);
  };
  // Asked about only where nothing stands at the name: a link that leads
  // nowhere is read, and refused with the reason.
  const auto nothing_at = [](const std::string& p) { return !fs::exists(fs::symlink_status(p)); };
  const auto buffer_boxes = [](Kind k) {
    return std::vector<std::string>{"Unable to read buffer file \r" + door(k, ".buf")};
  };
  const Case cases[] = {
      {"Open data file", ".dat",
       [](ProgramRun&, const std::string& p) {
         ui_script::answer_file(p);
         ui_script::command(cmd::OpenPatternFile);
       },
       [](Kind k) { return std::vector<std::string>{data_file_box(k)}; }},
      {"Open profile file", ".prf",
       [](ProgramRun&, const std::string& p) {
         ui_script::answer_file(p);
         ui_script::command(cmd::OpenProfileFile);
       },
       [](Kind k) { return std::vector<std::string>{profile_file_box(k, ".prf")}; }},
      {"Open raw file", ".3t2",
       [](ProgramRun&, const std::string& p) {
         ui_script::answer_file(p);
         ui_script::command(cmd::OpenRawDataFile);
       },
       [](Kind k) { return std::vector<std::string>{profile_file_box(k, ".3t2")}; }},
      {"Open buffer file", ".buf",
       [&](ProgramRun&, const std::string& p) {
         ui_script::answer_file(p);
         if (nothing_at(p)) ui_script::step([] { ui_script::answer_box(1); });
         ui_script::command(cmd::OpenBufferFile);
       },
       buffer_boxes},
      {"a line of a buffer file", ".dat",
       [](ProgramRun& run, const std::string& p) {
         const std::string list = run.write("list" + p.substr(p.size() - 5, 1) + ".buf", p + "\n");
         ui_script::answer_file(list);
         ui_script::command(cmd::OpenBufferFile);
       },
       [](Kind k) { return std::vector<std::string>{data_file_box(k)}; }},
      {"a recent-files entry of a data file", ".dat",
       [&](ProgramRun&, const std::string& p) { recent_entry(p, false); },
       [](Kind k) { return std::vector<std::string>{data_file_box(k)}; }},
      {"a recent-files entry of a profile file", ".prf",
       [&](ProgramRun&, const std::string& p) { recent_entry(p, false); },
       [](Kind k) { return std::vector<std::string>{profile_file_box(k, ".prf")}; }},
      {"a recent-files entry of a buffer file", ".buf",
       [&](ProgramRun&, const std::string& p) { recent_entry(p, nothing_at(p)); }, buffer_boxes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = hostile_files::bounded_run(
        kBound, [&] { return commands_on_hostile_files(c.ext, c.queue); });
    ASSERT_TRUE(out.has_value()) << "the commands did not end";
    std::vector<std::string> want;
    for (const Kind k : hostile_files::kAllKinds)
      for (const auto& b : c.boxes(k)) want.push_back(b);
    EXPECT_EQ(*out, state_report(0, want));
  }
}
