"""Reads the exported files of a plot with independent readers.

Usage: export_oracle.py FOLDER [libreoffice | clip]. FOLDER holds manifest.json (written by
test_plot_export), the screen bitmap and the exported files. PostScript, EPS
and PDF are rendered by ghostscript, SVG by rsvg-convert, PNG, BMP and PCX
read by Pillow; each is compared with the screen bitmap at the frame's
fill, the top of the highest peak and the stamp. The vector files must hold
every point of the curve: as one path through all of them (PostScript,
PDF, SVG; a point that lies on the straight line between its neighbours may
be merged away), at the same places (DXF read by ezdxf, with the colour of
each entity, CGM by cgm_reader in either encoding). A DXF is audited and
drawn by ezdxf on its dark background and held against the screen; its
texts, marks (one block at each point), fills and line widths against the
page. A CGM's texts, marks and polygons are held against the page, and a
clear-text file against the binary file of the same colours, element for
element. With "libreoffice" only the DXF and CGM files are checked, by
LibreOffice's headless import to PDF rendered by ghostscript: the whole
page, its colours, lines and texts where the screen has them, each text's
length and what pdftotext reads of it, and, where the manifest asks, every
filled polygon and mark. With "clip" only the DXF and CGM files are
checked, for the curves and marks of a zoomed page: nothing of them read
outside the clip rectangle of the plot. Exit 0 when all agree, 1 with the
reasons otherwise, 77 when a reader is missing.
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

import cgm_reader

try:
    import numpy as np
    from PIL import Image
    import ezdxf
    from ezdxf.colors import DXF_DEFAULT_COLORS, aci2rgb
    from ezdxf.tools.text import plain_text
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
    if man["peak"] is None:
        return check_stamp(name, img, to_img, sx)
    px, py = man["peak"]
    colour = at(screen, px, py)
    cx, cy = to_img(px, py)
    r = int(3 * max(sx, 1)) + 2
    box = img[max(int(cy) - r, 0):int(cy) + r + 1, max(int(cx) - r, 0):int(cx) + r + 1]
    d = np.abs(box - np.array(colour)).max(axis=2)
    if d.size == 0 or d.min() > 60:
        fail(f"{name}: no pixel of the curve's colour {tuple(colour)} at its peak ({cx:.0f}, {cy:.0f})")
    check_stamp(name, img, to_img, sx)


def check_stamp(name, img, to_img, sx):
    """The stamp (drawn on the window, not in the bitmap): blue text that
    ends where the stamp's anchor is."""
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


def visible_marks(pr):
    """The points of a primitive of markers whose marks show: finite and
    inside its clip rectangle."""
    clip = pr.get("clip")
    out = []
    for x, y in pr["pts"]:
        if not (math.isfinite(x) and math.isfinite(y)):
            continue
        if clip and not (clip[0] <= x <= clip[2] and clip[1] <= y <= clip[3]):
            continue
        out.append((x, y))
    return out


def as_cgm_text(pr):
    """Whether a metafile holds a text primitive as text: upright and
    within Latin-1, its character set."""
    return not pr["angle"] % 360 and all(ord(c) <= 255 for c in pr["text"])


def shown_texts(entry, as_text):
    """The shown texts of the page's texts, in order; with as_text those a
    metafile holds as text."""
    return [pr["text"] for pr in entry["prims"]
            if pr["type"] == "text" and pr["text"] and (not as_text or as_cgm_text(pr))]


def sub_polygons(values):
    """The polygons of a POLYGON SET's (point, edge flag) values."""
    polys, cur = [], []
    for k in range(0, len(values), 2):
        cur.append(values[k])
        if values[k + 1] >= 2:  # a closing edge
            polys.append(cur)
            cur = []
    return polys


def rings_of(name, pts):
    """The outlines a POLYGON fills: its edges (the closing one too), less
    each edge that the polygon walks both ways (a way between two outlines,
    there and back, which draws nothing), followed round into closed rings.
    Fails when what is left does not close into rings that share no corner:
    a way between outlines not walked back fills a wedge of its own."""
    edges = {}
    for a, b in zip(pts, pts[1:] + pts[:1]):
        if a != b:
            edges[(a, b)] = edges.get((a, b), 0) + 1
    for (a, b) in list(edges):
        back = min(edges.get((a, b), 0), edges.get((b, a), 0))
        if back:
            edges[(a, b)] -= back
            edges[(b, a)] -= back
    out = {}
    for (a, b), n in edges.items():
        for _ in range(n):
            out.setdefault(a, []).append(b)
    if any(len(v) > 1 for v in out.values()):
        fail(f"{name}: outlines of one polygon meet at a corner, or a way between them is "
             f"not walked back")
        return []
    rings, seen = [], set()
    for start in out:
        if start in seen:
            continue
        ring, q = [], start
        while q not in seen:
            seen.add(q)
            ring.append(q)
            q = out.get(q, [None])[0]
            if q is None:
                fail(f"{name}: a polygon's outline does not close at {ring[-1]}")
                return []
        if q != start:
            fail(f"{name}: a polygon's outline does not close at {start}")
            return []
        rings.append(ring)
    return rings


