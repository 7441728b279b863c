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

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <tuple>

#include "ui/ui_graphics_internal.h"
#include "utilities/string_utilities.h"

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
  // The rows again, each padded with zeros to 16 values, for masks of at
  // most 16 columns (empty otherwise): a row is then merged in one step.
  std::vector<std::uint8_t> wide;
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
  if (m.size <= 16) {
    m.wide.assign(static_cast<std::size_t>(m.size) * 16, 0);
    for (int y = 0; y < m.size; ++y)
      std::copy_n(m.alpha.begin() + static_cast<std::ptrdiff_t>(y) * m.size, m.size,
                  m.wide.begin() + static_cast<std::ptrdiff_t>(y) * 16);
  }
  return cache.emplace(key, std::move(m)).first->second;
}

struct IRect {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel bounds
};

IRect clip_bounds(int w, int h, const Primitive& p) {
  IRect r{0, 0, w, h};
  if (p.clipped) {
    r.x0 = std::max(r.x0, static_cast<int>(std::floor(p.clip_lo.x)));
    r.y0 = std::max(r.y0, static_cast<int>(std::floor(p.clip_lo.y)));
    r.x1 = std::min(r.x1, static_cast<int>(std::ceil(p.clip_hi.x)));
    r.y1 = std::min(r.y1, static_cast<int>(std::ceil(p.clip_hi.y)));
  }
  return r;
}

IRect clip_bounds(const QImage& img, const Primitive& p) {
  return clip_bounds(img.width(), img.height(), p);
}

// Whether the points' x is finite and never decreases along them.
// The points are looked at in blocks, each without a branch per point (so
// that the compiler works through several at once).
bool rising_x(std::span<const GPoint> pts) {
  constexpr float big = std::numeric_limits<float>::max();
  const GPoint* p = pts.data();
  const std::size_t n = pts.size();
  if (n == 0) return true;
  // Finite: neither infinite nor NaN.
  if (!(std::fabs(p[0].x) <= big && std::fabs(p[0].y) <= big)) return false;
  for (std::size_t at = 1; at < n; at += 1024) {
    const std::size_t end = std::min(n, at + 1024);
    int ok = 1;
    for (std::size_t i = at; i < end; ++i) {
      const float x = p[i].x, y = p[i].y, before = p[i - 1].x;
      ok &= (std::fabs(x) <= big) & (std::fabs(y) <= big) & (x >= before);
    }
    if (!ok) return false;
  }
  return true;
}

// The coverage of the marks of one primitive: the stretches of covered
// pixels, row by row, with their coverage values.
struct Coverage {
  struct Stretch {
    int y, x0, n;
    std::size_t at;  // where its values start in alpha
  };
  std::vector<Stretch> stretches;
  std::vector<std::uint8_t> alpha;
};

// The first column from x on (before hi) whose value is 0 (when zero) or
// is not 0 (else); hi when there is none. Long stretches are passed 16 at a
// time.
template <bool zero>
int first_column(const std::uint8_t* c, int x, int hi) {
#ifdef __SSE2__
  while (x + 16 <= hi) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
    const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
    const int found = zero ? zeros : ~zeros & 0xFFFF;
    if (found != 0) return x + __builtin_ctz(found);
    x += 16;
  }
#endif
  while (x < hi && (c[x] == 0) != zero) ++x;
  return x;
}

