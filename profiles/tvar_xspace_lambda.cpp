// Wavelengths and time-of-flight constants: the checks of one and of all
// profiles, and the grid dialogs that edit them.

#include <cmath>

#include "profiles/tvar_xspace.h"
#include "resources/dialog_ids.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_xspace {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// The grid dialog: dialog, grid, and the single-value fields that "Set all"
// puts into columns 2 and 3 (0: none).
struct GridDialog {
  int dialog, grid, set_column2, set_column3;
};
constexpr GridDialog kLambdaGrid{dlg::convert_xspace::Id, dlg::convert_xspace::Grid,
                                 dlg::convert_xspace::Wavelength, 0};
constexpr GridDialog kDttGrid{dlg::convert_tof::Id, dlg::convert_tof::Grid, dlg::convert_tof::Dtt1,
                              dlg::convert_tof::Dtt2};

void change_all(const GridDialog& g, int& ierr) {
  ierr = 1;
  ui::wdialogload(g.dialog);
  ui::wgridrows(g.grid, g::nperfiles);
  for (int i = 1; i <= g::nperfiles; ++i) {
    const auto& bas = g::ProfileBas[static_cast<std::size_t>(i)];
    ui::wgridputcellstring(g.grid, 1, i, g::ProfileAdd[static_cast<std::size_t>(i)].FileName);
    ui::wgridputcellreal(g.grid, 2, i, bas.xconv[0]);
    ui::wgridputcellreal(g.grid, 3, i, bas.xconv[1]);
  }
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  // Only this dialog's own messages count: the buttons of the modeless
  // dialogs that may be open meanwhile, and every other message, are dropped.
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::Msg.win != g.dialog) continue;
    if (g::MsgType == ui::CloseRequest) break;
    if (g::MsgType != ui::PushButtonMsg) continue;
    ui::wdialogselect(g.dialog);
    // The buttons are the same in both dialogs.
    namespace x = dlg::convert_xspace;
    static_assert(x::Ok == dlg::convert_tof::Ok && x::Cancel == dlg::convert_tof::Cancel &&
                  x::SetAll == dlg::convert_tof::SetAll);
    if (g::Msg.value1 == x::Ok) {
      for (int i = 1; i <= g::nperfiles; ++i) {
        auto& bas = g::ProfileBas[static_cast<std::size_t>(i)];
        ui::wgridgetcellreal(g.grid, 2, i, bas.xconv[0]);
        ui::wgridgetcellreal(g.grid, 3, i, bas.xconv[1]);
      }
      ierr = 0;
      break;
    }
    if (g::Msg.value1 == x::Cancel) break;
    if (g::Msg.value1 == x::SetAll) {
      float v2 = 0.0f, v3 = 0.0f;
      ui::wdialoggetreal(g.set_column2, v2);
      if (g.set_column3) ui::wdialoggetreal(g.set_column3, v3);
      for (int i = 1; i <= g::nperfiles; ++i) {
        ui::wgridputcellreal(g.grid, 2, i, v2);
        if (g.set_column3) ui::wgridputcellreal(g.grid, 3, i, v3);
      }
    }
  }
  ui::wdialogselect(g.dialog);
  ui::wdialogunload();
}

using OneCheck = void (*)(const typebas&, const typeadd&, int&, std::string&);

void check_all(OneCheck one, const GridDialog& g, const char* heading, int& ierr,
               std::string& message) {
  ierr = 0;
  std::string m;
  bool all = true;
  for (int i = 1; i <= g::nperfiles && all; ++i) {
    int e = 0;
    one(g::ProfileBas[static_cast<std::size_t>(i)], g::ProfileAdd[static_cast<std::size_t>(i)], e,
        m);
    all = e == 0;
  }
  if (all) return;
  int cancelled = 0;
  change_all(g, cancelled);
  if (cancelled != 0) {
    ierr = 1;
    message = "Conversion of xspace cancelled";
    return;
  }
  message = std::string(heading) + "\r";
  for (int i = 1; i <= g::nperfiles; ++i) {
    int e = 0;
    m.clear();
    one(g::ProfileBas[static_cast<std::size_t>(i)], g::ProfileAdd[static_cast<std::size_t>(i)], e,
        m);
    // Each file that failed, named whole.
    if (e != 0) {
      message = string_utilities::rtrim(message) +
                string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(i)].FileName) + "\r";
      ierr = 1;
    }
  }
}

}  // namespace

void check_onelambda(const typebas& bas, const typeadd& add, int& ierr, std::string& message) {
  ierr = 0;
  // A wavelength beyond the range of a real (typed as 1e39 or inf) or no
  // number at all would put every converted point at 0 or make it NaN: it is
  // refused as 0 is.
  if (bas.xconv[0] > 0.0f && std::isfinite(bas.xconv[0])) return;
  ierr = 1;
  message = "lambda<=0 - Value incorrect for " + string_utilities::rtrim(add.FileName) +
            "\rOperation cancelled.";
}

void check_onedtt1dtt2(const typebas& bas, const typeadd& add, int& ierr, std::string& message) {
  ierr = 0;
  // An infinite or NaN constant (typed as inf or nan, or read so) gives no
  // finite d for any time; the one at fault is named.
  for (int k = 0; k < 2; ++k) {
    if (std::isfinite(bas.xconv[k])) continue;
    ierr = 1;
    message = std::string(k == 0 ? "dtt1" : "dtt2") +
              " is not a finite number - Value incorrect for " +
              string_utilities::rtrim(add.FileName) + "\rOperation cancelled.";
    return;
  }
  if (bas.xconv[0] < 0.0f) {
    ierr = 1;
    message = "vtt1 < 0 - Value incorrect for " + string_utilities::rtrim(add.FileName) +
              "\rOperation cancelled.";
  } else if (bas.xconv[0] == 0.0f && std::fabs(bas.xconv[1]) <= 1.0E-20f) {
    // Neither term of TOF = dtt1*d + dtt2*d^2 is there: no d can be found.
    ierr = 1;
    message = "dtt1 = 0 and dtt2 = 0 - Values incorrect for " +
              string_utilities::rtrim(add.FileName) + "\rOperation cancelled.";
  }
}

void check_alllambda(int& ierr, std::string& message) {
  check_all(check_onelambda, kLambdaGrid, "Invalid value of wavelength found in:", ierr, message);
}

void check_alldtt1dtt2(int& ierr, std::string& message) {
  check_all(check_onedtt1dtt2, kDttGrid, "Invalid values of ddt1/dtt2 found for:", ierr, message);
}

void change_alllambda(int& ierr) { change_all(kLambdaGrid, ierr); }
void change_alldtt1dtt2(int& ierr) { change_all(kDttGrid, ierr); }

}  // namespace tvar_xspace
