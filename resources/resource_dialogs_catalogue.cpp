// The program's own dialogs (all but the Preferences pages): titles, sizes
// and fields in table order. Positions are our layout in dialog units.
#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

// Red, green and blue, in the order that text_colour() takes them.
constexpr int blue[] = {0, 0, 255};
constexpr int dark_red[] = {191, 0, 0};

// The row template of a grid that offers profiles to choose.
void profile_chooser_row(V& out, int id, int filename, int type, int select) {
  // Each column starts where the one before it ends: 0 + 140 = 140, 140 + 30 = 170. The three
  // fields match the three columns that the grids using these templates ask for, so a field added
  // here needs a new column count there. The width of 1000 is the same for all row templates,
  // whatever their columns need.
  DialogMaker d(out, id, "", 1000, 16, style_row_template);
  d.string(filename, "Filename", 0, 0, 140).read_only();
  d.string(type, "Type", 140, 0, 30).read_only();
  d.check(select, "Sel", 170, 0, 20, 12);
}

// Row templates of grids: never shown, one field per column.
void row_templates(V& out) {
  {
    namespace ids = dlg::show_profiles_row;
    // Four fields for the four columns of the show_profiles grid, at 0, 120, 150 and 175. The show
    // box can be changed, while the three texts are read-only.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 120).read_only();
    d.string(ids::Type, "Type", 120, 0, 30).read_only();
    d.check(ids::Show, "Show", 150, 0, 25, 12);
    // The title is limited to 135 characters, a limit that the other title columns do not set.
    d.string(ids::Title, "Title", 175, 0, 200).read_only().max(135);
  }
  {
    namespace ids = dlg::convert_xspace_row;
    // Lambda 1 is the one column that can be edited. The formats are Fortran edit descriptors:
    // F10.4 means ten characters with four decimals, so 1.5406 is padded with four blanks on the
    // left.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 110).read_only();
    d.real(ids::Lambda1, "Lambda 1", 110, 0, 50).format("(F10.4)");
    d.real(ids::Lambda2, "Lambda 2", 160, 0, 50).read_only().format("(F10.4)");
  }
  // The constructor alone adds the dialog, so a temporary maker is enough for a template without
  // fields. It serves the hidden grid of show_profiles, which has no columns either.
  DialogMaker(out, dlg::show_profiles_hidden_row::Id, "", 1000, 16, style_row_template);
  {
    namespace ids = dlg::fitting_peaks_row;
    // Nine fields for the nine columns of the peaks grid. A check box of 25 and a value of 50
    // alternate, so pairs start every 75 units: 0, 75, 150 and 225. The ninth field, the check box
    // at 300, has no value beside it.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.check(ids::Label1, "Label", 0, 0, 25, 12);
    d.real(ids::Position, "Position", 25, 0, 50).format("(F10.2)");
    d.check(ids::Label2, "Label", 75, 0, 25, 12);
    d.real(ids::Intensity, "Intensity", 100, 0, 50).format("(F10.2)");
    d.check(ids::Label3, "Label", 150, 0, 25, 12);
    // The two shift columns show three decimals, where position and intensity show two.
    d.real(ids::ShiftFwhm, "Shift FWHM", 175, 0, 50).format("(F10.3)");
    d.check(ids::Label4, "Label", 225, 0, 25, 12);
    d.real(ids::ShiftEta, "Shift ETA", 250, 0, 50).format("(F10.3)");
    d.check(ids::Label5, "Label", 300, 0, 25, 12);
  }
  {
    namespace ids = dlg::delete_profiles_row;
    // Five columns, of which the Del box is the one the user can change. Widths of 110, 20, 30 and
    // 40 place the later columns at 110, 130, 160 and 200.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 110).read_only();
    d.check(ids::Delete, "Del", 110, 0, 20, 12);
    d.string(ids::Type, "Type", 130, 0, 30).read_only();
    d.string(ids::ScatVar, "Scat Var", 160, 0, 40).read_only();
    d.string(ids::Title, "Title", 200, 0, 200).read_only();
  }
  {
    namespace ids = dlg::summation_row;
    // Four columns. The point count is an integer field rather than a string, though it is
    // read-only like the file name and type beside it.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 100).read_only();
    d.string(ids::Type, "Type", 100, 0, 30).read_only();
    d.integer(ids::Points, "Pts", 130, 0, 30).read_only();
    d.check(ids::Select, "Sel", 160, 0, 20, 12);
  }
  {
    namespace ids = dlg::convert_tof_row;
    // Three columns, like convert_xspace_row and with the same widths, but without formats on the
    // two values.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 110);
    d.real(ids::Dtt1, "dtt1", 110, 0, 50);
    d.real(ids::Dtt2, "dtt2", 160, 0, 50);
  }
  {
    namespace ids = dlg::sort_profiles_row;
    // Temperature and Custom can be edited, the file name and title cannot. The two values differ
    // in precision: two decimals for the temperature, one for the custom field.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 100).read_only();
    d.string(ids::Title, "Title", 100, 0, 110).read_only();
    d.real(ids::Temperature, "Temp", 210, 0, 40).format("(F8.2)");
    d.real(ids::Custom, "Custom", 250, 0, 40).format("(F8.1)");
  }
  {
    namespace ids = dlg::add_excluded_region_row;
    // Same columns and widths as profile_chooser_row() gives, but written out here, so a change
    // made in that helper does not reach this template.
    DialogMaker d(out, ids::Id, "", 1000, 16, style_row_template);
    d.string(ids::Filename, "Filename", 0, 0, 140).read_only();
    d.string(ids::Type, "Type", 140, 0, 30).read_only();
    d.check(ids::Select, "Sel", 170, 0, 20, 12);
  }
  // Filename, Type and Sel: the profile choosers of dialogs 105, 152 and 154.
  profile_chooser_row(out, dlg::offset_align_row::Id, dlg::offset_align_row::Filename,
                      dlg::offset_align_row::Type, dlg::offset_align_row::Select);
  // The helper takes four plain int ids. The compiler would not notice two of them swapped, so
  // keep the order dialog, file name, type, select.
  profile_chooser_row(out, dlg::scaling_y_row::Id, dlg::scaling_y_row::Filename,
                      dlg::scaling_y_row::Type, dlg::scaling_y_row::Select);
  profile_chooser_row(out, dlg::scaling_x_row::Id, dlg::scaling_x_row::Filename,
                      dlg::scaling_x_row::Type, dlg::scaling_x_row::Select);
}

// The texts of one author block of the About dialog: name, two institution
// lines and the address.
struct Author {
  // Plain pointers to string literals, which live as long as the program, so nothing here is owned
  // or freed. The entries are filled by position: name, two lines, address.
  const char *name_text, *line1, *line2, *address_text;
};

