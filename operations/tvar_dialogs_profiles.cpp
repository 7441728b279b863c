// The dialogs that act on the profile table as a whole: deletion, sorting and
// showing; the numeric offset and the two scalings (or the choice handed to
// the mouse); the stepwise shift and the normalisation to one monitor.
//
// Every per-slot flag travels with its profile when profiles change slots,
// and every change of y carries the variances along.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "operations/tvar_dialogs.h"
#include "operations/tvar_math.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace tvar_dialogs {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace op = tvar_oper_profiles;

namespace {

// Slots are numbered from 1 to nperfiles and index the table directly, whereas the vectors read
// from the grids start at 0. That is why the code below pairs slot k with element k - 1.
g::typebas& bas(int k) { return g::ProfileBas[static_cast<std::size_t>(k)]; }
g::typeadd& add(int k) { return g::ProfileAdd[static_cast<std::size_t>(k)]; }

std::string row_label(int k) { return fortran_io::edit_i(k, 4); }

// True for the two kinds that the offset and scaling dialogs must leave alone. Trailing blanks are
// stripped first, so a padded kind still matches; the comparison is case-sensitive.
bool profile_file_kind(int k) {
  const std::string kind = string_utilities::rtrim(add(k).ProfKind);
  return kind == "PRF" || kind == "MONO";
}

// Smallest and largest element, searched from the largest single-precision
// value.
void limits(const std::vector<float>& v, float& lo, float& hi) {
  // An empty vector leaves lo at the largest float and hi at its negative, so lo > hi marks the
  // absence of data. A NaN element fails both comparisons and leaves the limits as they were.
  lo = std::numeric_limits<float>::max();
  hi = -std::numeric_limits<float>::max();
  for (float e : v) {
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
}

// Waits for a push button of `dialog`; expose messages repaint the plot and
// every other message is dropped.
int wait_button(int dialog) {
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::Expose) {
      tvar_graphics::plot_expose();
      continue;
    }
    // The window is checked as well as the message type, so a button of another window cannot
    // answer for this dialog. The dialog is selected before returning, so that callers can go
    // straight on to its grid and fields.
    if (g::MsgType == ui::PushButtonMsg && g::Msg.win == dialog) {
      ui::wdialogselect(dialog);
      return g::Msg.value1;
    }
  }
}

// ---------------------------------------------------------------- delete

namespace del = dlg::delete_profiles;

// Takes the ticks by element k - 1 for slot k, and count as the number of ticks equal to 1; the
// two must agree, because count alone decides how many slots are cut from the end. When every
// profile is ticked there is nothing to keep, and the whole state is reset instead.
void delete_marked(const std::vector<int>& ticked, int count) {
  if (count >= g::nperfiles) {
    tvar_initialize::init_val();
    tvar_initialize::set_mode_none();
    return;
  }
  // Ticked profiles sink to the end and the others keep their order: the
  // table's own stable sort on the ticks, which moves the show flags and
  // the profile file's slot with the profiles as it does for every sort.
  std::vector<float> key(static_cast<std::size_t>(g::nperfiles), 0.f);
  // Ticks 0, 1, 0, 1 give the same keys, and the sort puts the old slots in the order 1, 3, 2, 4.
  // The count then drops from 4 to 2, and slots 3 and 4 are the ones flushed below. A slot without
  // an entry in ticked keeps key 0 and stays.
  for (std::size_t k = 0; k < key.size() && k < ticked.size(); ++k)
    key[k] = ticked[k] == 1 ? 1.f : 0.f;
  op::sorting_types(1, key);
  const int old = g::nperfiles;
  g::nperfiles -= count;
  // The freed slots are emptied only after the sort has moved the doomed profiles into them. Their
  // show flag goes back to true, so that a hidden profile leaves no hidden slot behind.
  for (int k = g::nperfiles + 1; k <= old; ++k) {
    op::flush_typebas(bas(k));
    op::flush_typeadd(add(k));
    g::ShowProfile[static_cast<std::size_t>(k)] = true;
  }
}

// ---------------------------------------------------------------- sort

