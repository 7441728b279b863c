// File units: the registry of connected files, and the lines of a file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utilities/byte_masks.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace string_utilities {

void ask_huge_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
  if (bytes < 2 * huge) return;
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const auto b = (at + huge - 1) & ~(huge - 1);
  const auto e = (at + bytes) & ~(huge - 1);
  if (e > b) madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

int usable_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A file read record by record through a buffer of its own: only the
// buffer is held, never the whole file (a record longer than the buffer
// grows it to that record, up to max_record_length). The buffer is never
// cleared: only the bytes read into it are looked at. A file of a megabyte
// and more is read through a buffer of the full size (the C library maps
// such a block apart, so that it never stands between the arrays the
// program frees and takes again); a smaller file through a buffer of its
// own size, so that opening a file of a few lines costs no mapping of a
// megabyte.
struct unit_stream {
  static constexpr std::size_t chunk = 1 << 20;
  // The first buffer of a file whose length is not known (a file of the
  // kernel's, or an empty one); it grows as the file gives more.
  static constexpr std::size_t small = 1 << 12;
  std::FILE* f = nullptr;
  std::unique_ptr<char[]> buf;
  std::size_t cap = 0;
  std::size_t pos = 0, end = 0;  // unread bytes are buf[pos, end)
  std::size_t scanned = 0;       // buf[pos, pos + scanned) holds no line end
  std::size_t size = 0;          // the file's length when opened (0: unknown)
  std::size_t taken = 0;         // bytes read from the file so far
  bool eof = false, at_start = true;
  // A record longer than max_record_length, or more than that read beyond
  // the file's length at opening, was met: nothing more is read.
  bool overrun = false;

  explicit unit_stream(std::FILE* file) : f(file) {
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      size = static_cast<std::size_t>(st.st_size);
  }
  // Room for at least `need` bytes, the unread ones kept at the start.
  void grow(std::size_t need) {
    std::size_t c = std::max(cap * 2, need);
    // A record longer than the buffer: room for the rest of the file at
    // once when its length is known, so that it is not copied again and again.
    if (size > taken && cap > 0) c = std::max(c, end - pos + (size - taken) + 1);
    // No more than the longest record and its line end.
    c = std::max(need, std::min(c, max_record_length + 2));
    std::unique_ptr<char[]> b(new char[c]);
    if (c >= (std::size_t{4} << 20)) ask_huge_pages(b.get(), c);
    if (end > pos) std::memcpy(b.get(), buf.get() + pos, end - pos);
    end -= pos;
    pos = 0;
    buf = std::move(b);
    cap = c;
  }
  // Stops the reading for good.
  bool stop() {
    overrun = true;
    eof = true;
    pos = end;
    return false;
  }
  // Reads more bytes after the unread ones; false when the file has none.
  bool fill() {
    if (eof) return false;
    // A file that goes on far beyond its length (a file of the kernel's
    // that gives no length, or one written without end as it is read).
    if (taken > size + max_record_length) return stop();
    if (!buf) {
      // Room for the whole file and the read that finds its end.
      grow(size == 0 ? small : std::min(chunk, size + 1));
    } else if (pos > 0) {
      std::memmove(buf.get(), buf.get() + pos, end - pos);
      end -= pos;
      pos = 0;
    }
    if (end == cap) grow(cap + chunk);
    const std::size_t n = std::fread(buf.get() + end, 1, cap - end, f);
    if (n == 0) eof = true;
    end += n;
    taken += n;
    // A UTF-8 byte-order mark is no part of the first record.
    if (at_start && (end >= 3 || eof)) {
      at_start = false;
      if (end >= 3 && std::memcmp(buf.get(), "\xEF\xBB\xBF", 3) == 0) pos = 3;
    }
    return n > 0;
  }
  // Position of the first '\n' or '\r' in b[from, n), or n.
  static std::size_t end_at(const char* b, std::size_t from, std::size_t n) {
    return static_cast<std::size_t>(byte_masks::line_end(b + from, b + n) - b);
  }
  // The next record, the same lines as fortran_io::text_lines gives.
  bool next(std::string_view& line) {
    if (at_start) fill();
    scanned = 0;
    for (;;) {
      const char* b = buf.get() + pos;
      const std::size_t left = end - pos;
      scanned = std::min(scanned, left);
      // k: the length of the record, or of what was read of it.
      const std::size_t k = end_at(b, scanned, left);
      if (k > max_record_length) return stop();
      if (k < left && b[k] == '\n') {
        pos += k + 1;
        line = std::string_view(b, k);
        return true;
      }
      if (k < left && (k + 1 < left || eof)) {
        // "\r\n" is one line end, a '\r' alone another.
        pos += k + 1 + (k + 1 < left && b[k + 1] == '\n' ? 1 : 0);
        line = std::string_view(b, k);
        return true;
      }
      if (k == left && eof) {
        if (left == 0 || overrun) return false;
        pos = end;
        line = std::string_view(b, left);
        return true;
      }
      // The rest of the record, or the byte after a '\r' that ends what was
      // read: only the '\r' is looked at again.
      scanned = k;
      fill();
    }
  }
  // The number of records from the position to the end of the file, as
  // next would give them, counted without handing them out; the stream is
  // then at the end.
  long long count_rest() {
    if (at_start) fill();
    long long n = 0;
    std::size_t run = 0;  // bytes of a record whose line end is not read yet
    for (;;) {
      const char* b = buf.get() + pos;
      const std::size_t left = end - pos;
      std::size_t i = 0;
      while (i < left) {
        const std::size_t k = end_at(b, i, left);
        if (run + (k - i) > max_record_length) {
          stop();
          return n;
        }
        if (k == left) {
          run += k - i;
          i = k;
        } else if (b[k] == '\r' && k + 1 == left && !eof) {
          // Whether a '\n' follows is known after the next read.
          run += k - i;
          i = k;
          break;
        } else {
          ++n;
          run = 0;
          i = k + 1 + (b[k] == '\r' && k + 1 < left && b[k + 1] == '\n' ? 1 : 0);
        }
      }
      pos += i;
      if (eof) {
        const bool last = run > 0 && !overrun;
        pos = end;
        return n + (last ? 1 : 0);
      }
      fill();
    }
  }
  void rewind() {
    std::rewind(f);
    pos = end = taken = 0;
    eof = overrun = false;
    at_start = true;
  }
};

