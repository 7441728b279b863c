// The reflection generator's windows: the space-group dialog 157 and the
// modeless cell dialog 156 with its sliders.

#include "reflections/tvar_win_hklgen.h"

#include <cmath>

#include "plot/tvar_graphics.h"
#include "reflections/tvar_win_hklgen_internal.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_win_hklgen {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace hkl = dlg::hkl_generator;
using reflections_utilities::Cell_Metric;

namespace detail {

// The static is built on the first call and lives until the program ends, so the dialog code and
// the generation work on the same cell, slider bases and group.
State& state() {
  static State s;
  return s;
}

// The order is that of HklCell: a, b, c, alpha, beta, gamma. One index therefore serves the
// controls, the cell, the bases, the divisors and the free flags. The last member is true for a
// length and false for an angle, and picks the fine divisor and the label text.
const std::array<Param, 6> params = {{
    {hkl::A, hkl::ASlider, hkl::AFine, hkl::ALower, hkl::AUpper, true},
    {hkl::B, hkl::BSlider, hkl::BFine, hkl::BLower, hkl::BUpper, true},
    {hkl::C, hkl::CSlider, hkl::CFine, hkl::CLower, hkl::CUpper, true},
    {hkl::Alpha, hkl::AlphaSlider, hkl::AlphaFine, hkl::AlphaLower, hkl::AlphaUpper, false},
    {hkl::Beta, hkl::BetaSlider, hkl::BetaFine, hkl::BetaLower, hkl::BetaUpper, false},
    {hkl::Gamma, hkl::GammaSlider, hkl::GammaFine, hkl::GammaLower, hkl::GammaUpper, false},
}};

Cell_Metric metric() {
  const std::string sys = string_utilities::rtrim(g::CrystalSystem);
  Cell_Metric by_name = Cell_Metric::unknown;
  if (sys == "Triclinic")
    by_name = Cell_Metric::triclinic;
  else if (sys == "Monoclinic")
    by_name = Cell_Metric::monoclinic_b;
  else if (sys == "Orthorhombic")
    by_name = Cell_Metric::orthorhombic;
  else if (sys == "Tetragonal")
    by_name = Cell_Metric::tetragonal;
  else if (sys == "Rhombohedral" || sys == "Hexagonal")
    by_name = Cell_Metric::hexagonal;
  else if (sys == "Cubic")
    by_name = Cell_Metric::cubic;
  // An unrecognised system name wins over a stored setting, so the callers then neither read nor
  // constrain the cell by a metric.
  if (by_name == Cell_Metric::unknown) return by_name;
  // The setting of the group refines what its crystal system says.
  return state().HklMetric != Cell_Metric::unknown ? state().HklMetric : by_name;
}

// Flags in the order of params. Each parameter marked false here for a known metric must be filled
// in by constrain, otherwise it would keep an old value that the user cannot edit. The two
// switches have to change together.
std::array<bool, 6> free_parameters(Cell_Metric m) {
  switch (m) {
    case Cell_Metric::triclinic:
      return {true, true, true, true, true, true};
    case Cell_Metric::monoclinic_a:
      return {true, true, true, true, false, false};
    case Cell_Metric::monoclinic_b:
      return {true, true, true, false, true, false};
    case Cell_Metric::monoclinic_c:
      return {true, true, true, false, false, true};
    case Cell_Metric::orthorhombic:
      return {true, true, true, false, false, false};
    case Cell_Metric::tetragonal:
    case Cell_Metric::hexagonal:
      return {true, false, true, false, false, false};
    case Cell_Metric::rhombohedral:
      return {true, false, false, true, false, false};
    case Cell_Metric::cubic:
      return {true, false, false, false, false, false};
    case Cell_Metric::unknown:
      break;
  }
  return {false, false, false, false, false, false};
}

// Overwrites the dependent parameters from the free ones and leaves the free ones alone. With
// hexagonal, {5, 9, 12, 80, 80, 80} becomes {5, 5, 12, 90, 90, 120}. Triclinic has nothing to tie,
// and an unknown metric gives no rule to apply.
void constrain(Cell_Metric m, std::array<float, 6>& c) {
  switch (m) {
    case Cell_Metric::triclinic:
    case Cell_Metric::unknown:
      return;
    case Cell_Metric::monoclinic_a:
      c[4] = c[5] = 90.0f;
      return;
    case Cell_Metric::monoclinic_b:
      c[3] = c[5] = 90.0f;
      return;
    case Cell_Metric::monoclinic_c:
      c[3] = c[4] = 90.0f;
      return;
    case Cell_Metric::orthorhombic:
      c[3] = c[4] = c[5] = 90.0f;
      return;
    case Cell_Metric::tetragonal:
      c[1] = c[0];
      c[3] = c[4] = c[5] = 90.0f;
      return;
    case Cell_Metric::hexagonal:
      c[1] = c[0];
      c[3] = c[4] = 90.0f;
      c[5] = 120.0f;
      return;
    case Cell_Metric::rhombohedral:
      c[1] = c[2] = c[0];
      c[4] = c[5] = c[3];
      return;
    case Cell_Metric::cubic:
      c[1] = c[2] = c[0];
      c[3] = c[4] = c[5] = 90.0f;
      return;
  }
}

}  // namespace detail

