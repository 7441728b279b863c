// X-space conversions held against Bragg's law and the relations between
// 2theta, time of flight, d, Q and s computed here in double precision;
// round trips; reversal of every point array; reflections and excluded
// regions; refusals of values outside a conversion's domain.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "profiles/tvar_xspace.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
namespace xs = tvar_xspace;

namespace {

// The conversions' constants: pi taken as 3.1416.
constexpr double kPi = 3.1416;
// Wavelength of the 2theta profiles: make_profile stores it in xconv[0], and from_d and to_d use
// it for the expected values, so both sides of a comparison rest on the same number.
constexpr double kLambda = 1.5406;
// Constants whose quadratic term weighs as much as the linear one, so that
// single precision keeps its digits in the root (with dtt2*d much smaller
// than dtt1 the root cancels, see KnownValues).
constexpr double kDtt1 = 100.0, kDtt2 = 50.0;

// Double-precision relations from d to each space and back.
double from_d(const std::string& space, double d) {
  // Bragg's law, with 360/kPi turning theta in radians into 2theta in degrees: d = 1.5406 gives
  // asin(0.5), about 60 degrees. Below d = lambda/2 = 0.7703 the sine would exceed 1 and the
  // result is NaN. A name that matches none of the branches, "d-space" included, returns d
  // unchanged.
  if (space == "2theta") return std::asin(kLambda / (2.0 * d)) * 360.0 / kPi;
  if (space == "TOF") return kDtt1 * d + kDtt2 * d * d;
  if (space == "q-space") return 2.0 * kPi / d;
  if (space == "s-space") return 1.0 / d;
  return d;
}

double to_d(const std::string& space, double v) {
  if (space == "2theta") return kLambda / (2.0 * std::sin(v * kPi / 360.0));
  // The positive root of dtt2*d^2 + dtt1*d - v = 0. For v = 400 the square root is sqrt(10000 +
  // 80000) = 300 and d = (-100 + 300)/100 = 2, the d from which from_d makes 400.
  if (space == "TOF") return (-kDtt1 + std::sqrt(kDtt1 * kDtt1 + 4.0 * kDtt2 * v)) / (2.0 * kDtt2);
  if (space == "q-space") return 2.0 * kPi / v;
  if (space == "s-space") return 1.0 / v;
  return v;
}

// Goes through d for each pair, so two spaces need no direct formula between them: q-space to
// s-space is 2*pi/v and then its inverse, v/(2*pi).
double convert(const std::string& from, const std::string& to, double v) {
  return from_d(to, to_d(from, v));
}

// The origin of a profile in a d, Q or s plot decides its constants.
void make_profile(int k, const std::string& space, const std::string& origin,
                  const std::vector<double>& d) {
  g::typebas& b = g::ProfileBas[k];
  g::typeadd& a = g::ProfileAdd[k];
  // Both records are cleared first because the tests build many profiles in the same slot;
  // whatever an earlier conversion left in a field not set below would carry over.
  b = g::typebas{};
  a = g::typeadd{};
  const int n = static_cast<int>(d.size());
  diffraction_patterns_mod::allocate_diffraction_pattern(b, n);
  // Points in increasing x of `space`: the d grid is walked in the order
  // that makes x increase.
  std::vector<double> x;
  for (double v : d) x.push_back(from_d(space, v));
  // 2theta, Q and s fall as d rises, so for them the sort yields the d grid backwards; for d and
  // TOF it leaves the grid as it is. In q-space the first point is d = 2.92 with Q about 2.15, the
  // last d = 1.0 with Q about 6.28.
  std::vector<std::size_t> order(d.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](auto p, auto q) { return x[p] < x[q]; });
  for (int i = 0; i < n; ++i) {
    const double di = d[order[i]];
    b.x[i] = static_cast<float>(x[order[i]]);
    // Each column is a function of d, which makes a point recognisable wherever it is moved: d =
    // 1.08 carries y = 108, sigma = 216, bgr = 324, ycalc = 109 and istat = 108. A column left
    // behind by a reversal then disagrees with y.
    b.y[i] = static_cast<float>(100.0 * di);
    b.sigma[i] = 2.0f * b.y[i];
    b.bgr[i] = 3.0f * b.y[i];
    b.ycalc[i] = b.y[i] + 1.0f;
    b.istat[i] = static_cast<int>(std::lround(di * 100.0));
  }
  b.xmin = b.x.front();
  b.xmax = b.x.back();
  // The origin is kept apart from the space of the points: a q-space profile can come from 2theta
  // or from TOF, and this decides whether xconv holds dtt1 and dtt2 or starts with a wavelength.
  // The last two values of the 2theta set enter no expected value; they are compared before and
  // after a conversion.
  b.scat_var = origin;
  b.xconv = origin == "TOF"
                ? std::array<float, 3>{static_cast<float>(kDtt1), static_cast<float>(kDtt2), 0.0f}
                : std::array<float, 3>{static_cast<float>(kLambda), 1.5444f, 0.5f};
  a.FileName = "p" + std::to_string(k) + ".dat";
  a.ProfKind = "DATA";
  // Two reflections and one excluded region inside the range.
  a.NRefl = 2;
  // Stored in order of d, so in 2theta, Q and s the first position is the larger one. The
  // conversions are expected to keep this order index by index, unlike the points, which are
  // reversed where x would decrease.
  a.ReflXpos = {static_cast<float>(from_d(space, 1.5)), static_cast<float>(from_d(space, 2.0))};
  a.NExclReg = 1;
  // d = 1.2 and 1.3 change sides in a reciprocal space, for instance Q about 5.24 and 4.83, hence
  // the min and max when the region is stored.
  const float e1 = static_cast<float>(from_d(space, 1.2)),
              e2 = static_cast<float>(from_d(space, 1.3));
  a.ExclRegMin[0] = std::min(e1, e2);
  a.ExclRegMax[0] = std::max(e1, e2);
}

