// Long names and deep folders through every command that stores, shows,
// reads or writes them, as one table: names of 249 to 256 bytes of 1-, 2-,
// 3- and 4-byte characters, folders of 251 to 1,000 bytes (given whole or,
// where a name is typed, relative to the current folder), files' paths of
// 4,095 bytes (as many as a path holds), and a folder name and a path past
// the system's bounds; through Open data and the buffer files, the
// recent-files list, the peak files, the refinement run (its data file
// typed alone too), the preferences, and every export kind and print of
// the plot and of the 3-D model. Beside each file lies a file at every cut of its name (and of its
// folder, and of either with the extension given), holding another count of
// points or another value, so that a name cut anywhere shows as a wrong
// count; a listing of the folder before and after each command shows that
// nothing was written but the files the row names. A name past a bound
// (255 bytes for one name, 4,095 for a path, the refinement run's 256 for
// its control and data files) is refused with a box that names it and says why, and
// nothing is written. Each command is a case of its own; a run of several
// prints the figures by family and in all.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/folder_names.h"
#include "support/name_rows.h"
#include "support/program_run.h"
#include "support/standins.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
namespace fs = std::filesystem;
namespace nr = name_rows;
namespace m3 = tvar_3dmodel;

namespace {

// ------------------------------------------------------------------ commands

// Open data, Save buffer, Open buffer: the profile keeps its file's name and
// folder whole, the buffer file lists the file's whole path, and the buffer
// file opened again loads the very file (its count of points).
nr::Outcome open_save_open(const nr::Row& s) {
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  const std::string data = (dir / s.file(".dat")).string();
  const std::string buffer = (dir / s.file(".buf")).string();
  const std::string shorter = (dir / "short.dat").string();
  nr::Checks c;
  if (!s.past_a_bound()) nr::lay_data(data, files.path());
  // A buffer file at a cut name lists another file, of another count.
  nr::lay_neighbours(buffer, files.path(), [&](int) { return shorter + "\n"; });
  nr::write(shorter, nr::data_text(nr::kPoints - 1));
  const nr::Listing before = nr::listing(files.path());
  std::size_t saved = 0;  // the boxes before Open buffer

  ui_script::answer_file(data);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    if (s.past_a_bound()) {
      nr::want_refusal(c, s.refusal(data));
      c.want(g::nperfiles == 0, "a profile loaded from a name past the bound");
      // A profile to save: a file of a short name.
      ui_script::answer_file(shorter);
      ui_script::command(cmd::OpenPatternFile);
      return;
    }
    c.want(g::nperfiles == 1, "Open data loaded no profile; boxes:\n" + nr::later_boxes());
    if (g::nperfiles != 1) return;
    c.want(g::ProfileAdd[1].FileName == s.file(".dat"),
           "FileName kept as " + g::ProfileAdd[1].FileName);
    c.want(g::ProfileAdd[1].DirName == dir.string(), "DirName kept as " + g::ProfileAdd[1].DirName);
    c.want(g::ProfileBas[1].file_name == data,
           "the pattern's file_name kept as " + g::ProfileBas[1].file_name);
    c.want(g::ProfileBas[1].npts == nr::kPoints,
           "Open data read " + std::to_string(g::ProfileBas[1].npts) + " points");
    c.want(g::RecentFiles[0] == data, "the recent list holds " + g::RecentFiles[0]);
  });
  ui_script::step([&] {
    tvar_initialize::set_mode_single();
    ui_script::answer_file(buffer);
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    if (s.past_a_bound()) {
      nr::want_refusal(c, s.refusal(buffer));
    } else {
      c.want(nr::read(buffer) == data + "\n", "the buffer file holds " + nr::read(buffer));
    }
    ui_script::answer_file(buffer);
    saved = ui_script::boxes().size();
  });
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    if (s.past_a_bound()) {
      nr::want_refusal(c, s.refusal(buffer), saved);
      c.want(g::nperfiles == 1, "Open buffer loaded a profile from a name past the bound");
      c.want(g::RecentFiles[0] == shorter, "the recent list holds " + g::RecentFiles[0]);
      return;
    }
    c.want(g::nperfiles == 2, "Open buffer loaded " + std::to_string(g::nperfiles - 1) +
                                  " profiles; boxes:\n" + nr::later_boxes());
    if (g::nperfiles != 2) return;
    c.want(g::ProfileAdd[2].FileName == s.file(".dat"),
           "the buffer's profile is named " + g::ProfileAdd[2].FileName);
    c.want(g::ProfileAdd[2].DirName == dir.string(),
           "the buffer's profile is in " + g::ProfileAdd[2].DirName);
    c.want(g::ProfileBas[2].npts == nr::kPoints,
           "Open buffer read " + std::to_string(g::ProfileBas[2].npts) + " points");
    c.want(g::RecentFiles[0] == buffer, "the recent list holds " + g::RecentFiles[0]);
  });
  run.run();
  if (!s.past_a_bound()) c.want(nr::later_boxes().empty(), "boxes:\n" + nr::later_boxes());
  return nr::outcome(s.past_a_bound(), c, before, nr::listing(files.path()),
                     s.past_a_bound() ? std::set<std::string>{} : std::set<std::string>{buffer});
}

