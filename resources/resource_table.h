#pragma once
// The program's compiled resource table: the two menus, the five toolbars
// with their tooltips, the help prompts of menu items, the string table and
// the images. The GUI kit reads it through the accessors declared in
// resources/resource_access.h (defined here); the program's own code refers to
// the entries by identifier only. The dialogs and their fields are the
// module resource_dialogs.
//
// The tables are constant data, built once on first use for the program that
// runs (build_variant::earlier selects the earlier build's menu and
// toolbars).

#include <string>
#include <vector>

#include "resources/resource_access.h"

namespace resource_table {

// Menu identifiers.
inline constexpr int MainMenu = 30001;
inline constexpr int ModelMenu = 30002;

// Toolbar identifiers.
inline constexpr int ToolbarNone = 30101;
inline constexpr int ToolbarSingle = 30102;
inline constexpr int ToolbarMulti = 30103;
inline constexpr int ToolbarView = 30104;
inline constexpr int ToolbarQuickView = 30105;

// Image kinds.
inline constexpr int ImageBitmap = 1;
inline constexpr int ImageIcon = 2;

// Images the program puts on dialog fields.
inline constexpr int ImageAboutIcon = 2001;  // the program's icon in the About dialogs
inline constexpr int ImagePlay = 2002;       // the buttons of the player dialog
inline constexpr int ImageStop = 2003;
inline constexpr int ImagePause = 2004;
inline constexpr int ImageExit = 2005;
inline constexpr int ImageStep = 2006;

// One record of a menu, as the menu table holds it (1-based offsets and
// menu-local indices).
struct MenuRecord {
  int id = 0;
  int flags = 0;
  int extent = 0;
  int popup = 0;
  int text_offset = 0;
  int mnemonic = -1;
};

// The records of a menu and its text (for tests and for tools that list the
// menus); empty for an unknown menu.
const std::vector<MenuRecord>& menu_records(int menu);
// The text of a record of a menu.
std::string menu_text(int menu, const MenuRecord& rec);
// The command identifiers of a toolbar in order, 0 for a separator.
std::vector<int> toolbar_entries(int toolbar);
// Every command identifier of menu 30001 (items, not popups or separators).
std::vector<int> main_menu_commands();

}  // namespace resource_table
