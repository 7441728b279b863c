// Recent-files list.

#include "patterns/tvar_io_files.h"

#include <fstream>

#include "state/tvar_param_global.h"

namespace tvar_io_files {

using namespace tvar_param_global;

namespace {

// Five recent paths live in the shared RecentFiles and are mirrored, one per line, in a text file
// under StartDir; names are compared and written trimmed, and stored at 200 characters through
// fit.
std::string recent_files_path() {
  return fit(trim(StartDir) + PathSep + trim(RecentFileName), 200);
}

}  // namespace

void menulistfileadd(const std::string& name) {
  const std::string n = trim(name);
  int k = 0;
  // The search runs to the end, so with duplicates k is the last match; 0 means the name is new.
  for (int i = 1; i <= 5; ++i)
    if (trim(RecentFiles[i - 1]) == n) k = i;
  if (k == 1) return;
  if (k >= 2) {
    RecentFiles[k - 1] = RecentFiles[0];
    RecentFiles[0] = fit(n, 200);
    return;
  }
  // Shifting starts at the back, or the first entry would fill the whole list.
  for (int i = 5; i >= 2; --i) RecentFiles[i - 1] = RecentFiles[i - 2];
  RecentFiles[0] = fit(n, 200);
}

void load_menulistfile() {
  std::ifstream in(recent_files_path());
  if (!in) return;
  std::string line;
  // A file with fewer than five lines leaves the remaining entries unchanged.
  for (int i = 0; i < 5 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RecentFiles[i] = fit(line, 200);
  }
}

void save_menulistfile() {
  std::ofstream out(recent_files_path(), std::ios::trunc);
  if (!out) return;
  for (const auto& e : RecentFiles) out << trim(e) << '\n';
}

}  // namespace tvar_io_files
