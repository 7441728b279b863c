"""Reads the exported files of a plot with independent readers.

Usage: export_oracle.py FOLDER [libreoffice]. FOLDER holds manifest.json (written by
test_plot_export), the screen bitmap and the exported files. PostScript, EPS
and PDF are rendered by ghostscript, SVG by rsvg-convert, PNG, BMP and PCX
read by Pillow; each is compared with the screen bitmap at the frame's
fill, the top of the highest peak and the stamp. The vector files must hold
every point of the curve: as one path through all of them (PostScript,
PDF, SVG; a point that lies on the straight line between its neighbours may
be merged away), at the same places (DXF read by ezdxf, with the colour of
each entity, CGM by the structure reader below). With "libreoffice" only
the DXF and CGM files are checked, by LibreOffice's headless import to PDF
rendered by ghostscript: the whole page, its colours, lines and texts where
the screen has them. Exit 0 when all agree, 1 with the reasons otherwise,
77 when a reader is missing.
"""

import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

import cgm_binary

try:
    import numpy as np
    from PIL import Image
    import ezdxf
    from ezdxf.colors import aci2rgb
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

for prog in ("gs", "rsvg-convert"):
    if shutil.which(prog) is None:
        print("missing reader:", prog)
        sys.exit(77)

folder = sys.argv[1]
man = json.load(open(os.path.join(folder, "manifest.json")))
screen = np.asarray(Image.open(os.path.join(folder, man["screen"])).convert("RGB")).astype(int)
SW, SH = man["width"], man["height"]
failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL", msg)


def is_blue(c):
    return c[2] > 150 and c[0] < 110 and c[1] < 110


def compare(name, img, to_img):
    """Compares the rendered image with the screen at the three places;
    to_img maps a screen pixel to the image's pixel (floats)."""
    h, w = img.shape[:2]
    sx = abs(to_img(SW, 0)[0] - to_img(0, 0)[0]) / SW

    def at(a, x, y):
        x, y = int(round(x)), int(round(y))
        return a[min(max(y, 0), a.shape[0] - 1), min(max(x, 0), a.shape[1] - 1)]

    # The frame's fill.
    fx, fy = man["fill"]
    want = at(screen, fx, fy)
    got = at(img, *to_img(fx, fy))
    if max(abs(int(a) - int(b)) for a, b in zip(want, got)) > 8:
        fail(f"{name}: frame fill {tuple(got)} where the screen has {tuple(want)}")
    # The curve's peak: a pixel of the curve's colour close to the same place.
    px, py = man["peak"]
    colour = at(screen, px, py)
    cx, cy = to_img(px, py)
    r = int(3 * max(sx, 1)) + 2
    box = img[max(int(cy) - r, 0):int(cy) + r + 1, max(int(cx) - r, 0):int(cx) + r + 1]
    d = np.abs(box - np.array(colour)).max(axis=2)
    if d.size == 0 or d.min() > 60:
        fail(f"{name}: no pixel of the curve's colour {tuple(colour)} at its peak ({cx:.0f}, {cy:.0f})")
    # The stamp (drawn on the window, not in the bitmap): blue text that
    # ends where the stamp's anchor is.
    def stamp_right(a, x0, y0, x1, y1):
        sub = a[int(y0):int(y1) + 1, int(x0):int(x1) + 1]
        mask = (sub[:, :, 2] > 150) & (sub[:, :, 0] < 110) & (sub[:, :, 1] < 110)
        xs = np.nonzero(mask.any(axis=0))[0]
        return None if xs.size == 0 else x0 + xs.max()
    sx0, sy0 = man["stamp"][0] - 120, man["stamp"][1] - 12
    sx1, sy1 = man["stamp"][0] + 4, man["stamp"][1] + 12
    right_s = man["stamp"][0]
    a0, b0 = to_img(sx0, sy0)
    a1, b1 = to_img(sx1, sy1)
    right_i = stamp_right(img, a0, b0, a1, b1)
    if right_i is None:
        fail(f"{name}: no stamp in the lower right corner")
    elif abs(to_img(right_s, 0)[0] - right_i) > 4 * max(sx, 1) + 3:
        fail(f"{name}: the stamp ends at {right_i}, its anchor is at {to_img(right_s, 0)[0]:.0f}")


