// Lines nobody writes on purpose (an empty field after the angle, null
// values, a slash, doubled signs, a sign or a point alone, numbers out of
// the real range, NaN) at the start, in the middle and at the end of a
// file, with LF and CRLF line ends, before and across the ends of the
// 64-byte pieces the block paths look at and of the pieces a file is read
// in: every reader with a block path reads them as its record-by-record
// reading does, and stores no value its file does not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "patterns/pattern_files.h"

namespace {

namespace dp = diffraction_patterns_mod;
namespace dd = diffraction_patterns_mod::detail;
using pattern_files::temp_file;

// What a read left: the error state, or the points and ranges bit for bit.
struct Reading {
  bool err = false;
  std::string mess;
  int npts = 0;
  std::vector<std::uint32_t> x, y, sigma;
  std::uint32_t xmin = 0, xmax = 0, step = 0, ymin = 0, ymax = 0;
  std::vector<float> yf, sf;  // y and sigma as values
};

std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

Reading reading_of(const dp::typebas& p) {
  Reading r;
  r.err = dp::err_diffpatt;
  r.mess = dp::err_diffpatt_mess;
  if (r.err) return r;
  r.npts = p.npts;
  for (int i = 0; i < p.npts; ++i) {
    r.x.push_back(bits(p.x[i]));
    r.y.push_back(bits(p.y[i]));
    r.sigma.push_back(bits(p.sigma[i]));
    r.yf.push_back(p.y[i]);
    r.sf.push_back(p.sigma[i]);
  }
  r.xmin = bits(p.xmin);
  r.xmax = bits(p.xmax);
  r.step = bits(p.step);
  r.ymin = bits(p.ymin);
  r.ymax = bits(p.ymax);
  return r;
}

// The file read by the reader of keyword ("ISIS": the multi-bank reader,
// one bank of room for bank_room points), by its usual paths or, with
// exact, record by record.
Reading read_file(const std::string& keyword, const std::string& path, bool exact, int bank_room) {
  dd::exact_reading = exact;
  Reading r;
  if (keyword == "ISIS") {
    std::vector<dp::typebas> pats(1);
    pats[0].npts = bank_room;
    dp::read_pattern_mult(path, pats, 1, "ISIS");
    r = reading_of(pats[0]);
  } else {
    dp::typebas p;
    dp::read_pattern_one(path, p, keyword);
    r = reading_of(p);
  }
  dd::exact_reading = false;
  return r;
}

void expect_same(const Reading& a, const Reading& b) {
  ASSERT_EQ(a.err, b.err) << a.mess << " / " << b.mess;
  ASSERT_EQ(a.mess, b.mess);
  ASSERT_EQ(a.npts, b.npts);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.sigma, b.sigma);
  EXPECT_EQ(a.xmin, b.xmin);
  EXPECT_EQ(a.xmax, b.xmax);
  EXPECT_EQ(a.step, b.step);
  EXPECT_EQ(a.ymin, b.ymin);
  EXPECT_EQ(a.ymax, b.ymax);
}

// The edge texts, each standing for the value (the count, the intensity)
// of one place of a file; those of a sweep are put at every place of a run
// of the middle whose bytes cross a 64-byte piece, the others at its start.
enum class Kind { empty, null, sign, nonfinite };
struct Edge {
  const char* text;
  Kind kind;
  bool sweep;
};
const Edge edges[] = {
    {"", Kind::empty, true},          {",,", Kind::null, true},
    {"2*", Kind::null, true},         {"/", Kind::null, true},
    {"--5", Kind::sign, true},        {"-+5", Kind::sign, false},
    {".-5", Kind::sign, false},       {"-.-5", Kind::sign, false},
    {"--0", Kind::sign, false},       {"-inf", Kind::nonfinite, true},
    {"1e39", Kind::nonfinite, false}, {"-1e39", Kind::nonfinite, false},
    {"nan", Kind::nonfinite, false},  {".", Kind::sign, false},
    {"+.", Kind::sign, false},        {"-.", Kind::sign, false},
};

