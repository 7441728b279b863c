// Names and texts in several scripts in the real Qt front on a (virtual)
// display, typed as the user types them: the letters the X keymap has as
// key events, the others as an input method commits them. Files named
// "θ-scan.dat", "Ångström µm.dat", "測定 1.xy" and one holding the byte FF
// (typed as the chooser shows it, with U+FFFD) are opened through the real
// chooser (a name two files stand for is none, and the chooser says so; a
// file that does not read is named in the program's box); the legend, the
// recent-files menu and the grid of the profiles show their names; a buffer file, a peaks file, a
// background file, an export and a print are written under such names (the bytes on disk
// checked), and the buffer file is opened again; the sequential
// refinement takes its fields and the refinement run its control file; the
// quick view searches a folder of such a name and shows its path in the
// status bar; the editor keeps a Latin-1 file's bytes and line ends and
// turns the text UTF-8 for a character Latin-1 cannot hold; the Preferences
// keep a folder name byte for byte, take a typed title and show what a
// field of so many bytes keeps of a long one. A file of a 253-byte name in
// a folder deeper than 250 bytes is opened, saved in a buffer file and
// opened again from it beside files at the names a cut to 250 bytes makes,
// and an export under a name no folder holds is refused with the reason.
// Screenshots of the plot, the grid, the quick view, the editor, the long
// names' plot and their refusal go into the build folder.
//
//   qt_names OUTPUT_DIR

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/standins.h"
#include "support/temp_folder.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace fs = std::filesystem;
namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
using namespace window_checks;

namespace {

const std::string kTheta = "θ-scan.dat";
const std::string kAngstrom = "Ångström µm.dat";
const std::string kKanji = "測定 1.xy";
const std::string kByte = "a\xFF.dat";
// Latin-1 bytes, line ends CR LF, a no-break space: the editor's file.
const std::string kLatin1 = "COMM \xC5ngstr\xF6m\xA0\xB5m\r\nNPHASE 1\r\n";

fs::path dir;
std::string out_dir;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(const std::string& s) { return string_utilities::rtrim(s); }

QString q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Types `text` into `w` as the user's keyboard and input method deliver it:
// ASCII by key events of the X keymap, the letters of Latin-1 by key events
// with their text (as a keyboard that has them sends), any other character
// as an input method's commit string.
void type_into(QWidget* w, const QString& text) {
  w->setFocus();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      QTest::keyClick(w, static_cast<char>(c.unicode()));
    } else if (c.unicode() >= 0xA0 && c.unicode() <= 0xFF) {
      const char16_t up = c.toUpper().unicode();
      const auto key = static_cast<Qt::Key>(up <= 0xFF ? up : c.unicode());
      QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    } else {
      QString commit(c);
      if (c.isHighSurrogate() && i + 1 < text.size()) commit += text[++i];
      QInputMethodEvent im;
      im.setCommitString(commit);
      QApplication::sendEvent(w, &im);
    }
  }
}

// A button pressed after the stage returns, so that a box or a dialog it
// brings up does not hold the stage.
void click_later(int dialog, int id) {
  QTimer::singleShot(0, [dialog, id] {
    if (auto* b = field<QPushButton>(dialog, id)) b->click();
  });
}

