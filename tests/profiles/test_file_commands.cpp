// The file commands driven through the root window's commands with a
// scripted user: data files (one and several), profile files, recent-files
// entries and their effect on the table, XSpace and the recent-files list.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
using namespace file_commands;
namespace fs = std::filesystem;

namespace {

// Plays the file commands from choosing a file to the finished table, with a scripted user. A test
// writes its files into the directory of a ProgramRun, queues answers, commands and checking
// steps, and run() then plays them in order, so a step sees what the commands queued before it
// have left. An answer must be queued before the command that asks for it, either at the start or
// from inside an earlier step. Results are read from the global profile table, which counts from
// 1, the recent-files list, which counts from 0, and the boxes recorded since the start. Some
// checks of the recent-files list call its functions directly instead.
const std::string kPrf = std::string(TESSIVAR_FIXTURES) + "/prf/";

}  // namespace

TEST(OpenDataFiles, OneFileFillsTheFirstSlotAndTopsTheRecentList) {
  ProgramRun run;
  const std::string a = run.write("data/a.dat", free_data(10.0f, 0.5f, 21));
  // Only the chooser gets an answer. The format dialog appears as well, and left without a
  // scripted choice it reads the file as FreeFormat.
  ui_script::answer_file(a);
  ui_script::command(cmd::OpenPatternFile);
  // The step runs inside run.run() below, while the locals it captures by reference are still
  // alive.
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    const g::typeadd& add = g::ProfileAdd[1];
    EXPECT_EQ(add.FileName, "a.dat");
    EXPECT_EQ(add.DirName, (run.dir() / "data").string());
    EXPECT_EQ(add.ProfKind, "DATA");
    EXPECT_EQ(add.FormatKey, "FreeFormat");
    EXPECT_EQ(add.NRefl, 0);
    EXPECT_EQ(g::ProfileBas[1].npts, 21);
    EXPECT_EQ(g::ProfileBas[1].x.size(), 21u);
    // This format brings x and y alone, so the arrays for calculated values and sigmas stay empty
    // instead of being filled with zeros.
    EXPECT_TRUE(g::ProfileBas[1].ycalc.empty() && g::ProfileBas[1].sigma.empty());
    EXPECT_EQ(g::XSpace, "2theta");
    EXPECT_TRUE(ui::menu_item(cmd::To2theta).checked);
    EXPECT_TRUE(ui::menu_item(cmd::ChangeWavelength).enabled);
    EXPECT_EQ(g::RecentFiles[0], a);
    EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. " + a);
    EXPECT_EQ(g::PlotMode, "single");
    EXPECT_FALSE(g::UniformSet);
    ASSERT_EQ(ui_script::choosers().size(), 1u);
    const auto& c = ui_script::choosers()[0];
    EXPECT_EQ(c.filter, "Input Data File (*.dat)|*.dat|");
    EXPECT_EQ(c.flags, 56);
    EXPECT_EQ(c.title, "Select data files to open");
    ASSERT_EQ(ui_script::dialogs().size(), 1u);
    EXPECT_EQ(ui_script::dialogs()[0].dialog, 104);
    EXPECT_TRUE(boxes_after_start().empty()) << boxes_after_start()[0];
  });
  run.run();
}

// The selection is loaded from its last name to its first, so c.dat gets slot 1. Each loaded file
// goes to the top of the recent list, which therefore ends the other way round, with a.dat first.
TEST(OpenDataFiles, SeveralFilesLastChosenFirst) {
  ProgramRun run;
  const fs::path d = run.dir() / "set";
  // The last argument is the intensity of the first point. It differs for each file, so the check
  // of y[0] proves that the data moved with the name.
  run.write("set/a.dat", free_data(10.0f, 0.5f, 21, 100));
  run.write("set/b.dat", free_data(10.0f, 0.5f, 21, 200));
  run.write("set/c.dat", free_data(10.0f, 0.5f, 21, 300));
  ui_script::answer_files(d.string(), {"a.dat", "b.dat", "c.dat"});
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 3);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "c.dat");
    EXPECT_EQ(g::ProfileAdd[2].FileName, "b.dat");
    EXPECT_EQ(g::ProfileAdd[3].FileName, "a.dat");
    EXPECT_FLOAT_EQ(g::ProfileBas[1].y[0], 300.0f);
    EXPECT_EQ(g::RecentFiles[0], (d / "a.dat").string());
    EXPECT_EQ(g::RecentFiles[1], (d / "b.dat").string());
    EXPECT_EQ(g::RecentFiles[2], (d / "c.dat").string());
    EXPECT_EQ(g::RecentFiles[3], "-");
    // The menu shows the list as it ends.
    EXPECT_EQ(ui::menu_item(cmd::RecentFile1).text, "1. " + (d / "a.dat").string());
    EXPECT_EQ(ui::menu_item(cmd::RecentFile3).text, "3. " + (d / "c.dat").string());
    EXPECT_EQ(ui::menu_item(cmd::RecentFile4).text, "4. <Empty>");
    EXPECT_TRUE(g::UniformSet) << "two or more into an empty table";
    EXPECT_EQ(g::PlotMode, "multi");
    // The answer for the next command is queued here. The file is already in the table, and
    // choosing it again adds a fourth profile instead of being refused or replacing the old one.
    ui_script::answer_file((d / "a.dat").string());
  });
  // One more file later: no longer a uniform set.
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 4);
    EXPECT_FALSE(g::UniformSet);
  });
  run.run();
}

