// The excluded regions of the loaded profiles: the administration dialog
// 110 with its tree of profiles and regions, and the insertion dialog 121
// that adds one interval to every profile ticked.

#include <algorithm>
#include <string>
#include <vector>

#include "operations/tvar_dialogs.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace tvar_dialogs {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// The grid of dialog 121 holds at most this many rows: the first profiles
// are offered.
constexpr int GridRows = 300;

// The count alone decides which slots are live; zeroing both limit arrays as well leaves no old
// limits behind it.
void clear_regions(g::typeadd& a) {
  a.NExclReg = 0;
  a.ExclRegMin.fill(0.f);
  a.ExclRegMax.fill(0.f);
}

// Shows a question box and waits for its answer. The answer is the exit button of the last box, so
// it has to be read before another box is shown. Anything but OK counts as no.
bool confirmed(const std::string& text) {
  ui::wmessagebox(ui::box::OkCancel, ui::icon::Question, 0, text, "Confirmation....");
  return ui::winfodialog(ui::ExitButton) == ui::ExitOk;
}

// Dialog 110 must be loaded here. It is selected again after the redraw, because the field calls
// of the callers act on whichever dialog is current.
void repaint_plot() {
  tvar_graphics::plot_redraw();
  ui::wdialogselect(dlg::excluded_regions::Id);
}

}  // namespace

// Rebuilds the whole tree. Item numbers carry the meaning that admin_exclreg decodes: 100 * k is
// profile k and 100 * k + r its region r, so region 2 of profile 3 is item 302. This holds as long
// as a profile has fewer than 100 regions. Dialog 110 must already be loaded.
void admin_exclreg_loadtree() {
  ui::wdialogselect(dlg::excluded_regions::Id);
  ui::wdialogclearfield(dlg::excluded_regions::Tree);
  // Each profile is inserted after the one before it, which keeps table order; 0 stands for no
  // predecessor.
  int previous = 0;
  for (int k = 1; k <= g::nperfiles; ++k) {
    const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    const int item = 100 * k;
    ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, previous, ui::TreeAfter, item,
                                  string_utilities::rtrim(a.FileName));
    previous = item;
    // The clamp keeps r - 1 inside the limit arrays even if the stored count is out of range.
    const int n = std::clamp(a.NExclReg, 0, g::MaxExclRegions);
    if (n == 0) {
      // The placeholder takes the number that region 1 would have. Delete ignores it because it
      // checks the profile's count first.
      ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, item, ui::TreeChild, item + 1,
                                    "No exclude regions");
      continue;
    }
    for (int r = 1; r <= n; ++r) {
      const auto s = static_cast<std::size_t>(r - 1);
      ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, item, ui::TreeChild, item + r,
                                    "(" + fortran_io::edit_i(r, 2) + ")" +
                                        fortran_io::edit_f(a.ExclRegMin[s], 12, 4) + " /" +
                                        fortran_io::edit_f(a.ExclRegMax[s], 12, 4));
    }
  }
}

