#!/usr/bin/python3
"""The unique reflections of reflections_dump held against gemmi, orbit by orbit.

For each group and cell of the table below, in a range of s = sin(theta)/lambda:
- every reflection we list is allowed by gemmi (not systematically absent);
- no two of ours lie in one orbit (gemmi's reciprocal asymmetric unit names
  the orbit), and every allowed orbit of the range is listed;
- our multiplicity is the size of the orbit under the group's rotations with
  the Friedel law, and our s is gemmi's 1/(2d) within 1e-5.
Orbits within 1e-5 of a limit are left out on both sides.

usage: reflections_oracle.py REFLECTIONS_DUMP
"""
import subprocess
import sys

import gemmi
import numpy as np

TOL = 1.0e-5

# (symbol, cells, smin, smax): every Laue class; unique axes b, c and a;
# origin choices; hexagonal and rhombohedral axes; P, A, B, C, I, F and R
# lattices; small and large cells.
CASES = [
    ("P 1", [(4.1, 5.2, 6.3, 81, 95, 103), (9.5, 11.2, 12.7, 101, 92, 97)], 0.05, 0.55),
    ("P -1", [(4.1, 5.2, 6.3, 81, 95, 103), (9.5, 11.2, 12.7, 101, 92, 97)], 0.05, 0.55),
    ("P 1 2/m 1", [(4.1, 5.2, 6.3, 90, 103, 90), (11.0, 8.0, 14.0, 90, 95, 90)], 0.02, 0.6),
    ("P 1 21/c 1", [(4.1, 5.2, 6.3, 90, 103, 90), (12.0, 9.0, 15.0, 90, 110, 90)], 0.02, 0.5),
    ("C 1 2/c 1", [(9.1, 5.2, 6.3, 90, 118, 90)], 0.02, 0.6),
    ("I 1 2/a 1", [(9.1, 5.2, 6.3, 90, 95, 90)], 0.02, 0.6),
    ("P 1 1 21/b", [(4.1, 5.2, 6.3, 90, 90, 103), (12.0, 9.0, 15.0, 90, 90, 110)], 0.02, 0.5),
    ("B 1 1 2/b", [(4.1, 9.2, 6.3, 90, 90, 106)], 0.02, 0.6),
    ("P 1 1 2", [(4.1, 5.2, 6.3, 90, 90, 99)], 0.02, 0.6),
    ("P 21/b 1 1", [(4.1, 5.2, 6.3, 103, 90, 90), (12.0, 9.0, 15.0, 110, 90, 90)], 0.02, 0.5),
    ("C 2/c 1 1", [(4.1, 9.2, 6.3, 97, 90, 90)], 0.02, 0.6),
    ("P 2 1 1", [(4.1, 5.2, 6.3, 99, 90, 90)], 0.02, 0.6),
    ("P m 1 1", [(4.1, 5.2, 6.3, 99, 90, 90)], 0.02, 0.6),
    ("P 21 21 21", [(5.1, 6.2, 7.3, 90, 90, 90), (14.0, 17.0, 11.0, 90, 90, 90)], 0.02, 0.45),
    ("P n n n:1", [(5.1, 6.2, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("P n n n", [(5.1, 6.2, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("P c a b", [(5.1, 6.2, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("C m c m", [(5.1, 6.2, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("F d d d:1", [(8.1, 9.2, 10.3, 90, 90, 90)], 0.02, 0.5),
    ("I b a m", [(5.1, 6.2, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("P 4/m", [(5.1, 5.1, 7.3, 90, 90, 90)], 0.02, 0.6),
    ("I 41/a:1", [(5.1, 5.1, 11.3, 90, 90, 90)], 0.02, 0.6),
    ("I 41/a", [(5.1, 5.1, 11.3, 90, 90, 90), (13.0, 13.0, 21.0, 90, 90, 90)], 0.02, 0.4),
    ("P 4/n m m:1", [(4.1, 4.1, 6.3, 90, 90, 90)], 0.02, 0.6),
    ("P 42/m n m", [(4.6, 4.6, 2.95, 90, 90, 90)], 0.02, 0.7),
    ("I 41/a m d", [(3.8, 3.8, 9.5, 90, 90, 90)], 0.02, 0.7),
    ("P 3", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P -3", [(5.1, 5.1, 7.3, 90, 90, 120), (13.0, 13.0, 9.0, 90, 90, 120)], 0.02, 0.45),
    ("R -3", [(5.1, 5.1, 14.3, 90, 90, 120)], 0.02, 0.6),
    ("R 3:R", [(5.3, 5.3, 5.3, 77, 77, 77)], 0.02, 0.6),
    ("R -3:R", [(5.3, 5.3, 5.3, 77, 77, 77), (9.0, 9.0, 9.0, 102, 102, 102)], 0.02, 0.5),
    ("P 3 1 2", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P -3 1 c", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P 3 2 1", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P -3 m 1", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("R 3 2", [(5.1, 5.1, 14.3, 90, 90, 120)], 0.02, 0.6),
    ("R 3 2:R", [(5.3, 5.3, 5.3, 77, 77, 77)], 0.02, 0.6),
    ("R 3 m:R", [(5.3, 5.3, 5.3, 77, 77, 77)], 0.02, 0.6),
    ("R 3 c", [(5.1, 5.1, 14.3, 90, 90, 120)], 0.02, 0.6),
    ("R 3 c:R", [(5.3, 5.3, 5.3, 77, 77, 77)], 0.02, 0.6),
    ("R -3 m", [(5.1, 5.1, 14.3, 90, 90, 120)], 0.02, 0.6),
    ("R -3 m:R", [(5.3, 5.3, 5.3, 77, 77, 77), (9.0, 9.0, 9.0, 102, 102, 102)], 0.02, 0.5),
    ("R -3 c:R", [(5.3, 5.3, 5.3, 55, 55, 55)], 0.02, 0.6),
    ("P 6", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P 63/m", [(5.1, 5.1, 7.3, 90, 90, 120), (12.0, 12.0, 16.0, 90, 90, 120)], 0.02, 0.45),
    ("P 6 2 2", [(5.1, 5.1, 7.3, 90, 90, 120)], 0.02, 0.6),
    ("P 63/m m c", [(3.2, 3.2, 5.2, 90, 90, 120), (12.0, 12.0, 16.0, 90, 90, 120)], 0.02, 0.5),
    ("P a -3", [(5.4, 5.4, 5.4, 90, 90, 90)], 0.02, 0.7),
    ("I a -3", [(9.4, 9.4, 9.4, 90, 90, 90)], 0.02, 0.5),
    ("F d -3:1", [(10.4, 10.4, 10.4, 90, 90, 90)], 0.02, 0.5),
    ("P 21 3", [(6.4, 6.4, 6.4, 90, 90, 90)], 0.02, 0.6),
    ("F m -3 m", [(3.615, 3.615, 3.615, 90, 90, 90), (12.2, 12.2, 12.2, 90, 90, 90)], 0.02, 0.7),
    ("F d -3 m:1", [(5.43, 5.43, 5.43, 90, 90, 90)], 0.02, 0.8),
    ("F d -3 m", [(5.43, 5.43, 5.43, 90, 90, 90), (17.0, 17.0, 17.0, 90, 90, 90)], 0.02, 0.45),
    ("P n -3 n:1", [(6.4, 6.4, 6.4, 90, 90, 90)], 0.02, 0.6),
    ("I a -3 d", [(12.4, 12.4, 12.4, 90, 90, 90)], 0.02, 0.45),
    ("P m -3 m", [(4.0, 4.0, 4.0, 90, 90, 90)], 0.02, 0.8),
    ("P 4 3 2", [(4.0, 4.0, 4.0, 90, 90, 90)], 0.02, 0.8),
]


def ours(dump, symbol, cell, smin, smax):
    args = [dump, symbol] + ["%g" % v for v in cell] + ["%g" % smin, "%g" % smax]
    out = subprocess.run(args, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(args), out.stderr.strip()))
    rows = []
    for line in out.stdout.split("\n"):
        if line.strip():
            h, k, l, m, s = line.split()
            rows.append(((int(h), int(k), int(l)), int(m), float(s)))
    return rows


def check(dump, symbol, cell, smin, smax):
    sg = gemmi.find_spacegroup_by_name(symbol)
    assert sg is not None, symbol
    uc = gemmi.UnitCell(*cell)
    go = sg.operations()
    asu = gemmi.ReciprocalAsu(sg)
    rots = np.array([op.rot for op in go.sym_ops]) // gemmi.Op.DEN

    def s_of(hkl):
        return 0.5 / uc.calculate_d(list(hkl))

    def inside(s):
        return smin + TOL < s < smax - TOL

    def orbit_size(hkl):
        imgs = np.array(hkl) @ rots  # row vector times each rotation
        return len({tuple(v) for v in imgs} | {tuple(-v) for v in imgs})

    errors = []
    mine = ours(dump, symbol, cell, smin, smax)
    if [r[2] for r in mine] != sorted(r[2] for r in mine):
        errors.append("not in ascending s")
    seen = {}
    for hkl, mult, s in mine:
        gs = s_of(hkl)
        if abs(gs - s) > TOL:
            errors.append("%s: s %.6f, gemmi %.6f" % (hkl, s, gs))
        if not inside(gs):
            continue
        if go.is_systematically_absent(list(hkl)):
            errors.append("%s is absent" % (hkl,))
        key = tuple(asu.to_asu(list(hkl), go)[0])
        if key in seen:
            errors.append("%s and %s are one orbit" % (seen[key], hkl))
        seen[key] = hkl
        if mult != orbit_size(hkl):
            errors.append("%s: multiplicity %d, orbit %d" % (hkl, mult, orbit_size(hkl)))
    dmax = 0.5 / smin
    dmin = 0.5 / smax
    theirs = gemmi.make_miller_array(uc, sg, dmin, dmax, True)
    allowed = {tuple(h) for h in theirs if inside(s_of(h))}
    missing = allowed - set(seen)
    extra = set(seen) - allowed
    if missing:
        errors.append("missing orbits %s" % sorted(missing)[:6])
    if extra:
        errors.append("orbits gemmi does not list %s" % sorted(extra)[:6])
    return len(allowed), errors


def main():
    dump = sys.argv[1]
    failed = 0
    checked = 0
    for symbol, cells, smin, smax in CASES:
        for cell in cells:
            n, errors = check(dump, symbol, cell, smin, smax)
            checked += 1
            if n < 5:
                errors.append("only %d orbits: the case tests little" % n)
            if errors:
                failed += 1
                print("FAIL %s %s: %s" % (symbol, cell, "; ".join(errors[:8])))
            else:
                print("ok   %-12s %-36s %5d orbits" % (symbol, cell, n))
    print("%d passed, %d failed" % (checked - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
