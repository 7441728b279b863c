// The graphical scaling (move modes 5 for X and 4 for Y) and offset (move
// mode 3) of the chosen profiles: a pivot click and a drag, or one drag,
// drawn in exclusive-or over the plot, then a confirmation that lists the
// equation and the profiles; only OK changes them.

#include <algorithm>
#include <cmath>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;

namespace {

// Frame of the plot in graphics units: marks run across it.
float frame_bottom() { return g::DrawArea[3] * g::PlotFrame[1]; }
float frame_top() { return g::DrawArea[3] * g::PlotFrame[3]; }
float frame_left() { return g::DrawArea[2] * g::PlotFrame[0]; }
float frame_right() { return g::DrawArea[2] * g::PlotFrame[2]; }

void to_data(float gx, float gy, float& x, float& y) {
  // The units are set again before each conversion, so the result does not depend on what other
  // drawing left in force.
  ui::ipgunits(g::DrawnXmin, g::DrawnYmin, g::DrawnXmax, g::DrawnYmax);
  ui::ipgunitsfromgrunits(gx, gy, x, y);
}

void to_graphics(float x, float y, float& gx, float& gy) {
  ui::ipgunits(g::DrawnXmin, g::DrawnYmin, g::DrawnXmax, g::DrawnYmax);
  ui::ipgunitstogrunits(x, y, gx, gy);
}

bool inside_drawn(float x, float y) {
  return x >= g::DrawnXmin && x <= g::DrawnXmax && y >= g::DrawnYmin && y <= g::DrawnYmax;
}

// Parts 3 and 4 of the status bar: the pointer in data units, or blanks.
void show_position(bool inside, float x, float y) {
  if (!inside) {
    ui::windowoutstatusbar(3, " ");
    ui::windowoutstatusbar(4, " ");
    return;
  }
  ui::windowoutstatusbar(3, " X= " + string_utilities::rtrim(fortran_io::edit_f(x, 10, 2)));
  ui::windowoutstatusbar(4, " Y= " + string_utilities::rtrim(fortran_io::edit_f(y, 12, 1)));
}

// An Fw.d field, widened to the columns its value needs when it does not
// fit: the value is shown in place of the asterisks of an overflow.
std::string widened_f(double v, int w, int d) {
  // A value too wide for w columns is formatted again in 64 and stripped of its leading blanks. A
  // value that is not finite keeps its first form, since more columns would not help it.
  std::string f = fortran_io::edit_f(v, w, d);
  if (f.find('*') == std::string::npos || !std::isfinite(v)) return f;
  f = fortran_io::edit_f(v, 64, d);
  return f.substr(std::min(f.find_first_not_of(' '), f.size()));
}

// That field moved to the left of its w columns (or of its width when
// widened).
std::string left_field(double v, int w, int d) {
  std::string f = widened_f(v, w, d);
  std::size_t first = f.find_first_not_of(' ');
  if (first == std::string::npos) return f;
  std::string s = f.substr(first);
  if (s.size() < static_cast<std::size_t>(w)) s.resize(static_cast<std::size_t>(w), ' ');
  return s;
}

// The offset of an equation, with its sign written either way (a zero as
// +0).
std::string signed_left_field(double v, int w, int d) {
  // Adding 0.0 turns a negative zero into a positive one, so it gets the plus sign. With d = 4, 2
  // becomes +2.0000 and -10 stays -10.0000, both padded with blanks on the right.
  const std::string s = left_field(v + 0.0, w, d);
  return s.empty() || s[0] == '-' ? s : "+" + s;
}

// The file names of the chosen profiles, one per line, in slot order.
std::string chosen_names(const std::vector<int>& selected) {
  std::string s;
  // Entry k-1 of selected belongs to profile slot k, as slots count from 1. The smaller of the two
  // sizes keeps both indexes in range.
  const int n = std::min(g::nperfiles, static_cast<int>(selected.size()));
  for (int k = 1; k <= n; ++k)
    if (selected[static_cast<std::size_t>(k - 1)] == 1)
      s += string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].FileName) + "\r";
  return s;
}

bool confirmed(const std::string& text) {
  ui::wmessagebox(ui::box::OkCancel, ui::icon::Question, 0, text, "Confirmation");
  return ui::winfodialog(ui::ExitButton) == ui::ExitOk;
}

void check_plot_mode(const char* routine) {
  const std::string m = string_utilities::rtrim(g::PlotMode);
  if (m != "single" && m != "multi")
    io_messages::fault_stop(std::string("Fault /tvar_win_root/") + routine +
                            "/029 mode invalid for this subroutine");
}

