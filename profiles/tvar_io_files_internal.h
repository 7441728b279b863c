#pragma once
// What the file commands of tvar_io_files share.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/tvar_param_global.h"
#include "utilities/string_utilities.h"
#include "utilities/whole_files.h"

namespace tvar_io_files::detail {

// Dialog 104: true when confirmed, with FormatIndex set from its buttons.
bool choose_format();

// Reads the data file `path` into the slot nperfiles (already taken) with
// the format keyword, checks its ranges, trims its arrays, marks it "DATA"
// with FileName `name`, DirName `dir` and FormatKey `format_key`, and admits
// it to the x-space. On failure the reason is shown in a box and false
// returned; the caller gives the slot back.
// `read`, when given, reads the file into the slot in place of the reader
// dispatch (leaving the same record and error state).
bool load_data_profile(const std::string& path, const std::string& dir, const std::string& name,
                       const std::string& keyword, const std::string& format_key,
                       const std::function<void(tvar_param_global::typebas&)>& read = {});

// The data files of one selection read on worker threads ahead of their
// turn (see tvar_io_files_readahead.cpp): paths in the order they are taken,
// the first going to slot first_slot when every file before it is admitted.
class ReadAhead {
 public:
  ReadAhead(const std::vector<std::string>& paths, const std::string& keyword, int first_slot,
            int threads);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // File k read into slot exactly as the reader dispatch reads it there,
  // with the library's error state and notice set as the dispatch leaves
  // them; false (nothing done) for a file beyond the table.
  bool read_into(std::size_t k, tvar_param_global::typebas& slot);

 private:
  struct Job;
  struct State;
  void prepare(std::size_t turn);
  void work();
  int first_slot_;
  int threads_ = 1;
  std::unique_ptr<State> s_;
};

// Threads that read the files of a selection of `files` files: the number
// set by set_reader_threads, or with 0 (the default) the machine's cores,
// at most 8; never more than the files. 1 reads them one after the other on
// the main thread.
int reader_threads(std::size_t files);
void set_reader_threads(int n);

// Every field of the two records the same, bit for bit.
bool same_record(const tvar_param_global::typebas& a, const tvar_param_global::typebas& b);

// Why a data file that stands at `path` is refused by the door for reading
// (a pipe, a device, a directory or a link to one, which no reader may open,
// a link that leads to no file, or a file that may not be read), as the
// door says it; empty when it can be read, or when nothing stands there (a
// missing file is left to the reader to report).
std::string not_readable(const std::string& path);
// What the readers report for a data file they cannot open, followed by
// the door's reason `why`.
std::string not_openable_message(const std::string& path, const std::string& why);

// The file chooser's result without the NULs of a single selection: false
// (after the box "Trying to select more than one file!") when several files
// were chosen, or (after the box with the reason) when the name is longer
// than a name or a path holds here.
bool single_path(const std::string& chosen, std::string& path);

// Whether a name holds a line end, which no line of the program's lists can
// hold: written, it would be read back as two lines.
inline bool holds_line_end(const std::string& name) {
  return name.find_first_of("\n\r") != std::string::npos;
}
// The name with each line end shown as a blank, as the exports show it: for
// a comment line that names a file, and for a box.
inline std::string on_one_line(std::string name) {
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  return name;
}

// The file a line of a list names (a buffer file's, the recent-files
// list's), `place` turning a line into its path: the line as written when
// something stands at that name ("a.dat " beside "a.dat", a link that
// leads nowhere too, which the open then refuses for what it is), else the
// line without its trailing blanks, as a line written by hand or by another
// program is read.
inline std::string listed_name(const std::string& line,
                               const std::function<std::string(const std::string&)>& place) {
  if (whole_files::what_stands(place(line)) != whole_files::standing::nothing) return line;
  return std::string(string_utilities::trim_right(line));
}

// The flags of the save chooser of a file that may_overwrite asks about:
// a save (1) that leaves the chosen file's directory current (8), without
// the chooser's own question before replacing a file (32), so that the user
// is asked once, by the program.
constexpr int kSaveChooserFlags = 1 | 8;

// True when the file of the save's plan exists and the user lets it be
// replaced (or it does not exist): the Yes/No question with the title
// given, which tells the plan's notice (the file written in place).
bool may_overwrite(const whole_files::save_plan& plan, const std::string& title);

// Why a save to `path` is refused before anything is asked or written: a
// name in it longer than a name holds, or the whole longer than a path
// holds here (whole_files::name_refusal), given as `failed` followed on a
// line of its own by the reason; "" when it may be saved.
std::string name_refused(const std::string& path, const std::string& failed);

// Replaces the file by one holding the lines (see whole_files), as the plan
// that may_overwrite asked about says: where the folder takes no new file,
// an existing file is written in place, its old text kept until the new one
// is whole. "" when saved;
// otherwise the text to show: `failed` followed on a line of its own by the
// save helper's reason (which file, and why: a full disk, a file too large,
// no permission, a folder that takes no new file). The old file is left as
// it was.
std::string write_lines(const whole_files::save_plan& plan, const std::vector<std::string>& lines,
                        const std::string& failed);

}  // namespace tvar_io_files::detail
