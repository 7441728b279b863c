// Laboratory X-ray readers: PANalytical CSV, JCP, UDF, XRDML and SOCABIM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

std::string csv(const std::string& points_line, const std::string& rows) {
  return "Title 1,t\nData angle range,10.0,10.2\nScan step size,0.05\n" + points_line +
         "\n[Scan points]\nAngle,Intensity\n" + rows;
}

std::string jcp(const std::string& head, const std::string& data) {
  return "##TITLE= j\n## FIRSTX= 10.0\n## DELTAX= 0.02\n" + head + data;
}

std::string udf(const char* range, const char* step, int n) {
  std::string t =
      "u ,/\nDataAngleRange," + std::string(range) + ",/\nScanStepSize," + step + " ,/\nRawScan\n";
  for (int i = 0; i < n; ++i) {
    char b[16];
    std::snprintf(b, sizeof b, "%8d", 100 + i);
    t += b;
    t += (i % 8 == 7 || i == n - 1) ? "/\n" : ",";
  }
  return t;
}

std::string uxd(const std::string& head, const std::string& data) {
  return "_2THETA=10.0\n_STEPSIZE=0.02\n" + head + data;
}

}  // namespace

TEST(PatternCsv, RowsCountsAndEarlyEnd) {
  // Fewer rows than announced: the pattern is shorter.
  Read r =
      read_text("PANALYTICAL",
                csv("No. of points,5", "10.00,250\n10.05,260\n10.10,270\n10.15,280\n"), "a.csv");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 4);
  EXPECT_FLOAT_EQ(r.pat.x[3], 10.15f);
  // A row without a comma is read in free format; a row that is not two
  // numbers ends the data.
  r = read_text("PANALYTICAL", csv("No. of points,3", "10.00 250\n10.05,x\n10.10,270\n"), "a.csv");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 1);
  EXPECT_FLOAT_EQ(r.pat.y[0], 250.0f);
  r = read_text("PANALYTICAL", csv("No. of points,0", "10.00,250\n"), "a.csv");
  EXPECT_EQ(r.mess, " Error in (Csv)Intensity file, Number of poits negative or zero!");
  r = read_text("PANALYTICAL", "Title 1,t\nNo. of points,3\n", "a.csv");
  EXPECT_EQ(r.mess, " Error reading a profile CSV-DATA file: end of file");
  // An unreadable angle range ends the reader; no rows at all is no pattern.
  r = read_text("PANALYTICAL", "Data angle range,ten\n[Scan points]\nh\n10,1\n", "a.csv");
  EXPECT_EQ(r.mess, " Error reading a profile CSV-DATA file: end of file");
  r = read_text("PANALYTICAL", csv("No. of points,3", ""), "a.csv");
  EXPECT_EQ(r.mess, " Error reading a profile CSV-DATA file: end of file");
}

TEST(PatternJcp, StepPlacementKeysAndEnd) {
  std::string data =
      "   10.000       100.000    101.000    102.000    103.000    104.000\n"
      "   99.000       105.000    106.000    107.000    108.000    109.000\n"
      "   10.200       110.000    111.000\n## END=\n";
  Read r = read_text("PANALYTICAL",
                     jcp("## NPOINTS= 12\n## LASTX=30.0\n## XYDATA= X++<Y..Y>\n", data), "a.jcp");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 12);
  EXPECT_FLOAT_EQ(r.pat.x[1], 10.02f);
  EXPECT_FLOAT_EQ(r.pat.x[4], 10.08f);
  EXPECT_FLOAT_EQ(r.pat.x[5], 99.0f);  // each line starts from its own x
  EXPECT_FLOAT_EQ(r.pat.y[11], 111.0f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 0.0f);  // "## LASTX=30.0" is not the key "## LASTX= "
  // "## END=" before the data has nothing to finish.
  r = read_text("PANALYTICAL", jcp("## NPOINTS= 12\n## END=\n", ""), "a.jcp");
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error reading a profile JCP-DATA file: no data before ## END=");
  for (const char* head : {"## NPOINTS= 0\n", "## NPOINTS= twelve\n",
                           "## NPOINTS= 12\n## XYDATA= X++<Y..Y>\n 10.0 x\n"}) {
    SCOPED_TRACE(head);
    r = read_text("PANALYTICAL", jcp(head, ""), "a.jcp");
    EXPECT_EQ(r.mess, " Error reading a profile JCP-DATA file: end of file");
  }
}

