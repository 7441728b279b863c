// The quick-view window through the real program on the script front:
// folders of profile files browsed, zoomed, read at the pointer and handed
// to the main window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/tvar_win_qvprf.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace qv = tvar_win_qvprf;

std::string fixture() {
  std::ifstream f(fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fixture with every observed and calculated value raised by `shift`.
std::string shifted(float shift) {
  std::istringstream in(fixture());
  std::ostringstream out;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::vector<double> v;
    double d;
    while (w >> d) v.push_back(d);
    if (++n > 6 && v.size() == 5) {
      char b[160];
      std::snprintf(b, sizeof b, "%12.4f\t%8.1f\t%8.1f\t%8.1f\t%8.1f", v[0], v[1] + shift,
                    v[2] + shift, v[3], v[4] + shift);
      out << b << "\n";
    } else {
      out << line << "\n";
    }
  }
  return out.str();
}

// The fixture with the x of point i (0-based) set to x(i).
std::string with_x(double (*x)(int)) {
  std::istringstream in(fixture());
  std::ostringstream out;
  std::string line;
  int n = 0, point = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::vector<double> v;
    double d;
    while (w >> d) v.push_back(d);
    if (++n > 6 && v.size() == 5) {
      char b[32];
      std::snprintf(b, sizeof b, "%12.4f", x(point++));
      line.replace(0, 12, b);
    }
    out << line << "\n";
  }
  return out.str();
}

std::string status(int part) {
  auto s = ui::window_status(g::QvWindow);
  return part <= static_cast<int>(s.size()) ? s[static_cast<std::size_t>(part - 1)] : "";
}

bool enabled(int id) { return ui::menu_item(id).enabled; }

class QuickView : public ::testing::Test {
 protected:
  // A folder of `n` good profile files (and the bad names given).
  std::string folder(const std::string& name, int n, const std::vector<std::string>& bad = {}) {
    for (int i = 1; i <= n; ++i) {
      char b[32];
      std::snprintf(b, sizeof b, "f%02d.prf", i);
      run.write(name + "/" + b, fixture());
    }
    for (const auto& b : bad) run.write(name + "/" + b, "not a profile file\n");
    fs::create_directories(run.dir() / name);
    return (run.dir() / name).string();
  }
  // Opens the window, then chooses `dir` in it.
  void open_and_choose(const std::string& dir) {
    ui_script::command(cmd::QuickViewPrf);
    ui_script::step([dir] {
      ui_script::answer_dir(dir);
      ui_script::command(cmd::QuickViewFolder, g::QvWindow);
    });
  }
  std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    for (const auto& b : ui_script::boxes()) out.push_back(b.text);
    return out;
  }
  ProgramRun run;
};

