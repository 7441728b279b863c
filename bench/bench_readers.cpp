// Reading speed and memory of the pattern readers.
//  - Free format, 1,000,000 points (start, step, stop, then ten intensities
//    a line), read by ours and, on the same file, by numpy.loadtxt,
//    pandas.read_csv (C engine) and xylib's xyconv (as RIET7). The Python
//    figures time the load call alone, inside the interpreter; xyconv's is
//    one whole run of the program converting to /dev/null.
//  - Every reader of the twelve format keywords on a generated file of about
//    10 MB (D1B allows 9999 points only): MB/s of real time and of the
//    process's processor time ("cpu_MB/s"), and the peak resident memory
//    of one read in a process of its own ("peak_RSS_MB") beside the size of
//    the record's six arrays ("arrays_MB").
//  - Five layouts that real files have, of about 10 MB each (the same
//    figures): a UXD file of one angle, a tab and one count a line; free
//    format with comment lines and mixed separators; G41 with its
//    deviations; a two-bank file of x, y, sigma lines with a comment inside
//    a bank (read by the multi-bank reader); an XRDML document laid out as
//    a diffractometer writes it.
//  - The peak resident memory of one read of a 500 MB free-format file.
// Files are written into a temporary folder first.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench_pattern_files.h"
#include "patterns/diffraction_patterns_mod.h"
#include "support/temp_folder.h"

namespace dp = diffraction_patterns_mod;
namespace gen = bench_pattern_files;

namespace {

std::string self_path;

const std::string& dir() {
  static const std::string d = [] {
    const std::string p = temp_folder::base() + "/tv_bench_readers_" + std::to_string(getpid());
    std::filesystem::create_directories(p);
    return p;
  }();
  return d;
}

struct File {
  std::string path, keyword;
  std::size_t bytes = 0;
  int npts = 0;
};

File write(const std::string& name, const std::string& keyword, const gen::Generated& g) {
  File f{dir() + "/" + name, keyword, g.text.size(), g.npts};
  FILE* out = std::fopen(f.path.c_str(), "wb");
  std::fwrite(g.text.data(), 1, g.text.size(), out);
  std::fclose(out);
  return f;
}

const File& free_1m() {
  static const File f = write("free1m.dat", "FreeFormat", gen::free_format(9000000));
  return f;
}

// Output of a command line, and whether it ran.
bool run(const std::string& cmd, std::string& out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  std::size_t n;
  out.clear();
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return pclose(p) == 0;
}

// One read of the file in a fresh process: its peak resident set in MB.
double peak_rss_mb(const File& f) {
  std::string out;
  if (!run("'" + self_path + "' --read-once " + f.keyword + " '" + f.path + "' " +
               std::to_string(f.npts),
           out))
    return -1;
  long npts = 0, kb = 0;
  if (std::sscanf(out.c_str(), "%ld %ld", &npts, &kb) != 2 || npts != f.npts) return -1;
  return static_cast<double>(kb) / 1024.0;
}

// The multi-bank reader reads every bank of a file; its records arrive with
// room for the points of a bank.
constexpr int banks = 2;

// One read of the file by the reader of its keyword: the points of the
// (first) pattern, -1 with the error state set on failure.
int read_once(const std::string& keyword, const std::string& path, int bank_points,
              std::vector<float>*& y) {
  static thread_local std::vector<dp::typebas> pats;
  pats.assign(banks, dp::typebas{});
  if (keyword == "ISIS") {
    for (dp::typebas& p : pats) p.npts = bank_points;
    dp::read_pattern_mult(path, pats, banks, keyword);
  } else {
    dp::read_pattern_one(path, pats[0], keyword);
  }
  y = &pats[0].y;
  return dp::err_diffpatt ? -1 : pats[0].npts;
}

// The processor time of the whole process (every thread), in seconds.
double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void read_ours(benchmark::State& state, const File& f) {
  // Beside the real time: the bytes a second of the process's processor
  // time, which a machine shared with other work does not take away (the
  // threads that fill large arrays included).
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    std::vector<float>* y = nullptr;
    const int n = read_once(f.keyword, f.path, f.npts, y);
    if (n != f.npts) {
      state.SkipWithError((dp::err_diffpatt_mess + " npts " + std::to_string(n)).c_str());
      break;
    }
    benchmark::DoNotOptimize(y->data());
  }
  const double cpu = process_cpu_seconds() - cpu0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(f.npts),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  if (cpu > 0)
    state.counters["cpu_MB/s"] =
        static_cast<double>(state.iterations()) * static_cast<double>(f.bytes) / (1 << 20) / cpu;
}

void BM_FreeFormat_1M_ours(benchmark::State& s) { read_ours(s, free_1m()); }

