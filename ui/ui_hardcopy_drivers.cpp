// The hardcopy drivers beside the vector writers: bitmaps through Qt (PNG, BMP)
// and our own writers of PCX, DXF and CGM.

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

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

// A text laid out as the screen draws it: the face of the raster renderer
// at the size and width of the primitive, its length on the page and where
// its base line starts from the anchor (along the text, by the alignment)
// and lies below it (the anchor is the middle of the character cell).
struct TextLayout {
  QFont font;
  QString text;
  double length = 0, start = 0, baseline = 0;
};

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

// The point `along` page units along the text's direction and `up` towards
// the tops of its letters from its anchor.
GPoint text_point(const Primitive& p, double along, double up) {
  const double t = p.angle * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
  return {static_cast<float>(p.pts[0].x + along * c - up * s),
          static_cast<float>(p.pts[0].y - along * s - up * c)};
}

// The outline of a text as the screen draws it (the faces of the raster
// renderer, the size, width, alignment and angle of the primitive), as
// closed polygons on the page; the holes of the letters are loops of the
// same polygon, to be filled by the even-odd rule.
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

}  // namespace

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
// DXF: an ASCII drawing of release 12 (AC1009) of LINE, POLYLINE, SOLID,
// CIRCLE and TEXT entities in the drawing units of the page, y upwards.
// Release 12 has neither true colour nor light polylines: each entity takes
// the colour index of the nearest colour of the 256-colour palette, which
// every reader of the format knows.

