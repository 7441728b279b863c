"""Reads the DXF and the CGM of test_plot_export_faces with independent
readers and holds each text's face to the face the kit's layout draws its
characters in.

Usage: export_faces_oracle.py FOLDER MODE. FOLDER/manifest.json holds, for
the DXF, the CGM and the screen's bitmap, the page's texts that draw in
page order, each with its angle, for each code point the face of its run
(its file and its number in the file) and where its cluster starts along
the baseline, where the text ends and the baseline's height (fractions of
the page); and the mixed title.

MODE "faces":
- DXF, read by ezdxf: the TEXTs, in order, give each text of the page back
  (their values joined); each TEXT holds the code points of one face, a
  text all in one face is one TEXT, and two TEXTs of a text one after the
  other are of two faces; each TEXT's text style names the face's file (and,
  for a face of a collection past its first, its family, as fontconfig
  names it), and that face (fontTools) has a glyph for every character of
  the TEXT.
- CGM, read by the CGM reader: the TEXT elements of each upright text of
  Latin-1 in one face (the writer draws the others as outlines) give it
  back, each in the font whose name in the font list is that face's as
  fontconfig names it (its family, followed by its style but for a regular
  one).
MODE "libreoffice": LibreOffice Draw's PDF of the DXF, its words as
poppler finds them on the drawing, which lies where the page's background
colour is (the picture ghostscript draws of it): each word of the mixed
title where the screen has it along the line, on the title's line, in the
screen's order. The picture of the title, LibreOffice's above the
screen's, goes into FOLDER/title_libreoffice.png.

Exit 0 when all holds, 1 with the reasons, 77 when a reader is missing.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cgm_reader  # noqa: E402

folder, mode = sys.argv[1:3]
try:
    import ezdxf
    from fontTools.ttLib import TTFont
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)
needed = ["fc-scan"] + (["soffice", "pdftotext", "pdftoppm"] if mode == "libreoffice" else [])
for prog in needed:
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)
if mode == "libreoffice":
    try:
        import numpy as np
        from PIL import Image
    except ImportError as e:  # pragma: no cover
        print("missing reader:", e)
        sys.exit(77)

manifest = json.load(open(os.path.join(folder, "manifest.json"), encoding="utf-8"))
failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def path(name):
    return os.path.join(folder, name)


def drawn(kind):
    return [t for t in manifest[kind]["texts"] if t["text"]]


_scanned = {}


def fc_face(file, index):
    """fontconfig's families and styles of face `index` of a font file."""
    if file not in _scanned:
        out = subprocess.run(["fc-scan", "--format", "%{index}\t%{family}\t%{style}\n", file],
                             capture_output=True).stdout.decode("utf-8", "replace")
        _scanned[file] = {}
        for row in out.splitlines():
            k, families, styles = (row.split("\t") + ["", ""])[:3]
            _scanned[file].setdefault(int(k or 0) & 0xFFFF,
                                      (families.split(","), styles.split(",")))
    return _scanned[file].get(index, ([], []))


_cmaps = {}


def cmap(file, index):
    if (file, index) not in _cmaps:
        _cmaps[(file, index)] = set(TTFont(file, fontNumber=index, lazy=True).getBestCmap())
    return _cmaps[(file, index)]


def drawable(c):
    return unicodedata.category(c) not in ("Cf", "Zs") or c == " "


def face_name(face):
    return f"{os.path.basename(face[0])}#{face[1]}"


# ---------------------------------------------------------------------------
# DXF


def dxf_value(v):
    """A TEXT's value as the text it stands for: without the embedding of a
    right-to-left paragraph and the word joiners and U+009E that keep "%%",
    "\\U" and "^" from the readers' codes."""
    if v.startswith("\u202b") and v.endswith("\u202c"):
        v = v[1:-1]
    v = v.replace("^\u009e", "^")
    return re.sub("([%\\\\^])\u2060", r"\1", v)


def groups(values, texts):
    """The pieces of each text in turn, (text, [(piece index, start, end)]),
    joined to give it; None for a text its pieces do not give (a fault is
    said)."""
    out, k = [], 0
    for t in texts:
        want, got, pieces = t["text"], "", []
        while got != want and k < len(values):
            v = values[k]
            if not v or not want.startswith(got + v):
                break
            pieces.append((k, len(got), len(got) + len(v)))
            got += v
            k += 1
        if got != want:
            nxt = values[k] if k < len(values) else None
            fail(f"the pieces of {want!r} give {got!r}, then {nxt!r}")
            return out
        out.append((t, pieces))
    if k != len(values):
        fail(f"{len(values) - k} pieces for no text: {values[k:k + 3]}")
    return out


