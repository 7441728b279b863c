// The commands that start the suite's programs, the helper programs,
// documents and web pages: which program, which arguments, from which
// directory, waited for or not. Stand-ins record what they were given.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/name_rows.h"
#include "support/program_run.h"
#include "support/standins.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;

namespace {

struct Case {
  const char* what;
  int id;
  std::function<void(const std::filesystem::path& dir)> setup;  // PcrFile, files, settings
  std::string program;                                          // log name of the stand-in
  std::string started_as;         // "{S}/<name>" through the suite, the bare name through PATH
  std::vector<std::string> args;  // {D} = the run directory, {S} = the suite directory
};

std::string expand(std::string s, const std::filesystem::path& dir,
                   const std::filesystem::path& suite) {
  for (auto [key, value] :
       {std::pair<std::string, std::string>{"{D}", dir.string()}, {"{S}", suite.string()}}) {
    for (std::size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
  }
  return s;
}

void set_pcr(const std::filesystem::path& dir, const std::string& name) {
  g::PcrFile = (dir / name).string();
}

}  // namespace

TEST(ExternalPrograms, EachCommandStartsItsProgramWithItsArguments) {
  const std::vector<Case> cases = {
      {"console", cmd::OpenConsole, nullptr, "konsole", "konsole", {}},
      {"explorer", cmd::Explorer, nullptr, "konqueror", "konqueror", {}},
      {"editor",
       cmd::TextEditor,
       [](auto&) { g::UseInternalEditor = false; },
       "kwrite",
       "kwrite",
       {}},
      {"edit PCR",
       cmd::EditPcrFile,
       [](auto& d) {
         g::UseInternalEditor = false;
         set_pcr(d, "run.pcr");
       },
       "kwrite",
       "kwrite",
       {"{D}/run.pcr"}},
      {"edit PCR with a blank",
       cmd::EditPcrFile,
       [](auto& d) {
         g::UseInternalEditor = false;
         std::filesystem::create_directories(d / "my dir");
         set_pcr(d, "my dir/a;b $x.pcr");
       },
       "kwrite",
       "kwrite",
       {"{D}/my dir/a;b $x.pcr"}},
      {"editor setting with options",
       cmd::EditPcrFile,
       [](auto& d) {
         g::UseInternalEditor = false;
         g::CmdEditor = "my-editor --new \"two words\"";
         set_pcr(d, "r.pcr");
       },
       "my-editor",
       "my-editor",
       {"--new", "two words", "{D}/r.pcr"}},
      {"control-file editor",
       cmd::RunCfgPad,
       [](auto& d) { set_pcr(d, "x y.pcr"); },
       "cfgpad",
       "{S}/cfgpad",
       {"{D}/x y.pcr"}},
      {"bond tool with .nkx",
       cmd::RunKnotMap,
       [](auto& d) {
         set_pcr(d, "run.pcr");
         std::ofstream(d / "run.nkx") << "x";
       },
       "knotmap",
       "{S}/knotmap",
       {"{D}/run.nkx"}},
      {"bond tool without .nkx",
       cmd::RunKnotMap,
       [](auto& d) { set_pcr(d, "run.pcr"); },
       "knotmap",
       "{S}/knotmap",
       {}},
      {"density map",
       cmd::RunDensMap,
       [](auto& d) {
         set_pcr(d, "run.pcr");
         std::ofstream(d / "run.inp") << "x";
       },
       "densmap",
       "{S}/densmap",
       {"{D}/run.inp"}},
      {"structure viewer",
       cmd::RunMondrakePrism,
       [](auto& d) {
         set_pcr(d, "run.pcr");
         std::ofstream(d / "run1.mdv") << "x";
       },
       "mprism",
       "{S}/mprism",
       {"{D}/run1.mdv"}},
      {"structure viewer, no point",
       cmd::RunMondrakePrism,
       [](auto& d) {
         g::PcrFile = (d / "noext").string();
         std::ofstream(d / "noext1.mdv") << "x";
       },
       "mprism",
       "{S}/mprism",
       {}},
      {"irreps", cmd::RunOrvane, nullptr, "orvane", "{S}/orvane", {}},
      {"guide (ASCII)", cmd::GuideAscii, nullptr, "kwrite", "kwrite", {"{S}/docs/mondrake.ins"}},
      {"news (text)", cmd::NewsTextEditor, nullptr, "kwrite", "kwrite", {"{S}/docs/mdxq.inf"}},
      {"news (HTML)", cmd::NewsHtml, nullptr, "mozilla", "mozilla", {"{S}/docs/Mondrake_News.htm"}},
      {"manual PDF",
       cmd::ManualPdf,
       nullptr,
       "acroread",
       "acroread",
       {"{S}/docs/mondrake_manual.pdf"}},
      {"manual HTML", cmd::ManualHtml, nullptr, "mozilla", "mozilla", {"{S}/docs/md_frame.htm"}},
      {"prism guide",
       cmd::GuidePrism,
       nullptr,
       "acroread",
       "acroread",
       {"{S}/docs/manual_mondrake_prism.pdf"}},
      {"web site", cmd::WebSite, nullptr, "mozilla", "mozilla", {"https://tessivar.example.org/"}},
      {"download",
       cmd::DownloadTessivar,
       nullptr,
       "mozilla",
       "mozilla",
       {"https://tessivar.example.org/download/"}},
      {"download suite",
       cmd::DownloadMondrake,
       nullptr,
       "mozilla",
       "mozilla",
       {"https://tessivar.example.org/download/"}},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    StandIns standins(run.dir(), 0.2);
    setenv("MONDRAKE", standins.suite_dir().c_str(), 1);
    ui_script::step([&] {
      if (c.setup) c.setup(run.dir());
    });
    ui_script::command(c.id);
    ui_script::step(
        [&] { EXPECT_FALSE(standins.ran(c.program)) << c.what << ": started without waiting"; });
    run.run();
    unsetenv("MONDRAKE");
    auto log = standins.log(c.program);
    ASSERT_FALSE(log.empty()) << c.what << ": " << c.program << " did not run";
    // A program named bare is found on PATH, where the stand-ins lie.
    std::string started = c.started_as.rfind("{S}", 0) == 0
                              ? expand(c.started_as, run.dir(), standins.suite_dir())
                              : (standins.bin_dir() / c.started_as).string();
    std::vector<std::string> want = {"program: " + started,
                                     "cwd: " + std::filesystem::canonical(run.dir()).string()};
    for (const auto& a : c.args)
      want.push_back("arg: " + expand(a, run.dir(), standins.suite_dir()));
    EXPECT_EQ(log, want) << c.what;
  }
}

TEST(ExternalPrograms, BlankSettingStartsNothing) {
  ProgramRun run;
  StandIns standins(run.dir(), 0.0);
  ui_script::step([] { g::CmdPdfReader.clear(); });
  ui_script::command(cmd::ManualPdf);
  run.run();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(std::filesystem::is_empty(standins.log_dir()));
}

TEST(ExternalPrograms, InternalEditorWindows) {
  ProgramRun run;
  std::string pcr = run.write("job.pcr", "COMM control file\n");
  ui_script::step([pcr] {
    g::UseInternalEditor = true;
    g::PcrFile = pcr;
  });
  ui_script::command(cmd::EditPcrFile);
  ui_script::step([] {
    EXPECT_TRUE(ui::window_open(g::EditorWindow));
    EXPECT_EQ(ui::window_title(g::EditorWindow), "Tessivar text editor");
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "COMM control file\n");
  });
  ui_script::command(cmd::TextEditor);
  int first = 0;
  ui_script::step([&first] { first = g::EditorWindow; });
  ui_script::step([&first] {
    EXPECT_TRUE(ui::window_open(g::EditorWindow));
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "") << "each use opens a new window";
  });
  run.run();
}

