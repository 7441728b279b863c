#pragma once
// The one walk of a page's primitives for the vector files. The walk
// decides what each primitive means, in the terms every format draws with;
// each format is a sink of it:
// - paths (the shapes of ui_shapes.h) filled or stroked, and the long
//   curves as runs of points, in page units (y downwards);
// - marks: a marker kind defined once per file, placed at every point of a
//   primitive that can show;
// - texts: laid out once (ui_faces.h) as glyphs of a face at their places,
//   each glyph with the number its (glyph, text) pair has in the file's use
//   of the face, so that a format can define each once and name it;
//   underline and opaque cell are paths of their own;
// - clips: the clip rectangle of what follows, whenever it changes; every
//   sink clips the whole page to the picture, as the screen does.
// Before the walk the survey finds what a file defines ahead of its page:
// the marker kinds and the faces with their glyphs; the box of the ink is
// found apart, for the formats that declare it.
// Private to ui/.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/ui_faces.h"
#include "ui/ui_graphics.h"
#include "ui/ui_shapes.h"

namespace ui::detail::walk {

using shapes::Path;
using shapes::PathOp;

// A clip rectangle of the page, normalised (left < right, top < bottom);
// `on` false for none.
struct Clip {
  bool on = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Clip&) const = default;
};

// How a path or curve is stroked: its width and dash pattern (page units),
// and the kit's line type they come from (0 solid, 1 dotted, 2 dashed, 3
// dash-dot, 4 dash-dot-dot) for formats that name their line types.
struct Stroke {
  double width = 1;
  std::vector<double> dash;
  int type = 0;
  bool operator==(const Stroke&) const = default;
};

// A point as the files write it, in hundredths of a page unit.
struct Point100 {
  long long x = 0, y = 0;
};

// A marker kind: one definition per (symbol, size, solid) in a file.
struct MarkerKind {
  int symbol = MarkerCircle;
  float size = 4;
  bool solid = false;
  shapes::MarkerShape shape;
  double reach = 0;  // how far its ink reaches from its point
};

// The glyphs a page uses of a face: each glyph with the code points it
// stands for and its advance in the file once, numbered from 1 in the
// order of first use. The advance (em) is the face's for the glyph, and,
// for a glyph that the further glyphs of its cluster follow (which stand
// for nothing and are drawn as outlines) as far as the next glyph that
// stands for text, the room they take as well: a reader that takes a text
// from the glyphs finds no gap between the two, which it would read as a
// blank.
struct GlyphUse {
  unsigned gid = 0;
  std::u32string text;
  double advance = 0;
};
struct FaceUse {
  const faces::Face* face = nullptr;
  std::vector<GlyphUse> glyphs;  // glyphs[k - 1] is number k
};

// A text as the sinks get it: its layout, the faces of its runs (indices
// into the survey's faces), the code points of the layout's text that the
// file writes, and for each glyph its number in the use of its face (0 for
// a glyph left out, and for a glyph that stands for nothing, the further
// glyph of a cluster, which no font holds: the files that show glyphs in
// fonts draw it as its outline, so that every glyph a reader takes a text
// from has one). `one_face` is the face of every glyph of the text, where
// they have one, for the formats that set a text in one face (DXF's text
// style, CGM's font); a text whose runs are in several faces has none
// (`Several`), and those formats set each run of one face apart or draw the
// glyphs as outlines. A text of no runs is in its chosen face.
struct TextItem {
  static constexpr std::size_t Several = ~std::size_t{0};
  const faces::TextLayout* layout = nullptr;
  std::uint32_t colour = 0;
  std::size_t one_face = Several;
  std::vector<std::size_t> run_faces;
  std::size_t shown = 0;  // text[0 .. shown)
  std::vector<int> numbers;
  // Whether the file writes a glyph of the layout.
  bool shows(const faces::Glyph& g) const { return g.first < shown; }
  // Whether a glyph the file writes stands for some of the text, so that a
  // font of its face holds it.
  bool in_font(const faces::Glyph& g) const { return g.count > 0; }
  // The survey's face of a glyph.
  std::size_t face_of(const faces::Glyph& g) const {
    return g.run < run_faces.size() ? run_faces[g.run] : one_face;
  }
  // Whether every glyph of the text is in one face.
  bool in_one_face() const { return one_face != Several; }
};

// The miter limit of the files' lines (PostScript's setting, PDF's default
// and SVG's stroke-miterlimit): a corner of a stroked line is joined with a
// point that reaches up to this many half widths from it, and is cut off
// square where it would reach farther.
inline constexpr int MiterLimit = 10;

// What a file defines ahead of its page.
struct Survey {
  int width = 1, height = 1;
  std::vector<MarkerKind> markers;
  std::vector<FaceUse> faces;
  std::vector<TextItem> texts;  // in the order of the page's texts
  std::vector<faces::TextLayout> layouts;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // What follows is clipped to c (within the page).
  virtual void clip(const Clip& c) = 0;
  virtual void fill(const Path& path, std::uint32_t colour) = 0;
  virtual void stroke(const Path& path, std::uint32_t colour, const Stroke& s) = 0;
  // A curve: the runs of points (pts[starts[k]] .. pts[starts[k + 1] - 1]),
  // each drawn as one line; points that a line runs straight through and
  // points repeated are already left out.
  virtual void curve(std::span<const Point100> pts, std::span<const std::size_t> starts,
                     std::uint32_t colour, const Stroke& s) = 0;
  // The marks of kind `kind` (an index into the survey's markers) at the
  // points given, in colour.
  virtual void marks(std::size_t kind, std::span<const Point100> at, std::uint32_t colour) = 0;
  virtual void text(const TextItem& t) = 0;
};

