// Buffer files: lists of data files, one path a line.

#include <filesystem>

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
  // The name as it stands, blanks included.
  std::error_code ec;
  if (!std::filesystem::exists(b, ec)) {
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
    error_message("Unable to read buffer file ");
    return;
  }
  const bool was_empty = g::nperfiles == 0;
  const std::string keyword = DataFormats[static_cast<std::size_t>(FormatIndex - 1)];
  std::string line;
  int read = 0;
  int code = 0;
  while ((code = su::read_record(unit, line)) == 0) {
    ++read;
    // A blank line ends the list; every other line is a path as it stands
    // (the lines this program writes end with the file's own name).
    if (string_utilities::trim_right(line).empty()) break;
    if (++g::nperfiles > g::MaxProfiles) {
      error_message("The maximum number of profiles has been attained!");
      --g::nperfiles;
      su::close_unit(unit);
      return;
    }
    const std::size_t pos = line.rfind(separator());
    std::string dir = pos == std::string::npos ? std::string() : line.substr(0, pos);
    const std::string file = pos == std::string::npos ? line : line.substr(pos + 1);
    std::string path = line;
    if (string_utilities::trim_right(dir).empty()) {
      dir = bufdir;
      path = dir + g::PathSep + file;
    }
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

void save_buf_file() {
  std::string name;
  ui::wselectfile2(kFilter, 41, name, "Save Buffer Data File");
  if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) return;
  if (!detail::may_overwrite(name, "Over Write BUF file?")) return;
  std::vector<std::string> lines;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(k)];
    if (string_utilities::rtrim(add.ProfKind) != "DATA") continue;
    std::string dir = add.DirName;
    // A file of the root directory: "/name" alone would be read back as a
    // name relative to the buffer file.
    if (dir.empty()) dir = g::PathSep + ".";
    std::string path = dir + g::PathSep + add.FileName;
    std::error_code ec;
    if (std::filesystem::path(path).is_relative())
      path = std::filesystem::absolute(path, ec).string();
    lines.push_back(path);
  }
  const std::string failed = detail::write_lines(name, lines, "Unable to write buffer file!");
  if (!failed.empty()) error_message(failed);
}

namespace detail {

bool may_overwrite(const std::string& path, const std::string& title) {
  // Whatever stands in the file's place counts, a link that leads nowhere too:
  // the save replaces it.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
  ui::wmessagebox(ui::box::YesNo, ui::icon::Stop, 2, "The file exist,\rDo you want overwrite it?",
                  title);
  return ui::winfodialog(ui::ExitButton) == ui::ExitYes;
}

std::string write_lines(const std::string& path, const std::vector<std::string>& lines,
                        const std::string& failed) {
  std::string why;
  if (whole_files::save_file(path, whole_files::joined_lines(lines), &why) ==
      whole_files::save_status::done)
    return {};
  // The save helper says which file and why (a full disk, a file too large,
  // no permission, a closed folder): the user learns it under the message.
  return why.empty() ? failed : failed + "\r" + why;
}

}  // namespace detail

}  // namespace tvar_io_files
