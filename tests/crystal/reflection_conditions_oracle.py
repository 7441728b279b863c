#!/usr/bin/python3
"""Multiplicities and equivalents of triples against gemmi's operators, with
Friedel's law on and off; the reflection conditions that reflections_dump
reports for every row of the settings table, held against the same catalogue recomputed from gemmi's
is_systematically_absent over the same box of indices; then the published
conditions of a few groups.

Usage: reflection_conditions_oracle.py REFLECTIONS_DUMP [multiplicities]
(the multiplicities alone with the second argument, the conditions without)"""
import re
import subprocess
import sys

import gemmi

BOX = range(-6, 7)


def odd(v):
    return v % 2 != 0


def nm(v, n):
    return v % n != 0


# entry: (groups tested, dims, zone, violates); gate letters M O T C, "h"
# for the hexagonal family, "6" for it with Laue class 6/m or 6/mmm.
CAT = {
    1: ("any", 3, lambda p, q, r: (p, q, r), lambda h: odd(h[0] + h[1])),
    2: ("any", 3, lambda p, q, r: (p, q, r), lambda h: odd(h[1] + h[2])),
    3: ("any", 3, lambda p, q, r: (p, q, r), lambda h: odd(h[0] + h[2])),
    4: ("any", 3, lambda p, q, r: (p, q, r), lambda h: odd(sum(h))),
    5: ("any", 3, lambda p, q, r: (p, q, r), lambda h: len({v % 2 for v in h}) > 1),
    6: ("any", 3, lambda p, q, r: (p, q, r), lambda h: nm(-h[0] + h[1] + h[2], 3)),
}
Z0KL = lambda k, l, _: (0, k, l)
ZH0L = lambda h, l, _: (h, 0, l)
ZHK0 = lambda h, k, _: (h, k, 0)
for e, z in ((7, Z0KL), (11, ZH0L), (15, ZHK0)):
    free = [i for i in range(3) if z(1, 2, 0)[i] != 0]
    a, b = free
    CAT[e] = ("MOTC", 2, z, lambda h, a=a: odd(h[a]))
    CAT[e + 1] = ("MOTC", 2, z, lambda h, b=b: odd(h[b]))
    CAT[e + 2] = ("MOTC", 2, z, lambda h, a=a, b=b: odd(h[a] + h[b]))
    CAT[e + 3] = ("OC", 2, z, lambda h, a=a, b=b: nm(h[a] + h[b], 4))
L_ODD = lambda h: odd(h[2])
for e, z in ((19, lambda h, l, _: (h, -h, l)), (20, Z0KL), (21, lambda h, l, _: (-h, 0, l)),
             (22, lambda h, l, _: (h, h, l)), (23, lambda h, l, _: (-2 * h, h, l)),
             (24, lambda h, l, _: (h, -2 * h, l))):
    CAT[e] = ("h", 2, z, L_ODD)
HHL = lambda h, l, _: (h, h, l)
HKK = lambda h, k, _: (h, k, k)
HKH = lambda h, k, _: (h, k, h)
H_HL = lambda h, l, _: (h, -h, l)
CAT[25] = ("any", 2, HHL, L_ODD)
CAT[26] = ("any", 2, HKK, lambda h: odd(h[0]))
CAT[27] = ("any", 2, HKH, lambda h: odd(h[1]))
CAT[28] = ("TC", 2, HHL, L_ODD)
CAT[29] = ("TC", 2, HHL, lambda h: nm(2 * h[0] + h[2], 4))
CAT[30] = ("TC", 2, H_HL, L_ODD)
CAT[31] = ("TC", 2, H_HL, lambda h: nm(2 * h[0] + h[2], 4))
CAT[32] = ("C", 2, HKK, lambda h: odd(h[0]))
CAT[33] = ("C", 2, HKK, lambda h: nm(h[0] + 2 * h[1], 4))
CAT[34] = ("C", 2, lambda h, k, _: (h, k, -k), lambda h: odd(h[0]))
CAT[35] = ("C", 2, lambda h, k, _: (h, k, -k), lambda h: nm(h[0] + 2 * h[1], 4))
CAT[36] = ("C", 2, HKH, lambda h: odd(h[1]))
CAT[37] = ("C", 2, HKH, lambda h: nm(2 * h[0] + h[1], 4))
CAT[38] = ("C", 2, lambda h, k, _: (-h, k, h), lambda h: odd(h[1]))
CAT[39] = ("C", 2, lambda h, k, _: (-h, k, h), lambda h: nm(2 * h[2] + h[1], 4))
AX = [lambda v, *_: (v, 0, 0), lambda v, *_: (0, v, 0), lambda v, *_: (0, 0, v)]
for e, i in ((40, 0), (44, 1)):
    CAT[e] = ("MOTC", 1, AX[i], lambda h, i=i: odd(h[i]))
    CAT[e + 1] = ("C", 1, AX[i], lambda h, i=i: odd(h[i]))
    CAT[e + 2] = ("C", 1, AX[i], lambda h, i=i: nm(h[i], 4))
    CAT[e + 3] = CAT[e + 2]
