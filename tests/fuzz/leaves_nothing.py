#!/usr/bin/env python3
"""Runs a fuzz target (through the replay driver) and fails when it fails or
when it leaves behind a file or folder of its own: a name of the memory
folder (/dev/shm) or of the temp folder that begins with tv_fuzz_ and holds
the process's number as a word of its own (tv_fuzz_<reader>_<pid>,
tv_fuzz_<tag><pid>_<name>). What it left is named, then taken away.

    leaves_nothing.py PROGRAM ARG...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def left_behind(pid):
    word = re.compile(r"(^|_)" + str(pid) + r"($|_)")
    found = []
    for base in sorted({"/dev/shm", tempfile.gettempdir()}):
        try:
            names = os.listdir(base)
        except OSError:
            continue
        found += [os.path.join(base, n) for n in names
                  if n.startswith("tv_fuzz_") and word.search(n[len("tv_fuzz_"):])]
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    run = subprocess.Popen(sys.argv[1:])
    rc = run.wait()
    left = left_behind(run.pid)
    for path in left:
        print(f"left behind: {path}")
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            os.remove(path)
    if rc != 0:
        print(f"{os.path.basename(sys.argv[1])} ended with {rc}")
    return 1 if rc != 0 or left else 0


if __name__ == "__main__":
    sys.exit(main())
