#!/usr/bin/env python3
"""Fails when product code opens a file outside the two doors.

Every file the program reads goes through the door for reading
(whole_files::open_for_reading, and read_file / read_whole_file on top of
it, or the file units, which use it); every file it writes goes through the
save helper (whole_files::replace_file_by, save_file_by, ...). Both live in
utilities/whole_files.cpp and whole_files_kept.cpp, the sources allowed to
open files by name.
This check reads the product folders and reports each other place that
opens a file by name:
  - the C++ streams: std::ifstream, std::ofstream, std::fstream, their
    basic_ templates and std::filebuf;
  - the C and POSIX calls: fopen, freopen, open, openat, creat, mkstemp,
    tmpfile (a call, qualified by :: or not; a member .open( of an object
    is no file's, a stream type is caught by its own name);
  - std::filesystem::copy_file, copy and rename, which write or move a
    file, however the namespace is named (std::filesystem::, fs::, an alias
    of the file's own, or unqualified after a using-declaration or
    using-directive);
  - Qt's files: QFile (but for its name conversions QFile::encodeName and
    decodeName, and the header's include), QSaveFile, QTemporaryFile, QImageReader,
    QImageWriter, QSettings; a QImage, QPixmap or QIcon built from a file
    name (a string literal, a QString made on the spot, a text's c_str(),
    a name the file declares as a text, or a format given beside it); and
    QImage or QPixmap save( or load( given a file name (save(&buffer, ...)
    onto a device in memory is allowed);
  - cairo's surfaces and PNG calls given a file name
    (cairo_ps_surface_create(, ..._write_to_png(; the _for_stream forms
    write onto the save helper's stream and are allowed).
Comments and string literals are not read.
Usage: check-file-doors.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import arguments, code_to_check, product_findings, reporter, run

DOORS = {"utilities/whole_files.cpp", "utilities/whole_files_kept.cpp"}

HELP = ("read through whole_files::open_for_reading, read_file or read_whole_file (or a file "
        "unit); write through whole_files::replace_file_by or save_file_by")

# (words one of which the text must hold, pattern, what it is); each match
# is one finding. The words spare the pattern's search of most files.
FORMS = [
    (("fstream",), re.compile(r"\b(?:std::)?(?:basic_)?(?:i|o)?fstream\b"), "a file stream"),
    (("filebuf",), re.compile(r"\b(?:std::)?(?:basic_)?filebuf\b"), "a file stream buffer"),
    (("fopen", "freopen", "tmpfile", "mkstemp", "mkostemp"),
     re.compile(r"\b(?:std::)?(?:fopen|fopen64|freopen|tmpfile|mkstemp|mkostemp)\s*\("),
     "a C library file open"),
    (("QFile", "QSaveFile", "QTemporaryFile", "QImageReader", "QImageWriter", "QSettings"),
     re.compile(r"(?<!<)\b(?:QFile(?!::(?:encodeName|decodeName)\b)|QSaveFile|QTemporaryFile|"
                r"QImageReader|QImageWriter|QSettings)\b"),
     "a Qt file"),
    (("_surface_create",), re.compile(r"\bcairo_(?:ps|pdf|svg|script)_surface_create\s*\("),
     "a cairo surface on a named file"),
    (("_png",),
     re.compile(r"\bcairo_surface_write_to_png\s*\(|\bcairo_image_surface_create_from_png\s*\("),
     "a cairo PNG file"),
]

# open( and its kin as calls: ::open( always; a bare open( unless it is a
# member (.open(, ->open() or another namespace's (ns::open(), or a
# declaration (a type name before it).
POSIX_OPEN = re.compile(r"(?:(::)|\b)(open|open64|openat|openat64|creat)\s*\(")
NOT_A_TYPE = {"return", "co_return", "else", "do", "case", "throw", "and", "or", "not"}

# The filesystem calls that write or move a file, and the names a file may
# give their namespace.
FILESYSTEM_CALLS = r"(?:copy_file|copy|rename)\s*\("
FILESYSTEM_ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*(?:::)?(?:std::)?filesystem\s*;")
FILESYSTEM_USING = re.compile(
    r"\busing\s+namespace\s+(?:::)?(?:std::)?filesystem\s*;"
    r"|\busing\s+(?:::)?(?:std::)?filesystem::(?:copy_file|copy|rename)\s*;")

# A QImage, QPixmap or QIcon constructed (a temporary or a variable), and
# what tells that its first argument is a file name.
IMAGE = re.compile(r"\b(QImage|QPixmap|QIcon)\s*(?:\w+\s*)?[({]")
TEXT_MADE = re.compile(r'^"|\bQString\b|\bQStringLiteral\b|\bQLatin1String\b|\bfromStdString\b|'
                       r"\bfromUtf8\b|\bfromLocal8Bit\b|\bc_str\s*\(")
TEXT_TYPE = (r"(?:(?:(?:std::)?(?:filesystem::)?|fs::)(?:string|string_view|path)|QString|QByteArray|"
             r"QLatin1String)\s*(?:const\s*)?&{0,2}\s*|char\s*(?:const\s*)?\*\s*(?:const\s*)?")


def names_a_file(text, args):
    """True when the arguments of an image's construction name a file."""
    first = args[0][1].strip()
    if not first:
        return False
    if TEXT_MADE.search(first):
        return True
    if len(args) > 1 and args[1][1].strip().startswith('"'):
        return True  # a format beside it: the constructor that reads a file
    if re.fullmatch(r"[A-Za-z_]\w*", first):
        return re.search(r"\b(?:" + TEXT_TYPE + r")" + first + r"\b", text) is not None
    return False