// The chooser that is open, once it has the keyboard and lists its folder,
// as the user waits for it: the chooser selects the file it proposes, and
// lets go of that selection for the name typed only while its name field
// has the focus.
QFileDialog* chooser() {
  auto* fd = open_modal<QFileDialog>();
  if (!fd || !fd->isVisible() || !fd->isActiveWindow()) return nullptr;
  if (fd->fileMode() == QFileDialog::Directory) return fd;  // it proposes no file
  auto* list = fd->findChild<QListView*>("listView");
  return list && list->model() && list->model()->rowCount(list->rootIndex()) > 0 ? fd : nullptr;
}
// The user types a name into the chooser's name field (over what it
// proposes) and presses Enter.
void choose(const std::string& name) {
  QFileDialog* fd = chooser();
  auto* edit = fd ? fd->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  check(edit != nullptr, "the chooser has its name field for " + name);
  if (!edit) return;
  edit->setFocus();
  check(edit->hasFocus(), "the chooser's name field has the focus");
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  type_into(edit, q(name));
  check(edit->text() == q(name),
        "the chooser's field shows " + name + ", got " + edit->text().toStdString());
  // Enter once the chooser's completion has come (it lists the folder in
  // the background) and its list is put away, as the user sees it go.
  QTimer::singleShot(300, edit, [edit, name] {
    if (QCompleter* c = edit->completer(); c && c->popup()) c->popup()->hide();
    check(edit->text() == q(name), "the name stays as typed: " + edit->text().toStdString());
    QTest::keyClick(edit, Qt::Key_Return);
  });
}
bool modal_dialog(int id) {
  QWidget* w = ui_qt::dialog_widget(id);
  return w && w->isVisible() && QApplication::activeModalWidget() == w;
}
bool dialog_up(int id) {
  QWidget* w = ui_qt::dialog_widget(id);
  return w && w->isVisible();
}
QMainWindow* window(int handle) { return qobject_cast<QMainWindow*>(ui_qt::window_widget(handle)); }

// The user types into a line of a dialog: the end of what it holds, then
// the text.
void type_at_end(int dialog, int id, const QString& text, bool replace = false) {
  auto* e = field<QLineEdit>(dialog, id);
  check(e != nullptr, "field " + std::to_string(id) + " of dialog " + std::to_string(dialog));
  if (!e) return;
  e->setFocus();
  QTest::keyClick(e, Qt::Key_End);
  if (replace) QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
  type_into(e, text);
}

void save_shot(QWidget* w, const std::string& name) {
  QCoreApplication::processEvents();
  check(w && w->grab().save(q(out_dir + "/" + name), "PNG"), "screenshot " + name);
}

// The stages that open the four files, one through the chooser each, the
// format confirmed in dialog 104.
void open_stages(std::vector<Stage>& s, const std::string& typed, const std::string& file,
                 int count) {
  s.push_back({[] { return chooser() != nullptr; }, [typed] { choose(typed); }});
  s.push_back({[] { return modal_dialog(dlg::data_format::Id); },
               [] { click_later(dlg::data_format::Id, dlg::data_format::Ok); }});
  s.push_back(
      {[count] { return g::nperfiles == count && !ui::dialog_loaded(dlg::data_format::Id); },
       [file, count] {
         check(trimmed(g::ProfileAdd[count].FileName) == file,
               "the profile is the file " + file + ", got " + g::ProfileAdd[count].FileName);
         check(trimmed(g::ProfileAdd[count].DirName) == dir.string(),
               "in its folder, got " + g::ProfileAdd[count].DirName);
         if (count < 4) post_command(cmd::OpenPatternFile);
       }});
}

std::string data_file(const std::string& title, int base) {
  std::string t = title + "\n10.0 0.5 20.0\n";
  for (int i = 0; i < 21; ++i) t += std::to_string(base + 40 * (i % 5) + i) + " ";
  return t + "\n";
}

