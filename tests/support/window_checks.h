#pragma once
// Checks for the runs of the real Qt front (programs of their own, not
// GoogleTest): each failed check is printed and counted, and the program's
// exit status says whether any failed. The start-up boxes of a run are
// closed with OK as they come, as a user would. Beside the checks: the plot
// widget and its pixels in data units, the window's image, dialogs shown
// modeless, the next message box answered, and stages that wait for the
// program before they act. Runs linked with Qt Test also get real mouse
// events on the plot widget.

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#if __has_include(<QTest>)
#include <QCompleter>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "resources/resource_dialogs.h"
#include "state/tvar_param_global.h"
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

// The run's arguments, as many as `usage` names (words apart by spaces);
// none, with the usage printed, when fewer are given.
inline std::vector<std::string> arguments(int argc, char** argv, const std::string& usage) {
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < usage.size(); ++i)
    if (usage[i] != ' ' && (i == 0 || usage[i - 1] == ' ')) ++wanted;
  if (argc < 1 || static_cast<std::size_t>(argc - 1) < wanted) {
    std::fprintf(stderr, "usage: %s %s\n", argc > 0 ? argv[0] : "run", usage.c_str());
    return {};
  }
  return std::vector<std::string>(argv + 1, argv + 1 + wanted);
}

// Closes every message box with OK while it runs; stop() it before the
// boxes that the run answers itself.
inline QTimer* close_boxes_as_they_come() {
  auto* closer = new QTimer;
  QObject::connect(closer, &QTimer::timeout, [] { ui_qt::answer_open_box(1); });
  closer->start(200);
  return closer;
}

// Starts the Qt front on the display as a user without a Mondrake folder
// meets it. The application keeps a reference to `argc`: pass main's own.
inline void start_front(int& argc, char** argv) {
  unsetenv("MONDRAKE");
  ui_qt::use(argc, argv);
}

// start_front, then close_boxes_as_they_come: the run owns the closer.
inline QTimer* start_program(int& argc, char** argv) {
  start_front(argc, argv);
  return close_boxes_as_they_come();
}

// Answers the message box that is open 300 ms from now with `button`;
// `answered`, when given, counts the boxes that were there to answer.
inline void answer_box_later(int button, int* answered = nullptr) {
  QTimer::singleShot(300, [button, answered] {
    const bool was_open = ui_qt::answer_open_box(button);
    if (answered && was_open) ++*answered;
  });
}

// The modal widget now open, when it is a T (a message box, a file chooser).
template <class T>
T* open_modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// The widget of field `id` of a loaded dialog, when it is a T.
template <class T>
T* field(int dialog, int id) {
  return qobject_cast<T*>(ui_qt::field_widget(dialog, id));
}

// Loads dialog `id` and shows it modeless; its widget once shown.
inline QWidget* show_modeless(int id) {
  ui::wdialogload(id);
  ui::wdialogshow(-1, -1, 0, ui::Modeless);
  QCoreApplication::processEvents();
  return ui_qt::dialog_widget(id);
}

// A dialog and the dialogs of its tab pages, whose fields it shows too.
inline std::vector<const resource_dialogs::DialogDef*> with_pages(
    const resource_dialogs::DialogDef& d) {
  std::vector<const resource_dialogs::DialogDef*> parts{&d};
  for (const resource_dialogs::FieldDef& f : d.fields)
    if (f.tabs)
      for (const auto& p : f.tabs->pages) parts.push_back(resource_dialogs::find_dialog(p.dialog));
  return parts;
}

// Pixels of an image for which `match` holds.
template <class Match>
int count_pixels(const QImage& img, Match match) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (match(img.pixel(x, y))) ++n;
  return n;
}

// Pixels of an image within `tolerance` of a colour in every channel (thin
// antialiased lines blend with what is under them).
inline int count_colour(const QImage& img, int rgb, int tolerance = 0) {
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return count_pixels(img, [=](QRgb p) {
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
  });
}

// The plot widget: the central widget of the root window.
inline QWidget* plot_widget() {
  auto* main = qobject_cast<QMainWindow*>(ui_qt::window_widget(0));
  return main ? main->centralWidget() : nullptr;
}

// What the root window shows now, kept apart from later drawing.
inline QImage window_now() { return ui::window_image(0).copy(); }

// True when the root window shows the plot's bitmap pixel for pixel
// (nothing drawn over it).
inline bool shows_bitmap() {
  return ui::window_image(0) == ui::bitmap_image(tvar_param_global::PlotBitmap);
}

// Data units of the last 2-D drawing to a pixel of the plot widget, and
// back: the frame spans 180..1020 by 120..680 of the 1200 by 800 graphics
// units that fill the widget.
inline QPoint pixel_of(float x, float y) {
  namespace g = tvar_param_global;
  QWidget* w = plot_widget();
  const float gx = 180.f + (x - g::DrawnXmin) / (g::DrawnXmax - g::DrawnXmin) * 840.f;
  const float gy = 120.f + (y - g::DrawnYmin) / (g::DrawnYmax - g::DrawnYmin) * 560.f;
  return QPoint(static_cast<int>(std::lround(gx / 1200.f * static_cast<float>(w->width()))),
                static_cast<int>(std::lround(w->height() - gy / 800.f * w->height())));
}
struct DataPoint {
  float x = 0.f, y = 0.f;
};
inline DataPoint data_of(QPoint p) {
  namespace g = tvar_param_global;
  QWidget* w = plot_widget();
  const float gx = static_cast<float>(p.x()) / static_cast<float>(w->width()) * 1200.f;
  const float gy = (1.f - static_cast<float>(p.y()) / static_cast<float>(w->height())) * 800.f;
  return {g::DrawnXmin + (gx - 180.f) / 840.f * (g::DrawnXmax - g::DrawnXmin),
          g::DrawnYmin + (gy - 120.f) / 560.f * (g::DrawnYmax - g::DrawnYmin)};
}

