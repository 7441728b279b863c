// The script front's dialogs and choosers: modal dialogs and choosers are
// answered from queues filled by the test; the user's actions on shown
// dialogs are steps of the script.

#include <deque>
#include <filesystem>
#include <variant>

#include "ui/ui_front_script_dialogs.h"
#include "ui/ui_script.h"

namespace ui_script {

namespace {

// A prepared reply to one modal dialog. A dialog of 0 matches whichever dialog opens next; fill,
// when set, acts as the user before the button is reported.
struct DialogAnswer {
  int dialog = 0;
  int button = 1;
  std::function<void()> fill;
};

struct FileAnswer {
  std::string result;
};
struct DirAnswer {
  std::string dir;
};
struct ColourAnswer {
  int colour;
};
// No chooser asks for this kind, so it mismatches in next_answer and cancels whichever chooser
// takes it.
struct CancelAnswer {};
using ChooserAnswer = std::variant<FileAnswer, DirAnswer, ColourAnswer, CancelAnswer>;

struct DialogScript {
  std::deque<DialogAnswer> dialog_answers;
  std::deque<ChooserAnswer> chooser_answers;
  std::vector<DialogRecord> dialogs;
  std::vector<ChooserRecord> choosers;
};

DialogScript& ds() {
  static DialogScript s;
  return s;
}

// The next chooser answer when it is of kind T; any other answer (or none)
// cancels the chooser and is used up.
template <class T>
const T* next_answer(ChooserAnswer& slot) {
  auto& q = ds().chooser_answers;
  if (q.empty()) return nullptr;
  // The answer moves into the caller's slot because the queue entry is about to go; the returned
  // pointer points into slot and is good only as long as slot is.
  slot = std::move(q.front());
  q.pop_front();
  return std::get_if<T>(&slot);
}

}  // namespace

namespace dialog_play {

// Drops unused answers as well as the records, so nothing carries over into the next script.
void reset() { ds() = DialogScript{}; }

// Takes the first answer that fits and leaves the others queued: with answers for dialogs 7 and 0
// waiting, dialog 5 takes the second and the one for 7 stays. With no fit, the dialog's default
// button is the result.
int modal(ui::detail::Dialog& d) {
  auto& q = ds().dialog_answers;
  int button = ui::detail::default_button(d);
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->dialog != 0 && it->dialog != d.id) continue;
    // Taken out of the queue before fill runs, since fill may open another modal dialog that
    // searches and changes the same queue. The iterator is dead after the erase, hence the break
    // below.
    DialogAnswer a = std::move(*it);
    q.erase(it);
    if (a.fill) {
      ui::wdialogselect(d.id);
      a.fill();
    }
    button = a.button;
    break;
  }
  // Recorded after fill, so a modal dialog opened from within fill comes earlier in the list.
  ds().dialogs.push_back({d.id, ui::Modal, button});
  return button;
}

// Button is 0 here because showing a dialog does not wait for a press.
void shown(ui::detail::Dialog& d) { ds().dialogs.push_back({d.id, d.show_type, 0}); }

bool file(const ui::detail::FileRequest& req, std::string& result) {
  ChooserRecord r;
  r.kind = ChooserRecord::File;
  r.filter = req.filter;
  r.flags = req.flags;
  r.title = req.title;
  r.initial = req.name;
  ChooserAnswer slot;
  // On a cancel, result keeps the caller's value and the record has ok unset.
  if (const FileAnswer* a = next_answer<FileAnswer>(slot)) {
    r.ok = true;
    r.result = result = a->result;
    // Whatever stands in the place counts, a link that leads nowhere too.
    std::error_code ec;
    // Both flag bits are needed: flags 33 looks at the disk, 32 alone does not. symlink_status
    // looks at the link itself, and the error code keeps a failed lookup from throwing.
    r.asked_to_replace = (req.flags & 1) && (req.flags & 32) &&
                         std::filesystem::exists(std::filesystem::symlink_status(result, ec));
  }
  ds().choosers.push_back(r);
  return r.ok;
}

