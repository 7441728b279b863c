#pragma once
// Helpers shared by the sources of tvar_graphics.

#include <span>
#include <string>
#include <vector>

namespace tvar_graphics::detail {

// Selects the root window, replaces PlotBitmap by a new one at the window's
// size and selects it; the whole target becomes the graphics area with the
// units of DrawArea and the plot frame the presentation area, clipped.
void begin_picture();
// Selects the root window and copies the bitmap to it.
void end_picture();
// The overlay of the calculation sub-mode, on the root window.
void draw_overlay();

// Kit codes of the preferences' option values (1-based values; anything
// outside the lists gives the first entry's code, or "" where that entry
// draws nothing).
int font_family_code(int font);      // 1..4 -> 101..104
int text_style_code(int style);      // 1..9 -> 0, 1, 2, 4, 8, 3, 7, 6, 5
std::string justification(int pos);  // 2..4 -> "L", "C", "R"; else "" (not drawn)
std::string ylabel_code(int pos);    // 2..10 -> "TV" .. "B9"; else "" (not drawn)
int marker_fill_code(int marker);    // 1 -> 0 (outline), 2..8 -> 4 (solid)
int marker_symbol(int marker);       // 1 -> 0 (none), 2..8 -> 221..227

// The Z matrix as one array, row after row (zdata[j][i] at i + nx * j).
std::vector<float> zmatrix_flat();
// The same in a buffer kept between drawings (valid until the next call):
// a redraw of a long series then neither allocates nor faults in a fresh
// copy of the matrix.
std::span<const float> zmatrix_grid();
// The kit's surface style code of a SurfType (1 for a value outside 1..5).
int surface_style_code(int surf_type);
// Key texts of the custom fill with n levels: "1 Min", "2", ..., "n Max".
std::vector<std::string> contour_key_texts(int n);

// A range of zero width (or reversed) at value v gets this width, so that
// views and scales never divide by zero.
float degenerate_span(float v);

}  // namespace tvar_graphics::detail