// The order of loading is c, b, a. The failing b.dat gives slot 2 back and a.dat takes it, so the
// table has no gap.
TEST(OpenDataFiles, AFailingFileGivesItsSlotBackAndTheOthersGoOn) {
  ProgramRun run;
  const fs::path d = run.dir();
  run.write("a.dat", free_data(10.0f, 0.5f, 21, 100));
  // The header asks for 10 to 12 in steps of 1, which makes just three points.
  run.write("b.dat", "! too few points\n10 1 12\n1 2 3\n");
  run.write("c.dat", free_data(10.0f, 0.5f, 21, 300));
  ui_script::answer_files(d.string(), {"a.dat", "b.dat", "c.dat"});
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 2);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "c.dat");
    EXPECT_EQ(g::ProfileAdd[2].FileName, "a.dat");
    const auto b = boxes_after_start();
    ASSERT_EQ(b.size(), 1u);
    // rfind with position 0 tests for a prefix: the box must name the file, while the reason after
    // the line break is left open.
    EXPECT_EQ(b[0].rfind("ERROR Opening file: b.dat\r", 0), 0u) << b[0];
    EXPECT_EQ(g::RecentFiles[0], (d / "a.dat").string());
    EXPECT_EQ(g::RecentFiles[1], (d / "c.dat").string()) << "the failed file is not remembered";
  });
  run.run();
}

// The kit returns every chosen name however long the list: none is dropped.
TEST(OpenDataFiles, ALongSelectionIsTakenWhole) {
  ProgramRun run;
  const std::string dir = (run.dir() / std::string(120, 'd')).string();
  std::vector<std::string> names;
  // The forty names alone come to 1230 characters, ten of 30 and thirty of 31, and the directory
  // adds more than 120. A buffer of a fixed, modest size would lose the end of such a list.
  for (int k = 0; k < 40; ++k) {
    names.push_back("pattern_with_a_long_name_" + std::to_string(k) + ".dat");
    run.write(std::string(120, 'd') + "/" + names.back(), free_data(10.0f, 0.5f, 11, k));
  }
  ui_script::answer_files(dir, names);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 40);
    // The last name chosen is loaded first, so finding both ends of the list in slots 1 and 40
    // shows that nothing was cut off at either end.
    EXPECT_EQ(g::ProfileAdd[1].FileName, names.back());
    EXPECT_EQ(g::ProfileAdd[40].FileName, names.front());
    EXPECT_EQ(g::ProfileAdd[40].DirName, dir);
    EXPECT_TRUE(boxes_after_start().empty());
  });
  run.run();
}

TEST(OpenDataFiles, FormatChosenInTheDialog) {
  ProgramRun run;
  const std::string x = run.write("scan.dat",
                                  "! XYSIGMA of ours\n10.0 100 10\n10.5 120 11\n11.0 150 12\n"
                                  "11.5 130 11\n12.0 110 10\n12.5 105 10\n13.0 100 10\n13.5 90 9\n"
                                  "14.0 95 9\n14.5 99 10\n15.0 101 10\n15.5 102 10\n");
  ui_script::answer_file(x);
  // The callback ticks the format while the dialog is open, and the dialog is then closed with Ok.
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::XySigma, true);
  });
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    EXPECT_EQ(tvar_io_files::FormatIndex, 9);
    // If the load fails, the text of the first box becomes the assertion message and gives the
    // reader's reason.
    ASSERT_EQ(g::nperfiles, 1) << (boxes_after_start().empty() ? "" : boxes_after_start()[0]);
    EXPECT_EQ(g::ProfileAdd[1].FormatKey, "XYSIGMA");
  });
  run.run();
}

