#!/usr/bin/python3
"""Holds the data-file readers against an exact reading of their files.

Each case of the table below is a small file of one reader in which one
value (or one line) is replaced by an edge text: a deviation that is no
finite number beside an intensity below the least the reader raises it to,
a field of only a sign or a point, a run of blanks and tabs between two
values. The file is read by the real reader through pattern_dump (--bits)
and, here, by a model of the reader's layout and arithmetic: every field
taken as the exact rational its digits write (fractions.Fraction, fixed
columns with their implied decimals, list-directed words with Inf and NaN),
rounded to the nearest single value, ties to even, and the reader's sums,
products, squares and floors done in numpy's single precision (IEEE, as the
reader's own). The model says whether the file is refused (for a field that
is no number, or at the point of a value that is not finite, with its
message) or read, and then the bits of every y and variance (and x where
the file gives it).

Usage: reader_fields_oracle.py PATTERN_DUMP"""

import math
import os
import re
import subprocess
import sys
import tempfile
from fractions import Fraction

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "utilities"))
from list_directed_oracle import fortran_value, rounded_bits  # noqa: E402

f32 = np.float32
BAD = ("bad",)


class Bad(Exception):
    """A field that is no number: the reader refuses the file."""


def single(value):
    """The single value of an exact value (fortran_value's form)."""
    if value[0] == "nan":
        return f32("nan")
    return np.array([rounded_bits(value, 32)], dtype=np.uint32).view(np.float32)[0]


def list_word(word):
    """A list-directed real word."""
    v = fortran_value(word)
    if v is None:
        raise Bad(word)
    return single(v)


FIXED = re.compile(r"([+-]?)(\d*)(?:\.(\d*))?(?:[EeDdQq]([+-]?\d+)|([+-]\d+))?")


NONFINITE_WORD = re.compile(r"([+-]?)(inf|infinity|nan(?:\(\w*\))?)", re.IGNORECASE)


def fixed_field(text, decimals):
    """A field of fixed columns (Fw.d): blanks ignored, all blank is 0,
    digits without a point carry d decimals, an exponent may follow; a
    field without a digit before its exponent is no number. The words a
    Fortran read takes for values that are not finite (Inf, Infinity, NaN,
    in any case, after an optional sign) stand between blanks only."""
    w = NONFINITE_WORD.fullmatch(text.strip(" "))
    if w:
        if w.group(2).lower().startswith("nan"):
            return f32("nan")
        return f32("-inf") if w.group(1) == "-" else f32("inf")
    t = text.replace(" ", "")
    if t == "":
        return f32(0.0)
    m = FIXED.fullmatch(t)
    if not m or not (m.group(2) or m.group(3)):
        raise Bad(text)
    whole, frac = m.group(2) or "", m.group(3)
    expo = int(m.group(4) or m.group(5) or "0")
    places = len(frac) if frac is not None else decimals
    v = Fraction(int(whole + (frac or "") or "0")) * Fraction(10) ** (expo - places)
    return single(("num", m.group(1) == "-", v))


def finite(v):
    return bool(np.isfinite(v))


def below(v, lo):
    """v < lo for a finite v only, as the readers raise values."""
    return finite(v) and v < f32(lo)


def first_nonfinite(xs=(), ys=(), ss=(), bank=""):
    """What the readers name for the first value that is not finite, the
    arrays looked at in turn (x, y, then the variances): ("nonfinite", the
    field of the point (1-based) and its bank); None when all are finite."""
    for field, a in (("x", xs), ("intensity", ys), ("sigma", ss)):
        for i, v in enumerate(a):
            if not finite(v):
                return ("nonfinite", f"{field} of point {i + 1}{bank}")
    return None


def right(text, width):
    assert len(text) <= width, (text, width)
    return text.rjust(width)


# ------------------------------------------------------------------ readers
# Each reader: its keyword, a file name, the cells of a usual file (texts of
# its values by kind), the file text of cells, and the model of cells:
# BAD, ("nonfinite", the field and point named) or ("ok", x or None, y,
# sigma).


def xysigma_text(c):
    head = "t\n" if "inter" not in c else "XYDATA\n" + c["inter"] + "\nh\nh\nh\nh\n"
    return head + "".join(line + "\n" for line in c["line"])


