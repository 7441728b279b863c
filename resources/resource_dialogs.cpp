// The dialog tables of both programs, built once from the catalogue, and the
// accessors through which a kit reads them.
#include "resources/resource_dialogs.h"

#include <algorithm>
#include <cstddef>

#include "resources/build_variant.h"
#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs {

namespace {

// Puts the program's dialogs in increasing identifier order whatever order the two catalogue parts
// add them in; dialogs with equal identifiers keep the order they were added. The kit's dialogs
// are added after the sort, so they are not merged into that order.
std::vector<DialogDef> make_dialogs(bool earlier) {
  std::vector<DialogDef> own;
  detail::add_catalogue_dialogs(own, earlier);
  detail::add_preference_pages(own, earlier);
  std::stable_sort(own.begin(), own.end(),
                   [](const DialogDef& a, const DialogDef& b) { return a.id < b.id; });
  detail::add_kit_dialogs(own);
  return own;
}

// The 1-based index that the next element added to a table or pool of this size will get: 1 for an
// empty one, 4 when three elements are present. It must therefore be taken before the element is
// appended.
int next_index(std::size_t size) { return static_cast<int>(size) + 1; }

// Flattens the typed dialogs into the resource tables. Each dialog's entries
// in every table follow its fields in table order.
DialogTables make_tables(const std::vector<DialogDef>& dialogs) {
  DialogTables t;
  // Snapshot of where the next entry of each attribute table will go. The twelve values must stand
  // in the order of the AttrTable enumerators, because find_entry picks one of them by enumerator.
  auto starts = [&t] {
    return std::array<int, 12>{
        next_index(t.CheckedTable.size()),  next_index(t.MaxLengthTable.size()),
        next_index(t.RangeTable.size()),    next_index(t.ShortcutTable.size()),
        next_index(t.ColourTable.size()),   next_index(t.TrackbarTable.size()),
        next_index(t.ItemListTable.size()), next_index(t.ProgressTable.size()),
        next_index(t.TabTable.size()),      next_index(t.GridTable.size()),
        next_index(t.TreeViewTable.size()), next_index(t.FormatTable.size())};
  };
  // No record stores a count or an end. A span ends where the same start value of the following
  // record begins, so each start is taken before anything of this dialog is appended.
  for (const DialogDef& d : dialogs) {
    DialogRecord r;
    r.id = d.id;
    r.first_field = next_index(t.FieldTable.size());
    r.width = d.width;
    r.height = d.height;
    r.style = d.style;
    r.style2 = d.style2;
    r.resize_field = d.resize_field;
    r.title_offset = next_index(t.TitlePool.size());
    // If two check marks are already stored, attr_start[at_checked] becomes 3. When this dialog
    // adds two more, the next record starts at 5 and this dialog owns entries 3 and 4.
    r.attr_start = starts();
    t.DialogTable.push_back(r);
    t.TitlePool += d.title;
    for (const FieldDef& f : d.fields) {
      // The text offset is noted before the text is appended. With "OK" at offset 1, which takes
      // three characters with its NUL, the next field gets 4. A field without text adds nothing
      // and so shares its offset with the following field, which is how yyrcfieldload recognises
      // it.
      t.FieldTable.push_back({f.id, static_cast<int>(f.type), f.x, f.y, f.width, f.height, f.style,
                              0, f.options, next_index(t.FieldTextPool.size())});
      if (!f.text.empty()) t.FieldTextPool += f.text + '\0';
      // From here on a field adds an entry only to the tables of attributes it has. The accessors
      // turn a missing entry into their not-found values, so an attribute left out here needs no
      // placeholder.
      if (f.checked) t.CheckedTable.push_back(f.id);
      if (f.max_length > 0) t.MaxLengthTable.push_back({f.id, f.max_length});
      if (f.range) t.RangeTable.push_back({f.id, 0, f.range->minimum, f.range->maximum});
      // Keeps the low byte only, so a character code that was widened from a negative char comes
      // out in 0-255: -23 is stored as 233.
      if (f.shortcut != 0) t.ShortcutTable.push_back({f.id, f.shortcut & 0xFF});
      if (f.colour) {
        const Colour& c = *f.colour;
        t.ColourTable.push_back(
            {f.id, {c.text_red, c.text_green, c.text_blue, c.back_red, c.back_green, c.back_blue}});
      }
      if (f.trackbar) {
        const Trackbar& b = *f.trackbar;
        t.TrackbarTable.push_back(
            {f.id,
             {b.position, b.minimum, b.maximum, b.tick_interval, b.line_step, b.page_step, 0, 0}});
      }
      if (f.items) {
        // first_item is taken before the items are added. A list that is present but empty thus
        // shares its start with the next entry and is later counted as 0 items, not as -1.
        t.ItemListTable.push_back({f.id, f.items->initial, next_index(t.ItemOffsets.size())});
        for (const std::string& item : f.items->items) {
          t.ItemOffsets.push_back(next_index(t.ItemPool.size()));
          t.ItemPool += item + '\0';
        }
      }
      if (f.progress) {
        t.ProgressTable.push_back(
            {f.id, f.progress->position, f.progress->minimum, f.progress->maximum});
      }
      if (f.tabs) {
        t.TabTable.push_back({f.id, f.tabs->initial_page, next_index(t.TabPages.size())});
        for (const TabPage& p : f.tabs->pages) {
          t.TabPages.push_back({p.dialog, next_index(t.TabLabelPool.size())});
          // The NUL is added even for an empty label, so each label takes at least one character.
          // yyrcfieldtabload relies on this to tell an empty label by its span of 1.
          t.TabLabelPool += p.label + '\0';
        }
      }
      if (f.grid) {
        const Grid& g = *f.grid;
        t.GridTable.push_back({f.id, g.columns, g.max_rows, g.row_dialog, g.row_label_width,
                               next_index(t.GridLabelOffsets.size())});
        for (const std::string& label : g.row_labels) {
          t.GridLabelOffsets.push_back(next_index(t.GridLabelPool.size()));
          t.GridLabelPool += label + '\0';
        }
      }
      if (f.tree) t.TreeViewTable.push_back({f.id, f.tree->menu, 0});
      if (!f.format.empty()) {
        t.FormatTable.push_back({f.id, next_index(t.FormatPool.size())});
        // Formats, like titles, are stored without a NUL; their length can only be found from the
        // offset of the next entry.
        t.FormatPool += f.format;
      }
    }
  }
  // Terminators: every span of the last dialog and the last entry ends here.
  DialogRecord end;
  // The closing record gives the last dialog a successor to read its ends from, so the accessors
  // need no special case for it.
  end.id = terminator_id;
  end.first_field = next_index(t.FieldTable.size());
  end.title_offset = next_index(t.TitlePool.size());
  // Taken before the attribute tables get their own terminators below. Those entries therefore lie
  // outside the last dialog's spans, and a search by field never reaches them.
  end.attr_start = starts();
  t.DialogTable.push_back(end);
  FieldRecord end_field;
  end_field.id = terminator_id;
  end_field.text_offset = next_index(t.FieldTextPool.size());
  t.FieldTable.push_back(end_field);
  // The terminator's first_item is computed before the end offset is added on the next line, so it
  // points exactly at that end offset. Example for one list with the items "A" and "BC": the
  // offsets are 1 and 3, the terminator's first_item is 3, and the third offset is 6, one past the
  // five pool characters. Adding the two in the other order would make it point past the vector.
  t.ItemListTable.push_back({terminator_id, -1, next_index(t.ItemOffsets.size())});
  t.ItemOffsets.push_back(next_index(t.ItemPool.size()));
  t.TabTable.push_back({terminator_id, 0, next_index(t.TabPages.size())});
  // Plays the part of the end offset for the tab labels: its label_offset closes the span of the
  // last page's label.
  t.TabPages.push_back({terminator_id, next_index(t.TabLabelPool.size())});
  t.GridTable.push_back({terminator_id, -1, -1, -1, -1, next_index(t.GridLabelOffsets.size())});
  t.GridLabelOffsets.push_back(next_index(t.GridLabelPool.size()));
  t.TreeViewTable.push_back({terminator_id, -1, -1});
  t.FormatTable.push_back({terminator_id, next_index(t.FormatPool.size())});
  return t;
}

// One program variant in both forms. The member order matters: members are initialised in order of
// declaration, and tables is built from dialogs.
struct Variant {
  std::vector<DialogDef> dialogs;
  DialogTables tables;
  explicit Variant(bool earlier) : dialogs(make_dialogs(earlier)), tables(make_tables(dialogs)) {}
};

// Both variants are built on the first call, whichever is asked for, and then stay unchanged until
// the program ends. References and pointers into them may therefore be kept by callers.
const Variant& variant(bool earlier) {
  static const Variant full(false);
  static const Variant older(true);
  return earlier ? older : full;
}

// Reads the variant switch on every call, so a change of it takes effect with the next accessor
// call. Sizes obtained before such a change need not fit the texts loaded after it.
const DialogTables& current() { return tables_of(build_variant::earlier); }

// Index (0-based) of the dialog's record, -1 when absent. The terminator is
// never matched.
int find_record(const DialogTables& t, int dialog) {
  // Stopping one short of the end also guarantees that record i + 1 exists for every index
  // returned; the accessors read it without a check. With duplicate identifiers the first record
  // wins.
  for (std::size_t i = 0; i + 1 < t.DialogTable.size(); ++i) {
    if (t.DialogTable[i].id == dialog) return static_cast<int>(i);
  }
  return -1;
}

// 0-based index of the first entry of the dialog's span of one attribute
// table whose field is `field`, -1 when absent.
template <typename Table, typename FieldOf>
int find_entry(const DialogTables& t, int record, AttrTable table, const Table& entries, int field,
               FieldOf field_of) {
  // Lets callers pass the result of find_record straight on, so an absent dialog and an absent
  // field both end as -1.
  if (record < 0) return -1;
  int first = t.DialogTable[static_cast<std::size_t>(record)].attr_start[table];
  int last = t.DialogTable[static_cast<std::size_t>(record) + 1].attr_start[table];
  // first and last are 1-based and last is exclusive: with starts 3 and 5 the vector elements 2
  // and 3 are searched. The result is 0-based, ready to index the vector. The table argument must
  // name the same table as entries, since nothing here checks that they match.
  for (int e = first; e < last; ++e) {
    if (field_of(entries[static_cast<std::size_t>(e - 1)]) == field) return e - 1;
  }
  return -1;
}

// Serves the tables whose entries are structs with a field member. CheckedTable holds bare
// identifiers, so yyrcfieldcheckbox calls find_entry with its own lambda.
template <typename Entry>
int find_by_field(const DialogTables& t, int dialog, int field, AttrTable table,
                  const std::vector<Entry>& entries) {
  return find_entry(t, find_record(t, dialog), table, entries, field,
                    [](const Entry& e) { return e.field; });
}

// Copies `span` characters of `pool` from the 1-based `offset` into the
// buffer: never more than the buffer holds; a longer buffer gets one NUL and
// blanks after them.
void copy_text(const std::string& pool, int offset, int span, std::string& buffer) {
  // Example with the pool "A", NUL, "BC", NUL, offset 3 and span 3: a buffer of 8 receives "BC"
  // and its NUL, then one more NUL and four blanks. A buffer of 2 receives just "BC" with no NUL
  // at all.
  std::size_t n = static_cast<std::size_t>(std::max(span, 0));
  n = std::min(n, buffer.size());
  std::size_t from = static_cast<std::size_t>(std::max(offset, 1) - 1);
  // An empty text at the very end of the pool has an offset one past the last character; nothing
  // is left to copy then and n becomes 0.
  n = std::min(n, pool.size() > from ? pool.size() - from : 0);
  std::copy_n(pool.begin() + static_cast<std::ptrdiff_t>(from), n, buffer.begin());
  // When the text fills the buffer exactly there is no room for the extra NUL, which is why the
  // size entries answer one more than the span.
  if (n < buffer.size()) {
    buffer[n] = '\0';
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n) + 1, buffer.end(), ' ');
  }
}