// Giving up at the chooser and giving up at the format question, when a file has already been
// picked, must come to the same: an empty table, an untouched recent list and no box.
TEST(OpenDataFiles, CancelsLoadNothing) {
  struct Case {
    bool cancel_chooser;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    ProgramRun run;
    const std::string a = run.write("a.dat", free_data(10.0f, 0.5f, 21));
    if (c.cancel_chooser) {
      ui_script::answer_cancel();
    } else {
      ui_script::answer_file(a);
      ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Cancel);
    }
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, 0);
      EXPECT_EQ(g::XSpace, "----");
      EXPECT_EQ(g::RecentFiles[0], "-");
      EXPECT_TRUE(boxes_after_start().empty());
      EXPECT_EQ(g::PlotMode, "none");
    });
    run.run();
  }
}

TEST(OpenDataFiles, FullTableTakesWhatFitsAndSaysSoOnce) {
  ProgramRun run;
  const fs::path d = run.dir();
  for (const char* n : {"a.dat", "b.dat", "c.dat"}) run.write(n, free_data(10.0f, 0.5f, 11));
  // The table is filled in a step so that it happens after the program's own start, which would
  // otherwise come later and set the state anew.
  ui_script::step([&] {
    // 1999 profiles already loaded, as after earlier loads.
    for (int k = 1; k <= 1999; ++k) {
      g::ProfileBas[k] = g::ProfileBas[0];
      g::ProfileBas[k].scat_var = "2theta";
      g::ProfileAdd[k].ProfKind = "DATA";
    }
    g::nperfiles = 1999;
    // XSpace has to agree with the scattering variable of the entries made by hand, as it would
    // after real loads.
    g::XSpace = "2theta";
    ui_script::answer_files(d.string(), {"a.dat", "b.dat", "c.dat"});
  });
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    // One slot is free for three files. c.dat, the first to be loaded, takes number 2000; b.dat
    // and a.dat find no room, but the user is told once and not once for each.
    EXPECT_EQ(g::nperfiles, 2000);
    EXPECT_EQ(g::ProfileAdd[2000].FileName, "c.dat");
    EXPECT_EQ(count_box("The maximum number of profiles has been attained!"), 1);
    // The entries made above came from no file, so the table is emptied before the run goes on to
    // its end.
    g::nperfiles = 0;
  });
  run.run();
}

TEST(OpenPrfFile, LoadsThePrfProfileAndAsksBeforeReplacingIt) {
  ProgramRun run;
  // No box answer is queued for this first load: the table holds no profile file yet, so there is
  // nothing to ask about.
  ui_script::answer_file(kPrf + "column_plus3.prf");
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].ProfKind, "PRF");
    EXPECT_EQ(g::ProfileAdd[1].NPhases, 3);
    EXPECT_TRUE(g::PRFloaded);
    EXPECT_EQ(g::ProfilePRFactive, 1);
    EXPECT_EQ(g::XSpace, "2theta");
    EXPECT_EQ(g::RecentFiles[0], kPrf + "column_plus3.prf");
    const auto& c = ui_script::choosers().back();
    EXPECT_EQ(c.filter, "Input PRF File (*.prf)|*.prf|");
    EXPECT_EQ(c.title, "Select PRF files to open");
    ui_script::answer_file(kPrf + "old_two_phases.prf");
    // The answer has to be waiting before the next command, because the question comes up in the
    // middle of it.
    ui_script::answer_box(2);
  });
  // A second profile file, answered "No": nothing changes but the recent list.
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "column_plus3.prf");
    // The recent list is changed even for a declined file, so its top entry does not tell which
    // profile is loaded.
    EXPECT_EQ(g::RecentFiles[0], kPrf + "old_two_phases.prf");
    const auto& b = ui_script::boxes().back();
    EXPECT_EQ(b.title, "Warning");
    EXPECT_EQ(b.text,
              "The main window contain a PRF profile:\r\rcolumn_plus3.prf\r\rDo you want "
              "overwrite this profile?");
    EXPECT_EQ(b.buttons, 3);
    EXPECT_EQ(b.icon, 3);
    // The second button, the one that keeps the loaded profile, is the default.
    EXPECT_EQ(b.defbutton, 2);
    ui_script::answer_file(kPrf + "old_two_phases.prf");
    ui_script::answer_box(1);
  });
  // "Yes": the new profile replaces the old one in its slot.
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    // The count stays 1 because the slot is used again, and the phase count going from 3 to 2
    // shows that the contents changed along with the name.
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "old_two_phases.prf");
    EXPECT_EQ(g::ProfileAdd[1].NPhases, 2);
  });
  run.run();
}

