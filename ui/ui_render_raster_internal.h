#pragma once
// The raster renderer's parts, shared by its sources (ui_render_raster*.cpp;
// the map of the parts is at the top of ui_render_raster.cpp). Private to
// the renderer.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/ui_faces.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_shapes.h"

namespace ui::detail::raster {

// ---------------------------------------------------------------------------
// Pixel bounds and bands (ui_render_raster.cpp)

struct IRect {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel bounds
};

// The pixels of an image of w x h pixels that a primitive's clip leaves.
IRect clip_bounds(int w, int h, const Primitive& p);
IRect clip_bounds(const QImage& img, const Primitive& p);
// The pixels a primitive can paint on an image of w x h pixels, generously
// bounded.
IRect painted_bounds(const Primitive& p, int w, int h);

// A band of pixel columns [x0, x1), painted by one thread.
struct Band {
  int x0 = 0, x1 = 0;
};

// A buffer of one byte per pixel for columns [origin, origin + stride) of
// the rows of an image: the place of pixel (x, y) in it.
struct Columns {
  int origin = 0;
  std::size_t stride = 0;
  std::size_t at(int x, int y) const {
    return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x - origin);
  }
  // Columns [x0, x1) with 16 more on either side, so that 16 values can be
  // read and written from any column within 15 of them.
  static Columns around(int x0, int x1) {
    return {x0 - 16, static_cast<std::size_t>(x1 - x0 + 32)};
  }
};

// The pixels that later primitives paint over with full coverage (their
// marks' pixels of coverage 255), so that nothing painted there before
// shows: 0xFF each, 0 elsewhere, for the columns `cols` of a band.
struct Hidden {
  std::uint8_t* at = nullptr;
  Columns cols;
  // Whether every pixel of columns [x0, x1) and rows [y0, y1) is painted
  // over (true for an empty rectangle).
  bool covers(int x0, int x1, int y0, int y1) const;
};

// How far from its segments a solid antialiased pen of the width paints,
// across or along: a pixel it paints lies in columns floor(x - reach) ..
// floor(x + reach) and rows floor(y - reach) .. floor(y + reach) of some
// point (x, y) of a segment. QPainter strokes thin pens (up to one pixel)
// two pixels across, wider ones as their outline, so this is half the width
// with a quarter of a pixel to spare, and a pixel at least (a test holds
// the painter to it).
float stroke_reach(float line_width);

// Whether painting a batch in bands leaves out what later primitives paint
// over (on unless set off, for tests that compare the images).
bool skip_hidden();
void set_skip_hidden(bool on);

// ---------------------------------------------------------------------------
// Replay through QPainter (ui_render_raster_replay.cpp)

QColor qcolour(std::uint32_t c);

// The glyphs of a text laid out by the kit's one layout, each where the
// layout places it, from the painter's origin at the start of the text's
// baseline (x to the right, y downwards, one pixel to the unit, before
// the layout's widening): each glyph's outline in its run's face at the
// layout's pixel size, the chosen face's missing glyph where no face has a
// code point.
void paint_glyphs(QPainter& qp, const faces::TextLayout& t);

// Far-away coordinates are held within a range the rasteriser handles; only
// parts far outside any image move.
inline QPointF held(const QPointF& p) {
  constexpr double lim = 4.0e6;
  return {std::clamp(p.x(), -lim, lim), std::clamp(p.y(), -lim, lim)};
}

inline QPointF held(const GPoint& p) { return held(QPointF(p.x, p.y)); }

struct Runs;

// Paints one primitive with the painter. A curve is painted from its runs
// when they are given (and then, with a band, only the part of them over
// the band), else it is reduced here.
void paint(QPainter& qp, const QImage& img, const Primitive& p, const Runs* runs = nullptr,
           const Band* band = nullptr);

// ---------------------------------------------------------------------------
// Curve reduction (ui_render_raster_curves.cpp)

// The runs of a curve, one after another in one list (so that working out a
// curve again reuses the room of the last one), and for each run whether x
// never decreases along it, or never increases (so that the part of it
// over a band of columns is found by bisection).
struct Runs {
  std::vector<QPointF> pts;
  std::vector<std::size_t> ends;  // where each run's points end in pts
  std::vector<char> rising, falling;

