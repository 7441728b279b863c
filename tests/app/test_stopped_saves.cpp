// The program's own saves stopped dead: an export of the plot as PostScript
// (tens of MB) and a buffer file (some MB), each saved by the program
// through its commands in a process of its own, killed (SIGKILL) at points
// of its writing, in a folder that takes new files and in one that takes
// none (the file then written in place). After each stop the file, read
// again through the program's door, is whole, the old text or the new one;
// after the next save of that name nothing is left beside it, nor in the
// temporary folder. The figures of the table are printed. A size limit on
// files (ulimit -f) with its signal at the default refuses the save with the
// reason, and the program goes on; the settings file and the recent-files
// list keep their old text when a write in place fails, and say why.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/whole_files.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace cmd = command_ids;
namespace dlg = dialog_ids;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The copies and new files of the program's saves in the temporary folder
// `dir` (where Qt keeps a folder of its own too).
std::vector<std::string> saves_in(const fs::path& dir) {
  std::vector<std::string> v;
  for (const std::string& n : names_in(dir))
    if (n.rfind("tessivar-", 0) == 0 || n.rfind(".tessivar-", 0) == 0) v.push_back(n);
  return v;
}

// The bytes the process `pid` has written so far; -1 when that cannot be
// read (it has ended).
long long written_by(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

// The user a folder that takes no new file is closed to: as root, nobody
// (who owns the files in it but not the folder); any other user is kept,
// the folder then made read-only for the run.
struct User {
  uid_t uid = 65534;
  gid_t gid = 65534;
  User() {
    if (const passwd* pw = ::getpwnam("nobody")) {
      uid = pw->pw_uid;
      gid = pw->pw_gid;
    }
  }
  bool become() const {
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0);
  }
};

// Where a trial saves: the file's folder, the temporary folder of its
// process, and whether the folder takes new files.
struct Place {
  fs::path base, folder, tmp;
  bool closed = false;
  User user;
  explicit Place(bool closed_folder) : closed(closed_folder) {
    char tmpl[] = "/tmp/tessivar-killed-XXXXXX";
    base = ::mkdtemp(tmpl);
    ::chmod(base.c_str(), 0755);
    folder = base / "folder";
    tmp = base / "tmp";
    fs::create_directory(folder);
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 0777);
  }
  ~Place() {
    ::chmod(folder.c_str(), 0755);
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  // The folder as the saving process finds it.
  void close() const {
    if (closed) ::chmod(folder.c_str(), ::geteuid() == 0 ? 0755 : 0555);
  }
  void open() const { ::chmod(folder.c_str(), 0755); }
  // Puts the old file, which the saving user may write.
  void put(const std::string& name, const std::string& text) const {
    open();
    spit(folder / name, text);
    if (closed && ::geteuid() == 0) (void)!::chown((folder / name).c_str(), user.uid, user.gid);
  }
  // In a process of the saving user, with its temporary folder: `fn` runs
  // there and its text comes back (nullopt when it did not end in time).
  std::optional<std::string> as_saver(const std::function<std::string()>& fn) const {
    close();
    auto out = hostile_files::bounded_run(60, [&]() -> std::string {
      if (closed && !user.become()) return "could not become the saving user";
      ::setenv("TMPDIR", tmp.c_str(), 1);
      return fn();
    });
    open();
    return out;
  }
};

// What is saved.
enum class Kind { postscript, buffer };

// The file of the trial, in the place's folder.
const char* file_name(Kind k) { return k == Kind::postscript ? "plot.ps" : "list.buf"; }

// The program, in the process that saves, with its table filled and the
// save's dialogs answered: it writes one byte on `ready` just before the
// save's command, then saves and ends.
// The program about to start as a user starts it, in the folder `dir` (a
// folder of the trial's own: a killed run leaves nothing elsewhere).
void start_in(const fs::path& dir) {
  build_variant::earlier = false;
  fs::current_path(dir);
  ::unsetenv("MONDRAKE");
  g::SuiteDir.clear();
  g::PcrFile.clear();
  g::DataFile.clear();
  g::PlotMode = "none";
  ui_script::use();
}

