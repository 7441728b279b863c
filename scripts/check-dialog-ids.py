#!/usr/bin/env python3
"""Fails when product code passes a bare number as a dialog or field identifier.

Dialogs and their fields have names (resources/dialog_ids.h); outside the
resource table the code says dlg::set_lambda::Lambda, never 1314. This check
reads the product folders and finds the calls of the kit's dialog and grid
operations (wdialog*, wgrid*, dialog_*, grid_rows; as ui::name(...) anywhere
and also unqualified inside ui/, where the kit calls itself) whose
identifier argument is an integer literal, or a literal base with an offset
added ("1443 + k"). The identifier arguments are the first one (the dialog
of wdialogload, wdialogselect, dialog_loaded and dialog_shown, the field of
every other operation), the page of wdialogsettab and wdialogtabstate
(second) and the focus field of wdialogshow (third; 0, no field, is allowed).
Comments and string literals are not read.
Usage: check-dialog-ids.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import os
import pathlib
import re
import sys

FOLDERS = ["app", "operations", "plot", "profiles", "reflections", "state", "ui"]
SOURCES = (".h", ".cpp", ".inc")

# Operations whose identifier arguments are other than the first alone.
ID_ARGUMENTS = {
    "wdialogsettab": (0, 1),
    "wdialogtabstate": (0, 1),
    "wdialogshow": (2,),
    "wdialogunload": (),
    "wdialoghide": (),
    "dialog_current": (),
}
ALLOWED = {"wdialogshow": {"0"}}  # focus 0: no field

OPERATION = re.compile(r"\b(ui::)?((?:wdialog|wgrid)\w*|dialog_\w+|grid_rows)\s*\(")
LITERAL = re.compile(r"[+-]?(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*")
LITERAL_BASE = re.compile(r"(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*[+-]")


def blank_comments_and_strings(text):
    """The text with comments and string and character literals blanked,
    newlines kept, so that positions and line numbers stay."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = [ch if ch == "\n" else " " for ch in text[i:j]]
            i = j
        elif c in "\"'":
            if c == '"' and i > 0 and text[i - 1] == "R":  # raw string R"d(...)d"
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren]
                end = text.find(")" + delim + '"', open_paren)
                j = n if end < 0 else end + len(delim) + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out[i + 1:j - 1] = [ch if ch == "\n" else " " for ch in text[i + 1:j - 1]]
            i = j
        else:
            i += 1
    return "".join(out)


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
    return args


def bare(argument):
    a = argument.strip()
    return LITERAL.fullmatch(a) is not None or LITERAL_BASE.match(a) is not None


def check_file(path, rel, in_ui):
    text = blank_comments_and_strings(path.read_text(errors="replace"))
    bad = []
    for m in OPERATION.finditer(text):
        qualified, name = m.group(1), m.group(2)
        if not qualified:
            if not in_ui:
                continue
            before = text[:m.start()].rstrip()
            if before.endswith((".", "->", "::")):
                continue  # a member or another namespace's function
        args = arguments(text, m.end() - 1)
        for k in ID_ARGUMENTS.get(name, (0,)):
            if k >= len(args):
                continue
            start, argument = args[k]
            if argument.strip() in ALLOWED.get(name, ()):
                continue
            if bare(argument):
                at = start + len(argument) - len(argument.lstrip())
                line = text.count("\n", 0, at) + 1
                bad.append(f"{rel}:{line}: {name} is given the bare identifier {argument.strip()}")
    return bad


def check(root):
    bad = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root)
            bad += check_file(path, rel, folder == "ui")
    return bad


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    root = pathlib.Path(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else here))
    bad = check(root)
    if bad:
        print("Dialog or field identifiers passed as numbers (name them in resources/dialog_ids.h):")
        print("\n".join(bad))
        return 1
    print("dialog ids: every dialog and field identifier passed to the kit is named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