namespace {

// A colour in CIELAB (D65), where distances follow the difference the eye
// sees: a pale green lies nearer a darker green than a grey of its
// lightness, as it does not by the distance of its red, green and blue.
struct Lab {
  double l, a, b;
};

Lab lab_of(int r, int g, int b) {
  auto linear = [](int v) {
    double u = v / 255.0;
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  double lr = linear(r), lg = linear(g), lb = linear(b);
  double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047,
         y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb,
         z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// The standard palette of colour indices 1 to 255 (as 0xRRGGBB), index 7
// taken as black: it is the foreground colour, drawn black on a white page
// (and white on a black screen); white itself is index 255.
struct AciPalette {
  std::uint32_t rgb[256] = {};
  Lab lab[256] = {};
  AciPalette() {
    static const std::uint32_t first[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                            0x0000FF, 0xFF00FF, 0x000000, 0x808080, 0xC0C0C0};
    static const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969,
                                           0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 10; ++i) rgb[i] = first[i];
    for (int i = 0; i < 6; ++i) rgb[250 + i] = greys[i];
    // 24 hues 15 degrees apart, each at five values, of full and of half
    // saturation.
    static const double value[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
      const int k = (i - 10) % 10;
      const double hue = (i - 10) / 10 * 15.0 / 60.0;
      std::uint32_t v = 0;
      for (double n : {5.0, 3.0, 1.0}) {  // red, green, blue
        const double t = std::fmod(n + hue, 6.0),
                     cj = 1.0 - std::max(0.0, std::min({t, 4.0 - t, 1.0}));
        v = v << 8 |
            static_cast<std::uint32_t>(std::lround(value[k / 2] * (k % 2 ? 0.5 + 0.5 * cj : cj)));
      }
      rgb[i] = v;
    }
    for (int i = 0; i < 256; ++i)
      lab[i] = lab_of(static_cast<int>(rgb[i] >> 16), static_cast<int>(rgb[i] >> 8 & 0xFF),
                      static_cast<int>(rgb[i] & 0xFF));
  }
};

// The index of the palette colour nearest to c (a page colour, 0xBBGGRR).
int aci_of(std::uint32_t c) {
  static const AciPalette pal;
  const Lab q = lab_of(red_of(c), green_of(c), blue_of(c));
  int best = 7;
  double dist = -1;
  for (int i = 1; i < 256; ++i) {
    const Lab& p = pal.lab[i];
    double d = (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
    if (dist < 0 || d < dist) {
      dist = d;
      best = i;
    }
  }
  return best;
}

class DxfOut {
 public:
  explicit DxfOut(float page_h) : h_(page_h) {}
  void group(int code, const std::string& v) { s_ << code << '\n' << v << '\n'; }
  void group(int code, int v) { s_ << code << '\n' << v << '\n'; }
  void real(int code, double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    s_ << code << '\n' << b << '\n';
  }
  void entity(const char* type, std::uint32_t colour) {
    group(0, type);
    group(8, "0");
    group(62, aci_of(colour));
  }
  void point(int code, GPoint p) {
    real(code, p.x);
    real(code + 10, h_ - p.y);
  }
  void line(GPoint a, GPoint b, std::uint32_t c) {
    entity("LINE", c);
    point(10, a);
    point(11, b);
  }
  // A POLYLINE with its VERTEX entities and the SEQEND that closes them.
  void poly(const std::vector<GPoint>& pts, bool closed, std::uint32_t c) {
    if (pts.size() == 2 && !closed) {
      line(pts[0], pts[1], c);
      return;
    }
    entity("POLYLINE", c);
    group(66, 1);
    real(10, 0);
    real(20, 0);
    real(30, 0);
    group(70, closed ? 1 : 0);
    for (const GPoint& p : pts) {
      group(0, "VERTEX");
      group(8, "0");
      point(10, p);
    }
    group(0, "SEQEND");
    group(8, "0");
  }
  void solid(GPoint a, GPoint b, std::uint32_t c) {
    entity("SOLID", c);
    point(10, {a.x, a.y});
    point(11, {b.x, a.y});
    point(12, {a.x, b.y});
    point(13, {b.x, b.y});
  }
  std::string str() const { return s_.str(); }
  float h_;

 private:
  std::ostringstream s_;
};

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

// The vector writers' sinks: each gets the page's primitives as the
// elements of its format, from the one walk below.
class VectorSink {
 public:
  virtual ~VectorSink() = default;
  virtual void clear(GPoint a, GPoint b, const Primitive& p) = 0;
  // The line attributes of the primitive, before its lines().
  virtual void line_style(const Primitive& p) = 0;
  // An open line.
  virtual void lines(const std::vector<GPoint>& pts, const Primitive& p) = 0;
  // A closed outline, filled when `solid`.
  virtual void polygon(const std::vector<GPoint>& pts, bool solid, const Primitive& p) = 0;
  virtual void rect(GPoint a, GPoint b, bool solid, const Primitive& p) = 0;
  virtual void ellipse(GPoint a, GPoint b, bool solid, const Primitive& p) = 0;
  virtual void text(const Primitive& p) = 0;
  // The attributes of a primitive of markers, before its marker()s.
  virtual void marker_style(const Primitive& p) = 0;
  // A marker other than the cross and the x, of radius r at q.
  virtual void marker(GPoint q, float r, const Primitive& p) = 0;
  float arrow_head = 10.f;  // the longest arrow head, in page units
};

// Hands every primitive of the page to the sink: polylines as their visible
// runs, arcs as polylines or pies, arrows as the shaft and the head, markers
// at their visible points, crosses and x as two lines each.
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
        out.marker_style(p);
        float r = p.marker_size / 2;
        for (const GPoint& q : p.pts) {
          if (!finite(q) || !inside(q, p.clipped, p.clip_lo, p.clip_hi)) continue;
          if (p.marker == 225) {
            out.lines({{q.x - r, q.y}, {q.x + r, q.y}}, p);
            out.lines({{q.x, q.y - r}, {q.x, q.y + r}}, p);
          } else if (p.marker == 226) {
            out.lines({{q.x - r, q.y - r}, {q.x + r, q.y + r}}, p);
            out.lines({{q.x - r, q.y + r}, {q.x + r, q.y - r}}, p);
          } else {
            out.marker(q, r, p);
          }
        }
        break;
      }
    }
  }
}

