"""What the guards of the tree share: the product folders and their layers,
the C++ sources in them, their text with comments and literals blanked, the
arguments of a call, and the run of a guard over a tree.
"""
import os
import pathlib
import re
import sys

# The product folders, each one library, with the folders each may use
# directly (and through them what those use); lowest layers first. Every
# guard and every plant test takes the product folders from here.
LAYERS = {
    "utilities": set(),
    "resources": set(),
    "ui": {"utilities", "resources"},
    "symmetry": {"utilities"},
    "patterns": {"utilities"},
    "crystal": {"symmetry", "utilities"},
    "state": {"ui", "patterns", "symmetry", "crystal", "resources", "utilities"},
    "profiles": {"state"},
    "plot": {"state"},
    "operations": {"plot", "profiles"},
    "reflections": {"plot", "profiles", "crystal"},
    "app": {"operations", "reflections"},
}
PRODUCT_FOLDERS = list(LAYERS)

# The suffixes of the C++ sources the guards read.
CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")

# Comments and literals, in the order the compiler meets them: a raw string
# R"d(...)d", a string, a character, a line comment, a block comment.
LEXEMES = re.compile(r'R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                     r"|//[^\n]*|/\*.*?(?:\*/|\Z)", re.S)


def blank_comments_and_strings(text):
    """The text with comments and string and character literals blanked
    (the quotes of a literal kept), newlines kept, so that positions and
    line numbers stay."""
    def blank(m):
        t = m.group(0)
        if t.startswith(("//", "/*")):
            return re.sub(r"[^\n]", " ", t)
        q = t.index('"') if t.startswith("R") else 0
        return t[:q + 1] + re.sub(r"[^\n]", " ", t[q + 1:-1]) + t[-1]
    return LEXEMES.sub(blank, text)


def arguments(text, open_paren):
    """The arguments of the call whose '(' is at open_paren, as (start, text)."""
    depth, start, args = 0, open_paren + 1, []
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append((start, text[start:i]))
                return args
        elif c == "," and depth == 1:
            args.append((start, text[start:i]))
            start = i + 1
    args.append((start, text[start:]))
    return args


def sources(root, folders, suffixes):
    """The sources under the folders of root, as (folder, path, path relative
    to root in / form), in a fixed order."""
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in suffixes and path.is_file():
                yield folder, path, path.relative_to(root).as_posix()


def code_to_check(path, candidate):
    """The code of a source with its comments and strings blanked, None
    when nothing of it matches `candidate` (nothing there to check)."""
    raw = path.read_text(errors="replace")
    return blank_comments_and_strings(raw) if candidate.search(raw) else None


def finding(rel, code, at, what, form, outside):
    """One finding: the file and line of offset `at` of its code, what
    stands there and in what form (its blanks taken out), and outside what."""
    line = code.count("\n", 0, at) + 1
    form = re.sub(r"\s+", "", form)
    return f"{rel}:{line}: {what} ({form}) outside {outside}"


def reporter(rel, code, outside):
    """The findings of one source and the function that adds one to them:
    report(at, what, form), each worded by finding()."""
    found = []

    def report(at, what, form):
        found.append(finding(rel, code, at, what, form, outside))

    return found, report


def product_findings(root, doors, check_file):
    """What check_file(path, rel) finds in every C++ source of the product
    folders but the doors (paths relative to root), sorted."""
    found = []
    for _, path, rel in sources(root, PRODUCT_FOLDERS, CPP_SUFFIXES):
        if rel not in doors:
            found += check_file(path, rel)
    return sorted(found)


def run(check, heading, clean):
    """Runs check(root) over the tree named on the command line (this
    script's tree by default): prints the heading and the findings and
    returns 1 when there are any, else prints clean and returns 0."""
    here = pathlib.Path(sys.argv[0]).resolve().parent.parent
    root = pathlib.Path(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else here))
    found = check(root)
    if found:
        print(heading)
        print("\n".join(found))
        return 1
    print(clean)
    return 0
