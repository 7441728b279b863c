// SVG: the page in user units of one point, clipped to the picture; each
// text a text element in the screen's faces (each named by its family,
// weight and slant, at its size, widened as a whole, each character placed
// where the screen places it; a text with right-to-left runs an element for each
// run of one direction, in the text's order), each clip rectangle defined
// once where it is first used. The marks are paths of a few marks each,
// every mark a subpath from its point: no references, for readers that stop
// at some number of them (librsvg at half a million, fewer than the marks
// of a long series), and few elements, which such readers draw faster;
// every reader and editor keeps paths as they are.

#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "ui/ui_internal.h"
#include "ui/ui_render_vector_internal.h"
#include "utilities/text_model.h"

namespace ui::detail::vector {

namespace {

class Svg final : public walk::Sink {
 public:
  Svg(Out& o, const walk::Survey& s) : o_(o), s_(s) {}

  void begin();
  void end();
  void clip(const walk::Clip& c) override;
  void fill(const Path& path, std::uint32_t colour) override {
    o_ << "<path fill=\"";
    put_colour(colour);
    o_ << '"';
    path_data(path);
    o_ << "/>\n";
  }
  void stroke(const Path& path, std::uint32_t colour, const walk::Stroke& s) override {
    o_ << "<path";
    stroke_attributes(colour, s);
    path_data(path);
    o_ << "/>\n";
  }
  void curve(std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
             std::uint32_t colour, const walk::Stroke& s) override;
  void marks(std::size_t kind, std::span<const walk::Point100> at, std::uint32_t colour) override;
  void text(const walk::TextItem& t) override;

 private:
  void missing_glyphs(const walk::TextItem& t);
  // The attribute transform="matrix(a b c d e f)", with a space before it.
  void put_transform(const std::array<double, 6>& m) {
    o_ << " transform=\"matrix(";
    for (int i = 0; i < 6; ++i) {
      if (i) o_ << ' ';
      o_.num(m[i], i < 4 ? 6 : 3);
    }
    o_ << ")\"";
  }
  void put_colour(std::uint32_t c) {
    static const char hex[] = "0123456789abcdef";
    char b[8] = {'#'};
    const int v[3] = {red_of(c), green_of(c), blue_of(c)};
    for (int i = 0; i < 3; ++i) {
      b[1 + 2 * i] = hex[(v[i] >> 4) & 15];
      b[2 + 2 * i] = hex[v[i] & 15];
    }
    o_ << std::string_view(b, 7);
  }
  void path_data(const Path& path) {
    o_ << " d=\"";
    put_path(o_, path, svg_ops, 2, false);
    o_ << '"';
  }
  void stroke_attributes(std::uint32_t colour, const walk::Stroke& s);
  void rect(double x0, double y0, double x1, double y1) {
    o_ << "<rect x=\"";
    o_.pos(walk::held(x0)) << "\" y=\"";
    o_.pos(walk::held(y0)) << "\" width=\"";
    o_.pos(walk::held(x1) - walk::held(x0)) << "\" height=\"";
    o_.pos(walk::held(y1) - walk::held(y0)) << "\"/>";
  }

