// Whole files: the door for reading (regular files only, opened without
// waiting, read up to a bound) and the save helper (all or nothing, beside
// the file, or in place keeping the old text in a copy until the new one is
// whole).

#include "utilities/whole_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// ------------------------------------------------------- the signal held

// A write past the user's file-size limit ends the process by SIGXFSZ
// unless the signal is held. Held on this thread while a save writes, the
// write fails with EFBIG instead, as on a full disk; the signal it raised is
// taken before the old mask is put back, so it never arrives.
class size_signal_held {
 public:
  size_signal_held() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGXFSZ);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set_, &old_) == 0 && !sigismember(&old_, SIGXFSZ);
  }
  ~size_signal_held() {
    if (!held_) return;
    const timespec none{0, 0};
    while (::sigtimedwait(&set_, nullptr, &none) == SIGXFSZ) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  size_signal_held(const size_signal_held&) = delete;
  size_signal_held& operator=(const size_signal_held&) = delete;

 private:
  sigset_t set_{}, old_{};
  bool held_ = false;
};

// ------------------------------------------------------- the new files

const char kTempPrefix[] = ".tessivar-";
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTempLetters = 6;

std::string random_name(const char* prefix) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = prefix;
  for (std::size_t i = 0; i < kTempLetters; ++i) name += kLetters[pick(random)];
  return name;
}

