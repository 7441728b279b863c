// The root window's handler: the command table of the menus and toolbars,
// the mouse routing by plot mode and move mode, the view buttons, and the
// window messages.

#include "app/tvar_win_root.h"

#include <algorithm>

#include "app/tvar_preferences.h"
#include "app/tvar_win_root_internal.h"
#include "operations/search_points.h"
#include "operations/tvar_dialogs.h"
#include "operations/tvar_math.h"
#include "patterns/tvar_io_files.h"
#include "patterns/tvar_xspace.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_win_qvprf.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/build_variant.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"

namespace tvar_win_root {

using namespace tvar_param_global;
namespace ti = tvar_initialize;
namespace tg = tvar_graphics;

namespace {

// The handler's own state between calls.
int status = 0;
std::string message;    // 500
std::string file_name;  // 250
int graphical = 0;
std::vector<int> SelectedProfiles;  // one flag per loaded profile

enum class Replot { None, Rebuild, Redraw };

// Shows a failed result unless the user cancelled; true when it succeeded.
bool result_rule() {
  if (status == 0) return true;
  std::string m = trim(fit(message, 500));
  if (m != "Cancelled") io_messages::error_message(m);
  return false;
}

void replot(Replot r) {
  if (r == Replot::Rebuild) tg::plot_remake();
  if (r == Replot::Redraw) tg::plot_redraw();
}

// Runs an operation with a status and a message, applies the result rule,
// then re-plots: always, or only when it succeeded.
template <class Op>
bool with_result(Op op, Replot r, bool always) {
  status = 0;
  message.clear();
  op(status, message);
  bool ok = result_rule();
  if (ok || always) replot(r);
  return ok;
}

bool mode_is(std::initializer_list<const char*> names) {
  const std::string m = trim(PlotMode);
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return m == n; });
}

void exit_program() {
  ui::wmessagebox(3, 2, 2, "Are you sure?", "Exit");
  if (ui::winfodialog(4) == 2) return;
  tvar_io_files::save_menulistfile();
  ui::windowclose();
  ui::program_stop(0);
}

void show_angles() {
  auto angle = [](const char* label, float v) {
    std::string field = fortran_io::edit_f(v, 8, 2);
    return trim(std::string(label) + field);
  };
  ui::windowoutstatusbar(3, angle(" Rotation : ", ViewRotation));
  ui::windowoutstatusbar(4, angle(" Elevation : ", ViewElevation));
}

void copy_profile() {
  int n = nperfiles;
  if (n >= MaxProfiles) {
    // The quick-view slot after the table's last slot is never a profile.
    io_messages::error_message("The maximum number of profiles has been attained!");
    return;
  }
  tvar_oper_profiles::flush_typebas(ProfileBas[n + 1]);
  tvar_oper_profiles::flush_typeadd(ProfileAdd[n + 1]);
  tvar_oper_profiles::copy_typebas(ProfileBas[1], ProfileBas[n + 1]);
  tvar_oper_profiles::copy_typeadd(ProfileAdd[1], ProfileAdd[n + 1]);
  ProfileBas[n + 1].title = fit("Copy of " + trim(ProfileAdd[1].FileName), 80);
  ProfileAdd[n + 1].FileName = "<copy>";
  ProfileAdd[n + 1].ProfKind = "COPY";
  nperfiles = n + 1;
  tg::plot_remake();
}

// The file dialog of a File-menu command; true when it ended with OK.
bool choose_file(const std::string& filter, const std::string& title) {
  file_name.clear();
  ui::wselectfile2(filter, 40, file_name, title);
  return ui::winfodialog(4) == 1;
}

void reallocate_selected() {
  SelectedProfiles.assign(static_cast<std::size_t>(std::max(nperfiles, 0)), 0);
}

// Offset/align and the two scalings share their steps.
template <class Dialog>
void graphical_operation(Dialog dialog, int move_mode, const char* prompt) {
  reallocate_selected();
  status = 0;
  message.clear();
  dialog(graphical, SelectedProfiles, status, message);
  if (result_rule() && graphical != 0) {
    MoveMode = move_mode;
    if (prompt) ui::windowoutstatusbar(1, prompt);
  }
  tg::plot_redraw();
}

