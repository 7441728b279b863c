// Whole files: the two doors every file of the program goes through. Every
// file it reads is opened by open_for_reading (directly, through the bounded
// reads below or through the file units); every file it writes is saved by
// the save helper, all or nothing.
//
// Saving: the new text goes to a new file beside the old one, which is
// renamed over the old file only when every write and the flush to the disk
// succeeded; the folder is then flushed too, so that the new name reaches
// the disk. The new file has no name while it is written where the file
// system makes such files (it is linked in under a short hidden name just
// before the rename), so that a save that is killed leaves nothing behind;
// elsewhere it is made under a short hidden name of its own (".tessivar-"
// and six letters, so that it fits whatever the length of the file's name).
// Each save holds a lock on its new file, which ends with its process: the
// next save in that folder removes the hidden files of saves whose process
// died (locked by none), never a live one's. The folder is held open through
// it all, so that a path of any length is saved (one longer than the system
// takes at once is opened folder by folder). A failed save leaves the old
// file as it was and no new file behind. A symbolic link in the file's place
// is replaced by the new file: its target, wherever it is, is never
// written. A directory, a device or a pipe in the file's place is refused
// and never opened. The new file keeps the permissions of the regular file
// it replaces; a file made anew gets those the user's umask gives.
//
// A folder that takes no new file (no right to make one there) leaves one
// way open for a regular file already in it that may be written: writing it
// in place (write_in_place). Its old text is first copied whole to the
// user's temporary folder (kept_folder) and stays there until the new text
// is whole on the disk: a failed write puts it back, and where even that
// fails the refusal names the copy. The copy is readable by the user alone,
// whatever the file's permissions. A save killed meanwhile leaves the copy,
// named after the file it keeps; the next read or save of that file through
// these doors puts the old text back before anything else, so that the
// file is found whole, old or new, unless another program has written the
// file since the save died (its text, newer than the copy's, is kept, and
// the copy goes). The save reports that case apart
// (folder_refused), so that the caller decides, after its usual question
// (which in_place_notice completes), whether to write in place.
//
// A write past the user's limit on the size of files (ulimit -f) fails as
// on a full disk, with its reason ("file too large"): the signal the system
// sends for it (SIGXFSZ), which would end the program, is held while a save
// writes and taken before it is let go.
//
// Reading: a file that is not a regular file (a directory, a pipe, a device,
// a link to one of these or to nothing) is refused before anything opens
// it, and the open itself never waits, so a pipe swapped in meanwhile is
// refused as well. What is read is bounded by the caller's limit.
//
// Every refusal and failure can be told in a sentence that names the file
// and says why (the `why` arguments), for the caller to show: the call that
// failed, with the error it gave. A save that is done leaves `why` empty,
// unless the folder could not be flushed after it, which `why` then says.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace whole_files {

// ------------------------------------------------------------------ reading

// Opens the regular file at `path` for reading (a link to one is followed)
// without waiting, and returns its descriptor (blocking again, since a
// regular file never waits); -1 when it is refused, with `why` saying which
// file and why. The caller closes the descriptor.
int open_for_reading(const std::string& path, std::string* why = nullptr);

enum class read_status {
  done,
  not_opened,  // missing, not a regular file, or not openable
  too_large,   // longer than the bound (see the two reads)
  read_failed,
};

// Reads the regular file at `path` into `text`, at most `max_bytes` bytes:
// a longer file gives too_large with its first `max_bytes` bytes in `text`.
// For the files of which the beginning is all that counts (settings, lists).
read_status read_file(const std::string& path, std::size_t max_bytes, std::string& text,
                      std::string* why = nullptr);

// Reads the whole regular file at `path` into `text`: a file longer than
// `max_bytes` is refused (too_large, `text` empty) without being read.
read_status read_whole_file(const std::string& path, std::size_t max_bytes, std::string& text,
                            std::string* why = nullptr);

// True when `path` names a regular file (a link is followed).
bool regular_file(const std::string& path);

// Why the door for reading refuses `path`, as the sentence open_for_reading
// gives; empty when the file can be read.
std::string reading_refusal(const std::string& path);

// What stands at `path`, a link not followed: nothing (no such name, one
// longer than a folder or the system holds, or a path through a file), a
// symbolic link that leads to no file (what open_for_reading refuses as "a
// link to a file that does not exist"), or something else: a file, a
// folder, a pipe, a device, a link to one of these, or a name that cannot
// be looked at (the door for reading then says why).
enum class standing { nothing, link_to_nothing, something };
standing what_stands(const std::string& path);

// ------------------------------------------------------------------- saving

