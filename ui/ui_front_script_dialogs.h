#pragma once
// The script front's side of dialogs and choosers (private to ui/).

#include <string>

#include "ui/ui_internal.h"

namespace ui_script::dialog_play {

// Forgets every answer and record (a new run).
void reset();
int modal(ui::detail::Dialog& d);
void shown(ui::detail::Dialog& d);
bool file(const ui::detail::FileRequest& req, std::string& result);
bool dir(int flags, const std::string& title, std::string& dir);
bool colour(int& colour);

}  // namespace ui_script::dialog_play