void convert_to(const char* target, bool check_mixed) {
  if (check_mixed && MixedScatVar) {
    io_messages::error_message(
        "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of "
        "origin.");
    return;
  }
  status = 0;
  message.clear();
  tvar_xspace::convert_allxspaceto(target, status, message);
  if (status != 0) io_messages::error_message(trim(fit(message, 500)));
  tg::plot_remake();
}

void graph_from_zmatrix(int first, int last) {
  status = 0;
  message.clear();
  tg::prep_zmatrix(ViewXmin, ViewXmax, first, last, status, message);
  if (status != 0) io_messages::error_message("ERROR: " + fit(message, 500));
}

void refinement_run() {
  // The control and data files are chosen before the table is touched, so
  // that a cancel keeps the loaded profiles.
  status = 1;
  message.clear();
  tvar_dialogs::run_mondrake(status, message);
  if (status != 0) {
    if (trim(message) == "Cancelled") return;
    io_messages::error_message("Error loading PRF file ...");
  } else {
    ti::set_mode_single();
    PRFloaded = true;
    tvar_xspace::check_xspace(ProfileBas[1], ProfileAdd[1], status, message);
    if (status != 0) {
      io_messages::error_message(fit(message, 500));
      ti::set_mode_none();
      PRFloaded = false;
    }
  }
  tg::plot_remake();
}

void hkl_gen() {
  status = 0;
  message.clear();
  tvar_win_hklgen::hklgen_validspgr(status, message);
  if (!result_rule()) return;
  if (HklDlgLoaded) return;
  NHklRefl = 0;
  ti::set_mode_calculation(4);
  ui::wdialogload(156);
  tvar_win_hklgen::hklgen_initvalues();
  tvar_win_hklgen::hklgen_configdialog();
  tvar_win_hklgen::hklgen_putdialogvalues();
  ui::wdialogshow(-1, -1, 0, 2);
  HklDlgLoaded = true;
}

void about() {
  ui::wdialogload(103);
  ui::wdialogputstring(1230, fit(ProgName, 30));
  ui::wdialogputstring(1231, fit(Version + VersionDate, 60));
  ui::wdialogputimage(1288, 2001, 2);
  ui::wdialogshow(-1, -1, 0, 1);
  ui::wdialogunload();
}

// The eight view buttons of toolbar 30104.
void view_button(int id) {
  const float w = ViewXmax - ViewXmin;
  const float h = ViewYmax - ViewYmin;
  const float tenth = 0.1f * w, x20 = 0.05f * w, y20 = 0.05f * h;
  bool horizontal = true;
  switch (id) {
    case 40133:
      ViewXmin = DataXmin;
      ViewXmax = DataXmin + w;
      break;
    case 40106:
      ViewXmin = ViewXmin - tenth;
      ViewXmax = ViewXmax - tenth;
      break;
    case 40109:
      ViewXmin = ViewXmin + tenth;
      ViewXmax = ViewXmax + tenth;
      break;
    case 40116:
      ViewXmin = DataXmax - w;
      ViewXmax = DataXmax;
      break;
    case 40118:
      ViewYmin = ViewYmin - y20;
      ViewYmax = ViewYmax - y20;
      horizontal = false;
      break;
    case 40119:
      ViewYmin = ViewYmin + y20;
      ViewYmax = ViewYmax + y20;
      horizontal = false;
      break;
    case 40136:
      ViewXmin = ViewXmin - x20;
      ViewXmax = ViewXmax + x20;
      horizontal = false;
      break;
    case 40137:
      ViewXmin = ViewXmin + x20;
      ViewXmax = ViewXmax - x20;
      horizontal = false;
      break;
    default:
      return;
  }
  if (!mode_is({"single", "multi", "calculation"}))
    io_messages::fault_stop(horizontal
                                ? "/Fault: /tvar_win_root/ihand_winroot/035 Op. not permitted"
                                : "/Fault: /tvar_win_root/ihand_winroot/035 Op. not permited");
  tg::plot_redraw();
}

