#pragma once
// Where the tests make the folders and files of their own: under the
// user's temporary folder, TMPDIR, where it names an absolute path; else
// under /tmp. This header is the one place of the tests that names a fixed
// temporary folder (scripts/check-temp-folders.py keeps it so).
//
//   const std::string dir = temp_folder::make("tessivar-run");  // <base>/tessivar-run-XXXXXX
//   std::string file = temp_folder::base() + "/tessivar-oracle-XXXXXX";  // for mkstemp

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace temp_folder {

// True when every folder on the way to `dir` (an absolute path), `dir`
// itself too, lets any user pass through it.
inline bool open_to_all(const std::string& dir) {
  for (std::size_t end = dir.size(); end != std::string::npos && end > 0;
       end = dir.rfind('/', end - 1)) {
    struct stat st {};
    if (::stat(dir.substr(0, end).c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
  }
  return true;
}

// True when any user may make files in `dir`: every user may pass into it
// and write in it (as in /tmp).
inline bool writable_by_all(const std::string& dir) {
  struct stat st {};
  return open_to_all(dir) && ::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWOTH);
}

// TMPDIR without its trailing separators where it names a folder below the
// root by an absolute path; blank where it does not (unset, relative).
inline std::string given() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && env[0] == '/' ? env : "";
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

// The folder given by TMPDIR, else /tmp. With `open_to_all_users`, a TMPDIR
// that some user cannot pass into (a folder in a home of mode 0700) gives
// way to /tmp too: for the folders a test enters as another user.
inline std::string base(bool open_to_all_users = false) {
  const std::string dir = given();
  if (dir.empty() || (open_to_all_users && !open_to_all(dir))) return "/tmp";
  return dir;
}

// The folder given by TMPDIR; else the memory folder (/dev/shm) where the
// system has one, for the tests that write thousands of files or write one
// again for every input and should wait on no disk; else /tmp.
inline std::string memory_base() {
  const std::string dir = given();
  if (!dir.empty()) return dir;
  struct stat st {};
  return ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

// A new folder of the test's own, `below`/`tag`-XXXXXX (mkdtemp); blank
// when it cannot be made.
inline std::string make_below(const std::string& below, const std::string& tag) {
  std::string path = below + "/" + tag + "-XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) return {};
  return path;
}

// A new folder of the test's own, base()/`tag`-XXXXXX; blank when it
// cannot be made.
inline std::string make(const std::string& tag, bool open_to_all_users = false) {
  return make_below(base(open_to_all_users), tag);
}

// A new folder of the test's own, memory_base()/`tag`-XXXXXX; blank when
// it cannot be made.
inline std::string make_in_memory(const std::string& tag) { return make_below(memory_base(), tag); }

}  // namespace temp_folder