// The abscissa in 2-theta degrees with the titles a loaded pattern brings.
inline void two_theta_axes() {
  tvar_param_global::XSpace = "2theta";
  tvar_param_global::XTitle = "2Theta (degrees)";
  tvar_param_global::YTitle = "Intensity (arb. units)";
}

// A menu command of window `win`, as if chosen by the user.
inline void post_command(int id, int win = 0) {
  ui::KitMessage m;
  m.win = win;
  m.value1 = id;
  ui_qt::post_message(ui::CommandMsg, m);
}

// Chooses Exit and answers its question with Yes; `answered` as in
// answer_box_later.
inline void exit_program(int* answered = nullptr) {
  answer_box_later(1, answered);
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

// A step of a run: `act` once `ready` holds. Real events reach the program
// only when it waits for messages again, so each stage waits (up to 5 s,
// a failed check when it does not come) for what the stage before sent.
struct Stage {
  std::function<bool()> ready;
  std::function<void()> act;
};

// Runs the stages in turn from `first_ms` on; `stages` must outlive the
// program's run.
inline void run_stages(std::vector<Stage>& stages, int first_ms) {
  struct Progress {
    std::size_t next = 0;
    int waited = 0;
  };
  auto progress = std::make_shared<Progress>();
  auto tick = std::make_shared<std::function<void()>>();
  // The timers hold only a weak reference, so the last one lets it go.
  std::weak_ptr<std::function<void()>> weak = tick;
  *tick = [&stages, progress, weak] {
    auto self = weak.lock();
    if (!self || progress->next >= stages.size()) return;
    if (!stages[progress->next].ready() && progress->waited < 50) {
      ++progress->waited;
      ui_qt::run_later(100, [self] { (*self)(); });
      return;
    }
    if (progress->waited >= 50)
      check(false, "stage " + std::to_string(progress->next) + " came in time");
    progress->waited = 0;
    stages[progress->next++].act();
    ui_qt::run_later(200, [self] { (*self)(); });
  };
  ui_qt::run_later(first_ms, [tick] { (*tick)(); });
}

#if __has_include(<QTest>)
// Real mouse events on the plot widget, delivered through its window as the
// window system delivers them (the pressed button is carried by the moves).
inline QPoint in_window(QPoint p) {
  QWidget* w = plot_widget();
  return w->mapTo(w->window(), p);
}
inline void press_at(QPoint p) {
  QTest::mousePress(plot_widget()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    in_window(p));
}
inline void move_to(QPoint p) {
  QTest::mouseMove(plot_widget()->window()->windowHandle(), in_window(p));
}
inline void release_at(QPoint p) {
  QTest::mouseRelease(plot_widget()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      in_window(p));
}
// A click of no hold: the release follows the press at once, before the
// program has handled the press.
inline void click_at(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(plot_widget()->window()->windowHandle(), button, Qt::NoModifier, in_window(p));
}

// A drag from `from` of `steps` moves by (dx, dy) pixels each, then the
// release; each event comes 60 ms after the one before, as a hand would
// make them, and `then` runs a second after the release.
inline void drag(QPoint from, int steps, int dx, int dy, std::function<void()> then) {
  move_to(from);
  press_at(from);
  auto step = std::make_shared<std::function<void(int, QPoint)>>();
  std::weak_ptr<std::function<void(int, QPoint)>> weak = step;
  *step = [=](int i, QPoint p) {
    if (i == steps) {
      release_at(p);
      QTimer::singleShot(1000, then);
      return;
    }
    p += QPoint(dx, dy);
    move_to(p);
    if (auto self = weak.lock()) QTimer::singleShot(60, [self, i, p] { (*self)(i + 1, p); });
  };
  QTimer::singleShot(60, [step, from] { (*step)(0, from); });
}

// The file chooser that is open, once it has the keyboard and lists its
// folder.
inline QFileDialog* ready_chooser() {
  auto* fd = open_modal<QFileDialog>();
  if (!fd || !fd->isVisible() || !fd->isActiveWindow()) return nullptr;
  auto* list = fd->findChild<QListView*>("listView");
  return list && list->model() && list->model()->rowCount(list->rootIndex()) > 0 ? fd : nullptr;
}

// The user types a name into the open chooser's name field, ASCII by key
// events and any other character as an input method commits it, and
// presses Enter once the chooser's completion has come and gone.
inline void choose_typed(const std::string& name) {
  QFileDialog* fd = ready_chooser();
  auto* edit = fd ? fd->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  check(edit != nullptr, "the chooser has its name field for " + name);
  if (!edit) return;
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  const QString text = QString::fromStdString(name);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].unicode() >= 0x20 && text[i].unicode() < 0x7F) {
      QTest::keyClick(edit, static_cast<char>(text[i].unicode()));
      continue;
    }
    QString commit(text[i]);
    if (text[i].isHighSurrogate() && i + 1 < text.size()) commit += text[++i];
    QInputMethodEvent im;
    im.setCommitString(commit);
    QApplication::sendEvent(edit, &im);
  }
  check(edit->text() == text, "the chooser's field shows " + name);
  QTimer::singleShot(300, edit, [edit] {
    if (QCompleter* c = edit->completer(); c && c->popup()) c->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
  });
}
#endif

}  // namespace window_checks
