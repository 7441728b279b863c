// Saves stopped dead at each of their system calls, and the put-back of a
// file that a save in place left cut, stopped at each of its own: after
// every kill the file, read again through the door, holds its old text or
// its new one whole, and after the next save nothing is left beside it nor
// in the folder of the user's own. The judge of a left copy by the file's
// bytes alone, whatever the clock says: another program's write after a
// kill, 0.1 s, 1 s or (its times set so) 6 s later, is kept, and so is one
// made while a slow writer pauses. The sweep of what saves left removes a
// killed save's hidden file alone, never a file of the user's of a like
// name, and costs the same in a folder of 20,000 files as in an empty one.
// The folder of the user's own is used only where it is the user's alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kill_table.h"
#include "support/hostile_files.h"
#include "support/syscall_kills.h"
#include "utilities/whole_files.h"

namespace wf = whole_files;
namespace fs = std::filesystem;
namespace sk = syscall_kills;

namespace {

using namespace kill_table;

// The folders of kill_table, and their files cleared.
class Kills : public KillFolders {
 protected:
  void clear() const {
    for (const fs::path& dir : {files_, kept_})
      for (const std::string& n : names_in(dir)) fs::remove(dir / n);
  }
};

}  // namespace

// Every system call of a save beside the file (a file replaced, a file made
// anew) and in place (a new text longer and shorter than the old one), and
// every call of the read that puts the old text back into a file the save
// in place left cut, the left copy's times set 6 s back first (a put-back
// long after the crash): every file old or new and whole, nothing left.
TEST_F(Kills, EverySystemCallOfASaveAndOfItsPutBack) {
  ASSERT_TRUE(sk::tracing_works()) << "the test cannot trace its children";
  // Texts of more than 256 KB: the copies go by pieces of that size.
  const std::vector<Case> cases = {
      {"beside, replacing", false, false, 20000, 30000},
      {"beside, a file made anew", false, true, 0, 30000},
      {"in place, the new text longer", true, false, 300000, 560000},
      {"in place, the new text shorter", true, false, 560000, 300000},
  };
  Figures f;
  kill_table::run(files_, kept_, cases, f);
  kill_table::print("kills at each system call", f);
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.left, 0);
  EXPECT_GT(f.cut, 0) << "no kill left the file cut";
}

// Another program writes the file after a save in place of it was killed,
// 0.1 s, 1 s or (its times and the copy's set so) 6 s later: whether the
// save died before it touched the file or while the new text was copied
// over it, the other program's text is kept and the copy goes, at the next
// read and at the next start alike.
TEST_F(Kills, AnotherProgramsWriteAfterAKillIsKept) {
  ASSERT_TRUE(sk::tracing_works());
  const fs::path file = files_ / "list.buf";
  const std::string O = text_of("old", 300000), N = text_of("new", 560000),
                    T = "another program wrote this\n";
  const auto save = [&] { wf::write_in_place(file.string(), in_pieces(N)); };
  // The kills: while the writer writes into the copy (at its second write),
  // and once the new text is cut over the file (after the first write over
  // it: the copy flushed three times before, for its old text, its folder
  // and its new text).
  const auto while_writing = [] { return nth(SYS_write, 2); };
  const auto while_cut = [] {
    auto fsyncs = std::make_shared<int>(0);
    auto writes = std::make_shared<int>(0);
    return sk::Choice([=](long nr) {
      if (nr == SYS_fsync) ++*fsyncs;
      if (*fsyncs == 3 && nr == SYS_pwrite64) ++*writes;
      return *writes == 1 && nr != SYS_pwrite64;
    });
  };
  int tried = 0, kept = 0;
  // Killed while writing or with the file cut; written 0.1 s, 1 s or 6 s
  // after; found by the next read or by the next start.
  struct Trial {
    bool cut;
    double after;
    bool at_start;
  };
  const Trial trials[] = {{false, 0.1, false}, {false, 1.0, true}, {false, 6.0, false},
                          {true, 0.1, true},   {true, 1.0, false}, {true, 6.0, true}};
  for (const auto& [cut, after, at_start] : trials) {
    {
      {
        SCOPED_TRACE(std::string(cut ? "killed with the file cut" : "killed while writing") +
                     ", written " + std::to_string(after) + " s after" +
                     (at_start ? ", the next start" : ""));
        clear();
        spit(file, O);
        ASSERT_TRUE(in_child(0, save, false, cut ? while_cut() : while_writing()).killed);
        ASSERT_EQ(names_in(kept_).size(), 1u) << "the copy is left";
        if (cut) ASSERT_NE(slurp(file), O) << "the file is cut";
        if (after < 5)
          std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(after * 1000)));
        spit(file, T);
        if (after > 5) {
          // Six seconds on, as the file system tells it.
          for (const fs::path& p : {file, kept_ / names_in(kept_)[0]}) {
            struct stat st {};
            ::stat(p.c_str(), &st);
            const bool copy = p != file;
            const timespec times[2] = {st.st_atim,
                                       {st.st_mtim.tv_sec + (copy ? -6 : 0), st.st_mtim.tv_nsec}};
            ::utimensat(AT_FDCWD, p.c_str(), times, 0);
          }
        }
        std::string text;
        if (at_start) {
          const auto found = wf::settle_left_saves();
          ASSERT_EQ(found.size(), 1u);
          EXPECT_EQ(found[0].outcome, wf::left_outcome::written_since);
          EXPECT_EQ(found[0].sentence,
                    "The file " + file.string() +
                        " keeps the text another program wrote into it since a save of it was "
                        "stopped; the copy of its old text that the save kept is dropped.");
        }
        wf::read_file(file.string(), 8 << 20, text);
        ++tried;
        if (text == T) ++kept;
        EXPECT_EQ(text, T);
        EXPECT_TRUE(names_in(kept_).empty()) << "the copy goes";
      }
    }
  }
  std::printf("another program's writes after a kill: tried %d, its text kept %d\n", tried, kept);
  EXPECT_EQ(kept, tried);
}

