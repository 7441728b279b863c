#pragma once
// Runs a short script of the system Python (which has numpy and scipy) on
// arrays handed over in a file, and reads back the numbers it prints.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace oracle {

inline bool available() {
  static const int ok = std::system("/usr/bin/python3 -c 'import numpy, scipy.signal' 2>/dev/null");
  return ok == 0;
}

// The script reads its input arrays with `inputs()` (one list of floats per
// line of the file) and prints whitespace-separated numbers.
inline std::vector<double> run(const std::string& script,
                               const std::vector<std::vector<float>>& arrays = {}) {
  std::string in_name = temp_folder::base() + "/tessivar-oracle-in-XXXXXX";
  const int fd = mkstemp(in_name.data());
  if (fd >= 0) close(fd);
  {
    std::ofstream in(in_name);
    in.precision(9);
    for (const auto& a : arrays) {
      for (float v : a) in << v << ' ';
      in << '\n';
    }
  }
  std::string py_name = temp_folder::base() + "/tessivar-oracle-py-XXXXXX";
  const int fd2 = mkstemp(py_name.data());
  if (fd2 >= 0) close(fd2);
  {
    std::ofstream py(py_name);
    py << "import sys\nimport numpy as np\n"
          "def inputs():\n"
          "    return [np.array([float(t) for t in l.split()]) for l in open(sys.argv[1])]\n"
       << script << '\n';
  }
  std::vector<double> out;
  const std::string cmd = "/usr/bin/python3 " + py_name + " " + in_name;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    double v;
    while (std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
    pclose(p);
  }
  std::remove(in_name.c_str());
  std::remove(py_name.c_str());
  return out;
}

}  // namespace oracle
