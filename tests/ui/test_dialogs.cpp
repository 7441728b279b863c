// The dialog side of the kit, played by the script front: every dialog of
// the resource table loads as the table gives it (checked against the
// table's typed view, which the kit never reads), values put into fields
// read back, messages of shown dialogs, modal answers, grids, trees and the
// choosers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "resources/resource_dialogs.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace rd = resource_dialogs;
using rd::FieldType;

namespace dlg = dialog_ids;

namespace {

// Each test calls this before it touches a dialog. The script front is put in place first, so that
// the window opened below already belongs to it and the run needs no user.
void start() {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(39, -1, -1, 800, 600, 0, {0, 0, 0, 0}, "t");
}

// The next message of the run (the script must hold one).
std::pair<int, ui::KitMessage> next_message() {
  // Steps queued before the one that sends the message, such as a click made while field changes
  // are off, have taken effect when this returns. Some tests therefore call it and drop the
  // result, just to have their steps played.
  int type = 0;
  ui::KitMessage msg;
  ui::wmessage(type, msg);
  return {type, msg};
}

// What the table says a field starts with, checked through the kit.
void expect_starts_as_table(const rd::DialogDef& d, const rd::FieldDef& f) {
  SCOPED_TRACE("dialog " + std::to_string(d.id) + " field " + std::to_string(f.id));
  // The kit's field calls take a field number and no dialog, so they act on the selected dialog.
  // It is selected again for each field, as loading or checking another may have moved the
  // selection.
  ui::wdialogselect(d.id);
  EXPECT_EQ(ui::dialog_field_state(f.id), f.greyed() ? 0 : 1);
  std::string s;
  int i = 0;
  switch (f.type) {
    case FieldType::label:
    case FieldType::group:
    case FieldType::push_button:
    case FieldType::string:
      ui::wdialoggetstring(f.id, s);
      EXPECT_EQ(s, f.text);
      break;
    case FieldType::check_box:
      ui::wdialoggetcheckbox(f.id, i);
      EXPECT_EQ(i, f.checked ? 1 : 0);
      break;
    case FieldType::integer:
      ui::wdialoggetstring(f.id, s);
      EXPECT_EQ(s, f.text);
      ui::wdialoggetinteger(f.id, i);
      {
        // An empty text counts as 0, and a row template's text is a column heading, on which
        // std::stoi would throw. The clamp comes after that: an empty spin box with a range of 1
        // to 20 is expected to read 1, not 0.
        int want =
            f.text.empty() || d.kind() == rd::DialogKind::row_template ? 0 : std::stoi(f.text);
        // A spin box holds its value inside its range.
        if (f.spin() && f.range)
          want = std::clamp(want, int(f.range->minimum), int(f.range->maximum));
        EXPECT_EQ(i, want);
      }
      break;
    case FieldType::real:
    case FieldType::double_real: {
      ui::wdialoggetstring(f.id, s);
      EXPECT_EQ(s, f.text);
      // A row template's fields hold their column headings, which read as 0.
      double v = -1, want = 0.0;
      if (d.kind() != rd::DialogKind::row_template && !f.text.empty()) want = std::stod(f.text);
      // v starts at -1 so that a getter which writes nothing cannot pass for one that read 0.
      ui::wdialoggetdouble(f.id, v);
      EXPECT_DOUBLE_EQ(v, want);
      break;
    }
    case FieldType::combo_box:
    case FieldType::list_box: {
      std::vector<std::string> want = f.items ? f.items->items : std::vector<std::string>{};
      EXPECT_EQ(ui::dialog_menu_items(f.id), want);
      ui::wdialoggetmenu1(f.id, i);
      // The table counts its initial item from 0 and uses a negative number for no choice, while
      // the kit counts from 1 and gives 0 for none. An initial of 2 thus reads as 3.
      EXPECT_EQ(i, f.items && f.items->initial >= 0 ? f.items->initial + 1 : 0);
      break;
    }
    case FieldType::trackbar:
      ui::wdialoggettrackbar(f.id, i);
      EXPECT_EQ(i, f.trackbar->position);
      break;
    case FieldType::tab:
      EXPECT_EQ(ui::dialog_tab_page(f.id), f.tabs->initial_page);
      // The pages of a tab field are dialogs themselves, and loading the dialog that holds the
      // field must have loaded all of them.
      for (const auto& p : f.tabs->pages) EXPECT_TRUE(ui::dialog_loaded(p.dialog)) << p.dialog;
      break;
    case FieldType::grid:
      EXPECT_EQ(ui::grid_rows(f.id), f.grid->max_rows);
      break;
    case FieldType::tree_view:
      EXPECT_TRUE(ui::dialog_tree_items(f.id).empty());
      break;
    // Radio buttons end up here, because their value belongs to a group and not to one field;
    // LoadsAsTheTableGivesIt checks them once the dialog's single fields are done.
    default:
      break;
  }
}

// Runs a test against one of the two dialog tables; the parameter is true for the earlier build.
// SetUp sets the global switch before the test body calls start(), and TearDown puts it back to
// false, so that the tests without a parameter, which share the process, see the default table.
class EveryDialog : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { build_variant::earlier = GetParam(); }
  void TearDown() override { build_variant::earlier = false; }
};

