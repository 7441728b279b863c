// The peak list saved in free format and as the input file of DICVOL04, and
// the background points, through the root window's commands; every file
// held against a hand-written expected file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "operations/search_points.h"
#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/text_model.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
using namespace file_commands;
namespace fs = std::filesystem;

namespace {

// Ends in a slash, so a fixture's bare name can be appended directly. The macro is wrapped in a
// std::string first so that + joins text.
const std::string kFiles = std::string(TESSIVAR_FIXTURES) + "/files/";

// Profile 1 as read from /data/sample.dat, with three peaks and two
// background points.
void sample_table() {
  // Profiles count from 1 here, peaks and background points from 0. Both records of profile 1 are
  // replaced by fresh ones before their fields are set, so nothing an earlier test put there
  // reaches the header lines.
  g::nperfiles = 1;
  g::ProfileBas[1] = g::typebas{};
  g::ProfileBas[1].title = "Sample of ours";
  g::ProfileBas[1].instrument_text = "  0  - Free format  ";
  g::ProfileBas[1].xconv = {1.5406f, 1.5444f, 0.5f};
  g::ProfileAdd[1] = g::typeadd{};
  g::ProfileAdd[1].DirName = "/data";
  g::ProfileAdd[1].FileName = "sample.dat";
  g::NPeaks = 3;
  // Each of these numbers is exact in binary and has at most two decimals, so writing it with five
  // decimals and reading it back gives the same float. The exact comparisons of the free-format
  // test need that.
  g::Peaks[0] = {10.5f, 100.0f, 5.0f};
  g::Peaks[1] = {20.25f, 50.0f, 5.0f};
  g::Peaks[2] = {30.0f, 25.0f, 5.0f};
  g::NBackground = 2;
  g::Background[0] = {5.0f, 12.5f};
  g::Background[1] = {40.0f, 8.25f};
  search_points::PeakSearchType = 1;
}

// Runs the command with the table above; `before` queues the user's answers.
void run_command(int id, const std::function<void(ProgramRun&)>& before,
                 const std::function<void(ProgramRun&)>& after) {
  // The lambdas below hold `run`, `before` and `after` by reference, so run.run() has to stay
  // inside this function, after the table, the command and the checks have been handed over in
  // that order.
  ProgramRun run;
  ui_script::step([&] {
    // The table is filled before `before` is called, so a test can still change it there: the
    // refusals set NPeaks to 0, other tests put their own names and titles in.
    sample_table();
    mode_of_save(id);
    before(run);
  });
  ui_script::command(id);
  ui_script::step([&] { after(run); });
  run.run();
}

}  // namespace

TEST(PeakFiles, FreeFormatAsLaidOut) {
  run_command(
      cmd::SavePeaksFree,
      [](ProgramRun& r) { ui_script::answer_file((r.dir() / "peak.aps").string()); },
      [](ProgramRun& r) {
        EXPECT_EQ(read_text(r.dir() / "peak.aps"), read_text(kFiles + "peaks.aps"));
        EXPECT_TRUE(boxes_after_start().empty());
        const auto& c = ui_script::choosers().back();
        EXPECT_EQ(c.filter, "Peaks data file (*.*)|*.*|");
        EXPECT_EQ(c.flags, 9) << "a save, without the chooser's own overwrite question";
        EXPECT_EQ(c.title, "Save Peaks Data File");
        EXPECT_EQ(c.initial, "peak.aps");
        // Read back: the values of the list, in its order.
        std::ifstream in(r.dir() / "peak.aps");
        std::string line;
        // The third read leaves `line` on the third and last header line; the next one gives the
        // first peak.
        for (int i = 0; i < 3; ++i) std::getline(in, line);
        for (int i = 0; i < g::NPeaks; ++i) {
          std::getline(in, line);
          float x = 0, y = 0, b = 0;
          // Each value takes 15 columns. The second peak therefore has 20.25000 ending in column
          // 15, 50.00000 in column 30 and 5.00000 in column 45.
          ASSERT_TRUE(fortran_io::read_fixed(line, "(3F15.5)", x, y, b).ok());
          EXPECT_EQ(x, g::Peaks[i].x);
          EXPECT_EQ(y, g::Peaks[i].y);
          EXPECT_EQ(b, g::Peaks[i].bkg);
        }
      });
}

