// Presentation graphics: nice-number scales, data sets, titles, labels,
// keys and the border.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/ui.h"
#include "ui/ui_pg_scale.h"
#include "ui/ui_script.h"

namespace {

using ui::PrimType;
using ui::Role;

// Each case gives a range, the expected step and the printed first and last tick. Ticks fall on
// multiples of the step inside the range, so the ends need not carry one: -200 to 3200 with step
// 500 starts at 0 and stops at 3000.
TEST(NiceScale, TicksAtMultiplesOfOneTwoOrFiveAndTheirNumbers) {
  struct Case {
    double lo, hi;
    double step;
    const char* first;
    const char* last;
  } cases[] = {
      {0, 1000, 200, "0", "1000"},
      {10, 120, 20, "20", "120"},
      {-200, 3200, 500, "0", "3000"},
      {-0.003, 0.012, 0.002, "-0.002", "0.012"},
      {28.35, 28.45, 0.02, "28.36", "28.44"},
      {1.0e6, 5.0e6, 5.0e5, "1.0E+06", "5.0E+06"},
      {0, 2.0e-5, 5.0e-6, "0", "2.0E-05"},
      {120, 10, 20, "20", "120"},  // reversed units
      {-1, 1, 0.5, "-1.0", "1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    ui::detail::ScaleTicks t = ui::detail::nice_ticks(c.lo, c.hi);
    // The tolerance scales with the step because the cases run from 5.0e-6 to 5.0e5; one absolute
    // tolerance would be too loose at one end or too tight at the other.
    EXPECT_NEAR(t.step, c.step, c.step * 1e-9);
    ASSERT_FALSE(t.values.empty());
    EXPECT_EQ(ui::detail::scale_number(t.values.front(), t), c.first);
    EXPECT_EQ(ui::detail::scale_number(t.values.back(), t), c.last);
    EXPECT_GE(t.values.size(), 3u);
    EXPECT_LE(t.values.size(), 15u);
    for (double v : t.values) {
      // min and max let the reversed case 120 to 10 use the same bounds, and the small slack
      // admits an end tick that rounding has pushed just past the limit.
      EXPECT_GE(v, std::min(c.lo, c.hi) - 1e-9 * c.step);
      EXPECT_LE(v, std::max(c.lo, c.hi) + 1e-9 * c.step);
    }
    // Never "-0".
    for (double v : t.values) {
      std::string s = ui::detail::scale_number(v, t);
      // A text that starts with a minus and holds nothing but minus, zeros and points is a
      // negative zero. "-0.002" passes because of its 2, while "-0.0" would fail.
      EXPECT_FALSE(s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) << s;
    }
  }
  // An empty, NaN or infinite range has no usable step, so the answer is an empty list.
  EXPECT_TRUE(ui::detail::nice_ticks(5, 5).values.empty());
  EXPECT_TRUE(ui::detail::nice_ticks(0, NAN).values.empty());
  EXPECT_TRUE(ui::detail::nice_ticks(0, INFINITY).values.empty());
}

// Graphics units match bitmap pixels one to one, but with y upwards. The area 0.15 to 0.85 puts
// the data frame at pixels x 180 to 1020 and y 120 to 680, which is 840 by 560 pixels for a data
// span of 110 by 3200. The expected positions in the tests below are worked out from these
// numbers.
class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_script::use();
    ui::winitialise();
    ui::wbitmapcreate(bitmap, 1200, 800);
    ui::igrselect(2, bitmap);
    ui::igrarea(0.f, 0.f, 1.f, 1.f);
    ui::igrunits(0.f, 0.f, 1200.f, 800.f);
    ui::ipgarea(0.15f, 0.15f, 0.85f, 0.85f);
    ui::ipgunits(10.f, -200.f, 120.f, 3000.f);
    ui::wgrtextfont(101, 1, 0.012f, 0.024f);
  }
  // Collects the primitives of one role in drawing order, so back() is the newest. The pointers
  // lead into the picture's own list; use them before drawing or clearing again, and call this
  // anew afterwards.
  std::vector<const ui::Primitive*> role(Role r) {
    std::vector<const ui::Primitive*> out;
    for (const auto& p : ui::bitmap_picture(bitmap).prims)
      if (p.role == r) out.push_back(&p);
    return out;
  }
  int bitmap = 0;
};

