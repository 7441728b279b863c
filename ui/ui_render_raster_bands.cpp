// The raster renderer's batches, bands and threads. A batch of primitives
// is worked out ahead on several threads and painted in order on one, or,
// when it is large, painted in bands of columns, one thread per band, each
// thread painting every primitive over its band in the order of the list.
// Either way the image is the one that painting in order on one thread
// gives. The threads are kept for the whole run.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/ui_render_raster_internal.h"
#include "utilities/string_utilities.h"

namespace ui::detail {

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

namespace raster {

namespace {

// A batch holds at most about this many points of curves and marks, so that
// what is held ahead stays small.
constexpr std::size_t batch_points = 2'000'000;
// Below this many points a batch is painted on one thread: bands would cost
// more than they bring.
constexpr std::size_t banded_points = 250'000;
// What painting one polygon costs beyond its points, counted in points: the
// painter's fill of a small polygon (a facet of a surface, a cell of a
// contour band) costs about as much as a curve of some hundreds of points,
// so that a picture of a few thousand facets is painted in bands.
constexpr std::size_t polygon_points = 256;

bool is_polygon(const Primitive& p) { return p.type == PrimType::Polygon; }

// Curves and marks are worked out ahead; polygons (the bands of a contour
// map, the facets of a surface) only count towards painting in bands.
bool worth_preparing(const Primitive& p) {
  if (p.xor_mode) return false;
  if (p.type == PrimType::Marker) return p.marker != 0 && !p.pts.empty();
  if (is_polygon(p)) return p.pts.size() >= 3;
  return p.type == PrimType::Polyline && p.pts.size() > 8;
}

// The work of a primitive, in points: a polygon costs the painter about as
// much again as some points more.
std::size_t work_of(const Primitive& p) {
  return p.pts.size() + (is_polygon(p) ? polygon_points : 0);
}

// The primitives of the next batch from `from` on, with the masks of their
// marks. Once the batch is large enough for bands it takes in the rest of
// the list: one pass of the threads paints it all.
void collect_batch(const std::vector<Primitive>& prims, std::size_t from, Prepared& ahead) {
  std::size_t points = 0, i = from;
  bool banded = false;
  for (; i < prims.size() && (banded || points < batch_points); ++i) {
    if (!banded && points >= banded_points) banded = true;
    if (!worth_preparing(prims[i])) continue;
    ahead.idx.push_back(i);
    // The masks are made here, on this thread: their cache is not shared
    // while it grows.
    ahead.masks.push_back(prims[i].type == PrimType::Marker ? &mask_of(prims[i]) : nullptr);
    points += work_of(prims[i]);
  }
  ahead.next = i;
  ahead.points = points;
  ahead.banded = points >= banded_points;
}

// A batch painted in bands: nothing is worked out ahead but whether each
// curve's x never decreases, or never increases (the bands reduce curves
// and gather marks themselves).
void prepare_banded(const std::vector<Primitive>& prims, int w, int h, Prepared& ahead) {
  ahead.runs.clear();
  ahead.cover.clear();
  ahead.rising.assign(ahead.idx.size(), 0);
  ahead.falling.assign(ahead.idx.size(), 0);
  ahead.bounds.resize(ahead.idx.size());
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(
      {static_cast<std::size_t>(raster_threads()), ahead.idx.size(), ahead.points / 200000 + 1}));
  std::atomic<std::size_t> counter{0};
  // The curve of a data set shares the points of its marks: those are
  // looked at once.
  auto same_as_before = [&](std::size_t k) {
    return k > 0 && prims[ahead.idx[k]].pts.shares(prims[ahead.idx[k - 1]].pts);
  };
  parallel_run(threads, [&] {
    for (std::size_t k; (k = counter.fetch_add(1)) < ahead.idx.size();)
      if (is_polygon(prims[ahead.idx[k]]))
        ahead.bounds[k] = painted_bounds(prims[ahead.idx[k]], w, h);
      else if (!same_as_before(k)) {
        const Points& pts = prims[ahead.idx[k]].pts;
        ahead.rising[k] = rising_x(pts);
        ahead.falling[k] = !ahead.rising[k] && falling_x(pts);
      }
  });
  for (std::size_t k = 1; k < ahead.idx.size(); ++k)
    if (same_as_before(k)) {
      ahead.rising[k] = ahead.rising[k - 1];
      ahead.falling[k] = ahead.falling[k - 1];
    }
}

// A batch painted in order: the runs of its curves and the coverage of its
// marks worked out on the threads.
void prepare_ahead(const QImage& img, const std::vector<Primitive>& prims, Prepared& ahead) {
  // Each is emptied as it is worked out; the room of the last batch's is
  // kept.
  ahead.runs.resize(ahead.idx.size());
  ahead.cover.resize(ahead.idx.size());
  ahead.rising.assign(ahead.idx.size(), 0);
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(
      {static_cast<std::size_t>(raster_threads()), ahead.idx.size(), ahead.points / 20000 + 1}));
  std::atomic<std::size_t> counter{0};
  auto work = [&] {
    for (std::size_t k; (k = counter.fetch_add(1)) < ahead.idx.size();) {
      const Primitive& p = prims[ahead.idx[k]];
      if (ahead.masks[k])
        gather_coverage(img.width(), img.height(), clip_bounds(img, p), *ahead.masks[k], p,
                        ahead.cover[k]);
      else if (!is_polygon(p))
        polyline_runs(img, p, ahead.runs[k]);
    }
  };
  parallel_run(threads, work);
}

// The work of each pixel column, guessed from some of the prepared curves
// and marks (a point and the length of the segment that ends there: long
// segments are long strokes, and marks that fall on new pixels) and from
// every polygon. Returns the total.
double column_work(const std::vector<Primitive>& prims, const Prepared& ahead, int w,
                   std::vector<double>& work) {
  work.assign(static_cast<std::size_t>(w), 0.0);
  double total = 0.0;
  // Polygons, every one: the cost of painting one, spread over the columns
  // it reaches (first as steps, then summed).
  std::vector<double> steps(static_cast<std::size_t>(w) + 1, 0.0);
  bool polygons = false;
  for (std::size_t k = 0; k < ahead.idx.size(); ++k) {
    const Primitive& p = prims[ahead.idx[k]];
    const IRect& r = ahead.bounds[k];
    if (!is_polygon(p) || r.x1 <= r.x0) continue;
    const double cost = static_cast<double>(work_of(p)) / (r.x1 - r.x0);
    steps[static_cast<std::size_t>(r.x0)] += cost;
    steps[static_cast<std::size_t>(r.x1)] -= cost;
    total += static_cast<double>(work_of(p));
    polygons = true;
  }
  if (polygons) {
    double level = 0.0;
    for (int x = 0; x < w; ++x)
      work[static_cast<std::size_t>(x)] = level += steps[static_cast<std::size_t>(x)];
  }
  const std::size_t step = std::max<std::size_t>(1, ahead.idx.size() / 64);
  for (std::size_t k = 0; k < ahead.idx.size(); k += step) {
    if (is_polygon(prims[ahead.idx[k]])) continue;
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
  return total;
}

// Where the bands of columns meet: edge[0] = 0, edge[nb] = w and the others
// within lo .. hi, at least 16 columns apart, so that each band holds about
// the same guessed work.
void band_edges(const std::vector<Primitive>& prims, const Prepared& ahead, int w, float lo,
                float hi, std::vector<int>& edge) {
  const int nb = static_cast<int>(edge.size()) - 1;
  edge[0] = 0;
  edge[static_cast<std::size_t>(nb)] = w;
  if (nb < 2) return;
  std::vector<double> work;
  const double total = column_work(prims, ahead, w, work);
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

// What a band's thread works out of a batch before painting it, from the
// last primitive to the first: per prepared primitive, the coverage of its
// marks without what later primitives hide, or the columns where its curve
// can show.
struct BandPlan {
  enum Kind : char { AsItComes, Marks, Shown };
  std::vector<char> kind;
  std::vector<Coverage> cover;
  std::vector<std::vector<Band>> parts;
};

// The thread's pixels hidden by later primitives, for the columns of the
// band, all cleared.
Hidden hidden_over(int h, const Band& band) {
  thread_local std::vector<std::uint8_t> buffer;
  const Columns cols = Columns::around(band.x0, band.x1);
  buffer.assign(cols.stride * static_cast<std::size_t>(h), 0);
  return {buffer.data(), cols};
}

// Whether at least half of some of a curve's points over the band lie on
// hidden pixels: only then is the curve worked out ahead to leave out what
// is hidden.
bool mostly_hidden(const Primitive& p, const Band& band, const Hidden& hidden, int h) {
  auto x_less = [](const GPoint& q, float v) { return q.x < v; };
  const auto& v = p.pts.vec();
  const auto a = std::lower_bound(v.begin(), v.end(), static_cast<float>(band.x0), x_less);
  const auto b = std::lower_bound(a, v.end(), static_cast<float>(band.x1), x_less);
  const std::size_t n = static_cast<std::size_t>(b - a);
  const std::size_t step = std::max<std::size_t>(1, n / 64);
  std::size_t looked = 0, on_hidden = 0;
  for (auto it = a; it < b; it += static_cast<std::ptrdiff_t>(step)) {
    ++looked;
    if (!(it->y >= 0.f && it->y < static_cast<float>(h))) continue;
    on_hidden += hidden.at[hidden.cols.at(static_cast<int>(it->x), static_cast<int>(it->y))] != 0;
    if (b - it <= static_cast<std::ptrdiff_t>(step)) break;
  }
  return looked > 0 && 2 * on_hidden >= looked;
}

// Works out the prepared primitives of a batch over a band from the last to
// the first, leaving out what later ones hide.
void plan_band(const QImage& view, const std::vector<Primitive>& prims, const Prepared& ahead,
               const Band& band, BandPlan& plan) {
  const int w = view.width(), h = view.height();
  const std::size_t n = ahead.idx.size();
  const Hidden hidden = hidden_over(h, band);
  plan.kind.assign(n, BandPlan::AsItComes);
  plan.cover.resize(n);
  plan.parts.resize(n);
  for (std::size_t k = n; k-- > 0;) {
    const Primitive& p = prims[ahead.idx[k]];
    if (p.type == PrimType::Marker) {
      gather_band(w, h, p, *ahead.masks[k], ahead.rising[k], band, hidden, plan.cover[k]);
      plan.kind[k] = BandPlan::Marks;
      continue;
    }
    // A solid rising curve: its stretch over the band, when much of it may
    // be hidden (a dashed line's pattern runs on from its start).
    if (is_polygon(p) || p.line_type != 0 || !ahead.rising[k] || !mostly_hidden(p, band, hidden, h))
      continue;
    shown_parts(p.pts, p.line_width, band, clip_bounds(w, h, p), hidden, plan.parts[k]);
    plan.kind[k] = BandPlan::Shown;
  }
}

// Paints prims[from .. to) over one band of the image of w x h pixels at
// `bits`.
void paint_band(uchar* bits, qsizetype stride, int w, int h, QImage::Format format,
                const std::vector<Primitive>& prims, std::size_t from, std::size_t to,
                const Prepared& ahead, const Band& band) {
  // A view of the same pixels; the bands' clips keep the threads apart.
  QImage view(bits, w, h, stride, format);
  thread_local BandPlan plan;
  const bool planned = skip_hidden();
  if (planned) plan_band(view, prims, ahead, band, plan);
  QPainter qp(&view);
  qp.setClipRect(QRect(band.x0, 0, band.x1 - band.x0, h));
  Runs runs;
  std::size_t at = 0;
  for (std::size_t i = from; i < to; ++i) {
    const Primitive& p = prims[i];
    const bool prepared = at < ahead.idx.size() && ahead.idx[at] == i;
    const std::size_t k = prepared ? at++ : 0;
    const char kind = planned && prepared ? plan.kind[k] : static_cast<char>(BandPlan::AsItComes);
    if (p.type == PrimType::Marker && !p.xor_mode) {
      if (kind == BandPlan::Marks)
        blend_coverage(bits, stride, p, plan.cover[k]);
      else if (prepared)
        stamp_band(bits, stride, w, h, p, *ahead.masks[k], ahead.rising[k], band);
      continue;
    }
    if (kind == BandPlan::Shown) {
      // Only the columns where the curve shows, each as a band of its own.
      for (const Band& part : plan.parts[k]) {
        polyline_runs(view, p, runs, &part, true);
        qp.save();
        qp.setClipRect(QRect(part.x0, 0, part.x1 - part.x0, h), Qt::IntersectClip);
        paint(qp, view, p, &runs, &part);
        qp.restore();
      }
    } else if (prepared && is_polygon(p)) {
      const IRect& r = ahead.bounds[k];
      if (r.x0 < band.x1 && band.x0 < r.x1) paint(qp, view, p, nullptr, &band);
    } else if (prepared) {
      // A curve: its stretch over the band, reduced here.
      polyline_runs(view, p, runs, &band, ahead.rising[k], ahead.falling[k]);
      paint(qp, view, p, &runs, &band);
    } else {
      // Others where they reach the band.
      const IRect r = painted_bounds(p, w, h);
      if (r.x0 < band.x1 && band.x0 < r.x1) paint(qp, view, p, nullptr, &band);
    }
  }
}

}  // namespace

void prepare_batch(const QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                   Prepared& ahead) {
  ahead.idx.clear();
  ahead.at = 0;
  ahead.masks.clear();
  const bool one = raster_threads() <= 1;
  // On one thread a large batch is painted as one band when what later
  // primitives hide is left out.
  if (!one || skip_hidden()) collect_batch(prims, from, ahead);
  if (ahead.banded && (!one || skip_hidden())) {
    prepare_banded(prims, img.width(), img.height(), ahead);
  } else if (one) {
    // Nothing else is worth working out ahead on one thread: every
    // primitive is worked out as it is painted.
    ahead.idx.clear();
    ahead.masks.clear();
    ahead.next = prims.size();
    ahead.points = 0;
    ahead.banded = false;
  } else {
    prepare_ahead(img, prims, ahead);
  }
}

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

// Within its band each thread paints every primitive in the order of the
// list, so the image is the one that painting in order on one thread gives.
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
      paint_band(bits, stride, w, h, format, prims, from, to, ahead, band);
    }
  };
  parallel_run(static_cast<unsigned>(std::min(threads, nb)), work);
}

}  // namespace raster

}  // namespace ui::detail
