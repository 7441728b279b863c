// Content of the dialog catalogue: the dialog list, every field of the
// program's dialogs written in the catalogue's own notation, the Preferences
// pages by their row tables, and what the earlier build changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "resources/resource_dialogs.h"

using namespace resource_dialogs;

namespace {

// Writes a range limit in one of three forms: whole values in full digits, values below a
// thousandth as mantissa and exponent, and the rest by %g. So 2147483647 keeps all its digits,
// where %g alone would give "2.14748e+09"; 0.2 stays "0.2"; and 0.00001 becomes "1.0E-5" instead
// of the "1e-05" of %g.
std::string number(double v) {
  char buf[64];
  // The whole-number test has to come first, because zero is also below a thousandth and its
  // logarithm in the next branch would be minus infinity. The bound of 1e12 keeps the cast to long
  // long in range; a larger or infinite value falls through to %g.
  if (v == std::floor(v) && std::fabs(v) < 1e12) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else if (std::fabs(v) < 1e-3) {
    // floor, not truncation, keeps the mantissa at one or above. For 0.00025 the logarithm is
    // about -3.6, the exponent becomes -4 and the result is "2.5E-4"; truncating to -3 would leave
    // a mantissa of 0.25. The absolute value is only for the logarithm, the sign stays with v in
    // the division.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    std::snprintf(buf, sizeof buf, "%.1fE%d", v / std::pow(10.0, exponent), exponent);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

// Gives the word that stands after the identifier in a described field. The words are part of the
// expected strings in the catalogue table, so changing one here means changing every row that uses
// it.
const char* type_word(const FieldDef& f) {
  switch (f.type) {
    case FieldType::label:
      // A colour swatch has no field type of its own: it is a label that swatch() recognises.
      // Without this split the colour samples of the Preferences pages, such as `1073` of dialog
      // 112, would read as labels without text.
      return f.swatch() ? "swatch" : "label";
    case FieldType::picture:
      return "picture";
    case FieldType::group:
      return "group";
    case FieldType::string:
      return "string";
    case FieldType::integer:
      return "integer";
    case FieldType::real:
      return "real";
    case FieldType::double_real:
      return "double";
    case FieldType::push_button:
      return "button";
    case FieldType::check_box:
      return "check box";
    case FieldType::radio_button:
      return "radio";
    case FieldType::combo_box:
      return "combo";
    case FieldType::list_box:
      return "list";
    case FieldType::tab:
      return "tab";
    case FieldType::progress_bar:
      return "progress bar";
    case FieldType::grid:
      return "grid";
    case FieldType::trackbar:
      return "trackbar";
    case FieldType::tree_view:
      return "tree view";
  }
  // Reached by a type that has no case above. The question mark then lands in the described text
  // and the comparison with the expected row fails, which points to the missing word. Leaving out
  // a default case also lets a compiler warn about an enumerator that is not handled.
  return "?";
}

// Quotation marks inside the text are not escaped, so the result is meant for comparing and
// reading, not for parsing back.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Describes a grid by its size, its row labels and its columns. The columns are not stored in the
// grid itself: they are the fields of the row dialog it names, so that dialog is looked up in the
// same program, full or earlier, as the grid. Grid `1305` of dialog 129 gives "3 columns, 100
// rows, row dialog 102", then its labels, then the three fields of dialog 102.
std::string grid_text(const Grid& g, bool earlier) {
  std::string s = std::to_string(g.columns) + " columns, " + std::to_string(g.max_rows) +
                  " rows, row dialog " + std::to_string(g.row_dialog);
  std::size_t numbered = 0;
  // Counts the leading labels that equal their own position counted from one, and stops at the
  // first that does not. With labels "1" to "50" followed by empty ones the loop ends at 50; with
  // no labels at all it ends at once with zero.
  while (numbered < g.row_labels.size() && g.row_labels[numbered] == std::to_string(numbered + 1))
    ++numbered;
  // Whatever follows the numbered run is reported as the empty remainder. For 100 labels of which
  // 50 are numbered, the text reads: row labels "1" to "50" then 50 empty labels. A grid without
  // labels has zero in both counts and says nothing about them.
  std::size_t empty = g.row_labels.size() - numbered;
  if (numbered > 0) s += ", row labels \"1\" to " + quoted(std::to_string(numbered));
  if (empty > 0) s += " then " + std::to_string(empty) + " empty labels";
  // The column part is dropped when the row dialog is not found or has no fields. Grid `1041` of
  // dialog 119 is such a case: its row dialog 106 is empty, so its description ends after the row
  // dialog's number.
  const DialogDef* row = find_dialog_of(earlier, g.row_dialog);
  if (row != nullptr && !row->fields.empty()) {
    s += "; columns: ";
    for (std::size_t k = 0; k < row->fields.size(); ++k) {
      if (k > 0) s += ", ";
      // A column is the caption and type of the row dialog's field only; attributes such as
      // read-only or a format are left out here. They are checked where the row dialog is
      // described as a dialog in its own right.
      s += quoted(row->fields[k].text) + " " + type_word(row->fields[k]);
    }
  }
  return s;
}

// One field as the catalogue writes it: identifier, type, text, attributes.
std::string describe(const FieldDef& f, bool earlier) {
  // The identifier stands between backticks, and the type word follows it without any condition,
  // so a field's description is never empty. The dialog version of this function relies on that
  // when it places its separators.
  std::string s = "`" + std::to_string(f.id) + "` " + type_word(f);
  // Any text of a trackbar or progress bar is kept out of the description. The expected rows show
  // these fields by position and range alone, which are added further down.
  bool derived_text = f.type == FieldType::trackbar || f.type == FieldType::progress_bar;
  if (!f.text.empty() && !derived_text) s += " " + quoted(f.text);
  // The attributes are collected first and joined at the end, so that commas and parentheses
  // depend on how many there are. The order of the tests below is the order in the expected
  // strings: `1351` of dialog 147 must read "image button, default" and `1282` of dialog 140
  // "spin, range 1 to 20". Moving a test breaks such rows.
  std::vector<std::string> a;
  if (f.image_button()) a.push_back("image button");
  if (f.default_button()) a.push_back("default");
  if (f.greyed()) a.push_back("greyed");
  if (f.read_only()) a.push_back("read-only");
  if (f.checked) a.push_back("checked");
  if (f.spin()) a.push_back("spin");
  // Zero counts as no limit, so only a positive length is written, as in "max 135" for the title
  // field of dialog 101.
  if (f.max_length > 0) a.push_back("max " + std::to_string(f.max_length));
  if (f.range) a.push_back("range " + number(f.range->minimum) + " to " + number(f.range->maximum));
  if (!f.format.empty()) a.push_back("format " + quoted(f.format));
  // The numbers come in the order position, minimum, maximum, tick interval, line step and page
  // step. Trackbar `1262` of dialog 123 reads "position 15, 2 to 30, ticks 2, steps 2/4", so a
  // line step there is 2 and a page step 4.
  if (f.trackbar) {
    const Trackbar& t = *f.trackbar;
    a.push_back("position " + std::to_string(t.position) + ", " + std::to_string(t.minimum) +
                " to " + std::to_string(t.maximum) + ", ticks " + std::to_string(t.tick_interval) +
                ", steps " + std::to_string(t.line_step) + "/" + std::to_string(t.page_step));
  }
  // A progress bar has the same position and range as a trackbar but neither ticks nor steps,
  // hence the shorter text, for example "position 0, 0 to 100" for `1221` of dialog 120.
  if (f.progress) {
    a.push_back("position " + std::to_string(f.progress->position) + ", " +
                std::to_string(f.progress->minimum) + " to " + std::to_string(f.progress->maximum));
  }
  // The whole grid text goes in as a single attribute although it holds commas and a semicolon of
  // its own. The earlier flag is passed on because the grid's columns come from another dialog of
  // the same program.
  if (f.grid) a.push_back(grid_text(*f.grid, earlier));
  // This holds for list boxes only, and only when an item list is present but has no entries. A
  // combo box without items is not marked, so `1223` of dialog 112 shows nothing but "greyed".
  if (f.type == FieldType::list_box && f.items && f.items->items.empty())
    a.push_back("items filled at run time");
  // A tree whose menu number is zero has no content to start from, as `1319` of dialog 110.
  if (f.tree && f.tree->menu == 0) a.push_back("empty at start");
  if (!a.empty()) {
    s += " (";
    // The parentheses around the conditional are needed, because + binds more tightly than ?: and
    // the attribute would otherwise be joined to the empty string only, which would lose it from
    // the second attribute on.
    for (std::size_t k = 0; k < a.size(); ++k) s += (k > 0 ? ", " : "") + a[k];
    s += ")";
  }
  return s;
}

// Joins the descriptions of the fields with "; " in table order, so a field that has moved fails
// the comparison just as a changed one does. The separator is left out while the result is still
// empty, which is true only for the first field. A dialog without fields gives the empty string,
// which is what the row for dialog 106 expects.
std::string describe(const DialogDef& d, bool earlier) {
  std::string s;
  for (const FieldDef& f : d.fields) s += (s.empty() ? "" : "; ") + describe(f, earlier);
  return s;
}

// One expected entry of the dialog list. The rows have to stand in the order of the program's own
// dialogs, since their identifiers are compared as a sequence and not just looked up one by one.
struct DialogRow {
  int id;
  const char* title;
  int width, height;
};

// The dialog list: every dialog of the program with its title and size.
const DialogRow dialog_list[] = {
    {101, "", 1000, 16},
    {102, "", 1000, 16},
    {103, "About...", 350, 164},
    {104, "Format of the data file", 145, 197},
    {105, "Offset/Align profiles", 222, 243},
    {106, "", 1000, 16},
    {107, "", 1000, 16},
    {108, "Starting parameters for CWL data profile fitting procedure", 399, 225},
    {109, "", 1000, 16},
    {110, "Admin. Excluded Regions", 186, 180},
    {111, "", 380, 250},
    {112, "", 258, 238},
    {113, "", 242, 215},
    {114, "", 380, 250},
    {115, "Preferences", 400, 320},
    {116, "", 380, 250},
    {117, "", 380, 250},
    {118, "", 377, 272},
    {119, "GRAPH SHOW", 320, 220},
    {120, "Analizing directory for PRF files", 341, 48},
    {121, "Add exclude region", 229, 241},
    {122, "Select Graphic Format File", 145, 125},
    {123, "Tessivox 3D Obs. Control", 165, 239},
    {124, "Set lambda to...", 139, 70},
    {125, "", 380, 250},
    {126, "", 1000, 16},
    {127, "Format of Rietveld data file", 166, 120},
    {128, "Tessivar ClipBoard", 390, 100},
    {129, "Convert Xspace", 244, 178},
    {130, "Tessivox 3D Light Control", 165, 203},
    {131, "Scaling model 3D", 184, 113},
    {132, "Info model", 116, 100},
    {133, "", 1000, 16},
    {134, "Set dtt1/dtt2 to...", 133, 86},
    {135, "Convert Xspace from TOF", 242, 184},
    {136, "", 1000, 16},
    {137, "", 1000, 16},
    {138, "Delete profiles", 440, 226},
    {139, "Difference of profiles", 223, 142},
    {140, "Smoothing / filtering", 143, 124},
    {141, "Summation/Average of profiles", 214, 233},
    {142, "Sorting profiles", 310, 240},
    {143, "Shift profiles", 155, 81},
    {144, "", 1000, 16},
    {145, "", 1000, 16},
    {146, "Normalize Profiles (Same Monitor)", 176, 99},
    {147, "Playing control", 137, 116},
    {148, "Peaks detection condition", 134, 167},
    {149, "Background detect condition", 134, 65},
    {150, "Input parameters for DICVOL", 206, 307},
    {151, "Cyclic mode of Mondrake:", 241, 161},
    {152, "Scaling Y profiles", 222, 251},
    {153, "", 1000, 16},
    {154, "Scaling X profiles", 222, 251},
    {156, "HKL Gen", 229, 178},
    {157, "HKL Gen", 159, 142},
};

// One expected dialog description, compared as a whole string. The texts are raw literals with a ~
// in their delimiter because a format such as "(F10.4)" contains a closing parenthesis followed by
// a quotation mark, which would end a literal with the plain delimiter.
struct Expected {
  int id;
  // Chooses the program in which the dialog is looked up. Dialog 131 has a row for each value
  // because its axis labels differ; dialog 125 has only the earlier one, as its full page is
  // tested by row tables further down.
  bool earlier;
  const char* fields;
};

// Every field of the program's dialogs (the Preferences pages and the About
// dialog apart), in table order.
const Expected
    catalogue
        [] =
            {
                {101, false,
                 R"~(`1038` string "Filename" (read-only); `1036` string "Type" (read-only); `1037` check box "Show"; `1039` string "Title" (read-only, max 135))~"},
                {102, false,
                 R"~(`1046` string "Filename" (read-only); `1036` real "Lambda 1" (format "(F10.4)"); `1037` real "Lambda 2" (read-only, format "(F10.4)"))~"},
                {104, false,
                 R"~(`1001` group "Format of data file:"; `1` button "OK" (default); `2` button "Cancel"; `1002` radio "Free Format (Inst. 0)" (checked); `1003` radio "D1B, D20 (Inst. 3)"; `1004` radio "NLS (Inst. 4)"; `1005` radio "G41 (Inst. 5)"; `1006` radio "D2B, 3T2, G42 (Inst. 6)"; `1007` radio "Old: D1A (Inst. 1)"; `1008` radio "DMC, HRPT PSI (Inst.8)"; `1009` radio "SOCABIM (Inst. 9)"; `1010` radio "XYSIGMA (Inst. 10)"; `1011` radio "GSAS"; `1012` radio "PANALYTICAL"; `1013` radio "Variable Time (Inst. 11)")~"},
                {105, false,
                 R"~(`1008` label "Select profiles to offset/align"; `1340` grid (3 columns, 300 rows, row dialog 144; columns: "Filename" string, "Type" string, "Sel" check box); `1` button "OK" (default); `2` button "Cancel"; `1341` real "0.0000"; `1342` real "0.0000"; `1343` check box "Align manually from graphic"; `1010` label "Offset X"; `1011` label "Offset Y"; `1332` button "Select all"; `1333` button "Deselect all")~"},
                {106, false, ""},
                {107, false,
                 R"~(`1054` check box "Label"; `1046` real "Position" (format "(F10.2)"); `1038` check box "Label"; `1036` real "Intensity" (format "(F10.2)"); `1039` check box "Label"; `1037` real "Shift FWHM" (format "(F10.3)"); `1047` check box "Label"; `1048` real "Shift ETA" (format "(F10.3)"); `1049` check box "Label")~"},
                {108, false,
                 R"~(`1008` label "Xmin"; `1031` label "Left background"; `1010` label "Xmax"; `1011` label "Right background"; `1001` group "PEAKS INFO"; `1035` grid (9 columns, 30 rows, row dialog 107, row labels "1" to "30"; columns: "Label" check box, "Position" real, "Label" check box, "Intensity" real, "Label" check box, "Shift FWHM" real, "Label" check box, "Shift ETA" real, "Label" check box); `1050` real "0.00" (format "(F10.2)"); `1051` real "0.00" (format "(F10.2)"); `1052` double "0.00" (format "(F10.2)"); `1053` double "0.00" (format "(F10.2)"); `1` button "OK" (default); `2` button "Return")~"},
                {109, false,
                 R"~(`1046` string "Filename" (read-only); `1038` check box "Del"; `1036` string "Type" (read-only); `1039` string "Scat Var" (read-only); `1037` string "Title" (read-only))~"},
                {110, false,
                 R"~(`1319` tree view (empty at start); `1` button "Return" (default); `1324` button "Insert"; `1322` button "Delete"; `1323` button "Delete all")~"},
                {115, false,
                 R"~(`1075` tab; `1` button "Apply" (default); `2` button "Exit"; `1076` button "Save global preferences"; `1321` button "Save local pref."; `1393` button "Load local pref.")~"},
                {119, false,
                 R"~(`1032` group "File PRF : <<< none >>>" (greyed); `1034` group "Files Loaded"; `1` button "Apply" (default); `2` button "Return"; `1040` check box "Y calc." (greyed); `1042` check box "Y obs. - Y calc." (greyed); `1044` check box "Reflexions" (greyed); `1033` grid (4 columns, 3000 rows, row dialog 101; columns: "Filename" string, "Type" string, "Show" check box, "Title" string); `1041` grid (0 columns, 0 rows, row dialog 106); `1013` label "SHOW LOADED PROFILES"; `1043` button "Select all"; `1408` button "Deselect all")~"},
                {120, false, R"~(`1221` progress bar (position 0, 0 to 100))~"},
                {121, false,
                 R"~(`1228` grid (3 columns, 300 rows, row dialog 137; columns: "Filename" string, "Type" string, "Sel" check box); `1008` label "New excluded region:  from"; `1224` real "0.00" (format "(F10.2)"); `1225` real "0.00" (format "(F10.2)"); `1031` label "to"; `1001` group "Profiles"; `1` button "OK" (default); `2` button "Cancel"; `1332` button "Selec all"; `1333` button "Deselect all")~"},
                {122, false,
                 R"~(`1020` radio "PostScript (PS)" (checked); `1021` radio "Scalable Vector Graphics (SVG)"; `1022` radio "BMP, PCX or PNG"; `1023` radio "Autocad (DXF)"; `1024` radio "Computer Graphics Metafile (CGM)"; `1285` radio "Windows Metafile (XMF, EMF)"; `1001` group "Format to export"; `1` button "OK" (default); `2` button "Cancel")~"},
                {123, false,
                 R"~(`1262` trackbar (position 15, 2 to 30, ticks 2, steps 2/4); `1263` trackbar (position 0, -89 to 89, ticks 10, steps 2/10); `1019` group "Obs. Control"; `1265` trackbar (position 0, -180 to 180, ticks 20, steps 2/10); `1010` label "-180"; `1011` label "+180"; `1012` label "2"; `1013` label "30"; `1015` label "Ang. Rotation"; `1009` label "Ang. Elevation"; `1014` label "-90"; `1016` label "+90"; `1027` label "X"; `1268` label "X"; `1018` label "Y"; `1269` label "X"; `1032` label "Z"; `1270` label "X"; `1056` group "Pos. Obs."; `1029` label "Distance"; `1311` picture; `1257` button "Close Obs. Control" (default))~"},
                {124, false,
                 R"~(`1008` label "Filename :"; `1314` real "0.0000" (range 0 to 50); `1031` label "Lambda :"; `1315` string (read-only); `1` button "OK" (default); `2` button "Cancel")~"},
                {126, false,
                 R"~(`1046` string "Filename" (read-only); `1036` string "Type" (read-only); `1038` integer "Pts" (read-only); `1037` check box "Sel")~"},
                {127, false,
                 R"~(`1019` group "Select format:"; `1` button "OK" (default); `2` button "Cancel"; `1020` radio "100 : Tessivar/Pelmora XRF file"; `1021` radio "101 : Mondrake PRF file" (checked); `1022` radio "102 : Jana2000 PRF file"; `1023` radio "103 : Rietan2000 PAT file"; `1024` radio "104 : Debvin GRA file")~"},
                {128, false,
                 R"~(`1264` string (read-only); `1267` button "Close" (default); `1266` button "Clear")~"},
                {129, false,
                 R"~(`1305` grid (3 columns, 100 rows, row dialog 102, row labels "1" to "50" then 50 empty labels; columns: "Filename" string, "Lambda 1" real, "Lambda 2" real); `1` button "OK" (default); `2` button "Cancel"; `1008` label "Set wavelenght"; `1327` real "0.0000" (format "(F12.4)"); `1328` button "Set all")~"},
                {130, false, R"~(`1258` trackbar (position 0, -89 to 89, ticks 10, steps 2/10); `1019` group "Light Control"; `1014` label "-90"; `1009` label "Ang. Elevation"; `1016` label "+90"; `1259` trackbar (position 0, -180 to 180, ticks 20, steps 2/10); `1010` label "-180"; `1015` label "Ang. Rotation"; `1011` label "+180"; `1027` label "X"; `1271` label "X"; `1018` label "Y"; `1272` label "X"; `1032` label "Z"; `1293` label "X"; `1056` group "Light position"; `1045` picture; `1257` button "Close Light Control" (default))~"},
                {131, false,
                 R"~(`1308` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1001` group "Scaling factor to model 3D"; `1008` label "X Axis (Right/Left)"; `1309` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1031` label "Y Axis (Up/Down)"; `1310` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1010` label "Z Axis (Front/Back)"; `1` button "OK" (default); `2` button "Cancel"; `1011` label "0.2-5.0"; `1012` label "0.2-5.0"; `1013` label "0.2-5.0")~"},
                {131, true,
                 R"~(`1308` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1001` group "Scaling factor to model 3D"; `1008` label "Axe X (Right/Left)"; `1309` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1031` label "Axe Y (Up/Down)"; `1310` real "1.00" (range 0.2 to 5, format "(F4.2)"); `1010` label "Axe Z (Front/Back)"; `1` button "OK" (default); `2` button "Cancel"; `1011` label "0.2-5.0"; `1012` label "0.2-5.0"; `1013` label "0.2-5.0")~"},
                {132, false,
                 R"~(`1008` label "Vertices :"; `1031` label "Facets :"; `1010` label "Max. Vertices :"; `1011` label "Max. Facets :"; `1246` integer "0" (read-only); `1261` integer "0" (read-only); `1312` integer "0" (read-only); `1313` integer "0" (read-only); `1` button "OK" (default))~"},
                {133, false,
                 R"~(`1046` string "Filename"; `1036` real "dtt1"; `1037` real "dtt2")~"},
                {134, false,
                 R"~(`1008` label "Filename :"; `1317` real "0.0000"; `1031` label "dtt2 :"; `1315` string (read-only); `1` button "OK" (default); `2` button "Cancel"; `1316` real "0.0000"; `1010` label "dtt1 :")~"},
                {135, false, R"~(`1318` grid (3 columns, 100 rows, row dialog 133, row labels "1" to "50" then 50 empty labels; columns: "Filename" string, "dtt1" real, "dtt2" real); `1` button "OK" (default); `2` button "Cancel"; `1306` real "0.00" (format "(F8.2)"); `1307` real "0.0000" (format "(F8.4)"); `1008` label "dtt1"; `1031` label "dtt2"; `1328` button "Set all")~"},
                // "Temp" takes typed values: the sort dialog sorts by what the grid shows.
                {136, false,
                 R"~(`1046` string "Filename" (read-only); `1037` string "Title" (read-only); `1036` real "Temp" (format "(F8.2)"); `1038` real "Custom" (format "(F8.1)"))~"},
                {137, false,
                 R"~(`1037` string "Filename" (read-only); `1038` string "Type" (read-only); `1036` check box "Sel")~"},
                {138, false,
                 R"~(`1001` group "Select profiles to delete"; `1220` grid (5 columns, 3000 rows, row dialog 109; columns: "Filename" string, "Del" check box, "Type" string, "Scat Var" string, "Title" string); `1` button "OK" (default); `2` button "Cancel"; `1409` button "Select all"; `1410` button "Deselect all")~"},
                {139, false,
                 R"~(`1226` list (items filled at run time); `1227` list (items filled at run time); `1` button "OK" (default); `2` button "Cancel"; `1008` label "Profile A"; `1031` label "Profile B")~"},
                {140, false,
                 R"~(`1020` radio "First profile" (checked); `1021` radio "All profiles"; `1001` group "Apply over"; `1330` check box "Create a new smoothed profile" (checked); `2` button "Cancel"; `1` button "OK" (default); `1282` integer "5" (spin, range 1 to 20); `1329` label)~"},
                {141, false,
                 R"~(`1331` grid (4 columns, 50 rows, row dialog 126, row labels "1" to "50"; columns: "Filename" string, "Type" string, "Pts" integer, "Sel" check box); `1` button "OK" (default); `2` button "Cancel"; `1332` button "Selec. All"; `1333` button "Deselec. All"; `1338` label "Label")~"},
                {142, false,
                 R"~(`1020` radio "Filename" (greyed); `1021` radio "Title" (greyed); `1022` radio "Temperature" (checked); `1023` radio "Custom field"; `1019` group "Order"; `1001` group "Sorting by"; `1` button "Return" (default); `1290` grid (4 columns, 3000 rows, row dialog 136; columns: "Filename" string, "Title" string, "Temp" real, "Custom" real); `1229` radio "Ascending" (checked); `1291` radio "Descending"; `1320` button "Apply")~"},
                {143, false,
                 R"~(`1008` label "Shift X :"; `1031` label "Shift Y :"; `1334` real "0.0000"; `1335` real "0.0000"; `1` button "OK" (default); `2` button "Cancel"; `1336` real "0.0000" (read-only); `1337` real "0.0000" (read-only); `1010` label "Last value"; `1011` label "New value")~"},
                {144, false,
                 R"~(`1046` string "Filename" (read-only); `1036` string "Type" (read-only); `1037` check box "Sel")~"},
                {145, false,
                 R"~(`1046` string "Filename" (read-only); `1036` string "Type" (read-only); `1037` check box "Sel")~"},
                {146,
                 false, R"~(`1339` label "Average Monitor:"; `1` button "OK" (default); `2` button "Cancel"; `1344` label "Normalization Monitor:"; `1345` real "0.0000"; `1346` real "0.0000")~"},
                {147, false,
                 R"~(`1347` trackbar (position 10, 2 to 40, ticks 2, steps 2/5); `1348` button (image button); `1349` button (image button); `1350` button (image button); `1351` button (image button, default); `1315` label; `1031` label "Profile :"; `1010` label "Title :"; `1011` label "0.2 fps"; `1012` label "4 fps"; `1352` label; `1001` group "Controls"; `1014` label "Speed"; `1353` check box "Auto repeat"; `1354` button (image button, default); `1221` progress bar (position 0, 0 to 100); `1355` check box "Reverse")~"},
                {148, false,
                 R"~(`1020` radio "Single peaks"; `1021` radio "doublets: (Cu-Ka)"; `1022` radio "doublets: (Mo-Ka)"; `1023` radio "doublets: (Co-Ka)"; `1001` group "Peak type"; `1358` real "0.0000" (format "(F10.4)"); `1010` label ": bkg_threshold"; `1357` real "0.0000" (format "(F10.4)"); `1031` label ": shoulder_threshold"; `1008` label ": peak_threshold"; `1356` real "0.0000" (format "(F10.4)"); `1359` integer "0" (spin); `1011` label ": Iterations"; `1` button "OK" (default); `2` button "Cancel")~"},
                {149, false,
                 R"~(`1359` integer "0" (spin); `1358` real "0.0000" (format "(F10.4)"); `1010` label ": bkg_threshold"; `1011` label ": Iterations"; `1` button "OK" (default); `2` button "Cancel")~"},
                {150, false,
                 R"~(`1020` radio "Theta Bragg" (greyed); `1021` radio "2-theta angle" (checked); `1023` radio "d-spacing"; `1022` radio "Q specified" (greyed); `2` button "Cancel"; `1` button "OK" (default); `1386` string "String"; `1385` group "Title"; `1018` label "# of lines used"; `1384` integer "0" (spin); `1383` group "Spacing Data:"; `1381` check box "Zero shift refinement"; `1382` group "DicVol 04 parameters"; `1380` check box "A priori search of zero shift"; `1027` label ": # Max. impurity lines (eg. 3 or -3)"; `1028` label ": Lower figure of merit (FOM)"; `1378` real "0.0000"; `1017` label ": Data absolute error (EPS)"; `1377` real "0.0000" (format "(F10.4)"); `1376` real "0.0000"; `1055` group "Experimental parameters"; `1375` real "0.0000"; `1026` label ": Density error"; `1374` real "0.0000"; `1025` label ": Density (g/cm3)"; `1373` real "0.0000"; `1016` label ": Mol. weight (g)"; `1009` label ": Wavelength (A)"; `1372` real "0.0000"; `1019` group "Unit Cell Limits"; `1371` real "0.0000"; `1015` label ": VOLmax (A3)"; `1370` real "0.0000"; `1014` label ": VOLmin (A3)"; `1369` real "0.0000"; `1013` label ": BEmax (o)"; `1012` label ": BEmin (o)"; `1368` real "0.0000"; `1011` label ": Cmax (A)"; `1367` real "0.0000"; `1010` label ": Bmax (A)"; `1366` real "0.0000"; `1031` label ": Amax (A)"; `1365` check box "Triclinic"; `1364` check box "Monoclinic"; `1363` check box "Orthorhombic"; `1362` check box "Hexagonal"; `1361` check box "Tetragonal"; `1360` check box "Cubic"; `1379` integer "0"; `1001` group "Tested Crystal Symmetry:")~"},
                {151, false,
                 R"~(`1008` label "Enter PCR filename :"; `1031` label "Data file code [.ext] :"; `1010` label "Enter first number :"; `1011` label "Enter last number :"; `1326` string; `1` button "OK" (default); `2` button "Cancel"; `1400` button "Select PCR file"; `1407` string; `1401` integer "1" (spin, range 1 to 2147483647); `1402` integer "2" (spin, range 1 to 2147483647); `1403` check box "Save PRF files"; `1404` check box "Save HKL files"; `1405` check box "Save MIC/SIZ/STR files"; `1406` check box "Save DIS files")~"},
                {152, false,
                 R"~(`1008` label "Select profiles to scaling Y axe"; `1412` grid (3 columns, 3000 rows, row dialog 145; columns: "Filename" string, "Type" string, "Sel" check box); `1` button "OK" (default); `2` button "Cancel"; `1413` real "0.0" (format "(F12.1)"); `1414` real "0.0" (format "(F12.1)"); `1411` check box "Scaling Y manually from graphic"; `1010` label "Y reference (fixe) :"; `1011` label "Present Y value :"; `1332` button "Select all"; `1333` button "Deselect all"; `1012` label "New Y value :"; `1415` real "0.0" (format "(F12.1)"); `1031` label "PRF type profiles can't be selected")~"},
                {153, false,
                 R"~(`1046` string "Filename" (read-only); `1036` string "Type" (read-only); `1037` check box "Sel")~"},
                {154, false,
                 R"~(`1008` label "Select profiles to scaling X axe"; `1416` grid (3 columns, 3000 rows, row dialog 153; columns: "Filename" string, "Type" string, "Sel" check box); `1` button "OK" (default); `2` button "Cancel"; `1418` real "0.0" (format "(F12.1)"); `1419` real "0.0" (format "(F12.1)"); `1417` check box "Scaling X manually from graphic"; `1010` label "X reference (fixe) :"; `1011` label "Present X value :"; `1332` button "Select all"; `1333` button "Deselect all"; `1012` label "New X value :"; `1420` real "0.0" (format "(F12.1)"); `1031` label "PRF type profiles can't be selected")~"},
                {156, false,
                 R"~(`2` button "Close"; `1436` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1433` real (range 0 to 180, format "(F10.3)"); `1029` label "gamma :"; `1434` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1432` real (range 0 to 180, format "(F10.3)"); `1027` label "beta :"; `1028` label "alpha :"; `1429` real (range 0 to 180, format "(F10.3)"); `1431` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1430` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1427` real (range 1.0E-5 to 1000, format "(F10.3)"); `1017` label "c :"; `1428` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1425` real (range 1.0E-5 to 1000, format "(F10.3)"); `1026` label "b :"; `1513` label "-40%"; `1426` trackbar (position 0, -40 to 40, ticks 10, steps 1/10); `1423` real (range 1.0E-5 to 1000, format "(F10.3)"); `1015` label "a :"; `1055` group "Cell parameters"; `1437` button "Start HKL Gen"; `1438` button "Stop HKL Gen"; `1030` label "Space group :"; `1032` label "Crystal system :"; `1439` label "---"; `1440` label "---"; `1441` button "Change"; `1507` check box; `1018` label "0%"; `1219` label "Fine"; `1508` check box; `1509` check box; `1510` check box; `1511` check box; `1512` check box; `1514` label "-40%"; `1515` label "-40%"; `1516` label "-40%"; `1517` label "-40%"; `1518` label "-40%"; `1519` label "-40%"; `1520` label "-40%"; `1521` label "-40%"; `1522` label "-40%"; `1523` label "-40%"; `1524` label "-40%")~"},
                {157, false,
                 R"~(`1020` radio "2theta"; `1021` radio "TOF"; `1001` group "X space"; `1424` string; `1435` real "0.0000"; `1011` label ": dtt2"; `1422` real "0.0000"; `1010` label ": dtt1"; `1031` label ": Wavelenght"; `1421` real "0.0000"; `1008` label "Sp. group"; `1` button "OK" (default); `2` button "Cancel")~"},
                // Preferences pages with few fields, in our table order.
                {112, false,
                 R"~(`1056` group "Title for graph multi file 3D"; `1284` string (max 50); `1055` group "Plot 3D"; `1014` label "Background"; `1074` button "Change"; `1073` swatch; `1015` label "Type"; `1223` combo (greyed))~"},
                {113,
                 false, R"~(`1019` group "Windowd QuickView PRF"; `1012` label "Background"; `1071` button "Change"; `1069` swatch; `1013` label "Foreground"; `1072` button "Change"; `1070` swatch)~"},
                {114, false,
                 R"~(`1111` group "Title for graph multi file 3D surface"; `1287` string (max 50); `1012` label "Type graph"; `1222` combo; `1056` group "Plot 3D Surface"; `1015` label "Background"; `1065` button "Change"; `1061` swatch; `1009` label "Lattice"; `1066` button "Change"; `1062` swatch; `1016` label "Minimun Z"; `1067` button "Change"; `1063` swatch; `1025` label "Maximum Z"; `1068` button "Change"; `1064` swatch)~"},
                {125, true,
                 R"~(`1111` group "Title for graph multi file 2D contour"; `1286` string (max 50); `1012` label "Type graph"; `1281` combo; `1056` group "Plot 2D contour"; `1015` label "Background"; `1277` button "Change"; `1273` swatch; `1009` label "Foreground"; `1278` button "Change"; `1274` swatch; `1016` label "Minimun Z"; `1279` button "Change"; `1275` swatch; `1025` label "Maximum Z"; `1280` button "Change"; `1276` swatch)~"},
                {118, false,
                 R"~(`1001` group " Mondrake Suite context"; `1019` group " Program utilities"; `1232` string (max 512); `1031` label "Path Mondrake"; `1237` button "Search..."; `1235` check box "Always save context"; `1233` string (max 200); `1011` label "Text editor"; `1238` button "Select..."; `1236` check box "Use internal text editor"; `1234` string (max 200); `1012` label "Web navigator"; `1239` button "Select..."; `1387` string (max 200); `1013` label "PDF reader"; `1388` button "Select..."; `1389` string (max 200); `1014` label "CIF viewer"; `1390` button "Select..."; `1391` string (max 200); `1015` label "PS viewer"; `1392` button "Select...")~"},
                {117, false,
                 R"~(`1019` group "Yobs"; `1028` label "Profile # :"; `1240` label; `1027` label "Filename :"; `1241` label; `1001` group " Ycalc / Ydif preferences ."; `1009` label "Line style"; `1025` label "Pitch"; `1016` label "Marker style"; `1026` label "Marker size"; `1008` label "Ycalc"; `1251` swatch; `1255` button "Color"; `1243` combo; `1242` combo; `1244` combo; `1194` integer (spin, range 1 to 30); `1031` label "Ydif"; `1250` swatch; `1254` button "Color"; `1249` combo; `1248` combo; `1247` combo; `1245` integer (spin, range 1 to 30); `1055` group " Reflexions preferences ."; `1011` label "Reflexions"; `1252` swatch; `1256` button "Color"; `1015` label "Pitch"; `1253` combo; `1260` check box "Enable Live mode  Reflexions"; `1056` group "Exclude regions preferences"; `1394` check box "Show exclude regions"; `1399` swatch; `1398` button "Color"; `1396` check box "Match color with foreground"; `1395` check box "Ignore exclude region at sides"; `1111` group "Axe Y"; `1397` check box "Hide negative values")~"},
};

// Fixture for tests that switch the running program. The flag is global, so a test that left it
// set would change what every later use of the running program's dialogs in the same process
// finds. Tests that pass the program as an argument to dialogs_of or find_dialog_of do not need
// it.
class Variant : public ::testing::Test {
 protected:
  // Runs after the test body even when a fatal assertion has ended it early, so the flag is back
  // at the full program in that case too. Resetting it on the last line of the test would not give
  // that.
  void TearDown() override { build_variant::earlier = false; }
};

}  // namespace

// Splits each program's dialogs at identifier 32001 into its own, below, and the kit's, from there
// on. The full program has 56 + 28 = 84 and the earlier one 54 + 28 = 82, the kit's part being the
// same size in both.
TEST(DialogCatalogue, EachProgramHasItsNumberOfDialogs) {
  EXPECT_EQ(dialogs_of(false).size(), 84u);
  EXPECT_EQ(dialogs_of(true).size(), 82u);
  for (bool earlier : {false, true}) {
    int own = 0, kit = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment outside
    // the parentheses changes own or kit. The comparison needs its parentheses around the whole
    // choice for this to work.
    for (const DialogDef& d : dialogs_of(earlier)) (d.id < 32001 ? own : kit)++;
    EXPECT_EQ(own, earlier ? 54 : 56);
    EXPECT_EQ(kit, 28);
  }
  // Dialogs 156 and 157 are the two by which the programs differ in number. 155 is a gap in the
  // numbering of the full program as well, and a lookup that finds nothing is expected to give a
  // null pointer.
  EXPECT_EQ(find_dialog_of(true, 156), nullptr);
  EXPECT_EQ(find_dialog_of(true, 157), nullptr);
  EXPECT_EQ(find_dialog_of(false, 155), nullptr);
}

// Checks the list in both directions. Each row is looked up by its identifier and compared, and
// afterwards the collected identifiers must equal those of the program, so a dialog that is in the
// program but not in the list is noticed as well.
TEST(DialogCatalogue, DialogListGivesTitleAndSizeOfEveryProgramDialog) {
  std::vector<int> expected_ids;
  for (const DialogRow& row : dialog_list) {
    SCOPED_TRACE(row.id);
    expected_ids.push_back(row.id);
    const DialogDef* d = find_dialog_of(false, row.id);
    // Fatal, because the next lines read through the pointer. One missing dialog therefore ends
    // the test before the remaining rows and the final comparison of the identifiers are reached;
    // the trace names the row.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, row.title);
    EXPECT_EQ(d->width, row.width);
    EXPECT_EQ(d->height, row.height);
  }
  // The program's dialogs come first, in increasing identifier, then the kit's.
  std::vector<int> own;
  for (const DialogDef& d : dialogs_of(false))
    if (d.id < 32001) own.push_back(d.id);
  // Comparing the sequences covers a missing, an additional, a repeated and a misplaced identifier
  // at once. The lookups above could not show the last three.
  EXPECT_EQ(own, expected_ids);
}

// Turns each dialog back into catalogue notation and compares it with its row. A new attribute in
// describe() changes the text of every field that has it, so the table has to follow.
TEST(DialogCatalogue, FieldsOfEveryProgramDialogInTableOrder) {
  for (const Expected& e : catalogue) {
    // Dialog 131 appears twice in the table, so the number alone would not tell which row failed.
    SCOPED_TRACE(std::to_string(e.id) + (e.earlier ? " (earlier build)" : ""));
    const DialogDef* d = find_dialog_of(e.earlier, e.id);
    ASSERT_NE(d, nullptr);
    // The row's flag is used for the lookup and again for the description, so that a grid takes
    // its columns from the program the dialog belongs to.
    EXPECT_EQ(describe(*d, e.earlier), e.fields);
  }
}

// Dialogs with a special kind are listed by identifier and everything else must be an ordinary
// dialog with exactly style_dialog. The check runs over the dialogs of both programs, so a new
// dialog either fits the ordinary style or has to be entered in the table below.
TEST(DialogCatalogue, DialogStylesGiveTheKinds) {
  struct Kind {
    DialogKind kind;
    std::set<int> ids;
  };
  // The lists apply to both programs, as none of these dialogs is missing from the earlier one.
  // They hold 2 + 8 + 12 = 22 of the program's own dialogs and 2 of the kit's, and the totals at
  // the end of the test follow from these numbers.
  const Kind kinds[] = {
      {DialogKind::top_level_no_close, {103, 120}},
      {DialogKind::tab_page, {111, 112, 113, 114, 116, 117, 118, 125}},
      {DialogKind::row_template, {101, 102, 106, 107, 109, 126, 133, 136, 137, 144, 145, 153}},
      {DialogKind::resizable, {32110, 32111}},
  };
  for (bool earlier : {false, true}) {
    int own_top = 0, kit_top = 0;
    for (const DialogDef& d : dialogs_of(earlier)) {
      SCOPED_TRACE(d.id);
      EXPECT_EQ(d.style2, 0);
      bool listed = false;
      for (const Kind& k : kinds) {
        if (k.ids.count(d.id) != 0) {
          listed = true;
          EXPECT_EQ(d.kind(), k.kind);
        }
      }
      if (!listed) {
        // Unlisted dialogs are compared by the full style value and not by kind(), so a single
        // differing style bit is noticed even if the kind would come out the same.
        EXPECT_EQ(d.style, style_dialog);
        (d.id < 32001 ? own_top : kit_top)++;
      }
      // Asks the dialog for its kind instead of using the table, so a dialog that wrongly turns
      // out as a row template is held to the template's form as well. Row templates have no title
      // and share the size 1000 by 16; their fields become the columns of a grid.
      if (d.kind() == DialogKind::row_template) {
        EXPECT_EQ(d.width, 1000);
        EXPECT_EQ(d.height, 16);
        EXPECT_EQ(d.title, "");
      }
      // Zero means that no field grows with the dialog. Only the two resizable dialogs name one,
      // and each names a different field, so both the value and its absence everywhere else are
      // tested.
      EXPECT_EQ(d.resize_field, d.id == 32110 ? 1001 : d.id == 32111 ? 2001 : 0);
    }
    // What remains after the listed dialogs: 56 - 22 = 34 in the full program, 54 - 22 = 32 in the
    // earlier one, and 28 - 2 = 26 of the kit in both. A listed identifier that no longer exists
    // shows up here, because the loop above would simply never meet it.
    EXPECT_EQ(own_top, earlier ? 32 : 34);
    EXPECT_EQ(kit_top, 26);
  }
}

// The About dialog has no row in the catalogue table, so its field count, text colours and special
// fields are checked here one by one.
TEST(DialogCatalogue, AboutDialogColoursNamesBlueAndAddressesDarkRed) {
  const DialogDef* d = find_dialog_of(false, 103);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fields.size(), 27u);
  // Reads a field's text colour as three numbers. A missing field or one without a colour gives an
  // empty vector, which equals neither expected colour, so the comparison fails instead of reading
  // something that is not there. The check inside is not fatal because a fatal one needs a
  // function returning void.
  auto text_rgb = [d](int id) {
    const FieldDef* f = d->find_field(id);
    EXPECT_NE(f, nullptr) << id;
    if (f == nullptr || !f->colour) return std::vector<int>{};
    return std::vector<int>{f->colour->text_red, f->colour->text_green, f->colour->text_blue};
  };
  const std::vector<int> blue{0, 0, 255}, dark_red{191, 0, 0};
  for (int id : {1010, 1011, 1012, 1009, 1325}) EXPECT_EQ(text_rgb(id), blue) << id;
  for (int id : {1016, 1030, 1027, 1020}) EXPECT_EQ(text_rgb(id), dark_red) << id;
  for (int id : {1015, 1018, 1017, 1019}) EXPECT_EQ(d->find_field(id)->text, "E-mail:");
  // Five blue and four dark red fields make nine. The count shows that no field beyond those
  // listed above has a colour.
  int coloured = 0;
  for (const FieldDef& f : d->fields) coloured += f.colour ? 1 : 0;
  EXPECT_EQ(coloured, 9);
  // Program name, version and icon are put in at run time.
  EXPECT_EQ(d->find_field(1230)->text, "");
  EXPECT_EQ(d->find_field(1231)->text, "");
  EXPECT_EQ(d->find_field(1288)->type, FieldType::picture);
  const FieldDef* credit = d->find_field(1325);
  // Only the sunken style bit and the presence of a text are required; the wording can change
  // without touching this test. The style is a set of bits, hence the mask instead of a
  // comparison.
  EXPECT_TRUE((credit->style & ss_sunken) != 0 && !credit->text.empty());
  // The button with identifier 1 has to be the last field in the table and also the default one.
  EXPECT_EQ(d->fields.back().id, 1);
  EXPECT_TRUE(d->fields.back().default_button());
}

// The tab field holds only the page's dialog number and its caption; the pages are dialogs of
// their own. Order counts here, and it is not the order of the identifiers: page 118 comes first
// and is also the one shown at the start.
TEST(DialogCatalogue, PreferencesTabListsItsEightPages) {
  const DialogDef* d = find_dialog_of(false, 115);
  ASSERT_NE(d, nullptr);
  const FieldDef* tab = d->find_field(1075);
  // One fatal check for both conditions, since the tab data is read through the pointer right
  // after it.
  ASSERT_TRUE(tab != nullptr && tab->tabs);
  EXPECT_EQ(tab->tabs->initial_page, 118);
  const std::vector<std::pair<int, std::string>> expected = {
      {118, "Environment"},     {111, "Graphic 2D"},      {112, "Graphic 3D"},
      {114, "Graphic 3D Surf"}, {116, "Profiles Data"},   {117, "Profile PRF"},
      {113, "QuickView PRF"},   {125, "Graph 2D contour"}};
  std::vector<std::pair<int, std::string>> pages;
  for (const TabPage& p : tab->tabs->pages) pages.emplace_back(p.dialog, p.label);
  EXPECT_EQ(pages, expected);
  // Field counts of the pages, which close the gap the row tables leave: a table finds only the
  // fields it names, while an additional field on page 111 or 116 shows up in the count. The
  // number 83 for page 125 is the full program's; the earlier one has 17.
  const std::pair<int, int> sizes[] = {{111, 62},  {112, 8},  {113, 7},  {114, 17},
                                       {116, 135}, {117, 39}, {118, 22}, {125, 83}};
  for (auto [id, n] : sizes)
    EXPECT_EQ(find_dialog_of(false, id)->fields.size(), std::size_t(n)) << id;
}

// Page 116: one row per curve style.
TEST(DialogCatalogue, ProfilesDataPageRowsOfTheTwelveCurveStyles) {
  // Holds field identifiers, not values: each member names the control that takes this role in the
  // row of one curve style.
  struct Row {
    int number, line_swatch, line_button, line_type, width;
    int marker_swatch, marker_button, marker, size, match;
  };
  // The identifiers follow no formula, so they are written out. In the eighth row, for example,
  // the width is 1146 although its neighbours run from 1151 to 1154. Reading a column as a series
  // would pick the wrong field.
  const Row rows[] = {
      {1014, 1107, 1187, 1108, 1109, 1110, 1199, 1213, 1082, 1114},
      {1015, 1115, 1191, 1205, 1209, 1116, 1200, 1214, 1089, 1117},
      {1009, 1118, 1195, 1206, 1210, 1119, 1201, 1215, 1094, 1120},
      {1016, 1121, 1196, 1122, 1123, 1124, 1202, 1216, 1097, 1125},
      {1025, 1126, 1197, 1207, 1211, 1127, 1203, 1217, 1106, 1128},
      {1026, 1129, 1198, 1208, 1212, 1130, 1204, 1131, 1132, 1133},
      {1017, 1134, 1139, 1135, 1136, 1137, 1140, 1218, 1138, 1141},
      {1028, 1142, 1143, 1144, 1145, 1182, 1147, 1148, 1149, 1150},
      {1027, 1151, 1152, 1153, 1154, 1146, 1156, 1157, 1158, 1159},
      {1029, 1160, 1161, 1162, 1163, 1155, 1165, 1166, 1167, 1168},
      {1018, 1169, 1170, 1171, 1172, 1164, 1174, 1175, 1176, 1177},
      {1030, 1178, 1179, 1180, 1181, 1173, 1183, 1184, 1185, 1186},
  };
  const DialogDef* d = find_dialog_of(false, 116);
  ASSERT_NE(d, nullptr);
  // Looks a field up and returns a copy. If it is missing, the failure is recorded with its
  // identifier and a default-made field is returned, so the checks that follow can go on without a
  // null test and one missing field does not hide the state of the others.
  auto f = [d](int id) {
    const FieldDef* p = d->find_field(id);
    EXPECT_NE(p, nullptr) << id;
    static const FieldDef none;
    return p != nullptr ? *p : none;
  };
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k + 1);
    const Row& r = rows[k];
    // The rows are numbered from one on the page and from zero in the array. The label text ties a
    // table row to its curve style, so two rows exchanged in the table are noticed here.
    EXPECT_EQ(f(r.number).text, std::to_string(k + 1));
    EXPECT_TRUE(f(r.line_swatch).swatch());
    EXPECT_TRUE(f(r.marker_swatch).swatch());
    EXPECT_EQ(f(r.line_button).text, "Color");
    EXPECT_EQ(f(r.marker_button).text, "Color");
    for (int combo : {r.line_type, r.width, r.marker}) {
      EXPECT_EQ(f(combo).type, FieldType::combo_box);
    }
    // Kept in a local because three checks use it and each call of f makes a new copy.
    const FieldDef size = f(r.size);
    EXPECT_TRUE(size.spin());
    // Fatal because the range is optional and the next two lines read its limits.
    ASSERT_TRUE(size.range);
    EXPECT_EQ(size.range->minimum, 1.0);
    EXPECT_EQ(size.range->maximum, 30.0);
    EXPECT_EQ(f(r.match).type, FieldType::check_box);
  }
  // From here on come the fields outside the twelve rows. Twelve rows of ten identifiers make 120;
  // with these three texts, three combos and nine captions the sum is 135, the count that the tab
  // test expects for page 116. A field added to the page belongs either to the row table or to
  // this part.
  EXPECT_EQ(f(1032).text, "All");
  EXPECT_EQ(f(1188).text, "Same color");
  EXPECT_EQ(f(1192).text, "Same color");
  for (int id : {1189, 1190, 1193}) EXPECT_EQ(f(id).type, FieldType::combo_box);
  const std::pair<int, const char*> captions[] = {{1111, "#"},
                                                  {1112, "Line preferences"},
                                                  {1019, "Marker preferences"},
                                                  {1113, "Match"},
                                                  {1031, "Style"},
                                                  {1011, "Pitch"},
                                                  {1010, "Type"},
                                                  {1012, "Size"},
                                                  {1219, "color"}};
  for (auto [id, text] : captions) EXPECT_EQ(f(id).text, text) << id;
}

// Page 111: frame colours, titles, and the rows of text settings.
TEST(DialogCatalogue, Graphic2dPageRows) {
  const DialogDef* d = find_dialog_of(false, 111);
  ASSERT_NE(d, nullptr);
  // Zero means that the row has no such control. The first two rows consist of a colour button and
  // its swatch only, and the sixth has no colour. In the last two rows the position column holds
  // the format combos 1098 and 1103, the ones that start greyed.
  struct Row {
    int button, swatch, position, font, style, size, size_min, size_max;
  };
  // The size limits differ from row to row: 10 to 60 for the third, 1 to 40 for the next two and 1
  // to 30 for the last three. They are therefore columns of the table and not one common check.
  const Row rows[] = {
      {1059, 1057, 0, 0, 0, 0, 0, 0},
      {1060, 1058, 0, 0, 0, 0, 0, 0},
      {1078, 1077, 1080, 1079, 1081, 1088, 10, 60},
      {1084, 1083, 1085, 1086, 1087, 1296, 1, 40},
      {1090, 1292, 1091, 1092, 1093, 1298, 1, 40},
      {0, 0, 1302, 1303, 1295, 1297, 1, 30},
      {1096, 1095, 1098, 1294, 1099, 1100, 1, 30},
      {1102, 1101, 1103, 1104, 1105, 1304, 1, 30},
  };
  for (const Row& r : rows) {
    if (r.button != 0) {
      EXPECT_EQ(d->find_field(r.button)->type, FieldType::push_button) << r.button;
      EXPECT_TRUE(d->find_field(r.swatch)->swatch()) << r.swatch;
    }
    // Rows without a position combo have no font, style or size either, so the remaining checks
    // would look up field 0. The colour pair has already been tested at this point.
    if (r.position == 0) continue;
    for (int combo : {r.position, r.font, r.style})
      EXPECT_EQ(d->find_field(combo)->type, FieldType::combo_box) << combo;
    const FieldDef* size = d->find_field(r.size);
    EXPECT_TRUE(size->spin()) << r.size;
    EXPECT_EQ(size->range->minimum, r.size_min) << r.size;
    EXPECT_EQ(size->range->maximum, r.size_max) << r.size;
  }
  // The two format combos start greyed; no other field of the page does.
  for (const FieldDef& f : d->fields) EXPECT_EQ(f.greyed(), f.id == 1098 || f.id == 1103) << f.id;
  for (int id : {1301, 1283}) EXPECT_EQ(d->find_field(id)->max_length, 50);
  // These 22 captions, the two limited texts above and the 38 identifiers other than zero in the
  // row table make up the 62 fields that the tab test counts for page 111.
  const std::pair<int, const char*> captions[] = {{1001, "Frame Graph 2D"},
                                                  {1010, "Background"},
                                                  {1011, "Foreground"},
                                                  {1056, "Title graph 2D"},
                                                  {1299, "Single"},
                                                  {1300, "Multi"},
                                                  {1019, "Title and Axes Graph 2D"},
                                                  {1012, "Position"},
                                                  {1013, "Font"},
                                                  {1014, "Style"},
                                                  {1015, "Size"},
                                                  {1017, "Title"},
                                                  {1028, "Label X"},
                                                  {1027, "Label Y"},
                                                  {1032, "Legend"},
                                                  {1055, "Scales Graph 2D"},
                                                  {1009, "Format"},
                                                  {1016, "Font"},
                                                  {1026, "Style"},
                                                  {1029, "Size"},
                                                  {1018, "Scale X"},
                                                  {1030, "Scale Y"}};
  for (auto [id, text] : captions) EXPECT_EQ(d->find_field(id)->text, text) << id;
}

// Page 125: the level settings exist only in the full program.
TEST(DialogCatalogue, ContourPageLevelsAndTheEarlierSmallerPage) {
  // The same dialog number is fetched from both programs. The page grows from 17 to 83 fields:
  // three for each of 20 levels make 60, and the six general settings checked at the end make 66.
  const DialogDef* full = find_dialog_of(false, 125);
  const DialogDef* old = find_dialog_of(true, 125);
  ASSERT_TRUE(full != nullptr && old != nullptr);
  EXPECT_EQ(full->fields.size(), 83u);
  EXPECT_EQ(old->fields.size(), 17u);
  // The earlier page is the first 17 fields of the full one.
  for (std::size_t k = 0; k < old->fields.size(); ++k) {
    // Each side is described with the flag of its own program. Since the table lists the 17
    // earlier fields of this page in full, this comparison carries the same check over to the
    // start of the full page.
    EXPECT_EQ(describe(old->fields[k], true), describe(full->fields[k], false));
  }
  // Identifiers of the labels "1" to "20". They are not quite in step with the numbers, for
  // instance 1489 is the third and 1488 the fourth, so they need a table, while the other two
  // fields of each level can be calculated.
  const int numbers[20] = {1486, 1487, 1489, 1488, 1491, 1492, 1493, 1490, 1495, 1494,
                           1496, 1497, 1498, 1499, 1500, 1501, 1502, 1503, 1504, 1505};
  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(full->find_field(numbers[k - 1])->text, std::to_string(k));
    // The swatches run from 1444 for level 1 to 1463 for level 20, and the fields with the text
    // "C" continue from 1464 to 1483. With k counted from one, the bases 1443 and 1463 are the
    // identifiers just before each run.
    EXPECT_TRUE(full->find_field(1443 + k)->swatch());
    EXPECT_EQ(full->find_field(1463 + k)->text, "C");
    EXPECT_EQ(old->find_field(1443 + k), nullptr);
  }
  EXPECT_EQ(full->find_field(1443)->text, "# Levels");
  EXPECT_EQ(full->find_field(1442)->type, FieldType::combo_box);
  EXPECT_EQ(full->find_field(1485)->text, "Granularity");
  const FieldDef* granularity = full->find_field(1484);
  EXPECT_TRUE(granularity->spin());
  EXPECT_EQ(granularity->range->minimum, 3.0);
  EXPECT_EQ(granularity->range->maximum, 50.0);
  EXPECT_EQ(full->find_field(1506)->text, "Palette A");
  EXPECT_EQ(full->find_field(1055)->text, "Type graph Fill Custom setting");
  // The six settings that apply to the page as a whole must be missing from the earlier page, as
  // the swatches of the levels are above.
  for (int id : {1055, 1443, 1442, 1485, 1484, 1506}) EXPECT_EQ(old->find_field(id), nullptr);
}

TEST(DialogCatalogue, EarlierBuildDiffersOnlyWhereListed) {
  // Walks through the earlier program's dialogs and looks up the partner of each in the full one,
  // so 156 and 157, which have no partner, never come up. Compared are the field descriptions and
  // the titles.
  for (const DialogDef& old : dialogs_of(true)) {
    // The two dialogs that do differ are covered elsewhere: 125 by the test of the contour page
    // and 131 by its two rows in the catalogue table. Any further difference between the programs
    // has to be added here and given a check of its own.
    if (old.id == 125 || old.id == 131) continue;
    const DialogDef* full = find_dialog_of(false, old.id);
    ASSERT_NE(full, nullptr) << old.id;
    // The two flags differ on purpose, so that grid columns come from each program's own row
    // dialogs and a change in one of those shows up in the grid as well.
    EXPECT_EQ(describe(old, true), describe(*full, false)) << old.id;
    EXPECT_EQ(old.title, full->title);
  }
}

// The group is found from any of its members: the run of neighbouring radio buttons around the
// given one, in table order. In dialog 142, group field 1019 ends the first run, and 1229 and 1291
// form a second one between the grid and a button.
TEST(DialogCatalogue, RadioGroupsEndAtTheFirstOtherField) {
  const DialogDef* sorting = find_dialog_of(false, 142);
  EXPECT_EQ(sorting->radio_group(1021), (std::vector<int>{1020, 1021, 1022, 1023}));
  EXPECT_EQ(sorting->radio_group(1291), (std::vector<int>{1229, 1291}));
  // Field 1019 is not a radio button, so it belongs to no group and the result is empty.
  EXPECT_EQ(sorting->radio_group(1019), std::vector<int>{});
  const DialogDef* dicvol = find_dialog_of(false, 150);
  // The result follows the table and not the numbers, so 1023 comes before 1022 here.
  EXPECT_EQ(dicvol->radio_group(1020), (std::vector<int>{1020, 1021, 1023, 1022}));
  EXPECT_EQ(find_dialog_of(false, 104)->radio_group(1013).size(), 12u);
  // Starting from the last member has to give the whole group, so the search goes backwards too.
  // The jump in number from 1024 to 1285 does not end the group; only a field of another type
  // does.
  EXPECT_EQ(find_dialog_of(false, 122)->radio_group(1285),
            (std::vector<int>{1020, 1021, 1022, 1023, 1024, 1285}));
}

// The fields that hold a file or folder name carry the table's mark, which
// keeps their names whole; exactly these, in both programs, and only on text
// fields. The names shown read-only (a profile's file name in dialogs 124 and
// 134, the grids' Filename columns) are texts shown, and carry none.
TEST(DialogCatalogue, TheFieldsOfFileAndFolderNamesAreMarked) {
  namespace d = ::dialog_ids;
  namespace env = d::pref_environment;
  namespace seq = d::cyclic_refinement;
  namespace opt = d::driver_options;
  // Pairs of dialog and field, because a field number alone is not unique: the driver dialogs all
  // use the same identifier for their file name.
  const std::set<std::pair<int, int>> names = {
      // The sequential refinement's control file and data file code.
      {seq::Id, seq::PcrFile},
      {seq::Id, seq::DataCode},
      // The suite's folder and the helper programs of the Preferences.
      {env::Id, env::SuitePath},
      {env::Id, env::TextEditor},
      {env::Id, env::WebNavigator},
      {env::Id, env::PdfReader},
      {env::Id, env::CifViewer},
      {env::Id, env::PsViewer},
      // The output file of printing and of every hardcopy driver.
      {d::print_options::Id, d::print_options::FileName},
      {d::hpgl_options::Id, opt::FileName},
      {d::hpgl2_options::Id, opt::FileName},
      {d::postscript_options::Id, opt::FileName},
      {d::svg_options::Id, opt::FileName},
      {d::bitmap_options::Id, opt::FileName},
      {d::dxf_options::Id, opt::FileName},
      {d::cgm_options::Id, opt::FileName},
      {d::metafile_options::Id, opt::FileName},
      {d::pcl_printer_options::Id, opt::FileName},
      {d::pcl_dump_options::Id, opt::FileName},
      {d::epson9_options::Id, opt::FileName},
      {d::epson24_options::Id, opt::FileName},
      {d::epson9_dump_options::Id, opt::FileName},
      {d::epson24_dump_options::Id, opt::FileName},
      {d::text_hardcopy_options::Id, opt::FileName},
      // The kit's own choosers.
      {d::select_directory::Id, d::select_directory::Directory},
      {d::new_directory::Id, d::new_directory::Name},
      {d::open_file::Id, d::open_file::FileName},
      {d::save_file::Id, d::save_file::FileName},
  };
  // Both programs are held to the same set, so none of the dialogs named above may be missing from
  // the earlier one.
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier build" : "full build");
    // Made anew for each program; marks gathered from the first would otherwise hide ones missing
    // in the second.
    std::set<std::pair<int, int>> marked;
    for (const DialogDef& dialog : dialogs_of(earlier))
      for (const FieldDef& f : dialog.fields)
        if (f.holds_name) {
          marked.insert({dialog.id, f.id});
          EXPECT_EQ(f.type, FieldType::string) << dialog.id << "/" << f.id;
        }
    // Equality of the sets works both ways: a name field without its mark fails, and so does a
    // mark on a field that is not listed.
    EXPECT_EQ(marked, names);
  }
}

// Tests the functions without a program argument. They have to follow the flag at each call, since
// the test changes it halfway and expects the other program's dialogs from then on.
TEST_F(Variant, RunningProgramIsChosenByTheVariantFlag) {
  build_variant::earlier = false;
  // The qualification is needed: the using directive at the top makes this function visible next
  // to the namespace dialog_ids, and the bare name would be ambiguous.
  EXPECT_EQ(resource_dialogs::dialog_ids().size(), 84u);
  ASSERT_NE(find_dialog(156), nullptr);
  // Dialog 131 exists in both programs with a different text in this label, so it shows which
  // version was found, while 156 shows only whether the dialog is there.
  EXPECT_EQ(find_dialog(131)->find_field(1008)->text, "X Axis (Right/Left)");
  build_variant::earlier = true;
  // Held in a variable so that the begin and end passed to the count belong to the same vector.
  std::vector<int> ids = resource_dialogs::dialog_ids();
  EXPECT_EQ(ids.size(), 82u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 156), 0);
  EXPECT_EQ(find_dialog(156), nullptr);
  EXPECT_EQ(find_dialog(131)->find_field(1008)->text, "Axe X (Right/Left)");
  // Compares addresses, not contents: dialogs() must hand out the very list that dialogs_of(true)
  // refers to, not a copy of it.
  EXPECT_EQ(&dialogs(), &dialogs_of(true));
}
