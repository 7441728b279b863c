#!/usr/bin/env python3
"""Holds the space-group tables, as symtab_dump prints them, against gemmi and
spglib: group numbers, symbol pairings, Laue classes and point groups of the
settings; Schoenflies symbols; generators that close into the right group;
Wyckoff letters and multiplicities of the special positions.

Usage: symmetry_tables_oracle.py <path of symtab_dump>

Naming conventions of our tables that differ from gemmi's, and are allowed:
  - origin choice 2 stands under the plain symbol ("P N N N"), gemmi's ":2";
    rhombohedral groups on hexagonal axes have no ":H";
  - the short monoclinic symbols ("P 21/C") name the unique-axis-b settings;
  - the cubic symbols with "3" for "-3" and the centred cells and origin-shifted
    cells that gemmi does not tabulate are checked by their Hall symbol only;
  - "-3m1"/"-31m", "312"/"321" and similar pairs name the orientation of the
    group, which gemmi's class names leave out: the oracle checks the
    orientation from the operations. For the two centred tetragonal cells
    "C -4 B 2" and "F -4 D 2" the point group follows the group's number, not
    the orientation in the centred cell.
"""
import re
import subprocess
import sys
from fractions import Fraction

import gemmi
import numpy as np
import spglib

LAUE = ["-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3", "-3m1", "-31m",
        "6/m", "6/mmm", "m-3", "m-3m", "m3", "m3m"]
PG = ["1", "-1", "2", "m", "2/m", "222", "mm2", "m2m", "2mm", "mmm", "4", "-4", "4/m", "422",
      "4mm", "-42m", "-4m2", "4/mmm", "3", "-3", "32", "3m", "-3m", "312", "31m", "-31m", "6",
      "-6", "6/m", "622", "6mm", "-62m", "-6m2", "6/mmm", "23", "m-3", "432", "-43m", "m-3m"]
GEN_TERMS = set("x -x y -y z -z x-y x+1/2 x+1/3 x+1/4 x+3/4 -x+1/2 -x+1/4 -x+3/4 y+1/2 y+2/3 "
                "y+1/4 y+3/4 -y+1/2 -y+1/4 -y+3/4 z+1/2 z+1/3 z+2/3 z+1/4 z+3/4 -z+1/2 -z+1/3 "
                "-z+2/3 -z+1/4 -z+3/4".split())
CENTRING = {"P": [], "A": ["x,y+1/2,z+1/2"], "B": ["x+1/2,y,z+1/2"], "C": ["x+1/2,y+1/2,z"],
            "I": ["x+1/2,y+1/2,z+1/2"], "R": ["x+1/3,y+2/3,z+2/3"],
            "F": ["x+1/2,y+1/2,z", "x+1/2,y,z+1/2"]}
# Rows whose point-group index follows the number rather than the orientation.
PG_BY_NUMBER = {457, 463}

failures = []


def fail(msg):
    failures.append(msg)


def read_dump(path):
    out = subprocess.run([path], capture_output=True, text=True, check=True).stdout
    tables = {}
    for line in out.splitlines():
        f = line.split("\t")
        tables.setdefault(f[0], []).append(f[1:])
    return tables


def op_set(ops):
    return frozenset(op.wrap().triplet() for op in ops)


def hall_ops(hall):
    return op_set(gemmi.symops_from_hall(hall))


