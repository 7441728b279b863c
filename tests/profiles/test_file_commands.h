// Helpers of the file-command tests: data files of ours, and checks on the
// boxes the run showed.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "state/tvar_initialize.h"
#include "support/program_run.h"
#include "ui/ui_script.h"

namespace file_commands {

// The bytes of a file the run wrote.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A free-format data file: n points from xmin in steps of `step`, counts
// base, base + 1, ...
inline std::string free_data(float xmin, float step, int n, int base = 100) {
  std::string t = "! pattern of the file-command tests\n";
  t += std::to_string(xmin) + " " + std::to_string(step) + " " +
       std::to_string(xmin + step * static_cast<float>(n - 1)) + "\n";
  for (int i = 0; i < n; ++i) t += std::to_string(base + i) + (i % 8 == 7 ? "\n" : " ");
  return t + "\n";
}

// The plot mode in which a save of the table is offered, as the user gets
// there: one profile shown, and for the peak and background files the
// picking mode of that list.
inline void mode_of_save(int command) {
  namespace cmd = command_ids;
  tvar_initialize::set_mode_single();
  if (command == cmd::SavePeaksFree || command == cmd::SavePeaksDicvol)
    tvar_initialize::set_mode_calculation(2);
  if (command == cmd::SaveBackground) tvar_initialize::set_mode_calculation(3);
}

// The texts of the boxes shown, in order.
inline std::vector<std::string> box_texts() {
  std::vector<std::string> v;
  for (const auto& b : ui_script::boxes()) v.push_back(b.text);
  return v;
}

inline int count_box(const std::string& text) {
  int n = 0;
  for (const auto& b : ui_script::boxes())
    if (b.text == text) ++n;
  return n;
}

// The boxes after the two of the start sequence (no suite, no settings).
inline std::vector<std::string> boxes_after_start() {
  auto v = box_texts();
  std::vector<std::string> out;
  for (const auto& t : v)
    if (t != "Mondrake path not found..." &&
        t != "ERROR: No preferences file.\rDefault preferences will be used")
      out.push_back(t);
  return out;
}

}  // namespace file_commands
