// The folder of the user's own and what the saves keep in it: the copies of
// the files written in place, judged by their bytes after a save that died,
// and the records of the hidden names the saves beside give their new files.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/whole_files.h"
#include "utilities/whole_files_internal.h"

namespace whole_files {

namespace detail {

namespace {

// ------------------------------------------------------------ the fields

// The headers are text of fixed widths, so that a field is written again in
// place and every byte of a header is checked when it is read.
std::string hex16(unsigned long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%016llx", v);
  return b;
}

std::string dec20(unsigned long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%020llu", v);
  return b;
}

// The number the digits of `s` (every one a digit of `base`) write.
bool digits_of(std::string_view s, unsigned base, unsigned long long& v) {
  v = 0;
  if (s.empty()) return false;
  for (const char c : s) {
    unsigned d = 0;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else
      return false;
    if (v > (ULLONG_MAX - d) / base) return false;
    v = v * base + d;
  }
  return true;
}

// "file <dev> <ino> <birth>\n", or dashes where the file is not yet known.
constexpr std::size_t kIdentityLine = 56;

std::string identity_line(const identity* id) {
  if (!id) {
    const std::string dashes(16, '-');
    return "file " + dashes + " " + dashes + " " + dashes + "\n";
  }
  return "file " + hex16(static_cast<unsigned long long>(id->dev)) + " " +
         hex16(static_cast<unsigned long long>(id->ino)) + " " + hex16(id->born) + "\n";
}

bool read_identity_line(std::string_view l, identity& id, bool& known) {
  if (l.size() != kIdentityLine || l.substr(0, 5) != "file " || l[21] != ' ' || l[38] != ' ' ||
      l[55] != '\n')
    return false;
  known = l.substr(5, 16) != std::string(16, '-');
  if (!known) return l == identity_line(nullptr);
  unsigned long long dev = 0, ino = 0;
  if (!digits_of(l.substr(5, 16), 16, dev) || !digits_of(l.substr(22, 16), 16, ino) ||
      !digits_of(l.substr(39, 16), 16, id.born))
    return false;
  id.dev = static_cast<dev_t>(dev);
  id.ino = static_cast<ino_t>(ino);
  return true;
}

// Reads `n` bytes at `at` into `out`; false when fewer are there.
bool read_exactly(int fd, off_t at, std::size_t n, std::string& out) {
  out.assign(n, '\0');
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, out.data() + done, n - done, at + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

// The longest path a header holds.
constexpr unsigned long long kPathBound = 1 << 20;

// -------------------------------------------------------- the kept copy

// The header of a kept copy, followed by the old text and, once whole, the
// new one:
//   tessivar kept copy
//   file <dev> <ino> <birth>          which file it keeps
//   old <length of the old text>
//   new <length of the new text>      dashes until the new text is whole
//   path <length>
//   <the path of the file>
constexpr std::string_view kCopyMark = "tessivar kept copy\n";
constexpr off_t kCopyNewAt = 100;
constexpr std::size_t kCopyFixed = 151;

struct copy_header {
  identity id;
  unsigned long long old_length = 0;
  bool new_whole = false;
  unsigned long long new_length = 0;
  std::string path;
  off_t size() const { return static_cast<off_t>(kCopyFixed + path.size() + 1); }
  off_t old_at() const { return size(); }
  off_t new_at() const { return size() + static_cast<off_t>(old_length); }
};

std::string new_field(const copy_header& h) {
  return "new " + (h.new_whole ? dec20(h.new_length) : std::string(20, '-')) + "\n";
}

std::string copy_header_text(const copy_header& h) {
  return std::string(kCopyMark) + identity_line(&h.id) + "old " + dec20(h.old_length) + "\n" +
         new_field(h) + "path " + dec20(h.path.size()) + "\n" + h.path + "\n";
}

// Reads and checks the header of the file open on `fd` (of `size` bytes):
// false unless every byte is as a save writes it and the length agrees.
bool read_copy_header(int fd, off_t size, copy_header& h) {
  std::string f;
  if (!read_exactly(fd, 0, kCopyFixed, f) || std::string_view(f).substr(0, 19) != kCopyMark)
    return false;
  const std::string_view s(f);
  bool known = false;
  unsigned long long path_length = 0;
  if (!read_identity_line(s.substr(19, kIdentityLine), h.id, known) || !known ||
      s.substr(75, 4) != "old " || !digits_of(s.substr(79, 20), 10, h.old_length) ||
      s[99] != '\n' || s.substr(100, 4) != "new " || s[124] != '\n' ||
      s.substr(125, 5) != "path " || !digits_of(s.substr(130, 20), 10, path_length) ||
      s[150] != '\n' || path_length > kPathBound)
    return false;
  h.new_whole = s.substr(104, 20) != std::string(20, '-');
  if (h.new_whole && !digits_of(s.substr(104, 20), 10, h.new_length)) return false;
  std::string p;
  if (!read_exactly(fd, static_cast<off_t>(kCopyFixed), path_length + 1, p) || p.back() != '\n')
    return false;
  p.pop_back();
  h.path = std::move(p);
  const unsigned long long texts = h.old_length + (h.new_whole ? h.new_length : 0);
  if (texts > static_cast<unsigned long long>(LLONG_MAX)) return false;
  const off_t need = h.size() + static_cast<off_t>(texts);
  return h.new_whole ? size == need : size >= need;
}

// The names of the kept copy of the file `id`: the first, and others where
// something the program did not make stands at the first.
constexpr std::size_t kCopyNames = 4;
constexpr char kCopyPrefix[] = "kept-";

std::string copy_name(const identity& id, std::size_t i) {
  std::string n = kCopyPrefix + hex16(static_cast<unsigned long long>(id.dev)) + "-" +
                  hex16(static_cast<unsigned long long>(id.ino)) + "-" + hex16(id.born);
  if (i > 0) n += "-" + std::to_string(i);
  return n;
}

// ------------------------------------------------------------ the record

// The record of a hidden name of a save beside:
//   tessivar save record
//   file <dev> <ino> <birth>          of the new file, dashes while unknown
//   name .tessivar-XXXXXX             its hidden name
//   folder <length>
//   <the folder's path>
constexpr std::string_view kRecordMark = "tessivar save record\n";
constexpr off_t kRecordFileAt = 21, kRecordNameAt = 77;
constexpr std::size_t kRecordFixed = 127, kHiddenName = 16;
constexpr char kRecordPrefix[] = "left-";
constexpr char kHiddenPrefix[] = ".tessivar-";

struct record {
  identity id;
  bool known = false;
  std::string name, folder;
};

std::string record_text(const std::string& folder, const std::string& name, const identity* id) {
  return std::string(kRecordMark) + identity_line(id) + "name " + name + "\n" + "folder " +
         dec20(folder.size()) + "\n" + folder + "\n";
}

bool hidden_name(std::string_view n) {
  static const std::string letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return n.size() == kHiddenName && n.substr(0, 10) == kHiddenPrefix &&
         n.substr(10).find_first_not_of(letters) == std::string_view::npos;
}

bool read_record(int fd, off_t size, record& r) {
  std::string f;
  if (!read_exactly(fd, 0, kRecordFixed, f) || std::string_view(f).substr(0, 21) != kRecordMark)
    return false;
  const std::string_view s(f);
  unsigned long long folder_length = 0;
  if (!read_identity_line(s.substr(21, kIdentityLine), r.id, r.known) ||
      s.substr(77, 5) != "name " || !hidden_name(s.substr(82, kHiddenName)) || s[98] != '\n' ||
      s.substr(99, 7) != "folder " || !digits_of(s.substr(106, 20), 10, folder_length) ||
      s[126] != '\n' || folder_length > kPathBound ||
      size != static_cast<off_t>(kRecordFixed + folder_length + 1))
    return false;
  // The name whole, up to the end of its line.
  r.name = std::string(s.substr(82, s.find('\n', 82) - 82));
  std::string p;
  if (!read_exactly(fd, static_cast<off_t>(kRecordFixed), folder_length + 1, p) || p.back() != '\n')
    return false;
  p.pop_back();
  r.folder = std::move(p);
  return true;
}

// ------------------------------------------- the files of the program's own

constexpr char kPartPrefix[] = ".part-";

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The status of what is open on `fd`, looked at through the descriptor.
int look_at(int fd, struct stat* st) { return ::fstatat(fd, "", st, AT_EMPTY_PATH); }

// True for the status of a file the program may have made in its folder: a
// regular file of this user with one link, readable and writable by the
// user alone.
bool made_here(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
         (st.st_mode & 07777) == 0600;
}

// Opens the entry `name` of the folder of the user's own to look at it and
// take its lock, never through a link and never waiting: -1 (errno ENOENT
// where nothing is there) unless it may be one the program made.
int open_entry(int own, const std::string& name, struct stat& st) {
  const int fd =
      ::openat(own, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (look_at(fd, &st) != 0 || !made_here(st)) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// The names in the folder of the user's own.
std::vector<std::string> entries(const own_folder& own) {
  std::vector<std::string> names;
  const int fd = ::openat(own.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] != '.' || starts_with(e->d_name, kPartPrefix)) names.push_back(e->d_name);
  ::closedir(d);
  return names;
}

// Makes a file of the program's own in its folder, whole (`fill` writes it)
// before it is named, and locked: named `name` where given (false with
// EEXIST where that is taken), else `prefix` and random letters, put in
// `name`. Its descriptor, or -1 with `error` set.
int make_own_file(int own, const char* prefix, std::string& name,
                  const std::function<bool(int fd, int& error)>& fill_it, int& error) {
  const bool fixed = !name.empty();
  int fd = create_unnamed(own, 0600);
  if (fd >= 0) {
    if (::fchmod(fd, 0600) != 0) error = errno;
    if (error == 0 && fill_it(fd, error)) {
      for (int attempt = 0; attempt < (fixed ? 1 : 100); ++attempt) {
        if (!fixed) name = random_name(prefix, 12);
        if (::linkat(AT_FDCWD, proc_path(fd).c_str(), own, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
          return fd;
        error = errno;
        if (error != EEXIST) break;
      }
    }
    ::close(fd);
    return -1;
  }
  // A file system without unnamed files: the file is made under a name of
  // its own (the sweep removes one a save left as it died), then renamed,
  // never over another file.
  std::string part;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    part = random_name(kPartPrefix, 12);
    fd = ::openat(own, part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return -1;
  }
  bool ok = lock_now(fd) == 1 && ::fchmod(fd, 0600) == 0;
  if (!ok) error = errno;
  ok = ok && fill_it(fd, error);
  for (int attempt = 0; ok && attempt < (fixed ? 1 : 100); ++attempt) {
    if (!fixed) name = random_name(prefix, 12);
    if (::renameat2(own, part.c_str(), own, name.c_str(), RENAME_NOREPLACE) == 0) return fd;
    error = errno;
    if (error != EEXIST) break;
  }
  ::unlinkat(own, part.c_str(), 0);
  ::close(fd);
  return -1;
}

// ------------------------------------------------------------- the judge

// What a file holds against the kept copy of a save that died.
enum class verdict {
  old_text,  // the old text, whole
  new_text,  // the new text, whole (the copy holding it whole)
  cut,       // what the copy over it, or a put-back over that, leaves
  other,     // anything else: another program's text
  unknown,   // it could not be read
};

// Reads up to `n` bytes at `at`; the bytes read, -1 on an error.
ssize_t read_up_to_at(int fd, char* buf, std::size_t n, off_t at) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, buf + done, n - done, at + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

// Two buffers for the comparisons of one judgement.
struct compare_buffers {
  static constexpr std::size_t piece = std::size_t{1} << 18;
  std::unique_ptr<char[]> x{new char[piece]}, y{new char[piece]};
};

// The length of the common start of `a` from `a_at` and `b` from `b_at`,
// over `n` bytes at most; -1 when a read fails.
off_t common_start(compare_buffers& buf, int a, off_t a_at, int b, off_t b_at, off_t n) {
  constexpr std::size_t block = 4096;
  off_t done = 0;
  while (done < n) {
    const std::size_t want =
        std::min<std::size_t>(compare_buffers::piece, static_cast<std::size_t>(n - done));
    const ssize_t ra = read_up_to_at(a, buf.x.get(), want, a_at + done);
    const ssize_t rb = read_up_to_at(b, buf.y.get(), want, b_at + done);
    if (ra < 0 || rb < 0) return -1;
    const std::size_t both = static_cast<std::size_t>(std::min(ra, rb));
    // Whole blocks compared at once, the bytes of the one that differs after.
    std::size_t i = 0;
    while (i < both &&
           std::memcmp(buf.x.get() + i, buf.y.get() + i, std::min(block, both - i)) == 0)
      i += std::min(block, both - i);
    while (i < both && buf.x[i] == buf.y[i]) ++i;
    if (i < both) return done + static_cast<off_t>(i);
    done += static_cast<off_t>(both);
    if (both < want) break;
  }
  return done;
}

// Judges the file open on `file` against the kept copy open on `copy`, by
// the bytes alone. The copy over the file writes the new text N from the
// file's start over the old text O, then cuts the file to |N|; a put-back
// writes O from the start over what stands, then cuts to |O|. So what a
// kill can leave is O's start, N's from there, then O's rest, of the length
// of the longer of the two texts, or (once cut to |N|) the first two alone
// or O's start alone: found by the longest common start with O, then with
// N from there, the rest to be O's own bytes.
verdict judge(int file, int copy, const copy_header& h) {
  struct stat st {};
  if (look_at(file, &st) != 0) return verdict::unknown;
  compare_buffers buf;
  const off_t F = st.st_size, O = static_cast<off_t>(h.old_length),
              N = static_cast<off_t>(h.new_length);
  auto whole = [&](off_t at, off_t n) -> int {
    const off_t c = common_start(buf, file, 0, copy, at, n);
    return c < 0 ? -1 : c == n;
  };
  if (F == O) {
    const int w = whole(h.old_at(), O);
    if (w < 0) return verdict::unknown;
    if (w) return verdict::old_text;
  }
  // The file is written only once the new text is whole in the copy.
  if (!h.new_whole) return verdict::other;
  if (F == N) {
    const int w = whole(h.new_at(), N);
    if (w < 0) return verdict::unknown;
    if (w) return verdict::new_text;
  }
  const off_t k = common_start(buf, file, 0, copy, h.old_at(), std::min(F, O));
  if (k < 0) return verdict::unknown;
  off_t m = k;
  if (k < std::min(F, N)) {
    const off_t c = common_start(buf, file, k, copy, h.new_at() + k, std::min(F, N) - k);
    if (c < 0) return verdict::unknown;
    m = k + c;
  }
  if (F > m) {
    if (F > O) return verdict::other;
    const off_t c = common_start(buf, file, m, copy, h.old_at() + m, F - m);
    if (c < 0) return verdict::unknown;
    if (c != F - m) return verdict::other;
  }
  if (F == std::max(m, O) || (m == F && N <= F && F <= O)) return verdict::cut;
  return verdict::other;
}

// The old text of the copy open on `copy` written over the file open on
// `file` from its start, the file cut to its length and flushed.
bool put_back(int file, int copy, const copy_header& h, int& error) {
  off_t copied = 0;
  if (!copy_bytes(copy, h.old_at(), static_cast<off_t>(h.old_length), file, 0, copied, error))
    return false;
  if (::ftruncate(file, static_cast<off_t>(h.old_length)) != 0 || ::fsync(file) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// ------------------------------------------------------- the left copies

enum class found { none, other, live, left };

// Opens the entry `name` of the folder of the user's own as a kept copy:
// none where nothing is there, other where what is there is no copy a save
// made, live where a live save holds it, left (open on `fd`, locked, its
// header in `h`) where a save that died left it.
found open_copy(const own_folder& own, const std::string& name, int& fd, copy_header& h) {
  fd = -1;
  struct stat st {};
  const int f = open_entry(own.fd(), name, st);
  if (f < 0) return errno == ENOENT ? found::none : found::other;
  if (!read_copy_header(f, st.st_size, h)) {
    ::close(f);
    return found::other;
  }
  // Where the file system keeps no locks, no copy is taken for a dead save's.
  if (lock_now(f) != 1) {
    ::close(f);
    return found::live;
  }
  // Looked at again now that it is held: its save may have ended meanwhile.
  if (!still_named(own.fd(), name.c_str(), f) || look_at(f, &st) != 0 ||
      !read_copy_header(f, st.st_size, h)) {
    ::close(f);
    return found::other;
  }
  fd = f;
  return found::left;
}

// The left copy named `name` goes (it is held, and still that name).
void drop_copy(const own_folder& own, const std::string& name, int copy) {
  if (still_named(own.fd(), name.c_str(), copy)) ::unlinkat(own.fd(), name.c_str(), 0);
}

// Settles the left copy open on `copy` against its file open on `file`: the
// old text put back where the file holds what the killed save left (when it
// may be written), and the copy dropped unless it must stay. The verdict;
// `dropped` tells whether the copy went, `error` why a put-back failed.
verdict settle(const own_folder& own, const std::string& name, int copy, const copy_header& h,
               int file, bool writable, bool& dropped, int& error) {
  dropped = false;
  const verdict v = judge(file, copy, h);
  if (v == verdict::unknown) return v;
  if (v == verdict::cut) {
    if (!writable) {
      error = EACCES;
      return v;
    }
    const size_signal_held held;
    if (!put_back(file, copy, h, error)) return v;
  }
  drop_copy(own, name, copy);
  dropped = true;
  return v;
}

// The identity of the file at `path` (`st` its status, a link followed).
identity identity_at_path(const std::string& path, const struct stat& st) {
  identity id{st.st_dev, st.st_ino, 0};
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_BTIME, &sx) == 0 &&
      sx.stx_ino == st.st_ino && (sx.stx_mask & STATX_BTIME))
    id.born =
        static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ull + sx.stx_btime.tv_nsec;
  return id;
}

// --------------------------------------------------------------- the start

std::string sentence_of(left_outcome o, const std::string& path, const std::string& copy, int error,
                        const char* since) {
  switch (o) {
    case left_outcome::put_back:
      return "The file " + path + " is back to its old text: a save of it was stopped while it " +
             "wrote the file.";
    case left_outcome::old_text:
      return "The file " + path + " keeps its old text: a save of it was stopped before it " +
             "wrote the file.";
    case left_outcome::new_text:
      return "The file " + path + " holds its new text: a save of it was stopped after it had " +
             "written the file whole.";
    case left_outcome::written_since:
      return std::string(since) + "; the copy of its old text that the save kept is dropped.";
    default:
      return "The file " + path + " keeps what a save that was stopped left in it: its old " +
             "text could not be put back (" + error_text(error) + "), and is kept in " + copy + ".";
  }
}

// Settles, at the start, the left copy open on `copy` (named `name`) for
// the file its header names; what was found goes to `out`.
void settle_at_start(const own_folder& own, const std::string& name, int copy, const copy_header& h,
                     std::vector<left_save>& out) {
  const place p = place_of(h.path);
  const std::string& path = h.path;
  auto tell_out = [&](left_outcome o, int error, const std::string& since) {
    out.push_back({path, o, sentence_of(o, path, own.at(name), error, since.c_str())});
  };
  const folder_handle dir(p.folder);
  // A folder not there (a disk not mounted) keeps the copy for later.
  if (dir.fd() < 0 || p.name.empty()) return;
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int file = ::openat(dir.fd(), p.name.c_str(), O_RDWR | flags);
  const bool writable = file >= 0;
  if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    file = ::openat(dir.fd(), p.name.c_str(), O_RDONLY | flags);
  struct stat st {};
  if (file < 0 && errno != ENOENT && errno != ELOOP) {
    tell_out(left_outcome::not_put_back, errno, {});
    return;
  }
  const char* changed = nullptr;
  if (file < 0)
    changed = errno == ENOENT ? " has been removed" : " is a link now";
  else if (look_at(file, &st) != 0 || !S_ISREG(st.st_mode) || !(identity_of(file) == h.id))
    changed = " is another file now";
  if (changed) {
    if (file >= 0) ::close(file);
    drop_copy(own, name, copy);
    tell_out(left_outcome::written_since, 0,
             "The file " + path + changed + " since a save of it was stopped");
    return;
  }
  bool dropped = false;
  int error = 0;
  const verdict v = settle(own, name, copy, h, file, writable, dropped, error);
  ::close(file);
  switch (v) {
    case verdict::old_text:
      tell_out(left_outcome::old_text, 0, {});
      break;
    case verdict::new_text:
      tell_out(left_outcome::new_text, 0, {});
      break;
    case verdict::other:
      tell_out(left_outcome::written_since, 0,
               "The file " + path +
                   " keeps the text another program wrote into it since a save of it was stopped");
      break;
    case verdict::cut:
      tell_out(dropped ? left_outcome::put_back : left_outcome::not_put_back, error, {});
      break;
    default:
      tell_out(left_outcome::not_put_back, EIO, {});
      break;
  }
}

// ------------------------------------------------------ the sweep's parts

// Removes the record named `name` of a save beside that died, with the file
// at the hidden name it records where that is still the very file.
void sweep_record(const own_folder& own, const std::string& name) {
  struct stat st {};
  const int fd = open_entry(own.fd(), name, st);
  if (fd < 0) return;
  record r;
  const bool dead = lock_now(fd) == 1 && still_named(own.fd(), name.c_str(), fd) &&
                    read_record(fd, st.st_size, r);
  if (dead) {
    const folder_handle dir(r.folder);
    identity id;
    struct stat hs {};
    bool gone = false;
    if (dir.fd() < 0) {
      // Its folder is not there (a disk not mounted): the record waits.
    } else if (identity_at(dir.fd(), r.name.c_str(), id, hs)) {
      // Its own new file: one the record knows by its identity, or, where
      // the save died before it knew, the empty file of no permissions made
      // under that name.
      const bool its_own = S_ISREG(hs.st_mode) && hs.st_uid == ::geteuid() && hs.st_nlink == 1 &&
                           (r.known ? id == r.id : hs.st_size == 0 && (hs.st_mode & 07777) == 0);
      gone = !its_own || ::unlinkat(dir.fd(), r.name.c_str(), 0) == 0 || errno == ENOENT;
    } else {
      gone = errno == ENOENT;
    }
    if (gone) ::unlinkat(own.fd(), name.c_str(), 0);
  }
  ::close(fd);
}

// Removes a piece of a copy or a record that a save left unnamed as it died
// (where the file system makes no unnamed files): empty, or marked as one.
void sweep_part(const own_folder& own, const std::string& name) {
  struct stat st {};
  const int fd = open_entry(own.fd(), name, st);
  if (fd < 0) return;
  if (lock_now(fd) == 1 && still_named(own.fd(), name.c_str(), fd)) {
    std::string head;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), 21);
    const bool marked =
        read_exactly(fd, 0, n, head) &&
        (head.rfind(kCopyMark, 0) == 0 || (n == kRecordMark.size() && head == kRecordMark));
    if (st.st_size == 0 || marked) ::unlinkat(own.fd(), name.c_str(), 0);
  }
  ::close(fd);
}

// ------------------------------------------------ a save's own kept copy

// The kept copy of a file written in place, made whole in the folder of the
// user's own and named after the file, held locked until the write in place
// is over.
class kept_copy {
 public:
  explicit kept_copy(const own_folder& own) : own_(own) {}
  ~kept_copy() {
    if (fd_ >= 0) ::close(fd_);
  }
  kept_copy(const kept_copy&) = delete;
  kept_copy& operator=(const kept_copy&) = delete;

  // Makes the copy of the file open on `file` (`id`, at `path`), after the
  // copies of it that saves which died left are settled; false with
  // `reason`.
  bool begin(int file, const identity& id, const std::string& path, std::string& reason) {
    int free_name = -1;
    for (std::size_t i = 0; i < kCopyNames; ++i) {
      const std::string name = copy_name(id, i);
      int left = -1;
      copy_header h;
      const found f = open_copy(own_, name, left, h);
      if (f == found::live) {
        reason = "another save of it is under way (its old text is kept in " + own_.at(name) + ")";
        return false;
      }
      if (f == found::left && !(h.id == id)) {
        // A copy of another file under this name: not this file's.
        ::close(left);
        continue;
      }
      if (f == found::left) {
        bool dropped = false;
        int error = 0;
        const verdict v = settle(own_, name, left, h, file, true, dropped, error);
        ::close(left);
        if (!dropped) {
          reason = v == verdict::cut
                       ? "the old text that a save which did not end kept in " + own_.at(name) +
                             " cannot be put back (" + error_text(error) + ")"
                       : "the copy that a save which did not end left in " + own_.at(name) +
                             " cannot be read";
          return false;
        }
      }
      if ((f == found::none || f == found::left) && free_name < 0) free_name = static_cast<int>(i);
    }
    if (free_name < 0) {
      reason = "its old text cannot be kept: no name for its copy is free in " + own_.path();
      return false;
    }
    h_.id = id;
    h_.path = path;
    name_ = copy_name(id, static_cast<std::size_t>(free_name));
    int error = 0;
    fd_ = make_own_file(
        own_.fd(), nullptr, name_,
        [&](int fd, int& e) {
          off_t copied = 0;
          if (!write_at(fd, copy_header_text(h_), 0, e) ||
              !copy_bytes(file, 0, -1, fd, h_.old_at(), copied, e))
            return false;
          h_.old_length = static_cast<unsigned long long>(copied);
          if (!write_at(fd, copy_header_text(h_), 0, e)) return false;
          if (::fsync(fd) == 0) return true;
          e = errno;
          return false;
        },
        error);
    if (fd_ < 0) {
      reason = error == EEXIST ? "another save of it is under way (its old text is kept in " +
                                     path_of_copy() + ")"
                               : "its old text cannot be kept in " + own_.path() + " meanwhile (" +
                                     error_text(error) + ")";
      return false;
    }
    flush_folder(own_.fd());
    // Another save of the file that named its copy meanwhile under another
    // of the names: both give way rather than write the file at once.
    for (std::size_t i = 0; i < kCopyNames; ++i) {
      if (static_cast<int>(i) == free_name) continue;
      int other = -1;
      copy_header h;
      const found f = open_copy(own_, copy_name(id, i), other, h);
      if (other >= 0) ::close(other);
      if (f == found::live) {
        drop();
        reason = "another save of it is under way";
        return false;
      }
    }
    return true;
  }

  // The writer's new text after the old one, its length then recorded in
  // the header and the copy flushed to the disk; false with `error`.
  bool take_new(const writer& write, int& error) {
    const off_t start = h_.new_at();
    if (::lseek(fd_, start, SEEK_SET) != start) {
      error = errno;
      return false;
    }
    if (!fill(fd_, write, error)) return false;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < start) {
      error = errno;
      return false;
    }
    h_.new_length = static_cast<unsigned long long>(end - start);
    h_.new_whole = true;
    if (!write_at(fd_, new_field(h_), kCopyNewAt, error)) return false;
    if (::fsync(fd_) == 0) return true;
    error = errno;
    return false;
  }

  // True while the file still holds the old text the copy keeps.
  bool still_old(int file) const { return judge(file, fd_, h_) == verdict::old_text; }

  // The new text over the file from its start, the file cut to its length
  // and flushed.
  bool copy_new_over(int file, int& error) const {
    off_t copied = 0;
    if (!copy_bytes(fd_, h_.new_at(), static_cast<off_t>(h_.new_length), file, 0, copied, error))
      return false;
    if (::ftruncate(file, static_cast<off_t>(h_.new_length)) == 0 && ::fsync(file) == 0)
      return true;
    error = errno;
    return false;
  }

  bool put_back_old(int file, int& error) const { return put_back(file, fd_, h_, error); }

  // The write in place is over: the copy goes, and only then its lock.
  void drop() {
    drop_copy(own_, name_, fd_);
    ::close(fd_);
    fd_ = -1;
  }

  std::string path_of_copy() const { return own_.at(name_); }

 private:
  const own_folder& own_;
  int fd_ = -1;
  std::string name_;
  copy_header h_;
};

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
  struct passwd pw {};
  struct passwd* found_pw = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found_pw) == 0 && found_pw &&
      pw.pw_dir && pw.pw_dir[0] == '/')
    return pw.pw_dir;
  return {};
}

std::string without_trailing_slashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Makes each missing folder of `path`, readable by the user alone; the
// error of the last one that could not be made.
int make_folders(const std::string& path) {
  int error = 0;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) error = errno;
    if (slash == std::string::npos) break;
  }
  return error;
}

}  // namespace

