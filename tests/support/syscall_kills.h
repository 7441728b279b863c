// Kills at each system call: a child process traced by the process that
// made it (ptrace), stopped dead (SIGKILL) at the entry of its n-th system
// call within a stretch it marks, so that every state a kill can leave
// between two calls of the code it runs is reached, one run each.
//
//   const pid_t pid = syscall_kills::traced_fork();
//   if (pid == 0) {                       // the child
//     syscall_kills::mark();              // the stretch begins
//     save();
//     syscall_kills::mark();              // and ends
//     ::_exit(0);
//   }
//   const syscall_kills::Run r = syscall_kills::trace(pid, n);  // 0: never killed
//
// A run with n = 0 counts the calls of the stretch; runs with n = 1 ..
// that count kill at each of them. The calls are those the child makes
// (the sanitizers' own among them).
#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace syscall_kills {

// Marks the start, then the end, of the stretch whose calls are counted
// (in the traced child).
inline void mark() { ::raise(SIGSTOP); }

// A child traced by this process: 0 in the child, its pid here (-1 when no
// child could be made). The child dies with its tracer.
inline pid_t traced_fork() {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(121);
    // A child that hangs ends (its alarm), and its tracer's wait with it.
    ::alarm(120);
  }
  return pid;
}

struct Run {
  long calls = 0;       // the calls entered within the stretch
  bool killed = false;  // killed at the call asked for
  bool ended = false;   // ended by itself, `status` its exit status
  int status = 0;
  long killed_nr = -1;   // the number of the system call it was killed at
  std::vector<long> nr;  // the numbers of the calls of the stretch (when counted)
};

// Which call of the stretch a kill lands at, told by the calls' numbers as
// they come (SYS_write, ...): true for the call to kill at.
using Choice = std::function<bool(long nr)>;

// The calls that ask for memory or give it back: the sanitizers' allocator
// makes more or fewer of them as the heap stands, from run to run.
inline bool memory_call(long nr) {
  return nr == SYS_mmap || nr == SYS_munmap || nr == SYS_brk || nr == SYS_madvise ||
         nr == SYS_mprotect || nr == SYS_mremap;
}

// The `n`-th call of the stretch that is no memory call: the same point of
// the code in every run, however the heap stands.
inline Choice nth_call_but_memory(long n) {
  auto seen = std::make_shared<long>(0);
  return [=](long nr) { return !memory_call(nr) && ++*seen == n; };
}

// Follows the traced child `pid` to its end: killed at the entry of the
// `kill_at`-th call of its stretch (never when 0), or of the first call
// `choose` picks, or when it has not ended within `seconds`.
inline Run trace(pid_t pid, long kill_at, int seconds = 60, bool numbers = false,
                 const Choice& choose = {}) {
  Run r;
  if (pid < 0) return r;
  int marks = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, __WALL) != pid) {
      if (errno == EINTR) continue;
      break;
    }
    if (WIFEXITED(st) || WIFSIGNALED(st)) {
      r.ended = WIFEXITED(st);
      r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
      break;
    }
    if (!WIFSTOPPED(st)) continue;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      continue;
    }
    const int sig = WSTOPSIG(st);
    const bool counting = marks == 1;
    if (sig == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY && counting) {
        ++r.calls;
        if (numbers) r.nr.push_back(static_cast<long>(info.entry.nr));
        if ((kill_at > 0 && r.calls == kill_at) ||
            (choose && choose(static_cast<long>(info.entry.nr)))) {
          r.killed = true;
          r.killed_nr = static_cast<long>(info.entry.nr);
          ::kill(pid, SIGKILL);
          continue;
        }
      }
      ::ptrace(counting ? PTRACE_SYSCALL : PTRACE_CONT, pid, nullptr, nullptr);
      continue;
    }
    if (sig == SIGSTOP && marks < 2) {
      if (++marks == 1)
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
      ::ptrace(marks == 1 ? PTRACE_SYSCALL : PTRACE_CONT, pid, nullptr, nullptr);
      continue;
    }
    // Any other signal goes on to the child.
    ::ptrace(counting ? PTRACE_SYSCALL : PTRACE_CONT, pid, nullptr,
             reinterpret_cast<void*>(static_cast<long>(sig)));
  }
  return r;
}

// True where this process may trace its children (not where a sandbox
// forbids ptrace): a child that marks once and ends is followed.
inline bool tracing_works() {
  const pid_t pid = traced_fork();
  if (pid == 0) {
    mark();
    mark();
    ::_exit(0);
  }
  const Run r = trace(pid, 0, 10);
  return r.ended && r.status == 0 && r.calls > 0;
}

}  // namespace syscall_kills
