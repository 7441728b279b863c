#pragma once
// The kit's model and the interface between it and its fronts. Private to ui/.

#include <QImage>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_dialogs_model.h"
#include "utilities/string_utilities.h"

namespace ui::detail {

// A drawing surface: the picture and its raster image, rendered lazily.
struct Surface {
  Picture pic;
  QImage img;
  std::size_t rendered = 0;  // primitives of pic already painted into img
  // A window's copy of a bitmap: the cache key of the bitmap's image when it
  // was put here (0 when none), and the rectangle of img painted on since
  // (left, top, right, bottom in pixels; empty when right <= left). While
  // the bitmap's image is unchanged, putting it again restores only that
  // rectangle.
  qint64 put_key = 0;
  int dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;
  // Changes of pic.prims so far (appended, taken back, cleared); and on a
  // window, the bitmap's count of them when it was put and the number of
  // primitives at the front of pic that are still the bitmap's. While both
  // hold, putting the bitmap again only drops what was drawn after them.
  std::uint64_t changes = 0;
  std::uint64_t put_changes = 0;
  std::size_t put_count = 0;
  void resize(int w, int h);
  void render_pending();  // paints pic.prims[rendered..] into img
  // Paints prims[from..] into img, keeping the rectangle painted on.
  void paint(const std::vector<Primitive>& prims, std::size_t from);
  void clear_to(std::uint32_t rgb);
  // Shows bitmap b: its picture, and its image shared or restored.
  void put(const Surface& b);
  // Lets go of the primitives when all are painted; the image stays.
  void let_go();
};

struct StatusBar {
  std::vector<int> widths;
  std::vector<std::string> texts;
};

struct Window {
  int handle = 0;
  bool open = false;
  bool child = false;
  int flags = 0;
  std::string title;
  int width = 0;  // client area in pixels
  int height = 0;
  int menu = 0;
  std::array<int, 4> toolbars{};
  StatusBar status;
  int cursor = 0;
  Surface surface;
  bool has_editor = false;
  std::string editor;            // the text of the window's editor
  std::string editor_file;       // the file it was read from or saved to last
  bool editor_modified = false;  // changed since then
};

struct Timer {
  int id = 0;
  int ms = 0;
  bool repeat = false;
  std::chrono::steady_clock::time_point due;
};

// Menu item state shared by menu entries and toolbar buttons of one identifier.
struct ItemState {
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> text;  // replaced text, when set
};

// What a front must do. The model calls these; the Qt front shows, the
// script front records and answers.
class Front {
 public:
  virtual ~Front() = default;
  virtual void start() {}
  // Waits until a user message is queued (or a timer is due); returns false
  // when the run is to end because nothing can come any more.
  virtual bool wait_for_message(std::optional<std::chrono::steady_clock::time_point> due) = 0;
  // A message box; returns the 1-based button pressed.
  virtual int message_box(int buttons, int icon, int defbutton, const std::string& text,
                          const std::string& title) = 0;
  virtual void window_opened(Window&) {}
  virtual void window_closed(Window&) {}
  virtual void window_changed(Window&) {}   // title, menu, toolbars, status, cursor
  virtual void surface_changed(Window&) {}  // new pixels to show
  virtual void item_state_changed(int id) {}
  virtual void editor_changed(Window&) {}

  // Dialogs (their records are in ui_dialogs_model.h).
  virtual void dialog_loaded(Dialog&) {}
  virtual void dialog_unloaded(Dialog&) {}
  // A modeless or semi-modeless dialog goes on the screen.
  virtual void dialog_shown(Dialog&) {}
  // A modeless dialog leaves the screen (it stays loaded).
  virtual void dialog_hidden(Dialog&) {}
  // Shows a modal dialog until it ends; returns the push button that ended
  // it (2 for its close box). The default presses the default button.
  virtual int dialog_modal(Dialog& d);
  // The program changed field `index` of a dialog (value, state, items,
  // colours, rows); or one cell of a grid (0-based column and row).
  virtual void dialog_field_changed(Dialog&, int index) {}
  virtual void dialog_cell_changed(Dialog&, int index, int column, int row) {}
  // Choosers; true when ended with OK. A file chooser's result is one full
  // path, or the directory, a NUL and the names separated by NULs.
  virtual bool select_file(const FileRequest&, std::string& result) { return false; }
  virtual bool select_dir(int flags, const std::string& title, std::string& dir) { return false; }
  virtual bool select_colour(int& colour) { return false; }
  // The 3-D scene: window `w` becomes (on) or stops being (off) the OpenGL
  // target; a frame is to be shown there. gl_show returns false when the
  // front has no OpenGL, and the kit then draws the frame by software into
  // the window's picture.
  virtual void gl_target(Window& w, bool on) {}
  virtual bool gl_show(Window& w) { return false; }
  // A dialog's picture field got a new picture (ui::dialog_field_image).
  virtual void field_picture_changed(int dialog, int field) {}
  // The kit starts (on) or ends (off) work that the user waits for without
  // the program reading messages (a hardcopy being drawn and written): the
  // front shows a busy pointer over its windows meanwhile.
  virtual void busy_changed(bool on) {}
};

struct Model {
  std::unique_ptr<Front> front;
  bool initialised = false;

