#!/usr/bin/env python3
"""The name-cut check fails on every form of a file or folder name cut to a
width in product code.

Plants each cut alone beside the few files of the tree it needs and
requires the check to fail naming the planted line, then plants every cut
and every text that cuts no name at once in a copy of the product folders,
which passes before and after: each cut found at its line, nothing found
anywhere else. The cuts: each cut of the text model (cut, cut_length,
cut_padded, field; qualified or not, spread over lines) and a product
function built on one (the patterns' record, and one planted) given a name,
a folder, a path, a recent-files entry or a message that names a file, or
assigned to a variable that holds a name (also by a declaration's
initialiser); a string's substr, resize and erase (of a width, to its end,
from its start moved on by a width) and a string view's remove_suffix on a
name, or a substr of another text assigned to a name, with a number, a
width constant, a sizeof or a bound; a string's, a string view's or a
path's constructor and a string's assign of a text and a width (from,
count, or a pointer and a count) or of a range whose end is its start moved
on by a width (+, std::next), braced or not, spread over lines, in the
declaration of a variable, through a temporary, on a name or assigned to
one; a head of a name copied into a buffer (copy_n, copy, strncpy, memcpy,
a string's copy) or of a text into a buffer that holds a name or becomes
one later; a print that cuts a name by a precision (%.200s, %.*s, {:.200},
{:.{}}) or to its buffer's width (snprintf, format_to_n); a view of a
name's head (views::take, views::counted); a head passed to a function of
the tree whose parameter takes a name; a cut nested inside a title's.
What cuts no name must pass: a title (which may quote a name), a text that
names no file, a name's stem or folder taken at a position found in it, a
string of blanks, of a whole range or a copy declared as a name, the
declaration of a cut, a member of another kind called cut, a function of
its own named as a cut of the text model and what is built on it, a
precision that is the name's own size, a number printed of a name or into
a buffer called name, a format's width, a list of names kept to a count,
bytes of a file copied into a record, a head that goes to a title, words
in comments and strings.
Usage: name_cuts_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import FewFiles, Plants

root = pathlib.Path(sys.argv[1]).resolve()

# (file, planted text, line of the cut within the plant)
FAILING = [
    ("profiles/planted.cpp", "void f(typeadd& add, const std::string& name) {\n"
     "  add.FileName = text_model::cut(name, 250);\n}", 2),
    ("profiles/planted.cpp", "void f(typeadd& add, const std::string& dir) {\n"
     "  add.DirName = ::text_model::cut(dir, 250);\n}", 2),
    ("app/planted.cpp", "void f() { g::WorkDir = text_model::cut(g::WorkDir, 250); }", 1),
    ("app/planted.cpp", "std::string f() {\n"
     "  return text_model::cut(string_utilities::rtrim(g::StartDir) +\n"
     "                        g::PathSep + g::RecentFileName,\n                200);\n}", 2),
    ("app/planted.cpp", "void f(int k) { open_recent(text_model::cut(g::RecentFiles[k], 200)); }",
     1),
    ("state/planted.cpp", "void f(const char* env) { g::SuiteDir = text_model::cut(env, 512); }", 1),
    ("operations/planted.cpp", "void f(const std::string& base) {\n"
     "  g::PcrFile = text_model::cut(base + \".pcr\", 512);\n}", 2),
    ("operations/planted.cpp",
     "void f() { std::string chosen = text_model::cut(g::DataFile, 256); }", 1),
    ("patterns/planted.cpp", "void f(typebas& pat, const std::string& name) {\n"
     "  pat.file_name = cut(name, 512);\n}", 2),
    ("patterns/planted.cpp", "void f(const std::string& path) {\n"
     "  set_error(text_model::cut(\" Error opening the file: \" + path, mess_len));\n}", 2),
    ("utilities/planted.cpp",
     "std::size_t f(std::string_view path) { return text_model::cut_length(path, 132); }", 1),
    ("profiles/planted.cpp", "std::string f(const std::string& file_name) {\n"
     "  return text_model::cut_padded(file_name, 250);\n}", 2),
    ("profiles/planted.cpp",
     "std::string f(const std::string& path) { return text_model::field(path, 1, 250); }", 1),
    ("profiles/planted.cpp", "void f(std::string_view line) {\n"
     "  g::DataFile = text_model::field(line, 11, 90);\n}", 2),
    ("patterns/planted.cpp",
     "std::string_view f(std::string_view path) { return detail::record(path, 132); }", 1),
    ("plot/planted.cpp", "std::string_view head(std::string_view line, std::size_t n) {\n"
     "  return line.substr(0, text_model::cut_length(line, n));\n}\n"
     "void f(const std::string& path) { auto h = head(path, 250); }", 4),
    ("profiles/planted.cpp", "std::string f(const typeadd& a) { return a.FileName.substr(0, 250); }",
     1),
    ("app/planted.cpp", "void f(const std::string& n) { g::RecentFiles[0] = n.substr(0, 200); }",
     1),
    ("profiles/planted.cpp", "void f(std::string_view line) {\n"
     "  const std::string path(line.substr(0, kFieldLength));\n}", 2),
    ("profiles/planted.cpp", "void f(std::string_view line) {\n"
     "  std::string folder{line.substr(0, 200)};\n}", 2),
    ("profiles/planted.cpp", "void f(std::string& path) { path.resize(kFieldLength); }", 1),
    ("profiles/planted.cpp", "void f(std::string& folder) { folder.resize(200, ' '); }", 1),
    ("plot/planted.cpp", "void f(std::string& path) { path = path.substr(0, MaxPath); }", 1),
    ("app/planted.cpp", "bool f(bool ok, const std::string& name) {\n"
     "  return ok && text_model::cut(name, 20) == \"x\";\n}", 2),
    ("profiles/planted.cpp", "void f(std::string& name) { name.erase(name_bytes_max); }", 1),
    ("profiles/planted.cpp", "void f(std::string_view path) {\n"
     "  auto head = path\n      .substr(0, 180);\n}", 3),
    ("profiles/planted.cpp", "std::string f(const std::string& name) {\n"
     "  return std::string(name, 0, 250);\n}", 2),
    ("app/planted.cpp", "void f(const std::string& n) { g::DataFile = std::string(n, 0, 200); }",
     1),
    ("app/planted.cpp",
     "void f(const std::string& n) { g::DataFile = std::string(n.data(), 200); }", 1),
    ("profiles/planted.cpp", "void f(typeadd& a, const std::string& n) {\n"
     "  a.FileName = std::string{n, 0, kFieldLength};\n}", 2),
    ("profiles/planted.cpp", "void f(std::string_view n) {\n"
     "  g::WorkDir =\n      std::string{n.data(),\n                  200};\n}", 3),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n"
     "  const std::string folder(n, 0, 200);\n}", 2),
    ("profiles/planted.cpp", "void f(std::string_view n) {\n"
     "  std::string path{n.data(), MaxPath};\n}", 2),
    ("profiles/planted.cpp",
     "std::string f(const std::string& path) { return std::string(path.data(), 250); }", 1),
    # A string's, a string view's or a path's range of a head.
    ("app/planted.cpp", "void f(const std::string& n) {\n"
     "  g::DataFile = std::string(n.begin(), n.begin() + 200);\n}", 2),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n"
     "  std::string path(n.cbegin(), std::next(n.cbegin(), kFieldLength));\n}", 2),
    ("profiles/planted.cpp",
     "void f(std::string_view n) { g::WorkDir = std::string{n.data(), n.data() + 200}; }", 1),
    ("profiles/planted.cpp", "std::string f(const std::string& path) {\n"
     "  return std::string(path.begin(), path.begin() + MaxPath - 1);\n}", 2),
    ("profiles/planted.cpp", "void f(typeadd& a, const char* first) {\n"
     "  a.FileName = std::string(first, std::ranges::next(first, 250));\n}", 2),
    ("utilities/planted.cpp", "void f(const std::string& n) {\n"
     "  const auto at = std::filesystem::path(n.begin(), n.begin() + 200);\n}", 2),
    # A string view of a head.
    ("profiles/planted.cpp",
     "void f(const std::string& n) { std::string_view path(n.data(), 200); }", 1),
    ("app/planted.cpp",
     "void f(const std::string& n) { g::DataFile = std::string_view(n).substr(0, 200); }", 1),
    ("app/planted.cpp",
     "void f(const std::string& n) { g::DataFile = std::string_view{n}.substr(0, 200); }", 1),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n"
     "  const std::string folder(std::string_view{n}.substr(0, 200));\n}", 2),
    ("profiles/planted.cpp", "std::string_view f(const std::string& name) {\n"
     "  return std::string_view(name.data(), 250);\n}", 2),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n"
     "  std::string_view dir{n.data(), std::min(n.size(), kFieldLength)};\n}", 2),
    ("app/planted.cpp", "void f(std::string_view line) {\n"
     "  g::DataFile = std::string(std::string_view(line).substr(0, 200));\n}", 2),
    # A string's assign of a head, and a head assigned by it.
    ("app/planted.cpp", "void f(const std::string& n) { g::DataFile.assign(n, 0, 200); }", 1),
    ("profiles/planted.cpp",
     "void f(typeadd& a, const std::string& n) { a.FileName.assign(n.data(), 200); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string& path, const char* first) { path.assign(first, first + 200); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string& out, const std::string& name) { out.assign(name, 0, 250); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string& path, std::string_view line) { path.assign(line.substr(0, 200)); }", 1),
    # A string's own cuts by its end, a bound or a sizeof.
    ("profiles/planted.cpp", "void f(std::string& path) {\n"
     "  path.resize(std::min<std::size_t>(path.size(), 200));\n}", 2),
    ("profiles/planted.cpp",
     "void f(std::string& name) { name.erase(200, std::string::npos); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string& dir) { dir.erase(dir.begin() + kFieldLength, dir.end()); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string_view& path) { path.remove_suffix(path.size() - 200); }", 1),
    ("profiles/planted.cpp",
     "void f(std::string& path) { path = path.substr(0, sizeof(g::Buffer) - 1); }", 1),
    # A head copied into a buffer that holds a name or becomes one.
    ("profiles/planted.cpp", "void f(const std::string& name) {\n"
     "  char buf[256];\n  std::copy_n(name.begin(), 255, buf);\n}", 3),
    ("app/planted.cpp", "void f(const std::string& n) {\n  char buf[256] = {};\n"
     "  std::copy_n(n.data(), std::min(n.size(), sizeof buf - 1), buf);\n"
     "  g::DataFile = buf;\n}", 3),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n  std::array<char, 200> buf{};\n"
     "  std::copy(n.begin(), n.begin() + 199, buf.begin());\n"
     "  const std::string path(buf.data());\n}", 3),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n  char path[256];\n"
     "  std::strncpy(path, n.c_str(), sizeof path - 1);\n}", 3),
    ("app/planted.cpp", "void f(const std::string& n) {\n  char b[200];\n"
     "  std::memcpy(b, n.data(), 199);\n  g::WorkDir.assign(b);\n}", 3),
    ("profiles/planted.cpp",
     "void f(const std::string& path, char* out) { std::memcpy(out, path.c_str(), 200); }", 1),
    ("profiles/planted.cpp",
     "void f(const std::string& name, char* out) { name.copy(out, 250); }", 1),
    ("app/planted.cpp",
     "void f(int k, char* out) { std::copy_n(g::RecentFiles[k].data(), 200, out); }", 1),
    ("app/planted.cpp", "void f(const std::string& n) {\n  char buf[200];\n"
     "  n.copy(buf, sizeof buf);\n  g::DataFile = std::string(buf);\n}", 3),
    # A print that cuts a name: by a precision, or to its buffer's width.
    ("profiles/planted.cpp", "void f(const std::string& name, char* out) {\n"
     "  std::snprintf(out, 256, \"%s\", name.c_str());\n}", 2),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n  char path[256];\n"
     "  std::snprintf(path, sizeof path, \"%s/%s\", g::WorkDir.c_str(), n.c_str());\n}", 3),
    ("profiles/planted.cpp", "void f(const std::string& name, char* out, std::size_t size) {\n"
     "  std::snprintf(out, size, \"%d: %.200s\", 7, name.c_str());\n}", 2),
    ("state/planted.cpp", "void f(const std::string& path) {\n"
     "  std::fprintf(stderr, \"cannot open %.*s\\n\", 80, path.c_str());\n}", 2),
    ("app/planted.cpp", "void f(const std::string& n) {\n  char buf[300];\n"
     "  snprintf(buf, sizeof buf, \"%.200s\", n.c_str());\n  g::DataFile = buf;\n}", 3),
    ("profiles/planted.cpp",
     "std::string f(const std::string& path) { return std::format(\"{:.200}\", path); }", 1),
    ("profiles/planted.cpp", "std::string f(const std::string& name) {\n"
     "  return std::format(\"{0}: {1:>{3}.{2}}\", 7, name, kFieldLength, 9);\n}", 2),
    ("app/planted.cpp", "void f(const std::string& n, char* out) {\n"
     "  std::format_to_n(out, 200, \"{}\", n);\n  g::DataFile = out;\n}", 2),
    # A view of a name's head.
    ("profiles/planted.cpp",
     "void f(const std::string& path) { auto head = path | std::views::take(200); }", 1),
    ("profiles/planted.cpp",
     "void f(const std::string& name) { auto head = std::views::take(name, kFieldLength); }", 1),
    ("profiles/planted.cpp",
     "void f(const std::string& path) { auto head = std::views::counted(path.begin(), 200); }", 1),
    # A head passed where the function of the tree takes a name.
    ("profiles/planted.cpp", "void open_data(const std::string& path);\n"
     "void f(const std::string& n) { open_data(std::string(n.begin(), n.begin() + 200)); }", 2),
    ("profiles/planted.cpp", "bool load(std::string_view line, std::string_view file_name);\n"
     "void f(std::string_view line) {\n  load(line, line.substr(0, 200));\n}", 3),
    ("profiles/planted.cpp", "void open_at(int k, const std::filesystem::path& at);\n"
     "void f(std::string_view line) { open_at(1, text_model::cut(line, 200)); }", 2),
    ("operations/planted.cpp", "void f(typebas& b, const typeadd& a) {\n"
     "  b.title = text_model::cut(\"Smoothing of \" + text_model::cut(a.FileName, 59), 80);\n}", 2),
    ("ui/planted.cpp", "std::string f(const std::string& name) { return text_model::cut(name, 250); }",
     1),
    ("plot/planted.cpp", "std::string f(const std::string& name) {\n"
     "  return text_model::\n      cut(name, 250);\n}", 3),
]
PASSING = [
    ("operations/planted.cpp", "void f(typebas& b, const typeadd& a) {\n"
     "  b.title = text_model::cut(\"Copy of \" + string_utilities::rtrim(a.FileName), 80);\n}"),
    ("profiles/planted.cpp", "void f(typebas& bas, const std::string& name) {\n"
     "  bas.title = text_model::cut(\"Detector No. 1 of \" + name, 80);\n}"),
    ("app/planted.cpp", "void f(Preferences& p) { p.SurfTitle = text_model::cut(text_of(1, 2), 50); }"),
    ("profiles/planted.cpp",
     "void f(std::string& message) { message = text_model::cut(message, 200); }"),
    ("profiles/planted.cpp",
     "void f(std::string_view line) { std::string title = line.substr(0, 80); }"),
    ("state/planted.cpp", "void f() { put(text_model::cut(g::ProgName, 30)); }"),
    ("profiles/planted.cpp", "std::string f(const std::string& name) {\n"
     "  const std::size_t dot = name.rfind('.');\n  return name.substr(0, dot) + \".dic04\";\n}"),
    ("profiles/planted.cpp", "std::string f(const std::string& path, std::size_t slash) {\n"
     "  return path.substr(0, slash) + path.substr(slash + 1);\n}"),
    ("profiles/planted.cpp", "void f(std::string& path, std::size_t nul) { path.resize(nul); }"),
    ("patterns/planted.cpp", "std::string cut(std::string_view text, std::size_t len);\n"
     "std::string field(std::string_view line, std::size_t first, std::size_t last);"),
    ("plot/planted.cpp", "void f(Layout& l, const std::string& name) { l.cut(name, 250); }"),
    ("plot/planted.cpp", "bool field(std::string_view line, std::size_t at, int& v);\n"
     "bool get(std::string_view line, std::size_t k, int& v) { return field(line, k, v); }\n"
     "bool f(const std::string& path, int& v) { return get(path, 2, v); }"),
    ("profiles/planted.cpp", "// add.FileName = text_model::cut(name, 250);\n"
     "const char* t = \"path.substr(0, 250) and cut(name, 250)\";"),
    ("profiles/planted.cpp",
     "void f(const std::string& name) { g::XTitle = text_model::cut(name, 30); }"),
    ("profiles/planted.cpp",
     "void f(const std::string& line) { std::string title(line.data(), 80); }"),
    ("profiles/planted.cpp", "std::string f(const std::string& path, std::size_t slash) {\n"
     "  return std::string(path, 0, slash) + std::string(path.data(), slash);\n}"),
    ("profiles/planted.cpp", "void f(std::size_t width) { std::string path(width, ' '); }"),
    ("profiles/planted.cpp",
     "void f(const char* first, const char* last) { std::string path(first, last); }"),
    ("profiles/planted.cpp", "void f(const std::string& name) { std::string copy(name); }"),
    ("app/planted.cpp",
     "void f(const std::string& n) { g::DataFile = std::string(n.begin(), n.end()); }"),
    ("app/planted.cpp", "void f(const std::string& n) {\n"
     "  g::DataFile = std::string(n.cbegin(), n.cbegin() + n.rfind('/'));\n}"),
    ("profiles/planted.cpp", "void f(const std::string& n) {\n"
     "  std::string path(n.begin(), std::next(n.begin(), n.find(';')));\n}"),
    ("profiles/planted.cpp", "void f(const std::string& path) {\n"
     "  std::string stem(path.begin(), path.end() - 4);\n}"),
    ("profiles/planted.cpp",
     "void f(std::string_view line) { std::string_view title(line.data(), 80); }"),
    ("profiles/planted.cpp",
     "void f(typebas& b, const std::string& line) { b.title.assign(line, 0, 80); }"),
    ("profiles/planted.cpp", "void f(std::string& path) { path.assign(200, ' '); }"),
    ("profiles/planted.cpp",
     "void f(std::string& path, const std::string& name) { path.assign(name); }"),
    ("profiles/planted.cpp",
     "void f(std::string& path, std::size_t at) { path.erase(path.begin() + at, path.end()); }"),
    ("profiles/planted.cpp", "void f(std::string& path) {\n"
     "  path.erase(path.find_last_not_of(' ') + 1, std::string::npos);\n}"),
    ("profiles/planted.cpp", "void f(std::string& path) { path.erase(0, 2); }"),
    ("profiles/planted.cpp",
     "void f(std::string_view& path) { path.remove_suffix(path.size() - path.rfind('.')); }"),
    ("state/planted.cpp", "void f(const std::string& path) {\n"
     "  std::fprintf(stderr, \"%.*s\\n\", static_cast<int>(path.size()), path.data());\n}"),
    ("app/planted.cpp", "void f(const std::string& line) {\n  char buf[81];\n"
     "  std::snprintf(buf, sizeof buf, \"%s\", line.c_str());\n  g::SurfTitle = buf;\n}"),
    ("profiles/planted.cpp", "void f(const std::string& name) {\n  char buf[16];\n"
     "  std::snprintf(buf, sizeof buf, \"%d\", static_cast<int>(name.size()));\n}"),
    ("plot/planted.cpp", "void f(int k) {\n  char name[8];\n"
     "  std::snprintf(name, sizeof name, \"%-3d\", k);\n}"),
    ("profiles/planted.cpp",
     "std::string f(const std::string& path) { return std::format(\"{:>200}\", path); }"),
    ("profiles/planted.cpp", "void f(const std::string& path, std::string& out) {\n"
     "  std::copy(path.begin(), path.end(), std::back_inserter(out));\n}"),
    ("profiles/planted.cpp", "void f(std::uint32_t& v, const std::string& file_data) {\n"
     "  std::memcpy(&v, file_data.data(), sizeof v);\n}"),
    ("profiles/planted.cpp", "void f(const std::string& line) {\n  char buf[80];\n"
     "  std::copy_n(line.begin(), 79, buf);\n  g::SurfTitle = buf;\n}"),
    ("profiles/planted.cpp", "void set_title(const std::string& title);\n"
     "void f(std::string_view line) { set_title(std::string(line.data(), 80)); }"),
    ("profiles/planted.cpp", "void f(const std::string& path) {\n"
     "  auto head = path | std::views::take(path.rfind('/'));\n}"),
    ("app/planted.cpp", "void f(const std::vector<std::string>& list) {\n"
     "  g::RecentFiles.assign(list.begin(), list.begin() + kMaxRecent);\n"
     "  std::copy_n(list.begin(), kMaxRecent, g::RecentFiles.begin());\n"
     "  auto first = g::RecentFiles | std::views::take(kMaxRecent);\n}"),
    ("patterns/planted.cpp", "void f(const unsigned char* bytes, Header& file_header) {\n"
     "  std::memcpy(&file_header, bytes, sizeof file_header);\n"
     "  std::copy_n(bytes, 4, file_header.magic);\n}"),
    ("ui/planted.cpp", "std::string f(double file_size) {\n"
     "  return std::format(\"{:.3f} {:.2}\", file_size, file_size);\n}"),
]


# The files of the tree a plant is judged beside: the text model, whose cuts
# are the text cuts, and the patterns' record, a product function built on
# one.
BESIDE = ["utilities/text_model.h", "patterns/diffraction_patterns_mod_internal.h"]

# What the guard finds only grows with the code beside a plant (the cuts
# built on cuts, the cuts a using declaration takes in and the parameters
# that take a name are gathered over the whole tree): a cut found beside
# the few files alone is found in the whole tree, and a plant that passes
# among all the others in the whole tree passes alone. So each cut runs
# alone beside the few files, and every plant once in the whole tree.
with FewFiles(root, "check-name-cuts.py", BESIDE) as p:
    p.expect_clean("the text model and the record alone fail")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
with Plants(root, "check-name-cuts.py") as q:
    q.expect_clean("the untouched copy fails")
    q.expect_at_once(FAILING, PASSING)
    q.expect_clean("the copy fails after the plants are removed")
p.failures += q.failures
p.finish(f"name-cut check: {len(FAILING)} planted name cuts found, {len(PASSING)} others pass")
