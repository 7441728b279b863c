// Export to PDF, SVG, PostScript and EPS with every point kept, side by side
// with matplotlib saving the same lines in the same run:
// - a 100,000-point plot (bench_export_matplotlib.py);
// - the multi plot of a series of 200 scans of 2,372 points (copies of the
//   real scan of the shared data folder, shifted and scaled along the
//   series, or a synthetic series where that scan is missing), exported as the
//   user exports it (the hardcopy of the plot, its redraw and stamp), with
//   the plot's default circle at every point and with the marks turned off
//   (bench_export_series_matplotlib.py, which draws the same lines and marks
//   of the page at the same places, sizes and colours).
// DXF and CGM of the series, which matplotlib does not write, are measured
// against our own PostScript of the same page.
// The program prints the time and size ratios (ours / matplotlib, and DXF
// and CGM / PostScript) with the number of cores the run may use; pin it to
// one core with taskset -c N.
// With TESSIVAR_PICTURES=<folder> the series' files are kept there.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;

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

std::string temp_path(const std::string& stem, const std::string& fmt) {
  return fs::path(temp_folder::base()) / (stem + std::to_string(getpid()) + "." + fmt);
}

void BM_ExportCurveOnly(benchmark::State& state, const char* fmt) {
  std::string path = temp_path("tessivar-bench-curve-", fmt);
  for (auto _ : state) {
    if (!ui::render_picture_file(curve_only(), path, fmt)) state.SkipWithError("write failed");
  }
  fs::remove(path);
}

void BM_Export(benchmark::State& state, const char* fmt) {
  std::string path = temp_path("tessivar-bench-", fmt);
  for (auto _ : state) {
    if (!ui::render_picture_file(picture(), path, fmt)) state.SkipWithError("write failed");
  }
  sizes[fmt] = fs::file_size(path);
  state.counters["bytes"] = static_cast<double>(sizes[fmt]);
  fs::remove(path);
}

BENCHMARK_CAPTURE(BM_Export, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, ps, "ps")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportCurveOnly, ps, "ps")->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The series: the multi plot of 200 scans of 2,372 points.

constexpr int Scans = 200, ScanPoints = 2372;
bool real_series = false;

// The program with the series in multi mode, each scan drawn with the
// default styles (a line and a solid circle at every point) or with the
// marker "-none-".
void series_program(bool marks) {
  static bool started = false;
  if (!started) {
    started = true;
    profile_fixtures::start_program(1200, 800);
    real_series =
        series_fixture::put_real_series(Scans, series_fixture::real_scan_path(TESSIVAR_REAL_DATA));
    if (!real_series) series_fixture::put_series(Scans, ScanPoints);
    g::ProgName = "Tessivar";
    g::Version = "2.1";
    tvar_initialize::set_mode_multi();
  }
  for (auto& s : g::Prefs.ProfStyle) s.MarkerType = marks ? 2 : 1;
  tvar_graphics::plot_remake();
}

// One export of the plot as the command does it, through the PostScript
// (PS, EPS, PDF), the SVG, the DXF or the CGM driver (binary, direct
// colour); false when the driver fails.
bool export_series(const std::string& path, const std::string& fmt) {
  ui::igrhardcopyselect(1, fmt == "svg"   ? ui::driver::Svg
                           : fmt == "dxf" ? ui::driver::Dxf
                           : fmt == "cgm" ? ui::driver::Cgm
                                          : ui::driver::PostScript);
  ui::hardcopy_options().cgm_binary = ui::hardcopy_options().cgm_true_colour = true;
  ui::igrhardcopy(path);
  tvar_graphics::plot_redraw();
  tvar_graphics::plot_stamp();
  return ui::igrhardcopy("S");
}

struct SeriesFigure {
  std::vector<double> ms, cpu_ms;  // each export's time, wall-clock and on the processor
  std::uintmax_t bytes = 0;
};

double cpu_now_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}
std::map<std::string, SeriesFigure> series_figures;  // key "<fmt>_<marks|lines>"