def paths_of(text):
    """The point lists of the paths built by moveto/lineto operators (x y m,
    x y l) in PostScript or PDF content; any other operator ends a path."""
    paths, cur, nums = [], None, []
    for tok in re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[A-Za-z*'\"]+", text):
        if tok[0].isdigit() or tok[0] in "+-.":
            nums.append(float(tok))
            continue
        if tok == "m" and len(nums) >= 2:
            if cur:
                paths.append(cur)
            cur = [(nums[-2], nums[-1])]
        elif tok == "l" and len(nums) >= 2 and cur is not None:
            cur.append((nums[-2], nums[-1]))
        elif cur:
            paths.append(cur)
            cur = None
        nums = []
    if cur:
        paths.append(cur)
    return paths


def svg_paths(text):
    """The point lists of the M/L paths of an SVG file."""
    out = []
    for d in re.findall(r'<path[^>]*\bd="([^"]*)"', text):
        if "C" in d or "Q" in d or "A" in d:
            continue
        for sub in re.split(r"(?=M)", d):
            nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:e-?\d+)?", sub)]
            if len(nums) >= 4:
                out.append(list(zip(nums[0::2], nums[1::2])))
    return out


def follows(path, curve, tol=0.01):
    """True when the path runs through every point of the curve in order:
    each vertex is the next point of the curve, and a point the writer left
    out lies on the straight segment between the vertices around it (a
    writer may merge segments that continue in the same direction)."""
    if len(path) < 2 or len(path) > len(curve):
        return False

    def near(a, b):
        return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol

    def on_segment(p, a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = (dx * dx + dy * dy) ** 0.5
        if ln == 0:
            return near(p, a)
        t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (ln * ln)
        dist = abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / ln
        return -1e-6 <= t <= 1 + 1e-6 and dist <= tol

    if not near(path[0], curve[0]):
        return False
    j = 1
    for q in curve[1:]:
        if j < len(path) and near(path[j], q):
            j += 1
        elif j >= len(path) or not on_segment(q, path[j - 1], path[j]):
            return False
    return j == len(path)


def check_paths(name, paths, curve):
    """One of the paths draws the whole curve, every point on it."""
    n = len(curve)
    hits = [p for p in paths if follows(p, curve)]
    if not hits:
        longest = max((len(p) for p in paths), default=0)
        fail(f"{name}: no path runs through the curve's {n} points (longest path {longest})")
        return
    print(f"{name}: the curve's {n} points on one path of {len(hits[0])} vertices")


def pdf_content(path):
    data = open(path, "rb").read()
    text = ""
    for m in re.finditer(rb"stream\r?\n", data):
        end = data.find(b"endstream", m.end())
        raw = data[m.end():end]
        try:
            text += zlib.decompress(raw).decode("latin-1") + "\n"
        except zlib.error:
            pass
    return text


def render_gs(path, name, entry, eps=False):
    x, y, w, h = entry["rect"]
    dpi = 72.0 * SW / w
    out = os.path.join(folder, name + "_rendered.png")
    cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", f"-r{dpi:.4f}",
           "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", f"-sOutputFile={out}"]
    if eps:
        cmd.append("-dEPSCrop")
    subprocess.run(cmd + [path], check=True)
    img = np.asarray(Image.open(out).convert("RGB")).astype(int)
    k = dpi / 72.0
    ox, oy = (0.0, 0.0) if eps else (x, y)
    compare(name, img, lambda sx, sy: ((ox + sx * w / SW) * k, (oy + sy * h / SH) * k))
    return out


def text_frame(t):
    """For a turned text of the manifest: a function from a page point to
    its place (u along the text from its anchor, v across it), and the span
    of u that the text's length takes by its alignment."""
    a = math.radians(t["angle"])
    ax, ay = t["at"]
    d = (math.cos(a), -math.sin(a))  # along the text, page y downwards
    n = (-math.sin(a), -math.cos(a))  # towards the tops of the letters
    length = t["length"]
    u0 = {0: 0.0, 1: -length / 2, 2: -length}.get(t["align"], 0.0)

    def place(x, y):
        dx, dy = x - ax, y - ay
        return dx * d[0] + dy * d[1], dx * n[0] + dy * n[1]
    return place, (u0, u0 + length)


def covers(name, us, span, height, least=0.7):
    """The u values of a text's ink run along at least that part of its
    span and stay within a letter's height of it."""
    length = span[1] - span[0]
    if not us:
        fail(f"{name}: nothing drawn")
        return False
    lo, hi = min(us), max(us)
    if lo < span[0] - height or hi > span[1] + height or hi - lo < least * length:
        fail(f"{name}: drawn from {lo:.0f} to {hi:.0f} along it, its length runs "
             f"from {span[0]:.0f} to {span[1]:.0f}")
        return False
    return True


