// The walk of a page's primitives for the vector files and the survey of
// what a file defines ahead of its page.

#include "ui/ui_render_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace ui::detail::walk {

// How far a page position is held from the page's origin either way.
constexpr double HeldMax = 8e6;

double held(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, -HeldMax, HeldMax); }
long long hundredths_of(double v) { return std::llround(held(v) * 100); }

namespace {

bool finite(GPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// A finite point held as held() holds each of its coordinates (the bound
// is a float), without a call for each.
GPoint held_finite(GPoint p) {
  constexpr auto m = static_cast<float>(HeldMax);
  return {std::clamp(p.x, -m, m), std::clamp(p.y, -m, m)};
}
GPoint pt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

Clip clip_of(const Primitive& p) {
  Clip c;
  if (!p.clipped) return c;
  c.on = true;
  c.x0 = std::min(p.clip_lo.x, p.clip_hi.x);
  c.x1 = std::max(p.clip_lo.x, p.clip_hi.x);
  c.y0 = std::min(p.clip_lo.y, p.clip_hi.y);
  c.y1 = std::max(p.clip_lo.y, p.clip_hi.y);
  return c;
}

bool drawn(const Primitive& p) {
  if (p.pts.empty() || p.xor_mode) return false;
  if (p.type == PrimType::Marker) return p.marker != 0;
  if (p.type == PrimType::Text) return !p.text.empty();
  return true;
}

MarkerKind kind_of(const Primitive& p) {
  MarkerKind k;
  k.symbol = shapes::marker_symbol(p.marker);
  k.size = p.marker_size;
  k.solid = p.fill == FillSolid && !shapes::marker_is_lines(k.symbol);
  k.shape = shapes::marker_shape(k.symbol, k.size, k.solid);
  k.reach = k.size / 2.0 + 1;
  return k;
}

std::size_t kind_index(const std::vector<MarkerKind>& kinds, const Primitive& p) {
  const int symbol = shapes::marker_symbol(p.marker);
  const bool solid = p.fill == FillSolid && !shapes::marker_is_lines(symbol);
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i].symbol == symbol && kinds[i].size == p.marker_size && kinds[i].solid == solid)
      return i;
  return kinds.size();
}

// A box (left, top, right, bottom) cut to the primitive's clip.
void cut_to_clip(const Primitive& p, double& x0, double& y0, double& x1, double& y1) {
  if (!p.clipped) return;
  const Clip c = clip_of(p);
  x0 = std::max(x0, c.x0);
  y0 = std::max(y0, c.y0);
  x1 = std::min(x1, c.x1);
  y1 = std::min(y1, c.y1);
}

// Whether a mark at q reaching r can show inside the primitive's clip and
// the page.
bool mark_shows(const Primitive& p, GPoint q, double r, double w, double h) {
  double x0 = 0, y0 = 0, x1 = w, y1 = h;
  cut_to_clip(p, x0, y0, x1, y1);
  return q.x + r >= x0 && q.x - r <= x1 && q.y + r >= y0 && q.y - r <= y1;
}

Path rect_path(GPoint a, GPoint b) {
  const double x0 = held(std::min(a.x, b.x)), x1 = held(std::max(a.x, b.x));
  const double y0 = held(std::min(a.y, b.y)), y1 = held(std::max(a.y, b.y));
  return {{PathOp::Move, {pt(x0, y0)}},
          {PathOp::Line, {pt(x1, y0)}},
          {PathOp::Line, {pt(x1, y1)}},
          {PathOp::Line, {pt(x0, y1)}},
          {PathOp::Close, {}}};
}

// The band of a text from `top` to `bottom` below its baseline, along its
// whole length.
Path band_path(const faces::TextLayout& t, double top, double bottom) {
  return {{PathOp::Move, {t.at(0, top)}},
          {PathOp::Line, {t.at(t.width, top)}},
          {PathOp::Line, {t.at(t.width, bottom)}},
          {PathOp::Line, {t.at(0, bottom)}},
          {PathOp::Close, {}}};
}

