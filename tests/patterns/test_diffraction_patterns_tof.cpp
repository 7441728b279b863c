// Time-of-flight readers: GSAS banks and multi-bank files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// A GSAS file whose bank line is `bank`, followed by n STD pairs.
std::string gsas_std(const std::string& bank, int n, const std::string& title = "GSAS title\n") {
  std::string t = title + bank + "\n";
  for (int i = 0; i < n; ++i) {
    char b[16];
    std::snprintf(b, sizeof b, "%2d%6d", 1, 500 + i);
    t += b;
    if (i % 10 == 9 || i == n - 1) t += "\n";
  }
  return t;
}

}  // namespace

TEST(PatternGsas, BankLineAndDataTypes) {
  Read r = read_text("GSAS", gsas_std("BANK 1 1000 100 CONST 1000.0 5.0 0 0 STD", 1000));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.npts, 1000);
  EXPECT_FLOAT_EQ(r.pat.xmin, 10.0f);
  EXPECT_FLOAT_EQ(r.pat.step, 0.05f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 59.95f);
  EXPECT_TRUE(r.pat.constant_step);
  EXPECT_FLOAT_EQ(r.pat.y[999], 1499.0f);
  // Without the ninth word the data are STD; the bank line may be the first line.
  r = read_text("GSAS", gsas_std("BANK 1 20 2 CONST 1000.0 5.0 0 0", 20, ""));
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_EQ(r.pat.title, "BANK 1 20 2 CONST 1000.0 5.0 0 0");
  EXPECT_EQ(r.pat.radiation_kind, "neutrons_cw");
  EXPECT_EQ(r.pat.scat_var, "2theta");
  // ESD data: five (intensity, deviation) pairs a line, deviations squared.
  r = read_text(
      "GSAS",
      "t\nBANK 1 5 1 CONST 100.0 2.0 0 0 ESD\n"
      "   100.0     4.0   200.0     5.0   300.0     6.0   400.0     7.0   500.0     8.0\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.sigma[4], 64.0f);
  EXPECT_FLOAT_EQ(r.pat.x[4], 1.08f);
  // ALT with CONST binning: times scaled by 1/32, coefficients as given.
  r = read_text(
      "GSAS", "t\nBANK 1 2 1 CONST 100.0 1.0 0 0 ALT\n    3200 1.0000.1000    3232 2.0000.2000\n");
  ASSERT_FALSE(r.err) << r.mess;
  EXPECT_FLOAT_EQ(r.pat.x[1], 101.0f);
  EXPECT_FLOAT_EQ(r.pat.sigma[1], 0.04f);
  EXPECT_FLOAT_EQ(r.pat.xmin, 100.0f);
  EXPECT_FLOAT_EQ(r.pat.xmax, 101.0f);
}