// Unlike copy_text with an empty text, this leaves no NUL in the buffer, only blanks.
void blank(std::string& buffer) { std::fill(buffer.begin(), buffer.end(), ' '); }

// Writes element k and enlarges the array only when it is too short. Elements beyond those written
// keep their old values, so a caller reusing an array must go by the count and not by the array's
// size.
void put(std::vector<int>& array, std::size_t k, int value) {
  if (array.size() <= k) array.resize(k + 1);
  array[k] = value;
}

// Offsets of a group of NUL-terminated texts, relative to the first one.
void put_offsets(const std::vector<int>& offsets, int first, int count, std::vector<int>& out,
                 bool empty_is_minus_one) {
  // Offsets 1 and 3 of a group starting at 1 come out as 0 and 2. A count of 0 writes nothing and
  // reads nothing.
  for (int j = 0; j < count; ++j) {
    std::size_t k = static_cast<std::size_t>(first - 1 + j);
    int own = offsets[k];
    int position = own - offsets[static_cast<std::size_t>(first - 1)];
    // A span of 1 is a lone NUL, that is an empty text. The test reads the element after the
    // current one, so with this flag the offsets must hold one more value than count.
    if (empty_is_minus_one && offsets[k + 1] - own <= 1) position = -1;
    put(out, static_cast<std::size_t>(j), position);
  }
}

}  // namespace