TEST_P(EveryDialog, LoadsAsTheTableGivesIt) {
  start();
  const auto& all = rd::dialogs_of(GetParam());
  // The loop below only visits what the table holds, so a dialog missing from the table would go
  // unnoticed without this count.
  EXPECT_EQ(all.size(), GetParam() ? 82u : 84u);
  for (const rd::DialogDef& d : all) {
    ui::wdialogload(d.id);
    ASSERT_TRUE(ui::dialog_loaded(d.id)) << d.id;
    // Loading a dialog also selects it, even when it brings its tab pages with it.
    EXPECT_EQ(ui::dialog_current(), d.id);
    for (const rd::FieldDef& f : d.fields) expect_starts_as_table(d, f);
    // Radio buttons: the one the table checks is the group's choice.
    for (const rd::FieldDef& f : d.fields) {
      if (f.type != FieldType::radio_button || !f.checked) continue;
      ui::wdialogselect(d.id);
      // The kit answers with the button's place in its group, counted from 1. When the checked
      // button is the third of its group, std::find stops at offset 2 and the expected index is 3.
      std::vector<int> group = d.radio_group(f.id);
      int index = 0;
      ui::wdialoggetradiobutton(f.id, index);
      EXPECT_EQ(index,
                static_cast<int>(std::find(group.begin(), group.end(), f.id) - group.begin()) + 1)
          << d.id << " " << f.id;
    }
    // wdialogunload takes no number and unloads the selected dialog, so the selection has to be on
    // this one.
    ui::wdialogselect(d.id);
    ui::wdialogunload();
    EXPECT_FALSE(ui::dialog_loaded(d.id));
  }
  EXPECT_FALSE(ui::dialog_loaded(155)) << "not in the table";
  // Loading a number the table lacks is not an error: the call returns and nothing is loaded.
  ui::wdialogload(155);
  EXPECT_FALSE(ui::dialog_loaded(155));
  ui::wdialogload(dlg::hkl_generator::Id);
  EXPECT_EQ(ui::dialog_loaded(dlg::hkl_generator::Id), !GetParam())
      << "the earlier build has no dialog 156";
}