TEST(PatternUdf, PointCountAndLines) {
  Read r = read_text("PANALYTICAL", udf("  10.0,  20.0", "0.02", 501), "a.udf");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 501);
  EXPECT_FLOAT_EQ(r.pat.y[500], 600.0f);
  EXPECT_FLOAT_EQ(r.pat.x[500], 20.0f);
  EXPECT_TRUE(r.pat.constant_step);
  // The last, incomplete group of intensities missing.
  r = read_text("PANALYTICAL", udf("  10.0,  20.0", "0.02", 496), "a.udf");
  EXPECT_EQ(r.mess, " Error reading a profile UDF-DATA file: end of file");
  r = read_text("PANALYTICAL", udf("  10.0,   9.0", "0.02", 4), "a.udf");
  EXPECT_EQ(r.mess, " Error reading a profile UDF-DATA file: end of file");
  // The count is taken when the step is read, from the range known then.
  r = read_text("PANALYTICAL",
                "u\nScanStepSize,  0.5 ,/\nDataAngleRange,  10.0,  20.0,/\nRawScan\n1/\n", "a.udf");
  EXPECT_TRUE(r.err);
}

TEST(PatternXrdml, IntensitiesAndMarkers) {
  auto file = [](const std::string& positions, const std::string& intensities) {
    return "<xrdMeasurements>\n<positions axis=\"2Theta\" unit=\"deg\">\n" + positions +
           "</positions>\n<intensities unit=\"counts\">" + intensities + "</intensities>\n";
  };
  dp::typebas p;
  p.title = "kept";
  p.xconv = {1.5f, 1.6f, 0.5f};
  p.constant_step = true;
  dp::read_pattern_one(
      temp_file(file("<startPosition>10.0</startPosition>\n<endPosition>11.0</endPosition>\n",
                     "  5 7 9 "),
                "a.xrdml"),
      p, "PANALYTICAL");
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  EXPECT_EQ(p.npts, 3);
  EXPECT_FLOAT_EQ(p.step, 0.5f);
  EXPECT_FLOAT_EQ(p.x[2], 11.0f);
  EXPECT_EQ(p.title, "kept");
  EXPECT_FLOAT_EQ(p.xconv[1], 1.6f);
  EXPECT_TRUE(p.constant_step);
  const char* bad[] = {
      "<startPosition>10.0\n<endPosition>11.0</endPosition>\n",  // closing tag missing
      "<startPosition>ten</startPosition>\n<endPosition>11.0</endPosition>\n",
  };
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    const Read r = read_text("PANALYTICAL", file(b, "5 7 9"), "a.xrdml");
    EXPECT_EQ(r.mess, " Error reading a profile XRDML-DATA file: end of file");
  }
  const Read r =
      read_text("PANALYTICAL",
                file("<startPosition>10</startPosition>\n<endPosition>11</endPosition>\n", "5 x 9"),
                "a.xrdml");
  EXPECT_EQ(r.mess, " Error reading a profile XRDML-DATA file: end of file");
  // A single value: one point at the start, no step.
  const Read one = read_text(
      "PANALYTICAL",
      file("<startPosition>10</startPosition>\n<endPosition>11</endPosition>\n", "42"), "a.xrdml");
  ASSERT_FALSE(one.err) << one.mess;
  EXPECT_EQ(one.pat.npts, 1);
  EXPECT_FLOAT_EQ(one.pat.x[0], 10.0f);
  EXPECT_FLOAT_EQ(one.pat.step, 0.0f);
}

