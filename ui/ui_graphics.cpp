// The kit's drawing: graphics state, primitives appended to the selected
// target's picture, and the raster renderer that replays pictures with
// QPainter onto the targets' images.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ui/ui_internal.h"

namespace ui {

namespace detail {

namespace {

struct GraphicsState {
  // graphics area, fractions of the target (left, bottom, right, top)
  float ax1 = 0.f, ay1 = 0.f, ax2 = 1.f, ay2 = 1.f;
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
  float font_w = 0.01f, font_h = 0.02f;  // fractions of the graphics area
  int align = 0;
  float angle = 0.f;
  // presentation-graphics area, fractions of the graphics area
  float px1 = 0.f, py1 = 0.f, px2 = 1.f, py2 = 1.f;
  bool clip_pg = false;
};

GraphicsState& gs() {
  static GraphicsState s;
  return s;
}

Surface& empty_surface() {
  static Surface s;
  return s;
}

// Size of the selected target in pixels.
void target_size(int& w, int& h) {
  Surface* s = target_surface();
  w = s ? s->pic.width : 0;
  h = s ? s->pic.height : 0;
}

struct DeviceArea {
  float x1, y1, x2, y2;  // pixels; y1 is the bottom edge (larger y)
};

DeviceArea graphics_area_px(int w, int h) {
  const auto& g = gs();
  return {g.ax1 * w, h - g.ay1 * h, g.ax2 * w, h - g.ay2 * h};
}

GPoint to_device(int w, int h, float ux, float uy) {
  const auto& g = gs();
  DeviceArea a = graphics_area_px(w, h);
  float du = g.ur - g.ul, dv = g.ut - g.ub;
  float fx = du != 0.f ? (ux - g.ul) / du : 0.f;
  float fy = dv != 0.f ? (uy - g.ub) / dv : 0.f;
  return {a.x1 + fx * (a.x2 - a.x1), a.y1 + fy * (a.y2 - a.y1)};
}

Primitive make_prim(PrimType t) {
  const auto& g = gs();
  Primitive p;
  p.type = t;
  p.colour = g.colour;
  p.line_type = g.line_type;
  p.line_width = std::max(1.f, g.line_width);
  p.fill = g.fill;
  p.xor_mode = g.xor_mode;
  if (g.clip_pg) {
    int w = 0, h = 0;
    target_size(w, h);
    DeviceArea a = graphics_area_px(w, h);
    float gw = a.x2 - a.x1, gh = a.y2 - a.y1;
    p.clipped = true;
    p.clip_lo = {a.x1 + g.px1 * gw, a.y1 + g.py2 * gh};
    p.clip_hi = {a.x1 + g.px2 * gw, a.y1 + g.py1 * gh};
  }
  return p;
}

void mark_dirty() {
  auto& m = model();
  if (m.target_code != 1) return;
  auto& d = m.dirty_windows;
  if (std::find(d.begin(), d.end(), m.target_handle) == d.end()) d.push_back(m.target_handle);
}

void append(Primitive p) {
  Surface* s = target_surface();
  if (!s) return;
  s->pic.prims.push_back(std::move(p));
  mark_dirty();
}

QColor qcolour(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

Qt::PenStyle pen_style(int line_type) {
  switch (line_type) {
    case 0: return Qt::SolidLine;
    case -1: return Qt::NoPen;
    case 1: return Qt::DotLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::DashLine;
  }
}

QString font_family_name(int code) {
  switch (code) {
    case 102: return QStringLiteral("DejaVu Sans");
    case 103: return QStringLiteral("DejaVu Serif");
    case 104: return QStringLiteral("DejaVu Sans");
    default: return QStringLiteral("DejaVu Sans Mono");
  }
}

QFont make_font(const Primitive& p) {
  QFont f(font_family_name(p.font_family));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(p.char_height))));
  f.setBold(p.font_style & 1);
  f.setItalic(p.font_style & 2);
  f.setUnderline(p.font_style & 4);
  QFontMetricsF fm(f);
  double avg = fm.averageCharWidth();
  if (avg > 0.0 && p.char_width > 0.f) {
    int stretch = static_cast<int>(std::lround(100.0 * p.char_width / avg));
    f.setStretch(std::clamp(stretch, 1, 4000));
  }
  return f;
}

// Texts of the program are single-byte Latin-1 (axis titles hold the bytes
// 0xB5 and 0xC5); texts that are valid UTF-8 are taken as such.
QString to_qstring(const std::string& s) {
  QString u = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (!u.contains(QChar::ReplacementCharacter)) return u;
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

void paint(QPainter& qp, const Primitive& p) {
  qp.save();
  if (p.clipped) {
    qp.setClipRect(QRectF(QPointF(p.clip_lo.x, p.clip_lo.y), QPointF(p.clip_hi.x, p.clip_hi.y)));
  }
  if (p.xor_mode) {
    qp.setRenderHint(QPainter::Antialiasing, false);
    qp.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  } else {
    qp.setRenderHint(QPainter::Antialiasing, true);
    qp.setRenderHint(QPainter::TextAntialiasing, true);
  }
  QColor c = qcolour(p.colour);
  QPen pen(c);
  pen.setWidthF(p.xor_mode ? std::round(p.line_width) : p.line_width);
  pen.setStyle(pen_style(p.line_type));
  pen.setCapStyle(Qt::FlatCap);
  qp.setPen(pen);
  qp.setBrush(p.fill == FillSolid ? QBrush(c) : Qt::NoBrush);
  auto rect_of = [&](void) {
    return QRectF(QPointF(p.pts[0].x, p.pts[0].y), QPointF(p.pts[1].x, p.pts[1].y)).normalized();
  };
  switch (p.type) {
    case PrimType::Clear:
      if (p.pts.size() >= 2) qp.fillRect(rect_of(), c);
      break;
    case PrimType::Polyline: {
      if (p.pts.size() >= 2) {
        std::vector<QPointF> q;
        q.reserve(p.pts.size());
        for (auto& pt : p.pts) q.emplace_back(pt.x, pt.y);
        qp.drawPolyline(q.data(), static_cast<int>(q.size()));
      }
      break;
    }
    case PrimType::Polygon: {
      std::vector<QPointF> q;
      for (auto& pt : p.pts) q.emplace_back(pt.x, pt.y);
      if (!q.empty()) qp.drawPolygon(q.data(), static_cast<int>(q.size()));
      break;
    }
    case PrimType::Rect:
      if (p.pts.size() >= 2) {
        if (p.fill == FillSolid) {
          qp.fillRect(rect_of(), c);
        } else {
          qp.drawRect(rect_of());
        }
      }
      break;
    case PrimType::Ellipse:
      if (p.pts.size() >= 2) qp.drawEllipse(rect_of());
      break;
    case PrimType::Arc:
      if (p.pts.size() >= 2) {
        int a0 = static_cast<int>(std::lround(p.angle0 * 16)),
            sw = static_cast<int>(std::lround(p.sweep * 16));
        if (p.fill == FillSolid) {
          qp.drawPie(rect_of(), a0, sw);
        } else {
          qp.drawArc(rect_of(), a0, sw);
        }
      }
      break;
    case PrimType::Text: {
      if (p.pts.empty() || p.text.empty()) break;
      QFont f = make_font(p);
      qp.setFont(f);
      QFontMetricsF fm(f);
      QString s = to_qstring(p.text);
      double tw = fm.horizontalAdvance(s);
      double dx = p.align == 1 ? -tw / 2 : (p.align == 2 ? -tw : 0.0);
      // The point is the middle of the character cell's height.
      double dy = (fm.ascent() - fm.descent()) / 2.0;
      qp.translate(p.pts[0].x, p.pts[0].y);
      if (p.angle != 0.f) qp.rotate(-p.angle);
      qp.drawText(QPointF(dx, dy), s);
      break;
    }
    case PrimType::Marker: {
      float r = p.marker_size / 2.f;
      for (auto& pt : p.pts) {
        QRectF box(pt.x - r, pt.y - r, 2 * r, 2 * r);
        if (p.marker == 2) {
          qp.drawEllipse(box);
        } else {
          qp.drawRect(box);
        }
      }
      break;
    }
  }
  qp.restore();
}

}  // namespace

void Surface::resize(int w, int h) {
  pic.width = std::max(1, w);
  pic.height = std::max(1, h);
  pic.prims.clear();
  img = QImage(pic.width, pic.height, QImage::Format_RGB32);
  img.fill(Qt::white);
  rendered = 0;
}

void Surface::render_pending() {
  if (rendered >= pic.prims.size()) return;
  if (img.isNull() || img.width() != pic.width || img.height() != pic.height) {
    img = QImage(pic.width, pic.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    rendered = 0;
  }
  QPainter qp(&img);
  for (std::size_t i = rendered; i < pic.prims.size(); ++i) paint(qp, pic.prims[i]);
  rendered = pic.prims.size();
}

void Surface::clear_to(std::uint32_t rgb) {
  pic.prims.clear();
  img.fill(qcolour(rgb));
  rendered = 0;
}

Surface* target_surface() {
  auto& m = model();
  if (m.target_code == 2) {
    auto it = m.bitmaps.find(m.target_handle);
    return it == m.bitmaps.end() ? nullptr : &it->second;
  }
  Window* w = find_window(m.target_handle);
  if (!w && m.target_handle == 0) w = &m.windows[0];
  return w ? &w->surface : nullptr;
}

void reset_graphics_state() { gs() = GraphicsState{}; }

void flush_dirty_windows() {
  auto& m = model();
  auto dirty = std::move(m.dirty_windows);
  m.dirty_windows.clear();
  for (int h : dirty)
    if (Window* w = find_window(h)) m.front->surface_changed(*w);
}

GPoint device_to_user_in(int w, int h, float px, float py) {
  const auto& g = gs();
  DeviceArea a = graphics_area_px(w, h);
  float fx = (a.x2 != a.x1) ? (px - a.x1) / (a.x2 - a.x1) : 0.f;
  float fy = (a.y2 != a.y1) ? (py - a.y1) / (a.y2 - a.y1) : 0.f;
  return {g.ul + fx * (g.ur - g.ul), g.ub + fy * (g.ut - g.ub)};
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Targets and bitmaps

void igrselect(int code, int handle) {
  auto& m = model();
  m.target_code = code == 2 ? 2 : 1;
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
  if (m.target_code == 2 && m.target_handle == handle) m.target_handle = -1;
  m.bitmaps.erase(handle);
  handle = 0;
}

void wbitmapput(int handle, int option1, int option2) {
  auto& m = model();
  auto it = m.bitmaps.find(handle);
  if (it == m.bitmaps.end() || m.target_code != 1) return;
  Window* w = find_window(m.target_handle);
  if (!w) return;
  Surface& b = it->second;
  b.render_pending();
  w->surface.pic = b.pic;
  w->surface.img = b.img.copy();
  w->surface.rendered = w->surface.pic.prims.size();
  mark_dirty();
}

// ---------------------------------------------------------------------------
// Graphics state and primitives

void igrarea(float x1, float y1, float x2, float y2) {
  auto& g = gs();
  g.ax1 = x1;
  g.ay1 = y1;
  g.ax2 = x2;
  g.ay2 = y2;
}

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
  DeviceArea a = graphics_area_px(w, h);
  bool whole = a.x1 <= 0.f && a.x2 >= w && a.y2 <= 0.f && a.y1 >= h;
  if (whole) {
    // Nothing drawn before can show through: the picture starts again.
    s->pic.prims.clear();
    s->rendered = 0;
  }
  Primitive p;
  p.type = PrimType::Clear;
  p.colour = g.palette[0];
  p.fill = FillSolid;
  p.pts = {{a.x1, a.y2}, {a.x2, a.y1}};
  append(std::move(p));
}

void igrcolourn(int rgb) { gs().colour = static_cast<std::uint32_t>(rgb) & 0xFFFFFFu; }

void igrcolour(const std::string& name) {
  std::string n;
  for (char c : name)
    if (c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, int> names[] = {
      {"black", 0x000000},   {"white", 0xFFFFFF},  {"red", 0x0000FF},   {"green", 0x00FF00},
      {"blue", 0xFF0000},    {"yellow", 0x00FFFF}, {"cyan", 0xFFFF00},  {"magenta", 0xFF00FF},
      {"grey", 0x808080},    {"gray", 0x808080},
  };
  for (auto& [k, v] : names)
    if (n == k) gs().colour = static_cast<std::uint32_t>(v);
}

void igrfillpattern(int pattern, int density, int angle) {
  gs().fill = pattern == FillSolid ? FillSolid : FillOutline;
}

void igrlinewidth(float width) { gs().line_width = width; }
void igrlinetype(int type) { gs().line_type = type; }
void igrplotmode2(int mode) { gs().xor_mode = mode == 3; }

void igrmoveto(float x, float y) {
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
  g.penx = x;
  g.peny = y;
}

void igrrectangle(float x1, float y1, float x2, float y2) {
  int w = 0, h = 0;
  target_size(w, h);
  Primitive p = make_prim(PrimType::Rect);
  p.pts = {to_device(w, h, x1, y1), to_device(w, h, x2, y2)};
  append(std::move(p));
}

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
  DeviceArea a = graphics_area_px(w, h);
  Primitive p = make_prim(PrimType::Text);
  p.clipped = false;
  p.pts = {to_device(w, h, x, y)};
  std::size_t n = text.find_last_not_of(' ');
  p.text = n == std::string::npos ? std::string() : text.substr(0, n + 1);
  p.font_family = g.font_family;
  p.font_style = g.font_style;
  p.char_width = g.font_w * std::fabs(a.x2 - a.x1);
  p.char_height = g.font_h * std::fabs(a.y1 - a.y2);
  p.align = g.align;
  p.angle = g.angle;
  append(std::move(p));
}

void ipgarea(float x1, float y1, float x2, float y2) {
  auto& g = gs();
  g.px1 = x1;
  g.py1 = y1;
  g.px2 = x2;
  g.py2 = y2;
}

void ipgcliprectangle(const std::string& code) {
  std::string c;
  for (char ch : code)
    if (ch != ' ') c += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  gs().clip_pg = c == "P";
}

GPoint user_to_device(float ux, float uy) {
  int w = 0, h = 0;
  target_size(w, h);
  return to_device(w, h, ux, uy);
}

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

const Picture& bitmap_picture(int handle) {
  auto& m = model();
  auto it = m.bitmaps.find(handle);
  return it == m.bitmaps.end() ? empty_surface().pic : it->second.pic;
}

const QImage& window_image(int handle) {
  Window* w = find_window(handle);
  if (!w) return empty_surface().img;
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
