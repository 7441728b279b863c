// The unit a reader reads from, and the small helpers the readers share.
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod {

bool Unit::open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    data_.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(data_.data(), size)) return false;
    pos_ = last_ = 0;
    return true;
}

void Unit::assign(std::string text) {
    data_ = std::move(text);
    pos_ = last_ = 0;
}

bool Unit::fetch(std::string_view& line) {
    if (pos_ >= data_.size()) return false;
    last_ = pos_;
    std::size_t end = data_.find('\n', pos_);
    std::size_t after = end;
    if (end == std::string::npos) end = after = data_.size();
    else after = end + 1;
    std::size_t len = end - pos_;
    if (len > 0 && data_[pos_ + len - 1] == '\r') --len;
    line = std::string_view(data_).substr(pos_, len);
    pos_ = after;
    return true;
}

void Unit::backspace() { pos_ = last_; }

void Unit::rewind() { pos_ = last_ = 0; }

namespace detail {

std::string cut(std::string_view text, std::size_t len) { return std::string(text.substr(0, len)); }

std::size_t last_nonblank(std::string_view text) {
    const std::size_t p = text.find_last_not_of(' ');
    return p == std::string_view::npos ? 0 : p + 1;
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

bool starts_with(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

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

Items pair_items(int* a, float* b, int n) {
    Items items;
    items.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        items.emplace_back(a + i);
        items.emplace_back(b + i);
    }
    return items;
}

Items pair_items(float* a, float* b, int n) {
    Items items;
    items.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        items.emplace_back(a + i);
        items.emplace_back(b + i);
    }
    return items;
}

int take_unit() { return 1; }  // TEMPORARY until string_utilities::get_logunit lands

void release_unit(int) {}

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

}  // namespace detail
}  // namespace diffraction_patterns_mod
