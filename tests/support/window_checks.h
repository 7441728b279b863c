#pragma once
// Checks for the runs of the real Qt front (programs of their own, not
// GoogleTest): each failed check is printed and counted, and the program's
// exit status says whether any failed. The start-up boxes of a run are
// closed with OK as they come, as a user would.

#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/command_ids.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace window_checks {

inline int failures = 0;
inline int checks = 0;

inline void check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    if (failures < 60) std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

// Closes every message box with OK while it runs; stop() it before the
// boxes that the run answers itself.
inline QTimer* close_boxes_as_they_come() {
  auto* closer = new QTimer;
  QObject::connect(closer, &QTimer::timeout, [] { ui_qt::answer_open_box(1); });
  closer->start(200);
  return closer;
}

// Pixels of an image within `tolerance` of a colour in every channel (thin
// antialiased lines blend with what is under them).
inline int count_colour(const QImage& img, int rgb, int tolerance = 0) {
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
          std::abs(qBlue(p) - b) <= tolerance)
        ++n;
    }
  return n;
}

// A menu command of window `win`, as if chosen by the user.
inline void post_command(int id, int win = 0) {
  ui::KitMessage m;
  m.win = win;
  m.value1 = id;
  ui_qt::post_message(ui::CommandMsg, m);
}

// Chooses Exit and answers its question with Yes.
inline void exit_program() {
  QTimer::singleShot(300, [] { ui_qt::answer_open_box(1); });
  post_command(command_ids::Exit);
}

// Fails the run when the program has not ended after `ms` milliseconds.
inline void end_within(int ms) {
  ui_qt::run_later(ms, [] {
    std::fprintf(stderr, "FAILED: the program did not end\n");
    std::exit(3);
  });
}

// The exit status of the run, once the program has ended with `rc`.
inline int run_result(int rc) {
  check(rc == 0, "the program ends with status 0");
  if (failures == 0) std::printf("ok\n");
  return failures == 0 ? 0 : 1;
}

}  // namespace window_checks