// ------------------------------------------- the folder of the user's own

own_folder::own_folder(bool make) : path_(kept_folder()) {
  if (path_.empty()) {
    why_ = "no folder of the user's own is known (neither XDG_STATE_HOME nor HOME names one)";
    return;
  }
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path_.c_str(), flags);
  int made = 0;
  if (fd < 0 && errno == ENOENT && make) {
    made = make_folders(path_);
    fd = ::open(path_.c_str(), flags);
  }
  if (fd < 0) {
    const int e = made != 0 && errno == ENOENT ? made : errno;
    struct stat link {};
    if (e == ELOOP || (e == ENOTDIR && ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
      why_ = "the folder " + path_ + " is a link, not a folder";
    else if (e == ENOTDIR)
      why_ = "the folder " + path_ + " is no folder";
    else if (e == ENOENT && !make)
      why_ = "the folder " + path_ + " does not exist";
    else
      why_ = "the folder " + path_ + " cannot be used (" + error_text(e) + ")";
    return;
  }
  struct stat st {};
  if (look_at(fd, &st) != 0)
    why_ = "the folder " + path_ + " cannot be looked at (" + error_text(errno) + ")";
  else if (st.st_uid != ::geteuid())
    why_ = "the folder " + path_ + " belongs to another user";
  else if ((st.st_mode & 077) != 0)
    why_ = "the folder " + path_ + " may be entered by other users";
  if (!why_.empty()) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

own_folder::~own_folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string own_folder::at(const std::string& name) const {
  return (path_ == "/" ? "" : path_) + "/" + name;
}

// --------------------------------------------------------------- records

hidden_name_record::~hidden_name_record() {
  if (fd_ >= 0) ::close(fd_);
}

void hidden_name_record::make(const own_folder& own, const std::string& folder,
                              const std::string& name, const identity* id) {
  if (!own.usable() || name.size() != kHiddenName || fd_ >= 0) return;
  const std::string text = record_text(folder, name, id);
  std::string record_name;
  int error = 0;
  fd_ = make_own_file(
      own.fd(), kRecordPrefix, record_name,
      [&](int fd, int& e) { return write_at(fd, text, 0, e); }, error);
  if (fd_ < 0) return;
  own_ = own.fd();
  name_ = record_name;
}

void hidden_name_record::rename(const std::string& name) {
  int error = 0;
  if (fd_ >= 0 && name.size() == kHiddenName) write_at(fd_, name, kRecordNameAt + 5, error);
}

void hidden_name_record::known(const identity& id) {
  int error = 0;
  if (fd_ >= 0) write_at(fd_, identity_line(&id), kRecordFileAt, error);
}

void hidden_name_record::drop() {
  if (fd_ < 0) return;
  if (still_named(own_, name_.c_str(), fd_)) ::unlinkat(own_, name_.c_str(), 0);
  ::close(fd_);
  fd_ = -1;
}

void sweep_records(const own_folder& own) {
  for (const std::string& name : entries(own)) {
    if (starts_with(name, kRecordPrefix))
      sweep_record(own, name);
    else if (starts_with(name, kPartPrefix))
      sweep_part(own, name);
  }
}

void settle_before_read(const std::string& path, const struct stat& st) {
  const own_folder own(false);
  if (!own.usable()) return;
  const identity id = identity_at_path(path, st);
  for (std::size_t i = 0; i < kCopyNames; ++i) {
    const std::string name = copy_name(id, i);
    int copy = -1;
    copy_header h;
    if (open_copy(own, name, copy, h) != found::left) continue;
    if (h.id == id) {
      // A file that cannot be written here is judged all the same: its copy
      // goes where it is not due back.
      const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
      int file = ::open(path.c_str(), O_RDWR | flags);
      const bool writable = file >= 0;
      if (file < 0) file = ::open(path.c_str(), O_RDONLY | flags);
      struct stat now {};
      if (file >= 0 && look_at(file, &now) == 0 && S_ISREG(now.st_mode) &&
          identity_of(file) == id) {
        bool dropped = false;
        int error = 0;
        settle(own, name, copy, h, file, writable, dropped, error);
      }
      if (file >= 0) ::close(file);
    }
    ::close(copy);
  }
}

void drop_left_copies_of(const identity& id) {
  const own_folder own(false);
  if (!own.usable()) return;
  for (std::size_t i = 0; i < kCopyNames; ++i) {
    const std::string name = copy_name(id, i);
    int copy = -1;
    copy_header h;
    if (open_copy(own, name, copy, h) != found::left) continue;
    if (h.id == id) drop_copy(own, name, copy);
    ::close(copy);
  }
}

}  // namespace detail

using namespace detail;

std::string kept_folder() {
  std::string base;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/') {
    base = without_trailing_slashes(x);
  } else {
    const std::string home = without_trailing_slashes(home_folder());
    if (home.empty()) return {};
    base = (home == "/" ? "" : home) + "/.local/state";
  }
  return (base == "/" ? "" : base) + "/tessivar";
}