// Every field of every dialog takes a value and gives it back.
TEST_P(EveryDialog, ValuesPutReadBack) {
  start();
  for (const rd::DialogDef& d : rd::dialogs_of(GetParam())) {
    ui::wdialogload(d.id);
    for (const rd::FieldDef& f : d.fields) {
      SCOPED_TRACE("dialog " + std::to_string(d.id) + " field " + std::to_string(f.id));
      ui::wdialogselect(d.id);
      std::string s;
      int i = -1;
      switch (f.type) {
        case FieldType::label:
        case FieldType::group:
        case FieldType::push_button:
        case FieldType::check_box:
        case FieldType::radio_button:
        case FieldType::string: {
          // The text is plain ASCII, so cutting by bytes with substr is the same as cutting by
          // characters. A max_length of 4 leaves "Text", and a max_length of 0 means no limit.
          const std::string text = "Text " + std::to_string(f.id);
          ui::wdialogputstring(f.id, text);
          ui::wdialoggetstring(f.id, s);
          EXPECT_EQ(s,
                    f.max_length ? text.substr(0, static_cast<std::size_t>(f.max_length)) : text);
          if (f.type == FieldType::check_box) {
            // A check box has a label and a tick, read by separate calls. The tick is set and then
            // cleared, so a box that ignores the call fails in one of the two rounds whatever it
            // started with.
            for (int on : {1, 0}) {
              ui::wdialogputcheckbox(f.id, on);
              ui::wdialoggetcheckbox(f.id, i);
              EXPECT_EQ(i, on);
            }
          }
          break;
        }
        case FieldType::integer: {
          ui::wdialogputinteger(f.id, 17);
          ui::wdialoggetinteger(f.id, i);
          // Only a spin box with a range changes the number: with a range of 1 to 10 it reads back
          // 10. A plain integer field keeps 17 even if the table gives it a range.
          int want = 17;
          if (f.spin() && f.range)
            want = std::clamp(17, int(f.range->minimum), int(f.range->maximum));
          EXPECT_EQ(i, want);
          break;
        }
        case FieldType::real:
        case FieldType::double_real: {
          float v = 0;
          ui::wdialogputreal(f.id, 1.23456f);
          ui::wdialoggetreal(f.id, v);
          if (f.format.empty()) {
            // The comparison is exact: without a format the field must give back the very float
            // that was put, although it may hold it as text.
            EXPECT_EQ(v, 1.23456f);
          } else {
            // Shown in its format, read back as shown.
            int decimals = std::stoi(f.format.substr(f.format.find('.') + 1));
            // For "(F12.4)" the text after the point is "4)", and std::stoi stops at the bracket
            // and gives 4. The scale is then 10000, and 1.23456 is expected back as 12346 / 10000
            // = 1.2346.
            double scale = std::pow(10.0, decimals);
            EXPECT_NEAR(v, std::round(1.23456 * scale) / scale, 1e-6) << f.format;
          }
          break;
        }
        case FieldType::combo_box:
        case FieldType::list_box:
          // Three texts are given with a count of 2, so "three" must not appear in the list. The
          // blanks after "one" are there to show that the list drops trailing blanks.
          ui::wdialogputmenu1(f.id, {"one  ", "two", "three"}, 2, 2);
          ui::wdialoggetmenu1(f.id, i);
          EXPECT_EQ(i, 2);
          EXPECT_EQ(ui::dialog_menu_items(f.id), (std::vector<std::string>{"one", "two"}));
          ui::wdialoggetstring(f.id, s);
          EXPECT_EQ(s, "two");
          break;
        case FieldType::trackbar:
          // The last value lies 5 above the maximum and must be held at the maximum. Nothing below
          // the minimum is tried.
          for (int p : {f.trackbar->minimum, f.trackbar->maximum, f.trackbar->maximum + 5}) {
            ui::wdialogputtrackbar(f.id, p);
            ui::wdialoggettrackbar(f.id, i);
            EXPECT_EQ(i, std::min(p, f.trackbar->maximum));
          }
          break;
        case FieldType::tab:
          for (const auto& p : f.tabs->pages) {
            ui::wdialogsettab(f.id, p.dialog);
            EXPECT_EQ(ui::dialog_tab_page(f.id), p.dialog);
          }
          break;
        case FieldType::grid: {
          // A grid's columns are described by the fields of its row dialog, in order: column c is
          // field c - 1. The row dialog must exist in the same build's table, since the result is
          // used without a test for null.
          const auto& cols = rd::find_dialog_of(GetParam(), f.grid->row_dialog)->fields;
          // The cells below are written in row 3, the last one, so that a grid which counts its
          // rows one short fails.
          ui::wgridrows(f.id, 3);
          EXPECT_EQ(ui::grid_rows(f.id), 3);
          for (int c = 1; c <= static_cast<int>(cols.size()); ++c) {
            switch (cols[static_cast<std::size_t>(c - 1)].type) {
              case FieldType::check_box:
                ui::wgridputcellcheckbox(f.id, c, 3, 1);
                ui::wgridgetcellcheckbox(f.id, c, 3, i);
                EXPECT_EQ(i, 1);
                break;
              case FieldType::integer:
                ui::wgridputcellinteger(f.id, c, 3, 42);
                ui::wgridgetcellinteger(f.id, c, 3, i);
                EXPECT_EQ(i, 42);
                break;
              case FieldType::real: {
                float v = 0;
                ui::wgridputcellreal(f.id, c, 3, 2.5f);
                ui::wgridgetcellreal(f.id, c, 3, v);
                EXPECT_EQ(v, 2.5f);
                break;
              }
              // Columns of the remaining types are written and read as text.
              default:
                ui::wgridputcellstring(f.id, c, 3, "cell");
                ui::wgridgetcellstring(f.id, c, 3, s);
                EXPECT_EQ(s, "cell");
                break;
            }
          }
          break;
        }
        default:
          break;
      }
      // Each state differs from the one before it, so a call that does nothing is caught. The
      // order ends with 1, which leaves the field enabled.
      for (int state : {0, 2, 1}) {
        ui::wdialogfieldstate(f.id, state);
        EXPECT_EQ(ui::dialog_field_state(f.id), state);
      }
    }
    ui::wdialogselect(d.id);
    ui::wdialogunload();
  }
}

// Registers every TEST_P of the fixture twice, once for each build, with the build's name as
// suffix. GoogleTest pairs tests and values when it starts, so the TEST_P further down is covered
// as well.
INSTANTIATE_TEST_SUITE_P(Builds, EveryDialog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "tessivar035" : "tessivar"; });