namespace sort = dlg::sort_profiles;
namespace show = dlg::show_profiles;

// Dense ranks of texts: equal texts get equal keys, so that the sort keeps
// their order whichever way it runs.
std::vector<float> text_ranks(const std::vector<std::string>& texts) {
  // The texts b, a, b reduce to the sorted list a, b and give the keys 1, 0, 1. The comparison
  // goes byte by byte, so in ASCII a capital Z comes before a small a.
  std::vector<std::string> sorted(texts);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<float> key;
  for (const auto& t : texts)
    key.push_back(
        static_cast<float>(std::lower_bound(sorted.begin(), sorted.end(), t) - sorted.begin()));
  return key;
}

// Rewrites every row from the table, so that after a sort the grid shows the profiles in their new
// slots. The caller's custom numbers go into column 4 and must hold at least n elements.
void sortprofile_refresh(const std::vector<float>& custom, int n) {
  ui::wgridrows(sort::Grid, n);
  for (int k = 1; k <= n; ++k) {
    ui::wgridlabelrow(sort::Grid, k, row_label(k));
    ui::wgridputcellstring(sort::Grid, 1, k, string_utilities::rtrim(add(k).FileName));
    ui::wgridputcellstring(sort::Grid, 2, k, string_utilities::rtrim(bas(k).title));
    ui::wgridputcellreal(sort::Grid, 3, k, bas(k).sample_temp);
    ui::wgridputcellreal(sort::Grid, 4, k, custom[static_cast<std::size_t>(k - 1)]);
  }
}

// ---------------------------------------------------------------- offset and scaling

enum class Change { Offset, ScaleX, ScaleY };

// What differs between the three dialogs, so that one routine can run them all. The order of
// fields matters: the values are read into v[0], v[1], v[2] in this order, and the arithmetic
// relies on it.
struct ChoiceDialog {
  int dialog;
  int grid;
  int manual;  // the "manually from graphic" check box
  int fields[3];
  int nfields;
  const char* empty;
};

const ChoiceDialog& choice_dialog(Change c) {
  namespace o = dlg::offset_align;
  namespace x = dlg::scaling_x;
  namespace y = dlg::scaling_y;
  // Offset has only two values; the third entry is a filler that nfields keeps out of every loop.
  static const ChoiceDialog offset{
      o::Id,
      o::Grid,
      o::AlignManually,
      {o::OffsetX, o::OffsetY, 0},
      2,
      "No files have been selected for offset/align. Operation cancelled"};
  static const ChoiceDialog scalex{
      x::Id,       x::Grid,
      x::Manually, {x::Reference, x::Present, x::NewValue},
      3,           "No files have been selected for scaling X. Operation cancelled"};
  static const ChoiceDialog scaley{
      y::Id,       y::Grid,
      y::Manually, {y::Reference, y::Present, y::NewValue},
      3,           "No files have been selected for scaling Y. Operation cancelled"};
  return c == Change::Offset ? offset : c == Change::ScaleX ? scalex : scaley;
}

// State 1 opens the value fields and 0 closes them. They are open just when the manual box is not
// ticked, since the typed numbers are used only then.
void value_fields(const ChoiceDialog& d, int state) {
  for (int i = 0; i < d.nfields; ++i) ui::wdialogfieldstate(d.fields[i], state);
}