void run_the_save(Kind kind, const fs::path& file, const fs::path& run_dir, int ready) {
  start_in(run_dir);
  ui_script::step([kind] {
    if (kind == Kind::postscript) {
      // A series of zigzags (no three points in a line, which the writer
      // would merge): about 20 MB of PostScript.
      series_fixture::put_series(12, 50000);
      for (int k = 1; k <= g::nperfiles; ++k) {
        auto& y = g::ProfileBas[static_cast<std::size_t>(k)].y;
        for (std::size_t i = 1; i < y.size(); i += 2) y[i] += 40.f;
      }
      tvar_graphics::plot_remake();
    } else {
      // 2,000 data files in folders of long names: about 6 MB of lines.
      series_fixture::put_series(g::MaxProfiles, 5);
      tvar_graphics::plot_remake();
      for (int k = 1; k <= g::nperfiles; ++k) {
        g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(k)];
        add.ProfKind = "DATA";
        add.DirName = "/data";
        for (int d = 0; d < 12; ++d)
          add.DirName += "/" + std::string(240, static_cast<char>('a' + (k + d) % 26));
        add.FileName = "scan_" + std::to_string(k) + ".dat";
      }
    }
  });
  ui_script::step([kind, file, ready] {
    if (kind == Kind::postscript) {
      ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [] {
        ui_script::now::click_check(dlg::export_format::Id, dlg::export_format::PostScript, true);
      });
      ui_script::answer_dialog(
          0, 1, [file] { ui::wdialogputstring(dlg::driver_options::FileName, file.string()); });
    } else {
      ui_script::answer_file(file.string());
    }
    ui_script::answer_box(1);  // replace it
    (void)!::write(ready, "s", 1);
  });
  ui_script::command(kind == Kind::postscript ? cmd::SaveGraphic : cmd::SaveBufferFile);
  tvar_main::run();
}

// A save in a process of its own, killed once it has written `kill_at`
// bytes (never when negative); the bytes it wrote, and whether it was
// killed before it ended.
struct Stop {
  long long written = 0;
  bool killed = false;
};
Stop save_and_kill(const Place& place, Kind kind, long long kill_at) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const fs::path run_dir = place.base / "run";
  fs::create_directories(run_dir);
  ::chmod(run_dir.c_str(), 0777);
  place.close();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (place.closed && !place.user.become()) ::_exit(3);
    ::setenv("TMPDIR", place.tmp.c_str(), 1);
    run_the_save(kind, place.folder / file_name(kind), run_dir, fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  char c = 0;
  const bool started = ::read(fds[0], &c, 1) == 1;
  ::close(fds[0]);
  Stop stop;
  int status = 0;
  bool ended = false;
  const long long base = started ? written_by(pid) : -1;
  for (long long now = base; started && now >= 0; now = written_by(pid)) {
    stop.written = now - base;
    if (kill_at >= 0 && stop.written >= kill_at) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
  }
  if (!ended) ::waitpid(pid, &status, 0);
  stop.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  place.open();
  std::error_code ec;
  fs::remove_all(run_dir, ec);
  return stop;
}

// The figures of the table.
struct Figures {
  int tried = 0, stopped = 0, survived = 0, lost = 0, left = 0, cut_and_put_back = 0;
};

