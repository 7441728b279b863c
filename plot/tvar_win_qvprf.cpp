// The quick-view window: a directory of profile files browsed one at a time
// in the scratch slot, zoomed with a rubber band, and handed over to the
// main window.

#include "plot/tvar_win_qvprf.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/io_messages.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_win_qvprf {

namespace g = tvar_param_global;
namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace op = tvar_oper_profiles;

namespace {

constexpr int MaxListed = 50;

FileSearch& search() {
  static FileSearch s;
  return s;
}

struct Readers {
  PrfReader read_prf = nullptr;
  XspaceCheck xspace_check = nullptr;
};
Readers& readers() {
  static Readers r;
  return r;
}

// The rubber band of the zoom: its fixed corner and its moving one.
struct Band {
  bool dragging = false;
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
};
Band band;

void draw_band() {
  ui::igrselect(1, g::QvWindow);
  ui::igrcolour("Yellow");
  ui::igrplotmode2(3);
  ui::igrfillpattern(ui::FillOutline);
  ui::igrrectangle(band.x0, band.y0, band.x1, band.y1);
  ui::igrplotmode2();
}

void set_file_buttons(bool prev, bool next, bool transfer) {
  ui::wmenusetstate(cmd::QuickViewPrevious, ui::ItemEnabled, prev ? 1 : 0);
  ui::wmenusetstate(cmd::QuickViewNext, ui::ItemEnabled, next ? 1 : 0);
  ui::wmenusetstate(cmd::QuickViewToMain, ui::ItemEnabled, transfer ? 1 : 0);
}

// Reads `name` of the searched folder into the scratch slot, under its
// whole path; false with the reason otherwise (a path the file system
// cannot take is refused unread).
bool read_scratch(const std::string& name, std::string& message) {
  const std::string path = search().directory + g::PathSep + name;
  message = whole_files::name_refusal(path);
  if (!message.empty()) return false;
  int ierr = 1;
  message = "no reader of profile files";
  if (readers().read_prf)
    readers().read_prf(path, g::ProfileBas[g::QuickViewSlot], g::ProfileAdd[g::QuickViewSlot], ierr,
                       message);
  return ierr == 0;
}

// The counter of the file at the arrows, "( I / N )": I and N two characters
// wide, right-justified, so that a one-digit number keeps its leading blank;
// right after a search the first file's I is a bare "1".
std::string counter(int i, int n, bool after_search) {
  const std::string shown = after_search ? "1" : fortran_io::edit_i(i, 2);
  return "( " + shown + " / " + fortran_io::edit_i(n, 2) + " )";
}

// Whether the file at the arrows read when it was shown: only then does the
// scratch slot hold it, to be zoomed, redrawn and handed over.
bool& shown_read() {
  static bool read = false;
  return read;
}

// Shows the file at the arrows; `after_search` right after a search.
void show_file(bool after_search = false) {
  std::string message;
  const std::string& name = search().files[static_cast<std::size_t>(search().index - 1)];
  shown_read() = read_scratch(name, message);
  ui::windowselect(g::QvWindow);
  const g::typeadd& a = g::ProfileAdd[g::QuickViewSlot];
  // The name and the counter are those of the file at the arrows, also when
  // it no longer reads (it was replaced since the search).
  const std::string shown = shown_read() ? string_utilities::rtrim(a.DirName) + g::PathSep +
                                               string_utilities::rtrim(a.FileName)
                                         : string_utilities::rtrim(search().directory) +
                                               g::PathSep + string_utilities::rtrim(name);
  ui::windowoutstatusbar(1, shown);
  ui::windowoutstatusbar(2, counter(search().index, search().count, after_search));
  ui::wmenusetstate(cmd::QuickViewToMain, ui::ItemEnabled, shown_read() ? 1 : 0);
  if (!shown_read()) {
    band.dragging = false;
    ui::wmessageenable(ui::MouseButUp, 0);
    ui::windowoutstatusbar(3, " ");
    ui::windowoutstatusbar(4, " ");
    graph_qvprf_empty();
    io_messages::error_message("Cannot read the file " + string_utilities::rtrim(name) + "\r" +
                               string_utilities::rtrim(message));
    return;
  }
  const g::typebas& b = g::ProfileBas[g::QuickViewSlot];
  g::QvDataXmin = b.xmin;
  g::QvDataXmax = b.xmax;
  g::QvDataYmin = b.ymin;
  g::QvDataYmax = b.ymax;
  g::QvYminDiff = g::QvDataYmin - 0.2f * (g::QvDataYmax - g::QvDataYmin);
  g::QvViewXmin = g::QvDataXmin;
  g::QvViewXmax = g::QvDataXmax;
  g::QvViewYmin = g::QvYminDiff;
  g::QvViewYmax = g::QvDataYmax;
  graph_qvprf(g::QvDataXmin, g::QvDataXmax, g::QvYminDiff, g::QvDataYmax);
}

void choose_directory() {
  std::string dir = " ";
  ui::wselectdir(8, dir, "Select Directory to Search");
  if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) return;
  // The folder chosen, whole; one the file system cannot take is refused
  // with the reason, before anything in it is looked at.
  search().directory = dir;
  search().bad_files.clear();
  if (const std::string why = whole_files::name_refusal(dir, "folder"); !why.empty()) {
    search().count = 0;
    set_file_buttons(false, false, false);
    io_messages::error_message(why);
    return;
  }
  search().count = ui::iosdircount(search().directory, "*.prf");
  if (search().count == 0) {
    set_file_buttons(false, false, false);
    io_messages::error_message("No PRF file in the selected directory");
    return;
  }
  std::vector<std::string> names;
  int listed = 0;
  ui::iosdirlist(search().directory, "*.prf", names, MaxListed, listed);
  search().count = 0;
  search().files.clear();
  ui::wdialogload(dlg::quick_view_progress::Id);
  ui::wdialograngeprogressbar(dlg::quick_view_progress::Progress, 1, listed);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  for (int k = 1; k <= listed; ++k) {
    ui::wdialogputprogressbar(dlg::quick_view_progress::Progress, k);
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    std::string message;
    if (read_scratch(name, message)) {
      search().files.push_back(name);
      ++search().count;
    } else {
      search().bad_files =
          string_utilities::rtrim(search().bad_files) + "\r" + string_utilities::rtrim(name);
    }
  }
  ui::wdialogselect(dlg::quick_view_progress::Id);
  ui::wdialogunload();
  ui::igrselect(1, g::QvWindow);
  ui::wbitmapput(g::QvBitmap, 0, 0);
  if (search().count < listed) {
    // Every name whole: a name cut would be another file's.
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                    "Unknown format files:\r" + search().bad_files, "Attention");
  }
  if (search().count == 0) {
    set_file_buttons(false, false, false);
    io_messages::error_message("No valid PRF file in the selected directory");
    return;
  }
  search().index = 1;
  set_file_buttons(false, search().count > 1, true);
  show_file(true);
  ui::wmessageenable(ui::MouseMove, 1);
  ui::wmessageenable(ui::MouseButDown, 1);
  ui::wmessageenable(ui::MouseButUp, 0);
}

