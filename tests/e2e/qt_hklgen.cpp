// Starts the real program in the Qt front on a (virtual) display with a
// silicon-like pattern loaded, opens the reflection generator through its
// command, answers the space-group dialog, types the cell, starts the live
// generation and moves the a slider as a user would; checks the ticks on the
// window and saves screenshots of the plot with its ticks and of the dialog.
//
//   qt_hklgen PLOT.png DIALOG.png

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The program's headers come before Qt's, whose keyword macros (emit)
// would clash with names of ours.
#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "reflections/tvar_win_hklgen.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

using namespace window_checks;

namespace {

// Types a text into an edit field as the user would (the kit follows the
// user's edits, not programmatic ones).
void type(int dialog, int id, const QString& text) {
  auto* e = field<QLineEdit>(dialog, id);
  check(e != nullptr, "field " + std::to_string(id) + " of dialog " + std::to_string(dialog));
  if (!e) return;
  e->setText(text);
  Q_EMIT e->textEdited(text);
}

void click(int dialog, int id) {
  auto* b = field<QPushButton>(dialog, id);
  check(b != nullptr, "button " + std::to_string(id) + " of dialog " + std::to_string(dialog));
  if (b) b->click();
}

// Pixels of the tick colour (0, 128, 0), also where a thin line blends with
// the frame's grey: green well above red and blue (the window's own
// background, (150, 200, 150), stays below the margin).
int green_pixels(const QImage& img) {
  return count_pixels(img,
                      [](QRgb p) { return qGreen(p) - qRed(p) > 60 && qGreen(p) - qBlue(p) > 60; });
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "plot.png dialog.png");
  if (args.empty()) return 2;
  const std::string plot_shot = args[0], dialog_shot = args[1];
  auto* closer = start_program(argc, argv);
  namespace g = tvar_param_global;
  namespace hk = tvar_win_hklgen;

  // Each stage waits (run_stages) for what the one before it brought about.
  int ticks_before = 0;
  float first_before = 0.f;
  const auto a_is = [&](float a) { return std::abs(hk::hkl_cell()[0] - a) < 1e-3f; };
  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         two_theta_axes();
         profile_fixtures::put_data_profile(1, 2201, 10.f, 0.05f, 0.f, "silicon.dat");
         g::ProfileBas[1].xconv = {1.5406f, 1.5444f, 0.5f};
         tvar_graphics::plot_remake();
         post_command(cmd::HklGen);
       }},
      // Dialog 157 (modal): the group; the wavelength stays that of profile 1.
      {[] { return ui_qt::dialog_widget(dlg::hkl_space_group::Id) != nullptr; },
       [&] {
         check(ui_qt::dialog_widget(dlg::hkl_space_group::Id) != nullptr,
               "the space-group dialog is open");
         type(dlg::hkl_space_group::Id, dlg::hkl_space_group::Symbol, "F d -3 m");
         click(dlg::hkl_space_group::Id, dlg::hkl_space_group::Ok);
       }},
      // Dialog 156: the cell, then Start.
      {[] { return g::HklDlgLoaded && ui_qt::dialog_widget(dlg::hkl_generator::Id) != nullptr; },
       [&] {
         check(g::HklDlgLoaded && ui_qt::dialog_widget(dlg::hkl_generator::Id) != nullptr,
               "the generator's window is open");
         type(dlg::hkl_generator::Id, dlg::hkl_generator::A, "5.431");
         click(dlg::hkl_generator::Id, dlg::hkl_generator::Start);
       }},
      {[] { return g::NHklRefl > 0 && green_pixels(ui::window_image(0)) > 60; },
       [&] {
         check(g::NHklRefl == 12,
               "twelve reflections of Fd-3m with silicon's cell between 10 and 120 degrees, got " +
                   std::to_string(g::NHklRefl));
         check(g::NHklRefl > 0 && g::hkl_refl[0].label == " 1 1 1", "111 comes first");
         check(g::NHklRefl > 0 && std::abs(g::hkl_refl[0].x - 28.44f) < 0.02f,
               "111 at 28.44 degrees");
         ticks_before = green_pixels(ui::window_image(0));
         check(ticks_before > 60, "the ticks show on the window");
         first_before = g::NHklRefl > 0 ? g::hkl_refl[0].x : 0.f;
         auto* slider = field<QSlider>(dlg::hkl_generator::Id, dlg::hkl_generator::ASlider);
         check(slider && slider->isEnabled(), "the a slider is live");
         if (slider) slider->setValue(4);  // a + 2 %
       }},
      {[&] {
         return a_is(5.431f * 1.02f) && g::NHklRefl > 0 && g::hkl_refl[0].x < first_before - 0.3f &&
                green_pixels(ui::window_image(0)) > 60;
       },
       [&] {
         check(a_is(5.431f * 1.02f), "the slider moved a");
         check(g::NHklRefl > 0 && g::hkl_refl[0].x < first_before - 0.3f,
               "the ticks followed the slider");
         check(green_pixels(ui::window_image(0)) > 60, "the moved ticks show");
         if (auto* slider = field<QSlider>(dlg::hkl_generator::Id, dlg::hkl_generator::ASlider))
           slider->setValue(0);
       }},
      {[&] { return a_is(5.431f); },
       [&] {
         check(a_is(5.431f), "back to the typed cell");
         check(ui_qt::save_screenshot(0, plot_shot), "screenshot saved to " + plot_shot);
         check(ui_qt::save_dialog_screenshot(dlg::hkl_generator::Id, dialog_shot),
               "screenshot saved to " + dialog_shot);
         click(dlg::hkl_generator::Id, dlg::hkl_generator::Close);  // Close
       }},
      {[&] { return !g::HklDlgLoaded && green_pixels(ui::window_image(0)) < ticks_before / 4; },
       [&] {
         check(!g::HklDlgLoaded && string_utilities::rtrim(g::PlotMode) == "single",
               "Close returns to the single plot");
         check(green_pixels(ui::window_image(0)) < ticks_before / 4, "no ticks after Close");
         exit_program();
       }}};
  run_stages(stages, 2500);
  end_within(30000);

  const int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
