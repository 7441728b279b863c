#pragma once
// The file commands of the program: data, profile, raw and buffer files,
// the peak and background-point files, the settings file and the
// recent-files list.

#include <array>
#include <cstddef>
#include <string>

namespace tvar_io_files {

// ---- module state shared by the file commands
// Status handed to the readers and to the x-space admission: 1 before each
// call, 0 after success.
inline int IoStatus = 0;
// Message of the last failed reader or admission, whole (it may name a file).
inline std::string IoMessage;
// The data format chosen last in dialog 104 (1..12): an index of DataFormats.
inline int FormatIndex = 1;
// The data-format keywords, in the order of the radio buttons 1002..1013 of
// dialog 104; entry FormatIndex - 1 is handed to the pattern reader.
inline constexpr std::array<const char*, 12> DataFormats{
    "FreeFormat", "D1B",     "NLS",     "G41",  "D1A",         "D1AOLD",
    "DMC",        "SOCABIM", "XYSIGMA", "GSAS", "PANALYTICAL", "TIMEVARIABLE"};

// ---- recent-files list
// Puts a file on the list: a file already first stays; one already on the
// list exchanges places with the first entry; a new one goes first and the
// last entry is lost. A name that holds a line end is left off the list (the
// list's file holds one entry a line).
void menulistfileadd(const std::string& name);
// The recent-files file is read no further than its first this many bytes,
// whatever its length: five lines of paths (of 4,095 bytes at most each)
// are all the list holds.
inline constexpr std::size_t recent_files_bound = 64 * 1024;
// Reads the recent-files file from the start directory; a missing or
// unreadable file leaves the entries as they are, without a message. False
// where the file cannot be looked for: the start directory has no path (one
// longer than the system takes) or the file's path is longer than the
// system takes; and where what stands at its name is no file that the
// list's save at exit could replace (a folder, a pipe, a device): `why`
// then holds the sentence of a box that says so.
bool load_menulistfile(std::string* why = nullptr);
// Writes the five entries to the recent-files file; false when it could not
// be written, the old file then left as it was, or when it is refused as
// load_menulistfile refuses it (`why` then holds the sentence of a box).
bool save_menulistfile(std::string* why = nullptr);

// ---- file commands (errors are shown in boxes; no status is returned)
// Data files: a name of one blank asks for one or several files; a
// non-blank name (a recent-files entry) is the one file. Every chosen file is
// read, the last chosen first.
void open_data_file(const std::string& name);
// A profile file of the refinement program, by its full path.
void open_prf_file(const std::string& name);
// A buffer file: a blank name asks for it. Each listed file passes the same
// checks as a data file.
void open_buf_file(const std::string& name);
// Writes the data-file profiles into a buffer file, one path a line, each a
// path that opens the same file again.
void save_buf_file();
// A raw multidetector file of the 3T2 instrument, by its path.
void open_rawdata_file(const std::string& name);
// Opens a recent-files entry with the command its kind needs.
void menuitemfileopen(const std::string& name);
// format "FreeFormat" or "DicvolFormat": ierr 0 and message = the path
// written, or ierr 1 and the reason; written (when given) gets the path.
void save_peaks_file(const std::string& format, int& ierr, std::string& message,
                     std::string* written = nullptr);
void save_background_file(int& ierr, std::string& message);

// ---- settings file
// The file holds the environment settings (AlwaysSaveContext,
// UseInternalEditor, SuiteDir and five helper-program commands) and the
// preferences record Prefs, one group of values per line: 54 lines, 53 in
// the earlier build (whose record has no contour levels or granularity).

// Reads the settings file at `path` into the preferences and the
// environment settings; ierr 0 when read whole, 1 with a message naming the
// group of the first line that could not be read ("Unable to read setting
// file" when it cannot be opened). Lines before a failing one keep the
// values read from them. A file that cannot be read gives "Unable to read
// setting file" and, after a CR, the door's sentence of why.
void open_pref_file(const std::string& path, int& ierr, std::string& message);
// Writes the settings file: `where` "local" into the current directory (which
// also becomes WorkDir), anything else ("global") into SuiteDir, or StartDir
// when SuiteDir is blank; an existing file is replaced. ierr 0 when written;
// 1 with "Unable to write setting file" when it cannot be opened, or "Error
// writing setting file" when writing it failed (each followed, after a CR,
// by the save helper's sentence of which file and why), or with the
// sentence of pref_file_refusal when it is refused, before anything is
// written.
void save_pref_file(int& ierr, std::string& message, const std::string& where);
// True when a settings file stands at `path`, or anything else that is
// then read and refused with the reason (a folder, a pipe, a device, a link
// to one of these), rather than taken for a missing file. A link that leads
// to no file is no settings file, as no name there is: false, and `why`
// then holds the door's sentence that says so ("... it is a link to a file
// that does not exist."), for the box that says no file was read.
bool pref_file_present(const std::string& path, std::string* why = nullptr);
// The path of the local ("local") or global settings file, as save_pref_file
// builds it: the folder's whole path and the file's name; blank where that
// folder has no path (the current directory, or the start directory in
// place of a blank SuiteDir, longer than the system takes), `why` then
// saying so as the end of a sentence.
std::string pref_file_path(const std::string& where, std::string* why = nullptr);
// Why the settings file of `where` cannot be `done` ("read", "saved"), as
// the sentence of a box: its folder has no path, or its path passes the
// bounds of a name here (whole_files::name_refusal); blank when it can.
std::string pref_file_refusal(const std::string& where, const std::string& done);

}  // namespace tvar_io_files
