#!/usr/bin/env python3
"""Fails when a test or a benchmark names a fixed temporary place to make
its folders and files in.

The tests make what they write under the user's temporary folder: TMPDIR
where it names a folder by an absolute path, else /tmp. In C++ they take it
from tests/support/temp_folder.h (temp_folder::make, base, memory_base), the
one source that names the fallbacks; in Python from tempfile, which reads
TMPDIR itself; in a shell script from mktemp or "${TMPDIR:-/tmp}". This
check reads the sources of tests/ (not its fixtures) and bench/ and reports
each path of a fixed temporary place (/tmp, /var/tmp or /dev/shm, alone or
with a name after it):
  - in a string literal of a C++ source (raw strings too);
  - in a string literal of a Python script (bytes and f-strings too);
  - anywhere in the code of a CMake or shell script ("${TMPDIR:-/tmp}",
    TMPDIR with /tmp in its default, passes).
Comments, and the docstrings of Python scripts, are not read.
ALLOWED lists the sources that name such places for a reason of their own,
with how many they name and why: more fail, and so do fewer (the list is
then to be brought down, so that a place mended stays mended).
Usage: check-temp-folders.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import io
import re
import sys
import tokenize

from cpp_sources import LEXEMES, finding, run

FOLDERS = ("tests", "bench")
DOOR = "tests/support/temp_folder.h"
# What is not read: the files the tests read, and the texts this check's
# plant test writes into a copy of the tree.
SKIPPED = ("tests/fixtures/", "tests/scripts/temp_folders_check_plants.py")
# A source that names none of these names no place and is not read further.
CANDIDATE = re.compile(r"/tmp|/dev/shm")

HELP = ("make the folder with temp_folder::make (or a file under temp_folder::base()) in C++, "
        "with tempfile in Python, with mktemp or under \"${TMPDIR:-/tmp}\" in a shell script")

# Each source that may name a fixed temporary place: (how many it names,
# why).
ALLOWED = {
    "tests/app/test_temp_folders.cpp":
        (10, "holds temp_folder.h to its fallbacks: names /tmp and /dev/shm as the folders "
             "expected where TMPDIR names none, and makes nothing there itself"),
    "tests/fuzz/leaves_nothing.py":
        (1, "looks for what a fuzz run left in the memory folder, where its inputs go when "
            "TMPDIR names none; makes nothing there"),
    "tests/ui/name_crossing_oracle.py":
        (1, "a path among the names converted between texts; nothing is made at it"),
}

# A fixed temporary place: the folder alone or a path below it, not a part
# of a longer name (/tmpfile, build/tmp, $HOME/tmp).
PLACE = re.compile(r"(?<![\w.~}\])$-])/(?:tmp|var/tmp|dev/shm)(?![\w.~-])")
# TMPDIR with a default: the shell's form of the rule itself.
SHELL_DEFAULT = re.compile(r"\$\{TMPDIR:?-[^}]*\}")
# A comment of a CMake or shell script: # at a line's start or after a blank.
SCRIPT_COMMENT = re.compile(r"(?:^|(?<=\s))#[^\n]*", re.M)

CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def cpp_places(text):
    """The offsets and forms of the places in the string literals of a C++
    source."""
    for m in LEXEMES.finditer(text):
        lexeme = m.group(0)
        if lexeme.startswith(("//", "/*", "'")):
            continue
        for p in PLACE.finditer(lexeme):
            yield m.start() + p.start(), literal_around(lexeme, p)


def literal_around(text, p):
    """The path that a place starts, up to a blank or a quote."""
    return re.match(r"[^\s\"'`]*", text[p.start():]).group(0)


def python_places(text):
    """The offsets and forms of the places in the string literals of a
    Python script, its docstrings (a string standing alone as a statement)
    left out."""
    starts = [0]
    for line in text.splitlines(keepends=True):
        starts.append(starts[-1] + len(line))
    try:
        tokens = list(tokenize.generate_tokens(io.StringIO(text).readline))
    except (tokenize.TokenError, SyntaxError):
        return
    skip = {tokenize.NL, tokenize.COMMENT}
    significant = [t for t in tokens if t.type not in skip]
    for i, tok in enumerate(significant):
        if tok.type != tokenize.STRING and tok.type != getattr(tokenize, "FSTRING_MIDDLE", -1):
            continue
        before = significant[i - 1].type if i > 0 else tokenize.NEWLINE
        after = significant[i + 1].type if i + 1 < len(significant) else tokenize.NEWLINE
        if (tok.type == tokenize.STRING and before in (tokenize.NEWLINE, tokenize.INDENT,
                                                       tokenize.DEDENT, tokenize.ENCODING)
                and after in (tokenize.NEWLINE, tokenize.ENDMARKER)):
            continue  # a docstring
        at = starts[tok.start[0] - 1] + tok.start[1]
        for p in PLACE.finditer(tok.string):
            yield at + p.start(), literal_around(tok.string, p)


def script_places(text):
    """The offsets and forms of the places in the code of a CMake or shell
    script, its comments and TMPDIR's defaults left out."""
    blank = lambda m: re.sub(r"[^\n]", " ", m.group(0))
    code = SHELL_DEFAULT.sub(blank, SCRIPT_COMMENT.sub(blank, text))
    for p in PLACE.finditer(code):
        yield p.start(), literal_around(code, p)


def places_of(path):
    name = path.name
    if name.endswith(CPP_SUFFIXES):
        return cpp_places
    if name.endswith(".py"):
        return python_places
    if name.endswith((".cmake", ".sh")) or name == "CMakeLists.txt":
        return script_places
    return None


def check(root):
    found, counts = [], {}
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            rel = path.relative_to(root).as_posix()
            places = places_of(path)
            if places is None or not path.is_file() or rel == DOOR or rel.startswith(SKIPPED):
                continue
            text = path.read_text(errors="replace")
            if not CANDIDATE.search(text):
                continue
            mine = [finding(rel, text, at, "a fixed temporary place", form, DOOR)
                    for at, form in places(text)]
            if rel in ALLOWED:
                counts[rel] = mine
            else:
                found += mine
    for rel, (allowed, why) in ALLOWED.items():
        mine = counts.get(rel, [])
        if len(mine) != allowed:
            found += mine
            found.append(f"{rel}: {len(mine)} fixed temporary places where {allowed} are "
                         f"allowed ({why}; ALLOWED in scripts/check-temp-folders.py)")
    return sorted(found)


if __name__ == "__main__":
    sys.exit(run(check, "Folders and files of the tests at a fixed temporary place, not under "
                 "TMPDIR: " + HELP + ".",
                 "temp folders: every test makes its folders and files under TMPDIR, else /tmp, "
                 "through tests/support/temp_folder.h"))
