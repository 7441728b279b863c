// The vector renderer: replays a picture onto PostScript, EPS, SVG and PDF
// files with writers of our own. Unlike the screen, every point of every
// curve and every mark is drawn; each marker symbol is defined once per file
// and placed at every point, and the glyphs of the texts once per file.
// This file holds what the writers share: the output buffer, the shapes of
// markers and ellipses, the layout of texts and the survey of a page.

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "ui/ui_render_vector_internal.h"
#include "utilities/whole_files.h"

namespace ui {

namespace detail::vector {

// ---------------------------------------------------------------------------
// Output

Out& Out::integer(long long v) {
  char b[24];
  auto r = std::to_chars(b, b + sizeof b, v);
  return put(std::string_view(b, static_cast<std::size_t>(r.ptr - b)));
}

Out& Out::fixed(double v, int decimals) {
  if (decimals == 2 && std::isfinite(v) && std::fabs(v) < 1e13)
    return hundredths(std::llround(v * 100));
  static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  decimals = std::clamp(decimals, 0, 6);
  if (!std::isfinite(v)) v = 0;
  double s = std::round(std::fabs(v) * scale[decimals]);
  if (s >= 9e15) return integer(static_cast<long long>(std::clamp(v, -9e15, 9e15)));
  auto n = static_cast<long long>(s);
  char b[32];
  char* e = b + sizeof b;
  char* p = e;
  // The decimals, without trailing zeros.
  bool any = false;
  for (int i = 0; i < decimals; ++i) {
    int d = static_cast<int>(n % 10);
    n /= 10;
    if (d != 0 || any) {
      *--p = static_cast<char>('0' + d);
      any = true;
    }
  }
  if (any) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (v < 0 && !(p[0] == '0' && p + 1 == e)) *--p = '-';
  return put(std::string_view(p, static_cast<std::size_t>(e - p)));
}

Out& Out::hundredths(long long v) {
  char b[32];
  char* e = b + sizeof b;
  char* p = e;
  const bool negative = v < 0;
  unsigned long long n =
      negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  const int d2 = static_cast<int>(n % 10), d1 = static_cast<int>(n / 10 % 10);
  n /= 100;
  if (d2) *--p = static_cast<char>('0' + d2);
  if (d1 || d2) *--p = static_cast<char>('0' + d1);
  if (d1 || d2) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (negative) *--p = '-';
  return put(std::string_view(p, static_cast<std::size_t>(e - p)));
}

bool Out::flush() {
  if (!buf_.empty()) {
    ok_ = ok_ && deliver(buf_.data(), buf_.size());
    done_ += buf_.size();
    buf_.clear();
  }
  return ok_;
}

bool StreamOut::deliver(const char* data, std::size_t n) {
  s_.write(data, static_cast<std::streamsize>(n));
  return s_.good();
}

struct DeflateOut::Stream {
  z_stream z{};
  bool open = false;
};

DeflateOut::DeflateOut(Out& to) : z_(std::make_unique<Stream>()), to_(to) {
  // A fast level: the page's numbers compress about as well as with more
  // effort, at a fraction of its time.
  z_->open = deflateInit(&z_->z, 3) == Z_OK;
}

DeflateOut::~DeflateOut() {
  if (z_->open) deflateEnd(&z_->z);
}

bool DeflateOut::pump(int mode) {
  char buf[1 << 16];
  for (;;) {
    z_->z.next_out = reinterpret_cast<Bytef*>(buf);
    z_->z.avail_out = sizeof buf;
    int r = deflate(&z_->z, mode);
    if (r == Z_STREAM_ERROR) return false;
    to_.put(std::string_view(buf, sizeof buf - z_->z.avail_out));
    if (mode == Z_FINISH ? r == Z_STREAM_END : z_->z.avail_out != 0) return to_.ok();
  }
}

bool DeflateOut::deliver(const char* data, std::size_t n) {
  if (!z_->open) return false;
  z_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z_->z.avail_in = static_cast<uInt>(n);
  return pump(Z_NO_FLUSH);
}

bool DeflateOut::finish() {
  bool ok = flush() && z_->open;
  if (ok) {
    z_->z.next_in = nullptr;
    z_->z.avail_in = 0;
    ok = pump(Z_FINISH);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Geometry

bool finite(GPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Page positions as far as a page (and its readers) takes them.
double held(double v) { return std::clamp(v, -8e6, 8e6); }

namespace {

GPoint pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Arcs of an ellipse around (cx, cy) from angle t0 to t1 (radians, in page
// space, y downwards) as cubic curves of at most a quarter turn each.
void add_arc(Path& path, double cx, double cy, double rx, double ry, double t0, double t1,
             bool start) {
  const double span = t1 - t0;
  const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / (M_PI / 2) - 1e-9)));
  const double step = span / parts;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto at = [&](double t) { return pt(cx + rx * std::cos(t), cy + ry * std::sin(t)); };
  PathOp first{start ? PathOp::Move : PathOp::Line, {at(t0)}};
  path.push_back(first);
  for (int i = 0; i < parts; ++i) {
    double a = t0 + i * step, b = a + step;
    PathOp c{PathOp::Curve, {}};
    c.p[0] =
        pt(cx + rx * (std::cos(a) - k * std::sin(a)), cy + ry * (std::sin(a) + k * std::cos(a)));
    c.p[1] =
        pt(cx + rx * (std::cos(b) + k * std::sin(b)), cy + ry * (std::sin(b) - k * std::cos(b)));
    c.p[2] = at(b);
    path.push_back(c);
  }
}

}  // namespace

Path ellipse_path(GPoint a, GPoint b, double angle0, double sweep, bool pie, bool whole) {
  Path path;
  const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
  const double rx = std::fabs(b.x - a.x) / 2.0, ry = std::fabs(b.y - a.y) / 2.0;
  if (rx <= 0 || ry <= 0) return path;
  if (whole) {
    angle0 = 0;
    sweep = 360;
  }
  // Counter-clockwise on the page is towards negative angles in page space;
  // one turn at most.
  sweep = std::clamp(sweep, -360.0, 360.0);
  const double t0 = -angle0 * M_PI / 180, t1 = -(angle0 + sweep) * M_PI / 180;
  if (pie) path.push_back({PathOp::Move, {pt(cx, cy)}});
  add_arc(path, cx, cy, rx, ry, t0, t1, !pie);
  if (pie) path.push_back({PathOp::Close, {}});
  return path;
}

Path polygon_path(const Points& pts) {
  Path path;
  path.reserve(pts.size() + 1);
  for (std::size_t i = 0; i < pts.size(); ++i)
    path.push_back({i == 0 ? PathOp::Move : PathOp::Line, {pts[i]}});
  path.push_back({PathOp::Close, {}});
  return path;
}

Path arrow_path(GPoint a, GPoint b) {
  Path path{{PathOp::Move, {a}}, {PathOp::Line, {b}}};
  const double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
  if (len > 0) {
    // The head: two strokes of up to 10 units, 25 degrees off the line.
    const double ux = dx / len, uy = dy / len, hl = std::min(10.0, len), ca = std::cos(0.436),
                 sa = std::sin(0.436);
    path.push_back(
        {PathOp::Move, {pt(b.x + hl * (ux * ca - uy * sa), b.y + hl * (ux * sa + uy * ca))}});
    path.push_back({PathOp::Line, {b}});
    path.push_back(
        {PathOp::Line, {pt(b.x + hl * (ux * ca + uy * sa), b.y + hl * (-ux * sa + uy * ca))}});
  }
  return path;
}

std::vector<double> dash_of(int line_type, double w) {
  static const std::vector<double> patterns[] = {
      {}, {1, 2}, {4, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
  if (line_type < 1 || line_type > 4 || w <= 0) return {};
  std::vector<double> d = patterns[line_type];
  for (double& v : d) v *= w;
  return d;
}

MarkerKey marker_key(const Primitive& p) {
  int symbol = p.marker >= 222 && p.marker <= MarkerLast ? p.marker : MarkerCircle;
  bool lines = symbol == 225 || symbol == 226;
  return {symbol, p.marker_size, p.fill == FillSolid && !lines};
}

MarkerShape marker_shape(int symbol, double s, bool solid) {
  MarkerShape m;
  const double r = s / 2;
  auto move = [&](double x, double y) { m.path.push_back({PathOp::Move, {pt(x, y)}}); };
  auto line = [&](double x, double y) { m.path.push_back({PathOp::Line, {pt(x, y)}}); };
  auto close = [&] { m.path.push_back({PathOp::Close, {}}); };
  switch (symbol) {
    case 222:
      move(-r, -r);
      line(r, -r);
      line(r, r);
      line(-r, r);
      close();
      break;
    case 223:
      move(0, -r);
      line(r, r);
      line(-r, r);
      close();
      break;
    case 224:
      move(0, -r);
      line(r, 0);
      line(0, r);
      line(-r, 0);
      close();
      break;
    case 225:
      move(-r, 0);
      line(r, 0);
      move(0, -r);
      line(0, r);
      break;
    case 226:
      move(-r, -r);
      line(r, r);
      move(-r, r);
      line(r, -r);
      break;
    case 227:
      move(-r, -r);
      line(r, -r);
      line(0, r);
      close();
      break;
    default:
      // A whole turn from angle 0, as an open path.
      m.circle = true;
      m.radius = r;
      add_arc(m.path, 0, 0, r, r, 0, 2 * M_PI, true);
      break;
  }
  m.stroked = !(solid && symbol != 225 && symbol != 226);
  return m;
}

Clip clip_of(const Primitive& p) {
  Clip c;
  if (!p.clipped) return c;
  c.on = true;
  c.x0 = std::min(p.clip_lo.x, p.clip_hi.x);
  c.x1 = std::max(p.clip_lo.x, p.clip_hi.x);
  c.y0 = std::min(p.clip_lo.y, p.clip_hi.y);
  c.y1 = std::max(p.clip_lo.y, p.clip_hi.y);
  return c;
}

bool marker_shows(const Primitive& p, GPoint q, double r, double page_w, double page_h) {
  double x0 = 0, y0 = 0, x1 = page_w, y1 = page_h;
  if (p.clipped) {
    Clip c = clip_of(p);
    x0 = std::max(x0, c.x0);
    y0 = std::max(y0, c.y0);
    x1 = std::min(x1, c.x1);
    y1 = std::min(y1, c.y1);
  }
  return q.x + r >= x0 && q.x - r <= x1 && q.y + r >= y0 && q.y - r <= y1;
}

// ---------------------------------------------------------------------------
// Texts

bool layout_text(const Primitive& p, TextRun& run) {
  if (p.text.empty() || p.pts.empty()) return false;
  run.face = &face_of(p.font_family, p.font_style);
  run.codes = p.text;
  run.x.resize(p.text.size());
  double advance = 0;
  for (std::size_t i = 0; i < p.text.size(); ++i) {
    run.x[i] = advance;
    advance += run.face->glyphs[static_cast<unsigned char>(p.text[i])].advance;
  }
  const double size = std::max(1.0, static_cast<double>(p.char_height));
  const double unit = size / 1000;
  const double width = advance * unit;
  // The start from the anchor by the alignment, and the text's middle on it.
  const double dx = p.align == 1 ? -width / 2 : p.align == 2 ? -width : 0;
  const double dy = (run.face->ascent - run.face->descent) * unit / 2;
  // The advance held to the kit's character width.
  const double want = static_cast<double>(p.char_width) * static_cast<double>(p.text.size());
  const double k = width > 0 && p.char_width > 0 ? want / width : 1.0;
  const double t = -static_cast<double>(p.angle) * M_PI / 180;
  const double c = std::cos(t), s = std::sin(t);
  // translate(anchor) rotate(t) scale(k, 1) translate(dx, dy) scale(unit)
  run.m[0] = c * k * unit;
  run.m[1] = s * k * unit;
  run.m[2] = -s * unit;
  run.m[3] = c * unit;
  run.m[4] = p.pts[0].x + c * k * dx - s * dy;
  run.m[5] = p.pts[0].y + s * k * dx + c * dy;
  return true;
}

GlyphBox glyph_box(const FontUse& use) {
  GlyphBox b;
  for (std::size_t c = 0; c < use.used.size(); ++c) {
    if (!use.used[c]) continue;
    const Glyph& g = use.face->glyphs[c];
    b.x0 = std::min(b.x0, g.x0);
    b.x1 = std::max(b.x1, g.x1);
    b.y0 = std::min(b.y0, -g.y1);
    b.y1 = std::max(b.y1, -g.y0);
  }
  return b;
}

Out& put_box(Out& o, double x0, double y0, double x1, double y1) {
  o.num(std::floor(x0), 0) << ' ';
  o.num(std::floor(y0), 0) << ' ';
  o.num(std::ceil(x1), 0) << ' ';
  return o.num(std::ceil(y1), 0);
}

std::vector<FontUse> fonts_of(const Picture& pic) {
  std::vector<FontUse> out;
  for (const Primitive& p : pic.prims) {
    if (p.xor_mode || p.type != PrimType::Text || p.text.empty() || p.pts.empty()) continue;
    const Face* f = &face_of(p.font_family, p.font_style);
    auto it = std::find_if(out.begin(), out.end(), [&](const FontUse& u) { return u.face == f; });
    if (it == out.end()) it = out.insert(out.end(), FontUse{f, {}});
    for (unsigned char ch : p.text) it->used[ch] = true;
  }
  return out;
}

std::vector<MarkerKey> markers_of(const Picture& pic) {
  std::vector<MarkerKey> out;
  for (const Primitive& p : pic.prims) {
    if (p.xor_mode || p.type != PrimType::Marker || p.marker == 0 || p.pts.empty()) continue;
    MarkerKey k = marker_key(p);
    if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  }
  return out;
}

int marker_index(const std::vector<MarkerKey>& keys, const MarkerKey& key) {
  return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

std::array<double, 4> ink_box(const Picture& pic) {
  const double w = std::max(1, pic.width), h = std::max(1, pic.height);
  double x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (const Primitive& p : pic.prims) {
    if (p.xor_mode || p.pts.empty()) continue;
    if (p.type == PrimType::Marker && p.marker == 0) continue;
    if (p.type == PrimType::Text && p.text.empty()) continue;
    double a0 = 1e30, b0 = 1e30, a1 = -1e30, b1 = -1e30;
    auto add = [&](double x, double y) {
      a0 = std::min(a0, x);
      a1 = std::max(a1, x);
      b0 = std::min(b0, y);
      b1 = std::max(b1, y);
    };
    if (p.type == PrimType::Text) {
      TextRun run;
      if (!layout_text(p, run)) continue;
      double adv =
          run.x.back() + run.face->glyphs[static_cast<unsigned char>(p.text.back())].advance;
      for (double u : {0.0, adv})
        for (double v : {-run.face->ascent, run.face->descent})
          add(run.m[0] * u + run.m[2] * v + run.m[4], run.m[1] * u + run.m[3] * v + run.m[5]);
    } else {
      for (const GPoint& q : p.pts)
        if (finite(q)) add(q.x, q.y);
    }
    double m = p.type == PrimType::Marker  ? p.marker_size / 2.0 + 1
               : p.type == PrimType::Arrow ? 10 + p.line_width
               : p.type == PrimType::Text  ? 1
                                           : p.line_width / 2.0 + 1;
    a0 -= m;
    b0 -= m;
    a1 += m;
    b1 += m;
    if (p.clipped) {
      Clip c = clip_of(p);
      a0 = std::max(a0, c.x0);
      b0 = std::max(b0, c.y0);
      a1 = std::min(a1, c.x1);
      b1 = std::min(b1, c.y1);
    }
    if (a1 < a0 || b1 < b0) continue;
    x0 = std::min(x0, a0);
    y0 = std::min(y0, b0);
    x1 = std::max(x1, a1);
    y1 = std::max(y1, b1);
  }
  if (x1 < x0 || y1 < y0) return {0, 0, w, h};
  return {std::max(0.0, x0), std::max(0.0, y0), std::min(w, x1), std::min(h, y1)};
}

}  // namespace detail::vector

bool render_picture_stream(const Picture& pic, std::ostream& out, const std::string& format) {
  std::string f;
  for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool ok = false;
  if (f == "ps" || f == "eps") {
    ok = detail::vector::write_postscript(pic, out, f == "eps");
  } else if (f == "svg") {
    ok = detail::vector::write_svg(pic, out);
  } else if (f == "pdf") {
    ok = detail::vector::write_pdf(pic, out);
  } else {
    return false;
  }
  return ok && out.good();
}

bool render_picture_file(const Picture& pic, const std::string& path, const std::string& format) {
  return whole_files::save_file_by(path, [&](std::ostream& out) {
           return render_picture_stream(pic, out, format);
         }) == whole_files::save_status::done;
}

}  // namespace ui
