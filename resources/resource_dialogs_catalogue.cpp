// The program's own dialogs (all but the Preferences pages): titles, sizes
// and fields in table order. Positions are our layout in dialog units.
#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

constexpr int blue[] = {0, 0, 255};
constexpr int dark_red[] = {191, 0, 0};

// Row templates of grids: never shown, one field per column.
void row_templates(V& out) {
  {
    DialogMaker d(out, 101, "", 1000, 16, style_row_template);
    d.string(1038, "Filename", 0, 0, 120).read_only();
    d.string(1036, "Type", 120, 0, 30).read_only();
    d.check(1037, "Show", 150, 0, 25, 12);
    d.string(1039, "Title", 175, 0, 200).read_only().max(135);
  }
  {
    DialogMaker d(out, 102, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 110).read_only();
    d.real(1036, "Lambda 1", 110, 0, 50).format("(F10.4)");
    d.real(1037, "Lambda 2", 160, 0, 50).read_only().format("(F10.4)");
  }
  DialogMaker(out, 106, "", 1000, 16, style_row_template);
  {
    DialogMaker d(out, 107, "", 1000, 16, style_row_template);
    d.check(1054, "Label", 0, 0, 25, 12);
    d.real(1046, "Position", 25, 0, 50).format("(F10.2)");
    d.check(1038, "Label", 75, 0, 25, 12);
    d.real(1036, "Intensity", 100, 0, 50).format("(F10.2)");
    d.check(1039, "Label", 150, 0, 25, 12);
    d.real(1037, "Shift FWHM", 175, 0, 50).format("(F10.3)");
    d.check(1047, "Label", 225, 0, 25, 12);
    d.real(1048, "Shift ETA", 250, 0, 50).format("(F10.3)");
    d.check(1049, "Label", 300, 0, 25, 12);
  }
  {
    DialogMaker d(out, 109, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 110).read_only();
    d.check(1038, "Del", 110, 0, 20, 12);
    d.string(1036, "Type", 130, 0, 30).read_only();
    d.string(1039, "Scat Var", 160, 0, 40).read_only();
    d.string(1037, "Title", 200, 0, 200).read_only();
  }
  {
    DialogMaker d(out, 126, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 100).read_only();
    d.string(1036, "Type", 100, 0, 30).read_only();
    d.integer(1038, "Pts", 130, 0, 30).read_only();
    d.check(1037, "Sel", 160, 0, 20, 12);
  }
  {
    DialogMaker d(out, 133, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 110);
    d.real(1036, "dtt1", 110, 0, 50);
    d.real(1037, "dtt2", 160, 0, 50);
  }
  {
    DialogMaker d(out, 136, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 100).read_only();
    d.string(1037, "Title", 100, 0, 110).read_only();
    d.real(1036, "Temp", 210, 0, 40).read_only().format("(F8.2)");
    d.real(1038, "Custom", 250, 0, 40).format("(F8.1)");
  }
  {
    DialogMaker d(out, 137, "", 1000, 16, style_row_template);
    d.string(1037, "Filename", 0, 0, 140).read_only();
    d.string(1038, "Type", 140, 0, 30).read_only();
    d.check(1036, "Sel", 170, 0, 20, 12);
  }
  // Filename, Type and Sel: the profile choosers of dialogs 105, 152 and 154.
  for (int id : {144, 145, 153}) {
    DialogMaker d(out, id, "", 1000, 16, style_row_template);
    d.string(1046, "Filename", 0, 0, 140).read_only();
    d.string(1036, "Type", 140, 0, 30).read_only();
    d.check(1037, "Sel", 170, 0, 20, 12);
  }
}

// One author block of the About dialog: name, two institution lines, the
// "E-mail:" label and the address.
struct Author {
  int name, institution1, institution2, email_label, address;
  const char *name_text, *line1, *line2, *address_text;
};

