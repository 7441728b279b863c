// Lookups in the space-group tables.
#include "symmetry/symmetry_tables.h"

#include "utilities/string_utilities.h"

#include <string>
#include <string_view>

namespace symmetry_tables {

std::string_view detail::trim_right(std::string_view s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

namespace {

// The first `width` characters of `s`, upper-cased, without trailing blanks.
std::string upper_field(std::string_view s, std::size_t width) {
  const std::string out = string_utilities::u_case(s.substr(0, width));
  return std::string(detail::trim_right(out));
}

}  // namespace

int spgr_info_by_number(int number) {
  set_spgr_info();
  for (int p = 1; p <= num_spgr_info; ++p)
    if (Spgr_Info[p - 1].number == number) return p;
  return 0;
}

int spgr_info_by_hm(std::string_view symbol) {
  set_spgr_info();
  const std::string key = upper_field(symbol, 12);
  for (int p = 1; p <= num_spgr_info; ++p)
    if (Spgr_Info[p - 1].hm == key) return p;
  return 0;
}

int spgr_info_by_hall(std::string_view symbol) {
  set_spgr_info();
  const std::string key = upper_field(symbol, 16);
  for (int p = 1; p <= num_spgr_info; ++p)
    if (upper_field(Spgr_Info[p - 1].hall, 16) == key) return p;
  return 0;
}

}  // namespace symmetry_tables
