// Recent-files list.

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <fstream>

#include "state/tvar_param_global.h"

namespace tvar_io_files {

namespace g = tvar_param_global;

namespace {

std::string recent_files_path() {
  return g::fit(g::trim(g::StartDir) + g::PathSep + g::trim(g::RecentFileName), 200);
}

}  // namespace

void menulistfileadd(const std::string& name) {
  const std::string n = g::trim(name);
  int k = 0;
  for (int i = 1; i <= 5; ++i)
    if (g::trim(g::RecentFiles[i - 1]) == n) k = i;
  if (k == 1) return;
  if (k >= 2) {
    g::RecentFiles[k - 1] = g::RecentFiles[0];
    g::RecentFiles[0] = g::fit(n, 200);
    return;
  }
  for (int i = 5; i >= 2; --i) g::RecentFiles[i - 1] = g::RecentFiles[i - 2];
  g::RecentFiles[0] = g::fit(n, 200);
}

void load_menulistfile() {
  std::ifstream in(recent_files_path());
  if (!in) return;
  std::string line;
  for (int i = 0; i < 5 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    g::RecentFiles[i] = g::fit(line, 200);
  }
}

bool save_menulistfile() {
  std::string text;
  for (const auto& e : g::RecentFiles) text += g::trim(e) + '\n';
  return detail::replace_file(recent_files_path(), text) == detail::ReplaceDone;
}

namespace detail {

int replace_file(const std::string& path, const std::string& content) {
  // Only a regular file (or a link, which is replaced) is swapped for a new
  // one; a device or a pipe in the file's place is refused, never replaced.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    return ReplaceWriteFailed;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return ReplaceNotCreated;
  bool ok = true;
  const char* p = content.data();
  std::size_t left = content.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The mode a new file would get under the user's umask, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok ? ReplaceDone : ReplaceWriteFailed;
}

}  // namespace detail

}  // namespace tvar_io_files
