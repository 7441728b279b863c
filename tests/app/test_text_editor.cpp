// The internal text editor of "Edit a PCR file" and "Text editor": the
// control file is edited and saved, saved under another name, another file
// opened, text found and typing taken back; closing with unsaved changes
// asks first.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "utilities/whole_files.h"

namespace g = tvar_param_global;
namespace cmd = command_ids;
namespace ed = ui_script::editor;

namespace {

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Opens the control file at pcr through the command that edits it, with
// the internal editor chosen.
void edit_pcr(const std::string& pcr) {
  ui_script::step([pcr] {
    g::UseInternalEditor = true;
    g::PcrFile = pcr;
  });
  ui_script::command(cmd::EditPcrFile);
}

// A run with the control file open in the internal editor.
struct EditorRun {
  ProgramRun run;
  std::string pcr = run.write("job.pcr", "COMM control file\nNPHASE 1\n");
  EditorRun() {
    edit_pcr(pcr);
    ui_script::step([] { ui_script::clear_boxes(); });
  }
};

}  // namespace

TEST(TextEditor, SavesTheControlFileAndSavesAs) {
  EditorRun r;
  // Save as replaces a file already there: the chooser asks, the editor
  // asks nothing more.
  const std::string other = r.run.write("copy.pcr", "the copy before\n");
  ui_script::step([&] {
    ASSERT_TRUE(ui::window_open(g::EditorWindow));
    EXPECT_FALSE(ed::modified(g::EditorWindow));
    ed::type(g::EditorWindow, 0, "! edited\n");
    EXPECT_TRUE(ed::modified(g::EditorWindow));
    EXPECT_TRUE(ed::save(g::EditorWindow));
    EXPECT_FALSE(ed::modified(g::EditorWindow));
    EXPECT_EQ(read(r.pcr), "! edited\nCOMM control file\nNPHASE 1\n");
    // Save as writes the new file and goes on with it; the old one stays.
    ed::type(g::EditorWindow, 1000, "END\n");
    ui_script::answer_file(other);
    EXPECT_TRUE(ed::save_as(g::EditorWindow));
    EXPECT_EQ(read(other), "! edited\nCOMM control file\nNPHASE 1\nEND\n");
    EXPECT_EQ(read(r.pcr), "! edited\nCOMM control file\nNPHASE 1\n");
    ed::type(g::EditorWindow, 0, "X");
    EXPECT_TRUE(ed::save(g::EditorWindow));
    EXPECT_EQ(read(other).substr(0, 2), "X!");
    EXPECT_TRUE(ui_script::boxes().empty());
  });
  r.run.run();
  const auto& c = ui_script::choosers();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back().flags & 1, 1) << "a save chooser";
  EXPECT_TRUE(c.back().asked_to_replace) << "the chooser's own question, the only one";
}

TEST(TextEditor, FailedSaveKeepsTheFileAndTheChanges) {
  EditorRun r;
  ui_script::step([&] {
    ed::type(g::EditorWindow, 0, "! edited\n");
    // The folder of the file is gone: the save fails and says so.
    ui_script::answer_file((r.run.dir() / "no such dir" / "job.pcr").string());
    EXPECT_FALSE(ed::save_as(g::EditorWindow));
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_NE(ui_script::boxes()[0].text.find("could not be written"), std::string::npos);
    EXPECT_TRUE(ed::modified(g::EditorWindow));
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "! edited\nCOMM control file\nNPHASE 1\n");
  });
  r.run.run();
  EXPECT_EQ(read(r.pcr), "COMM control file\nNPHASE 1\n");
}

