// The script front: plays a run from a script of messages, answers and steps.

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <variant>

#include "ui/ui_front_script_dialogs.h"
#include "ui/ui_internal.h"
#include "ui/ui_script.h"

namespace ui_script {

namespace {

struct Post {
  int type;
  ui::KitMessage msg;
};
struct Resize {
  int win, width, height;
};
using Step = std::function<void()>;
using Entry = std::variant<Post, Resize, Step>;

struct ScriptState {
  std::deque<Entry> entries;
  // While a step runs, what it adds to the script comes right after it.
  bool in_step = false;
  std::size_t insert_at = 0;
  std::deque<int> box_answers;
  std::vector<BoxRecord> boxes;
  bool exhausted = false;
  // The editors' texts before each typing, and the place found last.
  std::map<int, std::vector<std::string>> undo;
  std::map<int, std::size_t> found;
  std::vector<bool> busy;
  std::function<void(bool)> watch_busy;
};

ScriptState& st() {
  static ScriptState s;
  return s;
}

// Text rendering needs a GUI application; tests get one on the off-screen
// platform unless a front already made one.
void ensure_application() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "tessivar-script";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends (see the Qt front).
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

class ScriptFront : public ui::detail::Front {
 public:
  bool wait_for_message(std::optional<std::chrono::steady_clock::time_point>) override {
    auto& s = st();
    while (!s.entries.empty()) {
      Entry e = std::move(s.entries.front());
      s.entries.pop_front();
      if (auto* p = std::get_if<Post>(&e)) {
        ui::detail::post(p->type, p->msg);
        return true;
      }
      if (auto* r = std::get_if<Resize>(&e)) {
        if (ui::detail::Window* w = ui::detail::find_window(r->win)) {
          w->width = r->width;
          w->height = r->height;
        }
        ui::KitMessage m;
        m.win = r->win;
        m.width = r->width;
        m.height = r->height;
        ui::detail::post(ui::Resize, m);
        return true;
      }
      s.in_step = true;
      s.insert_at = 0;
      std::get<Step>(e)();
      s.in_step = false;
      // A step may have posted messages itself; let the caller look.
      return true;
    }
    s.exhausted = true;
    return false;
  }

  int message_box(int buttons, int icon, int defbutton, const std::string& text,
                  const std::string& title) override {
    auto& s = st();
    int answer = defbutton > 0 ? defbutton : 1;
    if (!s.box_answers.empty()) {
      answer = s.box_answers.front();
      s.box_answers.pop_front();
    }
    if (buttons == ui::box::Ok)
      answer = ui::ExitOk;  // a box with only OK can only be closed with OK
    s.boxes.push_back(BoxRecord{buttons, icon, defbutton, text, title, answer});
    return answer;
  }

