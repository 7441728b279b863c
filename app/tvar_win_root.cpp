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
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "plot/tvar_win_qvprf.h"
#include "profiles/tvar_io_files.h"
#include "profiles/tvar_xspace.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resource_table.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_win_root {
namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
namespace ti = tvar_initialize;
namespace tg = tvar_graphics;

namespace {

// The handler's own state between calls.
int status = 0;
std::string message;
std::string file_name;
int graphical = 0;
std::vector<int> SelectedProfiles;  // one flag per loaded profile

enum class Replot { None, Rebuild, Redraw };

// Shows a failed result unless the user cancelled; true when it succeeded.
bool result_rule() {
  if (status == 0) return true;
  // The message whole: it may name a file, which a box names whole.
  std::string m = string_utilities::rtrim(message);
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
  const std::string m = string_utilities::rtrim(g::PlotMode);
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return m == n; });
}

void exit_program() {
  ui::wmessagebox(ui::box::YesNo, ui::icon::Question, 2, "Are you sure?", "Exit");
  if (ui::winfodialog(ui::ExitButton) == ui::ExitNo) return;
  std::string why;
  if (!tvar_io_files::save_menulistfile(&why))
    ui::wmessagebox(ui::box::Ok, ui::icon::Information, 1,
                    why.empty() ? std::string("The recent-files list could not be saved.") : why,
                    "Exit");
  ui::windowclose();
  ui::program_stop(0);
}

// True when a loaded profile was made in the program (a copy, a sum, a
// difference, a smoothed profile, ...) and so is held by no file.
bool holds_computed_profiles() {
  for (int k = 1; k <= g::nperfiles; ++k) {
    const std::string kind =
        string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind);
    if (kind != "DATA" && kind != "PRF" && kind != "MONO" && kind != "RAW") return true;
  }
  return false;
}

// Reset discards the whole table; profiles no file holds would be lost for
// good, so the user is asked first (default No).
bool reset_allowed() {
  if (!holds_computed_profiles()) return true;
  ui::wmessagebox(ui::box::YesNo, ui::icon::Question, 2, "Are you sure?", "Reset");
  return ui::winfodialog(ui::ExitButton) == ui::ExitYes;
}

void show_angles() {
  auto angle = [](const char* label, float v) {
    std::string field = fortran_io::edit_f(v, 8, 2);
    return string_utilities::rtrim(std::string(label) + field);
  };
  ui::windowoutstatusbar(3, angle(" Rotation : ", g::ViewRotation));
  ui::windowoutstatusbar(4, angle(" Elevation : ", g::ViewElevation));
}

void copy_profile() {
  int n = g::nperfiles;
  if (n >= g::MaxProfiles) {
    // The quick-view slot after the table's last slot is never a profile.
    io_messages::error_message("The maximum number of profiles has been attained!");
    return;
  }
  tvar_oper_profiles::flush_typebas(g::ProfileBas[n + 1]);
  tvar_oper_profiles::flush_typeadd(g::ProfileAdd[n + 1]);
  tvar_oper_profiles::copy_typebas(g::ProfileBas[1], g::ProfileBas[n + 1]);
  tvar_oper_profiles::copy_typeadd(g::ProfileAdd[1], g::ProfileAdd[n + 1]);
  g::ProfileBas[n + 1].title =
      text_model::cut("Copy of " + string_utilities::rtrim(g::ProfileAdd[1].FileName), 80);
  g::ProfileAdd[n + 1].FileName = "<copy>";
  g::ProfileAdd[n + 1].ProfKind = "COPY";
  g::nperfiles = n + 1;
  tg::plot_remake();
}

// The file dialog of a File-menu command; true when it ended with OK.
bool choose_file(const std::string& filter, const std::string& title) {
  file_name.clear();
  ui::wselectfile2(filter, 40, file_name, title);
  return ui::winfodialog(ui::ExitButton) == ui::ExitOk;
}

void reallocate_selected() {
  SelectedProfiles.assign(static_cast<std::size_t>(std::max(g::nperfiles, 0)), 0);
}