// The DXF entities of the walk.
class DxfSink : public VectorSink {
 public:
  explicit DxfSink(DxfOut& d) : d_(d) {}
  void clear(GPoint a, GPoint b, const Primitive& p) override { d_.solid(a, b, p.colour); }
  void line_style(const Primitive&) override {}
  void lines(const std::vector<GPoint>& pts, const Primitive& p) override {
    d_.poly(pts, false, p.colour);
  }
  void polygon(const std::vector<GPoint>& pts, bool, const Primitive& p) override {
    d_.poly(pts, true, p.colour);
  }
  void rect(GPoint a, GPoint b, bool solid, const Primitive& p) override {
    if (solid) {
      d_.solid(a, b, p.colour);
    } else {
      d_.poly({a, {b.x, a.y}, b, {a.x, b.y}}, true, p.colour);
    }
  }
  void ellipse(GPoint a, GPoint b, bool, const Primitive& p) override {
    if (std::fabs(std::fabs(b.x - a.x) - std::fabs(b.y - a.y)) < 1e-3f) {
      circle({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::fabs(b.x - a.x) / 2, p);
    } else {
      d_.poly(ellipse_points(a, b, 0.f, 360.f, false), true, p.colour);
    }
  }
  // The text's height is that of its capitals. The alignment point is the
  // anchor, the middle of the text's height; the first point is where its
  // base line starts on the screen, as the format asks of a writer, since
  // readers that leave the alignment aside (LibreOffice) start the text
  // there.
  void text(const Primitive& p) override {
    const TextLayout t = text_layout(p);
    d_.entity("TEXT", p.colour);
    d_.point(10, text_point(p, t.start, -t.baseline));
    d_.real(40, p.char_height * 0.7);
    d_.group(1, p.text);
    if (p.angle != 0.f) d_.real(50, p.angle);
    d_.group(72, p.align == 1 ? 1 : p.align == 2 ? 2 : 0);
    d_.point(11, p.pts[0]);
    d_.group(73, 2);
  }
  void marker_style(const Primitive&) override {}
  void marker(GPoint q, float r, const Primitive& p) override {
    if (p.marker == 222) {
      d_.poly({{q.x - r, q.y - r}, {q.x + r, q.y - r}, {q.x + r, q.y + r}, {q.x - r, q.y + r}},
              true, p.colour);
    } else if (p.marker == 223 || p.marker == 227) {
      float s = p.marker == 223 ? 1.f : -1.f;
      d_.poly({{q.x, q.y - s * r}, {q.x + r, q.y + s * r}, {q.x - r, q.y + s * r}}, true, p.colour);
    } else if (p.marker == 224) {
      d_.poly({{q.x, q.y - r}, {q.x + r, q.y}, {q.x, q.y + r}, {q.x - r, q.y}}, true, p.colour);
    } else {
      circle(q, r, p);
    }
  }

 private:
  void circle(GPoint c, float r, const Primitive& p) {
    d_.entity("CIRCLE", p.colour);
    d_.point(10, c);
    d_.real(40, r);
  }
  DxfOut& d_;
};

}  // namespace

bool write_dxf(const Picture& page, std::ostream& f) {
  DxfOut d(static_cast<float>(page.height));
  d.group(0, "SECTION");
  d.group(2, "HEADER");
  d.group(9, "$ACADVER");
  d.group(1, "AC1009");
  d.group(9, "$EXTMIN");
  d.real(10, 0);
  d.real(20, 0);
  d.group(9, "$EXTMAX");
  d.real(10, page.width);
  d.real(20, page.height);
  d.group(0, "ENDSEC");
  d.group(0, "SECTION");
  d.group(2, "ENTITIES");
  DxfSink sink(d);
  walk_vector_page(page, sink);
  d.group(0, "ENDSEC");
  d.group(0, "EOF");
  const std::string s = d.str();
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  return f.good();
}