namespace {

using stream_in = unit_stream;

// A file appended to is read whole first: no larger than this.
constexpr std::size_t kAppendBound = std::size_t{256} << 20;

// Opens a regular file for reading through the one door for reading
// (whole_files::open_for_reading): a FIFO would block the open and every
// read, a device (/dev/zero, a terminal) or a directory gives no file's
// lines. Null when it is refused or cannot be opened.
std::FILE* open_regular(const std::string& path) {
  const int fd = whole_files::open_for_reading(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  // The streams read into buffers of their own: the C library's buffer of
  // the file would only be one more copy (and one more allocation a file).
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// A file connected for writing or appending gathers its records here and is
// saved whole by the save helper when the unit is closed: a failed write
// never leaves a cut file, and a link in its place is replaced, not followed.
struct connected_file {
  std::string path;
  unit_access access = unit_access::read;
  std::FILE* out = nullptr;       // standard output and error
  bool standard = false;          // a standard stream: never closed by us
  std::shared_ptr<stream_in> in;  // read
  std::string scratch;            // standard input's last line
  std::string written;            // write and append: the text so far
};

// The registry is shared by the threads that read files at once: every
// look-up and change of it holds this lock. A connected file itself is used
// by the one thread that opened it.
std::recursive_mutex& registry_lock() {
  static std::recursive_mutex m;
  return m;
}

std::map<int, connected_file>& units() {
  static std::map<int, connected_file> table = [] {
    std::map<int, connected_file> t;
    t[0] = connected_file{"", unit_access::write, stderr, true, {}, {}, {}};
    t[5] = connected_file{"", unit_access::read, nullptr, true, {}, {}, {}};
    t[6] = connected_file{"", unit_access::write, stdout, true, {}, {}, {}};
    return t;
  }();
  return table;
}

connected_file* find(int unit) {
  auto& t = units();
  auto it = t.find(unit);
  return it == t.end() ? nullptr : &it->second;
}

std::filesystem::path canonical_or_same(const std::string& p) {
  std::error_code ec;
  auto c = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::filesystem::path(p) : c;
}

bool file_exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Calls take(line) for the records of the file, opened apart from the
// units, while it returns true: false when the file cannot be read.
template <class Take>
bool each_record(const std::string& path, Take take) {
  std::FILE* f = open_regular(path);
  if (!f) return false;
  unit_stream in(f);
  std::string_view line;
  while (in.next(line) && take(line)) {
  }
  std::fclose(f);
  return true;
}

// Calls take(line) for the records of the named file while it returns true:
// those written so far when a unit writes the file, else the file's own (a
// unit reading it is rewound, as it is left). False when there is no such
// file or it cannot be read.
template <class Take>
bool records_of(const std::string& filename, Take take) {
  std::unique_lock lock(registry_lock());
  const int u = unit_of_file(filename);
  connected_file* f = u >= 0 ? find(u) : nullptr;
  if (f && !f->standard && f->access != unit_access::read) {
    const std::string text = f->written;
    lock.unlock();
    fortran_io::text_lines src(text);
    std::string_view line;
    while (src.next(line) && take(line)) {
    }
    return true;
  }
  if (f && f->in) f->in->rewind();
  lock.unlock();
  return file_exists(filename) && each_record(filename, take);
}

}  // namespace

void get_logunit(int& unit) {
  std::lock_guard lock(registry_lock());
  for (int u = 1; u <= 499; ++u) {
    if (!find(u)) {
      unit = u;
      return;
    }
  }
  unit = -1;
}

bool open_unit(int unit, const std::string& path, unit_access access) {
  std::lock_guard lock(registry_lock());
  if (unit < 0 || find(unit)) return false;
  connected_file f;
  f.path = path;
  f.access = access;
  if (access == unit_access::read) {
    std::FILE* file = open_regular(path);
    if (!file) return false;
    f.in = std::make_shared<stream_in>(file);
  } else {
    if (!whole_files::may_save(path)) return false;
    // Appending starts from the file's text; a file that is there but cannot
    // be read whole is not appended to.
    struct stat st {};
    if (access == unit_access::append && ::lstat(path.c_str(), &st) == 0 &&
        whole_files::read_whole_file(path, kAppendBound, f.written) !=
            whole_files::read_status::done)
      return false;
  }
  units()[unit] = std::move(f);
  return true;
}

bool open_lowest_unit(int& unit, const std::string& path, unit_access access) {
  std::lock_guard lock(registry_lock());
  get_logunit(unit);
  return unit >= 0 && open_unit(unit, path, access);
}

unit_stream* unit_input(int unit) {
  std::lock_guard lock(registry_lock());
  connected_file* f = find(unit);
  return f && !f->standard && f->in ? f->in.get() : nullptr;
}

bool next_record(unit_stream& in, std::string_view& line) { return in.next(line); }

std::size_t read_rest(unit_stream& in, std::unique_ptr<char[]>& out) {
  if (in.at_start) in.fill();
  const std::size_t unread = in.end - in.pos;
  const std::size_t more = in.size > in.taken ? in.size - in.taken : 0;
  std::size_t cap = unread + more + 1;
  out.reset(new char[cap]);
  if (cap >= (std::size_t{4} << 20)) ask_huge_pages(out.get(), cap);
  std::memcpy(out.get(), in.buf.get() + in.pos, unread);
  std::size_t n = unread;
  in.pos = in.end;
  // A file that grew since it was opened is read to its end all the same,
  // up to max_record_length beyond its length.
  for (;;) {
    if (in.taken > in.size + max_record_length) {
      in.overrun = true;
      break;
    }
    if (n == cap) {
      std::unique_ptr<char[]> b(new char[cap * 2]);
      std::memcpy(b.get(), out.get(), n);
      out = std::move(b);
      cap *= 2;
    }
    const std::size_t got = in.eof ? 0 : std::fread(out.get() + n, 1, cap - n, in.f);
    if (got == 0) break;
    n += got;
    in.taken += got;
  }
  in.eof = true;
  return n;
}

bool next_bytes(unit_stream& in, std::string_view& bytes) {
  while (in.at_start && in.fill()) {
  }
  if (in.pos == in.end) in.fill();
  bytes = std::string_view(in.buf.get() + in.pos, in.end - in.pos);
  in.pos = in.end;
  return !bytes.empty();
}

void rewind_records(unit_stream& in) { in.rewind(); }

long long count_records(unit_stream& in) { return in.count_rest(); }

bool past_bound(const unit_stream& in) { return in.overrun; }

std::string_view first_bytes(unit_stream& in, std::size_t n) {
  if (in.at_start) in.fill();
  return std::string_view(in.buf.get(), std::min(n, in.end));
}

bool close_unit(int unit) {
  std::lock_guard lock(registry_lock());
  auto& t = units();
  auto it = t.find(unit);
  if (it == t.end()) return false;
  bool ok = true;
  if (it->second.standard) {
    if (it->second.out) ok = std::fflush(it->second.out) == 0;
  } else if (it->second.access != unit_access::read) {
    ok = whole_files::save_file(it->second.path, it->second.written) ==
         whole_files::save_status::done;
  } else if (it->second.in) {
    ok = std::fclose(it->second.in->f) == 0;
  }
  t.erase(it);
  return ok;
}

bool unit_connected(int unit) {
  std::lock_guard lock(registry_lock());
  return find(unit) != nullptr;
}

int unit_of_file(const std::string& path) {
  std::lock_guard lock(registry_lock());
  const auto want = canonical_or_same(path);
  for (auto& [u, f] : units()) {
    if (f.standard) continue;
    if (f.path == path || canonical_or_same(f.path) == want) return u;
  }
  return -1;
}

int read_record(int unit, std::string_view& line) {
  std::unique_lock lock(registry_lock());
  connected_file* f = find(unit);
  if (!f || f->access != unit_access::read) return 1;
  if (f->standard) {  // standard input, line by line
    f->scratch.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (f->scratch.size() > max_record_length) return 2;
      f->scratch += static_cast<char>(c);
    }
    if (!any) return -1;
    if (!f->scratch.empty() && f->scratch.back() == '\r') f->scratch.pop_back();
    line = f->scratch;
    return 0;
  }
  unit_stream* in = f->in.get();
  lock.unlock();
  if (in->next(line)) return 0;
  return in->overrun ? 2 : -1;
}

int read_record(int unit, std::string& line) {
  std::string_view v;
  int s = read_record(unit, v);
  if (s == 0) line.assign(v);
  return s;
}

bool write_record(int unit, std::string_view line) {
  std::lock_guard lock(registry_lock());
  connected_file* f = find(unit);
  if (!f || f->access == unit_access::read) return false;
  if (!f->standard) {
    f->written.append(line);
    f->written += '\n';
    return true;
  }
  if (!f->out) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f->out) == line.size();
  ok = std::fputc('\n', f->out) != EOF && ok;
  return ok;
}

void rewind_unit(int unit) {
  std::lock_guard lock(registry_lock());
  connected_file* f = find(unit);
  if (!f || f->standard) return;
  if (f->in) f->in->rewind();
}

// ------------------------------------------------------------ lines of a file

void number_lines(const std::string& filename, int& n) {
  n = 0;
  int count = 0;
  if (records_of(filename, [&](std::string_view) { return ++count < INT32_MAX; })) n = count;
}

void reading_lines(const std::string& filename, int nlines, std::span<std::string> lines,
                   int line_length) {
  init_err_string();
  const std::size_t n = std::min<std::size_t>(nlines < 0 ? 0 : nlines, lines.size());
  std::size_t i = 0;
  const bool read = records_of(filename, [&](std::string_view l) {
    if (i == n) return false;
    lines[i++].assign(l);
    return i < n;
  });
  if (!read) {
    err_string = true;
    err_string_mess = "Not exist the file";
    return;
  }
  for (std::size_t k = i; k < n; ++k) lines[k].clear();
  for (std::size_t k = 0; k < n; ++k)
    if (line_length >= 0)
      lines[k] = text_model::cut_padded(lines[k], static_cast<std::size_t>(line_length));
}

}  // namespace string_utilities