// Gathers the coverage of marks at `pts` (the union of the marks, each mark
// once per pixel it falls on) on an image of w x h pixels within the clip
// bounds cb, and hands it on as stretches of covered pixels, row by row:
// put(y, x0, n, values). Uses buffers of its own thread, so marks can be
// gathered on several threads at once.
template <class Put>
void cover_marks(int w, int h, const IRect& cb, const MarkerMask& m, std::span<const GPoint> pts,
                 Put&& put) {
  if (cb.x1 <= cb.x0 || cb.y1 <= cb.y0) return;
  const int half = m.size / 2;
  thread_local std::vector<std::uint8_t> seen, cov;
  thread_local std::vector<int> row_lo, row_hi;
  thread_local std::vector<std::size_t> touched;
  if (seen.size() != static_cast<std::size_t>(w) * h) {
    seen.assign(static_cast<std::size_t>(w) * h, 0);
    // 16 values more, for the last row's widened merge (see below).
    cov.assign(static_cast<std::size_t>(w) * h + 16, 0);
  }
  // The rows' bounds are kept between calls, all empty; only the rows that
  // marks reach (ymin .. ymax - 1) are looked at and emptied again.
  thread_local int rows_width = -1;
  if (row_lo.size() != static_cast<std::size_t>(h) || rows_width != w) {
    row_lo.assign(static_cast<std::size_t>(h), w);
    row_hi.assign(static_cast<std::size_t>(h), 0);
    rows_width = w;
  }
  // The buffers are reached once here, not through the thread's storage at
  // every point.
  std::uint8_t* const seen_at = seen.data();
  std::uint8_t* const cov_at = cov.data();
  int* const lo_at = row_lo.data();
  int* const hi_at = row_hi.data();
  std::vector<std::size_t>& marked = touched;
  const auto width = static_cast<std::size_t>(w);
  int ymin = h, ymax = 0;
  marked.clear();
  // The pixel of the mark before: a mark on the same pixel adds nothing.
  int last_cx = INT_MIN, last_cy = INT_MIN;
  for (const GPoint& pt : pts) {
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) continue;
    // Pixel (i, j) covers [i, i+1) x [j, j+1); device points are continuous.
    float fx = std::floor(pt.x), fy = std::floor(pt.y);
    if (fx < cb.x0 - half - 1 || fx >= cb.x1 + half + 1 || fy < cb.y0 - half - 1 ||
        fy >= cb.y1 + half + 1)
      continue;
    int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    if (cx == last_cx && cy == last_cy) continue;
    last_cx = cx;
    last_cy = cy;
    if (cx >= 0 && cx < w && cy >= 0 && cy < h) {
      std::size_t k = static_cast<std::size_t>(cy) * width + static_cast<std::size_t>(cx);
      if (seen_at[k]) continue;
      seen_at[k] = 1;
      marked.push_back(k);
    }
    const int ox = cx - half, oy = cy - half;
    const int y0 = std::max(cb.y0, oy), y1 = std::min(cb.y1, oy + m.size);
    if (y0 < y1) {
      ymin = std::min(ymin, y0);
      ymax = std::max(ymax, y1);
    }
#ifdef __SSE2__
    if (!m.wide.empty() && ox >= cb.x0 && ox + m.size <= cb.x1) {
      // The mark lies within the bounds across: each row is merged 16 values
      // at a time. The values past the mask are zeros, so the merge leaves
      // the values there as they were. The rows' bounds take in the whole
      // width of the mark (the columns without coverage there are passed
      // over when the rows are read).
      const std::uint8_t* src = &m.wide[static_cast<std::size_t>(y0 - oy) * 16];
      std::uint8_t* dst =
          cov_at + static_cast<std::size_t>(y0) * width + static_cast<std::size_t>(ox);
      const int x1 = ox + m.size;
      for (int y = y0; y < y1; ++y, src += 16, dst += width) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_max_epu8(a, b));
        lo_at[y] = std::min(lo_at[y], ox);
        hi_at[y] = std::max(hi_at[y], x1);
      }
      continue;
    }
#endif
    for (int y = y0; y < y1; ++y) {
      const std::size_t my = static_cast<std::size_t>(y - oy);
      const int x0 = std::max(cb.x0, ox + m.from[my]), x1 = std::min(cb.x1, ox + m.to[my]);
      if (x1 <= x0) continue;
      std::uint8_t* dst = cov_at + static_cast<std::size_t>(y) * width;
      const std::uint8_t* src = &m.alpha[my * m.size] - ox;
      for (int x = x0; x < x1; ++x) dst[x] = std::max(dst[x], src[x]);
      lo_at[y] = std::min(lo_at[y], x0);
      hi_at[y] = std::max(hi_at[y], x1);
    }
  }
  for (std::size_t k : marked) seen_at[k] = 0;
  for (int y = ymin; y < ymax; ++y) {
    const int lo = lo_at[y], hi = hi_at[y];
    lo_at[y] = w;
    hi_at[y] = 0;
    if (hi <= lo) continue;
    std::uint8_t* c = cov_at + static_cast<std::size_t>(y) * width;
    for (int x = lo; x < hi;) {
      x = first_column<false>(c, x, hi);
      if (x >= hi) break;
      const int x0 = x;
      x = first_column<true>(c, x, hi);
      put(y, x0, x - x0, c + x0);
    }
    std::fill(c + lo, c + hi, std::uint8_t{0});
  }
}

// The coverage of a primitive's marks, kept for painting later.
void gather_coverage(int w, int h, const IRect& cb, const MarkerMask& m, const Primitive& p,
                     Coverage& out) {
  out.stretches.clear();
  out.alpha.clear();
  cover_marks(w, h, cb, m, p.pts, [&](int y, int x0, int n, const std::uint8_t* c) {
    out.stretches.push_back({y, x0, n, out.alpha.size()});
    out.alpha.insert(out.alpha.end(), c, c + n);
  });
}

