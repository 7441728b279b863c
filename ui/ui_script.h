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

// --- what happened
const std::vector<BoxRecord>& boxes();
void clear_boxes();
// True when the last run ended because the script was exhausted.
bool exhausted();

}  // namespace ui_script
