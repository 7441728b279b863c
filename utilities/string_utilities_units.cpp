// File units: the registry of connected files, and the lines of a file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "utilities/string_utilities.h"

namespace string_utilities {

namespace {

struct connected_file {
  std::string path;
  unit_access access = unit_access::read;
  std::FILE* out = nullptr;  // write and append
  bool standard = false;     // a standard stream: never closed by us
  std::string data;          // read: the whole file
  std::size_t pos = 0;
  std::string scratch;  // standard input's last line
};

std::map<int, connected_file>& units() {
  static std::map<int, connected_file> table = [] {
    std::map<int, connected_file> t;
    t[0] = connected_file{"", unit_access::write, stderr, true, {}, 0, {}};
    t[5] = connected_file{"", unit_access::read, nullptr, true, {}, 0, {}};
    t[6] = connected_file{"", unit_access::write, stdout, true, {}, 0, {}};
    return t;
  }();
  return table;
}

connected_file* find(int unit) {
  auto& t = units();
  auto it = t.find(unit);
  return it == t.end() ? nullptr : &it->second;
}

bool read_whole(const std::string& path, std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  data.clear();
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  // A UTF-8 byte-order mark is no part of the first line.
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
  return ok;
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

// Counts records: a last line without a line end counts too.
int count_records(std::string_view data) {
  fortran_io::text_lines lines(data);
  std::string_view l;
  int n = 0;
  while (lines.next(l)) ++n;
  return n;
}

}  // namespace

void get_logunit(int& unit) {
  for (int u = 1; u <= 499; ++u) {
    if (!find(u)) {
      unit = u;
      return;
    }
  }
  unit = -1;
}

bool open_unit(int unit, const std::string& path, unit_access access) {
  if (unit < 0 || find(unit)) return false;
  connected_file f;
  f.path = path;
  f.access = access;
  if (access == unit_access::read) {
    if (!file_exists(path) || !read_whole(path, f.data)) return false;
  } else {
    f.out = std::fopen(path.c_str(), access == unit_access::write ? "wb" : "ab");
    if (!f.out) return false;
  }
  units()[unit] = std::move(f);
  return true;
}

bool close_unit(int unit) {
  auto& t = units();
  auto it = t.find(unit);
  if (it == t.end()) return false;
  bool ok = true;
  if (it->second.standard) {
    if (it->second.out) ok = std::fflush(it->second.out) == 0;
  } else if (it->second.out) {
    ok = std::fclose(it->second.out) == 0;
  }
  t.erase(it);
  return ok;
}

bool unit_connected(int unit) { return find(unit) != nullptr; }

int unit_of_file(const std::string& path) {
  const auto want = canonical_or_same(path);
  for (auto& [u, f] : units()) {
    if (f.standard) continue;
    if (f.path == path || canonical_or_same(f.path) == want) return u;
  }
  return -1;
}

int read_record(int unit, std::string_view& line) {
  connected_file* f = find(unit);
  if (!f || f->access != unit_access::read) return 1;
  if (f->standard) {  // standard input, line by line
    f->scratch.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
      any = true;
      if (c == '\n') break;
      f->scratch += static_cast<char>(c);
    }
    if (!any) return -1;
    if (!f->scratch.empty() && f->scratch.back() == '\r') f->scratch.pop_back();
    line = f->scratch;
    return 0;
  }
  if (f->pos >= f->data.size()) return -1;
  fortran_io::text_lines rest(std::string_view(f->data).substr(f->pos));
  rest.next(line);
  f->pos = f->data.size() - rest.rest().size();
  return 0;
}

int read_record(int unit, std::string& line) {
  std::string_view v;
  int s = read_record(unit, v);
  if (s == 0) line.assign(v);
  return s;
}

bool write_record(int unit, std::string_view line) {
  connected_file* f = find(unit);
  if (!f || !f->out) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f->out) == line.size();
  ok = std::fputc('\n', f->out) != EOF && ok;
  return ok;
}

void rewind_unit(int unit) {
  connected_file* f = find(unit);
  if (!f || f->standard) return;
  if (f->access == unit_access::read)
    f->pos = 0;
  else if (f->out)
    std::fflush(f->out);
}

// ------------------------------------------------------------ lines of a file

void number_lines(const std::string& filename, int& n) {
  n = 0;
  if (!file_exists(filename)) return;
  const int u = unit_of_file(filename);
  connected_file* f = u >= 0 ? find(u) : nullptr;
  if (f && f->access == unit_access::read) {
    n = count_records(f->data);
    f->pos = 0;  // rewound, as it is left
    return;
  }
  if (f && f->out) std::fflush(f->out);
  std::string data;
  if (read_whole(filename, data)) n = count_records(data);
}

void reading_lines(const std::string& filename, int nlines, std::span<std::string> lines,
                   int line_length) {
  init_err_string();
  if (!file_exists(filename)) {
    err_string = true;
    err_string_mess = "Not exist the file";
    return;
  }
  const int u = unit_of_file(filename);
  connected_file* f = u >= 0 ? find(u) : nullptr;
  std::string own;
  std::string_view data;
  if (f && f->access == unit_access::read) {
    data = f->data;
    f->pos = 0;
  } else {
    if (f && f->out) std::fflush(f->out);
    if (!read_whole(filename, own)) {
      err_string = true;
      err_string_mess = "Not exist the file";
      return;
    }
    data = own;
  }
  fortran_io::text_lines src(data);
  const std::size_t n = std::min<std::size_t>(nlines < 0 ? 0 : nlines, lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view l;
    if (!src.next(l)) l = {};
    lines[i].assign(l);
    if (line_length >= 0) lines[i].resize(static_cast<std::size_t>(line_length), ' ');
  }
}

}  // namespace string_utilities
