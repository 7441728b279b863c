"""Reads the files of test_vector_faces (a page of texts whose glyphs come
from DejaVu Sans, Noto Sans CJK and Nimbus Sans) with independent readers.

Usage: vector_faces_oracle.py FOLDER PS EPS PDF SVG; FOLDER/texts.txt holds
the page's texts, one a line: a Japanese text with Latin digits, a Latin
text with U+4E00 and U+2F00 (one glyph of Noto Sans CJK), a text set in
Nimbus Sans.

Every reader must exit 0 and say nothing on its error output but the notes
it makes about itself. Each file:
- PDF: qpdf --check; pdffonts: three fonts, each embedded, a subset, with a
  Unicode map, the CFF faces as CIDFonts of CFF (CID Type 0C); every glyph
  of every font has its text (font_texts.py); pdftotext gives every text;
  mutool's trace draws every character in the face the page has it in,
  none as a missing glyph.
- PostScript and EPS: ghostscript draws it; its text device gives every
  text; its PDF of the file holds the face of CID-keyed CFF outlines as a
  CIDFont of CFF (no Type 3 font but the one of the face keyed by name),
  every font embedded with a Unicode map, and its text and trace are as the
  PDF's; every glyph of every font has its text in the file
  (font_texts.py).
- SVG: xmllint; every character's element or span names the face it was
  laid out in; rsvg's PDF of it draws each in that face, none missing.
The pictures of ghostscript (PostScript), poppler (PDF) and rsvg (SVG)
hold the same ink. Exit 0 when all holds, 1 with the reasons, 77 when a
reader is missing.
"""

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
    import numpy as np
    from PIL import Image
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

for prog in ("gs", "pdftoppm", "pdftotext", "pdffonts", "qpdf", "mutool", "rsvg-convert",
             "xmllint"):
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

folder, ps, eps, pdf, svg = sys.argv[1:6]
texts = open(os.path.join(folder, "texts.txt"), encoding="utf-8").read().splitlines()
failures = []
NOTES = (r"warning: ICC support is not available",)


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def run(cmd, name):
    r = subprocess.run(cmd, capture_output=True)
    err = [ln for ln in r.stderr.decode("utf-8", "replace").splitlines()
           if ln.strip() and not any(re.match(n, ln) for n in NOTES)]
    if r.returncode != 0 or err:
        fail(f"{name}: {os.path.basename(cmd[0])} exits {r.returncode}, says {err[:4]}")
    return r


def compact(s):
    return re.sub(r"\s+", "", s)


def face_wanted(text_no, c):
    """The face a character of the page is laid out in (a part of its
    PostScript name)."""
    if text_no == 2:
        return "NimbusSans"
    return "NotoSansCJK" if ord(c) >= 0x2E80 else "DejaVuSans"


def check_texts(name, got):
    for t in texts:
        if compact(t) not in compact(got):
            fail(f"{name}: {t!r} does not read back; read {got.strip()[:200]!r}")


def check_trace(name, file, type3=False, cairo=False):
    """mutool's trace: each character drawn in its face, none as the
    missing glyph. With `type3` the face keyed by name is a Type 3 font (of
    no name); with `cairo` a glyph takes the text of its first use (cairo's
    PDF gives a glyph one text), which is the radical's ideograph."""
    r = run(["mutool", "draw", "-q", "-F", "trace", "-o", "-", file], name + " (trace)")
    drawn = []  # (font, character, glyph)
    font = ""
    for line in r.stdout.decode("utf-8", "replace").splitlines():
        m = re.search(r'<span font="([^"]*)"', line)
        if m:
            font = m.group(1)
        m = re.search(r'<g unicode="([^"]*)" glyph="([^"]*)"', line)
        if m:
            drawn.append((font, m.group(1), m.group(2)))
    at = 0
    for no, t in enumerate(texts):
        for c in t:
            if c.isspace():
                continue
            if cairo:
                c = unicodedata.normalize("NFKC", c)
            while at < len(drawn) and drawn[at][1] != c:
                at += 1
            if at == len(drawn):
                fail(f"{name}: {c!r} of {t!r} is not drawn in mutool's trace")
                return
            f, _, glyph = drawn[at]
            want = "T3" if type3 and no == 2 else face_wanted(no, c)
            if glyph in ("0", ".notdef"):
                fail(f"{name}: {c!r} is drawn as the missing glyph")
            if want not in f:
                fail(f"{name}: {c!r} is drawn in {f}, not in {want}")
            at += 1


def check_fonts(name, file, cid_cff, type3):
    """pdffonts: every font embedded, a subset, with a Unicode map; the
    faces of `cid_cff` as CIDFonts of CFF, of `type3` as Type 3 fonts."""
    r = run(["pdffonts", file], name)
    rows = r.stdout.decode("utf-8", "replace").splitlines()[2:]
    if len(rows) < 3:
        fail(f"{name}: {len(rows)} fonts")
    kinds = []
    for row in rows:
        f = row.split()
        kind = " ".join(f[1:-6])
        kinds.append(kind)
        # A Type 3 font has its own glyphs and no name: no subset of another.
        if f[-5:-2] != ["yes", "yes" if kind != "Type 3" else "no", "yes"]:
            fail(f"{name}: font {row.strip()}: embedded, subset, Unicode map {f[-5:-2]}")
        if any(x in f[0] for x in cid_cff) and kind != "CID Type 0C":
            fail(f"{name}: {f[0]} is a font of {kind!r}, not of CID Type 0C")
    if kinds.count("Type 3") != len(type3):
        fail(f"{name}: {kinds.count('Type 3')} Type 3 fonts, not {len(type3)}")


