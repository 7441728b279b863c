// Generation of reflections: the capacity estimates, the unique reflections
// of a group between two limits, the whole sphere, the reflection-list
// record and its report.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "crystal/reflections_utilities.h"
#include "crystal/reflections_utilities_internal.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace reflections_utilities {

namespace {

using detail::Asu_Rule;

// The index box of a generator and the number of its triples that can lie
// within smax (the room its output needs).
struct Box {
  int hmin = 0, hmax = -1, kmin = 0, kmax = -1, lmin = 0, lmax = -1;
  std::int64_t candidates = 0;
};

struct Found {
  Hkl h;
  int mult;
  float s;
};

void fail(const std::string& message) {
  err_refl = true;
  err_refl_mess = text_model::cut(message, 150);
}

// The s limits of two values: s values, or d-spacings when the code starts
// with 'r' or 'R'. A value that is not a number bounds nothing (the smaller
// and larger of it and another number are both that number, which made an
// empty list out of a request): it is refused, false with the error state.
bool s_limits(float value1, float value2, const std::string& code, double& smin, double& smax) {
  smin = smax = 0;
  if (std::isnan(value1) || std::isnan(value2)) {
    fail(" Bad limits of sin(theta)/lambda: a limit is not a number");
    return false;
  }
  const double lo = std::min(value1, value2), hi = std::max(value1, value2);
  if (!code.empty() && (code[0] == 'r' || code[0] == 'R')) {
    smax = 1.0 / (2.0 * lo);
    smin = 1.0 / (2.0 * hi);
  } else {
    smin = lo;
    smax = hi;
  }
  return true;
}

std::string too_many(const char* how, double count) {
  char text[160];
  std::snprintf(text, sizeof text,
                " Too many reflections: %s %.0f in the range, more than the %d a list may hold",
                how, count, max_reflections);
  return text;
}

// The triples of a sphere of radius 2 smax in reciprocal space, as the
// volume of the sphere over that of the reciprocal cell says, in the part of
// it that the box's lower limits keep.
double sphere_triples(const Cryst_Cell& cell, const detail::Lower_Limits& low, double smax) {
  const double r = 2.0 * smax;
  double n = 4.0 / 3.0 * std::numbers::pi * r * r * r * double(cell.cell_volume);
  for (bool whole : {low.h, low.k, low.l})
    if (!whole) n *= 0.5;
  return n;
}

// The cell obeys the metric of the group's setting: equal edges within a
// relative 1e-4, the fixed angles within 1e-3 degrees. A cell that
// contradicts it (a hexagonal group on a cell with gamma = 90, say) gives
// reflections of no group, and is refused with the relation it breaks.
bool cell_fits_group(const Cryst_Cell& cell, const Space_Group& spg) {
  const auto& e = cell.cell;
  const auto& a = cell.ang;
  for (int i = 0; i < 3; ++i)
    if (!(std::isfinite(e[i]) && e[i] > 0.0f && std::isfinite(a[i]) && a[i] > 0.0f &&
          a[i] < 180.0f)) {
      fail(" Bad cell parameters: edges must be positive and finite, angles within (0, 180)");
      return false;
    }
  auto same = [&](int i, int j) {
    return std::fabs(e[i] - e[j]) <= 1.0e-4f * std::max(e[i], e[j]);
  };
  auto angle = [&](int i, float v) { return std::fabs(a[i] - v) <= 1.0e-3f; };
  auto equal_angles = [&](int i, int j) { return std::fabs(a[i] - a[j]) <= 1.0e-3f; };
  const char* broken = nullptr;
  switch (setting_metric(spg)) {
    case Cell_Metric::unknown:
    case Cell_Metric::triclinic:
      break;
    case Cell_Metric::monoclinic_a:
      if (!angle(1, 90.0f) || !angle(2, 90.0f)) broken = "beta = gamma = 90";
      break;
    case Cell_Metric::monoclinic_b:
      if (!angle(0, 90.0f) || !angle(2, 90.0f)) broken = "alpha = gamma = 90";
      break;
    case Cell_Metric::monoclinic_c:
      if (!angle(0, 90.0f) || !angle(1, 90.0f)) broken = "alpha = beta = 90";
      break;
    case Cell_Metric::orthorhombic:
      if (!angle(0, 90.0f) || !angle(1, 90.0f) || !angle(2, 90.0f))
        broken = "alpha = beta = gamma = 90";
      break;
    case Cell_Metric::tetragonal:
      if (!same(0, 1) || !angle(0, 90.0f) || !angle(1, 90.0f) || !angle(2, 90.0f))
        broken = "a = b, alpha = beta = gamma = 90";
      break;
    case Cell_Metric::hexagonal:
      if (!same(0, 1) || !angle(0, 90.0f) || !angle(1, 90.0f) || !angle(2, 120.0f))
        broken = "a = b, alpha = beta = 90, gamma = 120";
      break;
    case Cell_Metric::rhombohedral:
      if (!same(0, 1) || !same(0, 2) || !equal_angles(0, 1) || !equal_angles(0, 2))
        broken = "a = b = c, alpha = beta = gamma";
      break;
    case Cell_Metric::cubic:
      if (!same(0, 1) || !same(0, 2) || !angle(0, 90.0f) || !angle(1, 90.0f) || !angle(2, 90.0f))
        broken = "a = b = c, alpha = beta = gamma = 90";
      break;
  }
  if (broken) {
    fail(std::string(" Cell contradicts the metric of the group: its setting needs ") + broken);
    return false;
  }
  return true;
}

// The index box of a generator and its count of candidate triples; false
// (with the error state) when the range is unbounded or holds more than
// max_reflections: such a request is refused before anything is allocated.
bool make_box(const Cryst_Cell& cell, const detail::Lower_Limits& low, double smax, bool one_more,
              Box& box);

// The l of the box whose triples (h, k, l) can have s <= smax: the roots of
// h.GR.h = (2 smax)^2 in l, widened beyond the rounding of s. False when no
// l of the box can.
class L_Range {
 public:
  L_Range(const Cryst_Cell& cell, double smax)
      : g_(cell.GR), bound_(4.0 * smax * smax * (1.0 + 1.0e-5) + 1.0e-12) {}
  bool operator()(int h, int k, const Box& box, int& l1, int& l2) const {
    const double A = g_[2][2];
    const double B = g_[0][2] * h + g_[1][2] * k;
    const double C = g_[0][0] * double(h) * h + g_[1][1] * double(k) * k + 2.0 * g_[0][1] * h * k;
    l1 = box.lmin;
    l2 = box.lmax;
    if (A > 0) {
      const double D = B * B - A * (C - bound_);
      if (D < 0) return false;
      const double root = std::sqrt(D);
      l1 = static_cast<int>(std::max<double>(l1, std::ceil((-B - root) / A - 1.0e-6)));
      l2 = static_cast<int>(std::min<double>(l2, std::floor((-B + root) / A + 1.0e-6)));
    }
    return l2 >= l1;
  }