TEST_F(QuickView, BrowsesAFolderZoomsReadsThePointerAndHandsAFileOver) {
  std::string dir = folder("three", 3);
  open_and_choose(dir);
  ui_script::step([&] {
    EXPECT_TRUE(g::QvOpen);
    EXPECT_EQ(qv::file_search().count, 3);
    EXPECT_EQ(status(2), "( 1 /  3 )") << "a bare 1 right after the search";
    EXPECT_EQ(status(1), dir + "/f01.prf");
    EXPECT_FALSE(enabled(cmd::QuickViewPrevious));
    EXPECT_TRUE(enabled(cmd::QuickViewNext));
    EXPECT_TRUE(enabled(cmd::QuickViewToMain));
    EXPECT_FALSE(enabled(cmd::QuickViewPrf));
    bool progress = false;
    for (const auto& d : ui_script::dialogs()) progress |= d.dialog == 120;
    EXPECT_TRUE(progress);
    EXPECT_FALSE(ui::dialog_loaded(dlg::quick_view_progress::Id));
    // The preview: the file's window with room below for the difference.
    EXPECT_FLOAT_EQ(g::QvDrawnXmin, g::QvDataXmin);
    EXPECT_NEAR(g::QvDataXmin, 20.f, 0.1f);
    EXPECT_FLOAT_EQ(g::QvDrawnYmin, g::QvDataYmin - 0.2f * (g::QvDataYmax - g::QvDataYmin));
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(status(2), "(  3 /  3 )");
    EXPECT_FALSE(enabled(cmd::QuickViewNext));
    EXPECT_TRUE(enabled(cmd::QuickViewPrevious));
    ui_script::command(cmd::QuickViewPrevious, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(status(2), "(  2 /  3 )");
    EXPECT_TRUE(enabled(cmd::QuickViewNext));
    // The pointer in the middle of the frame, in the window's own units.
    ui_script::mouse(ui::MouseMove, 0, 600.f, 400.f, g::QvWindow);
  });
  ui_script::step([&] {
    float px = g::QvDrawnXmin + 0.5f * (g::QvDrawnXmax - g::QvDrawnXmin);
    float py = g::QvDrawnYmin + 0.5f * (g::QvDrawnYmax - g::QvDrawnYmin);
    EXPECT_EQ(status(3), "X= " + string_utilities::rtrim(fortran_io::edit_f(px, 10, 2)));
    EXPECT_EQ(status(4), "Y= " + string_utilities::rtrim(fortran_io::edit_f(py, 12, 1)));
    ui_script::mouse(ui::MouseMove, 0, 100.f, 50.f, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(status(3), "") << "a blank";
    // A rubber band from a quarter to three quarters of the frame.
    ui_script::mouse(ui::MouseButDown, 1, 390.f, 260.f, g::QvWindow);
    ui_script::mouse(ui::MouseMove, 0, 500.f, 300.f, g::QvWindow);
    ui_script::mouse(ui::MouseMove, 0, 810.f, 540.f, g::QvWindow);
  });
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ui_script::step([&] {
    int xor_prims = 0;
    for (const auto& p : ui::window_picture(g::QvWindow).prims) xor_prims += p.xor_mode;
    EXPECT_EQ(xor_prims, 1) << "the band drawn once at its last place";
    x0 = g::QvDrawnXmin + 0.25f * (g::QvDrawnXmax - g::QvDrawnXmin);
    x1 = g::QvDrawnXmin + 0.75f * (g::QvDrawnXmax - g::QvDrawnXmin);
    y0 = g::QvDrawnYmin + 0.25f * (g::QvDrawnYmax - g::QvDrawnYmin);
    y1 = g::QvDrawnYmin + 0.75f * (g::QvDrawnYmax - g::QvDrawnYmin);
    ui_script::mouse(ui::MouseButUp, 1, 810.f, 540.f, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_NEAR(g::QvDrawnXmin, x0, 1e-3f);
    EXPECT_NEAR(g::QvDrawnXmax, x1, 1e-3f);
    EXPECT_NEAR(g::QvDrawnYmin, y0, 1e-2f);
    EXPECT_NEAR(g::QvDrawnYmax, y1, 1e-2f);
    for (const auto& p : ui::window_picture(g::QvWindow).prims) EXPECT_FALSE(p.xor_mode);
    // A flat band keeps the window.
    ui_script::mouse(ui::MouseButDown, 1, 300.f, 300.f, g::QvWindow);
    ui_script::mouse(ui::MouseButUp, 1, 900.f, 300.f, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_NEAR(g::QvDrawnXmin, x0, 1e-3f);
    EXPECT_NEAR(g::QvDrawnYmax, y1, 1e-2f);
    ui_script::mouse(ui::MouseButDown, 3, 600.f, 400.f, g::QvWindow);  // reset
  });
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(g::QvDrawnXmin, g::QvDataXmin);
    EXPECT_FLOAT_EQ(g::QvDrawnYmin, g::QvYminDiff);
    EXPECT_EQ(g::nperfiles, 0);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 1);
    EXPECT_TRUE(g::PRFloaded);
    EXPECT_EQ(g::ProfilePRFactive, 1);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].FileName), "f02.prf");
    EXPECT_EQ(g::ProfileBas[1].npts, g::ProfileBas[g::QuickViewSlot].npts);
    EXPECT_EQ(string_utilities::rtrim(g::PlotMode), "single");
    EXPECT_TRUE(g::QvOpen) << "the quick view stays";
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
    ui_script::answer_box(1);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([&] {
    ASSERT_FALSE(ui_script::boxes().empty());
    const auto& b = ui_script::boxes().back();
    EXPECT_EQ(b.title, "Warning");
    EXPECT_EQ(b.text,
              "The main window contain a PRF profile:\r\rf02.prf\r\rDo you want overwrite this "
              "profile?");
    EXPECT_EQ(g::nperfiles, 1);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].FileName), "f03.prf");
    ui_script::command(cmd::QuickViewClose, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_FALSE(g::QvOpen);
    EXPECT_TRUE(enabled(cmd::QuickViewPrf));
  });
  run.run();
}