const std::array<float, 6>& hkl_cell() { return detail::state().HklCell; }
// Stores the values unchecked; the ties of the metric are applied at the next configuration of the
// dialog or the next generation.
void set_hkl_cell(const std::array<float, 6>& cell) { detail::state().HklCell = cell; }
// An index outside the array throws std::out_of_range; a negative one becomes a huge size_t and
// throws as well.
float slider_base(int i) { return detail::state().HklCellBase.at(static_cast<std::size_t>(i)); }
float slider_divisor(int i) {
  return detail::state().SliderDivisor.at(static_cast<std::size_t>(i));
}
// The fallback to the name lasts until a group is accepted or a generation stores the setting of
// its group again.
void forget_group_metric() { detail::state().HklMetric = Cell_Metric::unknown; }

using namespace detail;

namespace {

// A slider position of 100 changes the base by 50 % with the coarse divisor, by 1 % with the fine
// one for lengths and by 5 % with the fine one for angles.
constexpr float coarse_divisor = 200.0f;
constexpr float fine_length_divisor = 10000.0f;
constexpr float fine_angle_divisor = 2000.0f;

// The range labels of parameter i.
void put_range_labels(int i, const std::string& text) {
  ui::wdialogputstring(params[i].left, "-" + string_utilities::rtrim(text));
  ui::wdialogputstring(params[i].right, "+" + string_utilities::rtrim(text));
}

void close_window() {
  ui::wdialogselect(hkl::Id);
  ui::wdialogunload();
  g::HklDlgLoaded = false;
  tvar_initialize::set_mode_calculation(0);
  tvar_initialize::set_mode_single();
  tvar_graphics::plot_redraw();
}

void start() {
  int status = 0;
  std::string message;
  // Runs first because it reads the cell fields while they still hold what the user typed. On
  // failure the dialog stays in its idle state, with Start still usable.
  hklgen_getdialogvalues(status, message);
  if (status != 0) {
    io_messages::error_message(string_utilities::rtrim(message));
    return;
  }
  ui::wmessageenable(ui::FieldChanged, 1);
  tvar_graphics::plot_redraw();
  ui::wdialogselect(hkl::Id);
  // Has to follow the generation, which has just stored the typed and constrained cell; the
  // sliders then move from those values.
  state().HklCellBase = state().HklCell;
  const auto free = free_parameters(metric());
  for (int i = 0; i < 6; ++i) {
    ui::wdialogputtrackbar(params[i].slider, 0);
    // This local hides the function state() for the rest of the loop body.
    const int state = free[i] ? 1 : 2;
    ui::wdialogfieldstate(params[i].slider, state);
    ui::wdialogfieldstate(params[i].fine, state);
    // While the generation is live the values come from the sliders, so even the free fields are
    // read-only.
    ui::wdialogfieldstate(params[i].field, 2);
  }
  ui::wdialogfieldstate(hkl::Start, 0);
  ui::wdialogfieldstate(hkl::Stop, 1);
  ui::wdialogfieldstate(hkl::ChangeSpaceGroup, 0);
  hklgen_putdialogvalues();
}

// The cell keeps the values the sliders last gave it. The configuration comes first because it may
// adjust tied parameters, which the second call then shows.
void stop() {
  hklgen_configdialog();
  hklgen_putdialogvalues();
  ui::wmessageenable(ui::FieldChanged, 0);
  tvar_graphics::plot_redraw();
}

void change() {
  int status = 0;
  std::string message;
  hklgen_validspgr(status, message);
  message = text_model::cut(message, 100);
  if (status == 0) {
    hklgen_configdialog();
    hklgen_putdialogvalues();
  } else if (string_utilities::rtrim(message) != "Cancelled") {
    io_messages::error_message(string_utilities::rtrim(message));
  }
}

// Parameter i's slider moved to p: the parameter (and those that follow it
// in the metric) take p / divisor of their base.
void slide(int i) {
  ui::wdialogselect(hkl::Id);
  int p = 0;
  ui::wdialoggettrackbar(params[i].slider, p);
  const Cell_Metric m = metric();
  // A tied parameter does not move on its own, so a message from a follower's slider, which is set
  // below, ends here without effect.
  if (!free_parameters(m)[i]) return;
  // Computed from the base, not from the current value, so repeated moves do not add up. With base
  // 10 and the coarse divisor, position 50 gives (50 / 200 + 1) * 10 = 12.5, and position 0 gives
  // back 10.
  const float v =
      (static_cast<float>(p) / state().SliderDivisor[i] + 1.0f) * state().HklCellBase[i];
  state().HklCell[i] = v;
  // Must come before the generation below, which reads the free fields back into HklCell; a stale
  // field would undo the move.
  ui::wdialogputreal(params[i].field, v);
  std::vector<int> followers;
  // The followers mirror the ties in constrain: b follows a, b and c follow a, or beta and gamma
  // follow alpha.
  if (i == 0 && (m == Cell_Metric::tetragonal || m == Cell_Metric::hexagonal)) followers = {1};
  if (i == 0 && (m == Cell_Metric::cubic || m == Cell_Metric::rhombohedral)) followers = {1, 2};
  if (i == 3 && m == Cell_Metric::rhombohedral) followers = {4, 5};
  for (int j : followers) {
    ui::wdialogputtrackbar(params[j].slider, p);
    state().HklCell[j] = v;
    ui::wdialogputreal(params[j].field, v);
  }
  int status = 0;
  std::string message;
  hklgen_getdialogvalues(status, message);  // a failure keeps the previous list
  tvar_graphics::plot_redraw();
}

// Parameter i's Fine box changed: rebase, slider to 0, divisor and labels.
void fine(int i) {
  ui::wdialogselect(hkl::Id);
  // Rebasing keeps the value from jumping when the divisor changes. If base 10 was moved to 12.5,
  // the new base is 12.5 at position 0, and a fine position of 50 then gives 12.5625 instead of
  // 10.05.
  state().HklCellBase[i] = state().HklCell[i];
  ui::wdialogputtrackbar(params[i].slider, 0);
  int ticked = 0;
  ui::wdialoggetcheckbox(params[i].fine, ticked);
  const bool length = params[i].length;
  if (ticked == 1) {
    state().SliderDivisor[i] = length ? fine_length_divisor : fine_angle_divisor;
    put_range_labels(i, length ? state().FineLenText : state().FineAngText);
  } else {
    state().SliderDivisor[i] = coarse_divisor;
    put_range_labels(i, length ? state().CoarseLenText : state().CoarseAngText);
  }
}

}  // namespace

