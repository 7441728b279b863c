// Names taken as they stand: a file whose name ends in a blank is opened
// itself, beside its neighbour without the blank, by every file command, and
// keeps its name on the recent-files list, in buffer files and in its
// profile, also when several are chosen at once; where only the neighbour
// stands it is refused as missing. The extension of a name is that of the
// file's own name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "utilities/whole_files.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
using namespace file_commands;
namespace fs = std::filesystem;

namespace {

const std::string kPrf = std::string(TESSIVAR_FIXTURES) + "/prf/";

// The first count of every loaded profile: 500 for "tr.dat ", 100 for its
// neighbour "tr.dat".
std::vector<float> first_counts() {
  std::vector<float> v;
  for (int k = 1; k <= g::nperfiles; ++k) v.push_back(g::ProfileBas[k].y.at(0));
  return v;
}

}  // namespace

TEST(NamesAsTheyStand, ANameEndingInABlankOpensItselfNeverItsNeighbour) {
  ProgramRun run;
  run.write("tr.dat", free_data(10.0f, 0.5f, 21, 100));
  const std::string blank = run.write("tr.dat ", free_data(10.0f, 0.5f, 21, 500));
  const std::string saved = (run.dir() / "saved.buf ").string();
  // Chosen in the file chooser.
  ui_script::answer_file(blank);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(first_counts(), std::vector<float>{500});
    EXPECT_EQ(g::ProfileAdd[1].FileName, "tr.dat ");
    EXPECT_EQ(g::RecentFiles[0], blank);
    ui_script::answer_file(saved);
  });
  // Saved into a buffer file, itself named with a blank, whose line keeps it.
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    EXPECT_EQ(read_text(saved), blank + "\n");
    EXPECT_FALSE(fs::exists(run.dir() / "saved.buf"));
    ui_script::answer_file(saved);
  });
  // The buffer file opens it again (and tops the list), and so does the
  // recent-files entry.
  ui_script::command(cmd::OpenBufferFile);
  ui_script::command(cmd::RecentFile2);
  ui_script::step([&] {
    EXPECT_EQ(first_counts(), (std::vector<float>{500, 500, 500}))
        << (boxes_after_start().empty() ? "" : boxes_after_start()[0]);
    EXPECT_EQ(g::RecentFiles[0], blank) << "opened from the list, on top of it";
    EXPECT_EQ(g::RecentFiles[1], saved);
    // The list is written and read back as it stands.
    ASSERT_TRUE(tvar_io_files::save_menulistfile());
    g::RecentFiles.fill("-");
    tvar_io_files::load_menulistfile();
    EXPECT_EQ(g::RecentFiles[0], blank);
    EXPECT_EQ(g::RecentFiles[1], saved);
    // "tr.dat" and "tr.dat " are two entries of the list.
    tvar_io_files::menulistfileadd((run.dir() / "tr.dat").string());
    EXPECT_EQ(g::RecentFiles[0], (run.dir() / "tr.dat").string());
    EXPECT_EQ(g::RecentFiles[1], blank);
    fs::remove(blank);
    ui_script::clear_boxes();
    ui_script::answer_file(blank);
  });
  // Where only the neighbour stands, the name is refused as missing.
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 3);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"ERROR Opening file: tr.dat\r The file " +
                                                    blank + " doesn't exist"});
  });
  run.run();
}

