// Names in several scripts and one that is no UTF-8 at all ("θ-scan",
// "Ångström µm", "測定 1", a name holding the byte FF), through every command
// that opens or writes a file by a name the user gives: the data file, the
// buffer file (saved and opened again), the peaks and background files, the
// export and the print, the quick view's folder and file, the refinement run
// and the launchers, the internal editor. Each file is found, read and
// written under its very bytes, and the name the program keeps and shows is
// those bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "support/standins.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;
namespace g = tvar_param_global;
namespace fs = std::filesystem;

namespace {

// The names: what each stands for, its stem, and the extension its data
// file has.
struct Name {
  const char* what;
  std::string stem;
  std::string data_ext;
};
const std::vector<Name>& names() {
  static const std::vector<Name> n = {{"Greek", "θ-scan", ".dat"},
                                      {"Latin letters and a sign", "Ångström µm", ".dat"},
                                      {"CJK and a blank", "測定 1", ".xy"},
                                      {"the byte FF, no UTF-8", "a\xFF", ".dat"}};
  return n;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(const std::string& s) { return string_utilities::rtrim(s); }

std::string data_text() {
  std::string t = "title\n10.0 0.5 20.0\n";
  for (int i = 0; i < 21; ++i) t += std::to_string(100 + i) + " ";
  return t + "\n";
}

std::string prf_fixture() { return read(fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf"); }

// The boxes of the run after the two of the start sequence.
std::string later_boxes() {
  std::string r;
  const auto& b = ui_script::boxes();
  for (std::size_t k = 2; k < b.size(); ++k) r += b[k].title + ": " + b[k].text + "\n";
  return r;
}

}  // namespace

// The data file chosen, its profile's name, the recent list, the buffer file
// saved under a name of the same script and opened again, the peaks and the
// background files saved with headers that name the data file.
TEST(NamesInScripts, FileCommandsOpenAndWriteEachNameAsItStands) {
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    ProgramRun run;
    const std::string data = run.write(n.stem + n.data_ext, data_text());
    const std::string buffer = (run.dir() / (n.stem + " list.buf")).string();
    const std::string peaks = (run.dir() / (n.stem + " peaks.aps")).string();
    const std::string background = (run.dir() / (n.stem + " background.xy")).string();
    ui_script::answer_file(data);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      ASSERT_EQ(g::nperfiles, 1) << later_boxes();
      EXPECT_EQ(trimmed(g::ProfileAdd[1].FileName), n.stem + n.data_ext);
      EXPECT_EQ(trimmed(g::ProfileAdd[1].DirName), run.dir().string());
      EXPECT_EQ(trimmed(g::RecentFiles[0]), data);
      tvar_initialize::set_mode_single();
      ui_script::answer_file(buffer);
    });
    ui_script::command(cmd::SaveBufferFile);
    ui_script::step([&] {
      EXPECT_EQ(read(buffer), data + "\n");
      ui_script::answer_file(buffer);
    });
    ui_script::command(cmd::OpenBufferFile);
    ui_script::step([&] {
      ASSERT_EQ(g::nperfiles, 2) << later_boxes();
      EXPECT_EQ(trimmed(g::ProfileAdd[2].FileName), n.stem + n.data_ext);
      EXPECT_EQ(trimmed(g::RecentFiles[0]), buffer);
      tvar_initialize::set_mode_single();
      tvar_initialize::set_mode_calculation(2);
      g::NPeaks = 1;
      g::Peaks[0] = {15.0f, 200.0f, 10.0f};
      ui_script::answer_file(peaks);
    });
    ui_script::command(cmd::SavePeaksFree);
    ui_script::step([&] {
      EXPECT_EQ(read(peaks).substr(0, read(peaks).find('\n')), "! Data file : " + data);
      tvar_initialize::set_mode_single();
      tvar_initialize::set_mode_calculation(3);
      g::NBackground = 1;
      g::Background[0] = {15.0f, 20.0f};
      ui_script::answer_file(background);
    });
    ui_script::command(cmd::SaveBackground);
    ui_script::step([&] {
      EXPECT_EQ(read(background).substr(0, read(background).find('\n')), "! Data file : " + data);
      EXPECT_EQ(later_boxes(), "");
    });
    run.run();
  }
}

// The export and the print write the picture under the name typed into the
// options, whose legend holds the data file's name.
TEST(NamesInScripts, ExportAndPrintWriteUnderTheNameTyped) {
  namespace ps = dlg::postscript_options;
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    ProgramRun run;
    const std::string data = run.write(n.stem + n.data_ext, data_text());
    const std::string exported = n.stem + " plot.ps";
    const std::string printed = n.stem + " print.ps";
    ui_script::answer_file(data);
    ui_script::command(cmd::OpenPatternFile);
    ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [] {
      ui_script::now::click_check(dlg::export_format::Id, dlg::export_format::PostScript, true);
    });
    ui_script::answer_dialog(ps::Id, ps::Ok,
                             [&] { ui_script::now::type_text(ps::Id, ps::FileName, exported); });
    ui_script::command(cmd::SaveGraphic);
    ui_script::step([&] {
      EXPECT_EQ(read(run.dir() / exported).rfind("%!PS", 0), 0u);
      bool legend = false;
      for (const ui::Primitive& p : ui::hardcopy_last_page().prims)
        legend |= p.type == ui::PrimType::Text && p.text == n.stem + n.data_ext;
      EXPECT_TRUE(legend) << "the legend names the data file";
      ui_script::answer_dialog(ps::Id, ps::Ok,
                               [&] { ui_script::now::type_text(ps::Id, ps::FileName, printed); });
    });
    ui_script::command(cmd::Print);
    ui_script::step([&] {
      EXPECT_EQ(read(run.dir() / printed).rfind("%!PS", 0), 0u);
      EXPECT_EQ(later_boxes(), "");
    });
    run.run();
  }
}

