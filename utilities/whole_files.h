// Whole files: the two doors every file of the program goes through. Every
// file it reads is opened by open_for_reading (directly, through the bounded
// reads below or through the file units); every file it writes is saved by
// the save helper, all or nothing.
//
// Saving: one plan decides how a file is saved (plan_save): beside the file
// as usual, in place where its folder takes no new file, or not at all, with
// the sentence that says why. The question a caller asks before a file is
// replaced tells the plan's notice, and the save follows that very plan.
//
// Beside the file: the new text goes to a new file beside the old one,
// which is renamed over the old file only when every write and the flush to
// the disk succeeded; the folder is then flushed too, so that the new name
// reaches the disk. The new file has no name while it is written where the
// file system makes such files (a file made anew is linked in under its own
// name; one that replaces another under a short hidden name just before the
// rename); elsewhere it is made under a short hidden name of its own
// (".tessivar-" and six letters). Before a hidden name is given, a record of
// it (the folder, the name and which file it is) is made in the folder of
// the user's own (kept_folder), and it goes once the name is gone. The
// sweep, at each save and at the program's start, goes over those records
// only: of a save that died (its record held locked by none), the file at
// the hidden name is removed only when it is still the very file the record
// names (the same device, inode and birth), a regular file of the user's
// with one link, and the record goes. No folder is listed and nothing is
// removed for its name alone: a file of the user's called ".tessivar-..."
// is never touched. The folder is held open through it all, so that a path
// of any length is saved. A failed save leaves the old file as it was and
// no new file behind. A symbolic link in the file's place is replaced by
// the new file: its target, wherever it is, is never written. A directory,
// a device or a pipe in the file's place is refused and never opened. The
// new file keeps the permissions of the regular file it replaces; a file
// made anew gets those the user's umask gives.
//
// In place: a folder that takes no new file (no right to make one there)
// leaves one way open for a regular file already in it that may be written:
// writing it over. The save first makes a kept copy in the folder of the
// user's own: a file of its own making (unnamed until whole, then named
// after the file it keeps), readable by the user alone, with one link,
// starting with a header of its own (a mark, the path of the file, which
// file it is, the old text's length), then the old text; the writer's new
// text goes after it, and the header then records its length too, flushed
// to the disk. Only then is the new text copied over the file from its
// start, the file cut to its length and flushed, and the copy removed. A
// writer that fails or is slow never touches the file; a failure while the
// new text is copied over it puts the old text back. The folder of the
// user's own is $XDG_STATE_HOME/tessivar ($HOME/.local/state/tessivar where
// that is not set), made readable by the user alone where it is missing,
// and checked before each use through its handle: a folder (no link) of
// this user that no other may enter. Where it cannot be used, a save in
// place is refused with the reason and the file left as it is. Nothing else
// is ever taken for a kept copy: an entry at a copy's name that is not a
// regular file of the user's with one link, mode 0600 and the header is
// left alone, never blocks a save and is never called the file's old text.
// Each kept copy is locked for as long as its save lives: a second save of
// the same file meanwhile is refused, so two never interleave. A save
// beside the file alone (replace_file) reports folder_refused where the
// folder takes no new file, for its caller to decide; save_file follows the
// plan.
//
// A save killed meanwhile leaves its copy. Which text the file is to hold is
// then judged by the bytes alone, never by a clock, at the next read or
// save of the file through these doors and at the program's start
// (settle_left_saves), the copy checked to be that of this very file: the
// file holding the old text whole, or the new text whole once the copy
// holds it, is as the save left it, and the copy goes. A file holding what
// the copy over it leaves at a kill, or a put-back of the old text over
// that (the old text's start, then the new text's from there, then the old
// text's rest, its length that of the longer text or cut to the new one's),
// gets the old text back, and the copy goes; a put-back killed in turn is
// finished the same way. A file holding anything else counts as written by
// another program since the save died (or, while the new text was not yet
// whole in the copy, anything but the old text): its text is kept, and the
// copy goes.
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
  not_created,     // no new file can be made: no such folder, one that
                   // cannot be used, or a name longer than a folder holds
  folder_refused,  // the folder takes no new file, but the regular file in
                   // the place may be written: write_in_place can save it
  folder_closed,   // the folder takes no new file, and nothing can be
                   // written in the file's place (`why` says exactly why)
  write_failed,    // writing, the flush or the rename failed, or what stands
                   // in the file's place (or what the name names: "",
                   // ".", "..") is no file to replace; the old file stands
};

