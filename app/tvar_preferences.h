#pragma once
// The Preferences dialog (dialog 115 with its eight tab pages): shows every
// preference, edits colours and combo choices in a working copy, applies it
// to Prefs at once with Apply, saves the settings file locally or globally
// and reloads the local one. The dialog runs a wait loop of its own until
// "Exit" or a close request.
//
// The loop acts only on push-button and field-changed messages of its own
// dialog (the kit gives the fields of its pages the dialog's identifier), so
// presses in the modeless dialogs that may be open meanwhile (128, 156) are
// not taken for its own buttons.

#include <array>
#include <string_view>

#include "state/tvar_param_global.h"

namespace tvar_preferences {

// The working copy while the dialog is open: the colours, the curve styles,
// the contour, surface and profile-file settings whose fields are not read
// back directly.
inline tvar_param_global::Preferences WorkPrefs;

// Surface styles (item width 40).
inline constexpr std::array<std::string_view, 4> SurfaceTypeList{
    "Graduated contouring, smooth shading", "Uniform colour", "Graduated colour", "Variable"};

// The command "Preferences...": shows the dialog and serves it until it is closed.
void change_preferences();
// Fills WorkPrefs from Prefs and every page from them.
void load_valuepreferences();
// The dialog's wait loop.
void ihand_preferences();
// One push-button message, one field-changed message (in Msg).
void process_pushbutton();
void process_changefield();

// Fill the fields of one page.
void putfieldsubdialog_pref_env();
void putfieldsubdialog_pref_profiles();
void putfieldsubdialog_pref_prf();
void putfieldsubdialog_pref_gr2dcont();
void putfieldsubdialog_pref_graph2d();
void putfieldsubdialog_pref_graph3d();
void putfieldsubdialog_pref_gr3dsurf();
// Paint the colour swatches of one page from WorkPrefs.
void putcolorsubdialog_pref_profiles();
void putcolorsubdialog_pref_prf();
void putcolorsubdialog_pref_gr2dcont();
void putcolorsubdialog_pref_graph2d();
void putcolorsubdialog_pref_graph3d();
void putcolorsubdialog_pref_gr3dsurf();
void refreshsubdialog_pref_qvprf();
// Read one page back into Prefs (part of Apply).
void getfieldsubdialog_pref_profiles();
void getfieldsubdialog_pref_graph2d();
void getfieldsubdialog_pref_prf();

// Level colours 1..levels of WorkPrefs from palette A (levels 4, 8, 12, 16
// or 20; any other count changes nothing). Not in the earlier build's dialog.
void distrcolorpalettea(int levels);

}  // namespace tvar_preferences
