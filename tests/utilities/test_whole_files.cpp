// Whole files: saves that replace a file all or nothing without following
// links, and reads that take regular files only, up to a bound.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "utilities/whole_files.h"

namespace wf = whole_files;
namespace fs = std::filesystem;

namespace {

class WholeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tessivar-whole-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void spit(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Only the file itself stands in the folder: no new file left beside it.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path dir_;
};

// Ends the test program if a pipe is waited on: a hang fails the run, it
// does not stop the suite.
struct Watchdog {
  Watchdog() { alarm(20); }
  ~Watchdog() { alarm(0); }
};

// Runs `save` under a file-size limit of `bytes`, as a full disk stops a
// write part-way (the limit holds for root as well).
template <class F>
wf::save_status with_size_limit(rlim_t bytes, F save) {
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
  const wf::save_status s = save();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  return s;
}

}  // namespace

TEST_F(WholeFiles, LinksAreReplacedAndTheirTargetsNeverWritten) {
  fs::create_directory(dir_ / "chosen");
  fs::create_directory(dir_ / "elsewhere");
  const fs::path target = dir_ / "elsewhere" / "target.txt";
  spit(target, "the target\n");
  const fs::path link = dir_ / "chosen" / "peak.aps";
  fs::create_symlink(target, link);
  EXPECT_EQ(wf::replace_file(link.string(), "new text\n"), wf::save_status::done);
  EXPECT_EQ(slurp(target), "the target\n");
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(slurp(link), "new text\n");

  // A link that leads nowhere: the file is made in the chosen folder, not
  // where the link pointed.
  const fs::path dangling = dir_ / "chosen" / "background.xy";
  const fs::path nowhere = dir_ / "elsewhere" / "made-by-the-link.xy";
  fs::create_symlink(nowhere, dangling);
  EXPECT_EQ(wf::replace_file(dangling.string(), "points\n"), wf::save_status::done);
  EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dangling)));
  EXPECT_EQ(slurp(dangling), "points\n");

  // The writer form too.
  fs::create_symlink(target, dir_ / "chosen" / "plot.ps");
  const auto s = wf::replace_file_by((dir_ / "chosen" / "plot.ps").string(), [](std::ostream& out) {
    out << "%!PS\n";
    return true;
  });
  EXPECT_EQ(s, wf::save_status::done);
  EXPECT_EQ(slurp(target), "the target\n");
  EXPECT_EQ(slurp(dir_ / "chosen" / "plot.ps"), "%!PS\n");
}

TEST_F(WholeFiles, AFailedSaveKeepsTheOldFileWholeAndLeavesNothingBeside) {
  const std::string file = at("settings.set");
  const std::string old(4000, 'o');
  spit(file, old);
  const std::string longer(20000, 'n');
  EXPECT_EQ(with_size_limit(1000, [&] { return wf::replace_file(file, longer); }),
            wf::save_status::write_failed);
  EXPECT_EQ(slurp(file), old);
  EXPECT_EQ(names(), std::vector<std::string>{"settings.set"});

  // A writer that fails, or stops at the limit, leaves the same.
  EXPECT_EQ(wf::replace_file_by(file, [](std::ostream&) { return false; }),
            wf::save_status::write_failed);
  EXPECT_EQ(with_size_limit(1000,
                            [&] {
                              return wf::replace_file_by(file, [&](std::ostream& out) {
                                out << longer;
                                return true;
                              });
                            }),
            wf::save_status::write_failed);
  EXPECT_EQ(slurp(file), old);
  EXPECT_EQ(names(), std::vector<std::string>{"settings.set"});

  EXPECT_EQ(wf::replace_file(at("no/such/folder/f.txt"), "x"), wf::save_status::not_created);
}

TEST_F(WholeFiles, TheWritersStreamCarriesEveryByteInOrder) {
  // Small pieces, single characters and pieces larger than the stream's
  // buffer, past several of its fills.
  const std::string file = at("plot.svg");
  std::string expected;
  const auto s = wf::replace_file_by(file, [&](std::ostream& out) {
    for (int i = 0; i < 300000; ++i) {
      const std::string piece = std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
      out << piece;
      expected += piece;
      if (i % 100000 == 0) {
        const std::string big(3 << 20, static_cast<char>('a' + i % 26));
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
        expected += big;
      }
      out.put('|');
      expected += '|';
    }
    return true;
  });
  EXPECT_EQ(s, wf::save_status::done);
  EXPECT_TRUE(slurp(file) == expected);
  EXPECT_EQ(names(), std::vector<std::string>{"plot.svg"});
}

TEST_F(WholeFiles, OnlyFilesAndLinksAreReplacedAndModesAreKept) {
  // A directory and a pipe in the file's place are left alone, and the pipe
  // is never opened (an open for writing would wait for a reader).
  Watchdog watchdog;
  fs::create_directory(dir_ / "d");
  ASSERT_EQ(mkfifo(at("p").c_str(), 0600), 0);
  EXPECT_EQ(wf::replace_file(at("d"), "x"), wf::save_status::write_failed);
  EXPECT_EQ(wf::replace_file(at("p"), "x"), wf::save_status::write_failed);
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "p"));

  // A replaced file keeps its permissions; a new one gets the umask's.
  spit(dir_ / "script", "old");
  fs::permissions(dir_ / "script", fs::perms(0750));
  EXPECT_EQ(wf::replace_file(at("script"), "new"), wf::save_status::done);
  EXPECT_EQ(fs::status(dir_ / "script").permissions(), fs::perms(0750));
  const mode_t mask = umask(022);
  EXPECT_EQ(wf::replace_file(at("fresh"), "new"), wf::save_status::done);
  umask(mask);
  EXPECT_EQ(fs::status(dir_ / "fresh").permissions(), fs::perms(0644));
}

TEST_F(WholeFiles, ReadsTakeRegularFilesOnlyUpToTheBound) {
  spit(dir_ / "f.txt", "line 1\nline 2\n");
  std::string text;
  EXPECT_EQ(wf::read_file(at("f.txt"), 100, text), wf::read_status::done);
  EXPECT_EQ(text, "line 1\nline 2\n");
  EXPECT_EQ(wf::read_file(at("f.txt"), 4, text), wf::read_status::too_large);
  EXPECT_EQ(text, "line");

  // Each of these returns at once, unread.
  Watchdog watchdog;
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "dir");
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "missing", dir_ / "dangling");
  for (const char* name : {"fifo", "dir", "zero", "dangling", "missing"}) {
    SCOPED_TRACE(name);
    text = "before";
    EXPECT_EQ(wf::read_file(at(name), 1 << 20, text), wf::read_status::not_opened);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(wf::regular_file(at(name)));
  }
  fs::create_symlink(dir_ / "f.txt", dir_ / "link");
  EXPECT_TRUE(wf::regular_file(at("link")));
  EXPECT_EQ(wf::read_file(at("link"), 100, text), wf::read_status::done);
}
