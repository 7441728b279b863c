// Lookups in the space-group tables.
#include "symmetry/symmetry_tables.h"

#include "utilities/string_utilities.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace symmetry_tables {

namespace {

// The first `width` characters of `s`, upper-cased, without trailing blanks.
std::string upper_field(std::string_view s, std::size_t width) {
  const std::string out = string_utilities::u_case(s.substr(0, width));
  return std::string(string_utilities::trim_right(out));
}

// The first row of each number, symbol and upper-cased Hall symbol of the
// settings table, read once from the table as its fill writes it: the
// lookups answer as they would on a table filled anew.
struct Settings_Index {
  std::array<int, num_space_groups + 1> by_number{};
  std::unordered_map<std::string, int> by_hm, by_hall;

  Settings_Index() {
    set_spgr_info();
    for (int p = num_spgr_info; p >= 1; --p) {
      const Spgr_Info_Entry& r = Spgr_Info[p - 1];
      if (r.number >= 1 && r.number <= num_space_groups) by_number[r.number] = p;
      by_hm[r.hm] = p;
      by_hall[upper_field(r.hall, 16)] = p;
    }
  }
};

const Settings_Index& settings_index() {
  static const Settings_Index index;
  if (Spgr_Info.empty()) set_spgr_info();
  return index;
}

int find(const std::unordered_map<std::string, int>& m, const std::string& key) {
  const auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}

}  // namespace

int spgr_info_by_number(int number) {
  const Settings_Index& x = settings_index();
  return (number >= 1 && number <= num_space_groups) ? x.by_number[number] : 0;
}

int spgr_info_by_hm(std::string_view symbol) {
  return find(settings_index().by_hm, upper_field(symbol, 12));
}

int spgr_info_by_hall(std::string_view symbol) {
  return find(settings_index().by_hall, upper_field(symbol, 16));
}

}  // namespace symmetry_tables
