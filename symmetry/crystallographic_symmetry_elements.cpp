// Symmetry-element symbols of operators (kind, order, sense, screw or glide
// part and locus, in the manner of the International Tables), the point
// operation tables of m-3m and 6/mmm with their element, Kovalev and Seitz
// texts, and the moment texts of magnetic operators.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/math_3d.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

// One absolute tolerance decides when a locus constant, direction coefficient, glide component or
// summed translation counts as zero or as a listed fraction. Changing it shifts all these
// decisions together.
constexpr float eps = symbol_eps;

// The cubic moment text: "M" before each coordinate letter of the Jones text,
// then six blanks.
std::string moment_of(const char* jones) {
  std::string m;
  for (const char* p = jones; *p; ++p) {
    if (*p == 'x' || *p == 'y' || *p == 'z') m += 'M';
    m += *p;
  }
  // Two-character fields become three: "( x, y, z)" -> "( Mx, My, Mz)".
  return m + "      ";
}

// A null moment means that the text is to be derived: make_table takes it from the proper partner,
// or builds it from that partner's Jones text when the partner has none either.
struct Raw {
  const char *jones, *element, *kovalev, *moment;
};

// Row order is a contract with point_op_entry and decodmatmag, which compute a row from the signed
// number that searchop returns. Rows 1 to 24 answer to numbers 1 to 24, rows 25 to 48 to -1 to
// -24, so a row cannot be moved alone.
const Raw cubic_raw[48] = {
    {"( x, y, z)", "  1           ", " h1", nullptr},
    {"(-x,-y, z)", "  2 ( 0, 0, z)", " h4", nullptr},
    {"(-x, y,-z)", "  2 ( 0, y, 0)", " h3", nullptr},
    {"( x,-y,-z)", "  2 ( x, 0, 0)", " h2", nullptr},
    {"( z, x, y)", " 3+ ( x, x, x)", " h9", nullptr},
    {"( z,-x,-y)", " 3+ (-x, x,-x)", "h10", nullptr},
    {"(-z,-x, y)", " 3+ ( x,-x,-x)", "h12", nullptr},
    {"(-z, x,-y)", " 3+ (-x,-x, x)", "h11", nullptr},
    {"( y, z, x)", " 3- ( x, x, x)", " h5", nullptr},
    {"(-y, z,-x)", " 3- ( x,-x,-x)", " h7", nullptr},
    {"( y,-z,-x)", " 3- (-x,-x, x)", " h6", nullptr},
    {"(-y,-z, x)", " 3- (-x, x,-x)", " h8", nullptr},
    {"( y, x,-z)", "  2 ( x, x, 0)", "h16", nullptr},
    {"(-y,-x,-z)", "  2 ( x,-x, 0)", "h13", nullptr},
    {"( y,-x, z)", " 4- ( 0, 0, z)", "h15", nullptr},
    {"(-y, x, z)", " 4+ ( 0, 0, z)", "h14", nullptr},
    {"( x, z,-y)", " 4- ( x, 0, 0)", "h20", nullptr},
    {"(-x, z, y)", "  2 ( 0, y, y)", "h18", nullptr},
    {"(-x,-z,-y)", "  2 ( 0, y,-y)", "h17", nullptr},
    {"( x,-z, y)", " 4+ ( x, 0, 0)", "h19", nullptr},
    {"( z, y,-x)", " 4+ ( 0, y, 0)", "h24", nullptr},
    {"( z,-y, x)", "  2 ( x, 0, x)", "h23", nullptr},
    {"(-z, y, x)", " 4- ( 0, y, 0)", "h22", nullptr},
    {"(-z,-y,-x)", "  2 (-x, 0, x)", "h21", nullptr},
    {"(-x,-y,-z)", " -1           ", "h25", nullptr},
    {"( x, y,-z)", "  m ( x, y, 0)", "h28", nullptr},
    {"( x,-y, z)", "  m ( x, 0, z)", "h27", nullptr},
    {"(-x, y, z)", "  m ( 0, y, z)", "h26", nullptr},
    {"(-z,-x,-y)", "-3+ ( x, x, x)", "h33", nullptr},
    {"(-z, x, y)", "-3+ (-x, x,-x)", "h34", nullptr},
    {"( z, x,-y)", "-3+ ( x,-x,-x)", "h36", nullptr},
    {"( z,-x, y)", "-3+ (-x,-x, x)", "h35", nullptr},
    {"(-y,-z,-x)", "-3- ( x, x, x)", "h29", nullptr},
    {"( y,-z, x)", "-3- ( x,-x,-x)", "h31", nullptr},
    {"(-y, z, x)", "-3- (-x,-x, x)", "h30", nullptr},
    {"( y, z,-x)", "-3- (-x, x,-x)", "h32", nullptr},
    {"(-y,-x, z)", "  m ( x,-x, z)", "h40", nullptr},
    {"( y, x, z)", "  m ( x, x, z)", "h37", nullptr},
    {"(-y, x,-z)", "-4- ( 0, 0, z)", "h39", nullptr},
    {"( y,-x,-z)", "-4+ ( 0, 0, z)", "h38", nullptr},
    {"(-x,-z, y)", "-4- ( x, 0, 0)", "h44", nullptr},
    {"( x,-z,-y)", "  m ( x, y,-y)", "h42", nullptr},
    {"( x, z, y)", "  m ( x, y, y)", "h41", nullptr},
    {"(-x, z,-y)", "-4+ ( x, 0, 0)", "h43", nullptr},
    {"(-z,-y, x)", "-4+ ( 0, y, 0)", "h48", nullptr},
    {"(-z, y,-x)", "  m (-x, y, x)", "h47", nullptr},
    {"( z,-y,-x)", "-4- ( 0, y, 0)", "h46", nullptr},
    {"( z, y, x)", "  m ( x, y, x)", "h45", nullptr},
};