void about(V& out) {
  namespace ids = dlg::about;
  DialogMaker d(out, ids::Id, "About...", 350, 164, style_dialog_no_close);
  // The program name and the version are created with empty text; the table fixes just their ids
  // and places.
  d.label(ids::ProgramName, "", 36, 8, 300, 10);
  d.label(ids::Version, "", 36, 20, 300, 8);
  d.picture(ids::Icon, ss_icon, 8, 6, 21, 20);
  d.group(ids::AuthorsGroup, "Authors:", 6, 32, 338, 104);
  const Author authors[] = {
      {"Tessivar development team", "Powder diffraction tools", "Mondrake suite",
       "tessivar@example.org"},
      {"Graphics and dialogs", "Plotting and 3-D views", "Mondrake suite", "graphics@example.org"},
      {"Data formats", "Instrument and laboratory files", "Mondrake suite", "formats@example.org"},
      {"Crystallography library", "Space groups and reflections", "Mondrake suite",
       "crystallography@example.org"},
  };
  // Entry k of this table of ids goes with entry k of authors, so both need at least four entries
  // and the same order.
  const auto& fields = ids::Authors;
  // Lays the blocks out two by two: k = 0 goes to (14, 44), 1 to (180, 44), 2 to (14, 90) and 3 to
  // (180, 90).
  auto place = [](int k, int& x, int& y) {
    x = k % 2 == 0 ? 14 : 180;
    y = k < 2 ? 44 : 90;
  };
  // Names, institutions, "E-mail:" labels and addresses, each kind in turn.
  for (int k = 0; k < 4; ++k) {
    // Left unset because place() writes both through its references before they are read.
    int x, y;
    place(k, x, y);
    d.label(fields[k].name, authors[k].name_text, x, y, 156).text_colour(blue[0], blue[1], blue[2]);
  }
  // The institution lines follow the name at steps of 9 units. For k = 2 the name stands at y = 90
  // and the two lines at 99 and 108.
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(fields[k].institution1, authors[k].line1, x, y + 9, 156);
    d.label(fields[k].institution2, authors[k].line2, x, y + 18, 156);
  }
  // The loops are kept apart because fields are stored in the order of the calls. Merging them
  // would leave the same picture on the screen but change the table order.
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(fields[k].email_label, "E-mail:", x, y + 27, 28);
  }
  // The address shares the row of its "E-mail:" label. That label is 28 wide, so starting at x +
  // 30 leaves a gap of 2, and 30 + 126 gives the block width of 156 again. For k = 1 the address
  // stands at (210, 117).
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(fields[k].address, authors[k].address_text, x + 30, y + 27, 126)
        .text_colour(dark_red[0], dark_red[1], dark_red[2]);
  }
  d.label(ids::Credit, "Windows, dialogs and graphics by Qt 6, texts by HarfBuzz", 6, 143, 280, 12)
      .sunken()
      .centred()
      .text_colour(blue[0], blue[1], blue[2]);
  // Placed at 352, 352 in a dialog of 350 by 164, so it lies outside and is not seen. The field
  // still exists and can be found by its id.
  d.picture(ids::HiddenPicture, ss_icon, 352, 352, 21, 20);
  d.button(ids::Ok, "OK", 294, 142, 50).default_button();
}

// Each block below has its own alias called ids and its own maker called d. The braces are needed,
// as they end both before the next dialog reuses the names.
void files_and_formats(V& out) {
  {
    namespace ids = dlg::data_format;
    DialogMaker d(out, ids::Id, "Format of the data file", 145, 197);
    d.group(ids::FormatGroup, "Format of data file:", 6, 4, 133, 166);
    d.button(ids::Ok, "OK", 14, 176, 50).default_button();
    d.button(ids::Cancel, "Cancel", 80, 176, 50);
    const char* names[] = {"Free Format (Inst. 0)",
                           "D1B, D20 (Inst. 3)",
                           "NLS (Inst. 4)",
                           "G41 (Inst. 5)",
                           "D2B, 3T2, G42 (Inst. 6)",
                           "Old: D1A (Inst. 1)",
                           "DMC, HRPT PSI (Inst.8)",
                           "SOCABIM (Inst. 9)",
                           "XYSIGMA (Inst. 10)",
                           "GSAS",
                           "PANALYTICAL",
                           "Variable Time (Inst. 11)"};
    // The ids are counted up from FreeFormat, so the twelve radio ids must be consecutive and in
    // the order of names. Rows are 12 units apart: k = 0 stands at y = 16 and k = 11 at 148,
    // inside the group box that ends at 170.
    for (int k = 0; k < 12; ++k) {
      FieldRef r = d.radio(ids::FreeFormat + k, names[k], 14, 16 + 12 * k, 120);
      // The first format is the initial choice. The twelve buttons are added without another field
      // between them, so they form one group and need just one checked button.
      if (k == 0) r.checked();
    }
  }
  {
    namespace ids = dlg::export_format;
    DialogMaker d(out, ids::Id, "Select Graphic Format File", 145, 125);
    const char* names[] = {
        "PostScript (PS)", "Scalable Vector Graphics (SVG)",   "BMP, PCX or PNG",
        "Autocad (DXF)",   "Computer Graphics Metafile (CGM)", "Windows Metafile (XMF, EMF)"};
    // Here the ids are listed one by one, so they need not be consecutive. The pairing with names
    // is by position, and both lists must hold six entries in the same order.
    const int radios[] = {ids::PostScript, ids::Svg, ids::Bitmap,
                          ids::Dxf,        ids::Cgm, ids::WindowsMetafile};
    for (int k = 0; k < 6; ++k) {
      FieldRef r = d.radio(radios[k], names[k], 14, 16 + 12 * k, 120);
      if (k == 0) r.checked();
    }
    // The box is added after the buttons it surrounds. It comes after the last radio button, so it
    // also closes their group.
    d.group(ids::FormatGroup, "Format to export", 6, 4, 133, 88);
    d.button(ids::Ok, "OK", 14, 100, 50).default_button();
    d.button(ids::Cancel, "Cancel", 80, 100, 50);
  }
  {
    namespace ids = dlg::set_lambda;
    // Fields keep the table order, which is not the order on the screen: Lambda at y = 24 is added
    // before Filename at y = 6. Sort neither by position.
    DialogMaker d(out, ids::Id, "Set lambda to...", 139, 70);
    d.label(ids::FilenameLabel, "Filename :", 6, 8, 40);
    // The accepted range is 0 to 50, both given as limits of the field and not shown in any label.
    d.real(ids::Lambda, "0.0000", 50, 24, 60).range(0, 50);
    d.label(ids::LambdaLabel, "Lambda :", 6, 26, 40);
    d.string(ids::Filename, "", 50, 6, 83).read_only();
    d.button(ids::Ok, "OK", 10, 48, 50).default_button();
    d.button(ids::Cancel, "Cancel", 78, 48, 50);
  }
  {
    namespace ids = dlg::prf_format;
    DialogMaker d(out, ids::Id, "Format of Rietveld data file", 166, 120);
    d.group(ids::FormatGroup, "Select format:", 6, 4, 154, 78);
    d.button(ids::Ok, "OK", 20, 94, 50).default_button();
    d.button(ids::Cancel, "Cancel", 96, 94, 50);
    const char* names[] = {"100 : Tessivar/Pelmora XRF file", "101 : Mondrake PRF file",
                           "102 : Jana2000 PRF file", "103 : Rietan2000 PAT file",
                           "104 : Debvin GRA file"};
    // As in data_format, the five ids must follow each other from TessivarXrf. The second entry,
    // format 101, is the one checked at the start.
    for (int k = 0; k < 5; ++k) {
      FieldRef r = d.radio(ids::TessivarXrf + k, names[k], 14, 16 + 12 * k, 140);
      if (k == 1) r.checked();
    }
  }
  {
    namespace ids = dlg::clipboard;
    DialogMaker d(out, ids::Id, "Tessivar ClipBoard", 390, 100);
    // The styles are combined on the returned reference, each call adding to the field just made.
    // The field is read-only, so the user can read and scroll the text but not type into it.
    d.string(ids::Text, "", 6, 6, 378, 66).read_only().multi_line();
    d.button(ids::Close, "Close", 334, 80, 50).default_button();
    d.button(ids::Clear, "Clear", 6, 80, 50);
  }
  {
    namespace ids = dlg::convert_xspace;
    DialogMaker d(out, ids::Id, "Convert Xspace", 244, 178);
    // Three columns to match convert_xspace_row, at most 100 rows, and a label column 20 wide.
    // numbered_labels(50, 50) supplies 100 labels, one for each possible row, of which the last 50
    // are blank. Change the row limit and the label counts together.
    d.grid(ids::Grid, 6, 6, 232, 120, 3, 100, dlg::convert_xspace_row::Id, 20,
           numbered_labels(50, 50));
    d.button(ids::Ok, "OK", 40, 158, 50).default_button();
    d.button(ids::Cancel, "Cancel", 150, 158, 50);
    d.label(ids::WavelengthLabel, "Set wavelenght", 6, 138, 56);
    // The format is two characters wider than the F10.4 of the grid's own lambda columns; the four
    // decimals are the same.
    d.real(ids::Wavelength, "0.0000", 64, 136, 60).format("(F12.4)");
    d.button(ids::SetAll, "Set all", 130, 135, 50);
  }
  {
    namespace ids = dlg::set_dtt;
    // The value for dtt2 is added first, although it stands below dtt1 on the screen (y = 40
    // against 24). Ids, not positions, tell the two apart.
    DialogMaker d(out, ids::Id, "Set dtt1/dtt2 to...", 133, 86);
    d.label(ids::FilenameLabel, "Filename :", 6, 8, 40);
    d.real(ids::Dtt2, "0.0000", 50, 40, 60);
    d.label(ids::Dtt2Label, "dtt2 :", 6, 42, 40);
    d.string(ids::Filename, "", 50, 6, 77).read_only();
    d.button(ids::Ok, "OK", 10, 64, 50).default_button();
    d.button(ids::Cancel, "Cancel", 72, 64, 50);
    d.real(ids::Dtt1, "0.0000", 50, 24, 60);
    d.label(ids::Dtt1Label, "dtt1 :", 6, 26, 40);
  }
  {
    namespace ids = dlg::convert_tof;
    DialogMaker d(out, ids::Id, "Convert Xspace from TOF", 242, 184);
    // Same shape as the grid of convert_xspace: three columns, 100 rows and 50 numbered labels
    // followed by 50 blank ones.
    d.grid(ids::Grid, 6, 6, 230, 120, 3, 100, dlg::convert_tof_row::Id, 20,
           numbered_labels(50, 50));
    d.button(ids::Ok, "OK", 40, 164, 50).default_button();
    d.button(ids::Cancel, "Cancel", 150, 164, 50);
    // The starting texts agree with the formats: two decimals for dtt1, four for dtt2.
    d.real(ids::Dtt1, "0.00", 30, 134, 50).format("(F8.2)");
    d.real(ids::Dtt2, "0.0000", 30, 148, 50).format("(F8.4)");
    d.label(ids::Dtt1Label, "dtt1", 6, 136, 22);
    d.label(ids::Dtt2Label, "dtt2", 6, 150, 22);
    d.button(ids::SetAll, "Set all", 90, 140, 50);
  }
}

