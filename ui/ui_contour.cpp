// Contours of an evenly spread grid: marching squares with linear
// interpolation along the cell edges for the lines, the same cells clipped
// between two levels for the filled bands, and the key beside the map.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ui/ui_graphics_internal.h"

namespace ui {

namespace detail {

GridPlot& grid_plot() {
  static GridPlot g;
  return g;
}

namespace {

// One axis of the reduction: the first and the last source index of each
// bin (bins of about n / bins indices each), and the positions of the two
// values kept per bin; an axis of at most 2 * bins indices keeps them all.
struct Bins {
  std::vector<int> first, last;
  bool reduced() const { return !first.empty(); }
};

Bins bins_of(int n, int bins) {
  Bins b;
  if (bins < 1 || n <= 2 * bins) return b;
  b.first.resize(static_cast<std::size_t>(bins));
  b.last.resize(static_cast<std::size_t>(bins));
  for (int k = 0; k < bins; ++k) {
    b.first[static_cast<std::size_t>(k)] = static_cast<int>(static_cast<long long>(k) * n / bins);
    b.last[static_cast<std::size_t>(k)] =
        static_cast<int>(static_cast<long long>(k + 1) * n / bins) - 1;
  }
  return b;
}

std::vector<double> positions(const Bins& b, int n) {
  std::vector<double> p;
  if (!b.reduced()) {
    p.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = i;
    return p;
  }
  for (std::size_t k = 0; k < b.first.size(); ++k) {
    p.push_back(b.first[k]);
    p.push_back(b.last[k]);
  }
  return p;
}

// The two extremes of v[from], v[from + step], ... v[to], in the order in
// which they come.
inline void extremes(const float* v, std::ptrdiff_t step, int from, int to, float& a, float& b) {
  float lo = v[from * step], hi = lo;
  int ilo = from, ihi = from;
  for (int i = from + 1; i <= to; ++i) {
    const float x = v[i * step];
    if (x < lo) {
      lo = x;
      ilo = i;
    } else if (x > hi) {
      hi = x;
      ihi = i;
    }
  }
  a = ilo <= ihi ? lo : hi;
  b = ilo <= ihi ? hi : lo;
}

}  // namespace

ReducedGrid envelope_grid(std::span<const float> z, int nx, int ny, int bins_x, int bins_y) {
  ReducedGrid r;
  r.source_nx = r.nx = nx;
  r.source_ny = r.ny = ny;
  if (nx < 2 || ny < 2 || z.size() < static_cast<std::size_t>(nx) * ny) return r;
  const Bins bx = bins_of(nx, bins_x), by = bins_of(ny, bins_y);
  r.reduced_x = bx.reduced();
  r.reduced_y = by.reduced();
  r.xs = positions(bx, nx);
  r.ys = positions(by, ny);
  if (!r.reduced_x && !r.reduced_y) return r;
  // Columns first, row by row; then rows, a bin of them at a time. Large
  // grids are shared out among threads by rows and by bins.
  const int mx = r.reduced_x ? 2 * bins_x : nx;
  const int my = r.reduced_y ? 2 * bins_y : ny;
  const bool large = static_cast<std::size_t>(nx) * ny >= 1'000'000;
  auto shared_out = [&](int count, const std::function<void(int)>& one) {
    std::atomic<int> next{0};
    const unsigned threads = large ? static_cast<unsigned>(std::max(1, raster_threads())) : 1u;
    parallel_run(threads, [&] {
      for (int k; (k = next.fetch_add(1)) < count;) one(k);
    });
  };
  std::vector<float> cols;
  std::span<const float> src = z;
  if (r.reduced_x) {
    cols.resize(static_cast<std::size_t>(mx) * ny);
    shared_out(ny, [&](int j) {
      const float* row = z.data() + static_cast<std::size_t>(j) * nx;
      float* out = cols.data() + static_cast<std::size_t>(j) * mx;
      for (std::size_t k = 0; k < bx.first.size(); ++k)
        extremes(row, 1, bx.first[k], bx.last[k], out[2 * k], out[2 * k + 1]);
    });
    src = cols;
  }
  if (r.reduced_y) {
    r.z.resize(static_cast<std::size_t>(mx) * my);
    const auto w = static_cast<std::size_t>(mx);
    shared_out(bins_y, [&](int b) {
      const auto k = static_cast<std::size_t>(b);
      // The extremes of every column over the bin's rows, and their rows.
      std::vector<float> lo(src.begin() + static_cast<std::ptrdiff_t>(by.first[k] * w),
                            src.begin() + static_cast<std::ptrdiff_t>((by.first[k] + 1) * w));
      std::vector<float> hi = lo;
      std::vector<int> ilo(w, by.first[k]), ihi(w, by.first[k]);
      for (int j = by.first[k] + 1; j <= by.last[k]; ++j) {
        const float* row = src.data() + static_cast<std::size_t>(j) * w;
        for (std::size_t i = 0; i < w; ++i) {
          const float v = row[i];
          if (v < lo[i]) {
            lo[i] = v;
            ilo[i] = j;
          }
          if (v > hi[i]) {
            hi[i] = v;
            ihi[i] = j;
          }
        }
      }
      float* first = r.z.data() + 2 * k * w;
      float* second = first + w;
      for (std::size_t i = 0; i < w; ++i) {
        first[i] = ilo[i] <= ihi[i] ? lo[i] : hi[i];
        second[i] = ilo[i] <= ihi[i] ? hi[i] : lo[i];
      }
    });
  } else {
    r.z = std::move(cols);
  }
  r.nx = mx;
  r.ny = my;
  return r;
}

namespace {

// Crossing of an edge from value a (at t = 0) to value b (at t = 1).
inline double cross(double a, double b, double level) { return (level - a) / (b - a); }

bool grid_ok(std::span<const float> z, int nx, int ny) {
  return nx >= 2 && ny >= 2 && z.size() >= static_cast<std::size_t>(nx) * ny;
}

// Grid coordinates to device pixels: the grid spans the presentation area.
// A reduced grid's columns and rows stand where the source columns and rows
// they come from stand (xs, ys: their positions on the source grid).
struct GridMap {
  double ox, sx, oy, sy;
  const std::vector<double>* xs = nullptr;
  const std::vector<double>* ys = nullptr;
  GridMap(int nx, int ny) {
    int w = 0, h = 0;
    target_size(w, h);
    const auto& g = gs();
    double x1 = g.ax1 * w, x2 = g.ax2 * w, yb = h - g.ay1 * h, yt = h - g.ay2 * h;
    double xl = x1 + g.px1 * (x2 - x1), xr = x1 + g.px2 * (x2 - x1);
    double ybot = yb + g.py1 * (yt - yb), ytop = yb + g.py2 * (yt - yb);
    ox = xl;
    sx = (xr - xl) / (nx - 1);
    oy = ybot;
    sy = (ytop - ybot) / (ny - 1);
  }
  explicit GridMap(const ReducedGrid& r) : GridMap(r.source_nx, r.source_ny) {
    if (r.reduced_x) xs = &r.xs;
    if (r.reduced_y) ys = &r.ys;
  }
  static double at(const std::vector<double>* pos, double c) {
    if (!pos) return c;
    const std::size_t n = pos->size();
    const double k = std::clamp(std::floor(c), 0.0, static_cast<double>(n - 2));
    const std::size_t i = static_cast<std::size_t>(k);
    return (*pos)[i] + (c - k) * ((*pos)[i + 1] - (*pos)[i]);
  }
  GPoint operator()(double x, double y) const {
    return {static_cast<float>(ox + sx * at(xs, x)), static_cast<float>(oy + sy * at(ys, y))};
  }
};

// A polygon clipped to value >= t (keep_high) or value < t, with the value
// carried at each vertex (Sutherland-Hodgman in value space).
struct VPoint {
  double x, y, v;
};

void clip(const std::vector<VPoint>& in, double t, bool keep_high, std::vector<VPoint>& out) {
  out.clear();
  const std::size_t n = in.size();
  if (n == 0) return;
  auto inside = [&](const VPoint& p) { return keep_high ? p.v >= t : p.v < t; };
  for (std::size_t k = 0; k < n; ++k) {
    const VPoint& p = in[k];
    const VPoint& q = in[(k + 1) % n];
    bool pi = inside(p), qi = inside(q);
    if (pi) out.push_back(p);
    if (pi != qi) {
      double s = cross(p.v, q.v, t);
      out.push_back({p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), t});
    }
  }
}

int band_of(double v, std::span<const double> t) {
  return static_cast<int>(std::upper_bound(t.begin(), t.end(), v) - t.begin());
}

// True when the four corners (counter-clockwise) alternate about t.
bool saddle(const double c[4], double t) {
  bool a = c[0] >= t, b = c[1] >= t, cc = c[2] >= t, d = c[3] >= t;
  return a == cc && b == d && a != b;
}

}  // namespace

}  // namespace detail

