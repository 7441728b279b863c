// The eight pages of the Preferences dialog's tab field 1075. Every swatch is
// a sunken label without text that the dialog paints; the button beside it
// opens the colour chooser. Combo boxes are filled when the page is filled.
#include "resources/contour_ranges.h"
#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

// Builds the dialog definitions for the preference pages as fixed layouts. add_preference_pages
// calls one function per page, and each of these hands the shared output list to a DialogMaker and
// then describes its fields with literal coordinates and identifiers from the page's own
// namespace. Repeated rows come from small local tables walked with a running y, so a row's fields
// keep their alignment when the row moves. The surface and contour pages share title_type_colours
// for their upper part, and only the contour page depends on which build is running.
constexpr int combo_list = 80;  // height of an open combo box with its list

// Two groups: the suite path with its search button, and the external programs. The text editor is
// written out by hand because it has an extra check box beneath it; the four other programs share
// one loop.
void environment(V& out) {
  namespace ids = dlg::pref_environment;
  DialogMaker d(out, ids::Id, "", 377, 272, style_tab_page);
  d.group(ids::SuiteGroup, " Mondrake Suite context", 6, 4, 365, 50);
  d.group(ids::UtilitiesGroup, " Program utilities", 6, 60, 365, 122);
  d.string(ids::SuitePath, "", 76, 16, 230).max(512).holds_name();
  d.label(ids::SuitePathLabel, "Path Mondrake", 12, 18, 60);
  d.button(ids::SearchSuitePath, "Search...", 312, 15, 52);
  d.check(ids::AlwaysSaveContext, "Always save context", 76, 34, 150);
  d.string(ids::TextEditor, "", 76, 74, 230).max(200).holds_name();
  d.label(ids::TextEditorLabel, "Text editor", 12, 76, 60);
  d.button(ids::SelectTextEditor, "Select...", 312, 73, 52);
  d.check(ids::UseInternalEditor, "Use internal text editor", 76, 90, 150);
  // Web navigator, PDF reader, CIF viewer, PS viewer: string, label, button.
  struct Command {
    int string, label;
    const char* text;
    int button;
  };
  // The order here is the order on the page, from top to bottom. Each entry must pair the string,
  // label and button of the same program, since nothing else ties the three identifiers together.
  const Command commands[] = {
      {ids::WebNavigator, ids::WebNavigatorLabel, "Web navigator", ids::SelectWebNavigator},
      {ids::PdfReader, ids::PdfReaderLabel, "PDF reader", ids::SelectPdfReader},
      {ids::CifViewer, ids::CifViewerLabel, "CIF viewer", ids::SelectCifViewer},
      {ids::PsViewer, ids::PsViewerLabel, "PS viewer", ids::SelectPsViewer}};
  // Rows fall at y = 106, 124, 142 and 160. The group frame ends at 60 + 122 = 182, so a fifth
  // program would need a taller group.
  int y = 106;
  for (const Command& c : commands) {
    d.string(c.string, "", 76, y, 230).max(200).holds_name();
    d.label(c.label, c.text, 12, y + 2, 60);
    // The button starts one unit above the string and the label two units below it, the same
    // offsets as in the hand-placed rows above.
    d.button(c.button, "Select...", 312, y - 1, 52);
    y += 18;
  }
}

