"""Renders pairs of vector files of the same picture with independent
renderers and compares them pixel by pixel.

Usage: vector_oracle.py DPI REFERENCE FILE [REFERENCE FILE ...]. The format
of each file is its extension: PostScript and EPS are rendered by
ghostscript (with the hinting of TrueType fonts off, so that glyphs are
drawn from their outlines whichever way a file embeds them), PDF by pdftoppm
(poppler), SVG by rsvg-convert, all at DPI with anti-aliasing. The renders
of a pair must have the same size and agree within a pixel's anti-aliasing:
where a pixel differs, each of its channels must lie within the range of
the other render's pixels around it (an edge a fraction of a pixel apart).
Small specks a little beyond it are let pass: glyphs go through different
rasterisers when a file holds them as outlines rather than as a font. A
mark missing, misplaced, of another shape, size or colour, a line of
another width or dash, a text elsewhere: each leaves a patch beyond the
range, and fails. Exit 0 when every pair
agrees, 1 with the reasons otherwise, 77 when a renderer is missing.
"""

import os
import shutil
import subprocess
import sys

try:
    import numpy as np
    from PIL import Image
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)

for prog in ("gs", "rsvg-convert", "pdftoppm"):
    if shutil.which(prog) is None:
        print("missing renderer:", prog)
        sys.exit(77)

DIFFERENT = 24  # a channel further apart than this is a difference
SLACK = 32  # how far outside its neighbours' range a channel may lie
SPECK = 10  # the pixels of a speck, touching each other, that may lie beyond
FAR = 150  # how far beyond the range no pixel may lie


def render(path, dpi):
    fmt = os.path.splitext(path)[1][1:].lower()
    out = path + ".png"
    if fmt in ("ps", "eps"):
        cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", f"-r{dpi}",
               "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-dGridFitTT=0",
               f"-sOutputFile={out}"]
        if fmt == "eps":
            cmd.append("-dEPSCrop")
        subprocess.run(cmd + [path], check=True)
    elif fmt == "pdf":
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "-singlefile", path, out[:-4]],
                       check=True)
    elif fmt == "svg":
        subprocess.run(["rsvg-convert", "-d", str(dpi), "-p", str(dpi), "-b", "white", "-o", out,
                        path], check=True)
    else:
        raise SystemExit(f"unknown format {fmt}")
    return np.asarray(Image.open(out).convert("RGB")).astype(int)


def neighbour_range(img):
    """The per-channel minimum and maximum of each pixel's 3 x 3
    neighbourhood."""
    p = np.pad(img, ((1, 1), (1, 1), (0, 0)), mode="edge")
    h, w = img.shape[:2]
    views = [p[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3)]
    return np.min(views, axis=0), np.max(views, axis=0)


def beyond(a, lo, hi):
    """How far each pixel's farthest channel lies outside its range."""
    return np.maximum(lo - a, a - hi).max(axis=2)


def patches(mask):
    """The pixels of the mask in groups (touching each other, diagonals
    included) of SPECK pixels or more."""
    label = np.zeros(mask.shape, int)
    out = np.zeros(mask.shape, bool)
    h, w = mask.shape
    for y, x in zip(*np.nonzero(mask)):
        if label[y, x]:
            continue
        label[y, x] = 1
        todo, group = [(y, x)], []
        while todo:
            cy, cx = todo.pop()
            group.append((cy, cx))
            for ny in range(max(cy - 1, 0), min(cy + 2, h)):
                for nx in range(max(cx - 1, 0), min(cx + 2, w)):
                    if mask[ny, nx] and not label[ny, nx]:
                        label[ny, nx] = 1
                        todo.append((ny, nx))
        if len(group) >= SPECK:
            for cy, cx in group:
                out[cy, cx] = True
    return out


failures = []
dpi = int(sys.argv[1])
files = sys.argv[2:]
for ref_path, path in zip(files[0::2], files[1::2]):
    ref, img = render(ref_path, dpi), render(path, dpi)
    name = os.path.basename(path)
    if ref.shape != img.shape:
        failures.append(f"{name}: {img.shape[1]} x {img.shape[0]} pixels, the reference "
                        f"{ref.shape[1]} x {ref.shape[0]}")
        continue
    differ = np.abs(ref - img).max(axis=2) > DIFFERENT
    rlo, rhi = neighbour_range(ref)
    ilo, ihi = neighbour_range(img)
    excess = np.where(differ, np.maximum(beyond(img, rlo, rhi), beyond(ref, ilo, ihi)), 0)
    bad = patches(excess > SLACK) | (excess > FAR)
    inked = (np.abs(ref - 255).max(axis=2) > DIFFERENT).sum()
    print(f"{name}: {img.shape[1]} x {img.shape[0]}, {inked} inked pixels, {differ.sum()} "
          f"differ, {bad.sum()} beyond a pixel's anti-aliasing")
    if bad.any():
        ys, xs = np.nonzero(bad)
        Image.fromarray((bad * 255).astype(np.uint8)).save(path + ".bad.png")
        failures.append(f"{name}: {bad.sum()} pixels differ from the reference beyond a pixel's "
                        f"anti-aliasing, the first at ({xs[0]}, {ys[0]}): {tuple(img[ys[0], xs[0]])}"
                        f" where the reference has {tuple(ref[ys[0], xs[0]])}")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