TEST(ExternalPrograms, DicvolFromTheMenuOnAChosenFile) {
  for (bool ok : {true, false}) {
    ProgramRun run;
    StandIns standins(run.dir(), 0.2);
    setenv("MONDRAKE", standins.suite_dir().c_str(), 1);
    std::string file = run.write("peaks list.dic04", "x\n");
    if (ok) {
      ui_script::answer_file(file);
    } else {
      ui_script::answer_cancel();
    }
    ui_script::command(cmd::RunDicvol);
    run.run();
    unsetenv("MONDRAKE");
    ASSERT_FALSE(ui_script::choosers().empty());
    EXPECT_EQ(ui_script::choosers().back().title, "Run DICVOL04 program");
    EXPECT_EQ(ui_script::choosers().back().filter, "Select DICVOL04 file (*.dic04)|*.dic04|");
    if (ok) {
      auto log = standins.log("dicvol04");
      ASSERT_EQ(log.size(), 3u);
      EXPECT_EQ(log[0], "program: " + (standins.suite_dir() / "dicvol04").string());
      EXPECT_EQ(log[2], "arg: " + file);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      EXPECT_FALSE(standins.ran("dicvol04")) << "a cancelled chooser starts nothing";
    }
  }
}

TEST(ExternalPrograms, SequentialRefinementWaitsWithTheDialogsArguments) {
  ProgramRun run;
  StandIns standins(run.dir(), 0.3);
  setenv("MONDRAKE", standins.suite_dir().c_str(), 1);
  ui_script::command(cmd::RunSequentialRefinement);
  ui_script::type_text(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::PcrFile, "/d/x y");
  ui_script::type_text(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::DataCode, "y");
  ui_script::click_check(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::SaveHkl, true);
  ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::Ok);
  ui_script::step([&] { EXPECT_TRUE(standins.ran("mdxq")) << "the refinement was waited for"; });
  run.run();
  unsetenv("MONDRAKE");
  auto log = standins.log("mdxq", 0.0);
  std::vector<std::string> want = {"program: " + (standins.suite_dir() / "mdxq").string(),
                                   "cwd: " + std::filesystem::canonical(run.dir()).string(),
                                   "arg: cyc",
                                   "arg: /d/x y",
                                   "arg: y",
                                   "arg: 1",
                                   "arg: 2",
                                   "arg: N",
                                   "arg: Y",
                                   "arg: N",
                                   "arg: N"};
  EXPECT_EQ(log, want);
}

