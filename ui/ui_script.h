#pragma once
// The script front of the kit, for tests: a run of the real program in which
// the user is a script. Messages come from the script in order; message
// boxes are answered from a queue of answers (the box's default button when
// the queue is empty) and recorded; steps of the script can run code (checks,
// further posts) at their point of the run. When the script is exhausted and
// the program waits for a message, the run ends cleanly: wmessage throws
// ui::ProgramStop, which the program's main turns into its return.
//
// Drawing is real (raster images are rendered off-screen), so tests can look
// at primitives and at pixels.

#include <functional>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace ui_script {

// Installs the script front; the kit's model is reset. Must be called before
// the program's main runs (or between runs).
void use();

// A message box as it was shown and answered.
struct BoxRecord {
  int buttons = 0;
  int icon = 0;
  int defbutton = 0;
  std::string text;
  std::string title;
  int answer = 0;
};

// --- the script, in the order of the run (what a step adds while it runs
// comes right after that step)
void post(int type, const ui::KitMessage& msg);
void command(int id, int win = 0);
void push_button(int dialog, int field);
void close_request(int win = 0);
void expose(int win = 0);
// Resizes the window's client area, then posts the resize message.
void resize(int width, int height, int win = 0);
// A mouse message with the pointer at (gx, gy) in graphics user units.
void mouse(int type, int button, float gx, float gy, int win = 0);
// Runs `fn` when the program next waits for a message at this point of the
// script (after every earlier message has been handled).
void step(std::function<void()> fn);

// --- answers
// The next message box is closed with `button` (1 OK/Yes, 2 Cancel/No).
void answer_box(int button);

// --- dialogs
// The user acting on a shown dialog at this point of the script, as with the
// mouse and keyboard: each action reaches only a field that takes input, and
// sends the message the action sends (see ui_dialogs.h). `dialog` is the
// dialog or tab page that holds the field.
void type_text(int dialog, int field, const std::string& text);  // edit field; no message
void click_check(int dialog, int field, bool on);                // check box; radio button (on)
void choose_item(int dialog, int field, int item);               // combo or list box, 1-based
void move_trackbar(int dialog, int field, int position);
void choose_tab(int dialog, int field, int page);
void type_cell(int dialog, int field, int column, int row, const std::string& text);
void click_cell(int dialog, int field, int column, int row, bool on);
void choose_tree_item(int dialog, int field, int item);
// The focus moves from field `left` to field `entered`.
void move_focus(int dialog, int left, int entered);
// push_button and close_request above press a button or the close box of a
// modeless or semi-modeless dialog.

// The next modal dialog `dialog` (0: whichever comes) ends with push button
// `button` (2 also stands for its close box); `fill`, when given, runs first
// with that dialog current, to set fields as the user would
// (ui::wdialogput*, or the typing and clicking of this header called at
// once through `now`). Without an answer a modal dialog ends with its default
// button.
void answer_dialog(int dialog, int button, std::function<void()> fill = {});
namespace now {
void type_text(int dialog, int field, const std::string& text);
void click_check(int dialog, int field, bool on);
void choose_item(int dialog, int field, int item);
// A message queued at once behind what is pending, as the window system
// queues what the user does while the program is busy: called from one
// step, several reach the queue before the program handles any. mouse is a
// mouse message as above, with the `buttons` held during a move as in
// KitMessage::extra3.
void post(int type, const ui::KitMessage& msg);
void mouse(int type, int button, float gx, float gy, int win = 0, int buttons = 0);
}  // namespace now

// A dialog as it was shown: modal (with the button that ended it),
// modeless or semi-modeless.
struct DialogRecord {
  int dialog = 0;
  int type = 0;
  int button = 0;
};
const std::vector<DialogRecord>& dialogs();

// --- choosers: answered in order from one queue; a chooser with no answer,
// or whose answer is of another kind, is cancelled.
// A file chooser ends with OK and `result`: one full path, or a directory, a
// NUL and names separated by NULs (answer_files builds that).
void answer_file(const std::string& result);
void answer_files(const std::string& dir, const std::vector<std::string>& names);
void answer_dir(const std::string& dir);
void answer_colour(int colour);
// The next chooser is cancelled.
void answer_cancel();

struct ChooserRecord {
  enum Kind { File, Directory, Colour } kind = File;
  std::string filter;
  int flags = 0;
  std::string title;
  std::string initial;  // proposed name or directory; for colours the start value as text
  bool ok = false;
  std::string result;  // chosen path(s) or directory
  int colour = 0;      // chosen colour
  // The chooser asked before replacing the chosen file, as a real one does
  // when a save that asks (flag 32) ends on a file that exists: the test
  // sees every question the user got.
  bool asked_to_replace = false;
};
const std::vector<ChooserRecord>& choosers();

// --- the kit's text editor of window `win`, worked as the user works it.
// Call these inside a step; the boxes and choosers they bring up are
// answered from the queues above. close_request(win) of an editor window
// asks about unsaved changes first, as the close box does.
namespace editor {
// Types `text` at 0-based `position` (the end when past it).
void type(int win, std::size_t position, const std::string& text);
// Takes back the last typing; false when there is none.
bool undo(int win);
// The editor's File menu; true when done.
bool open(int win);
bool save(int win);
bool save_as(int win);
// Finds `what` after the last place found (from the start the first time),
// going on from the start after the end; the 0-based place, or npos.
std::size_t find(int win, const std::string& what);
// Changed since it was read or saved.
bool modified(int win);
}  // namespace editor

// --- the busy pointer: true each time the kit puts it up (a hardcopy being
// drawn and written), false each time it takes it away, in the order of the
// run; `watch`, when set, runs at each change, at the moment it happens.
const std::vector<bool>& busy_changes();
void watch_busy(std::function<void(bool on)> watch);

// --- what happened
const std::vector<BoxRecord>& boxes();
void clear_boxes();
// True when the last run ended because the script was exhausted.
bool exhausted();

}  // namespace ui_script