using namespace detail;

void irealmaxmin2(std::span<const float> z, int nx, int ny, float& zmin, float& zmax) {
  std::size_t n = std::min(z.size(), static_cast<std::size_t>(std::max(nx, 0)) *
                                         static_cast<std::size_t>(std::max(ny, 0)));
  if (n == 0) {
    zmin = zmax = 0.f;
    return;
  }
  // In a form the compiler works through several values at a time.
  float lo = z[0], hi = z[0];
  for (std::size_t i = 1; i < n; ++i) {
    lo = z[i] < lo ? z[i] : lo;
    hi = z[i] > hi ? z[i] : hi;
  }
  zmin = lo;
  zmax = hi;
}

void ipgnewplot2(int type, int nsets, int nx, int ny, int code) {
  ipgnewplot1(type, nsets, nx * ny);
  auto& g = grid_plot();
  g.type = type;
  g.nx = nx;
  g.ny = ny;
  g.code = code;
  g.lattice = gs().palette[0];
}

void ipgxtickpos2(int) { gs().plot.xtick_given = false; }

namespace detail {

namespace {

// The crossings of one level with the cell edges, two per segment, in the
// order of the cells (row after row). A crossing is named by its edge:
// 2 (j nx + i) the edge from (i, j) to (i + 1, j), one more the edge from
// (i, j) to (i, j + 1); the two cells beside an edge compute its crossing
// alike, bit for bit.
struct LevelCrossings {
  std::vector<ContourSegment> segs;
  std::vector<std::int64_t> edge;  // two per segment: the edges of its ends
  int saddles = 0;
};

// Into `out`, emptied first (so that the room of its last level is kept).
void level_crossings(std::span<const float> z, int nx, int ny, double level, LevelCrossings& out) {
  out.segs.clear();
  out.edge.clear();
  out.saddles = 0;
  // Which values are at or above the level, row by row: the cells whose
  // four corners agree are passed over without a look at their values.
  const auto w = static_cast<std::size_t>(nx);
  std::vector<std::uint8_t> above0(w), above1(w);
  auto mark = [&](int j, std::vector<std::uint8_t>& a) {
    const float* r = z.data() + static_cast<std::size_t>(j) * w;
    for (std::size_t i = 0; i < w; ++i) a[i] = static_cast<double>(r[i]) >= level;
  };
  mark(0, above1);
  for (int j = 0; j + 1 < ny; ++j) {
    std::swap(above0, above1);
    mark(j + 1, above1);
    const float* r0 = z.data() + static_cast<std::size_t>(j) * nx;
    const float* r1 = r0 + nx;
    const std::uint8_t* a0 = above0.data();
    const std::uint8_t* a1 = above1.data();
    for (int i = 0; i + 1 < nx; ++i) {
      if (!((a0[i] ^ a0[i + 1]) | (a1[i] ^ a1[i + 1]) | (a0[i] ^ a1[i]))) continue;
      // Corners a (i, j), b (i+1, j), c (i+1, j+1), d (i, j+1).
      const double a = r0[i], b = r0[i + 1], c = r1[i + 1], d = r1[i];
      const int idx = (a >= level) | (b >= level) << 1 | (c >= level) << 2 | (d >= level) << 3;
      // Crossings on the edges, each interpolated from its lower-index end
      // so that neighbouring cells agree bit for bit.
      const double x = i, y = j;
      const std::int64_t h0 = 2 * (static_cast<std::int64_t>(j) * nx + i);
      struct End {
        double x, y;
        std::int64_t edge;
      };
      auto bottom = [&] { return End{x + cross(a, b, level), y, h0}; };
      auto right = [&] { return End{x + 1, y + cross(b, c, level), h0 + 3}; };
      auto top = [&] { return End{x + cross(d, c, level), y + 1, h0 + 2 * nx}; };
      auto left = [&] { return End{x, y + cross(a, d, level), h0 + 1}; };
      auto seg = [&](End p, End q) {
        out.segs.push_back({p.x, p.y, q.x, q.y});
        out.edge.push_back(p.edge);
        out.edge.push_back(q.edge);
      };
      switch (idx) {
        case 1:
        case 14:
          seg(left(), bottom());
          break;
        case 2:
        case 13:
          seg(bottom(), right());
          break;
        case 3:
        case 12:
          seg(left(), right());
          break;
        case 4:
        case 11:
          seg(right(), top());
          break;
        case 6:
        case 9:
          seg(bottom(), top());
          break;
        case 7:
        case 8:
          seg(left(), top());
          break;
        case 5:
        case 10: {
          ++out.saddles;
          const bool high_joined = 0.25 * (a + b + c + d) >= level;
          // The corners cut off on their own: the low ones when the high
          // ones are joined.
          const bool ac_cut = (idx == 5) != high_joined;  // a and c alone
          if (ac_cut) {
            seg(left(), bottom());
            seg(right(), top());
          } else {
            seg(bottom(), right());
            seg(left(), top());
          }
          break;
        }
        default:
          break;
      }
    }
  }
}

}  // namespace

// The lines of one level: the segments joined where they meet, in grid
// coordinates; a closed line ends on its first point. `edge` is the cell
// edge that the first point lies on.
struct LevelLine {
  std::vector<std::pair<double, double>> pts;
  std::int64_t edge = 0;
};

std::vector<LevelLine> contour_lines(std::span<const float> z, int nx, int ny, double level) {
  std::vector<LevelLine> lines;
  if (!grid_ok(z, nx, ny)) return lines;
  // The room of the crossings and of the pairing is kept for the next level
  // on this thread.
  thread_local LevelCrossings lc;
  level_crossings(z, nx, ny, level, lc);
  const std::size_t n = lc.segs.size();
  // The ends of the segments by their edge: an edge holds the ends of at
  // most two segments, which meet there. Each edge's slot holds the end
  // that waits there for the next; the slots are kept for the next level,
  // all empty again.
  thread_local std::vector<std::uint32_t> slot;
  const std::size_t edges = 2 * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  if (slot.size() < edges) slot.assign(edges, UINT32_MAX);
  thread_local std::vector<std::uint32_t> other;  // the end met at the same edge
  other.assign(2 * n, UINT32_MAX);
  for (std::size_t e = 0; e < 2 * n; ++e) {
    std::uint32_t& waiting = slot[static_cast<std::size_t>(lc.edge[e])];
    if (waiting == UINT32_MAX) {
      waiting = static_cast<std::uint32_t>(e);
    } else {
      other[waiting] = static_cast<std::uint32_t>(e);
      other[e] = waiting;
      waiting = UINT32_MAX;
    }
  }
  for (std::size_t e = 0; e < 2 * n; ++e) slot[static_cast<std::size_t>(lc.edge[e])] = UINT32_MAX;
  auto point = [&](std::uint32_t e) {
    const ContourSegment& s = lc.segs[e / 2];
    return e % 2 == 0 ? std::pair{s.x0, s.y0} : std::pair{s.x1, s.y1};
  };
  thread_local std::vector<char> used;
  used.assign(n, 0);
  // Goes on from end e of a segment through the segments met, appending the
  // far end of each; stops at the border or where the line closes. The last
  // end reached is `last`.
  auto walk = [&](std::uint32_t e, std::vector<std::pair<double, double>>& line,
                  std::uint32_t& last) {
    last = e;
    for (std::uint32_t at = other[e]; at != UINT32_MAX && !used[at / 2];) {
      used[at / 2] = 1;
      const std::uint32_t far = at ^ 1u;
      line.push_back(point(far));
      last = far;
      at = other[far];
    }
  };
  for (std::size_t s = 0; s < n; ++s) {
    if (used[s]) continue;
    used[s] = 1;
    const auto e0 = static_cast<std::uint32_t>(2 * s);
    std::vector<std::pair<double, double>> back{point(e0)};
    std::uint32_t first = e0, last = e0;
    walk(e0, back, first);
    LevelLine line;
    line.pts.assign(back.rbegin(), back.rend());
    line.edge = lc.edge[first];
    line.pts.push_back(point(e0 + 1));
    walk(e0 + 1, line.pts, last);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace detail

std::vector<ContourSegment> contour_segments(std::span<const float> z, int nx, int ny, double level,
                                             int* saddles) {
  if (saddles) *saddles = 0;
  if (!grid_ok(z, nx, ny)) return {};
  LevelCrossings lc;
  level_crossings(z, nx, ny, level, lc);
  if (saddles) *saddles = lc.saddles;
  return std::move(lc.segs);
}

namespace detail {

namespace {

// The filled bands of one row of cells (the strip from row j to row j + 1),
// built into `out`.
//
// Along the strip a region of one band is kept open on its right side while
// the cells to the right go on in that band: the run of whole cells and the
// pieces of crossing cells that share a full cell edge with it become one
// polygon. `open` holds its vertices in counter-clockwise order from the
// top of its left end round to the bottom; closing it at column X adds
// (X, j) and (X, j + 1).
class StripBands {
 public:
  StripBands(std::span<const float> z, int nx, int j, std::span<const double> t, int granularity,
             BandPolygons& out)
      : nx_(nx), j_(j), t_(t), g_(granularity), out_(out) {
    r0_ = z.data() + static_cast<std::size_t>(j) * nx;
    r1_ = r0_ + nx;
    band0_.resize(static_cast<std::size_t>(nx));
    band1_.resize(static_cast<std::size_t>(nx));
    for (int i = 0; i < nx; ++i) {
      band0_[static_cast<std::size_t>(i)] = band_of(r0_[i], t);
      band1_[static_cast<std::size_t>(i)] = band_of(r1_[i], t);
    }
  }

  void build() {
    for (int i = 0; i + 1 < nx_; ++i) cell(i);
    close_open();
  }

 private:
  using Poly = std::vector<VPoint>;

  void put(double x, double y) {
    out_.xy.push_back(x);
    out_.xy.push_back(y);
  }
  // Ends the polygon that began at vertex `first` (dropped when it has
  // fewer than three vertices).
  void end_poly(std::size_t first, int band) {
    if (out_.xy.size() / 2 - first < 3) {
      out_.xy.resize(2 * first);
      return;
    }
    out_.start.push_back(out_.xy.size() / 2);
    out_.band.push_back(band);
  }
  void add_poly(const Poly& poly, int band) {
    const std::size_t first = out_.xy.size() / 2;
    for (const VPoint& p : poly) put(p.x, p.y);
    end_poly(first, band);
  }
  void close_open() {
    if (open_band_ < 0) return;
    const std::size_t first = out_.xy.size() / 2;
    out_.xy.insert(out_.xy.end(), open_.begin(), open_.end());
    put(open_x_, j_);
    put(open_x_, j_ + 1);
    end_poly(first, open_band_);
    open_band_ = -1;
  }

  // The part of a polygon inside band k: above level k - 1 and below level
  // k (the outer bands are open on one side).
  const Poly& in_band(const Poly& poly, int k) {
    const Poly* p = &poly;
    if (k > 0) {
      clip(*p, t_[static_cast<std::size_t>(k - 1)], true, lo_clip_);
      p = &lo_clip_;
    }
    if (k < static_cast<int>(t_.size())) {
      clip(*p, t_[static_cast<std::size_t>(k)], false, hi_clip_);
      p = &hi_clip_;
    }
    return *p;
  }

  void cell(int i) {
    const std::size_t ui = static_cast<std::size_t>(i);
    const int b0 = band0_[ui], b1 = band0_[ui + 1], b2 = band1_[ui + 1], b3 = band1_[ui];
    const int bmin = std::min({b0, b1, b2, b3}), bmax = std::max({b0, b1, b2, b3});
    if (bmin == bmax) {
      whole_cell(i, bmin);
      return;
    }
    const double c[4] = {r0_[i], r0_[i + 1], r1_[i + 1], r1_[i]};
    bool split = false;
    for (int k = bmin; k < bmax && !split; ++k) split = saddle(c, t_[static_cast<std::size_t>(k)]);
    if (split) {
      saddle_cell(i, c, bmin, bmax);
      return;
    }
    crossing_cell(i, c, bmin, bmax, b1 == b2 ? b1 : -1);
  }

  // A cell in one band: the open region goes on through it, or a new one
  // opens at its left edge.
  void whole_cell(int i, int band) {
    if (open_band_ != band) {
      close_open();
      open_band_ = band;
      open_ = {double(i), double(j_ + 1), double(i), double(j_)};
    }
    open_x_ = i + 1;
  }

  // A saddle cell is four triangles around its centre, which takes the
  // mean; none of them joins the open region.
  void saddle_cell(int i, const double c[4], int bmin, int bmax) {
    close_open();
    const Poly cell = corners(i, c);
    const double mean = 0.25 * (c[0] + c[1] + c[2] + c[3]);
    for (std::size_t q = 0; q < 4; ++q) {
      tri_ = {cell[q], cell[(q + 1) % 4], {i + 0.5, j_ + 0.5, mean}};
      for (int k = bmin; k <= bmax; ++k) add_poly(in_band(tri_, k), k);
    }
  }

  Poly corners(int i, const double c[4]) const {
    return {{double(i), double(j_), c[0]},
            {double(i + 1), double(j_), c[1]},
            {double(i + 1), double(j_ + 1), c[2]},
            {double(i), double(j_ + 1), c[3]}};
  }

  // A cell crossed by levels: its pieces in bands bmin..bmax. The open
  // region reaches it through its whole left edge (its band is that of both
  // left corners); the band of both right corners (right_band, when they
  // share one) opens the next region.
  void crossing_cell(int i, const double c[4], int bmin, int bmax, int right_band) {
    int next_band = -1;
    for (int k = bmin; k <= bmax; ++k) {
      pieces_of(i, c, k);
      for (Poly& pc : pieces_) {
        if (pc.size() < 3) continue;
        if (k == open_band_ && join_open(i, pc)) continue;
        if (k == right_band && next_band < 0 && has_vertex(pc, i + 1, j_ + 1)) {
          next_piece_ = pc;
          next_band = k;
          continue;
        }
        add_poly(pc, k);
      }
    }
    close_open();
    if (next_band >= 0) open_from(i, next_band);
  }

  static bool has_vertex(const Poly& pc, double x, double y) {
    for (const VPoint& p : pc)
      if (p.x == x && p.y == y) return true;
    return false;
  }

  // The open region ends in a piece that holds the cell's bottom-left
  // corner: from that corner round to the top-left one.
  bool join_open(int i, const Poly& pc) {
    const std::size_t n = pc.size();
    std::size_t s = 0;
    while (s < n && !(pc[s].x == i && pc[s].y == j_)) ++s;
    if (s == n) return false;
    const std::size_t first = out_.xy.size() / 2;
    out_.xy.insert(out_.xy.end(), open_.begin(), open_.end());
    for (std::size_t m = 0; m < n; ++m) put(pc[(s + m) % n].x, pc[(s + m) % n].y);
    end_poly(first, open_band_);
    open_band_ = -1;
    return true;
  }

  // A new open region from the piece kept: from the vertex after the
  // top-right corner round to the one before the bottom-right corner.
  void open_from(int i, int band) {
    const Poly& pc = next_piece_;
    const std::size_t n = pc.size();
    std::size_t s = 0;
    while (s < n && !(pc[s].x == i + 1 && pc[s].y == j_ + 1)) ++s;
    open_.clear();
    for (std::size_t m = 1; m + 1 < n; ++m) {
      open_.push_back(pc[(s + m) % n].x);
      open_.push_back(pc[(s + m) % n].y);
    }
    open_band_ = band;
    open_x_ = i + 1;
  }

  // The pieces of band k in a crossing cell: the cell clipped to the band,
  // or, with a granularity g > 1, the band's part of each of g slabs of the
  // cell (the bilinear values exact along the slabs' sides) joined where
  // neighbouring slabs meet.
  void pieces_of(int i, const double c[4], int k) {
    pieces_.clear();
    if (g_ <= 1) {
      pieces_.push_back(in_band(corners(i, c), k));
      return;
    }
    // The slabs' sides at x_m = i + m / g, with the values at both ends.
    Poly run_lower, run_upper;  // the open run of slabs: its two chains
    bool in_run = false;
    auto finish_run = [&] {
      if (!in_run) return;
      Poly poly = run_lower;
      poly.insert(poly.end(), run_upper.rbegin(), run_upper.rend());
      pieces_.push_back(std::move(poly));
      in_run = false;
    };
    for (int m = 0; m < g_; ++m) {
      const double f0 = static_cast<double>(m) / g_, f1 = static_cast<double>(m + 1) / g_;
      const double xl = i + f0, xr = m + 1 == g_ ? i + 1.0 : i + f1;
      auto at = [&](double f, int row) {
        const double a = row == 0 ? c[0] : c[3], b = row == 0 ? c[1] : c[2];
        return f == 0.0 ? a : f == 1.0 ? b : a + f * (b - a);
      };
      slab_ = {{xl, double(j_), at(f0, 0)},
               {xr, double(j_), at(m + 1 == g_ ? 1.0 : f1, 0)},
               {xr, double(j_ + 1), at(m + 1 == g_ ? 1.0 : f1, 1)},
               {xl, double(j_ + 1), at(f0, 1)}};
      const Poly& pc = in_band(slab_, k);
      if (pc.size() < 3) {
        finish_run();
        continue;
      }
      // The piece from its lowest vertex on the left side (its leftmost
      // vertex when it has none there), and where it reaches the right side.
      const std::size_t n = pc.size();
      std::size_t s = 0;
      bool on_left = false;
      for (std::size_t q = 0; q < n; ++q)
        if (pc[q].x == xl && (!on_left || pc[q].y < pc[s].y)) {
          s = q;
          on_left = true;
        }
      if (!on_left)
        for (std::size_t q = 1; q < n; ++q)
          if (pc[q].x < pc[s].x) s = q;
      if (!on_left) finish_run();
      std::size_t rb = n, rt = n;  // positions from s of the lowest and highest right vertex
      for (std::size_t q = 0; q < n; ++q) {
        const VPoint& v = pc[(s + q) % n];
        if (v.x != xr) continue;
        if (rb == n || v.y < pc[(s + rb) % n].y) rb = q;
        if (rt == n || v.y > pc[(s + rt) % n].y) rt = q;
      }
      if (!in_run) {
        run_lower.clear();
        run_upper.clear();
        in_run = true;
      } else {
        // Its left side is the right side of the slab before, already there.
        run_lower.pop_back();
        run_upper.pop_back();
      }
      if (rb == n || rt == 0 || m + 1 == g_) {
        // The run ends in this slab: all of it.
        for (std::size_t q = 0; q < n; ++q) run_lower.push_back(pc[(s + q) % n]);
        finish_run();
        continue;
      }
      for (std::size_t q = 0; q <= rb; ++q) run_lower.push_back(pc[(s + q) % n]);
      // The upper chain, from the left side up to the right side: kept in
      // that order and reversed when the run ends.
      for (std::size_t q = n - 1; q >= rt; --q) run_upper.push_back(pc[(s + q) % n]);
    }
    finish_run();
  }

  const int nx_, j_;
  const std::span<const double> t_;
  const int g_;
  BandPolygons& out_;
  const float* r0_ = nullptr;
  const float* r1_ = nullptr;
  std::vector<int> band0_, band1_;  // the band of every point of rows j and j + 1
  std::vector<double> open_;
  int open_band_ = -1;
  double open_x_ = 0;
  Poly lo_clip_, hi_clip_, tri_, slab_, next_piece_;
  std::vector<Poly> pieces_;
};

}  // namespace

}  // namespace detail

BandPolygons contour_bands(std::span<const float> z, int nx, int ny, std::span<const double> t,
                           int granularity) {
  BandPolygons out;
  out.start.push_back(0);
  if (!grid_ok(z, nx, ny)) return out;
  // The strips are built apart, on several threads for a large grid, and
  // then put one after the other.
  const int strips = ny - 1;
  std::vector<BandPolygons> parts(static_cast<std::size_t>(strips));
  std::atomic<int> next{0};
  const bool large = static_cast<std::size_t>(nx) * ny * std::max(1, granularity) >= 200'000;
  const unsigned threads =
      large ? static_cast<unsigned>(std::min(strips, std::max(1, raster_threads()))) : 1u;
  parallel_run(threads, [&] {
    for (int j; (j = next.fetch_add(1)) < strips;) {
      BandPolygons& part = parts[static_cast<std::size_t>(j)];
      part.start.push_back(0);
      StripBands(z, nx, j, t, granularity, part).build();
    }
  });
  for (const BandPolygons& part : parts) {
    const std::size_t base = out.xy.size() / 2;
    out.xy.insert(out.xy.end(), part.xy.begin(), part.xy.end());
    for (std::size_t k = 1; k < part.start.size(); ++k) out.start.push_back(base + part.start[k]);
    out.band.insert(out.band.end(), part.band.begin(), part.band.end());
  }
  return out;
}

namespace {

// The grid as the presentation area can show it: per pixel column and row
// at most the two extremes of the values under it.
ReducedGrid display_grid(std::span<const float> z, int nx, int ny) {
  int w = 0, h = 0;
  target_size(w, h);
  DeviceRect r = pg_area_px(w, h);
  return envelope_grid(z, nx, ny, std::max(1, static_cast<int>(r.width())),
                       std::max(1, static_cast<int>(r.height())));
}

// Line contours at the given levels, each level in its own colour and width;
// the levels are traced on several threads at once.
void draw_lines(std::span<const float> z0, int nx0, int ny0, const std::vector<double>& levels,
                const std::vector<std::uint32_t>& colours, float width) {
  const ReducedGrid grid = display_grid(z0, nx0, ny0);
  const GridMap map(grid);
  const std::span<const float> z = grid.values(z0);
  const int nx = grid.nx, ny = grid.ny;
  std::vector<std::vector<LevelLine>> lines(levels.size());
  std::atomic<std::size_t> next{0};
  const auto threads = static_cast<unsigned>(
      std::min<std::size_t>(levels.size(), static_cast<std::size_t>(raster_threads())));
  parallel_run(threads, [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < levels.size();)
      lines[k] = contour_lines(z, nx, ny, levels[k]);
  });
  Primitive base = make_prim(PrimType::Polyline, Role::Contour);
  base.line_type = 0;
  base.fill = FillOutline;
  base.line_width = std::max(1.f, width);
  base.clipped = false;  // inside the presentation area, as the bands
  for (std::size_t k = 0; k < levels.size(); ++k) {
    base.colour = colours[k];
    for (const LevelLine& line : lines[k]) {
      Primitive p = base;
      p.pts.reserve(line.pts.size());
      for (const auto& [x, y] : line.pts) p.pts.push_back(map(x, y));
      append(std::move(p));
    }
  }
}

// A closed line of level t on a grid (the frame included), each segment
// that crosses a cell of the grid proper (not a saddle) replaced by g
// segments along the curve of the bilinear surface there.
std::vector<std::pair<double, double>> follow_cells(
    const std::vector<std::pair<double, double>>& pts, const std::vector<float>& z, int nx, int ny,
    double t, int g) {
  std::vector<std::pair<double, double>> out;
  out.reserve(pts.size() * static_cast<std::size_t>(g));
  for (std::size_t v = 0; v + 1 < pts.size(); ++v) {
    const auto [x0, y0] = pts[v];
    const auto [x1, y1] = pts[v + 1];
    out.push_back(pts[v]);
    // A segment along a cell edge (where the line runs along the frame)
    // stays straight.
    if ((y0 == y1 && y0 == std::floor(y0)) || (x0 == x1 && x0 == std::floor(x0))) continue;
    const int ci = static_cast<int>(std::floor(0.5 * (x0 + x1)));
    const int cj = static_cast<int>(std::floor(0.5 * (y0 + y1)));
    if (ci < 1 || cj < 1 || ci + 2 >= nx || cj + 2 >= ny) continue;  // the frame
    const float* r0 = z.data() + static_cast<std::size_t>(cj) * nx + ci;
    const double a = r0[0], b = r0[1], c = r0[nx + 1], d = r0[nx];
    const double cc[4] = {a, b, c, d};
    if (saddle(cc, t)) continue;
    const bool along_x = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
    for (int m = 1; m < g; ++m) {
      const double f = static_cast<double>(m) / g;
      if (along_x) {
        const double x = x0 + f * (x1 - x0), fx = x - ci;
        const double lo = a + (b - a) * fx, hi = d + (c - d) * fx;
        if (hi == lo) continue;
        out.emplace_back(x, cj + std::clamp((t - lo) / (hi - lo), 0.0, 1.0));
      } else {
        const double y = y0 + f * (y1 - y0), fy = y - cj;
        const double lo = a + (d - a) * fy, hi = b + (c - b) * fy;
        if (hi == lo) continue;
        out.emplace_back(ci + std::clamp((t - lo) / (hi - lo), 0.0, 1.0), y);
      }
    }
  }
  out.push_back(pts.back());
  return out;
}

// Filled bands painted from the lines that bound them. The grid is framed by
// a border of values below every level standing on its edge, so that every
// line of every level closes; the lines never cross, and between a closed
// line and the lines inside it the values keep to one band, the band on the
// inner side of that line. So the area is filled in band 0, and then each
// closed line's inside in its inner band, the larger insides first: the
// regions of one band that meet are one polygon, and a hole is filled by
// what lies in it. With a granularity g > 1 each line follows the curve of
// the bilinear surface across a crossed cell with g - 1 points more.
void draw_band_lines(std::span<const float> z0, int nx0, int ny0,
                     const std::vector<double>& thresholds,
                     const std::vector<std::uint32_t>& colours, int granularity = 1) {
  const ReducedGrid grid = display_grid(z0, nx0, ny0);
  const std::span<const float> z = grid.values(z0);
  const int nx = grid.nx, ny = grid.ny, px = nx + 2, py = ny + 2;
  const float below = -std::numeric_limits<float>::max();
  std::vector<float> framed(static_cast<std::size_t>(px) * py, below);
  for (int j = 0; j < ny; ++j)
    std::copy_n(z.data() + static_cast<std::size_t>(j) * nx, nx,
                framed.data() + static_cast<std::size_t>(j + 1) * px + 1);
  // The frame stands on the edge of the grid.
  auto framed_positions = [](const std::vector<double>& pos) {
    std::vector<double> out;
    out.reserve(pos.size() + 2);
    out.push_back(pos.front());
    out.insert(out.end(), pos.begin(), pos.end());
    out.push_back(pos.back());
    return out;
  };
  const std::vector<double> xs = framed_positions(grid.xs), ys = framed_positions(grid.ys);
  GridMap map(grid.source_nx, grid.source_ny);
  map.xs = &xs;
  map.ys = &ys;
  struct Loop {
    std::vector<std::pair<double, double>> pts;
    double area = 0;
    int band = 0;
  };
  std::vector<std::vector<Loop>> loops(thresholds.size());
  std::atomic<std::size_t> next{0};
  const auto threads = static_cast<unsigned>(
      std::min<std::size_t>(thresholds.size(), static_cast<std::size_t>(raster_threads())));
  auto value = [&](int i, int j) {
    return static_cast<double>(framed[static_cast<std::size_t>(j) * px + i]);
  };
  parallel_run(threads, [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < thresholds.size();) {
      const double t = thresholds[k];
      for (LevelLine& line : contour_lines(framed, px, py, t)) {
        Loop lp;
        lp.pts = granularity > 1 ? follow_cells(line.pts, framed, px, py, t, granularity)
                                 : std::move(line.pts);
        const auto& q = lp.pts;
        for (std::size_t v = 0; v + 1 < q.size(); ++v)
          lp.area += q[v].first * q[v + 1].second - q[v + 1].first * q[v].second;
        lp.area *= 0.5;
        if (q.size() < 4 || lp.area == 0.0) continue;
        // Which side is high: the high end of the edge under the first
        // point, to the left of the first segment or to its right.
        const std::int64_t e = line.edge / 2;
        const int ei = static_cast<int>(e % px), ej = static_cast<int>(e / px);
        const int fi = line.edge % 2 == 0 ? ei + 1 : ei, fj = line.edge % 2 == 0 ? ej : ej + 1;
        const bool first_high = value(ei, ej) >= t;
        const double hx = first_high ? ei : fi, hy = first_high ? ej : fj;
        const double lx = first_high ? fi : ei, ly = first_high ? fj : ej;
        const double dx = q[1].first - q[0].first, dy = q[1].second - q[0].second;
        const double ch = dx * (hy - q[0].second) - dy * (hx - q[0].first);
        const double cl = dx * (ly - q[0].second) - dy * (lx - q[0].first);
        const bool high_left = std::fabs(ch) >= std::fabs(cl) ? ch > 0 : cl < 0;
        const bool high_inside = high_left == (lp.area > 0);
        lp.band = static_cast<int>(k) + (high_inside ? 1 : 0);
        lp.area = std::fabs(lp.area);
        loops[k].push_back(std::move(lp));
      }
    }
  });
  std::vector<const Loop*> order;
  for (const auto& level : loops)
    for (const Loop& lp : level) order.push_back(&lp);
  std::stable_sort(order.begin(), order.end(),
                   [](const Loop* a, const Loop* b) { return a->area > b->area; });
  Primitive base = make_prim(PrimType::Polygon, Role::Band);
  // The grid spans the presentation area: nothing to clip, and the raster
  // renderer is spared a clip region per polygon.
  base.clipped = false;
  base.fill = FillSolid;
  base.line_type = 0;
  base.line_width = 1.f;
  if (Surface* sf = target_surface())
    sf->pic.prims.reserve(sf->pic.prims.size() + order.size() + 1);
  Primitive all = base;
  all.colour = colours[0];
  all.pts = {map(1, 1), map(px - 2, 1), map(px - 2, py - 2), map(1, py - 2)};
  append(std::move(all));
  for (const Loop* lp : order) {
    Primitive q = base;
    q.colour = colours[static_cast<std::size_t>(lp->band)];
    q.pts.reserve(lp->pts.size());
    for (const auto& [x, y] : lp->pts) q.pts.push_back(map(x, y));
    append(std::move(q));
  }
}

bool flat_units() {
  const auto& g = gs();
  return !(g.dzmax > g.dzmin) || !std::isfinite(g.dzmax - g.dzmin);
}

}  // namespace

void ipgcontour2(std::span<const float> z, int nx, int ny) {
  if (!grid_ok(z, nx, ny) || flat_units()) return;
  const auto& g = gs();
  const bool gross = (grid_plot().code & 2048) != 0;
  const int n = gross ? 5 : 10;
  std::vector<double> levels;
  std::vector<std::uint32_t> colours;
  for (int k = 1; k <= n; ++k) {
    double f = static_cast<double>(k) / (n + 1);
    levels.push_back(g.dzmin + f * (static_cast<double>(g.dzmax) - g.dzmin));
    colours.push_back(blend_colour(set_colour(1), set_colour(2), (k - 1.0) / (n - 1.0)));
  }
  draw_lines(z, nx, ny, levels, colours, gross ? 2.f : 1.f);
}

void ipgcongrad2(std::span<const float> z, int nx, int ny) {
  if (!grid_ok(z, nx, ny) || flat_units()) return;
  const auto& g = gs();
  const bool smooth = (grid_plot().code & 2048) != 0;
  const int n = smooth ? 40 : 10;
  std::vector<double> thresholds;
  std::vector<std::uint32_t> colours;
  for (int k = 1; k < n; ++k)
    thresholds.push_back(g.dzmin +
                         static_cast<double>(k) / n * (static_cast<double>(g.dzmax) - g.dzmin));
  for (int k = 0; k < n; ++k)
    colours.push_back(blend_colour(set_colour(1), set_colour(2), k / (n - 1.0)));
  draw_band_lines(z, nx, ny, thresholds, colours);
}

void ipgconfill2granul(int granularity) {
  grid_plot().granularity = std::clamp(granularity, 1, 50);
}

void ipgconfill2(std::span<const float> z, int nx, int ny, std::span<const float> levels) {
  if (!grid_ok(z, nx, ny) || levels.empty() || flat_units()) return;
  // Band k is below level k: the thresholds are the levels but the last.
  std::vector<double> thresholds(levels.begin(), levels.end() - 1);
  std::vector<std::uint32_t> colours;
  for (std::size_t k = 1; k <= levels.size(); ++k)
    colours.push_back(set_colour(static_cast<int>(k)));
  // Each cell divided into parts, never smaller than a pixel.
  int w = 0, h = 0;
  target_size(w, h);
  DeviceRect r = pg_area_px(w, h);
  double px_per_cell = std::min(r.width() / (nx - 1), r.height() / (ny - 1));
  int g = std::clamp(static_cast<int>(px_per_cell), 1, grid_plot().granularity);
  draw_band_lines(z, nx, ny, thresholds, colours, g);
}

void ipgkeyarea(float x1, float y1, float x2, float y2) {
  auto& g = grid_plot();
  g.key_x1 = x1;
  g.key_y1 = y1;
  g.key_x2 = x2;
  g.key_y2 = y2;
}

void ipgkeyall(const std::vector<std::string>& texts, const std::string&) {
  int w = 0, h = 0;
  target_size(w, h);
  const auto& g = gs();
  DeviceRect r = pg_area_px(w, h);
  float ch = g.font_h * static_cast<float>(h), cw = g.font_w * static_cast<float>(w);
  // A column right of the area, the last entry at the top.
  float x = r.right + 1.5f * cw;
  float step = std::min(1.6f * ch, r.height() / std::max<std::size_t>(1, texts.size()));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    float y = r.top + (static_cast<float>(texts.size() - 1 - k) + 0.5f) * step;
    Primitive box = make_prim(PrimType::Rect, Role::Key);
    box.colour = set_colour(static_cast<int>(k + 1));
    box.fill = FillSolid;
    box.line_type = 0;
    box.pts = {{x, y - 0.4f * step}, {x + 2.f * cw, y + 0.4f * step}};
    append(std::move(box));
    Primitive t = text_prim(Role::Key, {x + 2.8f * cw, y}, texts[k], 0, 0.f);
    append(std::move(t));
  }
}

}  // namespace ui