TEST(ExternalPrograms, SequentialRefinementCancelledStartsNothing) {
  ProgramRun run;
  StandIns standins(run.dir(), 0.0);
  ui_script::command(cmd::RunSequentialRefinement);
  ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::Cancel);
  run.run();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(standins.ran("mdxq"));
  for (const auto& b : ui_script::boxes()) EXPECT_NE(b.title, "Error Message") << b.text;
}

namespace {

struct RefinementCase {
  const char* what;
  std::string control;  // chosen control file, below the run directory
  std::string pcr_text;
  bool data_file;   // a .dat beside it
  bool writes_prf;  // the stand-in leaves a profile file
};

}  // namespace

TEST(ExternalPrograms, RefinementRunLoadsItsProfileFile) {
  const RefinementCase cases[] = {
      {"plain", "job.pcr", "COMM x\n", true, true},
      {"blank and shell characters", "my run;$x.pcr", "COMM x\n", true, true},
      {"multi-pattern", "multi.pcr", "COMM x\nNPATT 2\n", false, true},
      {"new copied to pcr", "fresh.new", "COMM x\n", true, true},
      {"no profile file written", "job.pcr", "COMM x\n", true, false},
  };
  for (const auto& c : cases) {
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    setenv("TESSIVAR_STANDIN_PRF",
           c.writes_prf ? (std::string(TESSIVAR_FIXTURES) + "/prf/old_two_phases.prf").c_str() : "",
           1);
    std::string control = run.write(c.control, c.pcr_text);
    std::string base = c.control.substr(0, c.control.rfind('.'));
    if (c.data_file) run.write(base + ".dat", "1 2 3\n");
    ui_script::step([] {
      // Two profiles are loaded before the run.
      g::nperfiles = 2;
      for (int k = 1; k <= 2; ++k) {
        diffraction_patterns_mod::allocate_diffraction_pattern(g::ProfileBas[k], 3);
        g::ProfileBas[k].scat_var = "2theta";
        g::ProfileAdd[k].ProfKind = "DATA";
      }
    });
    ui_script::answer_file(control);
    ui_script::command(cmd::RunMondrake);
    run.run();
    unsetenv("TESSIVAR_STANDIN_PRF");
    auto log = standins.log("mdxq", 0.0);
    ASSERT_GE(log.size(), 3u) << c.what;
    EXPECT_EQ(log[0], "program: " + (standins.bin_dir() / "mdxq").string()) << "bare name";
    EXPECT_EQ(log[2], "arg: " + base) << c.what;
    if (c.data_file) {
      ASSERT_EQ(log.size(), 4u) << c.what;
      EXPECT_EQ(log[3], "arg: " + base) << c.what;
    } else {
      EXPECT_EQ(log.size(), 3u) << c.what << ": no data argument";
    }
    if (std::string(c.control).ends_with(".new"))
      EXPECT_TRUE(std::filesystem::exists(run.dir() / (base + ".pcr")));
    EXPECT_EQ(string_utilities::rtrim(g::PcrFile), base + ".pcr") << c.what;
    if (c.writes_prf) {
      EXPECT_EQ(g::nperfiles, 1) << c.what << ": the run's profile alone, in slot 1";
      EXPECT_EQ(string_utilities::rtrim(g::ProfileAdd[1].ProfKind), "PRF");
      EXPECT_TRUE(g::PRFloaded);
    } else {
      EXPECT_EQ(g::nperfiles, 0) << c.what;
      bool not_found = false, error = false;
      for (const auto& b : ui_script::boxes()) {
        if (b.text == "PRF File not found") not_found = true;
        if (b.text == "Error loading PRF file ...") error = true;
      }
      EXPECT_TRUE(not_found && error) << c.what;
    }
  }
}