def xysigma_fields(line):
    """The three values of a data line: a run of blanks and tabs is one
    separator; a tab in the first column is refused."""
    if line.startswith("\t"):
        raise Bad(line)
    words = [w for w in re.split(r"[ \t]+", line) if w]
    return [fixed_field(w, 0) for w in (words + ["", "", ""])[:3]]


def xysigma_model(c):
    fac_x = fac_y = f32(1.0)
    if "inter" in c:
        words = [w for w in re.split(r"[ \t]+", c["inter"]) if w]
        fac_x, fac_y = fixed_field(words[1], 0), fixed_field(words[2], 0)
        fac_x = fac_x if fac_x > 0 else f32(1.0)
        fac_y = fac_y if fac_y > 0 else f32(1.0)
    xs, ys, ss, varsum = [], [], [], 0.0
    for line in c["line"]:
        x, y, s = xysigma_fields(line)
        x, y, sd = fac_x * x, fac_y * y, fac_y * s
        var = sd * sd
        varsum += float(var)
        if var < f32(1.0e-6):
            var = f32(1.0)
        if below(y, 1.0e-6):
            y = f32(1.0e-6)
            if finite(var):
                var = f32(1.0)
        xs.append(x)
        ys.append(y)
        ss.append(var)
    for j in range(len(xs)):
        # A point at a time, its x, y and variance in turn.
        for field, v in (("x", xs[j]), ("intensity", ys[j]), ("sigma", ss[j])):
            if not finite(v):
                return ("nonfinite", f"{field} of point {j + 1}")
    if varsum < 1.0e-6:
        ss = list(ys)
    return ("ok", xs, ys, ss)


BANK = " of bank 1"


def isis_text(c):
    return "t\nfac_y 1.0\nBANK 1\n" + "".join(line + "\n" for line in c["line"])


def isis_model(c):
    xs, ys, ss, varsum = [], [], [], 0.0
    for line in c["line"]:
        words = [w for w in re.split(r"[ \t]+", line) if w]
        if len(words) < 3:
            raise Bad(line)
        x, y, s = (list_word(w) for w in words[:3])
        if abs(x) < f32(0.1) and below(y, 0.1) and below(s, 0.1):
            break
        v = s  # times the scale 1.0 of the file
        var = v * v
        varsum += float(var)
        if var < f32(0.1):
            var = f32(1.0)
        if below(y, 0.1):
            y = f32(0.1)
            if finite(var):
                var = f32(1.0)
        xs.append(x)
        ys.append(y)
        ss.append(var)
    if varsum < 0.1:
        ss = list(ys)
    return first_nonfinite(xs, ys, ss, BANK) or ("ok", xs, ys, ss)


G41_N = 11


def g41_text(c):
    return ("t\n2\n3\n" + f"{G41_N:6d} " + right(c["temp"], 10) + f"{300.0:10.3f}{1:5d}"
            f"{1000.0:10.1f}{1000.0:10.1f}\n" + right(c["xmin"], 10) + f"{0.1:10.4f}{11.0:10.4f}\n"
            + " ".join(c["y"]) + "\n" + " ".join(c["s"]) + "\n")


def g41_model(c):
    fixed_field(c["temp"], 3)
    fixed_field(c["xmin"], 0)
    ys = [list_word(w) for w in c["y"]]
    ss = [list_word(w) for w in c["s"]]
    for i in range(G41_N):
        if below(ys[i], 1.0e-4):
            ys[i] = f32(1.0e-4)
        v = ss[i] * ss[i]
        ss[i] = f32(1.0) if v < f32(1.0e-6) else v
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def tens(values, width=8):
    return "".join("".join(right(v, width) for v in values[k:k + 10]) + "\n"
                   for k in range(0, len(values), 10))


def nls_text(c):
    t = "t\n10 0.1 11.9\n"
    for k in range(0, 20, 10):
        t += tens(c["y"][k:k + 10]) + tens(c["s"][k:k + 10])
    return t


