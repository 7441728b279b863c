#pragma once
// The accessors through which the kit reads the dialogs of the program's
// compiled resource table: one question about one dialog or one field each.
// They are declared with the table and defined by it
// (resources/resource_dialogs*.cpp); the kit, above the table, reaches the
// dialog records through nothing else.
//
// Text buffers: the string's size is the buffer length and is left as it is;
// a longer buffer gets one NUL after the text and blanks to its end. Offsets
// returned are 0-based positions in the buffer. Sizes returned by the check
// entries are the span of the texts plus one: the buffer length the loading
// entry needs. Integer arrays are enlarged to the count when shorter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace resource_dialogs {

// ---------------------------------------------------------------------------
// Style bits of the dialog and field records (the layout of Win32 resource
// scripts), as the accessors return them.

constexpr int to_int(std::uint32_t bits) { return static_cast<int>(bits); }

// Window style bits.
inline constexpr int ws_popup = to_int(0x80000000u);
inline constexpr int ws_child = 0x40000000;
inline constexpr int ws_visible = 0x10000000;
inline constexpr int ws_disabled = 0x08000000;  // the field starts greyed
inline constexpr int ws_caption = 0x00C00000;
inline constexpr int ws_border = 0x00800000;
inline constexpr int ws_vscroll = 0x00200000;
inline constexpr int ws_sysmenu = 0x00080000;
inline constexpr int ws_thickframe = 0x00040000;
inline constexpr int ws_group = 0x00020000;  // first field of a radio or tab-order group
inline constexpr int ws_tabstop = 0x00010000;

// Dialog styles in use.
inline constexpr int style_dialog = to_int(0x80C80084u);  // caption, close box, modal frame
inline constexpr int style_dialog_no_close = to_int(0x80C00084u);   // caption without close box
inline constexpr int style_tab_page = 0x40000404;                   // page of a tab field
inline constexpr int style_row_template = 0x00000004;               // row template of a grid
inline constexpr int style_dialog_resizable = to_int(0x80CC0004u);  // resizable top-level dialog

// Low-word control styles used by the catalogue.
inline constexpr int ss_centre = 0x1, ss_right = 0x2, ss_sunken = 0x1000;  // labels
inline constexpr int ss_icon = 0x3, ss_bitmap = 0xE;                       // pictures
inline constexpr int bs_groupbox = 0x7;
inline constexpr int bs_defpushbutton = 0x1, bs_bitmap = 0x80;  // push buttons
inline constexpr int bs_autocheckbox = 0x3, bs_autoradiobutton = 0x9;
inline constexpr int es_multiline = 0x4, es_autohscroll = 0x80, es_readonly = 0x800;
inline constexpr int cbs_dropdown = 0x2, cbs_dropdownlist = 0x3, cbs_hasstrings = 0x200;
inline constexpr int lbs_notify_strings = 0x41, lbs_extendedsel = 0x800;
inline constexpr int tbs_autoticks = 0x1, tbs_vertical_both = 0xB;
inline constexpr int grid_options = 0x600;
inline constexpr int tree_lines = 0x7;  // buttons and lines, also at the root

// Low-word control styles and masks that the kit tests besides.
inline constexpr int ss_align = 0x3;           // labels: ss_centre, ss_right or left (0)
inline constexpr int bs_typemask = 0xF;        // push buttons: bs_defpushbutton, ...
inline constexpr int bs_lefttext = 0x20;       // check boxes: the text left of the box
inline constexpr int bs_centre = 0x300;        // group boxes: the caption centred
inline constexpr int cbs_typemask = 0x3;       // combo boxes: cbs_dropdown (editable), ...
inline constexpr int tbs_orientation = 0xF;    // track bars: tbs_vertical_both, ...
inline constexpr int low_style_mask = 0xFFFF;  // the control's own bits of a style word

// Option word of an integer field: shown with spin buttons bounded by its range.
inline constexpr int option_spin = 32768;

