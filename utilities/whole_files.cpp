// Whole files: the door for reading (regular files only, opened without
// waiting, read up to a bound) and the save helper (all or nothing, beside
// the file, or in place keeping the old text).

#include "utilities/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <streambuf>
#include <system_error>

namespace whole_files {

namespace {

// ----------------------------------------------------------------- words

// The system's text for an error, as part of a sentence.
std::string error_text(int e) {
  std::string t = std::error_code(e, std::generic_category()).message();
  if (!t.empty() && t[0] >= 'A' && t[0] <= 'Z' && (t.size() < 2 || t[1] < 'A' || t[1] > 'Z'))
    t[0] = static_cast<char>(t[0] - 'A' + 'a');
  return t;
}

// What a thing that is not a regular file is, for the refusals.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

void tell(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// ----------------------------------------------------------------- reading

// Reads from `fd` into `text` until the end or past `max_bytes`: true when
// the end came first. A failed read sets `error`.
bool read_up_to(int fd, std::size_t max_bytes, std::string& text, int& error) {
  char buf[65536];
  for (;;) {
    const std::size_t want = std::min(sizeof buf, max_bytes - text.size() + 1);
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > max_bytes) return false;
  }
}

// Why what was opened on `fd` without waiting is not to be read as a file
// ("" when it is a regular file, `st` its status, and its descriptor is set
// to wait again): looked at on the descriptor itself, each failed call told
// with the error it gave.
std::string not_a_file_opened(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    return "what was opened could not be looked at (" + error_text(e) + ")";
  }
  if (!S_ISREG(st.st_mode)) return "it is " + kind_of(st.st_mode) + ", not a file";
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int e = errno;
    return "its descriptor could not be set to wait again (" + error_text(e) + ")";
  }
  return {};
}

// The length of the file open on `fd`; false with `why` saying so when the
// look at it fails.
bool length_of(int fd, const std::string& path, std::size_t& length, std::string* why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    tell(why, "The file " + path + " cannot be read: its length could not be taken (" +
                  error_text(e) + ").");
    return false;
  }
  length = static_cast<std::size_t>(st.st_size);
  return true;
}

std::string too_large_text(const std::string& path, std::size_t max_bytes) {
  return "The file " + path + " cannot be read: it is larger than " + size_text(max_bytes) +
         ", the most that is read here.";
}

// ----------------------------------------------------------------- saving

// The folder and the name of the file a save writes.
struct place {
  std::string path, folder, name;
};

place place_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {path, ".", path};
  return {path, slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens the folder `folder` as a handle for the calls relative to it
// (O_PATH: no right to read the folder is needed); -1 with errno set when
// it cannot be. A path longer than the system takes at once is walked one
// folder at a time, each opened relative to the one before.
int open_folder(const std::string& folder) {
  const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  const int fd = ::open(folder.c_str(), flags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  int at = ::open(folder[0] == '/' ? "/" : ".", flags);
  for (std::size_t from = 0; at >= 0 && from < folder.size();) {
    std::size_t slash = folder.find('/', from);
    if (slash == std::string::npos) slash = folder.size();
    if (slash > from) {
      const int next = ::openat(at, folder.substr(from, slash - from).c_str(), flags);
      const int e = errno;
      ::close(at);
      errno = e;
      at = next;
    }
    from = slash + 1;
  }
  return at;
}

// The folder of a save, held open so that the new file is made, renamed and
// removed by name within it, and the folder flushed through it (names are
// then bounded by the name's length alone, never by the path's).
class folder_handle {
 public:
  explicit folder_handle(const std::string& folder)
      : fd_(open_folder(folder)), error_(fd_ < 0 ? errno : 0) {}
  ~folder_handle() {
    if (fd_ >= 0) ::close(fd_);
  }
  folder_handle(const folder_handle&) = delete;
  folder_handle& operator=(const folder_handle&) = delete;
  int fd() const { return fd_; }
  int error() const { return error_; }

 private:
  int fd_;
  int error_;
};

// Why the folder of a save cannot be used; false when it can.
bool folder_unusable(const place& p, const folder_handle& dir, std::string* why) {
  if (dir.fd() >= 0) return false;
  const int e = dir.error();
  if (e == ENOENT || e == ENOTDIR)
    tell(why,
         "The file " + p.path + " cannot be saved: the folder " + p.folder + " does not exist.");
  else
    tell(why, "The file " + p.path + " cannot be saved: the folder " + p.folder +
                  " cannot be used (" + error_text(e) + ").");
  return true;
}

// A number of bytes with its thousands marked, as the refusals write it.
std::string bytes_text(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

// The refusal of one name in `path` longer than a folder holds.
std::string name_too_long(std::string_view what, std::string_view path, std::string_view part,
                          bool last) {
  return long_name_refusal({.path = path,
                            .part = last ? past::own_name : past::folder_name,
                            .name = part,
                            .what = what});
}

// A name that is a folder's own ("", ".", "..") names no file to save.
bool names_no_file(const place& p, std::string* why) {
  if (!p.name.empty() && p.name != "." && p.name != "..") return false;
  tell(why, "The file " + p.path + " cannot be saved: the name is a folder's, not a file's.");
  return true;
}

// A new file in the folder under a short hidden name no other file has
// (made with the permissions the umask gives; the open never follows a
// link); -1 with `error` set when none can be made.
int create_beside(int dir, std::string& temp, int& error) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = ".tessivar-";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    const int fd =
        ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = errno;
      return -1;
    }
  }
  error = EEXIST;
  return -1;
}

