// Reflection conditions of a space group: for each condition of a fixed
// catalogue (lattice centring, glide planes, screw axes), the condition
// holds when every triple of a small box that would violate it is
// systematically absent.

#include <array>
#include <cstdio>
#include <string>

#include "crystal/reflections_utilities.h"
#include "utilities/string_utilities.h"

namespace reflections_utilities {

namespace {

// The catalogue's texts as the reports write them (module state).
std::array<std::string, 58> cond_texts{};

// The catalogue's texts, entries 1 to 58.
const char* const catalogue[58] = {
    "(h k l)    h+k=2n : xy0 centred face (C)",
    "(h k l)    k+l=2n : 0yz centred face (A)",
    "(h k l)    h+l=2n : x0z centred face (B)",
    "(h k l)  h+k+l=2n : body centred (I)",
    "(h k l)  h,k,l same parity: all-face centred (F)",
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)",
};

// Set by init_ref_cond once the texts are in place, and tested by the searches so that they fill
// the table only when needed.
bool filled = false;

// Compared with zero and not with one, because the remainder of a negative odd number is -1 in
// C++, and half of the box is negative.
bool odd(int v) { return v % 2 != 0; }
bool not_mult(int v, int n) { return v % n != 0; }

// The groups a condition is tested for.
enum Gate : unsigned {
  any = 0,
  M = 1,
  O = 2,
  T = 4,
  C = 8,
  H = 16,   // crystal family h
  H6 = 32,  // crystal family h and Laue class 6/m or 6/mmm
  MOTC = M | O | T | C,
};

bool passes(unsigned gate, const Space_Group& spg) {
  // This value has no bit set, so the masks below could never match it and it has to be handled
  // first.
  if (gate == any) return true;
  const std::string& sys = spg.crystal_system;
  // A comparison of the leading characters, so blanks after the system name do no harm. It is
  // case-sensitive, and a shorter or empty name simply fails to match.
  auto starts = [&](const char* p, std::size_t n) { return sys.compare(0, n, p) == 0; };
  const bool h = !spg.lattice_symbol.empty() && spg.lattice_symbol[0] == 'h';
  if ((gate & M) && starts("Monoclinic", 10)) return true;
  if ((gate & O) && starts("Orthorhombic", 12)) return true;
  if ((gate & T) && starts("Tetragonal", 10)) return true;
  if ((gate & C) && starts("Cubic", 5)) return true;
  if ((gate & H) && h) return true;
  // The three characters "6/m" also begin "6/mmm", so one comparison covers both hexagonal Laue
  // classes and leaves out the trigonal ones.
  if ((gate & H6) && h && spg.laue_class.compare(0, 3, "6/m") == 0) return true;
  return false;
}

// One test of the catalogue: the zone maps the box indices (p, q, r) to a
// triple; dims is 3 for all triples, 2 for a zone (r unused), 1 for an axis.
struct Test {
  // Counted from 1 as in the printed catalogue; write_entry subtracts one to reach the array.
  int entry;  // first entry written when the test holds
  // More than one where the same condition belongs to several axes. The 41 and 43 screws both
  // require h = 4n, so the absences cannot separate them and entries 42 and 43 are written
  // together.
  int count;  // entries written together
  unsigned gate;
  int dims;
  // A plain function pointer, so a zone function must take all three box indices even when it
  // ignores some of them.
  Hkl (*zone)(int p, int q, int r);
  // True for a triple that breaks the condition, which is the opposite sense of the catalogue
  // text. Lambdas used here must not capture anything, or they would not convert to the pointer.
  bool (*violates)(const Hkl& h);
};

// Each index runs over 13 values, which makes 2197 triples for a full test, 169 for a zone and 13
// for an axis. For l = 6n the axis still offers ten violating values, from -5 to 5 without zero.
constexpr int box = 6;

// The condition holds when every violating triple of the zone is absent.
bool holds(const Test& t, const Space_Group& spg) {
  int tested = 0, absent = 0;
  // An unused index gets an upper limit equal to its start, so its loop runs once. Otherwise a
  // zone would count each of its triples 13 times.
  const int r_hi = t.dims >= 3 ? box : -box, q_hi = t.dims >= 2 ? box : -box;
  for (int p = -box; p <= box; ++p)
    for (int q = -box; q <= q_hi; ++q)
      for (int r = -box; r <= r_hi; ++r) {
        const Hkl h = t.zone(p, q, r);
        // Triples that obey the condition say nothing about it, since they may be absent for
        // another reason, so they are not counted.
        if (!t.violates(h)) continue;
        ++tested;
        if (hkl_absenti(h, spg)) ++absent;
      }
  // One violating triple that is present is enough to fail. The comparison would also succeed with
  // nothing tested, so a new entry needs at least one violating triple inside the box.
  return tested == absent;
}

// These functions spread the box indices over the free indices of a zone, in order: zh_hl turns
// (2, 3) into (2, -2, 3). For the hexagonal zones the third of the four indices is left out, as it
// follows from i = -(h+k). (-2h h h l) is thus written (-2h, h, l), and the doubled index reaches
// 12, beyond the box.
Hkl all(int h, int k, int l) { return {h, k, l}; }
Hkl z0kl(int k, int l, int) { return {0, k, l}; }
Hkl zh0l(int h, int l, int) { return {h, 0, l}; }
Hkl zhk0(int h, int k, int) { return {h, k, 0}; }
Hkl zh_hl(int h, int l, int) { return {h, -h, l}; }
Hkl z_h0l(int h, int l, int) { return {-h, 0, l}; }
Hkl zhhl(int h, int l, int) { return {h, h, l}; }
Hkl z_2hhl(int h, int l, int) { return {-2 * h, h, l}; }
Hkl zh_2hl(int h, int l, int) { return {h, -2 * h, l}; }
Hkl zhkk(int h, int k, int) { return {h, k, k}; }
Hkl zhkh(int h, int k, int) { return {h, k, h}; }
Hkl zhk_k(int h, int k, int) { return {h, k, -k}; }
Hkl z_hkh(int h, int k, int) { return {-h, k, h}; }
Hkl zh00(int h, int, int) { return {h, 0, 0}; }
Hkl z0k0(int k, int, int) { return {0, k, 0}; }
Hkl z00l(int l, int, int) { return {0, 0, l}; }

// The tests are independent and several can hold together. For an F lattice the sums h+k, k+l and
// h+l are all even, so entries 1, 2 and 3 are reported along with 5. Entry 4 is not, because (1,
// 1, 1) is present although its sum is odd.
const Test integral_tests[] = {
    {1, 1, any, 3, all, [](const Hkl& h) { return odd(h[0] + h[1]); }},
    {2, 1, any, 3, all, [](const Hkl& h) { return odd(h[1] + h[2]); }},
    {3, 1, any, 3, all, [](const Hkl& h) { return odd(h[0] + h[2]); }},
    {4, 1, any, 3, all, [](const Hkl& h) { return odd(h[0] + h[1] + h[2]); }},
    {5, 1, any, 3, all,
     [](const Hkl& h) { return !(odd(h[0]) == odd(h[1]) && odd(h[1]) == odd(h[2])); }},
    {6, 1, any, 3, all, [](const Hkl& h) { return not_mult(-h[0] + h[1] + h[2], 3); }},
};

// A zone condition is reported whatever causes it. With C centring h+k is even, so h is even
// wherever k = 0, and entry 11 holds without any glide plane. Some rows share zone and condition
// and differ only in their gate: 25 and 28 both ask for even l in (h h l), so a tetragonal group
// that satisfies one reports both. In the rows for 4n the index that occurs twice in the triple is
// the one doubled in the sum.
const Test glide_tests[] = {
    {7, 1, MOTC, 2, z0kl, [](const Hkl& h) { return odd(h[1]); }},
    {8, 1, MOTC, 2, z0kl, [](const Hkl& h) { return odd(h[2]); }},
    {9, 1, MOTC, 2, z0kl, [](const Hkl& h) { return odd(h[1] + h[2]); }},
    {10, 1, O | C, 2, z0kl, [](const Hkl& h) { return not_mult(h[1] + h[2], 4); }},
    {11, 1, MOTC, 2, zh0l, [](const Hkl& h) { return odd(h[0]); }},
    {12, 1, MOTC, 2, zh0l, [](const Hkl& h) { return odd(h[2]); }},
    {13, 1, MOTC, 2, zh0l, [](const Hkl& h) { return odd(h[0] + h[2]); }},
    {14, 1, O | C, 2, zh0l, [](const Hkl& h) { return not_mult(h[0] + h[2], 4); }},
    {15, 1, MOTC, 2, zhk0, [](const Hkl& h) { return odd(h[0]); }},
    {16, 1, MOTC, 2, zhk0, [](const Hkl& h) { return odd(h[1]); }},
    {17, 1, MOTC, 2, zhk0, [](const Hkl& h) { return odd(h[0] + h[1]); }},
    {18, 1, O | C, 2, zhk0, [](const Hkl& h) { return not_mult(h[0] + h[1], 4); }},
    {19, 1, H, 2, zh_hl, [](const Hkl& h) { return odd(h[2]); }},
    {20, 1, H, 2, z0kl, [](const Hkl& h) { return odd(h[2]); }},
    {21, 1, H, 2, z_h0l, [](const Hkl& h) { return odd(h[2]); }},
    {22, 1, H, 2, zhhl, [](const Hkl& h) { return odd(h[2]); }},
    {23, 1, H, 2, z_2hhl, [](const Hkl& h) { return odd(h[2]); }},
    {24, 1, H, 2, zh_2hl, [](const Hkl& h) { return odd(h[2]); }},
    {25, 1, any, 2, zhhl, [](const Hkl& h) { return odd(h[2]); }},
    {26, 1, any, 2, zhkk, [](const Hkl& h) { return odd(h[0]); }},
    {27, 1, any, 2, zhkh, [](const Hkl& h) { return odd(h[1]); }},
    {28, 1, T | C, 2, zhhl, [](const Hkl& h) { return odd(h[2]); }},
    {29, 1, T | C, 2, zhhl, [](const Hkl& h) { return not_mult(2 * h[0] + h[2], 4); }},
    {30, 1, T | C, 2, zh_hl, [](const Hkl& h) { return odd(h[2]); }},
    {31, 1, T | C, 2, zh_hl, [](const Hkl& h) { return not_mult(2 * h[0] + h[2], 4); }},
    {32, 1, C, 2, zhkk, [](const Hkl& h) { return odd(h[0]); }},
    {33, 1, C, 2, zhkk, [](const Hkl& h) { return not_mult(h[0] + 2 * h[1], 4); }},
    {34, 1, C, 2, zhk_k, [](const Hkl& h) { return odd(h[0]); }},
    {35, 1, C, 2, zhk_k, [](const Hkl& h) { return not_mult(h[0] + 2 * h[1], 4); }},
    {36, 1, C, 2, zhkh, [](const Hkl& h) { return odd(h[1]); }},
    {37, 1, C, 2, zhkh, [](const Hkl& h) { return not_mult(2 * h[0] + h[1], 4); }},
    {38, 1, C, 2, z_hkh, [](const Hkl& h) { return odd(h[1]); }},
    {39, 1, C, 2, z_hkh, [](const Hkl& h) { return not_mult(2 * h[2] + h[1], 4); }},
};

// A stricter condition implies the weaker ones: if l = 6n holds for a hexagonal group, entries 52
// and 53 hold as well and are written before it. The 2n condition on l is split between entries 48
// and 49, so a tetragonal group reports only 49, while a cubic one reports both.
const Test screw_tests[] = {
    {40, 1, MOTC, 1, zh00, [](const Hkl& h) { return odd(h[0]); }},
    {41, 1, C, 1, zh00, [](const Hkl& h) { return odd(h[0]); }},
    {42, 2, C, 1, zh00, [](const Hkl& h) { return not_mult(h[0], 4); }},
    {44, 1, MOTC, 1, z0k0, [](const Hkl& h) { return odd(h[1]); }},
    {45, 1, C, 1, z0k0, [](const Hkl& h) { return odd(h[1]); }},
    {46, 2, C, 1, z0k0, [](const Hkl& h) { return not_mult(h[1], 4); }},
    {48, 1, M | O | C, 1, z00l, [](const Hkl& h) { return odd(h[2]); }},
    {49, 1, T | C, 1, z00l, [](const Hkl& h) { return odd(h[2]); }},
    {50, 2, T | C, 1, z00l, [](const Hkl& h) { return not_mult(h[2], 4); }},
    {52, 1, H, 1, z00l, [](const Hkl& h) { return odd(h[2]); }},
    {53, 2, H, 1, z00l, [](const Hkl& h) { return not_mult(h[2], 3); }},
    {57, 2, H6, 1, z00l, [](const Hkl& h) { return not_mult(h[2], 6); }},
};

void write_text(const int* iunit, const std::string& text) {
  // A null unit silences the output. The leading blank is added to each line passed through here,
  // while write_entry brings its own indent.
  if (iunit) string_utilities::write_record(*iunit, " " + text);
}

void write_entry(const int* iunit, int entry) {
  if (!iunit) return;
  char num[8];
  // The width of two keeps the texts aligned, with 7 printed as " 7". Entries end at 58, so the
  // buffer has room to spare.
  std::snprintf(num, sizeof num, "%2d", entry);
  string_utilities::write_record(*iunit,
                                 std::string("     #") + num + ": " + cond_texts[entry - 1]);
}

// Shared by the three searches, with the table's length deduced from the array so that rows can be
// added without touching a count. With a null unit the tests still run but their results go
// nowhere; the only lasting effect is then the filled table.
template <std::size_t N>
void report(const Test (&tests)[N], const Space_Group& spg, const int* iunit, const char* title,
            const char* rule, const char* none) {
  // Called before any search, the table is filled here rather than written
  // as unset characters.
  if (!filled) init_ref_cond();
  write_text(iunit, " ");
  write_text(iunit, title);
  write_text(iunit, rule);
  write_text(iunit, " ");
  bool any_held = false;
  for (const Test& t : tests) {
    // The gate comes first because it costs a few string comparisons, while holds may ask for the
    // absence of many hundreds of triples.
    if (!passes(t.gate, spg) || !holds(t, spg)) continue;
    // Set for a test and not for a written line, so the closing message appears only when no test
    // of the table held.
    any_held = true;
    for (int e = t.entry; e < t.entry + t.count; ++e) write_entry(iunit, e);
    // The 3n test of the sixfold family also stands for the 62 and 64 axes.
    if (t.entry == 53 && spg.laue_class.compare(0, 3, "6/m") == 0) {
      // Entries 55 and 56 have no row of their own in screw_tests. They are written here, straight
      // after 53 and 54, which also keeps the printed numbers ascending.
      write_entry(iunit, 55);
      write_entry(iunit, 56);
    }
  }
  if (!any_held) write_text(iunit, none);
}

}  // namespace

