// One table of the readers' readings where a file is no more than the
// format says: a trailer after DMC's intensities, a temperature that is not
// finite, an interpolation step where there is no interpolation, a title
// that mentions fac_y, a word among PANalytical CSV data, a wavelength,
// ratio or step that cannot be read. Each row is a small file, its reader,
// and what the reader makes of it: read, with the values it reads (and the
// notice beside the pattern), or refused with its message. Where xyconv
// reads the format, the points read are held to its points too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// The file's path stands for this character in the messages below.
constexpr char at_path = '@';

std::string with_path(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find(at_path)) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// DMC: 20 intensities from 10 by 0.1 (100 .. 119), then `after`.
std::string dmc(const std::string& after) {
  std::string t = "DMC run\nlambda= 2.4576, T= 1.5\n  10.000   0.100  11.900\n";
  for (int i = 0; i < 20; ++i) t += fmt("%8.0f", 100 + i) + (i % 10 == 9 ? "\n" : "");
  return t + after;
}
// Twenty deviations of 3, ten a line, the first line given.
std::string dmc_deviations(const std::string& first_line) {
  std::string second;
  for (int i = 0; i < 10; ++i) second += "     3.0";
  return first_line + "\n" + second + "\n";
}
std::string ten(const char* field) {
  std::string t;
  for (int i = 0; i < 10; ++i) t += field;
  return t;
}

// XYSIGMA with a header block: an INTER line and a TEMP line, then 12
// points from 10 by 0.1 (y 100 .., sigma 2).
std::string xysigma(const std::string& inter, const std::string& temp) {
  std::string t = "XYDATA\nINTER " + inter + "\nTEMP " + temp + "\nh\nh\nh\n";
  for (int i = 0; i < 12; ++i)
    t += fmt("%.2f", 10.0 + 0.1 * i) + " " + fmt("%.0f", 100 + i) + " 2\n";
  return t;
}

// D1B, 10 points from 5 by 0.2, with the set-point and sample temperatures
// in their F9.3 fields.
std::string d1b(const std::string& setpoint, const std::string& sample) {
  const auto right = [](const std::string& s, std::size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
  };
  std::string t = "'D1B run'\nx\ny\n" + right("123456", 13) + std::string(10, ' ') +
                  right("5.000", 8) + std::string(45, ' ') + right("0.200", 9) +
                  right(setpoint, 9) + right("0.000", 9) + right(sample, 9) + "\n  10\n";
  for (int i = 0; i < 10; ++i) t += " 2" + fmt("%8.0f", 100 + i);
  return t + "\nend\n";
}

// G41, 5 points, the temperatures in their F10.3 fields.
std::string g41(const std::string& sample, const std::string& setpoint) {
  const auto right = [](const std::string& s, std::size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
  };
  return "G41 run\n2\n3\n     5 " + right(sample, 10) + right(setpoint, 10) + "    0" +
         right("4000.0", 10) + right("2000.0", 10) +
         "\n    20.000     0.200    20.800\n100 101 102 103 104\n";
}

// A multi-bank file: the lines before the bank, then one bank of 12 lines.
std::string banks(const std::string& before) {
  std::string t = before + "BANK 1\n";
  for (int i = 0; i < 12; ++i)
    t += std::to_string(1000 + 10 * i) + " " + std::to_string(20 + i) + " 1.5\n";
  return t;
}

// PANalytical CSV of 5 points from 10 by 0.05: the header lines (key,
// value) given, then the data lines from line 10 on.
const std::vector<std::string> csv_points = {"10.0000,250", "10.0500,260", "10.1000,310",
                                             "10.1500,420", "10.2000,280"};
std::string csv(const std::string& lambda1, const std::string& ratio, const std::string& step,
                std::vector<std::string> points = csv_points) {
  std::string t = "Title 1,quartz\nK-Alpha1 wavelength," + lambda1 +
                  "\nK-Alpha2 wavelength,1.5444260\nRatio K-Alpha2/K-Alpha1," + ratio +
                  "\nData angle range,10.0000,10.2000\nScan step size," + step +
                  "\nNo. of points,5\n[Scan points]\nAngle,Intensity\n";
  for (const std::string& p : points) t += p + "\n";
  return t;
}
std::vector<std::string> csv_with(std::size_t k, const std::string& line) {
  std::vector<std::string> p = csv_points;
  p[k] = line;
  return p;
}

// PANalytical UDF of 21 points from 10 by 0.02.
std::string udf(const std::string& lambda1, const std::string& ratio, const std::string& step) {
  std::string t = "SampleIdent,quartz udf ,/\nLabdaAlpha1,          " + lambda1 +
                  " ,/\nLabdaAlpha2,          1.54439 ,/\nRatioAlpha21, " + ratio +
                  " ,/\nDataAngleRange,  10.0000,  10.4000,/\nScanStepSize,    " + step +
                  " ,/\nRawScan\n";
  for (int i = 0; i < 21; ++i)
    t += fmt("%8.0f", 1000 + 7 * i) + (i == 20 ? "/\n" : i % 8 == 7 ? ",\n" : ",");
  return t;
}