def render(cmd, png, name):
    run(cmd, name)
    img = np.asarray(Image.open(png).convert("L")).astype(int)
    return img < 128


# PDF
run(["qpdf", "--check", pdf], "PDF")
check_fonts("PDF", pdf, ("NotoSansCJK", "NimbusSans"), ())
doc = __import__("json").loads(run(["qpdf", "--json", "--json-stream-data=inline",
                                    "--decode-level=generalized", pdf], "PDF").stdout)
said = font_texts.pdf_faults(doc)
if said:
    fail(f"PDF: {said}")
check_texts("PDF", run(["pdftotext", "-enc", "UTF-8", pdf, "-"], "PDF").stdout.decode("utf-8"))
check_trace("PDF", pdf)
run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", pdf], "PDF")

# PostScript and EPS
for name, file in (("PostScript", ps), ("EPS", eps)):
    said = font_texts.ps_faults(open(file, "rb").read())
    if said:
        fail(f"{name}: {said}")
    check_texts(name, run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                           "-sOutputFile=-", file], name).stdout.decode("utf-8", "replace"))
    converted = file + ".gs.pdf"
    run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
         f"-sOutputFile={converted}", file], name)
    check_fonts(name + " (as ghostscript's PDF)", converted, ("NotoSansCJK",), ("NimbusSans",))
    check_texts(name + " (as ghostscript's PDF)",
                run(["pdftotext", "-enc", "UTF-8", converted, "-"], name).stdout.decode("utf-8"))
    check_trace(name + " (as ghostscript's PDF)", converted, type3=True)

# SVG: the face each character is named in.
run(["xmllint", "--noout", svg], "SVG")
SVG = "{http://www.w3.org/2000/svg}"
named = []  # (family, character)


def walk_svg(el, family):
    family = el.get("font-family", family)
    for c in el.text or "":
        named.append((family, c))
    for child in el:
        walk_svg(child, family)
        for c in child.tail or "":
            named.append((family, c))


for el in ET.parse(svg).getroot().iter(SVG + "text"):
    walk_svg(el, "")
chars = [(no, c) for no, t in enumerate(texts) for c in t if not c.isspace()]
got = [(f, c) for f, c in named if not c.isspace()]
if [c for _, c in got] != [c for _, c in chars]:
    fail(f"SVG: the characters of its texts are {''.join(c for _, c in got)!r}")
for (no, c), (family, _) in zip(chars, got):
    if face_wanted(no, c) not in compact(family):
        fail(f"SVG: {c!r} is named in {family!r}, not in {face_wanted(no, c)}")
svg_pdf = svg + ".rsvg.pdf"
run(["rsvg-convert", "-f", "pdf", "-o", svg_pdf, svg], "SVG")
check_trace("SVG (as rsvg's PDF)", svg_pdf, cairo=True)

# The pictures, at 2 pixels a point, in cells of 4 by 4 pixels.
page = re.search(r'viewBox="0 0 (\d+) (\d+)"', open(svg, encoding="utf-8").read())
pictures_w, pictures_h = 2 * int(page.group(1)), 2 * int(page.group(2))
pictures = {
    "PostScript": render(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray",
                          "-r144", "-dTextAlphaBits=4", f"-sOutputFile={ps}.png", ps],
                         ps + ".png", "PostScript"),
    "PDF": render(["pdftoppm", "-r", "144", "-gray", "-png", "-singlefile", pdf, pdf],
                  pdf + ".png", "PDF"),
    "SVG": render(["rsvg-convert", "-w", str(pictures_w), "-h", str(pictures_h), "-b", "white",
                   "-o", svg + ".png", svg],
                  svg + ".png", "SVG"),
}


def cells(m):
    h, w = m.shape[0] // 4 * 4, m.shape[1] // 4 * 4
    return m[:h, :w].reshape(h // 4, 4, w // 4, 4).mean(axis=(1, 3)) > 0.25


base = cells(pictures["PDF"])
for name in ("PostScript", "SVG"):
    other = cells(pictures[name])
    h, w = min(base.shape[0], other.shape[0]), min(base.shape[1], other.shape[1])
    a, b = base[:h, :w], other[:h, :w]
    # Either way, a cell of ink with no ink in the cells around it.
    grown = lambda m: np.pad(m, 1)[:-2, :-2] | np.pad(m, 1)[2:, 2:] | np.pad(m, 1)[1:-1, 1:-1] \
        | np.pad(m, 1)[:-2, 2:] | np.pad(m, 1)[2:, :-2]  # noqa: E731
    lone = (a & ~grown(b)).sum() + (b & ~grown(a)).sum()
    # The edges of the letters, antialiased in their own ways, may part a
    # cell in a hundred.
    if lone > a.sum() / 100 or a.sum() < 100:
        fail(f"{name}: {lone} cells of ink where the PDF's picture has none, or the reverse "
             f"(the PDF's {a.sum()} cells of ink)")
    else:
        print(f"{name}: the ink of the PDF's picture ({a.sum()} cells), {lone} cells apart")

sys.exit(1 if failures else 0)
