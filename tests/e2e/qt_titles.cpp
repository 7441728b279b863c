// A free-format file whose title field (columns 30 to 109 of the first
// line) starts inside a character, opened in the real Qt front on a
// (virtual) display as the user opens it: the name typed into the chooser,
// the format confirmed. The plot's title shows the field's whole characters,
// less the one that straddles column 30 (a screenshot goes into the output
// folder); the plot exported as a PDF through dialog 122 and the PostScript
// options holds the same title, read back by pdftotext.
//
//   qt_titles N OUTPUT_DIR     (N = 1, 2 or 3: the title tried)

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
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
#include "ui/ui_qt.h"

namespace fs = std::filesystem;
namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
using namespace window_checks;

namespace {

struct Title {
  std::string line;   // the file's first line
  std::string shown;  // what the plot's title shows of it
};

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

const Title kTitles[] = {
    // Column 30 falls inside "ß".
    {"! Probe ZnO Nanopulver, Größe Ø 50 nm, Cu Kα", "e Ø 50 nm, Cu Kα"},
    // Column 30 falls inside "—".
    {"! 石英の測定 試料 12 — 石英標準試料の測定", " 石英標準試料の測定"},
    // Column 30 falls inside the fourteenth "Å", column 109 inside the 54th.
    {"! " + repeated("Å", 60), repeated("Å", 39)},
};

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

bool modal_dialog(int id) {
  QWidget* w = ui_qt::dialog_widget(id);
  return w && w->isVisible() && QApplication::activeModalWidget() == w;
}

void click_later(int dialog, int id) {
  QTimer::singleShot(0, [dialog, id] {
    if (auto* b = field<QPushButton>(dialog, id)) b->click();
  });
}

// The texts the window's picture draws.
std::vector<std::string> drawn_texts() {
  std::vector<std::string> out;
  for (const ui::Primitive& p : ui::window_picture(0).prims)
    if (p.type == ui::PrimType::Text) out.push_back(p.text);
  return out;
}

std::string pdf_text(const fs::path& pdf) {
  const std::string command = "pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "N OUTPUT_DIR");
  if (args.empty()) return 2;
  const int n = std::stoi(args[0]);
  if (n < 1 || n > 3) return 2;
  const Title& title = kTitles[n - 1];
  const fs::path out_dir = args[1];
  const fs::path dir = temp_folder::make("tessivar-titles");
  if (dir.empty()) return 2;
  fs::current_path(dir);
  const std::string data = "title" + std::to_string(n) + ".dat";
  {
    std::ofstream f(dir / data, std::ios::binary);
    f << title.line << "\n10.0 0.5 20.0\n";
    for (int i = 0; i < 21; ++i) f << 100 + 40 * (i % 5) + i << " ";
    f << "\n";
  }
  const std::string shot = (out_dir / ("screenshot_title_" + std::to_string(n) + ".png")).string();
  const std::string pdf = "title" + std::to_string(n) + ".pdf";
  auto* closer = start_program(argc, argv);

  namespace ps = dlg::postscript_options;
  namespace fmt = dlg::export_format;
  std::vector<Stage> stages = {
      {[] { return ui::window_open(0) && !QApplication::activeModalWidget(); },
       [closer] {
         closer->stop();
         post_command(cmd::OpenPatternFile);
       }},
      {[] { return ready_chooser() != nullptr; }, [data] { choose_typed(data); }},
      {[] { return modal_dialog(dlg::data_format::Id); },
       [] { click_later(dlg::data_format::Id, dlg::data_format::Ok); }},
      {[] {
         return g::nperfiles == 1 && !ui::dialog_loaded(dlg::data_format::Id) &&
                !QApplication::activeModalWidget() &&
                ui::window_image(0).width() == ui::winfowindow(1);
       },
       [&] {
         check(g::ProfileBas[1].title == title.shown,
               "the profile's title is the field's whole characters: " + g::ProfileBas[1].title);
         int found = 0;
         for (const std::string& t : drawn_texts()) found += t == title.shown;
         check(found == 1, "the plot's title shows \"" + title.shown + "\"");
         check(ui_qt::save_screenshot(0, shot), "screenshot saved to " + shot);
         post_command(cmd::SaveGraphic);
       }},
      {[] { return modal_dialog(fmt::Id); },
       [] {
         if (auto* r = field<QRadioButton>(fmt::Id, fmt::PostScript)) r->click();
         click_later(fmt::Id, fmt::Ok);
       }},
      {[] { return modal_dialog(ps::Id); },
       [pdf] {
         auto* name = field<QLineEdit>(ps::Id, ps::FileName);
         auto* kind = field<QComboBox>(ps::Id, ps::Kind);
         check(name && kind, "the PostScript options are up with a name and a kind");
         if (!name || !kind) return;
         name->setFocus();
         QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(name, q(pdf.substr(0, pdf.size() - 4) + ".ps"));
         kind->setFocus();
         QTest::keyClick(kind, Qt::Key_Down);
         QTest::keyClick(kind, Qt::Key_Down);
         check(name->text() == q(pdf), "the name follows the kind: " + name->text().toStdString());
         click_later(ps::Id, ps::Ok);
       }},
      {[&] { return fs::exists(dir / pdf) && !ui::dialog_loaded(ps::Id); },
       [&] {
         // A page's text holds no blank before its first letter.
         const std::string text = pdf_text(dir / pdf);
         const std::string letters = title.shown.substr(title.shown.find_first_not_of(' '));
         check(text.find(letters) != std::string::npos,
               "the PDF's text holds the title: " + text.substr(0, 200));
         std::error_code ec;
         fs::copy_file(dir / pdf, out_dir / ("title_" + std::to_string(n) + ".pdf"),
                       fs::copy_options::overwrite_existing, ec);
         exit_program();
       }}};
  run_stages(stages, 2500);
  end_within(90000);
  const int rc = tvar_main::run();
  delete closer;
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(dir, ec);
  return run_result(rc);
}
