// The mouse on the contour map (box zoom over abscissa and patterns, reset
// by the right button) and on the two 3-D pictures (drag to turn and tilt).

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;
namespace tg = tvar_graphics;

namespace {

// The contour handler's drag: first corner, last drawn corner (graphics
// units).
struct ContourDrag {
  bool dragging = false;
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
};
ContourDrag cdrag;

struct Drag3D {
  bool dragging = false;
  float x = 0.f, y = 0.f;
  bool turned = false;  // the surface was drawn as a draft during this drag
};
Drag3D drag3d;

// Pattern number of a pointer height: add 0.5 and cut the fraction.
int pattern_of(float p) { return static_cast<int>(p + 0.5f); }

void redraw_contour() {
  tg::plot_graph2dcontour(g::nperfiles, g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast);
}

void drawn_limits_back() {
  g::ViewXmin = g::DrawnXmin;
  g::ViewXmax = g::DrawnXmax;
  g::PatFirst = g::DrawnPatFirst;
  g::PatLast = g::DrawnPatLast;
}

void contour_reset() {
  if (string_utilities::rtrim(g::PlotMode) != "graph2dcontour")
    io_messages::fault_stop("Fault : /tvar_graphics/MouseMovement_graph2dcontour/013 Pattern: ");
  int status = 1;
  std::string message;
  tg::prep_zmatrix(g::DataXmin, g::DataXmax, 1, g::nperfiles, status, message);
  if (status != 0) {
    io_messages::error_message("ERROR: " + string_utilities::rtrim(message));
    // The matrix is still the one on screen: draw it with its own limits.
    drawn_limits_back();
  } else {
    g::ViewXmin = g::DataXmin;
    g::ViewXmax = g::DataXmax;
    g::PatFirst = 1;
    g::PatLast = g::nperfiles;
  }
  redraw_contour();
}

void contour_box_end() {
  ui::wmessageenable(ui::MouseButUp, 0);
  cdrag.dragging = false;
  ui::igrrectangle(cdrag.x0, cdrag.y0, cdrag.x1, cdrag.y1);  // erase the band
  ui::igrplotmode2();
  ui::igrrectangle(cdrag.x0, cdrag.y0, g::Msg.gx, g::Msg.gy);
  float x1 = 0.f, p1 = 0.f, x2 = 0.f, p2 = 0.f;
  ui::ipgunitsfromgrunits(cdrag.x0, cdrag.y0, x1, p1);
  ui::ipgunitsfromgrunits(g::Msg.gx, g::Msg.gy, x2, p2);
  ui::igrlinewidth(1.f);
  g::ViewXmin = std::min(x1, x2);
  g::ViewXmax = std::max(x1, x2);
  g::PatFirst = pattern_of(std::min(p1, p2));
  g::PatLast = pattern_of(std::max(p1, p2));
  if (std::fabs(x1 - x2) > 0.02f) {
    g::ViewXmin = std::max(g::ViewXmin, g::DrawnXmin);
    g::ViewXmax = std::min(g::ViewXmax, g::DrawnXmax);
    g::PatFirst = std::max(g::PatFirst, 1);
    g::PatLast = std::min(g::PatLast, g::nperfiles);
    int status = 1;
    std::string message;
    tg::prep_zmatrix(g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast, status, message);
    if (status != 0) {
      io_messages::error_message("ERROR: " + text_model::cut(message, 100));
      drawn_limits_back();
    }
  } else {
    drawn_limits_back();
  }
  redraw_contour();
}

void contour_move() {
  float x = 0.f, p = 0.f;
  ui::ipgunitsfromgrunits(g::Msg.gx, g::Msg.gy, x, p);
  if (x < g::DrawnXmin || x > g::DrawnXmax || p < 1.f || p > static_cast<float>(g::nperfiles)) {
    ui::windowoutstatusbar(3, " ");
    ui::windowoutstatusbar(4, " ");
  } else {
    ui::windowoutstatusbar(3, string_utilities::rtrim(" X= " + fortran_io::edit_f(x, 10, 2)));
    ui::windowoutstatusbar(
        4, string_utilities::rtrim(" Pattern: " + fortran_io::edit_i(pattern_of(p), 3)));
  }
  if (cdrag.dragging) {
    ui::igrrectangle(cdrag.x0, cdrag.y0, cdrag.x1, cdrag.y1);
    ui::igrrectangle(cdrag.x0, cdrag.y0, g::Msg.gx, g::Msg.gy);
    cdrag.x1 = g::Msg.gx;
    cdrag.y1 = g::Msg.gy;
  }
}

std::string angle_text(const char* label, float v) {
  return string_utilities::rtrim(std::string(label) + fortran_io::edit_f(v, 8, 2));
}

}  // namespace