bool write_all(int fd, std::string_view content, int& error) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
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
  int error() const { return error_; }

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
      if (!drain() || !write_all(fd_, std::string_view(s, static_cast<std::size_t>(n)), error_)) {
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
    if (n > 0 && !write_all(fd_, std::string_view(pbase(), n), error_)) failed_ = true;
    setp(buf_.get(), buf_.get() + kSize);
    return !failed_;
  }
  int fd_;
  std::unique_ptr<char[]> buf_;
  bool failed_ = false;
  int error_ = 0;
};

// Runs the writer onto `fd`; false with `error` set (0 when the writer
// itself gave up) when anything failed.
bool fill(int fd, const writer& write, int& error) {
  descriptor_buffer buf(fd);
  std::ostream out(&buf);
  const bool wrote = write(out);
  out.flush();
  error = buf.error();
  return wrote && out.good() && !buf.failed();
}

// The flush of the folder's entries after a rename, so that the new name
// reaches the disk with the file: the folder opened for it through its own
// handle, whatever the length of its path. 0, or the error of the call that
// failed.
int flush_folder(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return e;
}

std::string failed_text(const std::string& path, int error, bool old_kept) {
  std::string t = "The file " + path + " could not be written";
  if (error != 0) t += " (" + error_text(error) + ")";
  return t + (old_kept ? ": the file as it was is kept." : ": nothing is saved.");
}

// True when the regular file `name` of the folder can be opened for
// writing (nothing is changed; a link is never followed); `error` says why
// not.
bool writable_in_place(int dir, const std::string& name, int& error) {
  const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  ::close(fd);
  return true;
}

// The answer when no new file can be made in the folder (`error`): in place
// when a regular file that may be written stands there, else refused.
save_status no_new_file(const place& p, int dir, bool present, const struct stat& st, int error,
                        std::string* why) {
  const std::string refused =
      "the folder " + p.folder + " takes no new file (" + error_text(error) + ")";
  int in_place_error = 0;
  if (present && S_ISREG(st.st_mode) && writable_in_place(dir, p.name, in_place_error)) {
    std::string t = refused;
    t[0] = 'T';
    tell(why, t + ": the file " + p.path + " can be saved only by writing it in place.");
    return save_status::folder_refused;
  }
  std::string t = "The file " + p.path + " cannot be saved: " + refused;
  if (present && S_ISLNK(st.st_mode))
    t += ", and a link stands in the file's place";
  else if (present)
    t += ", and the file cannot be written in place (" + error_text(in_place_error) + ")";
  tell(why, t + ".");
  return save_status::folder_closed;
}

save_status replace(const std::string& path, const writer& write, std::string* why) {
  tell(why, {});
  const place p = place_of(path);
  if (names_no_file(p, why)) return save_status::write_failed;
  // A name longer than a folder holds is never made: the system would
  // refuse it only at the rename, after the whole text was written.
  if (p.name.size() > name_bytes_max) {
    tell(why, name_too_long("file", path, p.name, true));
    return save_status::not_created;
  }
  folder_handle dir(p.folder);
  if (folder_unusable(p, dir, why)) return save_status::not_created;
  // Only a regular file or a link is ever replaced; whatever else stands in
  // the file's place is left alone, unopened.
  struct stat st {};
  const bool present = ::fstatat(dir.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    tell(why,
         "The file " + path + " cannot be saved: it is " + kind_of(st.st_mode) + ", not a file.");
    return save_status::write_failed;
  }
  std::string temp;
  int error = 0;
  const int fd = create_beside(dir.fd(), temp, error);
  if (fd < 0) return no_new_file(p, dir.fd(), present, st, error, why);
  bool ok = fill(fd, write, error);
  auto step = [&](bool done) {
    if (ok && !done) {
      ok = false;
      error = errno;
    }
  };
  if (ok && present && S_ISREG(st.st_mode)) step(::fchmod(fd, st.st_mode & 07777) == 0);
  if (ok) step(::fsync(fd) == 0);
  const bool closed = ::close(fd) == 0;
  step(closed);
  if (ok) step(::renameat(dir.fd(), temp.c_str(), dir.fd(), p.name.c_str()) == 0);
  if (!ok) {
    ::unlinkat(dir.fd(), temp.c_str(), 0);
    tell(why, failed_text(path, error, present));
    return save_status::write_failed;
  }
  // The file is in place: a folder that cannot be flushed leaves the save
  // done, and says so.
  if (const int e = flush_folder(dir.fd()); e != 0)
    tell(why, "The file " + path + " is saved, but its folder " + p.folder +
                  " could not be flushed to the disk (" + error_text(e) + ").");
  return save_status::done;
}