// Paints one stretch of coverage values in colour `colour` (r + 256 g +
// 65536 b): each channel becomes d + ((s - d) a 257 + 32768) / 65536,
// rounded down, so a value of 255 gives the colour itself and 0 leaves the
// pixel.
void blend_stretch(uchar* bits, qsizetype stride, std::uint32_t colour, int y, int x0, int n,
                   const std::uint8_t* c) {
  const int sr = red_of(colour), sg = green_of(colour), sb = blue_of(colour);
  const QRgb solid = qRgb(sr, sg, sb);
  auto* row = reinterpret_cast<QRgb*>(bits + y * stride) + x0;
  int x = 0;
#ifdef __SSE2__
  // Four pixels at a time, the channels widened to 16 bits and the products
  // taken in 32 bits.
  const __m128i zero = _mm_setzero_si128();
  const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(solid)), zero);
  const __m128i round = _mm_set1_epi32(32768);
  const __m128i low16 = _mm_set1_epi32(0xFFFF);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i all = _mm_set1_epi32(static_cast<int>(solid));
  // The change of two pixels (8 channels of 16 bits) for their values
  // (a0, a0, a1, a1) in 32-bit lanes.
  auto change = [&](__m128i d16, __m128i a2) {
    const __m128i t = _mm_sub_epi16(s16, d16);
    const __m128i even = _mm_madd_epi16(t, a2);                     // blue, red
    const __m128i odd = _mm_madd_epi16(t, _mm_slli_epi32(a2, 16));  // green, alpha
    auto scale = [&](__m128i u) {
      return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(u, 8), u), round), 16);
    };
    return _mm_or_si128(_mm_and_si128(scale(even), low16), _mm_slli_epi32(scale(odd), 16));
  };
  for (; x + 4 <= n; x += 4) {
    int a4;
    std::memcpy(&a4, c + x, 4);
    if (a4 == -1) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), all);
      continue;
    }
    if (a4 == 0) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i a = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(a4), zero), zero);
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(d, zero),
                                     change(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a)));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(d, zero),
                                     change(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
#endif
  for (; x < n; ++x) {
    const int a = c[x];
    if (a == 255) {
      row[x] = solid;
      continue;
    }
    const QRgb d = row[x];
    auto mix = [a](int dv, int sv) { return dv + (((sv - dv) * a * 257 + 32768) >> 16); };
    row[x] = qRgb(mix(qRed(d), sr), mix(qGreen(d), sg), mix(qBlue(d), sb));
  }
}

// Paints gathered coverage in the primitive's colour: every covered pixel
// once.
void blend_coverage(uchar* bits, qsizetype stride, const Primitive& p, const Coverage& cv) {
  for (const Coverage::Stretch& st : cv.stretches)
    blend_stretch(bits, stride, p.colour, st.y, st.x0, st.n, &cv.alpha[st.at]);
}

const MarkerMask& mask_of(const Primitive& p) {
  int size_px = std::max(1, static_cast<int>(std::lround(p.marker_size)));
  return marker_mask(p.marker, size_px, p.fill);
}

// Paints the marks of a primitive into an RGB32 image: the coverage is
// gathered first, then every covered pixel is painted once.
void stamp_markers(QImage& img, const Primitive& p) {
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  cover_marks(img.width(), img.height(), clip_bounds(img, p), mask_of(p), p.pts,
              [&](int y, int x0, int n, const std::uint8_t* c) {
                blend_stretch(bits, stride, p.colour, y, x0, n, c);
              });
}

// Far-away coordinates are held within a range the rasteriser handles; only
// parts far outside any image move.
QPointF held(const QPointF& p) {
  constexpr double lim = 4.0e6;
  return {std::clamp(p.x(), -lim, lim), std::clamp(p.y(), -lim, lim)};
}

QPointF held(const GPoint& p) { return held(QPointF(p.x, p.y)); }

// The runs of a curve, one after another in one list (so that working out a
// curve again reuses the room of the last one), and for each run whether x
// never decreases along it (so that the part of it over a band of columns
// is found by bisection).
struct Runs {
  std::vector<QPointF> pts;
  std::vector<std::size_t> ends;  // where each run's points end in pts
  std::vector<char> rising;