TEST(ExternalPrograms, RefinementCancelledKeepsTheTable) {
  ProgramRun run;
  StandIns standins(run.dir(), 0.0);
  ui_script::step([] {
    g::nperfiles = 2;
    for (int k = 1; k <= 2; ++k) {
      diffraction_patterns_mod::allocate_diffraction_pattern(g::ProfileBas[k], 3);
      g::ProfileBas[k].scat_var = "2theta";
    }
    tvar_initialize::set_mode_multi();
    ui_script::clear_boxes();
  });
  ui_script::answer_cancel();
  ui_script::command(cmd::RunMondrake);
  ui_script::step([] {
    EXPECT_EQ(g::nperfiles, 2);
    EXPECT_EQ(g::PlotMode, "multi");
    EXPECT_TRUE(ui_script::boxes().empty()) << "a cancel is not reported";
  });
  run.run();
  EXPECT_FALSE(standins.ran("mdxq"));
}

namespace {

// The peak list of one profile, in the peak picking, in which it is saved.
void peaks_to_save() {
  g::nperfiles = 1;
  g::ProfileBas[1] = {};
  g::ProfileBas[1].title = "sample";
  g::ProfileBas[1].xconv = {1.5406f, 1.5444f, 0.5f};
  g::ProfileAdd[1].FileName = "sample.dat";
  g::NPeaks = 2;
  g::Peaks[0] = {10.5f, 100.f, 5.f};
  g::Peaks[1] = {20.25f, 50.f, 5.f};
  tvar_initialize::set_mode_single();
  tvar_initialize::set_mode_calculation(2);
}

}  // namespace

TEST(ExternalPrograms, DicvolAfterSavingItsInputIsWaitedFor) {
  ProgramRun run;
  StandIns standins(run.dir(), 0.3);
  ui_script::step([] {
    peaks_to_save();
    ui_script::answer_box(1);  // after the start-up boxes: "Do you want to run DICVOL04?" Yes
  });
  const std::string file = (run.dir() / "my peaks.dic04").string();
  ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
  ui_script::answer_file(file);
  ui_script::command(cmd::SavePeaksDicvol);
  ui_script::step([&] { EXPECT_TRUE(standins.ran("dicvol04")) << "waited for"; });
  run.run();
  auto log = standins.log("dicvol04", 0.0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "program: " + (standins.bin_dir() / "dicvol04").string()) << "by its bare name";
  EXPECT_EQ(log[2], "arg: " + file);
}

namespace {

// The arguments the compiled dumper received, in order.
std::vector<std::string> dumped_arguments(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t colon = all.find(':', at);
    if (colon == std::string::npos) break;
    const std::size_t n = std::stoul(all.substr(at, colon - at));
    args.push_back(all.substr(colon + 1, n));
    at = colon + 1 + n + 1;
  }
  return args;
}

}  // namespace

