// The raster renderer's replay: one primitive painted with QPainter, with
// its clip, pen, brush, font and exclusive-or mode. Curves are painted from
// their reduced runs (ui_render_raster_curves.cpp); only the part of a run
// over the band is painted when painting one band of columns.

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/ui_faces.h"
#include "ui/ui_font_files.h"
#include "ui/ui_render_raster_internal.h"

namespace ui::detail::raster {

QColor qcolour(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

namespace {

// A face as Qt's raw font at a pixel size, made from the face's bytes: its
// file's one copy in the process (font_files::bytes), or, for a face of a
// font collection past its first (which a raw font cannot take by number),
// the face's tables made a font of their own, once. Every size and thread
// draws from those bytes: none reads the file again. A raw font serves
// only the thread that made it (the bands are painted on several), so each
// thread keeps its own. They are never let go: a raw font let go when its
// thread ends, after the application has gone, takes Qt's font data with
// it; the few of each thread stay held by one list for the run, and the
// bytes of the faces taken out of collections by one map.
using RawFonts = std::map<std::pair<int, int>, QRawFont>;

RawFonts& thread_fonts() {
  thread_local RawFonts* fonts = [] {
    static std::mutex lock;
    static auto* every = new std::vector<std::unique_ptr<RawFonts>>;
    std::lock_guard<std::mutex> hold(lock);
    every->push_back(std::make_unique<RawFonts>());
    return every->back().get();
  }();
  return *fonts;
}

QByteArray standalone_bytes(const faces::Face& f) {
  static std::mutex lock;
  static auto* made = new std::map<int, QByteArray>;
  std::lock_guard<std::mutex> hold(lock);
  auto it = made->find(f.id);
  if (it == made->end()) {
    const std::string bytes = f.standalone();
    it = made->emplace(f.id, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).first;
  }
  return it->second;
}

// The bytes a face's raw fonts are made from; Qt keeps them as they are,
// without a copy.
QByteArray face_bytes(const faces::Face& f) {
  if (f.index != 0) return standalone_bytes(f);
  const std::string_view bytes = font_files::bytes(f.file);
  return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

const QRawFont& raw_font(const faces::Face& f, double em) {
  RawFonts& fonts = thread_fonts();
  const auto key = std::make_pair(f.id, static_cast<int>(em));
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    if (fonts.size() >= 64) fonts.clear();
    // Another size of a face the thread has drawn takes that raw font's
    // face (Qt's FreeType face of the bytes), at a size of its own.
    const auto same = fonts.lower_bound(std::make_pair(f.id, 0));
    QRawFont font;
    if (same != fonts.end() && same->first.first == f.id) {
      font = same->second;
      font.setPixelSize(em);
    } else {
      font = QRawFont(face_bytes(f), em);
    }
    it = fonts.emplace(key, font).first;
  }
  return it->second;
}

// Glyphs [from, to) of a text, all of face `f`, as one glyph run.
void paint_face_glyphs(QPainter& qp, const faces::TextLayout& t, const faces::Face& f,
                       std::size_t from, std::size_t to) {
  if (f.file.empty()) return;
  const QRawFont& font = raw_font(f, t.em);
  if (!font.isValid()) return;
  QList<quint32> ids;
  QList<QPointF> at;
  ids.reserve(static_cast<qsizetype>(to - from));
  at.reserve(static_cast<qsizetype>(to - from));
  for (std::size_t k = from; k < to; ++k) {
    const faces::Glyph& g = t.glyphs[k];
    ids.push_back(g.gid);
    at.push_back(QPointF(g.x * t.em, -g.y * t.em));
  }
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(ids);
  run.setPositions(at);
  qp.drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace

// One glyph run for each stretch of glyphs of one face, in the order drawn.
void paint_glyphs(QPainter& qp, const faces::TextLayout& t) {
  if (!t.face) return;
  for (std::size_t from = 0; from < t.glyphs.size();) {
    const faces::Face& f = faces::glyph_face(t, t.glyphs[from]);
    std::size_t to = from + 1;
    while (to < t.glyphs.size() && &faces::glyph_face(t, t.glyphs[to]) == &f) ++to;
    paint_face_glyphs(qp, t, f, from, to);
    from = to;
  }
}

namespace {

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

void paint_runs(QPainter& qp, const Runs& runs) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::size_t b = runs.begin_of(r);
    qp.drawPolyline(runs.pts.data() + b, static_cast<int>(runs.ends[r] - b));
  }
}

// The runs over a band. Each rising run is cut to the stretch of it whose
// segments come within `margin` of the band; the cuts lie outside that
// margin, so the pixels in the band are those of the whole run. Dashed lines
// (whose pattern runs on from the start) and runs that turn back are drawn
// whole, the band's clip keeping them to it.
void paint_runs_band(QPainter& qp, const Runs& runs, const Band& band, float margin, bool whole) {
  const double lo = band.x0 - margin, hi = band.x1 + margin;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const QPointF* line = runs.pts.data() + runs.begin_of(r);
    const std::size_t size = runs.ends[r] - runs.begin_of(r);
    const bool falling = runs.falling[r];
    if (whole || !(runs.rising[r] || falling)) {
      qp.drawPolyline(line, static_cast<int>(size));
      continue;
    }
    // Rising, segment i (points i, i + 1) meets [lo, hi) when x(i + 1) >= lo
    // and x(i) < hi: points a - 1 .. b, a the first at or past lo and b the
    // first at or past hi. Falling, when x(i + 1) < hi and x(i) >= lo: a the
    // first left of hi and b the first left of lo.
    auto x_less = [](const QPointF& q, double v) { return q.x() < v; };
    auto x_at_least = [](const QPointF& q, double v) { return q.x() >= v; };
    auto first_of = [&](std::size_t from, double v) {
      return static_cast<std::size_t>(
          (falling ? std::lower_bound(line + from, line + size, v, x_at_least)
                   : std::lower_bound(line + from, line + size, v, x_less)) -
          line);
    };
    const std::size_t a = first_of(0, falling ? hi : lo);
    const std::size_t b = first_of(a, falling ? lo : hi);
    const std::size_t first = a > 0 ? a - 1 : 0, last = std::min(b, size - 1);
    if (last > first) qp.drawPolyline(line + first, static_cast<int>(last - first + 1));
  }
}

void paint_curve(QPainter& qp, const QImage& img, const Primitive& p, const Runs* runs,
                 const Band* band) {
  if (runs && band) {
    paint_runs_band(qp, *runs, *band, p.line_width + 2.f, p.line_type != 0);
  } else if (runs) {
    paint_runs(qp, *runs);
  } else {
    thread_local Runs own;
    polyline_runs(img, p, own);
    paint_runs(qp, own);
  }
}

// The painter's clip (within the band's clip, when painting one band),
// rendering mode, pen and brush for a primitive in colour c.
void set_up(QPainter& qp, const Primitive& p, const QColor& c) {
  if (p.clipped) {
    qp.setClipRect(QRectF(QPointF(p.clip_lo.x, p.clip_lo.y), QPointF(p.clip_hi.x, p.clip_hi.y)),
                   Qt::IntersectClip);
  }
  if (p.xor_mode) {
    qp.setRenderHint(QPainter::Antialiasing, false);
    qp.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  } else {
    qp.setRenderHint(QPainter::Antialiasing, true);
    qp.setRenderHint(QPainter::TextAntialiasing, true);
  }
  QPen pen(c);
  pen.setWidthF(p.xor_mode ? std::round(p.line_width) : p.line_width);
  pen.setStyle(pen_style(p.line_type));
  pen.setCapStyle(Qt::FlatCap);
  qp.setPen(pen);
  qp.setBrush(p.fill == FillSolid ? QBrush(c) : Qt::NoBrush);
}

// The rectangle of the first two points.
QRectF rect_of(const Primitive& p) {
  return QRectF(held(QPointF(p.pts[0].x, p.pts[0].y)), held(QPointF(p.pts[1].x, p.pts[1].y)))
      .normalized();
}

void paint_arrow(QPainter& qp, const Primitive& p) {
  qp.setBrush(Qt::NoBrush);
  const QPointF a = held(p.pts[0]), b = held(p.pts[1]);
  qp.drawPath(
      painter_path(shapes::arrow_path({static_cast<float>(a.x()), static_cast<float>(a.y())},
                                      {static_cast<float>(b.x()), static_cast<float>(b.y())})));
}

// A text as the kit lays it out (ui_faces.h): the glyphs from the start of
// its baseline, the whole widened by the layout's stretch, the opaque cell
// under it and the underline over it.
void paint_text(QPainter& qp, const Primitive& p) {
  faces::TextLayout t;
  if (!faces::layout(p, t)) return;
  qp.translate(held(QPointF(p.pts[0].x, p.pts[0].y)));
  if (p.angle != 0.f) qp.rotate(-p.angle);
  auto band = [&](double top, double bottom) {
    return QRectF(t.start, t.baseline + top, t.width, bottom - top);
  };
  if (t.opaque) qp.fillRect(band(t.cell_top, t.cell_bottom), Qt::white);
  qp.save();
  qp.translate(t.start, t.baseline);
  qp.scale(t.stretch, 1.0);
  paint_glyphs(qp, t);
  qp.restore();
  if (t.underline) qp.fillRect(band(t.underline_top, t.underline_bottom), qp.pen().color());
}

}  // namespace

void paint(QPainter& qp, const QImage& img, const Primitive& p, const Runs* runs,
           const Band* band) {
  qp.save();
  const QColor c = qcolour(p.colour);
  set_up(qp, p, c);
  const bool two = p.pts.size() >= 2;
  switch (p.type) {
    case PrimType::Clear:
      if (two) qp.fillRect(rect_of(p), c);
      break;
    case PrimType::Polyline:
      paint_curve(qp, img, p, runs, band);
      break;
    case PrimType::Polygon: {
      std::vector<QPointF> q;
      for (auto& pt : p.pts) q.push_back(held(QPointF(pt.x, pt.y)));
      if (!q.empty()) qp.drawPolygon(q.data(), static_cast<int>(q.size()));
      break;
    }
    case PrimType::Rect:
      if (two && p.fill == FillSolid)
        qp.fillRect(rect_of(p), c);
      else if (two)
        qp.drawRect(rect_of(p));
      break;
    case PrimType::Ellipse:
      if (two) qp.drawEllipse(rect_of(p));
      break;
    case PrimType::Arc:
      if (two) {
        int a0 = static_cast<int>(std::lround(p.angle0 * 16)),
            sw = static_cast<int>(std::lround(p.sweep * 16));
        if (p.fill == FillSolid)
          qp.drawPie(rect_of(p), a0, sw);
        else
          qp.drawArc(rect_of(p), a0, sw);
      }
      break;
    case PrimType::Arrow:
      if (two) paint_arrow(qp, p);
      break;
    case PrimType::Text:
      if (!p.pts.empty() && !p.text.empty()) paint_text(qp, p);
      break;
    case PrimType::Marker:
      if (p.marker != 0)
        for (auto& pt : p.pts) draw_marker_shape(qp, p, pt.x, pt.y, c);
      break;
  }
  qp.restore();
}

}  // namespace ui::detail::raster