void profile_tables(V& out) {
  {
    namespace ids = dlg::offset_align;
    DialogMaker d(out, ids::Id, "Offset/Align profiles", 222, 243);
    d.label(ids::SelectLabel, "Select profiles to offset/align", 8, 6, 200);
    // The label width and the row labels are left to their defaults. The three columns are those
    // of the template made by profile_chooser_row().
    d.grid(ids::Grid, 8, 16, 206, 140, 3, 300, dlg::offset_align_row::Id);
    d.button(ids::Ok, "OK", 40, 222, 50).default_button();
    d.button(ids::Cancel, "Cancel", 130, 222, 50);
    // The offsets are in the table before their labels. A label belongs to its value by place
    // alone, 2 units lower so that the texts line up; nothing in the table links them.
    d.real(ids::OffsetX, "0.0000", 60, 182, 60);
    d.real(ids::OffsetY, "0.0000", 60, 198, 60);
    d.check(ids::AlignManually, "Align manually from graphic", 8, 164, 200);
    d.label(ids::OffsetXLabel, "Offset X", 8, 184, 48);
    d.label(ids::OffsetYLabel, "Offset Y", 8, 200, 48);
    d.button(ids::SelectAll, "Select all", 150, 180, 64);
    d.button(ids::DeselectAll, "Deselect all", 150, 198, 64);
  }
  {
    namespace ids = dlg::fitting_start;
    DialogMaker d(out, ids::Id, "Starting parameters for CWL data profile fitting procedure", 399,
                  225);
    d.label(ids::XminLabel, "Xmin", 8, 10, 30);
    d.label(ids::LeftBackgroundLabel, "Left background", 110, 10, 64);
    d.label(ids::XmaxLabel, "Xmax", 8, 26, 30);
    d.label(ids::RightBackgroundLabel, "Right background", 110, 26, 64);
    d.group(ids::PeaksGroup, "PEAKS INFO", 6, 42, 387, 156);
    // Nine columns for the nine fields of fitting_peaks_row. At most 30 rows, each with its
    // number, so here numbered_labels() adds no blank labels.
    d.grid(ids::PeaksGrid, 12, 54, 375, 138, 9, 30, dlg::fitting_peaks_row::Id, 20,
           numbered_labels(30));
    d.real(ids::Xmin, "0.00", 40, 8, 60).format("(F10.2)");
    d.real(ids::LeftBackground, "0.00", 176, 8, 60).format("(F10.2)");
    // Xmax and RightBackground are double_real fields, while Xmin and LeftBackground above are
    // real. They look alike on the screen, but code that goes by the field type meets two
    // different types in this dialog.
    d.double_real(ids::Xmax, "0.00", 40, 24, 60).format("(F10.2)");
    d.double_real(ids::RightBackground, "0.00", 176, 24, 60).format("(F10.2)");
    d.button(ids::Ok, "OK", 280, 204, 50).default_button();
    d.button(ids::Return, "Return", 340, 204, 50);
  }
  {
    namespace ids = dlg::excluded_regions;
    DialogMaker d(out, ids::Id, "Admin. Excluded Regions", 186, 180);
    d.tree(ids::Tree, 6, 6, 174, 146, 0);
    d.button(ids::Return, "Return", 6, 160, 40).default_button();
    d.button(ids::Insert, "Insert", 50, 160, 40);
    d.button(ids::Delete, "Delete", 94, 160, 40);
    d.button(ids::DeleteAll, "Delete all", 138, 160, 42);
  }
  {
    namespace ids = dlg::show_profiles;
    DialogMaker d(out, ids::Id, "GRAPH SHOW", 320, 220);
    // The PRF box and the three check boxes inside it start greyed, in keeping with the caption
    // that names no file.
    d.group(ids::PrfGroup, "File PRF : <<< none >>>", 6, 148, 308, 40).greyed();
    d.group(ids::FilesGroup, "Files Loaded", 6, 14, 308, 130);
    d.button(ids::Apply, "Apply", 6, 198, 50).default_button();
    d.button(ids::Return, "Return", 264, 198, 50);
    d.check(ids::Ycalc, "Y calc.", 14, 164, 80).greyed();
    d.check(ids::YobsMinusYcalc, "Y obs. - Y calc.", 100, 164, 90).greyed();
    d.check(ids::Reflexions, "Reflexions", 200, 164, 80).greyed();
    // Four columns to match show_profiles_row, with room for 3000 rows.
    d.grid(ids::Grid, 12, 26, 296, 94, 4, 3000, dlg::show_profiles_row::Id);
    // Second grid, without columns or rows, outside the dialog: never visible.
    d.grid(ids::HiddenGrid, 466, 316, 10, 10, 0, 0, dlg::show_profiles_hidden_row::Id);
    d.label(ids::Heading, "SHOW LOADED PROFILES", 6, 4, 308).centred();
    d.button(ids::SelectAll, "Select all", 12, 124, 60);
    d.button(ids::DeselectAll, "Deselect all", 76, 124, 60);
  }
  {
    namespace ids = dlg::quick_view_progress;
    // The style is given here because the default would make an ordinary dialog. DialogDef::kind()
    // reports this one as top_level_no_close.
    DialogMaker d(out, ids::Id, "Analizing directory for PRF files", 341, 48,
                  style_dialog_no_close);
    // The numbers after the size are position, minimum and maximum: the bar starts at 0 on a scale
    // from 0 to 100.
    d.progress(ids::Progress, 10, 17, 321, 14, 0, 0, 100);
  }
  {
    namespace ids = dlg::add_excluded_region;
    DialogMaker d(out, ids::Id, "Add exclude region", 229, 241);
    // Three columns to match add_excluded_region_row. The grid lies within the Profiles box, which
    // is added further down.
    d.grid(ids::Grid, 12, 18, 205, 144, 3, 300, dlg::add_excluded_region_row::Id);
    d.label(ids::FromLabel, "New excluded region:  from", 8, 196, 96);
    // From holds the lower limit, To the upper one.
    d.real(ids::To, "0.00", 172, 194, 50).format("(F10.2)");
    // From stands at x = 106, left of To at 172, yet comes after it in the table. Code that walks
    // the fields in order meets the upper limit first.
    d.real(ids::From, "0.00", 106, 194, 50).format("(F10.2)");
    d.label(ids::ToLabel, "to", 160, 196, 10);
    d.group(ids::ProfilesGroup, "Profiles", 6, 6, 217, 182);
    d.button(ids::Ok, "OK", 40, 220, 50).default_button();
    d.button(ids::Cancel, "Cancel", 136, 220, 50);
    d.button(ids::SelectAll, "Selec all", 12, 168, 60);
    d.button(ids::DeselectAll, "Deselect all", 80, 168, 60);
  }
  {
    namespace ids = dlg::delete_profiles;
    DialogMaker d(out, ids::Id, "Delete profiles", 440, 226);
    d.group(ids::SelectGroup, "Select profiles to delete", 6, 4, 428, 178);
    // Five columns to match delete_profiles_row. The grid, 12 to 428 across, sits inside the group
    // box, which runs from 6 to 434.
    d.grid(ids::Grid, 12, 16, 416, 160, 5, 3000, dlg::delete_profiles_row::Id);
    d.button(ids::Ok, "OK", 320, 190, 50).default_button();
    d.button(ids::Cancel, "Cancel", 384, 190, 50);
    d.button(ids::SelectAll, "Select all", 6, 190, 60);
    d.button(ids::DeselectAll, "Deselect all", 70, 190, 60);
  }
  {
    namespace ids = dlg::difference;
    DialogMaker d(out, ids::Id, "Difference of profiles", 223, 142);
    // Both lists start without entries: list() gives them an empty item list and no items() call
    // follows.
    d.list(ids::ProfileA, 6, 18, 100, 100);
    d.list(ids::ProfileB, 117, 18, 100, 100);
    d.button(ids::Ok, "OK", 40, 124, 50).default_button();
    d.button(ids::Cancel, "Cancel", 133, 124, 50);
    d.label(ids::ProfileALabel, "Profile A", 6, 6, 100);
    d.label(ids::ProfileBLabel, "Profile B", 117, 6, 100);
  }
  {
    namespace ids = dlg::summation;
    DialogMaker d(out, ids::Id, "Summation/Average of profiles", 214, 233);
    // Four columns for summation_row and exactly 50 numbered labels for at most 50 rows, so no
    // blank labels are needed.
    d.grid(ids::Grid, 6, 16, 202, 170, 4, 50, dlg::summation_row::Id, 20, numbered_labels(50));
    d.button(ids::Ok, "OK", 94, 214, 50).default_button();
    d.button(ids::Cancel, "Cancel", 158, 214, 50);
    d.button(ids::SelectAll, "Selec. All", 6, 192, 60);
    d.button(ids::DeselectAll, "Deselec. All", 70, 192, 60);
    d.label(ids::Heading, "Label", 6, 4, 202);
  }
  {
    namespace ids = dlg::sort_profiles;
    DialogMaker d(out, ids::Id, "Sorting profiles", 310, 240);
    // The four sort keys follow one another and so form one group, in which Temperature is the
    // initial choice. The first two start greyed.
    d.radio(ids::ByFilename, "Filename", 14, 172, 120).greyed();
    d.radio(ids::ByTitle, "Title", 14, 184, 120).greyed();
    d.radio(ids::ByTemperature, "Temperature", 14, 196, 120).checked();
    d.radio(ids::ByCustom, "Custom field", 14, 208, 120);
    // This box ends the group of sort keys. Without a field between them, Ascending would join
    // that group and the dialog would allow one choice where it needs two.
    d.group(ids::OrderGroup, "Order", 162, 160, 142, 38);
    d.group(ids::SortingByGroup, "Sorting by", 6, 160, 150, 62);
    d.button(ids::Return, "Return", 244, 206, 60).default_button();
    d.grid(ids::Grid, 6, 6, 298, 150, 4, 3000, dlg::sort_profiles_row::Id);
    // The grid before this button is no radio button, so a second group starts here with its own
    // checked button. Key and direction can then be chosen separately.
    d.radio(ids::Ascending, "Ascending", 170, 172, 120).checked();
    d.radio(ids::Descending, "Descending", 170, 184, 120);
    d.button(ids::Apply, "Apply", 162, 206, 60);
  }
}

