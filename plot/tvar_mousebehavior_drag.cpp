// Move modes 1 and 2 of the 2-D plot: dragging the view with the left
// button, and marking an X band that becomes an excluded region.

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_mousebehavior_internal.h"
#include "resources/command_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;
namespace cmd = command_ids;

namespace {

// Each message is a separate call of the handler, so the drag has to be remembered here between
// them.
struct DragState {
  bool dragging = false;
  float lx = 0.f, ly = 0.f;  // the pointer at the previous press or move, data units
};

struct BandState {
  bool band = false;
  float x1 = 0.f, x2 = 0.f;  // the band's edges, graphics units
};

DragState& drag() {
  static DragState s;
  return s;
}

BandState& band() {
  static BandState s;
  return s;
}

// Points exactly on a view limit count as outside.
bool strictly_in_view(float x, float y) {
  return g::ViewXmin < x && x < g::ViewXmax && g::ViewYmin < y && y < g::ViewYmax;
}

// The plot frame in graphics units.
float frame_left() { return g::DrawArea[0] + g::PlotFrame[0] * (g::DrawArea[2] - g::DrawArea[0]); }
float frame_right() { return g::DrawArea[0] + g::PlotFrame[2] * (g::DrawArea[2] - g::DrawArea[0]); }
// PlotFrame holds fractions of DrawArea: entries 0 and 2 are left and right, 1 and 3 bottom and
// top. With DrawArea from 0 to 1000 in Y, a fraction of 0.1 gives a bottom at 100.
float frame_bottom() {
  return g::DrawArea[1] + g::PlotFrame[1] * (g::DrawArea[3] - g::DrawArea[1]);
}
float frame_top() { return g::DrawArea[1] + g::PlotFrame[3] * (g::DrawArea[3] - g::DrawArea[1]); }

// The graphics X of a band edge at the pointer: data X 0 when the pointer
// lies left of it, else the frame's edges.
float band_edge(float gx, float gy) {
  float x = 0.f, y = 0.f;
  ui::ipgunitsfromgrunits(gx, gy, x, y);
  float edge = gx;
  if (x < 0.f) {
    float g0 = 0.f, gy0 = 0.f;
    ui::ipgunitstogrunits(0.f, y, g0, gy0);
    edge = g0;
  } else if (x < g::DrawnXmin) {
    edge = frame_left();
  }
  if (x > g::DrawnXmax) edge = frame_right();
  return edge;
}

// Draws in exclusive-or, so a second call with the same edges erases the first. The plot mode and
// fill pattern stay changed on return; the callers set them back.
void band_rectangle(float x1, float x2) {
  ui::igrselect(1, 0);
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrfillpattern(2, 3, 1);
  ui::igrrectangle(x1, frame_bottom(), x2, frame_top());
}

// Returns to move mode 0, so the command has to be chosen again for each further band. The edges
// x1 and x2 are left as they are, which the release handler relies on.
void end_band_mode() {
  band().band = false;
  ui::wmenusetstate(cmd::SelectExcludedRegions, ui::ItemEnabled, 1);
  ui::wmessageenable(ui::MouseButUp, 0);
  g::MoveMode = 0;
}

void store_band() {
  BandState& s = band();
  float x1 = 0.f, x2 = 0.f, y = 0.f;
  // Only the X results are used; the Y that comes back is dropped.
  ui::ipgunitsfromgrunits(s.x1, 400.f, x1, y);
  ui::ipgunitsfromgrunits(s.x2, 400.f, x2, y);
  // A click (a band under one pixel wide) marks nothing: it would only use
  // up one of the ten places with an empty region.
  if (std::fabs(s.x2 - s.x1) < detail::pixel_width()) return;
  if (g::nperfiles == 1) {
    // Profiles are numbered from 1, so a single loaded profile sits at index 1.
    g::typeadd& a = g::ProfileAdd[1];
    if (a.NExclReg < g::MaxExclRegions) {
      // A negative count is taken as 0, which keeps the index valid and makes the new count 1.
      const auto k = static_cast<std::size_t>(std::max(a.NExclReg, 0));
      // The band may be dragged either way: edges at 40 and then 30 are stored as 30 to 40.
      a.ExclRegMin[k] = std::min(x1, x2);
      a.ExclRegMax[k] = std::max(x1, x2);
      a.NExclReg = static_cast<int>(k) + 1;
    } else {
      io_messages::error_message("Profile No " + string_utilities::rtrim(a.FileName) +
                                 " has too much number of Excluded Regions");
    }
  } else {
    int status = 0;
    std::string message;
    if (insert_exclreg_dialog) {
      insert_exclreg_dialog(x1, x2, status, message);
    } else {
      status = 1;
      message = "ERROR: the insertion of excluded regions is not available";
    }
    // A cancelled dialog also reports a non-zero status, but it is no error and gets no box.
    if (status != 0 && string_utilities::rtrim(message) != "Cancelled")
      io_messages::error_message(message);
  }
}

}  // namespace