// Twenty-five points from d = 1.0 to 2.92. They lie above lambda/2, so each has a 2theta, and the
// step of 0.08 gives each point its own istat: 100, 108, 116 and so on.
std::vector<double> d_grid() {
  std::vector<double> d;
  for (int i = 0; i < 25; ++i) d.push_back(1.0 + 0.08 * i);
  return d;
}

// Relative agreement at single precision.
void expect_close(double got, double want, const std::string& what) {
  // The tolerance is relative for values above 1 and a fixed 3e-6 below: y = 292 may differ by
  // about 8.8e-4, s = 0.34 by 3e-6.
  EXPECT_NEAR(got, want, 3e-6 * std::max(1.0, std::fabs(want))) << what;
}

// One profile in `from`, the plot in that space. A profile from a TOF file
// carries dtt1/dtt2, one from a 2theta file lambda.
void one_profile(const std::string& from, const std::string& to) {
  // A pair with TOF at either end needs dtt1 and dtt2, so the profile takes a TOF origin; the
  // other pairs work with the wavelength. set_xspace must name the space the points were made in,
  // since the conversion starts from that name.
  make_profile(1, from, from == "TOF" || to == "TOF" ? "TOF" : "2theta", d_grid());
  g::nperfiles = 1;
  // With this flag set, a conversion back to the scattering variable of origin is refused, as
  // RefusalsLeaveEverythingAsItWas shows for 2theta.
  g::MixedScatVar = false;
  xs::set_xspace(from);
}

// Queues body as a step and runs the program, which calls it. A failed ASSERT inside body leaves
// just body, so ran still becomes true. It stays false when the step is not reached; without that
// check such a test would pass with nothing examined.
void in_program(const std::function<void()>& body) {
  ProgramRun run;
  bool ran = false;
  ui_script::step([&] {
    body();
    ran = true;
  });
  run.run();
  EXPECT_TRUE(ran) << "the checks ran inside the program";
}

}  // namespace

