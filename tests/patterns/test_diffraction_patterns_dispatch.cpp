// The reader dispatch by keyword and the free-format reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// A free-format file: title line, header, n intensities.
std::string free_file(const std::string& header, int n) {
  std::string t = "Free-format file\n" + header + "\n";
  for (int i = 0; i < n; ++i) t += std::to_string(10 + i) + (i % 8 == 7 ? "\n" : " ");
  return t + "\n";
}

}  // namespace

TEST(PatternDispatch, KeywordsAreFoldedAndCutToTwelveCharacters) {
  struct Case {
    const char* keyword;
    const char* file;
    const char* instrument;
  };
  const Case cases[] = {
      {"d1b", "d1b.dat", "  3  - d1b"},
      {"D1B ", "d1b.dat", "  3  - D1B "},
      {"d20", "d1b.dat", "  3  - d20"},
      {"TIMEVARIABLEX", "timevar.dat", " 11  - TIMEVARIABLEX"},
      {"oldd2b", "d1aold.dat", "  1  - oldd2b"},
      {"3T2", "d1a.dat", "  6  - 3T2"},
      {"D1BX", "free.dat", "  0  - Free format"},
      {"FreeFormat", "free.dat", "  0  - Free format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const Read r = read_fixture(c.keyword, c.file);
    ASSERT_FALSE(r.err) << r.mess;
    EXPECT_EQ(r.pat.instrument_text, c.instrument);
  }
  // No keyword at all reads the free format.
  dp::typebas p;
  dp::read_pattern_one(fixture("free.dat"), p);
  EXPECT_FALSE(dp::err_diffpatt);
  EXPECT_EQ(p.instrument_text, "  0  - Free format");
}

TEST(PatternDispatch, MissingFileAndUnopenablePath) {
  const std::string missing = own_folder() + "/tv_no_such_pattern.dat";
  Read r = read_path("DMC", missing);
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " The file " + missing + " doesn't exist");
  // A name longer than the message's field is named whole: the box names
  // the file the user gave, not a part of it that may be another's.
  const std::string longname = own_folder() + "/" + std::string(200, 'a');
  r = read_path("DMC", longname);
  EXPECT_EQ(r.mess, " The file " + longname + " doesn't exist");
  // A directory exists but is no file to read.
  r = read_path("DMC", own_folder() + "/");
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error opening the file: " + own_folder() + "/");
}

// A name is read as it is given: "tr.dat " is read itself beside "tr.dat",
// and refused as missing where only "tr.dat" stands, never read in its place.
TEST(PatternDispatch, ANameEndingInABlankIsNeverItsNeighbour) {
  const std::string plain = temp_file(free_file("10.0 0.1 11.0", 11), "tr.dat");
  Read r = read_path("FreeFormat", plain + " ");
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " The file " + plain + "  doesn't exist");
  const std::string blank = temp_file(free_file("20.0 0.1 21.0", 11), "tr.dat ");
  ASSERT_EQ(blank, plain + " ");
  r = read_path("FreeFormat", blank);
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.xmin, 20.0f);
  EXPECT_EQ(r.pat.file_name, blank);
  std::filesystem::remove(plain);
  std::filesystem::remove(blank);
}

