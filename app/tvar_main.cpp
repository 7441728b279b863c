// Start sequence and event loop.

#include "app/tvar_main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/tvar_win_root.h"
#include "operations/tvar_dialogs.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_win_qvprf.h"
#include "profiles/tvar_format_files.h"
#include "profiles/tvar_io_files.h"
#include "profiles/tvar_xspace.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_main {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// Before any file is read: the saves that a kill stopped before they were
// done, each file put back to its old text or left as another program has
// written it since, told once, file by file.
void settle_left_saves() {
  std::string text;
  for (const whole_files::left_save& left : whole_files::settle_left_saves())
    text += (text.empty() ? "" : "\r") + left.sentence;
  if (!text.empty())
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1, text, "Saves that were stopped");
}

void start_sequence() {
  ui::winitialise();
  tvar_initialize::init_configure();
  const std::string title =
      string_utilities::rtrim(g::ProgName) + " " + string_utilities::rtrim(g::Version);
  ui::windowopen2(39, ui::DefaultPosition, ui::DefaultPosition, 800, 600, resource_table::MainMenu,
                  {resource_table::ToolbarNone, 0, 0, 0}, title);
  ui::windowstatusbarparts({4500, 1500, 1500, 1500, -1});
  settle_left_saves();
  // Where the start folder has no path (deeper than the system takes), the
  // list is not looked for in it: a box says why.
  if (std::string why; !tvar_io_files::load_menulistfile(&why))
    io_messages::error_message("ERROR: " + why);
  tvar_initialize::menulistfileupdate();
  tvar_graphics::plot_graphinit();
  tvar_initialize::init_mondrakeenv();
  tvar_initialize::preferences_default();

  // The settings files are looked for under the folders' whole paths: a
  // path cut to a field would name a file of another folder. Where the
  // current folder has no path (deeper than the system takes) or the local
  // file's path is too long, the local file is not looked for, and a box
  // says why; the global one is looked for where its path can be named (in
  // place of the suite folder the start folder is the current one, of which
  // that box speaks).
  // Whatever stands at a file's name is read (a folder, a pipe or a link
  // to one there is refused with the reason); a global file whose path
  // cannot be named is refused with the reason too, never called missing.
  // (Where both are the one file, refused alike, one box says so.) A link
  // that leads to no file is no file: the local one gives way to the
  // global one, and where neither is read the box says what stands there.
  std::string path;
  std::vector<std::string> links_to_nothing;
  const auto found = [&](const std::string& at) {
    std::string why;
    if (tvar_io_files::pref_file_present(at, &why)) return true;
    if (!why.empty() &&
        std::find(links_to_nothing.begin(), links_to_nothing.end(), why) == links_to_nothing.end())
      links_to_nothing.push_back(why);
    return false;
  };
  const std::string local_refused = tvar_io_files::pref_file_refusal("local", "read");
  if (const std::string local = tvar_io_files::pref_file_path("local");
      local_refused.empty() && found(local))
    path = local;
  std::string global_refused;
  if (path.empty()) {
    global_refused = tvar_io_files::pref_file_refusal("global", "read");
    const std::string global = tvar_io_files::pref_file_path("global");
    if (global_refused.empty() && found(global)) path = global;
  }
  if (!local_refused.empty() && local_refused != global_refused)
    io_messages::error_message("ERROR: " + local_refused);
  if (path.empty()) {
    std::string standing;
    for (const std::string& why : links_to_nothing) standing += why + "\r";
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                    global_refused.empty() ? "ERROR: No preferences file.\r" + standing +
                                                 "Default preferences will be used"
                                           : "ERROR: loading preferences file.\r" + global_refused +
                                                 "\rDefault preferences will be used",
                    "Loading preferences file");
    tvar_initialize::preferences_default();
  } else {
    int status = 0;
    std::string message;
    tvar_io_files::open_pref_file(path, status, message);
    if (status != 0) {
      ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                      "ERROR: loading preferences file.\r" + string_utilities::rtrim(message) +
                          "\rDefault preferences will be used",
                      "Loading preferences file");
      tvar_initialize::preferences_default();
    }
  }
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  tvar_win_qvprf::install_readers(tvar_format_files::read_format_prf, tvar_xspace::check_xspace);
  // The band selection of the plot opens the insertion dialog of the
  // profile operations, which sit above the plot.
  tvar_mousebehavior::insert_exclreg_dialog = tvar_dialogs::insert_exclreg;
  tvar_graphics::plot_graphinit();
}

}  // namespace

void route_message() {
  g::MsgWindow = g::Msg.win;
  // The tests are independent: each sees MsgWindow and the window handles
  // as they are after the handler before it.
  if (g::MsgWindow == 0) tvar_win_root::ihand_winroot();
  if (g::MsgWindow == g::QvWindow) tvar_win_qvprf::ihand_winqvprf();
  if (g::MsgWindow == g::EditorWindow) tvar_win_root::ihand_wineditor();
  if (g::MsgWindow == dlg::clipboard::Id) tvar_win_root::ihand_winrefle();
  if (!build_variant::earlier && g::MsgWindow == dlg::hkl_generator::Id)
    tvar_win_hklgen::ihand_winhklgen();
}

int run() {
  try {
    start_sequence();
    for (;;) {
      ui::wmessage(g::MsgType, g::Msg);
      route_message();
    }
  } catch (const ui::ProgramStop& stop) {
    return stop.code;
  }
}

}  // namespace tvar_main