def nls_model(c):
    ys = [fixed_field(v, 0) for v in c["y"]]
    ss = [fixed_field(v, 0) for v in c["s"]]
    ss[0] = ss[0] * ss[0]
    for i in range(1, 20):
        if below(ys[i], 1.0e-5):
            ys[i] = ys[i - 1]
        if below(ss[i], 1.0e-5):
            ss[i] = f32(1.0)
        ss[i] = ss[i] * ss[i]
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def dmc_text(c):
    return "t\n2\n10 0.1 11.9\n" + tens(c["y"]) + tens(c["s"])


def dmc_model(c):
    ys = [fixed_field(v, 0) for v in c["y"]]
    ss = [fixed_field(v, 0) for v in c["s"]]
    ss = [s * s for s in ss]
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def esd_text(c):
    pairs = [right(y, 8) + right(s, 8) for y, s in zip(c["y"], c["s"])]
    return ("t\nBANK 1 10 2 CONST 1000.0 5.0 0 0 ESD\n" + "".join(pairs[:5]) + "\n"
            + "".join(pairs[5:]) + "\n")


def esd_model(c):
    ys = [fixed_field(v, 0) for v in c["y"]]
    ss = [s * s for s in (fixed_field(v, 0) for v in c["s"])]
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def alt_text(c):
    triples = [right(x, 8) + right(y, 7) + right(s, 5) for x, y, s in zip(c["x"], c["y"], c["s"])]
    return ("t\nBANK 1 8 2 CONST 100.0 1.0 0 0 ALT\n" + "".join(triples[:4]) + "\n"
            + "".join(triples[4:]) + "\n")


def alt_model(c):
    xs = [fixed_field(v, 0) * f32(0.03125) for v in c["x"]]
    ys = [fixed_field(v, 4) for v in c["y"]]
    ss = [s * s for s in (fixed_field(v, 4) for v in c["s"])]
    return first_nonfinite(xs, ys, ss) or ("ok", xs, ys, ss)


def counted_model(ys, ratio=f32(1.0)):
    """Intensities beside a counter number of 1: raised to 1 at 1.0E-5 and
    below, the variance ratio times the intensity."""
    ys = [f32(1.0) if finite(y) and y <= f32(1.0e-5) else y for y in ys]
    ss = [ratio * y / f32(1.0) for y in ys]
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def pairs_i2(values, width):
    return tens([" 1" + right(v, width) for v in values], width + 2)


def d1a_text(c):
    return ("t\n" + " " * 16 + right(c["step"], 8) + "\n" + right("10.0", 8) + "\n"
            + right("1000.0", 8) + right("1000.0", 8) + "\n" + pairs_i2(c["y"], 6) + " 1 -1000\n")


def d1a_model(c):
    step = float(fixed_field(c["step"], 3))
    # The capacity: 18 degrees of lines, the nearest whole number.
    lines = 18.0 / step if step != 0 else float("inf")
    if not (math.floor(abs(lines) + 0.5) >= 1 and lines > 0):
        raise Bad(c["step"])
    ys = [fixed_field(v, 0) for v in c["y"]]
    # The data line before the terminator is read but is no part of the
    # pattern.
    return counted_model(ys[:20])


def d1aold_text(c):
    return "10 0.05 10.95\n" + pairs_i2(c["y"], 6)


def d1aold_model(c):
    return counted_model([fixed_field(v, 0) for v in c["y"]])


def timevar_text(c):
    cells = [right(t, 6) + right(y, 10) for t, y in zip(c["t"], c["y"])]
    return "t\n2\n3\n4\n10.0 0.5 14.5\n" + "".join(cells[:5]) + "\n" + "".join(cells[5:]) + "\n"


def timevar_model(c):
    ts = [fixed_field(v, 0) for v in c["t"]]
    ys = [fixed_field(v, 0) for v in c["y"]]
    for i, t in enumerate(ts):
        if not finite(t):
            return ("nonfinite", f"counting time of point {i + 1}")
        if t < f32(1.0e-6):
            raise Bad(t)  # " Zero time in *.DAT"
    mean = f32(sum(float(t) for t in ts) / len(ts))
    ys = [mean * y / t for y, t in zip(ys, ts)]
    return first_nonfinite(ys=ys) or ("ok", None, ys, list(ys))


