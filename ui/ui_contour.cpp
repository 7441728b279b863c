// Contours of an evenly spread grid: marching squares with linear
// interpolation along the cell edges for the lines, the same cells clipped
// between two levels for the filled bands, and the key beside the map.

#include <algorithm>
#include <cmath>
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
  // Columns first, row by row; then rows, column by column.
  const int mx = r.reduced_x ? 2 * bins_x : nx;
  std::vector<float> cols;
  std::span<const float> src = z;
  if (r.reduced_x) {
    cols.resize(static_cast<std::size_t>(mx) * ny);
    for (int j = 0; j < ny; ++j) {
      const float* row = z.data() + static_cast<std::size_t>(j) * nx;
      float* out = cols.data() + static_cast<std::size_t>(j) * mx;
      for (std::size_t k = 0; k < bx.first.size(); ++k)
        extremes(row, 1, bx.first[k], bx.last[k], out[2 * k], out[2 * k + 1]);
    }
    src = cols;
  }
  const int my = r.reduced_y ? 2 * bins_y : ny;
  if (r.reduced_y) {
    r.z.resize(static_cast<std::size_t>(mx) * my);
    for (int i = 0; i < mx; ++i)
      for (std::size_t k = 0; k < by.first.size(); ++k)
        extremes(src.data() + i, mx, by.first[k], by.last[k], r.z[2 * k * mx + i],
                 r.z[(2 * k + 1) * mx + i]);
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
  auto [lo, hi] = std::minmax_element(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n));
  zmin = *lo;
  zmax = *hi;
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