// The points of a curve as they are written: a point is left out where
// the line goes on through it straight ahead, and so is a point repeated
// (the line is the same without them); a point that is not a number breaks
// the line.
void curve_points(const Points& pts, std::vector<Point100>& out, std::vector<std::size_t>& starts) {
  out.clear();
  starts.clear();
  bool have_last = false, have_next = false;
  Point100 last{}, next{};
  auto put = [&](const Point100& q, bool start) {
    if (start) starts.push_back(out.size());
    out.push_back(q);
  };
  for (const GPoint& g : pts) {
    if (!finite(g)) {
      if (have_next) put(next, false);
      have_last = have_next = false;
      continue;
    }
    const Point100 q{hundredths_of(g.x), hundredths_of(g.y)};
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

// The glyph numbers of a text in the use of its face. The numbers are the
// two-byte codes of a PDF font: a glyph that stands for another text or
// takes another advance than before takes a number of its own while the
// numbers last with room left for each glyph the page shows of the face
// once (`spare`), and after that is shown by the number it first had, for
// the text that had it.

struct FaceIndex {
  std::map<std::tuple<unsigned, std::u32string, double>, int> number;
  std::map<unsigned, int> first;  // of each glyph
  std::size_t spare = 0;
};

// The advance a file gives glyph i of a text that it shows as a glyph of a
// font (GlyphUse::advance).
double advance_in_file(const faces::TextLayout& t, const TextItem& item, std::size_t i) {
  const faces::Glyph& g = t.glyphs[i];
  double advance = faces::glyph_face(t, g).advance(g.gid);
  for (std::size_t j = i + 1; j < t.glyphs.size(); ++j) {
    const faces::Glyph& h = t.glyphs[j];
    if (h.run != g.run || item.in_font(h) || !item.shows(h)) break;
    advance += h.advance;
  }
  return advance;
}

void note_glyphs(const faces::TextLayout& t, std::vector<FaceUse>& uses,
                 std::vector<FaceIndex>& indices, TextItem& item) {
  item.numbers.clear();
  for (std::size_t i = 0; i < t.glyphs.size(); ++i) {
    const faces::Glyph& g = t.glyphs[i];
    if (!item.shows(g) || !item.in_font(g)) {
      item.numbers.push_back(0);
      continue;
    }
    FaceUse& use = uses[item.face_of(g)];
    FaceIndex& index = indices[item.face_of(g)];
    std::u32string text = faces::glyph_text(t, g);
    const double advance = advance_in_file(t, item, i);
    auto key = std::make_tuple(g.gid, text, advance);
    auto it = index.number.find(key);
    if (it != index.number.end()) {
      item.numbers.push_back(it->second);
      continue;
    }
    auto first = index.first.find(g.gid);
    if (first != index.first.end()) {
      if (index.spare == 0) {
        item.numbers.push_back(first->second);
        continue;
      }
      --index.spare;
    }
    use.glyphs.push_back({g.gid, text, advance});
    const int n = static_cast<int>(use.glyphs.size());
    index.number.emplace(std::move(key), n);
    index.first.emplace(g.gid, n);
    item.numbers.push_back(n);
  }
}

// The point of the miter join of a line of width w at the corner b between
// a and c, handed to `add` where the join has one: at a corner of angle t
// the join's point lies 1 / sin(t / 2) half widths out from the corner
// along the corner's bisector, where that is no more than the miter limit;
// a join cut off square reaches no farther than half the width.
template <typename Add>
void add_miter_point(GPoint a, GPoint b, GPoint c, double w, Add&& add) {
  const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
  const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  if (!(lengths > 0)) return;
  const double half_sine = std::sqrt(std::max(0.0, (1 - (ux * vx + uy * vy) / lengths) / 2));
  if (half_sine * MiterLimit < 1 || half_sine >= 1) return;
  // The bisector, outwards: away from both neighbours.
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  const double bx = -(ux / lu + vx / lv), by = -(uy / lu + vy / lv), lb = std::hypot(bx, by);
  if (!(lb > 0)) return;
  const double reach = w / 2 / half_sine / lb;
  add(b.x + bx * reach, b.y + by * reach);
}

// The corners of a line (or, closed, an outline) walked in place: each
// finite point, held, to `point`, and each corner the line turns at to
// `corner` (the point before, the corner, the point after), once the point
// after it has been handed to `point`. The corners are those of the runs of
// finite points without repeats (a point that is not a number breaks a
// run), round from the last point back to the first when closed.
template <typename Point, typename Corner>
void walk_corners(const Points& pts, bool closed, Point&& point, Corner&& corner) {
  // Of the run so far: its first two points (for the corners round its end
  // when closed), its last two, its length.
  GPoint first{}, second{}, before{}, last{};
  std::size_t n = 0;
  auto end_run = [&] {
    if (closed && n >= 3) {
      corner(before, last, first);
      corner(last, first, second);
    }
    n = 0;
  };
  for (const GPoint& q : pts) {
    if (!finite(q)) {
      end_run();
      continue;
    }
    const GPoint h = held_finite(q);
    point(h);
    if (n > 0 && h.x == last.x && h.y == last.y) continue;
    if (n >= 2) corner(before, last, h);
    if (n == 0) first = h;
    if (n == 1) second = h;
    before = last;
    last = h;
    ++n;
  }
  end_run();
}

// The box of a primitive's ink on the page (left, top, right, bottom),
// false for none; `found` is the box of the ink before it (as the page's
// box gathers it: it may start inside out), which spares the work of the
// miter joins that cannot widen the page's box.
bool ink_of(const Primitive& p, const faces::TextLayout* t, const MarkerKind* kind,
            const std::array<double, 4>& found, std::array<double, 4>& box) {
  double a0 = 1e30, b0 = 1e30, a1 = -1e30, b1 = -1e30;
  auto add = [&](double x, double y) {
    a0 = std::min(a0, x);
    a1 = std::max(a1, x);
    b0 = std::min(b0, y);
    b1 = std::max(b1, y);
  };
  double margin = 0;
  if (t) {
    auto corners = [&](double u0, double v0, double u1, double v1) {
      for (double u : {u0, u1})
        for (double v : {v0, v1}) {
          const GPoint q = t->at(u, v);
          add(q.x, q.y);
        }
    };
    const double sx = t->em * t->stretch;
    for (const faces::Glyph& g : t->glyphs) {
      double gb[4];
      if (!faces::glyph_face(*t, g).glyph_box(g.gid, gb)) continue;
      corners(sx * (g.x + gb[0]), -t->em * (g.y + gb[3]), sx * (g.x + gb[2]),
              -t->em * (g.y + gb[1]));
    }
    if (t->underline) corners(0, t->underline_top, t->width, t->underline_bottom);
    if (t->opaque) corners(0, t->cell_top, t->width, t->cell_bottom);
    margin = 1;
  } else {
    margin = kind                        ? kind->reach
             : p.type == PrimType::Arrow ? 10 + p.line_width
                                         : p.line_width / 2.0 + 1;
    // The box of the points, kept in floats (the points held are floats,
    // exactly); the joins' points go into the box itself.
    constexpr float none = std::numeric_limits<float>::infinity();
    float x0 = none, y0 = none, x1 = -none, y1 = -none;
    auto add_point = [&](GPoint h) {
      x0 = std::min(x0, h.x);
      x1 = std::max(x1, h.x);
      y0 = std::min(y0, h.y);
      y1 = std::max(y1, h.y);
    };
    const bool stroked =
        p.type == PrimType::Polyline ||
        ((p.type == PrimType::Polygon || p.type == PrimType::Rect) && p.fill != FillSolid);
    const double w = p.line_width;
    // A corner's join lies within half the width times the miter limit of
    // the corner (r, a little more for the rounding): a corner whose joins
    // all lie where they widen no bound needs no work. That is, bound by
    // bound, within the box of the line's points so far or within the
    // page's box so far less the margin, the latter once the line shows in
    // its clip (its points so far with the margin reach into it: the line
    // then adds its box to the page's whatever its joins). Most corners
    // lie within the page's box on every side: they get a quick look, in
    // floats that keep within it.
    const double r = w / 2 * MiterLimit * (1 + 1e-6) + 1e-6;
    const double f0 = found[0] + margin + 1e-6, g0 = found[1] + margin + 1e-6,
                 f1 = found[2] - margin - 1e-6, g1 = found[3] - margin - 1e-6;
    const Clip c = clip_of(p);
    bool shows = !c.on;
    auto inwards = [](double v, float towards) {
      constexpr double most = std::numeric_limits<float>::max();
      const auto f = static_cast<float>(std::clamp(v, -most, most));
      return (towards > f ? f < v : f > v) ? std::nextafter(f, towards) : f;
    };
    const float in_x0 = inwards(f0 + r, none), in_x1 = inwards(f1 - r, -none),
                in_y0 = inwards(g0 + r, none), in_y1 = inwards(g1 - r, -none);
    auto join = [&](GPoint before, GPoint at, GPoint after) {
      if (shows && at.x >= in_x0 && at.x <= in_x1 && at.y >= in_y0 && at.y <= in_y1) return;
      if (at.x - r >= x0 && at.x + r <= x1 && at.y - r >= y0 && at.y + r <= y1) return;
      shows = shows || (x0 - margin <= c.x1 && x1 + margin >= c.x0 && y0 - margin <= c.y1 &&
                        y1 + margin >= c.y0);
      if (shows && at.x - r >= std::min<double>(x0, f0) && at.x + r <= std::max<double>(x1, f1) &&
          at.y - r >= std::min<double>(y0, g0) && at.y + r <= std::max<double>(y1, g1))
        return;
      add_miter_point(before, at, after, w, add);
    };
    if (!stroked || !(w > 0)) {
      for (const GPoint& q : p.pts)
        if (finite(q)) add_point(held_finite(q));
    } else if (p.type == PrimType::Rect) {
      for (const GPoint& q : p.pts)
        if (finite(q)) add_point(held_finite(q));
      const GPoint a = p.pts[0], b = p.pts.size() > 1 ? p.pts[1] : p.pts[0];
      const GPoint q[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
      if (x0 <= x1)
        for (int i = 0; i < 4; ++i) join(q[(i + 3) % 4], q[i], q[(i + 1) % 4]);
    } else {
      walk_corners(p.pts, p.type != PrimType::Polyline, add_point, join);
    }
    if (x0 <= x1) {
      add(x0, y0);
      add(x1, y1);
    }
  }
  a0 -= margin;
  b0 -= margin;
  a1 += margin;
  b1 += margin;
  cut_to_clip(p, a0, b0, a1, b1);
  if (a1 < a0 || b1 < b0) return false;
  box = {a0, b0, a1, b1};
  return true;
}

// How much of a text can show: the code points up to the end of the last
// glyph whose box reaches into the page and the primitive's clip, as the
// screen shows none of those after it; and the glyphs that follow that one
// drawing nothing and moving the pen by nothing (selectors, joiners, marks
// of direction), which stand where it ends.
std::size_t shown_of(const Primitive& p, double w, double h, const faces::TextLayout& t) {
  double x0 = 0, y0 = 0, x1 = w, y1 = h;
  cut_to_clip(p, x0, y0, x1, y1);
  const double sx = t.em * t.stretch;
  std::size_t end = 0;
  for (const faces::Glyph& g : t.glyphs) {
    double gb[4];
    if (!faces::glyph_face(t, g).glyph_box(g.gid, gb)) continue;
    double a0 = 1e30, b0 = 1e30, a1 = -1e30, b1 = -1e30;
    for (double u : {sx * (g.x + gb[0]), sx * (g.x + gb[2])})
      for (double v : {-t.em * (g.y + gb[3]), -t.em * (g.y + gb[1])}) {
        const GPoint q = t.at(u, v);
        a0 = std::min(a0, static_cast<double>(q.x));
        a1 = std::max(a1, static_cast<double>(q.x));
        b0 = std::min(b0, static_cast<double>(q.y));
        b1 = std::max(b1, static_cast<double>(q.y));
      }
    if (a1 >= x0 && a0 <= x1 && b1 >= y0 && b0 <= y1) end = std::max(end, g.first + g.count);
  }
  for (bool more = end > 0; more && end < t.text.size();) {
    more = false;
    for (const faces::Glyph& g : t.glyphs) {
      double gb[4];
      if (g.first != end || g.count == 0 || faces::glyph_face(t, g).glyph_box(g.gid, gb) ||
          faces::glyph_face(t, g).advance(g.gid) != 0)
        continue;
      end += g.count;
      more = true;
      break;
    }
  }
  return std::min(end, t.text.size());
}

}  // namespace

Survey survey(const Picture& pic, bool cut_texts) {
  // The layouts first, so that the items can point at them.
  std::vector<faces::TextLayout> layouts;
  for (const Primitive& p : pic.prims) {
    if (!drawn(p) || p.type != PrimType::Text) continue;
    layouts.emplace_back();
    faces::layout(p, layouts.back());
  }
  return survey(pic, cut_texts, std::move(layouts));
}

Survey survey(const Picture& pic, bool cut_texts, std::vector<faces::TextLayout> layouts) {
  Survey s;
  s.width = std::max(1, pic.width);
  s.height = std::max(1, pic.height);
  const double w = s.width, h = s.height;
  std::vector<FaceIndex> index;
  s.layouts = std::move(layouts);
  std::size_t next_text = 0;
  for (const Primitive& p : pic.prims) {
    if (!drawn(p)) continue;
    if (p.type == PrimType::Text) {
      if (next_text >= s.layouts.size()) continue;
      const faces::TextLayout* t = &s.layouts[next_text++];
      TextItem item;
      item.layout = t;
      item.colour = p.colour;
      item.shown = cut_texts ? shown_of(p, w, h, *t) : t->text.size();
      // The faces of its runs, each added to the survey's at its first use
      // (a text without runs is in its chosen face); a face of no glyph
      // the file shows stays without glyphs, and the files that embed
      // fonts leave it out.
      auto index_of = [&](const faces::Face* f) {
        auto it = std::find_if(s.faces.begin(), s.faces.end(),
                               [&](const FaceUse& u) { return u.face == f; });
        if (it != s.faces.end()) return static_cast<std::size_t>(it - s.faces.begin());
        s.faces.push_back({f, {}});
        index.emplace_back();
        return s.faces.size() - 1;
      };
      for (const faces::Run& r : t->runs)
        item.run_faces.push_back(index_of(r.face ? r.face : t->face));
      if (item.run_faces.empty())
        item.one_face = index_of(t->face);
      else if (std::all_of(item.run_faces.begin(), item.run_faces.end(),
                           [&](std::size_t f) { return f == item.run_faces[0]; }))
        item.one_face = item.run_faces[0];
      s.texts.push_back(std::move(item));
    } else if (p.type == PrimType::Marker) {
      if (kind_index(s.markers, p) == s.markers.size()) s.markers.push_back(kind_of(p));
    }
  }
  // The glyphs each face shows, then their numbers.
  std::vector<std::set<unsigned>> shown(s.faces.size());
  for (const TextItem& item : s.texts)
    for (const faces::Glyph& g : item.layout->glyphs)
      if (item.shows(g) && item.in_font(g)) shown[item.face_of(g)].insert(g.gid);
  for (std::size_t f = 0; f < shown.size(); ++f)
    index[f].spare = 0xFFFF - std::min<std::size_t>(0xFFFF, shown[f].size());
  for (TextItem& item : s.texts) note_glyphs(*item.layout, s.faces, index, item);
  return s;
}

std::array<double, 4> ink_box(const Picture& pic, const Survey& s) {
  const double w = s.width, h = s.height;
  std::size_t next_text = 0;
  // Inside out at first, so that the page's box is what the ink spans of
  // the page.
  std::array<double, 4> found{w, h, 0, 0};
  for (const Primitive& p : pic.prims) {
    if (!drawn(p)) continue;
    const faces::TextLayout* t = nullptr;
    const MarkerKind* kind = nullptr;
    if (p.type == PrimType::Text) {
      if (next_text >= s.layouts.size()) continue;
      t = &s.layouts[next_text++];
    } else if (p.type == PrimType::Marker) {
      const std::size_t k = kind_index(s.markers, p);
      if (k < s.markers.size()) kind = &s.markers[k];
    }
    std::array<double, 4> b;
    if (!ink_of(p, t, kind, found, b)) continue;
    found = {std::min(found[0], b[0]), std::min(found[1], b[1]), std::max(found[2], b[2]),
             std::max(found[3], b[3])};
  }
  if (found[2] < found[0] || found[3] < found[1]) return {0, 0, w, h};
  return {std::max(0.0, found[0]), std::max(0.0, found[1]), std::min(w, found[2]),
          std::min(h, found[3])};
}

void walk(const Picture& pic, const Survey& s, Sink& sink) {
  Clip clip;
  auto set_clip = [&](const Clip& c) {
    if (c == clip) return;
    clip = c;
    sink.clip(c);
  };
  std::vector<Point100> pts;
  std::vector<std::size_t> starts;
  std::size_t next_text = 0;
  const double w = s.width, h = s.height;
  for (const Primitive& p : pic.prims) {
    if (!drawn(p)) continue;
    if (p.type == PrimType::Text && next_text >= s.texts.size()) continue;
    set_clip(clip_of(p));
    const bool solid = p.fill == FillSolid;
    const GPoint a = p.pts[0], b = p.pts.size() > 1 ? p.pts[1] : p.pts[0];
    Stroke line{p.line_width, shapes::dash_of(p.line_type, p.line_width), 0};
    line.type = line.dash.empty() ? 0 : p.line_type;
    auto paint = [&](const Path& path, bool fill) {
      if (path.empty()) return;
      if (fill)
        sink.fill(path, p.colour);
      else
        sink.stroke(path, p.colour, line);
    };
    switch (p.type) {
      case PrimType::Clear:
        sink.fill(rect_path(a, b), p.colour);
        break;
      case PrimType::Polyline:
        curve_points(p.pts, pts, starts);
        if (!starts.empty()) sink.curve(pts, starts, p.colour, line);
        break;
      case PrimType::Polygon:
        paint(shapes::polygon_path(p.pts), solid);
        break;
      case PrimType::Rect:
        paint(rect_path(a, b), solid);
        break;
      case PrimType::Ellipse:
        paint(shapes::ellipse_path(a, b, 0, 360, false, true), solid);
        break;
      case PrimType::Arc:
        paint(shapes::ellipse_path(a, b, p.angle0, p.sweep, solid, false), solid);
        break;
      case PrimType::Arrow:
        paint(shapes::arrow_path(a, b), false);
        break;
      case PrimType::Text: {
        const TextItem& item = s.texts[next_text++];
        const faces::TextLayout& t = *item.layout;
        if (t.opaque) sink.fill(band_path(t, t.cell_top, t.cell_bottom), 0xFFFFFF);
        sink.text(item);
        if (t.underline) sink.fill(band_path(t, t.underline_top, t.underline_bottom), p.colour);
        break;
      }
      case PrimType::Marker: {
        const std::size_t k = kind_index(s.markers, p);
        if (k >= s.markers.size()) break;
        const double r = s.markers[k].reach;
        pts.clear();
        for (const GPoint& q : p.pts)
          if (finite(q) && mark_shows(p, q, r, w, h))
            pts.push_back({hundredths_of(q.x), hundredths_of(q.y)});
        if (!pts.empty()) sink.marks(k, pts, p.colour);
        break;
      }
    }
  }
  set_clip(Clip{});
}

std::vector<std::pair<std::size_t, std::uint32_t>> mark_colours(const Picture& pic,
                                                                const Survey& s) {
  std::vector<std::pair<std::size_t, std::uint32_t>> out;
  for (const Primitive& p : pic.prims) {
    if (!drawn(p) || p.type != PrimType::Marker) continue;
    const std::pair<std::size_t, std::uint32_t> k{kind_index(s.markers, p), p.colour};
    if (k.first < s.markers.size() && std::find(out.begin(), out.end(), k) == out.end())
      out.push_back(k);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The walk in polygons and lines

namespace {

// Liang-Barsky: the segment a-b cut to the clip rectangle; false when
// nothing of it is inside.
bool cut_segment(GPoint& a, GPoint& b, const Clip& c) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - c.x0, c.x1 - a.x, a.y - c.y0, c.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  const GPoint na = t0 == 0 ? a : pt(a.x + t0 * dx, a.y + t0 * dy);
  const GPoint nb = t1 == 1 ? b : pt(a.x + t1 * dx, a.y + t1 * dy);
  a = na;
  b = nb;
  return true;
}

// The visible runs of a run of points inside the clip rectangle.
std::vector<std::vector<GPoint>> cut_run(const std::vector<GPoint>& pts, const Clip& c) {
  if (!c.on) return {pts};
  std::vector<std::vector<GPoint>> runs;
  std::vector<GPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t i = 1; i < pts.size(); ++i) {
    GPoint a = pts[i - 1], b = pts[i];
    if (!cut_segment(a, b, c)) {
      flush();
      continue;
    }
    if (run.empty() || a.x != pts[i - 1].x || a.y != pts[i - 1].y) {
      flush();
      run.push_back(a);
    }
    run.push_back(b);
    if (b.x != pts[i].x || b.y != pts[i].y) flush();
  }
  flush();
  return runs;
}

// A cubic piece from `from` in as many straight steps as keep each within
// `tolerance` of the curve (by the bound of its second differences).
void flatten_curve(GPoint from, const GPoint (&c)[3], double tolerance, std::vector<GPoint>& out) {
  const double ax = from.x - 2.0 * c[0].x + c[1].x, ay = from.y - 2.0 * c[0].y + c[1].y;
  const double bx = c[0].x - 2.0 * c[1].x + c[2].x, by = c[0].y - 2.0 * c[1].y + c[2].y;
  const double bend = std::max(std::hypot(ax, ay), std::hypot(bx, by));
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / tolerance))), 1, 256);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back(pt(w0 * from.x + w1 * c[0].x + w2 * c[1].x + w3 * c[2].x,
                     w0 * from.y + w1 * c[0].y + w2 * c[1].y + w3 * c[2].y));
  }
}

}  // namespace