const std::vector<DialogDef>& dialogs_of(bool earlier) { return variant(earlier).dialogs; }

// The pointer refers to the permanent table of that variant, so the caller does not own it and it
// stays valid for the run.
const DialogDef* find_dialog_of(bool earlier, int id) {
  for (const DialogDef& d : dialogs_of(earlier)) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

const std::vector<DialogDef>& dialogs() { return dialogs_of(build_variant::earlier); }

const DialogDef* find_dialog(int id) { return find_dialog_of(build_variant::earlier, id); }

std::vector<int> dialog_ids() {
  std::vector<int> ids;
  for (const DialogDef& d : dialogs()) ids.push_back(d.id);
  return ids;
}

const DialogTables& tables_of(bool earlier) { return variant(earlier).tables; }

const DialogTables& tables() { return current(); }

// --- accessors ---------------------------------------------------------------

void yyrcfieldload(int dialog, std::vector<int>& ids, std::vector<int>& types, std::vector<int>& x,
                   std::vector<int>& y, std::vector<int>& widths, std::vector<int>& heights,
                   std::vector<int>& styles, std::vector<int>& reserved, std::vector<int>& options,
                   std::vector<int>& text_offsets, std::string& text) {
  const DialogTables& t = current();
  int i = find_record(t, dialog);
  if (i < 0) return;
  // Fields are the 1-based range from first up to but not including last, where last is the next
  // dialog's first field or the terminator.
  int first = t.DialogTable[static_cast<std::size_t>(i)].first_field;
  int last = t.DialogTable[static_cast<std::size_t>(i) + 1].first_field;
  int text_start = t.FieldTable[static_cast<std::size_t>(first - 1)].text_offset;
  for (int k = first; k < last; ++k) {
    const FieldRecord& f = t.FieldTable[static_cast<std::size_t>(k - 1)];
    int next_text = t.FieldTable[static_cast<std::size_t>(k)].text_offset;
    std::size_t j = static_cast<std::size_t>(k - first);
    put(ids, j, f.id);
    put(types, j, f.type);
    put(x, j, f.x);
    put(y, j, f.y);
    put(widths, j, f.width);
    put(heights, j, f.height);
    put(styles, j, f.style);
    put(reserved, j, f.reserved);
    put(options, j, f.options);
    // Offsets are made relative to this dialog's first text, because only this dialog's part of
    // the pool is copied to the caller. For pool offsets 10, 13 and 13 followed by 20, the results
    // are 0, -1 and 3.
    put(text_offsets, j, next_text == f.text_offset ? -1 : f.text_offset - text_start);
  }
  // Element last - 1 is the record after the dialog's final field. Its text offset closes this
  // dialog's texts, and the terminator field supplies it for the last dialog.
  int text_end = t.FieldTable[static_cast<std::size_t>(last - 1)].text_offset;
  copy_text(t.FieldTextPool, text_start, text_end - text_start, text);
}

void yyrcdialogcheck(int dialog, int& field_count, int& title_size) {
  const DialogTables& t = current();
  int i = find_record(t, dialog);
  if (i < 0) {
    field_count = -1;
    title_size = -1;
    return;
  }
  const DialogRecord& r = t.DialogTable[static_cast<std::size_t>(i)];
  const DialogRecord& n = t.DialogTable[static_cast<std::size_t>(i) + 1];
  field_count = n.first_field - r.first_field;
  // The added 1 makes room for a NUL, which the title pool does not hold: a title of five
  // characters gives 6, an empty one 1.
  title_size = n.title_offset - r.title_offset + 1;
}

void yyrcdialogload(int dialog, int& width, int& height, int& style, int& style2, int& resize_field,
                    int& field_text_size, std::string& title) {
  const DialogTables& t = current();
  int i = find_record(t, dialog);
  if (i < 0) return;
  const DialogRecord& r = t.DialogTable[static_cast<std::size_t>(i)];
  const DialogRecord& n = t.DialogTable[static_cast<std::size_t>(i) + 1];
  width = r.width;
  height = r.height;
  style = r.style;
  style2 = r.style2;
  resize_field = r.resize_field;
  int text_start = t.FieldTable[static_cast<std::size_t>(r.first_field - 1)].text_offset;
  int text_end = t.FieldTable[static_cast<std::size_t>(n.first_field - 1)].text_offset;
  // This is the buffer length for the text argument of yyrcfieldload, so this entry has to be
  // asked before the fields are loaded. The title buffer is sized by yyrcdialogcheck instead.
  field_text_size = text_end - text_start + 1;
  copy_text(t.TitlePool, r.title_offset, n.title_offset - r.title_offset, title);
}

void yyrcfieldcheckbox(int dialog, int field, int& checked) {
  const DialogTables& t = current();
  int e = find_entry(t, find_record(t, dialog), at_checked, t.CheckedTable, field,
                     [](int id) { return id; });
  // The table lists only fields that start checked, so being found is the whole answer.
  checked = e < 0 ? 0 : 1;
}

void yyrcfieldlength(int dialog, int field, int& length) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_max_length, t.MaxLengthTable);
  // Stored lengths are always above 0, so 0 can only mean that there is no entry.
  length = e < 0 ? 0 : t.MaxLengthTable[static_cast<std::size_t>(e)].length;
}

