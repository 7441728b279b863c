/*
 * Builds the outlines, arrows, dash lengths and marker symbols as plain lists of path operations,
 * with no drawing and no state kept between calls. Ellipses and circular markers share one arc
 * routine, which turns angles into cubic curves; the other shapes are straight moves and lines.
 * Geometry is worked out in doubles and narrowed to float only when a point is stored.
 */
#include "ui/ui_shapes.h"

#include <algorithm>
#include <cmath>

namespace ui::detail::shapes {

namespace {

GPoint pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Arcs of an ellipse around (cx, cy) from angle t0 to t1 (radians, in page
// space, y downwards) as cubic curves of at most a quarter turn each.
void add_arc(Path& path, double cx, double cy, double rx, double ry, double t0, double t1,
             bool start) {
  const double span = t1 - t0;
  // The small subtraction keeps rounding from adding a piece: a full turn gives 4, not 5. A sweep
  // of 100 degrees gives 2 pieces of 50, and a zero sweep still gives one.
  const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / (M_PI / 2) - 1e-9)));
  const double step = span / parts;
  // Handle length as a fraction of the radius, about 0.552 for a quarter turn. It takes the sign
  // of the step, so the handles point the right way in both directions.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto at = [&](double t) { return pt(cx + rx * std::cos(t), cy + ry * std::sin(t)); };
  path.push_back({start ? PathOp::Move : PathOp::Line, {at(t0)}});
  for (int i = 0; i < parts; ++i) {
    const double a = t0 + i * step, b = a + step;
    PathOp c{PathOp::Curve, {}};
    c.p[0] =
        pt(cx + rx * (std::cos(a) - k * std::sin(a)), cy + ry * (std::sin(a) + k * std::cos(a)));
    c.p[1] =
        pt(cx + rx * (std::cos(b) + k * std::sin(b)), cy + ry * (std::sin(b) - k * std::cos(b)));
    c.p[2] = at(b);
    path.push_back(c);
  }
}

}  // namespace

Path ellipse_path(GPoint a, GPoint b, double angle0, double sweep, bool pie, bool whole) {
  Path path;
  const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
  const double rx = std::fabs(b.x - a.x) / 2.0, ry = std::fabs(b.y - a.y) / 2.0;
  if (rx <= 0 || ry <= 0) return path;
  if (whole) {
    angle0 = 0;
    sweep = 360;
  }
  // Counter-clockwise on the page is towards negative angles in page space;
  // one turn at most.
  sweep = std::clamp(sweep, -360.0, 360.0);
  // The negation turns counter-clockwise degrees into page angles: angle0 0 and sweep 90 run from
  // 0 to -pi/2, from the right of the ellipse to its top.
  const double t0 = -angle0 * M_PI / 180, t1 = -(angle0 + sweep) * M_PI / 180;
  if (pie) path.push_back({PathOp::Move, {pt(cx, cy)}});
  add_arc(path, cx, cy, rx, ry, t0, t1, !pie);
  if (pie || whole) path.push_back({PathOp::Close, {}});
  return path;
}

Path polygon_path(const Points& pts) {
  Path path;
  path.reserve(pts.size() + 1);
  for (std::size_t i = 0; i < pts.size(); ++i)
    path.push_back({i == 0 ? PathOp::Move : PathOp::Line, {pts[i]}});
  if (!pts.empty()) path.push_back({PathOp::Close, {}});
  return path;
}

Path arrow_path(GPoint a, GPoint b) {
  Path path{{PathOp::Move, {a}}, {PathOp::Line, {b}}};
  const double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
  // Coinciding ends have no direction to divide out, so only the line itself is kept.
  if (len > 0) {
    // (ux, uy) points from the tip back to a, and each side of the head is it turned by 0.436
    // radians one way or the other. From (0, 0) to (20, 0) the sides start near (10.94, -4.22) and
    // (10.94, 4.22). A line shorter than 10 gets a head of its own length.
    const double ux = dx / len, uy = dy / len, hl = std::min(10.0, len), ca = std::cos(0.436),
                 sa = std::sin(0.436);
    path.push_back(
        {PathOp::Move, {pt(b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca))}});
    path.push_back({PathOp::Line, {b}});
    path.push_back(
        {PathOp::Line, {pt(b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca))}});
  }
  return path;
}

std::vector<double> dash_of(int line_type, double w) {
  static const std::vector<double> patterns[] = {
      {}, {1, 2}, {4, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
  // Keeps the index inside the table; unknown types come out solid.
  if (line_type < 1 || line_type > 4 || w <= 0) return {};
  // A copy, since the table is shared by all calls: type 3 at width 2 gives 8, 4, 2, 4.
  std::vector<double> d = patterns[line_type];
  for (double& v : d) v *= w;
  return d;
}

int marker_symbol(int code) { return code >= 222 && code <= MarkerLast ? code : MarkerCircle; }

MarkerShape marker_shape(int code, double s, bool solid) {
  MarkerShape m;
  const int symbol = marker_symbol(code);
  const double r = s / 2;
  auto move = [&](double x, double y) { m.path.push_back({PathOp::Move, {pt(x, y)}}); };
  auto line = [&](double x, double y) { m.path.push_back({PathOp::Line, {pt(x, y)}}); };
  auto close = [&] { m.path.push_back({PathOp::Close, {}}); };
  switch (symbol) {
    case 222:  // square
      move(-r, -r);
      line(r, -r);
      line(r, r);
      line(-r, r);
      close();
      break;
    case 223:  // triangle
      move(0, -r);
      line(r, r);
      line(-r, r);
      close();
      break;
    case 224:  // diamond
      move(0, -r);
      line(r, 0);
      line(0, r);
      line(-r, 0);
      close();
      break;
    case 225:  // plus
      move(-r, 0);
      line(r, 0);
      move(0, -r);
      line(0, r);
      break;
    case 226:  // cross
      move(-r, -r);
      line(r, r);
      move(-r, r);
      line(r, -r);
      break;
    case 227:  // inverted triangle
      move(-r, -r);
      line(r, -r);
      line(0, r);
      close();
      break;
    default:  // circle: a whole turn from angle 0
      m.circle = true;
      m.radius = r;
      add_arc(m.path, 0, 0, r, r, 0, 2 * M_PI, true);
      close();
      break;
  }
  // The plus and the cross enclose no area, so they are stroked even when solid is asked for.
  m.stroked = !solid || marker_is_lines(symbol);
  return m;
}

}  // namespace ui::detail::shapes