// Every conversion the program offers, from each space to each other, on one
// profile; values against the double-precision relations.
TEST(XSpaceConversions, EveryPairAgainstTheRelations) {
  in_program([] {
    const std::vector<std::string> spaces{"2theta", "TOF", "d-space", "q-space", "s-space"};
    for (const std::string& from : spaces)
      for (const std::string& to : spaces) {
        if (from == to) continue;
        // Twenty ordered pairs of different spaces less these two leave eighteen conversions. The
        // two are checked as refusals further down.
        if ((from == "2theta" && to == "TOF") || (from == "TOF" && to == "2theta")) continue;
        const std::string what = from + " -> " + to;
        one_profile(from, to);
        // Copies, not references: the conversion rewrites the global slots in place, and the
        // expected values are computed from the old points.
        const g::typebas before = g::ProfileBas[1];
        const g::typeadd add_before = g::ProfileAdd[1];
        // Starts at -1, neither success nor refusal, so a call that leaves it unset fails the
        // check.
        int ierr = -1;
        std::string message;
        xs::convert_allxspaceto(to, ierr, message);
        ASSERT_EQ(ierr, 0) << what << ": " << message;
        EXPECT_EQ(string_utilities::rtrim(g::XSpace), to);
        const g::typebas& b = g::ProfileBas[1];
        const g::typeadd& a = g::ProfileAdd[1];
        for (int i = 0; i < b.npts; ++i) {
          if (i > 0) EXPECT_LT(b.x[i - 1], b.x[i]) << what << ": x increases after the conversion";
          // The point's partners moved with it: y = 100 d at the new x.
          const double d = to_d(to, b.x[i]);
          // d is recovered from the new x, so this ties y to the converted position. The exact
          // comparisons that follow tie sigma, bgr and ycalc to y, which is possible because a
          // move does not recompute them.
          expect_close(b.y[i], 100.0 * d, what + " y");
          EXPECT_EQ(b.sigma[i], 2.0f * b.y[i]) << what;
          EXPECT_EQ(b.bgr[i], 3.0f * b.y[i]) << what;
          EXPECT_EQ(b.ycalc[i], b.y[i] + 1.0f) << what;
          EXPECT_EQ(b.istat[i], std::lround(d * 100.0)) << what;
        }
        // Each new x against the double computation from the old x it came from.
        const bool reversed = (b.y.front() > b.y.back()) != (before.y.front() > before.y.back());
        for (int i = 0; i < b.npts; ++i) {
          // In a reversed profile of 25 points, point 0 came from point 24.
          const int j = reversed ? b.npts - 1 - i : i;
          expect_close(b.x[i], convert(from, to, before.x[j]), what + " x");
        }
        EXPECT_EQ(b.xmin, b.x.front());
        EXPECT_EQ(b.xmax, b.x.back());
        for (int r = 0; r < 2; ++r)
          expect_close(a.ReflXpos[r], convert(from, to, add_before.ReflXpos[r]), what + " refl");
        ASSERT_EQ(a.NExclReg, 1) << what;
        // Both limits are converted first and ordered afterwards, since a conversion that reverses
        // x makes the old lower limit the new upper one.
        const double e1 = convert(from, to, add_before.ExclRegMin[0]);
        const double e2 = convert(from, to, add_before.ExclRegMax[0]);
        expect_close(a.ExclRegMin[0], std::min(e1, e2), what + " region min");
        expect_close(a.ExclRegMax[0], std::max(e1, e2), what + " region max");
        // The converted profile still carries its origin and constants; the way back to 2theta or
        // TOF needs them.
        EXPECT_EQ(b.scat_var, before.scat_var);
        EXPECT_EQ(b.xconv, before.xconv);
      }
  });
}