def cgm_binary_elements(data):
    """The (class, id, parameter bytes) of a binary CGM."""
    elems, left = cgm_binary.elements(data)
    if left:
        fail(f"cgm: {left} bytes after the last element")
    return elems


CLEAR_TEXT_NAMES = {"BEGMF": (0, 1), "ENDMF": (0, 2), "BEGPIC": (0, 3), "BEGPICBODY": (0, 4),
                    "ENDPIC": (0, 5), "MFVERSION": (1, 1), "COLRINDEXPREC": (1, 8),
                    "MAXCOLRINDEX": (1, 9),
                    "MFELEMLIST": (1, 11), "COLRMODE": (2, 2), "LINEWIDTHMODE": (2, 3),
                    "EDGEWIDTHMODE": (2, 5), "VDCEXT": (2, 6), "BACKCOLR": (2, 7),
                    "LINE": (4, 1), "TEXT": (4, 4),
                    "POLYGON": (4, 7), "LINETYPE": (5, 2), "LINEWIDTH": (5, 3),
                    "LINECOLR": (5, 4), "TEXTCOLR": (5, 14), "CHARHEIGHT": (5, 15),
                    "CHARORI": (5, 16), "TEXTALIGN": (5, 18), "INTSTYLE": (5, 22),
                    "FILLCOLR": (5, 23), "COLRTABLE": (5, 34)}


def cgm_clear_text_elements(text):
    """The (class, id, parameter words) of a clear-text CGM: statements end
    at a semicolon outside quotes; quoted strings are one word each."""
    elems, words, word, quote, i = [], [], "", None, 0
    while i < len(text):
        ch = text[i]
        if quote:
            if ch == quote and text[i + 1:i + 2] == quote:
                word += ch
                i += 1
            elif ch == quote:
                words.append(("str", word))
                word, quote = "", None
            else:
                word += ch
        elif ch in "'\"":
            quote = ch
        elif ch in " \t\r\n(),;":
            if word:
                words.append(("w", word))
                word = ""
            if ch == ";":
                if words:
                    name = words[0][1].upper()
                    if name not in CLEAR_TEXT_NAMES:
                        fail(f"cgm: unknown clear-text element {name}")
                    else:
                        elems.append(CLEAR_TEXT_NAMES[name] + ([w for w in words[1:]],))
                words = []
        else:
            word += ch
        i += 1
    if words or word or quote:
        fail("cgm: clear text does not end with a complete statement")
    return elems