// The two upper groups are placed by hand. The two lower ones are tables with the same columns, so
// both go through the local rows function, and their header labels use the x positions that
// function uses: 112, 180, 260 and 320.
void graphic_2d(V& out) {
  namespace ids = dlg::pref_graphic_2d;
  DialogMaker d(out, ids::Id, "", 380, 250, style_tab_page);
  d.group(ids::FrameGroup, "Frame Graph 2D", 6, 4, 180, 44);
  d.label(ids::BackgroundLabel, "Background", 12, 16, 50);
  d.button(ids::BackgroundButton, "Color", 66, 14, 36, 12);
  d.swatch(ids::BackgroundSwatch, 106, 15, 24, 10);
  d.label(ids::ForegroundLabel, "Foreground", 12, 32, 50);
  d.button(ids::ForegroundButton, "Color", 66, 30, 36, 12);
  d.swatch(ids::ForegroundSwatch, 106, 31, 24, 10);
  d.group(ids::TitleGroup, "Title graph 2D", 192, 4, 182, 44);
  d.label(ids::SingleLabel, "Single", 198, 16, 30);
  d.string(ids::Single, "", 230, 14, 138).max(50);
  d.label(ids::MultiLabel, "Multi", 198, 32, 30);
  d.string(ids::Multi, "", 230, 30, 138).max(50);

  // Rows of the two lower groups: label, colour button and swatch (or
  // none), position or format combo, font combo, style combo, size.
  struct Row {
    int label;
    const char* text;
    // A button of 0 means the row has neither colour button nor swatch, so swatch is then ignored.
    // The other identifiers are used in every row.
    int button, swatch, position, font, style, size;
    int size_min, size_max;
    bool greyed_position;
  };
  // y is taken by value, so each call starts from its own first row and moves down 16 units per
  // entry. The fields are added to the page through the captured d.
  auto rows = [&d](int y, const std::vector<Row>& list) {
    for (const Row& r : list) {
      d.label(r.label, r.text, 12, y + 2, 40);
      // Only the button is tested, so a row with a colour button must also give a valid swatch.
      // The combos have fixed x positions and stay in their columns when the colour pair is left
      // out.
      if (r.button != 0) {
        d.button(r.button, "Color", 54, y, 32, 12);
        // The swatch is 10 high beside a button of 12, so y + 1 centres it on the button.
        d.swatch(r.swatch, 88, y + 1, 20, 10);
      }
      // The reference to the new combo is kept so that it can be greyed afterwards. The same
      // column holds a position on the title and axes rows and a format on the scale rows.
      FieldRef position = d.combo(r.position, 112, y, 64, combo_list);
      if (r.greyed_position) position.greyed();
      d.combo(r.font, 180, y, 76, combo_list);
      d.combo(r.style, 260, y, 56, combo_list);
      // The size limits come from the row because they differ: 10 to 60 for the title, 1 to 40 for
      // the axis labels, 1 to 30 for the legend and the scales.
      d.integer(r.size, "", 320, y, 40).spin().range(r.size_min, r.size_max);
      y += 16;
    }
  };
  d.group(ids::TitleAxesGroup, "Title and Axes Graph 2D", 6, 52, 368, 90);
  d.label(ids::PositionLabel, "Position", 112, 64, 64);
  d.label(ids::FontLabel, "Font", 180, 64, 76);
  d.label(ids::StyleLabel, "Style", 260, 64, 56);
  d.label(ids::SizeLabel, "Size", 320, 64, 40);
  // Rows at y = 74, 90, 106 and 122, inside a group that ends at 142. The legend passes 0 for
  // button and swatch and so shows no colour choice.
  rows(74, {{ids::TitleLabel, "Title", ids::TitleButton, ids::TitleSwatch, ids::TitlePosition,
             ids::TitleFont, ids::TitleStyle, ids::TitleSize, 10, 60, false},
            {ids::LabelXLabel, "Label X", ids::LabelXButton, ids::LabelXSwatch, ids::LabelXPosition,
             ids::LabelXFont, ids::LabelXStyle, ids::LabelXSize, 1, 40, false},
            {ids::LabelYLabel, "Label Y", ids::LabelYButton, ids::LabelYSwatch, ids::LabelYPosition,
             ids::LabelYFont, ids::LabelYStyle, ids::LabelYSize, 1, 40, false},
            {ids::LegendLabel, "Legend", 0, 0, ids::LegendPosition, ids::LegendFont,
             ids::LegendStyle, ids::LegendSize, 1, 30, false}});
  d.group(ids::ScalesGroup, "Scales Graph 2D", 6, 146, 368, 60);
  d.label(ids::ScaleFormatLabel, "Format", 112, 158, 64);
  d.label(ids::ScaleFontLabel, "Font", 180, 158, 76);
  d.label(ids::ScaleStyleLabel, "Style", 260, 158, 56);
  d.label(ids::ScaleSizeLabel, "Size", 320, 158, 40);
  // Rows at y = 168 and 184, inside a group that ends at 206. Both pass true as the last value,
  // which greys their format combos.
  rows(168, {{ids::ScaleXLabel, "Scale X", ids::ScaleXButton, ids::ScaleXSwatch, ids::ScaleXFormat,
              ids::ScaleXFont, ids::ScaleXStyle, ids::ScaleXSize, 1, 30, true},
             {ids::ScaleYLabel, "Scale Y", ids::ScaleYButton, ids::ScaleYSwatch, ids::ScaleYFormat,
              ids::ScaleYFont, ids::ScaleYStyle, ids::ScaleYSize, 1, 30, true}});
}