// 1: all fields of the dialog in table order: the ten record columns and the
// texts in one buffer (text offset -1 for a field without text). Dialog
// absent: nothing is written.
void yyrcfieldload(int dialog, std::vector<int>& ids, std::vector<int>& types, std::vector<int>& x,
                   std::vector<int>& y, std::vector<int>& widths, std::vector<int>& heights,
                   std::vector<int>& styles, std::vector<int>& reserved, std::vector<int>& options,
                   std::vector<int>& text_offsets, std::string& text);
// 2: number of fields and title length plus one; absent: -1 and -1.
void yyrcdialogcheck(int dialog, int& field_count, int& title_size);
// 3: size, styles and resize field, field-text size, title. Absent: nothing written.
void yyrcdialogload(int dialog, int& width, int& height, int& style, int& style2, int& resize_field,
                    int& field_text_size, std::string& title);
// 4: 1 when the check box or radio button starts checked, else 0.
void yyrcfieldcheckbox(int dialog, int field, int& checked);
// 5: maximum length, 0 when none.
void yyrcfieldlength(int dialog, int field, int& length);
// 6: bounds; minimum 1.0 and maximum -1.0 (no range) when none.
void yyrcfieldrange(int dialog, int field, double& minimum, double& maximum);
// 7: shortcut character code, 0 when none.
void yyrcfieldshortcut(int dialog, int field, int& character);
// 8: text and background colour components; all 256 when none.
void yyrcfieldcolour(int dialog, int field, int& text_red, int& text_green, int& text_blue,
                     int& back_red, int& back_green, int& back_blue);
// 9: position, minimum, maximum, tick interval, line step, page step and two
// reserved words; all 0 when the field has none; when the dialog is absent the
// first six are 0 and the last two are left untouched.
void yyrcfieldtrackbar(int dialog, int field, std::array<int, 8>& values);
// 10: number of items and their text size; -1 and 0 when the field has no list.
void yyrcfieldmenucheck(int dialog, int field, int& item_count, int& text_size);
// 11: initial item, item offsets, item texts; none: 0, first offset 0, blanks.
void yyrcfieldmenuload(int dialog, int field, int& initial, std::vector<int>& offsets,
                       std::string& text);
// 12: position, minimum, maximum; all 0 when none.
void yyrcfieldprogressbar(int dialog, int field, int& position, int& minimum, int& maximum);
// 13: number of pages and their label size; -1 and 0 when none.
void yyrcfieldtabcheck(int dialog, int field, int& page_count, int& text_size);
// 14: initial page, page dialogs, label offsets, labels; none: 0, first page 0,
// first offset 0, blanks.
void yyrcfieldtabload(int dialog, int field, int& initial_page, std::vector<int>& pages,
                      std::vector<int>& offsets, std::string& text);
// 15: columns, maximum rows, row dialog, row-label width, row-label size (0
// without row labels); field absent: four -1 and 0; dialog absent: all -1.
void yyrcfieldgridcheck(int dialog, int field, int& columns, int& max_rows, int& row_dialog,
                        int& row_label_width, int& text_size);
// 16: row-label offsets and labels; none: first offset 0, blanks.
void yyrcfieldgridload(int dialog, int field, std::vector<int>& offsets, std::string& text);
// 17: menu of the tree's initial nodes and the second word; -1 and -1 when none.
void yyrcfieldtreeview(int dialog, int field, int& menu, int& second);
// 18: format length plus one, 0 when none.
void yyrcfieldformatcheck(int dialog, int field, int& size);
// 19: the format; blanks when none.
void yyrcfieldformatload(int dialog, int field, std::string& format);
// Beyond the 19: 1 when the field holds a file or folder name, which the kit
// keeps whole (never cut to the field's length) and hands to the toolkit as
// a name, byte for byte; else 0, and 0 when the dialog or the field is absent.
void yyrcfieldname(int dialog, int field, int& name);

}  // namespace resource_dialogs
