// Directory listings of the kit.

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"

namespace ui {

namespace {

std::vector<std::string> matching(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  // The folder as it is named (a blank at its end is part of its name); a
  // blank name is the current folder.
  std::string d = string_utilities::trim_right(dir).empty() ? std::string(".") : dir;
  for (std::filesystem::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (fnmatch(string_utilities::rtrim(pattern).c_str(), name.c_str(), FNM_PERIOD) == 0)
      out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int iosdircount(const std::string& dir, const std::string& pattern) {
  return static_cast<int>(matching(dir, pattern).size());
}

void iosdirlist(const std::string& dir, const std::string& pattern, std::vector<std::string>& names,
                int max, int& count) {
  names = matching(dir, pattern);
  if (max >= 0 && static_cast<int>(names.size()) > max) names.resize(static_cast<std::size_t>(max));
  count = static_cast<int>(names.size());
}

}  // namespace ui
