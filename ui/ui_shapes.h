#pragma once
// The shapes that every renderer draws alike, decided here once: the
// outline of each marker symbol, ellipses and arcs as cubic curves, the
// arrow with its open head and the dash pattern of each line type. The
// screen's raster renderer and the walk of the vector files both take them
// from here. Private to ui/.

#include <cstdint>
#include <vector>

#include "ui/ui_graphics.h"

namespace ui::detail::shapes {

// A path in page units (y downwards).
struct PathOp {
  enum Kind : std::uint8_t { Move, Line, Curve, Close } kind;
  GPoint p[3];
};
using Path = std::vector<PathOp>;

// The outline of the ellipse inscribed in a..b, or the part of it from
// angle0 over sweep degrees (counter-clockwise on the page); `pie` closes
// it through the centre. Empty when the box has no width or height.
Path ellipse_path(GPoint a, GPoint b, double angle0, double sweep, bool pie, bool whole);

// A closed polygon through the points.
Path polygon_path(const Points& pts);

// A line from a to b with an open head at b: two strokes of up to 10
// units, 25 degrees off the line.
Path arrow_path(GPoint a, GPoint b);

// The dash pattern of a line type for a line of width w (empty: solid):
// dots, dashes, dash-dot and dash-dot-dot in lengths of the width.
std::vector<double> dash_of(int line_type, double w);

// The symbol drawn for a marker code: 222 .. 227 as they are, any other
// code a circle (MarkerCircle). Code 0 draws no marks at all.
int marker_symbol(int code);

// Whether the symbol is strokes only (the plus and the cross), drawn as
// lines whatever the fill.
inline bool marker_is_lines(int symbol) { return symbol == 225 || symbol == 226; }

// A marker symbol of size s (width and height) around the origin: its
// outline, and whether it is stroked (one unit wide, no dashes) or filled.
struct MarkerShape {
  Path path;
  bool stroked = false;
  bool circle = false;  // the path is the circle of radius `radius`
  double radius = 0;
};
MarkerShape marker_shape(int code, double size, bool solid);

}  // namespace ui::detail::shapes