// The flag changes nothing but three label texts in the first dialog. The other dialogs here come
// out the same for both values.
void profile_operations(V& out, bool earlier) {
  {
    namespace ids = dlg::model_scaling;
    DialogMaker d(out, ids::Id, "Scaling model 3D", 184, 113);
    const char* axes[3] = {"X Axis (Right/Left)", "Y Axis (Up/Down)", "Z Axis (Front/Back)"};
    const char* axes_earlier[3] = {"Axe X (Right/Left)", "Axe Y (Up/Down)", "Axe Z (Front/Back)"};
    // Both lists have the order X, Y, Z, so the labels below can use the same positions whichever
    // list is chosen. Ids and places do not depend on the flag.
    const char** names = earlier ? axes_earlier : axes;
    // F4.2 has room for four characters, which is just what 0.20 to 5.00 need. A limit of 10 or
    // more would not fit the format.
    d.real(ids::X, "1.00", 96, 18, 36).range(0.2, 5).format("(F4.2)");
    d.group(ids::FactorGroup, "Scaling factor to model 3D", 6, 4, 172, 68);
    d.label(ids::XLabel, names[0], 12, 20, 80);
    d.real(ids::Y, "1.00", 96, 34, 36).range(0.2, 5).format("(F4.2)");
    d.label(ids::YLabel, names[1], 12, 36, 80);
    d.real(ids::Z, "1.00", 96, 50, 36).range(0.2, 5).format("(F4.2)");
    d.label(ids::ZLabel, names[2], 12, 52, 80);
    d.button(ids::Ok, "OK", 30, 86, 50).default_button();
    d.button(ids::Cancel, "Cancel", 104, 86, 50);
    // These texts repeat by hand the limits given to range() above. They are not derived from
    // them, so change both together.
    d.label(ids::XRangeLabel, "0.2-5.0", 138, 20, 34);
    d.label(ids::YRangeLabel, "0.2-5.0", 138, 36, 34);
    d.label(ids::ZRangeLabel, "0.2-5.0", 138, 52, 34);
  }
  {
    namespace ids = dlg::model_info;
    DialogMaker d(out, ids::Id, "Info model", 116, 100);
    d.label(ids::VerticesLabel, "Vertices :", 6, 8, 56);
    d.label(ids::FacetsLabel, "Facets :", 6, 24, 56);
    d.label(ids::MaxVerticesLabel, "Max. Vertices :", 6, 40, 56);
    d.label(ids::MaxFacetsLabel, "Max. Facets :", 6, 56, 56);
    // The counts are integer fields that the user cannot edit. Each starts 2 units above its label
    // so that the two texts line up.
    d.integer(ids::Vertices, "0", 66, 6, 44).read_only();
    d.integer(ids::Facets, "0", 66, 22, 44).read_only();
    d.integer(ids::MaxVertices, "0", 66, 38, 44).read_only();
    d.integer(ids::MaxFacets, "0", 66, 54, 44).read_only();
    d.button(ids::Ok, "OK", 33, 78, 50).default_button();
  }
  {
    namespace ids = dlg::smoothing;
    DialogMaker d(out, ids::Id, "Smoothing / filtering", 143, 124);
    // Two radio buttons in one group, the first of them checked. The group box after them closes
    // the group.
    d.radio(ids::FirstProfile, "First profile", 14, 60, 110).checked();
    d.radio(ids::AllProfiles, "All profiles", 14, 72, 110);
    d.group(ids::ApplyOverGroup, "Apply over", 6, 48, 131, 40);
    d.check(ids::CreateNew, "Create a new smoothed profile", 8, 34, 128).checked();
    d.button(ids::Cancel, "Cancel", 80, 100, 50);
    d.button(ids::Ok, "OK", 14, 100, 50).default_button();
    // Starts at 5 within limits of 1 and 20. The spin option and the range are separate settings,
    // and other spin fields in this file have no range.
    d.integer(ids::Points, "5", 8, 16, 40).spin().range(1, 20);
    d.label(ids::PointsLabel, "", 8, 6, 128);
  }
  {
    namespace ids = dlg::shift_profiles;
    DialogMaker d(out, ids::Id, "Shift profiles", 155, 81);
    d.label(ids::ShiftXLabel, "Shift X :", 6, 20, 36);
    d.label(ids::ShiftYLabel, "Shift Y :", 6, 36, 36);
    // Two columns of values: the new ones at x = 46 can be edited, the last ones at x = 100 are
    // read-only. The headings above them use the same x positions.
    d.real(ids::ShiftX, "0.0000", 46, 18, 50);
    d.real(ids::ShiftY, "0.0000", 46, 34, 50);
    d.button(ids::Ok, "OK", 20, 60, 50).default_button();
    d.button(ids::Cancel, "Cancel", 86, 60, 50);
    d.real(ids::LastX, "0.0000", 100, 18, 50).read_only();
    d.real(ids::LastY, "0.0000", 100, 34, 50).read_only();
    d.label(ids::LastValueLabel, "Last value", 100, 6, 50);
    d.label(ids::NewValueLabel, "New value", 46, 6, 50);
  }
  {
    namespace ids = dlg::normalize;
    DialogMaker d(out, ids::Id, "Normalize Profiles (Same Monitor)", 176, 99);
    d.label(ids::AverageLabel, "Average Monitor:", 6, 14, 90);
    d.button(ids::Ok, "OK", 20, 76, 50).default_button();
    d.button(ids::Cancel, "Cancel", 106, 76, 50);
    d.label(ids::TargetLabel, "Normalization Monitor:", 6, 34, 90);
    // Neither monitor value is read-only, and neither has limits or a format here.
    d.real(ids::Average, "0.0000", 100, 12, 70);
    d.real(ids::Target, "0.0000", 100, 32, 70);
  }
  {
    namespace ids = dlg::player;
    DialogMaker d(out, ids::Id, "Playing control", 137, 116);
    // The slider runs from 2 to 40 while its end labels read 0.2 fps and 4 fps, so one unit stands
    // for 0.1 fps and the start at 10 means 1 fps. Changing the limits means changing both labels
    // too.
    d.trackbar(ids::SpeedSlider, 40, 72, 86, 16, {10, 2, 40, 2, 2, 5});
    // Image buttons have no text, so the id is what tells them apart. They stand 22 units apart:
    // 12, 34 and 56, with Step added further down at 78.
    d.image_button(ids::Play, 12, 52, 20, 18);
    d.image_button(ids::Pause, 34, 52, 20, 18);
    d.image_button(ids::Stop, 56, 52, 20, 18);
    d.image_button(ids::Exit, 105, 52, 20, 18).default_button();
    // The profile name and the title below start empty; their captions are separate labels at x =
    // 6.
    d.label(ids::Profile, "", 38, 6, 93);
    d.label(ids::ProfileLabel, "Profile :", 6, 6, 30);
    d.label(ids::TitleLabel, "Title :", 6, 16, 30);
    d.label(ids::SlowLabel, "0.2 fps", 40, 88, 30);
    d.label(ids::FastLabel, "4 fps", 96, 88, 30).right();
    d.label(ids::Title, "", 38, 16, 93);
    d.group(ids::ControlsGroup, "Controls", 6, 40, 125, 72);
    d.label(ids::SpeedLabel, "Speed", 12, 76, 26);
    d.check(ids::AutoRepeat, "Auto repeat", 12, 98, 56);
    d.image_button(ids::Step, 78, 52, 20, 18).default_button();
    d.progress(ids::Progress, 6, 28, 125, 8, 0, 0, 100);
    d.check(ids::Reverse, "Reverse", 72, 98, 50);
  }
  {
    namespace ids = dlg::peak_detection;
    DialogMaker d(out, ids::Id, "Peaks detection condition", 134, 167);
    // Four buttons in one group, none of them checked here, so the table itself gives no initial
    // peak type.
    d.radio(ids::SinglePeaks, "Single peaks", 14, 16, 110);
    d.radio(ids::DoubletsCu, "doublets: (Cu-Ka)", 14, 28, 110);
    d.radio(ids::DoubletsMo, "doublets: (Mo-Ka)", 14, 40, 110);
    d.radio(ids::DoubletsCo, "doublets: (Co-Ka)", 14, 52, 110);
    d.group(ids::PeakTypeGroup, "Peak type", 6, 4, 122, 62);
    // The thresholds are not added in screen order: background stands at y = 106, shoulder at 90
    // and peak at 74. Each label is found beside its value by y + 2.
    d.real(ids::BkgThreshold, "0.0000", 6, 106, 50).format("(F10.4)");
    d.label(ids::BkgThresholdLabel, ": bkg_threshold", 60, 108, 70);
    d.real(ids::ShoulderThreshold, "0.0000", 6, 90, 50).format("(F10.4)");
    d.label(ids::ShoulderThresholdLabel, ": shoulder_threshold", 60, 92, 70);
    d.label(ids::PeakThresholdLabel, ": peak_threshold", 60, 76, 70);
    d.real(ids::PeakThreshold, "0.0000", 6, 74, 50).format("(F10.4)");
    // A spin field without range(), so the table sets no limits for the iterations.
    d.integer(ids::Iterations, "0", 6, 122, 50).spin();
    d.label(ids::IterationsLabel, ": Iterations", 60, 124, 70);
    d.button(ids::Ok, "OK", 10, 146, 50).default_button();
    d.button(ids::Cancel, "Cancel", 74, 146, 50);
  }
  {
    namespace ids = dlg::background_detection;
    // Holds the background threshold and the iterations of the peak dialog again, as fields of its
    // own with the same format and starting texts.
    DialogMaker d(out, ids::Id, "Background detect condition", 134, 65);
    d.integer(ids::Iterations, "0", 6, 22, 50).spin();
    d.real(ids::BkgThreshold, "0.0000", 6, 6, 50).format("(F10.4)");
    d.label(ids::BkgThresholdLabel, ": bkg_threshold", 60, 8, 70);
    d.label(ids::IterationsLabel, ": Iterations", 60, 24, 70);
    d.button(ids::Ok, "OK", 10, 44, 50).default_button();
    d.button(ids::Cancel, "Cancel", 74, 44, 50);
  }
  {
    namespace ids = dlg::dicvol;
    DialogMaker d(out, ids::Id, "Input parameters for DICVOL", 206, 307);
    // The four buttons follow one another and form one group, though they stand in two rows of
    // two. ThetaBragg and QSpecified start greyed, which leaves TwoTheta, the checked one, and
    // DSpacing to choose from.
    d.radio(ids::ThetaBragg, "Theta Bragg", 12, 40, 84).greyed();
    d.radio(ids::TwoTheta, "2-theta angle", 104, 40, 90).checked();
    d.radio(ids::DSpacing, "d-spacing", 12, 52, 84);
    d.radio(ids::QSpecified, "Q specified", 104, 52, 90).greyed();
    // The height is given as 12 so that both buttons fit one above the other: OK takes 4 to 16 and
    // Cancel starts at 17.
    d.button(ids::Cancel, "Cancel", 152, 17, 48, 12);
    d.button(ids::Ok, "OK", 152, 4, 48, 12).default_button();
    d.string(ids::Title, "String", 12, 11, 128);
    d.group(ids::TitleGroup, "Title", 6, 2, 140, 26);
    d.label(ids::LinesLabel, "# of lines used", 46, 66, 80);
    d.integer(ids::Lines, "0", 12, 64, 30).spin();
    // The group boxes of this dialog are stacked with gaps of 2: this one ends at 30 + 50 = 80 and
    // the symmetry box starts at 82, the next at 120, 186 and 228. Making one box higher means
    // moving all boxes and fields below it.
    d.group(ids::SpacingGroup, "Spacing Data:", 6, 30, 194, 50);
    d.check(ids::ZeroRefinement, "Zero shift refinement", 12, 290, 180);
    d.group(ids::ParametersGroup, "DicVol 04 parameters", 6, 228, 194, 76);
    d.check(ids::ZeroSearch, "A priori search of zero shift", 12, 278, 180);
    d.label(ids::ImpuritiesLabel, ": # Max. impurity lines (eg. 3 or -3)", 54, 266, 140);
    d.label(ids::MeritLabel, ": Lower figure of merit (FOM)", 54, 253, 140);
    // The figure of merit has no format, while the error below is shown with four decimals.
    d.real(ids::Merit, "0.0000", 12, 251, 40);
    d.label(ids::ErrorLabel, ": Data absolute error (EPS)", 54, 240, 140);
    d.real(ids::Error, "0.0000", 12, 238, 40).format("(F10.4)");
    d.real(ids::DensityError, "0.0000", 104, 209, 34);
    d.group(ids::ExperimentGroup, "Experimental parameters", 6, 186, 194, 40);
    d.real(ids::Density, "0.0000", 12, 209, 34);
    d.label(ids::DensityErrorLabel, ": Density error", 140, 211, 58);
    d.real(ids::MolWeight, "0.0000", 104, 196, 34);
    d.label(ids::DensityLabel, ": Density (g/cm3)", 48, 211, 54);
    d.real(ids::Wavelength, "0.0000", 12, 196, 34);
    d.label(ids::MolWeightLabel, ": Mol. weight (g)", 140, 198, 58);
    d.label(ids::WavelengthLabel, ": Wavelength (A)", 48, 198, 54);
    // The limits stand in two columns, values at x = 12 and 104 with labels at 54 and 146. Rows
    // are 13 units apart, from y = 130 to 169, and the fields are added from the bottom row
    // upwards.
    d.real(ids::VolMax, "0.0000", 104, 169, 40);
    d.group(ids::CellLimitsGroup, "Unit Cell Limits", 6, 120, 194, 64);
    d.real(ids::VolMin, "0.0000", 104, 156, 40);
    d.label(ids::VolMaxLabel, ": VOLmax (A3)", 146, 171, 50);
    d.real(ids::BetaMax, "0.0000", 104, 143, 40);
    d.label(ids::VolMinLabel, ": VOLmin (A3)", 146, 158, 50);
    d.real(ids::BetaMin, "0.0000", 104, 130, 40);
    d.label(ids::BetaMaxLabel, ": BEmax (o)", 146, 145, 50);
    d.label(ids::BetaMinLabel, ": BEmin (o)", 146, 132, 50);
    d.real(ids::Cmax, "0.0000", 12, 156, 40);
    d.label(ids::CmaxLabel, ": Cmax (A)", 54, 158, 44);
    d.real(ids::Bmax, "0.0000", 12, 143, 40);
    d.label(ids::BmaxLabel, ": Bmax (A)", 54, 145, 44);
    d.real(ids::Amax, "0.0000", 12, 130, 40);
    d.label(ids::AmaxLabel, ": Amax (A)", 54, 132, 44);
    // Check boxes, not radio buttons, so several crystal systems can be tested in one run. They
    // fill two rows, y = 92 and 104, in three columns.
    d.check(ids::Triclinic, "Triclinic", 136, 104, 58);
    d.check(ids::Monoclinic, "Monoclinic", 76, 104, 58);
    d.check(ids::Orthorhombic, "Orthorhombic", 12, 104, 62);
    d.check(ids::Hexagonal, "Hexagonal", 136, 92, 58);
    d.check(ids::Tetragonal, "Tetragonal", 76, 92, 58);
    d.check(ids::Cubic, "Cubic", 12, 92, 62);
    // No lower limit is set, because negative numbers are meant to be entered as well: the label
    // gives 3 and -3 as examples.
    d.integer(ids::Impurities, "0", 12, 264, 40);
    d.group(ids::SymmetryGroup, "Tested Crystal Symmetry:", 6, 82, 194, 36);
  }
  {
    namespace ids = dlg::cyclic_refinement;
    DialogMaker d(out, ids::Id, "Cyclic mode of Mondrake:", 241, 161);
    d.label(ids::PcrFileLabel, "Enter PCR filename :", 6, 8, 80);
    d.label(ids::DataCodeLabel, "Data file code [.ext] :", 6, 40, 84);
    d.label(ids::FirstLabel, "Enter first number :", 6, 58, 84);
    d.label(ids::LastLabel, "Enter last number :", 6, 74, 84);
    // holds_name() marks this field and DataCode as holding names. The flag is part of the table,
    // so code need not know the two ids.
    d.string(ids::PcrFile, "", 6, 18, 170).holds_name();
    d.button(ids::Ok, "OK", 60, 140, 50).default_button();
    d.button(ids::Cancel, "Cancel", 130, 140, 50);
    d.button(ids::SelectPcrFile, "Select PCR file", 180, 17, 56);
    d.string(ids::DataCode, "", 92, 38, 84).holds_name();
    // The upper limit is the largest signed 32-bit integer. The range is stored as double, which
    // holds this value exactly. First and Last have the same limits, and nothing in the table ties
    // one to the other.
    d.integer(ids::First, "1", 92, 56, 50).spin().range(1, 2147483647);
    d.integer(ids::Last, "2", 92, 72, 50).spin().range(1, 2147483647);
    // Four independent switches, none of them set at the start.
    d.check(ids::SavePrf, "Save PRF files", 6, 92, 100);
    d.check(ids::SaveHkl, "Save HKL files", 120, 92, 100);
    d.check(ids::SaveMicSizStr, "Save MIC/SIZ/STR files", 6, 106, 110);
    d.check(ids::SaveDis, "Save DIS files", 120, 106, 100);
  }
  // Scaling Y (152, grid rows from 145) and X (154, from 153) share a layout.
  struct Scaling {
    // Holds what differs between the two dialogs: the texts and the ids that are not shared. An id
    // that stops being equal in both must become a member here.
    int dialog;
    const char *title, *axis;
    int grid, row_dialog, reference, present, manual, fresh;
  };
  namespace y = dlg::scaling_y;
  namespace x = dlg::scaling_x;
  // Filled by position, so the order must follow the members. The last six values are all int, and
  // two of them swapped would still compile.
  const Scaling scalings[] = {{y::Id, "Scaling Y profiles", "Y", y::Grid, dlg::scaling_y_row::Id,
                               y::Reference, y::Present, y::Manually, y::NewValue},
                              {x::Id, "Scaling X profiles", "X", x::Grid, dlg::scaling_x_row::Id,
                               x::Reference, x::Present, x::Manually, x::NewValue}};
  for (const Scaling& s : scalings) {
    // The other fields are the same in both dialogs.
    static_assert(y::SelectLabel == x::SelectLabel && y::Ok == x::Ok && y::Cancel == x::Cancel &&
                  y::ReferenceLabel == x::ReferenceLabel && y::PresentLabel == x::PresentLabel &&
                  y::SelectAll == x::SelectAll && y::DeselectAll == x::DeselectAll &&
                  y::NewValueLabel == x::NewValueLabel && y::PrfNoteLabel == x::PrfNoteLabel);
    // A std::string is needed here because two character pointers cannot be joined with +. The
    // texts below come out as "Scaling Y manually from graphic" or "New X value :".
    std::string axis = s.axis;
    DialogMaker d(out, s.dialog, s.title, 222, 251);
    d.label(y::SelectLabel, "Select profiles to scaling " + axis + " axe", 6, 4, 210);
    // The grid and its row template come from the table entry, as their ids differ. Three columns
    // match the template made by profile_chooser_row().
    d.grid(s.grid, 6, 14, 210, 120, 3, 3000, s.row_dialog);
    // Ids taken from y serve both dialogs. The static_assert above makes the build fail if one of
    // them should ever differ in x.
    d.button(y::Ok, "OK", 40, 232, 50).default_button();
    d.button(y::Cancel, "Cancel", 130, 232, 50);
    // The reference, present and new values stand at y = 182, 196 and 210 with one decimal each;
    // the new value is added last.
    d.real(s.reference, "0.0", 90, 182, 70).format("(F12.1)");
    d.real(s.present, "0.0", 90, 196, 70).format("(F12.1)");
    d.check(s.manual, "Scaling " + axis + " manually from graphic", 6, 168, 210);
    d.label(y::ReferenceLabel, axis + " reference (fixe) :", 6, 184, 80);
    d.label(y::PresentLabel, "Present " + axis + " value :", 6, 198, 80);
    d.button(y::SelectAll, "Select all", 6, 138, 60);
    d.button(y::DeselectAll, "Deselect all", 70, 138, 60);
    d.label(y::NewValueLabel, "New " + axis + " value :", 6, 212, 80);
    d.real(s.fresh, "0.0", 90, 210, 70).format("(F12.1)");
    d.label(y::PrfNoteLabel, "PRF type profiles can't be selected", 6, 156, 210);
  }
}

