// The page content of the PostScript and PDF writers: the primitives in the
// operators both share, each state (clip, colour, line width, dashes) set
// only when it changes; markers placed by their one definition, texts in
// the file's fonts.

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

class Content {
 public:
  Content(Out& out, bool pdf, const std::vector<MarkerKey>& markers, double w, double h)
      : o_(out), pdf_(pdf), markers_(markers), w_(w), h_(h) {}

  void draw(const Primitive& p);
  void end() { set_clip(Clip{}); }

 private:
  void set_clip(const Clip& c);
  void colour(std::uint32_t c, bool stroke);
  void stroke_style(double width, const std::vector<double>& dash);
  void rgb(std::uint32_t c) {
    o_.num(red_of(c) / 255.0, 4) << ' ';
    o_.num(green_of(c) / 255.0, 4) << ' ';
    o_.num(blue_of(c) / 255.0, 4);
  }
  void xy(GPoint p) {
    o_.pos(held(p.x)) << ' ';
    o_.pos(held(p.y));
  }
  void path(const Path& path);
  void rect(GPoint a, GPoint b) {
    xy(a);
    o_ << ' ';
    o_.pos(held(b.x) - held(a.x)) << ' ';
    o_.pos(held(b.y) - held(a.y)) << " re\n";
  }
  // Fills or strokes what was just built.
  void paint(bool fill) { o_ << (fill ? "f\n" : "S\n"); }
  void polyline(const Primitive& p);
  void markers(const Primitive& p);
  void text(const Primitive& p);

  Out& o_;
  bool pdf_;
  const std::vector<MarkerKey>& markers_;
  double w_, h_;
  Clip clip_;
  State st_, outside_;
};

void Content::set_clip(const Clip& c) {
  if (c == clip_) return;
  if (clip_.on) {
    o_ << "Q\n";
    st_ = outside_;
  }
  clip_ = c;
  if (c.on) {
    outside_ = st_;
    o_ << "q ";
    rect({static_cast<float>(c.x0), static_cast<float>(c.y0)},
         {static_cast<float>(c.x1), static_cast<float>(c.y1)});
    o_ << "W n\n";
  }
}

void Content::colour(std::uint32_t c, bool stroke) {
  c &= 0xFFFFFFu;
  // PostScript has one colour for both.
  std::uint32_t& now = stroke && pdf_ ? st_.stroke : st_.fill;
  if (now == c) return;
  now = c;
  if (!pdf_) st_.stroke = c;
  rgb(c);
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

void Content::path(const Path& path) {
  for (const PathOp& op : path) {
    switch (op.kind) {
      case PathOp::Move:
        xy(op.p[0]);
        o_ << " m\n";
        break;
      case PathOp::Line:
        xy(op.p[0]);
        o_ << " l\n";
        break;
      case PathOp::Curve:
        xy(op.p[0]);
        o_ << ' ';
        xy(op.p[1]);
        o_ << ' ';
        xy(op.p[2]);
        o_ << " c\n";
        break;
      case PathOp::Close:
        o_ << "h\n";
        break;
    }
  }
}

void Content::polyline(const Primitive& p) {
  bool any = false;
  polyline_points(p.pts, [&](long long x, long long y, bool start) {
    if (!any) {
      colour(p.colour, true);
      stroke_style(p.line_width, dash_of(p.line_type, p.line_width));
      any = true;
    }
    o_.hundredths(x) << ' ';
    o_.hundredths(y) << (start ? " m\n" : " l\n");
  });
  if (any) o_ << "S\n";
}

void Content::markers(const Primitive& p) {
  if (p.marker == 0) return;
  const MarkerKey key = marker_key(p);
  const int index = marker_index(markers_, key);
  const double r = key.size / 2.0 + 1;
  // The symbol is a glyph of the file's fonts of marks; the glyph takes the
  // fill colour. PostScript shows it at each point through a procedure;
  // PDF moves from the last mark to the next by a small step, written in few
  // bytes and compressed well, and sets the place anew every so many marks,
  // so that no reader's rounding adds up.
  char name[16];
  const int len = pdf_ ? std::snprintf(name, sizeof name, " Td (\\%03o) Tj\n", marker_code(index))
                       : std::snprintf(name, sizeof name, " M%d\n", index);
  const std::string_view call(name, static_cast<std::size_t>(std::max(len, 0)));
  const std::string_view anew = call.substr(std::min<std::size_t>(3, call.size()));
  constexpr int Anew = 16;
  int placed = 0;
  long long x0 = 0, y0 = 0;
  for (const GPoint& q : p.pts) {
    if (!finite(q) || !marker_shows(p, q, r, w_, h_)) continue;
    if (placed == 0) {
      colour(p.colour, false);
      o_ << (pdf_ ? "BT /Mk" : "/TvMarks") << marker_font(index)
         << (pdf_ ? " 1 Tf\n" : " 1 selectfont\n");
    }
    const long long x = hundredths_of(q.x), y = hundredths_of(q.y);
    if (!pdf_) {
      o_.hundredths(x) << ' ';
      o_.hundredths(y) << call;
    } else if (placed % Anew == 0) {
      o_ << "1 0 0 1 ";
      o_.hundredths(x) << ' ';
      o_.hundredths(y) << " Tm" << anew;
    } else {
      o_.hundredths(x - x0) << ' ';
      o_.hundredths(y - y0) << call;
    }
    x0 = x;
    y0 = y;
    ++placed;
  }
  if (pdf_ && placed) o_ << "ET\n";
}

// A string of a PostScript or PDF file: 7-bit, with the parentheses and the
// backslash escaped and other bytes in octal.
void put_string(Out& o, const std::string& s) {
  o << '(';
  for (unsigned char c : s) {
    if (c == '(' || c == ')' || c == '\\') {
      o << '\\' << static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char b[5] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                   static_cast<char>('0' + (c & 7)), 0};
      o << std::string_view(b, 4);
    } else {
      o << static_cast<char>(c);
    }
  }
  o << ')';
}

