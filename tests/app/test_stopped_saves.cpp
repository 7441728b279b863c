// The program's own saves stopped dead: an export of the plot as PostScript
// (tens of MB) and a buffer file (some MB), each saved by the program
// through its commands in a process of its own, killed (SIGKILL) at points
// of its writing, and a buffer file killed at each system call from its
// command on, in a folder that takes new files and in one that takes none
// (the file then written in place). After each stop the file, read again
// through the program's door (after the next start's settling of the saves
// that were stopped, for the kills at each call), is whole, the old text or
// the new one; after the next save of that name nothing is left beside it,
// nor in the folder of the user's own, nor in the temporary folder. The
// figures of the tables are printed. The next start puts back what killed
// saves left, and says so once, file by file. A size limit on files
// (ulimit -f) with its signal at the default refuses the save with the
// reason, and the program goes on; the settings file and the recent-files
// list keep their old text when a write in place fails, and say why.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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
#include "support/syscall_kills.h"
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
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The copies and new files of the program's saves in the folder `dir` (the
// temporary folder, where Qt keeps a folder of its own too; the folder of
// the user's own).
std::vector<std::string> saves_in(const fs::path& dir) {
  std::vector<std::string> v;
  for (const std::string& n : names_in(dir))
    if (n.rfind("tessivar-", 0) == 0 || n.rfind(".tessivar-", 0) == 0 || n.rfind("kept-", 0) == 0 ||
        n.rfind("left-", 0) == 0 || n.rfind(".part-", 0) == 0)
      v.push_back(n);
  return v;
}

