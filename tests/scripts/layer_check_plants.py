#!/usr/bin/env python3
"""The include check fails on every form of an upward include.

Copies the layer folders of the tree into a temporary directory, checks
that the copy passes, then plants one upward include at a time (a path from
the root, one with "../", one in angle brackets, and one in a file a folder
deeper) and requires the check to fail naming the planted line.
Usage: layer_check_plants.py ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
script = root / "scripts" / "check-layers.py"
sys.path.insert(0, str(script.parent))
FOLDERS = ["utilities", "resources", "ui", "symmetry", "patterns", "crystal", "state",
           "profiles", "plot", "operations", "reflections", "app"]

PLANTS = [
    ("utilities/math_gen.cpp", '#include "app/tvar_main.h"'),
    ("utilities/math_gen.cpp", '#include "../app/tvar_main.h"'),
    ("patterns/diffraction_patterns_mod.cpp", "#include <ui/ui.h>"),
    ("crystal/deeper/planted.cpp", '#include "../../state/tvar_param_global.h"'),
    ("symmetry/deeper/planted.h", "#include <plot/tvar_graphics.h>"),
]


def run(tree):
    r = subprocess.run([sys.executable, str(script), str(tree)], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


failures = []
with tempfile.TemporaryDirectory() as tmp:
    tree = pathlib.Path(tmp) / "tree"
    for f in FOLDERS:
        shutil.copytree(root / f, tree / f, ignore=shutil.ignore_patterns("*.txt", "*.cmake"))
    code, out = run(tree)
    if code != 0:
        failures.append(f"the untouched copy fails:\n{out}")
    for rel, line in PLANTS:
        target = tree / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        before = target.read_text() if target.exists() else None
        target.write_text(line + "\n" + (before or ""))
        code, out = run(tree)
        if code != 1 or f"{rel}:1:" not in out:
            failures.append(f"planted {line!r} in {rel}: exit {code}\n{out}")
        if before is None:
            target.unlink()
        else:
            target.write_text(before)
    code, out = run(tree)
    if code != 0:
        failures.append(f"the copy fails after the plants are removed:\n{out}")

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print(f"layer check failed on each of {len(PLANTS)} planted includes")