// The recent-files list after a restart: the data file opened, the program
// left by Exit (which writes the list into the start folder) and started
// again in the same folder; the list's first entry and its menu item hold
// the file's whole path, and the menu item opens the very file. The start
// folder is the row's folder, so that the list's own path is as deep; a
// list at each cut of that path names another file. A name past the bound
// comes from a list written by hand: shown whole, refused when opened.
nr::Outcome recent_after_restart(const nr::Row& s) {
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  fs::current_path(dir);
  const std::string data = (dir / s.file(".dat")).string();
  const std::string list = (dir / "tessivar.mlf").string();
  const std::string shorter = (dir / "short.dat").string();
  nr::Checks c;
  nr::write(shorter, nr::data_text(nr::kPoints - 1));
  if (s.past_a_bound())
    nr::write(list, data + "\n");
  else
    nr::lay_data(data, files.path());
  nr::lay_neighbours(list, files.path(), [&](int) { return shorter + "\n"; });
  const nr::Listing before = nr::listing(files.path());

  if (!s.past_a_bound()) {
    ui_script::answer_file(data);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      c.want(g::RecentFiles[0] == data, "the recent list holds " + g::RecentFiles[0]);
      ui_script::answer_box(1);  // "Are you sure?"
      ui_script::command(cmd::Exit);
    });
    run.run();
    c.want(!ui_script::exhausted(), "Exit did not end the first run; boxes:\n" + nr::later_boxes());
    c.want(nr::read(list) == data + "\n-\n-\n-\n-\n", "the list's file holds " + nr::read(list));
    ui_script::use();
  }
  ui_script::step([&] {
    c.want(g::RecentFiles[0] == data, "after the restart the list holds " + g::RecentFiles[0]);
    c.want(ui::menu_item(cmd::RecentFile1).text == "1. " + data,
           "the menu shows " + ui::menu_item(cmd::RecentFile1).text);
  });
  ui_script::command(cmd::RecentFile1);
  ui_script::step([&] {
    if (s.past_a_bound()) {
      nr::want_refusal(c, s.refusal(data));
      c.want(g::nperfiles == 0, "a profile loaded from a name past the bound");
      return;
    }
    c.want(g::nperfiles == 1, "the menu item loaded no profile; boxes:\n" + nr::later_boxes());
    if (g::nperfiles != 1) return;
    c.want(g::ProfileAdd[1].FileName == s.file(".dat"),
           "FileName kept as " + g::ProfileAdd[1].FileName);
    c.want(g::ProfileBas[1].npts == nr::kPoints,
           "the menu item read " + std::to_string(g::ProfileBas[1].npts) + " points");
  });
  run.run();
  return nr::outcome(s.past_a_bound(), c, before, nr::listing(files.path()),
                     s.past_a_bound() ? std::set<std::string>{} : std::set<std::string>{list});
}

// The first line of a file.
std::string first_line(const std::string& path, int n = 1) {
  std::string t = nr::read(path);
  std::size_t from = 0;
  for (int k = 1; k < n && from != std::string::npos; ++k) {
    from = t.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return {};
  return t.substr(from, t.find('\n', from) - from);
}

// Save peaks in free format, as DICVOL04's input and Save background, each
// under a name of the row's length: each file is written under that name
// whole, its header lines name the data file (its folder and name) whole,
// and no question is asked about a file at a cut of its name (each holds a
// text of its own there). A name past the bound is refused, and the data
// file is one of a short name then.
nr::Outcome peak_files(const nr::Row& s) {
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  const std::string data = (dir / s.file(".dat")).string();
  const std::string shorter = (dir / "short.dat").string();
  const std::string peaks = (dir / s.file(".aps")).string();
  const std::string dicvol = (dir / s.file(".dic04")).string();
  const std::string background = (dir / s.file(".xy")).string();
  const bool refused = s.past_a_bound();
  nr::Checks c;
  nr::write(shorter, nr::data_text(nr::kPoints - 1));
  if (!refused) nr::lay_data(data, files.path());
  for (const std::string& w : {peaks, dicvol, background})
    nr::lay_neighbours(w, files.path(),
                       [](int n) { return "neighbour " + std::to_string(n) + "\n"; });
  const nr::Listing before = nr::listing(files.path());

  ui_script::answer_file(refused ? shorter : data);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    c.want(g::nperfiles == 1, "Open data loaded no profile; boxes:\n" + nr::later_boxes());
    tvar_initialize::set_mode_single();
    tvar_initialize::set_mode_calculation(2);
    g::NPeaks = 1;
    g::Peaks[0] = {15.0f, 200.0f, 10.0f};
    ui_script::answer_file(peaks);
  });
  ui_script::command(cmd::SavePeaksFree);
  ui_script::step([&] {
    if (refused)
      nr::want_refusal(c, s.refusal(peaks));
    else
      c.want(first_line(peaks) == "! Data file : " + data,
             "the peaks file begins " + first_line(peaks));
    ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
    ui_script::answer_file(dicvol);
    if (!refused) ui_script::answer_box(2);  // DICVOL04 is not run
  });
  ui_script::command(cmd::SavePeaksDicvol);
  ui_script::step([&] {
    if (refused)
      nr::want_refusal(c, s.refusal(dicvol));
    else
      c.want(first_line(dicvol, 3) == "! DATA FILE: " + s.file(".dat"),
             "the DICVOL04 file's third line is " + first_line(dicvol, 3));
    tvar_initialize::set_mode_single();
    tvar_initialize::set_mode_calculation(3);
    g::NBackground = 1;
    g::Background[0] = {15.0f, 20.0f};
    ui_script::answer_file(background);
  });
  ui_script::command(cmd::SaveBackground);
  ui_script::step([&] {
    if (refused)
      nr::want_refusal(c, s.refusal(background));
    else
      c.want(first_line(background) == "! Data file : " + data,
             "the background file begins " + first_line(background));
  });
  run.run();
  for (const auto& b : ui_script::boxes())
    c.want(b.title != "Over Write this file?", "a question about " + b.text);
  return nr::outcome(
      refused, c, before, nr::listing(files.path()),
      refused ? std::set<std::string>{} : std::set<std::string>{peaks, dicvol, background});
}

// The longest path of a control file the refinement run takes.
constexpr std::size_t kRunBound = 256;

