// The raster renderer: replays the primitives of a picture with QPainter
// onto the images of the targets (windows and bitmaps). Its parts:
//
// - ui_render_raster.cpp (here): the entry render_raster, which paints a
//   picture batch by batch, and the surfaces' painting, putting (a window
//   showing a bitmap restores only the rectangle painted on since) and
//   resizing.
// - ui_render_raster_replay.cpp, the replay: one primitive painted with
//   QPainter (clip, pen, brush, font, exclusive-or). Exclusive-or
//   primitives are painted without antialiasing, so that painting one twice
//   restores every pixel.
// - ui_render_raster_curves.cpp, curve reduction: a curve with more points
//   than pixel columns is reduced, column by column, to its first, lowest,
//   highest and last point there, and stretches beyond the image are left
//   out; the stroke covers the same pixels.
// - ui_render_raster_marks.cpp, marks: a marker drawn once into a small
//   coverage mask, the marks of a primitive stamped from it into one
//   coverage buffer and every covered pixel blended once (SSE2 merging and
//   blending where the target has it).
// - ui_render_raster_bands.cpp, batches, bands and threads: on several
//   threads a batch of primitives is worked out ahead and painted in order,
//   or a large batch is painted in bands of columns, one thread per band;
//   the image is always the one that one thread painting in order gives.
//   The threads are kept for the whole run.
// - ui_render_raster_hidden.cpp, what later primitives hide: a band's batch
//   is looked at from its last primitive to its first, the pixels that marks
//   cover fully are hidden for those before, and the marks and curve
//   stretches that lie only on hidden pixels are left out (on one thread as
//   on several); the image stays the one that painting everything gives.
//
// ui_render_raster_internal.h declares what the parts share.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/ui_render_raster_internal.h"

namespace ui::detail {

namespace raster {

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

}  // namespace raster

void render_raster(QImage& img, const std::vector<Primitive>& prims, std::size_t from) {
  using namespace raster;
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

void Surface::paint(const std::vector<Primitive>& prims, std::size_t from) {
  if (img.isNull() || from >= prims.size()) return;
  if (put_key != 0) {
    // Only a window that shows a bitmap keeps the rectangle painted on.
    for (std::size_t i = from; i < prims.size(); ++i) {
      const raster::IRect r = raster::painted_bounds(prims[i], img.width(), img.height());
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

void Surface::let_go() {
  if (rendered != pic.prims.size()) return;
  pic.prims.clear();
  rendered = 0;
  put_count = 0;
  ++changes;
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
  img.fill(raster::qcolour(rgb));
  rendered = 0;
  put_key = 0;
  ++changes;
  put_count = 0;
}

}  // namespace ui::detail
