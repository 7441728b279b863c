#pragma once
// Names at the bounds of a name and folders deeper than a field, for the
// table of long names through the commands (tests/app/test_names_whole.cpp):
// the rows (names of 249 to 256 bytes of 1- to 4-byte characters, folders of
// 251 to 1,000 bytes), how a name of so many bytes is made, the neighbours
// to lay beside a file (a file at every cut of its name and of its folder,
// holding another count of points or another text, so that a cut shows),
// the listing of a folder before and after a command, what a command did
// with a row, and the tally.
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
//     ... the script: c.want(kept whole ...) or name_rows::want_refusal(c, path);
//     run.run();
//     return name_rows::outcome(row.past_a_bound(), c, before,
//                               name_rows::listing(files.path()), {the files it writes});
//   }

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// Nested folders below `root` making a folder path of exactly `bytes`
// bytes, their names of varied lengths (49, 60, 100, 200 and 255 bytes in
// turn, of whole characters `ch` and 'd's), made on the disk.
inline fs::path folder_of(const fs::path& root, std::size_t bytes, const std::string& ch) {
  static const std::size_t lengths[] = {49, 60, 100, 200, 255};
  std::string path = root.string();
  for (std::size_t k = 0; path.size() < bytes; ++k) {
    // The bytes left for this folder's name and those after it (each after
    // a separator); the last folder takes what is left, and never leaves a
    // separator alone.
    const std::size_t left = bytes - path.size() - 1;
    std::size_t n = std::min(lengths[k % std::size(lengths)], left);
    if (left - n == 1) --n;
    path += "/" + name_of(n, ch, "");
  }
  fs::create_directories(path);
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

inline std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string t(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(t.data(), static_cast<std::streamsize>(t.size()));
  return t;
}

inline void write(const fs::path& p, const std::string& text) {
  std::error_code ec;
  if (!fs::is_directory(p.parent_path(), ec)) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The folder of a row's files, removed with everything in it at the end:
// in memory (/dev/shm) where the system has it, since a save flushes its
// folder to the disk, and with a folder of thousands of new neighbours that
// is a wait on the whole journal; else below /tmp. Its path is as long as
// the program runs' own folders (/tmp/tessivar-run-XXXXXX).
class Folder {
 public:
  Folder() {
    std::error_code ec;
    const bool shm = fs::is_directory("/dev/shm", ec);
    std::string tmpl = std::string(shm ? "/dev/shm/tv-names-XXXXXX" : "/tmp/tv-names-XXXXXX");
    if (!mkdtemp(tmpl.data())) tmpl.clear();
    path_ = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every file below a folder with its text, and every folder: what a
// command may have written.
using Listing = std::map<std::string, std::string>;
inline Listing listing(const fs::path& root) {
  Listing l;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path& p = it->path();
    l[p.string()] = it->is_directory() ? std::string("<folder>") : read(p);
  }
  return l;
}

// The files and folders of `after` that are new or changed since `before`
// and that are none of `named` (those the row names); and those gone.
inline std::vector<std::string> others_written(const Listing& before, const Listing& after,
                                               const std::set<std::string>& named) {
  std::vector<std::string> r;
  for (const auto& [path, text] : after) {
    const auto it = before.find(path);
    if ((it == before.end() || it->second != text) && !named.count(path)) r.push_back(path);
  }
  for (const auto& [path, text] : before)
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

// A row of the table: a name of `name_bytes` bytes of characters `ch` in
// the files' folder, or (name_bytes 0) a short name in nested folders
// making a folder path of `folder_bytes` bytes.
struct Row {
  std::string what;
  std::size_t name_bytes = 0;
  std::string ch;
  std::size_t folder_bytes = 0;

  // The row's folder below `root` (the files' folder), made on the disk.
  fs::path folder_in(const fs::path& root) const {
    return folder_bytes == 0 ? root : folder_of(root, folder_bytes, ch);
  }
  // The row's file with the extension given: `name_bytes` long (whatever
  // the extension), or a short name in a deep folder.
  std::string file(const std::string& ext) const {
    return name_bytes == 0 ? "scan" + ext : name_of(name_bytes, ch, ext);
  }
  // A name longer than a folder holds: no file can have it.
  bool past_a_bound() const { return name_bytes > whole_files::name_bytes_max; }
};

// The rows: every name length from 249 to 256 bytes in each script, and
// (with `folders`) folders of 251, 270, 309, 500 and 1,000 bytes.
inline std::vector<Row> rows(bool names, bool folders) {
  std::vector<Row> r;
  if (names)
    for (const Script& sc : scripts())
      for (std::size_t bytes = 249; bytes <= 256; ++bytes)
        r.push_back({std::to_string(bytes) + " bytes of " + sc.what + " characters", bytes, sc.ch});
  if (folders) {
    const std::size_t depths[] = {251, 270, 309, 500, 1000};
    for (std::size_t k = 0; k < std::size(depths); ++k) {
      const Script& sc = scripts()[k % scripts().size()];
      r.push_back(
          {"a folder of " + std::to_string(depths[k]) + " bytes of " + sc.what + " characters", 0,
           sc.ch, depths[k]});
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
// the same name.
inline void lay_neighbours(const std::string& path, const fs::path& root,
                           const std::function<std::string(int)>& text) {
  const std::size_t from = root.string().size() + 2;
  const std::size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash), name = path.substr(slash + 1);
  int n = kPoints;
  for (const std::string& cut : cuts_of(path, from)) {
    if (cut.size() <= dir.size()) continue;  // inside the folder: below
    if (cut.back() == '/') continue;
    write(cut, text(++n));
  }
  for (const std::string& cut : cuts_of(dir, from)) {
    std::error_code ec;
    if (cut.back() == '/' || fs::is_directory(cut, ec)) continue;
    write(fs::path(cut) / name, text(++n));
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
// names `path` whole and says why it is refused (`why`: a sentence of the
// refusal).
inline bool refusal_shown(const std::string& path, const std::string& why, std::size_t from = 0) {
  const auto& boxes = ui_script::boxes();
  for (std::size_t k = from; k < boxes.size(); ++k)
    if (boxes[k].title == "Error Message" && boxes[k].text.find(path) != std::string::npos &&
        boxes[k].text.find(why) != std::string::npos)
      return true;
  return false;
}

// The boxes of the last run after the two of the start sequence (no suite
// folder, no settings file), as one text, for a failure's text.
inline std::string later_boxes() {
  std::string r;
  const auto& b = ui_script::boxes();
  for (std::size_t k = 2; k < b.size(); ++k) r += b[k].title + ": " + b[k].text + "\n";
  return r;
}

// A refusal of `path` shown (by the boxes from the `from`th on): a box that
// names it whole with the sentence of the bound it passes
// (whole_files::name_refusal).
inline void want_refusal(Checks& c, const std::string& path, const std::string& what = "file",
                         std::size_t from = 0) {
  const std::string why = whole_files::name_refusal(path, what);
  c.want(!why.empty(), "the name passes no bound: " + path);
  c.want(refusal_shown(path, why, from),
         "no refusal naming " + path + "; boxes:\n" + later_boxes());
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

// A command of the table: its name, its runner and its rows.
using Runner = std::function<Outcome(const Row&)>;
struct Command {
  const char* name;
  Runner run;
  bool names = true;    // rows of long names
  bool folders = true;  // rows of deep folders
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
  std::string text() const {
    return "names tried " + std::to_string(tried) + ", kept whole " + std::to_string(kept) +
           ", refused with a reason " + std::to_string(refused) + ", other files written " +
           std::to_string(others);
  }
};

}  // namespace name_rows
