// Sum, average and difference of profiles: point-by-point arithmetic on
// profiles of one x grid, appended to the table as a new profile. The new
// profile starts as a deep copy of its base profile; its y and its variances
// are then computed from every source, so the uncertainties of the result
// are those of the arithmetic (a sum adds the variances, an average divides
// their sum by n squared, a difference adds the two variances). The monitor
// of a sum is the sum of the monitors, that of an average their mean.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "operations/tvar_math.h"
#include "resources/dialog_ids.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

// The point loops are built once more for AVX2 where the compiler can, and
// the loader picks the build that the processor runs; each value gets the
// same operations in both, so the results do not depend on the choice.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define TVAR_POINT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define TVAR_POINT_LOOP
#endif

namespace tvar_math {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

TVAR_POINT_LOOP void add_points(float* __restrict d, const float* __restrict s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] += s[i];
}

TVAR_POINT_LOOP void scale_points(float* v, float f, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) v[i] *= f;
}

TVAR_POINT_LOOP void scale_points_limits(float* v, float f, std::size_t n, float& lo, float& hi) {
  lo = std::numeric_limits<float>::max();
  hi = -std::numeric_limits<float>::max();
  std::size_t i = 0;
#if defined(__GNUC__)
  // Eight running minima and maxima side by side; the least of the eight
  // least values is the same as one running minimum.
  typedef float lanes __attribute__((vector_size(32)));
  lanes l = lo - lanes{}, h = hi - lanes{};
  for (; i + 8 <= n; i += 8) {
    lanes e;
    std::memcpy(&e, v + i, sizeof e);
    e *= f;
    std::memcpy(v + i, &e, sizeof e);
    l = e < l ? e : l;
    h = e > h ? e : h;
  }
  for (int k = 0; k < 8; ++k) {
    lo = l[k] < lo ? l[k] : lo;
    hi = h[k] > hi ? h[k] : hi;
  }
#endif
  for (; i < n; ++i) {
    const float e = v[i] * f;
    v[i] = e;
    lo = e < lo ? e : lo;
    hi = e > hi ? e : hi;
  }
}

namespace {

namespace sum = dlg::summation;
namespace diff = dlg::difference;

bool profile_file_kind(int k) {
  const std::string kind =
      string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind);
  return kind == "PRF" || kind == "MONO";
}

// Minimum and maximum of y, scanned from the largest single-precision value.
void y_limits(g::typebas& b) {
  float lo = std::numeric_limits<float>::max();
  float hi = -std::numeric_limits<float>::max();
  for (float v : b.y) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  b.ymin = lo;
  b.ymax = hi;
}

// True when a and b (of equal length) hold equal values at every position,
// compared as numbers (so 0 equals -0 and a NaN equals nothing). Equal bytes
// mean equal numbers unless a holds a NaN, so the byte comparison decides
// the common case and the element loop only the rest.
bool same_points(const std::vector<float>& a, const std::vector<float>& b, bool a_has_nan) {
  const std::size_t n = a.size();
  if (n == 0) return true;
  if (!a_has_nan && std::memcmp(a.data(), b.data(), n * sizeof(float)) == 0) return true;
  bool differ = false;
  for (std::size_t i = 0; i < n; ++i) differ |= a[i] != b[i];
  return !differ;
}

bool has_nan(const std::vector<float>& v) {
  bool nan = false;
  for (float e : v) nan |= e != e;
  return nan;
}

// The variances of profile k on n points; an absent array counts as zero.
const float* variances(int k, std::size_t n) {
  const auto& s = g::ProfileBas[static_cast<std::size_t>(k)].sigma;
  return s.size() >= n ? s.data() : nullptr;
}

// The new profile's variance array, n points: the base profile's first n,
// or zeros when it held fewer.
void prepare_sigma(g::typebas& b, std::size_t n) {
  if (b.sigma.size() > n) b.sigma.resize(n);
  if (b.sigma.size() != n) b.sigma.assign(n, 0.f);
  b.has_sigma = true;
}

void set_texts(int slot, const std::string& kind, const std::string& title,
               const std::string& file) {
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(slot)];
  y_limits(b);
  a.ProfKind = text_model::cut(kind, 10);
  b.title = text_model::cut(title, 80);
  a.FileName = file;
}

