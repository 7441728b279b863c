#pragma once
// What the two readers of tvar_format_files share.

#include <string>

#include "state/tvar_param_global.h"

namespace tvar_format_files::detail {

// The path split at its last PathSep: dir before it, name after it. A path
// without a separator, or whose only one is its first character, gives a
// blank dir and the whole path as the name.
void split_path(const std::string& path, std::string& dir, std::string& name);

// Flushes both records and releases every point array (sigma, istat and bgr
// too), so that a slot filled by a reader holds no arrays of its last use.
void release_all(tvar_param_global::typebas& bas, tvar_param_global::typeadd& add);

// True when nothing stands at `path` (a link that leads to no file stands
// there): the file the readers report as not found.
bool not_found(const std::string& path);
// What the readers report for a file that stands at `path` but that they
// cannot open: "Error open file" and, on a line after it, the door's
// reason (a pipe, a folder, a device, a link to nothing, no permission).
std::string open_failure(const std::string& path);

// A file open for reading on the lowest free unit, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool ok() const { return unit_ >= 0; }
  int unit() const { return unit_; }
  // The number of lines; the file is read again from its first line after.
  int count_lines();

 private:
  int unit_ = -1;
};

}  // namespace tvar_format_files::detail