// Two conversions in single precision may change the last digits of x, while y and sigma must come
// back equal: they are moved, not computed, and a reversal on the way out is undone on the way
// back.
TEST(XSpaceConversions, RoundTripsReturnTheStartingValues) {
  in_program([] {
    const std::vector<std::string> spaces{"2theta", "TOF", "d-space", "q-space", "s-space"};
    for (const std::string& from : spaces)
      for (const std::string& to : spaces) {
        if (from == to || (from == "2theta" && to == "TOF") || (from == "TOF" && to == "2theta"))
          continue;
        one_profile(from, to);
        const g::typebas start = g::ProfileBas[1];
        int ierr = -1;
        std::string message;
        xs::convert_allxspaceto(to, ierr, message);
        ASSERT_EQ(ierr, 0) << message;
        xs::convert_allxspaceto(from, ierr, message);
        ASSERT_EQ(ierr, 0) << message;
        for (int i = 0; i < start.npts; ++i) {
          // Relative without the floor of expect_close: s = 0.34 may be off by about 1.4e-6.
          EXPECT_NEAR(g::ProfileBas[1].x[i], start.x[i], 4e-6 * std::fabs(start.x[i]))
              << from << " -> " << to << " -> " << from << " point " << i;
          EXPECT_EQ(g::ProfileBas[1].y[i], start.y[i]);
          EXPECT_EQ(g::ProfileBas[1].sigma[i], start.sigma[i]);
        }
      }
  });
}

TEST(XSpaceConversions, KnownValues) {
  in_program([] {
    g::typebas b;
    g::typeadd a;
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 1);
    // 1.5406/(2 sin 45 degrees) = 1.08937, and the way back uses the same xconv[0]. With a single
    // point a reversal changes nothing.
    b.xconv[0] = 1.5406f;
    b.x[0] = 90.0f;
    xs::convert_prof_from2thetatodspace(b, a);
    EXPECT_NEAR(b.x[0], 1.08937f, 1e-5f);
    xs::convert_prof_fromdspaceto2theta(b, a);
    EXPECT_NEAR(b.x[0], 90.0f, 1e-4f);

    // TOF -> d: linear at or below |dtt2| = 1.0E-20, quadratic above.
    struct Case {
      float dtt2;
      double d;
    };
    // For dtt2 = 4 the root is sqrt(25000000 + 160000), about 5015.974, so d = 15.974/8, about
    // 1.9968. Leaving out the quadratic term would give 2, off by far more than the tolerance of
    // about 2e-4.
    for (const Case c : {Case{0.0f, 10000.0 / 5000.0}, Case{1.0e-21f, 2.0}, Case{1.0e-19f, 2.0},
                         Case{4.0f, (-5000.0 + std::sqrt(25.0e6 + 16.0e4)) / 8.0}}) {
      g::typebas t;
      g::typeadd ta;
      diffraction_patterns_mod::allocate_diffraction_pattern(t, 1);
      t.xconv = {5000.0f, c.dtt2, 0.0f};
      t.x[0] = 10000.0f;
      xs::convert_prof_fromtoftodspace(t, ta);
      if (c.dtt2 == 1.0e-19f) {
        // The quadratic form is taken: in single precision its root equals
        // dtt1 and the answer is lost, which tells it from the linear one.
        EXPECT_NE(t.x[0], 2.0f);
      } else {
        // dtt2*d small against dtt1: the root cancels to about 1e-4.
        EXPECT_NEAR(t.x[0], c.d, (c.dtt2 > 1.0f ? 1e-4 : 1e-6) * c.d) << c.dtt2;
      }
    }
  });
}