// A file replaced on disk after the search no longer reads when it is
// shown: the window names it and counts it, shows no preview of another
// file and does not hand it over; the files around it show as before.
TEST_F(QuickView, AFileThatNoLongerReadsIsNamedAndNotHandedOver) {
  std::string dir = folder("replaced", 3);
  open_and_choose(dir);
  ui_script::step([&] {
    ASSERT_EQ(qv::file_search().count, 3);
    run.write("replaced/f02.prf", "not a profile file any more\n");
    ui_script::clear_boxes();
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
  });
  ui_script::step([&] {
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0].rfind("Cannot read the file f02.prf", 0), 0u) << box_texts()[0];
    EXPECT_EQ(status(1), dir + "/f02.prf");
    EXPECT_EQ(status(2), "(  2 /  3 )");
    EXPECT_FALSE(enabled(cmd::QuickViewToMain));
    EXPECT_TRUE(enabled(cmd::QuickViewPrevious));
    EXPECT_TRUE(enabled(cmd::QuickViewNext));
    for (const auto& p : ui::bitmap_picture(g::QvBitmap).prims)
      EXPECT_NE(p.type, ui::PrimType::Polyline) << "no curves of the file before";
    // The transfer, the pointer, a zoom band and a resize find no file.
    ui_script::clear_boxes();
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
    ui_script::mouse(ui::MouseMove, 0, 600.f, 400.f, g::QvWindow);
    ui_script::mouse(ui::MouseButDown, 1, 390.f, 260.f, g::QvWindow);
    ui_script::mouse(ui::MouseButUp, 1, 810.f, 540.f, g::QvWindow);
    ui_script::resize(420, 320, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{});
    EXPECT_EQ(status(3), "");
    for (const auto& p : ui::bitmap_picture(g::QvBitmap).prims)
      EXPECT_NE(p.type, ui::PrimType::Polyline);
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(status(1), dir + "/f03.prf");
    EXPECT_EQ(status(2), "(  3 /  3 )");
    EXPECT_TRUE(enabled(cmd::QuickViewToMain));
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].FileName), "f03.prf");
  });
  run.run();
}

TEST_F(QuickView, FoldersOfManyOfNoneAndOfUnreadableFiles) {
  struct Case {
    std::string name;
    int good;
    std::vector<std::string> bad;
    int count;
    std::vector<std::string> boxes;
    bool prev, next, transfer;
    std::string counter;
  };
  const std::vector<Case> cases = {
      // Sixty, the last ten of the listing unreadable: only the first fifty
      // are examined, so none of those is reported.
      {"sixty",
       50,
       {"z01.prf", "z02.prf", "z03.prf", "z04.prf", "z05.prf", "z06.prf", "z07.prf", "z08.prf",
        "z09.prf", "z10.prf"},
       50,
       {},
       false,
       true,
       true,
       "( 1 / 50 )"},
      {"unreadable",
       0,
       {"bad.prf"},
       0,
       {"Unknown format files:\r\rbad.prf", "No valid PRF file in the selected directory"},
       false,
       false,
       false,
       ""},
      {"none", 0, {}, 0, {"No PRF file in the selected directory"}, false, false, false, ""},
      {"one", 1, {}, 1, {}, false, false, true, "( 1 /  1 )"},
  };
  ui_script::command(cmd::QuickViewPrf);
  for (const Case& c : cases) {
    std::string dir = folder(c.name, c.good, c.bad);
    ui_script::step([dir] {
      ui_script::clear_boxes();
      ui_script::answer_dir(dir);
      ui_script::command(cmd::QuickViewFolder, g::QvWindow);
    });
    ui_script::step([&c, this] {
      EXPECT_EQ(qv::file_search().count, c.count) << c.name;
      EXPECT_EQ(box_texts(), c.boxes) << c.name;
      EXPECT_EQ(enabled(cmd::QuickViewPrevious), c.prev) << c.name;
      EXPECT_EQ(enabled(cmd::QuickViewNext), c.next) << c.name;
      EXPECT_EQ(enabled(cmd::QuickViewToMain), c.transfer) << c.name;
      if (!c.counter.empty()) EXPECT_EQ(status(2), c.counter) << c.name;
    });
  }
  // Fifteen files: the twelfth's counter, and the first's when it is come
  // back to, two characters wide as every counter but the search's own.
  std::string dir = folder("fifteen", 15);
  ui_script::step([dir] {
    ui_script::answer_dir(dir);
    ui_script::command(cmd::QuickViewFolder, g::QvWindow);
    for (int i = 0; i < 11; ++i) ui_script::command(cmd::QuickViewNext, g::QvWindow);
  });
  ui_script::step([] { EXPECT_EQ(status(2), "( 12 / 15 )"); });
  // A cancelled directory chooser changes nothing.
  ui_script::step([] {
    ui_script::answer_cancel();
    ui_script::command(cmd::QuickViewFolder, g::QvWindow);
  });
  ui_script::step([] {
    EXPECT_EQ(status(2), "( 12 / 15 )");
    for (int i = 0; i < 11; ++i) ui_script::command(cmd::QuickViewPrevious, g::QvWindow);
  });
  ui_script::step([] { EXPECT_EQ(status(2), "(  1 / 15 )"); });
  run.run();
}