TEST(PeakFiles, DicvolInputAsLaidOut) {
  // Counts the openings of the dialog. The title check sits inside the dialog's answer, so without
  // this count it would go unnoticed if the dialog never came up.
  int shown = 0;
  run_command(
      cmd::SavePeaksDicvol,
      [&](ProgramRun& r) {
        ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok, [&] {
          std::string title;
          ui::wdialoggetstring(dlg::dicvol::Title, title);
          EXPECT_EQ(title, "Sample of ours");
          ++shown;
        });
        ui_script::answer_file((r.dir() / "sample.dic04").string());
        ui_script::answer_box(2);  // do not run DICVOL04
      },
      [&](ProgramRun& r) {
        EXPECT_EQ(shown, 1);
        std::string got = read_text(r.dir() / "sample.dic04");
        std::string want = read_text(kFiles + "sample.dic04");
        // The date and time of the second line.
        const std::regex stamp(
            "# created by Tessivar-2006:([ 0-9]{2})/([ 0-9]{2})/([0-9]{4}) at "
            "([ 0-9]{2}):([ 0-9]{2}):([ 0-9]{2})\n");
        std::smatch m;
        // The stamp changes from run to run, so only its form is checked; a blank may stand for a
        // leading zero, as in " 7/ 3". The test stops here without a match, because the position
        // and length used next mean something only after one.
        ASSERT_TRUE(std::regex_search(got, m, stamp)) << got;
        // Puts the placeholder of the expected file over the stamp, its line end included, so that
        // the comparison below still covers every other byte of the file.
        got.replace(static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)),
                    "# created by Tessivar-2006:DD/MM/YYYY at hh:mm:ss\n");
        EXPECT_EQ(got, want);
        const auto& c = ui_script::choosers().back();
        EXPECT_EQ(c.filter, "DicVol04 data file (*.dic04)|*.dic04|");
        EXPECT_EQ(c.title, "DicVol04 Data File");
        EXPECT_EQ(c.initial, "sample.dic04");
        EXPECT_EQ(ui_script::boxes().back().text, "Do you want to run DICVOL04?");
      });
}

TEST(PeakFiles, DicvolDialogValues) {
  struct Case {
    int search_type;
    std::string file_name;
    float wave;
    std::string offered;
  };
  // The offered name swaps only the last extension, so "a.b.dat" gives "a.b.dic04", and a name
  // without a dot gets the extension appended. Search type 1 offers the profile's own wavelength;
  // types 2 to 4 each offer a fixed one.
  const Case cases[] = {{1, "sample.dat", 1.5406f, "sample.dic04"},
                        {2, "sample", 1.5406f, "sample.dic04"},
                        {3, "a.b.dat", 0.71354f, "a.b.dic04"},
                        {4, "x.dat", 1.79278f, "x.dic04"}};
  for (const Case& c : cases) {
    // Stays 0 if the dialog is never opened, which then fails the wavelength check.
    float wave = 0;
    run_command(
        cmd::SavePeaksDicvol,
        [&](ProgramRun& r) {
          search_points::PeakSearchType = c.search_type;
          // For types 2 to 4 the profile gets 2.5, a value no case expects, so a wavelength taken
          // from the profile instead of from the search type would show.
          g::ProfileBas[1].xconv[0] = c.search_type == 1 ? 1.5406f : 2.5f;
          g::ProfileAdd[1].FileName = c.file_name;
          ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok, [&] {
            ui::wdialoggetreal(dlg::dicvol::Wavelength, wave);
            // All six systems and the d-spacing button.
            ui_script::now::click_check(dlg::dicvol::Id, dlg::dicvol::Monoclinic, true);
            ui_script::now::click_check(dlg::dicvol::Id, dlg::dicvol::Triclinic, true);
            ui_script::now::click_check(dlg::dicvol::Id, dlg::dicvol::DSpacing, true);
          });
          ui_script::answer_file((r.dir() / "out.dic04").string());
          ui_script::answer_box(2);
        },
        [&](ProgramRun& r) {
          EXPECT_NEAR(wave, c.wave, 1e-5f) << c.search_type;
          EXPECT_EQ(ui_script::choosers().back().initial, c.offered);
          std::ifstream in(r.dir() / "out.dic04");
          std::string line;
          // Six reads leave `line` on the sixth line of the file; the two single reads further
          // down go on to the eighth, which holds the wavelength.
          for (int i = 0; i < 6; ++i) std::getline(in, line);
          // Fields of four columns. The last six are the crystal systems, one flag each: only
          // monoclinic and triclinic were clicked above, so the other four must come checked from
          // the dialog itself.
          EXPECT_EQ(line.substr(0, 32), "  20   3   1   1   1   1   1   1");
          std::getline(in, line);
          std::getline(in, line);
          float w = 0;
          // One column is skipped and the next eight are read, so 1.5406 is found as " 1.54060".
          ASSERT_TRUE(fortran_io::read_fixed(line, "(1X,F8.5)", w).ok());
          EXPECT_NEAR(w, c.wave, 1e-5f) << "written as given in the dialog";
        });
  }
}

