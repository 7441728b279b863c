// Buffer files: loading the files a buffer file lists, with the checks of
// the data-file command, and saving the data-file profiles into one whose
// lines open the same files again from anywhere.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "patterns/diffraction_patterns_mod.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
using namespace file_commands;
namespace fs = std::filesystem;

namespace {}  // namespace

// Covers the three forms a line can take: a bare name, a name with a leading slash, and a full
// path. The first two are looked up beside the buffer file; the third is used as it stands.
TEST(BufferFiles, RelativeAndAbsoluteLinesUpToABlankLine) {
  ProgramRun run;
  const fs::path data = run.dir() / "data";
  // Each file starts its counts at its own base, so the first y value tells which file a profile
  // came from. All hold 21 points from 10 to 10 + 0.5 * 20 = 20.
  run.write("data/a.dat", free_data(10.0f, 0.5f, 21, 100));
  run.write("data/b.dat", free_data(10.0f, 0.5f, 21, 200));
  run.write("x/c.dat", free_data(10.0f, 0.5f, 21, 300));
  // This file exists on purpose: if reading went on past the blank line, d.dat would load and the
  // count would be 4, not 3.
  run.write("data/d.dat", free_data(10.0f, 0.5f, 21, 400));
  const std::string buf = run.write(
      "data/set.buf", "a.dat\n/b.dat\n" + (run.dir() / "x/c.dat").string() + "\n\nd.dat\n");
  ui_script::answer_file(buf);
  ui_script::command(cmd::OpenBufferFile);
  // Steps and commands are queued here and played in order by run.run(). The lambda captures
  // locals by reference, so they must still be alive at that call.
  ui_script::step([&] {
    // Profiles are numbered from 1. The assertion guards the indexing below; on failure it leaves
    // this lambda, not the whole test.
    ASSERT_EQ(g::nperfiles, 3) << "reading stops at the blank line";
    EXPECT_EQ(g::ProfileAdd[1].FileName, "a.dat");
    EXPECT_FLOAT_EQ(g::ProfileBas[1].y[0], 100.0f);
    EXPECT_EQ(g::ProfileAdd[2].FileName, "b.dat");
    EXPECT_FLOAT_EQ(g::ProfileBas[2].y[0], 200.0f);
    EXPECT_EQ(g::ProfileAdd[3].FileName, "c.dat");
    EXPECT_EQ(g::ProfileAdd[3].DirName, (run.dir() / "x").string());
    // Relative lines keep the directory they were found in.
    EXPECT_EQ(g::ProfileAdd[1].DirName, data.string());
    EXPECT_EQ(g::ProfileAdd[2].DirName, data.string());
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(g::ProfileAdd[k].ProfKind, "DATA");
      EXPECT_EQ(g::ProfileAdd[k].FormatKey, "");
    }
    // The loaded files share the same start, step and number of points, which is the case this
    // flag is expected to report.
    EXPECT_TRUE(g::UniformSet);
    EXPECT_EQ(g::RecentFiles[0], buf);
    EXPECT_EQ(g::RecentFiles[1], "-") << "the listed files are not put on the list one by one";
    const auto& c = ui_script::choosers()[0];
    EXPECT_EQ(c.filter, "Buffer Data File (*.buf)|*.buf|");
    EXPECT_EQ(c.flags, 40);
    EXPECT_EQ(c.title, "Load Buffer Data File");
    EXPECT_TRUE(boxes_after_start().empty());
  });
  run.run();
}

TEST(BufferFiles, MissingListedFileIsReportedAndTheOthersStay) {
  ProgramRun run;
  run.write("a.dat", free_data(10.0f, 0.5f, 21));
  run.write("c.dat", free_data(10.0f, 0.5f, 21));
  const std::string buf = run.write("set.buf", "a.dat\nmissing.dat\nc.dat\n");
  ui_script::answer_file(buf);
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    // The failed line leaves no gap in the table: c.dat stands third in the buffer file but
    // becomes profile 2.
    ASSERT_EQ(g::nperfiles, 2);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "a.dat");
    EXPECT_EQ(g::ProfileAdd[2].FileName, "c.dat");
    const auto b = boxes_after_start();
    ASSERT_EQ(b.size(), 1u);
    // The box quotes the line as written and then the path that was tried, built from the buffer
    // file's directory.
    EXPECT_EQ(b[0], "ERROR Opening file: missing.dat\r The file " +
                        (run.dir() / "missing.dat").string() + " doesn't exist");
  });
  run.run();
}