void about(V& out) {
  DialogMaker d(out, 103, "About...", 350, 164, style_dialog_no_close);
  d.label(1230, "", 36, 8, 300, 10);
  d.label(1231, "", 36, 20, 300, 8);
  d.picture(1288, ss_icon, 8, 6, 21, 20);
  d.group(1001, "Authors:", 6, 32, 338, 104);
  const Author authors[] = {
      {1010, 1013, 1014, 1015, 1016, "Tessivar development team", "Powder diffraction tools",
       "Mondrake suite", "tessivar@example.org"},
      {1011, 1029, 1028, 1018, 1030, "Graphics and dialogs", "Plotting and 3-D views",
       "Mondrake suite", "graphics@example.org"},
      {1012, 1025, 1026, 1017, 1027, "Data formats", "Instrument and laboratory files",
       "Mondrake suite", "formats@example.org"},
      {1009, 1032, 1219, 1019, 1020, "Crystallography library", "Space groups and reflections",
       "Mondrake suite", "crystallography@example.org"},
  };
  auto place = [](int k, int& x, int& y) {
    x = k % 2 == 0 ? 14 : 180;
    y = k < 2 ? 44 : 90;
  };
  // Names, institutions, "E-mail:" labels and addresses, each kind in turn.
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(authors[k].name, authors[k].name_text, x, y, 156)
        .text_colour(blue[0], blue[1], blue[2]);
  }
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(authors[k].institution1, authors[k].line1, x, y + 9, 156);
    d.label(authors[k].institution2, authors[k].line2, x, y + 18, 156);
  }
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(authors[k].email_label, "E-mail:", x, y + 27, 28);
  }
  for (int k = 0; k < 4; ++k) {
    int x, y;
    place(k, x, y);
    d.label(authors[k].address, authors[k].address_text, x + 30, y + 27, 126)
        .text_colour(dark_red[0], dark_red[1], dark_red[2]);
  }
  d.label(1325, "Windows, dialogs and graphics by the Qt 6 and cairo toolkits", 6, 143, 280, 12)
      .sunken()
      .centred()
      .text_colour(blue[0], blue[1], blue[2]);
  d.picture(1289, ss_icon, 352, 352, 21, 20);
  d.button(1, "OK", 294, 142, 50).default_button();
}

void files_and_formats(V& out) {
  {
    DialogMaker d(out, 104, "Format of the data file", 145, 197);
    d.group(1001, "Format of data file:", 6, 4, 133, 166);
    d.button(1, "OK", 14, 176, 50).default_button();
    d.button(2, "Cancel", 80, 176, 50);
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
    for (int k = 0; k < 12; ++k) {
      FieldRef r = d.radio(1002 + k, names[k], 14, 16 + 12 * k, 120);
      if (k == 0) r.checked();
    }
  }
  {
    DialogMaker d(out, 122, "Select Graphic Format File", 145, 125);
    const char* names[] = {
        "PostScript (PS)", "Scalable Vector Graphics (SVG)",   "BMP, PCX or PNG",
        "Autocad (DXF)",   "Computer Graphics Metafile (CGM)", "Windows Metafile (XMF, EMF)"};
    const int ids[] = {1020, 1021, 1022, 1023, 1024, 1285};
    for (int k = 0; k < 6; ++k) {
      FieldRef r = d.radio(ids[k], names[k], 14, 16 + 12 * k, 120);
      if (k == 0) r.checked();
    }
    d.group(1001, "Format to export", 6, 4, 133, 88);
    d.button(1, "OK", 14, 100, 50).default_button();
    d.button(2, "Cancel", 80, 100, 50);
  }
  {
    DialogMaker d(out, 124, "Set lambda to...", 139, 70);
    d.label(1008, "Filename :", 6, 8, 40);
    d.real(1314, "0.0000", 50, 24, 60).range(0, 50);
    d.label(1031, "Lambda :", 6, 26, 40);
    d.string(1315, "", 50, 6, 83).read_only();
    d.button(1, "OK", 10, 48, 50).default_button();
    d.button(2, "Cancel", 78, 48, 50);
  }
  {
    DialogMaker d(out, 127, "Format of Rietveld data file", 166, 120);
    d.group(1019, "Select format:", 6, 4, 154, 78);
    d.button(1, "OK", 20, 94, 50).default_button();
    d.button(2, "Cancel", 96, 94, 50);
    const char* names[] = {"100 : Tessivar/Pelmora XRF file", "101 : Mondrake PRF file",
                           "102 : Jana2000 PRF file", "103 : Rietan2000 PAT file",
                           "104 : Debvin GRA file"};
    for (int k = 0; k < 5; ++k) {
      FieldRef r = d.radio(1020 + k, names[k], 14, 16 + 12 * k, 140);
      if (k == 1) r.checked();
    }
  }
  {
    DialogMaker d(out, 128, "Tessivar ClipBoard", 390, 100);
    d.string(1264, "", 6, 6, 378, 66).read_only().multi_line();
    d.button(1267, "Close", 334, 80, 50).default_button();
    d.button(1266, "Clear", 6, 80, 50);
  }
  {
    DialogMaker d(out, 129, "Convert Xspace", 244, 178);
    d.grid(1305, 6, 6, 232, 120, 3, 100, 102, 20, numbered_labels(50, 50));
    d.button(1, "OK", 40, 158, 50).default_button();
    d.button(2, "Cancel", 150, 158, 50);
    d.label(1008, "Set wavelenght", 6, 138, 56);
    d.real(1327, "0.0000", 64, 136, 60).format("(F12.4)");
    d.button(1328, "Set all", 130, 135, 50);
  }
  {
    DialogMaker d(out, 134, "Set dtt1/dtt2 to...", 133, 86);
    d.label(1008, "Filename :", 6, 8, 40);
    d.real(1317, "0.0000", 50, 40, 60);
    d.label(1031, "dtt2 :", 6, 42, 40);
    d.string(1315, "", 50, 6, 77).read_only();
    d.button(1, "OK", 10, 64, 50).default_button();
    d.button(2, "Cancel", 72, 64, 50);
    d.real(1316, "0.0000", 50, 24, 60);
    d.label(1010, "dtt1 :", 6, 26, 40);
  }
  {
    DialogMaker d(out, 135, "Convert Xspace from TOF", 242, 184);
    d.grid(1318, 6, 6, 230, 120, 3, 100, 133, 20, numbered_labels(50, 50));
    d.button(1, "OK", 40, 164, 50).default_button();
    d.button(2, "Cancel", 150, 164, 50);
    d.real(1306, "0.00", 30, 134, 50).format("(F8.2)");
    d.real(1307, "0.0000", 30, 148, 50).format("(F8.4)");
    d.label(1008, "dtt1", 6, 136, 22);
    d.label(1031, "dtt2", 6, 150, 22);
    d.button(1328, "Set all", 90, 140, 50);
  }
}

