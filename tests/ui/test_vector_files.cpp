// The vector files of the kit's own writers: every kind of primitive,
// rendered by independent renderers (ghostscript, pdftoppm, rsvg-convert)
// as cairo's own surfaces draw it (the texts laid out as the screen's
// painter lays them out), and each marker symbol defined once per file and
// placed at every point that can show.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cairo_replay.h"
#include "support/ink_boxes.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace {

namespace fs = std::filesystem;
using ui::GPoint;
using ui::Primitive;
using ui::PrimType;

const char* const formats[] = {"ps", "eps", "svg", "pdf"};

Primitive prim(PrimType type, std::uint32_t colour, std::initializer_list<GPoint> pts) {
  Primitive p;
  p.type = type;
  p.colour = colour;
  p.pts = pts;
  return p;
}

// A page of every kind of primitive: the background, solid and outline
// rectangles, polygons, ellipses, arcs and pies, lines of every line type
// and two widths (one broken by a point that is not a number), a line that
// runs straight through some of its points and turns back on itself, an
// arrow,
// every marker symbol solid and outline at three sizes with some points cut
// by the clip rectangle, and texts in every family and style, aligned three
// ways, level, turned and squeezed, with letters beyond ASCII.
ui::Picture every_primitive() {
  ui::Picture pic;
  pic.width = 720;
  pic.height = 480;
  pic.prims.push_back(prim(PrimType::Clear, 0x96C896, {{0, 0}, {720, 480}}));
  Primitive frame = prim(PrimType::Rect, 0xEBEBEB, {{40, 30}, {680, 450}});
  frame.fill = ui::FillSolid;
  pic.prims.push_back(frame);
  Primitive box = prim(PrimType::Rect, 0x000080, {{660, 20}, {700, 60}});
  box.line_width = 2;
  pic.prims.push_back(box);
  Primitive poly = prim(PrimType::Polygon, 0x0080FF, {{600, 80}, {700, 90}, {650, 150}});
  poly.fill = ui::FillSolid;
  pic.prims.push_back(poly);
  poly.fill = ui::FillOutline;
  poly.colour = 0x800000;
  poly.pts = {{600, 170}, {700, 160}, {690, 220}, {610, 230}};
  pic.prims.push_back(poly);
  Primitive ell = prim(PrimType::Ellipse, 0x00A0A0, {{520, 240}, {600, 290}});
  ell.fill = ui::FillSolid;
  pic.prims.push_back(ell);
  ell.fill = ui::FillOutline;
  ell.colour = 0x404040;
  ell.pts = {{610, 240}, {700, 300}};
  pic.prims.push_back(ell);
  Primitive arc = prim(PrimType::Arc, 0xA000A0, {{520, 310}, {580, 370}});
  arc.angle0 = 30;
  arc.sweep = 240;
  arc.line_width = 1.5;
  pic.prims.push_back(arc);
  arc.fill = ui::FillSolid;
  arc.pts = {{600, 310}, {680, 370}};
  arc.angle0 = -45;
  arc.sweep = -100;
  pic.prims.push_back(arc);
  pic.prims.push_back(prim(PrimType::Arrow, 0, {{520, 440}, {690, 390}}));
  for (int type = 0; type <= 4; ++type) {
    for (int wide = 0; wide < 2; ++wide) {
      Primitive line = prim(PrimType::Polyline, 0xFF0000 >> (4 * type), {});
      line.role = ui::Role::Curve;
      line.line_type = type;
      line.line_width = wide ? 2.5f : 0.7f;
      const float y = 40.f + 18.f * static_cast<float>(2 * type + wide);
      for (int i = 0; i <= 40; ++i)
        line.pts.push_back({50.f + 4.f * static_cast<float>(i), y + (i % 2 ? 6.f : 0.f)});
      if (type == 2) line.pts[20] = {NAN, NAN};
      pic.prims.push_back(line);
    }
  }
  // A line through points in a row, a point repeated, a turn back along
  // itself and a straight run down: the points a writer may leave out and
  // those it may not.
  Primitive runs = prim(PrimType::Polyline, 0x008080,
                        {{50, 232},
                         {60, 232},
                         {70, 232},
                         {70, 232},
                         {110, 232},
                         {90, 232},
                         {90, 236},
                         {90, 240},
                         {90, 244},
                         {100, 238},
                         {110, 232},
                         {120, 226}});
  runs.line_width = 2;
  pic.prims.push_back(runs);
  // The marks: seven symbols, solid and outline, two sizes, in rows that
  // run past the clip rectangle's right and bottom edges.
  for (int s = 0; s < 7; ++s) {
    for (int k = 0; k < 4; ++k) {
      Primitive m = prim(PrimType::Marker, k % 2 ? 0x0000FF : 0x008000, {});
      m.role = ui::Role::Marks;
      m.marker = ui::MarkerCircle + s;
      m.fill = k < 2 ? ui::FillSolid : ui::FillOutline;
      m.marker_size = k % 2 ? 9.f : 4.f;
      m.clipped = true;
      m.clip_lo = {240, 30};
      m.clip_hi = {480, 431};
      for (int i = 0; i < 22; ++i)
        m.pts.push_back({250.f + 11.3f * static_cast<float>(i),
                         52.f + 56.f * static_cast<float>(s) + 12.5f * static_cast<float>(k)});
      pic.prims.push_back(m);
    }
    // Large ones, where a shape or size a little off shows.
    for (int k = 0; k < 2; ++k) {
      Primitive m = prim(PrimType::Marker, 0x800080, {});
      m.marker = ui::MarkerCircle + s;
      m.fill = k ? ui::FillOutline : ui::FillSolid;
      m.marker_size = 22.f;
      m.pts = {{250.f + 32.f * static_cast<float>(2 * s + k), 460.f}};
      pic.prims.push_back(m);
    }
  }
  // The texts.
  const int families[] = {101, 102, 103, 104};
  const int styles[] = {0, 1, 2, 3};
  for (int f = 0; f < 4; ++f) {
    for (int s = 0; s < 4; ++s) {
      Primitive t = prim(PrimType::Text, 0x800040, {{50.f + 45.f * s, 250.f + 24.f * f}});
      t.text = s % 2 ? "2\xC5 (\xB5s)" : "Ag(x)";
      t.font_family = families[f];
      t.font_style = styles[s];
      t.char_width = 7;
      t.char_height = 14;
      pic.prims.push_back(t);
    }
  }
  for (int align = 0; align < 3; ++align) {
    Primitive t = prim(PrimType::Text, 0, {{130, 370.f + 20.f * align}});
    t.text = "Intensity";
    t.align = align;
    t.font_family = 102;
    t.char_width = align == 1 ? 11 : 8;
    t.char_height = 16;
    pic.prims.push_back(t);
  }
  Primitive turned = prim(PrimType::Text, 0x000080, {{24, 240}});
  turned.text = "Counts";
  turned.angle = 90;
  turned.align = 1;
  turned.char_width = 9;
  turned.char_height = 18;
  pic.prims.push_back(turned);
  turned.pts = {{420, 460}};
  turned.angle = 30;
  pic.prims.push_back(turned);
  return pic;
}

class VectorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_script::use();
    dir_ = fs::path(TESSIVAR_BINARY_DIR) / "vector_files";
    fs::create_directories(dir_);
  }
  // Writes the picture with the kit and with cairo for every format and
  // holds the renders of each pair together.
  void expect_renders_as_cairo(const ui::Picture& pic, const std::string& stem) {
    std::string args;
    for (const char* f : formats) {
      const fs::path ours = dir_ / (stem + "." + f), ref = dir_ / (stem + "_cairo." + f);
      ASSERT_TRUE(ui::render_picture_file(pic, ours.string(), f)) << f;
      std::ofstream out(ref, std::ios::binary);
      ASSERT_TRUE(cairo_replay::replay(pic, out, f)) << f;
      args += " " + ref.string() + " " + ours.string();
    }
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no system Python";
    const fs::path script = fs::path(TESSIVAR_SOURCE_DIR) / "tests" / "ui" / "vector_oracle.py";
    const fs::path log = dir_ / (stem + ".log");
    const std::string cmd =
        "/usr/bin/python3 " + script.string() + " 144" + args + " > " + log.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) GTEST_SKIP() << text.str();
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text.str();
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The first stream of a PDF file (its page's content), inflated.
  static std::string first_stream(const std::string& pdf) {
    const std::size_t at = pdf.find("stream\n");
    if (at == std::string::npos) return {};
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + at + 7));
    z.avail_in = static_cast<uInt>(pdf.size() - at - 7);
    std::string out;
    char buf[1 << 16];
    int r = Z_OK;
    while (r == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      r = inflate(&z, Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return out;
  }
  static std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(VectorFiles, EveryPrimitiveRendersAsCairoDrawsIt) {
  expect_renders_as_cairo(every_primitive(), "every_primitive");
}

// A thousand marks of one symbol, fifty of them beyond the clip rectangle
// by more than their size: each mark that can show is placed once, by the
// symbol's one procedure in PostScript and its one form in PDF (no font,
// so that no reader takes them for text), as a subpath of a few marks'
// paths in SVG, without references.
TEST_F(VectorFiles, EachMarkThatCanShowIsPlacedOnce) {
  ui::Picture pic;
  pic.width = 600;
  pic.height = 400;
  Primitive m = prim(PrimType::Marker, 0xFF, {});
  m.marker = 223;
  m.fill = ui::FillSolid;
  m.marker_size = 5;
  m.clipped = true;
  m.clip_lo = {10, 10};
  m.clip_hi = {590, 390};
  for (int i = 0; i < 1000; ++i)
    m.pts.push_back({i < 50 ? 595.f : 20.f + 0.5f * static_cast<float>(i),
                     100.f + 50.f * std::sin(0.1f * static_cast<float>(i))});
  pic.prims.push_back(m);
  for (const char* f : formats) {
    const fs::path path = dir_ / (std::string("marks.") + f);
    ASSERT_TRUE(ui::render_picture_file(pic, path.string(), f)) << f;
    const std::string s = read(path);
    const std::string fmt = f;
    if (fmt == "svg") {
      const std::size_t from = s.find("<g fill"), to = s.find("</g>", from);
      ASSERT_NE(to, std::string::npos);
      EXPECT_EQ(count(s.substr(from, to - from), "M"), 950u);
      EXPECT_EQ(count(s, "<path d=\"M"), (950u + 15u) / 16u);
      EXPECT_EQ(count(s, "<use"), 0u);
    } else if (fmt == "pdf") {
      EXPECT_EQ(count(s, "/Subtype /Form"), 1u);
      EXPECT_EQ(count(s, "/Font"), 0u);
      EXPECT_EQ(count(first_stream(s), " cm /M0 Do\n"), 950u);
      EXPECT_LT(s.size(), 20000u) << "the content stream compresses the placements";
    } else {
      EXPECT_EQ(count(s, "/M0 {"), 1u) << f;
      EXPECT_EQ(count(s, "FontType"), 0u) << f;
      EXPECT_EQ(count(s, " M0\n"), 950u) << f;
    }
  }
}

// The bounding boxes of EPS and PostScript hold all the ink that
// ghostscript's bbox device measures, on pages whose ink ends at a
// fraction of a point: fills cut by clip rectangles whose sides lie at a
// tenth, a half and nine tenths of a point, a wide line in a sharp zigzag
// (whose miter joins reach far beyond its points) and marks and a text,
// each ending between whole points. The whole-point box rounds outwards;
// the box in hundredths may miss what ghostscript adds for its pixels.
TEST_F(VectorFiles, TheBoundingBoxesHoldAllTheInkGhostscriptMeasures) {
  if (!ink_boxes::have_ghostscript()) GTEST_SKIP() << "no ghostscript";
  struct Page {
    std::string stem;
    ui::Picture pic;
  };
  std::vector<Page> pages;
  auto page = [&](const std::string& stem) -> ui::Picture& {
    pages.push_back({stem, {}});
    pages.back().pic.width = 500;
    pages.back().pic.height = 360;
    return pages.back().pic;
  };
  const float sides[2][4] = {{0.1f, 0.5f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.5f, 0.9f}};
  for (int k = 0; k < 2; ++k) {
    Primitive fill = prim(PrimType::Rect, 0x804020, {{0, 0}, {500, 360}});
    fill.fill = ui::FillSolid;
    fill.clipped = true;
    fill.clip_lo = {100.f + sides[k][0], 40.f + sides[k][1]};
    fill.clip_hi = {400.f + sides[k][2], 300.f + sides[k][3]};
    page("clipped" + std::to_string(k)).prims.push_back(fill);
  }
  Primitive zigzag = prim(PrimType::Polyline, 0x0000C0, {});
  zigzag.line_width = 2.3f;
  for (int i = 0; i <= 12; ++i)
    zigzag.pts.push_back({120.37f + 21.1f * static_cast<float>(i), i % 2 ? 80.61f : 250.29f});
  page("zigzag").prims.push_back(zigzag);
  ui::Picture& free = page("marks_and_text");
  Primitive m = prim(PrimType::Marker, 0x008000, {{60.43f, 300.58f}, {441.71f, 60.27f}});
  m.marker = ui::MarkerCircle;
  m.fill = ui::FillSolid;
  m.marker_size = 7.3f;
  free.prims.push_back(m);
  Primitive t = prim(PrimType::Text, 0, {{452.66f, 330.35f}});
  t.text = "Wq";
  t.align = 2;
  t.font_family = 102;
  t.char_width = 9.3f;
  t.char_height = 17.1f;
  free.prims.push_back(t);
  for (const Page& p : pages) {
    // The PostScript's box comes from the same ink as the EPS's: one page
    // of it will do.
    for (const char* f : {"eps", "ps"}) {
      if (std::string(f) == "ps" && p.stem != "clipped0") continue;
      const fs::path path = dir_ / ("ink_" + p.stem + "." + f);
      SCOPED_TRACE(path.filename().string());
      ASSERT_TRUE(ui::render_picture_file(p.pic, path.string(), f));
      const std::string text = read(path);
      const auto box = ink_boxes::box_after(text, "%%BoundingBox:");
      const auto hires = ink_boxes::box_after(text, "%%HiResBoundingBox:");
      const auto ink = ink_boxes::measured_ink(path.string());
      ASSERT_TRUE(box && hires && ink);
      EXPECT_TRUE(ink_boxes::holds(*box, *ink))
          << ink_boxes::text_of(*box) << " for the ink " << ink_boxes::text_of(*ink);
      EXPECT_TRUE(ink_boxes::holds(*hires, *ink, 0.02))
          << ink_boxes::text_of(*hires) << " for the ink " << ink_boxes::text_of(*ink);
    }
  }
}

}  // namespace