// Runs one of the three dialogs to its end. With graphical at 0 the typed change is applied here;
// with graphical at 1 no profile is touched, and the selection goes back to the caller. A status
// of 1 means that nothing was changed, and message says why.
void choose_profiles(Change change, int& graphical, std::vector<int>& selected, int& status,
                     std::string& message) {
  const ChoiceDialog& d = choice_dialog(change);
  // The results start out as those of a choice not made, so a cancel only has to add its message.
  // The value 1 for graphical matches the manual box, which is ticked before the dialog is shown.
  graphical = 1;
  status = 1;
  message.clear();
  selected.assign(static_cast<std::size_t>(std::max(g::nperfiles, 0)), 0);
  ui::wdialogload(d.dialog);
  ui::wgridrows(d.grid, g::nperfiles);
  for (int k = 1; k <= g::nperfiles; ++k) {
    ui::wgridlabelrow(d.grid, k, row_label(k));
    ui::wgridputcellstring(d.grid, 1, k, string_utilities::rtrim(add(k).FileName));
    ui::wgridputcellstring(d.grid, 2, k, string_utilities::rtrim(add(k).ProfKind));
    ui::wgridputcellcheckbox(d.grid, 3, k, 0);
    // Rows of the excluded kinds get their own cell state. Select-all skips them too, and the kind
    // is tested once more when the ticks are read, so a tick in such a row never counts.
    if (profile_file_kind(k)) ui::wgridstatecell(d.grid, 3, k, 2);
  }
  ui::wdialogputcheckbox(d.manual, 1);
  value_fields(d, 0);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  // Changes of the manual box arrive as FieldChanged messages, which are switched on for this
  // dialog alone. Both ways out of the loop pass through the matching call after it, so a return
  // added in between would leave them on.
  ui::wmessageenable(ui::FieldChanged, 1);
  bool ok = false;
  for (bool done = false; !done;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::Expose) {
      tvar_graphics::plot_expose();
    } else if (g::MsgType == ui::FieldChanged && g::Msg.win == d.dialog &&
               g::Msg.value1 == d.manual && g::Msg.value2 == d.manual) {
      ui::wdialogselect(d.dialog);
      int on = 0;
      // The box is read back rather than toggled, so graphical cannot drift from what the user
      // sees.
      ui::wdialoggetcheckbox(d.manual, on);
      graphical = on != 0 ? 1 : 0;
      value_fields(d, graphical != 0 ? 0 : 1);
    } else if (g::MsgType == ui::PushButtonMsg && g::Msg.win == d.dialog) {
      ui::wdialogselect(d.dialog);
      // The buttons are the same in the three dialogs.
      namespace o = dlg::offset_align;
      // The switch below uses the identifiers of the offset dialog for all three. If the resources
      // were renumbered so that they differed, a button of a scaling dialog would be taken for
      // another one; this stops the build instead.
      static_assert(o::SelectAll == dlg::scaling_x::SelectAll &&
                    o::SelectAll == dlg::scaling_y::SelectAll &&
                    o::DeselectAll == dlg::scaling_x::DeselectAll &&
                    o::DeselectAll == dlg::scaling_y::DeselectAll && o::Ok == dlg::scaling_x::Ok &&
                    o::Ok == dlg::scaling_y::Ok && o::Cancel == dlg::scaling_x::Cancel &&
                    o::Cancel == dlg::scaling_y::Cancel);
      switch (g::Msg.value1) {
        case o::SelectAll:
          for (int k = 1; k <= g::nperfiles; ++k)
            if (!profile_file_kind(k)) ui::wgridputcellcheckbox(d.grid, 3, k, 1);
          break;
        case o::DeselectAll:
          for (int k = 1; k <= g::nperfiles; ++k) ui::wgridputcellcheckbox(d.grid, 3, k, 0);
          break;
        case o::Ok:
          ok = true;
          done = true;
          break;
        case o::Cancel:
          message = "Cancelled";
          done = true;
          break;
        default:
          break;
      }
    }
  }
  if (ok) {
    ui::wdialogselect(d.dialog);
    // The ticks have to be fetched before the dialog is unloaded at the end.
    std::vector<int> ticks;
    ui::wgridgetcheckbox(d.grid, 3, ticks, g::nperfiles);
    for (int k = 1; k <= g::nperfiles; ++k)
      selected[static_cast<std::size_t>(k - 1)] =
          ticks[static_cast<std::size_t>(k - 1)] == 1 && !profile_file_kind(k) ? 1 : 0;
    // An empty selection is refused in both modes, so a caller that gets status 0 has at least one
    // profile to work on.
    const bool any = std::find(selected.begin(), selected.end(), 1) != selected.end();
    status = 0;
    if (!any) {
      status = 1;
      message = d.empty;
    } else if (graphical == 0) {
      float v[3] = {0.f, 0.f, 0.f};
      for (int i = 0; i < d.nfields; ++i) ui::wdialoggetreal(d.fields[i], v[i]);
      if (change == Change::Offset) {
        tvar_mousebehavior::apply_offset(selected, v[0], v[1]);
      } else {
        // a = (N - R) / (P - R), b = R (P - N) / (P - R): R stays, P goes to N.
        const double r = v[0], p = v[1], n = v[2];
        const double denom = p - r;
        const double a = denom != 0.0 ? (n - r) / denom : 0.0;
        const double b = denom != 0.0 ? r * (p - n) / denom : 0.0;
        // An empty text means that the scaling is accepted. Otherwise the text becomes the
        // message, status returns to 1 and no profile is scaled.
        message = tvar_mousebehavior::scaling_refusal(denom, a, change == Change::ScaleX);
        if (!message.empty()) {
          status = 1;
        } else {
          tvar_mousebehavior::apply_scaling(selected, change == Change::ScaleX,
                                            static_cast<float>(a), static_cast<float>(b));
        }
      }
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::wdialogselect(d.dialog);
  ui::wdialogunload();
}

}  // namespace

