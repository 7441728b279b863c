// The profile-file reader: every layout on files of ours, the reflection
// codes and texts, the corrections, and a file cut short in every section.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "profiles/tvar_format_files.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "utilities/fortran_io.h"

namespace g = tvar_param_global;
namespace ff = tvar_format_files;

namespace {

// No slash at the end, because the tests compare it with the DirName the reader returns.
const std::string kDir = std::string(TESSIVAR_FIXTURES) + "/prf";

std::string fixture(const std::string& name) { return kDir + "/" + name; }

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A file of ours below the test's temporary directory.
class PrfFiles : public ::testing::Test {
 protected:
  // The folder's name holds the name of the running test, so tests of this class that run at the
  // same time in separate processes do not remove each other's files.
  void SetUp() override {
    g::PathSep = "/";
    dir_ = std::filesystem::path(temp_folder::base()) /
           ("tessivar-prf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that is destroyed at the end of its statement, so the text is
  // flushed and the file closed before the path is handed to the reader.
  std::string write(const std::string& name, const std::string& text) {
    const auto p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Keeps the first `count` lines, each with its line end. A count of 0 gives an empty file, and
  // one beyond the list gives all of it.
  std::string write_lines(const std::string& name, const std::vector<std::string>& lines,
                          std::size_t count) {
    std::string t;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) t += lines[i] + "\n";
    return write(name, t);
  }
  // The results go into the members, which are not cleared here: a second call in the same test
  // hands the reader what the call before left in them.
  int read(const std::string& path) {
    ff::read_format_prf(path, bas, add, ierr, message);
    return ierr;
  }
  std::filesystem::path dir_;
  g::typebas bas;
  g::typeadd add;
  // Starts at neither 0 nor 1, the two results the tests expect, so a reader that sets nothing is
  // noticed.
  int ierr = -1;
  std::string message;
};

// Pads to the fixed width of the reflection texts. `t` must not be longer than 60, as the
// difference is unsigned and would wrap to a huge count. " (  1  0  0) ph: 1" has 18 characters
// and gets 42 blanks.
std::string text60(const std::string& t) { return t + std::string(60 - t.size(), ' '); }

// The correction the reader subtracts from 2theta positions, in double.
double correction(double tth, double zero, double c, double s) {
  // Half of 2theta, in radians: dividing by 360 instead of 180 does the halving. 2theta = 40 gives
  // the cosine and sine of 20 degrees.
  const double th = 3.14159265358979 * tth / 360.0;
  return zero + c * std::cos(th) + s * std::sin(th);
}

}  // namespace

TEST_F(PrfFiles, OldLayoutTwoPhasesWithVectorsAndRegions) {
  ASSERT_EQ(read(fixture("old_two_phases.prf")), 0) << message;
  EXPECT_EQ(bas.title, "Old layout, two phases");
  EXPECT_EQ(add.ProfKind, "PRF");
  EXPECT_EQ(add.FileName, "old_two_phases.prf");
  EXPECT_EQ(add.DirName, kDir);
  EXPECT_EQ(add.FormatKey, "");
  EXPECT_EQ(bas.scat_var, "2theta");
  EXPECT_FLOAT_EQ(bas.xconv[0], 1.5406f);
  EXPECT_FLOAT_EQ(bas.xconv[1], 1.5444f);
  EXPECT_EQ(bas.xconv[2], 0.0f);
  ASSERT_EQ(bas.npts, 20);
  ASSERT_EQ(bas.x.size(), 20u);
  EXPECT_FLOAT_EQ(bas.xmin, 10.0f);
  EXPECT_FLOAT_EQ(bas.xmax, 10.95f) << "the last angle as read";
  for (int i = 0; i < 20; ++i) {
    // At 10 degrees the correction is 0.1 + 0.02 cos 5 + 0.01 sin 5 = 0.1208, so the first point
    // is expected near 9.8792. xmin and xmax above keep the uncorrected angles.
    const double t = 10.0 + 0.05 * i;
    EXPECT_NEAR(bas.x[i], t - correction(t, 0.1, 0.02, 0.01), 2e-5) << i;
    // Point 7 breaks the straight line of the others, so a value stored one place off would show.
    EXPECT_FLOAT_EQ(bas.y[i], i == 7 ? 1500.0f : 100.5f + 10.0f * i);
    EXPECT_FLOAT_EQ(bas.ycalc[i], i == 7 ? 1490.5f : 99.0f + 10.0f * i);
  }
  EXPECT_FLOAT_EQ(bas.ymax, 1500.0f);
  // The smallest observed value. The first calculated one, 99.0, is lower and does not count in
  // this layout, unlike in the column layout.
  EXPECT_FLOAT_EQ(bas.ymin, 100.5f);
  EXPECT_TRUE(bas.has_ycalc);
  EXPECT_FALSE(bas.has_sigma);
  EXPECT_TRUE(bas.sigma.empty() && bas.bgr.empty() && bas.istat.empty());

  EXPECT_EQ(add.NPhases, 2);
  EXPECT_EQ(add.NRefl, 5);
  EXPECT_EQ(add.Nvk, (std::vector<int>{0, 1}));
  ASSERT_EQ(add.Vk.size(), 2u);
  ASSERT_EQ(add.Vk[1].size(), 1u);
  EXPECT_EQ(add.Vk[0].size(), 1u) << "room for the largest count in every phase";
  EXPECT_EQ(add.Vk[0][0], (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(add.Vk[1][0], (std::array<float, 3>{0.5f, 0.0f, 0.5f}));
  EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1, 1, 1, 2, 2}));
  // 0 stands for no propagation vector; other values count the vectors of the reflection's phase
  // from 1.
  EXPECT_EQ(add.ReflPropagV, (std::vector<int>{0, 0, 0, 1, 1}));
  const std::vector<float> pos{10.2f, 10.4f, 10.6f, 10.3f, 10.8f};
  EXPECT_EQ(add.ReflXpos, pos) << "reflection positions stay as read";
  EXPECT_EQ(add.ReflIndiceText[0], text60(" (  1  0  0) ph: 1"));
  EXPECT_EQ(add.ReflIndiceText[3], text60(" (  0  0  1) ph: 2, nvk[ 0.5000 0.0000 0.5000]"));
  EXPECT_EQ(add.ReflIndiceText[4], text60(" ( -1  2 -3) ph: 2, nvk[ 0.5000 0.0000 0.5000]"));

