// The internal text editor of "Edit a PCR file" and "Text editor": the
// control file is edited and saved, saved under another name, another file
// opened, text found and typing taken back; closing with unsaved changes
// asks first.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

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

// A run with the control file open in the internal editor.
struct EditorRun {
  ProgramRun run;
  std::string pcr = run.write("job.pcr", "COMM control file\nNPHASE 1\n");
  EditorRun() {
    ui_script::step([this] {
      g::UseInternalEditor = true;
      g::PcrFile = pcr;
    });
    ui_script::command(cmd::EditPcrFile);
    ui_script::step([] { ui_script::clear_boxes(); });
  }
};

}  // namespace

TEST(TextEditor, SavesTheControlFileAndSavesAs) {
  EditorRun r;
  const std::string other = r.run.dir() / "copy.pcr";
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
