#!/usr/bin/python3
"""Cell conversions, B-factor relations and similarity transformations of
reflections_dump held against cctbx and numpy:

- u_equiv against cctbx adptbx (U_cif to u_star to u_iso), beta against
  2 pi^2 u_star, B <-> U <-> beta round trips;
- change_setting_cell against cctbx unit_cell.change_basis;
- derivatives of the crystal-to-Cartesian matrix against finite differences;
- the B-factor relations of the 48 + 24 reference point operations against
  the numpy null space of their invariance equations, and at special sites
  against cctbx site_symmetry(...).adp_constraints().n_independent_params();
- similarity transformations (unimodular, determinant 2 and 3, origin
  shifts) against cctbx space_group.change_basis, and the new group's Hall
  symbol read back by gemmi: it gives the group, or it is "unknown" and the
  library says why; so for the group of every row of the settings table
  under the unit matrix;
- setting changes of the group of every number from IT to ML, KO, BC and ZA
  (and back again) against cctbx space_group.change_basis of the table's
  transformation: the same operators, whatever the determinant, each text
  read back by the library; or, where the new cell's edges are no lattice
  translations of the group (cctbx's result then holds translations that are
  no symmetry of it), refused with a message.

Usage: cell_symmetry_oracle.py REFLECTIONS_DUMP"""
import math
import subprocess
import sys
from fractions import Fraction

import gemmi
import numpy as np
from cctbx import adptbx, sgtbx, uctbx

DUMP = None
BAD = []


def run(*args):
    r = subprocess.run([DUMP] + [str(a) for a in args], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (args, r.stderr))
    facts = {}
    for line in r.stdout.splitlines():
        key, _, rest = line.partition(" ")
        facts.setdefault(key, []).append(rest)
    return facts


def floats(text):
    return [float(v) for v in text.split()]


def check(ok, what):
    if not ok:
        BAD.append(what)
        print("FAIL " + what)


CELLS = [(5, 6, 7, 90, 90, 90), (5.1, 5.1, 9.3, 90, 90, 120), (4.1, 5.2, 6.3, 81, 95, 103),
         (7.0, 7.0, 7.0, 77, 77, 77), (10.2, 6.1, 8.4, 90, 107.5, 90)]
U = (0.011, 0.023, 0.017, 0.0012, -0.0031, 0.0023)


def adp():
    for cell in CELLS:
        uc = uctbx.unit_cell(cell)
        f = run("--adp", *cell, *U)
        u_star = adptbx.u_cif_as_u_star(uc, U)
        ueq = adptbx.u_star_as_u_iso(uc, u_star)
        mine = floats(f["u_equiv"][0])[0]
        check(abs(mine - ueq) <= 1e-5 * abs(ueq), "u_equiv %s: %g vs cctbx %g" % (cell, mine, ueq))
        beta = [2 * math.pi ** 2 * v for v in u_star]
        for key in ("beta_from_u", "beta_from_b"):
            got = floats(f[key][0])
            check(all(abs(g - b) <= 1e-5 * max(abs(b), 1e-6) for g, b in zip(got, beta)),
                  "%s %s: %s vs cctbx %s" % (key, cell, got, beta))
        for key, ref in (("u_from_b", U), ("u_from_beta", U),
                         ("b_from_beta", [8 * math.pi ** 2 * v for v in U])):
            got = floats(f[key][0])
            check(all(abs(g - r) <= 1e-5 * abs(r) for g, r in zip(got, ref)),
                  "round trip %s %s: %s vs %s" % (key, cell, got, ref))


# (rows of m: the new axes in terms of the old, as an abc text for cctbx)
CHANGES = [((1, 0, 0, 0, 1, 0, 0, 0, 1), "a,b,c"), ((0, 1, 0, 0, 0, 1, 1, 0, 0), "b,c,a"),
           ((1, 1, 0, -1, 1, 0, 0, 0, 1), "a+b,-a+b,c"), ((1, 0, 1, 0, 1, 0, -1, 0, 0), "a+c,b,-a"),
           ((1, -1, 0, 0, 1, -1, 1, 1, 1), "a-b,b-c,a+b+c")]


