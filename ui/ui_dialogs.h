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

// Replaces the text of a string field of the current dialog.
void wdialogputstring(int field, const std::string& text);
// The text of a string field of the current dialog.
void wdialoggetstring(int field, std::string& text);

}  // namespace ui