// CGM (version 1): 16-bit integer VDC, absolute line widths and character
// heights, in the binary or the clear-text encoding, with direct colour or
// indexed colour through a colour table.

namespace {

// The metafile's elements, written in one of the two encodings.
class CgmOut {
 public:
  CgmOut(float page_h, bool binary) : h_(page_h), binary_(binary) {}
  bool indexed = false;
  std::vector<std::uint32_t> table;  // the colour table (index 1 on) when indexed

  void begin_metafile(const std::string& name) { str_element(0, 1, "BEGMF", name); }
  void end_metafile() { empty(0, 2, "ENDMF"); }
  void begin_picture(const std::string& name) { str_element(0, 3, "BEGPIC", name); }
  void begin_body() { empty(0, 4, "BEGPICBODY"); }
  void end_picture() { empty(0, 5, "ENDPIC"); }
  void version() { ints(1, 1, "MFVERSION", {1}); }
  void element_list() {
    if (binary_) {
      ints(1, 11, "", {1, -1, 1});
    } else {
      text_ += "MFELEMLIST 'DRAWINGSET';\n";
    }
  }
  // Colour indices are written in 16 bits (the default 8 is not read
  // alike by every importer).
  void colour_index_precision() {
    if (binary_) {
      ints(1, 8, "", {16});
    } else {
      text_ += "COLRINDEXPREC 32767;\n";
    }
  }
  void max_colour_index(int n) { ints(1, 9, "MAXCOLRINDEX", {n}); }
  void colour_mode() {
    if (binary_) {
      ints(2, 2, "", {indexed ? 0 : 1});
    } else {
      text_ += indexed ? "COLRMODE INDEXED;\n" : "COLRMODE DIRECT;\n";
    }
  }
  void width_modes() {
    if (binary_) {
      ints(2, 3, "", {0});
      ints(2, 5, "", {0});
    } else {
      text_ += "LINEWIDTHMODE ABS;\nEDGEWIDTHMODE ABS;\n";
    }
  }
  // The colour of the extent beneath the picture; direct in either mode.
  void background_colour(std::uint32_t c) {
    if (binary_) {
      element(2, 7, direct(c));
    } else {
      text_ += "BACKCOLR " + rgb_text(c) + ";\n";
    }
  }
  void vdc_extent(int x0, int y0, int x1, int y1) { ints(2, 6, "VDCEXT", {x0, y0, x1, y1}); }
  void colour_table() {
    if (binary_) {
      std::string s;
      i16(s, 1);
      for (std::uint32_t c : table) s += direct(c);
      element(5, 34, s);
    } else {
      text_ += "COLRTABLE 1";
      for (std::size_t i = 0; i < table.size(); ++i) {
        text_ += (i % 8 == 0) ? "\n " : " ";
        text_ += rgb_text(table[i]);
      }
      text_ += ";\n";
    }
  }
  void line_type(int t) { ints(5, 2, "LINETYPE", {t}); }
  void line_width(int w) { ints(5, 3, "LINEWIDTH", {w}); }
  void line_colour(std::uint32_t c) { colour(5, 4, "LINECOLR", c); }
  void interior_style(bool solid) {
    if (binary_) {
      ints(5, 22, "", {solid ? 1 : 0});
    } else {
      text_ += solid ? "INTSTYLE SOLID;\n" : "INTSTYLE HOLLOW;\n";
    }
  }
  void fill_colour(std::uint32_t c) { colour(5, 23, "FILLCOLR", c); }
  void text_colour(std::uint32_t c) { colour(5, 14, "TEXTCOLR", c); }
  void char_height(int h) { ints(5, 15, "CHARHEIGHT", {h}); }
  void char_orientation(int ux, int uy, int bx, int by) {
    ints(5, 16, "CHARORI", {ux, uy, bx, by});
  }
  // Centred horizontally, at the top line vertically.
  void text_alignment_centre_top() {
    if (binary_) {
      // The two continuous values as 16.16 fixed-point zeros.
      ints(5, 18, "", {2, 1, 0, 0, 0, 0});
    } else {
      text_ += "TEXTALIGN CTR TOP 0.0 0.0;\n";
    }
  }
  void polyline(const std::vector<GPoint>& pts) { points(1, "LINE", pts); }
  void polygon(const std::vector<GPoint>& pts) { points(7, "POLYGON", pts); }
  void text(GPoint at, const std::string& t) {
    std::string u = t.substr(0, 254);
    if (binary_) {
      std::string s;
      pt(s, at);
      i16(s, 1);  // final text
      s += static_cast<char>(u.size());
      s += u;
      element(4, 4, s);
    } else {
      text_ += "TEXT " + pt_text(at) + " FINAL " + quoted(u) + ";\n";
    }
  }
  const std::string& bytes() const { return binary_ ? out_ : text_; }