// The names of a selection of several files, in a folder whose own name
// ends in a blank, are each opened themselves, whether read in turn or
// ahead of their turn on worker threads.
TEST(NamesAsTheyStand, EachNameOfASelectionOpensItself) {
  for (int threads : {1, 2}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    ProgramRun run;
    run.write("sel/tr.dat", free_data(10.0f, 0.5f, 21, 300));
    run.write("sel/tr.dat ", free_data(10.0f, 0.5f, 21, 300));
    run.write("sel /tr.dat", free_data(10.0f, 0.5f, 21, 100));
    run.write("sel /tr.dat ", free_data(10.0f, 0.5f, 21, 500));
    const std::string dir = (run.dir() / "sel ").string();
    ui_script::answer_files(dir, {"tr.dat ", "tr.dat"});
    tvar_io_files::detail::set_reader_threads(threads);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      // The last chosen first.
      EXPECT_EQ(first_counts(), (std::vector<float>{100, 500}));
      ASSERT_EQ(g::nperfiles, 2);
      EXPECT_EQ(g::ProfileAdd[2].FileName, "tr.dat ");
      EXPECT_EQ(g::ProfileAdd[2].DirName, dir);
      EXPECT_EQ(g::RecentFiles[0], dir + "/tr.dat ");
    });
    run.run();
    tvar_io_files::detail::set_reader_threads(0);
  }
}

TEST(NamesAsTheyStand, AProfileFileEndingInABlankOpensItself) {
  ProgramRun run;
  fs::copy_file(kPrf + "old_two_phases.prf", run.dir() / "run.prf");
  fs::copy_file(kPrf + "column_plus3.prf", run.dir() / "run.prf ");
  const std::string blank = (run.dir() / "run.prf ").string();
  ui_script::answer_file(blank);
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].NPhases, 3) << "the file of three phases";
    EXPECT_EQ(g::ProfileAdd[1].FileName, "run.prf ");
    EXPECT_EQ(g::RecentFiles[0], blank);
  });
  run.run();
}

// A profile file of a long name (254 bytes) keeps it whole, and the
// question before another profile file replaces it names it whole; one past
// the bound of a name (256 bytes) is refused with the reason, nothing read.
TEST(NamesAsTheyStand, AProfileFileOfALongNameIsNamedWhole) {
  ProgramRun run;
  std::string name = "p";
  while (name.size() < 250) name += "\xE6\xB8\xAC";
  name += ".prf";
  fs::copy_file(kPrf + "column_plus3.prf", run.dir() / name);
  const std::string own = std::string(252, 'q') + ".prf";  // 256 bytes
  const std::string past = (run.dir() / own).string();
  ui_script::answer_file((run.dir() / name).string());
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].FileName, name);
    ui_script::answer_file(kPrf + "old_two_phases.prf");
    ui_script::answer_box(2);
  });
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    EXPECT_EQ(ui_script::boxes().back().text, "The main window contain a PRF profile:\r\r" + name +
                                                  "\r\rDo you want overwrite this profile?");
    ui_script::answer_file(past);
  });
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    EXPECT_EQ(ui_script::boxes().back().text,
              whole_files::long_name_refusal(
                  {.path = past, .part = whole_files::past::own_name, .name = own}));
    EXPECT_EQ(g::ProfileAdd[1].FileName, name);
  });
  run.run();
}

// A recent-files entry is opened by the extension of the file's own name: a
// point in a folder's name gives it none.
TEST(NamesAsTheyStand, AnEntryTakesTheExtensionOfItsOwnName) {
  ProgramRun run;
  ui_script::step([] { tvar_io_files::menuitemfileopen("/data/a.prf/job"); });
  ui_script::step([] {
    EXPECT_EQ(boxes_after_start(), std::vector<std::string>{"Bad name: without extension"});
    EXPECT_EQ(g::nperfiles, 0);
  });
  run.run();
}

