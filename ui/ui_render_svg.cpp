// SVG: the page in user units of one point; each glyph of the texts defined
// once and placed with <use>, each mark an element of its own, the clip
// rectangles defined once and shared by the primitives in a row that use
// them.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ui_internal.h"
#include "ui/ui_render_vector_internal.h"

namespace ui::detail::vector {

namespace {

class Svg {
 public:
  Svg(Out& o, const Picture& pic) : o_(o), pic_(pic) {}

  void write();

 private:
  void colour(std::uint32_t c) {
    static const char hex[] = "0123456789abcdef";
    char b[8] = {'#'};
    const int v[3] = {red_of(c), green_of(c), blue_of(c)};
    for (int i = 0; i < 3; ++i) {
      b[1 + 2 * i] = hex[(v[i] >> 4) & 15];
      b[2 + 2 * i] = hex[v[i] & 15];
    }
    o_ << std::string_view(b, 7);
  }
  void xy(GPoint p) {
    o_.pos(held(p.x)) << ' ';
    o_.pos(held(p.y));
  }
  void path_data(const Path& path);
  // The paint attributes: a fill, or a stroke of the primitive's width and
  // line type.
  void paint(const Primitive& p, bool fill);
  void stroke_attributes(std::uint32_t colour, double width, const std::vector<double>& dash);
  void set_clip(const Clip& c);
  void defs();
  void draw(const Primitive& p);
  void polyline(const Primitive& p);
  void markers(const Primitive& p);
  void text(const Primitive& p);