void yyrcfieldrange(int dialog, int field, double& minimum, double& maximum) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_range, t.RangeTable);
  if (e < 0) {
    // A minimum above the maximum cannot be a real range, so callers can recognise the missing one
    // without a separate flag.
    minimum = 1.0;
    maximum = -1.0;
    return;
  }
  minimum = t.RangeTable[static_cast<std::size_t>(e)].minimum;
  maximum = t.RangeTable[static_cast<std::size_t>(e)].maximum;
}

void yyrcfieldshortcut(int dialog, int field, int& character) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_shortcut, t.ShortcutTable);
  character = e < 0 ? 0 : t.ShortcutTable[static_cast<std::size_t>(e)].character;
}

void yyrcfieldcolour(int dialog, int field, int& text_red, int& text_green, int& text_blue,
                     int& back_red, int& back_green, int& back_blue) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_colour, t.ColourTable);
  // Starts from the default value, which lies outside the component range 0-255; an entry that is
  // found replaces all six at once.
  std::array<int, 6> c{default_colour, default_colour, default_colour,
                       default_colour, default_colour, default_colour};
  if (e >= 0) c = t.ColourTable[static_cast<std::size_t>(e)].rgb;
  text_red = c[0];
  text_green = c[1];
  text_blue = c[2];
  back_red = c[3];
  back_green = c[4];
  back_blue = c[5];
}

