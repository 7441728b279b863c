#pragma once
// The dialog side of the kit's model: what the resource table says about a
// dialog (DialogInfo, read once through the accessors and kept), and the
// state of each loaded dialog (Dialog): its fields' texts, values, states,
// item lists, colours, grids and trees. Private to ui/; the fronts show it.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/resource_dialog_access.h"

namespace ui::detail {

namespace rd = resource_dialogs;

// Field type codes of the resource table.
enum FieldKind : int {
  FLabel = 1,
  FPicture = 2,
  FGroup = 3,
  FString = 4,
  FInteger = 5,
  FReal = 6,
  FDouble = 7,
  FButton = 8,
  FCheckBox = 9,
  FRadio = 10,
  FCombo = 11,
  FList = 12,
  FTab = 13,
  FProgress = 14,
  FGrid = 15,
  FTrackbar = 16,
  FTree = 17,
};

// Style bits of the resource table's field records.
inline constexpr int StyleDisabled = rd::ws_disabled;
inline constexpr int StyleGroup = rd::ws_group;
inline constexpr int OptionSpin = rd::option_spin;

struct DialogInfo;

// One field as the resource table gives it.
struct FieldInfo {
  int id = 0;
  int type = 0;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  int style = 0;
  int options = 0;
  std::string text;
  bool checked = false;
  int max_length = 0;                        // of a text that is no name (holds_name)
  bool holds_name = false;                   // a file or folder name: never cut
  double range_min = 1.0, range_max = -1.0;  // no range when min > max
  int shortcut = 0;
  std::array<int, 6> colour{256, 256, 256, 256, 256, 256};  // text rgb, background rgb; 256 default
  std::array<int, 8> trackbar{};  // position, min, max, tick interval, line step, page step
  int initial_item = -1;          // 0-based, -1 none
  std::vector<std::string> items;
  std::array<int, 3> progress{};  // position, min, max
  int initial_page = 0;           // tab: page dialog shown first
  std::vector<int> pages;         // tab: page dialogs
  std::vector<std::string> page_labels;
  int grid_max_rows = 0;
  int grid_row_dialog = 0;
  int grid_label_width = 0;
  std::vector<std::string> row_labels;
  const DialogInfo* row_template = nullptr;  // grid: the columns are its fields
  int tree_menu = 0;
  std::string format;  // "(F10.2)" or empty

  int low_style() const { return style & rd::low_style_mask; }
  bool greyed() const { return (style & StyleDisabled) != 0; }
  bool has_range() const { return range_min <= range_max; }
  bool spin() const { return type == FInteger && (options & OptionSpin) != 0; }
  bool read_only() const {
    return type >= FString && type <= FDouble && (low_style() & rd::es_readonly);
  }
  bool multi_line() const { return type == FString && (low_style() & rd::es_multiline); }
  bool default_button() const {
    return type == FButton && (low_style() & rd::bs_typemask) == rd::bs_defpushbutton;
  }
  bool image_button() const { return type == FButton && (low_style() & rd::bs_bitmap); }
  bool swatch() const { return type == FLabel && text.empty() && (low_style() & rd::ss_sunken); }
  bool editable_combo() const {
    return type == FCombo && (low_style() & rd::cbs_typemask) == rd::cbs_dropdown;
  }
  bool vertical() const {
    return type == FTrackbar && (low_style() & rd::tbs_orientation) == rd::tbs_vertical_both;
  }
  // What the field keeps of `text` put or typed there: a name whole (cut, it
  // would name another file), any other text cut to the field's length by
  // whole characters.
  std::string kept(const std::string& text) const;
};

struct DialogInfo {
  int id = 0;
  bool found = false;  // false: the table holds no such dialog
  int width = 0, height = 0;
  int style = 0, style2 = 0;
  int resize_field = 0;
  std::string title;
  std::vector<FieldInfo> fields;