// A run of the refinement on a row: the program, the row's files with the
// row's folder the current one, the stand-in programs, and the profile file
// the stand-in refinement program leaves.
struct RefinementRow {
  explicit RefinementRow(const nr::Row& s) : dir(s.folder_in(files.path())) {
    fs::current_path(dir);
    setenv("TESSIVAR_STANDIN_PRF",
           (fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf").c_str(), 1);
  }
  ~RefinementRow() { unsetenv("TESSIVAR_STANDIN_PRF"); }
  RefinementRow(const RefinementRow&) = delete;
  RefinementRow& operator=(const RefinementRow&) = delete;

  ProgramRun run;
  const nr::Folder files;
  const fs::path dir;
  StandIns standins{run.dir(), 0.0};
};

// Run refinement on a control file of the row's length with its data file
// beside it, chosen by its whole path (`typed` false) or typed as a name
// alone in its folder: the stand-in program is handed the control file's
// name whole (without its extension), the profile file it leaves is loaded
// under its whole name, and the control and data files the program keeps
// are whole. A path past the run's bound of 256 bytes is refused with that
// reason, a name past 255 bytes with its own, and nothing runs.
nr::Outcome refinement(const nr::Row& s, bool typed) {
  RefinementRow row(s);
  ProgramRun& run = row.run;
  const fs::path& root = row.files.path();
  const fs::path& dir = row.dir;
  const std::string name = s.file(".pcr");
  const std::string bare = name.substr(0, name.size() - 4);
  const std::string control = (dir / name).string();
  const std::string data = (dir / s.file(".dat")).string();
  const std::string answer = typed ? name : control;
  const bool past_the_run = answer.size() > kRunBound;
  const bool refused = s.past_a_bound() || past_the_run;
  nr::Checks c;
  if (!s.past_a_bound()) {
    nr::write(control, "COMM job\n");
    nr::lay_data(data, root);
  }
  nr::lay_neighbours(control, root,
                     [](int n) { return "COMM neighbour " + std::to_string(n) + "\n"; });
  const nr::Listing before = nr::listing(root);

  ui_script::answer_file(answer);
  ui_script::command(cmd::RunMondrake);
  ui_script::step([&] {
    if (past_the_run) {
      nr::want_refusal(c, nr::run_too_long(answer, "control file"));
    } else if (refused) {
      nr::want_refusal(c, s.refusal(answer, "control file"));
    }
    if (refused) {
      c.want(g::nperfiles == 0, "a profile loaded from a refused control file");
      return;
    }
    c.want(g::nperfiles == 1, "the run loaded no profile; boxes:\n" + nr::later_boxes());
    if (g::nperfiles != 1) return;
    c.want(g::ProfileAdd[1].FileName == bare + ".prf",
           "the profile is named " + g::ProfileAdd[1].FileName);
    c.want(g::PcrFile == bare + ".pcr", "the control file kept is " + g::PcrFile);
    c.want(g::DataFile == bare + ".dat", "the data file kept is " + g::DataFile);
  });
  run.run();
  if (refused) {
    c.want(!row.standins.ran("mdxq"), "the refinement program ran");
  } else {
    const auto log = row.standins.log("mdxq", 5.0);
    c.want(log.size() == 4 && log[2] == "arg: " + bare && log[3] == "arg: " + bare,
           "the refinement program was handed " + (log.size() > 2 ? log[2] : std::string("-")));
  }
  return nr::outcome(
      refused, c, before, nr::listing(root),
      refused ? std::set<std::string>{} : std::set<std::string>{(dir / bare).string() + ".prf"});
}

nr::Outcome refinement_by_path(const nr::Row& s) { return refinement(s, false); }
nr::Outcome refinement_by_name(const nr::Row& s) { return refinement(s, true); }

// Run refinement on a control file that has no data file beside it (no
// job.dat, no job.int), a profile being loaded: the data file the chooser
// then asks for is the row's name typed alone in the current folder. The
// stand-in program is handed the control file's name and the data file's
// whole (without its extension), the data file kept is the name typed, and
// the run's profile file is loaded. A name past 255 bytes (which passes the
// run's 256) is refused with its reason before the profiles are touched:
// the loaded profile stays, and nothing runs.
nr::Outcome refinement_data_picked(const nr::Row& s) {
  RefinementRow row(s);
  ProgramRun& run = row.run;
  const fs::path& root = row.files.path();
  const fs::path& dir = row.dir;
  const std::string typed = s.file(".dat");
  const std::string data = (dir / typed).string();
  const std::string shorter = (dir / "short.dat").string();
  const bool refused = s.past_a_bound();
  nr::Checks c;
  nr::write(dir / "job.pcr", "COMM job\n");
  nr::write(shorter, nr::data_text(nr::kPoints - 1));
  if (refused)
    nr::lay_neighbours(data, root, [](int n) { return nr::data_text(n); });
  else
    nr::lay_data(data, root);
  const nr::Listing before = nr::listing(root);

  ui_script::answer_file(shorter);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    c.want(g::nperfiles == 1, "Open data loaded no profile; boxes:\n" + nr::later_boxes());
    ui_script::answer_file("job.pcr");
    ui_script::answer_file(typed);
  });
  ui_script::command(cmd::RunMondrake);
  ui_script::step([&] {
    if (refused) {
      nr::want_refusal(c, s.refusal(typed, "data file"));
      c.want(g::nperfiles == 1 && g::ProfileAdd[1].FileName == "short.dat",
             "the loaded profile went with a refused data file");
      return;
    }
    c.want(g::nperfiles == 1 && g::ProfileAdd[1].FileName == "job.prf",
           "the run loaded no profile; boxes:\n" + nr::later_boxes());
    c.want(g::DataFile == typed, "the data file kept is " + g::DataFile);
  });
  run.run();
  if (refused) {
    c.want(!row.standins.ran("mdxq"), "the refinement program ran");
  } else {
    const auto log = row.standins.log("mdxq", 5.0);
    const std::string base = typed.substr(0, typed.size() - 4);
    c.want(log.size() == 4 && log[2] == "arg: job" && log[3] == "arg: " + base,
           "the refinement program was handed " + (log.size() > 3 ? log[3] : std::string("-")));
  }
  return nr::outcome(
      refused, c, before, nr::listing(root),
      refused ? std::set<std::string>{} : std::set<std::string>{(dir / "job.prf").string()});
}

