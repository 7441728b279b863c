// The export of a large picture in the real Qt front on a (virtual) display,
// as the user makes it: the command, the PostScript choice of dialog 122, a
// name typed and the kind chosen in the PostScript options (whose name takes
// the kind's extension at once; a screenshot of the dialog is saved), OK.
// While the file is written the pointer over the window is the busy one as
// the X server shows it, read by a thread of this run with a connection of
// its own (XFixes), and the normal one again once the export is done.
//
//   qt_export OPTIONS.png

#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "qt_export_pointer.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace fs = std::filesystem;
namespace cmd = command_ids;
namespace dlg = dialog_ids;

using namespace window_checks;

namespace {

using Clock = std::chrono::steady_clock;

using qt_export_pointer::Pointer;

// What the watching thread saw at one moment: the pointer, and whether this
// run (the program runs in it) held a file of the export's folder open (the
// save's new file has no name in the folder until it is whole), or the
// folder held the file itself.
struct Sample {
  Clock::time_point at;
  Pointer pointer;
  bool writing = false;
  bool written = false;
};

class Watcher {
 public:
  Watcher(fs::path folder, std::string file) : folder_(std::move(folder)), file_(std::move(file)) {}
  ~Watcher() { stop(); }
  bool start() {
    if (!x_.ok()) return false;
    thread_ = std::thread([this] {
      while (!done_) {
        Sample s;
        s.at = Clock::now();
        s.pointer = x_.read();
        std::error_code ec;
        s.written = fs::exists(folder_ / file_, ec);
        const std::string inside = folder_.string() + "/";
        for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
          std::error_code lec;
          if (fs::read_symlink(e.path(), lec).string().rfind(inside, 0) == 0) s.writing = true;
        }
        {
          std::lock_guard<std::mutex> lock(m_);
          samples_.push_back(s);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    return true;
  }
  void stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<Sample> samples() {
    std::lock_guard<std::mutex> lock(m_);
    return samples_;
  }

 private:
  fs::path folder_;
  std::string file_;
  qt_export_pointer::Reader x_;
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::mutex m_;
  std::vector<Sample> samples_;
};

void type_into(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &press);
  }
}

void press(QWidget* w, int key) {
  w->setFocus();
  QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &k);
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "options.png");
  if (args.empty()) return 2;
  const std::string shot = args[0];
  auto* closer = start_program(argc, argv);
  namespace g = tvar_param_global;

  const fs::path folder = temp_folder::make("tessivar-qt-export");
  if (folder.empty()) return 2;
  fs::current_path(folder);
  const std::string file = "series.eps";
  Watcher watcher(folder, file);
  Pointer normal;
  qt_export_pointer::Reader x;

  namespace ps = dlg::postscript_options;
  namespace fmt = dlg::export_format;
  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         two_theta_axes();
         // The temperature series of the benchmark: 200 scans, a line and
         // a mark at every point.
         series_fixture::put_series(200, 2372);
         tvar_initialize::set_mode_multi();
         tvar_graphics::plot_remake();
       }},
      {[] { return ui::window_image(0).width() == ui::winfowindow(1); },
       [&] {
         QWidget* plot = plot_widget();
         QCursor::setPos(plot->mapToGlobal(plot->rect().center()));
         QCoreApplication::processEvents();
         normal = x.read();
         check(watcher.start(), "the display has XFixes, to read the pointer shown");
         post_command(cmd::SaveGraphic);
         // Dialog 122: PostScript, OK.
         ui_qt::run_later(400, [] {
           if (auto* r = field<QRadioButton>(fmt::Id, fmt::PostScript)) r->click();
           if (auto* ok = field<QPushButton>(fmt::Id, fmt::Ok)) ok->click();
         });
         // The PostScript options: the name typed, then the kind chosen.
         ui_qt::run_later(900, [&] {
           auto* name = field<QLineEdit>(ps::Id, ps::FileName);
           auto* kind = field<QComboBox>(ps::Id, ps::Kind);
           check(name && kind, "the PostScript options are up with a name and a kind");
           if (!name || !kind) return;
           check(kind->currentIndex() == 0 && name->text().endsWith("/filename.ps"),
                 "the options open on PostScript and the name shows it: " +
                     name->text().toStdString());
           type_into(name, "series.ps");
           press(kind, Qt::Key_Down);
           check(kind->currentText() == "Encapsulated PostScript (EPS)", "EPS chosen");
           check(name->text() == "series.eps",
                 "the name follows the kind at once: " + name->text().toStdString());
           name->setFocus();
           name->deselect();
           QApplication::setCursorFlashTime(0);
           QCoreApplication::processEvents();
           check(ui_qt::save_dialog_screenshot(ps::Id, shot), "screenshot saved to " + shot);
           if (auto* ok = field<QPushButton>(ps::Id, ps::Ok)) ok->click();
         });
       }},
      {[&] { return fs::exists(folder / file) && !ui::dialog_loaded(ps::Id); },
       [&] {
         // The export is done and the program waits again.
         QCoreApplication::processEvents();
         const std::vector<Sample> seen = watcher.samples();
         watcher.stop();
         int writing = 0, busy = 0, normal_before = 0;
         bool began = false;
         for (const Sample& s : seen) {
           if (s.writing && !s.written) {
             began = true;
             ++writing;
             busy += !(s.pointer == normal);
           } else if (!began) {
             normal_before += s.pointer == normal;
           }
         }
         std::printf(
             "%zu samples, %d while the file was written, %d of them busy; "
             "pointer %lu \"%s\" before\n",
             seen.size(), writing, busy, normal.serial, normal.name.c_str());
         check(normal_before > 0, "the normal pointer over the plot before the export");
         check(writing >= 5, "the watcher saw the file being written");
         check(busy == writing, "the busy pointer all the while the file was written");
         for (const Sample& s : seen)
           if (s.writing && !s.written && !(s.pointer == normal)) {
             std::printf("busy pointer: %lu \"%s\"\n", s.pointer.serial, s.pointer.name.c_str());
             break;
           }
         check(x.read() == normal, "the normal pointer again afterwards");
         std::string head;
         std::ifstream in(folder / file);
         std::getline(in, head);
         check(head.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0) == 0, "the file written is an EPS");
         exit_program();
       }}};
  run_stages(stages, 2500);
  end_within(150000);

  int rc = tvar_main::run();
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(folder, ec);
  delete closer;
  return run_result(rc);
}
