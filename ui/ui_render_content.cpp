// The page content of the PostScript and PDF writers: the sink of the walk
// that writes the primitives in the operators both share, each state
// (colour, line width, dashes) set only when it changes; marks placed by
// their one definition, texts in the file's fonts.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ui_internal.h"
#include "ui/ui_render_vector_internal.h"

namespace ui::detail::vector {

namespace {

constexpr std::uint32_t Unknown = 0xFFFFFFFFu;

struct State {
  std::uint32_t fill = Unknown, stroke = Unknown;
  double width = -1;
  bool dash_known = false;
  std::vector<double> dash;
};

class Content final : public walk::Sink {
 public:
  Content(Out& out, const walk::Survey& s, const std::vector<FontCodes>& codes, bool pdf)
      : o_(out), s_(s), codes_(codes), pdf_(pdf) {}

  // The page clipped to the picture, as the screen is.
  void begin() { o_ << "0 0 " << s_.width << ' ' << s_.height << " re W n\n"; }
  void clip(const walk::Clip& c) override;
  void fill(const Path& path, std::uint32_t colour) override {
    colour_of(colour, false);
    put_path(o_, path, pdf_ops);
    o_ << "f\n";
  }
  void stroke(const Path& path, std::uint32_t colour, const walk::Stroke& s) override {
    colour_of(colour, true);
    stroke_style(s.width, s.dash);
    put_path(o_, path, pdf_ops);
    o_ << "S\n";
  }
  void curve(std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
             std::uint32_t colour, const walk::Stroke& s) override;
  void marks(std::size_t kind, std::span<const walk::Point100> at, std::uint32_t colour) override;
  void text(const walk::TextItem& t) override;

 private:
  void outlines(const walk::TextItem& t, const std::vector<const faces::Glyph*>& apart);
  void colour_of(std::uint32_t c, bool stroke);
  void stroke_style(double width, const std::vector<double>& dash);