// The control file the suite file names (mondrake.dir: the row's folder on
// its first line, the control file's name on its second): the program
// keeps it whole at the start, proposes it whole to Run refinement's
// chooser and hands it whole to the editor (Edit PCR file, the stand-in
// editor). A name past the bound is refused when it is to be edited, and
// no editor starts.
nr::Outcome suite_control_file(const nr::Row& s) {
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  StandIns standins(run.dir(), 0.0);
  const fs::path suite = files.path() / "suite";
  const std::string control = (dir / s.file(".pcr")).string();
  nr::write(suite / "mondrake.dir", dir.string() + "/\n" + s.file(".pcr") + "\n");
  setenv("MONDRAKE", suite.c_str(), 1);
  nr::Checks c;
  if (!s.past_a_bound()) nr::write(control, "COMM job\n");
  nr::lay_neighbours(control, files.path(),
                     [](int n) { return "COMM neighbour " + std::to_string(n) + "\n"; });
  const nr::Listing before = nr::listing(files.path());

  ui_script::step([&] {
    c.want(g::PcrFile == control, "the control file kept is " + g::PcrFile);
    g::UseInternalEditor = false;
    ui_script::answer_cancel();
  });
  ui_script::command(cmd::RunMondrake);
  ui_script::step([&] {
    const auto& ch = ui_script::choosers();
    c.want(!ch.empty() && ch.back().initial == control,
           "the chooser proposed " + (ch.empty() ? std::string("nothing") : ch.back().initial));
  });
  ui_script::command(cmd::EditPcrFile);
  ui_script::step([&] {
    if (s.past_a_bound()) nr::want_refusal(c, s.refusal(control, "control file"));
  });
  run.run();
  unsetenv("MONDRAKE");
  if (s.past_a_bound()) {
    c.want(!standins.ran("kwrite"), "the editor started");
  } else {
    const auto log = standins.log("kwrite", 5.0);
    c.want(log.size() == 3 && log[2] == "arg: " + control,
           "the editor was handed " + (log.size() > 2 ? log[2] : std::string("-")));
  }
  return nr::outcome(s.past_a_bound(), c, before, nr::listing(files.path()), {});
}

// A settings file whose title size (77) tells it from the one a row saves.
const std::string& neighbour_settings() {
  static const std::string text = [] {
    const nr::Folder f;
    const fs::path old = fs::current_path();
    fs::current_path(f.path());
    g::PathSep = "/";
    g::PrefFileName = "tvpref036.set";
    tvar_initialize::preferences_default();
    g::Prefs.TitleSize = 77;
    int ierr = 0;
    std::string message;
    tvar_io_files::save_pref_file(ierr, message, "local");
    fs::current_path(old);
    return nr::read(f.path() / "tvpref036.set");
  }();
  return text;
}

// The preferences saved and read again where the settings file's folder
// is deeper than a field: saved locally from a working folder that is the
// row's folder, loaded in the dialog and read by the start of a second run
// there; or saved globally into a suite folder that is the row's folder
// (MONDRAKE), and read by the second run's start from there. A settings
// file at each cut of the file's path holds another title size.
nr::Outcome preferences(const nr::Row& s, bool global) {
  const std::string& other = neighbour_settings();
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  const fs::path work = global ? files.path() / "work" : dir;
  fs::create_directories(work);
  fs::current_path(work);
  if (global) setenv("MONDRAKE", dir.c_str(), 1);
  const std::string settings = (dir / "tvpref036.set").string();
  nr::Checks c;
  nr::lay_neighbours(settings, files.path(), [&](int) { return other; });
  const nr::Listing before = nr::listing(files.path());

  constexpr int kSize = 33;
  // The editor's command a program in the deep folder, chosen by its path.
  const std::string editor = (dir / "my editor").string();
  ui_script::step([&] {
    g::Prefs.TitleSize = kSize;
    g::CmdEditor = editor;
  });
  ui_script::command(cmd::Preferences);
  ui_script::push_button(dlg::preferences::Id,
                         global ? dlg::preferences::SaveGlobal : dlg::preferences::SaveLocal);
  if (!global) {
    ui_script::step([] { g::Prefs.TitleSize = 20; });
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
    ui_script::step([&] {
      c.want(g::Prefs.TitleSize == kSize,
             "Load local read a title size of " + std::to_string(g::Prefs.TitleSize));
    });
  }
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  run.run();
  c.want(fs::exists(settings), "no settings file saved; boxes:\n" + nr::later_boxes());
  ui_script::use();
  ui_script::step([&] {
    c.want(g::Prefs.TitleSize == kSize,
           "the start read a title size of " + std::to_string(g::Prefs.TitleSize));
    c.want(g::CmdEditor == editor, "the editor's command read back is " + g::CmdEditor);
    if (global) c.want(g::SuiteDir == dir.string(), "the suite folder read back is " + g::SuiteDir);
  });
  run.run();
  unsetenv("MONDRAKE");
  for (const auto& b : ui_script::boxes()) c.want(b.title != "Error Message", "a box: " + b.text);
  return nr::outcome(false, c, before, nr::listing(files.path()), {settings});
}

nr::Outcome preferences_local(const nr::Row& s) { return preferences(s, false); }
nr::Outcome preferences_global(const nr::Row& s) { return preferences(s, true); }

namespace env = dlg::pref_environment;

// A helper program of the Preferences: its field, its chooser's button, its
// setting, and the program's name in the row's folder with the options its
// command is typed with.
struct Helper {
  int field, button;
  std::string* setting;
  const char* program;
  const char* options;
};
const std::vector<Helper>& helpers() {
  static const std::vector<Helper> h = {
      {env::TextEditor, env::SelectTextEditor, &g::CmdEditor, "editor", ""},
      {env::WebNavigator, env::SelectWebNavigator, &g::CmdBrowser, "browser", " -new-window"},
      {env::PdfReader, env::SelectPdfReader, &g::CmdPdfReader, "pdfreader", " -fullscreen"},
      {env::CifViewer, env::SelectCifViewer, &g::CmdCifViewer, "cifviewer", ""},
      {env::PsViewer, env::SelectPsViewer, &g::CmdPsViewer, "psviewer", " --watch"},
  };
  return h;
}

