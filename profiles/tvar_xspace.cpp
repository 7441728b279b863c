// The plot's x-space, the admission of new profiles and the conversion of
// all profiles.

#include "profiles/tvar_xspace.h"

#include <cmath>
#include <utility>
#include <vector>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_xspace {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace cmd = command_ids;

namespace {

// Line break inside the message texts, which put the explanation on a second line.
const std::string CR = "\r";

using Converter = void (*)(typebas&, typeadd&);
using Path = std::vector<Converter>;

// Both axis titles are cut to 30 characters before they are stored.
void titles(const char* x, const char* y) {
  g::XTitle = text_model::cut(x, 30);
  g::YTitle = text_model::cut(y, 30);
}

// Only the enabled state changes here; the check marks stay as set_xspace left them.
void enable_dqs() {
  for (int id : {cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace})
    ui::wmenusetstate(id, ui::ItemEnabled, 1);
}

// Tests the positions a conversion moves: points, reflections and excluded-region limits.
// Intensities are not looked at. NaN and infinity are how the converters signal a value outside
// their domain, so this has to run after the whole path.
bool finite_profile(const typebas& bas, const typeadd& add) {
  // Each loop stops at the smaller of the declared count and the storage, so a count larger than
  // its array cannot read past the end. A count of zero passes.
  for (int i = 0; i < bas.npts && i < static_cast<int>(bas.x.size()); ++i)
    if (!std::isfinite(bas.x[static_cast<std::size_t>(i)])) return false;
  for (int j = 0; j < add.NRefl && j < static_cast<int>(add.ReflXpos.size()); ++j)
    if (!std::isfinite(add.ReflXpos[static_cast<std::size_t>(j)])) return false;
  for (int k = 0; k < add.NExclReg && k < g::MaxExclRegions; ++k)
    if (!std::isfinite(add.ExclRegMin[static_cast<std::size_t>(k)]) ||
        !std::isfinite(add.ExclRegMax[static_cast<std::size_t>(k)]))
      return false;
  return true;
}

std::string outside_domain(const typeadd& add, const std::string& target) {
  return "Conversion to " + target + " refused: values of " +
         string_utilities::rtrim(add.FileName) + CR +
         "lie outside the range of the conversion (no finite result).";
}

// Runs the path on a copy of the profile; the profile takes the result only
// when every converted value is finite.
bool convert_profile(typebas& bas, typeadd& add, const Path& path) {
  // The converters work in place, so the copies are what keeps the caller's profile intact when a
  // later step or the final check fails.
  typebas b = bas;
  typeadd a = add;
  for (Converter c : path) c(b, a);
  if (!finite_profile(b, a)) return false;
  bas = std::move(b);
  add = std::move(a);
  return true;
}

// Wavelength or constants path of a profile joining a d, Q or s plot: the
// check, the dialog that can set the value, and the conversion.
bool admit_by_dialog(typebas& bas, typeadd& add, bool tof, int& ierr, std::string& message) {
  // The first check's result stays local: a failure there only opens the dialog and is not
  // reported to the caller.
  int e = 0;
  std::string m;
  (tof ? check_onedtt1dtt2 : check_onelambda)(bas, add, e, m);
  // Valid constants need no question, so the profile goes on without a dialog.
  if (e == 0) return true;
  namespace dtt = dlg::set_dtt;
  namespace lambda = dlg::set_lambda;
  // The file name and the buttons are the same in both dialogs.
  static_assert(dtt::Filename == lambda::Filename && dtt::Cancel == lambda::Cancel);
  ui::wdialogload(tof ? dtt::Id : lambda::Id);
  ui::wdialogputstring(lambda::Filename, string_utilities::rtrim(add.FileName));
  if (tof) {
    ui::wdialogputreal(dtt::Dtt1, bas.xconv[0]);
    ui::wdialogputreal(dtt::Dtt2, bas.xconv[1]);
  } else {
    ui::wdialogputreal(lambda::Lambda, bas.xconv[0]);
  }
  // Modal: the call returns once the user has closed the dialog, and the fields are read after
  // that.
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (tof) {
    ui::wdialoggetreal(dtt::Dtt1, bas.xconv[0]);
    ui::wdialoggetreal(dtt::Dtt2, bas.xconv[1]);
  } else {
    ui::wdialoggetreal(lambda::Lambda, bas.xconv[0]);
  }
  // The closing button, like the fields above, is read while the dialog is still loaded; the
  // unload comes last.
  const bool cancelled = ui::winfodialog(ui::EndButton) == lambda::Cancel;
  ui::wdialogunload();
  if (cancelled) {
    // ierr is left alone here: check_xspace set it to 1 on entry, so a cancel comes back as a
    // refusal.
    message = "Load profile cancelled";
    return false;
  }
  (tof ? check_onedtt1dtt2 : check_onelambda)(bas, add, e, m);
  // The edited values are checked once more. A second failure refuses the profile with the check's
  // own reason instead of reopening the dialog.
  if (e != 0) {
    message = m;
    ierr = 1;
    return false;
  }
  return true;
}

}  // namespace

