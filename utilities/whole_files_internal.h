// The pieces the two sources of whole_files share: the words of the
// refusals, the folder of a save held open, the signal held while a save
// writes, new files with and without a name, and which file a file is.
// whole_files.cpp holds the door for reading and the save beside the file;
// whole_files_kept.cpp the folder of the user's own, with the kept copies of
// the saves written in place and the records of the hidden names of the
// saves beside.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "utilities/whole_files.h"

namespace whole_files::detail {

// ----------------------------------------------------------------- words

// The system's text for an error, as part of a sentence.
std::string error_text(int e);

// What a thing that is not a regular file is, for the refusals.
std::string kind_of(mode_t mode);

inline void tell(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// ----------------------------------------------------------------- places

// The folder and the name of the file a save writes.
struct place {
  std::string path, folder, name;
};
place place_of(const std::string& path);

// The path as the start of another run finds it: a relative path joined to
// the current folder (as it stands where that has no path).
std::string absolute(const std::string& path);

// Opens the folder `folder` as a handle for the calls relative to it
// (O_PATH: no right to read the folder is needed); -1 with errno set when
// it cannot be. A path longer than the system takes at once is walked one
// folder at a time, each opened relative to the one before.
int open_folder(const std::string& folder);

// The folder of a save, held open so that the new file is made, renamed and
// removed by name within it, and the folder flushed through it (names are
// then bounded by the name's length alone, never by the path's).
class folder_handle {
 public:
  explicit folder_handle(const std::string& folder);
  ~folder_handle();
  folder_handle(const folder_handle&) = delete;
  folder_handle& operator=(const folder_handle&) = delete;
  int fd() const { return fd_; }
  int error() const { return error_; }

 private:
  int fd_;
  int error_;
};

// What every save of `p` refuses before anything is made, with the same
// status and sentence from every door (see whole_files.cpp); false when the
// save may be tried, `present` and `st` then telling what stands in the
// file's place (never followed).
bool refused(const place& p, const folder_handle& dir, bool& present, struct stat& st,
             save_status& status, std::string* why);

// The flush of the folder's entries, so that a new name reaches the disk:
// the folder opened for it through its own handle. 0, or the error.
int flush_folder(int dir);

// ------------------------------------------------------- the signal held

// A write past the user's file-size limit ends the process by SIGXFSZ
// unless the signal is held. Held on this thread while a save writes, the
// write fails with EFBIG instead, as on a full disk; the signal it raised is
// taken before the old mask is put back, so it never arrives.
class size_signal_held {
 public:
  size_signal_held();
  ~size_signal_held();
  size_signal_held(const size_signal_held&) = delete;
  size_signal_held& operator=(const size_signal_held&) = delete;

 private:
  sigset_t set_{}, old_{};
  bool held_ = false;
};

// ------------------------------------------------------- the new files

// A name of `prefix` and `letters` random letters or digits.
std::string random_name(const char* prefix, std::size_t letters);

// The lock a save holds on its files for as long as they are written and
// named: the system ends it with the process, so a file nobody holds is one
// a save left when it died. 1 taken, 0 held by another, -1 when the file
// system keeps no locks.
int lock_now(int fd);

// True when `name` in the folder still stands for the file open on `fd`.
bool still_named(int dir, const char* name, int fd);

// The path through which the file open on `fd` is reached, to be linked in.
std::string proc_path(int fd);

// A new file of the folder that has no name (O_TMPFILE), locked, where the
// file system makes one and it can be linked in later; -1 where not. `mode`
// as the umask leaves it.
int create_unnamed(int dir, mode_t mode = 0666);

// Writes all of `text` at `at`; false with `error` set.
bool write_at(int fd, std::string_view text, off_t at, int& error);

// Copies `length` bytes (to the end of `from` when negative) from `from` at
// `from_at` to `to` at `to_at`, in pieces of 256 KB; the bytes copied in
// `copied`. False with `error` set.
bool copy_bytes(int from, off_t from_at, off_t length, int to, off_t to_at, off_t& copied,
                int& error);

// Runs the writer onto `fd` from where it stands; false with `error` set (0
// when the writer itself gave up) when anything failed.
bool fill(int fd, const writer& write, int& error);

// Why what was opened on `fd` without waiting is not to be read or written
// as a file ("" when it is a regular file, `st` its status, and its
// descriptor is set to wait again).
std::string not_a_file_opened(int fd, struct stat& st);

// ---------------------------------------------------------- which file

// Which file a file is: its device and inode, and its birth time where the
// file system keeps one (0 where not), so that a file made later under a
// reused inode number is never taken for it.
struct identity {
  dev_t dev = 0;
  ino_t ino = 0;
  unsigned long long born = 0;
  bool operator==(const identity&) const = default;
};

// The identity of the file open on `fd`.
identity identity_of(int fd);
// The identity of `name` in the folder `dir`, never through a link; false
// when it cannot be looked at.
bool identity_at(int dir, const char* name, identity& id, struct stat& st);

// ------------------------------------------- the folder of the user's own

// The folder of the user's own (kept_folder()), opened and checked through
// its handle before each use: a folder (no link) of this user that no one
// else may enter. `make` makes it where it is missing, each missing folder
// of its path readable by the user alone.
class own_folder {
 public:
  explicit own_folder(bool make);
  ~own_folder();
  own_folder(const own_folder&) = delete;
  own_folder& operator=(const own_folder&) = delete;
  bool usable() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Why it cannot be used, as the end of a sentence ("the folder ... belongs
  // to another user").
  const std::string& why() const { return why_; }
  // The path of an entry in it.
  std::string at(const std::string& name) const;

 private:
  std::string path_, why_;
  int fd_ = -1;
};

// The record of a hidden name a save beside gives its new file in the
// folder `dir` (`folder` its path): made whole in the folder of the user's
// own before the name is given, locked for as long as the save lives, and
// removed once the hidden name is gone. A save whose folder of its own
// cannot be used goes on without one.
class hidden_name_record {
 public:
  hidden_name_record() = default;
  ~hidden_name_record();
  hidden_name_record(const hidden_name_record&) = delete;
  hidden_name_record& operator=(const hidden_name_record&) = delete;
  // Records `name` in `folder` for the file `id`; an identity not yet known
  // (a file that gets its name as it is made) is given by known() after.
  void make(const own_folder& own, const std::string& folder, const std::string& name,
            const identity* id);
  // The name or the file changed: the record says so before the name is
  // given.
  void rename(const std::string& name);
  void known(const identity& id);
  // The hidden name is gone: so is the record.
  void drop();

 private:
  int own_ = -1, fd_ = -1;
  std::string name_;
};

// The records of the saves beside that died with a hidden name given, each
// unlocked one gone over: the hidden file removed where it is still the very
// file the record names, and the record with it; and the pieces of kept
// copies and records that were never named.
void sweep_records(const own_folder& own);

// Where a write in place of the regular file at `path` (`st` its status)
// died, its kept copy judged before the file is read (see the header).
void settle_before_read(const std::string& path, const struct stat& st);

// Drops the kept copies that saves in place of the regular file `id` left
// when they died, once a save beside has replaced that file: the text they
// judge is gone.
void drop_left_copies_of(const identity& id);

// The mode a new file gets from the user's umask.
mode_t umask_mode();

}  // namespace whole_files::detail
