// Generation of reflections: the capacity estimates, the unique reflections
// of a group between two limits, the whole sphere, the reflection-list
// record and its report.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "reflections/reflections_utilities.h"
#include "reflections/reflections_utilities_internal.h"
#include "utilities/fortran_io.h"
#include "utilities/math_gen.h"
#include "utilities/string_utilities.h"

namespace reflections_utilities {

namespace {

using detail::Asu_Rule;

// A box of more triples than this would keep the generator busy for minutes:
// such a range is refused as too large.
constexpr double max_box_triples = 2.0e9;

struct Box {
  int hmin = 0, hmax = -1, kmin = 0, kmax = -1, lmin = 0, lmax = -1;
};

struct Found {
  Hkl h;
  int mult;
  float s;
};

void fail(const char* message) {
  err_refl = true;
  err_refl_mess = message;
}

// The s limits of two values: s values, or d-spacings when the code starts
// with 'r' or 'R'.
void s_limits(float value1, float value2, const std::string& code, double& smin, double& smax) {
  const double lo = std::min(value1, value2), hi = std::max(value1, value2);
  if (!code.empty() && (code[0] == 'r' || code[0] == 'R')) {
    smax = 1.0 / (2.0 * lo);
    smin = 1.0 / (2.0 * hi);
  } else {
    smin = lo;
    smax = hi;
  }
}

// Upper index limit: the nearest integer of 2 a smax (+ 1), in single precision.
bool index_limit(float length, double smax, bool one_more, int& limit) {
  float v = static_cast<float>(2.0 * length * smax);
  if (one_more) v += 1.0f;
  if (!std::isfinite(v)) return false;
  if (std::fabs(v) > 1.0e7f) {
    limit = v > 0 ? 10000000 : -10000000;  // refused below as too large
    return true;
  }
  limit = static_cast<int>(std::lround(v));
  return true;
}

// The index box of a generator; false (with the error state) when it is
// unbounded or too large to scan.
bool make_box(const Cryst_Cell& cell, const detail::Lower_Limits& low, double smax, bool one_more,
              Box& box) {
  int lim[3];
  for (int i = 0; i < 3; ++i)
    if (!index_limit(cell.cell[i], smax, one_more, lim[i])) {
      fail(" Unbounded range of indices: a limit of sin(theta)/lambda is infinite");
      return false;
    }
  box.hmax = lim[0];
  box.kmax = lim[1];
  box.lmax = lim[2];
  box.hmin = low.h ? -lim[0] : 0;
  box.kmin = low.k ? -lim[1] : 0;
  box.lmin = low.l ? -lim[2] : 0;
  const double n = std::max(0.0, double(box.hmax) - box.hmin + 1) *
                   std::max(0.0, double(box.kmax) - box.kmin + 1) *
                   std::max(0.0, double(box.lmax) - box.lmin + 1);
  if (n > max_box_triples) {
    fail(" Range of indices too large for the generator");
    return false;
  }
  return true;
}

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
  s_limits(value1, value2, code, smin, smax);
  const Asu_Rule rule = detail::asu_rule(spg);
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
  s_limits(value1, value2, code, smin, smax);
  const Asu_Rule rule = detail::asu_rule(spg);
  if (rule == Asu_Rule::none) return 0;
  Box box;
  if (!make_box(cell, detail::lower_limits(rule), smax, false, box)) return 0;
  const L_Range l_range(cell, smax);
  std::int64_t total = 0;
  for (int h = box.hmin; h <= box.hmax; ++h)
    for (int k = box.kmin; k <= box.kmax; ++k) {
      int l1 = 0, l2 = -1;
      if (l_range(h, k, box, l1, l2)) total += l2 - l1 + 1;
    }
  return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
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
  const double smin = std::min(value1, value2), smax = std::max(value1, value2);
  const Asu_Rule rule = detail::asu_rule(spg);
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
