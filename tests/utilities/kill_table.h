// The table of kills at each system call of a save and of the put-back of
// a file it left cut (see test_whole_files_kills.cpp), shared by the test
// programs that run it: the plain one, and the one whose file system makes
// no unnamed files.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/syscall_kills.h"
#include "support/temp_folder.h"
#include "utilities/whole_files.h"

namespace kill_table {

namespace wf = whole_files;
namespace fs = std::filesystem;
namespace sk = syscall_kills;

inline std::string slurp(const fs::path& p) {
  std::string text;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[1 << 16];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// Writes the file in place, as another program does (the same inode).
inline void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> v;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// A text of `bytes` bytes of numbered lines, told apart by `tag`.
inline std::string text_of(const std::string& tag, std::size_t bytes) {
  std::string t;
  for (int i = 0; t.size() < bytes; ++i) t += tag + " line " + std::to_string(i) + "\n";
  t.resize(bytes);
  return t;
}

// A writer that writes `text` in three pieces, each flushed on its own.
inline wf::writer in_pieces(const std::string& text) {
  return [text](std::ostream& out) {
    const std::size_t third = text.size() / 3;
    out.write(text.data(), static_cast<std::streamsize>(third)).flush();
    out.write(text.data() + third, static_cast<std::streamsize>(third)).flush();
    out.write(text.data() + 2 * third, static_cast<std::streamsize>(text.size() - 2 * third));
    return bool(out);
  };
}

// A folder of the test's own under TMPDIR, with the files' folder and the
// folder of the user's own (XDG_STATE_HOME) in it.
class KillFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = temp_folder::make("tessivar-kills");
    files_ = base_ / "files";
    fs::create_directory(files_);
    if (const char* s = std::getenv("XDG_STATE_HOME")) old_state_ = s;
    ::setenv("XDG_STATE_HOME", (base_ / "state").c_str(), 1);
    kept_ = base_ / "state" / "tessivar";
    // Made before the saves, so that each makes the same calls.
    fs::create_directories(kept_);
    fs::permissions(base_ / "state", fs::perms::owner_all);
    fs::permissions(kept_, fs::perms::owner_all);
  }
  void TearDown() override {
    if (old_state_.empty())
      ::unsetenv("XDG_STATE_HOME");
    else
      ::setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path base_, files_, kept_;
  std::string old_state_;
};

// The files of a folder, as they stand, to be put back as they were.
struct Snapshot {
  std::map<std::string, std::string> texts;
  void take(const fs::path& dir) {
    texts.clear();
    for (const std::string& n : names_in(dir)) texts[n] = slurp(dir / n);
  }
  // The folder of the user's own as it was (its files made anew, the
  // program's way: one link, mode 0600).
  void put_into(const fs::path& dir) const {
    for (const std::string& n : names_in(dir)) fs::remove(dir / n);
    for (const auto& [n, text] : texts) {
      const int fd = ::open((dir / n).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) continue;
      (void)!::write(fd, text.data(), text.size());
      ::fchmod(fd, 0600);
      ::close(fd);
    }
  }
};

// Runs `fn` in a traced child, killed at its `kill_at`-th call (never when
// 0): the calls of its stretch.
inline sk::Run in_child(long kill_at, const std::function<void()>& fn, bool numbers = false,
                        const sk::Choice& choose = {}) {
  const pid_t pid = sk::traced_fork();
  if (pid == 0) {
    sk::mark();
    fn();
    sk::mark();
    ::_exit(0);
  }
  return sk::trace(pid, kill_at, 60, numbers, choose);
}

// The kill at the `n`-th call of number `nr`.
// The calls of `fn`'s stretch that are no memory calls, counted in a run
// that is not stopped.
inline long calls_of(const std::function<void()>& fn) {
  const sk::Run r = in_child(0, fn, true);
  return static_cast<long>(
      std::count_if(r.nr.begin(), r.nr.end(), [](long nr) { return !sk::memory_call(nr); }));
}

// `fn` killed at the `n`-th of those calls.
inline sk::Run killed_at(long n, const std::function<void()>& fn) {
  return in_child(0, fn, false, sk::nth_call_but_memory(n));
}

inline sk::Choice nth(long nr, int n) {
  auto seen = std::make_shared<int>(0);
  return [=](long call) { return call == nr && ++*seen == n; };
}

// The figures of a table of kills.
struct Figures {
  int tried = 0, stopped = 0, survived = 0, lost = 0, left = 0, put_back_kills = 0, cut = 0;
};

// One case of the table: a save beside the file (replacing it, or making
// it anew) or in place, from an old text to a new one of the given lengths.
struct Case {
  const char* what;
  bool in_place, fresh;
  std::size_t old_bytes, new_bytes;
};

// The save of each case killed at each of its calls (but those that ask
// for memory, which change no file: a kill there leaves what a kill at the
// next call leaves); for the first kill
// that leaves the file cut, the read that puts the old text back killed at
// each of its own, the left copy's times set 6 s back first (a put-back
// long after the crash). After each kill the file is read whole through the
// door, and the next save leaves nothing beside it.
inline void run(const fs::path& files, const fs::path& kept, const std::vector<Case>& cases,
                Figures& f) {
  const fs::path file = files / "plot.ps";
  const auto alone = [&] {
    return names_in(files) == std::vector<std::string>{"plot.ps"} && names_in(kept).empty();
  };
  const auto clear = [&] {
    for (const fs::path& dir : {files, kept})
      for (const std::string& n : names_in(dir)) fs::remove(dir / n);
  };
  // The door used once first, as after each run (what its first use sets
  // up set up), so that each run makes the same calls.
  {
    clear();
    wf::replace_file(file.string(), "first\n");
    wf::write_in_place(file.string(), in_pieces("first\n"));
    std::string text;
    wf::read_file(file.string(), 1 << 20, text);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string O = text_of("old", c.old_bytes), N = text_of("new", c.new_bytes);
    const auto prepare = [&] {
      clear();
      if (!c.fresh) spit(file, O);
    };
    const auto save = [&] {
      if (c.in_place)
        wf::write_in_place(file.string(), in_pieces(N));
      else
        wf::replace_file_by(file.string(), in_pieces(N));
    };
    const auto read = [&] {
      std::string text;
      wf::read_file(file.string(), std::size_t{64} << 20, text);
      return text;
    };
    const auto whole = [&](const std::string& t) {
      return (t == O && !c.fresh) || t == N || (c.fresh && !fs::exists(file));
    };
    prepare();
    const long calls = calls_of(save);
    ASSERT_GT(calls, 10);
    ASSERT_EQ(slurp(file), N) << "the save that was not stopped did not save";
    bool put_back_killed = false;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      prepare();
      if (killed_at(n, save).killed) ++f.stopped;
      ++f.tried;
      const std::string raw = fs::exists(file) ? slurp(file) : std::string();
      const bool cut = fs::exists(file) && raw != O && raw != N;
      if (cut) ++f.cut;
      if (cut && !put_back_killed) {
        // Cut: the put-back, killed at each of its calls, a long time after.
        put_back_killed = true;
        Snapshot copies;
        copies.take(kept);
        const auto restore = [&] {
          spit(file, raw);
          copies.put_into(kept);
          for (const std::string& n2 : names_in(kept)) {
            struct stat st {};
            ::stat((kept / n2).c_str(), &st);
            const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 6, st.st_mtim.tv_nsec}};
            ::utimensat(AT_FDCWD, (kept / n2).c_str(), times, 0);
          }
        };
        restore();
        const long back_calls = calls_of([&] { read(); });
        for (long m = 1; m <= back_calls; ++m) {
          restore();
          if (killed_at(m, [&] { read(); }).killed) ++f.stopped;
          ++f.tried;
          ++f.put_back_kills;
          const std::string after = read();
          if (whole(after))
            ++f.survived;
          else
            ++f.lost;
          EXPECT_TRUE(whole(after))
              << "put-back killed at call " << m << ": " << after.size() << " bytes";
        }
        restore();
      }
      const std::string after = read();
      if (whole(after))
        ++f.survived;
      else
        ++f.lost;
      EXPECT_TRUE(whole(after)) << "neither the old text nor the new one (" << after.size()
                                << " bytes)";
      // The read has settled the copy of a save in place (a piece of one
      // that was never named is the sweep's, at the next save); the next
      // save leaves the file alone in its folder.
      std::string copy_left;
      for (const std::string& n2 : names_in(kept))
        if (n2.rfind("kept-", 0) == 0) copy_left = n2;
      EXPECT_EQ(copy_left, "") << "a copy stays after the read";
      std::string why;
      EXPECT_EQ(wf::replace_file(file.string(), "next\n", &why), wf::save_status::done) << why;
      const bool left = !copy_left.empty() || !alone();
      if (left) ++f.left;
      EXPECT_FALSE(left) << "left beside it after the next save";
    }
  }
}

inline void print(const char* what, const Figures& f) {
  std::printf(
      "%s: tried %d (of them in the put-back %d; stopped by the kill %d), survived %d, lost %d, "
      "left beside %d; kills of the save that left the file cut: %d\n",
      what, f.tried, f.put_back_kills, f.stopped, f.survived, f.lost, f.left, f.cut);
}

}  // namespace kill_table
