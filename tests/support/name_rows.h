#pragma once
// Names at the bounds of a name and folders deeper than a field, for the
// one table of long names through every command that stores, shows, reads
// or writes a name (tests/app/test_names_whole.cpp): the rows (names of 249
// to 256 bytes of 1- to 4-byte characters, folders of 251 to 1,000 bytes,
// whole or relative to the current folder, files' paths of exactly as many
// bytes as a path holds, and names and paths past the system's bounds), how
// a name and a folder of so many bytes are made, the
// neighbours to lay beside a file (a file at every cut of its name and of
// its folder, holding another count of points or another text, so that a
// cut shows), the listing of a folder before and after a command, the
// refusals a row expects, what a command did with a row, and the tally.
//
// A command of the table is a runner that takes a row and returns its
// outcome:
//
//   name_rows::Outcome run_row(const name_rows::Row& row) {
//     ProgramRun run;
//     const name_rows::Folder files;                      // the row's files
//     const auto dir = row.folder_in(files.path());
//     const std::string path = (dir / row.file(".dat")).string();
//     name_rows::lay_data(path, files.path());            // and its neighbours
//     const auto before = name_rows::listing(files.path());
//     name_rows::Checks c;
//     ... the script: c.want(kept whole ...) or
//         name_rows::want_refusal(c, row.refusal(path));
//     run.run();
//     return name_rows::outcome(row.past_a_bound(), c, before,
//                               name_rows::listing(files.path()), {the files it writes});
//   }

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "ui/ui_script.h"
#include "utilities/whole_files.h"

namespace name_rows {

namespace fs = std::filesystem;

// The characters the names are made of: 1-, 2-, 3- and 4-byte UTF-8.
struct Script {
  const char* what;
  std::string ch;
};
inline const std::vector<Script>& scripts() {
  static const std::vector<Script> s = {{"1-byte", "a"},
                                        {"2-byte", "\xC3\x85"},           // Å
                                        {"3-byte", "\xE6\xB8\xAC"},       // 測
                                        {"4-byte", "\xF0\x9F\x94\xAC"}};  // 🔬
  return s;
}

// A name of exactly `bytes` bytes ending in `ext`: as many 'a' as make the
// count exact, then `ch` repeated (so that its last character before the
// extension is a whole `ch`), then `ext`.
inline std::string name_of(std::size_t bytes, const std::string& ch, const std::string& ext) {
  const std::size_t body = bytes - ext.size();
  const std::size_t count = body / ch.size();
  return std::string(body - count * ch.size(), 'a') + [&] {
    std::string r;
    for (std::size_t k = 0; k < count; ++k) r += ch;
    return r;
  }() + ext;
}

// Where the characters of a UTF-8 text begin (and its end): the places a
// text is cut at by whole characters.
inline std::vector<std::size_t> boundaries(const std::string& s) {
  std::vector<std::size_t> b;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) b.push_back(i);
  return b;
}

// The text cut at every character boundary from `from` bytes on, short of
// its end: the names a cut to a field of any of those widths makes.
inline std::vector<std::string> cuts_of(const std::string& s, std::size_t from) {
  std::vector<std::string> r;
  for (std::size_t at : boundaries(s))
    if (at >= from && at < s.size()) r.push_back(s.substr(0, at));
  return r;
}

// A relative folder path of exactly `bytes` bytes: nested folders whose
// names are of varied lengths (49, 60, 100, 200 and 255 bytes in turn, of
// whole characters `ch` led by 'a's), the last taking what is left and
// never leaving a separator alone.
inline std::string folders_of(std::size_t bytes, const std::string& ch) {
  static const std::size_t lengths[] = {49, 60, 100, 200, 255};
  std::string path;
  for (std::size_t k = 0; path.size() < bytes; ++k) {
    const std::size_t separator = path.empty() ? 0 : 1;
    const std::size_t left = bytes - path.size() - separator;
    std::size_t n = std::min(lengths[k % std::size(lengths)], left);
    if (left - n == 1) --n;
    path += (separator ? "/" : "") + name_of(n, ch, "");
  }
  return path;
}