// The array holds the texts at a fixed width of 80, so each record has the same length. A further
// call writes the same contents again and changes nothing.
void init_ref_cond() {
  for (int i = 0; i < 58; ++i) {
    std::string t = catalogue[i];
    t.resize(80, ' ');
    cond_texts[i] = t;
  }
  filled = true;
}

// Returns a reference to the module's own table, without filling it. Before init_ref_cond or one
// of the searches has run, the 58 strings are empty.
const std::array<std::string, 58>& ref_cond_texts() { return cond_texts; }

// Can be called alone, as report fills the table itself. A null unit gives no output.
void integral_conditions(const Space_Group& spg, const int* iunit) {
  report(integral_tests, spg, iunit, " >>> Integral reflections conditions for centred lattices:",
         "----------------------------------------------------------",
         "     =====>>> no general reflection condition");
}

// Each entry found is a condition on a zone, not proof of a glide plane, because lattice centring
// can bring about the same absences.
void glide_planes_conditions(const Space_Group& spg, const int* iunit) {
  report(glide_tests, spg, iunit, " >>> Zonal reflections conditions for glide planes:",
         "---------------------------------------------------",
         "     =====>>> no zonal reflection condition");
}

// Likewise a condition along an axis can stem from centring or from a glide plane: even l in (0 k
// l) already makes l even in (0 0 l).
void screw_axis_conditions(const Space_Group& spg, const int* iunit) {
  report(screw_tests, spg, iunit, " >>> Serial reflections conditions for screw axes:",
         "---------------------------------------------------",
         "     =====>>> no serial reflection condition");
}

// Runs the searches from general triples through zones to axes, so a reader meets the centring
// conditions before the zonal and axial ones that they may imply.
void search_extinctions(const Space_Group& spg, const int* iunit) {
  if (!filled) init_ref_cond();
  integral_conditions(spg, iunit);
  glide_planes_conditions(spg, iunit);
  screw_axis_conditions(spg, iunit);
}

}  // namespace reflections_utilities