  void clear() {
    pts.clear();
    ends.clear();
    rising.clear();
  }
  std::size_t size() const { return ends.size(); }
  std::size_t begin_of(std::size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
  // Closes the run that starts at pts[start]: kept when it has two points
  // or more, dropped otherwise.
  void close(std::size_t start) {
    if (pts.size() < start + 2) {
      pts.resize(start);
      return;
    }
    bool up = true;
    for (std::size_t i = start + 1; i < pts.size() && up; ++i) up = !(pts[i].x() < pts[i - 1].x());
    ends.push_back(pts.size());
    rising.push_back(up);
  }
};

// A curve as the screen shows it: runs of points without those that lie in
// invisible stretches, and at most four points (first, lowest, highest,
// last, in the order of the curve) per pixel column; the points held within
// the rasteriser's range.
// Only the points from .. to - 1 are looked at (their neighbours outside
// that stretch still decide which segments are visible).
void reduce_polyline(const std::vector<GPoint>& in, const IRect& view, float margin, bool merge,
                     Runs& out, std::size_t from, std::size_t to) {
  out.clear();
  const float left = view.x0 - margin, right = view.x1 + margin;
  const float top = view.y0 - margin, bottom = view.y1 + margin;
  const std::size_t n = in.size();
  to = std::min(to, n);
  if (from >= to) return;
  const GPoint* v = in.data();
  auto finite = [](const GPoint& a) { return std::isfinite(a.x) && std::isfinite(a.y); };
  // Whether the segment a-b can show: both points finite and not both
  // beyond the same side of the view.
  auto shows = [&](const GPoint& a, const GPoint& b) {
    return finite(a) && finite(b) &&
           !((a.x < left && b.x < left) || (a.x > right && b.x > right) ||
             (a.y < top && b.y < top) || (a.y > bottom && b.y > bottom));
  };
  bool in_run = false;
  std::size_t start = 0;  // where the open run starts in out.pts
  // The column being collected: the indices of its first, lowest, highest
  // and last points.
  bool have_col = false;
  int col = 0;
  std::size_t ifirst = 0, ilo = 0, ihi = 0, ilast = 0;
  float ylo = 0.f, yhi = 0.f;
  auto flush_col = [&] {
    if (!have_col) return;
    const std::size_t a = std::min(ilo, ihi), b = std::max(ilo, ihi);
    out.pts.push_back(held(v[ifirst]));
    if (a != ifirst) out.pts.push_back(held(v[a]));
    if (b != a) out.pts.push_back(held(v[b]));
    if (ilast != b) out.pts.push_back(held(v[ilast]));
    have_col = false;
  };
  auto end_run = [&] {
    if (!in_run) return;
    flush_col();
    out.close(start);
    in_run = false;
  };
  // When every point from the one before `from` to the one after `to` - 1
  // lies within the margin around the view, every segment shows: the points
  // make one run, and only their columns are merged.
  const auto inside = [&](const GPoint& a) {
    return a.x >= left && a.x <= right && a.y >= top && a.y <= bottom;
  };
  bool all_inside = merge;
  if (merge)
    for (std::size_t i = from > 0 ? from - 1 : 0, e = std::min(to + 1, n); i < e; ++i)
      all_inside &= inside(v[i]);
  if (all_inside) {
    in_run = true;
    start = 0;
    for (std::size_t i = from; i < to; ++i) {
      const float x = v[i].x, y = v[i].y;
      const int c = static_cast<int>(std::floor(x));
      if (have_col && c == col) {
        if (y < ylo) {
          ylo = y;
          ilo = i;
        }
        if (y > yhi) {
          yhi = y;
          ihi = i;
        }
        ilast = i;
        continue;
      }
      flush_col();
      have_col = true;
      col = c;
      ylo = yhi = y;
      ifirst = ilast = ilo = ihi = i;
    }
    end_run();
    return;
  }
  bool seg_before = from > 0 && shows(v[from - 1], v[from]);
  for (std::size_t i = from; i < to; ++i) {
    const GPoint& p = v[i];
    const bool seg_after = i + 1 < n && shows(p, v[i + 1]);
    if (!seg_before) end_run();
    if (!seg_before && !seg_after) {
      seg_before = false;
      continue;
    }
    seg_before = seg_after;
    if (!in_run) {
      in_run = true;
      start = out.pts.size();
    }
    if (!merge) {
      out.pts.push_back(held(p));
    } else {
      const int c = static_cast<int>(std::floor(std::clamp(p.x, -1e7f, 1e7f)));
      if (have_col && c == col) {
        if (p.y < ylo) {
          ylo = p.y;
          ilo = i;
        }
        if (p.y > yhi) {
          yhi = p.y;
          ihi = i;
        }
        ilast = i;
      } else {
        flush_col();
        have_col = true;
        col = c;
        ylo = yhi = p.y;
        ifirst = ilast = ilo = ihi = i;
      }
    }
    if (!seg_after) end_run();
  }
  end_run();
}

// The runs of a curve as they are painted: reduced where that changes
// nothing on the image, and held within the rasteriser's range.
// With a band of columns and a curve whose x never decreases, only the
// stretch of it over the band is worked out (see paint_in_bands).
struct Band {
  int x0 = 0, x1 = 0;
};

void polyline_runs(const QImage& img, const Primitive& p, Runs& out, const Band* band = nullptr,
                   bool rising = false) {
  out.clear();
  if (p.pts.size() < 2) return;
  IRect view = clip_bounds(img, p);
  if (!p.xor_mode && p.pts.size() > 8) {
    // Columns are merged only where there are clearly more points than
    // columns; elsewhere only the invisible stretches are left out.
    const bool dense = p.pts.size() > 4 * static_cast<std::size_t>(std::max(1, view.x1 - view.x0));
    std::size_t from = 0, to = p.pts.size();
    if (band && rising && p.line_type == 0) {
      // The stretch from the first point of the pixel column before
      // band.x0 - m to the last point of the column after band.x1 + m, m
      // the line's reach: the columns there are reduced as in the whole
      // curve, and what differs at the cuts (the segments into and out of
      // the stretch, the caps) lies at least m from the band. A dashed line
      // is worked out whole: its pattern runs on from its start.
      const float m = p.line_width + 2.f;
      const float c0 = std::floor(static_cast<float>(band->x0) - m) - 1.f;
      const float c1 = std::floor(static_cast<float>(band->x1) + m) + 2.f;
      auto x_less = [](const GPoint& q, float v) { return q.x < v; };
      const auto& v = p.pts.vec();
      from = static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), c0, x_less) - v.begin());
      to = static_cast<std::size_t>(
          std::lower_bound(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), c1, x_less) -
          v.begin());
    }
    reduce_polyline(p.pts, view, p.line_width + 2.f, dense, out, from, to);
  } else {
    for (auto& pt : p.pts) out.pts.push_back(held(pt));
    out.close(0);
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
    if (whole || !runs.rising[r]) {
      qp.drawPolyline(line, static_cast<int>(size));
      continue;
    }
    // Segment i (points i, i + 1) meets [lo, hi) when x(i + 1) >= lo and
    // x(i) < hi: points a - 1 .. b, a the first at or past lo and b the
    // first at or past hi.
    auto x_less = [](const QPointF& q, double v) { return q.x() < v; };
    const auto a = static_cast<std::size_t>(std::lower_bound(line, line + size, lo, x_less) - line);
    const auto b =
        static_cast<std::size_t>(std::lower_bound(line + a, line + size, hi, x_less) - line);
    const std::size_t first = a > 0 ? a - 1 : 0, last = std::min(b, size - 1);
    if (last > first) qp.drawPolyline(line + first, static_cast<int>(last - first + 1));
  }
}