// A text field that holds a file or folder name keeps a name of the
// longest path the system takes whole, put by the program or typed by the
// user; every other text field keeps what its length holds of it, by whole
// characters, and one without a length all of it.
TEST_P(EveryDialog, NameFieldsKeepNamesWholeAndOtherTextsAreCutByWholeCharacters) {
  start();
  // 4,095 bytes: sixteen folders of 84 three-byte characters, then a name.
  std::string path;
  // Each folder is a slash and 84 characters of 3 bytes, 253 bytes in all, and sixteen of them
  // make 4048. The last name is then a slash and 4095 - 4048 - 1 = 46 letters, which brings the
  // path to 4095 bytes.
  for (int k = 0; k < 16; ++k) {
    path += "/";
    for (int c = 0; c < 84; ++c) path += "\xE6\xB8\xAC";
  }
  path += "/" + std::string(4095 - path.size() - 1, 'a');
  ASSERT_EQ(path.size(), 4095u);
  int names = 0, cut = 0;
  for (const rd::DialogDef& d : rd::dialogs_of(GetParam())) {
    ui::wdialogload(d.id);
    for (const rd::FieldDef& f : d.fields) {
      if (f.type != FieldType::string) continue;
      SCOPED_TRACE("dialog " + std::to_string(d.id) + " field " + std::to_string(f.id));
      const std::string kept = f.holds_name || f.max_length == 0
                                   ? path
                                   : text_model::cut(path, static_cast<std::size_t>(f.max_length));
      // Both counters add a bool. They are checked after the loop, so that the test cannot pass
      // merely because no field was of the kind in question.
      names += f.holds_name;
      cut += kept != path;
      ui::wdialogselect(d.id);
      std::string s;
      ui::wdialogputstring(f.id, path);
      ui::wdialoggetstring(f.id, s);
      EXPECT_EQ(s, kept) << "put";
      // A user cannot type into a read-only or greyed field, so for these only the program's put
      // is checked.
      if (f.read_only() || f.greyed()) continue;
      // The field is emptied first; otherwise the text left by the put above could be taken for
      // the typed one.
      ui::wdialogputstring(f.id, "");
      // The calls in ui_script::now act at once instead of waiting for the next message, so the
      // field can be read straight after.
      ui_script::now::type_text(d.id, f.id, path);
      ui::wdialogselect(d.id);
      ui::wdialoggetstring(f.id, s);
      EXPECT_EQ(s, kept) << "typed";
    }
    ui::wdialogselect(d.id);
    ui::wdialogunload();
  }
  // The number is the same for both builds. It has to be changed along with the table when a field
  // starts or stops holding a name.
  EXPECT_EQ(names, 28);
  EXPECT_GT(cut, 0);
}

TEST(DialogFields, RealsShowInTheirFormats) {
  start();
  ui::wdialogload(dlg::convert_xspace::Id);  // 1327 "(F12.4)"
  struct Case {
    int field;
    float value;
    const char* format;
    const char* shown;
    float back;
  };
  // The order matters, because a format given with a value stays with the field: the two cases
  // that rely on the field's own format come first. In the third, 123456789.00 needs 12 characters
  // and the format allows 8, so the field fills with eight asterisks, which read back as 0.
  for (const Case c :
       {Case{1327, 1.540562f, "", "1.5406", 1.5406f}, Case{1327, -0.00004f, "", "-0.0000", 0.f},
        Case{1327, 123456789.f, "(F8.2)", "********", 0.f},
        Case{1327, 2.5f, "(F5.1)", "2.5", 2.5f}}) {
    ui::wdialogputreal(c.field, c.value, c.format);
    std::string s;
    ui::wdialoggetstring(c.field, s);
    EXPECT_EQ(s, c.shown);
    float v = -1;
    ui::wdialoggetreal(c.field, v);
    EXPECT_FLOAT_EQ(v, c.back) << c.shown;
  }
  // A format given once stays the field's format.
  ui::wdialogputreal(dlg::convert_xspace::Wavelength, 3.14159f);
  std::string s;
  ui::wdialoggetstring(dlg::convert_xspace::Wavelength, s);
  // The last case above left "(F5.1)" on the field. With the format of the table, four decimals,
  // the text would have been "3.1416".
  EXPECT_EQ(s, "3.1");
  // A real field without a format shows the shortest text of the value.
  ui::wdialogload(dlg::shift_profiles::Id);
  ui::wdialogputreal(dlg::shift_profiles::ShiftX, 0.1f);
  ui::wdialoggetstring(dlg::shift_profiles::ShiftX, s);
  // 0.1f is not exactly 0.1: printed with the digits of a double it would show as 0.10000000149.
  // The text has to be the shortest one for a float.
  EXPECT_EQ(s, "0.1");
}

TEST(DialogFields, RadioGroupsAndSpinRanges) {
  start();
  ui::wdialogload(dlg::sort_profiles::Id);  // two groups: 1020..1023 and 1229, 1291
  int index = 0;
  // Any button of a group can be used to ask for the group's choice. The number is the place of
  // the checked button, not of the one named in the call, so asking through ByFilename gives 3
  // here.
  ui::wdialoggetradiobutton(dlg::sort_profiles::ByFilename, index);
  EXPECT_EQ(index, 3) << "Temperature starts checked";
  ui::wdialogputradiobutton(dlg::sort_profiles::ByCustom);
  ui::wdialoggetradiobutton(dlg::sort_profiles::ByFilename, index);
  EXPECT_EQ(index, 4);
  ui::wdialoggetradiobutton(dlg::sort_profiles::Ascending, index);
  EXPECT_EQ(index, 1) << "the other group is untouched";
  ui::wdialogputradiobutton(dlg::sort_profiles::Descending);
  ui::wdialoggetradiobutton(dlg::sort_profiles::Descending, index);
  EXPECT_EQ(index, 2);
  ui::wdialoggetradiobutton(dlg::sort_profiles::ByTemperature, index);
  // The choice in the other group, made just before, has left this one at 4.
  EXPECT_EQ(index, 4);

  ui::wdialogload(dlg::smoothing::Id);  // 1282: spin buttons, 1 to 20
  int v = 0;
  // Each pair is the number put and the number read back: 25 is held at the upper end, 0 is raised
  // to the lower end, and 7 is kept.
  for (auto [put, got] : {std::pair{25, 20}, {0, 1}, {7, 7}}) {
    ui::wdialogputinteger(dlg::smoothing::Points, put);
    ui::wdialoggetinteger(dlg::smoothing::Points, v);
    EXPECT_EQ(v, got);
  }
}

