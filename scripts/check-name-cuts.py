#!/usr/bin/env python3
"""Fails when product code cuts a file or folder name to a width.

A name is the file the user named, whole, or it is refused with the reason
(whole_files::name_refusal, or the bound of a peer program's argument
checked before the name is handed over); a name cut to a width is another
file. This check reads the product folders and reports each cut that is
applied to an expression naming a file or a folder, or whose value goes
into a variable that holds one:
  - a text cut: each cut the text model offers (every function of
    utilities/text_model.h that takes a text and then counts: cut,
    cut_length, cut_padded, field ...), and each product function built on
    one (that hands its own text and count to a cut), qualified or not,
    whose text (its first argument) names a file or a folder, also inside a
    longer text (a message that names a file names it whole), or whose
    value is assigned to a name;
  - a string's own cuts, substr(from, count), resize(count) and
    erase(from), on a name or assigned to one, where the count (the
    position, for erase) is a width: a number, or a constant (kSomething,
    something_len, something_length, something_max ...), not a position
    found in the name;
  - a string's constructors that cut: std::string(text, from, count) and
    std::string(text, count) (a pointer and a count; a string and a fixed
    position take its head away), with a width as count, in a temporary,
    braced or not, or in the declaration of a variable
    (std::string path(text, 0, 200)), on a name or assigned to one.
An expression names a file or a folder when one of its identifiers holds
one of the words name, names, file, files, filename, path, paths, dir,
dirs, dirname, folder, folders, directory (split at underscores and at
capitals: FileName, DirName, file_name, WorkDir, StartDir, SuiteDir,
RecentFiles, PcrFile, DataFile, PrefFileName, path, name ...). A value is
assigned to a variable by `=`, or by the initialiser of its declaration
(`std::string path(...)`, `std::string path{...}`).
A title is a text, not a name: the text cut whose value is assigned to a
title (x.title = cut(...), SurfTitle = ...) may quote a name and passes (a
cut nested inside it does not).
Comments and string literals are not read.
Usage: check-name-cuts.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import (CPP_SUFFIXES, PRODUCT_FOLDERS, arguments, blank_comments_and_strings,
                         code_to_check, product_findings, reporter, run, sources)

HELP = ("keep the name whole, or refuse it before anything is read or written "
        "(whole_files::name_refusal and io_messages::error_message)")

# The words that make an identifier a name of a file or a folder.
NAME_WORDS = {"name", "names", "file", "files", "filename", "filenames", "path", "paths",
              "pathname", "dir", "dirs", "dirname", "folder", "folders", "directory",
              "directories"}

# The names that name no file: the program's own name.
NOT_FILES = {"ProgName"}

IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")

# The header of the text model, whose cuts are the text cuts.
TEXT_MODEL = "utilities/text_model.h"
# A cut the text model offers: a function that takes a text, then a count.
MODEL_CUT = re.compile(r"\b([A-Za-z_]\w*)\s*\(\s*std::string_view\s+\w+\s*,\s*std::size_t\b")
# A string's own cuts.
MEMBER_CUT = re.compile(r"(?:\.|->)\s*(substr|resize|erase)\s*\(")
STRING_PARTS = re.compile(r"\bstd::(?:basic_)?string(?:\s+[A-Za-z_]\w*)?\s*[({]")
# The variable a string's constructor declares: std::string path(...).
DECLARED = re.compile(r"\bstd::(?:basic_)?string\s+([A-Za-z_]\w*)\s*[({]$")

# A count that is a width: a number, or a constant's name.
NUMBER = re.compile(r"\s*\d[\d']*[uUlL]*\s*")
WIDTH_NAME = re.compile(r"\s*(?:[\w:]*::)?(?:k[A-Z]\w*|\w*_(?:len|length|width|max|bytes)|"
                        r"\w*(?:Len|Length|Width|Max|Bytes)|max_\w+|Max[A-Z]\w*|[A-Z][A-Z0-9_]+)\s*")
NOT_A_TYPE = {"return", "co_return", "else", "do", "case", "throw", "and", "or", "not"}
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}

# A function defined: its name, its parameters and the brace of its body.
DEFINITION = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{")
TEXT_TYPE = re.compile(r"\b(?:string_view|string|char)\b")
COUNT_TYPE = re.compile(r"\b(?:size_t|int|unsigned|long|short)\b")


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


def called(names):
    """A call of one of the functions named."""
    return re.compile(r"\b(" + "|".join(sorted(map(re.escape, names))) + r")\s*\(")


def parameter_names(params, kind):
    """The place and name of each parameter whose type matches `kind`, in
    order."""
    names = []
    for k, p in enumerate(params.split(",")):
        p = p.split("=")[0].strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\[\s*\])?$", p)
        typed = m and p[:m.start()].strip()
        if typed and kind.search(typed):
            names.append((k, m.group(1)))
    return names


def body(text, brace):
    """The body of the function whose '{' is at `brace`."""
    depth = 0
    for i in range(brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[brace:i + 1]
    return text[brace:]


def holds(expression, name):
    """True when the expression uses the variable `name` (not a member of
    that name)."""
    return re.search(r"(?<![\w.>])" + re.escape(name) + r"\b", expression) is not None


def text_cuts(root):
    """The text cuts: those the text model offers, and each product function
    that hands its own text (its first parameter) and one of its counts to
    one of them, again and again until no more are found. Inside such a
    function a cut of the text model counts where it is the text model's:
    qualified as text_model's, or taken into the product by a using
    declaration (a function of its own of the same name is not one)."""
    header = root / TEXT_MODEL
    if not header.is_file():
        return set()
    model = set(MODEL_CUT.findall(blank_comments_and_strings(header.read_text())))
    if not model:
        return model
    definitions, taken = [], set()
    for _, path, rel in sources(root, PRODUCT_FOLDERS, CPP_SUFFIXES):
        if rel == TEXT_MODEL:
            continue
        code = blank_comments_and_strings(path.read_text(errors="replace"))
        taken |= set(re.findall(r"\busing\s+(?:::)?text_model::(\w+)\s*;", code))
        if re.search(r"\busing\s+namespace\s+(?:::)?text_model\s*;", code):
            taken |= model
        for m in DEFINITION.finditer(code):
            texts = parameter_names(m.group(2), TEXT_TYPE)
            counts = [n for _, n in parameter_names(m.group(2), COUNT_TYPE)]
            if m.group(1) in KEYWORDS or not texts or texts[0][0] != 0 or not counts:
                continue
            definitions.append((m.group(1), texts[0][1], counts, body(code, m.end() - 1)))
    cuts = set(model)
    while True:
        found = set()
        call = called(cuts)
        for name, text, counts, code in definitions:
            if name in cuts:
                continue
            for c in call.finditer(code):
                before = code[max(0, c.start() - 40):c.start()]
                if before.endswith((".", "->")):
                    continue
                if c.group(1) in model and c.group(1) not in taken and \
                        not re.search(r"\btext_model\s*::\s*$", before):
                    continue
                args = [a for _, a in arguments(code, c.end() - 1)]
                if len(args) >= 2 and holds(args[0], text) and \
                        any(holds(a, n) for a in args[1:] for n in counts):
                    found.add(name)
                    break
        if not found:
            return cuts
        cuts |= found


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
    an identifier with its members, indices and calls before it; and where
    it begins."""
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
    return text[i:dot], i


