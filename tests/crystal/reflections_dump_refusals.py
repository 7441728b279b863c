#!/usr/bin/python3
"""reflections_dump refuses what the library refuses: it exits non-zero with
the library's message on standard error and prints no reflection.

Usage: reflections_dump_refusals.py REFLECTIONS_DUMP"""
import subprocess
import sys

# (arguments after the dump, words of the message, or a tuple of choices:
# a reader that refuses "nan" and "inf" as numbers refuses them first)
CASES = [
    (["P 63/m m c", "3", "3", "5", "90", "90", "90", "0", "0.5"], "gamma = 120"),
    (["F m -3 m", "4", "4", "4.5", "90", "90", "90", "0", "0.5"], "a = b = c"),
    (["P 1 21/c 1", "4", "5", "6", "80", "100", "90", "0", "0.5"], "alpha = gamma = 90"),
    (["P 1", "-5", "6", "7", "90", "90", "90", "0", "0.5"], "edge"),
    (["P 1", "5", "nan", "7", "90", "90", "90", "0", "0.5"], ("edge", "bad number")),
    (["P 1", "5", "6", "inf", "90", "90", "90", "0", "0.5"], ("edge", "bad number")),
    (["P 1", "20", "20", "20", "90", "90", "90", "0", "10"], "Too many reflections: up to 134"),
    # Limits that bound no window: one that is not a number, and a window
    # whose lower limit lies above its upper one.
    (["P 1", "5", "6", "7", "90", "90", "90", "0.1", "nan"], "not a number"),
    (["P 1", "5", "6", "7", "90", "90", "90", "nan", "0.5"], "not a number"),
    (["P 1", "5", "6", "7", "90", "90", "90", "0.5", "0.1"], "reversed window"),
    # A text that repeats a generator is no symbol of a group.
    (["P -1 -1 -1 -1", "5", "6", "7", "90", "90", "90", "0.1", "0.5"], "given twice"),
]


def main():
    dump = sys.argv[1]
    bad = 0
    for args, words in CASES:
        r = subprocess.run([dump] + args, capture_output=True, text=True, timeout=60)
        choices = words if isinstance(words, tuple) else (words,)
        ok = r.returncode != 0 and any(w in r.stderr for w in choices) and r.stdout == ""
        print("%s %s: exit %d, %s" % ("ok  " if ok else "FAIL", args, r.returncode,
                                       r.stderr.strip()))
        bad += not ok
    # A consistent cell still generates.
    r = subprocess.run([dump, "P 63/m m c", "3", "3", "5", "90", "90", "120", "0", "0.5"],
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0 or not r.stdout.strip():
        print("FAIL a consistent hexagonal cell: exit %d %s" % (r.returncode, r.stderr))
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