void transfer() {
  const std::string mode = string_utilities::rtrim(g::PlotMode);
  if (mode != "single" && mode != "multi" && mode != "none") {
    ui::wmessagebox(ui::box::Ok, ui::icon::Stop, 1,
                    "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror "
                    "fitting",
                    "Warning");
    return;
  }
  if (!g::PRFloaded && g::nperfiles >= g::MaxProfiles) {
    io_messages::error_message("The maximum number of profiles has been attained!");
    return;
  }
  // The x-space check converts a copy: the scratch slot keeps the file as
  // read, with the ranges the preview shows.
  g::typebas bas;
  g::typeadd add;
  op::copy_typebas(g::ProfileBas[g::QuickViewSlot], bas);
  op::copy_typeadd(g::ProfileAdd[g::QuickViewSlot], add);
  ui::windowselect(0);
  int ierr = 0;
  std::string message;
  if (readers().xspace_check) readers().xspace_check(bas, add, ierr, message);
  ui::windowselect(g::QvWindow);
  if (ierr != 0) {
    io_messages::error_message(message);
    return;
  }
  if (!g::PRFloaded) {
    g::PRFloaded = true;
    ++g::nperfiles;
    g::ProfilePRFactive = g::nperfiles;
    op::copy_typebas(bas, g::ProfileBas[static_cast<std::size_t>(g::nperfiles)]);
    op::copy_typeadd(add, g::ProfileAdd[static_cast<std::size_t>(g::nperfiles)]);
    tvar_graphics::plot_remake();
    ui::windowselect(g::QvWindow);
    return;
  }
  if (g::ProfilePRFactive == 0) io_messages::fault_stop("Fault /tvar_win_qvprf/ihand_winqvprf/20");
  std::string name = string_utilities::rtrim(
      g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)].FileName);
  ui::wmessagebox(ui::box::YesNo, ui::icon::Exclamation, 2,
                  "The main window contain a PRF profile:\r\r" + name +
                      "\r\rDo you want overwrite this profile?",
                  "Warning");
  if (ui::winfodialog(ui::ExitButton) != ui::ExitYes) return;
  op::copy_typebas(bas, g::ProfileBas[static_cast<std::size_t>(g::ProfilePRFactive)]);
  op::copy_typeadd(add, g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)]);
  tvar_graphics::plot_remake();
  ui::windowselect(g::QvWindow);
}

