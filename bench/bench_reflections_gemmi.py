#!/usr/bin/python3
"""gemmi's time to generate and sort the unique reflections of the cases that
come on standard input, one per line: "SYMBOL|a b c alpha beta gamma|dmin dmax".

For each case: gemmi_<n>_count (the reflections) and gemmi_<n>_ms (best of
several rounds: the unique reflections of the range, their s = 1/(2d) and
the list sorted by s)."""
import sys
import time

import gemmi
import numpy as np


def best(fn, rounds=30, seconds=0.5):
    """The best of at least `rounds` calls, and of as many as `seconds` hold."""
    t = float("inf")
    start = time.perf_counter()
    n = 0
    while n < rounds or time.perf_counter() - start < seconds:
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
        n += 1
    return t * 1e3


for n, line in enumerate(l for l in sys.stdin if l.strip()):
    symbol, cell, limits = line.strip().split("|")
    sg = gemmi.find_spacegroup_by_name(symbol)
    uc = gemmi.UnitCell(*[float(v) for v in cell.split()])
    dmin, dmax = (float(v) for v in limits.split())

    def generate():
        hkl = gemmi.make_miller_array(uc, sg, dmin, dmax, True)
        s = 0.5 / uc.calculate_d_array(hkl)
        order = np.argsort(s, kind="stable")
        return hkl[order], s[order]

    hkl, _ = generate()
    print(f"gemmi_{n}_count: {len(hkl)}")
    print(f"gemmi_{n}_ms: {best(generate):.3f}")