def cells():
    for n, cell in enumerate(CELLS[:3]):
        uc = uctbx.unit_cell(cell)
        for m, abc in CHANGES:
            got = floats(run("--change-cell", *cell, *m)["cell"][0])
            ref = uc.change_basis(sgtbx.change_of_basis_op(abc)).parameters()
            check(all(abs(g - r) <= 2e-4 * max(1, abs(r)) for g, r in zip(got, ref)),
                  "change_setting_cell %s %s: %s vs cctbx %s" % (cell, abc, got, ref))
            if n > 0:
                continue
            mt = [m[3 * j + i] for i in range(3) for j in range(3)]  # columns: "it" kind
            got = floats(run("--change-cell", *cell, *mt, "it")["cell"][0])
            check(all(abs(g - r) <= 2e-4 * max(1, abs(r)) for g, r in zip(got, ref)),
                  "change_setting_cell it %s %s: %s vs cctbx %s" % (cell, abc, got, ref))


def orth(cell, frame):
    """The crystal-to-Cartesian matrix in double precision, as the library
    defines it, for the finite differences."""
    a, b, c = cell[:3]
    ca, cb, cg = (math.cos(math.radians(v)) for v in cell[3:])
    sa, sb, sg = (math.sin(math.radians(v)) for v in cell[3:])
    m = np.zeros((3, 3))
    if frame == "A":
        c1 = (cg * cb - ca) / (sg * sb)
        m[0] = (a, b * cg, c * cb)
        m[1, 1], m[1, 2] = b * sg, -c * sb * c1
        m[2, 2] = c * sb * math.sqrt(1 - c1 * c1)
    else:
        c3 = (ca * cb - cg) / (sa * sb)
        m[0, 0] = a * sb * math.sqrt(1 - c3 * c3)
        m[1, 0], m[1, 1] = -a * sb * c3, b * sa
        m[2] = (a * cb, b * ca, c)
    return m


def derivatives():
    for cell in CELLS[1:4]:
        for frame in ("A", "C"):
            got = np.zeros((3, 3, 6))
            for line in run("--deriv", *cell, frame)["d"]:
                i, j, k, v = line.split()
                got[int(i) - 1, int(j) - 1, int(k) - 1] = float(v)
            mine = orth(cell, frame)
            orth_lib = np.array([floats(r) for r in run("--cell", *cell, frame)["orth"]])
            check(np.allclose(mine, orth_lib, rtol=1e-5, atol=1e-5),
                  "orth %s %s: %s vs %s" % (cell, frame, orth_lib, mine))
            for k in range(6):
                step = 1e-6 if k < 3 else math.radians(1e-4)
                p = list(cell)
                q = list(cell)
                if k < 3:
                    p[k] += step
                    q[k] -= step
                else:
                    p[k] += 1e-4
                    q[k] -= 1e-4
                fd = (orth(p, frame) - orth(q, frame)) / (2 * step)
                check(np.allclose(got[:, :, k], fd, rtol=1e-4, atol=1e-4),
                      "derivative %d %s %s: %s vs %s" % (k + 1, cell, frame, got[:, :, k], fd))


def invariance_rows(r):
    (a, b, c), (d, e, f), (g, h, i) = r
    return np.array([
        [a * a - 1, b * b, c * c, 2 * a * b, 2 * a * c, 2 * b * c],
        [d * d, e * e - 1, f * f, 2 * d * e, 2 * d * f, 2 * e * f],
        [g * g, h * h, i * i - 1, 2 * g * h, 2 * g * i, 2 * h * i],
        [a * d, b * e, c * f, a * e + b * d - 1, a * f + c * d, b * f + c * e],
        [a * g, b * h, c * i, a * h + b * g, a * i + c * g - 1, b * i + c * h],
        [d * g, e * h, f * i, d * h + e * g, d * i + f * g, e * i + f * h - 1]], dtype=float)


def rotation(xyz):
    return [list(map(int, r)) for r in sgtbx.rt_mx(xyz).r().as_int()] if False else \
        np.array(sgtbx.rt_mx(xyz).r().as_double()).reshape(3, 3)


def relations_basis(f):
    """The free parameters' basis vectors of the reported relations."""
    codes = [int(v) for v in f["b_codes"][0].split()]
    mults = floats(f["b_mults"][0])
    free = [j for j in range(6) if codes[j] == j + 1 and mults[j] == 1.0]
    basis = []
    for k in free:
        v = np.zeros(6)
        for j in range(6):
            if codes[j] == k + 1:
                v[j] = mults[j] if j != k else 1.0
        basis.append(v)
    return basis


def check_relations(f, rows, what):
    basis = relations_basis(f)
    null = 6 - np.linalg.matrix_rank(rows, tol=1e-9)
    check("error" not in f, "%s: %s" % (what, f.get("error")))
    check(len(basis) == null, "%s: %d free, null space %d" % (what, len(basis), null))
    for v in basis:
        check(np.allclose(rows @ v, 0, atol=1e-5), "%s: relation %s breaks invariance" % (what, v))
    return len(basis)


