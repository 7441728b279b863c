// The hardcopy drivers beside the vector writers: bitmaps through Qt (PNG,
// BMP) and our own writer of PCX; and what the DXF and CGM writers share:
// the walk of the page's primitives and the layout of its texts as the
// screen draws them.

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "ui/ui_hardcopy_internal.h"
#include "ui/ui_text_model.h"

namespace ui::detail {

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing
// of it is inside.
bool clip_segment(GPoint& a, GPoint& b, GPoint lo, GPoint hi) {
  float t0 = 0.f, t1 = 1.f, dx = b.x - a.x, dy = b.y - a.y;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.f) {
      if (q[i] < 0.f) return false;
      continue;
    }
    float r = q[i] / p[i];
    if (p[i] < 0.f) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  GPoint na{a.x + t0 * dx, a.y + t0 * dy}, nb{a.x + t1 * dx, a.y + t1 * dy};
  if (t0 == 0.f) na = a;
  if (t1 == 1.f) nb = b;
  a = na;
  b = nb;
  return true;
}

bool inside(const GPoint& p, bool clipped, GPoint lo, GPoint hi) {
  return !clipped || (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y);
}

}  // namespace

TextLayout text_layout(const Primitive& p) {
  TextLayout t;
  QFont& f = t.font;
  f = QFont(p.font_family == 103                           ? QStringLiteral("DejaVu Serif")
            : p.font_family == 102 || p.font_family == 104 ? QStringLiteral("DejaVu Sans")
                                                           : QStringLiteral("DejaVu Sans Mono"));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(p.char_height))));
  f.setBold(p.font_style & 1);
  f.setItalic(p.font_style & 2);
  QFontMetricsF fm(f);
  if (fm.averageCharWidth() > 0.0 && p.char_width > 0.f)
    f.setStretch(std::clamp(
        static_cast<int>(std::lround(100.0 * p.char_width / fm.averageCharWidth())), 1, 4000));
  fm = QFontMetricsF(f);
  // The text as the screen shows it.
  const std::u32string shown = text_model::shown(p.text);
  t.text = QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size()));
  t.length = fm.horizontalAdvance(t.text);
  t.start = p.align == 1 ? -t.length / 2 : p.align == 2 ? -t.length : 0.0;
  t.baseline = (fm.ascent() - fm.descent()) / 2.0;
  return t;
}

GPoint text_point(const Primitive& p, double along, double up) {
  const double t = p.angle * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
  return {static_cast<float>(p.pts[0].x + along * c - up * s),
          static_cast<float>(p.pts[0].y - along * s - up * c)};
}

std::vector<std::vector<GPoint>> text_outline(const Primitive& p) {
  const TextLayout t = text_layout(p);
  QPainterPath path;
  path.addText(QPointF(t.start, t.baseline), t.font, t.text);
  QTransform m;
  m.translate(p.pts[0].x, p.pts[0].y);
  m.rotate(-p.angle);
  std::vector<std::vector<GPoint>> out;
  for (const QPolygonF& poly : path.toFillPolygons(m)) {
    std::vector<GPoint> pts;
    pts.reserve(static_cast<std::size_t>(poly.size()));
    for (const QPointF& q : poly)
      pts.push_back({static_cast<float>(q.x()), static_cast<float>(q.y())});
    if (pts.size() >= 3) out.push_back(std::move(pts));
  }
  return out;
}

std::vector<std::vector<GPoint>> clip_polyline(const std::vector<GPoint>& pts, bool clipped,
                                               GPoint lo, GPoint hi) {
  std::vector<std::vector<GPoint>> runs;
  std::vector<GPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) runs.push_back(std::move(run));
    run.clear();
  };
  if (pts.size() == 1 && finite(pts[0]) && inside(pts[0], clipped, lo, hi)) return {{pts[0]}};
  for (std::size_t i = 1; i < pts.size(); ++i) {
    GPoint a = pts[i - 1], b = pts[i];
    if (!finite(a) || !finite(b)) {
      flush();
      continue;
    }
    if (clipped && !clip_segment(a, b, lo, hi)) {
      flush();
      continue;
    }
    bool a_cut = a.x != pts[i - 1].x || a.y != pts[i - 1].y;
    if (run.empty() || a_cut) {
      flush();
      run.push_back(a);
    }
    run.push_back(b);
    if (b.x != pts[i].x || b.y != pts[i].y) flush();
  }
  flush();
  return runs;
}

// ---------------------------------------------------------------------------
// Bitmaps

namespace {

// PCX, 24-bit: three planes of 8 bits per scan line, run-length encoded.
bool write_pcx(const QImage& img, std::ostream& f) {
  int w = img.width(), h = img.height();
  int bpl = w + (w & 1);  // bytes per plane line, even
  unsigned char hdr[128] = {};
  auto put16 = [&](int at, int v) {
    hdr[at] = static_cast<unsigned char>(v & 0xFF);
    hdr[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  };
  hdr[0] = 10;  // manufacturer
  hdr[1] = 5;   // version 3.0
  hdr[2] = 1;   // RLE
  hdr[3] = 8;   // bits per pixel and plane
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, 72);
  put16(14, 72);
  hdr[65] = 3;  // planes
  put16(66, bpl);
  put16(68, 1);
  f.write(reinterpret_cast<const char*>(hdr), sizeof hdr);
  std::vector<unsigned char> line(static_cast<std::size_t>(bpl));
  std::string out;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < bpl; ++x) {
        QRgb c = row[std::min(x, w - 1)];
        line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(plane == 0   ? qRed(c)
                                                                       : plane == 1 ? qGreen(c)
                                                                                    : qBlue(c));
      }
      for (int x = 0; x < bpl;) {
        unsigned char v = line[static_cast<std::size_t>(x)];
        int n = 1;
        while (x + n < bpl && n < 63 && line[static_cast<std::size_t>(x + n)] == v) ++n;
        if (n > 1 || v >= 0xC0) out += static_cast<char>(0xC0 | n);
        out += static_cast<char>(v);
        x += n;
      }
    }
  }
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return f.good();
}

}  // namespace

