#!/usr/bin/python3
"""Every setting of the settings table, built by number (for the first setting
of each group), by Hermann-Mauguin symbol and by Hall symbol, held against
gemmi's group of the same Hall symbol and spglib's point group:

- the same set of operators (translations reduced modulo the integer lattice),
- the same centring vectors and centrosymmetry,
- the same crystal system, Laue class and point group,
- Wyckoff multiplicities equal to the size of gemmi's orbit of a general point
  of each site, and smaller than the general multiplicity.

Groups closed from generators: gemmi's generators of each setting, shuffled and
mixed with redundant products, close to gemmi's order.

usage: crystallographic_symmetry_oracle.py SPACEGROUP_DUMP
"""
import random
import re
import subprocess
import sys
from fractions import Fraction

import gemmi
import numpy as np
import spglib

DEN = 24


def run_dump(dump, requests):
    out = subprocess.run([dump, "-"], input="\n".join(requests) + "\n", capture_output=True,
                         text=True, check=True).stdout
    records, cur = [], None
    for line in out.splitlines():
        if line.startswith("request: "):
            cur = {"request": line[9:], "ops": [], "wyckoff": []}
        elif line == "end":
            records.append(cur)
            cur = None
        elif cur is not None:
            if "ops_left" in cur and cur["ops_left"] > 0:
                cur["ops"].append(line)
                cur["ops_left"] -= 1
            elif "sites_left" in cur and cur["sites_left"] > 0:
                letter, mult, rep = line.split(" ", 2)
                cur["wyckoff"].append((letter, int(mult), rep))
                cur["sites_left"] -= 1
            else:
                key, _, val = line.partition(": ")
                key = key.rstrip(":")
                cur[key] = val
                if key == "operators":
                    cur["ops_left"] = int(val)
                elif key == "wyckoff_sites":
                    cur["sites_left"] = int(val)
    return records


def op_key(rot, tran):
    return (tuple(tuple(r) for r in rot), tuple(t % DEN for t in tran))


def ours_ops(rec):
    keys = set()
    for text in rec["ops"]:
        op = gemmi.Op(text)
        keys.add(op_key(op.rot, op.tran))
    return keys, len(rec["ops"])


def oracle_ops(gops):
    return {op_key(op.rot, op.tran) for op in gops}


def ours_centring(rec):
    vs = set()
    for v in rec["centring"].split():
        vs.add(tuple(round(float(c) * DEN) % DEN for c in v.split(",")))
    return vs


# Orientation-free names, as spglib writes them.
NORMAL = {"m2m": "mm2", "2mm": "mm2", "-4m2": "-42m", "312": "32", "31m": "3m", "-31m": "-3m",
          "-62m": "-6m2", "m3": "m-3", "m3m": "m-3m", "-3m1": "-3m", "-3 R": "-3", "-3m R": "-3m"}
LAUE_OF = {"1": "-1", "-1": "-1", "2": "2/m", "m": "2/m", "2/m": "2/m", "222": "mmm", "mm2": "mmm",
           "mmm": "mmm", "4": "4/m", "-4": "4/m", "4/m": "4/m", "422": "4/mmm", "4mm": "4/mmm",
           "-42m": "4/mmm", "4/mmm": "4/mmm", "3": "-3", "-3": "-3", "32": "-3m", "3m": "-3m",
           "-3m": "-3m", "6": "6/m", "-6": "6/m", "6/m": "6/m", "622": "6/mmm", "6mm": "6/mmm",
           "-6m2": "6/mmm", "6/mmm": "6/mmm", "23": "m-3", "m-3": "m-3", "432": "m-3m",
           "-43m": "m-3m", "m-3m": "m-3m"}
SYSTEM_OF = {"-1": "Triclinic", "2/m": "Monoclinic", "mmm": "Orthorhombic", "4/m": "Tetragonal",
             "4/mmm": "Tetragonal", "-3": "Rhombohedral", "-3m": "Rhombohedral", "6/m": "Hexagonal",
             "6/mmm": "Hexagonal", "m-3": "Cubic", "m-3m": "Cubic"}


def oracle_point_group(gops):
    rots = np.array([op.rot for op in gops.sym_ops], dtype=int) // DEN
    return spglib.get_pointgroup(rots)[0].strip()