// A reader with a block path and its files: per_line values a data line,
// line(i) the text of data line i (its values from i * per_line on) with
// the value at column `col` replaced by `edge` when edge is given.
struct Reader {
  const char* name;
  const char* keyword;
  const char* file;
  int per_line;
  std::function<std::string(int lines, const std::string& eol)> head;
  std::function<std::string(int i, int col, const std::string* edge)> line;
  std::string tail;
  // What a value the file leaves out (a null) gives: y, and sigma unless NaN.
  float zero_y, zero_sigma;
  // An empty count ends the data (SOCABIM with a separator); otherwise the
  // reader refuses the line (refused) or the line gives no point (neither).
  bool empty_ends, empty_refused;
  // The message of a value that is no number ("" for the end of the data).
  std::string bad_mess;
  // The field a value that is not finite is named by in the refusal, with
  // its bank in a multi-bank file.
  std::string field = "intensity";
  const char* bank = "";
};

int count_of(int k) { return 100 + (k * 7919) % 90000; }

std::string socabim_line(char sep, int i, const std::string* edge) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%.3f", 10.0 + 0.02 * i);
  const std::string s = sep ? std::string(1, sep) : std::string(" ");
  return angle + s + (edge ? *edge : std::to_string(count_of(i)));
}

Reader socabim(char sep, const char* name) {
  return {name,
          "SOCABIM",
          "e.uxd",
          1,
          [](int, const std::string& eol) {
            return "_2THETA=10.0" + eol + "_STEPSIZE=0.02" + eol + "_2THETACOUNTS" + eol;
          },
          [sep](int i, int, const std::string* edge) { return socabim_line(sep, i, edge); },
          "",
          0.0f,
          1.0f,
          sep != 0,
          false,
          ""};
}

// Values of a list, col among per of a line.
std::string list_line(int i, int per, int col, const std::string* edge, const char* sep = " ") {
  std::string l;
  for (int k = 0; k < per; ++k) {
    if (k) l += sep;
    l += (edge && k == col) ? *edge : std::to_string(count_of(i * per + k));
  }
  return l;
}

