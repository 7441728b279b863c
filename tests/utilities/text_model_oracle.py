#!/usr/bin/env python3
"""The one text model held against Python's own UTF-8 decoder.

Every class of byte sequence (ASCII; 2-, 3- and 4-byte forms; overlong
forms; surrogates; code points past U+10FFFF; truncated sequences; lone
continuation bytes; the byte-order mark; NUL; C0 and C1 controls), every
text of one and two bytes, the 3- and 4-byte texts of every lead byte and
every second byte, each alone and inside other texts, goes through the
text_dump driver. For each, the model must take the text for UTF-8 exactly
when Python's strict decoder does, decode it as that decoder does (or byte
for byte as Latin-1), show its control characters (Unicode's category Cc)
as blanks (and write them as blanks in its bytes), cut it to a width by
whole characters, and take a field of its columns by whole characters at
both ends. A Latin-1 text blanked stays Latin-1 with the same characters.

Usage: text_model_oracle.py TEXT_DUMP
"""
import random
import subprocess
import sys
import unicodedata


def valid(b):
    try:
        b.decode("utf-8", "strict")
        return True
    except UnicodeDecodeError:
        return False


def meaning(b):
    return b.decode("utf-8") if valid(b) else b.decode("latin-1")


def shown(text):
    return "".join(" " if unicodedata.category(c) == "Cc" else c for c in text)


def expected_cut(b, n):
    """The longest prefix of at most n bytes that ends no UTF-8 character
    short: when the n bytes end inside a character that the text goes on
    to complete (a longer prefix is valid UTF-8 where the n bytes are not),
    the cut goes before that character; otherwise at n."""
    if len(b) <= n:
        return b
    if not valid(b[:n]) and any(valid(b[:k]) for k in range(n + 1, min(len(b), n + 3) + 1)):
        return b[: max(j for j in range(max(0, n - 3), n) if valid(b[:j]))]
    return b[:n]


def one_character(b):
    return valid(b) and len(b.decode("utf-8")) == 1


def straddling(b, i):
    """The bytes [s, t) of the character that holds byte i without
    beginning there (one that Python decodes as one character), or None."""
    for s in range(max(0, i - 3), i):
        for t in range(i + 1, min(len(b), s + 4) + 1):
            if one_character(b[s:t]):
                return s, t
    return None


def expected_field(b, first, last):
    """Columns first..last (1-based, a byte a column). A UTF-8 text gives
    the characters that lie wholly in the columns. Any other gives them by
    whole characters when the columns with the characters that straddle
    their ends decode as UTF-8, otherwise its bytes as they stand."""
    lo, hi = max(first, 1) - 1, min(last, len(b))
    if lo >= hi:
        return b""
    if valid(b):
        out, at = [], 0
        for c in b.decode("utf-8"):
            n = len(c.encode("utf-8"))
            if at >= lo and at + n <= hi:
                out.append(c)
            at += n
        return "".join(out).encode("utf-8")
    head = straddling(b, lo) if lo > 0 else None
    tail = straddling(b, hi) if hi < len(b) else None
    if head is None and tail is None:
        return b[lo:hi]
    if not valid(b[head[0] if head else lo : tail[1] if tail else hi]):
        return b[lo:hi]
    return b[head[1] if head else lo : tail[0] if tail else hi]


def blanked_problem(b, bl):
    """What is wrong with bl as the blanked bytes of b, or None. A UTF-8
    text keeps its encoding, its controls written as blanks. A Latin-1 text
    stays a text read as Latin-1 (unless it is left ASCII, which reads the
    same either way) of the same characters, each control a blank: a space,
    or, for at most one of them, the no-break space, the blank that keeps
    the text from reading as UTF-8."""
    if valid(b):
        want = shown(b.decode("utf-8")).encode("utf-8")
        return None if bl == want else f"blanked {bl.hex()}, not {want.hex()}"
    text = b.decode("latin-1")
    got = meaning(bl)
    if any(ord(c) >= 0x80 for c in got) and valid(bl):
        return f"blanked {bl.hex()} reads as UTF-8, no longer as Latin-1"
    if len(got) != len(text):
        return f"blanked {bl.hex()} holds {len(got)} characters, not {len(text)}"
    nbsp = 0
    for c, g in zip(text, got):
        control = unicodedata.category(c) == "Cc"
        if control and g == "\xa0":
            nbsp += 1
        elif g != (" " if control else c):
            return f"blanked {bl.hex()} shows {got!r} for {shown(text)!r}"
    return f"blanked {bl.hex()} has {nbsp} no-break spaces" if nbsp > 1 else None


