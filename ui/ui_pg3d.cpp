// Three-dimensional presentation graphics: the projection by rotation and
// elevation, the axis box with its scales and labels, lines through 3-D
// points and surfaces painted from the farthest facet to the nearest.

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_pg_scale.h"
#include "utilities/string_utilities.h"

namespace ui {

namespace detail {

namespace {

struct Plot3D {
  bool active = false;
  float rotation = 0.f, elevation = 0.f;
  int axes_style = 0;
  std::uint32_t axes_colour[3] = {0, 0, 0};
  float label_pos[3] = {0.5f, 0.5f, 0.5f};
  // The target's primitives before the plot began, and the axes whose
  // numbers are drawn: the texts a new text has to stand clear of.
  std::size_t first_prim = 0;
  bool numbered[3] = {false, false, false};
};

Plot3D& p3() {
  static Plot3D p;
  return p;
}

constexpr double Deg = 3.14159265358979323846 / 180.0;

// The projection of the current plot on the current target.
struct Projection {
  double cr, sr, ce, se;
  double ex, ey;
  double cx, cy, hw, hh;
  Projection() {
    int w = 0, h = 0;
    target_size(w, h);
    DeviceRect r = pg_area_px(w, h);
    cr = std::cos(p3().rotation * Deg);
    sr = std::sin(p3().rotation * Deg);
    ce = std::cos(p3().elevation * Deg);
    se = std::sin(p3().elevation * Deg);
    ex = 0.5 * (std::fabs(cr) + std::fabs(sr));
    ey = 0.5 * std::fabs(ce) + 0.5 * std::fabs(se) * (std::fabs(sr) + std::fabs(cr));
    if (ex <= 0) ex = 1;
    if (ey <= 0) ey = 1;
    cx = 0.5 * (r.left + r.right);
    cy = 0.5 * (r.top + r.bottom);
    hw = 0.5 * r.width();
    hh = 0.5 * r.height();
  }
  // Box coordinates (-0.5..0.5 each) to device pixels.
  GPoint box(double u, double v, double w) const {
    double sx = u * cr + v * sr, d = -u * sr + v * cr;
    double sy = w * ce + d * se;
    return {static_cast<float>(cx + sx / ex * hw), static_cast<float>(cy - sy / ey * hh)};
  }
  double depth(double u, double v, double w) const {
    double d = -u * sr + v * cr;
    return d * ce - w * se;
  }
  // The back faces: the u and v at which the walls stand farthest away.
  double u_back() const { return sr < 0 ? 0.5 : -0.5; }
  double v_back() const { return cr > 0 ? 0.5 : -0.5; }
};

double fu(double x) { return unit_fraction(static_cast<float>(x), gs().dxl, gs().dxr) - 0.5; }
double fv(double y) { return unit_fraction(static_cast<float>(y), gs().dyb, gs().dyt) - 0.5; }
double fw(double z) { return unit_fraction(static_cast<float>(z), gs().dzmin, gs().dzmax) - 0.5; }

std::uint32_t shade(std::uint32_t c, double f) {
  auto s = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
  return static_cast<std::uint32_t>(s(red_of(c)) + 256 * s(green_of(c)) + 65536 * s(blue_of(c)));
}

void line(Role role, GPoint a, GPoint b, std::uint32_t colour) {
  Primitive p = make_prim(PrimType::Polyline, role);
  p.colour = colour;
  p.line_type = 0;
  p.fill = FillOutline;
  p.pts = {a, b};
  append(std::move(p));
}

// A point in box coordinates (each -0.5..0.5 inside the box).
struct BoxPoint {
  double u, v, w;
};

constexpr double Wall = 0.5 + 1e-6;  // the walls, a rounding's width allowed

bool between_walls(const BoxPoint& p) {
  return std::fabs(p.u) <= Wall && std::fabs(p.v) <= Wall && std::isfinite(p.w);
}

// The part t0..t1 (0..1) of the segment a-b that lies between the box's
// walls (u and v within -0.5..0.5; the height is not cut); false when none
// does.
bool clip_to_walls(const BoxPoint& a, const BoxPoint& b, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  if (!std::isfinite(a.w) || !std::isfinite(b.w)) return false;
  for (auto [p, q] : {std::pair{a.u, b.u}, std::pair{a.v, b.v}}) {
    if (!std::isfinite(p) || !std::isfinite(q)) return false;
    const double d = q - p;
    if (d == 0.0) {
      if (std::fabs(p) > Wall) return false;
      continue;
    }
    double e0 = (-Wall - p) / d, e1 = (Wall - p) / d;
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  return true;
}

// One axis edge of the box: from a to b in box coordinates, with the
// outward direction (in box coordinates) for ticks and numbers.
struct Edge {
  double a[3], b[3], out[3];
};

Edge edge_of(int axis) {
  Projection pr;
  const double ub = pr.u_back(), vb = pr.v_back();
  Edge e{};
  if (axis == 0) {  // X along the front floor edge
    e = {{-0.5, -vb, -0.5}, {0.5, -vb, -0.5}, {0, -vb, 0}};
  } else if (axis == 1) {  // Y along the front side of the floor
    e = {{-ub, -0.5, -0.5}, {-ub, 0.5, -0.5}, {-ub, 0, 0}};
  } else {
    // Z on the back corner edge further left on the screen.
    GPoint p1 = pr.box(-ub, vb, 0), p2 = pr.box(ub, -vb, 0);
    if (p1.x <= p2.x)
      e = {{-ub, vb, -0.5}, {-ub, vb, 0.5}, {-ub, 0, 0}};
    else
      e = {{ub, -vb, -0.5}, {ub, -vb, 0.5}, {0, -vb, 0}};
  }
  return e;
}

// The grid of a surface as drawn: at most twice as many columns and rows as
// bins, one bin per this many pixels of the presentation area's smaller
// side.
constexpr int SurfaceBinPixels = 9;

ReducedGrid surface_grid(std::span<const float> z, int nx, int ny, bool draft) {
  int w = 0, h = 0;
  target_size(w, h);
  const DeviceRect r = pg_area_px(w, h);
  const int pixels = draft ? 2 * SurfaceBinPixels : SurfaceBinPixels;
  const int bins = std::max(2, static_cast<int>(std::min(r.width(), r.height())) / pixels);
  return envelope_grid(z, nx, ny, bins, bins);
}

// A text's box on the screen: centre, half length and half height, and its
// reading angle (degrees, anticlockwise).
struct TextBox {
  double cx, cy, hw, hh, angle;
};

bool boxes_overlap(const TextBox& a, const TextBox& b, double margin) {
  const double axes[4][2] = {{std::cos(a.angle * Deg), -std::sin(a.angle * Deg)},
                             {std::sin(a.angle * Deg), std::cos(a.angle * Deg)},
                             {std::cos(b.angle * Deg), -std::sin(b.angle * Deg)},
                             {std::sin(b.angle * Deg), std::cos(b.angle * Deg)}};
  auto radius = [](const TextBox& t, const double* k) {
    const double ux = std::cos(t.angle * Deg), uy = -std::sin(t.angle * Deg);
    return t.hw * std::fabs(ux * k[0] + uy * k[1]) + t.hh * std::fabs(-uy * k[0] + ux * k[1]);
  };
  for (const auto& k : axes) {
    const double d = std::fabs((b.cx - a.cx) * k[0] + (b.cy - a.cy) * k[1]);
    if (d > radius(a, k) + radius(b, k) + margin) return false;
  }
  return true;
}

// Where the tick of value v stands on axis edge e of range lo..hi, and the
// unit direction on the target, pointing away from the box, in which its
// tick and its number go (sideways for the Z axis and for an edge seen
// end-on).
struct TickFoot {
  GPoint base;
  double dx, dy;
};

TickFoot tick_foot(const Projection& pr, const Edge& e, int axis, double v, double lo, double hi) {
  const double f = (v - lo) / (hi - lo);
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = e.a[k] + f * (e.b[k] - e.a[k]);
  const GPoint base = pr.box(p[0], p[1], p[2]);
  const GPoint o = pr.box(p[0] + 0.1 * e.out[0], p[1] + 0.1 * e.out[1], p[2] + 0.1 * e.out[2]);
  double dx = o.x - base.x, dy = o.y - base.y, n = std::hypot(dx, dy);
  if (axis == 2 || n < 1e-6) {
    dx = base.x <= pr.cx ? -1 : 1;
    dy = 0;
    n = 1;
  }
  return {base, dx / n, dy / n};
}

// Where pg3d_scale writes the numbers of an axis in a font of character
// width cw and height ch: the anchor, alignment and angle of each text and
// its box, from the lowest value up.
struct NumberPlace {
  double value;
  GPoint at;
  int align;
  float angle;
  TextBox box;
};

std::vector<NumberPlace> number_places(int axis, double cw, double ch) {
  const auto& g = gs();
  const double lo = axis == 0 ? g.dxl : axis == 1 ? g.dyb : g.dzmin;
  const double hi = axis == 0 ? g.dxr : axis == 1 ? g.dyt : g.dzmax;
  const ScaleTicks st = nice_ticks(lo, hi, axis == 2 ? 5 : 6);
  Projection pr;
  const Edge e = edge_of(axis);
  int w = 0, h = 0;
  target_size(w, h);
  const double len = std::max(3.f, 0.012f * static_cast<float>(h));
  const float na = axis == 0 ? g.plot.xscale_angle : axis == 1 ? g.plot.yscale_angle : 0.f;
  std::vector<NumberPlace> out;
  for (double v : st.values) {
    const auto [base, dx, dy] = tick_foot(pr, e, axis, v, lo, hi);
    const GPoint tip{base.x + static_cast<float>(dx * len), base.y + static_cast<float>(dy * len)};
    const GPoint at{tip.x + static_cast<float>(dx * 0.8 * ch),
                    tip.y + static_cast<float>(dy * 0.8 * ch)};
    const int align = dx < -0.3 ? 2 : dx > 0.3 ? 0 : 1;
    const double nw = cw * static_cast<double>(scale_number(v, st).size());
    const double x0 = align == 2 ? -nw : align == 0 ? 0.0 : -0.5 * nw;
    const double mid = x0 + 0.5 * nw;
    out.push_back({v,
                   at,
                   align,
                   na,
                   {at.x + mid * std::cos(na * Deg), at.y - mid * std::sin(na * Deg), 0.5 * nw,
                    0.5 * ch, na}});
  }
  return out;
}

// The box of a text primitive as its character size gives it.
TextBox box_of(const Primitive& p) {
  const double w = p.char_width * static_cast<double>(p.text.size());
  const double x0 = p.align == 1 ? -0.5 * w : p.align == 2 ? -w : 0.0;
  const double mid = x0 + 0.5 * w, a = p.angle * Deg;
  return {p.pts[0].x + mid * std::cos(a), p.pts[0].y - mid * std::sin(a), 0.5 * w,
          0.5 * p.char_height, p.angle};
}

// The boxes of the title, the labels and the numbers the plot has drawn so
// far on the target.
std::vector<TextBox> drawn_texts() {
  std::vector<TextBox> out;
  const Surface* s = target_surface();
  if (!s) return out;
  const auto& prims = s->pic.prims;
  const std::size_t from = p3().first_prim <= prims.size() ? p3().first_prim : 0;
  for (std::size_t k = from; k < prims.size(); ++k) {
    const Primitive& p = prims[k];
    if (p.type != PrimType::Text || p.pts.empty() || p.text.empty()) continue;
    switch (p.role) {
      case Role::Title:
      case Role::XLabel:
      case Role::YLabel:
      case Role::ZLabel:
      case Role::XScale:
      case Role::YScale:
      case Role::ZScale:
        out.push_back(box_of(p));
        break;
      default:
        break;
    }
  }
  return out;
}

// What a label has to stand clear of: the texts drawn so far, and the
// numbers an axis not yet numbered would have in the label's font (a scale
// drawn after the label leaves out any number that would meet it).
std::vector<TextBox> label_obstacles(double cw, double ch) {
  std::vector<TextBox> out = drawn_texts();
  for (int axis = 0; axis < 3; ++axis)
    if (!p3().numbered[axis])
      for (const NumberPlace& n : number_places(axis, cw, ch)) out.push_back(n.box);
  return out;
}

bool clear_of(const TextBox& t, const std::vector<TextBox>& others, double margin) {
  for (const TextBox& o : others)
    if (boxes_overlap(t, o, margin)) return false;
  return true;
}

// Moves a label's centre (cx, cy) to the nearest point of a grid over the
// target where the label lies wholly on the target, off the axis box and
// clear of the obstacles (the other texts): read at `angle` if there is
// such a point, else level (and `angle` becomes 0); where there is none,
// only onto the target.
void nearest_clear_place(double label_w, double ch, std::vector<TextBox> obstacles, double& angle,
                         double& cx, double& cy) {
  int w = 0, h = 0;
  target_size(w, h);
  {
    Projection pr;
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (double u : {-0.5, 0.5})
      for (double v : {-0.5, 0.5})
        for (double z : {-0.5, 0.5}) {
          const GPoint q = pr.box(u, v, z);
          x0 = std::min(x0, static_cast<double>(q.x));
          x1 = std::max(x1, static_cast<double>(q.x));
          y0 = std::min(y0, static_cast<double>(q.y));
          y1 = std::max(y1, static_cast<double>(q.y));
        }
    obstacles.push_back({0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (x1 - x0), 0.5 * (y1 - y0), 0.0});
  }
  const double step = std::max(2.0, 0.25 * ch);
  for (double a : {angle, 0.0}) {
    const double ca = std::fabs(std::cos(a * Deg)), sa = std::fabs(std::sin(a * Deg));
    const double hx = 0.5 * label_w * ca + 0.5 * ch * sa, hy = 0.5 * label_w * sa + 0.5 * ch * ca;
    double best = -1.0, bx = cx, by = cy;
    for (double y = hy + 2.0; y <= h - hy - 2.0; y += step)
      for (double x = hx + 2.0; x <= w - hx - 2.0; x += step) {
        const double d = std::hypot(x - cx, y - cy);
        if (best >= 0.0 && d >= best) continue;
        if (clear_of({x, y, 0.5 * label_w, 0.5 * ch, a}, obstacles, 0.2 * ch)) {
          best = d;
          bx = x;
          by = y;
        }
      }
    if (best >= 0.0) {
      angle = a;
      cx = bx;
      cy = by;
      return;
    }
  }
  // No room clear of the numbers: at least on the target.
  const double ca = std::fabs(std::cos(angle * Deg)), sa = std::fabs(std::sin(angle * Deg));
  const double hx = 0.5 * label_w * ca + 0.5 * ch * sa, hy = 0.5 * label_w * sa + 0.5 * ch * ca;
  cx = std::clamp(cx, std::min(hx + 2.0, 0.5 * w), std::max(w - hx - 2.0, 0.5 * w));
  cy = std::clamp(cy, std::min(hy + 2.0, 0.5 * h), std::max(h - hy - 2.0, 0.5 * h));
}

}  // namespace

bool pg3d_active() { return p3().active; }
// A new plot starts flat, with the default axis box and label positions.
void pg3d_reset() {
  p3() = Plot3D{};
  if (const Surface* s = target_surface()) p3().first_prim = s->pic.prims.size();
}

void pg3d_scale(int axis, const std::string& options) {
  bool ticks = options.find_first_of("Tt") != std::string::npos;
  bool numbers = options.find_first_of("Nn") != std::string::npos;
  const auto& g = gs();
  double lo = axis == 0 ? g.dxl : axis == 1 ? g.dyb : g.dzmin;
  double hi = axis == 0 ? g.dxr : axis == 1 ? g.dyt : g.dzmax;
  ScaleTicks st = nice_ticks(lo, hi, axis == 2 ? 5 : 6);
  Projection pr;
  Edge e = edge_of(axis);
  int w = 0, h = 0;
  target_size(w, h);
  const float len = std::max(3.f, 0.012f * static_cast<float>(h));
  const Role role = axis == 0 ? Role::XScale : axis == 1 ? Role::YScale : Role::ZScale;
  if (ticks)
    for (double v : st.values) {
      const auto [base, dx, dy] = tick_foot(pr, e, axis, v, lo, hi);
      line(role, base,
           {base.x + static_cast<float>(dx * len), base.y + static_cast<float>(dy * len)},
           g.colour);
    }
  if (!numbers) return;
  // A number that would run into a text already drawn (a neighbour on an
  // axis seen end-on or steeply, a number of another axis at a shared
  // corner, the title, a label) is left out.
  const double ch = g.font_h * static_cast<double>(h), cw = g.font_w * static_cast<double>(w);
  std::vector<TextBox> taken = drawn_texts();
  for (const NumberPlace& n : number_places(axis, cw, ch)) {
    if (!clear_of(n.box, taken, 0.2 * ch)) continue;
    taken.push_back(n.box);
    append(text_prim(role, n.at, scale_number(n.value, st), n.align, n.angle));
  }
  p3().numbered[axis] = true;
}

void pg3d_label(int axis, const std::string& s, const std::string&) {
  Projection pr;
  Edge e = edge_of(axis);
  const float f = p3().label_pos[axis];
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = e.a[k] + f * (e.b[k] - e.a[k]);
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  const double ch = g.font_h * static_cast<double>(h), cw = g.font_w * static_cast<double>(w);
  const double label_w = cw * static_cast<double>(string_utilities::rtrim(s).size());
  const Role role = axis == 0 ? Role::XLabel : axis == 1 ? Role::YLabel : Role::ZLabel;
  GPoint base = pr.box(p[0], p[1], p[2]);
  // The widest number of the axis' scale, in the label's font: the label
  // stands beyond the numbers whether the scale comes before or after it.
  const double lo = axis == 0 ? g.dxl : axis == 1 ? g.dyb : g.dzmin;
  const double hi = axis == 0 ? g.dxr : axis == 1 ? g.dyt : g.dzmax;
  const ScaleTicks st = nice_ticks(lo, hi, axis == 2 ? 5 : 6);
  std::size_t digits = 0;
  for (double v : st.values) digits = std::max(digits, scale_number(v, st).size());
  const double num_w = cw * static_cast<double>(digits);
  const double tick = std::max(3.0, 0.012 * h);
  // Direction of the edge on the screen and the outward normal to it.
  GPoint ea = pr.box(e.a[0], e.a[1], e.a[2]), eb = pr.box(e.b[0], e.b[1], e.b[2]);
  double tx = eb.x - ea.x, ty = eb.y - ea.y, tl = std::hypot(tx, ty);
  double angle = 0.0, nx = 0.0, ny = 0.0, dx = 0.0, dy = 0.0;
  if (axis == 2 || tl < 1e-6) {
    // Upwards beside the Z scale, on the side its numbers stand.
    dx = nx = base.x <= pr.cx ? -1.0 : 1.0;
    angle = 90.0;
  } else {
    tx /= tl;
    ty /= tl;
    GPoint o = pr.box(p[0] + 0.1 * e.out[0], p[1] + 0.1 * e.out[1], p[2] + 0.1 * e.out[2]);
    dx = o.x - base.x;
    dy = o.y - base.y;
    double n = std::hypot(dx, dy);
    if (n < 1e-6) {
      dx = 0;
      dy = 1;
      n = 1;
    }
    dx /= n;
    dy /= n;
    nx = -ty;
    ny = tx;
    // The side of the edge the numbers stand on; where they run along the
    // edge (an edge seen level, as at elevation 0) that side is undecided,
    // and the label goes to the side away from the box, clear of the box
    // and of the scales standing on its other edges.
    const double side = nx * dx + ny * dy;
    const GPoint mid = pr.box(0, 0, 0);
    const bool along = std::fabs(side) < 0.2;
    if (along ? (base.x - mid.x) * nx + (base.y - mid.y) * ny < 0 : side < 0) {
      nx = -nx;
      ny = -ny;
    }
    // Along the edge, read from left to right.
    angle = std::atan2(-ty, tx) / Deg;
    if (angle > 90.0) angle -= 180.0;
    if (angle <= -90.0) angle += 180.0;
  }
  // How far the numbers reach along the normal: they stand a tick and a
  // gap out along the scale's direction, aligned and turned as pg3d_scale
  // writes them.
  const double x0 = dx < -0.3 ? -num_w : dx > 0.3 ? 0.0 : -0.5 * num_w;
  const double na = (axis == 0 ? g.plot.xscale_angle : axis == 1 ? g.plot.yscale_angle : 0.f) * Deg;
  double box_reach = 0.0;
  for (double bx : {x0, x0 + num_w})
    for (double by : {-0.5 * ch, 0.5 * ch}) {
      const double sx = bx * std::cos(na) + by * std::sin(na);
      const double sy = -bx * std::sin(na) + by * std::cos(na);
      box_reach = std::max(box_reach, sx * nx + sy * ny);
    }
  const double reach = (tick + 0.8 * ch) * std::max(0.0, dx * nx + dy * ny) + box_reach;
  // The label's centre for a reading angle: beyond the numbers by the
  // label's own half extent across the edge and a gap, then slid along its
  // line (which keeps that distance) until the whole label is on the target.
  // False where no place on that line is on the target.
  auto place = [&](double deg, double& cx, double& cy) {
    const double ux = std::cos(deg * Deg), uy = -std::sin(deg * Deg);
    const double across =
        0.5 * label_w * std::fabs(ux * nx + uy * ny) + 0.5 * ch * std::fabs(-uy * nx + ux * ny);
    const double off = reach + across + 0.3 * ch;
    cx = base.x + off * nx;
    cy = base.y + off * ny;
    const double hx = 0.5 * label_w * std::fabs(ux) + 0.5 * ch * std::fabs(uy);
    const double hy = 0.5 * label_w * std::fabs(uy) + 0.5 * ch * std::fabs(ux);
    double smin = -1e30, smax = 1e30;
    auto fit = [&](double c, double u, double lo, double hi) {
      if (std::fabs(u) < 1e-9) {
        if (c < lo || c > hi) smax = -1e30;
        return;
      }
      const double s0 = (lo - c) / u, s1 = (hi - c) / u;
      smin = std::max(smin, std::min(s0, s1));
      smax = std::min(smax, std::max(s0, s1));
    };
    fit(cx, ux, hx + 2.0, w - hx - 2.0);
    fit(cy, uy, hy + 2.0, h - hy - 2.0);
    if (smin > smax) return false;
    const double slide = std::clamp(0.0, smin, smax);
    cx += slide * ux;
    cy += slide * uy;
    return true;
  };
  // Along the edge; where a label that long finds no room there (a short,
  // steep edge near a corner of the target) or would meet another text
  // (the title, a label, the numbers of another axis), level; and where
  // neither line has room, the nearest place on the target clear of the box
  // and of the other texts.
  const std::vector<TextBox> others = label_obstacles(cw, ch);
  auto placed_clear = [&](double deg, double& x, double& y) {
    return place(deg, x, y) && clear_of({x, y, 0.5 * label_w, 0.5 * ch, deg}, others, 0.2 * ch);
  };
  double cx = 0.0, cy = 0.0;
  if (!placed_clear(angle, cx, cy)) {
    if (axis != 2 && placed_clear(0.0, cx, cy)) {
      angle = 0.0;
    } else {
      place(angle, cx, cy);
      nearest_clear_place(label_w, ch, others, angle, cx, cy);
    }
  }
  append(text_prim(role, {static_cast<float>(cx), static_cast<float>(cy)}, s, 1,
                   static_cast<float>(angle)));
}

}  // namespace detail

using namespace detail;

void ipgrotation(float degrees) {
  p3().rotation = degrees;
  p3().active = true;
}

void ipgelevation(float degrees) {
  p3().elevation = degrees;
  p3().active = true;
}

void ipgstyle3daxes(int style, int c1, int c2, int c3) {
  auto& p = p3();
  p.axes_style = style;
  p.axes_colour[0] = static_cast<std::uint32_t>(c1) & 0xFFFFFFu;
  p.axes_colour[1] = static_cast<std::uint32_t>(c2) & 0xFFFFFFu;
  p.axes_colour[2] = static_cast<std::uint32_t>(c3) & 0xFFFFFFu;
}

void ipgxlabelpos(float pos) { p3().label_pos[0] = std::clamp(pos, 0.f, 1.f); }
void ipgylabelpos(float pos) { p3().label_pos[1] = std::clamp(pos, 0.f, 1.f); }
void ipgzlabelpos(float pos) { p3().label_pos[2] = std::clamp(pos, 0.f, 1.f); }

GPoint pg3d_project(float x, float y, float z) { return Projection().box(fu(x), fv(y), fw(z)); }

void ipgaxes() {
  Projection pr;
  const double ub = pr.u_back(), vb = pr.v_back();
  auto face = [&](std::initializer_list<std::array<double, 3>> pts, std::uint32_t colour) {
    Primitive p = make_prim(PrimType::Polygon, Role::Axes3D);
    p.colour = colour;
    p.fill = FillSolid;
    p.line_type = 0;
    for (const auto& q : pts) p.pts.push_back(pr.box(q[0], q[1], q[2]));
    append(std::move(p));
  };
  if (p3().axes_style == 4) {
    const auto& c = p3().axes_colour;
    face({{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}}, c[0]);
    face({{ub, -0.5, -0.5}, {ub, 0.5, -0.5}, {ub, 0.5, 0.5}, {ub, -0.5, 0.5}}, c[1]);
    face({{-0.5, vb, -0.5}, {0.5, vb, -0.5}, {0.5, vb, 0.5}, {-0.5, vb, 0.5}}, c[2]);
  }
  const std::uint32_t col = gs().colour;
  auto edge = [&](double u0, double v0, double w0, double u1, double v1, double w1) {
    line(Role::Axes3D, pr.box(u0, v0, w0), pr.box(u1, v1, w1), col);
  };
  // The floor, the back corner and the top edges of the two back walls.
  edge(-0.5, -0.5, -0.5, 0.5, -0.5, -0.5);
  edge(0.5, -0.5, -0.5, 0.5, 0.5, -0.5);
  edge(0.5, 0.5, -0.5, -0.5, 0.5, -0.5);
  edge(-0.5, 0.5, -0.5, -0.5, -0.5, -0.5);
  edge(ub, vb, -0.5, ub, vb, 0.5);
  edge(ub, -0.5, 0.5, ub, 0.5, 0.5);
  edge(-0.5, vb, 0.5, 0.5, vb, 0.5);
  edge(ub, -vb, -0.5, ub, -vb, 0.5);
  edge(-ub, vb, -0.5, -ub, vb, 0.5);
}

void ipgzscale(const std::string& options) { pg3d_scale(2, options); }

void ipgzlabelleft(const std::string& s, const std::string& code) { pg3d_label(2, s, code); }

void ipgxyztriplets(int set, std::span<const float> x, std::span<const float> y,
                    std::span<const float> z) {
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  const auto& sets = gs().plot.sets;
  const std::size_t k = static_cast<std::size_t>(std::max(set, 1));
  const SetStyle s = k <= sets.size() ? sets[k - 1] : SetStyle{};
  if (n < 2 || s.line_type < 0) return;
  Projection pr;
  Primitive p = make_prim(PrimType::Polyline, Role::Curve);
  p.colour = s.primary;
  p.line_type = s.line_type;
  p.fill = FillOutline;
  p.clipped = false;
  // fu, fv and fw with the units looked up once: the same values.
  struct Fraction {
    float lo, d;
    bool flat;
    explicit Fraction(float from, float to)
        : lo(from), d(to - from), flat(d == 0.f || !std::isfinite(d)) {}
    double operator()(float v) const { return (flat ? 0.5f : (v - lo) / d) - 0.5; }
  };
  const Fraction u(gs().dxl, gs().dxr), v(gs().dyb, gs().dyt), w(gs().dzmin, gs().dzmax);
  // The line between the box's walls only: where the units are narrower
  // than the data (a zoomed abscissa range) it is cut at the walls, one
  // polyline for each run between them.
  std::vector<GPoint> run;
  run.reserve(n);
  auto flush = [&] {
    if (run.size() >= 2) {
      Primitive q = p;
      q.pts = std::move(run);
      append(std::move(q));
    }
    run.clear();
  };
  BoxPoint a{u(x[0]), v(y[0]), w(z[0])};
  bool a_in = between_walls(a);
  for (std::size_t i = 1; i < n; ++i) {
    const BoxPoint b{u(x[i]), v(y[i]), w(z[i])};
    const bool b_in = between_walls(b);
    double t0 = 0.0, t1 = 1.0;
    if (a_in && b_in) {
      if (run.empty()) run.push_back(pr.box(a.u, a.v, a.w));
      run.push_back(pr.box(b.u, b.v, b.w));
    } else if (clip_to_walls(a, b, t0, t1)) {
      auto at = [&](double t) {
        return pr.box(a.u + t * (b.u - a.u), a.v + t * (b.v - a.v), a.w + t * (b.w - a.w));
      };
      if (t0 > 0.0) flush();
      if (run.empty()) run.push_back(at(t0));
      run.push_back(at(t1));
      if (t1 < 1.0) flush();
    } else {
      flush();
    }
    a = b;
    a_in = b_in;
  }
  flush();
}

void ipgsurf3data(std::span<const float> z, int nx, int ny, bool draft) {
  if (nx < 2 || ny < 2 || z.size() < static_cast<std::size_t>(nx) * ny) return;
  Projection pr;
  // The grid as drawn: the facets no smaller than the picture shows them,
  // every extreme of the grid kept.
  const ReducedGrid grid = surface_grid(z, nx, ny, draft);
  const std::span<const float> zv = grid.values(z);
  const std::size_t mx = static_cast<std::size_t>(grid.nx), my = static_cast<std::size_t>(grid.ny);
  std::vector<double> U(mx), V(my);
  for (std::size_t i = 0; i < mx; ++i) U[i] = grid.xs[i] / (nx - 1.0) - 0.5;
  for (std::size_t j = 0; j < my; ++j) V[j] = grid.ys[j] / (ny - 1.0) - 0.5;
  auto W = [&](std::size_t i, std::size_t j) { return fw(zv[j * mx + i]); };
  std::vector<GPoint> P(mx * my);
  std::vector<double> Wv(mx * my);
  for (std::size_t j = 0; j < my; ++j)
    for (std::size_t i = 0; i < mx; ++i) {
      Wv[j * mx + i] = W(i, j);
      P[j * mx + i] = pr.box(U[i], V[j], Wv[j * mx + i]);
    }
  const std::size_t ncell = (mx - 1) * (my - 1);
  std::vector<double> depth(ncell);
  std::vector<std::size_t> order(ncell);
  for (std::size_t j = 0; j + 1 < my; ++j)
    for (std::size_t i = 0; i + 1 < mx; ++i) {
      std::size_t c = j * (mx - 1) + i;
      double wm = 0.25 * (Wv[j * mx + i] + Wv[j * mx + i + 1] + Wv[(j + 1) * mx + i] +
                          Wv[(j + 1) * mx + i + 1]);
      depth[c] = pr.depth(0.5 * (U[i] + U[i + 1]), 0.5 * (V[j] + V[j + 1]), wm);
    }
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
  const int code = grid_plot().code;
  const std::uint32_t c_lo = set_colour(1), c_hi = set_colour(2), lattice = grid_plot().lattice;
  const bool shaded = code == 2065, uniform = code == 513, variable = code == 17;
  const bool with_lattice = !shaded && !variable;
  // Light from the viewer's upper left, in box coordinates.
  const double L[3] = {-0.4, -0.5, 0.77};
  Primitive face = make_prim(PrimType::Polygon, Role::Surface);
  face.fill = FillSolid;
  face.line_type = 0;
  face.clipped = false;
  Primitive edge = make_prim(PrimType::Polyline, Role::Surface);
  edge.fill = FillOutline;
  edge.line_type = 0;
  edge.clipped = false;
  for (std::size_t c : order) {
    std::size_t j = c / (mx - 1), i = c % (mx - 1);
    std::size_t k0 = j * mx + i, k1 = k0 + 1, k2 = k0 + mx + 1, k3 = k0 + mx;
    double wm = 0.25 * (Wv[k0] + Wv[k1] + Wv[k2] + Wv[k3]);
    std::uint32_t colour = uniform ? c_lo : blend_colour(c_lo, c_hi, wm + 0.5);
    if (shaded) {
      // The facet's normal from its diagonals.
      double a[3] = {U[i + 1] - U[i], V[j + 1] - V[j], Wv[k2] - Wv[k0]};
      double b[3] = {U[i] - U[i + 1], V[j + 1] - V[j], Wv[k3] - Wv[k1]};
      double nrm[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
      double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
      double dot = len > 0 ? std::fabs(nrm[0] * L[0] + nrm[1] * L[1] + nrm[2] * L[2]) / len : 1;
      colour = shade(colour, 0.45 + 0.55 * dot);
    }
    face.colour = colour;
    face.pts = {P[k0], P[k1], P[k2], P[k3]};
    append(face);
    if (with_lattice || variable) {
      edge.colour = variable ? shade(colour, 0.6) : lattice;
      edge.pts = {P[k0], P[k1], P[k2], P[k3], P[k0]};
      append(edge);
    }
  }
}

}  // namespace ui