// Sets the times of each entry of `dir` `seconds` back, as if it had been
// left that long ago.
void set_back(const fs::path& dir, int seconds) {
  for (const std::string& n : names_in(dir)) {
    struct stat st {};
    if (::lstat((dir / n).c_str(), &st) != 0) continue;
    const timespec times[2] = {{st.st_atim.tv_sec - seconds, st.st_atim.tv_nsec},
                               {st.st_mtim.tv_sec - seconds, st.st_mtim.tv_nsec}};
    ::utimensat(AT_FDCWD, (dir / n).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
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
// process and the folder in which it makes the folder of its own (its
// XDG_STATE_HOME), and whether the folder takes new files.
struct Place {
  fs::path base, folder, tmp, state, own;
  bool closed = false;
  User user;
  explicit Place(bool closed_folder) : closed(closed_folder) {
    base = temp_folder::make("tessivar-killed", true);
    ::chmod(base.c_str(), 0755);
    folder = base / "folder";
    tmp = base / "tmp";
    state = base / "state";
    own = state / "tessivar";
    fs::create_directory(folder);
    fs::create_directory(tmp);
    fs::create_directory(state);
    ::chmod(tmp.c_str(), 0777);
    ::chmod(state.c_str(), 0777);
  }
  // Nothing but the file `name` in the folder, nothing of a save in the
  // folder of the user's own or the temporary folder.
  bool alone(const std::string& name) const {
    return names_in(folder) == std::vector<std::string>{name} && saves_in(own).empty() &&
           saves_in(tmp).empty();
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
  std::optional<std::string> as_saver(const std::function<std::string()>& fn,
                                      int seconds = 60) const {
    close();
    auto out = hostile_files::bounded_run(seconds, [&]() -> std::string {
      if (closed && !user.become()) return "could not become the saving user";
      ::setenv("TMPDIR", tmp.c_str(), 1);
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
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
    ::setenv("XDG_STATE_HOME", place.state.c_str(), 1);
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
  EXPECT_TRUE(place.alone(name));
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
    const bool alone = place.alone(name);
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
      " could not be written in place (file too large): the file as it was is kept.";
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
  EXPECT_TRUE(saves_in(place.own).empty());
}

namespace {

// A table of data-file profiles whose buffer file holds `n` lines.
void put_buffer_table(int n) {
  series_fixture::put_series(n, 5);
  tvar_graphics::plot_remake();
  for (int k = 1; k <= g::nperfiles; ++k) {
    g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(k)];
    add.ProfKind = "DATA";
    add.DirName = "/data/series";
    add.FileName = "scan_" + std::to_string(k) + ".dat";
  }
}

}  // namespace

// The program's save of a buffer file through its command, killed at each
// system call from the command on (in a folder that takes new files, and in
// one that takes none, the file then written in place): the program, with
// its table filled, forks a traced copy of itself for each kill. After each
// kill the next start's settling of the saves that were stopped, seconds
// later, then a read through the door, finds the file whole, old or new;
// the next save leaves nothing beside it, nor in the folder of the user's
// own.
TEST(StoppedSaves, TheProgramsSaveKilledAtEachSystemCallLeavesTheFileWhole) {
  ASSERT_TRUE(syscall_kills::tracing_works());
  Figures total;
  int put_back = 0;  // by the next start's settling
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "written in place" : "beside");
    const Place place(closed);
    const std::string name = "list.buf";
    const fs::path file = place.folder / name;
    std::string old_text;
    for (int i = 0; old_text.size() < 3000; ++i)
      old_text += "/old/folder/scan_" + std::to_string(i) + ".dat\n";
    place.put(name, old_text);
    const fs::path run_dir = place.base / "run";
    fs::create_directories(run_dir);
    ::chmod(run_dir.c_str(), 0777);
    const auto out = place.as_saver(
        [&] {
          start_in(run_dir);
          std::string report;
          ui_script::step([&] {
            put_buffer_table(40);
            // The door used once here first, as after each run (its folder
            // of the user's own made, what its first use sets up set up), so
            // that each run makes the same calls.
            (void)whole_files::settle_left_saves();
            whole_files::save_file(file.string(), "the next save\n");
          });
          ui_script::step([&] {
            Figures f;
            int settled = 0;
            std::string new_text, failures;
            long calls = 0;
            for (long n = 0; n == 0 || n <= calls; ++n) {
              spit(file, old_text);
              const pid_t pid = syscall_kills::traced_fork();
              if (pid == 0) {
                // The copy of the program saves, from its command on.
                ui_script::answer_file(file.string());
                ui_script::answer_box(1);  // replace it
                ui_script::command(cmd::SaveBufferFile);
                ui_script::step([] {
                  syscall_kills::mark();
                  ::_exit(0);
                });
                syscall_kills::mark();
                return;
              }
              // The n-th call that is no memory call: the same point of the
              // save in every run, however the heap stands.
              const syscall_kills::Run r =
                  n == 0 ? syscall_kills::trace(pid, 0, 60, true)
                         : syscall_kills::trace(pid, 0, 60, false,
                                                syscall_kills::nth_call_but_memory(n));
              if (n == 0) {
                calls = static_cast<long>(std::count_if(r.nr.begin(), r.nr.end(), [](long nr) {
                  return !syscall_kills::memory_call(nr);
                }));
                new_text = slurp(file);
                if (new_text == old_text || calls < 20) {
                  failures += "the save that was not stopped did not save\n";
                  break;
                }
                continue;
              }
              ++f.tried;
              if (r.killed) ++f.stopped;
              const std::string raw = slurp(file);
              // The next start, some seconds later (the times of what the save
              // left set back, in the folder of the user's own and the
              // temporary folder), settles the saves that were stopped; the
              // file is then read through the door.
              for (const fs::path& dir : {place.own, place.tmp}) set_back(dir, 6);
              for (const auto& left : whole_files::settle_left_saves())
                if (left.outcome == whole_files::left_outcome::put_back) ++settled;
              std::string text;
              whole_files::read_file(file.string(), std::size_t{64} << 20, text);
              const bool whole = text == old_text || text == new_text;
              if (whole)
                ++f.survived;
              else
                ++f.lost;
              if (whole && raw != old_text && raw != new_text) ++f.cut_and_put_back;
              std::string why;
              const bool saved = whole_files::save_file(file.string(), "the next save\n", &why) ==
                                 whole_files::save_status::done;
              if (!place.alone(name)) ++f.left;
              if (!whole || !saved || !place.alone(name))
                failures += "killed at call " + std::to_string(n) + ": " +
                            (whole ? "" : "the file is neither old nor new; ") +
                            (saved ? "" : "the next save failed: " + why + "; ") +
                            (place.alone(name) ? "" : "something is left beside it") + "\n";
            }
            report = std::to_string(calls) + " calls\n" + failures;
            report += std::to_string(f.tried) + " " + std::to_string(f.stopped) + " " +
                      std::to_string(f.survived) + " " + std::to_string(f.lost) + " " +
                      std::to_string(f.left) + " " + std::to_string(f.cut_and_put_back) + " " +
                      std::to_string(settled);
          });
          tvar_main::run();
          return report;
        },
        600);
    ASSERT_TRUE(out.has_value()) << "the program did not end";
    std::printf("%s: %s\n", closed ? "in place" : "beside", out->c_str());
    const std::string figures = out->substr(out->rfind('\n') + 1);
    Figures f;
    int back = 0;
    std::sscanf(figures.c_str(), "%d %d %d %d %d %d %d", &f.tried, &f.stopped, &f.survived, &f.lost,
                &f.left, &f.cut_and_put_back, &back);
    EXPECT_EQ(std::count(out->begin(), out->end(), '\n'), 1) << *out;
    EXPECT_GT(f.tried, 20);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.left, 0);
    total.tried += f.tried;
    total.stopped += f.stopped;
    total.survived += f.survived;
    total.lost += f.lost;
    total.left += f.left;
    total.cut_and_put_back += f.cut_and_put_back;
    put_back += back;
    if (closed) EXPECT_GT(f.cut_and_put_back, 0) << "no kill left the file cut";
  }
  std::printf(
      "the program's buffer save killed at each call: tried %d, stopped by the kill %d, "
      "survived %d, lost %d, left beside %d (cut in place %d; put back by the next start %d)\n",
      total.tried, total.stopped, total.survived, total.lost, total.left, total.cut_and_put_back,
      put_back);
}

// The next start, before anything else, settles every save in place that a
// kill left, each checked to be its very file, and says so once in one box,
// file by file: a file left cut is put back; one the save had not yet
// touched keeps its old text; one the save had written whole keeps its new
// text; one another program wrote since, or that was removed since, keeps
// that, its copy dropped; a file whose folder is missing (a disk not
// mounted) keeps its copy for later, unnamed. A second start finds nothing
// more to tell.
TEST(StoppedSaves, TheNextStartPutsBackWhatKilledSavesLeftAndSaysSo) {
  ASSERT_TRUE(syscall_kills::tracing_works());
  // The folder of the case, and its own XDG_STATE_HOME, until the case ends.
  struct Scene {
    fs::path base = temp_folder::make("tessivar-start");
    std::string state;
    Scene() {
      if (const char* s = std::getenv("XDG_STATE_HOME")) state = s;
      ::setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
    }
    ~Scene() {
      if (state.empty())
        ::unsetenv("XDG_STATE_HOME");
      else
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      fs::current_path("/");
      std::error_code ec;
      fs::remove_all(base, ec);
    }
  } scene;
  const fs::path base = scene.base;
  const fs::path files = base / "files", away = base / "away", run_dir = base / "run";
  for (const fs::path& d : {files, away, run_dir}) fs::create_directories(d);
  std::string O;
  for (int i = 0; O.size() < 300000; ++i) O += "old line " + std::to_string(i) + "\n";
  std::string N;
  for (int i = 0; N.size() < 560000; ++i) N += "new line " + std::to_string(i) + "\n";
  // The kills: while the writer writes into the copy; with the new text
  // cut over the file; once the file holds the new text whole, just before
  // the copy goes.
  const auto writing = [] {
    auto writes = std::make_shared<int>(0);
    return syscall_kills::Choice([=](long nr) { return nr == SYS_write && ++*writes == 2; });
  };
  const auto cut = [] {
    auto fsyncs = std::make_shared<int>(0), writes = std::make_shared<int>(0);
    return syscall_kills::Choice([=](long nr) {
      if (nr == SYS_fsync) ++*fsyncs;
      if (*fsyncs == 3 && nr == SYS_pwrite64) ++*writes;
      return *writes == 1 && nr != SYS_pwrite64;
    });
  };
  const auto whole = [] {
    auto fsyncs = std::make_shared<int>(0);
    return syscall_kills::Choice([=](long nr) {
      if (nr == SYS_fsync) ++*fsyncs;
      return *fsyncs == 4 && nr == SYS_unlinkat;
    });
  };
  const auto kill_save = [&](const fs::path& path, const syscall_kills::Choice& at) {
    spit(path, O);
    const pid_t pid = syscall_kills::traced_fork();
    if (pid == 0) {
      syscall_kills::mark();
      whole_files::write_in_place(path.string(), [&](std::ostream& out) {
        const std::size_t half = N.size() / 2;
        out.write(N.data(), static_cast<std::streamsize>(half)).flush();
        out.write(N.data() + half, static_cast<std::streamsize>(N.size() - half));
        return bool(out);
      });
      syscall_kills::mark();
      ::_exit(0);
    }
    return syscall_kills::trace(pid, 0, 60, false, at).killed;
  };
  const fs::path cut_file = files / "cut.buf", untouched = files / "untouched.buf",
                 written = files / "written.buf", edited = files / "edited.buf",
                 removed = files / "removed.buf", unmounted = away / "unmounted.buf";
  ASSERT_TRUE(kill_save(cut_file, cut()));
  ASSERT_NE(slurp(cut_file), O);
  ASSERT_NE(slurp(cut_file), N);
  ASSERT_TRUE(kill_save(untouched, writing()));
  ASSERT_TRUE(kill_save(written, whole()));
  ASSERT_EQ(slurp(written), N);
  ASSERT_TRUE(kill_save(edited, cut()));
  std::ofstream(edited, std::ios::binary | std::ios::trunc) << "another program wrote this\n";
  ASSERT_TRUE(kill_save(removed, writing()));
  fs::remove(removed);
  ASSERT_TRUE(kill_save(unmounted, cut()));
  fs::rename(away, base / "away-unmounted");
  const fs::path own = base / "state" / "tessivar";
  ASSERT_EQ(names_in(own).size(), 6u);

  const auto start = [&] {
    start_in(run_dir);
    std::vector<std::string> told;
    ui_script::step([&] {
      for (const auto& b : ui_script::boxes())
        if (b.title == "Saves that were stopped") told.push_back(b.text);
    });
    tvar_main::run();
    return told;
  };
  const std::vector<std::string> first = start();
  const std::string stopped = " a save of it was stopped";
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], "The file " + cut_file.string() + " is back to its old text:" + stopped +
                          " while it wrote the file.\r"
                          "The file " +
                          edited.string() + " keeps the text another program wrote into it since" +
                          stopped +
                          "; the copy of its old text that the save kept is dropped.\r"
                          "The file " +
                          removed.string() + " has been removed since" + stopped +
                          "; the copy of its old text that the save kept is dropped.\r"
                          "The file " +
                          untouched.string() + " keeps its old text:" + stopped +
                          " before it wrote the file.\r"
                          "The file " +
                          written.string() + " holds its new text:" + stopped +
                          " after it had written the file whole.");
  EXPECT_EQ(slurp(cut_file), O);
  EXPECT_EQ(slurp(untouched), O);
  EXPECT_EQ(slurp(written), N);
  EXPECT_EQ(slurp(edited), "another program wrote this\n");
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_EQ(names_in(own).size(), 1u) << "the copy of the file on a disk not mounted";
  EXPECT_TRUE(start().empty()) << "nothing more to tell";
  // The disk is back: the next start puts that file back too.
  fs::rename(base / "away-unmounted", away);
  EXPECT_EQ(start(), std::vector<std::string>{"The file " + unmounted.string() +
                                              " is back to its old text:" + stopped +
                                              " while it wrote the file."});
  EXPECT_EQ(slurp(unmounted), O);
  EXPECT_TRUE(names_in(own).empty());
}