// True for the hidden name of a save's new file.
bool temp_name(std::string_view name) {
  const std::string_view prefix(kTempPrefix);
  if (name.size() != prefix.size() + kTempLetters || name.substr(0, prefix.size()) != prefix)
    return false;
  return name.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

// The lock a save holds on its new file for as long as it is written and
// named: the system ends it with the process, so a hidden file nobody holds
// is one a save left when it died. 1 taken, 0 held by another, -1 when the
// file system keeps no locks.
int lock_now(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

// True when `name` in the folder still stands for the file open on `fd`.
bool still_named(int dir, const char* name, int fd) {
  struct stat a {};
  struct stat b {};
  return ::fstatat(dir, name, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(fd, "", &b, AT_EMPTY_PATH) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file `name` of the folder only to take its lock: never through
// a link, never waiting; -1 when it cannot be.
int open_to_lock(int dir, const char* name) {
  for (const int access : {O_RDONLY, O_WRONLY}) {
    const int fd = ::openat(dir, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return -1;
}

// Removes the file `name` of the folder when it is a regular file of this
// user that no live save holds: locked here first, so that a save that has
// just made it, and takes its lock after, finds it taken and makes another.
void remove_if_left(int dir, const char* name) {
  const int fd = open_to_lock(dir, name);
  if (fd < 0) return;
  struct stat st {};
  if (::fstatat(fd, "", &st, AT_EMPTY_PATH) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid() && lock_now(fd) == 1 && still_named(dir, name, fd))
    ::unlinkat(dir, name, 0);
  ::close(fd);
}

// Removes the hidden files that saves in this folder left when their
// process died (killed before the rename). A folder that cannot be listed
// is left as it is.
void sweep_left_files(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> left;
  while (const dirent* e = ::readdir(d))
    if (temp_name(e->d_name)) left.push_back(e->d_name);
  ::closedir(d);
  for (const std::string& name : left) remove_if_left(dir, name.c_str());
}

// The path through which the file open on `fd` is reached, to be linked in.
std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A new file of the folder that has no name (O_TMPFILE), locked, where the
// file system makes one and it can be linked in later; -1 where not (the
// named way decides then whether the folder takes a new file). `mode` as
// the umask leaves it.
int create_unnamed(int dir, mode_t mode = 0666) {
  const int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat a {};
  struct stat b {};
  if (::fstatat(fd, "", &a, AT_EMPTY_PATH) != 0 || ::stat(proc_path(fd).c_str(), &b) != 0 ||
      a.st_dev != b.st_dev || a.st_ino != b.st_ino || ::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A new file in the folder under a short hidden name no other file has
// (made with `mode` as the umask leaves it; the open never follows a link),
// locked; -1 with `error` set when none can be made.
int create_named(int dir, std::string& name, int& error, mode_t mode = 0666) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = random_name(kTempPrefix);
    const int fd =
        ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      return -1;
    }
    // A sweep of another save may have taken it for a dead save's between
    // the open and the lock: it is then that sweep's to remove.
    if (lock_now(fd) != 0 && still_named(dir, name.c_str(), fd)) return fd;
    ::close(fd);
  }
  error = EEXIST;
  return -1;
}

// Gives the unnamed file open on `fd` a hidden name in the folder; false
// with `error` set.
bool link_in(int dir, int fd, std::string& name, int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = random_name(kTempPrefix);
    if (::linkat(AT_FDCWD, proc_path(fd).c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) {
      error = errno;
      name.clear();
      return false;
    }
  }
  error = EEXIST;
  name.clear();
  return false;
}

// Writes in pieces of 1 MB at most, each a call of its own.
bool write_all(int fd, std::string_view content, int& error) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::min<std::size_t>(left, std::size_t{1} << 20));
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
  // `before_write`, where given, is called before each write to the file.
  explicit descriptor_buffer(int fd, const std::function<void()>* before_write = nullptr)
      : fd_(fd), before_write_(before_write), buf_(new char[kSize]) {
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
      if (drain()) {
        if (before_write_) (*before_write_)();
        if (write_all(fd_, std::string_view(s, static_cast<std::size_t>(n)), error_)) return n;
      }
      failed_ = true;
      return 0;
    }
    return std::streambuf::xsputn(s, n);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  static constexpr std::streamsize kSize = 1 << 20;
  bool drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    if (failed_) return false;
    if (n > 0 && before_write_) (*before_write_)();
    if (n > 0 && !write_all(fd_, std::string_view(pbase(), n), error_)) failed_ = true;
    setp(buf_.get(), buf_.get() + kSize);
    return !failed_;
  }
  int fd_;
  const std::function<void()>* before_write_;
  std::unique_ptr<char[]> buf_;
  bool failed_ = false;
  int error_ = 0;
};

// Runs the writer onto `fd`; false with `error` set (0 when the writer
// itself gave up) when anything failed.
bool fill(int fd, const writer& write, int& error,
          const std::function<void()>* before_write = nullptr) {
  descriptor_buffer buf(fd, before_write);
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
  const size_signal_held held;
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
  // What saves killed here before left behind goes first.
  sweep_left_files(dir.fd());
  std::string temp;
  int error = 0;
  int fd = create_unnamed(dir.fd());
  if (fd < 0) fd = create_named(dir.fd(), temp, error);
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
  // Named once whole, renamed over the old file, and only then let go: the
  // lock lasts until the hidden name is gone.
  if (ok && temp.empty()) ok = link_in(dir.fd(), fd, temp, error);
  if (ok) step(::renameat(dir.fd(), temp.c_str(), dir.fd(), p.name.c_str()) == 0);
  if (!ok && !temp.empty()) ::unlinkat(dir.fd(), temp.c_str(), 0);
  ::close(fd);
  if (!ok) {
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

// Copies the whole text of `from` over that of `to`, from their starts, cuts
// `to` to its length and flushes it to the disk; false with `error` set.
bool copy_text(int from, int to, int& error) {
  const std::size_t piece = std::size_t{1} << 20;
  const std::unique_ptr<char[]> buf(new char[piece]);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buf.get(), piece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;
    if (!write_at(to, std::string_view(buf.get(), static_cast<std::size_t>(n)), at, error))
      return false;
    at += n;
  }
  if (::ftruncate(to, at) != 0 || ::fsync(to) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// ------------------------------------------------ the old text kept aside

// Which file a kept copy keeps: its device and inode, and its birth time
// where the file system keeps one (0 where not), so that a file made later
// under a reused inode number is never taken for it.
struct identity {
  dev_t dev = 0;
  ino_t ino = 0;
  unsigned long long born = 0;
};

identity identity_of(const struct stat& st, int at, const char* path, int flags) {
  identity id{st.st_dev, st.st_ino, 0};
  struct statx sx {};
  if (::statx(at, path, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    id.born =
        static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ull + sx.stx_btime.tv_nsec;
  return id;
}

std::string hex(unsigned long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", v);
  return buf;
}

// The name of the kept copy of the file `id` of this user.
std::string kept_name(const identity& id) {
  return "tessivar-kept-" + std::to_string(::geteuid()) + "-" +
         hex(static_cast<unsigned long long>(id.dev)) + "-" +
         hex(static_cast<unsigned long long>(id.ino)) + "-" + hex(id.born);
}

std::string kept_path(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The copy of the old text of a file written in place: made whole in the
// kept folder under a hidden name, then given the kept name, and held
// locked until the write in place is over. It is readable by its owner
// alone, whatever the file's own permissions. Its time of change is set
// anew before each write to the file (stamp), so that a copy that a save
// killed left tells when the file was last written by that save.
class kept_copy {
 public:
  kept_copy() = default;
  kept_copy(const kept_copy&) = delete;
  kept_copy& operator=(const kept_copy&) = delete;
  ~kept_copy() {
    if (fd_ >= 0) ::close(fd_);
    if (dir_ >= 0) ::close(dir_);
  }

  // Copies the text of the file open on `target`; false with `reason`.
  bool make(int target, const identity& id, std::string& reason) {
    folder_ = kept_folder();
    name_ = kept_name(id);
    dir_ = open_folder(folder_);
    if (dir_ < 0) {
      const int e = errno;
      reason = "its old text cannot be kept meanwhile: the folder " + folder_ +
               " cannot be used (" + error_text(e) + ")";
      return false;
    }
    sweep_left_files(dir_);
    std::string temp;
    int error = 0;
    fd_ = create_unnamed(dir_, 0600);
    if (fd_ < 0) fd_ = create_named(dir_, temp, error, 0600);
    bool ok = fd_ >= 0 && copy_text(target, fd_, error);
    // The kept name is given only to a whole copy, and never taken from
    // another save of the same file that is under way.
    if (ok && temp.empty())
      ok = ::linkat(AT_FDCWD, proc_path(fd_).c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0;
    else if (ok)
      ok = ::linkat(dir_, temp.c_str(), dir_, name_.c_str(), 0) == 0;
    if (!ok && error == 0) error = errno;
    if (!temp.empty()) ::unlinkat(dir_, temp.c_str(), 0);
    if (!ok) {
      reason = error == EEXIST
                   ? "another save of it is under way (its old text is kept in " + path() + ")"
                   : "its old text cannot be kept in " + folder_ + " meanwhile (" +
                         error_text(error) + ")";
      return false;
    }
    flush_folder(dir_);
    return true;
  }

  // The file is about to be written.
  void stamp() {
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(fd_, times);
  }

  // The old text back in the file open on `target`.
  bool put_back(int target) {
    int error = 0;
    return copy_text(fd_, target, error);
  }

  // The write in place is over: the copy goes, and only then its lock.
  void drop() {
    ::unlinkat(dir_, name_.c_str(), 0);
    ::close(fd_);
    fd_ = -1;
  }

  std::string path() const { return kept_path(folder_, name_); }

 private:
  std::string folder_, name_;
  int dir_ = -1, fd_ = -1;
};

// The copy that a write in place of the file `id` left when it died before
// its new text was whole: open and locked, its path in `path`; -1 when there
// is none (or a live save holds it).
int left_copy(const identity& id, std::string& path) {
  path = kept_path(kept_folder(), kept_name(id));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  struct stat named {};
  if (::fstatat(fd, "", &st, AT_EMPTY_PATH) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid() && lock_now(fd) == 1 && ::stat(path.c_str(), &named) == 0 &&
      named.st_ino == st.st_ino && named.st_dev == st.st_dev)
    return fd;
  ::close(fd);
  return -1;
}

// How long after the last stamp of a kept copy the write that followed it
// may have changed the file: a file changed later was written by another
// program after the save died.
constexpr time_t kWriteSettles = 5;

// Puts the old text of the left copy open on `copy` (at `path`) back into
// the file open on `target`, and removes the copy; false with `reason`. A
// file written since the save died keeps what was written: its text is
// newer than the copy's, which is removed.
bool put_back_left(int copy, const std::string& path, int target, std::string& reason) {
  struct stat kept {};
  struct stat now {};
  if (::fstat(copy, &kept) == 0 && ::fstat(target, &now) == 0 &&
      now.st_mtim.tv_sec > kept.st_mtim.tv_sec + kWriteSettles) {
    ::unlink(path.c_str());
    return true;
  }
  int error = 0;
  if (!copy_text(copy, target, error)) {
    reason = "the old text that a save which did not end kept in " + path +
             " cannot be put back (" + error_text(error) + ")";
    return false;
  }
  ::unlink(path.c_str());
  return true;
}

// Where a write in place of the regular file at `path` (`st` its status)
// died before its new text was whole, puts the old text back before the
// file is read. A file that cannot be written here is read as it stands.
void put_back_left_text(const std::string& path, const struct stat& st) {
  std::string left_path;
  const int left = left_copy(identity_of(st, AT_FDCWD, path.c_str(), 0), left_path);
  if (left < 0) return;
  const size_signal_held held;
  const int target = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat now {};
  std::string ignored;
  if (target >= 0 && ::fstatat(target, "", &now, AT_EMPTY_PATH) == 0 && now.st_dev == st.st_dev &&
      now.st_ino == st.st_ino && S_ISREG(now.st_mode))
    put_back_left(left, left_path, target, ignored);
  if (target >= 0) ::close(target);
  ::close(left);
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
  put_back_left_text(path, st);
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

std::string reading_refusal(const std::string& path) {
  std::string why;
  const int fd = open_for_reading(path, &why);
  if (fd < 0) return why;
  ::close(fd);
  return {};
}

standing what_stands(const std::string& path) {
  struct stat st {};
  if (path.empty()) return standing::nothing;
  // A name no folder holds, or a path through a file, names nothing.
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? standing::nothing
                                                                        : standing::something;
  if (!S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0) return standing::something;
  return errno == ENOENT ? standing::link_to_nothing : standing::something;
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
  const size_signal_held held;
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
  // What was opened is refused as the door for reading refuses it; a file
  // whose last write in place died gets its old text back first, which is
  // then kept aside until the new text is whole.
  struct stat st {};
  std::string reason = not_a_file_opened(fd, st);
  kept_copy kept;
  if (reason.empty()) {
    const identity id = identity_of(st, fd, "", AT_EMPTY_PATH);
    std::string left_path;
    const int left = left_copy(id, left_path);
    if (left < 0 || put_back_left(left, left_path, fd, reason)) kept.make(fd, id, reason);
    if (left >= 0) ::close(left);
  }
  if (!reason.empty()) {
    ::close(fd);
    return refuse(reason);
  }
  // The new text over the old one from its start, then cut to its length,
  // the copy stamped before each change.
  int error = 0;
  const std::function<void()> stamp = [&kept] { kept.stamp(); };
  bool ok = fill(fd, write, error, &stamp);
  if (ok) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    kept.stamp();
    ok = end >= 0 && ::ftruncate(fd, end) == 0 && ::fsync(fd) == 0;
    if (!ok) error = errno;
  }
  if (ok) {
    if (::close(fd) != 0) {
      const int e = errno;
      tell(why, "The file " + path + " could not be written in place (" + error_text(e) +
                    "): its old text is kept in " + kept.path() + ".");
      return save_status::write_failed;
    }
    kept.drop();
    return save_status::done;
  }
  const bool back = kept.put_back(fd);
  ::close(fd);
  if (back) kept.drop();
  std::string t = "The file " + path + " could not be written in place";
  if (error != 0) t += " (" + error_text(error) + ")";
  tell(why,
       t + (back ? ": its old text is put back."
                 : ": its old text could not be put back, and is kept in " + kept.path() + "."));
  return save_status::write_failed;
}

std::string kept_folder() {
  const char* t = std::getenv("TMPDIR");
  std::string folder = t && t[0] == '/' ? t : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string in_place_notice(const std::string& path) {
  const place p = place_of(path);
  if (names_no_file(p, nullptr)) return {};
  folder_handle dir(p.folder);
  struct stat st {};
  if (dir.fd() < 0 || ::fstatat(dir.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return {};
  // The folder takes a new file when an unnamed one can be made in it (and
  // is gone again at once), or, where the file system makes none, when the
  // user may write in it.
  if (const int fd = create_unnamed(dir.fd()); fd >= 0) {
    ::close(fd);
    return {};
  }
  if (::faccessat(dir.fd(), ".", W_OK | X_OK, AT_EACCESS) == 0) return {};
  const int refused = errno;
  int error = 0;
  if (!writable_in_place(dir.fd(), p.name, error)) return {};
  return "Its folder " + p.folder + " takes no new file (" + error_text(refused) +
         "): the file will be written in place, its old text kept in " + kept_folder() +
         " until the new text is whole.";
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