// The type combo is added greyed here, while the surface and contour pages leave theirs enabled.
void graphic_3d(V& out) {
  namespace ids = dlg::pref_graphic_3d;
  DialogMaker d(out, ids::Id, "", 258, 238, style_tab_page);
  d.group(ids::TitleGroup, "Title for graph multi file 3D", 6, 4, 246, 30);
  d.string(ids::Title, "", 12, 16, 234).max(50);
  d.group(ids::PlotGroup, "Plot 3D", 6, 40, 246, 50);
  d.label(ids::BackgroundLabel, "Background", 12, 54, 50);
  d.button(ids::BackgroundButton, "Change", 66, 52, 40);
  d.swatch(ids::BackgroundSwatch, 110, 53, 24, 12);
  d.label(ids::TypeLabel, "Type", 12, 72, 50);
  d.combo(ids::Type, 66, 70, 120, combo_list).greyed();
}

// A single group with two colour rows, 18 units apart.
void quick_view(V& out) {
  namespace ids = dlg::pref_quick_view;
  DialogMaker d(out, ids::Id, "", 242, 215, style_tab_page);
  d.group(ids::WindowGroup, "Windowd QuickView PRF", 6, 4, 230, 52);
  d.label(ids::BackgroundLabel, "Background", 12, 18, 50);
  d.button(ids::BackgroundButton, "Change", 66, 16, 40);
  d.swatch(ids::BackgroundSwatch, 110, 17, 24, 12);
  d.label(ids::ForegroundLabel, "Foreground", 12, 36, 50);
  d.button(ids::ForegroundButton, "Change", 66, 34, 40);
  d.swatch(ids::ForegroundSwatch, 110, 35, 24, 12);
}

// Title group, type combo and four colours with "Change" buttons: the
// beginning of the surface page 114 and of the contour page 125.
struct TitleType {
  // Identifiers of the fields that both pages have in the same place. They are initialised by
  // position, so the order here must match the braces in surface and contour.
  int title_group, title, type_label, type, colour_group;
};
struct Colours {
  int label;
  const char* text;
  int button, swatch;
};

// Adds its fields to the caller's open page d. The colours parameter is a reference to an array of
// exactly four, so a table of another length does not compile; the group height of 84 is sized for
// those four rows.
void title_type_colours(DialogMaker& d, const TitleType& f, const char* title_group,
                        const char* colour_group, const Colours (&colours)[4], int group_width) {
  d.group(f.title_group, title_group, 6, 4, 368, 30);
  d.string(f.title, "", 12, 16, 356).max(50);
  d.label(f.type_label, "Type graph", 12, 42, 50);
  d.combo(f.type, 66, 40, 160, combo_list);
  // The width is the caller's choice because the contour page needs the space to the right of this
  // group for its level settings.
  d.group(f.colour_group, colour_group, 6, 58, group_width, 84);
  // Rows at y = 72, 88, 104 and 120; the group ends at 142.
  int y = 72;
  for (const Colours& c : colours) {
    d.label(c.label, c.text, 12, y + 2, 46);
    d.button(c.button, "Change", 60, y, 40);
    d.swatch(c.swatch, 104, y + 1, 24, 12);
    y += 16;
  }
}

void surface(V& out) {
  namespace ids = dlg::pref_surface;
  DialogMaker d(out, ids::Id, "", 380, 250, style_tab_page);
  const Colours colours[4] = {
      {ids::BackgroundLabel, "Background", ids::BackgroundButton, ids::BackgroundSwatch},
      {ids::LatticeLabel, "Lattice", ids::LatticeButton, ids::LatticeSwatch},
      {ids::MinimumZLabel, "Minimun Z", ids::MinimumZButton, ids::MinimumZSwatch},
      {ids::MaximumZLabel, "Maximum Z", ids::MaximumZButton, ids::MaximumZSwatch}};
  title_type_colours(d, {ids::TitleGroup, ids::Title, ids::TypeLabel, ids::Type, ids::PlotGroup},
                     "Title for graph multi file 3D surface", "Plot 3D Surface", colours, 200);
}

