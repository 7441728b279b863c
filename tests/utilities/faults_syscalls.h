// Switches for failures of the system's calls, in the test program linked
// with --wrap=fstat, --wrap=fsync, --wrap=open and --wrap=openat
// (faults.cmake): every call of those functions made by the code linked into
// it goes through them. Off, they pass each call on unchanged; each fault
// fires once, but for the file system without unnamed files, which lasts
// until the next reset.
#pragma once

#include <string>

namespace syscall_faults {

enum class call { fstat, fsync };

// The call of `c` after the next `skip` ones fails with `error`.
void fail(call c, int error, int skip = 0);

// Just before `path` is opened by open(), a pipe is put in its place, as
// one swapped in between a look at the file and its open.
void pipe_before_open(const std::string& path);

// A file system that makes no unnamed files: every open with O_TMPFILE
// fails with EOPNOTSUPP.
void no_unnamed_files();

// Every switch off again; the counts cleared.
void reset();

// True when every fault switched on since the last reset has fired.
bool fired();

// The flushes (fsync) of a folder's descriptor since the last reset.
int folder_flushes();

}  // namespace syscall_faults