// The suite folder and the helper programs' commands entered in the
// Preferences: typed into its fields (`chosen` false), or chosen through
// its choosers, which move to the chosen program's folder (the row's).
// Apply takes them, and Save global (typed: into the suite folder) or Save
// local (chosen: into the row's folder, the current one then) writes them
// in the row's folder; the start of a second run there (with MONDRAKE
// naming the suite folder, for the global file) reads them back whole, the
// dialog shows them whole and the choosers propose them whole. A settings
// file at each cut of the file's path holds other settings. A folder past
// a bound is refused by Apply, or when chosen, with the box of its reason,
// and each program chosen in it too (a command typed is a program and its
// options, taken as it stands); nothing is saved, nothing written.
nr::Outcome preferences_entered(const nr::Row& s, bool chosen) {
  const std::string& other = neighbour_settings();
  ProgramRun run;
  const nr::Folder files;
  const fs::path dir = s.folder_in(files.path());
  const std::string suite = s.given_folder(files.path());
  const fs::path work = files.path() / "work";
  fs::create_directories(work);
  fs::current_path(work);
  const std::string settings = (dir / "tvpref036.set").string();
  const bool refused = s.past_a_bound();
  nr::Checks c;
  nr::lay_neighbours(settings, files.path(), [&](int) { return other; });
  const nr::Listing before = nr::listing(files.path());
  std::vector<std::string> entered, was;
  for (const Helper& h : helpers())
    entered.push_back(s.given(files.path(), h.program) + (chosen ? "" : h.options));

  ui_script::step([&] {
    for (const Helper& h : helpers()) was.push_back(*h.setting);
  });
  ui_script::command(cmd::Preferences);
  ui_script::click_check(env::Id, env::UseInternalEditor, false);
  if (chosen) {
    ui_script::answer_dir(suite);
    ui_script::push_button(env::Id, env::SearchSuitePath);
    for (std::size_t k = 0; k < helpers().size(); ++k) {
      ui_script::answer_file(entered[k]);
      ui_script::push_button(env::Id, helpers()[k].button);
    }
  } else {
    ui_script::type_text(env::Id, env::SuitePath, suite);
    for (std::size_t k = 0; k < helpers().size(); ++k)
      ui_script::type_text(env::Id, helpers()[k].field, entered[k]);
  }
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Apply);
  ui_script::step([&] {
    if (!refused) {
      c.want(nr::later_boxes().empty(), "boxes:\n" + nr::later_boxes());
      c.want(g::SuiteDir == suite, "Apply took the suite folder as " + g::SuiteDir);
      for (std::size_t k = 0; k < helpers().size(); ++k)
        c.want(*helpers()[k].setting == entered[k],
               "Apply took the command as " + *helpers()[k].setting);
      return;
    }
    nr::want_refusal(c, s.refusal(suite, "folder"));
    c.want(g::SuiteDir.empty(), "the suite folder was taken as " + g::SuiteDir);
    for (std::size_t k = 0; k < helpers().size(); ++k) {
      if (chosen) nr::want_refusal(c, s.refusal(entered[k], "program"));
      const std::string& want = chosen ? was[k] : entered[k];
      c.want(*helpers()[k].setting == want, "the command was taken as " + *helpers()[k].setting);
    }
    c.want(ui_script::boxes().size() == 2 + (chosen ? 1 + helpers().size() : 1),
           "boxes:\n" + nr::later_boxes());
  });
  if (!refused)
    ui_script::push_button(dlg::preferences::Id,
                           chosen ? dlg::preferences::SaveLocal : dlg::preferences::SaveGlobal);
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  run.run();
  if (!refused) {
    c.want(nr::stands(settings), "no settings file saved; boxes:\n" + nr::later_boxes());
    ui_script::use();
    if (!chosen) setenv("MONDRAKE", dir.c_str(), 1);
    ui_script::step([&] {
      c.want(g::SuiteDir == suite, "the suite folder read back is " + g::SuiteDir);
      for (std::size_t k = 0; k < helpers().size(); ++k)
        c.want(*helpers()[k].setting == entered[k],
               "the command read back is " + *helpers()[k].setting);
    });
    ui_script::command(cmd::Preferences);
    ui_script::step([&] {
      ui::wdialogselect(env::Id);
      std::string shown;
      ui::wdialoggetstring(env::SuitePath, shown);
      c.want(shown == suite, "the dialog shows the suite folder as " + shown);
      for (std::size_t k = 0; k < helpers().size(); ++k) {
        ui::wdialoggetstring(helpers()[k].field, shown);
        c.want(shown == entered[k], "the dialog shows the command as " + shown);
      }
      ui_script::answer_cancel();
    });
    ui_script::push_button(env::Id, env::SearchSuitePath);
    ui_script::step([] { ui_script::answer_cancel(); });
    ui_script::push_button(env::Id, env::SelectTextEditor);
    ui_script::step([&] {
      const auto& ch = ui_script::choosers();
      c.want(ch.size() == 2 && ch[0].initial == suite && ch[1].initial == entered[0],
             "the choosers proposed " +
                 (ch.size() == 2 ? ch[0].initial + " and " + ch[1].initial : std::string("-")));
    });
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    run.run();
    unsetenv("MONDRAKE");
    for (const auto& b : ui_script::boxes()) c.want(b.title != "Error Message", "a box: " + b.text);
  }
  return nr::outcome(refused, c, before, nr::listing(files.path()),
                     refused ? std::set<std::string>{} : std::set<std::string>{settings});
}

nr::Outcome preferences_typed(const nr::Row& s) { return preferences_entered(s, false); }
nr::Outcome preferences_chosen(const nr::Row& s) { return preferences_entered(s, true); }

// ------------------------------------------------------- exports and prints

// The plot and the model the exports and the prints write, made once before
// a command's rows: one short pattern; a 3 x 5 series. Small pictures and
// flat facets: what is drawn does not matter here, only where it goes.
void plot_and_model() {
  profile_fixtures::start_program(320, 240);
  g::OsCode = ui::OsUnix;
  g::ProgName = "Tessivar";
  g::Version = "2.1";
  profile_fixtures::put_data_profile(1, 101, 20.f, 0.5f);
  tvar_graphics::plot_remake();
  g::xdata = {20.f, 20.5f, 21.f, 21.5f, 22.f};
  g::ydata = {1.f, 2.f, 3.f};
  g::zdata = {{1.f, 2.f, 3.f, 2.f, 1.f}, {2.f, 4.f, 6.f, 4.f, 2.f}, {1.f, 3.f, 5.f, 3.f, 1.f}};
  g::ZLabel = "Pattern";
  m3::model3d_buildmodel();
  m3::state().ObsElevation = 22.5f;
  m3::state().ObsRotation = -45.f;
  m3::state().ObsDistance = 20.f;
  m3::state().LightElevation = 45.f;
  m3::state().LightRotation = 0.f;
  ui::hardcopy_options().bitmap_width = 80;
  ui::hardcopy_options().bitmap_height = 60;
  m3::state().RenderMethod = 3;
  m3::model3d_obscalcpos();
  m3::model3d_litcalcpos();
}

