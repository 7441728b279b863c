// The kit's own services: messages, timers, the command runner, windows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "resources/command_ids.h"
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
  TempDir() {
    char tmpl[] = "/tmp/tessivar-kit-XXXXXX";
    path = mkdtemp(tmpl);
  }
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
  EXPECT_TRUE(ui::iosdirexists(t.path.string() + "   ")) << "trailing blanks are ignored";
  EXPECT_FALSE(ui::iosdirexists(""));
  EXPECT_FALSE(ui::iosdirexists("   "));
  EXPECT_FALSE(ui::iosdirexists((t.path / "nope").string()));
  std::ofstream(t.path / "f") << "x";
  EXPECT_FALSE(ui::iosdirexists((t.path / "f").string()));
  EXPECT_TRUE(ui::iosfileexists((t.path / "f").string()));
  std::string here;
  ui::iosdirname(here);
  EXPECT_EQ(here, std::filesystem::current_path().string());
  EXPECT_EQ(ui::wrgb(150, 200, 150), 150 + 256 * 200 + 65536 * 150);
  EXPECT_EQ(ui::wrgb(300, -4, 0), 255);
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