def bfactors():
    # The 48 operations of m-3m and the 24 of 6/mmm: the stabilisers of the
    # origin of P m -3 m and P 6/m m m.
    for symbol in ("P m -3 m", "P 6/m m m"):
        ops = run("--bfactors", symbol, 0, 0, 0)["stabiliser"]
        check(len(ops) == (48 if "3" in symbol else 24), "%s: %d point operations" % (symbol, len(ops)))
        text = subprocess.run([DUMP, "--bfactors-op"] + ops, capture_output=True, text=True,
                              timeout=60, check=True).stdout
        blocks = text.split("operator ")[1:]
        check(len(blocks) == len(ops), "%s: %d relation blocks" % (symbol, len(blocks)))
        for op, block in zip(ops, blocks):
            f = {}
            for line in block.splitlines()[1:]:
                key, _, rest = line.partition(" ")
                f.setdefault(key, []).append(rest)
            check_relations(f, invariance_rows(rotation(op)), op)
    # The threefold rotation of hexagonal axes: B13 = B23 = 0, B11 = B22 = 2 B12.
    f = run("--bfactors-op", "-y,x-y,z")
    check(f["b_codes"][0].split() == ["1", "1", "3", "1", "5", "6"] and
          floats(f["b_mults"][0]) == [1, 1, 1, 0.5, 0, 0], "threefold: %s" % f)
    sites = [("P 1 21/c 1", (0, 0, 0)), ("C 1 2/m 1", (0, 0.3, 0)), ("P m m m", (0.5, 0, 0.25)),
             ("P 42/m n m", (0.3, 0.3, 0)), ("I 41/a m d", (0, 0, 0)), ("P -3 m 1", (1 / 3, 2 / 3, 0.2)),
             ("P 63/m m c", (1 / 3, 2 / 3, 0.25)), ("P 6/m m m", (0.5, 0, 0)), ("R -3 m", (0, 0, 0.3)),
             ("R -3 m:R", (0.2, 0.2, 0.2)), ("P 3 1 2", (0.3, -0.3, 1 / 3)), ("P 3 2 1", (0.3, 0, 0)),
             ("F m -3 m", (0.25, 0.25, 0.25)), ("F d -3 m", (0.125, 0.125, 0.125)),
             ("P m -3 m", (0.3, 0.3, 0.3)), ("I a -3 d", (0.125, 0, 0.25)), ("P 4/m m m", (0.5, 0, 0)),
             ("P -4 2 m", (0.2, 0.2, 0))]
    cellfor = {"c": (6, 6, 6, 90, 90, 90), "h": (5, 5, 7, 90, 90, 120)}
    for symbol, x in sites:
        f = run("--bfactors", symbol, *x)
        rows = np.vstack([invariance_rows(rotation(op)) for op in f["stabiliser"]])
        n = check_relations(f, rows, "%s %s" % (symbol, x))
        sgi = sgtbx.space_group_info(symbol.replace(":R", ":R").replace(" ", "") if ":R" not in symbol
                                     else "R -3 m :R")
        g = sgi.group()
        uc = sgi.any_compatible_unit_cell(volume=300)
        ss = sgtbx.site_symmetry(uc, g, x, 0.01, True)
        cc = ss.adp_constraints().n_independent_params()
        check(n == cc, "%s %s: %d free, cctbx %d" % (symbol, x, n, cc))


def frac(v):
    return Fraction(v).limit_denominator(24)


def cb_op(m, orig):
    """cctbx's change of basis x' = Q (x - p), Q the inverse of the matrix
    whose columns are the new axes (the rows of m)."""
    p = np.array(m, dtype=float).reshape(3, 3).T
    q = np.linalg.inv(p)
    t = -q @ np.array(orig)
    parts = []
    for i in range(3):
        terms = ""
        for j, name in enumerate("xyz"):
            c = frac(q[i, j])
            if c != 0:
                terms += ("+" if c > 0 else "-") + (str(abs(c)) + "*" if abs(c) != 1 else "") + name
        if frac(t[i]) != 0:
            terms += ("+" if t[i] > 0 else "-") + str(abs(frac(t[i])))
        parts.append(terms.lstrip("+"))
    return sgtbx.change_of_basis_op(sgtbx.rt_mx(",".join(parts), r_den=12, t_den=144))


def op_set(texts):
    out = set()
    for t in texts:
        try:
            out.add(sgtbx.rt_mx(t, r_den=12, t_den=144).mod_positive().as_xyz())
        except (RuntimeError, ValueError):
            out.add("unreadable: " + t)
    return out