// One case of the table: the file saved whole once (the new text and the
// bytes a save writes), then killed at points of that many bytes, the file
// each time standing with its old text first.
void run_case(Kind kind, bool closed, Figures& f) {
  SCOPED_TRACE(std::string(file_name(kind)) + (closed ? ", written in place" : ", beside"));
  const Place place(closed);
  const std::string name = file_name(kind);
  const fs::path file = place.folder / name;
  std::string old_text;
  for (int i = 0; old_text.size() < (std::size_t{4} << 20); ++i)
    old_text += "% the old text, line " + std::to_string(i) + "\n";
  place.put(name, old_text);
  // A run that is not stopped: the new text and what such a save writes.
  const Stop whole = save_and_kill(place, kind, -1);
  const std::string new_text = slurp(file);
  ASSERT_TRUE(new_text != old_text) << "the save that was not stopped did not save";
  ASSERT_GT(new_text.size(), std::size_t{kind == Kind::postscript ? 10u << 20 : 4u << 20});
  EXPECT_EQ(names_in(place.folder), std::vector<std::string>{name});
  EXPECT_TRUE(saves_in(place.tmp).empty());
  const long long total = whole.written;
  std::printf("%s%s: %lld bytes written by a whole save\n", name.c_str(),
              closed ? " (in place)" : "", total);
  for (const double at : {0.0, 0.02, 0.15, 0.3, 0.5, 0.7, 0.9, 0.99, 1.0}) {
    SCOPED_TRACE("killed at " + std::to_string(at));
    place.put(name, old_text);
    const Stop stop = save_and_kill(place, kind, static_cast<long long>(at * total));
    ++f.tried;
    if (stop.killed) ++f.stopped;
    const std::string raw = slurp(file);
    // Read again through the door, as the program reads it (the user who
    // saved), then saved again under that name.
    const auto read = place.as_saver([&] {
      std::string text;
      whole_files::read_file(file.string(), std::size_t{64} << 20, text);
      return text;
    });
    ASSERT_TRUE(read.has_value());
    const bool whole = *read == old_text || *read == new_text;
    if (whole)
      ++f.survived;
    else
      ++f.lost;
    if (whole && raw != old_text && raw != new_text) ++f.cut_and_put_back;
    EXPECT_TRUE(whole) << "the file is neither the old text nor the new one (" << read->size()
                       << " bytes)";
    const auto saved = place.as_saver([&] {
      std::string why;
      return whole_files::save_file(file.string(), "the next save\n", &why) ==
                     whole_files::save_status::done
                 ? std::string()
                 : why;
    });
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, "");
    const bool alone =
        names_in(place.folder) == std::vector<std::string>{name} && saves_in(place.tmp).empty();
    if (!alone) ++f.left;
    EXPECT_TRUE(alone) << "left beside it after the next save";
  }
}

}  // namespace

TEST(StoppedSaves, EachFileKilledIsWholeOldOrNewAndNothingIsLeftBeside) {
  Figures f;
  for (const Kind kind : {Kind::postscript, Kind::buffer})
    for (const bool closed : {false, true}) run_case(kind, closed, f);
  std::printf(
      "saves tried %d, stopped by the kill %d, stops survived %d, files lost %d, files left "
      "beside %d (cut in place and put back from the kept copy: %d)\n",
      f.tried, f.stopped, f.survived, f.lost, f.left, f.cut_and_put_back);
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.left, 0);
}

// The settings file and the recent-files list in a folder that takes no new
// file, written in place by the Preferences dialog's save and at Exit, under
// a limit on the size of files with its signal at the default: each write
// fails part-way, its old text is put back, the boxes say why, and the
// program goes on to its end.
TEST(StoppedSaves, SettingsAndRecentListWrittenInPlaceKeepTheirOldTextAndSayWhy) {
  const Place place(true);
  const std::string old_list = "/old/a.dat\n-\n-\n-\n-\n", old_settings = "old settings\n";
  place.put("tessivar.mlf", old_list);
  place.put("tvpref036.set", old_settings);
  const fs::path list = place.folder / "tessivar.mlf", settings = place.folder / "tvpref036.set";
  const auto out = place.as_saver([&] {
    start_in(place.folder);
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 600;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    ui_script::step([] {
      for (int i = 0; i < 5; ++i)
        g::RecentFiles[static_cast<std::size_t>(i)] =
            "/data/" + std::string(300, static_cast<char>('a' + i)) + ".dat";
    });
    ui_script::command(cmd::Preferences);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveLocal);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    ui_script::step([] { ui_script::answer_box(1); });  // "Are you sure?"
    ui_script::command(cmd::Exit);
    const int rc = tvar_main::run();
    std::string r =
        "ended " + std::to_string(rc) + (ui_script::exhausted() ? " by the script" : "");
    for (const auto& b : ui_script::boxes())
      if (b.text.find("could not") != std::string::npos) r += "\n" + b.title + ": " + b.text;
    return r;
  });
  ASSERT_TRUE(out.has_value()) << "the program did not end";
  const std::string in_place =
      " could not be written in place (file too large): its old text is "
      "put back.";
  EXPECT_EQ(*out,
            "ended 0\nError Message: Trouble saving preferences! Check file!\rError writing "
            "setting file\rThe file " +
                settings.string() + in_place +
                "\nExit: The recent-files list could not be saved.\rThe file " + list.string() +
                in_place);
  EXPECT_EQ(slurp(list), old_list);
  EXPECT_EQ(slurp(settings), old_settings);
  EXPECT_EQ(names_in(place.folder), (std::vector<std::string>{"tessivar.mlf", "tvpref036.set"}));
  EXPECT_TRUE(saves_in(place.tmp).empty());
}