void yyrcfieldtrackbar(int dialog, int field, std::array<int, 8>& values) {
  const DialogTables& t = current();
  int i = find_record(t, dialog);
  if (i < 0) {
    // Only the first six words are cleared here; the last two keep whatever the caller had in
    // them. An existing dialog without this field clears all eight below.
    std::fill(values.begin(), values.begin() + 6, 0);
    return;
  }
  int e = find_by_field(t, dialog, field, at_trackbar, t.TrackbarTable);
  if (e < 0) {
    values.fill(0);
    return;
  }
  values = t.TrackbarTable[static_cast<std::size_t>(e)].values;
}

void yyrcfieldmenucheck(int dialog, int field, int& item_count, int& text_size) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_item_list, t.ItemListTable);
  if (e < 0) {
    item_count = -1;
    text_size = 0;
    return;
  }
  int first = t.ItemListTable[static_cast<std::size_t>(e)].first_item;
  // The entry after e always exists: it is the next list in the table or the terminator. The same
  // holds for the tab, grid and format entries read this way.
  int next = t.ItemListTable[static_cast<std::size_t>(e) + 1].first_item;
  item_count = next - first;
  // For the items "A" and "BC" the offsets 1 and 6 give 6 characters: five for the texts with
  // their NULs and one for the final NUL.
  text_size = t.ItemOffsets[static_cast<std::size_t>(next - 1)] -
              t.ItemOffsets[static_cast<std::size_t>(first - 1)] + 1;
}