// A writer slower than any window: it pauses, another program writes the
// file meanwhile (its time set 6 s on), and then it goes on. The file is not
// touched while the writer writes: the save sees the other program's text
// and leaves it, and a save killed in the pause leaves it too.
TEST_F(Kills, AnotherProgramsWriteWhileASlowWriterPausesIsKept) {
  const fs::path file = files_ / "job.pcr";
  const std::string O = text_of("old", 300000), T = "another program wrote this\n";
  const auto pausing = [&](bool die) {
    return [&, die](std::ostream& out) {
      out << text_of("new", 200000) << std::flush;
      spit(file, T);
      struct stat st {};
      ::stat(file.c_str(), &st);
      const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 6, 0}};
      ::utimensat(AT_FDCWD, file.c_str(), times, 0);
      if (die) ::raise(SIGKILL);
      out << text_of("more", 200000);
      return bool(out);
    };
  };
  spit(file, O);
  std::string why;
  EXPECT_EQ(wf::write_in_place(file.string(), pausing(false), &why), wf::save_status::write_failed);
  EXPECT_EQ(why, "The file " + file.string() +
                     " could not be written in place: another program wrote it while its new text "
                     "was made, and its text is kept.");
  EXPECT_EQ(slurp(file), T);
  EXPECT_TRUE(names_in(kept_).empty());

  spit(file, O);
  const auto out = hostile_files::bounded_run(20, [&] {
    wf::write_in_place(file.string(), pausing(true));
    return std::string("not killed");
  });
  EXPECT_FALSE(out.has_value());
  EXPECT_EQ(slurp(file), T) << "the writer never wrote the file";
  std::string text;
  wf::read_file(file.string(), 1 << 20, text);
  EXPECT_EQ(text, T);
  EXPECT_TRUE(names_in(kept_).empty()) << "the copy goes";
}