void fill_sum_grid() {
  ui::wgridrows(sum::Grid, g::nperfiles);
  for (int k = 1; k <= g::nperfiles; ++k) {
    const auto& a = g::ProfileAdd[static_cast<std::size_t>(k)];
    // The table names 50 rows; the rows beyond carry their numbers too.
    if (k > 50) ui::wgridlabelrow(sum::Grid, k, std::to_string(k));
    ui::wgridputcellstring(sum::Grid, 1, k, string_utilities::rtrim(a.FileName));
    ui::wgridputcellstring(sum::Grid, 2, k, string_utilities::rtrim(a.ProfKind));
    ui::wgridputcellinteger(sum::Grid, 3, k,
                            static_cast<int>(g::ProfileBas[static_cast<std::size_t>(k)].x.size()));
    ui::wgridputcellcheckbox(sum::Grid, 4, k, 0);
    if (profile_file_kind(k)) ui::wgridstatecell(sum::Grid, 4, k, 2);
  }
}

void check_all(int on) {
  for (int k = 1; k <= g::nperfiles; ++k)
    if (on == 0 || !profile_file_kind(k)) ui::wgridputcellcheckbox(sum::Grid, 4, k, on);
}

// Waits for OK (true) or Cancel (false) of dialog 141; every other message
// is dropped.
bool wait_sum_dialog() {
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType != ui::PushButtonMsg || g::Msg.win != sum::Id) continue;
    ui::wdialogselect(sum::Id);
    switch (g::Msg.value1) {
      case sum::Ok:
        return true;
      case sum::Cancel:
        return false;
      case sum::SelectAll:
        check_all(1);
        break;
      case sum::DeselectAll:
        check_all(0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// The sum or average of the chosen slots into a new slot; status 1 with the
// reason when they cannot be combined.
void summation_average_slots(int mode, const std::vector<int>& chosen, int& status,
                             std::string& message) {
  if (chosen.empty()) {
    status = 1;
    message = "ERROR: No profile selected to make sum/average";
    return;
  }
  if (chosen.size() == 1) {
    status = 1;
    message = "ERROR: Only one profile selected to make sum/average";
    return;
  }
  const auto& x0 = g::ProfileBas[static_cast<std::size_t>(chosen[0])].x;
  for (std::size_t i = 1; i < chosen.size(); ++i) {
    if (g::ProfileBas[static_cast<std::size_t>(chosen[i])].x.size() != x0.size()) {
      status = 1;
      message = "ERROR: The X step size of selected profiles are not equal";
      return;
    }
  }
  const bool x0_nan = has_nan(x0);
  for (std::size_t i = 1; i < chosen.size(); ++i) {
    if (!same_points(x0, g::ProfileBas[static_cast<std::size_t>(chosen[i])].x, x0_nan)) {
      status = 1;
      message = "ERROR: The points of selected profiles are at different positions";
      return;
    }
  }
  int slot = append_profile_slot(status, message);
  if (slot == 0) return;
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  tvar_oper_profiles::copy_typebas(g::ProfileBas[static_cast<std::size_t>(chosen[0])], b);
  tvar_oper_profiles::copy_typeadd(g::ProfileAdd[static_cast<std::size_t>(chosen[0])],
                                   g::ProfileAdd[static_cast<std::size_t>(slot)]);
  const std::size_t n = b.y.size();
  // Variances of the base profile (copied with it, or zero), then of each
  // further one, added up.
  prepare_sigma(b, n);
  float* y = b.y.data();
  float* s = b.sigma.data();
  // The counts of a sum were measured over the monitors of all its
  // profiles, so that normalising it afterwards scales it by their total.
  for (std::size_t i = 1; i < chosen.size(); ++i) {
    const g::typebas& src = g::ProfileBas[static_cast<std::size_t>(chosen[i])];
    add_points(y, src.y.data(), std::min(n, src.y.size()));
    if (const float* sk = variances(chosen[i], n)) add_points(s, sk, n);
    b.monitor += src.monitor;
  }
  if (mode == 0) {
    set_texts(slot, "SUMM", "Summation of profiles", "<summation>");
  } else {
    // An average stands for one measurement of the mean monitor.
    const float inv = 1.0f / static_cast<float>(chosen.size());
    const float inv2 = inv * inv;
    scale_points(y, inv, n);
    scale_points(s, inv2, n);
    b.monitor *= inv;
    set_texts(slot, "AVER", "Average of profiles", "<Average>");
  }
  status = 0;
}

int append_profile_slot(int& status, std::string& message) {
  if (g::nperfiles >= g::MaxProfiles) {
    // Slot 2001 beyond the table is the quick view's scratch profile.
    status = 1;
    message = "The maximum number of profiles has been attained!";
    return 0;
  }
  const int slot = g::nperfiles + 1;
  tvar_oper_profiles::flush_typebas(g::ProfileBas[static_cast<std::size_t>(slot)]);
  tvar_oper_profiles::flush_typeadd(g::ProfileAdd[static_cast<std::size_t>(slot)]);
  g::nperfiles = slot;
  g::ShowProfile[static_cast<std::size_t>(slot)] = true;
  return slot;
}

void summation_average_profiles(int mode, int& status, std::string& message) {
  status = 1;
  message.clear();
  ui::wdialogload(sum::Id);
  ui::wdialogputstring(sum::Heading, mode == 0 ? "Sum of profiles" : "Average of profiles");
  fill_sum_grid();
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  if (!wait_sum_dialog()) {
    message = "Cancelled";
    ui::wdialogselect(sum::Id);
    ui::wdialogunload();
    return;
  }
  std::vector<int> ticks;
  ui::wgridgetcheckbox(sum::Grid, 4, ticks, g::nperfiles);
  std::vector<int> chosen;
  for (int k = 1; k <= g::nperfiles; ++k)
    if (ticks[static_cast<std::size_t>(k - 1)] == 1 && !profile_file_kind(k)) chosen.push_back(k);
  summation_average_slots(mode, chosen, status, message);
  ui::wdialogselect(sum::Id);
  ui::wdialogunload();
}

void difference_profiles(int& status, std::string& message) {
  status = 1;
  message.clear();
  // Each profile by its number and its file's whole name: two names alike
  // in their first letters are two entries that tell them apart.
  std::vector<std::string> entries;
  for (int k = 1; k <= g::nperfiles; ++k)
    entries.push_back(fortran_io::edit_i(k, 5) + ". " +
                      string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].FileName));
  ui::wdialogload(diff::Id);
  ui::wdialogputmenu1(diff::ProfileA, entries, g::nperfiles, 1);
  ui::wdialogputmenu1(diff::ProfileB, entries, g::nperfiles, 1);
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  if (ui::winfodialog(ui::EndButton) == diff::Cancel) {
    message = "Cancelled";
    ui::wdialogunload();
    return;
  }
  int a = 0, b = 0;
  ui::wdialoggetmenu1(diff::ProfileA, a);
  ui::wdialoggetmenu1(diff::ProfileB, b);
  ui::wdialogunload();
  if (a < 1 || a > g::nperfiles || b < 1 || b > g::nperfiles) {
    message = "Cancelled";
    return;
  }
  if (profile_file_kind(a) || profile_file_kind(b)) {
    message = "Difference operation in PRF file is not permitted";
    return;
  }
  const g::typebas& pa = g::ProfileBas[static_cast<std::size_t>(a)];
  const g::typebas& pb = g::ProfileBas[static_cast<std::size_t>(b)];
  if (pa.x.size() != pb.x.size()) {
    message = "Size of selected profiles must be the same";
    return;
  }
  if (!same_points(pa.x, pb.x, has_nan(pa.x))) {
    message = "X arrays of each profiles are diferents";
    return;
  }
  const std::string title =
      "Difference of profiles: " +
      string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(a)].FileName) + " - " +
      string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(b)].FileName);
  int slot = append_profile_slot(status, message);
  if (slot == 0) return;
  g::typebas& d = g::ProfileBas[static_cast<std::size_t>(slot)];
  tvar_oper_profiles::copy_typebas(pa, d);
  tvar_oper_profiles::copy_typeadd(g::ProfileAdd[static_cast<std::size_t>(a)],
                                   g::ProfileAdd[static_cast<std::size_t>(slot)]);
  const std::size_t n = d.y.size();
  const float* sa = variances(a, n);
  const float* sb = variances(b, n);
  // A profile minus itself is exactly zero, with no uncertainty left.
  std::vector<float> var(n, 0.f);
  if (a != b)
    for (std::size_t j = 0; j < n; ++j) var[j] = (sa ? sa[j] : 0.f) + (sb ? sb[j] : 0.f);
  const std::size_t m = std::min(n, pb.y.size());
  for (std::size_t j = 0; j < m; ++j) d.y[j] -= pb.y[j];
  prepare_sigma(d, n);
  d.sigma = std::move(var);
  set_texts(slot, "DIFF", title, "<difference>");
  status = 0;
}

}  // namespace tvar_math
