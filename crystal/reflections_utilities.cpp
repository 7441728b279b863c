// Tests on Miller-index triples: equality, images under operators, s,
// systematic absence, equivalence, multiplicity and phases.

#include "crystal/reflections_utilities.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "crystal/reflections_utilities_internal.h"

namespace reflections_utilities {

namespace {

// Answers questions about index triples by applying the operators of a space group to them. The
// logic sits in templates shared by integer and real triples; the public functions are mostly thin
// wrappers that supply Equal_I or Equal_R. image is the common step: integers go to
// detail::image_i, real components are summed in place, and absence, equivalence, multiplicity,
// lists and phases build on the result. with_opposites alone decides whether -h counts, which
// keeps equivalence, multiplicity and lists consistent. Operator loops are also bounded by
// ops.size(), whatever count the group states.
template <class T>
std::array<T, 3> image(const std::array<T, 3>& h, const Rot& r) {
  std::array<T, 3> out{};
  for (int j = 0; j < 3; ++j) {
    if constexpr (std::is_same_v<T, int>) {
      return detail::image_i(h, r);
    } else {
      out[j] = h[0] * static_cast<float>(r[0][j]) + h[1] * static_cast<float>(r[1][j]) +
               h[2] * static_cast<float>(r[2][j]);
    }
  }
  return out;
}

// Equality of triples as function objects, so that the loops inline them.
struct Equal_I {
  bool operator()(const Hkl& h, const Hkl& k) const {
    return h[0] == k[0] && h[1] == k[1] && h[2] == k[2];
  }
};
// The negated comparison makes a NaN component unequal to everything, itself included.
struct Equal_R {
  bool operator()(const Hklr& h, const Hklr& k) const {
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(h[i] - k[i]) <= refl_eps)) return false;
    return true;
  }
};

template <class T>
std::array<T, 3> opposite(const std::array<T, 3>& h) {
  return {-h[0], -h[1], -h[2]};
}

// The phase h.t in turns, not degrees, summed in double so that large indices do not swamp the
// fraction that matters.
template <class T>
double phase_of(const std::array<T, 3>& h, const crystallographic_symmetry::Vec3& t) {
  return static_cast<double>(h[0]) * t[0] + static_cast<double>(h[1]) * t[1] +
         static_cast<double>(h[2]) * t[2];
}

// Off-diagonal terms are doubled because GR is symmetric and each pair is visited once. With a* =
// 0.1 in a cubic cell, (2,0,0) gives q = 0.04 and s = 0.1, that is d = 5.
template <class T>
float s_of(const std::array<T, 3>& h, const Cryst_Cell& cell) {
  const auto& g = cell.GR;
  const double a = h[0], b = h[1], c = h[2];
  const double q = g[0][0] * a * a + g[1][1] * b * b + g[2][2] * c * c + 2.0 * a * b * g[0][1] +
                   2.0 * a * c * g[0][2] + 2.0 * b * c * g[1][2];
  return 0.5f * static_cast<float>(std::sqrt(q));
}

// Runs over all spg.multiplicity operators, not just the num_ops reduced ones, because the same
// rotation with another translation can be what forbids h. If an operator with translation (0, 0,
// 1/2) leaves (0,0,1) unchanged, the phase is 0.5 and h is absent; for (0,0,2) the phase is 1 and
// this operator allows it.
template <class T, class Eq>
bool absent(const std::array<T, 3>& h, const Space_Group& spg, Eq equal) {
  const int n = std::min<int>(spg.multiplicity, static_cast<int>(spg.ops.size()));
  for (int i = 0; i < n; ++i) {
    const auto& op = spg.ops[i];
    if (!equal(image(h, op.rot), h)) continue;
    const double p = phase_of(h, op.tr);
    const double nearest = std::round(static_cast<float>(p));  // halves away from zero
    if (std::fabs(p - nearest) > refl_eps) return true;
  }
  return false;
}

// The point group of the reflections: the rotations of the reduced
// operators, and their opposites when the group is centric wherever its
// centre lies (centre_code 0 or 2) or when Friedel's law adds them.
bool with_opposites(const Space_Group& spg, bool friedel) {
  return friedel || spg.centre_code == 0 || spg.centre_code == 2;
}

// Looks for k among the images of h and stops at the first match. h is found equivalent to itself
// only through an operator that maps it so, which relies on the identity being in ops.
template <class T, class Eq>
bool equiv(const std::array<T, 3>& h, const std::array<T, 3>& k, const Space_Group& spg,
           bool friedel, Eq equal) {
  const int n = std::min<int>(spg.num_ops, static_cast<int>(spg.ops.size()));
  const bool pm = with_opposites(spg, friedel);
  for (int i = 0; i < n; ++i) {
    const auto r = image(h, spg.ops[i].rot);
    if (equal(r, k)) return true;
    if (pm && equal(opposite(r), k)) return true;
  }
  return false;
}

