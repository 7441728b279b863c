#!/usr/bin/python3
"""gemmi's time to build the groups whose Hall symbols come on standard input,
one per line: best of several rounds (the first argument, 15 by default), in
milliseconds per round.

gemmi_ops_ms: symops_from_hall alone (generators, centring and closure);
gemmi_full_ms: the same and every operator written as a Jones text.
Both are timed through gemmi's Python binding, one call for each group."""
import sys
import time

import gemmi

halls = [line.strip() for line in sys.stdin if line.strip()]
rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15


def best(fn):
    t = float("inf")
    for _ in range(rounds):
        t0 = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - t0)
    return t * 1e3


def ops_only():
    for h in halls:
        gemmi.symops_from_hall(h)


def full():
    for h in halls:
        [op.triplet() for op in gemmi.symops_from_hall(h)]


print(f"gemmi_groups: {len(halls)}")
print(f"gemmi_ops_ms: {best(ops_only):.3f}")
print(f"gemmi_full_ms: {best(full):.3f}")
