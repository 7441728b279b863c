// The lines a library report writes to a unit, read back from a file.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "utilities/string_utilities.h"

namespace refl_test {

template <class Write>
std::vector<std::string> report_lines(const std::string& name, Write write) {
  // One file per test process: ctest runs the tests of this program side by side.
  const std::string path =
      std::string(TESSIVAR_BINARY_DIR) + "/" + std::to_string(::getpid()) + "_" + name;
  int unit = 0;
  string_utilities::get_logunit(unit);
  string_utilities::open_unit(unit, path, string_utilities::unit_access::write);
  write(unit);
  string_utilities::close_unit(unit);
  string_utilities::open_unit(unit, path, string_utilities::unit_access::read);
  std::vector<std::string> lines;
  std::string line;
  while (string_utilities::read_record(unit, line) == 0) lines.push_back(line);
  string_utilities::close_unit(unit);
  return lines;
}

}  // namespace refl_test
