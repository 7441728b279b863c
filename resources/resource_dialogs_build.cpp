// The writing helpers of the dialog catalogue and the typed view's
// interpretation of style bits.
#include <algorithm>

#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs {

namespace {

// The four editable types share one set of style bits. The tests below check the type first,
// because the low style bits mean different things for different kinds of control.
bool is_edit(FieldType type) {
  return type == FieldType::string || type == FieldType::integer || type == FieldType::real ||
         type == FieldType::double_real;
}

}  // namespace

bool FieldDef::read_only() const { return is_edit(type) && (style & es_readonly) != 0; }

bool FieldDef::multi_line() const { return is_edit(type) && (style & es_multiline) != 0; }

// The button kind is a number in the low bits, not a flag, so it is masked out and compared whole.
bool FieldDef::default_button() const {
  return type == FieldType::push_button && (style & bs_typemask) == bs_defpushbutton;
}

bool FieldDef::image_button() const {
  return type == FieldType::push_button && (style & bs_bitmap) != 0;
}

// A swatch is recognised, not stored: a sunken label counts only while its text is empty.
// DialogMaker::swatch() meets both conditions; the credit line of the About dialog has text and so
// is no swatch.
bool FieldDef::swatch() const {
  return type == FieldType::label && text.empty() && (style & ss_sunken) != 0;
}

bool FieldDef::vertical() const {
  return type == FieldType::trackbar && (style & tbs_orientation) == tbs_vertical_both;
}

// The whole style is compared, not single bits, so a dialog whose style differs by one bit from a
// listed constant falls through to top_level.
DialogKind DialogDef::kind() const {
  switch (style) {
    case style_dialog_no_close:
      return DialogKind::top_level_no_close;
    case style_tab_page:
      return DialogKind::tab_page;
    case style_row_template:
      return DialogKind::row_template;
    case style_dialog_resizable:
      return DialogKind::resizable;
    default:
      return DialogKind::top_level;
  }
}

// Returns the first match in table order, or null. The pointer leads into the fields vector, so
// adding a field can leave it dangling.
const FieldDef* DialogDef::find_field(int field) const {
  auto it = std::find_if(fields.begin(), fields.end(),
                         [field](const FieldDef& f) { return f.id == field; });
  return it == fields.end() ? nullptr : &*it;
}

// One pass collects the radio buttons of the current group and stops where the next group starts
// after the field was met. In the sorting dialog, asking for ByTitle yields ByFilename, ByTitle,
// ByTemperature and ByCustom. A field that is no radio button, or an unknown id, yields an empty
// list.
std::vector<int> DialogDef::radio_group(int field) const {
  // A group runs from a field with ws_group up to the next one.
  std::vector<int> group;
  bool found = false;
  for (const FieldDef& f : fields) {
    if (f.starts_group()) {
      if (found) break;
      // Forget the radio buttons of a group that ended without the field.
      group.clear();
    }
    if (f.type == FieldType::radio_button) group.push_back(f.id);
    if (f.id == field) found = f.type == FieldType::radio_button;
  }
  // Without this, an unknown id would return the radio buttons of the last group scanned.
  if (!found) group.clear();
  return group;
}

namespace detail {

// Bits are added to those set by add(); nothing is cleared here.
const FieldRef& FieldRef::add_style(int bits) const {
  def().style |= bits;
  return *this;
}

const FieldRef& FieldRef::checked() const {
  def().checked = true;
  return *this;
}

const FieldRef& FieldRef::spin() const {
  def().options |= option_spin;
  return *this;
}

const FieldRef& FieldRef::max(int length) const {
  def().max_length = length;
  return *this;
}

const FieldRef& FieldRef::holds_name() const {
  def().holds_name = true;
  return *this;
}

const FieldRef& FieldRef::range(double minimum, double maximum) const {
  def().range = Range{minimum, maximum};
  return *this;
}

const FieldRef& FieldRef::format(const char* text) const {
  def().format = text;
  return *this;
}

const FieldRef& FieldRef::text_colour(int red, int green, int blue) const {
  Colour c;
  c.text_red = red;
  c.text_green = green;
  c.text_blue = blue;
  def().colour = c;
  return *this;
}

// Going through unsigned char keeps a character above 127 positive where char is signed: byte 0xE9
// gives 233, not -23.
const FieldRef& FieldRef::shortcut(char character) const {
  def().shortcut = static_cast<unsigned char>(character);
  return *this;
}

// Replaces the whole list, including the empty one that combo() and list() put there.
const FieldRef& FieldRef::items(std::initializer_list<const char*> list, int initial) const {
  ItemList l;
  l.initial = initial;
  for (const char* item : list) l.items.emplace_back(item);
  def().items = std::move(l);
  return *this;
}

// index_ is the size before the push, hence the position of the dialog added below. The dialog is
// in the catalogue as soon as the maker exists, even if no field follows.
DialogMaker::DialogMaker(std::vector<DialogDef>& out, int id, const std::string& title, int width,
                         int height, int style)
    : out_(out), index_(out.size()) {
  DialogDef d;
  d.id = id;
  d.title = title;
  d.width = width;
  d.height = height;
  d.style = style;
  out_.push_back(std::move(d));
}

// The field helpers below all end here. Fields are appended, so the order of calls is the table
// order, and the radio grouping depends on it.
FieldRef DialogMaker::add(int id, FieldType type, const std::string& text, int x, int y, int w,
                          int h, int low_style) {
  DialogDef& d = def();
  FieldDef f;
  f.id = id;
  f.type = type;
  f.text = text;
  f.x = x;
  f.y = y;
  f.width = w;
  f.height = h;
  f.style = ws_child | ws_visible | low_style;
  // Types that take no keyboard input get no tab stop.
  switch (type) {
    case FieldType::label:
    case FieldType::picture:
    case FieldType::group:
    case FieldType::progress_bar:
      break;
    default:
      f.style |= ws_tabstop;
      break;
  }
  // Consecutive radio buttons share a group; every other field starts its own.
  bool continues_radios = type == FieldType::radio_button && !d.fields.empty() &&
                          d.fields.back().type == FieldType::radio_button;
  // In the smoothing dialog FirstProfile opens a group, AllProfiles joins it and the group box
  // after them opens the next. A field put between two radio buttons would split them into two
  // groups.
  if (!continues_radios) f.style |= ws_group;
  d.fields.push_back(std::move(f));
  // The reference is built from positions, not from a pointer to the field, because both vectors
  // may move their elements as they grow.
  return FieldRef(out_, index_, d.fields.size() - 1);
}

FieldRef DialogMaker::label(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::label, text, x, y, w, h, 0);
}

