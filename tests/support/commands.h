#pragma once
// What a shell command prints on its standard output, for tests that ask
// the system's own commands (fc-list, fc-match, pdffonts...).

#include <cstdio>
#include <string>

namespace commands {

// The whole of the command's standard output; "" when it cannot be started.
inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace commands
