#pragma once
// The modeless reflection-generator dialog 156.

namespace tvar_win_hklgen {

// Handles the one message of dialog 156.
void ihand_winhklgen();

}  // namespace tvar_win_hklgen