void close_window() {
  ui::windowselect(0);
  ui::wmenusetstate(cmd::QuickViewPrf, ui::ItemEnabled, 1);
  ui::windowclosechild(g::QvWindow);
  g::QvOpen = false;
  band.dragging = false;
}

// The pointer in data units of the last preview.
void pointer_data(float gx, float gy, float& px, float& py) {
  ui::ipgarea(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::ipgunits(g::QvDrawnXmin, g::QvDrawnYmin, g::QvDrawnXmax, g::QvDrawnYmax);
  ui::ipgunitsfromgrunits(gx, gy, px, py);
}

void mouse_move() {
  float px = 0.f, py = 0.f;
  pointer_data(g::Msg.gx, g::Msg.gy, px, py);
  ui::windowselect(g::QvWindow);
  if (px >= g::QvDrawnXmin && px <= g::QvDrawnXmax && py >= g::QvDrawnYmin &&
      py <= g::QvDrawnYmax) {
    ui::windowoutstatusbar(3, "X= " + string_utilities::rtrim(fortran_io::edit_f(px, 10, 2)));
    ui::windowoutstatusbar(4, "Y= " + string_utilities::rtrim(fortran_io::edit_f(py, 12, 1)));
  } else {
    ui::windowoutstatusbar(3, " ");
    ui::windowoutstatusbar(4, " ");
  }
  if (band.dragging) {
    draw_band();
    band.x1 = g::Msg.gx;
    band.y1 = g::Msg.gy;
    draw_band();
  }
}

void button_up() {
  if (!band.dragging) return;
  band.dragging = false;
  ui::wmessageenable(ui::MouseButUp, 0);
  draw_band();
  float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
  pointer_data(band.x0, band.y0, x1, y1);
  pointer_data(band.x1, band.y1, x2, y2);
  // A band needs a width and a height: a flat one would give a preview of
  // no height.
  float min_height = 0.001f * std::fabs(g::QvDrawnYmax - g::QvDrawnYmin);
  if (std::fabs(x1 - x2) > 0.02f && std::fabs(y1 - y2) > min_height) {
    g::QvViewXmin = std::min(x1, x2);
    g::QvViewXmax = std::max(x1, x2);
    g::QvViewYmin = std::min(y1, y2);
    g::QvViewYmax = std::max(y1, y2);
  } else {
    g::QvViewXmin = g::QvDrawnXmin;
    g::QvViewXmax = g::QvDrawnXmax;
    g::QvViewYmin = g::QvDrawnYmin;
    g::QvViewYmax = g::QvDrawnYmax;
  }
  graph_qvprf(g::QvViewXmin, g::QvViewXmax, g::QvViewYmin, g::QvViewYmax);
}

}  // namespace