// ---------------------------------------------------------------- the table

void deleteprofile() {
  if (g::nperfiles <= 0) return;
  ui::wdialogload(del::Id);
  ui::wgridrows(del::Grid, g::nperfiles);
  for (int k = 1; k <= g::nperfiles; ++k) {
    ui::wgridlabelrow(del::Grid, k, row_label(k));
    ui::wgridputcellstring(del::Grid, 1, k, string_utilities::rtrim(add(k).FileName));
    // Every row starts unticked, so a profile goes only if it is ticked in this dialog.
    ui::wgridputcellcheckbox(del::Grid, 2, k, 0);
    ui::wgridputcellstring(del::Grid, 3, k, string_utilities::rtrim(add(k).ProfKind));
    ui::wgridputcellstring(del::Grid, 4, k, string_utilities::rtrim(bas(k).scat_var));
    ui::wgridputcellstring(del::Grid, 5, k, string_utilities::rtrim(bas(k).title));
  }
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    const int button = wait_button(del::Id);
    if (button == del::SelectAll || button == del::DeselectAll) {
      for (int k = 1; k <= g::nperfiles; ++k)
        ui::wgridputcellcheckbox(del::Grid, 2, k, button == del::SelectAll ? 1 : 0);
      continue;
    }
    if (button == del::Cancel) break;
    if (button != del::Ok) continue;
    std::vector<int> ticked;
    ui::wgridgetcheckbox(del::Grid, 2, ticked, g::nperfiles);
    // Counts the entries equal to 1, the same test that builds the list of names and the sort
    // keys, so all three speak of the same profiles. With no tick, Ok closes the dialog without a
    // question.
    const int count = static_cast<int>(std::count(ticked.begin(), ticked.end(), 1));
    if (count == 0) break;
    std::string list;
    for (int k = 1; k <= g::nperfiles; ++k)
      if (ticked[static_cast<std::size_t>(k - 1)] == 1)
        list += string_utilities::rtrim(add(k).FileName) + "\r";
    // The files named whole, every one of them: the user is asked about
    // each profile that goes.
    const std::string text =
        "The following profiles will be delete:\r\r" + list + "\rAre you sure?";
    ui::wmessagebox(ui::box::YesNo, ui::icon::Exclamation, 2, text, "Warning");
    // A No leads back to the dialog, where the choice can be changed; nothing has been deleted up
    // to this point.
    if (ui::winfodialog(ui::ExitButton) == ui::ExitNo) continue;
    delete_marked(ticked, count);
    break;
  }
  ui::wdialogselect(del::Id);
  ui::wdialogunload();
}

