// The windows of the real Qt front as a new user meets them, on a virtual
// display: every dialog of the table shown modeless opens beside the main
// window, keeps its captions in the dialog's font, shows read-only fields
// and sliders as read-only and puts the focus on its first editable field;
// file choosers offer every file after the program's filters; the text
// editor of "Edit a PCR file" is worked with real key events (typing,
// save, undo, find, save as, closing with changes). Screenshots of a
// dialog with read-only fields and of the editor go into the build folder.
//
//   qt_windows OUTPUT_DIR

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tvar_main.h"
#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "resources/resource_dialogs.h"
#include "state/tvar_param_global.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace cmd = command_ids;
namespace rd = resource_dialogs;
using rd::FieldType;
using namespace window_checks;

namespace {

std::string out_dir;
std::string pcr;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

QRect root_frame() { return ui_qt::window_widget(0)->frameGeometry(); }

bool is_text(const rd::FieldDef& f) {
  return f.type == FieldType::string || f.type == FieldType::integer || f.type == FieldType::real ||
         f.type == FieldType::double_real;
}

// The first field that takes typing, as a user would look for it.
const rd::FieldDef* first_editable(const rd::DialogDef& d, int& where) {
  for (const rd::FieldDef& f : d.fields) {
    if (f.tabs && !f.tabs->pages.empty()) {
      if (const rd::DialogDef* page = rd::find_dialog(f.tabs->pages.front().dialog))
        if (const rd::FieldDef* g = first_editable(*page, where)) return g;
      continue;
    }
    if (is_text(f) && !f.greyed() && !f.read_only()) {
      where = d.id;
      return &f;
    }
  }
  return nullptr;
}

void check_dialogs() {
  int readonly_dialog = 0;
  for (const rd::DialogDef& d : rd::dialogs()) {
    const std::string name = "dialog " + std::to_string(d.id);
    QWidget* dw = show_modeless(d.id);
    check(dw != nullptr, name + " shown");
    if (!dw) continue;
    // Beside the main window, never over its plot or its menu bar, while
    // the screen has room for it there.
    const QRect g = dw->frameGeometry();
    if (g.width() <= 1920 - root_frame().width())
      check(!g.intersects(root_frame()), name + " opens beside the main window");
    check(g.top() >= 0, name + " is on the screen");
    const qreal size = dw->font().pointSizeF();
    bool has_readonly = false, has_editable = false;
    for (const rd::DialogDef* part : with_pages(d)) {
      for (const rd::FieldDef& f : part->fields) {
        QWidget* w = ui_qt::field_widget(part->id, f.id);
        const std::string where =
            "dialog " + std::to_string(part->id) + " field " + std::to_string(f.id);
        if (!w) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && f.type == FieldType::label)
          check(l->font().pointSizeF() == size, where + " caption in the dialog's font, got " +
                                                    std::to_string(l->font().pointSizeF()) +
                                                    " for " + std::to_string(size));
        if (auto* e = qobject_cast<QLineEdit*>(w); e && is_text(f) && !f.greyed()) {
          const bool looks_ro =
              e->palette().color(QPalette::Base) == e->palette().color(QPalette::Window);
          check(looks_ro == f.read_only(),
                where + (f.read_only() ? " looks read-only" : " looks editable"));
          has_readonly |= f.read_only();
          has_editable |= !f.read_only();
        }
      }
    }
    // The screenshot shows a dialog with both kinds side by side.
    if (has_readonly && has_editable && d.height > 60 && !readonly_dialog) readonly_dialog = d.id;
    int at = 0;
    if (const rd::FieldDef* f = first_editable(d, at)) {
      QWidget* want = ui_qt::field_widget(at, f->id);
      QWidget* got = dw->focusWidget();
      check(want && got && (got == want || want->isAncestorOf(got)),
            name + " focus on its first editable field " + std::to_string(f->id) + ", got " +
                (got ? got->objectName().toStdString() : std::string("none")));
    }
    ui::wdialogselect(d.id);
    ui::wdialogunload();
  }
  // A slider made read-only by the program looks so, as do read-only fields.
  for (const rd::DialogDef& d : rd::dialogs()) {
    const rd::FieldDef* bar = nullptr;
    for (const rd::FieldDef& f : d.fields)
      if (f.type == FieldType::trackbar && !bar) bar = &f;
    if (!bar) continue;
    ui::wdialogload(d.id);
    ui::wdialogfieldstate(bar->id, 2);
    ui::wdialogshow(-1, -1, 0, ui::Modeless);
    QCoreApplication::processEvents();
    auto* s = qobject_cast<QSlider*>(ui_qt::field_widget(d.id, bar->id));
    check(s && !s->isEnabled(), "a read-only slider is shown greyed");
    check(ui_qt::save_dialog_screenshot(d.id, out_dir + "/screenshot_slider_readonly.png"),
          "slider screenshot");
    ui::wdialogunload();
    break;
  }
  check(readonly_dialog != 0, "a dialog with read-only fields");
  if (readonly_dialog) {
    show_modeless(readonly_dialog);
    check(
        ui_qt::save_dialog_screenshot(readonly_dialog, out_dir + "/screenshot_dialog_readonly.png"),
        "read-only dialog screenshot");
    ui::wdialogunload();
    std::printf("read-only fields shown in dialog %d\n", readonly_dialog);
  }
}