 private:
  // One binary element: class, id and its parameter bytes; long parameter
  // lists are split into partitions.
  void element(int cls, int id, const std::string& params) {
    std::size_t len = params.size();
    int head = (cls << 12) | (id << 5);
    if (len < 31) {
      word(head | static_cast<int>(len));
      out_ += params;
      if (len & 1) out_ += '\0';
      return;
    }
    word(head | 31);
    const std::size_t part = 32760;
    for (std::size_t at = 0; at < len; at += part) {
      std::size_t n = std::min(part, len - at);
      bool more = at + n < len;
      word((more ? 0x8000 : 0) | static_cast<int>(n));
      out_.append(params, at, n);
      if (n & 1) out_ += '\0';
    }
  }
  void empty(int cls, int id, const char* name) {
    if (binary_) {
      element(cls, id, {});
    } else {
      text_ += std::string(name) + ";\n";
    }
  }
  void str_element(int cls, int id, const char* name, const std::string& t) {
    if (binary_) {
      std::string u = t.substr(0, 254);
      element(cls, id, std::string(1, static_cast<char>(u.size())) + u);
    } else {
      text_ += std::string(name) + " " + quoted(t) + ";\n";
    }
  }
  void ints(int cls, int id, const char* name, std::initializer_list<int> v) {
    if (binary_) {
      std::string s;
      for (int x : v) i16(s, x);
      element(cls, id, s);
    } else {
      text_ += name;
      for (int x : v) text_ += " " + std::to_string(std::clamp(x, -32768, 32767));
      text_ += ";\n";
    }
  }
  // The colour index of c in the table: its own entry, else the nearest.
  int index_of(std::uint32_t c) const {
    int best = 1;
    long dist = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
      long dr = red_of(c) - red_of(table[i]), dg = green_of(c) - green_of(table[i]),
           db = blue_of(c) - blue_of(table[i]);
      long d = dr * dr + dg * dg + db * db;
      if (dist < 0 || d < dist) {
        dist = d;
        best = static_cast<int>(i) + 1;
      }
      if (d == 0) break;
    }
    return best;
  }
  void colour(int cls, int id, const char* name, std::uint32_t c) {
    if (binary_) {
      std::string s;
      if (indexed) {
        i16(s, index_of(c));
      } else {
        s = direct(c);
      }
      element(cls, id, s);
    } else {
      text_ +=
          std::string(name) + " " + (indexed ? std::to_string(index_of(c)) : rgb_text(c)) + ";\n";
    }
  }
  void points(int id, const char* name, const std::vector<GPoint>& pts) {
    if (binary_) {
      std::string s;
      s.reserve(4 * pts.size());
      for (const GPoint& q : pts) pt(s, q);
      element(4, id, s);
    } else {
      text_ += name;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        text_ += (i % 8 == 7) ? "\n " : " ";
        text_ += pt_text(pts[i]);
      }
      text_ += ";\n";
    }
  }
  static std::string direct(std::uint32_t c) {
    std::string s;
    s += static_cast<char>(red_of(c));
    s += static_cast<char>(green_of(c));
    s += static_cast<char>(blue_of(c));
    return s;
  }
  static std::string rgb_text(std::uint32_t c) {
    return std::to_string(red_of(c)) + " " + std::to_string(green_of(c)) + " " +
           std::to_string(blue_of(c));
  }
  // A clear-text string: in single quotes, each quote inside doubled.
  static std::string quoted(const std::string& t) {
    std::string s = "'";
    for (char ch : t) {
      if (ch == '\'') s += '\'';
      s += ch;
    }
    return s + "'";
  }
  static int vdc(float v) { return std::clamp(static_cast<int>(std::lround(v)), -32768, 32767); }
  static void i16(std::string& s, int v) {
    v = std::clamp(v, -32768, 32767);
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
  }
  void pt(std::string& s, GPoint p) const {
    i16(s, vdc(p.x));
    i16(s, vdc(h_ - p.y));
  }
  std::string pt_text(GPoint p) const {
    return "(" + std::to_string(vdc(p.x)) + "," + std::to_string(vdc(h_ - p.y)) + ")";
  }
  void word(int v) {
    out_ += static_cast<char>((v >> 8) & 0xFF);
    out_ += static_cast<char>(v & 0xFF);
  }
  float h_;
  bool binary_;
  std::string out_, text_;
};

