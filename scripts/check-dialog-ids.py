#!/usr/bin/env python3
"""Fails when product code passes a bare number as a dialog or field identifier.

Dialogs and their fields have names (resources/dialog_ids.h); outside the
resource table the code says dlg::set_lambda::Lambda, never 1314. This check
reads the product folders and finds the calls of the kit's dialog and grid
operations (wdialog*, wgrid*, dialog_*, grid_rows; as ui::name(...) and
unqualified, as the kit calls itself and as a using-declaration lets any
folder call them; a member's call or another namespace's is none) whose
identifier argument is an integer literal, or a literal base with an offset
added ("1443 + k"). The identifier arguments are the first one (the dialog
of wdialogload, wdialogselect, dialog_loaded and dialog_shown, the field of
every other operation), the page of wdialogsettab and wdialogtabstate
(second) and the focus field of wdialogshow (third; 0, no field, is allowed).
Comments and string literals are not read.
Usage: check-dialog-ids.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import CPP_SUFFIXES, PRODUCT_FOLDERS, arguments, blank_comments_and_strings, \
    run, sources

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


def bare(argument):
    a = argument.strip()
    return LITERAL.fullmatch(a) is not None or LITERAL_BASE.match(a) is not None


def check_file(path, rel):
    text = blank_comments_and_strings(path.read_text(errors="replace"))
    bad = []
    for m in OPERATION.finditer(text):
        qualified, name = m.group(1), m.group(2)
        if not qualified:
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
    for _, path, rel in sources(root, PRODUCT_FOLDERS, CPP_SUFFIXES):
        bad += check_file(path, rel)
    return bad


if __name__ == "__main__":
    sys.exit(run(check, "Dialog or field identifiers passed as numbers (name them in "
                 "resources/dialog_ids.h):",
                 "dialog ids: every dialog and field identifier passed to the kit is named"))