// Runs the message loop of dialog 110 until Return or the close box. Each deletion or insertion
// changes the profile table at once, so leaving the dialog undoes nothing.
void admin_exclreg() {
  ui::wdialogload(dlg::excluded_regions::Id);
  admin_exclreg_loadtree();
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    ui::wdialogselect(dlg::excluded_regions::Id);
    if (g::MsgType == ui::Expose) {
      tvar_graphics::plot_expose();
      ui::wdialogselect(dlg::excluded_regions::Id);
      continue;
    }
    if (g::MsgType != ui::PushButtonMsg || g::Msg.win != dlg::excluded_regions::Id) continue;
    const int button = g::Msg.value1;
    if (button == dlg::excluded_regions::Return || button == ui::CloseBoxButton) break;
    if (button == dlg::excluded_regions::Delete) {
      int item = 0;
      ui::wdialoggettreeview(dlg::excluded_regions::Tree, item);
      // Profile items start at 100, so a smaller number names no profile.
      if (item < 100) continue;
      // Item 302 gives k = 3 and r = 2; item 300 gives r = 0, the profile row itself, which stands
      // for all its regions.
      const int k = item / 100, r = item % 100;
      if (k > g::nperfiles) continue;
      g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
      const int n = std::clamp(a.NExclReg, 0, g::MaxExclRegions);
      // Turns away the placeholder of a profile without regions and any region number past the
      // live count.
      if (n < 1 || r > n) continue;
      if (r == 0) {
        if (!confirmed("Do you want to delete ALL exclude regions\rof profile: " +
                       string_utilities::rtrim(a.FileName) + " ?"))
          continue;
        clear_regions(a);
      } else {
        if (!confirmed("Do you want to delete the exclude region\rNo " + fortran_io::edit_i(r, 3) +
                       " of profile: " + string_utilities::rtrim(a.FileName) + " ?"))
          continue;
        // Closes the gap by moving later regions down one slot. With n = 4 and r = 2, regions 3
        // and 4 become 2 and 3; the old fourth slot keeps its values but lies past the new count.
        for (int j = r; j < n; ++j) {
          a.ExclRegMin[static_cast<std::size_t>(j - 1)] = a.ExclRegMin[static_cast<std::size_t>(j)];
          a.ExclRegMax[static_cast<std::size_t>(j - 1)] = a.ExclRegMax[static_cast<std::size_t>(j)];
        }
        a.NExclReg = n - 1;
      }
      // The regions behind a deleted one have new numbers, so the tree is built afresh rather than
      // losing one item.
      admin_exclreg_loadtree();
      repaint_plot();
    } else if (button == dlg::excluded_regions::DeleteAll) {
      if (!confirmed("Do you want to delete ALL exclude regions\rof ALL profiles?")) continue;
      for (int k = 1; k <= g::nperfiles; ++k)
        clear_regions(g::ProfileAdd[static_cast<std::size_t>(k)]);
      admin_exclreg_loadtree();
      repaint_plot();
    } else if (button == dlg::excluded_regions::Insert) {
      int status = 0;
      std::string message;
      // With both limits 0 the user has to enter an interval: fields left as they are come back as
      // 0 and 0, which is refused as not increasing.
      insert_exclreg(0.f, 0.f, status, message);
      if (status == 0) {
        admin_exclreg_loadtree();
        repaint_plot();
      } else if (string_utilities::rtrim(message) != "Cancelled") {
        io_messages::error_message(message);
      }
      ui::wdialogselect(dlg::excluded_regions::Id);
    }
  }
  // Unloading acts on the current dialog, so dialog 110 is selected first.
  ui::wdialogselect(dlg::excluded_regions::Id);
  ui::wdialogunload();
}

