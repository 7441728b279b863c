// A save of 10 KB through the program's door (utilities/whole_files) into a
// folder that holds nothing else and into one that holds 20,000 other
// files: beside the file (a new file under a hidden name, renamed over the
// old one) and in place (the old and new texts first made whole in a copy
// in the folder of the user's own, then the new text copied over the file). A save neither
// lists the folder nor looks at its other files, so the two folders' times
// should be the same within the disk's noise. The folders are made under
// TMPDIR (or /tmp) and removed at the end; the kept copies go to a folder of
// the run's own (XDG_STATE_HOME).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "utilities/whole_files.h"

namespace fs = std::filesystem;

namespace {

// The run's folders: an empty one and one of 20,000 files, and the folder
// of the user's own for the kept copies.
struct Folders {
  fs::path base;
  fs::path empty;
  fs::path full;
  Folders() {
    base = temp_folder::make("bench-saves");
    empty = base / "empty";
    full = base / "full";
    fs::create_directory(empty);
    fs::create_directory(full);
    fs::create_directory(base / "state");
    chmod((base / "state").c_str(), 0700);
    setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
    for (int k = 0; k < 20000; ++k) {
      const std::string name = (full / ("other-" + std::to_string(k) + ".txt")).string();
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) close(fd);
    }
    // The 20,000 files on the disk before anything is measured.
    if (const int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
      syncfs(dir);
      close(dir);
    }
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

Folders& folders() {
  static Folders f;
  return f;
}

const std::string& ten_kb() {
  static const std::string text = [] {
    std::string s;
    while (s.size() < 10240) s += "2theta intensity sigma 12.345 6789.0 12.3\n";
    s.resize(10240);
    return s;
  }();
  return text;
}

// range(0): 0 the empty folder, 1 the folder of 20,000 files;
// range(1): 0 beside the file, 1 in place (as where the folder takes no new
// file).
void Save10KB(benchmark::State& state) {
  const fs::path file = (state.range(0) ? folders().full : folders().empty) / "saved.txt";
  const bool in_place = state.range(1) != 0;
  const whole_files::writer write = [](std::ostream& out) {
    out.write(ten_kb().data(), static_cast<std::streamsize>(ten_kb().size()));
    return bool(out);
  };
  std::string why;
  if (whole_files::save_file(file.string(), ten_kb(), &why) != whole_files::save_status::done) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    const whole_files::save_status s = in_place
                                           ? whole_files::write_in_place(file.string(), write, &why)
                                           : whole_files::save_file_by(file.string(), write, &why);
    if (s != whole_files::save_status::done) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 10240);
}

}  // namespace

BENCHMARK(Save10KB)
    ->ArgNames({"folder_of_20000", "in_place"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