// Curves and marks worked out ahead, on several threads, before they are
// painted in the order of the list: the runs of a curve, the coverage of a
// primitive's marks. Painting stays on one thread, so the image is the same
// as when every primitive is worked out as it is painted.
struct Prepared {
  std::size_t next = 0;          // index into prims of the next primitive to look at
  std::size_t points = 0;        // the points of the batch's primitives
  std::vector<std::size_t> idx;  // the primitives of the batch being painted
  std::vector<Runs> runs;        // curves: their runs, in the order of idx
  std::vector<Coverage> cover;   // marks: their coverage, in the order of idx
  // When the batch is painted in bands, the marks are gathered by each band
  // instead: their masks, and whether their x never decreases.
  bool banded = false;
  std::vector<const MarkerMask*> masks;
  std::vector<char> rising;
  std::size_t at = 0;  // position in idx of the next one to paint
};

bool worth_preparing(const Primitive& p) {
  if (p.xor_mode) return false;
  if (p.type == PrimType::Marker) return p.marker != 0 && !p.pts.empty();
  return p.type == PrimType::Polyline && p.pts.size() > 8;
}

// Works out the next primitives from `from` on, up to a batch of a bounded
// number of points so that what is held ahead stays small. A batch painted
// in bands holds nothing but whether each curve's x never decreases (the
// bands reduce curves and gather marks themselves), so it takes in the rest
// of the list: one pass of the threads paints it all.
void prepare_batch(const QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                   Prepared& ahead) {
  constexpr std::size_t batch_points = 2'000'000;
  // Below this many points of curves and marks a batch is painted on one
  // thread: bands would cost more than they bring.
  constexpr std::size_t banded_points = 500'000;
  ahead.idx.clear();
  ahead.at = 0;
  auto& masks = ahead.masks;
  masks.clear();
  if (raster_threads() <= 1) {
    // On one thread nothing is worth working out ahead: every primitive is
    // worked out as it is painted.
    ahead.next = prims.size();
    ahead.points = 0;
    ahead.banded = false;
    return;
  }
  std::size_t points = 0, i = from;
  bool banded = false;
  const bool several = raster_threads() > 1;
  for (; i < prims.size() && (banded || points < batch_points); ++i) {
    if (!banded && several && points >= banded_points) banded = true;
    if (!worth_preparing(prims[i])) continue;
    ahead.idx.push_back(i);
    // The masks are made here, on this thread: their cache is not shared
    // while it grows.
    masks.push_back(prims[i].type == PrimType::Marker ? &mask_of(prims[i]) : nullptr);
    points += prims[i].pts.size();
  }
  ahead.next = i;
  ahead.points = points;
  ahead.banded = raster_threads() > 1 && points >= banded_points;
  if (ahead.banded) {
    // Nothing is worked out ahead but the order of the points.
    ahead.runs.clear();
    ahead.cover.clear();
    ahead.rising.assign(ahead.idx.size(), 0);
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(
        {static_cast<std::size_t>(raster_threads()), ahead.idx.size(), points / 200000 + 1}));
    std::atomic<std::size_t> counter{0};
    // The curve of a data set shares the points of its marks: those are
    // looked at once.
    auto same_as_before = [&](std::size_t k) {
      return k > 0 && prims[ahead.idx[k]].pts.shares(prims[ahead.idx[k - 1]].pts);
    };
    parallel_run(threads, [&] {
      for (std::size_t k; (k = counter.fetch_add(1)) < ahead.idx.size();)
        if (!same_as_before(k)) ahead.rising[k] = rising_x(prims[ahead.idx[k]].pts);
    });
    for (std::size_t k = 1; k < ahead.idx.size(); ++k)
      if (same_as_before(k)) ahead.rising[k] = ahead.rising[k - 1];
    return;
  }
  // Each is emptied as it is worked out; the room of the last batch's is
  // kept.
  ahead.runs.resize(ahead.idx.size());
  ahead.cover.resize(ahead.idx.size());
  ahead.rising.assign(ahead.idx.size(), 0);
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(
      {static_cast<std::size_t>(raster_threads()), ahead.idx.size(), points / 20000 + 1}));
  std::atomic<std::size_t> counter{0};
  auto work = [&] {
    for (std::size_t k; (k = counter.fetch_add(1)) < ahead.idx.size();) {
      const Primitive& p = prims[ahead.idx[k]];
      if (masks[k])
        gather_coverage(img.width(), img.height(), clip_bounds(img, p), *masks[k], p,
                        ahead.cover[k]);
      else
        polyline_runs(img, p, ahead.runs[k]);
    }
  };
  parallel_run(threads, work);
}