  Out& o_;
  const walk::Survey& s_;
  const std::vector<FontCodes>& codes_;
  bool pdf_;
  bool clipped_ = false;
  State st_, outside_;
};

void Content::clip(const walk::Clip& c) {
  if (clipped_) {
    o_ << "Q\n";
    st_ = outside_;
  }
  clipped_ = c.on;
  if (c.on) {
    outside_ = st_;
    o_ << "q ";
    o_.pos(walk::held(c.x0)) << ' ';
    o_.pos(walk::held(c.y0)) << ' ';
    o_.pos(walk::held(c.x1) - walk::held(c.x0)) << ' ';
    o_.pos(walk::held(c.y1) - walk::held(c.y0)) << " re W n\n";
  }
}

void Content::colour_of(std::uint32_t c, bool stroke) {
  c &= 0xFFFFFFu;
  // PostScript has one colour for both.
  std::uint32_t& now = stroke && pdf_ ? st_.stroke : st_.fill;
  if (now == c) return;
  now = c;
  if (!pdf_) st_.stroke = c;
  put_rgb(o_, c);
  o_ << (stroke ? " RG\n" : " rg\n");
}

void Content::stroke_style(double width, const std::vector<double>& dash) {
  if (width != st_.width) {
    st_.width = width;
    o_.num(width, 4) << " w\n";
  }
  if (!st_.dash_known || dash != st_.dash) {
    st_.dash_known = true;
    st_.dash = dash;
    o_ << '[';
    for (std::size_t i = 0; i < dash.size(); ++i) {
      if (i) o_ << ' ';
      o_.num(dash[i], 4);
    }
    o_ << "] 0 d\n";
  }
}

void Content::curve(std::span<const walk::Point100> pts, std::span<const std::size_t> starts,
                    std::uint32_t colour, const walk::Stroke& s) {
  colour_of(colour, true);
  stroke_style(s.width, s.dash);
  put_curve(o_, pts, starts, pdf_ops, true);
  o_ << "S\n";
}

// Each mark is its kind's one definition placed at the point: a PostScript
// procedure called with the point, a PDF form drawn where a small step
// from the last mark puts it (written in few bytes and compressed well),
// the place set anew every so many marks, so that no reader's rounding adds
// up.
void Content::marks(std::size_t kind, std::span<const walk::Point100> at, std::uint32_t colour) {
  const walk::MarkerKind& k = s_.markers[kind];
  colour_of(colour, k.shape.stroked);
  if (k.shape.stroked) stroke_style(1, {});
  char call[24];
  const int n = std::snprintf(call, sizeof call, pdf_ ? " cm /M%zu Do\n" : " M%zu\n", kind);
  const std::string_view name(call, static_cast<std::size_t>(std::max(n, 0)));
  if (!pdf_) {
    for (const walk::Point100& q : at) {
      o_.hundredths(q.x) << ' ';
      o_.hundredths(q.y) << name;
    }
    return;
  }
  constexpr std::size_t Anew = 16;
  long long x0 = 0, y0 = 0;
  for (std::size_t i = 0; i < at.size(); ++i) {
    const walk::Point100& q = at[i];
    if (i % Anew == 0) {
      o_ << (i ? "Q q 1 0 0 1 " : "q 1 0 0 1 ");
      o_.hundredths(q.x) << ' ';
      o_.hundredths(q.y) << name;
    } else {
      o_ << "1 0 0 1 ";
      o_.hundredths(q.x - x0) << ' ';
      o_.hundredths(q.y - y0) << name;
    }
    x0 = q.x;
    y0 = q.y;
  }
  o_ << "Q\n";
}

// The glyphs of a text that stand for nothing (the further glyphs of its
// clusters) as their outlines, filled in its colour: no reader takes a
// text from them, nor a blank (they take no room of their own between
// the glyphs that stand for text).
void Content::outlines(const walk::TextItem& t, const std::vector<const faces::Glyph*>& apart) {
  const faces::TextLayout& l = *t.layout;
  for (const faces::Glyph* q : apart) {
    const shapes::Path path = faces::glyph_face(l, *q).outline(q->gid);
    if (path.empty()) continue;
    colour_of(t.colour, false);
    o_ << "q ";
    for (int i = 0; i < 4; ++i) {
      o_.num(l.m[i], 6);
      o_ << ' ';
    }
    o_.num(l.m[0] * q->x + l.m[2] * q->y + l.m[4], 3) << ' ';
    o_.num(l.m[1] * q->x + l.m[3] * q->y + l.m[5], 3) << " cm\n";
    put_path(o_, path, pdf_ops, 4);
    o_ << "f Q\n";
  }
}

// A text in the fonts of its faces: the text matrix turns the em space of
// the glyphs onto the page, each glyph at the place the layout gives it, in
// runs of glyphs on one height in one font. In PDF the glyphs are two-byte
// codes of their face's font, each run's start moved to (Td) and its glyphs
// shown with the displacements that put each where it belongs (TJ); in
// PostScript the codes of the fonts of their face, shown with their
// displacements (xshow).
void Content::text(const walk::TextItem& t) {
  const faces::TextLayout& l = *t.layout;
  // The glyphs the file shows, with their faces and codes.
  struct Shown {
    const faces::Glyph* g;
    const faces::Face* face;
    std::size_t use;  // the survey's face
    int font;
    unsigned code;
    double advance;  // in the file (em)
  };
  std::vector<Shown> g;
  std::vector<const faces::Glyph*> apart;  // the glyphs that stand for nothing
  for (std::size_t i = 0; i < l.glyphs.size(); ++i) {
    const faces::Glyph& q = l.glyphs[i];
    const std::size_t use = t.face_of(q);
    if (!t.shows(q) || use >= codes_.size() || !codes_[use].embedded) continue;
    if (t.numbers[i] == 0) {
      apart.push_back(&q);
      continue;
    }
    const std::size_t number = static_cast<std::size_t>(t.numbers[i] - 1);
    const auto& [font, code] = codes_[use].codes[number];
    g.push_back(
        {&q, &faces::glyph_face(l, q), use, font, code, s_.faces[use].glyphs[number].advance});
  }
  outlines(t, apart);
  if (g.empty()) return;
  colour_of(t.colour, false);
  o_ << (pdf_ ? "BT " : "q ");
  for (int i = 0; i < 6; ++i) {
    o_.num(l.m[i], i < 4 ? 6 : 3);
    o_ << ' ';
  }
  o_ << (pdf_ ? "Tm\n" : "cm\n");
  double line_x = 0, line_y = 0;
  std::size_t use = codes_.size();
  int font = -1;
  auto put_code = [&](const Shown& s) {
    char code[5];
    if (codes_[s.use].wide)
      std::snprintf(code, sizeof code, "%04X", s.code & 0xFFFFu);
    else
      std::snprintf(code, sizeof code, "%02X", s.code & 0xFFu);
    o_ << std::string_view(code, codes_[s.use].wide ? 4 : 2);
  };
  for (std::size_t i = 0; i < g.size();) {
    std::size_t j = i + 1;
    while (j < g.size() && g[j].g->y == g[i].g->y && g[j].use == g[i].use && g[j].font == g[i].font)
      ++j;
    if (g[i].use != use || g[i].font != font) {
      use = g[i].use;
      font = g[i].font;
      if (pdf_) {
        o_ << "/F" << g[i].face->id;
        if (font) o_ << '-' << font;
        o_ << " 1 Tf\n";
      } else
        o_ << 'F' << g[i].face->id << '-' << font << '\n';
    }
    const faces::Glyph& first = *g[i].g;
    if (pdf_) {
      if (first.x != line_x || first.y != line_y) {
        o_.num(first.x - line_x, 4) << ' ';
        o_.num(first.y - line_y, 4) << " Td ";
        line_x = first.x;
        line_y = first.y;
      }
      // The reader's pen after each glyph: its width in the font, less the
      // displacement written after it.
      double pen = line_x;
      o_ << "[<";
      for (std::size_t k = i; k < j; ++k) {
        put_code(g[k]);
        if (k + 1 == j) break;
        pen += pdf_width(g[k].advance) / 1000.0;
        const double adjust = std::round((pen - g[k + 1].g->x) * 1e5) / 100;
        if (adjust != 0) {
          o_ << "> ";
          o_.num(adjust, 2) << " <";
          pen -= adjust / 1000;
        }
      }
      o_ << ">] TJ\n";
    } else {
      o_.num(first.x, 4) << ' ';
      o_.num(first.y, 4) << " m <";
      for (std::size_t k = i; k < j; ++k) put_code(g[k]);
      o_ << "> [";
      for (std::size_t k = i; k < j; ++k) {
        if (k > i) o_ << ' ';
        o_.num(k + 1 < j ? g[k + 1].g->x - g[k].g->x : g[k].advance, 4);
      }
      o_ << "] xshow\n";
    }
    i = j;
  }
  o_ << (pdf_ ? "ET\n" : "Q\n");
}

}  // namespace

void write_content(Out& out, const Picture& pic, const walk::Survey& s,
                   const std::vector<FontCodes>& codes, bool pdf) {
  Content c(out, s, codes, pdf);
  c.begin();
  walk::walk(pic, s, c);
}

}  // namespace ui::detail::vector
