#!/usr/bin/python3
"""Holds the list-directed reader of reals against an exact decimal parse.

Each line of the table below is read by list_dump (one list-directed read
statement of N reals, into single and into double precision) and, here, by
a reading of its own: the values split by blanks, tabs, single commas and a
slash, nulls and repeat counts counted as Fortran counts them, every number
taken as the exact rational its digits and exponent (E, D, Q, or a sign
alone) write, and rounded to the nearest single or double value, ties to
even (fractions.Fraction; no floating-point parser is used). The status, the
number of values taken and every target's bits must agree.

Usage: list_directed_oracle.py LIST_DUMP"""

import re
import subprocess
import sys
from fractions import Fraction

N = 6
UNSET = -7.25  # every target's value before the read

# Lines of words: exponents in E, D and Q of either case, exponents of a sign
# alone, signs and points, nulls, repeats and slashes, numbers beyond the
# real range and at its edges, ties, and words that are no number.
LINES = [
    "1.5E3 1.5e-3 1.5D3 1.5d-3 1.5Q3 1.5q-3",
    "1.5E+3 2.5D+02 3.5Q+01 1E0 1D0 1Q0",
    "1.5-3 1.5+3 -1.5-3 +1.5+3 .5-1 5.+1",
    "-1.5 +2.25 -0 +0 .5 5.",
    "-.5 +.5 0.0 -0.0 007 1.",
    "3*2.5 1",
    "2*7 2*-1.5E1 1 2",
    "2* 7",
    "1,,3",
    ",5",
    ", ,5",
    "1 , 2 , 3",
    "1,2,3,",
    "1,2,,,5",
    "1 2 / 9",
    "1 2 3*/ 4",
    "/",
    "1e39 -1e39 1d39 -1q39",
    "3.4028235e38 3.4028236e38 3.40282356779733661637539395458142568448e38",
    "1e-40 1e-45 1.4e-45 7e-46 1e-46 2e-38",
    "1.17549435e-38 1.1754942e-38 5e-324 2.4703282292062328e-324 1e-400 1e400",
    "16777217 16777219 33554433.0 0.30000001 0.1 1.00000005960464477539062501",
    "0.1000000000000000055511151231257827 9007199254740993 1.7976931348623157e308",
    "123456789012345678901234567890 0.000000000000000000000000000000123 1e-7",
    "  1.5\t2.5\t\t3.5  ",
    "1 2",
    "",
    "--5",
    "1 -+5",
    "1 2 .-5",
    "-.-5",
    "--0",
    "e5",
    "-e5",
    "1 q5",
    "1.5E",
    "1.5e+-3",
    "1..5",
    "1.5.",
    "+",
    "-",
    ".",
    "+-1",
    "1.5x 2",
    "0*5",
    "inf -Infinity NaN +inf",
]


def fortran_value(word):
    """The exact value of a real word, or None for a word that is no number.
    "inf", "infinity" and "nan" (any case, signed) are the values of their
    names."""
    m = re.fullmatch(r"([+-]?)(inf|infinity|nan)", word, re.I)
    if m:
        neg = m.group(1) == "-"
        return ("nan", neg) if m.group(2).lower() == "nan" else ("inf", neg)
    m = re.fullmatch(r"([+-]?)(\d*)(?:\.(\d*))?(?:(?:[EeDdQq]([+-]?\d+))|([+-]\d+))?", word)
    if not m or not (m.group(2) or m.group(3)):
        return None
    neg = m.group(1) == "-"
    whole, frac = m.group(2) or "", m.group(3) or ""
    expo = int(m.group(4) or m.group(5) or "0")
    v = Fraction(int(whole + frac or "0")) * Fraction(10) ** (expo - len(frac))
    return ("num", neg, v)


def rounded_bits(value, bits):
    """The bits of the single (32) or double (64) value nearest the exact
    value, ties to even; beyond the largest, an infinity."""
    mant, ebits = (23, 8) if bits == 32 else (52, 11)
    bias = (1 << (ebits - 1)) - 1
    kind, neg = value[0], value[1]
    sign = (1 << (bits - 1)) if neg else 0
    if kind == "inf":
        return sign | (((1 << ebits) - 1) << mant)
    if kind == "nan":
        return None
    v = value[2]
    if v == 0:
        return sign
    # The exponent e with 2^e <= v < 2^(e+1), held to the normal range.
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    e = max(e, 1 - bias)
    scaled = v / Fraction(2) ** (e - mant)  # the significand in units of its last place
    q, r = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * r
    if twice > scaled.denominator or (twice == scaled.denominator and q % 2 == 1):
        q += 1
    if q == 1 << (mant + 1):  # rounded up to the next power of two
        q >>= 1
        e += 1
    if e > bias:
        return sign | (((1 << ebits) - 1) << mant)
    if q < 1 << mant:  # below the normal range
        return sign | q
    return sign | ((e + bias) << mant) | (q - (1 << mant))


