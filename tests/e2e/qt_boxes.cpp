// A box that names a file of a long name shows the name whole, on a
// virtual display with the real Qt front: a recent-files entry of a name
// longer than a folder holds is chosen from the File menu, its data format
// confirmed, and the box of its refusal (which names it twice) is measured
// through its label's lines: no line wider than the label, every character
// in a line, the lines no taller than the label, the label inside the box
// and the box on the screen. A name of letters and one of letters with
// combining accents; no break falls inside a letter. Screenshots of each
// box go into the build folder.
//
//   qt_boxes OUT_DIR

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;

using namespace window_checks;

namespace {

constexpr char16_t kBreakChance = u'\u200B';

struct Name {
  const char* what;
  std::string name;  // past the 255 bytes a name holds
};

QString q(const std::string& s) { return QString::fromUtf8(s.data(), s.size()); }

// The box's label laid out as the label lays out its text (plain text, its
// line ends as line separators, broken at word boundaries and the chances
// to break) in the label's own width.
struct Lines {
  int count = 0;
  qreal widest = 0, height = 0;
  qsizetype covered = 0;
};
Lines lines_of(const QLabel* label) {
  QString text = label->text();
  text.replace(QChar('\n'), QChar::LineSeparator);
  QTextLayout layout(text, label->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  const int width = label->contentsRect().width();
  Lines l;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, l.height));
    l.height += line.height();
    l.widest = std::max(l.widest, line.naturalTextWidth());
    l.covered += line.textLength();
    ++l.count;
  }
  layout.endLayout();
  return l;
}

// Every character of the box's text is on the screen.
void check_whole(QMessageBox* box, const std::string& path, const std::string& what) {
  const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  check(label != nullptr, what + ": the box has its label");
  if (!label) return;
  const QString text = label->text();
  QString shown = text;
  shown.remove(QChar(kBreakChance));
  check(shown.contains(q(path)), what + ": the box names the file whole: " + shown.toStdString());
  const Lines l = lines_of(label);
  const QRect area = label->contentsRect();
  check(l.widest <= area.width(), what + ": every line fits the label: the widest is " +
                                      std::to_string(l.widest) + " pixels of " +
                                      std::to_string(area.width()));
  check(l.covered == text.size(), what + ": every character is in a line");
  check(l.height <= area.height() + 1,
        what + ": the " + std::to_string(l.count) + " lines are no taller than the label (" +
            std::to_string(l.height) + " of " + std::to_string(area.height()) + " pixels)");
  const QRect in_box(label->mapTo(box, QPoint(0, 0)), label->size());
  check(box->rect().contains(in_box), what + ": the label lies inside the box");
  check(box->screen() && box->screen()->geometry().contains(box->frameGeometry()),
        what + ": the box lies on the screen");
  // A letter with its accents is one character: no break comes before a
  // combining mark.
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == QChar(kBreakChance) && text[i + 1].isMark()) {
      check(false, what + ": a break inside a letter at " + std::to_string(i));
      break;
    }
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "out_dir");
  if (args.empty()) return 2;
  const std::string out_dir = args[0];
  const std::string dir = temp_folder::make("tessivar-boxes");
  if (dir.empty()) return 2;

  std::string letters;
  for (int i = 0; i < 262; ++i) letters += static_cast<char>('a' + i % 26);
  std::string accented;
  for (int i = 0; i < 85; ++i) accented += "e\xCC\x81";  // e and a combining acute
  const std::vector<Name> names = {{"letters", letters + ".dat"},
                                   {"accented letters", accented + ".dat"}};

  auto* closer = start_program(argc, argv);
  std::vector<Stage> stages;
  stages.push_back(
      {[] { return ui_qt::window_widget(0) != nullptr; }, [closer] { closer->stop(); }});
  for (const Name& n : names) {
    const std::string path = dir + "/" + n.name;
    const std::string what = n.what;
    const std::string shot = out_dir + "/screenshot_box_" +
                             std::string(what == "letters" ? "letters" : "accents") + ".png";
    // The entry chosen from the File menu, then its data format.
    stages.push_back({[] { return QApplication::activeModalWidget() == nullptr; },
                      [path] {
                        g::RecentFiles[0] = path;
                        tvar_initialize::menulistfileupdate();
                        post_command(cmd::RecentFile1);
                      }});
    stages.push_back({[] {
                        QWidget* w = ui_qt::dialog_widget(dlg::data_format::Id);
                        return w && w->isVisible() && QApplication::activeModalWidget() == w;
                      },
                      [] {
                        QTimer::singleShot(0, [] {
                          if (auto* b =
                                  field<QPushButton>(dlg::data_format::Id, dlg::data_format::Ok))
                            b->click();
                        });
                      }});
    stages.push_back({[] { return open_modal<QMessageBox>() != nullptr; },
                      [path, what, shot] {
                        QMessageBox* box = open_modal<QMessageBox>();
                        check_whole(box, path, what);
                        check(box->grab().save(QString::fromStdString(shot), "PNG"),
                              "screenshot " + shot);
                        QTimer::singleShot(0, [] { ui_qt::answer_open_box(1); });
                      }});
  }
  int answered = 0;
  stages.push_back({[] { return QApplication::activeModalWidget() == nullptr; },
                    [&answered] { exit_program(&answered); }});
  run_stages(stages, 1500);
  end_within(60000);
  const int rc = tvar_main::run();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return run_result(rc);
}
