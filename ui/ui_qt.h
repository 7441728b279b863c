#pragma once
// The Qt front of the kit: real windows, menus, toolbars, status bars and
// boxes with Qt 6 Widgets. The program's main installs it with use() before
// winitialise; it needs a display (DISPLAY, or QT_QPA_PLATFORM).

#include <functional>
#include <string>

#include "ui/ui.h"

class QWidget;

namespace ui_qt {

// Creates the Qt application and installs the Qt front; the kit's model is
// reset.
void use(int& argc, char** argv);

// Runs `fn` on the event loop after `ms` milliseconds, while the program
// waits for a message (for window tests: posting messages, screenshots).
void run_later(int ms, std::function<void()> fn);

// Queues a message as if the user had made it (for window tests).
void post_message(int type, const ui::KitMessage& msg);

// The top-level widget of window `handle`, or null.
QWidget* window_widget(int handle);

// Saves a screenshot of window `handle` (frame contents with menus,
// toolbars and status bar) as PNG; true when written.
bool save_screenshot(int handle, const std::string& path);

// The widget of a loaded dialog (a QDialog named "dialog_<id>") and the
// widget of one of its fields (named "field_<dialog>_<field>"; for a tab
// page's field, `dialog` is the page); null when not loaded.
QWidget* dialog_widget(int id);
QWidget* field_widget(int dialog, int field);
// Saves a screenshot of a loaded dialog as PNG; true when written.
bool save_dialog_screenshot(int id, const std::string& path);

// The 3-D scene's OpenGL view of the root window: the renderer's name
// (empty when no frame has been drawn or there is no view), and a frame
// drawn at once and finished (false when there is no view).
std::string gl_renderer();
bool gl_frame_now();

// Closes the box or modal dialog that is open now with `button`
// (1 OK/Yes, 2 Cancel/No, 3 Cancel of a Yes/No/Cancel box); false when
// none is open.
bool answer_open_box(int button);

}  // namespace ui_qt