def rotation_set(gops):
    return {tuple(tuple(v // DEN for v in r) for r in op.rot) for op in gops.sym_ops}


def oriented_point_group(gops, pg):
    """The orientation-specific name the library uses for classes whose name
    depends on the setting."""
    rots = rotation_set(gops)
    R = lambda *m: (tuple(m[0:3]), tuple(m[3:6]), tuple(m[6:9]))
    if pg == "mm2":
        if R(-1, 0, 0, 0, 1, 0, 0, 0, -1) in rots:
            return "m2m"
        if R(1, 0, 0, 0, -1, 0, 0, 0, -1) in rots:
            return "2mm"
        return "mm2"
    if pg == "-42m":
        return "-42m" if R(1, 0, 0, 0, -1, 0, 0, 0, -1) in rots else "-4m2"
    if pg == "32":
        return "312" if R(0, -1, 0, -1, 0, 0, 0, 0, -1) in rots else "32"
    if pg == "3m":
        return "31m" if R(0, 1, 0, 1, 0, 0, 0, 0, 1) in rots else "3m"
    if pg == "-3m":
        return "-31m" if R(0, -1, 0, -1, 0, 0, 0, 0, -1) in rots else "-3m"
    if pg == "-6m2":
        return "-62m" if R(0, 1, 0, 1, 0, 0, 0, 0, -1) in rots else "-6m2"
    return pg


def point_of(rep, x=0.1213, y=0.3719, z=0.6131):
    """The point of a Wyckoff representative ("x,2x,1/4") at generic values."""
    vals = []
    for comp in rep.split(","):
        e = re.sub(r"(\d)([xyz])", r"\1*\2", comp)
        if not re.fullmatch(r"[0-9xyz+\-*/. ]+", e):
            raise ValueError(rep)
        vals.append(eval(e, {"__builtins__": {}}, {"x": x, "y": y, "z": z}))
    return vals


def orbit_size(gops, p):
    pts = []
    for op in gops:
        q = op.apply_to_xyz(p)
        q = [c % 1.0 for c in q]
        if not any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-6 for a, b in zip(q, r)) for r in pts):
            pts.append(q)
    return len(pts)


def check_record(rec, hall, failures):
    req = rec["request"]
    if "error" in rec:
        failures.append(f"{req!r}: error {rec['error']}")
        return
    gops = gemmi.symops_from_hall(hall)
    mine, count = ours_ops(rec)
    theirs = oracle_ops(gops)
    if count != len(mine):
        failures.append(f"{req!r}: {count} operators, {len(mine)} distinct")
    if mine != theirs:
        failures.append(f"{req!r}: operators differ from {hall!r}: {len(mine)} vs {len(theirs)}; "
                        f"extra {sorted(mine - theirs)[:2]} missing {sorted(theirs - mine)[:2]}")
        return
    cen = {tuple(t % DEN for t in c) for c in gops.cen_ops}
    if ours_centring(rec) != cen:
        failures.append(f"{req!r}: centring {rec['centring']} vs {sorted(cen)}")
    if (rec["centre_code"] != "1") != gops.is_centrosymmetric():
        failures.append(f"{req!r}: centre code {rec['centre_code']} vs centrosymmetric "
                        f"{gops.is_centrosymmetric()}")
    pg = oracle_point_group(gops)
    laue = LAUE_OF[pg]
    ours_pg = NORMAL.get(rec["point_group"], rec["point_group"])
    ours_laue = NORMAL.get(rec["laue_class"], rec["laue_class"])
    if ours_pg != pg or ours_laue != laue:
        failures.append(f"{req!r}: point group {rec['point_group']!r} Laue {rec['laue_class']!r} "
                        f"vs {pg!r} {laue!r}")
    elif rec["point_group"] in ("mm2", "m2m", "2mm", "-42m", "-4m2", "32", "312", "3m", "31m",
                                "-3m", "-31m", "-6m2", "-62m") and rec["hm"].find(":R") < 0 \
            and not (rec["lattice"] in "CF" and rec["crystal_system"] == "Tetragonal"):
        # (tetragonal C and F cells have their axes along the diagonals of the
        # conventional cell, and the class keeps its conventional name)
        want = oriented_point_group(gops, pg)
        if rec["point_group"] != want:
            failures.append(f"{req!r}: point group {rec['point_group']!r} in this setting is {want!r}")
    if rec["crystal_system"] != SYSTEM_OF[laue]:
        failures.append(f"{req!r}: crystal system {rec['crystal_system']!r} vs {SYSTEM_OF[laue]!r}")
    general = len(theirs)
    for letter, mult, rep in rec["wyckoff"]:
        n = orbit_size(gops, point_of(rep))
        if n != mult or mult >= general or general % mult:
            failures.append(f"{req!r}: Wyckoff {letter} ({rep}) multiplicity {mult}, orbit {n} of {general}")


def closed_order(gens, limit=400):
    """Order of the group that the operators generate (modulo the lattice)."""
    e = gemmi.Op("x,y,z")
    keys = {op_key(e.rot, e.tran)}
    items = [e]
    i = 0
    while i < len(items) and len(items) <= limit:
        for g in gens:
            p = (items[i] * g).wrap()
            k = op_key(p.rot, p.tran)
            if k not in keys:
                keys.add(k)
                items.append(p)
        i += 1
    return len(keys)


def generator_requests(rows, rng):
    """Per setting: operators of gemmi's group, in random order, taken until
    they generate the whole group, then one redundant product mixed in."""
    reqs = []
    for number, hm, hall in rows:
        allops = list(gemmi.symops_from_hall(hall))
        order = len(allops)
        rng.shuffle(allops)
        gens = []
        for op in allops:
            if closed_order(gens) == order:
                break
            gens.append(op)
        if len(gens) >= 2:
            gens.insert(rng.randrange(len(gens) + 1), (gens[0] * gens[1]).wrap())
        reqs.append(("gen: " + "; ".join(g.triplet() for g in gens), hall, order))
    return reqs


def main():
    dump = sys.argv[1]
    table = subprocess.run([dump, "--table"], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in table.splitlines():
        number, hm, hall = line.split("|")
        rows.append((int(number), hm, hall))
    if len(rows) != 612:
        print(f"settings table has {len(rows)} rows, not 612")
        return 1

    first_hm, first_hall, seen_numbers = {}, {}, set()
    requests = []  # (request, hall of the oracle)
    for number, hm, hall in rows:
        first_hm.setdefault(hm, hall)
        first_hall.setdefault(hall.upper(), hall)
    for number, hm, hall in rows:
        if number not in seen_numbers:
            seen_numbers.add(number)
            requests.append((str(number), hall))
        requests.append((hm, first_hm[hm]))
        # A Hall symbol that is also a Hermann-Mauguin symbol of the table
        # ("P 2") names that setting.
        requests.append((hall, first_hm.get(hall.upper(), first_hall[hall.upper()])))

    # The International Tables generators of each group close to one of the
    # group's settings.
    itc = [f"itc: {n}" for n in range(1, 231)]
    settings_of = {}
    for number, hm, hall in rows:
        settings_of.setdefault(number, []).append(hall)

    rng = random.Random(20261215)
    gens = generator_requests(rows, rng)

    records = run_dump(dump, [r for r, _ in requests] + [g for g, _, _ in gens] + itc)
    failures = []
    if len(records) != len(requests) + len(gens) + len(itc):
        print(f"{len(records)} records for {len(requests) + len(gens)} requests")
        return 1
    for rec, (req, hall) in zip(records, requests):
        check_record(rec, hall, failures)
    for rec, (req, hall, order) in zip(records[len(requests):], gens):
        if "error" in rec:
            failures.append(f"generators of {hall!r}: error {rec['error']}")
            continue
        mine, count = ours_ops(rec)
        theirs = oracle_ops(gemmi.symops_from_hall(hall))
        if count != order or mine != theirs:
            failures.append(f"generators of {hall!r}: {count} operators ({len(mine)} distinct), "
                            f"oracle {order}")

    for rec, req in zip(records[len(requests) + len(gens):], itc):
        number = int(req.split()[1])
        if "error" in rec:
            failures.append(f"{req!r}: error {rec['error']}")
            continue
        mine, count = ours_ops(rec)
        if not any(mine == oracle_ops(gemmi.symops_from_hall(h)) for h in settings_of[number]) \
                or rec["number"] != str(number):
            failures.append(f"{req!r}: {count} operators, no setting of group {number} has them")

    sites = sum(len(r["wyckoff"]) for r in records[:len(requests)] if "error" not in r)
    print(f"{sites} Wyckoff sites checked")
    for f in failures[:60]:
        print(f)
    checked = len(requests) + len(gens) + len(itc)
    print(f"{checked - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