  ASSERT_EQ(add.NExclReg, 2);
  // The limits of region r are lim[2r] and lim[2r + 1]. They get the same correction as the
  // points, each at its own angle, so a region still covers the same points after the shift; the
  // reflection positions above are not moved.
  const double lim[4] = {10.2, 10.3, 10.7, 10.8};
  for (int r = 0; r < 2; ++r) {
    EXPECT_NEAR(add.ExclRegMin[r], lim[2 * r] - correction(lim[2 * r], 0.1, 0.02, 0.01), 2e-5);
    EXPECT_NEAR(add.ExclRegMax[r], lim[2 * r + 1] - correction(lim[2 * r + 1], 0.1, 0.02, 0.01),
                2e-5);
  }
}

TEST_F(PrfFiles, OldLayoutTenPhasesDecodesPhasesNineToSixteenByThePacking) {
  ASSERT_EQ(read(fixture("old_ten_phases.prf")), 0) << message;
  EXPECT_EQ(add.NPhases, 10);
  EXPECT_EQ(add.NRefl, 2);
  EXPECT_EQ(add.Nvk, std::vector<int>(10, 0));
  ASSERT_EQ(add.ReflCode.size(), 2u);
  // Phase 10, h = 1, k = -2, l = 3: phase code -2.
  const std::int64_t expected = -15LL * (1 << 24) + 129LL * (1 << 16) + 126LL * (1 << 8) + 131;
  // The phase code is 8 - 10 = -2, the leading factor 8 * -2 + 1 = -15, and the indices plus 128
  // are 129, 126 and 131. The sum is -243171709.
  EXPECT_EQ(add.ReflCode[1], expected);
  EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1, 10}));
  EXPECT_EQ(add.ReflIndiceText[1], text60(" (  1 -2  3) ph:10"));
  // Without correction the points are thmin + (i-1)*ste as computed.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bas.x[i], 10.0f + static_cast<float>(i) * 0.05f) << i;
  // Sixteen points: 10 + 15 * 0.05 = 10.75.
  EXPECT_FLOAT_EQ(bas.xmax, 10.75f);
  EXPECT_EQ(add.NExclReg, 0);
}

