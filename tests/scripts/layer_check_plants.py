#!/usr/bin/env python3
"""The include check fails on every form of an upward include.

Copies the layer folders of the tree into a temporary directory, checks
that the copy passes, then plants one upward include at a time (a path from
the root, one with "../", one in angle brackets, and one in a file a folder
deeper) and requires the check to fail naming the planted line.
Usage: layer_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

root = pathlib.Path(sys.argv[1]).resolve()

PLANTS = [
    ("utilities/math_gen.cpp", '#include "app/tvar_main.h"'),
    ("utilities/math_gen.cpp", '#include "../app/tvar_main.h"'),
    ("patterns/diffraction_patterns_mod.cpp", "#include <ui/ui.h>"),
    ("crystal/deeper/planted.cpp", '#include "../../state/tvar_param_global.h"'),
    ("symmetry/deeper/planted.h", "#include <plot/tvar_graphics.h>"),
]


with Plants(root, "check-layers.py") as p:
    p.expect_clean("the untouched copy fails")
    for rel, line in PLANTS:
        p.expect_fails_at(rel, line, 1)
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"layer check failed on each of {len(PLANTS)} planted includes")
