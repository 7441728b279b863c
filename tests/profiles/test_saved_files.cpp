// The peak, background-point and buffer files saved through the root
// window's commands replace the chosen file all or nothing: a link in its
// place is replaced (its target elsewhere never written), a link that leads
// nowhere gives a file in the chosen folder after the usual question (the
// one question asked), a save that fails (a full disk, a missing folder)
// leaves the old file whole and says why, names of every valid length are
// saved, and a folder that takes no new file has its files written in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "test_file_commands.h"
#include "utilities/whole_files.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
namespace fs = std::filesystem;
using namespace file_commands;

namespace {

// One data-file profile with three peaks and two background points.
void small_table() {
  g::nperfiles = 1;
  g::ProfileBas[1] = g::typebas{};
  g::ProfileBas[1].instrument_text = "  0  - Free format  ";
  g::ProfileAdd[1] = g::typeadd{};
  g::ProfileAdd[1].DirName = "/data";
  g::ProfileAdd[1].FileName = "sample.dat";
  g::ProfileAdd[1].ProfKind = "DATA";
  g::NPeaks = 3;
  g::Peaks[0] = {10.5f, 100.0f, 5.0f};
  g::Peaks[1] = {20.25f, 50.0f, 5.0f};
  g::Peaks[2] = {30.0f, 25.0f, 5.0f};
  g::NBackground = 2;
  g::Background[0] = {5.0f, 12.5f};
  g::Background[1] = {40.0f, 8.25f};
}

struct Saver {
  int command;
  const char* name;      // the file chosen
  const char* written;   // a text the saved file holds
  const char* question;  // the title of the overwrite question
};
const Saver kSavers[] = {
    {cmd::SavePeaksFree, "peak.aps", "! peak_position", "Over Write this file?"},
    {cmd::SaveBackground, "background.xy", "! Position      Background_value",
     "Over Write this file?"},
    {cmd::SaveBufferFile, "set.buf", "/data/sample.dat", "Over Write BUF file?"},
};

// The titles of the boxes after the start sequence.
std::vector<std::string> box_titles() {
  std::vector<std::string> v;
  for (const auto& b : ui_script::boxes())
    if (b.title != "Warning" && b.title != "Loading preferences file") v.push_back(b.title);
  return v;
}

}  // namespace

TEST(SavedFiles, LinksInTheChosenPlaceAreReplacedNotFollowed) {
  for (const Saver& s : kSavers) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (dangling ? ", a link that leads nowhere" : ", a link"));
      ProgramRun run;
      const fs::path chosen = run.dir() / "chosen" / s.name;
      const fs::path target = run.dir() / "elsewhere" / s.name;
      fs::create_directories(chosen.parent_path());
      fs::create_directories(target.parent_path());
      if (!dangling) run.write("elsewhere/" + std::string(s.name), "the link's target\n");
      fs::create_symlink(target, chosen);
      ui_script::step([&] {
        small_table();
        mode_of_save(s.command);
        ui_script::answer_file(chosen.string());
        ui_script::answer_box(1);  // Yes, overwrite
      });
      ui_script::command(s.command);
      ui_script::step([&] {
        // What stands in the chosen place is asked about, and replaced.
        EXPECT_EQ(box_titles(), std::vector<std::string>{s.question});
        EXPECT_EQ(boxes_after_start(),
                  std::vector<std::string>{"The file exist,\rDo you want overwrite it?"});
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chosen)));
        EXPECT_NE(read_text(chosen).find(s.written), std::string::npos) << read_text(chosen);
        if (dangling)
          EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "made outside the folder";
        else
          EXPECT_EQ(read_text(target), "the link's target\n");
      });
      run.run();
    }
  }
}

namespace {

// Every save of the root window's file commands, with what the DICVOL04
// save asks first.
struct AnySaver {
  const char* what;
  int command;
  const char* written;
  const char* unwritable;
  bool dicvol;
};
const AnySaver kEverySaver[] = {
    {"peaks, free format", cmd::SavePeaksFree, "! peak_position",
     "Unable to write peaks data file!", false},
    {"peaks, DICVOL04", cmd::SavePeaksDicvol, "# Input file for WDICVOL04",
     "Unable to write peaks data file!", true},
    {"background", cmd::SaveBackground, "! Position      Background_value",
     "Unable to write background points data file!", false},
    {"buffer", cmd::SaveBufferFile, "/data/sample.dat", "Unable to write buffer file!", false},
};

// Queues the answers of one save to `file` (Yes to the overwrite question
// when it is there) and the command itself.
void save_to(const AnySaver& s, const std::string& file) {
  ui_script::step([&s, file] {
    small_table();
    mode_of_save(s.command);
    if (s.dicvol) ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
    ui_script::answer_file(file);
    if (fs::exists(fs::symlink_status(file))) ui_script::answer_box(1);
    if (s.dicvol) ui_script::answer_box(2);  // do not run DICVOL04
  });
  ui_script::command(s.command);
}

}  // namespace