// The rows answer to searchop numbers 25 to 36 and then -25 to -36, in that order. Only the proper
// rows spell out their moment text, with its column spacing.
const Raw hexagonal_raw[24] = {
    {"( x  ,   y, z)", "  1           ", " h1", "( Mx   ,    My, Mz)"},
    {"(  -y, x-y, z)", " 3+ ( 0, 0, z)", " h3", "(   -My, Mx-My, Mz)"},
    {"(-x+y,-x  , z)", " 3- ( 0, 0, z)", " h5", "(-Mx+My,-Mx   , Mz)"},
    {"(-x  ,  -y, z)", "  2 ( 0, 0, z)", " h4", "(-Mx   ,   -My, Mz)"},
    {"(   y,-x+y, z)", " 6- ( 0, 0, z)", " h6", "(    My,-Mx+My, Mz)"},
    {"( x-y, x  , z)", " 6+ ( 0, 0, z)", " h2", "( Mx-My, Mx   , Mz)"},
    {"(   y, x  ,-z)", "  2 ( x, x, 0)", "h11", "(    My, Mx   ,-Mz)"},
    {"( x-y,  -y,-z)", "  2 ( x, 0, 0)", " h9", "( Mx-My,   -My,-Mz)"},
    {"(-x  ,-x+y,-z)", "  2 ( 0, y, 0)", " h7", "(-Mx   ,-Mx+My,-Mz)"},
    {"(  -y,-x  ,-z)", "  2 ( x,-x, 0)", " h8", "(   -My,-Mx   ,-Mz)"},
    {"(-x+y,   y,-z)", "  2 ( x,2x, 0)", "h12", "(-Mx+My,    My,-Mz)"},
    {"( x  , x-y,-z)", "  2 (2x, x, 0)", "h10", "( Mx   , Mx-My,-Mz)"},
    {"(-x  ,  -y,-z)", " -1           ", "h13", nullptr},
    {"(   y,-x+y,-z)", "-3+ ( 0, 0, z)", "h15", nullptr},
    {"( x-y, x  ,-z)", "-3- ( 0, 0, z)", "h17", nullptr},
    {"( x  ,   y,-z)", "  m ( x, y, 0)", "h16", nullptr},
    {"(  -y, x-y,-z)", "-6- ( 0, 0, z)", "h18", nullptr},
    {"(-x+y,-x  ,-z)", "-6+ ( 0, 0, z)", "h14", nullptr},
    {"(  -y,-x  , z)", "  m ( x,-x, z)", "h23", nullptr},
    {"(-x+y,   y, z)", "  m ( x,2x, z)", "h21", nullptr},
    {"( x  , x-y, z)", "  m (2x, x, z)", "h19", nullptr},
    {"(   y, x  , z)", "  m ( x, x, z)", "h20", nullptr},
    {"( x-y,  -y, z)", "  m ( x, 0, z)", "h24", nullptr},
    {"(-x  ,-x+y, z)", "  m ( 0, y, z)", "h22", nullptr},
};