// The sweep: in a folder, the user's own ".tessivar-backup" and
// ".tessivar-notes1", a hard link of another file of the user's and
// (as root) a file of another user at hidden names, beside the hidden file
// of a save killed just before its rename (recorded in the folder of the
// user's own). The next save, anywhere, and the next start remove the
// killed save's file alone.
TEST_F(Kills, TheSweepRemovesWhatAKilledSaveLeftAndNothingElse) {
  ASSERT_TRUE(sk::tracing_works());
  const fs::path file = files_ / "peak.aps";
  struct Other {
    const char* name;
    std::string text;
  };
  const bool root = ::geteuid() == 0;
  const auto put_others = [&] {
    spit(files_ / ".tessivar-backup", "the user's backup\n");
    spit(files_ / ".tessivar-notes1", "the user's notes\n");
    spit(files_ / "other.txt", "another file of the user's\n");
    fs::create_hard_link(files_ / "other.txt", files_ / ".tessivar-Ab12Cd");
    if (root) {
      spit(files_ / ".tessivar-xY9876", "another user's file\n");
      if (const passwd* pw = ::getpwnam("nobody"))
        (void)!::chown((files_ / ".tessivar-xY9876").c_str(), pw->pw_uid, pw->pw_gid);
    }
  };
  std::vector<std::string> others = {".tessivar-Ab12Cd", ".tessivar-backup", ".tessivar-notes1",
                                     "other.txt", "peak.aps"};
  if (root) others.push_back(".tessivar-xY9876");
  std::sort(others.begin(), others.end());
  const auto save = [&] { wf::replace_file(file.string(), "new peaks\n"); };
  int tried = 0, kept = 0, removed = 0;
  for (const bool at_start : {false, true}) {
    SCOPED_TRACE(at_start ? "the next start" : "the next save");
    clear();
    spit(file, "old peaks\n");
    put_others();
    // Killed at its rename: the hidden file is named and recorded.
    ASSERT_TRUE(in_child(0, save, false, [](long nr) {
                  return nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2;
                }).killed);
    std::vector<std::string> left = names_in(files_);
    ASSERT_EQ(left.size(), others.size() + 1) << "the killed save's hidden file";
    ASSERT_EQ(names_in(kept_).size(), 1u) << "its record";
    if (at_start) {
      EXPECT_TRUE(wf::settle_left_saves().empty());
    } else {
      fs::create_directory(base_ / "elsewhere");
      EXPECT_EQ(wf::replace_file((base_ / "elsewhere" / "x").string(), "x\n"),
                wf::save_status::done);
    }
    tried += static_cast<int>(others.size()) + 1;
    const std::vector<std::string> after = names_in(files_);
    EXPECT_EQ(after, others);
    for (const std::string& n : left)
      if (std::find(after.begin(), after.end(), n) == after.end())
        ++removed;
      else
        ++kept;
    EXPECT_TRUE(names_in(kept_).empty()) << "the record goes";
    EXPECT_EQ(slurp(files_ / ".tessivar-backup"), "the user's backup\n");
    EXPECT_EQ(slurp(files_ / ".tessivar-Ab12Cd"), "another file of the user's\n");
    EXPECT_EQ(slurp(file), "old peaks\n");
  }
  std::printf("the sweep: files tried %d, kept %d, removed %d (the killed saves' own)\n", tried,
              kept, removed);
  EXPECT_EQ(removed, 2);
}

