// The kit's drawing: the graphics state, targets and bitmaps, and the
// primitives that the igr and wgr operations append to the selected target's
// picture.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_hardcopy_internal.h"
#include "utilities/string_utilities.h"

namespace ui {

namespace detail {

namespace {

// The inspection functions return references, so an unknown handle needs an object that outlives
// the call; this one static surface serves them all and must stay empty.
Surface& empty_surface() {
  static Surface s;
  return s;
}

// Records the selected window for flush_dirty_windows. Bitmaps and dialog fields are left out
// because only windows are reported to the front, and a handle is listed once however many
// primitives are drawn between two flushes.
void mark_dirty() {
  auto& m = model();
  if (m.target_code != 1) return;
  auto& d = m.dirty_windows;
  if (std::find(d.begin(), d.end(), m.target_handle) == d.end()) d.push_back(m.target_handle);
}

// Copies that still share their vector are equal without a look at the points. Two lists that were
// never filled do not count as sharing, but they pass the size test and compare equal. The sizes
// must be compared first, as std::equal reads b for as long as a lasts.
bool same_points(const Points& a, const Points& b) {
  if (a.shares(b)) return true;
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const GPoint& p, const GPoint& q) { return p.x == q.x && p.y == q.y; });
}

// Two primitives that paint the same pixels.
bool same_drawing(const Primitive& a, const Primitive& b) {
  // The role is left out on purpose of the comparison, since it does not change the pixels. Floats
  // are compared exactly, so a shape cancels only when it is drawn again with the same state and
  // coordinates.
  return a.type == b.type && a.colour == b.colour && a.line_type == b.line_type &&
         a.line_width == b.line_width && a.fill == b.fill && a.xor_mode == b.xor_mode &&
         a.clipped == b.clipped && a.clip_lo.x == b.clip_lo.x && a.clip_lo.y == b.clip_lo.y &&
         a.clip_hi.x == b.clip_hi.x && a.clip_hi.y == b.clip_hi.y && a.text == b.text &&
         a.font_family == b.font_family && a.font_style == b.font_style &&
         a.char_width == b.char_width && a.char_height == b.char_height && a.align == b.align &&
         a.angle == b.angle && a.angle0 == b.angle0 && a.sweep == b.sweep && a.marker == b.marker &&
         a.marker_size == b.marker_size && same_points(a.pts, b.pts);
}

DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
  DeviceRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet become one of zero size, not an inverted one: 0..10 and 20..30
  // give left 20 and right 10, and right is then raised to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

DeviceRect normalised(float x1, float y1, float x2, float y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

GraphicsState& gs() {
  static GraphicsState s;
  return s;
}

void target_size(int& w, int& h) {
  Surface* s = target_surface();
  w = s ? s->pic.width : 0;
  h = s ? s->pic.height : 0;
}

// Area fractions run bottom-up and pixels downwards, hence h minus the value. With h = 100, ay1 =
// 0.25 and ay2 = 0.75 give 75 and 25, which normalised turns into top 25 and bottom 75.
DeviceRect graphics_area_px(int w, int h) {
  const auto& g = gs();
  return normalised(g.ax1 * w, h - g.ay1 * h, g.ax2 * w, h - g.ay2 * h);
}

DeviceRect pg_area_px(int w, int h) {
  const auto& g = gs();
  // The graphics area in its own orientation (left/bottom as given).
  float x1 = g.ax1 * w, x2 = g.ax2 * w, yb = h - g.ay1 * h, yt = h - g.ay2 * h;
  // The inner fractions are applied before the corners are sorted, so an area given right to left
  // or top to bottom mirrors its contents too. With yb = 100 and yt = 0, py1 = 0.2 lands at pixel
  // 80.
  return normalised(x1 + g.px1 * (x2 - x1), yb + g.py1 * (yt - yb), x1 + g.px2 * (x2 - x1),
                    yb + g.py2 * (yt - yb));
}

float unit_fraction(float v, float lo, float hi) {
  float d = hi - lo;
  // A zero, infinite or NaN range gives the middle instead of a division that would spread bad
  // coordinates. A reversed range is fine: lo = 10, hi = 0 and v = 10 give 0.
  if (d == 0.f || !std::isfinite(d)) return 0.5f;
  return (v - lo) / d;
}

// Nothing is clamped, so positions outside the units land outside the area and only clipping hides
// them. On a 200 pixel wide target with the full area and units 0..10, ux = 5 gives pixel 100.
GPoint to_device(int w, int h, float ux, float uy) {
  const auto& g = gs();
  float x1 = g.ax1 * w, x2 = g.ax2 * w, yb = h - g.ay1 * h, yt = h - g.ay2 * h;
  return {x1 + unit_fraction(ux, g.ul, g.ur) * (x2 - x1),
          yb + unit_fraction(uy, g.ub, g.ut) * (yt - yb)};
}

// Copies the state into the primitive, so later changes of colour, width or area do not touch what
// is already drawn. Font, marker and angles are not set here; callers that need them fill them in.
Primitive make_prim(PrimType t, Role role) {
  const auto& g = gs();
  Primitive p;
  p.type = t;
  p.role = role;
  p.colour = g.colour;
  p.line_type = g.line_type;
  p.line_width = std::max(1.f, g.line_width);
  p.fill = g.fill;
  p.xor_mode = g.xor_mode;
  // Only curves and marks obey the presentation-graphics clip; titles, scales and labels stand
  // outside that area and would vanish if they did.
  bool data = role == Role::Curve || role == Role::Marks;
  if (g.clip_area || (data && g.clip_pg)) {
    int w = 0, h = 0;
    target_size(w, h);
    // Starts from a practically unbounded rectangle, so that either clip can be applied alone or
    // both together.
    DeviceRect r{-1e30f, -1e30f, 1e30f, 1e30f};
    if (g.clip_area) r = intersect(r, graphics_area_px(w, h));
    if (data && g.clip_pg) r = intersect(r, pg_area_px(w, h));
    p.clipped = true;
    p.clip_lo = {r.left, r.top};
    p.clip_hi = {r.right, r.bottom};
  }
  return p;
}

void append(Primitive p) {
  Surface* s = target_surface();
  if (!s) return;
  // The capture comes before the exclusive-or test, so it receives both drawings of a pair that
  // cancels in the picture.
  if (hardcopy_capturing()) hardcopy_capture(p, s->pic.width, s->pic.height);
  auto& prims = s->pic.prims;
  // Only the last primitive is compared. A shape drawn again after something else is appended as
  // usual, and the two then cancel in the pixels, not in the list.
  if (p.xor_mode && !prims.empty() && same_drawing(prims.back(), p)) {
    // Drawn again in exclusive-or: the two cancel. When the first is already
    // on the image, painting the second restores the pixels under it.
    if (s->rendered == prims.size()) {
      // Here the earlier shape is already painted, so the image needs the second pass before the
      // list shrinks; rendered must then follow the list, or it would count a primitive that is
      // gone.
      std::vector<Primitive> one{std::move(p)};
      if (!s->img.isNull()) s->paint(one, 0);
      prims.pop_back();
      s->rendered = prims.size();
    } else {
      prims.pop_back();
    }
    ++s->changes;
    // The count must not exceed the list, which has just lost its last entry.
    s->put_count = std::min(s->put_count, prims.size());
    mark_dirty();
    return;
  }
  prims.push_back(std::move(p));
  ++s->changes;
  mark_dirty();
}

// Looks the target up afresh on each call, so a destroyed bitmap or closed window gives null and
// append drops the drawing. Window 0 has a fallback entry, so drawing on the root does not depend
// on find_window knowing it.
Surface* target_surface() {
  auto& m = model();
  if (m.target_code == 2) {
    auto it = m.bitmaps.find(m.target_handle);
    return it == m.bitmaps.end() ? nullptr : &it->second;
  }
  if (m.target_code == 3) return nullptr;
  Window* w = find_window(m.target_handle);
  if (!w && m.target_handle == 0) w = &m.windows[0];
  return w ? &w->surface : nullptr;
}

void reset_graphics_state() { gs() = GraphicsState{}; }

void flush_dirty_windows() {
  auto& m = model();
  // The list is taken away before the front is called, so a window marked dirty during
  // surface_changed goes onto the new list and does not disturb this loop.
  auto dirty = std::move(m.dirty_windows);
  m.dirty_windows.clear();
  for (int h : dirty)
    if (Window* w = find_window(h)) m.front->surface_changed(*w);
}

// The inverse of to_device for the same size, area and units: with width 200, the full area and
// units 0..10, px = 50 gives 0.25 and so 2.5. An area of no width gives the middle of the units.
GPoint device_to_user_in(int w, int h, float px, float py) {
  const auto& g = gs();
  float x1 = g.ax1 * w, x2 = g.ax2 * w, yb = h - g.ay1 * h, yt = h - g.ay2 * h;
  float fx = unit_fraction(px, x1, x2), fy = unit_fraction(py, yb, yt);
  return {g.ul + fx * (g.ur - g.ul), g.ub + fy * (g.ut - g.ub)};
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Targets and bitmaps

void igrselect(int code, int handle) {
  auto& m = model();
  // 3: a picture field of the current dialog (only bitmaps are put there).
  m.target_code = code == 2 ? 2 : code == 3 ? 3 : 1;
  m.target_handle = handle;
}

void wbitmapcreate(int& handle, int width, int height) {
  auto& m = model();
  handle = m.next_bitmap++;
  Surface& s = m.bitmaps[handle];
  s.resize(width, height);
}

void wbitmapdestroy(int& handle) {
  auto& m = model();
  // The target stays a bitmap with a handle that none has, so drawing is dropped until the next
  // igrselect.
  if (m.target_code == 2 && m.target_handle == handle) m.target_handle = -1;
  m.bitmaps.erase(handle);
  handle = 0;
}

void wbitmapput(int handle, int option1, int option2) {
  auto& m = model();
  auto it = m.bitmaps.find(handle);
  if (it == m.bitmaps.end()) return;
  if (m.target_code == 3) {
    put_field_picture(m.target_handle, it->second);
    return;
  }
  if (m.target_code != 1) return;
  Window* w = find_window(m.target_handle);
  if (!w) return;
  Surface& b = it->second;
  // The bitmap's image must catch up with its primitives before the window takes both over.
  b.render_pending();
  w->surface.put(b);
  mark_dirty();
}

// The window is not marked dirty, because what it shows stays the same.
void wbitmapletgo() {
  auto& m = model();
  if (m.target_code != 1) return;
  if (Window* w = find_window(m.target_handle)) w->surface.let_go();
}

// ---------------------------------------------------------------------------
// Graphics state

void igrarea(float x1, float y1, float x2, float y2) {
  auto& g = gs();
  g.ax1 = x1;
  g.ay1 = y1;
  g.ax2 = x2;
  g.ay2 = y2;
  g.clip_area = false;
}

void igrviewport(float x1, float y1, float x2, float y2) {
  // The order matters: igrarea switches the clip off, so it has to be set afterwards.
  igrarea(x1, y1, x2, y2);
  gs().clip_area = true;
}

// Affects later conversions only, as stored primitives already hold pixels. Left may exceed right,
// which mirrors the axis.
void igrunits(float left, float bottom, float right, float top) {
  auto& g = gs();
  g.ul = left;
  g.ub = bottom;
  g.ur = right;
  g.ut = top;
}

void igrcolourmodel(int model_code) { gs().colour_model = model_code; }

void igrpalette(int index, int rgb) {
  if (index >= 0 && index < 256) gs().palette[index] = static_cast<std::uint32_t>(rgb) & 0xFFFFFFu;
}

void igrareaclear() {
  int w = 0, h = 0;
  target_size(w, h);
  Surface* s = target_surface();
  if (!s) return;
  const auto& g = gs();
  DeviceRect a = graphics_area_px(w, h);
  bool whole = a.left <= 0.f && a.right >= w && a.top <= 0.f && a.bottom >= h;
  if (whole) {
    // Nothing drawn before can show through: the picture starts again.
    s->pic.prims.clear();
    // rendered and put_count index the list just emptied, so both restart with it. The change
    // counter only grows; a full clear adds to it here and again in append.
    s->rendered = 0;
    ++s->changes;
    s->put_count = 0;
  }
  // Built without make_prim, so the current clip, exclusive-or mode and fill cannot alter the
  // background.
  Primitive p;
  p.type = PrimType::Clear;
  p.colour = g.palette[0];
  p.fill = FillSolid;
  p.pts = {{a.left, a.top}, {a.right, a.bottom}};
  append(std::move(p));
}

void igrcolourn(int rgb) { gs().colour = static_cast<std::uint32_t>(rgb) & 0xFFFFFFu; }

void igrcolour(const std::string& name) {
  std::string n;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char c : name)
    if (c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Red is the lowest byte, so red is 0x0000FF and blue 0xFF0000, the reverse of the usual web
  // order.
  static const std::pair<const char*, int> names[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0x0000FF},  {"green", 0x00FF00},
      {"blue", 0xFF0000},  {"yellow", 0x00FFFF}, {"cyan", 0xFFFF00}, {"magenta", 0xFF00FF},
      {"grey", 0x808080},  {"gray", 0x808080},
  };
  for (auto& [k, v] : names)
    if (n == k) gs().colour = static_cast<std::uint32_t>(v);
}

void igrfillpattern(int pattern, int density, int angle) {
  gs().fill = pattern == FillOutline ? FillOutline : FillSolid;
}

void igrlinewidth(float width) { gs().line_width = width; }
void igrlinetype(int type) { gs().line_type = type; }
void igrplotmode2(int mode) { gs().xor_mode = mode == 3; }

// ---------------------------------------------------------------------------
// Primitives

void igrmoveto(float x, float y) {
  // The pen is kept in graphics units, so changing the units or area before igrlineto moves the
  // start of the line.
  gs().penx = x;
  gs().peny = y;
}

void igrlineto(float x, float y) {
  int w = 0, h = 0;
  target_size(w, h);
  auto& g = gs();
  Primitive p = make_prim(PrimType::Polyline);
  p.pts = {to_device(w, h, g.penx, g.peny), to_device(w, h, x, y)};
  append(std::move(p));
  // The pen advances even when there is no target and the segment was dropped.
  g.penx = x;
  g.peny = y;
}

void igrpolyline(std::span<const float> x, std::span<const float> y) {
  int w = 0, h = 0;
  target_size(w, h);
  // Surplus values in the longer list are ignored, and fewer than two points draw nothing.
  std::size_t n = std::min(x.size(), y.size());
  if (n < 2) return;
  Primitive p = make_prim(PrimType::Polyline);
  p.pts.reserve(n);
  for (std::size_t i = 0; i < n; ++i) p.pts.push_back(to_device(w, h, x[i], y[i]));
  append(std::move(p));
}

void igrrectangle(float x1, float y1, float x2, float y2) {
  int w = 0, h = 0;
  target_size(w, h);
  Primitive p = make_prim(PrimType::Rect);
  GPoint a = to_device(w, h, x1, y1), b = to_device(w, h, x2, y2);
  // Y runs the other way in pixels, so the corners are sorted to keep pts[0] top-left whichever
  // two opposite corners are given.
  DeviceRect r = normalised(a.x, a.y, b.x, b.y);
  p.pts = {{r.left, r.top}, {r.right, r.bottom}};
  append(std::move(p));
}

namespace {

// The box of an ellipse around (x, y) with horizontal radius r (X units)
// and the vertical radius `ratio` times it in pixels.
std::vector<GPoint> ellipse_box(float x, float y, float r, float ratio) {
  // Both radii come from the X scale, so ratio 1 is round in pixels even when the X and Y units
  // differ. With 200 pixels for units 0..10, r = 1 gives rx = 20, and ratio 0.5 gives ry = 10.
  int w = 0, h = 0;
  target_size(w, h);
  GPoint c = to_device(w, h, x, y);
  GPoint e = to_device(w, h, x + std::fabs(r), y);
  float rx = std::fabs(e.x - c.x), ry = rx * std::fabs(ratio);
  return {{c.x - rx, c.y - ry}, {c.x + rx, c.y + ry}};
}

}  // namespace

void igrcircle(float x, float y, float r) { igrellipse(x, y, r, 1.f); }

void igrellipse(float x, float y, float r, float ratio) {
  Primitive p = make_prim(PrimType::Ellipse);
  p.pts = ellipse_box(x, y, r, ratio);
  append(std::move(p));
}

void igrarc(float x, float y, float r, float start, float sweep) {
  Primitive p = make_prim(PrimType::Arc);
  p.pts = ellipse_box(x, y, r, 1.f);
  // The angles are stored as given; reversed units move the centre but do not mirror the arc.
  p.angle0 = start;
  p.sweep = sweep;
  append(std::move(p));
}

void igrarrowjoin(float x1, float y1, float x2, float y2, int type) {
  int w = 0, h = 0;
  target_size(w, h);
  Primitive p = make_prim(PrimType::Arrow);
  // The order of the points is kept, since the head is drawn at the second; type has no effect.
  p.pts = {to_device(w, h, x1, y1), to_device(w, h, x2, y2)};
  append(std::move(p));
}

// ---------------------------------------------------------------------------
// Text

void wgrtextfont(int family, int style, float width, float height) {
  auto& g = gs();
  if (family >= 0) g.font_family = family;
  if (style >= 0) g.font_style = style;
  if (width >= 0.f) g.font_w = width;
  if (height >= 0.f) g.font_h = height;
}

void wgrtextorientation(int align, float angle) {
  gs().align = align;
  gs().angle = angle;
}

void wgrtextstring(float x, float y, const std::string& text) {
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  Primitive p = make_prim(PrimType::Text);
  p.pts = {to_device(w, h, x, y)};
  // Trailing blanks would count towards the width and shift centred or end-aligned text.
  p.text = string_utilities::rtrim(text);
  p.font_family = g.font_family;
  p.font_style = g.font_style;
  // Sizes become pixels of the whole target here: a height of 0.02 on 500 pixels is 10, whatever
  // the graphics area.
  p.char_width = g.font_w * static_cast<float>(w);
  p.char_height = g.font_h * static_cast<float>(h);
  p.align = g.align;
  p.angle = g.angle;
  append(std::move(p));
}

// ---------------------------------------------------------------------------
// Conversions

GPoint user_to_device(float ux, float uy) {
  int w = 0, h = 0;
  target_size(w, h);
  return to_device(w, h, ux, uy);
}

// Uses the size of the target selected now, so the right window must be selected first. Without a
// target the size is 0 and the result is the middle of the units.
GPoint device_to_user(float px, float py) {
  int w = 0, h = 0;
  target_size(w, h);
  return device_to_user_in(w, h, px, py);
}

// ---------------------------------------------------------------------------
// Inspection

const Picture& window_picture(int handle) {
  Window* w = find_window(handle);
  return w ? w->surface.pic : empty_surface().pic;
}

std::uint64_t window_changes(int handle) {
  Window* w = find_window(handle);
  return w ? w->surface.changes : 0;
}

const Picture& bitmap_picture(int handle) {
  auto& m = model();
  auto it = m.bitmaps.find(handle);
  return it == m.bitmaps.end() ? empty_surface().pic : it->second.pic;
}

const QImage& window_image(int handle) {
  Window* w = find_window(handle);
  if (!w) return empty_surface().img;
  // Painting is put off until someone needs the image, so this call can change the surface
  // although it only reads for the caller.
  w->surface.render_pending();
  return w->surface.img;
}

const QImage& bitmap_image(int handle) {
  auto& m = model();
  auto it = m.bitmaps.find(handle);
  if (it == m.bitmaps.end()) return empty_surface().img;
  it->second.render_pending();
  return it->second.img;
}

}  // namespace ui