void paint_polyline(QPainter& qp, const QImage& img, const Primitive& p) {
  thread_local Runs runs;
  polyline_runs(img, p, runs);
  paint_runs(qp, runs);
}

void paint(QPainter& qp, const QImage& img, const Primitive& p, const Runs* runs = nullptr,
           const Band* band = nullptr) {
  qp.save();
  if (p.clipped) {
    // Within the band's clip, when painting one band.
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
      if (runs && band)
        paint_runs_band(qp, *runs, *band, p.line_width + 2.f, p.line_type != 0);
      else if (runs)
        paint_runs(qp, *runs);
      else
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

namespace {

int threads_setting = 0;

// Threads kept for the whole run, so that a redraw does not start threads
// (nor set up their buffers) anew each time.
class WorkerPool {
 public:
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void run(unsigned n, const std::function<void()>& work) {
    std::lock_guard<std::mutex> one_at_a_time(run_);
    const unsigned helpers = n > 0 ? n - 1 : 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      while (threads_.size() < helpers) {
        const auto index = static_cast<unsigned>(threads_.size());
        threads_.emplace_back([this, index] { loop(index); });
      }
      job_ = &work;
      wanted_ = helpers;
      finished_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return finished_ == wanted_; });
    job_ = nullptr;
  }

 private:
  void loop(unsigned index) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      if (index >= wanted_) continue;
      const std::function<void()>* job = job_;
      lock.unlock();
      (*job)();
      lock.lock();
      if (++finished_ == wanted_) done_.notify_one();
    }
  }

  std::mutex run_, m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void()>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  unsigned wanted_ = 0, finished_ = 0;
  bool stop_ = false;
};

}  // namespace

void parallel_run(unsigned threads, const std::function<void()>& work) {
  if (threads <= 1) {
    work();
    return;
  }
  static WorkerPool pool;
  pool.run(threads, work);
}

int raster_threads() {
  if (threads_setting > 0) return threads_setting;
  // Asked once: each asking is a call to the system.
  static const int cores = std::clamp(string_utilities::usable_processors(), 1, 8);
  return cores;
}

void set_raster_threads(int n) { threads_setting = std::max(0, n); }

namespace {

// Paints prims[from .. to) in order on this thread, the prepared ones from
// `ahead`.
void paint_in_order(QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                    std::size_t to, Prepared& ahead) {
  QPainter qp;
  for (std::size_t i = from; i < to; ++i) {
    const Primitive& p = prims[i];
    std::size_t k = 0;  // the primitive's place in the batch, when prepared
    bool prepared = false;
    if (ahead.at < ahead.idx.size() && ahead.idx[ahead.at] == i) {
      k = ahead.at++;
      prepared = true;
    }
    if (p.type == PrimType::Marker && !p.xor_mode) {
      // Marks are stamped into the pixels directly, outside any painter.
      if (qp.isActive()) qp.end();
      if (prepared)
        blend_coverage(img.bits(), img.bytesPerLine(), p, ahead.cover[k]);
      else if (p.marker != 0)
        stamp_markers(img, p);
      continue;
    }
    if (!qp.isActive()) qp.begin(&img);
    paint(qp, img, p, prepared ? &ahead.runs[k] : nullptr);
  }
  if (qp.isActive()) qp.end();
}

// Stamps the marks of a primitive that fall on a band of columns. When x
// never decreases along the points, those that can reach the band are found
// by bisection.
void stamp_band(uchar* bits, qsizetype stride, int w, int h, const Primitive& p,
                const MarkerMask& m, bool rising, const Band& band) {
  IRect cb = clip_bounds(w, h, p);
  cb.x0 = std::max(cb.x0, band.x0);
  cb.x1 = std::min(cb.x1, band.x1);
  if (cb.x1 <= cb.x0) return;
  std::span<const GPoint> pts(p.pts);
  if (rising) {
    // A mark centred in pixel column c covers columns c - half .. c + half.
    const float reach = static_cast<float>(m.size / 2 + 1);
    auto x_less = [](const GPoint& q, float v) { return q.x < v; };
    auto a = std::lower_bound(pts.begin(), pts.end(), static_cast<float>(cb.x0) - reach, x_less);
    auto b = std::lower_bound(a, pts.end(), static_cast<float>(cb.x1) + reach, x_less);
    pts = pts.subspan(static_cast<std::size_t>(a - pts.begin()), static_cast<std::size_t>(b - a));
  }
  cover_marks(w, h, cb, m, pts, [&](int y, int x0, int n, const std::uint8_t* c) {
    blend_stretch(bits, stride, p.colour, y, x0, n, c);
  });
}

// Where the bands of columns meet: edge[0] = 0, edge[nb] = w and the others
// within lo .. hi, at least 16 columns apart, so that each band holds about
// the same work. The work of a column is guessed from some of the prepared
// primitives: a point and the length of the segment that ends there (long
// segments are long strokes, and marks that fall on new pixels).
void band_edges(const std::vector<Primitive>& prims, const Prepared& ahead, int w, float lo,
                float hi, std::vector<int>& edge) {
  const int nb = static_cast<int>(edge.size()) - 1;
  edge[0] = 0;
  edge[static_cast<std::size_t>(nb)] = w;
  if (nb < 2) return;
  std::vector<double> work(static_cast<std::size_t>(w), 0.0);
  double total = 0.0;
  const std::size_t step = std::max<std::size_t>(1, ahead.idx.size() / 64);
  for (std::size_t k = 0; k < ahead.idx.size(); k += step) {
    const Points& pts = prims[ahead.idx[k]].pts;
    GPoint before{};
    bool have = false;
    for (const GPoint& q : pts) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
        have = false;
        continue;
      }
      if (q.x >= 0.f && q.x < static_cast<float>(w)) {
        const double d =
            have ? std::min(std::fabs(q.x - before.x) + std::fabs(q.y - before.y), 4096.f) : 0.f;
        work[static_cast<std::size_t>(q.x)] += 1.0 + d;
        total += 1.0 + d;
      }
      before = q;
      have = true;
    }
  }
  const int first = static_cast<int>(std::ceil(lo)), last = static_cast<int>(std::floor(hi));
  double sum = 0.0;
  int b = 1;
  for (int x = 0; x < w && b < nb && total > 0.0; ++x) {
    sum += work[static_cast<std::size_t>(x)];
    while (b < nb && sum >= total * b / nb) edge[static_cast<std::size_t>(b++)] = x + 1;
  }
  if (total <= 0.0 || b < nb) {
    for (int k = 1; k < nb; ++k)
      edge[static_cast<std::size_t>(k)] = static_cast<int>(std::lround(lo + (hi - lo) * k / nb));
    return;
  }
  // Held within lo .. hi and 16 columns apart (there are about 16 nb
  // columns there).
  for (int k = 1; k < nb; ++k) {
    int& e = edge[static_cast<std::size_t>(k)];
    e = std::min(std::max({e, first, edge[static_cast<std::size_t>(k) - 1] + 16}),
                 last - 16 * (nb - k));
    e = std::clamp(e, edge[static_cast<std::size_t>(k) - 1], w);
  }
}