// A 10 KB save in a folder of 20,000 files makes the same system calls as
// in an empty folder (none lists the folder), and its time is printed.
TEST_F(Kills, ASavesCostDoesNotGrowWithTheFolder) {
  ASSERT_TRUE(sk::tracing_works());
  const fs::path empty = base_ / "empty", crowded = base_ / "crowded";
  fs::create_directory(empty);
  fs::create_directory(crowded);
  for (int i = 0; i < 20000; ++i) {
    const int fd =
        ::open((crowded / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  const std::string text = text_of("peak", 10 * 1024);
  std::map<long, int> calls[2];
  double ms[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const fs::path path = (k == 0 ? empty : crowded) / "peak.aps";
    wf::replace_file(path.string(), text);
    // The calls that ask for memory aside (the sanitizers' own come and go).
    for (const long nr : in_child(
                             0, [&] { wf::replace_file(path.string(), text); }, true)
                             .nr)
      if (!sk::memory_call(nr)) ++calls[k][nr];
    // The median of 21 saves.
    std::vector<double> t;
    for (int i = 0; i < 21; ++i) {
      const auto start = std::chrono::steady_clock::now();
      wf::replace_file(path.string(), text);
      t.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    std::sort(t.begin(), t.end());
    ms[k] = t[10];
  }
  std::printf("a 10 KB save: %.3f ms in an empty folder, %.3f ms in one of 20,000 files\n", ms[0],
              ms[1]);
  EXPECT_EQ(calls[0][SYS_getdents64], calls[1][SYS_getdents64]) << "the folder is listed";
  EXPECT_EQ(calls[0], calls[1]);
}

// The folder of the user's own: made where it is missing, readable by the
// user alone; a link in its place, a folder that others may enter or (as
// root) one of another user is not used: a save in place is refused with
// the reason and the file left as it is, while a save beside goes on.
TEST_F(Kills, TheFolderOfTheUsersOwnIsUsedOnlyWhereItIsTheirsAlone) {
  const fs::path file = files_ / "list.buf";
  const auto in_place = [&](std::string& why) {
    spit(file, "old\n");
    return wf::write_in_place(file.string(), in_pieces("new\n"), &why);
  };
  std::string why;
  ASSERT_EQ(wf::kept_folder(), kept_.string());
  fs::remove_all(base_ / "state");
  EXPECT_EQ(in_place(why), wf::save_status::done) << why;
  struct stat st {};
  ASSERT_EQ(::stat(kept_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((base_ / "state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "each folder made, the user's alone";

  // The default place, and a relative XDG_STATE_HOME that counts for none.
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  const char* home = std::getenv("HOME");
  const std::string old_home = home ? home : "";
  ::setenv("HOME", (base_ / "home").c_str(), 1);
  EXPECT_EQ(wf::kept_folder(), (base_ / "home" / ".local" / "state" / "tessivar").string());
  ::setenv("HOME", old_home.c_str(), 1);
  ::setenv("XDG_STATE_HOME", (base_ / "state").c_str(), 1);

  fs::remove_all(kept_);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a link",
       [&] {
         fs::create_directory(base_ / "elsewhere");
         fs::create_directory_symlink(base_ / "elsewhere", kept_);
       },
       "the folder " + kept_.string() + " is a link, not a folder"},
      {"open to others",
       [&] {
         fs::create_directory(kept_);
         ::chmod(kept_.c_str(), 0755);
       },
       "the folder " + kept_.string() + " may be entered by other users"},
      {"a file", [&] { spit(kept_, "a file\n"); },
       "the folder " + kept_.string() + " is no folder"},
  };
  if (::geteuid() == 0)
    cases.push_back({"another user's",
                     [&] {
                       fs::create_directory(kept_);
                       ::chmod(kept_.c_str(), 0700);
                       if (const passwd* pw = ::getpwnam("nobody"))
                         (void)!::chown(kept_.c_str(), pw->pw_uid, pw->pw_gid);
                     },
                     "the folder " + kept_.string() + " belongs to another user"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(kept_, ec);
    fs::remove(kept_, ec);
    fs::remove_all(base_ / "elsewhere", ec);
    c.make();
    EXPECT_EQ(in_place(why), wf::save_status::folder_closed);
    EXPECT_EQ(why, "The file " + file.string() +
                       " cannot be written in place: its old text cannot be kept meanwhile: " +
                       c.reason + ".");
    EXPECT_EQ(slurp(file), "old\n");
    EXPECT_EQ(wf::replace_file(file.string(), "beside\n", &why), wf::save_status::done) << why;
    EXPECT_EQ(slurp(file), "beside\n");
  }
  std::error_code ec;
  fs::remove_all(kept_, ec);
  fs::remove(kept_, ec);
}

// What stands at a copy's names without a save of the program having made
// it (a file of the user's own, one of another mode or of two links, one
// with the header of a copy but the wrong length, a folder, a pipe, a link)
// is never taken for a copy: it blocks no save, and no read or start ever
// writes its text into the file.
TEST_F(Kills, WhatTheProgramDidNotMakeIsNoCopy) {
  const fs::path file = files_ / "run.pcr";
  spit(file, "the file's own text\n");
  // The copy's name, as a save in place of the file gives it.
  const auto s = hostile_files::bounded_run(20, [&] {
    wf::write_in_place(file.string(), [](std::ostream& out) {
      out << "x" << std::flush;
      ::raise(SIGKILL);
      return true;
    });
    return std::string();
  });
  ASSERT_FALSE(s.has_value());
  ASSERT_EQ(names_in(kept_).size(), 1u);
  const std::string copy_name = names_in(kept_)[0];
  const std::string real_copy = slurp(kept_ / copy_name);
  fs::remove(kept_ / copy_name);
  const std::string forged_header = real_copy.substr(0, real_copy.find("the file's own"));
  const std::string attacker = "text that is not the file's\n";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a file of mode 0644",
       [&](const fs::path& p) {
         spit(p, forged_header + attacker);
         ::chmod(p.c_str(), 0644);
       }},
      {"a file of two links",
       [&](const fs::path& p) {
         spit(base_ / "twin", forged_header + attacker);
         ::chmod((base_ / "twin").c_str(), 0600);
         fs::create_hard_link(base_ / "twin", p);
       }},
      {"a copy's header, the wrong length",
       [&](const fs::path& p) {
         // The new text recorded whole, 5 bytes long, with 10 after the old.
         std::string h = forged_header;
         h.replace(h.find("new ---") + 4, 20, "00000000000000000005");
         spit(p, h + "the file's own text\n" + "12345extra");
         ::chmod(p.c_str(), 0600);
       }},
      {"no header",
       [&](const fs::path& p) {
         spit(p, attacker);
         ::chmod(p.c_str(), 0600);
       }},
      {"a folder", [&](const fs::path& p) { fs::create_directory(p); }},
      {"a pipe", [&](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
      {"a link",
       [&](const fs::path& p) {
         spit(base_ / "target", forged_header + attacker);
         fs::create_symlink(base_ / "target", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(kept_ / copy_name, ec);
    fs::remove(base_ / "twin", ec);
    spit(file, "the file's own text\n");
    c.make(kept_ / copy_name);
    std::string text;
    ASSERT_EQ(wf::read_file(file.string(), 1 << 20, text), wf::read_status::done);
    EXPECT_EQ(text, "the file's own text\n");
    EXPECT_TRUE(wf::settle_left_saves().empty());
    std::string why;
    EXPECT_EQ(wf::write_in_place(file.string(), in_pieces("saved\n"), &why), wf::save_status::done)
        << why;
    EXPECT_EQ(slurp(file), "saved\n");
    EXPECT_EQ(names_in(kept_), std::vector<std::string>{copy_name}) << "left as it was";
  }
}
