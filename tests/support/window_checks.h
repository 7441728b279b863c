#pragma once
// Checks for the runs of the real Qt front (programs of their own, not
// GoogleTest): each failed check is printed and counted, and the program's
// exit status says whether any failed. The start-up boxes of a run are
// closed with OK as they come, as a user would.

#include <QTimer>

#include <cstdio>
#include <string>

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

}  // namespace window_checks