void yellow_xor(float width) {
  ui::igrcolour("Yellow");
  // In this mode, drawing the same shape twice restores what was under it. Every erase therefore
  // has to repeat the last draw with the same coordinates, colour and width.
  ui::igrplotmode2(3);
  ui::igrlinetype(0);
  ui::igrlinewidth(width);
}

// ---------------------------------------------------------------- scaling

// One handler's state between calls. "Along" is the scaled axis (X for
// scaling X), "across" the other.
struct Scaling {
  bool axis_x;
  int move_mode;
  bool button = false;
  // Set by mouse moves only; a press or release relies on the value left by the last move.
  bool inside = false;
  // Tells the two stages apart: false while the reference is being clicked, true once the next
  // press starts the drag.
  bool pivot_set = false;
  float pivot = 0.f;
  bool side = false;  // the drag started beyond the pivot
  // Both ends of the arrow are kept in graphics units and converted to data units only when the
  // drag is evaluated.
  float start[2] = {0.f, 0.f};
  float end[2] = {0.f, 0.f};
  float last = 0.f;  // graphics position of the moving line
};

Scaling ScaleX{true, 5};
Scaling ScaleY{false, 4};

const char* axis_name(const Scaling& s) { return s.axis_x ? "X" : "Y"; }

// A line across the plot frame at graphics position g of the scaled axis.
void mark_line(const Scaling& s, float g) {
  if (s.axis_x) {
    ui::igrmoveto(g, frame_bottom());
    ui::igrlineto(g, frame_top());
  } else {
    ui::igrmoveto(frame_left(), g);
    ui::igrlineto(frame_right(), g);
  }
}

// The drag's arrow and the moving line, drawn (or erased) in exclusive-or.
void drag_marks(const Scaling& s) {
  // Serves for drawing and erasing alike, so start, end and last must not change between the two
  // calls of a pair.
  ui::igrlinewidth(2);
  ui::igrarrowjoin(s.start[0], s.start[1], s.end[0], s.end[1], 1);
  ui::igrlinewidth(1);
  mark_line(s, s.last);
}

void end_scaling(Scaling& s) {
  // The arrow's ends are left alone on purpose of use: scaling_release still reads start and end
  // after this call.
  s.button = false;
  s.pivot_set = false;
  g::MoveMode = 0;
  ui::windowoutstatusbar(1, " ");
  ui::wmessageenable(ui::MouseButUp, 0);
  ui::igrlinetype(0);
  ui::igrlinewidth(1);
  ui::igrplotmode2();
}

void scaling_move(Scaling& s) {
  const std::string axis = axis_name(s);
  float x = 0.f, y = 0.f;
  to_data(g::Msg.gx, g::Msg.gy, x, y);
  s.inside = inside_drawn(x, y);
  if (!s.inside) {
    ui::windowoutstatusbar(1, "Warning, out of plotting zone.");
  } else {
    ui::windowoutstatusbar(1, (s.pivot_set ? "Select multiply factor to scaling "
                                           : "Select pivot reference point to scaling ") +
                                  axis + ".");
  }
  show_position(s.inside, x, y);
  // During the pivot click the button is down but there is no pivot yet, so nothing has been drawn
  // that would need erasing.
  if (!(s.button && s.pivot_set)) return;

  yellow_xor(2);
  drag_marks(s);  // erases the marks of the last move
  s.end[0] = g::Msg.gx;
  s.end[1] = g::Msg.gy;
  const int a = s.axis_x ? 0 : 1;  // index of the scaled axis
  float along = s.axis_x ? x : y;
  // Outside the drawn range the scaled coordinate is held at the edge of the view. The limits are
  // ordered with min and max first, because std::clamp needs its lower bound not to exceed the
  // upper one.
  if (!s.inside) {
    if (s.axis_x) {
      x = std::clamp(x, std::min(g::ViewXmin, g::ViewXmax), std::max(g::ViewXmin, g::ViewXmax));
    } else {
      y = std::clamp(y, std::min(g::ViewYmin, g::ViewYmax), std::max(g::ViewYmin, g::ViewYmax));
    }
    to_graphics(x, y, s.end[0], s.end[1]);
    along = s.axis_x ? x : y;
  }
  float pg[2] = {0.f, 0.f};
  // Only component a of the converted point is used: it is the pivot's graphics position on the
  // scaled axis.
  to_graphics(s.axis_x ? s.pivot : x, s.axis_x ? y : s.pivot, pg[0], pg[1]);
  // The drag may not cross the pivot, which would turn the factor negative. With the pivot at 10
  // and a start at 20, a pointer at 8 leaves the arrow's end at 10.
  if (!s.side && along >= s.pivot) {
    s.end[a] = pg[a];
    ui::windowoutstatusbar(
        1, "Warning, " + axis + " final value can't be upper that " + axis + " ref selected.");
  } else if (s.side && along <= s.pivot) {
    s.end[a] = pg[a];
    ui::windowoutstatusbar(
        1, "Warning, " + axis + " final value can't be lower that " + axis + " ref selected.");
  }
  // The other coordinate stays at its starting value, so the arrow runs parallel to the scaled
  // axis.
  s.end[1 - a] = s.start[1 - a];
  s.last = s.end[a];
  drag_marks(s);
}

