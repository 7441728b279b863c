#pragma once
// The drawing side of the kit (included by ui/ui.h; namespace ui).
//
// Drawing calls do not paint pixels directly: each call appends primitives,
// in device units (pixels of the target, y downwards) with their resolved
// colour, line type, width, fill, marker and font, to the picture of the
// selected target. A renderer replays pictures: the raster renderer onto the
// images of the targets (each window's backing image, the off-screen
// bitmaps) when they are shown or copied, the vector renderer onto
// PostScript, EPS, SVG and PDF files (render_picture_file). Tests can assert
// on the primitives without looking at pixels.
//
// Targets: igrselect(1, handle) selects a window, igrselect(2, handle) an
// off-screen bitmap. wbitmapput copies a bitmap (its picture and its image)
// to the selected window; whatever was drawn on the window before (overlays,
// exclusive-or marks) is wiped.
//
// Areas and units:
// - the graphics area is a rectangle of the target given in fractions of it
//   (left, bottom, right, top; bottom-up; values outside 0..1 are allowed);
//   igrunits gives it user units ("graphics units"). Every igr/wgr position
//   is in graphics units.
// - the presentation-graphics area (ipgarea) is a rectangle of the graphics
//   area in fractions of it; ipgunits gives it data units. Curves, marks,
//   scales, labels and keys of the ipg operations are placed with it.
// - a unit range of zero width (left = right) maps every position to the
//   middle of its area, so no drawing call ever divides by zero.
//
// The graphics state (area, units, colour, fonts, modes, presentation
// settings) is one state of the kit shared by all targets, as the program
// expects: the units set while drawing the plot bitmap are those in which
// mouse positions on the root window are reported afterwards, and the
// conversions between data and graphics units (ipgunitstogrunits,
// ipgunitsfromgrunits) work with the units in force after the drawing.
//
// Text sizes (wgrtextfont) are fractions of the whole target's width and
// height (the window or bitmap), whatever graphics area is set; markers of
// the presentation graphics take the character height as their size.

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

class QImage;

namespace ui {

// ---------------------------------------------------------------------------
// The picture: a display list of primitives in device units.

struct GPoint {
  float x = 0.f;
  float y = 0.f;
};

// The points of a primitive. Copies of a picture (the window's copy of a
// bitmap, a print's capture) share them: a copy costs no more than a
// reference until one of the copies changes its points, which then get a
// vector of their own. Reads go through the const members; the others change
// the points (and so take them apart from any copy first).
class Points {
 public:
  using value_type = GPoint;
  using size_type = std::size_t;
  using iterator = GPoint*;
  using const_iterator = const GPoint*;

  Points() = default;
  Points(std::initializer_list<GPoint> l) : v_(std::make_shared<std::vector<GPoint>>(l)) {}
  Points(std::vector<GPoint> v) : v_(std::make_shared<std::vector<GPoint>>(std::move(v))) {}
  Points& operator=(std::initializer_list<GPoint> l) {
    v_ = std::make_shared<std::vector<GPoint>>(l);
    return *this;
  }
  Points& operator=(std::vector<GPoint> v) {
    v_ = std::make_shared<std::vector<GPoint>>(std::move(v));
    return *this;
  }

  const std::vector<GPoint>& vec() const { return v_ ? *v_ : none(); }
  operator const std::vector<GPoint>&() const { return vec(); }
  std::size_t size() const { return v_ ? v_->size() : 0; }
  bool empty() const { return size() == 0; }
  const GPoint* data() const { return vec().data(); }
  const GPoint* begin() const { return data(); }
  const GPoint* end() const { return data() + size(); }
  const GPoint& operator[](std::size_t i) const { return (*v_)[i]; }
  const GPoint& front() const { return v_->front(); }
  const GPoint& back() const { return v_->back(); }
  // Whether two lists hold the very same vector (a copy not yet changed).
  bool shares(const Points& o) const { return v_ && v_ == o.v_; }