// Observer (123) and light (130) controls of the 3-D model window.
void model_controls(V& out) {
  // Position first, then the two limits. Both dialogs share these two sliders, so a change here
  // acts on the observer and on the light.
  const Trackbar elevation{0, -89, 89, 10, 2, 10};
  const Trackbar rotation{0, -180, 180, 20, 2, 10};
  {
    namespace ids = dlg::model_observer;
    DialogMaker d(out, ids::Id, "Tessivox 3D Obs. Control", 165, 239);
    // Starts at 15 between 2 and 30. The two distance labels below repeat the limits as text and
    // must be changed with them.
    d.trackbar(ids::DistanceSlider, 12, 72, 110, 18, {15, 2, 30, 2, 2, 4});
    // 24 wide and 110 high, so DialogMaker::trackbar() makes it vertical. The rotation slider, 110
    // wide and 18 high, becomes horizontal without any other setting.
    d.trackbar(ids::ElevationSlider, 128, 26, 24, 110, elevation);
    d.group(ids::ControlGroup, "Obs. Control", 6, 4, 153, 150);
    d.trackbar(ids::RotationSlider, 12, 26, 110, 18, rotation);
    d.label(ids::RotationMinLabel, "-180", 12, 46, 24);
    // Aligned to the right so that the text ends with the slider: 98 + 24 = 122, the same as 12 +
    // 110.
    d.label(ids::RotationMaxLabel, "+180", 98, 46, 24).right();
    d.label(ids::DistanceMinLabel, "2", 12, 92, 24);
    d.label(ids::DistanceMaxLabel, "30", 98, 92, 24).right();
    d.label(ids::RotationLabel, "Ang. Rotation", 12, 16, 100);
    d.label(ids::ElevationLabel, "Ang. Elevation", 12, 112, 110).right();
    d.label(ids::ElevationMinLabel, "-90", 128, 140, 24).centred();
    d.label(ids::ElevationMaxLabel, "+90", 128, 16, 24).centred();
    d.label(ids::XLabel, "X", 56, 172, 10);
    d.label(ids::X, "X", 68, 172, 84);
    d.label(ids::YLabel, "Y", 56, 184, 10);
    d.label(ids::Y, "X", 68, 184, 84);
    d.label(ids::ZLabel, "Z", 56, 196, 10);
    d.label(ids::Z, "X", 68, 196, 84);
    // The box surrounds the position labels and the picture of the axes. It starts at 158, 4 units
    // below the end of the control box at 4 + 150 = 154.
    d.group(ids::PositionGroup, "Pos. Obs.", 6, 158, 153, 56);
    d.label(ids::DistanceLabel, "Distance", 12, 62, 100);
    d.picture(ids::AxesPicture, ss_bitmap, 12, 170, 36, 36);
    d.button(ids::Close, "Close Obs. Control", 32, 220, 100).default_button();
  }
  {
    namespace ids = dlg::model_light;
    // The observer dialog without its distance slider, hence 36 units lower. The ids come from
    // another namespace, so the two dialogs must not be mixed up when lines are copied.
    DialogMaker d(out, ids::Id, "Tessivox 3D Light Control", 165, 203);
    // Still higher than wide at 24 by 66, so it stays vertical. Making it lower than 25 units
    // would turn it.
    d.trackbar(ids::ElevationSlider, 128, 26, 24, 66, elevation);
    d.group(ids::ControlGroup, "Light Control", 6, 4, 153, 106);
    d.label(ids::ElevationMinLabel, "-90", 128, 94, 24).centred();
    d.label(ids::ElevationLabel, "Ang. Elevation", 12, 70, 110).right();
    d.label(ids::ElevationMaxLabel, "+90", 128, 16, 24).centred();
    d.trackbar(ids::RotationSlider, 12, 26, 110, 18, rotation);
    d.label(ids::RotationMinLabel, "-180", 12, 46, 24);
    d.label(ids::RotationLabel, "Ang. Rotation", 12, 16, 100);
    d.label(ids::RotationMaxLabel, "+180", 98, 46, 24).right();
    d.label(ids::XLabel, "X", 56, 128, 10);
    d.label(ids::X, "X", 68, 128, 84);
    d.label(ids::YLabel, "Y", 56, 140, 10);
    d.label(ids::Y, "X", 68, 140, 84);
    d.label(ids::ZLabel, "Z", 56, 152, 10);
    d.label(ids::Z, "X", 68, 152, 84);
    // Starts at 114, again 4 units below the control box, which ends at 110. The labels inside
    // keep the 12 unit rows of the observer dialog.
    d.group(ids::PositionGroup, "Light position", 6, 114, 153, 56);
    d.picture(ids::AxesPicture, ss_bitmap, 12, 126, 36, 36);
    d.button(ids::Close, "Close Light Control", 32, 180, 100).default_button();
  }
}

