// The hardcopy drivers that are not cairo's: bitmaps through Qt (PNG, BMP)
// and our own writers of PCX, DXF and binary CGM.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ui/ui_hardcopy_internal.h"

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
bool write_pcx(const QImage& img, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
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
  f.close();
  return static_cast<bool>(f);
}

}  // namespace

bool write_bitmap(const Picture& page, const std::string& path, const std::string& format) {
  QImage img(std::max(1, page.width), std::max(1, page.height), QImage::Format_RGB32);
  img.fill(Qt::white);
  render_raster(img, page.prims, 0);
  if (format == "pcx") return write_pcx(img, path);
  return img.save(QString::fromStdString(path), format == "bmp" ? "BMP" : "PNG");
}

// ---------------------------------------------------------------------------
// DXF: an ASCII drawing of LINE, LWPOLYLINE, SOLID, CIRCLE, ARC and TEXT
// entities in the drawing units of the page, y upwards.

namespace {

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
    group(62, aci(colour));
    group(420, red_of(colour) << 16 | green_of(colour) << 8 | blue_of(colour));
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
  void poly(const std::vector<GPoint>& pts, bool closed, std::uint32_t c) {
    if (pts.size() == 2 && !closed) {
      line(pts[0], pts[1], c);
      return;
    }
    entity("LWPOLYLINE", c);
    group(100, "AcDbEntity");
    group(100, "AcDbPolyline");
    group(90, static_cast<int>(pts.size()));
    group(70, closed ? 1 : 0);
    for (const GPoint& p : pts) point(10, p);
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
  // The nearest of the eight basic colours of the AutoCAD index.
  static int aci(std::uint32_t c) {
    int r = red_of(c) > 127, g = green_of(c) > 127, b = blue_of(c) > 127;
    static const int table[8] = {7, 1, 3, 2, 5, 6, 4, 7};  // by r + 2g + 4b
    int v = table[r + 2 * g + 4 * b];
    return v;
  }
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

}  // namespace

bool write_dxf(const Picture& page, const std::string& path) {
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
  for (const Primitive& p : page.prims) {
    if (p.pts.empty() || p.xor_mode) continue;
    const GPoint a = p.pts[0], b = p.pts.size() > 1 ? p.pts[1] : p.pts[0];
    bool solid = p.fill == FillSolid;
    switch (p.type) {
      case PrimType::Clear:
        d.solid(a, b, p.colour);
        break;
      case PrimType::Polyline:
        for (const auto& run : clip_polyline(p.pts, p.clipped, p.clip_lo, p.clip_hi))
          d.poly(run, false, p.colour);
        break;
      case PrimType::Polygon:
        d.poly(p.pts, true, p.colour);
        break;
      case PrimType::Rect:
        if (solid) {
          d.solid(a, b, p.colour);
        } else {
          d.poly({a, {b.x, a.y}, b, {a.x, b.y}}, true, p.colour);
        }
        break;
      case PrimType::Ellipse:
        if (std::fabs(std::fabs(b.x - a.x) - std::fabs(b.y - a.y)) < 1e-3f) {
          d.entity("CIRCLE", p.colour);
          d.point(10, {(a.x + b.x) / 2, (a.y + b.y) / 2});
          d.real(40, std::fabs(b.x - a.x) / 2);
        } else {
          d.poly(ellipse_points(a, b, 0.f, 360.f, false), true, p.colour);
        }
        break;
      case PrimType::Arc:
        d.poly(ellipse_points(a, b, p.angle0, p.sweep, solid), solid, p.colour);
        break;
      case PrimType::Arrow: {
        d.line(a, b, p.colour);
        float dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
        if (len > 0) {
          float ux = dx / len, uy = dy / len, hl = std::min(10.f, len), ca = std::cos(0.436f),
                sa = std::sin(0.436f);
          d.poly({{b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca)},
                  b,
                  {b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca)}},
                 false, p.colour);
        }
        break;
      }
      case PrimType::Text: {
        if (p.text.empty()) break;
        d.entity("TEXT", p.colour);
        d.point(10, a);
        d.real(40, p.char_height * 0.7);
        d.group(1, p.text);
        if (p.angle != 0.f) d.real(50, p.angle);
        d.group(72, p.align == 1 ? 1 : p.align == 2 ? 2 : 0);
        d.point(11, a);
        d.group(73, 2);
        break;
      }
      case PrimType::Marker: {
        float r = p.marker_size / 2;
        for (const GPoint& q : p.pts) {
          if (!finite(q) || !inside(q, p.clipped, p.clip_lo, p.clip_hi) || p.marker == 0) continue;
          if (p.marker == 225) {
            d.line({q.x - r, q.y}, {q.x + r, q.y}, p.colour);
            d.line({q.x, q.y - r}, {q.x, q.y + r}, p.colour);
          } else if (p.marker == 226) {
            d.line({q.x - r, q.y - r}, {q.x + r, q.y + r}, p.colour);
            d.line({q.x - r, q.y + r}, {q.x + r, q.y - r}, p.colour);
          } else if (p.marker == 222) {
            d.poly({{q.x - r, q.y - r}, {q.x + r, q.y - r}, {q.x + r, q.y + r}, {q.x - r, q.y + r}},
                   true, p.colour);
          } else if (p.marker == 223 || p.marker == 227) {
            float s = p.marker == 223 ? 1.f : -1.f;
            d.poly({{q.x, q.y - s * r}, {q.x + r, q.y + s * r}, {q.x - r, q.y + s * r}}, true,
                   p.colour);
          } else if (p.marker == 224) {
            d.poly({{q.x, q.y - r}, {q.x + r, q.y}, {q.x, q.y + r}, {q.x - r, q.y}}, true,
                   p.colour);
          } else {
            d.entity("CIRCLE", p.colour);
            d.point(10, q);
            d.real(40, r);
          }
        }
        break;
      }
    }
  }
  d.group(0, "ENDSEC");
  d.group(0, "EOF");
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  std::string s = d.str();
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  f.close();
  return static_cast<bool>(f);
}

