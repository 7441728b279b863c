"""Reads the files of one row of test_vector_clusters (a page of one text,
in text.pdf, text.ps, text.eps and text.svg, the text itself in text.txt
and the screen's painting of the page in screen.png) with independent
readers, and says whether each takes the text back exactly.

Usage: vector_clusters_oracle.py FOLDER NAME. The readers:
  PDF         pdftotext, mutool (its text device) and ghostscript (its
              text device)
  PostScript  ghostscript's PDF of the file, read by pdftotext (the texts
  and EPS     of its glyphs through the file's GlyphNames2Unicode)
  SVG         the characters of its text elements, without the marks of
              direction a writer puts around a run
Each must give the text back exactly, code point for code point (blanks
at its ends aside), each cluster's text once and in order: a vowel read as
the two parts of its canonical decomposition is not the text typed. Every
glyph of every embedded font has its text, or stands for nothing as the
further glyph of a cluster (font_texts.py). The pictures of the files
(rsvg's of the SVG, pdftoppm's and mutool's of the PDF, ghostscript's of
the PostScript) are the screen's painting: the ink of the two starts and
ends at the same places, and no cell of ink in one lies apart from the
ink of the other (a vowel drawn twice, a glyph moved, or a cluster shaped
apart, moves the ink); and in the PDF and the PostScript no glyph is drawn
both as a glyph of a font and as an outline (ghostscript's pictures of
their texts alone and of all but their texts meet only where glyphs
touch). The SVG places no character that a
reader shapes with the one before it (a mark, a spacing mark of the
grapheme cluster rules, as Thai and Lao AM, a joiner, the letter after a
virama) apart from it. Prints one line per reader, then the row of the
table ("back" or what the reader read); exit 0 when all holds, 1 with the
reasons, 77 when a reader is missing.
"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plot"))
import font_texts  # noqa: E402

try:
    import icu
    import numpy as np
    from PIL import Image
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

for prog in ("gs", "pdftotext", "mutool", "qpdf", "rsvg-convert"):
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

folder, name = sys.argv[1:3]
text = open(os.path.join(folder, "text.txt"), encoding="utf-8").read()
failures = []
table = []  # (reader, "back" or what it read)
NOTES = (r"warning: ICC support is not available",)


def path(f):
    return os.path.join(folder, f)


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def run(cmd, what):
    r = subprocess.run(cmd, capture_output=True)
    err = [ln for ln in r.stderr.decode("utf-8", "replace").splitlines()
           if ln.strip() and not any(re.match(n, ln) for n in NOTES)]
    if r.returncode != 0 or err:
        fail(f"{what}: {os.path.basename(cmd[0])} exits {r.returncode}, says {err[:4]}")
    return r.stdout.decode("utf-8", "replace")


def points(s):
    return " ".join(f"{ord(c):04X}" for c in s)


def marks_sorted(s):
    """A text with each run of combining marks in the order of their code
    points: ghostscript's PDF moves marks that stand at one point by a
    hundredth of a point, and a reader that orders a line's glyphs by
    their places then takes them in any order."""
    return re.sub("[\u0300-\u036f\u064b-\u065f]+", lambda m: "".join(sorted(m.group(0))), s)


def nfc(s):
    return unicodedata.normalize("NFC", s)


def back(reader, got, held=True, why="", keeps=lambda s: s):
    """The reader's text against the text: exactly, code point for code
    point, blanks and line ends at its ends aside; `keeps` turns both into
    what the reader can keep. A text canonically the same but in other code
    points (a vowel read as the two parts its face draws, which compose to
    it) is not the text typed, and is said so. A reader not `held` to the
    text is reported with `why`."""
    got = got.strip(" \n\f\r")
    if got == text:
        cell = "back"
    elif keeps(got) == keeps(text):
        cell = "back, its marks in another order"
    elif nfc(got) == nfc(text):
        cell = f"{got!r}, decomposed"
    else:
        cell = repr(got)
    ok = cell.startswith("back")
    table.append((reader, cell if ok or held else f"{cell} (not held: {why})"))
    print(f"{reader}: {cell}" + ("" if ok else f" ({points(got)}, not {points(text)})") +
          ("" if held or ok else f", not held: {why}"))
    if not ok and held:
        fail(f"{reader}: read {got!r} ({points(got)}), not {text!r} ({points(text)})")


# PDF
pdf = path("text.pdf")
doc = json.loads(run(["qpdf", "--json", "--json-stream-data=inline",
                      "--decode-level=generalized", pdf], "PDF"))


def to_unicode_maps(doc):
    """Each ToUnicode stream of a PDF's fonts: (object key, its entries)."""
    objs = doc["qpdf"][1]
    for o in objs.values():
        font = o.get("value")
        if isinstance(font, dict) and "/ToUnicode" in font:
            key = "obj:" + font["/ToUnicode"]
            yield key, font_texts.cmap_entries(base64.b64decode(objs[key]["stream"]["data"]))