def check_cgm_marks(name, entry, sets, strokes):
    """Each mark of the page is one polygon of a polygon set, centred on its
    point (a circle within a third of a pixel of the screen's), or the two
    strokes of a disjoint polyline for the plus and the cross; and no two
    polygons of a filled set overlap, which the even-odd rule would leave as
    a hole."""
    H = entry["page"][1]
    want, circles = {}, {}
    for pr in entry["prims"]:
        if pr["type"] == "marker" and pr["marker"]:
            kind = "strokes" if pr["marker"] in (225, 226) else "polygons"
            for x, y in visible_marks(pr):
                key = (kind, round(x), round(H - y))
                want[key] = want.get(key, 0) + 1
                if not 222 <= pr["marker"] <= 227:
                    circles[key[1:]] = pr["size"] / 2
    got = {}
    for solid, polys in sets:
        boxes = []
        for poly in polys:
            xs, ys = [p[0] for p in poly], [p[1] for p in poly]
            key = ("polygons", round((min(xs) + max(xs)) / 2), round((min(ys) + max(ys)) / 2))
            got[key] = got.get(key, 0) + 1
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
            # A circle within a third of a pixel (3.3 units) of the screen's,
            # at its corners and the middles of its sides, and the half unit
            # of each coordinate's rounding.
            r = next((circles[(key[1] + dx, key[2] + dy)] for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                      if (key[1] + dx, key[2] + dy) in circles), None)
            if r is not None:
                cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
                along = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                         for a, b in zip(poly, poly[1:] + poly[:1])]
                off = max(abs(math.dist(q, (cx, cy)) - r) for q in poly + along)
                if off > 10 / 3 + 1.2:
                    fail(f"{name}: the circle mark at {key[1:]} is {off:.1f} units off the "
                         f"circle of radius {r}")
                    return
        if solid:
            boxes.sort()
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    if b[0] >= a[2]:
                        break
                    if b[1] < a[3] and a[1] < b[3]:
                        fail(f"{name}: two marks of one filled polygon set overlap at "
                             f"({a[0]}, {a[1]}) and ({b[0]}, {b[1]})")
                        return
    for pts in strokes:
        for k in range(0, len(pts) - 3, 4):
            centre = ((pts[k][0] + pts[k + 1][0]) / 2, (pts[k][1] + pts[k + 1][1]) / 2)
            key = ("strokes", round(centre[0]), round(centre[1]))
            got[key] = got.get(key, 0) + 1

    def near(key, table):
        return sum(n for (k, x, y), n in table.items()
                   if k == key[0] and abs(x - key[1]) <= 1 and abs(y - key[2]) <= 1)

    missing = [k for k in want if near(k, got) < want[k]]
    extra = [k for k in got if near(k, want) < got[k]]
    if missing or extra:
        fail(f"{name}: marks missing at {missing[:3]} ({len(missing)}), marks where the page "
             f"has none at {extra[:3]} ({len(extra)})")
    return sum(want.values())


CGM_PIECE = 127


def check_cgm_texts(name, entry, texts):
    at = 0
    for pr in entry["prims"]:
        if pr["type"] != "text" or not pr["text"] or not as_cgm_text(pr):
            continue
        t = pr["text"]
        pieces = [t[k:k + CGM_PIECE] for k in range(0, len(t), CGM_PIECE)]
        length = pr["char_width"] * len(t)
        start = pr["pts"][0][0] + {0: 0.0, 1: -length / 2, 2: -length}.get(pr["align"], 0.0)
        whole = -32768 <= start and start + length <= 32767  # within the coordinates
        first = 0 if whole else next((k for k, p in enumerate(pieces)
                                      if at < len(texts) and texts[at] == p), len(pieces))
        n = 0
        while first + n < len(pieces) and at + n < len(texts) and texts[at + n] == pieces[first + n]:
            n += 1
        if n == 0 or (whole and n < len(pieces)):
            fail(f"{name}: the text {t[:30]!r} ({len(t)} characters) is {n} of its "
                 f"{len(pieces)} pieces, then {texts[at + n:at + n + 1]}")
            return
        at += n
    if at != len(texts):
        fail(f"{name}: {len(texts) - at} texts where the page has none: {texts[at:at + 2]}")


def check_cgm(path, entry):
    """Reads the metafile in its encoding (cgm_reader) and checks its
    elements against the page: the extent, the colour mode and table, the
    curve as a polyline of its colour, every text (pieces of the shown text
    in order; turned texts and texts beyond Latin-1 as the filled outline of
    their letters) and every mark. Returns the elements."""
    name = entry["file"]
    data = open(path, "rb").read()
    clear = entry.get("encoding") == "clear text"
    if not clear and data[:6].isascii() and data[:5].upper() == b"BEGMF":
        fail(f"{name}: clear text where binary was asked")
        return None
    try:
        elems = cgm_reader.read(data, clear)
    except cgm_reader.CgmError as e:
        fail(f"{name}: {e}")
        return None
    names = [e[2] for e in elems]
    if not names or names[0] != "BEGMF" or names[-1] != "ENDMF":
        fail(f"{name}: not BEGIN METAFILE ... END METAFILE")
    for need in ("BEGPIC", "BEGPICBODY", "ENDPIC", "VDCEXT", "COLRMODE"):
        if need not in names:
            fail(f"{name}: no {need}")
    values = {e[2]: e[3] for e in elems}
    if "VDCEXT" in values:
        (x0, y0), (x1, y1) = values["VDCEXT"]
        if not (x0 <= 0 and y0 == 0 and x1 >= 12000 and y1 == 8000):
            fail(f"{name}: VDC extent {(x0, y0, x1, y1)} does not hold the page of 12000 x 8000")
    indexed = entry.get("colours") == "256"
    if "COLRMODE" in values and (values["COLRMODE"][0] == 0) != indexed:
        fail(f"{name}: colour selection {'direct' if indexed else 'indexed'}, asked "
             f"{'indexed' if indexed else 'direct'}")
    table = []
    if "COLRTABLE" in values:
        start, *rest = values["COLRTABLE"]
        table = [None] * start + rest
    if indexed and not (2 <= len(table) <= 256):
        fail(f"{name}: a colour table of {len(table)} entries")
    if not indexed and table:
        fail(f"{name}: a colour table in direct colour")

    def colour(v):
        return (table[v] if v < len(table) else None) if indexed else v

    H = entry["page"][1]
    want = [(round(x), round(H - y)) for x, y in entry["curve"]]
    line, fill, solid, found, curve_colour = None, None, False, False, None
    texts, polygons, sets, strokes = [], [], [], []
    for cls, eid, kind, v in elems:
        if kind == "LINECOLR":
            line = colour(v[0])
        elif kind == "FILLCOLR":
            fill = colour(v[0])
        elif kind == "INTSTYLE":
            solid = v[0] == 1
        elif kind == "POLYGON":
            polygons.append((fill, [(x, H - y) for x, y in v]))
            rings_of(name, [tuple(q) for q in v])
        elif kind == "POLYGONSET":
            sets.append((solid, sub_polygons(v)))
        elif kind == "DISJTLINE":
            strokes.append(v)
        elif kind == "TEXT":
            texts.append(v[2])
        elif kind == "LINE":
            # A point the line runs straight through may be left out.
            if follows(v, want, tol=1):
                found, curve_colour = True, line
    if not any(man["stamp_text"] in t for t in texts):
        fail(f"{name}: no stamp text among {texts[-3:]}")
    # The texts are the pieces of the page's texts, in order: of each its
    # pieces of the longest string LibreOffice reads, all of them, or for a
    # text that runs beyond what the metafile's coordinates reach a run of
    # them on and beside the page.
    check_cgm_texts(name, entry, texts)
    # A turned text is the filled outline of its letters, in its colour,
    # where the text goes.
    for t in entry.get("turned", []):
        place, span = text_frame(t)
        h = t["height"]
        us = []
        for c, pts in polygons:
            if tuple(c or ()) != tuple(t["colour"]):
                continue
            uv = [place(x, y) for x, y in pts]
            if all(span[0] - h <= u <= span[1] + h and abs(v) <= h for u, v in uv):
                us += [u for u, _ in uv]
        covers(f"{name}: the turned text at {t['at']}", us, span, h)
    if not found and want:
        fail(f"{name}: no polyline with the curve's {len(want)} points")
    elif want and tuple(curve_colour or ()) != tuple(entry["curve_colour"]):
        fail(f"{name}: the curve is drawn in {curve_colour}, the page has {entry['curve_colour']}")
    marks = check_cgm_marks(name, entry, sets, strokes)
    print(f"{name}: {'clear text' if clear else 'binary'}, "
          f"{'indexed, ' + str(len(table)) + ' colours' if indexed else 'direct colour'}, "
          f"{len(elems)} elements, {names.count('LINE')} polylines, {len(texts)} text pieces, "
          f"{marks} marks in {len(sets)} polygon sets and {len(strokes)} disjoint polylines")
    return elems


