// The eight pages of the Preferences dialog's tab field 1075. Every swatch is
// a sunken label without text that the dialog paints; the button beside it
// opens the colour chooser. Combo boxes are filled when the page is filled.
#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

constexpr int combo_list = 80;  // height of an open combo box with its list

void environment(V& out) {
  DialogMaker d(out, 118, "", 377, 272, style_tab_page);
  d.group(1001, " Mondrake Suite context", 6, 4, 365, 50);
  d.group(1019, " Program utilities", 6, 60, 365, 122);
  d.string(1232, "", 76, 16, 230).max(512);
  d.label(1031, "Path Mondrake", 12, 18, 60);
  d.button(1237, "Search...", 312, 15, 52);
  d.check(1235, "Always save context", 76, 34, 150);
  d.string(1233, "", 76, 74, 230).max(200);
  d.label(1011, "Text editor", 12, 76, 60);
  d.button(1238, "Select...", 312, 73, 52);
  d.check(1236, "Use internal text editor", 76, 90, 150);
  // Web navigator, PDF reader, CIF viewer, PS viewer: string, label, button.
  struct Command {
    int string, label;
    const char* text;
    int button;
  };
  const Command commands[] = {{1234, 1012, "Web navigator", 1239},
                              {1387, 1013, "PDF reader", 1388},
                              {1389, 1014, "CIF viewer", 1390},
                              {1391, 1015, "PS viewer", 1392}};
  int y = 106;
  for (const Command& c : commands) {
    d.string(c.string, "", 76, y, 230).max(200);
    d.label(c.label, c.text, 12, y + 2, 60);
    d.button(c.button, "Select...", 312, y - 1, 52);
    y += 18;
  }
}

void graphic_2d(V& out) {
  DialogMaker d(out, 111, "", 380, 250, style_tab_page);
  d.group(1001, "Frame Graph 2D", 6, 4, 180, 44);
  d.label(1010, "Background", 12, 16, 50);
  d.button(1059, "Color", 66, 14, 36, 12);
  d.swatch(1057, 106, 15, 24, 10);
  d.label(1011, "Foreground", 12, 32, 50);
  d.button(1060, "Color", 66, 30, 36, 12);
  d.swatch(1058, 106, 31, 24, 10);
  d.group(1056, "Title graph 2D", 192, 4, 182, 44);
  d.label(1299, "Single", 198, 16, 30);
  d.string(1301, "", 230, 14, 138).max(50);
  d.label(1300, "Multi", 198, 32, 30);
  d.string(1283, "", 230, 30, 138).max(50);

  // Rows of the two lower groups: label, colour button and swatch (or
  // none), position or format combo, font combo, style combo, size.
  struct Row {
    int label;
    const char* text;
    int button, swatch, position, font, style, size;
    int size_min, size_max;
    bool greyed_position;
  };
  auto rows = [&d](int y, const std::vector<Row>& list) {
    for (const Row& r : list) {
      d.label(r.label, r.text, 12, y + 2, 40);
      if (r.button != 0) {
        d.button(r.button, "Color", 54, y, 32, 12);
        d.swatch(r.swatch, 88, y + 1, 20, 10);
      }
      FieldRef position = d.combo(r.position, 112, y, 64, combo_list);
      if (r.greyed_position) position.greyed();
      d.combo(r.font, 180, y, 76, combo_list);
      d.combo(r.style, 260, y, 56, combo_list);
      d.integer(r.size, "", 320, y, 40).spin().range(r.size_min, r.size_max);
      y += 16;
    }
  };
  d.group(1019, "Title and Axes Graph 2D", 6, 52, 368, 90);
  d.label(1012, "Position", 112, 64, 64);
  d.label(1013, "Font", 180, 64, 76);
  d.label(1014, "Style", 260, 64, 56);
  d.label(1015, "Size", 320, 64, 40);
  rows(74, {{1017, "Title", 1078, 1077, 1080, 1079, 1081, 1088, 10, 60, false},
            {1028, "Label X", 1084, 1083, 1085, 1086, 1087, 1296, 1, 40, false},
            {1027, "Label Y", 1090, 1292, 1091, 1092, 1093, 1298, 1, 40, false},
            {1032, "Legend", 0, 0, 1302, 1303, 1295, 1297, 1, 30, false}});
  d.group(1055, "Scales Graph 2D", 6, 146, 368, 60);
  d.label(1009, "Format", 112, 158, 64);
  d.label(1016, "Font", 180, 158, 76);
  d.label(1026, "Style", 260, 158, 56);
  d.label(1029, "Size", 320, 158, 40);
  rows(168, {{1018, "Scale X", 1096, 1095, 1098, 1294, 1099, 1100, 1, 30, true},
             {1030, "Scale Y", 1102, 1101, 1103, 1104, 1105, 1304, 1, 30, true}});
}

