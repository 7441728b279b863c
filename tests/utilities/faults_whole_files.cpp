// The door for reading and the save helper when the system's calls fail
// (a look at an open file, a flush to the disk), when a pipe is put in a
// file's place between the look at it and its open, in a folder deeper than
// a path the system takes at once, and on a file system that makes no
// unnamed files (its saves also killed at each of their system calls).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "faults_syscalls.h"
#include "kill_table.h"
#include "support/folder_names.h"
#include "support/hostile_files.h"
#include "utilities/whole_files.h"

namespace wf = whole_files;
namespace fs = std::filesystem;
namespace sf = syscall_faults;

namespace {

class WholeFilesFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_folder::make("tessivar-faults");
    sf::reset();
  }
  void TearDown() override {
    sf::reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  std::string put(const std::string& name, const std::string& text) const {
    EXPECT_EQ(wf::replace_file(at(name), text), wf::save_status::done);
    return at(name);
  }
  static std::string text_of(const std::string& path) {
    std::string text;
    wf::read_file(path, 1 << 20, text);
    return text;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path dir_;
};

const char* const kStatus[] = {"done", "not_created", "folder_refused", "folder_closed",
                               "write_failed"};

}  // namespace

// A failed look at the opened file (fstat) is told as it is, with its error,
// by every read and by the save that reads the old text: never as a file too
// large, nor as a file of a kind it is not.
TEST_F(WholeFilesFaults, AFailedLookAtAnOpenedFileIsToldWithItsError) {
  const std::string path = put("run.pcr", "COMM control\n");
  const std::string copy = at("copy.pcr");
  const std::string length = "The file " + path +
                             " cannot be read: its length could not be "
                             "taken (input/output error).";
  struct Case {
    const char* what;
    int skip;  // the looks that pass before the one that fails
    std::function<std::string(std::string& why)> call;
    std::string want;
  };
  const Case cases[] = {
      {"the door's look at what it opened", 0,
       [&](std::string& why) { return std::to_string(wf::open_for_reading(path, &why)); },
       "-1: The file " + path +
           " cannot be read: what was opened could not be looked at (input/output error)."},
      {"the length of a whole read", 1,
       [&](std::string& why) {
         std::string text;
         return std::to_string(static_cast<int>(wf::read_whole_file(path, 1 << 20, text, &why)));
       },
       std::to_string(static_cast<int>(wf::read_status::read_failed)) + ": " + length},
      {"the length of a copy's source", 1,
       [&](std::string& why) {
         return std::string(kStatus[static_cast<int>(wf::copy_file(path, copy, 1 << 20, &why))]);
       },
       std::string("not_created: ") + length},
      {"the look at a file written in place", 0,
       [&](std::string& why) {
         return std::string(kStatus[static_cast<int>(wf::write_in_place(
             path, [](std::ostream& o) { return bool(o << "new\n"); }, &why))]);
       },
       "folder_closed: The file " + path +
           " cannot be written in place: what was opened could not be looked at "
           "(input/output error)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sf::fail(sf::call::fstat, EIO, c.skip);
    std::string why;
    const std::string result = c.call(why);
    EXPECT_TRUE(sf::fired()) << "the look that fails was not made";
    sf::reset();
    EXPECT_EQ(result + ": " + why, c.want);
    EXPECT_EQ(text_of(path), "COMM control\n");
    EXPECT_FALSE(fs::exists(copy));
  }
}

// A flush to the disk that fails is a save that failed: the old file stands
// as it was and nothing is left beside it. The folder's flush after the
// rename is told too, the file then saved.
TEST_F(WholeFilesFaults, AFailedFlushIsReportedAndTheOldFileKept) {
  const std::string path = put("peak.aps", "old peaks\n");
  std::string why;
  sf::fail(sf::call::fsync, EIO);
  EXPECT_EQ(wf::replace_file(path, "new peaks\n", &why), wf::save_status::write_failed);
  EXPECT_TRUE(sf::fired());
  EXPECT_EQ(why, "The file " + path +
                     " could not be written (input/output error): the file as it was is kept.");
  EXPECT_EQ(text_of(path), "old peaks\n");
  EXPECT_EQ(names(), std::vector<std::string>{"peak.aps"});

  // In place: the old text's copy that cannot be flushed is no copy to
  // write over the file with; the copy with the new text that cannot be
  // flushed leaves the file untouched; the file's own flush that fails puts
  // the old text back (the flushes of the copy, twice, and of its folder
  // pass first).
  const auto in_place = [&] {
    return wf::write_in_place(
        path, [](std::ostream& o) { return bool(o << "new peaks, longer\n"); }, &why);
  };
  sf::fail(sf::call::fsync, EIO);
  EXPECT_EQ(in_place(), wf::save_status::folder_closed);
  EXPECT_EQ(why, "The file " + path +
                     " cannot be written in place: its old text cannot be kept in " +
                     wf::kept_folder() + " meanwhile (input/output error).");
  EXPECT_EQ(text_of(path), "old peaks\n");
  sf::fail(sf::call::fsync, EIO, 2);
  EXPECT_EQ(in_place(), wf::save_status::write_failed);
  EXPECT_TRUE(sf::fired());
  EXPECT_EQ(why, "The file " + path +
                     " could not be written in place (input/output error): the file as it was is "
                     "kept.");
  EXPECT_EQ(text_of(path), "old peaks\n");
  sf::fail(sf::call::fsync, EIO, 3);
  EXPECT_EQ(in_place(), wf::save_status::write_failed);
  EXPECT_TRUE(sf::fired());
  EXPECT_EQ(why, "The file " + path +
                     " could not be written in place (input/output error): its old text is put "
                     "back.");
  EXPECT_EQ(text_of(path), "old peaks\n");

  sf::reset();
  sf::fail(sf::call::fsync, EIO, 1);  // the file's flush passes, the folder's fails
  EXPECT_EQ(wf::replace_file(path, "new peaks\n", &why), wf::save_status::done);
  EXPECT_TRUE(sf::fired());
  EXPECT_EQ(why, "The file " + path + " is saved, but its folder " + dir_.string() +
                     " could not be flushed to the disk (input/output error).");
  EXPECT_EQ(text_of(path), "new peaks\n");
}

namespace {

// A chain of folders below `top` whose path is longer than PATH_MAX, made
// and removed one folder at a time (no call is ever given the whole path).
class DeepFolder {
 public:
  explicit DeepFolder(const fs::path& top) : top_(top) {
    int at = ::open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    path_ = top.string();
    while (at >= 0 && path_.size() <= PATH_MAX + 100) {
      ::mkdirat(at, kPart.c_str(), 0700);
      const int next = ::openat(at, kPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = next;
      path_ += "/" + kPart;
      ++depth_;
    }
    if (at >= 0) ::close(at);
  }
  ~DeepFolder() {
    // The deepest folder's files, then each folder from the bottom up.
    std::vector<int> fds{::open(top_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    for (int i = 0; i < depth_ && fds.back() >= 0; ++i)
      fds.push_back(::openat(fds.back(), kPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fds.back() >= 0)
      for (const std::string& n : folder_names::names_in(fds.back()))
        ::unlinkat(fds.back(), n.c_str(), 0);
    for (std::size_t i = fds.size() - 1; i > 0; --i) {
      ::close(fds[i]);
      ::unlinkat(fds[i - 1], kPart.c_str(), AT_REMOVEDIR);
    }
    ::close(fds[0]);
  }
  const std::string& path() const { return path_; }
  // The names in the deepest folder and the text of one of them, read
  // through the chain of folders.
  std::vector<std::string> names() const {
    return in_deepest([](int fd) { return folder_names::names_in(fd); });
  }
  std::string text_of(const std::string& name) const {
    return in_deepest([&](int fd) {
      std::string text;
      const int f = ::openat(fd, name.c_str(), O_RDONLY | O_CLOEXEC);
      char buf[256];
      for (ssize_t n; f >= 0 && (n = ::read(f, buf, sizeof buf)) > 0;) text.append(buf, n);
      if (f >= 0) ::close(f);
      return text;
    });
  }

 private:
  template <class F>
  std::invoke_result_t<F, int> in_deepest(F f) const {
    int at = ::open(top_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth_ && at >= 0; ++i) {
      const int next = ::openat(at, kPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = next;
    }
    auto r = f(at);
    if (at >= 0) ::close(at);
    return r;
  }
  inline static const std::string kPart = std::string(200, 'f');
  fs::path top_;
  std::string path_;
  int depth_ = 0;
};

}  // namespace

// A folder whose path is longer than the system takes at once is saved in,
// the old file replaced and the folder flushed through its own handle.
TEST_F(WholeFilesFaults, AFolderDeeperThanAPathHoldsIsSavedInAndFlushed) {
  DeepFolder deep(dir_);
  ASSERT_GT(deep.path().size(), static_cast<std::size_t>(PATH_MAX));
  const std::string path = deep.path() + "/background.xy";
  for (const char* text : {"first\n", "second\n"}) {
    sf::reset();
    std::string why;
    EXPECT_EQ(wf::replace_file(path, text, &why), wf::save_status::done) << why;
    EXPECT_EQ(why, "");
    EXPECT_EQ(sf::folder_flushes(), 1) << "the folder is flushed after the rename";
    EXPECT_EQ(deep.text_of("background.xy"), text);
    EXPECT_EQ(deep.names(), std::vector<std::string>{"background.xy"});
  }
}

// A pipe put in the file's place after the door has looked at the file and
// before it opens it is refused at once: the open does not wait for a
// writer. Run in a child, so that an open that waits fails the case.
TEST_F(WholeFilesFaults, APipeSwappedInBeforeTheOpenIsRefusedWithoutWaiting) {
  const std::string path = put("tr.dat", "10 0.1 12\n");
  const auto out = hostile_files::bounded_run(10, [&] {
    sf::pipe_before_open(path);
    std::string why;
    const int fd = wf::open_for_reading(path, &why);
    if (fd >= 0) ::close(fd);
    return std::string(sf::fired() ? "swapped: " : "not swapped: ") + why;
  });
  ASSERT_TRUE(out.has_value()) << "the open waited on the pipe";
  EXPECT_EQ(*out, "swapped: The file " + path + " cannot be read: it is a pipe, not a file.");
}

// Where the file system makes no unnamed file, a save's new file has its
// hidden name from the start: a save killed while it writes leaves it, and
// the next save in that folder removes it; the hidden file of a save that is
// still writing is left alone, and that save ends as it would.
TEST_F(WholeFilesFaults, WithoutUnnamedFilesAKilledSavesFileGoesAtTheNextSave) {
  const std::string path = put("plot.ps", "old plot\n");
  const auto killed = hostile_files::bounded_run(10, [&] {
    sf::no_unnamed_files();
    wf::replace_file_by(path, [](std::ostream& out) {
      out << std::string(100000, 'n') << std::flush;
      ::raise(SIGKILL);
      return true;
    });
    return std::string("not killed");
  });
  EXPECT_FALSE(killed.has_value());
  const std::vector<std::string> after_kill = names();
  ASSERT_EQ(after_kill.size(), 2u) << "the killed save's hidden file";
  EXPECT_EQ(text_of(path), "old plot\n");
  // The hidden files told apart by their lengths (the next one may get the
  // same name).
  const auto length = [&](const std::string& name) {
    struct stat st {};
    return ::lstat(at(name).c_str(), &st) == 0 ? st.st_size : off_t{-1};
  };
  EXPECT_EQ(length(after_kill[0]), 100000);

  // A save of another file in the same folder, held half-way until told to
  // go on: the next save there, it removes the killed one's file.
  int written[2], go_on[2];
  ASSERT_EQ(::pipe(written), 0);
  ASSERT_EQ(::pipe(go_on), 0);
  const std::string live = at("live.ps");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    sf::no_unnamed_files();
    const auto s = wf::replace_file_by(live, [&](std::ostream& out) {
      out << "live, " << std::flush;
      char c = 0;
      const bool told = ::write(written[1], "w", 1) == 1 && ::read(go_on[0], &c, 1) == 1;
      out << "whole\n";
      return told;
    });
    ::_exit(s == wf::save_status::done ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(written[0], &c, 1), 1);
  const std::vector<std::string> while_live = names();
  ASSERT_EQ(while_live.size(), 2u) << "the live save's hidden file alone beside the file";
  EXPECT_EQ(length(while_live[0]), 6) << "the killed save's hidden file is removed";
  // A save meanwhile leaves the live one's file alone.
  sf::no_unnamed_files();
  std::string why;
  EXPECT_EQ(wf::replace_file(path, "new plot\n", &why), wf::save_status::done) << why;
  EXPECT_EQ(names(), while_live);
  EXPECT_EQ(::write(go_on[1], "g", 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live save ended as done";
  for (const int fd : {written[0], written[1], go_on[0], go_on[1]}) ::close(fd);
  EXPECT_EQ(names(), (std::vector<std::string>{"live.ps", "plot.ps"}));
  EXPECT_EQ(text_of(live), "live, whole\n");
  EXPECT_EQ(text_of(path), "new plot\n");
}

namespace {

// The folders of the table of kills, on a file system that makes no
// unnamed files.
class NamedKills : public kill_table::KillFolders {
 protected:
  void SetUp() override {
    KillFolders::SetUp();
    sf::reset();
    sf::no_unnamed_files();
  }
  void TearDown() override {
    sf::reset();
    KillFolders::TearDown();
  }
};

}  // namespace

// Where the file system makes no unnamed file, a save's new file, its kept
// copy and the record of its hidden name are made under names of their own
// from the start: killed at each of its system calls and its put-back at
// each of its own, every file is old or new and whole, and after the next
// save nothing is left beside it nor in the folder of the user's own (the
// sweep finds each piece by its record, or by its mark).
TEST_F(NamedKills, EverySystemCallOfASaveWithoutUnnamedFiles) {
  ASSERT_TRUE(syscall_kills::tracing_works());
  const std::vector<kill_table::Case> cases = {
      {"beside, replacing", false, false, 20000, 30000},
      {"beside, a file made anew", false, true, 0, 30000},
      {"in place", true, false, 300000, 560000},
  };
  kill_table::Figures f;
  kill_table::run(files_, kept_, cases, f);
  kill_table::print("kills at each system call, no unnamed files", f);
  EXPECT_EQ(f.lost, 0);
  EXPECT_EQ(f.left, 0);
}