// Opening the four files, one through the chooser each, and a name that
// two files stand for; the legend and the recent-files menu name them.
void opening_stages(std::vector<Stage>& stages) {
  open_stages(stages, kTheta, kTheta, 1);
  open_stages(stages, kAngstrom, kAngstrom, 2);
  open_stages(stages, kKanji, kKanji, 3);
  // The byte FF typed as the chooser shows it: the one file it stands for.
  open_stages(stages, "a\xEF\xBF\xBD.dat", kByte, 4);
  // A name typed with U+FFFD that two files stand for is taken as it stands:
  // no such file, and the chooser says so.
  stages.push_back({[] { return true; }, [] { post_command(cmd::OpenPatternFile); }});
  stages.push_back({[] { return chooser() != nullptr; }, [] { choose("b\xEF\xBF\xBD.dat"); }});
  stages.push_back({[] { return open_modal<QMessageBox>() != nullptr; },
                    [] {
                      check(open_modal<QMessageBox>()->text().contains("not found"),
                            "the chooser finds no file of an ambiguous name");
                      QTimer::singleShot(0, [] { ui_qt::answer_open_box(1); });
                    }});
  stages.push_back({[] { return open_modal<QFileDialog>() != nullptr; },
                    [] { QTimer::singleShot(0, [] { open_modal<QFileDialog>()->reject(); }); }});
  // A file that does not read: the program's box names it.
  stages.push_back(
      {[] { return !open_modal<QFileDialog>(); }, [] { post_command(cmd::OpenPatternFile); }});
  stages.push_back({[] { return chooser() != nullptr; }, [] { choose("θ-bad.dat"); }});
  stages.push_back({[] { return modal_dialog(dlg::data_format::Id); },
                    [] { click_later(dlg::data_format::Id, dlg::data_format::Ok); }});
  stages.push_back({[] { return open_modal<QMessageBox>() != nullptr; },
                    [] {
                      QMessageBox* box = open_modal<QMessageBox>();
                      check(box->text().startsWith(q("ERROR Opening file: θ-bad.dat\n")),
                            "the box names the file: " + box->text().toStdString());
                      check(box->windowTitle() == "Error Message", "the box's title");
                      QTimer::singleShot(0, [] { ui_qt::answer_open_box(1); });
                    }});
  stages.push_back(
      {[] { return ui::window_image(0).width() > 0 && !QApplication::activeModalWidget(); },
       [] {
         // The legend holds the four names as they stand.
         int found = 0;
         for (const ui::Primitive& p : ui::window_picture(0).prims)
           for (const std::string& n : {kTheta, kAngstrom, kKanji, kByte})
             found += p.type == ui::PrimType::Text && p.text == n;
         check(found == 4, "the legend names the four files: " + std::to_string(found));
         // The recent-files menu names them too.
         bool listed = false;
         for (QAction* a : window(0)->findChildren<QAction*>())
           listed |= a->text() == q("2. " + (dir / kKanji).string());
         check(listed, "the recent-files menu shows the name");
         save_shot(window(0), "screenshot_names_plot.png");
         post_command(cmd::ShowProfiles);
       }});
}