def same(want, got, bits):
    """Whether the bits read are those wanted: NaN (want None) has no one
    set of bits."""
    mant = 23 if bits == 32 else 52
    exp_all = ((1 << (bits - 1 - mant)) - 1) << mant
    nan = got & exp_all == exp_all and got & ((1 << mant) - 1) != 0
    return nan if want is None else want == got


def unset_bits(bits):
    return rounded_bits(("num", True, Fraction(-UNSET)), bits)


def read_line(line, bits):
    """Status, count and the targets' bits (None for NaN) of a read of N
    reals from the line."""
    out = [unset_bits(bits)] * N
    k = 0
    i = 0
    after_value = False
    while True:
        while i < len(line) and line[i] in " \t":
            i += 1
        if i == len(line):
            return ("ok" if k == N else "end"), k, out
        c = line[i]
        if c == ",":
            i += 1
            if after_value:
                after_value = False
                continue
            k += 1  # a null value: the target keeps its value
        elif c == "/":
            return "slash", k, out
        else:
            j = i
            while j < len(line) and line[j] not in " \t,/":
                j += 1
            word, i = line[i:j], j
            after_value = True
            m = re.fullmatch(r"(\d+)\*(.*)", word)
            if m:
                r = int(m.group(1))
                if r == 0:
                    return "bad", k, out
                rest = m.group(2)
                if rest == "":  # r null values
                    for _ in range(r):
                        if k == N:
                            break
                        k += 1
                    if k == N:
                        return "ok", k, out
                    continue
                value = fortran_value(rest)
                if value is None:
                    return "bad", k, out
                for _ in range(r):
                    if k == N:
                        break
                    out[k] = rounded_bits(value, bits)
                    k += 1
            else:
                value = fortran_value(word)
                if value is None:
                    return "bad", k, out
                out[k] = rounded_bits(value, bits)
                k += 1
        if k == N:
            return "ok", k, out


def check_rounding():
    """The rounding here against Python's own, which rounds an exact
    quotient of integers correctly to double precision, and against known
    single-precision values."""
    import struct
    for line in LINES:
        for word in re.split(r"[ \t,/]+", line):
            v = fortran_value(word)
            if v is None or v[0] != "num":
                continue
            try:
                d = float(v[2])
            except OverflowError:
                d = float("inf")
            want = struct.unpack("<Q", struct.pack("<d", -d if v[1] else d))[0]
            assert rounded_bits(v, 64) == want, word
    for word, bits in (("3.4028235e38", 0x7F7FFFFF), ("1.4e-45", 0x00000001), ("0.1", 0x3DCCCCCD),
                       ("16777217", 0x4B800000), ("16777219", 0x4B800002), ("1e39", 0x7F800000)):
        assert rounded_bits(fortran_value(word), 32) == bits, word


def main():
    check_rounding()
    tool = sys.argv[1]
    text = "\n".join(LINES) + "\n"
    got = subprocess.run([tool, str(N)], input=text, capture_output=True, text=True,
                         check=True).stdout.splitlines()
    failures = 0
    for n, line in enumerate(LINES):
        for kind, bits, row in (("f", 32, got[2 * n]), ("d", 64, got[2 * n + 1])):
            fields = row.split()
            status, count, values = fields[1], int(fields[2]), [int(h, 16) for h in fields[3:]]
            want_status, want_count, want = read_line(line, bits)
            ok = status == want_status and count == want_count
            if ok:
                # A bad value leaves the targets read before it.
                n_checked = count if status == "bad" else N
                ok = all(same(w, v, bits) for w, v in zip(want[:n_checked], values))
            if not ok:
                failures += 1
                print(f"{kind} {line!r}: read {row!r}, the exact parse gives {want_status} "
                      f"{want_count} {' '.join(format(w, 'x') if w is not None else 'nan' for w in want)}")
    print(f"{len(LINES)} lines, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
