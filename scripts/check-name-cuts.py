#!/usr/bin/env python3
"""Fails when product code cuts a file or folder name to a width.

A name is the file the user named, whole, or it is refused with the reason
(whole_files::name_refusal, or the bound of a peer program's argument
checked before the name is handed over); a name cut to a width is another
file. This check reads the product folders and reports each way of keeping
the head of a text to a width that is applied to an expression naming a
file or a folder, or whose value goes into one:
  - a text cut: each cut the text model offers (every function of
    utilities/text_model.h that takes a text and then counts: cut,
    cut_length, cut_padded, field ...), and each product function built on
    one (that hands its own text and count to a cut), qualified or not,
    whose text (its first argument) names a file or a folder, also inside a
    longer text (a message that names a file names it whole), or whose
    value is assigned to a name;
  - a string's or a string view's own cuts: substr(from, count),
    resize(count), erase(from), erase(from, npos or its size),
    erase(first + count, end), remove_suffix(its size - count);
  - a string's, a string view's or a file system path's constructor, and a
    string's assign, that keep a head: (text, from, count), (text, count)
    (a pointer and a count; a string and a fixed position take its head
    away), (first, last) where last is first moved on by a count
    (first + count, std::next(first, count)), in a temporary, braced or not,
    or in the declaration of a variable (std::string path(text, 0, 200));
  - a copy of a head into a buffer: std::copy_n(from, count, to),
    std::copy(first, first + count, to), strncpy(to, from, count), a
    string's copy(to, count), memcpy and memmove(to, from, count),
    snprintf(to, count, ...) and std::format_to_n(to, count, ...) on a text
    they write;
  - a precision that cuts a text: printf's %.200s and %.*s (the family's
    printf, fprintf, sprintf, snprintf), std::format's {:.200} and {:.{}};
  - a view of a head: std::views::take(text, count), text |
    std::views::take(count), std::views::counted(first, count);
where the count (the position, for erase) is a width: a number, a
constant (kSomething, something_len, something_length, something_max ...),
a sizeof, a sum of widths (sizeof buf - 1), or std::min or std::clamp with
a width among its bounds; not a position found in the name. The text, or a
buffer copied into or printed to, holds a name, or the value goes into one.
An expression names a file or a folder when one of its identifiers holds
one of the words name, names, file, files, filename, path, paths, dir,
dirs, dirname, folder, folders, directory (split at underscores and at
capitals: FileName, DirName, file_name, WorkDir, StartDir, SuiteDir,
RecentFiles, PcrFile, DataFile, PrefFileName, path, name ...); a file
system path is a name by its type. What copies or views elements or bytes
of any kind (std::copy_n, std::copy, memcpy, memmove, assign(first, last),
the views) holds a name where an identifier is one by its last word
(file_name, DataFile, path, RecentFiles[k]; not file_data, whose bytes are
a file's, nor RecentFiles, a list of names kept to a count). A value goes
into a variable by `=`, by
the initialiser of its declaration (`std::string path(...)`,
`std::string path{...}`), by its assign (`path.assign(...)`), through a
temporary string, string view or path made of it, or as an argument of a
function of the tree whose parameter there names a file or is a path. A
buffer goes into a name where, later in its block, it is the whole value
that goes into one (`char buf[256]; ... g::DataFile = buf;`).
A title is a text, not a name: the text cut whose value is assigned to a
title (x.title = cut(...), SurfTitle = ...) may quote a name and passes (a
cut nested inside it does not).
Comments and string literals are not read (but for the format of a
print, whose precisions are read).
Usage: check-name-cuts.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import (CPP_SUFFIXES, PRODUCT_FOLDERS, arguments, blank_comments_and_strings,
                         reporter, run, sources)

HELP = ("keep the name whole, or refuse it before anything is read or written "
        "(whole_files::name_refusal and io_messages::error_message)")

# The words that make an identifier a name of a file or a folder.
NAME_WORDS = {"name", "names", "file", "files", "filename", "filenames", "path", "paths",
              "pathname", "dir", "dirs", "dirname", "folder", "folders", "directory",
              "directories"}

# The words of a list of names.
PLURALS = {"names", "files", "filenames", "paths", "dirs", "folders", "directories"}

# The names that name no file: the program's own name.
NOT_FILES = {"ProgName"}

IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")

# The header of the text model, whose cuts are the text cuts.
TEXT_MODEL = "utilities/text_model.h"
# A cut the text model offers: a function that takes a text, then a count.
MODEL_CUT = re.compile(r"\b([A-Za-z_]\w*)\s*\(\s*std::string_view\s+\w+\s*,\s*std::size_t\b")
# A string's or a string view's own members that keep a head or copy one.
MEMBER_CUT = re.compile(r"(?:\.|->)\s*(substr|resize|erase|remove_suffix|assign|copy)\s*\(")
# A text made: a string's, a string view's or a file system path's
# constructor, with the variable it declares (std::string path(...)).
TEXT_MADE = re.compile(r"std\s*::\s*(?:(?:basic_)?string(?:_view)?|(filesystem\s*::\s*path))"
                       r"(?:\s+([A-Za-z_]\w*))?\s*[({]")
# A temporary text made of the value that follows it: the value goes where
# the temporary goes; a file system path made of it is a name by its type.
WRAPPER = re.compile(r"(?<![\w:])std\s*::\s*(?:(?:basic_)?string(?:_view)?|"
                     r"(filesystem\s*::\s*path))\s*[({]\s*$")
# A copy of a head into a buffer (a free function, or std's).
COPY = re.compile(r"(copy_n|copy|strncpy|memcpy|memmove)\s*\(")
# A print: the C family and std::format's, with the place of its format.
PRINT = re.compile(r"(snprintf|sprintf|fprintf|printf|format_to_n|format_to|format)\s*\(")
FORMAT_AT = {"printf": 0, "fprintf": 1, "sprintf": 1, "snprintf": 2, "format": 0, "format_to": 1,
             "format_to_n": 2}
SIZED = {"snprintf", "format_to_n"}
# A view of a head.
VIEW = re.compile(r"views\s*::\s*(take|counted)\s*\(")

# A count that is a width: a number, or a constant's name.
NUMBER = re.compile(r"\s*\d[\d']*[uUlL]*\s*")
WIDTH_NAME = re.compile(r"\s*(?:[\w:]*::)?(?:k[A-Z]\w*|\w*_(?:len|length|width|max|bytes)|"
                        r"\w*(?:Len|Length|Width|Max|Bytes)|max_\w+|Max[A-Z]\w*|[A-Z][A-Z0-9_]+)\s*")
SIZEOF = re.compile(r"sizeof\s*(?:\.\.\.\s*)?"
                    r"(?:\(|\s+[\w:.\[\]]+(?:->[\w.\[\]]+)*\s*$)")
# A call whose value is a width where one of its arguments is: a bound.
BOUND = re.compile(r"(?:std\s*::\s*)?(?:min|clamp)\s*(?:<[^<>()]*>)?\s*\(")
# A conversion whose value is its argument's: a cast, or a type's constructor.
CAST = re.compile(r"(?:static_cast\s*<[^<>()]*>\s*\(|(?:std\s*::\s*)?(?:size_t|ptrdiff_t|"
                  r"u?int\d*_t|int|unsigned|long|short)\s*[({])")
NEXT = re.compile(r"(?:std\s*::\s*(?:ranges\s*::\s*)?)?next\s*\(")
# The end of a text: npos, or its size.
TO_THE_END = re.compile(r"\s*(?:(?:std\s*::\s*)?(?:\w+\s*::\s*)*npos|"
                        r"[\w.>\-\[\]:]+?\s*(?:\.|->)\s*(?:size|length)\s*\(\s*\))\s*")
# Its end as an iterator.
THE_END = re.compile(r"\s*(?:[\w.>\-\[\]:]+?\s*(?:\.|->)\s*c?end\s*\(\s*\)|"
                     r"(?:std\s*::\s*)?c?end\s*\([^()]*\))\s*")
# A buffer written: its variable, as a pointer to it, its data or begin.
BUFFER = re.compile(r"\s*&?\s*(?:std\s*::\s*(?:begin|data)\s*\(\s*)?([A-Za-z_]\w*)\s*\)?\s*"
                    r"(?:\[\s*0\s*\]|(?:\.|->)\s*(?:data|begin)\s*\(\s*\))?\s*")
# A text of string literals only (a print's format).
LITERALS = re.compile(r'(?:\s*(?:u8|[LuU])?"(?:\\.|[^"\\\n])*")+\s*')
PRINTF_CONVERSION = re.compile(r"%(?:\d+\$)?[-+ #0']*(\*|\d+)?(?:\.(\*|\d*))?"
                               r"(?:hh|h|ll|l|j|z|t|L)?([diouxXeEfFgGaAcspn%])")
NOT_A_TYPE = {"return", "co_return", "else", "do", "case", "throw", "and", "or", "not"}
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}

# A function declared or defined: its name, its parameters, and the brace
# of its body where it is defined.
DECLARATION = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?"
                         r"(?:override\s*)?(?:final\s*)?[{;]")
TEXT_TYPE = re.compile(r"\b(?:string_view|string|char)\b")
COUNT_TYPE = re.compile(r"\b(?:size_t|int|unsigned|long|short)\b")
TAKES_A_TEXT = re.compile(r"\b(?:string_view|string|char|path)\b")
PATH_TYPE = re.compile(r"\bpath\s*[&*]*\s*$")
QUALIFIERS = re.compile(r"(?<![\w:])(?:\w+\s*::\s*)+$")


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


def holds_a_name(expression):
    """The first identifier of the expression that is a name of a file or
    a folder by its last word (file_name, DataFile, path; not file_data),
    a list of names (files, RecentFiles) only by an element of it
    (RecentFiles[k]); None when none is. Elements or bytes of any kind are
    judged so: a list of names cut to a count cuts no name."""
    for m in IDENTIFIER.finditer(expression):
        last = words(m.group(0))[-1:]
        if m.group(0) in NOT_FILES or not last or last[0] not in NAME_WORDS:
            continue
        if last[0] in PLURALS and not re.match(r"\s*\[", expression[m.end():]):
            continue
        return m.group(0)
    return None


def closing(text, open_at):
    """The place of the bracket that closes the one at open_at, len(text)
    when none does."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def call_of(pattern, expression):
    """The arguments of the call of `pattern` that is the whole
    expression, None when the expression is no such call."""
    m = pattern.match(expression)
    if not m or closing(expression, m.end() - 1) != len(expression) - 1:
        return None
    return [a for _, a in arguments(expression, m.end() - 1)]