void hklgen_validspgr(int& status, std::string& message) {
  namespace sg = dlg::hkl_space_group;
  // Failure is assumed from the start, so every early return reports 1 and only the last line
  // reports success.
  status = 1;
  ui::wdialogload(sg::Id);
  ui::wdialogputstring(sg::Symbol, text_model::cut(string_utilities::rtrim(g::SpgSymbol), 30));
  auto& p1 = g::ProfileBas[1];
  const std::string space = string_utilities::rtrim(g::XSpace);
  if (space == "2theta") {
    ui::wdialogfieldstate(sg::TwoTheta, 1);
    ui::wdialogputradiobutton(sg::TwoTheta);
    ui::wdialogfieldstate(sg::Wavelength, 1);
    ui::wdialogputreal(sg::Wavelength, p1.xconv[0]);
    for (int f : {sg::Tof, sg::Dtt1, sg::Dtt2}) ui::wdialogfieldstate(f, 0);
  } else if (space == "TOF") {
    ui::wdialogfieldstate(sg::TwoTheta, 0);
    ui::wdialogfieldstate(sg::Wavelength, 0);
    ui::wdialogfieldstate(sg::Tof, 1);
    ui::wdialogputradiobutton(sg::Tof);
    ui::wdialogfieldstate(sg::Dtt1, 1);
    ui::wdialogfieldstate(sg::Dtt2, 1);
    ui::wdialogputreal(sg::Dtt1, p1.xconv[0]);
    ui::wdialogputreal(sg::Dtt2, p1.xconv[1]);
  } else if (space == "d-space" || space == "q-space" || space == "s-space") {
    // These spaces need no conversion constant, so the controls are disabled. Values are shown
    // only if scat_var names a matching kind of data, and they are not read back.
    for (int f : {sg::TwoTheta, sg::Tof, sg::Wavelength, sg::Dtt1, sg::Dtt2})
      ui::wdialogfieldstate(f, 0);
    const std::string scat = string_utilities::rtrim(p1.scat_var);
    if (scat == "2theta") ui::wdialogputreal(sg::Wavelength, p1.xconv[0]);
    if (scat == "TOF") {
      ui::wdialogputreal(sg::Dtt1, p1.xconv[0]);
      ui::wdialogputreal(sg::Dtt2, p1.xconv[1]);
    }
  } else {
    message = "xspace not permitted for this operation";
    ui::wdialogunload();
    return;
  }
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  // Any ending other than the Cancel button goes on as an acceptance.
  if (ui::winfodialog(ui::EndButton) == sg::Cancel) {
    message = "Cancelled";
    ui::wdialogselect(sg::Id);
    ui::wdialogunload();
    return;
  }
  ui::wdialogselect(sg::Id);
  std::string symbol;
  ui::wdialoggetstring(sg::Symbol, symbol);
  symbol = text_model::cut(symbol, 30);
  if (space == "2theta") {
    float lambda = 0.0f;
    ui::wdialoggetreal(sg::Wavelength, lambda);
    // The negated comparison also refuses NaN, which a test for <= 0 would let through.
    if (!(lambda > 0.0f)) {
      message = "Bad wavelenght";
      ui::wdialogunload();
      return;
    }
    // The generation divides by this value to turn 2theta limits into s, hence the check for a
    // positive number.
    p1.xconv[0] = lambda;
  } else if (space == "TOF") {
    float dtt1 = 0.0f, dtt2 = 0.0f;
    ui::wdialoggetreal(sg::Dtt1, dtt1);
    ui::wdialoggetreal(sg::Dtt2, dtt2);
    // Below this threshold the generation treats dtt2 as zero and uses s = dtt1 / (2 t), which is
    // positive only for a positive dtt1. The same threshold is used there.
    if (std::fabs(dtt2) <= 1.0e-20f && dtt1 <= 0.0f) {
      message = "Error: if dtt2=0 then dtt1 must be > 0";
      ui::wdialogunload();
      return;
    }
    p1.xconv[0] = dtt1;
    p1.xconv[1] = dtt2;
  }
  ui::wdialogunload();
  const auto b = symbol.find_first_not_of(' ');
  if (b == std::string::npos) {
    message = "Empty SPGR field";
    return;
  }
  // The group is checked on a record of its own: a refused symbol leaves the
  // last accepted group, its crystal system and so the cell fields that the
  // next generation reads as they were.
  crystallographic_symmetry::Space_Group candidate;
  crystallographic_symmetry::set_spacegroup(symbol, candidate);
  const std::string sys = string_utilities::rtrim(candidate.crystal_system);
  // These are the names that metric() recognises, so an accepted group always leads to a known
  // metric.
  if (sys != "Triclinic" && sys != "Monoclinic" && sys != "Orthorhombic" && sys != "Tetragonal" &&
      sys != "Rhombohedral" && sys != "Hexagonal" && sys != "Cubic") {
    message = "Bad SPGR, unknow CrystalSys";
    return;
  }
  state().SpgValid = candidate;
  state().HklMetric = reflections_utilities::setting_metric(state().SpgValid);
  g::CrystalSystem = text_model::cut(sys, 30);
  // A changed symbol also makes the next generation rebuild its own group, since it compares this
  // text with the one it last used.
  g::SpgSymbol = text_model::cut(string_utilities::rtrim(symbol.substr(b)), 30);
  status = 0;
}

