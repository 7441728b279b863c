#pragma once
// The vector writers' shared parts: PostScript and EPS, PDF and SVG are
// written by writers of our own from the page's primitives, each marker
// symbol defined once per file and placed at every point, the glyphs of the
// texts defined once per file from the outlines of the kit's fonts. Private
// to ui/.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_graphics.h"

namespace ui::detail::vector {

// ---------------------------------------------------------------------------
// Output: a buffer handed on to a sink in large pieces, with numbers
// written the short way (no exponent, trailing zeros dropped).

class Out {
 public:
  Out() { buf_.reserve(Chunk + 256); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  virtual ~Out() = default;

  Out& put(char c) {
    buf_.push_back(c);
    if (buf_.size() >= Chunk) flush();
    return *this;
  }
  Out& put(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= Chunk) flush();
    return *this;
  }
  Out& operator<<(std::string_view s) { return put(s); }
  Out& operator<<(char c) { return put(c); }
  Out& operator<<(int v) { return integer(v); }
  Out& operator<<(std::size_t v) { return integer(static_cast<long long>(v)); }
  Out& integer(long long v);
  // A page position: rounded to hundredths of a unit.
  Out& pos(double v) { return fixed(v, 2); }
  // A page position given in hundredths of a unit.
  Out& hundredths(long long v);
  // Any other number: rounded to `decimals` decimals.
  Out& num(double v, int decimals = 4) { return fixed(v, decimals); }

  // Hands on what is buffered; false once the sink has failed.
  bool flush();
  bool ok() const { return ok_; }
  // Bytes handed on so far and buffered.
  std::uint64_t written() const { return done_ + buf_.size(); }

 protected:
  static constexpr std::size_t Chunk = 1 << 18;
  // Takes n bytes; false when they could not go on.
  virtual bool deliver(const char* data, std::size_t n) = 0;

 private:
  Out& fixed(double v, int decimals);
  std::string buf_;
  std::uint64_t done_ = 0;
  bool ok_ = true;
};

// Onto a stream.
class StreamOut final : public Out {
 public:
  explicit StreamOut(std::ostream& s) : s_(s) {}

 protected:
  bool deliver(const char* data, std::size_t n) override;

 private:
  std::ostream& s_;
};

// Into a string, once flushed: the short pieces whose text or length is
// wanted before they are written (a PDF object's length, an SVG path).
class StringOut final : public Out {
 public:
  std::string text;

 protected:
  bool deliver(const char* data, std::size_t n) override {
    text.append(data, n);
    return true;
  }
};

// Deflated (zlib format) onto another output: the streams of a PDF file.
class DeflateOut final : public Out {
 public:
  explicit DeflateOut(Out& to);
  ~DeflateOut() override;
  // Ends the compressed data; false when the output failed.
  bool finish();

 protected:
  bool deliver(const char* data, std::size_t n) override;

 private:
  struct Stream;
  bool pump(int flush);
  std::unique_ptr<Stream> z_;
  Out& to_;
};

// ---------------------------------------------------------------------------
// Geometry

// A path in page units (y downwards).
struct PathOp {
  enum Kind : std::uint8_t { Move, Line, Curve, Close } kind;
  GPoint p[3];
};
using Path = std::vector<PathOp>;

// The outline of the ellipse inscribed in a..b, or the part of it from
// angle0 over sweep degrees (counter-clockwise on the page); `pie` closes
// it through the centre. Empty when the box has no width or height.
Path ellipse_path(GPoint a, GPoint b, double angle0, double sweep, bool pie, bool whole);

// A closed polygon through the points, and a line from a to b with an
// open arrow head at b.
Path polygon_path(const Points& pts);
Path arrow_path(GPoint a, GPoint b);

// The dash pattern of a line type for a line of width w (empty: solid).
std::vector<double> dash_of(int line_type, double w);

// A marker symbol at the origin: its outline in page units and whether it
// is stroked (with width 1, no dashes) or filled.
struct MarkerShape {
  Path path;
  bool stroked = false;
  bool circle = false;  // the path is the circle of radius `radius`
  double radius = 0;
};
MarkerShape marker_shape(int symbol, double size, bool solid);

// What a marker run is drawn with: one definition per (symbol, size,
// solid) in a file.
struct MarkerKey {
  int symbol;
  float size;
  bool solid;
  bool operator==(const MarkerKey&) const = default;
};
MarkerKey marker_key(const Primitive& p);

// Whether a point's marker of radius r can show inside the clip rectangle
// of the primitive (or the page).
bool marker_shows(const Primitive& p, GPoint q, double r, double page_w, double page_h);

// The clip rectangle of a primitive, normalised; `on` false for none.
struct Clip {
  bool on = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Clip&) const = default;
};
Clip clip_of(const Primitive& p);

