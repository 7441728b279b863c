#pragma once
// The hardcopy drivers' shared helpers. Private to ui/.

#include <QFont>
#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_hardcopy.h"

namespace ui::detail {

// True while a hardcopy is open: append() then hands every primitive to
// hardcopy_capture with the size of the target it was drawn on.
bool hardcopy_capturing();
void hardcopy_capture(const Primitive& p, int target_w, int target_h);
// Forgets the hardcopy state (a new run of the kit).
void reset_hardcopy();

// Writers of our own, each onto the given stream (the save helper's new
// file); false on a write error.
bool write_bitmap(const Picture& page, std::ostream& out, const std::string& format);
bool write_dxf(const Picture& page, std::ostream& out);
// CGM in the binary or the clear-text encoding, with direct colour or
// indexed colour through a table of at most 256 entries.
bool write_cgm(const Picture& page, std::ostream& out, bool binary, bool true_colour);

// The visible runs of a polyline inside a clip rectangle (left-top,
// right-bottom); non-finite points break the line. Without clipping the
// runs are the finite stretches of the line.
std::vector<std::vector<GPoint>> clip_polyline(const std::vector<GPoint>& pts, bool clipped,
                                               GPoint lo, GPoint hi);

// A text laid out as the screen draws it: the face of the raster renderer
// at the size and width of the primitive, its length on the page and where
// its base line starts from the anchor (along the text, by the alignment)
// and lies below it (the anchor is the middle of the character cell).
struct TextLayout {
  QFont font;
  QString text;
  double length = 0, start = 0, baseline = 0;
};
TextLayout text_layout(const Primitive& p);

// The point `along` page units along the text's direction and `up` towards
// the tops of its letters from its anchor.
GPoint text_point(const Primitive& p, double along, double up);

// The outline of a text as the screen draws it (the faces of the raster
// renderer, the size, width, alignment and angle of the primitive), as
// closed polygons on the page; the holes of the letters are loops of the
// same polygon, to be filled by the even-odd rule.
std::vector<std::vector<GPoint>> text_outline(const Primitive& p);

// The points of the arc of the ellipse inscribed in a..b from angle a0
// through sweep (degrees), with the centre first for a pie.
std::vector<GPoint> ellipse_points(GPoint a, GPoint b, float a0, float sweep, bool pie);

// The shape of a marker symbol of radius r around its point, in page units
// (y downwards): the circle, a closed outline (the square, the triangles,
// the diamond) or strokes (the plus and the cross, pairs of points). A
// filled mark fills the circle or the outline; any other draws its line.
struct MarkShape {
  enum Kind { Circle, Outline, Strokes } kind = Circle;
  std::vector<GPoint> pts;  // offsets from the point
};
MarkShape mark_shape(int symbol, float r);

// The circle of radius r around the origin as a polygon whose sides keep
// within `tolerance` of it (8 to 64 of them).
std::vector<GPoint> circle_outline(float r, float tolerance);

// The vector writers' sinks: each gets the page's primitives as the
// elements of its format, from the one walk below.
class VectorSink {
 public:
  virtual ~VectorSink() = default;
  virtual void clear(GPoint a, GPoint b, const Primitive& p) = 0;
  // The line attributes of the primitive, before its lines().
  virtual void line_style(const Primitive& p) = 0;
  // An open line.
  virtual void lines(const std::vector<GPoint>& pts, const Primitive& p) = 0;
  // A closed outline, filled when `solid`.
  virtual void polygon(const std::vector<GPoint>& pts, bool solid, const Primitive& p) = 0;
  virtual void rect(GPoint a, GPoint b, bool solid, const Primitive& p) = 0;
  virtual void ellipse(GPoint a, GPoint b, bool solid, const Primitive& p) = 0;
  virtual void text(const Primitive& p) = 0;
  // The marks of a primitive of markers: its symbol of radius r at each of
  // the points (those that show inside its clip rectangle).
  virtual void marks(const std::vector<GPoint>& at, float r, const Primitive& p) = 0;
  float arrow_head = 10.f;  // the longest arrow head, in page units
};

// Hands every primitive of the page to the sink: polylines as their visible
// runs, arcs as polylines or pies, arrows as the shaft and the head, the
// marks of a primitive at their visible points.
void walk_vector_page(const Picture& page, VectorSink& out);

}  // namespace ui::detail
