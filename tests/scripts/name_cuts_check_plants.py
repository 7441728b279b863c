#!/usr/bin/env python3
"""The name-cut check fails on every form of a file or folder name cut to a
width in product code.

Copies the product folders of the tree into a temporary directory, checks
that the copy passes, then plants one cut at a time and requires the check
to fail naming the planted line: each cut of the text model (cut,
cut_length, cut_padded, field; qualified or not, spread over lines) and a
product function built on one (the patterns' record, and one planted)
given a name, a folder, a path, a recent-files entry or a message that
names a file, or assigned to a variable that holds a name (also by a
declaration's initialiser); a string's substr, resize and erase on a name,
or a substr of another text assigned to a name, with a number or a width
constant; a string's constructor of a text and a width (from, count, or a
pointer and a count; braced or not, spread over lines, in the declaration
of a variable) on a name or assigned to one; a cut nested inside a title's.
What cuts no name must pass: a title (which may quote a name), a text that
names no file, a name's stem or folder taken at a position found in it, a
string of blanks, of a range or a copy declared as a name, the declaration
of a cut, a member of another kind called cut, a function of its own
named as a cut of the text model and what is built on it, words in
comments and strings. The untouched copy passes again at the end.
Usage: name_cuts_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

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
]


with Plants(root, "check-name-cuts.py") as p:
    p.expect_clean("the untouched copy fails")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
    for rel, text in PASSING:
        p.expect_passes(rel, text, "no name cut to a width")
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"name-cut check: {len(FAILING)} planted name cuts found, {len(PASSING)} others pass")
