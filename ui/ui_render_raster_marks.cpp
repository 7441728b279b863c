// The raster renderer's marks. A marker is drawn once with QPainter into a
// small coverage mask; the marks of a primitive are then stamped into one
// coverage buffer (the union of the marks: the greatest value at each pixel,
// a mark on the pixel of the mark before, or on a pixel already marked,
// adding nothing), and every covered pixel is painted once. The rows of a
// mask are merged and the stretches blended with SSE2 where the target has
// it.

#include <QPainterPath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "ui/ui_render_raster_internal.h"

namespace ui::detail::raster {

namespace {}  // namespace

QPainterPath painter_path(const shapes::Path& path, double cx, double cy) {
  QPainterPath out;
  for (const shapes::PathOp& op : path) {
    auto at = [&](int k) { return QPointF(cx + op.p[k].x, cy + op.p[k].y); };
    switch (op.kind) {
      case shapes::PathOp::Move:
        out.moveTo(at(0));
        break;
      case shapes::PathOp::Line:
        out.lineTo(at(0));
        break;
      case shapes::PathOp::Curve:
        out.cubicTo(at(0), at(1), at(2));
        break;
      case shapes::PathOp::Close:
        out.closeSubpath();
        break;
    }
  }
  return out;
}

namespace {

// The mask of a marker drawn antialiased into an image of its own.
MarkerMask make_mask(int symbol, int size_px, int fill) {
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
    m.wide_full.resize(m.wide.size());
    for (std::size_t i = 0; i < m.wide.size(); ++i) m.wide_full[i] = m.wide[i] == 255 ? 0xFF : 0;
  }
  return m;
}

const MarkerMask& marker_mask(int symbol, int size_px, int fill) {
  static std::map<std::tuple<int, int, int>, MarkerMask> cache;
  auto key = std::make_tuple(symbol, size_px, fill);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  return cache.emplace(key, make_mask(symbol, size_px, fill)).first->second;
}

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

// A thread's buffers for gathering marks: the pixels marked by a mark's
// centre and the coverage (columns as the gathering lays them out), and per
// row the columns [lo, hi) reached. They are kept between calls, all zero
// and the rows all empty: only what a call reached is emptied again.
struct CoverBuffers {
  std::vector<std::uint8_t> seen, cov;
  std::vector<int> row_lo, row_hi;
  std::vector<std::size_t> marked;  // the pixels set in seen
};

constexpr int no_lo = INT_MAX, no_hi = INT_MIN;

CoverBuffers& cover_buffers(std::size_t pixels, int h) {
  thread_local CoverBuffers b;
  if (b.cov.size() < pixels) {
    b.seen.assign(pixels, 0);
    b.cov.assign(pixels, 0);
  }
  if (b.row_lo.size() < static_cast<std::size_t>(h)) {
    b.row_lo.assign(static_cast<std::size_t>(h), no_lo);
    b.row_hi.assign(static_cast<std::size_t>(h), no_hi);
  }
  return b;
}

#ifdef __SSE2__
// Merges rows y0 .. y1 - 1 of a mask of at most 16 columns whose left edge
// is column ox, each 16 values at a time from the mask's widened rows (src
// at row y0) into the coverage (dst at row y0, column ox; rows `stride`
// apart). The values past the mask are zeros, so the merge leaves the
// values there as they were. The rows' bounds take in the whole width of
// the mark (the columns without coverage there are passed over when the
// rows are read).
inline void merge_wide(const std::uint8_t* src, std::uint8_t* dst, std::size_t stride, int ox,
                       int size, int y0, int y1, int* lo, int* hi) {
  const int x1 = ox + size;
  for (int y = y0; y < y1; ++y, src += 16, dst += stride) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_max_epu8(a, b));
    lo[y] = std::min(lo[y], ox);
    hi[y] = std::max(hi[y], x1);
  }
}

// As merge_wide, within columns [x0, x1) of the 16 from ox (a mark across
// the edge of the clip bounds), and without the coverage of hidden pixels
// (hid at row y0, column ox; rows hstride apart), where nothing painted
// shows; the pixels of full coverage merged (full: the mask's widened rows
// of 0xFF where it has full coverage, at row y0) are hidden in turn.
inline void merge_wide_hiding(const std::uint8_t* src, const std::uint8_t* full, std::uint8_t* dst,
                              std::size_t stride, std::uint8_t* hid, std::size_t hstride, int ox,
                              int x0, int x1, int y0, int y1, int* lo, int* hi) {
  // The columns within the bounds.
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i within =
      _mm_andnot_si128(_mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(x0 - ox))),
                       _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(x1 - ox))));
  for (int y = y0; y < y1; ++y, src += 16, full += 16, dst += stride, hid += hstride) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hid));
    const __m128i shown = _mm_andnot_si128(
        h, _mm_and_si128(within, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src))));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_max_epu8(a, shown));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(hid),
        _mm_or_si128(
            h, _mm_and_si128(within, _mm_loadu_si128(reinterpret_cast<const __m128i*>(full)))));
    lo[y] = std::min(lo[y], x0);
    hi[y] = std::max(hi[y], x1);
  }
}
#endif

