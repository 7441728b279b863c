// pattern_dump KEYWORD FILE: reads FILE with the format keyword through the
// reader dispatch (XRDML, CSV, UDF and JCP stand for PANALYTICAL) and prints the record's header
// fields, one "name: value" line each, then one line per point: x, y, sigma. On failure it prints
// the library's message and exits with 1.
#include <cstdio>
#include <string>

#include "patterns/diffraction_patterns_mod.h"

namespace dp = diffraction_patterns_mod;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pattern_dump KEYWORD FILE\n");
    return 2;
  }
  dp::typebas pat;
  // The PANalytical layouts may be named by their extension: the keyword
  // PANALYTICAL then reads the file by its own extension.
  std::string keyword = argv[1];
  for (const char* ext : {"XRDML", "CSV", "UDF", "JCP"})
    if (keyword == ext) keyword = "PANALYTICAL";
  dp::read_pattern_one(argv[2], pat, std::string_view(keyword));
  if (dp::err_diffpatt) {
    std::printf("error:%s\n", dp::err_diffpatt_mess.c_str());
    return 1;
  }
  std::printf("title: %s\n", pat.title.c_str());
  std::printf("radiation_kind: %s\n", pat.radiation_kind.c_str());
  std::printf("scat_var: %s\n", pat.scat_var.c_str());
  std::printf("instrument_text: %s\n", pat.instrument_text.c_str());
  std::printf("npts: %d\n", pat.npts);
  std::printf("xmin: %.7g\nxmax: %.7g\nstep: %.7g\n", pat.xmin, pat.xmax, pat.step);
  std::printf("ymin: %.7g\nymax: %.7g\n", pat.ymin, pat.ymax);
  std::printf("monitor: %.7g\n", pat.monitor);
  std::printf("constant_step: %s\n", pat.constant_step ? "T" : "F");
  if (pat.scat_var == "TOF")
    std::printf("dtt: %.7g %.7g\n", pat.xconv[0], pat.xconv[1]);
  else
    std::printf("wavelengths: %.7g %.7g %.7g\n", pat.xconv[0], pat.xconv[1], pat.xconv[2]);
  const int n =
      pat.npts < static_cast<int>(pat.x.size()) ? pat.npts : static_cast<int>(pat.x.size());
  std::string out;
  char buf[96];
  for (int i = 0; i < n; ++i) {
    const int len =
        std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g\n", pat.x[i], pat.y[i], pat.sigma[i]);
    out.append(buf, static_cast<std::size_t>(len));
    if (out.size() > (1u << 20)) {
      std::fputs(out.c_str(), stdout);
      out.clear();
    }
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
