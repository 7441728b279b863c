// libFuzzer target: one pattern reader fed arbitrary file contents through
// the reader dispatch. FUZZ_KEYWORD names the format keyword and FUZZ_NAME
// the file name the data are written to (its extension chooses the
// PANalytical reader). FUZZ_KEYWORD "ISIS" reads multi-bank files, and
// "BACKGROUND" background-point files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"

namespace dp = diffraction_patterns_mod;

namespace {

const std::string& path() {
  static const std::string p = "/tmp/tv_fuzz_" + std::to_string(getpid()) + "_" + FUZZ_NAME;
  return p;
}

void write(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path().c_str(), "wb");
  if (!f) __builtin_trap();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// What every read leaves: the error state, or a record whose arrays hold
// its points.
void check(const dp::typebas& p) {
  if (dp::err_diffpatt) {
    if (dp::err_diffpatt_mess.empty()) __builtin_trap();
    return;
  }
  if (p.npts > 0 &&
      (p.x.size() < static_cast<size_t>(p.npts) || p.y.size() < static_cast<size_t>(p.npts) ||
       p.sigma.size() < static_cast<size_t>(p.npts)))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write(data, size);
  const std::string keyword = FUZZ_KEYWORD;
  if (keyword == "ISIS") {
    std::vector<dp::typebas> pats(3);
    for (auto& p : pats) p.npts = 64;
    dp::read_pattern_mult(path(), pats, 3, "ISIS");
    if (!dp::err_diffpatt)
      for (const auto& p : pats) check(p);
  } else if (keyword == "BACKGROUND") {
    dp::typebas p;
    dp::allocate_diffraction_pattern(p, 21);
    for (int i = 0; i < 21; ++i) p.x[i] = 10.0f + 0.5f * i;
    p.xmin = 10.0f;
    p.xmax = 20.0f;
    p.step = 0.5f;
    p.constant_step = (size & 1) != 0;
    dp::read_background_file(path(), (size & 2) ? "POL" : "INT", p);
    if (p.bgr.size() < 21) __builtin_trap();
  } else {
    dp::typebas p;
    dp::read_pattern_one(path(), p, keyword);
    check(p);
  }
  return 0;
}