  // The points to change, apart from any copy.
  std::vector<GPoint>& edit() {
    if (!v_)
      v_ = std::make_shared<std::vector<GPoint>>();
    else if (v_.use_count() > 1)
      v_ = std::make_shared<std::vector<GPoint>>(*v_);
    return *v_;
  }
  GPoint* data() { return edit().data(); }
  GPoint* begin() { return data(); }
  GPoint* end() { return data() + size(); }
  GPoint& operator[](std::size_t i) { return edit()[i]; }
  GPoint& front() { return edit().front(); }
  GPoint& back() { return edit().back(); }
  void push_back(const GPoint& q) { edit().push_back(q); }
  template <class... A>
  GPoint& emplace_back(A&&... a) {
    return edit().emplace_back(std::forward<A>(a)...);
  }
  void reserve(std::size_t n) { edit().reserve(n); }
  void resize(std::size_t n) { edit().resize(n); }
  void clear() { v_.reset(); }

 private:
  static const std::vector<GPoint>& none() {
    static const std::vector<GPoint> empty;
    return empty;
  }
  std::shared_ptr<std::vector<GPoint>> v_;
};

enum class PrimType : std::uint8_t {
  Clear,     // fill rectangle pts[0]..pts[1] with `colour` (the background)
  Polyline,  // open line through pts
  Polygon,   // closed outline or filled area through pts (per `fill`)
  Rect,      // axis-aligned rectangle pts[0]..pts[1], outline or filled
  Ellipse,   // ellipse inscribed in pts[0]..pts[1], outline or filled
  Arc,       // part of the ellipse in pts[0]..pts[1]: angle0, sweep (degrees)
  Arrow,     // line pts[0] -> pts[1] with an open head at pts[1]
  Text,      // text anchored at pts[0]
  Marker,    // one marker symbol per point of pts
};

// What a primitive is part of, for tests and for the renderers' choices.
enum class Role : std::uint8_t {
  None,    // plain graphics (igr*, wgr*)
  Curve,   // line of a data set (ipgxypairs)
  Marks,   // marks of a data set (ipgscatterplot)
  Title,   // ipgtitle
  XLabel,  // ipgxlabel
  YLabel,  // ipgylabelleft
  XScale,  // ticks and numbers of ipgxscale
  YScale,  // ticks and numbers of ipgyscaleleft
  Border,  // ipgborder
  Key,     // ipgkeysingle

