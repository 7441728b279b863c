"""The vector files of an export test read back by the readers at hand and
held to the page as the screen paints it.

Usage: vector_readers.py FOLDER MODE. FOLDER holds manifest.json: for each
file its format (ps, eps, pdf, svg), its kind ("texts": a plot whose texts
are checked, "marks": a plot of marks only), the page size and the
picture's rectangle on it (points), the screen's painting of the page
(FILE.screen.png, one pixel a point), every text of the page as the
screen shows it, for a texts plot the texts that must read back and the
title's place, and the marks that lie whole inside their clip.

MODE "readers": every reader below must exit 0 and write nothing on its
error output but the notes a reader makes about itself.
- PDF: qpdf --check (no warning), mutool info and draw, pdffonts (every
  font embedded, a subset, with a Unicode map, none of Type 3), pdftotext
  (the texts as the screen shows them; of a marks plot nothing but the
  page's own texts), pdftoppm; every glyph of each font has its text in
  the font's ToUnicode map (font_texts.py).
- PostScript and EPS: ghostscript's renders, its text device (the texts),
  its PDF of the file (pdffonts: no Type 3, every font embedded), its bbox
  device (the EPS's ink within its %%BoundingBox); every glyph of each font
  has its text in the font's GlyphNames2Unicode (font_texts.py).
- SVG: xmllint, the text elements (the texts), rsvg-convert.
Every render (72 dpi, a pixel a point) is held to the screen's painting:
the title's ink starts and ends where the screen's does and has its
underline on the same row; nothing is drawn beyond the picture (the A4
margins stay white); every mark the screen shows is there in its colour.

MODE "importers": LibreOffice Draw (headless, a fresh profile, one run per
output format) and Inkscape (one run, a home of its own) import the PDF and
SVG files. The PDF's title comes in as text in the screen's faces
(LibreOffice's flat drawing, Inkscape's plain SVG); their renders show the
title where the screen has it, as wide, and every mark; the SVG's drawing
in Inkscape is no larger than the picture.

Exit 0 when everything holds, 1 with the reasons otherwise, 77 when a
reader is missing. The renders are kept beside the files.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import font_texts

try:
    import numpy as np
    from PIL import Image
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

folder, mode = sys.argv[1], sys.argv[2]
man = json.load(open(os.path.join(folder, "manifest.json"), encoding="utf-8"))
needed = {"readers": ("gs", "pdftoppm", "pdftotext", "pdffonts", "qpdf", "mutool", "rsvg-convert",
                      "xmllint"),
          "importers": ("soffice", "inkscape", "fc-match")}[mode]
for prog in needed:
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

failures = []
SVG = "{http://www.w3.org/2000/svg}"
# What the readers say about themselves, not about the file.
NOTES = (r"warning: ICC support is not available", r"page .* \d+$",
         r"Warning: failed to launch javaldx", r".*Failed to wrap object of type 'GtkRecentManager'")


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def run(cmd, name, env=None, quiet_ok=()):
    """Runs a reader; fails on a non-zero exit or on a line of its error
    output other than the reader's notes about itself."""
    r = subprocess.run(cmd, capture_output=True, env=env)
    err = [line for line in r.stderr.decode("utf-8", "replace").splitlines()
           if line.strip() and not any(re.match(n, line) for n in NOTES + tuple(quiet_ok))]
    if r.returncode != 0 or err:
        fail(f"{name}: {os.path.basename(cmd[0])} exits {r.returncode}, says {err[:4]}")
    return r


def image(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(int)


def compact(s):
    return re.sub(r"\s+", "", s)


def render(entry):
    """The file rendered at 72 dpi by its format's renderer."""
    path = os.path.join(folder, entry["file"])
    out = path + ".png"
    fmt = entry["format"]
    w, h = (int(round(v)) for v in entry["page"])
    if fmt in ("ps", "eps"):
        cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
               "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", f"-sOutputFile={out}"]
        if fmt == "eps":
            cmd += [f"-g{w}x{h}", "-dFIXEDMEDIA"]
        run(cmd + [path], entry["file"])
    elif fmt == "pdf":
        run(["pdftoppm", "-r", "72", "-png", "-singlefile", path, out[:-4]], entry["file"])
    else:
        run(["rsvg-convert", "-d", "72", "-p", "72", "-b", "white", "-o", out, path],
            entry["file"])
    return image(out)


def ink(img, band_bg):
    return np.abs(img - band_bg).max(axis=2) > 40


