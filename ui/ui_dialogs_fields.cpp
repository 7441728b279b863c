// The field operations of the current dialog: texts, numbers, boxes, item
// lists, track and progress bars, states, colours, images, tabs, tree views
// and grids.

#include <algorithm>

#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"

namespace ui {

using namespace detail;

namespace {

// Ties a field's run-time value to the dialog that holds it. Both pointers stay null when the
// lookup fails, and info(), type() and done() dereference them unchecked, so test the Access
// first. A setter calls done() last, once the value is in its new state, because that call is what
// tells the front.
struct Access {
  Dialog* dialog = nullptr;
  FieldValue* value = nullptr;
  explicit operator bool() const { return value != nullptr; }
  const FieldInfo& info() const { return *value->info; }
  int type() const { return value->info->type; }
  void done() const { changed(*dialog, *value); }
};

// Field `field` of the current dialog when its type is one of `types`
// (any type when empty).
Access field_of(int field, std::initializer_list<int> types = {}) {
  // The current dialog is looked up anew on each call, so an operation acts on whichever dialog is
  // current at that moment. With none loaded under that number the result is empty, which makes
  // setters do nothing and getters give their default.
  Dialog* d = find_dialog(dialog_model().current);
  if (!d) return {};
  FieldValue* v = d->field(field);
  if (!v) return {};
  if (types.size() && std::find(types.begin(), types.end(), v->info->type) == types.end())
    return {};
  return {d, v};
}

// The range test relies on the codes of the string, integer, real and double fields being
// consecutive (4 to 7).
bool has_caption(int type) {
  return type == FLabel || type == FGroup || type == FButton || type == FCheckBox ||
         type == FRadio || (type >= FString && type <= FDouble) || type == FCombo;
}

// Only a spin box with a range is limited. The has_range test must come first, since std::clamp is
// undefined when the low limit exceeds the high one, and that is how a field without a range is
// marked (1 and -1).
int clamp_spin(const FieldInfo& f, int value) {
  if (!f.spin() || !f.has_range()) return value;
  double v = std::clamp(static_cast<double>(value), f.range_min, f.range_max);
  return static_cast<int>(v);
}

void put_real(int field, double value, const std::string& format, bool single) {
  Access a = field_of(field, {FReal, FDouble});
  if (!a) return;
  // A format given here replaces the field's stored one and stays. After a put with "(F10.2)", a
  // later put with an empty format still uses "(F10.2)".
  if (!format.empty()) a.value->format = format;
  a.value->text = real_text(value, a.value->format, single);
  a.done();
}

double get_real(int field) {
  Access a = field_of(field, {FReal, FDouble});
  double v = 0.0;
  if (a) parse_real(a.value->text, v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts and numbers

void wdialogputstring(int field, const std::string& text) {
  Access a = field_of(field);
  if (!a || !has_caption(a.type())) return;
  // A combo box that is not editable shows one of its items, so its text follows the selection and
  // cannot be put directly.
  if (a.type() == FCombo && !a.info().editable_combo()) return;
  a.value->text = a.info().kept(text);
  a.done();
}

void wdialoggetstring(int field, std::string& text) {
  // Cleared before the lookup, so that an absent field, a type without text or a list with nothing
  // selected gives an empty string.
  text.clear();
  Access a = field_of(field);
  if (!a) return;
  FieldValue& v = *a.value;
  // Here the text is the selected item. The selection counts from 1, so 3 reads items[2], and 0
  // must not be used as an index. An editable combo box goes on to the caption case below, as its
  // text may match no item.
  if ((a.type() == FCombo && !a.info().editable_combo()) || a.type() == FList) {
    if (v.selected > 0) text = v.items[static_cast<std::size_t>(v.selected - 1)];
    return;
  }
  if (has_caption(a.type())) text = v.text;
}

void wdialogputinteger(int field, int value) {
  Access a = field_of(field, {FInteger});
  if (!a) return;
  // With a spin range of 1 to 10, a put of 25 stores "10"; an integer field that is no spin box
  // stores "25".
  a.value->text = std::to_string(clamp_spin(a.info(), value));
  a.done();
}

void wdialoggetinteger(int field, int& value) {
  // An absent field or one of another type gives 0 as it stands, without the clamping to a range
  // done further down.
  value = 0;
  Access a = field_of(field, {FInteger});
  if (!a) return;
  parse_integer(a.value->text, value);
  // A spin box never shows a value outside its range.
  value = clamp_spin(a.info(), value);
}

// The float widens to double on the way, so the last argument tells real_text that the value began
// in single precision.
void wdialogputreal(int field, float value, const std::string& format) {
  put_real(field, value, format, true);
}

void wdialoggetreal(int field, float& value) { value = static_cast<float>(get_real(field)); }

void wdialogputdouble(int field, double value, const std::string& format) {
  put_real(field, value, format, false);
}

void wdialoggetdouble(int field, double& value) { value = get_real(field); }

// ---------------------------------------------------------------------------
// Boxes and lists

void wdialogputcheckbox(int field, int checked) {
  Access a = field_of(field, {FCheckBox});
  if (!a) return;
  a.value->checked = checked != 0;
  a.done();
}

void wdialoggetcheckbox(int field, int& checked) {
  Access a = field_of(field, {FCheckBox});
  checked = a && a.value->checked ? 1 : 0;
}

// Checks this button and unchecks the rest of its group. The front is told of each button in the
// group, not just the one named.
void wdialogputradiobutton(int field) {
  Access a = field_of(field, {FRadio});
  if (!a) return;
  const DialogInfo& info = *a.dialog->info;
  // radio_group works with positions in the table's field list. The dialog's values are kept in
  // the same order, so one index serves both.
  for (int k : radio_group(info, info.index_of(field))) {
    FieldValue& r = a.dialog->fields[static_cast<std::size_t>(k)];
    r.checked = r.info->id == field;
    changed(*a.dialog, r);
  }
}

// Gives the 1-based place of the checked button within its group, or 0 when none is checked.
// `field` may be any button of the group: with buttons 20, 21 and 22 and 21 checked, asking for 20
// gives 2.
void wdialoggetradiobutton(int field, int& index) {
  index = 0;
  Access a = field_of(field, {FRadio});
  if (!a) return;
  const DialogInfo& info = *a.dialog->info;
  auto group = radio_group(info, info.index_of(field));
  for (std::size_t i = 0; i < group.size(); ++i)
    if (a.dialog->fields[static_cast<std::size_t>(group[i])].checked)
      index = static_cast<int>(i) + 1;
}

void wdialogputmenu1(int field, const std::vector<std::string>& options, int count, int selected) {
  Access a = field_of(field, {FCombo, FList});
  if (!a) return;
  FieldValue& v = *a.value;
  // The count is limited to the options really passed, and the selection is then tested against
  // the limited count. With three options, a count of 5 and a selection of 4, three items are kept
  // and nothing is selected.
  count = std::clamp(count, 0, static_cast<int>(options.size()));
  v.items.clear();
  for (int i = 0; i < count; ++i)
    v.items.push_back(string_utilities::rtrim(options[static_cast<std::size_t>(i)]));
  v.selected = selected >= 1 && selected <= count ? selected : 0;
  // An editable combo box holds its text apart from its items, so the text is set to match the new
  // selection; otherwise it would still show an entry of the old list.
  if (a.info().editable_combo())
    v.text = v.selected ? v.items[static_cast<std::size_t>(v.selected - 1)] : "";
  a.done();
}

void wdialoggetmenu1(int field, int& selected) {
  Access a = field_of(field, {FCombo, FList});
  selected = a ? a.value->selected : 0;
}

std::vector<std::string> dialog_menu_items(int field) {
  Access a = field_of(field, {FCombo, FList});
  return a ? a.value->items : std::vector<std::string>{};
}

// Empties a combo box, list box or tree. The selection goes together with the items, because
// wdialoggetstring uses it as an index into them without checking the size. Parts that the field's
// type does not use are already empty, so one body serves the three types.
void wdialogclearfield(int field) {
  Access a = field_of(field, {FCombo, FList, FTree});
  if (!a) return;
  a.value->items.clear();
  a.value->selected = 0;
  a.value->tree.clear();
  a.value->tree_selected = 0;
  if (a.type() == FCombo) a.value->text.clear();
  a.done();
}

// ---------------------------------------------------------------------------
// Track bars and progress bars

void wdialogputtrackbar(int field, int position) {
  Access a = field_of(field, {FTrackbar});
  if (!a) return;
  FieldValue& v = *a.value;
  // The minimum may be larger than the maximum, while std::clamp needs its limits in order. With
  // minimum 100 and maximum 0, position 120 becomes 100.
  v.position = std::clamp(position, std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
  a.done();
}

void wdialoggettrackbar(int field, int& position) {
  Access a = field_of(field, {FTrackbar});
  position = a ? a.value->position : 0;
}

void wdialogputprogressbar(int field, int position) {
  Access a = field_of(field, {FProgress});
  if (!a) return;
  FieldValue& v = *a.value;
  v.position = std::clamp(position, std::min(v.minimum, v.maximum), std::max(v.minimum, v.maximum));
  a.done();
}

void wdialograngeprogressbar(int field, int minimum, int maximum) {
  Access a = field_of(field, {FProgress});
  if (!a) return;
  FieldValue& v = *a.value;
  v.minimum = minimum;
  v.maximum = maximum;
  // The old position may lie outside the new range, so it is pulled in: 80 becomes 50 when the
  // range changes to 0 to 50.
  v.position = std::clamp(v.position, std::min(minimum, maximum), std::max(minimum, maximum));
  a.done();
}

// ---------------------------------------------------------------------------
// States, colours, images, tabs

void wdialogfieldstate(int field, int state) {
  Access a = field_of(field);
  // Any type of field has a state, but a value outside 0 to 2 is ignored and the old state stays.
  if (!a || state < 0 || state > 2) return;
  a.value->state = state;
  a.done();
}

int dialog_field_state(int field) {
  Access a = field_of(field);
  // -1 marks an absent field, since 0 already means greyed.
  return a ? a.value->state : -1;
}

void wdialogcolour1(int field, int background, int text) {
  Access a = field_of(field);
  if (!a) return;
  a.value->back_colour = background & 0xFFFFFF;
  // A negative text colour leaves the present one alone. The masks keep 24 bits, so a stored
  // colour is never negative and cannot be confused with -1, which stands for none.
  if (text >= 0) a.value->text_colour = text & 0xFFFFFF;
  a.done();
}

void dialog_field_colour(int field, int& background, int& text) {
  Access a = field_of(field);
  background = a ? a.value->back_colour : -1;
  text = a ? a.value->text_colour : -1;
}

void wdialogputimage(int field, int id, int kind) {
  Access a = field_of(field, {FPicture, FButton});
  if (!a) return;
  a.value->image = id;
  a.value->image_kind = kind;
  a.done();
}

void wdialogsettab(int field, int page) {
  Access a = field_of(field, {FTab});
  // The page is named by its dialog number, not by its place on the tab, and must be one the tab
  // already holds. Its greyed or enabled state is not considered here.
  if (!a || !a.value->page_states.count(page)) return;
  a.value->page = page;
  a.done();
}

int dialog_tab_page(int field) {
  Access a = field_of(field, {FTab});
  return a ? a.value->page : 0;
}

void wdialogtabstate(int field, int page, int state) {
  Access a = field_of(field, {FTab});
  if (!a) return;
  // Looked up with find, as operator[] would add an unknown page to the map, and wdialogsettab
  // would then accept it.
  auto it = a.value->page_states.find(page);
  if (it == a.value->page_states.end()) return;
  it->second = state != 0 ? 1 : 0;
  a.done();
}

// ---------------------------------------------------------------------------
// Tree views

void wdialoginserttreeviewitem(int field, int reference, int code, int item,
                               const std::string& text) {
  // The tree is a flat list in display order: an item is followed by everything under it, and each
  // names its parent. Code 1 inserts at the very top, 2 after the reference item at its level, 3
  // as the last child of the reference. With another code, or when 2 or 3 names an unknown
  // reference, the item goes to the end at top level.
  Access a = field_of(field, {FTree});
  if (!a) return;
  auto& tree = a.value->tree;
  auto index_of = [&](int id) {
    for (std::size_t i = 0; i < tree.size(); ++i)
      if (tree[i].id == id) return static_cast<int>(i);
    return -1;
  };
  // The position after item `i` and everything under it.
  auto after_subtree = [&](int i) {
    // Holds the path from item `i` down to the item last passed. An item whose parent is on the
    // path belongs to the subtree; one that empties the path ends it. For items 1, 2 (under 1), 3
    // (under 2), 4 (under 1) and 5 (top level), starting at item 1, item 4 pops 3 and 2 and is
    // pushed, then item 5 pops the rest, giving position 4.
    std::vector<int> ancestors{tree[static_cast<std::size_t>(i)].id};
    std::size_t j = static_cast<std::size_t>(i) + 1;
    for (; j < tree.size(); ++j) {
      int p = tree[j].parent;
      while (!ancestors.empty() && ancestors.back() != p) ancestors.pop_back();
      if (ancestors.empty()) break;
      ancestors.push_back(tree[j].id);
    }
    return j;
  };
  TreeItem t{item, 0, string_utilities::rtrim(text)};
  std::size_t pos = tree.size();
  int ref = index_of(reference);
  if (code == 1) {
    pos = 0;
  } else if (code == 3 && ref >= 0) {
    t.parent = reference;
    // Placed after the whole subtree rather than right after the reference, so earlier children
    // keep their order and their own children stay next to them.
    pos = after_subtree(ref);
  } else if (code == 2 && ref >= 0) {
    t.parent = tree[static_cast<std::size_t>(ref)].parent;
    pos = after_subtree(ref);
  }
  tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(pos), t);
  a.done();
}

void wdialoggettreeview(int field, int& item) {
  Access a = field_of(field, {FTree});
  item = a ? a.value->tree_selected : 0;
}

std::vector<TreeEntry> dialog_tree_items(int field) {
  std::vector<TreeEntry> out;
  Access a = field_of(field, {FTree});
  if (a)
    for (const TreeItem& t : a.value->tree) out.push_back({t.id, t.parent, t.text});
  return out;
}

// ---------------------------------------------------------------------------
// Grids

namespace {

// More rows than any caller needs; a wrong count cannot exhaust memory.
constexpr int kMaxGridRows = 100000;

// One grid cell with its column's description. `cell` points into the grid's rows, so it must not
// be kept across wgridrows, which may move them.
struct CellAccess {
  Access a;
  GridCell* cell = nullptr;
  const FieldInfo* column = nullptr;
  int c = 0, r = 0;  // 0-based
  explicit operator bool() const { return cell != nullptr; }
  // The front wants the field's index, which is found by pointer distance; `a.value` must
  // therefore be an element of the dialog's own field list.
  void done() const {
    model().front->dialog_cell_changed(*a.dialog,
                                       static_cast<int>(a.value - a.dialog->fields.data()), c, r);
  }
};

// Turns the caller's 1-based column and row into a cell; column 2, row 5 is cells[4][1]. The
// columns are the fields of the grid's row template, so a grid without one has no cells.
// Out-of-range numbers give an empty result, which is the bounds check the cell operations below
// rely on. The column's type is not tested.
CellAccess cell_of(int field, int column, int row) {
  Access a = field_of(field, {FGrid});
  if (!a || !a.info().row_template) return {};
  FieldValue& v = *a.value;
  const auto& cols = a.info().row_template->fields;
  if (row < 1 || row > v.rows || column < 1 || column > static_cast<int>(cols.size())) return {};
  CellAccess ca;
  ca.a = a;
  ca.c = column - 1;
  ca.r = row - 1;
  ca.cell = &v.cells[static_cast<std::size_t>(ca.r)][static_cast<std::size_t>(ca.c)];
  ca.column = &cols[static_cast<std::size_t>(ca.c)];
  return ca;
}

}  // namespace

void wgridrows(int field, int rows) {
  Access a = field_of(field, {FGrid});
  if (!a || !a.info().row_template) return;
  FieldValue& v = *a.value;
  rows = std::clamp(rows, 0, kMaxGridRows);
  const auto& labels = a.info().row_labels;
  // Only rows beyond the old count take their label from the table, so labels set with
  // wgridlabelrow survive when the grid grows.
  std::size_t old = v.row_labels.size();
  v.row_labels.resize(static_cast<std::size_t>(rows));
  for (std::size_t i = old; i < v.row_labels.size(); ++i)
    v.row_labels[i] = i < labels.size() ? labels[i] : std::string();
  // Existing rows keep their cells and new ones start blank and enabled. Going from 5 rows to 3
  // and back to 5 leaves rows 4 and 5 blank.
  v.cells.resize(static_cast<std::size_t>(rows),
                 std::vector<GridCell>(a.info().row_template->fields.size()));
  // Must equal the sizes of the cells and labels, because cell_of and wgridlabelrow check a row
  // against this number before indexing.
  v.rows = rows;
  a.done();
}

int grid_rows(int field) {
  Access a = field_of(field, {FGrid});
  return a ? a.value->rows : 0;
}

void wgridlabelrow(int field, int row, const std::string& label) {
  Access a = field_of(field, {FGrid});
  if (!a || row < 1 || row > a.value->rows) return;
  a.value->row_labels[static_cast<std::size_t>(row - 1)] = label;
  a.done();
}

void wgridputcellstring(int field, int column, int row, const std::string& text) {
  CellAccess c = cell_of(field, column, row);
  if (!c) return;
  c.cell->text = c.column->kept(text);
  c.done();
}

void wgridgetcellstring(int field, int column, int row, std::string& text) {
  CellAccess c = cell_of(field, column, row);
  text = c ? c.cell->text : std::string();
}

void wgridputcellinteger(int field, int column, int row, int value) {
  CellAccess c = cell_of(field, column, row);
  if (!c) return;
  // A cell keeps a number only as text, and wgridgetcellinteger parses it back.
  c.cell->text = std::to_string(value);
  c.done();
}

void wgridgetcellinteger(int field, int column, int row, int& value) {
  value = 0;
  CellAccess c = cell_of(field, column, row);
  if (c) parse_integer(c.cell->text, value);
}

void wgridputcellreal(int field, int column, int row, float value, const std::string& format) {
  CellAccess c = cell_of(field, column, row);
  if (!c) return;
  // A format passed here serves this one put. Unlike a real field, a cell stores no format, so the
  // next put without one falls back to the column's.
  c.cell->text = real_text(value, format.empty() ? c.column->format : format, true);
  c.done();
}

void wgridgetcellreal(int field, int column, int row, float& value) {
  double v = 0.0;
  CellAccess c = cell_of(field, column, row);
  if (c) parse_real(c.cell->text, v);
  value = static_cast<float>(v);
}

void wgridputcellcheckbox(int field, int column, int row, int checked) {
  CellAccess c = cell_of(field, column, row);
  if (!c) return;
  c.cell->checked = checked != 0;
  c.done();
}

void wgridgetcellcheckbox(int field, int column, int row, int& checked) {
  CellAccess c = cell_of(field, column, row);
  checked = c && c.cell->checked ? 1 : 0;
}

// Reads a whole column; a negative `rows` means as many as the grid has. The vector is sized to
// `rows` before the loop writes into it, and rows past the grid's end read as 0: asking for 5 of a
// 3-row grid gives five entries, the last two 0.
void wgridgetcheckbox(int field, int column, std::vector<int>& checked, int rows) {
  if (rows < 0) rows = grid_rows(field);
  checked.assign(static_cast<std::size_t>(std::max(rows, 0)), 0);
  for (int r = 1; r <= rows; ++r)
    wgridgetcellcheckbox(field, column, r, checked[static_cast<std::size_t>(r - 1)]);
}

void wgridgetreal(int field, int column, std::vector<float>& values, int rows) {
  if (rows < 0) rows = grid_rows(field);
  // Sized first for the same reason as in wgridgetcheckbox; rows the grid does not have come out
  // as 0.
  values.assign(static_cast<std::size_t>(std::max(rows, 0)), 0.f);
  for (int r = 1; r <= rows; ++r)
    wgridgetcellreal(field, column, r, values[static_cast<std::size_t>(r - 1)]);
}

void wgridstatecell(int field, int column, int row, int state) {
  CellAccess c = cell_of(field, column, row);
  // The same three states as for a whole field, kept for the cell alone; the grid's own state is
  // not touched.
  if (!c || state < 0 || state > 2) return;
  c.cell->state = state;
  c.done();
}

}  // namespace ui
