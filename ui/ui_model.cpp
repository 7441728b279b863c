// The kit's model: messages, windows, menus, status bars, boxes and the
// operating-system services. What is shown is left to the front.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "resources/resource_access.h"
#include "ui/ui_hardcopy_internal.h"
#include "ui/ui_internal.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

extern char** environ;

namespace ui {

namespace detail {

Model& model() {
  static Model m;
  return m;
}

Window* find_window(int handle) {
  auto& ws = model().windows;
  auto it = ws.find(handle);
  if (it == ws.end() || !it->second.open) return nullptr;
  return &it->second;
}

Window& current_window() {
  auto& m = model();
  if (Window* w = find_window(m.current_window)) return *w;
  // The root window always exists in the model, even before it is opened,
  // so that status-bar and drawing calls made early have somewhere to go.
  Window& root = m.windows[0];
  return root;
}

ItemState& item(int id) { return model().items[id]; }

bool wanted(int type) {
  auto& m = model();
  return type <= 0 || type >= static_cast<int>(m.enabled.size()) || m.enabled[type];
}

void post(int type, const KitMessage& msg) {
  auto& m = model();
  // Whether a message is wanted is decided when its turn comes (wmessage):
  // a handler switches the release on when it handles the press, and the
  // release of a short click is often queued before that. Only while the
  // program waits with nothing wanted pending can no handler run before
  // this message's turn, so an unwanted one is dropped at once then.
  if (!wanted(type) && m.waiting &&
      std::none_of(m.queue.begin(), m.queue.end(), [](const auto& e) { return wanted(e.first); }))
    return;
  // A move after a pending move of the same window and buttons replaces it:
  // the program draws the latest position, not each one it has missed.
  // Anything else pending after a move is a barrier, so no gesture changes.
  if (type == MouseMove && !m.queue.empty()) {
    auto& [t, last] = m.queue.back();
    if (t == MouseMove && last.win == msg.win && last.value1 == msg.value1 &&
        last.extra3 == msg.extra3) {
      const int before = last.moves;
      last = msg;
      last.moves += before;  // a handler that counts moves still sees all
      return;
    }
  }
  m.queue.emplace_back(type, msg);
}

std::optional<std::chrono::steady_clock::time_point> next_timer_due() {
  auto& ts = model().timers;
  if (ts.empty()) return std::nullopt;
  auto it = std::min_element(ts.begin(), ts.end(),
                             [](const Timer& a, const Timer& b) { return a.due < b.due; });
  return it->due;
}

void fire_due_timers() {
  auto& m = model();
  auto now = std::chrono::steady_clock::now();
  for (auto it = m.timers.begin(); it != m.timers.end();) {
    if (it->due <= now) {
      KitMessage msg;
      msg.win = 0;
      msg.extra1 = it->id;
      msg.value1 = it->id;
      post(TimerExpired, msg);
      if (it->repeat) {
        it->due = now + std::chrono::milliseconds(it->ms);
        ++it;
      } else {
        it = m.timers.erase(it);
      }
    } else {
      ++it;
    }
  }
}

void reset_model() {
  auto& m = model();
  m.initialised = false;
  m.queue.clear();
  m.waiting = false;
  m.enabled.fill(true);
  m.enabled[MouseButDown] = m.enabled[MouseButUp] = m.enabled[MouseMove] = false;
  m.enabled[FieldChanged] = false;
  m.timers.clear();
  m.windows.clear();
  m.next_child = 1;
  m.current_window = 0;
  m.items.clear();
  m.last_exit_button = 0;
  m.bitmaps.clear();
  m.field_pictures.clear();
  reset_scene3d();
  m.next_bitmap = 1;
  m.target_code = 1;
  m.target_handle = 0;
  reset_graphics_state();
  reset_dialogs();
  reset_hardcopy();
}

void install_front(std::unique_ptr<Front> front) {
  reset_model();
  model().front = std::move(front);
}

// Children started without waiting are reaped here, so that none is left a
// zombie for the rest of the run.
static std::vector<pid_t>& running_children() {
  static std::vector<pid_t> pids;
  return pids;
}

static void reap_children() {
  auto& pids = running_children();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t p) {
                              int status = 0;
                              return waitpid(p, &status, WNOHANG) != 0;
                            }),
             pids.end());
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Messages

