// The Qt front: shows the kit's model as real windows and turns what the user
// does into kit messages.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <memory>

#include "resources/resource_access.h"
#include "ui/ui_3d_gl.h"
#include "ui/ui_front_qt_dialogs.h"
#include "ui/ui_internal.h"
#include "ui/ui_qt.h"
#include "ui/ui_qt_text.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace ui_qt {

namespace {

using ui::detail::model;
using ui::detail::Window;

// The buttons held, as a pointer move carries them in KitMessage::extra3.
int held_buttons(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::MiddleButton ? 2 : 0) |
         (b & Qt::RightButton ? 4 : 0);
}

// The client area of a window: paints the window's backing image and reports
// the pointer.
class PlotWidget : public QWidget {
 public:
  explicit PlotWidget(int handle) : handle_(handle) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& img = ui::window_image(handle_);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!img.isNull()) p.drawImage(0, 0, img);
  }
  void resizeEvent(QResizeEvent*) override {
    if (Window* w = ui::detail::find_window(handle_)) {
      if (w->width == width() && w->height == height()) return;
      w->width = width();
      w->height = height();
      ui::KitMessage m;
      m.win = handle_;
      m.width = width();
      m.height = height();
      ui::detail::post(ui::Resize, m);
    }
  }
  void showEvent(QShowEvent*) override {
    ui::KitMessage m;
    m.win = handle_;
    ui::detail::post(ui::Expose, m);
  }
  void mousePressEvent(QMouseEvent* e) override { mouse(ui::MouseButDown, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { mouse(ui::MouseButUp, e); }
  void mouseMoveEvent(QMouseEvent* e) override { mouse(ui::MouseMove, e); }

 private:
  void mouse(int type, QMouseEvent* e) {
    ui::KitMessage m;
    m.win = handle_;
    int b = 0;
    Qt::MouseButton btn = type == ui::MouseMove ? Qt::NoButton : e->button();
    if (btn == Qt::LeftButton) b = 1;
    if (btn == Qt::MiddleButton) b = 2;
    if (btn == Qt::RightButton) b = 3;
    m.value1 = b;
    if (type == ui::MouseMove) m.extra3 = held_buttons(e->buttons());
    QPointF pos = e->position();
    m.x = static_cast<int>(pos.x());
    m.y = static_cast<int>(pos.y());
    ui::GPoint u = ui::detail::device_to_user_in(width(), height(), static_cast<float>(pos.x()),
                                                 static_cast<float>(pos.y()));
    m.gx = u.x;
    m.gy = u.y;
    ui::detail::post(type, m);
  }
  int handle_;
};

class KitWindow : public QMainWindow {
 public:
  explicit KitWindow(int handle) : handle_(handle) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The program decides: the close box only asks. An editor with changes
    // asks first whether they are to be saved; "Cancel" keeps it open.
    e->ignore();
    if (Window* w = ui::detail::find_window(handle_); w && !ui::detail::editor_may_close(*w))
      return;
    ui::KitMessage m;
    m.win = handle_;
    ui::detail::post(ui::CloseRequest, m);
  }

 private:
  int handle_;
};

// One part of a window's status bar. When the bar is too short for every
// text, the first part gives way: it shrinks down to a few characters and
// shows its text cut with an ellipsis (a path loses its start, so that the
// file's name stays; any other text its end), with the whole text as its
// tool tip. The other parts keep their width and show their whole text, so
// that a counter or a coordinate always reads.
class StatusPart : public QLabel {
 public:
  StatusPart(int width, bool gives_way) : width_(width), gives_way_(gives_way) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  void set_full_text(const QString& t) {
    if (t == full_) return;
    full_ = t;
    updateGeometry();
    show_text();
  }
  QSize sizeHint() const override {
    const int height =
        std::max(QLabel::sizeHint().height(), fontMetrics().height() + 2 * frameWidth());
    return {std::max(width_, fontMetrics().horizontalAdvance(full_) + chrome()), height};
  }
  QSize minimumSizeHint() const override {
    QSize s = sizeHint();
    if (gives_way_)
      s.setWidth(std::min(s.width(), 6 * fontMetrics().averageCharWidth() + chrome()));
    return s;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    show_text();
  }

