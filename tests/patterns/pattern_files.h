// Helpers of the pattern-reader tests: read a fixture or a text written to
// a temporary file through the reader dispatch.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "patterns/diffraction_patterns_mod.h"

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

// A file of the test's own in the temporary directory; the process's
// number in its name keeps suites run at the same time from two build
// trees apart.
inline std::string temp_file(const std::string& text, const std::string& name = "pattern.dat") {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(t->test_suite_name()) + "_" + t->name() + "_" +
                    std::to_string(static_cast<long>(getpid()));
  for (char& c : tag)
    if (c == '/') c = '_';
  const std::string path = ::testing::TempDir() + "tv_" + tag + "_" + name;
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