def counts_model(ys):
    """Counting statistics: the variance the intensity, 1 at 1.0E-5 and
    below."""
    ss = [f32(1.0) if y <= f32(1.0e-5) else y for y in ys]
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def udf_text(c):
    return ("t\nDataAngleRange,  10.0000,  10.1500,/\nScanStepSize,    0.010 ,/\nRawScan\n"
            + ",".join(right(v, 8) for v in c["y"][:8]) + ",\n"
            + ",".join(right(v, 8) for v in c["y"][8:]) + "/\n")


def udf_model(c):
    return counts_model([fixed_field(v, 0) for v in c["y"]])


def jcp_text(c):
    t = "##TITLE= t\n## FIRSTX= 20.0\n## DELTAX= 0.02\n## NPOINTS= 10\n## XYDATA= X++<Y..Y>\n"
    for k in (0, 5):
        t += right(f"{20.0 + 0.02 * k:.3f}", 9) + " " + "".join(
            right(v, 11) for v in c["y"][k:k + 5]) + "\n"
    return t + "## END=\n"


def jcp_model(c):
    return counts_model([fixed_field(v, 3) for v in c["y"]])


def cps_text(c):
    return ("_2THETA=10\n_STEPSIZE=0.02\n_STEPTIME=1e-30\n_2THETACPS\n"
            + "".join(f"{10 + 0.02 * i:.2f} {y}\n" for i, y in enumerate(c["y"])))


def cps_model(c):
    t = f32(1e-30)
    ys = [list_word(v) for v in c["y"]]
    ss = []
    for y in ys:
        s = y / t
        ss.append(f32(1.0) if finite(s) and s <= f32(1.0e-5) else s)
    return first_nonfinite(ys=ys, ss=ss) or ("ok", None, ys, ss)


def counts(n, start=100):
    return [str(start + 7 * i) for i in range(n)]


READERS = {
    "xysigma": ("XYSIGMA", "x.dat", xysigma_text, xysigma_model,
                lambda: {"line": [f"{10 + 0.5 * i:.2f} {100 + 3 * i} {2 + i % 3}.5"
                                  for i in range(12)]}),
    "multibank": ("ISIS", "m.dat", isis_text, isis_model,
                  lambda: {"line": [f"{1000 + 10 * i} {100 + 3 * i} {2 + i % 3}.5"
                                    for i in range(12)]}),
    "g41": ("G41", "g.dat", g41_text, g41_model,
            lambda: {"temp": "300.000", "xmin": "10.0", "y": counts(G41_N),
                     "s": [f"{3 + i % 4}.25" for i in range(G41_N)]}),
    "nls": ("NLS", "n.dat", nls_text, nls_model,
            lambda: {"y": counts(20), "s": [f"{2 + i % 5}.5" for i in range(20)]}),
    "dmc": ("DMC", "d.dat", dmc_text, dmc_model,
            lambda: {"y": counts(20), "s": [f"{2 + i % 5}.5" for i in range(20)]}),
    "gsas_esd": ("GSAS", "e.gsa", esd_text, esd_model,
                 lambda: {"y": counts(10), "s": [f"{3 + i % 4}.5" for i in range(10)]}),
    "gsas_alt": ("GSAS", "a.gsa", alt_text, alt_model,
                 lambda: {"x": [str(3200 + 32 * i) for i in range(8)],
                          "y": [f"{100 + i}.0" for i in range(8)],
                          "s": [f"{2 + i % 3}.5" for i in range(8)]}),
    "d1a": ("D1A", "a.dat", d1a_text, d1a_model, lambda: {"step": "0.050", "y": counts(30)}),
    "d1aold": ("D1AOLD", "o.dat", d1aold_text, d1aold_model, lambda: {"y": counts(20)}),
    "timevariable": ("TIMEVARIABLE", "t.dat", timevar_text, timevar_model,
                     lambda: {"t": [f"{1 + i % 3}.0" for i in range(10)], "y": counts(10)}),
    "udf": ("UDF", "s.udf", udf_text, udf_model, lambda: {"y": counts(16)}),
    "jcp": ("JCP", "s.jcp", jcp_text, jcp_model, lambda: {"y": [f"{v}.0" for v in counts(10)]}),
    "socabim_cps": ("SOCABIM", "c.uxd", cps_text, cps_model,
                    lambda: {"y": ["5e-29", "7e-29", "9e-29", "1e-28"]}),
}