// Every file name reaches the refinement program as one argument, whatever it
// holds and as it stands (a blank at its end too), and nothing is cut; so
// does the name picked with "Select PCR file" (up to its last point). A name
// past the single run's bounds (a path of 256 bytes, a name of 255; for the
// control file, the file the program reads: the name with ".pcr", as the
// single run takes its chosen file) is refused with that run's box, and the
// dialog stays for it to be mended (here cancelled: nothing runs); one
// picked past them is refused as it is picked.
TEST(ExternalPrograms, SequentialRefinementHandsEachNameOverWhole) {
  const std::string deep = "/" + std::string(150, 'd') + "/" + std::string(80, 'e');  // 232 bytes
  // A control file of 256 bytes with its ".pcr", and data of 256 bytes.
  const std::string at_bound = deep + "/" + std::string(256 - 4 - deep.size() - 1, 'c');
  const std::string past = at_bound + "x";
  const std::string data_at_bound = deep + "/data file " + std::string(256 - deep.size() - 11, 'f');
  const std::string data_past = data_at_bound + "x";
  // Within the run's 256 bytes with its ".pcr", past a name's 255.
  const std::string alone(252, 'n');
  struct Case {
    std::string control, data;
    std::string chosen = {};  // picked in the chooser instead of typed
    std::string box = {};     // the refusal shown; nothing runs when OK is refused
    bool runs = true;
  };
  const Case cases[] = {
      {"/data/say \"hi\" there", "with \"quotes\""},
      {"/data/`touch x`/run", "$(rm -rf y)"},
      {"/data/line one\nline two", "semi;colon & amp | pipe"},
      {at_bound, data_at_bound},
      {at_bound, "y", at_bound + ".pcr"},
      {"/d/trail ", "code  "},
      {"/d/picked ", "y", "/d/picked .pcr"},
      {"/d/no point ", "y", "/d/no point "},
      // The extension is that of the file's own name, never a folder's.
      {"/d/v1.2/job", "y", "/d/v1.2/job"},
      // Given /d/job, the program would read /d/job.pcr in its place.
      {"", "y", "/d/job.pcr ",
       "The control file /d/job.pcr  cannot be handed to the refinement program: its extension "
       "ends in a blank, and the program, given /d/job, would read another file in its place."},
      {past, "y", {}, name_rows::run_too_long(past + ".pcr", "control file"), false},
      {"/d/x", data_past, {}, name_rows::run_too_long(data_past, "data file"), false},
      {alone,
       "y",
       {},
       name_rows::name_too_long(alone + ".pcr", alone + ".pcr", true, "control file"),
       false},
      {"", "y", past + ".pcr", name_rows::run_too_long(past + ".pcr", "control file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control.substr(0, 40) + " / " + c.data.substr(0, 40));
    ProgramRun run;
    const auto suite = run.dir() / "suite";
    const auto dump = run.dir() / "dump";
    std::filesystem::create_directories(suite);
    std::filesystem::create_directories(dump);
    std::filesystem::create_symlink(TESSIVAR_ARG_DUMP, suite / "mdxq");
    setenv("MONDRAKE", suite.c_str(), 1);
    setenv("TESSIVAR_ARGDUMP_DIR", dump.c_str(), 1);
    ui_script::command(cmd::RunSequentialRefinement);
    if (c.chosen.empty()) {
      ui_script::type_text(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::PcrFile, c.control);
    } else {
      ui_script::answer_file(c.chosen);
      ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::SelectPcrFile);
    }
    ui_script::type_text(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::DataCode, c.data);
    ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::Ok);
    if (!c.runs) {
      ui_script::step(
          [] { EXPECT_TRUE(ui::dialog_loaded(dlg::cyclic_refinement::Id)) << "the dialog stays"; });
      ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::Cancel);
    }
    run.run();
    unsetenv("MONDRAKE");
    unsetenv("TESSIVAR_ARGDUMP_DIR");
    const std::vector<std::string> want =
        c.runs ? std::vector<std::string>{"cyc", c.control, c.data, "1", "2", "N", "N", "N", "N"}
               : std::vector<std::string>{};
    EXPECT_EQ(dumped_arguments(dump / "mdxq.args"), want);
    EXPECT_EQ(boxes_titled("Error Message", run.dir()), c.box);
  }
}

// A program that cannot be started is named in a box, never passed over.
TEST(ExternalPrograms, ProgramThatCannotStartIsNamed) {
  ProgramRun run;
  const auto suite = run.dir() / "empty-suite";
  std::filesystem::create_directories(suite);
  setenv("MONDRAKE", suite.c_str(), 1);
  ui_script::command(cmd::RunSequentialRefinement);
  ui_script::push_button(dlg::cyclic_refinement::Id, dlg::cyclic_refinement::Ok);
  run.run();
  unsetenv("MONDRAKE");
  bool named = false;
  for (const auto& b : ui_script::boxes())
    named = named || (b.text.find((suite / "mdxq").string()) != std::string::npos &&
                      b.text.find("could not be started") != std::string::npos);
  EXPECT_TRUE(named);
}

// A control file that is no file (a pipe, a folder, a device, a link to
// nothing, a file of gigabytes) is neither waited on nor read: the box says
// which file and why, and the refinement program does not run.
TEST(ExternalPrograms, RefinementRefusesWhatIsNoControlFile) {
  using hostile_files::Kind;
  for (const Kind kind :
       {Kind::pipe, Kind::directory, Kind::dev_zero, Kind::dangling, Kind::huge}) {
    const std::string reason = hostile_files::refusal(kind, "16 MB") + ".";
    SCOPED_TRACE(reason);
    const auto out = hostile_files::bounded_run(20, [kind] {
      ProgramRun run;
      StandIns standins(run.dir(), 0.0);
      const std::filesystem::path control = run.dir() / "job.new";
      hostile_files::make(kind, control);
      run.write("job.dat", "1 2 3\n");
      ui_script::answer_file(control.string());
      ui_script::command(cmd::RunMondrake);
      run.run();
      return boxes_titled("Error Message", run.dir()) +
             (standins.ran("mdxq") ? "\nran" : "\nnot run") +
             (std::filesystem::exists(run.dir() / "job.pcr") ? ", job.pcr made" : "");
    });
    ASSERT_TRUE(out.has_value()) << "the launcher waited or read without end";
    EXPECT_EQ(*out, "The file <dir>/job.new cannot be read: " + reason + "\nnot run");
  }
}

