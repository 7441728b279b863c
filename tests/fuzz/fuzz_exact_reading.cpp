// libFuzzer target: a reader with a fast path (a block path, or plain
// numbers of a line or of fixed columns read past the full reader) fed the
// same bytes twice, by its usual paths and record by record (the exact
// reading, which takes every value through the list-directed and formatted
// readers of fortran_io). Any difference stops the
// run: accepted or refused, the message, the points, every x, y and
// variance bit for bit, the ranges; and each read that accepts the file
// keeps the title its format takes from it (fuzz_titles.h). FUZZ_KEYWORD
// names the format keyword
// ("ISIS": the multi-bank reader, three banks of room for 64 points each)
// and FUZZ_NAME the file name the data are written to.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_titles.h"

namespace dp = diffraction_patterns_mod;

namespace {

const std::string& path() {
  static const std::string p = fuzz_input::file_path("tv_fuzz_exact_", FUZZ_NAME);
  return p;
}

// What a read leaves, as bytes: the error state, or the notice and each
// record's points, ranges, monitor and temperatures.
std::string reading_of(const std::vector<dp::typebas>& pats) {
  std::string r(1, dp::err_diffpatt ? 'E' : 'A');
  r += dp::err_diffpatt_mess;
  if (dp::err_diffpatt) return r;
  r += '\n' + dp::notice_diffpatt_mess;
  const auto add = [&r](const void* p, std::size_t n) { r.append(static_cast<const char*>(p), n); };
  for (const dp::typebas& p : pats) {
    add(&p.npts, sizeof p.npts);
    if (p.npts <= 0) continue;
    const auto n = static_cast<std::size_t>(p.npts);
    if (p.x.size() < n || p.y.size() < n || p.sigma.size() < n) __builtin_trap();
    add(p.x.data(), n * sizeof(float));
    add(p.y.data(), n * sizeof(float));
    add(p.sigma.data(), n * sizeof(float));
    for (const float v :
         {p.xmin, p.xmax, p.ymin, p.ymax, p.step, p.monitor, p.sample_temp, p.setpoint_temp})
      add(&v, sizeof v);
  }
  return r;
}

std::string read_once(bool exact, std::string_view bytes) {
  dp::detail::exact_reading = exact;
  const std::string keyword = FUZZ_KEYWORD;
  const char* const slot_title = "the slot's title";
  std::vector<dp::typebas> pats(keyword == "ISIS" ? 3 : 1);
  if (keyword == "ISIS") {
    for (dp::typebas& p : pats) p.npts = 64;
    dp::read_pattern_mult(path(), pats, 3, "ISIS");
  } else {
    pats[0].title = slot_title;
    dp::read_pattern_one(path(), pats[0], keyword);
  }
  dp::detail::exact_reading = false;
  if (!dp::err_diffpatt) {
    const auto title = fuzz_titles::expected_title(keyword, FUZZ_NAME, bytes, slot_title);
    for (const dp::typebas& p : pats)
      if (title && p.title != *title) __builtin_trap();
  }
  return reading_of(pats);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::write_whole(path(), data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string usual = read_once(false, bytes);
  const std::string exact = read_once(true, bytes);
  if (usual != exact) __builtin_trap();
  unlink(path().c_str());
  return 0;
}