def terms(expression):
    """The terms of a sum at the top level of the expression, as (sign,
    term): "a + b - 1" is [("+", "a"), ("+", "b"), ("-", "1")]."""
    found, depth, start, sign = [], 0, 0, "+"
    for i, c in enumerate(expression):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c in "+-" and depth == 0 and i > 0:
            before = expression[:i].rstrip()
            after = expression[i + 1:i + 2]
            if after in ("+", "-", ">") or expression[i - 1] == c or not before or \
                    not (before[-1].isalnum() or before[-1] in "_)]}"):
                continue
            found.append((sign, expression[start:i]))
            start, sign = i + 1, c
    found.append((sign, expression[start:]))
    return found


def is_width(count):
    """True when the count is a width: a number, a constant, a sizeof, a
    conversion of one, a sum of them, or a bound by one."""
    c = count.strip()
    while c.startswith("(") and closing(c, 0) == len(c) - 1:
        c = c[1:-1].strip()
    if not c:
        return False
    if NUMBER.fullmatch(c) or WIDTH_NAME.fullmatch(c):
        return True
    if SIZEOF.match(c) and (not c[6:].lstrip().startswith("(") or
                            closing(c, c.index("(")) == len(c) - 1):
        return True
    bound = call_of(BOUND, c)
    if bound is not None:
        return any(is_width(a) for a in bound)
    cast = call_of(CAST, c)
    if cast is not None:
        return len(cast) == 1 and is_width(cast[0])
    parts = terms(c)
    return len(parts) > 1 and all(is_width(t) for _, t in parts)