// Both builds get the shared title, type and colour part. The level settings on the right are
// added only when earlier is false.
void contour(V& out, bool earlier) {
  namespace ids = dlg::pref_contour;
  DialogMaker d(out, ids::Id, "", 380, 250, style_tab_page);
  const Colours colours[4] = {
      {ids::BackgroundLabel, "Background", ids::BackgroundButton, ids::BackgroundSwatch},
      {ids::ForegroundLabel, "Foreground", ids::ForegroundButton, ids::ForegroundSwatch},
      {ids::MinimumZLabel, "Minimun Z", ids::MinimumZButton, ids::MinimumZSwatch},
      {ids::MaximumZLabel, "Maximum Z", ids::MaximumZButton, ids::MaximumZSwatch}};
  // With a width of 140 the colour group ends at x = 146, clear of the level group that starts at
  // 152. The surface page, with nothing beside it, uses 200.
  title_type_colours(d, {ids::TitleGroup, ids::Title, ids::TypeLabel, ids::Type, ids::PlotGroup},
                     "Title for graph multi file 2D contour", "Plot 2D contour", colours, 140);
  // The page already holds its shared fields at this point, so the earlier build still gets a
  // usable page. Fields common to both builds must be added above this line.
  if (earlier) return;  // no level settings in the earlier build
  d.group(ids::FillGroup, "Type graph Fill Custom setting", 152, 58, 222, 186);
  d.label(ids::LevelsLabel, "# Levels", 158, 72, 36);
  d.combo(ids::Levels, 196, 70, 40, combo_list);
  d.label(ids::GranularityLabel, "Granularity", 244, 72, 44);
  // The limits come from contour_ranges and are not repeated here as numbers, so a change there
  // reaches this field as well.
  d.integer(ids::Granularity, "", 290, 70, 36)
      .spin()
      .range(contour_ranges::GranularityMin, contour_ranges::GranularityMax);
  d.button(ids::PaletteA, "Palette A", 330, 69, 40);
  // Level k: number label, swatch and button "C"; levels 1-10 in the left
  // column, 11-20 in the right one.
  for (int k = 1; k <= 20; ++k) {
    // Each level takes 76 units, from x to the end of its button at x + 76. The left column thus
    // ends at 236, before the right one starts at 264.
    int x = k <= 10 ? 160 : 264;
    // The remainder restarts the rows for the second column: level 1 and level 11 both get y = 90,
    // level 10 and level 20 both get y = 225.
    int y = 90 + 15 * ((k - 1) % 10);
    // Levels count from 1 but the identifier arrays from 0, hence k - 1. The three arrays must
    // each hold at least 20 entries in the same level order.
    d.label(ids::LevelNumbers[k - 1], std::to_string(k), x, y + 2, 14).right();
    d.swatch(ids::LevelSwatches[k - 1], x + 16, y + 1, 40, 12);
    d.button(ids::LevelButtons[k - 1], "C", x + 60, y, 16);
  }
}

// The twelve curve styles: line colour, type and width, marker colour, type
// and size, and the match box.
void profiles_data(V& out) {
  namespace ids = dlg::pref_profiles;
  DialogMaker d(out, ids::Id, "", 380, 250, style_tab_page);
  d.group(ids::NumberGroup, "#", 4, 4, 24, 226);
  d.group(ids::LineGroup, "Line preferences", 30, 4, 150, 226);
  d.group(ids::MarkerGroup, "Marker preferences", 182, 4, 160, 226);
  d.group(ids::MatchGroup, "Match", 344, 4, 32, 226);
  d.label(ids::LineTypeLabel, "Style", 86, 14, 56);
  d.label(ids::WidthLabel, "Pitch", 144, 14, 32);
  d.label(ids::MarkerLabel, "Type", 238, 14, 56);
  d.label(ids::SizeLabel, "Size", 296, 14, 40);
  d.label(ids::MatchColourLabel, "color", 346, 14, 28);
  for (int k = 0; k < 12; ++k) {
    // CurveStyleRows must have at least twelve entries. Row k carries the identifiers of the curve
    // shown as number k + 1.
    const ids::CurveStyleRow& r = ids::CurveStyleRows[k];
    // Rows run from y = 26 for curve 1 to y = 191 for curve 12, which leaves room for the "All"
    // row at 210.
    int y = 26 + 15 * k;
    d.label(r.number, std::to_string(k + 1), 8, y + 2, 16).centred();
    d.swatch(r.line_swatch, 34, y + 1, 20, 12);
    d.button(r.line_button, "Color", 56, y, 28);
    d.combo(r.line_type, 86, y, 56, combo_list);
    d.combo(r.width, 144, y, 32, combo_list);
    d.swatch(r.marker_swatch, 186, y + 1, 20, 12);
    d.button(r.marker_button, "Color", 208, y, 28);
    d.combo(r.marker, 238, y, 56, combo_list);
    d.integer(r.size, "", 296, y, 40).spin().range(1, 30);
    // The box has no text of its own; the "Match" group and its header label name the column. Its
    // size is given explicitly as 12 by 12.
    d.check(r.match, "", 354, y + 1, 12, 12);
  }
  // The closing row uses the columns of the curve rows above, but has no size field and no match
  // box.
  d.label(ids::AllLabel, "All", 8, 212, 16).centred();
  // At 50 wide from x = 34 it spans the swatch and colour button columns of the rows above, which
  // end at 84. The marker button does the same from 186 to 236.
  d.button(ids::AllLineButton, "Same color", 34, 210, 50);
  d.combo(ids::AllLineType, 86, 210, 56, combo_list);
  d.combo(ids::AllWidth, 144, 210, 32, combo_list);
  d.button(ids::AllMarkerButton, "Same color", 186, 210, 50);
  d.combo(ids::AllMarker, 238, 210, 56, combo_list);
}