  std::deque<std::pair<int, KitMessage>> queue;
  std::array<bool, 32> enabled{};
  bool waiting = false;  // the program waits in wmessage for the front
  std::vector<Timer> timers;

  std::map<int, Window> windows;  // by handle
  int next_child = 1;
  int current_window = 0;

  std::map<int, ItemState> items;

  int last_exit_button = 0;

  // graphics
  std::map<int, Surface> bitmaps;
  int next_bitmap = 1;
  int target_code = 1;  // 1 window, 2 bitmap
  int target_handle = 0;
  std::vector<int> dirty_windows;  // windows drawn on since last shown
  // pictures put on dialog picture fields, by (dialog, field)
  std::map<std::pair<int, int>, Surface> field_pictures;
};

Model& model();
Window* find_window(int handle);
Window& current_window();
ItemState& item(int id);

// Queues a message from the front. A message of a type switched off is
// kept while something pending ahead of it may switch it on, and delivered
// only if its type is on at its turn. A pointer move replaces a move of the
// same window and buttons that is the last pending message, and adds its
// count of moves (KitMessage::moves).
void post(int type, const KitMessage& msg);
// True when messages of `type` are delivered now.
bool wanted(int type);
// The surface drawing goes to now (never null after winitialise).
Surface* target_surface();
// Installs a front (the previous one is dropped) and resets the model.
void install_front(std::unique_ptr<Front> front);
// Resets everything to the state before winitialise (keeps the front).
void reset_model();
// The timer that is due first, if any.
std::optional<std::chrono::steady_clock::time_point> next_timer_due();
// Queues the messages of every timer that is due.
void fire_due_timers();
// Puts a copy of a bitmap on picture field `field` of the current dialog.
void put_field_picture(int field, Surface& bitmap);
// Empties the 3-D scene and releases the OpenGL target (ui_3d.cpp).
void reset_scene3d();
// Resets the graphics state (area, units, colours, fonts).
void reset_graphics_state();
// Forgets every loaded dialog.
void reset_dialogs();
// Tells the front about every window drawn on since the last call.
void flush_dirty_windows();
// Converts a pixel position of a client area of w x h pixels into user units
// of the current graphics area and units.
GPoint device_to_user_in(int w, int h, float px, float py);
// The kit's text editor. The fronts show the text and report the user's
// edits; the file work and the questions are done here, the same for both.
// The user changed the text to `text`.
void editor_edited(Window& w, const std::string& text);
// The bytes of an edited text, given as UTF-8 (as a front's widget has it),
// in the encoding of the editor's file: a Latin-1 file (`latin1`: its bytes
// are not UTF-8) is written back as Latin-1 while every character of the
// text is one of Latin-1's, so that the bytes of what the user did not
// touch stay as they were; a character beyond Latin-1 makes the whole text
// UTF-8, which holds every character (`widened` then true). Any other text
// is UTF-8.
std::string editor_file_bytes(const std::string& utf8, bool latin1, bool& widened);
// Starts the editor of the window on `file` (blank: an empty text).
void editor_start(Window& w, const std::string& file);
// The editor's File menu; each is true when done, false when cancelled or
// failed (a failure is told in a box, and the text stays as it was).
bool editor_open(Window& w);
bool editor_save(Window& w);
bool editor_save_as(Window& w);
// The user asks to close the editor's window: true when it may close (no
// changes, or they were saved or dropped when asked).
bool editor_may_close(Window& w);
// The first place of `what` in `text` at or after `from`, going on from
// the start when none follows; npos when there is none.
std::size_t editor_find(const std::string& text, const std::string& what, std::size_t from);

// QColor-free colour helpers for the renderers.
inline int red_of(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int green_of(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue_of(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace ui::detail