// Paints prims[from .. to) in bands of columns, one band per thread: within
// its band each thread paints every primitive in the order of the list, so
// the image is the one that painting in order on one thread gives.
void paint_in_bands(QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                    std::size_t to, const Prepared& ahead, int threads) {
  const int w = img.width(), h = img.height();
  // The bands share out the columns where the prepared curves and marks lie
  // (the plot frame, when they are clipped to it).
  float lo = static_cast<float>(w), hi = 0.f;
  for (std::size_t i : ahead.idx) {
    const Primitive& p = prims[i];
    lo = std::min(lo, p.clipped ? p.clip_lo.x : 0.f);
    hi = std::max(hi, p.clipped ? p.clip_hi.x : static_cast<float>(w));
  }
  lo = std::clamp(lo, 0.f, static_cast<float>(w));
  hi = std::clamp(hi, lo, static_cast<float>(w));
  const int nb = std::clamp(static_cast<int>((hi - lo) / 16.f), 1, threads);
  std::vector<int> edge(static_cast<std::size_t>(nb) + 1);
  band_edges(prims, ahead, w, lo, hi, edge);
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  const QImage::Format format = img.format();
  std::atomic<int> counter{0};
  auto work = [&] {
    for (int b; (b = counter.fetch_add(1)) < nb;) {
      const Band band{edge[static_cast<std::size_t>(b)], edge[static_cast<std::size_t>(b) + 1]};
      if (band.x1 <= band.x0) continue;
      // A view of the same pixels; the bands' clips keep the threads apart.
      QImage view(bits, w, h, stride, format);
      QPainter qp(&view);
      qp.setClipRect(QRect(band.x0, 0, band.x1 - band.x0, h));
      Runs runs;
      std::size_t at = 0;
      for (std::size_t i = from; i < to; ++i) {
        const Primitive& p = prims[i];
        const bool prepared = at < ahead.idx.size() && ahead.idx[at] == i;
        const std::size_t k = prepared ? at++ : 0;
        if (p.type == PrimType::Marker && !p.xor_mode) {
          if (prepared) stamp_band(bits, stride, w, h, p, *ahead.masks[k], ahead.rising[k], band);
          continue;
        }
        if (prepared) {
          // A curve: its stretch over the band, reduced here.
          polyline_runs(view, p, runs, &band, ahead.rising[k]);
          paint(qp, view, p, &runs, &band);
        } else {
          paint(qp, view, p, nullptr, &band);
        }
      }
    }
  };
  parallel_run(static_cast<unsigned>(std::min(threads, nb)), work);
}

}  // namespace

void render_raster(QImage& img, const std::vector<Primitive>& prims, std::size_t from) {
  if (img.isNull() || from >= prims.size()) return;
  const int threads = raster_threads();
  Prepared ahead;
  for (std::size_t i = from; i < prims.size();) {
    // The primitives up to the end of the next batch: those of the batch
    // worked out ahead, the others painted as they come.
    prepare_batch(img, prims, i, ahead);
    const std::size_t to = ahead.idx.empty() ? prims.size() : ahead.next;
    if (ahead.banded)
      paint_in_bands(img, prims, i, to, ahead, threads);
    else
      paint_in_order(img, prims, i, to, ahead);
    i = to;
  }
}