void profile_tables(V& out) {
  {
    DialogMaker d(out, 105, "Offset/Align profiles", 222, 243);
    d.label(1008, "Select profiles to offset/align", 8, 6, 200);
    d.grid(1340, 8, 16, 206, 140, 3, 300, 144);
    d.button(1, "OK", 40, 222, 50).default_button();
    d.button(2, "Cancel", 130, 222, 50);
    d.real(1341, "0.0000", 60, 182, 60);
    d.real(1342, "0.0000", 60, 198, 60);
    d.check(1343, "Align manually from graphic", 8, 164, 200);
    d.label(1010, "Offset X", 8, 184, 48);
    d.label(1011, "Offset Y", 8, 200, 48);
    d.button(1332, "Select all", 150, 180, 64);
    d.button(1333, "Deselect all", 150, 198, 64);
  }
  {
    DialogMaker d(out, 108, "Starting parameters for CWL data profile fitting procedure", 399, 225);
    d.label(1008, "Xmin", 8, 10, 30);
    d.label(1031, "Left background", 110, 10, 64);
    d.label(1010, "Xmax", 8, 26, 30);
    d.label(1011, "Right background", 110, 26, 64);
    d.group(1001, "PEAKS INFO", 6, 42, 387, 156);
    d.grid(1035, 12, 54, 375, 138, 9, 30, 107, 20, numbered_labels(30));
    d.real(1050, "0.00", 40, 8, 60).format("(F10.2)");
    d.real(1051, "0.00", 176, 8, 60).format("(F10.2)");
    d.double_real(1052, "0.00", 40, 24, 60).format("(F10.2)");
    d.double_real(1053, "0.00", 176, 24, 60).format("(F10.2)");
    d.button(1, "OK", 280, 204, 50).default_button();
    d.button(2, "Return", 340, 204, 50);
  }
  {
    DialogMaker d(out, 110, "Admin. Excluded Regions", 186, 180);
    d.tree(1319, 6, 6, 174, 146, 0);
    d.button(1, "Return", 6, 160, 40).default_button();
    d.button(1324, "Insert", 50, 160, 40);
    d.button(1322, "Delete", 94, 160, 40);
    d.button(1323, "Delete all", 138, 160, 42);
  }
  {
    DialogMaker d(out, 119, "GRAPH SHOW", 320, 220);
    d.group(1032, "File PRF : <<< none >>>", 6, 148, 308, 40).greyed();
    d.group(1034, "Files Loaded", 6, 14, 308, 130);
    d.button(1, "Apply", 6, 198, 50).default_button();
    d.button(2, "Return", 264, 198, 50);
    d.check(1040, "Y calc.", 14, 164, 80).greyed();
    d.check(1042, "Y obs. - Y calc.", 100, 164, 90).greyed();
    d.check(1044, "Reflexions", 200, 164, 80).greyed();
    d.grid(1033, 12, 26, 296, 94, 4, 3000, 101);
    // Second grid, without columns or rows, outside the dialog: never visible.
    d.grid(1041, 466, 316, 10, 10, 0, 0, 106);
    d.label(1013, "SHOW LOADED PROFILES", 6, 4, 308).centred();
    d.button(1043, "Select all", 12, 124, 60);
    d.button(1408, "Deselect all", 76, 124, 60);
  }
  {
    DialogMaker d(out, 120, "Analizing directory for PRF files", 341, 48, style_dialog_no_close);
    d.progress(1221, 10, 17, 321, 14, 0, 0, 100);
  }
  {
    DialogMaker d(out, 121, "Add exclude region", 229, 241);
    d.grid(1228, 12, 18, 205, 144, 3, 300, 137);
    d.label(1008, "New excluded region:  from", 8, 196, 96);
    // 1225 holds the lower limit, 1224 the upper one.
    d.real(1224, "0.00", 172, 194, 50).format("(F10.2)");
    d.real(1225, "0.00", 106, 194, 50).format("(F10.2)");
    d.label(1031, "to", 160, 196, 10);
    d.group(1001, "Profiles", 6, 6, 217, 182);
    d.button(1, "OK", 40, 220, 50).default_button();
    d.button(2, "Cancel", 136, 220, 50);
    d.button(1332, "Selec all", 12, 168, 60);
    d.button(1333, "Deselect all", 80, 168, 60);
  }
  {
    DialogMaker d(out, 138, "Delete profiles", 440, 226);
    d.group(1001, "Select profiles to delete", 6, 4, 428, 178);
    d.grid(1220, 12, 16, 416, 160, 5, 3000, 109);
    d.button(1, "OK", 320, 190, 50).default_button();
    d.button(2, "Cancel", 384, 190, 50);
    d.button(1409, "Select all", 6, 190, 60);
    d.button(1410, "Deselect all", 70, 190, 60);
  }
  {
    DialogMaker d(out, 139, "Difference of profiles", 223, 142);
    d.list(1226, 6, 18, 100, 100);
    d.list(1227, 117, 18, 100, 100);
    d.button(1, "OK", 40, 124, 50).default_button();
    d.button(2, "Cancel", 133, 124, 50);
    d.label(1008, "Profile A", 6, 6, 100);
    d.label(1031, "Profile B", 117, 6, 100);
  }
  {
    DialogMaker d(out, 141, "Summation/Average of profiles", 214, 233);
    d.grid(1331, 6, 16, 202, 170, 4, 50, 126, 20, numbered_labels(50));
    d.button(1, "OK", 94, 214, 50).default_button();
    d.button(2, "Cancel", 158, 214, 50);
    d.button(1332, "Selec. All", 6, 192, 60);
    d.button(1333, "Deselec. All", 70, 192, 60);
    d.label(1338, "Label", 6, 4, 202);
  }
  {
    DialogMaker d(out, 142, "Sorting profiles", 310, 240);
    d.radio(1020, "Filename", 14, 172, 120).greyed();
    d.radio(1021, "Title", 14, 184, 120).greyed();
    d.radio(1022, "Temperature", 14, 196, 120).checked();
    d.radio(1023, "Custom field", 14, 208, 120);
    d.group(1019, "Order", 162, 160, 142, 38);
    d.group(1001, "Sorting by", 6, 160, 150, 62);
    d.button(1, "Return", 244, 206, 60).default_button();
    d.grid(1290, 6, 6, 298, 150, 4, 3000, 136);
    d.radio(1229, "Ascending", 170, 172, 120).checked();
    d.radio(1291, "Descending", 170, 184, 120);
    d.button(1320, "Apply", 162, 206, 60);
  }
}

