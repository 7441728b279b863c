#pragma once
// Where the tests make the folders of their own: under the user's
// temporary folder, TMPDIR, where it names an absolute path; else under
// /tmp.
//
//   const std::string dir = temp_folder::make("tessivar-run");  // <base>/tessivar-run-XXXXXX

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

// A new folder of the test's own, base()/`tag`-XXXXXX (mkdtemp); blank
// when it cannot be made.
inline std::string make(const std::string& tag, bool open_to_all_users = false) {
  std::string path = base(open_to_all_users) + "/" + tag + "-XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) return {};
  return path;
}

}  // namespace temp_folder
