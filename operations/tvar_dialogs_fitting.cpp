// The starting values of a profile fit picked with the mouse (dialog 108)
// and the player that shows the loaded profiles one at a time (dialog 147).

#include <algorithm>
#include <array>

#include "operations/tvar_dialogs.h"
#include "plot/tvar_graphics.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_dialogs {

namespace g = tvar_param_global;

void show_pfitting(int& status) {
  status = 1;
  if (!g::FitBkg[0].set || !g::FitBkg[1].set) {
    io_messages::error_message("ERROR: The background line is not yet selected!");
    return;
  }
  int n = 0;
  while (n < g::MaxFitPeaks && g::FitPeaks[static_cast<std::size_t>(n)].set &&
         g::FitPeaks[static_cast<std::size_t>(n)].sethalf)
    ++n;
  if (n == 0) {
    io_messages::error_message("ERROR: No peak has been selected!");
    return;
  }
  ui::wdialogload(108);
  ui::wdialogputreal(1050, g::FitBkg[0].x, "(f10.2)");
  ui::wdialogputreal(1051, g::FitBkg[0].y, "(f10.2)");
  ui::wdialogputdouble(1052, g::FitBkg[1].x, "(f10.2)");
  ui::wdialogputdouble(1053, g::FitBkg[1].y, "(f10.2)");
  ui::wgridrows(1035, n);
  for (int j = 1; j <= n; ++j) {
    const g::FitPeak& p = g::FitPeaks[static_cast<std::size_t>(j - 1)];
    ui::wgridputcellreal(1035, 2, j, p.x);
    ui::wgridputcellreal(1035, 4, j, p.y);
    ui::wgridputcellreal(1035, 6, j, p.fwhm);
    ui::wgridputcellreal(1035, 8, j, 0.0f);
  }
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  status = ui::winfodialog(1) == 2 ? 1 : 0;
  ui::wdialogunload();
}

int player_next(int c, int n, bool reverse, bool repeat) {
  if (n < 1) return 1;
  if (!reverse) {
    if (c < n) return c + 1;
    return repeat ? 1 : n;
  }
  if (c > 1) return c - 1;
  return repeat ? n : 1;
}

namespace {

void show_current(int c) {
  for (int k = 1; k <= g::MaxProfiles; ++k) g::ShowProfile[static_cast<std::size_t>(k)] = false;
  g::ShowProfile[static_cast<std::size_t>(c)] = true;
  ui::wdialogselect(147);
  ui::wdialogputprogressbar(1221, c);
  ui::wdialogputstring(1315, g::ProfileAdd[static_cast<std::size_t>(c)].FileName);
  ui::wdialogputstring(1352, g::ProfileBas[static_cast<std::size_t>(c)].title);
  tvar_graphics::plot_redraw();
}

void enable_play(int state) {
  ui::wdialogselect(147);
  ui::wdialogfieldstate(1348, state);
  ui::wdialogfieldstate(1354, state);
}

}  // namespace

void playing_graphmulti() {
  const int n = std::min(g::nperfiles, g::MaxProfiles);
  if (n < 1) {
    io_messages::error_message("No profile loaded: nothing to play");
    return;
  }
  const std::array<bool, g::MaxProfiles + 1> shown = g::ShowProfile;
  const auto styles = g::Prefs.ProfStyle;
  for (std::size_t s = 1; s < g::Prefs.ProfStyle.size(); ++s)
    g::Prefs.ProfStyle[s] = g::Prefs.ProfStyle[0];

  ui::wdialogload(147);
  ui::wdialogputimage(1348, 2002);
  ui::wdialogputimage(1349, 2004);
  ui::wdialogputimage(1350, 2003);
  ui::wdialogputimage(1351, 2005);
  ui::wdialogputimage(1354, 2006);
  ui::wdialograngeprogressbar(1221, 1, n);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui::wmessageenable(ui::FieldChanged, 1);

  int c = 1, interval = 1000;
  bool playing = false, repeat = true, reverse = false;
  ui::wdialogputtrackbar(1347, 10);
  ui::wdialogputcheckbox(1353, 1);
  ui::wdialogputcheckbox(1355, 0);
  show_current(c);

  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::PushButtonMsg && g::Msg.win == 147) {
      const int b = g::Msg.value1;
      if (b == 1348) {
        enable_play(0);
        ui::wmessagetimer(interval, 1, 1);
        playing = true;
      } else if (b == 1349 || b == 1350) {
        enable_play(1);
        ui::wmessagetimer(0, 1);
        playing = false;
        if (b == 1350) {
          c = 1;
          show_current(c);
        }
      } else if (b == 1354) {
        c = player_next(c, n, reverse, repeat);
        show_current(c);
      } else if (b == 1351 || b == 2) {
        break;
      }
    } else if (g::MsgType == ui::TimerExpired && g::Msg.extra1 == 1) {
      if (!playing) continue;
      const int next = player_next(c, n, reverse, repeat);
      if (next == c && !repeat) {
        ui::wmessagetimer(0, 1);
        playing = false;
        enable_play(1);
      }
      c = next;
      show_current(c);
    } else if (g::MsgType == ui::FieldChanged && g::Msg.win == 147 &&
               g::Msg.value1 == g::Msg.value2) {
      ui::wdialogselect(147);
      if (g::Msg.value1 == 1347) {
        int v = 10;
        ui::wdialoggettrackbar(1347, v);
        interval = 10000 / std::max(v, 1);
        if (playing) ui::wmessagetimer(interval, 1, 1);
      } else if (g::Msg.value1 == 1353) {
        int on = 0;
        ui::wdialoggetcheckbox(1353, on);
        repeat = on != 0;
      } else if (g::Msg.value1 == 1355) {
        int on = 0;
        ui::wdialoggetcheckbox(1355, on);
        reverse = on != 0;
      }
    } else if (g::MsgType == ui::Expose) {
      ui::igrselect(1, 0);
      ui::wbitmapput(g::PlotBitmap, 0, 0);
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::wmessagetimer(0, 1);
  ui::wdialogselect(147);
  ui::wdialogunload();
  g::ShowProfile = shown;
  g::Prefs.ProfStyle = styles;
}

}  // namespace tvar_dialogs