// The current folder for a while.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

// An export or a print: the options dialog the name is typed into, the
// extension its names carry (so that the file is the name typed) and how
// it is started.
struct Hardcopy {
  std::string ext;
  int dialog;
  std::function<void()> start;
};

// The name typed into the options dialog of an export or a print, the files'
// folder being the current one: written under exactly the name typed, whole
// or relative (nothing else written, no box, no question about a file at a
// cut of it or at a cut with the extension given), or refused before
// anything is written with the one box that names it and says why.
nr::Outcome hardcopy(const Hardcopy& h, const nr::Row& s) {
  const nr::Folder files;
  const InFolder here(files.path());
  s.folder_in(files.path());
  const std::string typed = s.given_file(files.path(), "." + h.ext);
  const fs::path file = fs::path(typed).is_absolute() ? fs::path(typed) : files.path() / typed;
  nr::lay_neighbours(
      file.string(), files.path(), [](int n) { return "neighbour " + std::to_string(n) + "\n"; },
      true);
  const nr::Listing before = nr::listing(files.path());
  nr::Checks c;
  ui_script::clear_boxes();
  ui_script::answer_dialog(h.dialog, dlg::driver_options::Ok, [&] {
    ui_script::now::type_text(h.dialog, dlg::driver_options::FileName, typed);
  });
  h.start();
  const auto& boxes = ui_script::boxes();
  if (s.past_a_bound()) {
    c.want(
        boxes.size() == 1 && boxes[0].title == "Error Message" && boxes[0].text == s.refusal(typed),
        "not the one box \"" + s.refusal(typed) + "\"; boxes:\n" + nr::later_boxes(0));
  } else {
    c.want(boxes.empty(), "boxes:\n" + nr::later_boxes(0));
    std::error_code ec;
    c.want(fs::file_size(file, ec) > 0 && !ec, "nothing written under the name typed");
  }
  for (const auto& ch : ui_script::choosers())
    c.want(!ch.asked_to_replace, "a question about " + ch.result);
  return nr::outcome(s.past_a_bound(), c, before, nr::listing(files.path()),
                     s.past_a_bound() ? std::set<std::string>{} : std::set<std::string>{file});
}

void export_plot(int format) {
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [format] {
    ui_script::now::click_check(dlg::export_format::Id, format, true);
  });
  tvar_graphics::exporttofile();
}

void export_model(int format) {
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [format] {
    ui_script::now::click_check(dlg::export_format::Id, format, true);
  });
  m3::m3d_saveasfile();
}

// Every export kind of the plot and of the model, and the two prints.
std::vector<nr::Command> hardcopies() {
  namespace fmt = dlg::export_format;
  struct Kind {
    const char* ext;
    int format, dialog;
  };
  const Kind kinds[] = {
      {"ps", fmt::PostScript, dlg::postscript_options::Id},
      {"eps", fmt::PostScript, dlg::postscript_options::Id},
      {"pdf", fmt::PostScript, dlg::postscript_options::Id},
      {"svg", fmt::Svg, dlg::svg_options::Id},
      {"png", fmt::Bitmap, dlg::bitmap_options::Id},
      {"bmp", fmt::Bitmap, dlg::bitmap_options::Id},
      {"pcx", fmt::Bitmap, dlg::bitmap_options::Id},
      {"dxf", fmt::Dxf, dlg::dxf_options::Id},
      {"cgm", fmt::Cgm, dlg::cgm_options::Id},
  };
  constexpr unsigned kAll = nr::kNames | nr::kFolders | nr::kRelative | nr::kPastABound;
  std::vector<nr::Command> out;
  auto add = [&](const std::string& name, const std::string& family, Hardcopy h) {
    out.push_back(
        {name, family, [h](const nr::Row& s) { return hardcopy(h, s); }, kAll, plot_and_model});
  };
  for (const Kind& k : kinds) {
    const int f = k.format;
    add(std::string("export of the plot as ") + k.ext, "export of the plot",
        {k.ext, k.dialog, [f] { export_plot(f); }});
    add(std::string("export of the model as ") + k.ext, "export of the model",
        {k.ext, k.dialog, [f] { export_model(f); }});
  }
  add("print of the plot", "print",
      {"ps", dlg::postscript_options::Id, tvar_graphics::print_graph});
  add("print of the model", "print", {"ps", dlg::postscript_options::Id, m3::m3d_printmodel});
  return out;
}

// ------------------------------------------------------------------ the table

// The table's commands.
const std::vector<nr::Command>& commands() {
  static const std::vector<nr::Command> c = [] {
    std::vector<nr::Command> c = {
        {"open data, save buffer, open buffer", "data and buffer files", open_save_open},
        {"the recent-files list after a restart", "recent files", recent_after_restart},
        {"save peaks, DICVOL04 and background", "peak files", peak_files},
        {"run refinement on a control file chosen", "refinement", refinement_by_path},
        {"run refinement on a control file typed alone", "refinement", refinement_by_name},
        {"run refinement on a data file typed alone", "refinement", refinement_data_picked,
         nr::kNames},
        {"the suite file's control file, proposed and edited", "refinement", suite_control_file},
        {"preferences saved locally and read again", "preferences", preferences_local,
         nr::kFolders},
        {"preferences saved globally and read again", "preferences", preferences_global,
         nr::kFolders},
        {"preferences typed, applied, saved globally and read again", "preferences",
         preferences_typed, nr::kFolders | nr::kPastABound},
        {"preferences chosen, applied, saved locally and read again", "preferences",
         preferences_chosen, nr::kFolders | nr::kPastABound},
    };
    for (nr::Command& h : hardcopies()) c.push_back(std::move(h));
    return c;
  }();
  return c;
}

