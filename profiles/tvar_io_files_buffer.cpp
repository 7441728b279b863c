// Buffer files: lists of data files, one path a line.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_io_files {

namespace g = tvar_param_global;
namespace su = string_utilities;
using io_messages::error_message;

namespace {

const char* const kFilter = "Buffer Data File (*.buf)|*.buf|";

char separator() { return g::PathSep.empty() ? '/' : g::PathSep[0]; }

}  // namespace

void open_buf_file(const std::string& name) {
  std::string b = name;
  if (string_utilities::rtrim(b).empty()) {
    b.clear();
    ui::wselectfile2(kFilter, 40, b, "Load Buffer Data File");
    if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) return;
  }
  // The name as it stands, blanks included, and whole: one longer than a
  // name or a path holds is refused with the reason, before anything is
  // asked or read.
  if (const std::string why = whole_files::name_refusal(b); !why.empty()) {
    error_message("Unable to read buffer file \r" + why);
    return;
  }
  // Asked only where nothing stands at the name: a link that leads to no
  // file, a pipe or a folder there is read, and refused with the reason.
  std::error_code ec;
  if (whole_files::what_stands(b) == whole_files::standing::nothing) {
    ui::wmessagebox(ui::box::OkCancel, ui::icon::Stop, 2, "File not exist...", "File not exist");
    if (ui::winfodialog(ui::ExitButton) == ui::ExitCancel) return;
  }
  const auto recent_before = g::RecentFiles;
  menulistfileadd(b);
  tvar_initialize::menulistfileupdate();
  if (!detail::choose_format()) return;

  // Relative lines are taken in the buffer file's own directory, which is
  // made absolute so that the profiles keep where their files are.
  std::string full = b;
  if (std::filesystem::path(b).is_relative()) full = std::filesystem::absolute(b, ec).string();
  const std::size_t last = full.rfind(separator());
  const std::string bufdir = last == std::string::npos ? std::string() : full.substr(0, last);

  int unit = -1;
  su::get_logunit(unit);
  if (unit < 0 || !su::open_unit(unit, b, su::unit_access::read)) {
    // The door for reading says why (a pipe, a folder, a link to nothing).
    const std::string why = whole_files::reading_refusal(b);
    error_message("Unable to read buffer file " + (why.empty() ? std::string() : "\r" + why));
    return;
  }
  const bool was_empty = g::nperfiles == 0;
  const std::string keyword = DataFormats[static_cast<std::size_t>(FormatIndex - 1)];
  std::string line;
  int read = 0;
  int code = 0;
  while ((code = su::read_record(unit, line)) == 0) {
    ++read;
    // A blank line ends the list; every other line is a path, as it stands
    // when that file exists (the lines this program writes end with the
    // file's own name), else without its trailing blanks.
    if (string_utilities::trim_right(line).empty()) break;
    if (++g::nperfiles > g::MaxProfiles) {
      error_message("The maximum number of profiles has been attained!");
      --g::nperfiles;
      su::close_unit(unit);
      return;
    }
    // The line's directory and file: a line whose directory is blank names
    // a file of the buffer file's own directory.
    std::string dir, file;
    const auto place = [&](const std::string& l) {
      const std::size_t pos = l.rfind(separator());
      dir = pos == std::string::npos ? std::string() : l.substr(0, pos);
      file = pos == std::string::npos ? l : l.substr(pos + 1);
      if (!string_utilities::trim_right(dir).empty()) return l;
      dir = bufdir;
      return dir + g::PathSep + file;
    };
    const std::string path = place(detail::listed_name(line, place));
    if (!detail::load_data_profile(path, dir, file, keyword, "")) --g::nperfiles;
  }
  su::close_unit(unit);
  if (code == 2) {
    // A line past the bound of the records ends the reading: say where.
    error_message("Unable to read buffer file " + b + "\rline " + std::to_string(read + 1) +
                  " is longer than " + std::to_string(su::max_record_length >> 20) +
                  " MB, or the file grew while it was read");
    // A file of which nothing could be read is no file to open again.
    if (read == 0) {
      g::RecentFiles = recent_before;
      tvar_initialize::menulistfileupdate();
    }
  }
  g::UniformSet = was_empty && g::nperfiles >= 2;
}