// The grid of the profiles, and the files written under names typed: the
// buffer file, the peaks file, the background file, the export and the
// print; the buffer file read back.
void listing_and_writing_stages(std::vector<Stage>& stages) {
  // The grid of the profiles shows each name.
  stages.push_back(
      {[] { return dialog_up(dlg::show_profiles::Id); },
       [] {
         auto* t = field<QTableWidget>(dlg::show_profiles::Id, dlg::show_profiles::Grid);
         check(t && t->rowCount() == 4, "the grid has a row per profile");
         for (int r = 0; t && r < 4 && r < t->rowCount(); ++r) {
           const std::string want = trimmed(g::ProfileAdd[r + 1].FileName);
           const QString shown = t->item(r, 0) ? t->item(r, 0)->text() : QString();
           // The byte FF shows as the text model reads the name: Latin-1.
           const QString expect = want == kByte ? QString("a\u00FF.dat") : q(want);
           check(shown == expect, "row " + std::to_string(r + 1) + " shows " + shown.toStdString());
         }
         save_shot(ui_qt::dialog_widget(dlg::show_profiles::Id), "screenshot_names_grid.png");
         click_later(dlg::show_profiles::Id, dlg::show_profiles::Return);
       }});
  // A buffer file under a name of its own script, listing the four.
  const std::string buffer = "測定 names.buf";
  stages.push_back({[] { return !dialog_up(dlg::show_profiles::Id); },
                    [] { post_command(cmd::SaveBufferFile); }});
  stages.push_back({[] { return chooser() != nullptr; }, [buffer] { choose(buffer); }});
  stages.push_back({[buffer] { return fs::exists(dir / buffer) && !chooser(); },
                    [buffer] {
                      std::string want;
                      for (int k = 1; k <= 4; ++k)
                        want += dir.string() + "/" + trimmed(g::ProfileAdd[k].FileName) + "\n";
                      check(read(dir / buffer) == want,
                            "the buffer file lists the names as they stand");
                      // The peaks as the user picks them: one profile, the
                      // peaks mode of the calculations.
                      tvar_initialize::set_mode_single();
                      tvar_initialize::set_mode_calculation(2);
                      g::NPeaks = 1;
                      g::Peaks[0] = {15.0f, 200.0f, 10.0f};
                      post_command(cmd::SavePeaksFree);
                    }});
  // The peaks file and the background points file: each name typed, each
  // header naming the first profile; then the next command.
  auto saved_stages = [&stages](const std::string& name, const std::function<void()>& next) {
    stages.push_back({[] { return chooser() != nullptr; }, [name] { choose(name); }});
    stages.push_back({[name] { return fs::exists(dir / name) && !chooser(); },
                      [name, next] {
                        check(read(dir / name)
                                      .rfind("! Data file : " + dir.string() + "/" +
                                                 trimmed(g::ProfileAdd[1].FileName) + "\n",
                                             0) == 0,
                              name + " names its data file");
                        next();
                      }});
  };
  saved_stages("θ peaks.aps", [] {
    // A background point as the user picks it, in the background mode of
    // the calculations.
    tvar_initialize::set_mode_calculation(3);
    g::NBackground = 1;
    g::Background[0].x = 12.0f;
    g::Background[0].y = 30.0f;
    post_command(cmd::SaveBackground);
  });
  saved_stages("Ångström bkg µm.xy", [] {
    tvar_initialize::set_mode_multi();
    post_command(cmd::SaveGraphic);
  });
  // The export: PostScript, a name typed into the options.
  namespace ps = dlg::postscript_options;
  const std::string exported = "θ-plot Å.ps";
  stages.push_back(
      {[] { return modal_dialog(dlg::export_format::Id); },
       [] {
         if (auto* r = field<QRadioButton>(dlg::export_format::Id, dlg::export_format::PostScript))
           r->click();
         click_later(dlg::export_format::Id, dlg::export_format::Ok);
       }});
  for (const auto& [name, command] : {std::pair<std::string, int>{exported, cmd::Print},
                                      {"測定 print.ps", cmd::OpenBufferFile}}) {
    stages.push_back({[] { return modal_dialog(ps::Id); },
                      [name] {
                        type_at_end(ps::Id, ps::FileName, q(name), true);
                        click_later(ps::Id, ps::Ok);
                      }});
    stages.push_back({[name] { return fs::exists(dir / name) && !ui::dialog_loaded(ps::Id); },
                      [name, command] {
                        check(read(dir / name).rfind("%!PS", 0) == 0,
                              "the picture is written to " + name);
                        post_command(command);
                      }});
  }
  // The buffer file opened again through the chooser, its name typed: the
  // four files it lists are read once more.
  stages.push_back({[] { return chooser() != nullptr; }, [buffer] { choose(buffer); }});
  stages.push_back({[] { return modal_dialog(dlg::data_format::Id); },
                    [] { click_later(dlg::data_format::Id, dlg::data_format::Ok); }});
  stages.push_back({[] { return g::nperfiles == 8 && !ui::dialog_loaded(dlg::data_format::Id); },
                    [] {
                      for (int k = 1; k <= 4; ++k)
                        check(trimmed(g::ProfileAdd[k + 4].FileName) ==
                                  trimmed(g::ProfileAdd[k].FileName),
                              "the buffer file gives back " + trimmed(g::ProfileAdd[k].FileName) +
                                  ", got " + g::ProfileAdd[k + 4].FileName);
                    }});
}