// The second half of each table is the first half times the inversion
// (entry N/2 + k is minus entry k). A magnetic moment is an axial vector:
// an operation with rotation R carries it as det(R).R, so the inversion
// leaves it alone and each improper entry carries it as its proper partner
// does; the moment texts of the second half are those of the first.
template <std::size_t N>
std::array<Point_Op_Entry, N> make_table(const Raw (&raw)[N]) {
  std::array<Point_Op_Entry, N> t;
  for (std::size_t k = 0; k < N; ++k) {
    // The modulo pairs an improper row with its proper partner. For cubic k = 25, the mirror "( x,
    // y,-z)", it gives row 1, "(-x,-y, z)", hence the moment text "(-Mx,-My, Mz)".
    const Raw& proper = raw[k % (N / 2)];
    t[k] = Point_Op_Entry{raw[k].jones, raw[k].element, raw[k].kovalev,
                          proper.moment ? proper.moment : moment_of(proper.jones)};
  }
  return t;
}

struct Seitz_Fraction {
  float value;
  const char* text;
};
// These are magnitudes only; get_seitz writes the sign separately. Each text is three characters
// wide, so a matched component takes four with its sign.
const Seitz_Fraction seitz_fractions[16] = {
    {0.0f, " 0 "},   {0.5f, "1/2"},   {1.0f / 3.0f, "1/3"}, {2.0f / 3.0f, "2/3"},
    {0.25f, "1/4"},  {0.75f, "3/4"},  {1.0f / 6.0f, "1/6"}, {5.0f / 6.0f, "5/6"},
    {0.125f, "1/8"}, {0.375f, "3/8"}, {0.625f, "5/8"},      {0.875f, "7/8"},
    {1.0f, "1  "},   {2.0f, "2  "},   {3.0f, "3  "},        {4.0f, "4  "}};

// Trimming puts the sign, if there is one, at position 0, where get_string_resolv looks for it.
std::string frac(float v) {
  std::string s;
  string_utilities::get_fraction_2dig(v, s);
  return detail::trim(s);
}

Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Rot minus_identity(const Rot& r) {
  Rot m = r;
  for (int i = 0; i < 3; ++i) m[i][i] -= 1;
  return m;
}

// A set of points in parametric form: coordinate i is p[i] + d[i] times the parameter numbered
// ix[i], where 1, 2, 3 stand for x, y, z and 0 means a fixed coordinate. An axis uses one
// parameter, a plane two, and a single point none.
struct Locus {
  Vec3 p{}, d{};
  std::array<int, 3> ix{};
};

// The solutions of (w - I).x = -t.
Locus solve(const Rot& w, const Vec3& t) {
  // A fixed point satisfies w.x + t = x, which rearranges to this system. Callers must first take
  // out any screw or glide part, because an operation that still has one fixes no point.
  Locus l;
  math_3d::resolv_sist_3x3(minus_identity(w), Vec3{-t[0], -t[1], -t[2]}, l.p, l.d, l.ix);
  return l;
}

std::string locus_text(const Locus& l) {
  std::string s;
  get_string_resolv(l.p, l.d, l.ix, s);
  return s.substr(0, 30);
}

std::string point_text(const Vec3& p) {
  std::string s;
  // With all directions zero, get_string_resolv takes its constant branch for each coordinate and
  // prints plain fractions without a leading plus.
  get_string_resolv(p, Vec3{}, std::array<int, 3>{}, s);
  return s.substr(0, 30);
}