void preferences(V& out) {
  namespace ids = dlg::preferences;
  DialogMaker d(out, ids::Id, "Preferences", 400, 320);
  // The first argument after the size names the initial page by its dialog id, not by its
  // position, so reordering the list does not change which page opens. Pages appear in the order
  // listed, each as a dialog id and its caption.
  d.tab(ids::Tabs, 4, 4, 392, 290, dlg::pref_environment::Id,
        {{dlg::pref_environment::Id, "Environment"},
         {dlg::pref_graphic_2d::Id, "Graphic 2D"},
         {dlg::pref_graphic_3d::Id, "Graphic 3D"},
         {dlg::pref_surface::Id, "Graphic 3D Surf"},
         {dlg::pref_profiles::Id, "Profiles Data"},
         {dlg::pref_profile_prf::Id, "Profile PRF"},
         {dlg::pref_quick_view::Id, "QuickView PRF"},
         {dlg::pref_contour::Id, "Graph 2D contour"}});
  // Apply is the default button here, not Exit, so the default action leaves the dialog to its own
  // buttons.
  d.button(ids::Apply, "Apply", 4, 300, 50).default_button();
  d.button(ids::Exit, "Exit", 346, 300, 50);
  d.button(ids::SaveGlobal, "Save global preferences", 60, 300, 96);
  d.button(ids::SaveLocal, "Save local pref.", 160, 300, 80);
  d.button(ids::LoadLocal, "Load local pref.", 244, 300, 80);
}

