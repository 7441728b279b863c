// Print and export of the plot through the kit's hardcopy drivers: the
// picture is drawn once more between the start and the end of a hardcopy,
// the stamp last.

#include <filesystem>

#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/whole_files.h"

namespace tvar_graphics {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// Draws the current picture and the stamp into the open hardcopy and
// closes it; a driver that cannot write says so, naming the file.
void draw_hardcopy(const std::string& start) {
  ui::igrhardcopy(start);
  plot_redraw();
  plot_stamp();
  if (!ui::igrhardcopy("S")) io_messages::error_message(ui::hardcopy_error());
  // The stamp went onto the window too: show the plot as it was.
  plot_expose();
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// True when something other than a folder has the name (a link too, even
// one that leads nowhere): writing the hardcopy would replace it.
bool taken(const std::string& file) {
  std::error_code ec;
  auto st = std::filesystem::symlink_status(file, ec);
  return !ec && st.type() != std::filesystem::file_type::not_found &&
         !std::filesystem::is_directory(file, ec);
}

// The options dialog of `driver` with the output file's name: false after
// Cancel, for a blank name ("Incorrect Filename"), for a name the file
// system cannot take (a box says which and why, before anything is asked or
// written) and when the user does not want an existing file replaced.
bool file_options(int driver, std::string& name, const std::string& title) {
  ui::igrhardcopyselect(1, driver);
  ui::whardcopyoptions(1, name);
  // A cancelled options dialog stops the command: it would otherwise write
  // over the preset name.
  if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) return false;
  if (blank(name)) {
    io_messages::error_message("Incorrect Filename");
    return false;
  }
  const std::string file = ui::hardcopy_file(name);
  if (const std::string why = whole_files::name_refusal(file); !why.empty()) {
    io_messages::error_message(why);
    return false;
  }
  // The save's plan, made once: the question says where the folder takes
  // no new file that the file is written in place (and where its old text
  // waits meanwhile), and the hardcopy saves the file as the plan says.
  const whole_files::save_plan plan = whole_files::plan_save(file);
  if (taken(file)) {
    ui::wmessagebox(ui::box::YesNo, ui::icon::Question, 2,
                    "The file " + file + " exists.\r" +
                        (plan.notice.empty() ? "" : plan.notice + "\r") +
                        "Do you want to replace it?",
                    title);
    if (ui::winfodialog(ui::ExitButton) != ui::ExitYes) return false;
  }
  ui::hardcopy_plan(plan);
  return true;
}

}  // namespace

bool print_options() {
  if (g::OsCode == ui::OsUnix) {
    std::string name = "filename.ps";
    return file_options(ui::driver::PostScript, name, "Print");
  }
  if (g::OsCode == ui::OsWindows) {
    ui::igrhardcopyselect(1, ui::driver::Printer);
    ui::whardcopyoptions(1);
    return ui::winfodialog(ui::ExitButton) == ui::ExitOk;
  }
  io_messages::error_message("Error detecting the Operating System");
  return false;
}

void print_graph() {
  if (print_options()) draw_hardcopy(" ");
}

bool export_dialogs(std::string& name) {
  namespace fmt = dlg::export_format;
  ui::wdialogload(fmt::Id);
  if (g::OsCode == ui::OsUnix) ui::wdialogfieldstate(fmt::WindowsMetafile, 0);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) != fmt::Ok) {
    ui::wdialogunload();
    return false;
  }
  int choice = 0;
  ui::wdialoggetradiobutton(fmt::PostScript, choice);
  ui::wdialogunload();
  // The drivers of the format radio buttons, in their order.
  static const int drivers[6] = {ui::driver::PostScript, ui::driver::Svg,
                                 ui::driver::Bitmap,     ui::driver::Dxf,
                                 ui::driver::Cgm,        ui::driver::WindowsMetafile};
  if (choice < 1 || choice > 6) return false;
  name = "filename";
  return file_options(drivers[choice - 1], name, "Save graphic into file");
}

void exporttofile() {
  std::string name;
  if (export_dialogs(name)) draw_hardcopy(name);
}

}  // namespace tvar_graphics