// The sequential refinement's fields and the refinement run.
void refinement_stages(std::vector<Stage>& stages, StandIns& standins) {
  // The sequential refinement's fields.
  namespace seq = dlg::cyclic_refinement;
  stages.push_back({[] { return true; },
                    [&standins] {
                      g::SuiteDir = standins.suite_dir().string();
                      post_command(cmd::RunSequentialRefinement);
                    }});
  stages.push_back({[] { return dialog_up(seq::Id); },
                    [] {
                      type_at_end(seq::Id, seq::PcrFile, q("θ job"));
                      type_at_end(seq::Id, seq::DataCode, q("測定"));
                      click_later(seq::Id, seq::Ok);
                    }});
  stages.push_back({[&standins] { return standins.ran("mdxq") && !ui::dialog_loaded(seq::Id); },
                    [&standins] {
                      const auto log = standins.log("mdxq");
                      check(log.size() >= 5 && log[2] == "arg: cyc" && log[3] == "arg: θ job" &&
                                log[4] == "arg: 測定",
                            "the refinement is given the names typed: " +
                                (log.size() >= 5 ? log[3] + " " + log[4] : std::string("?")));
                      standins.clear();
                      post_command(cmd::RunMondrake);
                    }});
  // The refinement run on a control file typed into the chooser.
  stages.push_back({[] { return chooser() != nullptr; }, [] { choose("Ångström job.pcr"); }});
  stages.push_back({[&standins] { return standins.ran("mdxq") && g::nperfiles == 1; },
                    [&standins] {
                      const auto log = standins.log("mdxq");
                      check(log.size() == 4 && log[2] == "arg: Ångström job" &&
                                log[3] == "arg: Ångström job",
                            "the run is given the control file's and data file's names");
                      check(trimmed(g::ProfileAdd[1].FileName) == "Ångström job.prf",
                            "its profile file is loaded: " + g::ProfileAdd[1].FileName);
                      post_command(cmd::QuickViewPrf);
                    }});
}

void quick_view_stages(std::vector<Stage>& stages) {
  // The quick view searches a folder typed into the folder chooser.
  stages.push_back({[] { return g::QvOpen && window(g::QvWindow); },
                    [] { post_command(cmd::QuickViewFolder, g::QvWindow); }});
  stages.push_back({[] { return chooser() != nullptr; }, [] { choose("測定 prf"); }});
  stages.push_back({[] {
                      auto s = ui::window_status(g::QvWindow);
                      return !s.empty() && s[0].ends_with("θ.prf");
                    },
                    [] {
                      const std::string want = dir.string() + "/測定 prf/θ.prf";
                      check(ui::window_status(g::QvWindow)[0] == want,
                            "the quick view reads " + want);
                      bool shown = false;
                      for (QLabel* l : window(g::QvWindow)->statusBar()->findChildren<QLabel*>())
                        shown |= l->text() == q(want) || l->toolTip() == q(want);
                      check(shown, "the status bar shows the path");
                      window(g::QvWindow)->resize(900, 500);
                      QTimer::singleShot(300, [] {
                        save_shot(window(g::QvWindow), "screenshot_names_quickview.png");
                        post_command(cmd::QuickViewClose, g::QvWindow);
                      });
                    }});
}