// The figures of the commands run, by family and in all, printed at the end
// of a run of several.
class Figures : public ::testing::Environment {
 public:
  static void add(const std::string& family, const nr::Tally& t) {
    by_family()[family].add(t);
    ++commands_;
  }
  void TearDown() override {
    if (commands_ < 2) return;
    nr::Tally all;
    for (const auto& [family, t] : by_family()) {
      std::printf("%s: %s\n", family.c_str(), t.text().c_str());
      all.add(t);
    }
    std::printf("in all: %s\n", all.text().c_str());
  }

 private:
  static std::map<std::string, nr::Tally>& by_family() {
    static std::map<std::string, nr::Tally> m;
    return m;
  }
  static inline int commands_ = 0;
};
[[maybe_unused]] const auto* const figures = ::testing::AddGlobalTestEnvironment(new Figures);

class NamesWhole : public ::testing::TestWithParam<std::size_t> {};

}  // namespace

// Each row through one command of the table (a case of its own for each
// command): kept whole or refused with its reason, and no other file
// written; the command's figures are printed.
TEST_P(NamesWhole, EachNameAndFolderThroughEachCommand) {
  const nr::Command& command = commands()[GetParam()];
  nr::Tally tally;
  if (command.before) command.before();
  for (const nr::Row& s : nr::rows(command.rows)) {
    SCOPED_TRACE(command.name + ": " + s.what);
    const nr::Outcome o = command.run(s);
    tally.add(o);
    if (o.expected_refusal)
      EXPECT_TRUE(o.refused) << "not refused with its reason:" << o.detail;
    else
      EXPECT_TRUE(o.kept) << "not kept whole:" << o.detail;
  }
  std::printf("%s: %s\n", command.name.c_str(), tally.text().c_str());
  Figures::add(command.family, tally);
  EXPECT_EQ(tally.others, 0);
  EXPECT_EQ(tally.kept + tally.refused, tally.tried);
}

INSTANTIATE_TEST_SUITE_P(EachCommand, NamesWhole,
                         ::testing::Range<std::size_t>(0, commands().size()), [](const auto& info) {
                           std::string n = commands()[info.param].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A path longer than the system takes (4,095 bytes, in folders that each
// fit): every file command that would write or read under it refuses it
// with a box that names it whole and says why, before anything is asked or
// written, though the save helper could reach such a folder one step at a
// time (no file there could be read again). Nothing is written anywhere in
// the folders.
TEST(NamesPastTheSystem, PathsLongerThanTheSystemTakesAreRefused) {
  ProgramRun run;
  const nr::Folder files;
  const std::string shorter = (files.path() / "short.dat").string();
  nr::write(shorter, nr::data_text(nr::kPoints));
  // The folders, made one below the other from the one before.
  const std::string folder(200, 'd');
  std::string deep = files.path().string();
  int levels = 0;
  fs::current_path(files.path());
  while (deep.size() <= whole_files::path_bytes_max + 100) {
    fs::create_directory(folder);
    fs::current_path(folder);
    deep += "/" + folder;
    ++levels;
  }
  fs::current_path(run.dir());
  const std::string buffer = deep + "/list.buf", peaks = deep + "/peaks.aps",
                    dicvol = deep + "/peaks.dic04", background = deep + "/background.xy",
                    data = deep + "/scan.dat";
  nr::Checks c;
  ui_script::answer_file(shorter);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    c.want(g::nperfiles == 1, "no profile loaded");
    tvar_initialize::set_mode_single();
    ui_script::answer_file(buffer);
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(buffer));
    tvar_initialize::set_mode_calculation(2);
    g::NPeaks = 1;
    g::Peaks[0] = {15.0f, 200.0f, 10.0f};
    ui_script::answer_file(peaks);
  });
  ui_script::command(cmd::SavePeaksFree);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(peaks));
    ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
    ui_script::answer_file(dicvol);
  });
  ui_script::command(cmd::SavePeaksDicvol);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(dicvol));
    tvar_initialize::set_mode_single();
    tvar_initialize::set_mode_calculation(3);
    g::NBackground = 1;
    g::Background[0] = {15.0f, 20.0f};
    ui_script::answer_file(background);
  });
  ui_script::command(cmd::SaveBackground);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(background));
    tvar_initialize::set_mode_single();
    ui_script::answer_file(data);
  });
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(data));
    ui_script::answer_file(buffer);
  });
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    nr::want_refusal(c, nr::path_too_long(buffer), ui_script::boxes().size() - 1);
    c.want(g::nperfiles == 1, std::to_string(g::nperfiles) + " profiles loaded");
  });
  run.run();
  for (const auto& b : ui_script::boxes())
    c.want(b.title != "Over Write this file?" && b.title != "File not exist",
           "a question: " + b.text);
  EXPECT_TRUE(c.failed.empty()) << c.text();
  // Each folder holds the next one only, the last nothing; then they go,
  // from the last up, each by its own name.
  fs::current_path(files.path());
  for (int k = 0; k < levels; ++k) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    if (k == 0) std::erase(names, "short.dat");
    EXPECT_EQ(names, std::vector<std::string>{folder}) << "level " << k;
    fs::current_path(folder);
  }
  EXPECT_TRUE(fs::is_empty(".")) << "the last folder";
  for (int k = 0; k < levels; ++k) {
    fs::current_path("..");
    fs::remove_all(folder);
  }
  fs::current_path(run.dir());
}

