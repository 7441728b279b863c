// The Preferences dialog: opening, the wait loop, field changes and push
// buttons.

#include "app/tvar_preferences.h"

#include "app/tvar_preferences_internal.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "resources/build_variant.h"
#include "resources/contour_ranges.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_preferences {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
using namespace detail;

namespace {

// Ends the wait loop: ihand_preferences clears it on entry and sets it on Exit or a close request,
// and the loop tests it once the message in hand is served.
bool is_closed = false;

// ---------------------------------------------------------------------------
// Colour buttons: the working colour each one edits and the page it repaints.

struct ColourButton {
  int button;
  // A pointer to member, which process_pushbutton applies to WorkPrefs, so a chosen colour does
  // not reach Prefs until Apply.
  int g::Preferences::*colour;
  void (*repaint)();
};

namespace g2d = dlg::pref_graphic_2d;
namespace g3d = dlg::pref_graphic_3d;
namespace surf = dlg::pref_surface;
namespace prf = dlg::pref_profile_prf;
namespace qv = dlg::pref_quick_view;
namespace cont = dlg::pref_contour;
namespace env = dlg::pref_environment;
namespace curves = dlg::pref_profiles;

// The first row whose button matches is taken. A new colour also needs its swatch in the page's
// paint list and its member in the take_work list that Apply uses, or the choice is not shown or
// not kept.
const ColourButton kColourButtons[] = {
    {g2d::BackgroundButton, &g::Preferences::G2dBackColour, putcolorsubdialog_pref_graph2d},
    {g2d::ForegroundButton, &g::Preferences::G2dForeColour, putcolorsubdialog_pref_graph2d},
    {g2d::TitleButton, &g::Preferences::TitleColour, putcolorsubdialog_pref_graph2d},
    {g2d::LabelXButton, &g::Preferences::XLabelColour, putcolorsubdialog_pref_graph2d},
    {g2d::LabelYButton, &g::Preferences::YLabelColour, putcolorsubdialog_pref_graph2d},
    {g2d::ScaleXButton, &g::Preferences::XScaleColour, putcolorsubdialog_pref_graph2d},
    {g2d::ScaleYButton, &g::Preferences::YScaleColour, putcolorsubdialog_pref_graph2d},
    {g3d::BackgroundButton, &g::Preferences::G3dBackColour, putcolorsubdialog_pref_graph3d},
    {surf::BackgroundButton, &g::Preferences::SurfBackColour, putcolorsubdialog_pref_gr3dsurf},
    {surf::LatticeButton, &g::Preferences::SurfLatticeColour, putcolorsubdialog_pref_gr3dsurf},
    {surf::MinimumZButton, &g::Preferences::SurfMinZColour, putcolorsubdialog_pref_gr3dsurf},
    {surf::MaximumZButton, &g::Preferences::SurfMaxZColour, putcolorsubdialog_pref_gr3dsurf},
    {prf::YcalcButton, &g::Preferences::YcalcColour, putcolorsubdialog_pref_prf},
    {prf::YdifButton, &g::Preferences::YdifColour, putcolorsubdialog_pref_prf},
    {prf::ReflexionsButton, &g::Preferences::ReflColour, putcolorsubdialog_pref_prf},
    {prf::ExcludeRegionsButton, &g::Preferences::ExclRegColour, putcolorsubdialog_pref_prf},
    {qv::BackgroundButton, &g::Preferences::QvBackColour, refreshsubdialog_pref_qvprf},
    {qv::ForegroundButton, &g::Preferences::QvForeColour, refreshsubdialog_pref_qvprf},
    {cont::BackgroundButton, &g::Preferences::ContBackColour, putcolorsubdialog_pref_gr2dcont},
    {cont::ForegroundButton, &g::Preferences::ContForeColour, putcolorsubdialog_pref_gr2dcont},
    {cont::MinimumZButton, &g::Preferences::ContMinZColour, putcolorsubdialog_pref_gr2dcont},
    {cont::MaximumZButton, &g::Preferences::ContMaxZColour, putcolorsubdialog_pref_gr2dcont},
};

// Combos whose choice goes straight into the working copy: value = choice + offset.
struct ComboValue {
  int field;
  int page;
  int g::Preferences::*value;
  // Added to the 1-based choice to give the stored code; the page is filled with the opposite
  // shift.
  int offset;
};

// The line codes start at 0 while combo items start at 1: item 3 of YcalcLine is stored as 3 - 1 =
// 2, and putfieldsubdialog_pref_prf shows code 2 as item 2 + 1 = 3. Widths and contour type are
// stored as item numbers.
const ComboValue kComboValues[] = {
    {prf::YcalcWidth, prf::Id, &g::Preferences::YcalcWidth, 0},
    {prf::YdifWidth, prf::Id, &g::Preferences::YdifWidth, 0},
    {prf::ReflexionsWidth, prf::Id, &g::Preferences::ReflWidth, 0},
    {prf::YcalcLine, prf::Id, &g::Preferences::YcalcLine, -1},
    {prf::YdifLine, prf::Id, &g::Preferences::YdifLine, -1},
    {cont::Type, cont::Id, &g::Preferences::ContType, 0},
};

// The helper-program commands: string field, "Select..." button, variable.
struct Command {
  int field;
  int button;
  std::string* var;
  const char* title;
};

// The rows hold the addresses of global strings, not of copies, so writing through var changes the
// setting itself at once.
std::array<Command, 5> commands() {
  return {
      {{env::TextEditor, env::SelectTextEditor, &g::CmdEditor, "Select text editor program"},
       {env::WebNavigator, env::SelectWebNavigator, &g::CmdBrowser, "Select web navigator program"},
       {env::PdfReader, env::SelectPdfReader, &g::CmdPdfReader, "Select web navigator program"},
       {env::CifViewer, env::SelectCifViewer, &g::CmdCifViewer, "Select web navigator program"},
       {env::PsViewer, env::SelectPsViewer, &g::CmdPsViewer, "Select web navigator program"}}};
}

// A folder or a program's file whose name is longer than a name or a path
// holds here is refused, with a box that says why, and not taken: true when
// `path` is one.
bool refused(const std::string& path, const char* what) {
  const std::string why = whole_files::name_refusal(path, what);
  if (why.empty()) return false;
  io_messages::error_message(why);
  return true;
}

// Opens the colour chooser on `colour`; true when left with OK.
bool choose_colour(int& colour) {
  ui::wselectcolour1(colour);
  return ui::winfodialog(ui::ExitButton) == ui::ExitOk;
}

// Repaints from WorkPrefs and leaves the last painted page selected, so the caller must select its
// own dialog again before using it.
void repaint_all() {
  putcolorsubdialog_pref_profiles();
  putcolorsubdialog_pref_prf();
  putcolorsubdialog_pref_gr2dcont();
  putcolorsubdialog_pref_graph2d();
  putcolorsubdialog_pref_graph3d();
  putcolorsubdialog_pref_gr3dsurf();
  refreshsubdialog_pref_qvprf();
}

// Selects the page first, since the kit reads a field of the selected dialog, and leaves it
// selected. The result is the 1-based item; sel starts at 0, the value that stands for no choice.
int choice(int page, int field) {
  ui::wdialogselect(page);
  int sel = 0;
  ui::wdialoggetmenu1(field, sel);
  return sel;
}

bool checked(int page, int field) {
  ui::wdialogselect(page);
  int on = 0;
  ui::wdialoggetcheckbox(field, on);
  return on != 0;
}

// Moves the edits into Prefs by two roads: what the handlers followed is copied from WorkPrefs,
// while titles, sizes and markers are read back from their fields. WorkPrefs is left as it is, so
// further edits build on the applied ones.
void apply() {
  getfieldsubdialog_pref_profiles();
  getfieldsubdialog_pref_graph2d();
  getfieldsubdialog_pref_prf();
  g::Preferences& p = g::Prefs;
  const g::Preferences& w = WorkPrefs;
  // These members belong to pages without a reader function of their own, unlike the three pages
  // read above.
  take_work({&g::Preferences::QvBackColour, &g::Preferences::QvForeColour,
             &g::Preferences::G3dBackColour, &g::Preferences::ContBackColour,
             &g::Preferences::ContForeColour, &g::Preferences::ContMinZColour,
             &g::Preferences::ContMaxZColour, &g::Preferences::ContType,
             &g::Preferences::SurfBackColour, &g::Preferences::SurfLatticeColour,
             &g::Preferences::SurfMinZColour, &g::Preferences::SurfMaxZColour,
             &g::Preferences::SurfType});
  p.G3dTitle = text_model::cut(text_of(g3d::Id, g3d::Title), 50);
  p.ContTitle = text_model::cut(text_of(cont::Id, cont::Title), 50);
  // The earlier build neither fills nor edits the level fields, so their preferences are left as
  // they are.
  if (!build_variant::earlier) {
    p.ContLevels = w.ContLevels;
    p.ContLevelColour = w.ContLevelColour;
    ui::wdialogselect(cont::Id);
    ui::wdialoggetinteger(cont::Granularity, p.ContGranularity);
  }
  p.SurfTitle = text_model::cut(text_of(surf::Id, surf::Title), 50);
  // The suite folder and the programs' commands name a folder and files:
  // they are taken whole, and a folder past the bounds of a name is
  // refused. A command is a program and its options, and is taken as it
  // stands.
  const std::string suite = text_of(env::Id, env::SuitePath);
  if (!refused(suite, "folder")) g::SuiteDir = suite;
  for (const Command& c : commands()) *c.var = text_of(env::Id, c.field);
  // The quick-view window, when it is open, shows the new colours at its
  // next drawing; the main plot is drawn again at once.
  tvar_graphics::calc_xmaxmin();
  tvar_graphics::plot_redraw();
}

// Reads the local file into Prefs and shows the result. The two early returns, for a path that is
// refused and a file that is not there, leave Prefs, WorkPrefs and the pages untouched; past them,
// load_valuepreferences discards edits that were not applied.
void load_local() {
  // Where the current folder has no path (deeper than the system takes) or
  // the file's path is too long, nothing is looked for: a box says why.
  if (const std::string why = tvar_io_files::pref_file_refusal("local", "read"); !why.empty()) {
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1, "ERROR: " + why,
                    "Loading preferences file");
    return;
  }
  // Whatever stands at the name is read: a folder, a pipe or a link to one
  // there is refused with the reason, not taken for a missing file. A link
  // that leads to no file is no file: the box says so, under its line, and
  // the preferences stay as they are.
  const std::string path = tvar_io_files::pref_file_path("local");
  if (std::string why; !tvar_io_files::pref_file_present(path, &why)) {
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                    "ERROR: Local preferences file not found" + (why.empty() ? "" : "\r" + why),
                    "Loading preferences file");
    return;
  }
  int ierr = 0;
  std::string message;
  tvar_io_files::open_pref_file(path, ierr, message);
  // The reader's reason stands on lines of its own, between the box's two.
  if (ierr != 0) {
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                    "ERROR: Reading local preferences file.\r" + string_utilities::rtrim(message) +
                        "\rThe preferences default will be restore",
                    "Loading preferences file");
    tvar_initialize::preferences_default();
  }
  // Needed after both outcomes: without it the pages and WorkPrefs would still hold the old
  // values, and the next Apply would write these back over the ones just loaded.
  load_valuepreferences();
  tvar_graphics::plot_redraw();
}