// The copy of a .new control file to .pcr goes through the save helper: a
// link in the .pcr place is replaced (its target keeps its text), and a copy
// stopped by a full disk keeps the old .pcr, says so naming it, and starts
// no run on it.
TEST(ExternalPrograms, TheControlFileCopyReplacesLinksAndStopsTheRunWhenItFails) {
  {
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    const std::string control = run.write("job.new", "COMM new control\n");
    const std::string victim = run.write("elsewhere/victim", "the victim\n");
    run.write("job.dat", "1 2 3\n");
    std::filesystem::create_symlink(victim, run.dir() / "job.pcr");
    ui_script::answer_file(control);
    ui_script::command(cmd::RunMondrake);
    run.run();
    EXPECT_TRUE(standins.ran("mdxq"));
    std::ifstream v(victim), p(run.dir() / "job.pcr");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "the victim\n");
    EXPECT_FALSE(std::filesystem::is_symlink(run.dir() / "job.pcr"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(p), {}), "COMM new control\n");
  }
  const auto out = hostile_files::bounded_run(20, [] {
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    const std::string control = run.write("job.new", "COMM new\n" + std::string(20000, '!'));
    run.write("job.pcr", "COMM old control\n");
    run.write("job.dat", "1 2 3\n");
    std::optional<hostile_files::FileSizeLimit> full;
    // A full disk, which this limit stands for (for root as well).
    ui_script::step([&] { full.emplace(4096); });
    ui_script::answer_file(control);
    ui_script::command(cmd::RunMondrake);
    run.run();
    std::ifstream p(run.dir() / "job.pcr");
    return boxes_titled("Error Message", run.dir()) +
           (standins.ran("mdxq") ? "\nran\n" : "\nnot run\n") +
           std::string(std::istreambuf_iterator<char>(p), {});
  });
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out,
            "The control file <dir>/job.pcr could not be made from <dir>/job.new:\r"
            "The file <dir>/job.pcr could not be written (file too large): the file as it was "
            "is kept.\nnot run\nCOMM old control\n");
}

namespace {

// The compiled argument dumper under the names of the programs started, on
// PATH and in the suite directory: each start leaves its arguments byte for
// byte.
class ArgDumps {
 public:
  explicit ArgDumps(const std::filesystem::path& root)
      : bin_(root / "dump-bin"), suite_(root / "dump-suite"), dump_(root / "dump") {
    for (const auto& d : {bin_, suite_, dump_}) std::filesystem::create_directories(d);
    for (const char* name : {"kwrite", "dicvol04", "mdxq"})
      std::filesystem::create_symlink(TESSIVAR_ARG_DUMP, bin_ / name);
    for (const char* name : {"cfgpad", "dicvol04", "knotmap"})
      std::filesystem::create_symlink(TESSIVAR_ARG_DUMP, suite_ / name);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    setenv("MONDRAKE", suite_.c_str(), 1);
    setenv("TESSIVAR_ARGDUMP_DIR", dump_.c_str(), 1);
  }
  ~ArgDumps() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("MONDRAKE");
    unsetenv("TESSIVAR_ARGDUMP_DIR");
  }
  ArgDumps(const ArgDumps&) = delete;
  ArgDumps& operator=(const ArgDumps&) = delete;

  // The arguments `name` was started with, waiting a while for a program
  // that is not waited for; "not started" when there are none.
  std::vector<std::string> args(const std::string& name) const {
    const auto file = dump_ / (name + ".args");
    for (int i = 0; i < 250 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::filesystem::exists(file)) return {"not started"};
    return dumped_arguments(file);
  }

 private:
  std::filesystem::path bin_, suite_, dump_;
  std::string old_path_;
};

}  // namespace

