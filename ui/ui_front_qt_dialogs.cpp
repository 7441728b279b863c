// The Qt front's dialogs: every loaded dialog becomes a QDialog whose fields
// are placed where the resource table puts them (dialog units converted with
// the dialog font's average character size, made wider where a text of the
// table would not show whole at the dialog's face), one widget per field of
// the field's type. The model holds every value; the widgets show it, and what
// the user does goes back through the model's user actions, which send the
// kit's messages.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "resources/resource_access.h"
#include "ui/ui_front_qt_dialogs.h"
#include "ui/ui_qt_text.h"
#include "utilities/text_model.h"

namespace ui_qt {

using namespace ui::detail;

namespace {

// Program texts break lines with CR (or CR LF); widgets with LF.
QString with_line_feeds(QString t) {
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

// The text of an editable field of several lines: its line ends as the
// widget has them, its other characters as they stand, so that what the
// user leaves alone comes back unchanged.
QString edited_lines(const std::string& s) { return with_line_feeds(qt_text(s)); }

// A field's text as the widget shows it, and what the user typed there as
// the program keeps it: a name byte for byte, any other text as UTF-8.
QString field_text(bool name, const std::string& s) { return name ? qt_file_name(s) : qt_text(s); }
std::string typed_text(bool name, const QString& t) {
  return name ? program_file_name(t) : program_text(t);
}

QColor colour_of(int rgb) { return QColor(red_of(rgb), green_of(rgb), blue_of(rgb)); }

class KitDialog : public QDialog {
 public:
  KitDialog(int id, QWidget* parent) : QDialog(parent), id_(id) {}
  bool running_modal = false;
  int exit_button = 0;
  void finish(int button) {
    exit_button = button;
    done(button);
  }

 protected:
  // Escape and the close box: a modal dialog ends as with Cancel; any other
  // dialog tells the program, which decides.
  void reject() override {
    if (running_modal) {
      finish(2);
      return;
    }
    user_close(id_);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    reject();
  }

 private:
  int id_;
};

struct Units {
  // Four horizontal and eight vertical dialog units in pixels: the dialog
  // font's average character width (or more, where the dialog's texts need
  // it) and height.
  double bx = 6, by = 13;
  int x(int dlu) const { return static_cast<int>(std::lround(dlu * bx / 4.0)); }
  int y(int dlu) const { return static_cast<int>(std::lround(dlu * by / 8.0)); }
};

Units units_of(const QWidget* w) {
  QFontMetricsF fm(w->font());
  Units u;
  u.bx = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
  u.by = fm.height();
  return u;
}

// The room a window manager's title bar takes beside the title, in lines
// of the title: the window's icon and its three buttons, each a square
// about a line and a half of the title high, and the margins between them.
constexpr int TitleBarLines = 8;

// The width a group's caption needs: where the style puts it, with as much
// room after it as before.
int group_caption_need(const QGroupBox& g) {
  QStyleOptionGroupBox opt;
  opt.initFrom(&g);
  opt.text = g.title();
  opt.lineWidth = 1;
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  opt.textAlignment = g.alignment();
  const QRect r =
      g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
  return r.right() + 1 + r.left();
}

// The width in pixels a text of the table needs in field `f` at the face
// of `window` (its lines, with a radio button's or a check box's box, a
// group's caption where the style puts it); 0 for a field whose text may wrap in its box, or that
// shows none.
int text_need(const FieldInfo& f, const QWidget* window, const Units& u) {
  if (f.text.empty()) return 0;
  switch (f.type) {
    case FLabel: {
      const QFontMetrics fm(window->font());
      const QStringList lines = shown_lines(f.text).split('\n');
      // A box of more lines than the text has wraps it, as the platform's
      // static texts do.
      if (u.y(f.height) >= fm.lineSpacing() * (static_cast<int>(lines.size()) + 1)) return 0;
      int need = 0;
      for (const QString& line : lines) need = std::max(need, fm.horizontalAdvance(line) + 2);
      return need;
    }
    case FRadio: {
      QRadioButton b(shown_line(f.text));
      b.setFont(window->font());
      return b.sizeHint().width();
    }
    case FCheckBox: {
      QCheckBox b(shown_line(f.text));
      b.setFont(window->font());
      return b.sizeHint().width();
    }
    case FGroup: {
      QGroupBox g(shown_line(f.text));
      g.setFont(window->font());
      return group_caption_need(g);
    }
    default:
      return 0;
  }
}

// How much wider than the dialog font's average character the dialog units
// must be for every text of the table in dialog `info` (its fields, those
// of its tab pages, and its title) to show whole at the face of `window`.
// On the platform a layout in dialog units follows the dialog font, and
// each text fits its field there; a face whose letters are wider than its
// average character makes the units wider, the layout as it stands.
double text_scale(const DialogInfo& info, const QWidget* window, const Units& u) {
  double scale = 1;
  auto take = [&](int need, int dlu) {
    if (need > 0 && dlu > 0) scale = std::max(scale, need / (dlu * u.bx / 4.0));
  };
  QFont bold = window->font();
  bold.setBold(true);
  const QFontMetrics title(bold);
  if (!info.title.empty())
    take(title.horizontalAdvance(shown_line(info.title)) + TitleBarLines * title.height(),
         info.width);
  std::vector<const DialogInfo*> parts{&info};
  for (std::size_t k = 0; k < parts.size(); ++k)
    for (const FieldInfo& f : parts[k]->fields) {
      take(text_need(f, window, u), f.width);
      for (int page : f.pages)
        if (const DialogInfo& p = dialog_info(page); p.found) parts.push_back(&p);
    }
  return scale;
}

struct QtDialog {
  KitDialog* window = nullptr;
  Units units;
  std::map<std::pair<int, int>, QWidget*> widgets;  // (dialog or page, field)
};

const char* const kDialogProperty = "kit_dialog";
const char* const kFieldProperty = "kit_field";

}  // namespace

QImage resource_image(int id, int kind) {
  int w = 0, h = 0, w1 = 0, w2 = 0;
  resource_table::yyrcimagecheck(id, kind, w, h, w1, w2);
  if (w <= 0) return {};
  const char* const* data = nullptr;
  resource_table::yyrcimageload(id, kind, data);
  if (!data) return {};
  return QImage(data);
}

QString plain_text(const QPlainTextEdit* edit) {
  QString t = edit->document()->toRawText();
  t.replace(QChar::ParagraphSeparator, u'\n');
  return t;
}

struct QtDialogs::Impl {
  std::function<QWidget*()> parent;
  std::map<int, QtDialog> dialogs;  // by top-level dialog
  QObject context;                  // owns the application-wide connections
  bool syncing = false;             // the model is being shown: signals are not the user's