TEST(XSpaceConversions, TwoThetaToDReversesAndFillsNonPositiveAngles) {
  in_program([] {
    g::typebas b;
    g::typeadd a;
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 4);
    b.xconv[0] = 1.5406f;
    // Angles at or below zero have no finite d. The conversion gives them the d of the first
    // positive angle, here 10 degrees, so the four points and their columns stay, and after the
    // reversal the filled ones stand at the upper end.
    b.x = {-0.5f, 0.0f, 10.0f, 100.0f};
    b.y = {1, 2, 3, 4};
    b.sigma = {11, 12, 13, 14};
    b.istat = {1, 0, 1, 0};
    b.bgr = {21, 22, 23, 24};
    a.NExclReg = 2;
    a.FileName = "neg.dat";
    a.ExclRegMin = {0.0f, 5.0f};
    a.ExclRegMax = {5.0f, 10.0f};
    xs::convert_prof_from2thetatodspace(b, a);
    // The factor is 3.1416/360, which halves an angle in degrees and turns it into radians. The
    // comparisons below are exact, so these values are computed in single precision and not with
    // to_d.
    const float d10 = 1.5406f / (2.0f * std::sin(10.0f * 0.0087266667f));
    const float d100 = 1.5406f / (2.0f * std::sin(100.0f * 0.0087266667f));
    const float d5 = 1.5406f / (2.0f * std::sin(5.0f * 0.0087266667f));
    EXPECT_EQ(b.x, (std::vector<float>{d100, d10, d10, d10}));
    EXPECT_EQ(b.y, (std::vector<float>{4, 3, 2, 1}));
    EXPECT_EQ(b.sigma, (std::vector<float>{14, 13, 12, 11}));
    EXPECT_EQ(b.istat, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(b.bgr, (std::vector<float>{24, 23, 22, 21}));
    EXPECT_EQ(b.xmin, d100);
    // Region 0..5 deleted with its warning; 5..10 becomes d(10)..d(5).
    ASSERT_EQ(a.NExclReg, 1);
    // The second region has moved to index 0 and its limits have changed sides: 10 degrees gives
    // the smaller d, about 8.84, and 5 degrees about 17.66.
    EXPECT_EQ(a.ExclRegMin[0], d10);
    EXPECT_EQ(a.ExclRegMax[0], d5);
    ASSERT_FALSE(ui_script::boxes().empty());
    EXPECT_EQ(ui_script::boxes().back().text,
              "The excluded region No.   1 of\rneg.dat contains an invalid value.\rThis excluded "
              "region will be deleted");
  });
}

