// Print and export of the plot through the kit's hardcopy drivers: the
// picture is drawn once more between the start and the end of a hardcopy,
// the stamp last.

#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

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

}  // namespace

bool print_options() {
  std::string name = "filename.ps";
  if (g::OsCode == ui::OsUnix) {
    ui::igrhardcopyselect(1, ui::driver::PostScript);
    ui::whardcopyoptions(1, name);
    // A cancelled options dialog stops the print: it would otherwise write
    // over "filename.ps".
    if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) return false;
    if (blank(name)) {
      io_messages::error_message("Incorrect Filename");
      return false;
    }
    return true;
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
  ui::wdialogload(dlg::export_format::Id);
  if (g::OsCode == ui::OsUnix) ui::wdialogfieldstate(dlg::export_format::WindowsMetafile, 0);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) != dlg::export_format::Ok) {
    ui::wdialogunload();
    return false;
  }
  int choice = 0;
  ui::wdialoggetradiobutton(dlg::export_format::PostScript, choice);
  ui::wdialogunload();
  // The drivers of the format radio buttons, in their order.
  static const int drivers[6] = {ui::driver::PostScript, ui::driver::Svg,
                                 ui::driver::Bitmap,     ui::driver::Dxf,
                                 ui::driver::Cgm,        ui::driver::WindowsMetafile};
  if (choice < 1 || choice > 6) return false;
  ui::igrhardcopyselect(1, drivers[choice - 1]);
  name = "filename";
  ui::whardcopyoptions(1, name);
  // Cancel in the options dialog stops the command.
  if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) return false;
  if (blank(name)) {
    io_messages::error_message("Incorrect Filename");
    return false;
  }
  return true;
}

void exporttofile() {
  std::string name;
  if (export_dialogs(name)) draw_hardcopy(name);
}

}  // namespace tvar_graphics