def check_cgm_encodings(checked):
    """A clear-text file holds the elements of the binary file of the same
    colours, element for element."""
    for colours in ("256", "true colour"):
        pair = [checked.get((enc, colours)) for enc in ("binary", "clear text")]
        if all(pair):
            diff = cgm_reader.same_elements(pair[0][1], pair[1][1])
            if diff:
                fail(f"{pair[1][0]} against {pair[0][0]}: {diff}")
            else:
                print(f"{pair[1][0]}: the {len(pair[0][1])} elements of {pair[0][0]}")


# The entities the writer writes, in a drawing of release 2007 (AC1021).
DXF_ENTITIES = {"LINE", "CIRCLE", "SOLID", "TEXT", "INSERT", "LWPOLYLINE", "HATCH"}
# What a text may hold that neither reader draws: the word joiner that the
# writer puts between two percent signs and after a backslash before a U.
INVISIBLE = "\u2060"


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
    """The (group code, value) pairs of an ASCII DXF file of UTF-8 strings:
    lines end at LF or CR LF only."""
    lines = open(path, encoding="utf-8", newline="").read().split("\n")
    lines = [s[:-1] if s.endswith("\r") else s for s in lines]
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def raw_texts(tags):
    """The values of the TEXT and MTEXT entities of the ENTITIES section as
    the file holds them (an MTEXT's pieces of group 3, then its group 1),
    in the order of the file."""
    out, section, text, in_text = [], None, None, False
    for i, (code, value) in enumerate(tags):
        if code == 0:
            if in_text:
                out.append(text)
            in_text, text = section == "ENTITIES" and value in ("TEXT", "MTEXT"), ""
            if value == "SECTION" and i + 1 < len(tags) and tags[i + 1][0] == 2:
                section = tags[i + 1][1]
            elif value == "ENDSEC":
                section = None
        elif in_text and code in (1, 3):
            text += value
    return out


def dxf_value(shown):
    """A text as a TEXT's value must stand for both readers to show it as it
    is: LibreOffice and ezdxf take "%%" for the start of a code, so a word
    joiner (U+2060, of no width) stands between two percent signs; LibreOffice
    decodes a backslash before a U (\\U+xxxx), so a word joiner follows such
    a backslash; ezdxf takes a caret and what follows for a control
    character and drops a caret at the end, so U+009E (which ezdxf reads
    with the caret as a caret and LibreOffice shows as nothing) follows each
    caret, and a word joiner follows that at the end."""
    out = []
    for i, c in enumerate(shown):
        nxt = shown[i + 1] if i + 1 < len(shown) else ""
        out.append(c)
        if (c == "%" and nxt == "%") or (c == "\\" and nxt == "U"):
            out.append(INVISIBLE)
        if c == "^":
            out.append("\x9e" + ("" if nxt else INVISIBLE))
    return "".join(out)


def palette_index(colour):
    """The index of the colour of ezdxf's palette (DXF_DEFAULT_COLORS, 1 to
    255) nearest a colour in CIELAB, the lowest of those as near; index 7,
    the foreground, taken as black, which it is on the white paper the
    drawing is made for."""
    def rgb(i):
        v = 0 if i == 7 else DXF_DEFAULT_COLORS[i]
        return (v >> 16 & 255, v >> 8 & 255, v & 255)
    return min(range(1, 256), key=lambda i: (delta_e(rgb(i), colour), i))


def check_dxf_palette(name, doc):
    """On a page of the palette's own colours every entity (and every entity
    of a mark's block) has one of them as its true colour and exactly its
    index as its colour index."""
    exact = {(0, 0, 0)} | {(v >> 16 & 255, v >> 8 & 255, v & 255)
                           for v in DXF_DEFAULT_COLORS[1:]}
    entities = [e for e in doc.modelspace() if e.dxftype() != "INSERT"]
    for b in doc.blocks:
        if not b.name.startswith("*"):
            entities += list(b)
    bad, seen = [], {}
    for e in entities:
        t = e.dxf.true_color
        c = (t >> 16 & 255, t >> 8 & 255, t & 255)
        if c not in exact:
            fail(f"{name}: a {e.dxftype()} in {c}, no colour of the palette")
            return
        if c not in seen:
            seen[c] = palette_index(c)
        if e.dxf.color != seen[c]:
            bad.append(f"{e.dxftype()} in {c}: index {e.dxf.color}, the palette's {seen[c]}")
    if bad:
        fail(f"{name}: {len(bad)} of {len(entities)} entities with another index than their "
             f"colour's: {sorted(set(bad))[:4]}")
    else:
        print(f"{name}: the {len(entities)} entities in {len(seen)} colours of the palette have "
              f"their indices {sorted(seen.values())}")