// Unlike the curve rows of profiles_data, a curve here has one swatch and one colour button for
// both its line and its marker.
void profile_prf(V& out) {
  namespace ids = dlg::pref_profile_prf;
  DialogMaker d(out, ids::Id, "", 380, 250, style_tab_page);
  d.group(ids::YobsGroup, "Yobs", 6, 4, 368, 36);
  d.label(ids::ProfileNumberLabel, "Profile # :", 12, 16, 50);
  // Profile number and file name are labels, not strings, so the user can read but not edit them.
  // Both start out with empty text.
  d.label(ids::ProfileNumber, "", 64, 16, 40);
  d.label(ids::FilenameLabel, "Filename :", 12, 28, 50);
  d.label(ids::Filename, "", 64, 28, 300);
  d.group(ids::CurvesGroup, " Ycalc / Ydif preferences .", 6, 44, 368, 60);
  d.label(ids::LineLabel, "Line style", 110, 54, 60);
  d.label(ids::WidthLabel, "Pitch", 174, 54, 32);
  d.label(ids::MarkerLabel, "Marker style", 210, 54, 70);
  d.label(ids::MarkerSizeLabel, "Marker size", 284, 54, 50);
  struct Curve {
    int label;
    const char* text;
    int swatch, button, line, width, marker, size;
  };
  const Curve curves[2] = {
      {ids::YcalcLabel, "Ycalc", ids::YcalcSwatch, ids::YcalcButton, ids::YcalcLine,
       ids::YcalcWidth, ids::YcalcMarker, ids::YcalcMarkerSize},
      {ids::YdifLabel, "Ydif", ids::YdifSwatch, ids::YdifButton, ids::YdifLine, ids::YdifWidth,
       ids::YdifMarker, ids::YdifMarkerSize}};
  // Ycalc is placed at y = 66 and Ydif at 84, inside a group that ends at 104.
  int y = 66;
  for (const Curve& c : curves) {
    d.label(c.label, c.text, 12, y + 2, 40);
    d.swatch(c.swatch, 54, y + 1, 20, 12);
    d.button(c.button, "Color", 76, y, 30);
    d.combo(c.line, 110, y, 60, combo_list);
    d.combo(c.width, 174, y, 32, combo_list);
    d.combo(c.marker, 210, y, 70, combo_list);
    // Same limits, 1 to 30, as the marker sizes in profiles_data.
    d.integer(c.size, "", 284, y, 40).spin().range(1, 30);
    y += 18;
  }
  d.group(ids::ReflexionsGroup, " Reflexions preferences .", 6, 108, 368, 40);
  d.label(ids::ReflexionsLabel, "Reflexions", 12, 122, 40);
  d.swatch(ids::ReflexionsSwatch, 54, 121, 20, 12);
  d.button(ids::ReflexionsButton, "Color", 76, 120, 30);
  d.label(ids::ReflexionsWidthLabel, "Pitch", 110, 122, 30);
  d.combo(ids::ReflexionsWidth, 142, 120, 32, combo_list);
  d.check(ids::LiveReflexions, "Enable Live mode  Reflexions", 184, 121, 150);
  d.group(ids::ExcludeRegionsGroup, "Exclude regions preferences", 6, 152, 250, 64);
  d.check(ids::ShowExcludeRegions, "Show exclude regions", 12, 164, 120);
  d.swatch(ids::ExcludeRegionsSwatch, 140, 163, 20, 12);
  d.button(ids::ExcludeRegionsButton, "Color", 162, 162, 30);
  d.check(ids::MatchForeground, "Match color with foreground", 12, 180, 160);
  d.check(ids::IgnoreAtSides, "Ignore exclude region at sides", 12, 196, 160);
  d.group(ids::AxisYGroup, "Axe Y", 262, 152, 112, 64);
  d.check(ids::HideNegative, "Hide negative values", 268, 164, 100);
}

}  // namespace

// Hands the pages to out in a fixed order, the same for both builds. Only contour is told about
// the earlier build; the other seven pages do not vary.
void add_preference_pages(std::vector<DialogDef>& out, bool earlier) {
  environment(out);
  graphic_2d(out);
  graphic_3d(out);
  quick_view(out);
  surface(out);
  contour(out, earlier);
  profiles_data(out);
  profile_prf(out);
}

}  // namespace resource_dialogs::detail