std::vector<PolygonSink::Run> PolygonSink::flattened(const Path& path) const {
  std::vector<Run> runs;
  auto end_run = [&] {
    if (runs.empty()) return;
    std::vector<GPoint>& v = runs.back().pts;
    // A closed run ends where it starts: the last point is the first (to
    // within what the arithmetic of a whole turn leaves, a thousandth of a
    // unit).
    if (runs.back().closed && v.size() > 1 && std::fabs(v.back().x - v.front().x) < 1e-3f &&
        std::fabs(v.back().y - v.front().y) < 1e-3f)
      v.pop_back();
  };
  for (const PathOp& op : path) {
    switch (op.kind) {
      case PathOp::Move:
        end_run();
        runs.push_back({{op.p[0]}, false});
        break;
      case PathOp::Line:
        if (runs.empty()) runs.push_back({});
        runs.back().pts.push_back(op.p[0]);
        break;
      case PathOp::Curve:
        if (runs.empty()) runs.push_back({{op.p[0]}, false});
        flatten_curve(runs.back().pts.back(), op.p, tolerance_, runs.back().pts);
        break;
      case PathOp::Close:
        if (!runs.empty()) runs.back().closed = true;
        break;
    }
  }
  end_run();
  return runs;
}

std::vector<PolygonSink::Run> PolygonSink::mark_runs(const MarkerKind& k) const {
  if (!k.shape.circle || !(k.shape.radius > 0)) return flattened(k.shape.path);
  const double r = k.shape.radius;
  // A polygon of n sides whose corners lie at c from the centre is off the
  // circle by c - r at its corners and by r - c cos(pi / n) at the middles
  // of its sides: both are r (1 - cos) / (1 + cos) for c = 2 r / (1 + cos).
  int n = 4;
  while (n < 256 && r * (1 - std::cos(M_PI / n)) / (1 + std::cos(M_PI / n)) > tolerance_) n += 2;
  const double corner = 2 * r / (1 + std::cos(M_PI / n));
  Run ring;
  ring.closed = true;
  for (int j = 0; j < n; ++j) {
    const double a = 2 * M_PI * j / n;
    ring.pts.push_back(pt(corner * std::cos(a), corner * std::sin(a)));
  }
  return {ring};
}

