#pragma once
// The dialog side of the kit (included by ui/ui.h; namespace ui): dialogs of
// the resource table loaded, shown, selected and unloaded; their fields read
// and written; grids, tree views, track bars and progress bars; the file,
// directory and colour choosers.
//
// Dialogs
// - A dialog is loaded from the resource table by its identifier and stays
//   in memory until it is unloaded; loading makes it the current dialog,
//   which every field operation acts on. Loading a dialog that holds a tab
//   field loads its page dialogs with it (they are unloaded with it); a page
//   is selected by its own identifier to reach its fields.
// - Fields start as the table gives them: texts, checked boxes, initial
//   items, ranges, formats, track-bar and progress-bar values, greyed state;
//   combo and list boxes without items in the table start empty.
// - Field identifiers name fields of the current dialog; an operation on a
//   field that the dialog does not hold, or of another type, does nothing
//   (a get leaves a neutral value: empty text, 0).
//
// Messages of a shown dialog (KitMessage::win = the dialog's identifier; for
// the fields of a tab page the identifier of the dialog that holds the tab,
// with the page's identifier in KitMessage::extra2):
// - PushButtonMsg (3), value1 = the button, from a modeless or semi-modeless
//   dialog (a push button ends a modal dialog instead);
// - CloseRequest (9) when the user asks to close it;
// - FieldChanged (10), while enabled with wmessageenable (it starts off):
//   value1 = the field left, value2 = the field entered, when the focus
//   moves between two fields; value1 = value2 = the field when the user
//   changes a check box, radio button (the one now on), combo or list box,
//   track bar or tab (the tab field).
//
// Numbers in fields: integer fields hold their value as text; real and double
// fields show their value in the field's format (the table's, or the one given
// when putting) and read back what they show: a value put with "(F10.4)"
// reads back rounded to four decimals.

#include <string>
#include <vector>