TEST(TextEditor, OpensFindsAndUndoes) {
  EditorRun r;
  const std::string notes = r.run.write("notes.txt", "alpha beta\nbeta gamma\n");
  ui_script::step([&] {
    ed::type(g::EditorWindow, 0, "A");
    ed::type(g::EditorWindow, 1, "B");
    EXPECT_TRUE(ed::undo(g::EditorWindow));
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "ACOMM control file\nNPHASE 1\n");
    EXPECT_TRUE(ed::undo(g::EditorWindow));
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "COMM control file\nNPHASE 1\n");
    EXPECT_FALSE(ed::undo(g::EditorWindow));
    // Open with changes asks first; "No" drops them.
    ed::type(g::EditorWindow, 0, "Z");
    ui_script::answer_box(2);
    ui_script::answer_file(notes);
    EXPECT_TRUE(ed::open(g::EditorWindow));
    ASSERT_EQ(ui_script::boxes().size(), 1u);
    EXPECT_EQ(ui_script::boxes()[0].buttons, 4) << "Yes, No and Cancel";
    EXPECT_EQ(ui::editor_text(g::EditorWindow), "alpha beta\nbeta gamma\n");
    EXPECT_FALSE(ed::modified(g::EditorWindow));
    // Find goes from place to place and round to the start.
    EXPECT_EQ(ed::find(g::EditorWindow, "beta"), 6u);
    EXPECT_EQ(ed::find(g::EditorWindow, "beta"), 11u);
    EXPECT_EQ(ed::find(g::EditorWindow, "beta"), 6u);
    EXPECT_EQ(ed::find(g::EditorWindow, "delta"), std::string::npos);
  });
  r.run.run();
  EXPECT_EQ(read(r.pcr), "COMM control file\nNPHASE 1\n") << "the dropped change is not saved";
}

TEST(TextEditor, ClosingWithChangesAsks) {
  struct Case {
    int answer;  // 1 Yes, 2 No, 3 Cancel
    bool closed;
    const char* file_after;
  };
  const Case cases[] = {{3, false, "COMM control file\nNPHASE 1\n"},
                        {2, true, "COMM control file\nNPHASE 1\n"},
                        {1, true, "!\nCOMM control file\nNPHASE 1\n"}};
  for (const Case& c : cases) {
    EditorRun r;
    ui_script::step([] { ed::type(g::EditorWindow, 0, "!\n"); });
    ui_script::step([&] {
      ui_script::answer_box(c.answer);
      ui_script::close_request(g::EditorWindow);
    });
    ui_script::step([&] {
      ASSERT_EQ(ui_script::boxes().size(), 1u) << "answer " << c.answer;
      EXPECT_EQ(ui_script::boxes()[0].buttons, 4);
      EXPECT_EQ(ui::window_open(g::EditorWindow), !c.closed) << "answer " << c.answer;
      if (ui::window_open(g::EditorWindow)) ui::windowclosechild(g::EditorWindow);
    });
    r.run.run();
    EXPECT_EQ(read(r.pcr), c.file_after) << "answer " << c.answer;
  }
  // Without changes it closes at once.
  EditorRun r;
  ui_script::step([] { ui_script::close_request(g::EditorWindow); });
  ui_script::step([] {
    EXPECT_TRUE(ui_script::boxes().empty());
    EXPECT_FALSE(ui::window_open(g::EditorWindow));
  });
  r.run.run();
}