void profile_operations(V& out, bool earlier) {
  {
    DialogMaker d(out, 131, "Scaling model 3D", 184, 113);
    const char* axes[3] = {"X Axis (Right/Left)", "Y Axis (Up/Down)", "Z Axis (Front/Back)"};
    const char* axes_earlier[3] = {"Axe X (Right/Left)", "Axe Y (Up/Down)", "Axe Z (Front/Back)"};
    const char** names = earlier ? axes_earlier : axes;
    d.real(1308, "1.00", 96, 18, 36).range(0.2, 5).format("(F4.2)");
    d.group(1001, "Scaling factor to model 3D", 6, 4, 172, 68);
    d.label(1008, names[0], 12, 20, 80);
    d.real(1309, "1.00", 96, 34, 36).range(0.2, 5).format("(F4.2)");
    d.label(1031, names[1], 12, 36, 80);
    d.real(1310, "1.00", 96, 50, 36).range(0.2, 5).format("(F4.2)");
    d.label(1010, names[2], 12, 52, 80);
    d.button(1, "OK", 30, 86, 50).default_button();
    d.button(2, "Cancel", 104, 86, 50);
    d.label(1011, "0.2-5.0", 138, 20, 34);
    d.label(1012, "0.2-5.0", 138, 36, 34);
    d.label(1013, "0.2-5.0", 138, 52, 34);
  }
  {
    DialogMaker d(out, 132, "Info model", 116, 100);
    d.label(1008, "Vertices :", 6, 8, 56);
    d.label(1031, "Facets :", 6, 24, 56);
    d.label(1010, "Max. Vertices :", 6, 40, 56);
    d.label(1011, "Max. Facets :", 6, 56, 56);
    d.integer(1246, "0", 66, 6, 44).read_only();
    d.integer(1261, "0", 66, 22, 44).read_only();
    d.integer(1312, "0", 66, 38, 44).read_only();
    d.integer(1313, "0", 66, 54, 44).read_only();
    d.button(1, "OK", 33, 78, 50).default_button();
  }
  {
    DialogMaker d(out, 140, "Smoothing / filtering", 143, 124);
    d.radio(1020, "First profile", 14, 60, 110).checked();
    d.radio(1021, "All profiles", 14, 72, 110);
    d.group(1001, "Apply over", 6, 48, 131, 40);
    d.check(1330, "Create a new smoothed profile", 8, 34, 128).checked();
    d.button(2, "Cancel", 80, 100, 50);
    d.button(1, "OK", 14, 100, 50).default_button();
    d.integer(1282, "5", 8, 16, 40).spin().range(1, 20);
    d.label(1329, "", 8, 6, 128);
  }
  {
    DialogMaker d(out, 143, "Shift profiles", 155, 81);
    d.label(1008, "Shift X :", 6, 20, 36);
    d.label(1031, "Shift Y :", 6, 36, 36);
    d.real(1334, "0.0000", 46, 18, 50);
    d.real(1335, "0.0000", 46, 34, 50);
    d.button(1, "OK", 20, 60, 50).default_button();
    d.button(2, "Cancel", 86, 60, 50);
    d.real(1336, "0.0000", 100, 18, 50).read_only();
    d.real(1337, "0.0000", 100, 34, 50).read_only();
    d.label(1010, "Last value", 100, 6, 50);
    d.label(1011, "New value", 46, 6, 50);
  }
  {
    DialogMaker d(out, 146, "Normalize Profiles (Same Monitor)", 176, 99);
    d.label(1339, "Average Monitor:", 6, 14, 90);
    d.button(1, "OK", 20, 76, 50).default_button();
    d.button(2, "Cancel", 106, 76, 50);
    d.label(1344, "Normalization Monitor:", 6, 34, 90);
    d.real(1345, "0.0000", 100, 12, 70);
    d.real(1346, "0.0000", 100, 32, 70);
  }
  {
    DialogMaker d(out, 147, "Playing control", 137, 116);
    d.trackbar(1347, 40, 72, 86, 16, {10, 2, 40, 2, 2, 5});
    d.image_button(1348, 12, 52, 20, 18);
    d.image_button(1349, 34, 52, 20, 18);
    d.image_button(1350, 56, 52, 20, 18);
    d.image_button(1351, 105, 52, 20, 18).default_button();
    d.label(1315, "", 38, 6, 93);
    d.label(1031, "Profile :", 6, 6, 30);
    d.label(1010, "Title :", 6, 16, 30);
    d.label(1011, "0.2 fps", 40, 88, 30);
    d.label(1012, "4 fps", 96, 88, 30).right();
    d.label(1352, "", 38, 16, 93);
    d.group(1001, "Controls", 6, 40, 125, 72);
    d.label(1014, "Speed", 12, 76, 26);
    d.check(1353, "Auto repeat", 12, 98, 56);
    d.image_button(1354, 78, 52, 20, 18).default_button();
    d.progress(1221, 6, 28, 125, 8, 0, 0, 100);
    d.check(1355, "Reverse", 72, 98, 50);
  }
  {
    DialogMaker d(out, 148, "Peaks detection condition", 134, 167);
    d.radio(1020, "Single peaks", 14, 16, 110);
    d.radio(1021, "doublets: (Cu-Ka)", 14, 28, 110);
    d.radio(1022, "doublets: (Mo-Ka)", 14, 40, 110);
    d.radio(1023, "doublets: (Co-Ka)", 14, 52, 110);
    d.group(1001, "Peak type", 6, 4, 122, 62);
    d.real(1358, "0.0000", 6, 106, 50).format("(F10.4)");
    d.label(1010, ": bkg_threshold", 60, 108, 70);
    d.real(1357, "0.0000", 6, 90, 50).format("(F10.4)");
    d.label(1031, ": shoulder_threshold", 60, 92, 70);
    d.label(1008, ": peak_threshold", 60, 76, 70);
    d.real(1356, "0.0000", 6, 74, 50).format("(F10.4)");
    d.integer(1359, "0", 6, 122, 50).spin();
    d.label(1011, ": Iterations", 60, 124, 70);
    d.button(1, "OK", 10, 146, 50).default_button();
    d.button(2, "Cancel", 74, 146, 50);
  }
  {
    DialogMaker d(out, 149, "Background detect condition", 134, 65);
    d.integer(1359, "0", 6, 22, 50).spin();
    d.real(1358, "0.0000", 6, 6, 50).format("(F10.4)");
    d.label(1010, ": bkg_threshold", 60, 8, 70);
    d.label(1011, ": Iterations", 60, 24, 70);
    d.button(1, "OK", 10, 44, 50).default_button();
    d.button(2, "Cancel", 74, 44, 50);
  }
  {
    DialogMaker d(out, 150, "Input parameters for DICVOL", 206, 307);
    d.radio(1020, "Theta Bragg", 12, 40, 84).greyed();
    d.radio(1021, "2-theta angle", 104, 40, 90).checked();
    d.radio(1023, "d-spacing", 12, 52, 84);
    d.radio(1022, "Q specified", 104, 52, 90).greyed();
    d.button(2, "Cancel", 152, 17, 48, 12);
    d.button(1, "OK", 152, 4, 48, 12).default_button();
    d.string(1386, "String", 12, 11, 128);
    d.group(1385, "Title", 6, 2, 140, 26);
    d.label(1018, "# of lines used", 46, 66, 80);
    d.integer(1384, "0", 12, 64, 30).spin();
    d.group(1383, "Spacing Data:", 6, 30, 194, 50);
    d.check(1381, "Zero shift refinement", 12, 290, 180);
    d.group(1382, "DicVol 04 parameters", 6, 228, 194, 76);
    d.check(1380, "A priori search of zero shift", 12, 278, 180);
    d.label(1027, ": # Max. impurity lines (eg. 3 or -3)", 54, 266, 140);
    d.label(1028, ": Lower figure of merit (FOM)", 54, 253, 140);
    d.real(1378, "0.0000", 12, 251, 40);
    d.label(1017, ": Data absolute error (EPS)", 54, 240, 140);
    d.real(1377, "0.0000", 12, 238, 40).format("(F10.4)");
    d.real(1376, "0.0000", 104, 209, 34);
    d.group(1055, "Experimental parameters", 6, 186, 194, 40);
    d.real(1375, "0.0000", 12, 209, 34);
    d.label(1026, ": Density error", 140, 211, 58);
    d.real(1374, "0.0000", 104, 196, 34);
    d.label(1025, ": Density (g/cm3)", 48, 211, 54);
    d.real(1373, "0.0000", 12, 196, 34);
    d.label(1016, ": Mol. weight (g)", 140, 198, 58);
    d.label(1009, ": Wavelength (A)", 48, 198, 54);
    d.real(1372, "0.0000", 104, 169, 40);
    d.group(1019, "Unit Cell Limits", 6, 120, 194, 64);
    d.real(1371, "0.0000", 104, 156, 40);
    d.label(1015, ": VOLmax (A3)", 146, 171, 50);
    d.real(1370, "0.0000", 104, 143, 40);
    d.label(1014, ": VOLmin (A3)", 146, 158, 50);
    d.real(1369, "0.0000", 104, 130, 40);
    d.label(1013, ": BEmax (o)", 146, 145, 50);
    d.label(1012, ": BEmin (o)", 146, 132, 50);
    d.real(1368, "0.0000", 12, 156, 40);
    d.label(1011, ": Cmax (A)", 54, 158, 44);
    d.real(1367, "0.0000", 12, 143, 40);
    d.label(1010, ": Bmax (A)", 54, 145, 44);
    d.real(1366, "0.0000", 12, 130, 40);
    d.label(1031, ": Amax (A)", 54, 132, 44);
    d.check(1365, "Triclinic", 136, 104, 58);
    d.check(1364, "Monoclinic", 76, 104, 58);
    d.check(1363, "Orthorhombic", 12, 104, 62);
    d.check(1362, "Hexagonal", 136, 92, 58);
    d.check(1361, "Tetragonal", 76, 92, 58);
    d.check(1360, "Cubic", 12, 92, 62);
    d.integer(1379, "0", 12, 264, 40);
    d.group(1001, "Tested Crystal Symmetry:", 6, 82, 194, 36);
  }
  {
    DialogMaker d(out, 151, "Cyclic mode of Mondrake:", 241, 161);
    d.label(1008, "Enter PCR filename :", 6, 8, 80);
    d.label(1031, "Data file code [.ext] :", 6, 40, 84);
    d.label(1010, "Enter first number :", 6, 58, 84);
    d.label(1011, "Enter last number :", 6, 74, 84);
    d.string(1326, "", 6, 18, 170);
    d.button(1, "OK", 60, 140, 50).default_button();
    d.button(2, "Cancel", 130, 140, 50);
    d.button(1400, "Select PCR file", 180, 17, 56);
    d.string(1407, "", 92, 38, 84);
    d.integer(1401, "1", 92, 56, 50).spin().range(1, 2147483647);
    d.integer(1402, "2", 92, 72, 50).spin().range(1, 2147483647);
    d.check(1403, "Save PRF files", 6, 92, 100);
    d.check(1404, "Save HKL files", 120, 92, 100);
    d.check(1405, "Save MIC/SIZ/STR files", 6, 106, 110);
    d.check(1406, "Save DIS files", 120, 106, 100);
  }
  // Scaling Y (152, grid rows from 145) and X (154, from 153) share a layout.
  struct Scaling {
    int dialog;
    const char *title, *axis;
    int grid, row_dialog, reference, present, manual, fresh;
  };
  const Scaling scalings[] = {{152, "Scaling Y profiles", "Y", 1412, 145, 1413, 1414, 1411, 1415},
                              {154, "Scaling X profiles", "X", 1416, 153, 1418, 1419, 1417, 1420}};
  for (const Scaling& s : scalings) {
    std::string axis = s.axis;
    DialogMaker d(out, s.dialog, s.title, 222, 251);
    d.label(1008, "Select profiles to scaling " + axis + " axe", 6, 4, 210);
    d.grid(s.grid, 6, 14, 210, 120, 3, 3000, s.row_dialog);
    d.button(1, "OK", 40, 232, 50).default_button();
    d.button(2, "Cancel", 130, 232, 50);
    d.real(s.reference, "0.0", 90, 182, 70).format("(F12.1)");
    d.real(s.present, "0.0", 90, 196, 70).format("(F12.1)");
    d.check(s.manual, "Scaling " + axis + " manually from graphic", 6, 168, 210);
    d.label(1010, axis + " reference (fixe) :", 6, 184, 80);
    d.label(1011, "Present " + axis + " value :", 6, 198, 80);
    d.button(1332, "Select all", 6, 138, 60);
    d.button(1333, "Deselect all", 70, 138, 60);
    d.label(1012, "New " + axis + " value :", 6, 212, 80);
    d.real(s.fresh, "0.0", 90, 210, 70).format("(F12.1)");
    d.label(1031, "PRF type profiles can't be selected", 6, 156, 210);
  }
}

