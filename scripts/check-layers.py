#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

One folder is one library, and the folders are the layers, lowest first;
each may include only itself and those it names (and what they name). An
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

BELOW = {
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

SOURCES = (".h", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def closure(layer):
    seen = {layer}
    todo = [layer]
    while todo:
        for b in BELOW[todo.pop()]:
            if b not in seen:
                seen.add(b)
                todo.append(b)
    return seen


def layer_of(rel):
    """The layer of a path relative to the root, or None outside the layers."""
    parts = rel.parts
    if len(parts) < 2 or parts[0] not in BELOW:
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
    paths = sorted(p for folder in BELOW for p in (root / folder).rglob("*"))
    for path in paths:
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root)
        own = layer_of(rel)
        if own is None:
            continue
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


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    root = pathlib.Path(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else here))
    bad = check(root)
    if bad:
        print("Includes that reach up a layer:")
        print("\n".join(bad))
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