// Takes "local" or "global". Nothing here calls apply(), so edits that still stand in WorkPrefs
// are not moved into Prefs before the file is written.
void save(const char* where) {
  // A file that cannot be named here is refused with the reason, before
  // anything is written.
  if (const std::string why = tvar_io_files::pref_file_refusal(where, "saved"); !why.empty()) {
    io_messages::error_message(why);
    return;
  }
  int ierr = 0;
  std::string message;
  tvar_io_files::save_pref_file(ierr, message, where);
  // The writer's message says which file and why, under the box's own line.
  if (ierr != 0)
    io_messages::error_message("Trouble saving preferences! Check file!\r" +
                               string_utilities::rtrim(message));
}

}  // namespace

// ---------------------------------------------------------------------------

void change_preferences() {
  // The pages are filled before the dialog is shown and before field-changed messages are turned
  // on, so the filling is not taken for the user's edits.
  ui::wdialogload(dlg::preferences::Id);
  load_valuepreferences();
  ui::wdialogselect(dlg::preferences::Id);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  // 0 means that no tab is chosen: a plot mode outside this list leaves the dialog on the tab it
  // opens with, unless the quick view is open.
  int page = 0;
  if (mode == "none") {
    page = env::Id;
  } else if (mode == "single" || mode == "multi") {
    page = g::PRFloaded ? prf::Id : g2d::Id;
  } else if (mode == "graph2dcontour") {
    page = cont::Id;
  } else if (mode == "graph3d") {
    page = g3d::Id;
  } else if (mode == "graph3dsurf") {
    page = surf::Id;
  }
  ui::wdialogselect(dlg::preferences::Id);
  // The curve and profile tabs are greyed for the contour, 3D and surface plots. This must come
  // before the quick-view test below, which replaces page and would hide the plot mode.
  if (page == cont::Id || page == g3d::Id || page == surf::Id) {
    ui::wdialogtabstate(dlg::preferences::Tabs, curves::Id, 0);
    ui::wdialogtabstate(dlg::preferences::Tabs, prf::Id, 0);
  }
  if (g::QvOpen) page = qv::Id;
  if (page) ui::wdialogsettab(dlg::preferences::Tabs, page);
  ui::wmessageenable(ui::FieldChanged, 1);
  ihand_preferences();
}