// ---------------------------------------------------------------------------
// CGM: a binary metafile (version 1) with 16-bit integer VDC, direct
// colour, absolute line widths and character heights.

namespace {

class CgmOut {
 public:
  explicit CgmOut(float page_h) : h_(page_h) {}
  // One element: class, id and its parameter bytes; long parameter lists
  // are split into partitions.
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
  static void i16(std::string& s, int v) {
    v = std::clamp(v, -32768, 32767);
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
  }
  static std::string str(const std::string& t) {
    std::string s;
    std::string u = t.substr(0, 254);
    s += static_cast<char>(u.size());
    s += u;
    return s;
  }
  void pt(std::string& s, GPoint p) const {
    i16(s, static_cast<int>(std::lround(p.x)));
    i16(s, static_cast<int>(std::lround(h_ - p.y)));
  }
  static std::string colour(std::uint32_t c) {
    std::string s;
    s += static_cast<char>(red_of(c));
    s += static_cast<char>(green_of(c));
    s += static_cast<char>(blue_of(c));
    return s;
  }
  static std::string ints(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) i16(s, x);
    return s;
  }
  const std::string& bytes() const { return out_; }

 private:
  void word(int v) {
    out_ += static_cast<char>((v >> 8) & 0xFF);
    out_ += static_cast<char>(v & 0xFF);
  }
  float h_;
  std::string out_;
};

}  // namespace

