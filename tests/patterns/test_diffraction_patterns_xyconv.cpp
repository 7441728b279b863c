// Our readers held against xylib's xyconv, an independent reader of the
// same formats: the same x and y on the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

constexpr const char* xyconv = "/usr/bin/xyconv";

struct Converted {
  bool ok = false;
  std::vector<float> x, y;
};

// xyconv -s -t TYPE FILE -: the columns it writes, or ok = false when it
// refuses the file.
Converted run_xyconv(const std::string& type, const std::string& path) {
  Converted c;
  const std::string cmd = std::string(xyconv) + " -s -t " + type + " '" + path + "' - 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return c;
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  c.ok = pclose(f) == 0;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    float x = 0, y = 0;
    if (std::sscanf(line.c_str(), "%f %f", &x, &y) == 2) {
      c.x.push_back(x);
      c.y.push_back(y);
    }
  }
  return c;
}

// A real instrument file from the folder beside the source tree, when present.
std::string real_file(const std::string& name) {
  const std::string p = std::string(TESSIVAR_REAL_DATA) + "/" + name;
  return std::filesystem::exists(p) ? p : std::string();
}

void expect_same_points(const std::string& keyword, const std::string& type,
                        const std::string& path, float xtol) {
  SCOPED_TRACE(keyword + " " + path);
  const Converted ref = run_xyconv(type, path);
  ASSERT_TRUE(ref.ok) << "xyconv refused " << path;
  const Read r = read_path(keyword, path);
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(static_cast<std::size_t>(r.pat.npts), ref.x.size());
  int bad = 0;
  for (int i = 0; i < r.pat.npts && bad < 5; ++i) {
    if (std::fabs(r.pat.x[i] - ref.x[i]) > xtol ||
        std::fabs(r.pat.y[i] - ref.y[i]) > 1e-3f * std::max(1.0f, std::fabs(ref.y[i]))) {
      ++bad;
      ADD_FAILURE() << "point " << i + 1 << ": ours " << r.pat.x[i] << " " << r.pat.y[i]
                    << ", xyconv " << ref.x[i] << " " << ref.y[i];
    }
  }
}

class PatternXyconv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(xyconv)) GTEST_SKIP() << "xyconv is not installed";
  }
};

}  // namespace

TEST_F(PatternXyconv, OurFixtures) {
  // UXD angles are written with three decimals, ours are start + (i-1)*step.
  expect_same_points("SOCABIM", "uxd", fixture("socabim.uxd"), 1e-3f);
  expect_same_points("PANALYTICAL", "xrdml", fixture("scan.xrdml"), 1e-5f);
  expect_same_points("PANALYTICAL", "philips_udf", fixture("scan.udf"), 1e-5f);
  expect_same_points("PANALYTICAL", "text", fixture("scan.csv"), 1e-5f);
  expect_same_points("DMC", "riet7", fixture("dmc.dat"), 1e-5f);
  expect_same_points("FreeFormat", "riet7", fixture("free_sss.dat"), 1e-5f);
}

TEST_F(PatternXyconv, RealInstrumentFiles) {
  const std::string uxd = real_file("BT86.UXD"), dmc = real_file("PSI_DMC.dat"),
                    xrdml = real_file("examples.xrdml");
  if (uxd.empty() && dmc.empty() && xrdml.empty()) GTEST_SKIP() << "no real instrument files here";
  // Its angles are written with two or three decimals; ours come from the
  // start and the step.
  if (!uxd.empty()) expect_same_points("SOCABIM", "uxd", uxd, 6e-3f);
  if (!dmc.empty()) expect_same_points("DMC", "riet7", dmc, 1e-4f);
  if (!xrdml.empty()) {
    // This file keeps its data in <counts>, which xyconv does not know: it
    // reads a copy whose element is renamed <intensities>, ours the file.
    std::ifstream in(xrdml, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* tag : {"<counts unit=\"counts\">", "</counts>"}) {
      const std::size_t at = text.find(tag);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, std::strlen(tag),
                   tag[1] == '/' ? "</intensities>" : "<intensities unit=\"counts\">");
    }
    const Converted ref = run_xyconv("xrdml", temp_file(text, "renamed.xrdml"));
    ASSERT_TRUE(ref.ok);
    const Read r = read_path("PANALYTICAL", xrdml);
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(static_cast<std::size_t>(r.pat.npts), ref.x.size());
    ASSERT_GT(r.pat.npts, 1000);
    for (int i = 0; i < r.pat.npts; ++i) {
      ASSERT_NEAR(r.pat.x[i], ref.x[i], 1e-4f) << "point " << i + 1;
      ASSERT_FLOAT_EQ(r.pat.y[i], ref.y[i]) << "point " << i + 1;
    }
  }
}
