#pragma once
// The vector writers' shared parts: PostScript and EPS, PDF and SVG are
// sinks of the one walk of a page's primitives (ui_render_walk.h), written
// by writers of our own: the output buffer, the one path emitter with each
// format's operator names, and the page content that PostScript and PDF
// share. Private to ui/.

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_font_files.h"
#include "ui/ui_graphics.h"
#include "ui/ui_render_walk.h"

namespace ui::detail::vector {

using walk::Path;
using walk::PathOp;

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
  // The text, once everything is flushed into it.
  const std::string& str() {
    flush();
    return text;
  }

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
// Paths

// The operator names of a format's paths and where they stand: before the
// points (SVG) or after them (PostScript, PDF); with `relative` each point
// is written from the one before (from the point where a run starts, for
// the first).
struct PathOps {
  const char* move;
  const char* line;
  const char* curve;
  const char* close;
  bool before;
  bool relative;
};
// PDF's operators, which the PostScript prolog defines under the same names.
inline constexpr PathOps pdf_ops{"m", "l", "c", "h", false, false};
// PostScript's own, each from the point before: the marker procedures.
inline constexpr PathOps ps_steps{"rmoveto", "rlineto", "rcurveto", "closepath", false, true};
inline constexpr PathOps svg_ops{"M ", "L ", "C ", "Z", true, false};
inline constexpr PathOps svg_steps{"m", "l", "c", "z", true, true};

// Writes a path in a format's operators, its numbers to `decimals`
// decimals, one operator to a line when `lines`.
void put_path(Out& o, const Path& path, const PathOps& ops, int decimals = 2, bool lines = true);
// Writes the runs of a curve (the walk's points, in hundredths) as moves
// and lines in a format's operators, absolute.
void put_curve(Out& o, std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
               const PathOps& ops, bool lines);

// A string of a PostScript or PDF file in hexadecimal, between < and >.
void put_hex(Out& o, std::string_view bytes);

// The name of a subset: six capital letters from the bytes, then "+".
std::string subset_tag(std::string_view bytes, int salt = 0);

// A text in UTF-16 (big-endian), as hexadecimal digits: what a glyph stands
// for in a PDF's Unicode map and a PostScript font's map of glyph names.
std::string utf16_hex(const std::u32string& text);

// A face of a page as a file embeds it: the subset of the glyphs the page
// uses of it, and for a face of CFF outlines its CFF table.
struct FaceFont {
  faces::Face::Subset subset;
  bool cff = false;
  font_files::Cff outlines;
  // Whether the face is embedded (its subset could be made and read): the
  // texts of the others are left out.
  bool embedded = false;
  // Whether its glyphs are CFF outlines keyed by CID (the CJK faces).
  bool cid_keyed() const { return cff && outlines.cid_keyed; }
};
// The faces of a page cut to the glyphs it uses, one for each of the
// survey's faces (a face of no glyph the page shows is not embedded).
std::vector<FaceFont> fonts_of(const walk::Survey& s);

// How the page content shows the glyphs of a face's font: for each glyph
// number k of the face's use (codes[k - 1]) the font of the face that
// shows it (F<face>-<font> in PostScript; one font in PDF) and its code
// there, of one byte or, `wide`, two (high byte first).
struct FontCodes {
  bool embedded = false;
  bool wide = false;
  std::vector<std::pair<int, unsigned>> codes;
};

// A colour's channels as PostScript and PDF take them ("r g b").
void put_rgb(Out& o, std::uint32_t colour);

// ---------------------------------------------------------------------------
// The page content of PostScript and of PDF: the walk's primitives in the
// operators both share (PostScript's prolog defines PDF's names), each
// state (colour, line width, dashes) set only when it changes, page units
// with y downwards once the page's matrix is set, the page clipped to the
// picture; marks placed by their one definition (procedures M<n> in
// PostScript, forms /M<n> in PDF) and texts in the file's fonts (F<face>
// and, in PostScript, its encodings F<face>-<k>).

// How many texts each glyph number of a face's use stands for before it
// with its glyph: the font of its codes where a glyph has one text in each
// (the CIDs of a CFF face).
std::vector<int> copies_of(const walk::FaceUse& use);
// The codes of a face of CFF outlines by CID: each glyph number's CID in
// its copy's font.
FontCodes cid_codes(const walk::FaceUse& use, const FaceFont& font);

// In the PostScript fonts of single-byte codes each text's glyph number k
// lies at code (k - 1) % 255 + 1 of the font k / 255 of its face (a font of
// 256 codes, 0 left free).
constexpr int GlyphsPerFont = 255;
inline int font_of_number(int k) { return (k - 1) / GlyphsPerFont; }
inline int code_of_number(int k) { return (k - 1) % GlyphsPerFont + 1; }

// The codes of each of the survey's faces (`codes[i]`); the texts of faces
// not embedded are left out.
void write_content(Out& out, const Picture& pic, const walk::Survey& s,
                   const std::vector<FontCodes>& codes, bool pdf);

// The width in a PDF font (thousandths of the em, to hundredths) of a
// glyph of an advance (em; walk::GlyphUse::advance), as its widths array
// and the displacements of the content take it.
double pdf_width(double advance);

// The writers, each onto its stream; false on a write error. Each takes
// the page's survey (walk::survey, its texts cut where the page cuts them).
bool write_postscript(const Picture& pic, const walk::Survey& s, std::ostream& out, bool eps);
bool write_pdf(const Picture& pic, const walk::Survey& s, std::ostream& out);
bool write_svg(const Picture& pic, const walk::Survey& s, std::ostream& out);

}  // namespace ui::detail::vector
