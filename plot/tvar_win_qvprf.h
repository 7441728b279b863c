#pragma once
// The quick-view window that previews the profile files of a directory.

namespace tvar_win_qvprf {

// Opens the quick-view window (its handle goes into QvWindow).
void quickview_prf();
// Handles the one message in MsgType and Msg of the quick-view window.
void ihand_winqvprf();

}  // namespace tvar_win_qvprf
