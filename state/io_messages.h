#pragma once
// One way for every part of the system to tell the user something: modal
// message boxes for errors, information, warnings and yes/no questions,
// optionally echoed as text lines to an open text file, and a scrolling
// "Info Window" to which lines can be appended.
//
// This module shows things through the GUI kit (ui/), so it lives in state/,
// above the kit: the numeric and text library of utilities/ shows nothing.

#include <ostream>
#include <string>

namespace io_messages {

// Modal box titled "Error Message" (OK, exclamation icon). With `unit`, four
// lines are also written to it: " ****", " **** ERROR: " + text, " ****", " ".
void error_message(const std::string& text, std::ostream* unit = nullptr);
// Modal box titled "Information Message" unless `quiet` is given (then only
// the echo is written): " ", "  " + text, " ".
void info_message(const std::string& text, std::ostream* unit = nullptr,
                  const int* quiet = nullptr);
// Modal box titled "Warning Message": " ****", " **** WARNING: " + text, " ****".
void warning_message(const std::string& text, std::ostream* unit = nullptr);
// Modal box titled "Question" with Yes and No (question icon, Yes default);
// the answer is read afterwards with ui::winfodialog(4) (2 = No).
void question_message(const std::string& text);
// Appends a line to the "Info Window", opening it first when needed.
void write_scroll_text(const std::string& text);
// Closes the "Info Window" when it is open.
void close_scroll_window();
// The modal About dialog: the program's name, its version and date (kept
// apart by the version field's blanks) and its icon.
void about_box();

// Internal faults, reachable only through a wrong internal state: shows the
// text in an error box (unless `with_box` is false), writes it to standard
// error and ends the program.
[[noreturn]] void fault_stop(const std::string& text, bool with_box = true);

}  // namespace io_messages
