// Starts the real program in the Qt front on a (virtual) display, loads a
// pattern and picks points with real mouse events in three calculation
// sub-modes: three background points, two peaks of the peak list, and the
// profile-fitting picks (two background points, a peak and its half-height
// point). After each, checks the lists and the overlay's pixels and saves a
// screenshot.
//
//   qt_calc BACKGROUND.png PEAKS.png FITTING.png

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/tvar_main.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;

namespace g = tvar_param_global;
using namespace window_checks;

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "background.png peaks.png fitting.png");
  if (args.empty()) return 2;
  const std::string bkg_shot = args[0], peaks_shot = args[1], fit_shot = args[2];
  auto* closer = start_program(argc, argv);

  // The clicks of each sub-mode, in data units, and how many of them the
  // program has taken so far.
  struct Picks {
    std::vector<std::pair<float, float>> at;
    std::function<int()> taken;
  };
  static const Picks background{{{20.f, 600.f}, {60.f, 400.f}, {100.f, 500.f}},
                                [] { return g::NBackground; }};
  static const Picks peaks{{{28.4f, 2600.f}, {47.3f, 1500.f}}, [] { return g::NPeaks; }};
  static const Picks fitting{{{40.f, 300.f}, {60.f, 250.f}, {47.3f, 1776.f}, {47.54f, 990.f}}, [] {
                               int n = g::FitBkg[0].set + g::FitBkg[1].set;
                               if (n == 2) n += g::FitPeaks[0].set + g::FitPeaks[0].sethalf;
                               return n;
                             }};

  // Each click: the pointer moves there and presses; the release follows
  // once the press has been handled (it switches button-up messages on),
  // and the next click once the pick is in its list.
  static std::function<void(const Picks&, std::size_t, std::function<void()>)> click;
  click = [](const Picks& picks, std::size_t k, std::function<void()> done) {
    if (k >= picks.at.size()) return done();
    QWidget* w = plot_widget();
    check(w != nullptr, "the plot widget is there");
    if (!w) return done();
    const QPoint p = pixel_of(picks.at[k].first, picks.at[k].second);
    move_to(p);
    press_at(p);
    auto release = std::make_shared<std::function<void(int)>>();
    *release = [&picks, k, p, release, done](int tries) {
      if (!ui::message_enabled(ui::MouseButUp) && tries > 0)
        return ui_qt::run_later(50, [release, tries] { (*release)(tries - 1); });
      if (plot_widget()) release_at(p);
      auto next = std::make_shared<std::function<void(int)>>();
      *next = [&picks, k, next, done](int t) {
        if (picks.taken() < static_cast<int>(k) + 1 && t > 0)
          return ui_qt::run_later(50, [next, t] { (*next)(t - 1); });
        click(picks, k + 1, done);
      };
      ui_qt::run_later(50, [next] { (*next)(100); });
    };
    ui_qt::run_later(50, [release] { (*release)(100); });
  };

  ui_qt::run_later(2500, [&] {
    closer->stop();
    two_theta_axes();
    profile_fixtures::put_data_profile(1, 2201, 10.f, 0.05f, 0.f, "quartz.dat");
    tvar_graphics::plot_remake();
    post_command(cmd::BackgroundEnable);
    post_command(cmd::BackgroundInsert);
  });

  static std::function<void()> after_background, after_peaks, after_fitting;
  after_background = [&] {
    ui_qt::run_later(500, [&] {
      check(g::CalcMode == 3, "background picking is on");
      std::string got;
      for (int i = 0; i < g::NBackground; ++i)
        got += " (" + std::to_string(g::Background[static_cast<std::size_t>(i)].x) + ", " +
               std::to_string(g::Background[static_cast<std::size_t>(i)].y) + ")";
      check(g::NBackground == 3, "three clicks give three background points:" + got);
      if (g::NBackground == 3) {
        check(std::abs(g::Background[0].x - 20.f) < 0.5f &&
                  std::abs(g::Background[2].x - 100.f) < 0.5f,
              "the points lie where the clicks were");
        check(std::abs(g::Background[1].y - 400.f) < 40.f, "the height is the pointer's");
      }
      const QImage& img = ui::window_image(0);
      check(count_colour(img, ui::wrgb(0, 0, 255), 40) > 100, "the blue background line shows");
      check(count_colour(img, ui::wrgb(0, 0, 200), 30) > 20, "the dark-blue markers show");
      check(ui_qt::save_screenshot(0, bkg_shot), "screenshot saved to " + bkg_shot);
      post_command(cmd::PeaksEnable);
      post_command(cmd::PeaksInsert);
      ui_qt::run_later(500, [] { click(peaks, 0, after_peaks); });
    });
  };
  after_peaks = [&] {
    ui_qt::run_later(500, [&] {
      check(g::CalcMode == 2, "peak picking is on");
      check(g::NPeaks == 2, "two clicks give two peaks: " + std::to_string(g::NPeaks));
      if (g::NPeaks == 2)
        check(std::abs(g::Peaks[0].x - 28.4f) < 0.3f && std::abs(g::Peaks[1].x - 47.3f) < 0.3f,
              "the peaks lie where the clicks were");
      // The bars are black, two pixels wide, from the bottom of the view.
      const QImage& img = ui::window_image(0);
      const QPoint bottom =
          pixel_of(g::Peaks[0].x, g::DrawnYmin + 0.02f * (g::DrawnYmax - g::DrawnYmin));
      int dark = 0;
      for (int dx = -2; dx <= 2; ++dx) {
        const QRgb c = img.pixel(bottom.x() + dx, bottom.y());
        if (qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60) ++dark;
      }
      check(dark >= 2, "the bar of the first peak reaches the bottom of the view");
      check(ui::bitmap_image(g::PlotBitmap) != img,
            "the bars are on the window, not in the bitmap");
      check(ui_qt::save_screenshot(0, peaks_shot), "screenshot saved to " + peaks_shot);
      post_command(cmd::FittingEnable);
      ui_qt::run_later(500, [] { click(fitting, 0, after_fitting); });
    });
  };
  after_fitting = [&] {
    ui_qt::run_later(500, [&] {
      check(g::CalcMode == 1, "profile-fitting picking is on");
      check(g::FitBkg[0].set && g::FitBkg[1].set, "two background points picked");
      check(g::FitPeaks[0].set && g::FitPeaks[0].sethalf,
            "a peak and its half-height point picked");
      // The half point, picked right of the peak, is mirrored to its left.
      check(g::FitPeaks[0].xhalf < g::FitPeaks[0].x &&
                std::abs(g::FitPeaks[0].fwhm - 2.f * (g::FitPeaks[0].x - g::FitPeaks[0].xhalf)) <
                    1e-4f &&
                g::FitPeaks[0].fwhm > 0.2f && g::FitPeaks[0].fwhm < 0.8f,
            "the width is twice the half point's distance: " + std::to_string(g::FitPeaks[0].fwhm));
      const QImage& img = ui::window_image(0);
      // Five markers, each an olive ring (a fraction of a pixel wide at this
      // size) round a dark-blue disc, on the window only.
      int olive = 0, navy = 0;
      for (const auto& p : ui::window_picture(0).prims) {
        if (p.type != ui::PrimType::Ellipse) continue;
        if (p.colour == static_cast<std::uint32_t>(ui::wrgb(128, 128, 0))) ++olive;
        if (p.colour == static_cast<std::uint32_t>(ui::wrgb(0, 0, 200))) ++navy;
      }
      check(olive == 5 && navy == 5, "five two-tone markers: " + std::to_string(olive) +
                                         " rings, " + std::to_string(navy) + " discs");
      check(count_colour(img, ui::wrgb(0, 0, 200), 30) > 20, "the dark-blue discs show");
      check(ui_qt::save_screenshot(0, fit_shot), "screenshot saved to " + fit_shot);
      exit_program();
    });
  };
  ui_qt::run_later(3500, [] { click(background, 0, after_background); });
  end_within(45000);

  int rc = tvar_main::run();
  delete closer;
  return run_result(rc);
}