using Check = std::function<void(const dp::typebas&)>;

struct Row {
  const char* name;
  const char* keyword;  // "ISIS": the multi-bank reader
  const char* file;
  std::string text;
  std::string refused;           // the message ('@': the file's path); empty: read
  int npts = 0;                  // read: the points
  Check check = {};              // read: the values read
  std::string notice;            // read: the notice beside the pattern ('@': the path)
  const char* xyconv = nullptr;  // xyconv's type of the format, where it reads it
  // The record as the caller hands it (a slot that held another pattern).
  std::function<void(dp::typebas&)> slot = {};
};

// Variances the counts (sigma = (sqrt y)^2, as DMC forms them).
const Check counts_variances = [](const dp::typebas& p) {
  for (int i = 0; i < p.npts; ++i) {
    const float s = std::sqrt(p.y[i]);
    EXPECT_EQ(p.sigma[i], s * s) << "point " << i + 1;
  }
};
const Check deviations_of_3 = [](const dp::typebas& p) {
  for (int i = 0; i < p.npts; ++i) EXPECT_EQ(p.sigma[i], 9.0f) << "point " << i + 1;
};
Check temperatures(float sample, float setpoint) {
  return [=](const dp::typebas& p) {
    EXPECT_EQ(p.sample_temp, sample);
    EXPECT_EQ(p.setpoint_temp, setpoint);
  };
}
// The multi-bank intensities scaled by `scale` (the file's y are 20 ..).
Check scaled(float scale) {
  return [=](const dp::typebas& p) {
    for (int i = 0; i < p.npts; ++i) EXPECT_EQ(p.y[i], scale * static_cast<float>(20 + i));
  };
}
Check wavelengths(float l1, float l2, float ratio, float step) {
  return [=](const dp::typebas& p) {
    EXPECT_EQ(p.xconv[0], l1);
    EXPECT_EQ(p.xconv[1], l2);
    EXPECT_EQ(p.xconv[2], ratio);
    EXPECT_FLOAT_EQ(p.step, step);
  };
}
// A slot that held another pattern's wavelengths, ratio and step.
const auto held = [](dp::typebas& p) {
  p.xconv = {1.2345f, 1.2346f, 0.25f};
  p.step = 0.04f;
};

