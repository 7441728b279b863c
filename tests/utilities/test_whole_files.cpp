// Whole files: saves that replace a file all or nothing without following
// links, or write it in place where its folder takes no new file (its old
// text kept aside until the new one is whole), whatever stops them, and
// reads that take regular files only, up to a bound, saying why they refuse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "utilities/whole_files.h"

namespace wf = whole_files;
namespace fs = std::filesystem;

namespace {

class WholeFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_folder::make("tessivar-whole"); }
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

// A writer that writes 3 MB and then dies, as a save killed while it writes.
bool dies_while_writing(std::ostream& o) {
  o << std::string(3 << 20, 'n') << std::flush;
  ::raise(SIGKILL);
  return true;
}

// Runs `save` under a file-size limit of `bytes`, as a full disk stops a
// write part-way (the limit holds for root as well).
template <class F>
wf::save_status with_size_limit(rlim_t bytes, F save) {
  hostile_files::FileSizeLimit limit(bytes);
  return save();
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

// A save killed while it writes leaves nothing beside the old file: its new
// file has no name until it is whole.
TEST_F(WholeFiles, ASaveKilledWhileItWritesLeavesTheOldFileAlone) {
  const std::string file = at("plot.ps");
  spit(file, "old plot\n");
  const auto out = hostile_files::bounded_run(10, [&] {
    wf::replace_file_by(file, dies_while_writing);
    return std::string("not killed");
  });
  EXPECT_FALSE(out.has_value());
  EXPECT_EQ(slurp(file), "old plot\n");
  EXPECT_EQ(names(), std::vector<std::string>{"plot.ps"});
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

TEST_F(WholeFiles, RefusalsNameTheFileAndSayWhy) {
  Watchdog watchdog;
  using hostile_files::Kind;
  for (const Kind kind : hostile_files::kAllKinds) {
    SCOPED_TRACE(hostile_files::name(kind));
    const std::string reason = hostile_files::refusal(kind);
    const std::string path = at(std::string("thing") + std::to_string(static_cast<int>(kind)));
    hostile_files::make(kind, path);
    std::string why, text = "before";
    EXPECT_EQ(wf::open_for_reading(path, &why), -1);
    EXPECT_EQ(why, "The file " + path + " cannot be read: " + reason + ".");
    EXPECT_EQ(wf::read_whole_file(path, 1 << 20, text, &why), wf::read_status::not_opened);
    EXPECT_TRUE(text.empty());
    EXPECT_NE(why.find(reason), std::string::npos);
  }
  std::string why;
  EXPECT_EQ(wf::open_for_reading(at("missing"), &why), -1);
  EXPECT_EQ(why, "The file " + at("missing") + " cannot be read: it does not exist.");

  // A file of 2 GB is refused by its length, unread, naming the bound.
  ASSERT_TRUE(hostile_files::make_sparse(dir_ / "huge.pcr"));
  std::string text;
  EXPECT_EQ(wf::read_whole_file(at("huge.pcr"), 16 << 20, text, &why), wf::read_status::too_large);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(why, "The file " + at("huge.pcr") +
                     " cannot be read: it is larger than 16 MB, the most that is read here.");
  // A file within the bound is read whole.
  spit(dir_ / "f.txt", "line 1\n");
  EXPECT_EQ(wf::read_whole_file(at("f.txt"), 7, text), wf::read_status::done);
  EXPECT_EQ(text, "line 1\n");
  EXPECT_EQ(wf::read_whole_file(at("f.txt"), 6, text), wf::read_status::too_large);
  EXPECT_TRUE(text.empty());
}

// What a save refuses before it makes anything, it refuses with one status
// and one sentence through every door (beside, in place, either as the
// plan decides, a copy), and the plan says the same before the save: a name
// that is a folder's, a folder or a pipe at the name, a folder that does
// not exist, a name longer than a folder holds.
TEST_F(WholeFiles, EachRefusalHasOneStatusAndOneSentenceThroughEveryDoor) {
  Watchdog watchdog;
  fs::create_directory(dir_ / "d");
  ASSERT_EQ(mkfifo(at("p").c_str(), 0600), 0);
  spit(dir_ / "from.txt", "text\n");
  const auto writes = [](std::ostream& o) { return bool(o << "x"); };
  for (const std::string& path : {at("d") + "/", at("d") + "/.", at("d") + "/..", at("d"), at("p"),
                                  at("none/f.txt"), at(std::string(300, 'n'))}) {
    SCOPED_TRACE(path);
    std::string beside, in_place, saved, copied;
    const wf::save_status status = wf::replace_file(path, "x", &beside);
    EXPECT_NE(status, wf::save_status::done);
    EXPECT_FALSE(beside.empty());
    EXPECT_EQ(wf::write_in_place(path, writes, &in_place), status);
    EXPECT_EQ(in_place, beside);
    EXPECT_EQ(wf::save_file(path, "x", &saved), status);
    EXPECT_EQ(saved, beside);
    EXPECT_EQ(wf::copy_file(at("from.txt"), path, 1 << 20, &copied), status);
    EXPECT_EQ(copied, beside);
    const wf::save_plan plan = wf::plan_save(path);
    EXPECT_EQ(plan.way, wf::save_way::refused);
    EXPECT_EQ(plan.status, status);
    EXPECT_EQ(plan.refusal, beside);
    EXPECT_TRUE(plan.notice.empty());
  }
  // A name that is a folder's fails as a write, whichever door it takes.
  EXPECT_EQ(wf::write_in_place(at("d") + "/", writes), wf::save_status::write_failed);
  EXPECT_TRUE(fs::is_directory(dir_ / "d"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "p"));
}

TEST_F(WholeFiles, NamesOfEveryValidLengthAreSaved) {
  // The longest name a folder takes: the new file beside it needs a name of
  // its own that fits as well.
  for (const std::size_t length : {std::size_t{1}, std::size_t{248}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    EXPECT_EQ(wf::replace_file(at(name), "first\n"), wf::save_status::done);
    EXPECT_EQ(wf::replace_file(at(name), "second\n"), wf::save_status::done);
    EXPECT_EQ(slurp(dir_ / name), "second\n");
    EXPECT_EQ(names(), std::vector<std::string>{name});
    fs::remove(dir_ / name);
  }
  // A link of the longest name is replaced too.
  const std::string name(255, 'l');
  spit(dir_ / "target", "target\n");
  fs::create_symlink(dir_ / "target", dir_ / name);
  EXPECT_EQ(wf::replace_file(at(name), "new\n"), wf::save_status::done);
  EXPECT_EQ(slurp(dir_ / "target"), "target\n");
  EXPECT_EQ(slurp(dir_ / name), "new\n");
}

// The bounds a name truly has here, at every length around them, in names
// of 1- to 4-byte characters: a name within them is kept, one past them
// refused with a sentence that names it and the bound, and a save of one
// past them writes nothing at all.
TEST_F(WholeFiles, NamesPastTheSystemsBoundsAreRefusedWithTheReason) {
  for (const std::string ch : {"a", "\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"}) {
    for (std::size_t bytes = 250; bytes <= 260; ++bytes) {
      // `bytes` bytes: whole characters, the rest in 'a's.
      std::string name;
      while (name.size() + ch.size() <= bytes) name += ch;
      name.append(bytes - name.size(), 'a');
      SCOPED_TRACE(name);
      const std::string path = at(name);
      const std::string why = wf::name_refusal(path);
      const std::string folder_why = wf::name_refusal(path + "/x.dat");
      if (bytes <= wf::name_bytes_max) {
        EXPECT_EQ(why, "");
        EXPECT_EQ(folder_why, "");
        continue;
      }
      EXPECT_EQ(why, "The file " + path + " cannot be used: its name " + name + " is " +
                         std::to_string(bytes) + " bytes long, and a name holds 255 at most.");
      EXPECT_EQ(folder_why, "The file " + path + "/x.dat cannot be used: the folder name " + name +
                                " is " + std::to_string(bytes) +
                                " bytes long, and a name holds 255 at most.");
      std::string save_why;
      EXPECT_EQ(wf::replace_file(path, "text\n", &save_why), wf::save_status::not_created);
      EXPECT_EQ(save_why, why);
      EXPECT_EQ(names(), std::vector<std::string>{});
    }
  }
  // Paths around the system's bound, of names that each fit.
  for (std::size_t bytes : {std::size_t{1000}, std::size_t{4094}, std::size_t{4095},
                            std::size_t{4096}, std::size_t{5000}}) {
    std::string path;
    while (path.size() < bytes)
      path += "/" + std::string(std::min<std::size_t>(200, bytes - path.size() - 1), 'd');
    path.resize(bytes, 'd');
    ASSERT_EQ(path.size(), bytes);
    EXPECT_EQ(wf::name_refusal(path, "folder"),
              bytes <= wf::path_bytes_max
                  ? std::string()
                  : "The folder " + path + " cannot be used: its path is " +
                        (bytes == 4096 ? std::string("4,096") : std::string("5,000")) +
                        " bytes long, and a path holds 4,095 at most.");
  }
}

// A peer program's bound of the path it is handed takes the system's place
// in the one sentence of a long name, its counts with their thousands marked
// as the system's are.
TEST(LongNames, APeersBoundTakesThePlaceOfTheSystems) {
  const std::string path = "/" + std::string(1308, 'd') + "/x";
  EXPECT_EQ(wf::long_name_refusal({.path = path,
                                   .what = "control file",
                                   .program = "the refinement program",
                                   .taker = "the run",
                                   .max = 1024}),
            "The control file " + path +
                " cannot be handed to the refinement program: its path is 1,311 bytes long, and "
                "the run takes 1,024 at most.");
}

TEST_F(WholeFiles, CopiesGoThroughBothDoors) {
  Watchdog watchdog;
  spit(dir_ / "run.new", "COMM new control\n");
  spit(dir_ / "victim", "victim\n");
  fs::create_symlink(dir_ / "victim", dir_ / "run.pcr");
  std::string why;
  EXPECT_EQ(wf::copy_file(at("run.new"), at("run.pcr"), 1 << 20, &why), wf::save_status::done)
      << why;
  EXPECT_EQ(slurp(dir_ / "victim"), "victim\n");
  EXPECT_FALSE(fs::is_symlink(dir_ / "run.pcr"));
  EXPECT_EQ(slurp(dir_ / "run.pcr"), "COMM new control\n");

  // What is no regular file, or one past the bound, is not copied.
  hostile_files::make(hostile_files::Kind::pipe, dir_ / "pipe.new");
  EXPECT_EQ(wf::copy_file(at("pipe.new"), at("run.pcr"), 1 << 20, &why),
            wf::save_status::not_created);
  EXPECT_NE(why.find("pipe.new cannot be read: it is a pipe"), std::string::npos) << why;
  EXPECT_EQ(wf::copy_file(at("run.new"), at("run.pcr"), 4, &why), wf::save_status::not_created);
  EXPECT_NE(why.find("larger than 4 bytes"), std::string::npos) << why;
  EXPECT_EQ(slurp(dir_ / "run.pcr"), "COMM new control\n");

  // A full disk keeps the old copy.
  spit(dir_ / "big.new", std::string(20000, 'b'));
  EXPECT_EQ(
      with_size_limit(1000, [&] { return wf::copy_file(at("big.new"), at("run.pcr"), 1 << 20); }),
      wf::save_status::write_failed);
  EXPECT_EQ(slurp(dir_ / "run.pcr"), "COMM new control\n");
}

namespace {

// The outcome of a save as one line: its status and why.
std::string outcome(wf::save_status s, const std::string& why) {
  static const char* const names[] = {"done", "not_created", "folder_refused", "folder_closed",
                                      "write_failed"};
  return std::string(names[static_cast<int>(s)]) + (why.empty() ? "" : ": " + why);
}

std::string read_back(const fs::path& p) {
  std::string text;
  wf::read_file(p.string(), 1 << 20, text);
  return text;
}

// The file as it stands, read past the door (which would put back an old
// text a killed write in place left).
std::string raw_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(WholeFilesClosedFolder, AWritableFileIsWrittenInPlaceOrTheRefusalSaysWhy) {
  hostile_files::ClosedFolder folder;
  folder.put("kept.txt", "old text\n");
  folder.put("full.txt", "old text\n");
  const std::string kept = folder.at("kept.txt"), full = folder.at("full.txt");
  const std::string fresh = folder.at("fresh.txt"), dir = folder.dir().string();
  auto out = folder.run(20, [&] {
    std::string report, why;
    auto line = [&](wf::save_status s) {
      report += outcome(s, why) + "\n";
      why.clear();
    };
    // The save beside it is refused apart; the write in place succeeds.
    line(wf::replace_file(kept, "new text\n", &why));
    line(wf::write_in_place(
        kept, [](std::ostream& o) { return bool(o << "in place\n"); }, &why));
    report += "kept: " + read_back(kept);
    line(wf::save_file(kept, "saved\n", &why));
    report += "kept: " + read_back(kept);
    // No file yet: nothing can be written, and the refusal says why.
    line(wf::save_file(fresh, "new\n", &why));
    // A write in place that fails part-way puts the old text back.
    {
      hostile_files::FileSizeLimit limit(1000);
      line(wf::save_file(full, std::string(5000, 'x'), &why));
    }
    report += "full: " + read_back(full);
    return report;
  });
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "folder_refused: The folder " + dir +
                      " takes no new file (permission denied): the file " + kept +
                      " can be saved only by writing it in place.\n"
                      "done\n"
                      "kept: in place\n"
                      "done\n"
                      "kept: saved\n"
                      "folder_closed: The file " +
                      fresh + " cannot be saved: the folder " + dir +
                      " takes no new file (permission denied).\n"
                      "write_failed: The file " +
                      full +
                      " could not be written in place (file too large): the file as it was is "
                      "kept.\n"
                      "full: old text\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.dir())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"full.txt", "kept.txt"})) << "nothing new in it";
}

// A file written in place has its old text on the disk, in a copy in the
// folder of the user's own readable by its owner alone, while the new one
// is written into that copy, and the question before the save says so
// (the plan's notice). The file itself is not touched until the new text is
// whole: a write killed meanwhile leaves the file as it was and the copy,
// which the next read drops.
TEST(WholeFilesClosedFolder, TheOldTextWaitsInTheFolderOfTheUsersOwnUntilTheNewTextIsWhole) {
  hostile_files::ClosedFolder folder;
  const std::string old_text = "old text\n";
  folder.put("kept.txt", old_text);
  const std::string kept = folder.at("kept.txt"), dir = folder.dir().string();
  const fs::path own = wf::kept_folder();
  // The copies of old texts in the folder of the user's own: each one's
  // mode in octal, and whether it holds the header, then the text.
  const auto copies = [own](const std::string& text) {
    std::string r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(own, ec)) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      const std::string c = raw_text(e.path());
      r += "[" +
           std::to_string((st.st_mode >> 6 & 7) * 100 + (st.st_mode >> 3 & 7) * 10 +
                          (st.st_mode & 7)) +
           (c.rfind("tessivar kept copy\n", 0) == 0 && c.find(text) != std::string::npos
                ? " header and text"
                : " other") +
           "]";
    }
    return r;
  };
  auto out = folder.run(20, [&] {
    const wf::save_plan plan = wf::plan_save(kept);
    std::string r = plan.notice + "\n";
    const wf::save_plan missing = wf::plan_save(folder.at("missing.txt"));
    r += "missing: " + missing.notice + missing.refusal + "\n";
    std::string why;
    const auto s = wf::save_file_by(
        plan,
        [&](std::ostream& o) {
          o << "new text\n" << std::flush;
          r += "while written: " + copies(old_text + "new text\n") + " file " + raw_text(kept);
          return true;
        },
        &why);
    return r + outcome(s, why) + "\nafter: " + copies("") + "\n" + read_back(kept);
  });
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "Its folder " + dir +
                      " takes no new file (permission denied): the file will be written in "
                      "place, its old text kept in " +
                      own.string() +
                      " until the new text is whole.\n"
                      "missing: The file " +
                      folder.at("missing.txt").string() + " cannot be saved: the folder " + dir +
                      " takes no new file (permission denied).\n"
                      "while written: [600 header and text] file old text\n"
                      "done\n"
                      "after: \n"
                      "new text\n");
  EXPECT_EQ(wf::plan_save(kept).way, wf::save_way::beside) << "an open folder takes the new file";

  // Killed half-way: the file was not touched; the next read drops the copy.
  folder.put("kept.txt", old_text);
  out = folder.run(20, [&] {
    wf::write_in_place(kept, dies_while_writing);
    return std::string("not killed");
  });
  EXPECT_FALSE(out.has_value());
  EXPECT_EQ(raw_text(kept), old_text) << "the file is not touched";
  EXPECT_EQ(copies(old_text), "[600 header and text]");
  out = folder.run(20, [&] { return read_back(kept); });
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, old_text);
  EXPECT_EQ(copies(""), "");
}
