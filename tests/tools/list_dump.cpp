// list_dump N: reads the lines of standard input, each as one list-directed
// read statement of N reals, once into single-precision and once into
// double-precision targets, and prints two lines a line read:
//   f STATUS COUNT BITS...      (BITS: each target, 8 hexadecimal digits)
//   d STATUS COUNT BITS...      (16 hexadecimal digits)
// STATUS is ok, slash (ok, ended by a slash), end (the line ended first) or
// bad; COUNT the values the read took. Every target starts as -7.25, which
// no line of the oracle gives, so that a target a read leaves shows.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "utilities/fortran_io.h"

namespace fio = fortran_io;

namespace {

const char* status(const fio::io_result& r) {
  if (r.ok()) return r.slash ? "slash" : "ok";
  return r.status == fio::io_status::end_of_data ? "end" : "bad";
}

template <class T, class Bits>
void dump(char kind, const std::string& line, std::size_t n) {
  std::vector<T> v(n, T(-7.25));
  const fio::io_result r = fio::read_list(line, std::span<T>(v));
  std::printf("%c %s %d", kind, status(r), r.count);
  for (const T x : v) {
    Bits b;
    std::memcpy(&b, &x, sizeof b);
    if constexpr (sizeof(Bits) == 4)
      std::printf(" %08" PRIx32, b);
    else
      std::printf(" %016" PRIx64, b);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: list_dump N < lines\n");
    return 2;
  }
  const auto n = static_cast<std::size_t>(std::atoi(argv[1]));
  std::string line;
  while (std::getline(std::cin, line)) {
    dump<float, std::uint32_t>('f', line, n);
    dump<double, std::uint64_t>('d', line, n);
  }
  return 0;
}