void ihand_preferences() {
  is_closed = false;
  while (!is_closed) {
    ui::wmessage(g::MsgType, g::Msg);
    // The handlers and the repaint leave one of the pages selected, so the dialog itself is
    // selected anew for each message.
    ui::wdialogselect(dlg::preferences::Id);
    // Buttons and field changes of other dialogs are not this dialog's.
    const bool own = g::Msg.win == dlg::preferences::Id;
    switch (g::MsgType) {
      case ui::PushButtonMsg:
        if (!own) break;
        if (g::Msg.value1 == dlg::preferences::Exit) {
          is_closed = true;
        } else {
          process_pushbutton();
        }
        break;
      case ui::Expose:
        repaint_all();
        tvar_graphics::plot_expose();
        break;
      case ui::CloseRequest:
        is_closed = true;
        break;
      case ui::FieldChanged:
        if (own) process_changefield();
        break;
      default:
        break;
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::wdialogselect(dlg::preferences::Id);
  ui::wdialogunload();
}

// Tries the twelve curve rows, then kComboValues, then the switch, and leaves at the first match.
// Edits go into WorkPrefs and wait for Apply, except the two environment boxes, which set their
// globals at once. A title or a size is ignored here, because apply() reads its field.
void process_changefield() {
  const int field = g::Msg.value1;
  // A message whose two values name different fields is dropped.
  if (field != g::Msg.value2) return;
  g::Preferences& w = WorkPrefs;
  for (int k = 0; k < 12; ++k) {
    const CurveRow& r = kCurveRows[k];
    g::PlotStyle& s = w.ProfStyle[k];
    if (field == r.line_type) {
      // Item 1 is stored as -1, item 2 as 0 and so on; putfieldsubdialog_pref_profiles adds the 2
      // back. Code -1 greys the width.
      s.LineType = choice(curves::Id, field) - 2;
      ui::wdialogfieldstate(r.width, s.LineType == -1 ? 0 : 1);
      return;
    }
    if (field == r.width) {
      s.LineWidth = choice(curves::Id, field);
      return;
    }
    if (field == r.match) {
      bool on = checked(curves::Id, field);
      s.MarkerMatch = on;
      // A matched marker takes the line colour now and its button is greyed. Clearing the box
      // opens the button again but keeps the colour last held.
      if (on) s.MarkerColour = s.LineColour;
      ui::wdialogfieldstate(r.marker_button, on ? 0 : 1);
      putcolorsubdialog_pref_profiles();
      return;
    }
  }
  for (const ComboValue& c : kComboValues) {
    if (c.field == field) {
      w.*c.value = choice(c.page, field) + c.offset;
      return;
    }
  }
  switch (field) {
    case curves::AllLineType: {
      int sel = choice(curves::Id, field);
      // Item 1 is the resting entry of the combo and changes nothing, and 0 is no choice.
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        // This combo has one entry more in front than the combos of the rows, so item 4 here is
        // code 4 - 3 = 1 and row item 4 - 1 = 3, which the row's own handler would also read as 3
        // - 2 = 1.
        w.ProfStyle[k].LineType = sel - 3;
        put_list(kCurveRows[k].line_type, LineTypeList, 6, sel - 1);
      }
      put_list(curves::AllLineType, AllLineTypeList, 7, 1);
      for (const CurveRow& r : kCurveRows) ui::wdialogfieldstate(r.width, sel == 2 ? 0 : 1);
      ui::wdialogfieldstate(curves::AllWidth, sel == 2 ? 0 : 1);
      return;
    }
    case curves::AllWidth: {
      int sel = choice(curves::Id, field);
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        w.ProfStyle[k].LineWidth = sel - 1;
        put_list(kCurveRows[k].width, WidthList, 5, sel - 1);
      }
      put_list(curves::AllWidth, AllWidthList, 6, 1);
      return;
    }
    case curves::AllMarker: {
      int sel = choice(curves::Id, field);
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        w.ProfStyle[k].MarkerType = sel - 1;
        put_list(kCurveRows[k].marker, MarkerList, 8, sel - 1);
      }
      put_list(curves::AllMarker, AllMarkerList, 9, 1);
      return;
    }
    case surf::Type:
      w.SurfType = choice(surf::Id, field);
      putcolorsubdialog_pref_gr3dsurf();
      return;
    case env::AlwaysSaveContext:
      g::AlwaysSaveContext = checked(env::Id, field);
      return;
    case env::UseInternalEditor:
      g::UseInternalEditor = checked(env::Id, field);
      ui::wdialogfieldstate(env::TextEditor, g::UseInternalEditor ? 0 : 1);
      ui::wdialogfieldstate(env::SelectTextEditor, g::UseInternalEditor ? 0 : 1);
      return;
    case prf::LiveReflexions:
      w.LiveRefl = checked(prf::Id, field);
      return;
    case prf::MatchForeground:
      // Matching copies the frame colour once; process_pushbutton copies it again when the frame
      // colour is edited. The box itself is read into Prefs at Apply.
      if (checked(prf::Id, field)) {
        ui::wdialogfieldstate(prf::ExcludeRegionsButton, 0);
        w.ExclRegColour = w.G2dForeColour;
        putcolorsubdialog_pref_prf();
      } else {
        ui::wdialogfieldstate(prf::ExcludeRegionsButton, 1);
      }
      return;
    case cont::Levels:
      if (build_variant::earlier) return;
      // Item n stands for n steps. The count must be set before the two calls below, which grey
      // the buttons and swatches above it.
      w.ContLevels = contour_ranges::LevelsStep * choice(cont::Id, field);
      grey_levels();
      putcolorsubdialog_pref_gr2dcont();
      return;
    default:
      return;
  }
}