// Works by clearing first and then switching on what the new space needs. A name outside the known
// ones therefore ends with the commands unchecked, the d, Q and s items disabled and the old axis
// titles kept.
void set_xspace(const std::string& space) {
  g::XSpace = text_model::cut(string_utilities::rtrim(space), 20);
  for (int id : {cmd::To2theta, cmd::ToTof}) ui::wmenusetstate(id, ui::ItemChecked, 0);
  for (int id : {cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace}) {
    ui::wmenusetstate(id, ui::ItemChecked, 0);
    ui::wmenusetstate(id, ui::ItemEnabled, 0);
  }
  // The wavelength and the time-of-flight constants can be edited only in the space measured with
  // them; the 2theta and TOF branches below turn their own item back on.
  ui::wmenusetstate(cmd::ChangeWavelength, ui::ItemEnabled, 0);
  ui::wmenusetstate(cmd::ChangeDtt, ui::ItemEnabled, 0);
  const std::string n = string_utilities::rtrim(space);
  const char* intensity = "Intensity (arb. units)";
  if (n == "2theta") {
    ui::wmenusetstate(cmd::To2theta, ui::ItemChecked, 1);
    titles("2theta", intensity);
    ui::wmenusetstate(cmd::ChangeWavelength, ui::ItemEnabled, 1);
    enable_dqs();
  } else if (n == "TOF") {
    ui::wmenusetstate(cmd::ToTof, ui::ItemChecked, 1);
    // \xB5 is the micro sign as one Latin-1 byte; the escape ends at the "s", which is no hex
    // digit.
    titles("TOF (\xB5sec)", intensity);
    ui::wmenusetstate(cmd::ChangeDtt, ui::ItemEnabled, 1);
    enable_dqs();
  } else if (n == "mono") {
    // No enable_dqs here: integrated intensities have no conversion to d, Q or s.
    titles("sin(theta)/lambda", "Fcalc. - Fobs.");
  } else if (n == "d-space" || n == "q-space" || n == "s-space") {
    const int item = n == "d-space"   ? cmd::ToDSpace
                     : n == "q-space" ? cmd::ToQSpace
                                      : cmd::ToSSpace;
    ui::wmenusetstate(item, ui::ItemChecked, 1);
    // \xC5 is the Latin-1 byte for the angstrom sign, so the Q and s titles read as inverse
    // angstroms.
    titles(n == "d-space"   ? "d-spacing (\xC5)"
           : n == "q-space" ? "Q (\xC5-1)"
                            : "s (\xC5-1)",
           intensity);
    enable_dqs();
  }
}

