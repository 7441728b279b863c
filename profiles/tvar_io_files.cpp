// Recent-files list.

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"

#include "state/tvar_param_global.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_io_files {

namespace g = tvar_param_global;

namespace {

// The list's file in the start folder, whole whatever the folder's length;
// blank where the start folder has no path.
std::string recent_files_path() {
  if (string_utilities::rtrim(g::StartDir).empty()) return {};
  return string_utilities::rtrim(g::StartDir) + g::PathSep +
         string_utilities::rtrim(g::RecentFileName);
}

// Why the list cannot be `done` ("read", "saved"), as the sentence of a
// box: the start folder has no path, or the list's path is longer than the
// system takes; blank when it can.
std::string recent_files_refusal(const char* done) {
  const std::string path = recent_files_path();
  if (path.empty())
    return std::string("The recent-files list cannot be ") + done + ": " + g::StartDirWhy + ".";
  return whole_files::name_refusal(path, "recent-files list");
}

}  // namespace

// Names are compared and kept as they stand, whole: "tr.dat " and "tr.dat"
// are two files, two entries.
void menulistfileadd(const std::string& name) {
  const std::string& n = name;
  if (detail::holds_line_end(n)) return;
  int k = 0;
  for (int i = 1; i <= 5; ++i)
    if (g::RecentFiles[i - 1] == n) k = i;
  if (k == 1) return;
  if (k >= 2) {
    g::RecentFiles[k - 1] = g::RecentFiles[0];
    g::RecentFiles[0] = n;
    return;
  }
  for (int i = 5; i >= 2; --i) g::RecentFiles[i - 1] = g::RecentFiles[i - 2];
  g::RecentFiles[0] = n;
}

bool load_menulistfile(std::string* why) {
  const std::string refusal = recent_files_refusal("read");
  if (why) *why = refusal;
  if (!refusal.empty()) return false;
  const std::string path = recent_files_path();
  std::string text, unread;
  const auto status = whole_files::read_file(path, recent_files_bound, text, &unread);
  if (status != whole_files::read_status::done && status != whole_files::read_status::too_large) {
    // What stands at the list's name and is no file (a folder, a pipe, a
    // device) is said now, not first at exit, where the list's save
    // refuses it too. Any other list that cannot be opened (none, a link
    // that leads nowhere or to what is no file, one that may not be read)
    // is passed over without a word: the save replaces it.
    if (std::string refused; !whole_files::may_save(path, &refused)) {
      if (why)
        *why = "The recent-files list could not be read.\r" + (unread.empty() ? refused : unread);
      return false;
    }
    return true;
  }
  std::size_t from = 0;
  for (int i = 0; i < 5 && from < text.size(); ++i) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The entry as written when that file exists, else without its trailing
    // blanks (a list edited by hand).
    g::RecentFiles[static_cast<std::size_t>(i)] =
        detail::listed_name(line, [](const std::string& l) { return l; });
    from = end + 1;
  }
  return true;
}

bool save_menulistfile(std::string* why) {
  const std::string refusal = recent_files_refusal("saved");
  if (why) *why = refusal;
  if (!refusal.empty()) return false;
  std::string text;
  for (const auto& e : g::RecentFiles)
    text += (detail::holds_line_end(e) ? std::string("-") : e) + '\n';
  // Replaced without a question, as the list always is; where the folder
  // takes no new file the list is written in place, its old text kept aside
  // until the new one is whole. A failure says why.
  std::string failed;
  if (whole_files::save_file(recent_files_path(), text, &failed) == whole_files::save_status::done)
    return true;
  if (why)
    *why = "The recent-files list could not be saved." + (failed.empty() ? "" : "\r" + failed);
  return false;
}

}  // namespace tvar_io_files