  struct Sync {
    bool& flag;
    bool old;
    explicit Sync(bool& f) : flag(f), old(f) { flag = true; }
    ~Sync() { flag = old; }
  };

  QtDialog* qt_of(const Dialog& d) {
    auto it = dialogs.find(d.top());
    return it == dialogs.end() ? nullptr : &it->second;
  }
  QWidget* widget_of(const Dialog& d, int field) {
    QtDialog* qd = qt_of(d);
    if (!qd) return nullptr;
    auto it = qd->widgets.find({d.id, field});
    return it == qd->widgets.end() ? nullptr : it->second;
  }

  // ---- building

  QWidget* make(const FieldInfo& f, Dialog& d, QWidget* into, QtDialog& qd);
  void build(QWidget* into, Dialog& d, QtDialog& qd);
  void build_tab(QTabWidget* tabs, const FieldInfo& f, QtDialog& qd);

  // One widget per field type, wired to the model's user actions.
  QWidget* make_string(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_integer(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_button(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_check(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_radio(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_combo(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_list(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_tab(const FieldInfo& f, int dlg, QWidget* into, QtDialog& qd);
  QWidget* make_grid(const FieldInfo& f, int dlg, QWidget* into, QtDialog& qd);
  QWidget* make_trackbar(const FieldInfo& f, int dlg, QWidget* into);
  QWidget* make_tree(const FieldInfo& f, int dlg, QWidget* into);
  // Shows field `fid` of dialog `dlg` again from the model: after a user
  // action the model may have answered with another value than the widget's.
  void reapply(int dlg, int fid);
  // A grid cell edited by the user goes to the model, and back as it took it.
  void grid_cell_edited(QTableWidget* t, int dlg, int fid, QTableWidgetItem* item);

  // ---- showing the model

  void apply(Dialog& d, int k);
  void apply_cell(QTableWidget* t, const FieldValue& v, int c, int r);
  void apply_state(QWidget* w, const FieldInfo& f, int state);
  void show_value(QWidget* w, const FieldInfo& f, const FieldValue& v);
  void show_grid(QTableWidget* t, const FieldInfo& f, const FieldValue& v);

  // ---- the user

  void on_focus(QWidget* old, QWidget* now);
};

// ---------------------------------------------------------------------------
// Building

namespace {

Qt::Alignment label_alignment(const FieldInfo& f) {
  if (f.type == FPicture) return Qt::AlignCenter;
  int align = f.low_style() & resource_dialogs::ss_align;
  return (align == resource_dialogs::ss_centre  ? Qt::AlignHCenter
          : align == resource_dialogs::ss_right ? Qt::AlignRight
                                                : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

// The table's text and background colours of a label (256: the default).
void put_table_colours(QLabel* l, const FieldInfo& f) {
  const auto& c = f.colour;
  QPalette pal = l->palette();
  if (c[0] < 256) pal.setColor(QPalette::WindowText, QColor(c[0], c[1], c[2]));
  if (c[3] < 256) {
    pal.setColor(QPalette::Window, QColor(c[3], c[4], c[5]));
    l->setAutoFillBackground(true);
  }
  l->setPalette(pal);
}

QWidget* make_label(const FieldInfo& f, QWidget* into) {
  auto* l = new QLabel(into);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(label_alignment(f));
  if (f.low_style() & resource_dialogs::ss_sunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  put_table_colours(l, f);
  return l;
}

QWidget* make_group(const FieldInfo& f, QWidget* into) {
  auto* g = new QGroupBox(into);
  if ((f.low_style() & resource_dialogs::bs_centre) == resource_dialogs::bs_centre)
    g->setAlignment(Qt::AlignHCenter);
  return g;
}

const char* const kNameProperty = "kit_name";

// Every keystroke in a one-line field goes to the model; a field that
// holds a name (the table marks it) takes it byte for byte, and whole. Any
// other field holds so many bytes, and a character may take several: what
// the field cannot hold is cut by whole characters, and the line shows what
// the field keeps.
QLineEdit* typed_line(const FieldInfo& f, int dlg, QWidget* into) {
  auto* e = new QLineEdit(into);
  const int fid = f.id;
  const bool name = f.holds_name;
  e->setProperty(kNameProperty, name);
  QObject::connect(e, &QLineEdit::textEdited, [e, dlg, fid, name](const QString& t) {
    const std::string typed = typed_text(name, t);
    user_text(dlg, fid, typed);
    Dialog* d = find_dialog(dlg);
    const FieldValue* v = d ? d->field(fid) : nullptr;
    if (!v || v->text == typed) return;
    const int at = e->cursorPosition();
    const QString kept = field_text(name, v->text);
    e->setText(kept);
    e->setCursorPosition(std::min(at, static_cast<int>(kept.size())));
  });
  return e;
}

int int_bound(double v) { return static_cast<int>(std::clamp<double>(v, INT_MIN, INT_MAX)); }

QWidget* make_real(const FieldInfo& f, int dlg, QWidget* into) {
  QLineEdit* e = typed_line(f, dlg, into);
  if (f.has_range()) {
    auto* val = new QDoubleValidator(f.range_min, f.range_max, -1, e);
    val->setLocale(QLocale::c());
    val->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(val);
  }
  return e;
}

}  // namespace

void QtDialogs::Impl::reapply(int dlg, int fid) {
  Sync s(syncing);
  if (Dialog* dd = find_dialog(dlg)) {
    int k = dd->info->index_of(fid);
    if (k >= 0) apply(*dd, k);
  }
}

QWidget* QtDialogs::Impl::make(const FieldInfo& f, Dialog& d, QWidget* into, QtDialog& qd) {
  const int dlg = d.id;
  switch (f.type) {
    case FLabel:
    case FPicture:
      return make_label(f, into);
    case FGroup:
      return make_group(f, into);
    case FString:
      return make_string(f, dlg, into);
    case FInteger:
      return make_integer(f, dlg, into);
    case FReal:
    case FDouble:
      return make_real(f, dlg, into);
    case FButton:
      return make_button(f, dlg, into);
    case FCheckBox:
      return make_check(f, dlg, into);
    case FRadio:
      return make_radio(f, dlg, into);
    case FCombo:
      return make_combo(f, dlg, into);
    case FList:
      return make_list(f, dlg, into);
    case FTab:
      return make_tab(f, dlg, into, qd);
    case FProgress:
      return new QProgressBar(into);
    case FGrid:
      return make_grid(f, dlg, into, qd);
    case FTrackbar:
      return make_trackbar(f, dlg, into);
    case FTree:
      return make_tree(f, dlg, into);
    default:
      return new QWidget(into);
  }
}

QWidget* QtDialogs::Impl::make_string(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  if (f.multi_line()) {
    auto* e = new QPlainTextEdit(into);
    QObject::connect(e, &QPlainTextEdit::textChanged, [this, e, dlg, fid] {
      if (!syncing) user_text(dlg, fid, program_text(plain_text(e)));
    });
    return e;
  }
  QLineEdit* e = typed_line(f, dlg, into);
  if (f.max_length > 0 && !f.holds_name) e->setMaxLength(f.max_length);
  return e;
}

QWidget* QtDialogs::Impl::make_integer(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  if (f.spin()) {
    auto* sb = new QSpinBox(into);
    if (f.has_range()) {
      sb->setRange(int_bound(f.range_min), int_bound(f.range_max));
    } else {
      sb->setRange(INT_MIN, INT_MAX);
    }
    QObject::connect(sb, &QSpinBox::valueChanged, [this, dlg, fid](int v) {
      if (!syncing) user_text(dlg, fid, std::to_string(v));
    });
    return sb;
  }
  QLineEdit* e = typed_line(f, dlg, into);
  if (f.has_range()) {
    auto* val = new QIntValidator(int_bound(f.range_min), int_bound(f.range_max), e);
    val->setLocale(QLocale::c());
    e->setValidator(val);
  }
  return e;
}

QWidget* QtDialogs::Impl::make_button(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* b = new QPushButton(into);
  if (f.default_button()) b->setDefault(true);
  QObject::connect(b, &QPushButton::clicked, [this, dlg, fid] {
    if (syncing) return;
    if (!user_button(dlg, fid)) return;
    // A push button ends a modal dialog.
    Dialog* dd = find_dialog(dlg);
    QtDialog* qd = dd ? qt_of(*dd) : nullptr;
    if (qd && qd->window) qd->window->finish(fid);
  });
  return b;
}

QWidget* QtDialogs::Impl::make_check(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* c = new QCheckBox(into);
  if (f.low_style() & resource_dialogs::bs_lefttext) c->setLayoutDirection(Qt::RightToLeft);
  QObject::connect(c, &QCheckBox::clicked, [this, dlg, fid](bool on) {
    if (syncing) return;
    user_check(dlg, fid, on);
    reapply(dlg, fid);
  });
  return c;
}

QWidget* QtDialogs::Impl::make_radio(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* r = new QRadioButton(into);
  // The model keeps the group's choice; the widgets only show it.
  r->setAutoExclusive(false);
  QObject::connect(r, &QRadioButton::clicked, [this, dlg, fid] {
    if (syncing) return;
    user_check(dlg, fid, true);
    reapply(dlg, fid);
  });
  return r;
}

QWidget* QtDialogs::Impl::make_combo(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* c = new QComboBox(into);
  c->setEditable(f.editable_combo());
  c->setMaxVisibleItems(12);
  QObject::connect(c, &QComboBox::activated, [this, dlg, fid](int i) {
    if (syncing) return;
    user_choose(dlg, fid, i + 1);
    reapply(dlg, fid);
  });
  if (f.editable_combo()) {
    QObject::connect(c, &QComboBox::editTextChanged, [this, dlg, fid](const QString& t) {
      if (!syncing) user_text(dlg, fid, program_text(t));
    });
  }
  return c;
}

QWidget* QtDialogs::Impl::make_list(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* l = new QListWidget(into);
  QObject::connect(l, &QListWidget::currentRowChanged, [this, dlg, fid](int row) {
    if (syncing) return;
    user_choose(dlg, fid, row + 1);
    reapply(dlg, fid);
  });
  return l;
}

QWidget* QtDialogs::Impl::make_tab(const FieldInfo& f, int dlg, QWidget* into, QtDialog& qd) {
  const int fid = f.id;
  auto* t = new QTabWidget(into);
  build_tab(t, f, qd);
  QObject::connect(t, &QTabWidget::currentChanged, [this, t, dlg, fid](int i) {
    if (syncing || i < 0) return;
    int page = t->widget(i)->property(kDialogProperty).toInt();
    user_tab(dlg, fid, page);
    reapply(dlg, fid);
  });
  return t;
}

QWidget* QtDialogs::Impl::make_grid(const FieldInfo& f, int dlg, QWidget* into, QtDialog& qd) {
  const int fid = f.id;
  auto* t = new QTableWidget(into);
  if (f.row_template) {
    const auto& cols = f.row_template->fields;
    t->setColumnCount(static_cast<int>(cols.size()));
    QStringList heads;
    for (const FieldInfo& c : cols) heads << shown_line(c.text);
    t->setHorizontalHeaderLabels(heads);
    for (std::size_t c = 0; c < cols.size(); ++c)
      t->setColumnWidth(static_cast<int>(c), std::max(qd.units.x(cols[c].width), 16));
  }
  if (f.grid_label_width > 0) {
    t->verticalHeader()->setFixedWidth(std::max(qd.units.x(f.grid_label_width), 16));
  } else {
    t->verticalHeader()->hide();
  }
  t->verticalHeader()->setDefaultSectionSize(std::max(qd.units.y(10), 18));
  QObject::connect(t, &QTableWidget::itemChanged, [this, t, dlg, fid](QTableWidgetItem* item) {
    if (!syncing) grid_cell_edited(t, dlg, fid, item);
  });
  return t;
}

void QtDialogs::Impl::grid_cell_edited(QTableWidget* t, int dlg, int fid, QTableWidgetItem* item) {
  int c = item->column(), r = item->row();
  Dialog* dd = find_dialog(dlg);
  FieldValue* v = dd ? dd->field(fid) : nullptr;
  if (!v || !v->info->row_template || c >= static_cast<int>(v->info->row_template->fields.size()))
    return;
  if (v->info->row_template->fields[static_cast<std::size_t>(c)].type == FCheckBox) {
    user_cell_check(dlg, fid, c + 1, r + 1, item->checkState() == Qt::Checked);
  } else {
    user_cell_text(dlg, fid, c + 1, r + 1, program_text(item->text()));
  }
  Sync s(syncing);
  if (r < v->rows) apply_cell(t, *v, c, r);
}

QWidget* QtDialogs::Impl::make_trackbar(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* s = new QSlider(f.vertical() ? Qt::Vertical : Qt::Horizontal, into);
  s->setTickPosition(f.vertical() ? QSlider::TicksBothSides : QSlider::TicksBelow);
  if (f.trackbar[3] > 0) s->setTickInterval(f.trackbar[3]);
  if (f.trackbar[4] > 0) s->setSingleStep(f.trackbar[4]);
  if (f.trackbar[5] > 0) s->setPageStep(f.trackbar[5]);
  QObject::connect(s, &QSlider::valueChanged, [this, dlg, fid](int v) {
    if (!syncing) user_trackbar(dlg, fid, v);
  });
  return s;
}

QWidget* QtDialogs::Impl::make_tree(const FieldInfo& f, int dlg, QWidget* into) {
  const int fid = f.id;
  auto* t = new QTreeWidget(into);
  t->setHeaderHidden(true);
  QObject::connect(t, &QTreeWidget::currentItemChanged,
                   [this, dlg, fid](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                     if (!syncing && cur) user_tree(dlg, fid, cur->data(0, Qt::UserRole).toInt());
                   });
  return t;
}

void QtDialogs::Impl::build_tab(QTabWidget* tabs, const FieldInfo& f, QtDialog& qd) {
  for (std::size_t i = 0; i < f.pages.size(); ++i) {
    auto* page = new QWidget;
    int pid = f.pages[i];
    page->setObjectName(QString("page_%1").arg(pid));
    page->setProperty(kDialogProperty, pid);
    if (Dialog* pd = find_dialog(pid)) {
      page->setMinimumSize(qd.units.x(pd->info->width), qd.units.y(pd->info->height));
      build(page, *pd, qd);
    }
    tabs->addTab(page, shown_line(i < f.page_labels.size() ? f.page_labels[i] : std::string()));
  }
}

void QtDialogs::Impl::build(QWidget* into, Dialog& d, QtDialog& qd) {
  std::vector<QWidget*> groups;
  for (std::size_t k = 0; k < d.info->fields.size(); ++k) {
    const FieldInfo& f = d.info->fields[k];
    QWidget* w = make(f, d, into, qd);
    w->setObjectName(QString("field_%1_%2").arg(d.id).arg(f.id));
    w->setProperty(kDialogProperty, d.id);
    w->setProperty(kFieldProperty, f.id);
    int h = std::max(qd.units.y(f.height), 1);
    // A combo box's height in the table includes its drop-down list.
    if (f.type == FCombo) h = std::min(h, w->sizeHint().height());
    w->setGeometry(qd.units.x(f.x), qd.units.y(f.y), std::max(qd.units.x(f.width), 1), h);
    qd.widgets[{d.id, f.id}] = w;
    if (f.type == FGroup) groups.push_back(w);
  }
  for (QWidget* g : groups) g->lower();
  for (std::size_t k = 0; k < d.info->fields.size(); ++k) apply(d, static_cast<int>(k));
}

// ---------------------------------------------------------------------------
// Showing the model

// A read-only text field is drawn on the dialog's own background, as the
// user knows read-only fields, so that it is not taken for one to type in.
static void show_read_only(QWidget* w, bool ro) {
  QPalette pal = w->palette();
  const QPalette& base = QApplication::palette(w);
  pal.setColor(QPalette::Base, ro ? base.color(QPalette::Window) : base.color(QPalette::Base));
  w->setPalette(pal);
}

void QtDialogs::Impl::apply_state(QWidget* w, const FieldInfo& f, int state) {
  w->setEnabled(state != 0);
  bool ro = state == 2 || f.read_only();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setReadOnly(ro);
    show_read_only(e, ro);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    p->setReadOnly(ro);
    show_read_only(p, ro);
  } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
    sb->setReadOnly(ro);
    show_read_only(sb, ro);
  } else if (qobject_cast<QSlider*>(w) && state == 2) {
    // A slider has no read-only look of its own: it shows its position
    // greyed and takes no input.
    w->setEnabled(false);
  } else if (f.type != FLabel && f.type != FGroup && f.type != FPicture) {
    // Read-only: shown as enabled but takes no input.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, state == 2);
    w->setFocusPolicy(state == 2 ? Qt::NoFocus : Qt::StrongFocus);
  }
}

void QtDialogs::Impl::apply_cell(QTableWidget* t, const FieldValue& v, int c, int r) {
  const FieldInfo& col = v.info->row_template->fields[static_cast<std::size_t>(c)];
  const GridCell& cell = v.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  QTableWidgetItem* item = t->item(r, c);
  if (!item) {
    item = new QTableWidgetItem;
    t->setItem(r, c, item);
  }
  Qt::ItemFlags fl = Qt::ItemIsSelectable;
  bool enabled = cell.state != 0 && !col.greyed();
  bool editable = enabled && cell.state == 1 && !col.read_only();
  if (enabled) fl |= Qt::ItemIsEnabled;
  if (col.type == FCheckBox) {
    if (editable) fl |= Qt::ItemIsUserCheckable;
    item->setFlags(fl);
    item->setCheckState(cell.checked ? Qt::Checked : Qt::Unchecked);
  } else {
    if (editable) fl |= Qt::ItemIsEditable;
    item->setFlags(fl);
    // A cell the user may edit shows its text as it stands, so that what
    // the user leaves alone comes back unchanged.
    const QString shown = editable ? qt_text(cell.text) : shown_line(cell.text);
    if (item->text() != shown) item->setText(shown);
    if (col.type >= FInteger && col.type <= FDouble)
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// A one-line caption wider than its field keeps the dialog's font (a
// smaller one would stand out from its neighbours): it takes the free room
// beside it inside its dialog, on the side its alignment grows to, and
// wraps onto a second line when that is not enough and its field is tall
// enough for two.
static void fit_label_text(QLabel* l) {
  if (l->wordWrap() || l->text().contains('\n') || l->width() <= 1) return;
  const int need = l->fontMetrics().horizontalAdvance(l->text()) + 2;
  if (need <= l->width()) return;
  QWidget* p = l->parentWidget();
  const int room = p ? std::max(p->width(), p->minimumWidth()) : need;
  QRect g = l->geometry();
  const int width = std::min(need, room);
  int x = g.x();
  if (l->alignment() & Qt::AlignRight)
    x = g.right() + 1 - width;
  else if (l->alignment() & Qt::AlignHCenter)
    x = g.center().x() - width / 2;
  x = std::clamp(x, 0, std::max(room - width, 0));
  l->setGeometry(x, g.y(), width, g.height());
  if (need > width && g.height() >= 2 * l->fontMetrics().height()) l->setWordWrap(true);
}

namespace {

QStringList texts_of(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& i : items) out << shown_line(i);
  return out;
}

void show_label(QLabel* l, const FieldValue& v) {
  if (const QString shown = shown_lines(v.text); l->text() != shown) {
    l->setText(shown);
    fit_label_text(l);
  }
  QPalette pal = l->palette();
  if (v.back_colour >= 0) {
    pal.setColor(QPalette::Window, colour_of(v.back_colour));
    l->setAutoFillBackground(true);
  }
  if (v.text_colour >= 0) pal.setColor(QPalette::WindowText, colour_of(v.text_colour));
  l->setPalette(pal);
}

QImage image_of(const FieldValue& v) {
  return v.image ? resource_image(v.image, v.image_kind) : QImage();
}

void show_picture(QLabel* l, const FieldValue& v) {
  QImage img = image_of(v);
  if (img.isNull()) {
    l->clear();
  } else {
    l->setPixmap(QPixmap::fromImage(img));
  }
}

// String and number fields: a line, a multi-line text or a spin box.
void show_text(QWidget* w, const FieldValue& v) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    const QString shown = field_text(e->property(kNameProperty).toBool(), v.text);
    if (e->text() != shown) e->setText(shown);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    if (const QString shown = edited_lines(v.text); plain_text(p) != shown) p->setPlainText(shown);
  } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
    int n = 0;
    parse_integer(v.text, n);
    sb->setValue(n);
  }
}

void show_button(QPushButton* b, const FieldValue& v) {
  b->setText(shown_line(v.text));
  QImage img = image_of(v);
  b->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
  if (!img.isNull()) b->setIconSize(img.size());
}

void show_checked(QAbstractButton* b, const FieldValue& v) {
  b->setText(shown_line(v.text));
  b->setChecked(v.checked);
}

void show_combo(QComboBox* c, const FieldValue& v) {
  QStringList items = texts_of(v.items);
  QStringList now;
  for (int i = 0; i < c->count(); ++i) now << c->itemText(i);
  if (now != items) {
    c->clear();
    c->addItems(items);
  }
  c->setCurrentIndex(v.selected - 1);
  if (c->isEditable()) c->setEditText(qt_text(v.text));
}

void show_list(QListWidget* l, const FieldValue& v) {
  QStringList items = texts_of(v.items);
  QStringList now;
  for (int i = 0; i < l->count(); ++i) now << l->item(i)->text();
  if (now != items) {
    l->clear();
    l->addItems(items);
  }
  l->setCurrentRow(v.selected - 1);
}

void show_tab(QTabWidget* t, const FieldValue& v) {
  for (int i = 0; i < t->count(); ++i) {
    int pid = t->widget(i)->property(kDialogProperty).toInt();
    auto st = v.page_states.find(pid);
    t->setTabEnabled(i, st == v.page_states.end() || st->second != 0);
    if (pid == v.page) t->setCurrentIndex(i);
  }
}

void show_progress(QProgressBar* p, const FieldValue& v) {
  p->setRange(std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
  p->setValue(v.position);
}

void show_trackbar(QSlider* sl, const FieldValue& v) {
  sl->setRange(std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
  sl->setValue(v.position);
}

void show_tree(QTreeWidget* t, const FieldValue& v) {
  t->clear();
  std::map<int, QTreeWidgetItem*> by_id;
  for (const TreeItem& i : v.tree) {
    auto p = by_id.find(i.parent);
    auto* item = p == by_id.end() ? new QTreeWidgetItem(t) : new QTreeWidgetItem(p->second);
    item->setText(0, shown_line(i.text));
    item->setData(0, Qt::UserRole, i.id);
    by_id[i.id] = item;
    if (i.id == v.tree_selected) t->setCurrentItem(item);
  }
  t->expandAll();
}

}  // namespace

void QtDialogs::Impl::show_grid(QTableWidget* t, const FieldInfo& f, const FieldValue& v) {
  if (!f.row_template) return;
  int old = t->rowCount();
  if (old != v.rows) t->setRowCount(v.rows);
  for (int r = 0; r < v.rows; ++r) {
    QTableWidgetItem* h = t->verticalHeaderItem(r);
    QString label = shown_line(v.row_labels[static_cast<std::size_t>(r)]);
    if (!h) {
      t->setVerticalHeaderItem(r, new QTableWidgetItem(label));
    } else if (h->text() != label) {
      h->setText(label);
    }
  }
  // Cells are shown as they are put; rows added here start empty.
  for (int r = old; r < v.rows; ++r)
    for (int c = 0; c < t->columnCount(); ++c) apply_cell(t, v, c, r);
}

void QtDialogs::Impl::show_value(QWidget* w, const FieldInfo& f, const FieldValue& v) {
  switch (f.type) {
    case FLabel:
      show_label(static_cast<QLabel*>(w), v);
      break;
    case FPicture:
      show_picture(static_cast<QLabel*>(w), v);
      break;
    case FGroup:
      static_cast<QGroupBox*>(w)->setTitle(shown_line(v.text));
      break;
    case FString:
    case FInteger:
    case FReal:
    case FDouble:
      show_text(w, v);
      break;
    case FButton:
      show_button(static_cast<QPushButton*>(w), v);
      break;
    case FCheckBox:
    case FRadio:
      show_checked(static_cast<QAbstractButton*>(w), v);
      break;
    case FCombo:
      show_combo(static_cast<QComboBox*>(w), v);
      break;
    case FList:
      show_list(static_cast<QListWidget*>(w), v);
      break;
    case FTab:
      show_tab(static_cast<QTabWidget*>(w), v);
      break;
    case FProgress:
      show_progress(static_cast<QProgressBar*>(w), v);
      break;
    case FTrackbar:
      show_trackbar(static_cast<QSlider*>(w), v);
      break;
    case FGrid:
      show_grid(static_cast<QTableWidget*>(w), f, v);
      break;
    case FTree:
      show_tree(static_cast<QTreeWidget*>(w), v);
      break;
    default:
      break;
  }
}

void QtDialogs::Impl::apply(Dialog& d, int k) {
  FieldValue& v = d.fields[static_cast<std::size_t>(k)];
  const FieldInfo& f = *v.info;
  QWidget* w = widget_of(d, f.id);
  if (!w) return;
  Sync s(syncing);
  apply_state(w, f, v.state);
  show_value(w, f, v);
}

// ---------------------------------------------------------------------------
// The focus moving between fields

void QtDialogs::Impl::on_focus(QWidget* old, QWidget* now) {
  // The focus the front gives a dialog as it opens is not the user's move.
  if (syncing) return;
  auto field_of = [](QWidget* w, int& dialog, int& field) {
    for (; w; w = w->parentWidget()) {
      QVariant f = w->property(kFieldProperty);
      if (f.isValid()) {
        dialog = w->property(kDialogProperty).toInt();
        field = f.toInt();
        return true;
      }
      if (qobject_cast<QDialog*>(w)) return false;
    }
    return false;
  };
  int d1 = 0, f1 = 0, d2 = 0, f2 = 0;
  if (!field_of(old, d1, f1) || !field_of(now, d2, f2)) return;
  Dialog* a = find_dialog(d1);
  Dialog* b = find_dialog(d2);
  if (a && b && a->top() == b->top()) user_focus(d1, f1, f2);
}

// ---------------------------------------------------------------------------

QtDialogs::QtDialogs(std::function<QWidget*()> parent) : impl_(std::make_unique<Impl>()) {
  impl_->parent = std::move(parent);
  Impl* self = impl_.get();
  QObject::connect(qApp, &QApplication::focusChanged, &impl_->context,
                   [self](QWidget* old, QWidget* now) { self->on_focus(old, now); });
}

QtDialogs::~QtDialogs() {
  for (auto& [id, qd] : impl_->dialogs) delete qd.window;
}

void QtDialogs::loaded(Dialog& d) {
  auto& qd = impl_->dialogs[d.id];
  delete qd.window;
  qd = QtDialog{};
  qd.window = new KitDialog(d.id, impl_->parent ? impl_->parent() : nullptr);
  qd.window->setObjectName(QString("dialog_%1").arg(d.id));
  qd.window->setWindowTitle(shown_line(d.info->title));
  if (!d.info->closable())
    qd.window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  qd.units = units_of(qd.window);
  qd.units.bx *= text_scale(*d.info, qd.window, qd.units);
  qd.window->setFixedSize(std::max(qd.units.x(d.info->width), 40),
                          std::max(qd.units.y(d.info->height), 20));
  impl_->build(qd.window, d, qd);
}

void QtDialogs::unloaded(Dialog& d) {
  auto it = impl_->dialogs.find(d.id);
  if (it == impl_->dialogs.end()) return;
  KitDialog* w = it->second.window;
  impl_->dialogs.erase(it);
  if (w) {
    w->hide();
    w->deleteLater();
  }
}

namespace {

// The first field of `d` (or of its current tab page) that takes typing.
QWidget* first_editable(Dialog& d, QtDialogs& self) {
  for (const FieldValue& v : d.fields) {
    const FieldInfo& f = *v.info;
    if (f.type == FTab) {
      if (Dialog* page = find_dialog(v.page))
        if (QWidget* w = first_editable(*page, self)) return w;
      continue;
    }
    const bool text =
        f.type == FString || f.type == FInteger || f.type == FReal || f.type == FDouble;
    if (!text || v.state != 1 || f.read_only()) continue;
    QWidget* w = self.field_widget(d.id, f.id);
    if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) return w;
  }
  return nullptr;
}

void place(QtDialog& qd, Dialog& d, QtDialogs& self, bool& syncing) {
  if (d.x >= 0 && d.y >= 0) {
    qd.window->move(d.x, d.y);
  } else if (d.show_type != ui::Modal && qd.window->parentWidget()) {
    place_beside(qd.window, qd.window->parentWidget()->window());
  }
  QWidget* f = d.focus > 0 ? self.field_widget(d.id, d.focus) : first_editable(d, self);
  if (f) {
    const bool old = syncing;
    syncing = true;
    f->setFocus();
    syncing = old;
  }
}

}  // namespace

void QtDialogs::shown(Dialog& d) {
  auto it = impl_->dialogs.find(d.id);
  if (it == impl_->dialogs.end()) return;
  QtDialog& qd = it->second;
  qd.window->setWindowModality(d.show_type == ui::SemiModeless ? Qt::ApplicationModal
                                                               : Qt::NonModal);
  qd.window->show();
  place(qd, d, *this, impl_->syncing);
  qd.window->raise();
  qd.window->activateWindow();
}

int QtDialogs::modal(Dialog& d) {
  auto it = impl_->dialogs.find(d.id);
  if (it == impl_->dialogs.end()) return default_button(d);
  QtDialog& qd = it->second;
  KitDialog* w = qd.window;
  w->running_modal = true;
  w->exit_button = 0;
  w->setWindowModality(Qt::ApplicationModal);
  QMetaObject::invokeMethod(
      w,
      [this, id = d.id] {
        if (Dialog* dd = find_dialog(id)) place(impl_->dialogs[id], *dd, *this, impl_->syncing);
      },
      Qt::QueuedConnection);
  w->exec();
  // The dialog may have been unloaded while it ran.
  auto again = impl_->dialogs.find(d.id);
  if (again == impl_->dialogs.end() || again->second.window != w) return 2;
  w->running_modal = false;
  return w->exit_button ? w->exit_button : 2;
}

void QtDialogs::field_changed(Dialog& d, int index) { impl_->apply(d, index); }

void QtDialogs::cell_changed(Dialog& d, int index, int column, int row) {
  FieldValue& v = d.fields[static_cast<std::size_t>(index)];
  auto* t = qobject_cast<QTableWidget*>(impl_->widget_of(d, v.info->id));
  if (!t || row >= t->rowCount()) return;
  Impl::Sync s(impl_->syncing);
  impl_->apply_cell(t, v, column, row);
}

QWidget* QtDialogs::dialog_widget(int id) {
  auto it = impl_->dialogs.find(id);
  return it == impl_->dialogs.end() ? nullptr : it->second.window;
}

QWidget* QtDialogs::field_widget(int dialog, int field) {
  Dialog* d = find_dialog(dialog);
  return d ? impl_->widget_of(*d, field) : nullptr;
}

// ---------------------------------------------------------------------------
// Choosers

namespace {

// "Data (*.dat)|*.dat;*.int|All|*|" as Qt's name filters.
QStringList name_filters(const std::string& filter) {
  QStringList parts = qt_text(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    if (patterns.isEmpty()) continue;
    // A label that shows its patterns already is kept as it is.
    const QString label = parts[i].trimmed();
    out << (label.endsWith("(" + patterns + ")") ? label : label + " (" + patterns + ")");
  }
  // After the program's own filters the user may always look at every file.
  for (const QString& f : out)
    if (f.endsWith("(*)")) return out;
  out << "All files (*)";
  return out;
}

namespace fs = std::filesystem;

// Whether anything, a link to nothing too, stands at `path` (bytes).
bool stands(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of folder `dir` (bytes; blank: the current folder) that Qt's
// own listing shows as `shown`, when exactly one does.
std::optional<std::string> listed_as(const std::string& dir, const QString& shown) {
  std::optional<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? std::string(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().native();
    // As Qt's listing decodes the entry (QFileSystemModel reads its names so).
    if (QFile::decodeName(QByteArray(entry.data(), static_cast<qsizetype>(entry.size()))) != shown)
      continue;
    if (found) return std::nullopt;
    found = entry;
  }
  return found;
}

// The bytes of a name the chooser gives. Qt decodes the names it lists, each
// byte that is no part of valid UTF-8 as U+FFFD, and cannot find such a
// file again; a part of the path that holds U+FFFD and does not exist is
// therefore the one entry of its folder that Qt shows under that name
// (none or several: the name as it stands).
std::string chosen_name(const QString& name) {
  std::string bytes = program_file_name(name);
  if (!name.contains(QChar(QChar::ReplacementCharacter)) || stands(bytes)) return bytes;
  std::string path;
  const QStringList parts = name.split(u'/');
  for (qsizetype k = 0; k < parts.size(); ++k) {
    if (k > 0) path += '/';
    std::string part = program_file_name(parts[k]);
    if (parts[k].contains(QChar(QChar::ReplacementCharacter)) && !stands(path + part))
      if (auto entry = listed_as(path, parts[k])) part = *entry;
    path += part;
  }
  return path;
}

// The folder `bytes` (blank: the current one) or, where Qt cannot reach it
// because its name is not UTF-8, the nearest folder above it that Qt can.
QString reachable_folder(std::string bytes) {
  std::error_code ec;
  if (bytes.empty()) bytes = fs::current_path(ec).native();
  while (!text_model::is_utf8(bytes)) {
    const std::size_t slash = bytes.find_last_of('/', bytes.empty() ? 0 : bytes.size() - 1);
    bytes = slash == std::string::npos ? std::string()
                                       : bytes.substr(0, std::max<std::size_t>(slash, 1));
  }
  return qt_file_name(bytes);
}

// The chooser of files and folders. Qt's listing leaves out the files whose
// names are not UTF-8, and its checks (the file exists, a folder is opened
// rather than chosen, the question before a file is replaced) look at the
// names as Qt decodes them, where such a file is not found. A name typed as
// Qt shows it is taken for the entry it stands for (chosen_name), and where
// that entry is one Qt cannot reach, the checks are made here on it.
class Chooser : public QFileDialog {
 public:
  Chooser(QWidget* parent, const std::string& title) : QFileDialog(parent, shown_line(title)) {
    setOption(QFileDialog::DontUseNativeDialog);
  }
  std::vector<std::string> chosen;  // the names chosen, as bytes, once accepted

  void accept() override {
    chosen.clear();
    const QStringList files = selectedFiles();
    bool reached = true;
    for (const QString& f : files) {
      chosen.push_back(chosen_name(f));
      reached = reached && text_model::is_utf8(chosen.back());
    }
    if (reached || files.isEmpty()) return QFileDialog::accept();
    std::error_code ec;
    bool fit = true;  // every name is of the kind the chooser asks for
    for (const std::string& c : chosen) {
      const bool folder = fs::is_directory(c, ec);
      fit = fit &&
            (fileMode() == Directory ? folder : !folder && (fileMode() == AnyFile || stands(c)));
    }
    // What does not fit is Qt's to answer: it tells that the name is not found.
    if (!fit) return QFileDialog::accept();
    if (fileMode() == AnyFile && stands(chosen.front()) && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(files.front()).fileName()),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
      return;
    QDialog::accept();
  }
};

// Puts a proposed name (bytes) into the chooser: its folder and, when it
// has one, its own name.
void propose(Chooser& dlg, const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  dlg.setDirectory(reachable_folder(slash == std::string::npos
                                        ? std::string()
                                        : name.substr(0, std::max<std::size_t>(slash, 1))));
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.find_first_not_of(" \t") != std::string::npos) dlg.selectFile(qt_file_name(base));
}

}  // namespace

bool QtDialogs::select_file(const FileRequest& req, std::string& result) {
  Chooser dlg(impl_->parent ? impl_->parent() : nullptr, req.title);
  QStringList filters = name_filters(req.filter);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (req.flags & 1) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!(req.flags & 32)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dlg.setFileMode(req.flags & 16 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  propose(dlg, req.name);
  if (dlg.exec() != QDialog::Accepted || dlg.chosen.empty()) return false;
  if (dlg.chosen.size() == 1) {
    result = dlg.chosen.front();
    return true;
  }
  // Several files of one folder: the folder, then each name after a NUL.
  const std::string& first = dlg.chosen.front();
  const std::size_t slash = first.find_last_of('/');
  result = slash == std::string::npos ? std::string(".")
                                      : first.substr(0, std::max<std::size_t>(slash, 1));
  for (const std::string& f : dlg.chosen) {
    result += '\0';
    result += f.substr(f.find_last_of('/') + 1);
  }
  return true;
}

bool QtDialogs::select_dir(int flags, const std::string& title, std::string& dir) {
  Chooser dlg(impl_->parent ? impl_->parent() : nullptr, title);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  dlg.setDirectory(reachable_folder(dir));
  if (dlg.exec() != QDialog::Accepted || dlg.chosen.empty()) return false;
  dir = dlg.chosen.front();
  return true;
}

bool QtDialogs::select_colour(int& colour) {
  QColor c = QColorDialog::getColor(colour_of(colour), impl_->parent ? impl_->parent() : nullptr,
                                    QString(), QColorDialog::DontUseNativeDialog);
  if (!c.isValid()) return false;
  colour = ui::wrgb(c.red(), c.green(), c.blue());
  return true;
}

void place_beside(QWidget* window, QWidget* root) {
  if (!window || !root) return;
  QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  const QRect r = root->frameGeometry();
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  // The top of the root window's client area: below its menu bar and
  // toolbars.
  int client_top = r.top();
  if (auto* mw = qobject_cast<QMainWindow*>(root); mw && mw->centralWidget())
    client_top = mw->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
  int y = std::clamp(client_top, avail.top(),
                     std::max(avail.top(), avail.bottom() + 1 - size.height()));
  int x;
  if (r.right() + 1 + size.width() <= avail.right() + 1) {
    x = r.right() + 1;
    y = std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height()));
  } else if (r.left() - size.width() >= avail.left()) {
    x = r.left() - size.width();
    y = std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height()));
  } else {
    x = std::max(avail.left(), avail.right() + 1 - size.width());
  }
  window->move(x, y);
}

}  // namespace ui_qt