// The cases take the indices to both ends of their range, -128 and 127, and the phases to both
// sides of the change of sign between 8 and 9.
TEST(ReflectionCodes, PackAndUnpackEveryPhase) {
  struct Case {
    int phase, h, k, l;
  };
  for (const Case c : {Case{1, 1, 0, 0}, Case{8, -128, 127, 0}, Case{9, 0, 0, 0},
                       Case{10, 1, -2, 3}, Case{16, 127, -128, -1}, Case{3, -5, 7, 12}}) {
    const int code = ff::pack_reflection_code(c.phase, c.h, c.k, c.l);
    // Phases 1 to 8 keep their number, and 9 to 16 become -1 to -8, so the sign of a code tells
    // the two groups apart.
    const int pc = c.phase <= 8 ? c.phase : 8 - c.phase;
    // Worked out in 64 bits as a check on the int the packing returns. Adding 128 brings an index
    // into 0 to 255, so each has a byte of its own and can't carry into the next. Phase 1 with 1 0
    // 0 gives 9 * 2^24 + 129 * 2^16 + 128 * 2^8 + 128 = 159481984.
    const std::int64_t direct = (8LL * pc + 1) * (1LL << 24) + (c.h + 128LL) * (1LL << 16) +
                                (c.k + 128LL) * (1LL << 8) + (c.l + 128LL);
    EXPECT_EQ(code, direct) << c.phase;
    int p = 0, h = 0, k = 0, l = 0;
    ff::unpack_reflection_code(code, p, h, k, l);
    EXPECT_EQ(p, c.phase);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(l, c.l);
  }
}

