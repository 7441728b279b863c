// Every dialog of the resource table in the real Qt front on a (virtual)
// display: each field must be a widget of its type with the table's text,
// range and starting state; values put through the kit must show in the
// widgets, and what a user does in the widgets must read back through the
// wdialogget* operations. Then dialog 104 runs modal and the Preferences
// dialog runs its own loop, driven through its widgets; screenshots of
// dialog 104 and of two Preferences pages are saved.
//
//   qt_dialogs tessivar|tessivar035 OUTPUT_DIR

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/tvar_preferences.h"
#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "resources/resource_dialogs.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/window_checks.h"
#include "ui/ui.h"
#include "ui/ui_qt.h"

namespace rd = resource_dialogs;
using rd::FieldType;

using namespace window_checks;

namespace dlg = dialog_ids;

namespace {

// Turns a text of the table into what Qt holds, so that the two can be compared. The pair "\r\n"
// is replaced first; the other way round, it would become two line ends.
QString shown(const std::string& s) {
  QString t = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

// Sends one key press per character, so the text passes through the widget's own key handling with
// its validator, maximum length and read-only state, which setText would partly bypass. sendEvent
// delivers at once, so the text is in place on return.
void type_into(QWidget* w, const QString& text) {
  w->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Gives null when the widget is of another class, so the result serves both as a test and as the
// typed pointer.
template <class T>
T* as(QWidget* w) {
  return qobject_cast<T*>(w);
}

// Each non-null pointer converts to true. A type the switch does not list ends at the final false,
// and its check fails.
bool of_type(QWidget* w, const rd::FieldDef& f) {
  switch (f.type) {
    case FieldType::label:
    case FieldType::picture:
      return as<QLabel>(w);
    case FieldType::group:
      return as<QGroupBox>(w);
    case FieldType::string:
      // The two branches yield pointers to unrelated widget classes, so one is cast to the common
      // base QObject to give the expression a type.
      return f.multi_line() ? (QObject*)as<QPlainTextEdit>(w) : as<QLineEdit>(w);
    case FieldType::integer:
      return f.spin() ? (QObject*)as<QSpinBox>(w) : as<QLineEdit>(w);
    case FieldType::real:
    case FieldType::double_real:
      return as<QLineEdit>(w);
    case FieldType::push_button:
      return as<QPushButton>(w);
    case FieldType::check_box:
      return as<QCheckBox>(w);
    case FieldType::radio_button:
      return as<QRadioButton>(w);
    case FieldType::combo_box:
      return as<QComboBox>(w);
    case FieldType::list_box:
      return as<QListWidget>(w);
    case FieldType::tab:
      return as<QTabWidget>(w);
    case FieldType::progress_bar:
      return as<QProgressBar>(w);
    case FieldType::grid:
      return as<QTableWidget>(w);
    case FieldType::trackbar:
      return as<QSlider>(w);
    case FieldType::tree_view:
      return as<QTreeWidget>(w);
  }
  return false;
}

// The widget shows what the table gives the field.
void check_start(const rd::DialogDef& d, const rd::FieldDef& f, QWidget* w,
                 const std::string& where) {
  // This must be checked before check_values, which enables the field.
  check(w->isEnabled() == !f.greyed(), where + " starting state");
  const bool row_template = d.kind() == rd::DialogKind::row_template;
  switch (f.type) {
    case FieldType::label:
      check(as<QLabel>(w)->text() == shown(f.text), where + " text");
      break;
    case FieldType::group:
      check(as<QGroupBox>(w)->title() == shown(f.text), where + " title");
      break;
    case FieldType::push_button:
    case FieldType::check_box:
    case FieldType::radio_button: {
      auto* b = static_cast<QAbstractButton*>(w);
      check(b->text() == shown(f.text), where + " caption");
      if (f.type != FieldType::push_button) check(b->isChecked() == f.checked, where + " checked");
      // A dialog has one default button; of several flagged ones the last holds.
      if (f.default_button()) {
        // Counts the flagged buttons from this field to the end, itself included, so 1 means that
        // it is the last. With fields 3 and 7 flagged, field 3 counts 2 and is passed over, while
        // field 7 counts 1 and must be the default. The search compares addresses, so f has to be
        // a reference into d.fields and not a copy.
        int later = 0;
        for (auto it = std::find_if(d.fields.begin(), d.fields.end(),
                                    [&](const rd::FieldDef& g) { return &g == &f; });
             it != d.fields.end(); ++it)
          later += it->default_button() ? 1 : 0;
        if (later == 1) check(as<QPushButton>(w)->isDefault(), where + " default button");
      }
      break;
    }
    case FieldType::string:
    case FieldType::real:
    case FieldType::double_real:
    case FieldType::integer:
      // One block serves four field types, and the widget found decides which checks apply: an
      // integer may be a line or a spin box, a string a line or a multi-line editor.
      if (auto* e = as<QLineEdit>(w)) {
        check(e->text() == shown(f.text), where + " text");
        check(e->isReadOnly() == f.read_only(), where + " read-only");
        // A name is held whole: its line takes as many characters as Qt's.
        if (f.holds_name)
          check(e->maxLength() == QLineEdit().maxLength(), where + " holds a name whole");
        else if (f.max_length)
          check(e->maxLength() == f.max_length, where + " maximum length");
        // The range is held by the line's validator, of the real or the integer kind. A range
        // without either means that out-of-range input would be taken, so it counts as a failure.
        if (f.range) {
          if (auto* v = qobject_cast<const QDoubleValidator*>(e->validator())) {
            check(v->bottom() == f.range->minimum && v->top() == f.range->maximum,
                  where + " range");
          } else if (auto* iv = qobject_cast<const QIntValidator*>(e->validator())) {
            check(iv->bottom() == int(f.range->minimum) && iv->top() == int(f.range->maximum),
                  where + " range");
          } else {
            check(false, where + " has a range but no validator");
          }
        }
      } else if (auto* sb = as<QSpinBox>(w)) {
        // A spin box shows the table's value brought into its range.
        int want = row_template || f.text.empty() ? 0 : std::stoi(f.text);
        // A row template or an empty text counts as 0. The clamp matters where the value lies
        // outside the range: 0 in a range of 1 to 10 shows as 1.
        check(sb->value() == std::clamp(want, sb->minimum(), sb->maximum()), where + " value");
        // Starting from -1 lets a read that stores nothing show up for values other than -1. The
        // dialog is selected first because the get call names just the field.
        int got = -1;
        ui::wdialogselect(d.id);
        ui::wdialoggetinteger(f.id, got);
        check(got == sb->value(), where + " reads back what it shows");
        // The upper limit is cut to the largest int before the cast, since converting a greater
        // double to int is undefined.
        if (f.range)
          check(sb->minimum() == int(f.range->minimum) &&
                    sb->maximum() == int(std::min(f.range->maximum, 2147483647.0)),
                where + " spin range");
      } else if (auto* p = as<QPlainTextEdit>(w)) {
        check(p->toPlainText() == shown(f.text), where + " text");
      }
      break;
    case FieldType::combo_box:
      // A field without an item list must have an empty widget, hence the 0.
      check(as<QComboBox>(w)->count() == int(f.items ? f.items->items.size() : 0),
            where + " items");
      break;
    case FieldType::list_box:
      check(as<QListWidget>(w)->count() == int(f.items ? f.items->items.size() : 0),
            where + " items");
      break;
    case FieldType::tab: {
      auto* t = as<QTabWidget>(w);
      check(t->count() == int(f.tabs->pages.size()), where + " pages");
      // The loop stops at the shorter of the two, so a wrong page count is reported above without
      // reading past the end of the table.
      for (int i = 0; i < t->count() && i < int(f.tabs->pages.size()); ++i)
        check(t->tabText(i).toStdString() == f.tabs->pages[i].label, where + " tab label");
      break;
    }
    case FieldType::progress_bar: {
      auto* p = as<QProgressBar>(w);
      check(p->minimum() == f.progress->minimum && p->maximum() == f.progress->maximum &&
                p->value() == f.progress->position,
            where + " progress range and position");
      break;
    }
    case FieldType::trackbar: {
      auto* s = as<QSlider>(w);
      check(s->minimum() == f.trackbar->minimum && s->maximum() == f.trackbar->maximum &&
                s->value() == f.trackbar->position,
            where + " trackbar range and position");
      // A page step of 0 in the table sets no demand, and whatever step the slider has is
      // accepted.
      check(s->pageStep() == f.trackbar->page_step || f.trackbar->page_step == 0,
            where + " page step");
      check((s->orientation() == Qt::Vertical) == f.vertical(), where + " orientation");
      break;
    }
    case FieldType::grid: {
      auto* t = as<QTableWidget>(w);
      // The columns of a grid are described by another dialog, one field per column, with the
      // field's text as heading. If that dialog is not found, the column check fails and the loop
      // is skipped.
      const rd::DialogDef* row = rd::find_dialog(f.grid->row_dialog);
      check(row && t->columnCount() == int(row->fields.size()), where + " columns");
      check(t->rowCount() == f.grid->max_rows, where + " rows");
      for (int c = 0; row && c < t->columnCount(); ++c)
        check(t->horizontalHeaderItem(c) &&
                  t->horizontalHeaderItem(c)->text() == shown(row->fields[std::size_t(c)].text),
              where + " column heading");
      for (std::size_t r = 0; r < f.grid->row_labels.size() && int(r) < t->rowCount(); ++r)
        check(t->verticalHeaderItem(int(r))->text() == shown(f.grid->row_labels[r]),
              where + " row label");
      break;
    }
    default:
      break;
  }
}

// Values put through the kit show in the widget; what the user does in the
// widget reads back through the kit.
void check_values(const rd::DialogDef& d, const rd::FieldDef& f, QWidget* w,
                  const std::string& where) {
  // The kit's calls below act on the selected dialog. The field is enabled before use because a
  // greyed widget ignores clicks and keys, and some fields start greyed.
  ui::wdialogselect(d.id);
  ui::wdialogfieldstate(f.id, 1);
  std::string s;
  int i = -1;
  switch (f.type) {
    case FieldType::string: {
      ui::wdialogputstring(f.id, "put");
      if (auto* e = as<QLineEdit>(w)) {
        check(e->text() == "put", where + " shows the text put");
        if (!f.read_only()) {
          type_into(e, "ty");
          ui::wdialoggetstring(f.id, s);
          // The put leaves the cursor behind the text, so typing appends to it. Where the maximum
          // length cuts the text short, its full length is accepted instead: with a maximum of 4
          // the result is "putt".
          check(s == "putty" || (!f.holds_name && f.max_length && int(s.size()) == f.max_length),
                where + " typed text read back, got " + s);
        }
      } else if (auto* p = as<QPlainTextEdit>(w)) {
        check(p->toPlainText() == "put", where + " shows the text put");
      }
      break;
    }
    case FieldType::integer:
      ui::wdialogputinteger(f.id, 7);
      if (auto* sb = as<QSpinBox>(w)) {
        // A range that does not contain 7 makes the box show the nearer limit.
        check(sb->value() == std::clamp(7, sb->minimum(), sb->maximum()), where + " spin shows 7");
        // One above the minimum, so the value read back comes from the widget and is not the lower
        // limit that a clamped read could also give.
        sb->setValue(sb->minimum() + 1);
        ui::wdialoggetinteger(f.id, i);
        check(i == sb->minimum() + 1, where + " spin read back");
      } else if (auto* e = as<QLineEdit>(w)) {
        check(e->text() == "7", where + " shows 7");
        if (!f.read_only()) {
          // Selecting the text lets the typing replace it; otherwise the digits would join the 7
          // that is already there.
          e->selectAll();
          type_into(e, "12");
          ui::wdialoggetinteger(f.id, i);
          check(i == 12, where + " typed integer read back, got " + std::to_string(i));
        }
      }
      break;
    case FieldType::real:
    case FieldType::double_real: {
      ui::wdialogputreal(f.id, 1.5f);
      auto* e = as<QLineEdit>(w);
      std::string want = "1.5";
      // The digits after the point in the format give the number of decimals. With 4 the wanted
      // text is "1.", "5" and three zeros: "1.5000". The format needs at least one decimal, or the
      // count of zeros would go below 0.
      if (!f.format.empty()) {
        int dec = std::stoi(f.format.substr(f.format.find('.') + 1));
        want = "1." + std::string("5") + std::string(std::size_t(dec - 1), '0');
      }
      check(e->text().toStdString() == want,
            where + " shows " + want + ", got " + e->text().toStdString());
      if (!f.read_only()) {
        e->selectAll();
        type_into(e, "2.25");
        double v = 0;
        ui::wdialoggetdouble(f.id, v);
        // 2.25 is exact in binary, so comparing with == is sound here.
        check(v == 2.25, where + " typed real read back");
      }
      break;
    }
    case FieldType::check_box: {
      ui::wdialogputcheckbox(f.id, 1);
      check(as<QCheckBox>(w)->isChecked(), where + " shows checked");
      // The box was just checked through the kit, so one click must clear it, and 0 is the value
      // to read back.
      as<QCheckBox>(w)->click();
      ui::wdialoggetcheckbox(f.id, i);
      check(i == 0, where + " click read back");
      break;
    }
    case FieldType::radio_button: {
      as<QRadioButton>(w)->click();
      ui::wdialoggetradiobutton(f.id, i);
      // The kit reports the choice as a position in the button's group, counted from 1: the third
      // button of a group reads back as 3, whatever its field number.
      auto group = d.radio_group(f.id);
      int want = int(std::find(group.begin(), group.end(), f.id) - group.begin()) + 1;
      check(i == want, where + " click read back as the group's choice");
      break;
    }
    case FieldType::combo_box: {
      // The last two arguments are the number of items and the chosen one, counted from 1, so the
      // widget stands at index 0. The Down key then moves it to index 1, which the kit must report
      // as 2.
      ui::wdialogputmenu1(f.id, {"one", "two", "three"}, 3, 1);
      auto* c = as<QComboBox>(w);
      check(c->count() == 3 && c->currentIndex() == 0, where + " shows the items put");
      c->setFocus();
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QApplication::sendEvent(c, &down);
      ui::wdialoggetmenu1(f.id, i);
      check(i == 2, where + " chosen item read back, got " + std::to_string(i));
      break;
    }
    case FieldType::list_box: {
      ui::wdialogputmenu1(f.id, {"one", "two", "three"}, 3, 1);
      auto* l = as<QListWidget>(w);
      check(l->count() == 3, where + " shows the items put");
      // Row 2 of the widget, counted from 0, is item 3 of the kit.
      l->setCurrentRow(2);
      ui::wdialoggetmenu1(f.id, i);
      check(i == 3, where + " chosen item read back");
      break;
    }
    case FieldType::trackbar: {
      auto* sl = as<QSlider>(w);
      // The two ends of the range are used, one for each direction, so the value read back differs
      // from the value put unless the range is a single point.
      ui::wdialogputtrackbar(f.id, f.trackbar->maximum);
      check(sl->value() == f.trackbar->maximum, where + " shows the position put");
      sl->setValue(f.trackbar->minimum);
      ui::wdialoggettrackbar(f.id, i);
      check(i == f.trackbar->minimum, where + " moved position read back");
      break;
    }
    case FieldType::progress_bar:
      // QProgressBar ignores a value outside its range, so this holds for bars whose range
      // includes 50.
      ui::wdialogputprogressbar(f.id, 50);
      check(as<QProgressBar>(w)->value() == 50, where + " shows 50");
      break;
    case FieldType::grid: {
      auto* t = as<QTableWidget>(w);
      // This changes the row count that check_start compares with the table, so it must come after
      // it. The last of the new rows is used below to show that the added rows have working cells.
      ui::wgridrows(f.id, 120);
      check(t->rowCount() == 120, where + " rows follow the count set");
      const rd::DialogDef* row = rd::find_dialog(f.grid->row_dialog);
      for (int c = 1; row && c <= int(row->fields.size()); ++c) {
        const rd::FieldDef& col = row->fields[std::size_t(c - 1)];
        if (col.type == FieldType::check_box) {
          ui::wgridputcellcheckbox(f.id, c, 120, 1);
          // The kit counts rows and columns from 1 and Qt from 0, so cell (c, 120) is item (119, c
          // - 1).
          check(t->item(119, c - 1)->checkState() == Qt::Checked, where + " cell shows the tick");
          t->item(119, c - 1)->setCheckState(Qt::Unchecked);
          ui::wgridgetcellcheckbox(f.id, c, 120, i);
          check(i == 0, where + " cell tick read back");
        } else {
          ui::wgridputcellstring(f.id, c, 120, "9");
          check(t->item(119, c - 1)->text() == "9", where + " cell shows its text");
          if (!col.read_only()) {
            t->item(119, c - 1)->setText("8");
            ui::wgridgetcellstring(f.id, c, 120, s);
            check(s == "8", where + " edited cell read back");
          }
        }
      }
      break;
    }
    case FieldType::label:
      if (f.swatch()) {
        // A swatch has no text to compare; its colour is the window colour of the label's palette.
        ui::wdialogcolour1(f.id, ui::wrgb(10, 20, 30));
        check(as<QLabel>(w)->palette().color(QPalette::Window) == QColor(10, 20, 30),
              where + " swatch painted");
      }
      break;
    default:
      break;
  }
}

// Whether a field's text shows whole in its widget at the widget's face:
// a label's lines (or, where its text wraps, their height), a radio
// button's and a check box's box and caption, a group's caption where the
// style puts it; what the text needs and what the widget gives it, in
// pixels. A field that shows no text of the table's (a colour swatch, an
// empty label) fits.
struct Fit {
  // True from the start, so that a field with nothing to measure passes.
  bool fits = true;
  int need = 0, given = 0;
};

// Measures in pixels what the text needs against what the widget has. The direction depends on the
// field: a wrapping label is judged by height, the others by width.
Fit text_fit(const rd::FieldDef& f, QWidget* w) {
  Fit r;
  if (f.text.empty()) return r;
  switch (f.type) {
    case FieldType::label: {
      auto* l = as<QLabel>(w);
      if (f.swatch() || !l) return r;
      const QFontMetrics fm(l->font());
      if (l->wordWrap()) {
        // A wrapped label can always take more lines, so the question is whether the height at its
        // present width is enough.
        r.need = l->heightForWidth(l->contentsRect().width());
        r.given = l->contentsRect().height();
      } else {
        for (const QString& line : l->text().split('\n'))
          r.need = std::max(r.need, fm.horizontalAdvance(line));
        r.given = l->contentsRect().width();
      }
      break;
    }
    case FieldType::radio_button:
    case FieldType::check_box:
      // The size hint takes in the indicator, the gap and the caption at the style's own measures.
      r.need = w->sizeHint().width();
      r.given = w->width();
      break;
    case FieldType::group: {
      // Where the style puts the caption, with as much room after it.
      auto* g = as<QGroupBox>(w);
      // The option is filled by hand because QGroupBox keeps its own initStyleOption protected.
      // The frame and the label must both be asked for, since the style places the caption
      // relative to the frame.
      QStyleOptionGroupBox opt;
      opt.initFrom(g);
      opt.text = g->title();
      opt.lineWidth = 1;
      opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      opt.textAlignment = g->alignment();
      const QRect label =
          g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
      // right() is the last pixel inside the caption, so 1 is added to reach its edge, and the
      // left margin is repeated on the right. A caption from pixel 9 to 108 needs 108 + 1 + 9 =
      // 118.
      r.need = label.right() + 1 + label.left();
      r.given = w->width();
      break;
    }
    default:
      return r;
  }
  r.fits = r.need <= r.given;
  return r;
}

// A dialog's title shows whole in a window manager's title bar: at the
// dialog's face, bold, beside the bar's icon and three buttons and the
// margins between them (eight lines of the title).
Fit title_fit(QWidget* dialog) {
  QFont bold = dialog->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  Fit r;
  // The bar's icon, buttons and margins scale with the font: a title 200 pixels wide in a face 16
  // high needs 200 + 8 * 16 = 328.
  r.need = fm.horizontalAdvance(dialog->windowTitle()) + 8 * fm.height();
  r.given = dialog->width();
  r.fits = r.need <= r.given;
  return r;
}

// The layout is the table's: every field stands and spans in one
// proportion to the dialog's width in dialog units (within a pixel's
// rounding), whatever the width the texts asked of the units.
void check_layout(const rd::DialogDef& part, double pixels_per_unit, const std::string& where) {
  for (const rd::FieldDef& f : part.fields) {
    QWidget* w = ui_qt::field_widget(part.id, f.id);
    // Wrapping labels are left out here; text_fit judges them by their height.
    if (!w || (f.type == FieldType::label && as<QLabel>(w)->wordWrap())) continue;
    // At 1.75 pixels per unit a field at 10 units stands at 17.5, rounded to 18, and 17 to 19 are
    // accepted.
    const int x = static_cast<int>(std::lround(f.x * pixels_per_unit));
    const int width = static_cast<int>(std::lround(f.width * pixels_per_unit));
    check(std::abs(w->x() - x) <= 1 && std::abs(w->width() - width) <= 1,
          where + " field " + std::to_string(f.id) + " at " + std::to_string(w->x()) + ", " +
              std::to_string(w->width()) + " wide, as the table's " + std::to_string(x) + ", " +
              std::to_string(width));
  }
}

// With TV_SHOTS naming a folder, every dialog (and each page of its tabs) is
// saved there as a PNG, shown first as built ("a") and then with values put
// ("b"), so that two builds can be compared picture by picture.
void snap(int id, QWidget* dw, const char* tag) {
  const char* dir = std::getenv("TV_SHOTS");
  if (!dir || !dw) return;
  // A blinking cursor or a focus frame would make two pictures of the same dialog differ, so both
  // are turned off and the pending repaints are done before the grab.
  QApplication::setCursorFlashTime(0);
  if (QWidget* fw = QApplication::focusWidget()) fw->clearFocus();
  QCoreApplication::processEvents();
  std::string base = std::string(dir) + "/" + std::to_string(id) + "_" + tag;
  dw->grab().save(QString::fromStdString(base + ".png"), "PNG");
  // The search goes through all levels, so tabs inside tabs are found too; n keeps their files
  // apart. The second page of the first tab widget of dialog 118 goes to "118_a_t0_1.png".
  auto tabs = dw->findChildren<QTabWidget*>();
  int n = 0;
  for (QTabWidget* t : tabs) {
    int old = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      t->setCurrentIndex(i);
      QCoreApplication::processEvents();
      dw->grab().save(QString::fromStdString(base + "_t" + std::to_string(n) + "_" +
                                             std::to_string(i) + ".png"),
                      "PNG");
    }
    // The page that was open is put back, so the checks that follow find the dialog as it was.
    t->setCurrentIndex(old);
    ++n;
  }
}

// Takes one dialog at a time through its whole life: shown, compared with the table, filled with
// values and unloaded before the next one is loaded.
void check_catalogue() {
  const auto& all = rd::dialogs();
  // The catalogue depends on the build variant, which main must therefore set before this is
  // called.
  check(all.size() == (build_variant::earlier ? 82u : 84u), "catalogue size");
  for (const rd::DialogDef& d : all) {
    QWidget* dw = show_modeless(d.id);
    check(dw && dw->isVisible(), "dialog " + std::to_string(d.id) + " shown");
    if (dw)
      check(dw->windowTitle().toStdString() == d.title,
            "dialog " + std::to_string(d.id) + " title");
    if (dw &&
        (d.kind() == rd::DialogKind::top_level || d.kind() == rd::DialogKind::top_level_no_close)) {
      const Fit fit = title_fit(dw);
      check(fit.fits, "dialog " + std::to_string(d.id) + " title \"" + d.title +
                          "\" shows whole: it needs " + std::to_string(fit.need) +
                          " pixels, it has " + std::to_string(fit.given));
      // The scale comes from the top-level dialog and is applied to its tab pages too, so a page
      // laid out in a proportion of its own fails.
      for (const rd::DialogDef* part : with_pages(d))
        check_layout(*part, dw->width() / static_cast<double>(d.width),
                     "dialog " + std::to_string(part->id));
    }
    snap(d.id, dw, "a");
    // The fields of the dialog and of its tab pages.
    const auto parts = with_pages(d);
    // The starting states of all fields are checked before a value is changed in one of them:
    // clicking a radio button, for instance, also clears the others of its group. The values have
    // their own loop below.
    for (const rd::DialogDef* part : parts) {
      for (const rd::FieldDef& f : part->fields) {
        std::string where = "dialog " + std::to_string(part->id) + " field " + std::to_string(f.id);
        QWidget* w = ui_qt::field_widget(part->id, f.id);
        check(w != nullptr, where + " has a widget");
        if (!w) continue;
        check(of_type(w, f), where + " widget of its type (" + w->metaObject()->className() + ")");
        // The functions below cast the widget and use the result without a test, so a widget of
        // the wrong type must not reach them.
        if (!of_type(w, f)) continue;
        check_start(*part, f, w, where);
        // A row template describes the columns of a grid, so the fit of its own widgets is not
        // judged.
        if (d.kind() == rd::DialogKind::row_template) continue;
        const Fit fit = text_fit(f, w);
        check(fit.fits, where + " \"" + f.text + "\" shows whole: it needs " +
                            std::to_string(fit.need) + " pixels, it has " +
                            std::to_string(fit.given));
      }
    }
    for (const rd::DialogDef* part : parts)
      for (const rd::FieldDef& f : part->fields)
        if (QWidget* w = ui_qt::field_widget(part->id, f.id); w && of_type(w, f))
          check_values(*part, f, w,
                       "dialog " + std::to_string(part->id) + " field " + std::to_string(f.id));
    snap(d.id, dw, "b");
    // check_values selects the dialog of each field, which may be a tab page, so the whole dialog
    // has to be selected again before the unload.
    ui::wdialogselect(d.id);
    ui::wdialogunload();
    check(!ui_qt::dialog_widget(d.id), "dialog " + std::to_string(d.id) + " unloaded");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = arguments(argc, argv, "tessivar|tessivar035 output-dir");
  if (args.empty()) return 2;
  const std::string program = args[0];
  const std::string out = args[1];
  // Set before the front starts and before a dialog is looked up, as the table differs between the
  // variants.
  build_variant::earlier = program == "tessivar035";
  start_front(argc, argv);
  ui::winitialise();
  tvar_initialize::init_configure();
  // The Preferences page is later expected to show a title size of 20, so the defaults are put in
  // place before it opens.
  tvar_initialize::preferences_default();
  ui::windowopen2(39, -1, -1, 800, 600, 30001, {30101, 0, 0, 0}, "tessivar dialogs");
  // A modal loop whose button was never found would run on for good; this limits the whole run.
  end_within(120000);

  check_catalogue();

  // Dialog 104 modal: the user picks "GSAS" and presses OK.
  ui::wdialogload(dlg::data_format::Id);
  // The steps are queued before the dialog is shown, because the modal wdialogshow returns when
  // the dialog ends. They run inside its loop and may use main's locals by reference, which
  // outlive it.
  ui_qt::run_later(300, [&] {
    check(
        ui_qt::save_dialog_screenshot(dlg::data_format::Id, out + "/dialog104_" + program + ".png"),
        "screenshot of 104");
    if (auto* r = field<QRadioButton>(dlg::data_format::Id, dlg::data_format::Gsas)) r->click();
    if (auto* ok = field<QPushButton>(dlg::data_format::Id, dlg::data_format::Ok)) ok->click();
  });
  ui::wdialogshow(-1, -1, 0, ui::Modal);
  int index = 0;
  // The group is read through the field of one of its buttons, and the result is the chosen
  // position in the group. It must be read before the dialog is unloaded.
  ui::wdialoggetradiobutton(dlg::data_format::FreeFormat, index);
  check(ui::winfodialog(1) == 1, "dialog 104 ended with OK");
  check(index == 10, "GSAS chosen in dialog 104, got " + std::to_string(index));
  ui::wdialogunload();

  // The Preferences dialog in its own loop: a screenshot of its first page
  // and of "Graphic 2D", a size changed in its widget and applied, then Exit.
  using tvar_param_global::Prefs;
  // Three timed steps drive the loop that change_preferences runs further down. Each relies on the
  // one before: this one leaves the second page open for the screenshot at 800 ms, and the last
  // one looks at what Apply did.
  ui_qt::run_later(400, [&] {
    check(ui_qt::save_dialog_screenshot(dlg::preferences::Id,
                                        out + "/preferences118_" + program + ".png"),
          "screenshot of page 118");
    auto* tabs = field<QTabWidget>(dlg::preferences::Id, dlg::preferences::Tabs);
    check(tabs && tabs->currentIndex() == 0, "page 118 shown first");
    if (tabs) tabs->setCurrentIndex(1);
  });
  ui_qt::run_later(800, [&] {
    check(ui_qt::save_dialog_screenshot(dlg::preferences::Id,
                                        out + "/preferences111_" + program + ".png"),
          "screenshot of page 111");
    auto* size = field<QSpinBox>(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::TitleSize);
    auto* swatch = field<QLabel>(dlg::pref_graphic_2d::Id, dlg::pref_graphic_2d::BackgroundSwatch);
    check(swatch && swatch->palette().color(QPalette::Window) == QColor(150, 200, 150),
          "frame background swatch painted");
    check(size && size->value() == 20, "title size shown");
    // The new size differs from the 20 shown, so finding 33 in Prefs proves that Apply carried it
    // over from the widget.
    if (size) size->setValue(33);
    if (auto* apply = field<QPushButton>(dlg::preferences::Id, dlg::preferences::Apply))
      apply->click();
  });
  ui_qt::run_later(1200, [&] {
    // Checked before Exit is clicked, so the value is known to come from Apply and not from
    // closing the dialog.
    check(Prefs.TitleSize == 33, "Apply took the new title size");
    if (auto* exit = field<QPushButton>(dlg::preferences::Id, dlg::preferences::Exit))
      exit->click();
  });
  // Returns when the dialog's own loop ends, which is after the Exit click of the last step.
  tvar_preferences::change_preferences();
  check(!ui::dialog_loaded(dlg::preferences::Id), "Exit closed the Preferences dialog");

  ui::windowclose();
  // Lets Qt handle the events left over from closing the window before the result is printed.
  QCoreApplication::processEvents();
  std::printf("%s: %d checks, %d failed\n", program.c_str(), checks, failures);
  return failures == 0 ? 0 : 1;
}
