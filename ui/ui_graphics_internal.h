#pragma once
// The drawing side's shared state and helpers. Private to ui/.

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/ui_internal.h"

namespace ui::detail {

// Style of one data set of the presentation graphics.
struct SetStyle {
  int line_type = 0;  // negative: no line
  int fill = FillOutline;
  std::uint32_t primary = 0;
  std::uint32_t secondary = 0;
  bool has_secondary = false;
  int marker = 0;
};

// The presentation graphics' plot settings.
struct PlotSettings {
  int type = 0;
  int nsets = 0;
  int nvalues = 0;
  std::vector<SetStyle> sets = std::vector<SetStyle>(1);
  bool xtick_given = false;
  float xtick_y1 = 0.f, xtick_y2 = 0.f;
  float xscale_angle = 0.f, yscale_angle = 0.f;
  // What the scales took beside the area, in pixels from its edge, so that
  // the labels go outside them.
  float xscale_depth = 0.f;
  float yscale_width = 0.f;
};

// The one graphics state of the kit.
struct GraphicsState {
  // graphics area, fractions of the target (left, bottom, right, top)
  float ax1 = 0.f, ay1 = 0.f, ax2 = 1.f, ay2 = 1.f;
  bool clip_area = false;  // set by igrviewport: clip to the graphics area
  // user units of the area
  float ul = 0.f, ub = 0.f, ur = 1.f, ut = 1.f;
  int colour_model = 24;
  std::array<std::uint32_t, 256> palette{};
  std::uint32_t colour = 0;
  int fill = FillOutline;
  float line_width = 1.f;
  int line_type = 0;
  bool xor_mode = false;
  float penx = 0.f, peny = 0.f;
  int font_family = 101;
  int font_style = 0;
  float font_w = 0.01f, font_h = 0.02f;  // fractions of the target
  int align = 0;
  float angle = 0.f;
  // presentation-graphics area, fractions of the graphics area
  float px1 = 0.f, py1 = 0.f, px2 = 1.f, py2 = 1.f;
  bool clip_pg = false;
  // presentation-graphics units
  float dxl = 0.f, dyb = 0.f, dxr = 1.f, dyt = 1.f;
  float dzmin = 0.f, dzmax = 1.f;
  PlotSettings plot;
};

GraphicsState& gs();

// A rectangle in device pixels: left, top, right, bottom (top < bottom).
struct DeviceRect {
  float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

// Size of the selected target in pixels (0 x 0 when none is selected).
void target_size(int& w, int& h);
// The graphics area and the presentation-graphics area on a target of
// w x h pixels.
DeviceRect graphics_area_px(int w, int h);
DeviceRect pg_area_px(int w, int h);
// Fraction of a unit range: (v - lo) / (hi - lo), 0.5 for an empty range.
float unit_fraction(float v, float lo, float hi);
// Graphics units to device pixels on a target of w x h pixels.
GPoint to_device(int w, int h, float ux, float uy);
// A primitive with the current colour, line, fill, mode and clipping. Curves
// and marks (roles Curve and Marks) are also clipped to the presentation
// area when its clipping is on.
Primitive make_prim(PrimType t, Role role = Role::None);
// A text primitive in the current font and colour at a device position:
// alignment (0 starting at the point, 1 centred, 2 ending at it) and angle.
Primitive text_prim(Role role, const GPoint& at, const std::string& text, int align, float angle);
// The colour a fraction t (held to 0..1) of the way from c0 to c1, each
// channel rounded.
std::uint32_t blend_colour(std::uint32_t c0, std::uint32_t c1, double t);
// The primary colour of data set `set` of the presentation graphics (black
// for a set that does not exist).
std::uint32_t set_colour(int set);
// Appends a primitive to the selected target's picture. An exclusive-or
// primitive that repeats the last one erases it: both leave the picture and
// the image is restored.
void append(Primitive p);

// The grid plot of ipgnewplot2 (ui_contour.cpp) and the 3-D plot
// (ui_pg3d.cpp): while a plot is three-dimensional the X and Y scales and
// labels are drawn along the edges of its box.
struct GridPlot {
  int type = 0;
  int nx = 0, ny = 0;
  int code = 0;
  int granularity = 3;
  float key_x1 = 1.f, key_y1 = 1.f, key_x2 = 0.f, key_y2 = 0.f;
  std::uint32_t lattice = 0;  // palette entry 0 at ipgnewplot2
};
GridPlot& grid_plot();

// A grid of nx x ny values (row after row) as a picture can show it: where
// it has more than 2 * bins_x columns, each of bins_x bins of neighbouring
// columns is reduced to two columns, the smallest and the largest value of
// each row over the bin in the order in which they come; the same for the
// rows with bins_y. Every extreme of the grid is kept. The kept columns
// stand at the first and the last source column of their bin (xs, ys: the
// positions on the source grid).
struct ReducedGrid {
  int source_nx = 0, source_ny = 0;
  int nx = 0, ny = 0;
  bool reduced_x = false, reduced_y = false;
  std::vector<float> z;  // the values when reduced
  std::vector<double> xs, ys;
  // The values to draw: the reduced ones, or the source grid itself.
  std::span<const float> values(std::span<const float> source) const {
    return reduced_x || reduced_y ? std::span<const float>(z) : source;
  }
};
ReducedGrid envelope_grid(std::span<const float> z, int nx, int ny, int bins_x, int bins_y);
bool pg3d_active();
void pg3d_reset();
// axis 0 X, 1 Y, 2 Z.
void pg3d_scale(int axis, const std::string& options);
void pg3d_label(int axis, const std::string& text, const std::string& code);

// The raster renderer: paints prims[from..] onto img. Curves with more
// points than the image can show are reduced to what each pixel column
// shows; marks that fall on the same pixel are painted once.
// Curves are reduced to their runs ahead of painting on this many threads
// (the machine's cores, at most 8, unless set); painting itself keeps the
// order of the list on one thread. set_raster_threads(0) goes back to the
// default.
void render_raster(QImage& img, const std::vector<Primitive>& prims, std::size_t from);
int raster_threads();
void set_raster_threads(int n);
// Runs `work` on `threads` threads at once (this one among them, the others
// kept from one call to the next) and returns when every one has finished.
void parallel_run(unsigned threads, const std::function<void()>& work);

}  // namespace ui::detail
