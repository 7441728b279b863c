// reflections_utilities: reflection records, tests on Miller-index triples
// (equality, images, sin(theta)/lambda, systematic absence, equivalence,
// multiplicity), the reciprocal asymmetric unit and the generation of the
// unique reflections of a space group and a cell.
//
// Conventions
// - A triple is a row vector; its image under a rotation R is h.R, component
//   j = h1 R(1,j) + h2 R(2,j) + h3 R(3,j) (R as stored in Sym_Op::rot).
// - s = sin(theta)/lambda = 1/(2d) = 0.5 sqrt(h.GR.h).
// - Operators are taken in the order in which Space_Group::ops holds them.
// - Integer twins end in "i"/"_i", real twins in "r"/"_r"; the unsuffixed
//   names are overloads for both.
// - Library error state: err_refl / err_refl_mess. The generators clear it
//   on entry and set it when a limit is not a number, when the range of
//   indices is unbounded, when the
//   range holds more than max_reflections (refused before anything is
//   allocated, the message names the count), when the cell contradicts the
//   metric of the group's setting or has an edge that is not a positive
//   finite length, and when a list had to be cut at its capacity (a cut
//   list is an error: the reflections returned are not all there are);
//   write_asu sets it on an unknown Laue class. Nothing else touches it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "crystal/crystal_types.h"
#include "symmetry/crystallographic_symmetry.h"