// The fixture of the column layout (twelve points from 20.0 in steps of 0.1)
// with point i at x(i) instead.
std::string column_prf_with_x(double (*x)(int)) {
  std::ifstream in(kPrf + "column_plus3.prf", std::ios::binary);
  std::string prf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at[12];
  // All twelve places are looked up before anything is replaced. In the falling case point 0
  // becomes 21.1, which is also the old x of point 11, so a search after that replacement would
  // find point 0 again. The tab behind the number ties the match to the end of its column.
  for (int i = 0; i < 12; ++i)
    at[i] = prf.find(fortran_io::edit_f(20.0f + 0.1f * static_cast<float>(i), 12, 4) + "\t");
  // The new number has the same width of 12 characters, so the places found above stay valid
  // throughout the loop.
  for (int i = 0; i < 12; ++i)
    prf.replace(at[i], 12, fortran_io::edit_f(static_cast<float>(x(i)), 12, 4));
  return prf;
}

TEST(OpenPrfFile, RefusalsLeaveTheTableAlone) {
  struct Case {
    // Without a text this is a full path to choose as it stands; with one it is a name inside the
    // run directory, and the path chosen is the one that write() returns.
    std::string chosen;
    std::string box;
    std::string text;  // a file of ours written as "chosen", when given
  };
  // x that fall, or stay, are refused as in a data file; so are an old
  // layout's x that fall from a rising range.
  std::ifstream old(kPrf + "old_two_phases.prf", std::ios::binary);
  std::string falling((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  // Both strings are seven characters long, so the fixed columns of the line do not shift.
  falling.replace(falling.find("0.05000"), 7, "-.05000");
  // The NUL between the two names is added as a character of its own, since a string literal would
  // end there. The falling x run from 21.1 down to 20.0, and the flat ones show that equal limits
  // are refused too, not only reversed ones.
  const Case cases[] = {
      {kPrf + std::string("a.prf") + '\0' + "b.prf", "Trying to select more than one file!", ""},
      {kPrf + "missing.prf", "ERROR 00: File not found", ""},
      {"down.prf", "ERROR Opening file: down.prf\rxmin value >= xmax value",
       column_prf_with_x([](int i) { return 21.1 - 0.1 * i; })},
      {"flat.prf", "ERROR Opening file: flat.prf\rxmin value >= xmax value",
       column_prf_with_x([](int) { return 20.0; })},
      {"falling.prf", "ERROR Opening file: falling.prf\rx(1)>=x(npts)", falling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ProgramRun run;
    ui_script::answer_file(c.text.empty() ? c.chosen : run.write(c.chosen, c.text));
    ui_script::command(cmd::OpenProfileFile);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, 0);
      EXPECT_FALSE(g::PRFloaded);
      const auto b = boxes_after_start();
      // One refusal gives one box, and a refused file does not enter the recent list.
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0], c.box);
      EXPECT_EQ(g::RecentFiles[0], "-");
    });
    run.run();
  }
}

TEST(OpenPrfFile, SingleSelectionWithTrailingNulsIsOneFile) {
  ProgramRun run;
  // NULs at the end separate nothing and must not count as a second name, unlike the one between
  // two names in the refusals above.
  ui_script::answer_file(kPrf + "integrated_list.prf" + std::string(1, '\0') + '\0');
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    // This file holds an integrated list and not a pattern, so the kind, the x space and both axis
    // titles differ from those of an ordinary profile file.
    EXPECT_EQ(g::ProfileAdd[1].ProfKind, "MONO");
    EXPECT_EQ(g::XSpace, "mono");
    EXPECT_EQ(g::XTitle, "sin(theta)/lambda");
    EXPECT_EQ(g::YTitle, "Fcalc. - Fobs.");
  });
  run.run();
}

