#pragma once
// The drawing side of the kit (included by ui/ui.h; namespace ui).
//
// Drawing calls do not paint pixels directly: each call appends primitives,
// in device units (pixels of the target, y downwards) with their resolved
// colour, line type, width, fill and font, to the picture of the selected
// target. A renderer replays pictures onto raster images (each window's
// backing image, the off-screen bitmaps) when they are shown or copied, so
// tests can assert on the primitives without looking at pixels.
//
// Targets: igrselect(1, handle) selects a window, igrselect(2, handle) an
// off-screen bitmap. wbitmapput copies a bitmap (its picture and its image)
// to the selected window; whatever was drawn on the window before (overlays,
// exclusive-or marks) is wiped.
//
// The graphics state (area, units, colour, fonts, modes) is one state of the
// kit shared by all targets, as the program expects: the units set while
// drawing the plot bitmap are those in which mouse positions on the root
// window are reported afterwards.

#include <cstdint>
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

enum class PrimType : std::uint8_t {
  Clear,     // fill rectangle pts[0]..pts[1] with `colour` (the background)
  Polyline,  // open line through pts
  Polygon,   // closed outline or filled area through pts (per `fill`)
  Rect,      // axis-aligned rectangle pts[0]..pts[1], outline or filled
  Ellipse,   // ellipse inscribed in pts[0]..pts[1], outline or filled
  Arc,       // part of the ellipse in pts[0]..pts[1]: angle0, sweep (degrees)
  Text,      // text anchored at pts[0]
  Marker,    // one marker symbol per point of pts
};

// Fill codes as the program passes them to igrfillpattern.
enum FillCode : int { FillOutline = 0, FillSolid = 4 };

struct Primitive {
  PrimType type = PrimType::Polyline;
  std::uint32_t colour = 0;     // r + 256*g + 65536*b
  int line_type = 0;            // 0 solid, other kit line codes
  float line_width = 1.f;       // pixels
  int fill = FillOutline;       // FillOutline or FillSolid
  bool xor_mode = false;        // exclusive-or raster drawing
  bool clipped = false;         // clip to clip_lo..clip_hi
  GPoint clip_lo, clip_hi;
  std::vector<GPoint> pts;
  // Text: font family code (101 Courier, 102 Helvetica, 103 Times, 104 Symbol
  // and the kit's hardware codes), style code (bit 1 bold, 2 italic,
  // 4 underline; the program's codes 1 bold and 3 bold italic included),
  // character width and height in pixels, alignment (0 left, 1 centred on the
  // point, 2 ending at the point) and angle in degrees.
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
  // Marker symbol code and size in pixels.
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
// Copies bitmap `handle` to the selected window at its top-left corner.
void wbitmapput(int handle, int option1 = 0, int option2 = 0);

// ---------------------------------------------------------------------------
// Graphics state and primitives

// Graphics area as fractions of the target: left, bottom, right, top
// (bottom-up; values outside 0..1 allowed).
void igrarea(float x1, float y1, float x2, float y2);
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
// "Yellow", "Cyan", "Magenta", "Grey"); an unknown name leaves the colour.
void igrcolour(const std::string& name);
// FillOutline (0) or FillSolid (4) for rectangles, polygons and ellipses.
void igrfillpattern(int pattern, int density = 0, int angle = 0);
// Line width in the kit's units (1 = one pixel) and line type (0 solid).
void igrlinewidth(float width);
void igrlinetype(int type);
// Plot mode 3: exclusive-or drawing; any other value normal drawing.
void igrplotmode2(int mode);
void igrmoveto(float x, float y);
void igrlineto(float x, float y);
void igrrectangle(float x1, float y1, float x2, float y2);

// Text. Family code, style code, character width and height as fractions of
// the graphics area's width and height. A negative value leaves that setting.
void wgrtextfont(int family = -1, int style = -1, float width = -1.f, float height = -1.f);
// Alignment (0 left, 1 centred, 2 ending at the point) and angle in degrees.
void wgrtextorientation(int align, float angle = 0.f);
void wgrtextstring(float x, float y, const std::string& text);

// The presentation-graphics area inside the graphics area (fractions) and
// its clipping: code "P" clips curves and marks to that area, anything else
// draws unclipped.
void ipgarea(float x1, float y1, float x2, float y2);
void ipgcliprectangle(const std::string& code);

// Unit conversions between user units of the current graphics area and
// device pixels of the selected target (pixel centres, y downwards).
GPoint user_to_device(float ux, float uy);
GPoint device_to_user(float px, float py);

// ---------------------------------------------------------------------------
// Inspection (tests, screenshots, the fronts)

// The picture that window `handle` shows (the copied bitmap's primitives
// followed by what was drawn on the window since).
const Picture& window_picture(int handle);
// The picture held by bitmap `handle`; an empty picture for unknown handles.
const Picture& bitmap_picture(int handle);
// The rendered image of window `handle` (renders what is pending first).
const QImage& window_image(int handle);
const QImage& bitmap_image(int handle);

}  // namespace ui