// The quick view searches a folder of each name for a profile file of each
// name, shows its path and hands it over to the main window.
TEST(NamesInScripts, QuickViewReadsAFolderAndAFileOfEachName) {
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    ProgramRun run;
    const fs::path folder = run.dir() / (n.stem + " results");
    const std::string file = n.stem + ".prf";
    run.write((folder / file).string(), prf_fixture());
    ui_script::command(cmd::QuickViewPrf);
    ui_script::step([&] {
      ui_script::answer_dir(folder.string());
      ui_script::command(cmd::QuickViewFolder, g::QvWindow);
    });
    ui_script::step([&] {
      const auto status = ui::window_status(g::QvWindow);
      ASSERT_FALSE(status.empty()) << later_boxes();
      EXPECT_EQ(status[0], (folder / file).string());
      ui_script::command(cmd::QuickViewToMain, g::QvWindow);
    });
    ui_script::step([&] {
      ASSERT_EQ(g::nperfiles, 1) << later_boxes();
      EXPECT_EQ(trimmed(g::ProfileAdd[1].FileName), file);
      EXPECT_EQ(trimmed(g::ProfileAdd[1].DirName), folder.string());
    });
    run.run();
  }
}

// The refinement run on a control file of each name, with its data file
// beside it, and its profile file loaded; the launchers hand the control
// file's name over as it stands.
TEST(NamesInScripts, RefinementAndLaunchersHandEachNameOverAsItStands) {
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    {
      ProgramRun run;
      StandIns standins(run.dir(), 0.0);
      setenv("TESSIVAR_STANDIN_PRF",
             (fs::path(TESSIVAR_FIXTURES) / "prf" / "column_plus3.prf").c_str(), 1);
      const std::string control = run.write(n.stem + ".pcr", "COMM job\n");
      run.write(n.stem + ".dat", data_text());
      ui_script::answer_file(control);
      ui_script::command(cmd::RunMondrake);
      run.run();
      unsetenv("TESSIVAR_STANDIN_PRF");
      const auto log = standins.log("mdxq", 0.0);
      ASSERT_EQ(log.size(), 4u) << later_boxes();
      EXPECT_EQ(log[2], "arg: " + n.stem);
      EXPECT_EQ(log[3], "arg: " + n.stem);
      ASSERT_EQ(g::nperfiles, 1) << later_boxes();
      EXPECT_EQ(trimmed(g::ProfileAdd[1].FileName), n.stem + ".prf");
    }
    for (const auto& [command, program] :
         {std::pair<int, std::string>{cmd::EditPcrFile, "kwrite"}, {cmd::RunCfgPad, "cfgpad"}}) {
      ProgramRun run;
      StandIns standins(run.dir(), 0.0);
      const std::string control = run.write(n.stem + ".pcr", "COMM job\n");
      ui_script::step([&] {
        g::UseInternalEditor = false;
        g::SuiteDir = standins.suite_dir().string();
        g::PcrFile = control;
      });
      ui_script::command(command);
      run.run();
      const auto log = standins.log(program);
      ASSERT_EQ(log.size(), 3u) << program << later_boxes();
      EXPECT_EQ(log[2], "arg: " + control) << program;
    }
  }
}

// The internal editor opens a control file of each name, writes it back
// and saves it as another file of the same script.
TEST(NamesInScripts, TheEditorReadsAndWritesEachName) {
  namespace ed = ui_script::editor;
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    ProgramRun run;
    const std::string control = run.write(n.stem + ".pcr", "COMM job\n");
    const std::string copy = (run.dir() / (n.stem + " copy.pcr")).string();
    ui_script::step([&] {
      g::UseInternalEditor = true;
      g::PcrFile = control;
    });
    ui_script::command(cmd::EditPcrFile);
    ui_script::step([&] {
      ASSERT_EQ(ui::editor_text(g::EditorWindow), "COMM job\n") << later_boxes();
      ed::type(g::EditorWindow, 0, "! edited\n");
      EXPECT_TRUE(ed::save(g::EditorWindow));
      EXPECT_EQ(read(control), "! edited\nCOMM job\n");
      ui_script::answer_file(copy);
      EXPECT_TRUE(ed::save_as(g::EditorWindow));
      EXPECT_EQ(read(copy), "! edited\nCOMM job\n");
      EXPECT_EQ(later_boxes(), "");
    });
    run.run();
  }
}