// Grids take the row count callers set, far beyond the table's maximum.
TEST(DialogGrids, RowsFollowTheCountSet) {
  start();
  ui::wdialogload(dlg::convert_xspace::Id);  // grid 1305: 100 rows in the table, labels "1".."50"
  EXPECT_EQ(ui::grid_rows(dlg::convert_xspace::Grid), 100);
  ui::wgridrows(dlg::convert_xspace::Grid, 2000);
  EXPECT_EQ(ui::grid_rows(dlg::convert_xspace::Grid), 2000);
  // The rows are the first, the last of the table's own count, the first beyond it, and the last
  // of the new count.
  for (int row : {1, 100, 101, 2000}) {
    ui::wgridputcellstring(dlg::convert_xspace::Grid, 1, row, "file" + std::to_string(row));
    ui::wgridputcellreal(dlg::convert_xspace::Grid, 2, row, 1.5406f);
  }
  std::vector<float> lambdas;
  // Reads the whole column into a vector counted from 0, while rows count from 1. Row 101 is
  // therefore lambdas[100], and lambdas[101] is row 102, which was not written and reads as 0.
  ui::wgridgetreal(dlg::convert_xspace::Grid, 2, lambdas);
  ASSERT_EQ(lambdas.size(), 2000u);
  EXPECT_FLOAT_EQ(lambdas[1999], 1.5406f);
  EXPECT_FLOAT_EQ(lambdas[100], 1.5406f);
  EXPECT_FLOAT_EQ(lambdas[101], 0.f);
  std::string s;
  ui::wgridgetcellstring(dlg::convert_xspace::Grid, 1, 2000, s);
  EXPECT_EQ(s, "file2000");
  // Fewer rows: what was beyond is gone; the row after the last is no cell.
  ui::wgridrows(dlg::convert_xspace::Grid, 3);
  // s still holds "file2000", so the empty result shows that the getter clears the text for a row
  // that no longer exists.
  ui::wgridgetcellstring(dlg::convert_xspace::Grid, 1, 100, s);
  EXPECT_EQ(s, "");
  ui::wgridputcellstring(dlg::convert_xspace::Grid, 1, 4, "x");
  // Adding the fourth row shows that the text written to it a moment ago was dropped, not stored
  // out of sight until the row appeared.
  ui::wgridrows(dlg::convert_xspace::Grid, 4);
  ui::wgridgetcellstring(dlg::convert_xspace::Grid, 1, 4, s);
  EXPECT_EQ(s, "");

  // Check-box columns and cell states (dialog 141: grid 1331, column 4 "Sel").
  ui::wdialogload(dlg::summation::Id);
  ui::wgridrows(dlg::summation::Grid, 5);
  ui::wgridputcellcheckbox(dlg::summation::Grid, 4, 2, 1);
  ui::wgridputcellcheckbox(dlg::summation::Grid, 4, 5, 1);
  std::vector<int> sel;
  ui::wgridgetcheckbox(dlg::summation::Grid, 4, sel, 5);
  EXPECT_EQ(sel, (std::vector<int>{0, 1, 0, 0, 1}));
  ui::wgridstatecell(dlg::summation::Grid, 4, 3, 2);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui_script::click_cell(dlg::summation::Id, dlg::summation::Grid, 4, 3,
                        true);  // read-only: the user cannot tick it
  ui_script::click_cell(dlg::summation::Id, dlg::summation::Grid, 4, 1, true);
  ui_script::push_button(dlg::summation::Id, dlg::summation::Ok);
  // The clicks on cells send no message here. The button does, which gives the wait something to
  // return once both clicks have been played.
  next_message();
  ui::wdialogselect(dlg::summation::Id);
  ui::wgridgetcheckbox(dlg::summation::Grid, 4, sel);
  // Row 1 was ticked by the user, rows 2 and 5 by the program, and row 3 stayed empty because its
  // state is 2. Without a count the call returns all five rows.
  EXPECT_EQ(sel, (std::vector<int>{1, 1, 0, 0, 1}));
}

