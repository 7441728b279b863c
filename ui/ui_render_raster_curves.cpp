// The raster renderer's curve reduction: a curve as the screen shows it.
// Stretches that lie beyond the image are left out, and where a curve has
// clearly more points than pixel columns each column keeps its first,
// lowest, highest and last point, in the order of the curve: the stroke
// then covers the same pixels. With a band of columns only the stretch of
// a rising curve over the band is reduced.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/ui_render_raster_internal.h"

namespace ui::detail::raster {

void Runs::close(std::size_t start) {
  if (pts.size() < start + 2) {
    pts.resize(start);
    return;
  }
  bool up = true, down = true;
  for (std::size_t i = start + 1; i < pts.size() && (up || down); ++i) {
    up = up && !(pts[i].x() < pts[i - 1].x());
    down = down && !(pts[i].x() > pts[i - 1].x());
  }
  ends.push_back(pts.size());
  rising.push_back(up);
  falling.push_back(down && !up);
}

namespace {

// Whether the points are finite and their x never falls (Rising) or never
// rises. The points are looked at in blocks, each without a branch per
// point (so that the compiler works through several at once).
template <bool Rising>
bool monotone_x(std::span<const GPoint> pts) {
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
      ok &= std::fabs(x) <= big;
      ok &= std::fabs(y) <= big;
      ok &= Rising ? x >= before : x <= before;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool rising_x(std::span<const GPoint> pts) { return monotone_x<true>(pts); }

bool falling_x(std::span<const GPoint> pts) { return monotone_x<false>(pts); }

namespace {

// Builds the runs of a curve from its points v: the open run, and the pixel
// column being collected with the indices of its first, lowest, highest and
// last points.
struct Reducer {
  const GPoint* v;
  Runs& out;
  bool in_run = false;
  std::size_t start = 0;  // where the open run starts in out.pts
  bool have_col = false;
  int col = 0;
  std::size_t ifirst = 0, ilo = 0, ihi = 0, ilast = 0;
  float ylo = 0.f, yhi = 0.f;

  void open_run() {
    if (in_run) return;
    in_run = true;
    start = out.pts.size();
  }
  // Point i, of height y, in pixel column c.
  void take(std::size_t i, int c, float y) {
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
      return;
    }
    flush_col();
    have_col = true;
    col = c;
    ylo = yhi = y;
    ifirst = ilast = ilo = ihi = i;
  }
  void flush_col() {
    if (!have_col) return;
    const std::size_t a = std::min(ilo, ihi), b = std::max(ilo, ihi);
    out.pts.push_back(held(v[ifirst]));
    if (a != ifirst) out.pts.push_back(held(v[a]));
    if (b != a) out.pts.push_back(held(v[b]));
    if (ilast != b) out.pts.push_back(held(v[ilast]));
    have_col = false;
  }
  void end_run() {
    if (!in_run) return;
    flush_col();
    out.close(start);
    in_run = false;
  }
};

// The view widened by a margin: left, right, top, bottom.
struct Reach {
  float left, right, top, bottom;
  bool inside(const GPoint& a) const {
    return a.x >= left && a.x <= right && a.y >= top && a.y <= bottom;
  }
  // Whether the segment a-b can show: both points finite and not both
  // beyond the same side of the view.
  bool shows(const GPoint& a, const GPoint& b) const {
    auto finite = [](const GPoint& q) { return std::isfinite(q.x) && std::isfinite(q.y); };
    return finite(a) && finite(b) &&
           !((a.x < left && b.x < left) || (a.x > right && b.x > right) ||
             (a.y < top && b.y < top) || (a.y > bottom && b.y > bottom));
  }
};

// Points from .. to - 1 that all lie within reach: one run, only their
// columns merged.
void reduce_inside(Reducer& r, std::size_t from, std::size_t to) {
  const GPoint* v = r.v;
  r.open_run();
  for (std::size_t i = from; i < to; ++i) r.take(i, static_cast<int>(std::floor(v[i].x)), v[i].y);
  r.end_run();
}

// Points from .. to - 1 of n: a run ends where a segment cannot show; with
// `merge` the columns are merged.
void reduce_any(Reducer& r, const Reach& reach, bool merge, std::size_t from, std::size_t to,
                std::size_t n) {
  const GPoint* v = r.v;
  bool seg_before = from > 0 && reach.shows(v[from - 1], v[from]);
  for (std::size_t i = from; i < to; ++i) {
    const GPoint& p = v[i];
    const bool seg_after = i + 1 < n && reach.shows(p, v[i + 1]);
    if (!seg_before) r.end_run();
    if (!seg_before && !seg_after) {
      seg_before = false;
      continue;
    }
    seg_before = seg_after;
    r.open_run();
    if (!merge)
      r.out.pts.push_back(held(p));
    else
      r.take(i, static_cast<int>(std::floor(std::clamp(p.x, -1e7f, 1e7f))), p.y);
    if (!seg_after) r.end_run();
  }
  r.end_run();
}

// A curve as the screen shows it: runs of points without those that lie in
// invisible stretches, and (with `merge`) at most four points (first,
// lowest, highest, last, in the order of the curve) per pixel column; the
// points held within the rasteriser's range.
// Only the points from .. to - 1 are looked at (their neighbours outside
// that stretch still decide which segments are visible).
void reduce_polyline(const std::vector<GPoint>& in, const IRect& view, float margin, bool merge,
                     Runs& out, std::size_t from, std::size_t to) {
  out.clear();
  const Reach reach{view.x0 - margin, view.x1 + margin, view.y0 - margin, view.y1 + margin};
  const std::size_t n = in.size();
  to = std::min(to, n);
  if (from >= to) return;
  Reducer r{in.data(), out};
  // When every point from the one before `from` to the one after `to` - 1
  // lies within the margin around the view, every segment shows: the points
  // make one run, and only their columns are merged.
  bool all_inside = merge;
  if (merge)
    for (std::size_t i = from > 0 ? from - 1 : 0, e = std::min(to + 1, n); i < e; ++i)
      all_inside &= reach.inside(in[i]);
  if (all_inside)
    reduce_inside(r, from, to);
  else
    reduce_any(r, reach, merge, from, to, n);
}

// The stretch of a rising (or falling) curve that a band needs: the pixel
// columns from the one before band.x0 - m to the one after band.x1 + m, m
// the line's reach, each whole. The columns there are reduced as in the
// whole curve, and what differs at the cuts (the segments into and out of
// the stretch, the caps) lies at least m from the band.
void band_stretch(const Primitive& p, const Band& band, bool falling, std::size_t& from,
                  std::size_t& to) {
  const float m = p.line_width + 2.f;
  const float c0 = std::floor(static_cast<float>(band.x0) - m) - 1.f;
  const float c1 = std::floor(static_cast<float>(band.x1) + m) + 2.f;
  const auto& v = p.pts.vec();
  auto index = [&](auto it) { return static_cast<std::size_t>(it - v.begin()); };
  if (falling) {
    // The points at or right of c1 come first, those left of c0 last.
    auto x_at_least = [](const GPoint& q, float x) { return q.x >= x; };
    from = index(std::lower_bound(v.begin(), v.end(), c1, x_at_least));
    to = index(
        std::lower_bound(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), c0, x_at_least));
    return;
  }
  auto x_less = [](const GPoint& q, float x) { return q.x < x; };
  from = index(std::lower_bound(v.begin(), v.end(), c0, x_less));
  to = index(std::lower_bound(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(), c1, x_less));
}

}  // namespace

void polyline_runs(const QImage& img, const Primitive& p, Runs& out, const Band* band, bool rising,
                   bool falling) {
  out.clear();
  if (p.pts.size() < 2) return;
  IRect view = clip_bounds(img, p);
  if (!p.xor_mode && p.pts.size() > 8) {
    // Columns are merged only where there are clearly more points than
    // columns; elsewhere only the invisible stretches are left out.
    const bool dense = p.pts.size() > 4 * static_cast<std::size_t>(std::max(1, view.x1 - view.x0));
    std::size_t from = 0, to = p.pts.size();
    // A dashed line is worked out whole: its pattern runs on from its start.
    if (band && (rising || falling) && p.line_type == 0) band_stretch(p, *band, !rising, from, to);
    reduce_polyline(p.pts, view, p.line_width + 2.f, dense, out, from, to);
  } else {
    for (auto& pt : p.pts) out.pts.push_back(held(pt));
    out.close(0);
  }
}

}  // namespace ui::detail::raster
