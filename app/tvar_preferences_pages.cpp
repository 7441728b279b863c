// The pages of the Preferences dialog: filling them from the preferences,
// painting their swatches, reading them back, and palette A.

#include <algorithm>

#include "app/tvar_preferences.h"
#include "app/tvar_preferences_internal.h"
#include "resources/build_variant.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"

namespace tvar_preferences {

namespace g = tvar_param_global;
using namespace detail;

namespace detail {

void put_list_items(int field, const std::string_view* items, int count, int selected) {
  std::vector<std::string> v(items, items + count);
  ui::wdialogputmenu1(field, v, count, selected);
}

std::string text_of(int page, int field) {
  ui::wdialogselect(page);
  std::string s;
  ui::wdialoggetstring(field, s);
  return s;
}

void take_work(std::initializer_list<int g::Preferences::*> values) {
  for (int g::Preferences::*v : values) g::Prefs.*v = WorkPrefs.*v;
}

void grey_levels() {
  if (build_variant::earlier) return;
  ui::wdialogselect(125);
  const int levels = WorkPrefs.ContLevels;
  for (int k = 5; k <= 20; ++k) {
    int first = 4 * ((k - 1) / 4) + 1;  // first level of k's group of four
    ui::wdialogfieldstate(1463 + k, levels < first ? 0 : 1);
  }
}

}  // namespace detail

namespace {

// Writes a combo's choice into `target`. A combo left without a choice (the
// stored value lay outside its list) keeps the value: no code outside the
// list is ever stored.
void get_choice(int field, int& target) {
  int sel = 0;
  ui::wdialoggetmenu1(field, sel);
  if (sel > 0) target = sel;
}

void get_text(int field, std::string& target, std::size_t length) {
  std::string s;
  ui::wdialoggetstring(field, s);
  target = g::fit(s, length);
}

bool get_check(int field) {
  int on = 0;
  ui::wdialoggetcheckbox(field, on);
  return on != 0;
}

struct Swatch {
  int field;
  int g::Preferences::*colour;
};

void paint(int page, std::initializer_list<Swatch> swatches) {
  ui::wdialogselect(page);
  for (const Swatch& s : swatches) ui::wdialogcolour1(s.field, WorkPrefs.*s.colour);
}

}  // namespace

void load_valuepreferences() {
  WorkPrefs = g::Prefs;
  putfieldsubdialog_pref_env();
  putfieldsubdialog_pref_profiles();
  putcolorsubdialog_pref_profiles();
  putfieldsubdialog_pref_prf();
  putcolorsubdialog_pref_prf();
  putfieldsubdialog_pref_gr2dcont();
  putcolorsubdialog_pref_gr2dcont();
  putfieldsubdialog_pref_graph2d();
  putcolorsubdialog_pref_graph2d();
  putfieldsubdialog_pref_graph3d();
  putcolorsubdialog_pref_graph3d();
  putfieldsubdialog_pref_gr3dsurf();
  putcolorsubdialog_pref_gr3dsurf();
  refreshsubdialog_pref_qvprf();
}

// ---------------------------------------------------------------------------
// Page 118 "Environment"

void putfieldsubdialog_pref_env() {
  ui::wdialogselect(118);
  ui::wdialogputstring(1232, g::SuiteDir);
  ui::wdialogputstring(1233, g::CmdEditor);
  ui::wdialogputstring(1234, g::CmdBrowser);
  ui::wdialogputstring(1387, g::CmdPdfReader);
  ui::wdialogputstring(1389, g::CmdCifViewer);
  ui::wdialogputstring(1391, g::CmdPsViewer);
  ui::wdialogputcheckbox(1235, g::AlwaysSaveContext ? 1 : 0);
  ui::wdialogputcheckbox(1236, g::UseInternalEditor ? 1 : 0);
  ui::wdialogfieldstate(1233, g::UseInternalEditor ? 0 : 1);
  ui::wdialogfieldstate(1238, g::UseInternalEditor ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Page 116 "Profiles Data"

void putfieldsubdialog_pref_profiles() {
  ui::wdialogselect(116);
  for (int k = 0; k < 12; ++k) {
    const CurveRow& r = kCurveRows[k];
    g::PlotStyle& w = WorkPrefs.ProfStyle[k];
    put_list(r.line_type, LineTypeList, 5, w.LineType + 2);
    put_list(r.width, WidthList, 5, w.LineWidth);
    ui::wdialogfieldstate(r.width, w.LineType == -1 ? 0 : 1);
    ui::wdialogputcheckbox(r.match, w.MarkerMatch ? 1 : 0);
    if (w.MarkerMatch) {
      ui::wdialogfieldstate(r.marker_button, 0);
      w.MarkerColour = w.LineColour;
    } else {
      ui::wdialogfieldstate(r.marker_button, 1);
    }
    put_list(r.marker, MarkerList, k == 6 ? 8 : 6, g::Prefs.ProfStyle[k].MarkerType);
    ui::wdialogputinteger(r.size, g::Prefs.ProfStyle[k].MarkerSize);
  }
  put_list(1189, AllLineTypeList, 7, 1);
  put_list(1190, AllWidthList, 6, 1);
  put_list(1193, AllMarkerList, 9, 1);
}

void putcolorsubdialog_pref_profiles() {
  ui::wdialogselect(116);
  for (int k = 0; k < 12; ++k) {
    ui::wdialogcolour1(kCurveRows[k].line_swatch, WorkPrefs.ProfStyle[k].LineColour);
    ui::wdialogcolour1(kCurveRows[k].marker_swatch, WorkPrefs.ProfStyle[k].MarkerColour);
  }
}

void getfieldsubdialog_pref_profiles() {
  ui::wdialogselect(116);
  for (int k = 0; k < 12; ++k) {
    g::PlotStyle& p = g::Prefs.ProfStyle[k];
    const g::PlotStyle& w = WorkPrefs.ProfStyle[k];
    p.MarkerType = w.MarkerType;
    get_choice(kCurveRows[k].marker, p.MarkerType);
    ui::wdialoggetinteger(kCurveRows[k].size, p.MarkerSize);
    // Everything else of the row lives in the working copy.
    const int type = p.MarkerType, size = p.MarkerSize;
    p = w;
    p.MarkerType = type;
    p.MarkerSize = size;
  }
}

// ---------------------------------------------------------------------------
// Page 117 "Profile PRF"

void putfieldsubdialog_pref_prf() {
  ui::wdialogselect(117);
  if (!g::PRFloaded) {
    ui::wdialogputstring(1241, "--- No file PRF loaded --");
    ui::wdialogputstring(1240, "---");
  } else {
    const int k = g::ProfilePRFactive;
    if (k == 0)
      io_messages::fault_stop(
          "Fault: /tvar_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive=0");
    if (k > g::nperfiles || k < 0)
      io_messages::fault_stop(
          "Fault: /tvar_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive>nperfiles");
    ui::wdialogputstring(1241, g::ProfileAdd[static_cast<std::size_t>(k)].FileName);
    ui::wdialogputstring(1240, fortran_io::edit_i((k - 1) % 12 + 1, 5));
    const int state =
        g::trim(g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind) == "MONO" ? 0 : 1;
    for (int f : {1243, 1242, 1249, 1248}) ui::wdialogfieldstate(f, state);
  }
  const g::Preferences& w = WorkPrefs;
  const std::array<std::string_view, 4> solid_to_dotdash{LineTypeList[1], LineTypeList[2],
                                                         LineTypeList[3], LineTypeList[4]};
  put_list(1243, solid_to_dotdash, 4, w.YcalcLine + 1);
  put_list(1249, solid_to_dotdash, 4, w.YdifLine + 1);
  put_list(1242, WidthList, 5, w.YcalcWidth);
  put_list(1248, WidthList, 5, w.YdifWidth);
  put_list(1253, WidthList, 5, w.ReflWidth);
  put_list(1244, MarkerList, 8, g::Prefs.YcalcMarker);
  put_list(1247, MarkerList, 8, g::Prefs.YdifMarker);
  ui::wdialogputinteger(1194, g::Prefs.YcalcMarkerSize);
  ui::wdialogputinteger(1245, g::Prefs.YdifMarkerSize);
  ui::wdialogputcheckbox(1260, w.LiveRefl ? 1 : 0);
  ui::wdialogputcheckbox(1394, g::Prefs.ShowExclReg ? 1 : 0);
  ui::wdialogputcheckbox(1396, g::Prefs.ExclMatchFore ? 1 : 0);
  ui::wdialogputcheckbox(1395, g::Prefs.IgnoreExclSides ? 1 : 0);
  ui::wdialogputcheckbox(1397, g::Prefs.HideNegative ? 1 : 0);
  ui::wdialogfieldstate(1398, g::Prefs.ExclMatchFore ? 0 : 1);
}

void putcolorsubdialog_pref_prf() {
  paint(117, {{1251, &g::Preferences::YcalcColour},
              {1250, &g::Preferences::YdifColour},
              {1252, &g::Preferences::ReflColour},
              {1399, &g::Preferences::ExclRegColour}});
}

void getfieldsubdialog_pref_prf() {
  ui::wdialogselect(117);
  g::Preferences& p = g::Prefs;
  const g::Preferences& w = WorkPrefs;
  get_choice(1244, p.YcalcMarker);
  get_choice(1247, p.YdifMarker);
  ui::wdialoggetinteger(1194, p.YcalcMarkerSize);
  ui::wdialoggetinteger(1245, p.YdifMarkerSize);
  take_work({&g::Preferences::YcalcColour, &g::Preferences::YdifColour, &g::Preferences::ReflColour,
             &g::Preferences::YcalcLine, &g::Preferences::YdifLine, &g::Preferences::YcalcWidth,
             &g::Preferences::YdifWidth, &g::Preferences::ReflWidth,
             &g::Preferences::ExclRegColour});
  p.LiveRefl = w.LiveRefl;
  p.ShowExclReg = get_check(1394);
  p.ExclMatchFore = get_check(1396);
  p.IgnoreExclSides = get_check(1395);
  p.HideNegative = get_check(1397);
}

// ---------------------------------------------------------------------------
// Page 125 "Graph 2D contour"

void putfieldsubdialog_pref_gr2dcont() {
  ui::wdialogselect(125);
  ui::wdialogputstring(1286, g::Prefs.ContTitle);
  put_list(1281, ContourTypeList, 5, WorkPrefs.ContType);
  if (build_variant::earlier) return;
  // The granularity is corrected in the preferences themselves at once.
  g::Prefs.ContGranularity = std::clamp(g::Prefs.ContGranularity, 3, 50);
  WorkPrefs.ContGranularity = g::Prefs.ContGranularity;
  WorkPrefs.ContLevels = std::clamp(WorkPrefs.ContLevels, 4, 20) / 4 * 4;
  put_list(1442, ContourLevelList, 5, WorkPrefs.ContLevels / 4);
  ui::wdialogputinteger(1484, g::Prefs.ContGranularity);
  grey_levels();
}

void putcolorsubdialog_pref_gr2dcont() {
  paint(125, {{1273, &g::Preferences::ContBackColour},
              {1274, &g::Preferences::ContForeColour},
              {1275, &g::Preferences::ContMinZColour},
              {1276, &g::Preferences::ContMaxZColour}});
  if (build_variant::earlier) return;
  const int levels = WorkPrefs.ContLevels;
  for (int k = 1; k <= 20; ++k) {
    int first = 4 * ((k - 1) / 4) + 1;
    bool greyed = k > 4 && levels < first;
    ui::wdialogcolour1(1443 + k, greyed
                                     ? ui::wrgb(192, 192, 192)
                                     : WorkPrefs.ContLevelColour[static_cast<std::size_t>(k - 1)]);
  }
}

// ---------------------------------------------------------------------------
// Page 111 "Graphic 2D"

namespace {

// Position or format, font, style and size of one row of page 111.
struct TextRow {
  int position;
  int g::Preferences::*pos;
  int font;
  int g::Preferences::*font_value;
  int style;
  int g::Preferences::*style_value;
  int size;
  int g::Preferences::*size_value;
};

const TextRow kTextRows[] = {
    {1080, &g::Preferences::TitlePos, 1079, &g::Preferences::TitleFont, 1081,
     &g::Preferences::TitleStyle, 1088, &g::Preferences::TitleSize},
    {1085, &g::Preferences::XLabelPos, 1086, &g::Preferences::XLabelFont, 1087,
     &g::Preferences::XLabelStyle, 1296, &g::Preferences::XLabelSize},
    {1091, &g::Preferences::YLabelPos, 1092, &g::Preferences::YLabelFont, 1093,
     &g::Preferences::YLabelStyle, 1298, &g::Preferences::YLabelSize},
    {1302, &g::Preferences::LegendPos, 1303, &g::Preferences::LegendFont, 1295,
     &g::Preferences::LegendStyle, 1297, &g::Preferences::LegendSize},
    {1098, nullptr, 1294, &g::Preferences::XScaleFont, 1099, &g::Preferences::XScaleStyle, 1100,
     &g::Preferences::XScaleSize},
    {1103, nullptr, 1104, &g::Preferences::YScaleFont, 1105, &g::Preferences::YScaleStyle, 1304,
     &g::Preferences::YScaleSize},
};

}  // namespace

void putfieldsubdialog_pref_graph2d() {
  ui::wdialogselect(111);
  const g::Preferences& p = g::Prefs;
  ui::wdialogputstring(1301, p.TitleSingle);
  ui::wdialogputstring(1283, p.TitleMulti);
  put_list(1080, JustifyList, 4, p.TitlePos);
  put_list(1085, JustifyList, 4, p.XLabelPos);
  put_list(1091, LabelPosList, 10, p.YLabelPos);
  put_list(1302, LegendList, 4, p.LegendPos);
  for (const TextRow& r : kTextRows) {
    put_list(r.font, FontList, 4, p.*r.font_value);
    put_list(r.style, TextStyleList, 9, p.*r.style_value);
    ui::wdialogputinteger(r.size, p.*r.size_value);
  }
  // The number formats of the scales are not edited.
  ui::wdialogfieldstate(1098, 0);
  ui::wdialogfieldstate(1103, 0);
}

void putcolorsubdialog_pref_graph2d() {
  paint(111, {{1057, &g::Preferences::G2dBackColour},
              {1058, &g::Preferences::G2dForeColour},
              {1077, &g::Preferences::TitleColour},
              {1083, &g::Preferences::XLabelColour},
              {1292, &g::Preferences::YLabelColour},
              {1095, &g::Preferences::XScaleColour},
              {1101, &g::Preferences::YScaleColour}});
}

void getfieldsubdialog_pref_graph2d() {
  ui::wdialogselect(111);
  g::Preferences& p = g::Prefs;
  get_text(1301, p.TitleSingle, 50);
  get_text(1283, p.TitleMulti, 50);
  for (const TextRow& r : kTextRows) {
    if (r.pos) get_choice(r.position, p.*r.pos);
    get_choice(r.font, p.*r.font_value);
    get_choice(r.style, p.*r.style_value);
    ui::wdialoggetinteger(r.size, p.*r.size_value);
  }
  take_work({&g::Preferences::G2dBackColour, &g::Preferences::G2dForeColour,
             &g::Preferences::TitleColour, &g::Preferences::XLabelColour,
             &g::Preferences::YLabelColour, &g::Preferences::XScaleColour,
             &g::Preferences::YScaleColour});
}

// ---------------------------------------------------------------------------
// Pages 112 "Graphic 3D", 114 "Graphic 3D Surf" and 113 "QuickView PRF"

void putfieldsubdialog_pref_graph3d() {
  ui::wdialogselect(112);
  ui::wdialogputstring(1284, g::Prefs.G3dTitle);
}

void putcolorsubdialog_pref_graph3d() { paint(112, {{1073, &g::Preferences::G3dBackColour}}); }

void putfieldsubdialog_pref_gr3dsurf() {
  ui::wdialogselect(114);
  ui::wdialogputstring(1287, g::Prefs.SurfTitle);
  put_list(1222, SurfaceTypeList, 4, WorkPrefs.SurfType);
}

void putcolorsubdialog_pref_gr3dsurf() {
  paint(114, {{1061, &g::Preferences::SurfBackColour},
              {1062, &g::Preferences::SurfLatticeColour},
              {1063, &g::Preferences::SurfMinZColour},
              {1064, &g::Preferences::SurfMaxZColour}});
}

void refreshsubdialog_pref_qvprf() {
  paint(113, {{1069, &g::Preferences::QvBackColour}, {1070, &g::Preferences::QvForeColour}});
}

// ---------------------------------------------------------------------------
// Palette A

void distrcolorpalettea(int levels) {
  using Rgb = std::array<int, 3>;
  static constexpr Rgb p4[] = {{255, 255, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
  static constexpr Rgb p8[] = {{255, 255, 192}, {255, 255, 0}, {192, 255, 0}, {0, 255, 0},
                               {0, 128, 128},   {0, 0, 255},   {128, 0, 128}, {255, 0, 0}};
  static constexpr Rgb p12[] = {{255, 255, 255}, {255, 255, 162}, {255, 255, 0}, {212, 255, 0},
                                {150, 255, 0},   {0, 255, 0},     {0, 192, 64},  {0, 128, 128},
                                {0, 0, 255},     {64, 0, 192},    {128, 0, 128}, {255, 0, 0}};
  // 16 levels: the first eight of the 12-level palette, then these; 20: the
  // 16 levels, then the last four of these.
  static constexpr Rgb p16_tail[] = {{200, 193, 255}, {0, 169, 255}, {0, 0, 255},   {100, 0, 115},
                                     {170, 0, 153},   {255, 0, 137}, {100, 0, 115}, {255, 0, 0}};
  static constexpr Rgb p20_tail[] = {{170, 0, 153}, {255, 0, 137}, {100, 0, 115}, {255, 0, 0}};
  std::vector<Rgb> colours;
  switch (levels) {
    case 4:
      colours.assign(std::begin(p4), std::end(p4));
      break;
    case 8:
      colours.assign(std::begin(p8), std::end(p8));
      break;
    case 12:
      colours.assign(std::begin(p12), std::end(p12));
      break;
    case 16:
    case 20:
      colours.assign(std::begin(p12), std::begin(p12) + 8);
      colours.insert(colours.end(), std::begin(p16_tail), std::end(p16_tail));
      if (levels == 20) colours.insert(colours.end(), std::begin(p20_tail), std::end(p20_tail));
      break;
    default:
      return;
  }
  for (std::size_t k = 0; k < colours.size(); ++k)
    WorkPrefs.ContLevelColour[k] = ui::wrgb(colours[k][0], colours[k][1], colours[k][2]);
}

}  // namespace tvar_preferences
