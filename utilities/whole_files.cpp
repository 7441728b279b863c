// Whole files: saving all or nothing, and bounded reads of regular files.

#include "utilities/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <streambuf>

namespace whole_files {

namespace {

// The folder of the file, for the flush of its entry after the rename.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `path` under a name no other file has, created with the
// permissions the umask gives (the open never follows a link); -1 when none
// can be made.
int create_beside(const std::string& path, std::string& temp) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool write_all(int fd, std::string_view content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A stream buffer that writes into an open file descriptor, in pieces of
// 1 MB; a failed write makes every later one fail.
class descriptor_buffer : public std::streambuf {
 public:
  explicit descriptor_buffer(int fd) : fd_(fd), buf_(new char[kSize]) {
    setp(buf_.get(), buf_.get() + kSize);
  }
  bool failed() const { return failed_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n >= kSize) {
      if (!drain() || !write_all(fd_, std::string_view(s, static_cast<std::size_t>(n)))) {
        failed_ = true;
        return 0;
      }
      return n;
    }
    return std::streambuf::xsputn(s, n);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  static constexpr std::streamsize kSize = 1 << 20;
  bool drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    if (failed_) return false;
    if (n > 0 && !write_all(fd_, std::string_view(pbase(), n))) failed_ = true;
    setp(buf_.get(), buf_.get() + kSize);
    return !failed_;
  }
  int fd_;
  std::unique_ptr<char[]> buf_;
  bool failed_ = false;
};

void flush_folder(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

save_status replace(const std::string& path, const std::function<bool(int)>& fill) {
  // Only a regular file or a link is ever replaced; whatever else stands in
  // the file's place is left alone, unopened.
  struct stat st {};
  const bool present = ::lstat(path.c_str(), &st) == 0;
  if (present && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return save_status::write_failed;
  std::string temp;
  const int fd = create_beside(path, temp);
  if (fd < 0) return save_status::not_created;
  bool ok = fill(fd);
  if (ok && present && S_ISREG(st.st_mode)) ok = ::fchmod(fd, st.st_mode & 0777) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return save_status::write_failed;
  }
  flush_folder(path);
  return save_status::done;
}

}  // namespace

save_status replace_file(const std::string& path, std::string_view content) {
  return replace(path, [&](int fd) { return write_all(fd, content); });
}

save_status replace_file_by(const std::string& path,
                            const std::function<bool(std::ostream& out)>& write) {
  return replace(path, [&](int fd) {
    descriptor_buffer buf(fd);
    std::ostream out(&buf);
    const bool wrote = write(out);
    out.flush();
    return wrote && out.good() && !buf.failed();
  });
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

bool regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

read_status read_file(const std::string& path, std::size_t max_bytes, std::string& text) {
  text.clear();
  if (!regular_file(path)) return read_status::not_opened;
  // Opened without waiting (a pipe put in its place since the check would
  // otherwise block here), then checked again on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return read_status::not_opened;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return read_status::not_opened;
  }
  read_status status = read_status::done;
  char buf[65536];
  for (;;) {
    const std::size_t want = std::min(sizeof buf, max_bytes - text.size() + 1);
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = read_status::read_failed;
      break;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > max_bytes) {
      text.resize(max_bytes);
      status = read_status::too_large;
      break;
    }
  }
  ::close(fd);
  return status;
}

}  // namespace whole_files
