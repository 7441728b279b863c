// resource_dialogs: the dialog side of the compiled resource table.
//
// Every dialog of the program (the program's own dialogs 101-157, their tab
// pages and grid row templates, and the standard dialogs 32001-32111 that the
// GUI kit opens itself) is constant data, built once per program variant on
// first use. It is offered in two forms:
//
//  * a typed view (DialogDef / FieldDef, plain structs, no toolkit types) for
//    the kit's fronts, which lay a dialog out from it and play it in scripts;
//  * the flat resource tables (dialog records, field records, twelve
//    attribute tables, six text pools) with the 19 accessors yyrc* through
//    which a kit asks one question about one dialog or field at a time.
//
// Which variant is answered is decided by build_variant::earlier at the time
// of the call: the earlier build lacks dialogs 156 and 157, labels the axes of
// dialog 131 "Axe X/Y/Z" and has a smaller contour page 125.
//
// Units: positions and sizes are dialog units (a quarter of the average
// character width horizontally, an eighth of the character height
// vertically); the kit converts them to pixels. In a row-template dialog each
// field's width is the width of its grid column.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/resource_dialog_access.h"

namespace resource_dialogs {

// ---------------------------------------------------------------------------
// Codes and style bits (the layout of Win32 resource scripts; the style bits
// are declared with the accessors, which hand them to the kit).

// Field type codes 1-17 as stored in the field records.
enum class FieldType : int {
  label = 1,        // caption; a sunken label without text is a colour swatch
  picture = 2,      // image put in at run time
  group = 3,        // group box with caption
  string = 4,       // text edit field
  integer = 5,      // integer edit field (spin buttons with the option word)
  real = 6,         // single-precision edit field
  double_real = 7,  // double-precision edit field
  push_button = 8,
  check_box = 9,
  radio_button = 10,
  combo_box = 11,
  list_box = 12,
  tab = 13,  // tab field whose pages are page dialogs
  progress_bar = 14,
  grid = 15,  // columns defined by a row-template dialog
  trackbar = 16,
  tree_view = 17,
};

// A colour component of 256 stands for the default colour.
inline constexpr int default_colour = 256;

// ---------------------------------------------------------------------------
// Typed view.

struct Range {
  double minimum = 1.0, maximum = -1.0;
};

struct Colour {  // text and background colour, components 0-255 or 256 = default
  int text_red = default_colour, text_green = default_colour, text_blue = default_colour;
  int back_red = default_colour, back_green = default_colour, back_blue = default_colour;
};

struct Trackbar {
  int position = 0, minimum = 0, maximum = 0;
  int tick_interval = 0, line_step = 0, page_step = 0;
};

struct Progress {
  int position = 0, minimum = 0, maximum = 0;
};

struct ItemList {
  int initial = -1;  // selected item counted from 0; -1 = none
  std::vector<std::string> items;
};

struct TabPage {
  int dialog = 0;     // page dialog (style_tab_page)
  std::string label;  // tab label
};

struct Tabs {
  int initial_page = 0;  // dialog identifier of the page shown first
  std::vector<TabPage> pages;
};

struct Grid {
  int columns = 0;  // number of fields of the row dialog
  int max_rows = 0;
  int row_dialog = 0;                   // row-template dialog whose fields define the columns
  int row_label_width = 0;              // width of the row-label column, 0 = none
  std::vector<std::string> row_labels;  // may be shorter than max_rows
};

struct TreeView {
  int menu = 0;  // menu whose items give the initial nodes, 0 = empty tree
};

struct FieldDef {
  int id = 0;
  FieldType type = FieldType::label;
  int x = 0, y = 0, width = 0, height = 0;  // a combo box's height includes its list
  int style = 0;                            // control style bits (ws_child | ws_visible always set)
  int options = 0;                          // option word: option_spin or 0
  std::string text;                         // caption, initial value as text, or column heading
  bool checked = false;                     // check box or radio button starts checked
  int max_length = 0;  // maximum characters of a string or combo field, 0 = none
  // The field holds a file or folder name: what is typed, put or shown there
  // is kept whole, never cut to the field's length (the name cut would be
  // another file), and crosses to the toolkit as a name, byte for byte.
  bool holds_name = false;
  std::optional<Range> range;
  int shortcut = 0;  // keyboard shortcut character, 0 = none
  std::optional<Colour> colour;
  std::optional<Trackbar> trackbar;
  std::optional<ItemList> items;  // combo and list boxes
  std::optional<Progress> progress;
  std::optional<Tabs> tabs;
  std::optional<Grid> grid;
  std::optional<TreeView> tree;
  std::string format;  // display format of a real or double field, e.g. "(F10.2)"; "" = none

  int low_style() const { return style & low_style_mask; }
  bool greyed() const { return (style & ws_disabled) != 0; }
  bool starts_group() const { return (style & ws_group) != 0; }
  bool read_only() const;   // edit field that takes no input
  bool multi_line() const;  // multi-line edit field
  bool spin() const { return type == FieldType::integer && (options & option_spin) != 0; }
  bool default_button() const;  // the push button Enter presses
  bool image_button() const;    // push button showing an image put in at run time
  bool swatch() const;          // sunken label without text, painted by its operation
  bool vertical() const;        // vertical trackbar
};

enum class DialogKind {
  top_level,           // caption, close box
  top_level_no_close,  // caption, no close box (103, 120)
  tab_page,            // shown inside a tab field only
  row_template,        // never shown: defines the columns of a grid
  resizable,           // the kit's file dialogs
};

struct DialogDef {
  int id = 0;
  std::string title;
  int width = 0, height = 0;
  int style = 0;
  int style2 = 0;                // second style word, 0
  int resize_field = 0;          // field that grows with the dialog, 0 = none
  std::vector<FieldDef> fields;  // in table order