void sortprofile_config() {
  const int n = g::nperfiles;
  // Column 4 offers a number for each row that the user can overwrite to set an order by hand. It
  // starts as 1, 2, 3 and so on, which is the present order.
  std::vector<float> custom(static_cast<std::size_t>(std::max(n, 0)));
  std::iota(custom.begin(), custom.end(), 1.f);
  ui::wdialogload(sort::Id);
  // Sorting by file name and by title sorts by the texts themselves.
  ui::wdialogfieldstate(sort::ByFilename, 1);
  ui::wdialogfieldstate(sort::ByTitle, 1);
  sortprofile_refresh(custom, n);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    const int button = wait_button(sort::Id);
    if (button == sort::Return || button == ui::CloseBoxButton) break;
    if (button != sort::Apply) continue;
    std::vector<float> temp, typed;
    // Both numeric keys come from the grid cells, and must be read before the refresh below writes
    // over them.
    ui::wgridgetreal(sort::Grid, 3, temp, n);
    ui::wgridgetreal(sort::Grid, 4, typed, n);
    int by = 0, order = 0;
    ui::wdialoggetradiobutton(sort::ByFilename, by);
    ui::wdialoggetradiobutton(sort::Ascending, order);
    std::vector<float> key;
    // 1 sorts by file name, 2 by title and 4 by the typed numbers; any other choice falls to the
    // temperature. Whichever it is, key[k - 1] belongs to slot k, as the sort of the table
    // expects.
    if (by == 1 || by == 2) {
      std::vector<std::string> texts;
      for (int k = 1; k <= n; ++k)
        texts.push_back(string_utilities::rtrim(by == 1 ? add(k).FileName : bas(k).title));
      key = text_ranks(texts);
    } else {
      key = by == 4 ? typed : temp;
    }
    op::sorting_types(order, key);
    // The typed numbers are spent once the table is sorted, and the rows are numbered afresh.
    // Numbers 3, 1, 2 in ascending order bring up the old slots 2, 3, 1, and the column then reads
    // 1, 2, 3 again.
    std::iota(custom.begin(), custom.end(), 1.f);
    sortprofile_refresh(custom, n);
    tvar_graphics::plot_redraw();
  }
  ui::wdialogselect(sort::Id);
  ui::wdialogunload();
}

void showprofile_config() {
  // An empty table counts as a fault of the program, not of the user, so a caller must make sure
  // that at least one profile is loaded.
  if (g::nperfiles <= 0) io_messages::fault_stop("Fault /tvar_dialogs/ShowProfile_Config/017");
  ui::wdialogload(show::Id);
  // The two arrays run in parallel: checks[i] is the box for *flags[i]. The pointers lead to the
  // global flags themselves, so writing through them changes what the plot reads.
  const int checks[3] = {show::Ycalc, show::YobsMinusYcalc, show::Reflexions};
  bool* flags[3] = {&g::ShowYcalc, &g::ShowYdiff, &g::ShowRefl};
  ui::wdialogputstring(show::PrfGroup, "File PRF loaded : <<< none >>> ");
  ui::wdialogfieldstate(show::PrfGroup, 0);
  for (int c : checks) ui::wdialogfieldstate(c, 0);
  // The slot in ProfilePRFactive is looked up only while a PRF file is loaded. Without one, the
  // group and its three boxes stay closed, and Apply leaves their flags alone.
  if (g::PRFloaded) {
    ui::wdialogputstring(
        show::PrfGroup,
        "File PRF loaded : " + string_utilities::rtrim(add(g::ProfilePRFactive).FileName) + " ");
    ui::wdialogfieldstate(show::PrfGroup, 1);
    for (int i = 0; i < 3; ++i) {
      ui::wdialogfieldstate(checks[i], 1);
      ui::wdialogputcheckbox(checks[i], *flags[i] ? 1 : 0);
    }
  }
  constexpr int grid = show::Grid;
  ui::wgridrows(grid, g::nperfiles);
  for (int k = 1; k <= g::nperfiles; ++k) {
    ui::wgridlabelrow(grid, k, row_label(k));
    ui::wgridputcellstring(grid, 1, k, string_utilities::rtrim(add(k).FileName));
    ui::wgridputcellstring(grid, 2, k, string_utilities::rtrim(add(k).ProfKind));
    ui::wgridputcellcheckbox(grid, 3, k, g::ShowProfile[static_cast<std::size_t>(k)] ? 1 : 0);
    ui::wgridputcellstring(grid, 4, k, string_utilities::rtrim(bas(k).title));
  }
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (;;) {
    const int button = wait_button(show::Id);
    if (button == show::Return) break;
    if (button == show::Apply) {
      if (g::PRFloaded) {
        for (int i = 0; i < 3; ++i) {
          int on = 0;
          ui::wdialoggetcheckbox(checks[i], on);
          *flags[i] = on != 0;
        }
      }
      // Ticks set by hand reach the show flags only here, so leaving with Return drops those not
      // yet applied.
      std::vector<int> shown;
      ui::wgridgetcheckbox(grid, 3, shown, g::nperfiles);
      for (int k = 1; k <= g::nperfiles; ++k)
        g::ShowProfile[static_cast<std::size_t>(k)] = shown[static_cast<std::size_t>(k - 1)] != 0;
      tvar_graphics::plot_redraw();
      ui::wdialogselect(show::Id);
    } else if (button == show::SelectAll || button == show::DeselectAll) {
      // Unlike single ticks, these two buttons write the flags at once along with the boxes; the
      // redraw is left to Apply.
      const bool on = button == show::SelectAll;
      for (int k = 1; k <= g::nperfiles; ++k) {
        g::ShowProfile[static_cast<std::size_t>(k)] = on;
        ui::wgridputcellcheckbox(grid, 3, k, on ? 1 : 0);
      }
    }
  }
  ui::wdialogselect(show::Id);
  ui::wdialogunload();
}

