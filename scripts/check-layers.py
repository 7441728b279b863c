#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first; each may include only itself and those it names.
Folders that hold library and application modules are split by file name:
the library modules of patterns/ and reflections/ are layers of their own.
Usage: check-layers.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import pathlib
import re
import sys

LIBRARY_MODULES = {
    "patterns": ("patterns_lib", re.compile(r"diffraction_patterns_mod")),
    "reflections": ("reflections_lib", re.compile(r"crystal_types|reflections_utilities")),
}

BELOW = {
    "utilities": set(),
    "resources": set(),
    "ui": {"utilities", "resources"},
    "symmetry": {"utilities"},
    "patterns_lib": {"utilities"},
    "reflections_lib": {"symmetry", "utilities"},
    "state": {"ui", "patterns_lib", "symmetry", "reflections_lib", "resources", "utilities"},
    "patterns": {"state"},
    "plot": {"state"},
    "operations": {"plot", "patterns"},
    "reflections": {"plot", "patterns"},
    "app": {"operations", "reflections"},
}


def closure(layer):
    seen = {layer}
    todo = [layer]
    while todo:
        for b in BELOW[todo.pop()]:
            if b not in seen:
                seen.add(b)
                todo.append(b)
    return seen


def layer_of(path):
    parts = path.parts
    if len(parts) < 2:
        return None
    folder, name = parts[0], parts[-1]
    if folder in LIBRARY_MODULES:
        lib, pattern = LIBRARY_MODULES[folder]
        return lib if pattern.match(name) else folder
    return folder if folder in BELOW else None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    bad = []
    for path in sorted(root.glob("*/*")):
        rel = path.relative_to(root)
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        own = layer_of(rel)
        if own is None:
            continue
        allowed = closure(own)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = include.match(line)
            if not m or "/" not in m.group(1):
                continue
            target = layer_of(pathlib.Path(m.group(1)))
            if target is not None and target not in allowed:
                bad.append(f"{rel}:{number}: {own} includes {m.group(1)} ({target})")
    if bad:
        print("Includes that reach up a layer:")
        print("\n".join(bad))
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