void Content::text(const Primitive& p) {
  TextRun run;
  if (!layout_text(p, run)) return;
  colour(p.colour, false);
  // The fonts' glyphs run upwards: the text matrix turns them onto the page,
  // whose y runs downwards.
  const double m[6] = {run.m[0] * 1000,  run.m[1] * 1000, -run.m[2] * 1000,
                       -run.m[3] * 1000, run.m[4],        run.m[5]};
  auto matrix = [&] {
    for (int i = 0; i < 6; ++i) {
      o_.num(m[i], i < 4 ? 6 : 3);
      o_ << ' ';
    }
  };
  if (pdf_) {
    o_ << "BT /F" << run.face->id << " 1 Tf ";
    matrix();
    o_ << "Tm ";
    put_string(o_, run.codes);
    o_ << " Tj ET\n";
  } else {
    o_ << "q ";
    matrix();
    o_ << "cm /" << run.face->name << " 1 selectfont 0 0 m ";
    put_string(o_, run.codes);
    o_ << " show Q\n";
  }
}

void Content::draw(const Primitive& p) {
  if (p.pts.empty() || p.xor_mode) return;
  set_clip(clip_of(p));
  const bool solid = p.fill == FillSolid;
  const GPoint& a = p.pts[0];
  const GPoint b = p.pts.size() > 1 ? p.pts[1] : a;
  auto outline = [&] {
    colour(p.colour, true);
    stroke_style(p.line_width, dash_of(p.line_type, p.line_width));
  };
  switch (p.type) {
    case PrimType::Clear:
      colour(p.colour, false);
      rect(a, b);
      o_ << "f\n";
      break;
    case PrimType::Polyline:
      polyline(p);
      break;
    case PrimType::Polygon: {
      if (solid) {
        colour(p.colour, false);
      } else {
        outline();
      }
      const Path path = polygon_path(p.pts);
      this->path(path);
      paint(solid);
      break;
    }
    case PrimType::Rect: {
      if (solid) {
        colour(p.colour, false);
      } else {
        outline();
      }
      GPoint lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
      rect(lo, hi);
      paint(solid);
      break;
    }
    case PrimType::Ellipse:
    case PrimType::Arc: {
      const bool whole = p.type == PrimType::Ellipse;
      Path path = ellipse_path(a, b, p.angle0, p.sweep, !whole && solid, whole);
      if (path.empty()) break;
      if (solid) {
        colour(p.colour, false);
      } else {
        outline();
      }
      this->path(path);
      paint(solid);
      break;
    }
    case PrimType::Arrow: {
      outline();
      Path path = arrow_path(a, b);
      this->path(path);
      o_ << "S\n";
      break;
    }
    case PrimType::Text:
      text(p);
      break;
    case PrimType::Marker:
      markers(p);
      break;
  }
}

}  // namespace

void write_content(Out& out, const Picture& pic, bool pdf, const std::vector<MarkerKey>& markers) {
  Content c(out, pdf, markers, std::max(1, pic.width), std::max(1, pic.height));
  for (const Primitive& p : pic.prims) c.draw(p);
  c.end();
}

}  // namespace ui::detail::vector