void scaling_press(Scaling& s) {
  if (!s.inside) return;
  const std::string axis = axis_name(s);
  // The first press only opens the pivot click; a later one, with the pivot set, falls through and
  // starts the drag. Button-up messages are switched on by each press and off again when its
  // release has been handled.
  if (!s.pivot_set) {
    ui::wmessageenable(ui::MouseButUp, 1);
    s.button = true;
    s.start[0] = s.end[0] = g::Msg.gx;
    s.start[1] = s.end[1] = g::Msg.gy;
    ui::windowoutstatusbar(1, "Select multiply factor to scaling " + axis + ".");
    return;
  }
  const int a = s.axis_x ? 0 : 1;
  s.start[0] = s.end[0] = g::Msg.gx;
  s.start[1] = s.end[1] = g::Msg.gy;
  s.last = s.start[a];
  float x = 0.f, y = 0.f;
  to_data(s.start[0], s.start[1], x, y);
  // A start exactly on the pivot counts as not beyond it; such a drag has a zero denominator and
  // is refused at the release.
  s.side = (s.axis_x ? x : y) > s.pivot;
  ui::wmessageenable(ui::MouseButUp, 1);
  s.button = true;
  // The start of the drag stays marked in black on the window.
  ui::igrplotmode2();
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::igrlinetype(0);
  ui::igrlinewidth(1);
  mark_line(s, s.start[a]);
  yellow_xor(2);
  // First drawing of the marks, which the next mouse move erases before it draws its own.
  drag_marks(s);
}

void scaling_release(Scaling& s, const std::vector<int>& selected) {
  if (!s.inside || !s.button) return;
  const std::string axis = axis_name(s);
  const int a = s.axis_x ? 0 : 1;
  if (!s.pivot_set) {
    // End of the pivot click: press and release must lie at nearly the
    // same height (scaling X) or abscissa (scaling Y).
    s.button = false;
    ui::wmessageenable(ui::MouseButUp, 0);
    s.end[0] = g::Msg.gx;
    s.end[1] = g::Msg.gy;
    float p1[2], p2[2];
    to_data(s.start[0], s.start[1], p1[0], p1[1]);
    to_data(s.end[0], s.end[1], p2[0], p2[1]);
    // The index 1 - a picks the axis that is not scaled, and the limit is in its data units: for
    // scaling X, heights of 5.00 and 5.01 pass. The pivot itself is taken from the release point,
    // where the dashed mark is also drawn.
    if (std::fabs(p1[1 - a] - p2[1 - a]) <= 0.02f) {
      ui::igrplotmode2();
      ui::igrcolourn(ui::wrgb(0, 0, 0));
      ui::igrlinetype(1);
      ui::igrlinewidth(2);
      mark_line(s, s.end[a]);
      ui::igrlinetype(0);
      ui::igrlinewidth(1);
      s.pivot_set = true;
      s.pivot = p2[a];
    } else {
      io_messages::error_message("Error selecting " + axis + " ref. Try again!");
    }
    return;
  }
  const float pivot = s.pivot;
  // The mode, the messages and the line settings are put back before any message box opens, so
  // cancelling needs no clean-up of its own.
  end_scaling(s);
  float ps[2], pc[2];
  to_data(s.start[0], s.start[1], ps[0], ps[1]);
  to_data(s.end[0], s.end[1], pc[0], pc[1]);
  const double xs = ps[a], xc = pc[a];
  const double denom = xs - pivot;
  // The line keeps the pivot fixed and carries the start of the drag to its end. With pivot 10,
  // start 20 and end 30, denom is 10, fa is 2 and fb is 10 * (20 - 30) / 10 = -10, so 20 goes to
  // 30 and 10 stays 10.
  const double fa = denom != 0.0 ? (xc - pivot) / denom : 0.0;
  const double fb = denom != 0.0 ? pivot * (xs - xc) / denom : 0.0;
  const std::string refusal = scaling_refusal(denom, fa, s.axis_x);
  if (!refusal.empty()) {
    io_messages::error_message(refusal);
  } else {
    const std::string e =
        string_utilities::rtrim(axis + "' = " + left_field(fa, 12, 4) + axis + " ") +
        signed_left_field(fb, 12, 4);
    const std::string m = "The following profiles will be scaling at " + axis + " according\r" +
                          "to following equation: " + string_utilities::rtrim(e) + "\r" +
                          chosen_names(selected);
    if (confirmed(m))
      apply_scaling(selected, s.axis_x, static_cast<float>(fa), static_cast<float>(fb));
  }
  check_plot_mode(s.axis_x ? "MouseMovement_ScalingX" : "MouseMovement_ScalingY");
  // Runs after a refusal or a cancel too, since the pivot line and the drag marks are still on the
  // window.
  tvar_graphics::plot_redraw();
}