// The survey of a page: every text laid out once. With `cut_texts` each
// text's item shows only the code points up to the last glyph that shows
// (and the glyphs of no ink and no advance that follow it, as selectors
// and marks of direction that belong to it): for the formats whose readers
// keep the clip, where the rest is never seen but a reader that lays texts
// out anew (LibreOffice wraps a long one into lines) would show it. The
// formats whose readers keep no clip (DXF, CGM) keep their texts whole, as
// a drawing's texts are. The layouts themselves are never cut.
Survey survey(const Picture& pic, bool cut_texts);
// The same of a page whose texts are laid out already: one layout for each
// text primitive that draws, in the page's order.
Survey survey(const Picture& pic, bool cut_texts, std::vector<faces::TextLayout> layouts);
// The box of a page's ink, for the formats that declare one (the bounding
// boxes of PostScript and EPS): left, top, right, bottom (page units),
// within the page, the points of the lines' miter joins in it; the page
// itself when nothing is drawn.
std::array<double, 4> ink_box(const Picture& pic, const Survey& s);
// Hands the page's primitives to the sink, in order.
void walk(const Picture& pic, const Survey& s, Sink& sink);

// The marker kinds and colours the walk places marks of, in the order of
// first use: for formats that define a mark of each kind in each colour.
std::vector<std::pair<std::size_t, std::uint32_t>> mark_colours(const Picture& pic,
                                                                const Survey& s);

// A point of the walk on the page.
inline GPoint page_point(const Point100& q) {
  return {static_cast<float>(q.x / 100.0), static_cast<float>(q.y / 100.0)};
}

// A sink for the formats that draw in polygons and lines only and whose
// readers keep no clip (DXF; the readers of CGM leave its clip aside): the
// walk's paths flattened into outlines and lines within `tolerance` page
// units of their curves, the runs of a curve cut to the clip rectangle,
// the marks of the points inside it.
class PolygonSink : public Sink {
 public:
  PolygonSink(const Survey& s, double tolerance) : survey_(s), tolerance_(tolerance) {}
  void clip(const Clip& c) final { clip_ = c; }
  void fill(const Path& path, std::uint32_t colour) final;
  void stroke(const Path& path, std::uint32_t colour, const Stroke& s) final;
  void curve(std::span<const Point100> pts, std::span<const std::size_t> starts,
             std::uint32_t colour, const Stroke& s) final;
  void marks(std::size_t kind, std::span<const Point100> at, std::uint32_t colour) final;

  // The outlines of a filled path (its holes among them, by the even-odd
  // rule), each closed without its first point repeated.
  virtual void area(const std::vector<std::vector<GPoint>>& outlines, std::uint32_t colour) = 0;
  // A line through the points, closed back to the first when `closed`.
  virtual void line(const std::vector<GPoint>& pts, bool closed, std::uint32_t colour,
                    const Stroke& s) = 0;
  // The marks of a kind (an index into the survey's markers) at points.
  virtual void placed(std::size_t kind, const std::vector<GPoint>& at, std::uint32_t colour) = 0;

  // A path's pieces as points: each run from a move, flattened, and
  // whether it is closed.
  struct Run {
    std::vector<GPoint> pts;
    bool closed = false;
  };
  std::vector<Run> flattened(const Path& path) const;
  // The pieces of a marker kind around its point: a circle as the regular
  // polygon of the fewest sides (an even number, four at least) that keeps
  // within the tolerance of it, its corners outside and the middles of its
  // sides inside by as much; any other symbol as its path flattened.
  std::vector<Run> mark_runs(const MarkerKind& k) const;
  // Whether a point is inside the clip rectangle (or no clip is set).
  bool in_clip(GPoint q) const {
    return !clip_.on || (q.x >= clip_.x0 && q.x <= clip_.x1 && q.y >= clip_.y0 && q.y <= clip_.y1);
  }

 protected:
  const Survey& survey_;
  double tolerance_;
  Clip clip_;
};

// The whole number nearest a float's value, halves away from zero, held to
// [lo, hi] (NaN gives lo): as std::lround, without a call into the maths
// library for each point a writer rounds. A float plus a half is exact in a
// double, so that truncating the sum rounds.
inline long nearest(float v, float lo, float hi) {
  const double d = v >= lo ? (v <= hi ? static_cast<double>(v) : hi) : lo;
  return static_cast<long>(d < 0 ? d - 0.5 : d + 0.5);
}

// A page position held to what a page (and its readers) takes, and in the
// hundredths of a unit the files write.
double held(double v);
long long hundredths_of(double v);

}  // namespace ui::detail::walk