// The old text of a file written in place is held while the new one is
// written: a file larger than this is not written in place.
constexpr std::size_t kInPlaceBound = std::size_t{256} << 20;

bool write_at(int fd, std::string_view text, off_t at, int& error) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------ names

std::string long_name_refusal(const long_name& refused) {
  const bool peer = refused.part == past::path && !refused.program.empty();
  std::string t = "The " + std::string(refused.what) + " " + std::string(refused.path) +
                  " cannot be " +
                  (peer ? "handed to " + std::string(refused.program) : std::string("used")) + ": ";
  if (refused.part == past::path)
    return t + "its path is " + bytes_text(refused.path.size()) + " bytes long, and " +
           (peer ? std::string(refused.taker) + " takes " + bytes_text(refused.max)
                 : "a path holds " + bytes_text(path_bytes_max)) +
           " at most.";
  return t + (refused.part == past::own_name ? "its name " : "the folder name ") +
         std::string(refused.name) + " is " + bytes_text(refused.name.size()) +
         " bytes long, and a name holds " + bytes_text(name_bytes_max) + " at most.";
}

std::string name_refusal(std::string_view path, std::string_view what) {
  for (std::size_t from = 0; from < path.size();) {
    std::size_t slash = path.find('/', from);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash - from > name_bytes_max)
      return name_too_long(what, path, path.substr(from, slash - from), slash == path.size());
    from = slash + 1;
  }
  if (path.size() > path_bytes_max) return long_name_refusal({.path = path, .what = what});
  return {};
}

// ------------------------------------------------------------------ reading

int open_for_reading(const std::string& path, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    tell(why, "The file " + path + " cannot be read: " + reason + ".");
    return -1;
  };
  tell(why, {});
  if (path.empty()) return refuse("no file is named");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    struct stat link {};
    if (e == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return refuse("it is a link to a file that does not exist");
    return refuse(e == ENOENT ? std::string("it does not exist") : error_text(e));
  }
  if (!S_ISREG(st.st_mode)) return refuse("it is " + kind_of(st.st_mode) + ", not a file");
  // Opened without waiting (a pipe put in its place since the look would
  // otherwise block here), then looked at again on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(error_text(errno));
  const std::string reason = not_a_file_opened(fd, st);
  if (!reason.empty()) {
    ::close(fd);
    return refuse(reason);
  }
  return fd;
}

read_status read_file(const std::string& path, std::size_t max_bytes, std::string& text,
                      std::string* why) {
  text.clear();
  const int fd = open_for_reading(path, why);
  if (fd < 0) return read_status::not_opened;
  int error = 0;
  const bool whole = read_up_to(fd, max_bytes, text, error);
  ::close(fd);
  if (error != 0) {
    tell(why, "The file " + path + " could not be read (" + error_text(error) + ").");
    return read_status::read_failed;
  }
  if (!whole) {
    text.resize(max_bytes);
    tell(why, too_large_text(path, max_bytes));
    return read_status::too_large;
  }
  return read_status::done;
}

read_status read_whole_file(const std::string& path, std::size_t max_bytes, std::string& text,
                            std::string* why) {
  text.clear();
  const int fd = open_for_reading(path, why);
  if (fd < 0) return read_status::not_opened;
  std::size_t length = 0;
  if (!length_of(fd, path, length, why)) {
    ::close(fd);
    return read_status::read_failed;
  }
  int error = 0;
  bool whole = false;
  // The length first: a file longer than the bound is refused unread.
  if (length <= max_bytes) {
    text.reserve(length);
    whole = read_up_to(fd, max_bytes, text, error);
  }
  ::close(fd);
  if (error != 0) {
    text.clear();
    tell(why, "The file " + path + " could not be read (" + error_text(error) + ").");
    return read_status::read_failed;
  }
  if (!whole) {
    text.clear();
    tell(why, too_large_text(path, max_bytes));
    return read_status::too_large;
  }
  return read_status::done;
}

bool regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ------------------------------------------------------------------- saving

save_status replace_file(const std::string& path, std::string_view content, std::string* why) {
  return replace_file_by(
      path,
      [&](std::ostream& out) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return true;
      },
      why);
}

save_status replace_file_by(const std::string& path, const writer& write, std::string* why) {
  return replace(path, write, why);
}