TEST(XSpaceConversions, RefusalsLeaveEverythingAsItWas) {
  struct Case {
    std::string from, target;
    std::function<void()> spoil;  // run after the profiles are made
    std::string message;          // empty: only "refused, nothing changed" is checked
  };
  const Case cases[] = {
      {"d-space", "d-space", [] {}, "Same xspace..."},
      {"2theta", "TOF", [] {}, "Fault in Tessivar: Impossible to convert 2theta -> TOF"},
      {"TOF", "2theta", [] {}, "Fault in Tessivar: Impossible to convert TOF -> 2theta"},
      {"mono", "d-space", [] {}, "Conversion not possible"},
      {"mono", "s-space", [] {}, "Conversion not posible"},
      {"----", "2theta", [] {}, "Tessivar in unknown xspace : ----"},
      {"----", "q-space", [] {}, "Tessivar in unknown xspace  : ----"},
      {"d-space", "e-space", [] {}, "Unknown Xspace target"},
      {"q-space", "2theta", [] { g::MixedScatVar = true; },
       "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of "
       "origin."},
      // d below lambda/2 in the second profile: no 2theta exists for it.
      {"d-space", "2theta", [] { g::ProfileBas[2].x[0] = 0.5f; }, ""},
      // d = 0: Q would be infinite.
      {"d-space", "q-space", [] { g::ProfileAdd[2].ReflXpos[0] = 0.0f; }, ""},
      // A negative root for time of flight.
      {"TOF", "d-space", [] { g::ProfileBas[2].xconv[1] = -100.0f; }, ""},
  };
  for (const Case& c : cases) {
    in_program([&] {
      // "mono" and "----" have no formula in from_d, so these profiles are laid out in d. The name
      // itself goes to set_xspace, and the refusal turns on that name.
      const std::string space = c.from == "mono" || c.from == "----" ? "d-space" : c.from;
      const std::string origin = c.from == "TOF" ? "TOF" : "2theta";
      make_profile(1, space, origin, d_grid());
      make_profile(2, space, origin, d_grid());
      g::nperfiles = 2;
      g::MixedScatVar = false;
      xs::set_xspace(c.from);
      // Runs after the flag and the space are set, which would otherwise undo it, and before the
      // copies, so the spoiled value belongs to the state that must survive. With dtt2 = -100 the
      // TOF case has 10000 - 400*v under the root; the smallest v is 150, so no point has a d.
      c.spoil();
      const g::typebas b1 = g::ProfileBas[1], b2 = g::ProfileBas[2];
      const g::typeadd a2 = g::ProfileAdd[2];
      int ierr = -1;
      std::string message;
      xs::convert_allxspaceto(c.target, ierr, message);
      EXPECT_EQ(ierr, 1) << c.from << " -> " << c.target;
      if (!c.message.empty()) {
        EXPECT_EQ(message, c.message);
      } else {
        // The full wording is left open here, but the text has to name the profile at fault, which
        // is the second one.
        EXPECT_NE(message.find("refused"), std::string::npos) << message;
        EXPECT_NE(message.find("p2.dat"), std::string::npos) << message;
      }
      EXPECT_EQ(string_utilities::rtrim(g::XSpace), c.from);
      // The last three cases spoil the second profile alone, so an unchanged first one shows that
      // a fault in a later profile leaves the earlier ones unconverted.
      EXPECT_EQ(g::ProfileBas[1].x, b1.x) << "the first profile was not converted either";
      EXPECT_EQ(g::ProfileBas[2].x, b2.x);
      EXPECT_EQ(g::ProfileAdd[2].ReflXpos, a2.ReflXpos);
      EXPECT_EQ(g::ProfileBas[1].y, b1.y);
    });
  }
}