 private:
  const crystal_types::Mat3& g_;
  double bound_;
};

// Scanning more (h, k) columns than this costs more than the list it could
// give is worth: such a box is refused on the estimate of its triples.
constexpr double max_columns = 4.0 * max_reflections;

bool make_box(const Cryst_Cell& cell, const detail::Lower_Limits& low, double smax, bool one_more,
              Box& box) {
  box = Box{};
  double lim[3];
  for (int i = 0; i < 3; ++i) {
    // The nearest integer of 2 a smax (+ 1), in single precision.
    float v = static_cast<float>(2.0 * cell.cell[i] * smax);
    if (one_more) v += 1.0f;
    if (!std::isfinite(v)) {
      fail(" Unbounded range of indices: a limit of sin(theta)/lambda is infinite");
      return false;
    }
    lim[i] = std::nearbyint(double(v));
  }
  const double span_h = low.h ? 2.0 * lim[0] + 1.0 : lim[0] + 1.0;
  const double span_k = low.k ? 2.0 * lim[1] + 1.0 : lim[1] + 1.0;
  const double span_l = low.l ? 2.0 * lim[2] + 1.0 : lim[2] + 1.0;
  const double columns = std::max(0.0, span_h) * std::max(0.0, span_k);
  if (columns > max_columns || std::max(0.0, span_l) > max_columns) {
    fail(too_many("about",
                  std::min(sphere_triples(cell, low, smax), columns * std::max(0.0, span_l))));
    return false;
  }
  box.hmax = static_cast<int>(lim[0]);
  box.kmax = static_cast<int>(lim[1]);
  box.lmax = static_cast<int>(lim[2]);
  box.hmin = low.h ? -box.hmax : 0;
  box.kmin = low.k ? -box.kmax : 0;
  box.lmin = low.l ? -box.lmax : 0;
  const L_Range l_range(cell, smax);
  std::int64_t total = 0;
  for (int h = box.hmin; h <= box.hmax; ++h)
    for (int k = box.kmin; k <= box.kmax; ++k) {
      int l1 = 0, l2 = -1;
      if (l_range(h, k, box, l1, l2)) total += l2 - l1 + 1;
    }
  if (total > max_reflections) {
    fail(too_many("up to", double(total)));
    return false;
  }
  box.candidates = total;
  return true;
}

// hkl_absenti with the group's operators gathered by rotation once per
// generation: a triple is absent when a rotation that keeps it gives, with
// one of its translations, a phase h.t that is not an integer. Rotations
// that do not keep the triple are tested once instead of once per centring
// and inversion product, the identity (the centring vectors) first.
class Absence {
 public:
  explicit Absence(const Space_Group& spg) {
    const int n = std::min<int>(spg.multiplicity, static_cast<int>(spg.ops.size()));
    std::vector<int> group_of(static_cast<std::size_t>(n));
    std::size_t last = 0;
    for (int i = 0; i < n; ++i) {
      const Rot& r = spg.ops[i].rot;
      const long long key = key_of(r);
      // The record holds the reduced operators, their products with the
      // inversion, then all of these again with each centring vector: the
      // group of an op is usually the one after that of the op before.
      auto same = [&](std::size_t g) { return groups_[g].key == key && groups_[g].rot == r; };
      std::size_t g = last + 1 < groups_.size() ? last + 1 : 0;
      if (groups_.empty() || !same(g))
        for (g = 0; g < groups_.size() && !same(g); ++g) {
        }
      last = g;
      if (g == groups_.size()) groups_.push_back({r, key, 0, 0});
      ++groups_[g].count;
      group_of[i] = static_cast<int>(g);
    }
    int first = 0;
    for (auto& g : groups_) {
      g.first = first;
      first += g.count;
      g.count = 0;
    }
    tr_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      Group& g = groups_[group_of[i]];
      tr_[g.first + g.count++] = spg.ops[i].tr;
    }
  }
  bool operator()(const Hkl& h) const {
    for (const Group& g : groups_) {
      if (!fixes(h, g.rot)) continue;
      for (int i = g.first; i < g.first + g.count; ++i) {
        const auto& t = tr_[i];
        const double p = static_cast<double>(h[0]) * t[0] + static_cast<double>(h[1]) * t[1] +
                         static_cast<double>(h[2]) * t[2];
        if (std::fabs(p - std::round(static_cast<float>(p))) > refl_eps) return true;
      }
    }
    return false;
  }

