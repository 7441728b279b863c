#!/usr/bin/env python3
"""The dialog-identifier check fails on every form of a bare identifier.

Copies the product folders of the tree into a temporary directory, checks
that the copy passes, then plants one call at a time and requires the check
to fail naming the planted line: a dialog, a field, a grid, a tab page and a
focus field given as numbers, a literal base with an offset, a call that
spans lines, an unqualified call inside the kit, and one after a
using-declaration in every product folder. Calls that name their
identifiers, or pass numbers that are no identifiers (grid columns and rows,
the focus 0, numbers in comments and strings), and calls of members or of
other namespaces' functions, must pass.
Usage: dialog_ids_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

root = pathlib.Path(sys.argv[1]).resolve()

# (file, planted text, line of the call within the plant)
FAILING = [
    ("plot/planted.cpp", "void f() { ui::wdialogload(124); }", 1),
    ("app/planted.cpp", "void f() { ui::wdialogputreal(1314, 0.5f); }", 1),
    ("operations/planted.cpp", "void f() { ui::wgridrows(1228, 3); }", 1),
    ("app/planted.cpp", "void f() { ui::wdialogsettab(dlg::preferences::Tabs, 118); }", 1),
    ("plot/planted.cpp", "void f() { ui::wdialogshow(-1, -1, 1314, ui::Modal); }", 1),
    ("app/planted.cpp", "void f(int k) { ui::wdialogfieldstate(1463 + k, 0); }", 1),
    ("reflections/planted.cpp", "void f() {\n  ui::wgridputcellstring(\n      1305, 1, 1, \"x\");\n}", 3),
    ("state/planted.h", "inline bool f() { return ui::dialog_loaded(0x9C); }", 1),
    ("ui/planted.cpp", "namespace ui {\nvoid f() { wdialogputstring(1002, \"name\"); }\n}", 2),
]
# An unqualified call after a using-declaration, planted in each product folder.
USING = "using ui::wdialogfieldstate;\nvoid f() { wdialogfieldstate(1285, 0); }"
PASSING = [
    ("plot/planted.cpp",
     "void f() { ui::wgridputcellstring(dlg::convert_xspace::Grid, 1, 2, \"1314\"); }"),
    ("app/planted.cpp", "void f() { ui::wdialogshow(-1, -1, 0, ui::Modal); }"),
    ("operations/planted.cpp", "// ui::wdialogload(124);\n/* ui::wdialogselect(125); */"),
    ("ui/planted.cpp", "namespace ui {\nvoid wdialogplanted(int field);\n}"),
    ("ui/planted.cpp", "namespace ui {\nvoid f(Model& m) { m.wdialogload(124); }\n}"),
    ("plot/planted.cpp", "void f(Model& m, Model* n) { m.wdialogload(124); n->wgridrows(3, 4); }"),
    ("app/planted.cpp", "void f() { ui_script::wdialogload(124); }"),
]


with Plants(root, "check-dialog-ids.py") as p:
    p.expect_clean("the untouched copy fails")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
    p.expect_fails_in_each(p.folders, USING, 2)
    for rel, text in PASSING:
        p.expect_passes(rel, text, "named or no identifier")
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"dialog-id check: {len(FAILING) + len(p.folders)} planted bare identifiers found, "
         f"{len(PASSING)} named calls pass")
