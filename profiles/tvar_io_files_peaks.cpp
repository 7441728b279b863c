// The peak list (free format or the input file of DICVOL04) and the
// background-point list, saved for other programs.

#include <ctime>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_io_files {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace fio = fortran_io;

namespace {

// The parameters of DICVOL04 asked in dialog 150.
struct DicvolInput {
  std::string title;
  // These starting values are what dialog 150 first shows, except itype, which ask_dicvol only
  // reads back, and wave, which it sets before showing the dialog.
  int lines = 20, itype = 2;
  // The index is shared by three places that must agree: the checkbox d::Cubic + j, this array,
  // and the fields JC, JT, JH, JO, JM, JTR written by dicvol_lines.
  int symmetry[6] = {1, 1, 1, 1, 0, 0};  // cubic .. triclinic
  float amax = 25.0f, bmax = 25.0f, cmax = 25.0f, bemin = 90.0f, bemax = 125.0f;
  float volmin = 0.0f, volmax = 2500.0f;
  float wave = 0.0f, poimol = 0.0f, dens = 0.0f, delden = 0.0f;
  float eps = 0.03f, fom = 10.0f;
  int nimp = 0, zero_search = 0, zero_refinement = 1;
};

// Gives only the value the dialog starts with; the user may change it there. Any PeakSearchType
// other than 2, 3 or 4 takes the first xconv value of the profile in slot 1.
float start_wavelength() {
  switch (g::PeakSearchType) {
    case 2:
      return 1.5406f;
    case 3:
      return 0.71354f;
    case 4:
      return 1.79278f;
    default:
      return g::ProfileBas[1].xconv[0];
  }
}

// Dialog 150 with its starting values; false when cancelled.
bool ask_dicvol(DicvolInput& in) {
  namespace d = dlg::dicvol;
  static constexpr int kReals[] = {
      d::Amax,       d::Bmax,      d::Cmax,    d::BetaMin,      d::BetaMax, d::VolMin, d::VolMax,
      d::Wavelength, d::MolWeight, d::Density, d::DensityError, d::Error,   d::Merit};
  // The six crystal systems, Cubic to Triclinic, have consecutive fields.
  static_assert(d::Triclinic == d::Cubic + 5);
  // Paired by index with kReals, so both lists need the same length and order: index 3 is BetaMin
  // with bemin, index 7 is Wavelength with wave. A field added to one must be added at the same
  // place in the other, or the loops below would fill the wrong member or run past the end of this
  // array.
  float* values[] = {&in.amax, &in.bmax,   &in.cmax, &in.bemin,  &in.bemax, &in.volmin, &in.volmax,
                     &in.wave, &in.poimol, &in.dens, &in.delden, &in.eps,   &in.fom};
  // Set before the loop over kReals, which shows it through the pointer in values.
  in.wave = start_wavelength();
  ui::wdialogload(d::Id);
  ui::wdialogputstring(d::Title, string_utilities::rtrim(g::ProfileBas[1].title));
  ui::wdialogputinteger(d::Lines, in.lines);
  for (int j = 0; j < 6; ++j) ui::wdialogputcheckbox(d::Cubic + j, in.symmetry[j]);
  for (std::size_t j = 0; j < std::size(kReals); ++j) ui::wdialogputreal(kReals[j], *values[j]);
  ui::wdialogputinteger(d::Impurities, in.nimp);
  ui::wdialogputcheckbox(d::ZeroSearch, in.zero_search);
  ui::wdialogputcheckbox(d::ZeroRefinement, in.zero_refinement);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  // On Cancel nothing is read back, and the dialog is unloaded on this path too.
  if (ui::winfodialog(ui::EndButton) == d::Cancel) {
    ui::wdialogunload();
    return false;
  }
  // The fields are read while the dialog is still loaded; the unload comes last.
  ui::wdialoggetstring(d::Title, in.title);
  in.title = text_model::cut(in.title, 30);
  ui::wdialoggetinteger(d::Lines, in.lines);
  // This is the index of the chosen button in the group that begins at ThetaBragg, and it is
  // written to the file unchanged as ITYPE.
  ui::wdialoggetradiobutton(d::ThetaBragg, in.itype);
  for (int j = 0; j < 6; ++j) ui::wdialoggetcheckbox(d::Cubic + j, in.symmetry[j]);
  for (std::size_t j = 0; j < std::size(kReals); ++j) ui::wdialoggetreal(kReals[j], *values[j]);
  ui::wdialoggetinteger(d::Impurities, in.nimp);
  ui::wdialoggetcheckbox(d::ZeroSearch, in.zero_search);
  ui::wdialoggetcheckbox(d::ZeroRefinement, in.zero_refinement);
  ui::wdialogunload();
  return true;
}

std::string dicvol_name() {
  const std::string f = string_utilities::rtrim(g::ProfileAdd[1].FileName);
  // Only what follows the last dot is replaced: "run.1.dat" gives "run.1.dic04", and "scan"
  // without a dot gives "scan.dic04".
  const std::size_t dot = f.rfind('.');
  return (dot == std::string::npos ? f : f.substr(0, dot)) + ".dic04";
}

std::string now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_mon counts from 0 and tm_year from 1900, hence the additions: a tm_mon of 2 and a tm_year
  // of 124 are written as month 3 of 2024.
  return fio::write_fixed("(I2,'/',I2,'/',I4,' at ',I2,':',I2,':',I2)", tm.tm_mday, tm.tm_mon + 1,
                          tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The texts on the header lines show each control character as a blank, as
// the screen shows it: a line end in a name adds no line (one that is no
// comment) to the file, and no tab, escape or other control reaches it.
std::string data_file_line() {
  return "! Data file : " +
         text_model::blanked(string_utilities::rtrim(g::ProfileAdd[1].DirName) + g::PathSep +
                             string_utilities::rtrim(g::ProfileAdd[1].FileName));
}

std::string format_line() {
  return "! Format    : " +
         text_model::blanked(string_utilities::rtrim(g::ProfileBas[1].instrument_text));
}

std::vector<std::string> free_format_lines() {
  std::vector<std::string> l{data_file_line(), format_line(),
                             "! peak_position   peak_intensity    peak_background"};
  // Peaks is filled from index 0, unlike the profile table, whose first slot is 1. The peaks are
  // written in the order they are stored.
  for (int i = 0; i < g::NPeaks; ++i) {
    const g::PeakEntry& p = g::Peaks[static_cast<std::size_t>(i)];
    l.push_back(fio::write_fixed("(3F15.5)", p.x, p.y, p.bkg));
  }
  return l;
}

std::vector<std::string> dicvol_lines(const DicvolInput& in) {
  std::vector<std::string> l{
      "# Input file for WDICVOL04 (created by Tessivar)",
      "# created by Tessivar-2006:" + now_text(),
      "! DATA FILE: " + text_model::blanked(string_utilities::rtrim(g::ProfileAdd[1].FileName)),
      "! INSTRM: " + text_model::blanked(string_utilities::rtrim(g::ProfileBas[1].instrument_text)),
      " " + text_model::blanked(string_utilities::rtrim(in.title))};
  const int* s = in.symmetry;
  // The numbers take 8 x 4 = 32 characters and 22 blanks follow, so the remark starts in column
  // 55. The three parameter lines below are padded to the same column, so a changed field width
  // needs its blank count changed as well.
  l.push_back(fio::write_fixed("(8(1X,I3),22X,A)", in.lines, in.itype, s[0], s[1], s[2], s[3], s[4],
                               s[5], "! N,ITYPE,JC,JT,JH,JO,JM,JTR"));
  // The volume limits come before the beta limits here, the reverse of their order in the dialog's
  // lists. The widths are 18 + 18 + 12, and 6 blanks make 54.
  l.push_back(fio::write_fixed("(3F6.1,2F9.1,2F6.1,6X,A)", in.amax, in.bmax, in.cmax, in.volmin,
                               in.volmax, in.bemin, in.bemax,
                               "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX"));
  l.push_back(fio::write_fixed("(1X,F8.5,3(1X,F8.3),18X,A)", in.wave, in.poimol, in.dens, in.delden,
                               "! WAVE,POIMOL,DENS,DELDEN"));
  // The last number, ISUP, is always 1; the dialog has no field for it.
  l.push_back(fio::write_fixed("(2(1X,F8.3),4I4,20X,A)", in.eps, in.fom, in.nimp, in.zero_search,
                               in.zero_refinement, 1,
                               "! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, ISUP"));
  for (int i = 0; i < g::NPeaks; ++i) {
    const g::PeakEntry& p = g::Peaks[static_cast<std::size_t>(i)];
    l.push_back(fio::write_fixed("(3F14.5)", p.x, p.y, p.bkg));
  }
  return l;
}

// The save dialog from the proposed name, then the question before an
// existing file is replaced, which tells the save's plan (kept in `plan`
// for the save): "" when the file may be written, "Cancelled"
// when the user cancels either, and the box's text (`failed` and the
// reason) when the name is longer than a name or a path holds, which is
// refused before anything is asked.
std::string choose_target(const char* filter, const char* title, std::string& name,
                          const char* failed, whole_files::save_plan& plan) {
  // The name goes in as the proposal and comes back as the user's choice, which the callers then
  // report.
  ui::wselectfile2(filter, detail::kSaveChooserFlags, name, title);
  if (ui::winfodialog(ui::ExitButton) == ui::ExitNone) return "Cancelled";
  if (std::string why = detail::name_refused(name, failed); !why.empty()) return why;
  // The plan is made once and handed back, so that the write follows what the user was asked
  // about.
  plan = whole_files::plan_save(name);
  return detail::may_overwrite(plan, "Over Write this file?") ? "" : "Cancelled";
}

}  // namespace

// On success ierr is 0 and message holds the file's name; otherwise ierr is 1 and message holds
// the reason, or "Cancelled". The optional written receives the name only for a saved DICVOL04
// file.
void save_peaks_file(const std::string& format, int& ierr, std::string& message,
                     std::string* written) {
  ierr = 1;
  // Cleared before the first return, so no name from an earlier call outlasts a failure.
  if (written) written->clear();
  if (g::NPeaks == 0) {
    message = "No peaks has been selected";
    return;
  }
  const std::string f = string_utilities::rtrim(format);
  const bool dicvol = f == "DicvolFormat";
  if (f != "FreeFormat" && !dicvol) {
    message = "File format unknow!";
    return;
  }
  DicvolInput in;
  // The parameters are asked before the file name, and only for DICVOL04; in free format the
  // record stays unused.
  if (dicvol && !ask_dicvol(in)) {
    message = "Cancelled";
    return;
  }
  std::string name = dicvol ? dicvol_name() : "peak.aps";
  const char* const failed = "Unable to write peaks data file!";
  whole_files::save_plan plan;
  message = dicvol ? choose_target("DicVol04 data file (*.dic04)|*.dic04|", "DicVol04 Data File",
                                   name, failed, plan)
                   : choose_target("Peaks data file (*.*)|*.*|", "Save Peaks Data File", name,
                                   failed, plan);
  if (!message.empty()) return;
  // The lines are built only once the target is settled, so the time in the DICVOL04 header is
  // that of the writing, not of the dialog.
  message = detail::write_lines(plan, dicvol ? dicvol_lines(in) : free_format_lines(), failed);
  if (!message.empty()) return;
  if (dicvol && written) *written = name;
  ierr = 0;
  message = name;
}

// Reports through ierr and message as save_peaks_file does, and refuses an empty list before any
// dialog appears.
void save_background_file(int& ierr, std::string& message) {
  ierr = 1;
  if (g::NBackground == 0) {
    message = "No background points has been selected";
    return;
  }
  std::string name = "background.xy";
  const char* const failed = "Unable to write background points data file!";
  whole_files::save_plan plan;
  message = choose_target("Background points data file (*.xy)|*.xy|",
                          "Save Background Points Data File", name, failed, plan);
  if (!message.empty()) return;
  // The header names the profile in slot 1, as the peak list does.
  std::vector<std::string> l{data_file_line(), format_line(), "! Position      Background_value"};
  for (int i = 0; i < g::NBackground; ++i) {
    const g::BkgPoint& p = g::Background[static_cast<std::size_t>(i)];
    l.push_back(fio::write_fixed("(2F15.5)", p.x, p.y));
  }
  message = detail::write_lines(plan, l, failed);
  if (!message.empty()) return;
  ierr = 0;
  message = name;
}

}  // namespace tvar_io_files
