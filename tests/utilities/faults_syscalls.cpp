// The switches of faults_syscalls.h: the wrapped calls, each passed on to
// the real one unless its fault is due.

#include "faults_syscalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

extern "C" {
// With --wrap=fstat the linker sends calls of fstat to __wrap_fstat and binds __real_fstat to the
// system's own; the other three pairs work alike.
int __real_fstat(int fd, struct stat* st);
int __real_fsync(int fd);
int __real_open(const char* path, int flags, ...);
int __real_openat(int dir, const char* path, int flags, ...);
}

namespace syscall_faults {
namespace {

struct fault {
  bool on = false;
  int skip = 0;
  int error = 0;
  // True when this call is the one to fail (then the fault is off again).
  bool due() {
    if (!on) return false;
    // Counts down the calls let through: with skip 2 the first two calls find 2 and 1 and pass,
    // the third finds 0 and fails.
    if (skip-- > 0) return false;
    on = false;
    return true;
  }
};

fault fstat_fault, fsync_fault;
std::string pipe_path;
int flushes = 0;
bool unnamed_refused = false;

}  // namespace

void fail(call c, int error, int skip) {
  fault& f = c == call::fstat ? fstat_fault : fsync_fault;
  // Replaces a fault still waiting on the same call, its remaining skips included.
  f = {true, skip, error};
}

void pipe_before_open(const std::string& path) { pipe_path = path; }

void no_unnamed_files() { unnamed_refused = true; }

void reset() {
  fstat_fault = fsync_fault = {};
  pipe_path.clear();
  flushes = 0;
  unnamed_refused = false;
}

// Also true when nothing was switched on; the refusal of unnamed files lasts until reset() and is
// not looked at here.
bool fired() { return !fstat_fault.on && !fsync_fault.on && pipe_path.empty(); }

int folder_flushes() { return flushes; }

}  // namespace syscall_faults

namespace sf = syscall_faults;

extern "C" int __wrap_fstat(int fd, struct stat* st) {
  if (sf::fstat_fault.due()) {
    // due() clears only `on`, so the error is still there to read.
    errno = sf::fstat_fault.error;
    return -1;
  }
  return __real_fstat(fd, st);
}

extern "C" int __wrap_fsync(int fd) {
  struct stat st {};
  // Asks the real fstat, so that this look neither uses up a skip nor sets off the fstat fault.
  // Counted before the fsync fault is tried: a folder's flush made to fail counts too.
  if (__real_fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++sf::flushes;
  if (sf::fsync_fault.due()) {
    errno = sf::fsync_fault.error;
    return -1;
  }
  return __real_fsync(fd);
}

// The mode an open passes on: given only with O_CREAT or O_TMPFILE.
#define MODE_OF(flags, mode)                                        \
  if (((flags)&O_CREAT) != 0 || ((flags)&O_TMPFILE) == O_TMPFILE) { \
    va_list ap;                                                     \
    va_start(ap, flags);                                            \
    (mode) = va_arg(ap, int);                                       \
    va_end(ap);                                                     \
  }

extern "C" int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  // Reads the third argument only when the flags call for one, as va_arg on an argument not passed
  // is undefined; otherwise mode stays 0. O_TMPFILE shares a bit with O_DIRECTORY, hence the test
  // for all its bits.
  MODE_OF(flags, mode)
  if (!sf::pipe_path.empty() && sf::pipe_path == path) {
    ::unlink(path);
    ::mkfifo(path, 0600);
    // Cleared so that only the first open of this exact path string meets a new pipe, and fired()
    // can turn true.
    sf::pipe_path.clear();
  }
  return __real_open(path, flags, mode);
}

extern "C" int __wrap_openat(int dir, const char* path, int flags, ...) {
  int mode = 0;
  MODE_OF(flags, mode)
  if (sf::unnamed_refused && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return __real_openat(dir, path, flags, mode);
}
