// Opening many data files at once reads them on worker threads: the table,
// every record, the boxes and the recent-files list must come out as when
// the files are read one after the other. The selection mixes layouts whose
// readers leave fields as the slot held them (XRDML keeps the title and the
// wavelengths) with files that fail after filling their slot, so that a
// file read ahead into the wrong slot's contents would show.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
using namespace file_commands;
namespace fs = std::filesystem;

namespace {

std::string csv(const std::string& title, float lambda, const std::vector<float>& x) {
  std::string t = "[Measurement conditions]\nTitle 1," + title + "\nK-Alpha1 wavelength," +
                  std::to_string(lambda) + "\nData angle range,10.0,12.0\nNo. of points," +
                  std::to_string(x.size()) + "\n[Scan points]\nAngle,Intensity\n";
  for (std::size_t i = 0; i < x.size(); ++i)
    t += std::to_string(x[i]) + "," + std::to_string(100 + 7 * i) + "\n";
  return t;
}

std::string xrdml(int base) {
  std::string t =
      "<?xml version=\"1.0\"?>\n<xrdMeasurements><xrdMeasurement><scan><dataPoints>\n"
      "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>10</startPosition>"
      "<endPosition>12</endPosition></positions>\n<counts unit=\"counts\">";
  for (int i = 0; i < 5; ++i) t += " " + std::to_string(base + i);
  return t + "</counts>\n</dataPoints></scan></xrdMeasurement></xrdMeasurements>\n";
}

template <class T>
std::string bits(const std::vector<T>& v) {
  std::string s = std::to_string(v.size()) + ":";
  for (const T& e : v) {
    unsigned u = 0;
    std::memcpy(&u, &e, sizeof u);
    s += std::to_string(u) + ",";
  }
  return s;
}

std::string bits(float f) { return bits(std::vector<float>{f}); }

// Everything the command leaves in a slot, the given-back ones included.
std::string slot_dump(int k) {
  const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
  const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
  std::string s = b.title + "|" + b.radiation_kind + "|" + b.scat_var + "|" + b.instrument_text +
                  "|" + b.file_name + "|";
  for (float f : {b.xmin, b.xmax, b.ymin, b.ymax, b.monitor, b.step, b.sample_temp, b.setpoint_temp,
                  b.xconv[0], b.xconv[1], b.xconv[2]})
    s += bits(f) + "|";
  s += std::to_string(b.npts) + "|";
  for (bool f : {b.constant_step, b.plot_y, b.plot_ycalc, b.plot_bgr, b.plot_sigma, b.has_x,
                 b.has_y, b.has_ycalc, b.has_bgr, b.has_sigma, b.has_istat})
    s += f ? '1' : '0';
  s += "|" + bits(b.x) + "|" + bits(b.y) + "|" + bits(b.sigma) + "|" + bits(b.istat) + "|" +
       bits(b.ycalc) + "|" + bits(b.bgr) + "|" + a.FileName + "|" + a.DirName + "|" + a.ProfKind +
       "|" + a.FormatKey;
  return s;
}

// The text with the run's own directory (a new one each run) named "<run>".
std::string without(std::string s, const std::string& dir) {
  for (std::size_t p; (p = s.find(dir)) != std::string::npos;) s.replace(p, dir.size(), "<run>");
  return s;
}

struct Outcome {
  int profiles = 0;
  std::vector<std::string> slots, boxes, recent;
  std::string title2, title4;
  float lambda2 = 0.0f;
};

// The selection, in the order it is taken (the last chosen first): a good
// CSV file; one that fails after setting its title and wavelength; an XRDML
// file read into the failed slot; a missing file; an XRDML file; a CSV file
// refused by the range checks after its read; an XRDML file read into it.
Outcome open_selection(int threads) {
  Outcome out;
  ProgramRun run;
  const fs::path d = run.dir() / "mixed";
  run.write("mixed/1good.csv", csv("good run", 1.54f, {10.0f, 10.5f, 11.0f}));
  run.write("mixed/2bad.csv", csv("bad run", 0.7f, {}));
  run.write("mixed/3after_bad.xrdml", xrdml(300));
  run.write("mixed/5plain.xrdml", xrdml(500));
  run.write("mixed/6decreasing.csv", csv("decreasing", 1.1f, {12.0f, 11.0f, 10.0f}));
  run.write("mixed/7last.xrdml", xrdml(700));
  const std::vector<std::string> taken = {"1good.csv",    "2bad.csv",     "3after_bad.xrdml",
                                          "4missing.csv", "5plain.xrdml", "6decreasing.csv",
                                          "7last.xrdml"};
  ui_script::answer_files(d.string(), std::vector<std::string>(taken.rbegin(), taken.rend()));
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::Panalytical, true);
  });
  tvar_io_files::detail::set_reader_threads(threads);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    out.profiles = g::nperfiles;
    const std::string dir = run.dir().string();
    for (int k = 1; k <= g::nperfiles + 2; ++k) out.slots.push_back(without(slot_dump(k), dir));
    for (const std::string& b : boxes_after_start()) out.boxes.push_back(without(b, dir));
    for (const std::string& r : g::RecentFiles) out.recent.push_back(without(r, dir));
    out.title2 = g::ProfileBas[2].title;
    out.title4 = g::ProfileBas[4].title;
    out.lambda2 = g::ProfileBas[2].xconv[0];
  });
  run.run();
  tvar_io_files::detail::set_reader_threads(0);
  return out;
}

}  // namespace