CAT[48] = ("MOC", 1, AX[2], L_ODD)
CAT[49] = ("TC", 1, AX[2], L_ODD)
CAT[50] = ("TC", 1, AX[2], lambda h: nm(h[2], 4))
CAT[51] = CAT[50]
CAT[52] = ("h", 1, AX[2], L_ODD)
CAT[53] = ("h", 1, AX[2], lambda h: nm(h[2], 3))
CAT[54] = CAT[53]
CAT[55] = ("6", 1, AX[2], lambda h: nm(h[2], 3))
CAT[56] = CAT[55]
CAT[57] = ("6", 1, AX[2], lambda h: nm(h[2], 6))
CAT[58] = CAT[57]

SYSTEM_LETTER = {"monoclinic": "M", "orthorhombic": "O", "tetragonal": "T", "cubic": "C"}


def classes(ops):
    """Crystal system and whether a sixfold axis exists, from the rotation
    orders of the point group (the trace of the proper part of each
    rotation): no table lookup, so settings of any origin and axes count."""
    orders = {}
    for op in ops.sym_ops:
        r = [[v // gemmi.Op.DEN for v in row] for row in op.rot]
        det = (r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
               r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
               r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]))
        tr = det * (r[0][0] + r[1][1] + r[2][2])
        n = {3: 1, -1: 2, 0: 3, 1: 4, 2: 6}[tr]
        orders[n] = orders.get(n, 0) + 1
    if orders.get(3, 0) >= 8:
        system = "cubic"
    elif 6 in orders:
        system = "hexagonal"
    elif 3 in orders:
        system = "trigonal"
    elif 4 in orders:
        system = "tetragonal"
    elif orders.get(2, 0) >= 3:
        system = "orthorhombic"
    elif 2 in orders:
        system = "monoclinic"
    else:
        system = "triclinic"
    return system, ("6/m" if 6 in orders else "")


def expected(ops, system, laue, is_absent=None):
    """The catalogue entries that hold for a group by gemmi's absences (or
    by another library's absence test of a triple)."""
    cache = {}
    test = is_absent or (lambda h: ops.is_systematically_absent(list(h)))

    def absent(h):
        if h not in cache:
            cache[h] = test(h)
        return cache[h]

    letters = {SYSTEM_LETTER.get(system, "")}
    if system in ("trigonal", "hexagonal"):
        letters.add("h")
        if laue.startswith("6/m"):
            letters.add("6")
    held = set()
    for e, (gate, dims, zone, violates) in CAT.items():
        if gate != "any" and not (set(gate) & letters):
            continue
        ok = True
        for p in BOX:
            for q in (BOX if dims >= 2 else [0]):
                for r in (BOX if dims >= 3 else [0]):
                    h = zone(p, q, r)
                    if violates(h) and not absent(h):
                        ok = False
                        break
                if not ok:
                    break
            if not ok:
                break
        if ok:
            held.add(e)
    return held


def parse(text):
    """row number -> (hall, set of reported entries)."""
    rows = {}
    cur = None
    for line in text.splitlines():
        m = re.match(r"row (\d+) (.*)\|(.*)\|(-?\d+)$", line)
        if m:
            cur = int(m.group(1))
            rows[cur] = (m.group(2), set())
            continue
        m = re.match(r"\s+#\s*(\d+): ", line)
        if m and cur is not None:
            rows[cur][1].add(int(m.group(1)))
    return rows


