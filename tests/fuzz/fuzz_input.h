#pragma once
// The fuzz targets' input as a file's whole content, written without a
// buffer of the C library's (one allocation less an input); any failure
// stops the run. And where that file stands.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/temp_folder.h"

namespace fuzz_input {

// The file of a target's inputs: in the user's temporary folder where
// TMPDIR names one; else in memory (/dev/shm) where the system has it, so
// that writing an input costs no disk's work; else in /tmp. Its name holds
// the process's number, the target's tag and the file name of its format.
inline std::string file_path(const std::string& tag, const std::string& name) {
  return temp_folder::memory_base() + "/" + tag + std::to_string(getpid()) + "_" + name;
}

inline void write_whole(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) __builtin_trap();
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) __builtin_trap();
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace fuzz_input