# QImage / QPixmap save( and load( with a file name: the first argument is
# not a device given by address.
SAVE_LOAD = re.compile(r"(?:\.|->)(save|load)\s*\(")


# A file that names none of these opens nothing and is not read further.
CANDIDATE = re.compile(r"fstream|filebuf|open|creat|tmpfile|mkstemp|copy|rename|QFile|QSaveFile|"
                       r"QTemporaryFile|QImage|QPixmap|QIcon|QSettings|cairo_|save|load")


def posix_open_call(text, m):
    """True when the match is a call of the POSIX open (or kin)."""
    if m.group(1):  # ::open(, unless it is another namespace's ns::open(
        before = text[:m.start()]
        return not re.search(r"\w$", before)
    before = text[:m.start()].rstrip()
    if before.endswith((".", "->", "::")):
        return False
    word = re.search(r"(\w+)$", before)
    if word and word.group(1) not in NOT_A_TYPE:
        return False  # a declaration: bool open(int win)
    return True


def check_file(path, rel):
    text = code_to_check(path, CANDIDATE)
    if text is None:
        return []
    found, report = reporter(rel, text, "the two doors")

    for words, pattern, what in FORMS:
        if any(w in text for w in words):
            for m in pattern.finditer(text):
                report(m.start(), what, m.group(0))
    if "copy" in text or "rename" in text:
        prefixes = ["std::filesystem", "filesystem", "fs"] + FILESYSTEM_ALIAS.findall(text)
        qualified = r"(?:::)?\b(?:" + "|".join(re.escape(a) for a in prefixes) + r")::"
        if FILESYSTEM_USING.search(text):
            # Unqualified too, unless a member's or another namespace's.
            qualified = r"(?:" + qualified + r"|(?<![\w.:>]))"
        for m in re.finditer(qualified + FILESYSTEM_CALLS, text):
            report(m.start(), "a file copy or move", m.group(0))
    for m in IMAGE.finditer(text) if ("QImage" in text or "QPixmap" in text or "QIcon" in text) \
            else ():
        if names_a_file(text, arguments(text, m.end() - 1)):
            report(m.start(), "an image read from a file by " + m.group(1), m.group(0))
    for m in POSIX_OPEN.finditer(text) if ("open" in text or "creat" in text) else ():
        if posix_open_call(text, m):
            report(m.start(), "a POSIX file open", m.group(0))
    for m in SAVE_LOAD.finditer(text) if ("save" in text or "load" in text) else ():
        argument = arguments(text, m.end() - 1)[0][1].strip()
        if argument and not argument.startswith("&"):
            report(m.start(), "an image " + m.group(1) + " by file name", m.group(0))
    return found


def check(root):
    return product_findings(root, DOORS, check_file)


if __name__ == "__main__":
    sys.exit(run(check, "Files opened outside the door for reading and the save helper "
                 "(utilities/whole_files.h): " + HELP + ".",
                 "file doors: every file is read through the door for reading and written "
                 "through the save helper"))