// A listed file passes the checks of the data-file command: a reader that
// sized its arrays for a capacity leaves the profile trimmed to its points.
TEST(BufferFiles, ListedFilesAreTrimmedLikeDataFiles) {
  ProgramRun run;
  const std::string d1a = std::string(TESSIVAR_FIXTURES) + "/patterns/d1a.dat";
  diffraction_patterns_mod::typebas direct;
  // Reading the fixture directly gives the reference: its npts is what the loaded profile must be
  // trimmed to.
  diffraction_patterns_mod::read_pattern_one(d1a, direct, "D1A");
  ASSERT_FALSE(diffraction_patterns_mod::err_diffpatt);
  // Without spare capacity here the size checks below would pass even if nothing was trimmed.
  ASSERT_GT(direct.x.size(), static_cast<std::size_t>(direct.npts)) << "the reader's capacity";
  const std::string buf = run.write("set.buf", d1a + "\n");
  ui_script::answer_file(buf);
  // The answer is queued before the command because the dialog opens while the buffer file is
  // being loaded. The callback ticks the format that the dialog is to apply.
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::D2b3t2G42, true);
  });
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    // The message shows the first box, if there was one, as the likely reason for a failed load;
    // the test for empty keeps the index valid.
    ASSERT_EQ(g::nperfiles, 1) << (boxes_after_start().empty() ? "" : boxes_after_start()[0]);
    EXPECT_EQ(g::ProfileBas[1].npts, direct.npts);
    EXPECT_EQ(g::ProfileBas[1].x.size(), static_cast<std::size_t>(direct.npts));
    EXPECT_EQ(g::ProfileBas[1].y.size(), static_cast<std::size_t>(direct.npts));
    EXPECT_TRUE(g::ProfileBas[1].sigma.empty()) << "purged as a data file";
  });
  run.run();
}

TEST(BufferFiles, MissingBufferFile) {
  // Answer 1 goes on with the missing file and 2 gives up. Each round has its own ProgramRun, as
  // the second expects an empty recent list after the first has put a name on it.
  for (int answer : {1, 2}) {
    ProgramRun run;
    const std::string buf = (run.dir() / "none.buf").string();
    ui_script::answer_file(buf);
    ui_script::step([&] { ui_script::answer_box(answer); });
    ui_script::command(cmd::OpenBufferFile);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, 0);
      const auto b = boxes_after_start();
      ASSERT_GE(b.size(), 1u);
      EXPECT_EQ(b[0], "File not exist...");
      if (answer == 1) {
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[1], "Unable to read buffer file \rThe file " + buf +
                            " cannot be read: it does not exist.");
        EXPECT_EQ(g::RecentFiles[0], buf) << "put on the list before it is read";
      } else {
        // Giving up ends the command at the question: no read error follows and the recent list is
        // untouched.
        EXPECT_EQ(b.size(), 1u);
        EXPECT_EQ(g::RecentFiles[0], "-");
        EXPECT_TRUE(ui_script::dialogs().empty());
      }
    });
    run.run();
  }
}

// Saving writes one path per data-file profile; loading the saved file from
// another directory opens the same files, relative lines included.
TEST(BufferFiles, SavedLinesOpenTheSameFilesAgain) {
  ProgramRun run;
  run.write("data/a.dat", free_data(10.0f, 0.5f, 21, 100));
  run.write("data/b.dat", free_data(10.0f, 0.5f, 21, 200));
  // Decoys with the same names but counts from 900. If the saved lines were bare names, loading
  // saved.buf from this directory would pick these up and the first count would be 900.
  run.write("elsewhere/a.dat", free_data(10.0f, 0.5f, 21, 900));
  run.write("elsewhere/b.dat", free_data(10.0f, 0.5f, 21, 900));
  const std::string buf = run.write("data/set.buf", "a.dat\n/b.dat\n");
  const fs::path saved = run.dir() / "elsewhere" / "saved.buf";
  ui_script::answer_file(buf);
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 2);
    // A profile-file profile and a computed one are not listed.
    g::nperfiles = 4;
    // Both extra entries are copies of profile 1, so ProfKind is all that can keep them out of the
    // saved file.
    g::ProfileAdd[3] = g::ProfileAdd[1];
    g::ProfileAdd[3].ProfKind = "PRF";
    g::ProfileAdd[4] = g::ProfileAdd[1];
    g::ProfileAdd[4].ProfKind = "SUMM";
    g::ProfileBas[3] = g::ProfileBas[1];
    g::ProfileBas[4] = g::ProfileBas[1];
    ui_script::answer_file(saved.string());
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    const std::string data = (run.dir() / "data").string();
    // The order of the table is kept, and the line "/b.dat" comes back as a full path under data/.
    EXPECT_EQ(read_text(saved), data + "/a.dat\n" + data + "/b.dat\n");
    const auto& c = ui_script::choosers().back();
    EXPECT_EQ(c.flags, 9) << "a save, without the chooser's own overwrite question";
    EXPECT_EQ(c.title, "Save Buffer Data File");
    // These answers serve the Reset and OpenBufferFile commands queued after this step.
    ui_script::answer_file(saved.string());
    ui_script::answer_box(1);  // Yes: Reset asks, as the table holds a sum
  });
  // The table is cleared first, so the count of 2 below comes from the saved file alone.
  ui_script::command(cmd::Reset);
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 2);
    EXPECT_FLOAT_EQ(g::ProfileBas[1].y[0], 100.0f) << "the file of data/, not of elsewhere/";
    EXPECT_FLOAT_EQ(g::ProfileBas[2].y[0], 200.0f);
    // The list of boxes covers the whole run so far, so this also shows that the first save, to a
    // new file, asked nothing.
    EXPECT_EQ(boxes_after_start(), std::vector<std::string>{"Are you sure?"})
        << "Reset's question and no other box";
    // Saving over the file again, answered "No": nothing is written.
    ui_script::answer_file(saved.string());
    ui_script::answer_box(2);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // save runs. It differs from what a save would write, so an overwrite would show.
    std::ofstream(saved) << "kept\n";
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    EXPECT_EQ(read_text(saved), "kept\n");
    const auto& b = ui_script::boxes().back();
    EXPECT_EQ(b.title, "Over Write BUF file?");
    EXPECT_EQ(b.text, "The file exist,\rDo you want overwrite it?");
    EXPECT_EQ(b.buttons, 3);
    EXPECT_EQ(b.defbutton, 2);
  });
  run.run();
}