void mousemovement_graph2dcontour() {
  if (g::MsgType == ui::MouseButDown) {
    if (g::Msg.value1 == 1) {
      ui::wmessageenable(ui::MouseButUp, 1);
      cdrag.dragging = true;
      ui::igrlinewidth(2.f);
      ui::igrcolour("Yellow");
      ui::igrplotmode2(3);
      ui::igrfillpattern(ui::FillOutline);
      cdrag.x0 = cdrag.x1 = g::Msg.gx;
      cdrag.y0 = cdrag.y1 = g::Msg.gy;
      ui::igrrectangle(cdrag.x0, cdrag.y0, cdrag.x1, cdrag.y1);
    } else if (g::Msg.value1 == 3) {
      contour_reset();
    }
  } else if (g::MsgType == ui::MouseButUp) {
    if (g::Msg.value1 == 1 && cdrag.dragging) contour_box_end();
  } else if (g::MsgType == ui::MouseMove) {
    contour_move();
  }
}

void mousemovement_graph3d() {
  if (g::MsgType == ui::MouseButDown) {
    ui::wmessageenable(ui::MouseButUp, 1);
    drag3d = {true, g::Msg.gx, g::Msg.gy, false};
  } else if (g::MsgType == ui::MouseButUp) {
    ui::wmessageenable(ui::MouseButUp, 0);
    drag3d.dragging = false;
    // The hand has stopped: the surface in full where the drag left it.
    if (drag3d.turned && string_utilities::rtrim(g::PlotMode) == "graph3dsurf")
      tg::plot_graph3dsurf(g::ViewRotation, g::ViewElevation);
    drag3d.turned = false;
  } else if (g::MsgType == ui::MouseMove && drag3d.dragging) {
    // One degree per pointer move; an unchanged coordinate counts as a
    // decrease. Moves that piled up while a frame was drawn come merged into
    // one message that counts them, and each of them turns the picture, in
    // the direction the pointer went since the last handled one: a drag
    // turns as far however fast its frames are drawn.
    const bool right = g::Msg.gx > drag3d.x, up = g::Msg.gy > drag3d.y;
    for (int k = 0; k < std::max(g::Msg.moves, 1); ++k) {
      if (right) {
        if (g::ViewRotation < 180.f) g::ViewRotation += 1.f;
      } else if (g::ViewRotation > -180.f) {
        g::ViewRotation -= 1.f;
      }
      if (up) {
        if (g::ViewElevation < 45.f) g::ViewElevation += 1.f;
      } else if (g::ViewElevation > 0.f) {
        g::ViewElevation -= 1.f;
      }
    }
    ui::windowoutstatusbar(3, angle_text(" Rotation : ", g::ViewRotation));
    ui::windowoutstatusbar(4, angle_text(" Elevation : ", g::ViewElevation));
    drag3d.x = g::Msg.gx;
    drag3d.y = g::Msg.gy;
    const std::string mode = string_utilities::rtrim(g::PlotMode);
    if (mode == "graph3d")
      tg::plot_data_3d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::DataYmin, g::DataYmax,
                       g::ViewRotation, g::ViewElevation);
    else if (mode == "graph3dsurf") {
      tg::plot_graph3dsurf(g::ViewRotation, g::ViewElevation, true);
      drag3d.turned = true;
    }
  }
}

}  // namespace tvar_mousebehavior
