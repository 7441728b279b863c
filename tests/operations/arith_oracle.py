#!/usr/bin/python3
"""Checks each dumped step of a run of the profile operations against numpy.

Each step file holds the operation on its first line, then for each profile
"P k npts monitor" and three lines of x, y and variances. Step i is checked
against step i - 1, computed again here in float64."""

import sys
import numpy as np


def load(path):
    with open(path) as f:
        lines = f.read().splitlines()
    op = lines[0].split()
    profs = {}
    i = 1
    while i < len(lines):
        _, k, n, mon = lines[i].split()
        arr = [np.array(lines[i + j].split(), dtype=float) for j in (1, 2, 3)]
        profs[int(k)] = {"mon": float(mon), "x": arr[0], "y": arr[1], "s": arr[2]}
        i += 4
    return op, profs


def close(a, b):
    scale = max(1.0, float(np.max(np.abs(b))) if b.size else 1.0)
    return a.shape == b.shape and np.allclose(a, b, rtol=1e-5, atol=1e-6 * scale)


def expect(before, op):
    p = {k: {f: (v.copy() if isinstance(v, np.ndarray) else v) for f, v in d.items()}
         for k, d in before.items()}
    kind = op[0]
    if kind in ("sum", "average"):
        ks = [int(v) for v in op[1:]]
        y = sum(before[k]["y"] for k in ks)
        s = sum(before[k]["s"] for k in ks)
        if kind == "average":
            y, s = y / len(ks), s / len(ks) ** 2
        mon = sum(before[k]["mon"] for k in ks)
        if kind == "average":
            mon /= len(ks)
        new = dict(before[ks[0]])
        new.update(y=y, s=s, mon=mon)
        p[max(before) + 1] = new
    elif kind == "difference":
        a, b = int(op[1]), int(op[2])
        new = dict(before[a])
        var = before[a]["s"] + before[b]["s"] if a != b else 0 * before[a]["s"]
        new.update(y=before[a]["y"] - before[b]["y"], s=var)
        p[max(before) + 1] = new
    elif kind == "normalize":
        target = float(op[1])
        if target < 1.0:
            target = max(1.0, np.mean([d["mon"] for d in before.values()]))
        for d in p.values():
            f = target / d["mon"]
            d["y"], d["s"], d["mon"] = d["y"] * f, d["s"] * f * f, target
    elif kind == "shift":
        sx, sy, lx, ly = map(float, op[1:5])
        for k, d in p.items():
            d["x"] = d["x"] + (sx - lx) * (k - 1)
            d["y"] = d["y"] + (sy - ly) * (k - 1)
    elif kind in ("scalex", "scaley"):
        r, pr, n = map(float, op[1:4])
        a, b = (n - r) / (pr - r), r * (pr - n) / (pr - r)
        for k in map(int, op[4:]):
            if kind == "scalex":
                p[k]["x"] = a * p[k]["x"] + b
            else:
                p[k]["y"], p[k]["s"] = a * p[k]["y"] + b, p[k]["s"] * a * a
    elif kind == "offset":
        dx, dy = map(float, op[1:3])
        for k in map(int, op[3:]):
            p[k]["x"], p[k]["y"] = p[k]["x"] + dx, p[k]["y"] + dy
    else:
        raise SystemExit("unknown operation " + kind)
    return p


def main():
    files = sys.argv[1:]
    _, prev = load(files[0])
    bad = 0
    for path in files[1:]:
        op, now = load(path)
        want = expect(prev, op)
        if sorted(want) != sorted(now):
            print(path, op, "profiles", sorted(now), "expected", sorted(want))
            bad += 1
        for k in want:
            for f in ("x", "y", "s"):
                if k in now and not close(now[k][f], want[k][f]):
                    print(path, " ".join(op), "profile", k, f, "differs from numpy")
                    bad += 1
            if k in now and abs(now[k]["mon"] - want[k]["mon"]) > 1e-3 * want[k]["mon"]:
                print(path, " ".join(op), "profile", k, "monitor", now[k]["mon"], want[k]["mon"])
                bad += 1
        print(path, " ".join(op), "checked")
        prev = now
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