def index_colour_fits(aci, colour):
    """An index colour stands for a true colour when its colour in ezdxf's
    palette lies within 20 CIELAB units of it, or, for a colour the palette
    has nothing that near, as near as the nearest of the palette give or
    take 3 units; index 7, the foreground, only for black or white."""
    if aci == 7:
        return tuple(colour) in ((0, 0, 0), (255, 255, 255))
    key = tuple(colour)
    if key not in NEAREST_INDEX:
        NEAREST_INDEX[key] = min(delta_e(aci2rgb(i), colour) for i in range(1, 256) if i != 7)
    return 1 <= aci <= 255 and delta_e(aci2rgb(aci), colour) <= max(20, NEAREST_INDEX[key] + 3)


NEAREST_INDEX = {}


def ezdxf_draw(path, out):
    """ezdxf's drawing of the file on its own (dark) background, at the
    page's size, as a viewer shows it; the warnings it logged."""
    import logging
    import warnings
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    records = []

    class Keep(logging.Handler):
        def emit(self, record):
            records.append(record.getMessage())

    keep = Keep(logging.WARNING)
    logging.getLogger().addHandler(keep)
    try:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            doc = ezdxf.readfile(path)
            (x0, y0), (x1, y1) = doc.header["$EXTMIN"][:2], doc.header["$EXTMAX"][:2]
            # The screen's size: 1200 pixels wide.
            fig = plt.figure(figsize=(12, 12 * (y1 - y0) / (x1 - x0)), dpi=100)
            ax = fig.add_axes([0, 0, 1, 1])
            backend = MatplotlibBackend(ax, adjust_figure=False)
            Frontend(RenderContext(doc), backend).draw_layout(doc.modelspace(), finalize=True)
            ax.set_xlim(x0, x1)
            ax.set_ylim(y0, y1)
            fig.savefig(out, dpi=100, facecolor=ax.get_facecolor())
            plt.close(fig)
    finally:
        logging.getLogger().removeHandler(keep)
    return records + [str(w.message) for w in caught]


def check_dxf(path, entry):
    """ezdxf reads the file and its audit finds nothing; it declares the
    release whose strings are UTF-8 and holds only the entities the writer
    writes, the marks as INSERTs of blocks; each text reads as the screen
    shows it; the curve is one polyline through all its points; each
    entity has the page's colour as its true colour and the nearest index
    colour; every fill is a SOLID or a HATCH; lines keep their widths; and
    ezdxf draws it on its dark background as the screen has it."""
    name = entry["file"]
    try:
        tags = dxf_tags(path)
    except UnicodeDecodeError as e:
        fail(f"{name}: not UTF-8: {e}")
        return
    at = tags.index((9, "$ACADVER")) if (9, "$ACADVER") in tags else None
    declared = tags[at + 1][1] if at is not None else None
    if declared != "AC1021":
        fail(f"{name}: declares version {declared}, the writer writes release 2007 (AC1021)")
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors or auditor.has_fixes:
        fail(f"{name}: ezdxf's audit: "
             f"{[str(e.message) for e in auditor.errors + auditor.fixes][:5]}")
    msp = doc.modelspace()
    kinds = {e.dxftype() for e in msp}
    for b in doc.blocks:
        if not b.name.startswith("*"):
            kinds |= {e.dxftype() for e in b}
    if kinds - DXF_ENTITIES:
        fail(f"{name}: entities {sorted(kinds - DXF_ENTITIES)} the writer does not write")
    texts = msp.query("TEXT")
    polys = msp.query("LWPOLYLINE")
    print(f"{name}: {doc.dxfversion}, {len(msp.query('LINE'))} LINE, {len(polys)} LWPOLYLINE, "
          f"{len(texts)} TEXT, {len(msp.query('INSERT'))} INSERT, {len(msp.query('SOLID'))} "
          f"SOLID, {len(msp.query('HATCH'))} HATCH")
    # Each text as the screen shows it, in the order of the page: one TEXT,
    # or one for each run of one face of a text of several, their values
    # joined.
    pieces = [plain_text(t.dxf.text).replace(INVISIBLE, "") for t in texts]
    want = shown_texts(entry, False)
    groups = text_groups(pieces, want)
    got = ["".join(pieces[k] for k in g) for g in groups] + pieces[sum(map(len, groups)):]
    if got != want:
        diff = next((k for k, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got),
                                                                                  len(want)))
        fail(f"{name}: ezdxf reads {len(got)} texts, the page has {len(want)}; text {diff}: "
             f"{(got + [None])[diff]!r:.80} for {(want + [None])[diff]!r:.80}")
    if man["stamp_text"] not in got:
        fail(f"{name}: no stamp text")
    # The same texts as they stand in the file, each TEXT exactly what both
    # readers need to show its piece.
    raw = raw_texts(tags)
    want_raw = [dxf_value(p) for p in pieces] if len(raw) == len(pieces) else []
    if raw != want_raw:
        diff = next((k for k, (a, b) in enumerate(zip(raw, want_raw)) if a != b),
                    min(len(raw), len(want_raw)))
        fail(f"{name}: the file holds {len(raw)} texts, the page has {len(want_raw)}; text "
             f"{diff} stands as {(raw + [None])[diff]!r:.80} for {(want_raw + [None])[diff]!r:.80}")
    left = [t for t in raw if "%%" in t]
    if left:
        fail(f"{name}: {len(left)} texts hold a %% that the readers take for a code: "
             f"{left[0]!r:.60}")
    H = entry["page"][1]
    want_curve = [(x, H - y) for x, y in entry["curve"]]
    # Positions are whole units of the page (from the walk's hundredths); a
    # point the line runs straight through may be left out.
    if want_curve and not any(follows(list(p.get_points("xy")), want_curve, tol=0.51)
                              for p in polys):
        fail(f"{name}: no LWPOLYLINE through the curve's {len(want_curve)} points")
    # Every fill: the clear, the solid rectangles, polygons and ellipses.
    fills = sum(1 for pr in entry["prims"] if pr["type"] == "clear" or
                (pr["fill"] and pr["type"] in ("rect", "polygon", "ellipse", "arc")))
    got_fills = len(msp.query("SOLID")) + len(msp.query("HATCH"))
    if got_fills != fills:
        fail(f"{name}: {got_fills} SOLID and HATCH, the page has {fills} fills")
    # Widths: each line wider than a pixel keeps its width.
    widths = sorted(round(pr["width"], 2) for pr in entry["prims"]
                    if pr["type"] == "polyline" and pr["width"] > 1 and len(pr["pts"]) > 1)
    got_widths = sorted(round(p.dxf.const_width, 2) for p in polys if p.dxf.const_width > 0)
    if not set(widths) <= set(got_widths):
        fail(f"{name}: line widths {sorted(set(got_widths))}, the page has {sorted(set(widths))}")
    check_dxf_marks(name, entry, doc)
    # The TEXTs of a text of several, each with its text's primitive.
    text_prims = [pr for pr in entry["prims"] if pr["type"] == "text" and pr["text"]]
    of_text = {texts[k].dxf.handle: pr for g, pr in zip(groups, text_prims) if len(g) > 1
               for k in g}
    check_dxf_colours(name, entry, doc, of_text)
    if entry.get("palette_exact"):
        check_dxf_palette(name, doc)
    if not entry.get("ezdxf_draw", True):
        return
    png = os.path.join(folder, name + "_ezdxf.png")
    logged = ezdxf_draw(path, png)
    if logged:
        fail(f"{name}: ezdxf's drawing warns: {logged[:3]}")
    img = np.asarray(Image.open(png).convert("RGB")).astype(int)
    pw, ph = entry["page"]
    to_img = lambda sx, sy: (sx * pw / SW * img.shape[1] / pw, sy * ph / SH * img.shape[0] / ph)
    compare(f"{name} in ezdxf", img, to_img)
    page_to_img = lambda x, y: to_img(x * SW / pw, y * SH / ph)
    check_dark_ink(f"{name} in ezdxf", entry, img, page_to_img)
    exact = lambda got, want: max(abs(int(a) - int(b)) for a, b in zip(got, want)) <= 8
    check_fills_drawn(f"{name} in ezdxf", entry, img, page_to_img, exact)
    if entry.get("check_marks"):
        check_marks_drawn(f"{name} in ezdxf", entry, img, page_to_img, exact)