void winitialise() {
  auto& m = model();
  if (!m.front) {
    // No front chosen: the program was started without ui_qt::use or
    // ui_script::use; a run with no front cannot show anything.
    std::fputs("tessivar: no user-interface front installed\n", stderr);
    std::abort();
  }
  if (m.initialised) return;
  m.initialised = true;
  m.front->start();
}

namespace {
// Marks the time the program waits for the front; nested waits keep the mark
// of the outer one when they end.
struct Waiting {
  Model& m;
  bool outer;
  explicit Waiting(Model& model) : m(model), outer(model.waiting) { m.waiting = true; }
  ~Waiting() { m.waiting = outer; }
};
}  // namespace

void wmessage(int& type, KitMessage& msg) {
  auto& m = model();
  for (;;) {
    reap_children();
    fire_due_timers();
    while (!m.queue.empty()) {
      auto [t, mm] = m.queue.front();
      m.queue.pop_front();
      // Delivered only when its type is switched on now, however it was
      // when the message was queued.
      if (!wanted(t)) continue;
      type = t;
      msg = mm;
      return;
    }
    flush_dirty_windows();
    bool more = false;
    {
      Waiting waiting(m);
      more = m.front->wait_for_message(next_timer_due());
    }
    if (!more) program_stop(0);
  }
}

void wmessageenable(int type, int onoff) {
  auto& m = model();
  if (type > 0 && type < static_cast<int>(m.enabled.size())) m.enabled[type] = onoff != 0;
}

void wmessagetimer(int ms, int id, int repeat) {
  auto& ts = model().timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [id](const Timer& t) { return t.id == id; }),
           ts.end());
  if (ms <= 0) return;
  Timer t;
  t.id = id;
  t.ms = ms;
  t.repeat = repeat != 0;
  t.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ts.push_back(t);
}

void program_stop(int code) { throw ProgramStop{code}; }

// ---------------------------------------------------------------------------
// Operating-system services

int infoopsystem(int item) {
  if (item == 1) return OsUnix;  // this kit runs on Unix hosts only
  return 0;
}

bool iosdirname(std::string& dir, std::string* why, const std::string& folder) {
  static_assert(PATH_MAX - 1 == whole_files::path_bytes_max, "the bound the refusals name");
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) {
    dir = buf;
    if (why) why->clear();
    return true;
  }
  const int e = errno;
  dir.clear();
  if (why) {
    if (e == ENAMETOOLONG || e == ERANGE)
      *why = folder + "'s path is longer than 4,095 bytes";
    else if (e == ENOENT)
      *why = folder + " is gone";
    else
      *why = folder + " cannot be named (" + std::strerror(e) + ")";
  }
  return false;
}