TEST(OpenDataFilesInParallel, SameTableRecordsAndBoxesAsOneByOne) {
  const Outcome one = open_selection(1);
  // What the files give read one by one.
  std::string shown;
  for (const std::string& b : one.boxes) shown += b + "\n";
  ASSERT_EQ(one.profiles, 4) << shown;
  EXPECT_EQ(one.title2, ",bad run") << "the XRDML file keeps the failed file's title";
  EXPECT_FLOAT_EQ(one.lambda2, 0.7f);
  EXPECT_EQ(one.title4, ",decreasing");
  ASSERT_EQ(one.boxes.size(), 3u);
  EXPECT_EQ(one.boxes[0].rfind("ERROR Opening file: 2bad.csv\r", 0), 0u) << one.boxes[0];
  EXPECT_EQ(one.boxes[1].rfind("ERROR Opening file: 4missing.csv\r", 0), 0u) << one.boxes[1];
  EXPECT_EQ(one.boxes[2], "ERROR Opening file: 6decreasing.csv\rx(1)>=x(npts)");

  for (int threads : {2, 4, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const Outcome many = open_selection(threads);
    EXPECT_EQ(many.profiles, one.profiles);
    EXPECT_EQ(many.boxes, one.boxes);
    EXPECT_EQ(many.recent, one.recent);
    ASSERT_EQ(many.slots.size(), one.slots.size());
    for (std::size_t k = 0; k < one.slots.size(); ++k)
      EXPECT_EQ(many.slots[k], one.slots[k]) << "slot " << k + 1;
  }
}

// XYSIGMA lines go through the format detector, whose scan keeps state of
// its own while it reads a line: files read side by side must not share it.
TEST(OpenDataFilesInParallel, XysigmaFilesReadSideBySide) {
  auto open_all = [](int threads) {
    std::vector<std::string> slots;
    ProgramRun run;
    std::vector<std::string> names;
    for (int f = 0; f < 16; ++f) {
      std::string t = "! XYSIGMA file " + std::to_string(f) + "\n";
      for (int i = 0; i < 400; ++i)
        t += std::to_string(10.0 + 0.05 * i) + "\t" + std::to_string(100 + f * 1000 + i) + "  " +
             std::to_string(3 + i % 7) + ".5\n";
      names.push_back("x" + std::to_string(f) + ".dat");
      run.write("xy/" + names.back(), t);
    }
    ui_script::answer_files((run.dir() / "xy").string(), names);
    ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
      ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::XySigma, true);
    });
    tvar_io_files::detail::set_reader_threads(threads);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      const std::string dir = run.dir().string();
      for (int k = 1; k <= g::nperfiles; ++k) slots.push_back(without(slot_dump(k), dir));
    });
    run.run();
    tvar_io_files::detail::set_reader_threads(0);
    return slots;
  };
  const std::vector<std::string> one = open_all(1);
  ASSERT_EQ(one.size(), 16u);
  EXPECT_EQ(open_all(8), one);
}