void mousemovement_dragplot() {
  DragState& s = drag();
  float x = 0.f, y = 0.f;
  if (g::MsgType == ui::MouseButDown) {
    if (g::Msg.value1 == 1) {
      ui::ipgunitsfromgrunits(g::Msg.gx, g::Msg.gy, x, y);
      if (strictly_in_view(x, y)) {
        // Release messages are switched on only for the length of a drag that began inside the
        // view.
        ui::wmessageenable(ui::MouseButUp, 1);
        s.dragging = true;
        s.lx = x;
        s.ly = y;
      }
    } else if (g::Msg.value1 == 3) {
      // The right button leaves drag mode: its menu entry can be chosen again and the one for the
      // normal mode is disabled.
      g::MoveMode = 0;
      ui::wcursorshape(ui::CursorNormal);
      ui::wmenusetstate(cmd::MoveNormal, ui::ItemEnabled, 0);
      ui::wmenusetstate(cmd::MoveDrag, ui::ItemEnabled, 1);
    }
  } else if (g::MsgType == ui::MouseButUp) {
    ui::wmessageenable(ui::MouseButUp, 0);
    s.dragging = false;
  } else if (g::MsgType == ui::MouseMove) {
    ui::ipgunitsfromgrunits(g::Msg.gx, g::Msg.gy, x, y);
    if (strictly_in_view(x, y) && s.dragging) {
      // The view follows at half the pointer's step. With the pointer going from 30 to 29, dx is
      // 0.5 and a view of 20 to 40 is asked to become 20.5 to 40.5. Both limits of an axis get the
      // same shift, so the scale is kept.
      const double dx = 0.5 * (static_cast<double>(s.lx) - x);
      const double dy = 0.5 * (static_cast<double>(s.ly) - y);
      tvar_graphics::move_view(g::ViewXmin + dx, g::ViewXmax + dx, g::ViewYmin + dy,
                               g::ViewYmax + dy);
      const std::string mode = string_utilities::rtrim(g::PlotMode);
      if (mode != "single" && mode != "multi")
        io_messages::fault_stop(
            "Fault /tvar_win_root/MouseMovement_DragPlot/026 operation not permited");
      tvar_graphics::plot_redraw();
    }
    // Updated on every move, also outside the view or without a drag. A pointer that leaves the
    // view and comes back therefore shifts it by its last step only, not by the whole way
    // travelled outside.
    s.lx = x;
    s.ly = y;
  }
}

void mousemovement_selexclreg() {
  BandState& s = band();
  if (g::MsgType == ui::MouseButDown) {
    if (g::Msg.value1 == 1) {
      ui::wmessageenable(ui::MouseButUp, 1);
      s.band = true;
      // The band starts with zero width; if no move follows, the release finds equal edges and
      // store_band keeps nothing.
      s.x1 = s.x2 = band_edge(g::Msg.gx, g::Msg.gy);
      band_rectangle(s.x1, s.x2);
      ui::igrplotmode2();
    } else if (g::Msg.value1 == 3) {
      // The right button ends the selection without storing a region.
      end_band_mode();
      ui::igrplotmode2();
    }
  } else if (g::MsgType == ui::MouseMove) {
    float x = 0.f, y = 0.f;
    detail::pointer_in_drawn_units(g::Msg.gx, g::Msg.gy, x, y);
    detail::show_pointer(x, y);
    if (s.band) {
      // The first call erases the old band and must still see the old x2; only then is the edge
      // moved and the new band drawn.
      band_rectangle(s.x1, s.x2);
      s.x2 = band_edge(g::Msg.gx, g::Msg.gy);
      band_rectangle(s.x1, s.x2);
      ui::igrplotmode2();
      ui::igrfillpattern(ui::FillOutline);
    }
  } else if (g::MsgType == ui::MouseButUp && g::Msg.value1 == 1 && s.band) {
    // The release position is not read: the band ends where the last move left it.
    end_band_mode();
    ui::igrfillpattern(ui::FillOutline);
    ui::igrplotmode2();
    store_band();
    const std::string mode = string_utilities::rtrim(g::PlotMode);
    if (mode != "single" && mode != "multi")
      io_messages::fault_stop(
          "Fault /tvar_win_root/MouseMovement_SelExclReg/028 mode invalid for this subroutine");
    // The picture is drawn again even when no region was stored.
    if (g::Prefs.IgnoreExclSides)
      tvar_graphics::plot_remake();
    else
      tvar_graphics::plot_redraw();
  }
}

}  // namespace tvar_mousebehavior