def check_dark_ink(name, entry, img, page_to_img):
    """Black lines and texts stay black on a dark background: the frame's
    sides and each black text have dark ink where the page has them."""
    dark = lambda a: a.size and (a.max(axis=-1) < 90).any()
    for pr in entry["prims"]:
        if tuple(pr["colour"]) != (0, 0, 0):
            continue
        if pr["role"] == "border" and pr["type"] == "rect":
            (ax, ay), (bx, by) = pr["pts"]
            for mx, my in (((ax + bx) / 2, ay), ((ax + bx) / 2, by), (ax, (ay + by) / 2),
                           (bx, (ay + by) / 2)):
                x, y = page_to_img(mx, my)
                if not dark(img[int(y) - 2:int(y) + 3, int(x) - 2:int(x) + 3]):
                    fail(f"{name}: the black frame does not show at ({mx:.0f}, {my:.0f})")
        elif pr["type"] == "text" and pr["text"].strip() and not pr["angle"] % 360:
            h = pr["height"]
            x, y = page_to_img(pr["pts"][0][0], pr["pts"][0][1])
            x1, y1 = page_to_img(pr["pts"][0][0] + h, pr["pts"][0][1] + h)
            r = max(2, int(abs(y1 - y)))
            span = max(r, int(abs(x1 - x)) * max(1, len(pr["text"])))
            if not dark(img[max(int(y) - r, 0):int(y) + r, max(int(x) - span, 0):int(x) + span]):
                fail(f"{name}: the black text {pr['text']!r:.40} does not show")


def check_marks_drawn(name, entry, img, page_to_img, near):
    """Every filled mark is drawn filled in its colour where the page has
    it: of five places inside it (its middle and four points around it,
    some of which a line through it may cover) at least three have its
    colour; of a plus or a cross, two of the four arms. Marks partly
    covered by later marks of others are left aside."""
    marks = [(pr, q) for pr in entry["prims"] if pr["type"] == "marker" and pr["marker"] and
             pr["fill"] for q in visible_marks(pr)]
    later = {}
    for i, (pr, q) in enumerate(marks):
        later.setdefault((round(q[0] / 4), round(q[1] / 4)), []).append(i)

    def covered(i, pr, q):
        r = pr["size"]
        return any(j > i and math.dist(q, marks[j][1]) < r
                   for dx in (-2, -1, 0, 1, 2) for dy in (-2, -1, 0, 1, 2)
                   for j in later.get((round(q[0] / 4) + dx, round(q[1] / 4) + dy), []))

    def at_edge(pr, q):
        clip, r = pr.get("clip"), pr["size"] / 2
        return clip and (min(q[0] - clip[0], clip[2] - q[0]) < r or
                         min(q[1] - clip[1], clip[3] - q[1]) < r)

    bad, n = [], 0
    for i, (pr, q) in enumerate(marks):
        if covered(i, pr, q) or at_edge(pr, q):
            continue
        r = pr["size"] / 2
        strokes = pr["marker"] in (225, 226)
        d = 0.6 * r if strokes else 0.4 * r
        if pr["marker"] == 226:
            offsets = [(d, d), (-d, -d), (d, -d), (-d, d)]
        else:
            offsets = [(d, 0), (-d, 0), (0, d), (0, -d)] + ([] if strokes else [(0, 0)])
        hits = 0
        for dx, dy in offsets:
            x, y = page_to_img(q[0] + dx, q[1] + dy)
            x, y = int(round(x)), int(round(y))
            # A stroke is a line of a pixel, blended with what lies beneath
            # it: a pixel beside the place will do, and half its colour.
            k = 1 if strokes else 0
            around = img[max(y - k, 0):y + k + 1, max(x - k, 0):x + k + 1].reshape(-1, 3)
            if any(near(c, pr["colour"]) if not strokes else
                   np.abs(c - np.array(pr["colour"])).max() <= 110 for c in around):
                hits += 1
        n += 1
        if hits < (2 if strokes else 3):
            bad.append(f"symbol {pr['marker']} at ({q[0]:.0f}, {q[1]:.0f}): {hits} of "
                       f"{len(offsets)}")
    if n == 0:
        fail(f"{name}: no mark to look at")
    elif len(bad) > 0.05 * n:
        fail(f"{name}: {len(bad)} of {n} marks not drawn filled in their colour: {bad[:4]}")
    else:
        print(f"{name}: {n - len(bad)} of {n} marks drawn filled in their colour")
    check_nothing_between_marks(name, entry, img, page_to_img)