// Offset/align and the two scalings share their steps.
template <class Dialog>
void graphical_operation(Dialog dialog, int move_mode, const char* prompt) {
  reallocate_selected();
  status = 0;
  message.clear();
  dialog(graphical, SelectedProfiles, status, message);
  if (result_rule() && graphical != 0) {
    g::MoveMode = move_mode;
    if (prompt) ui::windowoutstatusbar(1, prompt);
  }
  tg::plot_redraw();
}

void convert_to(const char* target, bool check_mixed) {
  if (check_mixed && g::MixedScatVar) {
    io_messages::error_message(
        "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of "
        "origin.");
    return;
  }
  status = 0;
  message.clear();
  tvar_xspace::convert_allxspaceto(target, status, message);
  if (status != 0) io_messages::error_message(string_utilities::rtrim(message));
  tg::plot_remake();
}

void graph_from_zmatrix(int first, int last) {
  status = 0;
  message.clear();
  tg::prep_zmatrix(g::ViewXmin, g::ViewXmax, first, last, status, message);
  if (status != 0) io_messages::error_message("ERROR: " + text_model::cut(message, 500));
}

// A recent-files entry. The list holds every file the program opened, also
// data files of formats that have no extension of their own: an entry whose
// extension names no file kind is a data file, and its format is asked.
// The entry is taken as it stands: "tr.dat " is another file than "tr.dat",
// and the extension is that of the file's own name.
void open_recent(const std::string& entry) {
  const std::size_t dot =
      string_utilities::extension_point(entry, g::PathSep.empty() ? '/' : g::PathSep[0]);
  const std::string ext = dot == std::string::npos ? std::string() : entry.substr(dot);
  static const char* const kinds[] = {".buf", ".BUF", ".dat", ".DAT", ".prf", ".PRF"};
  if (string_utilities::trim_right(entry).empty() ||
      std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds))
    tvar_io_files::menuitemfileopen(entry);
  else
    tvar_io_files::open_data_file(entry);
}

void refinement_run() {
  // The control and data files are chosen before the table is touched, so
  // that a cancel keeps the loaded profiles.
  status = 1;
  message.clear();
  tvar_dialogs::run_mondrake(status, message);
  if (status != 0) {
    if (string_utilities::rtrim(message) == "Cancelled") return;
    io_messages::error_message("Error loading PRF file ...");
  } else {
    ti::set_mode_single();
    g::PRFloaded = true;
    tvar_xspace::check_xspace(g::ProfileBas[1], g::ProfileAdd[1], status, message);
    if (status != 0) {
      io_messages::error_message(message);
      ti::set_mode_none();
      g::PRFloaded = false;
    }
  }
  tg::plot_remake();
}

void hkl_gen() {
  status = 0;
  message.clear();
  tvar_win_hklgen::hklgen_validspgr(status, message);
  if (!result_rule()) return;
  if (g::HklDlgLoaded) return;
  g::NHklRefl = 0;
  ti::set_mode_calculation(4);
  ui::wdialogload(dlg::hkl_generator::Id);
  tvar_win_hklgen::hklgen_initvalues();
  tvar_win_hklgen::hklgen_configdialog();
  tvar_win_hklgen::hklgen_putdialogvalues();
  ui::wdialogshow(-1, -1, 0, ui::Modeless);
  g::HklDlgLoaded = true;
}

void about() { io_messages::about_box(); }