bool dir(int flags, const std::string& title, std::string& dir) {
  ChooserRecord r;
  r.kind = ChooserRecord::Directory;
  r.flags = flags;
  r.title = title;
  // Copied before the answer overwrites dir, which is both input and output.
  r.initial = dir;
  ChooserAnswer slot;
  if (const DirAnswer* a = next_answer<DirAnswer>(slot)) {
    r.ok = true;
    r.result = dir = a->dir;
  }
  ds().choosers.push_back(r);
  return r.ok;
}

bool colour(int& colour) {
  ChooserRecord r;
  r.kind = ChooserRecord::Colour;
  r.initial = std::to_string(colour);
  ChooserAnswer slot;
  if (const ColourAnswer* a = next_answer<ColourAnswer>(slot)) {
    r.ok = true;
    r.colour = colour = a->colour;
  }
  ds().choosers.push_back(r);
  return r.ok;
}

}  // namespace dialog_play

namespace ud = ui::detail;

void type_text(int dialog, int field, const std::string& text) {
  // Captures by value, as the step runs from the message loop after this call has returned.
  step([=] { ud::user_text(dialog, field, text); });
}
void click_check(int dialog, int field, bool on) {
  step([=] { ud::user_check(dialog, field, on); });
}
void choose_item(int dialog, int field, int item) {
  step([=] { ud::user_choose(dialog, field, item); });
}
void move_trackbar(int dialog, int field, int position) {
  step([=] { ud::user_trackbar(dialog, field, position); });
}
void choose_tab(int dialog, int field, int page) {
  step([=] { ud::user_tab(dialog, field, page); });
}
void type_cell(int dialog, int field, int column, int row, const std::string& text) {
  step([=] { ud::user_cell_text(dialog, field, column, row, text); });
}
void click_cell(int dialog, int field, int column, int row, bool on) {
  step([=] { ud::user_cell_check(dialog, field, column, row, on); });
}
void choose_tree_item(int dialog, int field, int item) {
  step([=] { ud::user_tree(dialog, field, item); });
}
void move_focus(int dialog, int left, int entered) {
  step([=] { ud::user_focus(dialog, left, entered); });
}

namespace now {
// Acts at once, which suits a dialog answer's fill: a step queued there would wait for a later
// turn of the message loop.
void type_text(int dialog, int field, const std::string& text) {
  ud::user_text(dialog, field, text);
}
void click_check(int dialog, int field, bool on) { ud::user_check(dialog, field, on); }
void choose_item(int dialog, int field, int item) { ud::user_choose(dialog, field, item); }
}  // namespace now

void answer_dialog(int dialog, int button, std::function<void()> fill) {
  ds().dialog_answers.push_back({dialog, button, std::move(fill)});
}

const std::vector<DialogRecord>& dialogs() { return ds().dialogs; }

void answer_file(const std::string& result) {
  ds().chooser_answers.emplace_back(FileAnswer{result});
}

// Builds a multiple selection as one string, the directory and then each name after a NUL: "/d"
// with "a" and "b" gives "/d\0a\0b". With no names it is the directory alone.
void answer_files(const std::string& dir, const std::vector<std::string>& names) {
  std::string r = dir;
  for (const auto& n : names) {
    r += '\0';
    r += n;
  }
  answer_file(r);
}

void answer_dir(const std::string& dir) { ds().chooser_answers.emplace_back(DirAnswer{dir}); }
void answer_colour(int colour) { ds().chooser_answers.emplace_back(ColourAnswer{colour}); }
void answer_cancel() { ds().chooser_answers.emplace_back(CancelAnswer{}); }

// Refers to the live list, cancelled choosers included; later choosers add to it and reset empties
// it.
const std::vector<ChooserRecord>& choosers() { return ds().choosers; }

}  // namespace ui_script
