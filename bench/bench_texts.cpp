// 1,000 short texts of a plot's kind (tick labels, axis titles, titles and
// legend names, in the three families, regular and bold, at the sizes a
// plot sets them) laid out and painted into a 1200 x 800 bitmap by the
// screen's renderer: Latin texts, which the families' own faces draw, and
// the same kinds of texts in Japanese, Chinese and Korean and in
// Devanagari, whose letters come from the faces the system offers beside
// them. The CPU column is the time of every thread of the process; the
// run's header gives the number of cores.

#include <benchmark/benchmark.h>

#include <QImage>

#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_script.h"

namespace {

// The texts of a page: tick labels, the axis titles, a title and legend
// names, 1,000 in all, each with its own place, family, style and size.
std::vector<ui::Primitive> page(const std::vector<std::string>& words) {
  std::vector<ui::Primitive> prims;
  ui::Primitive clear;
  clear.type = ui::PrimType::Clear;
  clear.colour = 0xFFFFFF;
  clear.pts = {{0, 0}, {1200, 800}};
  prims.push_back(clear);
  for (int k = 0; k < 1000; ++k) {
    ui::Primitive t;
    t.type = ui::PrimType::Text;
    t.colour = 0x000000;
    const int kind = k % 10;
    if (kind < 6) {  // a tick label
      t.text = std::to_string((k * 37) % 4000) + (kind % 2 ? ".5" : "");
      t.char_height = 14;
      t.char_width = 7;
      t.align = 1;
    } else {  // a title, an axis title or a legend name
      t.text = words[static_cast<std::size_t>(k) % words.size()] + " " + std::to_string(k % 97);
      t.char_height = kind == 9 ? 22 : 16;
      t.char_width = kind == 9 ? 11 : 8;
      t.align = kind == 8 ? 0 : 1;
    }
    t.font_family = 101 + k % 3;
    t.font_style = (k / 3) % 2;
    t.pts = {{static_cast<float>(40 + (k * 113) % 1100), static_cast<float>(20 + (k * 71) % 760)}};
    prims.push_back(t);
  }
  return prims;
}

void paint_page(benchmark::State& state, const std::vector<std::string>& words) {
  ui_script::use();
  const std::vector<ui::Primitive> prims = page(words);
  QImage img(1200, 800, QImage::Format_RGB32);
  // The faces loaded and the fallbacks looked up once, as a running
  // program has them.
  ui::detail::render_raster(img, prims, 0);
  for (auto _ : state) {
    ui::detail::render_raster(img, prims, 0);
    benchmark::DoNotOptimize(img.constBits());
  }
  state.counters["texts"] = 1000;
}

void BM_Texts_1000_Latin(benchmark::State& state) {
  paint_page(state, {"Intensity (arb. units)", "2theta (deg.)", "d-spacing (\xC3\x85)",
                     "Quartz standard, Cu K\xCE\xB1", "sample_300K.dat", "scan"});
}

void BM_Texts_1000_CJK(benchmark::State& state) {
  paint_page(state, {"\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A "
                     "\xE8\xA9\xA6\xE6\x96\x99",
                     "\xE6\xA0\xB7\xE5\x93\x81 \xE6\xB5\x8B\xE9\x87\x8F K",
                     "\xEC\x8B\x9C\xEB\xA3\x8C \xEC\xB8\xA1\xEC\xA0\x95",
                     "\xE5\xBC\xB7\xE5\xBA\xA6 (\xE4\xBB\xBB\xE6\x84\x8F\xE5\x8D\x98\xE4\xBD\x8D)",
                     "\xE6\xB8\xAC\xE5\xAE\x9A 1.xy"});
}

void BM_Texts_1000_Devanagari(benchmark::State& state) {
  paint_page(state, {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
                     "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D"
                     "\xE0\xA4\xB0 K",
                     "\xE0\xA4\xA4\xE0\xA5\x80\xE0\xA4\xB5\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xA4"
                     "\xE0\xA4\xBE",
                     "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE_300K.dat"});
}

BENCHMARK(BM_Texts_1000_Latin)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Texts_1000_CJK)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Texts_1000_Devanagari)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
