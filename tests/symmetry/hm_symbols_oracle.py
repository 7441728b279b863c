#!/usr/bin/python3
"""Every setting name that gemmi knows (its extended Hermann-Mauguin symbol,
in upper and lower case, and the short symbol with its origin or axes suffix),
given to set_spacegroup as a symbol. Each is either refused with a message or
built as gemmi's group of that name: the same operators, or, for a symbol of
no row of our settings table, the same operators after a shift of origin (the
Hermann-Mauguin builder puts a centre of symmetry at the origin, which does
not always fix the origin the Tables chose). A different group is a failure.
The symbols that must build are listed; the refused ones are printed.

usage: hm_symbols_oracle.py SPACEGROUP_DUMP
"""
import itertools
import sys

import gemmi

from crystallographic_symmetry_oracle import oracle_ops, ours_ops, run_dump

DEN = 24
MUST_BUILD = {"B b m b", "C -4 2 m", "I 1 21 1", "C 1 21 1", "A b a m", "C 1 1 2"}


def shifted(ops, s):
    """The operators (rot, tran in 1/24) after moving the origin by s."""
    out = set()
    for rot, tran in ops:
        rs = [sum(rot[i][j] * s[j] for j in range(3)) for i in range(3)]
        out.add((rot, tuple((tran[i] + s[i] - rs[i] // DEN) % DEN for i in range(3))))
    return out


def main():
    dump = sys.argv[1]
    reqs = {}
    for sg in gemmi.spacegroup_table():
        names = {sg.xhm(), sg.xhm().lower()}
        if sg.ext in ("1", "2", "H", "R"):
            names.add(sg.hm + ":" + sg.ext)
        for n in names:
            reqs.setdefault(n, sg.hall)
    reqs.update({"C 1 1 2": "C 2"})  # gemmi's name for it is "C 1 1 2" too, kept explicit
    records = run_dump(dump, sorted(reqs))
    failures, refused, shifted_ok = [], [], []
    grid = [DEN * k // 8 for k in range(8)]
    for rec in records:
        req, hall = rec["request"], reqs[rec["request"]]
        if "error" in rec:
            refused.append(f"{req!r}: {rec['error']}")
            if req in MUST_BUILD:
                failures.append(f"{req!r} refused: {rec['error']}")
            continue
        mine, count = ours_ops(rec)
        theirs = oracle_ops(gemmi.symops_from_hall(hall))
        if mine == theirs:
            continue
        # (rot in units of 1/DEN as gemmi keeps it; op_key holds rot in 1/24)
        if rec["number"] == "0" and count == len(theirs) and any(
                shifted(theirs, s) == mine for s in itertools.product(grid, repeat=3)):
            shifted_ok.append(req)
            continue
        failures.append(f"{req!r}: a different group: {count} operators vs {len(theirs)} of {hall!r}")
    print(f"{len(records)} names, {len(refused)} refused, {len(shifted_ok)} equal after an origin "
          f"shift: {shifted_ok}")
    for r in refused:
        print("  refused", r)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