// Every launcher hands a file name over as it stands, a blank at its end
// included (the file "tr.pcr " stands beside "tr.pcr"), and takes the
// extension of the file's own name: a point in a folder's name is none.
TEST(ExternalPrograms, EachLauncherHandsANameOverAsItStands) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& dir)> setup;  // files, PcrFile, answers
    int command;
    std::string program;            // the name it is started under
    std::vector<std::string> want;  // {D} = the run directory
  };
  const auto pcr = [](const std::string& name) {
    return [name](const std::filesystem::path& dir) {
      ui_script::step([dir, name] {
        g::UseInternalEditor = false;
        g::PcrFile = (dir / name).string();
      });
    };
  };
  const Case cases[] = {
      {"the editor on the control file",
       pcr("tr.pcr "),
       cmd::EditPcrFile,
       "kwrite",
       {"{D}/tr.pcr "}},
      {"the control-file editor", pcr("tr.pcr "), cmd::RunCfgPad, "cfgpad", {"{D}/tr.pcr "}},
      {"the bond tool beside a folder with a point",
       pcr("v1.2/job"),
       cmd::RunKnotMap,
       "knotmap",
       {}},
      {"DICVOL04 from the menu",
       [](const std::filesystem::path& dir) {
         ui_script::answer_file((dir / "peaks.dic04 ").string());
       },
       cmd::RunDicvol,
       "dicvol04",
       {"{D}/peaks.dic04 "}},
      {"DICVOL04 after its input is saved",
       [](const std::filesystem::path& dir) {
         ui_script::step([] {
           peaks_to_save();
           ui_script::answer_box(1);  // "Do you want to run DICVOL04?" Yes
         });
         ui_script::answer_dialog(dlg::dicvol::Id, dlg::dicvol::Ok);
         ui_script::answer_file((dir / "my.dic04 ").string());
       },
       cmd::SavePeaksDicvol,
       "dicvol04",
       {"{D}/my.dic04 "}},
      {"the refinement on a .new copies the chosen file",
       [](const std::filesystem::path& dir) {
         ui_script::answer_file((dir / "job.new ").string());
       },
       cmd::RunMondrake,
       "mdxq",
       {"job", "job"}},
      {"the refinement on a data file picked in a folder with a point",
       [](const std::filesystem::path& dir) {
         std::filesystem::remove(dir / "job.dat");
         ui_script::answer_file((dir / "job.pcr").string());
         ui_script::answer_file((dir / "d.1" / "data").string());
       },
       cmd::RunMondrake,
       "mdxq",
       {"job", "data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    ArgDumps dumps(run.dir());
    for (const char* name : {"tr.pcr", "tr.pcr ", "v1.nkx", "v1.2/job", "peaks.dic04",
                             "peaks.dic04 ", "job.pcr", "job.dat", "d.1/data", "d.dat"})
      run.write(name, std::string("COMM ") + name + "\n");
    run.write("job.new", "COMM neighbour\n");
    run.write("job.new ", "COMM chosen\n");
    c.setup(run.dir());
    ui_script::command(c.command);
    run.run();
    std::vector<std::string> want;
    for (const auto& a : c.want) want.push_back(expand(a, run.dir(), {}));
    EXPECT_EQ(dumps.args(c.program), want);
    if (c.command == cmd::RunMondrake && c.want[1] == "job") {
      std::ifstream p(run.dir() / "job.pcr");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(p), {}), "COMM chosen\n");
    }
    if (c.command == cmd::SavePeaksDicvol) {
      EXPECT_TRUE(std::filesystem::exists(run.dir() / "my.dic04 "));
      EXPECT_FALSE(std::filesystem::exists(run.dir() / "my.dic04"));
    }
  }
}

// The internal editor opens the control file by its whole name.
TEST(ExternalPrograms, TheInternalEditorOpensTheNamedFile) {
  ProgramRun run;
  run.write("tr.pcr", "COMM neighbour\n");
  const std::string pcr = run.write("tr.pcr ", "COMM chosen\n");
  ui_script::step([pcr] {
    g::UseInternalEditor = true;
    g::PcrFile = pcr;
  });
  ui_script::command(cmd::EditPcrFile);
  ui_script::step([] { EXPECT_EQ(ui::editor_text(g::EditorWindow), "COMM chosen\n"); });
  run.run();
}

