// Message boxes and the scrolling information window.

#include "state/io_messages.h"

#include <cmath>
#include <cstdio>

#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace io_messages {

namespace dlg = dialog_ids;
namespace g = tvar_param_global;

namespace {

// Meaningful only while scroll_open is true.
int scroll_window = 0;
bool scroll_open = false;

// One line with the format (1X,A).
void echo(std::ostream* unit, const std::string& item) {
  // A null unit is accepted and writes nothing. The leading blank turns "****" into " ****".
  if (unit) *unit << ' ' << item << '\n';
}

}  // namespace

void error_message(const std::string& text, std::ostream* unit) {
  ui::wmessagebox(ui::box::Ok, ui::icon::Exclamation, 1, text, "Error Message");
  if (unit) {
    echo(unit, "****");
    echo(unit, "**** ERROR: " + text);
    echo(unit, "****");
    echo(unit, " ");
  }
}

// Only the presence of quiet counts, not its value: a pointer to 0 suppresses the box too.
void info_message(const std::string& text, std::ostream* unit, const int* quiet) {
  if (!quiet) ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1, text, "Information Message");
  if (unit) {
    echo(unit, " ");
    echo(unit, " " + text);
    echo(unit, " ");
  }
}

void warning_message(const std::string& text, std::ostream* unit) {
  ui::wmessagebox(ui::box::Ok, ui::icon::Exclamation, 1, text, "Warning Message");
  if (unit) {
    echo(unit, "****");
    echo(unit, "**** WARNING: " + text);
    echo(unit, "****");
  }
}

void question_message(const std::string& text) {
  ui::wmessagebox(ui::box::YesNo, ui::icon::Question, 1, text, "Question");
}

void write_scroll_text(const std::string& text) {
  if (!scroll_open) {
    // Half the screen height, rounded: 1080 gives 540.
    int height = static_cast<int>(std::lround(ui::winfoscreen(ui::ScreenHeight) * 0.5));
    ui::windowopenchild2(scroll_window, 0, ui::DefaultPosition, ui::DefaultPosition, 600, height, 0,
                         {0, 0, 0, 0}, "Info Window");
    ui::weditfile(" ", 0x800024, 0, 0, 1);
    scroll_open = true;
  }
  int pos = ui::winfoeditor(scroll_window, 2) + 1;
  ui::windowselect(scroll_window);
  // Trailing blanks are removed first, so the line break directly follows the visible text.
  ui::weditputtextpart(string_utilities::rtrim(text) + "\r\n", pos);
  ui::windowselect(0);
}

// Does nothing when the window is not open. Clearing the flag lets the next write_scroll_text open
// a new one.
void close_scroll_window() {
  if (scroll_open) ui::windowclosechild(scroll_window);
  scroll_open = false;
}

// The box comes first because program_stop ends the program, which the noreturn declaration relies
// on. The text is passed as an argument to "%s", so a percent sign in it is printed as it is.
void fault_stop(const std::string& text, bool with_box) {
  if (with_box) error_message(text);
  std::fprintf(stderr, "%s\n", string_utilities::rtrim(text).c_str());
  ui::program_stop(1);
}

void about_box() {
  ui::wdialogload(dlg::about::Id);
  ui::wdialogputstring(dlg::about::ProgramName, text_model::cut(g::ProgName, 30));
  // Version is a 30-character field: its blanks keep the date apart.
  std::string version = text_model::cut(g::Version, 30);
  // A 5-character version gets 25 blanks, so the date always starts at character 31 and has 30
  // characters left before the cut at 60.
  version.resize(30, ' ');
  ui::wdialogputstring(dlg::about::Version, text_model::cut(version + g::VersionDate, 60));
  ui::wdialogputimage(dlg::about::Icon, resource_table::ImageAboutIcon, resource_table::ImageIcon);
  // The fields are filled before this modal call, and the dialog is unloaded only after it
  // returns.
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  ui::wdialogunload();
}

}  // namespace io_messages