void install_readers(PrfReader read, XspaceCheck check) { readers() = {read, check}; }
PrfReader prf_reader() { return readers().read_prf; }
const FileSearch& file_search() { return search(); }
void set_file_search(FileSearch s) {
  // As a search leaves it: the file at the arrows read.
  shown_read() = s.count > 0;
  search() = std::move(s);
}

void quickview_prf() {
  ui::windowopenchild2(g::QvWindow, 39, ui::DefaultPosition, ui::DefaultPosition, 400, 300, 0,
                       {resource_table::ToolbarQuickView, 0, 0, 0}, "Quick View PRF Window");
  ui::windowselect(g::QvWindow);
  // The file and its counter, then the pointer's X and Y.
  ui::windowstatusbarparts({8000, 2000, 2500, -1});
  set_file_buttons(false, false, false);
  band.dragging = false;
  graph_qvprf_initwin();
}

void ihand_winqvprf() {
  ui::windowselect(g::QvWindow);
  ui::igrselect(1, g::QvWindow);
  switch (g::MsgType) {
    case ui::CommandMsg:
      switch (g::Msg.value1) {
        case cmd::QuickViewFolder:
          choose_directory();
          break;
        case cmd::QuickViewPrevious:
          if (search().index <= 1) break;
          ui::wmenusetstate(cmd::QuickViewNext, ui::ItemEnabled, 1);
          --search().index;
          ui::wmenusetstate(cmd::QuickViewPrevious, ui::ItemEnabled, search().index == 1 ? 0 : 1);
          show_file();
          break;
        case cmd::QuickViewNext:
          if (search().index >= search().count) break;
          ui::wmenusetstate(cmd::QuickViewPrevious, ui::ItemEnabled, 1);
          ++search().index;
          ui::wmenusetstate(cmd::QuickViewNext, ui::ItemEnabled,
                            search().index == search().count ? 0 : 1);
          show_file();
          break;
        case cmd::QuickViewToMain:
          if (search().count > 0 && shown_read()) transfer();
          break;
        case cmd::QuickViewClose:
          close_window();
          break;
        default:
          break;
      }
      break;
    case ui::MouseButDown:
      if (search().count == 0 || !shown_read()) break;
      if (g::Msg.value1 == 1) {
        ui::wmessageenable(ui::MouseButUp, 1);
        band = {true, g::Msg.gx, g::Msg.gy, g::Msg.gx, g::Msg.gy};
        draw_band();
      } else if (g::Msg.value1 == 3) {
        g::QvViewXmin = g::QvDataXmin;
        g::QvViewXmax = g::QvDataXmax;
        g::QvViewYmin = g::QvYminDiff;
        g::QvViewYmax = g::QvDataYmax;
        graph_qvprf(g::QvDataXmin, g::QvDataXmax, g::QvYminDiff, g::QvDataYmax);
      }
      break;
    case ui::MouseMove:
      if (search().count > 0 && shown_read()) mouse_move();
      break;
    case ui::MouseButUp:
      if (g::Msg.value1 == 1) button_up();
      break;
    case ui::Expose:
      ui::wbitmapput(g::QvBitmap, 0, 0);
      break;
    case ui::Resize:
      if (search().count != 0 && shown_read()) {
        graph_qvprf(g::QvViewXmin, g::QvViewXmax, g::QvViewYmin, g::QvViewYmax);
      } else if (search().count != 0) {
        graph_qvprf_empty();
      } else {
        graph_qvprf_initwin();
      }
      break;
    case ui::CloseRequest:
      if (string_utilities::rtrim(g::PlotMode) == "none") {
        ui::wmessageenable(ui::MouseMove, 0);
        ui::wmessageenable(ui::MouseButDown, 0);
        ui::wmessageenable(ui::MouseButUp, 0);
      }
      close_window();
      break;
    default:
      break;
  }
}

}  // namespace tvar_win_qvprf