 private:
  // The label's width beside its text: frame, margins and the indent that
  // a framed label keeps on the side of its text.
  int indent_width() const {
    if (indent() >= 0) return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  }
  int chrome() const {
    const QMargins m = contentsMargins();
    return 2 * frameWidth() + m.left() + m.right() + 2 * margin() + indent_width();
  }
  void show_text() {
    const int room = contentsRect().width() - 2 * margin() - indent_width();
    const bool path = full_.contains(QLatin1Char('/')) || full_.contains(QLatin1Char('\\'));
    const QString shown =
        fontMetrics().elidedText(full_, path ? Qt::ElideLeft : Qt::ElideRight, std::max(room, 0));
    if (shown != text()) setText(shown);
    const QString tip = shown == full_ ? QString() : full_;
    if (toolTip() != tip) setToolTip(tip);
  }

  QString full_;
  int width_;  // the part's own width, pixels; 0 for the part that takes the rest
  bool gives_way_;
};

struct QtWindow {
  std::unique_ptr<KitWindow> main;
  PlotWidget* plot = nullptr;
  QPlainTextEdit* editor = nullptr;
  QToolBar* find_bar = nullptr;
  QLineEdit* find_text = nullptr;
  QWidget* gl = nullptr;            // the OpenGL view of the 3-D scene, while it is shown
  std::map<int, QAction*> actions;  // command identifier -> action of this window
  std::array<QToolBar*, 4> toolbars{};
  std::array<int, 4> toolbar_ids{};
  int menu_id = 0;
  std::vector<StatusPart*> status;
  std::vector<int> status_widths;
  int cursor = -1;
};

// How the editor's text keeps the bytes of its file: the widget breaks
// lines with LF alone, and a file whose lines end in CR LF gets them back.
bool ends_lines_with_cr_lf(const std::string& bytes) {
  std::size_t lf = bytes.find('\n');
  if (lf == std::string::npos) return false;
  for (; lf != std::string::npos; lf = bytes.find('\n', lf + 1))
    if (lf == 0 || bytes[lf - 1] != '\r') return false;
  return true;
}

// The editor's text as the widget holds it: its line ends LF.
QString editor_shown(const std::string& bytes) {
  QString t = qt_text(bytes);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

// A chance to break a line that shows nothing (ZERO WIDTH SPACE).
constexpr char16_t kBreakChance = u'\u200B';

// The most a word may span in a box before it may break anywhere: a box
// wraps its text at about 400 pixels, and a longer word (a file's name,
// which is one word whatever its length) would be cut at the box's edge.
constexpr int kBoxWordWidth = 320;

// The text of a box with a chance to break after every character of each
// word wider than kBoxWordWidth in `font`, so that the box wraps such a
// word over lines instead of cutting it; other words break at their blanks
// as before. A character is what the reader sees as one (a grapheme), so
// that no break falls inside it.
QString breakable_words(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = from;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QString word = text.mid(from, end - from);
    if (metrics.horizontalAdvance(word) <= kBoxWordWidth) {
      out += word;
    } else {
      QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
      qsizetype last = 0;
      for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < word.size();
           at = graphemes.toNextBoundary()) {
        out += word.mid(last, at - last);
        out += QChar(kBreakChance);
        last = at;
      }
      out += word.mid(last);
    }
    for (from = end; from < text.size() && text[from].isSpace(); ++from) out += text[from];
  }
  return out;
}

// A message box whose text, copied (Ctrl+C), is the program's own, without
// the chances to break that breakable_words put in.
class KitMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    QMessageBox::keyPressEvent(e);
    if (e->matches(QKeySequence::Copy))
      if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(c->text().remove(QChar(kBreakChance)));
  }
};

QString with_mnemonic(const QString& text, int pos) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (i == pos) out += '&';
    if (text[i] == '&') out += '&';
    out += text[i];
  }
  return out;
}