void command(int id) {
  const bool earlier = build_variant::earlier;
  switch (id) {
    // ---- File
    case 40014:
      tvar_io_files::open_data_file(" ");
      tg::plot_remake();
      break;
    case 40016:
      if (choose_file("Input PRF File (*.prf)|*.prf|", "Select PRF files to open"))
        tvar_io_files::open_prf_file(file_name);
      tg::plot_remake();
      break;
    case 40015:
      tvar_io_files::open_buf_file(" ");
      tg::plot_remake();
      break;
    case 40157:
      if (choose_file("Input RawData File (*.3T2)|*.3t2|", "Select RawData file to open"))
        tvar_io_files::open_rawdata_file(file_name);
      tg::plot_remake();
      break;
    case 40009:
      tvar_io_files::save_buf_file();
      break;
    case 40044:
      tg::exporttofile();
      break;
    case 40030:
      ui::wmenusetstate(40030, 1, 0);
      tvar_win_qvprf::quickview_prf();
      QvOpen = true;
      break;
    case 40122:
      tg::print_graph();
      break;
    case 40019:
      ti::init_val();
      ti::set_mode_none();
      tg::plot_graphinit();
      break;
    case 40038:
    case 40067:
    case 40068:
    case 40069:
    case 40070: {
      if (!mode_is({"none", "single", "multi"})) break;
      int entry = id == 40038 ? 1 : id - 40067 + 2;
      tvar_io_files::menuitemfileopen(fit(RecentFiles[entry - 1], 200));
      tg::plot_remake();
      break;
    }
    case 40005:
      exit_program();
      break;

    // ---- Plot
    case 40021:
      tg::calcfocus();
      if (!mode_is({"single", "multi", "calculation"}))
        io_messages::fault_stop("Fault: tvar_win_root/ihand_win_root/017 focus no permited");
      tg::plot_redraw();
      break;
    case 40111:
      ShowTarget = !ShowTarget;
      ui::wmenusetstate(40111, 2, ShowTarget ? 1 : 0);
      tg::plot_redraw();
      break;
    case 40027:
      ti::set_mode_multi();
      tg::plot_graph2d(nperfiles, ViewXmin, ViewXmax, ViewYmin, ViewYmax);
      break;
    case 40028:
      ti::set_mode_graph3d();
      ViewRotation = 0.0f;
      ViewElevation = 22.0f;
      tg::plot_data_3d(nperfiles, DataXmin, DataXmax, DataYmin, DataYmax, ViewRotation,
                       ViewElevation);
      show_angles();
      break;
    case 40031:
      graph_from_zmatrix(PatFirst, PatLast);
      if (status != 0) break;
      ti::set_mode_graph2dcontour();
      tg::plot_graph2dcontour(nperfiles, ViewXmin, ViewXmax, PatFirst, PatLast);
      break;
    case 40125:
      graph_from_zmatrix(1, nperfiles);
      if (status != 0) break;
      ti::set_mode_graph3dsurf();
      ViewRotation = 0.0f;
      ViewElevation = 22.0f;
      tg::plot_graph3dsurf(ViewRotation, ViewElevation);
      show_angles();
      break;
    case 40022:
      graph_from_zmatrix(1, nperfiles);
      if (status != 0) break;
      tvar_3dmodel::model3d_main();
      break;

    // ---- Profiles
    case 40141:
      with_result(tvar_dialogs::shift_profiles, Replot::Rebuild, false);
      break;
    case 40149:
      graphical_operation(tvar_dialogs::offset_align_profiles, 3, nullptr);
      break;
    case 40124:
      graphical_operation(tvar_dialogs::scalingx_profiles, 5,
                          "Select pivot reference point to scaling X");
      break;
    case 40115:
      graphical_operation(tvar_dialogs::scalingy_profiles, 4,
                          "Select pivot reference point to scaling Y");
      break;
    case 40026:
      with_result(tvar_dialogs::normalize_profiles, Replot::Rebuild, false);
      break;
    case 40102:
      if (!earlier) copy_profile();
      break;
    case 40023:
      tvar_dialogs::showprofile_config();
      tg::plot_redraw();
      break;
    case 40025:
      tvar_dialogs::sortprofile_config();
      tg::plot_redraw();
      break;
    case 40037:
      tvar_dialogs::deleteprofile();
      tg::plot_remake();
      break;

    // ---- Options
    case 40110:
      MoveMode = 2;
      ui::wmenusetstate(40110, 1, 0);
      break;
    case 40151:
      status = 0;
      message.clear();
      tvar_dialogs::insert_exclreg(0.0f, 0.0f, status, message);
      if (result_rule()) replot(Prefs.IgnoreExclSides ? Replot::Rebuild : Replot::Redraw);
      break;
    case 40034:
      tvar_dialogs::admin_exclreg();
      tg::plot_remake();
      break;
    case 40158:
      tvar_dialogs::playing_graphmulti();
      tg::plot_redraw();
      break;
    case 40033:
      tvar_preferences::change_preferences();
      break;

    // ---- X space
    case 40042:
      convert_to("2theta", true);
      break;
    case 40043:
      convert_to("TOF", true);
      break;
    case 40017:
      convert_to("d-space", false);
      break;
    case 40089:
      convert_to("q-space", false);
      break;
    case 40081:
      convert_to("s-space", false);
      break;
    case 40087:
      tvar_xspace::change_alllambda(status);
      break;
    case 40088:
      tvar_xspace::change_alldtt1dtt2(status);
      break;

    // ---- Calculations
    case 40100:
      with_result([](int& s, std::string& m) { tvar_dialogs::summation_average_profiles(0, s, m); },
                  Replot::Rebuild, false);
      break;
    case 40101:
      with_result(tvar_dialogs::difference_profiles, Replot::Rebuild, false);
      break;
    case 40123:
      with_result([](int& s, std::string& m) { tvar_dialogs::summation_average_profiles(1, s, m); },
                  Replot::Redraw, true);
      break;
    case 40020:
      tvar_math::smooth_fourier();
      if (nperfiles > 1) ti::set_mode_multi();
      tg::plot_redraw();
      break;
    case 40090:
      tvar_math::smooth_polynomial();
      if (nperfiles > 1) ti::set_mode_multi();
      tg::plot_redraw();
      break;
    case 40095:
      ti::init_prof_fitting();
      ti::set_mode_calculation(1);
      tg::plot_redraw();
      break;
    case 40099:
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      tg::plot_redraw();
      break;
    case 40146:
      ti::init_prof_fitting();
      tg::plot_redraw();
      break;
    case 40150:
      tvar_dialogs::show_pfitting(status);
      if (status != 0) break;
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      tg::plot_redraw();
      break;
    case 40096:
      PeakDelete = PeakInsert = false;
      ti::set_mode_calculation(2);
      ui::windowoutstatusbar(1, "Peaks allocation: ");
      tg::plot_redraw();
      break;
    case 40097:
    case 40139:
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      ui::wcursorshape(0);
      ui::windowoutstatusbar(1, " ");
      tg::plot_redraw();
      break;
    case 40092:
      with_result(search_points::peak_autodetect2, Replot::Redraw, false);
      break;
    case 40147:
      NPeaks = 0;
      tg::plot_redraw();
      break;
    case 40093:
      PeakDelete = false;
      PeakInsert = true;
      ui::wcursorshape(3);
      ui::windowoutstatusbar(1, "Peaks allocation: Insert peak");
      break;
    case 40094:
      PeakDelete = true;
      PeakInsert = false;
      ui::wcursorshape(3);
      ui::windowoutstatusbar(1, "Peaks allocation: Delete peak");
      break;
    case 40010:
      status = 0;
      message.clear();
      tvar_io_files::save_peaks_file("FreeFormat", status, message);
      result_rule();
      break;
    case 40098: {
      status = 0;
      message.clear();
      std::string written;
      tvar_io_files::save_peaks_file("DicvolFormat", status, message, &written);
      if (result_rule()) run_dicvol_after_saving(written);
      break;
    }
    case 40138:
      BkgDelete = BkgInsert = false;
      ti::set_mode_calculation(3);
      ui::windowoutstatusbar(1, "Background allocation: ");
      tg::plot_redraw();
      break;
    case 40159:
      with_result(search_points::background_autodetect, Replot::Redraw, false);
      break;
    case 40148:
      NBackground = 0;
      tg::plot_redraw();
      break;
    case 40144:
      BkgDelete = false;
      BkgInsert = true;
      ui::wcursorshape(3);
      ui::windowoutstatusbar(1, "Background allocation: Insert point");
      break;
    case 40145:
      BkgDelete = true;
      BkgInsert = false;
      ui::wcursorshape(3);
      ui::windowoutstatusbar(1, "Background allocation: Delete point");
      break;
    case 40002:
      status = 0;
      message.clear();
      tvar_io_files::save_background_file(status, message);
      result_rule();
      break;

    // ---- Ext. Applications, Help and the toolbar-only programs
    case 40135:
      refinement_run();
      break;
    case 40161: {
      std::string args;
      status = 0;
      message.clear();
      tvar_dialogs::run_mdcyc(args, status, message);
      if (result_rule()) run_sequential_refinement(args);
      break;
    }
    case 40128:
    case 40132:
    case 40107:
    case 40104:
    case 40117:
    case 40129:
    case 40142:
    case 40134:
    case 40108:
    case 40160:
    case 40082:
    case 40085:
    case 40084:
    case 40086:
    case 40121:
    case 40156:
    case 40130:
      start_program(id);
      break;
    case 40080:
    case 40079:
      if (!earlier) start_program(id);
      break;

    // ---- Tools and Help
    case 40154:
      if (!earlier) hkl_gen();
      break;
    case 40018:
      about();
      break;

    // ---- view and move-mode buttons
    case 40133:
    case 40106:
    case 40109:
    case 40116:
    case 40118:
    case 40119:
    case 40136:
    case 40137:
      view_button(id);
      break;
    case 40105:
      ui::wcursorshape(6);
      ui::wmenusetstate(40113, 1, 1);
      ui::wmenusetstate(40105, 1, 0);
      MoveMode = 1;
      break;
    case 40113:
      ui::wcursorshape(0);
      ui::wmenusetstate(40113, 1, 0);
      ui::wmenusetstate(40105, 1, 1);
      MoveMode = 0;
      break;

    default:
      // Popup titles, the 3-D model window's menu, 40076, 40140, the toolbar
      // buttons 40112, 40143, 40153, 40155 and the quick-view buttons: nothing.
      break;
  }
}

