// Long names and deep folders through the commands that store, show, read
// and write them, as one table: names of 249 to 256 bytes of 1-, 2-, 3- and
// 4-byte characters and folders of 251 to 1,000 bytes. Beside each file
// lies a file at every cut of its name (and of its folder), holding another
// count of points or another value, so that a name cut anywhere shows as a
// wrong count; a listing of the folder before and after each command shows
// that nothing was written but the files the row names. A name past a bound
// (255 bytes for one name here, the refinement run's 256 for its control
// file) is refused with a box that names it and says why, and nothing is
// written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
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

namespace {

// The count of points of the file a row names; its neighbours hold others.
constexpr int kPoints = 100;

// The boxes of the start sequence (no suite folder, no settings file).
constexpr std::size_t kStartBoxes = 2;

// What a row is made of: the name's length and characters (0 bytes: a
// short name in a deep folder), the folder's length (0: the run's own).
struct Spec {
  std::string what;
  std::size_t name_bytes = 0;
  std::string ch;
  std::size_t folder_bytes = 0;
};

// The row's folder below `root`, made on the disk.
fs::path folder_of(const Spec& s, const fs::path& root) {
  return s.folder_bytes == 0 ? root : nr::folder_of(root, s.folder_bytes, s.ch);
}

// The row's file with the extension given: `bytes` long, or a short name
// in a deep folder.
std::string file_of(const Spec& s, const std::string& ext) {
  return s.name_bytes == 0 ? "scan" + ext : nr::name_of(s.name_bytes, s.ch, ext);
}

bool past_a_bound(const Spec& s) { return s.name_bytes > whole_files::name_bytes_max; }

// The checks of one row: what failed, for the row's line in the table.
struct Checks {
  std::vector<std::string> failed;
  void want(bool ok, const std::string& what) {
    if (!ok) failed.push_back(what);
  }
  std::string text() const {
    std::string r;
    for (const auto& f : failed) r += "\n    " + f;
    return r;
  }
};

// Lays beside `path` a file at every cut of it inside the row's folder
// `root` (never above it), each holding `text(n)` for its own n (counting
// from kPoints + 1): a cut inside the file's own name is a file beside it,
// a cut inside a folder's name a folder beside that one, holding a file of
// the same name.
void lay_neighbours(const std::string& path, const fs::path& root,
                    const std::function<std::string(int)>& text) {
  const std::size_t from = root.string().size() + 2;
  const std::size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash), name = path.substr(slash + 1);
  int n = kPoints;
  for (const std::string& cut : nr::cuts_of(path, from)) {
    if (cut.size() <= dir.size()) continue;  // inside the folder: below
    if (cut.back() == '/') continue;
    nr::write(cut, text(++n));
  }
  for (const std::string& cut : nr::cuts_of(dir, from)) {
    if (cut.back() == '/' || fs::is_directory(cut)) continue;
    nr::write(fs::path(cut) / name, text(++n));
  }
}

void lay_data(const std::string& path, const fs::path& root) {
  nr::write(path, nr::data_text(kPoints));
  lay_neighbours(path, root, [](int n) { return nr::data_text(n); });
}

// The whole text of the error boxes after the start, for a failure's text.
std::string later_boxes() { return nr::boxes_after(kStartBoxes); }

// A refusal of `path` shown: a box that names it whole with the sentence
// of the bound it passes.
void want_refusal(Checks& c, const std::string& path, const std::string& what = "file") {
  const std::string why = whole_files::name_refusal(path, what);
  c.want(!why.empty(), "the name passes no bound: " + path);
  c.want(nr::refusal_shown(path, why), "no refusal naming " + path + "; boxes:\n" + later_boxes());
}

// Each of the commands of the table takes a row and gives its outcome.
using Runner = std::function<nr::Outcome(const Spec&)>;

// The outcome from the checks and the listing.
nr::Outcome outcome(const Spec& s, const Checks& c, const nr::Listing& before,
                    const nr::Listing& after, const std::set<std::string>& named) {
  nr::Outcome o;
  o.others = nr::others_written(before, after, named);
  const bool clean = c.failed.empty() && o.others.empty();
  (past_a_bound(s) ? o.refused : o.kept) = clean;
  o.detail = c.text();
  for (const auto& f : o.others) o.detail += "\n    written: " + f;
  return o;
}

// ------------------------------------------------------------------ commands