// Merges rows y0 .. y1 - 1 of a mask whose top left corner is (ox, oy),
// each within its covered columns and the clip bounds.
inline void merge_rows(const MarkerMask& m, const IRect& cb, std::uint8_t* cov, const Columns& cols,
                       int ox, int oy, int y0, int y1, int* lo, int* hi) {
  for (int y = y0; y < y1; ++y) {
    const std::size_t my = static_cast<std::size_t>(y - oy);
    const int x0 = std::max(cb.x0, ox + m.from[my]), x1 = std::min(cb.x1, ox + m.to[my]);
    if (x1 <= x0) continue;
    std::uint8_t* dst = cov + cols.at(x0, y);
    const std::uint8_t* src = &m.alpha[my * m.size + static_cast<std::size_t>(x0 - ox)];
    for (int i = 0; i < x1 - x0; ++i) dst[i] = std::max(dst[i], src[i]);
    lo[y] = std::min(lo[y], x0);
    hi[y] = std::max(hi[y], x1);
  }
}

// Hands on the coverage of rows ymin .. ymax - 1 as stretches of covered
// pixels, put(y, x0, n, values), and empties those rows again.
template <class Put>
void read_rows(std::uint8_t* cov, const Columns& cols, int ymin, int ymax, int* lo_at, int* hi_at,
               Put&& put) {
  for (int y = ymin; y < ymax; ++y) {
    const int lo = lo_at[y], hi = hi_at[y];
    lo_at[y] = no_lo;
    hi_at[y] = no_hi;
    if (hi <= lo) continue;
    // Columns from the row's first one in the buffer.
    std::uint8_t* c = cov + cols.at(cols.origin, y);
    const int l = lo - cols.origin, e = hi - cols.origin;
    for (int x = l; x < e;) {
      x = first_column<false>(c, x, e);
      if (x >= e) break;
      const int x0 = x;
      x = first_column<true>(c, x, e);
      put(y, x0 + cols.origin, x - x0, c + x0);
    }
    std::fill(c + l, c + e, std::uint8_t{0});
  }
}

// Calls f(cx, cy) with the pixel of each point within [xlo, xhi) x
// [ylo, yhi) (whole numbers; a point that is not finite lies nowhere), but
// not for a point on the pixel of the point just before it, whose mark is
// the same. Pixel (i, j) covers [i, i+1) x [j, j+1); device points are
// continuous. Four points at a time with SSE2 where the target has it.
template <class F>
void for_new_pixels(std::span<const GPoint> pts, int xlo, int xhi, int ylo, int yhi, F&& f) {
  const float x0 = static_cast<float>(xlo), x1 = static_cast<float>(xhi);
  const float y0 = static_cast<float>(ylo), y1 = static_cast<float>(yhi);
  const GPoint* p = pts.data();
  const std::size_t n = pts.size();
  std::size_t i = 0;
  // The pixel of the point before (none when it lies outside: its pixel,
  // outside, is never that of a point inside).
  int last_x = INT_MIN, last_y = INT_MIN;
#ifdef __SSE2__
  static_assert(sizeof(GPoint) == 2 * sizeof(float));
  const __m128 vx0 = _mm_set1_ps(x0), vx1 = _mm_set1_ps(x1);
  const __m128 vy0 = _mm_set1_ps(y0), vy1 = _mm_set1_ps(y1);
  // floor(v) for values within the range of int: truncated, less one where
  // that rounded up.
  auto floor4 = [](__m128 v) {
    const __m128i t = _mm_cvttps_epi32(v);
    return _mm_add_epi32(t, _mm_castps_si128(_mm_cmplt_ps(v, _mm_cvtepi32_ps(t))));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128 a = _mm_loadu_ps(&p[i].x), b = _mm_loadu_ps(&p[i + 2].x);
    const __m128 xs = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ys = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    // Comparisons with a NaN are false: such points lie outside.
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(xs, vx0), _mm_cmplt_ps(xs, vx1)),
                                 _mm_and_ps(_mm_cmpge_ps(ys, vy0), _mm_cmplt_ps(ys, vy1)));
    const int inside = _mm_movemask_ps(in);
    if (inside == 0) {
      last_x = last_y = INT_MIN;
      continue;
    }
    const __m128i cx = floor4(xs), cy = floor4(ys);
    const __m128i before_x = _mm_or_si128(_mm_slli_si128(cx, 4), _mm_cvtsi32_si128(last_x));
    const __m128i before_y = _mm_or_si128(_mm_slli_si128(cy, 4), _mm_cvtsi32_si128(last_y));
    const int same = _mm_movemask_ps(_mm_castsi128_ps(
        _mm_and_si128(_mm_cmpeq_epi32(cx, before_x), _mm_cmpeq_epi32(cy, before_y))));
    alignas(16) int px[4], py[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(px), cx);
    _mm_store_si128(reinterpret_cast<__m128i*>(py), cy);
    last_x = inside & 8 ? px[3] : INT_MIN;
    last_y = inside & 8 ? py[3] : INT_MIN;
    for (int todo = inside & ~same; todo != 0; todo &= todo - 1) {
      const int j = __builtin_ctz(static_cast<unsigned>(todo));
      f(px[j], py[j]);
    }
  }