def moved_on(last):
    """True when the iterator or pointer `last` is one moved on from a
    start by a width: start + width (and more widths), std::next(start,
    width)."""
    nxt = call_of(NEXT, last.strip())
    if nxt is not None:
        return len(nxt) == 2 and is_width(nxt[1])
    parts = terms(last)
    return len(parts) > 1 and parts[1][0] == "+" and all(is_width(t) for _, t in parts[1:])


def keeps_a_head(args, ranges_only=False):
    """True when the arguments of a text's constructor or assign keep a
    head of a text to a width: (text, from, count) and (text, count) with a
    width as count, (first, last) with last moved on from a start by a
    width; (count, character) takes no text."""
    if not ranges_only and len(args) in (2, 3) and is_width(args[-1]) and not is_width(args[0]):
        return True
    return len(args) == 2 and moved_on(args[1])


def erase_keeps_a_head(args):
    """True when a string's erase keeps its head to a width: erase(width),
    erase(width, npos or its size), erase(start + width, its end)."""
    if len(args) == 1:
        return is_width(args[0])
    return len(args) == 2 and ((is_width(args[0]) and TO_THE_END.fullmatch(args[1])) or
                               (moved_on(args[0]) and THE_END.fullmatch(args[1])))


def but_a_width(count):
    """True when a count of characters to drop from a text's end leaves a
    width of it: its size less a width."""
    parts = terms(count)
    return len(parts) == 2 and TO_THE_END.fullmatch(parts[0][1]) is not None and \
        parts[1][0] == "-" and is_width(parts[1][1])


