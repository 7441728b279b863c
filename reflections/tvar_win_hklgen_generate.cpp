// The generation of the tick list: the s range of the plot's X window, the
// cell of dialog 156, the unique reflections and their places on the plot.

#include <charconv>
#include <cmath>

#include "reflections/tvar_win_hklgen.h"
#include "reflections/tvar_win_hklgen_internal.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_win_hklgen {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

namespace ru = reflections_utilities;

// s = sin(theta)/lambda at time of flight t.
float s_of_tof(float t, float dtt1, float dtt2) {
  if (std::fabs(dtt2) > 1.0e-20f) {
    const float root = std::sqrt(dtt1 * dtt1 + 4.0f * dtt2 * t);
    const float d1 = (-dtt1 + root) / (2.0f * dtt2);
    const float d2 = (-dtt1 - root) / (2.0f * dtt2);
    const float d = d1 > 0.0f ? d1 : d2;
    return 1.0f / (2.0f * d);
  }
  return dtt1 / (2.0f * t);
}

// The s limits of the X window; false for an x-space without reflections.
bool s_window(const std::string& space, const g::typebas& p1, float& smin, float& smax) {
  const float lambda = p1.xconv[0], dtt1 = p1.xconv[0], dtt2 = p1.xconv[1];
  if (space == "2theta") {
    smin = math_gen::sind_sp(g::ViewXmin / 2.0f) / lambda;
    smax = math_gen::sind_sp(g::ViewXmax / 2.0f) / lambda;
  } else if (space == "TOF") {
    smin = s_of_tof(g::ViewXmax, dtt1, dtt2);
    smax = s_of_tof(g::ViewXmin, dtt1, dtt2);
  } else if (space == "d-space") {
    smin = 1.0f / (2.0f * g::ViewXmax);
    smax = 1.0f / (2.0f * g::ViewXmin);
  } else if (space == "q-space") {
    smin = 0.07957729f * g::ViewXmin;
    smax = 0.07957729f * g::ViewXmax;
  } else if (space == "s-space") {
    smin = 0.5f * g::ViewXmin;
    smax = 0.5f * g::ViewXmax;
  } else {
    return false;
  }
  return true;
}

// The position of a reflection of the given s in the plot's x-space.
float x_of_s(const std::string& space, const g::typebas& p1, float s) {
  if (space == "2theta") return std::asin(p1.xconv[0] * s) * 114.59129f;
  if (space == "TOF") return p1.xconv[0] / (2.0f * s) + p1.xconv[1] / (4.0f * s * s);
  if (space == "d-space") return 1.0f / (2.0f * s);
  if (space == "q-space") return 12.5664f * s;
  return 2.0f * s;
}

// " h k l": each index after one blank, cut at 30 characters.
std::string index_label(const ru::Hkl& h) {
  char buf[48];
  char* p = buf;
  for (int v : h) {
    *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
  }
  return std::string(buf, std::min<std::ptrdiff_t>(p - buf, 30));
}

// The observed values of profile 1 at the ticks: the last point below each
// position (locate_r); a position at or before the first point takes the
// first point's value. Positions that ascend over an ascending profile are
// first looked for a few points on from the last one found, which gives the
// same point as the bisection at a fraction of its cost for dense ticks.
class Heights {
 public:
  explicit Heights(const g::typebas& p1)
      : p1_(p1),
        n_(std::min<int>({p1.npts, static_cast<int>(p1.x.size()), static_cast<int>(p1.y.size())})),
        ascending_(n_ > 1 && p1.x[n_ - 1] > p1.x[0]) {}

  float at(float x) {
    if (n_ <= 0) return 0.0f;
    // A few points on from the last one, else the bisection.
    bool found = false;
    if (ascending_ && j_ > 0 && x >= last_) {
      for (int step = 0; step < 8; ++step) {
        if (j_ == n_ || !(p1_.x[j_] < x)) {  // x[j_] is point j_ + 1
          found = true;
          break;
        }
        ++j_;
      }
    }
    if (!found) j_ = math_gen::locate_r(p1_.x, n_, x);
    last_ = x;
    return p1_.y[std::clamp(j_, 1, n_) - 1];
  }

