// The title every reader keeps is the whole characters of its field: a
// character that straddles the field's start or its end is left out, so that
// the title stays UTF-8 and shows what the file holds, from whichever column
// the field starts. One table over the readers that keep a title, each file
// of its own format made from a fixture with its title line replaced.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"
#include "profiles/tvar_format_files.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "utilities/fortran_io.h"
#include "utilities/text_model.h"

namespace g = tvar_param_global;
namespace dp = diffraction_patterns_mod;
namespace ff = tvar_format_files;
namespace fs = std::filesystem;

namespace {

// A line put together from characters whose bytes the test knows.
struct Line {
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> at;  // each character's bytes

  void add(const std::string& c) {
    at.emplace_back(bytes.size(), bytes.size() + c.size());
    bytes += c;
  }
  void add_ascii(const std::string& s) {
    for (char c : s) add(std::string(1, c));
  }
  // The characters that lie wholly in the bytes [lo, hi).
  std::string inside(std::size_t lo, std::size_t hi) const {
    std::string out;
    for (const auto& [b, e] : at)
      if (b >= lo && e <= hi) out += bytes.substr(b, e - b);
    return out;
  }
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture's text with its line that begins with `key` (its first line
// when `key` is empty) replaced by `line`.
std::string with_line(const std::string& fixture, const std::string& key, const std::string& line) {
  const std::string text = read_file(fixture);
  std::size_t at = 0;
  if (!key.empty()) {
    at = text.find("\n" + key);
    if (at == std::string::npos) return {};
    ++at;
  }
  const std::size_t end = text.find('\n', at);
  return text.substr(0, at) + line + text.substr(end);
}

struct Reader {
  const char* name;
  std::string fixture;      // below the fixtures' folder
  std::string key;          // the title line begins with it ("" for the first line)
  std::string head;         // what the title line holds before our text
  std::string tail;         // and after it
  std::size_t first, last;  // the title's field: columns of the title line
  // Reads the file of the given text (the title line's bytes, for the raw
  // file its name's) and gives the title kept; "" with a failure noted.
  std::function<std::string(const fs::path& dir, const std::string& line, const Reader&)> read;
};

std::string fixture(const std::string& name) { return std::string(TESSIVAR_FIXTURES) + "/" + name; }

fs::path write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string by_dispatch(const char* keyword, const char* file, const fs::path& dir,
                        const std::string& line, const Reader& r) {
  const fs::path p = write(dir / file, with_line(fixture(r.fixture), r.key, line));
  dp::typebas pat;
  dp::read_pattern_one(p.string(), pat, keyword);
  EXPECT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  return pat.title;
}

template <const char* Keyword, const char* File>
std::string dispatch(const fs::path& dir, const std::string& line, const Reader& r) {
  return by_dispatch(Keyword, File, dir, line, r);
}

constexpr char kFree[] = "FreeFormat", kD1a[] = "D1A", kD1b[] = "D1B", kDmc[] = "DMC",
               kG41[] = "G41", kNls[] = "NLS", kGsas[] = "GSAS", kPan[] = "PANALYTICAL",
               kTime[] = "TIMEVARIABLE", kXy[] = "XYSIGMA";
constexpr char kDat[] = "t.dat", kGsa[] = "t.gsa", kCsv[] = "t.csv", kJcp[] = "t.jcp",
               kUdf[] = "t.udf";

std::string isis(const fs::path& dir, const std::string& line, const Reader& r) {
  const fs::path p = write(dir / "t.dat", with_line(fixture(r.fixture), r.key, line));
  std::vector<dp::typebas> pats(2);
  for (dp::typebas& b : pats) b.npts = 100;
  dp::read_pattern_mult(p.string(), pats, 2, "ISIS");
  EXPECT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
  return pats[1].title;
}

std::string prf(const fs::path& dir, const std::string& line, const Reader& r) {
  const fs::path p = write(dir / "t.prf", with_line(fixture(r.fixture), r.key, line));
  g::typebas bas;
  g::typeadd add;
  int ierr = -1;
  std::string message;
  ff::read_format_prf(p.string(), bas, add, ierr, message);
  EXPECT_EQ(ierr, 0) << message;
  return bas.title;
}

// The raw file's titles name the file: the title line is its name.
std::string raw(const fs::path& dir, const std::string& line, const Reader& r) {
  const std::string name = line.substr(r.head.size());
  const fs::path p = write(dir / name, read_file(fixture(r.fixture)));
  int ndet = 0, nperfiles = 0, ierr = -1;
  std::string message;
  ff::read_format_rawdata_3t2(p.string(), ndet, nperfiles, ierr, message);
  EXPECT_EQ(ierr, 0) << message;
  fs::remove(p);
  return g::ProfileBas[1].title;
}

const std::string kDetector = "Detector No. " + fortran_io::edit_i(1, 6) + " of ";

const Reader kReaders[] = {
    // The free format's title: columns 30 to 109 of the first line, a
    // comment here.
    {"free format", "patterns/free.dat", "", "!", "", 30, 109, dispatch<kFree, kDat>},
    {"D1A", "patterns/d1a.dat", "", "T", "", 1, 80, dispatch<kD1a, kDat>},
    // The first free-format item of the line, quoted.
    {"D1B", "patterns/d1b.dat", "", "'", "'", 2, 81, dispatch<kD1b, kDat>},
    {"DMC", "patterns/dmc.dat", "", "T", "", 1, 80, dispatch<kDmc, kDat>},
    {"G41", "patterns/g41.dat", "", "T", "", 1, 80, dispatch<kG41, kDat>},
    // The comment line without its leading blanks.
    {"NLS", "patterns/nls.dat", "", "  !", "", 3, 82, dispatch<kNls, kDat>},
    {"GSAS", "patterns/gsas_std.gsa", "", "T", "", 1, 80, dispatch<kGsas, kGsa>},
    {"multi-bank", "patterns/multibank.dat", "", "T", "", 1, 80, isis},
    // Columns 8 to 87 of the "Title 1" line.
    {"CSV", "patterns/scan.csv", "Title 1", "Title 1,", "", 8, 87, dispatch<kPan, kCsv>},
    {"JCP", "patterns/scan.jcp", "", "##TITLE= ", "", 1, 80, dispatch<kPan, kJcp>},
    {"UDF", "patterns/scan.udf", "", "SampleIdent,", " ,/", 1, 80, dispatch<kPan, kUdf>},
    {"time-variable", "patterns/timevar.dat", "", "T", "", 1, 80, dispatch<kTime, kDat>},
    {"XYSIGMA", "patterns/xysigma.dat", "", "T", "", 1, 80, dispatch<kXy, kDat>},
    {"profile file", "prf/column_plus3.prf", "", "T", "", 1, 80, prf},
    {"raw multidetector", "raw/raw50.3t2", "", kDetector, ".3t2", 1, 80, raw},
};

// The title line of a reader with the field's start at byte `s` of a
// character of `letter` and its last byte at byte `e` of one. Before the
// field, where the line leaves room, ASCII filler; in it, the letters and
// filler; past it, two letters more.
Line title_line(const Reader& r, const std::string& letter, std::size_t s, std::size_t e) {
  Line l;
  l.add_ascii(r.head);
  const std::size_t lo = r.first - 1, n = letter.size();
  if (lo > r.head.size()) l.add_ascii(std::string(lo - s - r.head.size(), 'p'));
  l.add(letter);
  l.add(letter);
  const std::size_t end_letter = r.last - 1 - e;  // where the letter at the end begins
  while (l.bytes.size() + n <= end_letter) l.add(letter);
  l.add_ascii(std::string(end_letter - l.bytes.size(), 'q'));
  l.add(letter);
  l.add(letter);
  l.add_ascii(r.tail);
  return l;
}

}  // namespace

TEST(TitleFields, EveryReaderKeepsTheWholeCharactersOfItsField) {
  g::PathSep = "/";
  const fs::path dir =
      fs::path(temp_folder::base()) /
      ("tessivar-titles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + std::to_string(static_cast<long>(getpid())));
  fs::create_directories(dir);
  const std::string letters[] = {"\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"};
  int cases = 0, straddled_start = 0, straddled_end = 0;
  for (const Reader& r : kReaders)
    for (const std::string& letter : letters) {
      // Only a field with room before it can start inside a character.
      const std::size_t starts = r.first - 1 > r.head.size() ? letter.size() : 1;
      for (std::size_t s = 0; s < starts; ++s)
        for (std::size_t e = 0; e < letter.size(); ++e, ++cases) {
          const Line line = title_line(r, letter, s, e);
          SCOPED_TRACE(std::string(r.name) + ", a character of " + std::to_string(letter.size()) +
                       " bytes, the field starting at its byte " + std::to_string(s) +
                       " and ending at its byte " + std::to_string(e));
          const std::string want = line.inside(r.first - 1, r.last);
          const std::string got = r.read(dir, line.bytes, r);
          EXPECT_TRUE(text_model::is_utf8(got)) << got;
          EXPECT_EQ(got, want);
          straddled_start += s > 0;
          straddled_end += e + 1 < letter.size();
        }
    }
  // 15 readers; the free format's start at every byte of each character.
  EXPECT_EQ(cases, 14 * 9 + 29);
  EXPECT_EQ(straddled_start, 1 * 2 + 2 * 3 + 3 * 4);
  EXPECT_EQ(straddled_end, 14 * (1 + 2 + 3) + 1 * 2 + 2 * 3 + 3 * 4);
  fs::remove_all(dir);
}

// The titles people write, as the first line of a free-format file: the
// title is what columns 30 to 109 hold, less a character that straddles
// column 30.
TEST(TitleFields, FreeFormatTitlesOfSeveralScripts) {
  struct Case {
    std::string line, title;
  };
  std::string angstroms = "! ";
  for (int k = 0; k < 60; ++k) angstroms += "\u00C5";
  std::string whole;
  for (int k = 0; k < 39; ++k) whole += "\u00C5";  // bytes 31 to 108
  const Case cases[] = {
      {"! Probe ZnO Nanopulver, Gr\u00F6\u00DFe \u00D8 50 nm, Cu K\u03B1",
       "e \u00D8 50 nm, Cu K\u03B1"},
      {"! \u77F3\u82F1\u306E\u6E2C\u5B9A \u8A66\u6599 12 \u2014 "
       "\u77F3\u82F1\u6A19\u6E96\u8A66\u6599\u306E\u6E2C\u5B9A",
       " \u77F3\u82F1\u6A19\u6E96\u8A66\u6599\u306E\u6E2C\u5B9A"},
      {angstroms, whole},
  };
  const fs::path dir = fs::path(temp_folder::base()) /
                       ("tessivar-titles-" + std::to_string(static_cast<long>(getpid())));
  fs::create_directories(dir);
  for (const Case& c : cases) {
    const fs::path p = write(dir / "t.dat", c.line + "\n10 0.1 11\n1 2 3 4 5 6 7 8 9 10 11\n");
    dp::typebas pat;
    dp::read_pattern_one(p.string(), pat, "FreeFormat");
    ASSERT_FALSE(dp::err_diffpatt) << dp::err_diffpatt_mess;
    EXPECT_EQ(pat.title, c.title);
  }
  fs::remove_all(dir);
}