CLASSES = {
    "ASCII": [b"d-spacing", b"A", b"~"],
    "2-byte forms": [b"\xc2\x80", b"\xc3\x85", b"\xdf\xbf", b"\xce\xb8"],
    "3-byte forms": [b"\xe0\xa0\x80", b"\xe2\x82\xac", b"\xed\x9f\xbf", b"\xee\x80\x80", b"\xef\xbf\xbd", b"\xef\xbf\xbf"],
    "4-byte forms": [b"\xf0\x90\x80\x80", b"\xf0\x9f\x98\x80", b"\xf4\x8f\xbf\xbf"],
    "overlong forms": [b"\xc0\x80", b"\xc0\xaf", b"\xc1\xbf", b"\xe0\x80\x80", b"\xe0\x80\xaf", b"\xe0\x9f\xbf",
                       b"\xf0\x80\x80\x80", b"\xf0\x8f\xbf\xbf", b"\xf8\x88\x80\x80\x80", b"\xfc\x84\x80\x80\x80\x80"],
    "surrogates": [b"\xed\xa0\x80", b"\xed\xad\xbf", b"\xed\xbf\xbf", b"\xed\xa0\xbd\xed\xb8\x80"],
    "past U+10FFFF": [b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xf7\xbf\xbf\xbf", b"\xfe", b"\xff"],
    "truncated sequences": [b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98", b"a\xc3", b"\xc3a", b"\xe2\x82a", b"\xf0\x9fa\x98"],
    "lone continuation bytes": [b"\x80", b"\xbf", b"a\x80b", b"\xc3\x85\x85"],
    "a lead where a continuation belongs": [b"\xc3\xc3", b"\xe2\xe2\x82", b"\xe2\x82\xe2", b"\xf0\x9f\xf0\x80",
                                            b"\xc3\x28", b"\xe2\x28\xa1", b"\xf0\x28\x8c\xbc"],
    "byte-order mark": [b"\xef\xbb\xbf", b"\xef\xbb\xbfTitle"],
    "NUL": [b"\x00", b"a\x00b"],
    "C0 controls": [bytes([c]) for c in range(0x20)] + [b"\x7f"],
    "C1 controls": [b"\xc2" + bytes([c]) for c in range(0x80, 0xA0)] + [bytes([c]) for c in range(0x80, 0xA0)],
    "Latin-1": [b"\xc5ngstr\xf6m \xb5m", b"d-spacing (\xc5)", b"90\xb0"],
    "Latin-1 by its C1 controls alone": [b"\x9f\xc3\xa9", b"T\x85\xc3\xa9 \xc2\x9b", b"\xce\x87\xb8"],
}


def texts():
    seen = set()

    def add(b):
        if b not in seen:
            seen.add(b)
            out.append(b)

    out = []
    for samples in CLASSES.values():
        for s in samples:
            for ctx in (s, b"x" + s + b"y", "\u00c5 ".encode() + s, s + " \u03b8".encode(), b"\xc5 " + s):
                add(ctx)
    for a in range(256):
        add(bytes([a]))
        for b in range(256):
            add(bytes([a, b]))
    thirds = [0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF]
    for a in range(0xE0, 0x100):
        for b in range(256):
            for c in thirds:
                add(bytes([a, b, c]))
            if a >= 0xF0:
                for c in (0x80, 0xBF, 0x41):
                    for d in (0x80, 0xBF, 0x41):
                        add(bytes([a, b, c, d]))
    rnd = random.Random(52)
    pieces = [s for v in CLASSES.values() for s in v] + ["\u6e2c\u5b9a ".encode(), "\u05e2\u05d1".encode()]
    for _ in range(20000):
        add(b"".join(rnd.choice(pieces) for _ in range(rnd.randint(1, 6))))
    return out


def main():
    cases = texts()
    rnd = random.Random(7)
    widths = [rnd.randint(0, len(b) + 1) for b in cases]
    fields = []
    for b in cases:
        first = rnd.randint(0, len(b) + 1)
        fields.append((first, rnd.randint(max(first - 1, 0), len(b) + 1)))
    # Every field of texts that mix characters of every length, UTF-8 and
    # not (a Latin-1 byte before, inside or after them).
    mixed = "a\u00c5\u6e2c\U0001f52cb\u00c5\u00c5\u6e2c".encode()
    for b in (mixed, b"\xc5" + mixed, mixed[:5] + b"\xb5" + mixed[5:], mixed + b"\xe9", mixed[1:-1]):
        for first in range(0, len(b) + 2):
            for last in range(max(first - 1, 0), len(b) + 2):
                cases.append(b)
                widths.append(last)
                fields.append((first, last))
    lines = "".join(
        f"{b.hex()} {n} {f} {l}\n" for b, n, (f, l) in zip(cases, widths, fields))
    out = subprocess.run([sys.argv[1]], input=lines, capture_output=True, text=True, check=True).stdout
    got = out.splitlines()
    if len(got) != len(cases):
        print(f"the driver printed {len(got)} lines for {len(cases)} texts")
        return 1
    faults = 0
    for b, n, (first, last), line in zip(cases, widths, fields, got):
        head, rest = line[0], line[1:]
        parts = rest.split(" /")
        dec = "".join(chr(int(x, 16)) for x in parts[0].split())
        shw = "".join(chr(int(x, 16)) for x in parts[1].split())
        bl = bytes(int(x, 16) for x in parts[2].split())
        ct = bytes(int(x, 16) for x in parts[3].split())
        fd = bytes(int(x, 16) for x in parts[4].split())
        want = meaning(b)
        problems = []
        if (head == "u") != valid(b):
            problems.append(f"taken for {'UTF-8' if head == 'u' else 'Latin-1'}")
        if dec != want:
            problems.append(f"decoded {dec!r}, not {want!r}")
        if shw != shown(want):
            problems.append(f"shown {shw!r}, not {shown(want)!r}")
        if ct != expected_cut(b, n):
            problems.append(f"cut to {n} gives {ct.hex()}, not {expected_cut(b, n).hex()}")
        if valid(b) and not valid(ct):
            problems.append(f"cut to {n} is no longer UTF-8")
        if (why := blanked_problem(b, bl)) is not None:
            problems.append(why)
        if fd != expected_field(b, first, last):
            problems.append(f"columns {first}-{last} give {fd.hex()}, not {expected_field(b, first, last).hex()}")
        if valid(b) and not valid(fd):
            problems.append(f"columns {first}-{last} are no longer UTF-8")
        if problems:
            faults += 1
            if faults <= 20:
                print(b.hex(), "; ".join(problems))
    print(f"{len(cases)} texts, {faults} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
