// The file, directory and colour choosers. The front asks the user; the
// rules on the exit code and the current directory are kept here, the same
// for every front.

#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"

namespace ui {

using namespace detail;

namespace {

// The directory of a chooser's result: the text before the NUL of a
// multiple selection, or the part of a path before its last "/".
std::string directory_of(const std::string& result) {
  std::size_t nul = result.find('\0');
  if (nul != std::string::npos) return result.substr(0, nul);
  std::size_t slash = result.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : result.substr(0, slash);
}

}  // namespace

void wselectfile2(const std::string& filter, int flags, std::string& name,
                  const std::string& title) {
  std::string before;
  iosdirname(before);
  // The proposed name as it stands (a blank at its end is part of it).
  FileRequest req{filter, flags, string_utilities::trim_right(name).empty() ? std::string() : name,
                  string_utilities::rtrim(title)};
  std::string result;
  bool ok = model().front->select_file(req, result) && !result.empty();
  // The chooser leaves the current directory as it found it, unless it is
  // asked to move to the chosen file's directory.
  if (!before.empty()) iosdirchange(before);
  model().last_exit_button = ok ? 1 : 0;
  if (!ok) return;
  name = result;
  if (flags & 8) {
    std::string dir = directory_of(result);
    if (!dir.empty()) iosdirchange(dir);
  }
}

void wselectdir(int flags, std::string& dir, const std::string& title) {
  std::string chosen = string_utilities::rtrim(dir);
  bool ok =
      model().front->select_dir(flags, string_utilities::rtrim(title), chosen) && !chosen.empty();
  model().last_exit_button = ok ? 1 : 0;
  if (ok) dir = chosen;
}

void wselectcolour1(int& colour) {
  int c = colour & 0xFFFFFF;
  bool ok = model().front->select_colour(c);
  model().last_exit_button = ok ? 1 : 2;
  if (ok) colour = c & 0xFFFFFF;
}

}  // namespace ui