save_status write_in_place(const std::string& path, const writer& write, std::string* why) {
  tell(why, {});
  const size_signal_held held;
  const place p = place_of(path);
  const folder_handle dir(p.folder);
  bool present = false;
  struct stat st {};
  save_status status = save_status::done;
  if (refused(p, dir, present, st, status, why)) return status;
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
  // What was opened is refused as the door for reading refuses it; copies
  // of the file that saves which died left are settled first, and the old
  // text is then kept aside until the new text is whole over it.
  std::string reason = not_a_file_opened(fd, st);
  const own_folder own(true);
  if (reason.empty() && !own.usable())
    reason = "its old text cannot be kept meanwhile: " + own.why();
  if (own.usable()) sweep_records(own);
  kept_copy kept(own);
  if (reason.empty()) kept.begin(fd, identity_of(fd), absolute(path), reason);
  if (!reason.empty()) {
    ::close(fd);
    return refuse(reason);
  }
  const auto failed = [&](int error) {
    return "The file " + path + " could not be written in place" +
           (error != 0 ? " (" + error_text(error) + ")" : std::string());
  };
  // The writer's new text goes into the copy: the file is not touched until
  // it is whole there, and still holds the old text.
  int error = 0;
  if (!kept.take_new(write, error)) {
    kept.drop();
    ::close(fd);
    tell(why, failed(error) + ": the file as it was is kept.");
    return save_status::write_failed;
  }
  if (!kept.still_old(fd)) {
    kept.drop();
    ::close(fd);
    tell(why, failed(0) + ": another program wrote it while its new text was made, and its text " +
                  "is kept.");
    return save_status::write_failed;
  }
  if (kept.copy_new_over(fd, error)) {
    ::close(fd);
    kept.drop();
    return save_status::done;
  }
  int back_error = 0;
  const bool back = kept.put_back_old(fd, back_error);
  ::close(fd);
  if (back) kept.drop();
  tell(why,
       failed(error) + (back ? ": its old text is put back."
                             : ": its old text could not be put back (" + error_text(back_error) +
                                   "), and is kept in " + kept.path_of_copy() +
                                   " until the next read of the file puts it back."));
  return save_status::write_failed;
}

std::vector<left_save> settle_left_saves() {
  std::vector<left_save> out;
  const own_folder own(false);
  if (!own.usable()) return out;
  sweep_records(own);
  for (const std::string& name : entries(own)) {
    if (!starts_with(name, kCopyPrefix)) continue;
    int copy = -1;
    copy_header h;
    if (open_copy(own, name, copy, h) != found::left) continue;
    settle_at_start(own, name, copy, h, out);
    ::close(copy);
  }
  std::sort(out.begin(), out.end(),
            [](const left_save& a, const left_save& b) { return a.path < b.path; });
  return out;
}

}  // namespace whole_files