namespace {

// The line of a buffer file for the data-file profile `add`: its path, made
// absolute.
std::string buffer_line(const g::typeadd& add) {
  std::string dir = add.DirName;
  // A file of the root directory: "/name" alone would be read back as a
  // name relative to the buffer file.
  if (dir.empty()) dir = g::PathSep + ".";
  std::string path = dir + g::PathSep + add.FileName;
  std::error_code ec;
  if (std::filesystem::path(path).is_relative())
    path = std::filesystem::absolute(path, ec).string();
  return path;
}

// Why the data-file profiles cannot be saved as lines: the first whose name
// holds a line end, which no line can hold, named with its number (each
// line end shown as a blank) and the count of the others; "" when every
// name fits a line.
std::string names_that_fit_no_line(const std::vector<std::pair<int, std::string>>& paths) {
  int first = 0, others = 0;
  std::string shown;
  for (const auto& [k, path] : paths) {
    if (!detail::holds_line_end(path)) continue;
    if (first != 0) {
      ++others;
      continue;
    }
    first = k;
    shown = detail::on_one_line(path);
  }
  if (first == 0) return {};
  std::string t = "The name of the file of profile " + std::to_string(first) + ", " + shown +
                  ", holds a line end (shown as a blank), which no line of a buffer file can hold";
  if (others > 0)
    t += ", nor can the names of " + std::to_string(others) +
         (others == 1 ? " other profile" : " other profiles");
  return t + ": nothing is saved.";
}

}  // namespace

void save_buf_file() {
  // Each data-file profile is one line; a name that no line can hold stops
  // the save before anything is asked, and no file is touched (an escape
  // would make the lines mean another file to every reader of them).
  std::vector<std::pair<int, std::string>> paths;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(k)];
    if (string_utilities::rtrim(add.ProfKind) == "DATA") paths.emplace_back(k, buffer_line(add));
  }
  if (const std::string why = names_that_fit_no_line(paths); !why.empty()) {
    error_message("Unable to write buffer file!\r" + why);
    return;
  }
  std::string name;
  ui::wselectfile2(kFilter, detail::kSaveChooserFlags, name, "Save Buffer Data File");
  if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) return;
  if (const std::string why = detail::name_refused(name, "Unable to write buffer file!");
      !why.empty()) {
    error_message(why);
    return;
  }
  const whole_files::save_plan plan = whole_files::plan_save(name);
  if (!detail::may_overwrite(plan, "Over Write BUF file?")) return;
  std::vector<std::string> lines;
  for (auto& entry : paths) lines.push_back(std::move(entry.second));
  const std::string failed = detail::write_lines(plan, lines, "Unable to write buffer file!");
  if (!failed.empty()) error_message(failed);
}

namespace detail {

bool may_overwrite(const whole_files::save_plan& plan, const std::string& title) {
  // Whatever stands in the file's place counts, a link that leads nowhere too:
  // the save replaces it.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(plan.path, ec))) return true;
  // Where the folder takes no new file, the question says that the file is
  // written in place, and where its old text waits meanwhile.
  ui::wmessagebox(ui::box::YesNo, ui::icon::Stop, 2,
                  "The file exist,\rDo you want overwrite it?" +
                      (plan.notice.empty() ? std::string() : "\r" + plan.notice),
                  title);
  return ui::winfodialog(ui::ExitButton) == ui::ExitYes;
}

std::string name_refused(const std::string& path, const std::string& failed) {
  const std::string why = whole_files::name_refusal(path);
  return why.empty() ? why : failed + "\r" + why;
}

std::string write_lines(const whole_files::save_plan& plan, const std::vector<std::string>& lines,
                        const std::string& failed) {
  std::string why;
  if (whole_files::save_file(plan, whole_files::joined_lines(lines), &why) ==
      whole_files::save_status::done)
    return {};
  // The save helper says which file and why (a full disk, a file too large,
  // no permission, a closed folder): the user learns it under the message.
  return why.empty() ? failed : failed + "\r" + why;
}

}  // namespace detail

}  // namespace tvar_io_files
