// Files that are no files: a pipe, a directory, a link to /dev/zero and a
// link that leads nowhere, each put where the program expects a file; a
// sparse file of gigabytes that takes no room on the disk; a bounded run that
// turns a hang into a failure instead of a stuck suite; and a folder that
// takes no new file, for root as well; a limit on the size of files that
// stands for a full disk.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace hostile_files {

// huge: a regular file of gigabytes, refused by its length (not in
// kAllKinds, the things that are no regular file).
enum class Kind { pipe, directory, dev_zero, dangling, huge };
inline constexpr Kind kAllKinds[] = {Kind::pipe, Kind::directory, Kind::dev_zero, Kind::dangling};

inline const char* name(Kind k) {
  switch (k) {
    case Kind::pipe:
      return "a pipe";
    case Kind::directory:
      return "a directory";
    case Kind::dev_zero:
      return "a link to /dev/zero";
    case Kind::dangling:
      return "a link that leads nowhere";
    default:
      return "a file of gigabytes";
  }
}

// Why the door for reading refuses the thing of kind k (bound: the most the
// reader reads, as the refusal of a huge file names it, "16 MB").
inline std::string refusal(Kind k, const std::string& bound = "") {
  switch (k) {
    case Kind::pipe:
      return "it is a pipe, not a file";
    case Kind::directory:
      return "it is a folder, not a file";
    case Kind::dev_zero:
      return "it is a device, not a file";
    case Kind::dangling:
      return "it is a link to a file that does not exist";
    default:
      return "it is larger than " + bound + ", the most that is read here";
  }
}

// A sparse file of `bytes` bytes (2 GB by default) at `path`: its length is
// set without a byte written, so it costs no room and no time to make.
inline bool make_sparse(const std::filesystem::path& path, off_t bytes = off_t{2} << 30) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, bytes) == 0;
  ::close(fd);
  return ok;
}

// Puts the thing of kind `k` at `path`.
inline void make(Kind k, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::create_directories(path.parent_path());
  switch (k) {
    case Kind::pipe:
      ::mkfifo(path.c_str(), 0600);
      break;
    case Kind::directory:
      fs::create_directory(path);
      break;
    case Kind::dev_zero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Kind::dangling:
      fs::create_symlink(path.parent_path() / "no such file", path);
      break;
    case Kind::huge:
      make_sparse(path);
      break;
  }
}

// Runs `fn` in a child process and returns the text it returns; nullopt when
// it has not ended within `seconds` (the child is then killed) or ended
// without returning (a crash, an uncaught exception).
inline std::optional<std::string> bounded_run(int seconds, const std::function<std::string()>& fn) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    const std::string text = fn() + '\0';
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string out;
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) {
      ended = true;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that returned its text ends it with a NUL.
  if (!ended || out.empty() || out.back() != '\0') return std::nullopt;
  out.pop_back();
  return out;
}

// A folder in which the user the test runs as can make no new file, while
// the files put in it beforehand stay writable. Root is stopped by no
// permission: as root the case runs in a child that has become the user
// nobody, who owns the files but not the folder; any other user runs it in
// a child too, the folder made read-only. While it stands, XDG_STATE_HOME
// names a folder beside it in which that user makes the folder of its own
// (kept_folder()), for the test as for the child. Where nobody may make no
// file in the temporary folder (a TMPDIR of root's own), TMPDIR names one of
// the base's, open to all, while the folder stands too: what the child makes
// in the temporary folder (a run's folder, Qt's) it may write, and the test
// reads the same TMPDIR.
class ClosedFolder {
 public:
  ClosedFolder() {
    // Under a temporary folder the user nobody may pass into.
    base_ = temp_folder::make("tessivar-closed", true);
    dir_ = base_ / "closed";
    std::filesystem::create_directory(dir_);
    // The way in is open to anyone, the folder itself to no writer.
    ::chmod(base_.c_str(), 0755);
    const std::filesystem::path state = base_ / "state";
    std::filesystem::create_directory(state);
    ::chmod(state.c_str(), 0777);
    if (const char* old = std::getenv("XDG_STATE_HOME")) old_state_ = old;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    if (const passwd* pw = ::getpwnam("nobody")) {
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
    }
    if (::geteuid() == 0 && !temp_folder::writable_by_all(temp_folder::base())) {
      const char* was = std::getenv("TMPDIR");
      old_tmpdir_ = was ? std::optional<std::string>(was) : std::nullopt;
      const std::filesystem::path tmp = base_ / "tmp";
      std::filesystem::create_directory(tmp);
      ::chmod(tmp.c_str(), 01777);
      ::setenv("TMPDIR", tmp.c_str(), 1);
      tmpdir_set_ = true;
    }
  }
  ~ClosedFolder() {
    if (tmpdir_set_) {
      if (old_tmpdir_)
        ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
      else
        ::unsetenv("TMPDIR");
    }
    ::chmod(dir_.c_str(), 0755);
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
    if (old_state_.empty())
      ::unsetenv("XDG_STATE_HOME");
    else
      ::setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
  }
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path at(const std::string& name) const { return dir_ / name; }

  // Puts a file the child may write (before run).
  void put(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = dir_ / name;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (!text.empty()) (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    if (::geteuid() == 0) (void)!::chown(p.c_str(), uid_, gid_);
  }

  // Runs `fn` in a child for which the folder takes no new file; its text,
  // or nullopt as bounded_run gives it. The folder is closed while it runs.
  std::optional<std::string> run(int seconds, const std::function<std::string()>& fn) const {
    ::chmod(dir_.c_str(), ::geteuid() == 0 ? 0755 : 0555);
    auto out = bounded_run(seconds, [&]() -> std::string {
      if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)
          return "could not become nobody";
      }
      return fn();
    });
    ::chmod(dir_.c_str(), 0755);
    return out;
  }

  // A folder of the base that the child may write in (its run directory).
  std::filesystem::path open_folder(const std::string& name) const {
    const std::filesystem::path p = base_ / name;
    std::filesystem::create_directories(p);
    ::chmod(p.c_str(), 0777);
    return p;
  }

 private:
  std::filesystem::path base_, dir_;
  std::string old_state_;
  bool tmpdir_set_ = false;
  std::optional<std::string> old_tmpdir_;  // TMPDIR before, where it was set
  uid_t uid_ = 65534;
  gid_t gid_ = 65534;
};

// Files limited to `bytes` bytes while the limit stands, as on a full disk
// (the limit holds for root too). SIGXFSZ is left at its default, which
// ends the process: a write past the limit fails instead only where the
// save holds the signal, as the program's saves do. lift() (or the end of
// the limit) puts the old limit back. A limit made without bytes stands for
// nothing until impose() sets it (a limit that a step of the program's run
// sets).
class FileSizeLimit {
 public:
  FileSizeLimit() = default;
  explicit FileSizeLimit(rlim_t bytes) { impose(bytes); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() { lift(); }
  // Sets the limit, after lifting the one set before.
  void impose(rlim_t bytes) {
    lift();
    lifted_ = false;
    got_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    set_ = got_ && setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  // Whether the limit was set.
  bool set() const { return set_; }
  void lift() {
    if (lifted_) return;
    lifted_ = true;
    if (got_) setrlimit(RLIMIT_FSIZE, &old_);
  }

 private:
  struct rlimit old_ {};
  bool got_ = false, set_ = false, lifted_ = true;
};

}  // namespace hostile_files