// The box of the ink of a page: left, top, right, bottom (page units), the
// page itself when nothing is drawn.
std::array<double, 4> ink_box(const Picture& pic);

bool finite(GPoint p);
// A position held to what a page can take.
double held(double v);
// A page position in hundredths of a unit, as the writers write it.
inline long long hundredths_of(double v) { return std::llround(held(v) * 100); }

// The points of a polyline as they are written, in hundredths of a unit:
// take(x, y, start) for each, `start` where a run begins (after a point
// that is not a number, which breaks the line). A point is left out where
// the line goes on through it straight ahead, and so is a point repeated:
// the line is the same without them.
template <class Take>
void polyline_points(const Points& pts, Take&& take) {
  struct P {
    long long x, y;
  };
  bool have_last = false, have_next = false;
  P last{}, next{};
  auto put = [&](const P& p, bool start) { take(p.x, p.y, start); };
  for (const GPoint& g : pts) {
    if (!finite(g)) {
      if (have_next) put(next, false);
      have_last = have_next = false;
      continue;
    }
    const P q{hundredths_of(g.x), hundredths_of(g.y)};
    if (!have_last) {
      put(q, true);
      last = q;
      have_last = true;
      continue;
    }
    if (!have_next) {
      if (q.x == last.x && q.y == last.y) continue;
      next = q;
      have_next = true;
      continue;
    }
    if (q.x == next.x && q.y == next.y) continue;
    const long long ax = next.x - last.x, ay = next.y - last.y, bx = q.x - next.x,
                    by = q.y - next.y;
    if (ax * by - ay * bx == 0 && ax * bx + ay * by > 0) {
      next = q;
      continue;
    }
    put(next, false);
    last = next;
    next = q;
  }
  if (have_next) put(next, false);
}

// ---------------------------------------------------------------------------
// Fonts and texts

// One glyph of a face: its advance and outline in font units (1000 to the
// em, y downwards, origin on the baseline) and the box of the outline.
struct Glyph {
  double advance = 0;
  Path outline;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A face of the kit's font families (family code, style code), the glyphs
// of the 256 character codes of the program's Latin-1 texts.
struct Face {
  int id = 0;          // the face's number in this run of the program
  std::string name;    // e.g. "DejaVuSansMono-Bold"
  double ascent = 0;   // font units, positive upwards
  double descent = 0;  // font units, positive downwards
  std::array<Glyph, 256> glyphs;
};
const Face& face_of(int family, int style);

// A text laid out as the vector renderer has always placed it: its face,
// codes, the x of each glyph along the baseline (font units) and the
// matrix (a b c d e f) from font units (y downwards) to the page.
struct TextRun {
  const Face* face = nullptr;
  std::string codes;
  std::vector<double> x;
  double m[6] = {1, 0, 0, 1, 0, 0};
};
bool layout_text(const Primitive& p, TextRun& run);

// The faces and, for each, the codes that a page's texts use.
struct FontUse {
  const Face* face;
  std::array<bool, 256> used{};
};
std::vector<FontUse> fonts_of(const Picture& pic);
// The box of the outlines of the glyphs a page uses of a face, y upwards,
// in font units; it holds the origin.
struct GlyphBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
GlyphBox glyph_box(const FontUse& use);
// A box as whole font units, its low corner rounded down and its high one
// up: "x0 y0 x1 y1".
Out& put_box(Out& o, double x0, double y0, double x1, double y1);

// The marker kinds a page uses, in order of first use.
std::vector<MarkerKey> markers_of(const Picture& pic);
// The number of `key` in a list from markers_of.
int marker_index(const std::vector<MarkerKey>& keys, const MarkerKey& key);
// PostScript and PDF show the marks as glyphs of fonts of their own (readers
// keep a glyph once drawn): each font holds the symbols of up to 223 kinds
// at codes from 33 on. The font of the kind of a number and its code.
constexpr int MarksPerFont = 223;
inline int marker_font(int index) { return index / MarksPerFont; }
inline int marker_code(int index) { return 33 + index % MarksPerFont; }

// The page content of PostScript and of PDF, in the same operators (the
// PostScript prolog defines PDF's names): page units with y downwards once
// the page's matrix is set; markers (M<index of markers>) and texts (faces
// F<id>) each drawn the format's way.
void write_content(Out& out, const Picture& pic, bool pdf, const std::vector<MarkerKey>& markers);

// The writers, each onto its stream; false on a write error.
bool write_postscript(const Picture& pic, std::ostream& out, bool eps);
bool write_pdf(const Picture& pic, std::ostream& out);
bool write_svg(const Picture& pic, std::ostream& out);

}  // namespace ui::detail::vector