# Ghostscript (10.00) reads a ToUnicode text of several code points as
# other characters, and sets a glyph raised or lowered by any amount on a
# line of its own: its text of a PDF is held only where no glyph stands
# for several code points.
several = any(len(t or "") > 1 for _, m in to_unicode_maps(doc) for t in m.values())
back("PDF pdftotext", run(["pdftotext", "-enc", "UTF-8", pdf, "-"], "PDF"))
back("PDF mutool", run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf], "PDF"))
back("PDF ghostscript", run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                             "-sOutputFile=-", pdf], "PDF"),
     held=not several, why="ghostscript misreads a glyph's text of several code points")
said = font_texts.pdf_faults(doc)
if said:
    fail(f"PDF: {said}")
# The check of the glyphs' texts still fails where a glyph of a font has
# none: the file with one text taken out of a map.
for key, entries in list(to_unicode_maps(doc))[:1]:
    stream = doc["qpdf"][1][key]["stream"]
    data = base64.b64decode(stream["data"])
    cut = re.sub(rb"(\d+) beginbfchar\n<[0-9A-F]+> <[0-9A-F]*>\n",
                 lambda m: str(int(m.group(1)) - 1).encode() + b" beginbfchar\n", data, count=1)
    stream["data"] = base64.b64encode(cut).decode()
    if not font_texts.pdf_faults(doc):
        fail("PDF: a glyph without its text in the ToUnicode map passes the check of the "
             "glyphs' texts")
    stream["data"] = base64.b64encode(data).decode()

# PostScript and EPS, through ghostscript's PDF of them
for fmt, file in (("PS", path("text.ps")), ("EPS", path("text.eps"))):
    data = open(file, "rb").read()
    said = font_texts.ps_faults(data)
    if said:
        fail(f"{fmt}: {said}")
    # ... and where a glyph's text in the map is another than its name says.
    wrong = re.sub(rb"(/uni[0-9A-F]+ <)([0-9A-F]{4})(> def)",
                   lambda m: m.group(1) + b"0041" + m.group(3), data, count=1)
    if wrong != data and not font_texts.ps_faults(wrong):
        fail(f"{fmt}: a glyph whose text in GlyphNames2Unicode is another than its name says "
             "passes the check of the glyphs' texts")
    converted = file + ".gs.pdf"
    run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
         f"-sOutputFile={converted}", file], fmt)
    back(f"{fmt} ghostscript's PDF, pdftotext",
         run(["pdftotext", "-enc", "UTF-8", converted, "-"], fmt), keeps=marks_sorted)

# SVG: its text, and where it places its characters
svg = path("text.svg")
SVG = "{http://www.w3.org/2000/svg}"
tree = ET.parse(svg)
back("SVG text", re.sub("[\u202a-\u202e]", "", "".join(
    "".join(el.itertext()) for el in tree.getroot().iter(SVG + "text"))))


def goes_on(before, c):
    """Whether a reader shapes a character with the one before it: one
    grapheme cluster by Unicode's rules (ICU's properties: an extending
    character or a spacing mark), a joiner or what follows one, the letter
    after a virama."""
    gcb = icu.Char.getIntPropertyValue(c, icu.UProperty.GRAPHEME_CLUSTER_BREAK)
    return (gcb in (icu.UGraphemeClusterBreak.EXTEND, icu.UGraphemeClusterBreak.SPACING_MARK,
                    icu.UGraphemeClusterBreak.ZWJ) or c in "\u200c\u200d" or
            before in "\u200c\u200d" or unicodedata.combining(before) == 9)


for el in tree.getroot().iter():
    if el.tag not in (SVG + "text", SVG + "tspan"):
        continue
    t = el.text or ""
    xs = len(el.attrib.get("x", "").split())
    apart = [t[k - 1:k + 1] for k in range(1, min(xs, len(t))) if goes_on(t[k - 1], t[k])]
    if apart:
        fail(f"SVG: characters placed apart from the one they go on from: {apart[:4]}")

