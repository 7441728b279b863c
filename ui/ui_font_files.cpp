// Font files as the kit reads them: each file's bytes taken in once, its
// big-endian numbers, its table directory and its CFF table.

#include "ui/ui_font_files.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <mutex>

#include "utilities/whole_files.h"

namespace ui::detail::font_files {

namespace {

// The longest font file taken in (the largest collections of faces are a
// tenth of it).
constexpr std::size_t MostBytes = std::size_t{1} << 30;

// The font files taken in so far, each once, by name: a mapping, or where
// none could be made the bytes read. Never let go: HarfBuzz's faces and
// Qt's raw fonts point into them for the run, from any thread, to its end.
struct Taken {
  std::mutex lock;
  std::map<std::string, std::string_view> files;
  std::deque<std::string> read;  // the files read, not mapped
  std::uint64_t bytes = 0;
};
Taken& taken() {
  static auto* t = new Taken;
  return *t;
}

// A read-only mapping of the whole of a regular file; empty where it
// cannot be made.
std::string_view mapping_of(const std::string& file) {
  const int fd = whole_files::open_for_reading(file);
  if (fd < 0) return {};
  struct stat st {};
  void* at = MAP_FAILED;
  std::size_t size = 0;
  if (fstat(fd, &st) == 0 && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= MostBytes) {
    size = static_cast<std::size_t>(st.st_size);
    at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (at == MAP_FAILED) return {};
  return std::string_view(static_cast<const char*>(at), size);
}

}  // namespace

std::string_view bytes(const std::string& file) {
  Taken& t = taken();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.files.find(file);
  if (it != t.files.end()) return it->second;
  std::string_view got = mapping_of(file);
  if (got.empty()) {
    std::string whole;
    if (whole_files::read_whole_file(file, MostBytes, whole) == whole_files::read_status::done &&
        !whole.empty()) {
      t.read.push_back(std::move(whole));
      got = t.read.back();
    }
  }
  t.bytes += got.size();
  return t.files.emplace(file, got).first->second;
}

std::uint64_t bytes_taken() {
  Taken& t = taken();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.bytes;
}

bool within(std::string_view d, std::size_t at, int size) {
  return at <= d.size() && d.size() - at >= static_cast<std::size_t>(size);
}

unsigned number(std::string_view d, std::size_t at, int size) {
  if (!within(d, at, size)) return 0;
  unsigned v = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i)
    v = v << 8 | static_cast<unsigned char>(d[at + i]);
  return v;
}

std::vector<TableEntry> tables(std::string_view font) {
  std::vector<TableEntry> out;
  const unsigned n = number(font, 4, 2);
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t e = 12 + 16 * static_cast<std::size_t>(i);
    if (!within(font, e, 16)) break;
    out.push_back({number(font, e, 4), number(font, e + 8, 4), number(font, e + 12, 4)});
  }
  return out;
}

std::string_view table(std::string_view font, std::string_view tag) {
  const std::uint32_t want = number(tag, 0, 4);
  for (const TableEntry& t : tables(font))
    if (t.tag == want)
      return t.offset <= font.size() && font.size() - t.offset >= t.length
                 ? font.substr(t.offset, t.length)
                 : std::string_view();
  return {};
}