void graphic_3d(V& out) {
  DialogMaker d(out, 112, "", 258, 238, style_tab_page);
  d.group(1056, "Title for graph multi file 3D", 6, 4, 246, 30);
  d.string(1284, "", 12, 16, 234).max(50);
  d.group(1055, "Plot 3D", 6, 40, 246, 50);
  d.label(1014, "Background", 12, 54, 50);
  d.button(1074, "Change", 66, 52, 40);
  d.swatch(1073, 110, 53, 24, 12);
  d.label(1015, "Type", 12, 72, 50);
  d.combo(1223, 66, 70, 120, combo_list).greyed();
}

void quick_view(V& out) {
  DialogMaker d(out, 113, "", 242, 215, style_tab_page);
  d.group(1019, "Windowd QuickView PRF", 6, 4, 230, 52);
  d.label(1012, "Background", 12, 18, 50);
  d.button(1071, "Change", 66, 16, 40);
  d.swatch(1069, 110, 17, 24, 12);
  d.label(1013, "Foreground", 12, 36, 50);
  d.button(1072, "Change", 66, 34, 40);
  d.swatch(1070, 110, 35, 24, 12);
}

// Title group, type combo and four colours with "Change" buttons: the
// beginning of the surface page 114 and of the contour page 125.
struct Colours {
  int label;
  const char* text;
  int button, swatch;
};

void title_type_colours(DialogMaker& d, const char* title_group, int title, int type,
                        const char* colour_group, const Colours (&colours)[4], int group_width) {
  d.group(1111, title_group, 6, 4, 368, 30);
  d.string(title, "", 12, 16, 356).max(50);
  d.label(1012, "Type graph", 12, 42, 50);
  d.combo(type, 66, 40, 160, combo_list);
  d.group(1056, colour_group, 6, 58, group_width, 84);
  int y = 72;
  for (const Colours& c : colours) {
    d.label(c.label, c.text, 12, y + 2, 46);
    d.button(c.button, "Change", 60, y, 40);
    d.swatch(c.swatch, 104, y + 1, 24, 12);
    y += 16;
  }
}

void surface(V& out) {
  DialogMaker d(out, 114, "", 380, 250, style_tab_page);
  const Colours colours[4] = {{1015, "Background", 1065, 1061},
                              {1009, "Lattice", 1066, 1062},
                              {1016, "Minimun Z", 1067, 1063},
                              {1025, "Maximum Z", 1068, 1064}};
  title_type_colours(d, "Title for graph multi file 3D surface", 1287, 1222, "Plot 3D Surface",
                     colours, 200);
}

void contour(V& out, bool earlier) {
  DialogMaker d(out, 125, "", 380, 250, style_tab_page);
  const Colours colours[4] = {{1015, "Background", 1277, 1273},
                              {1009, "Foreground", 1278, 1274},
                              {1016, "Minimun Z", 1279, 1275},
                              {1025, "Maximum Z", 1280, 1276}};
  title_type_colours(d, "Title for graph multi file 2D contour", 1286, 1281, "Plot 2D contour",
                     colours, 140);
  if (earlier) return;  // no level settings in the earlier build
  d.group(1055, "Type graph Fill Custom setting", 152, 58, 222, 186);
  d.label(1443, "# Levels", 158, 72, 36);
  d.combo(1442, 196, 70, 40, combo_list);
  d.label(1485, "Granularity", 244, 72, 44);
  d.integer(1484, "", 290, 70, 36).spin().range(3, 50);
  d.button(1506, "Palette A", 330, 69, 40);
  // Level k: number label, swatch 1443 + k, button "C" 1463 + k; levels
  // 1-10 in the left column, 11-20 in the right one.
  const int numbers[20] = {1486, 1487, 1489, 1488, 1491, 1492, 1493, 1490, 1495, 1494,
                           1496, 1497, 1498, 1499, 1500, 1501, 1502, 1503, 1504, 1505};
  for (int k = 1; k <= 20; ++k) {
    int x = k <= 10 ? 160 : 264;
    int y = 90 + 15 * ((k - 1) % 10);
    d.label(numbers[k - 1], std::to_string(k), x, y + 2, 14).right();
    d.swatch(1443 + k, x + 16, y + 1, 40, 12);
    d.button(1463 + k, "C", x + 60, y, 16);
  }
}