  // Contours and 3-D plots: contour lines (ipgcontour2), filled bands
  // (ipgcongrad2, ipgconfill2), the 3-D axis box (ipgaxes), the facets of
  // a surface (ipgsurf3data), the Z scale and the Z label. The key entries
  // of ipgkeyall are Key.
  Contour,
  Band,
  Axes3D,
  Surface,
  ZScale,
  ZLabel,
};

// Fill codes as the program passes them to igrfillpattern.
enum FillCode : int { FillOutline = 0, FillSolid = 4 };

// Marker symbols of the presentation graphics: 221 circle, 222 square,
// 223 triangle, 224 diamond, 225 plus, 226 cross, 227 inverted triangle;
// 0 draws no marks.
enum MarkerSymbol : int { MarkerNone = 0, MarkerCircle = 221, MarkerLast = 227 };

struct Primitive {
  PrimType type = PrimType::Polyline;
  Role role = Role::None;
  std::uint32_t colour = 0;  // r + 256*g + 65536*b
  int line_type = 0;         // 0 solid, 1 dotted, 2 dashed, 3 dot-dash, 4 dot-dot-dash
  float line_width = 1.f;    // pixels
  int fill = FillOutline;    // FillOutline or FillSolid
  bool xor_mode = false;     // exclusive-or raster drawing
  bool clipped = false;      // clip to clip_lo..clip_hi
  GPoint clip_lo, clip_hi;   // clip rectangle, top-left and bottom-right
  Points pts;
  // Text: font family code (101 Courier, 102 Helvetica, 103 Times, 104 Symbol),
  // style code (bit 1 bold, 2 italic, 4 underline, 8 opaque), character width
  // and height in pixels, alignment (0 starting at the point, 1 centred on
  // it, 2 ending at it) and angle in degrees (counter-clockwise).
  std::string text;
  int font_family = 101;
  int font_style = 0;
  float char_width = 8.f;
  float char_height = 12.f;
  int align = 0;
  float angle = 0.f;
  // Arc angles (degrees, counter-clockwise from the positive x axis).
  float angle0 = 0.f;
  float sweep = 0.f;
  // Marker symbol code and size (width and height) in pixels.
  int marker = 0;
  float marker_size = 4.f;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Primitive> prims;
};

// ---------------------------------------------------------------------------
// Targets and bitmaps

// code 1: window `handle` (0 the root window); code 2: bitmap `handle`.
void igrselect(int code, int handle = 0);
// Creates an off-screen bitmap of width x height pixels; handle out (> 0,
// never reused).
void wbitmapcreate(int& handle, int width, int height);
// Destroys a bitmap; the handle becomes 0. Destroying 0 or an unknown handle
// does nothing.
void wbitmapdestroy(int& handle);
// Copies bitmap `handle` to the selected window at its top-left corner; the
// window then shows exactly the bitmap (options are accepted and ignored).
void wbitmapput(int handle, int option1 = 0, int option2 = 0);
// The selected window lets go of its picture's primitives and keeps its
// image as it is shown, until a bitmap is put on it again: a picture about
// to be drawn anew then takes the memory of the last one (the points of
// every curve and mark, shared by the window and the bitmap) instead of
// adding its own. Nothing is drawn; a window with primitives not yet
// painted keeps them.
void wbitmapletgo();

// ---------------------------------------------------------------------------
// Graphics state and primitives

// Graphics area as fractions of the target: left, bottom, right, top.
void igrarea(float x1, float y1, float x2, float y2);
// The same, and everything drawn afterwards (until the next igrarea or
// igrviewport) is clipped to the area.
void igrviewport(float x1, float y1, float x2, float y2);
// User units of the graphics area: left, bottom, right, top.
void igrunits(float left, float bottom, float right, float top);
// Colour model: 24 (24-bit colours by value) is the one the program uses.
void igrcolourmodel(int model);
// Sets palette entry `index` to colour `rgb`; entry 0 is the background
// that igrareaclear fills with.
void igrpalette(int index, int rgb);
// Fills the graphics area with the background colour.
void igrareaclear();
// Drawing colour by value (24-bit) ...
void igrcolourn(int rgb);
// ... or by the kit's colour name ("Blue", "Red", "Black", "White", "Green",
// "Yellow", "Cyan", "Magenta", "Grey"; case and blanks ignored); an unknown
// name leaves the colour.
void igrcolour(const std::string& name);
// FillOutline (0) or FillSolid (4) for rectangles, polygons, circles and
// ellipses; any other pattern (hatches) draws solid.
void igrfillpattern(int pattern, int density = 0, int angle = 0);
// Line width in the kit's units (1 = one pixel) and line type (0 solid,
// 1 dotted, 2 dashed, 3 dot-dash, 4 dot-dot-dash).
void igrlinewidth(float width);
void igrlinetype(int type);
// Plot mode 3: exclusive-or drawing, in which drawing the same thing twice
// restores the target bit for bit; any other value (or none) normal drawing.
void igrplotmode2(int mode = 0);
void igrmoveto(float x, float y);
void igrlineto(float x, float y);
void igrrectangle(float x1, float y1, float x2, float y2);
// A circle of radius r (in X graphics units) centred on (x, y).
void igrcircle(float x, float y, float r);
// An ellipse centred on (x, y): horizontal radius r in X graphics units, the
// vertical radius `ratio` times it on the target (ratio 1 draws a circle).
void igrellipse(float x, float y, float r, float ratio);
// An arc of the circle of radius r around (x, y) from `start` degrees
// (counter-clockwise from the positive X axis) over `sweep` degrees; with
// solid fill a pie slice.
void igrarc(float x, float y, float r, float start, float sweep);
// A line from (x1, y1) to (x2, y2) with an open arrow head at the end.
void igrarrowjoin(float x1, float y1, float x2, float y2, int type = 1);
// A line through the points (graphics units).
void igrpolyline(std::span<const float> x, std::span<const float> y);

// Text. Family code, style code, character width and height as fractions of
// the target. A negative value leaves that setting.
void wgrtextfont(int family = -1, int style = -1, float width = -1.f, float height = -1.f);
// Alignment (0 starting at the point, 1 centred, 2 ending at the point) and
// angle in degrees.
void wgrtextorientation(int align, float angle = 0.f);
void wgrtextstring(float x, float y, const std::string& text);

// ---------------------------------------------------------------------------
// Presentation graphics (2-D plots)

// Value "not given" for the optional arguments of ipgstyle.
inline constexpr int NoValue = INT_MIN;

// The presentation-graphics area inside the graphics area (fractions).
void ipgarea(float x1, float y1, float x2, float y2);
// Code "P" clips curves and marks to the presentation-graphics area; any
// other code draws them unclipped.
void ipgcliprectangle(const std::string& code);
// Data units of the presentation-graphics area: left, bottom, right, top.
void ipgunits(float xleft, float ybottom, float xright, float ytop);
// Range of the third axis of 3-D plots.
void ipgunitsz(float zmin, float zmax);
// Data units to graphics units and back, with the areas and units in force.
void ipgunitstogrunits(float x, float y, float& gx, float& gy);
void ipgunitsfromgrunits(float gx, float gy, float& x, float& y);

// Starts a new plot: type 6 lines (ipgxypairs), 7 marks (ipgscatterplot);
// `nsets` data sets of `nvalues` values. Every set's style is reset to
// solid black lines without marks.
void ipgnewplot1(int type, int nsets, int nvalues, int code = 0, int code2 = 0);
// Style of data set `set`: line type (negative: no line), fill code of its
// marks (0 outline, 4 solid), a value kept for compatibility, the primary
// colour (lines, keys) and the secondary colour (marks). A value given as
// NoValue keeps the setting; without a secondary colour the marks take the
// primary colour.
void ipgstyle(int set, int line_type, int fill, int v3, int primary = NoValue,
              int secondary = NoValue);
// Marker symbol of data set `set` (MarkerSymbol; 0 no marks).
void ipgmarker(int set, int symbol);
// The marks (scatter plot) and the line (xy pairs) of data set 1 through
// the first nvalues points of x and y (data units). Line width from
// igrlinewidth, marker size from the character height of wgrtextfont.
void ipgscatterplot(std::span<const float> x, std::span<const float> y);
void ipgxypairs(std::span<const float> x, std::span<const float> y);

// Texts around the plot, in the current colour and font: the title above
// the area and the X label below its scale, justified "L", "C" or "R" to the
// area; the left Y label by a position code of two characters, the place
// along the axis ("T" top, "C" centre, "B" bottom) and the writing ("V"
// upright letters stacked, "R" turned clockwise, "9" turned anticlockwise);
// a missing place is "C", a missing writing "9".
void ipgtitle(const std::string& text, const std::string& just = "C");
void ipgxlabel(const std::string& text, const std::string& just = "C");
void ipgylabelleft(const std::string& text, const std::string& code = "C9");
// Scales of nice-number ticks along the bottom and the left of the area:
// options "T" ticks and "N" numbers, in the current colour and font.
void ipgxscale(const std::string& options);
void ipgyscaleleft(const std::string& options);
// Angle (degrees) of the numbers of the X and Y scales; the second value is
// accepted and ignored.
void ipgxscaleangle(float angle, float second = 0.f);
void ipgyscaleangle(float angle, float second = 0.f);
// Where the X scale stands: at Y = max(y1, y2) (data units, held inside the
// area), its ticks pointing away from the data when y1 < y2 and into the
// area otherwise.
void ipgxtickpos1(float y1, float y2);
// A rectangle around the presentation-graphics area in the current colour
// and line width.
void ipgborder();
// One key entry at (x, y) in graphics units: a box in data set `set`'s
// primary colour and the text after it in the current colour and font.
void ipgkeysingle(int set, float x, float y, const std::string& text);

// ---------------------------------------------------------------------------
// Unit conversions between graphics units of the current graphics area and
// device pixels of the selected target (y downwards).
GPoint user_to_device(float ux, float uy);
GPoint device_to_user(float px, float py);

// ---------------------------------------------------------------------------
// Inspection (tests, screenshots, the fronts)

// The picture that window `handle` shows (the copied bitmap's primitives
// followed by what was drawn on the window since).
const Picture& window_picture(int handle);
// How often the picture of window `handle` changed: every primitive drawn on
// it and every bitmap copied to it counts, so a redraw that draws the same
// picture again still shows.
std::uint64_t window_changes(int handle);
// The picture held by bitmap `handle`; an empty picture for unknown handles.
const Picture& bitmap_picture(int handle);
// The rendered image of window `handle` (renders what is pending first).
const QImage& window_image(int handle);
const QImage& bitmap_image(int handle);

// Renders a picture onto a vector file: format "ps", "eps", "svg" or "pdf".
// Every point of every curve is drawn. True when the file was written; the
// file is saved whole or not at all.
bool render_picture_file(const Picture& pic, const std::string& path, const std::string& format);
// The same onto a stream; true when every byte went onto it.
bool render_picture_stream(const Picture& pic, std::ostream& out, const std::string& format);

}  // namespace ui
