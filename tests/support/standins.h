#pragma once
// Stand-ins for the suite's programs and the helper programs, for tests: a
// directory of links to tests/fixtures/standins/standin on PATH (for the
// programs started by bare name) and a suite directory (for those started
// through it). Each run leaves <name>.log in log_dir() with the path it was
// started by, its working directory and its arguments.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class StandIns {
 public:
  explicit StandIns(const std::filesystem::path& root, double delay_seconds = 0.3) {
    bin_ = root / "standin-bin";
    suite_ = root / "standin-suite";
    log_ = root / "standin-log";
    for (const auto& d : {bin_, suite_, log_}) std::filesystem::create_directories(d);
    const std::filesystem::path script =
        std::filesystem::path(TESSIVAR_FIXTURES) / "standins" / "standin";
    for (const char* name :
         {"kwrite", "konsole", "konqueror", "mozilla", "acroread", "dicvol04", "mdxq", "my-editor"})
      std::filesystem::create_symlink(script, bin_ / name);
    for (const char* name :
         {"cfgpad", "knotmap", "densmap", "mprism", "orvane", "dicvol04", "mdxq"})
      std::filesystem::create_symlink(script, suite_ / name);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    setenv("TESSIVAR_STANDIN_LOG", log_.string().c_str(), 1);
    setenv("TESSIVAR_STANDIN_DELAY", std::to_string(delay_seconds).c_str(), 1);
  }
  ~StandIns() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("TESSIVAR_STANDIN_LOG");
    unsetenv("TESSIVAR_STANDIN_DELAY");
  }

  const std::filesystem::path& suite_dir() const { return suite_; }
  const std::filesystem::path& bin_dir() const { return bin_; }
  const std::filesystem::path& log_dir() const { return log_; }

  bool ran(const std::string& name) const {
    return std::filesystem::exists(log_ / (name + ".log"));
  }

  // The lines of the log of `name`, waiting up to `seconds` for it.
  std::vector<std::string> log(const std::string& name, double seconds = 5.0) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ran(name) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> lines;
    std::ifstream in(log_ / (name + ".log"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  void clear() {
    for (const auto& e : std::filesystem::directory_iterator(log_)) std::filesystem::remove(e);
  }

 private:
  std::filesystem::path bin_, suite_, log_;
  std::string old_path_;
};