namespace reflections_utilities {

using Space_Group = crystallographic_symmetry::Space_Group;
using Sym_Op = crystallographic_symmetry::Sym_Op;
using Rot = crystallographic_symmetry::Rot;
using Cryst_Cell = crystal_types::Cryst_Cell;
using Hkl = std::array<int, 3>;
using Hklr = std::array<float, 3>;

// Tolerance of phases and real triples.
inline constexpr float refl_eps = 1.0e-4f;

// The most reflections a generation may give: more than a plot can show
// as ticks. A range that can hold more is refused.
inline constexpr int max_reflections = 2'000'000;

// ---------------------------------------------------------------- records

struct Hkl_Reflect {
  Hkl h{};
  int mult = 0;
  float s = 0.0f;
};

struct Hkl_Reflection {
  Hkl h{};
  int mult = 0;
  float fobs = 0.0f;
  float fcalc = 0.0f;
  float sfobs = 0.0f;
  float s = 0.0f;
  std::array<float, 6> reserved{};
};

struct Reflection_List {
  int nref = 0;
  std::vector<Hkl_Reflection> Ref;
};

// ---------------------------------------------------------------- module state

inline bool err_refl = false;
inline std::string err_refl_mess;  // 150 characters

void init_err_refl();

// ---------------------------------------------------------------- index tests

bool hkl_equali(const Hkl& h, const Hkl& k);
bool hkl_equalr(const Hklr& h, const Hklr& k);  // every component within refl_eps
Hkl hr_i(const Hkl& h, const Rot& rot);
Hklr hr_r(const Hklr& h, const Rot& rot);
float hs_i(const Hkl& h, const Cryst_Cell& cell);
float hs_r(const Hklr& h, const Cryst_Cell& cell);
// True when an operator maps h onto itself with a phase h.t that is not an
// integer (beyond refl_eps).
bool hkl_absenti(const Hkl& h, const Space_Group& spg);
bool hkl_absentr(const Hklr& h, const Space_Group& spg);
// Equivalence, multiplicity and the list of equivalents follow the point
// group of the reflections: the rotations of the reduced operators, with
// their opposites when the group is centric (centre at the origin or away
// from it) or Friedel's law holds.
bool hkl_equivi(const Hkl& h, const Hkl& k, const Space_Group& spg, bool friedel = false);
bool hkl_equivr(const Hklr& h, const Hklr& k, const Space_Group& spg, bool friedel = false);
int hkl_multi(const Hkl& h, const Space_Group& spg, bool friedel);
int hkl_multr(const Hklr& h, const Space_Group& spg, bool friedel);
// list receives 2 num_ops triples (zeros past n): the distinct images of
// the reduced operators first, then the opposites that are new.
void hkl_equiv_listi(const Hkl& h, const Space_Group& spg, bool friedel, int& n,
                     std::vector<Hkl>& list);
void hkl_equiv_listr(const Hklr& h, const Space_Group& spg, bool friedel, int& n,
                     std::vector<Hklr>& list);
std::array<float, 3> unit_cart_hkli(const Hkl& h, const Cryst_Cell& cell);
std::array<float, 3> unit_cart_hklr(const Hklr& h, const Cryst_Cell& cell);
// k := h.R and the phase (degrees, into [0, 360)) of the equivalent reflection.
void hkl_rpi(const Hkl& h, float phase, const Sym_Op& op, Hkl& k, float& phase_out);
void hkl_rpr(const Hklr& h, float phase, const Sym_Op& op, Hklr& k, float& phase_out);
// The first image of h under the reduced operators whose representative lies
// in the reciprocal asymmetric unit.
Hkl get_hequiv_asu(const Hkl& h, const Space_Group& spg);

inline bool hkl_equal(const Hkl& h, const Hkl& k) { return hkl_equali(h, k); }
inline bool hkl_equal(const Hklr& h, const Hklr& k) { return hkl_equalr(h, k); }
inline Hkl hr(const Hkl& h, const Rot& rot) { return hr_i(h, rot); }
inline Hklr hr(const Hklr& h, const Rot& rot) { return hr_r(h, rot); }
inline float hs(const Hkl& h, const Cryst_Cell& cell) { return hs_i(h, cell); }
inline float hs(const Hklr& h, const Cryst_Cell& cell) { return hs_r(h, cell); }
inline bool hkl_absent(const Hkl& h, const Space_Group& spg) { return hkl_absenti(h, spg); }
inline bool hkl_absent(const Hklr& h, const Space_Group& spg) { return hkl_absentr(h, spg); }
inline bool hkl_equiv(const Hkl& h, const Hkl& k, const Space_Group& spg, bool friedel = false) {
  return hkl_equivi(h, k, spg, friedel);
}
inline bool hkl_equiv(const Hklr& h, const Hklr& k, const Space_Group& spg, bool friedel = false) {
  return hkl_equivr(h, k, spg, friedel);
}
inline int hkl_mult(const Hkl& h, const Space_Group& spg, bool friedel) {
  return hkl_multi(h, spg, friedel);
}
inline int hkl_mult(const Hklr& h, const Space_Group& spg, bool friedel) {
  return hkl_multr(h, spg, friedel);
}
inline void hkl_equiv_list(const Hkl& h, const Space_Group& spg, bool friedel, int& n,
                           std::vector<Hkl>& list) {
  hkl_equiv_listi(h, spg, friedel, n, list);
}
inline void hkl_equiv_list(const Hklr& h, const Space_Group& spg, bool friedel, int& n,
                           std::vector<Hklr>& list) {
  hkl_equiv_listr(h, spg, friedel, n, list);
}
inline std::array<float, 3> unit_cart_hkl(const Hkl& h, const Cryst_Cell& cell) {
  return unit_cart_hkli(h, cell);
}
inline std::array<float, 3> unit_cart_hkl(const Hklr& h, const Cryst_Cell& cell) {
  return unit_cart_hklr(h, cell);
}
inline void hkl_rp(const Hkl& h, float phase, const Sym_Op& op, Hkl& k, float& phase_out) {
  hkl_rpi(h, phase, op, k, phase_out);
}
inline void hkl_rp(const Hklr& h, float phase, const Sym_Op& op, Hklr& k, float& phase_out) {
  hkl_rpr(h, phase, op, k, phase_out);
}

// ---------------------------------------------------------------- reciprocal asymmetric unit
//
// The rule of a group follows its number and its setting: the monoclinic
// unique axis (from the operators, else from table_setting) and, for the
// trigonal groups with an R lattice, whether the group is on rhombohedral
// axes (its threefold axis along [111]). Groups without a number take the
// rule of their Laue class. Each rule fixes a sign of the triple first and
// then tests its conditions: the result is the triple or its opposite that
// lies in the unit, or (0, 0, 0).

Hkl asu_hkl(const Hkl& h, const Space_Group& spg);
Hkl asu_hkl_triclinic(const Hkl& h);
// axis: "a", "b" or "c" (first character, any case; empty or blank: "b").
Hkl asu_hkl_monoclinic(const Hkl& h, const std::string& axis = "b");
Hkl asu_hkl_orthorhombic(const Hkl& h);
Hkl asu_hkl_tetragonal(const Hkl& h, const std::string& laue);  // "4/m", "4/mmm"
// laue: "-3", "-3m", "-31m" on hexagonal axes; "-3 R", "-3m R" on
// rhombohedral axes.
Hkl asu_hkl_trigonal(const Hkl& h, const std::string& laue);
Hkl asu_hkl_hexagonal(const Hkl& h, const std::string& laue);  // "6/m", "6/mmm"
Hkl asu_hkl_cubic(const Hkl& h, const std::string& laue);      // "m-3", "m-3m"
// The metric that the group's setting imposes on its cell: which of a, b, c,
// alpha, beta, gamma are free and which follow from them.
enum class Cell_Metric {
  unknown,       // no rule known: nothing is constrained
  triclinic,     // all six free
  monoclinic_a,  // beta = gamma = 90
  monoclinic_b,  // alpha = gamma = 90
  monoclinic_c,  // alpha = beta = 90
  orthorhombic,  // the three angles 90
  tetragonal,    // b = a, angles 90
  hexagonal,     // b = a, alpha = beta = 90, gamma = 120 (trigonal groups on hexagonal axes too)
  rhombohedral,  // b = c = a, beta = gamma = alpha (trigonal groups on rhombohedral axes)
  cubic,         // b = c = a, angles 90
};
Cell_Metric setting_metric(const Space_Group& spg);
// Writes " => Reciprocal Asymmetric Unit " and the rule of the group's unit
// to the unit (6 when absent); an unknown Laue class sets err_refl with
// " SpaceGroup Laue Wrong" and writes nothing.
void write_asu(const Space_Group& spg, int iunit = 6);

// ---------------------------------------------------------------- generation

// Estimate of the number of reflections with smin <= s <= smax for a cell of
// the given volume (reciprocal-space shell times 1.05 on the outer sphere),
// divided by max(mult, 1) when mult is given. Not an upper bound (small
// cells hold more than the shell's volume says, and orbits on special
// positions are shorter than mult): size lists with get_maxnumref_hkl.
// Estimates outside the int range saturate at its ends, NaN gives 0.
int get_maxnumref(float smax, float volume, const float* smin = nullptr, const int* mult = nullptr);
// Upper bound of the number of reflections that hkl_uni_reflect (and its
// variants over the same range) can give for this group, cell and range:
// the number of triples of its index box that can lie within smax. Use it to
// size the output so that nothing is cut. 0 (with the error state) when the
// range is unbounded or holds more than max_reflections, or when the cell
// does not fit the group.
int get_maxnumref_hkl(const Cryst_Cell& cell, const Space_Group& spg, float value1, float value2,
                      const std::string& code = "s");

// Unique allowed reflections with smin <= s <= smax (code "r"/"R": value1,
// value2 are d-spacings; otherwise s values), in ascending s. At most
// reflex.size() are returned in reflex[0 .. num_ref-1]; the rest of reflex
// is left as it was. When more exist, num_ref is the capacity and err_refl
// says that the list is incomplete.
void hkl_uni_reflect(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                     float value2, const std::string& code, int& num_ref,
                     std::vector<Hkl_Reflect>& reflex);
// The same into Hkl_Reflection entries (only h, mult and s are written).
void hkl_uni_reflection(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                        float value2, const std::string& code, int& num_ref,
                        std::vector<Hkl_Reflection>& reflex);
// The same into a list sized to what was found, at most maxref entries.
void hkl_uni_refllist(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
                      float value2, const std::string& code, int maxref, Reflection_List& reflex);
// Unique reflections between two s limits in generation order (h, then k,
// then l ascending), with index limits one larger than hkl_uni_reflect's.
void hkl_gen(const Cryst_Cell& cell, const Space_Group& spg, bool friedel, float value1,
             float value2, int& num_ref, std::vector<Hkl_Reflect>& reflex);
// Every allowed reflection (both of each Friedel pair) with s <= smax,
// multiplicity 1, in generation order.
void hkl_gen_sxtal(const Cryst_Cell& cell, const Space_Group& spg, float smax, int& num_ref,
                   std::vector<Hkl_Reflect>& reflex);

// Empties the list; with n, n zeroed entries.
void init_reflist(Reflection_List& reflex, const int* n = nullptr);
// Report of a list: mode "NUC" for the neutron title.
void write_reflist_info(const Reflection_List& reflex, int iunit = 6,
                        const std::string* mode = nullptr);

// ---------------------------------------------------------------- reflection conditions
//
// The conditions of a catalogue of 58 (1-6 lattice centring, 7-39 glide
// planes, 40-58 screw axes) that the group obeys: a condition holds when
// every triple of the box -6..6 that lies in its zone and violates it is
// systematically absent (hkl_absenti). Only the conditions that can occur
// for the group's crystal system are tested. With a unit each report
// writes its header, a line "     #nn: text" per condition that holds, or
// a closing message when none does; without one nothing is written.

// The catalogue's texts, 80 characters each; filled by init_ref_cond (the
// reports fill it themselves when it is still empty).
const std::array<std::string, 58>& ref_cond_texts();

void init_ref_cond();
void integral_conditions(const Space_Group& spg, const int* iunit = nullptr);
void glide_planes_conditions(const Space_Group& spg, const int* iunit = nullptr);
void screw_axis_conditions(const Space_Group& spg, const int* iunit = nullptr);
// The three reports in this order.
void search_extinctions(const Space_Group& spg, const int* iunit = nullptr);

}  // namespace reflections_utilities
