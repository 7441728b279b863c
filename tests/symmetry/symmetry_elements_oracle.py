#!/usr/bin/python3
"""The symmetry element of every operator of every setting of the settings
table, held against cctbx:

- kind and order equal rt_mx(...).r().info().type(), the sense equals its
  sense() for the axis direction that our locus gives (the sense is that of
  the rotation seen down the direction of the locus, so it flips with it);
- the screw or glide part equals translation_part_info(...).intrinsic_part();
  the glide letter follows from it (a, b, c, n, d or g as the Tables name it);
- the printed locus satisfies the operator at two values of its parameters
  (the axis or plane of a rotation, screw, mirror or glide, the centre of an
  inversion, the axis and the inversion point of a rotoinversion);
- the moment text of each rotation of m-3m and 6/mmm (decodmatmag) carries
  (Mx, My, Mz) as an axial vector, by det(R).R of cctbx's rotation.

usage: symmetry_elements_oracle.py SPACEGROUP_DUMP
"""
import re
import subprocess
import sys
from fractions import Fraction

from cctbx import sgtbx

H = Fraction(1, 2)
Q = Fraction(1, 4)


def rows(dump):
    out = subprocess.run([dump, "--table"], capture_output=True, text=True, check=True).stdout
    return [line.split("|")[2] for line in out.splitlines()]


def elements(dump, halls):
    reqs = "\n".join(f"elements: {h}" for h in halls) + "\n"
    out = subprocess.run([dump, "-"], input=reqs, capture_output=True, text=True, check=True).stdout
    seen = {}
    for line in out.splitlines():
        if line.startswith("element: "):
            jones, sym, _ = line[9:].split("|", 2)
            seen.setdefault(jones, sym)
        elif line.startswith("error: "):
            raise SystemExit(f"a table setting failed: {line}")
    return seen


def frac(s):
    return Fraction(s) if s else Fraction(0)


def vec(text):
    return [frac(c) for c in text.split(",")]


def evaluate(locus, vals):
    """A locus text ("x,-x+1/2,1/4", "2x,x,2z") at the given x, y, z."""
    out = []
    for comp in locus.split(","):
        e = re.sub(r"(\d)([xyz])", r"\1*\2", comp)
        if not re.fullmatch(r"[0-9xyz+\-*/]+", e):
            raise ValueError(locus)
        e = re.sub(r"(\d+)/(\d+)", r"Fraction(\1,\2)", e)
        out.append(Fraction(eval(e, {"Fraction": Fraction, "__builtins__": {}}, vals)))
    return out


def apply(rot, t, p):
    return [sum(rot[3 * i + j] * p[j] for j in range(3)) + t[i] for i in range(3)]


def letter_of(g):
    if g == [H, 0, 0]:
        return "a"
    if g == [0, H, 0]:
        return "b"
    if g == [0, 0, H]:
        return "c"
    if sum(abs(c) == H for c in g) >= 2 and all(c in (0, H, -H) for c in g):
        return "n"
    r = [c - int(c) if c >= 0 else c - int(c) + 1 for c in g]
    r = [c - 1 if c > H else c for c in r]
    if all(abs(c) in (0, Q) for c in r) and sum(abs(c) == Q for c in r) >= 2:
        return "d"
    return "g"


PARAMS = [{"x": Fraction(13, 100), "y": Fraction(37, 100), "z": Fraction(61, 100)},
          {"x": Fraction(113, 100), "y": Fraction(137, 100), "z": Fraction(161, 100)}]