FieldRef DialogMaker::swatch(int id, int x, int y, int w, int h) {
  return add(id, FieldType::label, "", x, y, w, h, ss_sunken);
}

FieldRef DialogMaker::picture(int id, int low_style, int x, int y, int w, int h) {
  return add(id, FieldType::picture, "", x, y, w, h, low_style);
}

FieldRef DialogMaker::group(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::group, text, x, y, w, h, bs_groupbox);
}

namespace {
constexpr int edit_style = ws_border | es_autohscroll;
}  // namespace

FieldRef DialogMaker::string(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::string, text, x, y, w, h, edit_style);
}

FieldRef DialogMaker::integer(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::integer, text, x, y, w, h, edit_style);
}

FieldRef DialogMaker::real(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::real, text, x, y, w, h, edit_style);
}

FieldRef DialogMaker::double_real(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::double_real, text, x, y, w, h, edit_style);
}

FieldRef DialogMaker::button(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::push_button, text, x, y, w, h, 0);
}

FieldRef DialogMaker::image_button(int id, int x, int y, int w, int h) {
  return add(id, FieldType::push_button, "", x, y, w, h, bs_bitmap);
}

FieldRef DialogMaker::check(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::check_box, text, x, y, w, h, bs_autocheckbox);
}

FieldRef DialogMaker::radio(int id, const std::string& text, int x, int y, int w, int h) {
  return add(id, FieldType::radio_button, text, x, y, w, h, bs_autoradiobutton);
}

FieldRef DialogMaker::combo(int id, int x, int y, int w, int h) {
  FieldRef f =
      add(id, FieldType::combo_box, "", x, y, w, h, ws_vscroll | cbs_dropdownlist | cbs_hasstrings);
  f.def().items = ItemList{};
  return f;
}

FieldRef DialogMaker::list(int id, int x, int y, int w, int h) {
  FieldRef f =
      add(id, FieldType::list_box, "", x, y, w, h, ws_border | ws_vscroll | lbs_notify_strings);
  f.def().items = ItemList{};
  return f;
}

FieldRef DialogMaker::tab(int id, int x, int y, int w, int h, int initial_page,
                          const std::vector<TabPage>& pages) {
  FieldRef f = add(id, FieldType::tab, "", x, y, w, h, 0);
  f.def().tabs = Tabs{initial_page, pages};
  return f;
}

FieldRef DialogMaker::progress(int id, int x, int y, int w, int h, int position, int minimum,
                               int maximum) {
  // The position is kept twice, as the field's text and in Progress.
  FieldRef f = add(id, FieldType::progress_bar, std::to_string(position), x, y, w, h, ws_border);
  f.def().progress = Progress{position, minimum, maximum};
  return f;
}

FieldRef DialogMaker::grid(int id, int x, int y, int w, int h, int columns, int max_rows,
                           int row_dialog, int row_label_width,
                           const std::vector<std::string>& row_labels) {
  FieldRef f = add(id, FieldType::grid, "", x, y, w, h, ws_border | grid_options);
  f.def().grid = Grid{columns, max_rows, row_dialog, row_label_width, row_labels};
  return f;
}

FieldRef DialogMaker::trackbar(int id, int x, int y, int w, int h, const Trackbar& values) {
  // The shape decides the direction: 24 by 110 becomes vertical, 110 by 18 horizontal, and a
  // square one horizontal too.
  int low = h > w ? tbs_vertical_both : tbs_autoticks;
  FieldRef f = add(id, FieldType::trackbar, std::to_string(values.position), x, y, w, h, low);
  f.def().trackbar = values;
  return f;
}

FieldRef DialogMaker::tree(int id, int x, int y, int w, int h, int menu) {
  FieldRef f = add(id, FieldType::tree_view, "", x, y, w, h, ws_border | tree_lines);
  f.def().tree = TreeView{menu};
  return f;
}

// numbered_labels(50, 50) gives "1" to "50" followed by 50 empty strings, 100 labels in all.
std::vector<std::string> numbered_labels(int n, int empty) {
  std::vector<std::string> labels;
  for (int k = 1; k <= n; ++k) labels.push_back(std::to_string(k));
  labels.resize(labels.size() + static_cast<std::size_t>(empty));
  return labels;
}

}  // namespace detail
}  // namespace resource_dialogs