  DialogKind kind() const;
  const FieldDef* find_field(int field) const;  // nullptr when absent
  // The radio buttons of the group that holds `field`, in table order
  // (empty when `field` is not a radio button of this dialog).
  std::vector<int> radio_group(int field) const;
};

// The dialogs of the running program in table order (the program's own in
// increasing identifier, then the kit's).
const std::vector<DialogDef>& dialogs();
// The dialog with identifier `id` of the running program; nullptr when absent.
const DialogDef* find_dialog(int id);
// The identifiers of dialogs(), in table order.
std::vector<int> dialog_ids();

// The same for an explicit variant (tests, tools).
const std::vector<DialogDef>& dialogs_of(bool earlier);
const DialogDef* find_dialog_of(bool earlier, int id);

// ---------------------------------------------------------------------------
// Flat tables. Every index and text offset is 1-based: element k of a table
// is vector element k - 1, character o of a pool is string character o - 1.

struct DialogRecord {
  int id = 0;
  int first_field = 0;  // index of the dialog's first FieldRecord
  int width = 0, height = 0, style = 0, style2 = 0, resize_field = 0;
  int title_offset = 0;  // in TitlePool
  // First entry in CheckedTable, MaxLengthTable, RangeTable, ShortcutTable,
  // ColourTable, TrackbarTable, ItemListTable, ProgressTable, TabTable,
  // GridTable, TreeViewTable and FormatTable, in this order.
  std::array<int, 12> attr_start{};
};

enum AttrTable : int {
  at_checked,
  at_max_length,
  at_range,
  at_shortcut,
  at_colour,
  at_trackbar,
  at_item_list,
  at_progress,
  at_tab,
  at_grid,
  at_tree_view,
  at_format,
};

struct FieldRecord {
  int id = 0, type = 0, x = 0, y = 0, width = 0, height = 0;
  int style = 0, reserved = 0, options = 0;
  int text_offset = 0;  // in FieldTextPool
};

struct MaxLengthEntry {
  int field, length;
};
struct RangeEntry {
  int field, reserved;
  double minimum, maximum;
};
struct ShortcutEntry {
  int field, character;
};
struct ColourEntry {
  int field;
  std::array<int, 6> rgb;
};
struct TrackbarEntry {
  int field;
  std::array<int, 8> values;
};
struct ItemListEntry {
  int field, initial, first_item;
};
struct ProgressEntry {
  int field, position, minimum, maximum;
};
struct TabEntry {
  int field, initial_page, first_page;
};
struct TabPageEntry {
  int dialog, label_offset;
};
struct GridEntry {
  int field, columns, max_rows, row_dialog, row_label_width, first_label;
};
struct TreeViewEntry {
  int field, menu, second;
};
struct FormatEntry {
  int field, format_offset;
};

inline constexpr int terminator_id = -999;

struct DialogTables {
  std::vector<DialogRecord> DialogTable;  // dialogs in table order, then the terminator
  std::vector<FieldRecord> FieldTable;    // fields grouped by dialog, then the terminator
  std::vector<int> CheckedTable;
  std::vector<MaxLengthEntry> MaxLengthTable;
  std::vector<RangeEntry> RangeTable;
  std::vector<ShortcutEntry> ShortcutTable;
  std::vector<ColourEntry> ColourTable;
  std::vector<TrackbarEntry> TrackbarTable;
  std::vector<ItemListEntry> ItemListTable;  // ends with a terminator entry
  std::vector<int> ItemOffsets;              // ends with the end offset of ItemPool
  std::vector<ProgressEntry> ProgressTable;
  std::vector<TabEntry> TabTable;            // ends with a terminator entry
  std::vector<TabPageEntry> TabPages;        // ends with a terminator entry
  std::vector<GridEntry> GridTable;          // ends with a terminator entry
  std::vector<int> GridLabelOffsets;         // ends with the end offset of GridLabelPool
  std::vector<TreeViewEntry> TreeViewTable;  // ends with a terminator entry
  std::vector<FormatEntry> FormatTable;      // ends with a terminator entry
  std::string TitlePool;                     // titles back to back
  std::string FieldTextPool;  // each text ends with one NUL; an empty text takes no room
  std::string ItemPool;       // each item ends with one NUL
  std::string TabLabelPool;   // each label ends with one NUL
  std::string GridLabelPool;  // each label ends with one NUL
  std::string FormatPool;     // formats back to back
};

// The tables of the running program, and of an explicit variant.
const DialogTables& tables();
const DialogTables& tables_of(bool earlier);

// ---------------------------------------------------------------------------
// Accessors. The first argument is the dialog identifier; entries that ask
// about a field take the field identifier second. Results are written through
// the reference arguments; when the dialog or the field is not in the table
// the documented not-found values are written instead.
//
// Text buffers: the string's size is the buffer length and is not changed.
// A text output receives the pool's characters of the entry (at most the
// buffer length); a longer buffer gets one NUL after them and blanks to its
// end. Integer arrays are filled from their first element; an array shorter
// than the entry's count is enlarged to it (never shrunk).
//
// Offsets returned by entries 1, 11, 14 and 16 are 0-based positions in the
// text buffer counted from the first text of the group. Sizes returned by
// entries 2, 3, 10, 13, 15 and 18 are the span of the texts plus one: the
// buffer length the matching loading entry needs for every text and a final
// NUL.

// The accessors (entries 1 to 19, and yyrcfieldname, which reads a field's
// name mark) are declared where the kit reads them.

}  // namespace resource_dialogs