// The colours of the page in the order of first use, at most 255 of them
// (index 0 is the background's); colours past that take the nearest entry.
std::vector<std::uint32_t> colour_table_of(const Picture& page) {
  std::vector<std::uint32_t> t;
  for (const Primitive& p : page.prims) {
    if (p.xor_mode || t.size() >= 255) continue;
    if (std::find(t.begin(), t.end(), p.colour) == t.end()) t.push_back(p.colour);
  }
  if (t.empty()) t.push_back(0);
  return t;
}

// The CGM elements of the walk: the attributes of each primitive, then its
// lines and filled outlines.
class CgmSink : public VectorSink {
 public:
  // `text_margin`: the inner margin of LibreOffice's text boxes in the
  // units of the extent, `extent_width` wide.
  CgmSink(CgmOut& c, bool binary, int extent_width)
      : c_(c), binary_(binary), text_margin_(extent_width * 0.125 / 28.0) {
    arrow_head = 100.f;
  }
  void clear(GPoint a, GPoint b, const Primitive& p) override {
    fill_attrs(p, true);
    c_.polygon({a, {b.x, a.y}, b, {a.x, b.y}});
  }
  void line_style(const Primitive& p) override {
    static const int types[5] = {1, 3, 2, 4, 5};  // solid, dot, dash, dash-dot, dash-dot-dot
    c_.line_type(types[std::clamp(p.line_type, 0, 4)]);
    c_.line_width(std::max(1, static_cast<int>(std::lround(p.line_width))));
    c_.line_colour(p.colour);
  }
  void lines(const std::vector<GPoint>& pts, const Primitive&) override { c_.polyline(pts); }
  void polygon(const std::vector<GPoint>& pts, bool solid, const Primitive& p) override {
    fill_attrs(p, solid);
    c_.polygon(pts);
  }
  void rect(GPoint a, GPoint b, bool solid, const Primitive& p) override {
    polygon({a, {b.x, a.y}, b, {a.x, b.y}}, solid, p);
  }
  void ellipse(GPoint a, GPoint b, bool solid, const Primitive& p) override {
    polygon(ellipse_points(a, b, 0.f, 360.f, false), solid, p);
  }
  void text(const Primitive& p) override {
    double t = p.angle * M_PI / 180.0;
    const int ux = static_cast<int>(std::lround(-std::sin(t) * 1000)),
              uy = static_cast<int>(std::lround(std::cos(t) * 1000)),
              bx = static_cast<int>(std::lround(std::cos(t) * 1000)),
              by = static_cast<int>(std::lround(std::sin(t) * 1000));
    // LibreOffice's import of binary metafiles turns a text whose character
    // base vector leaves the x axis by setting a rotation-point property its
    // drawing shapes do not have; the exception ends the import of the whole
    // file ("source file could not be loaded"), whatever valid CHARACTER
    // ORIENTATION is written. A turned text goes into the binary encoding as
    // the filled outline of its letters; the clear-text encoding, which that
    // import does not read, keeps it as text.
    if (binary_ && !(ux == 0 && uy == 1000 && bx == 1000 && by == 0)) {
      fill_attrs(p, true);
      for (const auto& outline : text_outline(p)) c_.polygon(outline);
      return;
    }
    // The character height is that of the capitals. LibreOffice centres
    // every text on its point, whatever the horizontal alignment, and hangs
    // it from the point, whatever the vertical one (at half height it takes
    // the point's x for its y): the top of its text box, then the box's
    // inner margin (0.125 cm of its 28 cm page), then the letters, the
    // middle of whose capitals lies 0.915 character heights below the
    // margin. So the text is written centred at the middle of its length on
    // the screen, aligned at its top line, with the point raised that much
    // above the middle of the character cell: LibreOffice puts the letters
    // on the screen's row, and a reader that keeps to the top line puts them
    // a little higher.
    const int height = std::max(1, static_cast<int>(std::lround(p.char_height * 0.7f)));
    const TextLayout layout = text_layout(p);
    c_.text_colour(p.colour);
    c_.char_height(height);
    c_.char_orientation(ux, uy, bx, by);
    c_.text_alignment_centre_top();
    c_.text(text_point(p, layout.start + layout.length / 2, 0.915 * height + text_margin_), p.text);
  }
  void marker_style(const Primitive& p) override {
    line_style(p);
    fill_attrs(p, p.fill == FillSolid);
  }
  void marker(GPoint q, float r, const Primitive&) override {
    c_.polygon(ellipse_points({q.x - r, q.y - r}, {q.x + r, q.y + r}, 0.f, 360.f, false));
  }