namespace {

// An INDEX of a CFF table at `at`: its count, and where its data start and
// end; false where it runs past the table.
struct CffIndex {
  unsigned count = 0;
  std::size_t offsets = 0, data = 0, end = 0;
  int size = 0;
  std::size_t item(unsigned i) const { return offsets + static_cast<std::size_t>(i) * size; }
};
bool read_index(std::string_view d, std::size_t at, CffIndex& x) {
  x.count = number(d, at, 2);
  if (x.count == 0) {
    x.end = at + 2;
    return x.end <= d.size();
  }
  x.size = static_cast<int>(number(d, at + 2, 1));
  if (x.size < 1 || x.size > 4) return false;
  x.offsets = at + 3;
  x.data = x.item(x.count + 1) - 1;
  x.end = x.data + number(d, x.item(x.count), x.size);
  return x.end <= d.size();
}

// The operators of a Top DICT that the writers need: charset (15),
// CharStrings (17) and whether ROS (12 30), the mark of a CID-keyed font,
// is there.
struct TopDict {
  long charset = 0, charstrings = -1;
  bool ros = false;
};
TopDict read_top_dict(std::string_view d, std::size_t from, std::size_t to) {
  TopDict t;
  std::vector<long> operands;
  for (std::size_t at = from; at < to;) {
    const unsigned b = number(d, at, 1);
    if (b <= 21) {
      unsigned op = b;
      ++at;
      if (b == 12) op = 1200 + number(d, at++, 1);
      if (op == 15 && !operands.empty()) t.charset = operands.back();
      if (op == 17 && !operands.empty()) t.charstrings = operands.back();
      if (op == 1230) t.ros = true;
      operands.clear();
    } else if (b == 28) {
      operands.push_back(static_cast<std::int16_t>(number(d, at + 1, 2)));
      at += 3;
    } else if (b == 29) {
      operands.push_back(static_cast<std::int32_t>(number(d, at + 1, 4)));
      at += 5;
    } else if (b == 30) {
      // A real: its nibbles up to the one of 0xF.
      operands.push_back(0);
      for (++at; at < to; ++at) {
        const unsigned n = number(d, at, 1);
        if ((n & 0xF) == 0xF || (n >> 4) == 0xF) break;
      }
      ++at;
    } else if (b >= 32 && b <= 246) {
      operands.push_back(static_cast<long>(b) - 139);
      ++at;
    } else if (b >= 247 && b <= 250) {
      operands.push_back((static_cast<long>(b) - 247) * 256 + number(d, at + 1, 1) + 108);
      at += 2;
    } else if (b >= 251 && b <= 254) {
      operands.push_back(-(static_cast<long>(b) - 251) * 256 - number(d, at + 1, 1) - 108);
      at += 2;
    } else {
      ++at;
    }
  }
  return t;
}

}  // namespace

bool cff_of(std::string_view font, Cff& out) {
  out = Cff{};
  const std::string_view d = table(font, "CFF ");
  if (d.size() < 4) return false;
  CffIndex names, tops;
  if (!read_index(d, number(d, 2, 1), names) || !read_index(d, names.end, tops) || tops.count == 0)
    return false;
  const TopDict top = read_top_dict(d, tops.data + number(d, tops.item(0), tops.size),
                                    tops.data + number(d, tops.item(1), tops.size));
  CffIndex glyphs;
  if (top.charstrings <= 0 || !read_index(d, static_cast<std::size_t>(top.charstrings), glyphs) ||
      glyphs.count == 0)
    return false;
  out.table.assign(d);
  out.cid_keyed = top.ros;
  out.cids.resize(glyphs.count);
  for (unsigned g = 0; g < glyphs.count; ++g) out.cids[g] = g;
  if (!top.ros) return true;
  // The charset: CID of each glyph after .notdef, listed (format 0) or in
  // ranges of one-byte (1) or two-byte (2) lengths.
  std::size_t at = static_cast<std::size_t>(top.charset);
  if (top.charset <= 2 || at >= d.size()) return false;
  const unsigned format = number(d, at++, 1);
  for (unsigned g = 1; g < glyphs.count;) {
    if (at >= d.size() || format > 2) return false;
    if (format == 0) {
      out.cids[g++] = number(d, at, 2);
      at += 2;
      continue;
    }
    const unsigned first = number(d, at, 2), left = number(d, at + 2, format == 1 ? 1 : 2);
    at += format == 1 ? 3 : 4;
    for (unsigned k = 0; k <= left && g < glyphs.count; ++k) out.cids[g++] = first + k;
  }
  return true;
}

}  // namespace ui::detail::font_files