// Open data, Save buffer, Open buffer: the profile keeps its file's name and
// folder whole, the buffer file lists the file's whole path, and the buffer
// file opened again loads the very file (its count of points).
nr::Outcome open_save_open(const Spec& s) {
  ProgramRun run;
  const nr::Folder rows;
  const fs::path dir = folder_of(s, rows.path());
  const std::string data = (dir / file_of(s, ".dat")).string();
  const std::string buffer = (dir / file_of(s, ".buf")).string();
  const std::string shorter = (dir / "short.dat").string();
  Checks c;
  if (!past_a_bound(s)) lay_data(data, rows.path());
  // A buffer file at a cut name lists another file, of another count.
  lay_neighbours(buffer, rows.path(), [&](int) { return shorter + "\n"; });
  nr::write(shorter, nr::data_text(kPoints - 1));
  const nr::Listing before = nr::listing(rows.path());

  ui_script::answer_file(data);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    if (past_a_bound(s)) {
      want_refusal(c, data);
      c.want(g::nperfiles == 0, "a profile loaded from a name past the bound");
      // A profile to save: a file of a short name.
      ui_script::answer_file(shorter);
      ui_script::command(cmd::OpenPatternFile);
      return;
    }
    c.want(g::nperfiles == 1, "Open data loaded no profile; boxes:\n" + later_boxes());
    if (g::nperfiles != 1) return;
    c.want(g::ProfileAdd[1].FileName == file_of(s, ".dat"),
           "FileName kept as " + g::ProfileAdd[1].FileName);
    c.want(g::ProfileAdd[1].DirName == dir.string(), "DirName kept as " + g::ProfileAdd[1].DirName);
    c.want(g::ProfileBas[1].npts == kPoints,
           "Open data read " + std::to_string(g::ProfileBas[1].npts) + " points");
    c.want(g::RecentFiles[0] == data, "the recent list holds " + g::RecentFiles[0]);
  });
  ui_script::step([&] {
    tvar_initialize::set_mode_single();
    ui_script::answer_file(buffer);
  });
  ui_script::command(cmd::SaveBufferFile);
  ui_script::step([&] {
    if (past_a_bound(s)) {
      want_refusal(c, buffer);
    } else {
      c.want(nr::read(buffer) == data + "\n", "the buffer file holds " + nr::read(buffer));
    }
    ui_script::answer_file(buffer);
  });
  ui_script::command(cmd::OpenBufferFile);
  ui_script::step([&] {
    if (past_a_bound(s)) {
      c.want(g::nperfiles == 1, "Open buffer loaded a profile from a name past the bound");
      c.want(g::RecentFiles[0] == shorter, "the recent list holds " + g::RecentFiles[0]);
      return;
    }
    c.want(g::nperfiles == 2, "Open buffer loaded " + std::to_string(g::nperfiles - 1) +
                                  " profiles; boxes:\n" + later_boxes());
    if (g::nperfiles != 2) return;
    c.want(g::ProfileAdd[2].FileName == file_of(s, ".dat"),
           "the buffer's profile is named " + g::ProfileAdd[2].FileName);
    c.want(g::ProfileAdd[2].DirName == dir.string(),
           "the buffer's profile is in " + g::ProfileAdd[2].DirName);
    c.want(g::ProfileBas[2].npts == kPoints,
           "Open buffer read " + std::to_string(g::ProfileBas[2].npts) + " points");
    c.want(g::RecentFiles[0] == buffer, "the recent list holds " + g::RecentFiles[0]);
  });
  run.run();
  if (!past_a_bound(s)) c.want(later_boxes().empty(), "boxes:\n" + later_boxes());
  return outcome(s, c, before, nr::listing(rows.path()),
                 past_a_bound(s) ? std::set<std::string>{} : std::set<std::string>{buffer});
}

// The table's commands: its name and its runner.
struct Command {
  const char* name;
  Runner run;
  bool folders;  // rows of deep folders too
};

const std::vector<Command>& commands() {
  static const std::vector<Command> c = {
      {"open data, save buffer, open buffer", open_save_open, true},
  };
  return c;
}

// The names and folders of the table.
std::vector<Spec> specs(bool folders) {
  std::vector<Spec> r;
  for (const nr::Script& sc : nr::scripts())
    for (std::size_t bytes = 249; bytes <= 256; ++bytes)
      r.push_back({std::to_string(bytes) + " bytes of " + sc.what + " characters", bytes, sc.ch});
  if (!folders) return r;
  const std::size_t depths[] = {251, 270, 309, 500, 1000};
  for (std::size_t k = 0; k < std::size(depths); ++k) {
    const nr::Script& sc = nr::scripts()[k % nr::scripts().size()];
    r.push_back(
        {"a folder of " + std::to_string(depths[k]) + " bytes of " + sc.what + " characters", 0,
         sc.ch, depths[k]});
  }
  return r;
}

}  // namespace

TEST(NamesWhole, EachNameAndFolderThroughEachCommand) {
  nr::Tally tally;
  for (const Command& command : commands()) {
    for (const Spec& s : specs(command.folders)) {
      SCOPED_TRACE(std::string(command.name) + ": " + s.what);
      const nr::Outcome o = command.run(s);
      tally.add(o);
      if (past_a_bound(s))
        EXPECT_TRUE(o.refused) << "not refused with its reason:" << o.detail;
      else
        EXPECT_TRUE(o.kept) << "not kept whole:" << o.detail;
    }
  }
  std::printf("%s\n", tally.text().c_str());
  EXPECT_EQ(tally.others, 0);
  EXPECT_EQ(tally.kept + tally.refused, tally.tried);
}