// '+' or '-': the sense of the operation about the axis of the locus.
char sense(const Locus& l, const Rot& rot, const Vec3& t, bool rotoinversion) {
  // p0 and p1 become the points of the axis at parameter values 0 and 1. A parameter is read from
  // the slot of its own index, which the same loop may already have updated, so the order of
  // visits matters.
  Vec3 p0{0, 0, 0}, p1{1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    if (l.ix[i] == 0) {
      p0[i] = p1[i] = l.p[i];
    } else {
      p0[i] = l.p[i] + l.d[i] * p0[l.ix[i] - 1];
      p1[i] = l.p[i] + l.d[i] * p1[l.ix[i] - 1];
    }
  }
  // A point off the axis; for an axis with no positive coordinate of P1 the
  // point (0, 0, 0) is taken (then moved off P0 below).
  Vec3 p2{0, 0, 0};
  // The last component is solved so that p2 is perpendicular to p1 as a vector; the branches pick
  // a positive component of p1 to divide by.
  if (p1[0] > 0) {
    p2[2] = 0.5f * p1[2];
    p2[1] = 0.7f * p1[1];
    p2[0] = -(p2[2] * p1[2] + p2[1] * p1[1]) / p1[0];
  } else if (p1[1] > 0) {
    p2[0] = 0.5f * p1[0];
    p2[2] = 0.7f * p1[2];
    p2[1] = -(p2[2] * p1[2] + p2[0] * p1[0]) / p1[1];
  } else if (p1[2] > 0) {
    p2[0] = 0.5f * p1[0];
    p2[1] = 0.7f * p1[1];
    p2[2] = -(p2[1] * p1[1] + p2[0] * p1[0]) / p1[2];
  }
  // Coordinates that coincide with p0 are pushed away by unequal amounts. For the axis 0, 0, z, p2
  // starts at the origin and becomes (0.5, 1, 1.5), clear of the axis.
  const float c[3] = {0.5f, 1.0f, 1.5f};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p2[i] - p0[i]) <= eps) p2[i] = p2[i] * p2[i] + c[i];
  Vec3 p3 = detail::rot_vec(rot, p2);
  for (int i = 0; i < 3; ++i) p3[i] += t[i];
  // The determinant's sign tells which way p2 turns about the axis. For "(-y, x, z)", p2 = (0.5,
  // 1, 1.5) goes to (-1, 0.5, 1.5) and the determinant is 1.25, so '+'. A screw part in t only
  // adds a multiple of a to e, which leaves the determinant unchanged.
  const Vec3 a = sub(p1, p0), b = sub(p2, p0), e = sub(p3, p0);
  const float det = a[0] * (b[1] * e[2] - b[2] * e[1]) - a[1] * (b[0] * e[2] - b[2] * e[0]) +
                    a[2] * (b[0] * e[1] - b[1] * e[0]);
  // The inversion in the operation reverses the apparent turn, so the test is reversed too: "(
  // y,-x,-z)" gives -1.25 and is written -4+, as in the table.
  if (rotoinversion) return det <= 0 ? '+' : '-';
  return det <= 0 ? '-' : '+';
}

bool near(const Vec3& g, float a, float b, float c) {
  return std::fabs(g[0] - a) <= eps && std::fabs(g[1] - b) <= eps && std::fabs(g[2] - c) <= eps;
}

char glide_letter(const Vec3& g) {
  char letter = 'g';
  if (near(g, 0.5f, 0, 0)) letter = 'a';
  if (near(g, 0, 0.5f, 0)) letter = 'b';
  if (near(g, 0, 0, 0.5f)) letter = 'c';
  const float h = 0.5f;
  for (const Vec3& v : {Vec3{h, h, 0}, Vec3{0, h, h}, Vec3{h, 0, h}, Vec3{h, h, h}, Vec3{-h, h, h},
                        Vec3{h, -h, h}, Vec3{h, h, -h}})
    if (near(g, v[0], v[1], v[2])) letter = 'n';
  // Folding into the range up to 1/2 turns 3/4 into -1/4, so one test on the magnitude finds
  // quarters of either sign.
  Vec3 r = detail::reduce_cell(g);
  for (float& x : r)
    if (x > 0.5f) x -= 1.0f;
  // Each component a quarter or zero, as the d-glide vectors are: two or
  // three quarters, the zero (if any) in the place the list gives it.
  int quarters = 0, zeros = 0;
  // (0, 3/4, 1/4) counts two quarters and one zero, a d glide. (1/4, 0, 0) has only one quarter
  // and (1/4, 1/4, 1/2) has a component that is neither, so both stay 'g'.
  for (float x : r) {
    if (std::fabs(std::fabs(x) - 0.25f) <= eps) ++quarters;
    if (std::fabs(x) <= eps) ++zeros;
  }
  // Every sign pattern of the quarters is a d glide: (0,3/4,1/4) reduces to
  // (0,-1/4,1/4), the glide of a diamond plane as much as (0,1/4,1/4) is.
  if (quarters + zeros == 3 && quarters >= 2) letter = 'd';
  return letter;
}

}  // namespace

