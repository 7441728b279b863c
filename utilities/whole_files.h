// Whole files: every file the program saves is replaced all or nothing, and
// the small files it reads whole (its settings and lists) are read only when
// they are regular files, up to a bound.
//
// Saving: the new text goes to a file beside the old one (the same folder,
// under the old name and a random suffix), which is renamed over the old
// file only when every write, the flush to the disk and the close succeeded.
// A failed save leaves the old file as it was and no new file behind. A
// symbolic link in the file's place is replaced by the new file: its target,
// wherever it is, is never written. A directory, a device or a pipe in the
// file's place is refused and never opened. The new file keeps the
// permissions of the regular file it replaces; a file made anew gets those
// the user's umask gives.
//
// Reading: a file that is not a regular file (a directory, a pipe, a device,
// a link to one of these) is refused before anything opens it, and the open
// itself never waits, so a pipe swapped in meanwhile is refused as well.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace whole_files {

enum class save_status {
  done,
  not_created,   // no new file could be made beside it (no such folder, no right)
  write_failed,  // writing, the flush or the rename failed, or what stands in
                 // the file's place is no file to replace; the old file stands
};

// Replaces the file at `path` by one holding `content`.
save_status replace_file(const std::string& path, std::string_view content);

// Replaces the file at `path` by what `write` puts on the stream it is given
// (the new file beside the old one); `write` returns true when it wrote all
// it had to. The stream fails, and the save with it, when a write fails.
save_status replace_file_by(const std::string& path,
                            const std::function<bool(std::ostream& out)>& write);

// The lines, each ended by a line feed.
std::string joined_lines(const std::vector<std::string>& lines);

// True when `path` names a regular file (a link is followed).
bool regular_file(const std::string& path);

enum class read_status {
  done,
  not_opened,  // missing, not a regular file, or not openable
  too_large,   // the text holds the first max_bytes bytes only
  read_failed,
};

// Reads the regular file at `path` into `text`, at most `max_bytes` bytes.
read_status read_file(const std::string& path, std::size_t max_bytes, std::string& text);

}  // namespace whole_files