class QtFront : public ui::detail::Front {
 public:
  bool wait_for_message(std::optional<std::chrono::steady_clock::time_point> due) override {
    if (!model().queue.empty()) return true;
    QTimer wake;
    if (due) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    *due - std::chrono::steady_clock::now())
                    .count();
      wake.setSingleShot(true);
      wake.start(static_cast<int>(std::max<long long>(0, ms)));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return true;
  }

  int message_box(int buttons, int icon, int defbutton, const std::string& text,
                  const std::string& title) override {
    KitMessageBox box(active_parent());
    box.setWindowTitle(shown_line(title));
    box.setText(breakable_words(shown_lines(text), box.font()));
    switch (icon) {
      case ui::icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
      case ui::icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
      case ui::icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
      case ui::icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    QPushButton* b1 = nullptr;
    QPushButton* b2 = nullptr;
    QPushButton* b3 = nullptr;
    if (buttons == ui::box::YesNoCancel) {
      b1 = box.addButton(QMessageBox::Yes);
      b2 = box.addButton(QMessageBox::No);
      b3 = box.addButton(QMessageBox::Cancel);
    } else if (buttons == ui::box::YesNo) {
      b1 = box.addButton(QMessageBox::Yes);
      b2 = box.addButton(QMessageBox::No);
    } else if (buttons == ui::box::OkCancel) {
      b1 = box.addButton(QMessageBox::Ok);
      b2 = box.addButton(QMessageBox::Cancel);
    } else {
      b1 = box.addButton(QMessageBox::Ok);
    }
    if (defbutton == 2 && b2)
      box.setDefaultButton(b2);
    else
      box.setDefaultButton(b1);
    box.setEscapeButton(b3 ? b3 : b2 ? b2 : b1);
    box.exec();
    if (b3 && box.clickedButton() == b3) return 3;
    return box.clickedButton() == b2 && b2 ? 2 : 1;
  }

  void window_opened(Window& w) override {
    auto& qw = windows_[w.handle];
    qw = QtWindow{};
    qw.main = std::make_unique<KitWindow>(w.handle);
    qw.main->setWindowTitle(shown_line(w.title));
    QImage icon = image_of(-1, 2);
    if (!icon.isNull()) qw.main->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    qw.plot = new PlotWidget(w.handle);
    qw.main->setCentralWidget(qw.plot);
    qw.main->resize(w.width, w.height);
    if (w.child && w.handle != 0) {
      if (auto root = windows_.find(0); root != windows_.end() && root->second.main) {
        qw.main->setParent(root->second.main.get(), Qt::Window);
      }
    }
    window_changed(w);
    qw.main->show();
    QCoreApplication::processEvents();
    // A child window opens beside the main window, not over its plot.
    if (w.child && w.handle != 0)
      if (QWidget* root = widget(0)) place_beside(qw.main.get(), root);
    // The model keeps the client size that the layout really gave.
    w.width = qw.plot->width();
    w.height = qw.plot->height();
    w.surface.resize(w.width, w.height);
  }

  void window_closed(Window& w) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end()) return;
    if (it->second.main) it->second.main->hide();
    // Deleting later keeps Qt happy when the close started in its own event.
    if (it->second.main) it->second.main.release()->deleteLater();
    windows_.erase(it);
  }

  void window_changed(Window& w) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end()) return;
    QtWindow& qw = it->second;
    if (const QString title = shown_line(w.title); qw.main->windowTitle() != title)
      qw.main->setWindowTitle(title);
    if (qw.menu_id != w.menu) build_menu(qw, w.handle, w.menu);
    for (int pos = 0; pos < 4; ++pos)
      if (qw.toolbar_ids[pos] != w.toolbars[pos]) build_toolbar(qw, w.handle, pos, w.toolbars[pos]);
    sync_status(qw, w);
    if (qw.cursor != w.cursor) {
      qw.cursor = w.cursor;
      Qt::CursorShape shape = Qt::ArrowCursor;
      if (w.cursor == ui::CursorBusy) shape = Qt::WaitCursor;
      if (w.cursor == ui::CursorCrossHair) shape = Qt::CrossCursor;
      if (w.cursor == ui::CursorMove) shape = Qt::SizeAllCursor;
      qw.plot->setCursor(shape);
    }
  }

  void surface_changed(Window& w) override {
    auto it = windows_.find(w.handle);
    if (it != windows_.end() && it->second.plot) it->second.plot->update();
  }

  void item_state_changed(int id) override {
    for (auto& [h, qw] : windows_) apply_state(qw, id);
  }

  void editor_changed(Window& w) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end()) return;
    QtWindow& qw = it->second;
    if (!qw.editor) make_editor(qw, w.handle);
    // The file's own encoding and line ends, which the user's edits keep.
    qw.editor->setProperty("latin1", !text_model::is_utf8(w.editor));
    qw.editor->setProperty("cr_lf", ends_lines_with_cr_lf(w.editor));
    const QString text = editor_shown(w.editor);
    if (plain_text(qw.editor) != text) {
      QSignalBlocker block(qw.editor);
      qw.editor->setPlainText(text);
    }
  }

  // The 3-D scene takes the place of the plot widget while it is shown.
  void gl_target(Window& w, bool on) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end() || !it->second.plot) return;
    QtWindow& qw = it->second;
    if (on && !qw.gl) {
      // The first OpenGL view of a window makes Qt create its native window
      // anew, which a window manager places as it places a new window
      // unless the window asks for a place: it asks for the one it has.
      if (qw.main->isVisible()) qw.main->move(qw.main->pos());
      qw.main->takeCentralWidget();  // keeps the plot widget
      qw.gl = ui::detail::make_gl_view(w.handle);
      qw.main->setCentralWidget(qw.gl);
    } else if (!on && qw.gl) {
      qw.main->takeCentralWidget();
      qw.gl->deleteLater();
      qw.gl = nullptr;
      qw.main->setCentralWidget(qw.plot);
    }
  }
  bool gl_show(Window& w) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end() || !it->second.gl) return false;
    if (ui::detail::gl_view_frame(it->second.gl)) return true;
    // No OpenGL context: the plot widget shows the software frame.
    gl_target(w, false);
    return false;
  }
  void dialog_hidden(ui::detail::Dialog& d) override {
    if (QWidget* w = dialogs_.dialog_widget(d.id)) w->hide();
  }
  void field_picture_changed(int dialog, int field) override {
    auto* l = qobject_cast<QLabel*>(dialogs_.field_widget(dialog, field));
    if (l) l->setPixmap(QPixmap::fromImage(ui::dialog_field_image(dialog, field)));
  }
  // The wait cursor over every window of the program while the kit works;
  // the window system gets the change at once, since no event is handled
  // before the work ends.
  void busy_changed(bool on) override {
    if (on) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  }
  QWidget* gl_view() {
    auto it = windows_.find(0);
    return it == windows_.end() ? nullptr : it->second.gl;
  }

  QWidget* widget(int handle) {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.main.get();
  }

  // Dialogs and choosers (ui_front_qt_dialogs.cpp).
  void dialog_loaded(ui::detail::Dialog& d) override { dialogs_.loaded(d); }
  void dialog_unloaded(ui::detail::Dialog& d) override { dialogs_.unloaded(d); }
  void dialog_shown(ui::detail::Dialog& d) override { dialogs_.shown(d); }
  int dialog_modal(ui::detail::Dialog& d) override { return dialogs_.modal(d); }
  void dialog_field_changed(ui::detail::Dialog& d, int index) override {
    dialogs_.field_changed(d, index);
  }
  void dialog_cell_changed(ui::detail::Dialog& d, int index, int column, int row) override {
    dialogs_.cell_changed(d, index, column, row);
  }
  bool select_file(const ui::detail::FileRequest& req, std::string& result) override {
    return dialogs_.select_file(req, result);
  }
  bool select_dir(int flags, const std::string& title, std::string& dir) override {
    return dialogs_.select_dir(flags, title, dir);
  }
  bool select_colour(int& colour) override { return dialogs_.select_colour(colour); }
  QtDialogs& dialogs() { return dialogs_; }

 private:
  QWidget* active_parent() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return widget(0);
  }

  // The editor of a window: the text, its File and Edit menus and a find bar.
  void make_editor(QtWindow& qw, int handle) {
    qw.editor = new QPlainTextEdit;
    qw.editor->setObjectName("editor");
    qw.main->setCentralWidget(qw.editor);  // the plot widget goes with the old centre
    qw.plot = nullptr;
    QPlainTextEdit* ed = qw.editor;
    QMainWindow* main_window = qw.main.get();
    QObject::connect(ed, &QPlainTextEdit::textChanged, [ed, handle, main_window] {
      Window* mw = ui::detail::find_window(handle);
      if (!mw) return;
      QString t = plain_text(ed);
      if (ed->property("cr_lf").toBool()) t.replace(u'\n', "\r\n");
      const bool latin1 = ed->property("latin1").toBool();
      bool widened = false;
      ui::detail::editor_edited(*mw,
                                ui::detail::editor_file_bytes(program_text(t), latin1, widened));
      // Said once as the text leaves Latin-1, and taken back as it returns.
      if (widened != ed->property("widened").toBool()) {
        ed->setProperty("widened", widened);
        if (widened)
          main_window->statusBar()->showMessage(
              "The text holds characters that Latin-1 cannot write: it is saved as UTF-8.");
        else
          main_window->statusBar()->clearMessage();
      }
    });
    auto on_window = [handle](bool (*op)(Window&)) {
      return [handle, op] {
        if (Window* mw = ui::detail::find_window(handle)) op(*mw);
      };
    };
    QMenuBar* bar = qw.main->menuBar();
    bar->clear();
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, on_window(ui::detail::editor_open));
    file->addAction("&Save", QKeySequence::Save, on_window(ui::detail::editor_save));
    file->addAction("Save &as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                    on_window(ui::detail::editor_save_as));
    file->addSeparator();
    KitWindow* main = qw.main.get();
    file->addAction("&Close", QKeySequence(Qt::CTRL | Qt::Key_W), [main] { main->close(); });
    QMenu* edit = bar->addMenu("&Edit");
    QAction* undo = edit->addAction("&Undo", QKeySequence::Undo, ed, &QPlainTextEdit::undo);
    QAction* redo = edit->addAction("&Redo", QKeySequence::Redo, ed, &QPlainTextEdit::redo);
    undo->setEnabled(false);
    redo->setEnabled(false);
    QObject::connect(ed, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    QObject::connect(ed, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    edit->addSeparator();
    edit->addAction("Cu&t", QKeySequence::Cut, ed, &QPlainTextEdit::cut);
    edit->addAction("&Copy", QKeySequence::Copy, ed, &QPlainTextEdit::copy);
    edit->addAction("&Paste", QKeySequence::Paste, ed, &QPlainTextEdit::paste);
    edit->addSeparator();
    // Find: a bar under the menu; Enter (or F3) finds the next place,
    // going on from the start after the end, Escape goes back to the text.
    qw.find_bar = new QToolBar("Find", main);
    qw.find_bar->setObjectName("find_bar");
    qw.find_bar->setMovable(false);
    qw.find_bar->addWidget(new QLabel(" Find: "));
    qw.find_text = new QLineEdit;
    qw.find_text->setObjectName("find_text");
    qw.find_bar->addWidget(qw.find_text);
    main->addToolBar(Qt::TopToolBarArea, qw.find_bar);
    qw.find_bar->hide();
    QToolBar* find_bar = qw.find_bar;
    QLineEdit* find_text = qw.find_text;
    auto find_next = [ed, find_text, main] {
      const QString what = find_text->text();
      if (what.isEmpty()) return;
      if (ed->find(what)) return;
      QTextCursor from = ed->textCursor();
      ed->moveCursor(QTextCursor::Start);
      if (!ed->find(what)) {
        ed->setTextCursor(from);
        main->statusBar()->showMessage("\"" + what + "\" was not found.", 4000);
      }
    };
    edit->addAction("&Find...", QKeySequence::Find, [find_bar, find_text] {
      find_bar->show();
      find_text->setFocus();
      find_text->selectAll();
    });
    edit->addAction("Find &next", QKeySequence(Qt::Key_F3), find_next);
    QObject::connect(find_text, &QLineEdit::returnPressed, find_next);
    auto* back = new QAction(find_text);
    back->setShortcut(Qt::Key_Escape);
    back->setShortcutContext(Qt::WidgetShortcut);
    find_text->addAction(back);
    QObject::connect(back, &QAction::triggered, [find_bar, ed] {
      find_bar->hide();
      ed->setFocus();
    });
    ed->setFocus();
  }

  QAction* action_for(QtWindow& qw, int handle, int id) {
    auto it = qw.actions.find(id);
    if (it != qw.actions.end()) return it->second;
    auto* a = new QAction(qw.main.get());
    QObject::connect(a, &QAction::triggered, [handle, id] {
      ui::KitMessage m;
      m.win = handle;
      m.value1 = id;
      ui::detail::post(ui::CommandMsg, m);
    });
    qw.actions[id] = a;
    return a;
  }

  void apply_state(QtWindow& qw, int id) {
    auto it = qw.actions.find(id);
    if (it == qw.actions.end()) return;
    auto st = model().items.find(id);
    if (st == model().items.end()) return;
    QAction* a = it->second;
    a->setEnabled(st->second.enabled);
    if (st->second.checked || a->isCheckable()) {
      a->setCheckable(true);
      a->setChecked(st->second.checked);
    }
    if (st->second.text) a->setText(shown_line(*st->second.text).replace('&', "&&"));
  }

  void build_menu(QtWindow& qw, int handle, int menu) {
    qw.menu_id = menu;
    QMenuBar* bar = qw.main->menuBar();
    bar->clear();
    int count = 0, textlen = 0;
    resource_table::yyrcmenucheck(menu, count, textlen);
    if (count <= 0) return;
    std::vector<int> ids, flags, extents, popups, offsets, mnemonics;
    std::string text(static_cast<std::size_t>(textlen), ' ');
    resource_table::yyrcmenuload(menu, ids, flags, extents, popups, offsets, mnemonics, text);
    std::map<int, std::string> prompts = help_prompts(menu);
    auto text_of = [&](int k) {
      std::size_t off = static_cast<std::size_t>(offsets[k]);
      std::size_t end = text.find('\0', off);
      return shown_line(text.substr(off, end == std::string::npos ? std::string::npos : end - off));
    };
    // Records k..last (0-based) of one level go into `into`.
    std::function<void(int, int, QWidget*)> level = [&](int k, int last, QWidget* into) {
      while (k <= last) {
        int f = flags[k];
        int sub_last = extents[k] < 0 ? last : extents[k] - 1;
        if (f & resource_table::MenuSeparator) {
          if (auto* m = qobject_cast<QMenu*>(into)) m->addSeparator();
          ++k;
          continue;
        }
        QString label = with_mnemonic(text_of(k), mnemonics[k]);
        if (f & resource_table::MenuPopup) {
          auto* sub = new QMenu(label, into);
          if (auto* m = qobject_cast<QMenu*>(into)) {
            m->addMenu(sub);
          } else {
            bar->addMenu(sub);
          }
          QAction* pa = sub->menuAction();
          qw.actions[ids[k]] = pa;
          if (f & resource_table::MenuGreyed) ui::detail::item(ids[k]).enabled = false;
          apply_state(qw, ids[k]);
          level(k + 1, sub_last, sub);
          k = sub_last + 1;
          continue;
        }
        QAction* a = action_for(qw, handle, ids[k]);
        a->setText(label);
        if (auto p = prompts.find(ids[k]); p != prompts.end()) {
          std::string prompt = p->second;
          QObject::connect(a, &QAction::hovered, [handle, prompt] {
            if (ui::detail::find_window(handle)) {
              int keep = model().current_window;
              model().current_window = handle;
              ui::windowoutstatusbar(1, prompt);
              model().current_window = keep;
            }
          });
        }
        if (f & resource_table::MenuGreyed) ui::detail::item(ids[k]).enabled = false;
        if (auto* m = qobject_cast<QMenu*>(into)) {
          m->addAction(a);
        } else {
          bar->addAction(a);
        }
        apply_state(qw, ids[k]);
        ++k;
      }
    };
    level(0, count - 1, bar);
  }

  // The help prompts of a menu's items, as the resource table holds them.
  std::map<int, std::string> help_prompts(int menu) {
    std::map<int, std::string> out;
    int count = 0, textlen = 0;
    resource_table::yyrchelpcheck(menu, count, textlen);
    if (count <= 0) return out;
    std::vector<int> ids, offsets;
    std::string text(static_cast<std::size_t>(textlen), ' ');
    resource_table::yyrchelpload(menu, ids, offsets, text);
    for (int k = 0; k < count; ++k) {
      std::size_t off = static_cast<std::size_t>(offsets[k]);
      std::size_t end = text.find('\0', off);
      out[ids[k]] = text.substr(off, end - off);
    }
    return out;
  }

  static QImage image_of(int id, int kind) { return resource_image(id, kind); }

  void build_toolbar(QtWindow& qw, int handle, int pos, int id) {
    qw.toolbar_ids[pos] = id;
    if (qw.toolbars[pos]) {
      qw.main->removeToolBar(qw.toolbars[pos]);
      delete qw.toolbars[pos];
      qw.toolbars[pos] = nullptr;
    }
    if (id == 0) return;
    int count = 0, bw = 0, bh = 0;
    resource_table::yyrctoolbarcheck(id, count, bw, bh);
    if (count <= 0) return;
    std::vector<int> ids;
    resource_table::yyrctoolbarload(id, ids);
    QImage strip = image_of(id, 1);
    auto* tb = new QToolBar(qw.main.get());
    tb->setMovable(false);
    tb->setIconSize(QSize(bw * 3 / 2, bh * 3 / 2));
    int button = 0;
    for (int cmd : ids) {
      if (cmd == 0) {
        tb->addSeparator();
        continue;
      }
      QAction* a = action_for(qw, handle, cmd);
      if (!strip.isNull()) {
        QImage tile = strip.copy(button * bw, 0, bw, bh);
        a->setIcon(QIcon(QPixmap::fromImage(tile)));
      }
      int len = 0;
      resource_table::yyrcstringcheck(cmd, len);
      if (len > 0) {
        std::string tip(static_cast<std::size_t>(len), ' ');
        resource_table::yyrcstringload(cmd, tip);
        tip = tip.substr(0, tip.find('\0'));
        a->setToolTip(shown_line(tip));
        if (a->text().isEmpty()) a->setText(shown_line(tip));
      }
      tb->addAction(a);
      apply_state(qw, cmd);
      ++button;
    }
    // Positions 1 and 4 sit at the top (4 on a second row), 2 left, 3 right.
    // A toolbar added to an area goes to the end of its last row: position
    // 1's, made anew while position 4's stands (a change of plot mode, the
    // return from the 3-D model), goes into a row of its own above it.
    Qt::ToolBarArea area = pos == 1   ? Qt::LeftToolBarArea
                           : pos == 2 ? Qt::RightToolBarArea
                                      : Qt::TopToolBarArea;
    if (pos == 0 && qw.toolbars[3]) {
      qw.main->insertToolBar(qw.toolbars[3], tb);
      qw.main->insertToolBarBreak(qw.toolbars[3]);
    } else {
      if (pos == 3) qw.main->addToolBarBreak(Qt::TopToolBarArea);
      qw.main->addToolBar(area, tb);
    }
    qw.toolbars[pos] = tb;
  }

  void sync_status(QtWindow& qw, Window& w) {
    if (!(w.flags & 32) && w.status.widths.empty()) return;
    QStatusBar* sb = qw.main->statusBar();
    if (qw.status_widths != w.status.widths) {
      for (StatusPart* l : qw.status) {
        sb->removeWidget(l);
        delete l;
      }
      qw.status.clear();
      qw.status_widths = w.status.widths;
      for (int width : w.status.widths) {
        // 1/100 mm at the usual 96 dots an inch
        auto* l = new StatusPart(width > 0 ? width * 96 / 2540 : 0, qw.status.empty());
        sb->addWidget(l, width > 0 ? 0 : 1);
        qw.status.push_back(l);
      }
    }
    for (std::size_t i = 0; i < qw.status.size() && i < w.status.texts.size(); ++i)
      qw.status[i]->set_full_text(shown_line(w.status.texts[i]));
  }

  std::map<int, QtWindow> windows_;
  QtDialogs dialogs_{[this] { return widget(0); }};
};

QtFront* front_ptr = nullptr;
// The application lives until the process ends; destroying it from a static
// destructor would run after Qt's own thread storage is gone.
QApplication* app = nullptr;

}  // namespace

