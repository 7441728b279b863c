// Raw files of the 3T2 multidetector instrument, opened through the
// root window's command: one profile per detector, the wavelength of each
// file, header faults, bad records and the admission to the x-space.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "profiles/tvar_format_files.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
using namespace file_commands;

namespace {

// Ends in a slash, so a file name can be appended directly. The directory checks below cut that
// last character off again.
const std::string kRaw = std::string(TESSIVAR_FIXTURES) + "/raw/";

// Gives the lines without their newlines, so callers add "\n" when they write a changed copy. A
// file that cannot be opened gives an empty vector, and the callers index into the result without
// checking its size.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

// The answers, commands and steps are queued in order and take effect when run.run() is called.
// Each check therefore sits in a step placed after the command whose result it reads.
TEST(RawData, FiftyDetectorsIntoAnEmptyTable) {
  ProgramRun run;
  ui_script::answer_file(kRaw + "raw50.3t2");
  ui_script::command(cmd::OpenRawDataFile);
  ui_script::step([] {
    // A failed ASSERT leaves only this lambda, not the test. The answer for the second file,
    // queued at the end of the step, would then be missing too.
    ASSERT_EQ(g::nperfiles, 50);
    EXPECT_EQ(g::ProfileBas[1].title, "Detector No.      1 of raw50.3t2");
    EXPECT_EQ(g::ProfileBas[50].title, "Detector No.     50 of raw50.3t2");
    // The profile table is filled from index 1, so detector j of a first file is profile j.
    for (int j = 1; j <= 50; ++j) {
      const g::typebas& b = g::ProfileBas[j];
      ASSERT_EQ(b.npts, 12) << j;
      ASSERT_EQ(b.x.size(), 12u);
      EXPECT_EQ(b.scat_var, "2theta");
      EXPECT_FLOAT_EQ(b.xconv[0], 1.2251f);
      EXPECT_FLOAT_EQ(b.xconv[1], 1.2251f);
      // Detector 1 is unshifted and each further one lies 0.125 lower: 0.25 for detector 3, 6.125
      // for detector 50.
      const float shift = 0.125f * static_cast<float>(j - 1);
      for (int i = 0; i < 12; ++i) {
        // The expected position goes through the same two-decimal text form as a number in a file
        // (i = 3 gives 10.30) before it becomes a float. The shift is then subtracted in float
        // arithmetic.
        EXPECT_FLOAT_EQ(b.x[i], std::stof(fortran_io::edit_f(10.0 + 0.1 * i, 5, 2)) - shift);
        // Each count encodes its detector and record, so a mixed-up column or row shows: detector
        // 50 in the last record has 800 + 200 + 110 = 1110.
        EXPECT_FLOAT_EQ(b.y[i], static_cast<float>(800 + 4 * j + 10 * i));
      }
      // Positions and counts both rise with the record number, so the limits must be the first and
      // last points.
      EXPECT_EQ(b.xmin, b.x.front());
      EXPECT_EQ(b.xmax, b.x.back());
      EXPECT_EQ(b.ymin, b.y.front());
      EXPECT_EQ(b.ymax, b.y.back());
      EXPECT_TRUE(b.ycalc.empty() && b.sigma.empty() && b.bgr.empty() && b.istat.empty());
      EXPECT_EQ(g::ProfileAdd[j].ProfKind, "RAW");
      EXPECT_EQ(g::ProfileAdd[j].FileName, "raw50.3t2");
      EXPECT_EQ(g::ProfileAdd[j].DirName, kRaw.substr(0, kRaw.size() - 1));
    }
    // Detector 3, shift 0.25, first record at 10.0 with 812 counts.
    EXPECT_FLOAT_EQ(g::ProfileBas[3].x[0], 9.75f);
    EXPECT_FLOAT_EQ(g::ProfileBas[3].y[0], 812.0f);
    EXPECT_EQ(g::XSpace, "2theta");
    EXPECT_EQ(g::RecentFiles[0], "-") << "raw files are not remembered";
    const auto& c = ui_script::choosers()[0];
    EXPECT_EQ(c.filter, "Input RawData File (*.3T2)|*.3t2|");
    EXPECT_EQ(c.title, "Select RawData file to open");
    EXPECT_TRUE(boxes_after_start().empty());
    // Queued inside the step, after the first file is checked and before the second open command
    // needs an answer.
    ui_script::answer_file(kRaw + "raw20_nolambda.3t2");
  });
  // A second file whose header gives no wavelength: its profiles carry none,
  // whatever the file before held.
  ui_script::command(cmd::OpenRawDataFile);
  ui_script::step([] {
    ASSERT_EQ(g::nperfiles, 70);
    // The number in the title is the place in the table, not in the file: the first detector of
    // the second file follows the 50 already loaded.
    EXPECT_EQ(g::ProfileBas[51].title, "Detector No.     51 of raw20_nolambda.3t2");
    EXPECT_EQ(g::ProfileBas[51].npts, 8);
    for (int k = 51; k <= 70; ++k) EXPECT_EQ(g::ProfileBas[k].xconv[0], 0.0f) << k;
    // Loading the second file must not touch the wavelength of profiles already in the table.
    EXPECT_FLOAT_EQ(g::ProfileBas[1].xconv[0], 1.2251f);
  });
  run.run();
}

// A damaged record does not refuse the file: all 20 detectors are loaded with the six records
// before it, and one warning box names the line where reading stopped.
TEST(RawData, ABadRecordEndsTheDataWithAWarning) {
  ProgramRun run;
  ui_script::answer_file(kRaw + "raw20_badrecord.3t2");
  ui_script::command(cmd::OpenRawDataFile);
  ui_script::step([] {
    ASSERT_EQ(g::nperfiles, 20);
    EXPECT_EQ(g::ProfileBas[1].npts, 6) << "the records read whole";
    EXPECT_FLOAT_EQ(g::ProfileBas[1].xconv[0], 1.5f);
    const auto b = boxes_after_start();
    ASSERT_EQ(b.size(), 1u);
    // 12 header lines, six records of two lines each: the bad one is line 25.
    EXPECT_EQ(b[0],
              "The data records of raw20_badrecord.3t2 end at line 25, which cannot be read: "
              "the lines from there on were left out.");
    EXPECT_EQ(ui_script::boxes().back().title, "Warning Message");
  });
  run.run();
}

TEST(RawData, HeaderCutShortInEveryLine) {
  const char* messages[12] = {"ERROR: Reading line #1",
                              "ERROR: Reading line #2: wavelenght",
                              "ERROR: Reading line #4:",
                              "ERROR: Reading line #4:",
                              "ERROR: Reading line #5: detectors shift",
                              "ERROR: Reading line #6: alpha1 divergency",
                              "ERROR: Reading line #7: monitor value",
                              "ERROR: Reading line #8: omega",
                              "ERROR: Reading line #9: sample temperature",
                              "ERROR: Reading line #10: sample owner",
                              "ERROR: Reading line #12: descriptors",
                              "ERROR: Reading line #12: descriptors"};
  ProgramRun run;
  const auto lines = lines_of(kRaw + "raw50.3t2");
  for (int keep = 0; keep <= 12; ++keep) {
    std::string t;
    for (int i = 0; i < keep; ++i) t += lines[i] + "\n";
    // The header is whole here, but the only record has a position and two counts for 50
    // detectors, so the failure must come from the data part.
    if (keep == 12) t += "10.0 1 2\n";  // no whole record
    run.write("cut" + std::to_string(keep) + ".3t2", t);
  }
  run.write("shifts.3t2", "t\nlambda : 1\n\n\n1 2 3\n");
  ui_script::step([&] {
    for (int keep = 0; keep <= 12; ++keep) {
      // ierr starts at -1, a value the checks do not accept, so the reader has to set it itself.
      int ndet = 50, n = 0, ierr = -1;
      std::string message;
      tvar_format_files::read_format_rawdata_3t2(
          (run.dir() / ("cut" + std::to_string(keep) + ".3t2")).string(), ndet, n, ierr, message);
      EXPECT_EQ(ierr, 1) << keep;
      EXPECT_EQ(n, 0);
      EXPECT_EQ(message, keep < 12 ? messages[keep] : "ERROR: no data records can be read") << keep;
    }
    int ndet = 50, n = 0, ierr = -1;
    std::string message;
    tvar_format_files::read_format_rawdata_3t2((run.dir() / "shifts.3t2").string(), ndet, n, ierr,
                                               message);
    EXPECT_EQ(message, "ERROR: Reading line #5: detectors shift") << "fewer than 20 shifts";
    // This name is never written to the run directory. The message still holds the previous error,
    // so the check also shows that it is replaced.
    tvar_format_files::read_format_rawdata_3t2((run.dir() / "none.3t2").string(), ndet, n, ierr,
                                               message);
    EXPECT_EQ(message, "ERROR 00: File not found");
  });
  run.run();
}

TEST(RawData, RefusalsThroughTheCommand) {
  struct Case {
    std::string chosen;
    // Number of profiles in the table before the command. -1 stands for an empty table whose
    // x-space is already TOF.
    int loaded_before;
    std::string box;
  };
  const Case cases[] = {
      {kRaw + "raw50.3t2" + '\0' + "raw20_nolambda.3t2", 0, "Trying to select more than one file!"},
      {kRaw + "raw50.3t2", 1960, "The maximum number of profiles has been attained!"},
      {kRaw + "raw50.3t2", -1,
       "Present space: TOF, file in 2theta,\rIt is not possible to merge "
       "different scattering variables"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    ui_script::answer_file(c.chosen);
    ui_script::step([&] {
      g::nperfiles = std::max(c.loaded_before, 0);
      // The pretended profiles get the file's own variable, so that the full table, and not a
      // clash of x-spaces, is the reason for the refusal.
      for (int k = 1; k <= g::nperfiles; ++k) g::ProfileBas[k].scat_var = "2theta";
      if (c.loaded_before > 0) g::XSpace = "2theta";
      if (c.loaded_before < 0) g::XSpace = "TOF";
    });
    ui_script::command(cmd::OpenRawDataFile);
    ui_script::step([&] {
      // A refused file leaves the profile count as it was.
      EXPECT_EQ(g::nperfiles, std::max(c.loaded_before, 0));
      const auto b = boxes_after_start();
      ASSERT_EQ(b.size(), 1u) << c.box;
      EXPECT_EQ(b[0], c.box);
      // The table is global, so the pretended profiles are dropped before the program run ends and
      // the next case starts.
      g::nperfiles = 0;
    });
    run.run();
  }
}

TEST(RawData, EveryDetectorIsConvertedOnceIntoADPlot) {
  ProgramRun run;
  ui_script::answer_file(kRaw + "raw50.3t2");
  // An empty table set to d-space accepts the 2theta file and converts it, unlike the TOF setting,
  // which is refused in the test above.
  ui_script::step([] { g::XSpace = "d-space"; });
  ui_script::command(cmd::OpenRawDataFile);
  ui_script::step([] {
    ASSERT_EQ(g::nperfiles, 50);
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "d-space");
    for (int j : {1, 3, 50}) {
      const g::typebas& b = g::ProfileBas[j];
      // Reversed: the first point is the d of the largest angle.
      const float tt = std::stof(fortran_io::edit_f(10.0 + 0.1 * 11, 5, 2)) - 0.125f * (j - 1);
      EXPECT_FLOAT_EQ(b.x[0], 1.2251f / (2.0f * std::sin(tt * 0.0087266667f))) << j;
      EXPECT_FLOAT_EQ(b.y[0], static_cast<float>(800 + 4 * j + 110));
    }
  });
  run.run();
}

// A number beyond the range of a real, in the header or the records, or a
// position that is none once shifted, keeps the file out.
TEST(RawData, NumbersThatAreNotFiniteAreRefused) {
  struct Case {
    std::size_t line;  // 0-based line of raw20_nolambda.3t2 replaced
    std::string text;
    const char* message;
  } cases[] = {
      {1, "lambda : 1e300", "ERROR: not a finite number in the header"},
      {4,
       "1e39" + std::string(" 0.1").append(std::string(19 * 4 - 4, ' ')) +
           " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       "ERROR: not a finite number in the header"},
      {13, "844 848 nan 856 860 864 868 872 876 880",
       "ERROR: not a finite number in the data records"},
      {12, "3.0e38 804 808 812 816 820 824 828 832 836 840",
       "ERROR: not a finite number in the data records"},
  };
  ProgramRun run;
  const auto lines = lines_of(kRaw + "raw20_nolambda.3t2");
  ui_script::step([&] {
    for (const Case& c : cases) {
      std::vector<std::string> l = lines;
      l[c.line] = c.text;
      // Each number fits a float on its own, but the shift is subtracted: 3.0e38 - (-3.0e38) =
      // 6.0e38 exceeds the float limit of about 3.4e38. Only the shifted position is out of range,
      // hence the message about the data records and not the header.
      if (c.line == 12)
        l[4] = "-3.0e38" + std::string(19, ' ') + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
      std::string t;
      for (const auto& s : l) t += s + "\n";
      // Every case overwrites the same file, starting from a fresh copy of the good lines, so no
      // fault carries over to the next.
      const std::string path = run.write("nonfinite.3t2", t);
      int ndet = 50, n = 0, ierr = -1;
      std::string message;
      tvar_format_files::read_format_rawdata_3t2(path, ndet, n, ierr, message);
      EXPECT_EQ(ierr, 1) << c.text;
      EXPECT_EQ(n, 0);
      EXPECT_EQ(message, c.message) << c.text;
    }
  });
  run.run();
}
