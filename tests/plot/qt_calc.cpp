// Starts the real program in the Qt front on a (virtual) display, loads a
// pattern and picks points with real mouse clicks of no hold (the release
// comes at once, before the program has handled the press) in three
// calculation sub-modes: three background points, ten peaks of the peak list,
// saved to a peaks file through the menu and its file chooser, and the
// profile-fitting picks (two background points, a peak and its half-height
// point). After each, checks the lists and the overlay's pixels and saves a
// screenshot.
//
//   qt_calc BACKGROUND.png PEAKS.png FITTING.png

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "support/temp_folder.h"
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
  // Ten peaks, 9 degrees apart, each higher than the one before.
  static const Picks peaks{[] {
                             std::vector<std::pair<float, float>> at;
                             for (int k = 0; k < 10; ++k)
                               at.emplace_back(15.f + 9.f * static_cast<float>(k),
                                               1000.f + 150.f * static_cast<float>(k));
                             return at;
                           }(),
                           [] { return g::NPeaks; }};
  static const Picks fitting{{{40.f, 300.f}, {60.f, 250.f}, {47.3f, 1776.f}, {47.54f, 990.f}}, [] {
                               int n = g::FitBkg[0].set + g::FitBkg[1].set;
                               if (n == 2) n += g::FitPeaks[0].set + g::FitPeaks[0].sethalf;
                               return n;
                             }};

  // Each click: the pointer moves there and clicks without holding the
  // button; the next click comes once the pick is in its list (or after
  // five seconds, when the check of the list tells what was lost).
  static std::function<void(const Picks&, std::size_t, std::function<void()>)> click;
  click = [](const Picks& picks, std::size_t k, std::function<void()> done) {
    if (k >= picks.at.size()) return done();
    QWidget* w = plot_widget();
    check(w != nullptr, "the plot widget is there");
    if (!w) return done();
    const QPoint p = pixel_of(picks.at[k].first, picks.at[k].second);
    move_to(p);
    click_at(p);
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [&picks, k, next, done](int t) {
      if (picks.taken() < static_cast<int>(k) + 1 && t > 0)
        return ui_qt::run_later(50, [next, t] { (*next)(t - 1); });
      click(picks, k + 1, done);
    };
    ui_qt::run_later(50, [next] { (*next)(100); });
  };

  // The peaks file goes into a folder of the run's own.
  const std::filesystem::path out_dir = temp_folder::make("tessivar-qtcalc");
  if (out_dir.empty()) return 2;
  const std::string peaks_file = (out_dir / "peak.aps").string();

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
      // The background's picking is left first: its menu greys the others.
      post_command(cmd::BackgroundDisable);
      post_command(cmd::PeaksEnable);
      post_command(cmd::PeaksInsert);
      ui_qt::run_later(500, [] { click(peaks, 0, after_peaks); });
    });
  };
  after_peaks = [&] {
    ui_qt::run_later(500, [&] {
      check(g::CalcMode == 2, "peak picking is on");
      check(g::NPeaks == 10, "ten clicks give ten peaks: " + std::to_string(g::NPeaks));
      for (int k = 0; k < std::min(g::NPeaks, 10); ++k)
        check(std::abs(g::Peaks[static_cast<std::size_t>(k)].x -
                       peaks.at[static_cast<std::size_t>(k)].first) < 0.3f,
              "peak " + std::to_string(k + 1) + " lies where its click was");
      check(!ui::message_enabled(ui::MouseButUp), "no click is left half made");
      // Ten bars, black, two pixels wide, from the bottom of the view, on
      // the window and not in the bitmap.
      int bars = 0;
      const auto& prims = ui::window_picture(0).prims;
      for (std::size_t i = ui::bitmap_picture(g::PlotBitmap).prims.size(); i < prims.size(); ++i)
        if (prims[i].type == ui::PrimType::Polyline && prims[i].colour == 0u) ++bars;
      check(bars == 10, "ten bars drawn: " + std::to_string(bars));
      const QImage& img = ui::window_image(0);
      int reaching = 0;
      for (int k = 0; k < std::min(g::NPeaks, 10); ++k) {
        const QPoint bottom = pixel_of(g::Peaks[static_cast<std::size_t>(k)].x,
                                       g::DrawnYmin + 0.02f * (g::DrawnYmax - g::DrawnYmin));
        int dark = 0;
        for (int dx = -2; dx <= 2; ++dx) {
          const QRgb c = img.pixel(bottom.x() + dx, bottom.y());
          if (qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60) ++dark;
        }
        if (dark >= 2) ++reaching;
      }
      check(reaching == 10,
            "every bar reaches the bottom of the view: " + std::to_string(reaching) + " do");
      check(ui::bitmap_image(g::PlotBitmap) != img,
            "the bars are on the window, not in the bitmap");
      check(ui_qt::save_screenshot(0, peaks_shot), "screenshot saved to " + peaks_shot);
      // Saved as the user saves them: the menu item, then the name typed
      // into the chooser's name field and Enter.
      ui_qt::run_later(400, [&] {
        auto* fd = open_modal<QFileDialog>();
        check(fd != nullptr, "saving the peaks opens a chooser");
        if (!fd) return;
        auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
        check(name != nullptr, "the chooser has a name field");
        if (!name) return fd->reject();
        name->setText(QString::fromStdString(peaks_file));
        QTest::keyClick(name, Qt::Key_Return);
      });
      post_command(cmd::SavePeaksFree);
      ui_qt::run_later(1500, [&] {
        std::ifstream in(peaks_file);
        check(static_cast<bool>(in), "the peaks file is written: " + peaks_file);
        int entries = 0;
        for (std::string line; std::getline(in, line);)
          if (line.find_first_not_of(' ') != std::string::npos && line[0] != '!') ++entries;
        check(entries == 10, "ten entries in the peaks file: " + std::to_string(entries));
        // Profile fitting is entered by its Enable, once the peak picking
        // is left.
        post_command(cmd::PeaksDisable);
        ui_qt::run_later(300, [] {
          check(ui::menu_item(cmd::FittingEnable).enabled, "profile fitting can be entered");
          post_command(cmd::FittingEnable);
          ui_qt::run_later(300, [] { click(fitting, 0, after_fitting); });
        });
      });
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
  end_within(60000);

  int rc = tvar_main::run();
  delete closer;
  std::error_code ec;
  std::filesystem::remove_all(out_dir, ec);
  return run_result(rc);
}
