#!/usr/bin/env python3
"""Makes two tiny faces of one private-use code point, each in a folder of
its own with a fontconfig configuration that adds that folder to the
system's: a face whose only glyph for it is a colour bitmap (a CBDT strike
holding a PNG, as the colour emoji faces are made) and a face with a
TrueType outline for it. Checks that fontconfig reads them as meant: the
bitmap face of no outline (yet scalable, so that the system's rule against
bitmap faces keeps it), both of format TrueType and with the code point.

    fallback_faces.py <folder> <code point in hexadecimal>

Exits 77 where fontTools or fc-query is missing (the tests that use the
faces are skipped), 1 where fontconfig reads a face otherwise.
"""

import os
import shutil
import struct
import subprocess
import sys
import zlib

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
except ImportError:
    print("no fontTools (python3-fonttools)")
    sys.exit(77)

UPEM = 1000
PPEM = 16  # the strike's size, pixels to the em


def png(size, rgba):
    """A PNG of one colour, size by size pixels."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    row = b"\0" + bytes(rgba) * size
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


def colour_strike(glyph):
    """The CBLC and CBDT tables of one strike holding glyph number `glyph`
    as a PNG with its small metrics (image format 17)."""
    image = png(PPEM, (200, 30, 30, 255))
    # height, width, bearing x, bearing y, advance; then the PNG's length.
    data = struct.pack(">BBbbBI", PPEM, PPEM, 0, PPEM - 3, PPEM, len(image)) + image
    cbdt = struct.pack(">HH", 3, 0) + data
    line = struct.pack(">bbBbbbbbbbbb", PPEM - 3, -3, PPEM, 1, 0, 0, 0, 0, 0, 0, 0, 0)
    size_table_end = 8 + 48
    # One index subtable array entry, then its subtable of format 1 (the
    # glyph's offsets from its image data's start, one past its end too).
    array = struct.pack(">HHI", glyph, glyph, 8)
    subtable = struct.pack(">HHI", 1, 17, 4) + struct.pack(">II", 0, len(data))
    sizes = (struct.pack(">IIII", size_table_end, len(array) + len(subtable), 1, 0) + line + line
             + struct.pack(">HHBBBb", glyph, glyph, PPEM, PPEM, 32, 1))
    cblc = struct.pack(">HHI", 3, 0, 1) + sizes + array + subtable
    return cblc, cbdt


def raw_table(tag, data):
    t = DefaultTable(tag)
    t.data = data
    return t


def make(path, family, code, outlines):
    name = "uni%04X" % code
    fb = FontBuilder(UPEM, isTTF=outlines)
    fb.setupGlyphOrder([".notdef", name])
    fb.setupCharacterMap({code: name})
    if outlines:
        pen = TTGlyphPen(None)
        pen.moveTo((100, 0))
        pen.lineTo((100, 700))
        pen.lineTo((800, 700))
        pen.lineTo((800, 0))
        pen.closePath()
        square = pen.glyph()
        fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), name: square})
    fb.setupHorizontalMetrics({".notdef": (500, 0), name: (UPEM, 100 if outlines else 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    ps = family.replace(" ", "")
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": ps,
                       "fullName": family, "uniqueFontIdentifier": ps})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                xAvgCharWidth=UPEM)
    fb.setupPost()
    if not outlines:
        cblc, cbdt = colour_strike(1)
        fb.font["CBDT"] = raw_table("CBDT", cbdt)
        fb.font["CBLC"] = raw_table("CBLC", cblc)
    fb.save(path)


def configuration(path, fonts, cache):
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig>\n  <cachedir>%s</cachedir>\n"
                "  <include>/etc/fonts/fonts.conf</include>\n  <dir>%s</dir>\n</fontconfig>\n"
                % (cache, fonts))


def query(path):
    out = subprocess.run(["fc-query", "-f", "%{outline}\t%{scalable}\t%{fontformat}\t%{charset}",
                          path], capture_output=True, text=True, check=True).stdout
    return out.split("\t")


def has(charset, code):
    for word in charset.split():
        lo, _, hi = word.partition("-")
        if int(lo, 16) <= code <= int(hi or lo, 16):
            return True
    return False


def main():
    folder, code = sys.argv[1], int(sys.argv[2], 16)
    if shutil.which("fc-query") is None:
        print("no fc-query (fontconfig)")
        return 77
    shutil.rmtree(folder, ignore_errors=True)
    bad = []
    for kind, outlines in (("bitmap", False), ("outline", True)):
        fonts = os.path.join(folder, kind)
        os.makedirs(fonts)
        path = os.path.join(fonts, "tessivar-probe-%s.ttf" % kind)
        make(path, "Tessivar Probe " + kind.capitalize(), code, outlines)
        configuration(os.path.join(folder, kind + ".conf"), fonts, os.path.join(folder, "cache"))
        outline, scalable, fmt, charset = query(path)
        want = ("True" if outlines else "False", "True", "TrueType")
        if (outline, scalable, fmt) != want or not has(charset, code):
            bad.append("%s: outline=%s scalable=%s fontformat=%s charset %s, not %s with U+%04X"
                       % (path, outline, scalable, fmt, charset, want, code))
        print(path, "outline=" + outline, "scalable=" + scalable, "fontformat=" + fmt)
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
