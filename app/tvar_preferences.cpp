// The Preferences dialog: opening, the wait loop, field changes and push
// buttons.

#include "app/tvar_preferences.h"

#include "app/tvar_preferences_internal.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "resources/build_variant.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "ui/ui.h"

namespace tvar_preferences {

namespace g = tvar_param_global;
using namespace detail;

namespace {

bool is_closed = false;

// ---------------------------------------------------------------------------
// Colour buttons: the working colour each one edits and the page it repaints.

struct ColourButton {
  int button;
  int g::Preferences::*colour;
  void (*repaint)();
};

const ColourButton kColourButtons[] = {
    {1059, &g::Preferences::G2dBackColour, putcolorsubdialog_pref_graph2d},
    {1060, &g::Preferences::G2dForeColour, putcolorsubdialog_pref_graph2d},
    {1078, &g::Preferences::TitleColour, putcolorsubdialog_pref_graph2d},
    {1084, &g::Preferences::XLabelColour, putcolorsubdialog_pref_graph2d},
    {1090, &g::Preferences::YLabelColour, putcolorsubdialog_pref_graph2d},
    {1096, &g::Preferences::XScaleColour, putcolorsubdialog_pref_graph2d},
    {1102, &g::Preferences::YScaleColour, putcolorsubdialog_pref_graph2d},
    {1074, &g::Preferences::G3dBackColour, putcolorsubdialog_pref_graph3d},
    {1065, &g::Preferences::SurfBackColour, putcolorsubdialog_pref_gr3dsurf},
    {1066, &g::Preferences::SurfLatticeColour, putcolorsubdialog_pref_gr3dsurf},
    {1067, &g::Preferences::SurfMinZColour, putcolorsubdialog_pref_gr3dsurf},
    {1068, &g::Preferences::SurfMaxZColour, putcolorsubdialog_pref_gr3dsurf},
    {1255, &g::Preferences::YcalcColour, putcolorsubdialog_pref_prf},
    {1254, &g::Preferences::YdifColour, putcolorsubdialog_pref_prf},
    {1256, &g::Preferences::ReflColour, putcolorsubdialog_pref_prf},
    {1398, &g::Preferences::ExclRegColour, putcolorsubdialog_pref_prf},
    {1071, &g::Preferences::QvBackColour, refreshsubdialog_pref_qvprf},
    {1072, &g::Preferences::QvForeColour, refreshsubdialog_pref_qvprf},
    {1277, &g::Preferences::ContBackColour, putcolorsubdialog_pref_gr2dcont},
    {1278, &g::Preferences::ContForeColour, putcolorsubdialog_pref_gr2dcont},
    {1279, &g::Preferences::ContMinZColour, putcolorsubdialog_pref_gr2dcont},
    {1280, &g::Preferences::ContMaxZColour, putcolorsubdialog_pref_gr2dcont},
};

// Combos whose choice goes straight into the working copy: value = choice + offset.
struct ComboValue {
  int field;
  int page;
  int g::Preferences::*value;
  int offset;
};

const ComboValue kComboValues[] = {
    {1242, 117, &g::Preferences::YcalcWidth, 0}, {1248, 117, &g::Preferences::YdifWidth, 0},
    {1253, 117, &g::Preferences::ReflWidth, 0},  {1243, 117, &g::Preferences::YcalcLine, -1},
    {1249, 117, &g::Preferences::YdifLine, -1},  {1281, 125, &g::Preferences::ContType, 0},
};

// The helper-program commands: string field, "Select..." button, variable.
struct Command {
  int field;
  int button;
  std::string* var;
  const char* title;
};

std::array<Command, 5> commands() {
  return {{{1233, 1238, &g::CmdEditor, "Select text editor program"},
           {1234, 1239, &g::CmdBrowser, "Select web navigator program"},
           {1387, 1388, &g::CmdPdfReader, "Select web navigator program"},
           {1389, 1390, &g::CmdCifViewer, "Select web navigator program"},
           {1391, 1392, &g::CmdPsViewer, "Select web navigator program"}}};
}

// Opens the colour chooser on `colour`; true when left with OK.
bool choose_colour(int& colour) {
  ui::wselectcolour1(colour);
  return ui::winfodialog(4) == 1;
}

void repaint_all() {
  putcolorsubdialog_pref_profiles();
  putcolorsubdialog_pref_prf();
  putcolorsubdialog_pref_gr2dcont();
  putcolorsubdialog_pref_graph2d();
  putcolorsubdialog_pref_graph3d();
  putcolorsubdialog_pref_gr3dsurf();
  refreshsubdialog_pref_qvprf();
}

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

void apply() {
  getfieldsubdialog_pref_profiles();
  getfieldsubdialog_pref_graph2d();
  getfieldsubdialog_pref_prf();
  g::Preferences& p = g::Prefs;
  const g::Preferences& w = WorkPrefs;
  take_work({&g::Preferences::QvBackColour, &g::Preferences::QvForeColour,
             &g::Preferences::G3dBackColour, &g::Preferences::ContBackColour,
             &g::Preferences::ContForeColour, &g::Preferences::ContMinZColour,
             &g::Preferences::ContMaxZColour, &g::Preferences::ContType,
             &g::Preferences::SurfBackColour, &g::Preferences::SurfLatticeColour,
             &g::Preferences::SurfMinZColour, &g::Preferences::SurfMaxZColour,
             &g::Preferences::SurfType});
  p.G3dTitle = g::fit(text_of(112, 1284), 50);
  p.ContTitle = g::fit(text_of(125, 1286), 50);
  if (!build_variant::earlier) {
    p.ContLevels = w.ContLevels;
    p.ContLevelColour = w.ContLevelColour;
    ui::wdialogselect(125);
    ui::wdialoggetinteger(1484, p.ContGranularity);
  }
  p.SurfTitle = g::fit(text_of(114, 1287), 50);
  g::SuiteDir = g::fit(text_of(118, 1232), 512);
  for (const Command& c : commands()) *c.var = g::fit(text_of(118, c.field), 200);
  // The quick-view window, when it is open, shows the new colours at its
  // next drawing; the main plot is drawn again at once.
  tvar_graphics::calc_xmaxmin();
  tvar_graphics::plot_redraw();
}

void load_local() {
  ui::iosdirname(g::WorkDir);
  g::WorkDir = g::fit(g::WorkDir, 250);
  const std::string path =
      g::fit(g::fit(g::trim(g::WorkDir), 180) + g::PathSep + g::trim(g::PrefFileName), 180);
  if (!ui::iosfileexists(path)) {
    ui::wmessagebox(0, 4, 1, "ERROR: Local preferences file not found", "Loading preferences file");
    return;
  }
  int ierr = 0;
  std::string message;
  tvar_io_files::open_pref_file(path, ierr, message);
  if (ierr != 0) {
    ui::wmessagebox(0, 4, 1,
                    "ERROR: Reading local preferences file.\r" + g::trim(message) +
                        "The preferences default will be restore",
                    "Loading preferences file");
    tvar_initialize::preferences_default();
  }
  load_valuepreferences();
  tvar_graphics::plot_redraw();
}

void save(const char* where) {
  int ierr = 0;
  std::string message;
  tvar_io_files::save_pref_file(ierr, message, where);
  if (ierr != 0) io_messages::error_message("Trouble saving preferences! Check file!");
}

}  // namespace

// ---------------------------------------------------------------------------

void change_preferences() {
  ui::wdialogload(115);
  load_valuepreferences();
  ui::wdialogselect(115);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  const std::string mode = g::trim(g::PlotMode);
  int page = 0;
  if (mode == "none") {
    page = 118;
  } else if (mode == "single" || mode == "multi") {
    page = g::PRFloaded ? 117 : 111;
  } else if (mode == "graph2dcontour") {
    page = 125;
  } else if (mode == "graph3d") {
    page = 112;
  } else if (mode == "graph3dsurf") {
    page = 114;
  }
  ui::wdialogselect(115);
  if (page == 125 || page == 112 || page == 114) {
    ui::wdialogtabstate(1075, 116, 0);
    ui::wdialogtabstate(1075, 117, 0);
  }
  if (g::QvOpen) page = 113;
  if (page) ui::wdialogsettab(1075, page);
  ui::wmessageenable(ui::FieldChanged, 1);
  ihand_preferences();
}

void ihand_preferences() {
  is_closed = false;
  while (!is_closed) {
    ui::wmessage(g::MsgType, g::Msg);
    ui::wdialogselect(115);
    // Buttons and field changes of other dialogs are not this dialog's.
    const bool own = g::Msg.win == 115;
    switch (g::MsgType) {
      case ui::PushButtonMsg:
        if (!own) break;
        if (g::Msg.value1 == 2) {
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
  ui::wdialogselect(115);
  ui::wdialogunload();
}

void process_changefield() {
  const int field = g::Msg.value1;
  if (field != g::Msg.value2) return;
  g::Preferences& w = WorkPrefs;
  for (int k = 0; k < 12; ++k) {
    const CurveRow& r = kCurveRows[k];
    g::PlotStyle& s = w.ProfStyle[k];
    if (field == r.line_type) {
      s.LineType = choice(116, field) - 2;
      ui::wdialogfieldstate(r.width, s.LineType == -1 ? 0 : 1);
      return;
    }
    if (field == r.width) {
      s.LineWidth = choice(116, field);
      return;
    }
    if (field == r.match) {
      bool on = checked(116, field);
      s.MarkerMatch = on;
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
    case 1189: {
      int sel = choice(116, field);
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        w.ProfStyle[k].LineType = sel - 3;
        put_list(kCurveRows[k].line_type, LineTypeList, 6, sel - 1);
      }
      put_list(1189, AllLineTypeList, 7, 1);
      for (const CurveRow& r : kCurveRows) ui::wdialogfieldstate(r.width, sel == 2 ? 0 : 1);
      ui::wdialogfieldstate(1190, sel == 2 ? 0 : 1);
      return;
    }
    case 1190: {
      int sel = choice(116, field);
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        w.ProfStyle[k].LineWidth = sel - 1;
        put_list(kCurveRows[k].width, WidthList, 5, sel - 1);
      }
      put_list(1190, AllWidthList, 6, 1);
      return;
    }
    case 1193: {
      int sel = choice(116, field);
      if (sel <= 1) return;
      for (int k = 0; k < 12; ++k) {
        w.ProfStyle[k].MarkerType = sel - 1;
        put_list(kCurveRows[k].marker, MarkerList, 8, sel - 1);
      }
      put_list(1193, AllMarkerList, 9, 1);
      return;
    }
    case 1222:
      w.SurfType = choice(114, field);
      putcolorsubdialog_pref_gr3dsurf();
      return;
    case 1235:
      g::AlwaysSaveContext = checked(118, field);
      return;
    case 1236:
      g::UseInternalEditor = checked(118, field);
      ui::wdialogfieldstate(1233, g::UseInternalEditor ? 0 : 1);
      ui::wdialogfieldstate(1238, g::UseInternalEditor ? 0 : 1);
      return;
    case 1260:
      w.LiveRefl = checked(117, field);
      return;
    case 1396:
      if (checked(117, field)) {
        ui::wdialogfieldstate(1398, 0);
        w.ExclRegColour = w.G2dForeColour;
        putcolorsubdialog_pref_prf();
      } else {
        ui::wdialogfieldstate(1398, 1);
      }
      return;
    case 1442:
      if (build_variant::earlier) return;
      w.ContLevels = 4 * choice(125, field);
      grey_levels();
      putcolorsubdialog_pref_gr2dcont();
      return;
    default:
      return;
  }
}

void process_pushbutton() {
  const int button = g::Msg.value1;
  g::Preferences& w = WorkPrefs;
  for (const ColourButton& b : kColourButtons) {
    if (b.button != button) continue;
    if (choose_colour(w.*b.colour)) b.repaint();
    // The excluded regions follow the frame fill while they are matched.
    if (button == 1060 && checked(117, 1396)) {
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
  if (!build_variant::earlier && button >= 1464 && button <= 1483) {
    if (choose_colour(w.ContLevelColour[static_cast<std::size_t>(button - 1464)]))
      putcolorsubdialog_pref_gr2dcont();
    return;
  }
  for (const Command& c : commands()) {
    if (button != c.button) continue;
    std::string name = g::fit(g::trim(*c.var), 180);
    ui::wselectfile2("Programs files|*.exe;*|", 168, name, c.title);
    if (ui::winfodialog(4) == 1) {
      *c.var = g::fit(name, 200);
      ui::wdialogselect(118);
      ui::wdialogputstring(c.field, *c.var);
    }
    return;
  }
  switch (button) {
    case 1:
      apply();
      return;
    case 1188: {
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
    case 1192: {
      int c = w.ProfStyle[0].MarkerColour;
      if (choose_colour(c))
        for (g::PlotStyle& s : w.ProfStyle)
          if (!s.MarkerMatch) s.MarkerColour = c;
      putcolorsubdialog_pref_profiles();
      return;
    }
    case 1237: {
      std::string dir = g::fit(g::trim(g::SuiteDir), 180);
      ui::wselectdir(8, dir, "Select Mondrake Directory");
      if (ui::winfodialog(4) == 1) {
        g::SuiteDir = g::fit(dir, 512);
        ui::wdialogselect(118);
        ui::wdialogputstring(1232, g::SuiteDir);
      }
      return;
    }
    case 1076:
      save("global");
      return;
    case 1321:
      save("local");
      return;
    case 1393:
      load_local();
      return;
    case 1506:
      if (build_variant::earlier) return;
      distrcolorpalettea(w.ContLevels);
      putcolorsubdialog_pref_gr2dcont();
      return;
    default:
      return;
  }
}

}  // namespace tvar_preferences