std::vector<Reader> readers() {
  std::vector<Reader> r = {socabim('\t', "SOCABIM tab"), socabim(';', "SOCABIM semicolon"),
                           socabim(',', "SOCABIM comma"), socabim(0, "SOCABIM blank")};
  // Without a separator a line of the angle alone gives no count.
  r.back().empty_ends = false;
  r.push_back(
      {"multi-bank", "ISIS", "e.dat", 1,
       [](int, const std::string& eol) { return "t" + eol + "fac_y 1.0" + eol + "BANK 1" + eol; },
       [](int i, int, const std::string* edge) {
         char x[32];
         std::snprintf(x, sizeof x, "%.2f", 1000.0 + 0.5 * i);
         if (edge && edge->empty()) return std::string(x);
         return std::string(x) + " " + (edge ? *edge : std::to_string(count_of(i))) + " 1.5";
       },
       "", 0.1f, 1.0f, false, true, " Error reading an ISIS profile DATA file", "intensity",
       " of bank 1"});
  // The edge as the deviation beside an intensity below 0.1, which the
  // reader raises to 0.1 with the variance of the scale: a deviation that
  // is not finite is refused all the same.
  r.push_back(
      {"multi-bank deviations", "ISIS", "e.dat", 1,
       [](int, const std::string& eol) { return "t" + eol + "fac_y 1.0" + eol + "BANK 1" + eol; },
       [](int i, int, const std::string* edge) {
         char x[32];
         std::snprintf(x, sizeof x, "%.2f 0.05 ", 1000.0 + 0.5 * i);
         return std::string(x) + (edge ? *edge : std::to_string(count_of(i)));
       },
       "", 0.1f, 1.0f, false, true, " Error reading an ISIS profile DATA file", "sigma",
       " of bank 1"});
  r.push_back({"free format", "FreeFormat", "e.dat", 8,
               [](int lines, const std::string& eol) {
                 char h[64];
                 std::snprintf(h, sizeof h, "10.00 0.01 %.2f", 10.0 + 0.01 * (8 * lines - 1));
                 return "t" + eol + h + eol;
               },
               [](int i, int col, const std::string* edge) {
                 return list_line(i, 8, col, edge, i % 3 ? " " : ", ");
               },
               "", 0.0f, 0.0f, false, false,
               " Error in Intensity file, check your instr parameter"});
  // Its deviations follow the intensities: the reader below adds them.
  r.push_back({"G41", "G41", "e.dat", 12,
               [](int lines, const std::string& eol) {
                 char h[160];
                 std::snprintf(h, sizeof h, "%6d %10.3f%10.3f%5d%10.1f%10.1f%s%10.4f%10.4f%10.4f",
                               12 * lines, 300.0, 300.0, 1, 1000.0, 1000.0, eol.c_str(), 10.0, 0.01,
                               10.0 + 0.01 * (12 * lines - 1));
                 return "g" + eol + "2" + eol + "3" + eol + h + eol;
               },
               [](int i, int col, const std::string* edge) { return list_line(i, 12, col, edge); },
               "", 1.0e-4f, -1.0f, false, false,
               " Error in Intensity file, check your instr parameter!"});
  r.push_back({"XRDML", "PANALYTICAL", "e.xrdml", 8,
               [](int, const std::string& eol) {
                 return "<xrdMeasurements><scan><dataPoints>" + eol +
                        "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>10</startPosition>"
                        "<endPosition>20</endPosition></positions>" +
                        eol + "<counts unit=\"counts\">";
               },
               [](int i, int col, const std::string* edge) { return list_line(i, 8, col, edge); },
               "</counts></dataPoints></scan></xrdMeasurements>", 0.0f, 1.0f, false, false,
               " Error reading a profile XRDML-DATA file: end of file"});
  return r;
}

// The file of `lines` data lines with the edge at line at, column col.
std::string file_text(const Reader& r, int lines, int at, int col, const Edge& e,
                      const std::string& eol) {
  std::string t = r.head(lines, eol);
  const std::string edge = e.text;
  for (int i = 0; i < lines; ++i) t += r.line(i, col, i == at ? &edge : nullptr) + eol;
  if (r.keyword == std::string("G41"))
    for (int i = 0; i < lines; ++i) t += list_line(i, 12, -1, nullptr) + eol;
  return t + r.tail;
}

// What the reader must give for the edge at value k of n values, besides
// what its record-by-record reading gives.
void expect_no_value_invented(const Reader& r, const Edge& e, int k, int n, const Reading& got,
                              const std::string& path) {
  // The data end at the value: no value is made up for it (and a file of
  // no value is no pattern).
  const auto data_end_there = [&] {
    if (k == 0) {
      EXPECT_TRUE(got.err);
    } else {
      ASSERT_FALSE(got.err) << got.mess;
      EXPECT_EQ(got.npts, k);
    }
  };
  switch (e.kind) {
    case Kind::empty:
      if (r.empty_refused) {
        EXPECT_EQ(got.mess, r.bad_mess);
      } else if (r.empty_ends) {
        data_end_there();
      } else {
        ASSERT_FALSE(got.err) << got.mess;
        EXPECT_EQ(got.npts, n - 1);
        if (k < n - 1) EXPECT_EQ(got.yf[k], static_cast<float>(count_of(k + 1)));
      }
      break;
    case Kind::null:
      ASSERT_FALSE(got.err) << got.mess;
      ASSERT_GT(got.npts, k);
      EXPECT_EQ(got.yf[k], r.zero_y);
      if (r.zero_sigma >= 0.0f) EXPECT_EQ(got.sf[k], r.zero_sigma);
      if (std::string(e.text) == "2*" && k + 1 < got.npts && r.per_line > 1)
        EXPECT_EQ(got.yf[k + 1], r.zero_y);
      break;
    case Kind::sign:
      if (r.bad_mess.empty())
        data_end_there();
      else
        EXPECT_EQ(got.mess, r.bad_mess);
      break;
    case Kind::nonfinite:
      EXPECT_EQ(got.mess, " Not a finite number (" + r.field + " of point " +
                              std::to_string(k + 1) + r.bank + ") in the file: " + path);
      break;
  }
}

}  // namespace

