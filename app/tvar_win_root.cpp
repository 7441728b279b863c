// The root window's handler.

#include "app/tvar_win_root.h"

#include "app/tvar_initialize.h"
#include "app/tvar_param_global.h"
#include "patterns/tvar_io_files.h"
#include "plot/tvar_graphics.h"
#include "ui/ui.h"

namespace tvar_win_root {

using namespace tvar_param_global;

namespace {

// "Are you sure?"; on Yes the recent-files list is written and the program
// ends.
void exit_program() {
  ui::wmessagebox(3, 2, 2, "Are you sure?", "Exit");
  if (ui::winfodialog(4) == 2) return;
  tvar_io_files::save_menulistfile();
  ui::windowclose();
  ui::program_stop(0);
}

void command(int id) {
  switch (id) {
    case 40005:
      exit_program();
      break;
    case 40019:
      tvar_initialize::init_val();
      tvar_initialize::set_mode_none();
      tvar_graphics::plot_graphinit();
      break;
    default:
      break;
  }
}

}  // namespace

void ihand_winroot() {
  ui::windowselect(0);
  switch (MsgType) {
    case ui::CommandMsg:
      command(Msg.value1);
      break;
    case ui::Expose:
      tvar_graphics::plot_expose();
      break;
    case ui::Resize:
      tvar_graphics::plot_redraw();
      break;
    case ui::CloseRequest:
      exit_program();
      break;
    default:
      break;
  }
}

void ihand_wineditor() {
  ui::windowselect(EditorWindow);
  if ((MsgType == ui::PushButtonMsg && Msg.value1 == 2) || MsgType == ui::CloseRequest)
    ui::windowclosechild(EditorWindow);
}

void ihand_winrefle() {
  if (MsgType == ui::PushButtonMsg && Msg.value1 == 1266) {
    ui::wdialogselect(128);
    ui::wdialogputstring(1264, " ");
  } else if ((MsgType == ui::PushButtonMsg && Msg.value1 == 1267) || MsgType == ui::CloseRequest) {
    ui::wdialogselect(128);
    ui::wdialogunload();
    ReflDlgLoaded = false;
  }
}

}  // namespace tvar_win_root
