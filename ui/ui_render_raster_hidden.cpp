// The raster renderer's hidden work: what later primitives paint over with
// full coverage need not be painted. A mark blended at full coverage sets
// its pixel to its colour whatever was there, so nothing painted at that
// pixel before it shows. Painting a band, the batch is looked at from its
// last primitive to its first: the marks' rows whose covered pixels are all
// hidden are left out (ui_render_raster_marks.cpp), and so are the
// stretches of curves that lie in hidden pixels, together with all that
// leaving them out could change (here). The image stays the one that
// painting everything gives, pixel for pixel.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/ui_render_raster_internal.h"

namespace ui::detail::raster {

namespace {

bool skipping = true;

}  // namespace

bool skip_hidden() { return skipping; }

float stroke_reach(float line_width) { return std::max(line_width / 2.f + 0.25f, 1.f); }
void set_skip_hidden(bool on) { skipping = on; }

bool Hidden::covers(int x0, int x1, int y0, int y1) const {
#ifdef __SSE2__
  if (x1 - x0 <= 16) {
    // The rows of 16 pixels from x0 taken together, looked at every 8 rows.
    const int lanes = (1 << (x1 - x0)) - 1;
    const std::uint8_t* row = at + cols.at(x0, y0);
    const std::size_t width = cols.stride;
    for (int y = y0; y < y1;) {
      __m128i all = _mm_set1_epi8(-1);
      for (const int e = std::min(y1, y + 8); y < e; ++y, row += width)
        all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) & lanes) return false;
    }
    return true;
  }
#endif
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = at + cols.at(x0, y);
    for (int x = 0; x < x1 - x0; ++x)
      if (row[x] == 0) return false;
  }
  return true;
}

namespace {

// Columns are looked at this many together, and one by one where a group
// is not hidden as a whole.
constexpr int group_width = 8;
// Hidden gaps narrower than this are painted all the same: each part shown
// costs one more stretch of the curve to reduce and paint.
constexpr int narrowest_gap = 24;

// Where a rising curve paints, column by column. Whatever reduction the
// curve takes, its segments in pixel column c lie within the y range of its
// points in c and the points just before and after c, and the pen paints
// only pixels within its reach (touch) of its segments: the pixels painted
// from column c lie in columns c - before .. c + after - 1 and in those rows
// widened by touch.
class Reach {
 public:
  // The curve's points, for the columns that reach [x0, x1) (the room of the
  // last curve kept).
  void set(std::span<const GPoint> pts, float line_width, int x0, int x1) {
    touch_ = stroke_reach(line_width);
    // Points of column c lie in [c, c + 1): the pixels painted from there in
    // columns [c - before_, c + after_).
    before_ = static_cast<int>(std::ceil(touch_));
    after_ = 1 + before_;
    first_ = x0 - after_;
    n_ = x1 + before_ - first_;
    lo_.assign(static_cast<std::size_t>(n_), std::numeric_limits<float>::max());
    hi_.assign(static_cast<std::size_t>(n_), std::numeric_limits<float>::lowest());
    auto x_less = [](const GPoint& q, float v) { return q.x < v; };
    auto a = std::lower_bound(pts.begin(), pts.end(), static_cast<float>(first_), x_less);
    auto b = std::lower_bound(a, pts.end(), static_cast<float>(first_ + n_), x_less);
    if (a != pts.begin()) --a;
    if (b != pts.end()) ++b;
    if (a == b) return;
    // Column by column: a segment into the next column takes in both its
    // ends, in the columns it crosses too.
    int at = column(a->x);
    float lo = a->y, hi = a->y;
    for (auto q = a + 1; q < b; ++q) {
      const int c = column(q->x);
      const float y = q->y, before = q[-1].y;
      if (c == at) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        continue;
      }
      const float slo = std::min(y, before), shi = std::max(y, before);
      take(at, std::min(lo, slo), std::max(hi, shi));
      for (int between = at + 1; between < c; ++between) take(between, slo, shi);
      at = c;
      lo = slo;
      hi = shi;
    }
    take(at, lo, hi);
  }

  // Whether every pixel within region that the curve paints from columns
  // [c0, c1) is hidden.
  bool hidden_from(int c0, int c1, const IRect& region, const Hidden& hidden) const {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (int c = c0; c < c1; ++c) {
      lo = std::min(lo, lo_[static_cast<std::size_t>(c - first_)]);
      hi = std::max(hi, hi_[static_cast<std::size_t>(c - first_)]);
    }
    if (hi < lo) return true;  // no point there
    const int x0 = std::max(region.x0, c0 - before_), x1 = std::min(region.x1, c1 - 1 + after_);
    const int y0 = std::max(region.y0, static_cast<int>(std::floor(lo - touch_)));
    const int y1 = std::min(region.y1, static_cast<int>(std::floor(hi + touch_)) + 1);
    return x1 <= x0 || y1 <= y0 || hidden.covers(x0, x1, y0, y1);
  }

  int first() const { return first_; }
  int end() const { return first_ + n_; }
  int before() const { return before_; }
  int after() const { return after_; }

 private:
  // The column of x within those kept, -1 before them and n_ after.
  int column(float x) const {
    const float c = x - static_cast<float>(first_);
    if (!(c >= 0.f)) return -1;
    if (c >= static_cast<float>(n_)) return n_;
    return static_cast<int>(c);
  }
  void take(int c, float lo, float hi) {
    if (c < 0 || c >= n_) return;
    lo_[static_cast<std::size_t>(c)] = std::min(lo_[static_cast<std::size_t>(c)], lo);
    hi_[static_cast<std::size_t>(c)] = std::max(hi_[static_cast<std::size_t>(c)], hi);
  }

  float touch_ = 0.f;
  int before_ = 0, after_ = 0, first_ = 0, n_ = 0;
  // Per column from first_ on, the y range of the curve's segments there.
  std::vector<float> lo_, hi_;
};

// Adds columns [c0, c1) to the parts shown, joined to the last part over a
// narrow gap.
void show(int c0, int c1, std::vector<Band>& parts) {
  if (!parts.empty() && c0 - parts.back().x1 < narrowest_gap)
    parts.back().x1 = std::max(parts.back().x1, c1);
  else
    parts.push_back({c0, c1});
}

}  // namespace

void shown_parts(std::span<const GPoint> pts, float line_width, const Band& band,
                 const IRect& region, const Hidden& hidden, std::vector<Band>& parts) {
  parts.clear();
  const int x0 = std::max(band.x0, region.x0), x1 = std::min(band.x1, region.x1);
  if (x1 <= x0) return;
  thread_local Reach reach;
  reach.set(pts, line_width, x0, x1);
  // Only the pixels of the band within the region are painted.
  const IRect within{x0, region.y0, x1, region.y1};
  // The columns whose pixels are not all hidden show the columns they paint.
  for (int c = reach.first(); c < reach.end(); c += group_width) {
    const int e = std::min(reach.end(), c + group_width);
    if (reach.hidden_from(c, e, within, hidden)) continue;
    for (int cc = c; cc < e; ++cc) {
      if (reach.hidden_from(cc, cc + 1, within, hidden)) continue;
      const int s0 = std::max(x0, cc - reach.before()), s1 = std::min(x1, cc + reach.after());
      if (s0 < s1) show(s0, s1, parts);
    }
  }
}

}  // namespace ui::detail::raster