TEST(PatternEdgeLines, EveryPlaceReadsAsRecordByRecordAndInventsNothing) {
  constexpr int lines = 40;
  for (const Reader& r : readers()) {
    for (const Edge& e : edges) {
      // An empty field is a field after a separator; the list readers
      // pass over empty lines.
      if (e.kind == Kind::empty && r.per_line > 1) continue;
      for (const std::string eol : {"\n", "\r\n"}) {
        // The first and the last value, and a run of the middle over more
        // than 64 bytes (or one place of it).
        const int n = lines * r.per_line, mid = n / 2 + r.per_line / 2;
        std::vector<int> places = {0, n - 1};
        for (int k = mid; k < mid + (e.sweep ? (r.per_line == 1 ? 8 : 16) : 1); ++k)
          places.push_back(k);
        for (const int k : places) {
          const int at = k / r.per_line, col = k % r.per_line;
          // A comma in the first line of a file without separators makes
          // the comma its separator.
          if (at == 0 && std::string(r.name) == "SOCABIM blank" &&
              std::strchr(e.text, ',') != nullptr)
            continue;
          SCOPED_TRACE(std::string(r.name) + " edge \"" + e.text + "\" at line " +
                       std::to_string(at) + " column " + std::to_string(col) +
                       (eol.size() == 2 ? " CRLF" : " LF"));
          const std::string path = temp_file(file_text(r, lines, at, col, e, eol), r.file);
          const Reading fast = read_file(r.keyword, path, false, lines + 8);
          const Reading exact = read_file(r.keyword, path, true, lines + 8);
          expect_same(fast, exact);
          expect_no_value_invented(r, e, k, n, fast, path);
        }
      }
    }
  }
}

// The same lines where a file's first piece ends (a megabyte): the block
// paths hand the line that crosses it to the record-by-record reading.
TEST(PatternEdgeLines, AcrossTheEndOfAPieceOfTheFile) {
  for (const Reader& r : readers()) {
    // G41 is read as the free format is, and the separators of UXD files
    // by the same block path.
    if (r.keyword == std::string("G41") ||
        (r.keyword == std::string("SOCABIM") && r.name != std::string("SOCABIM tab")))
      continue;
    const int bytes_a_line = static_cast<int>(r.line(1, 0, nullptr).size()) + 1;
    const int lines = (1 << 20) / bytes_a_line + 64;
    // One edge a reader: the others cross the piece's end in the same way.
    const Edge& e = edges[r.per_line > 1 ? (r.keyword == std::string("FreeFormat") ? 2 : 4)
                                         : (r.keyword == std::string("ISIS") ? 9 : 0)];
    {
      for (const std::string eol : {"\n", "\r\n"}) {
        const std::string head = r.head(lines, eol);
        // The line that holds the piece's end.
        int at = 0;
        std::size_t size = head.size();
        while (size + r.line(at, 0, nullptr).size() + eol.size() <= (1u << 20)) {
          size += r.line(at, 0, nullptr).size() + eol.size();
          ++at;
        }
        SCOPED_TRACE(std::string(r.name) + " edge \"" + e.text + "\" at line " +
                     std::to_string(at) + (eol.size() == 2 ? " CRLF" : " LF"));
        const std::string path = temp_file(file_text(r, lines, at, 0, e, eol), r.file);
        const Reading fast = read_file(r.keyword, path, false, lines + 8);
        const Reading exact = read_file(r.keyword, path, true, lines + 8);
        expect_same(fast, exact);
        expect_no_value_invented(r, e, at * r.per_line, lines * r.per_line, fast, path);
      }
    }
  }
}
