// The kit's text editor: reading and writing its file, and the questions
// asked before a change is lost. The fronts call these from the editor's
// menu and close box.

#include <sys/stat.h>

#include <cerrno>

#include "ui/ui.h"
#include "ui/ui_internal.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace ui::detail {

namespace {

const char* const kTitle = "Text editor";
const char* const kFilter = "Text files (*.txt)|*.txt|Control files (*.pcr)|*.pcr|";

void tell(const std::string& text) { model().front->message_box(0, 1, 1, text, kTitle); }

// The most the editor takes: a larger file is not opened in it.
constexpr std::size_t kEditorBound = std::size_t{64} << 20;

// Reads a regular file of at most kEditorBound bytes through the door for
// reading; false, after a box that names the file and says why, when it is
// refused (a folder, a pipe, a device, a link to nothing, a file too large).
bool read_file(const std::string& path, std::string& text) {
  std::string why;
  if (whole_files::read_whole_file(path, kEditorBound, text, &why) ==
      whole_files::read_status::done)
    return true;
  tell(why);
  return false;
}

// Writes the text beside the file and puts it in the file's place only
// when every byte reached the disk, so that a failed save keeps the old
// file whole. Where the folder takes no new file, the file is written in
// place when the user agrees (the save's plan says so, and the save follows
// that plan), its old text kept until the new one is whole. `why` says why
// it was not saved (blank when the user said no).
bool write_file(const std::string& path, const std::string& text, std::string& why) {
  const whole_files::save_plan plan = whole_files::plan_save(path);
  if (plan.way == whole_files::save_way::in_place) {
    const int answer = model().front->message_box(
        box::YesNo, icon::Question, 2, plan.notice + "\rWrite " + path + " in place?", kTitle);
    if (answer != ExitYes) {
      why.clear();
      return false;
    }
  }
  return whole_files::save_file(plan, text, &why) == whole_files::save_status::done;
}

// Asks a file name; true when one was chosen.
bool choose(int flags, const std::string& title, const std::string& proposed, std::string& path) {
  FileRequest req{kFilter, flags, proposed, title};
  std::string result;
  if (!model().front->select_file(req, result) || result.empty()) return false;
  // One file only: a multiple selection keeps its first name.
  const std::size_t nul = result.find('\0');
  if (nul != std::string::npos) {
    std::string name = result.substr(nul + 1);
    name = name.substr(0, name.find('\0'));
    result = result.substr(0, nul) + "/" + name;
  }
  path = result;
  return true;
}

bool write_to(Window& w, const std::string& path) {
  std::string why;
  if (!write_file(path, w.editor, why)) {
    if (!why.empty())
      tell(why + "\rThe file " + path + " could not be written; the text is kept in the editor.");
    return false;
  }
  w.editor_file = path;
  w.editor_modified = false;
  model().front->editor_changed(w);
  return true;
}

// Before the text is replaced or the window closes: true when the change
// may go (saved, dropped or none).
bool changes_may_go(Window& w) {
  if (!w.editor_modified) return true;
  const std::string name = w.editor_file.empty() ? std::string("the new text") : w.editor_file;
  const int answer = model().front->message_box(
      4, 2, 1, "The text has been changed.\rSave the changes to " + name + "?", kTitle);
  if (answer == 1) return editor_save(w);
  return answer == 2;
}

}  // namespace

void editor_edited(Window& w, const std::string& text) {
  if (text == w.editor) return;
  w.editor = text;
  w.editor_modified = true;
}

std::string editor_file_bytes(const std::string& utf8, bool latin1, bool& widened) {
  widened = false;
  if (!latin1) return utf8;
  const std::u32string text = text_model::decoded(utf8);
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0xFF) {
      widened = true;
      return utf8;
    }
    bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

void editor_start(Window& w, const std::string& file) {
  w.has_editor = true;
  w.editor.clear();
  w.editor_file.clear();
  w.editor_modified = false;
  if (!file.empty()) {
    // Nothing at all in the place: the file a save creates. Anything else
    // is read through the door for reading; what it refuses leaves the
    // editor empty and bound to no file, so that no save goes over it.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT)
      w.editor_file = file;
    else if (read_file(file, w.editor))
      w.editor_file = file;
  }
  model().front->editor_changed(w);
}

bool editor_open(Window& w) {
  if (!changes_may_go(w)) return false;
  std::string path;
  if (!choose(0, "Open a file in the editor", w.editor_file, path)) return false;
  std::string text;
  if (!read_file(path, text)) return false;
  w.editor = text;
  w.editor_file = path;
  w.editor_modified = false;
  model().front->editor_changed(w);
  return true;
}

bool editor_save(Window& w) {
  if (w.editor_file.empty()) return editor_save_as(w);
  return write_to(w, w.editor_file);
}

bool editor_save_as(Window& w) {
  std::string path;
  // Save mode, asking before an existing file is replaced.
  if (!choose(1 | 32, "Save the text as", w.editor_file, path)) return false;
  return write_to(w, path);
}

bool editor_may_close(Window& w) { return !w.has_editor || changes_may_go(w); }

std::size_t editor_find(const std::string& text, const std::string& what, std::size_t from) {
  if (what.empty()) return std::string::npos;
  std::size_t at = from <= text.size() ? text.find(what, from) : std::string::npos;
  if (at == std::string::npos) at = text.find(what);
  return at;
}

}  // namespace ui::detail
