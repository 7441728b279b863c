// The reflection generator's handler.

#include "reflections/tvar_win_hklgen.h"

#include "app/tvar_initialize.h"
#include "app/tvar_param_global.h"
#include "app/tvar_pending.h"
#include "ui/ui.h"

namespace tvar_win_hklgen {

using namespace tvar_param_global;

void hklgen_validspgr(int& status, std::string& message) {
  tvar_pending::fail("HKL Gen", status, message);
}
void hklgen_initvalues() {}
void hklgen_configdialog() {}
void hklgen_putdialogvalues() {}

void ihand_winhklgen() {
  // The generator's window comes with the reflection code; until then only
  // its close is served, which returns to the single plot.
  if (MsgType == ui::CloseRequest || (MsgType == ui::PushButtonMsg && Msg.value1 == 2)) {
    ui::wdialogselect(156);
    ui::wdialogunload();
    HklDlgLoaded = false;
    tvar_initialize::set_mode_calculation(0);
    tvar_initialize::set_mode_single();
  }
}

}  // namespace tvar_win_hklgen
