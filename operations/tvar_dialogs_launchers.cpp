// The launchers of the refinement program: one run on a control file, whose
// profile file is then loaded, and the arguments of a sequential run.

#include "operations/tvar_dialogs.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_format_files.h"
#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_dialogs {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

char separator() { return g::PathSep.empty() ? '/' : g::PathSep[0]; }

std::string without_directory(const std::string& path) {
  std::size_t sep = path.rfind(separator());
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Where the extension of the file's own name begins (npos without one): a
// point in a folder's name is never the file's.
std::size_t extension_point(const std::string& path) {
  return string_utilities::extension_point(path, separator());
}

// Refuses, after a box that says why, a name the refinement program cannot
// be handed: true when `file` (the extension of its own name at `dot`) is
// one. The program is given the name without its extension and puts one
// back itself, so that where the extension ends in a blank ("job.pcr ") or
// is empty ("job.") it would read a neighbour ("job.pcr") in the file's
// place; with nothing before the point (".pcr", "sub/.pcr") it would be
// given an empty name. `own_extension` is false where the program reads the
// file under that name itself (the control file made from a .new copy):
// only the empty name is refused there.
bool not_handed_over(const char* what, const std::string& file, std::size_t dot,
                     bool own_extension = true) {
  if (dot == std::string::npos) return false;
  std::string why;
  if (dot == 0 || file[dot - 1] == separator())
    why =
        "its own name has nothing before the extension, and the program would be given an "
        "empty name.";
  else if (own_extension && (file.back() == ' ' || dot + 1 == file.size()))
    why = std::string(file.back() == ' ' ? "its extension ends in a blank"
                                         : "its extension is empty") +
          ", and the program, given " + file.substr(0, dot) +
          ", would read another file in its place.";
  if (why.empty()) return false;
  io_messages::error_message("The " + std::string(what) + " " + file +
                             " cannot be handed to the refinement program: " + why);
  return true;
}

// The longest chosen path the run takes (its working texts): a longer one is
// refused with a box that says so, never cut to another name.
constexpr std::size_t kChosenLength = 256;

bool too_long(const char* what, const std::string& file) {
  if (file.size() <= kChosenLength) return false;
  io_messages::error_message(whole_files::long_name_refusal({.path = file,
                                                             .what = what,
                                                             .program = "the refinement program",
                                                             .taker = "the run",
                                                             .max = kChosenLength}));
  return true;
}

// Refuses, after a box that says why, a file whose own name is longer than
// a folder holds (a name typed alone passes the run's 256 bytes with 256 of
// its own): true when `file` is one.
bool refused_name(const char* what, const std::string& file) {
  const std::string why = whole_files::name_refusal(file, what);
  if (why.empty()) return false;
  io_messages::error_message(why);
  return true;
}

// The run's bounds of a name it hands over, each refused with its box: the
// path past the run's 256 bytes, or a name in it past a folder's 255.
bool past_the_bounds(const char* what, const std::string& file) {
  return too_long(what, file) || refused_name(what, file);
}

// The same for the control file of a sequential run, which is handed over
// by its name without the extension: the file the program reads is that
// name with ".pcr", held to the bounds the single run holds its chosen
// control file to.
bool control_past_the_bounds(const std::string& base) {
  return past_the_bounds("control file", base + ".pcr");
}

// A control file is read whole through the door for reading, and no larger
// than this: one of megabytes is no control file.
constexpr std::size_t kControlBound = std::size_t{16} << 20;

// A control file that drives several patterns names NPATT in its first lines
// (the earlier build looks at the third line only, and at its start).
bool multi_pattern(const std::string& text) {
  fortran_io::text_lines src(text);
  std::string_view view;
  for (int i = 1; i <= 4 && src.next(view); ++i) {
    const std::string line = text_model::cut(std::string(view), 256);
    if (build_variant::earlier) {
      if (i == 3) return line.rfind("NPATT", 0) == 0;
    } else if (line.find("NPATT") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

void run_mondrake(int& status, std::string& message) {
  status = 1;
  message.clear();
  const bool earlier = build_variant::earlier;

  std::string chosen = g::PcrFile;
  ui::wselectfile2(earlier ? "Input PCR File|*.pcr|" : "Input PCR File|*.pcr;*.new|", 42, chosen,
                   "Mondrake Program");
  if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) {
    message = "Cancelled";
    return;
  }
  // The name as the chooser gave it, blanks included ("tr.pcr " is another
  // file than "tr.pcr"), and never cut.
  if (past_the_bounds("control file", chosen)) {
    message = "Cancelled";
    return;
  }
  // What is no control file (a folder, a pipe, a device, a link to nothing,
  // a file of megabytes) is refused with a box that says why, and nothing runs.
  std::string control, why;
  if (whole_files::read_whole_file(chosen, kControlBound, control, &why) !=
      whole_files::read_status::done) {
    io_messages::error_message(why);
    message = "Cancelled";
    return;
  }
  const bool multi = multi_pattern(control);
  const std::size_t dot = extension_point(chosen);
  if (dot == std::string::npos) {
    io_messages::error_message("The control file has no extension: " + chosen);
    message = "Cancelled";
    return;
  }
  const std::string extension = chosen.substr(dot);
  const bool copy_new = !earlier && (extension.find("new") != std::string::npos ||
                                     extension.find("NEW") != std::string::npos);
  if (not_handed_over("control file", chosen, dot, !copy_new)) {
    message = "Cancelled";
    return;
  }
  if (copy_new) {
    // The copy replaces the control file whole (a link in its place is
    // replaced, never followed); when it fails the old one stays, the box
    // names the file, and no run starts on it.
    const std::string pcr = chosen.substr(0, dot + 1) + "pcr";
    if (!ui::ioscopyfile(chosen, pcr, &why)) {
      io_messages::error_message("The control file " + pcr + " could not be made from " + chosen +
                                 ":\r" + why);
      message = "Cancelled";
      return;
    }
  }
  std::string base = chosen.substr(0, dot);

  std::string data;
  if (!multi) {
    if (ui::iosfileexists(base + ".dat")) {
      data = base;
      g::DataFile = base + ".dat";
    } else if (ui::iosfileexists(base + ".int")) {
      data = base;
      g::DataFile = base + ".int";
    } else {
      std::string picked = g::DataFile;
      ui::wselectfile2("Input DAT INT Files|*.dat;*.int|", 42, picked, "Mondrake Program");
      if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) {
        message = "Cancelled";
        return;
      }
      const std::size_t d = extension_point(picked);
      if (past_the_bounds("data file", picked) || not_handed_over("data file", picked, d)) {
        message = "Cancelled";
        return;
      }
      g::DataFile = picked;
      data = d == std::string::npos ? picked : picked.substr(0, d);
    }
  }

  // The files are chosen: the table is emptied only now, so that a cancel
  // above leaves the loaded profiles alone.
  tvar_initialize::set_mode_none();

  std::string bare = earlier ? base : without_directory(base);
  std::string data_arg = earlier ? data : without_directory(data);
  g::PcrFile = bare + ".pcr";
  std::string prf = bare + ".prf";

  std::vector<std::string> argv = {earlier ? string_utilities::rtrim(g::SuiteDir) + g::PathSep +
                                                 string_utilities::rtrim(g::ExeRefine)
                                           : string_utilities::rtrim(g::ExeRefine),
                                   bare};
  if (!multi) argv.push_back(data_arg);
  ui::ioscommand(argv, 2);
  if (ui::infoerror(1) != 0)
    io_messages::error_message("The program " + argv[0] + " could not be started.");

  g::nperfiles = g::nperfiles + 1;
  if (!earlier && !ui::iosfileexists(prf)) prf = bare + "_1.prf";
  int ierr = 1;
  std::string reader_message;
  tvar_format_files::read_format_prf(prf, g::ProfileBas[g::nperfiles], g::ProfileAdd[g::nperfiles],
                                     ierr, reader_message);
  if (ierr != 0) {
    if (reader_message.compare(0, 8, "ERROR 00") == 0) {
      io_messages::error_message("PRF File not found");
    } else {
      io_messages::error_message("Unknown PRF Format");
    }
    g::nperfiles = g::nperfiles - 1;
    return;
  }
  status = 0;
}

void run_mdcyc(std::vector<std::string>& arguments, int& status, std::string& message) {
  arguments.clear();
  std::string control, data;
  ui::wdialogload(dlg::cyclic_refinement::Id);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::Expose) {
      tvar_graphics::plot_expose();
      continue;
    }
    // Only the buttons of this dialog count.
    if (g::MsgType != ui::PushButtonMsg || g::Msg.win != dlg::cyclic_refinement::Id) continue;
    if (g::Msg.value1 == dlg::cyclic_refinement::SelectPcrFile) {
      std::string name;
      ui::wselectfile2("Input PCR File (*.pcr)|*.pcr|", 40, name, "Select PCR file");
      if (ui::winfodialog(ui::ExitButton) == ui::ExitOk) {
        const std::size_t dot = extension_point(name);
        const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
        if (not_handed_over("control file", name, dot) || control_past_the_bounds(base)) continue;
        ui::wdialogselect(dlg::cyclic_refinement::Id);
        ui::wdialogputstring(dlg::cyclic_refinement::PcrFile, base);
      }
      continue;
    }
    if (g::Msg.value1 == dlg::cyclic_refinement::Cancel) {
      status = 1;
      message = "Cancelled";
      ui::wdialogselect(dlg::cyclic_refinement::Id);
      ui::wdialogunload();
      return;
    }
    if (g::Msg.value1 != dlg::cyclic_refinement::Ok) continue;
    // The names take the single run's bounds, each past them refused with
    // its box, and the dialog stays for them to be mended.
    ui::wdialogselect(dlg::cyclic_refinement::Id);
    ui::wdialoggetstring(dlg::cyclic_refinement::PcrFile, control);
    ui::wdialoggetstring(dlg::cyclic_refinement::DataCode, data);
    if (!control_past_the_bounds(control) && !past_the_bounds("data file", data)) break;
  }
  ui::wdialogselect(dlg::cyclic_refinement::Id);
  // Each argument is one word for the refinement program, whatever it holds:
  // the names are handed over whole, never quoted, split again or cut, and
  // as they stand (a blank at the end of a file name is part of it).
  arguments = {"cyc", control, data};
  for (int field : {dlg::cyclic_refinement::First, dlg::cyclic_refinement::Last}) {
    int v = 0;
    ui::wdialoggetinteger(field, v);
    arguments.push_back(std::to_string(v));
  }
  for (int field : {dlg::cyclic_refinement::SavePrf, dlg::cyclic_refinement::SaveHkl,
                    dlg::cyclic_refinement::SaveMicSizStr, dlg::cyclic_refinement::SaveDis}) {
    int checked = 0;
    ui::wdialoggetcheckbox(field, checked);
    arguments.push_back(checked ? "Y" : "N");
  }
  status = 0;
  message.clear();
  ui::wdialogunload();
}

}  // namespace tvar_dialogs
