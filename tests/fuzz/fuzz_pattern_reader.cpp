// libFuzzer target: one pattern reader fed arbitrary file contents through
// the reader dispatch. FUZZ_KEYWORD names the format keyword and FUZZ_NAME
// the file name the data are written to (its extension chooses the
// PANalytical reader). FUZZ_KEYWORD "ISIS" reads multi-bank files, and
// "BACKGROUND" background-point files. A pattern read keeps the title its
// format takes from the file (fuzz_titles.h).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_titles.h"

namespace dp = diffraction_patterns_mod;

namespace {

// The file of an input: in the user's temporary folder where TMPDIR names
// one, else in memory (/dev/shm) where the system has it, so that writing
// an input costs no disk's work. It is removed after each read.
const std::string& path() {
  static const std::string p = fuzz_input::file_path("tv_fuzz_", FUZZ_NAME);
  return p;
}

bool finite(const std::vector<float>& v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The title a slot holds before a read: a format that takes no title from
// the file leaves it.
const char* const kSlotTitle = "the slot's title";

// What every read leaves: the error state with a message, or a record whose
// arrays hold its points, every x, y, variance and range of them a finite
// number, and the title its format takes from the file's bytes.
void check(const dp::typebas& p, std::string_view bytes) {
  if (dp::err_diffpatt) {
    if (dp::err_diffpatt_mess.empty()) __builtin_trap();
    return;
  }
  const auto title = fuzz_titles::expected_title(FUZZ_KEYWORD, FUZZ_NAME, bytes, kSlotTitle);
  if (title && p.title != *title) __builtin_trap();
  if (p.npts <= 0) return;
  const size_t n = static_cast<size_t>(p.npts);
  if (p.x.size() < n || p.y.size() < n || p.sigma.size() < n) __builtin_trap();
  if (!finite(p.x, n) || !finite(p.y, n) || !finite(p.sigma, n)) __builtin_trap();
  for (float v : {p.xmin, p.xmax, p.ymin, p.ymax, p.step})
    if (!std::isfinite(v)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::write_whole(path(), data, size);
  const std::string keyword = FUZZ_KEYWORD;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (keyword == "ISIS") {
    std::vector<dp::typebas> pats(3);
    for (auto& p : pats) p.npts = 64;
    dp::read_pattern_mult(path(), pats, 3, "ISIS");
    if (!dp::err_diffpatt)
      for (const auto& p : pats) check(p, bytes);
  } else if (keyword == "BACKGROUND") {
    dp::typebas p;
    dp::allocate_diffraction_pattern(p, 21);
    for (int i = 0; i < 21; ++i) p.x[i] = 10.0f + 0.5f * i;
    p.xmin = 10.0f;
    p.xmax = 20.0f;
    p.step = 0.5f;
    p.constant_step = (size & 1) != 0;
    dp::read_background_file(path(), (size & 2) ? "POL" : "INT", p);
    if (p.bgr.size() < 21 || !finite(p.bgr, 21)) __builtin_trap();
  } else {
    dp::typebas p;
    p.title = kSlotTitle;
    dp::read_pattern_one(path(), p, keyword);
    check(p, bytes);
  }
  unlink(path().c_str());
  return 0;
}
