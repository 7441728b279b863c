// The Qt front's dialogs: every loaded dialog becomes a QDialog whose fields
// are placed where the resource table puts them (dialog units converted with
// the dialog font's average character size), one widget per field of the
// field's type. The model holds every value; the widgets show it, and what
// the user does goes back through the model's user actions, which send the
// kit's messages.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <climits>
#include <cmath>
#include <map>

#include "resources/resource_access.h"
#include "ui/ui_front_qt_dialogs.h"

namespace ui_qt {

using namespace ui::detail;

namespace {

QString qs(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) { return s.toLatin1().toStdString(); }

// Program texts break lines with CR (or CR LF); widgets with LF.
QString shown_text(const std::string& s) {
  QString t = qs(s);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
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
  double bx = 6, by = 13;  // average character width and height in pixels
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

  // ---- showing the model

  void apply(Dialog& d, int k);
  void apply_cell(QTableWidget* t, const FieldValue& v, int c, int r);
  void apply_state(QWidget* w, const FieldInfo& f, int state);

  // ---- the user

  void on_focus(QWidget* old, QWidget* now);
};

// ---------------------------------------------------------------------------
// Building

QWidget* QtDialogs::Impl::make(const FieldInfo& f, Dialog& d, QWidget* into, QtDialog& qd) {
  const int dlg = d.id;
  const int fid = f.id;
  Impl* self = this;
  auto reapply = [self, dlg, fid] {
    Sync s(self->syncing);
    if (Dialog* dd = find_dialog(dlg)) {
      int k = dd->info->index_of(fid);
      if (k >= 0) self->apply(*dd, k);
    }
  };
  switch (f.type) {
    case FLabel:
    case FPicture: {
      auto* l = new QLabel(into);
      l->setTextFormat(Qt::PlainText);
      int align = f.low_style() & resource_dialogs::ss_align;
      l->setAlignment((align == resource_dialogs::ss_centre  ? Qt::AlignHCenter
                       : align == resource_dialogs::ss_right ? Qt::AlignRight
                                                             : Qt::AlignLeft) |
                      Qt::AlignVCenter);
      if (f.type == FPicture) l->setAlignment(Qt::AlignCenter);
      if (f.low_style() & resource_dialogs::ss_sunken)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      const auto& c = f.colour;
      QPalette pal = l->palette();
      if (c[0] < 256) pal.setColor(QPalette::WindowText, QColor(c[0], c[1], c[2]));
      if (c[3] < 256) {
        pal.setColor(QPalette::Window, QColor(c[3], c[4], c[5]));
        l->setAutoFillBackground(true);
      }
      l->setPalette(pal);
      return l;
    }
    case FGroup: {
      auto* g = new QGroupBox(into);
      if ((f.low_style() & resource_dialogs::bs_centre) == resource_dialogs::bs_centre)
        g->setAlignment(Qt::AlignHCenter);
      return g;
    }
    case FString: {
      if (f.multi_line()) {
        auto* e = new QPlainTextEdit(into);
        QObject::connect(e, &QPlainTextEdit::textChanged, [self, e, dlg, fid] {
          if (!self->syncing) user_text(dlg, fid, ss(e->toPlainText()));
        });
        return e;
      }
      auto* e = new QLineEdit(into);
      if (f.max_length > 0) e->setMaxLength(f.max_length);
      QObject::connect(e, &QLineEdit::textEdited,
                       [dlg, fid](const QString& t) { user_text(dlg, fid, ss(t)); });
      return e;
    }
    case FInteger: {
      if (f.spin()) {
        auto* sb = new QSpinBox(into);
        if (f.has_range()) {
          sb->setRange(static_cast<int>(std::max<double>(f.range_min, INT_MIN)),
                       static_cast<int>(std::min<double>(f.range_max, INT_MAX)));
        } else {
          sb->setRange(INT_MIN, INT_MAX);
        }
        QObject::connect(sb, &QSpinBox::valueChanged, [self, dlg, fid](int v) {
          if (!self->syncing) user_text(dlg, fid, std::to_string(v));
        });
        return sb;
      }
      auto* e = new QLineEdit(into);
      if (f.has_range()) {
        auto* val = new QIntValidator(static_cast<int>(std::max<double>(f.range_min, INT_MIN)),
                                      static_cast<int>(std::min<double>(f.range_max, INT_MAX)), e);
        val->setLocale(QLocale::c());
        e->setValidator(val);
      }
      QObject::connect(e, &QLineEdit::textEdited,
                       [dlg, fid](const QString& t) { user_text(dlg, fid, ss(t)); });
      return e;
    }
    case FReal:
    case FDouble: {
      auto* e = new QLineEdit(into);
      if (f.has_range()) {
        auto* val = new QDoubleValidator(f.range_min, f.range_max, -1, e);
        val->setLocale(QLocale::c());
        val->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(val);
      }
      QObject::connect(e, &QLineEdit::textEdited,
                       [dlg, fid](const QString& t) { user_text(dlg, fid, ss(t)); });
      return e;
    }
    case FButton: {
      auto* b = new QPushButton(into);
      if (f.default_button()) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, [self, dlg, fid] {
        if (self->syncing) return;
        if (!user_button(dlg, fid)) return;
        // A push button ends a modal dialog.
        Dialog* dd = find_dialog(dlg);
        QtDialog* qd2 = dd ? self->qt_of(*dd) : nullptr;
        if (qd2 && qd2->window) qd2->window->finish(fid);
      });
      return b;
    }
    case FCheckBox: {
      auto* c = new QCheckBox(into);
      if (f.low_style() & resource_dialogs::bs_lefttext) c->setLayoutDirection(Qt::RightToLeft);
      QObject::connect(c, &QCheckBox::clicked, [self, dlg, fid, reapply](bool on) {
        if (self->syncing) return;
        user_check(dlg, fid, on);
        reapply();
      });
      return c;
    }
    case FRadio: {
      auto* r = new QRadioButton(into);
      // The model keeps the group's choice; the widgets only show it.
      r->setAutoExclusive(false);
      QObject::connect(r, &QRadioButton::clicked, [self, dlg, fid, reapply] {
        if (self->syncing) return;
        user_check(dlg, fid, true);
        reapply();
      });
      return r;
    }
    case FCombo: {
      auto* c = new QComboBox(into);
      c->setEditable(f.editable_combo());
      c->setMaxVisibleItems(12);
      QObject::connect(c, &QComboBox::activated, [self, dlg, fid, reapply](int i) {
        if (self->syncing) return;
        user_choose(dlg, fid, i + 1);
        reapply();
      });
      if (f.editable_combo()) {
        QObject::connect(c, &QComboBox::editTextChanged, [self, dlg, fid](const QString& t) {
          if (!self->syncing) user_text(dlg, fid, ss(t));
        });
      }
      return c;
    }
    case FList: {
      auto* l = new QListWidget(into);
      QObject::connect(l, &QListWidget::currentRowChanged, [self, dlg, fid, reapply](int row) {
        if (self->syncing) return;
        user_choose(dlg, fid, row + 1);
        reapply();
      });
      return l;
    }
    case FTab: {
      auto* t = new QTabWidget(into);
      build_tab(t, f, qd);
      QObject::connect(t, &QTabWidget::currentChanged, [self, t, dlg, fid, reapply](int i) {
        if (self->syncing || i < 0) return;
        int page = t->widget(i)->property(kDialogProperty).toInt();
        user_tab(dlg, fid, page);
        reapply();
      });
      return t;
    }
    case FProgress:
      return new QProgressBar(into);
    case FGrid: {
      auto* t = new QTableWidget(into);
      if (f.row_template) {
        const auto& cols = f.row_template->fields;
        t->setColumnCount(static_cast<int>(cols.size()));
        QStringList heads;
        for (const FieldInfo& c : cols) heads << qs(c.text);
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
      QObject::connect(t, &QTableWidget::itemChanged, [self, t, dlg, fid](QTableWidgetItem* item) {
        if (self->syncing) return;
        int c = item->column(), r = item->row();
        Dialog* dd = find_dialog(dlg);
        FieldValue* v = dd ? dd->field(fid) : nullptr;
        if (!v || !v->info->row_template ||
            c >= static_cast<int>(v->info->row_template->fields.size()))
          return;
        if (v->info->row_template->fields[static_cast<std::size_t>(c)].type == FCheckBox) {
          user_cell_check(dlg, fid, c + 1, r + 1, item->checkState() == Qt::Checked);
        } else {
          user_cell_text(dlg, fid, c + 1, r + 1, ss(item->text()));
        }
        Sync s(self->syncing);
        if (r < v->rows) self->apply_cell(t, *v, c, r);
      });
      return t;
    }
    case FTrackbar: {
      auto* s = new QSlider(f.vertical() ? Qt::Vertical : Qt::Horizontal, into);
      s->setTickPosition(f.vertical() ? QSlider::TicksBothSides : QSlider::TicksBelow);
      if (f.trackbar[3] > 0) s->setTickInterval(f.trackbar[3]);
      if (f.trackbar[4] > 0) s->setSingleStep(f.trackbar[4]);
      if (f.trackbar[5] > 0) s->setPageStep(f.trackbar[5]);
      QObject::connect(s, &QSlider::valueChanged, [self, dlg, fid](int v) {
        if (!self->syncing) user_trackbar(dlg, fid, v);
      });
      return s;
    }
    case FTree: {
      auto* t = new QTreeWidget(into);
      t->setHeaderHidden(true);
      QObject::connect(t, &QTreeWidget::currentItemChanged,
                       [self, dlg, fid](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                         if (!self->syncing && cur)
                           user_tree(dlg, fid, cur->data(0, Qt::UserRole).toInt());
                       });
      return t;
    }
    default:
      return new QWidget(into);
  }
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
    tabs->addTab(page, qs(i < f.page_labels.size() ? f.page_labels[i] : std::string()));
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
    if (item->text() != qs(cell.text)) item->setText(qs(cell.text));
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

void QtDialogs::Impl::apply(Dialog& d, int k) {
  FieldValue& v = d.fields[static_cast<std::size_t>(k)];
  const FieldInfo& f = *v.info;
  QWidget* w = widget_of(d, f.id);
  if (!w) return;
  Sync s(syncing);
  apply_state(w, f, v.state);
  switch (f.type) {
    case FLabel: {
      auto* l = static_cast<QLabel*>(w);
      if (l->text() != shown_text(v.text)) {
        l->setText(shown_text(v.text));
        fit_label_text(l);
      }
      QPalette pal = l->palette();
      if (v.back_colour >= 0) {
        pal.setColor(QPalette::Window, colour_of(v.back_colour));
        l->setAutoFillBackground(true);
      }
      if (v.text_colour >= 0) pal.setColor(QPalette::WindowText, colour_of(v.text_colour));
      l->setPalette(pal);
      break;
    }
    case FPicture: {
      auto* l = static_cast<QLabel*>(w);
      QImage img = v.image ? resource_image(v.image, v.image_kind) : QImage();
      if (img.isNull()) {
        l->clear();
      } else {
        l->setPixmap(QPixmap::fromImage(img));
      }
      break;
    }
    case FGroup:
      static_cast<QGroupBox*>(w)->setTitle(qs(v.text));
      break;
    case FString:
    case FInteger:
    case FReal:
    case FDouble:
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != qs(v.text)) e->setText(qs(v.text));
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->toPlainText() != shown_text(v.text)) p->setPlainText(shown_text(v.text));
      } else if (auto* sb = qobject_cast<QSpinBox*>(w)) {
        int n = 0;
        parse_integer(v.text, n);
        sb->setValue(n);
      }
      break;
    case FButton: {
      auto* b = static_cast<QPushButton*>(w);
      b->setText(qs(v.text));
      QImage img = v.image ? resource_image(v.image, v.image_kind) : QImage();
      b->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
      if (!img.isNull()) b->setIconSize(img.size());
      break;
    }
    case FCheckBox:
    case FRadio: {
      auto* b = static_cast<QAbstractButton*>(w);
      b->setText(qs(v.text));
      b->setChecked(v.checked);
      break;
    }
    case FCombo: {
      auto* c = static_cast<QComboBox*>(w);
      QStringList items;
      for (const auto& i : v.items) items << qs(i);
      QStringList now;
      for (int i = 0; i < c->count(); ++i) now << c->itemText(i);
      if (now != items) {
        c->clear();
        c->addItems(items);
      }
      c->setCurrentIndex(v.selected - 1);
      if (c->isEditable()) c->setEditText(qs(v.text));
      break;
    }
    case FList: {
      auto* l = static_cast<QListWidget*>(w);
      QStringList items;
      for (const auto& i : v.items) items << qs(i);
      QStringList now;
      for (int i = 0; i < l->count(); ++i) now << l->item(i)->text();
      if (now != items) {
        l->clear();
        l->addItems(items);
      }
      l->setCurrentRow(v.selected - 1);
      break;
    }
    case FTab: {
      auto* t = static_cast<QTabWidget*>(w);
      for (int i = 0; i < t->count(); ++i) {
        int pid = t->widget(i)->property(kDialogProperty).toInt();
        auto st = v.page_states.find(pid);
        t->setTabEnabled(i, st == v.page_states.end() || st->second != 0);
        if (pid == v.page) t->setCurrentIndex(i);
      }
      break;
    }
    case FProgress: {
      auto* p = static_cast<QProgressBar*>(w);
      p->setRange(std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
      p->setValue(v.position);
      break;
    }
    case FTrackbar: {
      auto* sl = static_cast<QSlider*>(w);
      sl->setRange(std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
      sl->setValue(v.position);
      break;
    }
    case FGrid: {
      auto* t = static_cast<QTableWidget*>(w);
      if (!f.row_template) break;
      int old = t->rowCount();
      if (old != v.rows) t->setRowCount(v.rows);
      for (int r = 0; r < v.rows; ++r) {
        QTableWidgetItem* h = t->verticalHeaderItem(r);
        QString label = qs(v.row_labels[static_cast<std::size_t>(r)]);
        if (!h) {
          t->setVerticalHeaderItem(r, new QTableWidgetItem(label));
        } else if (h->text() != label) {
          h->setText(label);
        }
      }
      // Cells are shown as they are put; rows added here start empty.
      for (int r = old; r < v.rows; ++r)
        for (int c = 0; c < t->columnCount(); ++c) apply_cell(t, v, c, r);
      break;
    }
    case FTree: {
      auto* t = static_cast<QTreeWidget*>(w);
      t->clear();
      std::map<int, QTreeWidgetItem*> by_id;
      for (const TreeItem& i : v.tree) {
        auto p = by_id.find(i.parent);
        auto* item = p == by_id.end() ? new QTreeWidgetItem(t) : new QTreeWidgetItem(p->second);
        item->setText(0, qs(i.text));
        item->setData(0, Qt::UserRole, i.id);
        by_id[i.id] = item;
        if (i.id == v.tree_selected) t->setCurrentItem(item);
      }
      t->expandAll();
      break;
    }
    default:
      break;
  }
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
  qd.window->setWindowTitle(qs(d.info->title));
  if (!d.info->closable())
    qd.window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  qd.units = units_of(qd.window);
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
  QStringList parts = qs(filter).split('|');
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

}  // namespace

bool QtDialogs::select_file(const FileRequest& req, std::string& result) {
  QFileDialog dlg(impl_->parent ? impl_->parent() : nullptr, qs(req.title));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  QStringList filters = name_filters(req.filter);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (req.flags & 1) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!(req.flags & 32)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dlg.setFileMode(req.flags & 16 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  QString name = qs(req.name);
  int slash = static_cast<int>(name.lastIndexOf('/'));
  dlg.setDirectory(slash >= 0 ? name.left(std::max(slash, 1)) : QDir::currentPath());
  QString base = slash >= 0 ? name.mid(slash + 1) : name;
  if (!base.trimmed().isEmpty()) dlg.selectFile(base);
  if (dlg.exec() != QDialog::Accepted) return false;
  QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return false;
  if (files.size() == 1) {
    result = ss(files.front());
    return true;
  }
  result = ss(QFileInfo(files.front()).absolutePath());
  for (const QString& f : files) {
    result += '\0';
    result += ss(QFileInfo(f).fileName());
  }
  return true;
}

bool QtDialogs::select_dir(int flags, const std::string& title, std::string& dir) {
  QString start = dir.empty() ? QDir::currentPath() : qs(dir);
  QString got = QFileDialog::getExistingDirectory(
      impl_->parent ? impl_->parent() : nullptr, qs(title), start,
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (got.isEmpty()) return false;
  dir = ss(got);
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