NOT_A_NUMBER = ["+", "-", ".", "+.", "-.", ".e5"]
NONFINITE = ["nan", "inf", "-inf", "1e39"]


def cases():
    """(reader, {cell: text or {index: text}}): the changes of its usual
    file."""
    c = []
    # Fields of only a sign, a point or both (refused), beside fields
    # that have a digit (read).
    for t in NOT_A_NUMBER + ["-.5", "+5", "5."]:
        c += [("xysigma", {"line": {4: f"11.00 {t} 2.5"}}),
              ("xysigma", {"line": {5: f"11.50 200 {t}"}}),
              ("multibank", {"line": {3: f"1030 {t} 2.5"}}),
              ("nls", {"y": {3: t}}), ("nls", {"s": {13: t}}), ("dmc", {"y": {12: t}}),
              ("dmc", {"s": {15: t}}), ("gsas_esd", {"y": {2: t}}), ("gsas_esd", {"s": {7: t}}),
              ("gsas_alt", {"x": {5: "3" + t}}), ("gsas_alt", {"s": {2: t}}),
              ("d1a", {"y": {7: t}}), ("d1a", {"y": {25: t}}), ("d1a", {"step": t}),
              ("d1aold", {"y": {11: t}}), ("timevariable", {"y": {6: t}}),
              ("timevariable", {"t": {3: "1" + t}}), ("udf", {"y": {9: t}}), ("jcp", {"y": {8: t}}),
              ("g41", {"temp": t}), ("g41", {"xmin": t})]
    # Deviations that are not finite, or whose square is not, beside an
    # intensity the reader raises (0, a negative one, one below its least)
    # and beside a usual one.
    for s in NONFINITE + ["1e20", "-1e20"]:
        for y in ["0", "-5", "0.05", "12"]:
            c += [("multibank", {"line": {6: f"1060 {y} {s}"}}),
                  ("g41", {"y": {5: y}, "s": {5: s}})]
            # Fixed columns take the names as a Fortran read does.
            c += [("nls", {"y": {6: y}, "s": {6: s}}), ("dmc", {"y": {4: y}, "s": {4: s}}),
                  ("gsas_esd", {"y": {4: y}, "s": {4: s}}),
                  ("gsas_alt", {"y": {3: y}, "s": {3: s}})]
            if s in ("nan", "inf", "-inf"):  # names are no numbers to the format detector
                continue
            c += [("xysigma", {"line": {6: f"13.0 {y} {s}"}})]
    # The examples measured: a deviation of NaN beside a multi-bank
    # intensity below 0.1, one beyond the real range beside a negative
    # XYSIGMA intensity; counts per second over a short step time whose
    # variance is beyond the real range, negative or positive, and a finite
    # negative one (raised to 1).
    c += [("multibank", {"line": {1: "1010 0.05 nan"}}),
          ("xysigma", {"line": {2: "18.5 -5 1e39"}}),
          ("socabim_cps", {"y": {2: "-1e10"}}), ("socabim_cps", {"y": {1: "1e10"}}),
          ("socabim_cps", {"y": {3: "-5"}})]
    # Blanks and tabs between values, and a tab before the first one.
    for line in ["18.098 \t70.46 5370", "18.098\t\t70.46\t 5370", "18.098 \t 70.46 \t5370",
                 " \t18.098 70.46 5370", "18.098\t70.46\t5370", "\t18.098 70.46 5370",
                 "18.098  70.46 \t 5370 \t"]:
        c.append(("xysigma", {"line": {7: line}}))
    for inter in ["INTER 1.0 \t2.0 0 0.0", "INTER\t1.0\t \t2.0 \t0\t0.0"]:
        c.append(("xysigma", {"inter": inter}))
    return c


def cells_of(case):
    reader, changes = case
    cells = READERS[reader][4]()
    for cell, change in changes.items():
        if isinstance(change, dict):
            for i, t in change.items():
                cells[cell][i] = t
        else:
            cells[cell] = change
    return cells