def title_marks(img, entry, scale=1.0):
    """The title's ink on an image of the page at `scale` pixels a point:
    its first and last column and the row its underline runs along (None
    when no row is inked along nine tenths of it)."""
    x, y = entry["title"]["at"]
    h = entry["title"]["height"]
    y0, y1 = int((y - 0.9 * h) * scale), int((y + 0.9 * h) * scale) + 1
    # Within the picture: the page's margins are no ink.
    x0 = int(entry["rect"][0] * scale) + 1
    x1 = int((entry["rect"][0] + entry["rect"][2]) * scale) - 1
    band = img[max(y0, 0):y1, x0:x1]
    colours, counts = np.unique(band.reshape(-1, 3), axis=0, return_counts=True)
    m = ink(band, colours[counts.argmax()])
    cols = np.nonzero(m.any(axis=0))[0]
    if len(cols) == 0:
        return None
    left, right = cols[0], cols[-1]
    along = m[:, left:right + 1].mean(axis=1)
    row = int(along.argmax())
    return ((x0 + left) / scale, (x0 + right) / scale,
            (max(y0, 0) + row) / scale if along[row] >= 0.9 else None)


def check_title(name, img, screen, entry, scale=1.0):
    ours, want = title_marks(img, entry, scale), title_marks(screen, entry)
    if want is None or want[2] is None:
        fail(f"{name}: the screen shows no underlined title")
        return
    if ours is None:
        fail(f"{name}: no title drawn")
        return
    width = want[1] - want[0]
    slack = 3 / scale + 0.015 * width
    if abs(ours[0] - want[0]) > slack or abs(ours[1] - want[1]) > slack:
        fail(f"{name}: the title runs from {ours[0]:.0f} to {ours[1]:.0f}, on the screen "
             f"from {want[0]:.0f} to {want[1]:.0f}")
    elif ours[2] is None or abs(ours[2] - want[2]) > 2 / scale + 1:
        fail(f"{name}: the title's underline at {ours[2]}, on the screen at row {want[2]:.0f}")
    else:
        print(f"{name}: the title from {ours[0]:.0f} to {ours[1]:.0f} (screen {want[0]:.0f} to "
              f"{want[1]:.0f}), underlined at {ours[2]:.0f} (screen {want[2]:.0f})")


def check_marks(name, img, screen, entry, scale=1.0):
    """Each mark the screen shows in its colour is there in the render."""
    shown = missing = 0
    h, w = img.shape[:2]
    for x, y, r, g, b in entry["marks"]:
        sx, sy = int(x), int(y)
        s = screen[sy, sx]
        if np.abs(s - (r, g, b)).max() > 60:
            continue
        shown += 1
        # The nearest of the pixels around the mark's middle: lines drawn
        # over the marks are smoothed apart by each renderer.
        ix, iy = int(x * scale), int(y * scale)
        around = img[max(iy - 1, 0):iy + 2, max(ix - 1, 0):ix + 2].reshape(-1, 3)
        if len(around) == 0 or np.abs(around - s).max(axis=1).min() > 80:
            missing += 1
    if shown == 0 or missing:
        fail(f"{name}: {missing} of the {shown} marks the screen shows are missing")
    else:
        print(f"{name}: all {shown} marks the screen shows")


def check_margins(name, img, entry):
    x, y, w, h = entry["rect"]
    out = np.ones(img.shape[:2], bool)
    out[max(int(y) - 1, 0):int(y + h) + 2, max(int(x) - 1, 0):int(x + w) + 2] = False
    drawn = (img.min(axis=2) < 250) & out
    if drawn.any():
        ys, xs = np.nonzero(drawn)
        fail(f"{name}: {drawn.sum()} pixels drawn beyond the picture, the first at "
             f"({xs[0]}, {ys[0]})")


def check_texts(name, text, entry):
    got = compact(text)
    if entry["kind"] == "texts":
        for t in entry["texts"]:
            if compact(t) not in got:
                fail(f"{name}: {t!r} does not read back; read: {text.strip()[:300]!r}")
    else:
        own = set(compact("".join(entry["page_texts"])))
        stray = sorted(set(got) - own)
        if stray:
            fail(f"{name}: reads {len(stray)} characters that no text of the page has: "
                 f"{''.join(stray)[:40]!r}")


def check_fonts(name, pdf, least=0):
    """pdffonts: every font embedded, a subset, with a Unicode map, none of
    Type 3."""
    r = run(["pdffonts", pdf], name)
    rows = r.stdout.decode("utf-8", "replace").splitlines()[2:]
    if len(rows) < least:
        fail(f"{name}: {len(rows)} fonts")
    for row in rows:
        f = row.split()
        if "Type 3" in row or len(f) < 6:
            fail(f"{name}: font {row.strip()}")
        elif f[-5:-2] != ["yes", "yes", "yes"]:
            fail(f"{name}: font {row.strip()}: embedded, subset, Unicode map {f[-5:-2]}")