void BM_ExportSeries(benchmark::State& state, const char* fmt, bool marks) {
  series_program(marks);
  // With TESSIVAR_PICTURES=<folder> the files are kept there, to be opened
  // by other programs and compared between builds.
  const char* keep = std::getenv("TESSIVAR_PICTURES");
  const std::string path =
      keep && *keep
          ? (fs::path(keep) / ("series_" + std::string(marks ? "marks." : "lines.") + fmt)).string()
          : temp_path("tessivar-bench-series-", fmt);
  SeriesFigure& fig = series_figures[std::string(fmt) + (marks ? "_marks" : "_lines")];
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_now_ms();
    if (!export_series(path, fmt)) state.SkipWithError("write failed");
    fig.cpu_ms.push_back(cpu_now_ms() - c0);
    fig.ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  fig.bytes = fs::exists(path) ? fs::file_size(path) : 0;
  state.counters["bytes"] = static_cast<double>(fig.bytes);
  if (!(keep && *keep)) fs::remove(path);
}

#define SERIES(fmt)                                            \
  BENCHMARK_CAPTURE(BM_ExportSeries, fmt##_marks, #fmt, true)  \
      ->Unit(benchmark::kMillisecond)                          \
      ->Iterations(3);                                         \
  BENCHMARK_CAPTURE(BM_ExportSeries, fmt##_lines, #fmt, false) \
      ->Unit(benchmark::kMillisecond)                          \
      ->Iterations(3)
SERIES(ps);
SERIES(eps);
SERIES(svg);
SERIES(pdf);
// DXF and CGM, which matplotlib does not write, against our PostScript.
SERIES(dxf);
SERIES(cgm);
#undef SERIES

// The lines and marks of a series' page for matplotlib, in page units (y
// downwards), little-endian: page width and height, the frame (the clip
// rectangle of the curves: left, top, right, bottom), the number of lines,
// then for each its point count, colour (r + 256 g + 65536 b), line width,
// the diameter of the circles drawn at its points (0 for none) and its
// points (x, y). All numbers 32-bit.
void write_series_page(const ui::Picture& page, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  auto f32 = [&](float v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  // Each scan is drawn as its marks, then its line through the same points.
  std::vector<std::pair<const ui::Primitive*, float>> curves;
  const ui::Primitive* marks = nullptr;
  for (const auto& p : page.prims) {
    if (p.role == ui::Role::Marks && p.marker != 0) marks = &p;
    if (p.role != ui::Role::Curve || p.type != ui::PrimType::Polyline) continue;
    const bool marked = marks && marks->pts.size() == p.pts.size() &&
                        marks->pts[0].x == p.pts[0].x && marks->pts[0].y == p.pts[0].y;
    curves.emplace_back(&p, marked ? marks->marker_size : 0.f);
    marks = nullptr;
  }
  f32(static_cast<float>(page.width));
  f32(static_cast<float>(page.height));
  const ui::Primitive& c0 = *curves.front().first;
  for (float v : {c0.clip_lo.x, c0.clip_lo.y, c0.clip_hi.x, c0.clip_hi.y}) f32(v);
  u32(static_cast<std::uint32_t>(curves.size()));
  for (const auto& [c, size] : curves) {
    u32(static_cast<std::uint32_t>(c->pts.size()));
    u32(c->colour);
    f32(c->line_width);
    f32(size);
    for (const ui::GPoint& q : c->pts) {
      f32(q.x);
      f32(q.y);
    }
  }
}

int allowed_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Runs a peer script and returns its lines "key: value" (and prints them).
std::map<std::string, double> run_peer(const std::string& cmd) {
  std::map<std::string, double> out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      std::printf("%s", line);
      char key[128];
      double v = 0;
      if (std::sscanf(line, "%127[^:]: %lf", key, &v) == 2) out[key] = v;
    }
    pclose(p);
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void series_peer() {
  if (series_figures.empty()) return;
  const fs::path dir =
      fs::path(temp_folder::base()) / ("tessivar-bench-series-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string formats;
  for (const char* fmt : {"ps", "eps", "svg", "pdf"}) {
    const bool ran = series_figures.count(std::string(fmt) + "_marks") ||
                     series_figures.count(std::string(fmt) + "_lines");
    if (!ran) continue;
    // The page with the marks: matplotlib draws it with and without them.
    series_program(true);
    const std::string file = (dir / (std::string("page.") + fmt)).string();
    export_series(file, fmt);
    fs::remove(file);
    write_series_page(ui::hardcopy_last_page(), (dir / (std::string(fmt) + ".bin")).string());
    formats += std::string(formats.empty() ? "" : ",") + fmt;
  }
  const std::string cmd = std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
                          "/bench/bench_export_series_matplotlib.py' '" + dir.string() + "' " +
                          formats;
  std::map<std::string, double> peer = run_peer(cmd);
  fs::remove_all(dir);
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("series: %d scans of %d points, %s\n", Scans, g::ProfileBas[1].npts,
              real_series ? "copies of the real scan" : "synthetic");
  std::printf("cores: %d of %u\n", allowed_cores(), cores);
  // Times: the best of the rounds, wall-clock and on the processor (the
  // latter holds on a machine shared with other work).
  for (const auto& [key, fig] : series_figures) {
    const double best = *std::min_element(fig.ms.begin(), fig.ms.end());
    const double cpu = *std::min_element(fig.cpu_ms.begin(), fig.cpu_ms.end());
    const std::string k = "mpl_series_" + key;
    const double mpl = peer[k + "_ms"], mpl_cpu = peer[k + "_cpu_ms"];
    const double mpl_bytes = peer[k + "_bytes"];
    std::printf("tessivar_series_%s_ms: %.1f (median %.1f)\n", key.c_str(), best, median(fig.ms));
    std::printf("tessivar_series_%s_cpu_ms: %.1f (median %.1f)\n", key.c_str(), cpu,
                median(fig.cpu_ms));
    std::printf("tessivar_series_%s_bytes: %ju\n", key.c_str(), fig.bytes);
    if (mpl > 0 && mpl_cpu > 0)
      std::printf("ratio_series_%s_time: %.3f wall, %.3f processor (medians %.3f, %.3f)\n",
                  key.c_str(), best / mpl, cpu / mpl_cpu, median(fig.ms) / peer[k + "_median_ms"],
                  median(fig.cpu_ms) / peer[k + "_cpu_median_ms"]);
    if (mpl_bytes > 0)
      std::printf("ratio_series_%s_bytes: %.3f\n", key.c_str(),
                  static_cast<double>(fig.bytes) / mpl_bytes);
  }
  // DXF and CGM against our PostScript of the same page.
  for (const char* fmt : {"dxf", "cgm"})
    for (const char* kind : {"_marks", "_lines"}) {
      const auto ours = series_figures.find(fmt + std::string(kind));
      const auto ps = series_figures.find("ps" + std::string(kind));
      if (ours == series_figures.end() || ps == series_figures.end()) continue;
      const auto best = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      };
      std::printf("ratio_series_%s%s_to_ps_time: %.3f wall, %.3f processor (medians %.3f, %.3f)\n",
                  fmt, kind, best(ours->second.ms) / best(ps->second.ms),
                  best(ours->second.cpu_ms) / best(ps->second.cpu_ms),
                  median(ours->second.ms) / median(ps->second.ms),
                  median(ours->second.cpu_ms) / median(ps->second.cpu_ms));
      std::printf("ratio_series_%s%s_to_ps_bytes: %.3f\n", fmt, kind,
                  static_cast<double>(ours->second.bytes) / static_cast<double>(ps->second.bytes));
    }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!sizes.empty()) {
    run_peer(std::string("/usr/bin/python3 '") + TESSIVAR_SOURCE_DIR +
             "/bench/bench_export_matplotlib.py' " + std::to_string(N));
    for (const auto& [fmt, n] : sizes) std::printf("tessivar_%s_bytes: %ju\n", fmt.c_str(), n);
  }
  series_peer();
  return 0;
}
