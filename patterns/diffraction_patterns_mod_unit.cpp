// The unit a reader reads from, and the small helpers the readers share.
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/string_utilities.h"

namespace diffraction_patterns_mod {

bool Unit::fetch(std::string_view& line) {
  if (again_) {
    again_ = false;
  } else if (string_utilities::read_record(number_, last_) != 0) {
    return false;
  }
  line = last_;
  ++records_;
  return true;
}

void Unit::backspace() {
  if (records_ > 0 && !again_) {
    again_ = true;
    --records_;
  }
}

void Unit::rewind() {
  string_utilities::rewind_unit(number_);
  records_ = 0;
  again_ = false;
}

void Unit::seek(std::size_t records) {
  if (records + 1 == records_) return backspace();
  if (records == records_) return;
  rewind();
  std::string_view line;
  while (records_ < records && next(line)) {
  }
}

namespace detail {

std::string cut(std::string_view text, std::size_t len) { return std::string(text.substr(0, len)); }

std::size_t last_nonblank(std::string_view text) {
  return string_utilities::trim_right(text).size();
}

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (first < 1) first = 1;
  if (last < first || first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

std::string_view shift_left(std::string_view line) {
  const std::size_t p = line.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view{} : line.substr(p);
}

bool starts_with(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

int point_count(float xmin, float step, float xmax, float add) {
  const float v = (xmax - xmin) / step + add;
  if (!std::isfinite(v) || v >= 2147483647.0f || v <= -2147483648.0f) return -1;
  return static_cast<int>(v);
}

bool count_exceeds_file(long long n, const Unit& unit, double per_byte) {
  return static_cast<double>(n) > (static_cast<double>(unit.size()) + 1.0) * per_byte + 10.0;
}

Items real_items(float* v, int n) {
  Items items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items.emplace_back(v + i);
  return items;
}

void equal_steps(typebas& pat) {
  for (int i = 0; i < pat.npts; ++i) pat.x[i] = pat.xmin + static_cast<float>(i) * pat.step;
}

void y_range(typebas& pat) {
  pat.ymin = std::numeric_limits<float>::max();
  pat.ymax = -std::numeric_limits<float>::max();
  for (int i = 0; i < pat.npts; ++i) {
    if (pat.y[i] < pat.ymin) pat.ymin = pat.y[i];
    if (pat.y[i] > pat.ymax) pat.ymax = pat.y[i];
  }
}

void floor_variances(typebas& pat, int n) {
  for (int i = 0; i < n; ++i)
    if (pat.sigma[i] <= 1.0e-5f) pat.sigma[i] = 1.0f;
}

void counting_variances(typebas& pat, int n) {
  for (int i = 0; i < n; ++i) pat.sigma[i] = pat.y[i];
  floor_variances(pat, n);
}

bool allocate(typebas& pat, int n) {
  allocate_diffraction_pattern(pat, n);
  return n >= 1;
}

bool open_file(const std::string& filename, OpenedFile& file, std::string_view open_head) {
  file.name = filename.substr(0, last_nonblank(filename));
  const std::string& name = file.name;
  std::error_code ec;
  if (name.empty() || !std::filesystem::exists(name, ec)) {
    set_error(cut(" The file " + name.substr(0, 140) + " doesn't exist", mess_len));
    return false;
  }
  string_utilities::get_logunit(file.number);
  if (file.number < 0 ||
      !string_utilities::open_unit(file.number, name, string_utilities::unit_access::read)) {
    set_error(cut(std::string(open_head) + name, mess_len));
    return false;
  }
  const auto n = std::filesystem::file_size(name, ec);
  file.size = ec ? 0 : static_cast<std::size_t>(n);
  return true;
}

bool close_file(const OpenedFile& file) { return string_utilities::close_unit(file.number); }

}  // namespace detail
}  // namespace diffraction_patterns_mod
