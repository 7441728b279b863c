// The default mouse handler of the 2-D plot: the zoom box, the reset with
// the right button, the pointer's coordinates, the reflections under the
// pointer and the clicks of calculation mode.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_mousebehavior_internal.h"
#include "resources/build_variant.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;

namespace detail {

bool show_pointer(float x, float y) {
  if (x < g::DrawnXmin || x > g::DrawnXmax || y < g::DrawnYmin || y > g::DrawnYmax) {
    ui::windowoutstatusbar(3, " ");
    ui::windowoutstatusbar(4, " ");
    return false;
  }
  ui::windowoutstatusbar(3, " X= " + string_utilities::rtrim(fortran_io::edit_f(x, 10, 2)));
  ui::windowoutstatusbar(4, " Y= " + string_utilities::rtrim(fortran_io::edit_f(y, 12, 1)));
  return true;
}

void pointer_in_drawn_units(float gx, float gy, float& x, float& y) {
  ui::ipgunits(g::DrawnXmin, g::DrawnYmin, g::DrawnXmax, g::DrawnYmax);
  ui::ipgunitsfromgrunits(gx, gy, x, y);
}

float pixel_width() {
  ui::windowselect(0);
  const int w = ui::winfowindow(ui::ClientWidth);
  return (g::DrawArea[2] - g::DrawArea[0]) / static_cast<float>(std::max(w, 1));
}

}  // namespace detail

