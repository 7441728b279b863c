// Routing of messages by window, and the handlers of the editor window and
// the clipboard dialog.

#include <gtest/gtest.h>

#include "app/tvar_main.h"
#include "app/tvar_win_root.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "ui/ui.h"

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

// A close request for the root window would bring up the "Exit" question. Sending one for window
// 77 shows that an unknown number is not taken for the root.
TEST(Routing, MessagesOfUnknownWindowsAreDropped) {
  ProgramRun run;
  ui::KitMessage m;
  m.win = 77;  // no window or dialog of the program
  ui_script::post(ui::CloseRequest, m);
  m.win = 32001;
  ui_script::post(ui::PushButtonMsg, m);
  run.run();
  // An exhausted script means the program ran to the end of the queue instead of ending itself.
  EXPECT_TRUE(ui_script::exhausted());
  EXPECT_TRUE(ui::window_open(0));
  // The start-up boxes are in this list too, so the check goes by title and not by an empty list.
  for (const auto& b : ui_script::boxes()) EXPECT_NE(b.title, "Exit");
}

TEST(Routing, ClipboardDialogClearAndClose) {
  // A positive value is the button to push; -1 stands for closing through a close request instead.
  // Both ways must unload the dialog and clear the flag.
  for (int closing : {1267, -1}) {
    ProgramRun run;
    ui_script::step([] {
      ui::wdialogload(dlg::clipboard::Id);
      ui::wdialogputstring(dlg::clipboard::Text, "1 1 0\r\n2 0 0");
      // The dialog is loaded directly, so the flag that goes with it has to be set by hand.
      g::ReflDlgLoaded = true;
    });
    ui_script::push_button(dlg::clipboard::Id, dlg::clipboard::Clear);
    ui_script::step([] {
      EXPECT_TRUE(g::ReflDlgLoaded) << "Clear leaves the dialog loaded";
      // The dialog is selected first because the read below names only the field, not the dialog.
      // Clear leaves a single blank, not an empty text.
      ui::wdialogselect(dlg::clipboard::Id);
      std::string text;
      ui::wdialoggetstring(dlg::clipboard::Text, text);
      EXPECT_EQ(text, " ");
    });
    if (closing > 0) {
      ui_script::push_button(dlg::clipboard::Id, closing);
    } else {
      ui_script::close_request(128);
    }
    ui_script::step([] {
      EXPECT_FALSE(g::ReflDlgLoaded);
      EXPECT_FALSE(ui::dialog_loaded(dlg::clipboard::Id));
    });
    run.run();
  }
}

TEST(Routing, EditorWindowClosesOnlyOnItsCloseButtonOrRequest) {
  ProgramRun run;
  ui_script::step([] {
    ui::windowopenchild2(g::EditorWindow, 39, ui::DefaultPosition, ui::DefaultPosition, 600, 400, 0,
                         {0, 0, 0, 0}, "Tessivar text editor");
    ui::weditfile(" ", 0, 0, 0, 1);
    // Opening the editor made it the current window; the root is selected again before the
    // messages come.
    ui::windowselect(0);
  });
  ui_script::step([] {
    ui::KitMessage m;
    // The handle is filled in when the window opens, during the run. Reading it inside the step
    // gets that value; read while the script is being queued, it would be too early.
    m.win = g::EditorWindow;
    m.value1 = 5;
    ui_script::post(ui::PushButtonMsg, m);
  });
  ui_script::step(
      [] { EXPECT_TRUE(ui::window_open(g::EditorWindow)) << "another button: stays open"; });
  ui_script::step([] {
    ui::KitMessage m;
    m.win = g::EditorWindow;
    ui_script::post(ui::CloseRequest, m);
  });
  ui_script::step([] {
    EXPECT_FALSE(ui::window_open(g::EditorWindow));
    EXPECT_TRUE(ui::window_open(0));
  });
  run.run();
  for (const auto& b : ui_script::boxes()) EXPECT_NE(b.title, "Exit") << "only the editor closed";
}

// The first window is closed before the second opens, so its number would be free to take. A new
// number means that an old handle cannot reach a later window by mistake.
TEST(Routing, ChildWindowHandlesAreNeverReused) {
  ProgramRun run;
  ui_script::step([] {
    int a = 0, b = 0;
    ui::windowopenchild2(a, 39, -1, -1, 100, 100, 0, {0, 0, 0, 0}, "a");
    ui::windowclosechild(a);
    ui::windowopenchild2(b, 39, -1, -1, 100, 100, 0, {0, 0, 0, 0}, "b");
    EXPECT_NE(a, 0);
    EXPECT_NE(b, a);
    EXPECT_FALSE(ui::window_open(a));
  });
  run.run();
}

TEST(MessageBoxes, TitlesIconsAndEchoLines) {
  ProgramRun run;
  ui_script::step([] {
    // Without the start-up boxes, the indices below count from the first message of this test.
    ui_script::clear_boxes();
    std::ostringstream unit;
    io_messages::error_message("Bad file", &unit);
    EXPECT_EQ(unit.str(), " ****\n **** ERROR: Bad file\n ****\n  \n");
    std::ostringstream info;
    // With the quiet flag at 1 the text goes to the stream only, so four messages give three
    // boxes.
    int quiet = 1;
    io_messages::info_message("Only echoed", &info, &quiet);
    EXPECT_EQ(info.str(), "  \n  Only echoed\n  \n");
    io_messages::warning_message("Careful");
    io_messages::question_message("Sure?\rReally?");
    const auto& boxes = ui_script::boxes();
    // It must be an ASSERT: the lines below index up to boxes[2].
    ASSERT_EQ(boxes.size(), 3u) << "the quiet information shows no box";
    EXPECT_EQ(boxes[0].title, "Error Message");
    EXPECT_EQ(boxes[0].icon, 3);
    EXPECT_EQ(boxes[0].buttons, 0);
    EXPECT_EQ(boxes[1].title, "Warning Message");
    EXPECT_EQ(boxes[2].title, "Question");
    EXPECT_EQ(boxes[2].buttons, 3);
    EXPECT_EQ(boxes[2].icon, 2);
    EXPECT_EQ(boxes[2].text, "Sure?\rReally?");
  });
  run.run();
}

TEST(MessageBoxes, ScrollWindowCollectsLinesUntilClosed) {
  ProgramRun run;
  ui_script::step([] {
    // Trailing blanks are cut from each line, and each line ends in a carriage return and line
    // feed.
    io_messages::write_scroll_text("first line   ");
    io_messages::write_scroll_text("second");
    // The window the two lines went to is the only child window open.
    int handle = 0;
    for (int h = 1; h < 10; ++h)
      if (ui::window_open(h)) handle = h;
    ASSERT_NE(handle, 0);
    EXPECT_EQ(ui::window_title(handle), "Info Window");
    EXPECT_EQ(ui::editor_text(handle), "first line\r\nsecond\r\n");
    io_messages::close_scroll_window();
    EXPECT_FALSE(ui::window_open(handle));
    io_messages::write_scroll_text("again");
    int again = 0;
    // Only handles 1 to 9 are tried. If none were open, again would stay 0 and pass the first
    // check, but the text check after it would fail.
    for (int h = 1; h < 10; ++h)
      if (ui::window_open(h)) again = h;
    EXPECT_NE(again, handle);
    EXPECT_EQ(ui::editor_text(again), "again\r\n") << "a new, empty window";
  });
  run.run();
}