TEST(PeakFiles, BackgroundPointsAsLaidOut) {
  run_command(
      cmd::SaveBackground,
      [](ProgramRun& r) { ui_script::answer_file((r.dir() / "background.xy").string()); },
      [](ProgramRun& r) {
        EXPECT_EQ(read_text(r.dir() / "background.xy"), read_text(kFiles + "background.xy"));
        const auto& c = ui_script::choosers().back();
        EXPECT_EQ(c.filter, "Background points data file (*.xy)|*.xy|");
        EXPECT_EQ(c.title, "Save Background Points Data File");
        // Unlike the name offered for DICVOL04, this one does not follow the data file: with
        // "sample.dat" loaded it is still "background.xy".
        EXPECT_EQ(c.initial, "background.xy");
        EXPECT_TRUE(boxes_after_start().empty());
      });
}

TEST(PeakFiles, RefusalsAndCancels) {
  struct Case {
    int command;
    std::function<void(ProgramRun&)> before;
    std::string box;  // shown by the dispatcher; empty for "Cancelled"
    bool dialog;      // dialog 150 shown
  };
  const auto file = [](ProgramRun& r, const char* n) {
    ui_script::answer_file((r.dir() / n).string());
  };
  // Three groups: nothing to save, the user backing out, and a folder that does not exist.
  // `before` runs on the full sample table, so each case spoils just one thing. In the kept.xy
  // case the file is there already and the overwrite question is answered with 2.
  const Case cases[] = {
      {cmd::SavePeaksFree, [](ProgramRun&) { g::NPeaks = 0; }, "No peaks has been selected", false},
      {cmd::SavePeaksDicvol, [](ProgramRun&) { g::NPeaks = 0; }, "No peaks has been selected",
       false},
      {cmd::SaveBackground, [](ProgramRun&) { g::NBackground = 0; },
       "No background points has been selected", false},
      {cmd::SavePeaksFree, [](ProgramRun&) { ui_script::answer_cancel(); }, "", false},
      {cmd::SavePeaksDicvol,
       [](ProgramRun&) { ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Cancel); }, "",
       true},
      {cmd::SaveBackground,
       [&](ProgramRun& r) {
         r.write("kept.xy", "kept\n");
         file(r, "kept.xy");
         ui_script::answer_box(2);
       },
       "", false},
      {cmd::SavePeaksFree, [&](ProgramRun& r) { file(r, "no/dir/peak.aps"); },
       "Unable to write peaks data file!\rThe file <dir>/no/dir/peak.aps cannot be saved: the "
       "folder <dir>/no/dir does not exist.",
       false},
      {cmd::SaveBackground, [&](ProgramRun& r) { file(r, "no/dir/b.xy"); },
       "Unable to write background points data file!\rThe file <dir>/no/dir/b.xy cannot be "
       "saved: the folder <dir>/no/dir does not exist.",
       false},
  };
  for (const Case& c : cases) {
    run_command(c.command, c.before, [&](ProgramRun& r) {
      auto b = boxes_after_start();
      // The run's folder has no fixed name, so it is shown as "<dir>" before the texts are
      // compared. The search repeats because a message can name the folder twice, and it ends
      // because "<dir>" does not hold the path it replaces.
      for (std::string& t : b)
        for (std::size_t at; (at = t.find(r.dir().string())) != std::string::npos;)
          t.replace(at, r.dir().string().size(), "<dir>");
      // The overwrite question is no refusal, so it is taken off before the boxes are counted.
      if (!b.empty() && b.back() == "The file exist,\rDo you want overwrite it?") b.pop_back();
      if (c.box.empty()) {
        // b[0] is read only when the expectation fails, and then `b` holds at least one text.
        EXPECT_TRUE(b.empty()) << c.command << ": " << b[0];
      } else {
        ASSERT_EQ(b.size(), 1u) << c.command;
        EXPECT_EQ(b[0], c.box);
      }
      bool shown = false;
      // True if dialog 150 is anywhere among the recorded dialogs, whatever else was shown.
      for (const auto& d : ui_script::dialogs()) shown = shown || d.dialog == 150;
      EXPECT_EQ(shown, c.dialog);
      // Holds for the one case that wrote this file: the old content must still be there after the
      // overwrite was declined.
      if (fs::exists(r.dir() / "kept.xy")) EXPECT_EQ(read_text(r.dir() / "kept.xy"), "kept\n");
      // Neither a refusal nor a cancel may leave a file behind under the name offered for the peak
      // list.
      EXPECT_FALSE(fs::exists(r.dir() / "peak.aps"));
    });
  }
}