bool write_cgm(const Picture& page, const std::string& path) {
  CgmOut c(static_cast<float>(page.height));
  c.element(0, 1, CgmOut::str("tessivar"));    // BEGIN METAFILE
  c.element(1, 1, CgmOut::ints({1}));          // METAFILE VERSION
  c.element(1, 11, CgmOut::ints({1, -1, 1}));  // METAFILE ELEMENT LIST: drawing set
  c.element(0, 3, CgmOut::str("plot"));        // BEGIN PICTURE
  c.element(2, 2, CgmOut::ints({1}));          // COLOUR SELECTION MODE: direct
  c.element(2, 3, CgmOut::ints({0}));          // LINE WIDTH SPECIFICATION MODE: absolute
  c.element(2, 5, CgmOut::ints({0}));          // EDGE WIDTH SPECIFICATION MODE: absolute
  c.element(2, 6, CgmOut::ints({0, 0, page.width, page.height}));  // VDC EXTENT
  c.element(0, 4, {});                                             // BEGIN PICTURE BODY
  auto line_attrs = [&](const Primitive& p) {
    static const int types[5] = {1, 3, 2, 4, 5};  // solid, dot, dash, dash-dot, dash-dot-dot
    c.element(5, 2, CgmOut::ints({types[std::clamp(p.line_type, 0, 4)]}));
    c.element(5, 3, CgmOut::ints({std::max(1, static_cast<int>(std::lround(p.line_width)))}));
    c.element(5, 4, CgmOut::colour(p.colour));
  };
  auto fill_attrs = [&](const Primitive& p, bool solid) {
    c.element(5, 22, CgmOut::ints({solid ? 1 : 0}));  // INTERIOR STYLE: solid or hollow
    c.element(5, 23, CgmOut::colour(p.colour));       // FILL COLOUR
  };
  auto points = [&](int id, const std::vector<GPoint>& pts) {
    std::string s;
    for (const GPoint& q : pts) c.pt(s, q);
    c.element(4, id, s);
  };
  for (const Primitive& p : page.prims) {
    if (p.pts.empty() || p.xor_mode) continue;
    const GPoint a = p.pts[0], b = p.pts.size() > 1 ? p.pts[1] : p.pts[0];
    bool solid = p.fill == FillSolid;
    switch (p.type) {
      case PrimType::Clear:
        fill_attrs(p, true);
        points(7, {a, {b.x, a.y}, b, {a.x, b.y}});
        break;
      case PrimType::Polyline:
        line_attrs(p);
        for (const auto& run : clip_polyline(p.pts, p.clipped, p.clip_lo, p.clip_hi))
          points(1, run);
        break;
      case PrimType::Polygon:
        fill_attrs(p, solid);
        points(7, p.pts);
        break;
      case PrimType::Rect:
        fill_attrs(p, solid);
        points(7, {a, {b.x, a.y}, b, {a.x, b.y}});
        break;
      case PrimType::Ellipse:
        fill_attrs(p, solid);
        points(7, ellipse_points(a, b, 0.f, 360.f, false));
        break;
      case PrimType::Arc:
        if (solid) {
          fill_attrs(p, true);
          points(7, ellipse_points(a, b, p.angle0, p.sweep, true));
        } else {
          line_attrs(p);
          points(1, ellipse_points(a, b, p.angle0, p.sweep, false));
        }
        break;
      case PrimType::Arrow: {
        line_attrs(p);
        points(1, {a, b});
        float dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
        if (len > 0) {
          float ux = dx / len, uy = dy / len, hl = std::min(100.f, len), ca = std::cos(0.436f),
                sa = std::sin(0.436f);
          points(1, {{b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca)},
                     b,
                     {b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca)}});
        }
        break;
      }
      case PrimType::Text: {
        if (p.text.empty()) break;
        c.element(5, 14, CgmOut::colour(p.colour));  // TEXT COLOUR
        c.element(5, 15,
                  CgmOut::ints({std::max(1, static_cast<int>(std::lround(p.char_height * 0.7f)))}));
        double t = p.angle * M_PI / 180.0;
        int ux = static_cast<int>(std::lround(-std::sin(t) * 1000)),
            uy = static_cast<int>(std::lround(std::cos(t) * 1000)),
            bx = static_cast<int>(std::lround(std::cos(t) * 1000)),
            by = static_cast<int>(std::lround(std::sin(t) * 1000));
        c.element(5, 16, CgmOut::ints({ux, uy, bx, by}));  // CHARACTER ORIENTATION
        // TEXT ALIGNMENT: left, centre or right; half height; the two
        // continuous values as 16.16 fixed-point zeros.
        c.element(5, 18, CgmOut::ints({p.align == 1 ? 2 : p.align == 2 ? 3 : 1, 3, 0, 0, 0, 0}));
        std::string s;
        c.pt(s, a);
        CgmOut::i16(s, 1);  // final text
        s += CgmOut::str(p.text);
        c.element(4, 4, s);
        break;
      }
      case PrimType::Marker: {
        if (p.marker == 0) break;
        line_attrs(p);
        fill_attrs(p, solid);
        float r = p.marker_size / 2;
        for (const GPoint& q : p.pts) {
          if (!finite(q) || !inside(q, p.clipped, p.clip_lo, p.clip_hi)) continue;
          if (p.marker == 225) {
            points(1, {{q.x - r, q.y}, {q.x + r, q.y}});
            points(1, {{q.x, q.y - r}, {q.x, q.y + r}});
          } else if (p.marker == 226) {
            points(1, {{q.x - r, q.y - r}, {q.x + r, q.y + r}});
            points(1, {{q.x - r, q.y + r}, {q.x + r, q.y - r}});
          } else {
            points(7, ellipse_points({q.x - r, q.y - r}, {q.x + r, q.y + r}, 0.f, 360.f, false));
          }
        }
        break;
      }
    }
  }
  c.element(0, 5, {});  // END PICTURE
  c.element(0, 2, {});  // END METAFILE
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write(c.bytes().data(), static_cast<std::streamsize>(c.bytes().size()));
  f.close();
  return static_cast<bool>(f);
}

}  // namespace ui::detail
