// Dialogs: which are loaded, the current one, and their field values.

#include <map>
#include <set>

#include "ui/ui_internal.h"

namespace ui {

namespace {

struct DialogState {
  std::map<int, std::string> strings;
};

struct Dialogs {
  std::map<int, DialogState> loaded;
  int current = 0;
};

Dialogs& dialogs() {
  static Dialogs d;
  return d;
}

DialogState* current_dialog() {
  auto& d = dialogs();
  auto it = d.loaded.find(d.current);
  return it == d.loaded.end() ? nullptr : &it->second;
}

}  // namespace

namespace detail {
void reset_dialogs() { dialogs() = Dialogs{}; }
}  // namespace detail

void wdialogload(int id) {
  auto& d = dialogs();
  d.loaded[id] = DialogState{};
  d.current = id;
}

void wdialogselect(int id) {
  auto& d = dialogs();
  if (d.loaded.count(id)) d.current = id;
}

void wdialogunload() {
  auto& d = dialogs();
  d.loaded.erase(d.current);
  d.current = 0;
}

bool dialog_loaded(int id) { return dialogs().loaded.count(id) != 0; }

void wdialogputstring(int field, const std::string& text) {
  if (DialogState* s = current_dialog()) s->strings[field] = text;
}

void wdialoggetstring(int field, std::string& text) {
  text.clear();
  if (DialogState* s = current_dialog()) {
    auto it = s->strings.find(field);
    if (it != s->strings.end()) text = it->second;
  }
}

void wdialogshow(int, int, int, int) {}

void wdialogputimage(int, int, int) {}

void wdialoggetinteger(int, int& value) { value = 0; }

void wdialoggetcheckbox(int, int& checked) { checked = 0; }

void wselectfile2(const std::string&, int, std::string&, const std::string&) {
  // No chooser in this front: the same as a cancel.
  detail::model().last_exit_button = 0;
}

}  // namespace ui