TEST_F(QuickView, AFullTableRefusesTheTransferAndTicksFollowTheBase) {
  // The file sits around 1000: the tick rows stand in the band below it.
  run.write("high/high.prf", shifted(1000.f));
  open_and_choose((run.dir() / "high").string());
  ui_script::step([] {
    const g::typebas& b = g::ProfileBas[g::QuickViewSlot];
    ASSERT_GT(b.ymin, 900.f);
    float base = b.ymin - 0.14f * (b.ymax - b.ymin);
    int ticks = 0;
    for (const auto& p : ui::bitmap_picture(g::QvBitmap).prims)
      if (p.type == ui::PrimType::Polyline && p.colour == 0x008000u) {
        ++ticks;
        // Device rows of the band between the base and the data's bottom.
        float h = static_cast<float>(ui::bitmap_picture(g::QvBitmap).height);
        auto row = [&](float y) {
          return h *
                 (1.f - (0.15f + 0.7f * (y - g::QvDrawnYmin) / (g::QvDrawnYmax - g::QvDrawnYmin)));
        };
        float top = row(b.ymin), bottom = row(base);
        for (const auto& q : p.pts) {
          EXPECT_GE(q.y, top);
          EXPECT_LE(q.y, bottom);
        }
      }
    EXPECT_EQ(ticks, 4) << "every reflection inside the window";
    // Masks drawn with the plot area's colour leave the user's setting.
    g::Prefs.QvExclFillColour = 0x123456;
    g::Prefs.QvHideExcl = true;
    ui_script::resize(500, 400, g::QvWindow);
  });
  ui_script::step([] {
    EXPECT_EQ(g::Prefs.QvExclFillColour, 0x123456);
    g::nperfiles = g::MaxProfiles;
    ui_script::clear_boxes();
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([this] {
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"The maximum number of profiles has been attained!"});
    EXPECT_EQ(g::nperfiles, g::MaxProfiles);
    g::nperfiles = 0;
  });
  run.run();
}

TEST_F(QuickView, AConvertingTransferLeavesThePreviewAsReadAndNoKeepsTheMainProfile) {
  std::string dir = folder("conv", 2);
  open_and_choose(dir);
  float xmin = 0;
  ui_script::step([&] {
    xmin = g::ProfileBas[g::QuickViewSlot].xmin;
    ASSERT_NEAR(xmin, 20.f, 0.1f);
    // The main window plots in d-spacing: the file is converted on its way.
    g::XSpace = "d-space";
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_LT(g::ProfileBas[1].xmax, 5.f) << "d-spacings in the main table";
    EXPECT_FLOAT_EQ(g::ProfileBas[g::QuickViewSlot].xmin, xmin) << "the scratch slot as read";
    EXPECT_FLOAT_EQ(g::QvDataXmin, xmin);
    ui_script::resize(420, 320, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_FLOAT_EQ(g::QvDrawnXmin, xmin) << "the redrawn preview keeps its 2theta window";
    // No to the overwrite question leaves the main profile as it was.
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
    ui_script::answer_box(2);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([&] {
    EXPECT_EQ(g::nperfiles, 1);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].FileName), "f01.prf");
    EXPECT_LT(g::ProfileBas[1].xmax, 5.f);
  });
  run.run();
}