enum class save_status {
  done,
  not_created,     // no new file can be made: no such folder, or one that
                   // cannot be used
  folder_refused,  // the folder takes no new file, but the regular file in
                   // the place may be written: write_in_place can save it
  folder_closed,   // the folder takes no new file, and nothing can be
                   // written in the file's place (`why` says exactly why)
  write_failed,    // writing, the flush or the rename failed, or what stands
                   // in the file's place is no file to replace; the old
                   // file stands
};

using writer = std::function<bool(std::ostream& out)>;

// Replaces the file at `path` by one holding `content`.
save_status replace_file(const std::string& path, std::string_view content,
                         std::string* why = nullptr);

// Replaces the file at `path` by what `write` puts on the stream it is given
// (the new file beside the old one); `write` returns true when it wrote all
// it had to. The stream fails, and the save with it, when a write fails.
save_status replace_file_by(const std::string& path, const writer& write,
                            std::string* why = nullptr);

// Writes the regular file at `path` in place (never through a link): its old
// text is kept in a copy in kept_folder() until the new text is whole, and
// put back when a write fails. done, or write_failed (with `why` telling
// whether the old text is back, or else where its copy is), or
// folder_closed when the file cannot be opened for writing or its old text
// cannot be kept.
save_status write_in_place(const std::string& path, const writer& write,
                           std::string* why = nullptr);

// The folder in which a file written in place keeps its old text meanwhile:
// the user's temporary folder ($TMPDIR, else /tmp).
std::string kept_folder();

// Where a save of `path` can only write the file in place (its folder takes
// no new file, and the regular file there may be written), the sentence
// that says so, for the question asked before the file is replaced; empty
// where the save goes beside the file as usual (or is refused, which the
// save itself then says).
std::string in_place_notice(const std::string& path);

// replace_file_by, and where the folder takes no new file write_in_place: for
// the callers that have asked their usual question about replacing the
// file, or whose file is replaced without one.
save_status save_file_by(const std::string& path, const writer& write, std::string* why = nullptr);
save_status save_file(const std::string& path, std::string_view content,
                      std::string* why = nullptr);

// Copies the regular file `from` to `to` through the two doors: read without
// waiting, saved by save_file_by. A source longer than `max_bytes` is
// refused.
save_status copy_file(const std::string& from, const std::string& to, std::size_t max_bytes,
                      std::string* why = nullptr);

// --------------------------------------------------------------- the names

// The bounds of a name here (Linux): one name, of a file or of a folder, holds
// at most 255 bytes, and a path handed to the system at most 4,095. A name
// past them is never cut to fit (the cut name would be another file): the
// program refuses it, with the sentence below, before it reads or writes.
inline constexpr std::size_t name_bytes_max = 255;
inline constexpr std::size_t path_bytes_max = 4095;

// What of a path is past its bound: one name in it (the path's own last
// name, or a folder's), or the whole path.
enum class past { own_name, folder_name, path };

// A name past a bound, as its refusal tells it: the path as given, what of
// it is past the bound (and that name, for own_name and folder_name), and
// the thing it names ("file", "folder", "control file"). Where a peer
// program takes a shorter path than the system, its bound replaces the
// system's for the whole path: the program ("the refinement program"),
// what takes at most `max` bytes ("the run"), and `max`.
struct long_name {
  std::string_view path;
  past part = past::path;
  std::string_view name = {};
  std::string_view what = "file";
  std::string_view program = {};
  std::string_view taker = {};
  std::size_t max = 0;
};

// The sentence of every box that refuses a name past a bound, made here
// alone, its counts with their thousands marked:
//   The file /d/x.dat cannot be used: its name x.dat is 256 bytes long, and
//   a name holds 255 at most.
//   The file /d/x.dat cannot be used: the folder name d is 256 bytes long,
//   and a name holds 255 at most.
//   The file /d/x.dat cannot be used: its path is 4,100 bytes long, and a
//   path holds 4,095 at most.
//   The control file /d/x.pcr cannot be handed to the refinement program:
//   its path is 310 bytes long, and the run takes 256 at most.
std::string long_name_refusal(const long_name& refused);

// Why `path` can name no file here, as a sentence for a box that names it
// (long_name_refusal; `what` is the thing it names: "file", "folder",
// "control file"): a name in it longer than name_bytes_max, or the whole
// longer than path_bytes_max. Empty when it can.
std::string name_refusal(std::string_view path, std::string_view what = "file");

// True when a save to `path` can be tried: its folder exists and what stands
// in its place is a regular file, a link or nothing.
bool may_save(const std::string& path, std::string* why = nullptr);

// The lines, each ended by a line feed.
std::string joined_lines(const std::vector<std::string>& lines);

// A size as the refusals give it: "64 MB", "16 KB", "100 bytes".
std::string size_text(std::size_t bytes);

}  // namespace whole_files
