#pragma once
// The pictures of the main window: each is drawn into the off-screen bitmap
// PlotBitmap and copied to the root window, which is repainted from it on
// expose. Overlays of the calculation mode are drawn on the window only.
//
// Drawing model of every picture: the whole target is the graphics area with
// the units of DrawArea (0..1200 x 0..800, y upwards); the plot frame is the
// presentation area PlotFrame (180..1020 x 120..680 in those units) with the
// view as data units; curves and marks are clipped to it.

#include <string>
#include <vector>

#include "state/tvar_param_global.h"

namespace tvar_graphics {

// Height of one step of the reflection-tick layout (data units).
inline float TickStep = 0.f;
// The points of the last excluded region cut out by exclregallocate.
inline std::vector<float> xexcl;
inline std::vector<float> yexcl;

// Draws the picture of PlotMode again with the current view and preferences.
void plot_redraw();
// Copies the stored bitmaps back to their windows (the quick view first when
// it is open) and draws the calculation overlay on the root window.
void plot_expose();
// The empty start picture: program name, the two description lines, version
// and date on the (150, 200, 150) background.
void plot_graphinit();
// Writes the program name and version at the lower right of the selected
// target (prints and exports).
void plot_stamp();

// The full re-layout after the profile table changed (modes "none", "single"
// and "multi" only; any other mode stops the program): data ranges and view,
// the profile-file profile and its tick rows, the menu states that depend on
// the loaded profiles, the mode "single" or "multi", and the 2-D picture.
// Without profiles it draws the start picture.
void plot_remake();
// DataXmin, DataXmax from the first and last points of every loaded profile
// (trimmed by the excluded regions at the ends when IgnoreExclSides is set),
// and the X view to match. A range of zero width gets a view around it.
void calc_xmaxmin();
// A new view computed in double precision from the present one (a pan, a
// zoom, a drag): taken when all four limits are reals (within the range of a
// float), else the view stays as it was (data near the range of a real, where
// a step of the view would overflow). True when taken.
bool move_view(double xmin, double xmax, double ymin, double ymax);
// The X range of all loaded profiles with the excluded regions that touch
// either end of each profile cut off; status 0 when it is not empty, else 1.
void adjustxwithoutexclreg(float& xmin, float& xmax, int& status);
// "Focus": the Y view fitted to the points strictly inside the X view, and,
// with a profile-file profile, the tick rows and the room for the difference
// curve laid out again for it. A view without points keeps its Y range.
void calcfocus();

// The 2-D picture of profiles 1..nprof in the window xmin..xmax, ymin..ymax
// (data units); sets DrawnXmin..DrawnYmax.
void plot_graph2d(int nprof, float xmin, float xmax, float ymin, float ymax);
// Cuts region i (1-based) of a profile out into xexcl, yexcl: status 0 when
// the region meets the window and the data and holds two or more points,
// otherwise 1 (and the arrays keep the previous region).
void exclregallocate(const tvar_param_global::typebas& bas, const tvar_param_global::typeadd& add,
                     int i, float xmin, float xmax, int& status);

// The stacked 3-D picture over the given ranges and viewing angles.
void plot_data_3d(int count, float xmin, float xmax, float zmin, float zmax, float rotation,
                  float elevation);
// Builds the Z matrix of patterns first..last inside [xmin, xmax]; status 0
// when built, 1 with the reason.
void prep_zmatrix(float xmin, float xmax, int first, int last, int& status, std::string& message);
void plot_graph2dcontour(int count, float xmin, float xmax, int first, int last);
// The surface at the given angles; `turning` while the pointer turns it: a
// draft of a quarter of the facets, every peak kept, until the button is
// released and the picture is drawn in full.
void plot_graph3dsurf(float rotation, float elevation, bool turning = false);
void print_graph();
void exporttofile();
// The export dialogs (format, dialog 122, then the driver's options): true
// with the chosen file name when the picture is to be written; Cancel in
// either dialog or a blank name ("Incorrect Filename") gives false.
bool export_dialogs(std::string& name);
// The print's driver and its options by the operating system (Unix: the
// PostScript file of the options dialog; Windows: the system printer): true
// when the print is to go on; Cancel, a blank file name ("Incorrect
// Filename") or an unknown system ("Error detecting the Operating System")
// give false.
bool print_options();

// The overlay of the generated reflections (calculation sub-mode 4): a green
// tick from the bottom of the view up to each reflection's height.
void plot_hklgen_refle(float xmin, float xmax, float ymin, float ymax);
// The overlays of the other calculation sub-modes, drawn on the selected
// target over the view (xmin..xmax, ymin..ymax) and clipped to the frame:
// the profile-fitting picks (1), the peak list as bars from the bottom of the
// view (2), the background points joined by lines (3).
void plot_peak_fitting(float xmin, float xmax, float ymin, float ymax);
void plot_peak_detection(float xmin, float xmax, float ymin, float ymax);
void plot_background(float xmin, float xmax, float ymin, float ymax);
// The two-tone point marker: a dark-blue disc of radius r (units of X) with
// an olive ring out to 1.2 r.
void graph_circle(float x, float y, float r);

// Feedback of the reflections under the pointer, drawn on the root window
// over the copied bitmap (the next expose removes it). `list` holds `n`
// 1-based reflection numbers: of the profile-file profile ProfilePRFactive,
// or of hkl_refl.
// Thick red ticks over the full height of each reflection's phase row.
void highlightreflprf(int n, const std::vector<int>& list);
// Thick magenta marks from the bottom of the view to each height.
void highlightreflhkl(int n, const std::vector<int>& list);
// The floating list: a grey box whose lower-left corner is the pointer
// (x, y in data units), 6 graphics units per character of `width` and 20 per
// line, text 1 at the bottom.
void showlistfloating(float x, float y, int n, int width, const std::vector<std::string>& texts);
// The older list box of profile-file reflections: 160 units wide, the index
// texts of the listed reflections.
void showlistrefl(float x, float y, int n, const std::vector<int>& list);

// Character width and height of a text-size value of the preferences, as
// fractions of the graphics area.
float cw(int n);
float ch(int n);

}  // namespace tvar_graphics
