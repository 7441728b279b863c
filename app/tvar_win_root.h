#pragma once
// The root window's handler and the two small handlers beside it: the
// internal text-editor window and the modeless clipboard dialog 128.

namespace tvar_win_root {

// Handles the message in MsgType and Msg of the root window.
void ihand_winroot();
// The internal text-editor child window (EditorWindow).
void ihand_wineditor();
// The clipboard dialog 128 ("Clear" 1266, "Close" 1267, text field 1264).
void ihand_winrefle();

}  // namespace tvar_win_root