TEST(PatternSocabim, SeparatorsAndModes) {
  // Tab-separated lines of an angle and two intensities; the angles of the
  // file are not used.
  Read r = read_text("SOCABIM",
                     uxd("_STEPCOUNT=4\n_2THETACOUNTS\n", "10.00\t120\t130\n99.0\t140\t150\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 4);
  EXPECT_FLOAT_EQ(r.pat.x[3], 10.06f);
  EXPECT_FLOAT_EQ(r.pat.y[2], 140.0f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 10.06f);
  // Semicolons, intensities only.
  r = read_text("SOCABIM", uxd("_STEPCOUNT=6\n_COUNTS\n", "1;2;3\n4;5;6\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 6);
  EXPECT_FLOAT_EQ(r.pat.y[5], 6.0f);
  // Intensities only, two a line with one separator between them: both,
  // plain numbers or not.
  for (const char* data :
       {"100\t10\n200\t20\n", "100;10\n200;20\n", "100,10\n200,20\n", "100\t1.0D1\n200\t2.0D1\n",
        "100;1.0D1\n200;2.0D1\n", "100,1.0D1\n200,2.0D1\n"}) {
    SCOPED_TRACE(data);
    r = read_text("SOCABIM", uxd("_COUNTS\n", data));
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, 4);
    EXPECT_FLOAT_EQ(r.pat.y[1], 10.0f);
    EXPECT_FLOAT_EQ(r.pat.y[3], 20.0f);
    EXPECT_FLOAT_EQ(r.pat.xmax, 10.06f);
  }
  // Blank-separated counts, several a line.
  r = read_text("SOCABIM", uxd("_STEPCOUNT=5\n_COUNTS\n", " 10 20 30\n 40 50\n"));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 5);
  // Counts per second: the variance divides by the step time.
  r = read_text("SOCABIM", uxd("_STEPTIME=2.0\n_STEPCOUNT=1\n_2THETACPS\n", "10.0 50\n"));
  EXPECT_FLOAT_EQ(r.pat.sigma[0], 25.0f);
  r = read_text("SOCABIM", uxd("_STEPCOUNT=0\n_COUNTS\n", "1\n"));
  EXPECT_EQ(r.mess, " Error in Intensity file, Number of poits negative or zero!");
  r = read_text("SOCABIM", uxd("_STEPCOUNT=3\n", ""));
  EXPECT_EQ(r.mess, " Error on Socabim UXD Intensity file, check your mode parameter!");
  r = read_text("SOCABIM", uxd("_STEPCOUNT=3\n_COUNTS\n", ""));
  EXPECT_EQ(r.mess, " Error on Socabim UXD Intensity file, check your instr parameter!");
  r = read_text("SOCABIM", uxd("_STEPSIZE=fast\n_COUNTS\n", "1 2\n"));
  EXPECT_EQ(r.mess,
            " Error on Socabim UXD Intensity file, the value of _STEPSIZE= cannot be read!");
}

TEST(PatternSocabim, EveryGoodPointKeptAndNoneInvented) {
  struct Case {
    const char* data;
    int npts;
    float last;
  };
  const Case cases[] = {
      // A text line after the data drops no good point.
      {"10.0 1\n10.02 2\n10.04 3\nend of data\n", 3, 3.0f},
      // An unreadable trailing field is no point.
      {"10.0,1,2\n10.04,3,x\n", 3, 3.0f},
      {"10.0\t1\t2\n10.04\t3\t\n", 3, 3.0f},
      // Blank lines at the end of the file end the data.
      {"10.0 1\n10.02 2\n\n  \n", 2, 2.0f},
      // More values than announced: all are kept, none written past the record.
      {"10.0 1 2 3 4 5 6 7 8\n10.16 9 10 11 12\n", 12, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const Read r = read_text("SOCABIM", uxd("_STEPCOUNT=3\n_2THETACOUNTS\n", c.data));
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, c.npts);
    ASSERT_GE(r.pat.y.size(), static_cast<std::size_t>(c.npts));
    EXPECT_FLOAT_EQ(r.pat.y[c.npts - 1], c.last);
    EXPECT_FLOAT_EQ(r.pat.xmax, 10.0f + (c.npts - 1) * 0.02f);
  }
}

// In the 2theta modes every data line holds its angle: a header without a
// start ("_2THETA=" missing or blank) starts at the first line's angle,
// whatever the separator. Counts alone have no angle to start from, and
// no file gives a step of its own without "_STEPSIZE=": both are refused,
// naming the key, never read from 0 or the slot's step.
TEST(PatternSocabim, WithoutAStartTheFirstDataLineGivesIt) {
  for (const char* head : {"", "_2THETA=\n", "_2THETA=  \n"})
    for (const char* data : {"20.05\t120\n20.07\t130\n", "20.05;120\n20.07;130\n",
                             "20.05,120\n20.07,130\n", "  20.05  120\n20.07 130\n"}) {
      SCOPED_TRACE(std::string(head) + data);
      const Read r = read_text(
          "SOCABIM", std::string(head) + "_STEPSIZE=0.02\n_STEPCOUNT=2\n_2THETACOUNTS\n" + data);
      ASSERT_FALSE(r.err) << r.mess;
      EXPECT_FLOAT_EQ(r.pat.xmin, 20.05f);
      EXPECT_FLOAT_EQ(r.pat.x[1], 20.07f);
      EXPECT_FLOAT_EQ(r.pat.xmax, 20.07f);
    }
  const std::string path = temp_file("_STEPSIZE=0.02\n_COUNTS\n120 130\n", "c.uxd");
  EXPECT_EQ(read_path("SOCABIM", path).mess,
            " Error on Socabim UXD Intensity file, no start angle (_2THETA=): " + path);
  const std::string first = temp_file("_STEPSIZE=0.02\n_2THETACOUNTS\nabc 120\n", "a.uxd");
  EXPECT_EQ(read_path("SOCABIM", first).mess,
            " Error on Socabim UXD Intensity file, no start angle (_2THETA=): " + first);
  const std::string step = temp_file("_2THETA=10\n_STEPSIZE=\n_COUNTS\n120 130\n", "s.uxd");
  EXPECT_EQ(read_path("SOCABIM", step).mess,
            " Error on Socabim UXD Intensity file, no step (_STEPSIZE=): " + step);
}

// Data that end before the points "_STEPCOUNT=" announced are read as far
// as they go, and the notice beside the error state names the file, the
// line where they ended (one that cannot be read, or the end of the file)
// and the points read and announced; the usual and the record-by-record
// reading give the same.
TEST(PatternSocabim, DataEndingBeforeTheirCountLeaveANotice) {
  struct Case {
    const char* data;
    int npts;
    const char* notice;  // after the file's name; "" for none
  };
  const Case cases[] = {
      {"10.0\t1\n10.02\t2\n10.04\tx\n10.06\t4\n", 2,
       " end at line 8, which cannot be read: 2 points read of the 5 that _STEPCOUNT= announced."},
      {"10.0 1\n10.02 2x\n", 1,
       " end at line 7, which cannot be read: 1 point read of the 5 that _STEPCOUNT= announced."},
      {"10.0;1\n10.02;2\n10.04;3\n\n\n", 3,
       " end at the end of the file (line 10): 3 points read of the 5 that _STEPCOUNT= "
       "announced."},
      {"10.0 1\n10.02 2\n10.04 3\n\n  \n", 3,
       " end at the end of the file (line 10): 3 points read of the 5 that _STEPCOUNT= "
       "announced."},
      {"10.0 1 2 3\n10.06 4\n", 4,
       " end at the end of the file (line 7): 4 points read of the 5 that _STEPCOUNT= announced."},
      {"10.0 1 2 3\n10.06 4 5\n", 5, ""},
      {"10.0 1 2 3\n10.06 4 5 6\nend\n", 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const std::string path =
        temp_file(uxd("_STEPCOUNT=5\n; counts\n_2THETACOUNTS\n", c.data), "n.uxd");
    for (const bool exact : {false, true}) {
      dp::detail::exact_reading = exact;
      const Read r = read_path("SOCABIM", path);
      dp::detail::exact_reading = false;
      ASSERT_FALSE(r.err) << r.mess;
      EXPECT_EQ(r.pat.npts, c.npts);
      EXPECT_EQ(dp::notice_diffpatt_mess,
                *c.notice ? " The data of the Socabim UXD file " + path + c.notice : "");
    }
  }
  // A file refused leaves no notice; the next read clears it.
  const std::string cut =
      temp_file(uxd("_STEPTIME=0\n_STEPCOUNT=5\n_2THETACPS\n", "10 1\n"), "z.uxd");
  EXPECT_TRUE(read_path("SOCABIM", cut).err);
  EXPECT_EQ(dp::notice_diffpatt_mess, "");
  read_text("SOCABIM", uxd("_STEPCOUNT=5\n_2THETACOUNTS\n", "10 1\n"));
  EXPECT_NE(dp::notice_diffpatt_mess, "");
  read_fixture("SOCABIM", "socabim.uxd");
  EXPECT_EQ(dp::notice_diffpatt_mess, "");
}

TEST(PatternSocabim, NothingCarriedFromTheFileBefore) {
  // A counts-per-second file with a step time, then one without: the
  // second does not inherit the first's step time.
  const Read a = read_text("SOCABIM", uxd("_STEPTIME=4.0\n_2THETACPS\n", "10.0 40\n"), "a.uxd");
  EXPECT_FLOAT_EQ(a.pat.sigma[0], 10.0f);
  const Read b = read_text("SOCABIM", uxd("_2THETACPS\n", "10.0 40\n"), "b.uxd");
  ASSERT_FALSE(b.err) << b.mess;
  EXPECT_FLOAT_EQ(b.pat.sigma[0], 40.0f);
  // Without "_STEPCOUNT=" the data are read to their end.
  EXPECT_EQ(b.pat.npts, 1);
}

// Files of the current schema keep their data in <counts>; the markup may
// stand on one line; the 2Theta axis may list its positions.
TEST(PatternXrdml, CurrentSchemaAndLayouts) {
  const std::string omega =
      "<positions axis=\"Omega\" unit=\"deg\"><startPosition>5</startPosition>"
      "<endPosition>5.5</endPosition></positions>";
  auto file = [&](const std::string& theta, const std::string& data, const std::string& sep) {
    return "<?xml version=\"1.0\"?>" + sep + "<xrdMeasurements><scan><dataPoints>" + sep +
           "<positions axis=\"2Theta\" unit=\"deg\">" + sep + theta + sep + "</positions>" + sep +
           omega + sep + data + sep + "</dataPoints></scan></xrdMeasurements>" + sep;
  };
  const std::string range = "<startPosition>10.0</startPosition>\n<endPosition>11.0</endPosition>";
  const std::string intensities = "<intensities unit=\"counts\">5 7 9</intensities>";
  const std::string counts = "<counts unit=\"counts\">5\n7\t9</counts>";
  for (const std::string& text : {file(range, intensities, "\n"), file(range, counts, "\n"),
                                  file(range, counts, ""), file(range, intensities, "")}) {
    SCOPED_TRACE(text);
    const Read r = read_text("PANALYTICAL", text, "a.xrdml");
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, 3);
    EXPECT_FLOAT_EQ(r.pat.x[1], 10.5f);
    EXPECT_FLOAT_EQ(r.pat.x[2], 11.0f);
    EXPECT_FLOAT_EQ(r.pat.y[2], 9.0f);
    EXPECT_FLOAT_EQ(r.pat.sigma[1], 7.0f);
  }
  // Listed positions are the points' x: the Omega axis lends nothing.
  const Read list =
      read_text("PANALYTICAL", file("<listPositions>10.0 10.4 11.0</listPositions>", counts, "\n"),
                "a.xrdml");
  ASSERT_FALSE(list.err) << list.mess;
  ASSERT_EQ(list.pat.npts, 3);
  EXPECT_FLOAT_EQ(list.pat.x[1], 10.4f);
  EXPECT_FLOAT_EQ(list.pat.xmin, 10.0f);
  EXPECT_FLOAT_EQ(list.pat.xmax, 11.0f);
  EXPECT_FALSE(list.pat.constant_step);
  EXPECT_EQ(read_text("PANALYTICAL", file("<listPositions>10 11</listPositions>", counts, "\n"),
                      "a.xrdml")
                .mess,
            " Error reading a profile XRDML-DATA file: 2Theta listPositions and counts differ in "
            "number");
  // Counts per second are not counts, and an axis without positions gives
  // nothing to place the counts at.
  for (const std::string& text :
       {file(range, "<counts unit=\"cps\">5 7 9</counts>", "\n"), file("", counts, "\n")})
    EXPECT_EQ(read_text("PANALYTICAL", text, "a.xrdml").mess,
              " Error reading a profile XRDML-DATA file: end of file");
}

// A file of more than a million counts, whose arrays are filled on threads
// of their own: every point in place, counts, counts per second and a step
// time of zero points.
TEST(PatternSocabim, LargeFilesKeepEveryPoint) {
  constexpr int n = (1 << 20) + 17;
  std::string data;
  data.reserve(static_cast<std::size_t>(n) * 6);
  for (int i = 0; i < n; ++i) {
    data += ' ' + std::to_string(i % 997);
    if (i % 10 == 9) data += '\n';
  }
  data += '\n';
  const Read r = read_text("SOCABIM", uxd("_STEPTIME=2.0\n_COUNTS\n", data), "large.uxd");
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(r.pat.npts, n);
  for (const auto* v : {&r.pat.x, &r.pat.y, &r.pat.sigma, &r.pat.ycalc, &r.pat.bgr})
    ASSERT_EQ(v->size(), static_cast<std::size_t>(n));
  int wrong = 0;
  for (int i = 0; i < n; ++i) {
    const float y = static_cast<float>(i % 997);
    wrong += r.pat.y[i] != y || r.pat.sigma[i] != (y <= 1e-5f ? 1.0f : y) ||
             r.pat.x[i] != 10.0f + static_cast<float>(i) * 0.02f || r.pat.ycalc[i] != 0.0f ||
             r.pat.bgr[i] != 0.0f || r.pat.istat[i] != 1;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(r.pat.ymin, 0.0f);
  EXPECT_EQ(r.pat.ymax, 996.0f);
}

// Data lines "angle<TAB>count" are cut out of the file's pieces and read at
// once. Lines of every length and line end, among lines of other forms,
// wherever the ends of the pieces fall among them, and a last line without
// its line end give the counts strtof gives, and the record the same lines
// give read one by one (a blank after each tab makes them so).
TEST(PatternSocabim, TwoFieldLinesAcrossPiecesAndLineEnds) {
  std::mt19937 gen(5);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  const char* const others[] = {" 12",       "12.5",     "-3",       "1e3",
                                "123456789", "00000042", "99999999", "0"};
  const int n = 110000;  // about 1.3 MB: the file comes in more than one piece
  std::string data, spaced;
  std::vector<float> want;
  for (int i = 0; i < n; ++i) {
    char angle[64];
    std::snprintf(angle, sizeof angle, "%s%.*f", i % 997 == 5 ? "-" : "",
                  static_cast<int>(gen() % 7), 5.0 + 0.001 * i);
    // Angles beyond the real range, above and below.
    if (i == n / 2) std::snprintf(angle, sizeof angle, "1%040d", 0);
    if (i == n / 2 + 1) std::snprintf(angle, sizeof angle, "0.%045d1", 0);
    std::string count;
    if (gen() % 40 == 0) {
      count = others[gen() % std::size(others)];
    } else {
      const int digits = 1 + static_cast<int>(gen() % 8);
      long long top = 1;
      for (int d = 0; d < digits; ++d) top *= 10;
      count = std::to_string(static_cast<long long>(gen()) % top);
    }
    want.push_back(std::strtof(count.c_str(), nullptr));
    const std::string end = i == n - 1 ? "" : ends[gen() % 3 == 0 ? gen() % 3 : 0];
    data += std::string(angle) + "\t" + count + end;
    spaced += std::string(angle) + "\t " + count + end;
  }
  const std::string head = "_STEPCOUNT=" + std::to_string(n) + "\n_2THETACOUNTS\n";
  const Read one_by_one = read_text("SOCABIM", uxd(head, spaced), "spaced.uxd");
  ASSERT_FALSE(one_by_one.err) << one_by_one.mess;
  ASSERT_EQ(one_by_one.pat.npts, n);
  EXPECT_EQ(one_by_one.pat.y, want);
  // Header lines of other lengths move the ends of the pieces.
  for (int shift : {0, 1, 13}) {
    SCOPED_TRACE(shift);
    const std::string text =
        "; " + std::string(static_cast<std::size_t>(shift), 'x') + "\n" + uxd(head, data);
    const Read r = read_text("SOCABIM", text, "tab.uxd");
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, n);
    EXPECT_EQ(r.pat.y, one_by_one.pat.y);
    EXPECT_EQ(r.pat.x, one_by_one.pat.x);
    EXPECT_EQ(r.pat.sigma, one_by_one.pat.sigma);
    EXPECT_EQ(r.pat.ymin, one_by_one.pat.ymin);
    EXPECT_EQ(r.pat.ymax, one_by_one.pat.ymax);
  }
}
