#pragma once

#include <string>
// The pictures of the main window: each is drawn into the off-screen bitmap
// PlotBitmap and copied to the root window, which is repainted from it on
// expose. Overlays of the calculation mode are drawn on the window only.

namespace tvar_graphics {

// Draws the picture of PlotMode again with the current view and preferences.
void plot_redraw();
// Copies the stored bitmaps back to their windows (the quick view first when
// it is open) and draws the calculation overlay on the root window.
void plot_expose();
// The empty start picture: program name, the two description lines, version
// and date on the (150, 200, 150) background.
void plot_graphinit();
// The full rebuild after the profile table changed (modes "none", "single"
// and "multi" only): scattering variables, the profile-file profile, data
// ranges, the mode for one or more profiles, and the 2-D picture.
void plot_remake();
// The 2-D picture of `count` profiles in the given view.
void plot_graph2d(int count, float xmin, float xmax, float ymin, float ymax);
// The stacked 3-D picture over the given ranges and viewing angles.
void plot_data_3d(int count, float xmin, float xmax, float zmin, float zmax, float rotation,
                  float elevation);
// Builds the Z matrix of patterns first..last inside [xmin, xmax]; status 0
// when built, 1 with the reason.
void prep_zmatrix(float xmin, float xmax, int first, int last, int& status, std::string& message);
void plot_graph2dcontour(int count, float xmin, float xmax, int first, int last);
void plot_graph3dsurf(float rotation, float elevation);
// Data ranges over all loaded profiles; the view becomes the data range in x.
void calc_xmaxmin();
// The Y view from the points inside the current X view.
void calcfocus();
void print_graph();
void exporttofile();
// Character width and height of a text-size value of the preferences, as
// fractions of the graphics area.
float cw(int n);
float ch(int n);

}  // namespace tvar_graphics