#endif
  for (; i < n; ++i) {
    const float x = p[i].x, y = p[i].y;
    if (!(x >= x0 && x < x1 && y >= y0 && y < y1)) {
      last_x = last_y = INT_MIN;
      continue;
    }
    int cx = static_cast<int>(x), cy = static_cast<int>(y);
    cx -= x < static_cast<float>(cx);
    cy -= y < static_cast<float>(cy);
    if (cx == last_x && cy == last_y) continue;
    last_x = cx;
    last_y = cy;
    f(cx, cy);
  }
}

// Gathers the coverage of marks at `pts` (the union of the marks, each mark
// once per pixel it falls on) on an image of w x h pixels within the clip
// bounds cb, and hands it on as stretches of covered pixels, row by row:
// put(y, x0, n, values). Uses buffers of its own thread, so marks can be
// gathered on several threads at once.
// With `hidden`, the coverage of hidden pixels is left out (for masks of at
// most 16 columns), and the pixels of full coverage merged are hidden in
// turn.
template <class Put>
void cover_marks(int w, int h, const IRect& cb, const MarkerMask& m, std::span<const GPoint> pts,
                 Put&& put, const Hidden* hidden = nullptr) {
  if (cb.x1 <= cb.x0 || cb.y1 <= cb.y0) return;
  const int half = m.size / 2;
  // The buffers hold the columns of the bounds and 16 more on either side.
  const Columns cols = Columns::around(cb.x0, cb.x1);
  CoverBuffers& buffers = cover_buffers(cols.stride * static_cast<std::size_t>(h), h);
  // The buffers are reached once here, not through the thread's storage at
  // every point.
  std::uint8_t* const seen_at = buffers.seen.data();
  std::uint8_t* const cov_at = buffers.cov.data();
  int* const lo_at = buffers.row_lo.data();
  int* const hi_at = buffers.row_hi.data();
  std::vector<std::size_t>& marked = buffers.marked;
  const int last_col = cols.origin + static_cast<int>(cols.stride);
  int ymin = h, ymax = 0;
  marked.clear();
  // Marks that reach the bounds, each once per pixel it falls on.
  auto stamp = [&](int cx, int cy) {
    if (cx >= cols.origin && cx < last_col && cy >= 0 && cy < h) {
      const std::size_t k = cols.at(cx, cy);
      if (seen_at[k]) return;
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
    // Masks of at most 16 columns are merged 16 values at a time, from
    // column ox; those columns lie within the buffers' (a mark reaching
    // the bounds has ox from cb.x0 - 15 to cb.x1).
    if (!m.wide.empty() && ox >= cols.origin && ox + 16 <= last_col) {
      const std::size_t row = static_cast<std::size_t>(y0 - oy) * 16;
      if (hidden && ox >= hidden->cols.origin &&
          ox + 16 <= hidden->cols.origin + static_cast<int>(hidden->cols.stride)) {
        merge_wide_hiding(&m.wide[row], &m.wide_full[row], cov_at + cols.at(ox, y0), cols.stride,
                          hidden->at + hidden->cols.at(ox, y0), hidden->cols.stride, ox,
                          std::max(ox, cb.x0), std::min(ox + m.size, cb.x1), y0, y1, lo_at, hi_at);
        return;
      }
      if (ox >= cb.x0 && ox + m.size <= cb.x1) {
        // The mark lies within the bounds across.
        merge_wide(&m.wide[row], cov_at + cols.at(ox, y0), cols.stride, ox, m.size, y0, y1, lo_at,
                   hi_at);
        return;
      }
    }
#endif
    merge_rows(m, cb, cov_at, cols, ox, oy, y0, y1, lo_at, hi_at);
  };
  for_new_pixels(pts, cb.x0 - half - 1, cb.x1 + half + 1, cb.y0 - half - 1, cb.y1 + half + 1,
                 stamp);
  for (std::size_t k : marked) seen_at[k] = 0;
  read_rows(cov_at, cols, ymin, ymax, lo_at, hi_at, put);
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

}  // namespace

void draw_marker_shape(QPainter& qp, const Primitive& p, double cx, double cy, const QColor& c) {
  const shapes::MarkerShape m = shapes::marker_shape(p.marker, p.marker_size, p.fill == FillSolid);
  if (m.stroked) {
    qp.setPen(QPen(c, 1.0));
    qp.setBrush(Qt::NoBrush);
  } else {
    qp.setPen(Qt::NoPen);
    qp.setBrush(c);
  }
  qp.drawPath(painter_path(m.path, cx, cy));
}

const MarkerMask& mask_of(const Primitive& p) {
  int size_px = std::max(1, static_cast<int>(std::lround(p.marker_size)));
  return marker_mask(p.marker, size_px, p.fill);
}

void gather_coverage(int w, int h, const IRect& cb, const MarkerMask& m, const Primitive& p,
                     Coverage& out) {
  out.stretches.clear();
  out.alpha.clear();
  cover_marks(w, h, cb, m, p.pts, [&](int y, int x0, int n, const std::uint8_t* c) {
    out.stretches.push_back({y, x0, n, out.alpha.size()});
    out.alpha.insert(out.alpha.end(), c, c + n);
  });
}

void blend_coverage(uchar* bits, qsizetype stride, const Primitive& p, const Coverage& cv) {
  for (const Coverage::Stretch& st : cv.stretches)
    blend_stretch(bits, stride, p.colour, st.y, st.x0, st.n, &cv.alpha[st.at]);
}

// The coverage is gathered first, then every covered pixel is painted once,
// as its row is read.
void stamp_markers(QImage& img, const Primitive& p) {
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  cover_marks(img.width(), img.height(), clip_bounds(img, p), mask_of(p), p.pts,
              [&](int y, int x0, int n, const std::uint8_t* c) {
                blend_stretch(bits, stride, p.colour, y, x0, n, c);
              });
}

namespace {

// The clip bounds of a primitive within a band, and the points whose marks
// can reach it: when x never decreases along the points, those are found by
// bisection.
std::span<const GPoint> band_points(int w, int h, const Primitive& p, const MarkerMask& m,
                                    bool rising, const Band& band, IRect& cb) {
  cb = clip_bounds(w, h, p);
  cb.x0 = std::max(cb.x0, band.x0);
  cb.x1 = std::min(cb.x1, band.x1);
  std::span<const GPoint> pts(p.pts);
  if (cb.x1 <= cb.x0) return {};
  if (rising) {
    // A mark centred in pixel column c covers columns c - half .. c + half.
    const float reach = static_cast<float>(m.size / 2 + 1);
    auto x_less = [](const GPoint& q, float v) { return q.x < v; };
    auto a = std::lower_bound(pts.begin(), pts.end(), static_cast<float>(cb.x0) - reach, x_less);
    auto b = std::lower_bound(a, pts.end(), static_cast<float>(cb.x1) + reach, x_less);
    pts = pts.subspan(static_cast<std::size_t>(a - pts.begin()), static_cast<std::size_t>(b - a));
  }
  return pts;
}

}  // namespace

void stamp_band(uchar* bits, qsizetype stride, int w, int h, const Primitive& p,
                const MarkerMask& m, bool rising, const Band& band) {
  IRect cb{};
  const std::span<const GPoint> pts = band_points(w, h, p, m, rising, band, cb);
  if (cb.x1 <= cb.x0) return;
  cover_marks(w, h, cb, m, pts, [&](int y, int x0, int n, const std::uint8_t* c) {
    blend_stretch(bits, stride, p.colour, y, x0, n, c);
  });
}

void gather_band(int w, int h, const Primitive& p, const MarkerMask& m, bool rising,
                 const Band& band, const Hidden& hidden, Coverage& out) {
  out.stretches.clear();
  out.alpha.clear();
  IRect cb{};
  const std::span<const GPoint> pts = band_points(w, h, p, m, rising, band, cb);
  if (cb.x1 <= cb.x0) return;
  cover_marks(
      w, h, cb, m, pts,
      [&](int y, int x0, int n, const std::uint8_t* c) {
        out.stretches.push_back({y, x0, n, out.alpha.size()});
        out.alpha.insert(out.alpha.end(), c, c + n);
      },
      &hidden);
}

}  // namespace ui::detail::raster