void check_chooser() {
  auto seen = std::make_shared<QStringList>();
  QTimer::singleShot(400, [seen] {
    auto* fd = open_modal<QFileDialog>();
    check(fd != nullptr, "a file chooser is open");
    if (!fd) return;
    *seen = fd->nameFilters();
    fd->reject();
  });
  std::string name = " ";
  ui::wselectfile2("Input Data File (*.dat)|*.dat|", 0, name, "Select data files to open");
  check(*seen == QStringList({"Input Data File (*.dat)", "All files (*)"}),
        "the chooser offers all files after the program's filter, got " +
            seen->join(";").toStdString());
}

// The peak list's save asks its own question before it replaces a file: the
// chooser it opens asks none (Qt's confirmation is off), while a save
// chooser of the kit that asks (flag 32) keeps it.
void check_save_chooser() {
  auto confirms = std::make_shared<int>(-1);
  const auto look = [confirms] {
    QTimer::singleShot(400, [confirms] {
      auto* fd = open_modal<QFileDialog>();
      check(fd != nullptr, "a save chooser is open");
      if (!fd) return;
      *confirms = fd->testOption(QFileDialog::DontConfirmOverwrite) ? 0 : 1;
      fd->reject();
    });
  };
  namespace g = tvar_param_global;
  g::NPeaks = 1;
  g::Peaks[0] = {10.5f, 100.0f, 5.0f};
  look();
  int ierr = 0;
  std::string message;
  tvar_io_files::save_peaks_file("FreeFormat", ierr, message);
  g::NPeaks = 0;
  check(*confirms == 0, "the peak save's chooser asks nothing before replacing a file");
  look();
  std::string name = " ";
  ui::wselectfile2("Text files (*.txt)|*.txt|", 1 | 32, name, "Save the text as");
  check(*confirms == 1, "a save chooser with flag 32 asks before replacing a file");
}

QWindow* editor_window() {
  QWidget* w = ui_qt::window_widget(tvar_param_global::EditorWindow);
  return w ? w->windowHandle() : nullptr;
}
QPlainTextEdit* editor() {
  QWidget* w = ui_qt::window_widget(tvar_param_global::EditorWindow);
  return w ? w->findChild<QPlainTextEdit*>("editor") : nullptr;
}
void keys(const QString& text) {
  for (QChar c : text) {
    if (c == '\n')
      QTest::keyClick(editor_window(), Qt::Key_Return);
    else
      QTest::keyClick(editor_window(), c.toLatin1());
  }
}
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(editor_window(), k, m);
}