TEST_F(Presentation, ScalesDrawTicksAndNumbersOutsideTheFrame) {
  ui::igrcolourn(ui::wrgb(0, 64, 128));
  ui::ipgxtickpos1(-201.f, -200.f);
  ui::ipgxscale("TN");
  auto x = role(Role::XScale);
  std::vector<const ui::Primitive*> ticks, numbers;
  // Splitting keeps the drawing order, so ticks[i] and numbers[i] belong to the same scale value.
  for (auto* p : x) (p->type == PrimType::Text ? numbers : ticks).push_back(p);
  ASSERT_EQ(ticks.size(), 6u);  // 20, 40, ..., 120
  ASSERT_EQ(numbers.size(), 6u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    float xv = 20.f + 20.f * static_cast<float>(i);
    // Data x to pixels: 20 lies 10 of 110 along the frame, giving 180 + 76.36 = 256.36, and 120
    // gives the right edge, 1020.
    float px = 180.f + (xv - 10.f) / 110.f * 840.f;
    EXPECT_NEAR(ticks[i]->pts[0].x, px, 1e-2f);
    EXPECT_NEAR(ticks[i]->pts[0].y, 680.f, 1e-2f);
    // Pixel y grows downwards, so a larger y is below the frame.
    EXPECT_GT(ticks[i]->pts[1].y, 680.f) << "ticks point away from the data";
    EXPECT_EQ(numbers[i]->text, std::to_string(static_cast<int>(xv)));
    EXPECT_EQ(numbers[i]->align, 1);
    EXPECT_NEAR(numbers[i]->pts[0].x, px, 1e-2f);
    EXPECT_GT(numbers[i]->pts[0].y, ticks[i]->pts[1].y);
    EXPECT_EQ(numbers[i]->colour, static_cast<std::uint32_t>(ui::wrgb(0, 64, 128)));
  }
  ui::ipgyscaleleft("TN");
  auto y = role(Role::YScale);
  std::vector<std::string> ytexts;
  for (auto* p : y) {
    if (p->type == PrimType::Text) {
      ytexts.push_back(p->text);
      EXPECT_EQ(p->align, 2) << "numbers end left of the ticks";
      EXPECT_LT(p->pts[0].x, 180.f);
    } else {
      EXPECT_NEAR(p->pts[0].x, 180.f, 1e-3f);
      EXPECT_LT(p->pts[1].x, 180.f);
    }
  }
  EXPECT_EQ(ytexts, (std::vector<std::string>{"0", "500", "1000", "1500", "2000", "2500", "3000"}));
  // "T" alone: ticks without numbers; "N" alone: numbers without ticks.
  ui::igrareaclear();
  ui::ipgxscale("T");
  ui::ipgyscaleleft("n");
  // The clear has to drop the scales drawn earlier, since their numbers and ticks would fail these
  // two loops.
  for (auto* p : role(Role::XScale)) EXPECT_EQ(p->type, PrimType::Polyline);
  for (auto* p : role(Role::YScale)) EXPECT_EQ(p->type, PrimType::Text);
}

TEST_F(Presentation, LabelsTitleBorderAndKeysSitAroundTheFrame) {
  ui::ipgxscale("TN");
  ui::ipgyscaleleft("TN");
  struct Just {
    const char* code;
    int align;
    float x;
  } justs[] = {{"L", 0, 180.f}, {"C", 1, 600.f}, {"R", 2, 1020.f}};
  for (const auto& j : justs) {
    ui::ipgtitle("Title", j.code);
    auto t = role(Role::Title);
    ASSERT_FALSE(t.empty());
    // Every pass adds another title, so only the newest one belongs to this code.
    EXPECT_EQ(t.back()->align, j.align);
    EXPECT_FLOAT_EQ(t.back()->pts[0].x, j.x);
    EXPECT_LT(t.back()->pts[0].y, 120.f) << "above the frame";
    ui::ipgxlabel("2Theta", j.code);
    auto l = role(Role::XLabel);
    EXPECT_EQ(l.back()->align, j.align);
    EXPECT_FLOAT_EQ(l.back()->pts[0].x, j.x);
  }
  // The X label goes below the numbers of the X scale.
  float lowest_number = 0.f;
  for (auto* p : role(Role::XScale))
    if (p->type == PrimType::Text) lowest_number = std::max(lowest_number, p->pts[0].y);
  EXPECT_GT(role(Role::XLabel).back()->pts[0].y, lowest_number);
  // Y label codes: place along the axis and writing.
  struct YCase {
    const char* code;
    float angle;
    // The alignment follows the reading direction. At 90 degrees the text runs upwards, so a label
    // at the top must end there (2); at -90 it runs downwards and starts there (0). At the bottom
    // the two swap.
    int align;
    float y;
  } ycases[] = {{"C9", 90.f, 1, 400.f},  {"CR", -90.f, 1, 400.f}, {"T9", 90.f, 2, 120.f},
                {"TR", -90.f, 0, 120.f}, {"B9", 90.f, 0, 680.f},  {"BR", -90.f, 2, 680.f},
                {"9", 90.f, 1, 400.f}};
  // Starts at the bitmap's width so that the first number lowers it. The numbers are
  // right-aligned, so their left edge is estimated as the anchor less the character width times
  // the length.
  float number_left = 1200.f;
  for (auto* p : role(Role::YScale))
    if (p->type == PrimType::Text)
      number_left =
          std::min(number_left, p->pts[0].x - p->char_width * static_cast<float>(p->text.size()));
  for (const auto& c : ycases) {
    SCOPED_TRACE(c.code);
    ui::ipgylabelleft("Intensity", c.code);
    auto l = role(Role::YLabel);
    EXPECT_EQ(l.back()->text, "Intensity");
    EXPECT_FLOAT_EQ(l.back()->angle, c.angle);
    EXPECT_EQ(l.back()->align, c.align);
    EXPECT_FLOAT_EQ(l.back()->pts[0].y, c.y);
    EXPECT_LT(l.back()->pts[0].x, number_left) << "left of the scale's numbers";
  }
  std::size_t before = role(Role::YLabel).size();
  ui::ipgylabelleft("Int", "TV");
  auto v = role(Role::YLabel);
  ASSERT_EQ(v.size(), before + 3) << "one upright letter each";
  EXPECT_EQ(v[before]->text, "I");
  EXPECT_FLOAT_EQ(v[before]->angle, 0.f);
  // The letters are stacked downwards, the first one on top.
  EXPECT_LT(v[before]->pts[0].y, v[before + 2]->pts[0].y);
  // Border and key.
  ui::igrlinewidth(2.f);
  ui::igrcolourn(0);
  ui::ipgborder();
  auto b = role(Role::Border);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->type, PrimType::Rect);
  EXPECT_EQ(b[0]->fill, ui::FillOutline);
  EXPECT_FLOAT_EQ(b[0]->line_width, 2.f);
  EXPECT_FLOAT_EQ(b[0]->pts[0].x, 180.f);
  EXPECT_FLOAT_EQ(b[0]->pts[1].y, 680.f);
  ui::ipgstyle(1, 0, ui::FillSolid, 0, ui::wrgb(255, 0, 0), ui::wrgb(0, 255, 0));
  ui::igrcolourn(ui::wrgb(255, 0, 0));
  ui::wgrtextfont(101, 1, 0.01f, 0.02f);
  // The position is in graphics units, not data units: x 840 stays at pixel 840 and y 640 becomes
  // 800 - 640 = 160.
  ui::ipgkeysingle(1, 840.f, 640.f, "file.dat");
  auto k = role(Role::Key);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0]->type, PrimType::Rect);
  EXPECT_EQ(k[0]->fill, ui::FillSolid);
  EXPECT_EQ(k[0]->colour, static_cast<std::uint32_t>(ui::wrgb(255, 0, 0)));
  EXPECT_FLOAT_EQ(k[0]->pts[0].x, 840.f);
  EXPECT_EQ(k[1]->text, "file.dat");
  EXPECT_FLOAT_EQ(k[1]->pts[0].y, 160.f);
  EXPECT_GT(k[1]->pts[0].x, k[0]->pts[1].x);
}