# Published conditions (International Tables, vol. A) in catalogue numbers:
# entries that must be reported and entries that must not.
PUBLISHED = [
    ("P n m a", {9, 15, 40, 44, 48}, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 16, 17}),
    ("F d -3 m", {1, 2, 3, 5, 10, 14, 18, 42, 43, 46, 47, 50, 51}, {4, 6, 25, 26, 27, 33}),
    ("P 63/m m c", {22, 23, 24, 52}, {1, 2, 3, 4, 5, 6, 19, 20, 21, 53, 57}),
    ("I 41/a m d", {4, 15, 16, 29, 31, 50, 51}, {1, 2, 3, 5, 6, 18}),
    ("C 1 2/c 1", {1, 11, 12, 44}, {2, 3, 4, 5, 6, 15, 16}),
]


# Multiplicity and equivalents with Friedel's law on and off, in acentric
# groups, centric ones with the centre at the origin and away from it.
MULT_GROUPS = ["P 1 2 1", "P 4 2 2", "P 3 1 2", "P 6 2 2", "P -4 21 m", "P 21 3", "P 1 1 2/m",
               "P 4/n:1", "P n n n:1", "F d -3 m:1", "I 41/a m d:1", "P -3 m 1", "R 3 2:R"]
MULT_TRIPLES = [(1, 2, 3), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, -1, 0), (1, 2, 0),
                (2, 1, 1), (1, 1, 1), (0, 2, 3), (3, 0, 2)]


def multiplicities(dump):
    bad = 0
    args = [str(v) for t in MULT_TRIPLES for v in t]
    for symbol in MULT_GROUPS:
        ops = gemmi.find_spacegroup_by_name(symbol).operations()
        for friedel in (0, 1):
            out = subprocess.run([dump, "--mult", symbol, str(friedel)] + args, capture_output=True,
                                 text=True, timeout=60, check=True).stdout.splitlines()
            for t, (m, e, o) in zip(MULT_TRIPLES, zip(out[0::3], out[1::3], out[2::3])):
                images = set()
                for op in ops.sym_ops:
                    k = tuple(sum(t[i] * op.rot[i][j] for i in range(3)) // gemmi.Op.DEN
                              for j in range(3))
                    images.add(k)
                    if friedel:
                        images.add(tuple(-v for v in k))
                mine_mult = int(m.split()[-1])
                mine_list = {tuple(map(int, x.split(","))) for x in e.split()[1:]}
                opp = tuple(-v for v in t) in images
                if mine_mult != len(images) or mine_list != images or int(o.split()[1]) != opp:
                    bad += 1
                    print("FAIL %s friedel %d %s: mult %d gemmi %d; list %s gemmi %s; -h %s gemmi %s" %
                          (symbol, friedel, t, mine_mult, len(images), sorted(mine_list),
                           sorted(images), o.split()[1], opp))
    print("multiplicities of %d groups compared" % len(MULT_GROUPS))
    return bad


def main():
    dump = sys.argv[1]
    if sys.argv[2:] == ["multiplicities"]:
        return 1 if multiplicities(dump) else 0
    bad = 0
    out = subprocess.run([dump, "--conditions-all"], capture_output=True, text=True,
                         timeout=240, check=True).stdout
    rows = parse(out)
    if len(rows) != 612:
        print("FAIL %d rows reported, 612 expected" % len(rows))
        bad += 1
    for n, (hall, mine) in sorted(rows.items()):
        ops = gemmi.symops_from_hall(hall)
        theirs = expected(ops, *classes(ops))
        if mine != theirs:
            bad += 1
            print("FAIL row %d %s: ours %s gemmi %s" % (n, hall, sorted(mine), sorted(theirs)))
    print("%d settings compared" % len(rows))
    for symbol, must, must_not in PUBLISHED:
        text = subprocess.run([dump, "--conditions", symbol], capture_output=True, text=True,
                              timeout=60, check=True).stdout
        got = {int(m) for m in re.findall(r"#\s*(\d+): ", text)}
        if not must <= got or got & must_not:
            bad += 1
            print("FAIL %s: reported %s; missing %s; wrongly %s" %
                  (symbol, sorted(got), sorted(must - got), sorted(got & must_not)))
        else:
            print("ok   %s: %s" % (symbol, sorted(got)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