void scaling(Scaling& s, const std::vector<int>& selected) {
  if (g::MsgType == ui::MouseMove) {
    scaling_move(s);
  } else if (g::MsgType == ui::MouseButDown && g::Msg.value1 == 1) {
    scaling_press(s);
  } else if (g::MsgType == ui::MouseButUp && g::Msg.value1 == 1) {
    scaling_release(s, selected);
  } else if (g::MsgType == ui::MouseButDown && g::Msg.value1 == 3) {
    // Button 3 gives up at either stage: the pivot is dropped and no profile is changed.
    end_scaling(s);
  }
}

// ---------------------------------------------------------------- offset

struct Offset {
  bool button = false;
  bool inside = false;
  float start[2] = {0.f, 0.f};
  float end[2] = {0.f, 0.f};
};

Offset Shift;

void offset_arrow(const Offset& o) {
  ui::igrarrowjoin(o.start[0], o.start[1], o.end[0], o.end[1], 1);
}

void end_offset(Offset& o) {
  // As in end_scaling, start and end survive, because the release computes the shift from them
  // afterwards.
  o.button = false;
  g::MoveMode = 0;
  ui::wmessageenable(ui::MouseButUp, 0);
  ui::igrlinewidth(1);
  ui::igrplotmode2();
}

}  // namespace

std::string scaling_refusal(double denom, double a, bool axis_x) {
  const std::string axis = axis_x ? "X" : "Y";
  const std::string head = "Scaling " + axis + " impossible: ";
  // An empty result means the scaling may go ahead. This test comes first because the caller sets
  // the factor to 0 when denom is 0, which would otherwise bring up the message about a zero
  // factor.
  if (denom == 0.0)
    return head + "the present value equals the reference value. Operation cancelled";
  if (!std::isfinite(a)) return head + "the factor is not a finite number. Operation cancelled";
  if (a == 0.0)
    return head + "a factor of zero puts every point on the reference. Operation cancelled";
  // Only X refuses a negative factor; for Y it is allowed, and apply_scaling then swaps the
  // limits.
  if (axis_x && a < 0.0) return head + "a negative factor reverses the X axis. Operation cancelled";
  return {};
}

void apply_offset(const std::vector<int>& selected, float dx, float dy) {
  const int n = std::min(g::nperfiles, static_cast<int>(selected.size()));
  for (int k = 1; k <= n; ++k) {
    if (selected[static_cast<std::size_t>(k - 1)] != 1) continue;
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    for (float& x : b.x) x += dx;
    for (float& y : b.y) y += dy;
    // The stored limits move with the points, and so do the excluded regions, which have an x
    // range only. The sigma values stay, as a shift does not alter a variance.
    b.xmin += dx;
    b.xmax += dx;
    b.ymin += dy;
    b.ymax += dy;
    for (int r = 0; r < std::clamp(a.NExclReg, 0, g::MaxExclRegions); ++r) {
      a.ExclRegMin[static_cast<std::size_t>(r)] += dx;
      a.ExclRegMax[static_cast<std::size_t>(r)] += dx;
    }
  }
}