// Status stays 1 until the limits and ticks have passed their checks, so each early return reports
// failure and no profile has been changed by then.
void insert_exclreg(float xmin, float xmax, int& status, std::string& message) {
  status = 1;
  message.clear();
  ui::wdialogload(dlg::add_excluded_region::Id);
  const float proposed_lower = std::min(xmin, xmax), proposed_upper = std::max(xmin, xmax);
  ui::wdialogputreal(dlg::add_excluded_region::From, proposed_lower);
  ui::wdialogputreal(dlg::add_excluded_region::To, proposed_upper);
  // The fields show the limits rounded to their format; a field the user
  // leaves as shown stands for the proposed value itself.
  std::string shown_lower, shown_upper;
  // Read back before the user can type, these texts later tell whether a field was edited.
  ui::wdialoggetstring(dlg::add_excluded_region::From, shown_lower);
  ui::wdialoggetstring(dlg::add_excluded_region::To, shown_upper);
  const int rows = std::min(g::nperfiles, GridRows);
  ui::wgridrows(dlg::add_excluded_region::Grid, rows);
  for (int k = 1; k <= rows; ++k) {
    const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    ui::wgridlabelrow(dlg::add_excluded_region::Grid, k, fortran_io::edit_i(k, 4));
    ui::wgridputcellstring(dlg::add_excluded_region::Grid, 1, k,
                           string_utilities::rtrim(a.FileName));
    ui::wgridputcellstring(dlg::add_excluded_region::Grid, 2, k,
                           string_utilities::rtrim(a.ProfKind));
    ui::wgridputcellcheckbox(dlg::add_excluded_region::Grid, 3, k, 0);
  }
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    // Repaints from the stored bitmaps instead of drawing the curves again. The main window comes
    // last and so stays the drawing target.
    if (g::MsgType == ui::Expose) {
      if (g::QvOpen) {
        ui::igrselect(1, g::QvWindow);
        ui::wbitmapput(g::QvBitmap, 0, 0);
      }
      ui::igrselect(1, 0);
      ui::wbitmapput(g::PlotBitmap, 0, 0);
      continue;
    }
    if (g::MsgType != ui::PushButtonMsg || g::Msg.win != dlg::add_excluded_region::Id) continue;
    ui::wdialogselect(dlg::add_excluded_region::Id);
    if (g::Msg.value1 == dlg::add_excluded_region::SelectAll ||
        g::Msg.value1 == dlg::add_excluded_region::DeselectAll) {
      for (int k = 1; k <= rows; ++k)
        ui::wgridputcellcheckbox(dlg::add_excluded_region::Grid, 3, k,
                                 g::Msg.value1 == dlg::add_excluded_region::SelectAll ? 1 : 0);
    } else if (g::Msg.value1 == dlg::add_excluded_region::Cancel) {
      message = "Cancelled";
      ui::wdialogunload();
      return;
    } else if (g::Msg.value1 == dlg::add_excluded_region::Ok) {
      // OK only leaves the loop; the checks run after the dialog is closed, so a refused entry is
      // not offered for correction.
      break;
    }
  }
  ui::wdialogselect(dlg::add_excluded_region::Id);
  float lower = 0.f, upper = 0.f;
  ui::wdialoggetreal(dlg::add_excluded_region::From, lower);
  ui::wdialoggetreal(dlg::add_excluded_region::To, upper);
  std::string text;
  ui::wdialoggetstring(dlg::add_excluded_region::From, text);
  // Comparing texts rather than numbers avoids losing digits: if 10.1234 is shown as 10.12 and
  // left alone, the limit stays 10.1234.
  if (text == shown_lower) lower = proposed_lower;
  ui::wdialoggetstring(dlg::add_excluded_region::To, text);
  if (text == shown_upper) upper = proposed_upper;
  std::vector<int> ticked;
  ui::wgridgetcheckbox(dlg::add_excluded_region::Grid, 3, ticked, rows);
  ui::wdialogunload();
  // Typed limits are not swapped as the proposed ones were; equal limits are refused too.
  if (lower >= upper) {
    message = "ERROR: minimal X value >= maximal X value";
    return;
  }
  if (std::none_of(ticked.begin(), ticked.end(), [](int t) { return t != 0; })) {
    message = "ERROR: No profile selected to add excluded region";
    return;
  }
  // Set before the loop because a full profile does not fail the call: it gets its own error box
  // and the other ticked profiles still receive the interval.
  status = 0;
  for (int k = 1; k <= rows && k <= static_cast<int>(ticked.size()); ++k) {
    if (!ticked[static_cast<std::size_t>(k - 1)]) continue;
    g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    if (a.NExclReg < g::MaxExclRegions) {
      // The count is also the index of the next free slot: with 2 regions the new one goes to
      // index 2 and the count becomes 3. A negative count is taken as 0. Regions are appended as
      // given, neither sorted nor merged.
      const auto s = static_cast<std::size_t>(std::max(a.NExclReg, 0));
      a.ExclRegMin[s] = lower;
      a.ExclRegMax[s] = upper;
      a.NExclReg = static_cast<int>(s) + 1;
    } else {
      io_messages::error_message("Profile No " + fortran_io::edit_i(k, 5) +
                                 " has too many Excluded Regions");
    }
  }
}

}  // namespace tvar_dialogs