 private:
  const g::typebas& p1_;
  int n_;
  bool ascending_;
  int j_ = 0;  // the 1-based point of the last position
  float last_ = 0.0f;
};

std::string library_text(const std::string& message) {
  const auto b = message.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : string_utilities::rtrim(message.substr(b));
}

}  // namespace

void hklgen_getdialogvalues(int& status, std::string& message) {
  status = 1;
  message.clear();
  ui::wdialogselect(dlg::hkl_generator::Id);
  const std::string space = string_utilities::rtrim(g::XSpace);
  const g::typebas& p1 = g::ProfileBas[1];
  float smin = 0.0f, smax = 0.0f;
  if (!s_window(space, p1, smin, smax)) {
    message = "xspace not permited";
    return;
  }
  if (!(smin > 0.0f)) {
    message = "Bad window limits";
    return;
  }
  if (smin * smax < 1.0e-4f) {
    message = "Error liminf*limsup < 0.0001";
    return;
  }
  if (!std::isfinite(smax)) {
    message = "Unbounded reflection range: the window reaches d = 0";
    return;
  }

  const auto m = detail::metric();
  if (m != ru::Cell_Metric::unknown) {
    const auto free = detail::free_parameters(m);
    for (int i = 0; i < 6; ++i)
      if (free[i]) ui::wdialoggetreal(detail::params[i].field, detail::state().HklCell[i]);
    detail::constrain(m, detail::state().HklCell);
  }
  for (float v : detail::state().HklCell)
    if (!(v > 0.0f)) {
      message = "Wrong cell parameters";
      return;
    }

  // The group of a symbol is the same at every step: it is built again only
  // when the symbol changed.
  if (detail::state().SpgGen.multiplicity <= 0 || detail::state().SpgGenSymbol != g::SpgSymbol) {
    crystallographic_symmetry::set_spacegroup(g::SpgSymbol, detail::state().SpgGen);
    detail::state().SpgGenSymbol = g::SpgSymbol;
  }
  g::CrystalSystem =
      text_model::cut(string_utilities::rtrim(detail::state().SpgGen.crystal_system), 30);
  detail::state().HklMetric = ru::setting_metric(detail::state().SpgGen);
  crystal_types::set_crystal_cell(
      {detail::state().HklCell[0], detail::state().HklCell[1], detail::state().HklCell[2]},
      {detail::state().HklCell[3], detail::state().HklCell[4], detail::state().HklCell[5]},
      detail::state().HklCellRec);
  if (crystal_types::err_crys) {
    message = library_text(crystal_types::err_crys_mess);
    return;
  }

  // Room for every reflection the range can hold, so that nothing is cut.
  const int room =
      ru::get_maxnumref_hkl(detail::state().HklCellRec, detail::state().SpgGen, smin, smax, "s");
  if (ru::err_refl) {
    message = text_model::cut(library_text(ru::err_refl_mess), 100);
    return;
  }
  detail::state().HklWork.resize(static_cast<std::size_t>(std::max(room, 0)));
  int count = 0;
  ru::hkl_uni_reflect(detail::state().HklCellRec, detail::state().SpgGen, true, smin, smax, "s",
                      count, detail::state().HklWork);
  if (ru::err_refl) {
    message = text_model::cut(library_text(ru::err_refl_mess), 100);
    return;
  }

  g::NHklRefl = count;
  g::hkl_refl.resize(static_cast<std::size_t>(std::max(count, 0)));
  Heights heights(p1);
  for (int i = 0; i < count; ++i) {
    const auto& r = detail::state().HklWork[i];
    g::GenRefl& g = g::hkl_refl[i];
    g.x = x_of_s(space, p1, r.s);
    g.height = heights.at(g.x);
    g.label = index_label(r.h);
  }
  status = 0;
}

}  // namespace tvar_win_hklgen