  Out& o_;
  const walk::Survey& s_;
  std::vector<walk::Clip> clips_;
  bool clipped_ = false;
};

void Svg::begin() {
  o_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\""
     << s_.width << "pt\" height=\"" << s_.height << "pt\" viewBox=\"0 0 " << s_.width << ' '
     << s_.height << "\" version=\"1.1\">\n";
  // The picture's own clip, as the screen's edge cuts what runs past it.
  o_ << "<defs><clipPath id=\"page\">";
  rect(0, 0, s_.width, s_.height);
  o_ << "</clipPath></defs>\n<g clip-path=\"url(#page)\">\n";
}

void Svg::end() { o_ << "</g>\n</svg>\n"; }

void Svg::clip(const walk::Clip& c) {
  if (clipped_) o_ << "</g>\n";
  clipped_ = c.on;
  if (!c.on) return;
  auto it = std::find(clips_.begin(), clips_.end(), c);
  if (it == clips_.end()) {
    o_ << "<defs><clipPath id=\"k" << clips_.size() << "\">";
    rect(c.x0, c.y0, c.x1, c.y1);
    o_ << "</clipPath></defs>\n";
    clips_.push_back(c);
    it = clips_.end() - 1;
  }
  o_ << "<g clip-path=\"url(#k" << static_cast<std::size_t>(it - clips_.begin()) << ")\">\n";
}

void Svg::stroke_attributes(std::uint32_t colour, const walk::Stroke& s) {
  o_ << " fill=\"none\" stroke=\"";
  put_colour(colour);
  o_ << "\" stroke-width=\"";
  o_.num(s.width, 4) << "\" stroke-miterlimit=\"" << walk::MiterLimit << '"';
  if (!s.dash.empty()) {
    o_ << " stroke-dasharray=\"";
    for (std::size_t i = 0; i < s.dash.size(); ++i) {
      if (i) o_ << ',';
      o_.num(s.dash[i], 4);
    }
    o_ << '"';
  }
}

void Svg::curve(std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
                std::uint32_t colour, const walk::Stroke& s) {
  o_ << "<path";
  stroke_attributes(colour, s);
  o_ << " d=\"";
  put_curve(o_, pts, starts, svg_ops, false);
  o_ << "\"/>\n";
}

// The marks of one colour painted together give the same picture as
// painted one by one.
void Svg::marks(std::size_t kind, std::span<const walk::Point100> at, std::uint32_t colour) {
  const walk::MarkerKind& k = s_.markers[kind];
  const shapes::MarkerShape& shape = k.shape;
  // The symbol from its first point on, in steps; a circle in two arcs from
  // its rightmost point.
  StringOut steps;
  GPoint first{static_cast<float>(shape.radius), 0.f};
  if (shape.circle) {
    StringOut d;
    d.num(2 * shape.radius, 4);
    steps << 'a';
    steps.num(shape.radius, 4) << ' ';
    steps.num(shape.radius, 4) << " 0 1 0-" << d.str() << " 0a";
    steps.num(shape.radius, 4) << ' ';
    steps.num(shape.radius, 4) << " 0 1 0 " << d.str() << " 0z";
  } else if (!shape.path.empty()) {
    first = shape.path.front().p[0];
    const Path rest(shape.path.begin() + 1, shape.path.end());
    // The steps from the first point on.
    Path from_first{{PathOp::Move, {first}}};
    from_first.insert(from_first.end(), rest.begin(), rest.end());
    StringOut all;
    put_path(all, from_first, svg_steps, 4, false);
    // Without the first move, which the mark's own point stands for.
    const std::string& text = all.str();
    const std::size_t cut = text.find_first_of("mlcz", 1);
    steps << (cut == std::string::npos ? std::string_view() : std::string_view(text).substr(cut));
  }
  const std::string& tail = steps.str();
  const long long fx = walk::hundredths_of(first.x), fy = walk::hundredths_of(first.y);
  constexpr std::size_t PerPath = 16;
  o_ << "<g";
  if (shape.stroked) {
    stroke_attributes(colour, walk::Stroke{1.0, {}});
  } else {
    o_ << " fill=\"";
    put_colour(colour);
    o_ << '"';
  }
  o_ << ">\n";
  for (std::size_t i = 0; i < at.size(); ++i) {
    o_ << (i % PerPath == 0 ? (i ? "\"/>\n<path d=\"M" : "<path d=\"M") : "M");
    o_.hundredths(at[i].x + fx) << ' ';
    o_.hundredths(at[i].y + fy) << tail;
  }
  o_ << "\"/>\n</g>\n";
}

// The characters of a text as XML takes them: &, < and > escaped (and ",
// for the value of an attribute), the two code points XML has no room for
// (U+FFFE, U+FFFF) as the replacement character.
void put_xml_text(Out& o, const std::u32string& text, bool attribute = false) {
  std::u32string one(1, U' ');
  for (char32_t c : text) {
    switch (c) {
      case U'&':
        o << "&amp;";
        break;
      case U'<':
        o << "&lt;";
        break;
      case U'>':
        o << "&gt;";
        break;
      default:
        if (attribute && c == U'"') {
          o << "&quot;";
          break;
        }
        one[0] = c == 0xFFFE || c == 0xFFFF ? 0xFFFD : c;
        o << text_model::to_utf8(one);
        break;
    }
  }
}

// A face's name as an attribute's value.
void put_attribute(Out& o, std::string_view v) { put_xml_text(o, text_model::decoded(v), true); }

// The spans of a text that are written as one element each: the runs of
// one direction that follow each other both in the text and on the line,
// their glyphs that the file shows in the order drawn.
struct Span {
  std::size_t from = 0, to = 0;  // the code points, in the text's order
  bool rtl = false;
  double x0 = 0;  // where a right-to-left span starts on the left (em)
  std::vector<const faces::Glyph*> glyphs;
};

std::vector<Span> spans_of(const walk::TextItem& t) {
  const faces::TextLayout& l = *t.layout;
  std::vector<Span> out;
  std::vector<std::size_t> span_of_run(l.runs.size(), 0);
  for (std::size_t k = 0; k < l.runs.size(); ++k) {
    const faces::Run& r = l.runs[k];
    const bool joins = !out.empty() && out.back().rtl == r.rtl &&
                       (r.rtl ? r.to == out.back().from : r.from == out.back().to);
    if (joins) {
      Span& p = out.back();
      p.from = std::min(p.from, r.from);
      p.to = std::max(p.to, r.to);
    } else {
      out.push_back({r.from, r.to, r.rtl, 0, {}});
    }
    span_of_run[k] = out.size() - 1;
  }
  for (const faces::Glyph& g : l.glyphs)
    if (g.run < span_of_run.size() && t.shows(g)) out[span_of_run[g.run]].glyphs.push_back(&g);
  // Left to right runs in the text's order; right to left ones from the
  // text's order too: their glyphs stand right to left. A right-to-left
  // span is placed by its glyphs without the blanks at its ends, which
  // readers set at either end.
  for (Span& p : out) {
    if (!p.rtl) continue;
    std::reverse(p.glyphs.begin(), p.glyphs.end());
    auto blank = [&](const faces::Glyph* g) {
      const std::u32string s = faces::glyph_text(l, *g);
      return !s.empty() && std::all_of(s.begin(), s.end(), [](char32_t c) { return c == U' '; });
    };
    while (!p.glyphs.empty() && blank(p.glyphs.front())) p.glyphs.erase(p.glyphs.begin());
    while (!p.glyphs.empty() && blank(p.glyphs.back())) p.glyphs.pop_back();
    p.x0 = 1e300;
    for (const faces::Glyph* g : p.glyphs) p.x0 = std::min(p.x0, faces::pen_at(l, *g));
  }
  std::erase_if(out, [](const Span& p) { return p.glyphs.empty(); });
  std::stable_sort(out.begin(), out.end(),
                   [](const Span& a, const Span& b) { return a.from < b.from; });
  return out;
}

// How a text element or span names a face: its family, weight and slant
// as the face gives them.
struct FaceName {
  std::string family;
  bool bold = false, italic = false;
  bool operator==(const FaceName&) const = default;
};
FaceName name_of(const faces::Face& f) { return {f.family, f.bold, f.italic}; }

// ---------------------------------------------------------------------------
// How a reader sets a span's characters anew, which the places the file
// gives them follow. A reader shapes each placed character, with those
// that follow it unplaced, as one piece in the face named for it: so a
// character is placed only where it starts what the screen's layout draws
// apart, and the marks, joiners and conjuncts' letters after it go on
// from it, each cluster's characters once at the place of its first glyph
// (placed apart, a vowel sign is set alone, on a dotted circle of its
// own). The code points no face has a glyph for go in pieces of their own,
// unseen: a reader would draw them in a face of its own, where the screen
// draws the face's missing glyph (drawn apart, as an outline). Each run
// of seen or unseen glyphs of one face places its own characters, so that
// no reader's count of the ones it cannot draw moves the rest. A
// right-to-left span is one piece, placed by its start, inside a
// right-to-left override.

// Whether a code point goes on from the one before it, in what a reader
// shapes as one piece: a mark (as the layout takes marks), a joiner or
// what follows one, the letter after a virama.
bool goes_on(char32_t before, char32_t c) {
  auto joiner = [](char32_t x) { return x == U'\u200C' || x == U'\u200D'; };
  return faces::is_mark(c) || joiner(c) || joiner(before) ||
         hb_unicode_combining_class(hb_unicode_funcs_get_default(), before) ==
             HB_UNICODE_COMBINING_CLASS_VIRAMA;
}

// A piece a reader shapes whole: its characters, and the places (em from
// the text's start, in page units of the size) of those it starts with
// and of each one after them that starts a piece of its own (none in a
// right-to-left span, placed whole).
struct Piece {
  std::u32string text;
  std::vector<double> at;
};
// The glyphs of one face, seen or not, in the pieces a reader sets.
struct Segment {
  bool missing = false;
  FaceName face;
  std::vector<Piece> pieces;
};

std::vector<Segment> segments_of(const faces::TextLayout& l, const Span& p) {
  struct Chars {
    bool missing = false;
    FaceName face;
    std::u32string text;
    std::vector<double> at;
    std::vector<char> goes_on;
  };
  std::vector<Chars> runs;
  for (const faces::Glyph* g : p.glyphs) {
    const std::u32string own = faces::glyph_text(l, *g);
    if (own.empty()) continue;
    const bool missing = g->gid == 0;
    FaceName face = name_of(faces::glyph_face(l, *g));
    if (runs.empty() || runs.back().missing != missing || !(runs.back().face == face))
      runs.push_back(Chars{missing, std::move(face), {}, {}, {}});
    Chars& r = runs.back();
    for (char32_t c : own) {
      r.goes_on.push_back(!r.text.empty() && goes_on(r.text.back(), c));
      r.text.push_back(c);
    }
    r.at.insert(r.at.end(), own.size(), faces::pen_at(l, *g) * l.em);
  }
  std::vector<Segment> out;
  for (const Chars& r : runs) {
    Segment seg{r.missing, r.face, {}};
    if (p.rtl) {
      seg.pieces.push_back({r.text, {}});
    } else {
      // Placed characters, then those that go on from the last of them; no
      // piece but the last of a run ends in those.
      seg.pieces.emplace_back();
      for (std::size_t k = 0; k < r.text.size(); ++k) {
        const bool free = r.goes_on[k] != 0;
        if (!free && seg.pieces.back().at.size() < seg.pieces.back().text.size())
          seg.pieces.emplace_back();
        seg.pieces.back().text.push_back(r.text[k]);
        if (!free) seg.pieces.back().at.push_back(r.at[k]);
      }
    }
    out.push_back(std::move(seg));
  }
  if (p.rtl && !out.empty()) {
    out.front().pieces.front().text.insert(out.front().pieces.front().text.begin(), U'\u202E');
    out.back().pieces.back().text.push_back(U'\u202C');
  }
  return out;
}

// ---------------------------------------------------------------------------

void Svg::text(const walk::TextItem& t) {
  const faces::TextLayout& l = *t.layout;
  if (l.text.empty()) return;
  bool any_missing = false;
  for (const faces::Glyph& g : l.glyphs) any_missing = any_missing || (g.gid == 0 && t.shows(g));
  // A text of one direction is one element whose characters are placed
  // where the screen has their glyphs. A text with right-to-left runs is
  // one element a direction run, in the text's order: a reader lays a
  // right-to-left run out again as one (its letters joined), starting
  // where the screen's starts on the left. It is set as a text that starts
  // at the left (an anchor at its right or middle is moved wrongly by
  // librsvg when the text is widened), its characters in the text's order
  // inside a right-to-left override, so that a reader shows them right to
  // left whatever their own direction, as the screen does (letters that an
  // override of the text turned, the blanks and signs at its ends). The
  // element names the face of its first glyphs, and each span of glyphs of
  // another face names that face, so that a reader that has the faces
  // draws each character in the face the screen draws it in.
  for (const Span& p : spans_of(t)) {
    const std::vector<Segment> segments = segments_of(l, p);
    const FaceName own = segments.empty() ? name_of(*l.face) : segments.front().face;
    o_ << "<text xml:space=\"preserve\" font-family=\"";
    put_attribute(o_, own.family);
    o_ << "\" font-size=\"";
    o_.num(l.em, 2) << '"';
    if (own.bold) o_ << " font-weight=\"bold\"";
    if (own.italic) o_ << " font-style=\"italic\"";
    o_ << " fill=\"";
    put_colour(t.colour);
    o_ << '"';
    put_transform({l.stretch * l.ux, l.stretch * l.uy, l.dx, l.dy, l.ox, l.oy});
    if (p.rtl) {
      o_ << " x=\"";
      o_.num(p.x0 * l.em, 3) << "\" y=\"0\"";
    }
    auto places = [&](const Piece& piece) {
      if (piece.at.empty()) return;
      o_ << " x=\"";
      for (std::size_t k = 0; k < piece.at.size(); ++k) {
        if (k) o_ << ' ';
        o_.num(piece.at[k], 3);
      }
      o_ << "\" y=\"0\"";
    };
    if (segments.size() == 1 && !segments[0].missing && segments[0].pieces.size() == 1) {
      places(segments[0].pieces[0]);
      o_ << '>';
      put_xml_text(o_, segments[0].pieces[0].text);
    } else {
      o_ << '>';
      for (const Segment& seg : segments) {
        for (const Piece& piece : seg.pieces) {
          o_ << (seg.missing ? "<tspan fill-opacity=\"0\"" : "<tspan");
          if (seg.face.family != own.family) {
            o_ << " font-family=\"";
            put_attribute(o_, seg.face.family);
            o_ << '"';
          }
          if (seg.face.bold != own.bold)
            o_ << " font-weight=\"" << (seg.face.bold ? "bold" : "normal") << '"';
          if (seg.face.italic != own.italic)
            o_ << " font-style=\"" << (seg.face.italic ? "italic" : "normal") << '"';
          places(piece);
          o_ << '>';
          put_xml_text(o_, piece.text);
          o_ << "</tspan>";
        }
      }
    }
    o_ << "</text>\n";
  }
  if (any_missing) missing_glyphs(t);
}

// The missing glyph of its face at each glyph of a text that no face has,
// as a path in the text's colour: as many as the screen draws.
void Svg::missing_glyphs(const walk::TextItem& t) {
  const faces::TextLayout& l = *t.layout;
  for (const faces::Glyph& g : l.glyphs) {
    if (g.gid != 0 || !t.shows(g)) continue;
    const Path outline = faces::glyph_face(l, g).outline(0);
    if (outline.empty()) continue;
    const std::array<double, 6> m = {l.m[0],
                                     l.m[1],
                                     l.m[2],
                                     l.m[3],
                                     l.m[0] * g.x + l.m[2] * g.y + l.m[4],
                                     l.m[1] * g.x + l.m[3] * g.y + l.m[5]};
    o_ << "<path fill=\"";
    put_colour(t.colour);
    o_ << '"';
    put_transform(m);
    o_ << " d=\"";
    put_path(o_, outline, svg_ops, 4, false);
    o_ << "\"/>\n";
  }
}

}  // namespace

bool write_svg(const Picture& pic, const walk::Survey& s, std::ostream& stream) {
  StreamOut o(stream);
  Svg svg(o, s);
  svg.begin();
  walk::walk(pic, s, svg);
  svg.end();
  return o.flush();
}

}  // namespace ui::detail::vector