// Observer (123) and light (130) controls of the 3-D model window.
void model_controls(V& out) {
  const Trackbar elevation{0, -89, 89, 10, 2, 10};
  const Trackbar rotation{0, -180, 180, 20, 2, 10};
  {
    DialogMaker d(out, 123, "Tessivox 3D Obs. Control", 165, 239);
    d.trackbar(1262, 12, 72, 110, 18, {15, 2, 30, 2, 2, 4});
    d.trackbar(1263, 128, 26, 24, 110, elevation);
    d.group(1019, "Obs. Control", 6, 4, 153, 150);
    d.trackbar(1265, 12, 26, 110, 18, rotation);
    d.label(1010, "-180", 12, 46, 24);
    d.label(1011, "+180", 98, 46, 24).right();
    d.label(1012, "2", 12, 92, 24);
    d.label(1013, "30", 98, 92, 24).right();
    d.label(1015, "Ang. Rotation", 12, 16, 100);
    d.label(1009, "Ang. Elevation", 12, 112, 110).right();
    d.label(1014, "-90", 128, 140, 24).centred();
    d.label(1016, "+90", 128, 16, 24).centred();
    d.label(1027, "X", 56, 172, 10);
    d.label(1268, "X", 68, 172, 84);
    d.label(1018, "Y", 56, 184, 10);
    d.label(1269, "X", 68, 184, 84);
    d.label(1032, "Z", 56, 196, 10);
    d.label(1270, "X", 68, 196, 84);
    d.group(1056, "Pos. Obs.", 6, 158, 153, 56);
    d.label(1029, "Distance", 12, 62, 100);
    d.picture(1311, ss_bitmap, 12, 170, 36, 36);
    d.button(1257, "Close Obs. Control", 32, 220, 100).default_button();
  }
  {
    DialogMaker d(out, 130, "Tessivox 3D Light Control", 165, 203);
    d.trackbar(1258, 128, 26, 24, 66, elevation);
    d.group(1019, "Light Control", 6, 4, 153, 106);
    d.label(1014, "-90", 128, 94, 24).centred();
    d.label(1009, "Ang. Elevation", 12, 70, 110).right();
    d.label(1016, "+90", 128, 16, 24).centred();
    d.trackbar(1259, 12, 26, 110, 18, rotation);
    d.label(1010, "-180", 12, 46, 24);
    d.label(1015, "Ang. Rotation", 12, 16, 100);
    d.label(1011, "+180", 98, 46, 24).right();
    d.label(1027, "X", 56, 128, 10);
    d.label(1271, "X", 68, 128, 84);
    d.label(1018, "Y", 56, 140, 10);
    d.label(1272, "X", 68, 140, 84);
    d.label(1032, "Z", 56, 152, 10);
    d.label(1293, "X", 68, 152, 84);
    d.group(1056, "Light position", 6, 114, 153, 56);
    d.picture(1045, ss_bitmap, 12, 126, 36, 36);
    d.button(1257, "Close Light Control", 32, 180, 100).default_button();
  }
}