void apply_scaling(const std::vector<int>& selected, bool axis_x, float a, float b) {
  // The same rules as scaling_refusal, tested again on the float values: a double that passed
  // there can become zero or infinite when narrowed.
  if (!std::isfinite(a) || !std::isfinite(b) || a == 0.f) return;
  if (axis_x && a < 0.f) return;
  const int n = std::min(g::nperfiles, static_cast<int>(selected.size()));
  const float a2 = a * a;
  for (int k = 1; k <= n; ++k) {
    if (selected[static_cast<std::size_t>(k - 1)] != 1) continue;
    g::typebas& p = g::ProfileBas[static_cast<std::size_t>(k)];
    if (axis_x) {
      g::typeadd& ad = g::ProfileAdd[static_cast<std::size_t>(k)];
      for (float& x : p.x) x = a * x + b;
      // The factor is positive on this branch, so the lower limit stays the lower one and needs no
      // swap; the same holds for the excluded regions.
      p.xmin = a * p.xmin + b;
      p.xmax = a * p.xmax + b;
      for (int r = 0; r < std::clamp(ad.NExclReg, 0, g::MaxExclRegions); ++r) {
        auto& lo = ad.ExclRegMin[static_cast<std::size_t>(r)];
        auto& hi = ad.ExclRegMax[static_cast<std::size_t>(r)];
        lo = a * lo + b;
        hi = a * hi + b;
      }
    } else {
      for (float& y : p.y) y = a * y + b;
      // The variance of a*y + b is a^2 times the variance of y.
      for (float& s : p.sigma) s *= a2;
      // A negative factor reverses the order: limits 0 and 100 with a = -1 and b = 0 give 0 and
      // -100, stored as ymin = -100 and ymax = 0.
      const float lo = a * p.ymin + b, hi = a * p.ymax + b;
      p.ymin = std::min(lo, hi);
      p.ymax = std::max(lo, hi);
    }
  }
}

void mousemovement_scalingx(const std::vector<int>& selected) { scaling(ScaleX, selected); }
void mousemovement_scalingy(const std::vector<int>& selected) { scaling(ScaleY, selected); }

void mousemovement_offsetalign(const std::vector<int>& selected) {
  Offset& o = Shift;
  if (g::MsgType == ui::MouseMove) {
    float x = 0.f, y = 0.f;
    to_data(g::Msg.gx, g::Msg.gy, x, y);
    o.inside = inside_drawn(x, y);
    show_position(o.inside, x, y);
    if (!o.button) return;
    yellow_xor(2);
    // Erases the arrow at its old end; the call after the new end is known draws it again.
    offset_arrow(o);
    o.end[0] = g::Msg.gx;
    o.end[1] = g::Msg.gy;
    // Both coordinates are held to the view here, since an offset moves the profiles in x and y
    // together.
    if (!o.inside) {
      x = std::clamp(x, std::min(g::ViewXmin, g::ViewXmax), std::max(g::ViewXmin, g::ViewXmax));
      y = std::clamp(y, std::min(g::ViewYmin, g::ViewYmax), std::max(g::ViewYmin, g::ViewYmax));
      to_graphics(x, y, o.end[0], o.end[1]);
    }
    offset_arrow(o);
  } else if (g::MsgType == ui::MouseButDown && g::Msg.value1 == 1) {
    if (!o.inside) return;
    ui::wmessageenable(ui::MouseButUp, 1);
    o.button = true;
    o.start[0] = o.end[0] = g::Msg.gx;
    o.start[1] = o.end[1] = g::Msg.gy;
    yellow_xor(2);
    offset_arrow(o);
  } else if (g::MsgType == ui::MouseButUp && g::Msg.value1 == 1) {
    // Unlike the scaling, a release outside the drawn range still counts: the end used is the one
    // from the last move, already held to the view.
    if (!o.button) return;
    end_offset(o);
    float xs, ys, xc, yc;
    to_data(o.start[0], o.start[1], xs, ys);
    to_data(o.end[0], o.end[1], xc, yc);
    // The shift is taken in data units: a drag from (20, 100) to (22.5, 80) gives dx = 2.5 and dy
    // = -20. The message shows rounded values, while apply_offset gets the full ones.
    const float dx = xc - xs, dy = yc - ys;
    const std::string m = "The following profiles will be shift to\rthe relative position: " +
                          string_utilities::rtrim(widened_f(dx, 8, 3)) + " , " +
                          string_utilities::rtrim(widened_f(dy, 8, 1)) + "\r" +
                          chosen_names(selected);
    if (confirmed(m)) apply_offset(selected, dx, dy);
    check_plot_mode("MouseMovement_OffsetAlign");
    tvar_graphics::plot_redraw();
  } else if (g::MsgType == ui::MouseButDown && g::Msg.value1 == 3) {
    end_offset(o);
  }
}

}  // namespace tvar_mousebehavior