// ---------------------------------------------------------------- offset and scaling

void offset_align_profiles(int& graphical, std::vector<int>& selected, int& status,
                           std::string& message) {
  // The three entry points differ only in the change they ask for. On status 0 with graphical at
  // 1, selected[k - 1] tells the caller whether slot k takes part.
  choose_profiles(Change::Offset, graphical, selected, status, message);
}

void scalingx_profiles(int& graphical, std::vector<int>& selected, int& status,
                       std::string& message) {
  choose_profiles(Change::ScaleX, graphical, selected, status, message);
}

void scalingy_profiles(int& graphical, std::vector<int>& selected, int& status,
                       std::string& message) {
  choose_profiles(Change::ScaleY, graphical, selected, status, message);
}

// ---------------------------------------------------------------- shift and normalisation

void shift_profiles(int& status, std::string& message) {
  status = 1;
  message.clear();
  if (g::PRFloaded) {
    message = "Profile PRF in memory. Operation not permitted";
    return;
  }
  ui::wdialogload(dlg::shift_profiles::Id);
  // The step now in force fills both the editable fields and the ones showing the last values;
  // only the editable ones are read back.
  ui::wdialogputreal(dlg::shift_profiles::ShiftX, g::ShiftStepX);
  ui::wdialogputreal(dlg::shift_profiles::ShiftY, g::ShiftStepY);
  ui::wdialogputreal(dlg::shift_profiles::LastX, g::ShiftStepX);
  ui::wdialogputreal(dlg::shift_profiles::LastY, g::ShiftStepY);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) == dlg::shift_profiles::Cancel) {
    message = "Cancelled";
    ui::wdialogunload();
    return;
  }
  float sx = 0.f, sy = 0.f;
  ui::wdialoggetreal(dlg::shift_profiles::ShiftX, sx);
  ui::wdialoggetreal(dlg::shift_profiles::ShiftY, sy);
  ui::wdialogunload();
  // The profiles already carry the recorded step, so only the difference is added, multiplied by k
  // - 1. Going from a step of 0.5 to 0.8 moves slot 3 by 0.3 * 2 = 0.6, while slot 1 never moves.
  // Typing 0 takes the recorded step off again.
  for (int k = 1; k <= g::nperfiles; ++k) {
    const float f = static_cast<float>(k - 1);
    const float dx = (sx - g::ShiftStepX) * f;
    const float dy = (sy - g::ShiftStepY) * f;
    g::typebas& b = bas(k);
    g::typeadd& a = add(k);
    const std::size_t n = b.x.size();
    for (float& x : b.x) x += dx;
    for (std::size_t i = 0; i < std::min(n, b.y.size()); ++i) b.y[i] += dy;
    // Excluded regions are given in x, so they must move with the points or they would cover other
    // data. The count is clamped to the size of the arrays before it is used as a bound.
    for (int r = 0; r < std::clamp(a.NExclReg, 0, g::MaxExclRegions); ++r) {
      a.ExclRegMin[static_cast<std::size_t>(r)] += dx;
      a.ExclRegMax[static_cast<std::size_t>(r)] += dx;
    }
    // The stored limits are taken again from the moved points, since the old ones no longer fit
    // them.
    limits(b.x, b.xmin, b.xmax);
    limits(b.y, b.ymin, b.ymax);
  }
  // The new steps are recorded only after the loop, because every profile's difference is taken
  // from the old ones.
  g::ShiftStepX = sx;
  g::ShiftStepY = sy;
  status = 0;
}