  int dialog_modal(ui::detail::Dialog& d) override { return dialog_play::modal(d); }
  void dialog_shown(ui::detail::Dialog& d) override { dialog_play::shown(d); }
  bool select_file(const ui::detail::FileRequest& req, std::string& result) override {
    return dialog_play::file(req, result);
  }
  bool select_dir(int flags, const std::string& title, std::string& dir) override {
    return dialog_play::dir(flags, title, dir);
  }
  bool select_colour(int& colour) override { return dialog_play::colour(colour); }
  void busy_changed(bool on) override {
    auto& s = st();
    s.busy.push_back(on);
    if (s.watch_busy) s.watch_busy(on);
  }
};

void add(Entry e) {
  auto& s = st();
  if (s.in_step) {
    s.entries.insert(s.entries.begin() + static_cast<std::ptrdiff_t>(s.insert_at++), std::move(e));
  } else {
    s.entries.push_back(std::move(e));
  }
}

}  // namespace

void use() {
  ensure_application();
  st() = ScriptState{};
  dialog_play::reset();
  ui::detail::install_front(std::make_unique<ScriptFront>());
}

void post(int type, const ui::KitMessage& msg) { add(Post{type, msg}); }

const std::vector<bool>& busy_changes() { return st().busy; }
void watch_busy(std::function<void(bool on)> watch) { st().watch_busy = std::move(watch); }

void command(int id, int win) {
  ui::KitMessage m;
  m.win = win;
  m.value1 = id;
  post(ui::CommandMsg, m);
}

void push_button(int dialog, int field) {
  // A dialog on the screen takes the press as the user's (a tab page's
  // button speaks for its dialog); anything else gets the bare message.
  step([=] {
    if (ui::dialog_shown(dialog)) {
      ui::detail::user_button(dialog, field);
      return;
    }
    ui::KitMessage m;
    m.win = dialog;
    m.value1 = field;
    ui::detail::post(ui::PushButtonMsg, m);
  });
}

void close_request(int win) {
  step([=] {
    if (ui::dialog_shown(win)) {
      ui::detail::user_close(win);
      return;
    }
    if (ui::detail::Window* w = ui::detail::find_window(win);
        w && !ui::detail::editor_may_close(*w))
      return;
    ui::KitMessage m;
    m.win = win;
    ui::detail::post(ui::CloseRequest, m);
  });
}

void expose(int win) {
  ui::KitMessage m;
  m.win = win;
  post(ui::Expose, m);
}

void resize(int width, int height, int win) { add(Resize{win, width, height}); }

namespace now {
void post(int type, const ui::KitMessage& msg) { ui::detail::post(type, msg); }

void mouse(int type, int button, float gx, float gy, int win, int buttons) {
  ui::KitMessage m;
  m.win = win;
  m.value1 = button;
  m.extra3 = buttons;
  m.gx = gx;
  m.gy = gy;
  ui::GPoint p = ui::user_to_device(gx, gy);
  m.x = static_cast<int>(p.x);
  m.y = static_cast<int>(p.y);
  post(type, m);
}
}  // namespace now

void mouse(int type, int button, float gx, float gy, int win) {
  // The pixel position is worked out when the message is due, from the
  // graphics units in force then, as a real pointer would be.
  step([=] { now::mouse(type, button, gx, gy, win); });
}

void step(std::function<void()> fn) { add(std::move(fn)); }

void answer_box(int button) { st().box_answers.push_back(button); }

namespace editor {

namespace {
ui::detail::Window* editor_window(int win) {
  ui::detail::Window* w = ui::detail::find_window(win);
  return w && w->has_editor ? w : nullptr;
}
}  // namespace

void type(int win, std::size_t position, const std::string& text) {
  ui::detail::Window* w = editor_window(win);
  if (!w) return;
  st().undo[win].push_back(w->editor);
  std::string t = w->editor;
  t.insert(std::min(position, t.size()), text);
  ui::detail::editor_edited(*w, t);
}

bool undo(int win) {
  ui::detail::Window* w = editor_window(win);
  auto& stack = st().undo[win];
  if (!w || stack.empty()) return false;
  ui::detail::editor_edited(*w, stack.back());
  stack.pop_back();
  return true;
}

bool open(int win) {
  ui::detail::Window* w = editor_window(win);
  if (!w || !ui::detail::editor_open(*w)) return false;
  st().undo[win].clear();
  st().found.erase(win);
  return true;
}
bool save(int win) {
  ui::detail::Window* w = editor_window(win);
  return w && ui::detail::editor_save(*w);
}
bool save_as(int win) {
  ui::detail::Window* w = editor_window(win);
  return w && ui::detail::editor_save_as(*w);
}

std::size_t find(int win, const std::string& what) {
  ui::detail::Window* w = editor_window(win);
  if (!w) return std::string::npos;
  auto last = st().found.find(win);
  const std::size_t from = last == st().found.end() ? 0 : last->second + 1;
  const std::size_t at = ui::detail::editor_find(w->editor, what, from);
  if (at != std::string::npos) st().found[win] = at;
  return at;
}

bool modified(int win) {
  ui::detail::Window* w = editor_window(win);
  return w && w->editor_modified;
}

}  // namespace editor

const std::vector<BoxRecord>& boxes() { return st().boxes; }
void clear_boxes() { st().boxes.clear(); }
bool exhausted() { return st().exhausted; }

}  // namespace ui_script