// Both tables are filled during dynamic initialisation, so static initialisers in other
// translation units must not count on their contents.
const std::array<Point_Op_Entry, 48> cubic_op_table = make_table(cubic_raw);
const std::array<Point_Op_Entry, 24> hexagonal_op_table = make_table(hexagonal_raw);

void get_string_resolv(const Vec3& p, const Vec3& d, const std::array<int, 3>& ix,
                       std::string& text) {
  // A free parameter can be rescaled without changing the line or plane, so one half among the
  // coefficients doubles them all: (1/2, 1, 0) becomes (1, 2, 0) and prints as x, 2x style terms.
  // The constants in p must stay unscaled.
  Vec3 dd = d;
  for (int i = 0; i < 3; ++i)
    if (frac(d[i]).find("1/2") != std::string::npos) {
      dd = Vec3{2 * d[0], 2 * d[1], 2 * d[2]};
      break;
    }
  std::string s;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dd[i]) > eps) {
      // A coefficient of 1 leaves no digit and -1 leaves only the minus, while 2 keeps its digit.
      // The constant that follows the letter keeps its plus as the joining sign, as in x+1/2.
      std::string c = frac(dd[i]);
      if (std::fabs(std::fabs(dd[i]) - 1.0f) > eps) {
        if (!c.empty() && c[0] == '+') c.erase(0, 1);
      } else if (c.rfind("+1", 0) == 0) {
        c.erase(0, 2);
      } else if (c.rfind("-1", 0) == 0) {
        c = "-" + c.substr(2);
      }
      s += c;
      if (ix[i] >= 1 && ix[i] <= 3) s += "xyz"[ix[i] - 1];
      // (a constant within the tolerance of zero is rounding noise of the solver)
      if (std::fabs(p[i]) > eps) s += frac(p[i]);
    } else {
      std::string c = frac(p[i]);
      if (!c.empty() && c[0] == '+') c.erase(0, 1);
      s += c;
    }
    if (i < 2) s += ", ";
  }
  text = detail::trim(string_utilities::pack_string(s));
}

// The signed order from axes_rotation selects the case: positive for proper rotations, negative
// for improper ones. An order of 0 leaves the text blank, which is why it is cleared first.
void symmetry_symbol_str(const Rot& rot, const Vec3& tr, std::string& text) {
  text.clear();
  const int k = axes_rotation(rot);
  const Vec3 t = detail::reduce_cell(tr);
  if (k == 0) return;
  if (k == 1) {
    if (std::fabs(tr[0]) + std::fabs(tr[1]) + std::fabs(tr[2]) <= 0.0006f)
      text = "1";
    else
      text = "t (" + point_text(t) + ")";
    return;
  }
  if (k >= 2) {
    Rot W{};
    for (int i = 0; i < 3; ++i) W[i][i] = 1;
    // s becomes t + R.t + ... + R^(k-1).t, the translation of the operation applied k times.
    // Components across the axis cancel in this sum, so s / k is the screw part.
    Vec3 s = t;
    for (int n = 1; n < k; ++n) {
      W = detail::rot_mul(W, rot);
      const Vec3 wt = detail::rot_vec(W, t);
      for (int i = 0; i < 3; ++i) s[i] += wt[i];
    }
    std::string order = std::to_string(k);
    const bool pure = std::fabs(s[0]) <= eps && std::fabs(s[1]) <= eps && std::fabs(s[2]) <= eps;
    Vec3 g{};
    if (!pure)
      for (int i = 0; i < 3; ++i) g[i] = s[i] * (1.0f / static_cast<float>(k));
    // Without its screw part the operation is a pure rotation and has an axis to solve for. For
    // "-x+1/2, -y, z+1/2", s = (0, 0, 1) and g = (0, 0, 1/2); the remaining (1/2, 0, 0) puts the
    // axis at 1/4, 0, z.
    const Locus l = solve(rot, sub(t, g));
    // A half turn is its own inverse, so it has no sense to report.
    if (k != 2) order += sense(l, rot, t, false);
    text = order + " ";
    if (!pure) text += "(" + point_text(g) + ") ";
    text += locus_text(l);
    return;
  }
  if (k == -1) {
    // The centre solves -x + t = x, hence t / 2: a translation of 1/2 along x puts it at x = 1/4.
    text = "-1 " + point_text(Vec3{t[0] / 2, t[1] / 2, t[2] / 2});
    return;
  }
  if (k == -2) {
    // Applying the operation twice leaves the pure translation w = t + R.t, which is zero for a
    // true mirror and twice the glide vector otherwise.
    const Vec3 rt = detail::rot_vec(rot, t);
    const Vec3 w{t[0] + rt[0], t[1] + rt[1], t[2] + rt[2]};
    if (std::fabs(w[0]) <= eps && std::fabs(w[1]) <= eps && std::fabs(w[2]) <= eps) {
      text = "m " + locus_text(solve(rot, t));
      return;
    }
    const Vec3 g{0.5f * w[0], 0.5f * w[1], 0.5f * w[2]};
    // The glide must come out before the plane can be found. For "x, -y+1/2, z+1/2", w = (0, 0, 1)
    // and g = (0, 0, 1/2), a c glide; the remaining (0, 1/2, 0) puts the plane at y = 1/4.
    const Locus l = solve(rot, sub(t, g));
    const char letter = glide_letter(g);
    text = std::string(1, letter) + " ";
    // The letters a, b and c already fix the glide vector; n, d and g each cover several, so the
    // vector is written out.
    if (letter == 'n' || letter == 'd' || letter == 'g') text += "(" + point_text(g) + ") ";
    text += locus_text(l);
    return;
  }
  // Rotoinversions -3, -4, -6.
  const Locus q = solve(rot, t);
  // A rotoinversion fixes just one point, q, so its axis has to come from its square, a proper
  // rotation about the same axis with translation t + R.t. The square also fixes q, so it has no
  // screw part to remove.
  const Rot W = detail::rot_mul(rot, rot);
  const Vec3 rt = detail::rot_vec(rot, t);
  const Locus l = solve(W, Vec3{t[0] + rt[0], t[1] + rt[1], t[2] + rt[2]});
  // The sense needs the axis l rather than q, which has no free parameter to give a direction. The
  // text lists the axis first, then the inversion point.
  text = std::to_string(k) + sense(l, rot, t, true) + " " + locus_text(l) + "; " + locus_text(q);
}