std::vector<Row> rows() {
  const std::string sigmas = " Error in Intensity file (sigmas), check your instr parameter!";
  const std::string fac_y = " Error in Intensity file, fac_y is not a positive finite number !";
  const std::string csv_notice = " The data of the PANalytical CSV file @ end ";
  std::vector<Row> r = {
      // DMC: the line after the intensities is the deviations exactly when
      // its ten eight-column fields read.
      {"DMC trailer T= 300.0 K", "DMC", "d.dat", dmc("T= 300.0 K\n"), "", 20, counts_variances, "",
       "riet7"},
      {"DMC trailer run 42", "DMC", "d.dat", dmc("run 42\n"), "", 20, counts_variances, "",
       "riet7"},
      {"DMC trailer 12.0 abc", "DMC", "d.dat", dmc("12.0 abc\n"), "", 20, counts_variances, "",
       "riet7"},
      {"DMC trailer /", "DMC", "d.dat", dmc("/\n"), "", 20, counts_variances, "", "riet7"},
      {"DMC trailer 1*", "DMC", "d.dat", dmc("1*\n"), "", 20, counts_variances, "", "riet7"},
      {"DMC no trailer", "DMC", "d.dat", dmc(""), "", 20, counts_variances, "", "riet7"},
      {"DMC deviations", "DMC", "d.dat", dmc(dmc_deviations(ten("     3.0"))), "", 20,
       deviations_of_3, "", "riet7"},
      {"DMC ten full-width Infinity", "DMC", "d.dat", dmc(dmc_deviations(ten("Infinity"))),
       " Not a finite number (sigma of point 1) in the file: @"},
      {"DMC NaN after blanks", "DMC", "d.dat",
       dmc(dmc_deviations("     3.0     NaN" + ten("     3.0").substr(16))),
       " Not a finite number (sigma of point 2) in the file: @"},
      {"DMC -Inf after blanks", "DMC", "d.dat",
       dmc(dmc_deviations(ten("     3.0").substr(8) + "    -Inf")),
       " Not a finite number (sigma of point 10) in the file: @"},
      {"DMC deviations that stop", "DMC", "d.dat", dmc(ten("     3.0") + "\nend\n"), sigmas},
      // A temperature that is not finite is an unknown one.
      {"XYSIGMA TEMP nan", "XYSIGMA", "x.dat", xysigma("1.0 1.0 0 0.0", "nan"), "", 12,
       temperatures(0, 0)},
      {"XYSIGMA TEMP 1e39", "XYSIGMA", "x.dat", xysigma("1.0 1.0 0 0.0", "1e39"), "", 12,
       temperatures(0, 0)},
      {"XYSIGMA TEMP 295.5", "XYSIGMA", "x.dat", xysigma("1.0 1.0 0 0.0", "295.5"), "", 12,
       temperatures(295.5f, 295.5f)},
      {"D1B temperatures past the floats", "D1B", "b.dat", d1b("1.0E+39", "-1.0E+39"), "", 10,
       temperatures(0, 0)},
      {"D1B temperatures NaN, Infinity", "D1B", "b.dat", d1b("NaN", "Infinity"), "", 10,
       temperatures(0, 0)},
      {"D1B temperatures 300, 295.5", "D1B", "b.dat", d1b("300.000", "295.500"), "", 10,
       temperatures(295.5f, 300.0f)},
      {"G41 temperatures NaN, 1.0E+39", "G41", "g.dat", g41("NaN", "1.0E+39"), "", 5,
       temperatures(0, 0)},
      // XYSIGMA's interpolation step, looked at only with interpolation.
      {"XYSIGMA INTER off, step -1e39", "XYSIGMA", "x.dat", xysigma("1.0 1.0 0 -1e39", "1"), "", 12,
       [](const dp::typebas& p) {
         EXPECT_FALSE(p.constant_step);
         EXPECT_FLOAT_EQ(p.step, 0.1f);
       }},
      {"XYSIGMA INTER off, step 1e39", "XYSIGMA", "x.dat", xysigma("1.0 1.0 0 1e39", "1"), "", 12},
      {"XYSIGMA INTER on, step 1e39", "XYSIGMA", "x.dat", xysigma("1.0 1.0 1 1e39", "1"),
       " Not a finite number (inter_step) in the header of the file: @"},
      {"XYSIGMA INTER on, step 0.2", "XYSIGMA", "x.dat", xysigma("1.0 1.0 1 0.2", "1"), "", 6,
       [](const dp::typebas& p) {
         EXPECT_TRUE(p.constant_step);
         EXPECT_FLOAT_EQ(p.x[5], 11.0f);
       }},
      // Multi-bank: a scale from a line that starts with fac_y, or whose
      // text after fac_y starts with a number.
      {"multi-bank title mentions fac_y, next line gives it", "ISIS", "m.dat",
       banks("Si standard, fac_y scaled run\nfac_y 2.0\n"), "", 12, scaled(2.0f)},
      {"multi-bank comment mentions fac_y only", "ISIS", "m.dat",
       banks("t\n# y in counts, fac_y left as it is\n"), "", 12, scaled(1000.0f)},
      {"multi-bank text after fac_y a number", "ISIS", "m.dat",
       banks("t\nscale fac_y 2.5 from the monitor\n"), "", 12, scaled(2.5f)},
      {"multi-bank fac_y abc", "ISIS", "m.dat", banks("t\nfac_y abc\n"), fac_y},
      {"multi-bank fac_y 0", "ISIS", "m.dat", banks("t\nfac_y 0\n"), fac_y},
      {"multi-bank fac_y -2", "ISIS", "m.dat", banks("t\n  fac_y -2\n"), fac_y},
      {"multi-bank fac_y NaN after a word", "ISIS", "m.dat", banks("t\nscale fac_y NaN\n"), fac_y},
      {"multi-bank fac_y 1e39", "ISIS", "m.dat", banks("t\nfac_y 1e39\n"), fac_y},
      // PANalytical CSV: a word in a data line ends the data there, and it
      // is said where; before the first point there is no pattern.
      {"CSV 10.1000,abc",
       "PANALYTICAL",
       "p.csv",
       csv("1.5405980", "0.5", "0.0500", csv_with(2, "10.1000,abc")),
       "",
       2,
       {},
       csv_notice + "at line 12, which cannot be read: 2 points read of the 5 that No. of points "
                    "announced.",
       "text"},
      {"CSV word in the second point",
       "PANALYTICAL",
       "p.csv",
       csv("1.5405980", "0.5", "0.0500", csv_with(1, "10.0500 abc")),
       "",
       1,
       {},
       csv_notice + "at line 11, which cannot be read: 1 point read of the 5 that No. of points "
                    "announced.",
       "text"},
      {"CSV word in the first point", "PANALYTICAL", "p.csv",
       csv("1.5405980", "0.5", "0.0500", csv_with(0, "abc,250")),
       csv_notice + "at line 10, which cannot be read: 0 points read of the 5 that No. of points "
                    "announced."},
      {"CSV data end before No. of points",
       "PANALYTICAL",
       "p.csv",
       csv("1.5405980", "0.5", "0.0500", {"10.0000,250", "10.0500,260", "10.1000,310"}),
       "",
       3,
       {},
       csv_notice + "at the end of the file (line 12): 3 points read of the 5 that No. of "
                    "points announced.",
       "text"},
      {"CSV whole", "PANALYTICAL", "p.csv", csv("1.5405980", "0.5", "0.0500"), "", 5,
       wavelengths(1.540598f, 1.544426f, 0.5f, 0.05f), "", "text"},
      // CSV and UDF: a wavelength, ratio or step that cannot be read gives
      // the field no value from this file: it stays as the slot held it.
      {"CSV wavelength, ratio, step unreadable", "PANALYTICAL", "p.csv", csv("Cu", "half", "fine"),
       "", 5, wavelengths(1.2345f, 1.544426f, 0.25f, 0.04f), "", "text", held},
      {"CSV wavelength, ratio, step unreadable, fresh slot", "PANALYTICAL", "p.csv",
       csv("Cu", "half", "fine"), "", 5, wavelengths(0, 1.544426f, 0, 0), "", "text"},
      {"UDF wavelength, ratio unreadable", "PANALYTICAL", "p.udf", udf("Cu", "half", "0.020"), "",
       21, wavelengths(1.2345f, 1.54439f, 0.25f, 0.02f), "", "philips_udf", held},
      {"UDF step unreadable",
       "PANALYTICAL",
       "p.udf",
       udf("1.54060", "0.50000", "fine"),
       " Error reading a profile UDF-DATA file: end of file",
       0,
       {},
       "",
       nullptr,
       held},
      {"UDF whole", "PANALYTICAL", "p.udf", udf("1.54060", "0.50000", "0.020"), "", 21,
       wavelengths(1.5406f, 1.54439f, 0.5f, 0.02f), "", "philips_udf", held},
  };
  return r;
}

