// Export of a 100,000-point plot to PDF, SVG and PostScript with every
// point kept, side by side with matplotlib saving the same line to the same
// formats (bench_export_matplotlib.py, timed in the same run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ui/ui.h"

namespace {

constexpr int N = 100000;

// The picture of a plot: background, frame, a curve of N points, a title.
const ui::Picture& picture() {
  static ui::Picture pic = [] {
    ui::Picture p;
    p.width = 1200;
    p.height = 800;
    ui::Primitive bg;
    bg.type = ui::PrimType::Clear;
    bg.colour = 0x96C896;
    bg.pts = {{0, 0}, {1200, 800}};
    p.prims.push_back(bg);
    ui::Primitive frame = bg;
    frame.type = ui::PrimType::Rect;
    frame.fill = ui::FillSolid;
    frame.colour = 0xEBEBEB;
    frame.pts = {{180, 120}, {1020, 680}};
    p.prims.push_back(frame);
    ui::Primitive curve;
    curve.type = ui::PrimType::Polyline;
    curve.role = ui::Role::Curve;
    curve.clipped = true;
    curve.clip_lo = {180, 120};
    curve.clip_hi = {1020, 680};
    for (int i = 0; i < N; ++i) {
      double x = 10 + 100.0 * i / (N - 1);
      double y = 200 + 3000 * std::exp(-std::pow((x - 28.4) / 0.05, 2)) + 40 * (i % 2);
      curve.pts.push_back({static_cast<float>(180 + (x - 10) / 100 * 840),
                           static_cast<float>(680 - y / 3300 * 560)});
    }
    p.prims.push_back(curve);
    ui::Primitive title;
    title.type = ui::PrimType::Text;
    title.text = "Refinement of sample";
    title.pts = {{600, 80}};
    title.align = 1;
    title.char_width = 16;
    title.char_height = 32;
    p.prims.push_back(title);
    return p;
  }();
  return pic;
}

// The curve alone, clipped to the frame as in the plot: the difference to
// the whole picture is what the background, frame and title cost.
const ui::Picture& curve_only() {
  static ui::Picture pic = [] {
    ui::Picture p;
    p.width = 1200;
    p.height = 800;
    for (const auto& q : picture().prims)
      if (q.role == ui::Role::Curve) p.prims.push_back(q);
    return p;
  }();
  return pic;
}

std::map<std::string, std::uintmax_t> sizes;

void BM_ExportCurveOnly(benchmark::State& state, const char* fmt) {
  std::string path = std::filesystem::temp_directory_path() /
                     ("tessivar-bench-curve-" + std::to_string(getpid()) + "." + fmt);
  for (auto _ : state) {
    if (!ui::render_picture_file(curve_only(), path, fmt)) state.SkipWithError("write failed");
  }
  std::filesystem::remove(path);
}

void BM_Export(benchmark::State& state, const char* fmt) {
  std::string path = std::filesystem::temp_directory_path() /
                     ("tessivar-bench-" + std::to_string(getpid()) + "." + fmt);
  for (auto _ : state) {
    if (!ui::render_picture_file(picture(), path, fmt)) state.SkipWithError("write failed");
  }
  sizes[fmt] = std::filesystem::file_size(path);
  state.counters["bytes"] = static_cast<double>(sizes[fmt]);
  std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_Export, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, ps, "ps")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, ps, "ps")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                    "/bench/bench_export_matplotlib.py' " + std::to_string(N);
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) std::printf("%s", line);
    pclose(p);
  }
  for (const auto& [fmt, n] : sizes) std::printf("tessivar_%s_bytes: %ju\n", fmt.c_str(), n);
  return 0;
}