void symmetry_symbol_op(const Sym_Op& op, std::string& text) {
  symmetry_symbol_str(op.rot, op.tr, text);
}

void symmetry_symbol_xyz(const std::string& jones, std::string& text) {
  // These statics are shared by all calls, so concurrent calls need outside locking.
  static Rot rot{};
  static Vec3 tr{};
  read_xsym(jones, 1, rot, tr);
  symmetry_symbol_str(rot, tr, text);
}

// Returns a 1-based table row, or 0 for no match. A negative searchop number means the inverted
// operation, found half a table further on: cubic -2 gives 26, hexagonal 25 gives 1 and -25 gives
// 13.
int point_op_entry(const Rot& rot, bool hexagonal_tables) {
  int r = 0;
  if (hexagonal_tables)
    searchop(rot, 25, 36, r);
  else
    searchop(rot, 1, 24, r);
  if (r == 0) return 0;
  if (!hexagonal_tables) return r > 0 ? r : -r + 24;
  return r > 0 ? r - 24 : -r - 12;
}

// The pointer refers to the static tables, so callers must not free it. Row 0, the no-match result
// of point_op_entry, yields null, which lets the two calls be chained without a check between
// them.
const Point_Op_Entry* point_op(int entry, bool hexagonal_tables) {
  if (entry < 1) return nullptr;
  if (hexagonal_tables) return entry <= 24 ? &hexagonal_op_table[entry - 1] : nullptr;
  return entry <= 48 ? &cubic_op_table[entry - 1] : nullptr;
}

void get_symel(const Rot& rot, std::string& text) {
  const Point_Op_Entry* e =
      point_op(point_op_entry(rot, use_hexagonal_tables()), use_hexagonal_tables());
  // A rotation of neither table: the error state says so, the text is blank.
  text = e ? e->element_text : std::string();
}

void get_symkov(const Rot& rot, std::string& text) {
  const Point_Op_Entry* e =
      point_op(point_op_entry(rot, use_hexagonal_tables()), use_hexagonal_tables());
  text = e ? e->element_text + " -> " + e->kovalev_label : std::string();
}