def called(names):
    """A call of one of the functions named."""
    return re.compile(r"\b(" + "|".join(sorted(map(re.escape, names))) + r")\s*\(")


def parameter_names(params, kind):
    """The place and name of each parameter whose type matches `kind`, in
    order."""
    return [(k, name) for k, name, typed in parameters(params) if kind.search(typed)]


def parameters(params):
    """The place, name and type of each named parameter, in order."""
    found = []
    for k, p in enumerate(params.split(",")):
        p = p.split("=")[0].strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\[\s*\w*\s*\])?$", p)
        typed = m and p[:m.start()].strip()
        if typed:
            found.append((k, m.group(1), typed))
    return found


def body(text, brace):
    """The body of the function whose '{' is at `brace`."""
    return text[brace:closing(text, brace) + 1]


def block_end(text, at):
    """The end of the block the place `at` is in."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth < 0:
                return i
    return len(text)


def holds(expression, name):
    """True when the expression uses the variable `name` (not a member of
    that name)."""
    return re.search(r"(?<![\w.>])" + re.escape(name) + r"\b", expression) is not None


def functions(codes):
    """Each function declared or defined in the sources that takes a text
    or a path: (its source, its name, its parameters, the code of its body
    or None where it is only declared)."""
    found = []
    for rel, code in codes.items():
        for m in DECLARATION.finditer(code):
            if m.group(1) in KEYWORDS or not TAKES_A_TEXT.search(m.group(2)):
                continue
            defined = m.group(0).endswith("{")
            found.append((rel, m.group(1), m.group(2),
                          body(code, m.end() - 1) if defined else None))
    return found


def text_cuts(codes, declared):
    """The text cuts: those the text model offers, and each product function
    that hands its own text (its first parameter) and one of its counts to
    one of them, again and again until no more are found. Inside such a
    function a cut of the text model counts where it is the text model's:
    qualified as text_model's, or taken into the product by a using
    declaration (a function of its own of the same name is not one)."""
    if TEXT_MODEL not in codes:
        return set()
    model = set(MODEL_CUT.findall(codes[TEXT_MODEL]))
    if not model:
        return model
    taken = set()
    for rel, code in codes.items():
        taken |= set(re.findall(r"\busing\s+(?:::)?text_model::(\w+)\s*;", code))
        if re.search(r"\busing\s+namespace\s+(?:::)?text_model\s*;", code):
            taken |= model
    definitions = []
    for rel, name, params, code in declared:
        if rel == TEXT_MODEL:
            continue
        texts = parameter_names(params, TEXT_TYPE)
        counts = [n for _, n in parameter_names(params, COUNT_TYPE)]
        if code is not None and texts and texts[0][0] == 0 and counts:
            definitions.append((name, texts[0][1], counts, code))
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


def name_parameters(declared):
    """For each function declared or defined in the tree, the places of its
    parameters that take a name (a text whose parameter names a file or a
    folder, or a file system path), with their names; over every function
    of that name."""
    found = {}
    for _, function, params, _ in declared:
        for k, name, typed in parameters(params):
            if PATH_TYPE.search(typed):
                found.setdefault(function, {})[k] = "path"
            elif TEXT_TYPE.search(typed) and names_a_file(name):
                found.setdefault(function, {}).setdefault(k, name)
    return found


def a_call(text, at):
    """True when the name at `at` is called, not declared (no type before it)."""
    before = text[max(0, at - 200):at].rstrip()
    if before.endswith("::"):
        before = re.sub(r"(?:\w+::)+$", "", before).rstrip()
    if before.endswith(("&&", "||")):
        return True
    word = re.search(r"(\w+)\s*[&*]*$", before)
    return not (word and word.group(1) not in NOT_A_TYPE)


def free_call(text, at, std_only=False):
    """True when the function named at `at` is called as a free function
    of the C library or of std (std::, std::ranges::), not as a member or
    a function of another namespace; of std only where `std_only`."""
    if at > 0 and (text[at - 1].isalnum() or text[at - 1] == "_"):
        return False
    before = text[max(0, at - 40):at].rstrip()
    if before.endswith("::"):
        return re.search(r"(?<![\w:])std\s*::\s*(?:ranges\s*::\s*)?$", before) is not None
    return not std_only and not before.endswith((".", "->"))


def object_of(text, dot):
    """The expression whose member is called at `dot` (the '.' or '->'):
    an identifier with its members, indices and calls (or a braced
    temporary) before it; and where it begins."""
    i = dot
    while i > 0 and text[i - 1].isspace():
        i -= 1
    dot = i
    depth = 0
    while i > 0:
        c = text[i - 1]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and not (c.isalnum() or c in "_.:>" or (c == "-" and text[i] == ">")):
            break
        i -= 1
    return text[i:dot], i


class Source:
    """One source of the product: its text, its code (comments and
    literals blanked), what the tree tells of cuts and parameters, and the
    findings."""

    def __init__(self, rel, raw, code, cuts, params):
        self.raw, self.text, self.cuts, self.params = raw, code, cuts, params
        self.found, self._report = reporter(rel, code, "a refusal")

    def report(self, at, form):
        self._report(at, "a name cut to a width", form)

    def target(self, at):
        """The variable (or member, or parameter) the value of the
        expression at `at` goes into (by `=`, the initialiser of a
        declaration, an assign, a temporary text made of it, or as an
        argument), "path" where it becomes a file system path, None where
        it goes into none."""
        text = self.text
        w = WRAPPER.search(text, max(0, at - 200), at)
        while w:
            if w.group(1):
                return "path"
            at = w.start()
            w = WRAPPER.search(text, max(0, at - 200), at)
        qualified = QUALIFIERS.search(text, max(0, at - 200), at)
        at = qualified.start() if qualified else at
        before = text[max(0, at - 200):at]
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?(?<![=!<>])=\s*$", before) or \
            re.search(r"([A-Za-z_]\w*)\s*[({]\s*$", before)
        if m and (m.group(0).rstrip().endswith("=") or
                  (m.group(1) not in KEYWORDS and not a_call(before, m.start(1)))):
            return "path" if PATH_TYPE.search(before[:m.start(1)]) else m.group(1)
        m = re.search(r"([A-Za-z_]\w*)\s*(?:\.|->)\s*assign\s*\(\s*$", before)
        if m:
            return m.group(1)
        return self.passed_to(at)

    def passed_to(self, at):
        """The parameter that takes a name to which the value at `at` is
        passed (it begins an argument of a call of a function of the tree
        whose parameter there takes a name), None otherwise."""
        text, i = self.text, at
        while i > 0 and text[i - 1].isspace():
            i -= 1
        if i == 0 or text[i - 1] not in "(,":
            return None
        depth, place, j = 0, 0, i - 1
        while True:
            if j < max(0, at - 4000) or (depth == 0 and text[j] == ";"):
                return None
            if text[j] in ")]}":
                depth += 1
            elif text[j] in "([{":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and text[j] == ",":
                place += 1
            j -= 1
        if text[j] != "(":
            return None
        m = re.search(r"([A-Za-z_]\w*)\s*$", text[max(0, j - 100):j])
        if not m or m.group(1) in KEYWORDS:
            return None
        return self.params.get(m.group(1), {}).get(place)

    def goes_to_a_name(self, at):
        """The name the value at `at` goes into, None when it goes into
        none."""
        t = self.target(at)
        return t if t and names_a_file(t) else None

    def becomes_a_name(self, buffer, after):
        """The name a buffer written by a call that ends at `after` goes
        into later in its block (where it is the whole value that goes
        into a name: path = buf, std::string path(buf), path.assign(buf)),
        None when it goes into none."""
        m = BUFFER.fullmatch(buffer)
        if not m:
            return None
        use = re.compile(r"(?<![\w.>])" + re.escape(m.group(1)) +
                         r"\b(?:\s*(?:\.|->)\s*(?:data|c_str)\s*\(\s*\))?(?=\s*[;)}])")
        for u in use.finditer(self.text, after + 1, block_end(self.text, after + 1)):
            name = self.goes_to_a_name(u.start())
            if name:
                return name
        return None

    def into(self, buffer, after):
        """The name a buffer of text is or goes into."""
        return names_a_file(buffer) or self.becomes_a_name(buffer, after)

    def text_cuts(self):
        """The text model's cuts and those built on them."""
        text = self.text
        for m in called(self.cuts).finditer(text):
            # A member of an object of another kind (x.fit(...)) is no cut.
            if text[max(0, m.start() - 2):m.start()].endswith((".", "->")) or \
                    not a_call(text, m.start()):
                continue
            args = arguments(text, m.end() - 1)
            if len(args) < 2:
                continue
            target = self.target(m.start())
            if target and words(target)[-1:] == ["title"]:
                continue
            name = names_a_file(args[0][1]) or (target and names_a_file(target))
            if name:
                self.report(m.start(), m.group(1) + "(" + name + ",...)")

    def member_cuts(self):
        """A string's or a string view's own cuts, assign and copy."""
        for m in MEMBER_CUT.finditer(self.text):
            on, start = object_of(self.text, m.start())
            args = [a for _, a in arguments(self.text, m.end() - 1)]
            kind = m.group(1)
            if kind == "assign":
                # assign(first, last) also fills a list, whose elements
                # may be names.
                one = holds_a_name if len(args) == 2 and moved_on(args[1]) else names_a_file
                cuts, name = keeps_a_head(args), one(on) or one(args[0])
            elif kind == "copy":
                cuts = len(args) in (2, 3) and is_width(args[1]) and not is_width(args[0])
                name = cuts and (names_a_file(on) or
                                 self.into(args[0], closing(self.text, m.end() - 1)))
            else:
                cuts = {"substr": len(args) == 2 and is_width(args[1]),
                        "resize": is_width(args[0]),
                        "erase": erase_keeps_a_head(args),
                        "remove_suffix": len(args) == 1 and but_a_width(args[0])}[kind]
                # Its value is the text cut, which may go into a name.
                name = names_a_file(on) or (cuts and self.goes_to_a_name(start))
            if cuts and name:
                self.report(m.start(), name + "." + kind + "(...)")

    def texts_made(self):
        """A string's, a string view's or a path's constructor that keeps
        a head."""
        for m in TEXT_MADE.finditer(self.text):
            args = [a for _, a in arguments(self.text, m.end() - 1)]
            if not keeps_a_head(args, ranges_only=bool(m.group(1))):
                continue
            declared = m.group(2)
            name = ("path" if m.group(1) else None) or names_a_file(args[0]) or \
                (names_a_file(declared) if declared else self.goes_to_a_name(m.start()))
            if name:
                made = "filesystem::path" if m.group(1) else \
                    "string_view" if "_view" in m.group(0) else "string"
                self.report(m.start(), "std::" + made + "(" + name + ",...)")

    def copies(self):
        """A copy of a head into a buffer."""
        for m in COPY.finditer(self.text):
            if not free_call(self.text, m.start()):
                continue
            args = [a for _, a in arguments(self.text, m.end() - 1)]
            if len(args) != 3:
                continue
            after = closing(self.text, m.end() - 1)
            kind = m.group(1)
            # Only strncpy copies texts alone; the others elements or bytes.
            one = names_a_file if kind == "strncpy" else holds_a_name
            if kind == "copy_n":
                cuts, source, buffer = is_width(args[1]), args[0], args[2]
            elif kind == "copy":
                cuts, source, buffer = moved_on(args[1]), args[0], args[2]
            else:
                cuts, source, buffer = is_width(args[2]), args[1], args[0]
            name = cuts and (one(source) or one(buffer) or self.becomes_a_name(buffer, after))
            if name:
                self.report(m.start(), kind + "(" + name + ",...)")

    def prints(self):
        """A print that cuts a text it writes: by a precision, or to the
        width of its buffer."""
        for m in PRINT.finditer(self.text):
            kind = m.group(1)
            if not free_call(self.text, m.start(), std_only=kind.startswith("format")):
                continue
            args = arguments(self.text, m.end() - 1)
            at = FORMAT_AT[kind]
            if len(args) <= at:
                continue
            start, code = args[at]
            raw = self.raw[start:start + len(code)]
            values = [a for _, a in args[at + 1:]]
            texts = conversions(raw, values, kind.startswith("format"))
            name = next((n for n, cut in texts or [] if cut and n), None)
            # To a width, the texts written are cut: a name among them, or
            # any text where the buffer holds a name (a number is no name).
            if not name and kind in SIZED and is_width(args[1][1]) and texts != []:
                name = next((n for n, _ in texts or [] if n), None) or \
                    self.into(args[0][1], closing(self.text, m.end() - 1))
            if name:
                self.report(m.start(), kind + "(" + name + ",...)")

    def views(self):
        """A view of a head: views::take and views::counted."""
        for m in VIEW.finditer(self.text):
            args = [a for _, a in arguments(self.text, m.end() - 1)]
            # A view of elements of any kind: a list of names cut to a count
            # cuts no name.
            if len(args) == 2 and is_width(args[1]):
                on, start = args[0], m.start()
            elif len(args) == 1 and m.group(1) == "take" and is_width(args[0]):
                base = max(0, m.start() - 200)
                before = re.sub(r"(?:\w+\s*::\s*)+$", "", self.text[base:m.start()]).rstrip()
                if not before.endswith("|"):
                    continue
                on, start = object_of(self.text, base + len(before) - 1)
            else:
                continue
            name = holds_a_name(on) or holds_a_name(self.target(start) or "")
            if name:
                self.report(m.start(), m.group(1) + "(" + name + ",...)")


