#pragma once
// The main program shared by tessivar and tessivar035: the start sequence
// and the endless event loop that routes every message by its window.

namespace tvar_main {

// Runs the program with the front installed before; returns the exit code
// when the program ends (Exit, a fault, or the end of a test script).
int run();

// The routing of the one message in MsgType and Msg to the handlers of the
// root window, the quick-view window, the editor window, the clipboard
// dialog and the reflection generator.
void route_message();

}  // namespace tvar_main
