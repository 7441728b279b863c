// Start-up configuration, plot modes and resets.

#include "state/tvar_initialize.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"

#include <cstdlib>

#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "state/io_messages.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "utilities/string_utilities.h"

namespace tvar_initialize {
namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;

namespace {

// ---------------------------------------------------------------------------
// Menu states of the mode switches. Columns: none, single, multi,
// graph2dcontour, graph3d, graph3dsurf, calculation. '+' enabled, '-'
// disabled, '.' left as it is.
enum Column { None, Single, Multi, Contour, G3d, G3dSurf, Calculation };

// Each states string is indexed directly by a Column value, so it must keep seven characters in
// the order of the enum. A new mode needs one more character in every row.
struct ModeRow {
  int id;
  const char* states;  // one character per column
  bool only_current;   // the earlier build sets no state for it
};

// Both builds grey "Scaling X" and "Open Raw Data file" outside the modes
// they work in: the raw-file command rebuilds the plot, which only the
// opening modes allow, and the X scaling's clicks are read only there.
constexpr ModeRow kModeStates[] = {
    {cmd::MenuXSpace, "+++----", false},
    {cmd::SaveBufferFile, "-++++++", false},
    {cmd::OpenPatternFile, "+++----", false},
    {cmd::OpenBufferFile, "+++----", false},
    {cmd::OpenProfileFile, "+++----", false},
    {cmd::ToDSpace, "-......", false},
    {cmd::FourierFiltering, "-++----", false},
    {cmd::Focus, "-++---+", false},
    {cmd::OpenGLModel, "--++++-", false},
    {cmd::ShowProfiles, "-++----", false},
    {cmd::MenuProfileFitting, "-+----.", false},
    {cmd::SortProfiles, "-++----", false},
    {cmd::Normalize, "--+----", false},
    {cmd::Graph2D, "---+++-", false},
    {cmd::Graph3D, "--++-+-", false},
    {cmd::Graph2DContour, "--+-++-", false},
    {cmd::AdminExcludedRegions, "-++----", false},
    {cmd::MenuSmoothing, "-++----", false},
    {cmd::DeleteProfiles, "-++----", false},
    {cmd::To2theta, "-......", false},
    {cmd::ToTof, "-......", false},
    {cmd::SaveGraphic, "-+++++-", false},
    {cmd::ToSSpace, "-......", false},
    {cmd::ChangeWavelength, "-......", false},
    {cmd::ChangeDtt, "-......", false},
    {cmd::ToQSpace, "-......", false},
    {cmd::MenuPeakDetection, "-+----.", false},
    {cmd::FittingEnable, "..----.", false},
    {cmd::FittingDisable, "..----.", false},
    {cmd::Summation, "--+----", false},
    {cmd::Difference, "--+----", false},
    {cmd::CopyProfile, "-++----", true},
    {cmd::MoveDrag, "-++----", false},
    {cmd::SelectExcludedRegions, "-++----", false},
    {cmd::MoveNormal, "-------", false},
    {cmd::ScalingY, "-++----", false},
    {cmd::MenuBackground, "-+----.", false},
    {cmd::Print, "-+++++-", false},
    {cmd::Average, "--+----", false},
    {cmd::ScalingX, "-++----", false},
    {cmd::Graph3DSurface, "--+++--", false},
    {cmd::Shift, "--+----", false},
    {cmd::OffsetAlign, "-++----", false},
    {cmd::FittingOk, "..----.", false},
    {cmd::InsertExcludedRegion, "-++----", false},
    {cmd::HklGen, "-++----", true},
    {cmd::ViewSequentialResults, "-......", false},
    {cmd::OpenRawDataFile, "+++----", false},
    {cmd::Playing, "--+----", false},
};

// States set by set_mode_calculation before its common steps. Columns:
// reset, sub-mode 0, 1, 2, 3. Enabled/disabled as above; 'c' checked,
// 'u' unchecked. Sub-mode 0 enables the Enable of profile fitting with
// those of the peak list and the background points: no other switch
// enables it, and without it profile fitting could never be entered.
struct CalcRow {
  int id;
  // Index 0 is the reset column and sub-mode n sits at index n + 1, so "-.+.." disables the item
  // on reset and enables it for sub-mode 1.
  const char* states;
  bool only_current;
};

// The sub-mode columns hold nothing but '+', 'c' and '.', so they never switch an item off; that
// is left to the reset column, applied first. For MenuPeakDetection, "u+.c." unchecks the item on
// reset, enables it for sub-mode 0 and checks it for sub-mode 2.
constexpr CalcRow kCalcStates[] = {
    {cmd::MenuProfileFitting, "u.c..", false},
    {cmd::MenuPeakDetection, "u+.c.", false},
    {cmd::MenuBackground, "u+..c", false},
    {cmd::FittingEnable, "-+...", false},
    {cmd::FittingDisable, "-.+..", false},
    {cmd::FittingClear, "-.+..", false},
    {cmd::FittingOk, "-.+..", false},
    {cmd::PeaksEnable, "-+...", false},
    {cmd::PeaksDisable, "-..+.", false},
    {cmd::PeaksAutoDetect, "-..+.", false},
    {cmd::PeaksClear, "-..+.", false},
    {cmd::PeaksInsert, "-..+.", false},
    {cmd::PeaksDelete, "-..+.", false},
    {cmd::MenuSavePeaks, "-..+.", false},
    {cmd::BackgroundEnable, "-+...", false},
    {cmd::BackgroundDisable, "-...+", false},
    {cmd::BackgroundAutoDetect, "-...+", false},
    {cmd::BackgroundClear, "-...+", false},
    {cmd::BackgroundInsert, "-...+", false},
    {cmd::BackgroundDelete, "-...+", false},
    {cmd::SaveBackground, "-...+", false},
    {cmd::HklGen, "-....", true},
};

// Enabling and checking are separate properties: 'c' does not enable an item and '-' does not
// uncheck it. A row that needs both has to get them from different columns.
void apply_state(int id, char s) {
  switch (s) {
    case '+':
      ui::wmenusetstate(id, ui::ItemEnabled, 1);
      break;
    case '-':
      ui::wmenusetstate(id, ui::ItemEnabled, 0);
      break;
    case 'c':
      ui::wmenusetstate(id, ui::ItemChecked, 1);
      break;
    case 'u':
      ui::wmenusetstate(id, ui::ItemChecked, 0);
      break;
    // '.' ends here, as would an unknown character: no call is made, so a state set by a column
    // applied earlier survives.
    default:
      break;
  }
}

void apply_mode_column(Column c) {
  for (const auto& r : kModeStates) {
    if (r.only_current && build_variant::earlier) continue;
    apply_state(r.id, r.states[c]);
  }
}

// c is used as an index without a check, so callers must pass 0 to 4.
void apply_calc_column(int c) {
  for (const auto& r : kCalcStates) {
    if (r.only_current && build_variant::earlier) continue;
    apply_state(r.id, r.states[c]);
  }
}

// The settings every switch but "none" makes besides its own.
void common_messages() {
  // The text comes from PlotMode, so a caller has to store the new name first, or the status bar
  // would show the mode being left.
  ui::windowoutstatusbar(5, g::PlotMode);
  ui::wmessageenable(ui::MouseMove, 1);
  ui::wmessageenable(ui::MouseButUp, 0);
  ui::wmessageenable(ui::MouseButDown, 1);
  ui::wcursorshape(ui::CursorNormal);
}

// Status parts 3 and 4 show the angles of a 3-D picture: a switch from one
// to a plot of another kind clears them, so that they do not stand beside
// that plot until the pointer's position takes their place.
void leave_angles(const std::string& next) {
  // The mode being left is read from PlotMode, so this must run before the new name is stored.
  // From graph3d to graph3dsurf the angles stay, from graph3d to multi both parts are blanked, and
  // from single nothing happens.
  auto turned = [](const std::string& m) { return m == "graph3d" || m == "graph3dsurf"; };
  if (!turned(string_utilities::rtrim(g::PlotMode)) || turned(next)) return;
  ui::windowoutstatusbar(3, " ");
  ui::windowoutstatusbar(4, " ");
}

// Shared by the contour and the two 3-D modes. Unlike set_mode_single and set_mode_multi, it sets
// the toolbars even when the mode does not change.
void picture_mode(const char* name, Column c, bool pointer_again) {
  leave_angles(name);
  g::PlotMode = name;
  g::MoveMode = 0;
  common_messages();
  ui::wmenutoolbar(resource_table::ToolbarMulti, 1);
  ui::wmenutoolbar(0, 4);
  if (pointer_again) ui::wcursorshape(ui::CursorNormal);
  apply_mode_column(c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration

void init_configure() {
  g::ProgName = "Tessivar-2006";
  g::Slogan1 = "a Powder Diffraction graphic tool";
  g::Slogan2 = "for Windows, Linux and MacOS";
  // The settings-file name is cut out of this text further down, so a new version number also
  // selects a new settings file.
  g::Version = build_variant::earlier ? "Version: 0.35b" : "Version: 0.36b";
  g::VersionDate = "February - 2006";
  g::WebSiteURL = "https://tessivar.example.org/";
  g::DownloadURL = "https://tessivar.example.org/download/";

  g::OsCode = ui::infoopsystem(1);
  if (g::OsCode == ui::OsUnix || g::OsCode == ui::OsWindows) {
    bool unix_host = g::OsCode == ui::OsUnix;
    g::PathSep = unix_host ? "/" : "\\";
    // Both systems get the same carriage return and line feed pair, unlike the neighbouring
    // values, which depend on unix_host.
    g::LineEnd = "\r\n";
    g::CmdEditor = unix_host ? "kwrite" : "notepad.exe";
    g::CmdExplorer = unix_host ? "konqueror" : "explorer.exe";
    g::CmdBrowser = unix_host ? "mozilla" : "C:\\Program Files\\Internet Explorer\\iexplore.exe";
    g::CmdPdfReader = unix_host ? "acroread" : "";
    g::CmdCifViewer.clear();
    g::CmdPsViewer.clear();
    g::CmdConsole = unix_host ? "konsole" : "cmd.exe";
    g::ExeRefine = unix_host ? "mdxq" : "wmdxq.exe";
    g::ExeCfgEditor = unix_host ? "cfgpad" : "cfgpad.exe";
    g::ExeStructViewer = unix_host ? "mprism" : "md_Prism.exe";
    g::ExeBondTool = unix_host ? "knotmap" : "knotmap.exe";
    g::ExeIrreps = unix_host ? "orvane" : "orvane.exe";
    g::ExeFourier = unix_host ? "densmap" : "densmap.exe";
    g::ExeIndexing = unix_host ? "dicvol04" : "wdicvol04.exe";
  } else {
    io_messages::fault_stop("Fault: Unknown Operating System");
  }

  g::ReflDlgLoaded = false;
  ui::iosdirname(g::StartDir, &g::StartDirWhy, "the start folder");

  // The name below needs one character before the point and two after it. For a point at index 10
  // the text must be at least 13 characters long, which keeps each substr within it.
  std::size_t dot = g::Version.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 2 >= g::Version.size())
    io_messages::fault_stop("Fault: /tvar_initialize/init_configure/03 bad setfilename", false);
  // "Version: 0.36b" has its point at index 10, so the pieces are "0" and "36" and the name
  // becomes "tvpref036.set". The trailing letter is not part of it.
  g::PrefFileName =
      "tvpref" + g::Version.substr(dot - 1, 1) + g::Version.substr(dot + 1, 2) + ".set";
  g::RecentFileName = "tessivar.mlf";
  // "-" is the mark menulistfileupdate tests for; entries left as empty strings would appear there
  // as enabled items without a name.
  g::RecentFiles.fill("-");
}

// A SuiteDir that already names an existing folder is kept, and the environment is consulted only
// when it does not. If neither gives a folder, the user is warned and SuiteDir ends up empty.
void init_mondrakeenv() {
  // The suite directory is used without its trailing blanks throughout, so
  // it is looked for so.
  if (!ui::iosdirexists(string_utilities::rtrim(g::SuiteDir))) {
    // getenv returns null for an unset variable, and a std::string must not be built from null,
    // hence the empty text.
    const char* env = std::getenv("MONDRAKE");
    g::SuiteDir = env ? env : "";
    if (string_utilities::rtrim(g::SuiteDir).empty() ||
        !ui::iosdirexists(string_utilities::rtrim(g::SuiteDir))) {
      ui::wmessagebox(ui::box::Ok, ui::icon::Exclamation, 1, "Mondrake path not found...",
                      "Warning");
      g::SuiteDir.clear();
    }
  }
  // Both names are cleared ahead of the early returns, so a missing folder or an unreadable
  // mondrake.dir cannot leave names from an earlier call behind.
  g::PcrFile.clear();
  g::DataFile.clear();
  if (string_utilities::rtrim(g::SuiteDir).empty()) return;

  g::SuiteDir = string_utilities::rtrim(g::SuiteDir);
  // One trailing separator is dropped because PathSep is added again when file names are built:
  // "/opt/suite/" becomes "/opt/suite", and the file below "/opt/suite/mondrake.dir".
  if (!g::SuiteDir.empty() && g::SuiteDir.substr(g::SuiteDir.size() - 1) == g::PathSep)
    g::SuiteDir.pop_back();
  std::string suite_file = string_utilities::rtrim(g::SuiteDir) + g::PathSep + "mondrake.dir";
  // A folder without this file is accepted silently; PcrFile just stays empty. An error is shown
  // only when the file exists but cannot be opened.
  if (!ui::iosfileexists(suite_file)) return;
  // Opened on a unit, so through the door for reading: a pipe or a device
  // in its place is a file that cannot be opened, never waited on or read.
  int unit = -1;
  string_utilities::get_logunit(unit);
  if (unit < 0 ||
      !string_utilities::open_unit(unit, suite_file, string_utilities::unit_access::read)) {
    io_messages::error_message("The file: mondrake.dir, cannot be opened!");
    return;
  }
  std::string first, second;
  // A result of 0 means a record was read. Both lines are required: if the first read fails the
  // second is not tried, and a file with a single line leaves PcrFile empty.
  if (string_utilities::read_record(unit, first) == 0 &&
      string_utilities::read_record(unit, second) == 0) {
    // The two lines name a folder and a control file: both are taken
    // whole, whatever their length.
    if (second.find(g::PathSep) != std::string::npos) {
      // A separator anywhere in the second line marks it as carrying its own path, so the folder
      // from the first line is ignored.
      g::PcrFile = string_utilities::rtrim(second);
    } else {
      // No separator is inserted, so the first line must end with one: "/data/" and "run.pcr" give
      // "/data/run.pcr".
      g::PcrFile = string_utilities::rtrim(first) + string_utilities::rtrim(second);
    }
  } else {
    g::PcrFile.clear();
  }
  string_utilities::close_unit(unit);
}

// ---------------------------------------------------------------------------
// Plot modes

void set_mode_none() {
  // Runs first because it sets CalcMode to 0, resets the calculation menus and, while PlotMode
  // still holds the old mode, clears the 3-D angles. It also stores "calculation" and turns mouse
  // messages on, which the lines below override; called later, it would undo them.
  set_mode_calculation(0);
  g::PlotMode = "none";
  g::MoveMode = 0;
  // Only the count is zeroed here; the records in the table keep their contents until init_val
  // flushes them.
  g::nperfiles = 0;
  g::PRFloaded = false;
  g::MixedScatVar = false;
  g::ProfilePRFactive = 0;
  g::XSpace = "----";
  g::XTitle.clear();
  g::YTitle.clear();
  ui::wcursorshape(ui::CursorNormal);
  ui::windowoutstatusbar(5, "none");
  ui::wmessageenable(ui::MouseMove, 0);
  ui::wmessageenable(ui::MouseButUp, 0);
  ui::wmessageenable(ui::MouseButDown, 0);
  ui::wmenutoolbar(resource_table::ToolbarNone, 1);
  ui::wmenutoolbar(0, 4);
  apply_mode_column(None);
}

void set_mode_single() {
  leave_angles("single");
  // The toolbars are set only on a real change of mode; entering single again leaves them as they
  // are. The test needs the old PlotMode, so it comes before the assignment.
  if (string_utilities::rtrim(g::PlotMode) != "single") {
    ui::wmenutoolbar(resource_table::ToolbarSingle, 1);
    ui::wmenutoolbar(resource_table::ToolbarView, 4);
  }
  g::PlotMode = "single";
  g::MoveMode = 0;
  // The fitting picks are dropped on each call, even when the mode was already single.
  // set_mode_multi leaves them alone.
  init_prof_fitting();
  common_messages();
  apply_mode_column(Single);
}

void set_mode_multi() {
  leave_angles("multi");
  if (string_utilities::rtrim(g::PlotMode) != "multi") {
    ui::wmenutoolbar(resource_table::ToolbarMulti, 1);
    ui::wmenutoolbar(resource_table::ToolbarView, 4);
  }
  g::PlotMode = "multi";
  g::MoveMode = 0;
  common_messages();
  apply_mode_column(Multi);
}

void set_mode_graph2dcontour() { picture_mode("graph2dcontour", Contour, false); }
// The two 3-D names must match those tested in leave_angles; with another spelling the angles
// would be cleared on a switch between these modes.
void set_mode_graph3d() { picture_mode("graph3d", G3d, true); }
void set_mode_graph3dsurf() { picture_mode("graph3dsurf", G3dSurf, true); }

void set_mode_calculation(int submode) {
  leave_angles("calculation");
  // The reset comes before the sub-mode's own column. In the opposite order it would disable what
  // that column had just enabled, and without it the items of the previous sub-mode would stay
  // active.
  apply_calc_column(0);
  g::CalcMode = submode;
  // Sub-mode 2 uses column 3. The range test keeps the index inside the five-character strings, so
  // 4 and out-of-range values get the reset states alone, though CalcMode still stores them.
  if (submode >= 0 && submode <= 3) apply_calc_column(submode + 1);
  g::PlotMode = "calculation";
  g::MoveMode = 0;
  common_messages();
  // The calculation column has '.' for the fitting, peak and background items it shares with
  // kCalcStates, so applying it last does not overwrite the sub-mode's choice.
  apply_mode_column(Calculation);
}

// ---------------------------------------------------------------------------
// Resets

void init_val() {
  g::nperfiles = 0;
  // Slots start at 1, and the loop stops at 2000, so the quick view's scratch profile in slot 2001
  // is not flushed.
  for (int k = 1; k <= g::MaxProfiles; ++k) {
    tvar_oper_profiles::flush_typebas(g::ProfileBas[k]);
    tvar_oper_profiles::flush_typeadd(g::ProfileAdd[k]);
  }
  g::PRFloaded = false;
  g::ProfilePRFactive = 0;
  g::ShowProfile.fill(true);
  g::ShowYcalc = g::ShowYdiff = g::ShowRefl = true;
  g::ShowTarget = false;
  // The menu's check mark is a separate state and has to be cleared together with ShowTarget, or
  // the two would disagree.
  ui::wmenusetstate(cmd::ViewTarget, ui::ItemChecked, 0);
  ui::windowoutstatusbar(3, " ");
  ui::windowoutstatusbar(4, " ");
  g::ShiftStepX = g::ShiftStepY = 0.f;
  g::QvOpen = false;
  g::Prefs.QvHideExcl = true;
  if (build_variant::earlier) return;
  g::NHklRefl = 0;
  if (g::HklDlgLoaded) {
    // wdialogunload takes no identifier, so the dialog must be selected first. The loaded flag
    // guards the pair and is cleared afterwards, so a second reset does not unload it again.
    ui::wdialogselect(dlg::hkl_generator::Id);
    ui::wdialogunload();
    g::HklDlgLoaded = false;
  }
  if (g::ReflDlgLoaded) {
    ui::wdialogselect(dlg::clipboard::Id);
    ui::wdialogunload();
    g::ReflDlgLoaded = false;
  }
}

void init_prof_fitting() {
  // Assigning a fresh record restores the member defaults, so the set flags become false along
  // with the coordinates.
  for (auto& b : g::FitBkg) b = g::FitPoint{};
  for (auto& p : g::FitPeaks) p = g::FitPeak{};
}

void init_mode_alignmanual() { g::AlignManual.fill(0); }

void menulistfileupdate() {
  static constexpr int items[5] = {cmd::RecentFile1, cmd::RecentFile2, cmd::RecentFile3,
                                   cmd::RecentFile4, cmd::RecentFile5};
  for (int n = 1; n <= 5; ++n) {
    // Item n shows RecentFiles[n - 1]: the third entry appears as "3. " followed by its text.
    const std::string entry = string_utilities::rtrim(g::RecentFiles[n - 1]);
    if (entry == "-") {
      ui::wmenusetstring(items[n - 1], std::to_string(n) + ". <Empty>");
      ui::wmenusetstate(items[n - 1], ui::ItemEnabled, 0);
    } else {
      ui::wmenusetstring(items[n - 1], std::to_string(n) + ". " + entry);
      ui::wmenusetstate(items[n - 1], ui::ItemEnabled, 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Default preferences

void preferences_default() {
  g::AlwaysSaveContext = false;
  g::UseInternalEditor = true;
  g::Preferences& p = g::Prefs;
  static constexpr int curve_colours[6] = {255, 16711680, 65535, 65280, 16711935, 16776960};
  for (int k = 0; k < 12; ++k) {
    g::PlotStyle& s = p.ProfStyle[k];
    // Six colours serve twelve styles, so style 7 (k = 6) repeats the colour of style 1.
    s.LineColour = curve_colours[k % 6];
    s.LineType = 0;
    s.LineWidth = 1;
    s.MarkerColour = s.LineColour;
    s.MarkerType = 2;
    s.MarkerSize = 5;
    s.MarkerMatch = true;
  }
  p.TitleSingle.clear();
  p.TitleMulti = "Plot multi file";
  p.G2dBackColour = ui::wrgb(150, 200, 150);
  p.G2dForeColour = ui::wrgb(235, 235, 235);
  p.TitlePos = 3;
  p.XLabelPos = 3;
  p.YLabelPos = 7;
  p.TitleColour = ui::wrgb(128, 0, 64);
  p.XLabelColour = ui::wrgb(0, 64, 128);
  p.YLabelColour = ui::wrgb(0, 64, 128);
  p.TitleFont = p.XLabelFont = p.YLabelFont = 1;
  p.TitleStyle = p.XLabelStyle = p.YLabelStyle = 1;
  p.TitleSize = 20;
  p.XLabelSize = 15;
  p.YLabelSize = 15;
  p.XScaleFormat = p.YScaleFormat = 0;
  p.XScaleColour = p.YScaleColour = 0;
  p.XScaleFont = p.YScaleFont = 1;
  p.XScaleStyle = p.YScaleStyle = 1;
  p.XScaleSize = p.YScaleSize = 12;
  p.LegendPos = 3;
  p.LegendFont = 1;
  p.LegendStyle = 1;
  p.LegendSize = 10;
  p.YcalcColour = 0;
  p.YdifColour = ui::wrgb(0, 0, 255);
  p.ReflColour = ui::wrgb(0, 128, 0);
  p.YcalcLine = p.YdifLine = 0;
  p.YcalcWidth = p.YdifWidth = p.ReflWidth = 1;
  p.YcalcMarker = p.YdifMarker = 2;
  p.YcalcMarkerSize = p.YdifMarkerSize = 5;
  p.LiveRefl = false;
  p.ShowExclReg = true;
  p.ExclRegColour = ui::wrgb(192, 192, 192);
  p.ExclMatchFore = true;
  p.IgnoreExclSides = false;
  p.HideNegative = true;
  p.ContTitle = "Plot 2D contour multi file";
  p.ContBackColour = ui::wrgb(214, 214, 214);
  p.ContForeColour = ui::wrgb(255, 255, 202);
  p.ContMinZColour = ui::wrgb(50, 50, 235);
  p.ContMaxZColour = ui::wrgb(235, 50, 50);
  p.ContType = 1;
  // These three settings are not part of the earlier build's preferences, so there they keep
  // whatever values they had.
  if (!build_variant::earlier) {
    p.ContLevels = 8;
    p.ContGranularity = 30;
    // All twenty colours are given although the default is 8 levels; the row count must match the
    // loop below.
    static constexpr int levels[20][3] = {
        {255, 255, 192}, {255, 255, 0}, {192, 255, 0}, {0, 255, 0},     {0, 128, 128},
        {0, 0, 255},     {128, 0, 128}, {255, 0, 0},   {200, 193, 255}, {0, 169, 255},
        {0, 0, 255},     {100, 0, 115}, {170, 0, 153}, {255, 0, 137},   {100, 0, 115},
        {255, 0, 0},     {170, 0, 153}, {255, 0, 137}, {100, 0, 115},   {255, 0, 0},
    };
    for (int k = 0; k < 20; ++k)
      p.ContLevelColour[k] = ui::wrgb(levels[k][0], levels[k][1], levels[k][2]);
  }
  p.G3dTitle = "Plot 3D multi file";
  p.G3dBackColour = ui::wrgb(220, 200, 253);
  p.SurfTitle = "Plot 3D surface multi file";
  p.SurfBackColour = ui::wrgb(193, 193, 132);
  p.SurfLatticeColour = ui::wrgb(198, 255, 198);
  p.SurfMinZColour = ui::wrgb(128, 0, 0);
  p.SurfMaxZColour = ui::wrgb(255, 255, 0);
  p.SurfType = 1;
  p.QvBackColour = ui::wrgb(164, 202, 246);
  p.QvForeColour = ui::wrgb(255, 255, 255);
  p.QvExclFillColour = ui::wrgb(192, 192, 192);
  p.QvHideExcl = true;
}

}  // namespace tvar_initialize