// The tests run from the profile itself, to the plot's space, to the pairing of the two. Only the
// last case, a d, Q or s plot, changes the profile's data.
void check_xspace(typebas& bas, typeadd& add, int& ierr, std::string& message) {
  // Set to refused at the start, so each early return below needs only its message; admit is the
  // one place that clears it.
  ierr = 1;
  if (admission_refusal(bas, add, message)) return;
  const std::string s = string_utilities::rtrim(bas.scat_var);
  const std::string x = string_utilities::rtrim(g::XSpace);
  const bool known_x = x == "----" || x == "2theta" || x == "TOF" || x == "mono" ||
                       x == "d-space" || x == "q-space" || x == "s-space";
  if (!known_x) {
    message = "Tessivar in unknown X-space ";
    return;
  }
  if (s != "2theta" && s != "TOF" && s != "mono") {
    message = "Unknown scattering variable: " + s;
    return;
  }
  const auto admit = [&] {
    ierr = 0;
    message = "noerror";
  };
  // "----" means that no space is chosen yet: the profile's own variable becomes the plot's space,
  // and no conversion is needed.
  if (x == "----") {
    set_xspace(s);
    return admit();
  }
  // In a 2theta or TOF plot only the same variable may join. The two can meet in a d, Q or s plot,
  // where each is converted with its own constants.
  if (x == "2theta" || x == "TOF") {
    if (s == x) return admit();
    if (s == "mono") {
      message = (x == "2theta" ? "Present Space: 2theta, file type Integrated Intensity,"
                               : "Present space: TOF, file type Integrated Intensity,") +
                CR + "conversion of xspace is not permitted";
    } else if (x == "2theta") {
      message = "Present space: 2theta, file in TOF," + CR +
                "It is not possible to merge different scattering variables ";
    } else {
      message = "Present space: TOF, file in 2theta," + CR +
                "It is not possible to merge different scattering variables";
    }
    return;
  }
  // An integrated-intensity plot takes no further profile, not even one of its own kind.
  if (x == "mono") {
    if (s == "mono")
      message = "Present space: Integrated Intensity, file type Integrated Intensity," + CR +
                "only one profile of type Integrated Intensity can be plotted at same time";
    else
      message = "Present space: Integrated Intensity, file in " + s + "," + CR +
                "conversion of xspace is not permitted";
    return;
  }
  // A d, Q or s plot.
  if (s == "mono") {
    if (x == "d-space")
      message = "Present space: d-spacing, file type Integrated Intensity," + CR +
                "only a single Integrated Intensity type is allowed at the same time";
    else if (x == "q-space")
      message = "Present Space: d-space, file type Integrated Intensity ," + CR +
                "only one profile of type Integrated Intensity is allowed at same time";
    else
      message = "Present Space: d-space, file type Integrated Intensity," + CR +
                "only one Integrated Intensity pattern is allowed at the same time";
    return;
  }
  // "mono" has returned above, so a profile that is not TOF is 2theta here.
  const bool tof = s == "TOF";
  if (!admit_by_dialog(bas, add, tof, ierr, message)) return;
  // d is the common station on the way to Q and s. With lambda 1.54, a point at 2theta 60 becomes
  // d = 1.54 / (2 * 0.5) = 1.54, and a Q plot then takes it to 6.2832 / 1.54 = 4.08.
  Path path{tof ? convert_prof_fromtoftodspace : convert_prof_from2thetatodspace};
  if (x == "q-space") path.push_back(convert_prof_fromdspacetoqspace);
  if (x == "s-space") path.push_back(convert_prof_fromdspacetosspace);
  // ierr is still 1 here, because admit_by_dialog leaves it untouched when it succeeds.
  if (!convert_profile(bas, add, path)) {
    message = outside_domain(add, x);
    return;
  }
  admit();
}

