// Building blocks shared by the sources of resource_dialogs; not part of its
// public interface.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "resources/resource_dialogs.h"

namespace resource_dialogs::detail {

namespace dlg = dialog_ids;

// Chainable modifiers of one field while its dialog is being written.
class FieldRef {
 public:
  FieldRef(std::vector<DialogDef>& out, std::size_t dialog, std::size_t field)
      : out_(out), dialog_(dialog), field_(field) {}

  FieldDef& def() const { return out_[dialog_].fields[field_]; }

  const FieldRef& greyed() const { return add_style(ws_disabled); }
  const FieldRef& read_only() const { return add_style(es_readonly); }
  const FieldRef& multi_line() const { return add_style(es_multiline | ws_vscroll); }
  const FieldRef& centred() const { return add_style(ss_centre); }
  const FieldRef& right() const { return add_style(ss_right); }
  const FieldRef& sunken() const { return add_style(ss_sunken); }
  const FieldRef& default_button() const { return add_style(bs_defpushbutton); }
  const FieldRef& checked() const;
  const FieldRef& spin() const;
  const FieldRef& max(int length) const;
  const FieldRef& holds_name() const;
  const FieldRef& range(double minimum, double maximum) const;
  const FieldRef& format(const char* text) const;
  const FieldRef& text_colour(int red, int green, int blue) const;
  const FieldRef& shortcut(char character) const;
  const FieldRef& items(std::initializer_list<const char*> list, int initial = 0) const;
  const FieldRef& new_group() const { return add_style(ws_group); }
  const FieldRef& extended_selection() const { return add_style(lbs_extendedsel); }

 private:
  const FieldRef& add_style(int bits) const;
  std::vector<DialogDef>& out_;
  std::size_t dialog_, field_;
};

// Writes one dialog into `out`, field by field in table order. Radio buttons
// that follow one another form one group; any other field ends it.
class DialogMaker {
 public:
  DialogMaker(std::vector<DialogDef>& out, int id, const std::string& title, int width, int height,
              int style = style_dialog);

  FieldRef label(int id, const std::string& text, int x, int y, int w, int h = 8);
  FieldRef swatch(int id, int x, int y, int w, int h);
  FieldRef picture(int id, int low_style, int x, int y, int w, int h);
  FieldRef group(int id, const std::string& text, int x, int y, int w, int h);
  FieldRef string(int id, const std::string& text, int x, int y, int w, int h = 12);
  FieldRef integer(int id, const std::string& text, int x, int y, int w, int h = 12);
  FieldRef real(int id, const std::string& text, int x, int y, int w, int h = 12);
  FieldRef double_real(int id, const std::string& text, int x, int y, int w, int h = 12);
  FieldRef button(int id, const std::string& text, int x, int y, int w, int h = 14);
  FieldRef image_button(int id, int x, int y, int w, int h);
  FieldRef check(int id, const std::string& text, int x, int y, int w, int h = 10);
  FieldRef radio(int id, const std::string& text, int x, int y, int w, int h = 10);
  // Combo and list boxes start with an empty list and no item selected.
  FieldRef combo(int id, int x, int y, int w, int h);
  FieldRef list(int id, int x, int y, int w, int h);
  FieldRef tab(int id, int x, int y, int w, int h, int initial_page,
               const std::vector<TabPage>& pages);
  FieldRef progress(int id, int x, int y, int w, int h, int position, int minimum, int maximum);
  FieldRef grid(int id, int x, int y, int w, int h, int columns, int max_rows, int row_dialog,
                int row_label_width = 0, const std::vector<std::string>& row_labels = {});
  FieldRef trackbar(int id, int x, int y, int w, int h, const Trackbar& values);
  FieldRef tree(int id, int x, int y, int w, int h, int menu);

  DialogDef& def() { return out_[index_]; }

 private:
  FieldRef add(int id, FieldType type, const std::string& text, int x, int y, int w, int h,
               int low_style);
  std::vector<DialogDef>& out_;
  std::size_t index_;
};

// Row labels "1" to "n", then `empty` labels without text.
std::vector<std::string> numbered_labels(int n, int empty = 0);

// The program's own dialogs other than the Preferences pages, and the pages
// (111-114, 116-118, 125), appended to `out` in any order.
void add_catalogue_dialogs(std::vector<DialogDef>& out, bool earlier);
void add_preference_pages(std::vector<DialogDef>& out, bool earlier);
// The kit's standard dialogs 32001-32111 in table order.
void add_kit_dialogs(std::vector<DialogDef>& out);

}  // namespace resource_dialogs::detail