// What the refinement cannot be handed is refused with a box that says why,
// nothing copied and nothing started: a control file whose own name has no
// extension (a point in a folder's name is none); a name whose extension
// ends in a blank or is empty, in whose place the program would read its
// neighbour; a name with nothing before its extension, which would hand the
// program an empty name; a path longer than the run takes, which is never
// cut to another name.
TEST(ExternalPrograms, RefinementRefusesWhatItCannotHandOver) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // the chooser's, below the run directory
    std::string box;
  };
  // Paths of 257 bytes, one more than the run takes, in the directory
  // of a run.
  const std::size_t kRunDir = ProgramRun::dir_length();
  const auto long_name = [kRunDir](const std::string& ext) {
    return std::string(257 - kRunDir - 1 - ext.size(), 'l') + ext;
  };
  const std::string long_pcr = long_name(".pcr"), long_dat = long_name(".dat");
  // The refusal of a path of the run's directory (<dir> in the boxes).
  const auto too_long = [kRunDir](const char* what, const std::string& name) {
    const std::string dir(kRunDir, 'r');
    std::string box = name_rows::run_too_long(dir + "/" + name, what);
    return box.replace(box.find(dir), dir.size(), "<dir>");
  };
  const std::string empty_name =
      " cannot be handed to the refinement program: its own name has nothing before the "
      "extension, and the program would be given an empty name.";
  const Case cases[] = {
      {"a control file whose extension is empty",
       {"job."},
       "The control file <dir>/job. cannot be handed to the refinement program: its extension "
       "is empty, and the program, given <dir>/job, would read another file in its place."},
      {"a control file of an extension alone",
       {".pcr"},
       "The control file <dir>/.pcr" + empty_name},
      {"a control file of an extension alone in a folder",
       {"sub/.pcr"},
       "The control file <dir>/sub/.pcr" + empty_name},
      {"a copy of an extension alone", {".new"}, "The control file <dir>/.new" + empty_name},
      {"a data file whose extension is empty",
       {"solo.pcr", "d."},
       "The data file <dir>/d. cannot be handed to the refinement program: its extension is "
       "empty, and the program, given <dir>/d, would read another file in its place."},
      {"a data file of an extension alone",
       {"solo.pcr", ".dat"},
       "The data file <dir>/.dat" + empty_name},
      {"a control file's path longer than the run takes",
       {long_pcr},
       too_long("control file", long_pcr)},
      {"a data file's path longer than the run takes",
       {"solo.pcr", long_dat},
       too_long("data file", long_dat)},
      {"a file in a folder named .new",
       {"x.new/job"},
       "The control file has no extension: <dir>/x.new/job"},
      {"a file in a folder with a point",
       {"v1.2/job"},
       "The control file has no extension: <dir>/v1.2/job"},
      {"a control file whose extension ends in a blank",
       {"tr.pcr "},
       "The control file <dir>/tr.pcr  cannot be handed to the refinement program: its extension "
       "ends in a blank, and the program, given <dir>/tr, would read another file in its place."},
      {"a data file whose extension ends in a blank",
       {"solo.pcr", "d.dat "},
       "The data file <dir>/d.dat  cannot be handed to the refinement program: its extension ends "
       "in a blank, and the program, given <dir>/d, would read another file in its place."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    StandIns standins(run.dir(), 0.0);
    run.write("x.new/job", "COMM job\n");
    run.write("x.pcr", "KEEP\n");
    run.write("v1.2/job", "COMM job\n");
    run.write("v1.dat", "1 2 3\n");
    run.write("v1.pcr", "KEEP\n");
    run.write("tr.pcr", "COMM neighbour\n");
    run.write("tr.pcr ", "COMM chosen\n");
    run.write("tr.dat", "1 2 3\n");
    run.write("solo.pcr", "COMM solo\n");
    run.write("d.dat", "1 2 3\n");
    run.write("d.dat ", "1 2 3\n");
    run.write("job.", "COMM job\n");
    run.write("job.pcr", "COMM neighbour\n");
    run.write("job.dat", "1 2 3\n");
    run.write(".pcr", "KEEP\n");
    run.write(".dat", "1 2 3\n");
    run.write(".new", "COMM new\n");
    run.write("sub/.pcr", "COMM sub\n");
    run.write("d.", "1 2 3\n");
    run.write(long_pcr, "COMM long\n");
    run.write(long_dat, "1 2 3\n");
    ASSERT_EQ((run.dir() / long_pcr).string().size(), 257u);
    for (const auto& a : c.answers) ui_script::answer_file((run.dir() / a).string());
    ui_script::command(cmd::RunMondrake);
    run.run();
    EXPECT_EQ(boxes_titled("Error Message", run.dir()), c.box);
    EXPECT_FALSE(standins.ran("mdxq"));
    for (const char* kept : {"x.pcr", "v1.pcr", ".pcr"}) {
      std::ifstream p(run.dir() / kept);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(p), {}), "KEEP\n") << kept;
    }
  }
}
