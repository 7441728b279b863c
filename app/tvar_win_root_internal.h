#pragma once
// The root window's commands that start other programs, shared by the
// sources of tvar_win_root.

#include <string>
#include <vector>

namespace tvar_win_root {

// Starts the helper program, suite program, document or web page of a
// command of the Ext. Applications and Help menus (and of the toolbar-only
// 40104).
void start_program(int id);
// After the DICVOL04 peaks file was written: asks, and runs the indexing
// program on it, waiting for it.
void run_dicvol_after_saving(const std::string& written);
// Runs the refinement program from the suite directory with the argument
// text of the sequential-refinement dialog, waiting for it.
void run_sequential_refinement(const std::vector<std::string>& arguments);

// The words of a command setting or an argument text: separated by blanks,
// a double-quoted part is one word (the quotes removed).
std::vector<std::string> command_words(const std::string& text);

}  // namespace tvar_win_root