namespace {

// What the handler keeps between messages.
struct NormalState {
  bool box = false;
  float ax = 0.f, ay = 0.f;  // anchor, graphics units
  float cx = 0.f, cy = 0.f;  // corner drawn last
  float px = 0.f, py = 0.f;  // pointer in data units at the last move
  bool inside = false;
  int prf_count = 0;
  std::vector<int> prf_list = std::vector<int>(MaxHits, 0);
  int hkl_count = 0;
  std::vector<int> hkl_list = std::vector<int>(MaxHits, 0);
};

NormalState& state() {
  static NormalState s;
  return s;
}

// An X extent of a box at most this wide (data units) is a click.
float click_threshold() { return build_variant::earlier ? 0.02f : 0.002f; }

void rubber_box(float x1, float y1, float x2, float y2) {
  ui::igrselect(1, 0);
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrfillpattern(ui::FillOutline);
  ui::igrrectangle(x1, y1, x2, y2);
}

void left_press() {
  NormalState& s = state();
  ui::wmessageenable(ui::MouseButUp, 1);
  s.box = true;
  s.ax = s.cx = g::Msg.gx;
  s.ay = s.cy = g::Msg.gy;
  rubber_box(s.ax, s.ay, s.ax, s.ay);
}

void right_press() {
  if (string_utilities::rtrim(g::PlotMode) == "calculation") {
    g::ViewXmin = g::DataXmin;
    g::ViewXmax = g::DataXmax;
    const float d = 0.05f * (g::DataYmax - g::DataYmin);
    g::ViewYmin = g::DataYmin - d;
    g::ViewYmax = g::DataYmax + d;
    tvar_graphics::plot_redraw();
  } else {
    tvar_graphics::plot_remake();
  }
  // The box goes on until the left release: it is drawn again over the new
  // picture so that the next move erases it exactly.
  NormalState& s = state();
  if (s.box) {
    rubber_box(s.ax, s.ay, s.cx, s.cy);
    ui::igrplotmode2();
  }
}

void click_single_multi() {
  NormalState& s = state();
  if (!g::Prefs.LiveRefl) {
    ui::igrselect(1, 0);
    ui::wbitmapput(g::PlotBitmap, 0, 0);
  } else if (g::PRFloaded && g::ShowRefl) {
    vercoderefle(s.prf_count, s.prf_list);
  } else {
    tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
  }
}

void click_calculation(float x, float y) {
  // The picked point is the press position: it must lie inside the drawn
  // limits itself, not only the pointer at the release.
  const bool press_inside =
      x >= g::DrawnXmin && x <= g::DrawnXmax && y >= g::DrawnYmin && y <= g::DrawnYmax;
  if (!state().inside || !press_inside) return;
  pick_point(x, y);
}

void left_release() {
  NormalState& s = state();
  s.box = false;
  ui::wmessageenable(ui::MouseButUp, 0);
  // The box drawn last, once more in exclusive-or, goes without a trace.
  rubber_box(s.ax, s.ay, s.cx, s.cy);
  ui::igrplotmode2();
  s.cx = g::Msg.gx;
  s.cy = g::Msg.gy;
  float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
  ui::ipgunitsfromgrunits(s.ax, s.ay, x1, y1);
  ui::ipgunitsfromgrunits(s.cx, s.cy, x2, y2);
  s.px = x1;
  s.py = y1;
  g::ViewXmin = std::min(x1, x2);
  g::ViewXmax = std::max(x1, x2);
  g::ViewYmin = std::min(y1, y2);
  g::ViewYmax = std::max(y1, y2);
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  // A box without height would give an empty data window: it is a click.
  if (std::fabs(x1 - x2) > click_threshold() && g::ViewYmax > g::ViewYmin) {
    tvar_graphics::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
    if (mode == "calculation") tvar_graphics::plot_redraw();
    return;
  }
  g::ViewXmin = g::DrawnXmin;
  g::ViewXmax = g::DrawnXmax;
  g::ViewYmin = g::DrawnYmin;
  g::ViewYmax = g::DrawnYmax;
  if (mode == "single" || mode == "multi")
    click_single_multi();
  else if (mode == "calculation")
    click_calculation(x1, y1);
}

// One look-up of reflections under the pointer and its feedback.
template <class Search, class Label, class Draw>
void lookup(float x, float y, int& count, std::vector<int>& list, Search search, Label label,
            Draw draw) {
  std::fill(list.begin(), list.end(), 0);
  int found = 0, changed = 0;
  search(x, y, found, changed, count, list);
  if (changed) {
    tvar_graphics::plot_expose();
  } else if (found && count >= 1) {
    std::vector<std::string> labels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      labels[static_cast<std::size_t>(i)] = label(list[static_cast<std::size_t>(i)]);
    tvar_graphics::plot_expose();
    draw(x, y, count, list, labels);
  }
}

void pointer_move() {
  NormalState& s = state();
  float x = 0.f, y = 0.f;
  detail::pointer_in_drawn_units(g::Msg.gx, g::Msg.gy, x, y);
  s.px = x;
  s.py = y;
  s.inside = detail::show_pointer(x, y);
  if (s.box) {
    rubber_box(s.ax, s.ay, s.cx, s.cy);
    rubber_box(s.ax, s.ay, g::Msg.gx, g::Msg.gy);
    ui::igrplotmode2();
    s.cx = g::Msg.gx;
    s.cy = g::Msg.gy;
    return;
  }
  const bool earlier = build_variant::earlier;
  if (g::Prefs.LiveRefl && g::PRFloaded && g::ShowRefl) {
    const g::typeadd& a =
        g::ProfileAdd[static_cast<std::size_t>(std::clamp(g::ProfilePRFactive, 0, 2000))];
    lookup(
        x, y, s.prf_count, s.prf_list, search_prf_refl,
        [&](int r) {
          return r >= 1 && static_cast<std::size_t>(r) <= a.ReflIndiceText.size()
                     ? a.ReflIndiceText[static_cast<std::size_t>(r - 1)].substr(0, 30)
                     : std::string();
        },
        [&](float px, float py, int n, const std::vector<int>& l,
            const std::vector<std::string>& labels) {
          tvar_graphics::highlightreflprf(n, l);
          if (earlier)
            tvar_graphics::showlistrefl(px, py, n, l);
          else
            tvar_graphics::showlistfloating(px, py, n, 30, labels);
        });
  }
  if (!earlier && g::HklDlgLoaded && g::NHklRefl >= 1) {
    lookup(
        x, y, s.hkl_count, s.hkl_list, search_hklgen_refl,
        [](int r) {
          return r >= 1 && static_cast<std::size_t>(r) <= g::hkl_refl.size()
                     ? g::hkl_refl[static_cast<std::size_t>(r - 1)].label.substr(0, 30)
                     : std::string();
        },
        [](float px, float py, int n, const std::vector<int>& l,
           const std::vector<std::string>& labels) {
          tvar_graphics::highlightreflhkl(n, l);
          tvar_graphics::showlistfloating(px, py, n, 12, labels);
        });
  }
}

}  // namespace

void mousemovement_normal() {
  if (g::MsgType == ui::MouseButDown) {
    if (g::Msg.value1 == 1)
      left_press();
    else if (g::Msg.value1 == 3)
      right_press();
  } else if (g::MsgType == ui::MouseButUp) {
    if (g::Msg.value1 == 1 && state().box) left_release();
  } else if (g::MsgType == ui::MouseMove) {
    pointer_move();
  }
}

}  // namespace tvar_mousebehavior
