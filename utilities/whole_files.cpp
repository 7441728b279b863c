// Whole files: the door for reading (regular files only, opened without
// waiting, read up to a bound), the plan of a save and the save beside the
// file (all or nothing). The save in place and the folder of the user's own
// are in whole_files_kept.cpp.

#include "utilities/whole_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <streambuf>
#include <system_error>

#include "utilities/whole_files_internal.h"

namespace whole_files {

namespace detail {

// ----------------------------------------------------------------- words

std::string error_text(int e) {
  std::string t = std::error_code(e, std::generic_category()).message();
  if (!t.empty() && t[0] >= 'A' && t[0] <= 'Z' && (t.size() < 2 || t[1] < 'A' || t[1] > 'Z'))
    t[0] = static_cast<char>(t[0] - 'A' + 'a');
  return t;
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

// ----------------------------------------------------------------- places

place place_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {path, ".", path};
  return {path, slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string here(4096, '\0');
  if (::getcwd(here.data(), here.size()) == nullptr) return path;
  here.resize(std::char_traits<char>::length(here.c_str()));
  return (here == "/" ? here : here + "/") + path;
}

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

folder_handle::folder_handle(const std::string& folder)
    : fd_(open_folder(folder)), error_(fd_ < 0 ? errno : 0) {}

folder_handle::~folder_handle() {
  if (fd_ >= 0) ::close(fd_);
}

int flush_folder(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return e;
}

// ------------------------------------------------------- the signal held

size_signal_held::size_signal_held() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGXFSZ);
  held_ = ::pthread_sigmask(SIG_BLOCK, &set_, &old_) == 0 && !sigismember(&old_, SIGXFSZ);
}

size_signal_held::~size_signal_held() {
  if (!held_) return;
  const timespec none{0, 0};
  while (::sigtimedwait(&set_, nullptr, &none) == SIGXFSZ) {
  }
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

// ------------------------------------------------------- the new files

namespace {
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}  // namespace

std::string random_name(const char* prefix, std::size_t letters) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = prefix;
  for (std::size_t i = 0; i < letters; ++i) name += kLetters[pick(random)];
  return name;
}

int lock_now(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

bool still_named(int dir, const char* name, int fd) {
  struct stat a {};
  struct stat b {};
  return ::fstatat(dir, name, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(fd, "", &b, AT_EMPTY_PATH) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int create_unnamed(int dir, mode_t mode) {
  const int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat a {};
  struct stat b {};
  if (::fstatat(fd, "", &a, AT_EMPTY_PATH) != 0 || ::stat(proc_path(fd).c_str(), &b) != 0 ||
      a.st_dev != b.st_dev || a.st_ino != b.st_ino || ::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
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

bool copy_bytes(int from, off_t from_at, off_t length, int to, off_t to_at, off_t& copied,
                int& error) {
  const std::size_t piece = std::size_t{1} << 18;
  const std::unique_ptr<char[]> buf(new char[piece]);
  copied = 0;
  while (length < 0 || copied < length) {
    std::size_t want = piece;
    if (length >= 0) want = std::min<std::size_t>(piece, static_cast<std::size_t>(length - copied));
    const ssize_t n = ::pread(from, buf.get(), want, from_at + copied);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) {
      if (length < 0) break;
      error = EIO;  // shorter than it said
      return false;
    }
    if (!write_at(to, std::string_view(buf.get(), static_cast<std::size_t>(n)), to_at + copied,
                  error))
      return false;
    copied += n;
  }
  return true;
}

namespace {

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
      if (drain() && write_all(fd_, std::string_view(s, static_cast<std::size_t>(n)), error_))
        return n;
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
    if (n > 0 && !write_all(fd_, std::string_view(pbase(), n), error_)) failed_ = true;
    setp(buf_.get(), buf_.get() + kSize);
    return !failed_;
  }
  int fd_;
  std::unique_ptr<char[]> buf_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace

bool fill(int fd, const writer& write, int& error) {
  descriptor_buffer buf(fd);
  std::ostream out(&buf);
  const bool wrote = write(out);
  out.flush();
  error = buf.error();
  return wrote && out.good() && !buf.failed();
}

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

// ---------------------------------------------------------- which file

namespace {

unsigned long long birth_of(const struct statx& sx) {
  if (!(sx.stx_mask & STATX_BTIME)) return 0;
  return static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ull +
         sx.stx_btime.tv_nsec;
}

}  // namespace

identity identity_of(int fd) {
  identity id;
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return id;
  id.dev = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.ino = sx.stx_ino;
  id.born = birth_of(sx);
  return id;
}

bool identity_at(int dir, const char* name, identity& id, struct stat& st) {
  struct statx sx {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::statx(dir, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  id = {st.st_dev, st.st_ino, birth_of(sx)};
  // The two looks saw one file.
  return sx.stx_ino == st.st_ino;
}

mode_t umask_mode() {
  // The umask as /proc tells it, which reading leaves as it is (umask()
  // would set it, for every thread, while it is read).
  mode_t mask = 022;
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n > 0) {
      buf[n] = '\0';
      if (const char* at = std::strstr(buf, "\nUmask:"))
        mask = static_cast<mode_t>(std::strtoul(at + 7, nullptr, 8));
    }
  }
  return 0666 & ~mask;
}

}  // namespace detail

using namespace detail;

namespace {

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

// ---------------------------------------------------------- the refusals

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

}  // namespace

namespace detail {

// What every save of `p` refuses before anything is made, with the same
// status and sentence from every door: a name that is a folder's own ("",
// ".", ".."), a name longer than a folder holds (never made: the system
// would refuse it only at the rename, after the whole text was written), a
// folder that cannot be used, and anything but a regular file or a link in
// the file's place (left alone, unopened). False when the save may be
// tried, `present` and `st` then telling what stands in the place.
bool refused(const place& p, const folder_handle& dir, bool& present, struct stat& st,
             save_status& status, std::string* why) {
  present = false;
  if (p.name.empty() || p.name == "." || p.name == "..") {
    tell(why, "The file " + p.path + " cannot be saved: the name is a folder's, not a file's.");
    status = save_status::write_failed;
    return true;
  }
  if (p.name.size() > name_bytes_max) {
    tell(why, name_too_long("file", p.path, p.name, true));
    status = save_status::not_created;
    return true;
  }
  if (folder_unusable(p, dir, why)) {
    status = save_status::not_created;
    return true;
  }
  present = ::fstatat(dir.fd(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (present && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    tell(why,
         "The file " + p.path + " cannot be saved: it is " + kind_of(st.st_mode) + ", not a file.");
    status = save_status::write_failed;
    return true;
  }
  return false;
}

}  // namespace detail

namespace {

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

// True when the folder takes a new file: an unnamed one can be made in it
// (and is gone again at once), or, where the file system makes none, the
// user may write in it; `error` says why not.
bool takes_new_file(int dir, int& error) {
  if (const int fd = create_unnamed(dir); fd >= 0) {
    ::close(fd);
    return true;
  }
  if (::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0) return true;
  error = errno;
  return false;
}

// ------------------------------------------------------- the new file

constexpr char kTempPrefix[] = ".tessivar-";
constexpr std::size_t kTempLetters = 6;

// A new file in the folder under a short hidden name no other file has,
// the name recorded before it is made; -1 with `error` set when none can be
// made. It is made with no permissions at all (the open never follows a
// link), so that one its save left before its record knew which file it is
// is told by that mark: empty, of no permissions, of one link.
int create_named(int dir, const std::string& folder, std::string& name, int& error,
                 hidden_name_record& record, const own_folder& own) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = random_name(kTempPrefix, kTempLetters);
    if (attempt == 0)
      record.make(own, folder, name, nullptr);
    else
      record.rename(name);
    const int fd =
        ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      break;
    }
    record.known(identity_of(fd));
    return fd;
  }
  if (error == 0) error = EEXIST;
  record.drop();
  name.clear();
  return -1;
}

// Gives the unnamed file open on `fd` a hidden name in the folder, recorded
// before it is given; false with `error` set.
bool link_in(int dir, int fd, std::string& name, int& error, hidden_name_record& record,
             const own_folder& own, const std::string& folder) {
  const identity id = identity_of(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = random_name(kTempPrefix, kTempLetters);
    if (attempt == 0)
      record.make(own, folder, name, &id);
    else
      record.rename(name);
    if (::linkat(AT_FDCWD, proc_path(fd).c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) {
      error = errno;
      break;
    }
  }
  if (error == 0) error = EEXIST;
  record.drop();
  name.clear();
  return false;
}

std::string failed_text(const std::string& path, int error, bool old_kept) {
  std::string t = "The file " + path + " could not be written";
  if (error != 0) t += " (" + error_text(error) + ")";
  return t + (old_kept ? ": the file as it was is kept." : ": nothing is saved.");
}

save_status replace(const std::string& path, const writer& write, std::string* why) {
  tell(why, {});
  const size_signal_held held;
  const place p = place_of(path);
  folder_handle dir(p.folder);
  bool present = false;
  struct stat st {};
  save_status status = save_status::done;
  if (refused(p, dir, present, st, status, why)) return status;
  identity replaced;
  if (present && S_ISREG(st.st_mode)) identity_at(dir.fd(), p.name.c_str(), replaced, st);
  // What saves that died left goes first (the records of their hidden names
  // alone are gone over). The folder of the user's own is made only where a
  // hidden name is to be recorded in it.
  std::optional<own_folder> own;
  {
    const own_folder look(false);
    if (look.usable()) sweep_records(look);
  }
  const auto own_for_record = [&]() -> const own_folder& {
    if (!own) own.emplace(true);
    return *own;
  };
  hidden_name_record record;
  std::string temp;
  int error = 0;
  bool named_at_birth = false;
  int fd = create_unnamed(dir.fd());
  if (fd < 0) {
    fd = create_named(dir.fd(), absolute(p.folder), temp, error, record, own_for_record());
    named_at_birth = fd >= 0;
  }
  if (fd < 0) return no_new_file(p, dir.fd(), present, st, error, why);
  bool ok = fill(fd, write, error);
  auto step = [&](bool done) {
    if (ok && !done) {
      ok = false;
      error = errno;
    }
  };
  // The permissions of the file replaced, or the umask's for one made anew
  // (which the file made with its name has had none of meanwhile).
  if (ok && present && S_ISREG(st.st_mode))
    step(::fchmod(fd, st.st_mode & 07777) == 0);
  else if (ok && named_at_birth)
    step(::fchmod(fd, umask_mode()) == 0);
  if (ok) step(::fsync(fd) == 0);
  // Named once whole: a file made anew under its own name at once, one that
  // replaces another under a hidden name renamed over it. The lock lasts
  // until the hidden name is gone.
  bool linked = false;
  if (ok && temp.empty() && !present) {
    linked =
        ::linkat(AT_FDCWD, proc_path(fd).c_str(), dir.fd(), p.name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // Something has come to stand there since: it is replaced as usual.
    if (!linked && errno != EEXIST) step(false);
  }
  if (ok && !linked && temp.empty())
    ok = link_in(dir.fd(), fd, temp, error, record, own_for_record(), absolute(p.folder));
  if (ok && !linked) step(::renameat(dir.fd(), temp.c_str(), dir.fd(), p.name.c_str()) == 0);
  const bool hidden_gone =
      temp.empty() || ok || ::unlinkat(dir.fd(), temp.c_str(), 0) == 0 || errno == ENOENT;
  if (hidden_gone) record.drop();
  ::close(fd);
  if (!ok) {
    tell(why, failed_text(path, error, present));
    return save_status::write_failed;
  }
  if (replaced.ino != 0) drop_left_copies_of(replaced);
  // The file is in place: a folder that cannot be flushed leaves the save
  // done, and says so.
  if (const int e = flush_folder(dir.fd()); e != 0)
    tell(why, "The file " + path + " is saved, but its folder " + p.folder +
                  " could not be flushed to the disk (" + error_text(e) + ").");
  return save_status::done;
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
  settle_before_read(path, st);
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

save_plan plan_save(const std::string& path) {
  save_plan plan;
  plan.path = path;
  const place p = place_of(path);
  folder_handle dir(p.folder);
  bool present = false;
  struct stat st {};
  if (refused(p, dir, present, st, plan.status, &plan.refusal)) return plan;
  int error = 0;
  if (takes_new_file(dir.fd(), error)) {
    plan.way = save_way::beside;
    plan.status = save_status::done;
    return plan;
  }
  // The folder takes no new file: in place where the regular file there may
  // be written and its old text kept meanwhile, as write_in_place says.
  int in_place_error = 0;
  if (present && S_ISREG(st.st_mode) && writable_in_place(dir.fd(), p.name, in_place_error)) {
    const own_folder own(true);
    if (!own.usable()) {
      plan.status = save_status::folder_closed;
      plan.refusal =
          "The file " + path +
          " cannot be written in place: its old text cannot be kept meanwhile: " + own.why() + ".";
      return plan;
    }
    plan.way = save_way::in_place;
    plan.status = save_status::done;
    plan.notice = "Its folder " + p.folder + " takes no new file (" + error_text(error) +
                  "): the file will be written in place, its old text kept in " + own.path() +
                  " until the new text is whole.";
    return plan;
  }
  plan.status = no_new_file(p, dir.fd(), present, st, error, &plan.refusal);
  return plan;
}

save_status save_file_by(const save_plan& plan, const writer& write, std::string* why) {
  switch (plan.way) {
    case save_way::beside:
      return replace(plan.path, write, why);
    case save_way::in_place:
      return write_in_place(plan.path, write, why);
    default:
      tell(why, plan.refusal);
      return plan.status;
  }
}

save_status save_file(const save_plan& plan, std::string_view content, std::string* why) {
  return save_file_by(
      plan,
      [&](std::ostream& out) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return true;
      },
      why);
}

save_status save_file_by(const std::string& path, const writer& write, std::string* why) {
  return save_file_by(plan_save(path), write, why);
}

save_status save_file(const std::string& path, std::string_view content, std::string* why) {
  return save_file(plan_save(path), content, why);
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
  folder_handle dir(p.folder);
  bool present = false;
  struct stat st {};
  save_status status = save_status::done;
  return !refused(p, dir, present, st, status, why);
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