// The twelve curve styles: line colour, type and width, marker colour, type
// and size, and the match box.
void profiles_data(V& out) {
  DialogMaker d(out, 116, "", 380, 250, style_tab_page);
  d.group(1111, "#", 4, 4, 24, 226);
  d.group(1112, "Line preferences", 30, 4, 150, 226);
  d.group(1019, "Marker preferences", 182, 4, 160, 226);
  d.group(1113, "Match", 344, 4, 32, 226);
  d.label(1031, "Style", 86, 14, 56);
  d.label(1011, "Pitch", 144, 14, 32);
  d.label(1010, "Type", 238, 14, 56);
  d.label(1012, "Size", 296, 14, 40);
  d.label(1219, "color", 346, 14, 28);
  for (int k = 0; k < 12; ++k) {
    const CurveStyleRow& r = curve_style_rows[k];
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
    d.check(r.match, "", 354, y + 1, 12, 12);
  }
  d.label(1032, "All", 8, 212, 16).centred();
  d.button(1188, "Same color", 34, 210, 50);
  d.combo(1189, 86, 210, 56, combo_list);
  d.combo(1190, 144, 210, 32, combo_list);
  d.button(1192, "Same color", 186, 210, 50);
  d.combo(1193, 238, 210, 56, combo_list);
}

void profile_prf(V& out) {
  DialogMaker d(out, 117, "", 380, 250, style_tab_page);
  d.group(1019, "Yobs", 6, 4, 368, 36);
  d.label(1028, "Profile # :", 12, 16, 50);
  d.label(1240, "", 64, 16, 40);
  d.label(1027, "Filename :", 12, 28, 50);
  d.label(1241, "", 64, 28, 300);
  d.group(1001, " Ycalc / Ydif preferences .", 6, 44, 368, 60);
  d.label(1009, "Line style", 110, 54, 60);
  d.label(1025, "Pitch", 174, 54, 32);
  d.label(1016, "Marker style", 210, 54, 70);
  d.label(1026, "Marker size", 284, 54, 50);
  struct Curve {
    int label;
    const char* text;
    int swatch, button, line, width, marker, size;
  };
  const Curve curves[2] = {{1008, "Ycalc", 1251, 1255, 1243, 1242, 1244, 1194},
                           {1031, "Ydif", 1250, 1254, 1249, 1248, 1247, 1245}};
  int y = 66;
  for (const Curve& c : curves) {
    d.label(c.label, c.text, 12, y + 2, 40);
    d.swatch(c.swatch, 54, y + 1, 20, 12);
    d.button(c.button, "Color", 76, y, 30);
    d.combo(c.line, 110, y, 60, combo_list);
    d.combo(c.width, 174, y, 32, combo_list);
    d.combo(c.marker, 210, y, 70, combo_list);
    d.integer(c.size, "", 284, y, 40).spin().range(1, 30);
    y += 18;
  }
  d.group(1055, " Reflexions preferences .", 6, 108, 368, 40);
  d.label(1011, "Reflexions", 12, 122, 40);
  d.swatch(1252, 54, 121, 20, 12);
  d.button(1256, "Color", 76, 120, 30);
  d.label(1015, "Pitch", 110, 122, 30);
  d.combo(1253, 142, 120, 32, combo_list);
  d.check(1260, "Enable Live mode  Reflexions", 184, 121, 150);
  d.group(1056, "Exclude regions preferences", 6, 152, 250, 64);
  d.check(1394, "Show exclude regions", 12, 164, 120);
  d.swatch(1399, 140, 163, 20, 12);
  d.button(1398, "Color", 162, 162, 30);
  d.check(1396, "Match color with foreground", 12, 180, 160);
  d.check(1395, "Ignore exclude region at sides", 12, 196, 160);
  d.group(1111, "Axe Y", 262, 152, 112, 64);
  d.check(1397, "Hide negative values", 268, 164, 100);
}

}  // namespace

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