TEST(PeakFiles, UnknownFormat) {
  // Called directly, without a program run. One peak is counted so that the list is not empty and
  // the format name is what gets refused.
  g::NPeaks = 1;
  int ierr = 0;
  // `written` starts with text so that the check below can tell a call that clears it from one
  // that leaves it alone.
  std::string message, written = "x";
  tvar_io_files::save_peaks_file("Other", ierr, message, &written);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(message, "File format unknow!");
  EXPECT_EQ(written, "");
  // The count is global, so it is put back for the tests that follow in the same process.
  g::NPeaks = 0;
}

// A line end in the data file's name shows as a blank on the comment line
// that names it, so that the name adds no line to the file.
TEST(PeakFiles, ALineEndInTheDataFilesNameShowsAsABlank) {
  struct Case {
    int command;
    const char* file;
    const char* fixture;
    std::size_t line;  // 0-based, the line that names the data file
    std::string names;
  };
  const Case cases[] = {
      {cmd::SavePeaksFree, "peak.aps", "peaks.aps", 0, "! Data file : /da  ta/sam ple.dat"},
      {cmd::SavePeaksDicvol, "out.dic04", "sample.dic04", 2, "! DATA FILE: sam ple.dat"},
      {cmd::SaveBackground, "background.xy", "background.xy", 0,
       "! Data file : /da  ta/sam ple.dat"},
  };
  const auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    run_command(
        c.command,
        [&](ProgramRun& r) {
          // CR and LF become one blank each, not one for the pair: "/da\r\nta" shows as "/da  ta"
          // with two blanks, "sam\nple.dat" as "sam ple.dat" with one.
          g::ProfileAdd[1].DirName = "/da\r\nta";
          g::ProfileAdd[1].FileName = "sam\nple.dat";
          ui_script::answer_file((r.dir() / c.file).string());
          ui_script::answer_box(2);  // do not run DICVOL04
        },
        [&](ProgramRun& r) {
          const auto got = lines(read_text(r.dir() / c.file));
          const auto want = lines(read_text(kFiles + c.fixture));
          // Equal counts show that the name added no line, and they keep want[i] in range below.
          ASSERT_EQ(got.size(), want.size());
          EXPECT_EQ(got[c.line], c.names);
          // Index 1 is skipped for all three files because in the DICVOL04 file that line holds
          // the date and time.
          for (std::size_t i = 0; i < got.size(); ++i)
            if (i != c.line && i != 1) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
        });
  }
}

