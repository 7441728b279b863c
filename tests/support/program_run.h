#pragma once
// Runs the real program in the script front, inside a fresh temporary
// directory (under TMPDIR, else /tmp) that is the current (and start)
// directory of the run.
//
//   ProgramRun run;                        // tessivar; ProgramRun run(true) for tessivar035
//   ui_script::command(40005);             // the script
//   ui_script::answer_box(1);
//   int rc = run.run();                    // start sequence and event loop
//   EXPECT_FALSE(ui_script::exhausted());  // ended by Exit, not by the script

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tvar_main.h"
#include "resources/build_variant.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "ui/ui_script.h"

class ProgramRun {
 public:
  explicit ProgramRun(bool earlier = false) {
    build_variant::earlier = earlier;
    dir_ = temp_folder::make(kTag);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    unsetenv("MONDRAKE");
    // The configuration is empty before the start sequence runs.
    tvar_param_global::SuiteDir.clear();
    tvar_param_global::PcrFile.clear();
    tvar_param_global::DataFile.clear();
    tvar_param_global::PlotMode = "none";
    ui_script::use();
  }
  ~ProgramRun() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
    build_variant::earlier = false;
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  int run() { return tvar_main::run(); }
  const std::filesystem::path& dir() const { return dir_; }
  // The length of the path of every run's directory (<base>/tessivar-run-
  // and six characters), for the cases a test lays out before its run.
  static std::size_t dir_length() { return temp_folder::base().size() + 1 + kTag.size() + 7; }

  // Writes a text file below the run's directory and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }

 private:
  static inline const std::string kTag = "tessivar-run";
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

// The texts of the boxes of the run titled `title`, joined by "|", with the
// folder `dir` written as <dir>.
inline std::string boxes_titled(const std::string& title, const std::filesystem::path& dir) {
  std::string r;
  for (const auto& b : ui_script::boxes()) {
    if (b.title != title) continue;
    std::string t = b.text;
    for (std::size_t at; (at = t.find(dir.string())) != std::string::npos;)
      t.replace(at, dir.string().size(), "<dir>");
    r += (r.empty() ? "" : "|") + t;
  }
  return r;
}