// The eight view buttons of toolbar 30104.
void view_button(int id) {
  // In double precision: the width of data near the range of a real does
  // not overflow, and a step that would leave that range is not taken.
  const double x0 = g::ViewXmin, x1 = g::ViewXmax, y0 = g::ViewYmin, y1 = g::ViewYmax;
  const double w = x1 - x0, h = y1 - y0;
  const double tenth = 0.1 * w, x20 = 0.05 * w, y20 = 0.05 * h;
  bool horizontal = true;
  switch (id) {
    case cmd::ViewAllLeft:
      tg::move_view(g::DataXmin, g::DataXmin + w, y0, y1);
      break;
    case cmd::ViewLeft:
      tg::move_view(x0 - tenth, x1 - tenth, y0, y1);
      break;
    case cmd::ViewRight:
      tg::move_view(x0 + tenth, x1 + tenth, y0, y1);
      break;
    case cmd::ViewAllRight:
      tg::move_view(g::DataXmax - w, g::DataXmax, y0, y1);
      break;
    case cmd::ViewUp:
      tg::move_view(x0, x1, y0 - y20, y1 - y20);
      horizontal = false;
      break;
    case cmd::ViewDown:
      tg::move_view(x0, x1, y0 + y20, y1 + y20);
      horizontal = false;
      break;
    case cmd::ViewContract:
      tg::move_view(x0 - x20, x1 + x20, y0, y1);
      horizontal = false;
      break;
    case cmd::ViewExpand:
      tg::move_view(x0 + x20, x1 - x20, y0, y1);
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

// The File menu. True when the command is one of its own.
bool file_menu(int id) {
  switch (id) {
    case cmd::OpenPatternFile:
      tvar_io_files::open_data_file(" ");
      tg::plot_remake();
      return true;
    case cmd::OpenProfileFile:
      if (choose_file("Input PRF File (*.prf)|*.prf|", "Select PRF files to open"))
        tvar_io_files::open_prf_file(file_name);
      tg::plot_remake();
      return true;
    case cmd::OpenBufferFile:
      tvar_io_files::open_buf_file(" ");
      tg::plot_remake();
      return true;
    case cmd::OpenRawDataFile:
      if (choose_file("Input RawData File (*.3T2)|*.3t2|", "Select RawData file to open"))
        tvar_io_files::open_rawdata_file(file_name);
      tg::plot_remake();
      return true;
    case cmd::SaveBufferFile:
      tvar_io_files::save_buf_file();
      return true;
    case cmd::SaveGraphic:
      tg::exporttofile();
      return true;
    case cmd::QuickViewPrf:
      ui::wmenusetstate(cmd::QuickViewPrf, ui::ItemEnabled, 0);
      tvar_win_qvprf::quickview_prf();
      g::QvOpen = true;
      return true;
    case cmd::Print:
      tg::print_graph();
      return true;
    case cmd::Reset:
      if (!reset_allowed()) return true;
      ti::init_val();
      ti::set_mode_none();
      tg::plot_graphinit();
      return true;
    case cmd::RecentFile1:
    case cmd::RecentFile2:
    case cmd::RecentFile3:
    case cmd::RecentFile4:
    case cmd::RecentFile5: {
      if (!mode_is({"none", "single", "multi"})) return true;
      int entry = id == cmd::RecentFile1 ? 1 : id - cmd::RecentFile2 + 2;
      open_recent(g::RecentFiles[entry - 1]);
      tg::plot_remake();
      return true;
    }
    case cmd::Exit:
      exit_program();
      return true;
    default:
      return false;
  }
}

// The Plot menu. True when the command is one of its own.
bool plot_menu(int id) {
  switch (id) {
    case cmd::Focus:
      tg::calcfocus();
      if (!mode_is({"single", "multi", "calculation"}))
        io_messages::fault_stop("Fault: tvar_win_root/ihand_win_root/017 focus no permited");
      tg::plot_redraw();
      return true;
    case cmd::ViewTarget:
      g::ShowTarget = !g::ShowTarget;
      ui::wmenusetstate(cmd::ViewTarget, ui::ItemChecked, g::ShowTarget ? 1 : 0);
      tg::plot_redraw();
      return true;
    case cmd::Graph2D:
      ti::set_mode_multi();
      tg::plot_graph2d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::ViewYmin, g::ViewYmax);
      return true;
    case cmd::Graph3D:
      ti::set_mode_graph3d();
      g::ViewRotation = 0.0f;
      g::ViewElevation = 22.0f;
      tg::plot_data_3d(g::nperfiles, g::ViewXmin, g::ViewXmax, g::DataYmin, g::DataYmax,
                       g::ViewRotation, g::ViewElevation);
      show_angles();
      return true;
    case cmd::Graph2DContour:
      graph_from_zmatrix(g::PatFirst, g::PatLast);
      if (status != 0) return true;
      ti::set_mode_graph2dcontour();
      tg::plot_graph2dcontour(g::nperfiles, g::ViewXmin, g::ViewXmax, g::PatFirst, g::PatLast);
      return true;
    case cmd::Graph3DSurface:
      graph_from_zmatrix(1, g::nperfiles);
      if (status != 0) return true;
      ti::set_mode_graph3dsurf();
      g::ViewRotation = 0.0f;
      g::ViewElevation = 22.0f;
      tg::plot_graph3dsurf(g::ViewRotation, g::ViewElevation);
      show_angles();
      return true;
    case cmd::OpenGLModel:
      graph_from_zmatrix(1, g::nperfiles);
      if (status != 0) return true;
      tvar_3dmodel::model3d_main();
      return true;
    default:
      return false;
  }
}

// The Profiles menu. True when the command is one of its own.
bool profiles_menu(int id) {
  const bool earlier = build_variant::earlier;
  switch (id) {
    case cmd::Shift:
      with_result(tvar_dialogs::shift_profiles, Replot::Rebuild, false);
      return true;
    case cmd::OffsetAlign:
      graphical_operation(tvar_dialogs::offset_align_profiles, 3, nullptr);
      return true;
    case cmd::ScalingX:
      graphical_operation(tvar_dialogs::scalingx_profiles, 5,
                          "Select pivot reference point to scaling X");
      return true;
    case cmd::ScalingY:
      graphical_operation(tvar_dialogs::scalingy_profiles, 4,
                          "Select pivot reference point to scaling Y");
      return true;
    case cmd::Normalize:
      with_result(tvar_dialogs::normalize_profiles, Replot::Rebuild, false);
      return true;
    case cmd::CopyProfile:
      if (!earlier) copy_profile();
      return true;
    case cmd::ShowProfiles:
      tvar_dialogs::showprofile_config();
      tg::plot_redraw();
      return true;
    case cmd::SortProfiles:
      tvar_dialogs::sortprofile_config();
      tg::plot_redraw();
      return true;
    case cmd::DeleteProfiles:
      tvar_dialogs::deleteprofile();
      tg::plot_remake();
      return true;
    default:
      return false;
  }
}

// The Options menu. True when the command is one of its own.
bool options_menu(int id) {
  switch (id) {
    case cmd::SelectExcludedRegions:
      g::MoveMode = 2;
      ui::wmenusetstate(cmd::SelectExcludedRegions, ui::ItemEnabled, 0);
      return true;
    case cmd::InsertExcludedRegion:
      status = 0;
      message.clear();
      tvar_dialogs::insert_exclreg(0.0f, 0.0f, status, message);
      if (result_rule()) replot(g::Prefs.IgnoreExclSides ? Replot::Rebuild : Replot::Redraw);
      return true;
    case cmd::AdminExcludedRegions:
      tvar_dialogs::admin_exclreg();
      tg::plot_remake();
      return true;
    case cmd::Playing:
      tvar_dialogs::playing_graphmulti();
      tg::plot_redraw();
      return true;
    case cmd::Preferences:
      tvar_preferences::change_preferences();
      return true;
    default:
      return false;
  }
}

// The X space menu. True when the command is one of its own.
bool xspace_menu(int id) {
  switch (id) {
    case cmd::To2theta:
      convert_to("2theta", true);
      return true;
    case cmd::ToTof:
      convert_to("TOF", true);
      return true;
    case cmd::ToDSpace:
      convert_to("d-space", false);
      return true;
    case cmd::ToQSpace:
      convert_to("q-space", false);
      return true;
    case cmd::ToSSpace:
      convert_to("s-space", false);
      return true;
    case cmd::ChangeWavelength:
      tvar_xspace::change_alllambda(status);
      return true;
    case cmd::ChangeDtt:
      tvar_xspace::change_alldtt1dtt2(status);
      return true;
    default:
      return false;
  }
}

// The Calculations menu. True when the command is one of its own.
bool calculations_menu(int id) {
  switch (id) {
    case cmd::Summation:
      with_result([](int& s, std::string& m) { tvar_math::summation_average_profiles(0, s, m); },
                  Replot::Rebuild, false);
      return true;
    case cmd::Difference:
      with_result(tvar_math::difference_profiles, Replot::Rebuild, false);
      return true;
    case cmd::Average:
      with_result([](int& s, std::string& m) { tvar_math::summation_average_profiles(1, s, m); },
                  Replot::Redraw, true);
      return true;
    case cmd::FourierFiltering:
      tvar_math::smooth_fourier();
      if (g::nperfiles > 1) ti::set_mode_multi();
      tg::plot_redraw();
      return true;
    case cmd::PolynomialFiltering:
      tvar_math::smooth_polynomial();
      if (g::nperfiles > 1) ti::set_mode_multi();
      tg::plot_redraw();
      return true;
    case cmd::FittingEnable:
      ti::init_prof_fitting();
      ti::set_mode_calculation(1);
      tg::plot_redraw();
      return true;
    case cmd::FittingDisable:
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      tg::plot_redraw();
      return true;
    case cmd::FittingClear:
      ti::init_prof_fitting();
      tg::plot_redraw();
      return true;
    case cmd::FittingOk:
      tvar_dialogs::show_pfitting(status);
      if (status != 0) return true;
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      tg::plot_redraw();
      return true;
    case cmd::PeaksEnable:
      g::PeakDelete = g::PeakInsert = false;
      ti::set_mode_calculation(2);
      ui::windowoutstatusbar(1, "Peaks allocation: ");
      tg::plot_redraw();
      return true;
    case cmd::PeaksDisable:
    case cmd::BackgroundDisable:
      ti::set_mode_calculation(0);
      ti::set_mode_single();
      ui::wcursorshape(ui::CursorNormal);
      ui::windowoutstatusbar(1, " ");
      tg::plot_redraw();
      return true;
    case cmd::PeaksAutoDetect:
      with_result(tvar_math::peak_autodetect2, Replot::Redraw, false);
      return true;
    case cmd::PeaksClear:
      g::NPeaks = 0;
      tg::plot_redraw();
      return true;
    case cmd::PeaksInsert:
      g::PeakDelete = false;
      g::PeakInsert = true;
      ui::wcursorshape(ui::CursorCrossHair);
      ui::windowoutstatusbar(1, "Peaks allocation: Insert peak");
      return true;
    case cmd::PeaksDelete:
      g::PeakDelete = true;
      g::PeakInsert = false;
      ui::wcursorshape(ui::CursorCrossHair);
      ui::windowoutstatusbar(1, "Peaks allocation: Delete peak");
      return true;
    case cmd::SavePeaksFree:
      status = 0;
      message.clear();
      tvar_io_files::save_peaks_file("FreeFormat", status, message);
      result_rule();
      return true;
    case cmd::SavePeaksDicvol: {
      status = 0;
      message.clear();
      std::string written;
      tvar_io_files::save_peaks_file("DicvolFormat", status, message, &written);
      if (result_rule()) run_dicvol_after_saving(written);
      return true;
    }
    case cmd::BackgroundEnable:
      g::BkgDelete = g::BkgInsert = false;
      ti::set_mode_calculation(3);
      ui::windowoutstatusbar(1, "Background allocation: ");
      tg::plot_redraw();
      return true;
    case cmd::BackgroundAutoDetect:
      with_result(tvar_math::background_autodetect, Replot::Redraw, false);
      return true;
    case cmd::BackgroundClear:
      g::NBackground = 0;
      tg::plot_redraw();
      return true;
    case cmd::BackgroundInsert:
      g::BkgDelete = false;
      g::BkgInsert = true;
      ui::wcursorshape(ui::CursorCrossHair);
      ui::windowoutstatusbar(1, "Background allocation: Insert point");
      return true;
    case cmd::BackgroundDelete:
      g::BkgDelete = true;
      g::BkgInsert = false;
      ui::wcursorshape(ui::CursorCrossHair);
      ui::windowoutstatusbar(1, "Background allocation: Delete point");
      return true;
    case cmd::SaveBackground:
      status = 0;
      message.clear();
      tvar_io_files::save_background_file(status, message);
      result_rule();
      return true;
    default:
      return false;
  }
}

// Ext. Applications and the programs of the toolbars. True when the command is one of its own.
bool applications_menu(int id) {
  const bool earlier = build_variant::earlier;
  switch (id) {
    case cmd::RunMondrake:
      refinement_run();
      return true;
    case cmd::RunSequentialRefinement: {
      std::vector<std::string> args;
      status = 0;
      message.clear();
      tvar_dialogs::run_mdcyc(args, status, message);
      if (result_rule()) run_sequential_refinement(args);
      return true;
    }
    case cmd::OpenConsole:
    case cmd::Explorer:
    case cmd::TextEditor:
    case cmd::EditPcrFile:
    case cmd::RunCfgPad:
    case cmd::RunKnotMap:
    case cmd::RunOrvane:
    case cmd::RunDensMap:
    case cmd::RunMondrakePrism:
    case cmd::RunDicvol:
    case cmd::GuideAscii:
    case cmd::ManualPdf:
    case cmd::ManualHtml:
    case cmd::GuidePrism:
    case cmd::NewsTextEditor:
    case cmd::NewsHtml:
    case cmd::WebSite:
      start_program(id);
      return true;
    case cmd::DownloadTessivar:
    case cmd::DownloadMondrake:
      if (!earlier) start_program(id);
      return true;
    default:
      return false;
  }
}

// Tools and Help. True when the command is one of its own.
bool tools_help_menu(int id) {
  const bool earlier = build_variant::earlier;
  switch (id) {
    case cmd::HklGen:
      if (!earlier) hkl_gen();
      return true;
    case cmd::About:
      about();
      return true;
    default:
      return false;
  }
}

// The view and move-mode buttons of toolbar 30104. True when the command is one of its own.
bool view_buttons(int id) {
  switch (id) {
    case cmd::ViewAllLeft:
    case cmd::ViewLeft:
    case cmd::ViewRight:
    case cmd::ViewAllRight:
    case cmd::ViewUp:
    case cmd::ViewDown:
    case cmd::ViewContract:
    case cmd::ViewExpand:
      view_button(id);
      return true;
    case cmd::MoveDrag:
      ui::wcursorshape(ui::CursorMove);
      ui::wmenusetstate(cmd::MoveNormal, ui::ItemEnabled, 1);
      ui::wmenusetstate(cmd::MoveDrag, ui::ItemEnabled, 0);
      g::MoveMode = 1;
      return true;
    case cmd::MoveNormal:
      ui::wcursorshape(ui::CursorNormal);
      ui::wmenusetstate(cmd::MoveNormal, ui::ItemEnabled, 0);
      ui::wmenusetstate(cmd::MoveDrag, ui::ItemEnabled, 1);
      g::MoveMode = 0;
      return true;
    default:
      return false;
  }
}

// Sends a command of the menu or the toolbars to the menu that owns it. Popup
// titles, the 3-D model window's menu, 40076, 40140, the toolbar buttons
// 40112, 40143, 40153, 40155 and the quick-view buttons do nothing here.
void command(int id) {
  file_menu(id) || plot_menu(id) || profiles_menu(id) || options_menu(id) || xspace_menu(id) ||
      calculations_menu(id) || applications_menu(id) || tools_help_menu(id) || view_buttons(id);
}

void mouse() {
  namespace tm = tvar_mousebehavior;
  if (mode_is({"none"})) return;
  if (mode_is({"single", "multi"})) {
    switch (g::MoveMode) {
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
  switch (g::MsgType) {
    case ui::CommandMsg:
      // A command whose item or button is greyed belongs to a mode the plot
      // is not in (it would rebuild a picture the mode does not allow):
      // arriving all the same, from a script or a click queued before the
      // mode changed, it does nothing.
      if (ui::command_offered(0, g::Msg.value1)) command(g::Msg.value1);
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
  ui::windowselect(g::EditorWindow);
  if ((g::MsgType == ui::PushButtonMsg && g::Msg.value1 == 2) || g::MsgType == ui::CloseRequest)
    ui::windowclosechild(g::EditorWindow);
}

void ihand_winrefle() {
  if (g::MsgType == ui::PushButtonMsg && g::Msg.value1 == dlg::clipboard::Clear) {
    ui::wdialogselect(dlg::clipboard::Id);
    ui::wdialogputstring(dlg::clipboard::Text, " ");
  } else if ((g::MsgType == ui::PushButtonMsg && g::Msg.value1 == dlg::clipboard::Close) ||
             g::MsgType == ui::CloseRequest) {
    ui::wdialogselect(dlg::clipboard::Id);
    ui::wdialogunload();
    g::ReflDlgLoaded = false;
  }
}

}  // namespace tvar_win_root