TEST_F(PrfFiles, ColumnLayoutPlus3ThreePhases) {
  ASSERT_EQ(read(fixture("column_plus3.prf")), 0) << message;
  EXPECT_EQ(bas.scat_var, "2theta");
  EXPECT_FLOAT_EQ(bas.xconv[0], 1.5406f);
  EXPECT_FLOAT_EQ(bas.xconv[1], 1.5444f);
  ASSERT_EQ(bas.npts, 12);
  // Each expected angle goes through the text with four decimals that a file line would hold, such
  // as "20.3000", and through one float subtraction. That makes an exact comparison possible where
  // computing 20.0f + 0.1f * i could differ in the last bit.
  for (int i = 0; i < 12; ++i) {
    std::ostringstream s;
    s.precision(4);
    s << std::fixed << 20.0 + 0.1 * i;
    EXPECT_EQ(bas.x[i], std::stof(s.str()) - 0.05f) << "shifted by the zero alone";
  }
  EXPECT_FLOAT_EQ(bas.y[5], 1000.0f);
  EXPECT_FLOAT_EQ(bas.ycalc[5], 990.0f);
  // Here the limits are the shifted first and last points, whereas the old layout keeps the angles
  // as read.
  EXPECT_EQ(bas.xmin, bas.x[0]);
  EXPECT_EQ(bas.xmax, bas.x[11]);
  EXPECT_FLOAT_EQ(bas.ymax, 1000.0f);
  EXPECT_FLOAT_EQ(bas.ymin, 4.0f) << "the smallest of y and ycalc";
  EXPECT_EQ(add.NPhases, 3);
  EXPECT_EQ(add.NRefl, 4);
  EXPECT_EQ(add.Nvk, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(add.Vk[2][0], (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  // ymax 1000: tick rows 0, -62, -124.
  EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(add.ReflPropagV, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(add.ReflXpos, (std::vector<float>{20.3f, 20.6f, 20.4f, 20.9f}));
  // A line of this layout gives the indices and a tick offset but no packed code; the phase is
  // found from the tick row, and the code is then packed from it. Row -62 is one step of 62 below
  // 0, hence phase 2.
  EXPECT_EQ(add.ReflCode[2], ff::pack_reflection_code(2, 1, 1, 1));
  EXPECT_EQ(add.ReflIndiceText[0], text60(" (  1  1  0) ph: 1"));
  EXPECT_EQ(add.ReflIndiceText[3], text60(" (  0  0  1) ph: 3, nvk[ 0.5000 0.5000 0.0000]"));
  ASSERT_EQ(add.NExclReg, 1);
  EXPECT_FLOAT_EQ(add.ExclRegMin[0], 20.35f - 0.05f);
  EXPECT_FLOAT_EQ(add.ExclRegMax[0], 20.55f - 0.05f);
}

TEST_F(PrfFiles, ColumnLayoutMinus3TimeOfFlightTenPhases) {
  ASSERT_EQ(read(fixture("column_minus3_tof.prf")), 0) << message;
  EXPECT_EQ(bas.scat_var, "TOF");
  EXPECT_FLOAT_EQ(bas.xconv[0], 7000.0f) << "dtt1";
  EXPECT_FLOAT_EQ(bas.xconv[1], -1.5f) << "dtt2";
  ASSERT_EQ(bas.npts, 8);
  // The zero of 2 is taken off every point with no angular terms: the first time of 5000 becomes
  // 4998.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(bas.x[i], 5000.0f + 100.0f * i - 2.0f);
  EXPECT_FLOAT_EQ(bas.y[7], 107.0f) << "points after the combined lines";
  EXPECT_EQ(add.NPhases, 10);
  EXPECT_EQ(add.NRefl, 3);
  EXPECT_EQ(add.Nvk[9], 1);
  EXPECT_EQ(add.Vk[9][0], (std::array<float, 3>{0.25f, 0.0f, 0.0f}));
  // ymax 500: s = 31, phase 10 at -279.
  EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1, 2, 10}));
  // With steps of 31 the offset -279 is nine rows below 0, which makes phase 10. Its leading
  // factor is -15, so the code is negative.
  EXPECT_EQ(add.ReflCode[2], ff::pack_reflection_code(10, 0, 1, -1));
  EXPECT_LT(add.ReflCode[2], 0);
  EXPECT_EQ(add.ReflIndiceText[2], text60(" (  0  1 -1) ph:10, nvk[ 0.2500 0.0000 0.0000]"));
  EXPECT_EQ(add.ReflXpos, (std::vector<float>{5150.0f, 5350.0f, 5550.0f}));
  ASSERT_EQ(add.NExclReg, 2);
  EXPECT_FLOAT_EQ(add.ExclRegMin[0], 5100.0f);
  EXPECT_FLOAT_EQ(add.ExclRegMax[1], 5500.0f);
}

TEST_F(PrfFiles, IntegratedIntensityList) {
  ASSERT_EQ(read(fixture("integrated_list.prf")), 0) << message;
  EXPECT_EQ(add.ProfKind, "MONO");
  EXPECT_EQ(bas.scat_var, "mono");
  ASSERT_EQ(bas.npts, 4);
  EXPECT_EQ(bas.x, (std::vector<float>{0.125f, 0.1768f, 0.2165f, 0.25f}));
  EXPECT_EQ(bas.y, (std::vector<float>{120.5f, 80.0f, 45.25f, 300.0f}));
  EXPECT_EQ(bas.ycalc, (std::vector<float>{118.0f, 82.5f, 44.0f, 310.0f}));
  EXPECT_FLOAT_EQ(bas.xmin, 0.125f);
  EXPECT_FLOAT_EQ(bas.xmax, 0.25f);
  // The largest of both columns, here a calculated value, while the smallest comes from the
  // observed column alone: 45.25, although 44.0 stands among the calculated ones.
  EXPECT_FLOAT_EQ(bas.ymax, 310.0f);
  EXPECT_FLOAT_EQ(bas.ymin, 45.25f);
  EXPECT_EQ(add.NPhases, 1);
  EXPECT_EQ(add.NRefl, 4);
  // Each line of the list serves as a point and as a reflection, so both share the same positions.
  EXPECT_EQ(add.ReflXpos, bas.x);
  EXPECT_EQ(add.ReflNPhase, std::vector<int>(4, 1));
  EXPECT_EQ(add.ReflCode[2], ff::pack_reflection_code(1, 1, 1, 1));
  EXPECT_EQ(add.ReflIndiceText[3], text60(" (  2  0  0) ph: 1"));
}

TEST_F(PrfFiles, EmptyIntegratedIntensityList) {
  // A title and the heading are enough for success. The limits then keep their starting values,
  // with the minimum above the maximum, so npts has to be looked at before they are used as a
  // range.
  ASSERT_EQ(read(write("empty.prf", "title\n Sin(theta)/lambda\n")), 0) << message;
  EXPECT_EQ(bas.npts, 0);
  EXPECT_EQ(add.NRefl, 0);
  EXPECT_EQ(bas.xmin, FLT_MAX);
  EXPECT_EQ(bas.ymin, FLT_MAX);
  EXPECT_EQ(bas.xmax, -FLT_MAX);
  EXPECT_EQ(bas.ymax, -FLT_MAX);
}

// Every fixture cut after each of its lines fails with the message of the
// section the cut falls in.
TEST_F(PrfFiles, FileCutShortInEverySection) {
  struct Section {
    // Both ends are included. Keeping n lines means that line n + 1 is the first one missing, and
    // 0 leaves an empty file.
    std::size_t first_cut, last_cut;  // keeping this many lines
    const char* message;
  };
  struct Case {
    const char* file;
    std::vector<Section> sections;
  };
  // The tables list cuts rather than whole files: the ten-phase one covers only the lines around
  // its two-part count of reflections. The Prf=-3 one has no section for reflections, since these
  // stand on the same lines as the points.
  const Case cases[] = {
      {"old_two_phases.prf",
       {{0, 0, "ERROR: Reading line 1"},
        {1, 1, "ERROR: Reading line 2"},
        {2, 2, "ERROR: thmax,thmin,ste,ivers"},
        {3, 3, "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9"},
        {4, 4, "ERROR: reading nphases <= 8"},
        {5, 7, "ERROR: reading Yobs values"},
        {8, 10, "ERROR: reading Ycalc values"},
        {11, 11, "ERROR: loading reflection codes"},
        {12, 12, "ERROR: loading angular positions of reflections"},
        {13, 13, "ERROR: reading number of exclude regions"},
        {14, 15, "ERROR: reading exclude regions"},
        {16, 16, "ERROR: reading propagation vectors"},
        {17, 17, "ERROR: reading indices of propagation vectors"}}},
      {"old_ten_phases.prf",
       {{4, 4, "ERROR: reading nphases > 8 (Part 1)"},
        {5, 5, "ERROR: reading nphases > 8 (Part 2)"},
        {6, 7, "ERROR: reading Yobs values"}}},
      {"column_plus3.prf",
       {{1, 1, "ERROR: Reading line 2"},
        {2, 2, "Error reading: ic, nvk"},
        {3, 3, "Error reading propagation vectors"},
        {4, 4, "Error reading excluded regions"},
        {5, 5, "Error reading headings of columns"},
        {6, 17, "Error reading profile for Prf=+3"},
        {18, 21, "Error reading reflections for Prf=+3"}}},
      {"column_minus3_tof.prf",
       {{2, 3, "Error reading: ic, nvk"},
        {4, 4, "Error reading propagation vectors"},
        {5, 6, "Error reading excluded regions"},
        {7, 7, "Error reading headings of columns"},
        {8, 15, "Error reading profile for Prf=-3"}}},
  };
  for (const Case& c : cases) {
    const auto lines = lines_of(fixture(c.file));
    for (const Section& s : c.sections)
      for (std::size_t n = s.first_cut; n <= s.last_cut; ++n) {
        // A cut at or past the last line would leave the file whole and test nothing.
        ASSERT_LT(n, lines.size());
        // The read has to come first, as it sets the `message` compared on the next line.
        EXPECT_EQ(read(write_lines("cut.prf", lines, n)), 1) << c.file << " cut at " << n;
        EXPECT_EQ(message, s.message) << c.file << " cut at " << n;
      }
    // The same lines written out in full must read well, so the failures above come from the cut
    // and not from the rewriting; it also shows that a failed read does not spoil the next one.
    EXPECT_EQ(read(write_lines("whole.prf", lines, lines.size())), 0) << c.file << message;
  }
}

TEST_F(PrfFiles, HeaderAndCountRefusals) {
  // The second line up to its fifth number, starting with one phase and three points. The cases
  // add the last two numbers and, for the short form, one more word.
  const std::string l2short = "  1      3     1.54060     1.54440     0.00000";
  struct Case {
    std::string text;
    std::string message;
  };
  // The counts lie just past their limits: 17 phases against 16, 11 regions against 10, 0 points.
  // The heading of 47 letters belongs to neither column layout: the length of that line tells them
  // apart, and the tests below use 46 for Prf=+3 and 52 for Prf=-3.
  const Case cases[] = {
      {"IGOR binary\n", "ERROR: file type IGOR"},
      // Seven numbers alone (the short form needs one more word).
      {"t\n" + l2short + "     0.00000     0.00000\n", "Error in number of columns"},
      {"t\n" + l2short + "     0.00000     0.00000  x\n1 0 0\n" + std::string(47, 'h') + "\n",
       "Error! Prf is not => Prf=+3 or Prf=-3!"},
      {"t\n 17      3     1.54060     1.54440     0.00000     0.00000     0.00000  x\n",
       "ERROR: more than 16 phases (or a negative number of phases)"},
      {"t\n" + l2short + "     0.00000     0.00000  x\n1 0 11\n",
       "ERROR: more than 10 excluded regions (or a negative number of regions)"},
      {"t\n3111\n  10.950  10.000 0.05000       3\n  1      4   1.54060   1.54440   0.00000   "
       "0.00000   0.00000\n    1    0\n    1.0     2.0     3.0     4.0\n    1.0     2.0     3.0 "
       "    4.0\n 159481984\n  10.200\n      11\n",
       "ERROR: more than 10 excluded regions (or a negative number of regions)"},
      {"t\n  1      0     1.54060     1.54440     0.00000     0.00000     0.00000  x\n",
       "ERROR Format Special: npts <= 0"},
      {"t\n3111\n  10.950  10.000 0.05000       3\n  1      0   1.54060\n", "ERROR: npts <= 0"},
      {"t\n" + l2short + "     0.00000     0.00000  x\n1 zero 0\n", "Error reading: ic, nvk"},
      {"t\n" + l2short + "     0.00000     0.00000  x\n-1 0 0\n", "Error reading: ic, nvk"},
      {"t\n" + l2short + "     0.00000     0.00000  x\n2000000000 0 0\n",
       "ERROR: counts exceed the length of the file"},
      {"t\n Sin\n0.1 1 2 3 4 1 0\n", "ERROR: reading the integrated-intensity list"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(write("bad.prf", c.text)), 1) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
  // The folder exists but this name was never written in it, so the opening fails, and not the
  // reading of a line.
  EXPECT_EQ(read((dir_ / "missing.prf").string()), 1);
  EXPECT_EQ(message, "ERROR 00: File not found");
}

TEST_F(PrfFiles, ShortHeaderChoosesTimeOfFlightAboveTen) {
  namespace fio = fortran_io;
  // The columns are fixed: 12 for the position and 8 for each of the four values, with a blank
  // between them.
  const auto point = [](double x, double y, double yc) {
    return fio::edit_f(x, 12, 4) + " " + fio::edit_f(y, 8, 1) + " " + fio::edit_f(yc, 8, 1) + " " +
           fio::edit_f(1.0, 8, 1) + " " + fio::edit_f(1.0, 8, 1) + "\n";
  };
  struct Case {
    float glb8;
    const char* scat_var;
  };
  // The change comes strictly above 10: the value 10 itself still means 2theta.
  for (const Case c : {Case{10.0f, "2theta"}, Case{10.5f, "TOF"}}) {
    // In the reflection line the 37 blanks cover the four value columns with their separators, 4 *
    // 9, and one blank more, so the tick offset starts in column 50, where the reader looks for
    // it.
    const std::string text =
        "t\n  1      2     1.54060     1.54440     0.30000" + fio::edit_f(c.glb8, 12, 5) +
        "     0.00000  x\n1 0 0\n" + std::string(46, 'h') + "\n" + point(30.0, 10.0, 9.0) +
        point(31.0, 20.0, 19.0) + fio::edit_f(30.5, 12, 4) + std::string(37, ' ') +
        fio::edit_i(0, 8) + "  " + fio::edit_i(1, 3) + fio::edit_i(0, 3) + fio::edit_i(0, 3) +
        "  " + fio::edit_i(0, 3) + "\n";
    ASSERT_EQ(read(write("h.prf", text)), 0) << message;
    EXPECT_EQ(bas.scat_var, c.scat_var);
    // The same header number has two uses. For time of flight it becomes xconv[0] in place of the
    // wavelength; for 2theta it is the factor of the cosine term.
    if (std::string(c.scat_var) == "TOF") {
      EXPECT_FLOAT_EQ(bas.xconv[0], 10.5f);
      EXPECT_FLOAT_EQ(bas.xconv[1], 0.0f);
      EXPECT_FLOAT_EQ(bas.x[0], 30.0f - 0.3f) << "shifted by the zero alone";
    } else {
      EXPECT_FLOAT_EQ(bas.xconv[0], 1.5406f);
      // The correction is 0.3 + 10 cos 15 = 9.9593, which brings 30 down to about 20.0407.
      EXPECT_NEAR(bas.x[0], 30.0 - correction(30.0, 0.3, 10.0, 0.0), 2e-5);
    }
    EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1}));
    EXPECT_EQ(add.ReflIndiceText[0], text60(" (  1  0  0) ph: 1"));
  }
}