// A free-format data file of `points` points (2θ from 10° in steps of
// 0.5°), whose count tells which file was read.
inline const std::string& data_text(int points) {
  static std::map<int, std::string> made;
  std::string& t = made[points];
  if (!t.empty()) return t;
  t = "title\n10.0 0.5 " + std::to_string(10.0 + 0.5 * (points - 1)) + "\n";
  for (int i = 0; i < points; ++i) t.append(std::to_string(100 + i)).push_back(' ');
  t.push_back('\n');
  return t;
}

// The text of the file at `p` ("" when there is none). The reads, the
// writes and the listings go straight to the system, and a listing reads
// no file: a table lays and lists hundreds of thousands of files.
inline std::string read(const std::string& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string t;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    t.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return t;
}
inline std::string read(const fs::path& p) { return read(p.string()); }

// Writes `text` at `p`, making its folders; false where the system takes no
// such path (a name or a path past its bounds), which is then left out.
inline bool write(const std::string& p, const std::string& text) {
  const std::size_t slash = p.rfind('/');
  struct stat st {};
  if (slash != std::string::npos && slash > 0 &&
      (::stat(p.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    std::error_code ec;
    fs::create_directories(p.substr(0, slash), ec);
  }
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Dated long ago, so that any later write shows in a listing.
  const struct timespec long_ago[2] = {{1, 0}, {1, 0}};
  ok = ::futimens(fd, long_ago) == 0 && ok;
  return ::close(fd) == 0 && ok;
}
inline bool write(const fs::path& p, const std::string& text) { return write(p.string(), text); }

// True when something stands at `p` (a link is not followed); false too
// where the system takes no such path.
inline bool stands(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}
inline bool is_folder(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of a row's files, removed with everything in it at the end:
// under the user's temporary folder where TMPDIR names one; else in memory
// (/dev/shm) where the system has it, since a save flushes its folder to
// the disk, and with a folder of thousands of new neighbours that is a wait
// on the whole journal; else below /tmp.
class Folder {
 public:
  Folder() : path_(temp_folder::make_in_memory("tv-names")) {}
  ~Folder() {
    if (path_.empty()) return;
    // Each entry by its own path, the deepest first.
    ::nftw(
        path_.c_str(),
        [](const char* path, const struct stat*, int type, struct FTW*) {
          if (type == FTW_DP)
            ::rmdir(path);
          else
            ::unlink(path);
          return 0;
        },
        64, FTW_PHYS | FTW_DEPTH);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every file and folder below a folder, each with what tells a write to
// it: a file's inode, size and time of change, which a write of any text
// (the same text too) changes, as the files laid by `write` are dated long
// ago; a folder's inode. What a command may have written.
struct Entry {
  bool file = false;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec changed {};
  bool operator==(const Entry& o) const {
    return file == o.file && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};
using Listing = std::map<std::string, Entry>;
inline Listing listing(const fs::path& root) {
  static thread_local Listing* into = nullptr;
  Listing l;
  into = &l;
  ::nftw(
      root.c_str(),
      [](const char* path, const struct stat* st, int type, struct FTW* at) {
        if (at->level == 0) return 0;
        const bool file = type == FTW_F;
        into->emplace_hint(
            into->end(), path,
            Entry{file, st->st_ino, file ? st->st_size : 0, file ? st->st_mtim : timespec{}});
        return 0;
      },
      64, FTW_PHYS);
  into = nullptr;
  return l;
}

// The files and folders of `after` that are new or changed since `before`
// and that are none of `named` (those the row names); and those gone.
inline std::vector<std::string> others_written(const Listing& before, const Listing& after,
                                               const std::set<std::string>& named) {
  std::vector<std::string> r;
  for (const auto& [path, entry] : after) {
    const auto it = before.find(path);
    if ((it == before.end() || !(it->second == entry)) && !named.count(path)) r.push_back(path);
  }
  for (const auto& [path, entry] : before)
    if (!after.count(path) && !named.count(path)) r.push_back(path + " (removed)");
  return r;
}

// What a command did with a row.
struct Outcome {
  bool expected_refusal = false;    // the row passes a bound: a refusal is right
  bool kept = false;                // the name whole wherever it was stored, shown and written
  bool refused = false;             // refused before anything was read or written, with a
                                    // box that names the file and says why
  std::vector<std::string> others;  // files written besides those the row names
  std::string detail;               // what went otherwise, for the failure's text
};

// The rows a command takes, as a set of these.
enum Rows : unsigned {
  kNames = 1,       // names of 249 to 256 bytes in the files' folder
  kFolders = 2,     // a short name in folders of 251 to 1,000 bytes, and
                    // names that make each file's path as long as a path
                    // holds
  kRelative = 4,    // the folder rows (and those past a bound) also given
                    // relative to the current folder, the files' folder
  kPastABound = 8,  // a folder name of 256 bytes and a folder path longer
                    // than a path holds: refused
};

// What a row names.
enum class Kind {
  name,              // a name of `bytes` bytes of characters `ch`
  folder,            // a short name in nested folders of a path of `bytes` bytes
  folder_name_long,  // a short name below a folder whose name is 256 bytes
  path_long,         // a short name in nested folders of a path of `bytes` bytes,
                     // longer than a path holds
  path_at_bound,     // a name in nested folders that makes each file's whole path
                     // exactly as long as a path holds (path_bytes_max bytes)
};

// The whole path of the folder of a path_at_bound row, and so the bytes of
// each file's name in it: the folder, a separator and the name make
// path_bytes_max bytes, whatever the extension.
constexpr std::size_t kAtBoundFolder = whole_files::path_bytes_max - 100;
constexpr std::size_t kAtBoundName = whole_files::path_bytes_max - kAtBoundFolder - 1;

// The sentence that refuses `path` (the thing it names being `what`)
// because one name in it, `part`, is longer than a name holds: the last
// name of the path or a folder's. The sentence is the program's own.
inline std::string name_too_long(const std::string& path, const std::string& part, bool last,
                                 const std::string& what = "file") {
  return whole_files::long_name_refusal(
      {.path = path,
       .part = last ? whole_files::past::own_name : whole_files::past::folder_name,
       .name = part,
       .what = what});
}

// The sentence that refuses `path` for its length.
inline std::string path_too_long(const std::string& path, const std::string& what = "file") {
  return whole_files::long_name_refusal({.path = path, .what = what});
}

// The sentence that refuses `path` for a length past the refinement run's
// 256 bytes.
inline std::string run_too_long(const std::string& path, const std::string& what) {
  return whole_files::long_name_refusal({.path = path,
                                         .what = what,
                                         .program = "the refinement program",
                                         .taker = "the run",
                                         .max = 256});
}

// A count of bytes with its thousands marked.
inline std::string with_thousands(std::size_t n) {
  std::string d = std::to_string(n);
  for (std::size_t i = d.size(); i > 3; i -= 3) d.insert(i - 3, ",");
  return d;
}

// A row of the table.
struct Row {
  std::string what;
  Kind kind = Kind::name;
  std::size_t bytes = 0;  // of the name, or of the folder path (below the files'
                          // folder when `relative`, else whole)
  std::string ch;
  bool relative = false;  // given relative to the files' folder, the current one

  // The folder a row of 256 bytes of folder name puts its files below.
  static std::string long_folder() { return name_of(256, "\xE6\xB8\xAC", ""); }

  // The row's folder below `root` (the files' folder), made on the disk
  // where the system takes it.
  fs::path folder_in(const fs::path& root) const {
    const std::string rel = relative_folder(root);
    if (rel.empty()) return root;
    const fs::path dir = root / rel;
    std::error_code ec;
    if (!past_a_bound()) fs::create_directories(dir, ec);
    return dir;
  }
  // The row's file with the extension given: `bytes` long (whatever the
  // extension) for a name, as long as fills the whole path for a path at
  // the bound, else a short name.
  std::string file(const std::string& ext) const {
    if (kind == Kind::path_at_bound) return name_of(kAtBoundName, ch, ext);
    return kind == Kind::name ? name_of(bytes, ch, ext) : "scan" + ext;
  }
  // The file `name` in the row's folder as the user gives it: relative to
  // the files' folder `root` or whole.
  std::string given(const fs::path& root, const std::string& name) const {
    const std::string rel = relative_folder(root);
    const std::string in = rel.empty() ? name : rel + "/" + name;
    return relative ? in : (root / in).string();
  }
  // The row's folder as the user gives it.
  std::string given_folder(const fs::path& root) const {
    const std::string rel = relative_folder(root);
    return relative ? rel : rel.empty() ? root.string() : (root / rel).string();
  }
  // The row's file of that extension as given.
  std::string given_file(const fs::path& root, const std::string& ext) const {
    return given(root, file(ext));
  }
  // A name or a path longer than the system takes: no file can have it.
  bool past_a_bound() const {
    return kind == Kind::folder_name_long || kind == Kind::path_long ||
           (kind == Kind::name && bytes > whole_files::name_bytes_max);
  }
  // The sentence of the box that refuses `path` (as given: a path of the
  // row, of a file or of its folder) for the bound the row passes.
  std::string refusal(const std::string& path, const std::string& thing = "file") const {
    switch (kind) {
      case Kind::name:
        return name_too_long(path, path.substr(path.rfind('/') + 1), true, thing);
      case Kind::folder_name_long:
        return name_too_long(path, long_folder(), path.ends_with(long_folder()), thing);
      case Kind::path_long:
        return path_too_long(path, thing);
      case Kind::folder:
      case Kind::path_at_bound:
        break;
    }
    return {};
  }

 private:
  // The row's folder relative to `root` ("" for the files' folder itself).
  std::string relative_folder(const fs::path& root) const {
    switch (kind) {
      case Kind::name:
        return {};
      case Kind::folder_name_long:
        return "short/" + long_folder();
      case Kind::path_at_bound:
        return folders_of(kAtBoundFolder - root.string().size() - 1, ch);
      case Kind::folder:
      case Kind::path_long:
        break;
    }
    return folders_of(relative ? bytes : bytes - root.string().size() - 1, ch);
  }
};

// The folders of the rows: their paths' bytes and the characters of their
// names (an index into scripts()): 251, 256, 304, 500 and 1,000 bytes of 1-
// and 3-byte characters, 270 bytes of 2-byte, 309 of 3-byte and 500 of
// 4-byte characters.
struct Depth {
  std::size_t bytes;
  std::size_t script;
};
inline const std::vector<Depth>& depths() {
  static const std::vector<Depth> d = {{251, 0}, {251, 2},  {256, 0}, {256, 2}, {270, 1},
                                       {304, 0}, {304, 2},  {309, 2}, {500, 0}, {500, 2},
                                       {500, 3}, {1000, 0}, {1000, 2}};
  return d;
}

// The rows of the set `rows`: every name length from 249 to 256 bytes in
// each script; the folders of depths() and (given whole) the folder whose
// files' paths are 4,095 bytes; a folder name of 256 bytes, and a folder of
// 4,100 bytes.
inline std::vector<Row> rows(unsigned rows) {
  std::vector<Row> r;
  if (rows & kNames)
    for (const Script& sc : scripts())
      for (std::size_t bytes = 249; bytes <= 256; ++bytes)
        r.push_back({std::to_string(bytes) + " bytes of " + sc.what + " characters", Kind::name,
                     bytes, sc.ch});
  for (const bool relative : {false, true}) {
    if (relative && !(rows & kRelative)) break;
    const std::string given = relative ? ", given relative to the current folder" : "";
    if (rows & kFolders)
      for (const Depth& d : depths()) {
        const Script& sc = scripts()[d.script];
        r.push_back({"a folder of " + std::to_string(d.bytes) + " bytes of " + sc.what +
                         " characters" + given,
                     Kind::folder, d.bytes, sc.ch, relative});
      }
    if ((rows & kFolders) && !relative)
      r.push_back(
          {"a folder of 3,995 bytes, each file's name in it making its path 4,095 bytes "
           "(as many as a path holds)",
           Kind::path_at_bound, kAtBoundFolder, "d"});
    if (rows & kPastABound) {
      r.push_back({"a folder name of 256 bytes" + given, Kind::folder_name_long, 0, "", relative});
      r.push_back({"a folder of 4,100 bytes" + given, Kind::path_long, 4100, "d", relative});
    }
  }
  return r;
}

// The count of points of the data file a row names; its neighbours hold
// others.
constexpr int kPoints = 100;

// Lays beside `path` a file at every cut of it inside the files' folder
// `root` (never above it), each holding `text(n)` for its own n (counting
// from kPoints + 1): a cut inside the file's own name is a file beside it,
// a cut inside a folder's name a folder beside that one, holding a file of
// the same name; and at each cut, the cut with the file's extension added
// (the name a cut makes where the extension is given to a name without
// it, with `with_extension`). A neighbour is laid only in a folder that
// stands or beside one that does, never over a file already there.
inline void lay_neighbours(const std::string& path, const fs::path& root,
                           const std::function<std::string(int)>& text,
                           bool with_extension = false) {
  const std::size_t from = root.string().size() + 2;
  const std::size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash), name = path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  int n = kPoints;
  auto lay = [&](const std::string& p, const std::string& in) {
    if (p != path && is_folder(in) && !stands(p)) write(p, text(++n));
  };
  for (const std::string& cut : cuts_of(path, from)) {
    const std::string up = cut.substr(0, cut.rfind('/'));
    if (cut.size() > dir.size())
      lay(cut, dir);  // inside the file's own name: beside it
    else if (cut.back() != '/' && path[cut.size()] != '/')
      lay(cut + "/" + name, up);  // inside a folder's name: in a folder beside it
    if (with_extension && !ext.empty() && !cut.ends_with(ext)) lay(cut + ext, up);
  }
}

// The data file of kPoints points at `path`, and its neighbours.
inline void lay_data(const std::string& path, const fs::path& root) {
  write(path, data_text(kPoints));
  lay_neighbours(path, root, [](int n) { return data_text(n); });
}

// The checks of one row: what failed, for the row's line in the table.
struct Checks {
  std::vector<std::string> failed;
  void want(bool ok, const std::string& what) {
    if (!ok) failed.push_back(what);
  }
  std::string text() const {
    std::string r;
    for (const auto& f : failed) r += "\n    " + f;
    return r;
  }
};

// True when a box of the run titled "Error Message", from the `from`th on,
// holds `sentence` (a refusal, which names the file whole and says why).
inline bool refusal_shown(const std::string& sentence, std::size_t from = 0) {
  const auto& boxes = ui_script::boxes();
  for (std::size_t k = from; k < boxes.size(); ++k)
    if (boxes[k].title == "Error Message" && boxes[k].text.find(sentence) != std::string::npos)
      return true;
  return false;
}

// The boxes of the run from the `from`th on, as one text, for a failure's
// text; by default those after the two of the start sequence (no suite
// folder, no settings file).
inline std::string later_boxes(std::size_t from = 2) {
  std::string r;
  const auto& b = ui_script::boxes();
  for (std::size_t k = from; k < b.size(); ++k) r += b[k].title + ": " + b[k].text + "\n";
  return r;
}

// A refusal shown (by the boxes from the `from`th on): a box that holds
// `sentence`, the refusal a row expects (Row::refusal).
inline void want_refusal(Checks& c, const std::string& sentence, std::size_t from = 0) {
  c.want(!sentence.empty(), "the row passes no bound");
  c.want(refusal_shown(sentence, from),
         "no box says \"" + sentence + "\"; boxes:\n" + later_boxes(0));
}

// The outcome from the checks and the listings: the row kept whole, or
// refused (`refusal`: a refusal is right), when every check held and no
// file was written but the `named` ones.
inline Outcome outcome(bool refusal, const Checks& c, const Listing& before, const Listing& after,
                       const std::set<std::string>& named) {
  Outcome o;
  o.expected_refusal = refusal;
  o.others = others_written(before, after, named);
  const bool clean = c.failed.empty() && o.others.empty();
  (refusal ? o.refused : o.kept) = clean;
  o.detail = c.text();
  for (const auto& f : o.others) o.detail += "\n    written: " + f;
  return o;
}

// A command of the table: its name, the family of commands it belongs to
// (for the figures), its runner, its rows, and what is made once before
// its rows run (when the runner does not start the program itself).
using Runner = std::function<Outcome(const Row&)>;
struct Command {
  std::string name;
  std::string family;
  Runner run;
  unsigned rows = kNames | kFolders;
  std::function<void()> before = {};
};

// The table's figures.
struct Tally {
  int tried = 0, kept = 0, refused = 0, others = 0;
  void add(const Outcome& o) {
    ++tried;
    kept += o.kept ? 1 : 0;
    refused += o.refused ? 1 : 0;
    others += static_cast<int>(o.others.size());
  }
  void add(const Tally& t) {
    tried += t.tried;
    kept += t.kept;
    refused += t.refused;
    others += t.others;
  }
  std::string text() const {
    return "names tried " + with_thousands(static_cast<std::size_t>(tried)) + ", kept whole " +
           with_thousands(static_cast<std::size_t>(kept)) + ", refused with a reason " +
           with_thousands(static_cast<std::size_t>(refused)) + ", other files written " +
           std::to_string(others);
  }
};

}  // namespace name_rows