def rot_trans(ops):
    rots = np.array([np.array(op.rot) // gemmi.Op.DEN for op in ops], dtype="intc")
    trans = np.array([np.array(op.tran) / gemmi.Op.DEN for op in ops], dtype="double")
    return rots, trans


def cell_for(number, hm):
    if hm.endswith(":R"):
        return gemmi.UnitCell(5, 5, 5, 71, 71, 71)
    if number >= 195:
        return gemmi.UnitCell(5, 5, 5, 90, 90, 90)
    if number >= 143:
        return gemmi.UnitCell(5, 5, 7.3, 90, 90, 120)
    if number >= 75:
        return gemmi.UnitCell(5, 5, 7.3, 90, 90, 90)
    if number >= 16:
        return gemmi.UnitCell(5, 6.1, 7.3, 90, 90, 90)
    if number >= 3:
        return gemmi.UnitCell(5, 6.1, 7.3, 90, 103, 90)
    return gemmi.UnitCell(5, 6.1, 7.3, 95, 97, 99)


def lattice(cell):
    return np.array(cell.orthogonalization_matrix.tolist()).T


def rot_of(text):
    return tuple(tuple(r) for r in gemmi.Op(text).rot)


def has_rot(ops_list, text):
    r = rot_of(text)
    return any(tuple(tuple(x) for x in op.rot) == r for op in ops_list)


# --- settings -----------------------------------------------------------------
def check_settings(rows):
    if len(rows) != 612:
        fail(f"Spgr_Info has {len(rows)} rows, not 612")
    numbers = [int(r[1]) for r in rows]
    if numbers != sorted(numbers) or set(numbers) != set(range(1, 231)):
        fail("Spgr_Info rows are not in number order 1..230")
    for r in rows:
        pos, number, hm, hall = int(r[0]), int(r[1]), r[2], r[3]
        laue, pg, setting = LAUE[int(r[4]) - 1], PG[int(r[5]) - 1], r[12]
        ops = gemmi.symops_from_hall(hall)
        ops_list = list(ops)
        rots, trans = rot_trans(ops_list)
        sgt = spglib.get_spacegroup_type_from_symmetry(rots, trans, lattice(cell_for(number, hm)))
        if sgt is None or sgt["number"] != number:
            fail(f"row {pos} {hm!r}: Hall {hall!r} is group {sgt and sgt['number']}, not {number}")
            continue
        known = gemmi.find_spacegroup_by_ops(ops)
        if known is not None and known.number != number:
            fail(f"row {pos} {hm!r}: gemmi gives group {known.number} for {hall!r}")
        # Pairing of the two symbols where gemmi knows the name.
        name = hm + ":2" if setting.startswith("2") else hm
        named = gemmi.find_spacegroup_by_name(name)
        if named is not None and (":" not in name or named.ext != " "):
            want = name.split(":")[1] if ":" in name else None
            if want in ("1", "2", "R") and named.ext != want:
                named = None
        if named is not None and op_set(named.operations()) != op_set(ops):
            fail(f"row {pos}: gemmi's {name!r} ({named.hall}) is not the group of {hall!r}")
        # Laue class and point group, with their orientation.
        pgs = spglib.get_pointgroup(rots)[0]
        base_pg = {"m2m": "mm2", "2mm": "mm2", "312": "32", "31m": "3m", "-31m": "-3m",
                   "-62m": "-6m2", "-4m2": "-42m"}.get(pg, pg)
        if base_pg != pgs:
            fail(f"row {pos} {hm!r}: point group {pg}, spglib {pgs}")
        laue_spg = {"-3 R": "-3", "-3m R": "-3m", "-3m1": "-3m", "-31m": "-3m"}.get(laue, laue)
        g = gemmi.find_spacegroup_by_ops(ops) or gemmi.find_spacegroup_by_number(number)
        if laue_spg != g.laue_str():
            fail(f"row {pos} {hm!r}: Laue class {laue}, gemmi {g.laue_str()}")
        if hm.endswith(":R") != laue.endswith(" R"):
            fail(f"row {pos} {hm!r}: Laue class {laue} on the wrong axes")
        if pg in ("mm2", "m2m", "2mm"):
            axis = {"mm2": "-x,-y,z", "m2m": "-x,y,-z", "2mm": "x,-y,-z"}[pg]
            if not has_rot(ops_list, axis):
                fail(f"row {pos} {hm!r}: point group {pg} does not fit the twofold axis")
        if 143 <= number <= 194 and not hm.endswith(":R") and pos not in PG_BY_NUMBER:
            # 2-fold (or mirror) along a-b: "312", "31m", "-31m", "-6m2"; along a: "321", "3m1".
            along_ab = has_rot(ops_list, "-y,-x,-z") or has_rot(ops_list, "y,x,z")
            along_a = has_rot(ops_list, "y,x,-z") or has_rot(ops_list, "-y,-x,z")
            expects_ab = pg in ("312", "31m", "-31m") or laue == "-31m"
            expects_a = pg in ("32", "3m") or laue == "-3m1"
            if (expects_ab and not along_ab) or (expects_a and not along_a):
                fail(f"row {pos} {hm!r}: {pg}/{laue} does not fit the orientation of {hall!r}")
            if pg in ("-6m2", "-62m"):
                two_ab = has_rot(ops_list, "-y,-x,-z")
                if two_ab != (pg == "-6m2"):
                    fail(f"row {pos} {hm!r}: {pg} does not fit the orientation of {hall!r}")
        if pg in ("-42m", "-4m2") and pos not in PG_BY_NUMBER:
            if has_rot(ops_list, "x,-y,-z") != (pg == "-42m"):
                fail(f"row {pos} {hm!r}: {pg} does not fit the orientation of {hall!r}")
        check_asu(pos, hm, ops_list, [int(x) for x in r[6:12]])


GRID = (np.stack(np.meshgrid(*[np.arange(16) + 0.37] * 3, indexing="ij"), -1).reshape(-1, 3) / 16)


def check_asu(pos, hm, ops_list, box):
    """Every point of the cell has an image inside the box."""
    rots, trans = rot_trans(ops_list)
    im = np.einsum("oij,pj->opi", rots.astype(float), GRID) + trans[:, None, :]
    im = (im - np.floor(im)) * 24
    lo, hi = np.array(box[:3]), np.array(box[3:])
    inside = np.ones(im.shape[:2], dtype=bool)
    for axis in range(3):
        u = im[..., axis]
        inside &= np.any([(u + s >= lo[axis] - 1e-9) & (u + s <= hi[axis] + 1e-9)
                          for s in (-24, 0, 24)], axis=0)
    if not inside.any(axis=0).all():
        fail(f"row {pos} {hm!r}: the asymmetric-unit box {box} does not cover the cell")


# --- generators and Schoenflies symbols --------------------------------------------
def schoenflies_as_spglib(ours):
    m = re.fullmatch(r"([CDSTO])(\d+)(?:_(\w+))?", ours)
    if not m:
        return None
    return f"{m[1]}{m[3] or ''}^{m[2]}"


def check_generators(gens, settings):
    if len(gens) != 230:
        fail(f"{len(gens)} generator rows, not 230")
    by_number = {}
    for r in settings:
        by_number.setdefault(int(r[1]), []).append(r)
    for n_text, symbol, text in gens:
        n = int(n_text)
        row = [r for r in by_number[n] if r[2] == symbol.upper()]
        if len(row) != 1 or row[0][12] not in ("", "b", "b1", "2", "H"):
            fail(f"generators {n}: {symbol!r} is not the standard setting of Spgr_Info")
            continue
        hall = row[0][3]
        if not text.startswith(" "):
            fail(f"generators {n}: the text does not start with the blank of column 12")
        sep = ";" if n in (227, 228) else "; "
        items = text[1:].split(";") if n in (227, 228) else text[1:].split("; ")
        if n in (227, 228) and not text[1:].startswith(items[0] + "; "):
            fail(f"generators {n}: the first separator is not '; '")
        items = [i.strip() for i in items]
        if not 1 <= len(items) <= 7:
            fail(f"generators {n}: {len(items)} generators")
        for it in items:
            if " " in it or not all(c in GEN_TERMS for c in it.split(",")):
                fail(f"generators {n}: {it!r} is not written with the table's terms")
        lat = hall.lstrip("-")[0]
        cen = CENTRING[lat]
        if items[:len(cen)] != cen:
            fail(f"generators {n}: the centring translations {cen} do not come first")
        centric = hall.startswith("-")
        if centric != (items[-1] == "-x,-y,-z") or items.count("-x,-y,-z") > (1 if centric else 0):
            fail(f"generators {n}: the inversion is not last (or is there without a centre)")
        if (n == 1) != ("x,y,z" in items):
            fail(f"generators {n}: the identity is listed wrongly")
        ops = [gemmi.Op(t) for t in items] + [gemmi.Op("x,y,z")]
        group = {op.wrap().triplet(): op.wrap() for op in ops}
        frontier = list(group.values())
        while frontier and len(group) <= 192:
            new = []
            for a in frontier:
                for b in ops:
                    c = (a * b).wrap()
                    if c.triplet() not in group:
                        group[c.triplet()] = c
                        new.append(c)
            frontier = new
        if frozenset(group) != hall_ops(hall):
            fail(f"generators {n}: they do not close into the group of {hall!r}")


def check_schoenflies(equiv):
    if len(equiv) != 230:
        fail(f"{len(equiv)} System_Equiv rows, not 230")
    first_hall = {}
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        first_hall.setdefault(t["number"], t["schoenflies"])
    for r in equiv:
        n, ours = int(r[0]), r[1]
        if schoenflies_as_spglib(ours) != first_hall[n]:
            fail(f"System_Equiv {n}: {ours!r}, spglib {first_hall[n]!r}")


# --- Wyckoff positions -------------------------------------------------------------
_hall_numbers = None


def spglib_hall_number(ops):
    global _hall_numbers
    if _hall_numbers is None:
        _hall_numbers = {}
        for h in range(1, 531):
            s = spglib.get_symmetry_from_database(h)
            key = frozenset(_triplet(r, t) for r, t in zip(s["rotations"], s["translations"]))
            _hall_numbers.setdefault(key, h)
    return _hall_numbers.get(ops)


def _triplet(r, t):
    op = gemmi.Op()
    op.rot = [[int(x) * gemmi.Op.DEN for x in row] for row in r]
    op.tran = [int(round(x * gemmi.Op.DEN)) % gemmi.Op.DEN for x in t]
    return op.wrap().triplet()


GENERIC = {"x": 0.1173, "y": 0.2719, "z": 0.3361}


def point_of(text):
    out = []
    for comp in text.split(","):
        value = 0.0
        for sign, coef, var, frac in re.findall(r"([+-]?)(\d*)(?:([xyz])|(\d+/\d+|\d+))", comp):
            s = -1.0 if sign == "-" else 1.0
            if var:
                value += s * (int(coef) if coef else 1) * GENERIC[var]
            else:
                value += s * float(Fraction(coef + frac if not var else frac))
        out.append(value)
    return np.array(out)


def orbit(ops_list, p):
    rots, trans = rot_trans(ops_list)
    im = rots.astype(float) @ p + trans
    im -= np.floor(im)
    keys = {}
    for q in im:
        k = tuple(int(round(v * 1e5)) % 100000 for v in q)
        keys.setdefault(k, q)
    return list(keys.values())


def letter_index(c):
    return 26 if c == "A" else ord(c) - ord("a")


def check_wyckoff(wyck, wmap, settings):
    if len(wyck) != 273:
        fail(f"{len(wyck)} Wyckoff_Info rows, not 273")
    entry_rows = {}
    for p, w in wmap:
        if int(w):
            entry_rows.setdefault(int(w), []).append(int(p))
    setting_ops = {}
    for pos_text, key, count, reps_text in wyck:
        pos = int(pos_text)
        reps = reps_text.split(";") if reps_text else []
        if len(reps) != int(count):
            fail(f"Wyckoff {key!r}: {count} positions, {len(reps)} listed")
        rows = entry_rows.get(pos)
        if not rows:
            fail(f"Wyckoff {key!r}: no settings row finds this entry")
            continue
        row = settings[rows[0] - 1]
        number, hall = int(row[1]), row[3]
        ops = gemmi.symops_from_hall(hall)
        key_ops = op_set(ops)
        setting_ops[pos] = key_ops
        for other in rows[1:]:
            if hall_ops(settings[other - 1][3]) != key_ops:
                fail(f"Wyckoff {key!r}: found for row {other}, another setting")
        ops_list = list(ops)
        hn = spglib_hall_number(key_ops)
        if hn is None:
            fail(f"Wyckoff {key!r}: spglib has no setting {hall!r}")
            continue
        # Two generic orbits pin the group down; then one orbit per representative.
        positions, types, starts = [], [], []
        for t, g in enumerate(([0.0713, 0.1627, 0.2881], [0.4129, 0.0457, 0.1934])):
            o = orbit(ops_list, np.array(g))
            positions += o
            types += [t + 1] * len(o)
        general = len(positions) // 2
        mults = []
        for j, rep in enumerate(reps):
            o = orbit(ops_list, point_of(rep))
            starts.append(len(positions))
            positions += o
            types += [j + 3] * len(o)
            mults.append(len(o))
        cell = (lattice(cell_for(number, key)), np.array(positions), types)
        ds = spglib.get_symmetry_dataset(cell, symprec=1e-4, hall_number=hn)
        if ds is None or ds["number"] != number:
            fail(f"Wyckoff {key!r}: spglib does not find the group")
            continue
        if not np.allclose(ds["transformation_matrix"], np.eye(3), atol=1e-6) or not np.allclose(
                (np.array(ds["origin_shift"]) + 0.5) % 1.0 - 0.5, 0, atol=1e-6):
            fail(f"Wyckoff {key!r}: spglib moved the setting; letters not comparable")
            continue
        got = [ds["wyckoffs"][s] for s in starts]
        want = [chr(ord("a") + j) for j in range(len(reps))]
        if got != want:
            fail(f"Wyckoff {key!r}: letters {''.join(got)}, the table's order {''.join(want)}")
        if letter_index(ds["wyckoffs"][0]) != len(reps):
            fail(f"Wyckoff {key!r}: general position {ds['wyckoffs'][0]!r}, "
                 f"so {letter_index(ds['wyckoffs'][0])} special positions, not {len(reps)}")
        if mults != sorted(mults) or any(m >= general for m in mults):
            fail(f"Wyckoff {key!r}: multiplicities {mults} (general {general})")
    # Every settings row whose setting has an entry finds it.
    for p, w in wmap:
        row = settings[int(p) - 1]
        if int(w):
            continue
        ops = hall_ops(row[3])
        for pos, s_ops in setting_ops.items():
            if s_ops == ops:
                fail(f"row {p} {row[2]!r}: the setting has Wyckoff entry {pos}, not found")


def main():
    tables = read_dump(sys.argv[1])
    settings = tables.get("spgr", [])
    check_settings(settings)
    check_generators(tables.get("gen", []), settings)
    check_schoenflies(tables.get("equiv", []))
    check_wyckoff(tables.get("wyck", []), tables.get("wmap", []), settings)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