TEST(PatternGsas, RefusedBanksAndData) {
  struct Case {
    const char* text;
    const char* mess;
  };
  const Case cases[] = {
      {"a\nb\nc\nd\ne\nf\ng\nBANK 1 2 1 CONST 1 1 0 0 STD\n",
       " => Error in the input GSAS-file: BANK not found!"},
      {"a\nb\n", " => Error in the input GSAS-file: BANK not found!"},
      {"t\nBANK 1 0 1 CONST 1 1 0 0 STD\n",
       " Error in Intensity file, check your instr parameter!"},
      {"t\nBANK 1 many 1 CONST 1 1 0 0 STD\n",
       " Error in Intensity file, check your instr parameter!"},
      {"t\nBANK 1 2 1 RALF 1 1 0 0 STD\n 1   100 1   200\n",
       " => Only BINTYP=CONST is allowed for ESD data"},
      {"t\nBANK 1 2 1 LOG6 1 1 0 0 ALT\n",
       " =>  Only BINTYP=RALF or CONST is allowed for ALT data"},
      // An unknown data type, or one in lower case, is refused instead of
      // giving a pattern of zeros.
      {"t\nBANK 1 2 1 CONST 1 1 0 0 XYZ\n 1   100 1   200\n",
       " => Unknown GSAS data type: only STD, ESD and ALT data are read"},
      {"t\nBANK 1 2 1 CONST 1 1 0 0 std\n 1   100 1   200\n",
       " => Unknown GSAS data type: only STD, ESD and ALT data are read"},
      // Data that end early or are not numbers.
      {"t\nBANK 1 20 1 CONST 1 1 0 0 STD\n 1   100 1   200\n",
       " Error in Intensity file, check your instr parameter!"},
      {"t\nBANK 1 2 1 CONST 1 1 0 0 STD\n 1   100 1  x200\n",
       " Error in Intensity file, check your instr parameter!"},
      {"t\nBANK 1 3 1 CONST 1 1 0 0 ESD\n   100.0     4.0\n",
       " Error in Intensity file, check your instr parameter!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = read_text("GSAS", c.text);
    EXPECT_TRUE(r.err);
    EXPECT_EQ(r.mess, c.mess);
  }
}

TEST(PatternMultiBank, BanksScaleAndVariances) {
  std::vector<dp::typebas> pats(2);
  pats[0].npts = 10;
  pats[1].npts = 10;
  dp::read_pattern_mult(fixture("multibank.dat"), pats, 2, "isis");
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  EXPECT_EQ(pats[0].npts, 5);
  EXPECT_EQ(pats[1].npts, 4);
  EXPECT_EQ(pats[1].title, "Multi-bank test file");
  EXPECT_EQ(pats[1].instrument_text, " 14  - isis");
  EXPECT_EQ(pats[0].scat_var, "TOF");
  EXPECT_FLOAT_EQ(pats[0].y[0], 20.0f);  // fac_y 1.0: not scaled
  EXPECT_FLOAT_EQ(pats[0].sigma[0], 4.0f);
  EXPECT_FLOAT_EQ(pats[0].step, 10.0f);
  EXPECT_FLOAT_EQ(pats[1].xmax, 2060.0f);
  EXPECT_FLOAT_EQ(pats[1].sigma[2], 42.0f);  // no deviations: sigma = y
  EXPECT_EQ(pats[0].file_name, fixture("multibank.dat"));
}

TEST(PatternMultiBank, RefusedFilesAndRecordLimits) {
  auto run = [](const std::string& text, int npat, int npts) {
    std::vector<dp::typebas> pats(static_cast<std::size_t>(npat < 1 ? 1 : npat));
    for (auto& p : pats) p.npts = npts;
    dp::read_pattern_mult(temp_file(text), pats, npat, "ISIS");
    return std::pair(dp::err_diffpatt, dp::err_diffpatt_mess);
  };
  const std::string three = "t\nBANK 1\n1 2 3\nBANK 2\n1 2 3\nBANK 3\n1 2 3\n";
  EXPECT_EQ(run(three, 2, 5).second, " Error in Intensity file, wrong number of patterns !");
  EXPECT_EQ(run(three, 0, 5).second, " Error in Intensity file, wrong number of patterns !");
  // A bank longer than its record is refused, not stored past it.
  EXPECT_EQ(run("t\nBANK 1\n1 2 3\n2 3 4\n3 4 5\n", 1, 2).second,
            " Error in Intensity file, a bank holds more points than its pattern !");
  EXPECT_EQ(run("t\nBANK 1\n1 2 3\n", 1, 0).second,
            " Attempt to allocate Diffraction_Pattern with 0-dimension");
  EXPECT_EQ(run("t\nBANK 1\n1 two 3\n", 1, 5).second, " Error reading an ISIS profile DATA file");
  EXPECT_EQ(run("t\nno banks\n", 1, 5).second, " Error reading an ISIS profile DATA file");
  // A zero line ends a bank; a bank line right after it ends the next one at once.
  std::vector<dp::typebas> pats(2);
  pats[0].npts = pats[1].npts = 5;
  dp::read_pattern_mult(temp_file("t\nBANK 1\n1 2 3\n2 3 4\n0 0 0\nBANK 2\n5 6 7\n"), pats, 2,
                        "ISIS");
  ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  EXPECT_EQ(pats[0].npts, 2);
  EXPECT_EQ(pats[1].npts, 1);
  // Other modes read nothing.
  std::vector<dp::typebas> g(1);
  dp::read_pattern_mult(fixture("multibank.dat"), g, 1, "gsas");
  EXPECT_FALSE(dp::err_diffpatt);
  EXPECT_EQ(g[0].npts, 0);
  EXPECT_EQ(g[0].file_name, fixture("multibank.dat"));
  dp::read_pattern_mult(fixture("multibank.dat"), g, 1, "ISISX");
  EXPECT_EQ(dp::err_diffpatt_mess, "Invalid Mode");
  dp::read_pattern_mult(own_folder() + "/tv_none.dat", g, 1, "ISIS");
  EXPECT_EQ(dp::err_diffpatt_mess, " The file " + own_folder() + "/tv_none.dat doesn't exist");
}

// Multi-bank files of many lines, the usual "x y sigma" lines among lines
// of every other form, read as they are and with every line ended by
// "\r\n", which the reader takes line by line: the same banks, bit for bit,
// and the same errors. One file spans more than one piece of the unit.
TEST(PatternMultiBank, LinesReadAtOnceMatchLineByLine) {
  std::mt19937 gen(29);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const char* const odd[] = {"! detector gap",
                             "# BANK of comments",
                             "  -12.5 3.0 1.0",
                             "1.5E+02 7.0 2.0",
                             "1 2 3 4",
                             "  1000.0\t20.5\t4.5",
                             "123456789.5 1.0 1.0",
                             "1 2",
                             "0 0 0",
                             "1,2,3",
                             "   BANK 9 in a line?",
                             "1.2.3 4 5"};
  auto file = [&](int banks, int lines, std::vector<int>& sizes) {
    std::vector<std::string> l = {"Multi-bank test", "fac_y 2.5"};
    sizes.assign(static_cast<std::size_t>(banks), 0);
    char b[96];
    for (int k = 0; k < banks; ++k) {
      l.push_back(std::string(static_cast<std::size_t>(pick(3)), ' ') + "BANK " +
                  std::to_string(k + 1));
      for (int i = 0; i < lines; ++i) {
        if (pick(400) == 0) {
          l.emplace_back(odd[pick(static_cast<int>(std::size(odd)))]);
          continue;
        }
        const int w = 8 + pick(4);
        std::snprintf(b, sizeof b, "%*.*f%s%9.2f %7.3f", w, pick(4), 100.0 + 7.3 * i,
                      pick(8) == 0 ? "\t" : " ", pick(100000) / 100.0, pick(3000) / 10.0);
        l.emplace_back(b);
        ++sizes[static_cast<std::size_t>(k)];
      }
    }
    return l;
  };
  auto join = [](const std::vector<std::string>& l, const std::vector<bool>& crlf) {
    std::string t;
    for (std::size_t i = 0; i < l.size(); ++i) t += l[i] + (crlf[i] ? "\r\n" : "\n");
    return t;
  };
  struct Banks {
    std::vector<dp::typebas> pats;
    bool err;
    std::string mess;
  };
  auto read = [](const std::string& path, const std::vector<int>& room) {
    Banks r;
    r.pats.resize(room.size());
    for (std::size_t k = 0; k < room.size(); ++k) r.pats[k].npts = room[k];
    dp::read_pattern_mult(path, r.pats, static_cast<int>(room.size()), "ISIS");
    r.err = dp::err_diffpatt;
    r.mess = dp::err_diffpatt_mess;
    return r;
  };
  auto bits = [](const std::vector<float>& v, int n) {
    std::vector<std::uint32_t> b(static_cast<std::size_t>(n));
    std::memcpy(b.data(), v.data(), b.size() * sizeof(float));
    return b;
  };
  int read_whole = 0;
  for (int c = 0; c < 24; ++c) {
    SCOPED_TRACE(c);
    const int banks = 1 + pick(3);
    std::vector<int> sizes;
    const std::vector<std::string> lines = file(banks, c == 0 ? 40000 : 100 + pick(900), sizes);
    std::vector<bool> crlf(lines.size(), false), all(lines.size(), true);
    if (c % 3 == 1)
      for (int i = 0; i < 3; ++i)
        crlf[static_cast<std::size_t>(pick(static_cast<int>(lines.size())))] = true;
    // Room for each bank's lines, or now and then fewer.
    std::vector<int> room(sizes.begin(), sizes.end());
    for (int& r : room) r += c % 5 == 4 ? -3 : 5;
    const std::string path = temp_file(join(lines, crlf), "banks.dat");
    const Banks a = read(path, room);
    temp_file(join(lines, all), "banks.dat");
    const Banks b = read(path, room);
    ASSERT_EQ(a.err, b.err) << a.mess << " / " << b.mess;
    ASSERT_EQ(a.mess, b.mess);
    if (a.err) continue;
    ++read_whole;
    for (std::size_t k = 0; k < a.pats.size(); ++k) {
      const dp::typebas &p = a.pats[k], &q = b.pats[k];
      ASSERT_EQ(p.npts, q.npts) << k;
      EXPECT_EQ(bits(p.x, p.npts), bits(q.x, q.npts));
      EXPECT_EQ(bits(p.y, p.npts), bits(q.y, q.npts));
      EXPECT_EQ(bits(p.sigma, p.npts), bits(q.sigma, q.npts));
      EXPECT_EQ(p.step, q.step);
      EXPECT_EQ(p.ymin, q.ymin);
      EXPECT_EQ(p.ymax, q.ymax);
    }
  }
  // Most files read whole (the others stop at a line of another form).
  EXPECT_GE(read_whole, 8);
}
