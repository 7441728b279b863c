// The export's dialog 122 as the user meets it: the real program in the Qt
// front on a (virtual) display under the window manager named by
// TESSIVAR_WINDOW_MANAGER (openbox), a scan plotted, the command "Save
// graphic into file...". Each radio button shows its caption whole and the title fits
// the dialog's width at the dialog's face; a screenshot of the dialog in
// its frame, as the window manager draws it, is saved; Cancel.
//
//   qt_export_dialog SHOT.png
//
// Exit status 77 (skipped) when the window manager asked for is not
// installed.

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "support/window_manager.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

using namespace window_checks;

namespace fmt = dialog_ids::export_format;

int main(int argc, char** argv) {
  const std::vector<std::string> args = arguments(argc, argv, "SHOT.png");
  if (args.empty()) return 2;
  window_manager::WindowManager wm;
  if (!wm.start()) {
    std::printf("SKIP: the window manager %s is not installed\n",
                std::getenv("TESSIVAR_WINDOW_MANAGER"));
    return 77;
  }
  auto* closer = start_program(argc, argv);
  QWidget* dialog = nullptr;
  std::vector<Stage> stages = {
      // The program up and waiting, its start-up boxes closed.
      {[] {
         return ui_qt::window_widget(0) && ui_qt::window_widget(0)->isVisible() &&
                !QApplication::activeModalWidget();
       },
       [&] {
         closer->stop();
         two_theta_axes();
         series_fixture::put_series(1, 401);
         tvar_graphics::plot_remake();
       }},
      // A plot to export.
      {[] { return tvar_param_global::PlotMode.rfind("single", 0) == 0; },
       [] { post_command(command_ids::SaveGraphic); }},
      // The dialog up, and framed where there is a window manager.
      {[&] {
         dialog = ui_qt::dialog_widget(fmt::Id);
         return dialog && dialog->isVisible() &&
                (!wm.pid || dialog->frameGeometry() != dialog->geometry());
       },
       [&] {
         for (int id :
              {fmt::PostScript, fmt::Svg, fmt::Bitmap, fmt::Dxf, fmt::Cgm, fmt::WindowsMetafile}) {
           auto* r = field<QRadioButton>(fmt::Id, id);
           check(r != nullptr, "radio button " + std::to_string(id));
           if (!r) continue;
           check(r->sizeHint().width() <= r->width(),
                 "\"" + r->text().toStdString() + "\" shows whole: it needs " +
                     std::to_string(r->sizeHint().width()) + " pixels, it has " +
                     std::to_string(r->width()));
         }
         // The title at the dialog's face, bold, beside a title bar's icon
         // and three buttons and the margins between them (eight lines).
         QFont bold = dialog->font();
         bold.setBold(true);
         const QFontMetrics fm(bold);
         const int title = fm.horizontalAdvance(dialog->windowTitle()) + 8 * fm.height();
         check(title <= dialog->width(), "the title \"" + dialog->windowTitle().toStdString() +
                                             "\" shows whole: it needs " + std::to_string(title) +
                                             " pixels, it has " + std::to_string(dialog->width()));
         const QRect frame = dialog->frameGeometry();
         const QPixmap shot = QApplication::primaryScreen()->grabWindow(
             0, frame.x(), frame.y(), frame.width(), frame.height());
         check(!shot.isNull() && shot.save(QString::fromStdString(args[0]), "PNG"),
               "screenshot saved to " + args[0]);
         if (auto* cancel = field<QPushButton>(fmt::Id, fmt::Cancel)) cancel->click();
       }},
      {[] { return !ui::dialog_loaded(fmt::Id); }, [] { exit_program(); }}};
  run_stages(stages, 1000);
  end_within(60000);
  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