def check_nothing_between_marks(name, entry, img, page_to_img):
    """Between two marks of a primitive far apart, where the screen draws
    the same across the way between them as beside it, the reader draws the
    same across it as beside it too: no line joins marks that the screen
    leaves apart (across: within three quarters of a mark's size of the
    middle of the way; beside: a mark's size and a half off it)."""
    sp = entry["page"][0] / SW

    def screen_at(q):
        x, y = int(q[0] / sp), int(q[1] / sp)
        return screen[y, x] if 0 <= x < SW and 0 <= y < SH else None

    def img_at(q):
        x, y = page_to_img(*q)
        x, y = int(round(x)), int(round(y))
        if not (1 <= x < img.shape[1] - 1 and 1 <= y < img.shape[0] - 1):
            return None
        return img[y - 1:y + 2, x - 1:x + 2].reshape(-1, 3).astype(int)

    n, bad = 0, []
    for pr in entry["prims"]:
        if pr["type"] != "marker" or not pr["marker"]:
            continue
        pts, size = visible_marks(pr), pr["size"]
        for a, b in zip(pts, pts[1:]):
            d = math.dist(a, b)
            if d < 3 * size:
                continue
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            across = (-(b[1] - a[1]) / d * size, (b[0] - a[0]) / d * size)
            at = lambda t: (mid[0] + t * across[0], mid[1] + t * across[1])
            sides = [at(-1.5), at(1.5)]
            strip = [at(t / 8) for t in range(-6, 7)]
            s_ref = [screen_at(q) for q in sides]
            i_ref = [img_at(q) for q in sides]
            s_strip = [screen_at(q) for q in strip]
            i_strip = [img_at(q) for q in strip]
            if any(v is None for v in s_ref + i_ref + s_strip + i_strip):
                continue
            if any(np.abs(v - s_ref[0]).max() > 8 for v in s_ref + s_strip):
                continue  # the screen draws something there
            n += 1
            ref = np.median(np.concatenate(i_ref), axis=0)
            if any(np.abs(v - ref).max() > 60 for v in i_strip):
                bad.append(f"({mid[0]:.0f}, {mid[1]:.0f})")
    if bad:
        fail(f"{name}: drawn between {len(bad)} of {n} pairs of marks that the screen leaves "
             f"apart, at {bad[:4]}")
    elif n:
        print(f"{name}: nothing drawn between the {n} pairs of marks the screen leaves apart")


def check_fills_drawn(name, entry, img, page_to_img, near):
    """Every filled polygon that shows on the screen (the screen has its
    colour at its middle) shows in the reader's drawing too, in its colour
    at that place: what lies behind a filled facet stays hidden."""
    sp = entry["page"][0] / SW
    n, bad = 0, []
    for pr in entry["prims"]:
        if pr["type"] != "polygon" or not pr["fill"] or len(pr["pts"]) < 3:
            continue
        cx = sum(x for x, _ in pr["pts"]) / len(pr["pts"])
        cy = sum(y for _, y in pr["pts"]) / len(pr["pts"])
        sx, sy = int(cx / sp), int(cy / sp)
        if not (0 <= sx < SW and 0 <= sy < SH):
            continue
        if np.abs(screen[max(sy - 1, 0):sy + 2, max(sx - 1, 0):sx + 2] -
                  np.array(pr["colour"])).max() > 8:
            continue  # hidden on the screen, or too small to show
        x, y = page_to_img(cx, cy)
        x, y = int(round(x)), int(round(y))
        around = img[max(y - 1, 0):y + 2, max(x - 1, 0):x + 2].reshape(-1, 3)
        n += 1
        if not any(near(c, pr["colour"]) for c in around):
            bad.append(f"({cx:.0f}, {cy:.0f}) {tuple(img[min(y, img.shape[0] - 1), min(x, img.shape[1] - 1)])} for {pr['colour']}")
    if n and len(bad) > 0.05 * n:
        fail(f"{name}: {len(bad)} of {n} filled polygons that show on the screen do not: {bad[:4]}")
    elif n:
        print(f"{name}: {n - len(bad)} of {n} filled polygons that show on the screen show")


def check_dxf_marks(name, entry, doc):
    """The marks of each primitive are INSERTs of one block at its visible
    points; the block of a filled mark fills it (SOLID or HATCH), that of
    any other draws its line, and its entities have the mark's colour."""
    H = entry["page"][1]
    inserts = {}
    for e in doc.modelspace().query("INSERT"):
        inserts.setdefault(e.dxf.name, []).append((e.dxf.insert[0], H - e.dxf.insert[1]))
    # The marks of each kind (symbol, size, fill, colour): one block.
    kinds_of = {}
    for pr in entry["prims"]:
        if pr["type"] == "marker" and pr["marker"]:
            key = (pr["marker"], pr["size"], pr["fill"], tuple(pr["colour"]))
            kinds_of.setdefault(key, []).extend(visible_marks(pr))
    used = set()
    for (symbol, _, fill, colour), marks in kinds_of.items():
        pts = sorted((round(x), round(y)) for x, y in marks)
        block = next((b for b, at in inserts.items() if b not in used and len(at) == len(pts) and
                      all(abs(a[0] - p[0]) <= 1 and abs(a[1] - p[1]) <= 1
                          for a, p in zip(sorted(at), pts))), None)
        if block is None:
            fail(f"{name}: no block inserted at the {len(pts)} marks of symbol {symbol} in "
                 f"{colour}")
            continue
        used.add(block)
        kinds = {e.dxftype() for e in doc.blocks[block]}
        filled = fill and symbol not in (225, 226)
        ok = kinds <= {"SOLID", "HATCH"} if filled else kinds <= {"LWPOLYLINE"}
        if not kinds or not ok:
            fail(f"{name}: the block of {'filled ' if filled else ''}symbol {symbol} holds "
                 f"{sorted(kinds)}")
        for e in doc.blocks[block]:
            if e.dxf.true_color != rgb_int(colour):
                fail(f"{name}: the block of symbol {symbol} in {e.rgb}, the mark in {colour}")
                break
    if set(inserts) - used:
        fail(f"{name}: blocks {sorted(set(inserts) - used)} inserted where the page has no marks")


def rgb_int(c):
    return c[0] << 16 | c[1] << 8 | c[2]