// A Python peer: the script prints the seconds of the load call and the
// number of values it gave.
void python_peer(benchmark::State& state, const std::string& load) {
  const File& f = free_1m();
  const std::string cmd =
      "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 -c 'import sys, time\n" +
      load +
      "\nt = time.perf_counter(); a = load(sys.argv[1]); t = time.perf_counter() - t\n"
      "print(t, a.size)' '" +
      f.path + "' 2>/dev/null";
  for (auto _ : state) {
    std::string out;
    double t = 0;
    long size = 0;
    if (!run(cmd, out) || std::sscanf(out.c_str(), "%lf %ld", &t, &size) != 2 || size != f.npts) {
      state.SkipWithError(("peer failed: " + out).c_str());
      break;
    }
    state.SetIterationTime(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_FreeFormat_1M_numpy_loadtxt(benchmark::State& s) {
  python_peer(s,
              "import numpy\n"
              "def load(p): return numpy.loadtxt(p, skiprows=2, dtype=numpy.float32)");
}

void BM_FreeFormat_1M_pandas_read_csv(benchmark::State& s) {
  python_peer(s,
              "import pandas\n"
              "def load(p): return pandas.read_csv(p, skiprows=2, header=None, sep=r\"\\s+\", "
              "engine=\"c\", dtype=\"float32\").to_numpy()");
}

void BM_FreeFormat_1M_xyconv(benchmark::State& state) {
  const File& f = free_1m();
  if (!std::filesystem::exists("/usr/bin/xyconv")) {
    state.SkipWithError("xyconv is not installed");
    return;
  }
  const std::string cmd = "/usr/bin/xyconv -s -t riet7 '" + f.path + "' /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("xyconv failed");
      break;
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_FreeFormat_1M_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeFormat_1M_numpy_loadtxt)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FreeFormat_1M_pandas_read_csv)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FreeFormat_1M_xyconv)->Unit(benchmark::kMillisecond)->UseRealTime();

// The twelve keywords (PANALYTICAL by two of its layouts).
const char* const keywords[] = {"FreeFormat", "D1B",   "NLS",         "G41",     "D1A",
                                "D1AOLD",     "DMC",   "SOCABIM",     "XYSIGMA", "GSAS",
                                "CSV",        "XRDML", "TIMEVARIABLE"};

// The layouts of real files, with the keyword that reads each.
struct Layout {
  const char* name;
  const char* keyword;
  const char* extension;
};
const Layout real_layouts[] = {{"SOCABIM_tab", "SOCABIM", ".uxd"},
                               {"FreeFormat_comments", "FreeFormat", ".dat"},
                               {"G41_deviations", "G41", ".dat"},
                               {"ISIS_banks", "ISIS", ".dat"},
                               {"XRDML_real", "PANALYTICAL", ".xrdml"}};

const File& keyword_file(const std::string& key) {
  static std::map<std::string, File> files;
  auto it = files.find(key);
  if (it != files.end()) return it->second;
  for (const Layout& l : real_layouts)
    if (key == l.name)
      return files[key] = write(std::string("r_") + l.name + l.extension, l.keyword,
                                gen::real_layout(key, 10u << 20));
  const bool pan = key == "CSV" || key == "XRDML";
  const std::string name = "k_" + key +
                           (key == "CSV"     ? ".csv"
                            : key == "XRDML" ? ".xrdml"
                                             : ".dat");
  return files[key] = write(name, pan ? "PANALYTICAL" : key, gen::make(key, 10u << 20));
}

void BM_Reader_10MB(benchmark::State& s, std::string key) {
  const File& f = keyword_file(key);
  read_ours(s, f);
  s.counters["peak_RSS_MB"] = peak_rss_mb(f);
  s.counters["arrays_MB"] = 24.0 * f.npts / (1 << 20);
  s.counters["file_MB"] = static_cast<double>(f.bytes) / (1 << 20);
}

void BM_FreeFormat_500MB_peak_RSS(benchmark::State& s) {
  const File f = write("free500.dat", "FreeFormat", gen::free_format(500u << 20, true));
  double mb = -1;
  for (auto _ : s) mb = peak_rss_mb(f);
  if (mb < 0) s.SkipWithError("the read failed");
  s.counters["peak_RSS_MB"] = mb;
  s.counters["arrays_MB"] = 24.0 * f.npts / (1 << 20);
  s.counters["file_MB"] = static_cast<double>(f.bytes) / (1 << 20);
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * f.bytes));
  std::filesystem::remove(f.path);
}

}  // namespace

int main(int argc, char** argv) {
  // --read-once KEYWORD FILE POINTS: one read (POINTS: the room of a bank);
  // prints the points and the peak resident set in kB.
  if (argc == 5 && std::string(argv[1]) == "--read-once") {
    std::vector<float>* y = nullptr;
    const int n = read_once(argv[2], argv[3], std::atoi(argv[4]), y);
    if (n < 0) {
      std::printf("0 0 %s\n", dp::err_diffpatt_mess.c_str());
      return 1;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%d %ld\n", n, u.ru_maxrss);
    return 0;
  }
  self_path = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<std::string> names(std::begin(keywords), std::end(keywords));
  for (const Layout& l : real_layouts) names.emplace_back(l.name);
  for (const std::string& k : names)
    benchmark::RegisterBenchmark(("BM_Reader_10MB/" + k).c_str(), BM_Reader_10MB, k)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::RegisterBenchmark("BM_FreeFormat_500MB_peak_RSS", BM_FreeFormat_500MB_peak_RSS)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir());
  return 0;
}