using writer = std::function<bool(std::ostream& out)>;

// Replaces the file at `path` by one holding `content`, beside it only.
save_status replace_file(const std::string& path, std::string_view content,
                         std::string* why = nullptr);

// Replaces the file at `path` by what `write` puts on the stream it is given
// (the new file beside the old one); `write` returns true when it wrote all
// it had to. The stream fails, and the save with it, when a write fails.
save_status replace_file_by(const std::string& path, const writer& write,
                            std::string* why = nullptr);

// Writes the regular file at `path` in place (never through a link), its old
// text kept in a copy in kept_folder() until the new text is whole over it.
// done; write_failed (with `why` telling whether the file is as it was, its
// old text put back, or else where its copy waits); folder_closed when the
// file cannot be opened for writing or its old text cannot be kept (the
// folder of the user's own cannot be used, another save of it is under
// way); not_created when its folder cannot be used.
save_status write_in_place(const std::string& path, const writer& write,
                           std::string* why = nullptr);

// The folder of the user's own in which a file written in place keeps its
// old text meanwhile, and the saves record their hidden names:
// $XDG_STATE_HOME/tessivar where that is an absolute path, else
// $HOME/.local/state/tessivar (the home folder of the user's entry where
// HOME is not an absolute path either); empty when no home is known.
std::string kept_folder();

// How a save of a file goes, decided once for the question asked before it
// and for the save itself.
enum class save_way {
  beside,    // a new file beside the old one, renamed over it
  in_place,  // the folder takes no new file: the file written over, its old
             // text kept meanwhile
  refused,   // no way: `refusal` says why, `status` is what the save gives
};

struct save_plan {
  std::string path;
  save_way way = save_way::refused;
  save_status status = save_status::not_created;
  // In place: the sentence for the question asked before the file is
  // replaced ("Its folder /d takes no new file (permission denied): the
  // file will be written in place, its old text kept in ... until the new
  // text is whole.").
  std::string notice;
  // Refused: the sentence the save gives, the same from every door.
  std::string refusal;
};

// The plan of a save of `path`: looked at, nothing written (where the file
// system makes unnamed files, one is made and let go at once to see that the
// folder takes a new file).
save_plan plan_save(const std::string& path);

// Saves the file as `plan` says: beside it (replace_file_by), in place
// (write_in_place), or refused with the plan's status and sentence. A save
// planned beside whose folder has since come to take no new file is not
// written in place (the question did not say so): it gives folder_refused.
save_status save_file_by(const save_plan& plan, const writer& write, std::string* why = nullptr);
save_status save_file(const save_plan& plan, std::string_view content, std::string* why = nullptr);

// The plan of `path` made and followed at once: for the callers whose file
// is replaced without a question of theirs.
save_status save_file_by(const std::string& path, const writer& write, std::string* why = nullptr);
save_status save_file(const std::string& path, std::string_view content,
                      std::string* why = nullptr);

// What the start of the program found of a save that died before it was
// done: the file its kept copy names and what became of it.
enum class left_outcome {
  put_back,       // the file held what the killed save left: its old text is back
  old_text,       // the save died before it wrote the file, which keeps its old text
  new_text,       // the save had written its new text whole
  written_since,  // another program wrote the file since (or removed it, or
                  // put another file at its name): its text stays
  not_put_back,   // the old text is due back but cannot be written: the copy stays
};

struct left_save {
  std::string path;
  left_outcome outcome = left_outcome::put_back;
  // The sentence for the box that tells it ("The file /d/plot.ps is back to
  // its old text: a save of it was stopped while it wrote the file.").
  std::string sentence;
};

// At the program's start, before any file is read: every kept copy in
// kept_folder() that a save which died left (none that a live save holds)
// is judged for the file it names, checked to be that very file, as the
// header says, and put back or dropped; a copy whose file's folder is
// missing (a disk not mounted) stays, unnamed here. The records of hidden
// names are swept too. What was found, file by file.
std::vector<left_save> settle_left_saves();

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
