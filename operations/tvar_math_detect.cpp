// The "Auto detection" commands of the peak list and of the background
// points: the search parameters are edited in dialog 148 or 149, the search
// runs on profile 1 over the current view and its result replaces the list.
// Also the simpler peak detector on a smoothed five-point derivative.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operations/search_points.h"
#include "operations/tvar_math.h"
#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_math {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace sp = search_points;

namespace {

// The export's question before a result file replaces a file the search did
// not write (perhaps a list the user saved under the name the saves
// propose): "No" keeps the file, and the list takes the result all the same.
bool replace_asked(const std::string& path) {
  ui::wmessagebox(ui::box::YesNo, ui::icon::Question, 2,
                  "The file " + path + " exists.\rDo you want to replace it?", "Auto detection");
  return ui::winfodialog(ui::ExitButton) == ui::ExitYes;
}

// Runs the search on profile 1 over the view; false with the message on a
// failure or when the list would hold more than `limit` entries, in which
// case the search leaves its result file as it was, like the list.
bool run_search(const std::string& mode, int limit, const std::string& too_many, sp::PkbRecord& pkb,
                std::string& message) {
  if (g::nperfiles < 1) {
    message = "No profile loaded";
    return false;
  }
  sp::automatic_pkb_search(g::ProfileBas[1], g::ViewXmin, g::ViewXmax, mode, pkb, limit,
                           replace_asked);
  if (sp::err_search) {
    message = sp::err_search_mess;
    return false;
  }
  if (pkb.n > limit) {
    // The count tells the user how far to narrow the view or raise the
    // thresholds.
    message = too_many + ": " + std::to_string(pkb.n) + " found, at most " + std::to_string(limit) +
              " are kept";
    return false;
  }
  return true;
}

}  // namespace

void peak_autodetect2(int& status, std::string& message) {
  status = 1;
  message.clear();
  ui::wdialogload(dlg::peak_detection::Id);
  ui::wdialogputreal(dlg::peak_detection::PeakThreshold, sp::peak_threshold);
  ui::wdialogputreal(dlg::peak_detection::ShoulderThreshold, sp::shoulder_threshold);
  ui::wdialogputreal(dlg::peak_detection::BkgThreshold, sp::bkg_threshold);
  ui::wdialogputinteger(dlg::peak_detection::Iterations, sp::iterations);
  const int type = g::PeakSearchType >= 1 && g::PeakSearchType <= 4 ? g::PeakSearchType : 1;
  ui::wdialogputradiobutton(dlg::peak_detection::SinglePeaks + type - 1);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) != dlg::peak_detection::Ok) {
    ui::wdialogunload();
    message = "Cancelled";
    return;
  }
  ui::wdialoggetreal(dlg::peak_detection::PeakThreshold, sp::peak_threshold);
  ui::wdialoggetreal(dlg::peak_detection::ShoulderThreshold, sp::shoulder_threshold);
  ui::wdialoggetreal(dlg::peak_detection::BkgThreshold, sp::bkg_threshold);
  ui::wdialoggetinteger(dlg::peak_detection::Iterations, sp::iterations);
  ui::wdialoggetradiobutton(dlg::peak_detection::SinglePeaks, g::PeakSearchType);
  ui::wdialogunload();

  sp::PkbRecord pkb;
  if (!run_search(" ", g::MaxPeaks, "Max num. peaks", pkb, message)) return;
  g::NPeaks = pkb.n;
  for (int i = 0; i < pkb.n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    g::Peaks[u].x = pkb.x[u];
    g::Peaks[u].y = pkb.y[u];
    // The earlier build's peak entries hold no background.
    g::Peaks[u].bkg = !build_variant::earlier && u < pkb.bkg.size() ? pkb.bkg[u] : 0.f;
  }
  status = 0;
}

void background_autodetect(int& status, std::string& message) {
  status = 1;
  message.clear();
  ui::wdialogload(dlg::background_detection::Id);
  ui::wdialogputreal(dlg::background_detection::BkgThreshold, sp::bkg_threshold);
  ui::wdialogputinteger(dlg::background_detection::Iterations, sp::iterations);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) != dlg::background_detection::Ok) {
    ui::wdialogunload();
    message = "Cancelled";
    return;
  }
  ui::wdialoggetreal(dlg::background_detection::BkgThreshold, sp::bkg_threshold);
  ui::wdialoggetinteger(dlg::background_detection::Iterations, sp::iterations);
  ui::wdialogunload();

  sp::PkbRecord pkb;
  if (!run_search("background", g::MaxBackground, "Max num. points for background", pkb, message))
    return;
  g::NBackground = pkb.n;
  for (int i = 0; i < pkb.n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    g::Background[u].x = pkb.x[u];
    g::Background[u].y = pkb.y[u];
  }
  status = 0;
}

void peak_autodetect(const g::typebas& pat, float xmin, float xmax, int& status,
                     std::string& message) {
  status = 1;
  message.clear();
  const int npts = std::min<int>(pat.npts, static_cast<int>(std::min(pat.x.size(), pat.y.size())));
  if (npts < 1 || xmax < pat.x.front() || xmin > pat.x[static_cast<std::size_t>(npts - 1)]) {
    message = "Zone of peak detection out of range";
    return;
  }
  int i1 = 0;
  while (i1 < npts && pat.x[static_cast<std::size_t>(i1)] < xmin) ++i1;
  int i2 = i1;
  while (i2 + 1 < npts && pat.x[static_cast<std::size_t>(i2 + 1)] <= xmax) ++i2;
  const int n = i2 - i1 + 1;
  if (n < 10) {
    message = "Number of points < 10";
    return;
  }
  std::vector<float> s(pat.y.begin() + i1, pat.y.begin() + i2 + 1);
  smooth_convolution(s);
  smooth_convolution(s);
  auto S = [&](int i) { return s[static_cast<std::size_t>(i)]; };
  auto d = [&](int i) { return (S(i - 2) - 8.f * S(i - 1) + 8.f * S(i + 1) - S(i + 2)) / 12.f; };
  // Points from the fourth to the third-last of the range (0-based 3..n-3),
  // with i + 1 inside that band for the sign change.
  for (int i = 3; i + 1 <= n - 3; ++i) {
    if (!(d(i) > 0.f && d(i + 1) <= 0.f)) continue;
    const float sum = S(i - 2) + S(i - 1) + S(i) + S(i + 1) + S(i + 2);
    if (!(sum > 0.f && std::sqrt(sum) < sum - 2.5f * (S(i - 2) + S(i + 2)))) continue;
    if (g::NPeaks >= g::MaxPeaks) {
      message = "Max num. peaks";
      return;
    }
    const auto g = static_cast<std::size_t>(i1 + i);
    const bool next = pat.y[g + 1] > pat.y[g] && pat.y[g + 1] > pat.y[g + 2];
    const std::size_t at = next ? g + 1 : g;
    g::Peaks[static_cast<std::size_t>(g::NPeaks)] = {pat.x[at], pat.y[at], 0.f};
    ++g::NPeaks;
  }
  status = 0;
}

}  // namespace tvar_math
