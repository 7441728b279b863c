// The commands that start other programs: the suite's programs, the helper
// programs (editor, browser, PDF viewer, explorer, console), documents and
// web pages, and the internal text-editor window.
//
// Programs are started without a shell: the program and each argument are
// handed over as they are, so no character of a file name, directory or
// setting can change what runs. A helper-program setting may hold the
// program and options of its own ("mozilla -new-window"); its words are
// split at blanks, a double-quoted part staying one word.

#include "app/tvar_win_root.h"
#include "app/tvar_win_root_internal.h"
#include "resources/command_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_win_root {
namespace cmd = command_ids;

namespace g = tvar_param_global;

namespace {

std::string suite_path(const std::string& exe) {
  return string_utilities::rtrim(g::SuiteDir) + g::PathSep + string_utilities::rtrim(exe);
}

std::string document_path(const std::string& name) {
  return string_utilities::rtrim(g::SuiteDir) + g::PathSep + "docs" + g::PathSep + name;
}

// PcrFile with the extension of its own name replaced, when that file
// exists; none when its name has no extension (a point in a folder's name
// is not one).
std::vector<std::string> derived_file(const std::string& ending) {
  const std::string& pcr = g::PcrFile;
  if (string_utilities::trim_right(pcr).empty()) return {};
  const std::size_t dot =
      string_utilities::extension_point(pcr, g::PathSep.empty() ? '/' : g::PathSep[0]);
  if (dot == std::string::npos) return {};
  std::string f = pcr.substr(0, dot) + ending;
  if (!ui::iosfileexists(f)) return {};
  return {f};
}

// A file argument: the name as it stands (a blank at its end is part of
// it), none when blank.
std::vector<std::string> file_argument(const std::string& name) {
  if (string_utilities::trim_right(name).empty()) return {};
  return {name};
}

// A control file whose name is longer than a name or a path holds here is
// refused, with a box that says why, before it is read or handed to a
// program: true when `file` is one.
bool refused(const std::string& file) {
  const std::string why = whole_files::name_refusal(file, "control file");
  if (why.empty()) return false;
  io_messages::error_message(why);
  return true;
}

void run(std::vector<std::string> argv, const std::vector<std::string>& args, bool wait) {
  // A blank program setting starts nothing (the rest would otherwise be
  // taken as the program).
  if (argv.empty() || argv[0].empty()) return;
  argv.insert(argv.end(), args.begin(), args.end());
  ui::ioscommand(argv, wait ? 2 : 0);
  if (ui::infoerror(1) != 0)
    io_messages::error_message("The program " + argv[0] + " could not be started.");
}

void helper(const std::string& setting, const std::vector<std::string>& args = {}) {
  run(command_words(setting), args, false);
}

void suite_program(const std::string& exe, const std::vector<std::string>& args) {
  run({suite_path(exe)}, args, false);
}

void internal_editor(const std::string& file) {
  ui::windowopenchild2(g::EditorWindow, 39, ui::DefaultPosition, ui::DefaultPosition, 600, 400, 0,
                       {0, 0, 0, 0}, "Tessivar text editor");
  ui::windowselect(g::EditorWindow);
  ui::weditfile(file, 0, 0, 0, 1);
}

}  // namespace

std::vector<std::string> command_words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  bool in_word = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(w);
      w.clear();
      in_word = false;
    } else {
      w += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(w);
  return words;
}

void start_program(int id) {
  switch (id) {
    case cmd::OpenConsole:
      helper(g::CmdConsole);
      break;
    case cmd::Explorer:
      helper(g::CmdExplorer);
      break;
    case cmd::TextEditor:
      if (g::UseInternalEditor) {
        internal_editor("");
      } else {
        helper(g::CmdEditor);
      }
      break;
    case cmd::EditPcrFile:
      if (refused(g::PcrFile)) break;
      if (g::UseInternalEditor) {
        internal_editor(g::PcrFile);
      } else {
        helper(g::CmdEditor, file_argument(g::PcrFile));
      }
      break;
    case cmd::RunCfgPad:
      if (refused(g::PcrFile)) break;
      suite_program(g::ExeCfgEditor, file_argument(g::PcrFile));
      break;
    case cmd::RunKnotMap:
      suite_program(g::ExeBondTool, derived_file(".nkx"));
      break;
    case cmd::RunDensMap:
      suite_program(g::ExeFourier, derived_file(".inp"));
      break;
    case cmd::RunMondrakePrism:
      suite_program(g::ExeStructViewer, derived_file("1.mdv"));
      break;
    case cmd::RunOrvane:
      suite_program(g::ExeIrreps, {});
      break;
    case cmd::RunDicvol: {
      std::string name;
      ui::wselectfile2("Select DICVOL04 file (*.dic04)|*.dic04|", 41, name, "Run DICVOL04 program");
      if (ui::winfodialog(ui::ExitButton) != ui::ExitOk) break;
      suite_program(g::ExeIndexing, file_argument(name));
      break;
    }
    case cmd::GuideAscii:
      helper(g::CmdEditor, {document_path("mondrake.ins")});
      break;
    case cmd::NewsTextEditor:
      helper(g::CmdEditor, {document_path("mdxq.inf")});
      break;
    case cmd::NewsHtml:
      helper(g::CmdBrowser, {document_path("Mondrake_News.htm")});
      break;
    case cmd::ManualPdf:
      helper(g::CmdPdfReader, {document_path("mondrake_manual.pdf")});
      break;
    case cmd::ManualHtml:
      helper(g::CmdBrowser, {document_path("md_frame.htm")});
      break;
    case cmd::GuidePrism:
      helper(g::CmdPdfReader, {document_path("manual_mondrake_prism.pdf")});
      break;
    case cmd::WebSite:
      helper(g::CmdBrowser, {string_utilities::rtrim(g::WebSiteURL)});
      break;
    case cmd::DownloadTessivar:
    case cmd::DownloadMondrake:
      helper(g::CmdBrowser, {string_utilities::rtrim(g::DownloadURL)});
      break;
    default:
      break;
  }
}

void run_dicvol_after_saving(const std::string& written) {
  ui::wmessagebox(ui::box::YesNo, ui::icon::Stop, 2, "Do you want to run DICVOL04?",
                  "Running DICVOL04");
  if (ui::winfodialog(ui::ExitButton) != ui::ExitYes) return;
  run({string_utilities::rtrim(g::ExeIndexing)}, file_argument(written), true);
}

void run_sequential_refinement(const std::vector<std::string>& arguments) {
  run({suite_path(g::ExeRefine)}, arguments, true);
}

}  // namespace tvar_win_root
