#pragma once
// The dialog side of the kit (included by ui/ui.h; namespace ui): dialogs
// of the resource table loaded, shown, selected and unloaded, and their
// fields read and written.

#include <string>

namespace ui {

// Loads dialog `id` of the resource table and makes it the current dialog.
void wdialogload(int id);
// Makes a loaded dialog the current one for field access.
void wdialogselect(int id);
// Removes the current dialog from the screen and from memory.
void wdialogunload();
// True when dialog `id` is loaded.
bool dialog_loaded(int id);

// Shows the current dialog at (x, y) (-1, -1: the kit's default place) with
// the focus on `focus`; type 1 modal, 2 modeless, 3 semi-modeless.
void wdialogshow(int x, int y, int focus, int type);
// Puts image `id` of kind `kind` of the resource table on a picture field.
void wdialogputimage(int field, int id, int kind = 1);
// Integer and check-box fields of the current dialog.
void wdialoggetinteger(int field, int& value);
void wdialoggetcheckbox(int field, int& checked);
// File chooser: filter pairs "Text|patterns|", flags, the proposed and then
// chosen name, title; winfodialog(4) is 1 after OK, 0 after Cancel.
void wselectfile2(const std::string& filter, int flags, std::string& name,
                  const std::string& title);

// Replaces the text of a string field of the current dialog.
void wdialogputstring(int field, const std::string& text);
// The text of a string field of the current dialog.
void wdialoggetstring(int field, std::string& text);

}  // namespace ui