std::vector<ContourSegment> contour_segments(std::span<const float> z, int nx, int ny, double level,
                                             int* saddles) {
  std::vector<ContourSegment> out;
  if (saddles) *saddles = 0;
  if (!grid_ok(z, nx, ny)) return out;
  for (int j = 0; j + 1 < ny; ++j) {
    const float* r0 = z.data() + static_cast<std::size_t>(j) * nx;
    const float* r1 = r0 + nx;
    for (int i = 0; i + 1 < nx; ++i) {
      // Corners a (i, j), b (i+1, j), c (i+1, j+1), d (i, j+1).
      const double a = r0[i], b = r0[i + 1], c = r1[i + 1], d = r1[i];
      const int idx = (a >= level) | (b >= level) << 1 | (c >= level) << 2 | (d >= level) << 3;
      if (idx == 0 || idx == 15) continue;
      // Crossings on the edges, each interpolated from its lower-index end
      // so that neighbouring cells agree bit for bit.
      const double x = i, y = j;
      auto bottom = [&] { return std::pair{x + cross(a, b, level), y}; };
      auto right = [&] { return std::pair{x + 1, y + cross(b, c, level)}; };
      auto top = [&] { return std::pair{x + cross(d, c, level), y + 1}; };
      auto left = [&] { return std::pair{x, y + cross(a, d, level)}; };
      auto seg = [&](std::pair<double, double> p, std::pair<double, double> q) {
        out.push_back({p.first, p.second, q.first, q.second});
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
          if (saddles) ++*saddles;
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
  return out;
}

BandPolygons contour_bands(std::span<const float> z, int nx, int ny, std::span<const double> t) {
  BandPolygons out;
  out.start.push_back(0);
  if (!grid_ok(z, nx, ny)) return out;
  auto put = [&](double x, double y) {
    out.xy.push_back(x);
    out.xy.push_back(y);
  };
  auto end_poly = [&](std::size_t first, int band) {
    if (out.xy.size() / 2 - first < 3) {
      out.xy.resize(2 * first);
      return;
    }
    out.start.push_back(out.xy.size() / 2);
    out.band.push_back(band);
  };
  auto add_poly = [&](const std::vector<VPoint>& poly, int band) {
    const std::size_t first = out.xy.size() / 2;
    for (const VPoint& p : poly) put(p.x, p.y);
    end_poly(first, band);
  };
  // The band of every grid point, one row ahead.
  std::vector<int> band0(static_cast<std::size_t>(nx)), band1(static_cast<std::size_t>(nx));
  auto bands_of_row = [&](int j, std::vector<int>& b) {
    const float* r = z.data() + static_cast<std::size_t>(j) * nx;
    for (int i = 0; i < nx; ++i) b[static_cast<std::size_t>(i)] = band_of(r[i], t);
  };
  bands_of_row(0, band1);
  std::vector<VPoint> cell, tri, lo_clip, hi_clip, piece_store;
  // The part of a polygon inside band k: above level k - 1 and below level k
  // (the outer bands are open on one side).
  auto in_band = [&](const std::vector<VPoint>& poly, int k) -> const std::vector<VPoint>& {
    const std::vector<VPoint>* p = &poly;
    if (k > 0) {
      clip(*p, t[static_cast<std::size_t>(k - 1)], true, lo_clip);
      p = &lo_clip;
    }
    if (k < static_cast<int>(t.size())) {
      clip(*p, t[static_cast<std::size_t>(k)], false, hi_clip);
      p = &hi_clip;
    }
    return *p;
  };
  cell.reserve(4);
  // Along each row, a region of one band is kept open on its right side
  // while the cells to the right go on in that band: the run of whole cells
  // and the pieces of crossing cells that share a full cell edge with it
  // become one polygon. `open` holds its vertices in counter-clockwise
  // order from the top of its left end round to the bottom; closing it at
  // column X adds (X, j) and (X, j + 1).
  std::vector<double> open;
  int open_band = -1;
  double open_x = 0;
  for (int j = 0; j + 1 < ny; ++j) {
    std::swap(band0, band1);
    bands_of_row(j + 1, band1);
    const float* r0 = z.data() + static_cast<std::size_t>(j) * nx;
    const float* r1 = r0 + nx;
    auto close_open = [&] {
      if (open_band < 0) return;
      const std::size_t first = out.xy.size() / 2;
      out.xy.insert(out.xy.end(), open.begin(), open.end());
      put(open_x, j);
      put(open_x, j + 1);
      end_poly(first, open_band);
      open_band = -1;
    };
    for (int i = 0; i + 1 < nx; ++i) {
      const std::size_t ui = static_cast<std::size_t>(i);
      const int b0 = band0[ui], b1 = band0[ui + 1], b2 = band1[ui + 1], b3 = band1[ui];
      const int bmin = std::min({b0, b1, b2, b3}), bmax = std::max({b0, b1, b2, b3});
      if (bmin == bmax) {
        if (open_band == bmin) {
          open_x = i + 1;
        } else {
          close_open();
          open_band = bmin;
          open = {double(i), double(j + 1), double(i), double(j)};
          open_x = i + 1;
        }
        continue;
      }
      const double c[4] = {r0[i], r0[i + 1], r1[i + 1], r1[i]};
      cell = {{double(i), double(j), c[0]},
              {double(i + 1), double(j), c[1]},
              {double(i + 1), double(j + 1), c[2]},
              {double(i), double(j + 1), c[3]}};
      bool split = false;
      for (int k = bmin; k < bmax && !split; ++k) split = saddle(c, t[static_cast<std::size_t>(k)]);
      if (split) {
        // A saddle cell is four triangles around its centre, which takes
        // the mean; none of them joins the open region.
        close_open();
        const double mean = 0.25 * (c[0] + c[1] + c[2] + c[3]);
        for (int q = 0; q < 4; ++q) {
          tri = {cell[static_cast<std::size_t>(q)],
                 cell[static_cast<std::size_t>((q + 1) % 4)],
                 {i + 0.5, j + 0.5, mean}};
          for (int k = bmin; k <= bmax; ++k) add_poly(in_band(tri, k), k);
        }
        continue;
      }
      // The open region reaches this cell through its whole left edge (its
      // band is that of both left corners); the band of both right corners,
      // when they share one, opens the next region.
      const int right_band = b1 == b2 ? b1 : -1;
      int next_band = -1;
      for (int k = bmin; k <= bmax; ++k) {
        const std::vector<VPoint>& pc = in_band(cell, k);
        const std::size_t n = pc.size();
        if (n < 3) continue;
        if (k == open_band) {
          // From the bottom-left corner round to the top-left one.
          std::size_t s = 0;
          while (s < n && !(pc[s].x == i && pc[s].y == j)) ++s;
          if (s < n) {
            const std::size_t first = out.xy.size() / 2;
            out.xy.insert(out.xy.end(), open.begin(), open.end());
            for (std::size_t m = 0; m < n; ++m) put(pc[(s + m) % n].x, pc[(s + m) % n].y);
            end_poly(first, open_band);
            open_band = -1;
            continue;
          }
        }
        if (k == right_band) {
          piece_store = pc;
          next_band = k;
          continue;
        }
        add_poly(pc, k);
      }
      close_open();
      if (next_band >= 0) {
        // Open from the vertex after the top-right corner round to the one
        // before the bottom-right corner.
        const std::size_t n = piece_store.size();
        std::size_t s = 0;
        while (s < n && !(piece_store[s].x == i + 1 && piece_store[s].y == j + 1)) ++s;
        if (s < n) {
          open.clear();
          for (std::size_t m = 1; m + 1 < n; ++m) {
            open.push_back(piece_store[(s + m) % n].x);
            open.push_back(piece_store[(s + m) % n].y);
          }
          open_band = next_band;
          open_x = i + 1;
        } else {
          add_poly(piece_store, next_band);
        }
      }
    }
    close_open();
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

// Line contours at the given levels, each level in its own colour and width.
void draw_lines(std::span<const float> z0, int nx0, int ny0, const std::vector<double>& levels,
                const std::vector<std::uint32_t>& colours, float width) {
  const ReducedGrid grid = display_grid(z0, nx0, ny0);
  const GridMap map(grid);
  const std::span<const float> z = grid.values(z0);
  const int nx = grid.nx, ny = grid.ny;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    auto segs = contour_segments(z, nx, ny, levels[k]);
    Primitive base = make_prim(PrimType::Polyline, Role::Contour);
    base.colour = colours[k];
    base.line_type = 0;
    base.fill = FillOutline;
    base.line_width = std::max(1.f, width);
    base.clipped = false;  // inside the presentation area, as the bands
    // Segments that follow on from the last one (they share the crossing
    // bit for bit) extend the same polyline.
    Primitive cur = base;
    double lx = 0, ly = 0;
    auto flush = [&] {
      if (cur.pts.size() >= 2) append(std::move(cur));
      cur = base;
    };
    for (const auto& s : segs) {
      if (!cur.pts.empty() && s.x0 == lx && s.y0 == ly) {
        cur.pts.push_back(map(s.x1, s.y1));
        lx = s.x1;
        ly = s.y1;
      } else if (!cur.pts.empty() && s.x1 == lx && s.y1 == ly) {
        cur.pts.push_back(map(s.x0, s.y0));
        lx = s.x0;
        ly = s.y0;
      } else {
        flush();
        cur.pts = {map(s.x0, s.y0), map(s.x1, s.y1)};
        lx = s.x1;
        ly = s.y1;
      }
    }
    flush();
  }
}

// Filled bands with the colours of the bands 0..m.
void draw_bands(std::span<const float> z0, int nx0, int ny0, const std::vector<double>& thresholds,
                const std::vector<std::uint32_t>& colours) {
  const ReducedGrid grid = display_grid(z0, nx0, ny0);
  const GridMap map(grid);
  BandPolygons bp = contour_bands(grid.values(z0), grid.nx, grid.ny, thresholds);
  Primitive base = make_prim(PrimType::Polygon, Role::Band);
  // The grid spans the presentation area: nothing to clip, and the raster
  // renderer is spared a clip region per polygon.
  base.clipped = false;
  base.fill = FillSolid;
  base.line_type = 0;
  base.line_width = 1.f;
  // Room for all of them at once: a map at display resolution has tens of
  // thousands of band polygons.
  if (Surface* s = target_surface()) s->pic.prims.reserve(s->pic.prims.size() + bp.band.size());
  for (std::size_t p = 0; p + 1 < bp.start.size(); ++p) {
    Primitive q = base;
    q.colour = colours[static_cast<std::size_t>(bp.band[p])];
    q.pts.reserve(bp.start[p + 1] - bp.start[p]);
    for (std::size_t v = bp.start[p]; v < bp.start[p + 1]; ++v)
      q.pts.push_back(map(bp.xy[2 * v], bp.xy[2 * v + 1]));
    append(std::move(q));
  }
}

bool flat_units() {
  const auto& g = gs();
  return !(g.dzmax > g.dzmin) || !std::isfinite(g.dzmax - g.dzmin);
}

// Resamples a grid to (nx-1)*g+1 x (ny-1)*g+1 bilinear values.
std::vector<float> refine(std::span<const float> z, int nx, int ny, int g, int& mx, int& my) {
  mx = (nx - 1) * g + 1;
  my = (ny - 1) * g + 1;
  std::vector<float> out(static_cast<std::size_t>(mx) * my);
  for (int J = 0; J < my; ++J) {
    int j = std::min(J / g, ny - 2);
    double fy = static_cast<double>(J - j * g) / g;
    for (int I = 0; I < mx; ++I) {
      int i = std::min(I / g, nx - 2);
      double fx = static_cast<double>(I - i * g) / g;
      const float* r0 = z.data() + static_cast<std::size_t>(j) * nx + i;
      const float* r1 = r0 + nx;
      double v = (1 - fy) * ((1 - fx) * r0[0] + fx * r0[1]) + fy * ((1 - fx) * r1[0] + fx * r1[1]);
      out[static_cast<std::size_t>(J) * mx + I] = static_cast<float>(v);
    }
  }
  return out;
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
  draw_bands(z, nx, ny, thresholds, colours);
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
  if (g <= 1) {
    draw_bands(z, nx, ny, thresholds, colours);
    return;
  }
  int mx = 0, my = 0;
  std::vector<float> fine = refine(z, nx, ny, g, mx, my);
  draw_bands(fine, mx, my, thresholds, colours);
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
