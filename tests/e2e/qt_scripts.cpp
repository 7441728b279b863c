// Titles and file names in scripts the families' DejaVu faces have no
// letters for, opened in the real Qt front on a (virtual) display as the
// user opens them: a free-format file titled in Japanese, then (after
// Reset) one titled in Hindi, then beside it a file named "測定 1.xy", its
// name typed into the chooser as an input method commits it. The plot's
// title and the legend's names are drawn with no missing glyph, their
// letters from the faces the system offers for them; screenshots of each
// plot and of the legend go into the output folder.
//
//   qt_scripts OUTPUT_DIR
//
// Exit status 77 (skipped) when the faces of those scripts are not
// installed.

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"

namespace fs = std::filesystem;
namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
namespace faces = ui::detail::faces;
using namespace window_checks;

namespace {

const std::string kJapanese = "石英の測定 試料 12";
const std::string kHindi = "नमूना क्षेत्र 25 K";
const std::string kKanjiName = "測定 1.xy";

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// A free-format file whose title field (from column 30 of its first line)
// is `title`.
std::string data_file(const std::string& title, int base) {
  std::string t = "! a scan of the series:" + std::string(6, ' ') + title + "\n10.0 0.5 20.0\n";
  for (int i = 0; i < 21; ++i) t += std::to_string(base + 40 * (i % 5) + i) + " ";
  return t + "\n";
}

bool modal_dialog(int id) {
  QWidget* w = ui_qt::dialog_widget(id);
  return w && w->isVisible() && QApplication::activeModalWidget() == w;
}

// The stages that open a file through the chooser, the format confirmed,
// until the plot of `count` profiles is on the window.
void open_stages(std::vector<Stage>& s, const std::string& name, int count) {
  s.push_back({[] { return !QApplication::activeModalWidget(); },
               [] { post_command(cmd::OpenPatternFile); }});
  s.push_back({[] { return ready_chooser() != nullptr; }, [name] { choose_typed(name); }});
  s.push_back({[] { return modal_dialog(dlg::data_format::Id); },
               [] {
                 QTimer::singleShot(0, [] {
                   if (auto* b = field<QPushButton>(dlg::data_format::Id, dlg::data_format::Ok))
                     b->click();
                 });
               }});
  s.push_back({[count] {
                 return g::nperfiles == count && !ui::dialog_loaded(dlg::data_format::Id) &&
                        !QApplication::activeModalWidget() &&
                        ui::window_image(0).width() == ui::winfowindow(1);
               },
               [] {}});
}

// The window's text that reads `text`, when the picture draws it once.
const ui::Primitive* drawn(const std::string& text) {
  const ui::Primitive* found = nullptr;
  int n = 0;
  for (const ui::Primitive& p : ui::window_picture(0).prims)
    if (p.type == ui::PrimType::Text && string_utilities::rtrim(p.text) == text) {
      found = &p;
      ++n;
    }
  return n == 1 ? found : nullptr;
}

// A drawn text shows every letter: no missing glyph, and the letters the
// family's face lacks from other faces.
void check_letters(const std::string& text) {
  const ui::Primitive* p = drawn(text);
  check(p != nullptr, "the plot draws \"" + text + "\"");
  if (!p) return;
  faces::TextLayout t;
  check(faces::layout(*p, t), "\"" + text + "\" is laid out");
  int missing = 0, other = 0;
  for (const faces::Glyph& gl : t.glyphs) {
    missing += gl.gid == 0;
    other += &faces::glyph_face(t, gl) != t.face;
  }
  check(missing == 0,
        "\"" + text + "\" has no missing glyph, " + std::to_string(missing) + " seen");
  check(other > 0, "\"" + text + "\" takes letters from other faces");
}

void save_plot(const std::string& path) {
  check(ui_qt::save_screenshot(0, path), "screenshot saved to " + path);
}

// The legend's part of the window: the rectangle around its names, with
// room for the keys on their left.
void save_legend(const std::vector<std::string>& names, const std::string& path) {
  const QImage img = ui::window_image(0);
  float x0 = static_cast<float>(img.width()), y0 = static_cast<float>(img.height()), y1 = 0;
  for (const std::string& n : names)
    if (const ui::Primitive* p = drawn(n)) {
      x0 = std::min(x0, p->pts[0].x);
      y0 = std::min(y0, p->pts[0].y);
      y1 = std::max(y1, p->pts[0].y);
    }
  const int left = std::max(0, static_cast<int>(x0) - 40);
  const int top = std::max(0, static_cast<int>(y0) - 20);
  const QImage part = img.copy(left, top, img.width() - left, static_cast<int>(y1) + 20 - top);
  check(part.scaled(part.size() * 2).save(q(path), "PNG"), "legend saved to " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "OUTPUT_DIR");
  if (args.empty()) return 2;
  for (const char* face : {"Noto Sans CJK JP", "Lohit Devanagari"})
    if (std::system((std::string("fc-list '") + face + "' | grep -q .").c_str()) != 0) {
      std::printf("SKIP: not installed: %s\n", face);
      return 77;
    }
  const fs::path out_dir = args[0];
  const fs::path dir = temp_folder::make("tessivar-scripts");
  if (dir.empty()) return 2;
  fs::current_path(dir);
  std::ofstream(dir / "ja.dat") << data_file(kJapanese, 100);
  std::ofstream(dir / "hi.dat") << data_file(kHindi, 300);
  std::ofstream(dir / kKanjiName) << data_file("scan 1", 500);
  auto* closer = start_program(argc, argv);
  const std::string shots = (out_dir / "screenshot_scripts_").string();

  std::vector<Stage> stages = {
      {[] { return ui::window_open(0) && !QApplication::activeModalWidget(); },
       [closer] { closer->stop(); }}};
  open_stages(stages, "ja.dat", 1);
  stages.push_back({[] { return true; },
                    [&] {
                      check_letters(kJapanese);
                      save_plot(shots + "japanese.png");
                      post_command(cmd::Reset);
                    }});
  stages.push_back({[] { return g::nperfiles == 0; }, [] {}});
  open_stages(stages, "hi.dat", 1);
  stages.push_back({[] { return true; },
                    [&] {
                      check_letters(kHindi);
                      save_plot(shots + "hindi.png");
                    }});
  open_stages(stages, kKanjiName, 2);
  stages.push_back({[] { return true; },
                    [&] {
                      check(string_utilities::rtrim(g::ProfileAdd[2].FileName) == kKanjiName,
                            "the second profile is the file " + kKanjiName);
                      check_letters(kKanjiName);
                      save_plot(shots + "legend_plot.png");
                      save_legend({"hi.dat", kKanjiName}, shots + "legend.png");
                      exit_program();
                    }});
  run_stages(stages, 2500);
  end_within(90000);
  const int rc = tvar_main::run();
  delete closer;
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(dir, ec);
  return run_result(rc);
}