// A save that fails leaves the old file whole and nothing beside it, and its
// box says, under the command's message, which file and why: a full disk
// (a file-size limit stands for one, for root too), a folder that does not
// exist, a folder in the file's place.
TEST(SavedFiles, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  struct Failure {
    const char* what;
    const char* file;  // below the run directory
    bool full;         // the disk fills up
    std::string reason;
  };
  const Failure failures[] = {
      {"a full disk", "saved", true,
       "The file <dir>/saved could not be written (file too large): the file as it was is "
       "kept."},
      {"no such folder", "no/such/saved", false,
       "The file <dir>/no/such/saved cannot be saved: the folder <dir>/no/such does not exist."},
      {"a folder in the place", "taken", false,
       "The file <dir>/taken cannot be saved: it is a folder, not a file."},
  };
  for (const AnySaver& s : kEverySaver) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(std::string(s.what) + ", " + f.what);
      ProgramRun run;
      const std::string old = "the file saved before\n";
      run.write("saved", old);
      fs::create_directory(run.dir() / "taken");
      const fs::path file = run.dir() / f.file;
      hostile_files::FileSizeLimit full;
      if (f.full)
        ui_script::step([&] {
          full.impose(16);
          EXPECT_TRUE(full.set());
        });
      save_to(s, file.string());
      ui_script::step([&] {
        full.lift();
        std::vector<std::string> want;
        if (fs::exists(file)) want.push_back("The file exist,\rDo you want overwrite it?");
        std::string reason = f.reason;
        for (std::size_t at; (at = reason.find("<dir>")) != std::string::npos;)
          reason.replace(at, 5, run.dir().string());
        want.push_back(std::string(s.unwritable) + "\r" + reason);
        EXPECT_EQ(boxes_after_start(), want);
        EXPECT_EQ(read_text(run.dir() / "saved"), old);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(run.dir())) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"saved", "taken"})) << "nothing new beside it";
      });
      run.run();
      full.lift();
    }
  }
}

// Replacing a file is asked once, by the program: the chooser asks nothing
// of its own (the flag of its question is off).
TEST(SavedFiles, ReplacingAFileIsAskedOnce) {
  for (const AnySaver& s : kEverySaver) {
    SCOPED_TRACE(s.what);
    ProgramRun run;
    const std::string file = run.write("saved", "the file saved before\n");
    save_to(s, file);
    ui_script::step([&] {
      ASSERT_FALSE(ui_script::choosers().empty());
      const ui_script::ChooserRecord& c = ui_script::choosers().back();
      EXPECT_EQ(c.result, file);
      EXPECT_EQ(c.flags & 1, 1) << "a save chooser";
      EXPECT_FALSE(c.asked_to_replace) << "flags " << c.flags;
      EXPECT_EQ(count_box("The file exist,\rDo you want overwrite it?"), 1);
      EXPECT_NE(read_text(file).find(s.written), std::string::npos);
    });
    run.run();
  }
}

TEST(SavedFiles, TheLongestNamesAreSaved) {
  for (const AnySaver& s : kEverySaver) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(std::string(s.what) + (exists ? ", replacing a file" : ", a new file"));
      ProgramRun run;
      const std::string name(255, 'n');
      const fs::path file = run.dir() / name;
      if (exists) run.write(name, "the file saved before\n");
      save_to(s, file.string());
      ui_script::step([&] {
        std::vector<std::string> boxes = boxes_after_start();
        if (!boxes.empty() && boxes.front() == "The file exist,\rDo you want overwrite it?")
          boxes.erase(boxes.begin());
        if (s.dicvol && !boxes.empty()) boxes.pop_back();  // run DICVOL04?
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_NE(read_text(file).find(s.written), std::string::npos);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(run.dir())) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{name}) << "nothing new beside it";
      });
      run.run();
    }
  }
}

// In a folder that takes no new file, a file already there is written in
// place after the overwrite question, which says so (nothing new is made
// beside it), and a
// new file cannot be saved: the box says exactly why.
TEST(SavedFiles, AFolderThatTakesNoNewFileIsWrittenInPlaceOrNamed) {
  for (const AnySaver& s : kEverySaver) {
    SCOPED_TRACE(s.what);
    hostile_files::ClosedFolder folder;
    folder.put("saved", "the file saved before\n");
    const std::string saved = folder.at("saved"), fresh = folder.at("fresh");
    const std::string dir = folder.dir().string();
    const auto out = folder.run(30, [&] {
      std::string r;
      {
        ProgramRun run;
        save_to(s, saved);
        run.run();
        for (const auto& b : boxes_after_start())
          if (b.rfind("The file exist,", 0) == 0) r += "asked: " + b + "\n";
        r += "saved: " +
             std::string(read_text(saved).find(s.written) != std::string::npos ? "the new text"
                                                                               : read_text(saved)) +
             "\n";
      }
      ProgramRun run;
      save_to(s, fresh);
      ui_script::step([&] {
        for (const auto& b : boxes_after_start())
          if (b.rfind("Do you want", 0) != 0) r += "box: " + b + "\n";
      });
      run.run();
      return r;
    });
    ASSERT_TRUE(out.has_value());
    // The question says that the file is written in place.
    EXPECT_EQ(*out, "asked: The file exist,\rDo you want overwrite it?\rIts folder " + dir +
                        " takes no new file (permission denied): the file will be written in "
                        "place, its old text kept in " +
                        whole_files::kept_folder() +
                        " until the new text is whole.\n"
                        "saved: the new text\nbox: " +
                        std::string(s.unwritable) + "\rThe file " + fresh +
                        " cannot be saved: the folder " + dir +
                        " takes no new file (permission denied).\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder.dir())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"saved"});
  }
}
