// pattern_dump [--bits] KEYWORD FILE: reads FILE with the format keyword through the
// reader dispatch (XRDML, CSV, UDF and JCP stand for PANALYTICAL; ISIS reads every bank of a
// multi-bank file, each bank with room for as many points as the file has lines) and prints the
// record's header fields, one "name: value" line each, then one line per point: x, y, sigma
// (with --bits, the three values' bits in hexadecimal). Banks of a multi-bank file follow one
// another, each after a line "bank: N". On failure it prints the library's message and exits
// with 1.
// pattern_dump --bits --each: reads lines "KEYWORD<TAB>FILE" from standard input and dumps
// each file as above, its dump followed by a line "end: STATUS" (0 read, 1 refused), so that
// an oracle reads many small files in one run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"

namespace dp = diffraction_patterns_mod;

namespace {

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void print(const dp::typebas& pat, bool bits) {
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
        bits ? std::snprintf(buf, sizeof buf, "%08x %08x %08x\n", bits_of(pat.x[i]),
                             bits_of(pat.y[i]), bits_of(pat.sigma[i]))
             : std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g\n", pat.x[i], pat.y[i], pat.sigma[i]);
    out.append(buf, static_cast<std::size_t>(len));
    if (out.size() > (1u << 20)) {
      std::fputs(out.c_str(), stdout);
      out.clear();
    }
  }
  std::fputs(out.c_str(), stdout);
}

// The banks of a multi-bank file (lines that begin with "BANK" after
// blanks) and its lines: the records' count and room.
void count_banks(const char* path, int& banks, int& lines) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  banks = 0;
  lines = 1;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos && line.substr(first, 4) == "BANK") ++banks;
    ++lines;
    at = end + 1;
  }
  if (banks < 1) banks = 1;
}

}  // namespace

// Dumps one file; 0 when it was read, 1 when it was refused.
int dump(std::string keyword, const char* path, bool bits) {
  if (keyword == "ISIS") {
    int banks = 0, lines = 0;
    count_banks(path, banks, lines);
    std::vector<dp::typebas> pats(static_cast<std::size_t>(banks));
    for (dp::typebas& p : pats) p.npts = lines;
    dp::read_pattern_mult(path, pats, banks, "ISIS");
    if (dp::err_diffpatt) {
      std::printf("error:%s\n", dp::err_diffpatt_mess.c_str());
      return 1;
    }
    for (int k = 0; k < banks; ++k) {
      std::printf("bank: %d\n", k + 1);
      print(pats[static_cast<std::size_t>(k)], bits);
    }
    return 0;
  }
  dp::typebas pat;
  // The PANalytical layouts may be named by their extension: the keyword
  // PANALYTICAL then reads the file by its own extension.
  for (const char* ext : {"XRDML", "CSV", "UDF", "JCP"})
    if (keyword == ext) keyword = "PANALYTICAL";
  dp::read_pattern_one(path, pat, std::string_view(keyword));
  if (dp::err_diffpatt) {
    std::printf("error:%s\n", dp::err_diffpatt_mess.c_str());
    return 1;
  }
  print(pat, bits);
  return 0;
}

int main(int argc, char** argv) {
  const bool bits = argc > 1 && std::string(argv[1]) == "--bits";
  if (bits && argc == 3 && std::string(argv[2]) == "--each") {
    std::string line;
    while (std::getline(std::cin, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const int status = dump(line.substr(0, tab), line.c_str() + tab + 1, true);
      std::printf("end: %d\n", status);
    }
    return 0;
  }
  if (argc != 3 + (bits ? 1 : 0)) {
    std::fprintf(stderr, "usage: pattern_dump [--bits] KEYWORD FILE | --bits --each\n");
    return 2;
  }
  return dump(argv[bits ? 2 : 1], argv[bits ? 3 : 2], bits);
}