  Out& o_;
  const Picture& pic_;
  std::vector<Clip> clips_;
  std::vector<FontUse> fonts_;
  Clip clip_;
};

void Svg::path_data(const Path& path) {
  o_ << " d=\"";
  bool first = true;
  for (const PathOp& op : path) {
    if (!first) o_ << ' ';
    first = false;
    switch (op.kind) {
      case PathOp::Move:
        o_ << "M ";
        xy(op.p[0]);
        break;
      case PathOp::Line:
        o_ << "L ";
        xy(op.p[0]);
        break;
      case PathOp::Curve:
        o_ << "C ";
        xy(op.p[0]);
        o_ << ' ';
        xy(op.p[1]);
        o_ << ' ';
        xy(op.p[2]);
        break;
      case PathOp::Close:
        o_ << 'Z';
        break;
    }
  }
  o_ << '"';
}

void Svg::stroke_attributes(std::uint32_t colour, double width, const std::vector<double>& dash) {
  o_ << " fill=\"none\" stroke=\"";
  this->colour(colour);
  o_ << "\" stroke-width=\"";
  o_.num(width, 4) << "\" stroke-miterlimit=\"10\"";
  if (!dash.empty()) {
    o_ << " stroke-dasharray=\"";
    for (std::size_t i = 0; i < dash.size(); ++i) {
      if (i) o_ << ',';
      o_.num(dash[i], 4);
    }
    o_ << '"';
  }
}

void Svg::paint(const Primitive& p, bool fill) {
  if (fill) {
    o_ << " fill=\"";
    colour(p.colour);
    o_ << '"';
  } else {
    stroke_attributes(p.colour, p.line_width, dash_of(p.line_type, p.line_width));
  }
}

void Svg::set_clip(const Clip& c) {
  if (c == clip_) return;
  if (clip_.on) o_ << "</g>\n";
  clip_ = c;
  if (c.on) {
    const int k = static_cast<int>(std::find(clips_.begin(), clips_.end(), c) - clips_.begin());
    o_ << "<g clip-path=\"url(#k" << k << ")\">\n";
  }
}

void Svg::defs() {
  for (const Primitive& p : pic_.prims) {
    const Clip c = clip_of(p);
    if (!p.xor_mode && c.on && std::find(clips_.begin(), clips_.end(), c) == clips_.end())
      clips_.push_back(c);
  }
  fonts_ = fonts_of(pic_);
  o_ << "<defs>\n";
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    const Clip& c = clips_[i];
    o_ << "<clipPath id=\"k" << i << "\"><rect x=\"";
    o_.pos(c.x0) << "\" y=\"";
    o_.pos(c.y0) << "\" width=\"";
    o_.pos(c.x1 - c.x0) << "\" height=\"";
    o_.pos(c.y1 - c.y0) << "\"/></clipPath>\n";
  }
  for (const FontUse& f : fonts_) {
    for (int c = 0; c < 256; ++c) {
      const Glyph& g = f.face->glyphs[static_cast<std::size_t>(c)];
      if (!f.used[static_cast<std::size_t>(c)] || g.outline.empty()) continue;
      o_ << "<path id=\"g" << f.face->id << '-' << c << '"';
      path_data(g.outline);
      o_ << "/>\n";
    }
  }
  o_ << "</defs>\n";
}

void Svg::polyline(const Primitive& p) {
  bool any = false;
  polyline_points(p.pts, [&](long long x, long long y, bool start) {
    if (!any) {
      o_ << "<path";
      paint(p, false);
      o_ << " d=\"";
    }
    o_ << (start ? (any ? " M " : "M ") : " L ");
    o_.hundredths(x) << ' ';
    o_.hundredths(y);
    any = true;
  });
  if (any) o_ << "\"/>\n";
}

// The marks are paths of a few marks each, every mark a subpath from its
// point: no references, for readers that stop at some number of them
// (librsvg at half a million, fewer than the marks of a long series), and
// few elements, which such readers draw faster (and also only up to some
// number). Marks of one colour painted together give the same picture as
// painted one by one.
void Svg::markers(const Primitive& p) {
  if (p.marker == 0) return;
  const MarkerKey key = marker_key(p);
  const MarkerShape shape = marker_shape(key.symbol, key.size, key.solid);
  const double r = key.size / 2.0 + 1;
  const double w = std::max(1, pic_.width), h = std::max(1, pic_.height);
  // The symbol from its first point on, in steps; a circle in two arcs from
  // its rightmost point.
  StringOut steps;
  GPoint first{static_cast<float>(shape.radius), 0.f};
  if (shape.circle) {
    StringOut d;
    d.num(2 * shape.radius, 4);
    d.flush();
    steps << 'a';
    steps.num(shape.radius, 4) << ' ';
    steps.num(shape.radius, 4) << " 0 1 0-" << d.text << " 0a";
    steps.num(shape.radius, 4) << ' ';
    steps.num(shape.radius, 4) << " 0 1 0 " << d.text << " 0";
  } else if (!shape.path.empty()) {
    first = shape.path.front().p[0];
    GPoint at = first;
    for (std::size_t i = 1; i < shape.path.size(); ++i) {
      const PathOp& op = shape.path[i];
      if (op.kind == PathOp::Close) {
        steps << 'z';
        at = first;
        continue;
      }
      steps << (op.kind == PathOp::Move ? 'm' : 'l');
      steps.num(op.p[0].x - at.x, 4) << ' ';
      steps.num(op.p[0].y - at.y, 4);
      at = op.p[0];
    }
  }
  steps.flush();
  const long long fx = hundredths_of(first.x), fy = hundredths_of(first.y);
  constexpr int PerPath = 16;
  int placed = 0;
  for (const GPoint& q : p.pts) {
    if (!finite(q) || !marker_shows(p, q, r, w, h)) continue;
    if (placed == 0) {
      o_ << "<g";
      if (shape.stroked) {
        stroke_attributes(p.colour, 1.0, {});
      } else {
        o_ << " fill=\"";
        colour(p.colour);
        o_ << '"';
      }
      o_ << ">\n";
    }
    o_ << (placed % PerPath == 0 ? (placed ? "\"/>\n<path d=\"M" : "<path d=\"M") : "M");
    o_.hundredths(hundredths_of(q.x) + fx) << ' ';
    o_.hundredths(hundredths_of(q.y) + fy) << steps.text;
    ++placed;
  }
  if (placed) o_ << "\"/>\n</g>\n";
}

void Svg::text(const Primitive& p) {
  TextRun run;
  if (!layout_text(p, run)) return;
  o_ << "<g fill=\"";
  colour(p.colour);
  o_ << "\" transform=\"matrix(";
  for (int i = 0; i < 6; ++i) {
    if (i) o_ << ' ';
    o_.num(run.m[i], i < 4 ? 7 : 3);
  }
  o_ << ")\">\n";
  for (std::size_t i = 0; i < run.codes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(run.codes[i]);
    if (run.face->glyphs[c].outline.empty()) continue;
    o_ << "<use xlink:href=\"#g" << run.face->id << '-' << static_cast<int>(c) << '"';
    if (run.x[i] != 0) {
      o_ << " x=\"";
      o_.pos(run.x[i]) << '"';
    }
    o_ << "/>\n";
  }
  o_ << "</g>\n";
}

void Svg::draw(const Primitive& p) {
  if (p.pts.empty() || p.xor_mode) return;
  set_clip(clip_of(p));
  const bool solid = p.fill == FillSolid;
  const GPoint& a = p.pts[0];
  const GPoint b = p.pts.size() > 1 ? p.pts[1] : a;
  auto rect = [&](bool fill) {
    o_ << "<rect x=\"";
    o_.pos(held(std::min(a.x, b.x))) << "\" y=\"";
    o_.pos(held(std::min(a.y, b.y))) << "\" width=\"";
    o_.pos(std::fabs(held(b.x) - held(a.x))) << "\" height=\"";
    o_.pos(std::fabs(held(b.y) - held(a.y))) << '"';
    paint(p, fill);
    o_ << "/>\n";
  };
  auto shape = [&](const Path& path, bool fill) {
    if (path.empty()) return;
    o_ << "<path";
    paint(p, fill);
    path_data(path);
    o_ << "/>\n";
  };
  switch (p.type) {
    case PrimType::Clear:
      rect(true);
      break;
    case PrimType::Polyline:
      polyline(p);
      break;
    case PrimType::Polygon: {
      const Path path = polygon_path(p.pts);
      shape(path, solid);
      break;
    }
    case PrimType::Rect:
      rect(solid);
      break;
    case PrimType::Ellipse:
      shape(ellipse_path(a, b, 0, 360, false, true), solid);
      break;
    case PrimType::Arc:
      shape(ellipse_path(a, b, p.angle0, p.sweep, solid, false), solid);
      break;
    case PrimType::Arrow: {
      Path path = arrow_path(a, b);
      shape(path, false);
      break;
    }
    case PrimType::Text:
      text(p);
      break;
    case PrimType::Marker:
      markers(p);
      break;
  }
}

void Svg::write() {
  const int w = std::max(1, pic_.width), h = std::max(1, pic_.height);
  o_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\""
     << w << "pt\" height=\"" << h << "pt\" viewBox=\"0 0 " << w << ' ' << h
     << "\" version=\"1.1\">\n";
  defs();
  for (const Primitive& p : pic_.prims) draw(p);
  set_clip(Clip{});
  o_ << "</svg>\n";
}

}  // namespace

bool write_svg(const Picture& pic, std::ostream& stream) {
  StreamOut o(stream);
  Svg(o, pic).write();
  return o.flush();
}

}  // namespace ui::detail::vector