void editor_stages(std::vector<Stage>& stages) {
  // The editor on a Latin-1 file with CR LF line ends.
  const fs::path latin = dir / "Å latin.pcr";
  stages.push_back({[] { return !g::QvOpen; },
                    [latin] {
                      g::UseInternalEditor = true;
                      g::PcrFile = latin.string();
                      post_command(cmd::EditPcrFile);
                    }});
  // The editor's shortcuts reach it through its window, as the window
  // system delivers them.
  auto save_keys = [] {
    QTest::keyClick(window(g::EditorWindow)->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  };
  auto editor = [] {
    QMainWindow* w = window(g::EditorWindow);
    return w ? w->findChild<QPlainTextEdit*>("editor") : nullptr;
  };
  stages.push_back(
      {[editor] { return editor() && editor()->isVisible(); },
       [editor, latin, save_keys] {
         QPlainTextEdit* ed = editor();
         window(g::EditorWindow)->activateWindow();
         check(QTest::qWaitForWindowActive(window(g::EditorWindow)), "the editor window is active");
         ed->setFocus();
         ed->moveCursor(QTextCursor::Start);
         type_into(ed, q("é"));
         save_keys();
         check(read(latin) == "\xE9" + kLatin1,
               "a Latin-1 letter keeps the file Latin-1, its line ends and every "
               "other byte: \"" +
                   read(latin) + "\"");
         type_into(ed, q("θ"));
         check(window(g::EditorWindow)->statusBar()->currentMessage().contains("UTF-8"),
               "the editor says the text is now saved as UTF-8");
         save_keys();
         const std::string utf8 = "éθCOMM Ångström\u00A0µm\r\nNPHASE 1\r\n";
         check(read(latin) == utf8,
               "a letter beyond Latin-1 makes the whole text UTF-8: \"" + read(latin) + "\"");
         save_shot(window(g::EditorWindow), "screenshot_names_editor.png");
         // Save as: a chooser comes, which the next stage answers.
         QTimer::singleShot(0, [] {
           QTest::keyClick(window(g::EditorWindow)->windowHandle(), Qt::Key_S,
                           Qt::ControlModifier | Qt::ShiftModifier);
         });
       }});
  const std::string copy = "測定 copy.pcr";
  stages.push_back({[] { return chooser() != nullptr; }, [copy] { choose(copy); }});
  stages.push_back({[copy] { return fs::exists(dir / copy) && !chooser(); },
                    [copy] {
                      check(read(dir / copy) == "éθCOMM Ångström\u00A0µm\r\nNPHASE 1\r\n",
                            "Save as writes the text under the name typed");
                      window(g::EditorWindow)->close();
                    }});
}

void preferences_stages(std::vector<Stage>& stages) {
  // The Preferences: the suite's folder chosen by a name that is not UTF-8,
  // typed as the chooser shows it, kept byte for byte in its field; titles
  // typed.
  namespace env = dlg::pref_environment;
  stages.push_back(
      {[] { return !ui::window_open(g::EditorWindow); }, [] { post_command(cmd::Preferences); }});
  stages.push_back({[] { return dialog_up(dlg::preferences::Id); },
                    [] { click_later(env::Id, env::SearchSuitePath); }});
  stages.push_back(
      {[] { return chooser() != nullptr; }, [] { choose((dir / "suite\xEF\xBF\xBD").string()); }});
  stages.push_back(
      {[] {
         auto* e = field<QLineEdit>(env::Id, env::SuitePath);
         return !chooser() && e && e->text().endsWith(QChar(0xDCFF));
       },
       [] {
         check(trimmed(g::SuiteDir) == (dir / "suite\xFF").string(),
               "the folder chosen is the one its name stands for: " + g::SuiteDir);
         type_at_end(env::Id, env::SuitePath, "2");
         auto* tabs = field<QTabWidget>(dlg::preferences::Id, dlg::preferences::Tabs);
         for (int i = 0; tabs && i < tabs->count(); ++i)
           if (tabs->widget(i)->objectName() == "page_111") tabs->setCurrentIndex(i);
         type_at_end(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::Single, q("θ-Titel Å 測定"),
                     true);
         // Twenty characters of three bytes each into a field of 50
         // bytes: the line shows the 16 that it keeps.
         QString many;
         for (int k = 0; k < 20; ++k) many += q("測");
         type_at_end(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::Multi, many, true);
         auto* multi = field<QLineEdit>(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::Multi);
         check(multi && multi->text() == many.left(16),
               "the title's line shows what the field keeps: " +
                   (multi ? multi->text().toStdString() : std::string()));
         click_later(dlg::preferences::Id, dlg::preferences::Apply);
       }});
  stages.push_back({[] { return trimmed(g::SuiteDir).ends_with("2"); },
                    [] {
                      check(trimmed(g::SuiteDir) == (dir / "suite\xFF"
                                                           "2")
                                                        .string(),
                            "the folder's name keeps its byte: " + g::SuiteDir);
                      check(trimmed(g::Prefs.TitleSingle) == "θ-Titel Å 測定",
                            "the title typed is kept as UTF-8: " + g::Prefs.TitleSingle);
                      std::string sixteen;
                      for (int k = 0; k < 16; ++k) sixteen += "測";
                      check(trimmed(g::Prefs.TitleMulti) == sixteen,
                            "the title kept is the one shown: " + g::Prefs.TitleMulti);
                      click_later(dlg::preferences::Id, dlg::preferences::Exit);
                    }});
}

// Names longer than a field of 250 bytes: a file of a 253-byte name (83 × 測 and
// ".dat") in a folder deeper than 250 bytes, a file of other counts at each
// place a cut to 250 bytes names (of the file's name, and of its folder)
// beside it. Opened through the chooser, its path typed; saved in a buffer
// file and opened again from it: the very file comes back each time. An
// export typed under a name no folder holds (90 × 測 and ".ps") is refused
// with a box that names it whole and says why; nothing else is written in
// the folders.
std::string times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}
const std::string kLongName = times("測", 83) + ".dat";
fs::path deep_folder() { return dir / times("測", 30) / times("測", 30) / times("測", 30); }
fs::path cut_folder() { return text_model::cut(deep_folder().string(), 250); }
std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const fs::path& d : {deep_folder(), cut_folder()})
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}
void long_name_files() {
  // A folder in it, as the chooser lists no file of another kind there.
  fs::create_directories(deep_folder() / "測定");
  fs::create_directories(cut_folder());
  std::ofstream(deep_folder() / kLongName) << data_file("the file named", 100);
  std::ofstream(deep_folder() / text_model::cut(kLongName, 250)) << data_file("cut name", 500);
  std::ofstream(cut_folder() / kLongName) << data_file("cut folder", 500);
}
void long_name_stages(std::vector<Stage>& stages) {
  static int before = 0;
  static std::vector<std::string> listed;
  const std::string file = (deep_folder() / kLongName).string();
  const std::string buffer = (deep_folder() / (times("測", 80) + ".buf")).string();
  const std::string exported = (deep_folder() / (times("測", 90) + ".ps")).string();
  auto is_the_file = [](int k, const std::string& what) {
    check(
        trimmed(g::ProfileAdd[k].FileName) == kLongName && g::ProfileAdd[k].FileName.size() == 253,
        what + " is named whole, got " + std::to_string(g::ProfileAdd[k].FileName.size()) +
            " bytes");
    check(g::ProfileAdd[k].DirName == deep_folder().string(),
          what + " is in its folder whole, got " + g::ProfileAdd[k].DirName);
    check(g::ProfileBas[k].npts > 0 && g::ProfileBas[k].y[0] == 100.0f,
          what + " is the file named, not the one at a cut name");
  };
  stages.push_back({[] {
                      return !ui::dialog_loaded(dlg::preferences::Id) &&
                             !QApplication::activeModalWidget();
                    },
                    [] {
                      before = g::nperfiles;
                      listed = listing();
                      post_command(cmd::OpenPatternFile);
                    }});
  // A path typed into the chooser and the format confirmed, for the file
  // and for the buffer file.
  auto read_through_chooser = [&stages](const std::string& path, int count,
                                        std::function<void()> then) {
    stages.push_back({[] { return chooser() != nullptr; }, [path] { choose(path); }});
    stages.push_back({[] { return modal_dialog(dlg::data_format::Id); },
                      [] { click_later(dlg::data_format::Id, dlg::data_format::Ok); }});
    stages.push_back({[count] {
                        return g::nperfiles == before + count &&
                               !ui::dialog_loaded(dlg::data_format::Id);
                      },
                      std::move(then)});
  };
  read_through_chooser(file, 1, [is_the_file] {
    is_the_file(before + 1, "the file opened");
    post_command(cmd::SaveBufferFile);
  });
  stages.push_back({[] { return chooser() != nullptr; }, [buffer] { choose(buffer); }});
  stages.push_back(
      {[buffer] { return fs::exists(buffer) && !chooser(); },
       [buffer, file] {
         const std::string text = read(buffer);
         check(text.size() > file.size() &&
                   text.compare(text.size() - file.size() - 1, file.size() + 1, file + "\n") == 0,
               "the buffer file lists the file's path whole");
         post_command(cmd::OpenBufferFile);
       }});
  read_through_chooser(buffer, 2, [is_the_file] {
    is_the_file(before + 2, "the file the buffer file gives back");
    save_shot(window(0), "screenshot_names_long.png");
    tvar_initialize::set_mode_multi();
    post_command(cmd::SaveGraphic);
  });
  namespace ps = dlg::postscript_options;
  stages.push_back(
      {[] { return modal_dialog(dlg::export_format::Id); },
       [] {
         if (auto* r = field<QRadioButton>(dlg::export_format::Id, dlg::export_format::PostScript))
           r->click();
         click_later(dlg::export_format::Id, dlg::export_format::Ok);
       }});
  stages.push_back({[] { return modal_dialog(ps::Id); },
                    [exported] {
                      type_at_end(ps::Id, ps::FileName, q(exported), true);
                      click_later(ps::Id, ps::Ok);
                    }});
  stages.push_back(
      {[] { return open_modal<QMessageBox>() != nullptr; },
       [exported] {
         QMessageBox* box = open_modal<QMessageBox>();
         if (!box) return;
         const std::string own = fs::path(exported).filename().string();
         // The box may break a long name anywhere (at chances to break
         // that show nothing).
         const QString text = box->text().remove(QChar(u'\u200B'));
         check(own.size() == 273 &&
                   text.contains(q(whole_files::long_name_refusal(
                       {.path = exported, .part = whole_files::past::own_name, .name = own}))),
               "the box names the export whole and says why: " + text.toStdString());
         save_shot(box, "screenshot_names_long_refused.png");
         QTimer::singleShot(0, [] { ui_qt::answer_open_box(1); });
       }});
  stages.push_back({[] { return !QApplication::activeModalWidget(); },
                    [buffer] {
                      std::vector<std::string> want = listed;
                      want.push_back(buffer);
                      std::sort(want.begin(), want.end());
                      check(listing() == want,
                            "the folders hold what they held and the buffer file, nothing else");
                    }});
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "OUTPUT_DIR");
  if (args.empty()) return 2;
  out_dir = args[0];
  dir = temp_folder::make("tessivar-names");
  if (dir.empty()) return 2;
  fs::current_path(dir);
  std::ofstream(dir / kTheta) << data_file("θ-scan: Ångström µm 測定", 100);
  std::ofstream(dir / kAngstrom) << data_file("\xC5ngstr\xF6m \xB5m (Latin-1)", 300);
  std::ofstream(dir / kKanji) << data_file("測定 1", 500);
  std::ofstream(dir / kByte) << data_file("a byte FF", 700);
  fs::create_directories(dir / "測定 prf");
  fs::copy_file(fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf",
                dir / "測定 prf" / "θ.prf");
  std::ofstream(dir / "Ångström job.pcr") << "COMM job\n";
  std::ofstream(dir / "Ångström job.dat") << "1 2 3\n";
  std::ofstream(dir / "Å latin.pcr", std::ios::binary) << kLatin1;
  fs::create_directories(dir / "suite\xFF");
  std::ofstream(dir / "b\xFE.dat") << data_file("b FE", 100);
  std::ofstream(dir / "θ-bad.dat") << "no pattern\n";
  std::ofstream(dir / "b\xFF.dat") << data_file("b FF", 100);
  long_name_files();
  StandIns standins(dir, 0.0);
  setenv("TESSIVAR_STANDIN_PRF", (fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf").c_str(),
         1);
  auto* closer = start_program(argc, argv);

  std::vector<Stage> stages;
  // The program waits for the user once the start-up boxes are closed.
  stages.push_back({[] { return ui::window_open(0) && !QApplication::activeModalWidget(); },
                    [closer] {
                      closer->stop();
                      post_command(cmd::OpenPatternFile);
                    }});
  opening_stages(stages);
  listing_and_writing_stages(stages);
  refinement_stages(stages, standins);
  quick_view_stages(stages);
  editor_stages(stages);
  preferences_stages(stages);
  long_name_stages(stages);
  stages.push_back(
      {[] { return !ui::dialog_loaded(dlg::preferences::Id); }, [] { exit_program(); }});
  run_stages(stages, 2500);
  end_within(120000);
  const int rc = tvar_main::run();
  delete closer;
  unsetenv("TESSIVAR_STANDIN_PRF");
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(dir, ec);
  return run_result(rc);
}