TEST(DialogTrees, ItemsGoWhereTheCodeSays) {
  start();
  ui::wdialogload(dlg::excluded_regions::Id);
  // The arguments after the tree are an existing item, a code for the place relative to it, the
  // new item's number and its text. As the expected list shows, 3 adds a last child to the item, 2
  // places a sibling after it, and 1 with item 0 puts the new one at the top.
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 0, 2, 100, "profile 1");
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 100, 3, 101, "region 1");
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 100, 2, 200, "profile 2");
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 100, 3, 102, "region 2");
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 200, 3, 201, "No exclude regions  ");
  ui::wdialoginserttreeviewitem(dlg::excluded_regions::Tree, 0, 1, 50, "first");
  std::vector<std::pair<int, int>> got;
  for (const auto& e : ui::dialog_tree_items(dlg::excluded_regions::Tree))
    got.emplace_back(e.item, e.parent);
  // The list gives a parent before its children and finishes one branch before the next. Item 102
  // was inserted after 200 and still comes before it, since it belongs to 100.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                     {50, 0}, {100, 0}, {101, 100}, {102, 100}, {200, 0}, {201, 200}}));
  EXPECT_EQ(ui::dialog_tree_items(dlg::excluded_regions::Tree).back().text, "No exclude regions");
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui_script::choose_tree_item(dlg::excluded_regions::Id, dlg::excluded_regions::Tree, 102);
  ui_script::push_button(dlg::excluded_regions::Id, dlg::excluded_regions::Delete);
  next_message();
  int item = 0;
  ui::wdialoggettreeview(dlg::excluded_regions::Tree, item);
  EXPECT_EQ(item, 102);
  ui::wdialogclearfield(dlg::excluded_regions::Tree);
  EXPECT_TRUE(ui::dialog_tree_items(dlg::excluded_regions::Tree).empty());
}

TEST(DialogMessages, ShownDialogsSendButtonsClosesAndFieldChanges) {
  start();
  ui::wdialogload(dlg::smoothing::Id);
  ui::wdialogputcheckbox(dlg::smoothing::CreateNew, 1);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui_script::click_check(dlg::smoothing::Id, dlg::smoothing::CreateNew,
                         false);                     // field changes are off: no message
  ui_script::push_button(dlg::smoothing::Id, 1333);  // no such field: nothing
  ui_script::push_button(dlg::smoothing::Id, dlg::smoothing::Cancel);
  auto [t1, m1] = next_message();
  EXPECT_EQ(t1, ui::PushButtonMsg);
  EXPECT_EQ(m1.win, 140);
  EXPECT_EQ(m1.value1, 2);
  // Starts at 1, so that the 0 expected below must come from the getter.
  int on = 1;
  ui::wdialoggetcheckbox(dlg::smoothing::CreateNew, on);
  EXPECT_EQ(on, 0) << "the click changed the box";

  ui::wmessageenable(ui::FieldChanged, 1);
  // Of the steps from here to the close request only three send a message: this click, the move of
  // the focus and the request itself. Typing sends none, nor does the click on the greyed box, so
  // the third message read must be the CloseRequest.
  ui_script::click_check(dlg::smoothing::Id, dlg::smoothing::AllProfiles, true);
  ui_script::move_focus(dlg::smoothing::Id, dlg::smoothing::Points, dlg::smoothing::CreateNew);
  ui_script::type_text(dlg::smoothing::Id, dlg::smoothing::Points, "12");
  ui::wdialogfieldstate(dlg::smoothing::CreateNew, 0);
  ui_script::click_check(dlg::smoothing::Id, dlg::smoothing::CreateNew,
                         true);  // greyed: nothing happens
  ui_script::close_request(140);
  auto [t2, m2] = next_message();
  EXPECT_EQ(t2, ui::FieldChanged);
  // A click reports its own field in both values, whereas a move of the focus reports the field
  // left and then the field entered.
  EXPECT_EQ(std::pair(m2.value1, m2.value2), std::pair(1021, 1021));
  auto [t3, m3] = next_message();
  EXPECT_EQ(t3, ui::FieldChanged);
  EXPECT_EQ(std::pair(m3.value1, m3.value2), std::pair(1282, 1330));
  auto [t4, m4] = next_message();
  EXPECT_EQ(t4, ui::CloseRequest);
  EXPECT_EQ(m4.win, 140);
  int index = 0, value = 0;
  ui::wdialoggetradiobutton(dlg::smoothing::FirstProfile, index);
  ui::wdialoggetinteger(dlg::smoothing::Points, value);
  ui::wdialoggetcheckbox(dlg::smoothing::CreateNew, on);
  // AllProfiles is the second button of the group, asked for here through FirstProfile.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(on, 0);
  ASSERT_EQ(ui_script::dialogs().size(), 1u);
  EXPECT_EQ(ui_script::dialogs()[0].type, ui::SemiModeless);
}

