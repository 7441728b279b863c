// The raster renderer: replays primitives with QPainter onto the images of
// the targets. Two shortcuts keep large pictures fast without changing what
// the screen shows: a curve with more points than pixel columns is reduced,
// column by column, to its first, lowest, highest and last point there; and
// marks are stamped from a small prepared mask, once per pixel they fall on.
// Exclusive-or primitives are painted without antialiasing so that painting
// one twice restores every pixel.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ui/ui_graphics_internal.h"

namespace ui::detail {

namespace {

QColor qcolour(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

Qt::PenStyle pen_style(int line_type) {
  switch (line_type) {
    case 0:
      return Qt::SolidLine;
    case 1:
      return Qt::DotLine;
    case 2:
      return Qt::DashLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    default:
      return line_type < 0 ? Qt::NoPen : Qt::DashLine;
  }
}

QString font_family_name(int code) {
  switch (code) {
    case 102:
      return QStringLiteral("DejaVu Sans");
    case 103:
      return QStringLiteral("DejaVu Serif");
    case 104:
      return QStringLiteral("DejaVu Sans");
    default:
      return QStringLiteral("DejaVu Sans Mono");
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

// The outline of a marker symbol of size s centred on (cx, cy); `lines` is
// set for the symbols that are strokes only (plus, cross).
QPainterPath marker_path(int symbol, double cx, double cy, double s, bool& lines) {
  QPainterPath path;
  double r = s / 2.0;
  lines = false;
  switch (symbol) {
    case 222:
      path.addRect(cx - r, cy - r, s, s);
      break;
    case 223:
      path.moveTo(cx, cy - r);
      path.lineTo(cx + r, cy + r);
      path.lineTo(cx - r, cy + r);
      path.closeSubpath();
      break;
    case 224:
      path.moveTo(cx, cy - r);
      path.lineTo(cx + r, cy);
      path.lineTo(cx, cy + r);
      path.lineTo(cx - r, cy);
      path.closeSubpath();
      break;
    case 225:
      lines = true;
      path.moveTo(cx - r, cy);
      path.lineTo(cx + r, cy);
      path.moveTo(cx, cy - r);
      path.lineTo(cx, cy + r);
      break;
    case 226:
      lines = true;
      path.moveTo(cx - r, cy - r);
      path.lineTo(cx + r, cy + r);
      path.moveTo(cx - r, cy + r);
      path.lineTo(cx + r, cy - r);
      break;
    case 227:
      path.moveTo(cx - r, cy - r);
      path.lineTo(cx + r, cy - r);
      path.lineTo(cx, cy + r);
      path.closeSubpath();
      break;
    default:
      path.addEllipse(QPointF(cx, cy), r, r);
      break;
  }
  return path;
}

void draw_marker_shape(QPainter& qp, const Primitive& p, double cx, double cy, const QColor& c) {
  bool lines = false;
  QPainterPath path = marker_path(p.marker, cx, cy, p.marker_size, lines);
  if (p.fill == FillSolid && !lines) {
    qp.setPen(Qt::NoPen);
    qp.setBrush(c);
  } else {
    qp.setPen(QPen(c, 1.0));
    qp.setBrush(Qt::NoBrush);
  }
  qp.drawPath(path);
}

// A prepared coverage mask of one marker.
struct MarkerMask {
  int size = 0;  // the mask is size x size, its centre at (size / 2, size / 2)
  std::vector<std::uint8_t> alpha;
  // Per row the columns [from, to) that hold coverage.
  std::vector<int> from, to;
};

const MarkerMask& marker_mask(int symbol, int size_px, int fill) {
  static std::map<std::tuple<int, int, int>, MarkerMask> cache;
  auto key = std::make_tuple(symbol, size_px, fill);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  MarkerMask m;
  m.size = size_px + 3;
  if (m.size % 2 == 0) ++m.size;
  QImage img(m.size, m.size, QImage::Format_Alpha8);
  img.fill(0);
  {
    QPainter qp(&img);
    qp.setRenderHint(QPainter::Antialiasing, true);
    Primitive p;
    p.marker = symbol;
    p.marker_size = static_cast<float>(size_px);
    p.fill = fill;
    double c = m.size / 2 + 0.5;
    draw_marker_shape(qp, p, c, c, QColor(0, 0, 0, 255));
  }
  m.alpha.resize(static_cast<std::size_t>(m.size) * m.size);
  for (int y = 0; y < m.size; ++y) {
    const uchar* row = img.constScanLine(y);
    std::copy(row, row + m.size, m.alpha.begin() + static_cast<std::ptrdiff_t>(y) * m.size);
    int f = m.size, t = 0;
    for (int x = 0; x < m.size; ++x) {
      if (row[x] == 0) continue;
      f = std::min(f, x);
      t = x + 1;
    }
    m.from.push_back(f);
    m.to.push_back(std::max(f, t));
  }
  return cache.emplace(key, std::move(m)).first->second;
}

struct IRect {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel bounds
};

IRect clip_bounds(const QImage& img, const Primitive& p) {
  IRect r{0, 0, img.width(), img.height()};
  if (p.clipped) {
    r.x0 = std::max(r.x0, static_cast<int>(std::floor(p.clip_lo.x)));
    r.y0 = std::max(r.y0, static_cast<int>(std::floor(p.clip_lo.y)));
    r.x1 = std::min(r.x1, static_cast<int>(std::ceil(p.clip_hi.x)));
    r.y1 = std::min(r.y1, static_cast<int>(std::ceil(p.clip_hi.y)));
  }
  return r;
}

// Paints the marks of a primitive into an RGB32 image. The marks' coverage
// is gathered first (the union of the marks, each mark once per pixel it
// falls on), then every covered pixel is painted once.
void stamp_markers(QImage& img, const Primitive& p) {
  int size_px = std::max(1, static_cast<int>(std::lround(p.marker_size)));
  const MarkerMask& m = marker_mask(p.marker, size_px, p.fill);
  IRect cb = clip_bounds(img, p);
  if (cb.x1 <= cb.x0 || cb.y1 <= cb.y0) return;
  const int w = img.width(), h = img.height(), half = m.size / 2;
  static std::vector<std::uint8_t> seen, cov;
  static std::vector<int> row_lo, row_hi;
  if (seen.size() != static_cast<std::size_t>(w) * h) {
    seen.assign(static_cast<std::size_t>(w) * h, 0);
    cov.assign(static_cast<std::size_t>(w) * h, 0);
  }
  row_lo.assign(static_cast<std::size_t>(h), w);
  row_hi.assign(static_cast<std::size_t>(h), 0);
  static std::vector<std::size_t> touched;
  touched.clear();
  for (const GPoint& pt : p.pts) {
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) continue;
    // Pixel (i, j) covers [i, i+1) x [j, j+1); device points are continuous.
    float fx = std::floor(pt.x), fy = std::floor(pt.y);
    if (fx < cb.x0 - half - 1 || fx >= cb.x1 + half + 1 || fy < cb.y0 - half - 1 ||
        fy >= cb.y1 + half + 1)
      continue;
    int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    if (cx >= 0 && cx < w && cy >= 0 && cy < h) {
      std::size_t k = static_cast<std::size_t>(cy) * w + cx;
      if (seen[k]) continue;
      seen[k] = 1;
      touched.push_back(k);
    }
    const int ox = cx - half, oy = cy - half;
    const int y0 = std::max(cb.y0, oy), y1 = std::min(cb.y1, oy + m.size);
    for (int y = y0; y < y1; ++y) {
      const std::size_t my = static_cast<std::size_t>(y - oy);
      const int x0 = std::max(cb.x0, ox + m.from[my]), x1 = std::min(cb.x1, ox + m.to[my]);
      if (x1 <= x0) continue;
      std::uint8_t* dst = &cov[static_cast<std::size_t>(y) * w];
      const std::uint8_t* src = &m.alpha[my * m.size] - ox;
      for (int x = x0; x < x1; ++x) dst[x] = std::max(dst[x], src[x]);
      row_lo[static_cast<std::size_t>(y)] = std::min(row_lo[static_cast<std::size_t>(y)], x0);
      row_hi[static_cast<std::size_t>(y)] = std::max(row_hi[static_cast<std::size_t>(y)], x1);
    }
  }
  for (std::size_t k : touched) seen[k] = 0;
  const int sr = red_of(p.colour), sg = green_of(p.colour), sb = blue_of(p.colour);
  const QRgb solid = qRgb(sr, sg, sb);
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  for (int y = 0; y < h; ++y) {
    const int lo = row_lo[static_cast<std::size_t>(y)], hi = row_hi[static_cast<std::size_t>(y)];
    if (hi <= lo) continue;
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    std::uint8_t* c = &cov[static_cast<std::size_t>(y) * w];
    for (int x = lo; x < hi; ++x) {
      const int a = c[x];
      if (a == 0) continue;
      c[x] = 0;
      if (a == 255) {
        row[x] = solid;
        continue;
      }
      const QRgb d = row[x];
      auto mix = [a](int dv, int sv) { return dv + (((sv - dv) * a * 257 + 32768) >> 16); };
      row[x] = qRgb(mix(qRed(d), sr), mix(qGreen(d), sg), mix(qBlue(d), sb));
    }
  }
}

// A curve as the screen shows it: runs of points without those that lie in
// invisible stretches, and at most four points (first, lowest, highest,
// last) per pixel column.
void reduce_polyline(const std::vector<GPoint>& in, const IRect& view, float margin, bool merge,
                     std::vector<std::vector<QPointF>>& runs) {
  runs.clear();
  const float left = view.x0 - margin, right = view.x1 + margin;
  const float top = view.y0 - margin, bottom = view.y1 + margin;
  auto outside_same_side = [&](const GPoint& a, const GPoint& b) {
    return (a.x < left && b.x < left) || (a.x > right && b.x > right) || (a.y < top && b.y < top) ||
           (a.y > bottom && b.y > bottom);
  };
  const std::size_t n = in.size();
  std::vector<QPointF>* run = nullptr;
  // Column being collected: its points in order of index.
  bool have_col = false;
  int col = 0;
  GPoint first{}, last{}, lo{}, hi{};
  std::size_t ilo = 0, ihi = 0, ifirst = 0, ilast = 0;
  auto flush_col = [&] {
    if (!have_col || !run) return;
    struct P {
      std::size_t i;
      GPoint p;
    } ps[4] = {{ifirst, first}, {ilo, lo}, {ihi, hi}, {ilast, last}};
    std::sort(std::begin(ps), std::end(ps), [](const P& a, const P& b) { return a.i < b.i; });
    std::size_t prev = static_cast<std::size_t>(-1);
    for (const P& q : ps) {
      if (q.i == prev) continue;
      prev = q.i;
      run->emplace_back(q.p.x, q.p.y);
    }
    have_col = false;
  };
  auto add = [&](std::size_t i) {
    const GPoint& p = in[i];
    if (!merge) {
      run->emplace_back(p.x, p.y);
      return;
    }
    int c = static_cast<int>(std::floor(std::clamp(p.x, -1e7f, 1e7f)));
    if (have_col && c == col) {
      if (p.y < lo.y) {
        lo = p;
        ilo = i;
      }
      if (p.y > hi.y) {
        hi = p;
        ihi = i;
      }
      last = p;
      ilast = i;
      return;
    }
    flush_col();
    have_col = true;
    col = c;
    first = last = lo = hi = p;
    ifirst = ilast = ilo = ihi = i;
  };
  auto end_run = [&] {
    flush_col();
    if (run && run->size() < 2) runs.pop_back();
    run = nullptr;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const GPoint& p = in[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      end_run();
      continue;
    }
    bool seg_before = i > 0 && std::isfinite(in[i - 1].x) && std::isfinite(in[i - 1].y) &&
                      !outside_same_side(in[i - 1], p);
    bool seg_after = i + 1 < n && std::isfinite(in[i + 1].x) && std::isfinite(in[i + 1].y) &&
                     !outside_same_side(p, in[i + 1]);
    if (!seg_before && !seg_after) {
      end_run();
      continue;
    }
    if (!seg_before) end_run();
    if (!run) {
      runs.emplace_back();
      run = &runs.back();
    }
    add(i);
    if (!seg_after) end_run();
  }
  end_run();
}

// Far-away coordinates are held within a range the rasteriser handles; only
// parts far outside any image move.
QPointF held(const QPointF& p) {
  constexpr double lim = 4.0e6;
  return {std::clamp(p.x(), -lim, lim), std::clamp(p.y(), -lim, lim)};
}

void paint_polyline(QPainter& qp, const QImage& img, const Primitive& p) {
  if (p.pts.size() < 2) return;
  IRect view = clip_bounds(img, p);
  std::vector<std::vector<QPointF>> runs;
  if (!p.xor_mode && p.pts.size() > 8) {
    // Columns are merged only where there are clearly more points than
    // columns; elsewhere only the invisible stretches are left out.
    const bool dense = p.pts.size() > 4 * static_cast<std::size_t>(std::max(1, view.x1 - view.x0));
    reduce_polyline(p.pts, view, p.line_width + 2.f, dense, runs);
  } else {
    runs.emplace_back();
    for (auto& pt : p.pts) runs.back().emplace_back(pt.x, pt.y);
  }
  for (auto& r : runs) {
    for (auto& q : r) q = held(q);
    qp.drawPolyline(r.data(), static_cast<int>(r.size()));
  }
}

void paint(QPainter& qp, const QImage& img, const Primitive& p) {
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
  auto rect_of = [&] {
    return QRectF(held(QPointF(p.pts[0].x, p.pts[0].y)), held(QPointF(p.pts[1].x, p.pts[1].y)))
        .normalized();
  };
  switch (p.type) {
    case PrimType::Clear:
      if (p.pts.size() >= 2) qp.fillRect(rect_of(), c);
      break;
    case PrimType::Polyline:
      paint_polyline(qp, img, p);
      break;
    case PrimType::Polygon: {
      std::vector<QPointF> q;
      for (auto& pt : p.pts) q.push_back(held(QPointF(pt.x, pt.y)));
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
    case PrimType::Arrow:
      if (p.pts.size() >= 2) {
        QPointF a(p.pts[0].x, p.pts[0].y), b(p.pts[1].x, p.pts[1].y);
        QPainterPath path;
        path.moveTo(held(a));
        path.lineTo(held(b));
        double dx = a.x() - b.x(), dy = a.y() - b.y(), len = std::hypot(dx, dy);
        if (len > 0.0) {
          // An open head: two strokes of 10 pixels at 25 degrees to the shaft.
          double ux = dx / len, uy = dy / len, hl = std::min(10.0, len), ca = std::cos(0.436),
                 sa = std::sin(0.436);
          QPointF h1(b.x() + hl * (ux * ca - uy * sa), b.y() + hl * (ux * sa + uy * ca));
          QPointF h2(b.x() + hl * (ux * ca + uy * sa), b.y() + hl * (-ux * sa + uy * ca));
          path.moveTo(held(h1));
          path.lineTo(held(b));
          path.lineTo(held(h2));
        }
        qp.setBrush(Qt::NoBrush);
        qp.drawPath(path);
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
      qp.translate(held(QPointF(p.pts[0].x, p.pts[0].y)));
      if (p.angle != 0.f) qp.rotate(-p.angle);
      if (p.font_style & 8) qp.fillRect(QRectF(dx, dy - fm.ascent(), tw, fm.height()), Qt::white);
      qp.drawText(QPointF(dx, dy), s);
      break;
    }
    case PrimType::Marker:
      if (p.marker != 0)
        for (auto& pt : p.pts) draw_marker_shape(qp, p, pt.x, pt.y, c);
      break;
  }
  qp.restore();
}

}  // namespace

void render_raster(QImage& img, const std::vector<Primitive>& prims, std::size_t from) {
  if (img.isNull() || from >= prims.size()) return;
  QPainter qp;
  for (std::size_t i = from; i < prims.size(); ++i) {
    const Primitive& p = prims[i];
    if (p.type == PrimType::Marker && !p.xor_mode) {
      // Marks are stamped into the pixels directly, outside any painter.
      if (qp.isActive()) qp.end();
      if (p.marker != 0) stamp_markers(img, p);
      continue;
    }
    if (!qp.isActive()) qp.begin(&img);
    paint(qp, img, p);
  }
  if (qp.isActive()) qp.end();
}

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
  render_raster(img, pic.prims, rendered);
  rendered = pic.prims.size();
}

void Surface::clear_to(std::uint32_t rgb) {
  pic.prims.clear();
  img.fill(qcolour(rgb));
  rendered = 0;
}

}  // namespace ui::detail