void use(int& argc, char** argv) {
  // Every pointer move reaches the kit, which merges those that pile up and
  // counts them (a drag turns the 3-D pictures one degree per move); Qt's own
  // merging would drop the count.
  if (!QCoreApplication::instance()) {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    app = new QApplication(argc, argv);
  }
  auto f = std::make_unique<QtFront>();
  front_ptr = f.get();
  ui::detail::install_front(std::move(f));
}

void post_message(int type, const ui::KitMessage& msg) { ui::detail::post(type, msg); }

void run_later(int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); }

QWidget* window_widget(int handle) { return front_ptr ? front_ptr->widget(handle) : nullptr; }

namespace {

// The picture of a widget as a PNG file, saved through the save helper.
bool save_grab(QWidget* w, const std::string& path) {
  QCoreApplication::processEvents();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!w->grab().save(&buffer, "PNG")) return false;
  return whole_files::save_file(
             path, std::string_view(png.constData(), static_cast<std::size_t>(png.size()))) ==
         whole_files::save_status::done;
}

}  // namespace

bool save_screenshot(int handle, const std::string& path) {
  QWidget* w = window_widget(handle);
  return w && save_grab(w, path);
}

QWidget* dialog_widget(int id) {
  return front_ptr ? front_ptr->dialogs().dialog_widget(id) : nullptr;
}

