// The vector renderer: replays a picture onto PostScript, EPS, SVG and PDF
// files with writers of our own, each a sink of the one walk of the page's
// primitives (ui_render_walk.h): each marker symbol defined once per file
// and placed at every point where a mark shows, each curve as runs of its
// points, the texts in the faces of the screen (embedded as fonts, named
// in SVG). This file holds what the writers share: the output buffer, the
// path emitter, the page's faces cut to the glyphs it shows and the codes
// that show them, the colours, and the choice of a writer by format.

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "ui/ui_internal.h"

#include "ui/ui_render_vector_internal.h"
#include "utilities/whole_files.h"

namespace ui {

namespace detail::vector {

// ---------------------------------------------------------------------------
// Output

Out& Out::integer(long long v) {
  // Digits come from std::to_chars, which ignores the locale, so no grouping character can slip
  // into the output. The longest long long takes 20 characters with its sign, so 24 always
  // suffice.
  char b[24];
  auto r = std::to_chars(b, b + sizeof b, v);
  return put(std::string_view(b, static_cast<std::size_t>(r.ptr - b)));
}

// Rounds once to a scaled integer, then writes its digits from the end of the buffer backwards, so
// dropping trailing zeros is just not writing them. With four decimals 1.5 becomes 15000: three
// zeros are skipped, then 5, the point and 1 give "1.5".
Out& Out::fixed(double v, int decimals) {
  // The bound keeps v * 100 well inside long long, as llround has no defined result outside it.
  if (decimals == 2 && std::isfinite(v) && std::fabs(v) < 1e13)
    return hundredths(std::llround(v * 100));
  static const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  decimals = std::clamp(decimals, 0, 6);
  // NaN and infinity have no numeral in these formats, so they are written as 0.
  if (!std::isfinite(v)) v = 0;
  double s = std::round(std::fabs(v) * scale[decimals]);
  // Too large to scale into a long long with digits to spare: the decimals are given up and the
  // value is held to ±9e15.
  if (s >= 9e15) return integer(static_cast<long long>(std::clamp(v, -9e15, 9e15)));
  auto n = static_cast<long long>(s);
  char b[32];
  char* e = b + sizeof b;
  char* p = e;
  // The decimals, without trailing zeros.
  bool any = false;
  for (int i = 0; i < decimals; ++i) {
    int d = static_cast<int>(n % 10);
    n /= 10;
    if (d != 0 || any) {
      *--p = static_cast<char>('0' + d);
      any = true;
    }
  }
  // The point is written only if some decimal was, so whole numbers come out bare.
  if (any) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  // The sign comes from v, not from the rounded digits, so -0.00001 at four decimals must be
  // caught here or it would read "-0".
  if (v < 0 && !(p[0] == '0' && p + 1 == e)) *--p = '-';
  return put(std::string_view(p, static_cast<std::size_t>(e - p)));
}

// Takes the last two digits apart before the whole part: 1250 gives "12.5", 1205 gives "12.05" and
// 1200 gives "12".
Out& Out::hundredths(long long v) {
  char b[32];
  char* e = b + sizeof b;
  char* p = e;
  const bool negative = v < 0;
  // Negating in unsigned arithmetic keeps the smallest long long defined, where -v would overflow.
  unsigned long long n =
      negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  const int d2 = static_cast<int>(n % 10), d1 = static_cast<int>(n / 10 % 10);
  n /= 100;
  if (d2) *--p = static_cast<char>('0' + d2);
  if (d1 || d2) *--p = static_cast<char>('0' + d1);
  if (d1 || d2) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (negative) *--p = '-';
  return put(std::string_view(p, static_cast<std::size_t>(e - p)));
}

bool Out::flush() {
  if (!buf_.empty()) {
    // Once a delivery has failed, deliver is not called again. The buffer is still counted and
    // emptied, so a writer that carries on after a failure neither grows memory nor sees written()
    // go backwards.
    ok_ = ok_ && deliver(buf_.data(), buf_.size());
    done_ += buf_.size();
    buf_.clear();
  }
  return ok_;
}

bool StreamOut::deliver(const char* data, std::size_t n) {
  s_.write(data, static_cast<std::streamsize>(n));
  return s_.good();
}

struct DeflateOut::Stream {
  z_stream z{};
  bool open = false;
};

DeflateOut::DeflateOut(Out& to) : z_(std::make_unique<Stream>()), to_(to) {
  // A fast level: the page's numbers compress about as well as with more
  // effort, at a fraction of its time.
  z_->open = deflateInit(&z_->z, 3) == Z_OK;
}

// Only frees zlib's state. Text still buffered is not compressed here, so finish() has to be
// called before destruction for the stream to be complete.
DeflateOut::~DeflateOut() {
  if (z_->open) deflateEnd(&z_->z);
}

// Runs deflate until it has taken all its input or, with Z_FINISH, until it has written the end of
// the stream, passing each bufferful to the output below.
bool DeflateOut::pump(int mode) {
  char buf[1 << 16];
  for (;;) {
    z_->z.next_out = reinterpret_cast<Bytef*>(buf);
    z_->z.avail_out = sizeof buf;
    int r = deflate(&z_->z, mode);
    if (r == Z_STREAM_ERROR) return false;
    to_.put(std::string_view(buf, sizeof buf - z_->z.avail_out));
    // Room left in the buffer means deflate had nothing more to give. A buffer filled exactly
    // needs another round; if that yields nothing, zlib reports Z_BUF_ERROR, which is harmless and
    // ends the loop here.
    if (mode == Z_FINISH ? r == Z_STREAM_END : z_->z.avail_out != 0) return to_.ok();
  }
}

bool DeflateOut::deliver(const char* data, std::size_t n) {
  if (!z_->open) return false;
  // The cast is there because zlib declares next_in without const by default; deflate only reads
  // from it.
  z_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z_->z.avail_in = static_cast<uInt>(n);
  return pump(Z_NO_FLUSH);
}

bool DeflateOut::finish() {
  // The flush must come first: it sends the last buffered text through deliver() before Z_FINISH
  // closes the stream. The compressed bytes may still wait in the buffer of the output below,
  // which its owner flushes.
  bool ok = flush() && z_->open;
  if (ok) {
    z_->z.next_in = nullptr;
    z_->z.avail_in = 0;
    ok = pump(Z_FINISH);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Paths

void put_path(Out& o, const Path& path, const PathOps& ops, int decimals, bool lines) {
  GPoint at{0, 0}, start{0, 0};
  bool first = true;
  auto xy = [&](GPoint q) {
    // The difference is taken from `at`, which moves only after a whole operator, so all three
    // points of a curve are relative to the point where it begins, as rcurveto and SVG's c expect.
    // A move to (10, 10) and a line to (13, 14) give steps of 10 10 and 3 4.
    const double x = ops.relative ? static_cast<double>(q.x) - at.x : q.x;
    const double y = ops.relative ? static_cast<double>(q.y) - at.y : q.y;
    o.num(walk::held(x), decimals) << ' ';
    o.num(walk::held(y), decimals);
  };
  for (const PathOp& op : path) {
    const int n = op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1;
    const char* name = op.kind == PathOp::Move    ? ops.move
                       : op.kind == PathOp::Line  ? ops.line
                       : op.kind == PathOp::Curve ? ops.curve
                                                  : ops.close;
    if (!first) o << (lines ? '\n' : ' ');
    first = false;
    if (ops.before) o << name;
    for (int k = 0; k < n; ++k) {
      if (k) o << ' ';
      xy(op.p[k]);
    }
    if (!ops.before) o << (n ? " " : "") << name;
    if (op.kind == PathOp::Close) {
      // Closing returns the current point to the start of the subpath, and a relative operator
      // that follows is measured from there.
      at = start;
    } else {
      at = op.p[n - 1];
      if (op.kind == PathOp::Move) start = at;
    }
  }
  if (lines && !path.empty()) o << '\n';
}

void put_curve(Out& o, std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
               const PathOps& ops, bool lines) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // One pass matches both lists, so `starts` must rise strictly, and begin with 0 for the curve
    // to open with a move.
    const bool start = next < starts.size() && starts[next] == i;
    if (start) ++next;
    const char* name = start ? ops.move : ops.line;
    if (i) o << (lines ? '\n' : ' ');
    if (ops.before) o << name;
    o.hundredths(pts[i].x) << ' ';
    o.hundredths(pts[i].y);
    if (!ops.before) o << ' ' << name;
  }
  if (lines && !pts.empty()) o << '\n';
}

void put_hex(Out& o, std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  o << '<';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    o << digits[c >> 4] << digits[c & 15];
  }
  o << '>';
}

std::string utf16_hex(const std::u32string& text) {
  std::string out;
  char b[5];
  // Four digits and the terminating NUL fill b; only the digits are appended.
  auto unit = [&](unsigned u) {
    std::snprintf(b, sizeof b, "%04X", u & 0xFFFFu);
    out.append(b, 4);
  };
  for (char32_t c : text) {
    if (c >= 0x10000) {
      // Beyond the 16-bit range a character takes a surrogate pair: U+1F600 leaves 0xF600, whose
      // upper bits give D83D and lower ten bits DE00.
      const unsigned v = static_cast<unsigned>(c) - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  return out;
}

std::string subset_tag(std::string_view bytes, int salt) {
  // An FNV-1a style hash with wrapping unsigned arithmetic: the same bytes and salt always yield
  // the same tag, while another salt can set apart fonts cut from equal bytes.
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(salt);
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag + "+";
}

std::vector<FaceFont> fonts_of(const walk::Survey& s) {
  std::vector<FaceFont> out;
  for (const walk::FaceUse& f : s.faces) {
    FaceFont font;
    if (!f.glyphs.empty()) {
      std::vector<unsigned> gids;
      std::vector<double> advances;
      for (const walk::GlyphUse& g : f.glyphs) {
        gids.push_back(g.gid);
        advances.push_back(g.advance);
      }
      // The lists run parallel to f.glyphs, repeats of a gid included, because cid_codes looks up
      // new_gids by the same position.
      font.subset = f.face->subset(gids, advances);
      font.cff = f.face->cff;
      font.embedded = !font.subset.data.empty() &&
                      (!font.cff || font_files::cff_of(font.subset.data, font.outlines));
    }
    // Pushed even when empty, so that fonts[i] stays the font of s.faces[i].
    out.push_back(std::move(font));
  }
  return out;
}

std::vector<int> copies_of(const walk::FaceUse& use) {
  std::vector<int> copy;
  std::map<unsigned, int> seen;
  // The map starts each gid at 0, so gids 5, 7, 5 get copies 0, 0, 1: the second text of glyph 5
  // goes to another font, where the same code can stand for it.
  for (const walk::GlyphUse& g : use.glyphs) copy.push_back(seen[g.gid]++);
  return copy;
}

FontCodes cid_codes(const walk::FaceUse& use, const FaceFont& font) {
  FontCodes c;
  c.embedded = font.embedded;
  c.wide = true;
  if (!font.embedded) return c;
  const std::vector<int> copy = copies_of(use);
  for (std::size_t k = 0; k < use.glyphs.size(); ++k) {
    // The CID table belongs to the subset, so it is indexed by the glyph's new number there, not
    // by its gid in the full face. A number outside the table falls back to CID 0, the missing
    // glyph.
    const unsigned g = font.subset.new_gids[k];
    c.codes.emplace_back(copy[k], g < font.outlines.cids.size() ? font.outlines.cids[g] : 0u);
  }
  return c;
}

// A channel of 0..255 as the least fraction of four decimals that is not
// below it: readers that truncate (mutool) and readers that round take it
// back as the same channel, where 150 written as 0.5882 comes back as 149.
void put_channel(Out& o, unsigned v) {
  // The added 254 makes the integer division round up: 150 gives 1500254 / 255 = 5883, written
  // 0.5883, and 255 gives exactly 1.
  o.num(static_cast<double>((v * 10000 + 254) / 255) / 1e4, 4);
}

void put_rgb(Out& o, std::uint32_t c) {
  put_channel(o, red_of(c));
  o << ' ';
  put_channel(o, green_of(c));
  o << ' ';
  put_channel(o, blue_of(c));
}

}  // namespace detail::vector

bool render_picture_stream(const Picture& pic, std::ostream& out, const std::string& format) {
  std::string f;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Unknown formats are turned away before the survey is made and before anything reaches the
  // stream.
  if (f != "ps" && f != "eps" && f != "svg" && f != "pdf") return false;
  const detail::walk::Survey s = detail::walk::survey(pic, true);
  bool ok = false;
  if (f == "ps" || f == "eps") {
    ok = detail::vector::write_postscript(pic, s, out, f == "eps");
  } else if (f == "svg") {
    ok = detail::vector::write_svg(pic, s, out);
  } else {
    ok = detail::vector::write_pdf(pic, s, out);
  }
  return ok && out.good();
}

bool render_picture_file(const Picture& pic, const std::string& path, const std::string& format) {
  // The writer's result goes back through the callback, and only the status `done` counts as
  // success, so a failed rendering and a failed save look alike to the caller.
  return whole_files::save_file_by(path, [&](std::ostream& out) {
           return render_picture_stream(pic, out, format);
         }) == whole_files::save_status::done;
}

}  // namespace ui