// Every control character (C0, DEL and C1, in a UTF-8 name by code point, in
// a Latin-1 name by byte) in the data file's name, the format's text and the
// title shows as one blank on the header lines, as the screen shows it: no
// line end, tab or escape of a name reaches the file.
TEST(PeakFiles, EveryControlCharacterShowsAsABlankOnTheHeaderLines) {
  struct Encoding {
    const char* what;
    std::string letter;  // a letter of the encoding beside each control
    std::vector<std::string> controls;
  };
  // The letter settles the encoding: C3 85 is one character in UTF-8, while F6 can't occur in
  // valid UTF-8 and so makes the whole name Latin-1.
  Encoding utf8{"UTF-8", "\xC3\x85", {}}, latin1{"Latin-1", "\xF6", {}};
  // The count-and-character constructor is needed for code 0: a string made from a literal would
  // end at the NUL and come out empty.
  for (int c = 0; c < 0x20; ++c)
    for (Encoding* e : {&utf8, &latin1})
      e->controls.push_back(std::string(1, static_cast<char>(c)));
  for (Encoding* e : {&utf8, &latin1}) e->controls.push_back("\x7F");
  // U+0080 to U+009F are the bytes C2 80 to C2 9F in UTF-8, and the single bytes 80 to 9F in
  // Latin-1.
  for (int c = 0x80; c < 0xA0; ++c) {
    utf8.controls.push_back("\xC2" + std::string(1, static_cast<char>(c)));
    latin1.controls.push_back(std::string(1, static_cast<char>(c)));
  }
  struct Case {
    int command;
    const char* file;
    std::size_t name_line, format_line;  // 0-based
    const char* name_head;
    const char* format_head;
  };
  const Case cases[] = {
      {cmd::SavePeaksFree, "peak.aps", 0, 1, "! Data file : /data/", "! Format    : "},
      {cmd::SavePeaksDicvol, "out.dic04", 2, 3, "! DATA FILE: ", "! INSTRM: "},
      {cmd::SaveBackground, "background.xy", 0, 1, "! Data file : /data/", "! Format    : "},
  };
  int tried = 0;
  for (const Encoding& e : {utf8, latin1}) {
    // 32 C0 codes, DEL and 32 C1 codes. The tests below count on this order: index 9 is the tab,
    // 11 the vertical tab, 0x1B the escape, 32 DEL, 33 the first C1 code and 64 the last.
    ASSERT_EQ(e.controls.size(), 65u);
    // A letter stands before each control, so a control that was dropped or turned into two blanks
    // would show as a difference at its own place.
    std::string name = "s", name_shown = "s";
    for (const std::string& c : e.controls) {
      name += e.letter + c;
      name_shown += e.letter + " ";
    }
    name += ".dat";
    name_shown += ".dat";
    ASSERT_EQ(text_model::is_utf8(name), e.what == std::string("UTF-8"));
    // The tab gives the blank after "Free"; the vertical tab, the escape and the last C1 code give
    // the three blanks before "format".
    const std::string format = "  0  - Free" + e.controls[9] + e.letter + e.controls[11] +
                               e.controls[0x1B] + e.controls.back() + "format";
    const std::string format_shown = "  0  - Free " + e.letter + "   format";
    const std::string title = "T" + e.controls[11] + e.letter + e.controls[33] + "x";
    const std::string title_shown = "T " + e.letter + " x";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.what) + " " + c.file);
      run_command(
          c.command,
          [&](ProgramRun& r) {
            g::ProfileAdd[1].FileName = name;
            g::ProfileBas[1].instrument_text = format;
            g::ProfileBas[1].title = title;
            if (c.command == cmd::SavePeaksDicvol)
              ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
            ui_script::answer_file((r.dir() / c.file).string());
            ui_script::answer_box(2);  // do not run DICVOL04
          },
          [&](ProgramRun& r) {
            std::vector<std::string> got;
            // Splits at LF alone, so a CR that got through would stay in its line and fail the
            // comparison, while an extra LF would shift the lines that follow.
            std::istringstream in(read_text(r.dir() / c.file));
            for (std::string l; std::getline(in, l);) got.push_back(l);
            ASSERT_GT(got.size(), c.format_line);
            EXPECT_EQ(got[c.name_line], c.name_head + name_shown);
            EXPECT_EQ(got[c.format_line], c.format_head + format_shown);
            // Only the DICVOL04 file is checked for the title, on its fifth line and after one
            // leading blank.
            if (c.command == cmd::SavePeaksDicvol) {
              ASSERT_GT(got.size(), 4u);
              EXPECT_EQ(got[4], " " + title_shown);
            }
            ++tried;
          });
    }
  }
  // Two encodings times three commands. A failed ASSERT leaves only its lambda, so the count shows
  // that all six sets of checks ran to the end.
  EXPECT_EQ(tried, 6);
}

// A Latin-1 name and title that are Latin-1 only through a C1 control: the
// header lines read as the screen shows them (the control a blank, then
// "Ã©"), not as the UTF-8 "é" that blanks alone would make of the bytes.
TEST(PeakFiles, ALatin1NameStaysLatin1OnTheHeaderLines) {
  // 9F can't start a UTF-8 character, which makes the bytes Latin-1. With a plain blank in its
  // place, the C3 A9 left over would be valid UTF-8.
  const std::string name = "\x9F\xC3\xA9.dat", title = "\x9F\xC3\xA9";
  run_command(
      cmd::SavePeaksDicvol,
      [&](ProgramRun& r) {
        g::ProfileAdd[1].FileName = name;
        g::ProfileBas[1].title = title;
        ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
        ui_script::answer_file((r.dir() / "out.dic04").string());
        ui_script::answer_box(2);  // do not run DICVOL04
      },
      [&](ProgramRun& r) {
        std::vector<std::string> got;
        std::istringstream in(read_text(r.dir() / "out.dic04"));
        for (std::string l; std::getline(in, l);) got.push_back(l);
        ASSERT_GT(got.size(), 4u);
        // The control is expected as a no-break space, byte A0 in Latin-1: it shows as a blank and
        // still keeps the line from being valid UTF-8.
        EXPECT_EQ(text_model::decoded(got[2]), U"! DATA FILE: \u00A0\u00C3\u00A9.dat");
        EXPECT_EQ(text_model::decoded(got[4]), U" \u00A0\u00C3\u00A9");
      });
}