// Prf=-3 with more reflections than lines: the reflections without a line
// are left out; a tick offset of no phase row goes to the nearest row.
TEST_F(PrfFiles, Minus3WithMoreReflectionsThanPoints) {
  namespace fio = fortran_io;
  // One combined line of Prf=-3: a point, then a reflection with its position, tick offset and
  // indices. `y` serves as observed and calculated value, so ymax is simply the larger `y` passed
  // in.
  const auto line = [](double x, double y, double pos, int tick, int h) {
    return fio::edit_f(x, 12, 4) + " " + fio::edit_f(y, 8, 1) + " " + fio::edit_f(y, 8, 1) + " " +
           fio::edit_f(0.0, 8, 1) + " " + fio::edit_f(0.0, 8, 1) + " " + fio::edit_f(pos, 12, 4) +
           " " + fio::edit_i(tick, 8) + "  " + fio::edit_i(h, 3) + fio::edit_i(0, 3) +
           fio::edit_i(0, 3) + "  " + fio::edit_i(0, 3) + "\n";
  };
  // The third line asks for 2 reflections of phase 1 and 1 of phase 2, three in all, while the two
  // points leave room for only two.
  const std::string text =
      "t\n  2      2     1.54060     1.54440     0.00000     0.00000     0.00000  x\n2 1 0 0 0\n" +
      std::string(52, 'h') + "\n" + line(30.0, 160.0, 30.2, 0, 1) + line(31.0, 100.0, 30.7, -7, 2);
  ASSERT_EQ(read(write("m3.prf", text)), 0) << message;
  EXPECT_EQ(add.NRefl, 2);
  EXPECT_EQ(add.ReflXpos, (std::vector<float>{30.2f, 30.7f}));
  // The list is cut to the reflections that were read, with no empty text left for the third.
  EXPECT_EQ(add.ReflIndiceText.size(), 2u);
  // ymax 160: rows 0 and -10; -7 is nearest the second.
  EXPECT_EQ(add.ReflNPhase, (std::vector<int>{1, 2}));
  // The offset -7 is 3 away from row -10 and 7 away from row 0, so the reflection is given to
  // phase 2 in the text too.
  EXPECT_EQ(add.ReflIndiceText[1], text60(" (  2  0  0) ph: 2"));
}