void preferences(V& out) {
  DialogMaker d(out, 115, "Preferences", 400, 320);
  d.tab(1075, 4, 4, 392, 290, 118,
        {{118, "Environment"},
         {111, "Graphic 2D"},
         {112, "Graphic 3D"},
         {114, "Graphic 3D Surf"},
         {116, "Profiles Data"},
         {117, "Profile PRF"},
         {113, "QuickView PRF"},
         {125, "Graph 2D contour"}});
  d.button(1, "Apply", 4, 300, 50).default_button();
  d.button(2, "Exit", 346, 300, 50);
  d.button(1076, "Save global preferences", 60, 300, 96);
  d.button(1321, "Save local pref.", 160, 300, 80);
  d.button(1393, "Load local pref.", 244, 300, 80);
}

// The reflection generator: the modeless cell dialog 156 and the modal
// space-group dialog 157.
void hkl_generator(V& out) {
  {
    DialogMaker d(out, 156, "HKL Gen", 229, 178);
    const Trackbar slider{0, -40, 40, 10, 1, 10};
    // Rows a, b, c, alpha, beta, gamma: label, value, left and right range
    // labels, slider and Fine box share one row each.
    auto y = [](int row) { return 52 + 16 * row; };
    auto value = [&](int id, int row, double maximum) {
      d.real(id, "", 32, y(row), 44).range(row < 3 ? 1.0E-5 : 0.0, maximum).format("(F10.3)");
    };
    auto left_label = [&](int id, int row) { d.label(id, "-40%", 78, y(row) + 2, 24).right(); };
    auto right_label = [&](int id, int row) { d.label(id, "-40%", 168, y(row) + 2, 26); };
    auto row_slider = [&](int id, int row) { d.trackbar(id, 102, y(row) - 1, 64, 14, slider); };
    auto fine = [&](int id, int row) { d.check(id, "", 202, y(row) + 1, 10); };
    d.button(2, "Close", 175, 160, 50);
    row_slider(1436, 5);
    value(1433, 5, 180);
    d.label(1029, "gamma :", 8, y(5) + 2, 24);
    row_slider(1434, 4);
    value(1432, 4, 180);
    d.label(1027, "beta :", 8, y(4) + 2, 24);
    d.label(1028, "alpha :", 8, y(3) + 2, 24);
    value(1429, 3, 180);
    row_slider(1431, 3);
    row_slider(1430, 2);
    value(1427, 2, 1000);
    d.label(1017, "c :", 8, y(2) + 2, 24);
    row_slider(1428, 1);
    value(1425, 1, 1000);
    d.label(1026, "b :", 8, y(1) + 2, 24);
    left_label(1513, 0);
    row_slider(1426, 0);
    value(1423, 0, 1000);
    d.label(1015, "a :", 8, y(0) + 2, 24);
    d.group(1055, "Cell parameters", 4, 32, 221, 122);
    d.button(1437, "Start HKL Gen", 6, 160, 64);
    d.button(1438, "Stop HKL Gen", 76, 160, 64);
    d.label(1030, "Space group :", 6, 6, 56);
    d.label(1032, "Crystal system :", 6, 20, 56);
    d.label(1439, "---", 64, 6, 100);
    d.label(1440, "---", 64, 20, 100);
    d.button(1441, "Change", 170, 4, 50);
    fine(1507, 0);
    d.label(1018, "0%", 124, 42, 20).centred();
    d.label(1219, "Fine", 198, 42, 22);
    fine(1508, 1);
    fine(1509, 3);
    fine(1510, 2);
    fine(1511, 4);
    fine(1512, 5);
    left_label(1514, 1);
    left_label(1515, 3);
    left_label(1516, 2);
    left_label(1517, 5);
    left_label(1518, 4);
    right_label(1519, 5);
    right_label(1520, 4);
    right_label(1521, 3);
    right_label(1522, 2);
    right_label(1523, 1);
    right_label(1524, 0);
  }
  {
    DialogMaker d(out, 157, "HKL Gen", 159, 142);
    d.radio(1020, "2theta", 14, 34, 60);
    d.radio(1021, "TOF", 80, 34, 60);
    d.group(1001, "X space", 6, 24, 147, 24);
    d.string(1424, "", 48, 6, 105);
    d.real(1435, "0.0000", 6, 88, 60);
    d.label(1011, ": dtt2", 70, 90, 80);
    d.real(1422, "0.0000", 6, 72, 60);
    d.label(1010, ": dtt1", 70, 74, 80);
    d.label(1031, ": Wavelenght", 70, 58, 80);
    d.real(1421, "0.0000", 6, 56, 60);
    d.label(1008, "Sp. group", 6, 8, 40);
    d.button(1, "OK", 14, 120, 50).default_button();
    d.button(2, "Cancel", 94, 120, 50);
  }
}

}  // namespace

void add_catalogue_dialogs(std::vector<DialogDef>& out, bool earlier) {
  row_templates(out);
  about(out);
  files_and_formats(out);
  profile_tables(out);
  profile_operations(out, earlier);
  model_controls(out);
  preferences(out);
  if (!earlier) hkl_generator(out);
}

}  // namespace resource_dialogs::detail
