#pragma once
// The accessors through which the kit reads the program's compiled resource
// table (menus, help prompts, accelerators, toolbars, strings, images). They
// are declared with the table and defined by it (resources/resource_table*.cpp);
// the kit, above the table, reads the program's resources through nothing else.
//
// Each check entry sizes what its load entry then copies; an identifier the
// table does not hold is answered with -1. Every accessor returns 0.

#include <string>
#include <vector>

namespace resource_table {

// count = records of the menu, textlen = length of its text pool (NULs
// included); both -1 for an unknown menu.
int yyrcmenucheck(int id, int& count, int& textlen);
// The menu's records in the six columns (element k-1 for record k; text
// offsets 0-based from the menu's first text) and its texts with their NULs.
int yyrcmenuload(int id, std::vector<int>& ids, std::vector<int>& flags, std::vector<int>& extents,
                 std::vector<int>& popups, std::vector<int>& offsets, std::vector<int>& mnemonics,
                 std::string& text);
int yyrchelpcheck(int menu, int& count, int& textlen);
int yyrchelpload(int menu, std::vector<int>& ids, std::vector<int>& offsets, std::string& text);
int yyrcaccelcheck(int id, int& count);
int yyrcaccelload(int id, int& w1, int& w2, int& w3);
int yyrctoolbarcheck(int id, int& count, int& width, int& height);
int yyrctoolbarload(int id, std::vector<int>& ids);
// length = text length + 1; -1 for an unknown identifier.
int yyrcstringcheck(int id, int& length);
// The text followed by a NUL, blank-padded to text's length.
int yyrcstringload(int id, std::string& text);
// Image of identifier and kind (1 bitmap, 2 icon, 3 cursor): width and
// height (-1 when none matches) and two further words (-1).
int yyrcimagecheck(int id, int kind, int& width, int& height, int& w1, int& w2);
// A reference to the image's data in the kit's packed text form: an XPM
// image, as the array of its lines (const char* const*).
int yyrcimageload(int id, int kind, const char* const*& data);
// The resource script's own entry; does nothing.
int resource();

// Menu record flags.
inline constexpr int MenuSeparator = 1;
inline constexpr int MenuGreyed = 2;
inline constexpr int MenuPopup = 65536;

}  // namespace resource_table