# The pictures of the readers against the screen's painting
screen = np.asarray(Image.open(path("screen.png")).convert("L")) < 128
h, w = screen.shape


def ink(png):
    return np.asarray(Image.open(png).convert("L")) < 128


def box(m):
    ys, xs = np.nonzero(m)
    return (int(xs.min()), int(ys.min()), int(xs.max()), int(ys.max())) if len(xs) else None


def grown(m):
    p = np.pad(m, 1)
    out = np.zeros_like(m)
    for dy in range(3):
        for dx in range(3):
            out |= p[dy:dy + m.shape[0], dx:dx + m.shape[1]]
    return out


def picture(reader, drawn, unheld=""):
    """A reader's picture against the screen's painting: the ink of the two
    starts and ends at the same places, and no more than a twentieth of the
    ink of one lies more than a dot from the ink of the other (a vowel
    drawn twice, a glyph moved, or a cluster shaped apart, moves the ink;
    the readers' smoothing of edges and their hinting move it by a dot).
    With `unheld` the reader is not held to it, for that reason."""
    a, b = box(screen), box(drawn)
    if unheld:
        cell = f"not held: {unheld} (ink {b}, the screen's {a})"
        print(f"{reader}: {cell}")
    elif a is None or b is None or drawn.shape != screen.shape or \
            max(abs(x - y) for x, y in zip(a, b)) > 3:
        cell = f"ink {b}, the screen's {a}"
        fail(f"{reader}: the ink spans {b} (left, top, right, bottom), the screen's {a}")
    else:
        lone = int((screen & ~grown(drawn)).sum() + (drawn & ~grown(screen)).sum())
        most = max(8, int(screen.sum()) // 20)
        cell = "back"
        if lone > most:
            cell = f"{lone} dots apart"
            fail(f"{reader}: {lone} dots of its ink lie apart from the screen's, or the "
                 f"reverse (the screen's {int(screen.sum())} dots of ink; at most {most})")
        print(f"{reader}: ink {b}, the screen's {a}; {lone} of {int(screen.sum())} dots apart")
    table.append((reader, cell))


GS = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r72"]


def drawn_once(fmt, file):
    """Each glyph drawn once: the ink of a file's texts alone (ghostscript
    leaving out all but text) and of its outlines alone (leaving out the
    text) meet only where glyphs touch, so that no glyph is drawn both as a
    glyph of a font and as an outline."""
    only_text, no_text = path(f"{fmt}.text.png"), path(f"{fmt}.outlines.png")
    run(GS + ["-dFILTERVECTOR", "-dFILTERIMAGE", f"-sOutputFile={only_text}", file], fmt)
    run(GS + ["-dFILTERTEXT", f"-sOutputFile={no_text}", file], fmt)
    t, o = ink(only_text), ink(no_text)
    both = int((t & o).sum())
    print(f"{fmt}: ink of the text {int(t.sum())}, of the outlines {int(o.sum())}, of both {both}")
    if o.sum() and both > o.sum() // 4:
        fail(f"{fmt}: {both} of the {int(o.sum())} dots of ink of the outlines are the text's "
             "too: a glyph drawn twice")


run(["rsvg-convert", "-w", str(w), "-h", str(h), "-b", "white", "-o", path("rsvg.png"), svg],
    "SVG")
# A mark with no base rsvg sets on a dotted circle of its own.
picture("SVG rsvg's picture", ink(path("rsvg.png")),
        "rsvg sets a mark with no base on a dotted circle"
        if unicodedata.category(text[0]).startswith("M") else "")
run(["pdftoppm", "-r", "72", "-gray", "-png", "-singlefile", pdf, path("poppler")], "PDF")
picture("PDF pdftoppm's picture", ink(path("poppler.png")))
run(["mutool", "draw", "-q", "-r", "72", "-c", "gray", "-o", path("mutool.png"), pdf], "PDF")
picture("PDF mutool's picture", ink(path("mutool.png")))
run(GS + ["-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", f"-sOutputFile={path('gs.png')}",
          path("text.ps")], "PS")
picture("PS ghostscript's picture", ink(path("gs.png")))
drawn_once("PDF", pdf)
drawn_once("PS", path("text.ps"))

print("table: | " + name + " | " + " | ".join(v for _, v in table) + " |")
sys.exit(1 if failures else 0)