def check_cgm(path, entry):
    data = open(path, "rb").read()
    clear = entry.get("encoding") == "clear text"
    if clear:
        try:
            elems = cgm_clear_text_elements(data.decode("ascii"))
        except UnicodeDecodeError:
            fail("cgm: the clear-text file is not plain text")
            return
    else:
        if data[:6].isascii() and data[:5].upper() == b"BEGMF":
            fail("cgm: clear text where binary was asked")
            return
        elems = cgm_binary_elements(data)

    def ints(params):
        if clear:
            return [int(w[1]) for w in params]
        return list(struct.unpack(f">{len(params) // 2}h", params[:len(params) // 2 * 2]))

    if not elems or elems[0][:2] != (0, 1) or elems[-1][:2] != (0, 2):
        fail("cgm: not BEGIN METAFILE ... END METAFILE")
    kinds = [e[:2] for e in elems]
    for need in [(0, 3), (0, 4), (0, 5), (2, 6), (2, 2)]:
        if need not in kinds:
            fail(f"cgm: element {need} missing")
    ext = [e for e in elems if e[:2] == (2, 6)]
    if ext:
        x0, y0, x1, y1 = ints(ext[0][2])[:4]
        if not (x0 <= 0 and y0 == 0 and x1 >= 12000 and y1 == 8000):
            fail(f"cgm: VDC extent {(x0, y0, x1, y1)} does not hold the page of 12000 x 8000")
    # The colour selection mode and the colours of the curve's lines.
    indexed = entry.get("colours") == "256"
    mode = [e for e in elems if e[:2] == (2, 2)]
    if mode:
        m = mode[0][2]
        got_indexed = (m[0][1].upper() == "INDEXED") if clear else ints(m)[0] == 0
        if got_indexed != indexed:
            fail(f"cgm: colour selection {'indexed' if got_indexed else 'direct'}, asked "
                 f"{'indexed' if indexed else 'direct'}")
    # Colour indices: 8 bits unless COLOUR INDEX PRECISION says 16.
    ci = 1
    for cls, eid, p in elems:
        if (cls, eid) == (1, 8) and not clear:
            ci = ints(p)[0] // 8
    table = []
    for cls, eid, p in elems:
        if (cls, eid) == (5, 34):
            if clear:
                vals = [int(w[1]) for w in p]
                start, rest = vals[0], vals[1:]
            else:
                start, rest = int.from_bytes(p[:ci], "big"), list(p[ci:])
            table = [None] * start + [tuple(rest[k:k + 3]) for k in range(0, len(rest) - 2, 3)]
    if indexed and not (2 <= len(table) <= 256):
        fail(f"cgm: a colour table of {len(table)} entries")
    if not indexed and table:
        fail("cgm: a colour table in direct colour")

    def line_colour(p):
        if clear:
            v = [int(w[1]) for w in p]
        else:
            v = [int.from_bytes(p[:ci], "big")] if indexed else list(p[:3])
        if indexed:
            return table[v[0]] if v[0] < len(table) else None
        return tuple(v[:3])

    texts, colour, curve_colour, fill, polygons = [], None, None, None, []
    want = [(round(x), round(8000 - y)) for x, y in entry["curve"]]
    found = False
    for cls, eid, p in elems:
        if (cls, eid) == (5, 4):
            colour = line_colour(p)
        elif (cls, eid) == (5, 23):
            fill = line_colour(p)
        elif (cls, eid) == (4, 7):
            pts = ints(p)
            polygons.append((fill, [(x, 8000 - y) for x, y in zip(pts[0::2], pts[1::2])]))
        elif (cls, eid) == (4, 4):
            if clear:
                texts.append([w[1] for w in p if w[0] == "str"][0])
            else:
                texts.append(p[7:7 + p[6]].decode("latin-1"))
        elif (cls, eid) == (4, 1):
            pts = ints(p)
            got = list(zip(pts[0::2], pts[1::2]))
            if len(got) == len(want) and all(abs(a[0] - b[0]) <= 1 and abs(a[1] - b[1]) <= 1
                                             for a, b in zip(got, want)):
                found, curve_colour = True, colour
    if man["stamp_text"] not in texts:
        fail(f"cgm: no stamp text among {texts[-3:]}")
    # A turned text is a text element in clear text; in the binary encoding
    # it is the filled outline of its letters, in its colour, where the
    # text goes.
    turned = entry.get("turned", [])
    want_texts = entry["texts"] - (0 if clear else len(turned))
    if len(texts) != want_texts:
        fail(f"cgm: {len(texts)} texts, the page has {want_texts} to write as text")
    for t in [] if clear else turned:
        place, span = text_frame(t)
        h = t["height"]
        us = []
        for c, pts in polygons:
            if tuple(c or ()) != tuple(t["colour"]):
                continue
            uv = [place(x, y) for x, y in pts]
            if all(span[0] - h <= u <= span[1] + h and abs(v) <= h for u, v in uv):
                us += [u for u, _ in uv]
        covers(f"{entry['file']}: the turned text at {t['at']}", us, span, h)
    if not found:
        fail(f"cgm: no polyline with the curve's {len(want)} points")
    elif tuple(curve_colour or ()) != tuple(entry["curve_colour"]):
        fail(f"cgm: the curve is drawn in {curve_colour}, the page has {entry['curve_colour']}")
    print(f"{entry['file']}: {'clear text' if clear else 'binary'}, "
          f"{'indexed, ' + str(len(table)) + ' colours' if indexed else 'direct colour'}, "
          f"{len(elems)} elements, {kinds.count((4, 1))} polylines, {len(texts)} texts")


# The entities of release 12 (AC1009), the version the writer declares.
R12_ENTITIES = {"LINE", "POINT", "CIRCLE", "ARC", "TRACE", "SOLID", "TEXT", "SHAPE", "BLOCK",
                "ENDBLK", "INSERT", "ATTDEF", "ATTRIB", "SEQEND", "POLYLINE", "VERTEX", "3DFACE",
                "VIEWPORT", "DIMENSION"}


def lab(c):
    """CIELAB (D65) of an sRGB colour."""
    def lin(u):
        u /= 255.0
        return u / 12.92 if u <= 0.04045 else ((u + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c[:3])
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def delta_e(c1, c2):
    return math.dist(lab(c1), lab(c2))


def dxf_tags(path):
    """The (group code, value) pairs of an ASCII DXF file."""
    lines = open(path, encoding="latin-1").read().splitlines()
    return [(int(lines[i]), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def index_colour_fits(aci, colour):
    """An index colour stands for a true colour when its colour in ezdxf's
    palette lies within 20 CIELAB units of it; index 7, the foreground,
    only for black or white."""
    if aci == 7:
        return tuple(colour) in ((0, 0, 0), (255, 255, 255))
    return 1 <= aci <= 255 and delta_e(aci2rgb(aci), colour) <= 20


def check_dxf(path, entry):
    """ezdxf reads the file and its audit finds nothing; every entity and
    group belongs to the declared version; the curve is one polyline; each
    entity's index colour stands for the colour of the primitive it draws
    (found by the entity's first point)."""
    tags = dxf_tags(path)
    at = tags.index((9, "$ACADVER")) if (9, "$ACADVER") in tags else None
    declared = tags[at + 1][1] if at is not None else None
    if declared != "AC1009":
        fail(f"dxf: declares version {declared}, the writer writes release 12 (AC1009)")
    kinds = {v for c, v in tags if c == 0} - {"SECTION", "ENDSEC", "EOF"}
    if kinds - R12_ENTITIES:
        fail(f"dxf: entities {sorted(kinds - R12_ENTITIES)} that release 12 does not have")
    later = sorted({c for c, _ in tags if c in (100, 420, 430, 440, 90, 370)})
    if later:
        fail(f"dxf: groups {later} of later releases")
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors or auditor.has_fixes:
        fail(f"dxf: ezdxf's audit: {[str(e.message) for e in auditor.errors + auditor.fixes][:5]}")
    msp = doc.modelspace()
    lines, polys, texts = (msp.query(t) for t in ("LINE", "POLYLINE", "TEXT"))
    print(f"dxf: {doc.dxfversion}, {len(lines)} LINE, {len(polys)} POLYLINE, {len(texts)} TEXT")
    if len(texts) != entry["texts"]:
        fail(f"dxf: {len(texts)} TEXT, the page has {entry['texts']}")
    if man["stamp_text"] not in [t.dxf.text for t in texts]:
        fail("dxf: no stamp text")
    H = entry["page"][1]
    want = [(x, H - y) for x, y in entry["curve"]]
    ok = False
    for p in polys:
        pts = [(v[0], v[1]) for v in p.points()]
        if len(pts) == len(want) and all(abs(a[0] - b[0]) < 1e-3 and abs(a[1] - b[1]) < 1e-3
                                         for a, b in zip(pts, want)):
            ok = True
    if not ok:
        fail(f"dxf: no POLYLINE with the curve's {len(want)} points")
    if len(lines) == 0:
        fail("dxf: no LINE")
    # The colours of the primitives by their points (page units, y down).
    at_point = {}
    for pr in entry["prims"]:
        for x, y in pr["pts"]:
            at_point.setdefault((round(x * 10), round(y * 10)), []).append(((x, y), pr["colour"]))

    def colours_at(q):
        cx, cy = round(q[0] * 10), round(q[1] * 10)
        return [c for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                for p, c in at_point.get((cx + dx, cy + dy), []) if math.dist(p, q) < 0.01]

    def on_line(q, pr):
        pts = pr["pts"]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            dx, dy = x1 - x0, y1 - y0
            ln2 = dx * dx + dy * dy
            t = 0 if ln2 == 0 else ((q[0] - x0) * dx + (q[1] - y0) * dy) / ln2
            if -1e-6 <= t <= 1 + 1e-6 and math.dist(q, (x0 + t * dx, y0 + t * dy)) < 0.01:
                return True
        return False

    bad, unknown, n = [], 0, 0
    for e in msp:
        kind = e.dxftype()
        first = {"LINE": lambda: e.dxf.start, "SOLID": lambda: e.dxf.vtx0,
                 "CIRCLE": lambda: e.dxf.center, "TEXT": lambda: e.dxf.align_point,
                 "POLYLINE": lambda: next(iter(e.points())),
                 "LWPOLYLINE": lambda: next(iter(e.get_points("xy")))}[kind]()
        q = (first[0], H - first[1])
        colours = colours_at(q)
        if not colours:
            colours = [pr["colour"] for pr in entry["prims"]
                       if pr["type"] in ("polyline", "arrow") and on_line(q, pr)]
        if not colours:
            unknown += 1
            continue
        n += 1
        if not any(index_colour_fits(e.dxf.color, c) for c in colours):
            bad.append(f"{kind} at ({q[0]:.0f}, {q[1]:.0f}) in index {e.dxf.color} "
                       f"{aci2rgb(e.dxf.color)} for {colours[0]}")
    if unknown:
        fail(f"dxf: {unknown} entities start where no primitive of the page is")
    if bad:
        fail(f"dxf: {len(bad)} of {n} entities in an index colour far from their colour: "
             f"{bad[:4]}")
    else:
        print(f"dxf: the index colours of all {n} entities stand for their colours")


def check_svg(path, name, entry):
    out = os.path.join(folder, name + "_rendered.png")
    pw, ph = entry["page"]
    subprocess.run(["rsvg-convert", "-w", str(int(pw)), "-h", str(int(ph)), "-o", out, path],
                   check=True)
    img = np.asarray(Image.open(out).convert("RGB")).astype(int)
    compare(name, img, lambda sx, sy: (sx * pw / SW, sy * ph / SH))
    check_paths("svg", svg_paths(open(path).read()), entry["curve"])


def libreoffice_pdfs(entries):
    """The files converted to PDF by one headless LibreOffice run (Draw
    imports the DXF, Impress the CGM): the PDF of each, None where there is
    none."""
    out_dir = os.path.join(folder, "lo")
    profile = "file://" + os.path.join(folder, "lo_profile")
    # Each under a name of its own: LibreOffice names the PDF after the
    # file without its extension.
    in_dir = os.path.join(folder, "lo_in")
    os.makedirs(in_dir, exist_ok=True)
    paths = []
    for e in entries:
        stem, ext = os.path.splitext(e["file"])
        paths.append(os.path.join(in_dir, f"{stem}_{ext[1:]}{ext}"))
        if not os.path.exists(paths[-1]):
            os.symlink(os.path.join(folder, e["file"]), paths[-1])
    run = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless",
                          "--convert-to", "pdf", "--outdir", out_dir] + paths,
                         capture_output=True, text=True, timeout=400)
    pdfs = {}
    for e in entries:
        stem, ext = os.path.splitext(e["file"])
        pdf = os.path.join(out_dir, f"{stem}_{ext[1:]}.pdf")
        pdfs[e["file"]] = pdf if os.path.exists(pdf) else None
        if pdfs[e["file"]] is None:
            fail(f"{e['file']}: LibreOffice wrote no PDF: {run.stdout} {run.stderr}")
    return pdfs


def segments_of(pr):
    """The straight pieces of a line primitive (a rectangle's four sides)."""
    pts = pr["pts"]
    if pr["type"] == "rect":
        (ax, ay), (bx, by) = pts[0], pts[1]
        pts = [(ax, ay), (bx, ay), (bx, by), (ax, by), (ax, ay)]
    return list(zip(pts, pts[1:]))


def check_libreoffice(entry, pdf):
    """Ghostscript renders LibreOffice's PDF of the file; the page must be
    there whole, and where the screen has them: the page's and the frame's
    fills, the curve, the frame and the ticks, each upright text on its row
    and place, each turned text along its line. DXF colours come through the
    colour index, so they need only be near."""
    name = entry["file"]
    dxf = entry["format"] == "dxf"
    sp = entry["page"][0] / SW  # page units per screen pixel
    png = os.path.join(folder, name + "_libreoffice.png")
    # Draw puts the drawing on an A4 page at about half its width.
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                    "-r200" if dxf else "-r100", "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
                    f"-sOutputFile={png}", pdf], check=True)
    img = np.asarray(Image.open(png).convert("RGB")).astype(int)
    if dxf:
        near = lambda got, want: delta_e(got, want) <= 25
    else:
        near = lambda got, want: max(abs(int(a) - int(b)) for a, b in zip(got, want)) <= 8
    # The page fills its drawing area with the background: the scale is
    # that of the inked width, and the inked height must be the page's.
    ink = np.nonzero((np.abs(img - 255).max(axis=2) > 8))
    if ink[0].size == 0:
        fail(f"{name}: LibreOffice's page is empty")
        return
    y0, y1, x0, x1 = ink[0].min(), ink[0].max(), ink[1].min(), ink[1].max()
    k = (x1 - x0 + 1) / SW
    if abs((y1 - y0 + 1) - SH * k) > 2 + 0.005 * SH * k:
        fail(f"{name}: LibreOffice shows {y1 - y0 + 1} px of the page's height, "
             f"its width of {x1 - x0 + 1} px asks {SH * k:.0f}")
    to_img = lambda sx, sy: (x0 + sx * k, y0 + sy * k)

    def pixel(sx, sy):
        x, y = to_img(sx, sy)
        return img[min(int(y), img.shape[0] - 1), min(int(x), img.shape[1] - 1)]

    def box(sx0, sy0, sx1, sy1):
        a0, b0 = to_img(sx0, sy0)
        a1, b1 = to_img(sx1, sy1)
        return img[max(int(b0), 0):int(b1) + 1, max(int(a0), 0):int(a1) + 1], a0, b0

    prims = entry["prims"]
    # The page's background beside the frame, and the frame's fill.
    clear = next(pr for pr in prims if pr["type"] == "clear")
    fx, fy = man["fill"]
    for what, (sx, sy), want in (("page", (20, SH // 2), clear["colour"]),
                                 ("frame fill", (fx, fy), screen[fy, fx])):
        got = pixel(sx, sy)
        if not near(got, want):
            fail(f"{name}: LibreOffice's {what} {tuple(got)}, the screen's {tuple(want)}")
    # The curve: sampled along its points; where the screen shows the
    # curve's colour within two pixels (not under a mask), LibreOffice's
    # page must show it too. The frame's edges may take a point or two.
    colour = np.array(entry["curve_colour"])
    pts = entry["curve"]
    missing = tried = 0
    for px, py in pts[::max(1, len(pts) // 40)]:
        sx, sy = px / sp, py / sp
        cx, cy = to_img(sx, sy)
        if cy > img.shape[0] - 3:
            continue
        isx, isy = int(round(sx)), int(round(sy))
        around = screen[max(isy - 2, 0):isy + 3, max(isx - 2, 0):isx + 3]
        if around.size == 0 or np.abs(around - colour).max(axis=2).min() > 60:
            continue
        r = max(2, int(k * 2))
        b = img[max(int(cy) - r, 0):int(cy) + r + 1, max(int(cx) - r, 0):int(cx) + r + 1]
        tried += 1
        if b.size == 0 or np.abs(b - colour).max(axis=2).min() > 60:
            missing += 1
    if missing > 2:
        fail(f"{name}: LibreOffice's rendering misses the curve at {missing} of {tried} points")
    if tried < 20:
        fail(f"{name}: only {tried} points of the curve on LibreOffice's page")
    # The frame and the ticks: the line's colour at the middle of each piece.
    lines = gaps = 0
    for pr in prims:
        if pr["role"] not in ("border", "xscale", "yscale") or pr["type"] not in ("rect",
                                                                                   "polyline"):
            continue
        if pr["fill"]:
            continue
        for (ax, ay), (bx, by) in segments_of(pr):
            mx, my = (ax + bx) / 2 / sp, (ay + by) / 2 / sp
            b, _, _ = box(mx - 2, my - 2, mx + 2, my + 2)
            lines += 1
            if b.size == 0 or np.abs(b - np.array(pr["colour"])).max(axis=2).min() > 60:
                gaps += 1
    if gaps or not lines:
        fail(f"{name}: {gaps} of {lines} pieces of the frame and the ticks missing")
    # Each upright text: ink of its colour around its place, its middle on
    # the text's row and near the middle of its length.
    placed = 0
    for pr in prims:
        if pr["type"] != "text" or not pr["text"].strip() or pr["angle"] % 360:
            continue
        h, length = pr["height"] / sp, pr["width"] * len(pr["text"]) / sp
        ax, ay = pr["pts"][0][0] / sp, pr["pts"][0][1] / sp
        start = ax + {0: 0.0, 1: -length / 2, 2: -length}.get(pr["align"], 0.0)
        sub, bx0, by0 = box(start - 0.5 * h, ay - 0.7 * h, start + length + 0.5 * h, ay + 0.7 * h)
        ys, xs = np.nonzero(np.abs(sub - np.array(pr["colour"])).max(axis=2) <= 60)
        what = f"{name}: LibreOffice's text {pr['text']!r} at ({ax:.0f}, {ay:.0f})"
        if xs.size == 0:
            fail(f"{what}: not there")
            continue
        # Back to screen pixels.
        cx = ((xs.min() + xs.max()) / 2 + int(max(bx0, 0)) - x0) / k
        cy = ((ys.min() + ys.max()) / 2 + int(max(by0, 0)) - y0) / k
        if abs(cy - ay) > 0.3 * h:
            fail(f"{what}: its middle {cy - ay:+.1f} px off its row (height {h:.0f})")
        elif abs(cx - (start + length / 2)) > 0.25 * length + 0.3 * h:
            fail(f"{what}: its middle at x {cx:.0f}, the text's at {start + length / 2:.0f}")
        else:
            placed += 1
    # Each turned text: pixels of its colour along its length, across no
    # more than its height (in page units).
    for t in entry.get("turned", []):
        place, span = text_frame(t)
        h = t["height"]
        corners = [(span[0] - h, -h), (span[1] + h, -h), (span[0] - h, h), (span[1] + h, h)]
        a = math.radians(t["angle"])
        d, n = (math.cos(a), -math.sin(a)), (-math.sin(a), -math.cos(a))
        page = [(t["at"][0] + u * d[0] + v * n[0], t["at"][1] + u * d[1] + v * n[1])
                for u, v in corners]
        corner_px = [to_img(x / sp, y / sp) for x, y in page]
        bx0, bx1 = int(min(p[0] for p in corner_px)), int(max(p[0] for p in corner_px)) + 1
        by0, by1 = int(min(p[1] for p in corner_px)), int(max(p[1] for p in corner_px)) + 1
        sub = img[max(by0, 0):by1, max(bx0, 0):bx1]
        ys, xs = np.nonzero(np.abs(sub - np.array(t["colour"])).max(axis=2) <= 60)
        us = []
        for y, x in zip(ys, xs):
            u, v = place((x + max(bx0, 0) - x0) / k * sp, (y + max(by0, 0) - y0) / k * sp)
            if span[0] - h <= u <= span[1] + h and abs(v) <= h:
                us.append(u)
        # A DXF text is drawn in the reader's own font, here narrower than
        # the screen's.
        if covers(f"{name}: LibreOffice's turned text at {t['at']}", us, span, h,
                  0.35 if dxf else 0.7):
            print(f"{name}: the turned text drawn along {max(us) - min(us):.0f} of its "
                  f"{span[1] - span[0]:.0f} page units")
    print(f"{name}: LibreOffice PDF {os.path.getsize(pdf)} bytes, page {x1 - x0 + 1} x "
          f"{y1 - y0 + 1} px, curve found at {tried - missing} of {tried} points, "
          f"{lines - gaps} of {lines} frame and tick pieces, {placed} upright texts in place")


if len(sys.argv) > 2 and sys.argv[2] == "libreoffice":
    if shutil.which("soffice") is None:
        print("missing reader: soffice")
        sys.exit(77)
    entries = [e for e in man["files"] if e["format"] in ("dxf", "cgm")]
    pdfs = libreoffice_pdfs(entries)
    for entry in entries:
        if pdfs[entry["file"]]:
            check_libreoffice(entry, pdfs[entry["file"]])
    sys.exit(1 if failures else 0)

bitmaps = {}
for entry in man["files"]:
    path = os.path.join(folder, entry["file"])
    fmt = entry["format"]
    if fmt in ("ps", "eps"):
        out = render_gs(path, fmt, entry, eps=(fmt == "eps"))
        check_paths(fmt, paths_of(open(path, encoding="latin-1").read()), entry["curve"])
    elif fmt == "pdf":
        render_gs(path, fmt, entry)
        check_paths("pdf", paths_of(pdf_content(path)), entry["curve"])
    elif fmt == "svg":
        check_svg(path, fmt, entry)
    elif fmt in ("png", "bmp", "pcx"):
        im = Image.open(path)
        if im.format != fmt.upper():
            fail(f"{fmt}: Pillow reads it as {im.format}")
        pw, ph = entry["page"]
        if im.size != (int(pw), int(ph)):
            fail(f"{fmt}: size {im.size}, asked {(pw, ph)}")
        img = np.asarray(im.convert("RGB")).astype(int)
        bitmaps[fmt] = img
        compare(fmt, img, lambda sx, sy: (sx * pw / SW, sy * ph / SH))
    elif fmt == "dxf":
        check_dxf(path, entry)
    elif fmt == "cgm":
        check_cgm(path, entry)
    print(f"{entry['file']}: {os.path.getsize(path)} bytes")

if "png" in bitmaps:
    for k in ("bmp", "pcx"):
        if k in bitmaps and not np.array_equal(bitmaps[k], bitmaps["png"]):
            fail(f"{k}: pixels differ from the PNG's")

sys.exit(1 if failures else 0)
