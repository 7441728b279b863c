// The folders the tests make for themselves go under the user's temporary
// folder, TMPDIR, where it names one by an absolute path, else under /tmp:
// a program run's, a name row's, a fuzz input's and a closed folder's (the
// last under /tmp too where the user nobody, who enters it, cannot pass into
// TMPDIR; a name row's and a fuzz input's in memory, /dev/shm, where TMPDIR
// names none). The child of a closed folder's case, the user nobody for
// root, may make its folders in the temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/hostile_files.h"
#include "support/name_rows.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A variable of the environment as it was, put back when the test ends.
class EnvKept {
 public:
  explicit EnvKept(const char* name) : name_(name) {
    if (const char* t = std::getenv(name)) old_ = t;
  }
  ~EnvKept() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvKept(const EnvKept&) = delete;
  EnvKept& operator=(const EnvKept&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(TestFolders, UnderTmpdirWhereItNamesAFolderElseTmp) {
  const EnvKept tmpdir("TMPDIR"), runtime("XDG_RUNTIME_DIR");
  // A folder every user may pass into, in which one is shut.
  const fs::path mine = temp_folder::make("tessivar-tmpdir", true);
  ASSERT_FALSE(mine.empty());
  ::chmod(mine.c_str(), 0755);
  // Qt's runtime folder, which a program run makes in the temporary folder
  // where none is given, is the test's own too: the cases that unset TMPDIR
  // leave nothing in /tmp.
  const fs::path qt_runtime = mine / "runtime";
  fs::create_directory(qt_runtime);
  ::chmod(qt_runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", qt_runtime.c_str(), 1);
  // A folder inside one of mode 0700: no other user passes into it.
  const fs::path shut = mine / "shut", inner = shut / "inner";
  fs::create_directories(inner);
  ::chmod(shut.c_str(), 0700);
  const std::string shm = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  struct Case {
    const char* what;
    std::optional<std::string> tmpdir;  // none: unset
    fs::path run, closed, row;          // the folders the three are made in
                                        // (a fuzz input's is a name row's)
  };
  const Case cases[] = {
      {"TMPDIR unset", std::nullopt, "/tmp", "/tmp", shm},
      {"TMPDIR a folder", mine.string(), mine, mine, mine},
      {"TMPDIR a folder with a separator at its end", mine.string() + "/", mine, mine, mine},
      {"TMPDIR a relative path", "tmp", "/tmp", "/tmp", shm},
      {"TMPDIR blank", "", "/tmp", "/tmp", shm},
      {"TMPDIR a folder no other user may pass into", inner.string(), inner, "/tmp", inner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir->c_str(), 1);
    else
      unsetenv("TMPDIR");
    {
      ProgramRun run;
      EXPECT_EQ(run.dir().parent_path(), c.run);
      EXPECT_EQ(run.dir().string().size(), ProgramRun::dir_length());
      EXPECT_EQ(fs::current_path(), run.dir());
    }
    {
      const hostile_files::ClosedFolder closed;
      EXPECT_EQ(closed.dir().parent_path().parent_path(), c.closed);
      // Its case's child (the user nobody, for root) makes folders in the
      // temporary folder as a run does.
      const auto made = closed.run(10, [] {
        const std::string dir = temp_folder::make("tessivar-child");
        return dir.empty() ? std::string("none") : std::to_string(::rmdir(dir.c_str()));
      });
      EXPECT_EQ(made, "0");
    }
    const char* now = std::getenv("TMPDIR");
    EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.tmpdir);
    {
      const name_rows::Folder row;
      EXPECT_EQ(row.path().parent_path(), c.row);
    }
    EXPECT_EQ(fs::path(fuzz_input::file_path("tv_fuzz_", "x")).parent_path(), c.row);
  }
  ::chmod(shut.c_str(), 0755);
  fs::remove_all(mine);
}