TEST(DialogMessages, TabPagesSpeakForTheirDialog) {
  start();
  ui::wdialogload(dlg::preferences::Id);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui::wmessageenable(ui::FieldChanged, 1);
  // A tab page is selected by its own number, and its fields are then used like those of a dialog
  // loaded alone.
  ui::wdialogselect(dlg::pref_graphic_2d::Id);
  ui::wdialogputmenu1(dlg::pref_graphic_2d::TitleFont, {"Courier", "Helvetica/Arial"}, 2, 1);
  ui_script::choose_item(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleFont, 2);
  ui_script::push_button(dlg::pref_environment::Id, dlg::pref_environment::SearchSuitePath);
  ui_script::choose_tab(dlg::preferences::Id, dlg::preferences::Tabs, dlg::pref_profiles::Id);
  auto [t1, m1] = next_message();
  EXPECT_EQ(t1, ui::FieldChanged);
  EXPECT_EQ(m1.win, 115);
  EXPECT_EQ(m1.extra2, 111);
  EXPECT_EQ(m1.value1, 1079);
  auto [t2, m2] = next_message();
  EXPECT_EQ(t2, ui::PushButtonMsg);
  // This button is on another page than the font menu above, yet win is 115 in both messages: it
  // names the dialog that owns the tabs.
  EXPECT_EQ(m2.win, 115);
  EXPECT_EQ(m2.value1, 1237);
  auto [t3, m3] = next_message();
  EXPECT_EQ(std::pair(m3.value1, m3.value2), std::pair(1075, 1075));
  ui::wdialogselect(dlg::preferences::Id);
  EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs), 116);
  // A greyed tab cannot be chosen.
  ui::wdialogtabstate(dlg::preferences::Tabs, dlg::pref_profile_prf::Id, 0);
  ui_script::choose_tab(dlg::preferences::Id, dlg::preferences::Tabs, dlg::pref_profile_prf::Id);
  // Choosing a greyed tab sends no message, so the Exit button is pushed to give next_message
  // something to return.
  ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
  next_message();
  EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs), 116);
  // Unloading the dialog unloads its pages.
  ui::wdialogselect(dlg::pref_environment::Id);
  // The dialog selected here is only one of the pages, and unloading it takes down the dialog that
  // owns it and the other pages too.
  ui::wdialogunload();
  EXPECT_FALSE(ui::dialog_loaded(dlg::preferences::Id));
  EXPECT_FALSE(ui::dialog_loaded(dlg::pref_graphic_2d::Id));
}

TEST(DialogModal, AnswersFillFieldsAndEndWithTheirButton) {
  start();
  // The answers are queued before the dialog is shown, because a modal wdialogshow returns only
  // when the dialog has ended. The function given here runs while the dialog is up and so uses the
  // calls that act at once; the button Ok then ends it.
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::Gsas, true);
  });
  // Dialog 0 stands for whichever dialog is shown next without an answer of its own; it is ended
  // with button 2.
  ui_script::answer_dialog(0, 2);
  ui::wdialogload(dlg::data_format::Id);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  EXPECT_EQ(ui::winfodialog(1), 1);
  int index = 0;
  ui::wdialoggetradiobutton(dlg::data_format::FreeFormat, index);
  EXPECT_EQ(index, 10) << "GSAS";
  // Ending a modal dialog hides it but keeps it loaded, which is why its fields can still be read
  // until wdialogunload.
  EXPECT_FALSE(ui::dialog_shown(dlg::data_format::Id));
  EXPECT_TRUE(ui::dialog_loaded(dlg::data_format::Id));
  ui::wdialogunload();

  ui::wdialogload(dlg::set_lambda::Id);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  EXPECT_EQ(ui::winfodialog(1), 2) << "the answer for any dialog";
  ui::wdialogunload();
  // No answer left: the default button ends it.
  ui::wdialogload(dlg::about::Id);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  EXPECT_EQ(ui::winfodialog(1), 1);
  // There is one record for each dialog shown, in order, including the one that ended without an
  // answer; the second is the dialog that took the answer meant for any.
  ASSERT_EQ(ui_script::dialogs().size(), 3u);
  EXPECT_EQ(ui_script::dialogs()[1].dialog, 124);
  EXPECT_EQ(ui_script::dialogs()[1].button, 2);
}

