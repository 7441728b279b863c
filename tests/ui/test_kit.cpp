// The kit's own services: messages, timers, the command runner, windows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resources/command_ids.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"
#include "ui/ui.h"
#include "ui/ui_script.h"

namespace cmd = command_ids;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TempDir {
  std::filesystem::path path;
  TempDir() : path(temp_folder::make("tessivar-kit")) {}
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(KitMessages, DisabledTypesAreNotDelivered) {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(39, -1, -1, 800, 600, 0, {0, 0, 0, 0}, "t");
  ui_script::mouse(ui::MouseButDown, 1, 10.f, 10.f);
  ui_script::command(cmd::OpenPatternFile);
  int type = 0;
  ui::KitMessage msg;
  ui::wmessage(type, msg);
  EXPECT_EQ(type, ui::CommandMsg) << "mouse messages start switched off";
  ui::wmessageenable(ui::MouseButDown, 1);
  ui_script::mouse(ui::MouseButDown, 3, 600.f, 400.f);
  ui::igrarea(0, 0, 1, 1);
  ui::igrunits(0, 0, 1200, 800);
  ui::wmessage(type, msg);
  EXPECT_EQ(type, ui::MouseButDown);
  EXPECT_EQ(msg.value1, 3);
  EXPECT_FLOAT_EQ(msg.gx, 600.f);
  EXPECT_EQ(msg.x, 400) << "pointer pixels follow the graphics units";
  EXPECT_THROW(ui::wmessage(type, msg), ui::ProgramStop) << "an exhausted script ends the run";
  EXPECT_TRUE(ui_script::exhausted());
}

// The messages that reach the program, in order, while `handle` plays its
// handler (switching types on and off) for each, until the script ends.
struct Delivered {
  int type;
  int button;
  float gx;
  int moves;
};
std::vector<Delivered> deliver_all(const std::function<void(int, const ui::KitMessage&)>& handle) {
  std::vector<Delivered> got;
  for (;;) {
    int type = 0;
    ui::KitMessage msg;
    try {
      ui::wmessage(type, msg);
    } catch (const ui::ProgramStop&) {
      return got;
    }
    got.push_back({type, msg.value1, msg.gx, msg.moves});
    if (handle) handle(type, msg);
  }
}

std::string listed(const std::vector<Delivered>& got) {
  std::string s;
  for (const auto& d : got)
    s += std::to_string(d.type) + "/" + std::to_string(d.button) + "@" +
         std::to_string(static_cast<int>(d.gx)) + " ";
  return s;
}

void start_kit() {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(39, -1, -1, 1200, 800, 0, {0, 0, 0, 0}, "t");
  ui::igrarea(0, 0, 1, 1);
  ui::igrunits(0, 0, 1200, 800);
}

ui::KitMessage message_of(int win) {
  ui::KitMessage m;
  m.win = win;
  return m;
}

TEST(KitMessages, ClicksQueuedBeforeTheirPressIsHandledKeepTheirRelease) {
  // Three short clicks queued at once, as a window system queues them while
  // the program is busy. The handler switches button-up messages on at a
  // left press and off at the release, as the plot's handlers do; the right
  // click's release is not wanted and goes, every left click keeps its own.
  start_kit();
  ui::wmessageenable(ui::MouseButDown, 1);
  namespace now = ui_script::now;
  ui_script::step([] {
    for (auto [button, at] : {std::pair{1, 100.f}, {3, 200.f}, {1, 300.f}}) {
      now::mouse(ui::MouseButDown, button, at, 400.f);
      now::mouse(ui::MouseButUp, button, at, 400.f);
    }
  });
  ui_script::command(cmd::OpenPatternFile);
  const auto got = deliver_all([](int type, const ui::KitMessage& m) {
    if (type == ui::MouseButDown && m.value1 == 1) ui::wmessageenable(ui::MouseButUp, 1);
    if (type == ui::MouseButUp) ui::wmessageenable(ui::MouseButUp, 0);
  });
  EXPECT_EQ(listed(got), "4/1@100 5/1@100 4/3@200 4/1@300 5/1@300 2/" +
                             std::to_string(cmd::OpenPatternFile) + "@0 ");
}

TEST(KitMessages, UnwantedMessagesGoAtTheirTurnAndDoNotPileUp) {
  start_kit();
  namespace now = ui_script::now;
  // Moves while mouse messages are off and the program waits with nothing
  // pending: none is kept, even when moves are switched on afterwards.
  ui_script::step([] {
    for (int i = 0; i < 1000; ++i) now::mouse(ui::MouseMove, 0, static_cast<float>(i), 400.f);
  });
  ui_script::step([] { ui::wmessageenable(ui::MouseMove, 1); });
  ui_script::step([] { ui::wmessageenable(ui::MouseMove, 0); });
  // Behind a pending command they wait for its turn as one move; the
  // command's handler switches moves on, so the last position arrives.
  ui_script::step([] {
    now::post(ui::CommandMsg, message_of(0));
    for (int i = 0; i < 1000; ++i) now::mouse(ui::MouseMove, 0, static_cast<float>(i), 400.f);
  });
  // A move queued while moves were on goes when they are off at its turn.
  ui_script::step([] {
    ui::wmessageenable(ui::MouseMove, 1);
    now::post(ui::Expose, message_of(0));
    now::mouse(ui::MouseMove, 0, 5.f, 400.f);
    now::post(ui::Expose, message_of(0));
  });
  const auto got = deliver_all([](int type, const ui::KitMessage&) {
    if (type == ui::CommandMsg) ui::wmessageenable(ui::MouseMove, 1);
    if (type == ui::Expose) ui::wmessageenable(ui::MouseMove, 0);
  });
  EXPECT_EQ(listed(got), "2/0@0 6/0@999 7/0@0 7/0@0 ");
}

TEST(KitMessages, PendingMovesMergeUpToAnyOtherMessage) {
  // Consecutive pending moves of one window and one set of held buttons
  // become the last of them; a press, a release, another window's move or
  // any other message between moves keeps them apart, and order is kept.
  start_kit();
  for (int t : {ui::MouseButDown, ui::MouseButUp, ui::MouseMove}) ui::wmessageenable(t, 1);
  namespace now = ui_script::now;
  ui_script::step([] {
    auto move = [](float at, int win = 0, int held = 0) {
      now::mouse(ui::MouseMove, 0, at, 400.f, win, held);
    };
    move(1);
    move(2);
    move(3);
    now::post(ui::Expose, message_of(0));
    move(4);
    move(5, 1);  // another window
    move(6);
    now::mouse(ui::MouseButDown, 1, 7, 400.f);
    move(8, 0, 1);
    move(9, 0, 1);
    now::mouse(ui::MouseButUp, 1, 10, 400.f);
    move(11);
    move(12, 0, 4);  // the right button held, its press not seen here
    move(13, 0, 4);
    now::post(ui::CommandMsg, message_of(0));
  });
  ui_script::mouse(ui::MouseMove, 0, 14.f, 400.f);
  ui_script::mouse(ui::MouseMove, 0, 15.f, 400.f);
  const auto got = deliver_all({});
  EXPECT_EQ(listed(got),
            "6/0@3 7/0@0 6/0@4 6/0@5 6/0@6 4/1@7 6/0@9 5/1@10 6/0@11 6/0@13 2/0@0 6/0@14 6/0@15 ")
      << "moves handled one by one are never merged";
  std::string counts;
  for (const auto& d : got)
    if (d.type == ui::MouseMove) counts += std::to_string(d.moves) + " ";
  EXPECT_EQ(counts, "3 1 1 1 2 1 2 1 1 ") << "a merged move counts the moves it stands for";
}

TEST(KitMessages, TimersComeAsMessages) {
  ui_script::use();
  ui::winitialise();
  ui::wmessagetimer(1, 7, 0);
  usleep(5000);
  int type = 0;
  ui::KitMessage msg;
  ui::wmessage(type, msg);
  EXPECT_EQ(type, ui::TimerExpired);
  EXPECT_EQ(msg.extra1, 7);
  ui::wmessagetimer(0, 7);
  EXPECT_THROW(ui::wmessage(type, msg), ui::ProgramStop) << "a single timer fires once";
}

TEST(KitCommands, ArgumentsPassUnchangedAndNoShellRuns) {
  TempDir t;
  const std::string out = (t.path / "args").string();
  const std::string tricky = "name with blank; touch " + (t.path / "injected").string();
  // printf writes each argument on a line of its own.
  ui::ioscommand({"sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out, tricky, "$(x)"}, 2);
  EXPECT_EQ(slurp(out), tricky + "\n$(x)\n");
  EXPECT_FALSE(std::filesystem::exists(t.path / "injected"));
}

TEST(KitCommands, WorkingDirectoryAndWaiting) {
  TempDir t;
  ui::ioscommand({"sh", "-c", "pwd > where"}, 2, t.path.string());
  EXPECT_EQ(slurp(t.path / "where"), std::filesystem::canonical(t.path).string() + "\n");
  // Not waited for: the call returns at once; the file comes later.
  ui::ioscommand({"sh", "-c", "sleep 0.3; echo done > later"}, 0, t.path.string());
  EXPECT_FALSE(std::filesystem::exists(t.path / "later"));
  for (int i = 0; i < 100 && !std::filesystem::exists(t.path / "later"); ++i) usleep(20000);
  EXPECT_TRUE(std::filesystem::exists(t.path / "later"));
  // A program that does not exist starts nothing and does not fail the caller.
  ui::ioscommand({"no-such-program-tessivar"}, 2);
}

TEST(KitServices, DirectoriesAndSystem) {
  TempDir t;
  EXPECT_EQ(ui::infoopsystem(1), 4);
  EXPECT_TRUE(ui::iosdirexists(t.path.string()));
  // A blank at the end of a name is part of it: the neighbour without it
  // does not answer for it.
  EXPECT_FALSE(ui::iosdirexists(t.path.string() + "   "));
  std::filesystem::create_directory(t.path / "d ");
  EXPECT_TRUE(ui::iosdirexists((t.path / "d ").string()));
  EXPECT_FALSE(ui::iosdirexists((t.path / "d").string()));
  EXPECT_TRUE(ui::iosdirchange((t.path / "d ").string()));
  EXPECT_EQ(std::filesystem::current_path(), t.path / "d ");
  std::filesystem::current_path(t.path);
  EXPECT_FALSE(ui::iosdirexists(""));
  EXPECT_FALSE(ui::iosdirexists("   "));
  EXPECT_FALSE(ui::iosdirexists((t.path / "nope").string()));
  std::ofstream(t.path / "f") << "x";
  EXPECT_FALSE(ui::iosdirexists((t.path / "f").string()));
  EXPECT_TRUE(ui::iosfileexists((t.path / "f").string()));
  EXPECT_FALSE(ui::iosfileexists((t.path / "f ").string()));
  std::string here;
  ui::iosdirname(here);
  EXPECT_EQ(here, std::filesystem::current_path().string());
  EXPECT_EQ(ui::wrgb(150, 200, 150), 150 + 256 * 200 + 65536 * 150);
  EXPECT_EQ(ui::wrgb(300, -4, 0), 255);
}

// The copy reads only a regular file, at once, and replaces its target
// through the save helper: what is no file is refused with why, and a link
// in the target's place is replaced, its own target never written.
TEST(KitServices, CopyReadsOnlyFilesAndReplacesItsTarget) {
  TempDir t;
  std::ofstream(t.path / "victim") << "victim\n";
  std::ofstream(t.path / "run.new") << "COMM neighbour\n";
  std::ofstream(t.path / "run.new  ") << "COMM control\n";
  std::filesystem::create_symlink(t.path / "victim", t.path / "run.pcr");
  const std::string pcr = (t.path / "run.pcr").string();
  // The file named with its blanks is copied, never its neighbour.
  EXPECT_TRUE(ui::ioscopyfile((t.path / "run.new").string() + "  ", pcr));
  EXPECT_EQ(slurp(t.path / "victim"), "victim\n");
  EXPECT_EQ(slurp(t.path / "run.pcr"), "COMM control\n");
  for (const auto kind : hostile_files::kAllKinds) {
    SCOPED_TRACE(hostile_files::name(kind));
    const auto out = hostile_files::bounded_run(10, [&] {
      const std::filesystem::path from =
          t.path / ("thing" + std::to_string(static_cast<int>(kind)));
      hostile_files::make(kind, from);
      std::string why;
      const bool copied = ui::ioscopyfile(from.string(), pcr, &why);
      return std::string(copied ? "copied: " : "refused: ") + why;
    });
    ASSERT_TRUE(out.has_value()) << "the copy waited or read without end";
    EXPECT_EQ(out->rfind("refused: The file " + t.path.string() + "/thing", 0), 0u) << *out;
    EXPECT_EQ(slurp(t.path / "run.pcr"), "COMM control\n");
  }
}

TEST(KitGraphics, BitmapCopiedToTheWindowOnExposeKeepsItsPicture) {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(39, -1, -1, 200, 100, 0, {0, 0, 0, 0}, "t");
  int bmp = 0;
  ui::wbitmapcreate(bmp, 200, 100);
  ui::igrselect(2, bmp);
  ui::igrarea(0, 0, 1, 1);
  ui::igrunits(0, 0, 1200, 800);
  ui::igrpalette(0, ui::wrgb(10, 20, 30));
  ui::igrareaclear();
  ui::igrcolourn(ui::wrgb(255, 0, 0));
  ui::igrfillpattern(ui::FillSolid);
  ui::igrrectangle(0, 0, 600, 400);
  ui::igrselect(1, 0);
  ui::wbitmapput(bmp);
  const QImage& img = ui::window_image(0);
  EXPECT_EQ(img.pixelColor(150, 20), QColor(10, 20, 30));
  EXPECT_EQ(img.pixelColor(20, 80), QColor(255, 0, 0)) << "lower-left quarter, y upwards";
  // Drawing on the window after the copy is wiped by the next copy.
  ui::igrcolourn(ui::wrgb(0, 255, 0));
  ui::igrrectangle(600, 400, 1200, 800);
  EXPECT_EQ(ui::window_image(0).pixelColor(150, 20), QColor(0, 255, 0));
  ui::wbitmapput(bmp);
  EXPECT_EQ(ui::window_image(0).pixelColor(150, 20), QColor(10, 20, 30));
  EXPECT_EQ(ui::window_picture(0).prims.size(), ui::bitmap_picture(bmp).prims.size());
  ui::wbitmapdestroy(bmp);
  EXPECT_EQ(bmp, 0);
}