def expected(model, cells):
    try:
        return model(cells)
    except Bad:
        return BAD


def bits(v):
    return int(np.array([v], dtype=np.float32).view(np.uint32)[0])


def write_case(directory, case):
    """The case's file, and what the model says of it."""
    keyword, file_name, text_of, model, _ = READERS[case[0]]
    cells = cells_of(case)
    path = os.path.join(directory, file_name)
    with open(path, "w", newline="") as f:
        f.write(text_of(cells))
    return keyword, path, expected(model, cells)


def judge(path, want, returncode, out):
    """What differs between the reader's dump and the model; None."""
    if want == BAD:
        if returncode == 1 and out.startswith("error:") and "finite" not in out:
            return None
        return f"should be refused for a field that is no number; read: {out[:160]!r}"
    if want[0] == "nonfinite":
        msg = f"error: Not a finite number ({want[1]}) in the file: {path}\n"
        return None if out == msg else f"should give {msg!r}; read: {out[:160]!r}"
    if returncode != 0:
        return f"should be read; refused: {out.strip()!r}"
    points = [tuple(int(h, 16) for h in line.split()) for line in out.splitlines()
              if re.fullmatch(r"[0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8}", line)]
    _, xs, ys, ss = want
    if len(points) != len(ys):
        return f"{len(points)} points read, {len(ys)} wanted"
    for i, (p, y, s) in enumerate(zip(points, ys, ss)):
        wx = bits(xs[i]) if xs is not None else p[0]
        if (p[0], p[1], p[2]) != (wx, bits(y), bits(s)):
            return (f"point {i + 1}: read {p[0]:08x} {p[1]:08x} {p[2]:08x}, wanted "
                    f"{wx:08x} {bits(y):08x} {bits(s):08x}")
    return None


def dumps(tool, files):
    """Each file's dump and status, all read by one run of the driver."""
    lines = "".join(f"{keyword}\t{path}\n" for keyword, path in files)
    run = subprocess.run([tool, "--bits", "--each"], input=lines, capture_output=True,
                         text=True, check=True)
    out, current = [], []
    for line in run.stdout.splitlines(keepends=True):
        if line.startswith("end: "):
            out.append((int(line[5:]), "".join(current)))
            current = []
        else:
            current.append(line)
    if len(out) != len(files):
        raise SystemExit(f"the driver dumped {len(out)} of {len(files)} files")
    return out


def self_check():
    """The fixed-column parse against known values."""
    for text, d, want in (("12345", 3, 12.345), ("1 2 3", 3, 0.123), ("   ", 1, 0.0),
                          ("1.5+2", 2, 150.0), ("15+2", 2, 15.0), (" - 1", 1, -0.1),
                          ("1e39", 0, float("inf")), ("0.e5", 1, 0.0)):
        assert fixed_field(text, d) == f32(want), text
    for text, d in (("     NaN", 0), ("Infinity", 0), ("  -inf  ", 2)):
        assert not np.isfinite(fixed_field(text, d)), text
    for text in NOT_A_NUMBER + ["e5", "1.5x", "na n", "infinit", "nanx"]:
        try:
            fixed_field(text, 0)
        except Bad:
            continue
        raise AssertionError(text)


def main():
    np.seterr(all="ignore")
    self_check()
    tool = sys.argv[1]
    failures = 0
    kinds = {}
    table = cases()
    with tempfile.TemporaryDirectory() as directory:
        # A folder of its own for each case, every file read by one run.
        written = []
        for n, case in enumerate(table):
            folder = os.path.join(directory, str(n))
            os.mkdir(folder)
            written.append(write_case(folder, case))
        read = dumps(tool, [(keyword, path) for keyword, path, _ in written])
        for case, (_, path, want), (status, out) in zip(table, written, read):
            kinds[want[0]] = kinds.get(want[0], 0) + 1
            problem = judge(path, want, status, out)
            if problem:
                failures += 1
                print(f"{case[0]} {case[1]!r}: {problem}")
    print(f"{len(table)} files ({', '.join(f'{v} {k}' for k, v in sorted(kinds.items()))}), "
          f"{failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
