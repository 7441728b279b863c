// The peak, background-point and buffer files saved through the root
// window's commands replace the chosen file all or nothing: a link in its
// place is replaced (its target elsewhere never written), a link that leads
// nowhere gives a file in the chosen folder after the usual question, and a
// save stopped part-way (a full disk) leaves the old file whole and says so.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"

namespace cmd = command_ids;
namespace g = tvar_param_global;
namespace fs = std::filesystem;
using namespace file_commands;

namespace {

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  const char* name;        // the file chosen
  const char* written;     // a text the saved file holds
  const char* unwritable;  // the box of a failed save
  const char* question;    // the title of the overwrite question
};
const Saver kSavers[] = {
    {cmd::SavePeaksFree, "peak.aps", "! peak_position", "Unable to write peaks data file!",
     "Over Write this file?"},
    {cmd::SaveBackground, "background.xy", "! Position      Background_value",
     "Unable to write background points data file!", "Over Write this file?"},
    {cmd::SaveBufferFile, "set.buf", "/data/sample.dat", "Unable to write buffer file!",
     "Over Write BUF file?"},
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

TEST(SavedFiles, ASaveStoppedPartWayKeepsTheOldFileAndSaysSo) {
  for (const Saver& s : kSavers) {
    SCOPED_TRACE(s.name);
    ProgramRun run;
    const std::string old = "the file saved before\n";
    const fs::path file = run.write(s.name, old);
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    ui_script::step([&] {
      small_table();
      mode_of_save(s.command);
      ui_script::answer_file(file.string());
      ui_script::answer_box(1);
      // As a full disk, which this limit stands for (it holds for root too).
      struct rlimit small = before;
      small.rlim_cur = 16;
      setrlimit(RLIMIT_FSIZE, &small);
    });
    ui_script::command(s.command);
    ui_script::step([&] {
      setrlimit(RLIMIT_FSIZE, &before);
      EXPECT_EQ(read_text(file), old);
      EXPECT_EQ(
          boxes_after_start(),
          (std::vector<std::string>{"The file exist,\rDo you want overwrite it?", s.unwritable}));
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(run.dir())) left.push_back(e.path().filename());
      EXPECT_EQ(left, std::vector<std::string>{s.name}) << "nothing new beside it";
    });
    run.run();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
  }
}
