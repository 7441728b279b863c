// Opening data files (one or many), profile files, raw multidetector files
// and recent-files entries.

#include <functional>
#include <memory>

#include "patterns/diffraction_patterns_mod.h"
#include "profiles/tvar_format_files.h"
#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "profiles/tvar_xspace.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_io_files {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace dp = diffraction_patterns_mod;
using io_messages::error_message;

namespace {

const char* const kTableFull = "The maximum number of profiles has been attained!";

// Takes the next slot; false (after the box) when the table is full.
bool take_slot() {
  if (++g::nperfiles <= g::MaxProfiles) return true;
  error_message(kTableFull);
  --g::nperfiles;
  return false;
}

void give_slot_back() { --g::nperfiles; }

// The x-space admission, which refuses for every path into the table what
// none may bring (no points, values that are not finite, x that do not rise).
bool admitted(g::typebas& bas, g::typeadd& add) {
  IoStatus = 1;
  tvar_xspace::check_xspace(bas, add, IoStatus, IoMessage);
  if (IoStatus == 0) return true;
  error_message(string_utilities::rtrim(IoMessage));
  return false;
}

void remember(const std::string& path) {
  menulistfileadd(path);
  tvar_initialize::menulistfileupdate();
}

}  // namespace

namespace detail {

bool choose_format() {
  ui::wdialogload(dlg::data_format::Id);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) == dlg::data_format::Cancel) {
    ui::wdialogunload();
    return false;
  }
  int index = 1;
  ui::wdialoggetradiobutton(dlg::data_format::FreeFormat, index);
  FormatIndex = index >= 1 && index <= static_cast<int>(DataFormats.size()) ? index : 1;
  ui::wdialogunload();
  return true;
}

bool load_data_profile(const std::string& path, const std::string& dir, const std::string& name,
                       const std::string& keyword, const std::string& format_key,
                       const std::function<void(g::typebas&)>& read) {
  g::typebas& bas = g::ProfileBas[static_cast<std::size_t>(g::nperfiles)];
  g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(g::nperfiles)];
  const std::string head = "ERROR Opening file: " + string_utilities::rtrim(name) + "\r";
  // A name longer than a folder holds (or a path longer than the system
  // takes) is refused with the reason before anything is read: it names no
  // file, and no cut of it may stand for it.
  if (const std::string why = whole_files::name_refusal(path); !why.empty()) {
    error_message(head + why);
    return false;
  }
  // A pipe, a device or a directory is refused before any reader opens it,
  // as a file that cannot be opened, with the reason: reading one would
  // wait or never end.
  if (const std::string why = not_readable(path); !why.empty()) {
    error_message(head + not_openable_message(path, why));
    return false;
  }
  if (read)
    read(bas);
  else
    dp::read_pattern_one(path, bas, keyword);
  if (dp::err_diffpatt) {
    error_message(head + string_utilities::rtrim(dp::err_diffpatt_mess));
    return false;
  }
  // What the reader has to say of a file it read (data that end before
  // the points its header announced), said before the profile is checked:
  // the data it read may be too few for a profile.
  if (const std::string notice = string_utilities::rtrim(dp::notice_diffpatt_mess); !notice.empty())
    io_messages::warning_message(notice);
  const char* range = nullptr;
  if (!(bas.xmin < bas.xmax))
    range = "xmin value >= xmax value";
  else if (bas.npts < 1)
    range = "npts<1";
  else if (static_cast<int>(bas.x.size()) < bas.npts ||
           !(bas.x[0] < bas.x[static_cast<std::size_t>(bas.npts - 1)]))
    range = "x(1)>=x(npts)";
  if (range) {
    error_message(head + range);
    return false;
  }
  // The arrays a data file does not keep go first, so that trimming the
  // others to npts does not copy them.
  dp::purge_diffraction_pattern(bas, "DATA");
  if (static_cast<int>(bas.x.size()) != bas.npts) tvar_oper_profiles::resize_typebas(bas);
  tvar_oper_profiles::flush_typeadd(add);
  // The file's name and folder whole, whatever their length: a buffer file
  // or the recent list made of them names this very file again.
  add.FileName = name;
  add.DirName = dir;
  add.ProfKind = "DATA";
  add.FormatKey = text_model::cut(format_key, 30);
  add.has_ReflCode = add.has_ReflNPhase = add.has_ReflXpos = add.has_ReflIndiceText = true;
  return admitted(bas, add);
}

std::string not_readable(const std::string& path) {
  if (whole_files::what_stands(path) == whole_files::standing::nothing) return {};
  return whole_files::reading_refusal(path);
}

std::string not_openable_message(const std::string& path, const std::string& why) {
  return " Error opening the file: " + path + "\r" + why;
}

bool single_path(const std::string& chosen, std::string& path) {
  path = chosen;
  const std::size_t nul = path.find('\0');
  if (nul != std::string::npos && path.size() >= 2 && nul == path.size() - 2) path.resize(nul);
  if (path.find('\0') != std::string::npos) {
    error_message("Trying to select more than one file!");
    return false;
  }
  if (const std::string why = whole_files::name_refusal(path); !why.empty()) {
    error_message(why);
    return false;
  }
  return true;
}

}  // namespace detail

