#!/usr/bin/env python3
"""Fails when product code cuts a file or folder name to a width.

A name is the file the user named, whole, or it is refused with the reason
(whole_files::name_refusal, or the bound of a peer program's argument
checked before the name is handed over); a name cut to a width is another
file. This check reads the product folders and reports each cut that is
applied to an expression naming a file or a folder:
  - a text cut (fit, cut, cut_length, padded and the other forms of the
    text model's cut, qualified or not) whose text (its first argument)
    names a file or a folder, also inside a longer text (a message that
    names a file names it whole);
  - a string's own cuts, substr(from, count), resize(count) and
    erase(from), on a name, where the count (the position, for erase) is a
    width: a number, or a constant (kSomething, something_len,
    something_length, something_max ...), not a position found in the name;
  - the three-argument std::string(name, from, count) with a width as count.
An expression names a file or a folder when one of its identifiers holds
one of the words name, names, file, files, filename, path, paths, dir,
dirs, dirname, folder, folders, directory (split at underscores and at
capitals: FileName, DirName, file_name, WorkDir, StartDir, SuiteDir,
RecentFiles, PcrFile, DataFile, PrefFileName, path, name ...).
A title is a text, not a name: the text cut whose value is assigned to a
title (x.title = fit(...), SurfTitle = ...) may quote a name and passes (a
cut nested inside it does not).
Comments and string literals are not read.
Usage: check-name-cuts.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import arguments, code_to_check, product_findings, reporter, run

HELP = ("keep the name whole, or refuse it before anything is read or written "
        "(whole_files::name_refusal and io_messages::error_message)")

# The words that make an identifier a name of a file or a folder.
NAME_WORDS = {"name", "names", "file", "files", "filename", "filenames", "path", "paths",
              "pathname", "dir", "dirs", "dirname", "folder", "folders", "directory",
              "directories"}

# The names that name no file: the program's own name.
NOT_FILES = {"ProgName"}

IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")

# The text model's cut and the cuts built on it, called (a declaration or a
# definition has a type before its name and is no call).
TEXT_CUT = re.compile(r"\b(fit|cut|cut_length|padded|cut_padded|fit_padded|cut_to_field|"
                      r"field_cut)\s*\(")
# A string's own cuts.
MEMBER_CUT = re.compile(r"(?:\.|->)\s*(substr|resize|erase)\s*\(")
STRING_PARTS = re.compile(r"\bstd::(?:basic_)?string\s*[({]")

# A count that is a width: a number, or a constant's name.
NUMBER = re.compile(r"\s*\d[\d']*[uUlL]*\s*")
WIDTH_NAME = re.compile(r"\s*(?:[\w:]*::)?(?:k[A-Z]\w*|\w*_(?:len|length|width|max|bytes)|"
                        r"\w*(?:Len|Length|Width|Max|Bytes)|max_\w+|Max[A-Z]\w*|[A-Z][A-Z0-9_]+)\s*")
NOT_A_TYPE = {"return", "co_return", "else", "do", "case", "throw", "and", "or", "not"}

# A file that names none of these cuts nothing and is not read further.
CANDIDATE = re.compile(r"\b(?:fit|cut|cut_length|padded|cut_padded|fit_padded|cut_to_field|"
                       r"field_cut|substr|resize|erase)\s*\(|\bstd::(?:basic_)?string\s*[({]")


def words(identifier):
    """The words of an identifier: split at underscores and capitals."""
    spaced = re.sub(r"([a-z0-9])([A-Z])", r"\1 \2", identifier)
    spaced = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1 \2", spaced)
    return [w.lower() for w in re.split(r"[\s_]+", spaced) if w]


def names_a_file(expression):
    """The first identifier of the expression that names a file or a
    folder, None when none does."""
    for m in IDENTIFIER.finditer(expression):
        if m.group(0) not in NOT_FILES and NAME_WORDS.intersection(words(m.group(0))):
            return m.group(0)
    return None


def is_width(count):
    return bool(NUMBER.fullmatch(count) or WIDTH_NAME.fullmatch(count))


def a_call(text, at):
    """True when the name at `at` is called, not declared (no type before it)."""
    before = text[max(0, at - 200):at].rstrip()
    if before.endswith("::"):
        before = re.sub(r"(?:\w+::)+$", "", before).rstrip()
    if before.endswith(("&&", "||")):
        return True
    word = re.search(r"(\w+)\s*[&*]*$", before)
    return not (word and word.group(1) not in NOT_A_TYPE)


def object_of(text, dot):
    """The expression whose member is called at `dot` (the '.' or '->'):
    an identifier with its members, indices and calls before it."""
    i = dot
    while i > 0 and text[i - 1].isspace():
        i -= 1
    dot = i
    depth = 0
    while i > 0:
        c = text[i - 1]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and not (c.isalnum() or c in "_.:>" or (c == "-" and text[i] == ">")):
            break
        i -= 1
    return text[i:dot]


def assigned_to(text, at):
    """The variable (or member) the call at `at` is assigned to, None when
    its value is not assigned."""
    before = re.sub(r"(?:\w+\s*::\s*)+$", "", text[max(0, at - 200):at])
    m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?(?<![=!<>])=\s*$", before)
    return m.group(1) if m else None


def check_file(path, rel):
    text = code_to_check(path, CANDIDATE)
    if text is None:
        return []
    found, report = reporter(rel, text, "a refusal")

    for m in TEXT_CUT.finditer(text):
        # A member of an object of another kind (x.fit(...)) is no cut.
        if text[max(0, m.start() - 2):m.start()].endswith((".", "->")) or \
                not a_call(text, m.start()):
            continue
        args = arguments(text, m.end() - 1)
        if len(args) < 2:
            continue
        target = assigned_to(text, m.start())
        if target and words(target)[-1:] == ["title"]:
            continue
        name = names_a_file(args[0][1]) or (target and names_a_file(target))
        if name:
            report(m.start(), "a name cut to a width", m.group(1) + "(" + name + ",...)")
    for m in MEMBER_CUT.finditer(text):
        name = names_a_file(object_of(text, m.start()))
        if not name:
            continue
        args = [a for _, a in arguments(text, m.end() - 1)]
        count = {"substr": args[1] if len(args) == 2 else None,
                 "resize": args[0] if len(args) >= 1 else None,
                 "erase": args[0] if len(args) == 1 else None}[m.group(1)]
        if count is not None and is_width(count):
            report(m.start(), "a name cut to a width", name + "." + m.group(1) + "(...)")
    for m in STRING_PARTS.finditer(text):
        args = [a for _, a in arguments(text, m.end() - 1)]
        if len(args) == 3 and names_a_file(args[0]) and is_width(args[2]):
            report(m.start(), "a name cut to a width",
                   "std::string(" + names_a_file(args[0]) + ",...)")
    return found


def check(root):
    return sorted(product_findings(root, set(), check_file))


if __name__ == "__main__":
    sys.exit(run(check, "Names of files or folders cut to a width: " + HELP + ".",
                 "name cuts: no file or folder name is cut to a width"))