def text_groups(pieces, texts):
    """The TEXTs (their indices) of each text in turn whose pieces joined
    give it, as far as they do."""
    groups, k = [], 0
    for t in texts:
        got, group = "", []
        while got != t and k < len(pieces) and pieces[k] and t.startswith(got + pieces[k]):
            got += pieces[k]
            group.append(k)
            k += 1
        if got != t:
            break
        groups.append(group)
    return groups


def check_dxf_colours(name, entry, doc, of_text):
    """Each entity's true colour is its primitive's colour, and its index
    colour stands for it (the primitive found by the entity's first point;
    for a TEXT of a text of several TEXTs, the text's, `of_text` by the
    entity's handle)."""
    H = entry["page"][1]
    at_point = {}
    for pr in entry["prims"]:
        for x, y in pr["pts"]:
            if math.isfinite(x) and math.isfinite(y):
                at_point.setdefault((round(x), round(y)), []).append(((x, y), pr["colour"]))

    # Positions are whole units of the page.
    def colours_at(q):
        cx, cy = round(q[0]), round(q[1])
        return [c for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                for p, c in at_point.get((cx + dx, cy + dy), []) if math.dist(p, q) <= 0.75]

    def on_line(q, pr):
        pts = pr["pts"]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            dx, dy = x1 - x0, y1 - y0
            ln2 = dx * dx + dy * dy
            t = 0 if ln2 == 0 else ((q[0] - x0) * dx + (q[1] - y0) * dy) / ln2
            if -1e-3 <= t <= 1 + 1e-3 and math.dist(q, (x0 + t * dx, y0 + t * dy)) <= 0.75:
                return True
        return False

    bad, unknown, n = [], 0, 0
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "INSERT" or kind not in DXF_ENTITIES:
            continue  # the colours of the blocks' entities, by check_dxf_marks
        first = {"LINE": lambda: e.dxf.start, "SOLID": lambda: e.dxf.vtx0,
                 "CIRCLE": lambda: e.dxf.center, "TEXT": lambda: e.dxf.align_point,
                 "HATCH": lambda: e.paths[0].vertices[0],
                 "LWPOLYLINE": lambda: next(iter(e.get_points("xy")))}[kind]()
        q = (first[0], H - first[1])
        colours = [of_text[e.dxf.handle]["colour"]] if e.dxf.handle in of_text else colours_at(q)
        if not colours:
            colours = [pr["colour"] for pr in entry["prims"]
                       if pr["type"] in ("polyline", "arrow") and on_line(q, pr)]
        if not colours:
            unknown += 1
            continue
        n += 1
        if not any(e.dxf.true_color == rgb_int(c) and index_colour_fits(e.dxf.color, c)
                   for c in colours):
            bad.append(f"{kind} at ({q[0]:.0f}, {q[1]:.0f}) in index {e.dxf.color}, true "
                       f"colour {e.rgb} for {colours[0]}")
    if unknown:
        fail(f"{name}: {unknown} entities start where no primitive of the page is")
    if bad:
        fail(f"{name}: {len(bad)} of {n} entities in colours not their own: {bad[:4]}")
    else:
        print(f"{name}: the true and index colours of all {n} entities are their own")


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
    # The page's background beside the frame (where nothing else is near on
    # the screen), and the frame's fill.
    clear = next(pr for pr in prims if pr["type"] == "clear")
    fx, fy = man["fill"]
    bare = next(((x, y) for x, y in ((20, SH // 2), (SW - 20, SH // 2), (SW // 2, 10), (20, 10))
                 if (np.abs(screen[max(y - 30, 0):y + 30, max(x - 30, 0):x + 30] -
                            np.array(clear["colour"])).max() <= 8)), (20, SH // 2))
    for what, (sx, sy), want in (("page", bare, clear["colour"]),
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
    if tried < min(20, len(pts)):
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
    def long_enough(start, length, ay, h, colour):
        """The ink of a text runs along at least 85 % of its length on the
        screen (the ink a little shorter than the advance of the letters),
        looked for only along the text's own length, clear of the lines
        beside it."""
        sub, _, _ = box(start - 0.1 * h, ay - 0.4 * h, start + length + 0.1 * h, ay + 0.4 * h)
        xs = np.nonzero((np.abs(sub - np.array(colour)).max(axis=2) <= 60).any(axis=0))[0]
        return xs.size > 0 and (xs.max() - xs.min() + 1) / k >= 0.85 * length

    # Each upright text: ink of its colour around its place, its middle on
    # the text's row and near the middle of its length, as long as on the
    # screen.
    placed = 0
    for pr in prims:
        if pr["type"] != "text" or not pr["text"].strip() or pr["angle"] % 360:
            continue
        h, length = pr["height"] / sp, pr["char_width"] * len(pr["text"]) / sp
        ax, ay = pr["pts"][0][0] / sp, pr["pts"][0][1] / sp
        start = ax + {0: 0.0, 1: -length / 2, 2: -length}.get(pr["align"], 0.0)
        if start < 0 or start + length > SW:
            continue  # cut by the page's edge, as on the screen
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
        elif len(pr["text"].strip()) >= 4 and 0 <= start and start + length <= SW and \
                not long_enough(start, length, ay, h, pr["colour"]):
            fail(f"{what}: shorter than on the screen ({length:.0f} px)")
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
    check_fills_drawn(f"{name} in LibreOffice", entry, img,
                      lambda x, y: to_img(x / sp, y / sp), near)
    if entry.get("check_marks"):
        # Rendered again, fine enough to look inside each mark.
        fine = os.path.join(folder, name + "_libreoffice_marks.png")
        dpi = (600 if dxf else 300)
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                        f"-r{dpi}", "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
                        f"-sOutputFile={fine}", pdf], check=True)
        big = np.asarray(Image.open(fine).convert("RGB")).astype(int)
        f = dpi / (200 if dxf else 100)
        check_marks_drawn(f"{name} in LibreOffice", entry, big,
                          lambda x, y: tuple(v * f for v in to_img(x / sp, y / sp)), near)
    # Every text the file holds as text reads in LibreOffice's PDF as the
    # screen shows it (blanks and the characters of no width aside), in the
    # order drawn; of a text far longer than the page, its start.
    run = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True)
    if run.returncode or run.stderr.strip():
        fail(f"{name}: pdftotext on LibreOffice's PDF: {run.returncode} {run.stderr.strip()}")
    squeeze = lambda t: "".join(c for c in t if not c.isspace() and c not in INVISIBLE + "\x9e")
    page_text = squeeze(run.stdout)
    unread = []
    for pr in entry["prims"]:
        if pr["type"] != "text" or not pr["text"] or (not dxf and not as_cgm_text(pr)):
            continue
        length = pr["char_width"] * len(pr["text"])
        start = pr["pts"][0][0] + {0: 0.0, 1: -length / 2, 2: -length}.get(pr["align"], 0.0)
        if pr["angle"] % 360 == 0 and (start < 0 or start + length > entry["page"][0]):
            continue  # cut by the page's edge, as on the screen
        s = squeeze(pr["text"])
        if s and s not in page_text:
            unread.append(pr["text"])
    if unread:
        fail(f"{name}: LibreOffice shows {len(unread)} texts otherwise: "
             f"{[t[:40] for t in unread[:4]]}")
    print(f"{name}: LibreOffice PDF {os.path.getsize(pdf)} bytes, page {x1 - x0 + 1} x "
          f"{y1 - y0 + 1} px, curve found at {tried - missing} of {tried} points, "
          f"{lines - gaps} of {lines} frame and tick pieces, {placed} upright texts in place")


def clipped_colours(entry):
    """The clip rectangles of the curves and marks of each colour the page
    clips, y upwards as the files have them (left, bottom, right, top)."""
    H = entry["page"][1]
    out = {}
    for pr in entry["prims"]:
        if pr["type"] in ("polyline", "marker") and pr.get("clip"):
            x0, y0, x1, y1 = pr["clip"]
            out.setdefault(tuple(pr["colour"]), []).append((x0, H - y1, x1, H - y0))
    return out


def check_clipped(name, clips, lines, marks):
    """Nothing of a clipped colour lies outside its clip rectangle as the
    reader reads the file: no point of a line (within the half unit of the
    files' whole units), no middle of a mark; and the lines are cut at each
    of the four sides of a rectangle, so that the page runs past them all."""
    tol = 0.51

    def inside(colour, q):
        return any(x0 - tol <= q[0] <= x1 + tol and y0 - tol <= q[1] <= y1 + tol
                   for x0, y0, x1, y1 in clips[colour])

    outside, cut = [], set()
    for colour, pts in lines:
        if colour not in clips:
            continue
        for q in pts:
            if not inside(colour, q):
                outside.append(f"a line in {colour} at ({q[0]:.0f}, {q[1]:.0f})")
            for x0, y0, x1, y1 in clips[colour]:
                for side, d in (("left", q[0] - x0), ("bottom", q[1] - y0), ("right", x1 - q[0]),
                                ("top", y1 - q[1])):
                    if abs(d) <= 1:
                        cut.add(side)
    for colour, q in marks:
        if colour in clips and not inside(colour, q):
            outside.append(f"a mark in {colour} at ({q[0]:.0f}, {q[1]:.0f})")
    if outside:
        fail(f"{name}: {len(outside)} things outside the clip: {outside[:4]}")
    missing = {"left", "bottom", "right", "top"} - cut
    if missing:
        fail(f"{name}: no line cut at the {sorted(missing)} side of the clip")
    print(f"{name}: {sum(len(p) for c, p in lines if c in clips)} points of lines and "
          f"{sum(1 for c, _ in marks if c in clips)} marks of {len(clips)} clipped colours, all "
          f"inside, cut at {sorted(cut)}")


def dxf_clipped(path, entry):
    """A DXF's lines (its light polylines) and marks (the inserts of the
    marks' blocks) by ezdxf, in their true colours."""
    doc = ezdxf.readfile(path)
    colour = lambda e: (e.dxf.true_color >> 16 & 255, e.dxf.true_color >> 8 & 255,
                        e.dxf.true_color & 255)
    block_colour = {b.name: colour(next(iter(b))) for b in doc.blocks
                    if not b.name.startswith("*") and len(b)}
    lines = [(colour(e), list(e.get_points("xy"))) for e in doc.modelspace().query("LWPOLYLINE")]
    marks = [(block_colour.get(e.dxf.name), (e.dxf.insert[0], e.dxf.insert[1]))
             for e in doc.modelspace().query("INSERT")]
    check_clipped(entry["file"], clipped_colours(entry), lines, marks)


def cgm_clipped(path, entry):
    """A CGM's lines (polylines) and marks (each polygon of a polygon set,
    each pair of strokes of a disjoint polyline) by cgm_reader, in the
    colours set for them (the file in direct colour)."""
    elems = cgm_reader.read(open(path, "rb").read(), entry.get("encoding") == "clear text")
    line, fill, lines, marks = None, None, [], []
    for _, _, kind, v in elems:
        if kind == "LINECOLR":
            line = tuple(v[0])
        elif kind == "FILLCOLR":
            fill = tuple(v[0])
        elif kind == "LINE":
            lines.append((line, list(v)))
        elif kind == "POLYGONSET":
            for poly in sub_polygons(v):
                xs, ys = [q[0] for q in poly], [q[1] for q in poly]
                marks.append((fill, ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)))
        elif kind == "DISJTLINE":
            for k in range(0, len(v) - 3, 4):
                marks.append((line, ((v[k][0] + v[k + 1][0]) / 2, (v[k][1] + v[k + 1][1]) / 2)))
    check_clipped(entry["file"], clipped_colours(entry), lines, marks)


if len(sys.argv) > 2 and sys.argv[2] == "clip":
    for entry in man["files"]:
        path = os.path.join(folder, entry["file"])
        if entry["format"] == "dxf":
            dxf_clipped(path, entry)
        elif entry["format"] == "cgm":
            cgm_clipped(path, entry)
    sys.exit(1 if failures else 0)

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

bitmaps, cgm_files = {}, {}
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
        elems = check_cgm(path, entry)
        if elems is not None:
            cgm_files[(entry.get("encoding"), entry.get("colours"))] = (entry["file"], elems)
    print(f"{entry['file']}: {os.path.getsize(path)} bytes")

check_cgm_encodings(cgm_files)

if "png" in bitmaps:
    for k in ("bmp", "pcx"):
        if k in bitmaps and not np.array_equal(bitmaps[k], bitmaps["png"]):
            fail(f"{k}: pixels differ from the PNG's")

sys.exit(1 if failures else 0)
