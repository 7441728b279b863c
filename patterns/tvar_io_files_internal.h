#pragma once
// What the file commands of tvar_io_files share.

#include <string>
#include <vector>

namespace tvar_io_files::detail {

// Dialog 104: true when confirmed, with FormatIndex set from its buttons.
bool choose_format();

// Reads the data file `path` into the slot nperfiles (already taken) with
// the format keyword, checks its ranges, trims its arrays, marks it "DATA"
// with FileName `name`, DirName `dir` and FormatKey `format_key`, and admits
// it to the x-space. On failure the reason is shown in a box and false
// returned; the caller gives the slot back.
bool load_data_profile(const std::string& path, const std::string& dir, const std::string& name,
                       const std::string& keyword, const std::string& format_key);

// The file chooser's result without the NULs of a single selection: false
// (after the box "Trying to select more than one file!") when several files
// were chosen.
bool single_path(const std::string& chosen, std::string& path);

// True when the file exists and the user lets it be replaced (or it does
// not exist): the Yes/No question with the title given.
bool may_overwrite(const std::string& path, const std::string& title);

// Writes the lines to a new file on the lowest free unit; false when it
// cannot be opened or written.
bool write_lines(const std::string& path, const std::vector<std::string>& lines);

// Replaces the file `path` by one holding `content`, all or nothing: the text
// goes to a new file beside it, which is renamed over the old one only when
// every write, the flush to the disk and the close succeeded. On failure the
// old file is left as it was. A symbolic link in the file's place is replaced
// by the new file, its target never written; a device or pipe there is refused.
enum ReplaceResult : int { ReplaceDone = 0, ReplaceNotCreated = 1, ReplaceWriteFailed = 2 };
int replace_file(const std::string& path, const std::string& content);

}  // namespace tvar_io_files::detail
