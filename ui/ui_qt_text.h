#pragma once
// The one crossing of texts between the program and Qt. A program text is
// bytes that the one text model reads (valid UTF-8 as UTF-8, anything else
// as Latin-1); a text typed into Qt comes back as UTF-8. A file or folder
// name crosses through the file system's own encoding, so that its bytes
// come back exactly. What this holds: a text as Qt takes it (qt_text) and
// back (program_text); a text as a widget shows it on one line or on
// several, its control characters blanks (shown_line, shown_lines); a name
// as Qt's file classes take it and back (qt_file_name, program_file_name).
// Every text the Qt front shows or takes goes through these six functions,
// and nothing else of the front converts a text.

#include <QString>

#include <string>
#include <string_view>

namespace ui_qt {

// A program text as Qt shows it: the code points the text model decodes,
// control characters kept (the caller decides what a line end does).
QString qt_text(std::string_view bytes);

// A text of Qt's (typed, edited, chosen from a list) as the program keeps
// it: UTF-8.
std::string program_text(const QString& text);

// A program text as a widget shows it: on one line, each control character
// a blank, as the screen and the files show texts; and on several lines,
// broken where the text breaks them (CR, CR LF or LF), every other control
// character a blank.
QString shown_line(std::string_view bytes);
QString shown_lines(std::string_view bytes);

// A file or folder name of the program's (bytes) as Qt's file classes and
// choosers take it, and back: through the file system's encoding, byte for
// byte.
QString qt_file_name(std::string_view bytes);
std::string program_file_name(const QString& name);

}  // namespace ui_qt