// The distinct images of h under the point group of the reflections (see
// with_opposites); n of them into list[0..n-1], the images of the reduced
// operators first, then the opposites that are new.
template <class T, class Eq>
int distinct_images(const std::array<T, 3>& h, const Space_Group& spg, bool pm, Eq equal,
                    std::array<T, 3>* list) {
  // list needs room for two triples per operator used. The search through the earlier entries
  // keeps the order of first appearance.
  int n = 0;
  auto add = [&](const std::array<T, 3>& r) {
    for (int j = 0; j < n; ++j)
      if (equal(r, list[j])) return;
    list[n++] = r;
  };
  const int nops = std::max(1, std::min<int>(spg.num_ops, static_cast<int>(spg.ops.size())));
  // h stands in for its image under the first operator, so the result holds at least h even when
  // ops is empty.
  for (int i = 0; i < nops; ++i) add(i == 0 ? h : image(h, spg.ops[i].rot));
  if (pm) {
    // The count is fixed before the loop because add raises n; otherwise the opposites just added
    // would be visited as well.
    const int m = n;
    for (int j = 0; j < m; ++j) add(opposite(list[j]));
  }
  return n;
}

// The number distinct_images gives, for integer triples: each image packed
// into one integer and looked for among those met before. Indices beyond the
// packing go the long way.
int distinct_image_count(const Hkl& h, const Space_Group& spg, bool pm) {
  // Adding 2^20 brings an index strictly between -2^20 and 2^20 into 1 .. 2^21 - 1, which fits 21
  // bits. Three such fields take 63 bits and leave the sign bit clear. Excluding -2^20 itself
  // keeps the range symmetric, so the opposite of a triple that fits also fits.
  constexpr int limit = 1 << 20;
  auto long_way = [&] {
    std::array<Hkl, 2 * crystallographic_symmetry::max_ops> list;
    return distinct_images(h, spg, pm, Equal_I{}, list.data());
  };
  for (int v : h)
    if (v <= -limit || v >= limit) return long_way();
  auto pack = [](const Hkl& u) {
    return (static_cast<long long>(u[0] + limit) << 42) |
           (static_cast<long long>(u[1] + limit) << 21) | static_cast<long long>(u[2] + limit);
  };
  std::array<long long, 2 * crystallographic_symmetry::max_ops> seen;
  int n = 0;
  auto add = [&](long long key) {
    if (std::find(seen.begin(), seen.begin() + n, key) == seen.begin() + n) seen[n++] = key;
  };
  const int nops = std::max(1, std::min<int>(spg.num_ops, static_cast<int>(spg.ops.size())));
  for (int i = 0; i < nops; ++i) {
    // Rotations keep the largest index: |h.R| <= 3 |h| stays within the packing
    // for |h| < limit / 3; beyond that the long way as well.
    const Hkl r = i == 0 ? h : detail::image_i(h, spg.ops[i].rot);
    // Leaving midway is harmless: long_way counts again from the start and ignores the keys
    // gathered so far.
    for (int v : r)
      if (v <= -limit || v >= limit) return long_way();
    add(pack(r));
    // Opposites are mixed in with the images here, unlike in distinct_images; only the count is
    // returned, so the order does not matter.
    if (pm) add(pack(opposite(r)));
  }
  return n;
}

// The multiplicity drops when images coincide. With the identity and a twofold rotation about z,
// plus Friedel's law, (1,1,1) gives 4, but (1,0,0) gives 2 because its rotated image is already
// its opposite. Integer triples ignore equal and compare packed keys.
template <class T, class Eq>
int mult(const std::array<T, 3>& h, const Space_Group& spg, bool friedel, Eq equal) {
  const bool pm = with_opposites(spg, friedel);
  if constexpr (std::is_same_v<T, int>) {
    return distinct_image_count(h, spg, pm);
  } else {
    std::array<std::array<T, 3>, 2 * crystallographic_symmetry::max_ops> list;
    return distinct_images(h, spg, pm, equal, list.data());
  }
}

template <class T, class Eq>
void equiv_list(const std::array<T, 3>& h, const Space_Group& spg, bool friedel, int& n,
                std::vector<std::array<T, 3>>& list, Eq equal) {
  // Two places per reduced operator, and at least two. assign also wipes what the caller's list
  // held, which leaves zeros behind the n results.
  const int room = 2 * std::max(spg.num_ops, 1);
  list.assign(static_cast<std::size_t>(room), std::array<T, 3>{});
  std::array<std::array<T, 3>, 2 * crystallographic_symmetry::max_ops> found;
  n = distinct_images(h, spg, with_opposites(spg, friedel), equal, found.data());
  n = std::min(n, room);
  for (int j = 0; j < n; ++j) list[j] = found[j];
}