TEST(PrfHelpers, NumberColumnsCountsBlankSeparatedWordsLessOne) {
  struct Case {
    const char* line;
    int n;
  };
  // Blanks at either end and runs of blanks add nothing, an empty line gives 0 and not -1, and a
  // tab is no separator: "a\tb c" is two words and gives 1.
  for (const Case c : {Case{"", 0}, Case{"   ", 0}, Case{"one", 0}, Case{"  a b", 1},
                       Case{"a  b   c  ", 2}, Case{"a\tb c", 1}}) {
    EXPECT_EQ(ff::number_columns(c.line), c.n) << c.line;
  }
}

TEST(PrfHelpers, AnclaAngular) {
  // With the last argument true the cosine and sine terms are left out, as for the layouts that
  // shift by the zero alone.
  EXPECT_FLOAT_EQ(ff::ancla_angular(40.0f, 0.1f, 0.5f, 0.2f, true), 0.1f);
  // 0.1 + 0.5 cos 20 + 0.2 sin 20 = 0.6383.
  EXPECT_NEAR(ff::ancla_angular(40.0f, 0.1f, 0.5f, 0.2f), correction(40.0, 0.1, 0.5, 0.2), 1e-6);
  EXPECT_FLOAT_EQ(ff::ancla_angular(90.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

// A number beyond the range of a real, written by the file or computed from
// it, keeps the file out whatever section holds it: no reader result holds a
// value that is not finite.
TEST_F(PrfFiles, NumbersThatAreNotFiniteAreRefused) {
  // Changes the first place where `from` stands. For the fixed-column files the cases pass a `to`
  // of the same width, so the fields behind it stay in their columns and only the number itself
  // differs.
  const auto replaced = [](const std::string& file, const std::string& from,
                           const std::string& to) {
    std::ifstream in(fixture(file));
    std::string t((std::istreambuf_iterator<char>(in)), {});
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  // The numbers in the messages count from 1: 1000.0 and 990.0 stand at index 5 and are reported
  // as point 6. A real ends near 3.4e38, so with a step of 3.0e38 the second position still fits
  // and the third, near 6e38, is the first that does not.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {replaced("column_plus3.prf", "  1000.0", "   1e300"),
       "ERROR: not a finite number (point 6)"},
      // (a field of NaN reads as a Fortran read takes it: as no finite number)
      {replaced("column_plus3.prf", "   990.0", "     nan"),
       "ERROR: not a finite number (point 6)"},
      // (a field that reads as no number at all is a read error)
      {replaced("column_plus3.prf", "   990.0", "     n a"), "Error reading profile for Prf=+3"},
      {replaced("column_plus3.prf", "     20.0000", "      1.0e39"),
       "ERROR: not a finite number (point 1)"},
      {replaced("column_plus3.prf", "      20.35000", "         1e300"),
       "ERROR: not a finite number (excluded region 1)"},
      {replaced("column_plus3.prf", "   0.50000   0.50000", "     1e300   0.50000"),
       "ERROR: not a finite number (propagation vector of phase 3)"},
      {replaced("old_two_phases.prf", "  10.200  10.400", "   1e300  10.400"),
       "ERROR: not a finite number (reflection 1)"},
      // The step is finite, the positions it gives are not.
      {replaced("old_two_phases.prf", "  10.950  10.000 0.05000", "  10.950  10.000 3.0e38 "),
       "ERROR: not a finite number (point 3)"},
      {replaced("old_two_phases.prf", "  10.950  10.000", "   1e300  10.000"),
       "ERROR: not a finite number (header)"},
      {replaced("integrated_list.prf", "120.5", "inf"), "ERROR: not a finite number (point 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(write("nonfinite.prf", c.text)), 1) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
}