// xyconv -s -t TYPE FILE -: its points, or none when it refuses the file.
std::vector<std::pair<float, float>> xyconv_points(const std::string& type,
                                                   const std::string& path) {
  std::vector<std::pair<float, float>> pts;
  const std::string cmd = "/usr/bin/xyconv -s -t " + type + " '" + path + "' - 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return pts;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  if (pclose(f) != 0) return {};
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    float x = 0, y = 0;
    if (line.empty() || line[0] == '#') continue;
    if (std::sscanf(line.c_str(), "%f %f", &x, &y) == 2) pts.emplace_back(x, y);
  }
  return pts;
}

Read read_row(const Row& row, const std::string& path) {
  if (std::string(row.keyword) != "ISIS") {
    Read r;
    if (row.slot) row.slot(r.pat);
    dp::read_pattern_one(path, r.pat, row.keyword);
    r.err = dp::err_diffpatt;
    r.mess = dp::err_diffpatt_mess;
    return r;
  }
  std::vector<dp::typebas> one(1);
  one[0].npts = 20;
  dp::read_pattern_mult(path, one, 1, "ISIS");
  return {one[0], dp::err_diffpatt, dp::err_diffpatt_mess};
}

}  // namespace

TEST(ReaderReadings, EachFileReadOrRefusedAsItsFormatSays) {
  const bool have_xyconv = std::filesystem::exists("/usr/bin/xyconv");
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const std::string path = temp_file(row.text, row.file);
    // The usual reading and the record-by-record one agree.
    for (const bool exact : {false, true}) {
      dp::detail::exact_reading = exact;
      const Read got = read_row(row, path);
      const std::string notice = dp::notice_diffpatt_mess;
      dp::detail::exact_reading = false;
      if (!row.refused.empty()) {
        EXPECT_EQ(got.mess, with_path(row.refused, path));
        continue;
      }
      if (got.err) {
        ADD_FAILURE() << "refused: " << got.mess;
        continue;
      }
      EXPECT_EQ(got.pat.npts, row.npts);
      EXPECT_EQ(notice, with_path(row.notice, path));
      if (row.check) row.check(got.pat);
      if (!row.xyconv || !have_xyconv || exact) continue;
      // xyconv's points, as many as ours (xyconv's text reader passes over
      // a line it cannot read and goes on; the format ends there).
      const auto ref = xyconv_points(row.xyconv, path);
      EXPECT_GE(ref.size(), static_cast<std::size_t>(got.pat.npts)) << "xyconv refused " << path;
      for (int i = 0; i < got.pat.npts && i < static_cast<int>(ref.size()); ++i) {
        EXPECT_NEAR(got.pat.x[i], ref[i].first, 1e-5f) << "point " << i + 1;
        EXPECT_EQ(got.pat.y[i], ref[i].second) << "point " << i + 1;
      }
    }
  }
}