namespace ui {

// How wdialogshow shows a dialog.
enum DialogShowType : int {
  Modal = 1,         // returns when the dialog ends (any push button, or its close box: 2)
  Modeless = 2,      // returns at once; the other windows stay usable
  SemiModeless = 3,  // returns at once; the other windows take no input while it is up
};

// The button that ends a modal dialog closed by its close box (field 2 of a
// dialog that has one).
inline constexpr int CloseBoxButton = 2;

// Loads dialog `id` of the resource table and makes it the current dialog;
// a dialog already loaded is loaded afresh. An identifier the table does not
// hold loads nothing (dialog_loaded stays false).
void wdialogload(int id);
// Shows the current dialog at (x, y) in pixels of the screen (-1, -1: the
// kit's default place), with the focus on field `focus` (0: none chosen).
// For a modal dialog the call returns when it ends; winfodialog(1) then gives
// the push button that ended it.
void wdialogshow(int x, int y, int focus, int type);
// Makes a loaded dialog the current one for field access.
void wdialogselect(int id);
// Removes the current dialog from the screen and from memory.
void wdialogunload();
// Takes the current (modeless) dialog off the screen; it stays loaded.
void wdialoghide();
// True when dialog `id` is loaded.
bool dialog_loaded(int id);
// The identifier of the current dialog, 0 when none is loaded.
int dialog_current();
// True when the current dialog is on the screen.
bool dialog_shown(int id);

// Field state: 0 greyed, 1 enabled, 2 read-only (shown but not changed by
// the user).
void wdialogfieldstate(int field, int state);
// The state of a field of the current dialog (-1 when there is no such field).
int dialog_field_state(int field);
// Shows page dialog `page` of tab field `field`.
void wdialogsettab(int field, int page);
// The page dialog shown by tab field `field` of the current dialog.
int dialog_tab_page(int field);
// Enables (1) or greys (0) the tab of page dialog `page` of tab field `field`.
void wdialogtabstate(int field, int page, int state);
// Paints a field (a colour swatch): background colour and, when >= 0, the
// text colour, as wrgb values.
void wdialogcolour1(int field, int background, int text = -1);
// The colours painted on a field (-1 when none was painted).
void dialog_field_colour(int field, int& background, int& text);
// Puts image `id` of the resource table (kind 1 bitmap, 2 icon) on a
// picture or an image button.
void wdialogputimage(int field, int id, int kind = 1);
// Empties a combo box, list box or tree view.
void wdialogclearfield(int field);

// Texts: edit fields, and the caption of labels, group boxes, buttons, check
// boxes and radio buttons. A text longer than the field's maximum length is
// cut to it by whole characters, unless the field holds a file or folder
// name, which it keeps whole. For a combo or list box get gives the chosen
// item's text.
void wdialogputstring(int field, const std::string& text);
void wdialoggetstring(int field, std::string& text);
// Integer fields.
void wdialogputinteger(int field, int value);
void wdialoggetinteger(int field, int& value);
// Real and double fields, shown in `format` ("(F10.2)"); an empty format
// keeps the field's own (from the table, or the last one given).
void wdialogputreal(int field, float value, const std::string& format = "");
void wdialoggetreal(int field, float& value);
void wdialogputdouble(int field, double value, const std::string& format = "");
void wdialoggetdouble(int field, double& value);
// Check boxes: 1 checked, 0 not.
void wdialogputcheckbox(int field, int checked);
void wdialoggetcheckbox(int field, int& checked);
// Radio buttons: put checks `field` and clears the others of its group; get
// gives the 1-based position of the checked button within the group that
// holds `field` (0 when none is checked).
void wdialogputradiobutton(int field);
void wdialoggetradiobutton(int field, int& index);
// Combo and list boxes: the first `count` texts of `options` become the
// items (trailing blanks removed) and item `selected` (1-based, 0 none) is
// chosen.
void wdialogputmenu1(int field, const std::vector<std::string>& options, int count, int selected);
// The chosen item (1-based, 0 none).
void wdialoggetmenu1(int field, int& selected);
// The items of a combo or list box.
std::vector<std::string> dialog_menu_items(int field);
// Track bars.
void wdialogputtrackbar(int field, int position);
void wdialoggettrackbar(int field, int& position);
// Progress bars.
void wdialogputprogressbar(int field, int position);
void wdialograngeprogressbar(int field, int minimum, int maximum);

// Tree views. Items have identifiers chosen by the caller. code 1: the new
// item goes first at the top level; 2: after item `reference` at its level
// (reference 0: last at the top level); 3: as the last child of `reference`.
void wdialoginserttreeviewitem(int field, int reference, int code, int item,
                               const std::string& text);
enum TreeInsertCode : int {
  TreeFirst = 1,  // first at the top level
  TreeAfter = 2,  // after `reference` at its level
  TreeChild = 3,  // last child of `reference`
};
// The selected item (0 when none).
void wdialoggettreeview(int field, int& item);
// The items as (identifier, parent, text), in display order.
struct TreeEntry {
  int item = 0;
  int parent = 0;
  std::string text;
};
std::vector<TreeEntry> dialog_tree_items(int field);

// Grids. Columns and rows are 1-based; each column takes its type, heading
// and attributes from the field of the grid's row template. A grid starts
// with the table's row count; wgridrows sets any count (rows added are
// empty, rows removed are lost).
void wgridrows(int field, int rows);
int grid_rows(int field);
// The label of row `row`.
void wgridlabelrow(int field, int row, const std::string& label);
void wgridputcellstring(int field, int column, int row, const std::string& text);
void wgridgetcellstring(int field, int column, int row, std::string& text);
void wgridputcellinteger(int field, int column, int row, int value);
void wgridgetcellinteger(int field, int column, int row, int& value);
void wgridputcellreal(int field, int column, int row, float value, const std::string& format = "");
void wgridgetcellreal(int field, int column, int row, float& value);
void wgridputcellcheckbox(int field, int column, int row, int checked);
void wgridgetcellcheckbox(int field, int column, int row, int& checked);
// A whole column of rows 1..rows (the grid's row count when rows < 0).
void wgridgetcheckbox(int field, int column, std::vector<int>& checked, int rows = -1);
void wgridgetreal(int field, int column, std::vector<float>& values, int rows = -1);
// Cell state: 0 greyed, 1 enabled, 2 read-only.
void wgridstatecell(int field, int column, int row, int state);

// ---------------------------------------------------------------------------
// Choosers. After each, winfodialog(4) gives 1 when it ended with OK, 0 when
// a file or directory chooser was cancelled, 2 when the colour chooser was.

// File chooser. `filter` is pairs of a description and a pattern list, each
// ended by "|" ("Data (*.dat)|*.dat;*.int|"). Flags: 1 save (else open),
// 2 the file must exist, 8 on OK the chosen file's directory becomes the
// current directory, 16 several files may be chosen, 32 ask before
// replacing an existing file (save). `name` comes in as the proposed name
// and goes out as the chosen full path; several chosen files come back as
// the directory, a NUL and the names separated by NULs. Without flag 8 the
// current directory is the one before the chooser. Cancel leaves `name`.
void wselectfile2(const std::string& filter, int flags, std::string& name,
                  const std::string& title);
// Directory chooser, starting in `dir`; on OK `dir` is the chosen directory.
void wselectdir(int flags, std::string& dir, const std::string& title);
// Colour chooser started on `colour` (a wrgb value); on OK it holds the choice.
void wselectcolour1(int& colour);

}  // namespace ui