TEST(RecentFiles, EntriesOpenByTheirExtension) {
  struct Case {
    std::string entry;  // with the run directory in front when relative
    int profiles;       // loaded afterwards
    std::string box;    // the one box shown, or empty
    bool asks_format;   // dialog 104 shown
  };
  // The extension is matched without regard to case, as A.DAT and old.PRF show. A .buf file is a
  // list of names: it holds the one name a.dat, so one profile is loaded and its format is asked
  // for.
  const Case cases[] = {
      {"a.dat", 1, "", true},
      {"A.DAT", 1, "", true},
      {"set.buf", 1, "", true},
      {"old.PRF", 1, "", false},
      // The list holds data files of every format: an entry whose
      // extension names no file kind is one, and its format is asked.
      {"scan.xy", 1, "", true},
      {"noext", 1, "", true},
      {"", 0, "Bad name: len_trim=0", false},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.write("a.dat", free_data(10.0f, 0.5f, 21));
    run.write("A.DAT", free_data(10.0f, 0.5f, 21));
    run.write("set.buf", "a.dat\n");
    run.write("scan.xy", free_data(10.0f, 0.5f, 21));
    run.write("noext", free_data(10.0f, 0.5f, 21));
    fs::copy_file(kPrf + "old_two_phases.prf", run.dir() / "old.PRF");
    fs::copy_file(kPrf + "old_two_phases.prf", run.dir() / "old.Prf");
    // An empty entry must stay empty, because joining it to the run directory would give the path
    // of the directory itself.
    const std::string entry = c.entry.empty() ? std::string() : (run.dir() / c.entry).string();
    ui_script::step([&] {
      // The list counts from 0 and the menu from 1, so index 2 belongs to the command RecentFile3.
      g::RecentFiles[2] = entry;
      tvar_initialize::menulistfileupdate();  // as the list shows it
    });
    ui_script::command(cmd::RecentFile3);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, c.profiles) << c.entry;
      const auto b = boxes_after_start();
      if (c.box.empty()) {
        EXPECT_TRUE(b.empty()) << c.entry << ": " << (b.empty() ? "" : b[0]);
      } else {
        ASSERT_EQ(b.size(), 1u) << c.entry;
        EXPECT_EQ(string_utilities::rtrim(b[0]), string_utilities::rtrim(c.box))
            << "compared without trailing blanks";
      }
      bool asked = false;
      // The count of dialogs is left open; it only matters whether the format dialog was among
      // them.
      for (const auto& d : ui_script::dialogs()) asked = asked || d.dialog == 104;
      EXPECT_EQ(asked, c.asks_format) << c.entry;
      if (c.profiles == 1) EXPECT_EQ(g::RecentFiles[0], entry) << "exchanged with the first entry";
      // The entry supplies the path, so the file chooser must not come up at all.
      EXPECT_TRUE(ui_script::choosers().empty());
    });
    run.run();
  }
}

// Three blanks have a trimmed length of 0 and are refused with the same box as an entry without
// characters.
TEST(RecentFiles, AnEmptyEntryIsRefused) {
  ProgramRun run;
  ui_script::step([] { tvar_io_files::menuitemfileopen("   "); });
  ui_script::step(
      [] { EXPECT_EQ(boxes_after_start(), std::vector<std::string>{"Bad name: len_trim=0"}); });
  run.run();
}

TEST(RecentFiles, ListOrder) {
  struct Case {
    std::vector<std::string> before;
    std::string added;
    std::vector<std::string> after;
  };
  // A known name trades places with the first: C and A swap while B keeps its place. A new name
  // pushes the others down by one, and the fifth, E, drops off. A name already at the top changes
  // nothing.
  const Case cases[] = {
      {{"A", "B", "C", "D", "E"}, "C", {"C", "B", "A", "D", "E"}},
      {{"A", "B", "C", "D", "E"}, "F", {"F", "A", "B", "C", "D"}},
      {{"A", "B", "-", "-", "-"}, "A", {"A", "B", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) g::RecentFiles[i] = c.before[i];
    tvar_io_files::menulistfileadd(c.added);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g::RecentFiles[i], c.after[i]) << c.added << i;
  }
}

// The list's file holds one entry a line: a file whose name holds a line end
// is opened but left off the list, which keeps its five entries whole
// through the exit and the next start.
TEST(RecentFiles, ANameWithALineEndIsLeftOffTheList) {
  const std::vector<std::string> kept = {"/d/1.dat", "/d/2.dat", "/d/3.dat", "/d/4.dat",
                                         "/d/5.dat"};
  // Both a line feed and a carriage return count as a line end.
  for (const char* name : {"new\nline.dat", "cr\rline.dat"}) {
    SCOPED_TRACE(name);
    ProgramRun run;
    run.write(name, free_data(10.0f, 0.5f, 21));
    // All five slots are taken, so a name added by mistake would show at once by pushing /d/5.dat
    // out.
    ui_script::step([&] { std::copy(kept.begin(), kept.end(), g::RecentFiles.begin()); });
    ui_script::answer_files(run.dir().string(), {name});
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      EXPECT_EQ(g::nperfiles, 1) << "the file itself opens";
      for (int i = 0; i < 5; ++i) EXPECT_EQ(g::RecentFiles[i], kept[i]);
      // The answer is queued now for the question that the Exit command below will ask.
      ui_script::answer_box(1);  // Yes to "Are you sure?"
    });
    ui_script::command(cmd::Exit);
    run.run();
    // The list is saved on the way out, so its file can be read only after run() has returned.
    std::ifstream in(run.dir() / "tessivar.mlf");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "/d/1.dat\n/d/2.dat\n/d/3.dat\n/d/4.dat\n/d/5.dat\n");
  }
  // An entry that holds one all the same is written as an empty slot.
  ProgramRun run;
  // The list is saved into StartDir, which is pointed at the run directory because no run is
  // played here.
  g::StartDir = run.dir().string();
  // Written as it is, the second entry would take two lines and move the later ones down by one. A
  // dash in its place keeps the file at five lines, one for each slot.
  g::RecentFiles = {"/d/1.dat", "/d/a\nb.dat", "/d/3.dat", "-", "-"};
  ASSERT_TRUE(tvar_io_files::save_menulistfile());
  std::ifstream in(run.dir() / "tessivar.mlf");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "/d/1.dat\n-\n/d/3.dat\n-\n-\n");
  // The list is global and outlives this test, so its entries are set back to empty ones.
  g::RecentFiles.fill("-");
}

