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
#include <string>
#include <vector>

namespace resource_dialogs {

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

}  // namespace resource_dialogs