def readers():
    for entry in man["files"]:
        name, fmt = entry["file"], entry["format"]
        path = os.path.join(folder, name)
        screen = image(path + ".screen.png")
        img = render(entry)
        hh, ww = min(img.shape[0], screen.shape[0]), min(img.shape[1], screen.shape[1])
        img, screen = img[:hh, :ww], screen[:hh, :ww]
        if fmt == "pdf":
            r = run(["qpdf", "--check", path], name)
            if r.returncode != 0 or b"WARNING" in r.stdout.upper():
                fail(f"{name}: qpdf --check: {r.stdout.decode('utf-8', 'replace')[-300:]}")
            run(["mutool", "info", path], name)
            run(["mutool", "draw", "-o", path + ".mutool.png", path], name)
            check_fonts(name, path, 1 if entry["kind"] == "texts" else 0)
            doc = json.loads(run(["qpdf", "--json", "--json-stream-data=inline",
                                  "--decode-level=generalized", path], name).stdout)
            said = font_texts.pdf_faults(doc)
            if said:
                fail(f"{name}: {said}")
            text = run(["pdftotext", "-enc", "UTF-8", path, "-"], name).stdout.decode("utf-8")
        elif fmt in ("ps", "eps"):
            text = run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                        "-sOutputFile=-", path], name).stdout.decode("utf-8", "replace")
            converted = path + ".gs.pdf"
            run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                 f"-sOutputFile={converted}", path], name)
            check_fonts(name + " (as ghostscript's PDF)", converted)
            said = font_texts.ps_faults(open(path, "rb").read())
            if said:
                fail(f"{name}: {said}")
            if fmt == "eps":
                check_bbox(name, path)
        else:
            run(["xmllint", "--noout", path], name)
            root = ET.parse(path).getroot()
            text = "\n".join("".join(t.itertext()) for t in root.iter(SVG + "text"))
        check_texts(name, text, entry)
        if entry["kind"] == "texts":
            check_title(name, img, screen, entry)
        check_marks(name, img, screen, entry)
        if fmt in ("ps", "pdf"):
            check_margins(name, img, entry)


def check_bbox(name, path):
    head = open(path, encoding="latin-1").read(4000)
    hires = [float(v) for v in re.search(r"%%HiResBoundingBox: (.*)", head).group(1).split()]
    box = [int(v) for v in re.search(r"%%BoundingBox: (.*)", head).group(1).split()]
    r = run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path], name,
            quiet_ok=(r"%%(HiRes)?BoundingBox: ",))
    found = re.search(r"%%HiResBoundingBox: (.*)", r.stderr.decode() + r.stdout.decode())
    if not found:
        fail(f"{name}: ghostscript's bbox device gives no box")
        return
    ink = [float(v) for v in found.group(1).split()]
    inside = (ink[0] >= hires[0] - 0.5 and ink[1] >= hires[1] - 0.5 and ink[2] <= hires[2] + 0.5
              and ink[3] <= hires[3] + 0.5 and box[0] <= hires[0] and box[1] <= hires[1]
              and box[2] >= hires[2] and box[3] >= hires[3])
    if not inside:
        fail(f"{name}: the ink {ink} lies beyond the bounding box {box} ({hires})")
    else:
        print(f"{name}: the ink {ink} within the bounding box {box}")


def importers():
    entries = [e for e in man["files"] if e["format"] in ("pdf", "svg")]
    work = tempfile.mkdtemp(dir=folder)
    # Distinct names for LibreOffice, which names its output by the stem.
    stems = {}
    for e in entries:
        stem = e["file"].replace(".", "_")
        stems[e["file"]] = stem
        shutil.copy(os.path.join(folder, e["file"]), os.path.join(work, stem + "." + e["format"]))
    profile = tempfile.mkdtemp(dir=work)
    office = ["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore"]
    files = [os.path.join(work, stems[e["file"]] + "." + e["format"]) for e in entries]
    run(office + ["--convert-to", "png", "--outdir", work] + files, "LibreOffice")
    pdfs = [os.path.join(work, stems[e["file"]] + ".pdf") for e in entries
            if e["format"] == "pdf" and e["kind"] == "texts"]
    run(office + ["--convert-to", "fodg", "--outdir", work] + pdfs, "LibreOffice")
    # Inkscape: one run over every file, in a home of its own.
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))
    actions = []
    for e, f in zip(entries, files):
        actions += [f"file-open:{f}", f"export-filename:{f}.inkscape.png", "export-dpi:72",
                    "export-area-page", "export-background:white",
                    "export-background-opacity:1", "export-do"]
        if e["format"] == "pdf" and e["kind"] == "texts":
            actions += [f"export-filename:{f}.inkscape.svg", "export-plain-svg", "export-do"]
        if e["format"] == "svg" and e["kind"] == "texts":
            actions += [f"export-filename:{f}.drawing.png", "export-area-page:false",
                        "export-area-drawing", "export-do", "export-area-drawing:false",
                        "export-area-page"]
        actions.append("file-close")
    run(["inkscape", "--actions=" + ";".join(actions)], "Inkscape", env=env)
    for e, f in zip(entries, files):
        screen = image(os.path.join(folder, e["file"] + ".screen.png"))
        pw = e["page"][0]
        for reader, png in (("LibreOffice", os.path.join(work, stems[e["file"]] + ".png")),
                            ("Inkscape", f + ".inkscape.png")):
            name = f"{e['file']} in {reader}"
            if not written(name, png):
                continue
            img = image(png)
            scale = img.shape[1] / pw
            if e["kind"] == "texts":
                check_title(name, img, screen, e, scale)
            else:
                check_marks(name, img, screen, e, scale)
        if e["format"] == "pdf" and e["kind"] == "texts":
            check_office_text(e, os.path.join(work, stems[e["file"]] + ".fodg"))
            check_inkscape_text(e, f + ".inkscape.svg")
        if e["format"] == "svg" and e["kind"] == "texts":
            check_drawing_area(e, f + ".drawing.png")