bool write_bitmap(const Picture& page, std::ostream& out, const std::string& format) {
  QImage img(std::max(1, page.width), std::max(1, page.height), QImage::Format_RGB32);
  img.fill(Qt::white);
  render_raster(img, page.prims, 0);
  if (format == "pcx") return write_pcx(img, out);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, format == "bmp" ? "BMP" : "PNG")) return false;
  out.write(bytes.constData(), bytes.size());
  return out.good();
}

// ---------------------------------------------------------------------------
// The walk of the page for the DXF and CGM writers

std::vector<GPoint> ellipse_points(GPoint a, GPoint b, float a0, float sweep, bool pie) {
  float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  float rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  std::vector<GPoint> out;
  if (pie) out.push_back({cx, cy});
  int n = std::max(8, static_cast<int>(std::fabs(sweep) / 5.f));
  for (int i = 0; i <= n; ++i) {
    float t = static_cast<float>((a0 + sweep * static_cast<float>(i) / static_cast<float>(n)) *
                                 M_PI / 180.0);
    out.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  return out;
}

MarkShape mark_shape(int symbol, float r) {
  MarkShape m;
  switch (symbol) {
    case 222:
      m.kind = MarkShape::Outline;
      m.pts = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
      break;
    case 223:
      m.kind = MarkShape::Outline;
      m.pts = {{0, -r}, {r, r}, {-r, r}};
      break;
    case 227:
      m.kind = MarkShape::Outline;
      m.pts = {{0, r}, {r, -r}, {-r, -r}};
      break;
    case 224:
      m.kind = MarkShape::Outline;
      m.pts = {{0, -r}, {r, 0}, {0, r}, {-r, 0}};
      break;
    case 225:
      m.kind = MarkShape::Strokes;
      m.pts = {{-r, 0}, {r, 0}, {0, -r}, {0, r}};
      break;
    case 226:
      m.kind = MarkShape::Strokes;
      m.pts = {{-r, -r}, {r, r}, {-r, r}, {r, -r}};
      break;
    default:
      break;
  }
  return m;
}

std::vector<GPoint> circle_outline(float r, float tolerance) {
  int n = 8;
  while (n < 64 && r * (1 - std::cos(M_PI / n)) > tolerance) n += 4;
  std::vector<GPoint> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    pts.push_back({static_cast<float>(r * std::cos(2 * M_PI * k / n)),
                   static_cast<float>(r * std::sin(2 * M_PI * k / n))});
  return pts;
}

void walk_vector_page(const Picture& page, VectorSink& out) {
  for (const Primitive& p : page.prims) {
    if (p.pts.empty() || p.xor_mode) continue;
    const GPoint a = p.pts[0], b = p.pts.size() > 1 ? p.pts[1] : p.pts[0];
    bool solid = p.fill == FillSolid;
    switch (p.type) {
      case PrimType::Clear:
        out.clear(a, b, p);
        break;
      case PrimType::Polyline:
        out.line_style(p);
        for (const auto& run : clip_polyline(p.pts, p.clipped, p.clip_lo, p.clip_hi))
          out.lines(run, p);
        break;
      case PrimType::Polygon:
        out.polygon(p.pts, solid, p);
        break;
      case PrimType::Rect:
        out.rect(a, b, solid, p);
        break;
      case PrimType::Ellipse:
        out.ellipse(a, b, solid, p);
        break;
      case PrimType::Arc:
        if (solid) {
          out.polygon(ellipse_points(a, b, p.angle0, p.sweep, true), true, p);
        } else {
          out.line_style(p);
          out.lines(ellipse_points(a, b, p.angle0, p.sweep, false), p);
        }
        break;
      case PrimType::Arrow: {
        out.line_style(p);
        out.lines({a, b}, p);
        float dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
        if (len > 0) {
          float ux = dx / len, uy = dy / len, hl = std::min(out.arrow_head, len),
                ca = std::cos(0.436f), sa = std::sin(0.436f);
          out.lines({{b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca)},
                     b,
                     {b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca)}},
                    p);
        }
        break;
      }
      case PrimType::Text:
        if (!p.text.empty()) out.text(p);
        break;
      case PrimType::Marker: {
        if (p.marker == 0) break;
        std::vector<GPoint> at;
        at.reserve(p.pts.size());
        for (const GPoint& q : p.pts)
          if (finite(q) && inside(q, p.clipped, p.clip_lo, p.clip_hi)) at.push_back(q);
        if (!at.empty()) out.marks(at, p.marker_size / 2, p);
        break;
      }
    }
  }
}

}  // namespace ui::detail