// What is no text file (a pipe, a folder, a device, a link to nothing, a file
// of gigabytes) is neither waited on nor read: Edit a PCR file and File >
// Open each say which file and why, the editor stays empty and bound to no
// file, so that Save asks for a name instead of going over the thing.
TEST(TextEditor, WhatIsNoTextFileIsRefusedAndNamed) {
  using hostile_files::Kind;
  const std::string kRefused = "The file <dir>/job.pcr cannot be read: ";
  for (const Kind kind :
       {Kind::pipe, Kind::directory, Kind::dev_zero, Kind::dangling, Kind::huge}) {
    const std::string reason = hostile_files::refusal(kind, "64 MB") + ".";
    SCOPED_TRACE(reason);
    const auto out = hostile_files::bounded_run(20, [kind] {
      ProgramRun run;
      const std::filesystem::path pcr = run.dir() / "job.pcr";
      hostile_files::make(kind, pcr);
      const std::string notes = run.write("notes.txt", "notes\n");
      std::string r;
      edit_pcr(pcr.string());
      ui_script::step([&] {
        r += "edit: " + boxes_titled("Text editor", run.dir()) + "\n";
        r += "text: [" + ui::editor_text(g::EditorWindow) + "]\n";
        ui_script::clear_boxes();
        // Save asks for a name: the editor holds no file.
        const std::size_t choosers = ui_script::choosers().size();
        ui_script::answer_cancel();
        const bool saved = ed::save(g::EditorWindow);
        r += std::string("save: ") + (saved ? "saved" : "not saved");
        r +=
            ui_script::choosers().size() == choosers + 1 && (ui_script::choosers().back().flags & 1)
                ? ", asked for a name\n"
                : ", asked nothing\n";
        // Open on the thing keeps what the editor holds.
        ui_script::answer_file(notes);
        ed::open(g::EditorWindow);
        ui_script::clear_boxes();
        ui_script::answer_file(pcr.string());
        const bool opened = ed::open(g::EditorWindow);
        r += std::string("open: ") + (opened ? "opened" : "refused") + ": " +
             boxes_titled("Text editor", run.dir()) + "\n";
        r += "text: [" + ui::editor_text(g::EditorWindow) + "]";
      });
      run.run();
      return r;
    });
    ASSERT_TRUE(out.has_value()) << "the editor waited or read without end";
    EXPECT_EQ(*out, "edit: " + kRefused + reason +
                        "\n"
                        "text: []\n"
                        "save: not saved, asked for a name\n"
                        "open: refused: " +
                        kRefused + reason +
                        "\n"
                        "text: [notes\n]");
  }
}

// The longest name a folder takes is saved back like any other.
TEST(TextEditor, SavesBackToTheLongestName) {
  ProgramRun run;
  const std::string pcr = run.write(std::string(251, 'j') + ".pcr", "COMM control\n");
  edit_pcr(pcr);
  ui_script::step([&] {
    ui_script::clear_boxes();
    ed::type(g::EditorWindow, 0, "! edited\n");
    EXPECT_TRUE(ed::save(g::EditorWindow));
    EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes()[0].text;
  });
  run.run();
  EXPECT_EQ(read(pcr), "! edited\nCOMM control\n");
}

// In a folder that takes no new file, the file the editor holds is written
// in place after the editor's question, or kept when the user says No; a
// new file there cannot be saved, and the box says exactly why.
TEST(TextEditor, AFolderThatTakesNoNewFileIsAskedAboutOrNamed) {
  hostile_files::ClosedFolder folder;
  folder.put("job.pcr", "COMM control\n");
  const std::string pcr = folder.at("job.pcr"), fresh = folder.at("new.pcr");
  const std::string dir = folder.dir().string();
  const auto out = folder.run(20, [&] {
    ProgramRun run;
    std::string r;
    edit_pcr(pcr);
    ui_script::step([&] {
      ui_script::clear_boxes();
      ed::type(g::EditorWindow, 0, "! edited\n");
      auto save = [&] {
        const bool saved = ed::save(g::EditorWindow);
        r += std::string(saved ? "saved" : "not saved") + ": " + read(pcr);
      };
      ui_script::answer_box(2);  // No: not in place
      save();
      ui_script::answer_box(1);  // Yes
      save();
      for (const auto& b : ui_script::boxes())
        r += "box " + std::to_string(b.buttons) + ": " + b.text + "\n";
      ui_script::clear_boxes();
      ui_script::answer_file(fresh);
      const bool saved = ed::save_as(g::EditorWindow);
      r += std::string(saved ? "saved" : "not saved") + "\n";
      for (const auto& b : ui_script::boxes()) r += "box: " + b.text + "\n";
    });
    run.run();
    return r;
  });
  ASSERT_TRUE(out.has_value());
  // The question says what the save's plan says: where the old text waits.
  const std::string question = "box 3: Its folder " + dir +
                               " takes no new file (permission denied): the file will be written "
                               "in place, its old text kept in " +
                               whole_files::kept_folder() +
                               " until the new text is whole.\rWrite " + pcr + " in place?\n";
  EXPECT_EQ(*out,
            "not saved: COMM control\n"
            "saved: ! edited\nCOMM control\n" +
                question + question +
                "not saved\n"
                "box: The file " +
                fresh + " cannot be saved: the folder " + dir +
                " takes no new file (permission denied).\rThe file " + fresh +
                " could not be written; the text is kept in the editor.\n");
}
