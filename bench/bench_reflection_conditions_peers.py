#!/usr/bin/python3
"""gemmi's and cctbx's time for the reflection conditions of every setting
of the table: the same catalogue over the same box of indices as the
library, each triple judged by the peer's own absence test
(GroupOps.is_systematically_absent, space_group.is_sys_absent).

Arguments: the test oracle holding the catalogue, then the Hall symbols on
standard input, one per line. Prints gemmi_ms, cctbx_ms (best of a few
sweeps over all settings, the groups built beforehand) and the count of
conditions each found."""
import importlib.util
import sys
import time

import gemmi
from cctbx import sgtbx

spec = importlib.util.spec_from_file_location("oracle", sys.argv[1])
oracle = importlib.util.module_from_spec(spec)
spec.loader.exec_module(oracle)

halls = [l.strip() for l in sys.stdin if l.strip()]
gemmi_groups = [gemmi.symops_from_hall(h) for h in halls]
classes = [oracle.classes(g) for g in gemmi_groups]
cctbx_groups = [sgtbx.space_group(h) for h in halls]


def sweep_gemmi():
    return sum(len(oracle.expected(g, *c)) for g, c in zip(gemmi_groups, classes))


def sweep_cctbx():
    return sum(len(oracle.expected(None, *c, is_absent=g.is_sys_absent))
               for g, c in zip(cctbx_groups, classes))


def best(fn, rounds=3):
    t = float("inf")
    n = 0
    for _ in range(rounds):
        t0 = time.perf_counter()
        n = fn()
        t = min(t, time.perf_counter() - t0)
    return t * 1e3, n


for name, fn in (("gemmi", sweep_gemmi), ("cctbx", sweep_cctbx)):
    ms, n = best(fn)
    print("%s_ms: %.3f" % (name, ms))
    print("%s_count: %d" % (name, n))