TEST(BufferFiles, SaveRefusedWhenTheFileCannotBeWritten) {
  ProgramRun run;
  ui_script::answer_file(run.write("a.dat", free_data(10.0f, 0.5f, 21)));
  ui_script::command(cmd::OpenPatternFile);
  // Answers are used in order: the first file goes to OpenPatternFile, this one to the save.
  ui_script::answer_file((run.dir() / "no" / "such" / "dir.buf").string());
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    const std::string dir = (run.dir() / "no" / "such").string();
    // Comparing the whole list also shows that no overwrite question came before the error.
    EXPECT_EQ(boxes_after_start(),
              std::vector<std::string>{"Unable to write buffer file!\rThe file " + dir +
                                       "/dir.buf cannot be saved: the folder " + dir +
                                       " does not exist."});
  });
  run.run();
}

// A line past the bound of the records (a sparse file of 256 MB and more
// without a line end) ends the reading with a box that names the file and
// the line. A buffer file of which nothing was read leaves the recent list
// as it was; one whose earlier lines were read stays on it.
TEST(BufferFiles, ALineBeyondTheBoundIsReportedWithItsFileAndLine) {
  struct Case {
    std::string head;  // the lines before the long one
    // The number of the overlong line, counted from 1, and the profiles expected from the lines
    // before it.
    int line, profiles;
    bool listed;
  };
  const Case cases[] = {{"", 1, 0, false}, {"a.dat\n", 2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProgramRun run;
    run.write("a.dat", free_data(10.0f, 0.5f, 21));
    const std::string buf = run.write("long.buf", c.head);
    // Extending the file adds zero bytes and no line end. Adding the size of the head keeps the
    // last line at max_record_length + 2 bytes in both cases.
    ASSERT_EQ(truncate(buf.c_str(),
                       static_cast<off_t>(c.head.size() + string_utilities::max_record_length + 2)),
              0);
    // Two known entries make a change visible: a name put in front would move "/d/2.buf" to slot
    // 2, where "-" is expected below.
    ui_script::step([] { g::RecentFiles = {"/d/1.buf", "/d/2.buf", "-", "-", "-"}; });
    ui_script::answer_file(buf);
    ui_script::command(cmd::OpenBufferFile);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, c.profiles);
      EXPECT_EQ(boxes_after_start(),
                std::vector<std::string>{"Unable to read buffer file " + buf + "\rline " +
                                         std::to_string(c.line) +
                                         " is longer than 256 MB, or the file grew while it "
                                         "was read"});
      if (c.listed) {
        EXPECT_EQ(g::RecentFiles[0], buf);
        // The menu text must agree with the list, in this case and in the one where the list is
        // kept.
        EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. " + buf);
      } else {
        EXPECT_EQ(g::RecentFiles[0], "/d/1.buf");
        EXPECT_EQ(g::RecentFiles[2], "-");
        EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. /d/1.buf");
      }
    });
    run.run();
  }
}
