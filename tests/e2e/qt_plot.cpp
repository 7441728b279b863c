// Starts the real program in the Qt front on a (virtual) display, loads a
// free-format pattern and then a profile-file profile into the profile table
// as the file commands do, has the plot laid out again, checks the window's
// pixels and saves a screenshot of each plot.
//
//   qt_plot SINGLE.png PRF.png

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;

using namespace window_checks;

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "single.png prf.png");
  if (args.empty()) return 2;
  const std::string single_shot = args[0], prf_shot = args[1];
  auto* closer = start_program(argc, argv);
  namespace g = tvar_param_global;

  // Each profile is loaded at one stage and looked at the next, once the
  // window has settled (toolbars of the new mode, the resize they bring):
  // a stage waits for the picture to take the client area's size.
  const auto fills_client = [] {
    const QImage& img = ui::window_image(0);
    return img.width() == ui::winfowindow(1) && img.height() == ui::winfowindow(2);
  };
  std::vector<Stage> stages = {
      {[] { return true; },
       [&] {
         closer->stop();
         two_theta_axes();
         profile_fixtures::put_data_profile(1, 2201, 10.f, 0.05f, 0.f, "quartz.dat");
         tvar_graphics::plot_remake();
       }},
      {fills_client,
       [&] {
         const QImage& img = ui::window_image(0);
         check(string_utilities::rtrim(g::PlotMode) == "single", "one profile plots as single");
         check(fills_client(), "the plot fills the client area");
         check(count_colour(img, g::Prefs.G2dForeColour) > img.width() * img.height() / 4,
               "the plot area shows");
         check(count_colour(img, g::Prefs.ProfStyle[0].LineColour, 40) > 200, "the curve shows");
         check(ui_qt::save_screenshot(0, single_shot), "screenshot saved to " + single_shot);
         profile_fixtures::put_prf_profile(2);
         tvar_graphics::plot_remake();
       }},
      {fills_client, [&] {
         const QImage& img = ui::window_image(0);
         check(string_utilities::rtrim(g::PlotMode) == "multi", "two profiles plot as multi");
         check(img.height() == ui::winfowindow(2), "the plot fills the client area");
         check(count_colour(img, g::Prefs.ReflColour, 60) > 100, "the reflection ticks show");
         check(count_colour(img, g::Prefs.YdifColour, 60) > 100, "the difference curve shows");
         check(ui_qt::save_screenshot(0, prf_shot), "screenshot saved to " + prf_shot);
         exit_program();
       }}};
  run_stages(stages, 2500);
  end_within(30000);

  int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