def assigned_to(text, at):
    """The variable (or member) the value of the expression at `at` is
    assigned to (by `=`, or as the initialiser of a declaration), None when
    its value is not assigned."""
    before = re.sub(r"(?:\w+\s*::\s*)+$", "", text[max(0, at - 200):at])
    m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?(?<![=!<>])=\s*$", before)
    if m:
        return m.group(1)
    m = re.search(r"([A-Za-z_]\w*)\s*[({]\s*$", before)
    if m and m.group(1) not in KEYWORDS and not a_call(before, m.start(1)):
        return m.group(1)
    return None


def check_file(path, rel, cuts, candidate):
    text = code_to_check(path, candidate)
    if text is None:
        return []
    found, report = reporter(rel, text, "a refusal")

    for m in called(cuts).finditer(text):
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
        on, start = object_of(text, m.start())
        target = assigned_to(text, start)
        name = names_a_file(on) or (target and names_a_file(target))
        if not name:
            continue
        args = [a for _, a in arguments(text, m.end() - 1)]
        count = {"substr": args[1] if len(args) == 2 else None,
                 "resize": args[0] if len(args) >= 1 else None,
                 "erase": args[0] if len(args) == 1 else None}[m.group(1)]
        if count is not None and is_width(count):
            report(m.start(), "a name cut to a width", name + "." + m.group(1) + "(...)")
    for m in STRING_PARTS.finditer(text):
        name = string_cut(text, m)
        if name:
            report(m.start(), "a name cut to a width", "std::string(" + name + ",...)")
    return found


def string_cut(text, m):
    """The name a string's constructor at `m` cuts to a width: the name its
    text holds, else the name its value goes into (the variable it
    declares, or the one it is assigned to); None when it cuts no name.
    The count is the last argument of (text, from, count) and of (text,
    count); (count, character) takes no text and (first, last) no width."""
    args = [a for _, a in arguments(text, m.end() - 1)]
    if len(args) not in (2, 3) or not is_width(args[-1]) or is_width(args[0]):
        return None
    declared = DECLARED.search(m.group(0))
    target = declared.group(1) if declared else assigned_to(text, m.start())
    return names_a_file(args[0]) or (target and names_a_file(target))


def check(root):
    cuts = text_cuts(root)
    if not cuts:
        return [f"{TEXT_MODEL}: the text model's cuts cannot be read, so none can be checked"]
    # A file that names none of the cuts cuts nothing and is not read further.
    candidate = re.compile("|".join(c.pattern for c in (called(cuts), MEMBER_CUT, STRING_PARTS)))
    return sorted(product_findings(root, set(),
                                   lambda path, rel: check_file(path, rel, cuts, candidate)))


if __name__ == "__main__":
    sys.exit(run(check, "Names of files or folders cut to a width: " + HELP + ".",
                 "name cuts: no file or folder name is cut to a width"))
