// Read statements of the readers, carried out by fortran_io: a list of
// targets of mixed kinds handed to one list-directed or formatted read.
#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod::detail {
namespace {

Rd status(const fortran_io::io_result& r) {
  if (r.ok()) return Rd::ok;
  return r.status == fortran_io::io_status::end_of_data ? Rd::eof : Rd::error;
}

template <class Reader>
Rd get_all(Reader& r, const Items& items) {
  for (const Item& it : items)
    if (!std::visit([&](auto* p) { return r.get(*p); }, it)) break;
  return status(r.result());
}

}  // namespace

Rd list_read(Unit& unit, const Items& items) {
  fortran_io::list_reader r(unit);
  return get_all(r, items);
}

Rd list_read(std::string_view text, const Items& items) {
  fortran_io::list_reader r(text);
  return get_all(r, items);
}

Rd list_read_reals(Unit& unit, float* out, int n) {
  return status(fortran_io::read_list(unit, std::span<float>(out, static_cast<std::size_t>(n))));
}

Rd list_read_reals(std::string_view text, float* out, int n) {
  return status(fortran_io::read_list(text, std::span<float>(out, static_cast<std::size_t>(n))));
}

Rd fixed_read(Unit& unit, const fortran_io::format& fmt, const Items& items) {
  fortran_io::fixed_reader r(fmt, unit);
  Rd s = get_all(r, items);
  if (s == Rd::ok && !r.finish()) s = status(r.result());
  return s;
}

Rd fixed_read(std::string_view text, const fortran_io::format& fmt, const Items& items) {
  fortran_io::fixed_reader r(fmt, text);
  Rd s = get_all(r, items);
  if (s == Rd::ok && !r.finish()) s = status(r.result());
  return s;
}

Rd fixed_lines(Unit& unit, const fortran_io::format& fmt, const Items& items, Layout layout) {
  const std::size_t per_line = static_cast<std::size_t>(layout.per_group) * layout.groups;
  std::string_view line;
  for (std::size_t j = 0; j < items.size(); j += per_line) {
    const std::size_t m = std::min(per_line, items.size() - j);
    const std::size_t groups = (m + layout.per_group - 1) / layout.per_group;
    if (!unit.next(line)) return Rd::eof;
    if (last_nonblank(line) <= (groups - 1) * static_cast<std::size_t>(layout.width))
      return Rd::eof;
    fortran_io::fixed_reader r(fmt, line);
    for (std::size_t k = j; k < j + m; ++k)
      if (!std::visit([&](auto* p) { return r.get(*p); }, items[k])) break;
    if (!r.result().ok()) return status(r.result());
  }
  return Rd::ok;
}

}  // namespace diffraction_patterns_mod::detail