QWidget* field_widget(int dialog, int field) {
  return front_ptr ? front_ptr->dialogs().field_widget(dialog, field) : nullptr;
}

bool save_dialog_screenshot(int id, const std::string& path) {
  QWidget* w = dialog_widget(id);
  return w && save_grab(w, path);
}

std::string gl_renderer() {
  QWidget* v = front_ptr ? front_ptr->gl_view() : nullptr;
  return v ? ui::detail::gl_view_renderer(v) : std::string();
}

bool gl_frame_now() {
  QWidget* v = front_ptr ? front_ptr->gl_view() : nullptr;
  if (!v) return false;
  ui::detail::gl_view_frame_now(v);
  return true;
}

bool answer_open_box(int button) {
  QWidget* m = QApplication::activeModalWidget();
  auto* box = qobject_cast<QMessageBox*>(m);
  if (!box) return false;
  auto list = box->buttons();
  bool has_no = false;
  for (QAbstractButton* b : list) has_no |= box->buttonRole(b) == QMessageBox::NoRole;
  for (QAbstractButton* b : list) {
    auto role = box->buttonRole(b);
    bool yes = role == QMessageBox::AcceptRole || role == QMessageBox::YesRole;
    // 1 OK or Yes, 2 No (or Cancel where there is no No), 3 Cancel.
    int which = yes ? 1 : role == QMessageBox::NoRole ? 2 : has_no ? 3 : 2;
    if (which == button) {
      b->click();
      return true;
    }
  }
  return false;
}

}  // namespace ui_qt
