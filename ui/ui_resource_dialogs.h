#pragma once
// The accessors through which the kit reads the dialogs of the program's
// compiled resource table: one question about one dialog or one field each.
// They are declared here, where the kit needs them, and defined by the
// program's resource table (resources/resource_dialogs*.cpp); the kit reaches
// the dialog records through nothing else.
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

void yyrcfieldload(int dialog, std::vector<int>& ids, std::vector<int>& types, std::vector<int>& x,
                   std::vector<int>& y, std::vector<int>& widths, std::vector<int>& heights,
                   std::vector<int>& styles, std::vector<int>& reserved, std::vector<int>& options,
                   std::vector<int>& text_offsets, std::string& text);
// Field count and title length plus one; -1 and -1 for an unknown dialog.
void yyrcdialogcheck(int dialog, int& field_count, int& title_size);
void yyrcdialogload(int dialog, int& width, int& height, int& style, int& style2,
                    int& resize_field, int& field_text_size, std::string& title);
void yyrcfieldcheckbox(int dialog, int field, int& checked);
void yyrcfieldlength(int dialog, int field, int& length);
// minimum 1.0 and maximum -1.0 when the field has no range.
void yyrcfieldrange(int dialog, int field, double& minimum, double& maximum);
void yyrcfieldshortcut(int dialog, int field, int& character);
// 256 in a component stands for the default colour.
void yyrcfieldcolour(int dialog, int field, int& text_red, int& text_green, int& text_blue,
                     int& back_red, int& back_green, int& back_blue);
// position, minimum, maximum, tick interval, line step, page step, two reserved words.
void yyrcfieldtrackbar(int dialog, int field, std::array<int, 8>& values);
// item count -1 when the field has no item list.
void yyrcfieldmenucheck(int dialog, int field, int& item_count, int& text_size);
// initial item counted from 0, -1 for none.
void yyrcfieldmenuload(int dialog, int field, int& initial, std::vector<int>& offsets,
                       std::string& text);
void yyrcfieldprogressbar(int dialog, int field, int& position, int& minimum, int& maximum);
// page count -1 when the field has no pages.
void yyrcfieldtabcheck(int dialog, int field, int& page_count, int& text_size);
void yyrcfieldtabload(int dialog, int field, int& initial_page, std::vector<int>& pages,
                      std::vector<int>& offsets, std::string& text);
// columns -1 when the field is no grid; text size 0 when the grid has no row labels.
void yyrcfieldgridcheck(int dialog, int field, int& columns, int& max_rows, int& row_dialog,
                        int& row_label_width, int& text_size);
void yyrcfieldgridload(int dialog, int field, std::vector<int>& offsets, std::string& text);
// menu -1 when the field is no tree view, 0 for an empty tree.
void yyrcfieldtreeview(int dialog, int field, int& menu, int& second);
// format length plus one, 0 when the field has no format.
void yyrcfieldformatcheck(int dialog, int field, int& size);
void yyrcfieldformatload(int dialog, int field, std::string& format);

}  // namespace resource_dialogs