def check_drawing_area(e, png):
    """Inkscape's box of the drawing is the picture: what runs past its
    edge is cut there, as on the screen."""
    name = e["file"] + " in Inkscape"
    if not written(name, png):
        return
    w, h = Image.open(png).size
    pw, ph = (round(v) for v in e["page"])
    if w > pw + 1 or h > ph + 1:
        fail(f"{name}: the drawing takes {w} x {h}, the picture {pw} x {ph}")
    else:
        print(f"{name}: the drawing takes {w} x {h} of the picture's {pw} x {ph}")


def face_of(family):
    """The family of the face fontconfig gives for a name."""
    r = subprocess.run(["fc-match", "-f", "%{family[0]}", family.strip("'\" ")],
                       capture_output=True, text=True)
    return r.stdout.strip()


def check_face(name, families, want):
    """The title's spans are in the faces its runs are laid out in."""
    got = sorted({face_of(f) for f in families})
    want = sorted({face_of(f) for f in want})
    if got != want:
        fail(f"{name}: the title is in {sorted(families)}, that is {got}, not {want}")
    else:
        print(f"{name}: the title is text, in {sorted(families)}, that is {want}")


def written(name, path):
    if not os.path.exists(path):
        fail(f"{name}: wrote no {os.path.basename(path)}")
    return os.path.exists(path)


def run_of(items, text, of):
    """The items that hold a text, one after another, as the first run of
    consecutive ones whose texts (`of`) make it up, blanks aside: a reader
    of a PDF starts a new one where the face changes. None where none do."""
    for i in range(len(items)):
        got = ""
        for j in range(i, len(items)):
            got += compact(of(items[j]))
            if got == text:
                return items[i:j + 1]
            if not text.startswith(got):
                break
    return None


def check_office_text(e, fodg):
    """LibreOffice's drawing holds the title as text in the screen's face."""
    name = e["file"] + " in LibreOffice"
    if not written(name, fodg):
        return
    ns = {"text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
          "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
          "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}
    root = ET.parse(fodg).getroot()
    q = lambda p, k: "{" + ns[p] + "}" + k  # noqa: E731
    faces = {f.get(q("style", "name")): f.get(q("svg", "font-family"))
             for f in root.iter(q("style", "font-face"))}
    fonts = {}
    for st in root.iter(q("style", "style")):
        for tp in st.iter(q("style", "text-properties")):
            if tp.get(q("style", "font-name")):
                fonts[st.get(q("style", "name"))] = faces.get(tp.get(q("style", "font-name")), "")
    title = compact(e["texts"][0])
    ps = run_of(list(root.iter(q("text", "p"))), title, lambda p: "".join(p.itertext()))
    if ps:
        spans = [s for p in ps for s in p.iter(q("text", "span"))]
        check_face(name, {fonts.get(s.get(q("text", "style-name")), "") for s in spans},
                   e["title_faces"])
        return
    fail(f"{name}: the title is no paragraph of the drawing, nor paragraphs one after another")


def check_inkscape_text(e, svg):
    """Inkscape's plain SVG holds the title as text in the screen's face."""
    name = e["file"] + " in Inkscape"
    if not written(name, svg):
        return
    title = compact(e["texts"][0])
    ts = run_of(list(ET.parse(svg).getroot().iter(SVG + "text")), title,
                lambda t: "".join(t.itertext()))
    if ts:
        families = set()
        for el in (el for t in ts for el in t.iter()):
            families |= set(re.findall(r"font-family:([^;]+)", el.get("style", "")))
            if el.get("font-family"):
                families.add(el.get("font-family"))
        check_face(name, families, e["title_faces"])
        return
    fail(f"{name}: the title is no text element of the SVG, nor elements one after another")


if mode == "readers":
    readers()
else:
    importers()
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