// The menus and titles of every x-space.
TEST(XSpace, SetXSpaceMenusAndTitles) {
  // The checked list is complete: of the five conversion entries, those not in it must be
  // unchecked. The enabled and grey lists name just the entries whose state is tested; the 2theta
  // case says nothing about ToTof, for example.
  struct Case {
    const char* name;
    std::vector<int> checked, enabled, grey;
    const char* xtitle;
    const char* ytitle;
  };
  const Case cases[] = {
      {"2theta",
       {cmd::To2theta},
       {cmd::ChangeWavelength, cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       {cmd::ChangeDtt},
       "2theta",
       "Intensity (arb. units)"},
      {"TOF",
       {cmd::ToTof},
       {cmd::ChangeDtt, cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       {cmd::ChangeWavelength},
       "TOF (\xB5sec)",
       "Intensity (arb. units)"},
      {"mono",
       {},
       {},
       {cmd::ChangeWavelength, cmd::ChangeDtt, cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       "sin(theta)/lambda",
       "Fcalc. - Fobs."},
      {"d-space",
       {cmd::ToDSpace},
       {cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       {cmd::ChangeWavelength, cmd::ChangeDtt},
       "d-spacing (\xC5)",
       "Intensity (arb. units)"},
      {"q-space",
       {cmd::ToQSpace},
       {cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       {cmd::ChangeWavelength, cmd::ChangeDtt},
       "Q (\xC5-1)",
       "Intensity (arb. units)"},
      {"s-space",
       {cmd::ToSSpace},
       {cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace},
       {cmd::ChangeWavelength, cmd::ChangeDtt},
       "s (\xC5-1)",
       "Intensity (arb. units)"},
  };
  in_program([&] {
    // The cases follow one another in the same program, so a check mark left over from the
    // previous space would show.
    for (const Case& c : cases) {
      xs::set_xspace(c.name);
      EXPECT_EQ(g::XSpace, c.name);
      for (int id : {cmd::To2theta, cmd::ToTof, cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace}) {
        const bool want = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
        EXPECT_EQ(ui::menu_item(id).checked, want) << c.name << " " << id;
      }
      for (int id : c.enabled) EXPECT_TRUE(ui::menu_item(id).enabled) << c.name << " " << id;
      for (int id : c.grey) EXPECT_FALSE(ui::menu_item(id).enabled) << c.name << " " << id;
      EXPECT_EQ(g::XTitle, c.xtitle);
      EXPECT_EQ(g::YTitle, c.ytitle);
    }
    // The micro sign is one byte here, 5 + 1 + 4 = 10; in UTF-8 it would take two and make 11.
    EXPECT_EQ(std::string("TOF (\xB5sec)").size(), 10u);
    xs::set_xspace("elsewhere");
    EXPECT_EQ(g::XTitle, "s (\xC5-1)") << "titles unchanged for an unknown name";
  });
}

// Admission of a new profile: the decision for every x-space and kind.
TEST(XSpace, CheckXSpaceDecisions) {
  const std::string cr = "\r";
  struct Case {
    std::string xspace, scat_var;
    int ierr;
    std::string message;  // for refusals
  };
  // A plot in "----" takes over the space of the profile, and "mono" is refused beside each space
  // already set. The messages are compared to the letter, so capitals, blanks and commas count
  // when one is edited.
  const Case cases[] = {
      {"----", "2theta", 0, ""},
      {"----", "TOF", 0, ""},
      {"----", "mono", 0, ""},
      {"----", "", 1, "Unknown scattering variable: "},
      {"2theta", "2theta", 0, ""},
      {"2theta", "TOF", 1,
       "Present space: 2theta, file in TOF," + cr +
           "It is not possible to merge different scattering variables "},
      {"2theta", "mono", 1,
       "Present Space: 2theta, file type Integrated Intensity," + cr +
           "conversion of xspace is not permitted"},
      {"TOF", "2theta", 1,
       "Present space: TOF, file in 2theta," + cr +
           "It is not possible to merge different scattering variables"},
      {"TOF", "mono", 1,
       "Present space: TOF, file type Integrated Intensity," + cr +
           "conversion of xspace is not permitted"},
      {"mono", "2theta", 1,
       "Present space: Integrated Intensity, file in 2theta," + cr +
           "conversion of xspace is not permitted"},
      {"mono", "TOF", 1,
       "Present space: Integrated Intensity, file in TOF," + cr +
           "conversion of xspace is not permitted"},
      {"mono", "mono", 1,
       "Present space: Integrated Intensity, file type Integrated Intensity," + cr +
           "only one profile of type Integrated Intensity can be plotted at same time"},
      {"d-space", "mono", 1,
       "Present space: d-spacing, file type Integrated Intensity," + cr +
           "only a single Integrated Intensity type is allowed at the same time"},
      {"q-space", "mono", 1,
       "Present Space: d-space, file type Integrated Intensity ," + cr +
           "only one profile of type Integrated Intensity is allowed at same time"},
      {"s-space", "mono", 1,
       "Present Space: d-space, file type Integrated Intensity," + cr +
           "only one Integrated Intensity pattern is allowed at the same time"},
      {"d-space", "neutrons", 1, "Unknown scattering variable: neutrons"},
      {"x-space", "2theta", 1, "Tessivar in unknown X-space "},
      {"d-space", "2theta", 0, ""},
      {"q-space", "TOF", 0, ""},
  };
  in_program([&] {
    for (const Case& c : cases) {
      g::XSpace = c.xspace;
      g::typebas b;
      g::typeadd a;
      diffraction_patterns_mod::allocate_diffraction_pattern(b, 3);
      b.x = {20.0f, 30.0f, 40.0f};
      b.xmin = 20.0f;
      b.xmax = 40.0f;
      b.scat_var = c.scat_var;
      // Usable constants for either origin, so no dialog has to ask for them; the check after the
      // loop holds this for all cases together.
      b.xconv = c.scat_var == "TOF" ? std::array<float, 3>{5000.0f, 0.0f, 0.0f}
                                    : std::array<float, 3>{1.54f, 0.0f, 0.0f};
      const g::typebas before = b;
      int ierr = -1;
      std::string message;
      xs::check_xspace(b, a, ierr, message);
      EXPECT_EQ(ierr, c.ierr) << c.xspace << " / " << c.scat_var;
      if (c.ierr == 0) {
        EXPECT_EQ(message, "noerror");
        EXPECT_EQ(string_utilities::rtrim(g::XSpace), c.xspace == "----" ? c.scat_var : c.xspace);
        // The conversion to d reverses the points, so the first one now comes from 40 degrees:
        // 1.54/(2 sin 20 degrees), about 2.2513.
        if (c.xspace == "d-space")
          EXPECT_NEAR(b.x[0], 1.54 / (2 * std::sin(40 * kPi / 360)), 1e-5)
              << "converted, no dialog";
        if (c.xspace == "2theta") EXPECT_EQ(b.x, before.x) << "same space: untouched";
      } else {
        EXPECT_EQ(message, c.message) << c.xspace << " / " << c.scat_var;
        EXPECT_EQ(string_utilities::rtrim(g::XSpace), c.xspace);
        EXPECT_EQ(b.x, before.x);
      }
    }
    EXPECT_TRUE(ui_script::dialogs().empty());
  });
}

TEST(XSpace, FirstTofProfileSetsTheMenus) {
  in_program([] {
    g::typebas b;
    g::typeadd a;
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 2);
    b.x = {2000.0f, 3000.0f};
    b.xmin = 2000.0f;
    b.xmax = 3000.0f;
    // No constants are set, and the profile is admitted all the same: a plot that takes over the
    // TOF space converts nothing. The menu states below come from check_xspace alone, as the test
    // does not call set_xspace.
    b.scat_var = "TOF";
    int ierr = -1;
    std::string message;
    xs::check_xspace(b, a, ierr, message);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(g::XSpace, "TOF");
    EXPECT_TRUE(ui::menu_item(cmd::ToTof).checked);
    for (int id : {cmd::ChangeDtt, cmd::ToDSpace, cmd::ToQSpace, cmd::ToSSpace})
      EXPECT_TRUE(ui::menu_item(id).enabled) << id;
    EXPECT_FALSE(ui::menu_item(cmd::ChangeWavelength).enabled);
  });
}

TEST(XSpace, AdmissionRefusesValuesOutsideTheDomain) {
  in_program([] {
    g::XSpace = "d-space";
    g::typebas b;
    g::typeadd a;
    diffraction_patterns_mod::allocate_diffraction_pattern(b, 3);
    // No angle is positive, so there is no d to fill in from, unlike the four-point pattern above
    // where 10 degrees supplied it.
    b.x = {-1.0f, -0.5f, 0.0f};
    b.xmin = -1.0f;
    b.xmax = 0.0f;
    b.scat_var = "2theta";
    // A valid wavelength, so the refusal comes from the points and not from the check of the
    // constants.
    b.xconv = {1.54f, 0.0f, 0.0f};
    a.FileName = "neg.dat";
    int ierr = -1;
    std::string message;
    xs::check_xspace(b, a, ierr, message);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(message,
              "Conversion to d-space refused: values of neg.dat\rlie outside the range of "
              "the conversion (no finite result).");
    EXPECT_EQ(b.x, (std::vector<float>{-1.0f, -0.5f, 0.0f}));
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "d-space");
  });
}