TEST(PatternDispatch, PanalyticalChoosesTheReaderByExtension) {
  const Read ok = read_path("PANALYTICAL", fixture("scan.xrdml"));
  EXPECT_FALSE(ok.err) << ok.mess;
  // An extension outside the table is refused: it reads nothing.
  for (const char* name : {"scan.XRDML.bak", "scan"}) {
    SCOPED_TRACE(name);
    dp::typebas p;
    p.npts = 7;  // what an earlier pattern left in the slot
    const std::string path = temp_file("5 7 9\n", name);
    dp::read_pattern_one(path, p, "PANALYTICAL");
    EXPECT_TRUE(dp::err_diffpatt);
    EXPECT_EQ(dp::err_diffpatt_mess,
              " Unknown PANalytical file extension (expected .csv, .udf, .jcp or .xrdml)");
  }
  // The extension is the file's own, never a folder's: a file without one
  // in a folder data.old or a.xrdml is refused, not read by the layout
  // the folder's name would choose.
  for (const char* folder : {"tv_data.old", "tv_a.xrdml"}) {
    SCOPED_TRACE(folder);
    const std::string dir = own_folder() + "/" + folder;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/scan";
    std::filesystem::copy_file(fixture("scan.xrdml"), path,
                               std::filesystem::copy_options::overwrite_existing);
    const Read r = read_path("PANALYTICAL", path);
    EXPECT_TRUE(r.err);
    EXPECT_EQ(r.mess, " Unknown PANalytical file extension (expected .csv, .udf, .jcp or .xrdml)");
    std::filesystem::copy_file(fixture("scan.csv"), dir + "/scan.CSV",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(read_path("panalytical", dir + "/scan.CSV").err);
  }
}

TEST(PatternFree, HeaderCountsAndLimits) {
  struct Case {
    const char* header;
    int n;
    bool ok;
    int npts;
    const char* mess;
  };
  const Case cases[] = {
      {"10.0 0.05 10.5", 11, true, 11, ""},
      {"10.0 0.05 10.45", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      {"10.0 0.0 10.5", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      {"10.0 -0.05 10.5", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      {"12.0 0.05 10.0", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      {"0.0 20.0 10.0", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      {"10.0 0.05 10.5", 10, false, 0, " Error in Intensity file, check your instr parameter"},
      {"10.0 1e-5 1e30", 11, false, 0, " Error in Intensity file, check your instr parameter!"},
      // A header value that is not finite gives no count: refused, naming it
      // and the file.
      {"10.0 0.05 nan", 11, false, 0, " Not a finite number (xmax) in the header of the file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string path = temp_file(free_file(c.header, c.n));
    const Read r = read_path("FreeFormat", path);
    EXPECT_EQ(r.err, !c.ok);
    EXPECT_EQ(r.mess, std::string(c.mess) + (std::string(c.mess).ends_with(": ") ? path : ""));
    if (c.ok) {
      EXPECT_EQ(r.pat.npts, c.npts);
    }
  }
}

TEST(PatternFree, UnreadableLinesBeforeTheHeader) {
  auto file = [](int bad) {
    // The title line and the first line of free_file are unreadable too.
    std::string t = "title\n";
    for (int i = 2; i < bad; ++i) t += "no numbers here\n";
    return t + free_file("10.0 0.1 11.0", 11);
  };
  // The title line itself is the first unreadable header candidate.
  EXPECT_FALSE(read_text("FreeFormat", file(7)).err);
  const Read r = read_text("FreeFormat", file(8));
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error on Intensity file, check your instr parameter");
  // Comment lines do not count as attempts.
  std::string t = "! one\n";
  for (int i = 0; i < 20; ++i) t += "# comment\n";
  EXPECT_FALSE(read_text("FreeFormat", t + "10.0 0.1 11.0\n" + std::string(11 * 3, ' ') +
                                           "1 2 3 4 5 6 7 8 9 10 11\n")
                   .err);
}

TEST(PatternFree, TitleAndScatteringVariable) {
  // Columns 30 to 109 of the first line, comment or not.
  Read r = read_text("FreeFormat",
                     "# " + std::string(27, '-') + "Title text\n" + free_file("10 0.1 11", 11));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.title, "Title text");
  EXPECT_EQ(r.pat.scat_var, "2theta");
  r = read_text("FreeFormat", free_file("170.0 1.0 180.0", 11));
  EXPECT_EQ(r.pat.title, "");
  EXPECT_EQ(r.pat.scat_var, "2theta");
  r = read_text("FreeFormat", free_file("170.01 1.0 180.01", 11));
  EXPECT_EQ(r.pat.scat_var, "TOF");
  EXPECT_EQ(r.pat.radiation_kind, "unknown");
  // x(npts) may differ from the header's xmax by up to half a step.
  r = read_text("FreeFormat", free_file("10.0 0.1 11.04", 11));
  ASSERT_FALSE(r.err);
  EXPECT_FLOAT_EQ(r.pat.xmax, 11.04f);
  EXPECT_NEAR(r.pat.x[10], 11.0f, 1e-5f);
}

TEST(PatternFree, BankHeader) {
  std::string bank = "BANK" + std::string(" 1 12") + std::string(32, ' ') + "     " + " 1000.0 5.0";
  Read r = read_text("FreeFormat", "title\n" + bank + "\n1 2 3 4 5 6 7 8 9 10 11 12\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 12);
  EXPECT_FLOAT_EQ(r.pat.xmax, 1055.0f);
  // Unreadable numbers in a BANK header end the reader with an error.
  r = read_text("FreeFormat", "title\nBANK one twelve\n1 2 3\n");
  EXPECT_TRUE(r.err);
  EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter!");
}

// Repeat counts stand for as many values as they repeat, however few bytes
// they take; a list that holds fewer values than the header asks for, or
// whose repeats ask for far more than any pattern is given, is refused.
TEST(PatternFree, RepeatCountsStandForTheirValues) {
  struct Case {
    const char* data;
    int npts;
    float first, last;
  };
  const char* const head = "title\n10.0 0.01 20.0\n";
  const Case cases[] = {
      {"1001*5\n", 1001, 5.0f, 5.0f},
      {"1*1 999*5\n 9\n", 1001, 1.0f, 9.0f},
      {"1000*5\n", 0, 0.0f, 0.0f},
      {"1000*5 /\n7\n", 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const Read r = read_text("FreeFormat", head + std::string(c.data));
    if (c.npts == 0) {
      EXPECT_EQ(r.mess, " Error in Intensity file, check your instr parameter");
      continue;
    }
    ASSERT_FALSE(r.err) << r.mess;
    ASSERT_EQ(r.pat.npts, c.npts);
    EXPECT_FLOAT_EQ(r.pat.y[0], c.first);
    EXPECT_FLOAT_EQ(r.pat.y[500], 5.0f);
    EXPECT_FLOAT_EQ(r.pat.y[c.npts - 1], c.last);
    EXPECT_FLOAT_EQ(r.pat.x[c.npts - 1], 20.0f);
  }
  // Thirty bytes asking for 2^25 points are refused before anything is
  // allocated for them.
  const Read huge = read_text("FreeFormat", "title\n0 1 33554431\n33554432*5\n");
  EXPECT_EQ(huge.mess, " Error in Intensity file, check your instr parameter");
  EXPECT_TRUE(huge.pat.y.empty());
}

TEST(PatternFree, IntensitiesInAnyLayoutAndCountingVariances) {
  const Read r = read_text("FreeFormat", "t\n10 0.5 15\n1,2,3\n\n4 5\t6 7 8 9 10 11 extra text\n");
  ASSERT_FALSE(r.err) << r.mess;
  ASSERT_EQ(r.pat.npts, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_FLOAT_EQ(r.pat.y[i], i + 1.0f);
    EXPECT_FLOAT_EQ(r.pat.sigma[i], i + 1.0f);
    EXPECT_FLOAT_EQ(r.pat.x[i], 10.0f + 0.5f * i);
  }
}
