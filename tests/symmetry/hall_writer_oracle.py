#!/usr/bin/python3
"""The Hall symbol written from the generators of every setting of the
settings table, read back by gemmi's symops_from_hall: it gives the same group
(operators modulo the cell) or the routine reports that it does not. Every
mismatch is tabulated with its kind; mismatches are expected only for settings
whose Hall symbol needs an origin shift and for rhombohedral axes, and none of
them may be silent; the report of one that needs an origin shift names it as
the cause; a symbol that does give the group is not reported.

usage: hall_writer_oracle.py SPACEGROUP_DUMP
"""
import subprocess
import sys

import gemmi

from crystallographic_symmetry_oracle import run_dump, ours_ops, oracle_ops


def main():
    dump = sys.argv[1]
    table = subprocess.run([dump, "--table"], capture_output=True, text=True, check=True).stdout
    rows = [line.split("|") for line in table.splitlines()]
    reqs = "\n".join(f"hall: {r[2]}" for r in rows) + "\n"
    out = subprocess.run([dump, "-"], input=reqs, capture_output=True, text=True, check=True).stdout
    written, cur = {}, None
    for line in out.splitlines():
        if line.startswith("request: hall: "):
            cur = line[len("request: hall: "):]
            written[cur] = {}
        elif cur is not None and ": " in line:
            k, _, v = line.partition(": ")
            written[cur][k] = v
    failures, mismatches, unrowed = [], [], []
    for number, hm, hall in rows:
        w = written[hall]
        if "error" in w:
            failures.append(f"{hall!r}: {w['error']}")
            continue
        want = oracle_ops(gemmi.symops_from_hall(hall))
        try:
            got = oracle_ops(gemmi.symops_from_hall(w["written"]))
        except (RuntimeError, ValueError) as e:
            got = None
            why = f"gemmi refuses it ({e})"
        same = got == want
        reported = w["reported"] != "none"
        if not same:
            kind = ("origin shift" if "(" in hall else
                    "rhombohedral axes" if hm.endswith(":R") else "other")
            mismatches.append((kind, number, hm, hall, w["written"], reported))
            if not reported:
                failures.append(f"{hall!r} -> {w['written']!r}: a different group, not reported")
            elif kind == "origin shift" and "origin shift" not in w["reported"]:
                failures.append(f"{hall!r} -> {w['written']!r}: reported without its cause, "
                                f"the origin shift: {w['reported']!r}")
            if kind == "other":
                failures.append(f"{hall!r} -> {w['written']!r}: a mismatch beyond origin shifts "
                                f"and rhombohedral axes")
        elif reported:
            failures.append(f"{hall!r} -> {w['written']!r}: the same group, reported {w['reported']!r}")
        elif w["row"].split(" ", 1)[0] == "0":
            unrowed.append(f"{hall!r} -> {w['written']!r}")
    print(f"{len(rows)} settings, {len(mismatches)} symbols that do not give the group:")
    print("  kind | number | hm | table hall | written | reported")
    for m in mismatches:
        print("  " + " | ".join(str(x) for x in m))
    print(f"  the same group under a symbol of no table row: {unrowed}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