TEST_F(Presentation, DataSetsTakeTheirStyleAndValueCount) {
  std::vector<float> xs{10, 20, 30, 40}, ys{0, 100, 50, 3000};
  // The count of 3 is below the four values supplied, so the last pair must be left out of the
  // curve.
  ui::ipgnewplot1(6, 1, 3, 1);
  ui::ipgstyle(1, 2, 0, 0, ui::wrgb(1, 2, 3));
  ui::igrlinewidth(3.f);
  ui::ipgxypairs(xs, ys);
  auto c = role(Role::Curve);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]->pts.size(), 3u) << "the plot's value count";
  EXPECT_EQ(c[0]->line_type, 2);
  EXPECT_FLOAT_EQ(c[0]->line_width, 3.f);
  EXPECT_EQ(c[0]->colour, static_cast<std::uint32_t>(ui::wrgb(1, 2, 3)));
  EXPECT_NEAR(c[0]->pts[1].x, 180.f + 10.f / 110.f * 840.f, 1e-3f);
  // The value 100 lies 300 above the lower limit of -200, so it is 52.5 pixels above the frame's
  // bottom, at 627.5.
  EXPECT_NEAR(c[0]->pts[1].y, 680.f - 300.f / 3200.f * 560.f, 1e-3f);
  // Without a secondary colour the marks take the primary one; a negative
  // line type draws no line.
  ui::ipgnewplot1(7, 1, 4);
  ui::ipgstyle(1, -1, ui::FillOutline, 0, ui::wrgb(9, 9, 9));
  ui::ipgmarker(1, 223);
  ui::ipgscatterplot(xs, ys);
  // With line type -1 this call must add nothing, which is why the curve count below is still 1.
  ui::ipgxypairs(xs, ys);
  auto m = role(Role::Marks);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]->pts.size(), 4u);
  EXPECT_EQ(m[0]->marker, 223);
  EXPECT_EQ(m[0]->fill, ui::FillOutline);
  EXPECT_EQ(m[0]->colour, static_cast<std::uint32_t>(ui::wrgb(9, 9, 9)));
  EXPECT_EQ(role(Role::Curve).size(), 1u);
  // A new plot resets the styles.
  ui::ipgnewplot1(6, 1, 4);
  ui::ipgxypairs(xs, ys);
  // Had the negative line type survived the new plot, no curve would be added and back() would be
  // the first one, with its colour of 1, 2, 3.
  EXPECT_EQ(role(Role::Curve).back()->colour, 0u);
  EXPECT_EQ(role(Role::Curve).back()->line_type, 0);
}

}  // namespace