void open_data_file(const std::string& name) {
  // Any number of chosen files is taken: the text is never cut. The names
  // are taken as they stand, blanks included ("tr.dat " is another file than
  // "tr.dat"); a blank name asks for the files.
  std::string t = name;
  const bool was_empty = g::nperfiles == 0;
  if (string_utilities::rtrim(t).empty()) {
    t.clear();
    ui::wselectfile2("Input Data File (*.dat)|*.dat|", 56, t, "Select data files to open");
    if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) return;
  }
  if (!detail::choose_format()) return;
  while (!t.empty() && t.back() == '\0') t.pop_back();

  std::string dir;
  std::vector<std::string> names;
  const char sep = g::PathSep.empty() ? '/' : g::PathSep[0];
  if (const std::size_t nul = t.find('\0'); nul != std::string::npos) {
    dir = t.substr(0, nul);
    std::size_t from = nul + 1;
    while (from <= t.size()) {
      const std::size_t end = std::min(t.find('\0', from), t.size());
      if (end > from) names.push_back(t.substr(from, end - from));
      from = end + 1;
    }
  } else {
    const std::size_t pos = t.rfind(sep);
    dir = pos == std::string::npos ? std::string() : t.substr(0, pos);
    names.push_back(pos == std::string::npos ? t : t.substr(pos + 1));
  }
  while (!dir.empty() && dir.back() == sep) dir.pop_back();

  const std::string keyword = DataFormats[static_cast<std::size_t>(FormatIndex - 1)];
  // The last chosen file first. The recent-files menu is shown anew once,
  // after the last file: with a series of thousands of files that is
  // thousands of menu updates fewer, and the menu ends the same.
  // With several files, they are read on worker threads ahead of their
  // turn; each is still admitted in its turn, on this thread, so that the
  // table, the boxes and the dialogs come as they would one by one.
  std::vector<std::string> paths;
  for (auto it = names.rbegin(); it != names.rend(); ++it) paths.push_back(dir + g::PathSep + *it);
  const int threads = detail::reader_threads(paths.size());
  std::unique_ptr<detail::ReadAhead> ahead;
  if (threads > 1)
    ahead = std::make_unique<detail::ReadAhead>(paths, keyword, g::nperfiles + 1, threads);
  bool remembered = false;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (!take_slot()) break;
    const std::string& path = paths[k];
    const std::string& name = names[names.size() - 1 - k];
    std::function<void(g::typebas&)> read;
    if (ahead)
      read = [&](g::typebas& bas) {
        if (!ahead->read_into(k, bas)) dp::read_pattern_one(path, bas, keyword);
      };
    if (!detail::load_data_profile(path, dir, name, keyword, keyword, read)) {
      give_slot_back();
      continue;
    }
    menulistfileadd(path);
    remembered = true;
  }
  if (remembered) tvar_initialize::menulistfileupdate();
  g::UniformSet = was_empty && g::nperfiles > 1;
}

void open_prf_file(const std::string& name) {
  std::string p;
  if (!detail::single_path(name, p)) return;
  if (!take_slot()) return;
  g::typebas& bas = g::ProfileBas[static_cast<std::size_t>(g::nperfiles)];
  g::typeadd& add = g::ProfileAdd[static_cast<std::size_t>(g::nperfiles)];
  IoStatus = 1;
  tvar_format_files::read_format_prf(p, bas, add, IoStatus, IoMessage);
  if (IoStatus != 0) {
    error_message(IoMessage);
    give_slot_back();
    return;
  }
  dp::purge_diffraction_pattern(bas, "PRF");
  if (!admitted(bas, add)) {
    give_slot_back();
    return;
  }
  if (g::PRFloaded) {
    if (g::ProfilePRFactive < 1 || g::ProfilePRFactive > g::MaxProfiles)
      io_messages::fault_stop("Fault /tvar_io_files/Open_Prf_File/37");
    const std::string loaded = string_utilities::rtrim(
        g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)].FileName);
    // The loaded profile's file named whole.
    const std::string text = "The main window contain a PRF profile:\r\r" + loaded +
                             "\r\rDo you want overwrite this profile?";
    ui::wmessagebox(ui::box::YesNo, ui::icon::Exclamation, 2, text, "Warning");
    if (ui::winfodialog(ui::ExitButton) == ui::ExitYes) {
      tvar_oper_profiles::copy_typebas(
          bas, g::ProfileBas[static_cast<std::size_t>(g::ProfilePRFactive)]);
      tvar_oper_profiles::copy_typeadd(
          add, g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)]);
    }
    give_slot_back();
  }
  remember(p);
  g::PRFloaded = true;
}

void open_rawdata_file(const std::string& name) {
  std::string p;
  if (!detail::single_path(name, p)) return;
  const int old = g::nperfiles;
  int ndet = 50;
  IoStatus = 1;
  tvar_format_files::read_format_rawdata_3t2(p, ndet, g::nperfiles, IoStatus, IoMessage);
  if (IoStatus != 0) {
    error_message(string_utilities::rtrim(IoMessage));
    g::nperfiles = old;
    return;
  }
  const std::string note = string_utilities::rtrim(IoMessage);
  for (int slot = old + 1; slot <= g::nperfiles; ++slot) {
    if (!admitted(g::ProfileBas[static_cast<std::size_t>(slot)],
                  g::ProfileAdd[static_cast<std::size_t>(slot)])) {
      g::nperfiles = old;
      return;
    }
  }
  if (!note.empty()) io_messages::warning_message(note);
}

void menuitemfileopen(const std::string& name) {
  // The entry as it stands, its extension that of the file's own name.
  if (string_utilities::trim_right(name).empty()) return error_message("Bad name: len_trim=0");
  const std::size_t dot =
      string_utilities::extension_point(name, g::PathSep.empty() ? '/' : g::PathSep[0]);
  if (dot == std::string::npos) return error_message("Bad name: without extension");
  const std::string ext = name.substr(dot);
  if (ext == ".buf" || ext == ".BUF")
    open_buf_file(name);
  else if (ext == ".dat" || ext == ".DAT")
    open_data_file(name);
  else if (ext == ".prf" || ext == ".PRF")
    open_prf_file(name);
  else
    error_message("Unknown file extension ");
}

}  // namespace tvar_io_files