// A file whose points decrease: the reader leaves xmin above xmax, and the
// range checks refuse the file.
TEST(OpenDataFiles, RangeChecksRefuseTheFile) {
  ProgramRun run;
  std::string text = "! XYSIGMA of ours, decreasing\n";
  // Twelve points fall from 20.0 to 14.5, so the first x, taken as xmin, is above the last.
  for (int i = 0; i < 12; ++i) text += std::to_string(20.0 - 0.5 * i) + " 100 10\n";
  const std::string x = run.write("down.dat", text);
  ui_script::answer_file(x);
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::XySigma, true);
  });
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_EQ(g::RecentFiles[0], "-");
    EXPECT_EQ(boxes_after_start(),
              std::vector<std::string>{"ERROR Opening file: down.dat\rxmin value >= xmax value"});
  });
  run.run();
}

// SOCABIM files whose data end before the points _STEPCOUNT= announced are
// read as far as their data go, and a box names the file, the line where
// the data ended and the points read and announced: before the profile is
// checked, so that a file left with too few points for a profile says why
// (read ahead on a worker thread, the notice comes with the file).
TEST(OpenDataFiles, SocabimDataEndingBeforeTheirCountAreSaidSo) {
  // Reading ahead with several threads may finish the files in another order, but the slots and
  // the order of the boxes must be the same as with one.
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ProgramRun run;
    const fs::path d = run.dir();
    std::ifstream in(std::string(TESSIVAR_FIXTURES) + "/patterns/socabim_cps.uxd",
                     std::ios::binary);
    const std::string cps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes a copy of the good file with one piece of text exchanged, so that each damaged file
    // differs from it in a single data line.
    const auto with = [&](const std::string& line, const std::string& instead) {
      std::string t = cps;
      return t.replace(t.find(line), line.size(), instead);
    };
    run.write("one.uxd", with("20.050 60", "20.050 6x0"));
    run.write("four.uxd", with("20.200 70", "20.200 7O"));
    run.write("whole.uxd", cps);
    ui_script::answer_files(d.string(), {"one.uxd", "four.uxd", "whole.uxd"});
    ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
      ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::Socabim, true);
    });
    tvar_io_files::detail::set_reader_threads(threads);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      // whole.uxd is loaded first, then four.uxd, then one.uxd. A single point has equal limits,
      // so one.uxd fails the range check and gives its slot back, while the four points of
      // four.uxd are enough.
      ASSERT_EQ(g::nperfiles, 2);
      EXPECT_EQ(g::ProfileAdd[1].FileName, "whole.uxd");
      EXPECT_EQ(g::ProfileBas[1].npts, 6);
      EXPECT_EQ(g::ProfileAdd[2].FileName, "four.uxd");
      EXPECT_EQ(g::ProfileBas[2].npts, 4);
      EXPECT_EQ(g::ProfileBas[2].y[3], 120.0f);
      const std::string socabim = " The data of the Socabim UXD file ";
      // The boxes follow the order of loading, and the notice for one.uxd comes before its
      // refusal, so the user reads the cause first.
      EXPECT_EQ(boxes_after_start(),
                (std::vector<std::string>{
                    socabim + (d / "four.uxd").string() +
                        " end at line 11, which cannot be read: 4 points read of the 6 that "
                        "_STEPCOUNT= announced.",
                    socabim + (d / "one.uxd").string() +
                        " end at line 8, which cannot be read: 1 point read of the 6 that "
                        "_STEPCOUNT= announced.",
                    "ERROR Opening file: one.uxd\rxmin value >= xmax value"}));
    });
    run.run();
    // The thread count is not part of the run and would stay in force for later tests.
    tvar_io_files::detail::set_reader_threads(0);
  }
}