def check(jones, sym, failures):
    rt = sgtbx.rt_mx(jones)
    info = rt.r().info()
    rot = [Fraction(v) for v in rt.r().num()]
    t = [Fraction(v, rt.t().den()) for v in rt.t().num()]
    tpi = sgtbx.translation_part_info(rt)
    intrinsic = [Fraction(v, tpi.intrinsic_part().den()) for v in tpi.intrinsic_part().num()]
    kind = info.type()
    words = sym.split(" ", 1)
    head = words[0]
    body = words[1] if len(words) > 1 else ""

    def fail(msg):
        failures.append(f"{jones}: {sym!r}: {msg}")

    if kind == 1:
        want = "1" if all(c == 0 for c in t) else "t"
        if head != want:
            fail(f"kind 1 written {head!r}")
        return
    if kind == -1:
        if head != "-1":
            return fail("not -1")
        c = vec(body)
        if apply(rot, t, c) != c:
            fail("centre not fixed")
        return
    if kind == -2:
        letter = head
        g = [0, 0, 0]
        m = re.fullmatch(r"\((.*?)\) (.*)", body)
        if m:
            g, body = vec(m.group(1)), m.group(2)
        elif letter in "abc":
            g = [H if "abc"[i] == letter else 0 for i in range(3)]
        want_letter = "m" if all(c == 0 for c in intrinsic) else letter_of(intrinsic)
        if letter != want_letter:
            fail(f"letter {letter!r}, intrinsic part {intrinsic} gives {want_letter!r}")
        if g != intrinsic:
            fail(f"glide part {g} vs cctbx {intrinsic}")
        tg = [t[i] - g[i] for i in range(3)]
        for vals in PARAMS:
            p = evaluate(body, vals)
            if apply(rot, tg, p) != p:
                fail(f"plane point {p} not fixed")
        return
    order = abs(kind)
    m = re.fullmatch(r"(-?\d)([+-]?)", head)
    if not m or int(m.group(1)) != kind:
        return fail(f"kind {kind} written {head!r}")
    if kind > 0:
        g = [0, 0, 0]
        mm = re.fullmatch(r"\((.*?)\) (.*)", body)
        if mm:
            g, body = vec(mm.group(1)), mm.group(2)
        if g != intrinsic:
            fail(f"screw part {g} vs cctbx {intrinsic}")
        axis_text, point_text = body, None
        tg = [t[i] - g[i] for i in range(3)]
        for vals in PARAMS:
            p = evaluate(axis_text, vals)
            if apply(rot, tg, p) != p:
                fail(f"axis point {p} not fixed")
    else:
        axis_text, point_text = body.split("; ")
        q = evaluate(point_text, PARAMS[0])
        if apply(rot, t, q) != q:
            fail(f"inversion point {q} not fixed")
        r2 = [sum(rot[3 * i + k] * rot[3 * k + j] for k in range(3)) for i in range(3) for j in range(3)]
        w = [t[i] + sum(rot[3 * i + j] * t[j] for j in range(3)) for i in range(3)]
        for vals in PARAMS:
            p = evaluate(axis_text, vals)
            if apply(r2, w, p) != p:
                fail(f"axis point {p} not fixed by the square")
    if order > 2:
        sense = m.group(2)
        if sense not in "+-" or not sense:
            return fail("no sense")
        a, b = evaluate(axis_text, PARAMS[0]), evaluate(axis_text, PARAMS[1])
        direction = [b[i] - a[i] for i in range(3)]
        dot = sum(direction[i] * info.ev()[i] for i in range(3))
        want = info.sense() * (1 if dot > 0 else -1)
        if (1 if sense == "+" else -1) != want:
            fail(f"sense {sense} along {direction}, cctbx {info.sense()} along {info.ev()}")


def moment_matrix(text):
    """The rows of a moment text "( Mx-My, Mx   , Mz)": the coefficients of
    Mx, My and Mz in each field."""
    fields = text.strip().strip("()").split(",")
    out = []
    for f in fields:
        f = f.replace(" ", "")
        row = [0, 0, 0]
        for sign, letter in re.findall(r"([+-]?)M([xyz])", f):
            row["xyz".index(letter)] = -1 if sign == "-" else 1
        if re.sub(r"[+-]?M[xyz]", "", f):
            raise ValueError(f"unread {f!r}")
        out.append(row)
    return out


def moments(dump, failures):
    rots = {}
    for symbol in ("P m -3 m", "P 6/m m m"):
        for op in sgtbx.space_group_info(symbol).group().all_ops():
            r = op.r()
            rots.setdefault(sgtbx.rt_mx(r).as_xyz(), ([int(v) for v in r.num()], r.determinant()))
    reqs = "".join(f"moment: {xyz}\n" for xyz in rots)
    out = subprocess.run([dump, "-"], input=reqs, capture_output=True, text=True, check=True).stdout
    texts = [line[len("moment: "):] for line in out.splitlines() if line.startswith("moment: ")]
    if len(texts) != len(rots):
        failures.append(f"{len(texts)} moment texts for {len(rots)} rotations")
        return 0
    for (xyz, (r, det)), text in zip(rots.items(), texts):
        want = [[det * r[3 * i + j] for j in range(3)] for i in range(3)]
        try:
            got = moment_matrix(text)
        except ValueError as e:
            failures.append(f"moment of {xyz}: {text!r} unreadable ({e})")
            continue
        if got != want:
            failures.append(f"moment of {xyz}: {text!r}, axial rule det(R).R gives {want}")
    return len(rots)


def main():
    dump = sys.argv[1]
    halls = rows(dump)
    seen = elements(dump, halls)
    failures = []
    print(f"{moments(dump, failures)} rotations of m-3m and 6/mmm with their moment texts")
    for jones, sym in seen.items():
        try:
            check(jones, sym, failures)
        except (ValueError, SyntaxError, NameError) as e:
            failures.append(f"{jones}: {sym!r}: unreadable ({e})")
    print(f"{len(halls)} settings, {len(seen)} distinct operators, {len(failures)} failures")
    for f in failures[:40]:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