void mouse() {
  namespace tm = tvar_mousebehavior;
  if (mode_is({"none"})) return;
  if (mode_is({"single", "multi"})) {
    switch (MoveMode) {
      case 0:
        tm::mousemovement_normal();
        break;
      case 1:
        tm::mousemovement_dragplot();
        break;
      case 2:
        tm::mousemovement_selexclreg();
        break;
      case 3:
        tm::mousemovement_offsetalign(SelectedProfiles);
        break;
      case 4:
        tm::mousemovement_scalingy(SelectedProfiles);
        break;
      case 5:
        tm::mousemovement_scalingx(SelectedProfiles);
        break;
      default:
        io_messages::fault_stop("Fault: /tvar_win_root/Ihand_WinRoot/17 Unknown MoveMode ");
    }
    return;
  }
  if (mode_is({"calculation"})) {
    tm::mousemovement_normal();
  } else if (mode_is({"graph2dcontour"})) {
    tm::mousemovement_graph2dcontour();
  } else if (mode_is({"graph3d", "graph3dsurf"})) {
    tm::mousemovement_graph3d();
  }
}

}  // namespace

void ihand_winroot() {
  ui::windowselect(0);
  switch (MsgType) {
    case ui::CommandMsg:
      command(Msg.value1);
      break;
    case ui::MouseButDown:
    case ui::MouseButUp:
    case ui::MouseMove:
      mouse();
      break;
    case ui::Expose:
      tg::plot_expose();
      break;
    case ui::Resize:
      tg::plot_redraw();
      break;
    case ui::CloseRequest:
      exit_program();
      break;
    default:
      break;
  }
}

void ihand_wineditor() {
  ui::windowselect(EditorWindow);
  if ((MsgType == ui::PushButtonMsg && Msg.value1 == 2) || MsgType == ui::CloseRequest)
    ui::windowclosechild(EditorWindow);
}

void ihand_winrefle() {
  if (MsgType == ui::PushButtonMsg && Msg.value1 == 1266) {
    ui::wdialogselect(128);
    ui::wdialogputstring(1264, " ");
  } else if ((MsgType == ui::PushButtonMsg && Msg.value1 == 1267) || MsgType == ui::CloseRequest) {
    ui::wdialogselect(128);
    ui::wdialogunload();
    ReflDlgLoaded = false;
  }
}

}  // namespace tvar_win_root