save_status write_in_place(const std::string& path, const writer& write, std::string* why) {
  tell(why, {});
  const place p = place_of(path);
  if (names_no_file(p, why)) return save_status::not_created;
  folder_handle dir(p.folder);
  if (folder_unusable(p, dir, why)) return save_status::not_created;
  auto refuse = [&](const std::string& reason) {
    tell(why, "The file " + path + " cannot be written in place: " + reason + ".");
    return save_status::folder_closed;
  };
  const int fd =
      ::openat(dir.fd(), p.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == ELOOP) return refuse("a link stands in its place");
    return refuse(e == ENOENT ? std::string("it does not exist") : error_text(e));
  }
  struct stat st {};
  std::string old;
  std::string reason = not_a_file_opened(fd, st);
  int read_error = 0;
  if (!reason.empty()) {
    // What was opened is refused as the door for reading refuses it.
  } else if (static_cast<std::size_t>(st.st_size) > kInPlaceBound) {
    reason = "its old text, larger than " + size_text(kInPlaceBound) + ", cannot be kept meanwhile";
  } else if (!read_up_to(fd, kInPlaceBound, old, read_error)) {
    reason = read_error != 0 ? "its old text cannot be read (" + error_text(read_error) + ")"
                             : "its old text grew past " + size_text(kInPlaceBound) +
                                   " while it was read, and cannot be kept meanwhile";
  } else if (::lseek(fd, 0, SEEK_SET) != 0) {
    const int e = errno;
    reason = "its old text cannot be read (" + error_text(e) + ")";
  }
  if (!reason.empty()) {
    ::close(fd);
    return refuse(reason);
  }
  // The new text over the old one from its start, then cut to its length.
  int error = 0;
  bool ok = fill(fd, write, error);
  if (ok) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    ok = end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0;
    if (!ok) error = errno;
  }
  if (ok) {
    ok = ::close(fd) == 0;
    if (!ok) {
      tell(why, failed_text(path, errno, false));
      return save_status::write_failed;
    }
    return save_status::done;
  }
  int ignored = 0;
  const bool back = write_at(fd, old, 0, ignored) &&
                    ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  std::string t = "The file " + path + " could not be written in place";
  if (error != 0) t += " (" + error_text(error) + ")";
  tell(why, t + (back ? ": its old text is put back." : ": its old text could not be put back."));
  return save_status::write_failed;
}

save_status save_file_by(const std::string& path, const writer& write, std::string* why) {
  const save_status s = replace_file_by(path, write, why);
  if (s != save_status::folder_refused) return s;
  return write_in_place(path, write, why);
}

save_status save_file(const std::string& path, std::string_view content, std::string* why) {
  return save_file_by(
      path,
      [&](std::ostream& out) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return true;
      },
      why);
}

save_status copy_file(const std::string& from, const std::string& to, std::size_t max_bytes,
                      std::string* why) {
  const int fd = open_for_reading(from, why);
  if (fd < 0) return save_status::not_created;
  std::size_t length = 0;
  if (!length_of(fd, from, length, why) || length > max_bytes) {
    ::close(fd);
    if (length > max_bytes) tell(why, too_large_text(from, max_bytes));
    return save_status::not_created;
  }
  std::string source_trouble;
  const save_status s = save_file_by(
      to,
      [&](std::ostream& out) {
        char buf[65536];
        std::size_t total = 0;
        for (;;) {
          const ssize_t n = ::read(fd, buf, sizeof buf);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            const int e = errno;
            source_trouble = "The file " + from + " could not be read (" + error_text(e) + ").";
            return false;
          }
          if (n == 0) return true;
          total += static_cast<std::size_t>(n);
          // A file that grows while it is copied stops at the bound.
          if (total > max_bytes) {
            source_trouble = too_large_text(from, max_bytes);
            return false;
          }
          out.write(buf, n);
          if (!out) return false;
        }
      },
      why);
  ::close(fd);
  if (s != save_status::done && !source_trouble.empty())
    tell(why, source_trouble + " " + (why ? *why : std::string()));
  return s;
}

bool may_save(const std::string& path, std::string* why) {
  const place p = place_of(path);
  if (names_no_file(p, why)) return false;
  folder_handle dir(p.folder);
  if (folder_unusable(p, dir, why)) return false;
  struct stat st {};
  if (::fstatat(dir.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode) ||
      S_ISLNK(st.st_mode))
    return true;
  tell(why,
       "The file " + path + " cannot be saved: it is " + kind_of(st.st_mode) + ", not a file.");
  return false;
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

std::string size_text(std::size_t bytes) {
  constexpr std::size_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
  if (bytes >= GB && bytes % GB == 0) return std::to_string(bytes / GB) + " GB";
  if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
  if (bytes >= KB && bytes % KB == 0) return std::to_string(bytes / KB) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace whole_files