void PolygonSink::fill(const Path& path, std::uint32_t colour) {
  std::vector<std::vector<GPoint>> outlines;
  for (Run& r : flattened(path))
    if (r.pts.size() >= 3) outlines.push_back(std::move(r.pts));
  if (!outlines.empty()) area(outlines, colour);
}

void PolygonSink::stroke(const Path& path, std::uint32_t colour, const Stroke& s) {
  for (const Run& r : flattened(path))
    if (r.pts.size() >= 2) line(r.pts, r.closed && r.pts.size() >= 3, colour, s);
}

void PolygonSink::curve(std::span<const Point100> pts, std::span<const std::size_t> starts,
                        std::uint32_t colour, const Stroke& s) {
  std::vector<GPoint> run;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t from = starts[k], to = k + 1 < starts.size() ? starts[k + 1] : pts.size();
    run.clear();
    for (std::size_t i = from; i < to; ++i) run.push_back(page_point(pts[i]));
    if (run.size() < 2) continue;
    // A run inside the clip rectangle is its own one piece.
    if (std::all_of(run.begin(), run.end(), [this](GPoint q) { return in_clip(q); })) {
      line(run, false, colour, s);
      continue;
    }
    for (const std::vector<GPoint>& piece : cut_run(run, clip_)) line(piece, false, colour, s);
  }
}

void PolygonSink::marks(std::size_t kind, std::span<const Point100> at, std::uint32_t colour) {
  std::vector<GPoint> shown;
  shown.reserve(at.size());
  for (const Point100& q : at) {
    const GPoint g = page_point(q);
    if (in_clip(g)) shown.push_back(g);
  }
  if (!shown.empty()) placed(kind, shown, colour);
}

}  // namespace ui::detail::walk
