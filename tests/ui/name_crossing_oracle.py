#!/usr/bin/env python3
"""File names crossing into Qt and back held against Python's own codec of
file names, UTF-8 with the "surrogateescape" error handler (what os.fsdecode
and os.fsencode do on a UTF-8 system).

Every name of the table, every name of one and two bytes, and random names
go through the name_dump driver. For each, the name as Qt takes it must be
Python's decoding (each byte that is no part of valid UTF-8 the lone
surrogate U+DC80 + byte), and it must come back as its very bytes. Names as
Qt holds them (typed, with lone surrogates of both halves, U+FFFD, pairs)
must come back as Python encodes them, a lone surrogate that stands for no
byte as U+FFFD's bytes.

Usage: name_crossing_oracle.py NAME_DUMP
"""
import codecs
import random
import subprocess
import sys


def as_qt(b):
    return b.decode("utf-8", "surrogateescape")


def units(s):
    """UTF-16 code units of a str that may hold lone surrogates."""
    raw = s.encode("utf-16-be", "surrogatepass")
    return [int.from_bytes(raw[i:i + 2], "big") for i in range(0, len(raw), 2)]


def from_units(us):
    return b"".join(u.to_bytes(2, "big") for u in us).decode("utf-16-be", "surrogatepass")


def names_back(e):
    """Encoding errors: an escape is its byte again, any other lone
    surrogate the replacement character."""
    out = b""
    for c in e.object[e.start:e.end]:
        o = ord(c)
        out += bytes([o - 0xDC00]) if 0xDC80 <= o <= 0xDCFF else "\ufffd".encode()
    return out, e.end


codecs.register_error("names_back", names_back)

NAMES = [
    b"", b"plain.dat", "\u03b8-scan.dat".encode(), "\u00c5ngstr\u00f6m \u00b5m.dat".encode(),
    "\u6e2c\u5b9a 1.xy".encode(), b"a\xff.dat", b"\xc5ngstr\xf6m.dat", b"/tmp/\xff/x\xfe.prf",
    b"\xe6\xb8", b"\xe6\xb8\xac\xe6", b"\xed\xa0\x80", b"\xc0\xaf", b"\xf4\x90\x80\x80",
    b"\xf0\x9f\x98\x80 smile", b"\xef\xbf\xbd", b"a\x80b", b"\xc3\x85\x85", b"tab\there", b"nl\nx",
    b"\xff" * 8,
]
QT_NAMES = [
    "\u03b8-scan.dat", "a\udcff.dat", "a\ufffd.dat", "\ud83d\ude00.dat", "lone \ud800 high",
    "lone \udc7f low", "\udc80\udcff", "\udcc5ngstr\udcf6m.dat", "\ud83d\udcff pair then \udcff",
]


def main():
    dump = sys.argv[1]
    rnd = random.Random(20261217)
    names = list(NAMES)
    names += [bytes([a]) for a in range(256)]
    names += [bytes([a, b]) for a in range(0x80, 0x100, 3) for b in range(0, 0x100, 5)]
    names += [bytes(rnd.randrange(256) for _ in range(rnd.randrange(1, 12))) for _ in range(2000)]
    qt_names = list(QT_NAMES)
    qt_names += [as_qt(n) for n in names[:300]]
    lines = ["b " + n.hex() for n in names]
    lines += ["q " + "".join(f"{u:04X}" for u in units(s)) for s in qt_names]
    out = subprocess.run([dump], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    failures = []
    if len(out) != len(lines):
        print(f"{len(out)} lines for {len(lines)} names")
        return 1
    for n, got in zip(names, out):
        shown, back = got.split("/")
        want = " ".join(f"{u:04X}" for u in units(as_qt(n)))
        if shown.split() != want.split():
            failures.append(f"{n!r} crosses as [{shown.strip()}], Python decodes [{want}]")
        if bytes.fromhex(back.replace(" ", "")) != n:
            failures.append(f"{n!r} comes back as [{back.strip()}]")
    for s, got in zip(qt_names, out[len(names):]):
        # A high surrogate and a low one after it are one character.
        want = from_units(units(s)).encode("utf-8", "names_back")
        if bytes.fromhex(got.replace(" ", "")) != want:
            failures.append(f"{s!r} comes back as [{got.strip()}], want {want!r}")
    for f in failures[:40]:
        print("FAILED:", f)
    if failures:
        return 1
    print(f"{len(names)} names cross and come back byte for byte; {len(qt_names)} names of Qt's "
          "come back as Python encodes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