void get_seitz(int n, const Vec3& tr, std::string& text) {
  const Point_Op_Entry* e = point_op(n, use_hexagonal_tables());
  if (!e) {
    text.clear();
    return;
  }
  // The outer brackets of the Jones text are dropped. Row 1 with translation (1/2, 0, -1/4) gives
  // "{ x, y, z| 1/2  0 -1/4}".
  std::string s = "{" + e->jones_text.substr(1, e->jones_text.size() - 2) + "|";
  for (int i = 0; i < 3; ++i)
    for (const Seitz_Fraction& f : seitz_fractions)
      if (std::fabs(f.value - std::fabs(tr[i])) < eps) {
        s += (tr[i] < 0 ? "-" : " ");
        s += f.text;
        break;
      }
  text = s + "}";
}

namespace {
bool hexagonal_tables = false;  // the module's choice of tables; nothing sets it
}  // namespace

bool use_hexagonal_tables() { return hexagonal_tables; }

// The search spans both tables, so the result does not depend on use_hexagonal_tables. The
// magnitude of the number picks the table: -3 leads to cubic row 27, -26 to hexagonal row 14.
void decodmatmag(const Rot& rot, std::string& text) {
  int r = 0;
  searchop(rot, 1, 36, r);
  const Point_Op_Entry* e = nullptr;
  if (r != 0 && std::abs(r) <= 24)
    e = &cubic_op_table[(r > 0 ? r : -r + 24) - 1];
  else if (r != 0)
    e = &hexagonal_op_table[(r > 0 ? r - 24 : -r - 12) - 1];
  text = e ? e->moment_text : std::string();
}

// Reads text such as "msym u,v,w,0.5" into one matrix row per field, plus the number after the
// last comma. After a failure mrot may be partly filled, so callers must consult the error state
// before using it.
void read_msymm(const std::string& text, Rot& mrot, float& last_value) {
  init_err_symm();
  mrot = Rot{};
  last_value = 0.0f;
  const auto comma = text.rfind(',');
  const std::size_t c = comma == std::string::npos ? 0 : comma + 1;  // 1-based position
  if (c > 0) {
    const std::string tail = detail::trim(text.substr(c));
    char* end = nullptr;
    const float v = std::strtof(tail.c_str(), &end);
    // The number is taken only if the whole tail parses and is finite; otherwise last_value stays
    // 0 and no error is raised.
    if (!tail.empty() && end && *end == '\0' && std::isfinite(v)) last_value = v;
  }
  // Working copy: lower case, left-adjusted.
  std::string w = text;
  for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::size_t lead = w.find_first_not_of(' ');
  w = lead == std::string::npos ? std::string() : w.substr(lead);
  std::size_t start = (w.rfind("msym", 0) == 0 || w.rfind("dsym", 0) == 0) ? 5 : 0;
  // In "u,v,w,0.5" the last comma is at index 5, so c = 6 and stop = 5, which keeps the trailing
  // number out of the operator fields.
  const std::size_t stop = c >= 1 ? c - 1 : 0;  // characters before the last comma
  for (int r = 0; r < 3; ++r) {
    int sign = 1;
    bool seen = false, ended = false;
    std::size_t q = start;
    for (; q < stop && q < w.size(); ++q) {
      const char ch = w[q];
      if (ch == ' ') continue;
      if (ch == ',' || (q < text.size() && text[q] == '*')) {
        ended = true;
        break;
      }
      seen = true;
      if (ch == 'u' || ch == 'v' || ch == 'w') {
        // The sign applies to one letter and then resets, so "u-v" gives the row (1, -1, 0).
        mrot[r][ch - 'u'] = sign;
        sign = 1;
      } else if (ch == '+') {
        sign = 1;
      } else if (ch == '-') {
        sign = -1;
      } else {
        detail::fail(std::string(" Invalid character... ") + ch + " in Sym. Op.");
        return;
      }
    }
    if (!seen) {
      detail::fail(" Blank operator field " +
                   text.substr(0, std::min<std::size_t>(128, text.size())));
      return;
    }
    // If the field ran into stop instead of a comma, start stays put and the next row reads the
    // same field again. "u,v,w" without a number thus gives v twice, and the determinant test
    // below rejects it.
    if (ended) start = q + 1;
  }
  // A zero determinant also catches fields holding only a sign, which pass the blank test but
  // leave a zero row.
  if (detail::determinant(mrot) == 0)
    detail::fail(" The above operator is wrong " +
                 text.substr(0, std::min<std::size_t>(121, text.size())));
}

}  // namespace crystallographic_symmetry
