// Move modes 1 and 2 of the 2-D plot: dragging the view with the left
// button, and marking an X band that becomes an excluded region.

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_mousebehavior_internal.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_mousebehavior {

using namespace tvar_param_global;

namespace {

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

bool strictly_in_view(float x, float y) {
  return ViewXmin < x && x < ViewXmax && ViewYmin < y && y < ViewYmax;
}

// The plot frame in graphics units.
float frame_left() { return DrawArea[0] + PlotFrame[0] * (DrawArea[2] - DrawArea[0]); }
float frame_right() { return DrawArea[0] + PlotFrame[2] * (DrawArea[2] - DrawArea[0]); }
float frame_bottom() { return DrawArea[1] + PlotFrame[1] * (DrawArea[3] - DrawArea[1]); }
float frame_top() { return DrawArea[1] + PlotFrame[3] * (DrawArea[3] - DrawArea[1]); }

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
  } else if (x < DrawnXmin) {
    edge = frame_left();
  }
  if (x > DrawnXmax) edge = frame_right();
  return edge;
}

void band_rectangle(float x1, float x2) {
  ui::igrselect(1, 0);
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrfillpattern(2, 3, 1);
  ui::igrrectangle(x1, frame_bottom(), x2, frame_top());
}

void end_band_mode() {
  band().band = false;
  ui::wmenusetstate(40110, 1, 1);
  ui::wmessageenable(ui::MouseButUp, 0);
  MoveMode = 0;
}

void store_band() {
  BandState& s = band();
  float x1 = 0.f, x2 = 0.f, y = 0.f;
  ui::ipgunitsfromgrunits(s.x1, 400.f, x1, y);
  ui::ipgunitsfromgrunits(s.x2, 400.f, x2, y);
  // A click (a band under one pixel wide) marks nothing: it would only use
  // up one of the ten places with an empty region.
  if (std::fabs(s.x2 - s.x1) < detail::pixel_width()) return;
  if (nperfiles == 1) {
    typeadd& a = ProfileAdd[1];
    if (a.NExclReg < MaxExclRegions) {
      const auto k = static_cast<std::size_t>(std::max(a.NExclReg, 0));
      a.ExclRegMin[k] = std::min(x1, x2);
      a.ExclRegMax[k] = std::max(x1, x2);
      a.NExclReg = static_cast<int>(k) + 1;
    } else {
      io_messages::error_message("Profile No " + trim(a.FileName) +
                                 "has too much number of Excluded Regions");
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
    if (status != 0 && trim(message) != "Cancelled") io_messages::error_message(message);
  }
}

}  // namespace

void mousemovement_dragplot() {
  DragState& s = drag();
  float x = 0.f, y = 0.f;
  if (MsgType == ui::MouseButDown) {
    if (Msg.value1 == 1) {
      ui::ipgunitsfromgrunits(Msg.gx, Msg.gy, x, y);
      if (strictly_in_view(x, y)) {
        ui::wmessageenable(ui::MouseButUp, 1);
        s.dragging = true;
        s.lx = x;
        s.ly = y;
      }
    } else if (Msg.value1 == 3) {
      MoveMode = 0;
      ui::wcursorshape(0);
      ui::wmenusetstate(40113, 1, 0);
      ui::wmenusetstate(40105, 1, 1);
    }
  } else if (MsgType == ui::MouseButUp) {
    ui::wmessageenable(ui::MouseButUp, 0);
    s.dragging = false;
  } else if (MsgType == ui::MouseMove) {
    ui::ipgunitsfromgrunits(Msg.gx, Msg.gy, x, y);
    if (strictly_in_view(x, y) && s.dragging) {
      const float dx = 0.5f * (s.lx - x), dy = 0.5f * (s.ly - y);
      ViewXmin += dx;
      ViewXmax += dx;
      ViewYmin += dy;
      ViewYmax += dy;
      const std::string mode = trim(PlotMode);
      if (mode != "single" && mode != "multi")
        io_messages::fault_stop(
            "Fault /tvar_win_root/MouseMovement_DragPlot/026 operation not permited");
      tvar_graphics::plot_redraw();
    }
    s.lx = x;
    s.ly = y;
  }
}

void mousemovement_selexclreg() {
  BandState& s = band();
  if (MsgType == ui::MouseButDown) {
    if (Msg.value1 == 1) {
      ui::wmessageenable(ui::MouseButUp, 1);
      s.band = true;
      s.x1 = s.x2 = band_edge(Msg.gx, Msg.gy);
      band_rectangle(s.x1, s.x2);
      ui::igrplotmode2();
    } else if (Msg.value1 == 3) {
      end_band_mode();
      ui::igrplotmode2();
    }
  } else if (MsgType == ui::MouseMove) {
    float x = 0.f, y = 0.f;
    detail::pointer_in_drawn_units(Msg.gx, Msg.gy, x, y);
    detail::show_pointer(x, y);
    if (s.band) {
      band_rectangle(s.x1, s.x2);
      s.x2 = band_edge(Msg.gx, Msg.gy);
      band_rectangle(s.x1, s.x2);
      ui::igrplotmode2();
      ui::igrfillpattern(ui::FillOutline);
    }
  } else if (MsgType == ui::MouseButUp && Msg.value1 == 1 && s.band) {
    end_band_mode();
    ui::igrfillpattern(ui::FillOutline);
    ui::igrplotmode2();
    store_band();
    const std::string mode = trim(PlotMode);
    if (mode != "single" && mode != "multi")
      io_messages::fault_stop(
          "Fault /tvar_win_root/MouseMovement_SelExclReg/028 mode invalid for this subroutine");
    if (Prefs.IgnoreExclSides)
      tvar_graphics::plot_remake();
    else
      tvar_graphics::plot_redraw();
  }
}

}  // namespace tvar_mousebehavior