void check_editor(std::function<void()> done) {
  QWidget* main = ui_qt::window_widget(tvar_param_global::EditorWindow);
  QPlainTextEdit* ed = editor();
  check(main && ed, "the editor window is open");
  if (!main || !ed) return done();
  check(!main->frameGeometry().intersects(root_frame()), "the editor opens beside the main window");
  main->activateWindow();
  check(QTest::qWaitForWindowActive(main), "the editor window is active");
  ed->setFocus();
  ed->moveCursor(QTextCursor::Start);
  keys("! edited\n");
  check(ed->toPlainText().startsWith("! edited\nCOMM"), "typed text is in the editor");
  key(Qt::Key_S, Qt::ControlModifier);
  QTest::qWait(100);
  check(read(pcr) == "! edited\nCOMM control file\nNPHASE 1 \xC5\n",
        "Ctrl+S saves the control file, got \"" + read(pcr) + "\"");
  key(Qt::Key_End, Qt::ControlModifier);
  keys("X");
  check(ed->toPlainText().endsWith("X"), "typed at the end");
  key(Qt::Key_Z, Qt::ControlModifier);
  check(!ed->toPlainText().contains('X'), "Ctrl+Z takes the typing back");
  // Find: Ctrl+F opens the bar, Enter finds the text.
  key(Qt::Key_F, Qt::ControlModifier);
  auto* find = main->findChild<QLineEdit*>("find_text");
  check(find && find->hasFocus(), "Ctrl+F puts the focus in the find bar");
  keys("NPHASE");
  key(Qt::Key_Return);
  check(ed->textCursor().selectedText() == "NPHASE",
        "Enter finds the text, got \"" + ed->textCursor().selectedText().toStdString() + "\"");
  QTest::qWait(100);
  check(ui_qt::save_screenshot(tvar_param_global::EditorWindow, out_dir + "/screenshot_editor.png"),
        "editor screenshot");
  key(Qt::Key_Escape);
  check(ed->hasFocus(), "Escape goes back to the text");
  // Save as: the chooser takes a new name; the text goes there.
  const std::string copy = std::filesystem::path(pcr).parent_path() / "copy.pcr";
  keys("Y");
  QTimer::singleShot(400, [copy] {
    auto* fd = open_modal<QFileDialog>();
    check(fd != nullptr, "Save as opens a chooser");
    if (!fd) return;
    check(fd->nameFilters().contains("All files (*)"), "the editor's chooser offers all files");
    // The user types the name into the chooser's name field and presses Enter.
    auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
    check(name != nullptr, "the chooser has a name field");
    if (name) {
      name->setText(QString::fromStdString(copy));
      QTest::keyClick(name, Qt::Key_Return);
    }
    // A chooser that did not take the name is closed so that the run goes on.
    QTimer::singleShot(1000, [] {
      if (auto* still = open_modal<QFileDialog>()) {
        check(false, "the chooser took the name");
        still->reject();
      }
    });
  });
  key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(100);
  check(read(copy).find("Y") != std::string::npos, "Save as writes the new file");
  check(read(pcr).find("Y") == std::string::npos, "Save as leaves the old file");
  // Closing with changes asks; Cancel keeps the window, No closes it.
  keys("Z");
  static int asked = 0;
  answer_box_later(3, &asked);
  main->close();
  QTest::qWait(500);
  check(asked == 1, "closing with changes asks");
  check(ui::window_open(tvar_param_global::EditorWindow), "Cancel keeps the editor open");
  answer_box_later(2, &asked);
  main->close();
  QTest::qWait(500);
  check(asked == 2, "closing again asks again");
  // The program closes the window when it handles the close request,
  // after this returns.
  ui_qt::run_later(500, [copy, done] {
    check(!ui::window_open(tvar_param_global::EditorWindow), "No closes the editor");
    check(read(copy).find("Z") == std::string::npos, "No drops the change");
    std::fprintf(stderr, "editor done\n");
    done();
  });
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "OUTPUT_DIR");
  if (args.empty()) return 2;
  out_dir = args[0];
  const std::string dir = temp_folder::make("tessivar-windows");
  if (dir.empty()) {
    std::perror("mkdtemp");
    return 2;
  }
  std::filesystem::current_path(dir);
  pcr = dir + "/job.pcr";
  // A Latin-1 byte (an Angstrom sign) must come back from a save unchanged.
  std::ofstream(pcr) << "COMM control file\nNPHASE 1 \xC5\n";
  auto* closer = start_program(argc, argv);

  ui_qt::run_later(2500, [closer] {
    closer->stop();
    check_dialogs();
    std::fprintf(stderr, "dialogs done\n");
    check_chooser();
    check_save_chooser();
    std::fprintf(stderr, "chooser done\n");
    tvar_param_global::UseInternalEditor = true;
    tvar_param_global::PcrFile = pcr;
    post_command(cmd::EditPcrFile);
    ui_qt::run_later(800, [] { check_editor([] { exit_program(); }); });
  });
  end_within(90000);
  const int rc = tvar_main::run();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(dir, ec);
  return run_result(rc);
}
