// A driver of a libFuzzer target for the builds without libFuzzer (the test
// suite): the target is set up as libFuzzer sets it up (by its
// LLVMFuzzerInitialize, where it has one) and runs on every file named (or
// in a folder named), then on inputs made from them by small changes (bytes
// changed, put in and taken out, words replaced by the words the readers
// stumble on, lines repeated, the file cut), the same inputs on every run.
// A failure of the target stops the program, as it stops a fuzzer; the
// program ends by returning from main, as libFuzzer ends a run by exit.
//   fuzz_replay INPUTS FILE|FOLDER...     INPUTS: the number of changed inputs
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target's setting up before its first input, where it has one (as
// libFuzzer calls it).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

int run(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The words and bytes put into the inputs.
const char* const words[] = {"",      ",,",       "2*",  "/",         "--5", ".-5", "-inf",  "1e39",
                             "\t",    "\r\n",     "\n",  ";",         ",",   " ",   "1.5-3", "3*7",
                             "1.5D2", "1q2",      "e5",  "123456789", "0.",  ".5",  "-",     ".",
                             "x",     "99999999", "nan", "+.",        "-.",  " \t", "1e20"};

const char bytes[] = "0123456789 \t\r\n.,;+-eEdDqQ*/";

std::string changed(const std::string& seed, std::mt19937& gen) {
  std::string t = seed;
  const int changes = 1 + static_cast<int>(gen() % 4);
  for (int c = 0; c < changes; ++c) {
    const std::size_t at = t.empty() ? 0 : gen() % (t.size() + 1);
    switch (gen() % 6) {
      case 0:  // a byte changed
        if (at < t.size()) t[at] = bytes[gen() % (sizeof bytes - 1)];
        break;
      case 1:  // a word put in
        t.insert(at, words[gen() % std::size(words)]);
        break;
      case 2: {  // bytes taken out
        const std::size_t n = std::min<std::size_t>(t.size() - std::min(at, t.size()), gen() % 16);
        t.erase(std::min(at, t.size()), n);
        break;
      }
      case 3: {  // a line repeated
        const std::size_t b = t.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = b == std::string::npos ? 0 : b + 1;
        const std::size_t e = t.find('\n', from);
        const std::string line = t.substr(from, e == std::string::npos ? e : e - from + 1);
        if (t.size() + line.size() < (1u << 16)) t.insert(from, line);
        break;
      }
      case 4: {  // a word replaced
        std::size_t b = at;
        while (b < t.size() && t[b] != ' ' && t[b] != '\t' && t[b] != '\n') ++b;
        while (b < t.size() && (t[b] == ' ' || t[b] == '\t' || t[b] == '\n')) ++b;
        std::size_t e = b;
        while (e < t.size() && t[e] != ' ' && t[e] != '\t' && t[e] != '\n' && t[e] != '\r') ++e;
        t.replace(b, e - b, words[gen() % std::size(words)]);
        break;
      }
      default:  // the file cut
        if (gen() % 4 == 0) t.resize(at);
        break;
    }
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay INPUTS FOLDER...\n");
    return 2;
  }
  const long inputs = std::atol(argv[1]);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  // The files in the order of their names, so that every run makes the
  // same inputs.
  std::vector<std::filesystem::path> files;
  for (int a = 2; a < argc; ++a) {
    if (!std::filesystem::is_directory(argv[a])) {
      files.emplace_back(argv[a]);
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(argv[a]))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> seeds;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "fuzz_replay: no input files\n");
    return 2;
  }
  for (const std::string& s : seeds) run(s);
  std::mt19937 gen(46);
  for (long k = 0; k < inputs; ++k) run(changed(seeds[gen() % seeds.size()], gen));
  std::printf("%zu files and %ld changed inputs read\n", seeds.size(), inputs);
  return 0;
}
