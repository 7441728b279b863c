#!/usr/bin/python3
"""Translationengleiche subgroups against cctbx.sgtbx.subgroups for a table of
groups covering every crystal system. cctbx closes every pair of operators;
the search here closes every operator and every pair and, in a
centrosymmetric group, adds the inversion to each new subgroup. So the
subgroups found (with the trivial group of the centring translations, which
no operator list generates) are exactly cctbx's subgroups in the parent
setting together with each of them extended by the parent's inversion, each
found once. Each subgroup's Hall symbol, read by gemmi, gives that subgroup,
or it is "unknown" and the search reports so; never another group's symbol.
Every
multiplication table is closed: each row and column a permutation, and each
entry the operator that gemmi's product of the two gives modulo the lattice.

usage: subgroups_oracle.py SPACEGROUP_DUMP
"""
import subprocess
import sys

import gemmi
from cctbx import sgtbx
from cctbx.sgtbx import subgroups as cctbx_subgroups

DEN = 24
GROUPS = ["P -1", "P 1 21/c 1", "C 1 2/c 1", "P 21 21 21", "P n m a", "C m c m", "F d d d:2",
          "I 4", "P 4/m m m", "I 41/a m d:2", "P -4 21 m", "R 3", "R -3 m", "R -3 c:R", "P 3 2 1",
          "P 6 2 2", "P 63/m m c", "P 2 3", "P a -3", "I -4 3 d"]


def key(op):
    return (tuple(tuple(r) for r in op.rot), tuple(t % DEN for t in op.tran))


def group_key(triplets):
    return frozenset(key(gemmi.Op(t)) for t in triplets)


def main():
    dump = sys.argv[1]
    reqs = "".join(f"subgroups: {g}\nelements: {g}\n" for g in GROUPS)
    out = subprocess.run([dump, "-"], input=reqs, capture_output=True, text=True, check=True).stdout
    data, cur = {}, None
    lines = iter(out.splitlines())
    for line in lines:
        if line.startswith("request: "):
            word, _, sym = line[9:].partition(": ")
            cur = data.setdefault(sym, {"subs": [], "table": [], "ops": []})
        elif line.startswith("subgroup: "):
            hall, _, ops = line[10:].partition("|")
            cur["subs"].append((hall, ops.split(";")))
        elif line.startswith("subgroups_report: "):
            cur["report"] = line[len("subgroups_report: "):]
        elif line.startswith("table: "):
            cur["table"] = [list(map(int, next(lines).split())) for _ in range(int(line[7:]))]
        elif line.startswith("closed: "):
            cur["closed"] = line[8:]
        elif line.startswith("element: "):
            cur["ops"].append(line[9:].split("|", 1)[0])
        elif line.startswith("error: "):
            raise SystemExit(f"{line}")
    failures = []
    named = unknown = 0
    for sym in GROUPS:
        d = data[sym]
        ours = [group_key(ops) for _, ops in d["subs"]]
        # The Hall symbols: the subgroup's own, or "unknown" and reported.
        unnamed_here = 0
        for (hall, ops), k in zip(d["subs"], ours):
            if hall == "unknown":
                unnamed_here += 1
                continue
            named += 1
            try:
                theirs = group_key(op.triplet() for op in gemmi.symops_from_hall(hall))
            except (RuntimeError, ValueError):
                theirs = None
            if theirs != k:
                failures.append(f"{sym}: subgroup {hall!r} names another group than its "
                                f"{len(ops)} operators")
        unknown += unnamed_here
        if (unnamed_here > 0) != (d.get("report", "none") != "none"):
            failures.append(f"{sym}: {unnamed_here} subgroups without a symbol, "
                            f"report {d.get('report')!r}")
        if len(set(ours)) != len(ours):
            failures.append(f"{sym}: a subgroup found twice")
        info = sgtbx.space_group_info(sym)
        parent = info.group()
        inversions = [op for op in parent.all_ops() if op.r().info().type() == -1]
        theirs = set()
        for g in cctbx_subgroups.subgroups(info).groups_parent_setting():
            theirs.add(group_key([op.as_xyz() for op in g.all_ops()]))
            if inversions:
                h = sgtbx.space_group(g)
                h.expand_smx(inversions[0])
                theirs.add(group_key([op.as_xyz() for op in h.all_ops()]))
        centring = group_key([op.as_xyz() for op in
                              sgtbx.space_group_info(sym).group().build_derived_patterson_group().all_ops()
                              if op.r().is_unit_mx()])
        mine = set(ours) | {centring}
        if mine != theirs:
            failures.append(f"{sym}: {len(mine)} subgroups vs cctbx {len(theirs)} "
                            f"(missing {len(theirs - mine)}, extra {len(mine - theirs)})")
        # The multiplication table of the operators without centring copies.
        table = d["table"]
        n = len(table)
        gops = [gemmi.Op(t) for t in d["ops"]]
        cen = [op for op in gops if op.rot == gemmi.Op("x,y,z").rot]
        cen_keys = {key(c) for c in cen}
        if d.get("closed") != "yes":
            failures.append(f"{sym}: the table is not closed")
        for i in range(n):
            if sorted(table[i]) != list(range(1, n + 1)) or \
                    sorted(table[r][i] for r in range(n)) != list(range(1, n + 1)):
                failures.append(f"{sym}: row or column {i + 1} is no permutation")
                break
            for j in range(n):
                p = gops[i] * gops[j]
                k = gops[table[i][j] - 1]
                if not any(key(k * c) == key(p) for c in cen):
                    failures.append(f"{sym}: entry ({i + 1},{j + 1}) is not the product")
                    break
        del cen_keys
        print(f"{sym}: {len(mine)} subgroups, table {n} x {n}")
    print(f"{named} subgroup Hall symbols that give their subgroups, {unknown} unknown")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