 private:
  void fill_attrs(const Primitive& p, bool solid) {
    c_.interior_style(solid);
    c_.fill_colour(p.colour);
  }
  CgmOut& c_;
  bool binary_;
  double text_margin_;
};

}  // namespace

bool write_cgm(const Picture& page, std::ostream& f, bool binary, bool true_colour) {
  CgmOut c(static_cast<float>(page.height), binary);
  c.indexed = !true_colour;
  if (c.indexed) c.table = colour_table_of(page);
  c.begin_metafile("tessivar");
  c.version();
  c.element_list();
  if (c.indexed) {
    c.colour_index_precision();
    c.max_colour_index(255);
  }
  c.begin_picture("plot");
  c.colour_mode();
  c.width_modes();
  // LibreOffice fits the extent into a frame of 4:3 as wide as its page,
  // on a page of 16:9, and cuts off what falls below the page: an extent
  // at least 16:9 wide is shown whole. A narrower page lies in the middle
  // of such an extent, with blank sides.
  const int wide = std::max(page.width, static_cast<int>(std::ceil(page.height * 16.0 / 9.0)));
  const int x0 = -(wide - page.width) / 2;
  c.vdc_extent(x0, 0, x0 + wide, page.height);
  c.background_colour(0xFFFFFF);  // the sides white (LibreOffice paints them black)
  c.begin_body();
  if (c.indexed) c.colour_table();
  CgmSink sink(c, binary, wide);
  walk_vector_page(page, sink);
  c.end_picture();
  c.end_metafile();
  f.write(c.bytes().data(), static_cast<std::streamsize>(c.bytes().size()));
  return f.good();
}

}  // namespace ui::detail
