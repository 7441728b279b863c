// Helpers of the pattern-reader tests: read a fixture or a text written to
// a temporary file through the reader dispatch.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "patterns/diffraction_patterns_mod.h"
#include "support/temp_folder.h"

namespace pattern_files {

namespace dp = diffraction_patterns_mod;

struct Read {
  dp::typebas pat;
  bool err = false;
  std::string mess;
};

inline std::string fixture(const std::string& name) {
  return std::string(TESSIVAR_FIXTURES) + "/patterns/" + name;
}

// The folder of this process's files, made under the temporary folder at
// its first use; it goes, with all it holds, when the process ends by exit
// (a child that ends by _exit leaves it to the process that made it).
inline const std::string& own_folder() {
  struct Folder {
    std::string path = temp_folder::make("tv-patterns");
    pid_t maker = getpid();
    ~Folder() {
      std::error_code ec;
      if (!path.empty() && getpid() == maker) std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A file of the test's own in the process's folder, named by the test.
inline std::string temp_file(const std::string& text, const std::string& name = "pattern.dat") {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(t->test_suite_name()) + "_" + t->name();
  for (char& c : tag)
    if (c == '/') c = '_';
  const std::string path = own_folder() + "/tv_" + tag + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

inline Read read_path(const std::string& keyword, const std::string& path) {
  Read r;
  dp::read_pattern_one(path, r.pat, keyword);
  r.err = dp::err_diffpatt;
  r.mess = dp::err_diffpatt_mess;
  return r;
}

inline Read read_text(const std::string& keyword, const std::string& text,
                      const std::string& name = "pattern.dat") {
  return read_path(keyword, temp_file(text, name));
}

inline Read read_fixture(const std::string& keyword, const std::string& name) {
  return read_path(keyword, fixture(name));
}

}  // namespace pattern_files