def check_dxf():
    doc = ezdxf.readfile(path(manifest["dxf"]["file"]))
    styles = {s.dxf.name: s for s in doc.styles}
    entities = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
    values = [dxf_value(e.dxf.text) for e in entities]
    checked = 0
    for t, pieces in groups(values, drawn("dxf")):
        shown = t["text"][:30]
        faces = [tuple(f) for f in t["faces"]]
        if len(set(faces)) == 1 and len(pieces) != 1:
            fail(f"{shown!r}, all in {face_name(faces[0])}, is {len(pieces)} TEXTs")
        last = None
        for k, a, b in pieces:
            e, piece = entities[k], t["text"][a:b]
            own = set(faces[a:b])
            if len(own) != 1:
                fail(f"TEXT {piece!r} of {shown!r} holds the faces "
                     f"{sorted(face_name(f) for f in own)}")
                continue
            face = own.pop()
            if face == last:
                fail(f"TEXT {piece!r} of {shown!r} follows a TEXT of its face {face_name(face)}")
            last = face
            style = styles.get(e.dxf.style)
            if style is None:
                fail(f"TEXT {piece!r}: no style {e.dxf.style}")
                continue
            font = style.dxf.get("font", "")
            if font != os.path.basename(face[0]):
                fail(f"TEXT {piece!r} of {shown!r} in style {e.dxf.style} of {font!r}, where the "
                     f"screen draws it in {face_name(face)}")
                continue
            families, _ = fc_face(face[0], face[1])
            family = style.get_extended_font_data()[0] if style.has_extended_font_data else ""
            if face[1] > 0 and family not in families:
                fail(f"style {e.dxf.style} of {font!r} names the family {family!r}, where the "
                     f"face {face_name(face)} is {families}")
            # The face a reader takes: the file's face of that family, else its first.
            index = face[1] if family in families else 0
            lacking = [c for c in piece if drawable(c) and ord(c) not in cmap(face[0], index)]
            if lacking:
                fail(f"style {e.dxf.style}'s face {font}#{index} has no glyph for {lacking[:4]}")
            checked += 1
    print(f"DXF: {checked} TEXTs of {len(drawn('dxf'))} texts, each in its face's style")


# ---------------------------------------------------------------------------
# CGM

REGULAR = ("Regular", "Book", "Normal", "Roman")


def cgm_name_is(name, face):
    families, styles = fc_face(face[0], face[1])
    return any(name == f"{fam} {sty}" or (name == fam and sty in REGULAR)
               for fam in families for sty in styles)


def check_cgm():
    elems = cgm_reader.read(open(path(manifest["cgm"]["file"]), "rb").read(), False)
    fonts, font, pieces = [], 1, []
    for _, _, name, values in elems:
        if name == "FONTLIST":
            fonts = [v.encode("latin-1").decode("utf-8", "replace") for v in values]
        elif name == "TEXTFONTINDEX":
            font = values[0]
        elif name == "TEXT":
            pieces.append((values[2], font))
    # The texts the metafile holds as texts: upright, of Latin-1, one face.
    texts = [t for t in drawn("cgm")
             if t["angle"] == 0 and all(ord(c) <= 0xFF for c in t["text"])
             and len({tuple(f) for f in t["faces"]}) == 1]
    checked = 0
    for t, parts in groups([p[0] for p in pieces], texts):
        face = tuple(t["faces"][0])
        for k, _, _ in parts:
            text, index = pieces[k]
            name = fonts[index - 1] if 1 <= index <= len(fonts) else f"font {index}"
            if not cgm_name_is(name, face):
                fail(f"CGM text {text!r} of {t['text'][:30]!r} in font {index} {name!r}, where "
                     f"the screen draws it in {face_name(face)} ({fc_face(*face)})")
            checked += 1
    print(f"CGM: {checked} texts of {len(texts)} upright texts of Latin-1, each in its face's "
          f"font; font list {fonts}")


# ---------------------------------------------------------------------------
# LibreOffice


def run(cmd, timeout=300):
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=timeout)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return -1, b"", b"timed out"


