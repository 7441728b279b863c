// The starting values of a profile fit picked with the mouse (dialog 108)
// and the player that shows the loaded profiles one at a time (dialog 147).

#include <algorithm>
#include <array>

#include "operations/tvar_dialogs.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_dialogs {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

// Needs both background points and at least one complete peak, and shows an error box without
// opening the dialog when either is missing.
void show_pfitting(int& status) {
  status = 1;
  if (!g::FitBkg[0].set || !g::FitBkg[1].set) {
    io_messages::error_message("ERROR: The background line is not yet selected!");
    return;
  }
  int n = 0;
  // Counts only the unbroken run of peaks from the start that have both position and half width.
  // If peak 2 lacks its half width, n is 1 even when peak 3 is complete.
  while (n < g::MaxFitPeaks && g::FitPeaks[static_cast<std::size_t>(n)].set &&
         g::FitPeaks[static_cast<std::size_t>(n)].sethalf)
    ++n;
  if (n == 0) {
    io_messages::error_message("ERROR: No peak has been selected!");
    return;
  }
  ui::wdialogload(dlg::fitting_start::Id);
  ui::wdialogputreal(dlg::fitting_start::Xmin, g::FitBkg[0].x, "(f10.2)");
  ui::wdialogputreal(dlg::fitting_start::LeftBackground, g::FitBkg[0].y, "(f10.2)");
  ui::wdialogputdouble(dlg::fitting_start::Xmax, g::FitBkg[1].x, "(f10.2)");
  ui::wdialogputdouble(dlg::fitting_start::RightBackground, g::FitBkg[1].y, "(f10.2)");
  ui::wgridrows(dlg::fitting_start::PeaksGrid, n);
  for (int j = 1; j <= n; ++j) {
    const g::FitPeak& p = g::FitPeaks[static_cast<std::size_t>(j - 1)];
    // The picked values go to columns 2, 4 and 6; column 8 starts at zero for every peak.
    ui::wgridputcellreal(dlg::fitting_start::PeaksGrid, 2, j, p.x);
    ui::wgridputcellreal(dlg::fitting_start::PeaksGrid, 4, j, p.y);
    ui::wgridputcellreal(dlg::fitting_start::PeaksGrid, 6, j, p.fwhm);
    ui::wgridputcellreal(dlg::fitting_start::PeaksGrid, 8, j, 0.0f);
  }
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  // The modal show returns once the dialog is ended, and the ending button is read before the
  // unload.
  status = ui::winfodialog(ui::EndButton) == dlg::fitting_start::Return ? 1 : 0;
  ui::wdialogunload();
}

// Profiles count from 1. At c = 5 of n = 5, a forward step gives 1 with repeat and 5 without; in
// reverse, c = 1 gives 5 or 1. An unchanged result without repeat is how the player recognises the
// end. An empty table gives 1.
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

// Leaves profile c as the only one flagged, so the redraw draws that curve alone. It overwrites
// the user's show flags, which playing_graphmulti saves beforehand and restores.
void show_current(int c) {
  for (int k = 1; k <= g::MaxProfiles; ++k) g::ShowProfile[static_cast<std::size_t>(k)] = false;
  g::ShowProfile[static_cast<std::size_t>(c)] = true;
  ui::wdialogselect(dlg::player::Id);
  ui::wdialogputprogressbar(dlg::player::Progress, c);
  ui::wdialogputstring(dlg::player::Profile, g::ProfileAdd[static_cast<std::size_t>(c)].FileName);
  ui::wdialogputstring(dlg::player::Title, g::ProfileBas[static_cast<std::size_t>(c)].title);
  tvar_graphics::plot_redraw();
}

// State 0 disables Play and Step while the timer runs, 1 enables them again.
void enable_play(int state) {
  ui::wdialogselect(dlg::player::Id);
  ui::wdialogfieldstate(dlg::player::Play, state);
  ui::wdialogfieldstate(dlg::player::Step, state);
}

}  // namespace