void yyrcfieldmenuload(int dialog, int field, int& initial, std::vector<int>& offsets,
                       std::string& text) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_item_list, t.ItemListTable);
  if (e < 0) {
    initial = 0;
    // The first offset is written even though there is no item, so the array has at least one
    // element afterwards.
    put(offsets, 0, 0);
    blank(text);
    return;
  }
  const ItemListEntry& l = t.ItemListTable[static_cast<std::size_t>(e)];
  int next = t.ItemListTable[static_cast<std::size_t>(e) + 1].first_item;
  initial = l.initial;
  // An empty item keeps its true offset here, where its NUL stands; only tab labels report
  // emptiness as -1.
  put_offsets(t.ItemOffsets, l.first_item, next - l.first_item, offsets, false);
  int from = t.ItemOffsets[static_cast<std::size_t>(l.first_item - 1)];
  int to = t.ItemOffsets[static_cast<std::size_t>(next - 1)];
  copy_text(t.ItemPool, from, to - from, text);
}

void yyrcfieldprogressbar(int dialog, int field, int& position, int& minimum, int& maximum) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_progress, t.ProgressTable);
  if (e < 0) {
    // A bar whose three stored values are 0 gives the same answer as a field without a bar; this
    // entry cannot tell them apart.
    position = minimum = maximum = 0;
    return;
  }
  const ProgressEntry& p = t.ProgressTable[static_cast<std::size_t>(e)];
  position = p.position;
  minimum = p.minimum;
  maximum = p.maximum;
}

void yyrcfieldtabcheck(int dialog, int field, int& page_count, int& text_size) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_tab, t.TabTable);
  if (e < 0) {
    page_count = -1;
    text_size = 0;
    return;
  }
  int first = t.TabTable[static_cast<std::size_t>(e)].first_page;
  int next = t.TabTable[static_cast<std::size_t>(e) + 1].first_page;
  page_count = next - first;
  text_size = t.TabPages[static_cast<std::size_t>(next - 1)].label_offset -
              t.TabPages[static_cast<std::size_t>(first - 1)].label_offset + 1;
}

void yyrcfieldtabload(int dialog, int field, int& initial_page, std::vector<int>& pages,
                      std::vector<int>& offsets, std::string& text) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_tab, t.TabTable);
  if (e < 0) {
    initial_page = 0;
    put(pages, 0, 0);
    put(offsets, 0, 0);
    blank(text);
    return;
  }
  const TabEntry& tab = t.TabTable[static_cast<std::size_t>(e)];
  int next = t.TabTable[static_cast<std::size_t>(e) + 1].first_page;
  initial_page = tab.initial_page;
  std::vector<int> label_offsets;
  // Runs up to and including next, so the copy also holds the end offset of the last label. That
  // extra value serves the empty-label test in put_offsets and the span passed to copy_text, and
  // it keeps front and back valid for a tab field without pages.
  for (int p = tab.first_page; p <= next; ++p) {
    label_offsets.push_back(t.TabPages[static_cast<std::size_t>(p - 1)].label_offset);
  }
  for (int j = 0; j < next - tab.first_page; ++j) {
    put(pages, static_cast<std::size_t>(j),
        t.TabPages[static_cast<std::size_t>(tab.first_page - 1 + j)].dialog);
  }
  // The group starts at 1 because label_offsets is a local copy that begins with this field's
  // first label.
  put_offsets(label_offsets, 1, next - tab.first_page, offsets, true);
  copy_text(t.TabLabelPool, label_offsets.front(), label_offsets.back() - label_offsets.front(),
            text);
}