def hall_ops(hall):
    """The operators that gemmi reads from a Hall symbol, as op_set texts;
    None when gemmi refuses the symbol."""
    try:
        return op_set(op.triplet() for op in gemmi.symops_from_hall(hall))
    except (RuntimeError, ValueError):
        return None


def check_hall(f, mine, what):
    """The Hall symbol of a transformed group gives the group, or it is
    "unknown" and the library reports why."""
    hall = f["hall"][0]
    if hall == "unknown":
        check("error" in f, "%s: Hall symbol unknown without a report" % what)
    else:
        check(hall_ops(hall) == mine, "%s: Hall symbol %r names another group" % (what, hall))


def transform_table():
    """The unit matrix on the group of every row: the same group again, with
    a Hall symbol that gives it. Only rows whose symbol needs an origin
    shift, or whose axes are rhombohedral (whose conventional generators the
    transformation does not all offer), may come out without one."""
    out = subprocess.run([DUMP, "--transform-table"] +
                         [str(a) for a in (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)],
                         capture_output=True, text=True, timeout=300, check=True).stdout
    rows, cur = [], None
    for line in out.splitlines():
        key, _, rest = line.partition(" ")
        if key == "row":
            cur = {"row": rest}
            rows.append(cur)
        else:
            cur.setdefault(key, []).append(rest)
    check(len(rows) == 612, "transform table: %d rows" % len(rows))
    unknown = 0
    for r in rows:
        number, hall = r["row"].split(" ", 1)
        what = "unit matrix on row %s %r" % (number, hall)
        mine = op_set(r.get("op", []))
        check_hall(r, mine, what)
        if r["hall"][0] == "unknown":
            unknown += 1
            check("(" in hall or "*" in hall, "%s: no Hall symbol for it" % what)
        elif "error" not in r:
            check(mine == hall_ops(hall), "%s: another group" % what)
        if hall == "-P 2ac 2n":
            check(r["hall"][0] == "-P 2ac 2n", "%s: Hall symbol %r" % (what, r["hall"][0]))
    print("unit matrix on %d rows: %d without a Hall symbol" % (len(rows), unknown))


def blocks(args, key):
    """The records of a batch run of the dump, split at each line KEY."""
    out = subprocess.run([DUMP] + args, capture_output=True, text=True, timeout=300,
                         check=True).stdout
    recs, cur = [], None
    for line in out.splitlines():
        k, _, rest = line.partition(" ")
        if k == key:
            cur = {key: rest}
            recs.append(cur)
        else:
            cur.setdefault(k, []).append(rest)
    return recs


def lattice_translation(g, v):
    """Whether v (fractions) is a lattice translation of the cctbx group g."""
    for t in g.ltr():
        c = [Fraction(x).limit_denominator(48) for x in t.as_double()]
        if all((a - b).denominator == 1 for a, b in zip(v, c)):
            return True
    return False


