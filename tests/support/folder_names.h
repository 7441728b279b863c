// The names in a folder given by its descriptor, "." and ".." left out, in
// order: a folder deeper than a path can name is listed through the handle
// its chain of folders was opened to.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace folder_names {

inline std::vector<std::string> names_in(int dir) {
  std::vector<std::string> v;
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") v.push_back(e->d_name);
    ::closedir(d);
  } else if (fd >= 0) {
    ::close(fd);
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace folder_names