 private:
  struct Group {
    Rot rot;
    long long key;  // the nine elements packed, for a quick comparison
    int first;      // its translations: tr_[first .. first + count - 1]
    int count;
  };
  static long long key_of(const Rot& r) {
    long long k = 0;
    for (const auto& row : r)
      for (int v : row) k = k * 7 + (std::clamp(v, -3, 3) + 3);
    return k;
  }
  // h.R == h, column by column.
  static bool fixes(const Hkl& h, const Rot& r) {
    for (int j = 0; j < 3; ++j)
      if (static_cast<long long>(h[0]) * r[0][j] + static_cast<long long>(h[1]) * r[1][j] +
              static_cast<long long>(h[2]) * r[2][j] !=
          h[j])
        return false;
    return true;
  }
  std::vector<Group> groups_;
  std::vector<crystallographic_symmetry::Vec3> tr_;
};

// The unique allowed reflections of the box within [smin, smax], in loop
// order (h, then k, then l ascending). False when more than capacity exist:
// found then holds the first capacity of them.
bool scan_unique(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, double smin,
                 double smax, const Box& box, Asu_Rule rule, int capacity,
                 std::vector<Found>& found) {
  found.clear();
  if (rule == Asu_Rule::none) return true;
  const L_Range l_range(cell, smax);
  const Absence absent(spg);
  for (int h = box.hmin; h <= box.hmax; ++h)
    for (int k = box.kmin; k <= box.kmax; ++k) {
      // Only the l that can lie within smax; the test of s below decides.
      int l1 = 0, l2 = -1;
      if (!l_range(h, k, box, l1, l2)) continue;
      for (int l = l1; l <= l2; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const Hkl t = {h, k, l};
        const double s = hs_i(t, cell);
        if (!(s >= smin && s <= smax)) continue;
        // The unit's rule is cheaper than the absence test, and the two
        // are independent: test it first.
        const Hkl rep = detail::asu_apply(rule, t);
        if (rep != t) continue;
        if (absent(t)) continue;
        if (static_cast<int>(found.size()) >= capacity) return false;
        found.push_back({t, hkl_multi(t, spg, friedel), static_cast<float>(s)});
      }
    }
  return true;
}