void yyrcfieldgridcheck(int dialog, int field, int& columns, int& max_rows, int& row_dialog,
                        int& row_label_width, int& text_size) {
  const DialogTables& t = current();
  // Looked up separately because find_by_field answers -1 both for an absent dialog and for an
  // absent field, and text_size has to tell the two apart.
  int i = find_record(t, dialog);
  int e = find_by_field(t, dialog, field, at_grid, t.GridTable);
  if (e < 0) {
    columns = max_rows = row_dialog = row_label_width = -1;
    text_size = i < 0 ? -1 : 0;
    return;
  }
  const GridEntry& g = t.GridTable[static_cast<std::size_t>(e)];
  int next = t.GridTable[static_cast<std::size_t>(e) + 1].first_label;
  columns = g.columns;
  max_rows = g.max_rows;
  row_dialog = g.row_dialog;
  row_label_width = g.row_label_width;
  // Without row labels the size is 0, not the 1 that the formula below would give for an empty
  // span. An empty item list, by contrast, does answer 1.
  if (next == g.first_label) {
    text_size = 0;
  } else {
    text_size = t.GridLabelOffsets[static_cast<std::size_t>(next - 1)] -
                t.GridLabelOffsets[static_cast<std::size_t>(g.first_label - 1)] + 1;
  }
}

void yyrcfieldgridload(int dialog, int field, std::vector<int>& offsets, std::string& text) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_grid, t.GridTable);
  if (e < 0) {
    put(offsets, 0, 0);
    blank(text);
    return;
  }
  int first = t.GridTable[static_cast<std::size_t>(e)].first_label;
  int next = t.GridTable[static_cast<std::size_t>(e) + 1].first_label;
  put_offsets(t.GridLabelOffsets, first, next - first, offsets, false);
  int from = t.GridLabelOffsets[static_cast<std::size_t>(first - 1)];
  int to = t.GridLabelOffsets[static_cast<std::size_t>(next - 1)];
  copy_text(t.GridLabelPool, from, to - from, text);
}

void yyrcfieldtreeview(int dialog, int field, int& menu, int& second) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_tree_view, t.TreeViewTable);
  if (e < 0) {
    // -1 marks a field without a tree entry; a menu of 0 is a tree that exists but starts empty.
    menu = second = -1;
    return;
  }
  menu = t.TreeViewTable[static_cast<std::size_t>(e)].menu;
  second = t.TreeViewTable[static_cast<std::size_t>(e)].second;
}

void yyrcfieldformatcheck(int dialog, int field, int& size) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_format, t.FormatTable);
  // The following entry's offset closes the format, so "(F10.2)" with seven characters answers 8.
  // A present format thus never gives 0.
  size = e < 0 ? 0
               : t.FormatTable[static_cast<std::size_t>(e) + 1].format_offset -
                     t.FormatTable[static_cast<std::size_t>(e)].format_offset + 1;
}

void yyrcfieldformatload(int dialog, int field, std::string& format) {
  const DialogTables& t = current();
  int e = find_by_field(t, dialog, field, at_format, t.FormatTable);
  if (e < 0) {
    blank(format);
    return;
  }
  int from = t.FormatTable[static_cast<std::size_t>(e)].format_offset;
  int to = t.FormatTable[static_cast<std::size_t>(e) + 1].format_offset;
  copy_text(t.FormatPool, from, to - from, format);
}

// Read from the dialogs themselves: the mark is no column of the flat
// tables, whose layout the kit's 19 entries fix.
void yyrcfieldname(int dialog, int field, int& name) {
  // find_dialog follows the same variant switch as current, so the answer agrees with the table
  // accessors. An absent dialog leaves f null, and the test below then yields 0 without touching a
  // field.
  const DialogDef* d = find_dialog(dialog);
  const FieldDef* f = d ? d->find_field(field) : nullptr;
  name = f && f->holds_name ? 1 : 0;
}

}  // namespace resource_dialogs
