#pragma once
// The one crossing of texts between the program and Qt. A program text is
// bytes that the one text model reads (valid UTF-8 as UTF-8, anything else
// as Latin-1); a text typed into Qt comes back as UTF-8. A file or folder
// name crosses through the file system's own encoding, so that its bytes
// come back exactly. Every text the Qt front shows or takes goes through
// these four functions, and nothing else of the front converts a text.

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

// A file or folder name of the program's (bytes) as Qt's file classes and
// choosers take it, and back: through the file system's encoding, byte for
// byte.
QString qt_file_name(std::string_view bytes);
std::string program_file_name(const QString& name);

}  // namespace ui_qt
