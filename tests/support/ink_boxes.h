// The boxes of a PostScript or EPS file: the %%BoundingBox and
// %%HiResBoundingBox it declares, and the box of the ink that ghostscript's
// bbox device measures when it renders the file; whether the one holds the
// other.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ink_boxes {

// Left, bottom, right, top in points, upwards from the lower left corner.
using Box = std::array<double, 4>;

// The box after `key` ("%%BoundingBox:") in `text`, when there is one.
inline std::optional<Box> box_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(text.substr(at + key.size()));
  Box b{};
  if (!(in >> b[0] >> b[1] >> b[2] >> b[3])) return std::nullopt;
  return b;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// True when ghostscript is there to measure.
inline bool have_ghostscript() { return std::system("gs --version > /dev/null 2>&1") == 0; }

// The ink of the file as ghostscript's bbox device measures it (its
// %%HiResBoundingBox); none when it cannot render the file or draws nothing.
inline std::optional<Box> measured_ink(const std::string& path) {
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = pclose(p);
  if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return std::nullopt;
  return box_after(out, "%%HiResBoundingBox:");
}

// Whether `outer` holds `inner`, give or take `slack` points.
inline bool holds(const Box& outer, const Box& inner, double slack = 0) {
  return outer[0] <= inner[0] + slack && outer[1] <= inner[1] + slack &&
         outer[2] >= inner[2] - slack && outer[3] >= inner[3] - slack;
}

inline std::string text_of(const Box& b) {
  std::ostringstream s;
  s << b[0] << ' ' << b[1] << ' ' << b[2] << ' ' << b[3];
  return s.str();
}

}  // namespace ink_boxes