// The permutation (0-based) that orders the entries by ascending s, as the
// library's index sort gives it.
std::vector<int> order_by_s(const std::vector<Found>& found) {
  const int n = static_cast<int>(found.size());
  std::vector<float> s(found.size());
  for (int i = 0; i < n; ++i) s[i] = found[i].s;
  std::vector<int> perm;
  math_gen::sort_r(s, n, perm);
  perm.resize(found.size());
  if (math_gen::err_mathgen) {
    // The sort's stack ran out (never for lists a cell can give): finish
    // with a full sort rather than return the list half ordered.
    for (int i = 0; i < n; ++i) perm[i] = i + 1;
    std::stable_sort(perm.begin(), perm.end(), [&s](int a, int b) { return s[a - 1] < s[b - 1]; });
  }
  for (int& p : perm) --p;
  return perm;
}

// The unique reflections of hkl_uni_reflect and its variants, sorted by s;
// false when the generation failed or was cut (error state set).
bool unique_sorted(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                   float value2, const std::string& code, int capacity,
                   std::vector<Found>& sorted) {
  init_err_refl();
  sorted.clear();
  double smin = 0, smax = 0;
  if (!s_limits(value1, value2, code, smin, smax)) return false;
  const Asu_Rule rule = detail::asu_rule(spg);
  if (!cell_fits_group(cell, spg)) return false;
  Box box;
  if (!make_box(cell, detail::lower_limits(rule), smax, false, box)) return false;
  std::vector<Found> found;
  const bool whole =
      scan_unique(cell, spg, friedel, smin, smax, box, rule, std::max(capacity, 0), found);
  const auto perm = order_by_s(found);
  sorted.reserve(found.size());
  for (int p : perm) sorted.push_back(found[p]);
  if (!whole)
    fail(" Reflection list full: more reflections than its capacity, the list is incomplete");
  return whole;
}

}  // namespace

int get_maxnumref(float smax, float volume, const float* smin, const int* mult) {
  double f = 8.0 * double(smax) * smax * smax * double(1.05f);
  if (smin) f -= 8.0 * double(*smin) * *smin * *smin;
  const double r = f * 12.566370614359172 * double(volume) * 0.3333333333333333;
  int result = 0;
  if (std::isnan(r))
    result = 0;
  else if (r >= double(INT_MAX))
    result = INT_MAX;
  else if (r <= double(INT_MIN))
    result = INT_MIN;
  else
    result = static_cast<int>(std::trunc(r));
  if (mult) result /= std::max(*mult, 1);
  return result;
}

int get_maxnumref_hkl(const Cryst_Cell& cell, const Space_Group& spg, float value1, float value2,
                      const std::string& code) {
  init_err_refl();
  double smin = 0, smax = 0;
  if (!s_limits(value1, value2, code, smin, smax)) return 0;
  const Asu_Rule rule = detail::asu_rule(spg);
  if (rule == Asu_Rule::none) return 0;
  if (!cell_fits_group(cell, spg)) return 0;
  Box box;
  if (!make_box(cell, detail::lower_limits(rule), smax, false, box)) return 0;
  return static_cast<int>(box.candidates);
}

void hkl_uni_reflect(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                     float value2, const std::string& code, int& num_ref,
                     std::vector<Hkl_Reflect>& reflex) {
  std::vector<Found> sorted;
  unique_sorted(cell, spg, friedel, value1, value2, code, static_cast<int>(reflex.size()), sorted);
  num_ref = static_cast<int>(sorted.size());
  for (int i = 0; i < num_ref; ++i) reflex[i] = {sorted[i].h, sorted[i].mult, sorted[i].s};
}

void hkl_uni_reflection(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                        float value2, const std::string& code, int& num_ref,
                        std::vector<Hkl_Reflection>& reflex) {
  std::vector<Found> sorted;
  unique_sorted(cell, spg, friedel, value1, value2, code, static_cast<int>(reflex.size()), sorted);
  num_ref = static_cast<int>(sorted.size());
  for (int i = 0; i < num_ref; ++i) {
    reflex[i].h = sorted[i].h;
    reflex[i].mult = sorted[i].mult;
    reflex[i].s = sorted[i].s;
  }
}

void hkl_uni_refllist(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                      float value2, const std::string& code, int maxref, Reflection_List& reflex) {
  reflex.Ref.clear();
  reflex.nref = 0;
  std::vector<Found> sorted;
  unique_sorted(cell, spg, friedel, value1, value2, code, maxref, sorted);
  reflex.nref = static_cast<int>(sorted.size());
  reflex.Ref.resize(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    Hkl_Reflection r;
    r.h = sorted[i].h;
    r.mult = sorted[i].mult;
    r.s = sorted[i].s;
    reflex.Ref[i] = r;
  }
}

