// Files that are no files: a pipe, a directory, a link to /dev/zero and a
// link that leads nowhere, each put where the program expects a file, and a
// bounded run that turns a hang into a failure instead of a stuck suite.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hostile_files {

enum class Kind { pipe, directory, dev_zero, dangling };
inline constexpr Kind kAllKinds[] = {Kind::pipe, Kind::directory, Kind::dev_zero, Kind::dangling};

inline const char* name(Kind k) {
  switch (k) {
    case Kind::pipe:
      return "a pipe";
    case Kind::directory:
      return "a directory";
    case Kind::dev_zero:
      return "a link to /dev/zero";
    default:
      return "a link that leads nowhere";
  }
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

}  // namespace hostile_files