// Files and folders are named as they stand: a blank at the end of a name
// is part of it ("tr.dat " is another file than "tr.dat"). A blank name
// names nothing.
bool iosdirexists(const std::string& dir) {
  if (string_utilities::trim_right(dir).empty()) return false;
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool iosdirchange(const std::string& dir) {
  return !string_utilities::trim_right(dir).empty() && chdir(dir.c_str()) == 0;
}

bool iosfileexists(const std::string& path) {
  if (string_utilities::trim_right(path).empty()) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ioscopyfile(const std::string& from, const std::string& to, std::string* why) {
  return whole_files::copy_file(from, to, kCopyBound, why) == whole_files::save_status::done;
}

namespace {
int last_command_error = 0;
}

int infoerror(int what) { return what == 1 ? last_command_error : 0; }

void ioscommand(const std::vector<std::string>& argv, int flags, const std::string& workdir) {
  last_command_error = 1;
  if (argv.empty() || argv[0].empty()) return;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir = string_utilities::rtrim(workdir);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return;  // the program could not be started; no status is read
  last_command_error = 0;
  if (flags & 2) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    running_children().push_back(pid);
  }
}

// ---------------------------------------------------------------------------
// Windows

static void open_window(Window& w, int handle, bool child, int flags, int width, int height,
                        int menu, const std::array<int, 4>& toolbars, const std::string& title) {
  w.handle = handle;
  w.open = true;
  w.child = child;
  w.flags = flags;
  w.title = string_utilities::rtrim(title);
  w.width = width > 0 ? width : 400;
  w.height = height > 0 ? height : 300;
  w.menu = menu;
  w.toolbars = toolbars;
  w.status = StatusBar{};
  w.surface.resize(w.width, w.height);
  model().front->window_opened(w);
}

void windowopen2(int flags, int x, int y, int width, int height, int menu,
                 const std::array<int, 4>& toolbars, const std::string& title) {
  auto& m = model();
  Window& w = m.windows[0];
  open_window(w, 0, false, flags, width, height, menu, toolbars, title);
  m.current_window = 0;
}

void windowopenchild2(int& handle, int flags, int x, int y, int width, int height, int menu,
                      const std::array<int, 4>& toolbars, const std::string& title) {
  auto& m = model();
  handle = m.next_child++;
  Window& w = m.windows[handle];
  open_window(w, handle, true, flags, width, height, menu, toolbars, title);
  m.current_window = handle;
}

void windowselect(int handle) {
  if (find_window(handle)) model().current_window = handle;
}

void windowclosechild(int handle) {
  auto& m = model();
  if (handle == 0) return;
  Window* w = find_window(handle);
  if (!w) return;
  m.front->window_closed(*w);
  m.windows.erase(handle);
  if (m.current_window == handle) m.current_window = 0;
  if (m.target_code == 1 && m.target_handle == handle) m.target_handle = 0;
}

void windowclose() {
  auto& m = model();
  std::vector<int> handles;
  for (auto& [h, w] : m.windows)
    if (w.open && h != 0) handles.push_back(h);
  for (int h : handles) windowclosechild(h);
  if (Window* root = find_window(0)) {
    m.front->window_closed(*root);
    root->open = false;
  }
}

void windowstatusbarparts(const std::vector<int>& widths) {
  Window& w = current_window();
  w.status.widths = widths;
  w.status.texts.assign(widths.size(), std::string());
  model().front->window_changed(w);
}

void windowoutstatusbar(int part, const std::string& text) {
  Window& w = current_window();
  if (part < 1 || part > static_cast<int>(w.status.texts.size())) return;
  w.status.texts[part - 1] = string_utilities::rtrim(text);
  model().front->window_changed(w);
}

int winfowindow(int item) {
  Window& w = current_window();
  if (item == ClientWidth) return w.width;
  if (item == ClientHeight) return w.height;
  return 0;
}

int winfoscreen(int item) {
  // The fronts keep the model's window sizes; the screen is taken as a
  // common desktop size when the front has no better answer.
  if (item == ScreenWidth) return 1920;
  if (item == ScreenHeight) return 1080;
  return 0;
}

void wcursorshape(int shape) {
  Window& w = current_window();
  w.cursor = shape;
  model().front->window_changed(w);
}

void weditfile(const std::string& file, int flags, int id, int options, int font) {
  editor_start(current_window(), string_utilities::trim_right(file).empty() ? std::string() : file);
}

int winfoeditor(int handle, int item) {
  Window* w = find_window(handle);
  if (!w || !w->has_editor) return 0;
  if (item == 2) return static_cast<int>(std::min<std::size_t>(w->editor.size(), INT_MAX));
  return 0;
}

void weditputtextpart(const std::string& text, int position) {
  Window& w = current_window();
  if (!w.has_editor) return;
  std::size_t pos = position <= 1 ? 0 : static_cast<std::size_t>(position - 1);
  if (pos > w.editor.size()) pos = w.editor.size();
  w.editor.insert(pos, text);
  model().front->editor_changed(w);
}

std::string editor_text(int handle) {
  Window* w = find_window(handle);
  return w ? w->editor : std::string();
}

// ---------------------------------------------------------------------------
// Menus and toolbars

void wmenusetstate(int id, int what, int value) {
  ItemState& s = item(id);
  if (what == ItemEnabled) {
    s.enabled = value != 0;
  } else if (what == ItemChecked) {
    s.checked = value != 0;
  } else {
    return;
  }
  model().front->item_state_changed(id);
}

void wmenusetstring(int id, const std::string& text) {
  item(id).text = string_utilities::rtrim(text);
  model().front->item_state_changed(id);
}

void wmenutoolbar(int toolbar, int position) {
  if (position < 1 || position > 4) return;
  Window& w = current_window();
  w.toolbars[position - 1] = toolbar;
  model().front->window_changed(w);
}

void wmenu(int menu) {
  Window& w = current_window();
  w.menu = menu;
  model().front->window_changed(w);
}

namespace {

// The state of an item: as last set, else as the resource table creates it.
bool item_enabled(int id, bool created_greyed) {
  const auto& items = model().items;
  auto it = items.find(id);
  return it == items.end() ? !created_greyed : it->second.enabled;
}

// True when `id` is an enabled item of `menu` below enabled popups only.
bool menu_offers(int menu, int id) {
  int count = 0, textlen = 0;
  resource_table::yyrcmenucheck(menu, count, textlen);
  if (count <= 0) return false;
  std::vector<int> ids, flags, extents, popups, offsets, mnemonics;
  std::string text(static_cast<std::size_t>(std::max(textlen, 0)), ' ');
  resource_table::yyrcmenuload(menu, ids, flags, extents, popups, offsets, mnemonics, text);
  auto greyed = [&](int k) { return (flags[k] & resource_table::MenuGreyed) != 0; };
  // Records k..last (0-based) of one level, all of whose popups are enabled.
  std::function<bool(int, int)> level = [&](int k, int last) {
    while (k <= last) {
      const int sub_last = extents[k] < 0 ? last : extents[k] - 1;
      if (flags[k] & resource_table::MenuSeparator) {
        ++k;
      } else if (flags[k] & resource_table::MenuPopup) {
        if (item_enabled(ids[k], greyed(k)) && level(k + 1, sub_last)) return true;
        k = sub_last + 1;
      } else {
        if (ids[k] == id && item_enabled(id, greyed(k))) return true;
        ++k;
      }
    }
    return false;
  };
  return level(0, std::min(count, static_cast<int>(ids.size())) - 1);
}

bool toolbar_offers(int toolbar, int id) {
  int count = 0, width = 0, height = 0;
  resource_table::yyrctoolbarcheck(toolbar, count, width, height);
  if (count <= 0) return false;
  std::vector<int> ids;
  resource_table::yyrctoolbarload(toolbar, ids);
  return std::find(ids.begin(), ids.end(), id) != ids.end() && item_enabled(id, false);
}

}  // namespace

bool command_offered(int handle, int id) {
  const Window* w = find_window(handle);
  if (!w || id == 0) return false;
  if (w->menu != 0 && menu_offers(w->menu, id)) return true;
  for (int toolbar : w->toolbars)
    if (toolbar != 0 && toolbar_offers(toolbar, id)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Boxes

void wmessagebox(int buttons, int icon, int defbutton, const std::string& text,
                 const std::string& title) {
  auto& m = model();
  m.last_exit_button = m.front->message_box(buttons, icon, defbutton, string_utilities::rtrim(text),
                                            string_utilities::rtrim(title));
}

int winfodialog(int item) {
  if (item == EndButton) return dialog_model().exit_button;
  if (item == ExitButton) return model().last_exit_button;
  return 0;
}

int wrgb(int r, int g, int b) {
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  return c(r) + 256 * c(g) + 65536 * c(b);
}

// ---------------------------------------------------------------------------
// Inspection

MenuItemInfo menu_item(int id) {
  MenuItemInfo info;
  auto& items = model().items;
  auto it = items.find(id);
  if (it == items.end()) return info;
  info.enabled = it->second.enabled;
  info.checked = it->second.checked;
  if (it->second.text) info.text = *it->second.text;
  return info;
}

bool window_open(int handle) { return find_window(handle) != nullptr; }

std::string window_title(int handle) {
  Window* w = find_window(handle);
  return w ? w->title : std::string();
}

int window_menu(int handle) {
  Window* w = find_window(handle);
  return w ? w->menu : 0;
}

std::array<int, 4> window_toolbars(int handle) {
  Window* w = find_window(handle);
  return w ? w->toolbars : std::array<int, 4>{};
}

std::vector<std::string> window_status(int handle) {
  Window* w = find_window(handle);
  return w ? w->status.texts : std::vector<std::string>{};
}

int window_cursor(int handle) {
  Window* w = find_window(handle);
  return w ? w->cursor : 0;
}

bool message_enabled(int type) {
  auto& m = model();
  return type > 0 && type < static_cast<int>(m.enabled.size()) && m.enabled[type];
}

bool timer_running(int id) {
  for (const auto& t : model().timers)
    if (t.id == id) return true;
  return false;
}

}  // namespace ui