// Label, Fine box and divisor must agree, because slide() uses the divisor alone and does not look
// at the box. The cell and the slider bases are not touched.
void hklgen_initvalues() {
  ui::wdialogselect(hkl::Id);
  for (int i = 0; i < 6; ++i) {
    put_range_labels(i, params[i].length ? state().CoarseLenText : state().CoarseAngText);
    ui::wdialogputcheckbox(params[i].fine, 0);
    state().SliderDivisor[i] = coarse_divisor;
  }
}

void hklgen_configdialog() {
  ui::wdialogselect(hkl::Id);
  ui::wdialogfieldstate(hkl::Start, 1);
  ui::wdialogfieldstate(hkl::Stop, 0);
  ui::wdialogfieldstate(hkl::ChangeSpaceGroup, 1);
  ui::wdialogputstring(hkl::SpaceGroup, string_utilities::rtrim(g::SpgSymbol));
  ui::wdialogputstring(hkl::CrystalSystem, string_utilities::rtrim(g::CrystalSystem));
  for (const auto& p : params) {
    ui::wdialogfieldstate(p.slider, 0);
    ui::wdialogfieldstate(p.fine, 2);
  }
  const Cell_Metric m = metric();
  // Without a known metric the cell and the state of its six fields stay as they are.
  if (m == Cell_Metric::unknown) return;
  // Changes the stored cell, not the display; hklgen_putdialogvalues has to follow for the fields
  // to show it.
  constrain(m, state().HklCell);
  const auto free = free_parameters(m);
  for (int i = 0; i < 6; ++i) ui::wdialogfieldstate(params[i].field, free[i] ? 1 : 2);
}

void hklgen_putdialogvalues() {
  ui::wdialogselect(hkl::Id);
  for (int i = 0; i < 6; ++i) ui::wdialogputreal(params[i].field, state().HklCell[i]);
}

void ihand_winhklgen() {
  switch (g::MsgType) {
    case ui::PushButtonMsg:
      switch (g::Msg.value1) {
        case hkl::Close:
          close_window();
          break;
        case hkl::Start:
          start();
          break;
        case hkl::Stop:
          stop();
          break;
        case hkl::ChangeSpaceGroup:
          change();
          break;
        default:
          break;
      }
      break;
    case ui::CloseRequest:
      close_window();
      break;
    case ui::FieldChanged:
      // A change is handled only when both values name the same field.
      if (g::Msg.value1 != g::Msg.value2) break;
      // The cell's real fields match neither test, so a typed value takes effect only when a
      // generation reads it.
      for (int i = 0; i < 6; ++i) {
        if (g::Msg.value1 == params[i].slider)
          slide(i);
        else if (g::Msg.value1 == params[i].fine)
          fine(i);
      }
      break;
    default:
      break;
  }
}

}  // namespace tvar_win_hklgen
