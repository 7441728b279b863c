#pragma once
// What the Preferences dialog's sources share (private to tvar_preferences).

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/tvar_fieldmenu_defs.h"
#include "app/tvar_param_global.h"

namespace tvar_preferences::detail {

using namespace tvar_fieldmenu_defs;

// The fields of one curve-style row of page 116 ("Profiles Data").
struct CurveRow {
  int number;         // label with the row number
  int line_swatch;
  int line_button;
  int line_type;      // combo
  int width;          // combo
  int marker_swatch;
  int marker_button;
  int marker;         // combo
  int size;           // integer with spin buttons
  int match;          // check box
};

inline constexpr std::array<CurveRow, 12> kCurveRows{{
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
}};

// Fills a combo of the current dialog with the first `count` items of an
// option list and chooses item `selected` (1-based).
void put_list_items(int field, const std::string_view* items, int count, int selected);
template <std::size_t N>
void put_list(int field, const std::array<std::string_view, N>& list, int count, int selected) {
  put_list_items(field, list.data(), count, selected);
}

// The text of a field of page (or dialog) `page`.
std::string text_of(int page, int field);

// Copies preferences from the working copy into Prefs.
void take_work(std::initializer_list<int tvar_param_global::Preferences::*> values);

// Greys the level colour buttons of page 125 above the level count in force.
void grey_levels();

}  // namespace tvar_preferences::detail