  void clear() {
    pts.clear();
    ends.clear();
    rising.clear();
    falling.clear();
  }
  std::size_t size() const { return ends.size(); }
  std::size_t begin_of(std::size_t r) const { return r == 0 ? 0 : ends[r - 1]; }
  // Closes the run that starts at pts[start]: kept when it has two points
  // or more, dropped otherwise.
  void close(std::size_t start);
};

// Whether the points' x is finite and never decreases along them.
bool rising_x(std::span<const GPoint> pts);
// Whether the points' x is finite and never increases along them.
bool falling_x(std::span<const GPoint> pts);

// The columns of a band where a rising curve, drawn with a solid pen within
// the pixels `region` (the band's among them), can show when `hidden` is
// painted over afterwards: in the columns left out every pixel the curve
// paints is hidden.
void shown_parts(std::span<const GPoint> pts, float line_width, const Band& band,
                 const IRect& region, const Hidden& hidden, std::vector<Band>& parts);

// The runs of a curve as they are painted: reduced where that changes
// nothing on the image, and held within the rasteriser's range.
// With a band of columns and a curve whose x never decreases (`rising`) or
// never increases (`falling`), only the stretch of it over the band is
// worked out (see paint_in_bands).
void polyline_runs(const QImage& img, const Primitive& p, Runs& out, const Band* band = nullptr,
                   bool rising = false, bool falling = false);

// ---------------------------------------------------------------------------
// Marks (ui_render_raster_marks.cpp)

// A shape of the kit's table (ui_shapes.h) as the painter's path, moved
// to (cx, cy).
QPainterPath painter_path(const shapes::Path& path, double cx = 0, double cy = 0);

// The outline of a marker symbol drawn with the painter, centred on
// (cx, cy), in colour c.
void draw_marker_shape(QPainter& qp, const Primitive& p, double cx, double cy, const QColor& c);

// A prepared coverage mask of one marker.
struct MarkerMask {
  int size = 0;  // the mask is size x size, its centre at (size / 2, size / 2)
  std::vector<std::uint8_t> alpha;
  // Per row the columns [from, to) that hold coverage.
  std::vector<int> from, to;
  // The rows again, each padded with zeros to 16 values, for masks of at
  // most 16 columns (empty otherwise): a row is then merged in one step.
  std::vector<std::uint8_t> wide;
  // The same rows with 0xFF where the mask has full coverage (255).
  std::vector<std::uint8_t> wide_full;
};

// The mask of a primitive's marker. The masks are kept in a cache that is
// not shared while it grows: called on one thread at a time.
const MarkerMask& mask_of(const Primitive& p);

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

// The coverage of a primitive's marks within the clip bounds cb, kept for
// painting later.
void gather_coverage(int w, int h, const IRect& cb, const MarkerMask& m, const Primitive& p,
                     Coverage& out);
// Paints gathered coverage in the primitive's colour: every covered pixel
// once.
void blend_coverage(uchar* bits, qsizetype stride, const Primitive& p, const Coverage& cv);
// Paints the marks of a primitive into an RGB32 image: every covered pixel
// once.
void stamp_markers(QImage& img, const Primitive& p);
// Paints the marks of a primitive that fall on a band of columns; `rising`:
// x never decreases along the points.
void stamp_band(uchar* bits, qsizetype stride, int w, int h, const Primitive& p,
                const MarkerMask& m, bool rising, const Band& band);
// The coverage of the marks of a primitive that fall on a band of columns,
// kept for painting later, without the coverage of hidden pixels; the
// pixels it covers fully are then hidden too (for the primitives before
// this one).
void gather_band(int w, int h, const Primitive& p, const MarkerMask& m, bool rising,
                 const Band& band, const Hidden& hidden, Coverage& out);

// ---------------------------------------------------------------------------
// Batches, bands and threads (ui_render_raster_bands.cpp)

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
  std::vector<char> falling;  // curves whose x never increases
  std::vector<IRect> bounds;  // polygons: the pixels they can paint
  std::size_t at = 0;         // position in idx of the next one to paint
};

// Works out the next primitives from `from` on (see the map of the parts).
void prepare_batch(const QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                   Prepared& ahead);
// Paints prims[from .. to) in order on this thread, the prepared ones from
// `ahead`.
void paint_in_order(QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                    std::size_t to, Prepared& ahead);
// Paints prims[from .. to) in bands of columns, one band per thread.
void paint_in_bands(QImage& img, const std::vector<Primitive>& prims, std::size_t from,
                    std::size_t to, const Prepared& ahead, int threads);

}  // namespace ui::detail::raster