// The boxes of pages whose ink ends at a miter join (a spike of a line of
// width 2 or 3, its join 9.8 half widths out from its corner) where the
// work of the joins is spared for the corners that cannot widen the box:
// a spike inside a frame drawn before it, reaching past the frame's box
// by less than the line's margin; a line whose points lie outside its clip
// while a spike reaches into it (the line then adds its height to the
// box); the corners round the start of two outlines; runs of a line broken
// by a point that is not a number and with points repeated, the page's
// first ink; a wide rectangle and marks of two kinds. The boxes are those
// of every corner's join worked out, as they were before it was spared.
TEST_F(VectorFiles, TheBoundingBoxesAreThoseOfEveryCornersJoin) {
  const float nan = std::nanf("");
  auto page = [] {
    ui::Picture pic;
    pic.width = 400;
    pic.height = 300;
    return pic;
  };
  auto line = [](PrimType type, float width, std::initializer_list<GPoint> pts) {
    Primitive p = prim(type, 0x000080, pts);
    p.line_width = width;
    return p;
  };
  auto clipped = [](Primitive p, GPoint lo, GPoint hi) {
    p.clipped = true;
    p.clip_lo = lo;
    p.clip_hi = hi;
    return p;
  };
  struct Case {
    std::string stem;
    ui::Picture pic;
    std::string box, hires;
  };
  std::vector<Case> cases;
  {
    ui::Picture pic = page();
    pic.prims.push_back(line(PrimType::Rect, 1, {{50, 40}, {350, 260}}));
    pic.prims.push_back(clipped(
        line(PrimType::Polyline, 2, {{195.9f, 89}, {200, 49}, {204.1f, 89}, {300, 89}, {300, 200}}),
        {0, 0}, {400, 300}));
    cases.push_back({"spike_in_frame", pic, "48 38 352 263", "48 38 352 262.81"});
  }
  {
    ui::Picture pic = page();
    pic.prims.push_back(line(PrimType::Rect, 1, {{20, 20}, {380, 280}}));
    pic.prims.push_back(
        clipped(line(PrimType::Polyline, 2,
                     {{100, 290}, {100, 154.1f}, {140, 150}, {100, 145.9f}, {100, 60}}),
                {150, 100}, {250, 295}));
    cases.push_back({"spike_into_clip", pic, "18 8 382 282", "18 8 382 282"});
  }
  {
    ui::Picture pic = page();
    pic.prims.push_back(line(PrimType::Polygon, 2, {{200, 40}, {204.1f, 80}, {195.9f, 80}}));
    pic.prims.push_back(line(PrimType::Polygon, 2, {{195.9f, 220}, {204.1f, 220}, {200, 260}}));
    cases.push_back({"outline_starts", pic, "192 28 208 272", "192.79 28.19 207.21 271.81"});
  }
  {
    ui::Picture pic = page();
    pic.prims.push_back(line(PrimType::Polyline, 3,
                             {{60, 150},
                              {60, 150},
                              {64.1f, 190},
                              {68.2f, 150},
                              {nan, nan},
                              {100, 60},
                              {104.1f, 20},
                              {104.1f, 20},
                              {108.2f, 60},
                              {nan, 0},
                              {300, 100}}));
    cases.push_back({"broken_runs", pic, "57 92 303 298", "57.5 92.79 302.5 297.21"});
  }
  {
    ui::Picture pic = page();
    pic.prims.push_back(line(PrimType::Rect, 6, {{100, 100}, {300, 200}}));
    for (const auto& [at, size] : {std::pair{GPoint{20, 150}, 4.f}, {GPoint{380, 150}, 20.f}}) {
      Primitive m = prim(PrimType::Marker, 0x008000, {at});
      m.marker = ui::MarkerCircle;
      m.marker_size = size;
      pic.prims.push_back(m);
    }
    cases.push_back({"rect_and_marks", pic, "17 93 391 207", "17 93 391 207"});
  }
  for (const Case& c : cases) {
    const fs::path path = dir_ / ("joins_" + c.stem + ".eps");
    ASSERT_TRUE(ui::render_picture_file(c.pic, path.string(), "eps"));
    const std::string text = read(path);
    auto box_after = [&](const std::string& key) {
      const std::size_t at = text.find(key + ' ');
      if (at == std::string::npos) return std::string();
      const std::size_t from = at + key.size() + 1;
      return text.substr(from, text.find('\n', from) - from);
    };
    EXPECT_EQ(box_after("%%BoundingBox:"), c.box) << c.stem;
    EXPECT_EQ(box_after("%%HiResBoundingBox:"), c.hires) << c.stem;
  }
}