def settings():
    equiv = subprocess.run([DUMP.replace("reflections_dump", "symtab_dump"), "equiv"],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    texts = {int(r.split("\t")[1]): r.split("\t")[3:7] for r in equiv}
    halls = {}
    table = subprocess.run([DUMP.replace("reflections_dump", "spacegroup_dump"), "--table"],
                           capture_output=True, text=True, check=True).stdout
    for line in table.splitlines():
        number, _, hall = line.split("|")
        halls.setdefault(int(number), hall)
    counts = {"same": 0, "refused": 0, "volume changed": 0}
    for k, code in enumerate(("ML", "KO", "BC", "ZA")):
        there = {int(r["number"]): r for r in blocks(["--setting-all", "IT", code], "number")}
        back = {int(r["number"]): r for r in blocks(["--setting-all", "IT", code, code, "IT"],
                                                     "number")}
        readback = []
        for n in range(1, 231):
            text = texts[n][k].strip()
            what = "setting IT to %s of %d (%s)" % (code, n, text)
            g = sgtbx.space_group(halls[n])
            rt = sgtbx.rt_mx(text, r_den=12, t_den=144)
            m = [[Fraction(int(v), 12) for v in rt.r().num()[3 * i:3 * i + 3]] for i in range(3)]
            inv = np.linalg.inv(np.array(m, dtype=float))
            cols = [[Fraction(inv[i][j]).limit_denominator(48) for i in range(3)]
                    for j in range(3)]
            valid = all(lattice_translation(g, c) for c in cols)
            mine = there[n]
            if not valid:
                check("error" in mine, "%s: accepted, though the new cell's edges are no lattice "
                      "translations" % what)
                counts["refused"] += 1
                continue
            theirs = op_set(o.as_xyz() for o in g.change_basis(sgtbx.change_of_basis_op(rt))
                            .all_ops())
            got = op_set(mine.get("op", []))
            check("error" not in mine, "%s: %s" % (what, mine.get("error")))
            check(got == theirs, "%s: ours %d ops, cctbx %d; only ours %s; only cctbx %s" %
                  (what, len(got), len(theirs), sorted(got - theirs)[:3],
                   sorted(theirs - got)[:3]))
            original = op_set(o.as_xyz() for o in g.all_ops())
            check(op_set(back[n].get("op", [])) == original,
                  "%s: and back to IT, another group" % what)
            counts["same"] += 1
            counts["volume changed"] += abs(rt.r().determinant()) != 1
            readback.append("gen: " + "; ".join(mine.get("op", [])))
        # The library reads every text it wrote (a text it cannot read is
        # refused as the generator it is; what the build says of the group
        # after reading them, in a cell of no conventional axes, is not asked).
        out = subprocess.run([DUMP.replace("reflections_dump", "spacegroup_dump"), "-"],
                             input="\n".join(readback) + "\n", capture_output=True, text=True,
                             check=True).stdout
        bad = [line for line in out.splitlines()
               if line.startswith("error: ") and "(generator " in line]
        check(not bad, "setting IT to %s: texts the library cannot read: %s" % (code, bad[:3]))
    print("setting changes: %(same)d as cctbx's (%(volume changed)d of another volume), "
          "%(refused)d refused" % counts)


def transforms():
    # (group, rows of the matrix, origin shift)
    cases = [("P 1 2/m 1", (1, 0, 0, 0, 1, 0, 0, 0, 1), (0, 0, 0)),
             ("P 1 21/c 1", (1, 0, 1, 0, 1, 0, 0, 0, 1), (0, 0, 0)),  # a' = a + c
             ("P n m a", (0, 1, 0, 0, 0, 1, 1, 0, 0), (0, 0, 0)),
             ("P 1 21/c 1", (0, 0, 1, 0, -1, 0, 1, 0, 0), (0, 0, 0)),
             ("P 42/m n m", (1, 0, 0, 0, 1, 0, 0, 0, 1), (0.5, 0, 0)),
             ("P 1 21/c 1", (1, 0, 0, 0, 1, 0, 0, 0, 1), (0, 0.25, 0.25)),
             ("P 4/m m m", (1, 1, 0, -1, 1, 0, 0, 0, 1), (0, 0, 0)),
             ("R -3 m:R", (1, -1, 0, 0, 1, -1, 1, 1, 1), (0, 0, 0)),  # determinant 3: R to hexagonal
             ("F m -3 m", (1, 0, 0, 0, 1, 0, 0, 0, 1), (0.25, 0.25, 0.25))]
    # P m m m on the diagonals of its cell is a C-centred group whose
    # twofold axes lie along [110] and [1-10]: the transformation offers only
    # generators of conventional form, so the rebuilt group is smaller, and
    # that change of order must be reported, not passed over.
    f = run("--transform", "P m m m", 1, 1, 0, -1, 1, 0, 0, 0, 1, 0, 0, 0)
    check("error" in f and "order changed" in f["error"][0],
          "P m m m on the cell's diagonals: no report of the order change (%s)" % f.get("error"))
    for symbol, m, orig in cases:
        f = run("--transform", symbol, *m, *orig)
        mine = op_set(f.get("op", []))
        sgi = sgtbx.space_group_info("R -3 m :R" if symbol == "R -3 m:R" else symbol)
        theirs = op_set(o.as_xyz() for o in sgi.group().change_basis(cb_op(m, orig)).all_ops())
        what = "transform %s %s %s" % (symbol, m, orig)
        check("error" not in f or (f["hall"][0] == "unknown" and "Hall symbol" in f["error"][0]),
              "%s: %s" % (what, f.get("error")))
        check_hall(f, mine, what)
        check(mine == theirs, "%s: ours %d ops, cctbx %d; only ours %s; only cctbx %s" %
              (what, len(mine), len(theirs), sorted(mine - theirs)[:4], sorted(theirs - mine)[:4]))


def main():
    global DUMP
    DUMP = sys.argv[1]
    parts = [adp, cells, derivatives, bfactors, transforms, transform_table, settings]
    if len(sys.argv) > 2:
        parts = [p for p in parts if p.__name__ in sys.argv[2:]]
    for part in parts:
        part()
    print("%d failures" % len(BAD))
    return 1 if BAD else 0


if __name__ == "__main__":
    sys.exit(main())
