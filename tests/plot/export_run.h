#pragma once
// A test of print and export as the user runs them: a fresh program on the
// script front in a folder of its own (the current folder while the test
// runs, removed afterwards unless TESSIVAR_KEEP_EXPORT is set), and the
// export command with its dialogs answered.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace export_run {

class ExportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_folder::make("tessivar-export");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    profile_fixtures::start_program();
    tvar_param_global::OsCode = 4;
    tvar_param_global::ProgName = "Tessivar";
    tvar_param_global::Version = "2.1";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    if (!std::getenv("TESSIVAR_KEEP_EXPORT")) std::filesystem::remove_all(dir_, ec);
  }
  // The files of the run's folder.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Export with format choice `choice` (its field), the options dialog
  // answered with `button` and, when given, the name typed.
  void export_as(int field, int button = 1, const char* name = nullptr,
                 std::function<void()> more = {}) {
    namespace dlg = dialog_ids;
    ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [field] {
      ui_script::now::click_check(dlg::export_format::Id, field, true);
    });
    ui_script::answer_dialog(0, button, [name, more] {
      if (name) ui::wdialogputstring(dlg::driver_options::FileName, name);
      if (more) more();
    });
    tvar_graphics::exporttofile();
  }
  // Runs an oracle script of tests/plot with the system's Python, its
  // output into `log_name` of the run's folder and then into `log`; its
  // exit code (77 when a reader is missing).
  int run_oracle_script(const std::string& script, const std::string& args,
                        const std::string& log_name, std::string& log) const {
    const std::filesystem::path path = std::filesystem::path(TESSIVAR_TESTS_DIR) / "plot" / script;
    const std::string cmd = std::string(python) + " " + path.string() + " " + args + " > " +
                            (dir_ / log_name).string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(dir_ / log_name);
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 1;
  }
  bool error_box(const std::string& part) const {
    for (const auto& b : ui_script::boxes())
      if (b.title == "Error Message" && b.text.find(part) != std::string::npos) return true;
    return false;
  }
  const char* python = "/usr/bin/python3";
  std::filesystem::path dir_, old_;
};

}  // namespace export_run