  int index_of(int field) const;                                   // -1 when absent
  bool closable() const { return (style & rd::ws_sysmenu) != 0; }  // has a close box
  bool is_page() const { return (style & rd::ws_child) != 0; }
};

// The info of dialog `id`, read from the resource table on first use and kept
// until the model is reset.
const DialogInfo& dialog_info(int id);

struct TreeItem {
  int id = 0;
  int parent = 0;  // 0: a top-level item
  std::string text;
};

struct GridCell {
  std::string text;  // string, number and combo columns
  bool checked = false;
  int state = 1;  // 0 greyed, 1 enabled, 2 read-only
};

// The run-time state of one field.
struct FieldValue {
  const FieldInfo* info = nullptr;
  int state = 1;     // 0 greyed, 1 enabled, 2 read-only
  std::string text;  // caption or edit text
  bool checked = false;
  std::vector<std::string> items;  // combo and list boxes
  int selected = 0;                // 1-based, 0 none
  int back_colour = -1;            // painted background (wdialogcolour1), -1 none
  int text_colour = -1;
  int image = 0;  // picture or image button: image identifier, 0 none
  int image_kind = 1;
  int position = 0, minimum = 0, maximum = 0;  // trackbar and progress bar
  int page = 0;                                // tab: the page dialog shown
  std::map<int, int> page_states;              // tab: page dialog -> 0 greyed, 1 enabled
  std::string format;                          // real and double fields: the display format
  int rows = 0;                                // grid
  std::vector<std::string> row_labels;
  std::vector<std::vector<GridCell>> cells;  // cells[row][column], both 0-based
  std::vector<TreeItem> tree;
  int tree_selected = 0;
};

struct Dialog {
  int id = 0;
  const DialogInfo* info = nullptr;
  std::vector<FieldValue> fields;  // in the info's order
  int owner = 0;                   // a tab page: the dialog that holds it; else 0
  bool shown = false;
  int show_type = 0;  // 1 modal, 2 modeless, 3 semi-modeless
  int x = -1, y = -1;
  int focus = 0;
  // The kit's own dialogs answer what the user does in them at once (an
  // options dialog keeps its driver's kind and the file name's extension
  // together): called with the dialog current after a field was typed into,
  // clicked or chosen, before the message of the action is queued.
  std::function<void(int field)> user_changed;

  FieldValue* field(int id);
  // The top-level dialog this one belongs to (itself unless it is a page).
  int top() const { return owner ? owner : id; }
};

struct DialogModel {
  std::map<int, DialogInfo> infos;
  std::map<int, Dialog> loaded;
  int current = 0;
  int exit_button = 0;  // the push button that ended the last modal dialog
};

// What a file chooser is asked (see ui::wselectfile2).
struct FileRequest {
  std::string filter;
  int flags = 0;
  std::string name;
  std::string title;
};

DialogModel& dialog_model();
Dialog* find_dialog(int id);

// The dialog's default push button (1 when it names none).
int default_button(const Dialog& d);

// Tells the front that the program changed a field of `d`.
void changed(Dialog& d, const FieldValue& v);

// The radio buttons of the group that holds field index `k` of `info`, as
// field indices in table order: a run of consecutive radio buttons, which a
// radio button with the group style starts anew.
std::vector<int> radio_group(const DialogInfo& info, int k);

// The text a real or double field shows for `value` with `format` ("(F10.4)";
// empty: the shortest text that reads back as the same value).
std::string real_text(double value, const std::string& format, bool single);
// The value of a number field's text; false when it holds no number.
bool parse_real(const std::string& text, double& value);
bool parse_integer(const std::string& text, int& value);

// --- what the user does, for both fronts. Each changes the model as the
// user's action does and posts the message the action sends, if any.
// `dialog` is the dialog (or tab page) that holds the field.

// Typed text in an edit field (no message: typing sends none).
void user_text(int dialog, int field, const std::string& text);
// Clicked a check box or a radio button (radio: on only): field changed.
void user_check(int dialog, int field, bool on);
// Chose item `item` (1-based) of a combo or list box: field changed.
void user_choose(int dialog, int field, int item);
// Moved a track bar: field changed.
void user_trackbar(int dialog, int field, int position);
// Chose a tab page: field changed (the tab field).
void user_tab(int dialog, int field, int page);
// Edited a grid cell (1-based column and row).
void user_cell_text(int dialog, int field, int column, int row, const std::string& text);
void user_cell_check(int dialog, int field, int column, int row, bool on);
// Selected a tree item.
void user_tree(int dialog, int field, int item);
// The focus moved from field `left` of `dialog` to field `entered` (of the
// same dialog, or of another page of its tab).
void user_focus(int dialog, int left, int entered);
// Pressed a push button: a modeless or semi-modeless dialog gets a
// push-button message; a modal one ends (returns true then).
bool user_button(int dialog, int field);
// Asked to close the dialog with its close box (or Escape).
void user_close(int dialog);

}  // namespace ui::detail
