// Presentation graphics: data units inside the presentation area, data sets
// drawn as lines or marks, nice-number scales, titles, labels, keys and the
// border, all built from the kit's primitives.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_pg_scale.h"
#include "utilities/string_utilities.h"

namespace ui {

namespace detail {

namespace {

PlotSettings& plot() { return gs().plot; }

// Set numbers count from 1, and the list grows on demand with default styles: set 3 on a one-entry
// list adds entries 2 and 3. Numbers below 1 mean set 1, and those above 4096 share entry 4096,
// which bounds the list. The reference holds only until a later call grows or reassigns the list.
SetStyle& set_style(int set) {
  auto& sets = plot().sets;
  std::size_t k = set >= 1 ? static_cast<std::size_t>(set) : 1;
  if (k > 4096) k = 4096;
  if (sets.size() < k) sets.resize(k);
  return sets[k - 1];
}

// Drops every blank, not just those at the ends, so "t n" and "TN" read alike.
std::string upper_trimmed(const std::string& s) {
  std::string out;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char c : s)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The presentation area on the target in its own orientation: the device
// positions of its left, right, bottom and top edges.
struct PgFrame {
  float xl, xr, yb, yt;
};

// Two nested areas: ax/ay are fractions of the target, px/py are fractions of that area. Device y
// grows downward, so heights are taken from h: with h = 400, ay1 = 0, ay2 = 1 and py1 = 0.25, yb
// is 400 + 0.25 * (0 - 400) = 300. Limits given in reverse stay reversed, which is why callers
// take min and max of the edges.
PgFrame pg_frame(int w, int h) {
  const auto& g = gs();
  float x1 = g.ax1 * w, x2 = g.ax2 * w, yb = h - g.ay1 * h, yt = h - g.ay2 * h;
  return {x1 + g.px1 * (x2 - x1), x1 + g.px2 * (x2 - x1), yb + g.py1 * (yt - yb),
          yb + g.py2 * (yt - yb)};
}

GPoint data_to_device(const PgFrame& f, float x, float y) {
  const auto& g = gs();
  return {f.xl + unit_fraction(x, g.dxl, g.dxr) * (f.xr - f.xl),
          f.yb + unit_fraction(y, g.dyb, g.dyt) * (f.yt - f.yb)};
}

// The same for many points: device = offset + scale * data, each axis.
struct DataMap {
  float ox, sx, oy, sy;
  // Works out scale and offset once, so each point costs one multiplication and one addition per
  // axis. With edges 100 and 300 and units 10 to 20, sx is 20 and ox is 100 - 20 * 10 = -100, so x
  // = 15 lands at 200.
  explicit DataMap(const PgFrame& f) {
    const auto& g = gs();
    GPoint o = data_to_device(f, g.dxl, g.dyb);
    float dx = g.dxr - g.dxl, dy = g.dyt - g.dyb;
    // A range of zero or non-finite width has no usable scale; scale 0 with the middle as offset
    // avoids the division and puts finite values at the centre of the area.
    bool flat_x = dx == 0.f || !std::isfinite(dx), flat_y = dy == 0.f || !std::isfinite(dy);
    sx = flat_x ? 0.f : (f.xr - f.xl) / dx;
    sy = flat_y ? 0.f : (f.yt - f.yb) / dy;
    ox = flat_x ? 0.5f * (f.xl + f.xr) : o.x - sx * g.dxl;
    oy = flat_y ? 0.5f * (f.yb + f.yt) : o.y - sy * g.dyb;
  }
  // The first n points (fewer when x or y is shorter) into out. The points
  // are written once: a curve of a series can hold millions of them.
  void apply(std::span<const float> x, std::span<const float> y, std::size_t n,
             std::vector<GPoint>& out) const {
    n = std::min(n, std::min(x.size(), y.size()));
    // Sized before data() is taken, because resizing can move the storage.
    out.resize(n);
    GPoint* o = out.data();
    const float* px = x.data();
    const float* py = y.data();
    for (std::size_t i = 0; i < n; ++i) o[i] = {ox + sx * px[i], oy + sy * py[i]};
  }
};

// The plot's nvalues is a cap, and 0 means no cap: with 100 x and 80 y values, nvalues = 50 gives
// 50 and nvalues = 0 gives 80.
std::size_t value_count(std::span<const float> x, std::span<const float> y) {
  std::size_t n = std::min(x.size(), y.size());
  int nv = plot().nvalues;
  if (nv > 0) n = std::min(n, static_cast<std::size_t>(nv));
  return n;
}

void line_prim(Role role, GPoint a, GPoint b) {
  Primitive p = make_prim(PrimType::Polyline, role);
  p.fill = FillOutline;
  p.line_type = 0;
  p.pts = {a, b};
  append(std::move(p));
}

// One percent of the target's height but at least 3 pixels, so ticks stay visible on small
// targets: 200 gives 3, 800 gives 8.
float tick_length(int h) { return std::max(3.f, 0.01f * static_cast<float>(h)); }

}  // namespace

// Builds the text but leaves appending to the caller. The font size is kept as a fraction of the
// target and becomes pixels here: font_h = 0.03 on a height of 600 gives 18. Align 0 starts the
// text at the point, 1 centres it and 2 ends it there; trailing blanks are cut so that they do not
// shift centred or right-aligned text.
Primitive text_prim(Role role, const GPoint& at, const std::string& text, int align, float angle) {
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  Primitive p = make_prim(PrimType::Text, role);
  p.pts = {at};
  p.text = string_utilities::rtrim(text);
  p.font_family = g.font_family;
  p.font_style = g.font_style;
  p.char_width = g.font_w * static_cast<float>(w);
  p.char_height = g.font_h * static_cast<float>(h);
  p.align = align;
  p.angle = angle;
  return p;
}

// Mixes each channel by itself; red sits in the low byte, green above it, then blue. A channel
// going from 0 to 255 at t = 0.25 becomes 63.75, rounded to 64. Values of t outside 0..1 give the
// nearer end colour.
std::uint32_t blend_colour(std::uint32_t c0, std::uint32_t c1, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return static_cast<std::uint32_t>(mix(red_of(c0), red_of(c1)) +
                                    256 * mix(green_of(c0), green_of(c1)) +
                                    65536 * mix(blue_of(c0), blue_of(c1)));
}

// Only looks, unlike set_style: a set that has no entry gives 0 and the list is not grown.
std::uint32_t set_colour(int set) {
  const auto& sets = gs().plot.sets;
  if (set < 1 || static_cast<std::size_t>(set) > sets.size()) return 0;
  return sets[static_cast<std::size_t>(set) - 1].primary;
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Areas and units

void ipgarea(float x1, float y1, float x2, float y2) {
  // Stored as fractions and turned into pixels when something is drawn, so a change affects later
  // primitives and not those already appended.
  auto& g = gs();
  g.px1 = x1;
  g.py1 = y1;
  g.px2 = x2;
  g.py2 = y2;
}

// Anything but P, in either case, switches the clipping off.
void ipgcliprectangle(const std::string& code) { gs().clip_pg = upper_trimmed(code) == "P"; }

void ipgunits(float xleft, float ybottom, float xright, float ytop) {
  auto& g = gs();
  g.dxl = xleft;
  g.dyb = ybottom;
  g.dxr = xright;
  g.dyt = ytop;
}

void ipgunitsz(float zmin, float zmax) {
  gs().dzmin = zmin;
  gs().dzmax = zmax;
}

// Goes from data units to a fraction of the presentation area, then of the graphics area, then to
// its units. With px1 = 0.2, px2 = 0.8 and units 0 to 100, a point a quarter along the data range
// gives 0.2 + 0.25 * 0.6 = 0.35, so gx = 35.
void ipgunitstogrunits(float x, float y, float& gx, float& gy) {
  const auto& g = gs();
  float fx = g.px1 + unit_fraction(x, g.dxl, g.dxr) * (g.px2 - g.px1);
  float fy = g.py1 + unit_fraction(y, g.dyb, g.dyt) * (g.py2 - g.py1);
  gx = g.ul + fx * (g.ur - g.ul);
  gy = g.ub + fy * (g.ut - g.ub);
}

// Undoes ipgunitstogrunits step by step in reverse order: 35 gives 0.35, then (0.35 - 0.2) / 0.6 =
// 0.25 of the data range.
void ipgunitsfromgrunits(float gx, float gy, float& x, float& y) {
  const auto& g = gs();
  float fx = unit_fraction(unit_fraction(gx, g.ul, g.ur), g.px1, g.px2);
  float fy = unit_fraction(unit_fraction(gy, g.ub, g.ut), g.py1, g.py2);
  x = g.dxl + fx * (g.dxr - g.dxl);
  y = g.dyb + fy * (g.dyt - g.dyb);
}

// ---------------------------------------------------------------------------
// Data sets

void ipgnewplot1(int type, int nsets, int nvalues, int code, int code2) {
  // Puts all set styles back to their defaults and makes the plot flat again, so styles, markers,
  // rotation and elevation have to be given after this call. Units, area and scale angles stay as
  // they were.
  auto& p = plot();
  p.type = type;
  p.nsets = std::max(1, nsets);
  p.nvalues = std::max(0, nvalues);
  // The same limit of 4096 entries as in set_style.
  p.sets.assign(static_cast<std::size_t>(std::min(p.nsets, 4096)), SetStyle{});
  pg3d_reset();
}

// NoValue leaves an attribute as it is, so a style can be built up over several calls. A negative
// line type hides the set's line, and any fill other than FillOutline counts as solid.
void ipgstyle(int set, int line_type, int fill, int v3, int primary, int secondary) {
  SetStyle& s = set_style(set);
  if (line_type != NoValue) s.line_type = line_type;
  if (fill != NoValue) s.fill = fill == FillOutline ? FillOutline : FillSolid;
  if (primary != NoValue) s.primary = static_cast<std::uint32_t>(primary) & 0xFFFFFFu;
  if (secondary != NoValue) {
    s.secondary = static_cast<std::uint32_t>(secondary) & 0xFFFFFFu;
    // A flag of its own is needed because 0 is a valid colour; without a secondary colour the
    // marks take the primary one.
    s.has_secondary = true;
  }
}

void ipgmarker(int set, int symbol) { set_style(set).marker = symbol; }

namespace {

// The device points of the values last mapped. A data set is drawn as marks
// and then as a line through the same values: the second maps nothing and
// shares the first one's points. The values are compared with a copy of
// those mapped, so values changed in place are mapped anew.
struct LastMapped {
  float ox = 0.f, sx = 0.f, oy = 0.f, sy = 0.f;
  std::vector<float> x, y;
  Points pts;
};

// Holds a single entry, so only draws that follow each other share points; mapping another curve
// in between replaces it.
LastMapped& last_mapped() {
  static LastMapped m;
  return m;
}

// Compares bytes, so a NaN matches its own copy, which == would not. Zeros of different sign count
// as different, which only costs a new mapping. The span a must hold at least n values.
bool same_values(std::span<const float> a, const std::vector<float>& b, std::size_t n) {
  return b.size() == n && std::memcmp(a.data(), b.data(), n * sizeof(float)) == 0;
}

// The device points of the first n values: those of the last call when the
// map and the values are the same.
Points map_points(const DataMap& map, std::span<const float> x, std::span<const float> y,
                  std::size_t n) {
  // Cut first, because same_values and the copies below read n values from both spans.
  n = std::min(n, std::min(x.size(), y.size()));
  LastMapped& last = last_mapped();
  // The cheap comparisons stand first, so the values are compared only when count and map already
  // agree.
  if (last.pts.size() == n && last.ox == map.ox && last.sx == map.sx && last.oy == map.oy &&
      last.sy == map.sy && same_values(x, last.x, n) && same_values(y, last.y, n))
    return last.pts;
  // Mapped into new Points instead of last.pts, since a primitive drawn earlier may share those.
  Points pts;
  map.apply(x, y, n, pts.edit());
  last.ox = map.ox;
  last.sx = map.sx;
  last.oy = map.oy;
  last.sy = map.sy;
  last.x.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  last.y.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
  last.pts = pts;
  return pts;
}

}  // namespace

// Draws set 1 as marks; a single value is enough, while ipgxypairs needs two for a line.
void ipgscatterplot(std::span<const float> x, std::span<const float> y) {
  const SetStyle& s = set_style(1);
  if (s.marker == MarkerNone) return;
  int w = 0, h = 0;
  target_size(w, h);
  std::size_t n = value_count(x, y);
  if (n == 0) return;
  Primitive p = make_prim(PrimType::Marker, Role::Marks);
  p.colour = s.has_secondary ? s.secondary : s.primary;
  p.fill = s.fill;
  p.marker = s.marker;
  // Marks scale with the current font height, not with the data units.
  p.marker_size = gs().font_h * static_cast<float>(h);
  p.line_type = 0;
  p.pts = map_points(DataMap(pg_frame(w, h)), x, y, n);
  append(std::move(p));
}

void ipgxypairs(std::span<const float> x, std::span<const float> y) {
  const SetStyle& s = set_style(1);
  if (s.line_type < 0) return;
  int w = 0, h = 0;
  target_size(w, h);
  std::size_t n = value_count(x, y);
  if (n < 2) return;
  Primitive p = make_prim(PrimType::Polyline, Role::Curve);
  p.colour = s.primary;
  p.line_type = s.line_type;
  p.fill = FillOutline;
  p.pts = map_points(DataMap(pg_frame(w, h)), x, y, n);
  append(std::move(p));
}

// ---------------------------------------------------------------------------
// Scales

void ipgxscaleangle(float angle, float) { plot().xscale_angle = angle; }
// Read when the numbers are written, so it has to be set before the scale is drawn.
void ipgyscaleangle(float angle, float) { plot().yscale_angle = angle; }

// Both values are in data units. The larger one places the axis, and their order gives the ticks'
// direction: y1 below y2 points them down, otherwise up. The tick length does not depend on them.
void ipgxtickpos1(float y1, float y2) {
  auto& p = plot();
  p.xtick_given = true;
  p.xtick_y1 = y1;
  p.xtick_y2 = y2;
}

namespace {

// What every scale starts from: its options, the target and the area.
struct ScaleStart {
  bool ticks = false, numbers = false;
  int w = 0, h = 0;
  PgFrame f{};
  explicit ScaleStart(const std::string& options) {
    std::string o = upper_trimmed(options);
    ticks = o.find('T') != std::string::npos;
    numbers = o.find('N') != std::string::npos;
    target_size(w, h);
    f = pg_frame(w, h);
  }
};

}  // namespace

// Leaves its depth in xscale_depth, which ipgxlabel uses to stand clear of the numbers, so the
// scale comes before the label.
void ipgxscale(const std::string& options) {
  if (pg3d_active()) return pg3d_scale(0, options);
  const ScaleStart sc(options);
  const bool ticks = sc.ticks, numbers = sc.numbers;
  const int h = sc.h;
  const PgFrame& f = sc.f;
  const auto& g = gs();
  auto& ps = plot();
  // The axis line: the bottom of the area unless ipgxtickpos1 placed it.
  float yaxis = std::max(f.yb, f.yt);
  bool outward = true;
  if (ps.xtick_given) {
    float lo = std::min(g.dyb, g.dyt), hi = std::max(g.dyb, g.dyt);
    // Clamped to the units so that the axis cannot leave the area: with units 0 to 10, a given 12
    // puts it at 10.
    float yv = std::clamp(std::max(ps.xtick_y1, ps.xtick_y2), lo, hi);
    yaxis = data_to_device(f, g.dxl, yv).y;
    outward = ps.xtick_y1 < ps.xtick_y2;
  }
  float len = tick_length(h);
  float ch = g.font_h * static_cast<float>(h);
  ScaleTicks st = nice_ticks(g.dxl, g.dxr);
  float bottom = std::max(f.yb, f.yt);
  for (double v : st.values) {
    float x = data_to_device(f, static_cast<float>(v), g.dyb).x;
    if (ticks) line_prim(Role::XScale, {x, yaxis}, {x, outward ? yaxis + len : yaxis - len});
    if (numbers) {
      // The numbers stay below the area even when the axis is placed inside it. With bottom = 300,
      // len = 4 and ch = 20, their centre is at 300 + 4 + 16 = 320.
      float ynum = std::max(yaxis, bottom) + (ticks && outward ? len : 0.f) + 0.8f * ch;
      append(text_prim(Role::XScale, {x, ynum}, scale_number(v, st), 1, ps.xscale_angle));
    }
  }
  float depth = (ticks && outward ? len : 0.f) + (numbers ? 1.4f * ch : 0.f);
  ps.xscale_depth = std::max(0.f, std::max(yaxis, bottom) - bottom + depth);
}

// Records the room taken by ticks and the longest number in yscale_width, from which ipgylabelleft
// finds its place; draw the scale before the label. Ticks of 4, five characters and cw = 8 give 4
// + 5.5 * 8 = 48.
void ipgyscaleleft(const std::string& options) {
  if (pg3d_active()) return pg3d_scale(1, options);
  const ScaleStart sc(options);
  const bool ticks = sc.ticks, numbers = sc.numbers;
  const int w = sc.w, h = sc.h;
  const PgFrame& f = sc.f;
  const auto& g = gs();
  auto& ps = plot();
  float xaxis = std::min(f.xl, f.xr);
  float len = tick_length(h);
  float cw = g.font_w * static_cast<float>(w);
  ScaleTicks st = nice_ticks(g.dyb, g.dyt);
  std::size_t widest = 0;
  for (double v : st.values) {
    float y = data_to_device(f, g.dxl, static_cast<float>(v)).y;
    if (ticks) line_prim(Role::YScale, {xaxis, y}, {xaxis - len, y});
    if (numbers) {
      std::string t = scale_number(v, st);
      widest = std::max(widest, t.size());
      float xnum = xaxis - (ticks ? len : 0.f) - 0.5f * cw;
      append(text_prim(Role::YScale, {xnum, y}, t, 2, ps.yscale_angle));
    }
  }
  ps.yscale_width =
      (ticks ? len : 0.f) + (numbers ? (0.5f + static_cast<float>(widest)) * cw : 0.f);
}

// ---------------------------------------------------------------------------
// Titles and labels

namespace {

// Sets x and returns the matching alignment for text_prim. Only the first letter counts, and an
// empty or unknown code centres.
int justify(const std::string& just, const PgFrame& f, float& x) {
  std::string j = upper_trimmed(just);
  float left = std::min(f.xl, f.xr), right = std::max(f.xl, f.xr);
  if (!j.empty() && j[0] == 'L') {
    x = left;
    return 0;
  }
  if (!j.empty() && j[0] == 'R') {
    x = right;
    return 2;
  }
  x = 0.5f * (left + right);
  return 1;
}

// A text justified to the area: above it (the title) or below the X
// scale (the X label).
void justified_text(Role role, const std::string& text, const std::string& just, bool above) {
  int w = 0, h = 0;
  target_size(w, h);
  PgFrame f = pg_frame(w, h);
  float x = 0.f;
  int align = justify(just, f, x);
  float ch = gs().font_h * static_cast<float>(h);
  float y = above ? std::min(f.yb, f.yt) - 1.0f * ch
                  : std::max(f.yb, f.yt) + plot().xscale_depth + 0.8f * ch;
  append(text_prim(role, {x, y}, text, align, 0.f));
}

}  // namespace

void ipgtitle(const std::string& text, const std::string& just) {
  justified_text(Role::Title, text, just, true);
}

void ipgxlabel(const std::string& text, const std::string& just) {
  if (pg3d_active()) return pg3d_label(0, text, just);
  justified_text(Role::XLabel, text, just, false);
}

// Letters may come in any order, the last of each kind wins and unknown ones are ignored. The
// defaults are centred and turned to read upwards.
void ipgylabelleft(const std::string& text, const std::string& code) {
  if (pg3d_active()) return pg3d_label(1, text, code);
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  PgFrame f = pg_frame(w, h);
  std::string c = upper_trimmed(code);
  char place = 'C', writing = '9';
  for (char k : c) {
    if (k == 'T' || k == 'C' || k == 'B') place = k;
    if (k == 'V' || k == 'R' || k == '9') writing = k;
  }
  float top = std::min(f.yb, f.yt), bottom = std::max(f.yb, f.yt);
  float ch = g.font_h * static_cast<float>(h), cw = g.font_w * static_cast<float>(w);
  float left = std::min(f.xl, f.xr) - plot().yscale_width;
  std::string t = string_utilities::rtrim(text);
  if (writing == 'V') {
    // Upright letters one under the other.
    float x = left - 0.9f * cw;
    // Each letter takes one character height. Four letters at ch = 20 need 80; centred between 100
    // and 300 they start at 160, with letter centres at 170, 190, 210 and 230.
    float total = ch * static_cast<float>(t.size());
    float y0 = place == 'T'   ? top
               : place == 'B' ? bottom - total
                              : 0.5f * (top + bottom) - 0.5f * total;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // A blank draws nothing but keeps its slot, since the position comes from i.
      if (t[i] == ' ') continue;
      append(text_prim(Role::YLabel, {x, y0 + (static_cast<float>(i) + 0.5f) * ch},
                       std::string(1, t[i]), 1, 0.f));
    }
    return;
  }
  float x = left - 0.8f * ch;
  float angle = writing == 'R' ? -90.f : 90.f;
  int align = 1;
  float y = 0.5f * (top + bottom);
  // Text reading upwards ends at the top edge (align 2), while text reading downwards begins there
  // (align 0); at the bottom edge it is the other way round.
  if (place == 'T') {
    y = top;
    align = writing == 'R' ? 0 : 2;
  } else if (place == 'B') {
    y = bottom;
    align = writing == 'R' ? 2 : 0;
  }
  append(text_prim(Role::YLabel, {x, y}, t, align, angle));
}

// ---------------------------------------------------------------------------
// Border and keys

void ipgborder() {
  int w = 0, h = 0;
  target_size(w, h);
  PgFrame f = pg_frame(w, h);
  Primitive p = make_prim(PrimType::Rect, Role::Border);
  p.fill = FillOutline;
  p.line_type = 0;
  // Minimum and maximum put the upper left corner first even when the area's limits are reversed.
  p.pts = {{std::min(f.xl, f.xr), std::min(f.yb, f.yt)},
           {std::max(f.xl, f.xr), std::max(f.yb, f.yt)}};
  append(std::move(p));
}

// Draws a swatch two characters wide, centred on the point's height, with the text one character
// beyond it: at.x = 100 and cw = 8 give a box from 100 to 116 and text from 124.
void ipgkeysingle(int set, float x, float y, const std::string& text) {
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  const SetStyle& s = set_style(set);
  GPoint at = to_device(w, h, x, y);
  float ch = g.font_h * static_cast<float>(h), cw = g.font_w * static_cast<float>(w);
  Primitive box = make_prim(PrimType::Rect, Role::Key);
  box.colour = s.primary;
  box.fill = s.fill;
  box.line_type = 0;
  box.pts = {{at.x, at.y - 0.35f * ch}, {at.x + 2.f * cw, at.y + 0.35f * ch}};
  append(std::move(box));
  append(text_prim(Role::Key, {at.x + 3.f * cw, at.y}, text, 0, 0.f));
}

}  // namespace ui