// Owns a new folder for the length of a test. Removal is left to the destructor because a failed
// ASSERT returns from the test early and would skip a removal written at its end.
struct TempDir {
  std::filesystem::path path;
  TempDir() : path(temp_folder::make("tessivar-dlg")) {}
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(DialogChoosers, FilesDirectoriesAndColours) {
  start();
  TempDir tmp;
  std::filesystem::create_directories(tmp.path / "data");
  // A chooser can change the current directory, which belongs to the whole process. The test keeps
  // the first one and goes back to it after each such call, so that later checks start from a
  // known place.
  const auto before = std::filesystem::current_path();
  const std::string data = (tmp.path / "data").string();

  // Flag 8 and OK: the chosen file's directory becomes the current one.
  ui_script::answer_file(data + "/a.dat");
  std::string name = " ";
  // The flags are 40 = 32 + 8 here and 56 = 32 + 16 + 8 for the several files below, so both
  // contain 8; the call with flags 1 does not.
  ui::wselectfile2("Input Data File (*.dat)|*.dat|", 40, name, "Select");
  EXPECT_EQ(name, data + "/a.dat");
  EXPECT_EQ(ui::winfodialog(4), 1);
  EXPECT_EQ(std::filesystem::current_path(), tmp.path / "data");
  std::filesystem::current_path(before);

  // Several files: the directory, a NUL and the names.
  ui_script::answer_files(data, {"a.dat", "b.dat"});
  ui::wselectfile2("Input Data File (*.dat)|*.dat|", 56, name, "Select data files to open");
  // The length is given because a string built from the bare literal would end at its first NUL
  // and be empty. It is 12: two NULs and two names of 5 characters.
  EXPECT_EQ(name, data + std::string("\0a.dat\0b.dat", 12));
  EXPECT_EQ(std::filesystem::current_path(), tmp.path / "data");
  std::filesystem::current_path(before);

  // Without flag 8 the current directory stays; cancel leaves the name.
  ui_script::answer_file(data + "/c.dat");
  ui::wselectfile2("x|*|", 1, name, "Save");
  EXPECT_EQ(std::filesystem::current_path(), before);
  ui_script::answer_cancel();
  name = "kept";
  ui::wselectfile2("x|*|", 40, name, "t");
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(ui::winfodialog(4), 0);
  // An answer of another kind cancels.
  ui_script::answer_colour(5);
  // The colour answer is used up by this call although it does not fit, so the directory chooser
  // below gets the answer queued for it.
  ui::wselectfile2("x|*|", 40, name, "t");
  EXPECT_EQ(ui::winfodialog(4), 0);

  std::string dir = "/start";
  ui_script::answer_dir(data);
  ui::wselectdir(8, dir, "Select Directory to Search");
  EXPECT_EQ(dir, data);
  EXPECT_EQ(ui::winfodialog(4), 1);
  ui::wselectdir(8, dir, "again");  // nothing queued: cancelled
  EXPECT_EQ(ui::winfodialog(4), 0);
  EXPECT_EQ(dir, data);

  int colour = ui::wrgb(1, 2, 3);
  ui_script::answer_colour(ui::wrgb(10, 20, 30));
  ui::wselectcolour1(colour);
  EXPECT_EQ(colour, ui::wrgb(10, 20, 30));
  EXPECT_EQ(ui::winfodialog(4), 1);
  ui_script::answer_cancel();
  ui::wselectcolour1(colour);
  EXPECT_EQ(colour, ui::wrgb(10, 20, 30));
  // A cancelled colour chooser reports 2, unlike the file and directory choosers, which report 0.
  EXPECT_EQ(ui::winfodialog(4), 2);

  const auto& rec = ui_script::choosers();
  // Each call leaves a record, also when it was cancelled or had no answer: five for files (0 to
  // 4), two for directories (5 and 6) and two for colours (7 and 8). A colour's initial value is
  // kept as decimal text.
  ASSERT_EQ(rec.size(), 9u);
  EXPECT_EQ(rec[1].flags, 56);
  EXPECT_EQ(rec[1].title, "Select data files to open");
  EXPECT_EQ(rec[5].kind, ui_script::ChooserRecord::Directory);
  EXPECT_EQ(rec[5].initial, "/start");
  EXPECT_EQ(rec[7].initial, std::to_string(ui::wrgb(1, 2, 3)));
}

TEST(DialogFields, SwatchesImagesAndTabStates) {
  start();
  ui::wdialogload(dlg::preferences::Id);
  ui::wdialogselect(dlg::pref_graphic_2d::Id);
  ui::wdialogcolour1(dlg::pref_graphic_2d::BackgroundSwatch, ui::wrgb(150, 200, 150));
  int back = 0, text = 0;
  ui::dialog_field_colour(dlg::pref_graphic_2d::BackgroundSwatch, back, text);
  EXPECT_EQ(back, ui::wrgb(150, 200, 150));
  // -1 means that no colour was set: wdialogcolour1 gives the field a background and leaves its
  // text colour alone.
  EXPECT_EQ(text, -1);
  ui::dialog_field_colour(dlg::pref_graphic_2d::ForegroundSwatch, back, text);
  EXPECT_EQ(back, -1);
  ui::wdialogselect(dlg::preferences::Id);
  ui::wdialogsettab(dlg::preferences::Tabs, 999);  // no such page: unchanged
  EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs), 118);
  ui::wdialogsettab(dlg::preferences::Tabs, dlg::pref_contour::Id);
  EXPECT_EQ(ui::dialog_tab_page(dlg::preferences::Tabs), 125);
  // Operations on a field of another type do nothing.
  ui::wdialogputinteger(dlg::preferences::Tabs, 3);
  ui::wdialogputstring(dlg::preferences::Tabs, "x");
  // Starts as "y" to show that the getter empties the text for a field of the wrong type instead
  // of leaving it as it was.
  std::string s = "y";
  ui::wdialoggetstring(dlg::preferences::Tabs, s);
  EXPECT_EQ(s, "");
}

}  // namespace