def conversions(raw, values, formats):
    """Each value a print's format (the raw text of its argument, string
    literals only) may write as a text: (the name it holds or None, whether
    a precision cuts it to a width). A value is a text where printf's
    conversion is %s or std::format's type s; where std::format gives no
    type it may be one, and holds a name where it is one by its last word
    (a file_size is a number). None when the format is no literal."""
    if not LITERALS.fullmatch(raw):
        return None
    fmt = "".join(re.findall(r'"((?:\\.|[^"\\\n])*)"', raw))

    def value(k):
        return values[k] if 0 <= k < len(values) else ""
    found = []
    if not formats:
        k = 0
        for c in PRINTF_CONVERSION.finditer(fmt):
            if c.group(3) == "%":
                continue
            k += c.group(1) == "*"
            precision = value(k) if c.group(2) == "*" else c.group(2)
            k += c.group(2) == "*"
            if c.group(3) == "s":
                found.append((names_a_file(value(k)), precision is not None and
                              (precision == "" or is_width(precision))))
            k += 1
        return found
    auto = 0
    for f in re.finditer(r"\{\{|\}\}|\{([^{}:]*)(?::((?:[^{}]|\{[^{}]*\})*))?\}", fmt):
        if f.group(0) in ("{{", "}}"):
            continue
        if f.group(1).strip().isdigit():
            k = int(f.group(1))
        else:
            k, auto = auto, auto + 1
        precision, spec = None, f.group(2) or ""
        for n in re.finditer(r"(\.)?(?:\{(\d*)\}|(\d+))", spec):
            if n.group(2) is not None:
                place = int(n.group(2)) if n.group(2) else auto
                auto += not n.group(2)
                if n.group(1):
                    precision = value(place)
            elif n.group(1):
                precision = n.group(3)
        kind = spec[-1:] if spec[-1:].isalpha() else ""
        if kind in ("s", ""):
            name = names_a_file(value(k)) if kind else holds_a_name(value(k))
            found.append((name, precision is not None and is_width(precision)))
    return found


def check(root):
    codes, raws = {}, {}
    for _, path, rel in sources(root, PRODUCT_FOLDERS, CPP_SUFFIXES):
        raws[rel] = path.read_text(errors="replace")
        codes[rel] = blank_comments_and_strings(raws[rel])
    declared = functions(codes)
    cuts = text_cuts(codes, declared)
    if not cuts:
        return [f"{TEXT_MODEL}: the text model's cuts cannot be read, so none can be checked"]
    params = name_parameters(declared)
    found = []
    for rel, code in codes.items():
        source = Source(rel, raws[rel], code, cuts, params)
        for judge in (source.text_cuts, source.member_cuts, source.texts_made, source.copies,
                      source.prints, source.views):
            judge()
        found += source.found
    return sorted(found)


if __name__ == "__main__":
    sys.exit(run(check, "Names of files or folders cut to a width: " + HELP + ".",
                 "name cuts: no file or folder name is cut to a width"))
