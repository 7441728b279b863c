#pragma once
// The window manager of a run of the real Qt front: the program named by
// TESSIVAR_WINDOW_MANAGER (openbox), started on the display before the
// front (found on PATH, started without a shell) and given a moment to take
// the screen; ended with the run.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" char** environ;

namespace window_manager {

struct WindowManager {
  pid_t pid = 0;
  // Starts the window manager asked for; false when one is asked for and
  // cannot be started (not installed).
  bool start() {
    const char* name = std::getenv("TESSIVAR_WINDOW_MANAGER");
    if (!name || !*name) return true;
    char* argv[] = {const_cast<char*>(name), nullptr};
    if (posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) != 0) {
      pid = 0;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return true;
  }
  ~WindowManager() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

}  // namespace window_manager