// Borrows the global show flags and curve styles for the run, so every way out after the copies
// are taken must pass the restoring lines at the end.
void playing_graphmulti() {
  const int n = std::min(g::nperfiles, g::MaxProfiles);
  if (n < 1) {
    io_messages::error_message("No profile loaded: nothing to play");
    return;
  }
  const std::array<bool, g::MaxProfiles + 1> shown = g::ShowProfile;
  const auto styles = g::Prefs.ProfStyle;
  // All styles take the first one, so the curve keeps its look from one profile to the next.
  for (std::size_t s = 1; s < g::Prefs.ProfStyle.size(); ++s)
    g::Prefs.ProfStyle[s] = g::Prefs.ProfStyle[0];

  ui::wdialogload(dlg::player::Id);
  ui::wdialogputimage(dlg::player::Play, resource_table::ImagePlay);
  ui::wdialogputimage(dlg::player::Pause, resource_table::ImagePause);
  ui::wdialogputimage(dlg::player::Stop, resource_table::ImageStop);
  ui::wdialogputimage(dlg::player::Exit, resource_table::ImageExit);
  ui::wdialogputimage(dlg::player::Step, resource_table::ImageStep);
  ui::wdialograngeprogressbar(dlg::player::Progress, 1, n);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  // The slider and the two check boxes report through this message; it is switched off again on
  // exit.
  ui::wmessageenable(ui::FieldChanged, 1);

  // The starting interval matches the slider's starting value: 10000 / 10 = 1000.
  int c = 1, interval = 1000;
  bool playing = false, repeat = true, reverse = false;
  ui::wdialogputtrackbar(dlg::player::SpeedSlider, 10);
  ui::wdialogputcheckbox(dlg::player::AutoRepeat, 1);
  ui::wdialogputcheckbox(dlg::player::Reverse, 0);
  show_current(c);

  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::PushButtonMsg && g::Msg.win == dlg::player::Id) {
      const int b = g::Msg.value1;
      if (b == dlg::player::Play) {
        enable_play(0);
        ui::wmessagetimer(interval, 1, 1);
        playing = true;
      } else if (b == dlg::player::Pause || b == dlg::player::Stop) {
        enable_play(1);
        ui::wmessagetimer(0, 1);
        playing = false;
        // Stop also goes back to profile 1, while Pause keeps the current one.
        if (b == dlg::player::Stop) {
          c = 1;
          show_current(c);
        }
      } else if (b == dlg::player::Step) {
        c = player_next(c, n, reverse, repeat);
        show_current(c);
      } else if (b == dlg::player::Exit || b == ui::CloseBoxButton) {
        break;
      }
    } else if (g::MsgType == ui::TimerExpired && g::Msg.extra1 == 1) {
      // A tick that arrives after Pause or Stop must not move the display.
      if (!playing) continue;
      const int next = player_next(c, n, reverse, repeat);
      // Play ends one tick after the last profile appears: with n = 3 and c = 3, the next step is
      // again 3. With repeat on, a single loaded profile also gives next == c, but play goes on.
      if (next == c && !repeat) {
        ui::wmessagetimer(0, 1);
        playing = false;
        enable_play(1);
      }
      c = next;
      show_current(c);
    } else if (g::MsgType == ui::FieldChanged && g::Msg.win == dlg::player::Id &&
               g::Msg.value1 == g::Msg.value2) {
      ui::wdialogselect(dlg::player::Id);
      if (g::Msg.value1 == dlg::player::SpeedSlider) {
        int v = 10;
        ui::wdialoggettrackbar(dlg::player::SpeedSlider, v);
        // A higher slider value shortens the interval: 20 gives 500. The lower bound of 1 prevents
        // a division by zero.
        interval = 10000 / std::max(v, 1);
        // A running timer is set again to take the new interval; otherwise the value waits for the
        // next Play.
        if (playing) ui::wmessagetimer(interval, 1, 1);
      } else if (g::Msg.value1 == dlg::player::AutoRepeat) {
        int on = 0;
        ui::wdialoggetcheckbox(dlg::player::AutoRepeat, on);
        repeat = on != 0;
      } else if (g::Msg.value1 == dlg::player::Reverse) {
        int on = 0;
        ui::wdialoggetcheckbox(dlg::player::Reverse, on);
        reverse = on != 0;
      }
    } else if (g::MsgType == ui::Expose) {
      ui::igrselect(1, 0);
      ui::wbitmapput(g::PlotBitmap, 0, 0);
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  // Exit may come during play, so the timer is stopped before its dialog goes.
  ui::wmessagetimer(0, 1);
  ui::wdialogselect(dlg::player::Id);
  ui::wdialogunload();
  g::ShowProfile = shown;
  g::Prefs.ProfStyle = styles;
}

}  // namespace tvar_dialogs
