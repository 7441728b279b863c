// Dialogs: what the resource table says of each, loading, showing,
// selecting and unloading, and what the user does to them.

#include <algorithm>
#include <charconv>
#include <cmath>

// Before any Qt header: Qt defines "emit" as a macro.
#include "utilities/fortran_io.h"

#include "resources/resource_dialog_access.h"
#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace ui {

namespace detail {

namespace rd = resource_dialogs;

// Keeps the loaded dialogs and the cached resource table descriptions in one shared model that
// everything below works on. dialog_info reads a description once, load_one builds the live field
// values from it, and the wdialog calls load, show, select and unload the result. The user_
// functions take the opposite path: they check that a field accepts input, store the change, and
// then tell the front, the dialog's own rule or the message queue as each case needs. A dialog
// must be loaded before it can be selected or shown, and field values point into the cached
// descriptions, so the cache must outlive them.
DialogModel& dialog_model() {
  static DialogModel d;
  return d;
}

// Drops loaded dialogs and cached descriptions together, so no field value is left pointing at a
// description that is gone. Unlike unload, it makes no call to the front.
void reset_dialogs() { dialog_model() = DialogModel{}; }

// Returns null for a dialog that is not loaded. The pointer refers to the entry in the model, so
// it must not be used after that dialog is unloaded.
Dialog* find_dialog(int id) {
  auto& l = dialog_model().loaded;
  auto it = l.find(id);
  return it == l.end() ? nullptr : &it->second;
}

// A maximum length of zero or less means no limit.
std::string FieldInfo::kept(const std::string& text) const {
  if (holds_name || max_length <= 0) return text;
  return text_model::cut(text, static_cast<std::size_t>(max_length));
}

// Gives a position in `fields`, not an identifier; -1 when the field is missing, and the first
// match if an identifier occurs twice.
int DialogInfo::index_of(int field) const {
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (fields[k].id == field) return static_cast<int>(k);
  return -1;
}

// Relies on the live values standing in the same order as the described fields, which load_one
// sets up. The two lists must never be reordered separately.
FieldValue* Dialog::field(int id) {
  int k = info ? info->index_of(id) : -1;
  return k < 0 ? nullptr : &fields[static_cast<std::size_t>(k)];
}

// A group is a run of adjacent radio buttons, and StyleGroup marks the first button of a new one.
// With radio buttons at positions 4 to 7 and StyleGroup on 4 and 7, k = 6 walks back to 4 and
// collects 4, 5, 6. A position out of range or of another type gives an empty list.
std::vector<int> radio_group(const DialogInfo& info, int k) {
  std::vector<int> out;
  const auto& f = info.fields;
  if (k < 0 || k >= static_cast<int>(f.size()) || f[k].type != FRadio) return out;
  int first = k;
  while (first > 0 && f[first - 1].type == FRadio && !(f[first].style & StyleGroup)) --first;
  for (int i = first; i < static_cast<int>(f.size()) && f[i].type == FRadio; ++i) {
    if (i > first && (f[i].style & StyleGroup)) break;
    out.push_back(i);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Numbers shown in fields

std::string real_text(double value, const std::string& format, bool single) {
  if (!format.empty()) {
    const fortran_io::format fmt(format);
    if (fmt.ok()) {
      // The format pads to its field width, so the leading blanks are removed; a result that is
      // all blanks becomes empty text.
      std::string s = fortran_io::write_fixed(fmt, value);
      std::size_t b = s.find_first_not_of(' ');
      return b == std::string::npos ? std::string() : s.substr(b);
    }
  }
  char buf[64];
  // Without a usable format, the shortest text that reads back to the same value is used. A single
  // value must be narrowed first: 0.1f held as a double would otherwise show as
  // 0.10000000149011612 instead of 0.1.
  auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value))
                  : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// Writes `value` only when the text yields exactly one number; on failure the caller's value is
// untouched.
bool parse_real(const std::string& text, double& value) {
  double v = 0.0;
  auto r = fortran_io::read_list(text, v);
  if (!r.ok() || r.count != 1) return false;
  value = v;
  return true;
}

bool parse_integer(const std::string& text, int& value) {
  int v = 0;
  auto r = fortran_io::read_list(text, v);
  if (!r.ok() || r.count != 1) return false;
  value = v;
  return true;
}

// ---------------------------------------------------------------------------
// What the resource table says

namespace {

// The text of a buffer from 0-based `offset` up to the next NUL.
std::string text_at(const std::string& buf, int offset) {
  // An offset outside the buffer gives empty text, so a bad table offset cannot read past the end.
  // In "ab", NUL, "cd", offset 3 gives "cd", which has no closing NUL and so runs to the end of
  // the buffer.
  if (offset < 0 || offset >= static_cast<int>(buf.size())) return {};
  std::size_t end = buf.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string::npos) end = buf.size();
  return buf.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

std::string buffer(int size) {
  return std::string(static_cast<std::size_t>(std::max(size, 0)), ' ');
}

// Needs f.id and f.type already set, since the type decides which attributes are asked for.
// Variable-sized data is fetched in two steps: a check call gives the sizes, then a load call
// fills buffers made to those sizes.
void read_attributes(int id, FieldInfo& f) {
  rd::yyrcfieldshortcut(id, f.id, f.shortcut);
  auto& c = f.colour;
  rd::yyrcfieldcolour(id, f.id, c[0], c[1], c[2], c[3], c[4], c[5]);
  switch (f.type) {
    case FString: {
      rd::yyrcfieldlength(id, f.id, f.max_length);
      int name = 0;
      rd::yyrcfieldname(id, f.id, name);
      f.holds_name = name != 0;
      break;
    }
    case FInteger:
    case FReal:
    case FDouble:
      rd::yyrcfieldrange(id, f.id, f.range_min, f.range_max);
      if (f.type != FInteger) {
        int size = 0;
        rd::yyrcfieldformatcheck(id, f.id, size);
        if (size > 0) {
          std::string fmt = buffer(size);
          rd::yyrcfieldformatload(id, f.id, fmt);
          f.format = string_utilities::rtrim(text_at(fmt, 0));
        }
      }
      break;
    case FCheckBox:
    case FRadio: {
      int checked = 0;
      rd::yyrcfieldcheckbox(id, f.id, checked);
      f.checked = checked != 0;
      break;
    }
    case FCombo:
    case FList: {
      if (f.type == FCombo) rd::yyrcfieldlength(id, f.id, f.max_length);
      int count = -1, size = 0;
      rd::yyrcfieldmenucheck(id, f.id, count, size);
      if (count >= 0) {
        // At least one offset is allocated even for an empty menu, so the load call never gets an
        // empty vector.
        std::vector<int> offsets(static_cast<std::size_t>(std::max(count, 1)), 0);
        std::string text = buffer(size);
        rd::yyrcfieldmenuload(id, f.id, f.initial_item, offsets, text);
        for (int i = 0; i < count; ++i) f.items.push_back(text_at(text, offsets[i]));
      }
      break;
    }
    case FTab: {
      int count = -1, size = 0;
      rd::yyrcfieldtabcheck(id, f.id, count, size);
      if (count > 0) {
        std::vector<int> pages(static_cast<std::size_t>(count), 0), offsets(pages.size(), 0);
        std::string text = buffer(size);
        rd::yyrcfieldtabload(id, f.id, f.initial_page, pages, offsets, text);
        for (int i = 0; i < count; ++i) {
          f.pages.push_back(pages[i]);
          f.page_labels.push_back(text_at(text, offsets[i]));
        }
      }
      break;
    }
    case FGrid: {
      int columns = -1, size = 0;
      rd::yyrcfieldgridcheck(id, f.id, columns, f.grid_max_rows, f.grid_row_dialog,
                             f.grid_label_width, size);
      if (columns < 0) break;
      f.grid_max_rows = std::max(f.grid_max_rows, 0);
      // Points into the description cache rather than at a copy. This call can come back through
      // read_info for the template's own fields.
      f.row_template = &dialog_info(f.grid_row_dialog);
      if (size > 0) {
        // Offsets not written keep the mark, so the labels are counted.
        std::vector<int> offsets(static_cast<std::size_t>(std::max(f.grid_max_rows, 1)), -2);
        std::string text = buffer(size);
        rd::yyrcfieldgridload(id, f.id, offsets, text);
        for (int off : offsets) {
          if (off == -2) break;
          f.row_labels.push_back(text_at(text, off));
        }
      }
      break;
    }
    case FTrackbar:
      rd::yyrcfieldtrackbar(id, f.id, f.trackbar);
      break;
    case FProgress:
      rd::yyrcfieldprogressbar(id, f.id, f.progress[0], f.progress[1], f.progress[2]);
      break;
    case FTree: {
      int second = 0;
      rd::yyrcfieldtreeview(id, f.id, f.tree_menu, second);
      break;
    }
    default:
      break;
  }
}

DialogInfo read_info(int id) {
  DialogInfo d;
  d.id = id;
  int count = -1, title_size = -1;
  // The counts start at -1, and a negative field count afterwards means the table holds no such
  // dialog; `found` is then not set.
  rd::yyrcdialogcheck(id, count, title_size);
  if (count < 0) return d;
  d.found = true;
  int text_size = 0;
  std::string title = buffer(title_size);
  rd::yyrcdialogload(id, d.width, d.height, d.style, d.style2, d.resize_field, text_size, title);
  d.title = string_utilities::rtrim(text_at(title, 0));
  if (count == 0) return d;
  std::size_t n = static_cast<std::size_t>(count);
  std::vector<int> ids(n), types(n), x(n), y(n), w(n), h(n), styles(n), reserved(n), options(n),
      offsets(n);
  std::string text = buffer(text_size);
  rd::yyrcfieldload(id, ids, types, x, y, w, h, styles, reserved, options, offsets, text);
  for (std::size_t k = 0; k < n; ++k) {
    FieldInfo f;
    f.id = ids[k];
    f.type = types[k];
    f.x = x[k];
    f.y = y[k];
    f.width = w[k];
    f.height = h[k];
    f.style = styles[k];
    f.options = options[k];
    f.text = text_at(text, offsets[k]);
    d.fields.push_back(std::move(f));
  }
  for (FieldInfo& f : d.fields) read_attributes(id, f);
  return d;
}

}  // namespace

// Reads the table on the first request only; later calls return the cached entry. An identifier
// the table lacks is cached too, so callers must test `found`.
const DialogInfo& dialog_info(int id) {
  auto& infos = dialog_model().infos;
  auto it = infos.find(id);
  if (it != infos.end()) return it->second;
  // Guards a row template that names its own dialog.
  infos[id].id = id;
  DialogInfo s = read_info(id);
  // Assigns into the placeholder entry instead of replacing it, so a row template pointer taken
  // during the read refers to the finished description.
  return infos[id] = std::move(s);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

void init_field(FieldValue& v, const FieldInfo& f) {
  v = FieldValue{};
  // Ties the value to the cached description, so `f` must be the cache's own field and not a
  // temporary copy.
  v.info = &f;
  v.state = f.greyed() ? 0 : 1;
  v.text = f.text;
  v.checked = f.checked;
  v.items = f.items;
  // Turns the table's 0-based item into the 1-based selection, where 0 means none. With three
  // items, initial item 0 becomes 1, while 3 or -1 becomes 0.
  v.selected = f.initial_item >= 0 && f.initial_item < static_cast<int>(f.items.size())
                   ? f.initial_item + 1
                   : 0;
  v.format = f.format;
  if (f.type == FTrackbar) {
    v.position = f.trackbar[0];
    v.minimum = f.trackbar[1];
    v.maximum = f.trackbar[2];
  }
  if (f.type == FProgress) {
    v.position = f.progress[0];
    v.minimum = f.progress[1];
    v.maximum = f.progress[2];
  }
  if (f.type == FTab) {
    v.page = f.initial_page;
    for (int p : f.pages) v.page_states[p] = 1;
  }
  if (f.type == FGrid && f.row_template) {
    v.rows = f.grid_max_rows;
    v.row_labels = f.row_labels;
    // Makes one label per row: missing labels become empty and surplus ones are dropped. The cells
    // below get one column for each field of the row template.
    v.row_labels.resize(static_cast<std::size_t>(v.rows));
    v.cells.assign(static_cast<std::size_t>(v.rows),
                   std::vector<GridCell>(f.row_template->fields.size()));
  }
}

void load_one(int id, int owner) {
  auto& dm = dialog_model();
  const DialogInfo& info = dialog_info(id);
  Dialog& d = dm.loaded[id];
  d = Dialog{};
  d.id = id;
  d.info = &info;
  d.owner = owner;
  d.fields.resize(info.fields.size());
  for (std::size_t k = 0; k < info.fields.size(); ++k) init_field(d.fields[k], info.fields[k]);
  for (const FieldInfo& f : info.fields)
    if (f.type == FTab)
      for (int p : f.pages)
        if (p != id && dialog_info(p).found) load_one(p, owner ? owner : id);
}

// The page dialogs loaded with dialog `id`.
std::vector<int> pages_of(int id) {
  // Collects the identifiers first, so that unload can erase the pages without disturbing a loop
  // over the same container.
  std::vector<int> out;
  for (auto& [pid, d] : dialog_model().loaded)
    if (d.owner == id) out.push_back(pid);
  return out;
}

void unload(int id) {
  auto& dm = dialog_model();
  Dialog* d = find_dialog(id);
  if (!d) return;
  // Only a dialog without an owner is reported to the front, and before anything is erased, so the
  // front can still look at its fields and pages.
  if (d->owner == 0) {
    d->shown = false;
    model().front->dialog_unloaded(*d);
  }
  for (int p : pages_of(id)) dm.loaded.erase(p);
  dm.loaded.erase(id);
  // The current dialog may have been one of the pages just erased, so it is checked as well as
  // `id` itself.
  if (dm.current == id || !find_dialog(dm.current)) dm.current = 0;
}

}  // namespace

// Falls back to button 1 when no field is marked as the default.
int default_button(const Dialog& d) {
  for (const FieldInfo& f : d.info->fields)
    if (f.default_button()) return f.id;
  return 1;
}

// The base front does not wait for a user: it answers at once with the default button, so a modal
// show returns immediately.
int Front::dialog_modal(Dialog& d) { return default_button(d); }

// Finds the field's position from its address, so `v` must be an element of d.fields; a copy would
// give a meaningless index.
void changed(Dialog& d, const FieldValue& v) {
  int k = static_cast<int>(&v - d.fields.data());
  model().front->dialog_field_changed(d, k);
}

// ---------------------------------------------------------------------------
// The user's actions

namespace {

struct Target {
  Dialog* dialog = nullptr;
  FieldValue* value = nullptr;
};

// The field the user acts on: it must exist and take input.
Target user_target(int dialog, int field, int type1, int type2 = 0) {
  Dialog* d = find_dialog(dialog);
  if (!d) return {};
  FieldValue* v = d->field(field);
  // State 1 is the only one that takes input, so greyed (0) and read-only (2) fields are refused.
  // Both pointers are set together or not at all, which is why callers test `dialog` alone.
  if (!v || v->state != 1) return {};
  int t = v->info->type;
  if (t != type1 && t != type2) return {};
  return {d, v};
}

void post_dialog(int type, const Dialog& d, int value1, int value2) {
  KitMessage m;
  // For a field on page 20 of dialog 10, win is 10 and extra2 is 20; for a field directly on
  // dialog 10, both are 10.
  m.win = d.top();
  m.value1 = value1;
  m.value2 = value2;
  m.extra2 = d.id;
  post(type, m);
}

void notify(Target t) { changed(*t.dialog, *t.value); }

// Lets the dialog's own rule answer the user's change of `field`, with the
// dialog current; the current dialog is put back afterwards.
void answer_user(Dialog& d, int field) {
  // The rule belongs to the outermost dialog, even when the field is on a page. The page is made
  // current for the call so that the rule's field operations reach its fields.
  Dialog* top = find_dialog(d.top());
  if (!top || !top->user_changed) return;
  auto& dm = dialog_model();
  const int before = dm.current;
  dm.current = d.id;
  top->user_changed(field);
  // The rule may have unloaded the earlier dialog, so it becomes current again only if it is still
  // loaded.
  if (find_dialog(before)) dm.current = before;
}

}  // namespace

// Tries the types in pairs because user_target accepts two at a time. Text changes reach the
// dialog's rule but post no FieldChanged message.
void user_text(int dialog, int field, const std::string& text) {
  Target t = user_target(dialog, field, FString, FInteger);
  if (!t.dialog) t = user_target(dialog, field, FReal, FDouble);
  if (!t.dialog) t = user_target(dialog, field, FCombo);
  if (!t.dialog) return;
  const FieldInfo& f = *t.value->info;
  if (f.type == FCombo && !f.editable_combo()) return;
  t.value->text = f.kept(text);
  answer_user(*t.dialog, field);
}

void user_check(int dialog, int field, bool on) {
  Target t = user_target(dialog, field, FCheckBox, FRadio);
  if (!t.dialog) return;
  if (t.value->info->type == FRadio) {
    // A radio button can't be switched off by clicking it, and clicking the one already on changes
    // nothing, so neither is reported.
    if (!on || t.value->checked) return;
    const DialogInfo& info = *t.dialog->info;
    for (int k : radio_group(info, info.index_of(field))) {
      FieldValue& r = t.dialog->fields[static_cast<std::size_t>(k)];
      bool want = r.info->id == field;
      // Reports only the buttons whose state flips. With 101 on in a group of 101, 102 and 103,
      // choosing 103 clears 101 and sets 103, giving two reports to the front but a single
      // message, for 103.
      if (r.checked != want) {
        r.checked = want;
        changed(*t.dialog, r);
      }
    }
  } else {
    if (t.value->checked == on) return;
    t.value->checked = on;
    notify(t);
  }
  answer_user(*t.dialog, field);
  post_dialog(FieldChanged, *t.dialog, field, field);
}

void user_choose(int dialog, int field, int item) {
  Target t = user_target(dialog, field, FCombo, FList);
  // Items are 1-based and 0 clears the choice, so the upper bound is the item count itself.
  // Choosing the same item again is still reported.
  if (!t.dialog || item < 0 || item > static_cast<int>(t.value->items.size())) return;
  t.value->selected = item;
  if (t.value->info->editable_combo() && item > 0)
    t.value->text = t.value->items[static_cast<std::size_t>(item - 1)];
  notify(t);
  answer_user(*t.dialog, field);
  post_dialog(FieldChanged, *t.dialog, field, field);
}

void user_trackbar(int dialog, int field, int position) {
  Target t = user_target(dialog, field, FTrackbar);
  if (!t.dialog) return;
  // The bounds are put in order first because std::clamp requires the lower one first. A bar with
  // minimum 100 and maximum 0 that is moved to 120 stops at 100.
  position = std::clamp(position, std::min(t.value->minimum, t.value->maximum),
                        std::max(t.value->minimum, t.value->maximum));
  if (t.value->position == position) return;
  t.value->position = position;
  notify(t);
  post_dialog(FieldChanged, *t.dialog, field, field);
}

void user_tab(int dialog, int field, int page) {
  Target t = user_target(dialog, field, FTab);
  if (!t.dialog) return;
  auto st = t.value->page_states.find(page);
  // Refuses a page that isn't in this tab field, one whose tab is greyed, and the page already
  // showing.
  if (st == t.value->page_states.end() || st->second == 0 || t.value->page == page) return;
  t.value->page = page;
  notify(t);
  post_dialog(FieldChanged, *t.dialog, field, field);
}

namespace {

// Accepts an empty target and returns null, so callers can pass user_target's result unchecked.
// Both the cell's own state and the column's attributes in the row template must allow input.
GridCell* user_cell(Target t, int column, int row) {
  if (!t.dialog) return nullptr;
  FieldValue& v = *t.value;
  if (row < 1 || row > v.rows || column < 1) return nullptr;
  auto& r = v.cells[static_cast<std::size_t>(row - 1)];
  if (column > static_cast<int>(r.size())) return nullptr;
  GridCell& c = r[static_cast<std::size_t>(column - 1)];
  const FieldInfo& col = v.info->row_template->fields[static_cast<std::size_t>(column - 1)];
  if (c.state != 1 || col.read_only() || col.greyed()) return nullptr;
  return &c;
}

}  // namespace

void user_cell_text(int dialog, int field, int column, int row, const std::string& text) {
  Target t = user_target(dialog, field, FGrid);
  if (GridCell* c = user_cell(t, column, row)) c->text = text;
}

void user_cell_check(int dialog, int field, int column, int row, bool on) {
  Target t = user_target(dialog, field, FGrid);
  if (GridCell* c = user_cell(t, column, row)) c->checked = on;
}

// Selects an item only if the tree holds it; an unknown identifier leaves the selection as it was.
void user_tree(int dialog, int field, int item) {
  Target t = user_target(dialog, field, FTree);
  if (!t.dialog) return;
  for (const TreeItem& i : t.value->tree)
    if (i.id == item) t.value->tree_selected = item;
}

void user_focus(int dialog, int left, int entered) {
  Dialog* d = find_dialog(dialog);
  // Equal identifiers are dropped because a FieldChanged message with two equal values means that
  // a field's value changed, not that the focus moved.
  if (!d || !d->field(left) || left == entered) return;
  post_dialog(FieldChanged, *d, left, entered);
}

// Returns true only when the button ends a modal dialog, leaving the front to end its wait with
// that button. For other dialogs the press becomes a message and the dialog stays up.
bool user_button(int dialog, int field) {
  Dialog* d = find_dialog(dialog);
  if (!d) return false;
  FieldValue* v = d->field(field);
  if (!v || v->state != 1 || v->info->type != FButton) return false;
  Dialog* top = find_dialog(d->top());
  if (!top || !top->shown) return false;
  if (top->show_type == Modal) return true;
  post_dialog(PushButtonMsg, *d, field, 0);
  return false;
}

// Only posts a request; the dialog stays shown until the program hides or unloads it. Modal
// dialogs are left out, as they end through dialog_modal's return value.
void user_close(int dialog) {
  Dialog* d = find_dialog(dialog);
  if (d && d->owner) d = find_dialog(d->owner);
  if (!d || !d->shown || d->show_type == Modal) return;
  KitMessage m;
  m.win = d->id;
  post(CloseRequest, m);
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Loading, showing, selecting

void wdialogload(int id) {
  auto& dm = dialog_model();
  // Unloading first discards the old field values and pages, so a reload starts again from the
  // table.
  if (find_dialog(id)) unload(id);
  if (!dialog_info(id).found) return;
  load_one(id, 0);
  dm.current = id;
  model().front->dialog_loaded(dm.loaded[id]);
}

void wdialogshow(int x, int y, int focus, int type) {
  auto& dm = dialog_model();
  Dialog* d = find_dialog(dm.current);
  if (!d) return;
  // A page can be current but is not shown by itself, so its owner is shown instead.
  if (d->owner) d = find_dialog(d->owner);
  if (type != Modal && type != Modeless && type != SemiModeless) type = Modal;
  d->x = x;
  d->y = y;
  d->focus = focus;
  d->show_type = type;
  // Set before the front is called, because user_button ignores presses on a dialog that is not
  // marked as shown.
  d->shown = true;
  if (type != Modal) {
    model().front->dialog_shown(*d);
    return;
  }
  // The identifier is copied because the dialog may be unloaded while the modal call runs, leaving
  // `d` invalid. It is looked up again afterwards, and made current only if it is still loaded.
  int id = d->id;
  int button = model().front->dialog_modal(*d);
  dm.exit_button = button;
  model().last_exit_button = button;
  if (Dialog* after = find_dialog(id)) {
    after->shown = false;
    dm.current = id;
  }
}

void wdialogselect(int id) {
  if (find_dialog(id)) dialog_model().current = id;
}

void wdialogunload() {
  Dialog* d = find_dialog(dialog_model().current);
  if (!d) return;
  // With a page current, the whole dialog that owns it is unloaded, not the page alone.
  unload(d->top());
}

void wdialoghide() {
  Dialog* d = find_dialog(dialog_model().current);
  if (d && d->owner) d = find_dialog(d->owner);
  if (!d || !d->shown) return;
  d->shown = false;
  model().front->dialog_hidden(*d);
}

bool dialog_loaded(int id) { return find_dialog(id) != nullptr; }

int dialog_current() { return dialog_model().current; }

// Answers for `id`, whichever dialog is current. A page gives its owner's state, even when another
// tab is in front.
bool dialog_shown(int id) {
  Dialog* d = find_dialog(id);
  if (d && d->owner) d = find_dialog(d->owner);
  return d && d->shown;
}

}  // namespace ui