def drawing_area(img, background):
    """Where LibreOffice's picture has the page's background: the colour of
    the index nearest to it, the commonest colour but the paper's white."""
    flat = img.reshape(-1, 3).astype(np.int64)
    keys = flat[:, 0] * 65536 + flat[:, 1] * 256 + flat[:, 2]
    vals, counts = np.unique(keys[keys != 0xFFFFFF], return_counts=True)
    v = int(vals[np.argmax(counts)]) if vals.size else background
    colour = np.array([v >> 16, v >> 8 & 255, v & 255])
    ys, xs = np.nonzero(np.abs(img.astype(np.int64) - colour).max(axis=2) <= 8)
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


def title_words(screen):
    """The mixed title's words on the screen: each with where it starts and
    ends along the line and the baseline's height (fractions of the page)."""
    t = next(x for x in screen["texts"] if x["text"] == manifest["title"])
    xs = t["x"] + [t["end"]]
    words = []
    for m in re.finditer(r"\S+", t["text"]):
        ends = [xs[m.start()], xs[m.end()]]
        words.append((m.group(), min(ends), max(ends)))
    return words, t["baseline"]


def check_libreoffice():
    dxf = path(manifest["dxf"]["file"])
    out = path("lo")
    rc, so, se = run(["soffice", f"-env:UserInstallation=file://{path('lo_profile')}",
                      "--headless", "--convert-to", "pdf:draw_pdf_Export", "--outdir", out, dxf])
    pdf = os.path.join(out, "faces.pdf")
    if rc != 0 or not os.path.exists(pdf):
        fail(f"LibreOffice: exit {rc}, no PDF: {(so + se).decode('utf-8', 'replace')[:300]}")
        return
    run(["pdftoppm", "-r", "300", "-png", "-singlefile", pdf, os.path.join(out, "faces")])
    img = np.asarray(Image.open(os.path.join(out, "faces.png")).convert("RGB"))
    x0, y0, x1, y1 = drawing_area(img, manifest["background"])
    rc, so, _ = run(["pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"])
    px = 300 / 72
    found = []
    for m in re.finditer(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                         r'([^<]*)<', so.decode("utf-8", "replace")):
        a, b, c, d = (float(v) * px for v in m.groups()[:4])
        found.append((unicodedata.normalize("NFC", m.group(5)), (a - x0) / (x1 - x0),
                      (c - x0) / (x1 - x0), (b - y0) / (y1 - y0), (d - y0) / (y1 - y0)))
    words, baseline = title_words(manifest["screen"])
    placed = []
    for word, left, right in words:
        # The word on the title's line: the one of its letters whose box
        # holds the line's height (the legend holds some of them too).
        on_line = [f for f in found if f[0] == unicodedata.normalize("NFC", word) and
                   f[3] - 0.01 <= baseline <= f[4] + 0.03]
        if not on_line:
            fail(f"LibreOffice: no word {word!r} on the title's line; its words: "
                 f"{[f[0] for f in found][:12]}")
            continue
        got = min(on_line, key=lambda f: abs((f[1] + f[2]) - (left + right)))
        # Each end within a tenth of the word's length on the screen, and 4
        # pixels of the screen's 1200.
        slack = max(4 / 1200, (right - left) / 10)
        said = (f"{word!r}: LibreOffice {got[1] * 1200:.0f}..{got[2] * 1200:.0f}, "
                f"the screen {left * 1200:.0f}..{right * 1200:.0f} (pixels of 1200)")
        print(said)
        if abs(got[1] - left) > slack or abs(got[2] - right) > slack:
            fail(f"LibreOffice places {said}")
        placed.append(((got[1] + got[2]) / 2, word))
    if [w for _, w in sorted(placed)] != [w for w, _, _ in words][:len(placed)]:
        fail(f"LibreOffice's order of the title's words: {[w for _, w in sorted(placed)]}")
    # The picture of the title's band, LibreOffice's above the screen's.
    screen = Image.open(path(manifest["screen"]["file"])).convert("RGB")
    band = (0, int((baseline - 0.06) * 800), 1200, int((baseline + 0.03) * 800))
    lo = Image.fromarray(img[y0:y1, x0:x1]).resize((1200, 800), Image.BILINEAR).crop(band)
    both = Image.new("RGB", (1200, 2 * (band[3] - band[1])), "white")
    both.paste(lo, (0, 0))
    both.paste(screen.crop(band), (0, band[3] - band[1]))
    both.save(path("title_libreoffice.png"))


if mode == "faces":
    check_dxf()
    check_cgm()
elif mode == "libreoffice":
    check_libreoffice()
else:
    fail(f"no mode {mode}")
print("OK" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