// The reflection generator: the modeless cell dialog 156 and the modal
// space-group dialog 157.
void hkl_generator(V& out) {
  {
    namespace ids = dlg::hkl_generator;
    // The helpers below capture d by reference and belong to this block. They take the row as a
    // number, so calls may come in table order while each field still lands in its proper row.
    DialogMaker d(out, ids::Id, "HKL Gen", 229, 178);
    // Runs from -40 to 40 and starts at 0, the middle, under the "0%" label. All six rows use this
    // one setting.
    const Trackbar slider{0, -40, 40, 10, 1, 10};
    // Rows a, b, c, alpha, beta, gamma: label, value, left and right range
    // labels, slider and Fine box share one row each.
    auto y = [](int row) { return 52 + 16 * row; };
    // Rows 0 to 2 are lengths and may not reach zero, so their lower limit is 1.0E-5; rows 3 to 5
    // are angles and start at 0. Row 0 stands at y = 52 and row 5 at 132. The value starts with
    // empty text.
    auto value = [&](int id, int row, double maximum) {
      d.real(id, "", 32, y(row), 44).range(row < 3 ? 1.0E-5 : 0.0, maximum).format("(F10.3)");
    };
    // Right-aligned and ending at 78 + 24 = 102, exactly where the slider of the row begins.
    auto left_label = [&](int id, int row) { d.label(id, "-40%", 78, y(row) + 2, 24).right(); };
    auto right_label = [&](int id, int row) { d.label(id, "-40%", 168, y(row) + 2, 26); };
    // One unit higher than the value field, and 64 by 14, so it becomes a horizontal slider.
    auto row_slider = [&](int id, int row) { d.trackbar(id, 102, y(row) - 1, 64, 14, slider); };
    // The box has no text of its own; the "Fine" heading above the column at y = 42 serves all six
    // rows.
    auto fine = [&](int id, int row) { d.check(id, "", 202, y(row) + 1, 10); };
    d.button(ids::Close, "Close", 175, 160, 50);
    row_slider(ids::GammaSlider, 5);
    // Angles are limited to 180 and the three lengths further down to 1000. The limit is passed at
    // each call, while the lower one follows from the row.
    value(ids::Gamma, 5, 180);
    d.label(ids::GammaLabel, "gamma :", 8, y(5) + 2, 24);
    row_slider(ids::BetaSlider, 4);
    value(ids::Beta, 4, 180);
    d.label(ids::BetaLabel, "beta :", 8, y(4) + 2, 24);
    d.label(ids::AlphaLabel, "alpha :", 8, y(3) + 2, 24);
    value(ids::Alpha, 3, 180);
    row_slider(ids::AlphaSlider, 3);
    row_slider(ids::CSlider, 2);
    value(ids::C, 2, 1000);
    d.label(ids::CLabel, "c :", 8, y(2) + 2, 24);
    row_slider(ids::BSlider, 1);
    value(ids::B, 1, 1000);
    d.label(ids::BLabel, "b :", 8, y(1) + 2, 24);
    left_label(ids::ALower, 0);
    row_slider(ids::ASlider, 0);
    value(ids::A, 0, 1000);
    d.label(ids::ALabel, "a :", 8, y(0) + 2, 24);
    // The box runs from y = 32 to 154, around the headings at 42 and the last row at 132. A
    // seventh row would start at 148 and would need a higher box and lower buttons.
    d.group(ids::CellGroup, "Cell parameters", 4, 32, 221, 122);
    d.button(ids::Start, "Start HKL Gen", 6, 160, 64);
    d.button(ids::Stop, "Stop HKL Gen", 76, 160, 64);
    d.label(ids::SpaceGroupLabel, "Space group :", 6, 6, 56);
    d.label(ids::CrystalSystemLabel, "Crystal system :", 6, 20, 56);
    // Dashes stand in the two result labels until another text is set. The captions beside them
    // are separate fields.
    d.label(ids::SpaceGroup, "---", 64, 6, 100);
    d.label(ids::CrystalSystem, "---", 64, 20, 100);
    d.button(ids::ChangeSpaceGroup, "Change", 170, 4, 50);
    fine(ids::AFine, 0);
    // Centred over the sliders: 124 + 10 = 134, the same as 102 + 32.
    d.label(ids::CentreLabel, "0%", 124, 42, 20).centred();
    d.label(ids::FineLabel, "Fine", 198, 42, 22);
    fine(ids::BFine, 1);
    fine(ids::AlphaFine, 3);
    fine(ids::CFine, 2);
    fine(ids::BetaFine, 4);
    fine(ids::GammaFine, 5);
    left_label(ids::BLower, 1);
    left_label(ids::AlphaLower, 3);
    left_label(ids::CLower, 2);
    left_label(ids::GammaLower, 5);
    left_label(ids::BetaLower, 4);
    right_label(ids::GammaUpper, 5);
    right_label(ids::BetaUpper, 4);
    right_label(ids::AlphaUpper, 3);
    right_label(ids::CUpper, 2);
    right_label(ids::BUpper, 1);
    right_label(ids::AUpper, 0);
  }
  {
    namespace ids = dlg::hkl_space_group;
    DialogMaker d(out, ids::Id, "HKL Gen", 159, 142);
    // Two buttons in one group, neither of them checked in the table. The box after them closes
    // the group.
    d.radio(ids::TwoTheta, "2theta", 14, 34, 60);
    d.radio(ids::Tof, "TOF", 80, 34, 60);
    d.group(ids::XSpaceGroup, "X space", 6, 24, 147, 24);
    d.string(ids::Symbol, "", 48, 6, 105);
    // dtt2, dtt1 and the wavelength are added from the bottom row upwards, at y = 88, 72 and 56.
    // All three are always present; the choice of X space changes nothing in the table.
    d.real(ids::Dtt2, "0.0000", 6, 88, 60);
    d.label(ids::Dtt2Label, ": dtt2", 70, 90, 80);
    d.real(ids::Dtt1, "0.0000", 6, 72, 60);
    d.label(ids::Dtt1Label, ": dtt1", 70, 74, 80);
    d.label(ids::WavelengthLabel, ": Wavelenght", 70, 58, 80);
    d.real(ids::Wavelength, "0.0000", 6, 56, 60);
    d.label(ids::SymbolLabel, "Sp. group", 6, 8, 40);
    d.button(ids::Ok, "OK", 14, 120, 50).default_button();
    d.button(ids::Cancel, "Cancel", 94, 120, 50);
  }
}

}  // namespace

// Appends to out without clearing it, so dialogs already there are kept and a second call would
// add everything twice. With earlier set, the model scaling dialog gets its other axis labels and
// the two reflection dialogs are left out.
void add_catalogue_dialogs(std::vector<DialogDef>& out, bool earlier) {
  // Grids refer to their row template by id and do not look it up while being built, so the
  // templates come first as a matter of table order, not of need.
  row_templates(out);
  about(out);
  files_and_formats(out);
  profile_tables(out);
  profile_operations(out, earlier);
  model_controls(out);
  preferences(out);
  // With earlier set, a search for either of the two dialogs finds nothing among those added here,
  // so callers must be ready for that.
  if (!earlier) hkl_generator(out);
}

}  // namespace resource_dialogs::detail
