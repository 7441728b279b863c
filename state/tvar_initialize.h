#pragma once
// Configuration at start-up, the suite directory, the plot-mode switches,
// the resets of the profile table and the profile-fitting picks, the
// recent-files menu items and the default preferences.
//
// The mode switches are the only code that writes PlotMode and CalcMode.

namespace tvar_initialize {

// Identity texts, operating system, helper-program commands, executables,
// the start directory and the settings-file name (stops the program on an
// unknown operating system or a version text without a point).
void init_configure();
// The suite directory from MONDRAKE, and the current control file from
// mondrake.dir in it.
void init_mondrakeenv();

void set_mode_none();
void set_mode_single();
void set_mode_multi();
void set_mode_graph2dcontour();
void set_mode_graph3d();
void set_mode_graph3dsurf();
// Sub-mode 0 none, 1 profile fitting, 2 peak list, 3 background points,
// 4 generated reflections (values outside 0..4 behave like 4).
void set_mode_calculation(int submode);

// Empties and flushes the profile table and resets the per-run display state.
void init_val();
// Clears the two background points and the twenty peaks of profile fitting.
void init_prof_fitting();
void init_mode_alignmanual();
// Shows RecentFiles in the five recent-file items of the File menu.
void menulistfileupdate();

// Every preference (and UseInternalEditor, AlwaysSaveContext) to its default.
void preferences_default();

}  // namespace tvar_initialize
