"""Reads the print and export files of the 3-D model with independent readers.

Usage: model3d_oracle.py SVG DXF PS MIN_POLYGONS PS_PNG.
The SVG must hold at least MIN_POLYGONS closed paths (read as XML), the
DXF at least MIN_POLYGONS filled facets (SOLID or HATCH, read by ezdxf),
and the
PostScript page, rendered by ghostscript into PS_PNG, must carry blue stamp
text only in its lower right corner and the model's green in the middle.
Exit 0 when all hold, 1 with the reasons otherwise, 77 when a reader is
missing.
"""

import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

try:
    import numpy as np
    from PIL import Image
    import ezdxf
except ImportError as e:  # pragma: no cover
    print("missing reader:", e)
    sys.exit(77)
if shutil.which("gs") is None:
    print("missing reader: gs")
    sys.exit(77)

svg, dxf, ps, need, png = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
failures = []

closed = 0
for el in ET.parse(svg).getroot().iter():
    if el.tag.endswith("path") and "Z" in el.get("d", "").upper():
        closed += 1
print("svg closed paths:", closed)
if closed < need:
    failures.append(f"svg: {closed} closed paths, want at least {need}")

doc = ezdxf.readfile(dxf)
# The facets are filled (SOLID or HATCH), so that those in front hide those
# behind; outlines are closed light polylines of three points or more.
kinds = [e.dxftype() for e in doc.modelspace()]
fills = kinds.count("SOLID") + kinds.count("HATCH")
outlines = sum(1 for e in doc.modelspace().query("LWPOLYLINE") if e.closed and len(e) >= 3)
print("dxf fills:", fills, "outlines:", outlines)
if fills < need:
    failures.append(f"dxf: {fills} filled facets, want at least {need}")

subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
                "-sOutputFile=" + png, ps], check=True)
img = np.asarray(Image.open(png).convert("RGB")).astype(int)
h, w = img.shape[:2]
r, g, b = img[..., 0], img[..., 1], img[..., 2]
blue = (b > 150) & (r < 110) & (g < 110)
ys, xs = np.nonzero(blue)
print("page", w, "x", h, "blue pixels", len(xs))
if len(xs) == 0:
    failures.append("ps: no blue stamp")
else:
    print("stamp box", xs.min(), ys.min(), xs.max(), ys.max())
    if xs.min() < 0.6 * w or ys.min() < 0.75 * h:
        failures.append(f"ps: blue outside the lower right ({xs.min()}, {ys.min()})")
green = (g > 100) & (g > r + 40) & (g > b + 40)
gy, gx = np.nonzero(green)
print("green pixels", len(gx))
if len(gx) < 500 or abs(gx.mean() - w / 2) > 0.2 * w:
    failures.append("ps: the model's green is not in the middle of the page")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
