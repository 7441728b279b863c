// The DXF writer: the page's primitives, from the vector walk of the
// hardcopy drivers, as the entities of a drawing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "ui/ui_hardcopy_internal.h"

namespace ui::detail {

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

}  // namespace ui::detail