// Scales each profile as if it had been counted to the target monitor. Each monitor must be
// non-zero, because it is divided by; normalize_profiles checks that before calling.
void normalize_to_monitor(float target) {
  for (int k = 1; k <= g::nperfiles; ++k) {
    g::typebas& b = bas(k);
    const float f = target / b.monitor;
    // A variance grows with the square of the factor. From monitor 1000 to target 2000, f is 2: a
    // y of 50 becomes 100, and its variance of 50 becomes 200.
    const float f2 = f * f;
    const std::size_t n = std::min(b.x.size(), b.y.size());
    // The limits are those of all of y, taken in the same pass when every
    // value is scaled.
    if (n == b.y.size()) {
      tvar_math::scale_points_limits(b.y.data(), f, n, b.ymin, b.ymax);
    } else {
      tvar_math::scale_points(b.y.data(), f, n);
      limits(b.y, b.ymin, b.ymax);
    }
    // The variances may be fewer than the points, so their own size bounds the pass as well.
    tvar_math::scale_points(b.sigma.data(), f2, std::min(n, b.sigma.size()));
    // The profile now counts as measured with the target monitor, so a
    // second normalisation to the same target changes nothing.
    b.monitor = target;
  }
}

void normalize_profiles(int& status, std::string& message) {
  status = 1;
  message.clear();
  if (g::PRFloaded) {
    message = "Profile PRF in memory. Operation not permitted";
    return;
  }
  if (!g::UniformSet) {
    message = "Normalization impossible: non-uniform profiles";
    return;
  }
  double total = 0.0;
  // All monitors are checked before any profile is changed, so a refusal leaves the table as it
  // was. The negated comparison also turns away NaN, which a plain test for less than 1 would let
  // through.
  for (int k = 1; k <= g::nperfiles; ++k) {
    if (!(bas(k).monitor >= 1.0f)) {
      message = "Normalization impossible: some profile has no valid monitor";
      return;
    }
    total += bas(k).monitor;
  }
  // Monitors of 1000 and 3000 offer 2000. An empty table gives 1, which avoids a division by zero.
  float average = g::nperfiles > 0 ? static_cast<float>(total / g::nperfiles) : 1.0f;
  if (average < 1.0f) average = 1.0f;
  ui::wdialogload(dlg::normalize::Id);
  ui::wdialogputreal(dlg::normalize::Average, average);
  // The target starts at 0, which is below the accepted range, so leaving it untouched selects the
  // average.
  ui::wdialogputreal(dlg::normalize::Target, 0.0f);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) == dlg::normalize::Cancel) {
    message = "Cancelled";
    ui::wdialogunload();
    return;
  }
  float target = 0.f;
  ui::wdialoggetreal(dlg::normalize::Target, target);
  ui::wdialogunload();
  // Anything below 1, NaN or infinite falls back to the average, so the factors are never built
  // from such a target.
  if (!(target >= 1.0f) || !std::isfinite(target)) target = average;
  normalize_to_monitor(target);
  status = 0;
}

}  // namespace tvar_dialogs