// The folder chosen is searched under its whole name, however deep: five
// folders of 60 letters, past the 250 bytes a field once held. A name the
// file system cannot take is refused with a box that names it and says why,
// and the names of the files that do not read, each near a name's bound,
// are listed whole; the box before a transfer names the main window's
// profile whole.
TEST_F(QuickView, FoldersAndNamesAreTakenWholeOrRefusedWithTheReason) {
  std::string deep;
  for (int k = 0; k < 5; ++k) deep += (k ? "/" : "") + std::string(60, char('p' + k));
  const std::string bad = std::string(200, 'b') + "\xE6\xB8\xAC.prf";
  const std::string dir = folder(deep, 1, {bad});
  ASSERT_GT(dir.size(), 300u);
  ui_script::step([] { ui_script::clear_boxes(); });
  open_and_choose(dir);
  ui_script::step([this, dir, bad] {
    EXPECT_EQ(qv::file_search().directory, dir);
    EXPECT_EQ(qv::file_search().count, 1);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Unknown format files:\r\r" + bad});
    EXPECT_TRUE(enabled(cmd::QuickViewToMain));
  });
  // A folder whose own name is longer than a name can be.
  const std::string own = std::string(256, 'f');
  const std::string too_long = dir + "/" + own;
  ui_script::step([too_long] {
    ui_script::clear_boxes();
    ui_script::answer_dir(too_long);
    ui_script::command(cmd::QuickViewFolder, g::QvWindow);
  });
  ui_script::step([this, too_long, own] {
    EXPECT_EQ(box_texts(), std::vector<std::string>{
                               whole_files::long_name_refusal({.path = too_long,
                                                               .part = whole_files::past::own_name,
                                                               .name = own,
                                                               .what = "folder"})});
    EXPECT_EQ(qv::file_search().count, 0);
    EXPECT_FALSE(enabled(cmd::QuickViewToMain));
  });
  // The main window's profile file, of a long name, named whole before it
  // is replaced.
  std::string named;
  for (int k = 0; k < 80; ++k) named += "\xE6\xB8\xAC";
  named += ".prf";
  ui_script::step([dir] {
    ui_script::answer_dir(dir);
    ui_script::command(cmd::QuickViewFolder, g::QvWindow);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([named] {
    ASSERT_TRUE(g::PRFloaded);
    g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)].FileName = named;
    ui_script::clear_boxes();
    ui_script::answer_box(2);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([this, named] {
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"The main window contain a PRF profile:\r\r" + named +
                                       "\r\rDo you want overwrite this profile?"});
  });
  run.run();
}

}  // namespace

namespace {

// The earlier build has the same quick view: browse, counter, transfer.
TEST(QuickViewEarlierBuild, BrowsesAndHandsAFileOver) {
  ProgramRun run(true);
  for (const char* name : {"a.prf", "b.prf"}) run.write(std::string("two/") + name, fixture());
  const std::string dir = (run.dir() / "two").string();
  ui_script::command(cmd::QuickViewPrf);
  ui_script::step([dir] {
    ui_script::answer_dir(dir);
    ui_script::command(cmd::QuickViewFolder, g::QvWindow);
  });
  ui_script::step([] {
    EXPECT_EQ(tvar_win_qvprf::file_search().count, 2);
    EXPECT_EQ(status(2), "( 1 /  2 )");
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([] {
    EXPECT_EQ(status(2), "(  2 /  2 )");
    EXPECT_FALSE(enabled(cmd::QuickViewNext));
    ASSERT_EQ(g::nperfiles, 1);
    EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].FileName), "b.prf");
    EXPECT_TRUE(g::PRFloaded);
    ui_script::command(cmd::QuickViewClose, g::QvWindow);
  });
  ui_script::step([] { EXPECT_FALSE(g::QvOpen); });
  run.run();
}

}  // namespace

// The files the main window refuses are refused on their way from the quick
// view too, with the same messages: x that fall or stay, and numbers beyond
// the range of a real (which the reader already refuses, so the file is
// listed among those that cannot be read).
TEST_F(QuickView, FilesTheTableRefusesAreRefusedOnTheWayToIt) {
  run.write("refused/down.prf", with_x([](int i) { return 21.1 - 0.1 * i; }));
  run.write("refused/flat.prf", with_x([](int) { return 20.0; }));
  std::string inf = fixture();
  inf.replace(inf.find("  1000.0"), 8, "   1e300");
  run.write("refused/inf.prf", inf);
  ui_script::step([] { ui_script::clear_boxes(); });
  open_and_choose((run.dir() / "refused").string());
  ui_script::step([this] {
    EXPECT_EQ(qv::file_search().count, 2);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Unknown format files:\r\rinf.prf"});
    ui_script::clear_boxes();
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([this] {
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_FALSE(g::PRFloaded);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"ERROR Opening file: down.prf\rxmin value >= xmax value"});
    ui_script::clear_boxes();
    ui_script::command(cmd::QuickViewNext, g::QvWindow);
    ui_script::command(cmd::QuickViewToMain, g::QvWindow);
  });
  ui_script::step([this] {
    EXPECT_EQ(g::nperfiles, 0);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"ERROR Opening file: flat.prf\rxmin value >= xmax value"});
  });
  run.run();
}