// GR turns the indices into direct components and Cr_Orth_cel makes them Cartesian, so the result
// is the unit normal of the planes h. The triple must not be (0,0,0), whose length is zero.
template <class T>
std::array<float, 3> unit_cart(const std::array<T, 3>& h, const Cryst_Cell& cell) {
  std::array<float, 3> u{}, v{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) u[i] += cell.GR[i][j] * static_cast<float>(h[j]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i] += cell.Cr_Orth_cel[i][j] * u[j];
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (float& x : v) x /= len;
  return v;
}

// k is written before h is used for the phase, so the two must be different objects.
template <class T>
void rp(const std::array<T, 3>& h, float phase, const Sym_Op& op, std::array<T, 3>& k,
        float& phase_out) {
  k = image(h, op.rot);
  // The phase changes by -360 h.t. Ten whole turns are added because trunc rounds towards zero and
  // a positive x is needed to land in [0, 360). For a phase of 30 and h.t = 0.5, x = 3450, turns =
  // 9 and the result is 210.
  const double x = static_cast<double>(phase) - 360.0 * phase_of(h, op.tr) + 3600.0;
  const float turns = std::trunc(static_cast<float>(x / 360.0));
  phase_out = static_cast<float>(x - static_cast<double>(turns) * 360.0);
}

}  // namespace

void init_err_refl() {
  err_refl = false;
  err_refl_mess.clear();
}

bool hkl_equali(const Hkl& h, const Hkl& k) { return Equal_I{}(h, k); }
bool hkl_equalr(const Hklr& h, const Hklr& k) { return Equal_R{}(h, k); }

Hkl hr_i(const Hkl& h, const Rot& rot) { return image(h, rot); }
Hklr hr_r(const Hklr& h, const Rot& rot) { return image(h, rot); }
float hs_i(const Hkl& h, const Cryst_Cell& cell) { return s_of(h, cell); }
float hs_r(const Hklr& h, const Cryst_Cell& cell) { return s_of(h, cell); }

bool hkl_absenti(const Hkl& h, const Space_Group& spg) { return absent(h, spg, Equal_I{}); }
bool hkl_absentr(const Hklr& h, const Space_Group& spg) { return absent(h, spg, Equal_R{}); }

bool hkl_equivi(const Hkl& h, const Hkl& k, const Space_Group& spg, bool friedel) {
  return equiv(h, k, spg, friedel, Equal_I{});
}
bool hkl_equivr(const Hklr& h, const Hklr& k, const Space_Group& spg, bool friedel) {
  return equiv(h, k, spg, friedel, Equal_R{});
}

int hkl_multi(const Hkl& h, const Space_Group& spg, bool friedel) {
  return mult(h, spg, friedel, Equal_I{});
}
int hkl_multr(const Hklr& h, const Space_Group& spg, bool friedel) {
  return mult(h, spg, friedel, Equal_R{});
}

void hkl_equiv_listi(const Hkl& h, const Space_Group& spg, bool friedel, int& n,
                     std::vector<Hkl>& list) {
  equiv_list(h, spg, friedel, n, list, Equal_I{});
}
void hkl_equiv_listr(const Hklr& h, const Space_Group& spg, bool friedel, int& n,
                     std::vector<Hklr>& list) {
  equiv_list(h, spg, friedel, n, list, Equal_R{});
}

std::array<float, 3> unit_cart_hkli(const Hkl& h, const Cryst_Cell& cell) {
  return unit_cart(h, cell);
}
std::array<float, 3> unit_cart_hklr(const Hklr& h, const Cryst_Cell& cell) {
  return unit_cart(h, cell);
}

void hkl_rpi(const Hkl& h, float phase, const Sym_Op& op, Hkl& k, float& phase_out) {
  rp(h, phase, op, k, phase_out);
}
void hkl_rpr(const Hklr& h, float phase, const Sym_Op& op, Hklr& k, float& phase_out) {
  rp(h, phase, op, k, phase_out);
}

// Tries the operators in order and returns what asu_apply makes of the first image it accepts,
// which may be the opposite of that image. (0,0,0) is its sign for "outside". If nothing is
// accepted the last image is returned, or h itself when there are no operators.
Hkl get_hequiv_asu(const Hkl& h, const Space_Group& spg) {
  const auto rule = detail::asu_rule(spg);
  const int n = std::min<int>(spg.num_ops, static_cast<int>(spg.ops.size()));
  Hkl r = h;
  for (int i = 0; i < n; ++i) {
    r = image(h, spg.ops[i].rot);
    const Hkl a = detail::asu_apply(rule, r);
    if (a != Hkl{0, 0, 0}) return a;
  }
  return r;
}

}  // namespace reflections_utilities