// Searches the colour table, the curve rows, the level buttons and the commands, then the switch,
// and returns at the first match. Exit is served by the caller. Colours change in WorkPrefs, while
// a chosen folder or program changes its global at once.
void process_pushbutton() {
  const int button = g::Msg.value1;
  g::Preferences& w = WorkPrefs;
  for (const ColourButton& b : kColourButtons) {
    if (b.button != button) continue;
    if (choose_colour(w.*b.colour)) b.repaint();
    // The excluded regions follow the frame fill while they are matched.
    if (button == g2d::ForegroundButton && checked(prf::Id, prf::MatchForeground)) {
      w.ExclRegColour = w.G2dForeColour;
      putcolorsubdialog_pref_prf();
    }
    return;
  }
  for (int k = 0; k < 12; ++k) {
    const CurveRow& r = kCurveRows[k];
    g::PlotStyle& s = w.ProfStyle[k];
    if (button == r.line_button) {
      if (choose_colour(s.LineColour)) {
        if (s.MarkerMatch) s.MarkerColour = s.LineColour;
        putcolorsubdialog_pref_profiles();
      }
      return;
    }
    if (button == r.marker_button) {
      if (choose_colour(s.MarkerColour)) putcolorsubdialog_pref_profiles();
      return;
    }
  }
  if (!build_variant::earlier && cont::LevelButtons.holds(button)) {
    // The buttons are taken to carry consecutive identifiers: the third one lies 2 above the first
    // and edits element 2, the colour of level 3.
    if (choose_colour(w.ContLevelColour[static_cast<std::size_t>(button - cont::LevelButtons[0])]))
      putcolorsubdialog_pref_gr2dcont();
    return;
  }
  for (const Command& c : commands()) {
    if (button != c.button) continue;
    // The chooser works on a copy, so Cancel or a refused name leaves the command as it was. The
    // refusal is tested after OK, so cancelling shows no box.
    std::string name = string_utilities::rtrim(*c.var);
    ui::wselectfile2("Programs files|*.exe;*|", 168, name, c.title);
    if (ui::winfodialog(ui::ExitButton) == ui::ExitOk && !refused(name, "program")) {
      *c.var = name;
      ui::wdialogselect(env::Id);
      // The field must follow the global, because Apply reads the field back and would otherwise
      // restore the old command.
      ui::wdialogputstring(c.field, *c.var);
    }
    return;
  }
  switch (button) {
    case dlg::preferences::Apply:
      apply();
      return;
    case curves::AllLineButton: {
      // The chooser starts from the first curve's colour and edits a copy, which is spread over
      // the curves after OK.
      int c = w.ProfStyle[0].LineColour;
      if (choose_colour(c)) {
        for (g::PlotStyle& s : w.ProfStyle) {
          s.LineColour = c;
          if (s.MarkerMatch) s.MarkerColour = c;
        }
      }
      putcolorsubdialog_pref_profiles();
      return;
    }
    case curves::AllMarkerButton: {
      int c = w.ProfStyle[0].MarkerColour;
      if (choose_colour(c))
        for (g::PlotStyle& s : w.ProfStyle)
          if (!s.MarkerMatch) s.MarkerColour = c;
      putcolorsubdialog_pref_profiles();
      return;
    }
    case env::SearchSuitePath: {
      std::string dir = string_utilities::rtrim(g::SuiteDir);
      ui::wselectdir(8, dir, "Select Mondrake Directory");
      if (ui::winfodialog(ui::ExitButton) == ui::ExitOk && !refused(dir, "folder")) {
        g::SuiteDir = dir;
        ui::wdialogselect(env::Id);
        ui::wdialogputstring(env::SuitePath, g::SuiteDir);
      }
      return;
    }
    case dlg::preferences::SaveGlobal:
      save("global");
      return;
    case dlg::preferences::SaveLocal:
      save("local");
      return;
    case dlg::preferences::LoadLocal:
      load_local();
      return;
    case cont::PaletteA:
      if (build_variant::earlier) return;
      distrcolorpalettea(w.ContLevels);
      putcolorsubdialog_pref_gr2dcont();
      return;
    default:
      return;
  }
}

}  // namespace tvar_preferences
