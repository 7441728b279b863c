#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

One folder is one library, and the folders are the layers (the table
LAYERS of cpp_sources.py, which every guard takes its folders from), lowest
first; each may include only itself and those it names (and what they
name). An
include is resolved as the compiler resolves it: a quoted name beside the
including file first, then from the root of the tree (the one include
directory of every library); an angle-bracket name from the root. So
"../app/x.h", <app/x.h> and "app/x.h" all count, from a file at any depth.
Usage: check-layers.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import os
import pathlib
import re
import sys

from cpp_sources import CPP_SUFFIXES, LAYERS, run, sources

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def closure(layer):
    seen = {layer}
    todo = [layer]
    while todo:
        for b in LAYERS[todo.pop()]:
            if b not in seen:
                seen.add(b)
                todo.append(b)
    return seen


def layer_of(rel):
    """The layer of a path relative to the root, or None outside the layers."""
    parts = rel.parts
    if len(parts) < 2 or parts[0] not in LAYERS:
        return None
    return parts[0]


def resolve(root, including, quote, name):
    """The included file relative to the root, or None when it is not in the tree."""
    candidates = []
    if quote == '"':
        candidates.append(including.parent / name)
    candidates.append(root / name)
    for c in candidates:
        full = pathlib.Path(os.path.normpath(c))
        try:
            rel = full.relative_to(root)
        except ValueError:
            continue
        if full.exists() or c is candidates[-1]:
            return rel
    return None


def check(root):
    bad = []
    for own, path, rel in sources(root, sorted(LAYERS), CPP_SUFFIXES):
        allowed = closure(own)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target_rel = resolve(root, path, m.group(1), m.group(2))
            if target_rel is None:
                continue
            target = layer_of(target_rel)
            if target is not None and target not in allowed:
                bad.append(f"{rel}:{number}: {own} includes {m.group(2)} ({target})")
    return bad


if __name__ == "__main__":
    sys.exit(run(check, "Includes that reach up a layer:", "layers: every include points down"))