namespace {

// Folders made one below the other, each opened from the one before (as a
// path longer than the system takes cannot be named at once), their names
// of 200 bytes (the last of what is left) down to a path of `bytes` bytes
// below `top`; the last one the current folder while it lasts. At the end
// each goes by its own name, from the last up.
class FolderChain {
 public:
  FolderChain(const fs::path& top, std::size_t bytes) : top_(top) {
    std::size_t path = top.string().size();
    while (path < bytes) {
      const std::size_t n = std::min<std::size_t>(200, bytes - path - 1);
      names_.push_back(std::string(n, 'f'));
      path += 1 + n;
    }
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& n : names_) {
      ::mkdirat(at, n.c_str(), 0700);
      const int next = ::openat(at, n.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = next;
    }
    entered_ = at >= 0 && ::fchdir(at) == 0;
    if (at >= 0) ::close(at);
  }
  ~FolderChain() {
    std::vector<int> fds{::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (const std::string& n : names_)
      fds.push_back(::openat(fds.back(), n.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string& n : folder_names::names_in(fds.back()))
      ::unlinkat(fds.back(), n.c_str(), 0);
    for (std::size_t i = fds.size() - 1; i > 0; --i) {
      ::close(fds[i]);
      ::unlinkat(fds[i - 1], names_[i - 1].c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
  }
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

  bool entered() const { return entered_; }
  std::string path() const {
    std::string p = top_.string();
    for (const std::string& n : names_) p += "/" + n;
    return p;
  }
  // What stands in the folders besides the chain itself ("" when nothing).
  std::string others() const {
    std::string r;
    int at = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t k = 0; k <= names_.size() && at >= 0; ++k) {
      for (const std::string& n : folder_names::names_in(at))
        if (k == names_.size() || n != names_[k])
          r += "level " + std::to_string(k) + ": " + n + "\n";
      const int next = k < names_.size()
                           ? ::openat(at, names_[k].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : -1;
      ::close(at);
      at = next;
    }
    return r;
  }

 private:
  fs::path top_;
  std::vector<std::string> names_;
  bool entered_ = false;
};

// What stands at `path` (a file of the root folder a blank folder would
// name), to tell whether it was written.
std::string what_stands(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

// The program started in a folder deeper than the system takes (whose path
// no call can give: 4,200 bytes), or in one it can name whose files' paths
// are too long (4,090 bytes): every use of the current or the start folder
// that would read or write a file there (the recent-files list read at the
// start and saved at Exit, the local settings file looked for at the start,
// loaded, saved, the global one saved into the start folder in place of a
// suite folder) is refused with a box that says why, never a file of the
// root folder or one that could not be read again; nothing is written.
TEST(NamesPastTheSystem, AStartAndCurrentFolderDeeperThanTheSystemTakesIsRefused) {
  const std::vector<std::string> root_files = {"/tvpref036.set", "/tessivar.mlf"};
  std::vector<std::string> root_before;
  for (const std::string& f : root_files) root_before.push_back(what_stands(f));
  for (const std::size_t bytes : {std::size_t{4200}, std::size_t{4090}}) {
    SCOPED_TRACE("a folder of " + std::to_string(bytes) + " bytes");
    ProgramRun run;
    const nr::Folder files;
    const FolderChain deep(files.path(), bytes);
    ASSERT_TRUE(deep.entered());
    const bool named = bytes <= whole_files::path_bytes_max;
    const std::string list = deep.path() + "/tessivar.mlf";
    const std::string settings = deep.path() + "/tvpref036.set";
    const auto refused = [&](const std::string& sentence_of_blank, const std::string& path,
                             const std::string& what) {
      return named ? nr::path_too_long(path, what) : sentence_of_blank;
    };
    std::vector<std::string> want = {
        "Error Message: ERROR: " +
            refused("The recent-files list cannot be read: the start folder's path is longer "
                    "than 4,095 bytes.",
                    list, "recent-files list"),
        "Warning: Mondrake path not found...",
        "Error Message: ERROR: " +
            refused("The local preferences file cannot be read: the current folder's path is "
                    "longer than 4,095 bytes.",
                    settings, "preferences file"),
        "Loading preferences file: ERROR: loading preferences file.\r" +
            refused("The preferences file cannot be read: the start folder's path is longer "
                    "than 4,095 bytes.",
                    settings, "preferences file") +
            "\rDefault preferences will be used",
        "Error Message: " +
            refused("The local preferences file cannot be saved: the current folder's path is "
                    "longer than 4,095 bytes.",
                    settings, "preferences file"),
        "Loading preferences file: ERROR: " +
            refused("The local preferences file cannot be read: the current folder's path is "
                    "longer than 4,095 bytes.",
                    settings, "preferences file"),
        "Error Message: " +
            refused("The preferences file cannot be saved: the start folder's path is longer "
                    "than 4,095 bytes.",
                    settings, "preferences file"),
        "Exit: Are you sure?",
        "Exit: " + refused("The recent-files list cannot be saved: the start folder's path is "
                           "longer than 4,095 bytes.",
                           list, "recent-files list"),
    };
    // The global file (in the start folder, in place of a suite folder) is
    // refused with the reason too; where it is the local one, in one box.
    if (named) want.erase(want.begin() + 2);
    ui_script::command(cmd::Preferences);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveLocal);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::LoadLocal);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveGlobal);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    ui_script::step([] { ui_script::answer_box(1); });  // "Are you sure?"
    ui_script::command(cmd::Exit);
    run.run();
    EXPECT_FALSE(ui_script::exhausted()) << "Exit did not end the run";
    // The boxes, with the folder's path written <deep>.
    const auto shortened = [&](std::string t) {
      for (std::size_t at; (at = t.find(deep.path())) != std::string::npos;)
        t.replace(at, deep.path().size(), "<deep>");
      return t;
    };
    std::vector<std::string> shown, wanted;
    for (const auto& b : ui_script::boxes()) shown.push_back(shortened(b.title + ": " + b.text));
    for (const std::string& w : want) wanted.push_back(shortened(w));
    EXPECT_EQ(shown, wanted);
    EXPECT_EQ(deep.others(), "") << "nothing written in the folders";
    fs::current_path(run.dir());
  }
  for (std::size_t k = 0; k < root_files.size(); ++k) {
    EXPECT_EQ(what_stands(root_files[k]), root_before[k]) << root_files[k] << " written";
    // A file the run wrote in the root folder goes again.
    if (root_before[k] == "nothing" && what_stands(root_files[k]) != "nothing")
      std::filesystem::remove(root_files[k]);
  }
}