// A line of a buffer file or of the recent-files list that ends in blanks
// names the file as written where something stands at that name (a link
// that leads to no file too, which is then refused with the reason, never
// read as its neighbour), and otherwise the file without the blanks (a
// list edited by hand).
TEST(NamesAsTheyStand, ListLinesEndingInBlanksNameTheFileThatExists) {
  enum class Blanked { file, nothing, link_to_nothing };  // what stands at "a.dat  "
  for (const Blanked at : {Blanked::file, Blanked::nothing, Blanked::link_to_nothing}) {
    SCOPED_TRACE(at == Blanked::file      ? "both files present"
                 : at == Blanked::nothing ? "only the name without the blanks"
                                          : "a link to nothing at the name with the blanks");
    ProgramRun run;
    run.write("a.dat", free_data(10.0f, 0.5f, 21, 100));
    run.write("b.dat", free_data(10.0f, 0.5f, 21, 200));
    if (at == Blanked::file) {
      run.write("a.dat  ", free_data(10.0f, 0.5f, 21, 500));
      run.write("b.dat  ", free_data(10.0f, 0.5f, 21, 600));
    }
    if (at == Blanked::link_to_nothing)
      for (const char* name : {"a.dat  ", "b.dat  "})
        std::filesystem::create_symlink(run.dir() / "gone.dat", run.dir() / name);
    const std::string b = (run.dir() / "b.dat").string();
    const std::string buf = run.write("set.buf", "a.dat  \n");
    run.write("tessivar.mlf", b + "  \n-\n-\n-\n-\n");
    ui_script::step([&] {
      EXPECT_EQ(g::RecentFiles[0], at == Blanked::nothing ? b : b + "  ");
      ui_script::answer_file(buf);
    });
    ui_script::command(cmd::OpenBufferFile);
    ui_script::command(cmd::RecentFile2);  // the entry, second after the buffer file
    ui_script::step([&] {
      if (at == Blanked::link_to_nothing) {
        std::vector<std::string> boxes;
        for (const char* name : {"a.dat", "b.dat"}) {
          // The box's head names the file without its blanks, as ever.
          const std::string path = (run.dir() / name).string() + "  ";
          boxes.push_back(std::string("ERROR Opening file: ") + name +
                          "\r Error opening the file: " + path + "\rThe file " + path +
                          " cannot be read: it is a link to a file that does not exist.");
        }
        EXPECT_EQ(boxes_after_start(), boxes);
        EXPECT_EQ(g::nperfiles, 0);
        return;
      }
      const bool both = at == Blanked::file;
      EXPECT_EQ(boxes_after_start(), std::vector<std::string>{});
      EXPECT_EQ(first_counts(),
                (both ? std::vector<float>{500, 600} : std::vector<float>{100, 200}));
      ASSERT_EQ(g::nperfiles, 2);
      EXPECT_EQ(g::ProfileAdd[1].FileName, both ? "a.dat  " : "a.dat");
      EXPECT_EQ(g::ProfileAdd[2].FileName, both ? "b.dat  " : "b.dat");
    });
    run.run();
  }
}

// A name that holds a line end fits no line of a buffer file: the save is
// refused before anything is asked, with a box that names the profile, and
// the file already there stays whole.
TEST(NamesAsTheyStand, ANameWithALineEndStopsTheSaveOfABufferFile) {
  ProgramRun run;
  run.write("ok.dat", free_data(10.0f, 0.5f, 21, 100));
  run.write("a\nb.dat", free_data(10.0f, 0.5f, 21, 200));
  run.write("c\r.dat", free_data(10.0f, 0.5f, 21, 300));
  const std::string saved = run.write("saved.buf", "kept\n");
  const std::string dir = run.dir().string();
  ui_script::answer_files(dir, {"c\r.dat", "a\nb.dat", "ok.dat"});
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(first_counts(), (std::vector<float>{100, 200, 300}));
    ui_script::clear_boxes();
    ui_script::answer_file(saved);
    ui_script::answer_box(1);
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"Unable to write buffer file!\rThe name of the file of "
                                       "profile 2, " +
                                       dir +
                                       "/a b.dat, holds a line end (shown as a blank), which no "
                                       "line of a buffer file can hold, nor can the names of 1 "
                                       "other profile: nothing is saved."});
    EXPECT_EQ(read_text(saved), "kept\n");
    EXPECT_EQ(ui_script::choosers().size(), 1u) << "no chooser after the one of the opening";
  });
  run.run();
}