namespace {

// The pixels a primitive can paint on an image of w x h pixels, generously
// bounded: left, top, right, bottom.
IRect painted_bounds(const Primitive& p, int w, int h) {
  const IRect all{0, 0, w, h};
  if (p.pts.empty()) return {0, 0, 0, 0};
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const GPoint& q : p.pts) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  if (x1 < x0) return {0, 0, 0, 0};
  float m = p.line_width + 3.f;
  if (p.type == PrimType::Arrow) m += 12.f;
  if (p.type == PrimType::Marker) m += p.marker_size;
  if (p.type == PrimType::Text)
    // Any turn of the text and its opaque box lie within this reach.
    m += (static_cast<float>(p.text.size()) + 2.f) * std::max(p.char_width, p.char_height) +
         2.f * p.char_height;
  IRect r{static_cast<int>(std::floor(std::max(x0 - m, -1.f))),
          static_cast<int>(std::floor(std::max(y0 - m, -1.f))),
          static_cast<int>(std::ceil(std::min(x1 + m, w + 1.f))),
          static_cast<int>(std::ceil(std::min(y1 + m, h + 1.f)))};
  if (p.clipped) {
    const IRect c = clip_bounds(w, h, p);
    r = {std::max(r.x0, c.x0 - 1), std::max(r.y0, c.y0 - 1), std::min(r.x1, c.x1 + 1),
         std::min(r.y1, c.y1 + 1)};
  }
  return {std::max(r.x0, all.x0), std::max(r.y0, all.y0), std::min(r.x1, all.x1),
          std::min(r.y1, all.y1)};
}

}  // namespace

void Surface::paint(const std::vector<Primitive>& prims, std::size_t from) {
  if (img.isNull() || from >= prims.size()) return;
  if (put_key != 0) {
    // Only a window that shows a bitmap keeps the rectangle painted on.
    for (std::size_t i = from; i < prims.size(); ++i) {
      const IRect r = painted_bounds(prims[i], img.width(), img.height());
      if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
      if (dirty_x1 <= dirty_x0) {
        dirty_x0 = r.x0;
        dirty_y0 = r.y0;
        dirty_x1 = r.x1;
        dirty_y1 = r.y1;
      } else {
        dirty_x0 = std::min(dirty_x0, r.x0);
        dirty_y0 = std::min(dirty_y0, r.y0);
        dirty_x1 = std::max(dirty_x1, r.x1);
        dirty_y1 = std::max(dirty_y1, r.y1);
      }
    }
  }
  render_raster(img, prims, from);
}

void Surface::put(const Surface& b) {
  // The window's own image holds the bitmap's image as it was put, with the
  // dirty rectangle painted over: restoring that rectangle shows the bitmap
  // again without copying the whole image (nor holding a second one).
  const bool same = put_key != 0 && put_key == b.img.cacheKey() && put_changes == b.changes;
  const bool restore = same && !img.isNull() && img.size() == b.img.size() &&
                       img.format() == b.img.format() && img.constBits() != b.img.constBits();
  // The bitmap's primitives are still at the front of the picture: only
  // those drawn after them go.
  if (same && put_count == b.pic.prims.size() && pic.prims.size() >= put_count &&
      pic.width == b.pic.width && pic.height == b.pic.height) {
    pic.prims.erase(pic.prims.begin() + static_cast<std::ptrdiff_t>(put_count), pic.prims.end());
  } else {
    pic = b.pic;
  }
  ++changes;
  put_changes = b.changes;
  put_count = pic.prims.size();
  if (restore) {
    if (dirty_x1 > dirty_x0 && dirty_y1 > dirty_y0) {
      const qsizetype px = img.depth() / 8;
      const qsizetype left = dirty_x0 * px, bytes = (dirty_x1 - dirty_x0) * px;
      for (int y = dirty_y0; y < dirty_y1; ++y)
        std::memcpy(img.scanLine(y) + left, b.img.constScanLine(y) + left,
                    static_cast<std::size_t>(bytes));
    }
  } else {
    img = b.img;  // shared until either is painted on
  }
  put_key = b.img.isNull() ? 0 : b.img.cacheKey();
  dirty_x0 = dirty_y0 = dirty_x1 = dirty_y1 = 0;
  rendered = pic.prims.size();
}

void Surface::resize(int w, int h) {
  pic.width = std::max(1, w);
  pic.height = std::max(1, h);
  pic.prims.clear();
  img = QImage(pic.width, pic.height, QImage::Format_RGB32);
  img.fill(Qt::white);
  rendered = 0;
  put_key = 0;
  ++changes;
  put_count = 0;
}

void Surface::render_pending() {
  if (rendered >= pic.prims.size()) return;
  if (img.isNull() || img.width() != pic.width || img.height() != pic.height) {
    img = QImage(pic.width, pic.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    rendered = 0;
    put_key = 0;
  }
  paint(pic.prims, rendered);
  rendered = pic.prims.size();
}

void Surface::clear_to(std::uint32_t rgb) {
  pic.prims.clear();
  img.fill(qcolour(rgb));
  rendered = 0;
  put_key = 0;
  ++changes;
  put_count = 0;
}

}  // namespace ui::detail