// PANalytical CSV data that end at a line that cannot be read are read as
// far as they go, and a box names the file, the line and the points read and
// announced (one point: the box, then the range check's refusal); a DMC file
// with a trailer after its intensities and an XYSIGMA file whose temperature
// is NaN are read. The earlier build reads them as the program does.
TEST(OpenDataFiles, CsvDataEndingAtAWordAreSaidSoTrailersAndUnknownTemperaturesRead) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "tessivar035" : "tessivar");
    ProgramRun run(earlier);
    const fs::path d = run.dir();
    std::string csv =
        "Title 1,quartz\nK-Alpha1 wavelength,1.5406\nData angle range,10.0000,10.2000\n"
        "Scan step size,0.0500\nNo. of points,5\n[Scan points]\nAngle,Intensity\n";
    const auto points = [&](const char* third, const char* second) {
      return csv + "10.0000,250\n" + second + "\n" + third + "\n10.1500,420\n10.2000,280\n";
    };
    run.write("second.csv", points("10.1000,310", "10.0500,abc"));
    run.write("third.csv", points("10.1000,abc", "10.0500,260"));
    run.write("whole.csv", points("10.1000,310", "10.0500,260"));
    // From 10.0 to 11.9 in steps of 0.1 there are 20 points, written ten to a line. The trailer
    // after them must be neither read as an intensity nor taken for an error.
    std::string dmc = "DMC run\nlambda= 2.4576\n10.0 0.1 11.9\n";
    for (int i = 0; i < 20; ++i)
      dmc += "     " + std::to_string(100 + i) + (i % 10 == 9 ? "\n" : "");
    run.write("trailer.dat", dmc + "T= 300.0 K\n");
    // The word nan stands where the temperature is expected. The file still loads, with the
    // temperature stored as 0.
    std::string xy = "XYDATA\nINTER 1.0 1.0 0 0.0\nTEMP nan\nh\nh\nh\n";
    for (int i = 0; i < 5; ++i) xy += std::to_string(10 + i) + " 100 2\n";
    run.write("temp.dat", xy);
    const auto choose = [](int format) {
      ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [format] {
        ui_script::now::click_check(dlg::data_format::Id, format, true);
      });
    };
    // Each command takes the next queued file answer and the next queued dialog answer, so the
    // three formats must be queued in the same order as their files.
    ui_script::answer_files(d.string(), {"second.csv", "third.csv", "whole.csv"});
    choose(dlg::data_format::Panalytical);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::answer_files(d.string(), {"trailer.dat"});
    choose(dlg::data_format::DmcHrpt);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::answer_files(d.string(), {"temp.dat"});
    choose(dlg::data_format::XySigma);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      // Two of the CSV files load, then the DMC and the XYSIGMA file. second.csv keeps only one
      // point, so its first x equals its last and it is refused after its notice.
      ASSERT_EQ(g::nperfiles, 4);
      EXPECT_EQ(g::ProfileAdd[1].FileName, "whole.csv");
      EXPECT_EQ(g::ProfileBas[1].npts, 5);
      EXPECT_EQ(g::ProfileAdd[2].FileName, "third.csv");
      EXPECT_EQ(g::ProfileBas[2].npts, 2);
      EXPECT_EQ(g::ProfileAdd[3].FileName, "trailer.dat");
      EXPECT_EQ(g::ProfileBas[3].npts, 20);
      EXPECT_EQ(g::ProfileAdd[4].FileName, "temp.dat");
      EXPECT_EQ(g::ProfileBas[4].npts, 5);
      EXPECT_EQ(g::ProfileBas[4].sample_temp, 0.0f);
      const std::string csv_data = " The data of the PANalytical CSV file ";
      EXPECT_EQ(boxes_after_start(),
                (std::vector<std::string>{
                    csv_data + (d / "third.csv").string() +
                        " end at line 10, which cannot be read: 2 points read of the 5 that No. "
                        "of points announced.",
                    csv_data + (d / "second.csv").string() +
                        " end at line 9, which cannot be read: 1 point read of the 5 that No. of "
                        "points announced.",
                    "ERROR Opening file: second.csv\rx(1)>=x(npts)"}));
    });
    run.run();
  }
}