// First picks a path of converters from the pair of spaces, then checks the constants if the path
// starts in 2theta or TOF, then converts copies, and finally replaces the table and the plot's
// space together.
void convert_allxspaceto(const std::string& target, int& ierr, std::string& message) {
  ierr = 1;
  const std::string t = string_utilities::rtrim(target);
  const std::string x = string_utilities::rtrim(g::XSpace);
  // With both kinds loaded, no single measured space fits all the profiles, so the way back from
  // d, Q or s is closed.
  if ((t == "2theta" || t == "TOF") && g::MixedScatVar) {
    message = "Profiles with diferent scat_var were loaded." + CR +
              "Unable to converter xspace to scar_var of origin.";
    return;
  }
  // Besides saving work, this keeps the d to d pair away from the path selection below, which has
  // no converter for it.
  if (t == x) {
    message = "Same xspace...";
    return;
  }
  const std::string unknown = "Tessivar in unknown xspace : " + x;
  enum Check { none, lambda, constants } check = none;
  Path path;
  if (t == "2theta" || t == "TOF") {
    const bool to_tt = t == "2theta";
    // The last step of each way back; Q and s are first brought to d.
    const Converter from_d = to_tt ? convert_prof_fromdspaceto2theta : convert_prof_fromdspacetotof;
    if (x == "TOF" || x == "2theta") {
      message = to_tt ? "Fault in Tessivar: Impossible to convert TOF -> 2theta"
                      : "Fault in Tessivar: Impossible to convert 2theta -> TOF";
      return;
    }
    if (x == "d-space")
      path = {from_d};
    else if (x == "q-space")
      path = {convert_prof_fromqspacetodspace, from_d};
    else if (x == "s-space")
      path = {convert_prof_fromsspacetodspace, from_d};
    else {
      message = x == "mono" ? "Conversion not possible" : unknown;
      return;
    }
  } else if (t == "d-space" || t == "q-space" || t == "s-space") {
    // The step that follows d; null when d itself is the target.
    const Converter from_d = t == "q-space"   ? convert_prof_fromdspacetoqspace
                             : t == "s-space" ? convert_prof_fromdspacetosspace
                                              : nullptr;
    if (x == "2theta" || x == "TOF") {
      check = x == "2theta" ? lambda : constants;
      path = {x == "2theta" ? convert_prof_from2thetatodspace : convert_prof_fromtoftodspace};
      // For target d the path ends after its first step, and a null converter must not be added,
      // since the loop below calls each entry.
      if (from_d) path.push_back(from_d);
    } else if (x == "d-space") {
      // from_d cannot be null here: d to d has already returned as the same space.
      path = {from_d};
    } else if (x == "q-space") {
      // Q and s convert into each other directly, without passing through d.
      path = {t == "d-space" ? convert_prof_fromqspacetodspace : convert_prof_fromqspacetosspace};
    } else if (x == "s-space") {
      path = {t == "d-space" ? convert_prof_fromsspacetodspace : convert_prof_fromsspacetoqspace};
    } else if (x == "mono") {
      message = t == "s-space" ? "Conversion not posible" : "Conversion not possible";
      return;
    } else {
      message = t == "q-space" ? "Tessivar in unknown xspace  : " + x : unknown;
      return;
    }
  } else {
    message = "Unknown Xspace target";
    return;
  }
  // The checks may let the user edit the constants in the table, so they must come before the
  // profiles are copied; otherwise the copies would carry the old values.
  if (check == lambda) check_alllambda(ierr, message);
  if (check == constants) check_alldtt1dtt2(ierr, message);
  // The test on check matters: without a check ierr still holds the 1 from the start, which is no
  // failure.
  if (check != none && ierr != 0) {
    ierr = 1;
    return;
  }
  // A passed check has set ierr to 0; back to 1, so that a failed conversion below counts as a
  // refusal.
  ierr = 1;
  // Every profile is converted on a copy; the table takes the copies only
  // when all of them converted to finite values.
  std::vector<std::pair<typebas, typeadd>> done;
  // A negative count would turn into a huge size in the cast, hence the floor of 0.
  done.reserve(static_cast<std::size_t>(std::max(g::nperfiles, 0)));
  // Profiles are numbered from 1 in the table.
  for (int k = 1; k <= g::nperfiles; ++k) {
    done.emplace_back(g::ProfileBas[static_cast<std::size_t>(k)],
                      g::ProfileAdd[static_cast<std::size_t>(k)]);
    auto& [b, a] = done.back();
    for (Converter c : path) c(b, a);
    // The first profile that fails stops the run and is named in the message. For example, d = 0.5
    // with lambda 1.54 asks for asin(1.54), which is NaN.
    if (!finite_profile(b, a)) {
      message = outside_domain(a, t);
      return;
    }
  }
  for (int k = 1; k <= g::nperfiles; ++k) {
    // The copies count from 0: profile 1 comes from done[0].
    auto& [b, a] = done[static_cast<std::size_t>(k - 1)];
    g::ProfileBas[static_cast<std::size_t>(k)] = std::move(b);
    g::ProfileAdd[static_cast<std::size_t>(k)] = std::move(a);
  }
  // Called only after the table holds the converted profiles, so that XSpace, titles and menu do
  // not announce a space the data are not in.
  set_xspace(t);
  ierr = 0;
}

}  // namespace tvar_xspace
