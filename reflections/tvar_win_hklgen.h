#pragma once

#include <string>
// The modeless reflection-generator dialog 156.

namespace tvar_win_hklgen {

// Checks the plot's x-space and asks for the space group (dialog 157):
// status 0 with SpgSymbol and CrystalSystem set, 1 with the reason.
void hklgen_validspgr(int& status, std::string& message);
// Initial values of dialog 156, its field states by crystal system, and the
// current cell into its fields.
void hklgen_initvalues();
void hklgen_configdialog();
void hklgen_putdialogvalues();
// Handles the one message of dialog 156.
void ihand_winhklgen();

}  // namespace tvar_win_hklgen