// A data file holding a number that is not finite is refused with its
// name (whole, however long), and so is a profile file; the table stays as
// it was.
TEST(OpenDataFiles, NonFiniteNumbersKeepTheFileOut) {
  ProgramRun run;
  const fs::path d = run.dir();
  // With the extension the name is 254 characters long, just under the usual limit of 255 for a
  // file name, to show that the box does not shorten it.
  const std::string n = std::string(250, 'n') + ".dat";
  run.write("a.dat", free_data(10.0f, 0.5f, 21, 100));
  std::string bad = free_data(10.0f, 0.5f, 21, 300);
  // The intensities rise by 1 from 300, so 305 is the sixth, the point that the box must name.
  bad.replace(bad.find("305"), 3, "NaN");
  run.write(n, bad);
  std::ifstream in(kPrf + "column_plus3.prf", std::ios::binary);
  std::string prf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The replacement is as wide as the original, eight characters, so only the value changes and
  // not the layout.
  prf.replace(prf.find("    25.0"), 8, "     Inf");
  const std::string prf_path = run.write("n.prf", prf);
  ui_script::answer_files(d.string(), {"a.dat", n});
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    // The bad file was chosen last and so tried first. Its slot is given back, and a.dat ends up
    // in slot 1.
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(g::ProfileAdd[1].FileName, "a.dat");
    const auto b = boxes_after_start();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0],
              "ERROR Opening file: " + n +
                  "\r Not a finite number (intensity of point 6) in the file: " + (d / n).string());
    ui_script::answer_file(prf_path);
  });
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 1);
    EXPECT_FALSE(g::PRFloaded);
    const auto b = boxes_after_start();
    // Recorded boxes add up over the whole run, so the refusal of the profile file is the second
    // one.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1], "ERROR: not a finite number (point 3)");
  });
  run.run();
}

// Data files whose x reach near the range of a real: every view button keeps
// the view finite and rising (a step that would leave the range is not
// taken), and the contour map is then built from the same x.
TEST(OpenDataFiles, XNearTheRangeOfARealKeepTheViewFinite) {
  // The largest float is about 3.4e38. In the first two cases the width itself, such as 6.0e38, is
  // beyond it. In the third the width of 2.3e38 fits, but a step of a tenth to the right would
  // take the end from 3.3e38 to 3.53e38.
  for (const auto& [lo, hi] : {std::pair{-3.0e38, 3.0e38}, {-3.4e38, 3.4e38}, {1.0e38, 3.3e38}}) {
    SCOPED_TRACE(lo);
    ProgramRun run;
    std::string text = "! XYSIGMA of ours\n";
    // The x are worked out in double, where these widths still fit, and written with all their
    // digits.
    for (int i = 0; i < 20; ++i) text += std::to_string(lo + (hi - lo) / 19 * i) + " 100 10\n";
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) run.write(n, text);
    ui_script::answer_files(run.dir().string(), {"a.dat", "b.dat", "c.dat"});
    ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
      ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::XySigma, true);
    });
    ui_script::command(cmd::OpenPatternFile);
    // The first ViewRight takes the view back from ViewLeft, and the second tries to move beyond
    // the data, where the upper end can leave the range.
    for (int c :
         {cmd::ViewLeft, cmd::ViewRight, cmd::ViewRight, cmd::ViewExpand, cmd::ViewContract,
          cmd::ViewContract, cmd::ViewAllLeft, cmd::ViewAllRight, cmd::ViewUp, cmd::ViewDown}) {
      ui_script::command(c);
      // The command is captured by value, because the step runs inside run.run(), when the loop
      // variable is gone. Checking after each button shows which of them broke the view.
      ui_script::step([c] {
        SCOPED_TRACE(c);
        ASSERT_EQ(g::nperfiles, 3);
        for (float v : {g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax})
          EXPECT_TRUE(std::isfinite(v));
        EXPECT_LT(g::ViewXmin, g::ViewXmax);
        EXPECT_LT(g::ViewYmin, g::ViewYmax);
      });
    }
    ui_script::command(cmd::Graph2DContour);
    ui_script::step([] {
      EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "graph2dcontour");
      EXPECT_EQ(boxes_after_start(), std::vector<std::string>{});
      EXPECT_GE(g::xdata.size(), 10u);
    });
    run.run();
  }
}

// Away from the range's end the buttons move the view as before: a tenth of
// its width.
TEST(OpenDataFiles, ViewButtonsMoveByATenthOfTheWidth) {
  ProgramRun run;
  run.write("a.dat", free_data(10.0f, 0.5f, 21));
  ui_script::answer_file((run.dir() / "a.dat").string());
  ui_script::command(cmd::OpenPatternFile);
  // The data run from 10 to 20, so a tenth of the width is 1 and both ends move down by it, to 9
  // and 19.
  ui_script::command(cmd::ViewLeft);
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewXmin, 9.0f);
    EXPECT_FLOAT_EQ(g::ViewXmax, 19.0f);
  });
  // Expand draws the ends together: it starts from the moved view 9..19 and takes a twentieth of
  // the width, 0.5, off each side, so the width goes from 10 to 9.
  ui_script::command(cmd::ViewExpand);
  ui_script::step([] {
    EXPECT_FLOAT_EQ(g::ViewXmin, 9.5f);
    EXPECT_FLOAT_EQ(g::ViewXmax, 18.5f);
  });
  run.run();
}
