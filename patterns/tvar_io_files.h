#pragma once
// The file commands of the program: data, profile, raw and buffer files,
// the peak and background-point files, the settings file and the
// recent-files list.

#include <string>

namespace tvar_io_files {

// ---- recent-files list
// Puts a file on the list: a file already first stays; one already on the
// list exchanges places with the first entry; a new one goes first and the
// last entry is lost.
void menulistfileadd(const std::string& name);
// Reads the recent-files file from the start directory; a missing or
// unreadable file leaves the entries as they are, without a message.
void load_menulistfile();
// Writes the five entries to the recent-files file; failures are not reported.
void save_menulistfile();

// ---- settings file
// Reads the settings file at `path` into the preferences and the
// environment settings; ierr 0 when read whole, 1 with a message.
void open_pref_file(const std::string& path, int& ierr, std::string& message);

}  // namespace tvar_io_files
