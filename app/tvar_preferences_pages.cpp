// The pages of the Preferences dialog: filling them from the preferences,
// painting their swatches, reading them back, and palette A.

#include <algorithm>

#include "app/tvar_preferences.h"
#include "app/tvar_preferences_internal.h"
#include "resources/build_variant.h"
#include "resources/contour_ranges.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_preferences {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
using namespace detail;

namespace detail {

// Copies the items into strings of their own for the kit. The caller must keep count within the
// length of the list, and may pass less to offer just the first items. A selected value outside
// the list leaves the combo without a choice.
void put_list_items(int field, const std::string_view* items, int count, int selected) {
  std::vector<std::string> v(items, items + count);
  ui::wdialogputmenu1(field, v, count, selected);
}

// Leaves the page selected, so a caller that goes on with another dialog must select that one
// afterwards.
std::string text_of(int page, int field) {
  ui::wdialogselect(page);
  std::string s;
  ui::wdialoggetstring(field, s);
  return s;
}

// Takes pointers to int members, so titles and the level colours are copied by the callers
// themselves. It touches no field, and the selected page stays selected.
void take_work(std::initializer_list<int g::Preferences::*> values) {
  for (int g::Preferences::*v : values) g::Prefs.*v = WorkPrefs.*v;
}

void grey_levels() {
  if (build_variant::earlier) return;
  ui::wdialogselect(dlg::pref_contour::Id);
  const int levels = WorkPrefs.ContLevels;
  for (int k = 5; k <= 20; ++k) {
    // Buttons go by groups of four: for k = 7, (7 - 1) / 4 is 1 in whole numbers, so the group
    // starts at 5. With 8 levels the buttons 5 to 8 stay open, since 8 is not below 5, and 9 to 20
    // are greyed. Buttons 1 to 4 are left out of the loop.
    int first = 4 * ((k - 1) / 4) + 1;  // first level of k's group of four
    ui::wdialogfieldstate(dlg::pref_contour::LevelButtons[k - 1], levels < first ? 0 : 1);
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
  target = text_model::cut(s, length);
}

// Reads from the page selected by the caller, unlike checked() in the dialog's main source, which
// selects the page itself.
bool get_check(int field) {
  int on = 0;
  ui::wdialoggetcheckbox(field, on);
  return on != 0;
}

struct Swatch {
  int field;
  int g::Preferences::*colour;
};

// Paints from WorkPrefs, so colours show before Apply. The page stays selected afterwards, and
// putcolorsubdialog_pref_gr2dcont relies on this for its level swatches.
void paint(int page, std::initializer_list<Swatch> swatches) {
  ui::wdialogselect(page);
  for (const Swatch& s : swatches) ui::wdialogcolour1(s.field, WorkPrefs.*s.colour);
}

}  // namespace

// The copy comes first, because the functions below read WorkPrefs and two of them correct it.
// Fields go before swatches for the same reason: the curve page gives matched markers their line
// colour, and the contour page brings the level count into range, which decides the swatches to be
// greyed. Edits not applied are lost.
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
  // These settings are globals of their own and not members of Preferences, so they are shown from
  // there and have no working copy.
  ui::wdialogselect(dlg::pref_environment::Id);
  ui::wdialogputstring(dlg::pref_environment::SuitePath, g::SuiteDir);
  ui::wdialogputstring(dlg::pref_environment::TextEditor, g::CmdEditor);
  ui::wdialogputstring(dlg::pref_environment::WebNavigator, g::CmdBrowser);
  ui::wdialogputstring(dlg::pref_environment::PdfReader, g::CmdPdfReader);
  ui::wdialogputstring(dlg::pref_environment::CifViewer, g::CmdCifViewer);
  ui::wdialogputstring(dlg::pref_environment::PsViewer, g::CmdPsViewer);
  ui::wdialogputcheckbox(dlg::pref_environment::AlwaysSaveContext, g::AlwaysSaveContext ? 1 : 0);
  ui::wdialogputcheckbox(dlg::pref_environment::UseInternalEditor, g::UseInternalEditor ? 1 : 0);
  ui::wdialogfieldstate(dlg::pref_environment::TextEditor, g::UseInternalEditor ? 0 : 1);
  ui::wdialogfieldstate(dlg::pref_environment::SelectTextEditor, g::UseInternalEditor ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Page 116 "Profiles Data"

void putfieldsubdialog_pref_profiles() {
  ui::wdialogselect(dlg::pref_profiles::Id);
  for (int k = 0; k < 12; ++k) {
    // Marker type and size come from Prefs and the rest from WorkPrefs; after
    // load_valuepreferences has made its copy the two agree.
    const CurveRow& r = kCurveRows[k];
    g::PlotStyle& w = WorkPrefs.ProfStyle[k];
    // The stored line type runs from -1, so 2 is added to reach the 1-based items: -1 becomes item
    // 1 and 0 item 2.
    put_list(r.line_type, LineTypeList, 5, w.LineType + 2);
    put_list(r.width, WidthList, 5, w.LineWidth);
    ui::wdialogfieldstate(r.width, w.LineType == -1 ? 0 : 1);
    ui::wdialogputcheckbox(r.match, w.MarkerMatch ? 1 : 0);
    if (w.MarkerMatch) {
      ui::wdialogfieldstate(r.marker_button, 0);
      // Sets the working colour here, so that the swatch painted next and a later Apply both
      // follow the line.
      w.MarkerColour = w.LineColour;
    } else {
      ui::wdialogfieldstate(r.marker_button, 1);
    }
    put_list(r.marker, MarkerList, k == 6 ? 8 : 6, g::Prefs.ProfStyle[k].MarkerType);
    ui::wdialogputinteger(r.size, g::Prefs.ProfStyle[k].MarkerSize);
  }
  put_list(dlg::pref_profiles::AllLineType, AllLineTypeList, 7, 1);
  put_list(dlg::pref_profiles::AllWidth, AllWidthList, 6, 1);
  put_list(dlg::pref_profiles::AllMarker, AllMarkerList, 9, 1);
}

void putcolorsubdialog_pref_profiles() {
  ui::wdialogselect(dlg::pref_profiles::Id);
  for (int k = 0; k < 12; ++k) {
    ui::wdialogcolour1(kCurveRows[k].line_swatch, WorkPrefs.ProfStyle[k].LineColour);
    ui::wdialogcolour1(kCurveRows[k].marker_swatch, WorkPrefs.ProfStyle[k].MarkerColour);
  }
}

void getfieldsubdialog_pref_profiles() {
  ui::wdialogselect(dlg::pref_profiles::Id);
  for (int k = 0; k < 12; ++k) {
    g::PlotStyle& p = g::Prefs.ProfStyle[k];
    const g::PlotStyle& w = WorkPrefs.ProfStyle[k];
    // A start value for get_choice, which leaves it alone when the combo has no choice; the type
    // last set for all curves is then kept.
    p.MarkerType = w.MarkerType;
    get_choice(kCurveRows[k].marker, p.MarkerType);
    ui::wdialoggetinteger(kCurveRows[k].size, p.MarkerSize);
    // Everything else of the row lives in the working copy.
    const int type = p.MarkerType, size = p.MarkerSize;
    // The assignment overwrites the whole row, marker included, so the two values just read are
    // set aside before it and put back after it. With type 3 read and type 1 in the working copy,
    // the row would end with 1 without the next line.
    p = w;
    p.MarkerType = type;
    p.MarkerSize = size;
  }
}

// ---------------------------------------------------------------------------
// Page 117 "Profile PRF"

void putfieldsubdialog_pref_prf() {
  ui::wdialogselect(dlg::pref_profile_prf::Id);
  if (!g::PRFloaded) {
    ui::wdialogputstring(dlg::pref_profile_prf::Filename, "--- No file PRF loaded --");
    ui::wdialogputstring(dlg::pref_profile_prf::ProfileNumber, "---");
  } else {
    // The active profile counts from 1 to nperfiles. Both tests come before ProfileAdd is indexed
    // with it, and either one ends in fault_stop.
    const int k = g::ProfilePRFactive;
    if (k == 0)
      io_messages::fault_stop(
          "Fault: /tvar_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive=0");
    if (k > g::nperfiles || k < 0)
      io_messages::fault_stop(
          "Fault: /tvar_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive>nperfiles");
    ui::wdialogputstring(dlg::pref_profile_prf::Filename,
                         g::ProfileAdd[static_cast<std::size_t>(k)].FileName);
    // Numbers run from 1 to 12 and start again: profile 12 gives 11 % 12 + 1 = 12, profile 13
    // gives 12 % 12 + 1 = 1.
    ui::wdialogputstring(dlg::pref_profile_prf::ProfileNumber,
                         fortran_io::edit_i((k - 1) % 12 + 1, 5));
    // A profile of kind MONO greys the line and width combos of both curves; trailing blanks are
    // removed before the comparison.
    const int state =
        string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind) == "MONO" ? 0
                                                                                               : 1;
    for (int f : {dlg::pref_profile_prf::YcalcLine, dlg::pref_profile_prf::YcalcWidth,
                  dlg::pref_profile_prf::YdifLine, dlg::pref_profile_prf::YdifWidth})
      ui::wdialogfieldstate(f, state);
  }
  const g::Preferences& w = WorkPrefs;
  // The first entry of the common list is left out here, so item 1 is the list's second entry and
  // stands for code 0. Hence the + 1 below, where the curve page needs + 2, and the offset of -1
  // in kComboValues.
  const std::array<std::string_view, 4> solid_to_dotdash{LineTypeList[1], LineTypeList[2],
                                                         LineTypeList[3], LineTypeList[4]};
  put_list(dlg::pref_profile_prf::YcalcLine, solid_to_dotdash, 4, w.YcalcLine + 1);
  put_list(dlg::pref_profile_prf::YdifLine, solid_to_dotdash, 4, w.YdifLine + 1);
  put_list(dlg::pref_profile_prf::YcalcWidth, WidthList, 5, w.YcalcWidth);
  put_list(dlg::pref_profile_prf::YdifWidth, WidthList, 5, w.YdifWidth);
  put_list(dlg::pref_profile_prf::ReflexionsWidth, WidthList, 5, w.ReflWidth);
  // Markers, their sizes and four of the boxes are shown from Prefs, since process_changefield
  // does not store them in WorkPrefs; getfieldsubdialog_pref_prf reads the fields at Apply.
  put_list(dlg::pref_profile_prf::YcalcMarker, MarkerList, 8, g::Prefs.YcalcMarker);
  put_list(dlg::pref_profile_prf::YdifMarker, MarkerList, 8, g::Prefs.YdifMarker);
  ui::wdialogputinteger(dlg::pref_profile_prf::YcalcMarkerSize, g::Prefs.YcalcMarkerSize);
  ui::wdialogputinteger(dlg::pref_profile_prf::YdifMarkerSize, g::Prefs.YdifMarkerSize);
  ui::wdialogputcheckbox(dlg::pref_profile_prf::LiveReflexions, w.LiveRefl ? 1 : 0);
  ui::wdialogputcheckbox(dlg::pref_profile_prf::ShowExcludeRegions, g::Prefs.ShowExclReg ? 1 : 0);
  ui::wdialogputcheckbox(dlg::pref_profile_prf::MatchForeground, g::Prefs.ExclMatchFore ? 1 : 0);
  ui::wdialogputcheckbox(dlg::pref_profile_prf::IgnoreAtSides, g::Prefs.IgnoreExclSides ? 1 : 0);
  ui::wdialogputcheckbox(dlg::pref_profile_prf::HideNegative, g::Prefs.HideNegative ? 1 : 0);
  ui::wdialogfieldstate(dlg::pref_profile_prf::ExcludeRegionsButton,
                        g::Prefs.ExclMatchFore ? 0 : 1);
}

void putcolorsubdialog_pref_prf() {
  paint(dlg::pref_profile_prf::Id,
        {{dlg::pref_profile_prf::YcalcSwatch, &g::Preferences::YcalcColour},
         {dlg::pref_profile_prf::YdifSwatch, &g::Preferences::YdifColour},
         {dlg::pref_profile_prf::ReflexionsSwatch, &g::Preferences::ReflColour},
         {dlg::pref_profile_prf::ExcludeRegionsSwatch, &g::Preferences::ExclRegColour}});
}

// Reads the fields that WorkPrefs does not follow and copies the others from it. The page is
// selected once at the top, and nothing in between selects another, so the boxes at the end are
// read from the right one.
void getfieldsubdialog_pref_prf() {
  ui::wdialogselect(dlg::pref_profile_prf::Id);
  g::Preferences& p = g::Prefs;
  const g::Preferences& w = WorkPrefs;
  get_choice(dlg::pref_profile_prf::YcalcMarker, p.YcalcMarker);
  get_choice(dlg::pref_profile_prf::YdifMarker, p.YdifMarker);
  ui::wdialoggetinteger(dlg::pref_profile_prf::YcalcMarkerSize, p.YcalcMarkerSize);
  ui::wdialoggetinteger(dlg::pref_profile_prf::YdifMarkerSize, p.YdifMarkerSize);
  take_work({&g::Preferences::YcalcColour, &g::Preferences::YdifColour, &g::Preferences::ReflColour,
             &g::Preferences::YcalcLine, &g::Preferences::YdifLine, &g::Preferences::YcalcWidth,
             &g::Preferences::YdifWidth, &g::Preferences::ReflWidth,
             &g::Preferences::ExclRegColour});
  p.LiveRefl = w.LiveRefl;
  p.ShowExclReg = get_check(dlg::pref_profile_prf::ShowExcludeRegions);
  p.ExclMatchFore = get_check(dlg::pref_profile_prf::MatchForeground);
  p.IgnoreExclSides = get_check(dlg::pref_profile_prf::IgnoreAtSides);
  p.HideNegative = get_check(dlg::pref_profile_prf::HideNegative);
}

// ---------------------------------------------------------------------------
// Page 125 "Graph 2D contour"

void putfieldsubdialog_pref_gr2dcont() {
  ui::wdialogselect(dlg::pref_contour::Id);
  ui::wdialogputstring(dlg::pref_contour::Title, g::Prefs.ContTitle);
  put_list(dlg::pref_contour::Type, ContourTypeList, 5, WorkPrefs.ContType);
  if (build_variant::earlier) return;
  // The granularity is corrected in the preferences themselves at once.
  g::Prefs.ContGranularity = contour_ranges::granularity(g::Prefs.ContGranularity);
  WorkPrefs.ContGranularity = g::Prefs.ContGranularity;
  // The level count is corrected in the working copy alone and reaches Prefs at Apply, unlike the
  // granularity above. It must be in range before the combo item is worked out from it.
  WorkPrefs.ContLevels = contour_ranges::levels(WorkPrefs.ContLevels);
  // The combo offers one item per step from LevelsMin to LevelsMax. If the limits or the list
  // change apart from each other, the build stops here instead of showing the wrong count; with a
  // step of 4, 12 levels would be item 12 / 4 = 3.
  static_assert(ContourLevelList.size() == contour_ranges::LevelsMax / contour_ranges::LevelsStep &&
                contour_ranges::LevelsMin == contour_ranges::LevelsStep);
  put_list(dlg::pref_contour::Levels, ContourLevelList, 5,
           WorkPrefs.ContLevels / contour_ranges::LevelsStep);
  ui::wdialogputinteger(dlg::pref_contour::Granularity, g::Prefs.ContGranularity);
  grey_levels();
}

void putcolorsubdialog_pref_gr2dcont() {
  paint(dlg::pref_contour::Id,
        {{dlg::pref_contour::BackgroundSwatch, &g::Preferences::ContBackColour},
         {dlg::pref_contour::ForegroundSwatch, &g::Preferences::ContForeColour},
         {dlg::pref_contour::MinimumZSwatch, &g::Preferences::ContMinZColour},
         {dlg::pref_contour::MaximumZSwatch, &g::Preferences::ContMaxZColour}});
  if (build_variant::earlier) return;
  const int levels = WorkPrefs.ContLevels;
  for (int k = 1; k <= 20; ++k) {
    int first = 4 * ((k - 1) / 4) + 1;
    // The same groups of four as in grey_levels, so that a greyed button has a grey swatch. With
    // 12 levels, k = 13 opens the group that starts at 13 and turns grey, while k = 12 belongs to
    // the one from 9 and keeps its colour. The stored colour is not touched and shows again when
    // the count is raised.
    bool greyed = k > 4 && levels < first;
    ui::wdialogcolour1(dlg::pref_contour::LevelSwatches[k - 1],
                       greyed ? ui::wrgb(192, 192, 192)
                              : WorkPrefs.ContLevelColour[static_cast<std::size_t>(k - 1)]);
  }
}

// ---------------------------------------------------------------------------
// Page 111 "Graphic 2D"

namespace {

// Position or format, font, style and size of one row of page 111.
struct TextRow {
  int position;
  // Null for the two scale rows, whose first field is a number format that is not read back.
  int g::Preferences::*pos;
  int font;
  int g::Preferences::*font_value;
  int style;
  int g::Preferences::*style_value;
  int size;
  int g::Preferences::*size_value;
};

// Serves both directions: the fill writes font, style and size from these rows, and the reader
// takes them back. The positions are filled apart, because their option lists are not the same for
// all rows.
const TextRow kTextRows[] = {
    {dlg::pref_graphic_2d::TitlePosition, &g::Preferences::TitlePos,
     dlg::pref_graphic_2d::TitleFont, &g::Preferences::TitleFont, dlg::pref_graphic_2d::TitleStyle,
     &g::Preferences::TitleStyle, dlg::pref_graphic_2d::TitleSize, &g::Preferences::TitleSize},
    {dlg::pref_graphic_2d::LabelXPosition, &g::Preferences::XLabelPos,
     dlg::pref_graphic_2d::LabelXFont, &g::Preferences::XLabelFont,
     dlg::pref_graphic_2d::LabelXStyle, &g::Preferences::XLabelStyle,
     dlg::pref_graphic_2d::LabelXSize, &g::Preferences::XLabelSize},
    {dlg::pref_graphic_2d::LabelYPosition, &g::Preferences::YLabelPos,
     dlg::pref_graphic_2d::LabelYFont, &g::Preferences::YLabelFont,
     dlg::pref_graphic_2d::LabelYStyle, &g::Preferences::YLabelStyle,
     dlg::pref_graphic_2d::LabelYSize, &g::Preferences::YLabelSize},
    {dlg::pref_graphic_2d::LegendPosition, &g::Preferences::LegendPos,
     dlg::pref_graphic_2d::LegendFont, &g::Preferences::LegendFont,
     dlg::pref_graphic_2d::LegendStyle, &g::Preferences::LegendStyle,
     dlg::pref_graphic_2d::LegendSize, &g::Preferences::LegendSize},
    {dlg::pref_graphic_2d::ScaleXFormat, nullptr, dlg::pref_graphic_2d::ScaleXFont,
     &g::Preferences::XScaleFont, dlg::pref_graphic_2d::ScaleXStyle, &g::Preferences::XScaleStyle,
     dlg::pref_graphic_2d::ScaleXSize, &g::Preferences::XScaleSize},
    {dlg::pref_graphic_2d::ScaleYFormat, nullptr, dlg::pref_graphic_2d::ScaleYFont,
     &g::Preferences::YScaleFont, dlg::pref_graphic_2d::ScaleYStyle, &g::Preferences::YScaleStyle,
     dlg::pref_graphic_2d::ScaleYSize, &g::Preferences::YScaleSize},
};

}  // namespace

// Shows Prefs, not WorkPrefs, as the texts and combos of this page are not followed while they are
// edited; getfieldsubdialog_pref_graph2d reads them at Apply.
void putfieldsubdialog_pref_graph2d() {
  ui::wdialogselect(dlg::pref_graphic_2d::Id);
  const g::Preferences& p = g::Prefs;
  ui::wdialogputstring(dlg::pref_graphic_2d::Single, p.TitleSingle);
  ui::wdialogputstring(dlg::pref_graphic_2d::Multi, p.TitleMulti);
  put_list(dlg::pref_graphic_2d::TitlePosition, JustifyList, 4, p.TitlePos);
  put_list(dlg::pref_graphic_2d::LabelXPosition, JustifyList, 4, p.XLabelPos);
  put_list(dlg::pref_graphic_2d::LabelYPosition, LabelPosList, 10, p.YLabelPos);
  put_list(dlg::pref_graphic_2d::LegendPosition, LegendList, 4, p.LegendPos);
  for (const TextRow& r : kTextRows) {
    put_list(r.font, FontList, 4, p.*r.font_value);
    put_list(r.style, TextStyleList, 9, p.*r.style_value);
    ui::wdialogputinteger(r.size, p.*r.size_value);
  }
  // The number formats of the scales are not edited.
  ui::wdialogfieldstate(dlg::pref_graphic_2d::ScaleXFormat, 0);
  ui::wdialogfieldstate(dlg::pref_graphic_2d::ScaleYFormat, 0);
}

void putcolorsubdialog_pref_graph2d() {
  paint(dlg::pref_graphic_2d::Id,
        {{dlg::pref_graphic_2d::BackgroundSwatch, &g::Preferences::G2dBackColour},
         {dlg::pref_graphic_2d::ForegroundSwatch, &g::Preferences::G2dForeColour},
         {dlg::pref_graphic_2d::TitleSwatch, &g::Preferences::TitleColour},
         {dlg::pref_graphic_2d::LabelXSwatch, &g::Preferences::XLabelColour},
         {dlg::pref_graphic_2d::LabelYSwatch, &g::Preferences::YLabelColour},
         {dlg::pref_graphic_2d::ScaleXSwatch, &g::Preferences::XScaleColour},
         {dlg::pref_graphic_2d::ScaleYSwatch, &g::Preferences::YScaleColour}});
}

void getfieldsubdialog_pref_graph2d() {
  ui::wdialogselect(dlg::pref_graphic_2d::Id);
  g::Preferences& p = g::Prefs;
  get_text(dlg::pref_graphic_2d::Single, p.TitleSingle, 50);
  get_text(dlg::pref_graphic_2d::Multi, p.TitleMulti, 50);
  for (const TextRow& r : kTextRows) {
    // The test is needed because a null member pointer must not be applied; the scale rows skip
    // this step and go on with the font.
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
  ui::wdialogselect(dlg::pref_graphic_3d::Id);
  ui::wdialogputstring(dlg::pref_graphic_3d::Title, g::Prefs.G3dTitle);
}

void putcolorsubdialog_pref_graph3d() {
  paint(dlg::pref_graphic_3d::Id,
        {{dlg::pref_graphic_3d::BackgroundSwatch, &g::Preferences::G3dBackColour}});
}

// The title comes from Prefs and the type from WorkPrefs, where process_changefield puts a new
// choice; apply() takes both back.
void putfieldsubdialog_pref_gr3dsurf() {
  ui::wdialogselect(dlg::pref_surface::Id);
  ui::wdialogputstring(dlg::pref_surface::Title, g::Prefs.SurfTitle);
  put_list(dlg::pref_surface::Type, SurfaceTypeList, 4, WorkPrefs.SurfType);
}

void putcolorsubdialog_pref_gr3dsurf() {
  paint(dlg::pref_surface::Id,
        {{dlg::pref_surface::BackgroundSwatch, &g::Preferences::SurfBackColour},
         {dlg::pref_surface::LatticeSwatch, &g::Preferences::SurfLatticeColour},
         {dlg::pref_surface::MinimumZSwatch, &g::Preferences::SurfMinZColour},
         {dlg::pref_surface::MaximumZSwatch, &g::Preferences::SurfMaxZColour}});
}

// The dialog handles two colours here and no text or combo, so one function both fills and
// repaints the page, and load_valuepreferences calls no other for it.
void refreshsubdialog_pref_qvprf() {
  paint(dlg::pref_quick_view::Id,
        {{dlg::pref_quick_view::BackgroundSwatch, &g::Preferences::QvBackColour},
         {dlg::pref_quick_view::ForegroundSwatch, &g::Preferences::QvForeColour}});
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
  // Collected first and written at the end, so that a level count without a palette returns before
  // WorkPrefs is touched.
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
      // The end of the range is not taken, so this copies entries 0 to 7. The tail adds 8 for a
      // total of 16, and for 20 levels the second tail adds 4 more.
      colours.assign(std::begin(p12), std::begin(p12) + 8);
      colours.insert(colours.end(), std::begin(p16_tail), std::end(p16_tail));
      if (levels == 20) colours.insert(colours.end(), std::begin(p20_tail), std::end(p20_tail));
      break;
    default:
      return;
  }
  // The palette's size is the level count, so 8 levels set elements 0 to 7 and the colours above
  // them stay as they were. The caller repaints the swatches.
  for (std::size_t k = 0; k < colours.size(); ++k)
    WorkPrefs.ContLevelColour[k] = ui::wrgb(colours[k][0], colours[k][1], colours[k][2]);
}

}  // namespace tvar_preferences
