// Reading speed of the pattern readers, side by side with xylib's xyconv on
// the same files: a 1,000,000-point free-format file (start, step, stop and
// ten intensities a line, a layout xyconv reads as RIET7) and a
// 100,000-point XRDML file, both written into a temporary folder first.
// xyconv's figure is one whole run of the program, converting to /dev/null.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "patterns/diffraction_patterns_mod.h"

namespace dp = diffraction_patterns_mod;

namespace {

struct Files {
  std::string dir, free_file, xrdml_file;
  std::size_t free_bytes = 0, xrdml_bytes = 0;
};

std::size_t write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return text.size();
}

const Files& files() {
  static const Files f = [] {
    Files r;
    r.dir =
        (std::filesystem::temp_directory_path() / ("tv_bench_readers_" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(r.dir);
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> counts(100, 99999);
    // Free format, 1,000,000 points.
    const int n = 1000000;
    std::string t = "Benchmark pattern, free format\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%12.4f\n", 5.0, 0.0001, 5.0 + 0.0001 * (n - 1));
    t += buf;
    for (int i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "%8d.", counts(gen));
      t += buf;
      if (i % 10 == 9) t += '\n';
    }
    r.free_file = r.dir + "/free.dat";
    r.free_bytes = write_file(r.free_file, t);
    // XRDML, 100,000 points on one line.
    const int m = 100000;
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.0\">\n"
        " <xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
        "  <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" status=\"Completed\">\n"
        "   <dataPoints>\n"
        "    <positions axis=\"2Theta\" unit=\"deg\">\n"
        "     <startPosition>5.0000</startPosition>\n"
        "     <endPosition>104.9990</endPosition>\n"
        "    </positions>\n"
        "    <commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n"
        "    <intensities unit=\"counts\">";
    for (int i = 0; i < m; ++i) {
      if (i) t += ' ';
      t += std::to_string(counts(gen));
    }
    t += "</intensities>\n   </dataPoints>\n  </scan>\n </xrdMeasurement>\n</xrdMeasurements>\n";
    r.xrdml_file = r.dir + "/scan.xrdml";
    r.xrdml_bytes = write_file(r.xrdml_file, t);
    return r;
  }();
  return f;
}

void ours(benchmark::State& state, const std::string& keyword, const std::string& path,
          std::size_t bytes, int npts) {
  for (auto _ : state) {
    dp::typebas p;
    dp::read_pattern_one(path, p, keyword);
    if (dp::err_diffpatt || p.npts != npts) {
      state.SkipWithError(dp::err_diffpatt_mess.c_str());
      break;
    }
    benchmark::DoNotOptimize(p.y.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(npts), benchmark::Counter::kIsIterationInvariantRate);
}

void peer(benchmark::State& state, const std::string& type, const std::string& path,
          std::size_t bytes, int npts) {
  if (!std::filesystem::exists("/usr/bin/xyconv")) {
    state.SkipWithError("xyconv is not installed");
    return;
  }
  const std::string cmd = "/usr/bin/xyconv -s -t " + type + " '" + path + "' /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("xyconv failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(npts), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FreeFormat_1M_ours(benchmark::State& s) {
  ours(s, "FreeFormat", files().free_file, files().free_bytes, 1000000);
}
void BM_FreeFormat_1M_xyconv(benchmark::State& s) {
  peer(s, "riet7", files().free_file, files().free_bytes, 1000000);
}
void BM_Xrdml_100k_ours(benchmark::State& s) {
  ours(s, "PANALYTICAL", files().xrdml_file, files().xrdml_bytes, 100000);
}
void BM_Xrdml_100k_xyconv(benchmark::State& s) {
  peer(s, "xrdml", files().xrdml_file, files().xrdml_bytes, 100000);
}

BENCHMARK(BM_FreeFormat_1M_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeFormat_1M_xyconv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xrdml_100k_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xrdml_100k_xyconv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  files();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(files().dir);
  return 0;
}
