// The reciprocal asymmetric unit: the rule of a group, the rule routines of
// the Laue classes and the text of a group's unit.

#include <algorithm>
#include <string>
#include <string_view>

#include "crystal/reflections_utilities.h"
#include "crystal/reflections_utilities_internal.h"
#include "utilities/string_utilities.h"

namespace reflections_utilities {

namespace {

using detail::Asu_Rule;

// Step 1 of a rule: h itself when the first non-zero index in the order
// (i0, i1, i2) is positive, else -h.
Hkl signed_by(const Hkl& h, int i0, int i1, int i2) {
  // Only the first non-zero index in the given order decides, so (0, -2, 5) with the order (0, 1,
  // 2) becomes (0, 2, -5). The test in asu_apply then sees one triple for h and -h alike.
  for (int i : {i0, i1, i2}) {
    if (h[i] > 0) return h;
    if (h[i] < 0) return {-h[0], -h[1], -h[2]};
  }
  // Reached only when all three indices are zero, where h and -h are the same triple.
  return h;
}

// The zero triple doubles as the mark of rejection, so a caller cannot tell a refused triple from
// an input of (0, 0, 0).
Hkl accept_if(const Hkl& t, bool ok) { return ok ? t : Hkl{0, 0, 0}; }

// The left-adjusted, lower-cased text without trailing blanks.
std::string class_text(const std::string& text) {
  // After the lower-casing, callers have to compare with lower-case text: "-3 R" arrives as "-3
  // r".
  std::string t = string_utilities::l_case(text);
  const auto b = t.find_first_not_of(' ');
  // A blank or empty text ends here, which also guarantees that the search for the last non-blank
  // below finds a character.
  if (b == std::string::npos) return {};
  t = t.substr(b);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// On rhombohedral axes the Laue group permutes the three indices (all six
// orders for -3m, the three cyclic ones for -3) and changes their signs
// together. The representative of an orbit is its lexicographically highest
// member; the result is h or -h when one of them is that member.
Hkl rhombohedral(const Hkl& h, bool all_orders) {
  // For (1, 2, 3) with the cyclic orders the candidates include (2, 3, 1) and (3, 1, 2), and the
  // highest is (3, 1, 2). That is neither h nor -h, so the result is zero. For (-3, -1, -2) the
  // highest is its opposite (3, 1, 2), which is returned.
  Hkl best = h;
  auto consider = [&best](const Hkl& t) {
    if (t > best) best = t;
  };
  const Hkl m = {-h[0], -h[1], -h[2]};
  for (const Hkl& v : {h, m}) {
    consider({v[1], v[2], v[0]});
    consider({v[2], v[0], v[1]});
    if (all_orders) {
      consider({v[1], v[0], v[2]});
      consider({v[0], v[2], v[1]});
      consider({v[2], v[1], v[0]});
    }
    // Puts -h itself among the candidates. Without it the search for (-3, -1, -2) would stop at
    // (2, 3, 1) and the orbit's representative would not be recognised.
    consider(v);
  }
  if (best == h) return h;
  if (best == m) return m;
  return {0, 0, 0};
}

// Unique axis of a monoclinic group from its twofold rotation or mirror
// (0 a, 1 b, 2 c), -1 when no diagonal one is found.
int unique_axis_of_operators(const Space_Group& spg) {
  // Bounded by both the count and the size of the container, so that a count larger than the
  // stored list cannot read past its end.
  const int n = std::min<int>(spg.num_ops, static_cast<int>(spg.ops.size()));
  for (int i = 0; i < n; ++i) {
    const Rot& r = spg.ops[i].rot;
    bool diagonal = true;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        if (a != b && r[a][b] != 0) diagonal = false;
    if (!diagonal) continue;
    // The number of +1 entries separates the kinds of diagonal matrix: identity 3, mirror 2,
    // twofold rotation 1, inversion 0. Identity and inversion match neither branch below and the
    // loop moves on. diag(-1, 1, -1) and diag(1, -1, 1) both give axis 1, so a group with only a
    // rotation or only a mirror is still resolved.
    const int plus = (r[0][0] == 1) + (r[1][1] == 1) + (r[2][2] == 1);
    if (plus == 1) {  // twofold rotation: the axis keeps +1
      for (int a = 0; a < 3; ++a)
        if (r[a][a] == 1) return a;
    }
    if (plus == 2) {  // mirror: the normal takes -1
      for (int a = 0; a < 3; ++a)
        if (r[a][a] == -1) return a;
    }
  }
  return -1;
}

// Unique-axis letter of the table setting: its first character, or the
// second when the first is '-' ("b1", "-c2", "a").
char unique_axis_of_setting(const std::string& setting) {
  // Only the first two characters are looked at, enough for a sign and a letter. A blank in front
  // is dropped, and the case of the letter is kept, which is why the caller tests both cases.
  std::string s = setting.substr(0, std::min<std::size_t>(2, setting.size()));
  const auto b = s.find_first_not_of(' ');
  s = b == std::string::npos ? std::string() : s.substr(b);
  if (s.empty()) return ' ';
  return s[0] == '-' ? (s.size() > 1 ? s[1] : ' ') : s[0];
}

// The operators take precedence, and the setting text is consulted only when they show no axis. A
// text that names neither a nor c, a blank one included, falls back to b.
Asu_Rule monoclinic_rule(const Space_Group& spg) {
  int axis = unique_axis_of_operators(spg);
  if (axis < 0) {
    const char c = unique_axis_of_setting(spg.table_setting);
    axis = c == 'a' || c == 'A' ? 0 : c == 'c' || c == 'C' ? 2 : 1;
  }
  return axis == 0   ? Asu_Rule::monoclinic_a
         : axis == 2 ? Asu_Rule::monoclinic_c
                     : Asu_Rule::monoclinic_b;
}

// A group with its threefold axis along [111]: the cyclic permutation of the
// axes among its rotations.
bool on_rhombohedral_axes(const Space_Group& spg) {
  // The two matrices are transposes of each other and stand for the two senses of the rotation
  // about [111]. Testing both makes the answer independent of which of them the operator list
  // holds first. On hexagonal axes the threefold axis lies along c and its matrices equal neither.
  static constexpr Rot cyclic = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  static constexpr Rot cyclic_inverse = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  const int n = std::min<int>(spg.multiplicity, static_cast<int>(spg.ops.size()));
  for (int i = 0; i < n; ++i) {
    const Rot& r = spg.ops[i].rot;
    if (r == cyclic || r == cyclic_inverse) return true;
  }
  return false;
}

bool in(int n, std::initializer_list<int> list) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

// The tests are a ladder of upper bounds, so each one relies on those above having returned and
// their order must stay ascending. The caller guarantees 1 to 230; a zero would otherwise pass as
// triclinic.
Asu_Rule rule_by_number(const Space_Group& spg) {
  const int n = spg.number;
  if (n <= 2) return Asu_Rule::triclinic;
  if (n <= 15) return monoclinic_rule(spg);
  if (n <= 74) return Asu_Rule::orthorhombic;
  if (n <= 88) return Asu_Rule::tetragonal_4m;
  if (n <= 142) return Asu_Rule::tetragonal_4mmm;
  if (n <= 167) {
    // These seven are the R groups, which can be described on hexagonal or on rhombohedral axes.
    // The number alone does not tell which, so the operators decide, and they are scanned only for
    // these numbers.
    const bool rhombo = in(n, {146, 148, 155, 160, 161, 166, 167}) && on_rhombohedral_axes(spg);
    if (n <= 148) return rhombo ? Asu_Rule::trigonal_3_r : Asu_Rule::trigonal_3;
    // The groups whose twofold axes or mirrors are oriented as in -31m, such as 149 (P312) and 162
    // (P-31m). What remains between 149 and 167 belongs to -3m1, or to -3m on rhombohedral axes.
    if (in(n, {149, 151, 153, 157, 159, 162, 163})) return Asu_Rule::trigonal_31m;
    return rhombo ? Asu_Rule::trigonal_3m_r : Asu_Rule::trigonal_3m;
  }
  if (n <= 176) return Asu_Rule::hexagonal_6m;
  if (n <= 194) return Asu_Rule::hexagonal_6mmm;
  if (n <= 206) return Asu_Rule::cubic_m3;
  return Asu_Rule::cubic_m3m;
}

// Groups without a number: by the Laue class, compared exactly (the record
// keeps it without trailing blanks).
Asu_Rule rule_by_laue(const Space_Group& spg) {
  // The match is case-sensitive, so the suffix has to be a capital R here. A plain "-3" or "-3m"
  // leaves the choice of axes to the operators, while the suffix settles it without them. An
  // unknown class gives none, for which asu_apply rejects every triple.
  const std::string& l = spg.laue_class;
  if (l == "-1") return Asu_Rule::triclinic;
  if (l == "2/m") return monoclinic_rule(spg);
  if (l == "mmm") return Asu_Rule::orthorhombic;
  if (l == "4/m") return Asu_Rule::tetragonal_4m;
  if (l == "4/mmm") return Asu_Rule::tetragonal_4mmm;
  if (l == "-3") return on_rhombohedral_axes(spg) ? Asu_Rule::trigonal_3_r : Asu_Rule::trigonal_3;
  if (l == "-3m" || l == "-3m1")
    return on_rhombohedral_axes(spg) ? Asu_Rule::trigonal_3m_r : Asu_Rule::trigonal_3m;
  if (l == "-31m") return Asu_Rule::trigonal_31m;
  if (l == "-3 R") return Asu_Rule::trigonal_3_r;
  if (l == "-3m R") return Asu_Rule::trigonal_3m_r;
  if (l == "6/m") return Asu_Rule::hexagonal_6m;
  if (l == "6/mmm") return Asu_Rule::hexagonal_6mmm;
  if (l == "m-3" || l == "m3") return Asu_Rule::cubic_m3;
  if (l == "m-3m" || l == "m3m") return Asu_Rule::cubic_m3m;
  return Asu_Rule::none;
}

// These texts are only printed; the conditions that are applied stand in asu_apply, so a change to
// a rule has to be made in both places. A null result means that there is no unit to describe, and
// write_asu turns it into an error.
const char* description(Asu_Rule rule) {
  switch (rule) {
    case Asu_Rule::triclinic:
      return "hkl: l >=0    hk0: h >=0    0k0: k >=0";
    case Asu_Rule::monoclinic_b:
      return "hkl: k >=0, l >=0   hk0: h >=0";
    case Asu_Rule::monoclinic_c:
      return "hkl: k >=0, l >=0   h0l: h >=0";
    case Asu_Rule::monoclinic_a:
      return "hkl: h >=0, l >=0   0kl: l >=0";
    case Asu_Rule::orthorhombic:
      return "hkl: h >=0, k >=0, l >=0";
    case Asu_Rule::tetragonal_4m:
      return "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
    case Asu_Rule::tetragonal_4mmm:
      return "hkl: h >=0, k >=0, l >=0 and h >=k";
    case Asu_Rule::trigonal_3:
      return "hkl: h+k>0, l>0    hk0: h>0, k>=0";
    case Asu_Rule::trigonal_31m:
      return "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
    case Asu_Rule::trigonal_3m:
      return "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0";
    case Asu_Rule::trigonal_3_r:
      return "hkl: h >=|k|, h >=|l|, the highest of its cyclic permutations and their opposites";
    case Asu_Rule::trigonal_3m_r:
      return "hkl: h >=k >=l, h+l >0  and  hk-h: k >=0";
    case Asu_Rule::hexagonal_6m:
      return "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0";
    case Asu_Rule::hexagonal_6mmm:
      return "hkl: h >=0, k >=0, l >=0 with h >=k";
    case Asu_Rule::cubic_m3:
      return "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
    case Asu_Rule::cubic_m3m:
      return "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";
    case Asu_Rule::none:
      break;
  }
  return nullptr;
}

// The resize also cuts a text longer than n, so the field width holds in both directions.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

namespace detail {

// A valid table number wins over the Laue class, and the class text is read only for groups
// numbered outside 1 to 230.
Asu_Rule asu_rule(const Space_Group& spg) {
  return spg.number >= 1 && spg.number <= 230 ? rule_by_number(spg) : rule_by_laue(spg);
}

// Most cases work in two steps: signed_by chooses between h and -h, then accept_if keeps the
// choice or returns zero. Other equivalents are not looked for, so a triple whose representative
// is neither h nor -h comes back as zero instead of being moved into the unit.
Hkl asu_apply(Asu_Rule rule, const Hkl& h) {
  // Called for every triple of a generator's box: no text work here.
  switch (rule) {
    case Asu_Rule::triclinic:
      // Inversion is the only symmetry to remove, so no acceptance test follows: (1, 2, -3)
      // becomes (-1, -2, 3).
      return signed_by(h, 2, 0, 1);
    case Asu_Rule::monoclinic_b: {
      // The sign order l, k, h matters when l = 0, because the first clause below tests h and
      // relies on k being non-negative already. Signed by h first, (-1, 2, 0) would become (1, -2,
      // 0) and be accepted beside its equivalent (1, 2, 0).
      const Hkl t = signed_by(h, 2, 1, 0);
      return accept_if(t, (t[2] == 0 && t[0] >= 0) || (t[2] != 0 && t[1] >= 0 && t[2] >= 0));
    }
    case Asu_Rule::monoclinic_c: {
      // For k = 0 the clause tests h alone, since signing by l first has already made l
      // non-negative. With k not zero, (1, 2, -3) turns into (-1, -2, 3) and is refused, while
      // (-1, -2, -3) turns into (1, 2, 3) and is kept.
      const Hkl t = signed_by(h, 2, 1, 0);
      return accept_if(t, (t[1] == 0 && t[0] >= 0) || (t[1] != 0 && t[1] >= 0 && t[2] >= 0));
    }
    case Asu_Rule::monoclinic_a: {
      // Orbit {(h,k,l), (h,-k,-l), (-h,k,l), (-h,-k,-l)}: h >= 0, and (k, l)
      // up to a common sign: l > 0, or l = 0 and k >= 0.
      const Hkl t = signed_by(h, 2, 0, 1);
      return accept_if(t, (t[2] == 0 && t[1] >= 0) || (t[2] != 0 && t[0] >= 0 && t[2] >= 0));
    }
    case Asu_Rule::orthorhombic: {
      // A triple survives only if its non-zero indices share one sign: (-1, -2, -3) gives (1, 2,
      // 3), whereas (1, -2, 3) is refused.
      const Hkl t = signed_by(h, 0, 1, 2);
      return accept_if(t, t[0] >= 0 && t[1] >= 0 && t[2] >= 0);
    }
    case Asu_Rule::tetragonal_4m: {
      const Hkl t = signed_by(h, 0, 1, 2);
      // The fourfold axis makes (1, 0, l) and (0, 1, l) equivalent, so only one of the two borders
      // may belong to the unit. The strict k > 0 for positive h drops (1, 0, l) and the first
      // clause keeps (0, 1, l).
      return accept_if(
          t, (t[0] == 0 && t[1] >= 0 && t[2] >= 0) || (t[0] > 0 && t[1] > 0 && t[2] >= 0));
    }
    case Asu_Rule::tetragonal_4mmm: {
      const Hkl t = signed_by(h, 0, 1, 2);
      return accept_if(t, t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && t[1] <= t[0]);
    }
    case Asu_Rule::trigonal_3: {
      const Hkl t = signed_by(h, 0, 1, 2);
      const int a = t[0], b = t[1], c = t[2];
      // The choice of sign is part of the rule. (2, -1, 1) passes because h+k = 1 and l > 0. Its
      // equivalent (-1, 2, 1) has the same sum, but was turned into (1, -2, -1) before the test
      // and fails.
      return accept_if(
          t, (a == 0 && b == 0 && c > 0) || (a + b > 0 && c > 0) || (a > 0 && b >= 0 && c == 0));
    }
    case Asu_Rule::trigonal_3m: {
      const Hkl t = signed_by(h, 0, 1, 2);
      const int a = t[0], b = t[1], c = t[2];
      return accept_if(
          t, (b >= 0 && b <= a) || (a >= 0 && b > 0 && c > 0) || (a >= 0 && b == a && c >= 0));
    }
    case Asu_Rule::trigonal_31m: {
      const Hkl t = signed_by(h, 0, 1, 2);
      const int a = t[0], b = t[1], c = t[2];
      // For k > 0 the sign of l is free, as (2, 1, 1) and (2, 1, -1) are not equivalent in -31m.
      // On the border k = 0 they become so, hence the extra l >= 0.
      return accept_if(t, (a >= 0 && b > 0 && b <= a) || (a >= 0 && b == 0 && c >= 0));
    }
    case Asu_Rule::trigonal_3_r:
      return rhombohedral(h, false);
    case Asu_Rule::trigonal_3m_r:
      return rhombohedral(h, true);
    case Asu_Rule::hexagonal_6m: {
      const Hkl t = signed_by(h, 0, 1, 2);
      // As for 4/m, one border is left out: (1, 0, l) is refused in favour of its equivalent (0,
      // 1, l).
      return accept_if(
          t, (t[0] > 0 && t[1] > 0 && t[2] >= 0) || (t[0] == 0 && t[1] >= 0 && t[2] >= 0));
    }
    case Asu_Rule::hexagonal_6mmm: {
      const Hkl t = signed_by(h, 0, 1, 2);
      return accept_if(t, t[1] >= 0 && t[1] <= t[0] && t[2] >= 0);
    }
    case Asu_Rule::cubic_m3: {
      const Hkl t = signed_by(h, 0, 1, 2);
      const int a = t[0], b = t[1], c = t[2];
      // Cyclic permutation lets the smallest index stand last, so (2, 3, 1) is kept and (1, 2, 3)
      // refused. The clause with k = l settles ties: of (2, 1, 1), (1, 2, 1) and (1, 1, 2) only
      // the first passes.
      return accept_if(t, c >= 0 && ((a >= c && b == c) || (a > c && b > c)));
    }
    case Asu_Rule::cubic_m3m: {
      const Hkl t = signed_by(h, 0, 1, 2);
      return accept_if(t, t[2] >= 0 && t[2] <= t[1] && t[1] <= t[0]);
    }
    case Asu_Rule::none:
      break;
  }
  return {0, 0, 0};
}

// The flags stand for h, k and l in that order. They must follow the conditions in asu_apply: for
// triclinic h and k can be negative, as in (-1, -2, 3), but l cannot.
Lower_Limits lower_limits(Asu_Rule rule) {
  switch (rule) {
    case Asu_Rule::triclinic:
      return {true, true, false};
    case Asu_Rule::monoclinic_b:
    case Asu_Rule::monoclinic_c:
      return {true, false, false};
    case Asu_Rule::monoclinic_a:
      return {false, true, false};
    // Here k alone can go below zero, as the accepted (2, -1, 1) shows.
    case Asu_Rule::trigonal_3:
      return {false, true, false};
    case Asu_Rule::trigonal_31m:
      return {false, false, true};
    case Asu_Rule::trigonal_3_r:
    // (2, -1, -1) is the highest member of its orbit, so k and l both need negative values, while
    // the highest member never starts with a negative h.
    case Asu_Rule::trigonal_3m_r:
      return {false, true, true};
    case Asu_Rule::none:
      return {true, true, false};
    default:
      return {false, false, false};
  }
}

}  // namespace detail

// Finds the rule anew on each call, which can mean scanning operators or comparing texts. A loop
// over many triples does better to call asu_rule once and asu_apply for each triple.
Hkl asu_hkl(const Hkl& h, const Space_Group& spg) {
  return detail::asu_apply(detail::asu_rule(spg), h);
}

Hkl asu_hkl_triclinic(const Hkl& h) { return detail::asu_apply(Asu_Rule::triclinic, h); }

Hkl asu_hkl_monoclinic(const Hkl& h, const std::string& axis) {
  const std::string a = class_text(axis);
  // A blank axis means b, and otherwise only the first character counts, so " B1" also selects b.
  // Any other first character selects no rule and the result is zero.
  const char c = a.empty() ? 'b' : a[0];
  const Asu_Rule rule = c == 'b'   ? Asu_Rule::monoclinic_b
                        : c == 'c' ? Asu_Rule::monoclinic_c
                        : c == 'a' ? Asu_Rule::monoclinic_a
                                   : Asu_Rule::none;
  return detail::asu_apply(rule, h);
}

Hkl asu_hkl_orthorhombic(const Hkl& h) { return detail::asu_apply(Asu_Rule::orthorhombic, h); }

Hkl asu_hkl_tetragonal(const Hkl& h, const std::string& laue) {
  const std::string l = class_text(laue);
  return detail::asu_apply(l == "4/m"     ? Asu_Rule::tetragonal_4m
                           : l == "4/mmm" ? Asu_Rule::tetragonal_4mmm
                                          : Asu_Rule::none,
                           h);
}

Hkl asu_hkl_trigonal(const Hkl& h, const std::string& laue) {
  // With no operators at hand, rhombohedral axes have to be requested by the suffix, in either
  // case of the letter; a plain "-3" or "-3m" means hexagonal axes. Text outside these five names
  // gives zero.
  const std::string l = class_text(laue);
  return detail::asu_apply(l == "-3"      ? Asu_Rule::trigonal_3
                           : l == "-3m"   ? Asu_Rule::trigonal_3m
                           : l == "-31m"  ? Asu_Rule::trigonal_31m
                           : l == "-3 r"  ? Asu_Rule::trigonal_3_r
                           : l == "-3m r" ? Asu_Rule::trigonal_3m_r
                                          : Asu_Rule::none,
                           h);
}

Hkl asu_hkl_hexagonal(const Hkl& h, const std::string& laue) {
  const std::string l = class_text(laue);
  return detail::asu_apply(l == "6/m"     ? Asu_Rule::hexagonal_6m
                           : l == "6/mmm" ? Asu_Rule::hexagonal_6mmm
                                          : Asu_Rule::none,
                           h);
}

Hkl asu_hkl_cubic(const Hkl& h, const std::string& laue) {
  const std::string l = class_text(laue);
  return detail::asu_apply(l == "m-3"    ? Asu_Rule::cubic_m3
                           : l == "m-3m" ? Asu_Rule::cubic_m3m
                                         : Asu_Rule::none,
                           h);
}

Cell_Metric setting_metric(const Space_Group& spg) {
  // Trigonal groups on hexagonal axes share the hexagonal metric. An R group can therefore yield
  // hexagonal or rhombohedral for the same number, depending on its operators.
  switch (detail::asu_rule(spg)) {
    case Asu_Rule::triclinic:
      return Cell_Metric::triclinic;
    case Asu_Rule::monoclinic_a:
      return Cell_Metric::monoclinic_a;
    case Asu_Rule::monoclinic_b:
      return Cell_Metric::monoclinic_b;
    case Asu_Rule::monoclinic_c:
      return Cell_Metric::monoclinic_c;
    case Asu_Rule::orthorhombic:
      return Cell_Metric::orthorhombic;
    case Asu_Rule::tetragonal_4m:
    case Asu_Rule::tetragonal_4mmm:
      return Cell_Metric::tetragonal;
    case Asu_Rule::trigonal_3:
    case Asu_Rule::trigonal_3m:
    case Asu_Rule::trigonal_31m:
    case Asu_Rule::hexagonal_6m:
    case Asu_Rule::hexagonal_6mmm:
      return Cell_Metric::hexagonal;
    case Asu_Rule::trigonal_3_r:
    case Asu_Rule::trigonal_3m_r:
      return Cell_Metric::rhombohedral;
    case Asu_Rule::cubic_m3:
    case Asu_Rule::cubic_m3m:
      return Cell_Metric::cubic;
    case Asu_Rule::none:
      break;
  }
  return Cell_Metric::unknown;
}

void write_asu(const Space_Group& spg, int iunit) {
  const char* text = description(detail::asu_rule(spg));
  // On failure nothing is written to the unit, and the error is passed on through the module's
  // flag and message. A successful call leaves both as they were.
  if (!text) {
    err_refl = true;
    err_refl_mess = " SpaceGroup Laue Wrong";
    return;
  }
  // Five characters hold the longest class names such as "4/mmm" and keep the column fixed: "-1"
  // is printed as "[-1   ]".
  const std::string label = " [" + padded(spg.laue_class, 5) + "]  ";
  string_utilities::write_record(iunit, " => Reciprocal Asymmetric Unit ");
  string_utilities::write_record(iunit, "   " + label + padded(text, 110));
}

}  // namespace reflections_utilities