void hkl_gen(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
             float value2, int& num_ref, std::vector<Hkl_Reflect>& reflex) {
  init_err_refl();
  num_ref = 0;
  double smin = 0, smax = 0;
  if (!s_limits(value1, value2, "s", smin, smax)) return;
  const Asu_Rule rule = detail::asu_rule(spg);
  if (!cell_fits_group(cell, spg)) return;
  Box box;
  if (!make_box(cell, detail::lower_limits(rule), smax, true, box)) return;
  std::vector<Found> found;
  const bool whole = scan_unique(cell, spg, friedel, smin, smax, box, rule,
                                 static_cast<int>(reflex.size()), found);
  num_ref = static_cast<int>(found.size());
  for (int i = 0; i < num_ref; ++i) reflex[i] = {found[i].h, found[i].mult, found[i].s};
  if (!whole)
    fail(" Reflection list full: more reflections than its capacity, the list is incomplete");
}

void hkl_gen_sxtal(const Cryst_Cell& cell, const Space_Group& spg, float smax, int& num_ref,
                   std::vector<Hkl_Reflect>& reflex) {
  init_err_refl();
  num_ref = 0;
  double lo = 0, hi = 0;
  if (!s_limits(smax, smax, "s", lo, hi)) return;
  if (!cell_fits_group(cell, spg)) return;
  Box box;
  if (!make_box(cell, {true, true, true}, smax, true, box)) return;
  const int capacity = static_cast<int>(reflex.size());
  for (int h = box.hmin; h <= box.hmax; ++h)
    for (int k = box.kmin; k <= box.kmax; ++k)
      for (int l = box.lmin; l <= box.lmax; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const Hkl t = {h, k, l};
        const float s = hs_i(t, cell);
        if (!(s <= smax) || hkl_absenti(t, spg)) continue;
        if (num_ref >= capacity) {
          fail(" Reflection list full: more reflections than its capacity, the list is incomplete");
          return;
        }
        reflex[num_ref++] = {t, 1, s};
      }
}

void init_reflist(Reflection_List& reflex, const int* n) {
  reflex.Ref.clear();
  reflex.nref = 0;
  if (!n) return;
  reflex.nref = *n;
  if (*n > 0) reflex.Ref.assign(static_cast<std::size_t>(*n), Hkl_Reflection{});
}

void write_reflist_info(const Reflection_List& reflex, int iunit, const std::string* mode) {
  using fortran_io::edit_i;
  using string_utilities::write_record;
  const std::string m =
      mode ? mode->substr(0, std::min<std::size_t>(3, mode->size())) : std::string();
  if (mode) {
    write_record(iunit, "");
    write_record(iunit, "");
  }
  if (m == "NUC" || m == "nuc") {
    write_record(iunit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
    write_record(iunit, "    ===================================================");
  } else {
    write_record(iunit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
    write_record(iunit, "    =================================================");
  }
  write_record(iunit, "");
  write_record(iunit,
               "   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta");
  write_record(iunit, "");
  const int n = std::min<int>(reflex.nref, static_cast<int>(reflex.Ref.size()));
  for (int i = 0; i < n; ++i) {
    const auto& r = reflex.Ref[i];
    write_record(iunit, fortran_io::write_fixed("(3I4,I5,5F12.5)", r.h[0], r.h[1], r.h[2], r.mult,
                                                r.s, r.fobs, r.sfobs, r.fcalc, r.fobs - r.fcalc));
  }
  write_record(iunit, " ");
  write_record(iunit, " ");
  write_record(iunit, " => Number of Reflections: " + edit_i(reflex.nref, 6));
  Hkl hi = {INT_MIN, INT_MIN, INT_MIN}, lo = {INT_MAX, INT_MAX, INT_MAX};
  for (const auto& r : reflex.Ref)
    for (int j = 0; j < 3; ++j) {
      hi[j] = std::max(hi[j], r.h[j]);
      lo[j] = std::min(lo[j], r.h[j]);
    }
  write_record(iunit, " => H_max: " + edit_i(hi[0], 4) + "   " + " K_max: " + edit_i(hi[1], 4) +
                          "   " + " L_max: " + edit_i(hi[2], 4));
  write_record(iunit, " => H_min: " + edit_i(lo[0], 4) + "   " + " K_min: " + edit_i(lo[1], 4) +
                          "   " + " L_min: " + edit_i(lo[2], 4));
  write_record(iunit, " ");
}

}  // namespace reflections_utilities
